// The commission split screen's rows, header and edits over a fixture quote whose
// intermediary is BR001 of house HC77, in the application number format.
#include "application/wizard/core/commisionsplitform.h"

#include <gtest/gtest.h>

#include "platform/formatsettings.h"
#include "platform/stringlist.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/commisionsplithelper.h"

namespace vx::wizard {
namespace {

// Number formats are process-wide, so SetUp puts the application's in place and TearDown restores
// the regional ones for the tests that follow. The environment is declared before the quote, so
// the quote is destroyed first.
class SplitScreenRows : public ::testing::Test {
protected:
    void SetUp() override {
        FormatSettings() = ApplicationFormatSettings("R");
        q_.InitializeDAO("");
        vx::testing::BuildQuoteFixture(q_, {1, 1, 0});
        q_.SetIntermediaryCode("BR001");
        // The angle brackets are there for the header test, which expects them escaped; the row's
        // name text keeps them as they are.
        q_.SetIntermediaryName("Ann <Adviser>");
        q_.SetBrokerageCode("HC77");
        q_.SetBrokerageName("House 77");
    }
    void TearDown() override { FormatSettings() = RegionalFormatSettings(); }
    // All other texts derive from the code: "FP002" becomes "Bea FP002" of "House FP002" with
    // house code "HCFP002", which is what the row and message expectations spell out.
    void Add(const std::string& code, double share) {
        TCommisionSplitHelper::AddAdvisorDOA(q_, code, "Bea " + code, "HC" + code, "House " + code, "", "", "", "",
                                             "", share);
    }
    TStringList& Store() { return *q_.Store(TQuoteStore::CommisionSplit); }
    vx::testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

// Building the rows also writes to the quote: with no other adviser present, the intermediary's
// 100 ends up in the store under "BR001_COMSPLIT". A caller can't treat it as a pure read.
TEST_F(SplitScreenRows, ALoneIntermediaryStandsAtAFixedHundredAndIsStoredSo) {
    const std::vector<TSplitRow> rows = BuildSplitRows(q_);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Code, "BR001");
    EXPECT_EQ(rows[0].NameText, "Ann <Adviser> (BR001) House 77 (HC77)");
    EXPECT_EQ(rows[0].Share, 100);
    EXPECT_EQ(rows[0].ShareText, "100");
    EXPECT_FALSE(rows[0].ShareEditable);
    EXPECT_TRUE(rows[0].Intermediary);
    EXPECT_EQ(Store().Values("BR001_COMSPLIT"), "100");
}

TEST_F(SplitScreenRows, FurtherAdvisersFollowTheIntermediaryAtTheirSharesAndAllAreEditable) {
    BuildSplitRows(q_);
    Add("FP002", 0);
    Add("FP003", 0);
    // The share is written straight to the store with a decimal comma, and the row has to show the
    // same text.
    Store().SetValues("FP003_COMSPLIT", "12,5");
    const std::vector<TSplitRow> rows = BuildSplitRows(q_);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Code, "BR001");
    EXPECT_EQ(rows[1].Code, "FP002");
    EXPECT_EQ(rows[2].Code, "FP003");
    EXPECT_EQ(rows[1].NameText, "Bea FP002 (FP002) House FP002 (HCFP002)");
    EXPECT_EQ(rows[0].Share, 100);
    EXPECT_EQ(rows[1].Share, 0);
    EXPECT_EQ(rows[2].ShareText, "12,5");
    // The intermediary's own share opens for editing once others join, since the hundred then has
    // to be divided.
    for (const TSplitRow& r : rows) EXPECT_TRUE(r.ShareEditable) << r.Code;
    EXPECT_TRUE(rows[0].Intermediary);
    EXPECT_FALSE(rows[1].Intermediary);
    // The split then fails with the second adviser's share, house code first.
    std::string message;
    // The shares are now 100, 0 and 12.5. FP002's zero is not above 0, so the message names that
    // adviser.
    EXPECT_FALSE(TCommisionSplitHelper::VerifyCommisionSplit(q_, message));
    EXPECT_EQ(message, "Financial adviser, (HCFP002, FP002), must have a percentage split > 0 and <= 100.");
}

TEST_F(SplitScreenRows, AnEmptyShareRemovesItsLineAndReadsAsZero) {
    Add("FP002", 40);
    // Clearing the text deletes the line and doesn't store an empty value, so the earlier 40 is
    // gone and the share reads as 0.
    SetShareText(q_, "FP002", "");
    EXPECT_EQ(Store().IndexOfName("FP002_COMSPLIT"), -1);
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerCommSplit(q_, "FP002"), 0);
    SetShareText(q_, "FP002", "60.5");
    // The store keeps the text as it was typed; turning it into a number happens on reading.
    EXPECT_EQ(Store().Values("FP002_COMSPLIT"), "60.5");
    EXPECT_DOUBLE_EQ(TCommisionSplitHelper::GetBrokerCommSplit(q_, "FP002"), 60.5);
    // Blanks around a reference number are dropped, so "  Z1234567 " reads back as "Z1234567".
    SetReferenceText(q_, "FP002", "  Z1234567 ");
    EXPECT_EQ(TCommisionSplitHelper::GetBrokerRefNo(q_, "FP002"), "Z1234567");
}

// The header is HTML, so the name's "<" and ">" must come out as character references or they
// would be taken for a tag.
TEST_F(SplitScreenRows, TheHeaderNamesTheQuotesAdviserEscapedOrAsksForOne) {
    EXPECT_EQ(PreparedByHeaderText(q_),
              "<p><b>Quote prepared by financial adviser: </b>Ann &lt;Adviser&gt; (BR001 HC77)</p>");
    // Clearing the code alone brings up the request, although the name is still set: the code
    // decides whether there is an adviser.
    q_.SetIntermediaryCode("");
    EXPECT_EQ(PreparedByHeaderText(q_), "<p><b>Quote prepared by financial adviser: </b>Please select an adviser</p>");
}

// Types 3 and 4 must choose a preparing adviser first, but only while the quote has no
// intermediary; types 2 and 7 need not even then.
TEST_F(SplitScreenRows, AddingRules) {
    struct Case {
        int type;
        std::string intermediary;
        bool mustChooseFirst;
    } cases[] = {{3, "", true}, {4, "", true}, {3, "BR001", false}, {2, "", false}, {7, "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(MustChoosePreparingAdviserFirst(c.type, c.intermediary), c.mustChooseFirst) << c.type;
    EXPECT_TRUE(ChoosesPreparingAdviser(3));
    EXPECT_FALSE(ChoosesPreparingAdviser(2));
    Add("FP002", 0);
    EXPECT_FALSE(CanAddAdviser(q_, "FP002"));
    // The intermediary counts as part of the split as well, so its code is refused just like that
    // of an adviser added before.
    EXPECT_FALSE(CanAddAdviser(q_, "BR001"));
    EXPECT_TRUE(CanAddAdviser(q_, "FP009"));
    AddAdviserToSplit(q_, {"FP009", "Cid", "HC9", "House 9", "", "", "", ""});
    // A new adviser starts at 0, which the split's verification rejects, so a share has to be
    // entered before the split can pass.
    EXPECT_EQ(Store().Values("FP009_COMSPLIT"), "0");
    EXPECT_EQ(Store().Values("FP009_QUOTEINTERMEDIARY"), "FALSE");
}

}  // namespace
}  // namespace vx::wizard
