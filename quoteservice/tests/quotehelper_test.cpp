// The quote helper: longevity links, income protectors, the recalculation after a
// life's date of birth changed, readable descriptions in both languages and the
// frequency list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotehelper.h"
#include "quoteservice/tests/lifedetailfixture.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using H = TFQuoteHelper;

// Each pair is looked up in both directions, so an entry missing or mistyped on one side shows up
// at once.
TEST(QuoteHelperLinks, TheSixteenPairsBothWaysAndNothingElse) {
    const std::vector<std::pair<std::string, std::string>> pairs{
        {"BALY", "TAOL"}, {"BALT", "TACL"}, {"BALD", "TADL"}, {"JALC", "FAAL"}, {"JALF", "FACL"}, {"JALE", "FADL"},
        {"BMFY", "TAXL"}, {"BMFT", "TAYL"}, {"BMFD", "TAZL"}, {"JMFC", "FAXL"}, {"JMFF", "FAYL"}, {"JMFE", "FAZL"},
        {"DMIO", "PAIO"}, {"GMII", "GAII"}, {"HMWF", "CACL"}, {"HMWG", "CAEL"},
    };
    for (const auto& [benefit, rider] : pairs) {
        EXPECT_EQ(H::GetLongevityLink(benefit), rider) << benefit;
        EXPECT_EQ(H::GetLongevityBenefitLink(rider), benefit) << rider;
        // The forward lookup takes benefit codes only: DMIO gives PAIO, but PAIO gives an empty
        // string and not its partner.
        EXPECT_EQ(H::GetLongevityLink(rider), "") << rider;
    }
    // Codes must match exactly. Lower case, an empty code, a code outside the table and a known
    // code with one letter more all give an empty string, not an error.
    for (const char* code : {"dmio", "cael", "", "WDLS", "DMIOX"}) {
        EXPECT_EQ(H::GetLongevityLink(code), "") << code;
        EXPECT_EQ(H::GetLongevityBenefitLink(code), "") << code;
    }
}

// TIRP counts, but neither the shorter TIR nor the longer TIRPX does, so a comparison by prefix
// would fail here. PAIO, the rider linked to DMIO, is not a protector itself.
TEST(QuoteHelperLinks, IncomeProtectorsByExactCode) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"DMIO", true}, {"GMII", true}, {"TIRP", true},  {"GMIT", true}, {"TIRPX", false},
        {"TIR", false}, {"", false},    {"dmio", false}, {"PAIO", false}, {"BUPP", false},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(H::IsIncomeOrTemporaryIncomeProtector(code), expected) << code;
}

class QuoteHelperTest : public testing::LifeDetailTest {
protected:
    // The program settings are global, and the language test below writes to them.
    testing::TScopedState<TProgramSettings> settings_{ProgramSettings()};

    // Three lives with one benefit each (1, 2, 3) and two riders per benefit; each
    // benefit names the next life as its second life, as the builder makes them.
    void SetUp() override {
        NewCompleteQuote({3, 1, 2, true, 0, 0, 0});
        // Life and benefit carry the same number, which is why the tests select with (life, life)
        // and "2/2/1" stands for life 2, benefit 2, rider 1.
        for (const char* life : {"1", "2", "3"}) {
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
            quote_.SetBenefitDescription("WDLS");
            quote_.SetBenefitFundingOption("STLV");
            quote_.SetBenefitTermType("TR");
            quote_.SetBenefitTermTypeTemp("TF");  // the term runs to 65
            // Any figure but zero would do: the tests tell a benefit that was reset, with 0, from
            // one left alone, with 123.
            quote_.SetBenefitMonthlyPremium(123);
            for (const char* rider : {"1", "2"}) {
                ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
                quote_.SetRiderBenefitDescription(rider[0] == '1' ? "DALF" : "WBOL");
            }
        }
    }
    // Has to move to another benefit to read its premium. The guard is there for the caller's
    // position, and the return value is worked out before the guard is destroyed.
    double MonthlyPremium(const char* life) {
        TQuotePositionGuard keep(quote_);
        EXPECT_TRUE(quote_.SelectBenefitOnLife(life, life));
        return quote_.BenefitMonthlyPremium();
    }
};

// The two births lie on either side of the limit: at 14 next birthday the option changes from 1 to
// 2, at 15 it stays 1.
TEST_F(QuoteHelperTest, AChildTakesNoInteractiveDiscount) {
    struct TCase {
        TDateTime Born;
        std::int16_t Option;
        int Age;
    };
    // At 2022-03-01: born 2008-06-01 is 14 next birthday, 2007-06-01 is 15.
    for (const TCase& c : {TCase{EncodeDate(2008, 6, 1), 2, 14}, TCase{EncodeDate(2007, 6, 1), 1, 15}}) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole("2"));
        // Set anew in each round, as both rounds use life 2 and the first one leaves the option at
        // 2.
        quote_.SetLifeAssuredInteractiveOption(1);
        quote_.SetLifeAssuredDateOfBirth(c.Born);
        H::UpdateCalcForLifeAssured(quote_);
        EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), c.Age);
        EXPECT_EQ(quote_.LifeAssuredInteractiveOption(), c.Option) << c.Age;
    }
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(QuoteHelperTest, TheChangedLifeAndTheBenefitsNamingItAreRecalculated) {
    // Benefit 3 of life 3 names life 2 only through its second rider.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("3", "3"));
    // Removes the direct link, so a premium of 0 on benefit 3 can only come from the search
    // through the riders.
    quote_.SetBenefitSubLifeAssuredSeqNo("");
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    // Starts at 0 so that the 65 expected below must have been filled in by the recalculation.
    quote_.SetLifeAssuredRetirementBoosterRetirementAge(0);
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1990, 6, 1));  // 32 next birthday
    // Chooses the place that has to be found again: the recalculation visits other lives and
    // benefits and must end on 2/2/1.
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));

    H::UpdateCalcForLifeAssured(quote_);

    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
    EXPECT_EQ(Places(), "2/2/1") << "the rows are put back";
    EXPECT_FALSE(quote_.InTransaction());
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 32);
    EXPECT_EQ(quote_.LifeAssuredRetirementBoosterRetirementAge(), 65);
    // The term runs to 65 and the life is 32 next birthday, so it becomes 33 years.
    EXPECT_EQ(quote_.BenefitTerm(), 65 - 32) << "the life's own benefit follows its new age";
    EXPECT_EQ(quote_.BenefitRetirementAge(), 65);
    EXPECT_EQ(MonthlyPremium("2"), 123) << "its own benefit keeps its figures";
    EXPECT_EQ(MonthlyPremium("1"), 0) << "names life 2 as its second life";
    EXPECT_EQ(MonthlyPremium("3"), 0) << "names life 2 through a rider";
}

// The age of 7 is below the child limit, so the option would change from 1 to 2 if the rules ran
// at all. Benefit 1 names life 2 as its second life and still keeps its premium, so the benefits
// that depend on the life are left alone too.
TEST_F(QuoteHelperTest, ALifeWithoutADateOfBirthIsLeftAlone) {
    ASSERT_TRUE(quote_.SelectLifeAssuredRole("2"));
    ClearDateOfBirth(quote_);
    quote_.SetLifeAssuredInteractiveOption(1);
    quote_.SetLifeAssuredAgeNextBirthday(7);
    H::UpdateCalcForLifeAssured(quote_);
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 7);
    EXPECT_EQ(quote_.LifeAssuredInteractiveOption(), 1);
    EXPECT_EQ(MonthlyPremium("1"), 123);
}

TEST_F(QuoteHelperTest, AFailureIsShownAndTheRowsComeBack) {
    // A benefit whose term would end before it starts: the cover-term calculation refuses.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    // Takes back the term to 65 from SetUp, so that the retirement age of 20 set below can matter.
    quote_.SetBenefitTermTypeTemp("");
    quote_.SetBenefitTermType("UA");
    quote_.SetBenefitRetirementAge(20);
    // The second rider, so that coming back to the first one by default would be noticed.
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    H::UpdateCalcForLifeAssured(quote_);
    // The failure reaches the user as one message and doesn't leave the call as an exception. The
    // transaction must be closed on this path as well.
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(Places(), "2/2/2");
    EXPECT_FALSE(quote_.InTransaction());
}

TEST_F(QuoteHelperTest, DescriptionsInBothLanguages) {
    struct TCase {
        const char* Language;
        const char* Benefit;
        const char* Rider;
        const char* Frequencies;
    };
    for (const TCase& c : {TCase{"English", "Life cover", "Disability cover", "M=Monthly,A=Annually"},
                           TCase{"Afrikaans", "Lewensdekking", "Ongeskiktheidsdekking", "M=Maandeliks,A=Jaarliks"}}) {
        // The two descriptions take their language from this global setting, while
        // GetListFrequency is given it as an argument.
        ProgramSettings().ApplicationSettings.Settings.Language = c.Language;
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        EXPECT_EQ(H::GetBenefitDescription(quote_), c.Benefit);
        EXPECT_EQ(H::GetRiderBenefitDescription(quote_), c.Rider);
        const auto list = H::GetListFrequency(quote_, c.Language);
        EXPECT_EQ(list->CommaText(), c.Frequencies);
    }
}

TEST_F(QuoteHelperTest, DescriptionsAreFilledOnlyWhereMissing) {
    // A null quote is accepted and nothing happens.
    H::InitializeBenefitAndRiderDescriptions(nullptr);
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    // One benefit text and one rider text are filled in beforehand. The first rider of the same
    // benefit stays empty, which shows that each row is judged by itself.
    quote_.SetBenefitReadibleDescription("Kept");
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    quote_.SetRiderBenefitReadibleDescription("Kept too");
    ASSERT_TRUE(quote_.SelectBenefitOnLife("3", "3"));
    H::InitializeBenefitAndRiderDescriptions(&quote_);
    // Must come before the loop, whose selections move the position.
    EXPECT_EQ(Places(), "3/3/1");
    for (const char* life : {"1", "2", "3"}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
        EXPECT_EQ(quote_.BenefitReadibleDescription(), life[0] == '2' ? "Kept" : "Life cover") << life;
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        EXPECT_EQ(quote_.RiderBenefitReadibleDescription(), "Disability cover") << life;
        ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
        EXPECT_EQ(quote_.RiderBenefitReadibleDescription(),
                  life[0] == '2' ? "Kept too" : "Premium waiver on disability")
            << life;
    }
}

}  // namespace
}  // namespace vx
