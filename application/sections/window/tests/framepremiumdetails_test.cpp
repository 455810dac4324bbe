// The premium payer's section driven as an adviser would: typing, picking banks and
// branches, searching, importing a life, answering the dialogs, checking the store.
#include "application/sections/window/framepremiumdetails.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QStackedWidget>

#include <cmath>

#include "application/sections/window/tests/rolesectionfixture.h"
#include "foundation/clock.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx::sections {
namespace {

using controls::TKComboBox;
using controls::TKTMSFMXEdit;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;
using vx::testing::TabOut;
using vx::testing::TypeInto;

// Adds shortcuts for the premium payer's page to the shared section fixture. A test drives the
// widgets of frame_ by object name, lets delayed work run by advancing delays_, and then checks
// the fields or the quote's store. Open and Save may be called several times on the same frame.
class PremiumSection : public testing::TShownSectionTest<TframeSection8PremiumDetails> {
protected:
    // Looks the widget up as a QLineEdit, so combo boxes and labels need Find with their own type.
    QString Text(const char* name) { return Find<QLineEdit>(name)->text(); }
    // Picks a bank and lets the 250 ms wait run.
    void PickBank(const char* name) {
        PickItem(frame_.get(), "cbPremiumPayerBankName", name);
        // The wait runs on the fixture's delays_, not on real time. Without this step the bank is
        // chosen but its effects, such as the preset branch, have not yet been applied.
        delays_.Advance(250);
    }
    // Tests call this again after changing the store, the status or the current life, so that the
    // page loads the new state.
    void Open() { frame_->OpenSection(); }
    // Returns a reference, so Clear() here empties the quote's own list and later reads see what a
    // save wrote.
    TStringList& Payer() { return Store(TQuoteStore::PremiumPayerDetails); }
    // Saving goes through the page's Next control, as an adviser would do it. The client type is
    // the exception: it reaches the store as soon as it is picked.
    void Save() { Click(frame_.get(), "LayoutSection8Next"); }
};

TEST_F(PremiumSection, EmptyStoreHasNoPercentAndTenHintsInOrder) {
    Open();
    // With nothing filled in, all ten checks fail and the score is 0. The percentage is worked out
    // before Messages() is read, an order the other tests keep too.
    EXPECT_EQ(frame_->UpdatePercentages(), 0.f);
    // The whole list is compared, so a changed wording, an extra hint or a different order fails
    // the test.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Premium payer name is a required field.",
                                        "ID is a required field for the premium payer.",
                                        "Premium payer contact number is a required field.",
                                        "Bank account number is a required field.", "The bank name is a requied field.",
                                        "Account type must be selected.", "Please select a bank branch.",
                                        "Branch code is a required value.", "Gender is required.",
                                        "Date of birth is required."}));
    // A store without a client type opens as "Natural person - RSA".
    EXPECT_EQ(Find<TKComboBox>("cbPremiumPayerClientType")->currentText(), "Natural person - RSA");
    // The list has no blank first entry: index 0 is already a bank.
    EXPECT_EQ(Find<TKComboBox>("cbPremiumPayerBankName")->count(), 4);
    EXPECT_EQ(Find<TKComboBox>("cbPremiumPayerBankName")->itemText(0), "Harbour Bank");
}

TEST_F(PremiumSection, ChosenBankPresetsItsBranch) {
    // One row for a bank in a country. Protea Mutual Bank appears twice because its preset branch
    // depends on the country: 250655 for country 0 and 282672 for country 1. The last bank has no
    // preset, so its code and name stay empty.
    struct Case {
        const char* bank;
        std::uint8_t country;
        const char* code;
        // May lack the code: Protea shows BRANCH first and is saved as BRANCH (250655), because
        // the save looks the name up by its code.
        const char* nameShown;  // right after the choice
        const char* nameSaved;  // after the lookup of the save
    } cases[] = {
        {"Harbour Bank", 0, "632005", "CAPE TOWN CENTRAL (632005)", "CAPE TOWN CENTRAL (632005)"},
        {"Karoo Savings Bank", 0, "198765", "BLOEMFONTEIN (198765)", "BLOEMFONTEIN (198765)"},
        {"Protea Mutual Bank", 0, "250655", "BRANCH", "BRANCH (250655)"},
        {"Protea Mutual Bank", 1, "282672", "HEAD OFFICE WINDHOEK", "HEAD OFFICE WINDHOEK (282672)"},
        {"Sample Co-operative Bank", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        // The country is set and the store emptied before Open, so that the page loads without the
        // bank and branch saved by the row before.
        CountryState().CurrentCountry = c.country;
        Payer().Clear();
        Open();
        // Typed before the bank is picked, to show further down that choosing a bank empties the
        // account number.
        TypeInto(frame_.get(), "txtPremiumPayerAccountNumber", "620123");
        // Drops whatever the opening logged, so the comparison below sees just the overlay calls
        // made by the bank choice.
        Overlay.clear();
        PickBank(c.bank);
        EXPECT_EQ(Overlay, (std::vector<std::string>{"show Loading bank list...", "hide"})) << c.bank;
        EXPECT_EQ(Text("txtPremiumPayerBranchCode"), c.code) << c.bank;
        EXPECT_EQ(Text("txtpremiumPayerBranchName"), c.nameShown) << c.bank;
        EXPECT_EQ(Text("txtPremiumPayerAccountNumber"), "") << c.bank;
        Save();
        EXPECT_EQ(Payer().Values("BRANCH_NAME"), c.nameSaved) << c.bank;
        EXPECT_EQ(Payer().Values("BANK_NAME"), c.bank);
        // Compared with the frame's own bank table, so the test does not repeat the codes.
        EXPECT_EQ(Payer().Values("BANK_CODE"), frame_->Banks().BankCode(c.bank));
    }
}

TEST_F(PremiumSection, BranchSearchAndTypedCodes) {
    Open();
    // No bank is chosen yet, so the click must bring up a warning instead of the search.
    Click(frame_.get(), "txtpremiumPayerBranchName");
    // An assertion, because Last() below needs a dialog to have been shown.
    ASSERT_EQ(scripted_->Shown.size(), 1u);
    EXPECT_EQ(scripted_->Last().Text, "Please select a bank before you search for a branch.");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtWarning);
    PickBank("Harbour Bank");
    Click(frame_.get(), "txtpremiumPayerBranchName");
    auto* tabs = Find<QStackedWidget>("TabControlBankDetails");
    EXPECT_EQ(tabs->currentWidget(), Find("TabItemBankDetailsSearch"));
    auto* list = Find<QListWidget>("ListViewBanksSearch");
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    // The closed branch 632205 is left out of the search list, though its code can still be typed,
    // as checked further down.
    EXPECT_EQ(items, (std::vector<std::string>{"CAPE TOWN CENTRAL (632005)", "DURBAN NORTH (632105)",
                                               "PRETORIA EAST (632305)"}));
    // The filter ignores case and hides rows instead of removing them. PRETORIA EAST therefore
    // keeps index 2, which the click below relies on.
    TypeInto(frame_.get(), "txtBankListSearch", "east");
    EXPECT_TRUE(list->item(0)->isHidden());
    EXPECT_FALSE(list->item(2)->isHidden());
    // Emits the view's signal directly, so the choice does not depend on where the row is drawn.
    list->clicked(list->model()->index(2, 0));
    EXPECT_EQ(tabs->currentWidget(), Find("TabItemBankDetailsQuestions"));
    EXPECT_EQ(Text("txtpremiumPayerBranchName"), "PRETORIA EAST (632305)");
    EXPECT_EQ(Text("txtPremiumPayerBranchCode"), "632305");
    // A closed branch is found by its code; an unknown code says so and empties the name.
    Find<QLineEdit>("txtPremiumPayerBranchCode")->clear();
    TypeInto(frame_.get(), "txtPremiumPayerBranchCode", "632205");
    // The tests leave the field before checking the name, since the typed code is looked up at
    // that point.
    TabOut(frame_.get(), "txtPremiumPayerBranchCode");
    EXPECT_EQ(Text("txtpremiumPayerBranchName"), "STELLENBOSCH CLOSED (632205)");
    // isHidden reads the label's own flag, so the result does not depend on whether its parents
    // are visible.
    EXPECT_TRUE(Find("LabelBranchNotFound")->isHidden());
    Find<QLineEdit>("txtPremiumPayerBranchCode")->clear();
    TypeInto(frame_.get(), "txtPremiumPayerBranchCode", "999999");
    TabOut(frame_.get(), "txtPremiumPayerBranchCode");
    EXPECT_EQ(Text("txtpremiumPayerBranchName"), "");
    EXPECT_FALSE(Find("LabelBranchNotFound")->isHidden());
    EXPECT_EQ(Find<QLabel>("LabelBranchNotFound")->text(), "Branch name is not found");
    Save();
    EXPECT_EQ(Payer().Values("BRANCH_CODE"), "999999");  // the code stays and is saved
    EXPECT_EQ(Payer().Values("BRANCH_NAME"), "");
}

// The bank and its branch by keys alone: the bank by its first letter, the branch's
// field opened by Space or Enter, Down from the search to its list, Enter on a branch;
// back on the details, by the branch chosen or the search's Back, the keyboard stands on
// the branch's field.
TEST_F(PremiumSection, TheBankAndItsBranchAreChosenByKeysAndTheKeyboardStaysInThePage) {
    Open();
    auto* bank = Find<TKComboBox>("cbPremiumPayerBankName");
    bank->setFocus(Qt::TabFocusReason);
    // The combo box's own keyboard search moves to the first entry starting with K.
    QTest::keyClicks(bank, "K");
    // The bank was not picked through PickBank, so the wait has to be run here.
    delays_.Advance(250);
    EXPECT_EQ(bank->currentText(), "Karoo Savings Bank");
    auto* tabs = Find<QStackedWidget>("TabControlBankDetails");
    auto* branch = Find<QLineEdit>("txtpremiumPayerBranchName");
    auto* list = Find<QListWidget>("ListViewBanksSearch");
    struct TCase {
        Qt::Key open;
        bool choose;
    };
    // The order matters. The first pass chooses KIMBERLEY (198801); the second opens the search
    // and goes back without choosing, and the same final checks then prove that Back keeps the
    // earlier branch.
    for (const TCase& c : {TCase{Qt::Key_Space, true}, TCase{Qt::Key_Return, false}}) {
        SCOPED_TRACE(c.choose ? "chosen" : "back");
        branch->setFocus(Qt::TabFocusReason);
        QTest::keyClick(branch, c.open);
        ASSERT_EQ(tabs->currentWidget(), Find("TabItemBankDetailsSearch"));
        QWidget* search = Find("txtBankListSearch");
        // Opening the search must move the focus to its text field, or the keys typed next would
        // go elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), search);
        if (c.choose) {
            QTest::keyClicks(search, "kim");
            // Down leaves the search field for the list and must land on a row the filter still
            // shows, here the Kimberley branch.
            QTest::keyClick(search, Qt::Key_Down);
            ASSERT_EQ(QApplication::focusWidget(), list);
            ASSERT_NE(list->currentItem(), nullptr);
            EXPECT_EQ(list->currentItem()->text().toStdString(), "KIMBERLEY (198801)");
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            QWidget* back = Find("LayoutBackToDetail");
            back->setFocus(Qt::TabFocusReason);
            QTest::keyClick(back, Qt::Key_Space);
        }
        EXPECT_EQ(tabs->currentWidget(), Find("TabItemBankDetailsQuestions"));
        EXPECT_EQ(QApplication::focusWidget(), branch);
        EXPECT_EQ(Text("txtpremiumPayerBranchName"), "KIMBERLEY (198801)");
        EXPECT_EQ(Text("txtPremiumPayerBranchCode"), "198801");
    }
}

TEST_F(PremiumSection, TypedHolderIsSavedInItsForms) {
    Open();
    // The trailing space is deliberate: the store must receive the name trimmed.
    TypeInto(frame_.get(), "txtPremiumPayerName", "Thandi ");
    TypeInto(frame_.get(), "txtPremiumPayerSurname", "M");
    // The first six digits, 850615, give 15 June 1985. The next four, 0123, are below 5000, which
    // stands for female.
    TypeInto(frame_.get(), "txtPremiumPayerID", "8506150123089");
    // The ID's date of birth and gender fill in while it is typed.
    EXPECT_EQ(Find<controls::TVDateEdit>("dtPremiumPayerDateOfBirth")->Date(), EncodeDate(1985, 6, 15));
    EXPECT_EQ(Find<TKComboBox>("cbPremiumPayerGender")->currentText(), "Female");
    Click(frame_.get(), "rbSectionPPID");
    TypeInto(frame_.get(), "txtPremiumPayerContact", "083-123-4566");  // digits only
    EXPECT_EQ(Text("txtPremiumPayerContact"), "0831234566");
    PickBank("Harbour Bank");
    // Typed after the bank, because picking a bank clears this field. Of the 22 digits typed, the
    // first 20 stay.
    TypeInto(frame_.get(), "txtPremiumPayerAccountNumber", "6201234567890123456789");
    EXPECT_EQ(Text("txtPremiumPayerAccountNumber"), "62012345678901234567");  // at most 20
    PickItem(frame_.get(), "cbPremiumPayerAccountType", "Savings");
    Click(frame_.get(), "chkPoliticallyExposedperson");
    Save();
    ASSERT_EQ(BackToMain.size(), 1u);
    EXPECT_EQ(BackToMain[0], Find("LayoutSection8Next"));
    EXPECT_EQ(Payer().Values("ACCOUNT_HOLDER_NAME"), "Thandi");
    // Values() gives an empty text for a missing key as well, so the index is what proves that the
    // surname's key was written.
    EXPECT_EQ(Payer().IndexOfName("ACCOUNT_HOLDER_SURNAME"), 2);
    EXPECT_EQ(Payer().Values("ACCOUNT_HOLDER_SURNAME"), "");  // one letter saves empty
    // The date is stored as the text of its day number, not as a formatted date.
    EXPECT_EQ(Payer().Values("ACCOUNT_HOLDER_DOB"), FloatToStr(EncodeDate(1985, 6, 15), FormatSettings()));
    EXPECT_EQ(Payer().Values("ACCOUNT_HOLDER_GENDER"), "1");
    EXPECT_EQ(Payer().Values("IDTYPE"), "RSA");
    EXPECT_EQ(Payer().Values("ACCOUNT_TYPE"), "2");
    EXPECT_EQ(Payer().Values("ACCOUNT_TYPE_STR"), "Savings");
    EXPECT_EQ(Payer().Values("DEDUCTION_DATE"), "1");  // an empty store loads the minimum
    EXPECT_EQ(Payer().Values("POLITICALLY_EXPOSED"), "Y");
    // Unlike the surname, an email left empty leaves no key at all.
    EXPECT_EQ(Payer().IndexOfName("EMAIL"), -1);
    // Surname missing only.
    EXPECT_NEAR(frame_->UpdatePercentages(), 100 - 1.0 / 10 * 100, 1e-4);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Surname is required."});
}

TEST_F(PremiumSection, LegalEntityNeedsSignatoryAndRegistration) {
    Open();
    // Switching to a legal entity turns the personal fields off and the signatory on, and empties
    // the gender list.
    PickItem(frame_.get(), "cbPremiumPayerClientType", "Legal entity");
    EXPECT_FALSE(Find("txtPremiumPayerSurname")->isEnabled());
    EXPECT_TRUE(Find("txtPremiumPayerSignatory")->isEnabled());
    EXPECT_EQ(Find<TKComboBox>("cbPremiumPayerGender")->count(), 0);
    EXPECT_TRUE(Find("layoutNaturalIDs")->isHidden());
    EXPECT_EQ(Payer().Values("ACCOUNT_HOLDER_TYPE"), "2");  // stored at once
    TypeInto(frame_.get(), "txtPremiumPayerID", "2001/123456/07");
    // A registration number is not read as an identity number, so the date stays at 0, the empty
    // date.
    EXPECT_EQ(Find<controls::TVDateEdit>("dtPremiumPayerDateOfBirth")->Date(), 0);
    // The signatory's position is left out on purpose; its hint is expected below.
    TypeInto(frame_.get(), "txtPremiumPayerSignatory", "Jo Smit");
    Save();
    frame_->UpdatePercentages();
    // Kept in one variable so that both iterators of a search come from the same list.
    const auto m = Messages();
    EXPECT_NE(std::find(m.begin(), m.end(), "Designated signatory position is required."), m.end());
    EXPECT_EQ(std::find(m.begin(), m.end(), "Company/Trust registration number is invalid."), m.end());
    EXPECT_EQ(std::find(m.begin(), m.end(), "Gender is required."), m.end());
}

TEST_F(PremiumSection, AccountChangeAtStatusFourLogsOnce) {
    // These two codes appear in the log's heading as (SA001:H0042).
    quote_.SetIntermediaryCode("SA001");
    quote_.SetBrokerageCode("H0042");
    Open();
    TypeInto(frame_.get(), "txtPremiumPayerName", "Thandi");
    PickBank("Harbour Bank");
    TypeInto(frame_.get(), "txtPremiumPayerAccountNumber", "620123");
    Save();  // before acceptance: nothing logged
    EXPECT_TRUE(ReadChangeLog(quote_).empty());
    quote_.SetQuoteStatus(4);
    // Set to "1" so that the save can be seen to put it back to "0" when the bank details change.
    Store(TQuoteStore::FullApplication).SetValues("0_PREMIUM_UPLOADED", "1");
    // Opened again after the status change, with 620123 loaded from the store as the old value.
    Open();
    Find<QLineEdit>("txtPremiumPayerAccountNumber")->clear();
    TypeInto(frame_.get(), "txtPremiumPayerAccountNumber", "620999");
    Save();
    const auto log = ReadChangeLog(quote_);
    // One change makes four entries: the heading, the change itself and two "-" lines.
    ASSERT_EQ(log.size(), 4u);
    // rfind from position 0 tests for a prefix. The text after it depends on the moment of saving,
    // so it is not compared.
    EXPECT_EQ(log[0].rfind("User (SA001:H0042) has made bank detail changes on ", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "Premium payer bank account number changed from 620123 to 620999");
    EXPECT_EQ(log[2], "-");
    EXPECT_EQ(log[3], "-");
    EXPECT_EQ(Store(TQuoteStore::FullApplication).Values("0_PREMIUM_UPLOADED"), "0");
    // Raised again before a save without changes, which must neither add to the log nor reset the
    // flag.
    Store(TQuoteStore::FullApplication).SetValues("0_PREMIUM_UPLOADED", "1");
    Save();
    EXPECT_EQ(ReadChangeLog(quote_).size(), 4u);
    EXPECT_EQ(Store(TQuoteStore::FullApplication).Values("0_PREMIUM_UPLOADED"), "1");
}

TEST_F(PremiumSection, ClientTypeChangedAtStatusFourIsLogged) {
    Open();
    // Puts "Natural person - RSA" into the store, the old value that the log must name later.
    Save();
    // Status 3 logs changes too, not just the 4 used in the test above.
    quote_.SetQuoteStatus(3);
    Open();
    // By the time of the save the store already holds the new type, so the old one cannot be read
    // from there at that point.
    PickItem(frame_.get(), "cbPremiumPayerClientType", "Natural person - Other");  // stored at once
    Save();
    const auto log = ReadChangeLog(quote_);
    // Only the entry after the heading matters here, so the exact length is left open.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "Premium payer type changed from Natural person - RSA to Natural person - Other");
}

TEST_F(PremiumSection, ImportOfALifeCopiesItsIdentity) {
    Open();
    QMenu* menu = Find<QPushButton>("PopupBoxBankImport")->menu();
    ASSERT_EQ(menu->actions().size(), 2);  // the applicant is the current life: only the lives
    // The import list runs in step with the menu: entry 1 here is the life that action 1 imports
    // below. A life's key is "LA" followed by its identifier.
    EXPECT_EQ(frame_->BankImportList().Names(1), "LA" + Man);
    // Runs the action without opening the menu.
    menu->actions()[1]->trigger();
    EXPECT_EQ(Text("txtPremiumPayerName"), "Thabo");
    EXPECT_EQ(Text("txtPremiumPayerSurname"), "Ndlovu");
    EXPECT_EQ(Text("txtPremiumPayerID"), testing::kManID);
    EXPECT_EQ(Text("txtPremiumPayerContact"), "0731234567");
    EXPECT_EQ(Find<TKComboBox>("cbPremiumPayerClientType")->currentText(), "Natural person - RSA");
    EXPECT_TRUE(Find<QRadioButton>("rbSectionPPID")->isChecked());
    EXPECT_EQ(Find<controls::TVDateEdit>("dtPremiumPayerDateOfBirth")->Date(), EncodeDate(1982, 5, 15));
    EXPECT_EQ(Payer().IndexOfName("EMAIL"), -1);  // an empty value removes the key
}

TEST_F(PremiumSection, TheHoldersOfferedAreEachPersonOnceAndNoChild) {
    ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    // Counted back 96 months from the clock, so the life is eight years old whenever the test
    // runs.
    quote_.SetLifeAssuredDateOfBirth(IncMonth(DateOf(ClockNow()), -8 * 12));
    // The life changed after the frame was set up, so the frame is initialised again before it
    // opens.
    frame_->FrameShortInitialize();
    Open();
    QMenu* menu = Find<QPushButton>("PopupBoxBankImport")->menu();
    std::vector<std::string> offered;
    for (QAction* a : menu->actions()) offered.push_back(a->text().toStdString());
    // The policyholder, who is the first life, once; the 8-year-old not at all.
    ASSERT_EQ(offered.size(), 1u) << offered.front() << " / " << offered.back();
    // The policyholder is offered under the applicant's key, not under the "LA" key of the first
    // life, although both are the same person.
    EXPECT_EQ(frame_->BankImportList().Names(0).rfind("APP", 0), 0u);
    EXPECT_EQ(offered[0].find(quote_.ApplicantClientFirstname()), 0u) << offered[0];
}

TEST_F(PremiumSection, FastTrackLocksTheHolderToTheCurrentLife) {
    // Set before Open, which fills in the holder from the current life and locks the fields.
    quote_.SetIsFastTrack(true);
    ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    Open();
    EXPECT_EQ(Text("txtPremiumPayerName"), "Thabo");
    EXPECT_EQ(Text("txtPremiumPayerID"), testing::kManID);
    for (const char* name : {"cbPremiumPayerClientType", "txtPremiumPayerName", "txtPremiumPayerSurname",
                             "txtPremiumPayerID", "PopupBoxBankImport", "cbPremiumPayerGender",
                             "dtPremiumPayerDateOfBirth", "txtPremiumPayerEmail"})
        EXPECT_FALSE(Find(name)->isEnabled()) << name;
    // The lock covers the holder's identity; the bank details can still be entered.
    EXPECT_TRUE(Find("cbPremiumPayerBankName")->isEnabled());
    EXPECT_EQ(Find<TKComboBox>("cbPremiumPayerGender")->currentText(), "Male");
    // With another life selected, opening again must replace the holder's details, not keep those
    // of the life before.
    ASSERT_TRUE(quote_.SelectLifeAssured(Older));
    Open();
    EXPECT_EQ(Text("txtPremiumPayerName"), "Johan");
    EXPECT_EQ(Text("txtPremiumPayerEmail"), "johan@example.test");
}

TEST_F(PremiumSection, SubmittedQuoteDisablesTheQuestions) {
    // Status 5 is the last one that can still be edited; 6 and 7 lock the page.
    for (std::uint8_t status : {5, 6, 7}) {
        quote_.SetQuoteStatus(status);
        Open();
        // The cast makes a failure print the status as a number, since a std::uint8_t would be
        // printed as a character.
        EXPECT_EQ(Find("txtPremiumPayerAccountNumber")->isEnabled(), status == 5) << int(status);
        EXPECT_EQ(Find("cbPremiumPayerBankName")->isEnabled(), status == 5) << int(status);
    }
}

TEST_F(PremiumSection, ContactBothMissingAndMalformedStaysAtZero) {
    Open();
    // Two digits are present but do not make a valid number, while the other required fields stay
    // empty.
    TypeInto(frame_.get(), "txtPremiumPayerContact", "12");
    const float p = frame_->UpdatePercentages();
    // The score must stop at 0 and not fall below it, however the contact's failures are counted.
    EXPECT_EQ(p, 0.f);
    EXPECT_FALSE(std::isnan(p));
}

}  // namespace
}  // namespace vx::sections
