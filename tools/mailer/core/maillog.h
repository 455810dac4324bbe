#pragma once
// The mail utility's own daily log: "<year>-<mm>-<dd>_EMAIL.log.txt" in the log folder,
// one entry a line ("<date> <time> - <text>", trimmed, CR LF), UTF-8. Entries are only
// ever appended (a line a killed run cut short is ended first), the file is private
// (0600), secrets are masked as in the program's log, and each entry is encrypted when
// the program's log encryption is on. Failures are swallowed.
#include <mutex>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace vx::mailer {

class TMailLog {
public:
    // fs: the format of the time stamps (the date's short form, then the long time).
    // encrypted: the program's log encryption setting.
    TMailLog(std::string folder, TFormatSettings fs, bool encrypted = false);

    void WriteLog(std::string_view text);

    static std::string FileNameFor(TDateTime day);  // "2021-11-17_EMAIL.log.txt"
    std::string TodaysFile() const;
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    TFormatSettings fs_;
    bool encrypted_;
    std::mutex lock_;
};

}  // namespace vx::mailer
