/*
 * Drives the adviser page through its own widgets, found by object name, and checks what the user
 * sees, which messages come up and what reaches the registry. The fixture builds a new frame over
 * a fake insurer, scripted dialogs and a log of busy messages; a test then adds advisers if it
 * needs them, opens the page in registration or quote mode with Show, and types, picks and clicks.
 * Registration ends in VerifyAndApplyClick, which the test calls in the host's place, while quote
 * mode saves through btnApply. Registry, configuration and country outlive a single frame, so the
 * order of set-up and tear-down matters.
 */
#include "app/advisers/window/framepreparedby.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/qtservices.h"
#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/encryptedini.h"
#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/testing/fakenewbusiness.h"
#include "testsupport/screens/screentesting.h"

namespace vx::advisers {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;
using vx::testing::TypeInto;

// Holds the frame with everything it talks to. Dialog answers must be queued in dialogs_ before
// the click that raises the dialog, and Show must have run before the controls are used.
class PreparedByFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because Qt allows no QWidget before the application object exists, and the
        // frame is created further down.
        vx::testing::ScreenApp();
        // Gives each test the same starting country, 0, which the page shows as South Africa. The
        // members are constructed before SetUp, so keepCountry_ and keepFormat_ have already taken
        // the earlier state.
        ApplyCountry(0);
        SetMainThreadDispatcher(&dispatcher_);
        fake_.UseAsServices();
        TConfigReader::Initialize();
        TAESEncrypt::InitializeDefault();
        // The registry is opened before the frame is built and closed only after the frame is
        // gone, so the frame never lives without it.
        TRegistrationHelper::OpenRegistry();
        frame_ = std::make_unique<TframePreparedBy>();
        frame_->resize(1000, 720);
        // Both callbacks write into one list, so busy_ is a log in time order: the message of each
        // show, and "hidden" for each hide. The flags of the show call are not recorded.
        frame_->SetShowLoadingScreen([this](const std::string& msg, bool, bool, bool) { busy_.push_back(msg); });
        frame_->SetHideLoadingScreen([this] { busy_.push_back("hidden"); });
    }
    void TearDown() override {
        // The frame goes first. Its callbacks capture the fixture, and busy_ is declared after
        // frame_, so leaving this to the destructors would destroy the log while the frame still
        // exists.
        frame_.reset();
        TRegistrationHelper::CloseRegistry();
        // The dispatcher is a member of the fixture, so the pointer handed out in SetUp has to be
        // withdrawn before the fixture is destroyed.
        SetMainThreadDispatcher(nullptr);
        // The file is removed before Initialize runs again, so that settings written by one test
        // are not found by the next.
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    QWidget* F() { return frame_.get(); }
    // Goes through the host's steps in order: mode, preparation, show, work after showing. The
    // timer's handler is called directly instead of waiting for it, and pending events are then
    // run, so the default adviser's details can be checked as soon as this returns.
    void Show(TPreparedByFormType mode) {
        frame_->SetFormType(mode);
        frame_->FrameInitializeBeforeShow();
        frame_->show();
        frame_->FrameInitializeAfterShow();
        frame_->TimerLoadDefaultUserTimer();
        QApplication::processEvents();
    }
    // Stores an adviser under a new key and returns that key, which is what SetAsDefaultRegUser
    // needs. Mind the order: here the house code comes before the house name, while UpdateUser
    // takes the name first. All of them are strings, so a swap would compile.
    std::string Add(const std::string& name, const std::string& code, const std::string& houseCode, int type,
                    const std::string& houseName) {
        const std::string key = TRegistrationHelper::GetNewUserGUID();
        TRegistrationHelper::UpdateUser(key, name, code, houseName, houseCode, "", "", "0821234567",
                                        "adviser@house.co.za", type);
        return key;
    }
    // A default broker and three other advisers (two brokers, one planner).
    void ThreeAdvisers() {
        TRegistrationHelper::SetAsDefaultRegUser(Add("Anna Smit", "BR001", "123456", kTypeBroker, "Smit Brokers"));
        // BR002 shares house 123456 with the default adviser BR001, while BR003 has its own house.
        // The duplicate and delete tests rely on this, as they look advisers up by house code and
        // user code together.
        Add("Bea Botha", "BR002", "123456", kTypeBroker, "Smit Brokers");
        Add("Carl Mokoena", "BR003", "654321", kTypeBroker, "Mokoena Wealth");
        Add("Dineo Dlamini", "PL0001", "700007", kTypePlanner, "Corvane Financial Planning");
    }
    QListWidget* List() { return FindControl<QListWidget>(F(), "ListViewExisting"); }
    // Compares the whole text, counts group headers and hidden rows too, and gives -1 when nothing
    // matches. Saving and deleting change the list, so tests look a row up again instead of
    // keeping its index.
    int RowOf(const QString& text) {
        for (int i = 0; i < List()->count(); ++i)
            if (List()->item(i)->text() == text) return i;
        return -1;
    }
    // Clicks with the mouse so that the list's own selection handling runs. A missing row fails
    // the assertion, but that leaves only this helper; the calling test goes on.
    void ClickRow(const QString& text) {
        const int row = RowOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        QListWidgetItem* item = List()->item(row);
        // visualItemRect is in viewport coordinates, so for a row scrolled out of sight the click
        // would land outside the viewport.
        List()->scrollToItem(item);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(item).center());
    }
    QString Text(const char* name) { return FindControl<QLineEdit>(F(), name)->text(); }
    bool Enabled(const char* name) { return FindControl<QWidget>(F(), name)->isEnabled(); }
    // isVisibleTo also takes hidden panels between the control and the frame into account, so a
    // field in a hidden panel counts as not shown. It does not tell whether the frame itself is on
    // screen.
    bool Shown(const char* name) { return FindControl<QWidget>(F(), name)->isVisibleTo(F()); }
    // Deletes by key press, as a user would. QLineEdit sends textEdited for that but not for a
    // clear() from code, so handlers of user edits get their chance to run.
    void Clear(const char* name) {
        auto* edit = FindControl<QLineEdit>(F(), name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    // The registry as a fresh start reads it from its encrypted file.
    std::string RegistryFileText() {
        TEncryptedIniFile ini(TRegistrationHelper::RegistryFileName());
        EXPECT_FALSE(ini.Unreadable());
        return ini.GetText();
    }

    // Registration applies the chosen country to the process.
    vx::testing::TScopedState<TCountryState> keepCountry_{CountryState()};
    // Declared, like the country state above, before the other members. Destruction runs in
    // reverse order, so these two are released last, after everything that might still use them.
    vx::testing::TScopedState<TFormatSettings> keepFormat_{FormatSettings()};
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TScriptedDialogs dialogs_;
    controls::TQtMainThreadDispatcher dispatcher_;
    vx::testing::TFakeInsurer fake_;
    // Takes a reference to fake_ and must therefore stay declared after it.
    vx::testing::TFakeNewBusinessService service_{fake_};
    std::unique_ptr<TframePreparedBy> frame_;
    std::vector<std::string> busy_;
};

TEST_F(PreparedByFrame, RegistrationOfTheNineFieldsReachesTheRegistryFile) {
    Show(TPreparedByFormType::frmRegistration);
    EXPECT_FALSE(Shown("PanelExisting"));
    EXPECT_FALSE(Shown("PanelBottom"));
    EXPECT_TRUE(Shown("Country"));
    EXPECT_FALSE(Enabled("btnPreparedByContinue"));
    bool registered = false;
    // The test plays the host here: it connects the button to VerifyAndApplyClick and keeps the
    // result.
    QObject::connect(frame_->RegisterButton(), &QPushButton::clicked,
                     [&] { registered = frame_->VerifyAndApplyClick(); });

    PickItem(F(), "Country", "Namibia");
    PickItem(F(), "FATypes", "Broker");
    TypeInto(F(), "Name", "Johan van Wyk");
    TypeInto(F(), "Code", "BR7781");
    TypeInto(F(), "IDNumber", "8001015009087");
    TypeInto(F(), "ContactNumber", "0612345678");
    TypeInto(F(), "EmailAddress", "johan@vanwyk.com.na");
    TypeInto(F(), "HouseName", "Van Wyk Makelaars");
    TypeInto(F(), "HouseCode", "44a5566");  // digits only, six at most
    TypeInto(F(), "FSPNumber", "12345");
    EXPECT_EQ(Text("HouseCode"), "445566");
    Click(F(), "chkTandC");
    ASSERT_TRUE(Enabled("btnPreparedByContinue"));
    Click(F(), "btnPreparedByContinue");
    ASSERT_TRUE(registered) << (dialogs_.Shown.empty() ? "" : dialogs_.Last().Text);

    // Namibia is index 1. It has to arrive both in the stored configuration and in the country
    // state the running process uses.
    EXPECT_EQ(TConfigReader::GetCountry(), 1);
    EXPECT_EQ(CountryState().CurrentCountry, 1);
    const std::string ini = RegistryFileText();
    const TUserRegInfo def = TRegistrationHelper::GetDefaultRegisteredUser();
    EXPECT_EQ(def.Usercode, "BR7781");
    EXPECT_EQ(def.UserHouse, "445566");
    // Each entry is searched for as plain text anywhere in the decrypted file, so neither section
    // names nor the order of the lines matter. The house code is expected as 445566, without the
    // letter that was typed.
    for (const char* line : {"NAME=Johan van Wyk", "CODE=BR7781", "HOUSENAME=Van Wyk Makelaars", "HOUSECODE=445566",
                             "IDNUMBER=8001015009087", "FSPNUMBER=12345", "CONTACTNO=0612345678",
                             "EMAIL=johan@vanwyk.com.na", "TYPE=2"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST_F(PreparedByFrame, EnterOnRegisterOrInAFieldRegisters) {
    struct TCase {
        const char* how;
        const char* focus;  // where Enter is pressed
    };
    // Both rounds use the same fixture, so the second one opens the page with the adviser saved by
    // the first already in the registry.
    for (const TCase& c : {TCase{"Enter on the focused Register", "btnPreparedByContinue"},
                           TCase{"Enter in the last field", "FSPNumber"}}) {
        Show(TPreparedByFormType::frmRegistration);
        int registered = 0;
        // The connection is kept so that it can be cut at the end of the round. Otherwise the
        // second round would run two handlers, and the older one would write to a counter that no
        // longer exists.
        const QMetaObject::Connection wired = QObject::connect(
            frame_->RegisterButton(), &QPushButton::clicked, [&] { registered += frame_->VerifyAndApplyClick() ? 1 : 0; });
        PickItem(F(), "Country", "Namibia");
        PickItem(F(), "FATypes", "Broker");
        for (const auto& [name, text] : std::vector<std::pair<QString, QString>>{
                 {"Name", "Johan van Wyk"}, {"Code", "BR7781"}, {"IDNumber", "8001015009087"},
                 {"ContactNumber", "0612345678"}, {"EmailAddress", "johan@vanwyk.com.na"},
                 {"HouseName", "Van Wyk Makelaars"}, {"HouseCode", "445566"}, {"FSPNumber", "12345"}}) {
            // In the second round the fields may hold the saved values. Typing would then add to
            // them, and a code such as BR7781 already has its six characters.
            FindControl<QLineEdit>(F(), name)->clear();
            TypeInto(F(), name, text);
        }
        // A click toggles the box, so it is clicked only when it is not yet ticked; a second click
        // would take the consent back.
        if (!FindControl<QCheckBox>(F(), "chkTandC")->isChecked()) Click(F(), "chkTandC");
        ASSERT_TRUE(Enabled("btnPreparedByContinue")) << c.how;
        QWidget* at = FindControl<QWidget>(F(), c.focus);
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        // Exactly 1 rules out both an Enter that does nothing and one that registers twice. The
        // user code below cannot show this in the second round, since BR7781 is stored by then.
        EXPECT_EQ(registered, 1) << c.how << (dialogs_.Shown.empty() ? "" : dialogs_.Last().Text);
        EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Usercode, "BR7781") << c.how;
        QObject::disconnect(wired);
    }
}

TEST_F(PreparedByFrame, RegistrationShowsTheDefaultAdviserAndSavesOverHim) {
    ThreeAdvisers();
    // Set before Show, because the page is expected to open with the configured country.
    TConfigReader::SetCountry(0);
    Show(TPreparedByFormType::frmRegistration);
    EXPECT_EQ(Text("Name"), "Anna Smit");
    EXPECT_EQ(Text("Code"), "BR001");
    EXPECT_EQ(FindControl<QComboBox>(F(), "Country")->currentText(), "South Africa");
    EXPECT_EQ(FindControl<QComboBox>(F(), "FATypes")->currentText(), "Broker");
    EXPECT_FALSE(Shown("lblUserExists"));  // his own codes are no duplicate
    EXPECT_EQ(FindControl<QLabel>(F(), "lblRegIntro")->text(), "I am a...");

    Clear("ContactNumber");
    TypeInto(F(), "ContactNumber", "0839998888");
    ASSERT_TRUE(frame_->VerifyAndApplyClick()) << (dialogs_.Shown.empty() ? "" : dialogs_.Last().Text);
    // Still four advisers: saving in registration mode changed the default adviser's entry and did
    // not add a fifth.
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 4);
    EXPECT_EQ(TRegistrationHelper::GetRegisteredContactNo(), "0839998888");
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUserCode(), "BR001");
}

TEST_F(PreparedByFrame, CancellingAnAdditionClearsAndLocksTheFields) {
    ThreeAdvisers();
    Show(TPreparedByFormType::frmQuote);
    Click(F(), "btnAddClient");
    TypeInto(F(), "Name", "Half Done");
    // No comes first and must leave the half-typed entry and Save as they are. Only the Yes below
    // empties and locks the fields, and the count stays at four because nothing was saved.
    dialogs_.Answer(mrNo, "discard");
    Click(F(), "btnCancel");
    EXPECT_EQ(Text("Name"), "Half Done");
    EXPECT_TRUE(Enabled("btnApply"));
    dialogs_.Answer(mrYes, "discard");
    Click(F(), "btnCancel");
    EXPECT_EQ(Text("Name"), "");
    EXPECT_FALSE(Enabled("Name"));
    EXPECT_FALSE(Enabled("btnApply"));
    EXPECT_TRUE(Enabled("btnAddClient"));
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 4);
}

TEST_F(PreparedByFrame, PlannerHouseFillsAndHidesItsRowsOutsideNamibia) {
    Show(TPreparedByFormType::frmRegistration);
    const TPlannerHouseSettings house = PlannerHouseSettings();
    PickItem(F(), "Country", "South Africa");
    PickItem(F(), "FATypes", "Financial planner");
    EXPECT_FALSE(Shown("PanelHouseName"));
    EXPECT_FALSE(Shown("PanelHouseCode"));
    EXPECT_FALSE(Shown("PanelFSPNumber"));
    EXPECT_TRUE(Shown("PanelIDNumber"));
    // The hidden rows still carry values, as Text reads a field whether it shows or not. They are
    // compared with the settings rather than with literals, so the test holds when the settings
    // change.
    EXPECT_EQ(Text("HouseCode").toStdString(), house.HouseCode);
    EXPECT_EQ(Text("HouseName").toStdString(), house.HouseName);

    // In Namibia the rows show and must be filled by hand.
    PickItem(F(), "Country", "Namibia");
    EXPECT_TRUE(Shown("PanelHouseName"));
    EXPECT_TRUE(Shown("PanelHouseCode"));
    // The planner house's name was filled in under South Africa. It is emptied here so that the
    // check for a missing house name is the one that refuses the entry.
    Clear("HouseName");
    TypeInto(F(), "Name", "Dineo Dlamini");
    TypeInto(F(), "Code", "PL0001");
    TypeInto(F(), "EmailAddress", "dineo@corvane.co.za");
    dialogs_.Answer(mrOk);
    EXPECT_FALSE(frame_->VerifyAndApplyClick());
    EXPECT_EQ(dialogs_.Last().Text, "House name cannot be empty. Please check that.");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs_.Last().Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK}));
    EXPECT_EQ(Text("Name"), "Dineo Dlamini");  // fields stay as entered
    // The country was taken before the house checks refused the entry.
    EXPECT_EQ(TConfigReader::GetCountry(), 1);
    EXPECT_EQ(CountryState().CurrentCountry, 1);

    // Back to broker in South Africa: the planner house's code goes again.
    PickItem(F(), "Country", "South Africa");
    PickItem(F(), "FATypes", "Broker");
    EXPECT_EQ(Text("HouseCode"), "");
    EXPECT_EQ(Text("FSPNumber"), "");
    EXPECT_TRUE(Shown("PanelHouseCode"));

    // Marketing advisers have no house, ID or FSP rows at all.
    PickItem(F(), "FATypes", "Marketing adviser");
    for (const char* row : {"PanelHouseName", "PanelHouseCode", "PanelIDNumber", "PanelFSPNumber"})
        EXPECT_FALSE(Shown(row)) << row;
}

TEST_F(PreparedByFrame, WarningsOfIdNumberEmailAndDuplicateCodes) {
    ThreeAdvisers();
    Show(TPreparedByFormType::frmQuote);
    Click(F(), "btnAddClient");
    // This is the number accepted elsewhere in these tests, 8001015009087, with its last digit
    // raised by one. That digit is a Luhn check digit: the valid number sums to 40, this one to
    // 41, which is not a multiple of ten.
    TypeInto(F(), "IDNumber", "8001015009088");
    TypeInto(F(), "EmailAddress", "not-an-address");
    TypeInto(F(), "Name", "Eve");
    EXPECT_TRUE(Shown("lblInvalidSAID"));
    EXPECT_TRUE(Shown("lblInvalidEmail"));
    TypeInto(F(), "HouseCode", "123456");
    TypeInto(F(), "Code", "BR0022");
    TypeInto(F(), "Code", "9");  // a seventh character is swallowed
    EXPECT_EQ(Text("Code"), "BR0022");
    EXPECT_FALSE(Shown("lblUserExists"));
    // Backspace turns BR0022 into BR002, which is already taken in house 123456, so the warning
    // has to appear while typing, before any save.
    QTest::keyClick(FindControl<QWidget>(F(), "Code"), Qt::Key_Backspace);
    EXPECT_TRUE(Shown("lblUserExists"));
    Clear("EmailAddress");
    TypeInto(F(), "EmailAddress", "eve@smit.co.za");
    // The e-mail address is correct by now, but the ID number is still the invalid one. The
    // refusal expected is nevertheless the one about the duplicate code.
    dialogs_.Answer(mrOk);
    Click(F(), "btnApply");
    EXPECT_EQ(dialogs_.Last().Text, "The user code for the new user already exists in the database. Please check that.");
    TypeInto(F(), "Code", "X");  // "BR002X"
    EXPECT_FALSE(Shown("lblUserExists"));
}

// Registering for Namibia while South Africa is still the program's country: the ID
// number is checked for the country chosen on the page, at once when it changes.
TEST_F(PreparedByFrame, TheIdNumberIsCheckedForTheCountryChosenOnThePage) {
    // Guards the premise: the test says something only if the program's country differs from the
    // one picked on the page.
    ASSERT_EQ(CountryState().CurrentCountry, 0);
    Show(TPreparedByFormType::frmRegistration);
    PickItem(F(), "Country", "Namibia");
    PickItem(F(), "FATypes", "Broker");
    // Eleven digits, which pass for Namibia; a South African ID number has thirteen.
    TypeInto(F(), "IDNumber", "85010100123");
    vx::testing::TabOut(F(), "IDNumber");
    EXPECT_FALSE(Shown("lblInvalidSAID"));
    // The ID field is not touched again, so the warning can only come from the change of country.
    PickItem(F(), "Country", "South Africa");
    EXPECT_TRUE(Shown("lblInvalidSAID"));
    PickItem(F(), "Country", "Namibia");
    EXPECT_FALSE(Shown("lblInvalidSAID"));
    EXPECT_EQ(CountryState().CurrentCountry, 0);  // nothing stored before Register
}

// The codes keep their limits, but never drop what was typed without a word: each field
// shows its limit and says at the field what it did not take.
TEST_F(PreparedByFrame, ACodeCutOrACharacterLeftOutIsSaidAtTheField) {
    Show(TPreparedByFormType::frmRegistration);
    PickItem(F(), "Country", "Namibia");
    PickItem(F(), "FATypes", "Broker");
    struct Case {
        const char* field;
        const char* typed;
        const char* kept;
        const char* notice;
        const char* limit;
    } cases[] = {
        {"Code", "BRK12345", "BRK123", "At most 6 characters can be entered here.", "Up to 6 characters"},
        {"HouseCode", "WB001", "001", "Only digits can be entered here.", "6 digits"},
        {"FSPNumber", "FSP1", "1", "Only digits can be entered here.", "Digits only"},
    };
    // Each field starts empty, since no adviser is registered. BRK12345 loses what goes past six
    // characters, while WB001 loses its letters and keeps 001, leading zeros included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto* edit = FindControl<controls::TKTMSFMXEdit>(F(), c.field);
        EXPECT_EQ(edit->placeholderText(), c.limit);
        TypeInto(F(), c.field, c.typed);
        EXPECT_EQ(Text(c.field), c.kept);
        EXPECT_EQ(edit->Notice(), c.notice);
    }
    // A pasted code longer than the limit is told too.
    auto* code = FindControl<controls::TKTMSFMXEdit>(F(), "Code");
    // The loop left BRK123 in this field, the very text expected after the paste. Without emptying
    // it, a paste that did nothing would pass the text check.
    code->clear();
    QApplication::clipboard()->setText("BRK12345");
    code->setFocus();
    QTest::keySequence(code, QKeySequence::Paste);
    EXPECT_EQ(Text("Code"), "BRK123");
    EXPECT_EQ(code->Notice(), "At most 6 characters can be entered here.");
    vx::testing::TakePicture(*frame_, "registration_field_notice");
}

TEST_F(PreparedByFrame, QuoteModeListsEditsAndAddsAdvisers) {
    ThreeAdvisers();
    TKDesignerQuoteDataEntity quote;
    quote.InitializeDAO("");
    vx::testing::BuildQuoteFixture(quote, {1, 1, 0});
    // The quote is handed over before Show, so the page has it from the start and a save can write
    // the adviser into it.
    frame_->SetVextaDataEnity(&quote);
    Show(TPreparedByFormType::frmQuote);
    // Three advisers besides the default one, plus the headers Brokers and Financial Planners,
    // make five rows.
    ASSERT_EQ(List()->count(), 5);
    EXPECT_EQ(List()->item(0)->text(), "Brokers");
    EXPECT_EQ(RowOf("Anna Smit (BR001)"), -1);  // the default adviser is not listed
    EXPECT_FALSE(Shown("Country"));
    EXPECT_FALSE(Shown("btnPreparedByContinue"));
    EXPECT_FALSE(Enabled("btnApply"));

    ClickRow("Carl Mokoena (BR003)");
    EXPECT_EQ(Text("Name"), "Carl Mokoena");
    EXPECT_EQ(Text("HouseCode"), "654321");
    // Picking a row fills the fields from code, and that must not count as an edit, or Save would
    // be enabled straight away.
    EXPECT_FALSE(Enabled("btnApply"));
    EXPECT_TRUE(Enabled("btnDeleteClient"));

    // An edit enables Save and Cancel and disables Add and Delete until it is saved.
    Clear("Name");
    TypeInto(F(), "Name", "Carl Mokoena-Jones");
    EXPECT_TRUE(Enabled("btnApply"));
    EXPECT_TRUE(Enabled("btnCancel"));
    EXPECT_FALSE(Enabled("btnAddClient"));
    EXPECT_FALSE(Enabled("btnDeleteClient"));
    Click(F(), "btnApply");
    EXPECT_TRUE(dialogs_.Shown.empty());
    EXPECT_GE(RowOf("Carl Mokoena-Jones (BR003)"), 0);
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 4);
    // The quote takes the default adviser again, not the one edited.
    EXPECT_EQ(quote.IntermediaryCode(), "BR001");
    EXPECT_EQ(quote.BrokerageName(), "Smit Brokers");

    // The search keeps the rows that hold the text, and the headers of their groups.
    TypeInto(F(), "Edit1", "mok");
    EXPECT_TRUE(Shown("ListViewExisting"));
    EXPECT_TRUE(List()->item(RowOf("Bea Botha (BR002)"))->isHidden());
    EXPECT_FALSE(List()->item(RowOf("Carl Mokoena-Jones (BR003)"))->isHidden());
    EXPECT_TRUE(List()->item(RowOf("Financial Planners"))->isHidden());
    Clear("Edit1");
    EXPECT_FALSE(List()->item(RowOf("Financial Planners"))->isHidden());

    // Add a fifth adviser.
    Click(F(), "btnAddClient");
    EXPECT_EQ(FindControl<QComboBox>(F(), "FATypes")->currentText(), "Broker");
    // ID number, contact number and FSP number are left empty on purpose or not filled at all, and
    // the save below still goes through without a message.
    TypeInto(F(), "Name", "Eve Naidoo");
    TypeInto(F(), "Code", "BR004");
    TypeInto(F(), "EmailAddress", "eve@naidoo.co.za");
    TypeInto(F(), "HouseName", "Naidoo Brokers");
    TypeInto(F(), "HouseCode", "777888");
    Click(F(), "btnApply");
    // Last() is evaluated only when the expectation fails, and then there is a dialog to read, so
    // no check for an empty list is needed.
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 5);
    ASSERT_GE(RowOf("Eve Naidoo (BR004)"), 0);
    EXPECT_TRUE(List()->item(RowOf("Eve Naidoo (BR004)"))->isSelected());
    // Adding an adviser selects the new row but must not make it the default.
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Usercode, "BR001");
}

TEST_F(PreparedByFrame, AnotherRowWithInvalidChangesKeepsTheOldRow) {
    ThreeAdvisers();
    Show(TPreparedByFormType::frmQuote);
    ClickRow("Bea Botha (BR002)");
    Clear("Code");
    // BR02 has four characters, one fewer than a broker's code needs, so the change cannot be
    // saved when another row is clicked.
    TypeInto(F(), "Code", "BR02");
    dialogs_.Answer(mrOk);
    ClickRow("Carl Mokoena (BR003)");
    EXPECT_EQ(dialogs_.Last().Text, "A broker's user code needs to be 5 or 6 characters. Please check that.");
    // The list must go back to the refused row. Otherwise the fields would show one adviser while
    // another one is selected.
    EXPECT_TRUE(List()->item(RowOf("Bea Botha (BR002)"))->isSelected());
    EXPECT_EQ(Text("Code"), "BR02");

    // Cancel asks with Yes as default and puts the stored adviser back.
    dialogs_.Answer(mrYes, "discard");
    Click(F(), "btnCancel");
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to discard the changes made?");
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbYes);
    EXPECT_EQ(Text("Code"), "BR002");
    EXPECT_FALSE(Enabled("btnApply"));
}

TEST_F(PreparedByFrame, DeleteAsksWithNoAsDefaultAndRemovesTheAdviser) {
    ThreeAdvisers();
    Show(TPreparedByFormType::frmQuote);
    Click(F(), "btnDeleteClient");  // nothing selected: nothing asked
    EXPECT_TRUE(dialogs_.Shown.empty());
    // Selected from code, without a mouse click. A header stands for no adviser, so Delete must
    // not even ask.
    List()->item(0)->setSelected(true);  // a group header
    Click(F(), "btnDeleteClient");
    EXPECT_TRUE(dialogs_.Shown.empty());

    ClickRow("Bea Botha (BR002)");
    dialogs_.Answer(mrNo);
    Click(F(), "btnDeleteClient");
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to delete this user? [BR002]");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_GE(RowOf("Bea Botha (BR002)"), 0);

    dialogs_.Answer(mrYes);
    Click(F(), "btnDeleteClient");
    EXPECT_EQ(RowOf("Bea Botha (BR002)"), -1);
    // BR001 is in the same house, so the two checks together show that the delete goes by house
    // code and user code, not by house alone.
    EXPECT_FALSE(TRegistrationHelper::UserExists("123456", "BR002"));
    EXPECT_TRUE(TRegistrationHelper::UserExists("123456", "BR001"));
    EXPECT_FALSE(Enabled("Name"));
}

TEST_F(PreparedByFrame, VerifyRunsOnAWorkerAndReportsOnTheMainThread) {
    struct Case {
        std::string code;
        TMsgDlgType type;
        std::string text;
    };
    // A reply of ER00 and an empty reply both count as valid; ER12 gives a warning that repeats
    // the whole reply.
    const Case cases[] = {
        {"ER00: Broker valid", TMsgDlgType::mtInformation, "The broker codes have been verified and seem to be valid."},
        {"ER12: Unknown broker", TMsgDlgType::mtWarning, "The codes seems to be invalid: ER12: Unknown broker"},
        {"", TMsgDlgType::mtInformation, "The broker codes have been verified and seem to be valid."},
    };
    Show(TPreparedByFormType::frmRegistration);
    PickItem(F(), "FATypes", "Broker");
    TypeInto(F(), "Code", "BR7781");
    TypeInto(F(), "HouseCode", "445566");
    for (const Case& c : cases) {
        service_.ResponseCode = c.code;
        // Both logs are emptied before the click. With an old dialog left in the list, the wait
        // below would end at once and check the previous answer.
        dialogs_.Shown.clear();
        busy_.clear();
        Click(F(), "btnVerify");
        // Right after the click only the busy message may be there. The answer is reported on the
        // main thread, whose events run again inside qWaitFor, for at most ten seconds.
        ASSERT_EQ(busy_, (std::vector<std::string>{"Verifying broker..."}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.Shown.empty(); }, 10000)) << c.code;
        EXPECT_EQ(busy_.back(), "hidden");
        EXPECT_EQ(dialogs_.Last().Type, c.type) << c.code;
        EXPECT_EQ(dialogs_.Last().Text, c.text);
    }
    const auto call = service_.Calls().back();
    // The house code goes out before the adviser's code. Both are strings, so only this check
    // would notice them being swapped.
    EXPECT_EQ(call.ChildValues, (std::vector<std::string>{"445566", "BR7781"}));
}

TEST_F(PreparedByFrame, PictureOfRegistration) {
    Show(TPreparedByFormType::frmRegistration);
    PickItem(F(), "Country", "South Africa");
    PickItem(F(), "FATypes", "Broker");
    TypeInto(F(), "Name", "Johan van Wyk");
    TypeInto(F(), "Code", "BR7781");
    TypeInto(F(), "IDNumber", "8001015009087");
    TypeInto(F(), "ContactNumber", "0821234567");
    TypeInto(F(), "EmailAddress", "johan@vanwyk.co.za");
    TypeInto(F(), "HouseName", "Van Wyk Brokers");
    TypeInto(F(), "HouseCode", "445566");
    TypeInto(F(), "FSPNumber", "12345");
    Click(F(), "chkTandC");
    vx::testing::TakePicture(*frame_, "advisers_profile_registration", QSize(1000, 720));
    // The registration filled in: the country and kind chosen, the entries as typed, the
    // terms accepted, so Continue can be pressed; no list of advisers on this page.
    EXPECT_EQ(FindControl<QComboBox>(F(), "Country")->currentText(), "South Africa");
    EXPECT_EQ(FindControl<QComboBox>(F(), "FATypes")->currentText(), "Broker");
    // The first entry names std::pair and so fixes the element type for the others. The typed text
    // is a char pointer, but comparing it with a std::string compares the characters.
    for (const auto& [name, typed] :
         {std::pair{"Name", "Johan van Wyk"}, {"Code", "BR7781"}, {"IDNumber", "8001015009087"},
          {"ContactNumber", "0821234567"}, {"EmailAddress", "johan@vanwyk.co.za"}, {"HouseName", "Van Wyk Brokers"},
          {"HouseCode", "445566"}, {"FSPNumber", "12345"}})
        EXPECT_EQ(Text(name).toStdString(), typed) << name;
    EXPECT_TRUE(FindControl<QAbstractButton>(F(), "chkTandC")->isChecked());
    EXPECT_EQ(FindControl<QLabel>(F(), "lblRegIntro")->text(), "I am a...");
    EXPECT_TRUE(Shown("btnPreparedByContinue"));
    EXPECT_TRUE(Enabled("btnPreparedByContinue"));
    EXPECT_FALSE(Shown("PanelExisting"));
}

TEST_F(PreparedByFrame, PictureOfQuoteModeWithThreeAdvisers) {
    ThreeAdvisers();
    Show(TPreparedByFormType::frmQuote);
    ClickRow("Carl Mokoena (BR003)");
    vx::testing::TakePicture(*frame_, "advisers_profile_quote", QSize(1000, 720));
    // The other advisers listed under their kinds, Carl chosen and his details shown,
    // nothing to save yet.
    EXPECT_EQ(List()->item(0)->text(), "Brokers");
    EXPECT_EQ(RowOf("Anna Smit (BR001)"), -1);
    EXPECT_GE(RowOf("Bea Botha (BR002)"), 0);
    EXPECT_GE(RowOf("Dineo Dlamini (PL0001)"), 0);
    // Checks the list's current row and not just the fields, so the picture shows the highlighted
    // row and the details of the same adviser.
    EXPECT_EQ(List()->currentRow(), RowOf("Carl Mokoena (BR003)"));
    EXPECT_EQ(Text("Name"), "Carl Mokoena");
    EXPECT_EQ(Text("Code"), "BR003");
    EXPECT_EQ(Text("HouseCode"), "654321");
    EXPECT_FALSE(Enabled("btnApply"));
    EXPECT_TRUE(Enabled("btnDeleteClient"));
    EXPECT_FALSE(Shown("Country"));
}

}  // namespace
}  // namespace vx::advisers
