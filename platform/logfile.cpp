/*
 * Appends text to a log file, first ending a last line that was left unfinished. AppendToLogFile
 * accepts only a regular file and reports failure as an errno, and LineBreakAfterCutLine reads the
 * last byte through the same descriptor.
 */
#include "platform/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

std::string_view LineBreakAfterCutLine(int fd) {
    struct stat st {};
    char last = '\n';
    // A failed fstat or pread counts as no break needed, so the append still goes ahead.
    if (::fstat(fd, &st) != 0 || st.st_size <= 0 || ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n')
        return {};
    return last == '\r' ? "\n" : "\r\n";
}

int AppendToLogFile(const std::string& fileName, std::string_view text, mode_t mode) {
    // Opened without blocking: a FIFO or device by that name is refused, not waited on.
    const int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EINVAL;
    }
    // Break and text share one buffer, so a single write normally carries both; the loop continues
    // after a partial one.
    std::string buf(LineBreakAfterCutLine(fd));
    buf += text;
    const char* p = buf.data();
    std::size_t left = buf.size();
    int err = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

}  // namespace vx
