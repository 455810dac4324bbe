// The proposal view over the priced sample quote (two lives: WDFB with member WDEF; WDLS
// with its rider DALF), run as the editor runs it: validated and calculated once, the
// Summary filled at once, each tab filled on its first opening behind the overlay.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QValueAxis>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "app/controls/window/kdisplaygrid.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/memtable.h"
#include "proposal/core/benefitsummary.h"
#include "proposal/core/interactivesummary.h"
#include "proposal/core/proposalview.h"
#include "proposal/window/framereport.h"
#include "proposal/window/projectionchartloader.h"
#include "quotebuilder/editor/testing/framehost.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/validquote.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::proposal {
namespace {

// Runs the frame inside a test host on a saved, priced quote. Dialogs are scripted and delays
// virtual, so a test decides when a tab's filler runs and can read afterwards what was shown,
// hidden or reported as usage.
class ProposalView : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        InstallQuoteFileServices();
        // A fatal failure here ends SetUp and the test body is skipped, so no test runs on a
        // missing host or frame.
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        std::string failure;
        host = vx::testing::HostSavedQuote(quote_, "Sample family", failure);
        ASSERT_TRUE(host) << failure;
        frame = std::make_unique<TFrameReport>();
        frame->resize(1060, 560);
        // Usage reports are collected in order, which lets the tests check both their number and
        // the latest one.
        frame->OnUsage = [this](const TProposalUsage& u) { usage.push_back(u); };
        host->Host(*frame);
    }
    void TearDown() override {
        // The frame goes first because it sits in the host, and the host before the dialogs and
        // the base fixture's quote.
        frame.reset();
        host.reset();
        dialogs.reset();
        TPricedSampleQuoteTest::TearDown();
    }
    TKDesignerQuoteDataEntity& Q() { return host->Quote(); }

    // The host's sequence of a showing; its answer.
    bool Open() {
        // Marks the quote as not validated, so a second showing in the same test validates again
        // rather than relying on the first.
        frame->SetQuoteValidated(false);
        // On a failed validation the sequence stops here: the frame is not prepared further and no
        // tab is shown.
        if (!frame->InitializeAndValidateQuote()) return false;
        frame->FrameInitializeBeforeShow();
        frame->ShowFirstTab();
        frame->FrameInitializeBeforeShowAndValidated();
        return true;
    }
    // Opens a tab as the adviser does and lets its filler run.
    void OpenTab(int index) {
        frame->TabControlReports()->setCurrentIndex(index);
        // Moves the virtual clock on by exactly the filler's delay, so the pending fill runs
        // within this call and without real waiting.
        delays.Advance(kTabFillerDelayMs);
    }
    QString Text(const char* label) { return vx::testing::FindControl<QLabel>(frame.get(), label)->text(); }
    // The chart in the module's view; null without one.
    QChart* Chart() const {
        // The cast gives null for a null view as well as for a widget of another class, so tests
        // can ask for the chart before it exists.
        auto* view = qobject_cast<QChartView*>(frame->ChartView());
        return view ? view->chart() : nullptr;
    }
    // isHidden tells whether the control itself was hidden. A control on a tab that is not in
    // front still counts as shown, which isVisible would deny.
    bool Hidden(const char* name) { return vx::testing::FindControl<QWidget>(frame.get(), name)->isHidden(); }

    std::unique_ptr<vx::testing::TScriptedDialogs> dialogs;
    vx::testing::TVirtualDelays delays;
    std::unique_ptr<vx::testing::TFrameTestHost> host;
    std::unique_ptr<TFrameReport> frame;
    std::vector<TProposalUsage> usage;
};

TEST_F(ProposalView, OpeningValidatesOnceAndFillsTheSummary) {
    // The failure text is built only when the check fails; a dialog's text is then the likeliest
    // reason, but there may be none, hence the test for empty.
    ASSERT_TRUE(Open()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    EXPECT_TRUE(frame->QuoteValidated());
    EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Texts().front();
    // The expected text depends on whether the quote has an alias, so the check holds for a named
    // quote and for one not saved under a name.
    EXPECT_EQ(Text("lblQuoteAlias").toStdString(),
              Q().Alias().empty() ? "Quote name: *not saved yet*" : "Quote name: " + Q().Alias());
    EXPECT_EQ(Text("lblSummaryTotalPremium").toStdString(), Format("%m", {Q().TotalMonthlyPremium()}));
    EXPECT_EQ(Text("lblBenefitTotalPremium"), Text("lblSummaryTotalPremium"));
    EXPECT_EQ(Text("lblSummaryTotalPremiumFrequency"), Q().LmrQuoteFrequency() == "M" ? "(monthly)" : "(yearly)");
    EXPECT_EQ(Text("lblSummaryPremiumAfterDiscount").toStdString(),
              Format("%m", {host->QuoteService().MinimumAfterDiscountPremium()}));
    EXPECT_FALSE(Q().ReferenceNo().empty());
    EXPECT_EQ(Text("lblSummaryQuoteRefNumber").toStdString(), Q().ReferenceNo());
    EXPECT_EQ(Text("lblSummaryPreparedByCodes").toStdString(),
              "(" + Q().IntermediaryCode() + " " + Q().BrokerageCode() + ")");
    EXPECT_TRUE(Text("lblReportRateDate").startsWith("Version "));
    EXPECT_TRUE(Text("lblReportPolicyStartingDate").startsWith("Policy starting date: "));
    EXPECT_TRUE(Text("lblReportQuotationDate").startsWith("Quotation date: "));
    // Every date the page shows is in the program's short form, today's too.
    const QRegularExpression shortDate(R"(^\d{4}-\d{2}-\d{2}$)");
    EXPECT_TRUE(shortDate.match(Text("lblReportCurrentDate")).hasMatch()) << Text("lblReportCurrentDate").toStdString();
    for (const char* label : {"lblReportRateDate", "lblReportPolicyStartingDate", "lblReportQuotationDate"}) {
        const QString shown = Text(label);
        // The date is the last word of each label: "Policy starting date: 2020-03-01" leaves
        // "2020-03-01" to match.
        EXPECT_TRUE(shortDate.match(shown.section(' ', -1)).hasMatch()) << label << ": " << shown.toStdString();
    }
    // Opening alone reports one usage, with -1 in place of a premium.
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].Action, TKActionType::mtProposalInsuredLivesTab);
    EXPECT_EQ(usage[0].Premium, -1);
    EXPECT_EQ(usage[0].IntermediaryBrokerCode, Q().IntermediaryCode());
    EXPECT_TRUE(frame->Ready());
    // Tag 0 means not filled: opening leaves every tab's filler to its first visit.
    for (int i = 0; i < kReportTabCount; ++i) EXPECT_EQ(frame->TabTag(i), 0) << i;
    // The reference stays on a second showing.
    const std::string reference = Q().ReferenceNo();
    // Validating and showing the quote again must keep the reference number it was given, not draw
    // a new one.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Q().ReferenceNo(), reference);
}

TEST_F(ProposalView, TheInsuredLivesTabShowsBothLivesSideBySideBehindItsBusyText) {
    ASSERT_TRUE(Open());
    // Clears the record of overlays from the opening, so the entry read below can only come from
    // the tab change.
    host->Shown.clear();
    // The index is set directly rather than through OpenTab, because the state between the click
    // and the filler is what is checked first.
    frame->TabControlReports()->setCurrentIndex(tabInsuredLives);
    ASSERT_FALSE(host->Shown.empty());
    EXPECT_EQ(host->Shown.back().Message, "Loading insured lives...");
    EXPECT_FALSE(host->Shown.back().ShowWaitAnimation);
    EXPECT_TRUE(host->BusyShowing());
    // While the filler is pending the tabs are disabled, so no other tab can be chosen before this
    // one is filled.
    EXPECT_FALSE(frame->TabControlReports()->isEnabled());
    delays.Advance(kTabFillerDelayMs);
    EXPECT_FALSE(host->BusyShowing());
    EXPECT_TRUE(frame->TabControlReports()->isEnabled());
    EXPECT_EQ(frame->TabTag(tabInsuredLives), kTabFilledTag);
    KDisplayGrid* grid = frame->Grid(TProposalGrid::InsuredLives);
    EXPECT_FALSE(grid->isHidden());
    EXPECT_EQ(grid->RowCount(), 34);
    // One column of labels and one for each of the two lives. Cell takes the column first and the
    // row second, so Cell(2, 0) is the top cell of the second life.
    EXPECT_EQ(grid->ColumnCount(), 3);
    EXPECT_EQ(grid->Model().Cell(0, 0).Text, "Name:");
    EXPECT_FALSE(grid->Model().Cell(2, 0).Text.empty());
    EXPECT_TRUE(frame->DrawAllSides());
    // Rows are sized to their text and five taller; the grid fits its cells.
    EXPECT_EQ(grid->height(), grid->TotalRowHeight() + 4);
    EXPECT_EQ(grid->width(), grid->TotalColumnWidth() + 4);
    // The first entry comes from the opening and the second from this tab; both carry the same
    // action.
    ASSERT_EQ(usage.size(), 2u);
    EXPECT_EQ(usage[1].Action, TKActionType::mtProposalInsuredLivesTab);
}

TEST_F(ProposalView, ATabIsFilledOnceAShowingAndRebuiltOnTheNext) {
    ASSERT_TRUE(Open());
    OpenTab(tabBenefits);
    KDisplayGrid* grid = frame->Grid(TProposalGrid::Benefits);
    const int rows = grid->RowCount();
    // One row for each record and one for the heading.
    EXPECT_EQ(rows, frame->BenefitAndPremiumSummaryTable()->BenefitAndPremiumTable().RecordCount() + 1);
    EXPECT_GT(rows, 1);
    EXPECT_FALSE(frame->DrawAllSides());
    EXPECT_EQ(Text("TotalMonthlyDBCE").toStdString(), Format("%m", {Q().TotalMonthlyPremium()}));
    EXPECT_EQ(Text("PolicyFeeDBCE").toStdString(), Format("%m", {Q().PolicyFee()}));
    EXPECT_FALSE(Hidden("RectBenefitAndPremiumTotal"));
    // Back to the Summary and again to Benefits: shown as it was, not rebuilt.
    grid->Cell(0, 1).Text = "marked";
    OpenTab(tabSummary);
    // The count is taken just before the return to Benefits, so the growth checked below belongs
    // to that visit.
    const int hidden = host->Hidden;
    OpenTab(tabBenefits);
    EXPECT_EQ(grid->Model().Cell(0, 1).Text, "marked");
    // A tab that is already filled still ends by hiding the overlay, so none is left over the
    // page.
    EXPECT_GT(host->Hidden, hidden);
    EXPECT_FALSE(host->BusyShowing());
    // The next showing rebuilds it.
    OpenTab(tabSummary);
    ASSERT_TRUE(Open());
    // A new showing sets the tag back to 0 and hides the old grid, which keeps stale figures out
    // of sight until the tab is filled again.
    EXPECT_EQ(frame->TabTag(tabBenefits), 0);
    EXPECT_TRUE(grid->isHidden());
    OpenTab(tabBenefits);
    // The mark is gone while the row count is unchanged: the grid was rebuilt from the same quote.
    EXPECT_NE(grid->Model().Cell(0, 1).Text, "marked");
    EXPECT_EQ(grid->RowCount(), rows);
}

TEST_F(ProposalView, WithoutAnInteractiveLifeTheDiscountTabExplainsAtOnce) {
    ASSERT_TRUE(Open());
    // A precondition on the sample quote: with an interactive life, the checks below would be
    // about the wrong panel.
    ASSERT_FALSE(AnyLifeInteractive(Q()));
    EXPECT_FALSE(Hidden("RectangleNoInteractive"));
    EXPECT_TRUE(Hidden("RectangleInteractiveGrid"));
    host->Shown.clear();
    // OpenTab would advance the clock and hide a delay that should not be there, so the index is
    // set directly.
    frame->TabControlReports()->setCurrentIndex(tabInteractiveDiscount);
    EXPECT_TRUE(host->Shown.empty());
    EXPECT_TRUE(frame->TabControlReports()->isEnabled());
    // Nothing is waiting to run: the explanation needs no filler, and so no overlay and no
    // disabled tabs either.
    EXPECT_EQ(delays.Pending(), 0);
    EXPECT_EQ(usage.back().Action, TKActionType::mtProposalInterActiveDiscountTab);
}

TEST_F(ProposalView, AnInteractiveLifeGetsTheDiscountGridAndItsNotes) {
    TMemTable& roles = Q().Table(TQuoteTable::LifeRole)->ClientDataSet();
    // The setters write to the life the table stands on, so walking the table changes each life in
    // turn. This comes before Open so that validation and pricing see the new options.
    for (roles.First(); !roles.Eof(); roles.Next()) {
        Q().SetLifeAssuredInteractiveOption(1);
        Q().SetLifeAssuredOvalisMembership("NM");
    }
    ASSERT_TRUE(Open()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    EXPECT_TRUE(Hidden("RectangleNoInteractive"));
    OpenTab(tabInteractiveDiscount);
    EXPECT_EQ(frame->TabTag(tabInteractiveDiscount), kTabFilledTag);
    KDisplayGrid* grid = frame->Grid(TProposalGrid::InteractiveDiscounts);
    // One row for each record of the summary and one for the heading.
    EXPECT_EQ(grid->RowCount(),
              frame->InteractiveSummaryTable()->CorvaneInteractiveSummaryDataset().RecordCount() + 1);
    EXPECT_EQ(grid->Model().Cell(2, 0).Text, "Estimated Interactive discount");
    // Spans are asked for by row and then column, unlike Cell: in the heading row, the cell in
    // column 4 covers columns 4 to 6.
    EXPECT_EQ(grid->columnSpan(0, 4), 3);
    // Each note is compared with the quote's own condition instead of a fixed answer, so shown and
    // hidden are both covered by one check.
    EXPECT_EQ(Hidden("lblInteractivePolicyMsg"), !Q().HasCorvaneInteractive());
    // The footnote speaks of the first benefit of the first life, where the quote stays.
    const std::string first = Q().BenefitSeqNo();
    EXPECT_EQ(Hidden("lblInterActiveMainWithAncillaries"), !Q().CurrentBenefitHasRider());
    EXPECT_EQ(Q().LifeAssuredSeqNo(), Older);
    EXPECT_EQ(first, Funeral);
}

// The fee rows show the quote's own fees, so the premiums of the rows above the total
// add up to it: the sample line's policy fee of nothing and interactive fee of 25.00
// for underwriting option "P", which every benefit of this quote takes.
TEST_F(ProposalView, TheDiscountGridsRowsAddUpToItsTotal) {
    TMemTable& roles = Q().Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        Q().SetLifeAssuredInteractiveOption(1);
        Q().SetLifeAssuredOvalisMembership("NM");
    }
    ASSERT_TRUE(Open()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    OpenTab(tabInteractiveDiscount);
    KDisplayGrid* grid = frame->Grid(TProposalGrid::InteractiveDiscounts);
    // Turns a shown amount into whole cents: of "R1 234,50" the digits and the comma are kept, the
    // comma becomes a point, and 1234.50 gives 123450. Whole cents held in doubles add up exactly,
    // which allows the plain equality at the end.
    auto amount = [](std::string text) {
        std::string digits;
        for (char ch : text)
            if ((ch >= '0' && ch <= '9') || ch == ',') digits += ch == ',' ? '.' : ch;
        return std::round(std::stod(digits) * 100);
    };
    std::map<std::string, std::string> premiumOf;
    // The total starts at -1, a value no sum of these amounts can take, so a grid without a Total
    // row fails the last check.
    double cents = 0, total = -1;
    // Row 0 is the heading and holds no amount.
    for (int r = 1; r < grid->RowCount(); ++r) {
        const std::string label = grid->Model().Cell(0, r).Text, premium = grid->Model().Cell(1, r).Text;
        premiumOf[label] = premium;
        // An empty premium has no digits, and std::stod throws on an empty string, so such rows
        // are passed over.
        if (premium.empty()) continue;
        if (label == "Total") total = amount(premium);
        else cents += amount(premium);
    }
    // The two fees are checked by name too, since a wrong fee and a total wrong by the same amount
    // would still add up.
    EXPECT_EQ(premiumOf["Policy Fee"], "R0,00");
    EXPECT_EQ(premiumOf["Corvane Interactive Fee"], "R25,00");
    EXPECT_EQ(cents, total);
}

// What every tab shows, read back as the adviser reads it: each amount in the program's
// money form and each date in its short form, the discount grid and its notes among them.
TEST_F(ProposalView, EveryShownAmountAndDateTakesTheProgramsForm) {
    TMemTable& roles = Q().Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        Q().SetLifeAssuredInteractiveOption(1);
        Q().SetLifeAssuredOvalisMembership("NM");
    }
    ASSERT_TRUE(Open()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    std::size_t amounts = 0;
    for (int tab = 0; tab < frame->TabControlReports()->count(); ++tab) {
        OpenTab(tab);
        const std::vector<std::string> texts = vx::testing::ShownTexts(frame.get());
        // Names the tab in the message of a failed check, as the same checks run for each tab.
        SCOPED_TRACE(frame->TabControlReports()->tabText(tab).toStdString());
        EXPECT_EQ(vx::testing::MisformedAmountsAndDates(texts), "");
        // Counts the texts that start with R and a digit, such as "R25,00". The length is tested
        // first, so a lone "R" is not read past its first character.
        for (const std::string& t : texts) amounts += t.rfind("R", 0) == 0 && t.size() > 1 && std::isdigit(t[1]);
    }
    // The check read the figures, not an empty page.
    EXPECT_GT(amounts, 10u);
}

TEST_F(ProposalView, TheProjectionsOpenAsAChartAndSwitchToTheTable) {
    ASSERT_TRUE(Open());
    OpenTab(tabTotalProjections);
    EXPECT_EQ(frame->TabTag(tabTotalProjections), kTabFilledTag);
    // When the module is missing, the loader's own reason becomes the failure message.
    ASSERT_NE(frame->ChartView(), nullptr) << ProjectionChartLoader().Failure();
    EXPECT_FALSE(frame->ChartView()->isHidden());
    EXPECT_FALSE(Hidden("layoutChartLegend"));
    EXPECT_TRUE(frame->Grid(TProposalGrid::TotalProjections)->isHidden());
    EXPECT_TRUE(Hidden("layoutProjectionMode"));
    // The funeral benefit brings its notice, which says what the bars hold: its
    // members' premiums of today (the extended family member's here), kept level.
    EXPECT_FALSE(Hidden("lblProjectionsNotice"));
    const QString notice = Text("lblProjectionsNotice");
    EXPECT_FALSE(notice.contains("not included")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("are included in every year at their premiums of today")) << notice.toStdString();
    QChart* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart->series().first());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    // The colours are written out because the chart's constants are private to its source file.
    // They also pin the order of the sets, before at 0 and after at 1.
    EXPECT_EQ(bars->barSets().at(0)->color(), QColor::fromRgba(0xFFE11B22u));
    EXPECT_EQ(bars->barSets().at(1)->color(), QColor::fromRgba(0xFF003366u));
    const int years = bars->barSets().at(0)->count();
    EXPECT_GT(years, 0);
    double largest = 0;
    // The largest bar of either set is worked out again from the chart itself, to be held against
    // the axis.
    for (int i = 0; i < years; ++i)
        largest = std::max({largest, bars->barSets().at(0)->at(i), bars->barSets().at(1)->at(i)});
    QValueAxis* values = nullptr;
    QBarCategoryAxis* categories = nullptr;
    for (QAbstractAxis* axis : chart->axes()) {
        // The axes are picked by type, so their order in the chart does not matter.
        if (auto* v = qobject_cast<QValueAxis*>(axis)) values = v;
        if (auto* c = qobject_cast<QBarCategoryAxis*>(axis)) categories = c;
    }
    ASSERT_NE(values, nullptr);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->categories().first(), "1");
    // The projection starts at year 1; a year 0 must not get a bar.
    EXPECT_FALSE(categories->categories().contains("0"));
    // The top leaves at least a twentieth above the tallest bar: for a largest of 10000 it is
    // 10500 or more.
    EXPECT_GE(values->max(), largest * 1.05);
    EXPECT_DOUBLE_EQ(values->max(), ChartScale(largest).Top);
    EXPECT_DOUBLE_EQ(values->tickInterval(), ChartScale(largest).Unit);
    // The grid is filled in both views: a row a year below two header rows.
    KDisplayGrid* grid = frame->Grid(TProposalGrid::TotalProjections);
    EXPECT_EQ(grid->RowCount(), years + 2);
    // No delay is advanced after the switch: the grid was filled along with the chart, and the
    // button only changes which of them is shown.
    vx::testing::FindControl<QRadioButton>(frame.get(), "rbTableView")->setChecked(true);
    EXPECT_TRUE(frame->ChartView()->isHidden());
    EXPECT_FALSE(grid->isHidden());
    EXPECT_EQ(grid->Model().Cell(1, 1).Text, "Before Interactive discounts");
    // In the first heading row, the cell in column 1 covers two columns, with the before and after
    // headings below it.
    EXPECT_EQ(grid->columnSpan(0, 1), 2);
    // The first column's heading covers both heading rows.
    EXPECT_EQ(grid->rowSpan(0, 0), 2);
    EXPECT_EQ(grid->width(), 600);
}

TEST_F(ProposalView, TheRequirementsTabListsEachLife) {
    ASSERT_TRUE(Open());
    OpenTab(tabRequirements);
    EXPECT_EQ(frame->TabTag(tabRequirements), kTabFilledTag);
    KDisplayGrid* grid = frame->Grid(TProposalGrid::Requirements);
    // A heading row and one row for each of the two lives.
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->ColumnCount(), 3);
    EXPECT_EQ(grid->Model().Cell(0, 1).Text, "Data capture form:");
    EXPECT_FALSE(grid->Model().Cell(1, 0).Text.empty());
    // This grid is made 10 pixels taller than its rows.
    EXPECT_EQ(grid->height(), grid->TotalRowHeight() + 10);
    EXPECT_EQ(usage.back().Action, TKActionType::mtProposalRequirementsTab);
}

// The first life holds the term cover and, last, his place in the second life's funeral
// cover; the quote stands on that place when the tab opens. Both lives still head their
// own column, and the labels' column holds only the labels.
class ProposalViewOfAFuneralMember : public ProposalView {
protected:
    // Calls the base fixture's SetUp and not ProposalView's, which would build and host the usual
    // sample quote first. The inherited TearDown still fits, as the same members are filled.
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        InstallQuoteFileServices();
        engine::fixtures::TSampleQuoteBuilder b(quote_);
        // The order of these calls is the point of the fixture: the man's term cover comes first,
        // and his place in the funeral cover is added last. That place needs the number of the
        // funeral benefit, so the benefit has to exist before it.
        Man = b.AddLife("M", EncodeDate(1982, 5, 15), 1, "No", 1);
        Older = b.AddLife("M", EncodeDate(1977, 5, 15), 1, "No", 1);
        Term = b.AddBenefit(Man, "WDLS", "TR", 1000000, 10);
        Funeral = b.AddBenefit(Older, "WDFB", "FB", 30000, 0);
        Member = b.AddFuneralMember(Funeral, Man, "WDEF", "FE", "E", 15000);
        // Fills in what validation asks for beyond lives and benefits, so it has to come before
        // the service is called.
        vx::testing::CompleteForValidation(quote_, 15000);
        TKLumoraQuoteService service(quote_);
        ASSERT_TRUE(service.ValidateAndCalcQuote(PriceMessage, true, true)) << PriceMessage;
        std::string failure;
        host = vx::testing::HostSavedQuote(quote_, "Two lives", failure);
        ASSERT_TRUE(host) << failure;
        frame = std::make_unique<TFrameReport>();
        frame->resize(1060, 560);
        // OnUsage is left unset here, so the usage list stays empty in tests on this fixture.
        host->Host(*frame);
    }
};

TEST_F(ProposalViewOfAFuneralMember, TheRequirementsTabNamesEveryLife) {
    ASSERT_TRUE(Open()) << (dialogs->Shown.empty() ? "" : dialogs->Texts().front());
    // The quote is moved after the opening and before the tab is filled, so the filler starts from
    // the member's place and not from the first benefit.
    ASSERT_TRUE(Q().SelectBenefitOnLife(Man, Member));
    ASSERT_EQ(Q().BenefitDescription(), "WDEF");
    OpenTab(tabRequirements);
    KDisplayGrid* grid = frame->Grid(TProposalGrid::Requirements);
    // Each life's name is looked up by its own code, so a row that repeats one life or names a
    // member twice would show.
    EXPECT_EQ(grid->Model().Cell(1, 0).Text, Q().GetNameAndSurnameFromCode(Man));
    EXPECT_EQ(grid->Model().Cell(2, 0).Text, Q().GetNameAndSurnameFromCode(Older));
    EXPECT_EQ(grid->Model().Cell(0, 1).Text, "Data capture form:");
    // Only the start of the text is compared: rfind with position 0 gives 0 when the text begins
    // with it.
    EXPECT_EQ(grid->Model().Cell(0, 2).Text.rfind("Underwriting requirements:", 0), 0u) << grid->Model().Cell(0, 2).Text;
}

TEST_F(ProposalView, ClearingEmptiesEveryGridAndTheChart) {
    ASSERT_TRUE(Open());
    // Two tabs are filled first, so clearing has content to remove; the Benefits grid is checked
    // without having been filled.
    OpenTab(tabInsuredLives);
    OpenTab(tabTotalProjections);
    frame->ClearAllReports();
    EXPECT_EQ(frame->Grid(TProposalGrid::InsuredLives)->RowCount(), 17);
    EXPECT_EQ(frame->Grid(TProposalGrid::InsuredLives)->ColumnCount(), 1);
    // The heading row remains, here and in the projections grid, which has two of them.
    EXPECT_EQ(frame->Grid(TProposalGrid::Benefits)->RowCount(), 1);
    EXPECT_EQ(frame->Grid(TProposalGrid::TotalProjections)->RowCount(), 2);
    // The view and its chart outlast the clearing; only the series go, so the view can be used for
    // the next quote.
    ASSERT_NE(Chart(), nullptr);
    EXPECT_TRUE(Chart()->series().isEmpty());
    EXPECT_TRUE(frame->ChartView()->isHidden());
    EXPECT_EQ(Text("lblReportPolicyStartingDate"), "Loading...");
}

TEST_F(ProposalView, TheChartModuleIsAskedForOnlyByTheFirstChart) {
    int asked = 0;
    // Puts a counter in front of the real module, so the chart itself works as usual. It is set
    // before the opening, in order to catch a request made there too.
    frame->ChartModule = [&asked] {
        ++asked;
        return ProjectionChartModule();
    };
    ASSERT_TRUE(Open());
    OpenTab(tabBenefits);
    OpenTab(tabInsuredLives);
    // Neither the opening nor the other tabs ask for the module, so a user who skips the
    // projections does not pay for loading it.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(frame->ChartView(), nullptr);
    OpenTab(tabTotalProjections);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(Chart(), nullptr);
    EXPECT_EQ(frame->ChartView()->objectName(), "chartProjectionsFull");
    EXPECT_EQ(frame->ChartView()->size(), QSize(820, 360));
    // Going to the table and back shows the same view again; the count below stays at 1 because no
    // new one is made.
    vx::testing::FindControl<QRadioButton>(frame.get(), "rbTableView")->setChecked(true);
    vx::testing::FindControl<QRadioButton>(frame.get(), "rbGraphView")->setChecked(true);
    EXPECT_FALSE(frame->ChartView()->isHidden());
    EXPECT_EQ(asked, 1);
}

TEST_F(ProposalView, WithoutTheChartModuleTheProjectionsShowAsTheTable) {
    // No library has this name, so each place the loader looks in fails and Module() gives null.
    // The loader is the test's own, which leaves the process's shared one untouched.
    TProjectionChartLoader missing("libvx_nosuchchart.so", RunningProgramFolder());
    frame->ChartModule = [&missing] { return missing.Module(); };
    ASSERT_TRUE(Open());
    OpenTab(tabTotalProjections);
    EXPECT_EQ(frame->TabTag(tabTotalProjections), kTabFilledTag);
    EXPECT_EQ(frame->ChartView(), nullptr);
    EXPECT_TRUE(Hidden("layoutChartLegend"));
    KDisplayGrid* grid = frame->Grid(TProposalGrid::TotalProjections);
    EXPECT_FALSE(grid->isHidden());
    // More than the two heading rows, so the years were filled although there is no chart.
    EXPECT_GT(grid->RowCount(), 2);
    EXPECT_EQ(grid->Model().Cell(1, 1).Text, "Before Interactive discounts");
    // A missing module is a matter for the log and not for a message to the user.
    EXPECT_TRUE(dialogs->Shown.empty());
    // The switch and the next showing, in another frame too, keep to the table.
    vx::testing::FindControl<QRadioButton>(frame.get(), "rbTableView")->setChecked(true);
    // Choosing the graph without a chart must not hide the grid, or the tab would be left empty.
    vx::testing::FindControl<QRadioButton>(frame.get(), "rbGraphView")->setChecked(true);
    EXPECT_FALSE(grid->isHidden());
    frame->ClearAllReports();
    // A new frame stands for another use of the view in the same process. It takes over the first
    // one's module function and so asks the same loader, whose failed try is not repeated.
    auto second = std::make_unique<TFrameReport>();
    second->ChartModule = frame->ChartModule;
    second->OnUsage = frame->OnUsage;
    second->resize(1060, 560);
    host->Host(*second);
    // The first frame is destroyed here, after the second has been hosted, and TearDown then finds
    // the second in its place.
    frame = std::move(second);
    ASSERT_TRUE(Open());
    OpenTab(tabTotalProjections);
    EXPECT_EQ(frame->ChartView(), nullptr);
    EXPECT_FALSE(frame->Grid(TProposalGrid::TotalProjections)->isHidden());
    const std::string log = vx::testing::ReadAllBytes(CurrentLogFileName());
    // Two frames met the missing module, yet the reason is logged once, since the loader writes it
    // inside its single try.
    EXPECT_EQ(vx::testing::Count(log, missing.Failure()), 1) << log;
    EXPECT_NE(log.find("The projections chart could not be loaded"), std::string::npos) << log;
}

TEST_F(ProposalView, AQuoteThatFailsValidationIsNotShown) {
    // A life without benefits.
    TMemTable& benefits = Q().Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& roles = Q().Table(TQuoteTable::LifeRole)->ClientDataSet();
    // The first record is deleted until none is left, for each life in turn, so the quote keeps
    // its lives but has no benefits.
    for (roles.First(); !roles.Eof(); roles.Next())
        while (!benefits.IsEmpty()) {
            benefits.First();
            benefits.Delete();
        }
    // Validation fails, so Open stops before the first tab is shown. The user gets a dialog, and
    // no usage is reported for a proposal that was not seen.
    EXPECT_FALSE(Open());
    EXPECT_FALSE(dialogs->Shown.empty());
    EXPECT_TRUE(usage.empty());
}

}  // namespace
}  // namespace vx::proposal
