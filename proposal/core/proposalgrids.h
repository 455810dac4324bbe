#pragma once
// The proposal's grids without their widgets: each grid as a sheet of finished cells
// (texts, weights, sizes, alignment, spans, widths and heights) built from the quote or
// from a summary table, and the look of each cell (fill, text colour, the sides of its
// border) that the grid's layout handler applies before the cell is drawn.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

class TKDesignerQuoteDataEntity;
class TMemTable;

namespace proposal {

enum class TCellAlign { Leading, Trailing, Center };

struct TSheetCell {
    std::string Text;
    bool Bold = false;
    // Font size relative to the program's default size.
    int SizeDelta = -1;
    TCellAlign Align = TCellAlign::Leading;
};

struct TSheetSpan {
    int Column = 0, Row = 0, Columns = 1, Rows = 1;
};

// A grid's cells as its filler leaves them. A cell written beyond the columns or rows
// extends the sheet.
class TGridSheet {
public:
    void Reset(int columns, int rows);
    int Columns() const { return columns_; }
    int Rows() const { return static_cast<int>(cells_.size()); }
    void SetColumns(int columns);
    void AddRows(int count);
    TSheetCell& Cell(int column, int row);
    // The cell; nullptr outside the sheet.
    const TSheetCell* At(int column, int row) const;
    // The cell's text; empty outside the sheet.
    const std::string& Text(int column, int row) const;
    bool Bold(int column, int row) const;
    void Merge(int column, int row, int columns, int rows);
    const std::vector<TSheetSpan>& Spans() const { return spans_; }
    // The span that starts at the cell, if any.
    const TSheetSpan* SpanAt(int column, int row) const;

    std::vector<int> ColumnWidths;  // by column; 0 takes DefaultColumnWidth
    int DefaultColumnWidth = 64;
    std::vector<int> RowHeights;  // the heights set by the filler, by row; 0 takes DefaultRowHeight
    int DefaultRowHeight = 30;
    void SetColumnWidth(int column, int width);
    void SetRowHeight(int row, int height);
    int ColumnWidth(int column) const;
    int RowHeight(int row) const;

    // After the rows were sized to their content: rows from ExtraFromRow grow by
    // RowExtra; the grid is as high as its rows plus HeightMargin and, when WidthMargin
    // is not negative, as wide as its columns plus WidthMargin (else Width).
    int RowExtra = 0;
    int ExtraFromRow = 0;
    int HeightMargin = 4;
    int WidthMargin = 4;
    int Width = 0;

private:
    int columns_ = 0;
    std::vector<std::vector<TSheetCell>> cells_;
    std::vector<TSheetSpan> spans_;
};

// Which grid a look is asked for.
enum class TProposalGrid { InsuredLives, Benefits, InteractiveDiscounts, Requirements, TotalProjections };

// The ARGB fills of the grids.
inline constexpr std::uint32_t kCellWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kCellDarkGrey = 0xFF666666u;
inline constexpr std::uint32_t kCellGrey = 0xFF999999u;
inline constexpr std::uint32_t kCellLightGrey = 0xFFCCCCCCu;

struct TCellLook {
    std::uint32_t Fill = kCellWhite;
    bool WhiteText = false;
    bool Bold = false;
    bool Top = false, Left = false, Bottom = false, Right = false;
};
// The look of a cell of a filled sheet. DrawAllSides is the view's flag that the
// insured-lives filler sets and the benefit and interactive fillers clear.
TCellLook CellLook(TProposalGrid Grid, const TGridSheet& Sheet, int Column, int Row, bool DrawAllSides);

// The rows of one insured life, in order (label; value).
inline constexpr int kLifeBlockRows = 17;
inline constexpr int kLifeBlockStride = 20;
inline constexpr const char* kLifeRowLabels[kLifeBlockRows] = {"Name:",
                                                               "Date of birth:",
                                                               "Gender:",
                                                               "Marital status:",
                                                               "Qualification (own):",
                                                               "Gross income (own):",
                                                               "Qualification (spouse):",
                                                               "Gross income (spouse):",
                                                               "Occupation:",
                                                               "Occupational duties:",
                                                               "Self-employed:",
                                                               "Smoking status:",
                                                               "Ovalis status:",
                                                               "Corvane Short-term Insurance driver:",
                                                               "Corvane Interactive",
                                                               "Fitness information",
                                                               "Pulsewise score"};
// The values of the current life, row by row. A fitness or active-days value that is not
// a whole number raises.
std::vector<std::string> LifeValues(TKDesignerQuoteDataEntity& Quote);

// The insured lives two by two; after each life AfterLife runs (the view lets its
// overlay paint). A failure passes on with the sheet as far as it was written.
void FillLivesSheet(TKDesignerQuoteDataEntity& Quote, TGridSheet& Sheet, const std::function<void()>& AfterLife = {});
// The empty insured-lives grid of a new showing.
void ResetLivesSheet(TGridSheet& Sheet);

// The benefits grid from the benefit and premium summary.
void FillBenefitsSheet(TMemTable& Summary, TGridSheet& Sheet);
// The interactive discount grid from its summary.
void FillInteractiveSheet(TMemTable& Summary, TGridSheet& Sheet);
// The requirements grid, the lives three columns wide, from the requirements list.
void FillRequirementsSheet(TMemTable& Requirements, TGridSheet& Sheet,
                           const std::function<void()>& AfterRow = {});
// The projections grid from a projection table: two header rows, then one row a year.
void FillProjectionsSheet(TMemTable& Projections, TGridSheet& Sheet, const std::function<void()>& AfterRow = {});

// What a lookup of the proposal reads for a code: DESCRIPTION (DESCRIPTION_AFR in
// Afrikaans) of the row of the application database's table; a database error is shown
// and gives an empty text.
std::string LookupDescription(const std::string& Table, const std::string& Code, const std::string& Language);
// GCDTXTENG of the product model's general codes of that type and value; empty when none.
std::string GeneralCodeText(const std::string& Value, const std::string& CodeType);

}  // namespace proposal
}  // namespace vx
