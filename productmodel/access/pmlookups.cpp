/*
 * Binds queries to the product-model connection, interpolates between tabled points and tests for
 * reinstatement types, keeping no state.
 */
#include "productmodel/access/pmlookups.h"

#include "foundation/dbengine.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"

namespace vx {

void TPMDatabaseLookups::PrepareQueryQ(TQuery& QueryQ) {
    TSQLiteConnection& c = GetConnectorForDB(kProductModelDatabase);
    QueryQ.SetConnection(&c);
    QueryQ.SetSQL(std::string());
}

double TPMDatabaseLookups::Interpolate(double LowKey, double HighKey, double ActualKey, double LowValue,
                                       double HighValue) {
    double value = HighValue;
    // Equal keys would divide by zero; a key outside the pair extrapolates. Keys 20 and 30 with
    // values 1 and 2 give 1.5 at 25.
    if (LowKey != HighKey) value = LowValue + (HighValue - LowValue) / (HighKey - LowKey) * (ActualKey - LowKey);
    return RoundToDecimals(value, 8);
}

bool TPMDatabaseLookups::IsReinstatement(std::string_view BType) {
    // The whole code must match, so an empty type gives false.
    for (std::string_view code : {"RR", "RW", "RCIW", "RCIT"})
        if (SameText(BType, code)) return true;
    return false;
}

}  // namespace vx
