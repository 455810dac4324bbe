// A small program the tests start as a child: it writes, echoes, sleeps, exits with
// a chosen code or holds a lock, as its arguments say. Commands run in order:
//   out N        N bytes of a counting pattern to standard output, in one write
//   err TEXT     TEXT and a line feed to standard error
//   text TEXT    TEXT and a line feed to standard output
//   cat          standard input to standard output
//   args FILE    its arguments, one a line, to FILE
//   sleep MS     sleeps MS milliseconds
//   lock FILE    takes an exclusive flock on FILE and sleeps until killed
//   raise N      raises signal N
//   quiet        closes its standard input, output and error
//   exit N       ends with code N
// With VX_COMPANION_ARGS set it first writes its arguments there, one a line, and with
// VX_COMPANION_EXIT set it ends with that code after the commands.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

void WriteAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) std::exit(90);
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* f = std::getenv("VX_COMPANION_ARGS")) {
        std::ofstream out(f, std::ios::binary);
        for (int k = 0; k < argc; ++k) out << argv[k] << "\n";
    }
    for (int i = 1; i < argc; ++i) {
        const std::string cmd = argv[i];
        const std::string arg = i + 1 < argc ? argv[i + 1] : "";
        if (cmd == "out") {
            std::string s;
            const long n = std::atol(arg.c_str());
            for (long k = 0; k < n; ++k) s += static_cast<char>('a' + k % 26);
            WriteAll(1, s);
            ++i;
        } else if (cmd == "err") {
            WriteAll(2, arg + "\n");
            ++i;
        } else if (cmd == "text") {
            WriteAll(1, arg + "\n");
            ++i;
        } else if (cmd == "cat") {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(0, buf, sizeof buf)) > 0) WriteAll(1, std::string(buf, static_cast<std::size_t>(n)));
        } else if (cmd == "args") {
            std::ofstream f(arg, std::ios::binary);
            for (int k = 0; k < argc; ++k) f << argv[k] << "\n";
            ++i;
        } else if (cmd == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(arg.c_str())));
            ++i;
        } else if (cmd == "lock") {
            const int fd = ::open(arg.c_str(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return 91;
            WriteAll(1, "locked\n");
            for (;;) ::pause();
        } else if (cmd == "raise") {
            std::raise(std::atoi(arg.c_str()));
            ++i;
        } else if (cmd == "quiet") {
            for (int fd = 0; fd <= 2; ++fd) ::close(fd);
        } else if (cmd == "exit") {
            return std::atoi(arg.c_str());
        }
    }
    if (const char* code = std::getenv("VX_COMPANION_EXIT")) return std::atoi(code);
    return 0;
}
