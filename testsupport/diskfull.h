#pragma once
// Full disks for tests. TSmallFileSystem mounts a tmpfs of a few kilobytes where the
// machine lets the test mount one (as root, say) and is skipped elsewhere (CI);
// TFileSizeLimit always works: it lowers this process's file-size limit with SIGXFSZ
// ignored, so a write past the limit fails with EFBIG as a full disk's fails with ENOSPC.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vx::testing {

class TSmallFileSystem {
public:
    // readOnly: mounted read only, so that no one, not even root, writes to it.
    TSmallFileSystem(const std::filesystem::path& where, std::size_t bytes, bool readOnly = false) : path_(where) {
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
        const std::string size = "size=" + std::to_string(bytes) + ",mode=0700";
        const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", flags, size.c_str()) == 0;
    }
    ~TSmallFileSystem() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
    bool Mounted() const { return mounted_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

// While it lives, no file of this process grows past bytes.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &oldSignal_);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::sigaction(SIGXFSZ, &oldSignal_, nullptr);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool Set() const { return set_; }

private:
    rlimit old_{};
    struct sigaction oldSignal_ {};
    bool set_ = false;
};

}  // namespace vx::testing
