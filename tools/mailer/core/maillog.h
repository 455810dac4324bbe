#pragma once
// The mail utility's own daily log: "<year>-<mm>-<dd>_EMAIL.log.txt" in the log folder,
// one entry a line ("<date> <time> - <text>", trimmed, CR LF). Plain ASCII until an
// entry needs more; then the file is rewritten once as UTF-8 with a byte-order mark.
// Never encrypted, no switch; failures are swallowed.
#include <mutex>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace vx::mailer {

class TMailLog {
public:
    // fs: the format of the time stamps (the date's short form, then the long time).
    TMailLog(std::string folder, TFormatSettings fs);

    void WriteLog(std::string_view text);

    static std::string FileNameFor(TDateTime day);  // "2021-11-17_EMAIL.log.txt"
    std::string TodaysFile() const;
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    TFormatSettings fs_;
    std::mutex lock_;
};

}  // namespace vx::mailer
