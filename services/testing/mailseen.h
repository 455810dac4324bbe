#pragma once
// The mail as the mail utility got it. Tests put the test companion in the utility's
// place (TSendNativeEmail::SetMailUtilityPath) and have it record its arguments in a
// file (VX_COMPANION_ARGS): its own path and the mail description's, a line each.
#include <chrono>
#include <string>
#include <vector>

namespace vx::testing {

struct TMailSeen {
    bool Seen = false;      // both lines came before the deadline
    std::string Arguments;  // what the companion recorded, for a failure's message
    std::string Description;  // the description's path
    std::string To, Subject, Body;  // the body decoded
    std::vector<std::string> Attachments;  // full paths, in their order
};

// Waits for the companion's record in argsFile, for at most within, and reads the
// description it names.
TMailSeen AwaitMailSeen(const std::string& argsFile, std::chrono::milliseconds within = std::chrono::seconds(3));

}  // namespace vx::testing
