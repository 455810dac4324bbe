/*
 * Appends time-stamped entries to one log file per day in the folder given at construction.
 * WriteLog stamps the text after RedactSecrets has gone over it, encrypts the whole entry if asked
 * to, and appends it, all under one mutex, so threads sharing an object write one after another.
 * Exceptions end inside WriteLog, so a caller does not learn that an entry was lost.
 */
#include "tools/mailer/core/maillog.h"

#include <cstdio>

#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/directories.h"
#include "foundation/logsecrets.h"
#include "platform/logfile.h"
#include "platform/textfmt.h"

namespace vx::mailer {

namespace {

// Blanks and control characters at both ends.
std::string TrimEntry(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return std::string(s.substr(a, b - a));
}

std::string WithoutLineBreaks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

TMailLog::TMailLog(std::string folder, TFormatSettings fs, bool encrypted)
    : folder_(std::move(folder)), fs_(std::move(fs)), encrypted_(encrypted) {}

std::string TMailLog::FileNameFor(TDateTime day) {
    int y, m, d;
    DecodeDate(day, y, m, d);
    char buf[64];
    // Month and day are padded to two digits, so the names sort by day.
    std::snprintf(buf, sizeof buf, "%d-%.2d-%.2d_EMAIL.log.txt", y, m, d);
    return buf;
}

std::string TMailLog::TodaysFile() const { return PathJoin(folder_, FileNameFor(ClockNow())); }

void TMailLog::WriteLog(std::string_view text) {
    try {
        std::lock_guard<std::mutex> guard(lock_);
        // Read once, so an entry written around midnight lands in the file of the day it shows.
        const TDateTime now = ClockNow();
        std::string entry =
            TrimEntry(DateToStr(now, fs_) + " " + TimeToStr(now, fs_) + " - " + RedactSecrets(text));
        // As the program's log: one encrypted line per entry, its line breaks inside.
        if (encrypted_) entry = Trim(WithoutLineBreaks(TAESEncrypt::EncryptString(entry)));
        if (entry.empty()) return;
        AppendToLogFile(PathJoin(folder_, FileNameFor(now)), entry + "\r\n", 0600);
    } catch (...) {
        // Logging never stops the program.
    }
}

}  // namespace vx::mailer
