#pragma once
// Named locks in place of the system's named mutexes: an exclusive flock on
// <lock folder>/<name>.lock. The kernel frees a lock when its holder ends, also when it
// crashes. The lock folder is the user's $XDG_RUNTIME_DIR, else a private folder (0700)
// of the user in the temporary directory, else ~/.cache/Vextor when that folder belongs
// to someone else; so one user can never lock another out.
#include <chrono>
#include <string>
#include <string_view>

namespace vx {

// The folder of the lock files (created when missing); empty when none can be had.
std::string LockFolder();
// <lock folder>/<name>.lock; characters other than letters, digits, ".", "-" and "_"
// become "_" ("Global\VVVVVVexta" gives "Global_VVVVVVexta.lock").
std::string LockFileName(std::string_view name);

class TNamedLock {
public:
    TNamedLock() = default;
    ~TNamedLock() { Release(); }
    TNamedLock(const TNamedLock&) = delete;
    TNamedLock& operator=(const TNamedLock&) = delete;
    TNamedLock(TNamedLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TNamedLock& operator=(TNamedLock&& other) noexcept;

    // Takes the lock when nobody holds it (another holder in this process counts too);
    // false when it is held or cannot be made.
    bool TryAcquire(std::string_view name);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Whether someone holds the lock; creates nothing.
bool IsNamedLockHeld(std::string_view name);

// One writer at a time per file, for a read-change-write of a file that others replace
// whole: a mutex of the process keyed by the file's path (its folder made canonical, so
// every spelling of a path meets the same lock) and, across processes, an flock on a
// lock file in the lock folder named after that path. Waits up to Wait, then raises
// vx::Exception naming the file. Without a lock folder only the process is covered.
// Not reentrant: a thread that holds a file's lock never asks for it again.
class TFileWriteLock {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{30000};
    explicit TFileWriteLock(const std::string& fileName, std::chrono::milliseconds Wait = kDefaultWait);
    ~TFileWriteLock();
    TFileWriteLock(const TFileWriteLock&) = delete;
    TFileWriteLock& operator=(const TFileWriteLock&) = delete;

    // The key the lock goes by.
    static std::string KeyOf(const std::string& fileName);
    // The process's part of one key's lock.
    struct TKeyed;

private:
    std::string key_;
    TKeyed* keyed_ = nullptr;
    int fd_ = -1;
};

}  // namespace vx
