// The client details editor driven as an adviser would: typing, leaving fields,
// picking list items and saving into a client store in a temporary data root.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QCompleter>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/identity.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"

namespace vx {
namespace {

using testing::FindControl;

// Builds a thirteen-digit South African number: birth date, a four-digit sequence (5000 and above
// for men), "08" and the check digit. SAID(85, 3, 12, true) starts 850312 5123 08. The buffer
// holds exactly twelve digits and the terminator, so year, month and day must have two digits at
// most.
std::string SAID(int yy, int mm, int dd, bool male) {
    char first12[13];
    std::snprintf(first12, sizeof first12, "%02d%02d%02d%s08", yy, mm, dd, male ? "5123" : "0123");
    std::string id(first12);
    return id + std::to_string(TVerifySAID::CheckDigit(id));
}

// Runs the real frame against a product line and a client store in a temporary data root. Open
// builds the frame, small helpers type, pick and leave fields by object name, and the results are
// read from the widgets, from the dialogs, from created_ and changed_, or from a newly loaded
// TCRMUser.
class FrameCRMDetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ScreenApp();
        CountryState().CurrentCountry = 0;
        pm_ = std::make_unique<testing::TProductModelTestEnvironment>(env_.Dir().Path(),
                                                                       testing::TPMContent::SampleProductLine);
        // Two occupations that differ in the extension flag: the baker (0) needs no split of work,
        // while the office worker (1) brings up the percentages. The baker's two classes differ, 2
        // and 3, so a mix-up of occupation and impairment class would show.
        Occ(12, "Baker", "Bakker", 0, "2", "3");
        Occ(100, "Office worker", "Kantoorwerker", 1, "1", "1");
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
    }
    void TearDown() override {
        // The frame works on the client store and so has to be gone before the store is closed.
        frame_.reset();
        TCRMUser::FinalizeCRMDBStore();
        CountryState().CurrentCountry = 0;
    }

    // Opens a new frame on a stored client, or on a new one for -1. The fixed inception date makes
    // the ages repeatable. A second call replaces the frame but keeps created_ and changed_, so a
    // test that reopens has to count from the beginning.
    TFrameCRMDetails& Open(int crmId = -1, TCRMFormType type = TCRMFormType::frmLifeAssured) {
        frame_ = std::make_unique<TFrameCRMDetails>();
        frame_->resize(720, 1240);
        frame_->SetFormType(type);
        frame_->SetInceptionDate(EncodeDate(2024, 3, 1));
        frame_->SetUserCreatedCallback([this](int id) { created_.push_back(id); });
        frame_->SetUserChangedCallback([this](int id) { changed_.push_back(id); });
        frame_->FrameInitializeBeforeShow();
        frame_->SetCRMID(crmId);
        frame_->show();
        frame_->activateWindow();
        // Many checks here depend on focus, and a widget gains real focus only in an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        return *frame_;
    }
    void Occ(int code, const char* eng, const char* afr, int ext, const char* cls, const char* cls2) {
        pm_->Insert("fpdoccpf", {{"occseqnce", TValue(code)}, {"occcntryo", TValue("")}, {"occtxteng", TValue(eng)},
                                 {"occtxtafr", TValue(afr)}, {"occext", TValue(ext)}, {"occlclass", TValue(cls)},
                                 {"occclass2", TValue(cls2)}});
    }
    // Types into the occupation field as an adviser would and goes on to the income.
    void TypeOccupation(const QString& text) {
        auto* field = FindControl<QLineEdit>(F(), "Occupation2");
        field->setFocus();
        QApplication::processEvents();
        // The old text is selected and deleted by key because typing adds to what a field holds.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        if (QWidget* popup = field->completer() ? field->completer()->popup() : nullptr) popup->hide();
        // The type-ahead popup takes the window's activation with it.
        frame_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        // Moving on to the income is what makes the frame look the text up. Part of that work is
        // postponed, so the delays and the event queue are run before the test reads a result.
        FindControl<QWidget>(F(), "MonthlyIncome")->setFocus(Qt::TabFocusReason);
        delays_.RunAll();
        QApplication::processEvents();
    }
    // Reads the occupation through a fresh TCRMUser and not from the frame, so it proves what was
    // saved. The object needs both the number and its GUID before its values are read.
    int StoredOccupation(int id) {
        TCRMUser u;
        u.SetCRMID(id);
        u.SetGUID(TCRMUser::GetCRMGUID(id));
        return u.Occupation();
    }
    QWidget* F() { return frame_.get(); }
    QString Text(const char* name) { return FindControl<QLineEdit>(F(), name)->text(); }
    QString Item(const char* name) { return FindControl<QComboBox>(F(), name)->currentText(); }
    bool Shown(const char* name) { return FindControl<QWidget>(F(), name)->isVisibleTo(F()); }
    // Sets the focus on the field and takes it away again, as the checks and derived values follow
    // when a field is left. Surname is the usual next stop; when Surname is itself the field being
    // left, the focus has to go to FirstName instead.
    void Leave(const char* name) {
        FindControl<QWidget>(F(), name)->setFocus(Qt::TabFocusReason);
        FindControl<QWidget>(F(), "Surname")->setFocus(Qt::TabFocusReason);
        if (std::string(name) == "Surname") FindControl<QWidget>(F(), "FirstName")->setFocus(Qt::TabFocusReason);
    }
    void TypeAndLeave(const char* name, const QString& text) {
        testing::TypeInto(F(), name, text);
        Leave(name);
    }
    // A complete person without an occupation.
    void EnterPerson() {
        testing::PickItem(F(), "Title", "Mr");
        testing::TypeInto(F(), "FirstName", "Johan");
        testing::TypeInto(F(), "Surname", "Botha");
        // Leaving the number fills in the birth date and the gender, so neither is entered here.
        // The Namibian test has to enter both itself.
        TypeAndLeave("ID", QString::fromStdString(SAID(85, 3, 12, true)));
    }
    // Saves a person directly, without the form, and returns the new number. The height is passed
    // through as given, and callers use both 1.7 and 170.
    std::int64_t StorePerson(double height) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname("Anna");
        u->SetSurname("Smit");
        u->SetGender('F');
        u->SetDateOfBirth(EncodeDate(1990, 6, 1));
        u->SetHeight(height);
        u->SetWeight(64);
        u->SetMaritalStatus(1);
        u->SetOvalisMembership("NM");
        u->Save();
        return u->CRMID();
    }

    testing::TQuoteTestEnvironment env_;
    std::unique_ptr<testing::TProductModelTestEnvironment> pm_;
    testing::TScriptedDialogs dialogs_;
    testing::TVirtualDelays delays_;
    std::unique_ptr<TFrameCRMDetails> frame_;
    std::vector<int> created_, changed_;
};

TEST_F(FrameCRMDetailsTest, EveryFieldIsHeardByItsCaptionAndTheArrowByWhatItOpens) {
    Open(StorePerson(170));
    QApplication::processEvents();
    EXPECT_EQ(FindControl<QWidget>(F(), "LayoutAncillaryBenefits")->accessibleName(), "Select existing customer");
    // A combo box may have no accessible name of its own, so its label relation is checked as
    // well; without that a screen reader would give the chosen value but not say what it is for.
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(FindControl<QWidget>(F(), "Title"));
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->relations(QAccessible::Label).isEmpty()) << "the title list is heard by its value only";
    EXPECT_EQ(title->relations(QAccessible::Label).front().first->text(QAccessible::Name), "Title");
    EXPECT_EQ(FindControl<QWidget>(F(), "edtDay")->accessibleName(), "Date of birth, day");
    vx::testing::ExpectAccessible(F(), "client details");
}

// What a screen reader hears for a control: its own name, else its label's.
QString HeardName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    // Not every widget has an accessible interface; one without it counts as heard with an empty
    // name.
    if (!a) return {};
    QString name = a->text(QAccessible::Name);
    if (name.isEmpty() && !a->relations(QAccessible::Label).isEmpty())
        name = a->relations(QAccessible::Label).front().first->text(QAccessible::Name);
    return name;
}

// No two fields of the page are heard alike: the spouse's income and education stand
// under captions the client's own fields have too.
TEST_F(FrameCRMDetailsTest, NoTwoFieldsAreHeardAlike) {
    // A stored client is opened so that the page stands as it does in use. The pairs checked first
    // are those with the same caption on screen, the spouse's and the client's own.
    Open(StorePerson(170));
    QApplication::processEvents();
    EXPECT_EQ(HeardName(FindControl<QWidget>(F(), "SpouseMonthlyIncome")).toStdString(), "Spouse's gross monthly income");
    EXPECT_EQ(HeardName(FindControl<QWidget>(F(), "SpouseEducation")).toStdString(), "Spouse's education");
    EXPECT_EQ(HeardName(FindControl<QWidget>(F(), "MonthlyIncome")).toStdString(), "Gross monthly income");
    EXPECT_EQ(HeardName(FindControl<QWidget>(F(), "Education")).toStdString(), "Education");
    std::map<QString, QString> heardAs;
    int fields = 0;
    for (QWidget* w : F()->findChildren<QWidget*>()) {
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
        // Keeps only what a keyboard user can reach: text fields and drop-downs that show and take
        // the Tab key. Labels, list containers and hidden fields would report doubles that nobody
        // hears.
        if (!field || !w->isVisibleTo(F()) || !(w->focusPolicy() & Qt::TabFocus)) continue;
        // A drop-down's own line edit is heard as the drop-down.
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
        ++fields;
        const QString name = HeardName(w);
        // emplace leaves an existing entry alone, so at->second still names the first field with
        // this caption and the failure message can give both.
        const auto [at, first] = heardAs.emplace(name, w->objectName());
        EXPECT_TRUE(first) << w->objectName().toStdString() << " and " << at->second.toStdString() << " are both heard as \""
                           << name.toStdString() << "\"";
    }
    // Guards the loop itself: if the filter ever let nothing through, the comparison above would
    // pass without comparing anything.
    EXPECT_GT(fields, 15);
}

TEST_F(FrameCRMDetailsTest, ANewClientCanBeSavedAtOnceButNotEmpty) {
    Open(-1);
    // A new client counts as changed from the start, so Save is available before anything is
    // typed. The required names are checked only on the click.
    EXPECT_TRUE(frame_->HasUserChanged());
    EXPECT_TRUE(FindControl<QPushButton>(F(), "btnApply")->isEnabled());
    testing::Click(F(), "btnApply");
    ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{"First name and surname are required values. Please check that."});
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(created_.empty());
}

TEST_F(FrameCRMDetailsTest, LeavingTheIdentityNumberFillsBirthDateAndGender) {
    Open(-1);
    const QString id = QString::fromStdString(SAID(85, 3, 12, false));
    // The number has thirteen digits and the added 7 is the fourteenth, which the field must drop.
    // The limit must not block editing a full field, so the last digit is then erased and typed
    // again.
    testing::TypeInto(F(), "ID", id + "7");
    EXPECT_EQ(Text("ID"), id) << "a fourteenth key is ignored";
    QTest::keyClick(FindControl<QWidget>(F(), "ID"), Qt::Key_Backspace);
    EXPECT_EQ(Text("ID"), id.left(12)) << "erasing backwards still works";
    QTest::keyClicks(FindControl<QWidget>(F(), "ID"), id.right(1));
    Leave("ID");
    EXPECT_EQ(FindControl<controls::TVDateEdit>(F(), "DateOfBirth")->Date(), EncodeDate(1985, 3, 12));
    EXPECT_EQ(Item("Gender"), "Female");
    EXPECT_TRUE(FindControl<QAbstractButton>(F(), "rbIDTypePermanent")->isChecked());
    // Born on 12 March 1985, she is 38 on the inception date of 1 March 2024 and turns 39 eleven
    // days later. Counting from today's date would make this text change from year to year.
    EXPECT_EQ(FindControl<QLabel>(F(), "lblAgeNextBirthDay")->text(), "Age next birthday: 39");

    // Without a number there is no kind of number: leaving the empty field takes the option away,
    // and a click on another option does not hold.
    FindControl<QLineEdit>(F(), "ID")->clear();
    Leave("ID");
    EXPECT_FALSE(FindControl<QAbstractButton>(F(), "rbIDTypePermanent")->isChecked());
    testing::Click(F(), "rbIDTypePassport");
    EXPECT_FALSE(FindControl<QAbstractButton>(F(), "rbIDTypePassport")->isChecked()) << "no option without a number";
}

// Each choice can rewrite the others. "Sir" sets married and male; changing to female moves the
// title to its female counterpart; changing back finds no single title to choose and leaves the
// list unchosen. Being single disables the spouse's fields and empties the income.
TEST_F(FrameCRMDetailsTest, TitleGenderAndMaritalStatusFollowEachOther) {
    Open(-1);
    testing::PickItem(F(), "Title", "Sir");  // code 13
    EXPECT_EQ(Item("MaritalStatus"), "Married");
    EXPECT_EQ(Item("Gender"), "Male");
    EXPECT_TRUE(FindControl<QWidget>(F(), "SpouseEducation")->isEnabled());
    testing::PickItem(F(), "Gender", "Female");
    EXPECT_EQ(Item("Title"), "Mev");  // code 14
    testing::PickItem(F(), "Gender", "Male");
    EXPECT_EQ(FindControl<QComboBox>(F(), "Title")->currentIndex(), -1);
    testing::PickItem(F(), "MaritalStatus", "Single");
    EXPECT_FALSE(FindControl<QWidget>(F(), "SpouseEducation")->isEnabled());
    EXPECT_EQ(Text("SpouseMonthlyIncome"), "");
}

TEST_F(FrameCRMDetailsTest, MembershipDrivesTheRewardsLists) {
    Open(-1);
    // A new application offers exactly one status, so it is chosen at once, and the other rewards
    // lists start at their lowest entry.
    testing::PickItem(F(), "OvalisMembership", "Main member of a new application");
    EXPECT_EQ(Item("OvalisStatus"), "New member (welcome)");
    EXPECT_EQ(FindControl<QComboBox>(F(), "OvalisStatus")->count(), 1) << "only code W";
    EXPECT_EQ(Item("Movemint"), "Up to 3 active days a week");
    EXPECT_EQ(Item("FitnessLevel"), "No fitness assessment");
    EXPECT_EQ(Item("cbPulsewiseScore"), "No score");
    EXPECT_TRUE(FindControl<QWidget>(F(), "OvalisNewAppOption")->isEnabled());

    // The status list is rebuilt for each membership. With five entries to choose from none is
    // preselected, so the earlier "New member" must not linger.
    testing::PickItem(F(), "OvalisMembership", "Current member");
    EXPECT_EQ(FindControl<QComboBox>(F(), "OvalisStatus")->currentIndex(), -1);
    EXPECT_EQ(FindControl<QComboBox>(F(), "OvalisStatus")->count(), 5) << "codes below V";
    EXPECT_FALSE(FindControl<QWidget>(F(), "OvalisNewAppOption")->isEnabled());

    // No membership clears and disables all the rewards lists, so no earlier choice can be saved
    // with a client who is not a member.
    testing::PickItem(F(), "OvalisMembership", "No membership");
    for (const char* name : {"OvalisStatus", "Movemint", "FitnessLevel", "OvalisNewAppOption", "cbPulsewiseScore"}) {
        EXPECT_EQ(FindControl<QComboBox>(F(), name)->currentIndex(), -1) << name;
        EXPECT_FALSE(FindControl<QWidget>(F(), name)->isEnabled()) << name;
    }
}

TEST_F(FrameCRMDetailsTest, HeightAndWeightGiveTheBMI) {
    Open(-1);
    TypeAndLeave("txtBMIWeight", "70");
    // 59 lies just below the lower limit of 60. The value is refused and also removed, so the
    // valid height can be typed straight afterwards.
    TypeAndLeave("txtBMIHeight", "59");
    ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{"Please enter a valid height between 60 and 260."});
    EXPECT_EQ(Text("txtBMIHeight"), "");
    // 70 kg at 1.75 m gives 70 / 3.0625 = 22.857, shown as 22.86.
    TypeAndLeave("txtBMIHeight", "175");
    // "0.##" in the program's number format, whose decimal separator the country sets.
    EXPECT_EQ(FindControl<QLabel>(F(), "lblBMI")->text().toStdString(),
              std::string("BMI: 22") + FormatSettings().DecimalSeparator + "86");
    // The old weight is cleared first, since typing would add to it. 251 lies just above the upper
    // limit of 250; after the refusal the weight is empty and the BMI text has to disappear too.
    FindControl<QLineEdit>(F(), "txtBMIWeight")->clear();
    TypeAndLeave("txtBMIWeight", "251");
    EXPECT_EQ(dialogs_.Last().Text, "Please enter a valid weight between 25 and 250.");
    EXPECT_EQ(Text("txtBMIWeight"), "");
    EXPECT_EQ(FindControl<QLabel>(F(), "lblBMI")->text(), "");
}

TEST_F(FrameCRMDetailsTest, AStoredHeightShowsInCentimetresAndSavesInMetres) {
    // A stored 1.8 is in metres and the field shows 180. Nothing touches the height here, yet the
    // save writes the record, so the value has to be turned back into 1.8 and not stored as 180.
    const std::int64_t id = StorePerson(1.8);
    Open(static_cast<int>(id));
    EXPECT_EQ(Text("txtBMIHeight"), "180");
    EXPECT_EQ(Text("FirstName"), "Anna");
    EXPECT_EQ(Item("Gender"), "Female");
    // Loading fills many fields; none of that may count as a change by the adviser.
    EXPECT_FALSE(frame_->HasUserChanged());
    testing::TypeInto(F(), "Secondname", "Marie");
    EXPECT_TRUE(frame_->HasUserChanged());
    testing::Click(F(), "btnApply");
    EXPECT_TRUE(dialogs_.Texts().empty()) << dialogs_.Texts().front();
    EXPECT_EQ(changed_, std::vector<int>{static_cast<int>(id)});
    EXPECT_TRUE(created_.empty()) << "an existing client skips the duplicate check and is changed, not created";
    TCRMUser u;
    u.SetCRMID(id);
    u.SetGUID(TCRMUser::GetCRMGUID(id));
    EXPECT_DOUBLE_EQ(u.Height(), 1.8);
    EXPECT_EQ(u.Secondname(), "Marie");
    EXPECT_FALSE(frame_->HasUserChanged());
}

TEST_F(FrameCRMDetailsTest, ANewPersonIsSavedOnceAndADuplicateRefused) {
    Open(-1);
    // No occupation is entered, which keeps the set of required values small: names, title, number
    // and what the number gives are enough to save.
    EnterPerson();
    testing::Click(F(), "btnApply");
    ASSERT_TRUE(dialogs_.Texts().empty()) << dialogs_.Texts().front();
    ASSERT_EQ(created_.size(), 1u);
    EXPECT_EQ(frame_->CRMID(), created_[0]);
    TCRMUser u;
    u.SetCRMID(created_[0]);
    u.SetGUID(TCRMUser::GetCRMGUID(created_[0]));
    EXPECT_EQ(u.Surname(), "Botha");
    EXPECT_EQ(u.IDType(), "RSA");

    // The same person is entered in a second, new frame. The save is refused by comparing with the
    // store, and created_ still holds one entry, the one from the first frame.
    Open(-1);
    EnterPerson();
    testing::Click(F(), "btnApply");
    EXPECT_EQ(dialogs_.Last().Text,
              "A duplicate user already exists in the database. No duplicates are allowed. Name, surname, ID and date "
              "of birth have the same values as an existing customer.");
    EXPECT_EQ(created_.size(), 1u);
}

// Enter on Save, for a new person and for a stored one changed: the saved details keep
// the keyboard, back at their first name, not nowhere with the dimmed Save button.
TEST_F(FrameCRMDetailsTest, SavingByKeyboardLeavesTheKeyboardInTheFirstName) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored person changed" : "a new person");
        Open(stored ? static_cast<int>(StorePerson(170)) : -1);
        if (stored) testing::TypeInto(F(), "Surname", "Botha");
        else EnterPerson();
        auto* save = FindControl<QPushButton>(F(), "btnApply");
        save->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), save);
        QTest::keyClick(save, Qt::Key_Return);
        ASSERT_TRUE(dialogs_.Texts().empty()) << dialogs_.Texts().front();
        // created_ and changed_ carry over between the two passes: one entry after the new person,
        // two in all after the change to the stored one.
        EXPECT_EQ(created_.size() + changed_.size(), stored ? 2u : 1u);
        // Saving disables the button that has the focus, and Qt then takes the focus away from it.
        // The frame therefore has to move the focus itself.
        EXPECT_FALSE(save->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), FindControl<QWidget>(F(), "FirstName"))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

TEST_F(FrameCRMDetailsTest, WorkSplitMustAddUpWhenItShows) {
    Open(-1);
    EnterPerson();
    // These lists and the income are filled because an occupation follows; every test here that
    // types an occupation and saves it enters them first.
    testing::PickItem(F(), "MaritalStatus", "Single");
    testing::PickItem(F(), "Smoking", "No");
    testing::PickItem(F(), "OvalisMembership", "No membership");
    FindControl<QLineEdit>(F(), "MonthlyIncome")->clear();
    testing::TypeInto(F(), "MonthlyIncome", "20000");
    TypeOccupation("Office worker | Kantoorwerker");
    ASSERT_TRUE(Shown("OccExtensionsItem"));
    // Three times 30 makes 90 with the labour share left at zero, so the sum is refused. Further
    // down, four times 25 makes exactly 100 and the same form can be saved.
    for (const char* name : {"AdminDBSE", "TravellingDBSE", "SupervisionDBSE"})
        FindControl<QDoubleSpinBox>(F(), name)->setValue(30);
    testing::Click(F(), "btnApply");
    EXPECT_EQ(dialogs_.Last().Text, "The percentages worked must add up to 100%. Please check that.");
    EXPECT_TRUE(created_.empty());
    for (const char* name : {"AdminDBSE", "TravellingDBSE", "SupervisionDBSE", "LabourDBSE"})
        FindControl<QDoubleSpinBox>(F(), name)->setValue(25);
    testing::Click(F(), "btnApply");
    ASSERT_EQ(created_.size(), 1u) << dialogs_.Last().Text;
    TCRMUser u;
    u.SetCRMID(created_[0]);
    u.SetGUID(TCRMUser::GetCRMGUID(created_[0]));
    EXPECT_DOUBLE_EQ(u.WorkManualLabour(), 25);
    EXPECT_EQ(u.Occupation(), 100);
}

// The sample line's electrician is upgraded to class 2 while no work is split, and
// keeps its classes 3 and 3 with 80 % manual work (an index of 80, above every band):
// the class the quote then prices the life with and the proposal shows.
TEST_F(FrameCRMDetailsTest, TheClassesFollowTheWorkSplitAsItIsTyped) {
    Open(-1);
    EnterPerson();
    // The key simulator types ASCII only: the description's "ë" goes in as typed text.
    auto* field = FindControl<QLineEdit>(F(), "Occupation2");
    field->setFocus();
    QApplication::processEvents();
    // The steps follow TypeOccupation, but the last two letters need insert. The whole description
    // has to be exact before the field is left, or the occupation would not be found.
    QTest::keyClicks(field, "Electrician | Elektrisi");
    field->insert(QString::fromUtf8("\u00ebn"));
    if (QWidget* popup = field->completer() ? field->completer()->popup() : nullptr) popup->hide();
    frame_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    FindControl<QWidget>(F(), "MonthlyIncome")->setFocus(Qt::TabFocusReason);
    delays_.RunAll();
    QApplication::processEvents();
    ASSERT_EQ(field->text(), QString::fromUtf8("Electrician | Elektrisi\u00ebn"));
    ASSERT_TRUE(Shown("OccExtensionsItem"));
    auto* label = FindControl<QLabel>(F(), "lblOccClassImpairmentClass");
    // All percentages are still zero at this point, and the class shown is the upgraded one.
    EXPECT_EQ(label->text().toStdString(), "Occupation class: 2  Impairment class: 2");
    // Only typing happens here, with no saving and no leaving of the last field, so the label has
    // to follow the percentages as they change.
    testing::TypeInto(F(), "AdminDBSE", "20");
    testing::TypeInto(F(), "LabourDBSE", "80");
    EXPECT_DOUBLE_EQ(FindControl<QDoubleSpinBox>(F(), "LabourDBSE")->value(), 80);
    EXPECT_EQ(label->text().toStdString(), "Occupation class: 3  Impairment class: 3");
    EXPECT_EQ(frame_->OccupationClass(), "3");
    EXPECT_EQ(frame_->ImpairmentClass(), "3");
}

// The gross monthly income typed with thousands separators is saved as meant, never a
// thousand times less; a sixteen-digit amount is not taken, and the field says so.
TEST_F(FrameCRMDetailsTest, AnIncomeTypedWithThousandsSeparatorsIsSavedAsMeant) {
    Open(-1);
    EnterPerson();
    testing::PickItem(F(), "MaritalStatus", "Single");
    testing::PickItem(F(), "Smoking", "No");
    testing::PickItem(F(), "OvalisMembership", "No membership");
    auto* income = FindControl<controls::TKTMSFMXEdit>(F(), "MonthlyIncome");
    income->clear();
    // Sixteen digits are typed and the first thirteen stay. Cutting silently would leave a
    // different amount, which is why the field has to show a notice as well.
    testing::TypeInto(F(), "MonthlyIncome", "1234567890123456");
    EXPECT_EQ(income->text(), "1234567890123");
    EXPECT_EQ(income->Notice(), "An amount has at most 13 digits before its decimals.");
    income->clear();
    testing::TypeInto(F(), "MonthlyIncome", "25,000.50");
    // The typed form stays untouched while the field has the focus; it is rewritten only once
    // TypeOccupation has moved the focus away and back out again.
    EXPECT_EQ(income->text(), "25,000.50");
    TypeOccupation("Baker | Bakker");
    EXPECT_EQ(income->text(), "25 000,50");  // read as meant once left, in the form the lists show
    testing::Click(F(), "btnApply");
    ASSERT_EQ(created_.size(), 1u) << dialogs_.Last().Text;
    TCRMUser u;
    u.SetCRMID(created_[0]);
    u.SetGUID(TCRMUser::GetCRMGUID(created_[0]));
    // Read the wrong way, the comma would be a decimal sign and the income would become 25.
    // Checking the stored number, and not just the text, rules that out.
    EXPECT_DOUBLE_EQ(u.MonthlyIncome(), 25000.5);
}

TEST_F(FrameCRMDetailsTest, AnExactOccupationShowsItsClassesIsSavedAndShowsAgain) {
    Open(-1);
    EnterPerson();
    testing::PickItem(F(), "MaritalStatus", "Single");
    testing::PickItem(F(), "Smoking", "No");
    testing::PickItem(F(), "OvalisMembership", "No membership");
    FindControl<QLineEdit>(F(), "MonthlyIncome")->clear();
    testing::TypeInto(F(), "MonthlyIncome", "20000");
    // The text has to match the full description in both languages, as the lists show it; that
    // match is what gives the code 12 and the two classes.
    TypeOccupation("Baker | Bakker");
    EXPECT_TRUE(Shown("lblOccClassImpairmentClass"));
    EXPECT_EQ(FindControl<QLabel>(F(), "lblOccClassImpairmentClass")->text(), "Occupation class: 2  Impairment class: 3");
    EXPECT_EQ(frame_->OccupationClass(), "2");
    // The baker's extension flag is 0, so the percentages stay hidden and no split is asked for on
    // saving.
    EXPECT_FALSE(Shown("OccExtensionsItem"));
    testing::Click(F(), "btnApply");
    ASSERT_EQ(created_.size(), 1u) << dialogs_.Last().Text;
    EXPECT_EQ(StoredOccupation(created_[0]), 12);

    // Opened again, the stored code brings its description back.
    Open(created_[0]);
    EXPECT_EQ(Text("Occupation2"), "Baker | Bakker");
    // The widget's tag carries the occupation code next to the visible text, so the code has to be
    // restored too and not only the description.
    EXPECT_EQ(controls::WidgetTag(FindControl<QLineEdit>(F(), "Occupation2")), 12);
    EXPECT_FALSE(frame_->HasUserChanged());
}

TEST_F(FrameCRMDetailsTest, TheOccupationListPageOpensWithTheLoadingOverlayAndTakesAnItem) {
    Open(static_cast<int>(StorePerson(1.7)));
    ASSERT_FALSE(frame_->HasUserChanged());
    std::vector<std::string> loading;
    // Both callbacks write to one list, so the final comparison checks that the overlay was shown
    // once, hidden once, and in that order.
    frame_->SetOnShowLoadingScreen([&](const std::string& m, bool, bool, bool) { loading.push_back(m); });
    frame_->SetOnHideLoadingScreen([&] { loading.push_back("hidden"); });
    testing::Click(F(), "btnOccSearch");
    delays_.RunAll();
    // Loading the list may go on in real time after the virtual delays have run, so the page is
    // polled for: at most 200 rounds of 10 ms, about two seconds.
    for (int i = 0; i < 200 && !Shown("TabItemOccupation"); ++i) QTest::qWait(10);
    ASSERT_TRUE(Shown("TabItemOccupation"));
    EXPECT_EQ(loading, (std::vector<std::string>{"Loading occupations...", "hidden"}));
    EXPECT_TRUE(F()->isEnabled());
    // The list page has no Save and Undo; they belong to the details page.
    EXPECT_FALSE(Shown("PanelSaveCancel"));
    auto* list = FindControl<QListWidget>(F(), "ListViewOccupations");
    const QList<QListWidgetItem*> baker = list->findItems("Baker | Bakker", Qt::MatchExactly);
    ASSERT_EQ(baker.size(), 1);
    // The row has to be scrolled into view first, because the click goes to its place in the
    // viewport.
    list->scrollToItem(baker[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(baker[0]).center());
    delays_.RunAll();
    QApplication::processEvents();
    EXPECT_TRUE(Shown("TabItemUserDetails"));
    EXPECT_EQ(Text("Occupation2"), "Baker | Bakker");
    // The client was unchanged before, so picking from the list has to count as a change just as
    // typing does.
    EXPECT_TRUE(frame_->HasUserChanged());
}

TEST_F(FrameCRMDetailsTest, ShowingAnotherClientStartsTheETAStateAgain) {
    Open(static_cast<int>(StorePerson(1.7)));
    // What a granted request leaves behind.
    FindControl<QLabel>(F(), "LabelETAVerified")->setText("ETA verified");
    FindControl<QPushButton>(F(), "btnRequestETA")->setEnabled(false);
    // The ETA belongs to one client, so showing the next one must reset both the text and the
    // button.
    frame_->SetCRMID(-1);
    EXPECT_EQ(FindControl<QLabel>(F(), "LabelETAVerified")->text(), "ETA not verified");
    EXPECT_TRUE(FindControl<QPushButton>(F(), "btnRequestETA")->isEnabled());
}

TEST_F(FrameCRMDetailsTest, ASaveThatKeepsFailingIsReportedNotPassedOffAsSaved) {
    Open(-1);
    EnterPerson();
    // The trigger makes SQLite abort each insert into the CRM table while reading still works. The
    // form's own checks therefore pass and the failure comes from the store itself. It lasts no
    // longer than the temporary database.
    TCRMUser::GetCRMDBObject()->DBConnector()->ExecSQL(
        "CREATE TRIGGER refuse BEFORE INSERT ON CRM BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(frame_->VerifyAndApply());
    EXPECT_EQ(dialogs_.Last().Text, "The client details could not be saved. Please try again.");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_TRUE(created_.empty());
    EXPECT_TRUE(frame_->HasUserChanged()) << "the entries stay for another try";
    // The number stays -1, so another try is again treated as a new client and not as a change to
    // one that was never stored.
    EXPECT_EQ(frame_->CRMID(), -1);
}

TEST_F(FrameCRMDetailsTest, AnApplicantWithTheBoxUntickedShowsOnlyThePersonAndRewards) {
    Open(-1, TCRMFormType::frmApplicant);
    ASSERT_TRUE(Shown("ListBoxItemApplicantSameAsLifeAssured"));
    // The field's parent is the list row with its caption; checking the row makes sure that no
    // caption is left standing alone.
    EXPECT_FALSE(FindControl<QWidget>(F(), "CellNumber")->parentWidget()->isVisibleTo(F()));
    EXPECT_FALSE(FindControl<QWidget>(F(), "Email")->parentWidget()->isVisibleTo(F()));
    EXPECT_FALSE(FindControl<QWidget>(F(), "MaritalStatus")->parentWidget()->isVisibleTo(F()));
    EXPECT_TRUE(FindControl<QWidget>(F(), "OvalisMembership")->parentWidget()->isVisibleTo(F()));
    EXPECT_TRUE(FindControl<QWidget>(F(), "cbPulsewiseScore")->parentWidget()->isVisibleTo(F()));
    testing::Click(F(), "CheckBoxApplicantSameAsLifeAssured");
    EXPECT_FALSE(FindControl<QWidget>(F(), "CellNumber")->parentWidget()->isVisibleTo(F())) << "50 ms later";
    // The rows come back through a delayed call. The virtual clock is moved by exactly 50 ms, so
    // the test neither waits nor depends on the speed of the machine.
    delays_.Advance(50);
    EXPECT_TRUE(FindControl<QWidget>(F(), "CellNumber")->parentWidget()->isVisibleTo(F()));
}

TEST_F(FrameCRMDetailsTest, NamibiaHidesTheRewardsRows) {
    // The country is set before the frame is built, so the frame already meets it while it sets
    // itself up. TearDown puts it back to 0.
    CountryState().CurrentCountry = 1;
    Open(-1);
    for (const char* name : {"OvalisMembership", "OvalisStatus", "OvalisNewAppOption", "Movemint", "FitnessLevel",
                             "cbPulsewiseScore"})
        EXPECT_FALSE(FindControl<QWidget>(F(), name)->parentWidget()->isVisibleTo(F())) << name;
    EXPECT_TRUE(FindControl<QWidget>(F(), "CellNumber")->parentWidget()->isVisibleTo(F()));
    // Namibia checks no South African number.
    EnterPerson();
    // The number fills nothing in for this country, so the birth date and the gender have to be
    // given by hand before the save can succeed.
    FindControl<controls::TVDateEdit>(F(), "DateOfBirth")->SetDate(EncodeDate(1970, 1, 1));
    testing::PickItem(F(), "Gender", "Male");
    EXPECT_TRUE(frame_->VerifyAndApply()) << dialogs_.Last().Text;
}

TEST_F(FrameCRMDetailsTest, UndoAsksAndReloads) {
    const std::int64_t id = StorePerson(1.7);
    Open(static_cast<int>(id));
    bool discarded = false;
    frame_->SetUserDiscardedCallback([&] { discarded = true; });
    testing::TypeInto(F(), "FirstName", "Annie");
    // The second argument is a piece of the question being answered. No keeps the entries, so the
    // field still holds the typed text added to the stored name, "AnnaAnnie".
    dialogs_.Answer(mrNo, "discard");
    testing::Click(F(), "btnCancel");
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to discard the changes made?");
    EXPECT_EQ(Text("FirstName"), "AnnaAnnie");
    // Yes reads the client from the store again, tells the host through the discard callback and
    // leaves nothing marked as changed.
    dialogs_.Answer(mrYes, "discard");
    testing::Click(F(), "btnCancel");
    EXPECT_EQ(Text("FirstName"), "Anna");
    EXPECT_TRUE(discarded);
    EXPECT_FALSE(frame_->HasUserChanged());
}

// Takes pictures of three states: a full South African client, a legal entity and the same client
// under Namibia. After each one a few values are checked, so an empty or half-filled form cannot
// pass as a picture.
TEST_F(FrameCRMDetailsTest, Pictures) {
    std::int64_t id = 0;
    {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(2);
        u->SetFirstname("Anna");
        u->SetSecondname("Marie");
        u->SetSurname("Smit");
        u->SetGender('F');
        u->SetDateOfBirth(EncodeDate(1990, 6, 1));
        // The number is built from the same birth date and gender as the fields around it, so the
        // stored person is consistent.
        u->SetID(SAID(90, 6, 1, false));
        u->SetIDType("RSA");
        u->SetCellNumber("0831234566");
        u->SetEMail("anna.smit@example.co.za");
        u->SetSmoking("No");
        u->SetEducation(3);
        u->SetMonthlyIncome(28500);
        u->SetSelfEmployed("No");
        u->SetMaritalStatus(3);
        u->SetSpouseMonthlyIncome(19000);
        u->SetSpouseEducation(2);
        u->SetInteractive(1);
        u->SetHeight(1.68);
        u->SetWeight(64);
        u->SetOvalisMembership("CM");
        u->SetOvalisStatus("G");
        u->SetMovemint("2");
        u->SetFitnessLevel("2");
        u->SetPulsewiseScore("3");
        u->SetOccupation(12);
        u->Save();
        // The number is read after Save, once the client has its place in the store.
        id = u->CRMID();
    }
    Open(static_cast<int>(id));
    testing::TakePicture(*frame_, "clients_details_person_za");
    // The stored person as the form shows her: name, identity number, her age next
    // birthday at the inception of 2024-03-01 (born 1990-06-01: 34), the BMI of 64 kg at
    // 1,68 m (64 / 2,8224 = 22,68) and the baker's classes.
    EXPECT_EQ(Text("FirstName"), "Anna");
    EXPECT_EQ(Text("Surname"), "Smit");
    EXPECT_EQ(Text("ID"), QString::fromStdString(SAID(90, 6, 1, false)));
    EXPECT_EQ(Item("Gender"), "Female");
    EXPECT_EQ(FindControl<QLabel>(F(), "lblAgeNextBirthDay")->text(), "Age next birthday: 34");
    EXPECT_EQ(FindControl<QLabel>(F(), "lblBMI")->text().toStdString(),
              std::string("BMI: 22") + FormatSettings().DecimalSeparator + "68");
    EXPECT_EQ(Text("Occupation2"), "Baker | Bakker");
    EXPECT_EQ(FindControl<QLabel>(F(), "lblOccClassImpairmentClass")->text(), "Occupation class: 2  Impairment class: 3");
    EXPECT_TRUE(testing::ShownEnabled(F(), "FirstName"));
    EXPECT_FALSE(Shown("LegalEntityName"));

    // Switches the same frame from the person to the entity; the person's fields must be hidden
    // and not merely emptied.
    frame_->ShowLegalEntity();
    FindControl<QLineEdit>(F(), "LegalEntityName")->clear();
    testing::TypeInto(F(), "LegalEntityName", "Botha Family Trust");
    testing::TypeInto(F(), "LegalEntityRegNumber", "IT1234/2020");
    frame_->resize(720, 360);
    testing::TakePicture(*frame_, "clients_details_entity");
    // A legal entity: its name and registration number, no person's fields.
    EXPECT_EQ(Text("LegalEntityName"), "Botha Family Trust");
    EXPECT_EQ(Text("LegalEntityRegNumber"), "IT1234/2020");
    EXPECT_TRUE(testing::ShownEnabled(F(), "LegalEntityName"));
    EXPECT_FALSE(Shown("FirstName"));

    // The frame is built again after the change of country. The stored client is the same, so the
    // differences in the picture come from the country alone.
    CountryState().CurrentCountry = 1;
    Open(static_cast<int>(id));
    testing::TakePicture(*frame_, "clients_details_person_na");
    // The same person on a Namibian quote: her name and occupation as stored.
    EXPECT_EQ(Text("FirstName"), "Anna");
    EXPECT_EQ(Text("Surname"), "Smit");
    EXPECT_EQ(Text("Occupation2"), "Baker | Bakker");
    EXPECT_EQ(FindControl<QLabel>(F(), "lblAgeNextBirthDay")->text(), "Age next birthday: 34");
}

}  // namespace
}  // namespace vx
