#pragma once
// Shared by the definitions' sources: the quote's current rows kept and put back, and
// direct writes to a column of a table's current row.
#include <string_view>

#include "platform/value.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx::definitions {

// The current life-role, life, benefit and rider rows, put back when the guard goes,
// also when an exception passes.
class TQuotePlaces {
public:
    explicit TQuotePlaces(TKDesignerQuoteDataEntity& quote);
    ~TQuotePlaces();
    TQuotePlaces(const TQuotePlaces&) = delete;
    TQuotePlaces& operator=(const TQuotePlaces&) = delete;
    // Puts the rows back now (and again at the end).
    void Restore();

private:
    TKDesignerQuoteDataEntity& quote_;
    TBookmark lr_, la_, benefit_, rider_;
};

// Edits and posts one column of a table's current row, without the property layer
// (no change mark, no notification).
void WriteColumn(TKDesignerQuoteDataEntity& quote, TQuoteTable table, std::string_view column, const TValue& value);

}  // namespace vx::definitions
