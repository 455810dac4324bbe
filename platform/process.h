#pragma once
// Starting other programs: posix_spawn from an argument vector (never a shell), an
// optional wait with a time limit, the exit code, the whole of the child's standard
// output and error, text for standard input, and the system's error text on failure.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vx {

struct TProcessOptions {
    // Argv[0] is the program: an absolute or relative path, or, with SearchPath, a
    // bare name looked up on PATH.
    std::vector<std::string> Argv;
    bool SearchPath = false;
    // Wait for the child; without it Run returns as soon as the child is started.
    bool Wait = true;
    // Milliseconds to wait at most; negative waits without limit. A child that
    // outlives the limit keeps running and the result says Running.
    int TimeoutMs = -1;
    // Standard output and error together, in the order written, into Output.
    bool CaptureOutput = false;
    // Written to the child's standard input, which is then closed. Without it the
    // child's standard input is /dev/null.
    std::optional<std::string> Input;
    // A process group of its own, so that a terminal's interrupt meant for the
    // caller does not reach it.
    bool NewProcessGroup = false;
};

struct TProcessResult {
    bool Started = false;    // the program was found and started
    bool Running = false;    // still running when Run returned (no wait or time limit reached)
    bool Exited = false;     // ended by exit(); ExitCode holds its code
    bool Signalled = false;  // ended by a signal; Signal holds it
    int ExitCode = 0;
    int Signal = 0;
    pid_t Pid = 0;
    int ErrorNumber = 0;    // errno of the failure, 0 when none
    std::string ErrorText;  // the system's text for ErrorNumber
    std::string Output;     // captured output (CaptureOutput)
    // Started, ended and ended with code 0.
    bool Succeeded() const { return Started && Exited && ExitCode == 0; }
};

// Runs one program. Never throws and never runs a shell. Children that are left
// running are reaped by later calls once they end, so none stays a zombie.
TProcessResult RunProcess(const TProcessOptions& options);

// The system's text for an errno value.
std::string SystemErrorText(int errorNumber);

// The absolute path of the running program (/proc/self/exe); empty when unknown.
std::string RunningProgramPath();
// The folder of the running program, without a trailing separator.
std::string RunningProgramFolder();

// Whether a program can be started: a path (with a "/") that names an executable
// regular file, or a bare name found so on PATH. Gives the full path found.
bool FindProgram(const std::string& program, std::string* fullPath = nullptr);

}  // namespace vx
