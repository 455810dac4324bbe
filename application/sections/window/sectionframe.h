#pragma once
// The protocol every section frame of the application hub follows: the hub initialises
// it with the quote, the shared message list and its back-to-main procedure, asks it
// for its completion (0 to 100, its unanswered items left in the message list), locks
// it by status and clears it for the next quote. The stub stands for a section whose
// own frame is not there yet: a page with its title and a way back.
#include <QLabel>
#include <QWidget>

#include <functional>
#include <string>

#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"

namespace vx {
class TKLumoraQuoteService;
}

namespace vx::sections {

// The host's busy overlay (message, disable the window, wait animation, loading text).
using TShowLoadingScreen =
    std::function<void(const std::string& Msg, bool DisableAll, bool ShowWaitAnimation, bool ShowLoading)>;
using THideLoadingScreen = std::function<void()>;

// Where the fast-track frame is used: the hub's first-time page or section 4's page.
enum class TFastTrackFrameType : unsigned char { ftFirstTime, ftSection4 };

struct TSectionFrameInit {
    TKDesignerQuoteDataEntity* VextaDataEntity = nullptr;
    // Given only to the submission frame.
    TKLumoraQuoteService* QuoteService = nullptr;
    // The hub's shared message list; not given to the documents frame.
    TStringList* ErrMsg = nullptr;
    std::function<void(QObject* Sender)> BackToMainProcedure;
    // Empty for frames that show no overlay of their own.
    TShowLoadingScreen ShowLoadingScreen;
    THideLoadingScreen HideLoadingScreen;
    TFastTrackFrameType FrameType = TFastTrackFrameType::ftFirstTime;
};

enum class TRolePlayerKind : unsigned char { cApplicant = 0, cLife = 1, cPremiumPayer = 2 };

class ISectionFrame {
public:
    virtual ~ISectionFrame() = default;
    // The frame's widget, placed on its page by the hub.
    virtual QWidget* Widget() = 0;
    virtual void InitializeFrame(const TSectionFrameInit& init) = 0;
    // All role players: clears the message list first, leaves its messages there.
    virtual float UpdatePercentages() = 0;
    // One role player: appends its messages.
    virtual float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) = 0;
    // Loads the section's answers for one role player (its populate operation).
    virtual void PopulateFromDataEntity(const std::string& /*SeqNo*/, TRolePlayerKind /*kind*/) {}
    // Locks the inputs by the quote's and the life's status.
    virtual void DisableAllControls() {}
    // Acceptance: alterations are allowed until the role player has accepted.
    virtual void SetAlterationsEnabled(bool /*enabled*/) {}
    // Saves what the frame shows into the quote (before the quote file is saved).
    virtual void SaveToDataEntityAtAnyTime() {}
    virtual void ShortInitializeFrame() {}
    virtual void ClearComponents() {}
    virtual void FinalizeFrame() {}
    virtual void Resize() {}
    // The submission frame: a tele-interview is needed; its start-date page is shown.
    virtual bool TeleInterviewRequired() const { return false; }
    virtual void ShowStartDatePage() {}
};

// A section without its own frame yet: its title, a line saying it is not there yet,
// and a back link that returns to the hub. It requires nothing (100 %).
class TStubSectionFrame : public QWidget, public ISectionFrame {
public:
    TStubSectionFrame(const QString& objectName, const QString& title, QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    float UpdatePercentages() override;
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) override;
    // The back link's click.
    void Back();
    QLabel* Title() const { return title_; }

private:
    TSectionFrameInit init_;
    QLabel* title_ = nullptr;
};

}  // namespace vx::sections
