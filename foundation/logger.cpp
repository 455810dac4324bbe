#include "foundation/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/startupstate.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/logfile.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

std::atomic<bool> gLogging{false};
std::atomic<bool> gEncrypted{true};
// Until the switches are set, lines wait here (with their time), so that what start-up
// logs before the configuration is read is written once logging turns out to be on.
std::atomic<bool> gSwitchesSet{false};
constexpr std::size_t kMaxWaitingLines = 1000;
struct TWaitingLine {
    TDateTime time;
    std::string text;
};
std::vector<TWaitingLine> gWaiting;  // guarded by gLogMutex
std::string gFailedFile;             // guarded by gLogMutex: the file whose failure was reported

// One lock serialises composing a line and writing the batch, so lines never interleave.
std::mutex gLogMutex;
TFormatSettings gLogFormat = RegionalFormatSettings();  // guarded by gLogMutex
std::string gCurrentFile;                               // guarded by gLogMutex

std::string StripLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

// The day's file, kept open between batches (guarded by gLogMutex): what it was opened
// as, and its size after this process's last batch, so that a line another writer cut
// short is seen without reading the file each time.
struct TOpenLog {
    int fd = -1;
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t end = -1;  // -1: not known
};
TOpenLog gOpen;

// Lines are composed into a batch for one file and written in one write: when the
// batch holds kBatchBytes, kFlushDelay after its first line at the latest, at the end
// of a top-level operation, before a dialog and at exit. A kill loses at most what
// waits. A batch holds whole lines only; a kill inside its write may leave the last one
// cut short, and the next writer ends that line before its own.
constexpr std::size_t kBatchBytes = 32 * 1024;
constexpr auto kFlushDelay = std::chrono::milliseconds(100);
// Room a batch keeps from batch to batch; a very long line gives its room back.
constexpr std::size_t kKeptRoom = 64 * 1024;
std::string gBatch;                                // guarded by gLogMutex
std::string gBatchFile;                            // guarded by gLogMutex: the file gBatch goes to
std::chrono::steady_clock::time_point gBatchSince;  // guarded by gLogMutex: its first line's
// Whether lines wait, read without the lock by the flushes that have nothing to do.
std::atomic<bool> gLinesWait{false};
// After the exit flush, each line is written at once (no thread runs any more).
bool gExiting = false;  // guarded by gLogMutex

void CloseLogFile() {
    if (gOpen.fd >= 0) ::close(gOpen.fd);
    gOpen.fd = -1;
    gOpen.name.clear();
    gOpen.end = -1;
}

// Writes the whole of [p, p + left) to fd; 0, or the errno of the failure.
int WriteAll(int fd, const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// 0, or the errno of the failure. Appends the batch to its file in one write (after the
// line break a cut last line needs); the file is looked up by name once per batch.
int AppendBatch() {
    // A new day's name, or the file moved or deleted under it: the file is opened anew.
    struct stat byName {};
    const bool there = ::stat(gBatchFile.c_str(), &byName) == 0;
    if (gOpen.fd >= 0 &&
        (gOpen.name != gBatchFile || !there || byName.st_dev != gOpen.dev || byName.st_ino != gOpen.ino))
        CloseLogFile();
    off_t size = there ? byName.st_size : 0;
    if (gOpen.fd < 0) {
        const int fd = ::open(gBatchFile.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        gOpen.fd = fd;
        gOpen.name = gBatchFile;
        gOpen.dev = st.st_dev;
        gOpen.ino = st.st_ino;
        gOpen.end = -1;
        size = st.st_size;
    }
    // A writer killed in the middle of a line leaves it without its line break; ending
    // it first keeps the batch's first line whole instead of glueing it onto the fragment.
    off_t written = 0;
    if (size > 0 && size != gOpen.end) {
        const std::string_view lineBreak = LineBreakAfterCutLine(gOpen.fd);
        if (const int err = WriteAll(gOpen.fd, lineBreak.data(), lineBreak.size()); err != 0) {
            CloseLogFile();
            return err;
        }
        written += static_cast<off_t>(lineBreak.size());
    }
    if (const int err = WriteAll(gOpen.fd, gBatch.data(), gBatch.size()); err != 0) {
        CloseLogFile();
        return err;
    }
    gOpen.end = size + written + static_cast<off_t>(gBatch.size());
    return 0;
}

// Writes the waiting lines (gLogMutex held). A file that cannot be written loses them;
// the first failure on a file is told on standard error, since the log cannot tell it.
void WriteBatch() {
    if (gBatch.empty()) return;
    if (const int err = AppendBatch(); err != 0) {
        if (gFailedFile != gBatchFile)
            std::fprintf(stderr, "Vextor: cannot write the log file %s: %s\n", gBatchFile.c_str(), std::strerror(err));
        gFailedFile = gBatchFile;
    } else if (!gFailedFile.empty()) {
        gFailedFile.clear();
    }
    gBatch.clear();
    if (gBatch.capacity() > kKeptRoom) std::string().swap(gBatch);
    gLinesWait.store(false, std::memory_order_relaxed);
}

// The thread that writes a batch kFlushDelay after its first line. Made anew after a
// fork (the child has no such thread) and stopped at exit.
struct TFlusher {
    std::condition_variable wake;
    std::thread thread;
    bool stop = false;
    bool idle = false;  // waiting for a first line, not on a clock: a line must wake it
};
// While lines keep coming the thread looks on a clock, so that lines need not wake it;
// after a second without any it waits to be woken.
constexpr auto kIdleAfter = std::chrono::seconds(1);
TFlusher* gFlusher = nullptr;  // guarded by gLogMutex; never freed while its thread may run
TFlusher* gParentsFlusher = nullptr;  // in a forked child: the parent's, kept as it was

void RunFlusher(TFlusher* f) {
    std::unique_lock<std::mutex> lock(gLogMutex);
    auto lastLines = std::chrono::steady_clock::now();
    while (!f->stop) {
        const auto now = std::chrono::steady_clock::now();
        if (gBatch.empty()) {
            if (now - lastLines < kIdleAfter) {
                f->wake.wait_for(lock, kFlushDelay);
                continue;
            }
            f->idle = true;
            f->wake.wait(lock);
            f->idle = false;
            continue;
        }
        lastLines = now;
        const auto due = gBatchSince + kFlushDelay;
        if (now >= due)
            WriteBatch();
        else
            f->wake.wait_until(lock, due);
    }
}

// At exit the thread is stopped and what waits is written; later lines go out at once.
void FlushAtExit() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gExiting = true;
        if (gFlusher) {
            gFlusher->stop = true;
            gFlusher->wake.notify_one();
            thread = std::move(gFlusher->thread);
        }
    }
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(gLogMutex);
    WriteBatch();
}

// A forked child writes its own lines only: the parent's waiting lines stay the parent's.
void BeforeFork() { gLogMutex.lock(); }
void AfterForkInParent() { gLogMutex.unlock(); }
void AfterForkInChild() {
    gBatch.clear();
    gLinesWait.store(false, std::memory_order_relaxed);
    if (gFlusher) gParentsFlusher = gFlusher;  // its thread is the parent's: not destroyed
    gFlusher = nullptr;
    gLogMutex.unlock();
}

// Started with the first line that waits (gLogMutex held).
void WakeFlusher() {
    if (gExiting) return;
    if (!gFlusher) {
        static const bool hooked = [] {
            std::atexit(FlushAtExit);
            ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
            return true;
        }();
        (void)hooked;
        auto* f = new TFlusher;
        f->thread = std::thread(RunFlusher, f);
        gFlusher = f;
        return;
    }
    if (gFlusher->idle) gFlusher->wake.notify_one();
}

bool Accepting() {
    return gLogging.load(std::memory_order_relaxed) || !gSwitchesSet.load(std::memory_order_relaxed);
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The time stamp of the last line and what it is known by: lines of the same second
// share it (and of the same millisecond where the format shows milliseconds).
struct TStamp {
    std::int64_t key = -1;
    std::string text;
};
TStamp gStamp;              // guarded by gLogMutex
bool gStampShowsMs = true;  // guarded by gLogMutex: whether gLogFormat prints milliseconds

bool FormatShowsMilliseconds(const TFormatSettings& fs) {
    for (const std::string* f : {&fs.ShortDateFormat, &fs.LongDateFormat, &fs.ShortTimeFormat, &fs.LongTimeFormat})
        if (f->find_first_of("zZ") != std::string::npos) return true;
    return false;
}

const std::string& StampText(TDateTime time) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0, ms = 0;
    DecodeDateTime(time, y, m, d, h, n, sec, ms);
    std::int64_t key = ((static_cast<std::int64_t>(y) * 100 + m) * 100 + d) * 86400 + (h * 60 + n) * 60 + sec;
    if (gStampShowsMs) key = key * 1000 + ms;
    if (key != gStamp.key) {
        gStamp.text = DateTimeToStr(time, gLogFormat);
        gStamp.key = key;
    }
    return gStamp.text;
}

std::string DayFileName(TDateTime day);

// Composes one line of text already masked and adds it to the batch, which goes to its
// file when full, when the line is for another file than the waiting ones, and later.
void WriteLine(TDateTime time, std::string_view text) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    // The day's file name, made again only for another day or log folder.
    static int nameDay = -1;
    static std::string nameFolder;
    int y = 0, m = 0, d = 0;
    DecodeDate(time, y, m, d);
    const int day = (y * 100 + m) * 100 + d;
    if (day != nameDay || nameFolder != Folders().sLogPath || gCurrentFile.empty()) {
        gCurrentFile = DayFileName(time);
        nameDay = day;
        nameFolder = Folders().sLogPath;
    }
    if (!gBatch.empty() && gBatchFile != gCurrentFile) WriteBatch();
    // "<stamp> - <message>", the message trimmed and then the whole, so leading blanks
    // do not reach the line; composed in place at the batch's end.
    const std::size_t start = gBatch.size();
    if (gBatch.capacity() < kBatchBytes) gBatch.reserve(kBatchBytes + 512);
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    gBatch += StampText(time);
    gBatch += " - ";
    gBatch.append(text.substr(b, e - b));
    std::size_t from = start, end = gBatch.size();
    while (from < end && IsBlank(gBatch[from])) ++from;
    while (end > from && IsBlank(gBatch[end - 1])) --end;
    if (gEncrypted.load(std::memory_order_relaxed)) {
        const std::string line = Trim(StripLineBreaks(
            TAESEncrypt::EncryptString(std::string_view(gBatch).substr(from, end - from))));
        gBatch.resize(start);
        if (line.empty()) return;  // a failed encryption loses the line, not a blank one
        gBatch += line;
    } else {
        gBatch.resize(end);
        gBatch.erase(start, from - start);
    }
    if (gBatch.size() == start) return;
    gBatch += "\r\n";
    if (start == 0) {
        gBatchFile = gCurrentFile;
        gBatchSince = std::chrono::steady_clock::now();
        gLinesWait.store(true, std::memory_order_relaxed);
    }
    if (start == 0 || !gFlusher) WakeFlusher();
    if (gBatch.size() >= kBatchBytes || gExiting) WriteBatch();
}

// Writes what waits from a fatal signal's handler: no lock is waited for and nothing
// allocated, the file opened anew by name.
void WriteBatchFromSignal() {
    // The flusher holds the lock only for moments; the failing thread itself may hold it
    // for good, so wait a little and then leave the lines.
    bool locked = gLogMutex.try_lock();
    for (int i = 0; !locked && i < 100; ++i) {
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
        locked = gLogMutex.try_lock();
    }
    if (!locked) return;
    if (!gBatch.empty()) {
        const int fd = ::open(gBatchFile.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const std::string_view lineBreak = LineBreakAfterCutLine(fd);
            if (WriteAll(fd, lineBreak.data(), lineBreak.size()) == 0) WriteAll(fd, gBatch.data(), gBatch.size());
            ::close(fd);
        }
        gBatch.clear();
        gLinesWait.store(false, std::memory_order_relaxed);
    }
    gLogMutex.unlock();
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction gFormerActions[std::size(kFatalSignals)];

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    const int saved = errno;
    WriteBatchFromSignal();
    // The signal then does what it did before (the former handler, or the default end):
    // a fault comes again when the instruction runs again; a sent signal is sent again.
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) ::sigaction(sig, &gFormerActions[i], nullptr);
    errno = saved;
    if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

}  // namespace

void FlushLog() {
    if (!gLinesWait.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(gLogMutex);
    WriteBatch();
}

void FlushLogOnFatalSignals() {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = OnFatalSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_SIGINFO;
        ::sigaction(kFatalSignals[i], &sa, &gFormerActions[i]);
    }
}

namespace {
thread_local int tOperationDepth = 0;
}  // namespace

TLogOperation::TLogOperation() { ++tOperationDepth; }
TLogOperation::~TLogOperation() {
    if (--tOperationDepth == 0) FlushLog();
}

void InitializeLogger() {
    // A rewrite whose folder could not be synced has succeeded, but the log should say so.
    SetFileWarningHandler([](std::string_view text) { LogMessage(text); });
    std::lock_guard<std::mutex> lock(gLogMutex);
    WriteBatch();  // lines already composed go where they were meant to
    gLogFormat = FormatSettings();
    gStampShowsMs = FormatShowsMilliseconds(gLogFormat);
    gStamp.key = -1;
    gCurrentFile.clear();
    CloseLogFile();
}

void SetLoggingEnabled(bool enabled) {
    gLogging.store(enabled, std::memory_order_relaxed);
    if (!enabled) FlushLog();  // what was logged while on is kept
    if (gSwitchesSet.exchange(true)) return;
    std::vector<TWaitingLine> waiting;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        waiting.swap(gWaiting);
    }
    if (enabled)
        for (const TWaitingLine& w : waiting) WriteLine(w.time, w.text);
}
void HoldLogUntilSwitchesSet() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gWaiting.clear();
    gSwitchesSet.store(false, std::memory_order_release);
}

bool LoggingEnabled() { return gLogging.load(std::memory_order_relaxed); }
bool LogKeepsLines() { return Accepting(); }
void SetLogEncryption(bool encrypted) { gEncrypted.store(encrypted, std::memory_order_relaxed); }
bool LogEncryption() { return gEncrypted.load(std::memory_order_relaxed); }

namespace {
std::string DayFileName(TDateTime day) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    char name[40];
    std::snprintf(name, sizeof name, "%d-%.2d-%.2d_V3.log.txt", y, m, d);
    return (std::filesystem::path(Folders().sLogPath) / name).string();
}
}  // namespace

std::string LogFileNameFor(TDateTime day) {
    FlushLog();
    return DayFileName(day);
}

std::string CurrentLogFileName() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    WriteBatch();
    return gCurrentFile;
}

namespace {
thread_local std::uint64_t tLinesLogged = 0;
}  // namespace

std::uint64_t LinesLoggedOnThisThread() { return tLinesLogged; }

namespace {

// A line as LogMessage takes it; namedFields false when no part of it can hold a named
// secret (a trace line's numbers), which spares the scan for names.
void LogLine(std::string_view message, bool namedFields) {
    if (!Accepting()) return;
    ++tLinesLogged;
    try {
        // Masked in a buffer of the thread, so that a line costs no allocation.
        thread_local std::string text;
        text.assign(message);
        if (namedFields)
            RedactSecretsInPlace(text);
        else
            RedactRegisteredSecretsInPlace(text);
        const TDateTime now = ClockNow();
        if (!gSwitchesSet.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> lock(gLogMutex);
            if (!gSwitchesSet.load(std::memory_order_acquire)) {
                if (gWaiting.size() < kMaxWaitingLines) gWaiting.push_back({now, text});
                return;
            }
        }
        WriteLine(now, text);
        if (text.capacity() > kKeptRoom) std::string().swap(text);
    } catch (...) {
        // Logging never disturbs the caller.
    }
}

}  // namespace

void LogMessage(std::string_view message) { LogLine(message, true); }

void LogIfEnabled(std::string_view message) {
    if (Accepting()) LogMessage(message);
}

void LogValues(std::string_view name, const std::vector<double>& values) {
    if (!Accepting()) return;
    try {
        // Numbers written straight into a buffer of the thread: the line costs the
        // formatting of its numbers and no allocation.
        thread_local std::string line;
        line.assign(name);
        line += ": ";
        const TFormatSettings& fs = FormatSettings();
        char number[64];  // what FloatToText needs for the general form
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line += ", ";
            line.append(number, FloatToText(number, values[i], TFloatFormat::ffGeneral, 15, 0, fs));
        }
        // Numbers start no field name: only the name can make the line one to mask.
        LogLine(line, MayHoldNamedSecret(name));
        if (line.capacity() > kKeptRoom) std::string().swap(line);
    } catch (...) {
    }
}

void ClearTodaysLog() {
    try {
        std::error_code ec;
        std::filesystem::remove(LogFileNameFor(ClockNow()), ec);  // the lines logged so far with it
    } catch (...) {
    }
}

TLogDecryptResult DecryptLogFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    TLogDecryptResult r;
    FlushLog();  // today's file may be the one
    std::error_code ec;
    const fs::path target = fs::canonical(fileName, ec);  // through links, to the file itself
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) throw Exception("The log file " + fileName + " does not exist");
        throw Exception("Cannot read " + fileName + ": " + ec.message());
    }
    if (!fs::is_regular_file(target, ec)) throw Exception(fileName + " is not a regular file");
    std::string bytes;
    if (!ReadFileBytes(target.string(), bytes)) throw Exception("Cannot read " + fileName);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::size_t lineEnd = end;
        if (lineEnd > pos && bytes[lineEnd - 1] == '\r') --lineEnd;
        lines.emplace_back(bytes, pos, lineEnd - pos);
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
    }
    r.Lines = static_cast<int>(lines.size());
    std::string plain;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string t = Trim(lines[i]);
        if (t.empty()) continue;
        if (TAESEncrypt::TryDecryptString(t, plain)) {
            lines[i] = Trim(plain);
            ++r.Decrypted;
        } else {
            r.Kept.push_back(static_cast<int>(i));
        }
    }
    if (r.Decrypted > 0) {
        std::string out;
        out.reserve(bytes.size());
        for (const std::string& l : lines) {
            out += l;
            out += "\r\n";
        }
        WriteFileAtomic(target.string(), out, true);
    }
    return r;
}

}  // namespace vx
