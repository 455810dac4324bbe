#include "foundation/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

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

// One lock serialises composing and appending a line, so lines never interleave.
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

// The day's file, kept open between lines (guarded by gLogMutex): what it was opened
// as, and its size after this process's last line, so that a line another writer cut
// short is seen without reading the file each time.
struct TOpenLog {
    int fd = -1;
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t end = -1;  // -1: not known
};
TOpenLog gOpen;
std::string gLineBuf;  // guarded by gLogMutex: the bytes of one line, room kept
// Room a line's buffers keep from line to line; a longer line gives its room back.
constexpr std::size_t kKeptRoom = 64 * 1024;

void CloseLogFile() {
    if (gOpen.fd >= 0) ::close(gOpen.fd);
    gOpen.fd = -1;
    gOpen.name.clear();
    gOpen.end = -1;
}

// 0, or the errno of the failure. Writes buf[from, end) in one write, in append mode;
// the caller leaves room for a line break before from (at most two bytes).
int AppendLine(const std::string& fileName, std::string& buf, std::size_t from) {
    // A new day's name, or the file moved or deleted under it: the file is opened anew.
    struct stat byName {};
    const bool there = ::stat(fileName.c_str(), &byName) == 0;
    if (gOpen.fd >= 0 &&
        (gOpen.name != fileName || !there || byName.st_dev != gOpen.dev || byName.st_ino != gOpen.ino))
        CloseLogFile();
    off_t size = there ? byName.st_size : 0;
    if (gOpen.fd < 0) {
        const int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        gOpen.fd = fd;
        gOpen.name = fileName;
        gOpen.dev = st.st_dev;
        gOpen.ino = st.st_ino;
        gOpen.end = -1;
        size = st.st_size;
    }
    // A writer killed in the middle of a line leaves it without its line break; ending
    // it first keeps this line whole instead of glueing it onto the fragment.
    if (size > 0 && size != gOpen.end) {
        const std::string_view lineBreak = LineBreakAfterCutLine(gOpen.fd);
        from -= lineBreak.size();
        buf.replace(from, lineBreak.size(), lineBreak);
    }
    const char* p = buf.data() + from;
    std::size_t left = buf.size() - from;
    const off_t written = static_cast<off_t>(left);
    while (left > 0) {
        const ssize_t n = ::write(gOpen.fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            CloseLogFile();
            return err;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    gOpen.end = size + written;
    return 0;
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

// Room left before a line for the break that ends a cut line before it.
constexpr std::size_t kLineBreakRoom = 2;

// Composes and appends one line of text already masked. A file that cannot be written
// loses the line; the first failure on a file is told on standard error, since the log
// cannot tell it.
void WriteLine(TDateTime time, std::string_view text) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    // The day's file name, made again only for another day or log folder.
    static int nameDay = -1;
    static std::string nameFolder;
    int y = 0, m = 0, d = 0;
    DecodeDate(time, y, m, d);
    const int day = (y * 100 + m) * 100 + d;
    if (day != nameDay || nameFolder != Folders().sLogPath || gCurrentFile.empty()) {
        gCurrentFile = LogFileNameFor(time);
        nameDay = day;
        nameFolder = Folders().sLogPath;
    }
    // "<stamp> - <message>", the message trimmed and then the whole, so leading blanks
    // do not reach the line; composed in place in the kept buffer.
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    gLineBuf.assign(kLineBreakRoom, '\n');
    gLineBuf += StampText(time);
    gLineBuf += " - ";
    gLineBuf.append(text.substr(b, e - b));
    std::size_t from = kLineBreakRoom, end = gLineBuf.size();
    while (from < end && IsBlank(gLineBuf[from])) ++from;
    while (end > from && IsBlank(gLineBuf[end - 1])) --end;
    if (gEncrypted.load(std::memory_order_relaxed)) {
        const std::string line = Trim(StripLineBreaks(
            TAESEncrypt::EncryptString(std::string_view(gLineBuf).substr(from, end - from))));
        if (line.empty()) return;  // a failed encryption loses the line, not a blank one
        gLineBuf.resize(kLineBreakRoom);
        gLineBuf += line;
        from = kLineBreakRoom;
        end = gLineBuf.size();
    }
    if (end == from) return;
    gLineBuf.resize(end);
    gLineBuf += "\r\n";
    if (const int err = AppendLine(gCurrentFile, gLineBuf, from); err != 0) {
        if (gFailedFile != gCurrentFile)
            std::fprintf(stderr, "Vextor: cannot write the log file %s: %s\n", gCurrentFile.c_str(), std::strerror(err));
        gFailedFile = gCurrentFile;
    } else if (!gFailedFile.empty()) {
        gFailedFile.clear();
    }
    // A very long line does not keep its room for good.
    if (gLineBuf.capacity() > kKeptRoom) std::string().swap(gLineBuf);
}

}  // namespace

void InitializeLogger() {
    // A rewrite whose folder could not be synced has succeeded, but the log should say so.
    SetFileWarningHandler([](std::string_view text) { LogMessage(text); });
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogFormat = FormatSettings();
    gStampShowsMs = FormatShowsMilliseconds(gLogFormat);
    gStamp.key = -1;
    gCurrentFile.clear();
    CloseLogFile();
}

void SetLoggingEnabled(bool enabled) {
    gLogging.store(enabled, std::memory_order_relaxed);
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

std::string LogFileNameFor(TDateTime day) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    char name[40];
    std::snprintf(name, sizeof name, "%d-%.2d-%.2d_V3.log.txt", y, m, d);
    return (std::filesystem::path(Folders().sLogPath) / name).string();
}

std::string CurrentLogFileName() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gCurrentFile;
}

void LogMessage(std::string_view message) {
    if (!Accepting()) return;
    try {
        // Masked in a buffer of the thread, so that a line costs no allocation.
        thread_local std::string text;
        text.assign(message);
        RedactSecretsInPlace(text);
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
        LogMessage(line);
        if (line.capacity() > kKeptRoom) std::string().swap(line);
    } catch (...) {
    }
}

void ClearTodaysLog() {
    try {
        std::error_code ec;
        std::filesystem::remove(LogFileNameFor(ClockNow()), ec);
    } catch (...) {
    }
}

TLogDecryptResult DecryptLogFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    TLogDecryptResult r;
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
