// House-view answers recorded for a quote.
#include <gtest/gtest.h>

#include <string>

#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

class HouseViewTest : public testing::DefinitionsTest {};

TEST_F(HouseViewTest, FirstLifeWithAnswers) {
    struct TCase {
        const char* Quote;
        bool Related;
        const char* SeqNo;
    } cases[] = {
        {"HV0001", true, "2"},       // the contract row (no life) is passed over; 2 before 10
        {"HV0002", false, ""},       // only a contract row: read, so the number is emptied
        {"HV9999", false, "stale"},  // no row at all: left as it was
        {"", false, "stale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Quote);
        std::string seq = "stale";
        EXPECT_EQ(D::IsLifeAssuredZazizovizRelated(c.Quote, "1", seq), c.Related);
        EXPECT_EQ(seq, c.SeqNo);
    }
    std::string seq;
    EXPECT_TRUE(D::IsLifeAssuredZazizovizRelated("HV0001", "2", seq));  // the current life plays no part
    EXPECT_EQ(seq, "2");
}

TEST_F(HouseViewTest, AnswersThatCannotBeReadAreNone) {
    pm_.Exec("drop table HOUSE_VIEW_ANSWERS");
    std::string seq = "stale";
    EXPECT_FALSE(D::IsLifeAssuredZazizovizRelated("HV0001", "1", seq));
    EXPECT_EQ(seq, "stale");
}

}  // namespace
}  // namespace vx
