/*
 * Turns product model codes into the English or Afrikaans wording that describes them. Two of the
 * methods assemble their statement from the arguments, so they bind through a helper that
 * tolerates absent parameters; the third has one statement that varies in its language column
 * alone. Results are kept in a cache under a key made from the arguments, so a later call with the
 * same arguments can skip the database. That cache is the state the methods share, and the name
 * passed with each key keeps their entries apart.
 */
#include <optional>
#include <string>

#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// Sets the parameter when the current statement has it and otherwise does nothing. Callers can
// thus offer one full list of values to whichever statement they built. A misspelt name is passed
// over silently too, so the names must match those in the SQL text.
void Bind(TQuery& q, std::string_view name, std::string_view value) {
    if (TParam* p = q.FindParam(name)) p->SetAsString(value);
}
void Bind(TQuery& q, std::string_view name, std::int32_t value) {
    if (TParam* p = q.FindParam(name)) p->SetAsInteger(value);
}

// The text of a general code of a type at the current tariff.
std::string GeneralCodeText(bool english, const char* type, const char* parameter) {
    // The type is spliced in as a quoted literal, so callers pass constants. The code value stays
    // a bound parameter: "GuaranteeOpt" ends the text in :GuaranteeOpt, and the caller must bind a
    // value under that same name.
    return std::string("select a.") + (english ? "gcdtxteng" : "gcdtxtafr") +
           " as Descr from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte and a.gcdsource = 'DSN' "
           "and a.gcdcdetyp = '" + type + "' and a.gcdgencde = :" + parameter;
}

}  // namespace

// Returns the benefit description and, for a lookup by table code, also fills TypeDescr. Exactly
// one of TableCode and TempTableCode must be given, OldQuote must be N or Y, and Language must be
// English or Afrikaans; otherwise both texts are empty and no query runs.
std::string TPMStoredProcDSN::GetBnfDescrSPResult(std::string_view Language, std::string_view TableCode,
                                                  std::string_view Level, std::string_view Level2,
                                                  std::string_view TempTableCode, std::string_view OldQuote,
                                                  std::string& TypeDescr) {
    TypeDescr.clear();
    // One call yields two texts, stored as two entries whose keys differ in the last part. Both
    // must be present to count as a hit; if one is gone, the query runs again and rewrites the
    // pair.
    const std::string typeKey =
        pmframe::CacheKey(Language, TableCode, Level, Level2, TempTableCode, OldQuote, "TypeDescr");
    const std::string resultKey = pmframe::CacheKey(Language, TableCode, Level, Level2, TempTableCode, OldQuote, "Result");
    std::optional<std::string> typeHit = pmframe::CacheLookup("GetBnfDescrSPResult1", typeKey);
    std::optional<std::string> resultHit = pmframe::CacheLookup("GetBnfDescrSPResult1", resultKey);
    if (typeHit && resultHit) {
        TypeDescr = *typeHit;
        return *resultHit;
    }
    const bool english = Language == "English";
    const bool known = english || Language == "Afrikaans";
    std::string ended;
    // N keeps rows whose tabnubend lies after the tariff date and Y those on or before it, so an
    // end equal to the tariff date falls under Y. Any other OldQuote leaves the condition empty,
    // which the check below treats as bad input.
    if (OldQuote == "N") ended = " and d.tabnubend > c.rdtrtedte";
    if (OldQuote == "Y") ended = " and d.tabnubend <= c.rdtrtedte";
    const bool byTable = !TableCode.empty() && TempTableCode.empty();
    const bool byTemplate = TableCode.empty() && !TempTableCode.empty();
    // Rejected arguments leave before the stores at the end, so they add no cache entry. From here
    // on exactly one of the two flags holds, which lets the plain else below stand for the
    // template case.
    if (!known || ended.empty() || (!byTable && !byTemplate)) return {};
    const std::string descr = english ? "e.pddprdsce" : "e.pddprdsca";
    std::string sql;
    if (byTable)
        sql = "select distinct " + descr + " as BnfDescr, b." + (english ? "gcdtxteng" : "gcdtxtafr") +
              " as BnfTypeDescr from fpdprdrlpf a, fpdgencdpf b, fpdrtdrupf c, fpdtabsppf d, fpddescpf e "
              "where a.prdtabcde = :TableCode and a.prdcntryo = :COUNTRYCODE and a.prdrtedte = c.rdtrtedte "
              "and (a.prdbnflvl = :bnflevel or a.prdbnflvl = :bnflevel2) and b.gcdsource = 'DSN' "
              "and b.gcdcdetyp = 'BNFT' and b.gcdrtedte = c.rdtrtedte and d.tabbnftype = b.gcdgencde "
              "and d.tabtabcde = a.prdtabcde and d.tabbnftrm = a.prdbnftyp" +
              ended +
              " and e.pddrtedte = a.prdrtedte and a.prdedscsq = e.pddseqnum and e.pdddscind = 'E' "
              "order by 1, 2";
    else
        sql = "select distinct " + descr +
              " as BnfDescr from fpdprdrlpf a, fpdrtdrupf c, fpdtabsppf d, fpddescpf e "
              "where d.tabtblcde = :TempTableCode and a.prdcntryo = :COUNTRYCODE "
              "and (d.tabbnflvl = :bnflevel or d.tabbnflvl = :bnflevel2) and d.tabtabcde = a.prdtabcde" +
              ended +
              " and a.prdrtedte = c.rdtrtedte and a.prdedscsq = e.pddseqnum and e.pddrtedte = c.rdtrtedte "
              "and e.pdddscind = 'E' order by 1";
    std::string result;
    {
        // The inner block releases the query handle before the cache is written. Each statement
        // names just one of TableCode and TempTableCode; both are offered and the absent one is
        // skipped.
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(sql);
        Bind(*q, "TableCode", TableCode);
        Bind(*q, "TempTableCode", TempTableCode);
        Bind(*q, "COUNTRYCODE", CountryCodeText());
        Bind(*q, "bnflevel", Level);
        Bind(*q, "bnflevel2", Level2);
        q->Open();
        result = pmframe::FirstText(*q, "BnfDescr");
        // The template statement has no BnfTypeDescr column, so it must not be read in that case.
        // TypeDescr then stays empty and is stored as such.
        if (byTable) TypeDescr = pmframe::FirstText(*q, "BnfTypeDescr");
    }
    pmframe::CacheStore("GetBnfDescrSPResult1", typeKey, TypeDescr);
    pmframe::CacheStore("GetBnfDescrSPResult1", resultKey, result);
    return result;
}

// Describes one item, chosen by whichever selectors are set. Among the statements the last that
// applies wins: with EducLevel 3, Occ 7 and PackCode 1, the education statement is built and then
// replaced by the occupation one. Moving a test can therefore change the result.
std::string TPMStoredProcDSN::GetRptDescrResult(std::int32_t EducLevel, std::int32_t Occ, std::int32_t PackCode,
                                                std::int32_t MaritalS, std::int32_t Title, std::string_view Language,
                                                std::string_view Gender, std::string_view UWCode,
                                                std::string_view GuarOpt, std::string_view Request,
                                                std::string_view TypeOfPremium, std::string_view BnfStructure,
                                                std::string_view IndustryCode) {
    const std::string key = pmframe::CacheKey(EducLevel, Occ, PackCode, MaritalS, Title, Language, Gender, UWCode,
                                              GuarOpt, Request, TypeOfPremium, BnfStructure, IndustryCode);
    if (std::optional<std::string> hit = pmframe::CacheLookup("GetRptDescrResult", key)) return *hit;
    // A language other than English is answered in Afrikaans here, whereas GetBnfDescrSPResult
    // returns nothing for an unknown one.
    const bool english = Language == "English";
    auto pick = [&](const char* en, const char* af) { return std::string(english ? en : af); };
    std::string text, sql;
    // Each selector that applies replaces the statement of the ones before it.
    if (!Gender.empty() && MaritalS == 0)
        sql = "select a." + pick("gentxteng", "gentxtafr") + " as Descr from FPDGENDERPF a where a.gengencde = :Gender";
    // A title needs a Request of T or A; with another value it adds no statement, and an earlier
    // gender statement stands.
    if (Title != 0 && Request == "T")
        sql = "select b." + pick("ttltxteng", "ttltxtafr") + " as Descr from FPDTITLEPF b where b.ttlseqnce = :Title";
    if (Title != 0 && Request == "A")
        sql = "select b." + pick("ttltxtabe", "ttltxtaba") + " as Descr from FPDTITLEPF b where b.ttlseqnce = :Title";
    if (EducLevel != 0)
        sql = "select c." + pick("edutxteng", "edutxtafr") + " as Descr from FPDEDUCPF c where c.eduseqnce = :EducLevel";
    // Status 4 is worded by gender, so it needs no query. A gender other than F or M leaves text
    // empty, and a statement from another selector can still supply the answer. The gender
    // statement is not among those, since it requires a MaritalS of 0.
    if (MaritalS == 4) {
        if (Gender == "F") text = pick("Widow", "Weduwee");
        if (Gender == "M") text = pick("Widower", "Wewenaar");
    } else if (MaritalS != 0) {
        sql = "select d." + pick("martxteng", "martxtafr") +
              " as Descr from FPDMARSTSPF d where d.marseqnce = :MaritalStatus";
    }
    if (Occ != 0)
        sql = "select g." + pick("occtxteng", "occtxtafr") + " as Descr from fpdoccpf g where g.occseqnce = :Occ and " +
              pmframe::OccupationCountryRule("g");
    if (!GuarOpt.empty()) sql = GeneralCodeText(english, "GUAO", "GuaranteeOpt");
    // Codes 501 to 598 belong to fpdproducttype and the rest to fpdproduct, except 1, which
    // selects nothing. So 520 goes to the former, 500 and 599 to the latter. PackCode 0 is not
    // neutral: it also builds the fpdproduct statement and displaces one chosen above.
    if (PackCode != 1 && (PackCode < 501 || PackCode > 598))
        sql = "select h." + pick("descre", "descra") + " as Descr from fpdproduct h where h.code = :PackageCode";
    if (PackCode >= 501 && PackCode <= 598)
        sql = "select i." + pick("descre", "descra") +
              " as Descr from fpdproducttype i where i.code = :PackageCode and i.product = 500";
    // P and A also override the widow wording set above. Once text is filled, the statements
    // assigned further down have no effect.
    if (UWCode == "P") text = pick("No", "Nee");
    if (UWCode == "A") text = pick("Yes", "Ja");
    if (!TypeOfPremium.empty()) sql = GeneralCodeText(english, "PRMT", "TypeOfPremium");
    if (!BnfStructure.empty()) sql = GeneralCodeText(english, "BNFS", "BnfStructure");
    if (!IndustryCode.empty())
        sql = "select f." + pick("INDDESCE", "inddesca") + " as Descr from fpdgrpindpf f where f.INDCDE = :INDUSTRYCODE";
    // A fixed text is never replaced by a statement.
    if (text.empty() && !sql.empty()) {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(sql);
        Bind(*q, "Gender", Gender);
        Bind(*q, "EducLevel", EducLevel);
        Bind(*q, "Occ", Occ);
        // No statement spelled out in this method names countrycode, so it can matter only through
        // the condition that OccupationCountryRule adds to the occupation lookup.
        Bind(*q, "countrycode", CountryCodeText());
        Bind(*q, "GuaranteeOpt", GuarOpt);
        Bind(*q, "PackageCode", PackCode);
        Bind(*q, "MaritalStatus", MaritalS);
        Bind(*q, "Title", Title);
        Bind(*q, "TypeOfPremium", TypeOfPremium);
        Bind(*q, "BnfStructure", BnfStructure);
        Bind(*q, "INDUSTRYCODE", IndustryCode);
        q->Open();
        text = pmframe::FirstText(*q, "Descr");
    }
    // An empty result is stored as well, so a combination that describes nothing is cached like
    // the others.
    const std::string result = Trim(text);
    pmframe::CacheStore("GetRptDescrResult", key, result);
    return result;
}

std::string TPMStoredProcDSN::GetTaxDescrSPResult(std::string_view Language, std::string_view TaxCode) {
    // The value is already text, so the two conversions passed last return their argument
    // unchanged.
    return pmframe::Cached<std::string>(
        "GetTaxDescrSPResult", pmframe::CacheKey(Language, TaxCode),
        [&](bool&) {
            TQueryHandle q = pmframe::ProductModelQuery();
            // Distinct folds rows that repeat the same code and text, and order by 2 sorts on the
            // text, which settles the row that comes first.
            q->SetSQL(std::string("select distinct a.gcdgencde as Code, a.") +
                      (Language == "English" ? "gcdtxteng" : "gcdtxtafr") +
                      " as Descr from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte "
                      "and a.gcdsource = 'DSN' and a.gcdcdetyp = 'TAX' and a.gcdgencde = :TaxCode order by 2");
            q->ParamByName("TaxCode").SetAsString(TaxCode);
            q->Open();
            return pmframe::FirstText(*q, "Descr");
        },
        [](const std::string& v) { return v; }, [](const std::string& t) { return t; });
}

}  // namespace vx
