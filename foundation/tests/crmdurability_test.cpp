// The client store holds personal data and must keep what was saved: its file and the
// files SQLite keeps beside it are private, and every save reaches the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "crmtestsupport.h"

namespace vx {
namespace {

using vx::testing::CRMStoreTest;

unsigned ModeOf(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
}

class TScopedUmask {
public:
    explicit TScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~TScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST_F(CRMStoreTest, TheStoreAndItsSideFilesArePrivateAndEverySaveIsSynced) {
    const TScopedUmask umask(022);
    const std::string store = Folders().sCRMDBPath;
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an existing store made readable by others" : "a new store");
        if (existing) {
            TCRMUser::FinalizeCRMDBStore();
            for (const char* suffix : {"", "-wal", "-shm"})
                if (std::filesystem::exists(store + suffix)) ::chmod((store + suffix).c_str(), 0644);
        }
        Mount();
        EXPECT_EQ(Scalar("PRAGMA synchronous"), "2");  // FULL
        AddPerson("Thandi", "Nkosi", 0, "8001015009087");
        for (const char* suffix : {"", "-wal", "-shm"}) {
            ASSERT_TRUE(std::filesystem::exists(store + suffix)) << suffix;
            EXPECT_EQ(ModeOf(store + suffix), 0600u) << suffix;
        }
    }
}

}  // namespace
}  // namespace vx
