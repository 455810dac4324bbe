/*
 * Finds which riders and products are linked to a given code, and with what indicator. The answers
 * come in two forms. GetCompulsoryRiders and GetDependantRiders open a query object owned by the
 * caller, who then reads its rows, with descriptions in the chosen language. GetRiderToRider and
 * GetProductToProduct fill a list with code=indicator pairs and share one helper that tries the
 * cache before the database. All four limit the product rows to the current country.
 */
#include <functional>
#include <optional>
#include <string>

#include "foundation/initialize.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// A pair list from the cache, else from the query (code=indicator per row), stored as
// the list's comma text, also when empty.
void CachedPairs(std::string_view section, const std::string& key, TStringList& Products, const std::string& sql,
                 const std::function<void(TQuery&)>& bind, const char* codeColumn, const char* indicatorColumn) {
    // An empty cached text is a valid hit meaning that there are no links. Test for the presence
    // of the entry, not for its content.
    if (std::optional<std::string> hit = pmframe::CacheLookup(section, key)) {
        Products.SetCommaText(*hit);
        return;
    }
    // Rows are appended below, so pairs left from an earlier use of the caller's list must go
    // first.
    Products.Clear();
    {
        // The inner block ends the life of the query handle before the result is stored.
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL(sql);
        // The binder must set each parameter named in the statement, since the query is opened
        // straight after it.
        bind(*q);
        q->Open();
        // The pairs keep the order of the statement: code R1 with indicator V becomes "R1=V".
        for (q->First(); !q->Eof(); q->Next())
            Products.Add(q->FieldByName(codeColumn).AsString() + "=" + q->FieldByName(indicatorColumn).AsString());
    }
    // Storing an empty result as well saves a code without links from being queried again on each
    // call.
    pmframe::CacheStore(section, key, Products.CommaText());
}

}  // namespace

// Follows the given code from its tabtblcde to the product rows, then through prdridrid to the
// riders marked 'V', and finally to their description and category. Only the exact text "English"
// selects the English columns; any other language gets the second set. The query is left open for
// the caller.
void TPMStoredProcDSN::GetCompulsoryRiders(std::string_view RiderCode, std::string_view Language, TQuery& QryDepRdr) {
    PrepareCallerQuery(QryDepRdr);
    const bool english = Language == "English";
    QryDepRdr.SetSQL(std::string("select distinct c.rtrtabcde as DependantTableCode, c.rtrcompin as Indicator, ") +
                     (english ? "f.pddprdsce" : "f.pddprdsca") + " as Descr, " +
                     (english ? "g.gcdtxteng" : "g.gcdtxtafr") +
                     " as CategoryDescr "
                     "from fpdprdrlpf a, fpdrtdrupf b, fpdritorpf c, fpdtabsppf d, fpdprdrlpf e, fpddescpf f, "
                     "fpdgencdpf g, fpdtabsppf h "
                     "where d.tabtblcde = :TableCode "
                     "and ((d.tabbnflvl = :Level) or (d.tabbnflvl = :Level2)) "
                     "and ((a.prdbnflvl = :Level) or (a.prdbnflvl = :Level2)) "
                     "and a.prdtabcde = d.tabtabcde and a.prdrtedte = b.rdtrtedte and a.prdrtedte < a.prdnubend "
                     "and a.prdcntryo = :COUNTRYCODE "
                     "and c.rtrseqnce = a.prdridrid and c.rtrcompin = 'V' "
                     "and e.prdtabcde = c.rtrtabcde and e.prdedscsq = f.pddseqnum and e.prdcntryo = :COUNTRYCODE "
                     "and f.pdddscind = 'E' "
                     "and e.prdtabcde = h.tabtabcde and g.gcdsource = 'DSN' and g.gcdcdetyp = 'BNFC' "
                     "and h.tabbnfcat = g.gcdgencde");
    QryDepRdr.ParamByName("TableCode").SetAsString(RiderCode);
    // Each level parameter stands in two conditions, so the same pair of values limits both the
    // table entry and the product row.
    QryDepRdr.ParamByName("Level").SetAsString("S");
    QryDepRdr.ParamByName("Level2").SetAsString("A");
    QryDepRdr.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
    QryDepRdr.Open();
}

// Looks the other way from GetCompulsoryRiders: the given code is matched as the linked rider, and
// the rows returned are the products whose rider sequence contains it. It accepts indicator 'C' as
// well as 'V'. The column aliases match those of the other query, but there is no CategoryDescr.
void TPMStoredProcDSN::GetDependantRiders(std::string_view RiderCode, std::string_view Language,
                                          TQuery& QryDependantRider) {
    PrepareCallerQuery(QryDependantRider);
    QryDependantRider.SetSQL(std::string("select distinct a.prdtabcde as DependantTableCode, ") +
                             (Language == "English" ? "d.pddprdsce" : "d.pddprdsca") +
                             " as Descr, c.rtrcompin as Indicator "
                             "from fpdprdrlpf a, fpdrtdrupf b, fpdritorpf c, fpddescpf d "
                             "where c.rtrtabcde = :TableCode and ((c.rtrcompin = 'V') or (c.rtrcompin = 'C')) "
                             "and c.rtrrtedte = b.rdtrtedte and a.prdrtedte = b.rdtrtedte "
                             "and a.prdrtedte < a.prdnubend and a.prdridrid = c.rtrseqnce "
                             "and a.prdedscsq = d.pddseqnum and a.prdcntryo = :COUNTRYCODE "
                             "and d.pdddscind = 'E' and d.pddrtedte = b.rdtrtedte");
    QryDependantRider.ParamByName("TableCode").SetAsString(RiderCode);
    QryDependantRider.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
    QryDependantRider.Open();
}

// Goes from one product row through its rider sequence to the linked codes, at either of two
// levels. Both levels are in the cache key because they change the result. BnfType takes part in
// the distinct selection but is not copied to the list.
void TPMStoredProcDSN::GetRiderToRider(std::string_view TableCode, std::string_view Level, std::string_view Level2,
                                       TStringList& Products) {
    CachedPairs("GetRiderToRider", pmframe::CacheKey(TableCode, Level, Level2), Products,
                "select distinct d.tabtblcde as Code, d.tabbnftype as BnfType, c.rtrcompin as CompulsoryIndicator "
                "from fpdprdrlpf a, fpdrtdrupf b, fpdritorpf c, fpdtabsppf d "
                "where a.prdrtedte = b.rdtrtedte and a.prdrtedte < a.prdnubend and a.prdtabcde = :RiderBnftCode "
                "and a.prdcntryo = :COUNTRYCODE and ((a.prdbnflvl = :BnfLevel) or (a.prdbnflvl = :BnfLevel2)) "
                "and c.rtrrtedte = b.rdtrtedte and a.prdridrid = c.rtrseqnce and d.tabtabcde = c.rtrtabcde "
                "order by d.tabcatseq, d.tabdescsrt, d.tabtblcde",
                [&](TQuery& q) {
                    // The binder captures by reference. That holds because CachedPairs calls it,
                    // if at all, before returning, while the arguments are still alive.
                    q.ParamByName("RiderBnftCode").SetAsString(TableCode);
                    q.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
                    q.ParamByName("BnfLevel").SetAsString(Level);
                    q.ParamByName("BnfLevel2").SetAsString(Level2);
                },
                "Code", "CompulsoryIndicator");
}

// Same path as GetRiderToRider, but through the product's prdprdprd sequence and the product link
// table, and for a single level. The two methods use separate cache sections, so equal codes do
// not collide.
void TPMStoredProcDSN::GetProductToProduct(std::string_view TableCode, std::string_view Level, TStringList& Products) {
    CachedPairs("GetProductToProduct", pmframe::CacheKey(TableCode, Level), Products,
                "select distinct d.tabtblcde as code, d.tabbnftype as BnfType, g.pprcompin as compindicator "
                "from fpdprdrlpf a, fpdrtdrupf b, fpdtabsppf d, fpdprtoppf g "
                "where a.prdrtedte = b.rdtrtedte and a.prdrtedte < a.prdnubend and a.prdtabcde = :BnftCode "
                "and a.prdbnflvl = :bnflevel and a.prdcntryo = :COUNTRYCODE and g.pprrtedte = b.rdtrtedte "
                "and a.prdprdprd = g.pprseqnce and d.tabtabcde = g.pprtabcde "
                "order by d.tabcatseq, d.tabtblcde",
                [&](TQuery& q) {
                    q.ParamByName("BnftCode").SetAsString(TableCode);
                    q.ParamByName("bnflevel").SetAsString(Level);
                    q.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
                },
                "code", "compindicator");
}

}  // namespace vx
