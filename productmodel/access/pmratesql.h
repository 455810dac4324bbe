#pragma once
// Pieces of the rate queries that tie a rate table to a product row: the row is
// found by table code, funding option, package and the current country, each bound.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/initialize.h"
#include "platform/sqlite.h"

namespace vx::pmratesql {

// "<x>.prdtabcde = :TableCode and ..." for the product row of alias x.
inline std::string ProductRowFilters(std::string_view x) {
    const std::string a(x);
    return a + ".prdtabcde = :TableCode and " + a + ".prdfunopt = :FundingOption and " + a +
           ".prdpkgcde = :PackageCode and " + a + ".prdcntryo = :Country";
}

inline void BindProductRow(TQuery& q, std::string_view TableCode, std::string_view FundingOption,
                           std::int32_t PackageCode) {
    q.ParamByName("TableCode").SetAsString(TableCode);
    q.ParamByName("FundingOption").SetAsString(FundingOption);
    q.ParamByName("PackageCode").SetAsInteger(PackageCode);
    q.ParamByName("Country").SetAsString(CountryCodeText());
}

}  // namespace vx::pmratesql
