/*
 * Keeps running cover totals per cover group and supplies the shared pieces the validation rules
 * use to raise, warn, notify and word amounts. The totals are members of the object, so they build
 * up from call to call until they are reset. The reporting helpers keep no totals: a rule reads
 * the special quote state, then either raises a coded exception or records an override in the
 * quote. Raised codes leave by exception, while notices are shown as a dialog.
 */
#include "quoteservice/pmvalidation.h"

#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

TPMValidationDSNImpl::TPMValidationDSNImpl(void* Parent) : FParent(Parent) {}

TPMValidationDSNImpl::~TPMValidationDSNImpl() = default;

// Maps a group number to the member holding its total, so the caller can add to it in place.
// Groups 10, 30 and 31 share one total: 100 added under 10 and 50 under 30 make 150. An unknown
// group gives null, which callers must test for.
double* TPMValidationDSNImpl::CoverGroupTotal(int Group) {
    switch (Group) {
        case 1: return &LastSurvDeathAmount;
        case 2: return &LumpSumDeathAmount;
        case 3: return &CriticalIllnessCoreAmount;
        case 4: return &UnnaturalDeathAmount;
        case 5: return &ClassicCriticalIllnessAmount;
        case 6: return &FutureCoverDisAmount;
        case 7: return &LumpSumDisabilityPhysicalAmount;
        case 10:
        case 30:
        case 31: return &IncomeProtectorAmount;
        case 11: return &FutureCoverDeathAmount;
        case 13: return &PhImpairmentAmount;
        case 16: return &HIVAmount;
        case 17: return &StudentFutureCoverAmount;
        case 18: return &FunctionalProtectorAmount;
        case 22: return &BUPRAmount;
        case 65: return &DeathIncomeAmount;
        default: return nullptr;
    }
}

void TPMValidationDSNImpl::AddToCoverGroupTotal(int Group, int ExceptionGroup, double Amount, double& Total) {
    if (double* total = CoverGroupTotal(Group)) {
        *total += Amount;
        // Group 65 is accumulated but not reported: Total keeps the value the caller passed in.
        if (Group != 65) Total = *total;
    } else {
        Total = 0;
    }
    // The exception group is booked after Total is set, so its amount does not show in Total
    // unless a later call reports that group. A number without a total is ignored.
    if (ExceptionGroup == 1) {
        // Here the amount replaces the total instead of adding to it: 100 and then 50 leave 50,
        // where another exception group would hold 150.
        LastSurvDeathAmount = Amount;
    } else if (double* total = CoverGroupTotal(ExceptionGroup)) {
        *total += Amount;
    }
}

// Reads a total without changing it. A group not listed leaves Total untouched, so the caller
// should give it a value first.
void TPMValidationDSNImpl::GetCoverGroupTotal(int Group, double& Total) const {
    switch (Group) {
        case 1: Total = LastSurvDeathAmount; break;
        case 2: Total = LumpSumDeathAmount; break;
        case 3: Total = CriticalIllnessCoreAmount; break;
        case 4: Total = UnnaturalDeathAmount; break;
        case 5: Total = ClassicCriticalIllnessAmount; break;
        case 6: Total = FutureCoverDisAmount; break;
        case 7: Total = LumpSumDisabilityPhysicalAmount; break;
        case 10: Total = IncomeProtectorAmount; break;
        case 11: Total = FutureCoverDeathAmount; break;
        case 13: Total = PhImpairmentAmount; break;
        case 16: Total = HIVAmount; break;
        case 17: Total = StudentFutureCoverAmount; break;
        case 18: Total = FunctionalProtectorAmount; break;
        case 22: Total = BUPRAmount; break;
        default: break;
    }
}

// Every total that CoverGroupTotal can hand out is cleared here. A new total must be added to this
// list too, or amounts from an earlier run carry over into the next.
void TPMValidationDSNImpl::ResetCoverGroupTotals() {
    LumpSumDeathAmount = CriticalIllnessCoreAmount = ClassicCriticalIllnessAmount = FutureCoverDisAmount = 0;
    LumpSumDisabilityPhysicalAmount = UnnaturalDeathAmount = LastSurvDeathAmount = 0;
    LastSurvDeathAmountGlobalPolicySum = PhImpairmentAmount = IncomeProtectorAmount = DeathIncomeAmount = 0;
    HIVAmount = FunctionalProtectorAmount = StudentFutureCoverAmount = FutureCoverDeathAmount = BUPRAmount = 0;
}

// ---------------------------------------------------------------------------------
// Reporting

TSpecialQuoteState TPMValidationDSNImpl::SpecialQuoteState(const TKDesignerQuoteDataEntity& DAOFQuote) {
    // The comparison is exact, so an empty value or another spelling such as "yes" gives Neither,
    // and the checks built on this state then neither raise nor record.
    const std::string s = DAOFQuote.SpecialQuote();
    if (s == "Yes") return TSpecialQuoteState::Yes;
    if (s == "No") return TSpecialQuoteState::No;
    return TSpecialQuoteState::Neither;
}

// Applies one limit according to the special quote state. Kept is called only when the answer is
// needed, and at most once, so it may be costly but should not be relied on for side effects.
void TPMValidationDSNImpl::CheckOverriddenLimit(TKDesignerQuoteDataEntity& DAOFQuote, int OverrideProperty,
                                                const std::function<bool()>& Kept, std::string_view Code,
                                                const std::function<void()>& Raise) {
    switch (SpecialQuoteState(DAOFQuote)) {
        case TSpecialQuoteState::No:
            if (!Kept()) Raise();
            return;
        case TSpecialQuoteState::Yes:
            // A limit that is kept writes an empty string, so a code recorded by an earlier check
            // disappears once the value is back within the limit.
            DAOFQuote.SetStringByIndex(OverrideProperty, Kept() ? std::string() : std::string(Code));
            return;
        case TSpecialQuoteState::Neither: return;
    }
}

// Does not return. Callers rely on this and place no return after it, so cleanup has to come
// before the call or sit in a destructor.
void TPMValidationDSNImpl::RaiseValidation(std::string_view Code) { throw EDERoziValidationException::Create(Code); }

void TPMValidationDSNImpl::RaiseValidationFmt(std::string_view Code, const TMsgArgs& Args) {
    throw EDERoziValidationException::CreateFmt(Code, Args);
}

void TPMValidationDSNImpl::RaiseValidationWithParams(std::string_view Code, const TMsgArgs& Params) {
    throw EDERoziValidationException::CreateWithParams(Code, Params);
}

// Throws a type of its own, so a handler can tell a warning from a failed validation.
void TPMValidationDSNImpl::RaiseWarning(std::string_view Code) { throw EDERoziWarningException::Create(Code); }

// Unlike the raising functions, this shows the message and returns, so the rule that called it
// carries on.
void TPMValidationDSNImpl::NoticeFromCode(std::string_view Code, const TMsgArgs& Params) {
    DERoziMessageDlgFromCode(Code, Params, TMsgDlgType::mtWarning);
}

void TPMValidationDSNImpl::NoticeText(std::string_view Text) { AppMessageDlg(Text, TMsgDlgType::mtWarning); }

std::string TPMValidationDSNImpl::CurrencyAmountText(double Amount) {
    return CountryState().CurrencySymbol + AmountText(Amount);
}

std::string TPMValidationDSNImpl::AmountText(double Amount) { return FloatToStr(Amount); }

std::string TPMValidationDSNImpl::SettingsLanguage() { return ProgramSettings().ApplicationSettings.Settings.Language; }

std::string TPMValidationDSNImpl::BenefitDescriptionText(std::string_view Language, std::string_view Code,
                                                         std::string_view Level) {
    return TPMDefinitionDSNImpl::GetBenefitDescription(Language, Code, Level, "");
}

std::string TPMValidationDSNImpl::BenefitLabel(std::string_view Language, std::string_view Code,
                                               std::string_view Level) {
    return BenefitDescriptionText(Language, Code, Level) + " (" + std::string(Code) + ")";
}

// Spaced only decides the blank before the bracket: "2 - Name (CODE)" with it, "2 - Name(CODE)"
// without.
std::string TPMValidationDSNImpl::TermLabel(int Number, std::string_view Language, std::string_view Code,
                                            std::string_view Level, bool Spaced) {
    return IntToStr(Number) + " - " + BenefitDescriptionText(Language, Code, Level) + (Spaced ? " (" : "(") +
           std::string(Code) + ")";
}

double TPMValidationDSNImpl::ScaledLimit(const TKDesignerQuoteDataEntity& DAOFQuote, double MonthlyLimit) {
    // Limits are held per month. Frequency "A" multiplies by the adjustment factor, so a limit of
    // 1000 with a factor of 12 would become 12000; any other frequency uses the monthly figure
    // unchanged.
    if (DAOFQuote.LmrQuoteFrequency() != "A") return MonthlyLimit;
    return MonthlyLimit * TPMStoredProcDSN::GetFrequencyAdjustmentFactor();
}

}  // namespace vx
