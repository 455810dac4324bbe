#include "tools/mailer/core/maillog.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "foundation/clock.h"
#include "foundation/directories.h"
#include "platform/inifile.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"

namespace vx::mailer {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Blanks and control characters at both ends.
std::string TrimEntry(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return std::string(s.substr(a, b - a));
}

}  // namespace

TMailLog::TMailLog(std::string folder, TFormatSettings fs) : folder_(std::move(folder)), fs_(std::move(fs)) {}

std::string TMailLog::FileNameFor(TDateTime day) {
    int y, m, d;
    DecodeDate(day, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%.2d-%.2d_EMAIL.log.txt", y, m, d);
    return buf;
}

std::string TMailLog::TodaysFile() const { return PathJoin(folder_, FileNameFor(ClockNow())); }

void TMailLog::WriteLog(std::string_view text) {
    try {
        std::lock_guard<std::mutex> guard(lock_);
        const TDateTime now = ClockNow();
        const std::string entry =
            TrimEntry(DateToStr(now, fs_) + " " + TimeToStr(now, fs_) + " - " + std::string(text)) + "\r\n";
        const std::string file = PathJoin(folder_, FileNameFor(now));
        if (!IsAscii(entry)) {
            // A text that plain ASCII cannot hold: the file becomes UTF-8 with a mark.
            std::string old;
            const bool exists = ReadFileBytes(file, old);
            if (!exists || old.substr(0, kBom.size()) != kBom) {
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out << kBom << old << entry;
                return;
            }
        }
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << entry;
    } catch (...) {
        // Logging never stops the program.
    }
}

}  // namespace vx::mailer
