/*
 * Finds the age and term limits of a benefit table for one gender, funding option, package and
 * number of lives, and puts them in slot 1 of the caller's array. GetAgeRules turns away a gender
 * without columns, makes a cache key of its arguments and asks the cache, with a query on the
 * product-model database as the source. The record travels through the cache as one text of joined
 * fields, so the encoder and the decoder must agree on their order. For the student package the
 * overall maximum age can differ from the tabled maximum entry age.
 */
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

namespace {

// With this package code the statement has no package condition, so product rows of different
// packages compete and the sort order picks between them.
constexpr int kAnyPackage = 999;
constexpr int kStudentPackage = 901;

// The position of a field is its only identity in the text: a field added or moved here must be
// added or moved at the same place in DecodeAgeRules, and its count of 15 changed with it.
std::string EncodeAgeRules(const TAgeRules& r) {
    return TDBCache::JoinFields({IntToStr(r.MinBnfAge), IntToStr(r.MaxBnfAge), IntToStr(r.MinAge),
                                 IntToStr(r.MinExAge), IntToStr(r.MaxExAge), IntToStr(r.MinTerm),
                                 IntToStr(r.MaxTerm), IntToStr(r.MinStepTerm), IntToStr(r.MaxStepTerm),
                                 r.AgeException, IntToStr(r.MinChildAge), IntToStr(r.MaxChildAge),
                                 IntToStr(r.MinExtendedAge), IntToStr(r.MaxExtendedAge), IntToStr(r.MaxAge)});
}

TAgeRules DecodeAgeRules(const std::string& text) {
    const std::vector<std::string> f = TDBCache::SplitFields(text);
    // The count is checked before the fields are indexed, so a text of 14 fields ends in
    // EConvertError and not in a read past the end of the vector.
    if (f.size() != 15) throw EConvertError("'" + text + "' is not a valid age rule");
    TAgeRules r;
    r.MinBnfAge = StrToInt(f[0]);
    r.MaxBnfAge = StrToInt(f[1]);
    r.MinAge = StrToInt(f[2]);
    r.MinExAge = StrToInt(f[3]);
    r.MaxExAge = StrToInt(f[4]);
    r.MinTerm = StrToInt(f[5]);
    r.MaxTerm = StrToInt(f[6]);
    r.MinStepTerm = StrToInt(f[7]);
    r.MaxStepTerm = StrToInt(f[8]);
    r.AgeException = f[9];
    r.MinChildAge = StrToInt(f[10]);
    r.MaxChildAge = StrToInt(f[11]);
    r.MinExtendedAge = StrToInt(f[12]);
    r.MaxExtendedAge = StrToInt(f[13]);
    r.MaxAge = StrToInt(f[14]);
    return r;
}

// The comparison is exact: "f", "Male" and an empty text are all refused.
bool HasAgeRuleColumns(std::string_view gender) { return gender == "F" || gender == "M"; }

// A life without a gender has no age rules to ask for. Said as the life checks say it,
// since the buy-and-sell ages are checked before them, and an empty statement would
// reach the adviser as the database's own error.
[[noreturn]] void RefuseGender(std::string_view tableCode) {
    LogMessage("GetAgeRules: no age rules of " + std::string(tableCode) + " without the life's gender");
    throw EDERoziValidationException(
        "DSNVAL.6", AfrikaansSelected() ? "Kies asseblief die lewe se geslag." : "Please select the life's gender.");
}

// The gender's columns of the age-rule row; the gender is "F" or "M".
std::string AgeRulesStatement(std::string_view gender, bool anyPackage) {
    // Four columns depend on the gender. They are renamed to the same aliases for both, so the
    // code that reads the row needs no gender.
    std::string min, max, minEx, maxEx;
    if (gender == "F") {
        min = "AGEMINFEM", max = "AGEMAXFEM", minEx = "AGEMINEXF", maxEx = "AGEMAXEXF";
    } else {
        // Whatever is not "F" lands here, which is why the gender must have been checked before
        // the statement is built.
        min = "AGEMINMAL", max = "AGEMAXMAL", minEx = "AGEMINEXM", maxEx = "AGEMAXEXM";
    }
    std::string sql = "select f." + min + " as MinEntryANB, f." + max + " as MaxEntryANB, f." + minEx +
                      " as MinExpANB, f." + maxEx + " as MaxExpANB, f.AGEMINTRM as MinTerm, f.AGEMAXTRM as MaxTerm, "
                      "f.AGEMINSTP as MinStepTerm, f.AGEMAXSTP as MaxStepTerm, f.ageexcptn as AgeException, "
                      "f.ageminche as MinChild, f.agemaxche as MaxChild, f.ageminchx as MinExtended, "
                      "f.agemaxchx as MaxExtended "
                      "from FPDAGERUPF f, FPDPRDRLPF a, fpdrtdrupf b "
                      "where f.AGESEQNCE = a.PRDAGERSQ and a.PRDTABCDE = :TableCode and a.prdfunopt = :FundingOption "
                      "and a.prdcntryo = :COUNTRYCODE ";
    if (!anyPackage) sql += "and a.prdpkgcde = :PackageCode ";
    // Rows of several rate dates: the latest product row in force at the tariff decides.
    sql += "and a.prdrtedte <= b.rdtrtedte order by a.prdrtedte desc, f.agertedte desc, a.prdpkgcde";
    // The package code comes last in the sort, so without a package condition rows with equal
    // dates still come in a fixed order, lowest package first.
    return sql;
}

}  // namespace

// A single life gets 30 whatever the table says; with a MaxEntryANB of 65, two lives get 65.
std::int32_t StudentPackageAgeExceptionRule(std::int32_t NrOfLA, std::int32_t MaxEntryANB) {
    return NrOfLA > 1 ? MaxEntryANB : 30;
}

void TPMStoredProcDSN::GetAgeRules(std::string_view TableCode, std::string_view FundingOpt, std::string_view Gender,
                                   std::int32_t PackCode, std::int32_t NrOfLA, TAgeRulesArray& AgeRules) {
    pmframe::ResetRuleRecords(AgeRules);
    // The refusal comes before the cache is asked, so a call without a usable gender neither reads
    // nor leaves an entry.
    if (!HasAgeRuleColumns(Gender)) RefuseGender(TableCode);
    // The number of lives does not occur in the statement, but MaxAge depends on it, so it has to
    // be part of the key.
    const std::string& key = pmframe::ScratchCacheKey(TableCode, FundingOpt, Gender, PackCode, NrOfLA);
    AgeRules[1] = pmframe::Cached<TAgeRules>(
        "GetAgeRules", key,
        [&](bool&) {
            const bool anyPackage = PackCode == kAnyPackage;
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL(AgeRulesStatement(Gender, anyPackage));
            if (q->FindParam("TableCode")) {
                q->ParamByName("TableCode").SetAsString(TableCode);
                q->ParamByName("FundingOption").SetAsString(FundingOpt);
                q->ParamByName("COUNTRYCODE").SetAsString(CountryCodeText());
                // Bound under the same flag that put :PackageCode in the statement; the two
                // conditions must stay alike.
                if (!anyPackage) q->ParamByName("PackageCode").SetAsInteger(PackCode);
            }
            q->Open();
            TAgeRules r;
            const auto i = [&](const char* column) { return static_cast<std::int32_t>(pmframe::FirstInteger(*q, column)); };
            r.MinAge = r.MinBnfAge = i("MinEntryANB");
            const std::int32_t maxEntry = i("MaxEntryANB");
            r.MaxBnfAge = maxEntry;
            r.MinExAge = i("MinExpANB");
            r.MaxExAge = i("MaxExpANB");
            r.MinTerm = i("MinTerm");
            r.MaxTerm = i("MaxTerm");
            r.MinStepTerm = i("MinStepTerm");
            r.MaxStepTerm = i("MaxStepTerm");
            r.AgeException = pmframe::FirstText(*q, "AgeException");
            r.MinChildAge = i("MinChild");
            r.MaxChildAge = i("MaxChild");
            r.MinExtendedAge = i("MinExtended");
            r.MaxExtendedAge = i("MaxExtended");
            // Package 901 with one life and a tabled maximum of 65 gives a MaxAge of 30, while
            // MaxBnfAge stays 65.
            r.MaxAge = PackCode == kStudentPackage ? StudentPackageAgeExceptionRule(NrOfLA, maxEntry) : maxEntry;
            return r;
        },
        EncodeAgeRules, DecodeAgeRules);
}

}  // namespace vx
