// The information page: the about and terms documents shown with the company names
// filled in behind the busy overlay, a missing document reported with an empty view,
// the view emptied for the page change, and the back button.
#include "app/mainwindow/window/informationpage.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/controls/window/qtservices.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"
#include "app/mainwindow/window/tests/pagehosttesting.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;

// The page runs with the shipped documents and a host that writes its steps to calls_. The busy
// overlay and the back button share that one list, so a test can check the order of steps and that
// nothing else was asked for.
class InformationPage : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        SetMainThreadDispatcher(&dispatcher_);
        InitializeDirectories();
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        // A failed ASSERT leaves SetUp at once and the test body is skipped, so the null pointer
        // never reaches the string assignment below. TearDown still runs, with page_ empty.
        ASSERT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        // Set after InitializeDirectories, so that this path stands whatever that call puts in the
        // folders.
        Folders().sSourcePath = shipped;
        ApplyCountry(0);
        TInformationPageHost host;
        pagetest::RecordBusySteps(host, calls_);
        host.BackClicked = [this] { calls_.push_back("back"); };
        page_ = std::make_unique<TInformationPage>(host);
        page_->resize(1000, 700);
        // The page has to be shown, since isVisible is false for a child whose window is hidden.
        page_->show();
        QApplication::processEvents();
    }
    // The page goes first, while calls_, which its callbacks write to, still exists. The
    // dispatcher is then unset because it is a member of the fixture and the global pointer would
    // outlive it.
    void TearDown() override {
        page_.reset();
        SetMainThreadDispatcher(nullptr);
    }
    // Trimmed for comparing whole texts; Shown keeps the text as it is for searches.
    std::string Text() const { return page_->FPdfView()->toPlainText().trimmed().toStdString(); }
    QString Shown() const { return page_->FPdfView()->toPlainText(); }

    vx::testing::TTempDir dir_;
    // Built with the fixture, before SetUp runs, so it receives the folders and the country as
    // they were before the changes made there.
    vx::testing::TScopedState<TFolders, TCountryState> state_{Folders(), CountryState()};
    vx::testing::TScriptedDialogs dialogs_;
    controls::TQtMainThreadDispatcher dispatcher_;
    std::unique_ptr<TInformationPage> page_;
    std::vector<std::string> calls_;
};

TEST_F(InformationPage, ControlsByName) {
    EXPECT_EQ(page_->objectName(), "TabItemInformation");
    EXPECT_EQ(vx::testing::FindControl<QLabel>(page_.get(), "lblTabInformation"), page_->lblTabInformation());
    EXPECT_EQ(vx::testing::FindControl<QTextBrowser>(page_.get(), "FPdfView"), page_->FPdfView());
    EXPECT_EQ(vx::testing::FindControl<QFrame>(page_.get(), "ScrollBoxPDFView"), page_->ScrollBoxPDFView());
    EXPECT_EQ(page_->FPdfView()->parentWidget(), page_->ScrollBoxPDFView());
    EXPECT_TRUE(vx::testing::FindControl<QToolButton>(page_.get(), "LayoutBackToRegister"));
}

TEST_F(InformationPage, ShowsEachDocumentWithTheCompanyNames) {
    struct Case {
        const char* file;
        const char* title;
        const char* heading;
    };
    const Case cases[] = {{"about_app.html", "About", "About Vextor"},
                          {"tandc_app.html", "Terms and conditions", "Terms of use of Vextor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        calls_.clear();
        EXPECT_TRUE(page_->LoadDocument(c.file, c.title));
        // The overlay is both shown and hidden by the time LoadDocument returns.
        EXPECT_EQ(calls_, (std::vector<std::string>{"show Preparing information...", "hide"}));
        EXPECT_EQ(page_->lblTabInformation()->text(), c.title);
        EXPECT_TRUE(page_->FPdfView()->isVisible());
        EXPECT_TRUE(page_->FPdfView()->isEnabled());
        EXPECT_TRUE(page_->ScrollBoxPDFView()->isVisible());
        EXPECT_TRUE(Shown().contains(c.heading)) << Shown().left(200).toStdString();
        EXPECT_TRUE(Shown().contains("Corvane Brellow Life Limited"));
        // Placeholders start with k_, as in k_company_name, so none may be left in either case of
        // letters. The XML prologue must not show up as text either.
        EXPECT_FALSE(Shown().contains("K_", Qt::CaseInsensitive));
        EXPECT_FALSE(Shown().contains("<?xml"));
    }
    EXPECT_TRUE(dialogs_.Shown.empty());
    // Namibia's company once that country is current.
    ApplyCountry(1);
    // The document is loaded again after the change of country, because the names are filled in on
    // loading.
    page_->LoadDocument("about_app.html", "About");
    EXPECT_TRUE(Shown().contains("Corvane Brellow Namibia Limited"));
}

TEST_F(InformationPage, AMissingDocumentIsReportedAndNothingIsShown) {
    // A good document is loaded first, so that the empty text further down proves the old one was
    // removed.
    ASSERT_TRUE(page_->LoadDocument("about_app.html", "About"));
    calls_.clear();
    EXPECT_FALSE(page_->LoadDocument("no_such_document.html", "Terms and conditions"));
    // An ASSERT, because Last() below needs a dialog to have been shown.
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, "The document could not be loaded. Please contact the support desk.");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs_.Last().Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK}));
    // The title asked for is set even though the document is missing, and the overlay is hidden on
    // this path too.
    EXPECT_EQ(page_->lblTabInformation()->text(), "Terms and conditions");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Preparing information...", "hide"}));
}

TEST_F(InformationPage, TheDocumentIsTakenFromTheProgramFolder) {
    const fs::path folder = dir_.Path() / "program";
    fs::create_directories(folder);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // page reads the file.
    std::ofstream(folder / "about_app.html") << "<html><body><p>Written by k_company_name.</p></body></html>\n";
    // Changed after the page was made, so the page has to look up the folder at each load and not
    // keep it from its construction.
    Folders().sSourcePath = folder.string();
    ASSERT_TRUE(page_->LoadDocument("about_app.html", "About"));
    EXPECT_EQ(Text(), "Written by Corvane Brellow Life Limited.");
}

TEST_F(InformationPage, ClearDocumentEmptiesAndDeactivates) {
    ASSERT_TRUE(page_->LoadDocument("about_app.html", "About"));
    page_->ClearDocument();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(page_->FPdfView()->isEnabled());
    EXPECT_FALSE(page_->FPdfView()->isVisible());
    // Clearing both disables and hides the view, so the next load has to undo both.
    ASSERT_TRUE(page_->LoadDocument("tandc_app.html", "Terms and conditions"));
    EXPECT_TRUE(page_->FPdfView()->isEnabled());
    EXPECT_TRUE(page_->FPdfView()->isVisible());
}

TEST_F(InformationPage, TheBackButtonAsksTheWindow) {
    vx::testing::Click(page_.get(), "LayoutBackToRegister");
    // The page only passes the click on to its host; no overlay step may appear beside it.
    EXPECT_EQ(calls_, std::vector<std::string>{"back"});
}

TEST_F(InformationPage, Picture) {
    ASSERT_TRUE(page_->LoadDocument("about_app.html", "About"));
    vx::testing::TakePicture(*page_, "mainwindow_about", QSize(1000, 700));
    // The page titled as asked, the document shown from its heading, the way back there.
    EXPECT_EQ(page_->lblTabInformation()->text(), "About");
    EXPECT_TRUE(page_->FPdfView()->isVisible());
    // With position 0, rfind can match only at the very start, so 0 means that the text begins
    // with the heading and anything else gives npos.
    EXPECT_EQ(Text().rfind("About Vextor", 0), 0u) << Text().substr(0, 40);
    EXPECT_TRUE(vx::testing::ShownEnabled(page_.get(), "LayoutBackToRegister"));
}

}  // namespace
}  // namespace vx::mainwindow
