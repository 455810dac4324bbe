/*
 * Finds an occupation's loading, its extension flag and its current class in the product model
 * tables. The public methods look in the cache first and query only on a miss. The current class
 * starts from the classes on the occupation row; if that row's extension flag is 1, AdjustedClass
 * is asked for a replacement for each of the two. The country condition comes from
 * OccupationCountryRule as text, and each statement that includes it also binds countrycode.
 */
#include <optional>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// The adjusted class of one band ("O" the class, "I" the second class): the band whose
// bound is the first above the index; an index on a bound belongs to the band above.
std::string AdjustedClass(int occSeq, double index, const char* indicator, const char* oldClassColumn,
                          const char* alias) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // With bounds 10 and 20, an index of 5 falls in the band of 10: no lower bound exists, so
    // ifnull compares the index with itself. An index of 10 falls in the band of 20, and 25 finds
    // no band. The column and the alias are joined into the text because names cannot be bound as
    // parameters.
    q->SetSQL(std::string("select distinct e.NewOccClass as ") + alias +
              " from fpdoccpf a, fpdoccadpf b, fpdrtdrupf c, occadjustment e "
              "where b.gocrtedte = c.rdtrtedte and a.occseqnce = :occseq and " + pmframe::OccupationCountryRule("a") +
              " and b.gocimpoci = '" + indicator +
              "' and :adjindex < b.gocindex "
              "and :adjindex >= ifnull((select max(p.gocindex) from fpdoccadpf p, fpdrtdrupf pc "
              "where p.gocrtedte = pc.rdtrtedte and p.gocimpoci = b.gocimpoci and p.gocindex < b.gocindex), "
              ":adjindex) "
              "and e.OldOccClass = a." + oldClassColumn + " and b.gocdwngrd = e.DowngradeInd order by 1");
    q->ParamByName("occseq").SetAsInteger(occSeq);
    q->ParamByName("adjindex").SetAsFloat(index);
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->Open();
    // An empty answer means no band or no replacement class was found, and the caller then keeps
    // the class it has.
    return q->IsEmpty() ? std::string() : q->FieldByName(alias).AsString();
}

}  // namespace

// Gives the highest loading among the benefit groups that link the occupation to the table code,
// or 0 if there is none.
double TPMStoredProcDSN::GetOccLoadingSPResult(std::string_view TableCode, std::int32_t OccSeq) {
    const std::string key = pmframe::CacheKey(TableCode, OccSeq);
    if (std::optional<std::string> hit = pmframe::CacheLookup("GetOccLoadingSPResult", key))
        return TDBCache::ValueToFloat(*hit);
    // These table codes answer 0 without a query, and nothing is stored for them.
    if (TableCode == "IMVS" || TableCode == "RFTA" || TableCode == "RFTS") return 0;
    // INVS looks at benefit group DTH alone, other codes at all of their groups. The order is
    // descending and the first row is used, so loadings of 2 and 5 give 5.
    TQueryHandle q = pmframe::ProductModelQuery();
    // Several benefit groups may give a loading: the order keeps the answer fixed.
    q->SetSQL(std::string(TableCode == "INVS" ? "select a.otblodper as LoadingAmnt"
                                              : "select distinct a.otblodper as LoadingAmnt") +
              " from fpdocctbpf a, fpdoccpf b, fpdoccbgpf c "
              "where b.occseqnce = :occ and " + pmframe::OccupationCountryRule("b") +
              " and a.otbseqnce = b.occbngseq and a.otbbgrpcd = c.obgbgrpcd and c.obgtabcde = :TableCode" +
              (TableCode == "INVS" ? " and a.otbbgrpcd = 'DTH'" : "") + " order by a.otblodper desc");
    q->ParamByName("TableCode").SetAsString(TableCode);
    q->ParamByName("occ").SetAsInteger(OccSeq);
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->Open();
    // Returned without storing, so an occupation with no loading row is looked up again on the
    // next call.
    if (q->IsEmpty()) return 0;
    const double loading = pmframe::FirstFloat(*q, "LoadingAmnt");
    pmframe::CacheStore("GetOccLoadingSPResult", key, TDBCache::FloatValue(loading));
    return loading;
}

// The cache section is called "OccExtention11", not the method's name; the lookup and the store
// must keep using the same one. The flag is held as "1" or "0".
bool TPMStoredProcDSN::OccExtention(std::int32_t Occ) {
    const std::string key = pmframe::CacheKey(Occ);
    if (std::optional<std::string> hit = pmframe::CacheLookup("OccExtention11", key)) return *hit == "1";
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.occext as Indicator from fpdoccpf a where a.occseqnce = :occ and " +
              pmframe::OccupationCountryRule("a"));
    q->ParamByName("occ").SetAsInteger(Occ);
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->Open();
    // An unknown occupation counts as having no extension, and unlike a missing loading this
    // answer is stored.
    const bool extension = !q->IsEmpty() && pmframe::FirstInteger(*q, "Indicator") == 1;
    pmframe::CacheStore("OccExtention11", key, extension ? "1" : "0");
    return extension;
}

// The answer is the class followed directly by the second class, so "A" and "1" give "A1". The
// index is part of the key because the adjusted classes depend on it.
std::string TPMStoredProcDSN::GetCurrentOccClassSPResult(std::int32_t OccSeq, double Index) {
    const std::string key = pmframe::CacheKey(OccSeq, Index);
    if (std::optional<std::string> hit = pmframe::CacheLookup("GetCurrentOccClassSPResult", key)) return *hit;
    std::string cls, cls2;
    std::int64_t adjust = 0;
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select a.occext as Adjust, a.occlclass as class, A.occclass2 as class2 from fpdoccpf a "
                  "where a.occseqnce = :occseq and " + pmframe::OccupationCountryRule("a"));
        q->ParamByName("occseq").SetAsInteger(OccSeq);
        q->ParamByName("countrycode").SetAsString(CountryCodeText());
        q->Open();
        if (!q->IsEmpty()) {
            adjust = pmframe::FirstInteger(*q, "Adjust");
            cls = pmframe::FirstText(*q, "class");
            cls2 = pmframe::FirstText(*q, "class2");
        }
    }
    // Each class is replaced on its own: if only one band query finds a class, the other keeps its
    // value from the occupation row.
    if (adjust == 1) {
        if (std::string c = AdjustedClass(OccSeq, Index, "O", "occlclass", "class"); !c.empty()) cls = c;
        if (std::string c = AdjustedClass(OccSeq, Index, "I", "occclass2", "class2"); !c.empty()) cls2 = c;
    }
    const std::string answer = cls + cls2;
    pmframe::CacheStore("GetCurrentOccClassSPResult", key, answer);
    return answer;
}

}  // namespace vx
