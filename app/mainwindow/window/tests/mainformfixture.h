#pragma once
// The program's start as main() runs it, for the main window's test files.
#include "app/mainwindow/window/vextamainform.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>
#include <fstream>

#include "app/advisers/core/registrationhelper.h"
#include "app/advisers/window/framepreparedby.h"
#include "app/controls/window/qtservices.h"
#include "app/mainwindow/core/startuprules.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "app/mainwindow/window/sidemenu.h"
#include "app/overlays/window/framebusy.h"
#include "foundation/configreader.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startup.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/inifile.h"
#include "services/betausers.h"
#include "services/updatecheck.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::mainwindow::formtest {

namespace fs = std::filesystem;
using advisers::TRegistrationHelper;

inline std::string ShippedDir() {
    const char* dir = std::getenv("VX_SHIPPED_DIR");
    return dir ? dir : "";
}

// The program's start as main() runs it, over a temporary data root, with the build's
// shipped files as the install folder (or a copy the test may spoil).
class MainForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ShippedDir().empty()) << "VX_SHIPPED_DIR is not set";
        vx::testing::ScreenApp();
        SetMainThreadDispatcher(&dispatcher_);
    }
    void TearDown() override {
        form_.reset();
        if (started_) {
            advisers::RemoveAdviserRegistryServices();
            TRegistrationHelper::CloseRegistry();
            TCRMUser::FinalizeCRMDBStore();
            ResetCRMStoreState();
        }
        SetMainThreadDispatcher(nullptr);
    }
    // A copy of the shipped files to spoil.
    std::string CopyOfShipped() {
        const fs::path install = dir_.Path() / "install";
        fs::create_directories(install);
        for (const auto& e : fs::directory_iterator(ShippedDir()))
            if (e.is_regular_file()) fs::copy_file(e.path(), install / e.path().filename());
        return install.string();
    }
    void Start(const std::string& install = ShippedDir(), TMainFormEnvironment env = {}) {
        cwd_ = std::make_unique<vx::testing::TScopedCurrentDir>(install);
        InitializeFoundation();
        if (beforeForm_) beforeForm_();
        TRegistrationHelper::OpenRegistry();
        advisers::InstallAdviserRegistryServices();
        started_ = true;
        form_ = std::make_unique<TfrmVextaMainForm>(std::move(env));
        // The offscreen screen (800x600) is smaller than an adviser's: the window takes the
        // start size it has on a common screen.
        form_->resize(1280, 800);
        form_->show();
        QApplication::processEvents();
    }
    // The 350 ms wait, then the start-up thread to its end.
    void RunStartUp() {
        delays_.Advance(350);
        ASSERT_TRUE(QTest::qWaitFor([this] { return form_->StartUpThreadDone(); }, 20000));
        QApplication::processEvents();
    }
    void RegisterDefaultAdviser() {
        const std::string key = TRegistrationHelper::GetNewUserGUID();
        TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", "123456", "", "", "0821234567",
                                        "anna@smit.co.za", advisers::kTypeBroker);
        TRegistrationHelper::SetAsDefaultRegUser(key);
    }
    // A registered adviser's start, to the home page.
    void StartRegistered() {
        Start();
        RegisterDefaultAdviser();
        RunStartUp();
        delays_.Advance(1);
    }
    // Opens the side menu and chooses a label; its action runs 150 ms later.
    void Choose(const char* name) {
        vx::testing::Click(form_.get(), "LayoutMainHamburgerMenu");
        TMenuLabel* l = form_->CalloutPanelMainMenu()->Label(name);
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
        delays_.Advance(150);
    }
    // The saved-quotes page reads the quote library on a worker: its answer is awaited.
    void AwaitLibrary() {
        delays_.Advance(50);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->SavedQuotesPage()->Loading(); }, 10000));
        QApplication::processEvents();
        delays_.RunAll();
    }
    QWidget* Page() const { return form_->TabControl2()->currentWidget(); }
    bool Dimmed() const { return form_->RectangleMaster()->graphicsEffect() != nullptr; }
    QString Caption() const { return form_->windowTitle(); }
    QString Busy() const { return form_->frameBusyFrame()->lblWaitFormMessage()->text(); }
    bool BusyShown() const { return form_->frameBusyFrame()->isVisible(); }
    QString Version() const { return vx::testing::FindControl<QLabel>(form_.get(), "lblVersion")->text(); }
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& t : dialogs_.Texts()) n += t == text;
        return n;
    }

    vx::testing::TTempDir dir_;
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    controls::TQtMainThreadDispatcher dispatcher_;
    std::unique_ptr<vx::testing::TScopedCurrentDir> cwd_;
    std::unique_ptr<TfrmVextaMainForm> form_;
    bool started_ = false;
    std::function<void()> beforeForm_;
};

}  // namespace vx::mainwindow::formtest
