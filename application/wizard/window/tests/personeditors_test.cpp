// The policyholder and insured-lives pages of the hub, driven as an adviser would on
// the sample quote: typing into the named controls, picking items, and checking what
// lands in the quote, its stores and the change log.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "app/controls/window/kcontrols.h"
#include "application/sections/core/premiumpayer.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/wizard/core/personaldetails.h"
#include "application/wizard/window/tests/hubfixture.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/startupstate.h"

namespace vx::wizard::testing {
namespace {

using controls::TKComboBox;
using controls::TKLineEdit;
using controls::TKRadioButton;
using vx::testing::FindControl;
namespace sv = sectionvalues;

// The fixture for the two person pages. Open brings a page up from its circle, Set types into a
// named control, and a click on the page's Back or Next saves. The tests then read the result from
// the quote, from the stores through Key and from the change log. The hub's hooks are replaced, so
// usage events land in Events and the adviser is a fixed one.
class TPersonEditors : public THubTest {
protected:
    void SetUp() override {
        THubTest::SetUp();
        hub_->ReportUsage = [this](const navigation::TUsageEvent& e) { Events.push_back(e); };
        // A fixed adviser and branch, so that the hub needs no registration.
        hub_->RegisteredAdviser = [] { return std::make_pair(std::string("HC77"), std::string("BR001")); };
        hub_->IsROABetaUser = [](const std::string&, const std::string&) { return false; };
        hub_->FrameInitializeBeforeShow();
        hub_->FrameShortInitialize();
        // The hub is really shown, because the tests ask for visibility and move the keyboard,
        // which a hidden window would not allow.
        hub_->show();
        QApplication::processEvents();
    }
    // Clicks the circle and lets 250 of virtual time pass. If the hub then asks which life is
    // meant, the row is picked from its list: with the sample quote row 1 is Older and row 2 is
    // Man. The remaining delays are run, so the page is filled when this returns.
    void Open(const char* circle, int popupRow = 1) {
        vx::testing::Click(hub_.get(), circle);
        delays_.Advance(250);
        // The popup does not come up for every circle, so the row matters only when it is visible.
        if (hub_->PopupMultipleLives()->isVisible()) hub_->ListBoxQuoteUsersItemClick(hub_->ListBoxQuoteUsers()->item(popupRow));
        delays_.RunAll();
        QApplication::processEvents();
    }
    // The type defaults to the line edit, the commonest control here; other kinds have to be named
    // in the call.
    template <class T = TKLineEdit>
    T* C(const char* name) {
        return FindControl<T>(hub_.get(), name);
    }
    std::string Text(const char* name) { return C<QLineEdit>(name)->text().toStdString(); }
    // The old text is removed first, since typing alone would add to it.
    void Set(const char* name, const QString& text) {
        C<QLineEdit>(name)->clear();
        vx::testing::TypeInto(hub_.get(), name, text);
    }
    // In Qt a control also counts as disabled when a parent is, so a locked group answers false
    // for each field inside it.
    bool Editable(const char* name) { return hub_->findChild<QWidget*>(name)->isEnabled(); }
    // Reads what is stored for one person and one control, apart from the quote's own fields. The
    // person's sequence number is part of the key, so the applicant and the first life have
    // separate entries.
    std::string Key(const std::string& seq, const char* control) { return App().Values(sv::StoreKey(seq, control)); }
    std::string Applicant() { return quote_.ApplicantSeqNo(); }
    std::vector<std::string> ChangeLog() { return ReadChangeLog(quote_); }
    // A copy of the messages as the last percentage calculation left them, in their order.
    std::vector<std::string> Messages() {
        std::vector<std::string> m;
        for (int i = 0; i < hub_->SectionErrMsg().Count(); ++i) m.push_back(hub_->SectionErrMsg()[i]);
        return m;
    }
    // For a life with sequence number 7 the key is ACCEPTANCE_TYPE_7L.
    void Accept(const std::string& lifeSeq) {
        quote_.Store(TQuoteStore::FastTrackAcceptance)->SetValues("ACCEPTANCE_TYPE_" + lifeSeq + "L", "1");
    }
    // The number of controls the shipped list names.
    static int Listed(const char* list) {
        return static_cast<int>(sections::TApplicationUIHelper::FindRequiredValues(list, "").size());
    }
    // Moves to the life only for the length of the call. The text is made before the guard goes,
    // so the caller gets the right life's description and keeps its own position.
    std::string Describe(const std::string& seq) {
        TQuotePositionGuard guard(quote_);
        quote_.SelectLifeAssured(seq);
        return quote_.LifeAssuredDescription();
    }
    // Usage events in the order the hub reported them.
    std::vector<navigation::TUsageEvent> Events;
};

TEST_F(TPersonEditors, TheSampleQuotesPeopleAreComplete) {
    // The shipped lists over the captured sample quote.
    EXPECT_FLOAT_EQ(hub_->UpdateSection1PolicyHolderPercentages(), 100.0f) << ::testing::PrintToString(Messages());
    // On a failure the messages printed name the values found missing.
    EXPECT_FLOAT_EQ(hub_->UpdateSection2InsuredLivesPercentages(), 100.0f) << ::testing::PrintToString(Messages());
}

TEST_F(TPersonEditors, LegalEntityAgainstNaturalPerson) {
    Open("CirclePolicyHolder");
    // Opening the policyholder must lead straight to the page; the checks below mean nothing on
    // another one.
    ASSERT_EQ(Current(), hub_->Page("TabItemSection1PolicyHolder"));
    EXPECT_EQ(Text("txtSection1SurnameLegalEntityname"), "Venter");
    EXPECT_EQ(Text("txtSection1FirstName"), "Johan");
    EXPECT_EQ(Text("txtSection1IDNumber"), quote_.ApplicantID());
    EXPECT_TRUE(C<TKRadioButton>("rbSection1ID")->isChecked());
    EXPECT_EQ(Text("txtSection1PercentageOwnership"), "100");
    EXPECT_EQ(C<TKComboBox>("cbSection1Country")->currentText().toStdString(), "South Africa");
    for (const char* name : {"txtSection1FirstName", "txtSection1SurnameLegalEntityname", "cbSection1Country",
                             "Section1Address1", "txtSection1Telephone"})
        EXPECT_TRUE(Editable(name)) << name;
    // For a person the identity number, the nationality and the share are shown but locked,
    // together with the legal entity's fields.
    for (const char* name : {"txtSection1IDNumber", "txtSection1Nationality", "txtSection1PercentageOwnership",
                             "txtSection1LegalEntityNumber", "txtSection1LegalEntityContact"})
        EXPECT_FALSE(Editable(name)) << name;

    // A trust: its name stands in the first-name property.
    quote_.SetApplicantClientFirstname("Venter Family Trust");
    // A legal entity has its registration number in the same property as a person's identity
    // number. The page has to show it in the other field.
    quote_.SetApplicantID("IT1234/2003");
    quote_.SetApplicantClientSurname("");
    quote_.SetTaxStatus("T");
    // Makes sure that the changes above really turn the applicant into a legal entity before the
    // page is judged by it.
    ASSERT_TRUE(quote_.IsApplicantLegalEntity());
    // The page is still on screen from before; the click fills it again from the changed quote.
    Open("CirclePolicyHolder");
    EXPECT_EQ(Text("txtSection1SurnameLegalEntityname"), "Venter Family Trust");
    EXPECT_EQ(Text("txtSection1FirstName"), "");
    EXPECT_EQ(Text("txtSection1LegalEntityNumber"), "IT1234/2003");
    EXPECT_EQ(Text("txtSection1IDNumber"), "");
    // What comes from the quote is locked here, the name included, and only the contact and postal
    // details below stay open.
    for (const char* name : {"txtSection1SurnameLegalEntityname", "txtSection1FirstName", "txtSection1IDNumber",
                             "cbSection1Country", "Section1Address1", "txtSection1Telephone", "rbSection1ID"})
        EXPECT_FALSE(Editable(name)) << name;
    for (const char* name : {"txtSection1LegalEntityContact", "Section1Postal1", "txtSection1EmailAddress"})
        EXPECT_TRUE(Editable(name)) << name;
    Set("txtSection1LegalEntityContact", "Anna Venter");
    // Back saves the page as well as leaving it.
    vx::testing::Click(hub_.get(), "LayoutSection1PolicyBolderBack");
    // The page shows the trust's name in the surname box. Saving must put it back into the
    // first-name property and leave the surname empty, or the name would move to the wrong
    // property at the first save.
    EXPECT_EQ(quote_.ApplicantClientFirstname(), "Venter Family Trust");
    EXPECT_EQ(quote_.ApplicantClientSurname(), "");
    // The contact person is looked up in the store under the applicant's key.
    EXPECT_EQ(Key(Applicant(), "txtSection1LegalEntityContact"), "Anna Venter");
    EXPECT_TRUE(OnMainPage());
}

TEST_F(TPersonEditors, TheListFollowsGenderAndMaritalStatus) {
    const char* previous = "Previous surname is a required value.";
    // The previous surname is asked for only when both conditions hold, a woman and the status 2.
    // The first two rows each fail one of them.
    struct {
        const char* gender;
        int marital;
        bool asksPrevious;
    } rows[] = {{"M", 2, false}, {"F", 1, false}, {"F", 2, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.gender) + std::to_string(r.marital));
        quote_.SetApplicantClientGender(r.gender);
        quote_.SetApplicantMaritalStatus(static_cast<std::int16_t>(r.marital));
        // Passport: no check of the ID number's gender.
        App().SetValues(sv::StoreKey(Applicant(), "rbSection1ID"), "FALSE");
        // The two choices are stored as separate keys, so both are set and exactly one of them is
        // TRUE.
        App().SetValues(sv::StoreKey(Applicant(), "rbSection1Passport"), "TRUE");
        quote_.SetApplicantIDType("UNKNO");
        hub_->PercentagePolicyHolderComplete();
        const auto m = Messages();
        // Only this one message is looked for; others may stand beside it without failing the row.
        EXPECT_EQ(std::find(m.begin(), m.end(), previous) != m.end(), r.asksPrevious) << ::testing::PrintToString(m);
    }
}

TEST_F(TPersonEditors, InvalidEmailAndCellphoneCountInOrder) {
    // An address with nothing after the @ and a number of five digits: each fails one check.
    quote_.SetApplicantEMail("johan@");
    quote_.SetApplicantCellNumber("08212");
    const float pct = hub_->PercentagePolicyHolderComplete();
    // The total comes from the shipped list itself, so a field added to the list does not break
    // the test.
    const int t = Listed("SECTION1_NATURALPERSON");
    ASSERT_GT(t, 0);
    // The two format checks count on top of the listed values, and both fail. With 18 listed
    // values there would be 20 in all, and 100 - 2 / 20 * 100 gives 90.
    EXPECT_FLOAT_EQ(pct, static_cast<float>(100.0 - 2.0 / (t + 2) * 100.0));
    // The order counts too: the email's message comes before the telephone's.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Email address seems to be invalid.", "Telephone - cellphone number must be 10 digits."}));

    // A woman's identity number for a man: the gender check.
    quote_.SetApplicantEMail("johan@example.co.za");
    // With the email and the number valid again, the identity number is the only thing left to
    // complain about.
    quote_.SetApplicantCellNumber("0821234567");
    quote_.SetApplicantID("8503150123086");
    hub_->PercentagePolicyHolderComplete();
    EXPECT_EQ(Messages(), std::vector<std::string>{"The gender for the ID number seems to be incorrect."});
}

// The quote's status decides what may still be edited. At 5 the addresses and contact details stay
// open and the rest is locked; at 6 those are locked as well; at 2 the insured life's names and
// country are open.
TEST_F(TPersonEditors, LockStatesByQuoteAndLifeStatus) {
    quote_.SetQuoteStatus(5);
    Open("CirclePolicyHolder");
    for (const char* name : {"Section1Address1", "Section1AddressPostalCode", "Section1Postal4", "Section1PostalCode",
                             "chkSection1PostalSameAsResidential", "txtSection1EmailAddress", "txtSection1Telephone",
                             "txtSection1TelephoneAlternative"})
        EXPECT_TRUE(Editable(name)) << name;
    for (const char* name : {"txtSection1SurnameLegalEntityname", "txtSection1FirstName", "cbSection1Country",
                             "rbSection1ContractEnglish", "cbSection1Insolvent", "txtSection1PreviousSurname"})
        EXPECT_FALSE(Editable(name)) << name;
    quote_.SetQuoteStatus(6);
    // The page is opened again after each change of status, since the locks are set as it is
    // filled.
    Open("CirclePolicyHolder");
    for (const char* name : {"Section1Address1", "txtSection1EmailAddress", "cbSection1PoliticallyExposed"})
        EXPECT_FALSE(Editable(name)) << name;

    // Back from 6 to 5, to see the same partial lock on the insured life's page.
    quote_.SetQuoteStatus(5);
    Open("CircleInsuredLives");
    for (const char* name : {"txtSection2Address1", "txtSection2PostalCode", "chkSection2PostalSameAsResidential",
                             "txtSection2Email", "txtSection2Cellphone", "txtSection2Telephone"})
        EXPECT_TRUE(Editable(name)) << name;
    for (const char* name : {"txtSection2Surname", "txtSection2Firstname", "txtSection2Title", "cbSection2Country",
                             "cbSection2Insolvent", "txtSection2ID"})
        EXPECT_FALSE(Editable(name)) << name;
    quote_.SetQuoteStatus(2);
    Open("CircleInsuredLives");
    for (const char* name : {"txtSection2Surname", "txtSection2Firstname", "txtSection2Title", "cbSection2Country"})
        EXPECT_TRUE(Editable(name)) << name;
    // The identity number stays locked even at the status that opens the names.
    EXPECT_FALSE(Editable("txtSection2ID"));
}

TEST_F(TPersonEditors, APostalCodeChangedAfterAcceptanceIsLogged) {
    // Changes are logged only for someone who has accepted, and the policyholder is this life.
    Accept(Older);
    // Taken before the page is opened, so the later lines can be counted from here whatever the
    // log already holds.
    const std::vector<std::string> before = ChangeLog();
    Open("CirclePolicyHolder");
    // Saving with nothing changed leaves the log and the upload flags alone.
    vx::testing::Click(hub_.get(), "LayoutSection41Next");
    EXPECT_EQ(ChangeLog(), before);
    // Empty means that the flag was never written, which differs from the "0" that a change
    // leaves.
    EXPECT_EQ(App().Values(Applicant() + "_APPLICANT_UPLOADED"), "");

    Open("CirclePolicyHolder");
    Set("Section1PostalCode", "0002");
    vx::testing::Click(hub_.get(), "LayoutSection1PolicyBolderBack");
    const std::vector<std::string> log = ChangeLog();
    // One changed field makes four lines: the heading, the change itself and two lines with a
    // dash.
    ASSERT_EQ(log.size(), before.size() + 4) << ::testing::PrintToString(log);
    // Only the beginning of the heading is compared here, and the applicant's part on its own
    // below, so what stands between them is left open.
    EXPECT_EQ(log[before.size()].rfind("User (SA001:" + quote_.BrokerageCode() + ") has made changes on ", 0), 0u)
        << log[before.size()];
    EXPECT_NE(log[before.size()].find(" for applicant " + quote_.ApplicantDescriptionWithID()), std::string::npos);
    EXPECT_EQ(log[before.size() + 1], "  Postal address code changed from 0001 to 0002");
    EXPECT_EQ(log[before.size() + 2], "-");
    EXPECT_EQ(log[before.size() + 3], "-");
    // The "0" marks the applicant as not uploaded since the change.
    EXPECT_EQ(App().Values(Applicant() + "_APPLICANT_UPLOADED"), "0");
    // The policyholder is the first life: its flag too, and its postal code follows.
    EXPECT_EQ(App().Values(Older + "_LIFEASSURED_UPLOADED"), "0");
    // The life's getters read the selected life, so it has to be chosen first.
    quote_.SelectLifeAssured(Older);
    EXPECT_EQ(quote_.LifeAssuredPostalAddressCode(), "0002");
}

TEST_F(TPersonEditors, CountryOfIssueGivesTheNationality) {
    // Only Namibia and South Africa have codes of their own in these rows; Botswana shows what
    // another country gets.
    struct {
        const char* country;
        const char* nationality;
    } rows[] = {{"Namibia", "NAM"}, {"South Africa", "RSA"}, {"Botswana", "OTHER"}};
    // The page is opened and saved for each row, since the nationality is checked in the store and
    // not on the page.
    for (const auto& r : rows) {
        Open("CirclePolicyHolder");
        vx::testing::PickItem(hub_.get(), "cbSection1Country", r.country);
        vx::testing::Click(hub_.get(), "LayoutSection41Next");
        EXPECT_EQ(Key(Applicant(), "txtSection1Nationality"), r.nationality) << r.country;
        // Copied to the first life, which is the policyholder.
        EXPECT_EQ(Key(Older, "txtSection2Nationality"), r.nationality) << r.country;
    }
    // A person in Namibia without a stored nationality or country.
    vx::testing::TScopedState<TCountryState> country{CountryState()};
    // In this test the value 1 makes Namibia the country the page falls back on.
    CountryState().CurrentCountry = 1;
    App().SetValues(sv::StoreKey(Applicant(), "txtSection1Nationality"), "");
    // Both keys have to be empty, since the fallback is meant for a person with neither value
    // stored.
    App().SetValues(sv::StoreKey(Applicant(), "cbSection1Country"), "");
    Open("CirclePolicyHolder");
    // The page shows the full word, while the store gets the short code NAM at the save.
    EXPECT_EQ(Text("txtSection1Nationality"), "NAMIBIA");
    EXPECT_EQ(C<TKComboBox>("cbSection1Country")->currentText().toStdString(), "Namibia");
    // Saved and opened again, the field reads as before; the code is what is stored.
    vx::testing::Click(hub_.get(), "LayoutSection41Next");
    EXPECT_EQ(Key(Applicant(), "txtSection1Nationality"), "NAM");
    // Opening from the stored code must give the word again, or a second save would start from a
    // different text.
    Open("CirclePolicyHolder");
    EXPECT_EQ(Text("txtSection1Nationality"), "NAMIBIA");
    // The first life took the code too, and its section reads the same.
    EXPECT_EQ(Key(Older, "txtSection2Nationality"), "NAM");
    Open("CircleInsuredLives");
    EXPECT_EQ(Text("txtSection2Nationality"), "NAMIBIA");
}

TEST_F(TPersonEditors, PostalSameAsResidentialCopiesOnlyWhenTicked) {
    Open("CirclePolicyHolder");
    Set("Section1Address1", "3 Long Street");
    // Ticking the box copies at once, without waiting for a save.
    C<QCheckBox>("chkSection1PostalSameAsResidential")->setChecked(true);
    EXPECT_EQ(Text("Section1Postal1"), "3 Long Street");
    // The postal code is copied along with the address lines, though the test typed only the first
    // line.
    EXPECT_EQ(Text("Section1PostalCode"), "0081");
    // The postal address can still be changed while the box is ticked.
    Set("Section1Postal1", "PO Box 9");
    // Unticking neither copies again nor brings back the earlier postal address: what was typed
    // last stays.
    C<QCheckBox>("chkSection1PostalSameAsResidential")->setChecked(false);
    EXPECT_EQ(Text("Section1Postal1"), "PO Box 9");
}

TEST_F(TPersonEditors, TheWheelNeverChangesTheCountry) {
    Open("CirclePolicyHolder");
    auto* combo = C<TKComboBox>("cbSection1Country");
    const int before = combo->currentIndex();
    // One notch of the wheel downwards, on which a plain QComboBox would usually step to the next
    // item. Here that would change a person's country while the page is being scrolled.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent straight to the control, so neither the mouse pointer's place nor the keyboard focus
    // plays a part.
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), before);
}

// Tab goes down the personal column, then down the address column: typing an address
// never lands in the names.
TEST_F(TPersonEditors, TabFollowsEachColumnOfThePolicyholderDown) {
    Open("CirclePolicyHolder");
    std::vector<std::string> chain;
    QWidget* w = C<QWidget>("txtSection1SurnameLegalEntityname");
    // Qt's focus chain is a ring, so the walk needs an end: 400 widgets seen or 40 names
    // collected. Only controls that Tab can stop at, visible, enabled and named, are kept.
    for (int i = 0; i < 400 && chain.size() < 40; ++i, w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(hub_.get()) && w->isEnabled() &&
            !w->objectName().isEmpty())
            chain.push_back(w->objectName().toStdString());
    // The place of a name in the chain. A name that is not there gets the chain's length, that is,
    // a place after all the others.
    auto at = [&](const char* name) {
        return static_cast<int>(std::find(chain.begin(), chain.end(), name) - chain.begin());
    };
    // The two checks below read places 1 and 2, so the chain must hold at least three names.
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(chain[1], "txtSection1FirstName") << ::testing::PrintToString(chain);
    EXPECT_EQ(chain[2], "txtSection1SecondName") << ::testing::PrintToString(chain);
    const char* column[] = {"txtSection1SurnameLegalEntityname", "txtSection1FirstName", "txtSection1SecondName",
                            "rbSection1ID", "cbSection1Country", "Section1Address1", "Section1Address2",
                            "Section1Address3", "Section1Address4", "txtSection1Telephone"};
    // Each name must come before the next one in the list, though other controls may stand between
    // the two.
    for (std::size_t i = 1; i < std::size(column); ++i)
        EXPECT_LT(at(column[i - 1]), at(column[i])) << column[i - 1] << " before " << column[i] << "\n"
                                                    << ::testing::PrintToString(chain);
    // A missing name counts as standing at the end, so the address's last line is also checked to
    // be really in the chain.
    EXPECT_LT(at("Section1Address4"), static_cast<int>(chain.size()));
}

// A section opened from its circle takes the keyboard on its first field, not on the
// circle left behind on the hub.
TEST_F(TPersonEditors, ASectionOpenedTakesTheKeyboardOnItsFirstField) {
    hub_->activateWindow();
    // Qt reports a focus widget only while the application has an active window, so nothing below
    // can be judged before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    struct TCase {
        const char* circle;
        const char* page;
        const char* field;
    };
    // A null field means that any usable control of the page will do.
    for (const TCase& c : {TCase{"CirclePolicyHolder", "TabItemSection1PolicyHolder", "txtSection1SurnameLegalEntityname"},
                           TCase{"CircleInsuredLives", "TabItemSection2InsuredLives", nullptr}}) {
        SCOPED_TRACE(c.circle);
        QWidget* circle = FindControl<QWidget>(hub_.get(), c.circle);
        // The keyboard starts on the circle, as it does for someone working with Tab, so it has to
        // be moved by the opening itself.
        circle->setFocus(Qt::TabFocusReason);
        Open(c.circle);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(hub_->Page(c.page)->isAncestorOf(now)) << now->objectName().toStdString();
        // Height is checked as well, because a control squeezed to nothing could hold the keyboard
        // without anyone seeing where it is.
        EXPECT_TRUE(now->isVisible() && now->isEnabled() && now->height() > 0) << now->objectName().toStdString();
        if (c.field) EXPECT_EQ(now->objectName().toStdString(), c.field);
        vx::testing::Click(hub_.get(), std::string(c.circle) == "CirclePolicyHolder" ? "LayoutSection1PolicyBolderBack"
                                                                                  : "LayoutSection2Back");
        // The work of leaving must be finished before the next circle is opened, or its late steps
        // would fall into the next case.
        delays_.RunAll();
    }
}

// The editor's overlay over the hub, as the editor's own: it disables the pages under it,
// which drops the keyboard, and gives the keyboard back when it goes to the control that
// had it, where that is still shown.
void DisablingOverlay(TFrameFullApplication& hub) {
    // Both callbacks share this one pointer, which lives as long as either of them. The QPointer
    // inside turns null by itself if the control is deleted while the overlay stands.
    auto before = std::make_shared<QPointer<QWidget>>();
    hub.SetShowLoadingScreen([&hub, before](const std::string&, bool disableAll, bool, bool) {
        // An overlay that does not disable the pages takes no keyboard, so there is nothing to
        // remember.
        if (!disableAll) return;
        // This has to come before the pages are disabled, because disabling them takes the focus
        // away and the control would be lost.
        if (QWidget* f = QApplication::focusWidget()) *before = f;
        hub.TabControlApplicationMain()->setEnabled(false);
    });
    hub.SetHideLoadingScreen([&hub, before] {
        // The pages come back first: a control inside a disabled page counts as disabled and would
        // fail the check below.
        hub.TabControlApplicationMain()->setEnabled(true);
        // The keyboard is given back only if nobody has taken it meanwhile and the old control can
        // still be used. After a return to the main page, the section's button is no longer
        // visible and gets nothing.
        if (QWidget* f = before->data(); f && !QApplication::focusWidget() && f->isVisible() && f->isEnabled())
            f->setFocus(Qt::OtherFocusReason);
        // Forgotten after use, so that a later hiding does not go back to an old control.
        before->clear();
    });
}

// A section left by its Next, its Back or Escape, by keys, gives the keyboard back to its
// own tile on the hub, though the saving overlay took it meanwhile; Tab goes on from there
// to the next tile.
TEST_F(TPersonEditors, TheKeyboardComesBackToTheTileOfTheSectionLeft) {
    hub_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    DisablingOverlay(*hub_);
    struct TCase {
        const char* circle;
        const char* button;  // null: Escape
        const char* nextTile;
    };
    // The two pages with their three ways out each. The last column is the tile that Tab must
    // reach from the tile of the section left.
    for (const TCase& c : {TCase{"CirclePolicyHolder", "LayoutSection41Next", "CircleInsuredLives"},
                           TCase{"CirclePolicyHolder", "LayoutSection1PolicyBolderBack", "CircleInsuredLives"},
                           TCase{"CirclePolicyHolder", nullptr, "CircleInsuredLives"},
                           TCase{"CircleInsuredLives", "LayoutSection2Next", "CircleUnderWriting"},
                           TCase{"CircleInsuredLives", "LayoutSection2Back", "CircleUnderWriting"},
                           TCase{"CircleInsuredLives", nullptr, "CircleUnderWriting"}}) {
        SCOPED_TRACE(std::string(c.circle) + " " + (c.button ? c.button : "Escape"));
        Open(c.circle);
        ASSERT_FALSE(OnMainPage());
        QWidget* inSection = QApplication::focusWidget();
        // The keyboard has to be inside the section first, or its return to the tile would prove
        // nothing.
        ASSERT_TRUE(inSection && Current()->isAncestorOf(inSection));
        if (c.button) {
            QWidget* b = C<QWidget>(c.button);
            b->setFocus(Qt::TabFocusReason);
            // Space presses the button by keyboard, so the button itself has the focus when the
            // saving starts.
            QTest::keyClick(b, Qt::Key_Space);
        } else {
            // The answer is checked too: true says that the hub has dealt with the Escape.
            ASSERT_TRUE(hub_->EscapeBack());
        }
        // The saving and the return run through the delays, so the focus is looked at only once
        // they are all done.
        delays_.RunAll();
        QApplication::processEvents();
        ASSERT_TRUE(OnMainPage());
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr) << "the keyboard stands nowhere";
        EXPECT_EQ(now->objectName().toStdString(), c.circle);
        // Tab from the tile shows that the keyboard is in its proper place in the order, not just
        // on the right name.
        QTest::keyClick(now, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.nextTile);
    }
}

// The page left hands the keyboard on to whatever follows its button in Tab's order; in
// the editor that is its own bar above the hub. With the keyboard kept through the saving
// (an overlay that disables nothing) it goes to the section's tile all the same.
TEST_F(TPersonEditors, TheKeyboardGoesToTheTileNotToTheBarAfterTheSection) {
    hub_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    // The button belongs to the hub itself and not to one of its pages, so it stays visible when
    // the page changes. The hub deletes it as its parent.
    auto* bar = new QPushButton("Back", hub_.get());
    bar->setObjectName("EditorsBack");
    bar->setGeometry(0, 0, 80, 24);
    bar->show();
    Open("CirclePolicyHolder");
    QWidget* next = C<QWidget>("LayoutSection41Next");
    // Puts the bar right behind Next in Tab's order, which makes it the control Qt would turn to
    // when Next disappears.
    QWidget::setTabOrder(next, bar);
    next->setFocus(Qt::TabFocusReason);
    // Confirms the arrangement, without which the test could pass for no reason.
    EXPECT_EQ(next->nextInFocusChain(), bar);
    QTest::keyClick(next, Qt::Key_Space);
    delays_.RunAll();
    QApplication::processEvents();
    ASSERT_TRUE(OnMainPage());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "CirclePolicyHolder");
}

// A section that goes back to the hub with the keyboard still on its own button (the
// underwriting's Home, its overlay gone before): the page change alone would hand the
// keyboard to the hub's first tile; it goes to the section's.
TEST_F(TPersonEditors, ASectionLeftWithTheKeyboardInItGivesItToItsOwnTile) {
    hub_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    DisablingOverlay(*hub_);
    // The section's frame is a spy here, so the test puts a Home button of its own on the page;
    // the page owns and deletes it.
    auto* home = new QPushButton("Home", hub_->Page("TabItemSection4SubQuestions"));
    home->setObjectName("LayoutSection4BackToHome");
    QWidget* tile = C<QWidget>("CircleUnderWriting");
    // The tile has the keyboard before the opening, as when the section is entered by keys.
    tile->setFocus(Qt::TabFocusReason);
    Open("CircleUnderWriting");
    ASSERT_EQ(Current(), hub_->Page("TabItemSection4SubQuestions"));
    ASSERT_TRUE(Current()->isAncestorOf(QApplication::focusWidget()));
    home->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), home);
    // Calls the way back directly, as the section would, with no sender and no overlay shown
    // first.
    Spy(Kind::Section4).Init.BackToMainProcedure(nullptr);
    ASSERT_TRUE(OnMainPage());
    // The focus is judged after the delays and the waiting events, since it may move once more
    // after the page change.
    delays_.RunAll();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), tile)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nobody");
}

// Entered afresh (the application's tab opened, the sign-in's callout gone), the hub gives
// the keyboard that stood nowhere to its first tile, not to the tile left last before.
TEST_F(TPersonEditors, TheHubEnteredAfreshHasTheKeyboardOnItsFirstTile) {
    hub_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    DisablingOverlay(*hub_);
    Open("CircleInsuredLives");
    vx::testing::Click(hub_.get(), "LayoutSection2Back");
    delays_.RunAll();
    QApplication::processEvents();
    // The second tile has the keyboard now, so the first one at the end cannot be a mere leftover.
    ASSERT_EQ(QApplication::focusWidget(), C<QWidget>("CircleInsuredLives"));
    // This is the fresh entry: from here on the tile left last must no longer count.
    hub_->FrameShortInitialize();
    // The callout over the page takes the keyboard and gives it to nobody when it goes.
    hub_->TabControlApplicationMain()->setEnabled(false);
    // Disabling the pages leaves the keyboard nowhere, which is the state the hub has to notice.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    hub_->TabControlApplicationMain()->setEnabled(true);
    // Real time passes here, up to 2000 milliseconds, because the hub need not hand the keyboard
    // over in the same moment the pages are enabled.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "CirclePolicyHolder");
}

// Tab from a person page's first field goes down its fields, each once, and then to the
// page's Back and its Next, never out of the page in between.
TEST_F(TPersonEditors, TabGoesThroughAPersonsFieldsThenTheBackAndNext) {
    hub_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    struct TCase {
        const char* circle;
        const char* page;
        const char* back;
        const char* next;
    };
    for (const TCase& c :
         {TCase{"CirclePolicyHolder", "TabItemSection1PolicyHolder", "LayoutSection1PolicyBolderBack", "LayoutSection41Next"},
          TCase{"CircleInsuredLives", "TabItemSection2InsuredLives", "LayoutSection2Back", "LayoutSection2Next"}}) {
        SCOPED_TRACE(c.circle);
        Open(c.circle);
        QWidget* page = hub_->Page(c.page);
        std::vector<std::string> stops;
        QWidget* lastField = nullptr;
        // Ends at Next, or as soon as the keyboard is outside the page. The limit of 200 stops a
        // ring of fields that never reaches Next.
        for (int i = 0; i < 200; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (!f || !page->isAncestorOf(f)) break;
            stops.push_back(f->objectName().toStdString());
            if (stops.back() == c.next) break;
            // Back comes after the fields, so this ends as the last field before it.
            if (stops.back() != c.back) lastField = f;
            QTest::keyClick(f, Qt::Key_Tab);
        }
        // Also keeps the place before the last one, read below, inside the list.
        ASSERT_GE(stops.size(), 6u) << ::testing::PrintToString(stops);
        EXPECT_EQ(stops[stops.size() - 2], c.back) << ::testing::PrintToString(stops);
        // Straight from the last field, not round the window's other controls nor through
        // the page's scrolling area.
        EXPECT_EQ(vx::testing::NextTabStopOfPage(lastField, page), C<QWidget>(c.back));
        for (const std::string& stop : stops)
            EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(C<QWidget>(stop.c_str()))) << stop;
        EXPECT_EQ(stops.back(), c.next) << ::testing::PrintToString(stops);
        // Seen twice, Back would mean that Tab had gone round before it reached Next.
        EXPECT_EQ(std::count(stops.begin(), stops.end(), c.back), 1) << ::testing::PrintToString(stops);
        vx::testing::Click(hub_.get(), c.back);
        delays_.RunAll();
    }
}

TEST_F(TPersonEditors, AnAcceptedLifesEmailChangeIsLogged) {
    quote_.SelectLifeAssured(Man);
    // Here it is the life's own status that makes the change one to be logged, without an entry in
    // the acceptance store.
    quote_.SetLifeAssuredQuoteStatus(4);
    const std::size_t before = ChangeLog().size();
    // Row 2 of the list of lives is Man.
    Open("CircleInsuredLives", 2);
    ASSERT_EQ(quote_.LifeAssuredSeqNo(), Man);
    Set("txtSection2Email", "pieter@example.co.za");
    vx::testing::Click(hub_.get(), "LayoutSection2Next");
    const std::vector<std::string> log = ChangeLog();
    // Again the heading, one change and two dashes, counted from the length before.
    ASSERT_EQ(log.size(), before + 4) << ::testing::PrintToString(log);
    // The heading speaks of a life, where the policyholder's page writes "for applicant".
    EXPECT_NE(log[before].find(" for life "), std::string::npos);
    EXPECT_EQ(log[before + 1], "  Email address changed from pieter.botha@example.co.za to pieter@example.co.za");
    EXPECT_EQ(App().Values(Man + "_LIFEASSURED_UPLOADED"), "0");
    // This life is not the policyholder.
    EXPECT_EQ(App().Values(Applicant() + "_APPLICANT_UPLOADED"), "");
}

TEST_F(TPersonEditors, ThePolicyholderLifeCopiesOntoTheApplicant) {
    Open("CircleInsuredLives", 1);
    ASSERT_EQ(quote_.LifeAssuredSeqNo(), Older);
    Set("txtSection2SecondName", "Andries");
    Set("txtSection2Telephone", "0123456789");
    // An index of -1 clears the choice, which is no answer and differs from answering no.
    C<TKComboBox>("cbSection2Insolvent")->setCurrentIndex(-1);
    vx::testing::Click(hub_.get(), "LayoutSection2Back");
    EXPECT_EQ(quote_.ApplicantSecondName(), "Andries");
    // The two pages name this number differently: the life's telephone is the applicant's
    // alternative telephone.
    EXPECT_EQ(Key(Applicant(), "txtSection1TelephoneAlternative"), "0123456789");
    // No insolvency answer removes the life's key, and the applicant's follows.
    EXPECT_EQ(App().IndexOfName(sv::StoreKey(Older, "cbSection2Insolvent")), -1);
    // Opening the page again shows that the missing key is read as no choice, not as the first
    // item.
    Open("CircleInsuredLives", 1);
    EXPECT_EQ(Text("txtSection2SecondName"), "Andries");
    EXPECT_EQ(C<TKComboBox>("cbSection2Insolvent")->currentIndex(), -1);
}

// The other way: saved from the policyholder's page, what the two pages share reaches
// the first life, in the quote's own fields and in the life's keys.
TEST_F(TPersonEditors, ThePolicyholderCopiesOntoTheFirstLife) {
    Open("CirclePolicyHolder");
    Set("txtSection1SecondName", "Pieter");
    Set("Section1Address1", "12 Kerk Street");
    Set("txtSection1TelephoneAlternative", "0219876543");
    Set("txtSection1EmailAddress", "johan@venter.co.za");
    vx::testing::Click(hub_.get(), "LayoutSection1PolicyBolderBack");
    // The save is checked on the life's own row, so that life is selected first.
    quote_.SelectLifeAssured(Older);
    EXPECT_EQ(quote_.LifeAssuredSecondName(), "Pieter");
    EXPECT_EQ(quote_.LifeAssuredResedentialAddress1(), "12 Kerk Street");
    EXPECT_EQ(quote_.LifeAssuredEMail(), "johan@venter.co.za");
    EXPECT_EQ(quote_.LifeAssuredID(), quote_.ApplicantID());
    // The reverse of the pair of names above: the applicant's alternative telephone lands in the
    // life's telephone.
    EXPECT_EQ(Key(Older, "txtSection2Telephone"), "0219876543");
    EXPECT_EQ(Key(Older, "txtSection2Nationality"), Key(Applicant(), "txtSection1Nationality"));
    // Two empty values would also be equal, so the comparison before needs this to mean anything.
    EXPECT_FALSE(Key(Older, "txtSection2Nationality").empty());
}

TEST_F(TPersonEditors, PackagesLockTheDiscountQuestion) {
    TQuotePositionGuard guard(quote_);
    quote_.SelectLifeAssured(Older);
    quote_.SetLifeAssuredInteractiveOption(1);
    // The stored "I" is the answer shown as item 1 wherever the package leaves the question open.
    quote_.Store(TQuoteStore::FastTrackInterActive)->SetValues("APPLY_DISCOUNT_" + Older, "I");
    // 501 and 509 show item 0 and are locked, while 500 and 510 just outside them are open. The
    // last row also shows that the stored answer outlives the locked packages, as item 1 comes
    // back at 510.
    struct {
        int package;
        int item;
        bool editable;
    } rows[] = {{500, 1, true}, {501, 0, false}, {509, 0, false}, {510, 1, true}};
    for (const auto& r : rows) {
        quote_.SetPackageCode(r.package);
        // Fills the page for the life directly, without opening it, since only the state of the
        // controls matters.
        hub_->PopulateInsuredLivesFromDataEntity(Older);
        EXPECT_EQ(C<TKComboBox>("cbInteractiveApplyDiscount")->currentIndex(), r.item) << r.package;
        EXPECT_EQ(Editable("cbInteractiveApplyDiscount"), r.editable) << r.package;
    }
}

TEST_F(TPersonEditors, OneDiscountAnswerForEveryInteractiveLife) {
    TStringList& interactive = *quote_.Store(TQuoteStore::FastTrackInterActive);
    quote_.SelectLifeAssured(Man);
    // Man takes no part in the interactive option, so the answer stored for him is out of place
    // and should go at the save.
    quote_.SetLifeAssuredInteractiveOption(0);
    interactive.SetValues("APPLY_DISCOUNT_" + Man, "R");
    quote_.SelectLifeAssured(Older);
    quote_.SetLifeAssuredInteractiveOption(1);
    // An entry left from earlier, there to see whether the save removes it along with the new
    // answer.
    interactive.SetValues("KSTI_DRIVER_" + Older, "1");
    Open("CircleInsuredLives", 1);
    // The question has to be on screen for this life, or picking an answer would test nothing.
    ASSERT_TRUE(hub_->findChild<QWidget*>("LayoutSection3InteractiveDiscount")->isVisibleTo(hub_.get()));
    vx::testing::PickItem(hub_.get(), "cbInteractiveApplyDiscount", "Increase cover");
    vx::testing::Click(hub_.get(), "LayoutSection2Next");
    EXPECT_EQ(interactive.Values("APPLY_DISCOUNT_" + Older), "I");
    // The -1 means that the entry itself is gone, not merely emptied.
    EXPECT_EQ(interactive.IndexOfName("APPLY_DISCOUNT_" + Man), -1);
    EXPECT_EQ(interactive.IndexOfName("KSTI_DRIVER_" + Older), -1);
}

TEST_F(TPersonEditors, AnAddressCopiedFromAnotherLifeChangesOnlyTheAddress) {
    Open("CircleInsuredLives", 2);
    ASSERT_EQ(quote_.LifeAssuredSeqNo(), Man);
    QMenu* menu = hub_->PopupBoxInsuredLivesMenu();
    // The entries of the menu are the addresses on offer; the first is that of Older, as its text
    // shows.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), Describe(Older));
    // The text of each line edit before the copy, by its name, so that a change in any other field
    // is found too.
    std::map<std::string, std::string> others;
    for (QLineEdit* e : hub_->Page("TabItemSection2InsuredLives")->findChildren<QLineEdit*>())
        others[e->objectName().toStdString()] = e->text().toStdString();
    menu->actions()[0]->trigger();
    // The address is read from another life, yet the quote must still stand on the one being
    // edited, or the next save would go to the wrong person.
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), Man);
    ASSERT_FALSE(Events.empty());
    EXPECT_EQ(Events.back().Action, TKActionType::mtLivesAssuredSearchClick);
    std::vector<std::string> changed;
    for (QLineEdit* e : hub_->Page("TabItemSection2InsuredLives")->findChildren<QLineEdit*>())
        if (others[e->objectName().toStdString()] != e->text().toStdString()) changed.push_back(e->objectName().toStdString());
    // The controls are found in the order of the page, so the names are sorted to match the list
    // below. A field with the same text for both lives is not counted as changed.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<std::string>{"txtSection2Address1", "txtSection2Address2", "txtSection2AddressPostalCode",
                                                 "txtSection2Postal1", "txtSection2PostalCode"}));
    EXPECT_EQ(Text("txtSection2Address1"), "12 Oak Street");
    // Nothing is stored before the save.
    EXPECT_EQ(quote_.LifeAssuredResedentialAddress1(), "7 Jacaranda Avenue");
}

TEST_F(TPersonEditors, WithoutALifeWithMainBenefitsTheSectionHasNoNumber) {
    // With no benefits at all, no life is left to be counted.
    quote_.Table(TQuoteTable::Benefits)->ClientDataSet().EmptyDataSet();
    // Not a number is the answer for nothing to count, as opposed to 0 for nothing filled in. It
    // must be tested with isnan, because NaN is not equal even to itself.
    EXPECT_TRUE(std::isnan(hub_->UpdateSection2InsuredLivesPercentages()));
    EXPECT_FALSE(hub_->InfoBubble(hub_->SectionRectangle("RectangleSection2LifeAssureds"))->isVisible());
}

TEST_F(TPersonEditors, SavingBringsTheClientStoreUpToDateOnTheMainThread) {
    // Starts from a fresh state of the client store, so that nothing of an earlier test is found
    // in it.
    ResetCRMStoreState();
    ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
    TCRMUser::PrepareCRMDatabase();
    std::unique_ptr<TCRMUser> client = TCRMUser::CreateNewUser();
    client->SetFirstname("Johan");
    client->SetSurname("Venter");
    client->SetEMail("old@example.co.za");
    ASSERT_NO_THROW(client->Save());
    // The id is read after the save, for use as the link between the quote and the stored client.
    const std::int64_t id = client->CRMID();
    {
        TQuotePositionGuard guard(quote_);
        quote_.SelectLifeAssured(Older);
        quote_.SetLifeAssuredCRMClientID(id);
        quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
        // The same client is linked to the first life and to the applicant, who are one person in
        // this quote.
        quote_.SetApplicantCRMClientID(id);
    }
    Open("CirclePolicyHolder");
    Set("txtSection1EmailAddress", "johan@venter.example.co.za");
    vx::testing::Click(hub_.get(), "LayoutSection41Next");
    // A new object with only the id and GUID set, so the email it gives has to come from the store
    // and not from the client object above.
    TCRMUser stored;
    stored.SetCRMID(id);
    stored.SetGUID(TCRMUser::GetCRMGUID(id));
    EXPECT_EQ(stored.EMail(), "johan@venter.example.co.za");
    // Committed by the save itself: no transaction is left open on the connection.
    EXPECT_NE(sqlite3_get_autocommit(TCRMUser::GetCRMDBObject()->DBConnector()->Handle()), 0);
    // The store is opened by this test itself, so it is also closed here.
    TCRMUser::FinalizeCRMDBStore();
}

TEST_F(TPersonEditors, PicturesOfThePolicyholderAndAnInsuredLife) {
    Open("CirclePolicyHolder");
    vx::testing::TakePicture(*hub_, "application_policyholder", QSize(1100, 700));
    // The policyholder, a person: name and identity number from the quote, the legal
    // entity's fields closed.
    ASSERT_EQ(Current(), hub_->Page("TabItemSection1PolicyHolder"));
    EXPECT_EQ(Text("txtSection1SurnameLegalEntityname"), "Venter");
    EXPECT_EQ(Text("txtSection1FirstName"), "Johan");
    EXPECT_EQ(Text("txtSection1IDNumber"), quote_.ApplicantID());
    // Enabled and really shown, which the picture needs; Editable alone would also accept a hidden
    // control.
    EXPECT_TRUE(vx::testing::ShownEnabled(hub_.get(), "txtSection1FirstName"));
    EXPECT_FALSE(Editable("txtSection1LegalEntityContact"));
    quote_.SetApplicantClientFirstname("Venter Family Trust");
    quote_.SetApplicantClientSurname("");
    quote_.SetApplicantID("IT1234/2003");
    quote_.SetTaxStatus("T");
    // Put into the store directly instead of typed, so it has to be read in when the page opens.
    App().SetValues(sv::StoreKey(Applicant(), "txtSection1LegalEntityContact"), "Anna Venter");
    Open("CirclePolicyHolder");
    vx::testing::TakePicture(*hub_, "application_policyholder_legalentity", QSize(1100, 700));
    // A trust: its name, number and contact person; no first name or identity number.
    EXPECT_EQ(Text("txtSection1SurnameLegalEntityname"), "Venter Family Trust");
    EXPECT_EQ(Text("txtSection1FirstName"), "");
    EXPECT_EQ(Text("txtSection1LegalEntityNumber"), "IT1234/2003");
    EXPECT_EQ(Text("txtSection1LegalEntityContact"), "Anna Venter");
    EXPECT_TRUE(vx::testing::ShownEnabled(hub_.get(), "txtSection1LegalEntityContact"));
    EXPECT_FALSE(Editable("txtSection1FirstName"));
    quote_.SelectLifeAssured(Man);
    quote_.SetLifeAssuredInteractiveOption(1);
    // Read while Man is selected and before the page opens, so the page is compared with the
    // quote's own values.
    const std::string firstName = quote_.LifeAssuredFirstName(), surname = quote_.LifeAssuredSurname();
    Open("CircleInsuredLives", 2);
    vx::testing::TakePicture(*hub_, "application_insuredlife", QSize(1100, 700));
    // The second life of the list, the interactive man, with his own name.
    ASSERT_EQ(Current(), hub_->Page("TabItemSection2InsuredLives"));
    EXPECT_EQ(Text("txtSection2Firstname"), firstName);
    EXPECT_EQ(Text("txtSection2Surname"), surname);
    EXPECT_TRUE(vx::testing::ShownEnabled(hub_.get(), "txtSection2Address1"));
}

}  // namespace
}  // namespace vx::wizard::testing
