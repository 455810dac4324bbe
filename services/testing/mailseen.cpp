/*
 * Polls the companion's record until it is complete, then follows the path in it to the
 * description and reads the mail's fields there.
 */
#include "services/testing/mailseen.h"

#include <algorithm>
#include <thread>

#include "platform/base64.h"
#include "platform/inifile.h"

namespace vx::testing {

TMailSeen AwaitMailSeen(const std::string& argsFile, std::chrono::milliseconds within) {
    TMailSeen seen;
    const auto lines = [&] { return std::count(seen.Arguments.begin(), seen.Arguments.end(), '\n'); };
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        // Two line ends mean both lines are whole; a half-written file has fewer and is read
        // again.
        if (ReadFileBytes(argsFile, seen.Arguments) && lines() == 2) break;
        if (std::chrono::steady_clock::now() >= deadline) return seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    seen.Seen = true;
    const std::string& text = seen.Arguments;
    // Takes the second line without its line end: for "a\nb\n" it starts at 2 with length 4 - 1 -
    // 2 = 1, giving "b".
    seen.Description = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 2);
    const TMemIniFile ini(seen.Description);
    seen.To = ini.ReadString("MAIL", "TO", "?");
    seen.Subject = ini.ReadString("MAIL", "SUBJECT", "?");
    seen.Body = DecodeBase64(ini.ReadString("BODY", "BODY0", ""));
    for (const std::string& key : ini.ReadSection("ATTACHMENTS"))
        seen.Attachments.push_back(ini.ReadString("ATTACHMENTS", key, ""));
    return seen;
}

}  // namespace vx::testing
