#pragma once
// The quote editor as the main window drives it: created by the installed factory,
// given its file and hide handler and shown; over the sample product line with its
// real rules, the client store, a registered broker, scripted dialogs and virtual time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/customwidgets.h"
#include "app/controls/window/qtservices.h"
#include "app/overlays/window/framebusy.h"
#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::quoteeditor::testing {

namespace fs = std::filesystem;
using advisers::TRegistrationHelper;

class EditorWindow : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        vx::testing::TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        // The dialogs of the window are scripted (after the base's recorded ones).
        dialogs = std::make_unique<vx::testing::TScriptedDialogs>();
        SetMainThreadDispatcher(&dispatcher_);
        InstallQuoteFileServices();
        TAESEncrypt::InitializeDefault();
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
        TRegistrationHelper::OpenRegistry();
        const std::string key = TRegistrationHelper::GetNewUserGUID();
        TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", "123456", "8001015009087", "4411",
                                        "0821234567", "anna@smit.co.za", 2);
        TRegistrationHelper::SetAsDefaultRegUser(key);
        fs::create_directories(Folders().sQuoteLibPath);
        std::ofstream(fs::path(Folders().sDBPath) / "dbrunver.ini")
            << "[DBVER]\r\napplication.s3db=3.1.0\r\nderozi.db3=9.2.5\r\n";
        InstallQuoteEditorFactory();
        TConfigReader::SetBulkTesting(false);
    }
    void TearDown() override {
        editor_.reset();
        mainwindow::SetQuoteEditorFactory({});
        TConfigReader::SetBulkTesting(false);
        TConfigReader::SetBulkQuoteActive(false, 0);
        TConfigReader::SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep::None);
        if (TRegistrationHelper::IsOpen()) TRegistrationHelper::CloseRegistry();
        TCRMUser::FinalizeCRMDBStore();
        ResetCRMStoreState();
        SetMainThreadDispatcher(nullptr);
        dialogs.reset();
        vx::testing::TPricedSampleQuoteTest::TearDown();
    }

    // The priced sample quote saved into the library under its alias.
    // adjust: a change made to the priced quote before it is saved.
    std::string SaveSampleQuote(const std::string& alias = "Sample family",
                                const std::function<void(TKDesignerQuoteDataEntity&)>& adjust = {}) {
        EXPECT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        if (adjust) adjust(quote_);
        // Its people are clients of the store, the applicant as the store holds the first
        // life, so the opened quote agrees with the store.
        TLumoraDataEntityCRMBridge::ImportUserIntoCRMFromLumoraDataEntity(quote_);
        quote_.SelectFirstLifeRole();
        TLumoraDataEntityCRMBridge::AddCRMUserToApplicant(&quote_, quote_.LifeAssuredCRMClientID());
        quote_.SetCRMClientID(quote_.ApplicantCRMClientID());
        TLumoraDataEntityCRMBridge::SyncCRMUserToLifeAssureds(quote_, nullptr, false);
        TLumoraDataEntityCRMBridge::SyncCRMUserToApplicant(quote_, nullptr, false);
        quote_.SetAlias(alias);
        const std::string file = (fs::path(Folders().sQuoteLibPath) / (alias + ".ini")).string();
        TKLumoraQuoteService service(quote_);
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(quote_, service, file, file.substr(0, file.size() - 4) + ".VXP", false));
        return file;
    }
    // The hand-off as the main window makes it.
    TfrmQuoteBuilderMainForm& Open(const std::string& file = {},
                                   const std::function<void(TfrmQuoteBuilderMainForm&)>& before = {}) {
        if (!editor_) {
            std::unique_ptr<mainwindow::IQuoteEditorWindow> made = mainwindow::QuoteEditorFactory()();
            editor_.reset(dynamic_cast<TfrmQuoteBuilderMainForm*>(made.release()));
        }
        editor_->SetQuoteFileName(file);
        editor_->SetOnHide([this] { ++hides; });
        if (before) before(*editor_);
        editor_->Show();
        QApplication::processEvents();
        return *editor_;
    }
    TfrmQuoteBuilderMainForm& Editor() { return *editor_; }
    QWidget* RootPage() const { return editor_->TabControlRoot()->currentWidget(); }
    QWidget* MainPage() const { return editor_->TabControlMain()->currentWidget(); }
    QString Name(QWidget* w) const { return w ? w->objectName() : QString(); }
    QWidget* Control(const char* name) const { return vx::testing::FindControl(editor_.get(), name); }
    bool Dimmed() const {
        auto* e = qobject_cast<QGraphicsOpacityEffect*>(editor_->LayoutMain()->graphicsEffect());
        return e && e->opacity() < 0.61 && e->opacity() > 0.59;
    }
    QString Busy() const { return editor_->frameBusyFrame()->lblWaitFormMessage()->text(); }

    std::unique_ptr<vx::testing::TScriptedDialogs> dialogs;
    vx::testing::TVirtualDelays delays;
    controls::TQtMainThreadDispatcher dispatcher_;
    std::unique_ptr<TfrmQuoteBuilderMainForm> editor_;
    int hides = 0;
};

}  // namespace vx::quoteeditor::testing
