// Age next birthday and occupation class of every life, worked out in one walk that
// leaves the life roles at their end; a failure is shown, never left open.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"

namespace vx {
namespace {

class AllLivesTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    testing::TProductModelTestEnvironment pm_{env_.Dir().File("pm"), testing::TPMContent::SampleProductLine};
    testing::TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
        // Born 1971-01-01, 1972-01-01 and 1973-01-01.
        testing::BuildQuoteFixture(quote_, {3, 1, 0, true, 0, 0, 0});
        quote_.SetInceptionDate(EncodeDate(2022, 3, 1));
        for (const char* life : {"1", "2", "3"}) {
            ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
            quote_.SetLifeAssuredOccupation(life[0] == '3' ? 0 : 1);
            quote_.SetLifeAssuredOccupationClass("X");
        }
        quote_.SelectFirstLifeRole();
    }
    void TearDown() override {
        SetDialogService(nullptr);
        ForgetKeptProductValues();
    }
};

TEST_F(AllLivesTest, EveryLifeGetsItsAgeAndClassAndTheWalkEndsAtTheLastLife) {
    TKLumoraQuoteService service(quote_);
    service.CalcAgeAndOccClassOfAllLives();
    EXPECT_TRUE(quote_.Table(TQuoteTable::LifeRole)->ClientDataSet().Eof());
    EXPECT_FALSE(quote_.InTransaction());
    EXPECT_TRUE(dialogs_.Messages.empty());
    // At 2022-03-01 the lives are 51, 50 and 49: next birthdays 52, 51 and 50. The
    // accountant (occupation 1) is class 1 in South Africa; a life without an
    // occupation keeps its class.
    struct TCase {
        const char* Life;
        int Age;
        const char* Class;
    } cases[] = {{"1", 52, "1"}, {"2", 51, "1"}, {"3", 50, "X"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(c.Life));
        EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), c.Age) << c.Life;
        EXPECT_EQ(quote_.LifeAssuredOccupationClass(), c.Class) << c.Life;
    }
}

TEST_F(AllLivesTest, AFailureIsShownAndTheQuoteIsAsBefore) {
    // The occupation table gone, the class lookup fails with the database's error.
    pm_.Exec("drop table fpdoccpf");
    TDBCache::ClearDBCache();
    TKLumoraQuoteService service(quote_);
    service.CalcAgeAndOccClassOfAllLives();
    EXPECT_FALSE(quote_.InTransaction());
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_NE(dialogs_.Messages[0].find("fpdoccpf"), std::string::npos) << dialogs_.Messages[0];
    ASSERT_TRUE(quote_.SelectLifeAssuredRole("1"));
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 0) << "rolled back";
    EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "X");
}

}  // namespace
}  // namespace vx
