// Projection helpers: booster qualification, lookup wrappers, the single-premium
// administration band, surrender-value factors and the tiered premium charge.
#include "engine/projectionhelpers.h"

#include <string>

#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"

namespace vx::engine {

namespace {

// Both sides go through UpperCase, so "stcg" and "STCG" compare equal.
bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

}  // namespace

// Works as a chain of early exits: the product has to pass the lookup with exactly "Y", then the
// growth type either decides alone or sets the least growth percentage. A growth type not named
// here gives false.
bool QualifiesForRetirementBooster(std::string_view TableCode, std::string_view FundingOption,
                                   std::string_view GrowthType, std::int32_t PackageCode, double GrowthPercentage) {
    if (TPMDatabaseLookups::LookupIfQualifyForRetirementBooster(TableCode, FundingOption, PackageCode) != "Y")
        return false;
    // These three types qualify at any percentage; GrowthPercentage is not looked at.
    if (GrowthType == "PVPI" || GrowthType == "DVPI" || GrowthType == "DRDE") return true;
    // The percentage is in whole per cent, not a fraction, and the limit itself qualifies: 10
    // passes, 9.9 does not.
    if (GrowthType == "PFIX") return GrowthPercentage >= 10;
    if (GrowthType != "DFIX") return false;
    // For DFIX the limit depends on the funding option: with a growth of 4, STCG qualifies (4 >=
    // 3) while STLV does not (4 < 5). Other options give false whatever the growth.
    if (SameText(FundingOption, "STCG") || SameText(FundingOption, "STLS") || SameText(FundingOption, "AGLS"))
        return GrowthPercentage >= 3;
    return FundingOption == "STLV" && GrowthPercentage >= 5;
}

double GetSinglePremiumInterimInterestRate() { return TPMDatabaseLookups::LookupSinglePremiumInterimInterestRate(); }

double GetAdministrationCharge(std::string_view TableCode, std::string_view FundingOption,
                               std::string_view ComVolIndicator, std::int32_t PackageCode, double Premium) {
    return TPMDatabaseLookups::LookupAdministrationCharge(TableCode, FundingOption, ComVolIndicator, PackageCode,
                                                          Premium);
}

double CheckAMAPremiumRange(double Premium) {
    double value = 0;
    std::int32_t id = -1;
    // The size test on Premium stands only in the branch where no band was found. A band that is
    // found but carries id 0 or 999999999 still raises below, however large the premium.
    if (!GetBandForValue("AMA", Premium, value, id)) {
        if (Premium >= 999999999) return 0;
        throw EAMAPremiumOutOfRange("Premium out of range for Single Premium AMA");
    }
    // Below the smallest band or above the largest: no band value to give.
    if (id == 0 || id == 999999999) throw EAMAPremiumOutOfRange("Premium out of range for Single Premium AMA");
    return value;
}

TSurrenderValueFactors GetSurrenderValueFactors(std::string_view TableCode, std::string_view FundingOption,
                                                std::int32_t PackageCode, const TSurrenderValueFactors& Initial) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // A product can have several dated rows; the order puts the latest prdrtedte first and settles
    // equal dates by rowid, so the row that is read does not depend on the database's own order.
    q->SetSQL("select b.suvcterm as term, b.suvminpup as minpup, b.suvminsuv as minsuv, b.suvminsvi as minsvi, "
              "b.suvsuva as a, b.suvsuvb as b, b.suvsuvc as c, b.suvsuvd as d, b.suvsuve as e, b.suvsuvf as f, "
              "b.suvsuvg as g, b.suvsuvm as m, b.suvsuvn as n, b.suvsuvp as p, b.suvsuvq as q, b.suvsuvx as x "
              "from fpdprdrlpf a, fpdsuvppf b where a.prdsuvseq = b.suvseqnce and a.prdtabcde = :tablecode "
              "and a.prdfunopt = :fundingoption and a.prdpkgcde = :package and a.prdcntryo = :country "
              "order by a.prdrtedte desc, b.rowid");
    q->ParamByName("tablecode").SetAsString(TableCode);
    q->ParamByName("fundingoption").SetAsString(FundingOption);
    q->ParamByName("package").SetAsInteger(PackageCode);
    q->ParamByName("country").SetAsString(CountryCodeText());
    q->Open();
    // Starting from Initial matters only when the query is empty. With a row, each field of the
    // struct is overwritten below, so no value of Initial is mixed with stored ones.
    TSurrenderValueFactors F = Initial;
    if (q->IsEmpty()) return F;
    const auto v = [&](const char* c) { return pmframe::FirstFloat(*q, c); };
    F.term = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "term"));
    // Stored as per cent, kept as a fraction: 5 becomes 0.05. The factors a to g, m and n are
    // taken undivided, so a new field needs the right choice between the two.
    F.minpup = v("minpup") / 100;
    F.minsuv = v("minsuv") / 100;
    F.minsvi = v("minsvi") / 100;
    F.a = v("a");
    F.b = v("b");
    F.c = v("c");
    F.d = v("d");
    F.e = v("e");
    F.f = v("f");
    F.g = v("g");
    F.m = v("m");
    F.n = v("n");
    F.p = v("p") / 100;
    F.q = v("q") / 100;
    F.x = v("x") / 100;
    return F;
}

double GetTieredPremiumCharge(std::string_view TableCode, std::string_view FundingOption,
                              std::string_view ComVolIndicator, std::int32_t PackageCode, std::int32_t Term,
                              std::int32_t Freq, double Premium) {
    // The lookup takes Freq before Term, the reverse of this function's own order. Both are
    // std::int32_t, so a swap would compile without a word.
    return TPMDatabaseLookups::LookupTieredPremiumCharge(TableCode, FundingOption, ComVolIndicator, PackageCode, Freq,
                                                         Term, Premium);
}

}  // namespace vx::engine
