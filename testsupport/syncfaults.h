#pragma once
// Makes fsync of folders fail on demand, so tests reach the paths of a failed folder
// sync, and lets a test look at a file while it is being written. Defines fsync for the whole test program (the C library's is called for
// everything else): include it from exactly one source file of a test program.
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <functional>

namespace vx::testing {

inline std::atomic<bool>& FolderSyncsFail() {
    static std::atomic<bool> fail{false};
    return fail;
}

// Called with the descriptor of every regular file about to be synced, so a test can
// look at a write in the middle.
inline std::function<void(int fd)>& OnFileSync() {
    static std::function<void(int)> hook;
    return hook;
}

// While it lives, fsync of a folder fails with EIO.
class TFailingFolderSyncs {
public:
    TFailingFolderSyncs() { FolderSyncsFail() = true; }
    ~TFailingFolderSyncs() { FolderSyncsFail() = false; }
    TFailingFolderSyncs(const TFailingFolderSyncs&) = delete;
    TFailingFolderSyncs& operator=(const TFailingFolderSyncs&) = delete;
};

}  // namespace vx::testing

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (vx::testing::FolderSyncsFail() && S_ISDIR(st.st_mode)) {
            errno = EIO;
            return -1;
        }
        if (S_ISREG(st.st_mode) && vx::testing::OnFileSync()) vx::testing::OnFileSync()(fd);
    }
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd);
}
