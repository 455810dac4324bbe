// Opening files with the desktop's programs, against stand-ins for xdg-mime and xdg-open.
#include "app/controls/core/externalviewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "testsupport/testsupport.h"

namespace vx::controls {
namespace {

// The constructor body runs after the members are built, in the order they are declared: opened_
// and path_ derive from tmp_, and env_ takes path_, so their order must stay.
class ExternalViewerTest : public ::testing::Test {
protected:
    ExternalViewerTest() {
        // A .pdf has both a type and a program; any other name gets application/x-zzz, for which
        // the default query prints nothing.
        Script("xdg-mime",
               "if [ \"$2\" = filetype ]; then case \"$3\" in *.pdf) echo application/pdf;; *) echo application/x-zzz;; esac; fi\n"
               "if [ \"$2\" = default ] && [ \"$3\" = application/pdf ]; then echo pdfviewer.desktop; fi\n");
        // Each run appends one line holding its first argument, so the lines count the launches.
        Script("xdg-open", "printf '%s\\n' \"$1\" >> \"" + opened_.string() + "\"\n");
    }
    void Script(const std::string& name, const std::string& body) {
        const auto p = tmp_.Path() / "bin" / name;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is made executable.
        std::ofstream(p) << "#!/bin/sh\n" << body;
        ::chmod(p.c_str(), 0755);
    }
    // What xdg-open was given, once it has run (it is not waited for).
    std::string Opened(int expectLines) {
        // Polls up to 500 times, 10 ms apart, so about five seconds at the least before giving up;
        // after that the text so far is returned for the caller's comparison to show.
        for (int i = 0; i < 500; ++i) {
            std::string text = std::filesystem::exists(opened_) ? vx::testing::ReadAllBytes(opened_.string()) : "";
            if (vx::testing::Count(text, "\n") >= expectLines) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(opened_) ? vx::testing::ReadAllBytes(opened_.string()) : "";
    }
    vx::testing::TTempDir tmp_;
    std::filesystem::path opened_ = tmp_.Path() / "opened.txt";
    std::string path_ = (tmp_.Path() / "bin").string() + ":" + std::getenv("PATH");
    vx::testing::TScopedEnv env_{"PATH", path_.c_str()};
};

TEST_F(ExternalViewerTest, AFileWithAProgramIsOpenedAndOneWithoutIsRefused) {
    auto viewer = TExternalFileViewer::Factory(this);
    EXPECT_EQ(viewer->MainForm(), this);
    EXPECT_FALSE(viewer->OpenFile(tmp_.File("notes.zzz")));
    EXPECT_FALSE(viewer->OpenFile(""));
    EXPECT_TRUE(viewer->OpenFile(tmp_.File("quote.pdf")));
    EXPECT_EQ(Opened(1), tmp_.File("quote.pdf") + "\n");
    // A name that starts like an option reaches the opener as a path.
    EXPECT_TRUE(viewer->OpenURL("-x.pdf"));
    EXPECT_EQ(Opened(2), tmp_.File("quote.pdf") + "\n./-x.pdf\n");
}

TEST_F(ExternalViewerTest, TheLauncherHandsOverAnyFile) {
    // The same kind of file that OpenFile refuses above goes through here.
    TFileLauncher::Open(tmp_.File("notes.zzz"));
    EXPECT_EQ(Opened(1), tmp_.File("notes.zzz") + "\n");
}

TEST_F(ExternalViewerTest, TheProcessWideViewerIsSetByItsOwner) {
    SetExternalFileViewer(TExternalFileViewer::Factory(nullptr));
    ASSERT_NE(ExternalFileViewer(), nullptr);
    SetExternalFileViewer(nullptr);
    EXPECT_EQ(ExternalFileViewer(), nullptr);
}

}  // namespace
}  // namespace vx::controls
