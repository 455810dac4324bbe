/*
 * Reads fund option descriptions, the funding options open to a benefit, and the growth band for
 * an age from the product-model database. The description and the band go through pmframe::Cached,
 * so a hit skips the query, and their keys end with the current country code because the
 * statements filter on it. The option list is not cached: it is set up and opened in a query the
 * caller owns. A cached band is a three-field text that EncodeBand writes and DecodeBand reads
 * back.
 */
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// STCG income benefits take their band by retirement age. The table code is looked
// for as a substring of the list, as the product model has always done (so "PR" counts);
// an empty code is none.
bool ByRetirementAge(std::string_view TableCode, std::string_view FundOpt) {
    // The empty test is needed because find on an empty text returns position 0, which would count
    // as a match.
    constexpr std::string_view kIncomeBenefits = "DMIO TIRP BUPR BUPP BUPS OHSO";
    return FundOpt == "STCG" && !TableCode.empty() && kIncomeBenefits.find(TableCode) != std::string_view::npos;
}

// The field order, upper age, minimum, maximum, is shared with DecodeBand; change both together,
// since texts already cached keep the old order.
std::string EncodeBand(const TFundPerc& r) {
    return TDBCache::JoinFields({IntToStr(r.MaxAge), TDBCache::FloatValue(r.MinPerc), TDBCache::FloatValue(r.MaxPerc)});
}

TFundPerc DecodeBand(const std::string& text) {
    const std::vector<std::string> f = TDBCache::SplitFields(text);
    // Raised on a cache hit whose text has the wrong number of fields; Cached lets it through and
    // does not fall back to the database.
    if (f.size() != 3) throw EConvertError("'" + text + "' is not a valid fund percentage band");
    return {StrToInt(f[0]), TDBCache::ValueToFloat(f[1]), TDBCache::ValueToFloat(f[2])};
}

}  // namespace

std::string TPMStoredProcDSN::GetFundOptDescrSPResult(std::string_view FundOpt, std::string_view Language) {
    return pmframe::Cached<std::string>(
        "GetFundOptDescrSPResult", pmframe::CacheKey(FundOpt, Language, "DSNFNDO"),
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            // Any language other than "English" reads the gcdtxtafr column. The two column names
            // are fixed here, while the caller's option is bound as a parameter.
            q->SetSQL(std::string("select distinct a.") + (Language == "English" ? "gcdtxteng" : "gcdtxtafr") +
                      " as Descr from fpdgencdpf a, fpdprdrlpf b where a.gcdrtedte = b.prdrtedte "
                      "and a.gcdsource = 'DSN' and a.gcdcdetyp = 'FNDO' and a.gcdgencde = :FundOpt "
                      "and b.prdcntryo = :COUNTRYCODE order by a.gcdrtedte desc");
            q->ParamByName("FundOpt").SetAsString(FundOpt);
            q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
            q->Open();
            // An unknown option gives an empty text that is not kept, so the next call asks the
            // database again. A row whose text is blank is kept.
            store = !q->IsEmpty();
            return Trim(pmframe::FirstText(*q, "Descr"));
        },
        [](const std::string& v) { return v; }, [](const std::string& t) { return t; });
}

void TPMStoredProcDSN::GetFundingOption(std::string_view TableCode, std::string_view Language,
                                        std::string_view Gender, std::string_view SpecialQuote,
                                        std::int32_t PackageCode, std::int32_t AgeNB, TQuery& QryFunOpt) {
    PrepareCallerQuery(QryFunOpt);
    const bool knownLanguage = Language == "English" || Language == "Afrikaans";
    const bool byAge = SpecialQuote == "No";
    // Another flag or language leaves the statement empty; opening it fails.
    if (knownLanguage && (byAge || SpecialQuote == "Yes")) {
        // Both languages come back under the alias Descr, so the caller reads the same column
        // names whichever was asked for.
        std::string sql = std::string("select distinct g.gcdgencde as Code, g.") +
                          (Language == "English" ? "gcdtxteng" : "gcdtxtafr") +
                          " as Descr from fpdprdrlpf a, fpdrtdrupf b, fpdgencdpf g";
        // The age table joins only together with its conditions below; without them each option
        // would pair with every row of it.
        if (byAge) sql += ", fpdagerupf c";
        sql += " where a.prdrtedte = b.rdtrtedte and a.prdrtedte < a.prdnubend and g.gcdrtedte = a.prdrtedte "
               "and a.prdtabcde = :TableCode and a.prdpkgcde = :PackageCode and a.prdcntryo = :COUNTRYCODE "
               "and g.gcdsource = 'DSN' and g.gcdcdetyp = 'FNDO' and g.gcdgencde = a.prdfunopt";
        // The age limits are taken from the male or the female columns by gender. A gender other
        // than 'M' or 'F' satisfies neither branch and gives no rows.
        if (byAge)
            sql += " and c.agertedte = a.prdrtedte and a.prdagersq = c.ageseqnce "
                   "and ((:gender = 'M' and :AgeNB between c.ageminmal and c.agemaxmal) "
                   "or (:gender = 'F' and :AgeNB between c.ageminfem and c.agemaxfem))";
        QryFunOpt.SetSQL(sql + " order by g.gcdsrtseq");
        QryFunOpt.ParamByName("TableCode").SetAsString(TableCode);
        QryFunOpt.ParamByName("PackageCode").SetAsInteger(PackageCode);
        QryFunOpt.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
        // These two parameters exist only in the by-age statement, so they are looked up with
        // FindParam, and a null result is skipped.
        if (TParam* p = QryFunOpt.FindParam("gender")) p->SetAsString(Gender);
        if (TParam* p = QryFunOpt.FindParam("AgeNB")) p->SetAsInteger(AgeNB);
    }
    QryFunOpt.Open();
}

void TPMStoredProcDSN::GetFundingOptPercRules(std::string_view TableCode, std::string_view FundOpt,
                                              std::int32_t PackageCode, std::int32_t Age, std::int32_t RetirementAge,
                                              TFundPercArray& FundOptPerc) {
    // Only element 1 is written. The lambda leaves its store flag alone, so a band of zeros from
    // an empty result is cached too. RetirementAge is part of the key even when the statement does
    // not use it.
    FundOptPerc[1] = pmframe::Cached<TFundPerc>(
        "GetFundingOptPercRules", pmframe::CacheKey(TableCode, FundOpt, PackageCode, Age, RetirementAge),
        [&](bool&) {
            const bool retirement = ByRetirementAge(TableCode, FundOpt);
            std::string sql =
                "select c.gruupagel as MaxAge, c.gruminper as MinGrowth, c.grumaxper as MaxGrowth "
                "from fpdprdrlpf a, fpdrtdrupf b, fpdgrrulpf c where a.prdrtedte = b.rdtrtedte "
                "and a.prdtabcde = :TableCode and a.prdfunopt = :FundOption and a.prdpkgcde = :PackCode "
                "and a.prdcntryo = :COUNTRYCODE and c.gruseqnce = a.prdcgrseq and c.grurtedte = b.rdtrtedte "
                "and :AgeNextBirthday <= c.gruupagel";
            // Without a retirement age the condition leaves one band step. With upper ages 40, 50
            // and 60, age 45 takes 50, because 45 is above 40 but not above 50; age 40 takes 40,
            // the lowest band, which has none below it.
            if (retirement)
                sql += " and c.gruretage = :RETIREAGE";
            else
                // The band above the highest upper age below this one's.
                sql += " and (not exists (select 1 from fpdgrrulpf x where x.gruseqnce = c.gruseqnce "
                       "and x.grurtedte = c.grurtedte and x.gruupagel < c.gruupagel) "
                       "or :AgeNextBirthday > (select max(x.gruupagel) from fpdgrrulpf x where x.gruseqnce = c.gruseqnce "
                       "and x.grurtedte = c.grurtedte and x.gruupagel < c.gruupagel))";
            TQueryHandle q = pmframe::ProductModelQuery();
            // In the retirement case several bands can lie at or above the age; the ascending
            // order puts the lowest first, and only the first row is read.
            q->SetSQL(sql + " order by c.gruupagel");
            q->ParamByName("TableCode").SetAsString(TableCode);
            q->ParamByName("FundOption").SetAsString(FundOpt);
            q->ParamByName("PackCode").SetAsInteger(PackageCode);
            q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
            q->ParamByName("AgeNextBirthday").SetAsInteger(Age);
            if (TParam* p = q->FindParam("RETIREAGE")) p->SetAsInteger(RetirementAge);
            q->Open();
            TFundPerc r;
            r.MaxAge = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "MaxAge"));
            r.MinPerc = pmframe::FirstFloat(*q, "MinGrowth");
            r.MaxPerc = pmframe::FirstFloat(*q, "MaxGrowth");
            // Written inside the read, so an answer served from the cache leaves no trace line.
            LogIfEnabled("GetFundingOptPercRules=" + IntToStr(r.MaxAge) + " " + pmframe::AppNumberText(r.MinPerc) + " " +
                         pmframe::AppNumberText(r.MaxPerc));
            return r;
        },
        EncodeBand, DecodeBand);
}

}  // namespace vx
