// The busy text of each wait the adviser sits through in the main window is painted before
// the work it announces starts, and the work follows without a fixed wait: the start to the
// home page, the Saved quotes page, a quote opened in the editor, and closing the editor.
#include <gtest/gtest.h>

#include "app/mainwindow/window/tests/mainformfixture.h"
#include "foundation/configreader.h"
#include "foundation/constants.h"
#include "productmodel/definitions/definitionservices.h"
#include "quotebuilder/editor/core/editorrules.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/validationservices.h"

namespace vx::mainwindow::formtest {
namespace {

class BusyTextFirstInTheMainWindow : public MainForm {
protected:
    void SetUp() override {
        MainForm::SetUp();
        InstallProductRuleServices();
        InstallValidationRuleServices();
        InstallQuoteFileServices();
        quoteeditor::InstallQuoteEditorFactory();
        log_ = std::make_unique<vx::testing::TBusyPaintLog>();
    }
    void TearDown() override {
        log_.reset();
        MainForm::TearDown();
        SetQuoteEditorFactory({});
    }
    quoteeditor::TfrmQuoteBuilderMainForm* Editor() const {
        return dynamic_cast<quoteeditor::TfrmQuoteBuilderMainForm*>(form_->frmQuoteBuilderMainForm());
    }
    std::string Steps() const { return ::testing::PrintToString(log_->Steps); }
    void ExpectPaintedFirst(const std::vector<std::string>& texts) {
        EXPECT_TRUE(log_->Unpainted.empty()) << ::testing::PrintToString(log_->Unpainted) << Steps();
        for (const std::string& t : texts) EXPECT_TRUE(log_->PaintedBeforeWork(t)) << t << Steps();
    }

    std::unique_ptr<vx::testing::TBusyPaintLog> log_;
};

TEST_F(BusyTextFirstInTheMainWindow, EachWaitPaintsItsBusyTextBeforeItsWorkStarts) {
    {
        SCOPED_TRACE("the start to the home page");
        Start();
        RegisterDefaultAdviser();
        // No time has to pass: the start-up thread begins once the text is painted.
        delays_.Advance(0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return form_->StartUpThreadDone(); }, 20000));
        QApplication::processEvents();
        delays_.Advance(1);
        EXPECT_EQ(Page(), form_->TabHome());
        EXPECT_FALSE(BusyShown());
        ExpectPaintedFirst({kInitializingApplication});
    }
    {
        SCOPED_TRACE("the Saved quotes page");
        log_->Clear();
        vx::testing::Click(form_.get(), "LayoutMainHamburgerMenu");
        TMenuLabel* l = form_->CalloutPanelMainMenu()->Label("lblSavedQuotes");
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
        delays_.Advance(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->SavedQuotesPage()->Loading(); }, 10000));
        QApplication::processEvents();
        delays_.RunAll();
        EXPECT_EQ(Page(), form_->TabLibrary());
        EXPECT_FALSE(BusyShown());
        ExpectPaintedFirst({kLoadingQuote});
    }
    {
        SCOPED_TRACE("a quote opened in the editor");
        log_->Clear();
        form_->OpenQuoteInEditor((dir_.Path() / "none yet.ini").string());
        delays_.Advance(0);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_TRUE(Editor()->isVisible());
        ExpectPaintedFirst({kLoadingPleaseWait});
    }
    {
        SCOPED_TRACE("closing the editor");
        log_->Clear();
        vx::testing::Click(Editor(), "LayoutSubItemsGoBack");
        delays_.Advance(0);
        // Hidden, or released when windows are made on demand.
        EXPECT_TRUE(!Editor() || !Editor()->isVisible());
        EXPECT_FALSE(BusyShown()) << "the overlay goes as the work ends, with no time passed";
        ExpectPaintedFirst({quoteeditor::kClosingPleaseWait, kClosingQuote});
    }
}

}  // namespace
}  // namespace vx::mainwindow::formtest
