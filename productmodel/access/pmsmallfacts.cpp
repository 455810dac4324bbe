/*
 * Answers small product questions: benefit types, payment frequencies, the description of a
 * frequency and exceptional entry ages. Two methods set up the caller's query and leave it open
 * for reading, and the other two run a query of their own and hand back values. Only the frequency
 * description goes through the cache.
 */
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

// Leaves the query open on the distinct pairs of term and level that fpdtabsppf holds for the
// table code.
void TPMStoredProcDSN::GetBnfType(std::string_view TableCode, TQuery& QryBnfType) {
    PrepareCallerQuery(QryBnfType);
    QryBnfType.SetSQL(
        "select distinct a.tabbnftrm as PTYPE, a.tabbnflvl as PLevel "
        "from fpdtabsppf a, fpdrtdrupf b "
        "where a.tabtabcde = :PCODE");
    QryBnfType.ParamByName("PCODE").SetAsString(TableCode);
    QryBnfType.Open();
}

// Gives the monthly and annual indicators from the payment rule that the product row points to by
// its payment sequence. Several rows may come back, above all for "Initial", and they are not made
// distinct.
void TPMStoredProcDSN::GetFrequencySP(std::int32_t PackageCode, std::string_view TableCode,
                                      std::string_view FundingOption, std::string_view Request, TQuery& QryFreq) {
    PrepareCallerQuery(QryFreq);
    std::string sql =
        "select b.pmrmthprm as MonthlyIndicator, b.pmrannprm as AnnualIndicator "
        "from fpdprdrlpf a, fpdpmtrupf b, fpdrtdrupf c "
        "where a.prdpkgcde = :PackCode and a.prdrtedte = c.rdtrtedte and a.prdrtedte < a.prdnubend "
        "and a.prdcntryo = :COUNTRYCODE and b.pmrseqnce = a.prdppaysq";
    // "Initial": every current product row of the package answers.
    if (Request != "Initial") sql += " and a.prdtabcde = :TableCode and a.prdfunopt = :FundOpt";
    QryFreq.SetSQL(sql);
    QryFreq.ParamByName("PackCode").SetAsInteger(PackageCode);
    QryFreq.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
    // For "Initial" these two parameters are not in the statement and FindParam gives null, so
    // they are bound only if present.
    if (TParam* p = QryFreq.FindParam("TableCode")) p->SetAsString(TableCode);
    if (TParam* p = QryFreq.FindParam("FundOpt")) p->SetAsString(FundingOption);
    QryFreq.Open();
}

// The language is part of the key, so the English and the Afrikaans text of one code are cached
// apart. The value is text already, and both converters pass it through unchanged.
std::string TPMStoredProcDSN::GetFrequencyDescrListSP(std::string_view Language, std::string_view FrqIndicator) {
    const std::string& key = pmframe::ScratchCacheKey(Language, FrqIndicator);
    return pmframe::Cached<std::string>(
        "GetFrequencyDescrListSP", key,
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL(std::string("select distinct a.gcdgencde as FrqCode, ") +
                      (Language == "English" ? "a.gcdtxteng" : "a.gcdtxtafr") +
                      " as FrqDescr from fpdgencdpf a, fpdrtdrupf b "
                      "where a.gcdrtedte = b.rdtrtedte and a.gcdsource = 'DSN' and a.gcdcdetyp = 'FREQ' "
                      "and a.gcdgencde = :FrqIndicator");
            q->ParamByName("FrqIndicator").SetAsString(FrqIndicator);
            q->Open();
            store = !q->IsEmpty();  // a code not found is asked again next time
            return pmframe::FirstText(*q, "FrqDescr");
        },
        [](const std::string& v) { return v; }, [](const std::string& t) { return t; });
}

// Writes the first row's entry ages into element 1 and leaves the other elements as they were. For
// funding option STCG the funding rate selects the row and the guarantee option plays no part; for
// other options it is the other way round.
void TPMStoredProcDSN::GetAgeExceptionRules(std::string_view TableCode, std::string_view FundingOpt,
                                            std::string_view GuaranteeOpt, std::int32_t /*PackCode*/,
                                            double FundOptPerc, TExceptAgeRulesArray& ExcptAgeRules) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // The funding rate is a stored double: compared with a tolerance, never with "=".
    q->SetSQL(
        "select a.agxminmal as MinEntry, a.agxmaxmal as MaxEntry "
        "from fpdagxrupf a "
        "where a.agxtabcde = :TableCode "
        "and (a.agxfunopt = :FundingOption "
        "   and "
        "     (:FundingOption <> 'STCG' and "
        "     (a.agxguaopt = :GuaranteeOption or :GuaranteeOption = '')) "
        "   or "
        "     (:FundingOption = 'STCG' and abs(a.agxfunrte - :FundOptPercentage) < 1e-9 ))");
    // The statement names some parameters several times, but each is bound once by its name.
    q->ParamByName("TableCode").SetAsString(TableCode);
    q->ParamByName("FundingOption").SetAsString(FundingOpt);
    q->ParamByName("FundOptPercentage").SetAsFloat(FundOptPerc);
    // Only the first letter is compared, so "LONG" is looked up as "L". An empty option stays
    // empty, and the statement then accepts a row with any guarantee option.
    q->ParamByName("GuaranteeOption").SetAsString(GuaranteeOpt.substr(0, GuaranteeOpt.empty() ? 0 : 1));
    q->Open();
    ExcptAgeRules[1].MinEntAge = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "MinEntry"));
    ExcptAgeRules[1].MaxEntAge = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "MaxEntry"));
}

}  // namespace vx
