#pragma once
// What the saved-quote list and the PDF registry share: their number reader and the
// preparation of their memory tables.
#include <string_view>

#include "platform/datetime.h"
#include "platform/inifile.h"
#include "platform/memtable.h"

namespace vx {

// A day number or amount of a quote file: the key's text ("0" when missing) with "."
// and "," both taken as the decimal separator; def when it does not parse.
TDateTime RegistryDayNumber(const TMemIniFile& doc, std::string_view section, std::string_view key, TDateTime def);

// Gives the table its fields when it has none and opens it; raises "Memory table %s
// is not open or active. Proposals cannot be loaded." when it stays closed.
void PrepareRegistryTable(TMemTable& MemTable, void (*define)(TMemTable&));

}  // namespace vx
