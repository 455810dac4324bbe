/*
 * Keeps a quote's current rows while other code walks its tables, and writes to tables directly. A
 * guard reads four bookmarks when it is built and sets them again when it goes, so it has to be
 * built before the first row is moved. The other functions edit or append rows, fill pick lists
 * and rebuild the valid benefit lists, through an installed rebuilder when there is one.
 */
#include "quotemodel/transactionscope.h"
#include "productmodel/definitions/definitionsinternal.h"

#include <exception>

#include "foundation/logger.h"
#include "productmodel/definitions/definitions.h"

namespace vx::definitions {

TQuotePlaces::TQuotePlaces(TKDesignerQuoteDataEntity& quote) : quote_(quote) {
    quote_.GetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
}

TQuotePlaces::~TQuotePlaces() {
    // An exception leaving a destructor would end the program, so a failed restore is only logged.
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

void FillPickList(TAnyDBTable& list, const std::function<void()>& fill) {
    // Cleared before the transaction opens, so a rollback cannot bring the old rows back.
    list.ClearData();
    TListTransaction transaction(list, TTransactionOpen::Nested);
    fill();
    transaction.Commit();
}

namespace {
TValidListRebuilder& Rebuilder() {
    static TValidListRebuilder rebuilder;
    return rebuilder;
}
}  // namespace

void SetValidBenefitListRebuilder(TValidListRebuilder rebuilder) { Rebuilder() = std::move(rebuilder); }

void RebuildValidBenefitList(TKDesignerQuoteDataEntity& quote, std::string_view language, bool main) {
    if (Rebuilder()) Rebuilder()(quote, language, main);
    else if (main) TPMDefinitionDSNImpl::GetValidMainBenefits(quote, language);
    else TPMDefinitionDSNImpl::GetValidRiderBenefits(quote, language);
}

void AppendRow(TMemTable& table, const std::vector<std::pair<std::string_view, TValue>>& values) {
    table.Append();
    for (const auto& [column, value] : values) table.FieldByName(column).SetValue(value);
    table.Post();
}

}  // namespace vx::definitions
