// Fees and charges of a product: policy fee, premium-fee factors, the DC factor, the
// value-add and policy fees by type, the portfolio management fee and the surrender
// penalties.
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"

namespace vx {

using pmratesql::BindProductRow;
using pmratesql::ProductRowFilters;

// Returns the fee as it is stored, without the division by 100 that the percentage lookups make.
// The underwriting option is part of both the key and the condition, since it selects among the
// fees of one sequence.
double TPMDatabaseLookups::LookupPolicyFee(std::string_view BenefitTableCode, std::string_view FundingOption,
                                           std::string_view UnderwritingOption, std::int32_t PackageCode) {
    const std::string& key = pmframe::ScratchCacheKey(BenefitTableCode, FundingOption, UnderwritingOption, PackageCode);
    return pmframe::CachedFloat("LookupPolicyFee", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        // The product row's prdfixfsq leads to the fee, and the fee row must carry the date in
        // fpdrtdrupf. The newest product row is sorted first, with rowid to settle ties.
        q->SetSQL("select a.fblfeeval as Polfee from fpdfixbfpf a, fpdrtdrupf b, fpdprdrlpf c "
                  "where a.fblseqnce = c.prdfixfsq and a.fblrtedte = b.rdtrtedte and " +
                  ProductRowFilters("c") + " and a.fblunwopt = :Unw order by c.prdrtedte desc, a.rowid");
        BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
        q->ParamByName("Unw").SetAsString(UnderwritingOption);
        q->Open();
        const double fee = pmframe::FirstFloat(*q, "Polfee");
        pmframe::TraceValue("LookupPolicyFee", fee);
        return fee;
    });
}

namespace {

// The first factor of the product's expense row of a type, found through one of its
// sequence columns.
double ExpenseFactor(std::string_view section, std::string_view seqColumn, std::string_view type,
                     std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode,
                     double scale) {
    // The key holds neither the sequence column nor the type; the section is what separates them.
    // A new caller therefore needs a section of its own, or it would be handed another factor's
    // value for the same product.
    const std::string& key = pmframe::ScratchCacheKey(TableCode, FundingOption, PackageCode);
    return pmframe::CachedFloat(section, key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        // A column name cannot be bound as a parameter, so seqColumn is put straight into the
        // statement. It must be a fixed name from the code, as it is in both callers, and not a
        // value from input; the type is bound in the usual way.
        q->SetSQL("select a.qexclftra as Factor from fpdxqexppf a, fpdrtdrupf b, fpdprdrlpf c "
                  "where a.qexrtedte = b.rdtrtedte and a.qexseqnce = c." +
                  std::string(seqColumn) + " and a.qexexptyp = :Type and " + ProductRowFilters("c") +
                  " order by c.prdrtedte desc, a.rowid");
        BindProductRow(*q, TableCode, FundingOption, PackageCode);
        q->ParamByName("Type").SetAsString(type);
        q->Open();
        // The caller chooses the unit: a scale of 1 leaves an amount as stored and a scale of 100
        // turns a percentage into a fraction. Zero must not be passed.
        const double value = pmframe::FirstFloat(*q, "Factor") / scale;
        pmframe::TraceValue(section, value);
        return value;
    });
}

}  // namespace

// Reads the 'FIX' row through prdfixpsq. The scale of 1 means the stored number is returned
// unchanged.
double TPMDatabaseLookups::LookupTpfFix(std::string_view BenefitTableCode, std::string_view FundingOption,
                                        std::int32_t PackageCode) {
    return ExpenseFactor("LookupTpfFix", "prdfixpsq", "FIX", BenefitTableCode, FundingOption, PackageCode, 1);
}

// Reads the 'DCF' row through prddichsq. The scale of 100 makes it a fraction, so a stored 5 gives
// 0.05.
double TPMDatabaseLookups::LookupSffDC(std::string_view BenefitTableCode, std::string_view FundingOption,
                                       std::int32_t PackageCode) {
    return ExpenseFactor("LookupSffDC", "prddichsq", "DCF", BenefitTableCode, FundingOption, PackageCode, 100);
}

// Reads the variable factor through prdvarfsq and returns it as a fraction. It has its own query
// instead of ExpenseFactor because the factor lies in fpdvarbfpf, which is selected by sequence
// without an expense type.
double TPMDatabaseLookups::LookupTpfVar(std::string_view BenefitTableCode, std::string_view FundingOption,
                                        std::int32_t PackageCode) {
    const std::string& key = pmframe::ScratchCacheKey(BenefitTableCode, FundingOption, PackageCode);
    return pmframe::CachedFloat("LookupTpfVar", key, [&] {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select a.vblfactor as Var, a.vblseqnce as Seq from fpdvarbfpf a, fpdrtdrupf b, fpdprdrlpf c "
                  "where a.vblseqnce = c.prdvarfsq and a.vblrtedte = b.rdtrtedte and " +
                  ProductRowFilters("c") + " order by c.prdrtedte desc, a.rowid");
        BindProductRow(*q, BenefitTableCode, FundingOption, PackageCode);
        // The statement is logged before Open, so its text is already in the log if opening fails.
        // The sequence can be logged only after Open.
        LogIfEnabled("LookupTpfVar SQL:");
        LogIfEnabled(q->SQL());
        q->Open();
        LogIfEnabled("LookupTpfVar SEQ=" + pmframe::FirstText(*q, "Seq"));
        // A stored 2.5 gives 0.025.
        const double value = pmframe::FirstFloat(*q, "Var") / 100;
        LogIfEnabled("LookupTpfVar(" + std::string(BenefitTableCode) + "   " + std::string(FundingOption) + "    " +
                     std::to_string(PackageCode) + ")=" + pmframe::AppNumberText(value));
        return value;
    });
}

// Differs from the other fee lookups in telling the cache helper whether the answer is worth
// keeping. It therefore uses Cached with a store flag and its own conversions to and from text,
// where the others use CachedFloat.
double TPMDatabaseLookups::LookupValueAddFee(std::string_view TableCode, std::string_view BnfLvl,
                                             std::string_view UnderWritingOption, std::string_view FundingOption,
                                             std::string_view Feetype, std::int32_t PackageCode) {
    const std::string key =
        pmframe::CacheKey(TableCode, BnfLvl, UnderWritingOption, FundingOption, Feetype, PackageCode);
    return pmframe::Cached<double>(
        "LookupValueAddFee", key,
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            // The largest fee of the earliest rate set on or after the tariff: a later
            // set never mixes in.
            const std::string rows =
                "from fpdadmbnpf a, fpdprdrlpf b, fpdrtdrupf c where a.admrtedte >= c.rdtrtedte "
                "and a.admseqnce = b.prdadmfsq and " +
                ProductRowFilters("b") + " and b.prdbnflvl = :Level and a.admunwopt = :Unw and a.admfeetyp = :Type";
            // The subselect repeats all the conditions of the outer query, so the earliest date is
            // one on which this level, option and fee type have a row. If that set holds fees of
            // 20 and 25 and a later set holds 40, the result is 25.
            q->SetSQL("select max(a.admfeeamt) as Fee " + rows + " and a.admrtedte = (select min(a.admrtedte) " +
                      rows + ")");
            BindProductRow(*q, TableCode, FundingOption, PackageCode);
            q->ParamByName("Level").SetAsString(BnfLvl);
            q->ParamByName("Unw").SetAsString(UnderWritingOption);
            q->ParamByName("Type").SetAsString(Feetype);
            q->Open();
            std::optional<double> fee;
            // An aggregate without group by returns one row even when nothing matched, with null
            // in it. The test for an empty result alone would miss that case, so the field is
            // tested too.
            if (!q->IsEmpty() && !q->FieldByName("Fee").Value().IsEmptyOrNull()) fee = q->FieldByName("Fee").AsFloat();
            // Set only when a fee was found. The 0 returned for a missing fee is thus told apart
            // from a tabled fee of 0, which may be kept.
            store = fee.has_value();
            const double value = fee.value_or(0);
            pmframe::TraceValue("LookupValueAddFee", value);
            return value;
        },
        [](double v) { return TDBCache::FloatValue(v); }, [](const std::string& t) { return TDBCache::ValueToFloat(t); });
}

// Resolves the life-stage code to a real portfolio where needed, then reads that portfolio's fee
// from the product's investment sequence. The fee is returned as stored, not divided by 100, and
// nothing is cached, so each call queries again. The term matters for the code 'LCCY' alone.
double TPMDatabaseLookups::LookupMangmentFee(std::string_view PortfolioCode, std::string_view BenefitCode,
                                             std::string_view FundingOption, std::int32_t term,
                                             std::int32_t PackageCode) {
    std::string portfolio(PortfolioCode);
    if (portfolio == "LCCY") {
        // The life-stage portfolio stands for the portfolio of the shortest switch
        // term that covers the benefit's term.
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(
            "select b.lirporcde as portCode from fpdinvpfpf a, fpdlifswpf b where a.ivplifseq = b.lirlirseq "
            "and a.ivppfcode = 'LCCY' and b.lirlirtrm = (select min(x.lirlirtrm) from fpdlifswpf x "
            "where x.lirlirtrm >= :Term) order by a.ivprtedte desc, b.rowid");
        // With switch terms of 5, 10 and 20, a term of 7 takes the portfolio of 10, and a term of
        // 10 takes it as well. For a term above 20 the subselect yields null and no row matches.
        q->ParamByName("Term").SetAsInteger(term);
        q->Open();
        // Trimmed because the code is compared as a whole with IVPPFCODE in the next query, where
        // padding could prevent a match.
        portfolio = Trim(pmframe::FirstText(*q, "portCode"));
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(
        "select C.IVPPMGFEE as ManagementFee from FPDRTDRUPF A, FPDPRDRLPF B, FPDINVPFPF C "
        "where B.PRDRTEDTE = A.RDTRTEDTE and B.PRDTABCDE = :TableCode and B.PRDPKGCDE = :PackageCode "
        "and B.PRDFUNOPT = :FundingOption and C.IVPINVSEQ = B.PRDIPFSEQ and C.IVPRTEDTE = B.PRDRTEDTE "
        "and UPPER(C.IVPPFCODE) = UPPER(:Portfolio) and B.prdcntryo = :Country order by C.rowid");
    // The statement spells out the product conditions under its own alias, but keeps the parameter
    // names TableCode, FundingOption, PackageCode and Country that this call relies on. They must
    // be renamed together or not at all.
    BindProductRow(*q, BenefitCode, FundingOption, PackageCode);
    q->ParamByName("Portfolio").SetAsString(portfolio);
    q->Open();
    const double fee = pmframe::FirstFloat(*q, "ManagementFee");
    pmframe::TraceValue("LookupMangmentFee", fee);
    return fee;
}

// Returns the penalty and its minimum as fractions from one row. The benefit type narrows the
// product row beyond the usual product conditions, so it is part of both keys.
void TPMDatabaseLookups::LookupSVPenaltyAndMinPenalty(double& SVPenalty, double& MinPenalty, std::string_view TabCde,
                                                      std::string_view FndOpt, std::string_view BnfTyp,
                                                      std::int32_t PkgCde) {
    constexpr std::string_view section = "LookupSVPenaltyAndMinPenalty";
    const std::string country = CountryCodeText();
    const std::string package = std::to_string(PkgCde);
    // The country and the name of the value are joined into one last field. That suffix is what
    // keeps the two entries apart within the section.
    const std::string penaltyKey = TDBCache::BuildUniqueValue({TabCde, FndOpt, BnfTyp, package, country + "SVPenalty"});
    const std::string minimumKey =
        TDBCache::BuildUniqueValue({TabCde, FndOpt, BnfTyp, package, country + "MinPenalty"});
    std::optional<std::string> penalty = pmframe::CacheLookup(section, penaltyKey);
    std::optional<std::string> minimum = pmframe::CacheLookup(section, minimumKey);
    // Both halves must be cached; otherwise the query runs and writes both again.
    if (penalty && minimum) {
        SVPenalty = TDBCache::ValueToFloat(*penalty);
        MinPenalty = TDBCache::ValueToFloat(*minimum);
        return;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select ROCPENRTE, ROCMINPEN from FPDOCVRUPF a, FPDRTDRUPF b, FPDPRDRLPF c "
              "where a.ROCRTEDTE = b.RDTRTEDTE and c.PRDRTEDTE = b.RDTRTEDTE and " +
              ProductRowFilters("c") + " and c.PRDBNFTYP = :BnfTyp and a.ROCSEQNCE = c.PRDOCVRSQ order by a.rowid");
    BindProductRow(*q, TabCde, FndOpt, PkgCde);
    q->ParamByName("BnfTyp").SetAsString(BnfTyp);
    q->Open();
    // Both values are read before either output is assigned, so a failing read leaves the caller's
    // pair untouched. A stored 15 gives 0.15, and the fractions are what the cache keeps.
    const double p = pmframe::FirstFloat(*q, "ROCPENRTE") / 100;
    const double m = pmframe::FirstFloat(*q, "ROCMINPEN") / 100;
    SVPenalty = p;
    MinPenalty = m;
    pmframe::CacheStore(section, penaltyKey, TDBCache::FloatValue(p));
    pmframe::CacheStore(section, minimumKey, TDBCache::FloatValue(m));
    LogIfEnabled(std::string(TabCde) + " SVPenalty: " + pmframe::RegionalNumberText(p));
    LogIfEnabled(std::string(TabCde) + " MinPenalty: " + pmframe::RegionalNumberText(m));
}

}  // namespace vx
