// Bands, income-cover shares, life-stage growth rates, VAT and option policies.
#include <cmath>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"

namespace vx {

namespace {

// Band bounds are stored doubles: a value on a bound belongs to the band.
constexpr const char* kInBand = "a.bandlow <= :value + 1e-9 and :value - 1e-9 <= a.bandhigh";

// The band queries cast bandid to an integer under the name BandID, and this reads it from the
// first row; a query used with it has to supply that column.
std::int32_t BandId(TQuery& q) { return static_cast<std::int32_t>(pmframe::FirstInteger(q, "BandID")); }

}  // namespace

// Finds the band of a type that holds the value. Where two bands share a bound, the lower one
// wins: with 0 to 1000 and 1000 to 2000, a value of 1000 matches both and the order by bandlow
// picks the first. The 1e-9 margin absorbs rounding in the stored bounds.
bool GetBandForValue(std::string_view BandType, double Value, double& BandValue, std::int32_t& BandID) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(std::string("select cast(a.bandid as integer) as BandID, a.bandvalue as BandValue from fpdbandspf a "
                          "where a.bandtype = :bandtype and ") +
              kInBand + " order by a.bandlow, cast(a.bandid as integer)");
    q->ParamByName("bandtype").SetAsString(BandType);
    q->ParamByName("value").SetAsFloat(Value);
    q->Open();
    if (!q->IsEmpty()) {
        BandID = BandId(*q);
        BandValue = pmframe::FirstFloat(*q, "BandValue");
        return true;
    }
    // No band holds the value, so the same query object is closed and reused to learn whether the
    // type has bands at all and what its smallest band value is.
    q->Close();
    q->SetSQL("select count(*) as Bands, min(a.bandvalue) as Smallest from fpdbandspf a where a.bandtype = :bandtype");
    q->ParamByName("bandtype").SetAsString(BandType);
    q->Open();
    // False means the type has no bands, and both outputs are then untouched. A value outside the
    // bands still returns true.
    if (pmframe::FirstInteger(*q, "Bands") == 0) return false;
    // Outside the bands the ID is a marker: 0 below the smallest band value, 999999999 otherwise.
    // GetBandedDescription understands both markers. BandValue is not set on this path, so the
    // caller's own value remains in it.
    BandID = Value < pmframe::FirstFloat(*q, "Smallest") ? 0 : 999999999;
    return true;
}

// Looks for the ID across all band types. If several types use the same ID, the first type in sort
// order supplies the value; use GetBandValue when the type is known. BandValue is unchanged when
// the result is false.
bool GetBandValueByID(std::int32_t BandID, double& BandValue) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.bandvalue as BandValue from fpdbandspf a where cast(a.bandid as integer) = :bandid "
              "order by a.bandtype, a.bandlow");
    q->ParamByName("bandid").SetAsInteger(BandID);
    q->Open();
    if (q->IsEmpty()) return false;
    BandValue = pmframe::FirstFloat(*q, "BandValue");
    return true;
}

// Packs a date into one number whose order is the date order, so it can be compared with integer
// date columns: 5 March 2024 becomes 20240000 + 300 + 5 = 20240305.
std::int32_t DateToIntYYYYMMDD(TDateTime Date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    return y * 10000 + m * 100 + d;
}

// Returns the upper bound of the band, not its bandvalue column, rounded to the nearest whole
// number, so 999.99 becomes 1000. The cache key holds both the ID and the type, because an ID
// alone need not be unique.
std::int32_t TPMDefinitionDSNImpl::GetBandValue(std::int32_t ABandID, std::string_view ABandType) {
    return pmframe::Cached<std::int32_t>(
        "GetBandValue", pmframe::CacheKey(ABandID, ABandType),
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select a.bandhigh as BandHigh from fpdbandspf a "
                      "where cast(a.bandid as integer) = :bandid and a.bandtype = :bandtype order by a.bandlow");
            q->ParamByName("bandid").SetAsInteger(ABandID);
            q->ParamByName("bandtype").SetAsString(ABandType);
            q->Open();
            // An ID without a row is not stored, so the next call looks for it again.
            store = !q->IsEmpty();
            return static_cast<std::int32_t>(std::llround(pmframe::FirstFloat(*q, "BandHigh")));
        },
        [](std::int32_t v) { return std::to_string(v); }, [](const std::string& t) { return StrToIntDef(t, 0); });
}

// Accepts the markers from GetBandForValue as well as real IDs: 0 takes the description of the
// lowest ID of the type, 999999999 that of the highest, and any other number must match exactly.
std::string TPMDefinitionDSNImpl::GetBandedDescription(std::int32_t ABandId, std::string_view ABandTypeCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    std::string sql = "select a.bandengdsc as Descr from fpdbandspf a where a.bandtype = :bandtype";
    if (ABandId == 0)
        sql += " order by cast(a.bandid as integer)";
    else if (ABandId == 999999999)
        sql += " order by cast(a.bandid as integer) desc";
    else
        sql += " and cast(a.bandid as integer) = :bandid order by a.bandlow";
    q->SetSQL(sql);
    q->ParamByName("bandtype").SetAsString(ABandTypeCode);
    // Only the last branch puts :bandid into the statement, so the parameter is looked up first
    // and set only when it exists.
    if (TParam* p = q->FindParam("bandid")) p->SetAsInteger(ABandId);
    q->Open();
    return pmframe::FirstText(*q, "Descr");
}

// Finds a general code by its numeric value. The stored figure is a floating-point number, so it
// is matched within 1e-9 instead of by equality, and the latest gcdrtedte wins among several
// matches.
std::string TPMDefinitionDSNImpl::GetGeneralBandedDescription(double ABandValue, std::string_view ABandTypeCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.gcdtxteng as Descr from fpdgencdpf a where a.gcdcdetyp = :codetype "
              "and abs(a.gcdgvalue - :value) < 1e-9 order by a.gcdrtedte desc, a.gcdgencde");
    q->ParamByName("codetype").SetAsString(ABandTypeCode);
    q->ParamByName("value").SetAsFloat(ABandValue);
    q->Open();
    return pmframe::FirstText(*q, "Descr");
}

// Finds the income row with the lowest ceiling that still covers the income: with ceilings 10000,
// 20000 and 30000, an income of 15000 takes the 20000 row. Both results are returned as fractions,
// so a stored 75 becomes 0.75. On false neither output is changed.
bool TPMDefinitionDSNImpl::GetMaxPercentageOfIncomeForInsuredAmount(std::string_view ABenefitDescription,
                                                                    double ALifeAssuredMonthlyIncome,
                                                                    double& PercentageOfGross,
                                                                    double& MarginalTaxRatePercentage) {
    static constexpr std::string_view kSection = "GetMaxPercentageOfIncomeForInsuredAmount";
    // The statement compares the table code trimmed and without case: so does the key.
    const std::string key = pmframe::CacheKey(UpperCase(Trim(ABenefitDescription)), ALifeAssuredMonthlyIncome);
    // A cached entry has three fields: a found flag, the cover share and the tax rate. "-1" means
    // found, and any other flag is a remembered miss. An entry with a different number of fields
    // is ignored and the database is read.
    if (std::optional<std::string> hit = pmframe::CacheLookup(kSection, key)) {
        const std::vector<std::string> f = TDBCache::SplitFields(*hit);
        if (f.size() == 3) {
            if (f[0] != "-1") return false;
            PercentageOfGross = TDBCache::ValueToFloat(f[1]);
            MarginalTaxRatePercentage = TDBCache::ValueToFloat(f[2]);
            return true;
        }
    }
    LogMessage("");
    LogMessage("Getting max percentage of income for insured amount:");
    TQueryHandle q = pmframe::ProductModelQuery();
    // The two date conditions together include both the start and the end date, except for a row
    // that starts and ends on the rate date itself, which neither condition accepts.
    q->SetSQL("select a.txpmaxcvp as MaxCover, a.txptaxrte as TaxRate from ftxphmxcpf a "
              "where upper(a.txpcntryo) = upper(:countrycode) and upper(a.txptabcde) = upper(:tablecode) "
              "and :income <= a.txpgrsinc "
              "and ((a.txpstrdte <= :ratedate and :ratedate < a.txpenddte) "
              "  or (a.txpstrdte < :ratedate and :ratedate <= a.txpenddte)) "
              "order by a.txpgrsinc");
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->ParamByName("tablecode").SetAsString(Trim(ABenefitDescription));
    q->ParamByName("income").SetAsFloat(ALifeAssuredMonthlyIncome);
    q->ParamByName("ratedate").SetAsInteger(DateToIntYYYYMMDD(GetPMTariffDate()));
    LogMessage(q->SQL());
    q->Open();
    if (q->IsEmpty()) {
        LogMessage("The record NOT found...");
        // Unlike the other cached lookups here, a miss is stored too, so the same code and income
        // do not query again while the entry lasts.
        pmframe::CacheStore(kSection, key, TDBCache::JoinFields({"0", "0", "0"}));
        return false;
    }
    PercentageOfGross = pmframe::FirstFloat(*q, "MaxCover") / 100;
    MarginalTaxRatePercentage = pmframe::FirstFloat(*q, "TaxRate") / 100;
    LogMessage(Format("Percentage of gross = %8.3f", {PercentageOfGross}));
    LogMessage(Format("Marginal tax rate percentage = %8.3f", {MarginalTaxRatePercentage}));
    // The fractions are stored after the division by 100, so a cache hit must not divide again.
    pmframe::CacheStore(kSection, key,
                        TDBCache::JoinFields({"-1", TDBCache::FloatValue(PercentageOfGross),
                                              TDBCache::FloatValue(MarginalTaxRatePercentage)}));
    return true;
}

// Takes the row with the lowest upper age that is not below the given age: with limits 30, 40 and
// 50, age 35 uses the row for 40. Package code and table code do not affect the search; they
// appear only in the log.
bool TPMDefinitionDSNImpl::GetLifeStageGrowthRates(std::int32_t PackageCode, std::string_view BenefitGuaranteeOption,
                                                   std::string_view TableCode, std::int32_t LifeAssuredAgeNextBirthday,
                                                   std::int32_t SequenceNo, double& PricingGrowthRate,
                                                   double& ActualGrowthRate) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.rdragrrte as Actual, a.rdrpgrrte as Pricing from fpdlardrpf a "
              "where a.rdrseqnce = :seq and a.rdrupagel >= :age and a.rdrguarop = :guarantee "
              "order by a.rdrupagel");
    q->ParamByName("seq").SetAsInteger(SequenceNo);
    q->ParamByName("age").SetAsInteger(LifeAssuredAgeNextBirthday);
    q->ParamByName("guarantee").SetAsString(GetShortGuaranteeOptionCode(BenefitGuaranteeOption));
    LogMessage("GetLifeStageGrowthRates - " + q->SQL());
    q->Open();
    const bool found = !q->IsEmpty();
    if (found) {
        ActualGrowthRate = pmframe::FirstFloat(*q, "Actual");
        PricingGrowthRate = pmframe::FirstFloat(*q, "Pricing");
    }
    // This is logged for a miss as well, and the rates shown are then the ones the caller passed
    // in.
    LogMessage(Format("GetLifeStageGrowthRates - PackageCode=%d,  BenefitGuaranteeOption=%s,  TableCode=%s,  "
                      "SeqNo=%d,  ActualGrowthRate=%0.2f,  PricingGrowthRate=%0.2f",
                      {PackageCode, BenefitGuaranteeOption, TableCode, SequenceNo, ActualGrowthRate,
                       PricingGrowthRate}));
    return found;
}

// One lookup yields both special group loadings; this method returns the underwriting one and
// GetProfitVarnel the profit one. Both start at 0, so a lookup that sets nothing gives no loading.
double TPMDefinitionDSNImpl::GetUnderwritingVarnel(std::string_view BrokerCode, std::string_view BrokerageCode,
                                                   std::string_view BenefitTableCode) {
    double profit = 0, underwriting = 0;
    TPMDatabaseLookups::LookupSpecialGroupLoadings(BrokerCode, BrokerageCode, BenefitTableCode, profit, underwriting);
    return underwriting;
}

double TPMDefinitionDSNImpl::GetProfitVarnel(std::string_view BrokerCode, std::string_view BrokerageCode,
                                             std::string_view BenefitTableCode) {
    double profit = 0, underwriting = 0;
    TPMDatabaseLookups::LookupSpecialGroupLoadings(BrokerCode, BrokerageCode, BenefitTableCode, profit, underwriting);
    return profit;
}

namespace {

// The two rates are kept separately, one per code type, so reading one does not fill the other.
TKeptValue<double> gVAT, gVATP;

// Returns the rate as a fraction, so a stored 15 becomes 0.15. Only a rate above 0 is kept or
// reused, which means a true zero rate would be read from the database on each call.
double CountryVAT(TKeptValue<double>& kept, const char* codeType) {
    if (std::optional<double> v = kept.Get(); v && *v > 0) return *v;
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.gcdgvalue as Rate from fpdgencdpf a where a.gcdcdetyp = :codetype and a.gcdgencde = :country "
              "order by a.gcdrtedte desc");
    q->ParamByName("codetype").SetAsString(codeType);
    q->ParamByName("country").SetAsString(CountryState().CurrentCountry == 1 ? "NAB" : "RSA");
    q->Open();
    const double rate = pmframe::FirstFloat(*q, "Rate") / 100;
    if (rate > 0) kept.Keep(rate);  // a missing rate is read again next time
    return rate;
}

}  // namespace

double TPMDefinitionDSNImpl::GetVAT() { return CountryVAT(gVAT, "VATB"); }
double TPMDefinitionDSNImpl::GetVATP() { return CountryVAT(gVATP, "VATP"); }

// The first code in sort order decides alone: a subcode with both AB01 and OP01 is not an option
// policy, because AB01 comes first.
bool TPMDefinitionDSNImpl::IsOptionPolicy(std::int32_t AInterestSubcode) {
    return pmframe::Cached<bool>(
        "IsOptionPolicy", pmframe::CacheKey(AInterestSubcode),
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select a.codcode as Code from fcodepf a where a.codcdeid3 = :subcode and a.codcdetyp = 'INSG' "
                      "order by a.codcode");
            q->ParamByName("subcode").SetAsString(std::to_string(AInterestSubcode));
            q->Open();
            // The cached text is "-1" for true and "0" for false, and anything but "0" reads back
            // as true, so the two lambdas at the end have to stay in step.
            store = !q->IsEmpty();  // a subcode without a code row is asked again
            const std::string code = pmframe::FirstText(*q, "Code");
            return code == "OP01" || code == "OP02" || code == "OP03";
        },
        [](bool b) { return std::string(b ? "-1" : "0"); }, [](const std::string& t) { return t != "0"; });
}

}  // namespace vx
