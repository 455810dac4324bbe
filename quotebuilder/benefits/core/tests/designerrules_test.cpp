// The benefit designer's rules without a widget: the calculate button, the result area,
// the reactions to a typed amount or premium, and the rider editor's input check.
#include <gtest/gtest.h>

#include "quotebuilder/benefits/core/designerrules.h"

namespace vx::benefits {
namespace {

// Feeds hand-built facts to rule functions that return plain values, so the decisions can be
// checked with no page open. Most tests are tables: a row gives the input and the full expected
// reaction, and a loop runs the rule and compares it field by field. Two tests start from one
// complete facts object and spoil a copy of it per row. The amount and premium tests belong
// together, since both rules read the same pair of figures and the flag that says which one was
// entered. No test leaves state behind for another, so their order is free.
TEST(DesignerRules, TheCalculateButtonWaitsForEveryChoiceThePageAsks) {
    TCalculateFacts ready;
    ready.BenefitTerm = 10;
    ready.CoverTermShown = true;
    ready.FundingOption = "STLV";
    ready.GuaranteeOption = "G1";
    ready.HasCommutation = true;
    ready.CommutationAllowed = "Y";
    ready.WaitingShown = true;
    ready.WaitingPeriod = 3;
    EXPECT_TRUE(CalculateButtonShown(ready));
    // A plain function pointer takes these lambdas only because they capture nothing; a row that
    // captured a local would not compile.
    const struct {
        const char* What;
        void (*Change)(TCalculateFacts&);
        bool Shown;
    } rows[] = {
        {"no term with the term shown", [](TCalculateFacts& f) { f.BenefitTerm = 0; }, false},
        {"no term, term hidden", [](TCalculateFacts& f) { f.BenefitTerm = 0; f.CoverTermShown = false; }, true},
        {"no premium pattern", [](TCalculateFacts& f) { f.FundingOption.clear(); }, false},
        {"no guarantee option", [](TCalculateFacts& f) { f.GuaranteeOption.clear(); }, false},
        {"no commutation answer", [](TCalculateFacts& f) { f.CommutationAllowed.clear(); }, false},
        {"no commutation choice", [](TCalculateFacts& f) { f.CommutationAllowed.clear(); f.HasCommutation = false; }, true},
        {"waiting period 0 shown", [](TCalculateFacts& f) { f.WaitingPeriod = 0; }, false},
        {"waiting period 0 hidden", [](TCalculateFacts& f) { f.WaitingPeriod = 0; f.WaitingShown = false; }, true},
    };
    // Each row starts from a fresh copy of the accepted facts, so an expected false is owed to
    // that row's change alone. With the term at 0 the button is hidden, but with CoverTermShown
    // off as well the same 0 is accepted.
    for (const auto& r : rows) {
        TCalculateFacts f = ready;
        r.Change(f);
        EXPECT_EQ(CalculateButtonShown(f), r.Shown) << r.What;
    }
}

// The last argument picks the figure that must not be 0: true reads the second argument, false the
// third. So 533.72 with 0 and 250000 fails under true, while 500 with the same two figures passes
// under false. A premium of 0 hides the results even when the amount is there.
TEST(DesignerRules, ResultsNeedAPremiumAndTheFigureTheBenefitIsPricedOn) {
    EXPECT_TRUE(ResultsShown(533.72, 1000000, 0, true));
    EXPECT_FALSE(ResultsShown(0, 1000000, 0, true));
    EXPECT_FALSE(ResultsShown(533.72, 0, 250000, true));
    EXPECT_TRUE(ResultsShown(500, 0, 250000, false));
    EXPECT_FALSE(ResultsShown(500, 1000000, 0, false));
    EXPECT_EQ(NothingToCalculateMessage("IMVS"), "DSNVAL.75");
    EXPECT_EQ(NothingToCalculateMessage("WDLS"), "DSNVAL.20");
    // The code is compared with its case, so the lower-case spelling falls to the general message.
    EXPECT_EQ(NothingToCalculateMessage("imvs"), "DSNVAL.20");
}

// The entered flag settles a clash of two figures. With 500000 typed against a premium of 120,
// true clears the premium, while false refuses with DSNVAL.41, restores the amount and sends the
// focus to the premium. A negative amount is refused before the flag or the premium counts, as the
// rows -1 and -5 show.
TEST(DesignerRules, ATypedAmountClearsOrKeepsThePremiumAsTheEnteredSideSays) {
    // amount, premium, amount entered, funeral
    const struct {
        double Amount, Premium;
        bool Entered, Funeral;
        const char* Message;
        bool ClearAmount, RestoreAmount, ClearPremium;
        // An int, because there are three outcomes: 1, 0, and -1, which comes here with each
        // refused amount.
        int AmountEntered;
        TFocus Focus;
    } rows[] = {
        {-1, 0, true, false, "DSNVAL.40", true, false, false, -1, TFocus::InsuredAmount},
        {-5, 100, false, true, "DSNVAL.40", true, false, false, -1, TFocus::InsuredAmount},
        {500000, 120, true, false, "", false, false, true, 1, TFocus::None},
        {500000, 120, false, false, "DSNVAL.41", false, true, false, -1, TFocus::TotalPremium},
        {500000, 0, false, false, "", false, false, false, 1, TFocus::InsuredAmountSubCE},
        {0, 80, true, true, "", false, false, true, 1, TFocus::None},  // a funeral benefit's 0 is an amount too
        {0, 120, true, false, "", false, false, false, 0, TFocus::None},
        {0, 0, false, false, "", false, false, false, 1, TFocus::TotalPremium},
    };
    for (const auto& r : rows) {
        const TFigureReaction a = AmountChanged(r.Amount, r.Premium, r.Entered, r.Funeral, true, true);
        // The label ends in A or P for the entered flag, because two rows share 500000 and 120 and
        // differ only there.
        const std::string c = std::to_string(r.Amount) + " " + std::to_string(r.Premium) + (r.Entered ? " A" : " P");
        EXPECT_EQ(a.Message, r.Message) << c;
        EXPECT_EQ(a.ClearAmount, r.ClearAmount) << c;
        EXPECT_EQ(a.RestoreAmount, r.RestoreAmount) << c;
        EXPECT_EQ(a.ClearPremium, r.ClearPremium) << c;
        EXPECT_EQ(a.AmountEntered, r.AmountEntered) << c;
        EXPECT_EQ(a.Focus, r.Focus) << c;
        // Expected on every row, also where the amount is refused, so an early return for a bad
        // figure must still set it.
        EXPECT_TRUE(a.RunCalculateRule) << c;
    }
    // With no premium the focus goes on to the sub-life amount, else the premium pattern.
    EXPECT_EQ(AmountChanged(500000, 0, false, false, false, true).Focus, TFocus::FundingOptDBLCB);
    // The two last flags are tried in order: the first leads to InsuredAmountSubCE, the second
    // alone to FundingOptDBLCB, and with neither the focus stays where it is.
    EXPECT_EQ(AmountChanged(500000, 0, false, false, false, false).Focus, TFocus::None);
}

// The mirror of the amount rule: 150 typed against 500000 is refused and put back when the flag is
// true, and clears the amount when it is false. A premium of 0 beside an amount clears the monthly
// premium too and sets AmountEntered to 1.
TEST(DesignerRules, ATypedPremiumClearsOrKeepsTheAmountAsTheEnteredSideSays) {
    const struct {
        double Amount, Premium;
        bool Entered;
        const char* Message;
        bool ClearAmount, ClearPremium, RestorePremium, ClearMonthly;
        int AmountEntered;
        TFocus Focus;
    } rows[] = {
        {500000, -2, true, "DSNVAL.42", false, true, false, false, -1, TFocus::TotalPremium},
        {0, 150, true, "", false, false, false, false, 0, TFocus::None},
        {500000, 150, true, "DSNVAL.43", false, false, true, false, -1, TFocus::InsuredAmount},
        {500000, 150, false, "", true, false, false, false, -1, TFocus::None},
        {500000, 0, false, "", false, false, false, true, 1, TFocus::None},
    };
    for (const auto& r : rows) {
        const TFigureReaction p = PremiumChanged(r.Amount, r.Premium, r.Entered);
        const std::string c = std::to_string(r.Amount) + " " + std::to_string(r.Premium) + (r.Entered ? " A" : " P");
        // Results are hidden on every row, even where the typed premium is refused or restored.
        EXPECT_TRUE(p.HideResults) << c;
        EXPECT_EQ(p.Message, r.Message) << c;
        EXPECT_EQ(p.ClearAmount, r.ClearAmount) << c;
        EXPECT_EQ(p.ClearPremium, r.ClearPremium) << c;
        EXPECT_EQ(p.RestorePremium, r.RestorePremium) << c;
        EXPECT_EQ(p.ClearMonthlyPremium, r.ClearMonthly) << c;
        EXPECT_EQ(p.AmountEntered, r.AmountEntered) << c;
        EXPECT_EQ(p.Focus, r.Focus) << c;
    }
}

// The check reports one gap, so its order decides what the user reads: term type, shown amount,
// term message, tapering age, insured life. Rows that break two facts pin this order; with term
// type and amount both missing, the term type is named.
TEST(DesignerRules, TheRiderInputCheckNamesTheFirstGapAndItsControl) {
    TRiderInputFacts ok;
    ok.TermType = "DT";
    ok.AmountShown = true;
    ok.Amount = 500000;
    ok.Tapers = true;
    ok.TaperingAgeEmpty = false;
    ok.PremiumWaiver = true;
    ok.SubLife = "2";
    ok.FutureCover = true;
    // An empty text means the input passed. The rows below rely on this baseline being complete.
    EXPECT_TRUE(RiderInputCheck(ok, true, "").Text.empty());
    const struct {
        void (*Change)(TRiderInputFacts&);
        // Switches the term message on. With the tapering age empty, true yields "too old", while
        // false skips that text and reaches DSNVAL.68.
        bool TermRules;
        const char* TermMessage;
        const char* Text;
        bool FromCode;
        const char* Focus;
    } rows[] = {
        {[](TRiderInputFacts& f) { f.TermType.clear(); f.Amount = 0; }, true, "", "Please select a cover term.", false,
         "CoverTermTypeDBLCB"},
        {[](TRiderInputFacts& f) { f.Amount = 0; }, true, "too old", "Insured amount cannot be zero.", false,
         "InsuredAmountDBCE"},
        {[](TRiderInputFacts& f) { f.TaperingAgeEmpty = true; }, true, "too old", "too old", false, "CoverTermDBE"},
        {[](TRiderInputFacts& f) { f.TaperingAgeEmpty = true; }, false, "too old", "DSNVAL.68", true, "TaperingAgeDBLCB"},
        {[](TRiderInputFacts& f) { f.SubLife.clear(); }, true, "", "Please select an insured life.", false,
         "SecondLifeSelectBtn"},
        {[](TRiderInputFacts& f) { f.SubLife.clear(); f.TaperingAgeEmpty = true; }, true, "", "DSNVAL.68", true,
         "TaperingAgeDBLCB"},
        {[](TRiderInputFacts& f) { f.AmountShown = false; f.Amount = 0; }, true, "", "Please enter a benefit amount.",
         false, "InsuredAmountDBCE"},
        {[](TRiderInputFacts& f) { f.AmountShown = false; f.Amount = 0; f.FutureCover = false; f.TaperingShown = true; },
         true, "", "Please enter a benefit amount.", false, "InsuredAmountDBCE"},
        {[](TRiderInputFacts& f) { f.AmountShown = false; f.Amount = 0; f.FutureCover = false; }, true, "", "", false, ""},
        {[](TRiderInputFacts& f) { f.Tapers = false; f.PremiumWaiver = false; f.SubLife.clear(); }, true, "", "", false,
         ""},
    };
    // A hidden amount of 0 is still refused while FutureCover or TaperingShown is set, and
    // accepted when both are off. A missing sub-life passes once Tapers and PremiumWaiver are off.
    for (const auto& r : rows) {
        TRiderInputFacts f = ok;
        r.Change(f);
        const TRiderInputFailure failure = RiderInputCheck(f, r.TermRules, r.TermMessage);
        EXPECT_EQ(failure.Text, r.Text) << r.Text;
        // Tells a message code such as DSNVAL.68 from finished wording; mixing them up would show
        // the user the bare code.
        EXPECT_EQ(failure.FromCode, r.FromCode) << r.Text;
        EXPECT_EQ(failure.Focus, r.Focus) << r.Text;
    }
}

}  // namespace
}  // namespace vx::benefits
