// The required-field lists as the pages read them from an app.ini written here.
#include <gtest/gtest.h>

#include <fstream>

#include "application/wizard/core/requiredlists.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using L = TApplicationUILists;

// The lists are reached through static calls and shared by the whole process, so each test loads
// them in SetUp and gives them back in TearDown. A test that returned early without this would
// leave its file to the next one.
class RequiredLists : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before InitializeFrom reads it.
        std::ofstream(file_) << "[SECTION2]\r\n"
                                "REQUIRED_VALUES=  txtName,txtSurname, txtID  \r\n"
                                "[cbMarried]\r\n"
                                "ItemIndex=2\r\n"
                                "required_values=txtSpouse\r\n"
                                "REQUIRED_VALUES0=txtReason,,txtOther\r\n"
                                "REQUIRED_ONE_OF=txtCell,txtHome\r\n"
                                "[Blank]\r\n"
                                "REQUIRED_VALUES=   \r\n"
                                "[EmptyKey]\r\n"
                                "REQUIRED_VALUES=\r\n"
                                "ItemIndex=two\r\n";
        L::InitializeFrom(file_);
    }
    void TearDown() override { L::Finalize(); }

    // Must stay above file_, whose initializer calls tmp_.Path(); members are initialised in the
    // order they are declared.
    vx::testing::TTempDir tmp_;
    std::string file_ = (tmp_.Path() / "app.ini").string();
};

TEST_F(RequiredLists, SplitsTheTrimmedValueAtEveryCommaKeepingThePiecesAsTheyStand) {
    // Only the value as a whole is trimmed. The blank before txtID stands inside it, after a
    // comma, and stays part of the name.
    EXPECT_EQ(L::FindRequiredValues("SECTION2", ""), (TNameList{"txtName", "txtSurname", " txtID"}));
    // The second argument is added to the key, so "0" reads REQUIRED_VALUES0. Two commas in a row
    // give an empty name instead of being skipped.
    EXPECT_EQ(L::FindRequiredValues("cbMarried", "0"), (TNameList{"txtReason", "", "txtOther"}));
    EXPECT_EQ(L::FindRequiredOneOfValues("cbmarried", ""), (TNameList{"txtCell", "txtHome"}));
    // Section and key names compare without case.
    EXPECT_EQ(L::FindRequiredValues("cbMARRIED", ""), (TNameList{"txtSpouse"}));
}

TEST_F(RequiredLists, EmptyListsAndTheirExistence) {
    struct {
        const char* section;
        const char* postFix;
        // Tells a key without a value from a key that is not there; the list itself is empty in
        // both cases.
        bool exists;
    } rows[] = {{"Blank", "", true},       {"EmptyKey", "", true}, {"cbMarried", "3", false},
                {"NoSuchSection", "", false}, {"SECTION2", "0", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.section) + "/" + r.postFix);
        EXPECT_TRUE(L::FindRequiredValues(r.section, r.postFix).empty());
        EXPECT_EQ(L::DoesRequiredValuesExists(r.section, r.postFix), r.exists);
    }
    EXPECT_TRUE(L::DoesRequiredOneOfValuesExists("cbMarried", ""));
    EXPECT_FALSE(L::DoesRequiredOneOfValuesExists("SECTION2", ""));
    EXPECT_TRUE(L::DoesHaveSubComponents("CBMARRIED"));
    EXPECT_FALSE(L::DoesHaveSubComponents("txtName"));
}

// Minus one keeps a missing index apart from 0, the first item. The cases are an absent key, the
// word "two" and an absent section.
TEST_F(RequiredLists, ItemIndexReadsMinusOneWhenAbsentOrNotANumber) {
    EXPECT_EQ(L::ReadInteger("cbMarried", "ItemIndex"), 2);
    EXPECT_EQ(L::ReadInteger("SECTION2", "ItemIndex"), -1);
    EXPECT_EQ(L::ReadInteger("EmptyKey", "ItemIndex"), -1);
    EXPECT_EQ(L::ReadInteger("Nowhere", "ItemIndex"), -1);
    EXPECT_TRUE(L::DoesValueExists("cbMarried", "itemindex"));
}

TEST_F(RequiredLists, TheCopyLivesUntilTheLastUserFinalizesAndMissesLaterChanges) {
    // Raises the number of users to two, so the Finalize below is not the last one; TearDown's is.
    L::Initialize();  // a second hub: counted, not read again
    // Opening the stream replaces the file's contents. The three names read afterwards can come
    // only from the copy in memory.
    std::ofstream(file_) << "[SECTION2]\r\nREQUIRED_VALUES=changed\r\n";
    EXPECT_EQ(L::FindRequiredValues("SECTION2", "").size(), 3u);
    L::Finalize();
    EXPECT_TRUE(L::Initialized());
    EXPECT_EQ(L::FindRequiredValues("SECTION2", "").size(), 3u);
}

TEST(RequiredListsWithoutAFile, EveryListIsEmptyAndEveryIndexMinusOne) {
    vx::testing::TTempDir tmp;
    // A missing file still counts as a user, so it needs its own Finalize.
    L::InitializeFrom((tmp.Path() / "missing.ini").string());
    EXPECT_TRUE(L::FindRequiredValues("SECTION2", "").empty());
    EXPECT_EQ(L::ReadInteger("cbMarried", "ItemIndex"), -1);
    L::Finalize();
    // Holds only if the tests before this one balanced their calls too, since the count is shared.
    EXPECT_FALSE(L::Initialized());
    // Outside the hub's life the lists read as a missing file.
    EXPECT_TRUE(L::FindRequiredOneOfValues("cbMarried", "").empty());
}

}  // namespace
}  // namespace vx
