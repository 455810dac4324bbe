/*
 * Runs the operations of the quote service inside a common frame that handles transaction, current
 * rows and failures. RunInFrame looks up the operation's policy, saves the rows, runs the body,
 * and then either restores and commits or takes the failure step that the policy describes. Frames
 * can nest: a pointer in the service leads to the innermost frame's flag, through which
 * RunOwnCheck tells that frame to commit instead of rolling back. Guard objects undo each frame's
 * state in reverse order of their declaration, so that order matters.
 */
#include "quoteservice/quoteservice.h"

#include <array>

#include "engine/pmvalues.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/transactionscope.h"

namespace vx {

namespace {

using enum TServiceOperation;
using enum TFailureClear;
using enum TFailurePlaces;
using R = TFailureRaise;
using D = TFailureDialog;

// The failure step of every operation, by the operation's position in the enumeration.
constexpr std::array<TFramePolicy, 15> kFramePolicies{{
    {ValidateBenefitPremium, "ValidateBenefitPremium", InsuredAmount, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {ValidateSumAssured, "ValidateSumAssured", TotalPremium, R::WhenSilent, D::WhenNotSilent, RestoredWhenShown, false},
    {FinalValidateAllBenefits, "FinalValidateAllBenefits", TotalPremium, R::Always, D::WhenNotSilent, AtFault, false},
    {QuoteCalcs, "QuoteCalcs", Nothing, R::Never, D::WhenNotSilent, RestoredWhenShown, false},
    {ValidRiders, "ValidRiders", Nothing, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {PMValidRider, "PMValidRider", Nothing, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {ValidBenefitDetails, "ValidBenefitDetails", Nothing, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {BenefitDetailsEntered, "BenefitDetailsEntered", Nothing, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {BenefitCalcsOfLives, "BenefitCalcsOfLives", Nothing, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {ValidateQuoteIntro, "ValidateQuoteIntro", Nothing, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {ValidateLifeDetail, "ValidateLifeDetail", Nothing, R::WhenSilent, D::WhenNotSilent, AtFault, false},
    {ValidateBenefitAgesForBuyAndSell, "ValidateBenefitAgesForBuyAndSell", Nothing, R::Always, D::Never,
     AtFault, false},
    {ValidateDetailForAllLives, "ValidateDetailForAllLives", Nothing, R::Never, D::Never, AtFault, true},
    {ValidateAndCalcQuote, "ValidateAndCalcQuote", Nothing, R::Never, D::OutsideProductModelFamily, AtFault, false},
    {Other, "Other", Nothing, R::Never, D::Always, AtFault, false},
}};

// FramePolicy indexes the table without searching, so entry i must describe operation i;
// QuoteCalcs, for instance, has the value 3 and must stand fourth. A forgotten entry is caught
// too: the last element would be zero-filled, with operation 0 at position 14.
constexpr bool PoliciesInOrder() {
    for (std::size_t i = 0; i < kFramePolicies.size(); ++i)
        if (static_cast<std::size_t>(kFramePolicies[i].Operation) != i) return false;
    return true;
}
static_assert(PoliciesInOrder(), "one policy per operation, in the order of the enumeration");

// Casting pointers gives null on a mismatch instead of raising, so any exception can be tested
// here.
bool InProductModelFamily(const Exception& e) {
    return dynamic_cast<const EDERoziValidationException*>(&e) || dynamic_cast<const EDERoziWarningException*>(&e) ||
           dynamic_cast<const EDERoziException*>(&e);
}

// Logs a transaction that an operation's work left open on the quote and closes it,
// keeping its changes: nothing may stay open past the operation.
class TOpenTransactionCheck {
public:
    // Must be built before the frame's own transaction, or openBefore_ would be true every time
    // and the check would do nothing. Being built first it is also destroyed last, after that
    // transaction has closed.
    TOpenTransactionCheck(TKDesignerQuoteDataEntity& quote, const char* operation)
        : quote_(quote), operation_(operation), openBefore_(quote.InTransaction()) {}
    ~TOpenTransactionCheck() {
        // A transaction that was open on entry belongs to an outer caller and is left alone.
        if (openBefore_ || !quote_.InTransaction()) return;
        LogMessage(std::string("A transaction of the quote was left open by ") + operation_ + "; it is committed.");
        // An exception must not leave a destructor, so a failed commit is only logged. The loop
        // covers nested levels: two left open take two commits.
        try {
            while (quote_.InTransaction()) quote_.Commit();
        } catch (const std::exception& e) {
            LogMessage(std::string("The transaction could not be committed: ") + e.what());
        }
    }
    TOpenTransactionCheck(const TOpenTransactionCheck&) = delete;
    TOpenTransactionCheck& operator=(const TOpenTransactionCheck&) = delete;

private:
    TKDesignerQuoteDataEntity& quote_;
    // Only the pointer is kept; the policy names passed in are literals and outlive the check.
    const char* operation_;
    bool openBefore_;
};

// Points the service at the flag of the frame being run and back at the outer
// frame's when it ends.
class TOwnCheckMark {
public:
    // The outer pointer is saved in the initializer list, before the body overwrites it. With
    // frame B inside frame A, the service points at A's flag, then B's, then A's again, and at
    // null once A ends.
    TOwnCheckMark(bool*& current, bool* mine) : current_(current), outer_(current) { current_ = mine; }
    ~TOwnCheckMark() { current_ = outer_; }
    TOwnCheckMark(const TOwnCheckMark&) = delete;
    TOwnCheckMark& operator=(const TOwnCheckMark&) = delete;

private:
    bool*& current_;
    bool* outer_;
};

}  // namespace

const TFramePolicy& FramePolicy(TServiceOperation operation) {
    return kFramePolicies[static_cast<std::size_t>(operation)];
}

// Does not restart the clock, so a second line without Restart includes the first stage's time.
// The steady clock is unaffected by changes of the system time, and part milliseconds are cut off:
// 1.9 ms is logged as 1.
void TStageTimer::Line(std::string_view stage) const {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    LogMessage(Format("Exec time(%s) = %d ms", {std::string(stage), static_cast<std::int64_t>(ms)}));
}

// The quote is not owned and must outlive the service. Members are set in the order of their
// declaration, so FQuote is in place when the validation object receives this service.
TKLumoraQuoteService::TKLumoraQuoteService(TKDesignerQuoteDataEntity& AQuote)
    : FLumoraUserService(std::make_unique<TKLumoraUserService>()),
      FQuote(&AQuote),
      PMValidation(std::make_unique<TPMValidationDSNImpl>(this)) {}

TKLumoraQuoteService::~TKLumoraQuoteService() {
    FQuote = nullptr;
    // Destroyed before the user service, since it was built with a pointer to this service.
    PMValidation.reset();
    FLumoraUserService.reset();
}

// Bookmarks filled here go to SetAllQuoteBookmarks first and to FreeAllQuoteBookmarks last, as
// RunInFrame does.
void TKLumoraQuoteService::GetAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                                                TBookmark& RiderPlace) const {
    FQuote->GetAllQuoteBookmarks(LRPlace, LAPlace, BenefitPlace, RiderPlace);
}

void TKLumoraQuoteService::SetAllQuoteBookmarks(const TBookmark& LRPlace, const TBookmark& LAPlace,
                                                const TBookmark& BenefitPlace, const TBookmark& RiderPlace) {
    FQuote->SetAllQuoteBookmarks(LRPlace, LAPlace, BenefitPlace, RiderPlace);
}

void TKLumoraQuoteService::FreeAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                                                 TBookmark& RiderPlace) const {
    FQuote->FreeAllQuoteBookmarks(LRPlace, LAPlace, BenefitPlace, RiderPlace);
}

// The constant False lets a check report its gap and leave in a single return statement.
bool TKLumoraQuoteService::FailCheck(std::int16_t& ErrorField, std::string& ErrorMessageCode, std::int16_t Field,
                                     std::string_view Code) {
    ErrorField = Field;
    ErrorMessageCode = std::string(Code);
    return false;
}

// Returns the body's own result when nothing is raised. After a failure that does not travel on,
// the result is True for an absorbing policy and False for the others.
bool TKLumoraQuoteService::RunInFrame(TServiceOperation Operation, bool Silent, TFrameWalk Walk,
                                      const std::function<bool()>& Body, std::string* FailureMessage) {
    const TLogOperation logged;  // the operation's lines are in the file when it ends
    const TFramePolicy& policy = FramePolicy(Operation);
    TKDesignerQuoteDataEntity& quote = *FQuote;
    TOpenTransactionCheck check(quote, policy.Name);
    TQuoteTransaction transaction(quote);
    // Each frame has a flag of its own, so a failed check in an inner frame does not by itself
    // make the outer one commit.
    bool ownCheckFailed = false;
    TOwnCheckMark mark(FOwnCheckFailed, &ownCheckFailed);
    TBookmark lr, la, benefit, rider, linked;
    if (Walk == TFrameWalk::FourTables) quote.GetAllQuoteBookmarks(lr, la, benefit, rider);
    if (Walk == TFrameWalk::WithLinkedBenefits)
        quote.GetAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
    // Rows are set before the bookmarks are freed, because setting needs them. With
    // TFrameWalk::None the rows stay where the body left them.
    auto restorePlaces = [&] {
        if (Walk == TFrameWalk::FourTables) {
            quote.SetAllQuoteBookmarks(lr, la, benefit, rider);
            quote.FreeAllQuoteBookmarks(lr, la, benefit, rider);
        } else if (Walk == TFrameWalk::WithLinkedBenefits) {
            quote.SetAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
            quote.FreeAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
        }
    };
    // The failure step; true when the exception travels on to the caller.
    auto fail = [&](const Exception& e, bool warning) {
        // For QuoteCalcs, a failure with Silent off is shown and the rows are restored; with
        // Silent on it is neither shown nor raised, and the caller sees just False. The
        // product-model case ignores Silent altogether.
        const bool shown = policy.Dialog == D::Always ||
                           (policy.Dialog == D::WhenNotSilent && !Silent) ||
                           (policy.Dialog == D::OutsideProductModelFamily && !InProductModelFamily(e));
        if (warning || policy.Absorbs || ownCheckFailed)
            transaction.Commit();  // the rule's correction, or the work done, stands
        else
            transaction.RollbackKeepingPlaces();
        // Leaves before the clearing, the message and the dialog, so an absorbed failure does not
        // reach FailureMessage.
        if (policy.Absorbs) return false;
        // What the failed input decided is cleared on the benefit at fault.
        if (policy.Clear == InsuredAmount) {
            // Clearing waits until the rollback is done, which would otherwise take it back, and
            // comes before the rows are restored, which could move the quote off the benefit at
            // fault.
            quote.ClearBenefitInsuredAmount();
            quote.ClearBenefitAmountDependantCalculatedValues();
        } else if (policy.Clear == TotalPremium) {
            quote.ClearBenefitTotalPremium();
            quote.ClearBenefitAmountDependantCalculatedValues();
        }
        if (policy.Places == RestoredWhenShown && shown) restorePlaces();
        if (FailureMessage) *FailureMessage = e.what();
        if (shown) AppMessageDlg(e.what(), TMsgDlgType::mtError);
        return policy.Raise == R::Always || (policy.Raise == R::WhenSilent && Silent);
    };
    try {
        // False from the body is an ordinary answer, not a failure: the rows are restored and its
        // changes are committed just the same. Only an exception leads to the failure step.
        const bool result = Body();
        restorePlaces();
        transaction.Commit();
        return result;
    } catch (const EDERoziWarningException& e) {
        // Warnings need their own handler ahead of the general one, which would also catch them
        // and roll their correction back. The bare throw passes on the same exception with its
        // type intact.
        if (fail(e, true)) throw;
    } catch (const Exception& e) {
        if (fail(e, false)) throw;
    }
    return policy.Absorbs;
}

// Needed where a body has written values that should survive its own check failing. If a total is
// stored and the check then raises a validation exception, the flag makes the frame commit and the
// total stays.
void TKLumoraQuoteService::RunOwnCheck(const std::function<void()>& Check) {
    try {
        Check();
    } catch (const Exception& e) {
        // The pointer is null when no frame is running; the exception then simply passes through.
        if (FOwnCheckFailed && InProductModelFamily(e)) *FOwnCheckFailed = true;
        throw;
    }
}

void TKLumoraQuoteService::CalcAgeAndOccClassOfAllLives() {
    // One frame spans the whole walk, so when it owns the transaction a failure on the third life
    // also takes back the values of the first two, while a warning keeps them.
    RunInFrame(Other, false, TFrameWalk::None, [this] {
        TMemTable& roles = FQuote->Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            TPMValuesDSNImpl::CalcLifeAssuredAge(*FQuote);
            TPMDefinitionDSNImpl::GetOccupationClass(*FQuote);
        }
        return true;
    });
}

}  // namespace vx
