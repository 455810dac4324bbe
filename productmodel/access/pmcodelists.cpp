/*
 * Fills the caller's queries with code lists for step terms, waiting periods, yes/no answers and
 * occupations, and looks up two indicators of an occupation. The list methods prepare the caller's
 * query, set its statement, bind the parameters and leave it open for the caller to walk. Step
 * terms and waiting periods share a helper that splits a list by code length. The occupation
 * indicators go through the cache instead and come back as two texts.
 */
#include <optional>
#include <string>

#include "foundation/initialize.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// The three code-length groups of a list: one character, two, and every other length.
std::string ByCodeLength(const std::string& select, const std::string& codeColumn) {
    // The pattern '_' matches exactly one character and '__' exactly two, so the codes 7, 12 and
    // 104 fall in the first, second and third part. A null code matches no part and is left out.
    // The select must already have a where clause, since the conditions are added with "and". A
    // parameter in it occurs three times but is bound once by name.
    return select + " and " + codeColumn + " like '_' union " + select + " and " + codeColumn + " like '__' union " +
           select + " and " + codeColumn + " not like '__' and " + codeColumn + " not like '_'";
}

// The caller's condition decides which waiting-period group c is taken; the rest ties the codes to
// the tariff's rate date and to a product row. :TableCode, :PackageCode and :COUNTRYCODE must be
// bound, along with what the condition itself brings. A language other than exactly "English"
// gives the Afrikaans text.
std::string WaitingPeriodSelect(std::string_view Language, const std::string& groupCondition) {
    return std::string("select distinct d.gcdgencde as Code, ") + (Language == "English" ? "d.gcdtxteng" : "d.gcdtxtafr") +
           " as Descr from fpdprdrlpf a, fpdrtdrupf b, fpdwtgrupf c, fpdgencdpf d "
           "where a.prdrtedte = b.rdtrtedte and a.prdrtedte < a.prdnubend and a.prdtabcde = :TableCode "
           "and a.prdpkgcde = :PackageCode and a.prdcntryo = :COUNTRYCODE and " + groupCondition +
           " and c.wtgrtedte = b.rdtrtedte and d.gcdrtedte = b.rdtrtedte and d.gcdsource = 'DSN' "
           "and d.gcdcdetyp = 'WPER' and d.gcdgencde = c.wtgwtgprd";
}

}  // namespace

// There is no rate-date condition here, so rows of different dates take part; the union drops
// those that repeat the same code and text.
void TPMStoredProcDSN::GetStepTerm(std::string_view Language, TQuery& QryStepTerm) {
    PrepareCallerQuery(QryStepTerm);
    const std::string select = std::string("select GCDGENCDE as gencde, ") +
                               (Language == "English" ? "GCDTXTENG" : "GCDTXTAFR") +
                               " as descr from FPDGENCDPF where GCDSOURCE = :gcdsource and GCDCDETYP = :gcdcdetyp";
    QryStepTerm.SetSQL(ByCodeLength(select, "GCDGENCDE"));
    QryStepTerm.ParamByName("gcdsource").SetAsString("DSN");
    QryStepTerm.ParamByName("gcdcdetyp").SetAsString("STPT");
    QryStepTerm.Open();
}

void TPMStoredProcDSN::GetWaitingPeriod(std::string_view Language, std::string_view TableCode, std::int32_t PackCode,
                                        TQuery& QryWaitPeriod) {
    PrepareCallerQuery(QryWaitPeriod);
    // The group comes from the product row itself, where the exception method below takes it from
    // the occupation.
    QryWaitPeriod.SetSQL(ByCodeLength(WaitingPeriodSelect(Language, "a.prdwtgpsq = c.wtgseqnce"), "d.gcdgencde"));
    QryWaitPeriod.ParamByName("TableCode").SetAsString(TableCode);
    QryWaitPeriod.ParamByName("PackageCode").SetAsInteger(PackCode);
    QryWaitPeriod.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
    QryWaitPeriod.Open();
}

// Works in two steps on the one query: first the waiting-period group of the occupation, then the
// list of that group. The caller can get back an open query with the list, an open empty one when
// the occupation has no row, or a closed one without a statement when the group is blank.
void TPMStoredProcDSN::GetWaitingPeriodException(std::string_view Language, std::string_view TableCode,
                                                 std::int32_t PackCode, std::int32_t OccCode, TQuery& QryWaitPeriod) {
    PrepareCallerQuery(QryWaitPeriod);
    // The subquery keeps the rows of the latest date for this occupation and table; both selects
    // use the same two parameters.
    QryWaitPeriod.SetSQL(
        "select a.BPAWAITSQ as iWaitSeq from FPDAWTRUPF a where a.BPAOCCSEQ = :OccupationCode "
        "and a.BPATABCDE = :TableCode and a.BPARTEDTE = (select max(x.BPARTEDTE) from FPDAWTRUPF x "
        "where x.BPAOCCSEQ = :OccupationCode and x.BPATABCDE = :TableCode)");
    QryWaitPeriod.ParamByName("OccupationCode").SetAsInteger(OccCode);
    QryWaitPeriod.ParamByName("TableCode").SetAsString(TableCode);
    QryWaitPeriod.Open();
    if (QryWaitPeriod.IsEmpty()) return;
    // The group is copied out before Close, because the same query is about to carry the second
    // statement.
    const std::string group = pmframe::FirstText(QryWaitPeriod, "iWaitSeq");
    QryWaitPeriod.Close();
    QryWaitPeriod.SetSQL(std::string());
    if (group.empty()) return;
    QryWaitPeriod.SetSQL(ByCodeLength(WaitingPeriodSelect(Language, "c.wtgseqnce = :iWaitSq"), "d.gcdgencde"));
    // The new statement has its own parameters, so the table code is bound again although the
    // first step already had it.
    QryWaitPeriod.ParamByName("iWaitSq").SetAsString(group);
    QryWaitPeriod.ParamByName("TableCode").SetAsString(TableCode);
    QryWaitPeriod.ParamByName("PackageCode").SetAsInteger(PackCode);
    QryWaitPeriod.ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
    QryWaitPeriod.Open();
}

void TPMStoredProcDSN::GetYesNoList(std::string_view Language, std::string_view Order, TQuery& QryYN) {
    PrepareCallerQuery(QryYN);
    // "D" lists the answers in descending sort order.
    if (Order == "A" || Order == "D")
        QryYN.SetSQL(std::string("select a.") + (Language == "English" ? "gcdtxteng" : "gcdtxtafr") +
                     " as Description from fpdgencdpf a, fpdrtdrupf b where a.gcdsource = 'DSN' "
                     "and a.gcdcdetyp = 'ANSW' and a.gcdrtedte = b.rdtrtedte order by a.gcdsrtseq" +
                     (Order == "D" ? " desc" : ""));
    QryYN.Open();
}

void TPMStoredProcDSN::OccupationBenefitCombination(std::string_view Tablecode, TQuery& QryOccBnf) {
    PrepareCallerQuery(QryOccBnf);
    // The path runs from the table code to its benefit groups, from those to the occupation
    // benefit sequences, and from those to the occupations. The country rule brings the
    // :countrycode parameter that is bound below.
    QryOccBnf.SetSQL("select b.occseqnce as occseq from fpdocctbpf a, fpdoccpf b, fpdoccbgpf c "
                     "where c.obgtabcde = :TableCode and a.otbbgrpcd = c.obgbgrpcd and b.occbngseq = a.otbseqnce and " +
                     pmframe::OccupationCountryRule("b") + " order by b.occseqnce");
    QryOccBnf.ParamByName("TableCode").SetAsString(Tablecode);
    QryOccBnf.ParamByName("countrycode").SetAsString(CountryCodeText());
    QryOccBnf.Open();
}

void TPMStoredProcDSN::GetOccProfIndicators(std::int32_t Occ, std::string& MedProfInd, std::string& ProfInd) {
    // Both outputs are emptied first, so a query that throws does not leave the previous
    // occupation's indicators in them.
    MedProfInd.clear();
    ProfInd.clear();
    const std::string medKey = pmframe::CacheKey(Occ, "MedProfInd");
    const std::string profKey = pmframe::CacheKey(Occ, "ProfInd");
    std::optional<std::string> med = pmframe::CacheLookup("GetOccProfIndicators", medKey);
    std::optional<std::string> prof = pmframe::CacheLookup("GetOccProfIndicators", profKey);
    // The test is for presence and not for content: an empty indicator in the cache is a full hit.
    // If one of the two is absent, both are read again.
    if (med && prof) {
        MedProfInd = *med;
        ProfInd = *prof;
        return;
    }
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.OCCMEDPRO as MEDPROFIND, a.OCCPROIND as PROFIND from FPDOCCPF a where a.OCCSEQNCE = :Occ and " +
              pmframe::OccupationCountryRule("a"));
    q->ParamByName("Occ").SetAsInteger(Occ);
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->Open();
    MedProfInd = pmframe::FirstText(*q, "MEDPROFIND");
    ProfInd = pmframe::FirstText(*q, "PROFIND");
    // The values are stored as read, blank ones included, so an occupation without indicators need
    // not be queried again while its entries last.
    pmframe::CacheStore("GetOccProfIndicators", medKey, MedProfInd);
    pmframe::CacheStore("GetOccProfIndicators", profKey, ProfInd);
}

}  // namespace vx
