/*
 * Supplies the parts of an unattended batch of quotes: the sign-in read from environment
 * variables, the reason a batch is refused, the list of files and the percentage text. The list is
 * read into memory once; each call of Next then consumes lines until one passes the caller's
 * exists test. Lines passed over count as handled but not as opened, so progress also moves across
 * missing files.
 */
#include "app/mainwindow/core/bulktesting.h"

#include <cstdlib>
#include <fstream>

#include "foundation/logger.h"
#include "platform/textfmt.h"

namespace vx::mainwindow {

std::string BulkProgressText(int handled, int total) {
    if (total <= 0) return {};
    // Widened before multiplying, since handled * 100 would overflow a 32-bit int from about 21.5
    // million lines. The division drops the fraction: 2 of 3 gives 66%.
    return " BULK TESTING in progress " + std::to_string(static_cast<long long>(handled) * 100 / total) + "%";
}

TBulkCredentials BulkCredentialsFromEnvironment() {
    TBulkCredentials c;
    // getenv returns null for an unset variable, which must not reach a std::string; the field
    // then stays empty and BulkTestingRefusal turns the batch down.
    if (const char* u = std::getenv(kBulkUserVariable)) c.UserName = u;
    if (const char* p = std::getenv(kBulkPasswordVariable)) c.Password = p;
    return c;
}

std::optional<std::string> BulkTestingRefusal(const std::string& addressSection, const TBulkCredentials& sign) {
    if (UpperCase(Trim(addressSection)) == "PROD")
        return std::string("Bulk quote testing is refused against the production services.");
    if (Trim(sign.UserName).empty() || sign.Password.empty())
        return "Bulk quote testing needs its sign-in in " + std::string(kBulkUserVariable) + " and " +
               kBulkPasswordVariable + ".";
    return std::nullopt;
}

TBulkRun TBulkRun::Load(const std::string& listFile) {
    std::vector<std::string> lines;
    std::ifstream in(listFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps the carriage return of a CRLF line end, and a path still ending in it
        // would name no file.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return TBulkRun(std::move(lines));
}

bool TBulkRun::Next(std::string& fileName, const std::function<bool(const std::string&)>& exists) {
    while (handled_ < Total()) {
        // The position moves before the test, so a missing file is not tried again by the next
        // call.
        const std::string& line = lines_[handled_++];
        if (exists(line)) {
            ++opened_;
            LogMessage("BulkQuoteSeq = " + std::to_string(opened_) + " BulkQuoteTesting starting filename = " + line);
            fileName = line;
            return true;
        }
        if (!Trim(line).empty()) LogMessage("BulkQuoteTesting input file not found: " + line);
    }
    return false;
}

}  // namespace vx::mainwindow
