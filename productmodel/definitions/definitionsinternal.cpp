#include "productmodel/definitions/definitionsinternal.h"

#include <exception>

#include "foundation/logger.h"

namespace vx::definitions {

TQuotePlaces::TQuotePlaces(TKDesignerQuoteDataEntity& quote) : quote_(quote) {
    quote_.GetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
}

TQuotePlaces::~TQuotePlaces() {
    try {
        Restore();
    } catch (const std::exception& e) {
        LogMessage(std::string("The quote's current rows could not be put back: ") + e.what());
    }
}

void TQuotePlaces::Restore() { quote_.SetAllQuoteBookmarks(lr_, la_, benefit_, rider_); }

void WriteColumn(TKDesignerQuoteDataEntity& quote, TQuoteTable table, std::string_view column, const TValue& value) {
    TMemTable& ds = quote.Table(table)->ClientDataSet();
    ds.Edit();
    ds.FieldByName(column).SetValue(value);
    ds.Post();
}

}  // namespace vx::definitions
