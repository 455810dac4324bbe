/*
 * Builds and runs four lookups on the template table fpdtabsppf. Two fill a query the caller owns
 * and leave it open for reading; the other two return one text value through pmframe::Cached. The
 * results chain: GetRealBnfType yields the tabbnftrm value that GetTaperingAgeSP filters on, and
 * that value together with a TaperAge is what GetRealTableCode needs to reach a table code. Each
 * statement also compares tabnubend with rdtrtedte, so template rows whose tabnubend is not later
 * drop out.
 */
#include <optional>
#include <string>

#include "foundation/initialize.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

void TPMStoredProcDSN::GetBenefitTypeList(std::string_view Language, std::string_view TableCode, std::string_view Level,
                                          std::string_view Level2, TQuery& QryBnfType) {
    PrepareCallerQuery(QryBnfType);
    // Exactly "English" takes the gcdtxteng text, any other Language gcdtxtafr. Only fixed texts
    // are joined into the statement; the caller's values go in as parameters below.
    QryBnfType.SetSQL(std::string("select distinct b.tabbnftype as bnftype, ") +
                      (Language == "English" ? "c.gcdtxteng" : "c.gcdtxtafr") +
                      " as descr from fpdtabsppf b, fpdgencdpf c, fpdrtdrupf d "
                      "where b.tabtblcde = :tablecode and b.tabnubend > d.rdtrtedte "
                      "and (b.tabbnflvl = :BENEFITLEVEL or b.tabbnflvl = :BENEFITLEVEL2) "
                      "and c.gcdgencde = b.tabbnftype and c.gcdsource = :source and c.gcdcdetyp = :gentype "
                      "order by c.gcdtxteng");
    QryBnfType.ParamByName("tablecode").SetAsString(TableCode);
    QryBnfType.ParamByName("BENEFITLEVEL").SetAsString(Level);
    QryBnfType.ParamByName("BENEFITLEVEL2").SetAsString(Level2);
    QryBnfType.ParamByName("source").SetAsString("DSN");
    QryBnfType.ParamByName("gentype").SetAsString("BNFT");
    QryBnfType.Open();
}

void TPMStoredProcDSN::GetTaperingAgeSP(std::string_view TempTableCode, std::string_view BnfType,
                                        std::string_view TempBnfType, std::string_view Level, std::string_view Level2,
                                        std::string_view /*MainTableCode*/, std::string_view MainBnfType,
                                        std::string_view SPQuote, std::int32_t Age, TQuery& QryTaperingAge) {
    PrepareCallerQuery(QryTaperingAge);
    // A statement is set only for level M or S with SPQuote exactly "Yes" or "No".
    const bool known = (Level == "M" || Level == "S") && (SPQuote == "Yes" || SPQuote == "No");
    if (known) {
        // Level S with SPQuote "Yes" under an HL main benefit takes templates for any age; the
        // same call with level M keeps the age test. Table d then has no join condition, and
        // select distinct removes the repeated ages.
        const bool anyAge = Level == "S" && SPQuote == "Yes" && MainBnfType == "HL";
        std::string sql =
            "select distinct a.tabtapage as TaperAge from fpdtabsppf a, fpdrtdrupf b, fpdprdrlpf c, fpdagerupf d "
            "where a.tabtblcde = :TempTableCode and a.tabbnftype = :TempBnfType and b.rdtrtedte < a.tabnubend "
            "and a.tabbnftrm = :BnfType and (a.tabbnflvl = :Level or a.tabbnflvl = :Level2) "
            "and c.prdtabcde = a.tabtabcde and c.prdcntryo = :COUNTRYCODE";
        if (!anyAge) sql += " and c.prdagersq = d.ageseqnce and :AgeNB between d.ageminmal and d.agemaxmal";
        // Level M with DT is narrowed to two table codes; other types, and DT at level S, are not
        // limited by table code.
        if (Level == "M" && BnfType == "DT") sql += " and (a.tabtabcde = 'BMTS' or a.tabtabcde = 'DMTS')";
        QryTaperingAge.SetSQL(sql);
        QryTaperingAge.ParamByName("TempTableCode").SetAsString(TempTableCode);
        QryTaperingAge.ParamByName("TempBnfType").SetAsString(TempBnfType);
        QryTaperingAge.ParamByName("BnfType").SetAsString(BnfType);
        QryTaperingAge.ParamByName("Level").SetAsString(Level);
        QryTaperingAge.ParamByName("Level2").SetAsString(Level2);
        QryTaperingAge.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
        // AgeNB is in the statement only when the age clause was added, so it is looked up and
        // skipped when absent.
        if (TParam* p = QryTaperingAge.FindParam("AgeNB")) p->SetAsInteger(Age);
    }
    QryTaperingAge.Open();
}

std::string TPMStoredProcDSN::GetRealBnfType(std::string_view TempCode, std::string_view TempBnfType,
                                             std::string_view Level, std::string_view Level2) {
    // The key lists each argument the query filters on. A new filter must join the key too, or
    // calls that differ only in it would share one answer.
    return pmframe::Cached<std::string>(
        "GetRealBnfType", pmframe::CacheKey(TempCode, TempBnfType, Level, Level2),
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            // Several rows can match; the ascending order fixes which one comes first, so repeated
            // calls agree.
            q->SetSQL("select distinct a.tabbnftrm as BnfType from fpdtabsppf a, fpdrtdrupf b "
                      "where a.tabtblcde = :TmpTableCode and a.tabbnftype = :tmpbnftype "
                      "and (a.tabbnflvl = :Bnflvl or a.tabbnflvl = :bnflvl2) and a.tabnubend > b.rdtrtedte "
                      "order by a.tabbnftrm");
            q->ParamByName("TmpTableCode").SetAsString(TempCode);
            q->ParamByName("tmpbnftype").SetAsString(TempBnfType);
            q->ParamByName("Bnflvl").SetAsString(Level);
            q->ParamByName("bnflvl2").SetAsString(Level2);
            q->Open();
            // False for an empty result, so a missing template row is not marked for keeping.
            store = !q->IsEmpty();
            return pmframe::FirstText(*q, "BnfType");
        },
        [](const std::string& v) { return v; }, [](const std::string& t) { return t; });
}

std::string TPMStoredProcDSN::GetRealTableCode(std::string_view TempCode, std::string_view RealBnfType,
                                               std::string_view Level, std::string_view Level2,
                                               std::string_view TempBnfType, std::int32_t TaperingAge) {
    // TaperingAge belongs in the key because it selects on tabtapage: ages 60 and 65 can lead to
    // different table codes.
    return pmframe::Cached<std::string>(
        "GetRealTableCode", pmframe::CacheKey(TempCode, RealBnfType, Level, Level2, TempBnfType, TaperingAge),
        [&](bool& store) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select distinct a.tabtabcde as tablecode from fpdtabsppf a, fpdrtdrupf c "
                      "where a.tabtblcde = :TMPCODE and a.tabnubend > c.rdtrtedte and a.tabbnftrm = :BNFTRM "
                      "and a.tabbnftype = :BNFTMPTRM and a.tabtapage = :TaperAge "
                      "and (a.tabbnflvl = :BNFLVL or a.tabbnflvl = :BNFLVL2) order by a.tabtabcde");
            q->ParamByName("TMPCODE").SetAsString(TempCode);
            q->ParamByName("BNFTRM").SetAsString(RealBnfType);
            q->ParamByName("BNFTMPTRM").SetAsString(TempBnfType);
            q->ParamByName("TaperAge").SetAsInteger(TaperingAge);
            q->ParamByName("BNFLVL").SetAsString(Level);
            q->ParamByName("BNFLVL2").SetAsString(Level2);
            q->Open();
            store = !q->IsEmpty();
            return pmframe::FirstText(*q, "tablecode");
        },
        [](const std::string& v) { return v; }, [](const std::string& t) { return t; });
}

}  // namespace vx
