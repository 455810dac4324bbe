#pragma once
// A lookup combo box's rows: the items shown are one column of a lookup table and the
// codes another, in the same order, so the combo is read and selected by code.
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "quotemodel/dataentity.h"

namespace vx::controls {

// The code of item itemIndex: Null when nothing is selected (itemIndex < 0), no list is
// set or the list has no such row. Leaves the list on that row.
TValue CodeOfItem(TAnyDBTable* itemList, int itemIndex, std::string_view codeFieldName);

// The item of the first row whose code equals code; -1 when none does.
int ItemOfCode(TAnyDBTable& itemList, std::string_view codeFieldName, const TValue& code);

// The selection after a code is written: only while an item is selected and a list is
// set, the item of the first row with that code; otherwise, or when no row has it, the
// selection as it was.
int SelectionAfterCodeWritten(TAnyDBTable* itemList, int itemIndex, std::string_view codeFieldName,
                              const TValue& code);

// The items of a combo filled from a lookup table, and the item selected: the row whose
// code equals the bound property's value, else none (-1); with selectFirstItem a list
// of exactly one row selects it when nothing else is.
struct TComboFill {
    std::vector<std::string> Items;
    int Selected = -1;
};
TComboFill FillFromList(TAnyDBTable& itemList, std::string_view codeFieldName, std::string_view displayFieldName,
                        const TValue& propertyValue, bool selectFirstItem);

}  // namespace vx::controls
