/*
 * Checks that the three companion program names resolve to full paths in the folder of the running
 * executable, so the result does not hang on the working directory.
 */
#include "foundation/companions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"

namespace vx {
namespace {

TEST(Companions, AreFoundBesideTheRunningProgram) {
    const auto folder = std::filesystem::path(RunningProgramPath()).parent_path();
    EXPECT_EQ(CompanionProgramPath(kMailUtilityProgram), (folder / "VOutlookEMailer").string());
    EXPECT_EQ(CompanionProgramPath(kClientImportProgram), (folder / "ImportVextaCRM").string());
    EXPECT_EQ(CompanionProgramPath(kQuoteExportProgram), (folder / "VextorBulkImport").string());
}

}  // namespace
}  // namespace vx
