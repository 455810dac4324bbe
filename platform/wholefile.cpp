// Files written whole or not at all, checked before they take their name.
#include "platform/wholefile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vx {

namespace {

std::string WholeFileErrorText(const char* what, const std::string& path, int err) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(err);
}

[[noreturn]] void RaiseWholeFileError(const char* what, const std::string& path, int err) {
    throw EFileWriteError(WholeFileErrorText(what, path, err), path, err);
}

// The whole file from its start; false with errno set.
bool ReadBackEveryByte(int fd, std::size_t size, std::string& bytes) {
    bytes.assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}

// "<file>.<pid>-<counter>-<8 hex>.tmp" as WriteFileAtomic names its own; a name too long
// for the folder gets WriteFileAtomic's short form ".vxtmp.<pid>-<counter>-<8 hex>.tmp".
std::string TemporaryNameFor(const std::string& fileName) {
    static std::atomic<unsigned> counter{0};
    std::uint32_t rnd = 0;
    if (::getrandom(&rnd, sizeof rnd, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof rnd)) rnd = 0;
    char middle[40];
    std::snprintf(middle, sizeof middle, "%d-%u-%08x", static_cast<int>(::getpid()), counter++,
                  static_cast<unsigned>(rnd));
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t baseLength = slash == std::string::npos ? fileName.size() : fileName.size() - slash - 1;
    const std::string tail = std::string(middle) + ".tmp";
    if (baseLength + 1 + tail.size() <= NAME_MAX) return fileName + "." + tail;
    const std::string folder = FolderOfPath(fileName);
    return (folder == "/" ? "" : folder) + "/.vxtmp." + tail;
}

// The temporary file takes the target's name; without replace, only while no file has it.
int GiveName(const std::string& tmp, const std::string& fileName, bool replace) {
    if (replace) return ::rename(tmp.c_str(), fileName.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, fileName.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link refuses an existing name as well.
    if (::link(tmp.c_str(), fileName.c_str()) != 0) return errno;
    ::unlink(tmp.c_str());
    return 0;
}

}  // namespace

bool EFileWriteError::DiskFull() const { return IsDiskFullError(systemError_); }

bool IsDiskFullMessage(std::string_view message) {
    if (message.find("There is not enough free space on the disk to save ") != std::string_view::npos) return true;
    for (int err : {ENOSPC, EDQUOT, EFBIG})
        if (message.find(std::strerror(err)) != std::string_view::npos) return true;
    return false;
}

void IgnoreFileSizeSignal() {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGXFSZ, &sa, nullptr);
}

void WriteWholeFile(const std::string& fileName, std::string_view bytes, const TWholeFileOptions& options) {
    if (fileName.empty()) throw EFileWriteError("No file name given", fileName, ENOENT);
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = TemporaryNameFor(fileName);
        fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, options.PrivateFile ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) RaiseWholeFileError("Cannot create file", fileName, errno);
    }
    if (fd < 0) RaiseWholeFileError("Cannot create file", fileName, EEXIST);
    // Held until the file is closed: tells a sweep that the writer lives.
    ::flock(fd, LOCK_EX | LOCK_NB);

    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        RaiseWholeFileError(what, fileName, err);
    };
    struct stat old {};
    if (options.PrivateFile) {
        if (::fchmod(fd, 0600) != 0) abandon("Cannot set the mode of", errno);
    } else if (::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    if (!WriteAllBytes(fd, bytes)) abandon("Cannot write file", errno);
    if (::fsync(fd) != 0) abandon("Cannot write file", errno);

    // What the disk holds now, not what was handed to it.
    struct stat st {};
    if (::fstat(fd, &st) != 0) abandon("Cannot read back file", errno);
    if (static_cast<std::uintmax_t>(st.st_size) != bytes.size()) abandon("Cannot write file whole", EIO);
    std::string back;
    if (!ReadBackEveryByte(fd, bytes.size(), back)) abandon("Cannot read back file", errno);
    if (back != bytes) abandon("Cannot write file whole", EIO);
    if (options.Check && !options.Check(back)) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw EFileWriteError("The file written is not complete: \"" + fileName + "\"", fileName, 0);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        RaiseWholeFileError("Cannot write file", fileName, err);
    }
    if (const int err = GiveName(tmp, fileName, options.Replace); err != 0) {
        ::unlink(tmp.c_str());
        RaiseWholeFileError(err == EEXIST ? "A file already has the name" : "Cannot create file", fileName, err);
    }
    // The rename itself made durable; the new file stands either way.
    const int dir = ::open(FolderOfPath(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace vx
