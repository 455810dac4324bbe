// The summary shows a loaded cover at its premium with the loading, and building it
// reads the quote only: a waiting period its list does not offer stays on the quote.
#include <gtest/gtest.h>

#include "proposal/core/benefitsummary.h"
#include "proposal/core/illustrativecache.h"
#include "proposal/core/tests/proposalfixture.h"
#include "quotemodel/testing/quotesnapshot.h"
#include "quoteservice/quoteservice.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuoteBuilder;

class SummaryReadOnlyTest : public testing::TProposalTest {
protected:
    std::string man_, term_, rider_;

    // A man of 40 with term cover of 1 000 000 over 10 years and a disability rider of
    // 500 000, priced as the pipeline prices; WDLS offers waiting periods of 1 and 3 months.
    void SetUp() override {
        TProposalTest::SetUp();
        pm_.Exec("update fpdprdrlpf set prdwtgpsq = 207 where prdtabcde = 'WDLS'");
        TDBCache::ClearDBCache();
        TSampleQuoteBuilder b(quote_);
        man_ = b.AddLife("M", EncodeDate(1982, 5, 15));
        quote_.SetLifeAssuredFirstName("Jan");
        quote_.SetLifeAssuredSurname("Botha");
        term_ = b.AddBenefit(man_, "WDLS", "TR", 1000000, 10);
        rider_ = b.AddRider(term_, "DALF", "DT", 500000);
        TKLumoraQuoteService service(quote_);
        service.UpdateQuoteForDateChange();
        service.UpdateBenefitsForDateChange(true, true);
        std::int16_t field = 0;
        std::string level;
        ASSERT_TRUE(service.BenefitCalcsOfLife(field, level, true));
        ASSERT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
        ASSERT_TRUE(quote_.SelectBenefitOnLife(man_, term_));
    }
    // "description | premium" of every row.
    std::vector<std::string> Rows() {
        TIllustrativeValuesListCache cache;
        TKBenefitAndPremiumSummaryTable s(quote_, "English");
        s.SetCachedIllustrativeValuesList(&cache.MainIllustrativeValuesList());
        s.PopulateBenefitAndPremiumSummaryTable();
        std::vector<std::string> out;
        TMemTable& t = s.BenefitAndPremiumTable();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("BENEFIT_DESCRIPTION").AsString() + " | " +
                          t.FieldByName("MONTHLY_PREMIUM").AsString());
        return out;
    }
};

TEST_F(SummaryReadOnlyTest, ALoadedCoverShowsItsPremiumWithTheLoading) {
    // 413.52 + 86.48 = 500.00 for the cover, 61.25 + 12.30 = 73.55 for the rider.
    quote_.SetBenefitMonthlyPremium(413.52);
    quote_.SetBenefitLoadingPremium(86.48);
    ASSERT_TRUE(quote_.SelectRiderBenefit(rider_));
    quote_.SetRiderMonthlyPremium(61.25);
    quote_.SetRiderLoadingPremium(12.30);
    const std::vector<std::string> rows = Rows();
    ASSERT_GE(rows.size(), 3u);
    const std::string cover = TPMValidationDSNImpl::BenefitDescriptionText("English", "WDLS", "M");
    const std::string disability = TPMValidationDSNImpl::BenefitDescriptionText("English", "DALF", "S");
    EXPECT_EQ(rows[1].substr(0, cover.size()), cover) << rows[1];
    EXPECT_EQ(rows[1].substr(rows[1].rfind(" | ")), " | R500,00");
    EXPECT_EQ(rows[2].substr(0, disability.size()), disability) << rows[2];
    EXPECT_EQ(rows[2].substr(rows[2].rfind(" | ")), " | R73,55");
}

TEST_F(SummaryReadOnlyTest, BuildingTheSummaryLeavesTheQuoteAsItWas) {
    quote_.SetBenefitTermType("PH");  // a cover with a waiting period
    struct {
        int Waiting;
        const char* Line;
    } cases[] = {{3, "Waiting period: 3 months"}, {12, "Waiting period: "}};
    for (const auto& c : cases) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(man_, term_));
        quote_.SetBenefitWaitingPeriod(c.Waiting);
        quote_.SetChanged(false);
        const std::string before = testing::QuoteSnapshot(quote_);
        const std::vector<std::string> rows = Rows();
        EXPECT_NE(std::find(rows.begin(), rows.end(), std::string(c.Line) + " | "), rows.end()) << c.Waiting;
        EXPECT_EQ(testing::QuoteSnapshot(quote_), before) << c.Waiting;
        EXPECT_FALSE(quote_.Changed()) << c.Waiting;
        EXPECT_FALSE(quote_.InTransaction());
        EXPECT_EQ(quote_.BenefitWaitingPeriod(), c.Waiting);
    }
}

}  // namespace
}  // namespace vx
