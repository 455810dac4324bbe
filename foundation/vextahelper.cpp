/*
 * Finds out whether the older product is registered and running, and starts companion programs.
 * The two import calls take the running program's folder, build an argument list and go through
 * RunCompanion to ExecNewProcess, which maps its arguments to process options and the result back
 * to the caller's pointers. RunCompanion then turns a failed start or a non-zero exit code into a
 * readable reason. No state is kept between calls.
 */
#include "foundation/vextahelper.h"

#include <sys/stat.h>

#include "foundation/companions.h"
#include "foundation/directories.h"
#include "platform/namedlock.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace vx {

namespace {

// A missing path, a plain file and an empty path all give false; stat follows links, so a link to
// a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs a companion and waits for it; a start failure or a code other than 0 is an error.
bool RunCompanion(const std::vector<std::string>& argv, std::string& errorCode) {
    errorCode.clear();
    std::uint32_t exitCode = 0, res = 0;
    // Waits without a time limit, so the calling thread is blocked until the companion ends.
    if (!TVextaHelper::ExecNewProcess(argv, true, false, &exitCode, &res, kInfinite, nullptr)) {
        // res stays 0 when there is no system error number to report, and the fixed sentence is
        // used then.
        errorCode = res ? SystemErrorText(static_cast<int>(res)) : std::string("The program could not be started.");
        return false;
    }
    if (exitCode != 0) {
        // Only the part after the last "/" goes into the message: "/opt/vx/tool" ending with 3
        // gives "tool ended with exit code 3."
        const auto slash = argv[0].rfind('/');
        errorCode = argv[0].substr(slash == std::string::npos ? 0 : slash + 1) + " ended with exit code " +
                    std::to_string(exitCode) + ".";
        return false;
    }
    return true;
}

}  // namespace

bool TVextaHelper::IsVextaInstalled(std::string& vextaPath) {
    vextaPath.clear();
    std::string folder;
    // A registration whose folder has since been removed counts as not installed. vextaPath was
    // emptied first, so it holds a path only when the result is true.
    if (!RegistryReadString(kVextaRegistryKey, kVextaRegistryValue, folder) || !IsFolder(folder)) return false;
    vextaPath = folder;
    return true;
}

bool TVextaHelper::IsVextaRunning() { return IsNamedLockHeld(kVextaRunningLock); }

bool TVextaHelper::ExecNewProcess(const std::vector<std::string>& argv, bool waitFor, bool /*runSilent*/,
                                  std::uint32_t* dwExitCode, std::uint32_t* dwRes, std::uint32_t timeOut,
                                  TStringList* stdOutput) {
    // Set before anything can fail, so the caller reads defined values on every return path.
    if (dwExitCode) *dwExitCode = 0;
    if (dwRes) *dwRes = 0;
    TProcessOptions o;
    o.Argv = argv;
    o.NewProcessGroup = true;
    // Collected output is handed over only after the wait, so asking for it overrides both waitFor
    // and timeOut.
    if (stdOutput) {
        waitFor = true;
        timeOut = kInfinite;
        o.CaptureOutput = true;
    }
    o.Wait = waitFor;
    // The option is a signed int with -1 for no limit, so larger limits are capped: 3000000000 ms
    // becomes 2147483647 ms and does not turn negative.
    o.TimeoutMs = timeOut == kInfinite ? -1 : static_cast<int>(std::min<std::uint32_t>(timeOut, 0x7FFFFFFF));
    const TProcessResult r = RunProcess(o);
    if (!r.Started) {
        if (dwRes) *dwRes = static_cast<std::uint32_t>(r.ErrorNumber);
        return false;
    }
    // Without a wait the exit code stays at the 0 set above; that 0 does not say the child
    // succeeded.
    if (!waitFor) return true;
    if (stdOutput) stdOutput->SetText(r.Output);
    if (dwExitCode) {
        // A running child is reported as 259, which lies above the 0 to 255 a normal exit can give
        // on POSIX. A child ended by signal 9 reads as 137, the shell's convention.
        if (r.Running)
            *dwExitCode = kStillActive;
        else if (r.Exited)
            *dwExitCode = static_cast<std::uint32_t>(r.ExitCode);
        else if (r.Signalled)
            *dwExitCode = static_cast<std::uint32_t>(128 + r.Signal);
        else
            return false;  // the wait itself failed: no code to read
    }
    return true;
}

bool TVextaHelper::RunImportCRMFrom(const std::string& folder, std::string& errorCode) {
    return RunCompanion({PathJoin(folder, std::string(kClientImportProgram))}, errorCode);
}

bool TVextaHelper::RunBulkImportFrom(const std::string& folder, int country, std::string& errorCode) {
    // Checked before the launch, so another value gives a reason and no process is started.
    if (country != 0 && country != 1) {
        errorCode = "Unknown country " + std::to_string(country) + ".";
        return false;
    }
    return RunCompanion({PathJoin(folder, std::string(kQuoteExportProgram)), std::to_string(country)}, errorCode);
}

bool TVextaHelper::RunImportCRM(std::string& errorCode) { return RunImportCRMFrom(RunningProgramFolder(), errorCode); }

bool TVextaHelper::RunBulkImport(int country, std::string& errorCode) {
    return RunBulkImportFrom(RunningProgramFolder(), country, errorCode);
}

}  // namespace vx
