#include "foundation/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/directories.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

std::atomic<bool> gLogging{false};
std::atomic<bool> gEncrypted{true};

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

bool AppendLine(const std::string& fileName, const std::string& line) {
    const int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A writer killed in the middle of a line leaves it without its line break; ending
    // it first keeps this line whole instead of glueing it onto the fragment.
    std::string buf;
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        buf = last == '\r' ? "\n" : "\r\n";
    buf += line;
    buf += "\r\n";
    const char* p = buf.data();
    std::size_t left = buf.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

}  // namespace

void InitializeLogger() {
    // A rewrite whose folder could not be synced has succeeded, but the log should say so.
    SetFileWarningHandler([](std::string_view text) { LogMessage(text); });
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogFormat = FormatSettings();
    gCurrentFile.clear();
}

void SetLoggingEnabled(bool enabled) { gLogging.store(enabled, std::memory_order_relaxed); }
bool LoggingEnabled() { return gLogging.load(std::memory_order_relaxed); }
void SetLogEncryption(bool encrypted) { gEncrypted.store(encrypted, std::memory_order_relaxed); }
bool LogEncryption() { return gEncrypted.load(std::memory_order_relaxed); }

std::string LogFileNameFor(TDateTime day) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    char name[40];
    std::snprintf(name, sizeof name, "%d-%.2d-%.2d_V3.log.txt", y, m, d);
    return PathJoin(Folders().sLogPath, name);
}

std::string CurrentLogFileName() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gCurrentFile;
}

void LogMessage(std::string_view message) {
    if (!gLogging.load(std::memory_order_relaxed)) return;
    try {
        std::string text = RedactSecrets(message);
        std::lock_guard<std::mutex> lock(gLogMutex);
        const TDateTime now = ClockNow();
        gCurrentFile = LogFileNameFor(now);
        // The message is trimmed as well, so leading blanks do not reach the line.
        std::string line = Trim(DateTimeToStr(now, gLogFormat) + " - " + Trim(text));
        if (gEncrypted.load(std::memory_order_relaxed)) line = Trim(StripLineBreaks(TAESEncrypt::EncryptString(line)));
        if (!line.empty()) AppendLine(gCurrentFile, line);  // a failed encryption loses the line, not a blank one
    } catch (...) {
        // Logging never disturbs the caller.
    }
}

void LogIfEnabled(std::string_view message) {
    if (gLogging.load(std::memory_order_relaxed)) LogMessage(message);
}

void LogValues(std::string_view name, const std::vector<double>& values) {
    if (!gLogging.load(std::memory_order_relaxed)) return;
    try {
        std::string line(name);
        line += ": ";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line += ", ";
            line += FloatToStr(values[i]);
        }
        LogMessage(line);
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
    TLogDecryptResult r;
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) {
        r.Error = "Cannot read " + fileName;
        return r;
    }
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
        std::string error;
        if (!WriteFileAtomic(fileName, out, true, &error)) {
            r.Error = "Cannot write " + fileName + ": " + error;
            return r;
        }
    }
    r.Ok = true;
    return r;
}

}  // namespace vx
