#pragma once
// Appending to log files that a killed writer may have left with a cut last line.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace vx {

// What to write before the next line of the file open as fd so that the line starts
// on a line of its own: nothing when the file is empty or ends in a line feed, "\n"
// after a lone carriage return, else "\r\n" (a line its writer was killed in).
std::string_view LineBreakAfterCutLine(int fd);

// Appends the text (its own line breaks included) to the file in one write, after the
// break a cut last line needs; a missing file is created with the mode. Never
// truncates or rewrites. 0, or the errno of the failure.
int AppendToLogFile(const std::string& fileName, std::string_view text, mode_t mode);

}  // namespace vx
