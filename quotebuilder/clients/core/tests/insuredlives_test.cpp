// The insured-lives page's rules: the benefit-count detail, the rows matched by client
// id, and the removal questions in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quotebuilder/clients/core/insuredlives.h"

namespace vx::clients {
namespace {

// Zero gives an empty detail rather than "0 Benefits", 1 takes the singular, and the plural starts
// at 2.
TEST(InsuredLives, TheDetailCountsBenefitsInTheRightForm) {
    EXPECT_EQ(BenefitCountDetail(0), "");
    EXPECT_EQ(BenefitCountDetail(1), "1 Benefit");
    EXPECT_EQ(BenefitCountDetail(2), "2 Benefits");
    EXPECT_EQ(BenefitCountDetail(3), "3 Benefits");
}

// Client 11 is missing from the new rows and stays as it was. Client 12 is in both, so its text
// and detail are replaced in place, and client 13 is new and goes to the end.
TEST(InsuredLives, RowsAreMatchedByClientIdAndNeverRemovedByARefresh) {
    std::vector<TLifeListRow> shown = {{11, "1", 1, "Anna", "1 Benefit"}, {12, "2", 2, "Ben", ""}};
    MergeLifeListRows(shown, {{12, "2", 2, "Ben Smit", "2 Benefits"}, {13, "3", 3, "Cara", ""}});
    // Stops the test before the rows are read by index if the merge gave another number of them.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text, "Anna");
    EXPECT_EQ(shown[1].Text, "Ben Smit");
    EXPECT_EQ(shown[1].Detail, "2 Benefits");
    EXPECT_EQ(shown[2].CRMID, 13);
}

// The question with the person's name comes first in each case, and the others follow only when
// their facts hold. In the last case two facts hold, giving three questions: delete, second life,
// premium waiver.
TEST(InsuredLives, TheRemovalQuestionsFollowTheChecksThatHold) {
    struct TCase {
        TLifeRemovalFacts Facts;
        std::vector<std::string> Texts;
        bool RemovesWaiver;
    } cases[] = {
        {{0, false, false, false}, {"Are you sure you want to delete the selected life assured? (Anna)"}, false},
        {{901, true, false, false},
         {"Are you sure you want to delete the selected life assured? (Anna)", std::string(kStudentPackageQuestion)},
         false},
        // The same person as the applicant asks only on the student package.
        {{0, true, false, false}, {"Are you sure you want to delete the selected life assured? (Anna)"}, false},
        {{0, false, true, true},
         {"Are you sure you want to delete the selected life assured? (Anna)", std::string(kSecondLifeQuestion),
          std::string(kPremiumWaiverQuestion)},
         true},
    };
    for (const TCase& c : cases) {
        const std::vector<TLifeRemovalQuestion> q = LifeRemovalQuestions(c.Facts, "Anna");
        std::vector<std::string> texts;
        bool waiver = false;
        // Gathers the texts in the order asked and notes whether at least one question removes the
        // sub-life benefits.
        for (const auto& x : q) {
            texts.push_back(x.Text);
            waiver = waiver || x.RemovesSubLifeBenefits;
        }
        EXPECT_EQ(texts, c.Texts) << c.Facts.PackageCode;
        EXPECT_EQ(waiver, c.RemovesWaiver);
        // Only the premium-waiver question removes the waiver benefits.
        if (!q.empty()) EXPECT_FALSE(q.front().RemovesSubLifeBenefits);
    }
}

}  // namespace
}  // namespace vx::clients
