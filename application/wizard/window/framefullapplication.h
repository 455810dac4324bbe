#pragma once
// The application hub: a main page of twelve section circles with their completion
// bubbles, a page per section (the section frames embedded through their protocol),
// the back-to-main procedures that recompute a section and save the quote, the errors
// overlay of a clicked bubble, and the hub's part of each visit of the application tab.
// Main thread only. Its work by concern stands in classes of their own that the hub holds
// and forwards to, each declared apart from the hub (which includes only those
// declarations) and defined beside it:
// - THubNavigation (hubnavigation.h, framefullapplicationnav.cpp): a circle's click
//   (HandleCircleClicked), the role-player popup (PopulateRolePlayerList,
//   ShowRolePlayerPercentages) and the opening procedure of each section (OpenSection);
// - THubPersons (hubpersons.h, framefullapplicationpersons.cpp): the policyholder and
//   insured-lives pages (PopulatePolicyHolderFromDataEntity, SavePolicyHolderToDataEntity,
//   PopulateInsuredLivesFromDataEntity, SaveInsuredLivesToDataEntity and their kin);
// - THubCompletion (hubcompletion.h, completionbadges.cpp): the completion bubbles on the
//   tiles (ShowInfoBubble) and the main page's completion (UpdateMainMenuPercentages);
// - THubFastTrack (hubfasttrack.h, framefullapplicationfasttrack.cpp): the fast-track
//   cover check (VerifyFastTrackLOAandSumAtRisk).
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QPointer>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "application/sections/window/sectionframe.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/navigation.h"
#include "application/wizard/core/sectionvalues.h"
#include "application/wizard/window/hubcompletion.h"
#include "application/wizard/window/hubfasttrack.h"
#include "application/wizard/window/hubnavigation.h"
#include "application/wizard/window/hubpersons.h"
#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"

namespace vx {
class TKLumoraQuoteService;
}

namespace Ui {
class TSectionPolicyHolder;
class TSectionInsuredLives;
}
class QMenu;

namespace vx::wizard {

using sections::ISectionFrame;
using sections::TRolePlayerKind;

// The embedded section frames, in the order the hub initialises them.
enum class TSectionFrameKind : unsigned char {
    Section4,
    Section4D,
    Section5,
    Acceptance,
    NurseBooking,
    Beneficiaries,
    Premium,
    Submission,
    BookATele,
    FastTrack,
    Documents,
};
inline constexpr std::size_t kSectionFrameCount = 11;
// The frame's component name ("frameSection4", ...).
const char* SectionFrameName(TSectionFrameKind kind);

// Makes the frame of a kind; a factory that answers nullptr gets the stub.
using TSectionFrameFactory = std::function<std::unique_ptr<ISectionFrame>(TSectionFrameKind)>;
// The program's frames (the hub's choice when it is given no factory); nullptr for a
// section whose frame is not there yet.
std::unique_ptr<ISectionFrame> ProgramSectionFrame(TSectionFrameKind kind);

// A section circle: a disc (transparent until hovered or pressed) around its icon,
// with the caption below; the whole section rectangle takes its clicks.
class TCircle : public QWidget {
public:
    TCircle(const QString& name, const QString& caption, int icon, QWidget* parent);
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& colour);
    sections::TPathShape* Image() const { return image_; }
    QLabel* Caption() const { return caption_; }
    std::function<void(QObject*)> OnClick, OnMouseEnter, OnMouseLeave;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QColor fill_{0, 0, 0, 0};
    sections::TPathShape* image_;
    QLabel* caption_;
};

class TFrameFullApplication : public QWidget {
public:
    explicit TFrameFullApplication(QWidget* parent = nullptr, TSectionFrameFactory frames = {});
    ~TFrameFullApplication() override;

    // What the host sets before FrameInitializeBeforeShow.
    void SetQuoteService(TKLumoraQuoteService* service) { FQuoteService = service; }
    // Keeps the quote (not owned) and decides its IsFastTrack.
    void SetVextaDataEnity(TKDesignerQuoteDataEntity* quote);
    // The decision alone, for a host that hands the quote before the hub is built.
    static void DecideFastTrack(TKDesignerQuoteDataEntity* quote);
    // The least room the hub takes, small enough for the editor at its smallest.
    static QSize MinimumSize() { return {880, 500}; }
    void SetShowLoadingScreen(sections::TShowLoadingScreen f) { FShowLoadingScreen = std::move(f); }
    void SetHideLoadingScreen(sections::THideLoadingScreen f) { FHideLoadingScreen = std::move(f); }
    // Whether an adviser is signed in (the tele-interview question asks only then).
    std::function<bool()> AdviserSignedIn;
    // Saves the quote file; the program's saves it under the applicant's name. Tests
    // may count or fail saves.
    using TQuoteSaver = std::function<bool(TKDesignerQuoteDataEntity&, TKLumoraQuoteService*)>;
    void SetQuoteSaver(TQuoteSaver saver) { saver_ = std::move(saver); }
    // The quote file under the applicant's name, written with the quote service.
    static TQuoteSaver ProgramQuoteSaver();

    void FrameInitializeBeforeShow();
    void FrameShortInitialize();
    void SetInternetAvailable(bool available);
    void SaveQuote();
    bool IsQuoteApplicantNotALifeAssured();
    void CirclePolicyHolderClick(QObject* Sender);
    void HandleCircleClicked(QObject* Sender) { FNavigation.HandleCircleClicked(Sender); }
    void FrameUninitialize();
    void ClearComponents();
    // The quote is closed: what the hub's pages made for it on disk and no longer need goes.
    void QuoteClosed();
    void FrameResize();
    // Escape on the hub: closes its popup or errors panel, else leaves the open section
    // for the hub as the section's own back button does; false when the hub itself shows.
    bool EscapeBack();
    void UpdateDisplayHeaderWithName(QWidget* page, const std::string& name);

    // The back-to-main procedures the frames call.
    void Section4BackToMain(QObject* Sender);
    void Section4DBackToMain(QObject* Sender);
    void Section5BackToMain(QObject* Sender);
    void SectionAcceptanceBackToMain(QObject* Sender);
    void SectionNurseBackToMain(QObject* Sender);
    void SectionBeneficiariesBackToMain(QObject* Sender);
    void SectionPremiumBackToMain(QObject* Sender);
    void SectionSubmissionBackToMain(QObject* Sender);
    void SectionTeleBackToMain(QObject* Sender);
    void SectionFastTrackBackToMain(QObject* Sender);
    void SectionDocumentsBackToMain(QObject* Sender);

    // Completion on the main page (THubCompletion).
    void UpdateMainMenuPercentages() { FCompletion.UpdateMainMenuPercentages(); }
    void SetSectionPercentage(float key, float percentage) { FSectionPercentages.SetSectionPercentage(key, percentage); }
    void ClearSectionPercentages() { FSectionPercentages.Clear(); }
    bool AreAllSectionsComplete() const { return FSectionPercentages.AreAllSectionsComplete(); }
    // Puts the owner's bubble (made on first use) at (x, y) with the value; clickable
    // bubbles keep the messages for the errors overlay. A value without a number hides it.
    void ShowInfoBubble(QWidget* owner, float value, int x, int y, bool clickable, const TStringList& messages) {
        FCompletion.ShowInfoBubble(owner, value, x, y, clickable, messages);
    }
    void HideInfoBubble(QWidget* owner) { FCompletion.HideInfoBubble(owner); }
    // The bubble of an owner; nullptr when none was made.
    QWidget* InfoBubble(const QWidget* owner) const { return FCompletion.InfoBubble(owner); }
    void UpdateSubmissionPercentage() { FCompletion.UpdateSubmissionPercentage(); }
    void UpdateNurseAndTelePercentages() { FCompletion.UpdateNurseAndTelePercentages(); }

    // The role-player list and its popup (THubNavigation).
    void PopulateRolePlayerList() { FNavigation.PopulateRolePlayerList(); }
    void ListBoxQuoteUsersItemClick(QListWidgetItem* item) { FNavigation.ListBoxQuoteUsersItemClick(item); }
    void PopupMultipleLivesClosePopup() { FNavigation.PopupMultipleLivesClosePopup(); }
    QWidget* PopupMultipleLives() const { return popup_; }
    QListWidget* ListBoxQuoteUsers() const { return listBoxQuoteUsers_; }
    // The row widget of a list item (the owner of its bubble).
    QWidget* RolePlayerRow(int index) const { return FNavigation.RolePlayerRow(index); }
    const std::string& SeqNo() const { return FNavigation.SeqNo(); }

    // What the hub asks of the world around it; each has the program's answer and tests
    // may replace it.
    std::function<void(const navigation::TUsageEvent&)> ReportUsage;
    // The default registered adviser: house code, user code.
    std::function<std::pair<std::string, std::string>()> RegisteredAdviser;
    std::function<bool(const std::string& house, const std::string& user)> IsROABetaUser;
    std::function<bool(int occupation)> OccupationHasExtension;

    // Section 1: the policyholder (THubPersons).
    void PopulatePolicyHolderFromDataEntity() { FPersons.PopulatePolicyHolderFromDataEntity(); }
    void UpdatePolicyHolderLockState() { FPersons.UpdatePolicyHolderLockState(); }
    float PercentagePolicyHolderComplete() { return FPersons.PercentagePolicyHolderComplete(); }
    float UpdateSection1PolicyHolderPercentages() { return FPersons.UpdateSection1PolicyHolderPercentages(); }
    void SavePolicyHolderToDataEntity() { FPersons.SavePolicyHolderToDataEntity(); }
    // Section 2: the insured lives, one at a time, with the interactive-discount question.
    void PopulateInsuredLivesFromDataEntity(const std::string& seq) {
        FPersons.PopulateInsuredLivesFromDataEntity(seq);
    }
    void UpdateInsuredLifeLockState() { FPersons.UpdateInsuredLifeLockState(); }
    float PercentageInsuredLifeComplete(const std::string& seq) { return FPersons.PercentageInsuredLifeComplete(seq); }
    float UpdateSection2InsuredLivesPercentages() { return FPersons.UpdateSection2InsuredLivesPercentages(); }
    void SaveInsuredLivesToDataEntity(const std::string& seq) { FPersons.SaveInsuredLivesToDataEntity(seq); }
    // The lives an address can be copied from, in table order.
    void RefillInsuredLivesList() { FPersons.RefillInsuredLivesList(); }
    QMenu* PopupBoxInsuredLivesMenu() const { return FPersons.PopupBoxInsuredLivesMenu(); }

    // Saves the section on screen (the quote editor's call before it saves the quote
    // file); with UpdatePercentages every section's completion is worked out again.
    void SaveToDataEntityAtAnyTime(bool UpdatePercentages);
    void TabControlApplicationMainChange();
    void LayoutNotesBackClick();
    // The notes editor's document as Base64 of its HTML under "0_NOTES"; the editor emptied.
    void StoreNotes();
    QTextEdit* NotesEditor() const { return notesEditor_; }

    // The fast-track cover check, when the application tab opens with an adviser signed
    // in: the local rules, the quote's upload and the insurer's sum-at-risk and
    // impairment check on a worker that hands every touch of the quote to the main
    // thread; a first positive answer leads to the fast-track questions.
    void VerifyFastTrackLOAandSumAtRisk() { FFastTrack.VerifyFastTrackLOAandSumAtRisk(); }
    bool FastTrackCheckRunning() const { return FFastTrack.FastTrackCheckRunning(); }
    // How long the worker waits before it starts (tests shorten it).
    std::chrono::milliseconds FastTrackCheckDelay{350};

    void RoundRectInfoBubbleClick(QObject* Sender);
    void LayoutCloseLoginClick();
    void ShowMainPage();
    // The tile the keyboard goes to on the main page: the section's left last, else the
    // first (after the sign-in and whenever the hub is entered afresh).
    QWidget* KeyboardTile() const;

    ISectionFrame* Frame(TSectionFrameKind kind) const { return frames_[static_cast<std::size_t>(kind)].get(); }
    sections::TValidationSectionHelpers& ValidationHelper() { return *validationHelper_; }
    TStringList& SectionErrMsg() { return FSectionErrMsg; }
    const TSectionPercentages& SectionPercentages() const { return FSectionPercentages; }
    bool IsInitializing() const { return FIsInitializing; }
    TRolePlayerKind AOType() const { return FAOType; }
    QStackedWidget* TabControlApplicationMain() const { return tabMain_; }
    // A page of the main tab control, section rectangle or circle by its name.
    QWidget* Page(const QString& name) const;
    QWidget* SectionRectangle(const QString& name) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMainPage(QWidget* page);
    void BuildPersonPages() { FPersons.BuildPersonPages(); }
    QWidget* AddPage(const QString& name);
    void InitializeFrames(std::initializer_list<TSectionFrameKind> kinds);
    std::function<void(QObject*)> BackTo(void (TFrameFullApplication::*procedure)(QObject*));
    void ShowLoading(const std::string& msg, bool waitAnimation);
    void HideLoading();
    void EnableIncomeRectangle();
    void HideAllBubbles() { FCompletion.HideAllBubbles(); }
    void BubbleFromFrame(const char* rectangle, TSectionFrameKind kind, float key, bool record) {
        FCompletion.BubbleFromFrame(rectangle, kind, key, record);
    }
    static bool LoadedCheckAndFastTrack(TKDesignerQuoteDataEntity& quote);
    void OnBookATele(int modalResult);
    void PlaceErrorsOverlay();
    void PlacePopup() { FNavigation.PlacePopup(); }
    void BuildPopup() { FNavigation.BuildPopup(); }
    void InstallProgramServices();
    void FirstLife() { FNavigation.FirstLife(); }
    void Report(const navigation::TUsageEvent& e) { FNavigation.Report(e); }
    void StopFastTrackCheck() { FFastTrack.StopFastTrackCheck(); }
    friend class THubNavigation;
    friend class THubCompletion;
    friend class THubPersons;
    friend class THubFastTrack;

    // The hub's work by concern: made first and gone last of what the hub holds, so that
    // nothing it holds reaches one that has gone.
    THubNavigation FNavigation{*this};
    THubCompletion FCompletion{*this};
    THubPersons FPersons{*this};
    THubFastTrack FFastTrack{*this};
    // Gives the keyboard to the tile when the main page shows and the keyboard stands
    // nowhere, on a hidden or disabled control or still in a section's page: after a
    // section, the sign-in, the popup or an overlay that disabled the page.
    void KeyboardToTile();

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    sections::TShowLoadingScreen FShowLoadingScreen;
    sections::THideLoadingScreen FHideLoadingScreen;
    std::function<void()> FMainMenuSelectionProc;
    TStringList FSectionErrMsg;
    std::unique_ptr<sections::TValidationSectionHelpers> validationHelper_;
    TSectionPercentages FSectionPercentages;
    bool FIsInitializing = false;
    TRolePlayerKind FAOType = TRolePlayerKind::cLife;
    TQuoteSaver saver_;

    std::array<std::unique_ptr<ISectionFrame>, kSectionFrameCount> frames_;
    QWidget* rectangleMain_ = nullptr;
    QStackedWidget* tabMain_ = nullptr;
    QStackedWidget* tabAppointments_ = nullptr;
    QLabel* lblNoInternet_ = nullptr;
    QWidget* rectangleSectionErrors_ = nullptr;
    QPlainTextEdit* memoSectionErrors_ = nullptr;
    QTextEdit* notesEditor_ = nullptr;
    QListWidget* listBoxQuoteUsers_ = nullptr;
    QWidget* popup_ = nullptr;
    std::unique_ptr<Ui::TSectionPolicyHolder> ph_;
    std::unique_ptr<Ui::TSectionInsuredLives> il_;
    QPointer<QWidget> keyboardTile_;
};

}  // namespace vx::wizard
