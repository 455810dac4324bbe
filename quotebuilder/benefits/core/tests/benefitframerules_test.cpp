// The benefit detail page's rules without a widget, each against a small table written
// from the rules themselves.
#include <gtest/gtest.h>

#include <set>

#include "quotebuilder/benefits/core/benefitframerules.h"

namespace vx::benefits {
namespace {

using I = TBenefitInput;

// One detector runs through the whole sequence, so each check depends on what the steps before it
// left in the slots.
TEST(BenefitChangeDetection, AnUnchangedValueIsNoChangeAndTheSharedTextGoesToTheLastComboEntered) {
    TBenefitChangeDetector d;
    d.Enter(I::FundingOption, "STLV");
    EXPECT_FALSE(d.Differs(I::FundingOption, "STLV"));
    EXPECT_TRUE(d.Differs(I::FundingOption, "STCG"));
    // The growth-option combo shares the remembered text: entering it replaces the pattern.
    d.Enter(I::GrowthOption, "GO1");
    EXPECT_TRUE(d.Differs(I::FundingOption, "STLV"));
    EXPECT_FALSE(d.Differs(I::FundingOption, "GO1"));
    d.Reset(I::GrowthOption);
    EXPECT_EQ(d.Remembered(I::FundingOption), "") << "a reset leaves the shared text empty";

    // Numbers: the waiting period keeps its own slot; a reset one reads as 0.
    d.Enter(I::WaitingPeriod, TBenefitChangeDetector::Text(3.0));
    // Entered between the waiting period's 3 and its checks on purpose: if the two shared a slot,
    // the 5 would replace the 3 and the next line would fail.
    d.Enter(I::StepTerm, TBenefitChangeDetector::Text(5.0));
    EXPECT_FALSE(d.Differs(I::WaitingPeriod, TBenefitChangeDetector::Text(3.0)));
    EXPECT_TRUE(d.Differs(I::WaitingPeriod, TBenefitChangeDetector::Text(1.0)));
    d.Reset(I::WaitingPeriod);
    EXPECT_FALSE(d.Differs(I::WaitingPeriod, TBenefitChangeDetector::Text(0.0)));
    // Resetting the waiting period must leave the step term's 5 alone.
    EXPECT_FALSE(d.Differs(I::StepTerm, TBenefitChangeDetector::Text(5.0)));
    // The two percentage spin boxes share one remembered value.
    d.Enter(I::GrowthPercentage, TBenefitChangeDetector::Text(7.5));
    EXPECT_FALSE(d.Differs(I::FundingOptionPercentage, TBenefitChangeDetector::Text(7.5)));
}

// Treats the table as a map keyed by input: the set's insert catches a duplicate, its final size
// catches a gap.
TEST(BenefitChangeDetection, EveryInputHasOneRowAndItsControl) {
    std::set<int> inputs;
    for (const TChangeDetectionRow& r : kChangeDetection) {
        // The second member of insert's result is false when the input is already in the set, so a
        // repeated row fails here and prints its control.
        EXPECT_TRUE(inputs.insert(static_cast<int>(r.Input)).second) << r.Control;
        EXPECT_NE(std::string(r.Control), "");
    }
    // Holds while the input values run from 0 without gaps and TermType is the last. An input
    // added behind it together with its row makes the set one larger than this expects.
    EXPECT_EQ(inputs.size(), static_cast<std::size_t>(I::TermType) + 1);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(ChangeDetectionRow(I::CoverTerm).Control, "CoverTermDBE");
}

TEST(PremiumPatternRules, ThePercentageFieldsFollowThePatternAndItsRange) {
    // The first three rows change one fact at a time: STCG at 0 in an open range gets 5 written,
    // at 8 it keeps its value, and with min equal to max nothing is written even at 0.
    struct TCase {
        const char* Pattern;
        bool MinEqMax;
        double Percentage;
        bool Panel, AgeRelated;
        // Empty means that nothing is to be written, which is not the same as writing 0.
        std::optional<double> Write;
    } cases[] = {
        {"STCG", false, 0, true, true, 5.0},
        {"STCG", false, 8, true, true, std::nullopt},
        {"STCG", true, 0, true, false, std::nullopt},
        {"STLS", false, 0, true, false, 5.0},
        {"stls", true, 4, true, false, std::nullopt},
        {"AGLS", false, 6, true, false, std::nullopt},
        {"stcg", false, 0, true, false, 5.0},  // a percentage pattern, but the box only for "STCG" as written
        {"STLV", false, 0, false, false, std::nullopt},
        {"", false, 0, false, false, std::nullopt},
    };
    for (const TCase& c : cases) {
        const TFundingPercentageLayout l = FundingPercentageLayout(c.Pattern, c.MinEqMax, c.Percentage);
        EXPECT_EQ(l.ShowPanel, c.Panel) << c.Pattern;
        // The spin box is expected exactly where the panel is, so the Panel column serves both
        // checks.
        EXPECT_EQ(l.ShowSpin, c.Panel) << c.Pattern;
        EXPECT_EQ(l.ShowAgeRelated, c.AgeRelated) << c.Pattern << c.MinEqMax;
        // An empty optional equals only another empty one, so an unwanted write fails just as a
        // wrong number does.
        EXPECT_EQ(l.WritePercentage, c.Write) << c.Pattern << c.Percentage;
    }
}

// Three results are kept apart: 0.0 sets the increase to zero, 6.0 is the percentage passed in
// coming back, and nullopt asks for no change.
TEST(PremiumPatternRules, TheIncreasePercentageAPatternSets) {
    EXPECT_EQ(InitialGrowthPercentage("STLS", false, 6), 0.0) << "a wider range: the increase becomes 0";
    EXPECT_EQ(InitialGrowthPercentage("STLS", true, 6), std::nullopt) << "min = max keeps it";
    // Lower case is accepted for this pattern, unlike "stcg" further down.
    EXPECT_EQ(InitialGrowthPercentage("agls", false, 6), 0.0);
    EXPECT_EQ(InitialGrowthPercentage("STCG", false, 6), 6.0);
    EXPECT_EQ(InitialGrowthPercentage("STCG", true, 6), 6.0);
    EXPECT_EQ(InitialGrowthPercentage("stcg", false, 6), std::nullopt) << "exactly STCG";
    EXPECT_EQ(InitialGrowthPercentage("STLV", false, 6), std::nullopt);
}

TEST(IncreaseRules, FixedIncreasesDetailsAndThePercentageField) {
    EXPECT_TRUE(IsFixedIncrease("DFIX"));
    EXPECT_TRUE(IsFixedIncrease("PFIX"));
    // The type is matched as written, so lower case is not a fixed increase.
    EXPECT_FALSE(IsFixedIncrease("dfix"));
    EXPECT_FALSE(GrowthDetailsPresent("", "CPI", 0));
    EXPECT_FALSE(GrowthDetailsPresent("GO", "", 0));
    EXPECT_TRUE(GrowthDetailsPresent("GO", "CPI", 0));
    // Only the fixed types look at the number: CPI with 0 passes above, DFIX with 0 does not, and
    // DFIX with 5 does.
    EXPECT_FALSE(GrowthDetailsPresent("GO", "DFIX", 0)) << "a fixed increase needs its percentage";
    EXPECT_TRUE(GrowthDetailsPresent("GO", "DFIX", 5));

    // With AmountGrowth set, the field shows even for CPI and the caption changes, whereas CPI
    // without it is the one hidden row.
    struct TCase {
        const char* Type;
        bool AmountGrowth, PH;
        const char* Code;
        bool Shown;
        const char* Caption;
        bool Enabled;
    } cases[] = {
        {"DFIX", false, false, "WDLS", true, "Total", true},
        {"DFIX", false, true, "WDLS", true, "Total", false},
        {"PFIX", false, false, "FUPR", true, "Total", false},
        {"PFIX", false, true, "RFTS", true, "Total", true},
        {"DFIX", true, true, "FUPC", true, "Benefit amount growth", true},
        {"CPI", true, false, "WDLS", true, "Benefit amount growth", true},
        {"CPI", false, true, "FUPR", false, "", true},
    };
    for (const TCase& c : cases) {
        const TGrowthPercentageLayout l = GrowthPercentageLayout(c.Type, c.AmountGrowth, c.PH, c.Code);
        EXPECT_EQ(l.Shown, c.Shown) << c.Type << c.Code;
        EXPECT_EQ(l.Caption, c.Caption) << c.Type << c.Code;
        // Enabled is compared only for a shown field, so the value in the hidden CPI row has no
        // effect.
        if (c.Shown) EXPECT_EQ(l.Enabled, c.Enabled) << c.Type << c.Code << c.PH;
    }
}

TEST(IncreaseRules, ASingleGrowthOptionIsWrittenWhenNoneIsChosenAndTheComboTakesNoPart) {
    // One option, its code, and an empty current choice: the code is to be written, and the combo
    // is disabled as there is nothing to choose.
    TSingleOptionRule r = GrowthOptionRule(1, "CPI", "");
    EXPECT_EQ(r.Write, "CPI");
    EXPECT_FALSE(r.Enabled);
    r = GrowthOptionRule(1, "CPI", "LEVEL");
    EXPECT_EQ(r.Write, std::nullopt) << "a chosen option stays";
    EXPECT_FALSE(r.Enabled);
    // CPI is passed here too, but with three options it must be ignored and the choice left to the
    // user.
    r = GrowthOptionRule(3, "CPI", "");
    EXPECT_EQ(r.Write, std::nullopt);
    EXPECT_TRUE(r.Enabled);
}

TEST(TaperingAgeRules, OneRowIsWrittenAndAZeroRowHidesThePanel) {
    // Empty tells a field without a value from one that holds 0. With a single row of 0, the
    // present 0 is left alone while the empty field gets 0 written. Likewise a single row of 65 is
    // written over 0 but not over 65.
    struct TCase {
        int Rows, Only, Current;
        bool Empty;
        std::optional<int> Write;
        bool Shown, Enabled;
    } cases[] = {
        {1, 0, 0, false, std::nullopt, false, true},
        {1, 0, 0, true, 0, false, true},
        {1, 65, 0, false, 65, true, false},
        {1, 65, 65, false, std::nullopt, true, false},
        {3, 0, 0, false, std::nullopt, true, true},
        {0, 0, 0, false, std::nullopt, true, true},
    };
    // Having no rows is expected to act like having three: nothing written, panel shown, combo
    // enabled. Only the count of exactly 1 gets special treatment.
    for (const TCase& c : cases) {
        const TTaperingLayout l = TaperingLayout(c.Rows, c.Only, c.Current, c.Empty);
        EXPECT_EQ(l.Write, c.Write) << c.Rows << "/" << c.Only;
        EXPECT_EQ(l.PanelShown, c.Shown) << c.Rows << "/" << c.Only;
        EXPECT_EQ(l.ComboEnabled, c.Enabled) << c.Rows << "/" << c.Only;
    }
}

TEST(RestackRules, VisibleTaggedPanelsLineUpInTabOrder) {
    // Listed out of tab order on purpose, so the expected sequence can come only from sorting on
    // the number and not from the order of the list.
    std::vector<TStackedPanel> panels = {
        {"PanelCalcAndCancelButtons", kRestackTag, 6}, {"BenefitPanel5", kRestackTag, 5},
        {"LinkedBenefitPanel2", 0, 3},                {"BenefitPanel2", kRestackTag, 2},
        {"BenefitPanel1", kRestackTag, 0},            {"LifeAssuredPanel", kRestackTag, 1, false},
        {"BenefitPanel4", kRestackTag, 4},
    };
    // LinkedBenefitPanel2 drops out because its tag is 0, LifeAssuredPanel because it is not
    // visible.
    EXPECT_EQ(RestackOrder(panels), (std::vector<std::string>{"BenefitPanel1", "BenefitPanel2", "BenefitPanel4",
                                                              "BenefitPanel5", "PanelCalcAndCancelButtons"}));
    // Panels are picked by position in the list above, 5 being LifeAssuredPanel and 3
    // BenefitPanel2, so reordering that list changes what these two lines switch.
    panels[5].Visible = true;
    panels[3].Visible = false;
    // LifeAssuredPanel comes in by its tab order of 1, between BenefitPanel1 at 0 and
    // BenefitPanel4 at 4.
    EXPECT_EQ(RestackOrder(panels), (std::vector<std::string>{"BenefitPanel1", "LifeAssuredPanel", "BenefitPanel4",
                                                              "BenefitPanel5", "PanelCalcAndCancelButtons"}));
}

TEST(BenefitPageTexts, HeadingsCaptionsAndTheLinkedBenefitMessage) {
    // The first text wins when there is one, so "Term" is not used here; in the next call the
    // first is empty and the second takes its place.
    EXPECT_EQ(BenefitDetailsHeading("Life cover", "Term", "WDLS", false), "Selected benefit: Life cover (WDLS)");
    EXPECT_EQ(BenefitDetailsHeading("", "Term cover", "WDLS", true), "Selected generated benefit: Term cover (WDLS)");
    // The first flag chooses between monthly and yearly while the second is set; with both clear
    // the heading names no period.
    EXPECT_EQ(InsuredAmountHeading(true, true), "Monthly benefit amount");
    EXPECT_EQ(InsuredAmountHeading(false, true), "Yearly benefit amount");
    EXPECT_EQ(InsuredAmountHeading(false, false), "Benefit amount");
    // The flags rank from left to right: each of these four calls clears one more, and the first
    // flag still set decides the caption.
    EXPECT_EQ(SecondLifeCaption(true, true, true), "Last survivor death insured life");
    EXPECT_EQ(SecondLifeCaption(false, true, true), "Child");
    EXPECT_EQ(SecondLifeCaption(false, false, true), "Second insured life");
    EXPECT_EQ(SecondLifeCaption(false, false, false), "Second underwritten life");
    EXPECT_EQ(LinkedBenefitMessage("Mr A Botha"),
              "Client has chosen funeral benefits for the insured life. (Go to Funeral Benefit on Mr A Botha for more "
              "detail.)");
}

TEST(RetirementAgeRules, WholeLifeIsHundredAndMarksOnlyTheIncomeProtector) {
    EXPECT_EQ(RetirementAgeFromItem("Whole Life"), 100);
    // Blanks around the number are ignored.
    EXPECT_EQ(RetirementAgeFromItem(" 65 "), 65);
    // The item must be a number as a whole: "65 years" does not give 65 but falls back to 100, as
    // an empty item does.
    EXPECT_EQ(RetirementAgeFromItem("65 years"), 100);
    EXPECT_EQ(RetirementAgeFromItem(""), 100);
    EXPECT_TRUE(IsWholeLifeIncomeProtector("DMIO", 100));
    EXPECT_FALSE(IsWholeLifeIncomeProtector("DMIO", 65));
    // An age of 100 is not enough by itself; the code has to match as well.
    EXPECT_FALSE(IsWholeLifeIncomeProtector("GMII", 100));
}

TEST(PercentageRange, AValueIsBroughtIntoTheRange) {
    // The bounds 5 and 10 belong to the range: 12 comes back as 10 and 4.5 as 5, while 5 and 10
    // themselves are unchanged.
    const TPercentageRange r{5, 10, 1};
    EXPECT_EQ(ClampToRange(12, r), 10);
    EXPECT_EQ(ClampToRange(4.5, r), 5);
    EXPECT_EQ(ClampToRange(5, r), 5);
    EXPECT_EQ(ClampToRange(10, r), 10);
    EXPECT_EQ(ClampToRange(7, r), 7);
}

TEST(LongevityRules, TheQuestionFollowsTheOfferAndNoLinkEmptiesTheAnswer) {
    EXPECT_TRUE(LongevityQuestion("LONG", true).Shown);
    // A shown question must keep the answer already given, so clearing is a result of its own
    // beside Shown.
    EXPECT_FALSE(LongevityQuestion("LONG", true).ClearAnswer);
    EXPECT_FALSE(LongevityQuestion("LONG", false).Shown);
    EXPECT_FALSE(LongevityQuestion("", false).Shown);
    EXPECT_TRUE(LongevityQuestion("", false).ClearAnswer);
}

TEST(FocusForAValidation, EachFieldNumberHasItsControlAndAnyOtherTheTermType) {
    // The numbers have gaps. The last six rows take values below, between and above the mapped
    // ones to reach the fallback control.
    const std::pair<int, const char*> table[] = {
        {2, "GuaranteeOptDBLCB"}, {4, "GrowthOptionDBLCB"}, {5, "GrowthPercDBCE"}, {6, "InsuredAmountDBCE"},
        {7, "CoverTermDBE"}, {8, "TotalPremiumDBCE"}, {9, "RetirementAgeDBLCB"}, {10, "TaperingAgeDBLCB"},
        {11, "WaitingPeriodDBLCB"}, {12, "CommutationDBLCB"}, {13, "FundingOptDBLCB"}, {15, "GrowthDBLCB"},
        {16, "PortfolioDBLCB"}, {17, "FundingOptionPercDBSpinEdit"}, {20, "SecondLifeSelectBtn"},
        {23, "StepTermDBLCB"}, {24, "FuneralsDBGrid"}, {25, "InsuredAmountSubCE"}, {26, "ExtenedInsuredAmountDBCE"},
        {28, "RetAgeInputDBSE"}, {29, "BenefitPaymentTermDBLCB"}, {61, "InsuredAmountMainDBCE"},
        {82, "AddLongevityCB"}, {85, "ActualNetIncomeCE"}, {86, "GrossProfessionalFeesCE"},
        {87, "TurnoverLessCostOfSalesCE"},
        {1, "BenefitTermTypeDBLCB"}, {3, "BenefitTermTypeDBLCB"}, {14, "BenefitTermTypeDBLCB"},
        {99, "BenefitTermTypeDBLCB"}, {0, "BenefitTermTypeDBLCB"}, {-1, "BenefitTermTypeDBLCB"},
    };
    // Prints the field number on failure, because the fallback rows share one control name and
    // could not be told apart by it.
    for (const auto& [field, control] : table) EXPECT_EQ(FieldControlName(field), control) << field;
}

// ---- Which field shows, row by row over benefits of each kind ----

TBenefitFacts Term() {
    // The starting point of the visibility tests: a fixed-term benefit on which a test changes
    // only the facts it is about. Facts not set here keep the defaults of TBenefitFacts, so a
    // changed default can change what these tests see.
    TBenefitFacts f;
    f.Code = "WDLS";
    f.TermType = "TR";
    f.FundingOption = "STLV";
    f.FixedTerm = true;
    return f;
}

TEST(DetailFieldVisibility, EachRowOverBenefitsOfEachKind) {
    using F = TDetailField;
    TBenefitFacts term = Term();
    TBenefitFacts funeral = Term();
    funeral.Code = "WDFB";
    TBenefitFacts annuity = Term();
    annuity.Code = "RFTS";
    // Both facts together call for RetAgeInputPanel in place of RetAgePanel; the income benefit
    // below sets only HasRetirementAge and expects the opposite.
    annuity.HasRetirementAge = annuity.RetirementSpin = true;
    TBenefitFacts income = Term();
    income.Code = "DMIO";
    // FixedTerm is still true from Term(), yet the table expects the term panel and the cover term
    // years to be hidden for this benefit.
    income.HasRetirementAge = true;
    income.HasWaitingPeriod = true;
    TBenefitFacts portfolio = Term();
    // This term type alone swaps the funding option combo for the portfolio combo; the funding
    // option stays STLV.
    portfolio.TermType = "SU";
    TBenefitFacts pattern = Term();
    // Changing STLV to STCG brings in the funding option panel and the age-related box, with
    // nothing else altered.
    pattern.FundingOption = "STCG";

    struct TRow {
        F Field;
        // A reference, so the benefits built above must outlive the table, and a change to one of
        // them would reach each row that uses it.
        const TBenefitFacts& Facts;
        bool Shown;
    } rows[] = {
        {F::TermPanel, term, true},          {F::TermPanel, income, false},
        {F::CoverTermYears, term, true},     {F::CoverTermYears, income, false},
        {F::WaitingPanel, income, true},     {F::WaitingPanel, term, false},
        {F::RetAgeInputPanel, annuity, true}, {F::RetAgePanel, annuity, false},
        {F::RetAgePanel, income, true},      {F::RetAgeInputPanel, income, false},
        {F::LinkedBenefitPanel2, funeral, true}, {F::LinkedBenefitPanel2, term, false},
        {F::BenefitPanel2, funeral, false},  {F::BenefitPanel2, annuity, true},
        {F::BenefitPanel4, funeral, false},  {F::BenefitPanel4, annuity, true},
        {F::BenefitPanel5, funeral, true},   {F::BenefitPanel5, annuity, false},
        {F::RiderPanel, funeral, false},     {F::RiderPanel, annuity, false},   {F::RiderPanel, term, true},
        {F::TotalPremiumPanel, funeral, true}, {F::TotalPremiumPanel, term, false},
        {F::ActualNetIncomePanel, income, true}, {F::ActualNetIncomePanel, term, false},
        {F::FundingOptDBLCB, portfolio, false}, {F::PortfolioDBLCB, portfolio, true},
        {F::FundingOptDBLCB, term, true},    {F::PortfolioDBLCB, term, false},
        {F::FundingOptionPanel, pattern, true}, {F::FundingOptionPanel, term, false},
        {F::AgeRelatedCB, pattern, true},    {F::AgeRelatedCB, term, false},
        {F::InsuredAmount, term, true},      {F::TotalPremium, term, true},
        {F::RevertLbl, term, false},         {F::RevertLbl, funeral, false},
    };
    // Term and pattern both print as WDLS/TR, so a failure on one of them has to be told from the
    // other by the field and the expected value.
    for (const TRow& r : rows)
        EXPECT_EQ(FieldShown(r.Field, r.Facts), r.Shown)
            << static_cast<int>(r.Field) << " for " << r.Facts.Code << "/" << r.Facts.TermType;
}

TEST(DetailFieldVisibility, TheRulesThatHangOnOneFact) {
    using F = TDetailField;
    struct TRow {
        F Field;
        // A pointer to member lets a row name the fact it is about, and the loop sets that fact
        // through f.*r.Fact.
        bool TBenefitFacts::*Fact;
        // The expected result while the fact is true; the loop expects the opposite while it is
        // false.
        bool ShownWhen;
    } rows[] = {
        {F::TaperingAgePanel, &TBenefitFacts::Tapers, true},
        {F::CommutationPanel, &TBenefitFacts::HasCommutation, true},
        {F::BenefitPaymentTermPanel, &TBenefitFacts::HasBenefitPaymentTerm, true},
        {F::SubLifePanel, &TBenefitFacts::CanHaveSubLife, true},
        {F::StepTerm, &TBenefitFacts::HasStepTerm, true},
        {F::GuaranteeOptDBLCB, &TBenefitFacts::GuaranteeOptions, true},
        {F::AddLongevityCB, &TBenefitFacts::LongevityOffered, true},
        {F::AddPermanentDisabilityEnhancerCB, &TBenefitFacts::QualifiesForEnhancer, true},
        {F::InsuredAmount, &TBenefitFacts::HasSumAssured, true},
        {F::InsuredAmount, &TBenefitFacts::DefaultStructure, false},
        {F::TotalPremium, &TBenefitFacts::DefaultStructure, false},
        {F::RiderPanel, &TBenefitFacts::NoRiders, false},
    };
    for (const TRow& r : rows) {
        // Starts afresh for each row, so a fact set for one row cannot carry over into the next.
        TBenefitFacts f = Term();
        f.*r.Fact = true;
        EXPECT_EQ(FieldShown(r.Field, f), r.ShownWhen) << static_cast<int>(r.Field);
        // Trying both settings catches a rule that ignores its fact. It works only while the rest
        // of Term() lets the field show, so a row whose field hangs on a second fact does not
        // belong in this table.
        f.*r.Fact = false;
        EXPECT_EQ(FieldShown(r.Field, f), !r.ShownWhen) << static_cast<int>(r.Field);
    }
}

TEST(DetailFieldVisibility, TheEdgesOfTheCompoundRules) {
    using F = TDetailField;
    TBenefitFacts f = Term();
    // Tapers alone would show the panel, as the one-fact table above expects, so the hidden panel
    // is owed to the second flag.
    f.Tapers = f.TaperingOneZeroRow = true;
    EXPECT_FALSE(FieldShown(F::TaperingAgePanel, f)) << "one tapering row of value 0";
    f = Term();
    // QualifiesForEnhancer alone would show the box; HasPDIO has to outweigh it.
    f.QualifiesForEnhancer = f.HasPDIO = true;
    EXPECT_FALSE(FieldShown(F::AddPermanentDisabilityEnhancerCB, f)) << "the enhancer is on the benefit already";
    f = Term();
    f.Package501Or503 = true;
    EXPECT_TRUE(FieldShown(F::BenefitAmountSumBtn, f));
    // The package flag is still set from the step before, so Generated is what hides the button.
    f.Generated = true;
    EXPECT_FALSE(FieldShown(F::BenefitAmountSumBtn, f));
    f = Term();
    f.FundingOption = "STCG";
    // Equal bounds take away only the age-related box and leave the panel, the same split that
    // FundingPercentageLayout is expected to make for STCG.
    f.MinEqualsMax = true;
    EXPECT_TRUE(FieldShown(F::FundingOptionPanel, f));
    EXPECT_FALSE(FieldShown(F::AgeRelatedCB, f));
    // The life's income fields: South Africa only, never for an application of source FULLC.
    f = Term();
    f.Code = "GMII";
    // Term() never sets SouthAfrica, so this check relies on the flag starting out true.
    EXPECT_TRUE(FieldShown(F::ActualNetIncomePanel, f));
    f.SouthAfrica = false;
    EXPECT_FALSE(FieldShown(F::ActualNetIncomePanel, f));
    // SouthAfrica is still false here, and the BUPP field is expected all the same: in this test
    // the country flag is seen to hide only ActualNetIncomePanel.
    f.Code = "BUPP";
    EXPECT_TRUE(FieldShown(F::GrossProfessionalFeesPanel, f));
    EXPECT_FALSE(FieldShown(F::GrossProfitPanel, f));
    f.Source = "FULLC";
    EXPECT_FALSE(FieldShown(F::GrossProfessionalFeesPanel, f));
    f.Code = "BUPS";
    // Emptied again so that FULLC does not carry over into the BUPS check.
    f.Source = "";
    EXPECT_TRUE(FieldShown(F::GrossProfitPanel, f));
    // A linked benefit shows none of them.
    f = Term();
    f.Linked = true;
    // Walks the whole visibility table, so a row added there later must hide its field for a
    // linked benefit too, or this loop fails and prints its control.
    for (const TVisibilityRow& r : kVisibility) EXPECT_FALSE(FieldShown(r.Field, f)) << r.Control;
}

}  // namespace
}  // namespace vx::benefits
