// The identity search, ETA request and RICA check driven from a small client form as an
// adviser would, against the fake insurer: what is refused before any call, what is
// sent, what the reply fills, which message follows, the overlay and the log.
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/qtservices.h"
#include "app/controls/window/vdateedit.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "quotebuilder/clients/window/clientchecksonline.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::clients {
namespace {

using vx::testing::Click;
using vx::testing::JsonReply;
using vx::testing::TFakeReply;
using vx::testing::TypeInto;

// The thirteenth digit is a check digit over the first twelve. By the Luhn rule the odd places
// give 8+0+0+5+0+0 = 13 and the even places, read as 011098 and doubled to 22196, give 20; 33
// needs 7 to reach 40. RICATexts ends the same number in 8 to get one that is refused.
constexpr const char* kID = "8001015009087";
constexpr const char* kCell = "0821234567";

// Builds the smallest form the checks can work on, with no client store or details frame. The
// checks get the controls, the ETA page and a host made of lambdas, and the services point at the
// fake insurer. What happened is then read from three records: dialogs_ for messages, fake_ for
// requests and busy_ for the overlay.
class ClientChecksScreen : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        InitializeDirectories();
        InitializeLogger();
        SetLoggingEnabled(true);
        // The log must be readable text, because the tests search it for personal values; in an
        // encrypted log the search would find nothing whatever had been written.
        SetLogEncryption(false);
        SetMainThreadDispatcher(&dispatcher_);
        fake_.UseAsServices();
        // The search test looks for these twice: as a Basic Authorization header on the request,
        // and as text that must not turn up in the log.
        SetSessionCredentials("adviser", "secret-pw");

        form_ = std::make_unique<QWidget>();
        auto* f = new QFormLayout(form_.get());
        // The object name is what TypeInto and Click find a control by, so it has to match the
        // names used in the tests. The form is the parent and deletes the control; c_ only points
        // to it.
        auto edit = [&](const char* name) {
            auto* e = new QLineEdit(form_.get());
            e->setObjectName(name);
            f->addRow(name, e);
            return e;
        };
        auto combo = [&](const char* name, QStringList items) {
            auto* c = new QComboBox(form_.get());
            c->setObjectName(name);
            c->addItems(items);
            // Qt selects the first entry when items are added to an empty list, so the index is
            // set back to -1. Every list then starts unchosen, and a value seen later was put
            // there by the code under test.
            c->setCurrentIndex(-1);
            f->addRow(name, c);
            return c;
        };
        c_.ID = edit("ID");
        c_.CellNumber = edit("CellNumber");
        c_.Email = edit("Email");
        c_.FirstName = edit("FirstName");
        c_.Surname = edit("Surname");
        c_.DateOfBirth = new controls::TVDateEdit(form_.get());
        c_.DateOfBirth->setObjectName("DateOfBirth");
        f->addRow("DateOfBirth", c_.DateOfBirth);
        c_.Gender = combo("Gender", {"Male", "Female"});
        c_.Title = combo("Title", {"Mr", "Mrs", "Ms"});
        c_.MaritalStatus = combo("MaritalStatus", {"Single", "Married"});
        c_.OvalisMembership = combo("OvalisMembership", {"NM", "CM"});
        c_.OvalisStatus = combo("OvalisStatus", {"Blue", "Silver", "Gold"});
        c_.cbPulsewiseScore = combo("cbPulsewiseScore", {"Low", "High"});
        c_.chkSearchIDOnline = TClientChecksOnline::MakeConsentBox(form_.get());
        f->addRow(c_.chkSearchIDOnline);
        c_.speedbuttonIDSearchOnline = TClientChecksOnline::MakeIDSearchButton(form_.get());
        c_.btnSearchIDOnline = TClientChecksOnline::MakeSearchButton(form_.get());
        c_.btnVerifyRICA = TClientChecksOnline::MakeVerifyRICAButton(form_.get());
        f->addRow(c_.speedbuttonIDSearchOnline, c_.btnVerifyRICA);
        f->addRow(c_.btnSearchIDOnline);
        eta_ = new TETAPage(form_.get());
        f->addRow(eta_);
        TClientChecksHost host;
        // Showing and hiding go into one list, so a test can check their order as well as their
        // number: a search that ends well leaves the message first and "hidden" last.
        host.ShowLoading = [this](const std::string& m) { busy_.push_back(m); };
        host.HideLoading = [this] { busy_.push_back("hidden"); };
        host.MarkChanged = [this] { ++changed_; };
        // The space and the ampersand in the broker house name matter: they are what shows whether
        // the query is encoded, since a bare ampersand would end the parameter after "Smit ".
        host.RegisteredAdviser = [] { return TAdviserIdentity{"Anna Smit", "BR001", "Smit & Co", "123456"}; };
        // Comes last because the checks are given c_ and eta_ here; each control has to exist and
        // be entered in c_ by then.
        checks_ = std::make_unique<TClientChecksOnline>(c_, eta_, host);
        form_->resize(700, 640);
        form_->show();
        QApplication::processEvents();
    }
    // The checks go before the form whose widgets they work on, and the dispatcher is unset while
    // dispatcher_ still exists, as members are destroyed only after this method. Logging, log
    // encryption, credentials and the local configuration are process-wide, so they are put back
    // for the next test.
    void TearDown() override {
        checks_.reset();
        form_.reset();
        SetMainThreadDispatcher(nullptr);
        ClearSessionCredentials();
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    QWidget* F() { return form_.get(); }
    // Waits up to ten seconds for the last running call and handles events meanwhile. When no call
    // was started it returns at once, so cases that are refused early can use it too. A failed
    // assertion here leaves only this helper; the test itself runs on.
    void WaitDone() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !checks_->Busy(); }, 10000));
        QApplication::processEvents();
    }
    std::string LogText() const {
        const std::string name = CurrentLogFileName();
        return name.empty() ? std::string() : vx::testing::ReadAllBytes(name);
    }
    // Fills the five values the ETA request carries. Only the address differs between the tests,
    // so it decides whether the request is refused or sent.
    void FillForEta(const char* email) {
        TypeInto(F(), "ID", kID);
        TypeInto(F(), "CellNumber", kCell);
        TypeInto(F(), "Email", email);
        TypeInto(F(), "FirstName", "Thandi");
        TypeInto(F(), "Surname", "Nkosi");
    }

    // Declared first, so it is built before the other members and destroyed after them: the
    // folders, country and number format stay in place as long as anything in the fixture may use
    // them.
    vx::testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(),
                                                                                FormatSettings()};
    vx::testing::TTempDir dir_;
    vx::testing::TScriptedDialogs dialogs_;
    controls::TQtMainThreadDispatcher dispatcher_;
    vx::testing::TFakeInsurer fake_;
    std::unique_ptr<QWidget> form_;
    TClientCheckControls c_;
    TETAPage* eta_ = nullptr;
    std::unique_ptr<TClientChecksOnline> checks_;
    std::vector<std::string> busy_;
    int changed_ = 0;
};

// A reply shaped to test the mapping. Its words are in capitals while the lists are not, the birth
// date carries a time, the e-mails are null, and the cellphone number is the second contact. It
// names no membership, yet the search test expects "CM", which therefore has to follow from the
// rewards details being present.
constexpr const char* kParty = R"({
    "firstName": "Thandi", "surname": "Nkosi", "gender": "FEMALE", "title": "MRS", "maritalStatus": "MARRIED",
    "dateOfBirth": "1980-01-01T00:00:00", "emails": null,
    "ovalisDetail": {"status": "GOLD", "pulsewiseScore": "HIGH"},
    "contactNumbers": [{"contactType": "WORK", "code": "0111234567"}, {"contactType": "CELLPHONE", "code": "0821234567"}]})";

// The number is valid, so the missing tick is the only reason to refuse. The empty request list
// and the empty busy_ show that the check comes before both the overlay and the call.
TEST_F(ClientChecksScreen, SearchWithoutConsentShowsTheMessageAndCallsNothing) {
    TypeInto(F(), "ID", kID);
    Click(F(), "speedbuttonIDSearchOnline");
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs_.Last().Text,
              "Please indicate if you have obtained authorisation in signed \"Consent to obtain Financial Information\"");
    EXPECT_TRUE(fake_.Requests().empty());
    EXPECT_TRUE(busy_.empty());
}

TEST_F(ClientChecksScreen, TwelveCharacterIDIsRefused) {
    TypeInto(F(), "ID", "800101500908");
    // The tick has to follow the typing, because each change of the number takes the consent away
    // again. The other way round, this test would meet the consent message instead of the one
    // about the number.
    Click(F(), "chkSearchIDOnline");
    Click(F(), "speedbuttonIDSearchOnline");
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, "Please check the ID number as it appears to be invalid.");
    EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(ClientChecksScreen, TypingInTheIDUnticksConsentAndResetsTheETAState) {
    Click(F(), "chkSearchIDOnline");
    // The label and the button are set by hand to the state a granted request leaves, so no call
    // is needed. A single typed digit must then undo both, since the ETA belonged to the earlier
    // number.
    eta_->LabelETAVerified()->setText("ETA has been requested");
    eta_->btnRequestETA()->setEnabled(false);
    TypeInto(F(), "ID", "8");
    EXPECT_FALSE(c_.chkSearchIDOnline->isChecked());
    EXPECT_EQ(eta_->LabelETAVerified()->text(), "ETA not verified");
    EXPECT_TRUE(eta_->btnRequestETA()->isEnabled());
    EXPECT_GT(changed_, 0);
}

// Takes one search from click to filled form. Empty fields and unchosen lists take the reply's
// values, while the address typed beforehand stays. The gender has to come from the reply: it says
// FEMALE, although the digits 5009 in kID stand in the male range.
TEST_F(ClientChecksScreen, SearchFillsTheFormAndKeepsWhatTheAdviserTyped) {
    fake_.Reply(TServiceAddress::IDCheckURL, "GET", JsonReply(200, kParty));
    TypeInto(F(), "ID", kID);
    TypeInto(F(), "Email", "typed@example.test");
    Click(F(), "chkSearchIDOnline");
    Click(F(), "speedbuttonIDSearchOnline");
    // Checked before the test handles any further events: the overlay is already up and the second
    // search button is disabled while the reply is outstanding.
    EXPECT_EQ(busy_, std::vector<std::string>{"Searching online...please wait..."});
    EXPECT_FALSE(c_.btnSearchIDOnline->isEnabled());
    WaitDone();
    EXPECT_EQ(busy_.back(), "hidden");
    EXPECT_TRUE(c_.btnSearchIDOnline->isEnabled());
    EXPECT_EQ(checks_->SyncIDSearch(), 0);
    EXPECT_TRUE(dialogs_.Shown.empty());
    EXPECT_EQ(c_.FirstName->text(), "Thandi");
    EXPECT_EQ(c_.Surname->text(), "Nkosi");
    EXPECT_EQ(c_.Gender->currentText(), "Female");
    EXPECT_EQ(c_.Title->currentText(), "Mrs");
    EXPECT_EQ(c_.MaritalStatus->currentText(), "Married");
    EXPECT_EQ(c_.OvalisMembership->currentText(), "CM");
    EXPECT_EQ(c_.OvalisStatus->currentText(), "Gold");
    EXPECT_EQ(c_.cbPulsewiseScore->currentText(), "High");
    EXPECT_EQ(c_.CellNumber->text(), kCell);  // from the second contact
    EXPECT_EQ(c_.Email->text(), "typed@example.test");
    EXPECT_EQ(c_.DateOfBirth->Date(), EncodeDate(1980, 1, 1));

    const auto r = fake_.LastRequest();
    EXPECT_EQ(r.Key, "IDCHECKURL");
    EXPECT_EQ(r.Param("idNumber"), kID);
    // Param gives the decoded value and Query the text as sent. Both are needed: the first shows
    // that the name arrives whole, the second that it travelled encoded.
    EXPECT_EQ(r.Param("brokerhouseName"), "Smit & Co");
    EXPECT_EQ(r.Query.find("Smit & Co"), std::string::npos);  // encoded
    EXPECT_EQ(r.Header("Authorization").rfind("Basic ", 0), 0u);
    const std::string log = LogText();
    // Covers values that were sent (number, adviser, password) as well as values that came back
    // (first name, cell number); none of them may reach the log.
    for (const char* v : {kID, "Anna", "BR001", "secret-pw", "Thandi", kCell})
        EXPECT_EQ(log.find(v), std::string::npos) << v;
}

TEST_F(ClientChecksScreen, OverlappingSearchesHideTheOverlayOnlyAfterTheLastReply) {
    int n = 0;
    fake_.Handle(TServiceAddress::IDCheckURL, "GET", [&n](const vx::testing::TRecordedRequest&) {
        TFakeReply r = JsonReply(200, R"({"firstName":"A"})");
        // Only the first request is held back, by 600 ms, so the second search is answered first.
        // The overlay must therefore follow the number of open searches and not the first reply to
        // arrive.
        if (n++ == 0) r.Delay = std::chrono::milliseconds(600);
        return r;
    });
    TypeInto(F(), "ID", kID);
    // Called directly because the button is disabled as soon as one search runs, so clicks could
    // not overlap. This method starts without the consent tick, which the other button's click
    // asks for.
    checks_->btnSearchIDOnlineClick();
    checks_->btnSearchIDOnlineClick();
    EXPECT_EQ(checks_->SyncIDSearch(), 2);
    // Stops between the two replies. The counter goes 2, 1, 0, and "hidden" may be recorded only
    // at the last step, once for both searches.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks_->SyncIDSearch() == 1; }, 10000));
    EXPECT_EQ(std::count(busy_.begin(), busy_.end(), "hidden"), 0);
    WaitDone();
    EXPECT_EQ(checks_->SyncIDSearch(), 0);
    EXPECT_EQ(std::count(busy_.begin(), busy_.end(), "hidden"), 1);
}

// A failed reply's own body is shown when it has one; with an empty body the general connection
// text takes its place. Either way the overlay must go, or the form would stay covered after the
// warning.
TEST_F(ClientChecksScreen, FailedSearchWarnsWithTheBodyOrTheConnectionText) {
    struct Case {
        TFakeReply reply;
        std::string text;
    } const cases[] = {
        {vx::testing::TextReply(500, "Party service down"), "Party service down"},
        {vx::testing::TextReply(503, ""), "Error occurred while trying to call an online serve. Check connection."},
    };
    TypeInto(F(), "ID", kID);
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::IDCheckURL, "GET", c.reply);
        checks_->btnSearchIDOnlineClick();
        WaitDone();
        ASSERT_FALSE(dialogs_.Shown.empty());
        EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(dialogs_.Last().Text, c.text);
        EXPECT_EQ(busy_.back(), "hidden");
    }
}

// The address has its at sign but no dot after it. All other fields are good, so the refusal is
// for the address alone and comes before the overlay and the call.
TEST_F(ClientChecksScreen, ETAWithAnAddressWithoutDotIsRefusedBeforeAnyCall) {
    FillForEta("thandi@example");
    Click(F(), "btnRequestETA");
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs_.Last().Text,
              "Please check the email address as it appears to be invalid in order to verify or request and ETA.");
    EXPECT_TRUE(fake_.Requests().empty());
    EXPECT_TRUE(busy_.empty());
}

// A 202 with status PENDING counts as requested: the label changes without a dialog, and the
// button is disabled so that the same client is not requested twice.
TEST_F(ClientChecksScreen, ETARequestedDisablesTheButton) {
    fake_.Reply(TServiceAddress::ETAURL, "POST", JsonReply(202, R"({"status":"PENDING"})"));
    FillForEta("thandi@example.test");
    Click(F(), "btnRequestETA");
    EXPECT_EQ(busy_, std::vector<std::string>{"Requesting online...please wait..."});
    WaitDone();
    EXPECT_EQ(eta_->LabelETAVerified()->text(), "ETA has been requested");
    EXPECT_FALSE(eta_->btnRequestETA()->isEnabled());
    EXPECT_TRUE(dialogs_.Shown.empty());
    const auto r = fake_.LastRequest();
    EXPECT_EQ(r.Method, "POST");
    // Compared as one string, so the order of the keys and the absence of spaces are part of what
    // this test fixes; a serializer that sorts its keys would fail it.
    EXPECT_EQ(r.Body, std::string(R"({"name":"Thandi","surname":"Nkosi","idNumber":")") + kID +
                          R"(","cellNumber":")" + kCell + R"(","email":"thandi@example.test"})");
    const std::string log = LogText();
    for (const char* v : {kID, kCell, "thandi@example.test", "Nkosi"}) EXPECT_EQ(log.find(v), std::string::npos) << v;
}

// The word CELLPHONE in the error reply selects the advice to complete a manual ETA. The button
// stays enabled, so the adviser can correct the number and ask again.
TEST_F(ClientChecksScreen, ETAFailureMentioningCellphoneAsksForAManualETA) {
    fake_.Reply(TServiceAddress::ETAURL, "POST", JsonReply(400, R"({"message":"CELLPHONE mismatch"})"));
    FillForEta("thandi@example.test");
    Click(F(), "btnRequestETA");
    WaitDone();
    EXPECT_EQ(eta_->LabelETAVerified()->text(), "ETA not requested");
    EXPECT_TRUE(eta_->btnRequestETA()->isEnabled());
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs_.Last().Text, "Cellphone and ID number combination don't seem to match. Please complete manual ETA.");
    EXPECT_EQ(busy_.back(), "hidden");
}

TEST_F(ClientChecksScreen, RICATexts) {
    // A status of 0 marks a case that must be refused locally, with no request. The last two cases
    // both get a 200 and differ only in the reply's succeeded flag, so the message has to follow
    // the flag and not the HTTP status.
    struct Case {
        const char* id;
        const char* cell;
        int status;  // 0: no call expected
        std::string body;
        TMsgDlgType type;
        std::string text;
    } const cases[] = {
        {kID, "", 0, "", TMsgDlgType::mtError,
         "The cell phone number is a required value to do a RICA verification check."},
        {"8001015009088", kCell, 0, "", TMsgDlgType::mtError,
         "Please check the ID number as it appears to be invalid. "},
        {kID, kCell, 200, R"({"succeeded":true})", TMsgDlgType::mtInformation,
         std::string("The RICA verification check was successful for ID ") + kID + " and cellphone number " + kCell +
             "."},
        {kID, kCell, 200, R"({"succeeded":false})", TMsgDlgType::mtWarning,
         std::string("The RICA verification check was NOT successful for ID ") + kID + " and cellphone number " +
             kCell + "."},
    };
    for (const Case& c : cases) {
        // Requests and dialogs are cleared for each case, so the counts of one dialog and of one
        // or no request belong to that case alone.
        fake_.ClearRequests();
        dialogs_.Shown.clear();
        c_.ID->setText(c.id);
        c_.CellNumber->setText(c.cell);
        if (c.status) fake_.Reply(TServiceAddress::GetUSSDCheckURL, "GET", JsonReply(c.status, c.body));
        Click(F(), "btnVerifyRICA");
        WaitDone();
        ASSERT_EQ(dialogs_.Shown.size(), 1u) << c.text;
        EXPECT_EQ(dialogs_.Last().Type, c.type) << c.text;
        EXPECT_EQ(dialogs_.Last().Text, c.text);
        EXPECT_EQ(fake_.Requests().size(), c.status ? 1u : 0u) << c.text;
        if (c.status) {
            EXPECT_EQ(fake_.LastRequest().Param("idNumber"), kID);
            EXPECT_EQ(fake_.LastRequest().Param("cellNumber"), kCell);
            EXPECT_EQ(busy_.back(), "hidden");
        }
    }
    for (const char* v : {kID, kCell}) EXPECT_EQ(LogText().find(v), std::string::npos) << v;
}

// isVisibleTo asks whether the row would show if the form did, so it sees the row's own hidden
// state. Switching back has to bring the row back, because one page may serve both countries in
// turn.
TEST_F(ClientChecksScreen, NamibiaHidesTheETAHeaderAndRow) {
    eta_->ApplyCountry(true);
    EXPECT_FALSE(eta_->Header()->isVisibleTo(F()));
    EXPECT_FALSE(eta_->RowValidStatus()->isVisibleTo(F()));
    eta_->ApplyCountry(false);
    EXPECT_TRUE(eta_->RowValidStatus()->isVisibleTo(F()));
}

}  // namespace
}  // namespace vx::clients
