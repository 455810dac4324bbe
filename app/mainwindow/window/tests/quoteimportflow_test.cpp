// The quote import as the menu runs it, with a scripted file picker and real quote
// files: the names in the library, the messages, the busy overlay always taken down,
// the quote opened afterwards; and the older product's labels and once-only question.
#include "app/mainwindow/window/quoteimportflow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/core/quoteimport.h"
#include "app/mainwindow/core/tests/eappfixture.h"
#include "foundation/crmuser.h"
#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;

// Drives a real import flow through recorded callbacks: the host's actions are appended to steps_
// as text, so a test compares both what happened and in which order. The file choice comes from
// picker_, messages land in dialogs_, and delayed work is released by moving delays_.
class QuoteImportFlow : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        fs::create_directories(Folders().sQuoteLibPath);
        fs::create_directories(Folders().sLogPath);
        source_ = env_.Dir().Path() / "outside";
        fs::create_directories(source_);
        TQuoteImportHost host;
        // Calls with show false leave no trace. The animation flag becomes a suffix, so "Importing
        // file..." with animation is recorded as "show Importing file... (animated)", and an empty
        // message without it as "show " with the trailing space.
        host.ShowLoading = [this](const std::string& msg, bool, bool animation, bool show) {
            if (show) steps_.push_back("show " + msg + (animation ? " (animated)" : ""));
        };
        host.HideLoading = [this] { steps_.push_back("hide"); };
        host.HideProgressBar = [this] { steps_.push_back("progress hidden"); };
        host.OpenQuote = [this](const std::string& f) { steps_.push_back("open " + f); };
        host.ReloadSavedQuotes = [this] { steps_.push_back("reload quotes"); };
        host.ShowOlderProductLabels = [this] { steps_.push_back("labels"); };
        host.ReloadClientList = [this] { steps_.push_back("reload clients"); };
        flow_ = std::make_unique<TQuoteImportFlow>(host);
    }
    // Writes the same quote text whatever the name, outside the library folder, so a name later
    // found in the library comes from the file name or from the import itself.
    std::string QuoteFile(const std::string& name) {
        const std::string path = (source_ / name).string();
        WriteFileAtomic(path, eapptest::QuoteFileText(eapptest::SampleQuoteVXP("Anna", "Smith", "Mine")), false);
        return path;
    }
    // The answer is queued before Run, which asks the picker. The virtual clock moves only after
    // the worker has ended, so steps delayed by up to 10 ms have run when the test looks. A worker
    // that exceeds 10 seconds fails the test but does not stop it.
    void Import(const std::string& path) {
        picker_.Answers.push_back(path);
        flow_->Run();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !flow_->WorkerRunning(); }, 10000));
        delays_.Advance(10);
    }
    std::string Library(const std::string& name) const { return (fs::path(Folders().sQuoteLibPath) / name).string(); }
    // The registry value points to a folder that exists but is empty: enough for the older product
    // to be detected, while there is no import program in it to run.
    void InstallOlderProduct() {
        const std::string folder = (env_.Dir().Path() / "VextaII").string();
        fs::create_directories(folder);
        ASSERT_TRUE(RegistryWriteString("Software\\Corvane\\V", "LastStartupFolder", folder));
    }

    // Declared first, so it is ready before the other members are built and is destroyed after
    // them.
    vx::testing::TQuoteTestEnvironment env_;
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    vx::testing::TScriptedFilePicker picker_;
    std::unique_ptr<TQuoteImportFlow> flow_;
    std::vector<std::string> steps_;
    fs::path source_;
};

// The first import takes the free name Smith.ini; its steps are cleared so that only the second,
// which must move on to Smith(1).ini, is compared.
TEST_F(QuoteImportFlow, SmithImportedTwiceIsSavedAsSmithOneAndOpened) {
    const std::string smith = QuoteFile("Smith.ini");
    Import(smith);
    steps_.clear();
    Import(smith);
    const std::string target = Library("Smith(1).ini");
    ASSERT_TRUE(fs::exists(target));
    // The alias inside the file has to follow the new file name, not just the name on disk.
    EXPECT_EQ(TMemIniFile(target).ReadString("DOC-0", "ALIAS", ""), "Smith(1)");
    EXPECT_EQ(dialogs_.Last().Text, "The quote has been imported and saved as: " + target);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);
    // The overlay is taken down before the list reloads, then shown again with no text while the
    // quote opens; no "hide" follows from the flow itself.
    EXPECT_EQ(steps_, (std::vector<std::string>{"show Importing file... (animated)", "hide", "reload quotes",
                                                "progress hidden", "show ", "open " + target}));
    // The picker opens where the last import came from.
    EXPECT_EQ(flow_->InitialFolder(), source_.string());
}

TEST_F(QuoteImportFlow, CancellingThePickerOnlyTakesTheOverlayDown) {
    // With no answer queued the picker returns no file. Run is called directly because no worker
    // starts, so there is nothing to wait for.
    flow_->Run();
    EXPECT_EQ(steps_, (std::vector<std::string>{"hide"}));
    EXPECT_FALSE(flow_->WorkerRunning());
    ASSERT_EQ(picker_.Asked.size(), 1u);
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST_F(QuoteImportFlow, FailuresAreShownAndTheEditorIsNotOpened) {
    // The elements are never closed, so parsing fails; the second file is never created, so
    // reading fails. Each has its own opening message.
    const std::string broken = (source_ / "Broken.VXP").string();
    std::ofstream(broken) << "<Application><Quotation>";
    const std::string gone = (source_ / "Gone.ini").string();
    struct {
        std::string file;
        std::string textStart;
    } cases[] = {{broken, "An error occured while importing the VXP file. "},
                 {gone, "The quote could not be imported. "}};
    for (const auto& c : cases) {
        steps_.clear();
        Import(c.file);
        EXPECT_EQ(steps_, (std::vector<std::string>{"show Importing file... (animated)", "hide"})) << c.file;
        ASSERT_FALSE(dialogs_.Shown.empty());
        // rfind from position 0 gives 0 only when the text starts with the expected words; the
        // rest depends on the cause.
        EXPECT_EQ(dialogs_.Last().Text.rfind(c.textStart, 0), 0u) << dialogs_.Last().Text;
        EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    }
    // A failed import must not leave a partial file in the library.
    EXPECT_TRUE(fs::is_empty(Folders().sQuoteLibPath));
}

TEST_F(QuoteImportFlow, NoOlderProductNoLabelsAndNoQuestion) {
    flow_->CheckForVextaImportOption();
    EXPECT_TRUE(steps_.empty());
    EXPECT_TRUE(dialogs_.Shown.empty());
    // The marker stays unwritten when nothing was detected, so the question can still come once
    // the older product is present.
    EXPECT_FALSE(ClientImportOffered(Folders().sLogPath));
}

TEST_F(QuoteImportFlow, AnsweringNoStillWritesTheMarkerAndTheQuestionComesOnce) {
    InstallOlderProduct();
    dialogs_.Answer(mrNo, "Vexta installed");
    flow_->CheckForVextaImportOption();
    EXPECT_EQ(steps_, (std::vector<std::string>{"labels"}));
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text,
              "We have detected that you have Vexta installed on this machine. Do you want to import the Vexta "
              "users into Vextor?");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_TRUE(ClientImportOffered(Folders().sLogPath));

    // The marker suppresses only the question; the labels are shown on every check.
    flow_->CheckForVextaImportOption();
    EXPECT_EQ(dialogs_.Shown.size(), 1u);  // not asked again
    EXPECT_EQ(steps_, (std::vector<std::string>{"labels", "labels"}));
}

TEST_F(QuoteImportFlow, AnImportProgramThatCannotRunIsReportedAndTheStoreReopened) {
    InstallOlderProduct();
    dialogs_.Answer(mrYes, "Vexta installed");
    flow_->CheckForVextaImportOption();
    // The question comes first, then the error message.
    ASSERT_EQ(dialogs_.Shown.size(), 2u);
    EXPECT_EQ(dialogs_.Last().Text.rfind("An error occured during the import of Vexta users. ", 0), 0u)
        << dialogs_.Last().Text;
    // The client list is reloaded even though the import failed.
    EXPECT_EQ(steps_, (std::vector<std::string>{"labels", "reload clients"}));
    EXPECT_TRUE(ClientImportOffered(Folders().sLogPath));
    // The flow leaves the client store open after the attempt, and the fixture has no teardown of
    // its own, so this test closes it.
    TCRMUser::FinalizeCRMDBStore();
}

}  // namespace
}  // namespace vx::mainwindow
