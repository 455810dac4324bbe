#pragma once
// The quote editor's saving and options-menu controller: the quote-name callout, saving
// in its steps with Save as (the copy's report registrations cleared on a worker), the
// answers as last saved, and the options menu with its mails.
#include <string>
#include <thread>

#include "quotebuilder/editor/core/quotemenu.h"
#include "services/clientstats.h"

namespace vx::quoteeditor {

class TfrmQuoteBuilderMainForm;

// The kind of the save under way.
enum class TSaveType { stUnknown, stSave, stSaveAs };

// The options menu's items, in list order.
enum TOptionsMenuItem { omSave, omSaveAs, omReportAnError, omExportForVexta, omExportQuote, omCancel };

class TEditorSaving {
public:
    explicit TEditorSaving(TfrmQuoteBuilderMainForm& editor);

    void ShowSaveQuoteCallout(bool ShowCallout, bool ShowSaving);
    void LayoutSaveClick();
    void ImageSaveFQuoteClick();
    void btnSaveQuoteClick();
    // A name too long for its files is told under the field, and Save waits for a shorter one.
    void CheckQuoteNameLength();
    // Writes the quote under the name field's name; true when it was written.
    bool SaveQuote(bool ShowResult, bool HideBusy);
    bool SaveQuoteInPlace();
    // The quote's application answers as last saved or opened (QuoteAnswersText).
    void KeepAnswersAsSaved();
    void CleanupAfterSaveAs(const std::string& iniFile);
    void CleanupDone();
    // Waits for the clean-up after a "Save as" (tests, the window's end).
    void JoinCleanup();
    void btnCloseSaveWindowClick();

    // The options menu.
    void ImageOptionsMenuClick();
    void PopupBenefitOptionMenuClosePopup();
    void ListBoxBenefitOptionMenuItemClick(int Index);
    void RecordMenuUsage(TKActionType action);
    void MailQuoteFiles(int Index);
    void SendMenuMail(int Index);
    TQuoteMailFacts MailFacts() const;

private:
    friend class TfrmQuoteBuilderMainForm;
    TfrmQuoteBuilderMainForm& e_;
    TSaveType FSaveType = TSaveType::stSave;
    bool bLastSaveSucceeded = false;
    // The last save failed and the writer told the adviser why already (a full disk, a
    // file that could not be written): no second message for the same failure.
    bool bLastSaveFailureTold = false;
    std::string FAnswersAsSaved;
    bool bCleaningUp = false;
    std::thread FCleanupThread;
};

}  // namespace vx::quoteeditor
