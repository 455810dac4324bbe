/*
 * Works out discounts from rate tables: a sum of personal rates, a tabled status discount, the
 * best of three fitness measures, and a list by age interpolated between income indexes. The four
 * public methods do not call one another. Two cache their results as text under a key of their
 * arguments, while the other two compute afresh on each call. Units differ: the summed and fitness
 * discounts are fractions, while the other two stay in the unit of their table.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// The rates of the event bits, in bit order.
constexpr double kEventRates[] = {0.04, 0.10, 0.04, 0.10, 0.04, 0.10, 0.04, 0.10, 0.04};

// Stored index values are compared with a tolerance.
constexpr double kIndexTolerance = 1e-9;

// Returns the rate as tabled, in percentage points. GetActiveDiscounts divides the total by 100,
// so the rate must not be scaled here as well.
double ActiveRate(const char* kind, std::string_view Gender, std::int32_t code) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.inrdisper as Rate from FPDINRATPF a where a.inrdiscde = :Kind and a.inrgender = :GENDER "
              "and a.inrratcde = :Code and a.inrcntryo = :COUNTRY_CODE");
    q->ParamByName("Kind").SetAsString(kind);
    q->ParamByName("GENDER").SetAsString(Gender);
    q->ParamByName("Code").SetAsInteger(code);
    q->ParamByName("COUNTRY_CODE").SetAsString(CountryCodeText());
    q->Open();
    return pmframe::FirstFloat(*q, "Rate");
}

// A band value, read in four decimals, as a fraction.
double BandDiscount(const char* type, std::int32_t id) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.BANDVALUE as Value from FPDBANDSPF a where a.BANDTYPE = :BandType and a.BANDID = :BandId");
    q->ParamByName("BandType").SetAsString(type);
    // The id is bound as text, so band 3 is looked up as "3".
    q->ParamByName("BandId").SetAsString(IntToStr(id));
    q->Open();
    // Rounding comes before the division by 100, so four decimals of the percentage are kept. A
    // tabled 7.5 gives 0.075; 3.33336 becomes 33333.6, rounds to 33334 and ends as 0.033334.
    return std::round(pmframe::FirstFloat(*q, "Value") * 10000) / 10000 / 100;
}

}  // namespace

// Adds the education, marital and BMI rates, plus 5 points when the package is not a business one.
// With education 5, marital 3 and BMI 0 the sum is 5 + 3 + 10 + 5 = 23, so the result is 0.23; a
// business package gives 0.18.
double TPMStoredProcDSN::GetActiveDiscounts(double BMI, std::string_view Gender, std::int32_t EducationLevel,
                                            std::int32_t MaritalStatus, bool BusinessPackage) {
    const std::string key = pmframe::CacheKey(pmframe::AppNumberText(BMI), Gender, EducationLevel, MaritalStatus,
                                              BusinessPackage ? "BusinessPackage" : "OtherPackage");
    // A hit returns before the trace below, so that trace covers freshly computed results only.
    if (std::optional<std::string> hit = pmframe::CacheLookup("GetActiveDiscounts", key))
        return TDBCache::ValueToFloat(*hit);
    const double education = ActiveRate("PROF", Gender, EducationLevel);
    const double marital = ActiveRate("MARS", Gender, MaritalStatus);
    // These 10 points stand when BMI is exactly 0, which skips the lookup; otherwise the tabled
    // rate replaces them.
    double bmi = 10;
    if (BMI != 0) {
        TQueryHandle q = pmframe::ProductModelQuery();
        // inrratcde acts as the upper bound of a BMI band. With bounds 25 and 30, a BMI of 25 uses
        // the row for 25 and 25.1 the row for 30. The ascending order is what makes limit 1 pick
        // the nearest bound.
        q->SetSQL("select a.inrdisper as bmidisc from FPDINRATPF a where a.inrdiscde = 'BMI' "
                  "and a.inrgender = :GENDER and a.inrcntryo = :COUNTRY_CODE and a.inrratcde >= :BMI "
                  "order by a.inrratcde limit 1");
        q->ParamByName("GENDER").SetAsString(Gender);
        q->ParamByName("COUNTRY_CODE").SetAsString(CountryCodeText());
        q->ParamByName("BMI").SetAsFloat(BMI);
        q->Open();
        bmi = pmframe::FirstFloat(*q, "bmidisc");
    }
    const double result = (education + marital + bmi + (BusinessPackage ? 0 : 5)) / 100;
    pmframe::CacheStore("GetActiveDiscounts", key, TDBCache::FloatValue(result));
    pmframe::TraceValue("GetActiveDiscounts", result);
    return result;
}

// Table, funding option, package and country select product rows, whose prdmlsseq leads to the
// discount rows; the status then picks among those. The value is returned as tabled, without a
// division by 100.
double TPMStoredProcDSN::GetOvalisDiscount(std::string_view TableCode, std::string_view FundingOption,
                                           std::string_view OvalisStatus, std::int32_t PackageCode) {
    double discount = 0;
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select a.mdsguadis as Discount from FPDOVLDSPF a, fpdrtdrupf b, fpdprdrlpf c "
                  "where a.mdsrtedte = b.rdtrtedte and c.prdtabcde = :TableCode and c.prdfunopt = :FundingOption "
                  "and c.prdpkgcde = :PackageCode and c.prdcntryo = :COUNTRYCODE and c.prdrtedte = b.rdtrtedte "
                  "and a.mdsmdsseq = c.prdmlsseq and a.mdsstscde = :OvalisStatus");
        q->ParamByName("TableCode").SetAsString(TableCode);
        q->ParamByName("FundingOption").SetAsString(FundingOption);
        q->ParamByName("PackageCode").SetAsInteger(PackageCode);
        q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
        q->ParamByName("OvalisStatus").SetAsString(OvalisStatus);
        q->Open();
        discount = pmframe::FirstFloat(*q, "Discount");
    }
    pmframe::TraceValue("GetOvalisDiscount", discount);
    return discount;
}

// Takes the largest of the three discounts instead of adding them. The event rates are already
// fractions, as are the results of BandDiscount, so they can be compared directly. Because events
// starts at 0, the result cannot be negative.
double TPMStoredProcDSN::GetAnnualFitnessDiscount(std::int32_t EventParticipation, std::int32_t FitnessLevel,
                                                  std::int32_t Movemint) {
    double events = 0;
    // Several events do not add up; the best rate counts. Participation 5 sets bits 0 and 2 and
    // gives 0.04, while 6 sets bits 1 and 2 and gives 0.10. Bits from 9 upwards are ignored, and
    // the bound must match the length of kEventRates.
    for (int bit = 0; bit < 9; ++bit)
        if ((EventParticipation & (1 << bit)) && kEventRates[bit] > events) events = kEventRates[bit];
    const double fitness = BandDiscount("FITL", FitnessLevel);
    const double activity = BandDiscount("MVNT", Movemint);
    return std::max({events, fitness, activity});
}

// Returns one discount per age from ANBStart to ANBEnd inclusive, so element i belongs to age
// ANBStart + i.
std::vector<double> TPMStoredProcDSN::GetPHIPermanentDiscounts(double IncomeIndex, std::string_view BenefitCode,
                                                               std::int32_t ANBEnd, std::int32_t ANBStart,
                                                               std::string_view FundingOption,
                                                               std::int32_t PackageCode) {
    // Ages 40 to 38 would make the count passed to reserve -1, which turns into a huge size once
    // cast. An end just one below the start is let through: the count is 0, the loop does not run
    // and the list is empty.
    if (ANBEnd < ANBStart - 1) {
        LogMessage("GetPHIPermanentDiscounts: no ages from " + IntToStr(ANBStart) + " to " + IntToStr(ANBEnd) + " for " +
                   std::string(BenefitCode) + "; no discounts");
        return {};
    }
    const std::string key = pmframe::CacheKey(pmframe::AppNumberText(IncomeIndex), BenefitCode, ANBEnd, ANBStart,
                                              FundingOption, PackageCode);
    if (std::optional<std::string> hit = pmframe::CacheLookup("GetPHIPermanentDiscounts", key)) {
        std::vector<double> cached = TDBCache::SplitFloats(*hit);
        LogValues(std::string(BenefitCode) + " Cached LookupPHIDiscountRates:", cached);
        return cached;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    const std::string from =
        " from fpdincdspf a, fpdprdrlpf b, fpdrtdrupf c where a.idsrtedte = c.rdtrtedte and a.idsseqnce = b.prdincdsq "
        "and b.prdtabcde = :BenefitCode and b.prdfunopt = :FUNDINGOPTION and b.prdpkgcde = :PACKAGECODE "
        "and b.prdcntryo = :COUNTRYCODE and a.idsagenxb = :Age";
    // All lookups share one handle and each run replaces its statement, so fields must be read
    // before the next run. IncomeIndex is bound only where the statement names it, so the 0 passed
    // by the fallback runs is ignored.
    auto run = [&](const std::string& select, const std::string& more, std::int32_t age, double index) {
        q->SetSQL(select + from + more);
        q->ParamByName("BenefitCode").SetAsString(BenefitCode);
        q->ParamByName("FUNDINGOPTION").SetAsString(FundingOption);
        q->ParamByName("PACKAGECODE").SetAsInteger(PackageCode);
        q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
        q->ParamByName("Age").SetAsInteger(age);
        if (TParam* p = q->FindParam("IncomeIndex")) p->SetAsFloat(index);
        q->Open();
    };
    // The tabled indexes around the income index at the first age, else the nearest end.
    run("select min(a.idsincidx) as IndexHigh", " and a.idsincidx >= :IncomeIndex", ANBStart, IncomeIndex);
    // An aggregate without matching rows still yields one row holding null, hence the null test.
    // An income index above the table falls back to the largest index, which the low search finds
    // too, so the end rate applies without extrapolation; below the table the smallest index
    // serves likewise.
    if (q->FieldByName("IndexHigh").IsNull()) run("select max(a.idsincidx) as IndexHigh", "", ANBStart, 0);
    const double high = pmframe::FirstFloat(*q, "IndexHigh");
    run("select max(a.idsincidx) as IndexLow", " and a.idsincidx <= :IncomeIndex", ANBStart, IncomeIndex);
    if (q->FieldByName("IndexLow").IsNull()) run("select min(a.idsincidx) as IndexLow", "", ANBStart, 0);
    const double low = pmframe::FirstFloat(*q, "IndexLow");

    std::vector<double> discounts;
    discounts.reserve(static_cast<std::size_t>(ANBEnd - ANBStart + 1));
    // The indexes come back as floating-point numbers, so an exact comparison could miss the very
    // row they were read from.
    const std::string atIndex = " and abs(a.idsincidx - :IncomeIndex) < 1e-9";
    // The two indexes found at the first age serve all later ages, so the interpolation relies on
    // rows at those same indexes for each age.
    for (std::int32_t age = ANBStart; age <= ANBEnd; ++age) {
        run("select a.idsincidx as HighIncomeIndex, a.idsdiscnt as HighRate", atIndex, age, high);
        const double highIndex = pmframe::FirstFloat(*q, "HighIncomeIndex"), highRate = pmframe::FirstFloat(*q, "HighRate");
        run("select a.idsincidx as LowIncomeIndex, a.idsdiscnt as LowRate", atIndex, age, low);
        const double lowIndex = pmframe::FirstFloat(*q, "LowIncomeIndex"), lowRate = pmframe::FirstFloat(*q, "LowRate");
        // Equal indexes would make the slope divide by zero, so the tabled rate is used as it is.
        // Otherwise the rate is interpolated: with rate 10 at index 0.5 and 20 at 1.0, an income
        // index of 0.8 gives 10 + 10 / 0.5 * 0.3 = 16.
        if (std::fabs(highIndex - lowIndex) < kIndexTolerance)
            discounts.push_back(lowRate);
        else
            discounts.push_back(lowRate + (highRate - lowRate) / (highIndex - lowIndex) * (IncomeIndex - lowIndex));
    }
    pmframe::CacheStore("GetPHIPermanentDiscounts", key, TDBCache::JoinFloats(discounts));
    return discounts;
}

}  // namespace vx
