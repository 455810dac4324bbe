// The editor's handlers of its hosted frames' controls on the saved sample quote: the
// sign-in question before an online action, the sign-in against the fake insurer and the
// action run after it (the ETA request of the client form that asked), the closed login
// panel forgetting that form, the application hub's circles, the payment frequency, and
// the hub's open section written into the quote file the editor saves.
#include "quotebuilder/editor/window/tests/editorfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "app/advisers/window/loginprompt.h"
#include "app/mainwindow/core/shelltexts.h"
#include "application/sections/window/frameapplicationacceptance.h"
#include "application/wizard/core/documentupload.h"
#include "application/wizard/window/framedocumentupload.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/framesubmission.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "foundation/dialogservice.h"
#include "foundation/identity.h"
#include "platform/base64.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/core/quotemenu.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotebuilder/editor/window/policydetailpage.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/validationshelper.h"
#include "platform/dataset.h"
#include "foundation/serviceaddresses.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"

namespace vx::quoteeditor::testing {
namespace {

using mainwindow::kNeedLoginQuestion;
using vx::testing::FindControl;

// A valid South African identity number of a man born on that day.
std::string ValidSAID(int yy, int mm, int dd) {
    char first12[13];
    std::snprintf(first12, sizeof first12, "%02d%02d%02d512308", yy, mm, dd);
    const std::string id(first12);
    return id + std::to_string(TVerifySAID::CheckDigit(id));
}
const std::string kPreparedForID = ValidSAID(80, 1, 1);
const std::string kInsuredLifeID = ValidSAID(82, 5, 15);

// Counts what the editor asks of its benefits page.
class TCountingBenefitsPage : public ILiveBenefitBuilderPage {
public:
    void ClearAvailableBenefits() override { ++Cleared; }
    int Cleared = 0;
};

class FrameActions : public EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        fake_.UseAsServices();
        fake_.Reply(TServiceAddress::ETAURL, "POST", vx::testing::JsonReply(202, R"({"status":"PENDING"})"));
        ClearSessionCredentials();
    }
    void TearDown() override {
        ClearSessionCredentials();
        EditorWindow::TearDown();
    }
    TfrmQuoteBuilderMainForm& OpenSample() {
        TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
        delays.RunAll();
        dialogs->Shown.clear();
        return e;
    }
    void StandOn(int item) {
        Editor().ChangeMenu(item, item, true);
        delays.RunAll();
        dialogs->Shown.clear();
    }
    // The hub's sections hold the quote the editor opened: underwriting shows its share
    // done on the main page, opens on a life of the quote, and its Home button takes the
    // adviser back to the main page.
    void ExpectTheSectionsWorkOnTheOpenedQuote(wizard::TFrameFullApplication& hub) {
        QWidget* underwriting = hub.SectionRectangle("RectangleSection4Underwriting");
        QWidget* bubble = hub.InfoBubble(underwriting);
        ASSERT_NE(bubble, nullptr) << "no share done on the underwriting circle";
        EXPECT_TRUE(bubble->isVisibleTo(underwriting));
        hub.CirclePolicyHolderClick(hub.findChild<wizard::TCircle*>("CircleUnderWriting"));
        delays.RunAll();
        QListWidget* lives = hub.ListBoxQuoteUsers();
        ASSERT_TRUE(hub.PopupMultipleLives()->isVisible());
        for (int i = 0; i < lives->count(); ++i)
            if (!lives->item(i)->isHidden() && !sections::TagString(hub.RolePlayerRow(i)).isEmpty()) {
                hub.ListBoxQuoteUsersItemClick(lives->item(i));
                break;
            }
        delays.RunAll();
        ASSERT_EQ(hub.TabControlApplicationMain()->currentWidget(), hub.Page("TabItemSection4SubQuestions"));
        vx::testing::Click(&hub, "LayoutSection4AHome");
        delays.RunAll();
        EXPECT_EQ(hub.TabControlApplicationMain()->currentWidget(), hub.Page("TabItemMainPage"));
    }
    // A client form ready for an ETA request: a 13-digit ID, a cell number and an address.
    static void Fill(TFrameCRMDetails& form, const std::string& id) {
        FindControl<QLineEdit>(&form, "ID")->setText(QString::fromStdString(id));
        FindControl<QLineEdit>(&form, "CellNumber")->setText("0821234567");
        FindControl<QLineEdit>(&form, "Email")->setText("client@example.co.za");
    }
    TFrameCRMDetails& PreparedForForm() { return *Editor().FrameCRMDetails1(); }
    TFrameCRMDetails& InsuredLivesForm() { return *Editor().frameBenefitBuilder1()->FrameCRMDetails1(); }
    // Both client forms filled, the insured-lives page showing the second life.
    void FillBothForms() {
        StandOn(miInsuredLives);
        Editor().frameBenefitBuilder1()->ListBoxLivesItemClick(1);
        delays.RunAll();
        Fill(PreparedForForm(), kPreparedForID);
        Fill(InsuredLivesForm(), kInsuredLifeID);
        dialogs->Shown.clear();
    }
    // The adviser's name and password typed into the login panel and Login pressed; the
    // insurer's answer handled.
    void SignInOnThePanel() {
        advisers::TframeLoginPrompt* prompt = Editor().frameLoginPrompt();
        FindControl<QLineEdit>(prompt, "edtLoginUserName")->setText("adviser01");
        FindControl<QLineEdit>(prompt, "edtLoginPassword")->setText("s3cret!");
        prompt->btnLoginButtonClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt->SignInRunning(); }, 10000));
    }
    // The ID numbers of the ETA requests that reached the insurer.
    std::vector<std::string> ETARequests() {
        std::vector<std::string> ids;
        for (const auto& r : fake_.Requests())
            if (r.Key == "ETAURL") ids.push_back(nlohmann::json::parse(r.Body).value("idNumber", ""));
        return ids;
    }
    bool AwaitETARequests(std::size_t n) {
        return QTest::qWaitFor([&] { return ETARequests().size() >= n; }, 10000);
    }
    vx::testing::TFakeInsurer fake_;
};

TEST_F(FrameActions, SignedOutTheETARequestAsksThenRunsForTheFormThatAsked150msAfterTheSignIn) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    FillBothForms();
    dialogs->Answer(mrYes, kNeedLoginQuestion);
    FindControl<QPushButton>(&InsuredLivesForm(), "btnRequestETA")->click();
    ASSERT_EQ(dialogs->Texts(), std::vector<std::string>{kNeedLoginQuestion});
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs->Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_EQ(e.LoginPostAction(), 8);
    ASSERT_FALSE(e.CalloutPanelLogin()->isHidden());
    EXPECT_TRUE(Dimmed());
    EXPECT_FALSE(e.TabControlMain()->isEnabled());
    vx::testing::TakePicture(e, "quoteeditor_signin", QSize(kEditorWidth, kEditorHeight));

    SignInOnThePanel();
    EXPECT_EQ(SessionUserName(), "adviser01");
    EXPECT_TRUE(e.CalloutPanelLogin()->isHidden());
    delays.Advance(149);
    EXPECT_TRUE(ETARequests().empty());
    delays.Advance(1);
    ASSERT_TRUE(AwaitETARequests(1));
    EXPECT_EQ(ETARequests(), std::vector<std::string>{kInsuredLifeID});
    EXPECT_EQ(e.LoginPostAction(), 0);

    // Signed in, the Prepared for form's request goes at once, without a question.
    dialogs->Shown.clear();
    e.ChangeMenu(miPreparedFor, miPreparedFor, true);
    delays.RunAll();
    Fill(PreparedForForm(), kPreparedForID);
    FindControl<QPushButton>(&PreparedForForm(), "btnRequestETA")->click();
    ASSERT_TRUE(AwaitETARequests(2));
    EXPECT_EQ(ETARequests().back(), kPreparedForID);
    EXPECT_EQ(std::count(dialogs->Texts().begin(), dialogs->Texts().end(), kNeedLoginQuestion), 0);
}

TEST_F(FrameActions, OnlyYesOrOkOpensTheLoginPanel) {
    const struct {
        int answer;
        bool panel;
    } rows[] = {{mrNo, false}, {mrNone, false}, {mrCancel, false}, {mrOk, true}, {mrYes, true}};
    TfrmQuoteBuilderMainForm& e = OpenSample();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer);
        int ran = 0;
        dialogs->Answer(r.answer, kNeedLoginQuestion);
        e.SignInThenRun([&] { ++ran; });
        EXPECT_EQ(!e.CalloutPanelLogin()->isHidden(), r.panel);
        EXPECT_EQ(ran, 0);
        e.LayoutCloseLoginClick();
    }
    // Signed in: no question, the action at once.
    dialogs->Shown.clear();
    SetSessionCredentials("adviser01", "s3cret!");
    int ran = 0;
    e.SignInThenRun([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(dialogs->Shown.empty());
}

TEST_F(FrameActions, ClosingTheLoginPanelForgetsTheWaitingETA) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    FillBothForms();
    dialogs->Answer(mrYes, kNeedLoginQuestion);
    FindControl<QPushButton>(&InsuredLivesForm(), "btnRequestETA")->click();
    ASSERT_EQ(e.LoginPostAction(), 8);
    ASSERT_FALSE(e.CalloutPanelLogin()->isHidden());
    vx::testing::Click(e.frameLoginPrompt(), "LayoutCloseLogin");
    EXPECT_EQ(e.LoginPostAction(), 0);
    EXPECT_TRUE(e.CalloutPanelLogin()->isHidden());
    EXPECT_FALSE(Dimmed());
    EXPECT_TRUE(e.TabControlMain()->isEnabled());
    // A sign-in through the same panel later requests nothing for the forgotten form.
    SignInOnThePanel();
    delays.RunAll();
    QApplication::processEvents();
    // A request goes out behind the busy frame, shown before it is sent.
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_TRUE(ETARequests().empty());

    // Escape on the panel closes it the same way.
    ClearSessionCredentials();
    dialogs->Answer(mrYes, kNeedLoginQuestion);
    FindControl<QPushButton>(&InsuredLivesForm(), "btnRequestETA")->click();
    ASSERT_EQ(e.LoginPostAction(), 8);
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(e.LoginPostAction(), 0);
    EXPECT_TRUE(e.CalloutPanelLogin()->isHidden());
}

TEST_F(FrameActions, RICAFollowsTheOpenPageAfterTheSignIn) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    std::function<void()> afterSignIn;
    e.ShowLoginForSubmission = [&](std::function<void()> after) { afterSignIn = std::move(after); };
    FillBothForms();
    const auto ricaChecks = [&] {
        const auto requests = fake_.Requests();
        return std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.Key == "USSDCHECKURL"; });
    };
    // Asked on the insured-lives page; signed in there, that form's number is checked.
    dialogs->Answer(mrYes, kNeedLoginQuestion);
    FindControl<QPushButton>(&InsuredLivesForm(), "btnVerifyRICA")->click();
    ASSERT_TRUE(afterSignIn);
    SetSessionCredentials("adviser01", "s3cret!");
    afterSignIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ricaChecks() == 1; }, 10000)) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_NE(fake_.Requests().back().Target.find(kInsuredLifeID), std::string::npos) << fake_.Requests().back().Target;
    QTest::qWaitFor([&] { return !e.frameBusyFrame()->isVisible(); }, 10000);
    dialogs->Shown.clear();

    // Asked again; the sign-in ends on a page without a client form: nothing is checked.
    ClearSessionCredentials();
    afterSignIn = nullptr;
    dialogs->Answer(mrYes, kNeedLoginQuestion);
    FindControl<QPushButton>(&InsuredLivesForm(), "btnVerifyRICA")->click();
    ASSERT_TRUE(afterSignIn);
    e.ChangeMenu(miPolicyInformation, miPolicyInformation, true);
    delays.RunAll();
    dialogs->Shown.clear();
    SetSessionCredentials("adviser01", "s3cret!");
    afterSignIn();
    delays.RunAll();
    QApplication::processEvents();
    // A check goes out behind the busy frame, shown before it is sent.
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    EXPECT_EQ(ricaChecks(), 1);
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
}

TEST_F(FrameActions, InsuranceHistoryOpensWithoutSignInAppointmentsAsksFirst) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    std::function<void()> afterSignIn;
    e.ShowLoginForSubmission = [&](std::function<void()> after) { afterSignIn = std::move(after); };
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    auto* history = hub.findChild<wizard::TCircle*>("CircleInsuranceHistory");
    auto* appointments = hub.findChild<wizard::TCircle*>("CircleAppointments");
    ASSERT_NE(history, nullptr);
    ASSERT_NE(appointments, nullptr);

    history->OnClick(history);
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_EQ(Busy(), "Loading...");
    EXPECT_FALSE(afterSignIn);
    delays.RunAll();
    e.HideLoading();

    // No: nothing opens.
    dialogs->Answer(mrNo, kNeedLoginQuestion);
    appointments->OnClick(appointments);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kNeedLoginQuestion});
    EXPECT_FALSE(afterSignIn);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    // Yes: after the sign-in the hub opens the appointments.
    dialogs->Answer(mrYes, kNeedLoginQuestion);
    appointments->OnClick(appointments);
    ASSERT_TRUE(afterSignIn);
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    afterSignIn();
    EXPECT_EQ(Busy(), "Loading...");
    EXPECT_TRUE(e.frameBusyFrame()->isVisible());
    delays.RunAll();
}

TEST_F(FrameActions, TheApplicationsOnlineButtonsAskOnceAndRunTheirFrameAfterTheSignIn) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    std::vector<std::function<void()>> afterSignIn;
    e.ShowLoginForSubmission = [&](std::function<void()> after) { afterSignIn.push_back(std::move(after)); };
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    using K = wizard::TSectionFrameKind;
    auto* submission = dynamic_cast<wizard::TframeSubmission*>(hub.Frame(K::Submission)->Widget());
    ASSERT_NE(submission, nullptr);
    const struct {
        K frame;
        const char* button;
    } rows[] = {{K::Acceptance, "bntDownloadSignature"}, {K::Acceptance, "btnUSSDAcceptance"},
                {K::Acceptance, "btnVerifyUSSD"},        {K::Documents, "btnRequestDCF"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        auto* button = hub.Frame(r.frame)->Widget()->findChild<QAbstractButton*>(r.button);
        ASSERT_NE(button, nullptr);
        // Whatever the frame's own state, the click is the editor's first.
        button->setEnabled(true);
        dialogs->Shown.clear();
        afterSignIn.clear();
        dialogs->Answer(mrYes, kNeedLoginQuestion);
        button->click();
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kNeedLoginQuestion});
        EXPECT_EQ(afterSignIn.size(), 1u);
    }
    // The upload of the submission's documents and the submission itself.
    auto* upload = submission->frameDocumentUpload1()->findChild<QAbstractButton*>("btnUploadDocuments");
    ASSERT_NE(upload, nullptr);
    upload->setEnabled(true);
    dialogs->Shown.clear();
    afterSignIn.clear();
    dialogs->Answer(mrNo, kNeedLoginQuestion);
    upload->click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kNeedLoginQuestion});
    EXPECT_TRUE(afterSignIn.empty());
    ASSERT_TRUE(submission->OnSubmit);
    dialogs->Shown.clear();
    dialogs->Answer(mrNo, kNeedLoginQuestion);
    submission->OnSubmit();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kNeedLoginQuestion});
    // A call a frame makes on its own asks too, and is refused until the sign-in.
    auto* acceptance = dynamic_cast<sections::TframeApplicationAcceptance*>(hub.Frame(K::Acceptance)->Widget());
    ASSERT_NE(acceptance, nullptr);
    ASSERT_TRUE(acceptance->BeforeOnlineCall);
    dialogs->Shown.clear();
    dialogs->Answer(mrNo, kNeedLoginQuestion);
    EXPECT_FALSE(acceptance->BeforeOnlineCall());
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kNeedLoginQuestion});
    SetSessionCredentials("adviser01", "s3cret!");
    dialogs->Shown.clear();
    EXPECT_TRUE(acceptance->BeforeOnlineCall());
    EXPECT_TRUE(dialogs->Shown.empty());
}

TEST_F(FrameActions, AFrequencyChangeWithoutRemovalsKeepsTheChoice) {
    // Every product of the sample line may be paid yearly too.
    pm_.Exec("update fpdpmtrupf set pmrannprm = 'Y'");
    TDBCache::ClearDBCache();
    TfrmQuoteBuilderMainForm& e = OpenSample();
    TCountingBenefitsPage benefits;
    e.SetBenefitsPage(&benefits);
    StandOn(miPolicyInformation);
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    QComboBox* box = e.PolicyDetailPage()->cbFrequency();
    ASSERT_EQ(box->count(), 2);
    const int other = box->currentIndex() == 0 ? 1 : 0;
    const int benefitsBefore = q.GetNumberOfBenefits();
    box->setCurrentIndex(other);
    EXPECT_EQ(box->currentIndex(), other);
    EXPECT_EQ(q.LmrQuoteFrequency(), e.PolicyDetailPage()->FrequencyCodes().at(static_cast<std::size_t>(other)));
    EXPECT_EQ(benefits.Cleared, 1);
    EXPECT_EQ(Name(RootPage()), "TabItemQuoteMain");
    EXPECT_EQ(q.GetNumberOfBenefits(), benefitsBefore);
    EXPECT_EQ(e.ValidationsHelper()->InvalidList().ClientDataSet().RecordCount(), 0);
    e.SetBenefitsPage(nullptr);
}

TEST_F(FrameActions, SignedOutTheApplicationPageRunsTheHubsCoverCheckOnlyAfterTheSignIn) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    hub.FastTrackCheckDelay = std::chrono::milliseconds(0);
    bool signedIn = false;
    e.AdviserSignedIn = [&] { return signedIn; };
    std::function<void()> afterSignIn;
    e.ShowLoginForSubmission = [&](std::function<void()> after) { afterSignIn = std::move(after); };

    dialogs->Answer(mrYes, kLoginToSubmit);
    Editor().ChangeMenu(miApplication, miApplication, true);
    delays.RunAll();
    ASSERT_EQ(Name(MainPage()), "TabItemApplication");
    ASSERT_TRUE(afterSignIn);
    EXPECT_FALSE(hub.FastTrackCheckRunning());
    signedIn = true;
    afterSignIn();
    EXPECT_TRUE(hub.FastTrackCheckRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hub.FastTrackCheckRunning(); }, 10000));
}

TEST_F(FrameActions, ClosingTheQuoteRemovesTheCopiesOfItsDocumentsNotYetUploaded) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    e.frameFullApplication();
    // Two copies the quote's rows name, one already sent (its copy left behind by an
    // older version), and a file of the adviser's that a row names.
    fs::create_directories(Folders().sTempPath);
    const auto temp = [](const char* name) {
        const std::string p = (fs::path(Folders().sTempPath) / name).string();
        std::ofstream(p) << "%PDF";
        return p;
    };
    const std::string waiting = temp("fica.pdf"), sent = temp("id.pdf"), other = temp("another quote.pdf");
    const std::string adviser = (fs::path(Folders().sQuoteLibPath).parent_path() / "own.pdf").string();
    std::ofstream(adviser) << "%PDF";
    TStringList& app = *e.QuoteDataEntity()->Store(TQuoteStore::FullApplication);
    app.SetValues("FULL_APP_DOCS_0", documentupload::EncodeLines({"FICA=" + waiting, "ID=" + sent, "ADD=" + adviser}));
    app.SetValues("FULL_APP_UPLOADED_0", documentupload::EncodeLines({documentupload::UploadedKey(sent)}));
    e.QuoteDataEntity()->SetChanged(false);
    // The rows were written behind the editor's back, so closing asks; not saving them
    // still removes the copies.
    dialogs->Answer(mrNo, kSaveBeforeClosing);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.RunAll();
    ASSERT_FALSE(e.isVisible());
    EXPECT_FALSE(fs::exists(waiting));
    EXPECT_TRUE(fs::exists(sent));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(adviser));
}

TEST_F(FrameActions, TheHubIsBuiltOnceOnTheFirstEntryIntoTheApplicationAndTheQuoteIsJudgedWithoutIt) {
    // Stored as fast-track without the cover check behind it: opening decides it again.
    TfrmQuoteBuilderMainForm& e =
        Open(SaveSampleQuote("Sample family", [](TKDesignerQuoteDataEntity& q) { q.SetIsFastTrack(true); }));
    delays.RunAll();
    dialogs->Shown.clear();
    const auto hubs = [&] { return e.findChildren<QWidget*>("frameFullApplication").size(); };
    EXPECT_FALSE(e.ApplicationHubBuilt());
    EXPECT_EQ(hubs(), 0u);
    EXPECT_FALSE(e.QuoteDataEntity()->IsFastTrack());

    // Saving and visiting other pages leave it unbuilt.
    e.QuoteDataEntity()->SetChanged(true);
    vx::testing::Click(&e, "ImageSaveFQuote");
    delays.RunAll();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSavedSuccessfully});
    StandOn(miPolicyInformation);
    EXPECT_EQ(hubs(), 0u);

    e.AdviserSignedIn = [] { return true; };
    StandOn(miApplication);
    ASSERT_EQ(Name(MainPage()), "TabItemApplication");
    ASSERT_EQ(hubs(), 1u);
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    EXPECT_EQ(hub.parentWidget(), MainPage());
    EXPECT_TRUE(hub.isVisible());
    EXPECT_EQ(hub.geometry(), MainPage()->rect());
    EXPECT_EQ(hub.TabControlApplicationMain()->currentWidget(), hub.Page("TabItemMainPage"));
    // Its page kept the room the hub takes.
    EXPECT_EQ(MainPage()->minimumSize(), hub.minimumSize());

    StandOn(miPreparedFor);
    StandOn(miApplication);
    EXPECT_EQ(hubs(), 1u);
    EXPECT_EQ(e.frameFullApplication(), &hub);
}

TEST_F(FrameActions, AReusedWindowsHubJudgesEachQuoteItIsHanded) {
    TConfigReader::SetCreateFormsDynamically(false);
    TfrmQuoteBuilderMainForm& e = OpenSample();
    e.AdviserSignedIn = [] { return true; };
    StandOn(miApplication);
    ASSERT_TRUE(e.ApplicationHubBuilt());
    StandOn(miPreparedFor);
    dialogs->Answer(mrNo, kSaveBeforeClosing);
    vx::testing::Click(&e, "LayoutSubItemsGoBack");
    delays.Advance(250);
    ASSERT_FALSE(e.isVisible());
    e.ClearComponents();

    // The sample again, stored as fast-track without the cover check behind it.
    quote_.SetAlias("Second family");
    quote_.SetIsFastTrack(true);
    const std::string second = (fs::path(Folders().sQuoteLibPath) / "Second family.ini").string();
    TKLumoraQuoteService service(quote_);
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(quote_, service, second, second.substr(0, second.size() - 4) + ".VXP", false));
    Open(second);
    delays.RunAll();
    EXPECT_FALSE(e.QuoteDataEntity()->IsFastTrack());
    dialogs->Shown.clear();
    StandOn(miApplication);
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    EXPECT_EQ(hub.TabControlApplicationMain()->currentWidget(), hub.Page("TabItemMainPage"));
    EXPECT_TRUE(hub.isVisible());
    // The hub built for the first quote works on the second.
    ExpectTheSectionsWorkOnTheOpenedQuote(hub);
}

// The hub built on the first entry into Application.
TEST_F(FrameActions, TheApplicationsSectionsWorkOnTheOpenedQuote) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    e.AdviserSignedIn = [] { return true; };
    StandOn(miApplication);
    ASSERT_EQ(Name(MainPage()), "TabItemApplication");
    ExpectTheSectionsWorkOnTheOpenedQuote(*e.frameFullApplication());
}

TEST_F(FrameActions, SavingFromTheApplicationWritesTheOpenSectionIntoTheFile) {
    TfrmQuoteBuilderMainForm& e = OpenSample();
    e.AdviserSignedIn = [] { return true; };
    StandOn(miApplication);
    ASSERT_EQ(Name(MainPage()), "TabItemApplication");
    wizard::TFrameFullApplication& hub = *e.frameFullApplication();
    const auto open = [&](const char* circle) {
        hub.CirclePolicyHolderClick(hub.findChild<wizard::TCircle*>(circle));
        delays.RunAll();
    };
    const auto save = [&] {
        dialogs->Shown.clear();
        vx::testing::Click(&e, "ImageSaveFQuote");
        delays.RunAll();
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kQuoteSavedSuccessfully});
        return std::make_unique<vx::testing::TFrameTestHost>(e.QuoteFileName());
    };

    open("CirclePolicyHolder");
    ASSERT_EQ(hub.TabControlApplicationMain()->currentWidget(), hub.Page("TabItemSection1PolicyHolder"));
    auto* phone = FindControl<QLineEdit>(&hub, "txtSection1Telephone");
    ASSERT_TRUE(phone->isEnabled());
    phone->clear();
    vx::testing::TypeInto(&hub, "txtSection1Telephone", "0215550123");
    {
        const auto saved = save();
        EXPECT_EQ(saved->Quote().ApplicantCellNumber(), "0215550123");
    }

    // The notes: in the file, and still on the page the adviser is on.
    hub.ShowMainPage();
    open("CircleBrokerNotes");
    ASSERT_EQ(hub.TabControlApplicationMain()->currentWidget(), hub.Page("TabItemNotes"));
    hub.NotesEditor()->setPlainText("Call the client on Friday");
    {
        const auto saved = save();
        EXPECT_NE(DecodeBase64(saved->Quote().Store(TQuoteStore::FullApplication)->Values("0_NOTES"))
                      .find("Call the client on Friday"),
                  std::string::npos);
    }
    EXPECT_EQ(hub.NotesEditor()->toPlainText(), "Call the client on Friday");
}

}  // namespace
}  // namespace vx::quoteeditor::testing
