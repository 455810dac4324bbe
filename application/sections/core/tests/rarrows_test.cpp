// The replacement record's part 4 groups and the answer history of its rows.
#include "application/sections/core/rarrows.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/aesencrypt.h"
#include "testsupport/testsupport.h"

namespace vx::rarrows {
namespace {

// Walks the groups once, adding up rows and pooling each RowKey in a set. Row, page B and key
// totals are pinned together, so adding or removing a row means changing the numbers here as well.
TEST(RARRows, TwelveGroupsOfSixtyThreeRows) {
    // ASSERT rather than EXPECT: a shorter list ends the test here, before Groups()[8] further
    // down could index past the end.
    ASSERT_EQ(Groups().size(), 12u);
    std::size_t rows = 0, pageB = 0;
    std::set<std::string> keys;
    for (const TGroup& g : Groups()) {
        rows += g.Rows.size();
        if (g.PageB) pageB += g.Rows.size();
        for (const TRow& r : g.Rows) keys.insert(RowKey(r));
    }
    EXPECT_EQ(rows, 63u);
    EXPECT_EQ(pageB, 13u);
    // The set drops duplicates, so 63 keys for 63 rows means no two rows share a key. The answer
    // history is filed under such a key, and a shared one would mix two rows' answers.
    EXPECT_EQ(keys.size(), 63u);
    EXPECT_TRUE(keys.count("RPAR2_pol_diff__edt_death_benefits_coveramt"));
    EXPECT_TRUE(keys.count("RPAR2_pol_diff__edt_other_matr_diff_details_vested_rights"));
    EXPECT_EQ(GroupKey(Groups()[0]), "RPAR2_pol_diff__death_benef");
    EXPECT_EQ(YesButtonName(Groups()[0]), "RPAR2_S4_TemplateLayoutRBYes_RPAR2_pol_diff__death_benef");
    // Brackets and spaces are dropped while letters keep their case, so "(a) Cover amount" becomes
    // "aCoveramount" behind the "newrow_" prefix.
    EXPECT_EQ(RowName("(a) Cover amount"), "newrow_aCoveramount");
    // 4.9 (a) offers neither the history nor "Not applicable"; (b) the history only.
    const TGroup& premiums = Groups()[8];
    EXPECT_TRUE(premiums.PageB);
    EXPECT_FALSE(premiums.Rows[0].L || premiums.Rows[0].N);
    EXPECT_TRUE(premiums.Rows[1].L);
    EXPECT_FALSE(premiums.Rows[1].N);
    EXPECT_FALSE(Groups()[0].Rows[0].L);
    EXPECT_TRUE(Groups()[0].Rows[2].L);
}

class AnswerHistory : public ::testing::Test {
protected:
    void SetUp() override { TAESEncrypt::InitializeDefault(); }
    // Declared before ini_ because members are built in that order and ini_'s initialiser calls
    // dir_.File().
    vx::testing::TTempDir dir_;
    TEncryptedIniFile ini_{dir_.File(kMRUFileName)};
    const std::string row_ = "RPAR2_pol_diff__edt_death_benefits_stdexcl";
};

TEST_F(AnswerHistory, AContainedAnswerAndNotApplicableAreNotKept) {
    EXPECT_TRUE(AddMRUAnswer(ini_, row_, "Suicide within 24 months"));
    // The test for a known answer ignores case and accepts a part of a kept one: "suicide" lies
    // inside "Suicide within 24 months" and is refused.
    EXPECT_FALSE(AddMRUAnswer(ini_, row_, "suicide"));
    EXPECT_FALSE(AddMRUAnswer(ini_, row_, "SUICIDE WITHIN 24 MONTHS"));
    EXPECT_FALSE(AddMRUAnswer(ini_, row_, "Not applicable"));
    EXPECT_FALSE(AddMRUAnswer(ini_, row_, "NOT APPLICABLE"));
    EXPECT_TRUE(AddMRUAnswer(ini_, row_, "War and riots"));
    // Items come back newest first, while the keys count upwards from 1. The four refused answers
    // used up no number, so "War and riots" sits under key 2.
    EXPECT_EQ(MRUItems(ini_.Document(), row_), (std::vector<std::string>{"War and riots", "Suicide within 24 months"}));
    EXPECT_EQ(ini_.ReadString(MRUSection(row_), "2", ""), "War and riots");
    EXPECT_EQ(MRUSection(row_), "PopupBoxRPAR2MRU_RPAR2_pol_diff__edt_death_benefits_stdexcl");
}

TEST_F(AnswerHistory, TheEleventhAnswerReplacesTheOldest) {
    // 'a' + n runs from 'b' to 'l'. The answers have equal length and differ in the last letter,
    // so none contains another and the containment rule refuses none of them.
    for (int n = 1; n <= 11; ++n) EXPECT_TRUE(AddMRUAnswer(ini_, row_, "Answer number " + std::string(1, 'a' + n)));
    const std::vector<std::string> items = MRUItems(ini_.Document(), row_);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front(), "Answer number l");
    EXPECT_EQ(items.back(), "Answer number c");
    // Dropping the oldest does not renumber the rest: key 1 goes, keys 2 to 11 stay, and the
    // newest answer takes 11.
    EXPECT_FALSE(ini_.ValueExists(MRUSection(row_), "1"));
    EXPECT_EQ(ini_.ReadString(MRUSection(row_), "11", ""), "Answer number l");
    // Answers are kept to 70 characters.
    EXPECT_TRUE(AddMRUAnswer(ini_, "other", std::string(100, 'x')));
    EXPECT_EQ(ini_.ReadString(MRUSection("other"), "1", "").size(), 70u);
}

TEST_F(AnswerHistory, AKeyThatIsNoNumberBlocksNewAnswers) {
    ini_.WriteString(MRUSection(row_), "old", "Kept from elsewhere");
    // A blank value is stored but not listed, so the items below hold the one real answer only.
    ini_.WriteString(MRUSection(row_), "3", "  ");
    EXPECT_FALSE(AddMRUAnswer(ini_, row_, "Something new"));
    EXPECT_EQ(MRUItems(ini_.Document(), row_), (std::vector<std::string>{"Kept from elsewhere"}));
}

TEST_F(AnswerHistory, TheFileIsEncryptedAndPrivate) {
    AddMRUAnswer(ini_, row_, "Client's own policy at Old Mutual");
    // Changes reach the disk here; the bytes read next, and the second object opened below, depend
    // on it.
    ini_.UpdateFile();
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(dir_.File(kMRUFileName), bytes));
    EXPECT_EQ(bytes.find("Old Mutual"), std::string::npos);
    // Masking with perms::all leaves the nine access bits and the set-id and sticky bits, which
    // must come to exactly read and write for the owner.
    EXPECT_EQ(std::filesystem::status(dir_.File(kMRUFileName)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A second object on the same path has to decrypt the file itself, so the answer can't come
    // from ini_'s memory.
    TEncryptedIniFile again(dir_.File(kMRUFileName));
    EXPECT_EQ(MRUItems(again.Document(), row_), (std::vector<std::string>{"Client's own policy at Old Mutual"}));
}

}  // namespace
}  // namespace vx::rarrows
