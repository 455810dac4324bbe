/*
 * Looks up commission, charge, payment and general figures in the product model database and hands
 * them back as doubles. The commission, payment and general lookups ask the cache first, under a
 * key built from their arguments; on a miss they run a bound statement, read its first row and
 * store each figure as text for the next call. The charge lookup bypasses the cache and runs three
 * to five statements on one query handle, where each stage fixes a value that the next one binds.
 */
#include <functional>
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// One entry of the table below: the name a caller asks for, and the type and code that select its
// row in fpdgencdpf. The views point at string literals, so they stay valid for the whole run.
struct TGeneralValue {
    std::string_view request, type, code;
};

// The constants of the general codes by name; names are compared exactly.
constexpr TGeneralValue kGeneralValues[] = {
    {"Groupsize", "GRPF", "MIGS"},      {"SQMinGrpSize", "GRPF", "SQMI"},  {"FreqFactor", "GRPF", "FRPC"},
    {"FreqAdjFactor", "GRPF", "FRAF"},  {"GrpCommDisc", "GRPF", "CMDS"},   {"GrpQuoteValid", "GRPF", "DQTV"},
    {"MaxGrpSize", "GRPF", "MXEB"},     {"SQMaxGrpSize", "GRPF", "SQMX"},  {"GrpReinsurance", "GRPF", "REDS"},
    {"ContractPremium", "CONF", "MNPR"}, {"ContrPrm", "CONF", "MPRM"},     {"SurrenderValue", "CONF", "SVFE"},
    {"InteractiveFee", "CONF", "XFEE"}, {"MatExtender", "MBEX", "MBEX"},   {"MinMaturity", "MIMB", "MIMB"},
};

// Turns the text written by TDBCache::FloatValue back into a double; the two must agree on the
// format, since the figures cached here make that round trip.
double Number(const std::string& text) { return TDBCache::ValueToFloat(text); }

// The charge statements share the product row and the charge rows of the current tariff.
const char* const kChargeFrom =
    " from fpdprdrlpf a, fpdinvchpf b, fpdrtdrupf c where a.prdrtedte = c.rdtrtedte and b.invrtedte = c.rdtrtedte "
    "and a.prdichseq = b.invchsseq and a.prdtabcde = :tablecode and a.prdfunopt = :fundingoption "
    "and a.prdpkgcde = :packagecode and a.prdcntryo = :COUNTRYCODE and b.invvoctax = :volcomindicator "
    "and b.invprmfrq = :frequency";

}  // namespace

// The row of the benefit type is tried first, then the general row of the term, whose benefit type
// is blank. The two figures are cached apart, under keys that differ only in their last part. They
// are stored whether or not a row was found, so a missing rate is not queried again while the
// cache keeps it.
void TPMStoredProcDSN::GetAsWhenPercentage(std::int32_t Commisionterm, std::string_view BenefitType,
                                           double& MaxAWCom, double& ActualCom) {
    // Cleared first, so that a query that throws leaves the caller with zeros and not with figures
    // of an earlier call.
    MaxAWCom = 0;
    ActualCom = 0;
    {
        // A hit makes no key of its own: each is written into the scratch key in turn.
        const auto maxHit =
            pmframe::CacheFind("GetAsWhenPercentage", pmframe::ScratchCacheKey(Commisionterm, BenefitType, "MaxAWCom"));
        const auto actualHit = pmframe::CacheFind("GetAsWhenPercentage",
                                                  pmframe::ScratchCacheKey(Commisionterm, BenefitType, "ActualCom"));
        // One figure alone is not enough: if either is missing from the cache, both are read
        // again, so a fresh pair comes from one row.
        if (maxHit && actualHit) {
            MaxAWCom = Number(*maxHit);
            ActualCom = Number(*actualHit);
            return;
        }
    }
    // These keys are strings of their own because both must last, side by side, until the stores
    // after the query. They are built only on a miss, which keeps a hit cheap.
    const std::string maxKey = pmframe::CacheKey(Commisionterm, BenefitType, "MaxAWCom");
    const std::string actualKey = pmframe::CacheKey(Commisionterm, BenefitType, "ActualCom");
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        // The shared head ends in "and ", so that either condition on the benefit type can be
        // appended to it.
        const std::string select = "select a.awcawrate as maxawcom, a.awcactual as actualcom from fsfawcrtpf a, "
                                   "fpdrtdrupf b where a.awcrtedte = b.rdtrtedte and a.awccomtrm = :comterm and ";
        q->SetSQL(select + "a.awcbnftyp = :benefittype");
        q->ParamByName("comterm").SetAsInteger(Commisionterm);
        q->ParamByName("benefittype").SetAsString(BenefitType);
        q->Open();
        // A row with a null maximum counts as no row, and the general row then supplies the actual
        // rate as well. IsEmpty comes first, so the field is read only when there is a row.
        if (q->IsEmpty() || q->FieldByName("maxawcom").IsNull()) {
            // The general row of the term.
            q->SetSQL(select + "LENGTH(TRIM(a.awcbnftyp)) = 0");
            // The new statement has its own parameters, so the term is bound again; benefittype
            // does not occur in it and must not be bound.
            q->ParamByName("comterm").SetAsInteger(Commisionterm);
            q->Open();
        }
        MaxAWCom = pmframe::FirstFloat(*q, "maxawcom");
        ActualCom = pmframe::FirstFloat(*q, "actualcom");
    }
    pmframe::CacheStore("GetAsWhenPercentage", maxKey, TDBCache::FloatValue(MaxAWCom));
    pmframe::CacheStore("GetAsWhenPercentage", actualKey, TDBCache::FloatValue(ActualCom));
}

// Narrows down to one charge row in three stages: the term, then the premium size within that
// term, then the four rates. With tabled terms 5, 10 and 20, a term of 7 picks 10, while 25 is
// covered by none and falls back to 5.
void TPMStoredProcDSN::GetChargeParameters(std::int32_t PackageCode, std::int32_t Freq, std::int32_t Term,
                                           std::string_view TableCode, std::string_view FundingOption,
                                           std::string_view ComVolIndicator, double PremiumSize, double& fundAdvice,
                                           double& fundAdmin, double& premiumAdvice, double& premiumAdmin) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // Binds the six parameters named in kChargeFrom, lets the caller bind the extra ones and only
    // then opens. The extra binding has to sit between SetSQL and Open. All runs share q, so each
    // one replaces the result of the run before.
    auto run = [&](const std::string& sql, const std::function<void()>& bindMore) {
        q->SetSQL(sql);
        q->ParamByName("tablecode").SetAsString(TableCode);
        q->ParamByName("fundingoption").SetAsString(FundingOption);
        q->ParamByName("packagecode").SetAsInteger(PackageCode);
        q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
        q->ParamByName("volcomindicator").SetAsString(ComVolIndicator);
        q->ParamByName("frequency").SetAsInteger(Freq);
        bindMore();
        q->Open();
    };
    const std::string from = kChargeFrom;
    // The shortest tabled term that covers the term, else the shortest of all.
    run("select min(b.invfprtrm) as tempTerm" + from + " and b.invfprtrm >= :term",
        [&] { q->ParamByName("term").SetAsInteger(Term); });
    // A min() over no rows still gives one row, holding null, so the test is for null and not for
    // an empty result.
    if (q->FieldByName("tempTerm").IsNull()) run("select min(b.invfprtrm) as tempTerm" + from, [] {});
    // Copied out of the query now, because the next run replaces the result it is read from.
    const double term = pmframe::FirstFloat(*q, "tempTerm");
    // The smallest tabled premium size of that term that covers the premium, else the smallest.
    run("select min(b.invprmsiz) as premium" + from + " and b.invfprtrm = :tempTerm and b.invprmsiz >= :premiumsize",
        [&] {
            q->ParamByName("tempTerm").SetAsFloat(term);
            q->ParamByName("premiumsize").SetAsFloat(PremiumSize);
        });
    // The fallback keeps the chosen term, so the size still belongs to that term. With sizes 100,
    // 500 and 1000, a premium of 300 picks 500, and 2000 falls back to 100.
    if (q->FieldByName("premium").IsNull())
        run("select min(b.invprmsiz) as premium" + from + " and b.invfprtrm = :tempTerm",
            [&] { q->ParamByName("tempTerm").SetAsFloat(term); });
    const double size = pmframe::FirstFloat(*q, "premium");
    // Term and size are matched by equality because both were read from the table under these same
    // conditions, not computed.
    run("select b.invpchadm as premiumAdmin, b.invpchcom as premiumAdvice, b.invfchadm as fundAdmin, "
        "b.invfchcom as fundAdvice" +
            from + " and b.invfprtrm = :tempTerm and b.invprmsiz = :premium",
        [&] {
            q->ParamByName("tempTerm").SetAsFloat(term);
            q->ParamByName("premium").SetAsFloat(size);
        });
    fundAdvice = pmframe::FirstFloat(*q, "fundAdvice");
    fundAdmin = pmframe::FirstFloat(*q, "fundAdmin");
    premiumAdvice = pmframe::FirstFloat(*q, "premiumAdvice");
    premiumAdmin = pmframe::FirstFloat(*q, "premiumAdmin");
}

// Minimum premiums of a product row, found through the payment sequence that the row points to.
// The two figures are cached apart but used only as a pair.
void TPMStoredProcDSN::GetPaymentRule(std::string_view TableCode, std::string_view FundingOption,
                                      std::int32_t PackCode, double& MinPrem, double& MinSPrem) {
    const std::string premKey = pmframe::CacheKey(TableCode, FundingOption, PackCode, "MinPrem");
    const std::string singleKey = pmframe::CacheKey(TableCode, FundingOption, PackCode, "MinSPrem");
    std::optional<std::string> premHit = pmframe::CacheLookup("GetPaymentRule", premKey);
    std::optional<std::string> singleHit = pmframe::CacheLookup("GetPaymentRule", singleKey);
    if (premHit && singleHit) {
        MinPrem = Number(*premHit);
        MinSPrem = Number(*singleHit);
        return;
    }
    MinPrem = 0;
    MinSPrem = 0;
    bool found = false;
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select distinct e.PMRMINSPR as MinSPrem, e.PMRMINPRM as MinPrem, e.PMRSNGPRM as SinglePremium, "
                  "e.PMRQTRPRM as QuarterlyPremium, e.PMRMTHPRM as MonthlyPremium, e.PMRANNPRM as AnnualPremium, "
                  "e.PMRHLFPRM as HalfYearlyPremium from fpdpmtrupf e, fpdprdrlpf a "
                  "where a.prdtabcde = :TableCode and a.prdfunopt = :FundingOption and a.prdpkgcde = :PackageCode "
                  "and a.prdcntryo = :COUNTRYCODE and a.PRDPPAYSQ = e.PMRSEQNCE");
        q->ParamByName("TableCode").SetAsString(TableCode);
        q->ParamByName("FundingOption").SetAsString(FundingOption);
        q->ParamByName("PackageCode").SetAsInteger(PackCode);
        q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
        q->Open();
        // Noted while the query is still alive. It tells a missing rule from a rule whose minimum
        // really is 0, which the figures alone could not.
        found = !q->IsEmpty();
        MinPrem = pmframe::FirstFloat(*q, "MinPrem");
        MinSPrem = pmframe::FirstFloat(*q, "MinSPrem");
    }
    // Without a row nothing is stored, so the next call asks the database again; a rule of 0 that
    // does exist is stored.
    if (!found) return;
    pmframe::CacheStore("GetPaymentRule", premKey, TDBCache::FloatValue(MinPrem));
    pmframe::CacheStore("GetPaymentRule", singleKey, TDBCache::FloatValue(MinSPrem));
}

// Translates the request name into a type and code and reads that value: "Groupsize", for example,
// binds GRPF and MIGS. The name alone is the cache key.
double TPMStoredProcDSN::GetGeneralValues(std::string_view Request) {
    const std::string key = pmframe::CacheKey(Request);
    if (std::optional<std::string> hit = pmframe::CacheLookup("GetGeneralValues", key)) return Number(*hit);
    const TGeneralValue* known = nullptr;
    // The names in the table are all different, so at most one entry matches; were a name
    // repeated, the last entry would win.
    for (const TGeneralValue& v : kGeneralValues)
        if (v.request == Request) known = &v;
    double value = 0;
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        // An unknown request leaves the statement empty; opening it fails.
        if (known) {
            q->SetSQL("select a.gcdgvalue as Value from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte "
                      "and a.gcdsource = 'DSN' and a.gcdcdetyp = :CodeType and a.gcdgencde = :Code");
            q->ParamByName("CodeType").SetAsString(known->type);
            q->ParamByName("Code").SetAsString(known->code);
        }
        q->Open();
        value = pmframe::FirstFloat(*q, "Value");
    }
    pmframe::CacheStore("GetGeneralValues", key, TDBCache::FloatValue(value));
    return value;
}

// Shares its cache entry with a direct request for the same name.
double TPMStoredProcDSN::GetFrequencyAdjustmentFactor() { return GetGeneralValues("FreqAdjFactor"); }

}  // namespace vx
