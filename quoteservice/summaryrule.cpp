// The summary sum-assured rule: every benefit and rider of every life against its own
// limits, the second life's, the income limits and the totals of the cover groups
// that several items of one life share.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

namespace {

// A rider whose group maximum reaches this figure is left out of the combined maximum at the rider
// walk, so it can't lift the limit of the other items. Reinstatement riders carry it while the
// exception rules run.
constexpr double kNoRiderGroupMaximum = 999999999;

// These codes are held against the group maximum even when a professional maximum is set; the set
// of five adds WDIB. Which set applies in the main decision list depends on whether the item has
// an exception group.
bool InSummaryIncomeSetOfFour(const std::string& code) {
    return code == "DMIO" || code == "GMII" || code == "TIRP" || code == "GMIT";
}

bool InSummaryIncomeSetOfFive(const std::string& code) { return InSummaryIncomeSetOfFour(code) || code == "WDIB"; }

// Waiting periods of a week or two count as none when income covers are compared.
int SummaryWaitingPeriod(int days) { return days == 7 || days == 14 ? 0 : days; }

// The larger of the item's group maximum and the life's highest income limit becomes
// both; the first one sets the highest limit.
void MergeHighestIncomeLimit(double& groupMaximum, std::optional<double>& highest) {
    // An empty optional means that no income limit has been merged for this life yet. After 20000,
    // a maximum of 15000 is raised to 20000, while one of 25000 lifts both values to 25000.
    if (!highest) {
        highest = groupMaximum;
        return;
    }
    groupMaximum = std::max(groupMaximum, *highest);
    highest = groupMaximum;
}

// The level is "M" for a main benefit and "S" for a rider. Callers get a copy of the element at
// index 1, so they can change their limits without touching a shared table.
TSumAssuredRules SummaryRulesOf(std::string_view code, std::string_view fundingOption, std::string_view level,
                                std::int32_t package, std::int32_t occupation) {
    TSumAssuredRulesArray rules;
    TPMStoredProcDSN::GetSumAssuredRules(code, fundingOption, level, package, occupation, rules);
    return rules[1];
}

}  // namespace

// The values of one main benefit or rider while the lists decide on it.
struct TPMValidationDSNImpl::TSummaryItem {
    std::string Code;
    bool Rider = false;
    double Amount = 0, Premium = 0, MinPremium = 0;
    // In the decision lists a zero ProfMax, OccMax, SecondOccMax or SecondProfMax means that there
    // is no such limit. GroupMax has no such meaning: zero there is compared like any other
    // figure.
    double Minimum = 0, GroupMax = 0, ProfMax = 0, OccMax = 0, SecondOccMax = 0, SecondProfMax = 0;
    double ExcGroupMax = 0, ExcProfMax = 0, MaxSA = 0, MaxOccProfSA = 0;
    std::int32_t GroupSeq = 0, ExceptionGroup = 0;
    std::string GroupDescr;
    double GroupTotal = 0;  // carried over from the item before until this one adds to a group
    // A single blank means that nothing has been decided. CheckExceptionGroup leaves an empty
    // string instead, which counts as a result for the callers but raises no message.
    std::string Pending = " ";
    // 1 makes the message quote GroupMax or SecondOccMax, 2 makes it quote ProfMax or
    // SecondProfMax.
    int LimitShown = 1;

    // Copies only the limits of the item's own life. The amount, the premiums, the second life's
    // limits, the running total and the decision keep their values, so those can be filled before
    // or after.
    void Take(const TSumAssuredRules& r) {
        Minimum = r.MinSA;
        GroupMax = r.MaxGroupSA;
        ProfMax = r.MaxGroupProfSA;
        OccMax = r.MaxOccSA;
        ExcGroupMax = r.MaxGroupExcptSA;
        ExcProfMax = r.MaxGroupProfExcptSA;
        ExceptionGroup = r.ExcptIndicator;
        GroupSeq = r.GroupSeq;
        GroupDescr = r.GroupSADescr;
        MaxSA = r.MaxSA;
        MaxOccProfSA = r.MaxOccProfSA;
    }
    // A later decision overwrites an earlier one. With shown left at 0 the choice of limit stays
    // as it was, which suits codes whose message doesn't depend on it.
    void Decide(const char* code, int shown = 0) {
        Pending = code;
        if (shown) LimitShown = shown;
    }
};

// Second stage for an item with an exception group, reached when the ordinary list found nothing.
// It replaces the ordinary limits and total in the item itself, so a message raised afterwards
// quotes the exception limits, and a later run of the list starts from them.
void TPMValidationDSNImpl::CheckExceptionGroup(TSummaryItem& it, bool IncomeCode) {
    it.Pending.clear();
    it.GroupMax = it.ExcGroupMax;
    it.ProfMax = it.ExcProfMax;
    GetCoverGroupTotal(it.ExceptionGroup, it.GroupTotal);
    // The premium is too low although the amount is already at the maximum. With a maximum and
    // amount of 500000, a minimum premium of 100 and a premium of 80, this gives PM6025.
    if (it.Amount >= it.GroupMax && it.MinPremium > it.Premium && (IncomeCode || it.ProfMax == 0))
        return it.Decide("PM6025");
    if (it.GroupTotal > it.GroupMax && it.ProfMax == 0) return it.Decide("PM6012", 1);
    if (it.GroupTotal > it.GroupMax && IncomeCode) return it.Decide("PM6012", 1);
    if (it.GroupTotal > it.ProfMax && it.ProfMax != 0 && !IncomeCode) return it.Decide("PM6012", 2);
    // An amount of zero never fails the minimum, here or in the two decision lists.
    if (it.Minimum > it.Amount && it.Amount != 0) return it.Decide("PM6011");
}

// The first test that matches decides and ends the list, so the order sets which message wins. A
// run that finds nothing leaves Pending as it was, unless the item has an exception group, whose
// check clears it first.
void TPMValidationDSNImpl::RunMainDecisionList(TSummaryItem& it) {
    const bool four = InSummaryIncomeSetOfFour(it.Code), five = InSummaryIncomeSetOfFive(it.Code);
    const bool some = it.Amount != 0;
    const bool belowMinimumPremium = it.Amount >= it.GroupMax && it.MinPremium > it.Premium;
    const bool exception = it.ExceptionGroup != 0;
    if (belowMinimumPremium && (exception ? five : four)) return it.Decide("PM6025");
    if (belowMinimumPremium && it.ProfMax == 0) return it.Decide("PM6025");
    // The occupation limit counts only while no professional maximum is set. An amount of 600000
    // against an occupation limit of 500000 gives PM6028 if ProfMax is 0, passes both tests if it
    // is 800000, and gives PM6032 if it is 550000.
    if (it.Amount > it.OccMax && some && it.OccMax != 0 && it.ProfMax == 0) return it.Decide("PM6028");
    if (it.Amount > it.ProfMax && some && it.ProfMax != 0 && !(exception ? five : four)) return it.Decide("PM6032");
    // The second life's limits stay zero when the benefit has no second life, which switches off
    // both PM6030 tests.
    if (it.Amount > it.SecondOccMax && some && it.SecondOccMax != 0 && it.SecondProfMax == 0)
        return it.Decide("PM6030", 1);
    if (it.Amount > it.SecondProfMax && some && it.SecondProfMax != 0) return it.Decide("PM6030", 2);
    // Without an exception group, an exceeded group total is PM6012. Income codes are compared
    // with the group maximum, others with the professional maximum when there is one.
    if (!exception) {
        if (it.GroupTotal > it.ProfMax && it.ProfMax != 0 && !five) return it.Decide("PM6012", 2);
        if (it.GroupTotal > it.GroupMax && four) return it.Decide("PM6012", 1);
        if (it.Code != "WDIB" && it.GroupTotal > it.GroupMax && it.ProfMax == 0) return it.Decide("PM6012", 1);
        // Without an exception group, WDIB is held neither to a group total nor to the minimum
        // here. Its income and own maximum are compared after the walk over the life's benefits.
        if (it.Code == "WDIB") return;
        if (it.Minimum > it.Amount && some) return it.Decide("PM6011");
        return;
    }
    // With an exception group, an exceeded ordinary group limit is PM6013. PM6012 is left for the
    // exception limits, which are tried last and only if everything before them passed.
    if (it.GroupTotal > it.GroupMax && it.ProfMax == 0) return it.Decide("PM6013", 1);
    if (it.GroupTotal > it.GroupMax && five) return it.Decide("PM6013", 1);
    if (it.GroupTotal > it.ProfMax && it.ProfMax != 0 && !five) return it.Decide("PM6013", 2);
    if (it.Minimum > it.Amount && some) return it.Decide("PM6011");
    CheckExceptionGroup(it, five);
}

// Works like the main list, first match wins, but has no special path for income codes. The second
// life's occupation limit is tested before the rider's own professional maximum and doesn't depend
// on SecondProfMax being zero.
void TPMValidationDSNImpl::RunRiderDecisionList(TSummaryItem& it) {
    const bool some = it.Amount != 0;
    if (it.Amount >= it.GroupMax && it.MinPremium > it.Premium && it.ProfMax == 0) return it.Decide("PM6025");
    if (it.Amount > it.OccMax && some && it.OccMax != 0 && it.ProfMax == 0) return it.Decide("PM6028");
    if (it.Amount > it.SecondOccMax && some && it.SecondOccMax != 0) return it.Decide("PM6030", 1);
    if (it.Amount > it.ProfMax && some && it.ProfMax != 0) return it.Decide("PM6032");
    if (it.Amount > it.SecondProfMax && some && it.SecondProfMax != 0) return it.Decide("PM6030", 2);
    const bool exception = it.ExceptionGroup != 0;
    if (it.GroupTotal > it.GroupMax && it.ProfMax == 0) return it.Decide(exception ? "PM6013" : "PM6012", 1);
    if (it.GroupTotal > it.ProfMax && it.ProfMax != 0) return it.Decide(exception ? "PM6013" : "PM6012", 2);
    if (it.Amount < it.Minimum && some) return it.Decide("PM6011");
    if (exception) CheckExceptionGroup(it, false);
}

// Turns the pending code into a message and raises it. Named codes describe the cover group or
// benefit together with the life; labelled codes give the benefit text, its code and the limit
// that was broken.
void TPMValidationDSNImpl::RaiseSummaryFailure(TKDesignerQuoteDataEntity& DAOFQuote, const TSummaryItem& it,
                                               const std::string& Language, const std::string& LifeNo,
                                               std::string& ErrorOnLevel) {
    const char* level = it.Rider ? "S" : "M";
    const std::string& p = it.Pending;
    const bool named = p == "PM6025" || p == "PM6012" || p == "PM6013";
    const bool labelled = p == "PM6011" || p == "PM6028" || p == "PM6032" || p == "PM6030";
    // A blank or empty Pending ends here, and so does PM6026, which the income check raises
    // itself. The item then counts as passed.
    if (!named && !labelled) return;
    const std::string lifeName = DAOFQuote.GetNameAndSurnameFromCode(LifeNo);
    const double shown = it.LimitShown == 1 ? it.GroupMax : it.ProfMax;
    const double shownSecond = it.LimitShown == 1 ? it.SecondOccMax : it.SecondProfMax;
    // A cover group without a name of its own is named by the item's benefit, so the
    // message never leaves a blank where the adviser looks for what is at fault.
    const std::string group =
        Trim(it.GroupDescr).empty() ? BenefitDescriptionText(Language, it.Code, level) : it.GroupDescr;
    TMsgArgs args;
    if (p == "PM6025") {
        args = {AmountText(it.GroupMax), group, lifeName, AmountText(it.MinPremium), group};
    } else if (p == "PM6012") {
        args = {AmountText(shown), group, lifeName, group};
    } else if (p == "PM6013") {
        std::string benefitName, typeText;
        TPMDefinitionDSNImpl::GetBenefitDescription(DAOFQuote, Language, it.Code, level, benefitName, typeText);
        args = {AmountText(shown), benefitName, lifeName, lifeName};
    } else {
        // Only PM6030 depends on LimitShown; the other three codes each belong to one limit.
        const double limit = p == "PM6011"   ? it.Minimum
                             : p == "PM6028" ? it.OccMax
                             : p == "PM6032" ? it.ProfMax
                                             : shownSecond;
        args = {BenefitDescriptionText(Language, it.Code, level), it.Code, limit};
    }
    // Set before raising, because the exception leaves the method and the caller still needs the
    // level. The named branch relies on its raise not returning, otherwise the second raise would
    // follow.
    ErrorOnLevel = level;
    if (named) RaiseValidationFmt(p, args);
    RaiseValidationWithParams(p, args);
}

void TPMValidationDSNImpl::ValidateSummarySumAssured(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language,
                                                     std::string& ErrorOnLevel) {
    ErrorOnLevel.clear();
    // The state decides what happens to a broken limit: No raises it at once, Yes stores the code
    // on the benefit or rider and goes on. PM6033, PM9018 and the death-income check are raised in
    // either state.
    const TSpecialQuoteState special = SpecialQuoteState(DAOFQuote);
    const std::string specialText = DAOFQuote.SpecialQuote();
    const std::string language(Language);
    LastSurvDeathAmountGlobalPolicySum = 0;
    // The item at fault stays current; a walk that completes puts the rows back.
    TQuotePositionGuard places(DAOFQuote);
    try {
        // The quote's getters read the current row, so moving one of these cursors changes what
        // they return. Values of a life, benefit or rider must be read while its row is current.
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
        TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        const std::int32_t package = DAOFQuote.PackageCode();
        const std::string taxStatus = DAOFQuote.TaxStatus();
        // Lives outside the loops and passes from item to item. A rider that skips its checks
        // hands the total on unchanged.
        double groupTotal = 0;
        auto raiseAt = [&](const char* level, auto&& raise) {
            ErrorOnLevel = level;
            raise();
        };
        for (roles.First(); !roles.Eof(); roles.Next()) {
            // The cover group totals start afresh for each life, but this sum runs over the whole
            // policy. It is saved and put back so that the reset can't disturb it.
            const double globalSum = LastSurvDeathAmountGlobalPolicySum;
            ResetCoverGroupTotals();
            LastSurvDeathAmountGlobalPolicySum = globalSum;
            // Largest group maximum met so far on this life, gathered only if the life has both
            // lump-sum and disability cover. It grows during the walk, so an item is judged by the
            // rows up to and including its own, and row order matters.
            double combinedMax = 0;
            std::optional<double> highestIncomeLimit;
            std::optional<int> dmioWaitingPeriod, gmitPaymentTerm;
            std::int64_t deathIncomeUnits = 0;
            std::string deathIncomeDescr, deathIncomeBenefit;
            const std::string lifeNo = DAOFQuote.LifeAssuredSeqNo();
            const double income = DAOFQuote.LifeAssuredIncome();
            const double netIncome = DAOFQuote.LifeAssuredActualNetIncome();
            const std::int32_t occupation = DAOFQuote.LifeAssuredOccupation();

            bool lumpSum = false, disability = false;
            // A pass of its own over all benefits and riders, because the main walk needs the
            // answer from its first item on, while the matching cover may sit in the last row.
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                lumpSum = lumpSum || IsLumpSumBenefit(DAOFQuote.BenefitDescription());
                disability = disability || IsDisabilityBenefit(DAOFQuote.BenefitDescription());
                for (riders.First(); !riders.Eof(); riders.Next()) {
                    lumpSum = lumpSum || IsLumpSumBenefit(DAOFQuote.RiderBenefitDescription());
                    disability = disability || IsDisabilityBenefit(DAOFQuote.RiderBenefitDescription());
                }
            }
            const bool qualifies = lumpSum && disability;

            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                TSummaryItem it;
                it.Code = DAOFQuote.BenefitDescription();
                const std::string& code = it.Code;
                const std::string fundingOption = DAOFQuote.BenefitFundingOption();
                const double benefitAmount = DAOFQuote.BenefitInsuredAmount();
                // Child benefits are measured as the amount times half the term: 1000 over a term
                // of 10 counts as 5000 in the limits and group totals.
                it.Amount = IsChildBenefit(code) ? benefitAmount * DAOFQuote.BenefitTerm() * 0.5 : benefitAmount;
                it.Premium = DAOFQuote.BenefitTotalPremium();
                double minPremium = 0, minSinglePremium = 0;
                TPMStoredProcDSN::GetPaymentRule(code, fundingOption, package, minPremium, minSinglePremium);
                // RFTS is held to the single-premium minimum as it stands; the other codes use the
                // ordinary minimum after scaling.
                it.MinPremium = code == "RFTS" ? minSinglePremium : ScaledLimit(DAOFQuote, minPremium);
                it.Take(SummaryRulesOf(code, fundingOption, "M", package, occupation));
                // The WDIB maximum grows with the payment term, 20000 with a term of 24 becoming
                // 480000. Without a positive term the limit is kept, since multiplying by zero
                // would wipe it out.
                if (code == "WDIB" && DAOFQuote.BenefitPaymentTerm() > 0) it.GroupMax *= DAOFQuote.BenefitPaymentTerm();
                const std::string subLife = DAOFQuote.BenefitSubLifeAssuredSeqNo();
                // Declared outside the branch because the riders of this benefit look up the
                // second life's limits with the same occupation.
                std::int32_t secondOccupation = 0;
                if (!subLife.empty()) {
                    double secondIncome = 0;
                    GetLifeOccupationAndIncome(DAOFQuote, subLife, secondOccupation, secondIncome);
                    const TSumAssuredRules second = SummaryRulesOf(code, fundingOption, "M", package, secondOccupation);
                    it.SecondOccMax = second.MaxOccSA;
                    it.SecondProfMax = second.MaxOccProfSA;
                }
                it.GroupTotal = groupTotal;

                if (code == "WDIB") {
                    // Units are whole numbers of ten-thousandths, as the division by 10000 further
                    // down shows. Comparing them as integers keeps rounding noise in doubles from
                    // deciding the result.
                    deathIncomeUnits = DeathIncomeMaximumUnits(it.MaxSA);
                    deathIncomeDescr = BenefitDescriptionText(language, code, "M");
                    deathIncomeBenefit = DAOFQuote.BenefitSeqNo();
                }
                // The item's own maximum goes in before the item is judged.
                if (qualifies) combinedMax = std::max(combinedMax, it.GroupMax);
                it.LimitShown = 1;
                // Codes stored by an earlier run are wiped first, so an item that now passes
                // doesn't keep an old one.
                if (special == TSpecialQuoteState::Yes) {
                    DAOFQuote.SetBenefitMinSumAssuredReqOverridden("");
                    DAOFQuote.SetBenefitMaxSumAssuredReqOverridden("");
                }
                it.Pending = " ";
                ErrorOnLevel.clear();

                // The income limits of the income benefits.
                const bool replacer = TPMExceptionRulesDSN::IsTemporaryIncomeReplacer(code);
                const bool protector = code == "DMIO" || code == "GMII";
                if (replacer || protector) {
                    double limit = 0;
                    if (replacer) {
                        // The cap is the professional limit if there is one, else the benefit's
                        // maximum. Net income is preferred, with gross income used when no
                        // positive net figure is held. A cap of 100000 and a net income of 30000
                        // give a limit of 30000.
                        const double cap = it.MaxOccProfSA > 0 ? it.MaxOccProfSA : it.MaxSA;
                        limit = std::min(cap, netIncome > 0 ? netIncome : income);
                    } else {
                        limit = TPMExceptionRulesDSN::IncomeProtectorSumAssuredRule(
                            code, income, occupation, package, fundingOption, taxStatus, netIncome, 0, 0, "No", "No");
                    }
                    if (it.Amount > limit) {
                        const std::string descr = BenefitDescriptionText(language, code, "M");
                        if (special == TSpecialQuoteState::No)
                            raiseAt("M", [&] { RaiseValidationWithParams("PM6026", {descr, code, limit}); });
                        if (it.Amount > income)
                            raiseAt("M", [&] { RaiseValidationWithParams("PM6033", {descr, code, income}); });
                        // Reached only when neither raise above took effect. The code lasts until
                        // the decision list replaces or clears it, and in state Yes it is then
                        // stored as a broken maximum.
                        it.Pending = "PM6026";
                    }
                }

                // Group totals, and income cover that overlaps another income benefit of the life.
                if (replacer || protector) {
                    if (code == "GMIT") gmitPaymentTerm = DAOFQuote.BenefitPaymentTerm();
                    const int waiting = SummaryWaitingPeriod(DAOFQuote.BenefitWaitingPeriod());
                    if (code == "DMIO") dmioWaitingPeriod = waiting;
                    // Income cover is compared with the opposite kind: a replacer looks for GMII
                    // and then DMIO, a protector for TIRP and then GMIT. Only the first one found
                    // is compared.
                    const char* first = replacer ? "GMII" : "TIRP";
                    const char* second = replacer ? "DMIO" : "GMIT";
                    std::string other;
                    if (TPMDefinitionDSNImpl::MainBenefitAlreadyLoadedOnPolicyForLife(DAOFQuote, first))
                        other = first;
                    else if (TPMDefinitionDSNImpl::MainBenefitAlreadyLoadedOnPolicyForLife(DAOFQuote, second))
                        other = second;
                    bool overlap = false;
                    if (!other.empty()) {
                        std::int32_t otherWaiting = 0, otherTerm = 0;
                        double otherAmount = 0, otherLimit = 0;
                        GetIncomeBenefitDetails(DAOFQuote, other, otherWaiting, otherTerm, otherAmount, otherLimit);
                        otherWaiting = SummaryWaitingPeriod(otherWaiting);
                        // Cover overlaps when the replacer's waiting period plus payment term runs
                        // more than one past the protector's waiting period. A waiting period of 1
                        // and a term of 24 against 24 give 25, not above 25, so they merely
                        // adjoin; a term of 25 overlaps.
                        overlap = replacer ? waiting + DAOFQuote.BenefitPaymentTerm() > otherWaiting + 1
                                           : otherWaiting + otherTerm > waiting + 1;
                        if (overlap) {
                            if (replacer) {
                                const double net = netIncome > 0 ? netIncome
                                                                 : TPMExceptionRulesDSN::GetNetIncome(
                                                                       code, income, occupation, package,
                                                                       fundingOption, taxStatus);
                                const double cap = it.ProfMax > 0 ? it.MaxOccProfSA : it.MaxSA;
                                it.GroupMax = std::min(cap, net);
                            } else {
                                // A protector gets three quarters of a known net income, capped by
                                // the other benefit's limit: 40000 gives 30000, and an other limit
                                // of 28000 brings it to 28000. The computed net income is used
                                // without that reduction.
                                const double net = netIncome > 0 ? 0.75 * netIncome
                                                                 : TPMExceptionRulesDSN::GetNetIncome(
                                                                       code, income, occupation, package,
                                                                       fundingOption, taxStatus);
                                it.GroupMax = std::min(otherLimit, net);
                            }
                            // Merged before the total is judged, so a later overlapping benefit
                            // with a lower limit can't tighten what an earlier one already allowed
                            // the life.
                            MergeHighestIncomeLimit(it.GroupMax, highestIncomeLimit);
                            AddToCoverGroupTotal(it.GroupSeq, it.ExceptionGroup, it.Amount, it.GroupTotal);
                        }
                    }
                    if (!overlap) {
                        // Cover that doesn't overlap isn't added to a group. The zero also drops
                        // the total carried over from the item before, which would otherwise be
                        // held against this benefit.
                        it.GroupTotal = 0;
                        if (it.ProfMax > 0) it.GroupMax = it.ProfMax;
                    }
                } else if (code == "WDIB") {
                    // WDIB goes into group 65 without an exception group, whatever group its own
                    // rules name.
                    AddToCoverGroupTotal(65, 0, it.Amount, it.GroupTotal);
                } else {
                    AddToCoverGroupTotal(it.GroupSeq, it.ExceptionGroup, it.Amount, it.GroupTotal);
                    if (IsLumpSumBenefit(code)) {
                        // Lump-sum cover is judged twice. This run uses the item's own group; the
                        // next call replaces GroupTotal with that of group 7, and the run below
                        // judges it, so the order can't be swapped. Two covers of 3000000 may each
                        // pass alone, yet fail together at 6000000 against a combined maximum of
                        // 5000000.
                        RunMainDecisionList(it);
                        AddToCoverGroupTotal(7, it.ExceptionGroup, it.Amount, it.GroupTotal);
                        if (qualifies && combinedMax > 0) it.GroupMax = combinedMax;
                    }
                }

                // Tested once both benefits of the life have been met, in whichever order they
                // come. The waiting period is the adjusted one, so 7 or 14 days compare as 0.
                if (dmioWaitingPeriod && gmitPaymentTerm && *dmioWaitingPeriod != *gmitPaymentTerm)
                    raiseAt("M", [] { RaiseValidation("PM9018"); });

                RunMainDecisionList(it);
                groupTotal = it.GroupTotal;
                if (it.Pending != " ") {
                    if (special == TSpecialQuoteState::No)
                        RaiseSummaryFailure(DAOFQuote, it, language, lifeNo, ErrorOnLevel);
                    if (special == TSpecialQuoteState::Yes) {
                        DAOFQuote.SetBenefitMinSumAssuredReqOverridden("");
                        DAOFQuote.SetBenefitMaxSumAssuredReqOverridden("");
                        const std::string& p = it.Pending;
                        // Only codes that stand for a broken maximum are stored here, and PM6011
                        // for a broken minimum. PM6025 and PM6013 leave both fields empty.
                        if (p == "PM6012" || p == "PM6026" || p == "PM6028" || p == "PM6030" || p == "PM6032")
                            DAOFQuote.SetBenefitMaxSumAssuredReqOverridden(p);
                        if (p == "PM6011") DAOFQuote.SetBenefitMinSumAssuredReqOverridden(p);
                    }
                }

                const double mainAmount = it.Amount;
                const std::string benefitFundingOption = fundingOption;
                for (riders.First(); !riders.Eof(); riders.Next()) {
                    TSummaryItem r;
                    r.Rider = true;
                    r.Code = DAOFQuote.RiderBenefitDescription();
                    r.Amount = DAOFQuote.RiderInsuredAmount();
                    r.Premium = DAOFQuote.RiderMonthlyPremium();
                    double riderMinPremium = 0, riderMinSingle = 0;
                    // A rider has no funding option of its own here and is looked up with that of
                    // its main benefit.
                    TPMStoredProcDSN::GetPaymentRule(r.Code, benefitFundingOption, package, riderMinPremium,
                                                     riderMinSingle);
                    r.MinPremium = ScaledLimit(DAOFQuote, riderMinPremium);
                    r.Take(SummaryRulesOf(r.Code, benefitFundingOption, "S", package, occupation));
                    if (!subLife.empty()) {
                        const TSumAssuredRules second =
                            SummaryRulesOf(r.Code, benefitFundingOption, "S", package, secondOccupation);
                        r.SecondOccMax = second.MaxOccSA;
                        r.SecondProfMax = second.MaxOccProfSA;
                    }
                    r.GroupTotal = groupTotal;
                    // Done before a reinstatement rider's maximum is replaced, so the limit from
                    // its own rules still counts towards the combined one.
                    if (qualifies && r.GroupMax < kNoRiderGroupMaximum) combinedMax = std::max(combinedMax, r.GroupMax);
                    r.LimitShown = 1;
                    const bool reinstatement = TPMExceptionRulesDSN::ReinstatementBenefit(r.Code);
                    if (reinstatement) r.GroupMax = kNoRiderGroupMaximum;
                    if (special == TSpecialQuoteState::Yes) {
                        DAOFQuote.SetRiderMinSumAssuredReqOverridden("");
                        DAOFQuote.SetRiderMaxSumAssuredReqOverridden("");
                    }
                    r.Pending = " ";
                    ErrorOnLevel.clear();
                    if (TPMExceptionRulesDSN::RiderSumAssuredException(r.Code)) {
                        TPMExceptionRulesDSN::RiderSumAssuredExcRules(specialText, r.Code, DAOFQuote, r.Amount,
                                                                      mainAmount, r.Minimum, r.GroupMax, r.ProfMax);
                        // Read again because the exception rules work on the quote as well as on
                        // the values passed in, and the checks must use the amount the row holds
                        // now.
                        r.Amount = DAOFQuote.RiderInsuredAmount();
                    }
                    // The large maximum served only the exception rules. With zero, a
                    // reinstatement rider enters the block below only if it has a minimum premium.
                    if (reinstatement) r.GroupMax = 0;
                    // A rider with neither a group maximum nor a minimum premium is not judged and
                    // adds nothing to the cover groups.
                    if (r.GroupMax != 0 || r.MinPremium != 0) {
                        const int group =
                            TKDesignerQuoteDataEntity::IsSpecifiedClaimEventEnhancer(r.Code) ? 0 : r.GroupSeq;
                        AddToCoverGroupTotal(group, r.ExceptionGroup, r.Amount, r.GroupTotal);
                        if (IsLumpSumBenefit(r.Code)) {
                            // Same two steps as for a main benefit: the rider's own group first,
                            // then group 7 against the combined maximum.
                            RunRiderDecisionList(r);
                            AddToCoverGroupTotal(7, r.ExceptionGroup, r.Amount, r.GroupTotal);
                            if (qualifies && combinedMax > 0) r.GroupMax = combinedMax;
                        }
                        RunRiderDecisionList(r);
                    }
                    groupTotal = r.GroupTotal;
                    if (r.Pending == " ") continue;
                    if (special == TSpecialQuoteState::No)
                        RaiseSummaryFailure(DAOFQuote, r, language, lifeNo, ErrorOnLevel);
                    if (special == TSpecialQuoteState::Yes) {
                        DAOFQuote.SetRiderMinSumAssuredReqOverridden("");
                        DAOFQuote.SetRiderMaxSumAssuredReqOverridden("");
                        const std::string& p = r.Pending;
                        if (p == "PM6012" || p == "PM6028" || p == "PM6030" || p == "PM6032")
                            DAOFQuote.SetRiderMaxSumAssuredReqOverridden(p);
                        if (p == "PM6011") DAOFQuote.SetRiderMinSumAssuredReqOverridden(p);
                    }
                }
            }

            // The death-income benefit against the life's income and its own maximum.
            if (DeathIncomeAmount > 0) {
                std::string reason;
                double shown = 0;
                // Income is compared first, so it is the reason given when both limits are broken.
                // If the life has no WDIB benefit the maximum stays at 0 units.
                if (income < DeathIncomeAmount) {
                    reason = "Monthly sum assured > Monthly income for life assured: ";
                    shown = income;
                } else if (DeathIncomeMaximumUnits(DeathIncomeAmount) > deathIncomeUnits) {
                    reason = "Monthly sum assured > Maximum allowed for this benefit: ";
                    shown = static_cast<double>(deathIncomeUnits) / 10000;
                }
                if (!reason.empty()) {
                    // Makes the WDIB benefit current again, since the walk has moved past it and
                    // the row at fault should be the one left selected.
                    if (!deathIncomeBenefit.empty()) DAOFQuote.SelectBenefit(deathIncomeBenefit);
                    raiseAt("M",
                            [&] { RaiseValidationWithParams("WDIB", {"WDIB", reason + deathIncomeDescr, shown}); });
                }
            }
        }
    } catch (...) {
        // Without this the guard would put the old rows back while the exception leaves the
        // method, and the caller would lose the place of the fault.
        places.Dismiss();
        throw;
    }
}

}  // namespace vx
