// The people on a quote: lives, life roles and the applicant role as the client
// bridge adds them, finding lives by client id, and the texts that describe them.
#include <gtest/gtest.h>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::VisibleNumbers;

// Adds people to a quote and checks which rows, numbers, roles and texts come out. A person is a
// row in the lives or applicants table, and a separate role row refers to it by its number, so a
// life is inserted before its role. Methods without a code argument work on the current life, and
// a lookup either restores that position or is meant to move it; the tests select a life first and
// check where they end.
class LivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
    }
    // Reads the life that is current, so a test must stand on the right row.
    std::string LifeColumn(const std::string& column) {
        return q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().FieldByName(column).AsString();
    }
    // Adds a client as a life the way the client bridge does: the client's row, then
    // the life, then its role.
    std::string AddClient(long long crmId, const std::string& name) {
        AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"CRMCLIENTID", crmId}, {"first_name", name}});
        TMemTable& lives = q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        lives.Last();
        // The argument is the client id and not the life's number. The number is given during the
        // call, so it is read back afterwards for the role.
        q_.InsertLifeAssuredWithNumber(std::to_string(crmId));
        const std::string seq = q_.LifeAssuredSeqNo();
        q_.InsertLifeRoleWithNumber(seq);
        return seq;
    }
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

// The entity must not count as changed after the insert, although a row was added and filled.
TEST_F(LivesTest, ANewLifeGetsItsNumberAndTheActivityDefaults) {
    std::vector<std::string> fired;
    // The callback receives the client id that was passed in, "501", and not the new life number
    // 1.
    q_.OnInsertLifeAssured = [&](const std::string& n) { fired.push_back(n); };
    q_.InsertLifeAssuredWithNumber("501");  // no row has that client id: a new row
    EXPECT_EQ(q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().RecordCount(), 1);
    EXPECT_EQ(LifeColumn("seq_no"), "1");
    EXPECT_EQ(LifeColumn("quote_code"), "-1");  // no applicant row gives a quote code
    EXPECT_EQ(LifeColumn("FITNESS_LEVEL"), "5100");
    EXPECT_EQ(LifeColumn("AVERAGE_STEPS_TAKEN"), "7100");
    EXPECT_EQ(LifeColumn("DISTANCE"), "24000");
    EXPECT_EQ(LifeColumn("GYM_VISITS"), "8100");
    EXPECT_EQ(LifeColumn("OVALIS_NEW_APP"), "0");
    EXPECT_EQ(q_.LifeAssuredInteractiveOption(), 1);
    EXPECT_EQ(fired, std::vector<std::string>{"501"});
    EXPECT_FALSE(q_.Changed());
}

// Lives and applicants share one numbering. After life 2 is deleted, 1, 3 and 4 remain, so the
// next life gets 5; a number from the row count would clash with life 3.
TEST_F(LivesTest, ANewLifeNumberFollowsTheHighestInUseAfterARemoval) {
    BuildQuoteFixture(q_, {3, 1, 0});  // lives 1-3, applicant 4
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().Delete();
    // Counting rows (2 lives + 1 applicant) would give 3 again.
    EXPECT_EQ(AddClient(77, "New"), "5");
    EXPECT_EQ(LifeColumn("quote_code"), q_.QuoteCode());
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "5");
    // The role refers to the life by its number. A life's role has CLIENT_ROLE 1, an applicant's
    // has 2.
    EXPECT_EQ(q_.Table(TQuoteTable::LifeRole)->ClientDataSet().FieldByName("QUOTE_CLIENT_SEQ_NO").AsString(), "5");
    EXPECT_EQ(q_.Table(TQuoteTable::LifeRole)->ClientDataSet().FieldByName("CLIENT_ROLE").AsString(), "1");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::Benefits), "");  // the new life's benefits: none
}

// A known client id is looked up and its row reused, so neither the life nor its role is doubled.
TEST_F(LivesTest, TheSameClientTwiceEditsItsRowAndResetsOnlyTheDistance) {
    const std::string seq = AddClient(88, "Ann");
    TMemTable& lives = q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    lives.Edit();
    // These values differ from the defaults, so the checks can tell a kept value from one that was
    // set again.
    lives.FieldByName("FITNESS_LEVEL").SetAsString("9");
    lives.FieldByName("DISTANCE").SetAsString("1");
    lives.FieldByName("INTERACTIVE_OPTION").SetAsInteger(3);
    lives.Post();
    q_.InsertLifeAssuredWithNumber("88");
    q_.InsertLifeRoleWithNumber(seq);
    EXPECT_EQ(lives.RecordCount(), 1);
    EXPECT_EQ(q_.Table(TQuoteTable::LifeRole)->ClientDataSet().RecordCount(), 1);
    EXPECT_EQ(LifeColumn("seq_no"), seq);
    EXPECT_EQ(LifeColumn("FITNESS_LEVEL"), "9");
    EXPECT_EQ(LifeColumn("DISTANCE"), "24000");
    EXPECT_EQ(q_.LifeAssuredInteractiveOption(), 3);  // only an empty or 0 option becomes 1
}

// Subcodes 18, 19 and 20 force option 2 whatever was stored, so even a stored 3 becomes 2. For the
// other subcodes tried, null or 0 becomes 1 and a stored 3 stays.
TEST_F(LivesTest, TheInsurableInterestDecidesTheInteractiveOption) {
    struct Case {
        int subcode;
        int stored;  // -1: null
        int expected;
    };
    const Case cases[] = {{19, 1, 2}, {18, -1, 2}, {20, 3, 2}, {0, -1, 1}, {0, 0, 1}, {17, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subcode);
        // Each case starts from an empty quote. The subcode is set after this and before the
        // insert, which is where the option is decided.
        q_.InitializeDAO("");
        q_.SetInsurableInterestSubcode(c.subcode);
        std::vector<std::pair<std::string, TValue>> row{{"CRMCLIENTID", 5LL}};
        // For -1 the column is left out of the row, which makes it null and not 0.
        if (c.stored >= 0) row.emplace_back("INTERACTIVE_OPTION", static_cast<long long>(c.stored));
        AppendQuoteRow(q_, TQuoteTable::LifeAssureds, row);
        q_.InsertLifeAssuredWithNumber("5");
        EXPECT_EQ(q_.LifeAssuredInteractiveOption(), c.expected);
    }
}

// The second call puts number 8 into the existing role row in place of 7 and adds no second row.
TEST_F(LivesTest, TheApplicantRoleIsKeptSingle) {
    q_.InsertApplicantRoleWithNumber("7");
    q_.InsertApplicantRoleWithNumber("8");
    TMemTable& roles = q_.Table(TQuoteTable::AppLifeRole)->ClientDataSet();
    ASSERT_EQ(roles.RecordCount(), 1);
    EXPECT_EQ(roles.FieldByName("CLIENT_ROLE").AsString(), "2");
    EXPECT_EQ(roles.FieldByName("QUOTE_CLIENT_SEQ_NO").AsString(), "8");
    EXPECT_EQ(roles.FieldByName("QUOTE_CODE").AsString(), q_.Code());
    EXPECT_TRUE(q_.SelectApplicantRole("8"));
    EXPECT_FALSE(q_.SelectApplicant("7"));
}

// Both lookups return the life's number. The Get form leaves the current life alone, and the
// Select form moves to the life it finds.
TEST_F(LivesTest, FindingALifeByClientId) {
    BuildQuoteFixture(q_, {3, 1, 0});  // client ids 1001-1003
    AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "4"}});  // no client record
    AppendQuoteRow(q_, TQuoteTable::LifeRole, {{"CLIENT_ROLE", "1"}, {"QUOTE_CLIENT_SEQ_NO", "4"}});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    EXPECT_EQ(q_.GetLifeAssuredWithCRMID(1003), "3");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");  // positions kept
    EXPECT_EQ(q_.SelectLifeAssuredWithCRMID(1003), "3");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "3");
    // The appended life has no client id, and an empty one must not pass for 0. A failed search
    // returns "-1" and does not go back to the life it started from.
    EXPECT_EQ(q_.SelectLifeAssuredWithCRMID(0), "-1");  // the life without a client id is no match
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "4");  // the walk ended on the last life
}

// The title of the second life is found through the current benefit, so life 1 stays selected
// while the title of life 2 is read. No title, no code and an unknown code give "".
TEST_F(LivesTest, TitleCodesOfLivesAndTheSecondLife) {
    BuildQuoteFixture(q_, {2, 1, 0});  // the benefit of life 1 names life 2
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    q_.SetLifeAssuredTitle(2);
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    EXPECT_EQ(q_.GetLifeAssuredTitleCode("2"), "2");
    EXPECT_EQ(q_.GetLifeAssuredTitleCode("1"), "");
    EXPECT_EQ(q_.GetLifeAssuredTitleCode(""), "");
    EXPECT_EQ(q_.GetLifeAssuredTitleCode("9"), "");
    EXPECT_EQ(q_.GetLastDeathLifeAssuredTitleCode(), "2");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
}

// The texts leave out what is missing without leaving a gap: a life without a second name has one
// space between its names, and a life without a title starts with its first name.
TEST_F(LivesTest, DescriptionsWithAndWithoutTitle) {
    BuildQuoteFixture(q_, {2, 1, 0});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    q_.SetLifeAssuredSecondName("Mid");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.SetLifeAssuredTitle(1);
    q_.SetLifeAssuredID("7101015800085");
    EXPECT_EQ(q_.GetLifeAssuredDescription(), "Life1 Fixture (1971-01-01)");
    EXPECT_EQ(q_.LifeAssuredDescription(), "Life1 Fixture (1971-01-01)");
    EXPECT_EQ(q_.LifeAssuredDescriptionWithID(), "Life1 Fixture (1971-01-01 - 7101015800085)");
    EXPECT_EQ(q_.GetSecondLifeAssuredDescription(), "Life2 Mid Fixture (1972-01-01)");
    EXPECT_EQ(q_.GetLifeAssuredDescriptionWithTitle("E"), "Mr Life1 Fixture (1971-01-01)");
    // Life 2 has no title: no title, and no conversion error.
    EXPECT_EQ(q_.GetSecondLifeAssuredDescriptionWithTitle("E"), "Life2 Mid Fixture (1972-01-01)");
    // The argument picks the language of the title: title 1 is "Mr" for E and "Mr." for A.
    EXPECT_EQ(q_.GetLastDeathAndInsuredLifeDescriptionWithTitle("A"),
              "Mr. Life1 Fixture (1971-01-01) & Life2 Mid Fixture (1972-01-01)");
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    q_.SetLifeAssuredTitle(2);
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    EXPECT_EQ(q_.GetSecondLifeAssuredDescriptionWithTitle("E"), "Mrs Life2 Mid Fixture (1972-01-01)");
    // Without a second life on the benefit its own text is empty, and the combined text loses the
    // " & " as well.
    q_.SetBenefitSubLifeAssuredSeqNo("");
    EXPECT_FALSE(q_.ShowSubLifeName());
    EXPECT_EQ(q_.GetSecondLifeAssuredDescriptionWithTitle("E"), "");
    EXPECT_EQ(q_.GetLastDeathAndInsuredLifeDescriptionWithTitle("E"), "Mr Life1 Fixture (1971-01-01)");
    EXPECT_EQ(q_.CurrentLifeNameAndSurname(), "Life1 Fixture");
    EXPECT_EQ(q_.GetNameAndSurnameFromCode("2"), "Life2 Mid Fixture");
    EXPECT_EQ(q_.GetNameAndSurnameFromCode("9"), "");
}

// Without a birth date the two descriptions differ: the one for the current life drops the
// brackets, the one looked up by code keeps them empty.
TEST_F(LivesTest, DescriptionsFromCodeAndOfEveryLife) {
    BuildQuoteFixture(q_, {2, 1, 0});
    // The fixture leaves life 1 current, so the edit clears the birth date of life 1 and gives it
    // option 2.
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().Edit();
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().FieldByName("DATE_OF_BIRTH").Clear();
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().FieldByName("INTERACTIVE_OPTION").SetAsInteger(2);
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().Post();
    EXPECT_EQ(q_.GetLifeAssuredDescription(), "Life1 Fixture");
    EXPECT_EQ(q_.GetLifeAssuredDescriptionFromCode("1", 0), "Life1 Fixture ()");
    // An empty code asks for the lives together, one per line, with a carriage return and line
    // feed between them.
    EXPECT_EQ(q_.GetLifeAssuredDescriptionFromCode("", 0), "Life1 Fixture ()\r\nLife2 Fixture (1972-01-01)");
    // A second argument other than 0 keeps the lives with that interactive option, here life 1.
    EXPECT_EQ(q_.GetLifeAssuredDescriptionFromCode("", 2), "Life1 Fixture ()");
    EXPECT_EQ(q_.GetLifeAssuredDescriptionFromCode("3", 0), "");
}

// With a birth date the plain description is name, surname and date. Without one it is the first
// name and the ID, so "Jo Smit" becomes "Jo (123)". The form with ID shows name, surname and ID in
// both cases.
TEST_F(LivesTest, ApplicantAndPayerTexts) {
    struct Case {
        std::string first, surname, id;
        TDateTime born;
        std::string description, withId;
    };
    const Case cases[] = {
        {"Jo", "Smit", "123", EncodeDate(1980, 5, 6), "Jo Smit (1980-05-06)", "Jo Smit (123)"},
        {"Jo", "Smit", "123", 0, "Jo (123)", "Jo Smit (123)"},
        {"", "", "", 0, "()", "()"},
        {"Acme", "", "REG9", 0, "Acme (REG9)", "Acme (REG9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        q_.InitializeDAO("");
        std::vector<std::pair<std::string, TValue>> row{
            {"FIRST_NAME", c.first}, {"SURNAME", c.surname}, {"ID", c.id}};
        // A birth date of 0 is not written, so the column stays null.
        if (c.born != 0) row.emplace_back("DATE_OF_BIRTH", TValue::FromDateTime(c.born));
        AppendQuoteRow(q_, TQuoteTable::Applicants, row);
        EXPECT_EQ(q_.ApplicantDescription(), c.description);
        EXPECT_EQ(q_.ApplicantDescriptionWithID(), c.withId);
    }
    EXPECT_EQ(q_.PremiumPayerDescription(), "");
    // Spaces around the stored names are trimmed, and the brackets appear once there is an ID.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ACCOUNT_HOLDER_SURNAME", " Botha ");
    EXPECT_EQ(q_.PremiumPayerDescription(), "Botha");
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ACCOUNT_HOLDER_NAME", "Piet ");
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ID", "800101");
    EXPECT_EQ(q_.PremiumPayerDescription(), "Piet Botha (800101)");
}

// C and P count as legal entities; N, S and an empty status do not.
TEST_F(LivesTest, LegalEntityFollowsTheTaxStatus) {
    const std::pair<const char*, bool> cases[] = {{"N", false}, {"S", false}, {"", false}, {"C", true}, {"P", true}};
    for (const auto& [status, legal] : cases) {
        SCOPED_TRACE(status);
        q_.SetTaxStatus(status);
        EXPECT_EQ(q_.IsApplicantLegalEntity(), legal);
    }
}

// The search covers applicants and lives, so one ID is put on each side. An empty ID is no match.
TEST_F(LivesTest, PremiumPayerAmongTheApplicantsAndLives) {
    BuildQuoteFixture(q_, {3, 2, 1});
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    q_.SetLifeAssuredID("L3");
    q_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
    q_.SetApplicantID("A1");
    // Starts away from the first life and benefit, so the checks at the end would notice a search
    // that does not return.
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    EXPECT_FALSE(q_.IsPremiumPayerSameAsQuoteUsers(""));
    EXPECT_TRUE(q_.IsPremiumPayerSameAsQuoteUsers("A1"));
    EXPECT_TRUE(q_.IsPremiumPayerSameAsQuoteUsers("L3"));
    EXPECT_FALSE(q_.IsPremiumPayerSameAsQuoteUsers("X"));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "4");
}

// The counts run over the whole quote: 3 lives, 3 x 4 = 12 benefits and 12 x 4 = 48 riders. Life 2
// holds benefits 5 to 8, so its filtered table must show 4 rows again afterwards.
TEST_F(LivesTest, RecordCountsIgnoreTheCurrentRows) {
    BuildQuoteFixture(q_, {3, 4, 4});
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "6"));
    int la = 0, ben = 0, rider = 0;
    q_.GetClientDatasetRecordCounts(la, ben, rider);
    EXPECT_EQ(la, 3);
    EXPECT_EQ(ben, 12);
    EXPECT_EQ(rider, 48);
    EXPECT_EQ(q_.Table(TQuoteTable::Benefits)->ClientDataSet().RecordCount(), 4);  // filters as they were
    EXPECT_EQ(q_.BenefitSeqNo(), "6");
}

// Occupation 12 counts as professional once the product definitions list it. The answer changes
// without setting the occupation again, so it is looked up on each call and not stored with the
// life.
TEST_F(LivesTest, ProfessionalOccupationComesFromTheProductModel) {
    BuildQuoteFixture(q_, {1, 0, 0});
    q_.SetLifeAssuredOccupation(12);
    EXPECT_FALSE(q_.HasLifeAssuredProfessionalOccupation());
    env_.ProductDefinitions.ProfessionalOccupations.insert(12);
    EXPECT_TRUE(q_.HasLifeAssuredProfessionalOccupation());
}

}  // namespace
}  // namespace vx
