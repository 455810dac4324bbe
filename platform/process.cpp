/*
 * Starts a program with posix_spawn and, when asked to, feeds its standard input and collects its
 * output until it ends. RunProcess prepares the descriptors, file actions and signal settings,
 * spawns, and then runs one poll loop over the child's end, its output and its input, so that a
 * full pipe on one side cannot stall the other. A child still marked Running at the return goes on
 * the list gOrphans, which threads share under gOrphansLock and which the next RunProcess sweeps
 * first. Failures are stored in the result through Fail.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

extern char** environ;

namespace vx {

namespace {

// Children that were left running; reaped once they end.
std::mutex gOrphansLock;
std::vector<pid_t> gOrphans;

// Asks for each pid by itself with WNOHANG instead of waiting for any child, so it does not block
// and cannot take the exit status of a child that another RunProcess call is waiting for.
void ReapOrphans() {
    std::lock_guard<std::mutex> lock(gOrphansLock);
    gOrphans.erase(std::remove_if(gOrphans.begin(), gOrphans.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      const pid_t r = ::waitpid(pid, &status, WNOHANG);
                                      // ECHILD means there is no such child left to wait for;
                                      // without this test the pid would stay on the list for good.
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   gOrphans.end());
}

void AddOrphan(pid_t pid) {
    std::lock_guard<std::mutex> lock(gOrphansLock);
    gOrphans.push_back(pid);
}

// Owns one descriptor, so the early returns of RunProcess close what was opened so far. Not
// copyable, since two owners would close the same number twice.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // The -1 makes a second Close harmless and turns Valid false, which is how the poll loop
        // drops a finished stream.
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// F_SETFL replaces all status flags, so the present ones are read first and kept.
void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void Fail(TProcessResult& r, int err) {
    r.ErrorNumber = err;
    r.ErrorText = SystemErrorText(err);
}

// A child that calls exit(3) gives Exited with ExitCode 3. One ended by signal 9 gives Signalled
// with Signal 9 and leaves ExitCode at 0, so ExitCode means nothing without Exited.
void SetStatus(TProcessResult& r, int status) {
    r.Running = false;
    if (WIFEXITED(status)) {
        r.Exited = true;
        r.ExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.Signalled = true;
        r.Signal = WTERMSIG(status);
    }
}

// Reads what is waiting; false at end of data or on an error.
bool ReadSome(int fd, std::string& out) {
    char buf[65536];
    // Drains until read would block, so the descriptor must be non-blocking; on a blocking one
    // this loop would hang until the writers close.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Empty for now but still open: true keeps the descriptor in the poll set.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

bool HasSlash(const std::string& s) { return s.find('/') != std::string::npos; }

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // The test for a regular file is needed because X_OK also succeeds on a folder that may be
    // searched.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string SystemErrorText(int errorNumber) { return std::generic_category().message(errorNumber); }

std::string RunningProgramPath() {
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete and counts as unknown.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

std::string RunningProgramFolder() {
    const std::string p = RunningProgramPath();
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

bool FindProgram(const std::string& program, std::string* fullPath) {
    if (program.empty()) return false;
    if (HasSlash(program)) {
        if (!IsExecutableFile(program)) return false;
        if (fullPath) *fullPath = program;
        return true;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry means the current folder: "/bin::/usr/bin" tries "/bin", "." and
        // "/usr/bin" in that order.
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + program;
        if (IsExecutableFile(candidate)) {
            if (fullPath) *fullPath = candidate;
            return true;
        }
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

TProcessResult RunProcess(const TProcessOptions& options) {
    TProcessResult r;
    ReapOrphans();
    if (options.Argv.empty() || options.Argv[0].empty()) {
        Fail(r, ENOENT);
        return r;
    }
    // Capturing and feeding are done by the loop below, so either one forces the wait even when
    // options.Wait is false.
    const bool wait = options.Wait || options.CaptureOutput || options.Input.has_value();

    TFd outRead, outWrite, inOurs, inChild;
    if (options.CaptureOutput) {
        int p[2];
        // O_CLOEXEC keeps both ends out of children that other threads start meanwhile; a stray
        // copy of the write end would hold back the end of data. The dup2 file actions give this
        // child copies without the flag.
        if (::pipe2(p, O_CLOEXEC) != 0) {
            Fail(r, errno);
            return r;
        }
        outRead.Reset(p[0]);
        outWrite.Reset(p[1]);
        SetNonBlocking(outRead.Get());
    }
    if (options.Input) {
        // A socket pair rather than a pipe: a child that stops reading must give us
        // EPIPE from send(MSG_NOSIGNAL), not a SIGPIPE that ends this process.
        int s[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) != 0) {
            Fail(r, errno);
            return r;
        }
        inOurs.Reset(s[0]);
        inChild.Reset(s[1]);
        ::shutdown(inChild.Get(), SHUT_WR);
        SetNonBlocking(inOurs.Get());
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inChild.Valid())
        posix_spawn_file_actions_adddup2(&actions, inChild.Get(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outWrite.Valid()) {
        posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDERR_FILENO);
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Blocked and ignored signals survive an exec, so the child gets an empty mask and the default
    // SIGPIPE and SIGCHLD instead of whatever this process has set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.NewProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 stands for a new group whose id is the child's own pid.
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, flags);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);

    std::vector<char*> argv;
    argv.reserve(options.Argv.size() + 1);
    // The pointers lead into options.Argv, which must stay unchanged until the spawn returns.
    for (const auto& a : options.Argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = options.SearchPath && !HasSlash(options.Argv[0])
                       ? ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ)
                       : ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The posix_spawn functions return the error number instead of setting errno, so rc is what
    // Fail gets.
    if (rc != 0) {
        Fail(r, rc);
        return r;
    }
    r.Started = true;
    r.Running = true;
    r.Pid = pid;
    // While this process held a copy of the write end, reading the output would never reach the
    // end of data.
    outWrite.Close();
    inChild.Close();

    if (!wait) {
        AddOrphan(pid);
        return r;
    }

    // The child's end is watched through a pidfd where the kernel has one, else by
    // short polls of waitpid.
    TFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    // With a negative TimeoutMs the deadline is now, but the loop does not look at it then. The
    // steady clock keeps a change of the system time from moving the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(options.TimeoutMs, 0));
    std::size_t written = 0;
    if (inOurs.Valid() && options.Input->empty()) inOurs.Close();

    for (;;) {
        int status = 0;
        // Asked before the time limit is tested, so a child that has ended is reported as ended
        // even when the limit has passed too.
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            SetStatus(r, status);
            break;
        }
        // The child's end can no longer be learned; Running goes false, which also keeps the pid
        // off the orphan list.
        if (w < 0 && errno != EINTR) {
            Fail(r, errno);
            r.Running = false;
            break;
        }
        int waitMs = -1;
        if (options.TimeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) break;  // time limit reached: the child runs on
            waitMs = static_cast<int>(left);
        }
        // Without a pidfd nothing wakes poll when the child ends, so the sleep is cut short: 250
        // ms left become 10, 4 ms left stay 4.
        if (!pidfd.Valid()) waitMs = waitMs < 0 ? 10 : std::min(waitMs, 10);

        pollfd fds[3];
        int n = 0;
        // A closed stream takes no slot, so the positions shift: without a pidfd the output is at
        // 0 and the input at 1. A negative index means not polled in this round.
        int outIx = -1, inIx = -1;
        // The pidfd turns readable when the child ends. It is only a wake-up; the waitpid of the
        // next round takes the status.
        if (pidfd.Valid()) fds[n++] = {pidfd.Get(), POLLIN, 0};
        if (outRead.Valid()) {
            outIx = n;
            fds[n++] = {outRead.Get(), POLLIN, 0};
        }
        if (inOurs.Valid()) {
            inIx = n;
            fds[n++] = {inOurs.Get(), POLLOUT, 0};
        }
        const int pr = ::poll(fds, static_cast<nfds_t>(n), waitMs);
        // Running stays true on this way out, so the child goes to the orphan list below.
        if (pr < 0 && errno != EINTR) {
            Fail(r, errno);
            break;
        }
        if (pr <= 0) continue;
        // When the last writer has closed and no data is left, POLLHUP may come alone. ReadSome
        // then meets the end and the descriptor is closed; left in the set it would make each poll
        // return at once.
        if (outIx >= 0 && (fds[outIx].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!ReadSome(outRead.Get(), r.Output)) outRead.Close();
        }
        if (inIx >= 0 && (fds[inIx].revents & (POLLOUT | POLLHUP | POLLERR))) {
            const std::string& data = *options.Input;
            // send may take only a part, so written keeps the place for the next round.
            const ssize_t s = ::send(inOurs.Get(), data.data() + written, data.size() - written, MSG_NOSIGNAL);
            if (s > 0) written += static_cast<std::size_t>(s);
            // A child that stops reading ends the feeding without an error in the result. After
            // the last byte the close gives the child its end of data.
            if ((s < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || written >= data.size())
                inOurs.Close();
        }
    }
    // Output still in the pipe after the end; a grandchild that keeps the pipe open
    // is not waited for.
    if (outRead.Valid()) ReadSome(outRead.Get(), r.Output);
    if (r.Running) AddOrphan(pid);
    return r;
}

}  // namespace vx
