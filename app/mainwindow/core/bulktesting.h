#pragma once
// Bulk quote testing: the list of quote files opened one after the other in the quote
// editor without an adviser, the progress in the caption, and the batch's sign-in.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::mainwindow {

inline constexpr const char* kLoadingBulkTests = "Loading BULK quote tests...";
inline constexpr const char* kBulkTestingDone = " - BULK TESTING DONE";
inline constexpr const char* kBulkTestingStopped = " - BULK TESTING STOPPED";
inline constexpr const char* kBulkEditorNotAvailable =
    "Bulk quote testing stopped: the quote editor is not available, so %s could not be opened. Run the batch again "
    "with a program that has the quote editor.";
inline constexpr const char* kBulkQuoteTimedOut =
    "Bulk quote testing stopped: %s was not finished after %s minutes. Check the log for the step it stopped at.";
// The wait for one quote: checked every 50 ms, given up after half an hour.
inline constexpr int kBulkWaitStepMs = 50;
inline constexpr int kBulkQuoteTimeLimitMs = 30 * 60 * 1000;
// The batch's sign-in comes from the environment of the run, never from a file.
inline constexpr const char* kBulkUserVariable = "VEXTOR_BULKTEST_USER";
inline constexpr const char* kBulkPasswordVariable = "VEXTOR_BULKTEST_PASSWORD";

// " BULK TESTING in progress <whole part of handled / total x 100>%"; empty for no total.
std::string BulkProgressText(int handled, int total);

struct TBulkCredentials {
    std::string UserName, Password;
};
TBulkCredentials BulkCredentialsFromEnvironment();

// Why a batch may not run: it signs in and submits unattended, so never against the
// production services, and only with a sign-in given for it. None: it may run.
std::optional<std::string> BulkTestingRefusal(const std::string& addressSection, const TBulkCredentials& sign);

// The list and how far the batch has come.
class TBulkRun {
public:
    // One quote file path a line; a list that cannot be read has no lines.
    static TBulkRun Load(const std::string& listFile);
    explicit TBulkRun(std::vector<std::string> lines = {}) : lines_(std::move(lines)) {}

    // Moves on to the next line naming an existing file, counting every line passed and
    // logging those that name no file (blank lines silently); false at the end.
    bool Next(std::string& fileName, const std::function<bool(const std::string&)>& exists);
    int Total() const { return static_cast<int>(lines_.size()); }
    int Handled() const { return handled_; }
    int Opened() const { return opened_; }

private:
    std::vector<std::string> lines_;
    int handled_ = 0;
    int opened_ = 0;
};

}  // namespace vx::mainwindow
