// The checks of the current benefit, its riders and the benefits of a life, and the
// questions the benefit and rider screens ask.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

using Op = TServiceOperation;
using TDef = TPMDefinitionDSNImpl;

// A gap in the captured details: the field, level and code, False.
bool Gap(std::int16_t& ErrorField, std::int16_t& ErrorLevel, std::string& ErrorMessageCode, std::int16_t Level,
         std::int16_t Field, std::string_view Code) {
    // The level is written here because FailCheck takes only the field and the code.
    ErrorLevel = Level;
    return TKLumoraQuoteService::FailCheck(ErrorField, ErrorMessageCode, Field, Code);
}

}  // namespace

// Looks for missing entries on the current benefit and stops at the first gap, so the order of the
// checks decides which one the user is told of. Gaps are errors unless the check passes the
// warning level, but a warning also returns False and ends the list.
bool TKLumoraQuoteService::BenefitDetailsEntered(std::int16_t& ErrorField, std::int16_t& ErrorLevel,
                                                 std::string& ErrorMessageCode, bool AllowEmpty, bool ShowActNetIncome,
                                                 bool Silent) {
    // Set before anything can fail, so that an unexpected failure inside the frame still leaves
    // the caller with an error level and a field. A linked benefit passes with these values in
    // place.
    ErrorLevel = kErrorLevelError;
    ErrorField = 1;
    TKDesignerQuoteDataEntity& q = *FQuote;
    if (q.IsLinkedBenefit()) return true;
    return RunInFrame(Op::BenefitDetailsEntered, Silent, TFrameWalk::None, [&] {
        const auto gap = [&](std::int16_t field, std::string_view code, std::int16_t level = kErrorLevelError) {
            return Gap(ErrorField, ErrorLevel, ErrorMessageCode, level, field, code);
        };
        const std::string code = q.BenefitDescription();
        if (q.BenefitTermType().empty()) return gap(1, "DSNVAL.19");
        std::int32_t defaultAge = 0, minAge = 0, maxAge = 0;
        // The three ages are fetched because the call hands them out; this check uses only the yes
        // or no.
        const bool retirementAge = TDef::HasRetirementAge(q, defaultAge, minAge, maxAge);
        // The message is the same for all benefits, but education provider and retirement annuity
        // benefits report field 28 where the others report 9.
        if (retirementAge && q.BenefitRetirementAge() == 0)
            return gap(TDef::IsEducationProviderBenefit(code) || TDef::IsSingleRetirementAnnuityBenefit(code) ||
                               TDef::isRecurringRetiremntAnnuityBenefit(code)
                           ? 28
                           : 9,
                       "DSNVAL.59");
        // A term is asked for only where no retirement age applies. Where one does, the check
        // above has already required that age.
        if (q.IsCurrentBenefitFixedTerm() && !retirementAge && q.BenefitTerm() == 0) return gap(7, "DSNVAL.23");
        if (TDef::HasTaperingAge(q, "M") && q.IsBenefitTaperingAgeEmpty()) return gap(10, "DSNVAL.68");
        // Stands before the general amount check because here an insured amount alone is not
        // enough: with amount 100000 and premium 0 the check below would pass.
        if (IsInvestmentOrRABenefit() && q.BenefitTotalPremium() == 0) return gap(8, "DSNVAL.75");
        // One of the four figures is enough, so a benefit given as a multiple of salary passes
        // with amount and premium both at 0.
        if (!AllowEmpty && q.BenefitInsuredAmount() == 0 && q.BenefitTotalPremium() == 0 &&
            q.BenefitMultipleOfSalary() == 0 && q.BenefitPercentageOfSalary() == 0)
            return gap(6, "DSNVAL.20");
        // Negative figures are not zero and so get past the check above: an amount of -1 with no
        // premium is stopped by the next two lines.
        if (q.BenefitTotalPremium() < 0) return gap(8, "DSNVAL.21");
        if (q.BenefitInsuredAmount() < 0) return gap(6, "DSNVAL.22");
        const bool noSecondLife = q.BenefitSubLifeAssuredSeqNo().empty();
        if (noSecondLife && TDef::IsLastDeathBenefit(code)) return gap(20, "DSNVAL.30");
        if (noSecondLife && TDef::IsEducationProviderBenefit(code)) return gap(20, "DSNVAL.91");
        if (TDef::HasWaitingPeriod(q.BenefitTermType()) && q.BenefitWaitingPeriod() == 0) return gap(11, "DSNVAL.24");
        if (TDef::HasBenefitPaymentTerm(q) && q.BenefitPaymentTerm() == 0) return gap(29, "DSNVAL.83");
        if (TDef::HasCommutation(code) && q.BenefitCommutationAllowed().empty()) return gap(12, "DSNVAL.69");
        if (q.BenefitFundingOption().empty()) return gap(13, "DSNVAL.26");
        if (TDef::HasPortfolio(q.BenefitTermType()) && q.BenefitPortfolio().empty()) return gap(16, "DSNVAL.74");
        if (q.BenefitGuaranteeOption().empty()) return gap(2, "DSNVAL.27");
        if (q.BenefitStepTerm() == 0 && TDef::HasStepTerm(q.BenefitFundingOption())) return gap(23, "DSNVAL.79");
        if (q.BenefitGrowthOption().empty()) return gap(4, "DSNVAL.31");
        if (q.BenefitGrowthType().empty()) return gap(15, "DSNVAL.32");
        // The text form tells a maximum left blank from one entered as 0.
        if (q.BenefitCommissionMaximumString().empty()) return gap(21, "DSNVAL.33", kErrorLevelWarning);
        if ((code == "RFTA" || code == "IMVS") && q.BenefitTransferWithPenalty().empty())
            return gap(39, "DSNVAL.99", kErrorLevelWarning);
        bool showOption = false;
        // The answer comes back through showOption, which starts as false; the return value is not
        // used.
        HasBenefitUpdateTotalOption(showOption);
        if (showOption && q.BenefitUpdateTotalOption().empty()) return gap(22, "DSNVAL.34", kErrorLevelWarning);
        if (ShowActNetIncome && q.LifeAssuredActualNetIncome() == 0) return gap(85, "DSNVAL.122");
        if (code == "BUPP" && q.LifeAssuredGrossProfessionalFees() == 0) return gap(86, "DSNVAL.123");
        if (code == "BUPS" && q.LifeAssuredTurnoverLessCostOfSales() == 0) return gap(87, "DSNVAL.124");
        // Reached only when the benefit's own details are complete. The extended check then gives
        // the final answer, and it can set the field and code but not the level, which stays as an
        // error.
        if (code == "WDFB" && q.HasLinkedBenefits())
            return ValidateExtendedBenefitDetailsEntered(ErrorField, ErrorMessageCode);
        return true;
    });
}
// The rule reports a breach by raising; the frame turns that into False, and reaching the return
// means the premium passed.
bool TKLumoraQuoteService::ValidateBenefitPremium(bool Silent) {
    return RunInFrame(Op::ValidateBenefitPremium, Silent, TFrameWalk::FourTables, [this] {
        TPMValidationDSNImpl::ValidateBenefitPremium(*FQuote, TPMValidationDSNImpl::SettingsLanguage());
        return true;
    });
}

bool TKLumoraQuoteService::ValidateSumAssured(std::string& ErrorLevel, bool Silent, std::string& Pmerror) {
    return RunInFrame(Op::ValidateSumAssured, Silent, TFrameWalk::FourTables, [&] {
        // Cleared first, so that a level from an earlier check is not taken for this one's.
        ErrorLevel.clear();
        TPMValidationDSNImpl::ValidateSumAssured(*FQuote, ErrorLevel, Silent, Pmerror);
        return true;
    });
}

// Checks the premium first, then the sum assured. Whichever fails, the opposite figure is cleared
// together with what depends on the amounts, and the field points at the failing one: 8 for the
// premium, 6 for the sum assured.
bool TKLumoraQuoteService::ValidatePremiumAndSumAssured(std::int16_t& ErrorField, std::string& ErrorLevel,
                                                        bool Silent) {
    if (!ValidateBenefitPremium(Silent)) {
        FQuote->ClearBenefitInsuredAmount();
        FQuote->ClearBenefitAmountDependantCalculatedValues();
        ErrorField = 8;
        return false;
    }
    std::string pmError;
    if (!ValidateSumAssured(ErrorLevel, Silent, pmError)) {
        FQuote->ClearBenefitTotalPremium();
        FQuote->ClearBenefitAmountDependantCalculatedValues();
        ErrorField = 6;
        return false;
    }
    return true;
}
// Checks the figure the user entered, then the details, then the riders, and stops at the first
// stage that fails. The field and column found on the way are local, so the caller learns only
// pass or fail.
bool TKLumoraQuoteService::ValidateBenefit(bool Silent) {
    std::string level, pmError;
    const bool entered = FQuote->BenefitInsuredAmountEntered() ? ValidateSumAssured(level, Silent, pmError)
                                                               : ValidateBenefitPremium(Silent);
    if (!entered) return false;
    std::int16_t field = 0;
    if (!ValidBenefitDetails(field, Silent)) return false;
    std::int32_t column = 0;
    return ValidRiders(column, Silent);
}
// For a funeral benefit the check also writes: the settings are copied to the members first,
// because each member is then checked with them. The copy happens even when the funeral benefit's
// own check has failed; the member checks do not.
bool TKLumoraQuoteService::ValidBenefitDetails(std::int16_t& ErrorField, bool Silent) {
    if (FQuote->IsLinkedBenefit()) return true;
    return RunInFrame(Op::ValidBenefitDetails, Silent, TFrameWalk::None, [&] {
        bool result = PMValidBenefitDetails(ErrorField, Silent);
        if (!FQuote->IsCurrentBenefitFuneral()) return result;
        std::vector<TRefusedCover> refused;
        CopyFuneralSettingsToMembers(refused);
        TMemTable& members = FQuote->Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
        for (members.First(); result && !members.Eof(); members.Next()) {
            // A member that cannot be covered is told of once, as a refused cover; its
            // own checks would only refuse it again.
            const bool passedOver = std::any_of(refused.begin(), refused.end(), [&](const TRefusedCover& r) {
                return r.LifeSeqNo == FQuote->LinkedBenefitClientSeqNo() &&
                       r.BenefitSeqNo == FQuote->LinkedBenefitLinkedBenefitSeqNo();
            });
            if (!passedOver) result = ValidFuneralMember(ErrorField, Silent);
        }
        return result;
    });
}

// Expects the funeral benefit's link row to be current. It makes the member's benefit current,
// checks it and puts the rows back. A sum assured that fails reports field 25 for a WDFB member
// and 26 for the others.
bool TKLumoraQuoteService::ValidFuneralMember(std::int16_t& ErrorField, bool Silent) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    // Read on the funeral benefit's link row, before the member's benefit is current.
    const std::int16_t amountField = q.LinkedBenefitLinkedBenefitDescription() == "WDFB" ? 25 : 26;
    TQuotePositionGuard places(q, true);  // put back pass or fail
    // A member whose benefit is gone is reported by the details check; the funeral
    // benefit is not checked again in its place.
    if (!q.SelectBenefitOnLife(q.LinkedBenefitClientSeqNo(), q.LinkedBenefitLinkedBenefitSeqNo())) return true;
    std::string level, pmError;
    if (!ValidateSumAssured(level, Silent, pmError)) {
        ErrorField = amountField;
        return false;
    }
    // The inner check is called directly, because ValidBenefitDetails returns True at once for a
    // linked benefit and would check nothing.
    return PMValidBenefitDetails(ErrorField, Silent);
}

bool TKLumoraQuoteService::PMValidRider(std::int32_t& ErrorCol, bool Silent) {
    return RunInFrame(Op::PMValidRider, Silent, TFrameWalk::None, [&] {
        TKDesignerQuoteDataEntity& q = *FQuote;
        TPMValidationDSNImpl::ValidateRider(q, ErrorCol);  // set also when the rule fails
        // The cover term rule applies to this kind of rider alone; the others are done once the
        // general rider rule has let them through.
        if (!TDef::IsLongevityIncomeProtectorRider(q.RiderBenefitDescription())) return true;
        return ValidRiderBenefitCoverTerm(q.RiderBenefitDescription(), q.BenefitFundingOption(),
                                          q.LifeAssuredGender(), CountryState().CountryCode, q.PackageCode(),
                                          q.BenefitTerm());
    });
}

// Goes through all the riders even after one fails, so one run can report several; a single
// failure makes the result False. A column of 0 after a rider's check is the sign to take that
// rider off the benefit.
bool TKLumoraQuoteService::ValidRiders(std::int32_t& ErrorCol, bool Silent) {
    return RunInFrame(Op::ValidRiders, Silent, TFrameWalk::None, [&] {
        TKDesignerQuoteDataEntity& q = *FQuote;
        // The riders by number, so that a removal neither skips the next rider nor
        // visits one twice; a rider a rule removed meanwhile is passed over.
        std::vector<std::string> riders;
        TMemTable& table = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        for (table.First(); !table.Eof(); table.Next()) riders.push_back(q.RiderBenefitSeqNo());
        bool result = true;
        for (const std::string& rider : riders) {
            // Selecting by number also makes the rider current, which the check below relies on.
            if (!q.SelectRiderBenefit(rider)) continue;
            if (!PMValidRider(ErrorCol, Silent)) result = false;
            // No longer valid for its benefit, and the adviser has been told.
            if (ErrorCol == 0) q.RemoveRiderBenefit(q.LifeAssuredSeqNo(), q.BenefitSeqNo(), rider);
        }
        return result;
    });
}
bool TKLumoraQuoteService::RiderBenefitDetailsEntered() { return !HasFCORiderWithNoInsuredAmount(); }

bool TKLumoraQuoteService::RiderBenefitDetailsEntered(std::string& ErrorMessageCode) {
    const bool missing = HasFCORiderWithNoInsuredAmount();
    // Emptied on success, so a code from an earlier check does not remain.
    ErrorMessageCode = missing ? "DSNVAL.48" : "";
    return !missing;
}

// Moves the rider cursor without putting it back: it ends on the rider at fault, or past the last
// one when none is found.
bool TKLumoraQuoteService::HasFCORiderWithNoInsuredAmount() {
    TMemTable& riders = FQuote->Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next())
        if (TPMDefinitionDSNImpl::IsFutureCover(FQuote->RiderBenefitDescription(), "S") &&
            FQuote->RiderInsuredAmount() == 0)
            return true;  // that rider is left current
    return false;
}

bool TKLumoraQuoteService::ValidateDependantMainBenefits() {
    return RunInFrame(Op::Other, false, TFrameWalk::None, [this] {
        TPMValidationDSNImpl::ValidateDependantMainBenefits(*FQuote);
        return true;
    });
}
// Walks the current life's benefits and checks those not yet calculated: details first, then
// riders, then the product rules if asked for. It stops at the first that fails and leaves that
// one current, so the caller can open it for correction.
bool TKLumoraQuoteService::ValidateBenefitDetailForLife(std::int16_t& ErrorField, std::int16_t& ErrorLevel,
                                                        std::string& MessageCode, bool Silent,
                                                        bool DoCallPMValidations, bool KeepBookmarks) {
    bool result = true;
    RunInFrame(Op::Other, Silent, TFrameWalk::None, [&] {
        TKDesignerQuoteDataEntity& q = *FQuote;
        TBookmark lr, la, benefit, rider;
        // Only taken on request, and the restore and the release below depend on the same flag.
        if (KeepBookmarks) GetAllQuoteBookmarks(lr, la, benefit, rider);
        try {
            TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
            for (benefits.First(); result && !benefits.Eof();) {
                // A calculated benefit is passed over without any check, so clearing its
                // calculated values is what brings it back into this walk.
                if (q.IsCurrentBenefitCalculated()) {
                    benefits.Next();
                    continue;
                }
                if (!TFQuoteHelper::GetLongevityLink(q.BenefitDescription()).empty()) {
                    // Without longevity on the benefit the answer is forced to "No". With it,
                    // "Yes" is filled in only where nothing was answered, so an earlier choice
                    // survives.
                    if (!q.CurrentBenefitHasLongevity())
                        q.SetNeedLongevity("No");
                    else if (q.NeedLongevity().empty())
                        q.SetNeedLongevity("Yes");
                }
                bool passed = BenefitDetailsEntered(ErrorField, ErrorLevel, MessageCode, false,
                                                    q.LifeAssuredActualNetIncome() > 0, false);
                if (passed) {
                    MessageCode.clear();
                    passed = RiderBenefitDetailsEntered(MessageCode);
                }
                // The product rules run only on complete details, so a missing entry is reported
                // as a gap and not as a broken rule.
                if (DoCallPMValidations && passed) passed = ValidateBenefit(Silent);
                result = passed;
                if (passed) benefits.Next();  // else the benefit at fault stays current
            }
            // Restored only after a full pass; after a failed check the rows stay where the fault
            // was found.
            if (KeepBookmarks && result) SetAllQuoteBookmarks(lr, la, benefit, rider);
        } catch (const Exception& e) {
            // The walk ends here with the result it had; the failure is only logged.
            LogMessage(std::string("Exception(TKLumoraQuoteService.ValidateBenefitDetailForLife) ") + e.what());
        }
        // Outside the try, so the bookmarks are released after a pass, a failed check or a logged
        // failure alike.
        if (KeepBookmarks) FreeAllQuoteBookmarks(lr, la, benefit, rider);
        return true;
    });
    // The frame's own answer is not used: its body returns True even when a benefit failed, and
    // the real result is kept in the outer variable.
    return result;
}
bool TKLumoraQuoteService::HasBenefitUpdateTotalOption(bool& ShowOption) {
    return TPMDefinitionDSNImpl::HasTotalOption(*FQuote, ShowOption);
}

// True means the rider's amount may not be typed in. The answer depends on the rider code alone,
// so it can be asked before such a rider is on the quote.
bool TKLumoraQuoteService::CandNotEditRiderBenefitAmount(const std::string& RiderCode) {
    using D = TPMDefinitionDSNImpl;
    return D::IsPremiumWaiverRiderBenefit(RiderCode) || D::IsReinstatementRiderBenefit(RiderCode) ||
           D::IsReturnOfPremiumBenefit(RiderCode) || RiderCode == "LATF" || RiderCode == "LAWF" ||
           D::IsLongevityRider(RiderCode) || TKDesignerQuoteDataEntity::IsSpecifiedClaimEventEnhancer(RiderCode) ||
           D::IsCompleteFamilyProtectionBenefit(RiderCode) || D::IsIncomeEnhancerRider(RiderCode);
}

bool TKLumoraQuoteService::IsInvestmentBenefit() {
    return TPMDefinitionDSNImpl::IsInvestmentBenefit(FQuote->BenefitTemporaryCode());
}
// The list of refused covers is dropped here, but each refusal has by then been logged and added
// to the pipeline's list if one is set.
void TKLumoraQuoteService::UpdateCurrentFuneralsLinkedBenefits() {
    std::vector<TRefusedCover> refused;
    CopyFuneralSettingsToMembers(refused);
}

// No failure step of its own: a failure passes on to the caller (the benefit check's
// frame, or the benefit screen, which shows it), and what was written before it stays.
void TKLumoraQuoteService::CopyFuneralSettingsToMembers(std::vector<TRefusedCover>& Refused) {
    // The settings are read into locals before the walk. Once a member's benefit is selected, the
    // same getters read the member's row and no longer the funeral benefit's.
    TKDesignerQuoteDataEntity& q = *FQuote;
    const std::string fundingOption = q.BenefitFundingOption();
    const double fundingPercentage = q.BenefitFundingOptionPercentage();
    const double growthPercentage = q.BenefitGrowthPercentage();
    const double commissionMaximum = q.BenefitCommissionMaximum();
    const double commissionUpfront = q.BenefitCommissionUpfront();
    const double commissionAsAndWhen = q.BenefitCommissionAsAndWhen();
    const std::string growthOption = q.BenefitGrowthOption();
    const std::string growthType = q.BenefitGrowthType();
    const std::string termType = q.BenefitTermType();
    const std::string guaranteeOption = q.BenefitGuaranteeOption();
    const double extendedAmount = q.DefaultExtendedBenefitInsuredAmount();
    const std::string underwritingOption = q.BenefitUnderwritingOption();
    const std::int16_t term = q.BenefitTerm();
    const std::string termTypeTemp = q.BenefitTermTypeTemp();

    TMemTable& members = q.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    for (members.First(); !members.Eof(); members.Next()) {
        // Life, benefit number and code come from the link row, so they are read before the
        // selection moves the cursors.
        const std::string life = q.LinkedBenefitClientSeqNo();
        const std::string linkedBenefit = q.LinkedBenefitLinkedBenefitSeqNo();
        const std::string code = q.LinkedBenefitLinkedBenefitDescription();
        TBookmark lr, la, benefit, rider, linked;
        // Taken anew for each member, with the link table included, because selecting the member's
        // benefit moves the cursors and the loop must continue from the same link row.
        q.GetAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
        // A member whose benefit is gone is skipped: its settings would otherwise land
        // on the funeral benefit itself.
        const bool found = q.SelectBenefitOnLife(life, linkedBenefit);
        if (!found) {
            LogMessage("The funeral member's benefit " + linkedBenefit + " of life " + life +
                       " is not on the quote; its settings are not copied.");
            // The skipped member needs the same restore and release as the normal end of the loop,
            // since continue jumps over it.
            q.SetAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
            q.FreeAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
            continue;
        }
        // The code decides which term and growth settings a member gets. WDEF takes the default
        // extended amount and its own term type, WDFB follows the funeral benefit's term, and TDCH
        // has no growth. Another code receives just the shared settings below.
        if (code == "WDEF") {
            q.SetBenefitInsuredAmount(extendedAmount);
            q.SetBenefitTermType("FE");
            q.SetBenefitGrowthOption(growthOption);
            q.SetBenefitGrowthType(growthType);
        } else if (code == "WDFB") {
            q.SetBenefitTermType(termType);
            q.SetBenefitTerm(term);
            q.SetBenefitTermTypeTemp(termTypeTemp);
            q.SetBenefitGrowthOption(growthOption);
            q.SetBenefitGrowthType(growthType);
        } else if (code == "TDCH") {
            // The child's amount comes after its cover term: past the children's ages
            // there is neither.
            q.SetBenefitTermType("FC");
            q.SetBenefitGrowthOption("NON");
            q.SetBenefitGrowthType("NONE");
        }
        // Marks the amount as the given figure, so pricing derives the premium from it and
        // ValidateBenefit checks the sum assured.
        q.SetBenefitInsuredAmountEntered(true);
        q.SetBenefitFundingOption(fundingOption);
        q.SetBenefitFundingOptionPercentage(fundingPercentage);
        q.SetBenefitGrowthPercentage(growthPercentage);
        q.SetBenefitCommissionMaximum(commissionMaximum);
        q.SetBenefitCommissionUpfront(commissionUpfront);
        q.SetBenefitCommissionAsAndWhen(commissionAsAndWhen);
        q.SetBenefitGuaranteeOption(guaranteeOption);
        q.SetBenefitUnderwritingOption(underwritingOption);
        // A member covered on the main member's terms is underwritten.
        if (code == "WDFB") TDef::GetOccupationLoading(q);
        try {
            // Comes after the term type and term are written, and before the child's amount: if
            // the term is refused, the amount line is skipped and the row keeps the amount it had.
            TPMValuesDSNImpl::CalcCoverTerm(q);
            if (code == "TDCH")
                q.SetBenefitInsuredAmount(TDef::GetFuneralBenefitKidInsuredAmount(q.LifeAssuredAgeNextBirthday()));
        } catch (const ECoverTermRefused& e) {
            // Left unpriced, as the date refresh leaves it; the other members go on.
            RefuseCoverHere(e.what(), Refused);
        }
        // Also reached after a refused cover, so the next member starts from the funeral benefit's
        // rows again.
        q.SetAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
        q.FreeAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
    }
}

}  // namespace vx
