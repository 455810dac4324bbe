// The benefit and premium summary: its money texts, the benefit order and headers, the
// funeral block, the rules of the free and longevity covers, and the figures of the
// sample line priced through the quote service.
#include <gtest/gtest.h>

#include "platform/textfmt.h"
#include "proposal/core/benefitsummary.h"
#include "proposal/core/illustrativecache.h"
#include "proposal/core/tests/proposalfixture.h"
#include "quoteservice/quoteservice.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuoteBuilder;
using summary::FormatCover;
using summary::FormatPremium;

class BenefitSummaryTest : public testing::TProposalTest {
protected:
    std::int16_t field_ = 0;
    std::string level_;

    // Every life priced through the quote service, as the pipeline prices it.
    void PriceThroughTheService() {
        TKLumoraQuoteService service(quote_);
        service.UpdateQuoteForDateChange();
        service.UpdateBenefitsForDateChange(true, true);
        TMemTable& roles = quote_.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            const std::string life = quote_.LifeAssuredSeqNo();
            ASSERT_TRUE(service.BenefitCalcsOfLife(field_, level_, true)) << "life " << life;
            ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        }
        ASSERT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
    }
    // The rows as "description | amount | term | premium", flags as B (bold), A (arrow),
    // 1 (tab once), 2 (tab twice), T (tapering) in front.
    std::vector<std::string> Rows(TKBenefitAndPremiumSummaryTable& s) {
        std::vector<std::string> out;
        TMemTable& t = s.BenefitAndPremiumTable();
        for (t.First(); !t.Eof(); t.Next()) {
            std::string flags;
            if (Flag(t, "BOLD")) flags += "B";
            if (Flag(t, "SHOW_ARROW")) flags += "A";
            if (Flag(t, "TAB_ONCE")) flags += "1";
            if (Flag(t, "TAB_TWICE")) flags += "2";
            if (Flag(t, "TAPERING")) flags += "T";
            out.push_back("[" + flags + "] " + t.FieldByName("BENEFIT_DESCRIPTION").AsString() + " | " +
                          t.FieldByName("INSURED_AMOUNT").AsString() + " | " + t.FieldByName("BENEFIT_TERM").AsString() +
                          " | " + t.FieldByName("MONTHLY_PREMIUM").AsString());
        }
        return out;
    }
    // The summary of the quote as it stands, built over a fresh illustrative-values cache.
    std::vector<std::string> SummaryRows(const char* language) {
        TIllustrativeValuesListCache cache;
        TKBenefitAndPremiumSummaryTable s(quote_, language);
        s.SetCachedIllustrativeValuesList(&cache.MainIllustrativeValuesList());
        s.PopulateBenefitAndPremiumSummaryTable();
        return Rows(s);
    }
    std::string Dump(const std::vector<std::string>& rows) {
        std::string s;
        for (const std::string& r : rows) s += r + "\n";
        return s;
    }
};

TEST_F(BenefitSummaryTest, MoneyTextsPutTheSymbolStraightBeforeTheGroupedAmount) {
    const struct {
        double amount;
        const char* cover;
        const char* premium;
    } cases[] = {
        {250000, "R250 000", "R250 000,00"}, {0, "", "R0,00"},           {1234.5, "R1 235", "R1 234,50"},
        {0.004, "R0", "R0,00"},              {1000000, "R1 000 000", "R1 000 000,00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCover(c.amount), c.cover) << c.amount;
        EXPECT_EQ(FormatPremium(c.amount), c.premium) << c.amount;
    }
    // The process format's money form is the same as the premiums'.
    EXPECT_EQ(Format("%m", {1234.5}), FormatPremium(1234.5));
    EXPECT_EQ(Format("%m", {1234.5}), "R1 234,50");
    ApplyCountry(1);
    EXPECT_EQ(Format("%m", {0.0}), FormatPremium(0));
    EXPECT_EQ(FormatCover(250000), "N$250 000");
    EXPECT_EQ(FormatPremium(0), "N$0,00");
}

TEST_F(BenefitSummaryTest, FreeChildrensCriticalIllnessCoverIsATenthUpToItsCap) {
    EXPECT_EQ(TKBenefitAndPremiumSummaryTable::FreeChildCriticalIllnessCover(3000000, false), 250000);
    EXPECT_EQ(TKBenefitAndPremiumSummaryTable::FreeChildCriticalIllnessCover(3000000, true), 125000);
    EXPECT_EQ(TKBenefitAndPremiumSummaryTable::FreeChildCriticalIllnessCover(800000, false), 80000);
    EXPECT_EQ(FormatCover(TKBenefitAndPremiumSummaryTable::FreeChildCriticalIllnessCover(800000, false)), "R80 000");
}

// Sums assured of 100 000 in every year: a tenth at durations 6, 11, 16 and 21, and at a
// horizon of 25 a tenth of s x s / c with c the year before (10 000); at 70 next
// birthday the horizon is 10 and only duration 6 adds.
TEST_F(BenefitSummaryTest, LongevityCriticalIllnessTotalFollowsTheHorizonOfTheLifesAge) {
    std::vector<std::pair<std::int64_t, double>> years;
    for (int d = 1; d <= 25; ++d) years.emplace_back(d, 100000);
    EXPECT_DOUBLE_EQ(TKBenefitAndPremiumSummaryTable::LongevityCriticalIllnessTotal(years, 40), 50000);
    std::vector<std::pair<std::int64_t, double>> ten(years.begin(), years.begin() + 10);
    EXPECT_DOUBLE_EQ(TKBenefitAndPremiumSummaryTable::LongevityCriticalIllnessTotal(ten, 70), 10000);
    // Without the year before the 25th there is no final addition and no division by 0.
    std::vector<std::pair<std::int64_t, double>> gap;
    for (const auto& y : years)
        if (y.first != 24) gap.push_back(y);
    EXPECT_DOUBLE_EQ(TKBenefitAndPremiumSummaryTable::LongevityCriticalIllnessTotal(gap, 40), 40000);
}

// 0.1 x 100 000 x 1.07^5 = 14 025.5173 and x 1.07^10 = 19 671.5136 for a life of 55.
TEST_F(BenefitSummaryTest, LongevityDisabilityTotalAddsEveryFifthYearToAge65) {
    EXPECT_NEAR(TKBenefitAndPremiumSummaryTable::LongevityDisabilityTotal(100000, 55), 33697.0309, 1e-9);
    EXPECT_NEAR(TKBenefitAndPremiumSummaryTable::LongevityDisabilityTotal(100000, 60), 14025.5173, 1e-9);
    EXPECT_EQ(TKBenefitAndPremiumSummaryTable::LongevityDisabilityTotal(100000, 66), 0);
    EXPECT_EQ(TKBenefitAndPremiumSummaryTable::LongevityDisabilityTotal(100000, 65), 0);
}

// The man of 40 with term cover of 1 000 000 over 10 years costs 413.52 a month (the
// engine's hand-worked figure): one life, one plain benefit gives exactly two rows.
TEST_F(BenefitSummaryTest, OneLifeWithOnePlainBenefitGivesTheHeaderAndTheBenefitRow) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    quote_.SetLifeAssuredFirstName("Jan");
    quote_.SetLifeAssuredSurname("Botha");
    const std::string term = b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
    PriceThroughTheService();
    ASSERT_TRUE(quote_.SelectBenefitOnLife(man, term));

    TIllustrativeValuesListCache cache;
    TKBenefitAndPremiumSummaryTable s(quote_, "English");
    s.SetCachedIllustrativeValuesList(&cache.MainIllustrativeValuesList());
    s.PopulateBenefitAndPremiumSummaryTable();
    const std::vector<std::string> rows = Rows(s);
    ASSERT_EQ(rows.size(), 2u) << Dump(rows);
    EXPECT_EQ(rows[0].substr(0, 4), "[B] ");
    EXPECT_NE(rows[0].find("Jan Botha (1982-05-15)"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find(" | R1 000 000 | To age 50 | R413,52"), std::string::npos) << rows[1];
    // The illustration was worked out into the empty list.
    EXPECT_GT(cache.MainIllustrativeValuesList().ClientDataSet().RecordCount(), 0);
    EXPECT_EQ(quote_.BenefitSeqNo(), term);
}

// The standard sample: the man's term cover with its disability rider, his funeral cover
// with the child and the woman as extended family (15 000 each by default amount).
TEST_F(BenefitSummaryTest, TheSampleQuoteListsRidersAndTheFuneralBlockInOrder) {
    const engine::fixtures::TSampleQuote q = engine::fixtures::BuildSampleQuote(quote_);
    PriceThroughTheService();
    ASSERT_TRUE(quote_.SelectBenefitOnLife(q.MainLife, q.Funeral));
    quote_.SetDefaultExtendedBenefitInsuredAmount(15000);
    const std::vector<std::string> rows = SummaryRows("English");
    SCOPED_TRACE(Dump(rows));
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].substr(0, 4), "[B] ");
    // One header only: every row after it belongs to the man.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("[B]", 0) == 0; }), 1);
    EXPECT_NE(rows[2].find("[A] "), std::string::npos);
    EXPECT_NE(rows[2].find("| R500 000 |"), std::string::npos);
    auto find = [&](const std::string& text) {
        return std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    const auto children = find("Funeral Benefit: Children");
    const auto family = find("Funeral Benefit: Total for extended Family");
    ASSERT_NE(children, rows.end());
    ASSERT_NE(family, rows.end());
    EXPECT_EQ(family, children + 1);
    EXPECT_NE(children->find("| To age 19 |"), std::string::npos);
    EXPECT_NE(family->find("| Whole life |"), std::string::npos);
    ASSERT_TRUE(quote_.SelectBenefitOnLife(q.MainLife, q.Funeral));
    double kid = 0, fam = 0;
    quote_.GetSplitTotalPremiumsForCurrentFuneralBenefit(kid, fam);
    EXPECT_NE(children->find("| " + FormatPremium(kid)), std::string::npos);
    EXPECT_NE(family->find("| R15 000 |"), std::string::npos);
    EXPECT_NE((children - 1)->find(": "), std::string::npos);
}

// Funeral covers of several lives come together where the first one stands, each life
// with its own header; the second life's other benefit follows without another header.
TEST_F(BenefitSummaryTest, FuneralBenefitsOfSeveralLivesStandTogether) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1977, 5, 15));
    quote_.SetLifeAssuredFirstName("Jan");
    b.AddBenefit(man, "WDFB", "FB", 30000, 0);
    const std::string woman = b.AddLife("F", EncodeDate(1980, 3, 2));
    quote_.SetLifeAssuredFirstName("Anna");
    b.AddBenefit(woman, "WDLS", "TR", 500000, 10);
    b.AddBenefit(woman, "WDFB", "FB", 40000, 0);
    PriceThroughTheService();
    const std::vector<std::string> rows = SummaryRows("English");
    ASSERT_EQ(rows.size(), 5u) << Dump(rows);
    EXPECT_NE(rows[0].find("[B]  Jan"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[1].find(":  Jan"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[1].find("R30 000"), std::string::npos);
    EXPECT_NE(rows[2].find("[B]  Anna"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[3].find(":  Anna"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[3].find("R40 000"), std::string::npos);
    EXPECT_NE(rows[4].find("R500 000"), std::string::npos);
}

// A last-death benefit of the man and the woman comes at the end under its own header
// naming both lives, although the man's header was written before.
TEST_F(BenefitSummaryTest, ALastDeathBenefitGetsItsOwnHeaderAtTheEnd) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    quote_.SetLifeAssuredFirstName("Jan");
    const std::string woman = b.AddLife("F", EncodeDate(1985, 8, 10));
    quote_.SetLifeAssuredFirstName("Anna");
    b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
    PriceThroughTheService();
    const std::string joint = b.AddBenefit(man, "WDLT", "TR", 2000000, 10);
    quote_.SetBenefitSubLifeAssuredSeqNo(woman);
    b.AddBenefit(man, "WDLS", "TR", 500000, 10);
    const std::vector<std::string> rows = SummaryRows("English");
    ASSERT_EQ(rows.size(), 5u) << Dump(rows);
    EXPECT_NE(rows[0].find("[B]  Jan"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[1].find("R1 000 000"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[2].find("R500 000"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[3].find("[B]  Jan"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[3].find(" &  Anna"), std::string::npos) << Dump(rows);
    EXPECT_NE(rows[4].find("R2 000 000"), std::string::npos) << Dump(rows);
    (void)joint;
}

// Three extended-family members at a default amount of 10 000 show R30 000 together.
TEST_F(BenefitSummaryTest, TheExtendedFamilyRowCountsItsMembersAtTheDefaultAmount) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1977, 5, 15));
    std::vector<std::string> family;
    for (int i = 0; i < 3; ++i) family.push_back(b.AddLife("F", EncodeDate(1950 + i, 3, 2)));
    const std::string funeral = b.AddBenefit(man, "WDFB", "FB", 30000, 0);
    for (const std::string& life : family) b.AddFuneralMember(funeral, life, "WDEF", "FE", "E", 10000);
    PriceThroughTheService();
    ASSERT_TRUE(quote_.SelectBenefitOnLife(man, funeral));
    quote_.SetDefaultExtendedBenefitInsuredAmount(10000);
    const std::vector<std::string> rows = SummaryRows("English");
    ASSERT_EQ(rows.size(), 3u) << Dump(rows);
    EXPECT_EQ(rows[2].substr(0, rows[2].rfind(" | ")),
              "[] Funeral Benefit: Total for extended Family | R30 000 | Whole life")
        << Dump(rows);
}

TEST_F(BenefitSummaryTest, GrowthTextsFollowTheOptionAndType) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
    TKLanguageTranslator words("English");
    summary::TSummaryTexts texts(quote_, "English", words);
    const struct {
        const char* option;
        const char* type;
        double growth, funding;
        const char* text;
    } cases[] = {
        {"NON", "", 0, 0, "None"},         {"PRE", "PFIX", 7.5, 0, "Premium 7,5%"},
        {"PRE", "PFIX", 10, 4, "Premium 6%"}, {"PRE", "PFIX", 4, 4, ""},
        {"PRE", "PVPI", 0, 0, "Premium CPI"}, {"COV", "DFIX", 5, 0, "Benefit 5%"},
        {"COV", "DFIX", 0, 0, ""},         {"COV", "DVPI", 0, 0, "Benefit CPI"},
        {"COV", "DRDE", 0, 0, "Benefit RDI"}, {"XYZ", "PFIX", 5, 0, ""},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitGrowthOption(c.option);
        quote_.SetBenefitGrowthType(c.type);
        quote_.SetBenefitGrowthPercentage(c.growth);
        quote_.SetBenefitFundingOptionPercentage(c.funding);
        EXPECT_EQ(texts.VoluntaryGrowthText(), c.text) << c.option << " " << c.type << " " << c.growth;
    }
}

}  // namespace
}  // namespace vx
