#pragma once
// The invalid-benefits page without its widgets: the rows of the validation rules'
// invalid-benefit list, the grid's columns and the sides of each cell's border.
#include <string>
#include <vector>

namespace vx {
class TAnyDBTable;
}

namespace vx::quoteeditor {

struct TInvalidBenefitRow {
    std::string Life;         // LIFEDESCR
    std::string Benefit;      // BNFDESCR
    std::string Explanation;  // DESCR
};
// Every row of the list in table order; the list's current row is put back.
std::vector<TInvalidBenefitRow> InvalidBenefitRows(TAnyDBTable& list);

struct TInvalidBenefitColumn {
    const char* Header;
    int Width;
};
inline constexpr TInvalidBenefitColumn kInvalidBenefitColumns[] = {
    {"Life description", 220}, {"Benefit description", 300}, {"Explanation", 500}};
inline constexpr int kInvalidBenefitRowHeight = 50;
inline constexpr int kInvalidBenefitHeaderHeight = 40;
// Every row grows by this much after the rows were sized to their content.
inline constexpr int kInvalidBenefitRowExtra = 10;
// The grid is this much larger than its rows and columns (its outline).
inline constexpr int kInvalidBenefitGridMargin = 4;
// The header row's fill (ARGB).
inline constexpr unsigned kInvalidBenefitHeaderFill = 0xFF666666u;

struct TCellSides {
    bool Top = false, Left = false, Bottom = false, Right = false;
    bool operator==(const TCellSides&) const = default;
};
// The sides drawn for a cell of a grid of rowCount rows, the header being row 0.
TCellSides InvalidBenefitCellSides(int column, int row, int rowCount);

}  // namespace vx::quoteeditor
