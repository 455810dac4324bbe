// The sum-assured rule of one benefit and its riders: the line that decides, the limit
// in the message, the override of a special quote, Silent, the rider corrections and
// the rows left current.
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages.h"
#include "quoteservice/tests/sumassuredfixture.h"

namespace vx {
namespace {

using testing::kOtherOccupation;
using testing::kProfessionalOccupation;
using testing::TCoverSpec;

// Each test sets cover limits, occupations and amounts through the helpers of the base fixture,
// runs the rule through Run and compares four things: the code raised, the code told in pmerror,
// the level, and what was written to the quote. The raised and the told code are kept apart
// because Silent and special quotes make them differ.
class SumAssuredRuleTest : public testing::SumAssuredTest {
protected:
    void SetUp() override {
        SumAssuredTest::SetUp();
        // Copies the WDLS product under the other benefit codes used in the table below, so that
        // they exist as products before a case gives them cover limits.
        for (const char* code : {"BUPP", "BUPS", "WDIB"}) CloneProduct("WDLS", code);
        quote_.SetPolicyConforming("No");
    }

    // Runs the rule on the current benefit; the code raised, or "" when none.
    std::string Run(bool silent, std::string& level, std::string& pmerror, std::string* message = nullptr) {
        try {
            TPMValidationDSNImpl::ValidateSumAssured(quote_, level, silent, pmerror);
        } catch (const EDERoziValidationException& e) {
            if (message) *message = e.what();
            return e.Code();
        }
        return "";
    }
};

TEST_F(SumAssuredRuleTest, TheFirstBrokenLimitOfTheBenefitDecidesTheCodeAndTheLimitShown) {
    // OccMax21 is the occupation maximum for the professional occupation and OccMax22 the one for
    // the other. For a professional life ProfMax takes the place of MaxSA: 60000 passes with Max
    // 50000 and ProfMax 100000. It also goes before the occupation maximum: 40000 against ProfMax
    // 30000 and OccMax21 20000 gives PM6032 with 30000 as the limit.
    struct TCase {
        const char* What;
        const char* Code;
        int Occupation, SecondLife;  // the second life's occupation, 0 for none
        // Cases name only the limits that matter to them; the others keep the defaults of
        // TCoverSpec.
        TCoverSpec Cover;
        double Amount;
        // Incomes decide in a few cases only. With special offer "M" an income of 1000 allows 48 x
        // 1000 = 48000, so 50000 fails with PM6035; without the offer the same amounts pass.
        double Income = 0, Fees = 0, Turnover = 0;
        const char* Offer = "";
        const char* Expected = "";
        // The figure expected in the message. Where two limits compete it tells which one decided,
        // as for BUPS, where 50000 is MaxSA and not the result of the income rule.
        double Limit = 0;
    } cases[] = {
        {"an income benefit is held to its income maximum", "BUPP", kProfessionalOccupation, 0,
         {.Max = 100000, .ProfMax = 20000, .OccMax21 = 1e6}, 9000, 0, 10000, 0, "", "PM6026", 8500},
        {"BUPS: the smaller of its income rule and MaxSA", "BUPS", kProfessionalOccupation, 0,
         {.Max = 50000, .ProfMax = 200000, .OccMax21 = 1e6}, 60000, 0, 0, 100000, "", "PM6026", 50000},
        {"above MaxSA without a professional maximum", "WDLS", kOtherOccupation, 0,
         {.Max = 50000, .OccMax22 = 1e6}, 60000, 0, 0, 0, "", "PM6026", 50000},
        {"above MaxSA, held to the professional maximum instead", "WDLS", kProfessionalOccupation, 0,
         {.Max = 50000, .ProfMax = 100000, .OccMax21 = 1e6}, 60000},
        {"above the occupation maximum", "WDLS", kOtherOccupation, 0, {.Max = 1e6, .OccMax22 = 30000}, 40000, 0, 0,
         0, "", "PM6028", 30000},
        {"above the professional maximum", "WDLS", kProfessionalOccupation, 0,
         {.Max = 1e6, .ProfMax = 30000, .OccMax21 = 20000}, 40000, 0, 0, 0, "", "PM6032", 30000},
        {"the professional maximum does not hold the death income benefit", "WDIB", kProfessionalOccupation, 0,
         {.Max = 1e6, .ProfMax = 30000, .OccMax21 = 1e6}, 40000},
        {"above the second life's occupation maximum", "WDLS", kProfessionalOccupation, kOtherOccupation,
         {.Max = 1e6, .ProfMax = 1e6, .OccMax21 = 1e6, .OccMax22 = 30000}, 40000, 0, 0, 0, "", "PM6030", 30000},
        {"above the second life's professional maximum", "WDLS", kOtherOccupation, kProfessionalOccupation,
         {.Max = 1e6, .ProfMax = 30000, .OccMax21 = 35000, .OccMax22 = 1e6}, 40000, 0, 0, 0, "", "PM6030", 30000},
        {"below the minimum", "WDLS", kProfessionalOccupation, 0,
         {.Min = 50000, .Max = 1e6, .ProfMax = 1e6, .OccMax21 = 1e6}, 40000, 0, 0, 0, "", "PM6011", 50000},
        {"an amount of 0 never fails", "WDLS", kOtherOccupation, 0, {.Min = 50000}, 0},
        {"no cover rule: every amount is above the maximum", "XXXX", kOtherOccupation, 0, {}, 1, 0, 0, 0, "",
         "PM6026", 0},
        {"a special offer holds the cover to 48 incomes", "WDLS", kProfessionalOccupation, 0,
         {.Max = 1e6, .ProfMax = 1e6, .OccMax21 = 1e6}, 50000, 1000, 0, 0, "M", "PM6035", 48000},
        {"48 incomes only for the special offer", "WDLS", kProfessionalOccupation, 0,
         {.Max = 1e6, .ProfMax = 1e6, .OccMax21 = 1e6}, 50000, 1000},
    };
    // Benefit 1 without riders, so that the outcome left is the benefit's own.
    quote_.RemoveRiderBenefit("1", "1", "1");
    quote_.RemoveRiderBenefit("1", "1", "2");
    // The expected messages need the benefit description in the same language as the one the rule
    // takes from the settings.
    const std::string language = TPMValidationDSNImpl::SettingsLanguage();
    for (const TCase& c : cases) {
        const std::string what = c.What;
        // XXXX must stay without a cover rule, as that is the case being tested: its maximum then
        // counts as 0 and an amount of 1 is already above it.
        if (std::string(c.Code) != "XXXX") SetCover(c.Code, c.Cover);
        // Life 2 comes first, so that life 1 and its benefit are the rows the later setters and
        // the rule work on. Life 2 gets an occupation even when it isn't used, so that nothing
        // remains from the case before.
        SetOccupation("2", c.SecondLife ? c.SecondLife : kProfessionalOccupation);
        SetOccupation("1", c.Occupation);
        SetBenefit(1, c.Code, c.Amount);
        // An empty number takes the second life off the benefit. Without this, the limits of life
        // 2 would still count in the cases that follow one with a second life.
        quote_.SetBenefitSubLifeAssuredSeqNo(c.SecondLife ? "2" : "");
        quote_.SetLifeAssuredIncome(c.Income);
        quote_.SetLifeAssuredGrossProfessionalFees(c.Fees);
        quote_.SetLifeAssuredTurnoverLessCostOfSales(c.Turnover);
        quote_.SetLifeAssuredSelfEmployed("Yes");
        quote_.SetSpecialOffer(c.Offer);
        const std::string expected = c.Expected;

        quote_.SetSpecialQuote("No");
        // Neither "x" is a possible outcome, so the comparisons below show that the rule writes
        // both values, and empties them when the amount is accepted.
        std::string level = "x", pmerror = "x", message;
        EXPECT_EQ(Run(false, level, pmerror, &message), expected) << what;
        EXPECT_EQ(pmerror, expected) << what;
        // "M" marks a failure of the benefit itself; the rider test expects "R" in the same place.
        EXPECT_EQ(level, expected.empty() ? "" : "M") << what;
        if (!expected.empty())
            EXPECT_EQ(message, PMErrorTextWithParams(expected, {TPMValidationDSNImpl::BenefitDescriptionText(
                                                                    language, c.Code, "M"),
                                                                std::string(c.Code), c.Limit}))
                << what;

        // Silent keeps the benefit's failure back but tells it.
        EXPECT_EQ(Run(true, level, pmerror), "") << what;
        EXPECT_EQ(pmerror, expected) << what;

        // A special quote records the failure in its override property and goes on.
        for (const char* special : {"Yes", ""}) {
            quote_.SetSpecialQuote(special);
            // Marks in both properties tell three results apart: a code written, the property
            // emptied, or the property not touched.
            quote_.SetBenefitMaxSumAssuredReqOverridden("old max");
            quote_.SetBenefitMinSumAssuredReqOverridden("old min");
            EXPECT_EQ(Run(false, level, pmerror), "") << what << " " << special;
            const bool yes = std::string(special) == "Yes";
            // The four codes for a maximum go to the maximum property and PM6011 to the minimum
            // property, each leaving the other as it was. PM6035 belongs to neither and empties
            // both.
            const bool toMax = yes && (expected == "PM6026" || expected == "PM6028" || expected == "PM6030" ||
                                       expected == "PM6032");
            const bool cleared = yes && expected == "PM6035";
            EXPECT_EQ(quote_.BenefitMaxSumAssuredReqOverridden(), toMax ? expected : cleared ? "" : "old max")
                << what << " " << special;
            EXPECT_EQ(quote_.BenefitMinSumAssuredReqOverridden(),
                      yes && expected == "PM6011" ? expected : cleared ? "" : "old min")
                << what << " " << special;
        }
        // Checked after runs that raised as well as runs that recorded an override: none of them
        // may leave a transaction open on the quote.
        EXPECT_FALSE(quote_.InTransaction()) << what;
    }
}

// Uses the same limits as for a benefit, but on rider 1, and expects other behaviour around them:
// Silent doesn't hold back a rider's failure, and the failing rider stays current.
TEST_F(SumAssuredRuleTest, EachRiderIsHeldToItsOwnLimitsAndRaisesEvenWhenSilent) {
    struct TCase {
        const char* What;
        int Occupation, SecondLife;
        TCoverSpec Cover;
        double Amount;
        const char* Expected = "";
        double Limit = 0;
    } cases[] = {
        {"above MaxSA without a professional maximum", kOtherOccupation, 0, {.Max = 50000, .OccMax22 = 1e6}, 60000,
         "PM6026", 50000},
        {"above the occupation maximum", kOtherOccupation, 0, {.Max = 1e6, .OccMax22 = 30000}, 40000, "PM6028",
         30000},
        {"above the professional maximum", kProfessionalOccupation, 0,
         {.Max = 1e6, .ProfMax = 30000, .OccMax21 = 20000}, 40000, "PM6032", 30000},
        {"above the second life's occupation maximum", kProfessionalOccupation, kOtherOccupation,
         {.Max = 1e6, .ProfMax = 1e6, .OccMax21 = 1e6, .OccMax22 = 30000}, 40000, "PM6030", 30000},
        {"above the second life's professional maximum", kOtherOccupation, kProfessionalOccupation,
         {.Max = 1e6, .ProfMax = 30000, .OccMax21 = 35000, .OccMax22 = 1e6}, 40000, "PM6030", 30000},
        {"below the minimum", kProfessionalOccupation, 0, {.Min = 50000, .Max = 1e6, .ProfMax = 1e6, .OccMax21 = 1e6},
         40000, "PM6011", 50000},
        {"an amount of 0 never fails", kOtherOccupation, 0, {.Min = 50000}, 0},
    };
    // Limits far above the 1000000 the benefit gets below, so a failure can only come from the
    // rider. The rider amounts are also below that sum, which keeps the comparison with the
    // benefit out of play.
    SetCover("WDLS", {.Max = 1e7, .ProfMax = 1e7, .OccMax21 = 1e7, .OccMax22 = 1e7});
    const std::string language = TPMValidationDSNImpl::SettingsLanguage();
    for (const TCase& c : cases) {
        const std::string what = c.What, expected = c.Expected;
        // The waiver follows no rider exception rule, so its amount stands as entered.
        SetCover("WBOL", c.Cover);
        SetOccupation("2", c.SecondLife ? c.SecondLife : kProfessionalOccupation);
        SetOccupation("1", c.Occupation);
        SetBenefit(1, "WDLS", 1e6);
        quote_.SetBenefitSubLifeAssuredSeqNo(c.SecondLife ? "2" : "");
        SetRider(1, 1, "WBOL", c.Amount);
        // Makes rider 2 current although rider 1 is the one tested, so that the places afterwards
        // tell whether the rule restored the selection or stopped on the failing row.
        Select(1, 2);
        // Both runs expect the same code, level and message, which is where a rider differs from
        // the benefit's own failure.
        for (bool silent : {false, true}) {
            quote_.SetSpecialQuote("No");
            std::string level = "x", pmerror = "x", message;
            EXPECT_EQ(Run(silent, level, pmerror, &message), expected) << what;
            EXPECT_EQ(pmerror, expected) << what;
            EXPECT_EQ(level, expected.empty() ? "" : "R") << what;
            // An accepted rider brings the selection back to rider 2. After a raise rider 1 stays
            // current, so code that catches the exception finds the row at fault selected.
            EXPECT_EQ(Places(), expected.empty() ? "1/1/2" : "1/1/1") << what;
            if (!expected.empty())
                EXPECT_EQ(message, PMErrorTextWithParams(expected, {TPMValidationDSNImpl::BenefitDescriptionText(
                                                                        language, "WBOL", "S"),
                                                                    "WBOL", c.Limit}))
                    << what;
            // The raise has moved the selection to rider 1; the second run needs the same start as
            // the first.
            Select(1, 2);
        }
        quote_.SetSpecialQuote("Yes");
        // The override properties belong to the current rider, so rider 1 must be selected to mark
        // them and again later to read them.
        Select(1, 1);
        quote_.SetRiderMaxSumAssuredReqOverridden("old max");
        quote_.SetRiderMinSumAssuredReqOverridden("old min");
        Select(1, 2);
        std::string level, pmerror;
        EXPECT_EQ(Run(false, level, pmerror), "") << what;
        // With a special quote nothing is raised, so the walk finishes and restores rider 2 even
        // when rider 1 broke a limit.
        EXPECT_EQ(Places(), "1/1/2") << what;
        Select(1, 1);
        // A rider within its limits leaves its overrides as they were.
        const std::string max = expected.empty() ? "old max" : expected == "PM6011" ? "" : expected;
        const std::string min = expected.empty() ? "old min" : expected == "PM6011" ? expected : "";
        EXPECT_EQ(quote_.RiderMaxSumAssuredReqOverridden(), max) << what;
        EXPECT_EQ(quote_.RiderMinSumAssuredReqOverridden(), min) << what;
        EXPECT_FALSE(quote_.InTransaction()) << what;
    }
}

TEST_F(SumAssuredRuleTest, ARiderAboveItsBenefitIsCorrectedOrInADefaultStructureRefused) {
    SetCover("WDLS", {.Max = 1e7, .ProfMax = 1e7, .OccMax21 = 1e7});
    // With 2000000 the rider is above this Max of 1500000 and also above its benefit of 1000000.
    // The limit in the message therefore shows which comparison was made first.
    SetCover("DALF", {.Max = 1.5e6, .ProfMax = 3e6, .OccMax21 = 1e7});
    SetBenefit(1, "WDLS", 1e6);
    quote_.SetBenefitInsuredAmountEntered(true);
    SetRider(1, 1, "DALF", 2e6);
    Select(1);
    std::string level, pmerror, message;
    // The rider exception rules bring an entered benefit's rider back to its amount.
    EXPECT_EQ(Run(false, level, pmerror), "");
    Select(1, 1);
    // The rule changes the quote here: the 2000000 set above has been lowered to the benefit's
    // 1000000, and nothing is raised.
    EXPECT_EQ(quote_.RiderInsuredAmount(), 1e6);

    // A default structure runs no exception rule: the rider above its benefit fails
    // with the benefit's amount as the limit, before its own maximum is looked at.
    Select(1);
    quote_.SetQuoteCode("BS00000002");
    // The quote code alone makes this a default structure. The assertion guards the rest of the
    // test, which would otherwise run the correction again.
    ASSERT_TRUE(quote_.IsDefaultStructureForGenerator());
    // Set again because the first run lowered the amount to 1000000, which would no longer be
    // above the benefit.
    SetRider(1, 1, "DALF", 2e6);
    Select(1);
    EXPECT_EQ(Run(false, level, pmerror, &message), "PM6001");
    EXPECT_EQ(level, "R");
    EXPECT_EQ(message,
              PMErrorTextWithParams("PM6001", {TPMValidationDSNImpl::BenefitDescriptionText(
                                                   TPMValidationDSNImpl::SettingsLanguage(), "DALF", "S"),
                                               "DALF", 1e6}));
    Select(1, 1);
    // Refused, not corrected: the amount stands as it was set.
    EXPECT_EQ(quote_.RiderInsuredAmount(), 2e6);
    // 900000 is below both the benefit and the rider's own maximum, so the default structure is
    // accepted without any correction.
    quote_.SetRiderInsuredAmount(9e5);
    Select(1);
    EXPECT_EQ(Run(false, level, pmerror), "");
}

// The rule judges the benefit, then rider 1, then rider 2, and each writes level and pmerror anew.
// On a special quote, where failures don't stop the walk, an empty pmerror therefore doesn't mean
// that all items kept to their limits.
TEST_F(SumAssuredRuleTest, TheOutcomeLeftIsTheLastItems) {
    SetCover("WDLS", {.Max = 50000, .OccMax22 = 1e6});
    SetCover("WBOL", {.Min = 1000, .Max = 1e6, .OccMax22 = 1e6});
    SetOccupation("1", kOtherOccupation);
    // Needed so that the walk goes on past the benefit's failure; otherwise the first broken limit
    // would raise and end it.
    quote_.SetSpecialQuote("Yes");
    // 60000 is above the Max of 50000, and 500 for rider 1 is below its Min of 1000. Rider 2 with
    // 2000 is within its limits and, being last, empties the outcome.
    SetBenefit(1, "WDLS", 60000);
    SetRider(1, 1, "WBOL", 500);
    SetRider(1, 2, "WBOL", 2000);
    Select(1);
    std::string level, pmerror;
    EXPECT_EQ(Run(false, level, pmerror), "");
    EXPECT_EQ(pmerror, "");
    EXPECT_EQ(level, "");
    // The failures of the first two items can be seen only in their override properties, since the
    // values returned were emptied by rider 2.
    EXPECT_EQ(quote_.BenefitMaxSumAssuredReqOverridden(), "PM6026");
    Select(1, 1);
    EXPECT_EQ(quote_.RiderMinSumAssuredReqOverridden(), "PM6011");
    // The amounts change places, so the failing rider is now the last one and its PM6011 and "R"
    // are what remains.
    SetRider(1, 1, "WBOL", 2000);
    SetRider(1, 2, "WBOL", 500);
    Select(1);
    EXPECT_EQ(Run(false, level, pmerror), "");
    EXPECT_EQ(pmerror, "PM6011");
    EXPECT_EQ(level, "R");
    // The first rider now keeps to its limits, which writes nothing.
    Select(1, 1);
    EXPECT_EQ(quote_.RiderMinSumAssuredReqOverridden(), "PM6011");
    Select(1, 2);
    // This one was written by the second run, in which rider 2 fell below its minimum.
    EXPECT_EQ(quote_.RiderMinSumAssuredReqOverridden(), "PM6011");
}

}  // namespace
}  // namespace vx
