#pragma once
// Everything a quote holds as one text (every stored row of its tables, deleted ones
// too, and its stores), so a test can tell that work which only reads it left it as it was.
#include <string>

#include "quotemodel/quotedataentity.h"

namespace vx::testing {

inline std::string QuoteSnapshot(const TKDesignerQuoteDataEntity& quote) {
    std::string out;
    for (std::size_t t = 0; t < kQuoteTableCount; ++t) {
        const auto* table = quote.Table(static_cast<TQuoteTable>(t));
        out += "[table " + std::to_string(t) + "]\n";
        if (!table) continue;
        const TMemTable& rows = table->ClientDataSet();
        for (int r = 0; r < rows.TotalRowCount(); ++r) {
            for (const TValue& cell : rows.StoredRow(r)) out += cell.AsString() + "|";
            out += "\n";
        }
    }
    for (std::size_t s = 0; s < kQuoteStoreCount; ++s) {
        out += "[store " + std::to_string(s) + "]\n";
        if (const TStringList* store = quote.Store(static_cast<TQuoteStore>(s))) out += store->Text();
    }
    return out;
}

}  // namespace vx::testing
