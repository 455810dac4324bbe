/*
 * Ties the items of a lookup combo to the codes in its table. Item i stands for record i + 1,
 * because filling walks the table from first to last, so the table must keep its order between
 * filling and reading. The lookups move the table's current record and do not put it back.
 */
#include "app/controls/core/codelist.h"

namespace vx::controls {

TValue CodeOfItem(TAnyDBTable* itemList, int itemIndex, std::string_view codeFieldName) {
    if (!itemList || itemIndex < 0) return TValue::Null();
    TMemTable& rows = itemList->ClientDataSet();
    if (itemIndex >= rows.RecordCount()) return TValue::Null();
    // Record numbers start at 1 and item indexes at 0.
    rows.SetRecNo(itemIndex + 1);
    return rows.FieldByName(codeFieldName).Value();
}

int ItemOfCode(TAnyDBTable& itemList, std::string_view codeFieldName, const TValue& code) {
    TMemTable& rows = itemList.ClientDataSet();
    int index = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++index)
        if (VarSameValue(rows.FieldByName(codeFieldName).Value(), code)) return index;
    return -1;
}

int SelectionAfterCodeWritten(TAnyDBTable* itemList, int itemIndex, std::string_view codeFieldName,
                              const TValue& code) {
    if (!itemList || itemIndex < 0) return itemIndex;
    const int found = ItemOfCode(*itemList, codeFieldName, code);
    return found >= 0 ? found : itemIndex;
}

TComboFill FillFromList(TAnyDBTable& itemList, std::string_view codeFieldName, std::string_view displayFieldName,
                        const TValue& propertyValue, bool selectFirstItem) {
    TComboFill fill;
    TMemTable& rows = itemList.ClientDataSet();
    for (rows.First(); !rows.Eof(); rows.Next()) fill.Items.push_back(rows.FieldByName(displayFieldName).AsString());
    if (fill.Items.empty()) return fill;
    fill.Selected = propertyValue.IsEmptyOrNull() ? -1 : ItemOfCode(itemList, codeFieldName, propertyValue);
    // A value that matches no row also counts as nothing selected, so a list of one row then
    // selects item 0 although its code differs.
    if (selectFirstItem && fill.Selected < 0 && fill.Items.size() == 1) fill.Selected = 0;
    return fill;
}

}  // namespace vx::controls
