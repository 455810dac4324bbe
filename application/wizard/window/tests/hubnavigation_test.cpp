// The main page driven as an adviser drives it: circles that open through the
// role-player popup on the two-life sample quote, the rows each popup shows with their
// bubbles, the choice that opens the section for that role player, the usage events,
// and the required-field lists an opening marks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <fstream>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "application/wizard/window/tests/hubfixture.h"
#include "engine/tests/pricingsteps.h"
#include "platform/base64.h"
#include "testsupport/testsupport.h"

namespace vx::wizard::testing {
namespace {

using K = TSectionFrameKind;
using navigation::TUsageEvent;

// Starts from a hub that is initialised and shown, with its usage events caught in Events. Derived
// fixtures that build another hub must call Install again, because the callbacks live on the hub.
class THubNavigation : public THubTest {
protected:
    void SetUp() override {
        THubTest::SetUp();
        Install();
        hub_->FrameInitializeBeforeShow();
        hub_->FrameShortInitialize();
        hub_->show();
        QApplication::processEvents();
    }
    void Install() {
        hub_->ReportUsage = [this](const TUsageEvent& e) { Events.push_back(e); };
        // The pair is house code, then broker code. The blanks around BR001 are deliberate: the
        // submit event is expected to carry it trimmed.
        hub_->RegisteredAdviser = [] { return std::make_pair(std::string("HC77"), std::string(" BR001 ")); };
        // Beta is read at the time of the call, so a test can change it after SetUp.
        hub_->IsROABetaUser = [this](const std::string&, const std::string&) { return Beta; };
    }
    // Log and Events are emptied first, so afterwards they hold just what this click caused. Two
    // turns are enough to open a popup, but a section page needs the delays advanced further.
    void ClickCircle(const char* name) {
        Log.clear();
        Events.clear();
        vx::testing::Click(hub_.get(), name);
        // The busy text painted, then the circle's click handled.
        delays_.RunTurn();
        delays_.RunTurn();
    }
    // The texts of the popup's shown rows, the heading first.
    std::vector<std::string> ShownRows() {
        // Hidden rows are skipped, so positions in the result can differ from the list's own
        // indexes, which ListBoxQuoteUsersItemClick works with.
        std::vector<std::string> rows;
        QListWidget* list = hub_->ListBoxQuoteUsers();
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden())
                rows.push_back(hub_->RolePlayerRow(i)->findChild<QLabel*>()->text().toStdString());
        return rows;
    }
    // Hidden rows are searched too, and the first match wins. The result is null when no row has
    // the text, so callers must pass one that is listed.
    QWidget* RowOf(const std::string& text) {
        QListWidget* list = hub_->ListBoxQuoteUsers();
        for (int i = 0; i < list->count(); ++i)
            if (hub_->RolePlayerRow(i)->findChild<QLabel*>()->text().toStdString() == text) return hub_->RolePlayerRow(i);
        return nullptr;
    }
    std::string BubbleOf(QWidget* owner) {
        // isVisibleTo asks whether the bubble would show if its owner did, so the answer does not
        // depend on the owner itself being on screen.
        QWidget* b = hub_->InfoBubble(owner);
        return b && b->isVisibleTo(owner) ? b->findChild<QLabel*>("LabelPercentage")->text().toStdString() : "none";
    }
    std::string Describe(const std::string& seq) {
        // Selecting a life moves the quote's position, and tests check that position later, so the
        // move is made under a guard.
        TQuotePositionGuard guard(quote_);
        quote_.SelectLifeAssured(seq);
        return quote_.LifeAssuredDescription();
    }
    // The main page is disabled while the popup is open, which keeps the circles behind it from
    // being clicked.
    bool MainEnabled() { return hub_->findChild<QWidget*>("RectangleFullApplicationMain")->isEnabled(); }

    std::vector<TUsageEvent> Events;
    bool Beta = false;
};

TEST_F(THubNavigation, TwoLivesOpenUnderwritingThroughThePopupAndTheChoiceOpensItForThatLife) {
    // 99.6 is chosen to tell cutting off from rounding: rounded it would read 100% and pass an
    // unfinished life off as complete.
    Spy(K::Section4).OneBySeq = {{Older, 99.6f}, {Man, 100}};
    Spy(K::Section4).OneMessage = "Height is a required field.";
    ClickCircle("CircleUnderWriting");
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0], navigation::PlainEvent(TKActionType::mtUnderwritingClick));
    QWidget* popup = hub_->PopupMultipleLives();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->width(), 540);
    EXPECT_FALSE(MainEnabled());
    // The popup waits for a choice, so the loading screen must be gone by now.
    EXPECT_FALSE(OverlayShown);
    const std::string older = Describe(Older) + " (Life assured)", man = Describe(Man) + " (Life assured)";
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Select a roleplayer", older, man}));
    // The popup is as high as its heading, two rows, the margins and 4.
    EXPECT_EQ(popup->height(), 40 + 2 * 50 + 3 + 3 + 4);
    // Each row's bubble: 99.6 shows 99 in red, never 100; its messages head with the life.
    QWidget* olderRow = RowOf(older);
    EXPECT_EQ(BubbleOf(olderRow), "99%");
    EXPECT_EQ(BubbleOf(RowOf(man)), "100%");
    QWidget* bubble = hub_->InfoBubble(olderRow);
    // The bubble starts 68 short of the list's right edge. The next check works out as 25 - 17 = 8
    // from the top of the row.
    EXPECT_EQ(bubble->x(), hub_->ListBoxQuoteUsers()->width() - 64 - 4);
    EXPECT_EQ(bubble->y(), 50 / 2 - 34 / 2);
    EXPECT_EQ(sections::TagString(bubble).toStdString(), Describe(Older) + "\r\nHeight is a required field.\r\n");

    // The adviser picks the younger man.
    Log.clear();
    // The click lands on the row's label, not on the list, so this also proves that a click on the
    // text counts as a choice. Log was emptied because filling the popup had already called the
    // spies.
    QTest::mouseClick(RowOf(man)->findChild<QLabel*>(), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(MainEnabled());
    // The choice is stored and the loading screen raised at once, while the page itself changes
    // after the delay. That is why the main page is still expected here.
    EXPECT_EQ(hub_->SeqNo(), Man);
    EXPECT_EQ(Overlay.back(), "show Loading... disable loading");
    EXPECT_TRUE(OnMainPage());
    delays_.Advance(250);
    EXPECT_EQ(Current(), hub_->Page("TabItemSection4SubQuestions"));
    // The quote must stand on the chosen life too, since the section's title below is built from
    // that life's description.
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), Man);
    // The whole log is compared, so an extra call fails as well. The frame is filled first and
    // disabled afterwards.
    EXPECT_EQ(Log, (std::vector<std::string>{"populate frameSection4 " + Man + " 1", "disable frameSection4"}));
    EXPECT_EQ(Spy(K::Section4).Title()->text().toStdString(), "frameSection4 [" + Describe(Man) + "]");
    EXPECT_FALSE(OverlayShown);
}

TEST_F(THubNavigation, EscapeOrTheDimmedGroundClosesThePopupUnchosen) {
    ClickCircle("CircleInsuredLives");
    ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
    QTest::keyClick(hub_->ListBoxQuoteUsers(), Qt::Key_Escape);
    EXPECT_FALSE(hub_->PopupMultipleLives()->isVisible());
    EXPECT_TRUE(MainEnabled());
    ClickCircle("CircleInsuredLives");
    // A point near the corner is used so that the click meets the backdrop and not the popup lying
    // over it.
    QTest::mouseClick(hub_->findChild<QWidget*>("PopupMultipleLivesBackdrop"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(hub_->PopupMultipleLives()->isVisible());
    // Pending delays are run out before the page is checked, otherwise an opening that was wrongly
    // scheduled would go unseen.
    delays_.RunAll();
    EXPECT_TRUE(OnMainPage());
    // The heading is no choice.
    hub_->ListBoxQuoteUsersItemClick(hub_->ListBoxQuoteUsers()->item(0));
    // Handing over the heading's item must schedule nothing, so running the delays has to leave
    // the main page in place.
    delays_.RunAll();
    EXPECT_TRUE(OnMainPage());
}

// The popup opened by Enter on a tile and closed unchosen by Escape gives the keyboard
// back to that tile, not to the hub's first control nor to nobody.
TEST_F(THubNavigation, ThePopupClosedByEscapeGivesTheKeyboardBackToItsTile) {
    // Qt reports no focus widget while the application has no active window, so the focus checks
    // below need this window active first.
    hub_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    for (const char* circle : {"CircleInsuredLives", "CircleUnderWriting"}) {
        SCOPED_TRACE(circle);
        QWidget* tile = hub_->findChild<QWidget*>(circle);
        tile->setFocus(Qt::TabFocusReason);
        // The key is sent to the tile itself, and the two turns after it match those of
        // ClickCircle.
        QTest::keyClick(tile, Qt::Key_Return);
        delays_.RunTurn();
        delays_.RunTurn();
        ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
        // The list must hold the keyboard while the popup is open, or the Escape that follows
        // would not come from where a user's would.
        ASSERT_EQ(QApplication::focusWidget(), hub_->ListBoxQuoteUsers());
        QTest::keyClick(hub_->ListBoxQuoteUsers(), Qt::Key_Escape);
        ASSERT_FALSE(hub_->PopupMultipleLives()->isVisible());
        // Focus may come back through the event loop, so the check polls for up to two seconds
        // rather than looking once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tile; }, 2000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nobody");
    }
}

TEST_F(THubNavigation, ALifeMarkedAsOnlyOnAChildOrExtendedFamilyFuneralIsNeverShown) {
    // The row is there before any circle is clicked, so the mark can be set on it beforehand.
    QWidget* row = hub_->findChild<QWidget*>(QString::fromStdString("ListBoxItemRolePlayer_1_" + Man));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("tagFloat").toDouble(), 0.0);
    // The mark is a number on the row, 0 by default. With 1 the row is left out by the three
    // circles tried below, though the life stays on the quote.
    row->setProperty("tagFloat", 1.0);
    for (const char* circle : {"CircleInsuredLives", "CircleUnderWriting", "CircleInsuranceHistory"}) {
        SCOPED_TRACE(circle);
        ClickCircle(circle);
        ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
        EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Select a roleplayer", Describe(Older) + " (Life assured)"}));
        // A hidden row is no choice.
        hub_->ListBoxQuoteUsersItemClick(hub_->ListBoxQuoteUsers()->item(2));
        // A choice closes the popup, so its staying open shows that the click on the hidden row
        // was ignored.
        EXPECT_TRUE(hub_->PopupMultipleLives()->isVisible());
        QTest::keyClick(hub_->ListBoxQuoteUsers(), Qt::Key_Escape);
    }
}

TEST_F(THubNavigation, AcceptanceOffersTheSeparatePremiumPayerAndOpensItForThePayer) {
    TStringList& payer = *quote_.Store(TQuoteStore::PremiumPayerDetails);
    payer.SetValues("ID", "7001015800086");
    payer.SetValues("ACCOUNT_HOLDER_NAME", "Ann");
    // The trailing blank must not reach the row's text, which is expected as "Ann Payer (Premium
    // payer)".
    payer.SetValues("ACCOUNT_HOLDER_SURNAME", "Payer ");
    // The payer is asked for under sequence number 0, so this entry sets the payer's bubble and
    // leaves both lives at the default 100.
    Spy(K::Acceptance).OneBySeq = {{"0", 0}};
    ClickCircle("CircleAcceptance");
    ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Select a roleplayer", "Ann Payer (Premium payer)",
                                                     Describe(Older) + " (Life assured)",
                                                     Describe(Man) + " (Life assured)"}));
    EXPECT_EQ(BubbleOf(RowOf("Ann Payer (Premium payer)")), "0%");
    // The payer is offered nowhere else.
    QTest::keyClick(hub_->ListBoxQuoteUsers(), Qt::Key_Escape);
    ClickCircle("CircleInsuredLives");
    // Three rows are the heading and the two lives, so the payer's row has been hidden again.
    EXPECT_EQ(ShownRows().size(), 3u);
    QTest::keyClick(hub_->ListBoxQuoteUsers(), Qt::Key_Escape);

    ClickCircle("CircleAcceptance");
    Log.clear();
    QTest::mouseClick(RowOf("Ann Payer (Premium payer)")->findChild<QLabel*>(), Qt::LeftButton);
    delays_.Advance(250);
    EXPECT_EQ(hub_->AOType(), sections::TRolePlayerKind::cPremiumPayer);
    EXPECT_EQ(Current(), hub_->Page("TabItemAcceptance"));
    // Sequence number 0 and kind 2 stand for the payer. Acceptance is filled and then has its
    // alterations switched on, where the underwriting section was disabled.
    EXPECT_EQ(Log, (std::vector<std::string>{"populate frameApplicationAcceptance 0 2",
                                             "alterations on frameApplicationAcceptance"}));
    EXPECT_EQ(Spy(K::Acceptance).Title()->text().toStdString(),
              "frameApplicationAcceptance [" + quote_.PremiumPayerDescription() + " (Premium payer)]");
}

TEST_F(THubNavigation, AcceptanceWithNobodyListedOpensDirectlyForTheCurrentLife) {
    // Lives without main benefits are not listed.
    quote_.Table(TQuoteTable::Benefits)->ClientDataSet().EmptyDataSet();
    ClickCircle("CircleAcceptance");
    // A popup with nothing but its heading would leave the adviser stuck, so the circle goes
    // straight to the section.
    EXPECT_FALSE(hub_->PopupMultipleLives()->isVisible());
    EXPECT_EQ(Overlay.back(), "show Loading... disable loading");
    delays_.Advance(250);
    EXPECT_EQ(Current(), hub_->Page("TabItemAcceptance"));
    // Nobody was chosen, so the hub falls back on the life kind and on the quote's current life,
    // here the older one.
    EXPECT_EQ(hub_->AOType(), sections::TRolePlayerKind::cLife);
    EXPECT_EQ(hub_->SeqNo(), Older);
}

// A life with required answers missing is not complete in the popup, and the popup's
// figures are those the circle averages.
TEST_F(THubNavigation, TheInsuredLivesPopupCountsTheLifesEmptyRequiredFields) {
    {
        // The guard ends with this block, before the circle is clicked, so the popup is not opened
        // with the younger man left selected.
        TQuotePositionGuard guard(quote_);
        quote_.SelectLifeAssured(Man);
        quote_.SetLifeAssuredResedentialAddress1("");
        quote_.SetLifeAssuredResedentialAddressCode("");
        quote_.SetLifeAssuredPostalAddress1("");
        quote_.SetLifeAssuredPostalAddressCode("");
        quote_.SetLifeAssuredCellNumber("");
        quote_.SetLifeAssuredEMail("");
        TStringList& app = *quote_.Store(TQuoteStore::FullApplication);
        // The seventh gap. The six above are fields of the life itself, while this answer sits in
        // the full application store under a key made from the life's sequence number.
        app.SetValues(sectionvalues::StoreKey(Man, "rbSection2English"), "");
    }
    ClickCircle("CircleInsuredLives");
    ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
    const std::string older = Describe(Older) + " (Life assured)", man = Describe(Man) + " (Life assured)";
    EXPECT_EQ(BubbleOf(RowOf(older)), "100%");
    // 7 of the 15 required answers are missing: 100 - 7 / 15 * 100.
    EXPECT_EQ(BubbleOf(RowOf(man)), "53%");
    // The bubble's tag names the life before its messages, so missing answers can be told apart by
    // person.
    const std::string tag = sections::TagString(hub_->InfoBubble(RowOf(man))).toStdString();
    EXPECT_NE(tag.find(Describe(Man)), std::string::npos) << tag;
    EXPECT_NE(tag.find("Please supply the cellphone of the insured life."), std::string::npos) << tag;
    QTest::keyClick(hub_->ListBoxQuoteUsers(), Qt::Key_Escape);
    // The circle shows the mean of both lives: (100 + 53.33) / 2 = 76.67. It uses the unrounded
    // 53.33, not the 53 shown in the popup.
    EXPECT_NEAR(hub_->UpdateSection2InsuredLivesPercentages(), (100 + (100 - 7 * 100.0 / 15)) / 2, 0.01);
}

TEST_F(THubNavigation, TheAppointmentsPopupShowsLivesNeedingAnAppointmentButNoneInNamibia) {
    // The loop below changes the global country, so its state is scoped to keep the change out of
    // other tests.
    vx::testing::TScopedState<TCountryState> country{CountryState()};
    // The two lives qualify by different routes: the younger man by a stored tele-interview time,
    // the older life by the nurse dispatch answer "0".
    App().SetValues("TELE_" + Man, "2021-11-01 09:00");
    App().SetValues(Older + "_cbSection4HNurseDispatch", "0");
    Spy(K::NurseBooking).OneBySeq = {{Older, 0}};
    Spy(K::BookATele).OneBySeq = {{Man, 100}};
    struct {
        std::uint8_t country;
        std::vector<std::string> rows;
    } rows[] = {{0, {"Select a roleplayer", Describe(Older) + " (Life assured)", Describe(Man) + " (Life assured)"}},
                {1, {"Select a roleplayer"}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.country));
        CountryState().CurrentCountry = r.country;
        Log.clear();
        // The handler is called directly, so no turns have to be run before the popup is checked.
        hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleAppointments"));
        ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
        EXPECT_EQ(ShownRows(), r.rows);
        QTest::keyClick(hub_->ListBoxQuoteUsers(), Qt::Key_Escape);
    }
    // The nurse's and the tele-interview's percentages per life.
    CountryState().CurrentCountry = 0;
    hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleAppointments"));
    // The older life takes its figure from the nurse spy and the younger man from the
    // tele-interview spy. The values 0 and 100 differ so that a mix-up would show.
    EXPECT_EQ(BubbleOf(RowOf(Describe(Older) + " (Life assured)")), "0%");
    EXPECT_EQ(BubbleOf(RowOf(Describe(Man) + " (Life assured)")), "100%");
    // Choosing the tele-interview life reports the tele booking and ends on its page.
    Events.clear();
    QTest::mouseClick(RowOf(Describe(Man) + " (Life assured)")->findChild<QLabel*>(), Qt::LeftButton);
    delays_.Advance(250);
    // Events was emptied after the popup opened, so this one event comes from the choice of the
    // life and not from the circle.
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Action, TKActionType::mtBookATeleUsed);
    EXPECT_EQ(Current(), hub_->Page("TabItemAppointments"));
    // The appointments page holds a second set of pages, so reaching the outer page does not yet
    // prove that the tele-interview was opened.
    EXPECT_EQ(hub_->findChild<QStackedWidget*>("TabControlAppointments")->currentWidget()->objectName(),
              "TabItemBookATele");
    EXPECT_FALSE(OverlayShown);
}

TEST_F(THubNavigation, EachCircleReportsItsUsageEventAndTheSubmitEventCarriesTheQuotesDetails) {
    // The submission circle takes clicks once everyone has accepted.
    AcceptEveryone();
    // The stored acceptances take effect on the circles when the hub initialises again, so this
    // must follow AcceptEveryone.
    hub_->FrameShortInitialize();
    quote_.SetIntermediaryCode("INT9");
    quote_.SetBrokerageCode("BRK4");
    quote_.SetIntermediaryType(1);
    struct {
        const char* circle;
        TKActionType event;
        const char* page;
    } rows[] = {{"CirclePolicyHolder", TKActionType::mtPolicyHolderClick, "TabItemSection1PolicyHolder"},
                {"CircleBeneficiaries", TKActionType::mtBeneficiariesClick, "TabItemSection7Beneficiaries"},
                {"CirclePremium", TKActionType::mtPremiumPayerClick, "TabItemSection8Premium"},
                {"CircleBrokerNotes", TKActionType::mtBrokerNotesClick, "TabItemNotes"},
                {"CircleDocuments", TKActionType::mtBrokerDocumentsClick, "TabItemDocuments"},
                {"CircleSubmitPolicy", TKActionType::mtSubmitClick, "TabItemSubmission"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.circle);
        // The previous round left a section page open, and the circles sit on the main page.
        hub_->ShowMainPage();
        ClickCircle(r.circle);
        // The event is already there after the two turns of ClickCircle, before the delay that
        // brings up the page.
        ASSERT_EQ(Events.size(), 1u);
        EXPECT_EQ(Events[0].Action, r.event);
        delays_.Advance(250);
        EXPECT_EQ(Current(), hub_->Page(r.page));
        EXPECT_FALSE(OverlayShown);
    }
    // The submit circle is last in the table, so its event is the one still held. The reference is
    // good until the next ClickCircle, which empties Events.
    const TUsageEvent& submit = Events[0];
    EXPECT_EQ(submit.PackageCode, quote_.PackageCode());
    EXPECT_DOUBLE_EQ(submit.PremiumAfterDiscount, service_->MinimumAfterDiscountPremium());
    // The adviser's own codes come from the RegisteredAdviser callback, the broker code without
    // its blanks. The intermediary's codes are read from the quote.
    EXPECT_EQ(submit.Brokercode, "BR001");
    EXPECT_EQ(submit.HouseCode, "HC77");
    EXPECT_EQ(submit.IntermediaryBrokercode, "INT9");
    EXPECT_EQ(submit.IntermediaryHouseCode, "BRK4");
    EXPECT_EQ(submit.IntermediaryType, advisers::TRegistrationHelper::UserTypeToString(1));
    // Without this check the comparison above would also pass if the helper and the event both
    // gave an empty text.
    EXPECT_FALSE(submit.IntermediaryType.empty());
    // The other circles' events carry nothing.
    ClickCircle("CirclePremium");
    EXPECT_EQ(Events[0], navigation::PlainEvent(TKActionType::mtPremiumPayerClick));
    // The last click has left an opening pending, which is run out before the hub is torn down.
    delays_.RunAll();
}

TEST_F(THubNavigation, TheNotesPageLoadsTheStoredNotes) {
    // Notes are stored as Base64 of their HTML under the fixed number 0, not under a life. The
    // plain text compared below shows that they were both decoded and read as markup.
    App().SetValues("0_NOTES", EncodeBase64("<p>Call the client on <b>Friday</b></p>"));
    ClickCircle("CircleBrokerNotes");
    delays_.Advance(250);
    EXPECT_EQ(Current(), hub_->Page("TabItemNotes"));
    EXPECT_EQ(hub_->findChild<QTextEdit*>("TMSFMXRichEditor1")->toPlainText(), "Call the client on Friday");
}

// The required-field lists: every code lists one edit named after it, placed in the
// container its opening marks; an opening marks exactly its lists' edits.
class THubMarks : public THubNavigation {
protected:
    // The base SetUp has already built a hub with other lists, so it is replaced once the folder
    // points to the test's own file. The edits are placed before the new hub is initialised and
    // shown.
    void SetUp() override {
        THubTest::SetUp();
        std::ofstream ini(dir_.Path() / "app.ini");
        // Each code gets a section of its own, for example [SECTION8] with
        // REQUIRED_VALUES=mark_SECTION8, so a glowing edit tells which list was applied.
        for (const std::string& code : navigation::HubSectionCodes())
            ini << "[" << code << "]\nREQUIRED_VALUES=mark_" << code << "\n";
        // Closed here so that the text is on disk before the new hub can read it.
        ini.close();
        Folders().sSourcePath = dir_.Path().string();
        MakeHub();
        // MakeHub gave a new hub without the test's callbacks, so they are set again.
        Install();
        // Read at each call, so a test can switch OccExtension between two openings.
        hub_->OccupationHasExtension = [this](int) { return OccExtension; };
        struct {
            QWidget* host;
            const char* container;
            std::vector<const char*> codes;
        } places[] = {
            {hub_->findChild<QScrollArea*>("VertScrollBoxSection1")->widget(), "",
             {"SECTION1_LEGALENTITY", "SECTION1_NATURALPERSON", "SECTION1_NATURALPERSON_FEMALE_MARRIED"}},
            {hub_->findChild<QScrollArea*>("VertScrollBoxSection2")->widget(), "",
             {"SECTION2", "SECTION2_FEMALE_MARRIED", "SECTION3"}},
            {&Spy(K::Section4), "VertScrollBoxSection4A", {"SECTION4A", "SECTION4ANOOCCEXT"}},
            {&Spy(K::Section4), "VertScrollBoxSection4B", {"SECTION4B"}},
            {&Spy(K::Section4), "VertScrollBoxSection4H", {"SECTION4H"}},
            {&Spy(K::Premium), "ListBoxBankingDetails", {"SECTION8"}},
            {&Spy(K::Section4D), "", {"SECTION4D", "RPAR2_Questions_Group4", "RPAR2_REQUIRED_VALUES_Group1"}},
            {&Spy(K::Submission), "", {"SECTION6B", "SECTIONSUBMIT"}},
        };
        for (const auto& p : places) {
            QWidget* host = p.host;
            // The spies lack the real sections' containers, so a plain widget with the expected
            // object name is added. An empty name puts the edits straight into the host. Qt
            // parents own both widgets and edits.
            if (*p.container) {
                host = new QWidget(p.host);
                host->setObjectName(p.container);
            }
            for (const char* code : p.codes) {
                auto* e = new controls::TKEdit(host);
                e->setObjectName(QString("mark_") + code);
            }
        }
        hub_->FrameInitializeBeforeShow();
        hub_->FrameShortInitialize();
        hub_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        hub_.reset();
        THubTest::TearDown();
    }
    // The marked edits' codes.
    std::vector<std::string> Marked() {
        std::vector<std::string> codes;
        // The whole hub is searched, not just the open page, so an edit marked in the wrong
        // section is found too.
        for (controls::TKEdit* e : controls::OwnChildren<controls::TKEdit>(hub_.get()))
            if (e->objectName().startsWith("mark_") && e->GlowVisible()) codes.push_back(e->objectName().mid(5).toStdString());
        // Sorted by code, so the expected lists do not depend on the order in which the edits were
        // created.
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    void Open(const char* circle) {
        // Marks from an earlier opening are wiped first, so that Marked reports this opening
        // alone.
        for (controls::TKEdit* e : controls::OwnChildren<controls::TKEdit>(hub_.get())) e->SetShowInnerGlow(false);
        ClickCircle(circle);
        if (hub_->PopupMultipleLives()->isVisible())
            hub_->ListBoxQuoteUsersItemClick(hub_->ListBoxQuoteUsers()->item(1));
        // Run to the end rather than by a fixed amount, because the marks are read once the
        // opening has finished.
        delays_.RunAll();
        QApplication::processEvents();
    }
    vx::testing::TTempDir dir_;
    bool OccExtension = false;
};

TEST_F(THubMarks, EachOpeningMarksItsOwnLists) {
    using V = std::vector<std::string>;
    Open("CirclePolicyHolder");
    // The lists for a legal entity and for a married woman sit in the same container and must stay
    // unmarked.
    EXPECT_EQ(Marked(), V{"SECTION1_NATURALPERSON"});
    // The interactive option decides two things together: whether the SECTION3 list is marked and
    // whether its layout is shown. Both are checked with the option on, then off.
    quote_.SetLifeAssuredInteractiveOption(1);
    Open("CircleInsuredLives");
    EXPECT_EQ(Marked(), (V{"SECTION2", "SECTION3"}));
    EXPECT_TRUE(hub_->findChild<QWidget*>("LayoutSection3InteractiveDiscount")->isVisibleTo(hub_.get()));
    quote_.SetLifeAssuredInteractiveOption(0);
    Open("CircleInsuredLives");
    EXPECT_EQ(Marked(), V{"SECTION2"});
    EXPECT_FALSE(hub_->findChild<QWidget*>("LayoutSection3InteractiveDiscount")->isVisibleTo(hub_.get()));
    Open("CircleUnderWriting");
    EXPECT_EQ(Marked(), (V{"SECTION4ANOOCCEXT", "SECTION4B", "SECTION4H"}));
    // The occupation extension swaps one list for another: SECTION4A takes the place of
    // SECTION4ANOOCCEXT, while SECTION4B and SECTION4H are marked either way.
    OccExtension = true;
    Open("CircleUnderWriting");
    EXPECT_EQ(Marked(), (V{"SECTION4A", "SECTION4B", "SECTION4H"}));
    Open("CirclePremium");
    EXPECT_EQ(Marked(), V{"SECTION8"});
    Open("CircleInsuranceHistory");
    EXPECT_EQ(Marked(), (V{"RPAR2_Questions_Group4", "RPAR2_REQUIRED_VALUES_Group1", "SECTION4D"}));
    AcceptEveryone();
    // As in the usage event test, the submission circle takes clicks after the hub has read the
    // acceptances again.
    hub_->FrameShortInitialize();
    Open("CircleSubmitPolicy");
    EXPECT_EQ(Marked(), (V{"SECTION6B", "SECTIONSUBMIT"}));
    Open("CircleBeneficiaries");
    // Beneficiaries marks none of the test's edits, which also shows that the marks of the
    // submission page before it did not linger.
    EXPECT_EQ(Marked(), V{});
}

}  // namespace
}  // namespace vx::wizard::testing
