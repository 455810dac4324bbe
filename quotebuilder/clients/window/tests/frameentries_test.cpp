// What the client details editor accepts as typed: the occupation taken from its list
// page leaves a person a person, amounts only in money fields, Tab out of a full identity
// field, an identity number that fails its check refused at Save, and nothing left to
// save over emptied details.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/vdateedit.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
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

using testing::Click;
using testing::FindControl;
using testing::PickItem;
using testing::TypeInto;

// Compared as the whole dialog text: one test demands it on the legal entity page, another
// requires that a person's save never brings it up.
constexpr const char* kLegalEntityNameRequired = "Legal entity's name is a required value. Please check that.";

// Each test gets a fresh store and product data from SetUp, then calls Open itself before touching
// a control. Saves are observed through created_, messages through dialogs_, and delayed work runs
// when delays_ is told to.
class FrameEntries : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ScreenApp();
        // The country is global state, so it is set here rather than inherited from an earlier
        // test.
        CountryState().CurrentCountry = 0;
        pm_ = std::make_unique<testing::TProductModelTestEnvironment>(env_.Dir().Path(),
                                                                       testing::TPMContent::SampleProductLine);
        // This row is what the occupation list shows as "Baker | Bakker", the English and
        // Afrikaans texts joined. It goes in before any frame opens, and the tests look it up by
        // that exact text.
        pm_->Insert("fpdoccpf", {{"occseqnce", TValue(12)}, {"occcntryo", TValue("")},
                                 {"occtxteng", TValue("Baker")}, {"occtxtafr", TValue("Bakker")},
                                 {"occext", TValue(0)}, {"occlclass", TValue("2")}, {"occclass2", TValue("3")}});
        // The store state lives outside the fixture, so it is reset before the store is
        // initialised and the database prepared.
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
    }
    void TearDown() override {
        // The frame goes first, while the store is still up. Left to the fixture's own destruction
        // it would outlive the store, because members are destroyed only after TearDown.
        frame_.reset();
        TCRMUser::FinalizeCRMDBStore();
    }
    // Shows the frame on a new client, id -1. The assertion at the end stops only this helper, not
    // the calling test.
    void Open() {
        frame_ = std::make_unique<TFrameCRMDetails>();
        frame_->resize(720, 1240);
        // The callback holds this fixture, which is fine because TearDown destroys the frame
        // before the fixture goes.
        frame_->SetUserCreatedCallback([this](int id) { created_.push_back(id); });
        frame_->FrameInitializeBeforeShow();
        frame_->SetCRMID(-1);
        frame_->show();
        frame_->activateWindow();
        // Without an active window QApplication::focusWidget() is null and focus changes do not
        // reach the fields, so the tests that leave a field depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    }
    QWidget* F() { return frame_.get(); }
    QString Text(const char* name) { return FindControl<QLineEdit>(F(), name)->text(); }
    // The occupation taken from the list page with the mouse, as an adviser would.
    void PickOccupationFromList(const QString& description) {
        Click(F(), "btnOccSearch");
        // Runs the delayed work at once instead of waiting for real time; the events it posts are
        // processed next, before the list is looked at.
        delays_.RunAll();
        QApplication::processEvents();
        auto* list = FindControl<QListWidget>(F(), "ListViewOccupations");
        ASSERT_TRUE(list->isVisibleTo(F())) << "the list page is not showing";
        const QList<QListWidgetItem*> found = list->findItems(description, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The click position is in viewport coordinates, so a row scrolled out of sight would put
        // it outside the viewport and miss.
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        delays_.RunAll();
        QApplication::processEvents();
        // Picking a row must bring back the details page, where callers go on to press Save.
        ASSERT_TRUE(FindControl<QWidget>(F(), "TabItemUserDetails")->isVisibleTo(F()));
    }
    // A complete earning person, born 1985-03-12 by the identity number.
    void EnterPerson(const QString& id = QString::fromStdString(TVerifySAIDSample())) {
        PickItem(F(), "Title", "Mnr");
        TypeInto(F(), "FirstName", "Johan");
        TypeInto(F(), "Surname", "Botha");
        TypeInto(F(), "ID", id);
        // Moving the focus away makes the ID field act on its number, as when a user leaves it;
        // the gender is filled that way.
        FindControl<QWidget>(F(), "FirstName")->setFocus(Qt::TabFocusReason);
        PickItem(F(), "MaritalStatus", "Single");
        PickItem(F(), "Smoking", "No");
        PickItem(F(), "OvalisMembership", "No membership");
        // Emptied so that nothing already in the field can mix with the typed 20000.
        FindControl<QLineEdit>(F(), "MonthlyIncome")->clear();
        TypeInto(F(), "MonthlyIncome", "20000");
    }
    // Twelve fixed digits, 850312 being the birth date, plus a computed check digit, give a valid
    // number of thirteen.
    static std::string TVerifySAIDSample() {
        const std::string first12 = "850312512308";
        return first12 + std::to_string(TVerifySAID::CheckDigit(first12));
    }
    // Asks a separate TCRMUser set to the saved id and its GUID, so the answer does not come from
    // what the frame displays.
    bool StoredAsLegalEntity(int id) {
        TCRMUser u;
        u.SetCRMID(id);
        u.SetGUID(TCRMUser::GetCRMGUID(id));
        return u.IsLegalEntity();
    }

    // Declared first and so destroyed last: pm_ is built on this environment's directory.
    testing::TQuoteTestEnvironment env_;
    std::unique_ptr<testing::TProductModelTestEnvironment> pm_;
    testing::TScriptedDialogs dialogs_;
    testing::TVirtualDelays delays_;
    std::unique_ptr<TFrameCRMDetails> frame_;
    // One id for each creation the frame reports, so its size also shows that a refused save
    // created nothing.
    std::vector<int> created_;
};

TEST_F(FrameEntries, AnOccupationPickedFromTheListLeavesAPersonThatSaves) {
    Open();
    EnterPerson();
    PickOccupationFromList("Baker | Bakker");
    EXPECT_FALSE(frame_->IsShowingLegalEntities());
    Click(F(), "btnApply");
    // Last() is read only if a dialog was shown, so a failed save names its reason when there is
    // one.
    ASSERT_EQ(created_.size(), 1u) << (dialogs_.Shown.empty() ? "" : dialogs_.Last().Text);
    EXPECT_FALSE(StoredAsLegalEntity(created_[0]));
    for (const std::string& t : dialogs_.Texts()) EXPECT_NE(t, kLegalEntityNameRequired);
}

TEST_F(FrameEntries, AfterTheListAndAnUndoAPersonStillSaves) {
    Open();
    // As the Clients page does: a discarded new client starts again as a new one.
    frame_->SetUserDiscardedCallback([this] { frame_->SetCRMID(-1); });
    TypeInto(F(), "FirstName", "Johan");
    PickOccupationFromList("Baker | Bakker");
    // The answer is queued before the click, since the question comes up while Cancel is being
    // handled.
    dialogs_.Answer(mrYes, "discard");
    Click(F(), "btnCancel");
    // An empty name shows that the discard went through, so the person entered next starts from a
    // new client.
    ASSERT_EQ(Text("FirstName"), "");
    EnterPerson();
    Click(F(), "btnApply");
    ASSERT_EQ(created_.size(), 1u) << (dialogs_.Shown.empty() ? "" : dialogs_.Last().Text);
    EXPECT_FALSE(StoredAsLegalEntity(created_[0]));
}

TEST_F(FrameEntries, TheLegalEntityPageStillSavesALegalEntity) {
    Open();
    frame_->ShowLegalEntity();
    Click(F(), "btnApply");
    EXPECT_EQ(dialogs_.Last().Text, kLegalEntityNameRequired);
    TypeInto(F(), "LegalEntityName", "Botha Family Trust");
    Click(F(), "btnApply");
    // The count covers both clicks: one id means the refused save without a name created nothing.
    ASSERT_EQ(created_.size(), 1u);
    EXPECT_TRUE(StoredAsLegalEntity(created_[0]));
}

// What a money field does not take it says at the field; what it keeps it never turns
// into another amount.
TEST_F(FrameEntries, MoneyFieldsTakeOnlyAnAmount) {
    Open();
    PickItem(F(), "MaritalStatus", "Married");  // opens the spouse's income
    // Taken from the settings so that the cases hold whether the decimal separator is a point or a
    // comma.
    const QString dec(QChar(FormatSettings().DecimalSeparator));
    struct TCase {
        QString typed, kept;
        double value;
        const char* notice;  // a part of what the field says, while typing; empty: nothing
    };
    // Letters drop out of "abc12x500" and leave 12500, and the minus sign is refused. Three
    // decimals stay 1250.755 without rounding. Two separators are kept as typed but read as 0, not
    // as 99.5 or 99.51.
    const std::vector<TCase> cases = {
        {"abc12x500", "12500", 12500, "only digits"},
        {"-750", "750", 750, "cannot be negative"},
        {"1250" + dec + "755", "1250" + dec + "755", 1250.755, ""},
        {"99" + dec + "5" + dec + "1", "99" + dec + "5" + dec + "1", 0, ""},
    };
    for (const char* name : {"MonthlyIncome", "SpouseMonthlyIncome"}) {
        auto* field = FindControl<controls::TKTMSFMXEdit>(F(), name);
        ASSERT_TRUE(field->isEnabled()) << name;
        for (const TCase& c : cases) {
            field->clear();
            TypeInto(F(), name, c.typed);
            EXPECT_EQ(field->text(), c.kept) << name << " typed " << c.typed.toStdString();
            EXPECT_DOUBLE_EQ(field->Value(), c.value) << name << " typed " << c.typed.toStdString();
            if (*c.notice)
                EXPECT_NE(field->Notice().toStdString().find(c.notice), std::string::npos)
                    << name << " typed " << c.typed.toStdString() << ": " << field->Notice().toStdString();
        }
        // Left, an amount that cannot be read is said so at the field.
        field->setFocus();
        // The field still holds the last case, the text with two separators, so leaving it must
        // bring up the notice about unreadable amounts.
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_NE(field->Notice().toStdString().find("in threes"), std::string::npos) << name;
    }
}

TEST_F(FrameEntries, TabLeavesAFullIdentityField) {
    Open();
    const QString id = QString::fromStdString(TVerifySAIDSample());
    TypeInto(F(), "ID", id + "9");
    auto* field = FindControl<QLineEdit>(F(), "ID");
    ASSERT_EQ(field->text(), id) << "a fourteenth character is held back";
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), field) << "Tab was swallowed";
    EXPECT_EQ(FindControl<QComboBox>(F(), "Gender")->currentText(), "Male") << "leaving the field filled the gender";
    // Erasing backwards still works in a full field.
    field->setFocus();
    // Puts the cursor after the last digit with nothing selected, so Backspace removes exactly one
    // character and twelve remain.
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), id.left(12));
}

TEST_F(FrameEntries, AnIdentityNumberThatFailsItsCheckIsRefusedAtSave) {
    Open();
    // The same twelve digits as in the last test, but with a fixed final 0 that does not satisfy
    // the check.
    EnterPerson("8001015009080");
    // Set by hand to the date the number starts with, 800101, so that the number itself is the
    // only complaint at Save.
    FindControl<controls::TVDateEdit>(F(), "DateOfBirth")->SetDate(EncodeDate(1980, 1, 1));
    ASSERT_FALSE(FindControl<QAbstractButton>(F(), "rbIDTypePermanent")->isChecked())
        << "leaving the field ticks the option only for a valid number";
    // Drops earlier dialogs, because the next check expects exactly one text, the one from Save.
    dialogs_.Shown.clear();
    Click(F(), "btnApply");
    EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"The ID number seems to be incorrect. Please check that."});
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(created_.empty());
    // Marked as a passport, the number is not an identity number and saves.
    Click(F(), "rbIDTypePassport");
    Click(F(), "btnApply");
    // One creation in total, so the refused click before the passport choice added none.
    EXPECT_EQ(created_.size(), 1u) << dialogs_.Last().Text;
}

TEST_F(FrameEntries, EmptiedDetailsLeaveNothingToSave) {
    Open();
    ASSERT_TRUE(FindControl<QPushButton>(F(), "btnApply")->isEnabled()) << "a new client saves at once";
    // Something typed first, so the checks below show that emptying also forgets a pending change.
    TypeInto(F(), "FirstName", "Johan");
    frame_->ClearAndDisableDetails();
    EXPECT_FALSE(FindControl<QPushButton>(F(), "btnApply")->isEnabled());
    EXPECT_FALSE(FindControl<QPushButton>(F(), "btnCancel")->isEnabled());
    EXPECT_FALSE(frame_->HasUserChanged());
    EXPECT_FALSE(frame_->HasDiscardableEntries());
}

TEST_F(FrameEntries, TypedEntriesWithoutNamesAreKnownAsDiscardable) {
    Open();
    EXPECT_FALSE(frame_->HasDiscardableEntries()) << "a new client untouched";
    // A number born 1980-01-01 gives the birth date the empty-client rule overlooks.
    const std::string first12 = "800101500908";
    TypeInto(F(), "ID", QString::fromStdString(first12 + std::to_string(TVerifySAID::CheckDigit(first12))));
    // Leaving the ID field is what fills the birth date from the number.
    FindControl<QWidget>(F(), "FirstName")->setFocus(Qt::TabFocusReason);
    // The precondition of this case: the client counts as empty although a number was typed, so
    // IsUserEmpty alone would not reveal that there is something to discard.
    ASSERT_TRUE(frame_->IsUserEmpty());
    EXPECT_TRUE(frame_->HasDiscardableEntries());
    TypeInto(F(), "FirstName", "Johan");
    EXPECT_FALSE(frame_->HasDiscardableEntries()) << "a named client is checked at save instead";
}

}  // namespace
}  // namespace vx
