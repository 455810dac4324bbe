#pragma once
// The per-quote service through which the screens validate and price one quote. It
// keeps no quote data of its own: every operation works on the quote at its current
// rows, inside one frame that owns the quote's transaction only when none is open,
// keeps or restores the current rows, and reports a failure as a dialog or passes
// it on to the caller by the operation's Silent switch.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quotemodel/dataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

class TKDesignerQuoteDataEntity;

// The user-role object of a service; nothing fills its roles, so it grants none.
class TKLumoraUserService {
public:
    TKLumoraUserService() = default;
    bool HasRole() const { return false; }

private:
    std::vector<std::uint8_t> FUserRole;
};

// The operations whose failure step differs from the common one.
enum class TServiceOperation {
    ValidateBenefitPremium,
    ValidateSumAssured,
    FinalValidateAllBenefits,
    QuoteCalcs,
    ValidRiders,
    PMValidRider,
    ValidBenefitDetails,
    BenefitDetailsEntered,
    BenefitCalcsOfLives,
    ValidateQuoteIntro,
    ValidateLifeDetail,
    ValidateBenefitAgesForBuyAndSell,
    ValidateDetailForAllLives,
    ValidateAndCalcQuote,
    Other,  // every operation without a Silent switch
};

// What a failure clears, after the rollback, on the benefit at fault.
enum class TFailureClear { Nothing, InsuredAmount, TotalPremium };
// When the failure travels on to the caller as the same exception.
enum class TFailureRaise { Never, WhenSilent, Always };
// When the failure's message is shown in an error dialog.
enum class TFailureDialog { Never, WhenNotSilent, Always, OutsideProductModelFamily };
// Where the current rows are after a failure.
enum class TFailurePlaces { AtFault, RestoredWhenShown };

struct TFramePolicy {
    TServiceOperation Operation;
    const char* Name;
    TFailureClear Clear;
    TFailureRaise Raise;
    TFailureDialog Dialog;
    TFailurePlaces Places;
    bool Absorbs;  // a failure is taken in: the work done stands and the result is True
};
const TFramePolicy& FramePolicy(TServiceOperation operation);

// Which current rows an operation saves and restores on normal completion.
enum class TFrameWalk { None, FourTables, WithLinkedBenefits };

// The stages' timing lines: "Exec time(<stage>) = <ms> ms" in the log.
class TStageTimer {
public:
    TStageTimer() { Restart(); }
    void Restart() { start_ = std::chrono::steady_clock::now(); }
    // Writes the stage's line with the milliseconds since the last restart.
    void Line(std::string_view stage) const;

private:
    std::chrono::steady_clock::time_point start_;
};

inline constexpr std::int16_t kErrorLevelError = 1;
inline constexpr std::int16_t kErrorLevelWarning = 2;

class TKLumoraQuoteService {
public:
    explicit TKLumoraQuoteService(TKDesignerQuoteDataEntity& AQuote);
    ~TKLumoraQuoteService();
    TKLumoraQuoteService(const TKLumoraQuoteService&) = delete;
    TKLumoraQuoteService& operator=(const TKLumoraQuoteService&) = delete;

    TKDesignerQuoteDataEntity& Quote() const { return *FQuote; }
    TPMValidationDSNImpl& PMValidationDSNImpl() const { return *PMValidation; }
    const TKLumoraUserService& LumoraUserService() const { return *FLumoraUserService; }

    // Age next birthday and occupation class of every life; the life-role table is
    // left at its end. Failures are shown in an error dialog.
    void CalcAgeAndOccClassOfAllLives();

    void GetAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                              TBookmark& RiderPlace) const;
    void SetAllQuoteBookmarks(const TBookmark& LRPlace, const TBookmark& LAPlace, const TBookmark& BenefitPlace,
                              const TBookmark& RiderPlace);
    void FreeAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                               TBookmark& RiderPlace) const;

    // The frame of every operation: Body runs inside the quote's transaction (opened
    // only when none is open, closed on every path), with the current rows of Walk
    // saved and put back when it completes. On a failure of the exception family the
    // policy of Operation decides the rest; FailureMessage, when given, receives the
    // failure's text. A warning's correction stands. Any other exception closes the
    // transaction and passes on.
    bool RunInFrame(TServiceOperation Operation, bool Silent, TFrameWalk Walk, const std::function<bool()>& Body,
                    std::string* FailureMessage = nullptr);
    // One of the operation's own checks, run inside its frame: when the check fails
    // with a rule's exception, what the operation wrote before it stands (the frame
    // commits instead of rolling back) and the failure then takes the frame's failure
    // step. Any other exception still rolls the operation back.
    void RunOwnCheck(const std::function<void()>& Check);

    // A failed check of captured input: the field and code set, False returned.
    static bool FailCheck(std::int16_t& ErrorField, std::string& ErrorMessageCode, std::int16_t Field,
                          std::string_view Code);

    // Life checks and life calculations.
    // The full check of the current life's personal details: names, gender and date of
    // birth (every field when CheckAll), name lengths, the rewards-programme fields
    // (CheckOvalis), the student package, the same client on two lives, then the
    // product-model rules of the date of birth, the split of working time and (CheckAll)
    // the income. After a pass the current rows are back where they were; after a
    // failure the life at fault stays current.
    bool ValidateLifeDetail(bool LifeOnRider, bool CheckAll, std::int16_t& ErrorField, std::string& ErrorMessageCode,
                            bool Silent, bool CheckOvalis);
    // ValidateLifeDetail as the benefits need it: not on a rider, every field when the
    // life's benefits ask for it, the rewards-programme fields checked.
    bool ValidateLifeDetailForBenefits(std::int16_t& ErrorField, std::string& ErrorMessageCode, bool Silent);
    // Whether the current life needs every personal field: it has a benefit that is no
    // investment, no retirement annuity and no linked benefit (a linked funeral benefit
    // counts), or it is the second life of a premium waiver or a last-death benefit.
    bool CheckAllPersonalDetailOnLife();
    // Checks of captured input: False with the field and the message code at the first
    // gap; nothing raised, nothing changed.
    bool LifeDetailsEntered(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    bool LifeNamesGenderAndDateOfBirthEntered(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    // First name, second name and surname at most 40 characters each.
    bool ValidFieldLengthConstraints(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    // Weight 25 to 250 kg and height 0.6 to 2.6 m once both are captured.
    bool GetAllowedBMIRanges(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    // The student package's education and occupations.
    bool LifeQualifiesForStudent(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    // Age next birthday, occupation and impairment class, the retirement-booster age
    // (65 when none) and the other maturity date of the current life.
    void CalcAgeAndMaturityDateAndOccClassOfLife();
    // The current life's net income for the current benefit.
    double GetCalculatedNetIncome();

    // Benefit and life detail checks.
    // The product-model rules of the current benefit in their order; ErrorField names
    // the field of the rule that failed (the frame's failure step follows).
    bool PMValidBenefitDetails(std::int16_t& ErrorField, bool Silent);
    // The members of the current funeral benefit: each member's surname, date of birth
    // and gender, a linked funeral benefit's amount, and the default extended amount
    // when an extended-family member is there. Nothing raised.
    bool ValidateExtendedBenefitDetailsEntered(std::int16_t& ErrorField, std::string& ErrorCode);
    // Whether the source of funds must be captured for the current benefit's premium.
    bool BenefitHaveToCaptureFundSource();
    // The current benefit is an investment or a single or recurring retirement annuity.
    bool IsInvestmentOrRABenefit();
    // The current life's rewards-programme fields on the personal sheet and on the
    // discount sheet; False with the field and the code, nothing raised for the input.
    bool ValidateLifeOvalisFieldsOnPersonalSheet(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    // Clears an active-days value that is not one of the allowed bands.
    bool ValidateLifeDiscountDetailSheet(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    // A main-benefit term at least the product's minimum cover term of the rider code.
    // The current country's code is used; CountryCode is taken for the callers' sake.
    bool ValidRiderBenefitCoverTerm(const std::string& RiderBenefitDescription, const std::string& Fundingoption,
                                    const std::string& Lifeassuredgender, const std::string& CountryCode,
                                    std::int32_t PackageCode, std::int32_t MainBenefitTerm);

    // Benefit and rider checks.

    // Whether every field the current benefit needs is captured, in a fixed order; the
    // first gap sets ErrorField, ErrorLevel (1 error, 2 warning) and the message code.
    // A linked benefit passes. Changes nothing; only a failing product-model answer
    // takes the frame's failure step.
    bool BenefitDetailsEntered(std::int16_t& ErrorField, std::int16_t& ErrorLevel, std::string& ErrorMessageCode,
                               bool AllowEmpty, bool ShowActNetIncome, bool Silent);
    // The premium rule of the current benefit; a failure clears the insured amount.
    bool ValidateBenefitPremium(bool Silent);
    // The sum-assured rule of the current benefit and its riders; ErrorLevel and
    // Pmerror are the rule's and passed through. A failure clears the total premium.
    bool ValidateSumAssured(std::string& ErrorLevel, bool Silent, std::string& Pmerror);
    // The premium check (ErrorField 8 on failure), then the amount check (6).
    bool ValidatePremiumAndSumAssured(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent);
    // The check of the entered side, then the benefit's details and its riders.
    bool ValidateBenefit(bool Silent);
    // The product-model details of the current benefit; a funeral benefit's settings
    // are first copied to its members, and each member's amount and details checked.
    bool ValidBenefitDetails(std::int16_t& ErrorField, bool Silent);
    // The current rider's rule; ErrorCol 0 means the rider is no longer valid.
    bool PMValidRider(std::int32_t& ErrorCol, bool Silent);
    // Every rider of the current benefit; a rider reported as no longer valid (its
    // message shown) is removed from the quote.
    bool ValidRiders(std::int32_t& ErrorCol, bool Silent);
    // False when a future-cover rider of the current benefit has no amount (left current).
    bool RiderBenefitDetailsEntered();
    // The same, with "DSNVAL.48" as the code of a rider without an amount.
    bool RiderBenefitDetailsEntered(std::string& ErrorMessageCode);
    bool HasFCORiderWithNoInsuredAmount();
    bool ValidateDependantMainBenefits();
    // Every not yet calculated benefit of the current life, stopping at the first that
    // fails with that benefit current. A failure raised inside the walk ends it with the
    // result it had; it is logged and shown nowhere.
    bool ValidateBenefitDetailForLife(std::int16_t& ErrorField, std::int16_t& ErrorLevel, std::string& MessageCode,
                                      bool Silent, bool DoCallPMValidations, bool KeepBookmarks);
    bool HasBenefitUpdateTotalOption(bool& ShowOption);
    // True when the adviser may not type the amount of a rider with this code.
    bool CandNotEditRiderBenefitAmount(const std::string& RiderCode);
    bool IsInvestmentBenefit();
    // Copies the current funeral benefit's settings to its members' linked benefits. A
    // member whose cover term would be shorter than a year is passed over without a
    // raise: it gets term 0, which its funeral benefit's pricing passes over, and the
    // pipeline running meanwhile fails on it with the refused cover's message.
    void UpdateCurrentFuneralsLinkedBenefits();

    // Benefit calculations and date-driven recalculation.

    // Prices the current benefit forward from its amount or in reverse from its
    // premium, then checks premium and amount (ErrorField 8 or 6 on failure).
    bool BenefitCalcs(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent);
    // Prices every benefit of the current life, stopping at the first failure with that
    // benefit current; TotalCommissionAsAndWhenAmount gets the sum of those priced.
    bool BenefitCalcsOfLife(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent);
    // The cover term of the current benefit and its riders; null is the service's quote.
    void PMCalcCoverTerm(TKDesignerQuoteDataEntity* AQuote = nullptr);
    void UpdateQuoteForDateChange();
    // SpecialOffer "M" when the user service grants a role, else "N".
    void SetSpecialOfferIndicator();
    // Ages, occupation classes, retirement ages and cover terms refreshed; OnlyOnUnCalc
    // keeps to benefits with exactly one of amount and premium. A cover whose term would
    // be shorter than a year is refused without stopping the walk; the refused covers
    // are shown in one error dialog afterwards.
    void UpdateBenefitsForDateChange(bool GetOccClass, bool OnlyOnUnCalc);
    // A cover refused for its term (by the date refresh or the funeral benefit's check):
    // the name of its life, and its description and code; the numbers of the life and
    // the benefit.
    struct TRefusedCover {
        std::string LifeName;
        std::string Cover;
        std::string LifeSeqNo;
        std::string BenefitSeqNo;
    };
    // The application text of a refused cover, with its life and its cover.
    static constexpr std::string_view kRefusedCoverCode = "COVTRM.1";
    // The message of one refused cover for the adviser.
    static std::string RefusedCoverMessage(const TRefusedCover& Refused);
    void SetUnderwritingOptionOnBenefitsOnLife(bool ClearBenefitCalculatedValues);
    // No frame of its own.
    void SetUnderwritingOptionOnCurrentBenefit();
    bool PMInteractiveAllowedOnBenefit();
    // The pricing roads BenefitCalcs takes; an empty one is the engine's own
    // (CalcForwardPremium, CalcSumAssured). Tests put theirs in place to follow a
    // pricing or make it fail.
    struct TBenefitPricingRoads {
        std::function<void(TKDesignerQuoteDataEntity&)> Forward, Reverse;
    };
    void SetBenefitPricingRoads(TBenefitPricingRoads Roads) { FPricingRoads = std::move(Roads); }

    // Quote calculations, final summary checks and special-quote rider margins.

    // Prices every life (CalculatedDate set to today first), stores the sum of the
    // lives' as-and-when commission in TotalCommissionAsAndWhenAmount (the lives priced
    // before a failure, after one) and works out the sums at risk when the quote has
    // benefits; two timing lines. The current rows are put back on success and stay on
    // the life at fault after a failure.
    bool BenefitCalcsOfLives(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent);
    // The quote totals after pricing, in their fixed order, with the total monthly
    // contractual premium checked before the total commission. Never raises: a failure
    // is False (shown when not Silent). A total the check rejects keeps the totals
    // worked out before it; any other failure takes them back. The current rows are
    // put back in every case.
    bool QuoteCalcs(bool Silent);
    // The summary sum-assured rule and the children's maximum over the whole quote. A
    // failure clears the premium of the benefit at fault and always travels on to the
    // caller, after its dialog when not Silent.
    bool FinalValidateAllBenefits(std::int16_t& ErrorField, std::string& ELevel, bool Silent);
    // Underwriting percentage and profit margin of the current rider of a special quote:
    // 50 and 50 for the listed codes (any letter case) at a monthly premium of 1000 or
    // more, else 100 and 100. Description is the rider's code.
    void SpecialQuoteRiderBenefitUnderwritingAndProfitMargins(std::string_view Description);

    // The validate-and-calculate pipeline.

    // Validates and prices the whole quote: the date-change refresh, then the stages
    // ValidateQuoteIntro (only when ValidateAll), ValidateBenefitAgesForBuyAndSell,
    // ValidateDetailForAllLives, BenefitCalcsOfLives, QuoteCalcs and
    // FinalValidateAllBenefits, each timed, stopping at the first that fails. On failure
    // ErrorMessage holds the application text of the stage's message code formatted
    // with the current life's name (or "An error (<code>) occurred." when the text is
    // blank), or the message of the exception that stopped it; it stays empty when the
    // stage gave no code. Only an exception outside the product-model family is also
    // shown. The date refresh stands whatever the stages do; a cover it refused fails
    // the quote, with the message of that cover and its life when no stage gave one.
    // Nothing stays open on the quote on any path.
    bool ValidateAndCalcQuote(std::string& ErrorMessage, bool ValidateAll, bool Silent);
    // The quote header: inception date, applicant, adviser, frequency, tax status,
    // policy-conforming choice and the underwriting answer of an option policy.
    bool ValidateQuoteIntro(std::int16_t& ErrorField, std::string& ErrorMessageCode, bool Silent);
    // Every life with its benefits, then the dependant main benefits. A life that no
    // benefit uses fails with "DSNVAL.54" and stays current, as does a life whose check
    // fails. An exception raised inside is logged and taken in: the result is True.
    bool ValidateDetailForAllLives(std::string& MessageCode, bool Silent);
    // The benefit age rules over every life, which may correct funding options; their
    // failure travels on to the caller.
    bool ValidateBenefitAgesForBuyAndSell();

    // The application requirements list and the minimum premium after discount.
    // The product model files the rewards programme's requirements under this code.
    static constexpr std::string_view RewardsRequirementsTableCode = "OVRQ";
    // The sections of the application form this quote needs, as "<order digit>,<text>"
    // entries, sorted and without repeats. Nothing when AAppSections is null or the
    // current life is not a main life. A failed product-model query passes on.
    void GetAppRequirements(TStringList* AAppSections, const std::string& ALanguage);
    // Each text becomes "<digit>,<text>": its last character when a digit, else its
    // first digit; a text without a digit is dropped. Sorted without regard to case,
    // entries that compare equal kept once; the list's name-value separator is ",".
    static void SortAppRequirementsList(TStringList* AList);
    // The smaller of the premiums after the guaranteed and after the average
    // discounts, the fitness discount taken off both.
    double MinimumAfterDiscountPremium() const;

    // Rider and benefit editing rules.
    // False for a premium-waiver, return-of-premium or reinstatement rider.
    bool SetRiderMultipleOfSalaryOrAmount(const std::string& RiderCode);
    // True when removing the current rider takes a dependant rider with it; that
    // rider's number is in RiderToDeleteCode (the rule's message was shown).
    bool ValidateDependantRiders(std::string& RiderToDeleteCode);
    // "<description> (<current rider's code>)"; empty when the benefit has no riders.
    std::string GetRiderBenefitNameFromCode(const std::string& BenefitCode);
    // The current rider's term: "<term> years" or its type text.
    std::string RiderBenefitTermDescription();
    // Whether another main benefit may be added; with ASilent the failure passes on.
    bool CanAddBenefits(bool ASilent);
    // True when riders may not be added to the current benefit.
    bool DoNotAllowRiderBenefits();
    // Whether the current benefit may have a second life; SubCompulsory when it must.
    bool CanHaveSubLife(bool& SubCompulsory);
    bool IsEducationProviderBenefit();
    // Whether the longevity rider ALongevityCode may still be added to the current benefit.
    bool ShowLongevityQuickAdd(const std::string& ALongevityCode);

private:
    std::unique_ptr<TKLumoraUserService> FLumoraUserService;
    TKDesignerQuoteDataEntity* FQuote;
    std::unique_ptr<TPMValidationDSNImpl> PMValidation;
    // Set by RunOwnCheck for the innermost frame when its check failed.
    bool* FOwnCheckFailed = nullptr;
    // The covers the running pipeline fails on; null outside it.
    std::vector<TRefusedCover>* FPipelineRefused = nullptr;

    // Helpers of the life and benefit detail checks.
    // Another life of the quote is the current life's client of the client store.
    bool SameClientOnAnotherLife() const;
    // Title, first name, surname, date of birth and gender of the current life.
    bool NamesGenderAndBirthEntered(std::int16_t& ErrorField, std::string& ErrorMessageCode) const;
    // The growth of the benefit's amount, where the product lets the adviser enter it.
    void ValidateBnfAmntGrowth();

    // Helpers of the benefit and rider checks and calculations.
    TBenefitPricingRoads FPricingRoads;
    // The current life's age next birthday and occupation class, CalculatedDate today
    // and ErrorField 8: what pricing does before its frame.
    void PrepareLifeForBenefitCalcs(std::int16_t& ErrorField);
    // The body of BenefitCalcs inside its frame.
    bool PriceCurrentBenefit(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent);
    // UpdateBenefitsForDateChange without its dialog: each refused cover is added to
    // Refused and left unpriced (a funeral member gets term 0, which its funeral
    // benefit's pricing passes over), and the walk goes on.
    void RefreshBenefitsForDateChange(bool GetOccClass, bool OnlyOnUnCalc, std::vector<TRefusedCover>& Refused);
    // The current benefit as a refused cover.
    TRefusedCover RefusedCoverHere() const;
    // The current benefit refused: added to Refused and to the running pipeline's list
    // (once), and given term 0 when it is a funeral member.
    void RefuseCoverHere(const std::string& Reason, std::vector<TRefusedCover>& Refused);
    // UpdateCurrentFuneralsLinkedBenefits, with the members it passed over added to Refused.
    void CopyFuneralSettingsToMembers(std::vector<TRefusedCover>& Refused);
    // The amount check of one funeral member's linked benefit, with its five places
    // put back afterwards, pass or fail.
    bool ValidFuneralMember(std::int16_t& ErrorField, bool Silent);

    // Helpers of the quote calculations and the pipeline.

    // The message of a stage's code for the user, with the current life's name.
    std::string PipelineMessage(const std::string& Code) const;
    bool QuoteIntroChecks(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    bool AllLivesChecks(std::string& MessageCode, bool Silent);

    // Helpers of the requirements list and the editing rules.
    // "Y" when the current life takes the interactive discount and the current
    // benefit is underwritten interactively, else "N".
    std::string RequirementsInteractiveFlag() const;
};

}  // namespace vx
