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

    // A failed check of captured input: the field and code set, False returned.
    static bool FailCheck(std::int16_t& ErrorField, std::string& ErrorMessageCode, std::int16_t Field,
                          std::string_view Code);

    // Life checks and life calculations.

    // Benefit and life detail checks.

    // Benefit and rider checks.

    // Benefit calculations and date-driven recalculation.

    // Quote calculations, final summary checks and special-quote rider margins.

    // Prices every life (CalculatedDate set to today first), stores the sum of the
    // lives' as-and-when commission in TotalCommissionAsAndWhenAmount (the lives priced
    // before a failure, after one) and works out the sums at risk when the quote has
    // benefits; two timing lines. The current rows are put back on success and stay on
    // the life at fault after a failure.
    bool BenefitCalcsOfLives(std::int16_t& ErrorField, std::string& ErrorLevel, bool Silent);
    // The quote totals after pricing, in their fixed order, with the total monthly
    // contractual premium checked before the total commission. Never raises: a failure
    // is False (shown when not Silent). The current rows are put back in every case.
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
    // shown. Nothing stays open on the quote on any path.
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

    // Rider and benefit editing rules.

private:
    std::unique_ptr<TKLumoraUserService> FLumoraUserService;
    TKDesignerQuoteDataEntity* FQuote;
    std::unique_ptr<TPMValidationDSNImpl> PMValidation;

    // Helpers of the life and benefit detail checks.

    // Helpers of the benefit and rider checks and calculations.

    // Helpers of the quote calculations and the pipeline.

    // The message of a stage's code for the user, with the current life's name.
    std::string PipelineMessage(const std::string& Code) const;
    bool QuoteIntroChecks(std::int16_t& ErrorField, std::string& ErrorMessageCode);
    bool AllLivesChecks(std::string& MessageCode, bool Silent);

    // Helpers of the requirements list and the editing rules.
};

}  // namespace vx
