// The saved-quote status panel over real quote files: the header, the stage ring and
// boxes, the cards from the file's tags and from the stored policy status, and the
// reload against the fake insurer, with and without a sign-in.
#include "app/mainwindow/window/framequotestatus.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/customwidgets.h"
#include "app/controls/window/qtservices.h"
#include "app/mainwindow/core/policystatus.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "foundation/initialize.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteservice.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using vx::testing::AppendQuoteRow;
using vx::testing::JsonReply;

// One benefit of a sample life. SaveQuote writes Code to the "description" column and Description
// to BENEFIT_EXTRA_DESC; the tests look for Description on the cards.
struct TSampleBenefit {
    const char* Code;
    const char* Description;
};
// One insured person for SaveQuote. The position in the list, counted from 1, becomes the sequence
// number that ties the person's role and benefit rows together.
struct TSampleLife {
    const char* First;
    const char* Surname;
    TDateTime Dob;
    std::vector<TSampleBenefit> Benefits;
};

// A reply as the policy-history service gives it, for Anna and Ben Botha.
constexpr const char* kHistoryReply = R"({
  "quoteNumber": "800517101530",
  "policyNumber": {"policyNumber": "LP0042137"},
  "events": [
    {"event": "APPLICATION", "dateTime": "2024-03-01T09:00:00"},
    {"event": "SUBMITTED", "dateTime": "2024-03-02T08:00:00"},
    {"event": "UNDERWRITING", "dateTime": "2024-03-04T10:15:00"}
  ],
  "benefits": [
    {"benefitId": 101, "benefitDescription": "Whole Life Cover", "lives": [
      {"roleplayerId": "RP1", "events": [
        {"event": "TELE_BOOKED", "dateTime": "2024-03-05T11:00:00"},
        {"event": "TELE_INTERVIEW", "dateTime": "2024-03-08T14:00:00"},
        {"event": "NURSE_BOOKED", "dateTime": "2024-03-06T09:30:00"}]},
      {"roleplayerId": "RP2", "events": [{"event": "NURSE_COMPLETED", "dateTime": "2024-03-07T12:00:00"}]}]},
    {"benefitId": 102, "benefitDescription": "Disability Cover", "lives": [{"roleplayerId": "RP1"}]},
    {"benefitId": 103, "benefitDescription": "Funeral Cover", "lives": [{"roleplayerId": "RP1"}]}
  ],
  "roleplayers": [
    {"roleplayerId": "RP1", "type": "natural", "firstName": "Anna", "surname": "Botha",
     "dateOfBirth": "1980-05-17T00:00:00", "idNumber": "8005170123088"},
    {"roleplayerId": "RP2", "type": "natural", "firstName": "Ben", "surname": "Botha",
     "dateOfBirth": "1978-02-03T00:00:00", "idNumber": "7802035009081"},
    {"roleplayerId": "RP7", "type": "natural", "firstName": "Only", "surname": "Listed"}
  ]
})";

// Sets columns of the current row of a table (a table without rows gets one).
void SetStatusRow(TKDesignerQuoteDataEntity& quote, TQuoteTable table,
                  const std::vector<std::pair<std::string, TValue>>& values) {
    TMemTable& ds = quote.Table(table)->ClientDataSet();
    // With no row there is nothing to edit, so the first call appends one. Later calls change the
    // current row and add no second one.
    if (ds.RecordCount() == 0)
        ds.Append();
    else
        ds.Edit();
    for (const auto& [column, value] : values) ds.FieldByName(column).SetValue(value);
    // Ends the edit that either branch above began, so the values become part of the row.
    ds.Post();
}

// Fixture with one panel whose host callbacks write into calls_, so a test can check which ones
// ran and in what order. Tests save a quote file, may embed a policy status in it, open it in the
// panel and read the result through the short helpers below.
class QuoteStatusPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, because Qt needs an application object before a widget can be constructed.
        vx::testing::ScreenApp();
        SetMainThreadDispatcher(&dispatcher_);
        // The expected texts depend on these global settings: dates read as 1980-05-17 and stored
        // times use a decimal comma.
        BuildAppFormatSettings();
        FormatSettings() = GetAppFormatSettings();
        fs::create_directories(Folders().sQuoteLibPath);
        fs::create_directories(Folders().sDBPath);
        TQuoteStatusHost host;
        // Records the message and checks the three flags, so a call with other flags fails the
        // test that caused it.
        host.ShowLoading = [this](const std::string& msg, bool disableAll, bool animation, bool show) {
            calls_.push_back("show " + msg);
            EXPECT_TRUE(disableAll);
            EXPECT_TRUE(animation);
            EXPECT_TRUE(show);
        };
        host.HideLoading = [this] { calls_.push_back("hide"); };
        // Keeps the action instead of running it. The test decides when the sign-in has happened
        // and then calls afterLogin_ itself.
        host.AskLoginThenRun = [this](std::function<void()> action) {
            calls_.push_back("ask login");
            afterLogin_ = std::move(action);
        };
        // The space and the ampersand are deliberate: a query string has to escape both, and the
        // reload test checks for 12%2034 and BR%261.
        host.RegisteredCodes = [] { return std::make_pair(std::string("12 34"), std::string("BR&1")); };
        // The callbacks moved in here capture this fixture, so the panel must not outlive it.
        frame_ = std::make_unique<TframeQuoteStatus>(std::move(host));
        frame_->resize(700, 640);
        frame_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // Destroyed by hand while everything its callbacks use still exists. Left to member
        // destruction, calls_ and afterLogin_, declared after frame_, would go before the panel.
        frame_.reset();
        ClearSessionCredentials();
        // The registered dispatcher is a member of this fixture, so the global pointer is cleared
        // before the object goes away.
        SetMainThreadDispatcher(nullptr);
    }

    // Saves a quote of these lives into the library, as the quote editor does.
    std::string SaveQuote(const std::string& name, const std::vector<TSampleLife>& lives, int status = -1,
                          const std::string& policyNo = {}) {
        TKDesignerQuoteDataEntity q;
        q.InitializeDAO("");
        // The code links the rows: the document, quote, life, role and benefit rows below carry
        // the same value, for example "QBotha family".
        const std::string code = "Q" + name;
        SetStatusRow(q, TQuoteTable::DOC,
                                  {{"DOC_CODE", code}, {"ALIAS", name}, {"REF_NO", "800517101530"},
                                   {"CREATE_DATE", TValue::FromDateTime(EncodeDate(2024, 2, 20))}});
        SetStatusRow(q, TQuoteTable::Quote, {{"code", code}, {"PLAN_CODE", ""}});
        SetStatusRow(q, TQuoteTable::LMRQuote,
                                  {{"quote_code", code}, {"package_code", 0}, {"tax_status", "N"}});
        // Lives are numbered from 1, and benefits are numbered across the whole quote without
        // restarting for each life. In SampleQuote, Anna is life 1 with benefits 1 and 2, and Ben
        // is life 2 with benefit 3.
        int seq = 0, benefitSeq = 0;
        for (const TSampleLife& life : lives) {
            const std::string s = IntToStr(++seq);
            AppendQuoteRow(q, TQuoteTable::LifeAssureds,
                           {{"SEQ_NO", s}, {"QUOTE_CODE", code}, {"FIRST_NAME", life.First}, {"SURNAME", life.Surname},
                            {"DATE_OF_BIRTH", TValue::FromDateTime(life.Dob)}, {"life_assured_income", 0.0}});
            // Each life also gets a role row that points back to it through the same sequence
            // number.
            AppendQuoteRow(q, TQuoteTable::LifeRole, {{"CLIENT_ROLE", "1"}, {"QUOTE_CODE", code}, {"QUOTE_CLIENT_SEQ_NO", s}});
            for (const TSampleBenefit& b : life.Benefits) {
                ++benefitSeq;
                AppendQuoteRow(q, TQuoteTable::Benefits,
                               {{"quote_code", code}, {"life_assured_seq_no", s}, {"seq_no", IntToStr(benefitSeq)},
                                {"BENEFIT_NO", benefitSeq}, {"description", b.Code}, {"BENEFIT_EXTRA_DESC", b.Description},
                                {"BENEFIT_TYPE", "M"}, {"insured_amount", 500000.0}, {"total_premium", 250.0},
                                {"benefit_term", 20}});
            }
        }
        // An empty number is not written at all, which keeps the quote like one that has no policy
        // yet.
        if (!policyNo.empty()) q.SetPolicyNumber(policyNo);
        q.SetIntermediaryName(intermediary_);
        q.SetIntermediaryCode("BR001");
        // The status is narrowed to eight bits, so test values must stay within -128 to 127.
        q.SetQuoteStatus(static_cast<std::int8_t>(status));
        q.SelectFirstLifeRole();
        TKLumoraQuoteService service(q);
        // The name is also the file name, so two quotes in one test need different names to have a
        // file each.
        const std::string file = PathJoin(Folders().sQuoteLibPath, name + ".ini");
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. After a failed save the path is still returned and the test goes on.
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(q, service, file, "", false));
        return file;
    }
    // The usual quote: Anna with Whole Life Cover and Disability Cover, Ben with Funeral Cover
    // only. Tests rely on these two lives, their order and who holds which benefit.
    std::string SampleQuote(const std::string& name = "Botha family", int status = -1) {
        return SaveQuote(name,
                         {{"Anna", "Botha", EncodeDate(1980, 5, 17),
                           {{"WDLS", "Whole Life Cover"}, {"DALF", "Disability Cover"}}},
                          {"Ben", "Botha", EncodeDate(1978, 2, 3), {{"WDFB", "Funeral Cover"}}}},
                         status);
    }
    // The stored policy status, as the submission leaves it.
    void StoreReply(const std::string& file, const std::string& json, const std::string& time = "45356,5") {
        // Takes the full-application section out of the file, changes it and puts it back, so its
        // other values are carried along. The reply is stored as Base64. The default time is the
        // number 45356.5 written with a decimal comma.
        auto section = TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(file);
        section->SetValues("SUBMIT_JSON_0", StringToBase64(json));
        // An empty time writes no key, which differs from a key with an empty value: the panel
        // shows the current time for the first and the saved date for the second.
        if (!time.empty()) section->SetValues("SUBMITTIME_JSON_0", time);
        TLoadSaveQuote::EmbedQuoteINIFullApplicationSection(file, *section);
    }
    // The heading of each card in the panel's order, so comparing with a list checks the order and
    // the number of cards too.
    std::vector<std::string> CardNames() const {
        std::vector<std::string> names;
        for (QFrame* card : frame_->RolePlayerCards())
            names.push_back(card->findChild<QLabel*>("lblRolePlayerName")->text().toStdString());
        return names;
    }
    // Returns the label's source text, markup included, not the text as drawn. Tests can therefore
    // look for tags and escapes.
    std::string CardHtml(int i, const char* panel) const {
        return frame_->RolePlayerCards().at(i)->findChild<QLabel*>(panel)->text().toStdString();
    }
    // The four stage boxes as one string in the order quote, application, submitted, issued:
    // "xx--" means that the first two are ticked.
    std::string Boxes() const {
        std::string s;
        for (QCheckBox* b : {frame_->chkQuoteQuoting(), frame_->chkQuoteApplication(), frame_->chkQuoteSubmitted(),
                             frame_->chkQuoteIssued()})
            s += b->isChecked() ? "x" : "-";
        return s;
    }
    // The ring's text and its percentage in one string, such as "Submitted 80".
    std::string Ring() const {
        return frame_->CircleProgress1()->ProgressText().toStdString() + " " +
               IntToStr(frame_->CircleProgress1()->ProgressPercentage());
    }
    void WaitForReload() {
        // Runs the event loop until the reload has ended, for at most 15 seconds. A timeout is a
        // fatal failure but leaves only this helper; the calling test carries on. The extra round
        // below handles events still queued at that moment.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frame_->Reloading(); }, 15000));
        QApplication::processEvents();
    }

    // Must stay ahead of pm_, whose initialiser asks env_ for a directory; members are constructed
    // in the order they are declared.
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), vx::testing::TPMContent::SampleProductLine};
    vx::testing::TScopedState<TCountryState> country_{CountryState()};
    // Wraps the global settings that SetUp overwrites. As a member it is constructed before SetUp
    // runs.
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
    controls::TQtMainThreadDispatcher dispatcher_;
    std::unique_ptr<TframeQuoteStatus> frame_;
    std::vector<std::string> calls_;
    // Empty until the panel asks the host for a sign-in.
    std::function<void()> afterLogin_;
    // SaveQuote reads this, so a test that wants another name must set it before saving.
    std::string intermediary_ = "Jan Broker";
};

// The file holds no stored status here, so the cards come from the lives and benefits in the quote
// itself, and the stage comes from the quote status -1.
TEST_F(QuoteStatusPanel, ANeverSubmittedQuoteShowsItsHeaderAndCardsFromTheFileTags) {
    const std::string file = SampleQuote();
    frame_->InitializeQuoteStatusScreen(file);
    EXPECT_EQ(frame_->objectName(), "frameQuoteStatus1");
    EXPECT_EQ(frame_->INIFilename(), file);
    EXPECT_EQ(frame_->ReferenceNo(), "800517101530");
    EXPECT_EQ(frame_->QuoteType(), TQuoteType::qtNormal);
    EXPECT_EQ(frame_->lblQuoteAlias()->text().toStdString(), "Alias: Botha family");
    EXPECT_EQ(frame_->lblPreparedBy()->text().toStdString(), "Prepared by: Jan Broker (BR001)");
    EXPECT_EQ(frame_->lblPackage()->text().toStdString(), "Lumora Life");
    EXPECT_EQ(frame_->edtReferenceNo()->text().toStdString(), "Reference number: 800517101530");
    EXPECT_TRUE(frame_->edtModifiedDate()->text().startsWith("Modified: "));
    EXPECT_EQ(frame_->edtPolicyNo()->text().toStdString(), "");
    // Without a stored time the time is now, as for a status stored without one.
    EXPECT_TRUE(frame_->lblLastRefreshDate()->text().startsWith("Refreshed: "));
    // No stored status: the reload icon is hidden.
    EXPECT_TRUE(frame_->ImgReloadStatus()->isHidden());

    // The names as the file's tags hold them, their dates in the program's short form.
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"Anna Botha (1980-05-17)", "Ben Botha (1978-02-03)"}));
    EXPECT_NE(CardHtml(0, "HtPanelBenefits").find("Whole Life Cover"), std::string::npos);
    EXPECT_NE(CardHtml(0, "HtPanelBenefits").find("Disability Cover"), std::string::npos);
    // Disability Cover belongs to Anna alone; finding it on Ben's card would mean that benefits
    // are not matched to their life.
    EXPECT_EQ(CardHtml(1, "HtPanelBenefits").find("Disability Cover"), std::string::npos);
    // Without a stored status there are no events, so the card's events text is empty and its
    // right-hand part is hidden.
    EXPECT_EQ(CardHtml(0, "HtPanelEvents"), "");
    EXPECT_TRUE(frame_->RolePlayerCards()[0]->findChild<QWidget*>("LayoutRight")->isHidden());
    EXPECT_EQ(Boxes(), "x---");
    EXPECT_EQ(Ring(), "Quote 20");
    // The boxes only display the stage: a user can't tick them, though code can still set them.
    for (QCheckBox* b : frame_->findChildren<QCheckBox*>()) EXPECT_FALSE(b->isEnabled());

    vx::testing::TakePicture(*frame_, "mainwindow_status_filecards");

    frame_->FinalizeQuoteStatusScreen();
    // Looks at the panel's own list first and then at the widget tree, so cards that are merely
    // forgotten but still present in the layout are caught.
    EXPECT_TRUE(frame_->RolePlayerCards().empty());
    EXPECT_TRUE(frame_->LayoutQuoteStatus()->findChildren<QFrame*>("RectangleRolePlayer1").isEmpty());
}

// On Saved quotes in the window at its smallest size, the header's texts are read whole:
// the package, who prepared the quote, its alias (named after the client and birth date,
// as a first save names it), the dates and the reference, with no sideways scroll bar.
TEST_F(QuoteStatusPanel, AtTheSmallestWindowTheHeaderShowsWholeWithoutASidewaysScrollBar) {
    // A long name, together with the long alias below, puts the header's width to the test.
    intermediary_ = "Johannes van der Merwe";
    const std::string file = SampleQuote("Mr Thabo Roadwalker (1982-05-15)");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // No margins, so the page gets the full 1024 by 700 of the window.
    layout->setContentsMargins(0, 0, 0, 0);
    TSavedQuotesPageHost pageHost;
    pageHost.PageActive = [] { return true; };
    auto* page = new TSavedQuotesPage(pageHost, &window);
    layout->addWidget(page);
    page->SetStatusPanel(frame_.get());
    // The panel is the fixture's: it leaves the page before the page goes.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> giveBack(frame_.get(), [](QWidget* w) {
        // Runs before the window is destroyed, because it was declared after it. A Qt parent
        // deletes its children, and frame_ owns the panel as well, so without this step the panel
        // would be deleted twice.
        w->hide();
        w->setParent(nullptr);
    });
    window.resize(1024, 700);
    window.show();
    frame_->InitializeQuoteStatusScreen(file);
    frame_->show();
    // Layout work is posted as events, and handling one can post another, so a single round may
    // not settle the sizes and the scroll bars.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(frame_->lblPreparedBy()->text().toStdString(), "Prepared by: Johannes van der Merwe (BR001)");
    EXPECT_EQ(frame_->lblQuoteAlias()->text().toStdString(), "Alias: Mr Thabo Roadwalker (1982-05-15)");
    // Compared with an empty string rather than tested as a condition, so a failure prints the
    // texts concerned.
    EXPECT_EQ(vx::testing::CutTexts(frame_.get()), "");
    EXPECT_EQ(vx::testing::MisformedAmountsAndDates(vx::testing::ShownTexts(frame_.get())), "");
    auto* header = frame_->findChild<QScrollArea*>("HorzScrollBox1");
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->horizontalScrollBar()->isVisible()) << "the header scrolls sideways";
    auto* panel = frame_->findChild<QScrollArea*>("VertScrollBoxStatus");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->horizontalScrollBar()->isVisible()) << "the panel scrolls sideways";
    vx::testing::TakePicture(window, "mainwindow_savedquotes_status_smallest", QSize(1024, 700));
}

TEST_F(QuoteStatusPanel, TheQuoteStatusSetsTheStageAndOtherValuesLeaveTheRing) {
    // One quote status with the boxes and the ring expected after it, in the forms that Boxes()
    // and Ring() return.
    struct Case {
        int Status;
        const char* Boxes;
        const char* Ring;
    };
    // Each case follows a quote in the application stage, whose ring stays for 8 and -2.
    const Case cases[] = {{-1, "x---", "Quote 20"},       {1, "x---", "Quote 20"}, {2, "xx--", "Application 40"},
                          {7, "xx--", "Application 40"}, {8, "x---", "Application 40"},
                          {-2, "x---", "Application 40"}};
    // Status 3 gives "Application 40", which differs from "Quote 20". A ring that was left alone
    // can thus be told from one that was set back to the first stage.
    const std::string before = SampleQuote("Application", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        // Goes back to the application stage in each round, so no case depends on the one before.
        // For status 8 the boxes then drop to "x---" while the ring keeps "Application 40".
        frame_->InitializeQuoteStatusScreen(before);
        ASSERT_EQ(Ring(), "Application 40");
        // The status is part of the name, for example "Status -2", which gives each case its own
        // file.
        frame_->InitializeQuoteStatusScreen(SampleQuote("Status " + IntToStr(c.Status), c.Status));
        EXPECT_EQ(Boxes(), c.Boxes);
        EXPECT_EQ(Ring(), c.Ring);
        EXPECT_EQ(frame_->RolePlayerCards().size(), 2u);
    }
}

TEST_F(QuoteStatusPanel, ASubmittedQuoteShowsTheStoredPolicyStatus) {
    const std::string file = SaveQuote("Submitted",
                                       {{"Anna", "Botha", EncodeDate(1980, 5, 17), {{"WDLS", "Whole Life Cover"}}},
                                        {"Ben", "Botha", EncodeDate(1978, 2, 3), {{"WDLS", "Whole Life Cover"}}}},
                                       4, " LP0042137 ");
    // Stored after saving, because it is embedded in the file that SaveQuote has just written. The
    // quote gives both lives Whole Life Cover only, so anything else on the cards comes from this
    // reply.
    StoreReply(file, kHistoryReply);
    frame_->InitializeQuoteStatusScreen(file);
    EXPECT_EQ(frame_->QuoteType(), TQuoteType::qtFullApp);
    EXPECT_FALSE(frame_->ImgReloadStatus()->isHidden());
    EXPECT_EQ(frame_->PolicyNo(), "LP0042137");
    EXPECT_EQ(frame_->edtPolicyNo()->text().toStdString(), "Policy number: LP0042137");
    EXPECT_EQ(frame_->lblLastRefreshDate()->text().toStdString(),
              "Refreshed: " + FormatDateTime("yyyy-mm-dd hh:nn:ss", 45356.5));
    // The latest event is UNDERWRITING: submitted ticked, not issued.
    EXPECT_EQ(Boxes(), "xxx-");
    // UNDERWRITING shares the text "Submitted" with the SUBMITTED stage, and only the percentage,
    // 80 against 60, tells them apart.
    EXPECT_EQ(Ring(), "Submitted 80");
    // RP7 is named by no benefit.
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"Anna Botha (1980-05-17)", "Ben Botha (1978-02-03)"}));
    const std::string benefits = CardHtml(0, "HtPanelBenefits");
    // Funeral Cover is in the reply but not in the saved quote, so this shows that the stored
    // status takes the place of the file's own benefits.
    EXPECT_NE(benefits.find("Funeral Cover"), std::string::npos);
    EXPECT_NE(benefits.find("size=\"3\""), std::string::npos);
    // The event codes appear as readable phrases on the card of the person they belong to:
    // TELE_BOOKED is Anna's and NURSE_COMPLETED is Ben's.
    EXPECT_NE(CardHtml(0, "HtPanelEvents").find("Tele interview booked"), std::string::npos);
    EXPECT_NE(CardHtml(1, "HtPanelEvents").find("Nurse booking completed"), std::string::npos);
    EXPECT_FALSE(frame_->RolePlayerCards()[0]->findChild<QWidget*>("LayoutRight")->isHidden());

    vx::testing::TakePicture(*frame_, "mainwindow_status_jsoncards");

    // An empty time reads 0: the saved date is shown instead.
    auto section = TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(file);
    // The old line is removed and a raw "key=" line added, so the key stays in the file with
    // nothing after it.
    section->Delete(section->IndexOfName("SUBMITTIME_JSON_0"));
    section->Add("SUBMITTIME_JSON_0=");
    TLoadSaveQuote::EmbedQuoteINIFullApplicationSection(file, *section);
    // Proves that the file really has the empty key; otherwise the check below could be testing a
    // missing key instead.
    ASSERT_NE(vx::testing::ReadAllBytes(file).find("SUBMITTIME_JSON_0=\r\n"), std::string::npos);
    frame_->InitializeQuoteStatusScreen(file);
    EXPECT_TRUE(frame_->lblLastRefreshDate()->text().startsWith("Last saved: "));
}

TEST_F(QuoteStatusPanel, AnUnreadableStatusKeepsTheHeaderWithoutCardsAndLogsNoPersonalData) {
    const std::string file = SampleQuote("Broken");
    // "soon" is not a date, so reading the events fails. The reply carries an id number to show
    // that the failure's log entry doesn't repeat it.
    StoreReply(file, R"({"roleplayers":[{"roleplayerId":"A","idNumber":"8005170123088"}],"events":[{"event":"X","dateTime":"soon"}]})");
    frame_->InitializeQuoteStatusScreen(file);
    // A stored status makes this a full application even when its content can't be read.
    EXPECT_EQ(frame_->QuoteType(), TQuoteType::qtFullApp);
    EXPECT_TRUE(frame_->RolePlayerCards().empty());
    EXPECT_EQ(frame_->lblQuoteAlias()->text().toStdString(), "Alias: Broken");
    const std::string log = env_.LogText();
    EXPECT_NE(log.find(" Exception parsing events JSON. "), std::string::npos);
    EXPECT_EQ(log.find("8005170123088"), std::string::npos);
}

TEST_F(QuoteStatusPanel, MarkupInANameOrBenefitShowsAsText) {
    const std::string file = SaveQuote("Markup", {{"<b>Anna</b>", "O'Neil & Co", EncodeDate(1980, 5, 17),
                                                   {{"WDLS", "<i>Life</i> <img src=x>"}}}});
    frame_->InitializeQuoteStatusScreen(file);
    ASSERT_EQ(frame_->RolePlayerCards().size(), 1u);
    auto* name = frame_->RolePlayerCards()[0]->findChild<QLabel*>("lblRolePlayerName");
    // A QLabel guesses its format by default and would render <b> as bold. Plain text shows the
    // name exactly as typed.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text().toStdString(), "<b>Anna</b> O'Neil & Co (1980-05-17)");
    const std::string html = CardHtml(0, "HtPanelBenefits");
    // The benefits label holds HTML of its own, so here the quote's text has to be escaped
    // instead. The check below makes sure that no raw image tag remains beside the escaped one.
    EXPECT_NE(html.find("&lt;i&gt;Life&lt;/i&gt; &lt;img src=x&gt;"), std::string::npos) << html;
    EXPECT_EQ(html.find("<img"), std::string::npos);
}

TEST_F(QuoteStatusPanel, AMissingFileLeavesNothingOfTheQuoteBefore) {
    // Fills the panel first, so that anything left over from this quote would show after the
    // missing file is opened.
    frame_->InitializeQuoteStatusScreen(SampleQuote());
    ASSERT_EQ(frame_->RolePlayerCards().size(), 2u);
    frame_->InitializeQuoteStatusScreen(PathJoin(Folders().sQuoteLibPath, "gone.ini"));
    EXPECT_TRUE(frame_->RolePlayerCards().empty());
    EXPECT_EQ(frame_->ReferenceNo(), "");
    EXPECT_EQ(frame_->lblQuoteAlias()->text().toStdString(), "");
    EXPECT_TRUE(frame_->ImgReloadStatus()->isHidden());
    EXPECT_EQ(Boxes(), "x---");
}

// Right after the submission: the reply spells the ids as the services do and names
// no one's details, the latest event is SUBMITTED.
TEST_F(QuoteStatusPanel, AfterTheSubmissionTheRingTheChecklistAndTheLivesAgree) {
    const std::string file = SampleQuote("Just submitted", 6);
    // This reply writes "rolePlayerId" with a capital P, while kHistoryReply writes
    // "roleplayerId". Person and benefit must be matched in either spelling.
    StoreReply(file, R"({"policyNumber":{"policyNumber":"LP1"},"roleplayers":[{"rolePlayerId":"R1","type":"natural"}],)"
                     R"("benefits":[{"lives":[{"rolePlayerId":"R1","validationErrors":[]}]}],)"
                     R"("events":[{"event":"SUBMITTED","dateTime":"2026-12-19T10:00:00+02:00"}]})");
    frame_->InitializeQuoteStatusScreen(file);
    EXPECT_EQ(Ring(), "Submitted 60");
    EXPECT_EQ(Boxes(), "xxx-");
    // One card, not the quote's two: a life that the reply names only by id still counts as the
    // reply's life.
    EXPECT_EQ(frame_->RolePlayerCards().size(), 1u);
    // A reply that names no life at all: the quote's own lives stay in view.
    StoreReply(file, R"({"events":[{"event":"SUBMITTED","dateTime":"2026-12-19T10:00:00+02:00"}]})");
    frame_->InitializeQuoteStatusScreen(file);
    EXPECT_EQ(Boxes(), "xxx-");
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"Anna Botha (1980-05-17)", "Ben Botha (1978-02-03)"}));
}

// What the panel shows for every stage: the ring's text and the ticked boxes.
TEST_F(QuoteStatusPanel, TheRingAndTheBoxesForEveryStage) {
    const std::pair<const char*, const char*> cases[] = {
        {"QUOTE", "Quote 20 x---"},         {"APPLICATION", "Application 40 xx--"}, {"RESUBMIT", "Resubmit 50 xx--"},
        {"SUBMITTED", "Submitted 60 xxx-"}, {"UNDERWRITING", "Submitted 80 xxx-"},  {"ISSUED", "Issued 100 xxxx"},
        {"INFORCE", "Issued 100 xxxx"},     {"DECLINED", "Declined 0 ----"},        {"NTU", "NTU 0 ----"}};
    // The codes run on one panel without a reset, so later cases also show that ticks are removed:
    // INFORCE leaves all four set and DECLINED must clear them.
    for (const auto& [code, shown] : cases) {
        frame_->ShowStatusCode(code);
        EXPECT_EQ(Ring() + " " + Boxes(), shown) << code;
    }
}

TEST_F(QuoteStatusPanel, TickingALaterStageTicksTheEarlierOnes) {
    // Clears the first box, so that its tick in "xxx-" can only come from ticking the submitted
    // box.
    frame_->chkQuoteQuoting()->setChecked(false);
    frame_->chkQuoteSubmitted()->setChecked(true);
    EXPECT_EQ(Boxes(), "xxx-");
    // The boxes are cleared again, so the four ticks below must follow from setting the last one.
    frame_->chkQuoteQuoting()->setChecked(false);
    frame_->chkQuoteApplication()->setChecked(false);
    frame_->chkQuoteSubmitted()->setChecked(false);
    frame_->chkQuoteIssued()->setChecked(true);
    EXPECT_EQ(Boxes(), "xxxx");
    frame_->ShowStatusCode("DECLINED");
    EXPECT_EQ(Boxes(), "----");
    EXPECT_EQ(Ring(), "Declined 0");
    // An unknown code leaves the ring where the code before it put it.
    frame_->ShowStatusCode("NOT_A_STAGE");
    EXPECT_EQ(Ring(), "Declined 0");
}

TEST_F(QuoteStatusPanel, TheReloadStoresTheServicesReplyAndRedrawsThePanel) {
    vx::testing::TFakeInsurer fake;
    fake.UseAsServices();
    // The reply is registered before the click, since the reload sends its request to this fake
    // service.
    fake.Reply(TServiceAddress::GetPolicyStatusURL, "GET", JsonReply(200, kHistoryReply));
    SetSessionCredentials("anna.b", "pw-secret");
    const std::string file = SampleQuote("Reload", 4);
    // Starts at SUBMITTED, shown as 60, so that the 80 after the reload can only come from the new
    // reply, whose latest event is UNDERWRITING.
    StoreReply(file, R"({"events":[{"event":"SUBMITTED","dateTime":"2024-03-02T08:00:00"}]})");
    frame_->InitializeQuoteStatusScreen(file);
    ASSERT_EQ(Ring(), "Submitted 60");
    // The reply names no one yet: the quote's own lives are shown.
    ASSERT_EQ(frame_->RolePlayerCards().size(), 2u);

    vx::testing::Click(frame_.get(), "ImgReloadStatus");
    // Only the loading message has been recorded so far. The reload finishes in the event loop,
    // and "hide" follows once WaitForReload lets it run.
    EXPECT_EQ(calls_, std::vector<std::string>{"show Getting quote status..."});
    WaitForReload();
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Getting quote status...", "hide"}));

    const auto requests = fake.RequestsTo(TServiceAddress::GetPolicyStatusURL);
    // Fatal on failure, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("userid"), "anna.b");
    EXPECT_EQ(requests[0].Param("code1"), "12 34");
    EXPECT_EQ(requests[0].Param("code2"), "BR&1");
    EXPECT_EQ(requests[0].Param("quoteRef"), "800517101530");
    EXPECT_EQ(requests[0].Param("validate"), "true");
    // Checks the raw query, since the parameters compared above are already decoded and wouldn't
    // show how they were sent.
    EXPECT_NE(requests[0].Query.find("code1=12%2034&code2=BR%261&"), std::string::npos) << requests[0].Query;

    auto section = TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(file);
    // Reads the status back from the file rather than from the panel. Two people are expected
    // although the reply lists three: RP7 is named by no benefit.
    const TPolicy stored = TApplitionEvents::GetPolicy(Base64ToString(section->Values("SUBMIT_JSON_0")));
    EXPECT_EQ(stored.policyNumber, "LP0042137");
    EXPECT_EQ(stored.roleplayers.size(), 2u);
    // Text that can't be read as a number gives the default 0, so a value above 0 means that a
    // real time was stored.
    EXPECT_GT(StrToFloatTolerant(section->Values("SUBMITTIME_JSON_0"), 0), 0);
    EXPECT_NE(section->Values("SUBMITTIME_JSON_0").find(','), std::string::npos);  // the decimal comma
    EXPECT_EQ(Ring(), "Submitted 80");
    EXPECT_EQ(CardNames().size(), 2u);
    EXPECT_TRUE(frame_->lblLastRefreshDate()->text().startsWith("Refreshed: "));

    const std::string log = env_.LogText();
    EXPECT_NE(log.find("Reload quote status start"), std::string::npos);
    EXPECT_NE(log.find("Getting quote status OK."), std::string::npos);
    EXPECT_NE(log.find("Reload quote status End"), std::string::npos);
    // The personal details come from the reply and the user name and password from the sign-in;
    // none of them may reach the log in these forms.
    EXPECT_EQ(log.find("8005170123088"), std::string::npos);
    EXPECT_EQ(log.find("\"Anna\""), std::string::npos);  // the reply's names are masked
    EXPECT_EQ(log.find("1980-05-17"), std::string::npos);
    EXPECT_EQ(log.find("userid=anna.b"), std::string::npos);
    EXPECT_EQ(log.find("pw-secret"), std::string::npos);
}

TEST_F(QuoteStatusPanel, AFailedReloadLeavesTheFileAsItWas) {
    vx::testing::TFakeInsurer fake;
    fake.UseAsServices();
    fake.Reply(TServiceAddress::GetPolicyStatusURL, "GET", JsonReply(500, R"({"message":"down"})"));
    SetSessionCredentials("anna.b", "pw-secret");
    const std::string file = SampleQuote("Failed", 4);
    StoreReply(file, kHistoryReply);
    // Taken before the panel opens the file, so the comparison covers opening it as well as the
    // failed reload.
    const std::string bytes = vx::testing::ReadAllBytes(file);
    frame_->InitializeQuoteStatusScreen(file);

    // Calls the click handler directly instead of going through the icon.
    frame_->frameQuoteStatus1ImgReloadStatusClick();
    WaitForReload();
    // "hide" has to follow a failure too, or the loading display would stay up.
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Getting quote status...", "hide"}));
    EXPECT_EQ(vx::testing::ReadAllBytes(file), bytes);
    // The cards still come from the status stored earlier.
    EXPECT_EQ(CardNames().size(), 2u);
    EXPECT_NE(env_.LogText().find("Error getting quote status. (URL="), std::string::npos);
}

TEST_F(QuoteStatusPanel, WithoutASignInTheHostAsksAndTheReloadFollowsTheSignIn) {
    vx::testing::TFakeInsurer fake;
    fake.UseAsServices();
    fake.Reply(TServiceAddress::GetPolicyStatusURL, "GET", JsonReply(200, kHistoryReply));
    // Makes the starting point explicit: no user is signed in when the icon is clicked.
    ClearSessionCredentials();
    const std::string file = SampleQuote("No sign-in", 4);
    StoreReply(file, R"({"events":[]})");
    frame_->InitializeQuoteStatusScreen(file);

    vx::testing::Click(frame_.get(), "ImgReloadStatus");
    // The panel asks for the sign-in before anything else: no loading message, no running reload
    // and no request.
    EXPECT_EQ(calls_, std::vector<std::string>{"ask login"});
    EXPECT_FALSE(frame_->Reloading());
    EXPECT_TRUE(fake.Requests().empty());

    // The sign-in succeeded: the same click runs again and reloads.
    SetSessionCredentials("anna.b", "pw-secret");
    // Calling an empty std::function throws, so the test stops here if the panel handed over no
    // action.
    ASSERT_TRUE(afterLogin_);
    afterLogin_();
    WaitForReload();
    EXPECT_EQ(fake.RequestsTo(TServiceAddress::GetPolicyStatusURL).size(), 1u);
    // "ask login" appears once: with credentials set, the second run goes straight to the reload.
    EXPECT_EQ(calls_, (std::vector<std::string>{"ask login", "show Getting quote status...", "hide"}));
    EXPECT_EQ(CardNames().size(), 2u);
}

}  // namespace
}  // namespace vx::mainwindow
