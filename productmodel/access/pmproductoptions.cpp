/*
 * Answers which underwriting, growth, guarantee and tax options a product offers, and the rules
 * for growth and role players. The option and tax methods take a query from the caller, pass it
 * through PrepareCallerQuery, set a statement and leave it open for the caller to read. The two
 * rule methods use a query of their own and hand back values. Only the growth rules are cached, as
 * one text of six fields written by EncodeGrowth and read by DecodeGrowth.
 */
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// Funding options that offer no growth.
bool WithoutGrowth(std::string_view fundingOption) {
    // GetGrowthOption uses this to decide whether to add the "no growth" rows NON and NONE to its
    // lists.
    return fundingOption == "SPLV" || fundingOption == "STLV" || fundingOption == "STLS" || fundingOption == "AGLS";
}

// Binds a value only if the statement has that parameter. The statements here are put together
// from optional parts, so a parameter may be absent; a misspelt name is therefore skipped silently
// as well.
void Bind(TQuery& q, std::string_view name, std::string_view value) {
    if (TParam* p = q.FindParam(name)) p->SetAsString(value);
}
void Bind(TQuery& q, std::string_view name, std::int32_t value) {
    if (TParam* p = q.FindParam(name)) p->SetAsInteger(value);
}

// The product row by table code, funding option, package and country, at the current
// tariff and still sold, and its growth rows of the tariff.
const char* const kGrowthRows =
    " from fpdprdrlpf a, fpdgrorupf b, FPDRTDRUPF c, FPDGOPTPF d, fpdgencdpf e where a.prdtabcde = :TableCode "
    "and a.prdfunopt = :FundingOption and a.prdpkgcde = :PackageCode and a.prdgrowsq = b.groseqnce "
    "and a.prdrtedte = c.rdtrtedte and a.prdrtedte < a.prdnubend and a.prdcntryo = :COUNTRYCODE "
    "and b.GRORTEDTE = c.RDTRTEDTE and d.gopcode = b.grogrwind";

// "PRE" is offered only with funding options other than STLS and AGLS.
std::string NoPreWith(const std::string& code) {
    // Takes the column to test as text, because the two growth lists hold the code in different
    // tables. It reuses :FundingOption from kGrowthRows, so one binding serves both. With STLS a
    // PRE row drops out; with any option but STLS and AGLS the second half is true and nothing is
    // dropped.
    return " and (" + code + " <> 'PRE' or :FundingOption not in ('STLS', 'AGLS'))";
}

// The order of the six fields is the stored format. DecodeGrowth reads them by position, so a
// change here needs the same change there.
std::string EncodeGrowth(const TGrowthRules& r) {
    auto n = [](double v) { return TDBCache::FloatValue(v); };
    return TDBCache::JoinFields({n(r.MinGrowth), n(r.MaxGrowth), r.Excpt, r.CompInd, n(r.Interval),
                                 n(r.MinCompulsoryPerc)});
}

TGrowthRules DecodeGrowth(const std::string& text) {
    const std::vector<std::string> f = TDBCache::SplitFields(text);
    // Checked before any field is read, because the indexes below would run past the end of a
    // shorter list.
    if (f.size() != 6) throw EConvertError("'" + text + "' is not a valid growth rule");
    auto n = [](const std::string& t) { return TDBCache::ValueToFloat(t); };
    return {n(f[0]), n(f[1]), f[2], f[3], n(f[4]), n(f[5])};
}

}  // namespace

// Uses the caller's query twice: first for the product's option code, then for the descriptions.
// If no product row is found, the caller gets the empty first result, whose only column is
// underwritingopt, not code and descr.
void TPMStoredProcDSN::GetUnderwritingOption(std::string_view Language, std::string_view TableCode,
                                             std::int32_t PackageCode, TQuery& QryUW) {
    PrepareCallerQuery(QryUW);
    QryUW.SetSQL("select a.prdbnfopt as underwritingopt from fpdprdrlpf a, fpdrtdrupf c "
                 "where a.prdrtedte = c.rdtrtedte and a.prdrtedte < a.prdnubend and a.prdtabcde = :TableCode "
                 "and a.prdpkgcde = :PackageCode and a.prdcntryo = :COUNTRYCODE order by a.prdfunopt");
    QryUW.ParamByName("TableCode").SetAsString(TableCode);
    QryUW.ParamByName("PackageCode").SetAsInteger(PackageCode);
    QryUW.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
    QryUW.Open();
    if (QryUW.IsEmpty()) return;
    // Copied out before the query is prepared again. Only the first row counts, in the order of
    // the funding option.
    const std::string option = pmframe::FirstText(QryUW, "underwritingopt");
    PrepareCallerQuery(QryUW);
    // Another language leaves the statement empty; opening it fails.
    if (Language == "English" || Language == "Afrikaans") {
        const std::string descr = Language == "English" ? "a.gcdtxteng" : "a.gcdtxtafr";
        // Option B stands for a choice and lists both P and A; another option lists just its own
        // code.
        QryUW.SetSQL("select a.gcdgencde as code, " + descr +
                     " as descr from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte "
                     "and a.gcdsource = 'DSN' and a.gcdcdetyp = 'UDWC' and " +
                     (option == "B" ? std::string("(a.gcdgencde = 'P' or a.gcdgencde = 'A')")
                                    : std::string("a.gcdgencde = :underwritingopt")) +
                     " order by " + descr);
        // The statement for B has no such parameter, and Bind then does nothing.
        Bind(QryUW, "underwritingopt", option);
    }
    QryUW.Open();
}

// "GrowthOpt" lists the growth types a product offers; "GrowthDet" lists the single growth codes
// within one type, given in GrowthType. Languages other than English get the Afrikaans text.
void TPMStoredProcDSN::GetGrowthOption(std::string_view Language, std::string_view TableCode,
                                       std::string_view FundingOption, std::string_view GrowthType,
                                       std::string_view request, std::int32_t PackageCode, TQuery& QryGrowthOpt) {
    PrepareCallerQuery(QryGrowthOpt);
    const bool english = Language == "English";
    const std::string text = english ? "gcdtxteng" : "gcdtxtafr";
    std::string sql;
    if (request == "GrowthOpt") {
        // The product's growth rows hold growth codes, and d.goptype leads from each code to its
        // type. Several codes can share a type, hence the distinct.
        sql = "select distinct e.gcdgencde as code, e." + text + " as descr" + kGrowthRows +
              " and e.gcdcdetyp = 'GRWO' and e.gcdsource = 'DSN' and d.goptype = e.gcdgencde" + NoPreWith("e.gcdgencde");
        // The NON row comes from the code table itself, not from the product's growth rows, so it
        // is offered even if the product has none. A union drops equal rows, so NON does not
        // appear twice with the same text.
        if (WithoutGrowth(FundingOption))
            sql += " union select g.gcdgencde as code, g." + text +
                   " as descr from fpdgencdpf g where g.gcdcdetyp = 'GRWO' and g.gcdsource = 'DSN' "
                   "and g.gcdgencde = 'NON'";
    } else if (request == "GrowthDet") {
        sql = std::string("select d.gopcode as code, d.") + (english ? "goptxteng" : "goptxtafr") + " as descr" +
              kGrowthRows + " and d.goptype = :gtype and e.gcdgencde = d.gopcode" + NoPreWith("d.gopcode");
        // NONE belongs to type NON, so it is added only when the details of that type are asked
        // for.
        if (GrowthType == "NON" && WithoutGrowth(FundingOption))
            sql += " union select g.gcdgencde as code, g." + text +
                   " as descr from fpdgencdpf g where g.gcdcdetyp = 'GRWI' and g.gcdsource = 'DSN' "
                   "and g.gcdgencde = 'NONE'";
    }
    // Another request leaves the statement empty; opening it fails.
    if (!sql.empty()) {
        QryGrowthOpt.SetSQL(sql);
        // The parameter gtype occurs only in the "GrowthDet" statement, so the lenient Bind is
        // used for the whole set.
        Bind(QryGrowthOpt, "TableCode", TableCode);
        Bind(QryGrowthOpt, "FundingOption", FundingOption);
        Bind(QryGrowthOpt, "PackageCode", PackageCode);
        Bind(QryGrowthOpt, "COUNTRYCODE", CountryCodeText());
        Bind(QryGrowthOpt, "gtype", GrowthType);
    }
    QryGrowthOpt.Open();
}

// Resets the caller's records and then fills element 1 only. The key holds all four arguments,
// since each of them is bound in the statement.
void TPMStoredProcDSN::GetGrowthRules(std::string_view TableCode, std::string_view GrowthType,
                                      std::string_view FundOpt, std::int32_t PackCode,
                                      TGrowthRulesArray& GrowthRules) {
    pmframe::ResetRuleRecords(GrowthRules);
    GrowthRules[1] = pmframe::Cached<TGrowthRules>(
        "GetGrowthRules", pmframe::CacheKey(TableCode, GrowthType, FundOpt, PackCode),
        [&](bool&) {
            TGrowthRules r;
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select b.grominper as MinGrowth, b.gromaxper as MaxGrowth, b.groexcptn as GrowthException, "
                      "b.grocompin as CompulsoryInd, b.groincper as GrowthIncrement "
                      "from fpdprdrlpf a, fpdgrorupf b, FPDRTDRUPF c where a.prdtabcde = :TableCode "
                      "and a.prdfunopt = :FundingOption and a.prdpkgcde = :PackageCode "
                      "and a.prdcntryo = :COUNTRYCODE and a.prdgrowsq = b.groseqnce and b.grogrwind = :GrowthOption "
                      "and a.prdrtedte = c.rdtrtedte and a.prdrtedte < a.prdnubend and b.GRORTEDTE = c.RDTRTEDTE");
            q->ParamByName("TableCode").SetAsString(TableCode);
            q->ParamByName("FundingOption").SetAsString(FundOpt);
            q->ParamByName("PackageCode").SetAsInteger(PackCode);
            q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
            q->ParamByName("GrowthOption").SetAsString(GrowthType);
            q->Open();
            r.MinGrowth = pmframe::FirstFloat(*q, "MinGrowth");
            r.MaxGrowth = pmframe::FirstFloat(*q, "MaxGrowth");
            // The exception is trimmed but the compulsory indicator is not; the indicator is then
            // compared exactly with "C".
            r.Excpt = Trim(pmframe::FirstText(*q, "GrowthException"));
            r.CompInd = pmframe::FirstText(*q, "CompulsoryInd");
            r.Interval = pmframe::FirstFloat(*q, "GrowthIncrement");
            // The minimum percentage is read only for compulsory growth, and it depends on the
            // funding option and the tariff alone. This statement reuses the handle, so the fields
            // of the first result have to be read before this point.
            if (r.CompInd == "C") {
                q->SetSQL("select d.grwcomgrw as CompPerc from fpdcmpgrpf d, fpdrtdrupf c "
                          "where d.grwrtedte = c.rdtrtedte and d.grwfunopt = :FundingOption");
                q->ParamByName("FundingOption").SetAsString(FundOpt);
                q->Open();
                r.MinCompulsoryPerc = pmframe::FirstFloat(*q, "CompPerc");
            }
            return r;
        },
        EncodeGrowth, DecodeGrowth);
}

// Works in three steps: read the product's guarantee code and tariff date, let the default
// structure override the code, then turn the code into a list of options for the caller's query.
void TPMStoredProcDSN::GetGuaranteeOption(std::string_view Language, std::string_view TableCode,
                                          std::string_view FundingOption, std::string_view DefaultStructureInd,
                                          std::string_view DBSGenerator, std::int32_t PackageCode, std::int32_t Age,
                                          TQuery& QryGuaOpt) {
    // The zero date remains if no product row is found. The code may still be set by the override
    // below, and the options are then looked up under that date.
    std::string code, rateDate = DateTimeToSQLText(0);
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select distinct b.prdguaind as guacode, b.prdrtedte as rtdate from fpdprdrlpf b, fpdrtdrupf c "
                  "where b.prdrtedte = c.rdtrtedte and b.prdrtedte < b.prdnubend and b.prdtabcde = :TableCode "
                  "and b.prdpkgcde = :PackageCode and b.prdfunopt = :FundingOption and b.prdcntryo = :COUNTRYCODE "
                  "order by 1");
        q->ParamByName("TableCode").SetAsString(TableCode);
        q->ParamByName("PackageCode").SetAsInteger(PackageCode);
        q->ParamByName("FundingOption").SetAsString(FundingOption);
        q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
        q->Open();
        if (!q->IsEmpty()) {
            code = pmframe::FirstText(*q, "guacode");
            rateDate = pmframe::FirstText(*q, "rtdate");
        }
    }
    // For a default structure without the generator the product's own code is ignored, but its
    // tariff date is kept. The order of the tests matters: DMWP with SPLV gives N, because the
    // funding option is checked before DMWP is.
    if (DefaultStructureInd == "Yes" && DBSGenerator == "No") {
        if (TableCode == "DMIO" || TableCode == "TIRP" || TableCode == "OHSO" || FundingOption == "SPLV")
            code = "N";
        else if (TableCode == "DMWP" || TableCode == "DMFP")
            code = "L";
        else
            code = "S";
    }
    // Holds a ready quoted list for the "in" condition; if it stays empty, the product offers no
    // guarantee option.
    std::string options;
    bool bySortSequence = false;
    // At 65 the option is still offered; at 66 the list stays empty and the caller gets no rows.
    if (code == "C" && Age <= 65) options = "'CAPP'";
    // The age limit for CAPP is not applied here but added to the statement below, because LONG
    // and SHRT are offered at any age.
    if (code == "LSC") {
        options = "'LONG', 'SHRT'";
        bySortSequence = true;
    }
    if (code == "LS") {
        options = "'LONG', 'SHRT'";
        bySortSequence = true;
    }
    if (code == "L") options = "'LONG'";
    if (code == "N") options = "'NONE'";
    if (code == "S") options = "'SHRT'";
    PrepareCallerQuery(QryGuaOpt);
    if (options.empty()) {
        // A condition that is never true gives an empty result that still has the columns GCode
        // and Descr, so the caller can read it like any other.
        QryGuaOpt.SetSQL("select distinct a.gcdgencde as GCode, a.gcdtxteng as Descr from fpdgencdpf a where 0=1");
    } else {
        std::string sql = std::string("select distinct a.gcdgencde as GCode, a.") +
                          (Language == "English" ? "gcdtxteng" : "gcdtxtafr") +
                          " as Descr from fpdgencdpf a where a.gcdrtedte = :rtdate "
                          "and a.gcdcdetyp = 'GUAO' and a.gcdsource = 'DSN' and (a.gcdgencde in (" +
                          options + ")";
        // Goes inside the bracket opened before the "in" list, so the date, type and source
        // conditions hold for CAPP too. At age 65 LSC gives three options, at 66 only LONG and
        // SHRT.
        if (code == "LSC") sql += " or (a.gcdgencde = 'CAPP' and :AgeNB <= 65)";
        sql += ")";
        if (bySortSequence) sql += " order by a.gcdsrtseq";
        QryGuaOpt.SetSQL(sql);
        QryGuaOpt.ParamByName("rtdate").SetAsString(rateDate);
        // Only the LSC statement has this parameter; for the other codes nothing is bound.
        Bind(QryGuaOpt, "AgeNB", Age);
    }
    QryGuaOpt.Open();
}

void TPMStoredProcDSN::GetTaxCode(std::int32_t PackCode, std::string_view TableCode, std::string_view FundingOption,
                                  std::string_view Request, TQuery& QryTax) {
    PrepareCallerQuery(QryTax);
    std::string sql = "select distinct a.prdplhsts as TaxCode from fpdprdrlpf a, fpdrtdrupf b "
                      "where a.prdrtedte = b.rdtrtedte and a.prdpkgcde = :PackCode and a.prdcntryo = :COUNTRYCODE and ";
    // "Initial" asks for the tax codes of the whole package, from rows of benefit level M; any
    // other request asks for those of one table code and funding option.
    sql += Request == "Initial" ? "a.prdbnflvl = 'M'" : "a.prdtabcde = :TableCode and a.prdfunopt = :FundingOption";
    QryTax.SetSQL(sql + " order by 1");
    Bind(QryTax, "PackCode", PackCode);
    Bind(QryTax, "COUNTRYCODE", CountryCodeText());
    // Absent from the "Initial" statement, as is FundingOption, so both go through Bind.
    Bind(QryTax, "TableCode", TableCode);
    Bind(QryTax, "FundingOption", FundingOption);
    QryTax.Open();
}

// Reads the rule for role LASS through the role sequence of the product row. The maximum is
// returned and the exception goes out through Excpt, both from the first row. Nothing is cached,
// so each call runs the query.
std::int32_t TPMStoredProcDSN::GetMaxRolePlayersRule(std::string_view TableCode, std::string_view FundOpt,
                                                     std::int32_t PackCode, std::string& Excpt) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select c.cromaxrol as Maximum, c.croexcptn as RolException from fpdprdrlpf a, fpdrtdrupf b, fpdcorolpf c "
              "where a.prdrtedte = b.rdtrtedte and a.prdrtedte < a.prdnubend and a.prdtabcde = :TableCode "
              "and a.prdpkgcde = :PackageCode and a.prdfunopt = :FundingOption and a.prdcntryo = :COUNTRYCODE "
              "and a.prdcrolsq = c.croseqnce and c.crortedte = b.rdtrtedte and c.crorolcde = 'LASS'");
    q->ParamByName("TableCode").SetAsString(TableCode);
    q->ParamByName("PackageCode").SetAsInteger(PackCode);
    q->ParamByName("FundingOption").SetAsString(FundOpt);
    q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
    q->Open();
    Excpt = pmframe::FirstText(*q, "RolException");
    return static_cast<std::int32_t>(pmframe::FirstInteger(*q, "Maximum"));
}

}  // namespace vx
