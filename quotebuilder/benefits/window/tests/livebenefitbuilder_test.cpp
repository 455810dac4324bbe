// The benefit page over the priced sample quote in the builder frames' test host (two
// lives: WDFB with member WDEF; WDLS with its rider DALF), with the shipped settings
// file, scripted dialogs and virtual delays.
#include <gtest/gtest.h>

#include "app/controls/window/delayedexecution.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QStackedWidget>
#include <QScrollBar>
#include <QScrollArea>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <fstream>
#include <optional>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "productmodel/definitions/keptvalues.h"
#include "foundation/initialize.h"
#include "foundation/dbcache.h"
#include "engine/pmvalues.h"
#include "foundation/startupstate.h"
#include "quotebuilder/benefits/window/benefitsloadingframe.h"
#include "quotebuilder/benefits/window/designerform.h"
#include "quotebuilder/benefits/window/editriderbenefitframe.h"
#include "quotebuilder/benefits/window/funeralsummaryframe.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/benefits/window/quotebenefitframe.h"
#include "quotebuilder/benefits/window/riderbenefitframe.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quotebuilder/benefits/window/tests/samplequotehost.h"
#include "platform/memtable.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::benefits {
namespace {

// Fixture for the page as a whole. Delays run on a virtual clock, so a test acts, then calls
// delays.RunAll() or Advance() to let the page's postponed work happen, and only then looks at
// rows and labels. Q() is the quote behind the page, and On(life, benefit) picks the benefit its
// setters and getters act on. Dialogs and busy messages are recorded in dialogs->Shown and
// host->Shown. Changes to the quote, the settings or the client store belong before Show(), unless
// the test refreshes the page itself.
class LiveBenefitBuilderTest : public TSampleQuoteHostTest {
protected:
    void SetUp() override {
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        ASSERT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        // The folders are captured before the source path is overwritten, so that folders_.reset()
        // in TearDown can give the next test the earlier path back. Capturing them after the
        // assignment would keep the changed path.
        folders_.emplace(Folders());
        Folders().sSourcePath = shipped;
        TSampleQuoteHostTest::SetUp();
        // The frame is made after the base SetUp, which provides the host and the priced quote,
        // and after the source path points at the settings folder the page is to use.
        frame = std::make_unique<TframeLiveBenefitBuilder>();
        frame->resize(900, 600);
    }
    void TearDown() override {
        // The frame goes first, because it sits in the host and shows a quote that both belong to
        // the base fixture. The folders go back last, when nothing of the page is left to read
        // them.
        frame.reset();
        // The client store is closed only for tests that opened it through PeopleInClientStore;
        // the others leave storeOpen_ false.
        if (storeOpen_) TCRMUser::FinalizeCRMDBStore();
        TSampleQuoteHostTest::TearDown();
        folders_.reset();
    }
    // Shows the page as the editor does and lets the first refresh run.
    void Show() {
        // Hosting the frame asks for a refresh that is postponed on the virtual clock. Without the
        // RunAll that follows, the life tabs and rows would not be there yet for the test to find.
        host->Host(*frame);
        delays.RunAll();
    }
    void SelectLife(int tab) {
        // Changing the tab makes the page build the rows of another life, partly in delayed steps.
        // Row pointers fetched before this call belong to the earlier life and should be looked up
        // again.
        frame->LifeTabs()->setCurrentIndex(tab);
        delays.RunAll();
    }
    QWidget* Row(const std::string& tag) { return frame->RowOf(tag); }
    std::vector<std::string> Tags() {
        std::vector<std::string> tags;
        // The tags come in the order of the rows on the page, so comparing the whole vector checks
        // the order of the benefits as well as their presence. A tag reads code=benefit number, as
        // in "WDLS=-1" for a benefit that is offered but not yet on the quote; a rider's tag adds
        // a comma and the rider number.
        for (QWidget* r : frame->Rows()) tags.push_back(r->property("TagString").toString().toStdString());
        return tags;
    }
    // isHidden is asked rather than isVisible, because a widget counts as visible only when its
    // whole window is on screen, and many of these tests never show the window. A null widget
    // counts as not shown, so a missing button and a hidden one look alike here.
    static bool Shown(QWidget* w) { return w && !w->isHidden(); }
    static QLineEdit* Edit(QWidget* row, const char* name) { return TframeLiveBenefitBuilder::GetObj<QLineEdit>(row, name); }
    static QCheckBox* Box(QWidget* row, const char* name) { return TframeLiveBenefitBuilder::GetObj<QCheckBox>(row, name); }
    // Types into a row's edit and leaves it.
    void TypeAndLeave(QWidget* row, const char* name, const QString& text) {
        QLineEdit* e = Edit(row, name);
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is emitted by hand. The focus-out event is then sent straight to the edit and handled
        // before sendEvent returns. The page sees typing followed by an exit even when no window
        // is active.
        e->setText(text);
        Q_EMIT e->textEdited(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(e, &out);
    }
    // The older man without his funeral cover: a life without benefits, to whom the
    // product model offers its main benefits.
    int AddEmptyLife() {
        // The removal works on the current benefit, so the funeral cover has to be selected first.
        // The return value is the index of the older man's tab, for SelectLife. Called after the
        // page is filled, this also needs ClearAllAvailableBenefits and a refresh, as the usage
        // test does.
        On(Older, Funeral);
        Q().RemoveCurrentBenefit(false);
        Q().ReIndexBenefitSequences(true);
        return 0;
    }
    // Another main benefit of the younger man, numbered after his others.
    std::string AddBenefitOfMan(const std::string& code, const std::string& termType, double amount) {
        // The number 9 keeps the new benefit clear of those the younger man already has. It goes
        // into the row twice, as the text seq_no and as the number in BENEFIT_NO, and is returned
        // so that the caller can build the row's tag.
        const std::string seq = "9";
        vx::testing::AppendQuoteRow(Q(), TQuoteTable::Benefits,
                                    {{"life_assured_seq_no", Man}, {"seq_no", seq}, {"quote_code", Q().Code()},
                                     {"BENEFIT_NO", 9LL}});
        // The row was appended directly to the table, so the cascade from the lives runs before On
        // looks for it. Everything after On writes to the current benefit, and a setter placed
        // above that line would change another one. The new benefit is still current on return,
        // which lets a caller add further fields.
        Q().RunCascade(*Q().Table(TQuoteTable::LifeRole));
        On(Man, seq);
        Q().SetBenefitDescription(code);
        Q().SetBenefitTemporaryCode(code);
        Q().SetBenefitTermType(termType);
        Q().SetBenefitTermTypeTemp(termType);
        Q().SetBenefitFundingOption("STLV");
        Q().SetBenefitGuaranteeOption("NONE");
        Q().SetBenefitCommissionMaximum(100);
        Q().SetBenefitCommissionUpfront(40);
        Q().SetBenefitUnderwritingOption("P");
        Q().SetBenefitPaymentTerm(10);
        Q().SetBenefitGrowthOption("NON");
        Q().SetBenefitGrowthType("NONE");
        // The insured amount is marked as the value entered, so pricing works from the amount to
        // the premium and not the other way round.
        Q().SetBenefitInsuredAmountEntered(true);
        Q().SetBenefitInsuredAmount(amount);
        return seq;
    }
    // The page reads these settings instead of the shipped ones.
    void UseSettings(const std::string& text) {
        settingsDir_.emplace();
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // and closed before the page can read it. The folder is held in a member because it has to
        // last as long as the page may read its settings. Call this before Show().
        std::ofstream(settingsDir_->Path() / "bbuilder.ini") << text;
        Folders().sSourcePath = settingsDir_->Path().string();
    }
    // The lives as clients of the adviser's store, so that their tabs are named.
    void PeopleInClientStore() {
        // The order matters: old store state is dropped, the store is opened, its tables are
        // prepared, and then the quote's people are imported. storeOpen_ is set only after the
        // opening succeeded, so TearDown closes nothing that was not opened. A failed assertion
        // here leaves this helper but not the calling test.
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
        storeOpen_ = true;
        TLumoraDataEntityCRMBridge::ImportUserIntoCRMFromLumoraDataEntity(Q());
    }
    std::string TermTag() { return "WDLS=" + Term; }
    std::string RiderTag() { return "DALF=" + Term + "," + Rider; }

    std::optional<vx::testing::TScopedState<TFolders>> folders_;
    std::optional<vx::testing::TTempDir> settingsDir_;
    bool storeOpen_ = false;
    std::unique_ptr<TframeLiveBenefitBuilder> frame;
};

// With two lives the first two tabs show and the third does not. For the older man the offered
// life cover with number -1 stands before the funeral cover he holds, so rows follow the order of
// the settings and not whether a benefit is on the quote.
TEST_F(LiveBenefitBuilderTest, EachLifeGetsATabAndItsBenefitsInTheirSections) {
    Show();
    ASSERT_TRUE(frame->LifeTabs()->isTabVisible(0));
    ASSERT_TRUE(frame->LifeTabs()->isTabVisible(1));
    EXPECT_FALSE(frame->LifeTabs()->isTabVisible(2));
    EXPECT_EQ(frame->LifeTabs()->currentIndex(), 0);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    EXPECT_FALSE(host->BusyShowing());

    // The older man's funeral cover is on the quote; a life with a benefit is offered its
    // companions: the package's life cover still shows for him to add.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"WDLS=-1", "WDFB=" + Funeral}));

    // The younger man: term cover with its disability rider; his place in the funeral
    // is a linked benefit and has no row.
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr) << ::testing::PrintToString(Tags());
    EXPECT_TRUE(Box(term, "chkboxBenefitDesc")->isChecked());
    EXPECT_TRUE(Shown(TframeLiveBenefitBuilder::GetObj(term, "btnCalculate")));
    // Amounts in a row are grouped in thousands with a space and carry no currency sign, unlike
    // the totals under the list.
    EXPECT_EQ(Edit(term, "txtSumAssured")->text().toStdString(), "1 000 000");
    QWidget* rider = Row(RiderTag());
    ASSERT_NE(rider, nullptr) << ::testing::PrintToString(Tags());
    EXPECT_EQ(Box(rider, "chkboxRiderDesc")->text().toStdString().find("(DALF)") != std::string::npos, true);
    // rfind with position 0 can match only at the start of the tag, so npos means that the tag
    // does not begin with WDEF. The loop therefore checks that the linked funeral benefit got no
    // row of any number.
    for (const std::string& t : Tags()) EXPECT_EQ(t.rfind("WDEF", 0), std::string::npos) << t;
}

// The older man's funeral cover of 30 000 holds the younger man as an extended-family
// member of 15 000: its row and the life's total both count 45 000.
TEST_F(LiveBenefitBuilderTest, TheFuneralRowAndTheTotalCountTheMembersAlike) {
    Show();
    SelectLife(0);
    QWidget* funeral = Row("WDFB=" + Funeral);
    ASSERT_NE(funeral, nullptr) << ::testing::PrintToString(Tags());
    EXPECT_EQ(Edit(funeral, "txtSumAssured")->text().toStdString(), "45 000");
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalSumAssuredBottom")->text().toStdString(), "R45 000");
}

// Without the older man's funeral cover, the younger man's priced term cover leaves the
// package's funeral cover to add beside it.
TEST_F(LiveBenefitBuilderTest, APricedBenefitLeavesThePackagesOtherBenefitToAdd) {
    // The cover is removed before Show(), so the first refresh already works out what may be
    // offered without it.
    AddEmptyLife();
    Show();
    SelectLife(1);
    On(Man, Term);
    // Being priced is the point of the case: the row for the funeral cover has to be offered
    // although the term cover beside it already has its figures.
    ASSERT_TRUE(Q().IsCurrentBenefitCalculated());
    EXPECT_NE(Row(TermTag()), nullptr) << ::testing::PrintToString(Tags());
    EXPECT_NE(Row("WDFB=-1"), nullptr) << ::testing::PrintToString(Tags());
}

// "Add benefits" on a life the product model offers nothing more says so and leaves the
// list as it was, rather than an empty pick page.
TEST_F(LiveBenefitBuilderTest, AddBenefitsOnALifeThatCanTakeNothingMoreSaysSo) {
    Show();
    SelectLife(1);
    // Messages from building the page are dropped, so the comparison below sees just what the
    // click on "Add benefits" says.
    dialogs->Shown.clear();
    frame->Control<QPushButton>("CornerButton3")->click();
    delays.RunAll();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"No other benefit can be added to this life."});
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    // The refusal has to take the busy overlay away again; an early return that left it up would
    // block the page.
    EXPECT_FALSE(host->BusyShowing());
}

// Refresh requests are gathered: several made close together, and one made while a refresh is
// running, end in a single pass. RefreshesDone counts the finished passes, which makes the merging
// measurable.
TEST_F(LiveBenefitBuilderTest, RequestsCloseTogetherGiveOneRefresh) {
    Show();
    const int before = frame->RefreshesDone();
    frame->RequestRefresh();
    frame->RequestRefresh();
    // Four units of virtual time after the requests nothing has run, so the refresh waits longer
    // than that for further requests.
    EXPECT_EQ(delays.Advance(4), 0);
    // A request while it runs (as its steps wait for the overlay's paint): served by the
    // running one.
    bool askedWhileRunning = false;
    // The observer is called after paints and passes over those outside a refresh. The flag lets
    // it ask once; asking at each paint would mean one more request per step of the refresh.
    controls::TDelayedExecution::SetAfterPaintObserver([&] {
        if (askedWhileRunning || !frame->RefreshRunning()) return;
        askedWhileRunning = true;
        frame->RequestRefresh();
    });
    delays.RunAll();
    // The observer is set on the class, not on an object, and refers to local variables of this
    // test. It has to be removed before they go out of scope.
    controls::TDelayedExecution::SetAfterPaintObserver({});
    EXPECT_TRUE(askedWhileRunning);
    // Three requests were made, two before the refresh and one during it, and the count rises by
    // one.
    EXPECT_EQ(frame->RefreshesDone(), before + 1);
    EXPECT_FALSE(frame->RefreshRunning());
}

TEST_F(LiveBenefitBuilderTest, TheTotalsWaitForEveryBenefitToBePriced) {
    Show();
    SelectLife(1);
    On(Man, Term);
    const double premium = Q().BenefitTotalPremium();
    ASSERT_GT(premium, 0);
    // The wording is 35 characters long with its trailing space, so left(35) checks the text and
    // leaves out the amount that follows it.
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremium")->text().left(35),
              QString("Total cost (Including policy fee): "));
    // The sum is the term cover of 1 000 000 plus the younger man's place of 15 000 in the older
    // man's funeral cover. That place has no row of its own but still counts in his total.
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalSumAssuredBottom")->text().toStdString(),
              Format("%.0m", {1015000.0}));

    On(Man, Term);
    // A premium of zero is what the totals read as not priced. One such benefit is enough to
    // replace the total with the wording and to empty the label under the premium column. On is
    // called again first, so the zero lands on the term cover and not on whichever benefit the
    // page left current.
    Q().SetBenefitTotalPremium(0);
    frame->RefreshTotals();
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremium")->text(), "Total cost: (not all benefits calculated)");
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremiumBottom")->text(), "");
}

// The sample has two lives and the loop adds ten, each with its own client number from 900 to 909.
// Twelve lives meet eleven tabs, so one life is left over: one message appears and eleven tabs
// stay visible.
TEST_F(LiveBenefitBuilderTest, ATwelfthLifeGetsNoTab) {
    Show();
    engine::fixtures::TSampleQuoteBuilder b(Q());
    for (int i = 0; i < 10; ++i) {
        b.AddLife("F", EncodeDate(1980, 1, 1 + i));
        Q().SetLifeAssuredCRMClientID(900 + i);
    }
    dialogs->Shown.clear();
    // The tabs are refreshed by a direct call, which works at once. No delay has to run before the
    // message is checked.
    frame->RefreshLifeTabs();
    const auto texts = dialogs->Texts();
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "This quote has reached the maximum number of life assureds. The application cannot continue.");
    int visible = 0;
    for (int i = 0; i < frame->LifeTabs()->count(); ++i) visible += frame->LifeTabs()->isTabVisible(i) ? 1 : 0;
    EXPECT_EQ(visible, 11);
}

// With his funeral cover gone, the older man is offered both covers, so both tags end in -1. Such
// a row is empty: unticked, without an amount, and without the Detail and Calculate buttons, which
// need a benefit on the quote to work on. A life with nothing on it gets the same wording in place
// of a total as one with unpriced benefits.
TEST_F(LiveBenefitBuilderTest, AnOfferedShowcaseBenefitHasAnEmptyRowWithoutButtons) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"WDLS=-1", "WDFB=-1"})) << ::testing::PrintToString(frame->OfferedList(tab)) << ::testing::PrintToString(dialogs->Texts());
    QWidget* offered = Row("WDLS=-1");
    ASSERT_NE(offered, nullptr);
    EXPECT_FALSE(Box(offered, "chkboxBenefitDesc")->isChecked());
    EXPECT_FALSE(Shown(TframeLiveBenefitBuilder::GetObj(offered, "btnOpenBenefitDetail")));
    EXPECT_FALSE(Shown(TframeLiveBenefitBuilder::GetObj(offered, "btnCalculate")));
    EXPECT_EQ(Edit(offered, "txtSumAssured")->text(), "");
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremium")->text(), "Total cost: (not all benefits calculated)");
}

// Ticking an offered row puts the benefit on the quote. Where the settings hold defaults for it,
// as for WDLS, nothing needs to be asked and the list stays.
TEST_F(LiveBenefitBuilderTest, TickingABenefitWithDefaultsKeepsTheList) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    QWidget* offered = Row("WDLS=-1");
    ASSERT_NE(offered, nullptr);
    const int before = Q().GetTotalNumberOfBenefits();
    Box(offered, "chkboxBenefitDesc")->setChecked(true);
    delays.RunAll();
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before + 1);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(Q().BenefitDescription(), "WDLS");
    // The same row widget is looked at again: its tag changes from "WDLS=-1" to the number of the
    // new benefit instead of a new row taking its place. The new benefit is also the quote's
    // current one, which is where BenefitSeqNo comes from.
    EXPECT_EQ(offered->property("TagString").toString().toStdString(), "WDLS=" + Q().BenefitSeqNo());
    EXPECT_TRUE(Shown(TframeLiveBenefitBuilder::GetObj(offered, "btnCalculate")));
}

// A benefit without defaults needs the adviser's input, so ticking it leads to its detail page.
// The change happens in two steps: the busy message is put up during the tick itself, and the page
// changes when the event loop turns.
TEST_F(LiveBenefitBuilderTest, TickingABenefitWithoutDefaultsOpensItsDetailLater) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    QWidget* offered = Row("WDFB=-1");
    ASSERT_NE(offered, nullptr) << ::testing::PrintToString(Tags());
    Box(offered, "chkboxBenefitDesc")->setChecked(true);
    // This has to be a fatal check, since back() on an empty list is undefined.
    ASSERT_FALSE(host->Shown.empty());
    EXPECT_EQ(host->Shown.back().Message, "Preparing benefit detail...");
    // Once the overlay has painted: nothing before the event loop turns, no time after.
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    // Advance(0) runs work that is due without any time passing. If the page change were moved to
    // a timed delay, this test would show it.
    delays.Advance(0);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
    EXPECT_FALSE(host->BusyShowing());
}

// A benefit is priced from its amount or from its premium, and the field left last decides which.
// The other value is set to 0, both in its field and in the quote, because it no longer fits until
// the benefit is priced again.
TEST_F(LiveBenefitBuilderTest, TheLastAmountLeftDecidesWhatDrivesThePrice) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    // A premium of 500 makes the premium the driver: the sum assured drops to 0 and the entered
    // flag becomes false. The 200000 typed next turns this round and sets the premium to 0.
    TypeAndLeave(term, "txtPremium", "500");
    On(Man, Term);
    EXPECT_EQ(Edit(term, "txtSumAssured")->text(), "0");
    EXPECT_FALSE(Q().BenefitInsuredAmountEntered());
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 500);
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 0);

    TypeAndLeave(term, "txtSumAssured", "200000");
    On(Man, Term);
    EXPECT_EQ(Edit(term, "txtPremium")->text(), "0");
    EXPECT_TRUE(Q().BenefitInsuredAmountEntered());
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 200000);
    EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), 0);

    // Leaving the premium at 0 takes the sum assured as the driver.
    TypeAndLeave(term, "txtPremium", "0");
    // A premium of 0 cannot drive a price, so the 200000 from the step before is kept and still
    // counts as the value entered.
    On(Man, Term);
    EXPECT_TRUE(Q().BenefitInsuredAmountEntered());
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), 200000);
}

// Tab out of a sum that is no amount: one message, while the message box takes the
// focus from the next field for a moment, and the field and the benefit as they were.
TEST_F(LiveBenefitBuilderTest, AnAmountThatCannotBeReadIsToldOnceAndPutBack) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    QLineEdit* amount = Edit(term, "txtSumAssured");
    QLineEdit* premium = Edit(term, "txtPremium");
    const QString before = amount->text();
    On(Man, Term);
    const double cover = Q().BenefitInsuredAmount();
    // The events are sent by hand in the order a Tab produces them: out of the amount, into the
    // premium, and then out of the premium because the message box takes the focus. The event
    // objects are reused, and their focus reasons are what tells a real exit from a box opening.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(amount, &in);
    amount->setText("25x000");
    Q_EMIT amount->textEdited(amount->text());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(amount, &out);
    QApplication::sendEvent(premium, &in);
    QFocusEvent toTheBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // This exit has the active-window reason. If the page handled it as an ordinary exit it would
    // check a field the user has not left, and a second message could follow the first.
    QApplication::sendEvent(premium, &toTheBox);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The value that you have entered is not valid."});
    EXPECT_EQ(amount->text(), before);
    On(Man, Term);
    EXPECT_DOUBLE_EQ(Q().BenefitInsuredAmount(), cover);

    // A box taking the focus from a field is no exit from it: nothing is read yet.
    dialogs->Shown.clear();
    QApplication::sendEvent(premium, &in);
    // The text is no amount at all, so reading it here would certainly raise the message. An empty
    // list of dialogs shows that the field was not read.
    premium->setText("9y9");
    QApplication::sendEvent(premium, &toTheBox);
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
}

TEST_F(LiveBenefitBuilderTest, TypingIntoAnOfferedRowAddsTheBenefit) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    QWidget* offered = Row("WDLS=-1");
    ASSERT_NE(offered, nullptr);
    const int before = Q().GetTotalNumberOfBenefits();
    QLineEdit* amount = Edit(offered, "txtSumAssured");
    amount->setText("300000");
    // Only the edit signal is sent, with no focus change and no delay run. The row is ticked and
    // the benefit added while the user is still typing, so that the amount has a benefit to go to
    // when the field is left.
    Q_EMIT amount->textEdited("300000");
    EXPECT_TRUE(Box(offered, "chkboxBenefitDesc")->isChecked());
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before + 1);
}

// The sum assured drives the price of this cover, so a failed calculation keeps the amount and
// sets the premium to 0 in the quote and in the row. An old premium beside an amount it was not
// worked out for would mislead.
TEST_F(LiveBenefitBuilderTest, AFailedCalculationDrivenByTheAmountSetsThePremiumToZero) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    // The list of pricing functions is replaced by a single one that throws, so the failure comes
    // without having to build a quote that cannot be priced.
    host->QuoteService().SetBenefitPricingRoads({[](TKDesignerQuoteDataEntity&) {
        throw EDERoziException("TEST", "The pricing failed.");
    }});
    TframeLiveBenefitBuilder::GetObj<QPushButton>(term, "btnCalculate")->click();
    EXPECT_EQ(host->Shown.back().Message, "Calculating and validating...");
    delays.RunAll();
    On(Man, Term);
    EXPECT_DOUBLE_EQ(Q().BenefitMonthlyPremium(), 0);
    EXPECT_EQ(Edit(term, "txtPremium")->text(), "0");
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(LiveBenefitBuilderTest, LongevityWithoutASumAssuredWarnsAndUnticks) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    On(Man, Term);
    // The amount is set to 0 in the quote, and no refresh runs before the tick, so the warning
    // depends on the quote's value rather than on the text in the row.
    Q().SetBenefitInsuredAmount(0);
    dialogs->Shown.clear();
    Box(term, "chkboxLongevity")->setChecked(true);
    // The box is unticked again within the same call, without any delay being run, so it does not
    // stay ticked for a longevity that was not added.
    EXPECT_FALSE(Box(term, "chkboxLongevity")->isChecked());
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The sum assured value is needed to be able to add a longevity "
                                                         "to this benefit. It cannot be zero."});
}

TEST_F(LiveBenefitBuilderTest, AnsweringNoToARemovalKeepsTheBenefit) {
    Show();
    SelectLife(1);
    QWidget* term = Row(TermTag());
    ASSERT_NE(term, nullptr);
    const int before = Q().GetTotalNumberOfBenefits();
    // The scripted answer is tied to the wording of the question, so a change of that text in the
    // page has to be made here too.
    dialogs->Answer(mrNo, "Do you want to remove the selected benefit?");
    Box(term, "chkboxBenefitDesc")->setChecked(false);
    delays.RunAll();
    // Unticking the box asks first. After No the page has to tick it again by itself, since the
    // click has already changed it. The same row widget is then used for the second round, where
    // Yes removes the benefit and the row disappears.
    EXPECT_TRUE(Box(term, "chkboxBenefitDesc")->isChecked());
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before);

    dialogs->Answer(mrYes, "Do you want to remove the selected benefit?");
    Box(term, "chkboxBenefitDesc")->setChecked(false);
    delays.RunAll();
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before - 1);
    EXPECT_EQ(Row(TermTag()), nullptr) << ::testing::PrintToString(Tags());
}

TEST_F(LiveBenefitBuilderTest, AddBenefitsOpensThePickPageOnTheLifeGroup) {
    const int tab = AddEmptyLife();
    Show();
    SelectLife(tab);
    // Another group is ticked beforehand, so the check below shows that opening the pick page goes
    // back to the life group and does not just find it as it was at the start.
    frame->Control<controls::TKRadioButton>("rbBenefitCriticalIllness")->setChecked(true);
    delays.RunAll();
    frame->Control<QPushButton>("CornerButton3")->click();
    EXPECT_EQ(host->Shown.back().Message, "Populating benefit list...");
    delays.RunAll();
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddBenefit);
    EXPECT_TRUE(frame->Control<controls::TKRadioButton>("rbBenefitLife")->isChecked());
    EXPECT_FALSE(frame->Control<controls::TKRadioButton>("rbBenefitCriticalIllness")->isChecked());
    auto* list = frame->Control<QListWidget>("ListViewBenefitSelection");
    // Without this check an empty list would pass the loop that follows without testing one code.
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i) {
        const std::string code = list->item(i)->data(Qt::UserRole).toString().toStdString();
        // Group 0 is the life group in the settings. The code is taken from the item's user data,
        // because the visible text is the benefit's name.
        EXPECT_EQ(LiveBuilderSettings().BenefitGroup(code), 0) << code;
    }
}

}  // namespace
}  // namespace vx::benefits

namespace vx::benefits {
namespace {

// Settings of two sections: life cover first, funeral cover in a section of its own.
constexpr const char* kTwoSections =
    "[BENEFITGROUPS]\nWDLS=0\nWDFB=1\n"
    "[SECTIONS]\n0=Life\n1=Funeral\n"
    "[SECTION-0]\nSHOWCASEBENEFITS=WDLS\n"
    "[SECTION-1]\nSHOWCASEBENEFITS=WDFB\n"
    "[DEFAULTS]\nBENEFITS0=WDLS\nDEFAULTSECTIONNAME0=DEFAULT-LIFE\n"
    "[DEFAULT-BASE]\nfunding_option=STLV\n[DEFAULT-LIFE]\nfunding_option=STLV\n";

// Besides taking two pictures, the test checks the division into sections. It prepares the quote,
// the settings and the client store before the first Show(), as the page reads them while it
// builds tabs and rows.
TEST_F(LiveBenefitBuilderTest, Pictures) {
    constexpr int kWidth = 1340, kHeight = 820;
    // The younger man also holds funeral cover of his own, so that both sections show.
    const std::string funeral = AddBenefitOfMan("WDFB", "FB", 50000);
    // AddBenefitOfMan leaves the new funeral cover current, so these two values go to it. The
    // guarantee option replaces the "NONE" that the helper has set.
    Q().SetBenefitGuaranteeOption("SHRT");
    Q().SetDefaultExtendedBenefitInsuredAmount(20000);
    UseSettings(kTwoSections);
    PeopleInClientStore();
    Show();
    SelectLife(1);
    frame->btnCalculateAllClick();
    delays.RunAll();
    // Pricing all benefits has to pass without a message before a picture is worth taking; the
    // text of a message would say which input is missing.
    ASSERT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    ASSERT_EQ(Tags(), (std::vector<std::string>{TermTag(), RiderTag(), "WDFB=" + funeral}));
    // The "Tag" property of a row holds the number of its section, so the term cover is in section
    // 0 and the funeral cover in section 1 of kTwoSections.
    EXPECT_EQ(Row(TermTag())->property("Tag").toInt(), 0);
    EXPECT_EQ(Row("WDFB=" + funeral)->property("Tag").toInt(), 1);
    frame->resize(kWidth, kHeight);
    controls::TFMXFontChanger::SetDefaultFont(frame.get());
    // Changes of size and font are laid out when events are processed. Without this step the
    // picture could show the earlier layout.
    QApplication::processEvents();
    vx::testing::TakePicture(*frame, "benefit_page", QSize(kWidth, kHeight));

    const int empty = 0;
    On(Older, Funeral);
    Q().RemoveCurrentBenefit(false);
    Q().ReIndexBenefitSequences(true);
    // The older man's cover is taken away after the page has already worked out its offers. They
    // have to be cleared, so that selecting his tab works them out for a life without benefits.
    frame->ClearAllAvailableBenefits();
    SelectLife(empty);
    frame->Control<QPushButton>("CornerButton3")->click();
    delays.RunAll();
    QApplication::processEvents();
    vx::testing::TakePicture(*frame, "benefit_pick_page", QSize(kWidth, kHeight));
}

// A third life is added without a title. The product model can offer it nothing until its details
// are complete, so the page shows the message from validation and an empty list. The overlay and
// the running flag are checked as well, because this path leaves the refresh early.
TEST_F(LiveBenefitBuilderTest, ALifeOfferedNothingShowsItsValidationMessageAndNoRows) {
    engine::fixtures::TSampleQuoteBuilder b(Q());
    b.AddLife("F", EncodeDate(1985, 3, 10));
    Q().SetLifeAssuredCRMClientID(777);
    Show();
    // Show() may already have raised messages for the incomplete life. Clearing them ties the text
    // checked below to the selection of its tab.
    dialogs->Shown.clear();
    SelectLife(2);
    EXPECT_TRUE(Tags().empty());
    ASSERT_FALSE(dialogs->Texts().empty());
    EXPECT_EQ(dialogs->Texts().back(), "Please select the life's title.");
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_FALSE(frame->RefreshRunning());
}

}  // namespace
}  // namespace vx::benefits

namespace vx::benefits {
namespace {

// The detail page of a benefit row, opened as its Detail button opens it.
// The adviser's quote as the road builds it (docs/sample-figures.md): life 1, the man of
// 40, holds the term cover of 1 000 000 with its disability rider of 500 000 and the
// premium waiver for life 2; life 2, the man of 45, holds the funeral cover of 30 000 with
// his son as child member of 20 000; both single accountants with an income of R1 (the
// income index 100), the son entered with R1 too. The benefit page shows each life's
// total, worked by hand on the sample line's rows (each premium's working is with the
// engine's test of the adviser's quote): life 1 the term cover 332.53, the rider 96.64 and
// the waiver beside it 4.29, with the policy fee 0.00 and the interactive fee 25.00:
// 458.46; life 2 the funeral cover 62.06 and the child 8.01, with the fees: 95.07. In
// Namibia 374.88 + 124.64 + 5.52 + 28.00 = 533.04 and 67.50 + 8.92 + 28.00 = 104.42.
class RoadQuoteOnTheBenefitPage : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        ASSERT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        TPricedSampleQuoteTest::SetUp();
        folders_.emplace(Folders());
        Folders().sSourcePath = shipped;
        // Qt needs its application object before any widget is created, so this comes before the
        // host and the frame are built later in BuildRoadQuote.
        vx::testing::ScreenApp();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        InstallQuoteFileServices();
    }
    void TearDown() override {
        // The frame is released before the host it sits in. The country is set back to 0 because
        // the test ends with country 1 and the setting would carry over into later tests.
        frame.reset();
        host.reset();
        dialogs.reset();
        folders_.reset();
        ApplyCountry(0);
        TPricedSampleQuoteTest::TearDown();
    }
    void BuildRoadQuote(std::uint8_t country) {
        ApplyCountry(country);
        pm_.SetCountry(country);
        // Values read for the country before would otherwise be served again, and the second round
        // of the test would price with the first country's figures. Both stores are therefore
        // emptied before the new quote is started.
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        quote_.InitializeDAO("");
        engine::fixtures::TSampleQuoteBuilder b(quote_);
        const std::string one = b.AddLife("M", EncodeDate(1982, 5, 15), 1, "No", 1);
        // The setter writes to the life that AddLife has just added, so it has to follow each call
        // directly. The birth dates and this value feed the premiums worked by hand above;
        // changing one of them changes the expected totals.
        quote_.SetLifeAssuredEducation(1);
        const std::string two = b.AddLife("M", EncodeDate(1977, 5, 15), 1, "No", 1);
        quote_.SetLifeAssuredEducation(1);
        const std::string child = b.AddLife("M", EncodeDate(2014, 1, 20), 1, "No", 1);
        quote_.SetLifeAssuredEducation(1);
        const std::string term = b.AddBenefit(one, "WDLS", "TR", 1000000, 10);
        quote_.SetBenefitPaymentTerm(10);
        b.AddRider(term, "DALF", "DT", 500000);
        const std::string waiver = b.AddRider(term, "WBOL", "WD", 0);
        // The waiver has to be the current rider before its life is set. It hangs on life 1's
        // cover but is tied to life 2, which is why its cost shows up in the total of the first
        // tab.
        ASSERT_TRUE(quote_.SelectRiderBenefit(waiver));
        quote_.SetRiderLifeAssured(two);
        const std::string funeral = b.AddBenefit(two, "WDFB", "FB", 30000, 0);
        b.AddFuneralMember(funeral, child, "TDCH", "FC", "K", 20000);
        // What the client pages ask of every life besides, the lives kept as above.
        vx::testing::CompleteForValidation(quote_);
        // Moving through the table makes each life current in turn, and the setters write to that
        // one. The loop undoes what the completion above may have filled in for these two fields,
        // as other values there would shift the premiums.
        TMemTable& roles = quote_.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            quote_.SetLifeAssuredEducation(1);
            quote_.SetLifeAssuredOtherIncome(0);
        }
        // The order counts: the premiums come first, then the two fees, and only then is the quote
        // saved and opened in the host, so that the page finds a fully priced quote and shows
        // totals instead of the "not all benefits calculated" wording.
        engine::fixtures::PriceEveryBenefitForward(quote_);
        TPMValuesDSNImpl::CalcValueAddFee(quote_);
        TPMValuesDSNImpl::CalcPolicyFee(quote_);
        std::string failure;
        host = vx::testing::HostSavedQuote(quote_, "Road", failure);
        ASSERT_TRUE(host) << failure;
        frame = std::make_unique<TframeLiveBenefitBuilder>();
        frame->resize(900, 600);
        host->Host(*frame);
        delays.RunAll();
    }
    // Returns the whole label, wording and amount together, so a total that is not ready shows up
    // as a difference in the text.
    std::string TotalOnTab(int tab) {
        frame->LifeTabs()->setCurrentIndex(tab);
        delays.RunAll();
        return frame->Control<QLabel>("lblBenefitTotalPremium")->text().toStdString();
    }

    std::optional<vx::testing::TScopedState<TFolders>> folders_;
    std::unique_ptr<vx::testing::TScriptedDialogs> dialogs;
    vx::testing::TVirtualDelays delays;
    std::unique_ptr<vx::testing::TFrameTestHost> host;
    std::unique_ptr<TframeLiveBenefitBuilder> frame;
};

TEST_F(RoadQuoteOnTheBenefitPage, EachLifesTabShowsItsHandWorkedTotal) {
    const struct {
        std::uint8_t Country;
        const char* LifeOne;
        const char* LifeTwo;
    } rows[] = {{0, "R458,46", "R95,07"}, {1, "N$533,04", "N$104,42"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.Country));
        BuildRoadQuote(r.Country);
        // An assertion that fails in BuildRoadQuote ends just that function. Without this check
        // the test would go on with a frame that may not exist.
        if (HasFatalFailure()) return;
        EXPECT_EQ(TotalOnTab(0), std::string("Total cost (Including policy fee): ") + r.LifeOne);
        EXPECT_EQ(TotalOnTab(1), std::string("Total cost (Including policy fee): ") + r.LifeTwo);
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
        // BuildRoadQuote assigns the new host before the new frame. Releasing the frame and then
        // the host here keeps the old frame from still sitting in a host that is being destroyed.
        frame.reset();
        host.reset();
    }
}

// Fixture for the pages behind a row: the detail page with its own inner pages, the rider pick
// page and the rider editor. OpenDetail brings a test to a benefit's detail with the recorded
// messages cleared, and Back() presses the header's button without running the delays, so that a
// test can look at the state in between.
class LiveBenefitDetailTest : public LiveBenefitBuilderTest {
protected:
    // The page in an active window, so the keyboard's focus is real, on the second life.
    void ShowActiveOnTheSecondLife() {
        Show();
        SelectLife(1);
        QWidget* window = frame->window();
        window->show();
        window->activateWindow();
        // QApplication::focusWidget() gives null while no window of the application is active, so
        // focus tests cannot start before this. Callers wrap the helper in
        // ASSERT_NO_FATAL_FAILURE, because a failure here ends only the helper.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    static std::string FocusName() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("(nothing)");
    }
    void OpenDetail(const std::string& tag, int tab) {
        Show();
        SelectLife(tab);
        QWidget* row = Row(tag);
        ASSERT_NE(row, nullptr) << ::testing::PrintToString(Tags());
        TframeLiveBenefitBuilder::GetObj<QPushButton>(row, "btnOpenBenefitDetail")->click();
        delays.RunAll();
        ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
        // Messages from opening the page are dropped, so LastBusy() and the dialog checks in a
        // test refer to what the test does afterwards.
        dialogs->Shown.clear();
        host->Shown.clear();
    }
    TQuoteBenefitFrame* Details() { return frame->DesignerForm1()->QuoteBenefitFrame1(); }
    std::string DetailsPage() {
        // The detail has a stack of pages of its own inside the frame's pages. Moving between a
        // benefit's details, riders, loadings and extended family changes this inner stack while
        // the outer page stays pgDetail.
        auto* pages = Details()->findChild<QStackedWidget*>("TabControlBenefitDetailsFrame");
        return pages->currentWidget()->objectName().toStdString();
    }
    void ShowDetailsPage(const char* name) {
        auto* pages = Details()->findChild<QStackedWidget*>("TabControlBenefitDetailsFrame");
        pages->setCurrentWidget(pages->findChild<QWidget*>(name));
    }
    void Back() { frame->Control<QToolButton>("LayoutBenefitDetailBack")->click(); }
    std::string LastBusy() { return host->Shown.empty() ? std::string() : host->Shown.back().Message; }
    bool AncillaryLinkShown() { return Shown(frame->Control<QWidget>("LayoutAncillaryBenefits")); }
    int Riders() { return Q().GetNumberOfRiderBenefits(); }
    // The premium waiver on the current benefit, as the rider list completes it.
    std::string AddWaiver() {
        // The rider goes onto the current main benefit, so On has to be called before this helper.
        // The inserted rider is the current one while its fields are filled, and its number is
        // returned for building a row tag.
        Q().InsertRiderBenefit("WBOL");
        Q().SetRiderBenefitDescription("WBOL");
        Q().SetRiderTermType("WD");
        Q().SetRiderTermTypeTemp("WD");
        return Q().RiderBenefitSeqNo();
    }
};

TEST_F(LiveBenefitDetailTest, PickingABenefitAndOpeningADetailAreUsageEvents) {
    std::vector<TBenefitPageUsage> usage;
    // The callback is set before the page opens, so that the event from the Detail button is
    // caught too. The codes of the intermediary are set on the quote for the same reason, as the
    // event carries them.
    frame->OnUsage = [&](const TBenefitPageUsage& u) { usage.push_back(u); };
    Q().SetIntermediaryCode("INT01");
    Q().SetBrokerageCode("BRK01");
    OpenDetail(TermTag(), 1);
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].Action, TKActionType::mtBenefitViewDetail);
    EXPECT_EQ(usage[0].PackageCode, Q().PackageCode());
    // Opening a detail reports -1 as the premium, not the premium of the benefit.
    EXPECT_EQ(usage[0].Premium, -1);
    EXPECT_EQ(usage[0].IntermediaryBrokerCode, "INT01");
    EXPECT_EQ(usage[0].IntermediaryHouseCode, "BRK01");

    AddEmptyLife();
    // The quote was changed behind the page's back. Its offers are cleared and the tabs refreshed,
    // so the pick page lists what the older man can take without his funeral cover.
    frame->ClearAllAvailableBenefits();
    frame->RefreshLifeTabs();
    SelectLife(0);
    frame->Control<QPushButton>("CornerButton3")->click();
    delays.RunAll();
    auto* list = frame->Control<QListWidget>("ListViewBenefitSelection");
    ASSERT_GT(list->count(), 0);
    frame->ListViewBenefitSelectionItemClick(list->item(0));
    delays.RunAll();
    ASSERT_EQ(usage.size(), 2u);
    // A benefit taken from the pick page is reported with its own action. Two events in total show
    // that opening the pick page itself reported nothing.
    EXPECT_EQ(usage[1].Action, TKActionType::mtBenefitAddNonShowcase);
}

TEST_F(LiveBenefitDetailTest, TheDesignersCalculateButtonsPriceBehindTheOverlay) {
    OpenDetail(TermTag(), 1);
    On(Man, Term);
    // The sample is already priced. The figures are taken away first, as otherwise the check after
    // the click would pass without any calculation.
    Q().MakeBenefitUnCalculated();
    Details()->Control<QPushButton>("BenefitCalcBtn")->click();
    EXPECT_EQ(LastBusy(), "Calculating...");
    delays.RunAll();
    On(Man, Term);
    EXPECT_TRUE(Q().IsCurrentBenefitCalculated());
    EXPECT_FALSE(host->BusyShowing());

    // The other button waits for the overlay's paint, then refreshes the rider list.
    Q().MakeBenefitUnCalculated();
    Details()->Control<QPushButton>("btnBenefitCalculate")->click();
    EXPECT_EQ(LastBusy(), "Calculating...");
    On(Man, Term);
    // Between the click and the turn of the event loop the overlay is up but the benefit is still
    // unpriced, which shows that this button leaves time for the paint.
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
    delays.Advance(0);
    delays.RunAll();
    On(Man, Term);
    EXPECT_TRUE(Q().IsCurrentBenefitCalculated());
    EXPECT_FALSE(Details()->Control("lblPremiumIncludeRiderBenefits")->isHidden());
    EXPECT_EQ(Details()->RiderBenefitFrame1()->Model().Rows().size(), 1u);
    EXPECT_FALSE(host->BusyShowing());
}

// The younger man's term cover made 800 000 in its detail, priced there and left: the
// list shows his new total. Worked by hand on the sample line's rows as the standard
// figures are (docs/sample-figures.md; income index 0, a man of 40, 10 years), the term
// cover's rate 3.221 on 80 units: risk 257.68, fee 5 + 3.5 % = 14.02, policy fee 12.50,
// grossed up by 1 - (0.069 + 0.0575 + 0.025): 284.20 / 0.8485 = 334.94. His rider keeps
// its 120.20 (the benefit with it 455.14). His place of 15 000 in the older man's funeral
// cover counts on his tab too: the tabled rate at 40, 10 000 x 1.5 x (0.0004 + 0.000035 x
// 1.095^40) = 25.80, / 11.5 = 2.24348; the member's loadings at 40 with no outstanding
// term, underwriting 0.048, stamp duty 0.005, claims 0.024, contingency 0.028, lapse 0.12
// on those, profit 0.14: x 1.274064, rate 2.858; risk 4.29, fee 5.15, commission factors
// 0.0828 + 0.0552 x 1.24 (sales-fee lapse at 40) + 0.025 = 0.17625: 9.44 / 0.82375 =
// 11.46. With the interactive fee of 25.00 (the policy fee 0.00): 491.60.
TEST_F(LiveBenefitDetailTest, ASmallerAmountInTheDetailShowsTheLifesNewTotalInTheList) {
    OpenDetail(TermTag(), 1);
    auto* amount = Details()->Control<QLineEdit>("InsuredAmountDBCE");
    amount->setFocus();
    amount->selectAll();
    // The old amount is selected first so that the keys replace it and are not added to it. The
    // focus then moves to another field, because the amount is taken over when its field is left.
    QTest::keyClicks(amount, "800000");
    Details()->Control<QWidget>("TotalPremiumDBCE")->setFocus();
    delays.RunAll();
    Details()->Control<QPushButton>("BenefitCalcBtn")->click();
    delays.RunAll();
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    EXPECT_EQ(vx::testing::ShownText(Details(), "TotalPremiumDBCE"), "455,14");
    Back();
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    On(Man, Term);
    EXPECT_DOUBLE_EQ(Q().BenefitMonthlyPremium(), 334.94);
    EXPECT_EQ(Edit(Row(TermTag()), "txtSumAssured")->text().toStdString(), "800 000");
    EXPECT_EQ(frame->Control<QLabel>("lblBenefitTotalPremium")->text().toStdString(),
              "Total cost (Including policy fee): R491,60");
}

TEST_F(LiveBenefitDetailTest, EnterInAFieldOfTheDetailPressesCalculate) {
    OpenDetail(TermTag(), 1);
    On(Man, Term);
    Q().MakeBenefitUnCalculated();
    Details()->window()->show();  // Enter presses only a button that is shown
    auto* term = Details()->Control<QWidget>("CoverTermDBE");
    term->setFocus();
    // The key goes to the term field, not to a button. The benefit was made uncalculated before,
    // so being priced at the end can only come from Enter.
    QTest::keyClick(term, Qt::Key_Return);
    EXPECT_EQ(LastBusy(), "Calculating...");
    delays.RunAll();
    On(Man, Term);
    EXPECT_TRUE(Q().IsCurrentBenefitCalculated());
    EXPECT_FALSE(host->BusyShowing());
}

// Moving through the detail's fields by keyboard, typing nothing, keeps the premium shown
// and priced, whichever way the focus goes.
TEST_F(LiveBenefitDetailTest, MovingThroughAnUnchangedTermKeepsThePremium) {
    // Both directions are tried, since leaving the field forwards or backwards reaches different
    // neighbours. Each round opens the detail afresh and ends back on the list, so the second does
    // not depend on where the first left the focus.
    for (Qt::Key key : {Qt::Key_Backtab, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        OpenDetail(TermTag(), 1);
        On(Man, Term);
        const double premium = Q().BenefitTotalPremium();
        ASSERT_GT(premium, 0);
        QWidget* window = Details()->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* shown = Details()->Control<controls::TKTMSFMXEdit>("TotalPremiumDBCE");
        const QString text = shown->text();
        ASSERT_FALSE(text.isEmpty());
        auto* term = Details()->Control<QWidget>("CoverTermDBE");
        term->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The key is sent to the widget that has the focus, which need not be the control on which
        // setFocus was called. Shift goes with Backtab because that is how a keyboard produces it.
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        delays.RunAll();
        On(Man, Term);
        EXPECT_NE(QApplication::focusWidget(), term);
        EXPECT_EQ(shown->text(), text);
        EXPECT_DOUBLE_EQ(Q().BenefitTotalPremium(), premium);
        EXPECT_TRUE(Q().IsCurrentBenefitCalculated());
        Back();
        delays.RunAll();
    }
    // A term typed anew is a change: the benefit waits to be priced again.
    OpenDetail(TermTag(), 1);
    auto* term = Details()->Control<controls::TKTMSFMXEdit>("CoverTermDBE");
    term->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    term->selectAll();
    // The value typed is chosen to differ from the one shown: a term of 10 becomes 21, and a term
    // of 21 would become 22. Typing the same number again would be no change and the benefit would
    // rightly stay priced.
    QTest::keyClicks(term, term->text() == "21" ? "22" : "21");
    QTest::keyClick(term, Qt::Key_Tab);
    QApplication::processEvents();
    On(Man, Term);
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated());
}

// By keyboard: Detail on a row leaves the keyboard in the benefit's fields, Calculate
// gives it back to the Calculate button once the benefit is priced.
TEST_F(LiveBenefitDetailTest, TheKeyboardGoesOnAfterDetailAndCalculate) {
    ASSERT_NO_FATAL_FAILURE(ShowActiveOnTheSecondLife());
    const auto focusName = [] { return FocusName(); };
    QWidget* row = Row(TermTag());
    ASSERT_NE(row, nullptr);
    auto* open = TframeLiveBenefitBuilder::GetObj<QPushButton>(row, "btnOpenBenefitDetail");
    open->setFocus(Qt::TabFocusReason);
    // Space presses the focused button, so the page is opened without a mouse click that could
    // move the focus.
    QTest::keyClick(open, Qt::Key_Space);
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(Details()->isAncestorOf(now)) << focusName();
    // Having the focus is not enough: the field must also be usable. A control that is hidden,
    // disabled or folded to no height would swallow the keys typed into it.
    EXPECT_TRUE(now->isVisible() && now->isEnabled() && now->height() > 0) << focusName();

    On(Man, Term);
    Q().MakeBenefitUnCalculated();
    auto* calculate = Details()->Control<QPushButton>("btnBenefitCalculate");
    calculate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(calculate, Qt::Key_Space);
    delays.RunAll();
    On(Man, Term);
    ASSERT_TRUE(Q().IsCurrentBenefitCalculated());
    EXPECT_EQ(QApplication::focusWidget(), calculate) << focusName();
}

// Calculate on a row of the list, by keyboard, leaves the keyboard on that row's button,
// also when the list is built again.
TEST_F(LiveBenefitDetailTest, CalculateOnARowKeepsTheKeyboardOnTheRow) {
    ASSERT_NO_FATAL_FAILURE(ShowActiveOnTheSecondLife());
    const auto focusName = [] { return FocusName(); };
    // The first round checks the focus after pricing alone, the second after a further refresh of
    // the list. The row is looked up anew each time, as a refresh may have replaced it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QWidget* row = Row(TermTag());
        ASSERT_NE(row, nullptr);
        auto* calc = TframeLiveBenefitBuilder::GetObj<QPushButton>(row, "btnCalculate");
        ASSERT_TRUE(calc->isVisible());
        calc->setFocus(Qt::TabFocusReason);
        QTest::keyClick(calc, Qt::Key_Space);
        delays.RunAll();
        if (round == 1) {
            frame->RequestRefresh();
            delays.RunAll();
        }
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->objectName().toStdString(), "btnCalculate") << focusName();
        // Checking the name alone would accept the button of another row, so the focused widget
        // must also lie inside the current term row.
        EXPECT_EQ(now->parentWidget() ? Row(TermTag())->isAncestorOf(now) : false, true) << focusName();
    }
}

// Tab from "Add benefits" goes on to the first row's box, past "Calculate all" where it
// shows, and never rests on the list's scrolling area, which draws no focus.
TEST_F(LiveBenefitDetailTest, TabFromAddBenefitsGoesStraightToTheFirstRow) {
    ASSERT_NO_FATAL_FAILURE(ShowActiveOnTheSecondLife());
    frame->Control<QWidget>("CornerButton3")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> passed;
    // Four steps are a limit, so a Tab order that misses the row ends the loop instead of running
    // on. Names passed before the first row's box are collected: with "Calculate all" showing the
    // list holds just that button, and if the scrolling area took the focus its name would be
    // there too.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const std::string now = FocusName();
        if (now == "chkboxBenefitDesc") break;
        passed.push_back(now);
    }
    EXPECT_EQ(FocusName(), "chkboxBenefitDesc");
    const bool calculateAll = frame->Control<QWidget>("btnCalculateAll")->isVisible();
    EXPECT_EQ(passed, calculateAll ? std::vector<std::string>{"btnCalculateAll"} : std::vector<std::string>{});
}

TEST_F(LiveBenefitDetailTest, LeavingTheDetailPricesFirstAndAFailureStays) {
    OpenDetail(TermTag(), 1);
    host->QuoteService().SetBenefitPricingRoads({[](TKDesignerQuoteDataEntity&) {
        throw EDERoziException("TEST", "The pricing failed.");
    }});
    On(Man, Term);
    Q().MakeBenefitUnCalculated();
    // Leaving with unpriced figures prices first. As the pricing throws, the page stays on the
    // detail and the adviser does not return to a list without a premium.
    Back();
    EXPECT_EQ(LastBusy(), "Calculating and refreshing...");
    delays.RunAll();
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
    EXPECT_FALSE(host->BusyShowing());

    // An empty list of functions gives the service its usual pricing back. The benefit is still
    // uncalculated, so the second Back prices it and this time reaches the list.
    host->QuoteService().SetBenefitPricingRoads({});
    Back();
    delays.RunAll();
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    EXPECT_NE(Row(TermTag()), nullptr);
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(LiveBenefitDetailTest, LeavingTheRidersPageGoesBackToTheBenefitsOwnDetails) {
    OpenDetail(TermTag(), 1);
    EXPECT_EQ(frame->Control<QLabel>("lblRiderNextPageHeader")->text(), "Ancillary benefits");
    frame->Control<QToolButton>("LayoutAncillaryBenefits")->click();
    EXPECT_EQ(DetailsPage(), "TabItemRiderDetail");
    EXPECT_FALSE(AncillaryLinkShown());
    // Back works in two levels: from an inner page it returns to the benefit's own details, and
    // from there to the list. The link to the riders is hidden while their page shows and comes
    // back with the details. No delay has to run for this.
    Back();
    EXPECT_EQ(DetailsPage(), "TabItemBenefitDetail");
    EXPECT_TRUE(AncillaryLinkShown());
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
}

TEST_F(LiveBenefitDetailTest, TheExtendedFamilyPageNeedsAnAmountAndKeepsTheOneEntered) {
    OpenDetail("WDFB=" + Funeral, 0);
    auto* link = frame->Control<QLabel>("lblRiderNextPageHeader");
    EXPECT_EQ(link->text(), "Extended Family Benefits");
    // The header's text goes where its arrow goes.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    ASSERT_EQ(DetailsPage(), "TabItemExtendedFamily");
    On(Older, Funeral);
    // The page asks for an amount because members with a linked benefit exist that is not
    // underwritten. These checks make sure the sample has such a member, as otherwise the message
    // below could not be expected.
    ASSERT_TRUE(Q().HasLinkedFamilyBenefits());
    ASSERT_TRUE(Q().CurrentBenefitHasLinkedBenefitNotUnderwritten());
    auto* amount = Details()->FuneralSummaryFrame2()->ExtenedInsuredAmountDBCE();
    amount->SetValue(0);
    Back();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Please enter a extended family benefit amount."});
    EXPECT_EQ(DetailsPage(), "TabItemExtendedFamily");

    // A member without a relationship is missing information.
    dialogs->Shown.clear();
    On(Older, Funeral);
    // The benefit still has its figures after the first refused attempt. That makes the last check
    // of this test meaningful: it is the accepted amount of 20000 that clears them.
    ASSERT_TRUE(Q().IsCurrentBenefitCalculated());
    amount->SetValue(20000);
    // The amount is now good, but the first member still lacks a relationship. The page reports
    // this with a different message and stays, so both conditions are needed to leave it.
    Back();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Some information appears to be missing. Please check that."});
    EXPECT_EQ(DetailsPage(), "TabItemExtendedFamily");

    dialogs->Shown.clear();
    controls::TKComboBox* relationship = Details()->FuneralSummaryFrame2()->RelationshipCombo(0);
    ASSERT_NE(relationship, nullptr);
    ASSERT_GT(relationship->count(), 0);
    relationship->setCurrentIndex(0);
    On(Older, Funeral);
    Back();
    ASSERT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(DetailsPage(), "TabItemBenefitDetail");
    EXPECT_TRUE(AncillaryLinkShown());
    On(Older, Funeral);
    // The amount entered is kept on the quote as the default for extended family members, and is
    // not just shown in the field.
    EXPECT_DOUBLE_EQ(Q().DefaultExtendedBenefitInsuredAmount(), 20000);
    EXPECT_FALSE(Q().IsCurrentBenefitCalculated()) << "a new amount clears the figures";
}

TEST_F(LiveBenefitDetailTest, TheLoadingsPageIsLeftOnlyWithValidLoadingsAndThenPriced) {
    OpenDetail(TermTag(), 1);
    Details()->Control<QPushButton>("btnLoading")->click();
    EXPECT_EQ(LastBusy(), "Preparing loadings...");
    EXPECT_EQ(DetailsPage(), "TabItemBenefitDetail");
    // The loadings page comes up after the overlay has painted, without time passing. Up to then
    // the benefit's own details remain in view.
    delays.Advance(0);
    EXPECT_EQ(DetailsPage(), "TabItemLoadings");
    EXPECT_FALSE(AncillaryLinkShown());
    EXPECT_FALSE(host->BusyShowing());

    TBenefitsLoadingFrame* loadings = Details()->BenefitsLoadingFrame1();
    loadings->MainEdit(0)->setText("34");
    // An entry above the maximum is refused at once with a single error, and the page is not left.
    // The text is searched for its beginning because the rest of the message depends on the
    // loading.
    Back();
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_NE(dialogs->Last().Text.find("A loading may not exceed the maximum"), std::string::npos)
        << dialogs->Last().Text;
    EXPECT_EQ(dialogs->Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(DetailsPage(), "TabItemLoadings");

    dialogs->Shown.clear();
    loadings->MainEdit(0)->setText("");
    loadings->MainEdit(3)->setText("50");
    Back();
    EXPECT_EQ(LastBusy(), "Calculating loadings...");
    // Valid loadings are priced before the page is left, so right after Back the loadings page
    // still shows. It changes to the details when the delayed work has run.
    EXPECT_EQ(DetailsPage(), "TabItemLoadings");
    delays.RunAll();
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(DetailsPage(), "TabItemBenefitDetail");
    EXPECT_TRUE(AncillaryLinkShown());
    EXPECT_FALSE(host->BusyShowing());
    On(Man, Term);
    EXPECT_GT(Q().BenefitLoadingPremium(), 0);
    // The details must show the total with the loading in it. Comparing the field with the quote
    // catches a page that went back without refreshing its figures.
    EXPECT_DOUBLE_EQ(Details()->Control<controls::TKTMSFMXEdit>("TotalPremiumMainDBCE")->Value(),
                     Q().BenefitTotalPremium());
}

TEST_F(LiveBenefitDetailTest, TheDesignersRemoveButtonAsksWithTheBenefitsName) {
    OpenDetail(TermTag(), 1);
    const int before = Q().GetTotalNumberOfBenefits();
    On(Man, Term);
    // The question is built from the quote's own description of the benefit. The scripted answer
    // has to match it exactly, so it is put together while the term cover is current.
    const std::string question =
        "Do you want to remove the selected benefit? (" + Q().BenefitReadibleDescription() + ")";
    dialogs->Answer(mrNo, question);
    Details()->Control<QPushButton>("btnCancelBenefit")->click();
    delays.RunAll();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{question});
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);

    dialogs->Answer(mrYes, question);
    // The benefit is selected again before the second click, because the button removes the
    // current benefit. After Yes there is nothing left to show in the detail, so the page returns
    // to the list.
    On(Man, Term);
    Details()->Control<QPushButton>("btnCancelBenefit")->click();
    delays.RunAll();
    EXPECT_EQ(Q().GetTotalNumberOfBenefits(), before - 1);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    EXPECT_EQ(Row(TermTag()), nullptr);
    EXPECT_FALSE(host->BusyShowing());
}

// ---- Riders ----

TEST_F(LiveBenefitDetailTest, CancellingANewlyAddedRiderRemovesIt) {
    OpenDetail(TermTag(), 1);
    On(Man, Term);
    const int riders = Riders();
    // The button belongs to the riders page, yet it is found below the designer form and pressed
    // without that page being opened.
    frame->DesignerForm1()->findChild<QPushButton*>("RiderBenefitAddBtn")->click();
    EXPECT_EQ(host->Shown.front().Message, "Loading benefits...");
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddRider);
    auto* list = frame->Control<QListWidget>("ListViewRiderSelection");
    QListWidgetItem* waiver = nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == "WBOL") waiver = list->item(i);
    // The pick page lists one group at a time. If the waiver is not in the group shown first, the
    // disability group is chosen and the list, now filled with other items, is searched again.
    if (!waiver) {
        // The waiver is listed in another group than the first.
        frame->Control<controls::TKRadioButton>("rbRiderDisability")->setChecked(true);
        delays.RunAll();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == "WBOL") waiver = list->item(i);
    }
    ASSERT_NE(waiver, nullptr);
    frame->ListViewRiderSelectionItemClick(waiver);
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgEditRider)
        << ::testing::PrintToString(dialogs->Texts());
    On(Man, Term);
    // Picking a rider adds it to the quote before the editor opens. Cancel therefore has something
    // to undo, and the count has to come back to where it started.
    ASSERT_EQ(Riders(), riders + 1);

    host->Shown.clear();
    frame->frameEditRiderBenefit1()->findChild<QPushButton*>("btnRiderCancel")->click();
    delays.RunAll();
    ASSERT_FALSE(host->Shown.empty());
    EXPECT_EQ(host->Shown.front().Message, "Removing ancillary benefit...");
    On(Man, Term);
    EXPECT_EQ(Riders(), riders);
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
    EXPECT_FALSE(host->BusyShowing());
}

// The riders page of the open benefit, reached through its "Ancillary benefits" link,
// and its Add: the pick page of the riders the benefit may still take.
class LiveBenefitRiderPickTest : public LiveBenefitDetailTest {
protected:
    // Ends on the pick page of the riders for the younger man's term cover. Changes to his riders
    // have to be made before this call, as the list leaves out those already on the benefit.
    void OpenRiderPick() {
        OpenDetail(TermTag(), 1);
        vx::testing::Click(frame.get(), "LayoutAncillaryBenefits");
        ASSERT_EQ(DetailsPage(), "TabItemRiderDetail");
        vx::testing::Click(frame.get(), "RiderBenefitAddBtn");
        delays.RunAll();
        ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddRider)
            << ::testing::PrintToString(dialogs->Texts());
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> codes;
        auto* list = frame->Control<QListWidget>("ListViewRiderSelection");
        for (int i = 0; i < list->count(); ++i) codes.push_back(list->item(i)->data(Qt::UserRole).toString().toStdString());
        return codes;
    }
    QListWidgetItem* ListedItem(const std::string& code) {
        auto* list = frame->Control<QListWidget>("ListViewRiderSelection");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString().toStdString() == code) return list->item(i);
        return nullptr;
    }
    // A click on the listed item, where it shows.
    void ClickItem(QListWidgetItem* item) {
        QListWidget* list = item->listWidget();
        // The item is scrolled into view before its rectangle is asked for, since that rectangle
        // is in viewport coordinates and would lie outside for an item further down. The mouse
        // event goes to the viewport, which is the widget that receives clicks in a Qt item view.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        delays.RunAll();
    }
    // Gives the rider codes in table order, which in these tests is the order they were added. The
    // loop leaves the table behind its last row, so a test that needs a certain rider afterwards
    // has to select it again.
    std::vector<std::string> RidersOfTerm() {
        std::vector<std::string> codes;
        On(Man, Term);
        TMemTable& riders = Q().Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        for (riders.First(); !riders.Eof(); riders.Next()) codes.push_back(Q().RiderBenefitDescription());
        return codes;
    }
};

TEST_F(LiveBenefitRiderPickTest, TheDisabilityRiderJoinsTheWaiverAlreadyOnTheBenefit) {
    // The adviser added the waiver first, as the disability rider requires it.
    On(Man, Term);
    // The sample's disability rider is taken off and the waiver put on in its place, so the pick
    // page has to offer the first and leave out the second.
    Q().RemoveRiderBenefit(Man, Term, Rider);
    AddWaiver();
    ASSERT_EQ(RidersOfTerm(), std::vector<std::string>{"WBOL"});
    PeopleInClientStore();
    frame->show();
    OpenRiderPick();
    vx::testing::Click(frame.get(), "rbRiderDisability");
    delays.RunAll();
    QListWidgetItem* disability = ListedItem("DALF");
    ASSERT_NE(disability, nullptr) << ::testing::PrintToString(Listed());
    EXPECT_EQ(disability->text().toStdString(), "Disability cover");
    EXPECT_EQ(ListedItem("WBOL"), nullptr) << "the waiver is on the benefit already";
    frame->resize(1340, 820);
    QApplication::processEvents();
    vx::testing::TakePicture(*frame, "benefit_rider_pick_page", QSize(1340, 820));

    ClickItem(disability);
    // Picking the rider may lead to its editor or straight back to the detail. Both ways are
    // accepted, and only the result is checked: the rider is kept beside the waiver.
    if (frame->Pages()->currentIndex() == TframeLiveBenefitBuilder::pgEditRider) {
        vx::testing::Click(frame->frameEditRiderBenefit1(), "btnRiderSaveAndBack");
        delays.RunAll();
    }
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(RidersOfTerm(), (std::vector<std::string>{"WBOL", "DALF"}));
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);
    EXPECT_FALSE(host->BusyShowing());
}

// The adviser picks the disability rider before its compulsory waiver: it is refused
// with the waiver named; after adding the waiver the disability rider is picked again
// and kept beside it.
TEST_F(LiveBenefitRiderPickTest, TheDisabilityRiderRefusedForItsWaiverIsKeptOnceTheWaiverIsOn) {
    On(Man, Term);
    Q().RemoveRiderBenefit(Man, Term, Rider);
    PeopleInClientStore();
    frame->show();
    // Chooses the disability group, where both riders of this test are listed, and clicks the one
    // asked for. An assertion failing in here ends the lambda and not the test.
    const auto pick = [&](const std::string& code) {
        vx::testing::Click(frame.get(), "rbRiderDisability");
        delays.RunAll();
        QListWidgetItem* item = ListedItem(code);
        ASSERT_NE(item, nullptr) << code << " " << ::testing::PrintToString(Listed());
        ClickItem(item);
    };
    // Does nothing when the editor is not open, so a rider that was refused or kept without the
    // editor can be followed by the same call.
    const auto save = [&] {
        if (frame->Pages()->currentIndex() != TframeLiveBenefitBuilder::pgEditRider) return;
        vx::testing::Click(frame->frameEditRiderBenefit1(), "btnRiderSaveAndBack");
        delays.RunAll();
    };
    OpenRiderPick();
    pick("DALF");
    save();
    ASSERT_EQ(dialogs->Texts().size(), 1u) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(dialogs->Texts()[0], "A compulsory rider is missing from this benefit: Premium waiver. Add Premium "
                                   "waiver to the benefit first, then add this rider again.");
    // The refused rider must be gone from the quote as well. A rider left on it would be missing
    // from the pick list on the second attempt.
    EXPECT_EQ(RidersOfTerm(), std::vector<std::string>{});

    dialogs->Shown.clear();
    vx::testing::Click(frame.get(), "RiderBenefitAddBtn");
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddRider);
    pick("WBOL");
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgEditRider)
        << ::testing::PrintToString(dialogs->Texts());
    // The waiver covers the man himself, as the editor's pick of his life leaves it.
    Q().SetRiderLifeAssured(Man);
    save();
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(RidersOfTerm(), std::vector<std::string>{"WBOL"});

    vx::testing::Click(frame.get(), "RiderBenefitAddBtn");
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddRider);
    pick("DALF");
    save();
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(RidersOfTerm(), (std::vector<std::string>{"WBOL", "DALF"}));
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(LiveBenefitRiderPickTest, EachPickPageHasOneGroupTickedAtATime) {
    frame->show();
    OpenRiderPick();
    // Looks at the radio buttons belonging to the given panel, so the groups of the rider page and
    // of the main benefits' page are counted apart.
    const auto ticked = [&](const char* panel) {
        std::vector<std::string> names;
        for (auto* b : controls::OwnChildren<controls::TKRadioButton>(frame->Control<QWidget>(panel)))
            if (b->isChecked()) names.push_back(b->objectName().toStdString());
        return names;
    };
    EXPECT_EQ(ticked("GridPanelLayout2"), std::vector<std::string>{"rbRiderLife"});
    // Life is ticked at the start and comes last here, so each click changes the group, and a
    // button that failed to untick its neighbour would appear as a second name. The names have to
    // match the form's object names letter for letter.
    for (const char* name : {"rbRiderDisability", "rbRiderCriticallIllness", "rbRiderIncome", "rbRiderLife"}) {
        vx::testing::Click(frame.get(), name);
        delays.RunAll();
        EXPECT_EQ(ticked("GridPanelLayout2"), std::vector<std::string>{name});
    }
    // A click on the ticked group keeps it.
    vx::testing::Click(frame.get(), "rbRiderLife");
    delays.RunAll();
    EXPECT_EQ(ticked("GridPanelLayout2"), std::vector<std::string>{"rbRiderLife"});

    // The main benefits' page, from the list's "Add benefits" of the older man, who may
    // still take the life cover.
    frame->Pages()->setCurrentIndex(TframeLiveBenefitBuilder::pgList);
    SelectLife(0);
    vx::testing::Click(frame.get(), "CornerButton3");
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddBenefit);
    EXPECT_EQ(ticked("GridPanelLayout1"), std::vector<std::string>{"rbBenefitLife"});
    for (const char* name : {"rbBenefitDisability", "rbBenefitIncome", "rbBenefitLife"}) {
        vx::testing::Click(frame.get(), name);
        delays.RunAll();
        EXPECT_EQ(ticked("GridPanelLayout1"), std::vector<std::string>{name});
    }
    // The rider page kept its own choice.
    EXPECT_EQ(ticked("GridPanelLayout2"), std::vector<std::string>{"rbRiderLife"});
}

TEST_F(LiveBenefitRiderPickTest, APickPageShowsNoButtonThatDoesNothingAndItsHeaderGoesBack) {
    frame->show();
    OpenRiderPick();
    // isVisible needs a window on screen, which is why the frame is shown first. Without that the
    // list would be empty for any page and the check would prove nothing.
    const auto shownButtons = [&](const char* page) {
        std::vector<std::string> names;
        for (auto* b : frame->Control<QWidget>(page)->findChildren<QPushButton*>())
            if (b->isVisible()) names.push_back(b->objectName().toStdString());
        return names;
    };
    EXPECT_EQ(shownButtons("TabItemAddRider"), std::vector<std::string>{});
    vx::testing::Click(frame.get(), "LayoutAddRiderbenefitBack");
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgDetail);

    frame->Pages()->setCurrentIndex(TframeLiveBenefitBuilder::pgList);
    SelectLife(0);
    vx::testing::Click(frame.get(), "CornerButton3");
    delays.RunAll();
    ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgAddBenefit);
    EXPECT_EQ(shownButtons("TabItemAddbenefit"), std::vector<std::string>{});
    vx::testing::Click(frame.get(), "LayoutCancelBenefit");
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
}

// A rider row's Detail opens the editor with the list to go back to.
class LiveBenefitRiderTest : public LiveBenefitDetailTest {
protected:
    void OpenRiderFromList() {
        // The disability rider's compulsory premium waiver, without which it is not kept.
        On(Man, Term);
        // The waiver is added before Show(), so it is part of the quote when the page builds the
        // rows and when the editor checks the rider on saving.
        AddWaiver();
        Show();
        SelectLife(1);
        QWidget* row = Row(RiderTag());
        ASSERT_NE(row, nullptr) << ::testing::PrintToString(Tags());
        TframeLiveBenefitBuilder::GetObj<QPushButton>(row, "btnOpenBenefitDetail")->click();
        delays.RunAll();
        ASSERT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgEditRider);
        host->Shown.clear();
        dialogs->Shown.clear();
    }
    void Save() {
        frame->frameEditRiderBenefit1()->findChild<QPushButton*>("btnRiderSaveAndBack")->click();
    }
    double RiderPremium() {
        On(Man, Term);
        // Selecting the rider here also leaves it current, so a test that sets a rider value right
        // after this call changes the disability rider.
        EXPECT_TRUE(Q().SelectRiderBenefit(Rider));
        return Q().RiderMonthlyPremium();
    }
};

TEST_F(LiveBenefitRiderTest, SavingAnUnchangedRiderGoesBackWithoutPricing) {
    OpenRiderFromList();
    const double premium = RiderPremium();
    int priced = 0;
    // The pricing is replaced by a counter, so any calculation started by saving would show. The
    // busy message appears all the same, because it comes before the page knows that nothing has
    // changed.
    host->QuoteService().SetBenefitPricingRoads({[&](TKDesignerQuoteDataEntity&) { ++priced; }});
    Save();
    EXPECT_EQ(LastBusy(), "Calculating and refreshing...");
    delays.RunAll();
    EXPECT_EQ(priced, 0) << ::testing::PrintToString(Tags());
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList);
    EXPECT_DOUBLE_EQ(RiderPremium(), premium);
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(LiveBenefitRiderTest, SavingAChangedRiderPricesTheBenefitBeforeGoingBack) {
    OpenRiderFromList();
    const double premium = RiderPremium();
    TframeEditRiderBenefit* editor = frame->frameEditRiderBenefit1();
    // The enter and exit handlers are called around the change as the field's focus would call
    // them. RiderHasChanged is true afterwards, and that is what makes saving price the benefit.
    editor->InsuredAmountDBCEEnter();
    Q().SetRiderInsuredAmount(250000);
    editor->InsuredAmountDBCEExit();
    ASSERT_TRUE(editor->RiderHasChanged());
    Save();
    delays.RunAll();
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgList) << ::testing::PrintToString(Tags());
    On(Man, Term);
    EXPECT_TRUE(Q().IsCurrentBenefitCalculated());
    EXPECT_LT(RiderPremium(), premium) << "half the cover costs less";
    QWidget* row = Row(RiderTag());
    ASSERT_NE(row, nullptr);
    // The row has to show the new amount, so the list was refreshed after the editor and not
    // merely brought back to the front.
    EXPECT_EQ(Edit(row, "txtRiderSumAssured")->text(), "250 000");
    EXPECT_FALSE(host->BusyShowing());
}

TEST_F(LiveBenefitRiderTest, AChangedRiderThatCannotBePricedStaysInTheEditor) {
    OpenRiderFromList();
    TframeEditRiderBenefit* editor = frame->frameEditRiderBenefit1();
    editor->InsuredAmountDBCEEnter();
    Q().SetRiderInsuredAmount(250000);
    editor->InsuredAmountDBCEExit();
    host->QuoteService().SetBenefitPricingRoads({[](TKDesignerQuoteDataEntity&) {
        throw EDERoziException("TEST", "The pricing failed.");
    }});
    Save();
    delays.RunAll();
    // The changed rider has no valid premium, so saving does not leave the editor and the adviser
    // can correct the amount or try again.
    EXPECT_EQ(frame->Pages()->currentIndex(), TframeLiveBenefitBuilder::pgEditRider);
    EXPECT_FALSE(host->BusyShowing());
}

// The disability rider needs the waiver, so taking the waiver off cannot leave the other behind.
// Two messages are expected: the question that is answered with Yes, and one that names the
// dependent rider.
TEST_F(LiveBenefitRiderTest, RemovingARiderThatAnotherNeedsRemovesBoth) {
    On(Man, Term);
    const std::string waiver = AddWaiver();
    Show();
    SelectLife(1);
    QWidget* row = Row("WBOL=" + Term + "," + waiver);
    ASSERT_NE(row, nullptr) << ::testing::PrintToString(Tags());
    dialogs->Shown.clear();
    dialogs->Answer(mrYes, "Do you want to remove the selected ancillary benefit?");
    Box(row, "chkboxRiderDesc")->setChecked(false);
    delays.RunAll();
    const auto texts = dialogs->Texts();
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[1].find("DALF"), std::string::npos) << "the product rule names the dependant: " << texts[1];
    On(Man, Term);
    EXPECT_EQ(Riders(), 0);
    EXPECT_EQ(Row(RiderTag()), nullptr);
    EXPECT_FALSE(host->BusyShowing());

    // No keeps the rider and its box.
    const std::string again = AddWaiver();
    // The waiver was put back on the quote directly, so the page has to be refreshed before a row
    // for it exists.
    frame->RequestRefresh();
    delays.RunAll();
    QWidget* kept = Row("WBOL=" + Term + "," + again);
    ASSERT_NE(kept, nullptr) << ::testing::PrintToString(Tags());
    dialogs->Answer(mrNo, "Do you want to remove the selected ancillary benefit?");
    Box(kept, "chkboxRiderDesc")->setChecked(false);
    delays.RunAll();
    EXPECT_TRUE(Box(kept, "chkboxRiderDesc")->isChecked());
    On(Man, Term);
    EXPECT_EQ(Riders(), 1);
}

// ---- Layout and the on-screen keyboard ----

TEST_F(LiveBenefitBuilderTest, TheHeaderAndTotalsStayOverTheirColumnsWithOrWithoutTheScrollBar) {
    Show();
    SelectLife(1);
    frame->show();
    // Gives the left and right edges of a widget in the frame's coordinates. Header labels, row
    // fields and totals have different parents, so their own positions could not be compared.
    const auto span = [&](QWidget* w) {
        const QPoint left = w->mapTo(frame.get(), QPoint(0, 0));
        return std::make_pair(left.x(), left.x() + w->width());
    };
    auto* scroll = frame->Control<QScrollArea>("VertScrollBoxBenefits");
    frame->resize(1100, 700);
    for (const bool bar : {false, true}) {
        SCOPED_TRACE(bar);
        // A scroll bar narrows the area the rows are laid out in, while the header and the totals
        // lie outside it and have to be adjusted to match. The case without a bar relies on the
        // few rows fitting into the height of 700, which the assertion below confirms.
        scroll->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        QApplication::processEvents();
        // Events are processed twice, because handling the first layout change can post another
        // that has to be worked off before the edges are measured.
        QApplication::processEvents();
        ASSERT_EQ(scroll->verticalScrollBar()->isVisible(), bar);
        QWidget* term = Row(TermTag());
        ASSERT_NE(term, nullptr);
        EXPECT_EQ(span(frame->Control("Label3")), span(Edit(term, "txtSumAssured")));
        EXPECT_EQ(span(frame->Control("Label2")), span(Edit(term, "txtPremium")));
        EXPECT_EQ(span(frame->Control("lblBenefitTotalSumAssuredBottom")), span(Edit(term, "txtSumAssured")));
        EXPECT_EQ(span(frame->Control("lblBenefitTotalPremiumBottom")), span(Edit(term, "txtPremium")));
        EXPECT_EQ(span(frame->Control("Label1")), span(term->findChild<QWidget*>("LayoutLongevity")));
        QWidget* rider = Row(RiderTag());
        ASSERT_NE(rider, nullptr);
        EXPECT_EQ(span(Edit(rider, "txtRiderPremium")), span(Edit(term, "txtPremium")));
    }
}

TEST_F(LiveBenefitDetailTest, TheKeyboardHandlerFollowsThePageShowing) {
    QWidget form;
    // The handler is told which scrolling area and which layout belong to the page in front, so
    // that the on-screen keyboard moves the right one. The test follows both through the detail,
    // the list and the rider editor.
    controls::TVirtualKeyboardFormScrollHandler handler(&form, nullptr, nullptr);
    frame->SetVirtualKeyboardHandler(&handler);
    OpenDetail(TermTag(), 1);
    EXPECT_EQ(handler.MainLayout(), frame->Control("MainLayoutBenefits"));
    EXPECT_EQ(handler.VertScrollBox(), frame->Control<QScrollArea>("VertScrollBoxBenefitDetail"));
    EXPECT_TRUE(frame->Control("PanelBenefitFrameHost")->isAncestorOf(frame->DesignerForm1()));
    // Changing the page is enough to switch the handler over; no delay is run between the change
    // and the checks.
    frame->Pages()->setCurrentIndex(TframeLiveBenefitBuilder::pgList);
    EXPECT_EQ(handler.MainLayout(), frame->Control("LayoutBenefits"));
    EXPECT_EQ(handler.VertScrollBox(), frame->Control<QScrollArea>("VertScrollBoxBenefits"));
    frame->Pages()->setCurrentIndex(TframeLiveBenefitBuilder::pgEditRider);
    EXPECT_EQ(handler.VertScrollBox(), frame->frameEditRiderBenefit1()->findChild<QScrollArea*>("VertScrollBoxEditRider"));
    EXPECT_EQ(handler.MainLayout(), frame->frameEditRiderBenefit1()->findChild<QWidget*>("LayouTMEditRider"));
    // The handler is a local object while the frame lives until TearDown. Detaching it here keeps
    // the frame from using a handler that no longer exists.
    frame->SetVirtualKeyboardHandler(nullptr);
}

}  // namespace
}  // namespace vx::benefits
