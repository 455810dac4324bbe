// Leaving the benefit page while a benefit's detail shows uncalculated: the editor
// calculates it through the page behind its overlay, then moves on; leaving it from
// a pick page is refused and the menu stays on the page still shown.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "foundation/startupstate.h"
#include "quotebuilder/benefits/window/livebenefitbuilderframe.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/window/tests/editorfixture.h"
#include "quotemodel/quotedataentity.h"
#include "testsupport/screens/screentesting.h"

namespace vx::quoteeditor {
namespace {

class BenefitPageStep : public testing::EditorWindow {
protected:
    // The saved sample quote on its benefit page, over the shipped lists the page reads.
    void OpenOnTheBenefitPage(TfrmQuoteBuilderMainForm*& editor) {
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        ASSERT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        Folders().sSourcePath = shipped;
        editor = &Open(SaveSampleQuote());
        delays.RunAll();
        editor->ChangeMenu(2, 2, true);
        delays.RunAll();
    }
    // The row of the term cover, on whichever of the first two life tabs holds it (not a
    // row offering it to a life without it); that tab is left showing.
    QWidget* TermCoverRow(benefits::TframeLiveBenefitBuilder* page) {
        for (int tab = 0; tab < 2; ++tab) {
            page->LifeTabs()->setCurrentIndex(tab);
            delays.RunAll();
            for (QWidget* row : page->Rows())
                if (row->property("TagString").toString().startsWith("WDLS=") &&
                    row->property("TagString").toString() != "WDLS=-1")
                    return row;
        }
        return nullptr;
    }
};

TEST_F(BenefitPageStep, LeavingTheDetailOfAnUncalculatedBenefitCalculatesItFirst) {
    TfrmQuoteBuilderMainForm* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOnTheBenefitPage(opened));
    TfrmQuoteBuilderMainForm& e = *opened;
    benefits::TframeLiveBenefitBuilder* page = e.frameLiveBenefitBuilder1();
    ASSERT_NE(page, nullptr);
    // The life with the term cover.
    QWidget* term = TermCoverRow(page);
    ASSERT_NE(term, nullptr);
    benefits::TframeLiveBenefitBuilder::GetObj<QPushButton>(term, "btnOpenBenefitDetail")->click();
    delays.RunAll();
    ASSERT_TRUE(page->ShowsBenefitDetail());
    TKDesignerQuoteDataEntity& q = *e.QuoteDataEntity();
    q.MakeBenefitUnCalculated();
    dialogs->Shown.clear();

    QTest::mouseClick(e.CorvaneTopMenu1()->Item(3), Qt::LeftButton);
    // The gate's busy text painted, then the gate: the calculation waits for its own paint.
    delays.RunTurn();
    delays.RunTurn();
    EXPECT_EQ(Busy(), "Calculating benefit...");
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), 2);
    delays.RunAll();
    EXPECT_TRUE(q.IsCurrentBenefitCalculated());
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), 3);
}

TEST_F(BenefitPageStep, ARefusedMoveLeavesTheMenuOnThePageStillShown) {
    TfrmQuoteBuilderMainForm* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOnTheBenefitPage(opened));
    TfrmQuoteBuilderMainForm& e = *opened;
    ASSERT_EQ(e.TabControlMain()->currentIndex(), 2);
    benefits::TframeLiveBenefitBuilder* page = e.frameLiveBenefitBuilder1();
    QWidget* term = TermCoverRow(page);
    ASSERT_NE(term, nullptr);
    QTest::mouseClick(benefits::TframeLiveBenefitBuilder::GetObj<QPushButton>(term, "btnOpenBenefitDetail"),
                      Qt::LeftButton);
    delays.RunAll();
    vx::testing::Click(page, "LayoutAncillaryBenefits");
    vx::testing::Click(page, "RiderBenefitAddBtn");
    delays.RunAll();
    ASSERT_EQ(page->Pages()->currentIndex(), benefits::TframeLiveBenefitBuilder::pgAddRider);
    dialogs->Shown.clear();

    QTest::mouseClick(e.CorvaneTopMenu1()->Item(3), Qt::LeftButton);
    delays.RunAll();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kCannotChangeTabs});
    EXPECT_EQ(e.TabControlMain()->currentIndex(), 2);
    EXPECT_EQ(page->Pages()->currentIndex(), benefits::TframeLiveBenefitBuilder::pgAddRider);
    EXPECT_EQ(e.CorvaneTopMenu1()->ActiveIndex(), 2);
    for (int i = 0; i < e.CorvaneTopMenu1()->ItemCount(); ++i)
        EXPECT_EQ(e.CorvaneTopMenu1()->Item(i)->Selected(), i == 2) << "menu item " << i;
    EXPECT_FALSE(e.frameBusyFrame()->isVisible());
    vx::testing::TakePicture(e, "editor_menu_after_a_refused_move");
}

// Escape on a page shown over the benefit list goes one step back, as its own back arrow
// does, and asks nothing; on the list itself it is the editor's back, which asks.
TEST_F(BenefitPageStep, EscapeStepsBackThroughThePagesOverTheListBeforeTheEditor) {
    TfrmQuoteBuilderMainForm* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOnTheBenefitPage(opened));
    TfrmQuoteBuilderMainForm& e = *opened;
    e.QuoteDataEntity()->SetChanged(true);
    using Page = benefits::TframeLiveBenefitBuilder;
    Page* page = e.frameLiveBenefitBuilder1();
    QWidget* term = TermCoverRow(page);
    ASSERT_NE(term, nullptr);
    Page::GetObj<QPushButton>(term, "btnOpenBenefitDetail")->click();
    delays.RunAll();
    vx::testing::Click(page, "LayoutAncillaryBenefits");
    vx::testing::Click(page, "RiderBenefitAddBtn");
    delays.RunAll();
    ASSERT_EQ(page->Pages()->currentIndex(), Page::pgAddRider);
    dialogs->Shown.clear();
    const auto escape = [&] {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at && e.isAncestorOf(at) ? at : static_cast<QWidget*>(&e), Qt::Key_Escape);
        delays.RunAll();
    };
    escape();
    EXPECT_EQ(page->Pages()->currentIndex(), Page::pgDetail) << "the rider pick page goes back to the benefit";
    escape();
    EXPECT_EQ(page->Pages()->currentIndex(), Page::pgDetail) << "the rider list goes back to the benefit's own page";
    EXPECT_TRUE(page->ShowsBenefitDetail());
    escape();
    EXPECT_FALSE(page->ShowsBenefitDetail()) << "the benefit's detail goes back to the list";
    EXPECT_EQ(page->Pages()->currentIndex(), Page::pgList);
    EXPECT_TRUE(dialogs->Shown.empty()) << ::testing::PrintToString(dialogs->Texts());
    // The pick page of a life that can take another benefit.
    for (int tab = 0; tab < page->LifeTabs()->count() && page->Pages()->currentIndex() != Page::pgAddBenefit; ++tab) {
        page->LifeTabs()->setCurrentIndex(tab);
        delays.RunAll();
        page->btnBenefitAddClick();
        delays.RunAll();
    }
    ASSERT_EQ(page->Pages()->currentIndex(), Page::pgAddBenefit) << ::testing::PrintToString(dialogs->Texts());
    dialogs->Shown.clear();
    escape();
    EXPECT_EQ(page->Pages()->currentIndex(), Page::pgList) << "the benefit pick page goes back to the list";
    EXPECT_TRUE(dialogs->Shown.empty()) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(e.TabControlMain()->currentIndex(), 2);
    dialogs->Answer(mrCancel);
    escape();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Do you want to save the quote before closing it?"});
    EXPECT_TRUE(e.isVisible());
}

}  // namespace
}  // namespace vx::quoteeditor
