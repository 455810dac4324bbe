// The quote editor reached from the main window with the factory the program installs:
// a new quote opens in the real editor, and leaving it brings the adviser back.
#include <gtest/gtest.h>

#include <QPointer>
#include <QStackedWidget>

#include "app/mainwindow/window/tests/mainformfixture.h"
#include "foundation/configreader.h"
#include "productmodel/definitions/definitionservices.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/validationservices.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/quotedataentity.h"

namespace vx::mainwindow::formtest {
namespace {

class EditorFromTheMainWindow : public MainForm {
protected:
    void SetUp() override {
        MainForm::SetUp();
        // As the program installs them at its start.
        InstallProductRuleServices();
        InstallValidationRuleServices();
        InstallQuoteFileServices();
        quoteeditor::InstallQuoteEditorFactory();
    }
    void TearDown() override {
        MainForm::TearDown();
        SetQuoteEditorFactory({});
        TConfigReader::SetCreateFormsDynamically(false);
    }
};

TEST_F(EditorFromTheMainWindow, ANewQuoteOpensTheEditorAndLeavingItReturnsHome) {
    StartRegistered();
    TConfigReader::SetCreateFormsDynamically(true);
    Choose("lblNewQuote");
    delays_.Advance(50);
    auto* editor = dynamic_cast<quoteeditor::TfrmQuoteBuilderMainForm*>(form_->frmQuoteBuilderMainForm());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->TabControlRoot()->currentWidget()->objectName(), "TabItemSelectPackage");
    EXPECT_EQ(editor->QuoteDataEntity()->GetQuoteStatus(), 1);
    EXPECT_EQ(editor->QuoteDataEntity()->IntermediaryCode(), "BR001");
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Texts().front();

    // Closing runs once its busy text is painted (its order is held by the busy-text
    // tests); made on demand, the editor is then released.
    QPointer<QWidget> open(editor);
    vx::testing::Click(editor, "LayoutSubItemsGoBack");
    delays_.RunAll();
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(form_->frmQuoteBuilderMainForm(), nullptr);
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form_->RectangleMaster()->isEnabled());
    EXPECT_TRUE(dialogs_.Shown.empty());
}

}  // namespace
}  // namespace vx::mainwindow::formtest
