// The economic inputs of a benefit: income-index coefficients, pricing interest,
// LOA projection rates, guaranteed interest, the VIP factor and the tax factor.
#include <functional>
#include <stdexcept>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"

namespace vx {

namespace {

using pmratesql::BindProductRow;

// Expects the product row under alias c, and starts without "and", so the text before it must end
// in "and ". The lookups that append it bind just their own extra parameters and leave these four
// names to BindProductRow; a renamed placeholder here would break that pairing.
constexpr const char* kProductRowFilters =
    "c.prdtabcde = :TableCode and c.prdfunopt = :FundingOption and c.prdpkgcde = :PackageCode "
    "and c.prdcntryo = :Country";

}  // namespace

// Fills eight outputs as one set, from a cache entry or from the query. They are assigned after
// the last value has been converted, so an exception in the cache read, the query or a conversion
// leaves all of them as the caller passed them and is not reported. The caller must therefore give
// them usable values before the call.
void TPMDatabaseLookups::LookupIncomeIndexValues(double& a, double& b, double& c, double& d, double& e, double& f,
                                                 double& MaxIncome, std::int32_t& EduLevel,
                                                 std::int32_t EducationLevel) {
    const std::string key = TDBCache::BuildUniqueValue({std::to_string(EducationLevel)});
    try {
        if (std::optional<std::string> hit = pmframe::CacheLookup("LookupIncomeIndexValues", key)) {
            const std::vector<std::string> parts = TDBCache::SplitFields(*hit);
            // An entry that does not split into eight fields counts as a miss, and the query below
            // replaces it. An eight-field entry whose level is not a number makes stoi throw,
            // which leads to the catch and not to the query.
            if (parts.size() == 8) {
                double v[7];
                for (int i = 0; i < 7; ++i) v[i] = TDBCache::ValueToFloat(parts[i]);
                const std::int32_t level = std::stoi(parts[7]);
                a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], MaxIncome = v[6], EduLevel = level;
                return;
            }
        }
        TQueryHandle q = pmframe::ProductModelQuery();
        // The join makes EDUSEQNCE equal to INCEDUCAT, which equals the bound level, so for a row
        // that is found EduLevel comes back as the level asked for.
        q->SetSQL(
            "select a.INCFACTRA, a.INCFACTRB, b.EDUSEQNCE, a.INCFACTRC, a.INCFACTRD, a.INCFACTRE, a.INCFACTRF, "
            "a.INCMAXINC from FPDINCADPF a, FPDEDUCPF b where a.INCEDUCAT = b.EDUSEQNCE "
            "and a.INCEDUCAT = :EducationLevel order by a.rowid");
        q->ParamByName("EducationLevel").SetAsInteger(EducationLevel);
        q->Open();
        double v[7];
        // The values are read by name because the select list has EDUSEQNCE between the second and
        // third coefficient. The order of this array is the order of the assignments below and of
        // the cached fields.
        const char* columns[7] = {"INCFACTRA", "INCFACTRB", "INCFACTRC", "INCFACTRD",
                                  "INCFACTRE", "INCFACTRF", "INCMAXINC"};
        for (int i = 0; i < 7; ++i) v[i] = pmframe::FirstFloat(*q, columns[i]);
        const auto level = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "EDUSEQNCE"));
        a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], MaxIncome = v[6], EduLevel = level;
        // The stored order must match the reading above: six coefficients, the maximum income,
        // then the level as the eighth field.
        std::vector<std::string> parts;
        for (double x : v) parts.push_back(TDBCache::FloatValue(x));
        parts.push_back(std::to_string(level));
        // The outputs are already set here, so a failure while storing loses the cache entry but
        // not the values.
        pmframe::CacheStore("LookupIncomeIndexValues", key, TDBCache::JoinFields(parts));
    } catch (const std::exception&) {
        // The engine goes on with the coefficients it had.
    }
}

// Works in two steps: the product row gives a sequence, and the sequence with age and guarantee
// option gives one rate row. The four percentages of that row are added and returned as a
// fraction. Throws std::out_of_range for a bad index; other failures also reach the caller.
double TPMDatabaseLookups::LookupInterestRate(std::span<const TBenefit> BenefitArray, std::int32_t K,
                                              std::int32_t MainBenefitIndex, std::int32_t ANB, std::int32_t CPICount) {
    const auto in = [&](std::int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < BenefitArray.size(); };
    // Both indexes are checked before the references are taken, because span's operator[] does not
    // promise a check. With an empty span every index is refused.
    if (!in(K) || !in(MainBenefitIndex)) throw std::out_of_range("LookupInterestRate: no benefit at that index");
    const TBenefit& bnf = BenefitArray[K];
    const TBenefit& main = BenefitArray[MainBenefitIndex];
    const std::string& key =
        pmframe::ScratchCacheKey(main.TableCode, bnf.BnfLevel, bnf.BnfType, bnf.GuaranteedOption, bnf.PackageCode,
                                 bnf.FundingOption, K, MainBenefitIndex, ANB, CPICount);
    return pmframe::CachedFloat("LookupInterestRate", key, [&] {
        // Levels 1 and 3 and reinstatement types are priced under the main benefit's table code,
        // others under their own. The package code and funding option come from the benefit itself
        // in both cases.
        const bool onMain = bnf.BnfLevel == 1 || bnf.BnfLevel == 3 || IsReinstatement(bnf.BnfType);
        std::int64_t sequence = 0;
        {
            // The block ends this handle's life before the second query takes one of its own; the
            // sequence is all that leaves it.
            TQueryHandle q = pmframe::ProductModelQuery();
            // The latest rate date is sorted first, so the sequence is taken from the newest
            // matching product row.
            q->SetSQL(
                "select F.PRDPINTSQ as Sequence from FPDPRDRLPF F where F.PRDCNTRYO = :Country "
                "and F.PRDTABCDE = :TableCode and F.PRDPKGCDE = :PackageCode and F.PRDFUNOPT = :FundingOption "
                "order by F.PRDRTEDTE desc");
            q->ParamByName("Country").SetAsString(CountryCodeText());
            q->ParamByName("TableCode").SetAsString(onMain ? main.TableCode : bnf.TableCode);
            q->ParamByName("PackageCode").SetAsInteger(bnf.PackageCode);
            q->ParamByName("FundingOption").SetAsString(bnf.FundingOption);
            q->Open();
            sequence = pmframe::FirstInteger(*q, "Sequence");
        }
        TQueryHandle q = pmframe::ProductModelQuery();
        // RDRUPAGEL is the upper age of a band, and the lowest one that still covers the age wins.
        // With bands up to 30, 45 and 65, age 40 reads the row for 45, and so does age 45 itself.
        // An age above the last band matches no row.
        q->SetSQL(
            "select F.RDRDISRTE as LapseRDR, F.RDRGUARTE as Guarantee, F.RDRINTRTE as InterestRate, "
            "F.RDRFUNRTE as FundingOption from FPDLARDRPF F where F.RDRSEQNCE = :Sequence "
            "and F.RDRUPAGEL >= :Age and F.RDRGUAROP = :GuaranteedOption order by F.RDRUPAGEL limit 1");
        q->ParamByName("Sequence").SetAsInteger(sequence);
        // The age looked up moves on with CPICount: an ANB of 35 with a count of 4 asks for 39.
        // The cast comes before the addition so that the sum is formed in 64 bits and cannot
        // overflow.
        q->ParamByName("Age").SetAsInteger(static_cast<std::int64_t>(ANB) + CPICount);
        q->ParamByName("GuaranteedOption").SetAsString(bnf.GuaranteedOption);
        q->Open();
        // The columns hold percentages. For example 6, 0.5, 0 and 1.5 add up to 8 and give a rate
        // of 0.08.
        const double rate = (pmframe::FirstFloat(*q, "InterestRate") + pmframe::FirstFloat(*q, "FundingOption") +
                             pmframe::FirstFloat(*q, "Guarantee") + pmframe::FirstFloat(*q, "LapseRDR")) /
                            100;
        pmframe::TraceValue("LookupInterestRate", rate);
        return rate;
    });
}

// Returns both rates as fractions through the reference arguments and keeps them under two cache
// keys that differ in their last part. Errors go to the caller, unlike in LookupIncomeIndexValues.
void TPMDatabaseLookups::LookupLowLOAAndHighLOARates(double& LowLOA, double& HighLOA, std::string_view TabCde,
                                                     std::string_view FndOpt, std::int32_t PkgCde) {
    constexpr std::string_view section = "LookupLowLOAAndHighLOARates";
    const std::string lowKey = pmframe::CacheKey(TabCde, FndOpt, PkgCde, "LowLOA");
    const std::string highKey = pmframe::CacheKey(TabCde, FndOpt, PkgCde, "HighLOA");
    std::optional<std::string> low = pmframe::CacheLookup(section, lowKey);
    std::optional<std::string> high = pmframe::CacheLookup(section, highKey);
    // One cached half is not enough: if either is absent, the query runs and both entries are
    // written again, so the pair in the outputs comes from one source row or from two stored
    // halves.
    if (low && high) {
        LowLOA = TDBCache::ValueToFloat(*low);
        HighLOA = TDBCache::ValueToFloat(*high);
        return;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    // The LOA row and the product row must both carry the date held in FPDRTDRUPF, and the product
    // row's PRDLOARSQ selects the LOA sequence. The trailing "and " is needed by the filter text
    // that follows.
    q->SetSQL(std::string("select LOALOARLO, LOALOARHI from FPDLOARUPF a, FPDRTDRUPF b, FPDPRDRLPF c "
                          "where a.LOARTEDTE = b.RDTRTEDTE and c.PRDRTEDTE = b.RDTRTEDTE and ") +
              kProductRowFilters + " and a.LOASEQNCE = c.PRDLOARSQ order by a.rowid");
    BindProductRow(*q, TabCde, FndOpt, PkgCde);
    q->Open();
    // Percentages become fractions before they are stored, so a cache hit must not divide again:
    // 7.5 is kept and returned as 0.075.
    LowLOA = pmframe::FirstFloat(*q, "LOALOARLO") / 100;
    HighLOA = pmframe::FirstFloat(*q, "LOALOARHI") / 100;
    pmframe::CacheStore(section, lowKey, TDBCache::FloatValue(LowLOA));
    pmframe::CacheStore(section, highKey, TDBCache::FloatValue(HighLOA));
    LogIfEnabled("LookupLowLOAAndHighLOARates=" + pmframe::AppNumberText(LowLOA) + "   " +
                 pmframe::AppNumberText(HighLOA));
}

// Finds the rate through the product row's PRDGUARSQ, narrowed by the cash value indicator. The
// indicator is part of the key as well, since the same product can hold a different rate for each
// one.
double TPMDatabaseLookups::LookupGuaranteedInterstRate(std::string_view TableCode, std::string_view FundingOption,
                                                       std::string_view CashValueIndicator, std::int32_t PackageCode) {
    const std::string& key = pmframe::ScratchCacheKey(TableCode, FundingOption, CashValueIndicator, PackageCode);
    return pmframe::CachedFloat("LookupGuaranteedInterstRate", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(std::string("select GUAINTRTE from FPDGUAINPF a, FPDRTDRUPF b, FPDPRDRLPF c "
                              "where a.GUARTEDTE = b.RDTRTEDTE and c.PRDRTEDTE = b.RDTRTEDTE and ") +
                  kProductRowFilters + " and a.GUASEQNCE = c.PRDGUARSQ and a.GUACHSIND = :Cash order by a.rowid");
        BindProductRow(*q, TableCode, FundingOption, PackageCode);
        // BindProductRow knows nothing of this extra condition, so the indicator is bound
        // separately, before Open.
        q->ParamByName("Cash").SetAsString(CashValueIndicator);
        q->Open();
        // The division sits inside the lambda, so the value handed to the cache is already the
        // fraction: 4 gives 0.04.
        const double rate = pmframe::FirstFloat(*q, "GUAINTRTE") / 100;
        pmframe::TraceValue("LookupGuaranteedInterstRate", rate);
        return rate;
    });
}

// Returns the factor as a fraction, keyed by the product although the expense row itself is not
// tied to the product's sequence. Since no condition joins the two tables, each matching product
// row repeats the expense row, and the limit of one keeps a single copy.
double TPMDatabaseLookups::LookupVIPForCPIPremiums(std::string_view TabCde, std::string_view FndOpt,
                                                   std::int32_t PkgCde) {
    const std::string& key = pmframe::ScratchCacheKey(TabCde, FndOpt, PkgCde);
    return pmframe::CachedFloat("LookupVIPForCPIPremiums", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        // The expense row is the tariff's "VIA" row; the product row only has to exist.
        q->SetSQL(std::string("select a.qexclftra as VIP from fpdxqexppf a, fpdrtdrupf b, fpdprdrlpf c "
                              "where a.qexrtedte = b.rdtrtedte and ") +
                  kProductRowFilters + " and a.qexexptyp = 'VIA' order by a.rowid limit 1");
        BindProductRow(*q, TabCde, FndOpt, PkgCde);
        q->Open();
        // A stored 14 is returned as 0.14.
        const double vip = pmframe::FirstFloat(*q, "VIP") / 100;
        pmframe::TraceValue("LookupVIPForCPIPremiums", vip);
        return vip;
    });
}

// The status is not compared with the tax row directly. It selects FPDGENCDPF rows by GCDCDETYP,
// and their GCDGENCDE then picks the tax row through TAXTAXSTS; all three tables must agree on the
// rate date.
double TPMDatabaseLookups::LookupTaxCreditPercentage(std::string_view TaxStatus) {
    // The tax table holds no country: one answer per status.
    const std::string key = TDBCache::BuildUniqueValue({TaxStatus});
    return pmframe::CachedFloat("LookupTaxCreditPercentage", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(
            "select TAXTAXFAC from FPDTAXRFPF a, FPDRTDRUPF b, FPDGENCDPF c where a.TAXRTEDTE = b.RDTRTEDTE "
            "and c.GCDRTEDTE = b.RDTRTEDTE and c.GCDCDETYP = :TaxStatus and c.GCDGENCDE = a.TAXTAXSTS "
            "order by a.rowid");
        q->ParamByName("TaxStatus").SetAsString(TaxStatus);
        q->Open();
        // A stored 29 is returned as 0.29, and that fraction is what the cache is given.
        const double factor = pmframe::FirstFloat(*q, "TAXTAXFAC") / 100;
        pmframe::TraceValue("LookupTaxCreditPercentage", factor);
        return factor;
    });
}

}  // namespace vx
