// Special offers of the product model: offer windows, the BMI window and expiry date of
// the offer "V", the minimum premium of large cases, discount sequences and rates.
#include <cctype>
#include <optional>
#include <string>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// The type is the first four characters of the trimmed argument; exactly five
// characters name the variant in the fifth.
struct TOfferType {
    std::string Type;
    std::string Variant;
};

// " OVLSA " gives Type "OVLS" and Variant "A"; "OVLS" gives an empty Variant. Six or more
// characters are cut to the first four, again with an empty Variant, and a text shorter than four
// is taken whole. The queries that bind these parts read a null variant column as '', so an empty
// Variant finds the rows without one.
TOfferType SplitOfferType(std::string_view argument) {
    const std::string t = Trim(argument);
    TOfferType r;
    r.Type = t.substr(0, 4);
    if (t.size() == 5) r.Variant = t.substr(4, 1);
    return r;
}

// "yyyymmdd"; anything else raises EConvertError.
TDateTime DecodeOfferDate(std::string_view text) {
    const std::string t(text);
    // Starting from the length test makes empty text fail too; the loop alone would let it pass.
    bool digits = t.size() == 8;
    // The cast is needed because isdigit is undefined for a negative char, which a non-ASCII
    // character can be.
    for (char c : t) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) throw EConvertError("'" + t + "' is not a valid date");
    // "20210901" becomes 2021, 9, 1. The digit test above means stoi meets nothing but digits
    // here; whether month and day exist is left to EncodeDate.
    return EncodeDate(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)));
}

// Both days belong to the window.
bool TodayInWindow(TQuery& q) {
    // The texts are trimmed first because the decoder wants exactly eight characters. An
    // EConvertError is not caught here, so it reaches the callers of the two range checks that
    // read a row.
    const TDateTime start = DecodeOfferDate(Trim(pmframe::FirstText(q, "StartDate")));
    const TDateTime end = DecodeOfferDate(Trim(pmframe::FirstText(q, "EndDate")));
    // The time is dropped because the window dates are midnights: with it, noon on the end day
    // would already lie after the end.
    const TDateTime today = DateOf(ClockNow());
    return start <= today && end >= today;
}

// A date of the offer "V", 0 when the row is missing or its text does not decode.
TDateTime OfferVDate(const char* column) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // A column name cannot be a bound parameter, so it is joined into the text; the callers pass
    // fixed literals. Start and end are asked by separate queries with the same order, which puts
    // the earliest window first in both.
    q->SetSQL(std::string("select a.") + column +
              " as D from fpdspoffpf a where a.spocode = 'V' order by a.spostrdte, a.spoenddte");
    q->Open();
    // 0 stands for "no date", and the getters below do not keep it.
    if (q->IsEmpty()) return 0;
    try {
        return DecodeOfferDate(pmframe::FirstText(*q, "D"));
    } catch (const EConvertError&) {
        LogMessage(std::string("Special offer V: the date in ") + column + " does not decode");
        return 0;
    }
}

// The general code of the current tariff with type and code both Code; nullopt without a row.
std::optional<double> CurrentGeneralValue(const char* code) {
    // The join ties the code to the tariff date held in fpdrtdrupf. An absent row stays distinct
    // from a stored 0, which lets GetSpecialOfferGuaranteeRate leave its caller's values alone
    // when nothing is found.
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.gcdgvalue as V from fpdgencdpf a, fpdrtdrupf b where a.gcdrtedte = b.rdtrtedte "
              "and a.gcdcdetyp = :code and a.gcdgencde = :code order by a.gcdsrtseq, a.gcdgvalue");
    q->ParamByName("code").SetAsString(code);
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    return pmframe::FirstFloat(*q, "V");
}

// Shared by all callers of the getters below. A date is kept only when it is not 0, so a missing
// one is asked for again on the next call; the BMI limits are kept whatever their value.
TKeptValue<TDateTime> gStartDate, gEndDate, gExpiryDate;
TKeptValue<double> gMinimumBMI, gMaximumBMI;

double OfferVBMI(TKeptValue<double>& kept, const char* column) {
    // This tests whether a value is present, not whether it is nonzero, so a kept 0 is returned
    // without another query.
    if (std::optional<double> v = kept.Get()) return *v;
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL(std::string("select a.") + column +
              " as B from fpdspoffpf a where a.spocode = 'V' order by a.spostrdte, a.spoenddte");
    q->Open();
    const double value = pmframe::FirstFloat(*q, "B");  // 0 without the row, kept as such
    kept.Keep(value);
    return value;
}

}  // namespace

// Looks the offer up by type, variant, package and country. When several rows match, the order by
// decides which window is tested, as the first row's dates are read.
bool TPMDefinitionDSNImpl::IsInSpecialOfferDateRange(std::string_view ASpecialOfferType, std::int32_t APackageCode,
                                                     bool aRSAonly) {
    const TOfferType t = SplitOfferType(ASpecialOfferType);
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.spostrdte as StartDate, a.spoenddte as EndDate from fpdspoffpf a "
              "where a.spotype = :type and ifnull(a.spoanndis, '') = :variant and a.spopkgcde = :package "
              "and a.spocntryo = :country order by a.spostrdte, a.spocode");
    q->ParamByName("type").SetAsString(t.Type);
    q->ParamByName("variant").SetAsString(t.Variant);
    q->ParamByName("package").SetAsInteger(APackageCode);
    // False asks for the "NAB" rows here, whereas in the overload taking an offer code it drops
    // the country condition altogether.
    q->ParamByName("country").SetAsString(aRSAonly ? "RSA" : "NAB");
    q->Open();
    if (q->IsEmpty()) return false;
    return TodayInWindow(*q);
}

bool TPMDefinitionDSNImpl::IsInSpecialOfferDateRange() {
    // Kept as the product states it: against now with its time, so the end day is out.
    const TDateTime now = ClockNow();
    // An end date of 30 September means that day's midnight, so at 08:00 on the 30th the answer is
    // already false. A missing end date is 0, which lies before now and gives false; a missing
    // start date passes its half of the test.
    return GetSpecialOfferStartDate() <= now && GetSpecialOfferEndDate() >= now;
}

// Matches the offer code and the whole trimmed type; unlike the package overload it does not split
// a variant off the type.
bool TPMDefinitionDSNImpl::IsInSpecialOfferDateRange(std::string_view ASpecialOfferCode,
                                                     std::string_view ASpecialOfferType, bool aRSAonly) {
    TQueryHandle q = pmframe::ProductModelQuery();
    std::string sql =
        "select a.spostrdte as StartDate, a.spoenddte as EndDate from fpdspoffpf a "
        "where a.spocode = :code and a.spotype = :type";
    // Has to be added before the order by, which is joined on in the next statement.
    if (aRSAonly) sql += " and a.spocntryo = 'RSA'";
    q->SetSQL(sql + " order by a.spostrdte, a.spocntryo");
    q->ParamByName("code").SetAsString(Trim(ASpecialOfferCode));
    q->ParamByName("type").SetAsString(Trim(ASpecialOfferType));
    q->Open();
    if (q->IsEmpty()) return false;
    return TodayInWindow(*q);
}

// The first nonzero date is kept and answers later calls without a query. As 0 is not kept, an
// offer row that appears later is still found.
TDateTime TPMDefinitionDSNImpl::GetSpecialOfferStartDate() {
    if (std::optional<TDateTime> v = gStartDate.Get(); v && *v != 0) return *v;
    const TDateTime d = OfferVDate("spostrdte");
    if (d != 0) gStartDate.Keep(d);
    return d;
}

TDateTime TPMDefinitionDSNImpl::GetSpecialOfferEndDate() {
    if (std::optional<TDateTime> v = gEndDate.Get(); v && *v != 0) return *v;
    const TDateTime d = OfferVDate("spoenddte");
    if (d != 0) gEndDate.Keep(d);
    return d;
}

// Comes from the general code "SOED" and not from the offer row; its number is used directly as a
// TDateTime. Without a row the answer is 0, which is not kept.
TDateTime TPMDefinitionDSNImpl::GetSpecialOfferExpiryDate() {
    if (std::optional<TDateTime> v = gExpiryDate.Get(); v && *v != 0) return *v;
    const TDateTime d = CurrentGeneralValue("SOED").value_or(0);
    if (d != 0) gExpiryDate.Keep(d);
    return d;
}

// Each limit has its own kept slot, which must stay paired with its column, or one limit would
// answer for the other.
double TPMDefinitionDSNImpl::GetMinimumSpecialOfferBMI() { return OfferVBMI(gMinimumBMI, "spobmimin"); }

double TPMDefinitionDSNImpl::GetMaximumSpecialOfferBMI() { return OfferVBMI(gMaximumBMI, "spobmimax"); }

// Both limits are included. Without a row for the offer both are 0, so no BMI other than 0 passes.
bool TPMDefinitionDSNImpl::IsValidBMIRange(double BMI) {
    return BMI >= GetMinimumSpecialOfferBMI() && BMI <= GetMaximumSpecialOfferBMI();
}

// The cache key is the argument as given, before it is split, so "OVLS" and "OVLSA" are separate
// questions. Country and package are not in the key because the query does not filter on them; a
// filter added there needs its value in the key too. The cache holds a double, hence the
// conversion to currency at the end.
TCurrency TPMDefinitionDSNImpl::GetSPOMinPremForLargeOrMegaCase(std::string_view ASpecialOfferType) {
    const double amount =
        pmframe::CachedFloat("GetSPOMinPremForLargeOrMegaCase", pmframe::CacheKey(ASpecialOfferType), [&] {
            const TOfferType t = SplitOfferType(ASpecialOfferType);
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select a.spominprm as MinPrem from fpdspoffpf a "
                      "where a.spotype = :type and ifnull(a.spoanndis, '') = :variant "
                      "order by a.spostrdte, a.spocode");
            q->ParamByName("type").SetAsString(t.Type);
            q->ParamByName("variant").SetAsString(t.Variant);
            q->Open();
            return pmframe::FirstFloat(*q, "MinPrem");
        });
    return TCurrency::FromDouble(amount);
}

// Reads the row of the main benefit's table code and package under the funding option "STLV",
// whatever option the quote itself has. 0 means there is no such row or its benefit option is not
// "B".
std::int32_t TPMDefinitionDSNImpl::GetSequenceNumberOfQualifyingBenefits(TKDesignerQuoteDataEntity& AQuote) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.prdbnfopt as BnfOpt, a.prdadissq as Seq from fpdprdrlpf a, fpdrtdrupf b "
              "where a.prdrtedte = b.rdtrtedte and a.prdcntryo = :country and a.prdtabcde = :tablecode "
              "and a.prdpkgcde = :package and a.prdfunopt = 'STLV' order by a.prdrtedte");
    q->ParamByName("country").SetAsString(CountryCodeText());
    q->ParamByName("tablecode").SetAsString(AQuote.BenefitDescription());
    q->ParamByName("package").SetAsInteger(AQuote.PackageCode());
    q->Open();
    if (q->IsEmpty() || pmframe::FirstText(*q, "BnfOpt") != "B") return 0;
    return static_cast<std::int32_t>(pmframe::FirstInteger(*q, "Seq"));
}

// Rate and ExpiryDate are in-out: each keeps the caller's value when its general code has no row,
// so the caller must set both beforehand.
void TPMDefinitionDSNImpl::GetSpecialOfferGuaranteeRate(TKDesignerQuoteDataEntity& DAOFQuote, double& Rate,
                                                        TDateTime& ExpiryDate) {
    // The stored value is a percentage and Rate a fraction: 15 becomes 0.15.
    if (std::optional<double> r = CurrentGeneralValue("SOGP")) Rate = *r / 100;
    if (std::optional<double> d = CurrentGeneralValue("SOED")) ExpiryDate = *d;
    const double discount =
        TPMStoredProcDSN::GetOvalisDiscount(DAOFQuote.BenefitDescription(), DAOFQuote.BenefitFundingOption(),
                                            DAOFQuote.LifeAssuredOvalisStatus(), DAOFQuote.PackageCode());
    // The guarantee falls away when the discount is higher: a Rate of 0.15 against a discount of
    // 20 compares with 0.2 and becomes 0. An equal Rate stays, and ExpiryDate is not touched.
    if (Rate < discount / 100) Rate = 0;
}

// A count yields a row even when nothing matches, so no test for an empty result is needed. The
// code is bound as given, without trimming.
bool TPMDefinitionDSNImpl::IsSpecialOfferStatusinList(std::string_view Code) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select count(*) as N from fpdspoffpf a where a.spotype = 'OVLS' and a.spocode = :code");
    q->ParamByName("code").SetAsString(Code);
    q->Open();
    return pmframe::FirstInteger(*q, "N") > 0;
}

// The descending date puts the newest rate first; the query is not tied to the current tariff
// date.
double TPMDefinitionDSNImpl::Get2017SpecialOfferDiscount(std::string_view ASpecialOfferType, std::int32_t ASeqNo) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.tdsdisrte as Rate from fpdtmdispf a where a.tdsdistyp = :type and a.tdsadissq = :seq "
              "order by a.tdsrtedte desc, a.tdsagenxb");
    q->ParamByName("type").SetAsString(ASpecialOfferType);
    q->ParamByName("seq").SetAsInteger(ASeqNo);
    q->Open();
    return pmframe::FirstFloat(*q, "Rate");
}

// The order of the tests is the order of precedence: package, then professional occupation, then
// premium band, then membership. A member paying 6000 therefore gets "OFOCC" and not "OFOC".
std::string TPMDefinitionDSNImpl::Get2017SpecialOfferType(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::int32_t package = DAOFQuote.PackageCode();
    if (package == 502 || package == 508 || package == 509) return "OFOCB";
    if (DAOFQuote.HasLifeAssuredProfessionalOccupation()) return "OFOCA";
    const double total = DAOFQuote.TotalMonthlyPremium();
    // As the product states it: exactly 20000 falls in neither band.
    if (total >= 5000 && total < 20000) return "OFOCC";
    if (total > 20000) return "OFOCD";
    // Reached by totals below 5000 and by exactly 20000; without membership these get the empty
    // text.
    if (DAOFQuote.IsOvalisMembership()) return "OFOC";
    return {};
}

}  // namespace vx
