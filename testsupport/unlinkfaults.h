#pragma once
// Makes unlink of chosen files fail, as for a file the system will not let go of (an
// immutable one), whoever runs the test: root is refused too, so such tests also run
// where the suite runs as root. Defines unlink for the whole test program (the C
// library's does everything else): include it from exactly one source file of a test
// program.
#include <dlfcn.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace vx::testing {

struct TUnlinkFaults {
    std::mutex Lock;
    std::map<std::string, int> Refused;  // path as passed to unlink, and the error it gets
};

inline TUnlinkFaults& UnlinkFaults() {
    static TUnlinkFaults faults;
    return faults;
}

// While it lives, unlink of Path fails with Error; EPERM is what an immutable file gives.
class TUndeletableFile {
public:
    explicit TUndeletableFile(std::string path, int error = EPERM) : path_(std::move(path)) {
        std::lock_guard<std::mutex> hold(UnlinkFaults().Lock);
        UnlinkFaults().Refused[path_] = error;
    }
    ~TUndeletableFile() {
        std::lock_guard<std::mutex> hold(UnlinkFaults().Lock);
        UnlinkFaults().Refused.erase(path_);
    }
    TUndeletableFile(const TUndeletableFile&) = delete;
    TUndeletableFile& operator=(const TUndeletableFile&) = delete;

private:
    std::string path_;
};

}  // namespace vx::testing

extern "C" int unlink(const char* path) noexcept {
    using Unlink = int (*)(const char*);
    static const Unlink real = reinterpret_cast<Unlink>(::dlsym(RTLD_NEXT, "unlink"));
    {
        vx::testing::TUnlinkFaults& faults = vx::testing::UnlinkFaults();
        std::lock_guard<std::mutex> hold(faults.Lock);
        const auto found = faults.Refused.find(path);
        if (found != faults.Refused.end()) {
            errno = found->second;
            return -1;
        }
    }
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(path);
}
