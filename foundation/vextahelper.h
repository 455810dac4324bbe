#pragma once
// The older product "Vexta II" and the two companion programs that bring its data over.
// There is no older product on Linux: its registration is the value LastStartupFolder of
// the key "Software\Corvane\V" in the user's registry file (platform/registry.h), and its
// running marker the named lock "Cor.Vexta.II" (platform/namedlock.h); on a fresh machine
// neither exists and the answer is "not installed", "not running".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/stringlist.h"

namespace vx {

inline constexpr const char* kVextaRegistryKey = "Software\\Corvane\\V";
inline constexpr const char* kVextaRegistryValue = "LastStartupFolder";
inline constexpr const char* kVextaRunningLock = "Cor.Vexta.II";
// The exit code read for a child still running when the wait ended.
inline constexpr std::uint32_t kStillActive = 259;
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

class TVextaHelper {
public:
    // True with the folder when the registration names an existing folder.
    static bool IsVextaInstalled(std::string& vextaPath);
    // True while any process holds the older product's lock.
    static bool IsVextaRunning();

    // Starts Argv[0] (a path; never through a shell) with the caller's current folder.
    // dwExitCode and dwRes, when given, start at 0; dwRes gets the system's error number
    // when the start fails. With StdOutput the wait has no limit and standard output and
    // error are collected into it. When waiting, dwExitCode gets the exit code (128 +
    // the signal for a child ended by one, kStillActive when the time limit ran out with
    // the child running on). RunSilent has no meaning here (no console windows).
    // True when the program started (and, when asked, its exit code was read).
    static bool ExecNewProcess(const std::vector<std::string>& argv, bool waitFor, bool runSilent,
                               std::uint32_t* dwExitCode, std::uint32_t* dwRes, std::uint32_t timeOut,
                               TStringList* stdOutput);

    // The client import program beside the running program, waited for. False with the
    // reason when it cannot be started or ends with a code other than 0.
    static bool RunImportCRM(std::string& errorCode);
    // The quote export program beside the running program with the country (0 or 1) as
    // its own argument, waited for; false with the reason as above.
    static bool RunBulkImport(int country, std::string& errorCode);

    // The same, from the given folder (tests).
    static bool RunImportCRMFrom(const std::string& folder, std::string& errorCode);
    static bool RunBulkImportFrom(const std::string& folder, int country, std::string& errorCode);
};

}  // namespace vx
