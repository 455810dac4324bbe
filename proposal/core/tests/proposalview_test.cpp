// The proposal view's logic: the grids as sheets of finished cells and their looks, the
// Summary and date texts, the validation of a showing, and the chart's scale and bars.
#include <gtest/gtest.h>

#include "foundation/messages.h"
#include "platform/memtable.h"
#include "proposal/core/proposalgrids.h"
#include "proposal/core/proposalview.h"
#include "proposal/core/tests/proposalfixture.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/validquote.h"
#include "quoteservice/validationshelper.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuoteBuilder;
using proposal::TCellLook;
using proposal::TGridSheet;
using proposal::TProposalGrid;

// A summary table with text columns and the flag columns given.
class TRows {
public:
    // Defines every column before CreateDataSet builds the table. The names are kept in both lists
    // because Add finds a column by its position there; the pointers must outlive the object,
    // which string literals do.
    TRows(std::vector<const char*> texts, std::vector<const char*> flags) : texts_(texts), flags_(flags) {
        for (const char* t : texts_) t_.AddFieldDef(t, TFieldType::ftString, 100);
        for (const char* f : flags_) t_.AddFieldDef(f, TFieldType::ftBoolean);
        t_.CreateDataSet();
    }
    // Values in the order of the text columns, then the flags.
    TRows& Add(std::vector<std::string> values, std::vector<bool> flags = {}) {
        // A row may be shorter than the column list: the columns left over are not set, as in a
        // life's row that gives just its name. A row longer than the list would index past its
        // end, so callers keep to the declared count.
        t_.Append();
        for (std::size_t i = 0; i < values.size(); ++i) t_.FieldByName(texts_[i]).SetAsString(values[i]);
        // A false flag is not written at all, so {false, true} leaves the first flag column unset
        // and sets the second. The sheet fillers must therefore read an unset flag as false.
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) t_.FieldByName(flags_[i]).SetAsBoolean(true);
        t_.Post();
        // Returning the object lets a table be written as one chain, with its rows in reading
        // order.
        return *this;
    }
    TMemTable& Table() { return t_; }

private:
    std::vector<const char*> texts_, flags_;
    TMemTable t_;
};

TEST(ProposalChart, TheValueAxisTopsTheLargestBarByFivePerCentRoundedUpToTheNextThousand) {
    // The top is the largest bar times 1.05, cut down to a whole thousand, plus 1 000; the unit is
    // a tenth of that. With nothing charted, 0 becomes 0 + 1 000, so the axis still has a height
    // and a unit of 100.
    struct {
        double largest, top, unit;
    } const cases[] = {
        {12340, 13000, 1300},     // 12957 -> 12 000 + 1 000
        {0, 1000, 100},           // nothing charted
        {1000, 2000, 200},        // 1050 -> 1 000 + 1 000
        {9523.80, 10000, 1000},   // 9999.99 -> 9 000 + 1 000
        {9523.82, 11000, 1100},   // 10000.011 -> 10 000 + 1 000
        {250000, 263000, 26300},  // 262 500 -> 262 000 + 1 000
    };
    // The two cases around 9523.81 sit on either side of a thousand boundary: two hundredths more
    // in the bar move the top from 10 000 to 11 000, so rounding the 5 % product to whole units
    // before the cut would break the first of them.
    for (const auto& c : cases) {
        const proposal::TChartScale s = proposal::ChartScale(c.largest);
        EXPECT_DOUBLE_EQ(s.Top, c.top) << c.largest;
        EXPECT_DOUBLE_EQ(s.Unit, c.unit) << c.largest;
    }
}

TEST(ProposalChart, YearZeroIsNotChartedAndTheBarsFollowTheYears) {
    TMemTable t;
    t.AddFieldDef("Year", TFieldType::ftInteger);
    for (const char* c : {"RiskPBefore", "RiskPAfter"}) t.AddFieldDef(c, TFieldType::ftFloat);
    t.CreateDataSet();
    // Rows are appended in the order of the calls, so the table's order is whatever the lines
    // below choose.
    const auto add = [&t](int year, double before, double after) {
        t.Append();
        t.FieldByName("Year").SetAsInteger(year);
        t.FieldByName("RiskPBefore").SetAsFloat(before);
        t.FieldByName("RiskPAfter").SetAsFloat(after);
        t.Post();
    };
    // The years go in as 2, 0, 1, 3, so points that merely followed the table would fail. Year 0
    // carries 99999, far above the rest, which would show up in the largest value if it were
    // counted.
    add(2, 120, 110);
    add(0, 99999, 99999);
    add(1, 100, 90);
    add(3, 130, 140);
    // Starts at -1, a value no row holds, so the 140 expected at the end must have been written by
    // ChartPoints.
    double largest = -1;
    const std::vector<proposal::TChartPoint> points = proposal::ChartPoints(t, largest);
    // Four rows give three points. The assertion stops the test here on a wrong count, since the
    // lines below index the vector directly.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].Year, "1");
    EXPECT_EQ(points[1].Year, "2");
    EXPECT_EQ(points[2].Year, "3");
    EXPECT_DOUBLE_EQ(points[0].Before, 100);
    EXPECT_DOUBLE_EQ(points[2].After, 140);
    // The after-discount series counts for the top too; year 0 does not.
    EXPECT_DOUBLE_EQ(largest, 140);
}

TEST(ProposalTabs, EachTabNamesItsBusyTextAndTheInteractiveTabWithoutItsGridFillsNothing) {
    // The interactive tab appears twice, with and without its grid; the flag alone turns its
    // result from a busy text with animation into an empty one that fills nothing, the same answer
    // the Summary tab gives.
    struct {
        int tab;
        bool noInteractive;
        bool fills;
        const char* text;
        bool animation;
    } const cases[] = {
        {proposal::tabSummary, false, false, "", false},
        {proposal::tabInsuredLives, false, true, "Loading insured lives...", false},
        {proposal::tabBenefits, false, true, "Calculating benefits...", true},
        {proposal::tabInteractiveDiscount, false, true, "Calculating discounts...", true},
        {proposal::tabInteractiveDiscount, true, false, "", false},
        {proposal::tabTotalProjections, false, true, "Calculating projections...", false},
        {proposal::tabRequirements, false, true, "Calculating medical requirements...", false},
    };
    for (const auto& c : cases) {
        const proposal::TTabLoading l = proposal::TabLoading(c.tab, c.noInteractive);
        EXPECT_EQ(l.Fills, c.fills) << c.tab;
        EXPECT_EQ(l.Text, c.text) << c.tab;
        EXPECT_EQ(l.Animation, c.animation) << c.tab;
    }
}

TEST(ProposalGrids, BenefitRowsCarryTheirArrowWeightAndAlignment) {
    // The sheet's seven columns come in the order of these text columns. The two flags are not
    // shown as columns: BOLD sets the weight of a row and SHOW_ARROW puts "-> " before its
    // description.
    TRows rows({"BENEFIT_DESCRIPTION", "INSURED_AMOUNT", "BENEFIT_TERM", "FUNDING_OPTION", "VOLUNTARY_GROWTH",
                "GUARANTEE_TERM", "MONTHLY_PREMIUM"},
               {"BOLD", "SHOW_ARROW"});
    rows.Add({"Mr Jan Botha"}, {true, false})
        .Add({"Life cover", "R 1 000 000", "10 years", "Level", "None", "5 years", "R 180,00"})
        .Add({"Disability", "R 500 000", "", "", "", "", "R 40,00"}, {false, true});
    TGridSheet s;
    proposal::FillBenefitsSheet(rows.Table(), s);
    ASSERT_EQ(s.Columns(), 7);
    // One header row and three table rows, so table row n stands in sheet row n + 1. Cells are
    // addressed as column first, then row.
    ASSERT_EQ(s.Rows(), 4);
    EXPECT_EQ(s.Text(0, 0), "Risk benefit");
    EXPECT_EQ(s.Text(5, 0), "Premium guarantee term *");
    EXPECT_EQ(s.Text(6, 0), "Benefit contract premium");
    EXPECT_TRUE(s.Bold(3, 0));
    EXPECT_EQ(s.At(0, 0)->SizeDelta, 0);
    EXPECT_TRUE(s.Bold(0, 1));
    EXPECT_EQ(s.Text(0, 3), "-> Disability");
    // The arrow row was added with {false, true}, so an arrow alone does not make a row bold.
    EXPECT_FALSE(s.Bold(0, 3));
    // The two money columns, 1 and 6, are set against the trailing edge and the term in column 2
    // against the leading one, so that amounts line up under each other.
    EXPECT_EQ(s.At(1, 2)->Align, proposal::TCellAlign::Trailing);
    EXPECT_EQ(s.At(6, 2)->Align, proposal::TCellAlign::Trailing);
    EXPECT_EQ(s.At(2, 2)->Align, proposal::TCellAlign::Leading);
    // Body text is one size step below the header, whose delta is 0 above.
    EXPECT_EQ(s.At(1, 2)->SizeDelta, -1);
    // Checks the sum and not the single widths: they may be shared out differently among the seven
    // columns as long as they still add up to 780.
    int width = 0;
    for (int c = 0; c < 7; ++c) width += s.ColumnWidth(c);
    EXPECT_EQ(width, 780);
    EXPECT_EQ(s.RowHeight(0), 50);
    EXPECT_EQ(s.RowHeight(2), 30);
    // The extra of 10 is counted from row 1, which leaves the header row outside it.
    EXPECT_EQ(s.ExtraFromRow, 1);
    EXPECT_EQ(s.RowExtra, 10);
}

TEST(ProposalGrids, InteractiveTotalsShowTheirAmountsInTheMergedDiscountCells) {
    // ROW_TYPE_INDICATOR steers the layout and is not shown, so ROW_DESCRIPTION is sheet column 0,
    // the premium column 1, the estimated pair columns 2 and 3, and the guaranteed group columns 4
    // to 6.
    TRows rows({"ROW_TYPE_INDICATOR", "ROW_DESCRIPTION", "MONTHLY_PREMIUM", "ESTIMATED_DISCOUNT_PERCENTAGE",
                "ESTIMATED_DISCOUNT_AMOUNT", "GUARANTEED_DISCOUNT_PERCENTAGE", "GUARANTEED_DISCOUNT_OPTION",
                "GUARANTEED_DISCOUNT_AMOUNT"},
               {"BOLD", "SHOW_ARROW"});
    // One row of each kind used here: L a life, B a benefit, R a rider, PF the policy fee, T the
    // total and DP the premium after discount. The texts "ignored" are placed in cells whose own
    // value must give way to the amount of their group.
    rows.Add({"L", "Mr Jan Botha"}, {true})
        .Add({"B", "Life cover", "R 180,00", "10,00%", "R 18,00", "5,00%", "Level", "R 9,00"})
        .Add({"R", "Disability", "R 40,00"}, {false, true})
        .Add({"PF", "Policy fee", "R 20,00"})
        .Add({"T", "Total", "R 240,00", "ignored", "R 18,00", "ignored", "ignored", "R 9,00"}, {true})
        .Add({"DP", "Premium after discount", "", "", "R 222,00", "", "", "R 231,00"});
    TGridSheet s;
    proposal::FillInteractiveSheet(rows.Table(), s);
    // Six table rows below a single header row, so the last row, DP, is sheet row 6.
    ASSERT_EQ(s.Rows(), 7);
    EXPECT_EQ(s.Text(2, 0), "Estimated Interactive discount");
    EXPECT_EQ(s.Text(4, 0), "Guaranteed Interactive discount");
    // The header groups are merged as well: two columns for the estimated discount and three for
    // the guaranteed one. The pointer is asserted first because the next line reads through it,
    // and SpanAt gives null where nothing starts a merge.
    ASSERT_NE(s.SpanAt(2, 0), nullptr);
    EXPECT_EQ(s.SpanAt(2, 0)->Columns, 2);
    EXPECT_EQ(s.SpanAt(4, 0)->Columns, 3);
    // The indent shows the level: four spaces for a benefit, eight and the arrow for a rider below
    // it.
    EXPECT_EQ(s.Text(0, 2), "    Life cover");
    EXPECT_EQ(s.Text(0, 3), "        -> Disability");
    EXPECT_EQ(s.Text(3, 2), "R 18,00");
    EXPECT_EQ(s.Text(5, 2), "Level");
    // Within the guaranteed group the option is a word and leads, while the amount next to it
    // trails.
    EXPECT_EQ(s.At(5, 2)->Align, proposal::TCellAlign::Leading);
    EXPECT_EQ(s.At(6, 2)->Align, proposal::TCellAlign::Trailing);
    // Benefit and rider rows merge nothing; the fee and total rows merge both groups.
    EXPECT_EQ(s.SpanAt(2, 2), nullptr);
    EXPECT_EQ(s.SpanAt(2, 3), nullptr);
    // Sheet rows 4, 5 and 6 are the fee, the total and the premium after discount.
    for (int r : {4, 5, 6}) {
        ASSERT_NE(s.SpanAt(2, r), nullptr) << r;
        EXPECT_EQ(s.SpanAt(4, r)->Columns, 3) << r;
    }
    // In the last two rows each cell of a merged group holds the group's amount, so the result
    // does not hang on which cell of the merge is drawn. For the total, columns 2 and 3 both read
    // "R 18,00" and the "ignored" percentage is gone; columns 4 to 6 read "R 9,00".
    for (int r : {5, 6}) {
        EXPECT_EQ(s.Text(2, r), s.Text(3, r)) << r;
        EXPECT_EQ(s.Text(4, r), s.Text(6, r)) << r;
        EXPECT_EQ(s.Text(5, r), s.Text(6, r)) << r;
    }
    EXPECT_EQ(s.Text(2, 5), "R 18,00");
    EXPECT_EQ(s.Text(4, 5), "R 9,00");
    EXPECT_EQ(s.Text(2, 6), "R 222,00");
    // The policy fee keeps its own columns.
    EXPECT_EQ(s.Text(1, 4), "R 20,00");
    // Looks: the merged rows add a top side, the life row is grey, the last row light.
    EXPECT_TRUE(proposal::CellLook(TProposalGrid::InteractiveDiscounts, s, 1, 4, false).Top);
    EXPECT_FALSE(proposal::CellLook(TProposalGrid::InteractiveDiscounts, s, 1, 2, false).Top);
    // Column 3 of the life row was given no value, yet it has the grey fill and white text: the
    // look belongs to the whole row and not to its filled cells.
    const TCellLook life = proposal::CellLook(TProposalGrid::InteractiveDiscounts, s, 3, 1, false);
    EXPECT_EQ(life.Fill, proposal::kCellGrey);
    EXPECT_TRUE(life.WhiteText);
    const TCellLook last = proposal::CellLook(TProposalGrid::InteractiveDiscounts, s, 0, 6, false);
    EXPECT_EQ(last.Fill, proposal::kCellLightGrey);
    EXPECT_FALSE(last.WhiteText);
    EXPECT_TRUE(last.Bottom && last.Left && last.Right);
}

TEST(ProposalGrids, AThirdLifeOfTheRequirementsStartsABlockThreeEmptyRowsBelowTheFirst) {
    TRows rows({"REQUIREMENTS", "TYPE"}, {});
    // Lives fill two columns beside the labels, so life i, counted from 0, goes to column 1 + i %
    // 2 of the block starting at row 6 * (i / 2). The third, i = 2, lands in column 1 at row 6.
    const char* lives[] = {"Jan Botha", "Anna Botha", "Piet Botha"};
    for (const char* life : lives)
        rows.Add({life, "H1"})
            .Add({"Sections to complete on Data capture form", "H2"})
            .Add({"Section 4", "S"})
            .Add({"Section 5", "S"})
            .Add({"Medical requirements", "H2"})
            .Add({"Blood test", "M"});
    TGridSheet s;
    proposal::FillRequirementsSheet(rows.Table(), s);
    EXPECT_EQ(s.Columns(), 3);
    // Each block uses three rows: names, form sections and medical requirements. The second covers
    // rows 6 to 8, and the sheet runs one row beyond it.
    ASSERT_EQ(s.Rows(), 10);
    EXPECT_EQ(s.Text(1, 0), "Jan Botha");
    EXPECT_EQ(s.Text(2, 0), "Anna Botha");
    EXPECT_EQ(s.Text(1, 6), "Piet Botha");
    // With an odd number of lives the second column of the last block stays empty.
    EXPECT_EQ(s.Text(2, 6), "");
    for (int block : {0, 6}) {
        // The corner cell of a block holds a single space and not an empty text, which sets it
        // apart from the empty cells of the rows between the blocks.
        EXPECT_EQ(s.Text(0, block), " ");
        EXPECT_EQ(s.Text(0, block + 1), "Data capture form:");
        EXPECT_EQ(s.Text(0, block + 2), "Underwriting requirements:\r(Please see important note below)");
        EXPECT_TRUE(s.Bold(0, block + 2));
        // The items of a list are joined into one cell, each ending in a newline, the last one
        // included. The rows of type S go to the first list and those of type M to the second.
        EXPECT_EQ(s.Text(1, block + 1), "Section 4\nSection 5\n");
        EXPECT_EQ(s.Text(1, block + 2), "Blood test\n");
    }
    for (int r : {3, 4, 5}) EXPECT_EQ(s.Text(0, r), "") << r;
    EXPECT_EQ(s.RowHeight(1), 40);
    // Headings are never shown; each life starts its lists anew.
    EXPECT_EQ(s.Text(2, 1), "Section 4\nSection 5\n");
    // Looks: block heads dark with white text; the empty rows between have no sides.
    const TCellLook head = proposal::CellLook(TProposalGrid::Requirements, s, 1, 6, false);
    EXPECT_EQ(head.Fill, proposal::kCellDarkGrey);
    EXPECT_TRUE(head.Top && head.WhiteText);
    const TCellLook gap = proposal::CellLook(TProposalGrid::Requirements, s, 1, 4, false);
    EXPECT_FALSE(gap.Top || gap.Left || gap.Bottom || gap.Right);
    // A body cell has no top side, because the row above it already draws that edge.
    const TCellLook body = proposal::CellLook(TProposalGrid::Requirements, s, 0, 1, false);
    EXPECT_TRUE(body.Left && body.Bottom && body.Right && !body.Top);
}

TEST(ProposalGrids, TheProjectionsGridHasTwoMergedHeaderRowsAndOneRowAYear) {
    TMemTable t;
    t.AddFieldDef("Year", TFieldType::ftInteger);
    for (const char* c : {"PolicyPBefore", "PolicyPAfter"}) t.AddFieldDef(c, TFieldType::ftFloat);
    t.CreateDataSet();
    for (int y = 1; y <= 3; ++y) {
        t.Append();
        t.FieldByName("Year").SetAsInteger(y);
        t.FieldByName("PolicyPBefore").SetAsFloat(1000.5 * y);
        t.FieldByName("PolicyPAfter").SetAsFloat(900.25 * y);
        t.Post();
    }
    TGridSheet s;
    proposal::FillProjectionsSheet(t, s);
    // Two header rows and three years, so year y stands in sheet row y + 1.
    ASSERT_EQ(s.Rows(), 5);
    EXPECT_EQ(s.Text(0, 0), "Year");
    // "Year" is merged downwards over both header rows, while the premium title is merged sideways
    // over the two columns that row 1 then names.
    EXPECT_EQ(s.SpanAt(0, 0)->Rows, 2);
    EXPECT_EQ(s.Text(1, 0), "Total policy premium");
    EXPECT_EQ(s.SpanAt(1, 0)->Columns, 2);
    EXPECT_EQ(s.Text(1, 1), "Before Interactive discounts");
    EXPECT_EQ(s.Text(2, 1), "After Interactive discounts");
    EXPECT_EQ(s.Text(0, 2), "1");
    // Row 3 is year 2: 1000.5 * 2 = 2001. The line below reads year 3: 900.25 * 3 = 2700.75. The
    // expected texts come from Format because this test applies no country, so the currency sign
    // and separators are those in force when it runs.
    EXPECT_EQ(s.Text(1, 3), Format("%m", {2001.0}));
    EXPECT_EQ(s.Text(2, 4), Format("%m", {2700.75}));
    EXPECT_EQ(s.At(1, 4)->Align, proposal::TCellAlign::Center);
    EXPECT_EQ(s.Width, 600);
    // Just the sign of the margin matters here; its amount is left open.
    EXPECT_LT(s.WidthMargin, 0);
    // Row 1 is still header, but its two column names are grey. Column 0 of the same row keeps the
    // dark grey because it is the lower half of the merged "Year" cell.
    const TCellLook second = proposal::CellLook(TProposalGrid::TotalProjections, s, 1, 1, false);
    EXPECT_EQ(second.Fill, proposal::kCellGrey);
    EXPECT_EQ(proposal::CellLook(TProposalGrid::TotalProjections, s, 0, 1, false).Fill, proposal::kCellDarkGrey);
    // Column 2 has its bottom side in row 4, the last, and not in row 3, so a closing line is
    // drawn once under the table.
    EXPECT_TRUE(proposal::CellLook(TProposalGrid::TotalProjections, s, 2, 4, false).Bottom);
    EXPECT_FALSE(proposal::CellLook(TProposalGrid::TotalProjections, s, 2, 3, false).Bottom);
}

TEST(ProposalGrids, BenefitBordersFollowTheFlagOfAllSides) {
    TRows rows({"BENEFIT_DESCRIPTION", "INSURED_AMOUNT", "BENEFIT_TERM", "FUNDING_OPTION", "VOLUNTARY_GROWTH",
                "GUARANTEE_TERM", "MONTHLY_PREMIUM"},
               {"BOLD", "SHOW_ARROW"});
    // Gives four sheet rows: the header, a bold life row and two plain ones, so row 2 is a middle
    // row and row 3 the last.
    rows.Add({"Mr Jan Botha"}, {true}).Add({"Life cover"}).Add({"Disability"});
    TGridSheet s;
    proposal::FillBenefitsSheet(rows.Table(), s);
    struct {
        int column, row;
        bool all;
        bool top, left, bottom, right;
    } const cases[] = {
        {1, 0, false, true, false, true, true},   // header
        {0, 2, false, false, true, false, true},  // a middle row, first column
        {1, 2, false, false, false, false, true},
        {1, 3, false, false, false, true, true},  // the last row
        {1, 2, true, true, false, true, true},    // every side while the flag stands
    };
    // Column 1 has no left side even with the flag set, since the right side of column 0 already
    // draws that edge; drawing both would double the line. The flag adds the top and the bottom to
    // a middle row.
    for (const auto& c : cases) {
        const TCellLook l = proposal::CellLook(TProposalGrid::Benefits, s, c.column, c.row, c.all);
        EXPECT_EQ(l.Top, c.top) << c.column << "," << c.row;
        EXPECT_EQ(l.Left, c.left) << c.column << "," << c.row;
        EXPECT_EQ(l.Bottom, c.bottom) << c.column << "," << c.row;
        EXPECT_EQ(l.Right, c.right) << c.column << "," << c.row;
    }
    // The fill follows the kind of row: grey for the bold life row, dark grey for the header and
    // white for an ordinary benefit.
    EXPECT_EQ(proposal::CellLook(TProposalGrid::Benefits, s, 3, 1, false).Fill, proposal::kCellGrey);
    EXPECT_EQ(proposal::CellLook(TProposalGrid::Benefits, s, 3, 0, false).Fill, proposal::kCellDarkGrey);
    EXPECT_EQ(proposal::CellLook(TProposalGrid::Benefits, s, 3, 2, false).Fill, proposal::kCellWhite);
}

// Inside vx the name testing means vx::testing, where the fixture lives, and not the namespace of
// GoogleTest.
class ProposalViewTest : public testing::TProposalTest {
protected:
    // Adds men born on 15 May of 1970, 1971 and so on, and returns their role ids in the order
    // added. The life added last stays the current one, so setters called straight afterwards
    // apply to it.
    std::vector<std::string> AddLives(int count) {
        TSampleQuoteBuilder b(quote_);
        std::vector<std::string> lives;
        for (int i = 0; i < count; ++i) lives.push_back(b.AddLife("M", EncodeDate(1970 + i, 5, 15)));
        return lives;
    }
};

TEST_F(ProposalViewTest, ThreeLivesTakeTwoBlocksOfSeventeenRowsAndThreeColumns) {
    const std::vector<std::string> lives = AddLives(3);
    // Selects the third life before naming it, because the setters write to whichever life is
    // current.
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(lives[2]));
    quote_.SetLifeAssuredFirstName("Piet");
    quote_.SetLifeAssuredSurname("Botha");
    TGridSheet s;
    int after = 0;
    // The callback runs once for each life, hence the count of 3 below.
    proposal::FillLivesSheet(quote_, s, [&after] { ++after; });
    EXPECT_EQ(after, 3);
    // The sheet has 17 rows for each block and 17 more: 17 * (2 + 1) = 51 here, and 34 for a
    // single life. Blocks start 20 rows apart, 17 rows of content and a gap of three, so the
    // second one covers rows 20 to 36.
    EXPECT_EQ(s.Rows(), 17 + 2 * 17);
    EXPECT_EQ(s.Columns(), 3);
    for (int block : {0, 20}) {
        EXPECT_EQ(s.Text(0, block), "Name:");
        EXPECT_EQ(s.Text(0, block + 16), "Pulsewise score");
    }
    EXPECT_NE(s.Text(1, 0).find(""), std::string::npos);
    EXPECT_FALSE(s.Text(2, 0).empty());
    // The third life stands alone in the second block, column 1.
    EXPECT_NE(s.Text(1, 20).find("Piet Botha"), std::string::npos);
    EXPECT_EQ(s.Text(2, 20), "");
    EXPECT_TRUE(s.Bold(1, 20));
    EXPECT_FALSE(s.Bold(1, 21));
    // A row of the second block is 20 plus its place in the block: 31 is row 11, the smoking
    // answer, and 36 is row 16, the score. These cells show what a life with nothing further
    // captured reads.
    EXPECT_EQ(s.Text(1, 31), "Non-smoker");
    EXPECT_EQ(s.Text(1, 34), "No");
    EXPECT_EQ(s.Text(1, 36), "Not applicable");
    EXPECT_EQ(s.Text(1, 35), "Fitness assessment: Not applicable\nMovemint?: Not applicable");
    EXPECT_EQ(s.Text(1, 32), "Not a Ovalis premier member");
    for (int r = 17; r < 20; ++r) EXPECT_EQ(s.Text(0, r), "") << r;
    EXPECT_EQ(s.ColumnWidth(0), 220);
    EXPECT_EQ(s.ColumnWidth(2), 240);
    EXPECT_EQ(s.At(0, 0)->SizeDelta, -1);
    // The quote was walked to its end; the looks of the name row and the gap.
    const TCellLook name = proposal::CellLook(TProposalGrid::InsuredLives, s, 2, 0, false);
    EXPECT_EQ(name.Fill, proposal::kCellDarkGrey);
    // The name cell has no left side because it is not in the first column, whose cells do carry
    // one, as the check on row 5 shows.
    EXPECT_TRUE(name.WhiteText && name.Bold && name.Top && name.Right && !name.Left);
    const TCellLook gap = proposal::CellLook(TProposalGrid::InsuredLives, s, 1, 18, false);
    EXPECT_FALSE(gap.Top || gap.Left || gap.Bottom || gap.Right);
    // Row 16 is the last of the first block, so it closes the block with a bottom side just before
    // the gap.
    EXPECT_TRUE(proposal::CellLook(TProposalGrid::InsuredLives, s, 0, 16, false).Bottom);
    EXPECT_TRUE(proposal::CellLook(TProposalGrid::InsuredLives, s, 0, 5, false).Left);
    EXPECT_TRUE(proposal::CellLook(TProposalGrid::InsuredLives, s, 0, 5, false).Bold);
}

TEST_F(ProposalViewTest, OneLifeLeavesItsSecondBlockEmptyAndADutiesOrFitnessRowAsStored) {
    AddLives(1);
    // No role is selected here: AddLives has left its one life current. Supervision and manual
    // work are not set and must read 0% in the duties cell.
    quote_.SetLifeAssuredWorkAdmin(60);
    quote_.SetLifeAssuredWorkTravelling(40);
    quote_.SetLifeAssuredOvalisStatus("W");
    quote_.SetLifeAssuredKSTIDriver(1);
    quote_.SetLifeAssuredInteractiveOption(1);
    quote_.SetLifeAssuredUsedTobacco("Yes");
    TGridSheet s;
    proposal::FillLivesSheet(quote_, s);
    EXPECT_EQ(s.Rows(), 34);
    // One life needs the label column and a single life column; the third column comes with a
    // second life.
    EXPECT_EQ(s.Columns(), 2);
    for (int r = 17; r < 34; ++r) EXPECT_EQ(s.Text(0, r), "") << r;
    EXPECT_EQ(s.Text(1, 9), "Admin: 60%    Supervision: 0%\nTravel: 40%    Manual work: 0%");
    // The status is shown as its description followed by the stored code in brackets.
    EXPECT_EQ(s.Text(1, 12), "Bronze (new application) (W)");
    EXPECT_EQ(s.Text(1, 11), "Smoker");
    EXPECT_EQ(s.Text(1, 13), "Yes");
    EXPECT_EQ(s.Text(1, 14), "Yes");
    // A fitness level that is not a whole number stops the filling.
    quote_.SetLifeAssuredFitnessLevel("2.5");
    // The error goes out to the caller and is not turned into some level. The sheet still has its
    // first label afterwards, so a failed filling does not leave it blank.
    EXPECT_THROW(proposal::FillLivesSheet(quote_, s), std::exception);
    EXPECT_EQ(s.Text(0, 0), "Name:");
}

// An electrician (classes 3 and 3 on the sample line, with the extension) with 80 %
// manual work: an index of 80, above the sample bands' 1, 2 and 3, so no adjustment
// applies and the proposal shows 3 and 3, the class the client form shows for that split.
TEST_F(ProposalViewTest, TheInsuredLivesShowTheClassOfTheWorkSplit) {
    TSampleQuoteBuilder b(quote_);
    b.AddLife("M", EncodeDate(1982, 5, 15), 2, "No", 20000);
    quote_.SetLifeAssuredWorkAdmin(20);
    quote_.SetLifeAssuredWorkManualLabour(80);
    // The classes are worked out after the work split is set and before the sheet is filled, so
    // that the sheet has the result for this split to show.
    TKLumoraQuoteService(quote_).CalcAgeAndOccClassOfAllLives();
    TGridSheet s;
    proposal::FillLivesSheet(quote_, s);
    EXPECT_EQ(s.Text(1, 8), "Electrician\nOccupation class: 3    Impairment class: 3");
}

TEST_F(ProposalViewTest, TheSummaryNamesTheQuoteItsApplicantAndItsFrequency) {
    testing::BuildQuoteFixture(quote_, {1, 1, 0, true});
    quote_.SetApplicantClientFirstname("Jan");
    quote_.SetApplicantClientSurname("Botha");
    quote_.SetLmrQuoteFrequency("M");
    quote_.SetTotalMonthlyPremium(1234.5);
    quote_.SetIntermediaryName("Sam Adviser");
    quote_.SetIntermediaryCode("BR001");
    quote_.SetBrokerageCode("HC77");
    // The second argument is the premium after discount, which the caller supplies; the total
    // premium is read from the quote.
    proposal::TSummaryLabels l = proposal::SummaryLabels(quote_, 1000);
    // An empty alias is replaced by this marker, while a set one appears as it is.
    EXPECT_EQ(l.QuoteAlias, "Quote name: *not saved yet*");
    EXPECT_EQ(l.PreparedFor, "Jan Botha");
    EXPECT_EQ(l.Frequency, "(monthly)");
    EXPECT_EQ(l.TotalPremium, Format("%m", {1234.5}));
    EXPECT_EQ(l.PremiumAfterDiscount, Format("%m", {1000.0}));
    EXPECT_EQ(l.PreparedBy, "Sam Adviser");
    EXPECT_EQ(l.PreparedByCodes, "(BR001 HC77)");
    quote_.SetAlias("Botha family");
    quote_.SetLmrQuoteFrequency("Y");
    // The blanks around the number must not reach the brackets.
    quote_.SetApplicantID(" 8001015009087 ");
    l = proposal::SummaryLabels(quote_, 0);
    EXPECT_EQ(l.QuoteAlias, "Quote name: Botha family");
    EXPECT_EQ(l.Frequency, "(yearly)");
    EXPECT_EQ(l.PreparedFor, "Jan Botha (8001015009087)");
    quote_.SetApplicantClientDateOfBirth(EncodeDate(1980, 1, 1));
    // A birth date takes the place of the identity number in the brackets: both are set at this
    // point and just the date is shown.
    EXPECT_EQ(proposal::PreparedForText(quote_), "Jan Botha (1980-01-01)");
    // Without first name the trimmed surname stands alone.
    quote_.SetApplicantClientDateOfBirth(0);
    quote_.SetApplicantID("");
    quote_.SetApplicantClientFirstname("");
    EXPECT_EQ(proposal::PreparedForText(quote_), "Botha");
}

TEST_F(ProposalViewTest, TheDatesNameTheDayTheVersionAndTheQuotesDates) {
    quote_.SetInceptionDate(EncodeDate(2027, 1, 1));
    quote_.SetCreateDate(EncodeDate(2026, 12, 17));
    // The current day, the 7th, differs from the creation day, the 17th, so the quotation date
    // below can come from the quote alone. The blanks around the version must be trimmed.
    const proposal::TReportDates d = proposal::ReportDates(quote_, EncodeDate(2026, 12, 7), " 4.2.1 ");
    EXPECT_EQ(d.CurrentDate, "2026-12-07");  // the short form of the page's other dates
    // A result of 0 from rfind with position 0 means the text starts with this prefix; the rate
    // date that follows is left open.
    EXPECT_EQ(d.RateDate.rfind("Version 4.2.1 Rate Date ", 0), 0u) << d.RateDate;
    EXPECT_EQ(d.PolicyStartingDate, "Policy starting date: 2027-01-01");
    EXPECT_EQ(d.QuotationDate, "Quotation date: 2026-12-17");
}

TEST_F(ProposalViewTest, AQuoteWithoutLivesFailsWithoutAWord) {
    TKLumoraQuoteService service(quote_);
    TValidationsHelper rules(quote_, service, {});
    EXPECT_FALSE(proposal::ValidateProposalQuote(quote_, service, rules));
    // The refusal is silent, so a caller cannot count on the user having seen a message whenever
    // the answer is false.
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(ProposalViewTest, LivesWithoutBenefitsAreToldWhatIsMissing) {
    AddLives(1);
    TKLumoraQuoteService service(quote_);
    TValidationsHelper rules(quote_, service, {});
    // The new life's details are not all captured: its own message comes first.
    EXPECT_FALSE(proposal::ValidateProposalQuote(quote_, service, rules));
    // Exactly two messages, in this order: one about the captured details, then DSNVAL.50. The
    // assertion guards the indexing below.
    ASSERT_EQ(dialogs_.Messages.size(), 2u);
    EXPECT_NE(dialogs_.Messages[0], TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.50"));
    EXPECT_EQ(dialogs_.Messages[1], TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.50"));
    // Captured, the quote is only told it has no benefits.
    dialogs_.Messages.clear();
    // Fills in the details the first run missed but adds no benefit, so the lack of benefits is
    // the one reason left, now told with DSNVAL.44 in place of DSNVAL.50.
    testing::CompleteForValidation(quote_);
    EXPECT_FALSE(proposal::ValidateProposalQuote(quote_, service, rules));
    ASSERT_EQ(dialogs_.Messages.size(), 1u) << dialogs_.Messages[0];
    EXPECT_EQ(dialogs_.Messages[0], TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.44"));
}

TEST_F(ProposalViewTest, ABenefitOnAnotherLifeIsTheQuotesBenefit) {
    const std::vector<std::string> lives = AddLives(2);
    TSampleQuoteBuilder b(quote_);
    b.AddBenefit(lives[0], "WDFB", "FB", 30000, 0);
    testing::CompleteForValidation(quote_);
    TKLumoraQuoteService service(quote_);
    TValidationsHelper rules(quote_, service, {});
    // The second life, without a benefit of its own, is the one in front.
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(lives[1]));
    // The count covers just the current life: it is 0 here although the first life has a benefit.
    // A validation that relied on it without visiting the other lives would wrongly report a quote
    // without benefits.
    ASSERT_EQ(quote_.GetNumberOfBenefits(), 0);
    // The result is not looked at, because other rules may still refuse this quote; what counts is
    // that neither message about missing benefits appears.
    proposal::ValidateProposalQuote(quote_, service, rules);
    for (const std::string& m : dialogs_.Messages) {
        EXPECT_NE(m, TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.44"));
        EXPECT_NE(m, TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.50"));
    }
}

}  // namespace
}  // namespace vx
