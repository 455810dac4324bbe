// Bulk quote testing's list, progress text and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/mainwindow/core/bulktesting.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow {
namespace {

TEST(BulkTesting, ProgressTextTakesTheWholePartOfTheShare) {
    const struct {
        int handled, total;
        const char* text;
    } cases[] = {{1, 3, " BULK TESTING in progress 33%"}, {2, 3, " BULK TESTING in progress 66%"},
                 {3, 3, " BULK TESTING in progress 100%"}, {0, 7, " BULK TESTING in progress 0%"},
                 {1, 0, ""},                                {1, -2, ""}};
    for (const auto& c : cases) EXPECT_EQ(BulkProgressText(c.handled, c.total), c.text) << c.handled << "/" << c.total;
}

TEST(BulkTesting, RefusedAgainstProductionOrWithoutItsSignIn) {
    const TBulkCredentials sign{"123456", "secret123"};
    EXPECT_FALSE(BulkTestingRefusal("PRE", sign));
    EXPECT_FALSE(BulkTestingRefusal("dev", sign));
    EXPECT_TRUE(BulkTestingRefusal("PROD", sign));
    EXPECT_TRUE(BulkTestingRefusal(" prod ", sign));
    EXPECT_TRUE(BulkTestingRefusal("PRE", {"", "secret123"}));
    EXPECT_TRUE(BulkTestingRefusal("PRE", {"123456", ""}));
    // The refusal names where the sign-in comes from, never a value.
    const std::string text = *BulkTestingRefusal("PRE", {"123456", ""});
    EXPECT_NE(text.find(kBulkPasswordVariable), std::string::npos);
    EXPECT_EQ(text.find("123456"), std::string::npos);
}

TEST(BulkTesting, TheSignInComesFromTheRunsEnvironment) {
    vx::testing::TScopedEnv user(kBulkUserVariable, "654321");
    vx::testing::TScopedEnv password(kBulkPasswordVariable, "pa ss 123");
    const TBulkCredentials c = BulkCredentialsFromEnvironment();
    EXPECT_EQ(c.UserName, "654321");
    EXPECT_EQ(c.Password, "pa ss 123");
}

TEST(BulkTesting, MissingAndBlankLinesCountAsHandledButOpenNothing) {
    vx::testing::TTempDir dir;
    const std::string list = dir.File("list.txt");
    std::ofstream(list, std::ios::binary) << "/q/one.ini\r\n/q/missing.ini\r\n   \r\n/q/three.ini";
    TBulkRun run = TBulkRun::Load(list);
    ASSERT_EQ(run.Total(), 4);
    const std::set<std::string> existing = {"/q/one.ini", "/q/three.ini"};
    const auto exists = [&](const std::string& f) { return existing.count(f) > 0; };
    std::string file;
    ASSERT_TRUE(run.Next(file, exists));
    EXPECT_EQ(file, "/q/one.ini");
    EXPECT_EQ(run.Opened(), 1);
    EXPECT_EQ(run.Handled(), 1);
    ASSERT_TRUE(run.Next(file, exists));
    EXPECT_EQ(file, "/q/three.ini");
    EXPECT_EQ(run.Opened(), 2);
    EXPECT_EQ(run.Handled(), 4);
    EXPECT_FALSE(run.Next(file, exists));
    EXPECT_EQ(run.Handled(), 4);

    // A list that cannot be read, or is empty, ends at once.
    EXPECT_EQ(TBulkRun::Load(dir.File("none.txt")).Total(), 0);
    std::ofstream(dir.File("empty.txt"));
    TBulkRun empty = TBulkRun::Load(dir.File("empty.txt"));
    EXPECT_FALSE(empty.Next(file, exists));
}

}  // namespace
}  // namespace vx::mainwindow
