// Factor vectors that adjust a benefit's base rates: accelerator factors and the base
// select discount (applied to BaseQ in place), the marital permanent discount and the
// select discount of the AIDS decrement (vectors of BaseQ's length).
#include <optional>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"

namespace vx {

namespace {

// The switch is tested here once for the lookups below. Their label is built before the call even
// when the trace is off; the output of the vector is what is saved.
void SwitchedValues(const std::string& label, const TDoubleArray& values) {
    if (pmframe::SwitchedTraceOn()) LogValues(label, values);
}

// Stored numbers written over the vector from element 0 on.
void Overwrite(TDoubleArray& v, const std::string& stored) {
    // The length of v does not change. With three stored values and a vector of five, elements 0
    // to 2 are replaced and 3 and 4 keep what they had; surplus stored values are dropped.
    const std::vector<double> values = TDBCache::SplitFloats(stored);
    for (std::size_t i = 0; i < values.size() && i < v.size(); ++i) v[i] = values[i];
}

// Reads the whole column in result order, so the caller's order by decides what each index means.
// A null becomes 0 and is not skipped, because leaving it out would move the later values one
// place forward. No rows give an empty vector.
std::vector<double> Column(TQuery& q, std::string_view column) {
    std::vector<double> v;
    for (q.First(); !q.Eof(); q.Next()) {
        const TField& f = q.FieldByName(column);
        v.push_back(f.IsNull() ? 0.0 : f.AsFloat());
    }
    return v;
}

}  // namespace

// Multiplies BaseQ in place by the factors for consecutive ages from ANB on and returns a copy of
// the result. Calling it again on the adjusted vector applies the factors a second time, so it
// belongs once in the build-up of a benefit's rates.
TDoubleArray TPMDatabaseLookups::LookupAcceleratorFactor(std::string_view BenefitTableCode,
                                                         std::string_view MainBenefitType,
                                                         std::string_view FundingOption, std::string_view AccType,
                                                         std::int32_t ANB, std::int32_t OutTerm,
                                                         std::int32_t PackageCode, TDoubleArray& BaseQ,
                                                         TDoubleArray& AccFactor) {
    constexpr std::string_view section = "LookupAcceleratorFactor";
    // The cached value is the adjusted vector, not the factors, so it is valid just for the rates
    // it was made from. The digest of BaseQ puts those rates into the key, and it must be taken
    // before BaseQ is changed.
    const std::string key = pmframe::CacheKey(BenefitTableCode, MainBenefitType, FundingOption, AccType, ANB, OutTerm,
                                              PackageCode, pmframe::VectorDigest(BaseQ));
    if (std::optional<std::string> hit = pmframe::CacheLookup(section, key)) {
        Overwrite(BaseQ, *hit);
        return BaseQ;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    // The earliest rate set on or after the tariff, so that one factor applies per age.
    const std::string rows =
        "from fpdacctrpf a, fpdrtdrupf b, fpdprdrlpf c where a.accseqnce = c.prdacclsq and a.accrtedte >= "
        "b.rdtrtedte and " +
        pmratesql::ProductRowFilters("c") + " and a.accdectyp = :AccType and a.acccarprd = :MainType";
    // The same text serves the outer select and the subselect, so the earliest date is sought
    // under the same product, type and main benefit conditions. The age range is left out of the
    // subselect: the rate set is chosen first, whatever ages it covers.
    q->SetSQL("select a.accfactor as AccFactor " + rows +
              " and a.accagenxb between :FromAge and :ToAge and a.accrtedte = (select min(a.accrtedte) " + rows +
              ") order by a.accagenxb, a.rowid");
    pmratesql::BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->ParamByName("AccType").SetAsString(AccType);
    q->ParamByName("MainType").SetAsString(MainBenefitType);
    q->ParamByName("FromAge").SetAsInteger(ANB);
    // Both ends are included: an ANB of 40 with an OutTerm of 10 asks for ages 40 to 50, up to
    // eleven ages. The cast keeps the sum from overflowing 32 bits.
    q->ParamByName("ToAge").SetAsInteger(static_cast<std::int64_t>(ANB) + OutTerm);
    q->Open();
    AccFactor = Column(*q, "AccFactor");
    for (double& f : AccFactor) f /= 100;
    // Factors and rates are paired by position, with element 0 standing for age ANB, so the table
    // should hold one row for each age without gaps. A factor of 85 has become 0.85 and turns a
    // rate of 0.002 into 0.0017. Rates beyond the last factor stay as they are.
    for (std::size_t i = 0; i < AccFactor.size() && i < BaseQ.size(); ++i) BaseQ[i] = BaseQ[i] * AccFactor[i];
    pmframe::CacheStore(section, key, TDBCache::JoinFloats(BaseQ));
    SwitchedValues(std::string(BenefitTableCode) + "Accelerator decrement rates:", BaseQ);
    return BaseQ;
}

// Reduces BaseQ in place by the base select discounts and returns a copy. As in
// LookupAcceleratorFactor, the entry holds the finished rates, and a second call on the result
// would discount them again.
TDoubleArray TPMDatabaseLookups::LookupBaseSelectDiscount(std::string_view BenefitTableCode,
                                                          std::string_view FundingOption, std::int32_t ANB,
                                                          std::int32_t OutTerm, std::int32_t PackageCode,
                                                          std::int32_t DurationUsed, TDoubleArray& BaseQ,
                                                          TDoubleArray& SelDiscount) {
    (void)SelDiscount;  // left as the caller passed it
    constexpr std::string_view section = "LookupBaseSelectDiscount";
    // DurationUsed belongs in the key because it decides how many elements are discounted, and the
    // digest because the stored vector depends on the incoming rates.
    const std::string key = pmframe::CacheKey(BenefitTableCode, FundingOption, ANB, OutTerm, DurationUsed,
                                              PackageCode, pmframe::VectorDigest(BaseQ));
    if (std::optional<std::string> hit = pmframe::CacheLookup(section, key)) {
        Overwrite(BaseQ, *hit);
        return BaseQ;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    // Duration k at age ANB + k for k = 0 .. OutTerm, in that order, from the earliest
    // rate set on or after the tariff.
    const std::string rows =
        "from fpdbasdspf a, fpdrtdrupf b, fpdprdrlpf c where a.bdfrtedte >= b.rdtrtedte and a.bdfseqnce = c.prdbdfseq "
        "and " +
        pmratesql::ProductRowFilters("c");
    // Age and duration rise together: for an ANB of 40 the rows are duration 0 at 40, duration 1
    // at 41 and so on. The subselect has neither condition, so the date is picked from all of the
    // product's rows.
    q->SetSQL("select a.bdfdiscnt as SelDiscount " + rows +
              " and a.bdfduratn between 0 and :OutTerm and a.bdfagenxb = :ANB + a.bdfduratn "
              "and a.bdfrtedte = (select min(a.bdfrtedte) " + rows + ") order by a.bdfduratn, a.rowid");
    pmratesql::BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->ParamByName("OutTerm").SetAsInteger(OutTerm);
    q->ParamByName("ANB").SetAsInteger(ANB);
    q->Open();
    // The loop below stops once DurationUsed plus the index passes 2. A DurationUsed of 0 lets up
    // to three elements be discounted, 1 two, 2 one, and 3 or more none. The percentage is taken
    // off the rate: 10 turns 0.002 into 0.0018.
    const std::vector<double> discounts = Column(*q, "SelDiscount");
    // The select period is three policy years: durations 0, 1 and 2.
    for (std::size_t i = 0; i < discounts.size() && i < BaseQ.size() && DurationUsed + static_cast<std::int64_t>(i) <= 2;
         ++i)
        BaseQ[i] = BaseQ[i] * (1 - discounts[i] / 100);
    // Stored even if no element was discounted, so a benefit past its select period is also
    // answered from the cache next time.
    pmframe::CacheStore(section, key, TDBCache::JoinFloats(BaseQ));
    SwitchedValues(std::string(BenefitTableCode) + " BaseSelectDiscount:", BaseQ);
    return BaseQ;
}

// Produces discounts as fractions and does not apply them. BaseQ is read for its length alone when
// the vector is built; its rates play no part in the result.
TDoubleArray TPMDatabaseLookups::LookupMaritalDiscountFactors(std::int32_t ANB, std::int32_t OutTerm,
                                                              std::int32_t MaritalStatus, std::int32_t PackageCode,
                                                              std::string_view Gender, std::string_view FundingOption,
                                                              std::string_view BenefitTableCode,
                                                              const TDoubleArray& BaseQ,
                                                              TDoubleArray& MarPermDiscount) {
    constexpr std::string_view section = "LookupMaritalDiscountFactors";
    const std::string key =
        pmframe::CacheKey(ANB, OutTerm, MaritalStatus, PackageCode, Gender, FundingOption, BenefitTableCode);
    if (std::optional<std::string> hit = pmframe::CacheLookup(section, key)) {
        MarPermDiscount = TDBCache::SplitFloats(*hit);
        return MarPermDiscount;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    // The marital rows belong to no sequence: the product row only has to exist.
    q->SetSQL("select a.mrtdecfct as MarDiscount from fpdmardepf a, fpdrtdrupf b where a.mrtrtedte = b.rdtrtedte "
              "and a.mrtagenxb between :FromAge and :ToAge and a.mrtmarsts = :MaritalStatus and a.mrtgender = :Gender "
              "and exists (select 1 from fpdprdrlpf c where " +
              pmratesql::ProductRowFilters("c") + ") order by a.mrtagenxb, a.rowid");
    pmratesql::BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->ParamByName("FromAge").SetAsInteger(ANB);
    // The range includes both ends, so an ANB of 30 with an OutTerm of 5 covers ages 30 to 35.
    q->ParamByName("ToAge").SetAsInteger(static_cast<std::int64_t>(ANB) + OutTerm);
    q->ParamByName("MaritalStatus").SetAsInteger(MaritalStatus);
    q->ParamByName("Gender").SetAsString(Gender);
    q->Open();
    // The rows come in age order, and element 0 is meant for age ANB. The product test is an
    // exists because a join would repeat a marital row for each matching product row and shift the
    // ages that follow.
    const std::vector<double> rows = Column(*q, "MarDiscount");
    // Filled with zeros first, so that with no rows at all the result is no discount at any age.
    MarPermDiscount.assign(BaseQ.size(), 0.0);
    // When the table ends before the vector does, the last discount goes on to the end: rows of 10
    // and 8 for five elements give 0.10, 0.08, 0.08, 0.08, 0.08. The test for empty rows must
    // stay, since back() on an empty vector is undefined.
    for (std::size_t i = 0; i < MarPermDiscount.size() && !rows.empty(); ++i)
        MarPermDiscount[i] = (i < rows.size() ? rows[i] : rows.back()) / 100;
    pmframe::CacheStore(section, key, TDBCache::JoinFloats(MarPermDiscount));
    SwitchedValues(std::string(BenefitTableCode) + " Marital permanent discount:", MarPermDiscount);
    return MarPermDiscount;
}

// Returns discounts as fractions for the caller to apply; BaseQ is const and gives just the
// length. Durations without a row keep a discount of 0, in contrast to the marital lookup, which
// extends its last value.
TDoubleArray TPMDatabaseLookups::LookupSelectDiscountFactors(std::int32_t DurationUsed, std::int32_t OutTerm,
                                                             std::string_view BenefitTableCode,
                                                             const TDoubleArray& BaseQ, TDoubleArray& SelDiscount) {
    // This has to come before the cache is read: Overwrite fills existing elements and does not
    // resize, so without it a hit would be cut to the length SelDiscount happened to have.
    SelDiscount.assign(BaseQ.size(), 0.0);
    constexpr std::string_view section = "LookupSelectDiscountFactors";
    // The length of BaseQ is part of the key because the stored vector has that length. No digest
    // is needed, as the rates do not influence the discounts.
    const std::string key = pmframe::CacheKey(BenefitTableCode, OutTerm, DurationUsed, static_cast<std::int64_t>(BaseQ.size()));
    if (std::optional<std::string> hit = pmframe::CacheLookup(section, key)) {
        Overwrite(SelDiscount, *hit);
        return SelDiscount;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(
        "select a.adfdiscnt as SelDiscount from fpdaiddspf a, fpdrtdrupf b where a.adfrtedte = b.rdtrtedte "
        "and a.adfduratn between :FromDuration and :ToDuration order by a.adfduratn, a.rowid");
    // Element 0 stands for the duration already reached, not for duration 0. With a DurationUsed
    // of 2 and an OutTerm of 10 the rows run from duration 2 to 12.
    q->ParamByName("FromDuration").SetAsInteger(DurationUsed);
    q->ParamByName("ToDuration").SetAsInteger(static_cast<std::int64_t>(DurationUsed) + OutTerm);
    q->Open();
    const std::vector<double> rows = Column(*q, "SelDiscount");
    // A stored 25 becomes 0.25. Rows beyond the vector's end are ignored.
    for (std::size_t i = 0; i < rows.size() && i < SelDiscount.size(); ++i) SelDiscount[i] = rows[i] / 100;
    pmframe::CacheStore(section, key, TDBCache::JoinFloats(SelDiscount));
    SwitchedValues(std::string(BenefitTableCode) + "Select discount:", SelDiscount);
    return SelDiscount;
}

}  // namespace vx
