#pragma once
// Shared by the definitions' sources: the quote's current rows kept and put back, and
// direct writes to a column of a table's current row.
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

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

// Empties a pick list and fills it inside its transaction: committed when the fill
// ends, rolled back (the list stays empty) when it raises, and the failure passes on.
void FillPickList(TAnyDBTable& list, const std::function<void()>& fill);
// Clears and rebuilds the quote's valid main-benefit (main) or rider list; a test may
// install its own rebuilder in place of the product rules'.
using TValidListRebuilder = std::function<void(TKDesignerQuoteDataEntity&, std::string_view Language, bool main)>;
void SetValidBenefitListRebuilder(TValidListRebuilder rebuilder);
void RebuildValidBenefitList(TKDesignerQuoteDataEntity& quote, std::string_view language, bool main);

// Appends and posts one row of the given column values.
void AppendRow(TMemTable& table, const std::vector<std::pair<std::string_view, TValue>>& values);

}  // namespace vx::definitions
