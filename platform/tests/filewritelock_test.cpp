// One writer at a time per file: threads of the process and other processes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/exceptions.h"
#include "platform/namedlock.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FileWriteLockTest : public ::testing::Test {
protected:
    vx::testing::TTempDir temp_;
    std::string Path(const std::string& name) const { return temp_.File(name); }
};

TEST_F(FileWriteLockTest, EverySpellingOfAPathMeetsTheSameLock) {
    // The folders and the link are real, since the key has to see through them, but q.ini itself
    // does not exist when its key is first asked for.
    fs::create_directories(Path("lib/sub"));
    fs::create_symlink(Path("lib"), Path("link"));
    const std::string key = TFileWriteLock::KeyOf(Path("lib/q.ini"));
    for (const std::string& other : {Path("lib/./q.ini"), Path("lib/sub/../q.ini"), Path("link/q.ini")})
        EXPECT_EQ(TFileWriteLock::KeyOf(other), key) << other;
    EXPECT_NE(TFileWriteLock::KeyOf(Path("lib/r.ini")), key);
    // The file itself is not followed: writers replace it, link or not.
    fs::create_symlink(Path("lib/q.ini"), Path("lib/alias.ini"));
    EXPECT_NE(TFileWriteLock::KeyOf(Path("lib/alias.ini")), key);

    // A second thread waits for the first, under another spelling.
    std::atomic<bool> inside{false}, overlapped{false};
    auto writer = [&](const std::string& path) {
        for (int i = 0; i < 200; ++i) {
            const TFileWriteLock lock(path);
            // exchange returns the value from before, so true means the other thread is between
            // its lock and its reset. The yield gives that thread a chance to run in there if the
            // lock lets it.
            if (inside.exchange(true)) overlapped = true;
            std::this_thread::yield();
            inside = false;
        }
    };
    std::thread a(writer, Path("lib/q.ini"));
    std::thread b(writer, Path("link/sub/../q.ini"));
    a.join();
    b.join();
    EXPECT_FALSE(overlapped);
}

TEST_F(FileWriteLockTest, AnotherProcessHoldingTheFileKeepsThisOneOutUntilItLetsGo) {
    const std::string file = Path("q.ini");
    // Made before the fork so that both processes share them: the child reports on fromChild that
    // it has the lock, then keeps it until a byte comes on toChild.
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            // The inner block ends the lock before _exit, which runs no destructors.
            const TFileWriteLock lock(file);
            char c = 'x';
            (void)!::write(fromChild[1], &c, 1);
            (void)!::read(toChild[0], &c, 1);
        }
        ::_exit(0);
    }
    char c = 0;
    // Waits for the child's report; without it this process could take the lock first.
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
    try {
        const TFileWriteLock lock(file, 50ms);
        ADD_FAILURE() << "the lock was taken while another process held it";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The file " + file + " is being written by another program; try again.");
    }
    // Let go: the waiter gets it.
    std::thread release([&] {
        // Gives the wait below time to start while the child still holds the lock.
        std::this_thread::sleep_for(20ms);
        (void)!::write(toChild[1], "x", 1);
    });
    EXPECT_NO_THROW(const TFileWriteLock lock(file, 10s));
    release.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a child that got through its lock and both pipe calls reaches _exit(0).
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

}  // namespace
}  // namespace vx
