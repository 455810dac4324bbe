// The sum-assured rules of one benefit and its riders, the loading maxima, the
// children's total cover, the split of working time and the funding-option percentage,
// with the helpers the summary sum-assured rule shares.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/dates.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

namespace {

// Holds sums assured, loadings and percentages against limits from the stored product rules and,
// for income benefits, from the life's income. ValidateSumAssured is the main path: it gathers the
// rules for the current benefit and a second life, takes the first broken limit from
// MainBenefitFinding, then walks the riders with RiderFinding. Those two functions compare numbers
// and touch nothing; whether a finding is raised or recorded on the quote depends on the
// special-quote state. Values come from the current rows, so walks run under a guard, which is
// dismissed where a failing rider must stay selected.
TSumAssuredRules SumAssuredRulesOf(std::string_view code, std::string_view fundingOption, std::string_view level,
                                   std::int32_t package, std::int32_t occupation) {
    TSumAssuredRulesArray rules;
    TPMStoredProcDSN::GetSumAssuredRules(code, fundingOption, level, package, occupation, rules);
    return rules[1];
}

// The income benefits whose maximum comes from the life's income.
bool IncomeRuleMaximum(const std::string& code) {
    // Not interchangeable with the set below: WDIB is named there but not here.
    return code == "DMIO" || code == "GMII" || code == "BUPP" || code == "BUPS" ||
           TPMExceptionRulesDSN::IsTemporaryIncomeReplacer(code);
}

// For these codes the maximum holds even where the rules also give a professional maximum, which
// switches it off for other benefits.
bool InSumAssuredIncomeSet(const std::string& code) {
    static constexpr std::array<std::string_view, 7> kSet{"DMIO", "GMII", "TIRP", "WDIB", "GMIT", "BUPP", "BUPS"};
    return std::find(kSet.begin(), kSet.end(), code) != kSet.end();
}

// The income benefits the professional maximum does not hold.
bool ProfessionalMaximumExempt(const std::string& code) {
    // BUPP and BUPS are not listed, so they are held to their maximum and to the professional
    // maximum as well.
    return code == "DMIO" || code == "WDIB" || code == "GMII" || code == "TIRP" || code == "GMIT";
}

// These codes go into the maximum mark of a special quote. PM6011 belongs to the minimum mark, and
// a code such as PM6035 or PM6001 to neither.
bool MaximumOverrideCode(const std::string& code) {
    return code == "PM6026" || code == "PM6028" || code == "PM6030" || code == "PM6032";
}

// The first limit an amount breaks, with the limit to show.
struct TSumAssuredFinding {
    // Empty when no limit is broken; Limit has a meaning only beside a code.
    std::string Code;
    double Limit = 0;
};

// The tests run in a fixed order and the first hit is the one reported. Take an amount of 400 and
// a maximum of 500 for a code outside the income set: a professional maximum of 300 gives PM6032
// with 300. Without one, an occupation maximum of 350 gives PM6028 with 350.
TSumAssuredFinding MainBenefitFinding(const std::string& code, double amount, double maximum,
                                      const TSumAssuredRules& rules, double secondOccMax, double secondProfMax,
                                      double income, const std::string& specialOffer) {
    // An amount of 0 counts as not entered, so it is not reported as being below the minimum.
    const bool some = amount != 0;
    if (InSumAssuredIncomeSet(code) && amount > maximum && some) return {"PM6026", maximum};
    // A maximum of 0 is a real limit here that any positive amount breaks, whereas a 0 in the
    // occupation and professional maxima means there is none.
    if (amount > maximum && some && rules.MaxOccProfSA == 0) return {"PM6026", maximum};
    if (amount > rules.MaxOccSA && some && rules.MaxOccSA != 0 && rules.MaxOccProfSA == 0)
        return {"PM6028", rules.MaxOccSA};
    if (amount > rules.MaxOccProfSA && some && rules.MaxOccProfSA != 0 && !ProfessionalMaximumExempt(code))
        return {"PM6032", rules.MaxOccProfSA};
    // The second life's professional maximum takes the place of its occupation maximum, as for the
    // first life. Both report PM6030, so the limit tells them apart.
    if (amount > secondOccMax && some && secondOccMax != 0 && secondProfMax == 0) return {"PM6030", secondOccMax};
    if (amount > secondProfMax && some && secondProfMax != 0) return {"PM6030", secondProfMax};
    // Reached once no maximum is broken, so an amount outside both ends of a contradictory rule is
    // reported as too high.
    if (rules.MinSA > amount && some) return {"PM6011", rules.MinSA};
    // For special offer M an income of 20000 gives a limit of 960000.
    if (amount > 48 * income && specialOffer == "M") return {"PM6035", 48 * income};
    return {};
}

// The same order as for a main benefit, but without the income codes, their exemption and the
// special-offer limit, so a professional maximum always replaces the plain one here.
TSumAssuredFinding RiderFinding(double amount, const TSumAssuredRules& rules, double secondOccMax,
                                double secondProfMax) {
    const bool some = amount != 0;
    if (amount > rules.MaxSA && some && rules.MaxOccProfSA == 0) return {"PM6026", rules.MaxSA};
    if (amount > rules.MaxOccSA && rules.MaxOccSA != 0 && some && rules.MaxOccProfSA == 0)
        return {"PM6028", rules.MaxOccSA};
    if (amount > rules.MaxOccProfSA && rules.MaxOccProfSA != 0 && some) return {"PM6032", rules.MaxOccProfSA};
    if (amount > secondOccMax && some && secondOccMax != 0 && secondProfMax == 0) return {"PM6030", secondOccMax};
    if (amount > secondProfMax && some && secondProfMax != 0) return {"PM6030", secondProfMax};
    if (amount < rules.MinSA && some) return {"PM6011", rules.MinSA};
    return {};
}

// A broken limit of the current benefit or rider: raised on "No", recorded on "Yes".
void ReportSumAssuredFinding(TKDesignerQuoteDataEntity& quote, TSpecialQuoteState special,
                             const TSumAssuredFinding& finding, const std::string& language, const std::string& code,
                             const char* level, int maxProperty, int minProperty) {
    // Raising leaves the function, so the marks below are not written on this path.
    if (special == TSpecialQuoteState::No)
        TPMValidationDSNImpl::RaiseValidationWithParams(
            finding.Code, {TPMValidationDSNImpl::BenefitDescriptionText(language, code, level), code, finding.Limit});
    // Any state other than No and Yes does nothing; the caller still has the code in its result
    // arguments.
    if (special != TSpecialQuoteState::Yes) return;
    // Both marks are written together: setting one empties the other, so a rider never keeps a
    // maximum mark beside a new minimum mark. PM6001 empties both.
    quote.SetStringByIndex(maxProperty, MaximumOverrideCode(finding.Code) ? finding.Code : std::string());
    quote.SetStringByIndex(minProperty, finding.Code == "PM6011" ? finding.Code : std::string());
}

}  // namespace

bool TPMValidationDSNImpl::IsLumpSumBenefit(std::string_view Code) {
    // The size must equal the number of codes. With a size too large the spare entries are empty
    // texts, and an empty Code would then be found.
    static constexpr std::array<std::string_view, 7> kCodes{"LMTE", "LAWE", "LATE", "LMFE", "LW", "LF", "LT"};
    return std::find(kCodes.begin(), kCodes.end(), Code) != kCodes.end();
}

bool TPMValidationDSNImpl::IsDisabilityBenefit(std::string_view Code) {
    // The size has to be raised with each code added, for the same reason as in the list above.
    static constexpr std::array<std::string_view, 29> kCodes{
        "BALD", "BALJ", "BALK", "BALN", "BALO", "BALQ", "BALR", "BALS", "BALT", "BALV",
        "BALW", "BALX", "BALY", "BMFD", "BMFJ", "BMFK", "BMFN", "BMFO", "BMFQ", "BMFR",
        "BMFS", "BMFT", "BMFV", "BMFW", "BMFX", "BMFY", "BMTS", "BMTT", "BMTY"};
    return std::find(kCodes.begin(), kCodes.end(), Code) != kCodes.end();
}

// Scales to ten-thousandths as a whole number: 1234.5678 becomes 12345678. Rounding comes before
// the conversion because the product can fall just short of a whole number.
std::int64_t TPMValidationDSNImpl::DeathIncomeMaximumUnits(double MaxSA) {
    return std::llround(RoundToDecimals(MaxSA * 10000.0, 0));
}

// An empty LifeNo leaves both arguments as they were. A life that is not found sets Occupation to
// 0 but leaves Income alone, so the caller has to give Income a starting value.
void TPMValidationDSNImpl::GetLifeOccupationAndIncome(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& LifeNo,
                                                      std::int32_t& Occupation, double& Income) {
    if (LifeNo.empty()) return;
    Occupation = 0;
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        if (DAOFQuote.LifeAssuredSeqNo() != LifeNo) continue;
        Occupation = DAOFQuote.LifeAssuredOccupation();
        Income = DAOFQuote.LifeAssuredIncome();
        return;
    }
}

// Fills the arguments from the first benefit with this code. For a code outside the four, or one
// the quote lacks, they keep what the caller put in.
void TPMValidationDSNImpl::GetIncomeBenefitDetails(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& Code,
                                                   std::int32_t& WaitingPeriod, std::int32_t& PaymentTerm,
                                                   double& InsuredAmount, double& Limit) {
    const bool protector = Code == "DMIO" || Code == "GMII";
    const bool replacer = Code == "TIRP" || Code == "GMIT";
    if (!protector && !replacer) return;
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (benefits.First(); !benefits.Eof(); benefits.Next()) {
        if (DAOFQuote.BenefitDescription() != Code) continue;
        WaitingPeriod = DAOFQuote.BenefitWaitingPeriod();
        InsuredAmount = DAOFQuote.BenefitInsuredAmount();
        PaymentTerm = DAOFQuote.BenefitPaymentTerm();
        if (protector) {
            // Fees, turnover, self-employment and conformity go in as fixed values here, while
            // ValidateSumAssured passes those of the quote, so the two limits may differ for one
            // life.
            Limit = TPMExceptionRulesDSN::IncomeProtectorSumAssuredRule(
                Code, DAOFQuote.LifeAssuredIncome(), DAOFQuote.LifeAssuredOccupation(), DAOFQuote.PackageCode(),
                DAOFQuote.BenefitFundingOption(), DAOFQuote.TaxStatus(), DAOFQuote.LifeAssuredActualNetIncome(), 0, 0,
                "No", "No");
        } else {
            const TSumAssuredRules rules =
                SumAssuredRulesOf(Code, DAOFQuote.BenefitFundingOption(), "M", DAOFQuote.PackageCode(),
                                  DAOFQuote.LifeAssuredOccupation());
            // The professional maximum wins when there is one: 0 beside a MaxSA of 25000 gives
            // 25000.
            Limit = rules.MaxOccProfSA > 0 ? rules.MaxOccProfSA : rules.MaxSA;
        }
        return;
    }
}

// Works on the current benefit of the current life. Everything needed from them is read before the
// rider walk starts.
void TPMValidationDSNImpl::ValidateSumAssured(TKDesignerQuoteDataEntity& DAOFQuote, std::string& ErrorOnLevel,
                                              bool Silent, std::string& Pmerror) {
    const TSpecialQuoteState special = SpecialQuoteState(DAOFQuote);
    const std::string specialText = DAOFQuote.SpecialQuote();
    const std::string language = SettingsLanguage();
    const bool defaultStructure = DAOFQuote.IsDefaultStructureForGroup() || DAOFQuote.IsDefaultStructureForGenerator();
    const std::string code = DAOFQuote.BenefitDescription();
    const std::string fundingOption = DAOFQuote.BenefitFundingOption();
    const double amount = DAOFQuote.BenefitInsuredAmount();
    const std::string subLife = DAOFQuote.BenefitSubLifeAssuredSeqNo();
    const std::int32_t package = DAOFQuote.PackageCode();
    const std::int32_t occupation = DAOFQuote.LifeAssuredOccupation();
    const double income = DAOFQuote.LifeAssuredIncome();

    // Zeros mean no limit from a second life, which is how both finding functions read them when
    // the benefit has none.
    std::int32_t secondOccupation = 0;
    double secondIncome = 0, secondOccMax = 0, secondProfMax = 0;
    if (!subLife.empty()) {
        GetLifeOccupationAndIncome(DAOFQuote, subLife, secondOccupation, secondIncome);
        // The second life is held to the same benefit, option and package; just the occupation
        // differs.
        const TSumAssuredRules second = SumAssuredRulesOf(code, fundingOption, "M", package, secondOccupation);
        secondOccMax = second.MaxOccSA;
        secondProfMax = second.MaxOccProfSA;
    }
    const TSumAssuredRules rules = SumAssuredRulesOf(code, fundingOption, "M", package, occupation);
    double maximum = rules.MaxSA;
    if (IncomeRuleMaximum(code)) {
        maximum = TPMExceptionRulesDSN::IncomeProtectorSumAssuredRule(
            code, income, occupation, package, fundingOption, DAOFQuote.TaxStatus(),
            DAOFQuote.LifeAssuredActualNetIncome(), DAOFQuote.LifeAssuredGrossProfessionalFees(),
            DAOFQuote.LifeAssuredTurnoverLessCostOfSales(), DAOFQuote.LifeAssuredSelfEmployed(),
            DAOFQuote.PolicyConforming());
        // BUPS is held to the lower of the two: an income result of 30000 with a MaxSA of 20000
        // gives 20000.
        if (code == "BUPS") maximum = std::min(maximum, rules.MaxSA);
    }

    Pmerror.clear();
    ErrorOnLevel.clear();
    const TSumAssuredFinding main = MainBenefitFinding(code, amount, maximum, rules, secondOccMax, secondProfMax,
                                                       income, DAOFQuote.SpecialOffer());
    if (!main.Code.empty()) {
        Pmerror = main.Code;
        ErrorOnLevel = "M";
        // With Silent the main benefit's finding is neither raised nor marked on the quote.
        if (!Silent) {
            if (special == TSpecialQuoteState::No)
                RaiseValidationWithParams(main.Code, {BenefitDescriptionText(language, code, "M"), code, main.Limit});
            if (special == TSpecialQuoteState::Yes) {
                if (MaximumOverrideCode(main.Code)) {
                    DAOFQuote.SetBenefitMaxSumAssuredReqOverridden(main.Code);
                } else if (main.Code == "PM6011") {
                    DAOFQuote.SetBenefitMinSumAssuredReqOverridden(main.Code);
                } else {
                    DAOFQuote.SetBenefitMaxSumAssuredReqOverridden("");
                    DAOFQuote.SetBenefitMinSumAssuredReqOverridden("");
                }
            }
        }
    }

    // A rider at fault stays current; a walk that completes puts the rows back.
    TQuotePositionGuard places(DAOFQuote);
    try {
        TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        for (riders.First(); !riders.Eof(); riders.Next()) {
            const std::string riderCode = DAOFQuote.RiderBenefitDescription();
            double riderAmount = DAOFQuote.RiderInsuredAmount();
            // The second life's maxima still hold the main benefit's figures, so they are replaced
            // by those for this rider at level S.
            if (secondOccupation > 0) {
                const TSumAssuredRules second =
                    SumAssuredRulesOf(riderCode, fundingOption, "S", package, secondOccupation);
                secondOccMax = second.MaxOccSA;
                secondProfMax = second.MaxOccProfSA;
            }
            const TSumAssuredRules riderRules = SumAssuredRulesOf(riderCode, fundingOption, "S", package, occupation);
            Pmerror.clear();
            ErrorOnLevel.clear();
            TSumAssuredFinding finding;
            bool limitsChecked = true;
            // Riders with a rule of their own go through it first. On a default structure that
            // rule is replaced by a plain comparison with the main benefit.
            if (TPMExceptionRulesDSN::RiderSumAssuredException(riderCode)) {
                if (!defaultStructure) {
                    TPMExceptionRulesDSN::RiderSumAssuredExcRules(specialText, riderCode, DAOFQuote, riderAmount,
                                                                  amount, riderRules.MinSA, riderRules.MaxSA,
                                                                  riderRules.MaxOccProfSA);
                    // Read again so that the limits are tested against the amount the quote holds
                    // after the rule has run.
                    riderAmount = DAOFQuote.RiderInsuredAmount();
                } else if (riderAmount > amount) {
                    // A rider of 600 on a benefit of 500 gives PM6001 with 500, and the usual
                    // limits are not looked at.
                    finding = {"PM6001", amount};
                    limitsChecked = false;
                }
            }
            if (limitsChecked) finding = RiderFinding(riderAmount, riderRules, secondOccMax, secondProfMax);
            if (finding.Code.empty()) continue;
            Pmerror = finding.Code;
            ErrorOnLevel = "R";
            ReportSumAssuredFinding(DAOFQuote, special, finding, language, riderCode, "S",
                                    TQuoteProp::RiderMaxSumAssuredReqOverridden,
                                    TQuoteProp::RiderMinSumAssuredReqOverridden);
        }
    } catch (...) {
        // Has to come before the rethrow: the guard goes out of scope as the exception leaves and
        // would move the quote off the failing rider.
        places.Dismiss();
        throw;
    }
}

// Covers the loadings of the benefit, the rider and the second life together. Values of exactly
// 33, 500 and 0 pass.
void TPMValidationDSNImpl::ValidateMaximumLoadings(TKDesignerQuoteDataEntity& DAOFQuote) {
    const TKDesignerQuoteDataEntity& q = DAOFQuote;
    const double fixed[] = {q.BenefitOccupationLoading(),    q.BenefitAvocationLoading(),
                            q.BenefitMedicalLoading(),       q.RiderOccupationLoading(),
                            q.RiderAvocationLoading(),       q.RiderMedicalLoading(),
                            q.BenefitSubOccupationLoading(), q.BenefitSubAvocationLoading(),
                            q.BenefitSubMedicalLoading()};
    const double percentages[] = {q.BenefitMedicalLoadingPercentage(),    q.BenefitOccupationLoadingPercentage(),
                                  q.BenefitAvocationLoadingPercentage(),  q.RiderMedicalLoadingPercentage(),
                                  q.RiderOccupationLoadingPercentage(),   q.RiderAvocationLoadingPercentage(),
                                  q.BenefitSubMedicalLoadingPercentage(), q.BenefitSubOccupationLoadingPercentage(),
                                  q.BenefitSubAvocationLoadingPercentage()};
    for (double loading : fixed)
        if (loading > 33) RaiseValidationWithParams("PM6021", {33});
    // The upper limit is tested over the whole list before the lower one, so a 600 next to a -5 is
    // reported as PM6022.
    for (double loading : percentages)
        if (loading > 500) RaiseValidationWithParams("PM6022", {500});
    for (double loading : percentages)
        if (loading < 0) RaiseValidationWithParams("PM6031", {0});
}

// The limit is kept in the cache per country, so the query runs when the cache has no value for
// it.
double TPMValidationDSNImpl::ChildMaxSumAssured() {
    static constexpr std::string_view kSection = "ValidateChildMaxSumAssured";
    const std::string country = CountryCodeText();
    const std::string key = TDBCache::BuildUniqueValue({"TDTP", "STLV_0", country});
    std::string cached;
    if (TDBCache::GetDBCacheValue(kSection, key, cached)) return TDBCache::ValueToFloat(cached);
    double childMax = 0;
    try {
        TQueryHandle q = NewQueryForDB("derozi.db3");
        // Of several cover rows the latest product row's latest one.
        q->SetSQL(
            "select a.cvrmaxsac childMax\n"
            "from fpdcoverpf a, fpdprdrlpf b\n"
            "where b.prdtabcde = 'TDTP' and b.prdfunopt = 'STLV' and b.prdpkgcde = 0 and b.prdcntryo = :COUNTRYCODE "
            "and b.prdcovrsq = a.cvrseqnce order by b.prdrtedte desc, a.cvrrtedte desc");
        q->ParamByName("COUNTRYCODE").SetAsString(country);
        q->Open();
        // Without a row the limit stays 0 and is cached as such, and any positive child cover then
        // exceeds it.
        if (!q->IsEmpty()) childMax = q->FieldByName("childMax").AsFloat();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TPMValidationDSNImpl.ValidateChildMaxSumAssured) ") + e.what());
        // The fallback returns before the cache is written, so a later call tries the database
        // again.
        return 50000;
    }
    TDBCache::SetDBCacheValue(kSection, key, TDBCache::FloatValue(childMax));
    return childMax;
}

// Adds up what the quote's benefits give each child, whichever life holds them. Covers of 30000
// and 25000 from two lives make 55000 and break a limit of 50000, though neither does so alone.
void TPMValidationDSNImpl::ValidateChildMaxSumAssured(TKDesignerQuoteDataEntity& DAOFQuote) {
    const double childMax = ChildMaxSumAssured();
    struct TChildCover {
        int LifeNo = 0;
        // The last benefit added to the total, which is selected when the limit is broken.
        std::string HolderLife, BenefitNo;
        double Total = 0;
    };
    std::vector<TChildCover> children;
    {
        TQuotePositionGuard places(DAOFQuote);
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
        // The lives are listed in a walk of their own because a benefit may name a child whose row
        // comes after the holder's.
        for (roles.First(); !roles.Eof(); roles.Next())
            children.push_back({StrToIntDef(DAOFQuote.LifeAssuredSeqNo(), -1), {}, {}, 0});
        for (roles.First(); !roles.Eof(); roles.Next()) {
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                if (!IsChildBenefit(DAOFQuote.BenefitDescription())) continue;
                int child = 0;
                // A benefit without a numeric second life belongs to no child and is left out.
                if (!TryStrToInt(DAOFQuote.BenefitSubLifeAssuredSeqNo(), child)) continue;
                for (TChildCover& c : children) {
                    if (c.LifeNo != child) continue;
                    c.Total += DAOFQuote.BenefitInsuredAmount();
                    c.HolderLife = DAOFQuote.LifeAssuredSeqNo();
                    c.BenefitNo = DAOFQuote.BenefitSeqNo();
                    break;
                }
            }
        }
    }
    // A special quote is not held to this limit.
    if (DAOFQuote.IsSpecialQuote()) return;
    for (const TChildCover& c : children) {
        if (!(c.Total > childMax)) continue;
        const std::string child = DAOFQuote.GetLifeAssuredDescriptionFromCode(IntToStr(c.LifeNo), 0);
        // Done after the guard's block has closed; inside it, the guard would undo the selection
        // and the user would not land on the benefit at fault.
        DAOFQuote.SelectBenefitOnLife(c.HolderLife, c.BenefitNo);
        RaiseValidationFmt("PM9000", {child, AmountText(childMax)});
    }
}

void TPMValidationDSNImpl::ValidateOccExtentionPercentages(TKDesignerQuoteDataEntity& DAOFQuote, bool Silent) {
    const double total = DAOFQuote.LifeAssuredWorkTravelling() + DAOFQuote.LifeAssuredWorkAdmin() +
                         DAOFQuote.LifeAssuredWorkSupervision() + DAOFQuote.LifeAssuredWorkManualLabour();
    // Shares such as 33.3, 33.3 and 33.4 add up to 100 only within a hair.
    if (std::fabs(total - 100) < 1e-9 || Silent) return;
    // Asked last, so the lookup is made only for a split that is off. Shares adding up to 98 raise
    // PM7027 for an occupation with extensions and pass for others.
    if (!TPMDefinitionDSNImpl::HasOccExtentions(DAOFQuote.LifeAssuredOccupation())) return;
    RaiseValidation("PM7027");
}

// The band depends on age, and with a second life on the benefit the younger of the two counts: 45
// and 38 look up the band for 38.
void TPMValidationDSNImpl::ValidateFundingOptionPercentage(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string code = DAOFQuote.BenefitDescription();
    const std::string fundingOption = DAOFQuote.BenefitFundingOption();
    const double value = DAOFQuote.BenefitFundingOptionPercentage();
    const std::int32_t package = DAOFQuote.PackageCode();
    const std::int32_t retirementAge = DAOFQuote.BenefitRetirementAge();
    std::int32_t age = DAOFQuote.LifeAssuredAgeNextBirthday();
    const std::string subLife = DAOFQuote.BenefitSubLifeAssuredSeqNo();
    if (!subLife.empty()) {
        // Selecting the other life moves the quote, so the values above are read beforehand and
        // the guard brings the first life back at the end of the block.
        TQuotePositionGuard places(DAOFQuote);
        // If the second life cannot be selected, the first life's age stands.
        if (DAOFQuote.SelectLifeAssured(subLife))
            age = std::min<std::int32_t>(age, DAOFQuote.LifeAssuredAgeNextBirthday());
    }
    TFundPercArray band;
    TPMStoredProcDSN::GetFundingOptPercRules(code, fundingOption, package, age, retirementAge, band);
    const double minimum = band[1].MinPerc, maximum = band[1].MaxPerc;
    const TMsgArgs range{FloatToStr(minimum) + "%", FloatToStr(maximum) + "%"};
    if (value < minimum) RaiseValidationFmt("PM0125", range);
    if (value > maximum) RaiseValidationFmt("PM0126", range);
    // Values equal to a bound are accepted without the step test, so a bound that is itself off
    // the step can still be chosen.
    if (value > minimum && value < maximum && !TPMGeneralDSNImpl::InValidRange(value, minimum, maximum, 1))
        RaiseValidationWithParams("PM0136", {"1"});
}

}  // namespace vx
