/*
 * Keeps programs and threads of one user from doing the same work at once, by means of flock on
 * small files in a per-user folder. TNamedLock tries once and holds the lock until it is released
 * or replaced. TFileWriteLock waits up to a limit and takes two locks in order: a mutex shared by
 * the writers of this process, then the flock against other processes. The table of mutexes is
 * shared state and is touched only under KeyedLocksGuard.
 */
#include "platform/namedlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/exceptions.h"

namespace vx {

namespace {

// A folder that is ours alone: a real folder (no link), owned by us, no access for others.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails the test. Mode 0700 & 077 is 0 and
    // passes; 0755 & 077 is 055 and fails.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
    // An existing folder is accepted at this point because the check below decides whether it may
    // be used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

bool IsFolder(const char* path) {
    struct stat st {};
    return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Takes the first usable folder, or returns an empty text when there is none. Two processes
// exclude each other only if both arrive at the same folder.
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
        // A slash becomes "_" too, so a name cannot lead out of the folder. Names may meet: "a/b"
        // and "a b" both give "a_b.lock" and share one lock.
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

// Lets go of the lock held so far, even if the new one then fails. False means either held
// elsewhere or no lock file could be opened.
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

// Closing the descriptor frees the flock. The file itself stays, since removing it would let
// another process lock a new file of the same name beside a holder of the old one.
void TNamedLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool IsNamedLockHeld(std::string_view name) {
    const std::string file = LockFileName(name);
    if (file.empty()) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;  // never made: nobody holds it
    // A flock belongs to one opening of the file, so a lock held by this very process also reads
    // as held. If the probe gets the lock, the close below gives it back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Users counts the holder and all waiters. The entry may be erased only at zero, because a waiter
// still uses the Mutex inside it.
struct TFileWriteLock::TKeyed {
    std::timed_mutex Mutex;
    int Users = 0;
};

namespace {

std::mutex& KeyedLocksGuard() {
    static std::mutex guard;
    return guard;
}

std::unordered_map<std::string, std::unique_ptr<TFileWriteLock::TKeyed>>& KeyedLocks() {
    static std::unordered_map<std::string, std::unique_ptr<TFileWriteLock::TKeyed>> locks;
    return locks;
}

// A stable hash of the key for the lock file's name (a long path would not fit a name);
// two keys that meet only share a lock.
std::string KeyHash(const std::string& key) {
    std::uint64_t a = 1469598103934665603ull, b = 1099511628211ull * 31;
    for (unsigned char c : key) {
        a = (a ^ c) * 1099511628211ull;
        b = (b + c) * 0x9E3779B97F4A7C15ull;
        b ^= b >> 29;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

}  // namespace

std::string TFileWriteLock::KeyOf(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(fileName), ec);
    if (ec) path = fs::path(fileName);
    path = path.lexically_normal();
    // The file itself may be replaced (or not exist yet): only its folder is resolved.
    const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
    return ec ? path.string() : (folder / path.filename()).string();
}

TFileWriteLock::TFileWriteLock(const std::string& fileName, std::chrono::milliseconds Wait) : key_(KeyOf(fileName)) {
    // One deadline covers both waits: with 500 ms, a mutex that took 300 leaves 200 for the flock.
    const auto deadline = std::chrono::steady_clock::now() + Wait;
    {
        std::lock_guard<std::mutex> hold(KeyedLocksGuard());
        std::unique_ptr<TKeyed>& entry = KeyedLocks()[key_];
        if (!entry) entry = std::make_unique<TKeyed>();
        // Counted before waiting, so a holder that leaves meanwhile does not erase the entry.
        ++entry->Users;
        keyed_ = entry.get();
    }
    auto leave = [this] {
        std::lock_guard<std::mutex> hold(KeyedLocksGuard());
        if (--keyed_->Users == 0) KeyedLocks().erase(key_);
        keyed_ = nullptr;
    };
    auto busy = [&] { return Exception("The file " + fileName + " is being written by another program; try again."); };
    if (!keyed_->Mutex.try_lock_until(deadline)) {
        leave();
        throw busy();
    }
    // The process's own writers are in line already; the flock keeps other processes out.
    const std::string lockFile = LockFileName("file-" + KeyHash(key_));
    if (!lockFile.empty()) fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Without a lock file the mutex alone guards the write, and the constructor still succeeds.
    if (fd_ < 0) return;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // a lock file that cannot lock: the process alone
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            fd_ = -1;
            // Unlocked before leave, which may destroy the mutex.
            keyed_->Mutex.unlock();
            leave();
            throw busy();
        }
        // flock has no time limit of its own, so it is tried again every 2 ms until the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd_);
    fd_ = -1;
}

// The flock goes first, so the next writer of this process does not find it still held. The count
// drops last, since erasing the entry destroys the mutex.
TFileWriteLock::~TFileWriteLock() {
    if (fd_ >= 0) ::close(fd_);
    if (!keyed_) return;
    keyed_->Mutex.unlock();
    std::lock_guard<std::mutex> hold(KeyedLocksGuard());
    if (--keyed_->Users == 0) KeyedLocks().erase(key_);
}

}  // namespace vx
