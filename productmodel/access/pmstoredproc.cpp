/*
 * Supplies the tariff date, readies a caller's query for the list operations, and raises for the
 * operations that are declared but not provided. GetTariffDate asks the product-model database
 * first and turns to FixedTariffDate when it gets no usable date. The operations without a body of
 * their own pass their name to NotProvided, which throws, so the queries handed to them stay
 * untouched.
 */
#include "productmodel/access/pmstoredproc.h"

#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "productmodel/access/pmframe.h"

namespace vx {

namespace {

// The noreturn mark lets the methods with a result, such as PerformanceBased, end in this call
// without a return statement.
[[noreturn]] void NotProvided(std::string_view name) {
    throw Exception("Not implemented: TPMStoredProcDSN." + std::string(name));
}

}  // namespace

TDateTime TPMStoredProcDSN::FixedTariffDate() { return EncodeDate(2021, 9, 1); }

TDateTime TPMStoredProcDSN::GetTariffDate() {
    TQueryHandle q = pmframe::ProductModelQuery();
    // One row by design; the order only keeps the answer fixed should a file hold more.
    q->Open("select rdtrtedte from fpdrtdrupf order by rdtrtedte");
    if (!q->IsEmpty() && !q->FieldByName("rdtrtedte").IsNull()) {
        TDateTime date = 0;
        // Text that does not convert falls through to the fixed date, just as an empty table or a
        // null date does. Only the conversion is guarded: an error from Open above still reaches
        // the caller.
        if (TrySQLTextToDateTime(q->FieldByName("rdtrtedte").AsString(), date)) return date;
    }
    LogMessage("GetTariffDate: no tariff row, the fixed tariff date is used");
    return FixedTariffDate();
}

void TPMStoredProcDSN::PrepareCallerQuery(TQuery& Query) {
    // Closing comes first because the caller may hand over a query still open on an earlier
    // statement or connection.
    Query.Close();
    Query.SetConnection(&GetConnectorForDB(kProductModelDatabase));
    Query.SetSQL(std::string());
}

void TPMStoredProcDSN::GetInvestmentPortfolioCode(std::string_view, std::string_view, std::string_view,
                                                  std::int32_t, TQuery&) {
    NotProvided("GetInvestmentPortfolioCode");
}

void TPMStoredProcDSN::GetQuoteWrapper(std::string_view, std::string_view, std::string_view, std::string_view,
                                       std::int32_t, TQuery&) {
    NotProvided("GetQuoteWrapper");
}

std::string TPMStoredProcDSN::GetBnfCategory(std::string_view, std::string_view, std::string_view,
                                             std::string_view, std::string& Category) {
    // Has to stand before the call below, which never comes back; a caller that catches the
    // exception then finds no stale category.
    Category.clear();
    NotProvided("GetBnfCategory");
}

void TPMStoredProcDSN::GetBnfReplaceCode(std::string_view, TQuery&) { NotProvided("GetBnfReplaceCode"); }

std::int32_t TPMStoredProcDSN::GetTaperAgeValue(std::string_view, std::string_view, std::string_view,
                                                std::string_view) {
    NotProvided("GetTaperAgeValue");
}

void TPMStoredProcDSN::GetSumAssuredType(std::string_view, TQuery&) { NotProvided("GetSumAssuredType"); }

void TPMStoredProcDSN::GetLumoraTreeStructureSP(std::string_view, std::string_view, TQuery&) {
    NotProvided("GetLumoraTreeStructureSP");
}

void TPMStoredProcDSN::GetAllNonFilteredBenefits(std::string_view, std::string_view, std::string_view, std::int32_t,
                                                 TQuery&) {
    NotProvided("GetAllNonFilteredBenefits");
}

void TPMStoredProcDSN::GetIndustriesSP(std::string_view, TQuery&) { NotProvided("GetIndustriesSP"); }

bool TPMStoredProcDSN::PerformanceBased(std::string_view) { NotProvided("PerformanceBased"); }

}  // namespace vx
