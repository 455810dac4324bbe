#include "platform/namedlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace vx {

namespace {

// A folder that is ours alone: a real folder (no link), owned by us, no access for others.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

bool IsFolder(const char* path) {
    struct stat st {};
    return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsFolder(runtime)) return runtime;
    std::error_code ec;
    const std::string tmp = (std::filesystem::temp_directory_path(ec) / ("vextor-" + std::to_string(::getuid()))).string();
    if (MakePrivateFolder(tmp)) return tmp;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    const std::string cache = std::string(home) + "/.cache";
    std::filesystem::create_directories(cache, ec);
    const std::string own = cache + "/Vextor";
    return MakePrivateFolder(own) ? own : std::string();
}

std::string LockFileName(std::string_view name) {
    const std::string folder = LockFolder();
    if (folder.empty()) return {};
    std::string file;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        file += plain ? c : '_';
    }
    return folder + "/" + file + ".lock";
}

TNamedLock& TNamedLock::operator=(TNamedLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool TNamedLock::TryAcquire(std::string_view name) {
    Release();
    const std::string file = LockFileName(name);
    if (file.empty()) return false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TNamedLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool IsNamedLockHeld(std::string_view name) {
    const std::string file = LockFileName(name);
    if (file.empty()) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;  // never made: nobody holds it
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace vx
