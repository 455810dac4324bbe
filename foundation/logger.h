#pragma once
// The daily log: one text file per calendar day in the log folder, one line per
// message, plain or encrypted line by line. Safe from any thread; never throws.
// Lines are written in batches: when a few dozen kilobytes wait, 100 ms after the first
// waiting line at the latest, at the end of a top-level operation (TLogOperation),
// before a dialog, when logging is switched off and at exit; a kill loses at most the
// waiting lines, and the next writer ends a line a kill cut short.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logsecrets.h"
#include "platform/datetime.h"

namespace vx {

// Takes the log's private copy of the process format (the regional one at start-up,
// before the application format is installed). Run once during start-up.
void InitializeLogger();

// The switches: logging off and encryption on until the configuration is applied.
// Lines logged before the first SetLoggingEnabled wait in memory (up to 1000, with
// their time); that call writes them when it turns logging on and drops them when not.
// Set the encryption first.
void SetLoggingEnabled(bool enabled);
// Holds lines again until the next SetLoggingEnabled, as at program start (for tests).
void HoldLogUntilSwitchesSet();
bool LoggingEnabled();
// Whether a line logged now is written or held for the switches: when not, a caller
// may skip composing its text.
bool LogKeepsLines();
// How many lines the calling thread has logged while they were kept: a caller that
// would skip work it did before can tell whether that work logged anything.
std::uint64_t LinesLoggedOnThisThread();
void SetLogEncryption(bool encrypted);
bool LogEncryption();

// Writes "<time stamp> - <message>" (trimmed, secrets redacted) to today's file when
// logging is on, encrypted when encryption is on. A file that cannot be written loses
// the lines of its batch; the first failure on a file is told on standard error.
void LogMessage(std::string_view message);
// The same as LogMessage.
void LogIfEnabled(std::string_view message);
// "<name>: v1, v2, ..." with the values in the process-wide number format.
void LogValues(std::string_view name, const std::vector<double>& values);
// Deletes today's file when it exists, with the lines logged so far; errors are ignored.
void ClearTodaysLog();

// Writes the waiting lines now.
void FlushLog();
// A top-level operation (a pricing, a validation, a save, a service call): when the
// outermost one of a thread ends, its lines wait no longer.
class TLogOperation {
public:
    TLogOperation();
    ~TLogOperation();
    TLogOperation(const TLogOperation&) = delete;
    TLogOperation& operator=(const TLogOperation&) = delete;
};
// A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) first writes the waiting lines,
// then takes its former course. Run once, early in a program.
void FlushLogOnFatalSignals();

// The log file of a day: <log folder>/yyyy-mm-dd_V3.log.txt. The waiting lines are
// written first, so that the file holds every line logged.
std::string LogFileNameFor(TDateTime day);
// The file of the last line logged (empty before the first), the waiting lines written.
std::string CurrentLogFileName();

// Decrypts an encrypted log in place for support: each line that decrypts is replaced
// by its plain text (trimmed); a line that does not decrypt stays as it was. Written
// through a temporary file and a rename; a symbolic link is followed and its target
// rewritten. Throws vx::Exception when the file is missing, is not a regular file (a
// FIFO or a device would hang or never end), or cannot be read or written.
struct TLogDecryptResult {
    int Lines = 0;            // lines read
    int Decrypted = 0;        // lines replaced by their decryption
    std::vector<int> Kept;    // zero-based numbers of non-empty lines left as they were
};
TLogDecryptResult DecryptLogFile(const std::string& fileName);

}  // namespace vx
