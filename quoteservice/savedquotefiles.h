#pragma once
// What the saved-quote list, the PDF registry and the quote-file reader share: their
// number reader, the preparation of their memory tables, and how a quote file cut
// short is told from a whole one.
#include <string>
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

// Every writer of an INI document ends each section with an empty line, so a whole
// quote file ends with a line break, an empty line and its line break; a file cut
// anywhere but at a section's end lacks them. Bytes in UTF-8 (a mark or none) or in
// UTF-16 with its mark; an empty file counts as whole (there is nothing to lose).
bool IsWholeQuoteFileBytes(std::string_view bytes);
// The same judged on the file's first and last bytes only; a missing file is whole.
bool IsWholeQuoteFile(const std::string& fileName);

// The adviser's warning on opening a cut file.
std::string IncompleteQuoteFileWarning(const std::string& fileName);
// The operations that rewrite part of a quote file keep a cut file told apart as cut:
// bytes (a document's text) lose their last empty line when the file read was cut.
void KeepCutMark(std::string& bytes, bool whole);

}  // namespace vx
