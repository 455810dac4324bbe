/*
 * Copies the validation rules' invalid-benefit table into plain rows and decides which borders
 * each grid cell draws, so that no line between neighbouring cells is drawn twice.
 */
#include "quotebuilder/editor/core/invalidbenefitslist.h"

#include "quotemodel/dataentity.h"

namespace vx::quoteeditor {

std::vector<TInvalidBenefitRow> InvalidBenefitRows(TAnyDBTable& list) {
    std::vector<TInvalidBenefitRow> rows;
    TMemTable& table = list.ClientDataSet();
    if (table.RecordCount() == 0) return rows;
    const int current = table.RecNo();
    rows.reserve(static_cast<std::size_t>(table.RecordCount()));
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back({table.FieldByName("LIFEDESCR").AsString(), table.FieldByName("BNFDESCR").AsString(),
                        table.FieldByName("DESCR").AsString()});
    // A position of 0 or less names no row to go back to.
    if (current > 0) table.SetRecNo(current);
    return rows;
}

TCellSides InvalidBenefitCellSides(int column, int row, int rowCount) {
    TCellSides s;
    if (row == 0) {
        s.Top = s.Bottom = s.Right = true;
    } else {
        s.Right = true;
        // Data rows have no line between them: with rowCount 3, only row 2 draws its bottom.
        s.Bottom = row == rowCount - 1;
    }
    if (column == 0) s.Left = true;
    return s;
}

}  // namespace vx::quoteeditor
