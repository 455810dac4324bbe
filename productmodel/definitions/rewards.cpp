// The rewards-programme discount from the health score, fitness and activity bands and
// membership status, and whether a benefit may take interactive discounts at all.
#include <string>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

std::string CountryText(std::int32_t country) {
    if (country == 0) return "RSA";
    if (country == 1) return "NAB";
    return {};
}

// Activity days not given (or "8100") count as band 7. A text that is no whole number
// counts as 0 days, logged, rather than failing the pricing half-way.
std::int32_t ActivityBand(std::string_view activityDays) {
    const std::string t = Trim(activityDays);
    if (t.empty() || activityDays == "8100") return 7;
    int days = 0;
    if (!TryStrToInt(t, days)) {
        LogMessage("GetOvalisDiscountUsingPLW: activity days '" + t + "' are not a whole number; taken as 0");
        days = 0;
    }
    return TPMDefinitionDSNImpl::GetBandValue(days, "MVNT");
}

}  // namespace

double TPMDefinitionDSNImpl::GetOvalisDiscountUsingPLW(std::int32_t Country, std::string_view PulsewiseScore,
                                                       std::int32_t FitnessLevel, std::string_view ActivityDays,
                                                       std::string_view MembershipStatus) {
    // The country asked for is part of the key besides the current one: the calculator
    // screen may ask for the other country.
    const std::string& key = pmframe::ScratchCacheKey(PulsewiseScore, std::to_string(FitnessLevel), ActivityDays,
                                                      MembershipStatus, CountryText(Country));
    return pmframe::CachedFloat("GetOvalisDiscountUsingPLW", key, [&] {
        const std::string status = Trim(PulsewiseScore).empty() ? "N" : GetPLWStatus(PulsewiseScore);
        const std::int32_t fitness = FitnessLevel != 0 ? GetBandValue(FitnessLevel, "FITL") : 0;
        const std::int32_t activity = ActivityBand(ActivityDays);
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select a.plflvlseq as Seq from fpdplfitpf a where ifnull(a.plfcntryo, '') = :country "
                  "and a.plfrngcde = 'LNRD' and a.plfplstat = :status and a.plffitlvl = :fitness "
                  "and a.plfactday = :activity order by a.plflvlseq");
        q->ParamByName("country").SetAsString(CountryText(Country));
        q->ParamByName("status").SetAsString(status);
        q->ParamByName("fitness").SetAsInteger(fitness);
        q->ParamByName("activity").SetAsString(std::to_string(activity));
        q->Open();
        if (q->IsEmpty()) return 0.0;
        const std::int64_t level = pmframe::FirstInteger(*q, "Seq");
        q->Close();
        q->SetSQL("select a.mdsguadis as Discount from fpdovldspf a where a.mdsmdsseq = :seq "
                  "and a.mdsstscde = :status order by a.mdsrtedte desc");
        q->ParamByName("seq").SetAsInteger(level);
        q->ParamByName("status").SetAsString(MembershipStatus);
        q->Open();
        return pmframe::FirstFloat(*q, "Discount");
    });
}

std::string TPMDefinitionDSNImpl::GetPLWStatus(std::string_view APLWCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.gcdgencde as Code from fpdgencdpf a where a.gcdgvalue = :code and a.gcdcdetyp = 'HART' "
              "order by a.gcdrtedte desc, a.gcdsrtseq");
    // Bound as text: the column's numeric affinity compares a number text as its number.
    q->ParamByName("code").SetAsString(APLWCode);
    q->Open();
    const std::string code = pmframe::FirstText(*q, "Code");
    if (Trim(code).empty()) return " ";
    return code.substr(0, 1);
}

void TPMDefinitionDSNImpl::GetPulsewiseList(TMemTable& AListDS, std::string_view ALanguage) {
    GetGeneralBandedList(AListDS, "HART", ALanguage);
}

bool InteractiveAllowed(TKDesignerQuoteDataEntity& FQuote, bool IsRider) {
    // Asked on every pricing; the product rows stand for the run (the country is in the stamp).
    static TKeptAnswers<std::pair<std::string, std::int32_t>, bool> kept;
    std::pair<std::string, std::int32_t> question{IsRider ? FQuote.RiderBenefitDescription() : FQuote.BenefitDescription(),
                                                  FQuote.PackageCode()};
    if (const std::optional<bool> answer = kept.Get(question)) return *answer;
    const std::string& code = question.first;
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.prdbnfopt as BnfOpt from fpdprdrlpf a, fpdrtdrupf b where a.prdrtedte = b.rdtrtedte "
              "and a.prdcntryo = :country and a.prdtabcde = :tablecode and a.prdpkgcde = :package "
              "and a.prdfunopt = 'STLV' order by a.prdrtedte");
    q->ParamByName("country").SetAsString(CountryCodeText());
    q->ParamByName("tablecode").SetAsString(code);
    q->ParamByName("package").SetAsInteger(question.second);
    q->Open();
    const bool allowed = !q->IsEmpty() && pmframe::FirstText(*q, "BnfOpt") == "B";
    kept.Keep(question, allowed);
    return allowed;
}

bool TPMDefinitionDSNImpl::InteractiveAllowedOnBenefit(TKDesignerQuoteDataEntity& FQuote) {
    return InteractiveAllowed(FQuote, false);
}

bool TPMDefinitionDSNImpl::InteractiveAllowedOnRider(TKDesignerQuoteDataEntity& FQuote) {
    return InteractiveAllowed(FQuote, true);
}

}  // namespace vx
