/*
 * Works out the cover limits of a benefit for a package and an optional occupation, and converts
 * them to and from the text form used for caching. GetSumAssuredRules hands Read, Encode and
 * Decode to pmframe::Cached. Read runs the joined statement that MainStatement builds, runs a
 * second one for exception categories, and then chooses which professional maxima apply. Encode
 * and Decode share one field order, so a change to either needs the same change in the other.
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

constexpr int kStudentPackage = 901;

// The order written here is not that of the struct: GroupSeq, for instance, is third there but
// tenth here, after ExcptDescr. Decode reads by position, so a new field must be added at the same
// place in both and the count of 13 raised.
std::string Encode(const TSumAssuredRules& r) {
    auto n = [](double v) { return TDBCache::FloatValue(v); };
    return TDBCache::JoinFields({n(r.MinSA), n(r.MaxSA), n(r.MaxOccSA), n(r.MaxOccProfSA), n(r.MaxGroupSA),
                                 r.GroupSADescr, IntToStr(r.ExcptIndicator), n(r.MaxGroupExcptSA), r.ExcptDescr,
                                 IntToStr(r.GroupSeq), n(r.MaxGroupProfSA), n(r.MaxGroupProfExcptSA), n(r.MaxChildSA)});
}

TSumAssuredRules Decode(const std::string& text) {
    const std::vector<std::string> f = TDBCache::SplitFields(text);
    // Text with another number of fields raises instead of being read with its values shifted into
    // the wrong limits.
    if (f.size() != 13) throw EConvertError("'" + text + "' is not a valid sum-assured rule");
    auto n = [](const std::string& t) { return TDBCache::ValueToFloat(t); };
    TSumAssuredRules r;
    r.MinSA = n(f[0]);
    r.MaxSA = n(f[1]);
    r.MaxOccSA = n(f[2]);
    r.MaxOccProfSA = n(f[3]);
    r.MaxGroupSA = n(f[4]);
    r.GroupSADescr = f[5];
    r.ExcptIndicator = StrToInt(f[6]);
    r.MaxGroupExcptSA = n(f[7]);
    r.ExcptDescr = f[8];
    r.GroupSeq = StrToInt(f[9]);
    r.MaxGroupProfSA = n(f[10]);
    r.MaxGroupProfExcptSA = n(f[11]);
    r.MaxChildSA = n(f[12]);
    return r;
}

// The main statement of a level ("M" or "S"), for the student package or another, with
// or without the occupation; empty for another level.
std::string MainStatement(std::string_view level, bool student, bool withOccupation) {
    if (level != "M" && level != "S") return {};
    // The student package takes the group, professional and medical maxima all from one column,
    // while other packages have a column for each. The aliases stay the same in both cases, so
    // Read need not know which columns were used.
    const char* group = student ? "c.CCVSTUDMX" : "c.CCVMXGRCOV";
    const char* prof = student ? "c.CCVSTUDMX" : "c.CCVMXPOAMT";
    const char* med = student ? "c.CCVSTUDMX" : "c.CCVMXPMAMT";
    std::string sql = std::string("select distinct b.cvrmincov as MinSumAssured, b.cvrmaxcov as MaxSumAssured, ") +
                      group + " as MaxGroupSumAssured, " + prof + " as MaxGroupProfNormalSumAssured, " + med +
                      " as MaxGroupProfMedSumAssured, c.CCVEXCPT as Exception, c.CCVSAGRPS as GrDescr, "
                      "c.CCVSEQNCE as grseq, b.cvrmaxsac as MaxChildSumAssured";
    // These columns exist only when an occupation is given; Read copes with their absence by
    // looking each field up before reading it.
    if (withOccupation)
        sql += ", d.otbsumass as OccMaxSumAssured, b.cvrmaxsme as MedicalProfMax, b.cvrmaxsmp as NormalProfMax, "
               "e.occmedpro as MedProfInd, e.occproind as ProfInd";
    sql += " from fpdprdrlpf a, fpdcoverpf b, FPDCATCVPF c";
    if (withOccupation) sql += ", fpdocctbpf d, fpdoccpf e, fpdoccbgpf f";
    sql += " where b.cvrseqnce = a.prdcovrsq and a.prdtabcde = :TableCode and a.prdpkgcde = :PackageCode "
           "and a.prdfunopt = :FundingOption and a.prdcntryo = :COUNTRYCODE and ";
    // The brackets around the "S" test are needed because "and" binds tighter than "or"; without
    // them, rows of level A would pass whatever their product, package or country.
    sql += level == "M" ? "a.prdbnflvl = :Level" : "(a.prdbnflvl = :Level or a.prdbnflvl = 'A')";
    sql += " and c.CCVTABCDE = :TableCode";
    // These are inner joins: the occupation leads to its class row, that to a benefit group, and
    // the group must list the table code. An occupation whose group does not cover the benefit
    // therefore gives no row at all, not the limits that apply without an occupation.
    if (withOccupation)
        sql += " and e.occseqnce = :Occ and " + pmframe::OccupationCountryRule("e") +
               " and e.occbngseq = d.otbseqnce and d.otbbgrpcd = f.obgbgrpcd and f.obgtabcde = :TableCode";
    // Several cover rows may carry the sequence; the rows in rate-date order give one answer.
    return sql + " order by b.cvrrtedte desc, c.CCVSEQNCE";
}

TSumAssuredRules Read(std::string_view Tablecode, std::string_view FundOpt, std::string_view Level,
                      std::int32_t PackageCode, std::int32_t Occ, bool& found) {
    TSumAssuredRules r;
    const bool student = PackageCode == kStudentPackage;
    TQueryHandle q = pmframe::ProductModelQuery();
    // Another level leaves the statement empty; opening it fails.
    q->SetSQL(MainStatement(Level, student, Occ != 0));
    // Kept in a named string because the list below holds only views, which need the text to
    // outlive the loop.
    const std::string country = CountryCodeText();
    for (auto [name, value] : {std::pair<std::string_view, std::string_view>{"TableCode", Tablecode},
                               {"FundingOption", FundOpt}, {"Level", Level}, {"COUNTRYCODE", country}})
        if (TParam* p = q->FindParam(name)) p->SetAsString(value);
    if (TParam* p = q->FindParam("PackageCode")) p->SetAsInteger(PackageCode);
    // The statement names Occ only when the occupation is not 0, so the parameter is looked up and
    // skipped when absent.
    if (TParam* p = q->FindParam("Occ")) p->SetAsInteger(Occ);
    q->Open();
    found = !q->IsEmpty();
    if (!found) return r;
    // A column missing from the statement reads as 0 or as empty text. With Occ 0 this leaves
    // MaxOccSA at 0 and the professional indicator empty, which leads to the first branch of the
    // choice at the end.
    auto num = [&](const char* c) { return q->FindField(c) ? pmframe::FirstFloat(*q, c) : 0.0; };
    auto text = [&](const char* c) { return q->FindField(c) ? pmframe::FirstText(*q, c) : std::string(); };
    r.MinSA = num("MinSumAssured");
    r.MaxSA = num("MaxSumAssured");
    r.MaxGroupSA = num("MaxGroupSumAssured");
    r.GroupSADescr = text("GrDescr");
    r.ExcptIndicator = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "Exception"));
    r.GroupSeq = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "grseq"));
    r.MaxChildSA = num("MaxChildSumAssured");
    r.MaxOccSA = num("OccMaxSumAssured");
    // The indicators and both sets of maxima are copied out now, because the exception lookup
    // below reuses the same query and replaces this row.
    const std::string profInd = text("ProfInd"), medProfInd = text("MedProfInd");
    const double groupProfNormal = num("MaxGroupProfNormalSumAssured"), groupProfMed = num("MaxGroupProfMedSumAssured");
    const double occProfNormal = num("NormalProfMax"), occProfMed = num("MedicalProfMax");

    // An exception category (3 or 7) has maxima of its own.
    double excProf = 0, excMed = 0;
    // The exception value is itself the sequence number of the category to read: a main row with
    // Exception 3 fetches the FPDCATCVPF row whose CCVSEQNCE is 3. For other values the exception
    // maxima stay 0 and the description empty.
    if (r.ExcptIndicator == 3 || r.ExcptIndicator == 7) {
        const char* group = student ? "c.CCVSTUDMX" : "c.CCVMXGRCOV";
        const char* prof = student ? "c.CCVSTUDMX" : "c.CCVMXPOAMT";
        const char* med = student ? "c.CCVSTUDMX" : "c.CCVMXPMAMT";
        q->SetSQL(std::string("select ") + group + " as MaxExceptionCatSumAssured, c.CCVSAGRPS as ExcDescr, " + prof +
                  " as MaxExceptionCatProfSumAssured, " + med +
                  " as MaxExceptionCatProfMedSumAssure from FPDCATCVPF c where c.CCVSEQNCE = :Exception "
                  "order by c.CCVTABCDE");
        q->ParamByName("Exception").SetAsInteger(r.ExcptIndicator);
        q->Open();
        r.MaxGroupExcptSA = pmframe::FirstFloat(*q, "MaxExceptionCatSumAssured");
        r.ExcptDescr = pmframe::FirstText(*q, "ExcDescr");
        excProf = pmframe::FirstFloat(*q, "MaxExceptionCatProfSumAssured");
        excMed = pmframe::FirstFloat(*q, "MaxExceptionCatProfMedSumAssure");
    }
    // Professionals get their own maxima; medical professionals theirs on ACHV.
    if (profInd != "Y") {
        // The professional indicator is tested first, so a medical indicator of "Y" without it
        // still ends here with 0 in all three.
        r.MaxOccProfSA = r.MaxGroupProfSA = r.MaxGroupProfExcptSA = 0;
    } else if (Tablecode == "ACHV" && medProfInd == "Y") {
        // Only ACHV uses the medical maxima; on another table code a medical professional gets the
        // normal ones below. For the student package the group and exception figures come from one
        // column either way, so there the choice matters only for MaxOccProfSA.
        r.MaxOccProfSA = occProfMed;
        r.MaxGroupProfSA = groupProfMed;
        r.MaxGroupProfExcptSA = excMed;
    } else {
        r.MaxOccProfSA = occProfNormal;
        r.MaxGroupProfSA = groupProfNormal;
        r.MaxGroupProfExcptSA = excProf;
    }
    return r;
}

}  // namespace

void TPMStoredProcDSN::GetSumAssuredRules(std::string_view Tablecode, std::string_view FundOpt,
                                          std::string_view Level, std::int32_t PackageCode, std::int32_t Occ,
                                          TSumAssuredRulesArray& SARules) {
    // Resetting first means that if the lookup raises, the caller is left with reset records and
    // not with the limits of an earlier call.
    pmframe::ResetRuleRecords(SARules);
    // Read reports through the store flag whether a row was found, which ties keeping the answer
    // to having one; a benefit without a row yields a record of zeros.
    SARules[1] = pmframe::Cached<TSumAssuredRules>(
        "GetSumAssuredRules", pmframe::CacheKey(Tablecode, FundOpt, Level, PackageCode, Occ),
        [&](bool& store) { return Read(Tablecode, FundOpt, Level, PackageCode, Occ, store); }, Encode, Decode);
}

}  // namespace vx
