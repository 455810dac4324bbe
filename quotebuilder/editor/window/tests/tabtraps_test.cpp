// Tab through the editor's pages as a keyboard user does: focus never rests on a control
// that cannot be seen, never stays put, and leaves a display-only grid at once.
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/startupstate.h"
#include "proposal/core/proposalview.h"
#include "proposal/window/framereport.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/window/tests/editorfixture.h"
#include "testsupport/screens/screentesting.h"

namespace vx::quoteeditor::testing {
namespace {

std::string Describe(const QWidget* w) {
    if (!w) return "nothing";
    std::string path;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            path = p->objectName().toStdString() + (path.empty() ? "" : "/" + path);
            if (path.size() > 80) break;
        }
    return path + " (" + w->metaObject()->className() + ")";
}

class TabTraps : public EditorWindow {
protected:
    TfrmQuoteBuilderMainForm& OpenOn(int item) {
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        EXPECT_NE(shipped, nullptr) << "VX_SHIPPED_DIR is not set";
        if (shipped) Folders().sSourcePath = shipped;
        TfrmQuoteBuilderMainForm& e = Open(SaveSampleQuote());
        delays.RunAll();
        dialogs->Shown.clear();
        e.ChangeMenu(item, item, true);
        delays.RunAll();
        QApplication::processEvents();
        e.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&e));
        return e;
    }
    // Presses Tab (or Shift+Tab) n times from the focus and fails on a focus that stays
    // put, is hidden or has no size; gives back the controls focused on the way.
    std::vector<QWidget*> Walk(int n, bool back = false) {
        std::vector<QWidget*> seen;
        for (int i = 0; i < n; ++i) {
            QWidget* before = QApplication::focusWidget();
            if (!before) {
                ADD_FAILURE() << "nothing focused after " << i << " presses";
                break;
            }
            // The key goes down where the focus was and comes up where it went, as on a keyboard.
            const Qt::Key key = back ? Qt::Key_Backtab : Qt::Key_Tab;
            const Qt::KeyboardModifiers modifiers = back ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyPress(before, key, modifiers);
            if (QWidget* to = QApplication::focusWidget()) QTest::keyRelease(to, key, modifiers);
            delays.RunAll();
            QWidget* now = QApplication::focusWidget();
            if (!now) continue;
            EXPECT_NE(now, before) << "Tab stays on " << Describe(now);
            EXPECT_TRUE(now->isVisible()) << "hidden: " << Describe(now);
            EXPECT_GT(now->width() * now->height(), 0) << "no size: " << Describe(now);
            seen.push_back(now);
            if (now == before) break;
        }
        return seen;
    }

    // From the page's tab in the editor's row, into the page and round the window.
    void WalkRoundFromThePageTab(int item) {
        TfrmQuoteBuilderMainForm& e = OpenOn(item);
        QWidget* tab = vx::testing::FindControl(&e, ("MenuItem" + std::to_string(item)).c_str());
        ASSERT_NE(tab, nullptr);
        tab->setFocus();
        const std::vector<QWidget*> forward = Walk(60);
        EXPECT_GT(std::count(forward.begin(), forward.end(), tab), 0) << "Tab never came round to the page tab";
        tab->setFocus();
        Walk(60, true);
    }
};

TEST_F(TabTraps, TabOnTheInsuredLivesPageNeverRestsOnAHiddenControl) { WalkRoundFromThePageTab(miInsuredLives); }

TEST_F(TabTraps, TabOnTheBenefitsPageNeverRestsOnAHiddenControl) { WalkRoundFromThePageTab(miBenefits); }

TEST_F(TabTraps, TabLeavesTheProposalsGridsAtOnce) {
    TfrmQuoteBuilderMainForm& e = OpenOn(miProposal);
    proposal::TFrameReport& report = *e.FrameReport1();
    for (int tab : {proposal::tabBenefits, proposal::tabInsuredLives}) {
        report.TabControlReports()->setCurrentIndex(tab);
        delays.RunAll();
        QApplication::processEvents();
        for (QAbstractItemView* grid : report.findChildren<QAbstractItemView*>()) {
            if (!grid->isVisible()) continue;
            SCOPED_TRACE(Describe(grid));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            EXPECT_FALSE(now == grid || grid->isAncestorOf(now)) << "Tab stays in the grid: " << Describe(now);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
            now = QApplication::focusWidget();
            EXPECT_FALSE(now == grid || grid->isAncestorOf(now)) << "Shift+Tab stays in the grid: " << Describe(now);
        }
    }
    // Walking the whole page never stops in a grid either.
    report.TabControlReports()->setCurrentIndex(proposal::tabInsuredLives);
    delays.RunAll();
    vx::testing::FindControl(&e, "MenuItem4")->setFocus();
    Walk(40);
}

}  // namespace
}  // namespace vx::quoteeditor::testing
