// The bounds the product model sets on a benefit: commission terms, maximum discounts,
// expiry age and cover term, maximum sums assured and the premium factor range.
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

using pmratesql::BindProductRow;
using pmratesql::ProductRowFilters;

// Unlike the product row lookups, this one binds the rate date it is given instead of joining the
// rate date table, so the date alone identifies the cached answer.
std::int32_t TPMDatabaseLookups::LookupMaxAWCommTerm(TDateTime RateDate) {
    // The table holds no country: one answer per rate date.
    const std::string key = TDBCache::BuildUniqueValue({pmframe::RegionalNumberText(RateDate)});
    // The cache holds text, so the last two functions must undo each other: 120 is stored as "120"
    // and read back as 120. Change them together.
    return pmframe::Cached<std::int32_t>(
        "LookupMaxAWCommTerm", key,
        [&](bool&) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL(
                "select MAX(AWCCOMTRM) as MaxTerm from FSFAWCRTPF where AWCRTEDTE = :RateDate "
                "and AWCBNFTYP <> 'UA'");
            q->ParamByName("RateDate").SetAsString(FormatDateTime("yyyy-mm-dd", RateDate));
            q->Open();
            // MAX without grouping yields one row even when nothing matches, and its column is
            // then null. An emptiness test on the query would therefore not detect a date without
            // terms.
            return static_cast<std::int32_t>(pmframe::FirstInteger(*q, "MaxTerm"));
        },
        [](std::int32_t v) { return std::to_string(v); }, [](const std::string& t) { return StrToInt(t); });
}

// Returns the discount for a single age exactly as stored. LookupMDIS divides the same column by
// 100, so a stored 15 is 15 here and 0.15 there; the two results must not be mixed.
double TPMDatabaseLookups::LookupMaxDiscount(std::int32_t Sequence, std::int32_t ANB, std::string_view Gender) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(
        "select a.MADMAXDIS from FPDMAXDSPF a, FPDRTDRUPF c where a.MADSEQNCE = :Sequence and a.MADAGENXB = :ANB "
        "and a.MADGENDER = :Gender and a.MADRTEDTE = c.RDTRTEDTE order by a.rowid");
    q->ParamByName("Sequence").SetAsInteger(Sequence);
    q->ParamByName("ANB").SetAsInteger(ANB);
    q->ParamByName("Gender").SetAsString(Gender);
    q->Open();
    const double value = pmframe::FirstFloat(*q, "MADMAXDIS");
    pmframe::TraceValue("LookupMaxDiscount", value);
    return value;
}

// Gives the sequence under which a product's rows stand in the maximum discount table, the value
// LookupMDIS takes as MaxDiscountSeq. The funding option and package are fixed in the statement,
// so the answer varies only with table code and country.
std::int32_t TPMDatabaseLookups::LookupMaxDiscountSeq(std::string_view TableCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(
        "select a.PRDMXDISQ from FPDPRDRLPF a, FPDRTDRUPF c where a.PRDTABCDE = :TableCode "
        "and a.PRDFUNOPT = 'STLV' and a.PRDPKGCDE = 0 and a.prdcntryo = :Country and a.PRDRTEDTE = c.RDTRTEDTE");
    q->ParamByName("TableCode").SetAsString(TableCode);
    q->ParamByName("Country").SetAsString(CountryCodeText());
    q->Open();
    // Without a sequence the discount table cannot be searched, so a missing product row is an
    // error and not a zero sequence.
    if (q->IsEmpty()) throw Exception("Maximum Sequence not found in BuildMDISArray");
    const auto sequence = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "PRDMXDISQ"));
    LogIfEnabled("LookupMaxDiscountSeq=" + std::to_string(sequence));
    return sequence;
}

// Reads the discounts of one gender for a run of ages, both ends included: ANBInception 40 and
// OutTerm 3 ask for ages 40 to 43, four elements. Reading element k as an age needs exactly one
// row per age in that run, because the rows are appended as they come. No rows give an empty
// array.
TDoubleArray TPMDatabaseLookups::LookupMDIS(std::string_view Gender, std::int32_t MaxDiscountSeq,
                                            std::int32_t ANBInception, std::int32_t OutTerm) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // Element k is read as the age ANBInception + k: ages ascending.
    q->SetSQL(
        "select a.MADMAXDIS from FPDMAXDSPF a, FPDRTDRUPF c where a.MADRTEDTE = c.RDTRTEDTE "
        "and a.MADSEQNCE = :Sequence and a.MADGENDER = :Gender and a.MADAGENXB >= :FromAge "
        "and a.MADAGENXB <= :ToAge order by a.MADAGENXB, a.rowid");
    q->ParamByName("Sequence").SetAsInteger(MaxDiscountSeq);
    q->ParamByName("Gender").SetAsString(Gender);
    q->ParamByName("FromAge").SetAsInteger(ANBInception);
    // The sum is made in 64 bits, so a large age plus term cannot overflow the 32-bit type.
    q->ParamByName("ToAge").SetAsInteger(static_cast<std::int64_t>(ANBInception) + OutTerm);
    q->Open();
    TDoubleArray result;
    for (q->First(); !q->Eof(); q->Next()) {
        const TField& f = q->FieldByName("MADMAXDIS");
        // A null discount still adds an element, as 0. Skipping it would move each later age one
        // place down.
        result.push_back(f.Value().IsEmptyOrNull() ? 0.0 : f.AsFloat() / 100);
    }
    LogValues("LookupMDIS:", result);
    return result;
}

namespace {

// Shared by the expiry age and cover term lookups, which each take one field of the same element.
// The whole rule array is fetched for every call and only element 1 is kept.
TAgeRules AgeRulesOf(std::string_view TableCode, std::string_view FundingOption, std::string_view Gender,
                     std::int32_t PackageCode) {
    TAgeRulesArray rules{};
    TPMStoredProcDSN::GetAgeRules(TableCode, FundingOption, Gender, PackageCode, -1, rules);
    return rules[1];
}

}  // namespace

// Takes MaxExAge from the age rules. Nothing is kept between calls here, so a caller that also
// asks for the minimum cover term makes GetAgeRules run a second time.
std::int32_t TPMDatabaseLookups::LookupMaxExpiryANB(std::string_view TableCode, std::string_view FundingOption,
                                                    std::string_view LifeAssuredGender, std::int32_t PackageCode) {
    const std::int32_t age = AgeRulesOf(TableCode, FundingOption, LifeAssuredGender, PackageCode).MaxExAge;
    LogIfEnabled("LookupMaxExpiryANB=" + std::to_string(age));
    return age;
}

// Takes MinTerm from the same rule element that supplies the maximum expiry age, so both bounds
// follow the same table code, funding option, gender and package.
std::int32_t TPMDatabaseLookups::LookupMinimumCoverTerm(std::string_view TableCode, std::string_view FundingOption,
                                                        std::string_view Gender, std::int32_t PackageCode) {
    const std::int32_t term = AgeRulesOf(TableCode, FundingOption, Gender, PackageCode).MinTerm;
    LogIfEnabled("LookupMinimumCoverTerm=" + std::to_string(term));
    return term;
}

namespace {

// Returns an opened query for both LookupMaxSumAssured overloads, which read its first row. The
// order puts the product row with the latest rate date first, then the lowest rowid. The caller
// holds the handle and must keep it while reading columns.
TQueryHandle CoverQuery(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.cvrmaxcov as MAXSA, a.cvrmaxsmp as MAXPROF, a.cvrmaxsme as MEDPROF "
              "from fpdcoverpf a, fpdrtdrupf b, fpdprdrlpf c where a.cvrrtedte = b.rdtrtedte and " +
              ProductRowFilters("c") + " and a.cvrseqnce = c.prdcovrsq order by c.prdrtedte desc, a.rowid");
    BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->Open();
    return q;
}

}  // namespace

// Reads just the overall maximum and asks the database on each call; the overload with three
// outputs is the one that uses the cache.
double TPMDatabaseLookups::LookupMaxSumAssured(std::string_view TableCode, std::string_view FundingOption,
                                               std::int32_t PackageCode) {
    TQueryHandle q = CoverQuery(TableCode, FundingOption, PackageCode);
    const double value = pmframe::FirstFloat(*q, "MAXSA");
    pmframe::TraceValue("LookupMaxSumAssured1", value);
    return value;
}

// Fills all three limits from one cache entry or one query row. The entry holds them in the order
// MAXPROF, MEDPROF, MAXSA, and reading and storing must keep to that order because the text
// carries no names.
void TPMDatabaseLookups::LookupMaxSumAssured(std::string_view TableCode, std::string_view FundingOption,
                                             std::int32_t PackageCode, double& MAXPROF, double& MEDPROF,
                                             double& TempMaxSA) {
    constexpr std::string_view section = "LookupMaxSumAssured";
    const std::string key = pmframe::CacheKey(TableCode, FundingOption, PackageCode);
    if (std::optional<std::string> hit = pmframe::CacheLookup(section, key)) {
        const std::vector<double> v = TDBCache::SplitFloats(*hit);
        // An entry that does not split into exactly three numbers is passed over; the query below
        // then runs and stores a new one under the same key.
        if (v.size() == 3) {
            MAXPROF = v[0], MEDPROF = v[1], TempMaxSA = v[2];
            return;
        }
    }
    TQueryHandle q = CoverQuery(TableCode, FundingOption, PackageCode);
    const double prof = pmframe::FirstFloat(*q, "MAXPROF");
    const double med = pmframe::FirstFloat(*q, "MEDPROF");
    const double max = pmframe::FirstFloat(*q, "MAXSA");
    // The outputs are set only after all three reads have succeeded, so an exception on the way
    // leaves the caller's values as they were.
    MAXPROF = prof, MEDPROF = med, TempMaxSA = max;
    pmframe::CacheStore(section, key, TDBCache::JoinFloats({prof, med, max}));
    LogIfEnabled("LookupMaxSumAssured2=" + pmframe::AppNumberText(prof) + "  " + pmframe::AppNumberText(med) + "  " +
                 pmframe::AppNumberText(max));
}

// The two bounds come from one 'SBF' row but are cached as separate entries, and the answer counts
// as cached only when both are found.
void TPMDatabaseLookups::LookupMinMaxFactors(std::string_view BenefitTableCode, std::string_view FundingOption,
                                             std::int32_t PackageCode, double& MinFact, double& MaxFact) {
    constexpr std::string_view section = "LookupMinMaxFactors";
    const std::string package = std::to_string(PackageCode), country = CountryCodeText();
    // The keys share section, product and country, so the last part is what keeps the minimum from
    // overwriting the maximum.
    const std::string minKey = TDBCache::BuildUniqueValue({BenefitTableCode, FundingOption, package, country, "MinFact"});
    const std::string maxKey = TDBCache::BuildUniqueValue({BenefitTableCode, FundingOption, package, country, "MaxFact"});
    std::optional<std::string> lo = pmframe::CacheLookup(section, minKey);
    std::optional<std::string> hi = pmframe::CacheLookup(section, maxKey);
    // One entry alone is not enough: both bounds are then read again from the same row, which
    // keeps them a matching pair.
    if (lo && hi) {
        MinFact = TDBCache::ValueToFloat(*lo);
        MaxFact = TDBCache::ValueToFloat(*hi);
        return;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.qexclftra as a, a.qexclftrb as b from fpdxqexppf a, fpdrtdrupf b, fpdprdrlpf c "
              "where a.qexrtedte = b.rdtrtedte and " +
              ProductRowFilters("c") + " and a.qexseqnce = c.prdsplfsq and a.qexexptyp = 'SBF' "
              "order by c.prdrtedte desc, a.rowid");
    BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->Open();
    // Percentages become fractions before they are returned and cached: 50 and 150 give 0.5 and
    // 1.5. Cached values must not be divided again.
    const double mn = pmframe::FirstFloat(*q, "a") / 100;
    const double mx = pmframe::FirstFloat(*q, "b") / 100;
    MinFact = mn, MaxFact = mx;
    pmframe::CacheStore(section, minKey, TDBCache::FloatValue(mn));
    pmframe::CacheStore(section, maxKey, TDBCache::FloatValue(mx));
    LogIfEnabled("LookupMinMaxFactors=" + pmframe::AppNumberText(mn) + "   " + pmframe::AppNumberText(mx));
}

}  // namespace vx
