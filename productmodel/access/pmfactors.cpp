// The factors that adjust a life's rates and premiums: smoker and gender, the smoker
// and occupational adjustments, professional indicators, the KSTI guarantee discount
// and the loadings of a special group.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

// Returns two factors read from one adjustment row, as fractions. Each has its own cache entry,
// but the two are used and written as a pair.
void TPMDatabaseLookups::LookupSmokingAndGenderFactors(std::string_view BenefitTableCode,
                                                       std::string_view FundingOption, double& SmokingFactor,
                                                       double& GenderAdjust, std::int32_t PackageCode) {
    constexpr std::string_view section = "LookupSmokingAndGenderFactors";
    const std::string package = std::to_string(PackageCode), country = CountryCodeText();
    // The two keys share table code, funding option, package and country and differ in the last
    // field. That field keeps the smoker value from being read as the gender value, as both live
    // in the same section.
    const std::string smokerKey =
        TDBCache::BuildUniqueValue({BenefitTableCode, FundingOption, package, country, "SmokingFactor"});
    const std::string genderKey =
        TDBCache::BuildUniqueValue({BenefitTableCode, FundingOption, package, country, "GenderAdjust"});
    std::optional<std::string> smoker = pmframe::CacheLookup(section, smokerKey);
    std::optional<std::string> gender = pmframe::CacheLookup(section, genderKey);
    // With one of the entries missing, the other is ignored and both are read again from the
    // database.
    if (smoker && gender) {
        SmokingFactor = TDBCache::ValueToFloat(*smoker);
        GenderAdjust = TDBCache::ValueToFloat(*gender);
        return;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    // The adjustment row must carry the date in fpdrtdrupf, while the product row need not. Where
    // several product rows match, the newest one comes first and its sequence decides.
    q->SetSQL("select a.qxasmkadj as SmokerAdjust, a.qxamaladj as GenderAdjust from fpdqxadjpf a, fpdprdrlpf b, "
              "fpdrtdrupf c where a.qxartedte = c.rdtrtedte and a.qxaseqnce = b.prdqxadsq and " +
              pmratesql::ProductRowFilters("b") + " order by b.prdrtedte desc, a.rowid");
    pmratesql::BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
    q->Open();
    // Both numbers are read into locals before either output is touched, so a read that throws
    // leaves both arguments unchanged. A stored 150 becomes 1.5.
    const double s = pmframe::FirstFloat(*q, "SmokerAdjust") / 100;
    const double g = pmframe::FirstFloat(*q, "GenderAdjust") / 100;
    SmokingFactor = s, GenderAdjust = g;
    pmframe::CacheStore(section, smokerKey, TDBCache::FloatValue(s));
    pmframe::CacheStore(section, genderKey, TDBCache::FloatValue(g));
    LogIfEnabled("LookupSmokingAndGenderFactors=" + pmframe::AppNumberText(s) + "  " + pmframe::AppNumberText(g));
}

namespace {

// A percentage of a rate table tied to the "STLV" row of a table code and package.
double StlvFactor(std::string_view sql, std::string_view TableCode, std::int32_t PackageCode, std::string_view name,
                  const std::function<void(TQuery&)>& bind) {
    // The result is not cached here, so each call of the two lookups below runs its statement.
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(std::string(sql));
    // These three parameters are common to the statements passed in, so a new statement must name
    // TableCode, PackageCode and Country too.
    q->ParamByName("TableCode").SetAsString(TableCode);
    q->ParamByName("PackageCode").SetAsInteger(PackageCode);
    q->ParamByName("Country").SetAsString(CountryCodeText());
    // The callback adds the parameters that belong to one statement alone. It has to run before
    // Open, since the statement is executed with the values bound by then.
    bind(*q);
    q->Open();
    // The statement must give its result column the alias Adjust and hold a percentage in it: 125
    // is returned as 1.25.
    const double value = pmframe::FirstFloat(*q, "Adjust") / 100;
    pmframe::TraceValue(name, value);
    return value;
}

}  // namespace

// Matches the age exactly, with no step to a neighbouring tabled age, and takes the newest product
// row first. The funding option is fixed to 'STLV' in the statement, so the caller has no choice
// of it.
double TPMDatabaseLookups::LookupSmokerAdjustmentFactor(std::int32_t ANB, std::int32_t PackageCode,
                                                        std::string_view SmokerStatus, std::string_view TableCode) {
    return StlvFactor(
        "select a.smkadjpct as Adjust from fpdsmkadpf a, fpdrtdrupf b, fpdprdrlpf c "
        "where a.smkrtedte = b.rdtrtedte and a.smkseqnce = c.prdsmkasq and a.smkagenxb = :ANB "
        "and a.smksmkind = :Smoker and c.prdtabcde = :TableCode and c.prdfunopt = 'STLV' "
        "and c.prdpkgcde = :PackageCode and c.prdcntryo = :Country order by c.prdrtedte desc, a.rowid",
        TableCode, PackageCode, "LookupSmokerAdjustmentFactor", [&](TQuery& q) {
            q.ParamByName("ANB").SetAsInteger(ANB);
            q.ParamByName("Smoker").SetAsString(SmokerStatus);
        });
}

// Uses the same 'STLV' product row as the smoker adjustment, but follows prdodlseq to the
// occupation table and keeps to rows of type 'BASE' for the given class.
double TPMDatabaseLookups::LookupOccupationalAdjustmentFactor(std::string_view OccupationClass,
                                                              std::string_view TableCode, std::int32_t PackageCode) {
    return StlvFactor(
        "select a.odlbasrte as Adjust from fpdocdispf a, fpdrtdrupf b, fpdprdrlpf c "
        "where a.odlrtedte = b.rdtrtedte and a.odlseqnce = c.prdodlseq and a.odlocccls = :Class "
        "and c.prdtabcde = :TableCode and c.prdfunopt = 'STLV' and c.prdpkgcde = :PackageCode "
        "and c.prdcntryo = :Country and a.odldectyp = 'BASE' order by c.prdrtedte desc, a.rowid",
        TableCode, PackageCode, "LookupOccupationalAdjustmentFactor",
        [&](TQuery& q) { q.ParamByName("Class").SetAsString(OccupationClass); });
}

void TPMDatabaseLookups::LookupOccupationProfessionalIndicator(std::int32_t Occ, bool& MedProfInd, bool& ProfInd) {
    // Both flags are cleared before the call, so that if it throws the caller is left with false
    // and not with the answer for an earlier occupation.
    MedProfInd = false;
    ProfInd = false;
    std::string med, prof;
    TPMStoredProcDSN::GetOccProfIndicators(Occ, med, prof);
    // The comparison is exact: an upper-case "Y" alone gives true, while an empty text, "N" or a
    // "Y" with trailing blanks gives false.
    MedProfInd = med == "Y";
    ProfInd = prof == "Y";
    // True is written to the log as -1 and false as 0.
    LogIfEnabled("LookupOccupationProfessionalIndicator=" + std::string(MedProfInd ? "-1" : "0") + "   " +
                 (ProfInd ? "-1" : "0"));
}

// Returns the discount as a fraction. A database failure is turned into a discount of 0, so the
// caller cannot tell it from a tabled zero; the value is traced after the try block and so appears
// in either case.
double TPMDatabaseLookups::LookupKSTIGuaranteeDiscount(std::int32_t AgeNextBDay, std::int32_t PackageCode,
                                                       std::string_view TableCode, std::string_view FundingOpt,
                                                       std::string_view Gender) {
    double discount = 0;
    try {
        TQueryHandle q = pmframe::ProductModelQuery();
        // The lowest tabled age at or above the life's.
        q->SetSQL(
            "select b.tdsdisrte as KSTI_DISC from fpdprdrlpf a, fpdtmdispf b, fpdrtdrupf c "
            "where a.prdadissq = b.tdsadissq and a.prdrtedte = c.rdtrtedte and b.tdsrtedte = c.rdtrtedte and " +
            pmratesql::ProductRowFilters("a") +
            " and b.tdsdistyp = 'KSX' and b.tdsgender = :Gender and b.tdsagenxb >= :Age "
            "order by b.tdsagenxb, b.rowid limit 1");
        pmratesql::BindProductRow(*q, TableCode, FundingOpt, PackageCode);
        q->ParamByName("Gender").SetAsString(Gender);
        // With tabled ages 30, 40 and 50, a life of 35 reads the row for 40 and a life of 40 reads
        // that row too. Above 50 no row qualifies.
        q->ParamByName("Age").SetAsInteger(AgeNextBDay);
        q->Open();
        // A stored 12.5 gives 0.125.
        discount = pmframe::FirstFloat(*q, "KSTI_DISC") / 100;
    } catch (const std::exception&) {
        discount = 0;
    }
    pmframe::TraceValue("LookupKSTIGuaranteeDiscount", discount);
    return discount;
}

// Gives the profit margin twice, as the return value and in ProfitMargin, and the underwriting
// percentage through its own argument. Nothing is cached, and a database error reaches the caller.
double TPMDatabaseLookups::LookupSpecialGroupLoadings(std::string_view BrokerCode, std::string_view BrokerageCode,
                                                      std::string_view BenefitTableCode, double& ProfitMargin,
                                                      double& UnderwritingPerc) {
    // Cleared first, so that values from an earlier call do not survive if the query throws.
    ProfitMargin = 0;
    UnderwritingPerc = 0;
    TQueryHandle q = pmframe::ProductModelQuery();
    // The intermediary's code is the table's BrokerageCode, the brokerage's its
    // BrokerhouseCode.
    q->SetSQL(
        "select ProfitMargin as ProfitMargin, UnderwritingPerc as UnderWriting from SPECIALGROUPLOADINGS "
        "where BrokerageCode = :Broker and BrokerhouseCode = :Brokerage and TableCode = :TableCode order by rowid");
    q->ParamByName("Broker").SetAsString(BrokerCode);
    q->ParamByName("Brokerage").SetAsString(BrokerageCode);
    q->ParamByName("TableCode").SetAsString(BenefitTableCode);
    q->Open();
    UnderwritingPerc = pmframe::FirstFloat(*q, "UnderWriting") / 100;
    ProfitMargin = pmframe::FirstFloat(*q, "ProfitMargin") / 100;
    // A margin of zero is replaced by 1, so a normal return does not deliver 0: a stored 85 gives
    // 0.85 and a stored 0 gives 1. UnderwritingPerc has no such replacement and may well be 0.
    if (ProfitMargin == 0) ProfitMargin = 1;
    LogIfEnabled("LookupSpecialGroupLoadings(UnderwritingPerc) =" + pmframe::AppNumberText(UnderwritingPerc));
    LogIfEnabled("LookupSpecialGroupLoadings(ProfitMargin) =" + pmframe::AppNumberText(ProfitMargin));
    return ProfitMargin;
}

}  // namespace vx
