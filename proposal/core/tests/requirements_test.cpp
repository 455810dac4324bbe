// The requirements list: a header per life, the same application sections under every
// main life, the life's own medical requirements, and the quote left where it was.
#include <gtest/gtest.h>

#include "proposal/core/quoterequirements.h"
#include "proposal/core/tests/proposalfixture.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuoteBuilder;

class RequirementsTest : public testing::TProposalTest {
protected:
    // Rows as "TYPE text", one per row.
    static std::vector<std::string> Rows(TKLumoraQuoteRequirements& r) {
        std::vector<std::string> out;
        TMemTable& t = r.Requirements();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("TYPE").AsString() + " " + t.FieldByName("REQUIREMENTS").AsString());
        return out;
    }
    // Priced, with the sums at risk the medical requirements are chosen by; every life
    // without the interactive option (2), as the requirement table keys them.
    void PriceWithSumsAtRisk() {
        TMemTable& roles = quote_.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) quote_.SetLifeAssuredInteractiveOption(2);
        engine::fixtures::PriceEveryBenefitForward(quote_);
        TPMValuesDSNImpl::CalcSumAtRiskAmounts(quote_);
    }
};

TEST_F(RequirementsTest, TwoLivesEachGetTheirHeaderTheSameSectionsAndTheirOwnMedicalRows) {
    TSampleQuoteBuilder b(quote_);
    const std::string man = b.AddLife("M", EncodeDate(1982, 5, 15));
    b.AddBenefit(man, "WDLS", "TR", 1000000, 10);
    const std::string woman = b.AddLife("F", EncodeDate(1960, 8, 10));
    b.AddBenefit(woman, "WDLS", "TR", 6000000, 10);
    quote_.SetLifeAssuredFirstName("Anna");
    quote_.SetLifeAssuredSurname("Botha");
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(man));
    quote_.SetLifeAssuredFirstName("Jan");
    quote_.SetLifeAssuredSurname("Botha");
    PriceWithSumsAtRisk();
    ASSERT_TRUE(quote_.SelectBenefitOnLife(woman, "2"));

    TKLumoraQuoteRequirements r(quote_, "English");
    r.PopulateRequirementsDataset();
    const std::vector<std::string> rows = Rows(r);
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& row : rows) {
        if (row.rfind("H1 ", 0) == 0) blocks.emplace_back();
        ASSERT_FALSE(blocks.empty()) << row;
        blocks.back().push_back(row);
    }
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].front(), "H1 Jan Botha");
    EXPECT_EQ(blocks[1].front(), "H1 Anna Botha");
    auto sections = [](const std::vector<std::string>& block) {
        std::vector<std::string> s;
        for (const std::string& row : block)
            if (row.rfind("S ", 0) == 0) s.push_back(row);
        return s;
    };
    EXPECT_FALSE(sections(blocks[0]).empty());
    EXPECT_EQ(sections(blocks[0]), sections(blocks[1]));
    for (const auto& block : blocks) {
        EXPECT_EQ(block[1], "H2 Sections to complete on Data capture form");
        EXPECT_NE(std::find(block.begin(), block.end(), "H2 Medical requirements"), block.end());
    }
    // The older life with the larger cover has more medical rows than the younger one.
    auto medical = [](const std::vector<std::string>& block) {
        return std::count_if(block.begin(), block.end(), [](const std::string& s) { return s.rfind("M ", 0) == 0; });
    };
    EXPECT_GT(medical(blocks[1]), medical(blocks[0]));
    // Only life rows are bold.
    TMemTable& t = r.Requirements();
    for (t.First(); !t.Eof(); t.Next())
        EXPECT_EQ(t.FieldByName("BOLD").AsBoolean(), t.FieldByName("TYPE").AsString() == "H1");
    // The quote is where it was.
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), woman);
    EXPECT_EQ(quote_.BenefitSeqNo(), "2");

    // A second population appends the same rows again.
    r.PopulateRequirementsDataset();
    std::vector<std::string> twice = rows;
    twice.insert(twice.end(), rows.begin(), rows.end());
    EXPECT_EQ(Rows(r), twice);
}

TEST_F(RequirementsTest, ALifeWithOnlyAFuneralMembersCoverHasNoHeaderAndNoSections) {
    const engine::fixtures::TSampleQuote s = engine::fixtures::BuildSampleQuote(quote_);
    PriceWithSumsAtRisk();
    TKLumoraQuoteRequirements r(quote_, "English");
    r.PopulateRequirementsDataset();
    const std::vector<std::string> rows = Rows(r);
    const long headers = std::count_if(rows.begin(), rows.end(), [](const std::string& x) { return x.rfind("H1", 0) == 0; });
    // The man holds the main benefits; the woman and the child are funeral members only.
    EXPECT_EQ(headers, 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().substr(0, 3), "H1 ");
}

// Wherever the quote stands, every life that holds a benefit of its own is listed under
// its own name: each life is read from its first benefit, not from the benefit that
// happened to be current, here another life's funeral member held last by life 1.
TEST_F(RequirementsTest, EveryLifeGetsItsHeaderWhenTheQuoteStandsOnAnotherLifesFuneralMember) {
    TSampleQuoteBuilder b(quote_);
    const std::string first = b.AddLife("M", EncodeDate(1982, 5, 15));
    const std::string second = b.AddLife("M", EncodeDate(1977, 5, 15));
    const std::string term = b.AddBenefit(first, "WDLS", "TR", 1000000, 10);
    const std::string funeral = b.AddBenefit(second, "WDFB", "FB", 30000, 0);
    const std::string member = b.AddFuneralMember(funeral, first, "WDEF", "FE", "E", 15000);
    PriceWithSumsAtRisk();

    struct TCase {
        const char* name;
        std::string life, benefit;
    };
    const TCase cases[] = {
        {"on life 1's member of life 2's funeral cover", first, member},
        {"on life 1's term cover", first, term},
        {"on life 2's funeral cover", second, funeral},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(quote_.SelectBenefitOnLife(c.life, c.benefit));
        ASSERT_EQ(quote_.BenefitSeqNo(), c.benefit);
        TKLumoraQuoteRequirements r(quote_, "English");
        r.PopulateRequirementsDataset();
        std::vector<std::string> headers;
        for (const std::string& row : Rows(r))
            if (row.rfind("H1 ", 0) == 0) headers.push_back(row);
        EXPECT_EQ(headers, (std::vector<std::string>{"H1 Life1 Sample", "H1 Life2 Sample"}));
        // The rows start with a life's name, so nothing is written under the labels
        // before the first life's column.
        const std::vector<std::string> rows = Rows(r);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), "H1 Life1 Sample");
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), c.life);
        EXPECT_EQ(quote_.BenefitSeqNo(), c.benefit);
    }
}

}  // namespace
}  // namespace vx
