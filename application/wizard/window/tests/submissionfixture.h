/*
 * Puts the hub window on a priced sample quote and lets a test act on it as an adviser would.
 * SetUp prepares the quote, installs the main-thread dispatcher, the scripted dialogs and the
 * picker, then builds the service and the hub and hooks the callbacks to counters and a list of
 * overlay texts. The hub is given raw pointers to the service and the quote, so both have to
 * outlive it. Delayed work waits in the virtual delays until a test advances them, so an action
 * that schedules something shows its result after RunAll or Advance.
 */
#pragma once
// The hub over the priced sample quote with the submission section's own frame (the
// other sections stubs), the screen kit's scripted dialogs, file picker and virtual
// delays, the Qt hand-over to the main thread for the workers of the file copy and
// the upload, and the fake insurer as the configured services.
#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/window/qtservices.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/framesubmission.h"
#include "foundation/configreader.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "quoteservice/quoteservice.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::wizard::testing {

class TSubmissionTest : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        // A failure here leaves SetUp at once and the test body is skipped, but TearDown still
        // runs; the pointers and optionals are then empty, which reset() accepts.
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sSourcePath = shipped;
        std::filesystem::create_directories(Folders().sDBPath);
        {
            TQuotePositionGuard guard(quote_);
            quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
            quote_.SetApplicantEMail("jan.venter@example.co.za");
            quote_.SetApplicantCellNumber("0831112222");
        }
        SetMainThreadDispatcher(&dispatcher_);
        scripted_.emplace();
        picker_.emplace();
        service_ = std::make_unique<TKLumoraQuoteService>(quote_);
        // The factory answers null whichever section it is asked for, yet Frame(Submission) must
        // still give a real submission frame, since Sub() casts it unchecked.
        hub_ = std::make_unique<TFrameFullApplication>(nullptr, [](TSectionFrameKind) { return nullptr; });
        hub_->resize(1100, 700);
        hub_->SetQuoteService(service_.get());
        hub_->SetVextaDataEnity(&quote_);
        hub_->SetShowLoadingScreen([this](const std::string& msg, bool, bool, bool) {
            Overlay.push_back("show " + msg);
        });
        hub_->SetHideLoadingScreen([this] { Overlay.push_back("hide"); });
        hub_->SetQuoteSaver([this](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) {
            ++HubSaves;
            return true;
        });
        hub_->ReportUsage = [](const navigation::TUsageEvent&) {};
        hub_->RegisteredAdviser = [] { return std::pair<std::string, std::string>("012345", "BR001"); };
        hub_->FrameInitializeBeforeShow();
        Docs().QuoteSaver = [this](TKDesignerQuoteDataEntity&, TKLumoraQuoteService* s) {
            ++DocSaves;
            EXPECT_EQ(s, service_.get());
            return true;
        };
        Docs().FilePicker()->CopyDelayMs = 0;
    }
    void TearDown() override {
        // The hub goes first because it was given the service's raw pointer and callbacks that
        // capture this fixture. The dispatcher is taken out after it, while dispatcher_ itself
        // still exists.
        hub_.reset();
        service_.reset();
        picker_.reset();
        scripted_.reset();
        SetMainThreadDispatcher(nullptr);
        ClearSessionCredentials();
        // A test may have written its own local configuration, as the error mail test does, so the
        // file is removed before the configuration is read again.
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
        TPricedSampleQuoteTest::TearDown();
    }

    TframeSubmission& Sub() { return *static_cast<TframeSubmission*>(hub_->Frame(TSectionFrameKind::Submission)); }
    TframeDocumentUpload& Docs() { return *Sub().frameDocumentUpload1(); }
    TStringList& App() { return *quote_.Store(TQuoteStore::FullApplication); }
    TStringList& FastTrack() { return *quote_.Store(TQuoteStore::FastTrackAcceptance); }
    std::string PageShown() { return Sub().TabControlSubmit()->currentWidget()->objectName().toStdString(); }
    // The adviser opens the section from the hub's circle.
    void OpenSection(const std::function<void()>& beforeClick = {}) {
        // The hook runs between the short initialisation and the click, so a value it sets on the
        // quote is the one the section opens with.
        hub_->FrameShortInitialize();
        if (beforeClick) beforeClick();
        hub_->show();
        hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleSubmitPolicy"));
        delays_.RunAll();
        QApplication::processEvents();
    }
    void Click(const char* name) { vx::testing::Click(&Sub(), name); }
    // A file of that many bytes in the adviser's own folder (not the temporary one).
    std::string UserFile(const std::string& name, std::size_t bytes = 64) {
        const std::filesystem::path dir = std::filesystem::path(Folders().sInstallPath).parent_path() / "adviser";
        std::filesystem::create_directories(dir);
        const std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
        return p.string();
    }
    // Chooses a file for a row through its Browse button and waits for the copy.
    std::string ChooseFile(int row, const std::string& file) {
        picker_->Answers.push_back(file);
        QTest::mouseClick(Docs().Row(row).Browse, Qt::LeftButton);
        // A wait of up to ten seconds. It is an EXPECT since a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Docs().FilePicker()->Copying(); }, 10000));
        return Docs().RowPath(row);
    }
    void PickType(int row, const QString& text) {
        controls::TKComboBox* c = Docs().Row(row).Type;
        // A text that is not in the list gives index -1, which clears the choice without failing
        // the test here.
        c->setCurrentIndex(c->findText(text));
    }
    std::vector<std::string> Texts() { return scripted_->Texts(); }

    vx::testing::TScopedState<TFolders> folders_{Folders()};
    vx::testing::TVirtualDelays delays_;
    controls::TQtMainThreadDispatcher dispatcher_;
    std::optional<vx::testing::TScriptedDialogs> scripted_;
    std::optional<vx::testing::TScriptedFilePicker> picker_;
    std::unique_ptr<TKLumoraQuoteService> service_;
    std::unique_ptr<TFrameFullApplication> hub_;
    std::vector<std::string> Overlay;
    int HubSaves = 0, DocSaves = 0;
};

}  // namespace vx::wizard::testing
