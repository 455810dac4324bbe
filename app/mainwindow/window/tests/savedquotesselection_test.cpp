// The Saved quotes page's status panel follows what is chosen in the list in view, and
// a save day of one quote can be deleted from the date sort, driven with the mouse.
#include "app/mainwindow/window/savedquotespage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/window/focusring.h"
#include "app/mainwindow/core/tests/savedquoteslibrary.h"
#include "testsupport/screens/screentesting.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using savedtest::Day;
using savedtest::TQuoteLibrary;
using vx::testing::FindControl;

class SavedQuotesSelection : public ::testing::Test {
protected:
    SavedQuotesSelection() { vx::testing::ScreenApp(); }

    void SetUp() override {
        lib_.Write({"doe1.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane life cover", 1, Day(2024, 3, 5), true});
        lib_.Write({"doe2.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane retirement", 1, Day(2024, 3, 7)});
        lib_.Write({"adams.ini", "Adams", "Piet", Day(1975, 1, 2), "Piet funeral", 1, Day(2024, 3, 6)});
        dialogs_.Shown.clear();
        TSavedQuotesPageHost host;
        host.ShowQuoteStatus = [this](const std::string& f) { shown_.push_back(fs::path(f).filename().string()); };
        host.PageActive = [] { return true; };
        host.DefaultAdviserType = [] { return 2; };
        page_ = std::make_unique<TSavedQuotesPage>(host);
        panel_ = new QLabel("status panel with its Delete button");
        panel_->setObjectName("frameQuoteStatus1");
        page_->SetStatusPanel(panel_);
        page_->resize(1100, 700);
        page_->show();
        page_->TimerLoadProposalsTimer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->Loading(); }, 10000));
        summary_ = FindControl<QListView>(page_.get(), "ListViewProposals");
        detail_ = FindControl<QListView>(page_.get(), "ListViewProposalDetail");
    }
    int Row(const TProposalListModel* m, const std::string& text) const {
        for (std::size_t i = 0; i < m->Items().size(); ++i)
            if (m->Items()[i].Kind != TProposalItemKind::Header && m->Items()[i].Text == text) return static_cast<int>(i);
        return -1;
    }
    std::string Name(const std::string& file) const {
        for (const TSavedQuoteRow& r : page_->List().Rows())
            if (fs::path(r.FileName).filename() == file) return r.DisplayName;
        return "<none>";
    }
    // A click on the item as the adviser makes it.
    void ClickItem(QListView* view, int row) {
        ASSERT_GE(row, 0);
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    std::string Shown() const { return panel_->isVisible() ? fs::path(page_->SelectedQuoteFile()).filename().string() : ""; }

    TQuoteLibrary lib_;
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    std::vector<std::string> shown_;
    std::unique_ptr<TSavedQuotesPage> page_;
    QLabel* panel_ = nullptr;
    QListView* summary_ = nullptr;
    QListView* detail_ = nullptr;
};

TEST_F(SavedQuotesSelection, OpeningAPersonsListLeavesNoOtherQuoteInThePanel) {
    ClickItem(summary_, Row(page_->SummaryModel(), Name("adams.ini")));
    delays_.Advance(350);
    ASSERT_EQ(Shown(), "adams.ini");

    // Another person's detail list: nothing of Adams stays, nothing is chosen yet.
    ClickItem(summary_, Row(page_->SummaryModel(), Name("doe1.ini")));
    ASSERT_TRUE(page_->DetailTabShowing());
    delays_.RunAll();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(page_->SelectedQuoteFile(), "");
    // The Delete button goes with the panel: it deletes nothing of Adams.
    dialogs_.Answer(mrYes);
    page_->btnDeleteProposalClick();
    EXPECT_TRUE(dialogs_.Shown.empty());
    EXPECT_TRUE(fs::exists(lib_.Path("adams.ini")));

    // A detail chosen shows; back on the summary (Doe, several quotes, chosen) it empties.
    ClickItem(detail_, 1);
    delays_.Advance(350);
    EXPECT_EQ(Shown(), "doe2.ini");
    vx::testing::Click(page_.get(), "LayoutProposalsSubReportsBack");
    delays_.RunAll();
    EXPECT_EQ(Shown(), "");
    // Back on the summary with Adams chosen, Adams shows again.
    ClickItem(summary_, Row(page_->SummaryModel(), Name("adams.ini")));
    delays_.Advance(350);
    ClickItem(summary_, Row(page_->SummaryModel(), Name("doe1.ini")));
    ClickItem(detail_, 0);
    delays_.Advance(350);
    summary_->setCurrentIndex(summary_->model()->index(Row(page_->SummaryModel(), Name("adams.ini")), 0));
    vx::testing::Click(page_.get(), "LayoutProposalsSubReportsBack");
    delays_.RunAll();
    EXPECT_EQ(Shown(), "adams.ini");
}

TEST_F(SavedQuotesSelection, AQuoteAskedForAndLeftBeforeItShowsNeverShows) {
    ClickItem(summary_, Row(page_->SummaryModel(), Name("adams.ini")));
    // The next choice comes before the first one's busy text has painted.
    ClickItem(summary_, Row(page_->SummaryModel(), Name("doe1.ini")));
    delays_.RunAll();
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SavedQuotesSelection, MovingTheChoiceWithTheKeyboardEmptiesThePanelAndEnterShowsTheNewOne) {
    ClickItem(summary_, Row(page_->SummaryModel(), Name("adams.ini")));
    delays_.Advance(350);
    ASSERT_EQ(Shown(), "adams.ini");
    summary_->setFocus();
    QTest::keyClick(summary_, Qt::Key_End);  // Doe, the last item
    EXPECT_EQ(Shown(), "");
    QTest::keyClick(summary_, Qt::Key_Return);
    EXPECT_TRUE(page_->DetailTabShowing());
    detail_->setFocus();
    detail_->setCurrentIndex(detail_->model()->index(0, 0));
    QTest::keyClick(detail_, Qt::Key_Return);
    delays_.Advance(350);
    EXPECT_EQ(Shown(), "doe1.ini");
}

// From the search field by Tab past the three boxes and the status to the list, whose
// focus shows in full round it (not cut off by the page around it); Down takes its
// first quote and Enter shows it.
TEST_F(SavedQuotesSelection, TabReachesTheListWithItsFocusSeenAndDownEnterShowsAQuote) {
    auto* open = new QPushButton("Open", panel_);
    open->setObjectName("btnOpenProposal");
    page_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page_.get()));
    FindControl<QLineEdit>(page_.get(), "edtSearchProposals")->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), summary_);
    controls::TFocusRing* ring = controls::TFocusRing::Current();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Target(), summary_);
    ASSERT_NE(ring->parentWidget(), nullptr);
    EXPECT_TRUE(ring->parentWidget()->rect().contains(ring->geometry()))
        << "the ring round the list is cut off by " << ring->parentWidget()->objectName().toStdString();
    QTest::keyClick(summary_, Qt::Key_Down);
    QTest::keyClick(summary_, Qt::Key_Return);
    delays_.Advance(350);
    EXPECT_EQ(Shown(), "adams.ini");
    // The keyboard then stands on the quote's Open, for Enter to open it.
    EXPECT_EQ(QApplication::focusWidget(), open);
    // The same on a person's list of quotes, opened from the list.
    summary_->setFocus(Qt::TabFocusReason);
    QTest::keyClick(summary_, Qt::Key_End);
    QTest::keyClick(summary_, Qt::Key_Return);
    ASSERT_TRUE(page_->DetailTabShowing());
    detail_->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(ring->Target(), detail_);
    EXPECT_TRUE(ring->parentWidget()->rect().contains(ring->geometry()))
        << "the ring round the person's list is cut off by " << ring->parentWidget()->objectName().toStdString();
    detail_->setCurrentIndex(detail_->model()->index(0, 0));
    QTest::keyClick(detail_, Qt::Key_Return);
    delays_.Advance(350);
    EXPECT_EQ(Shown(), "doe1.ini");
    EXPECT_EQ(QApplication::focusWidget(), open);
}

TEST_F(SavedQuotesSelection, AFilterThatDropsTheShownQuoteEmptiesThePanel) {
    ClickItem(summary_, Row(page_->SummaryModel(), Name("doe1.ini")));
    ClickItem(detail_, 1);
    delays_.Advance(350);
    ASSERT_EQ(Shown(), "doe2.ini");
    // Still listed: stays chosen and shown.
    vx::testing::TypeInto(page_.get(), "edtSearchProposals", "doe");
    EXPECT_EQ(Shown(), "doe2.ini");
    EXPECT_EQ(detail_->currentIndex().row(), 1);
    // The free search looks at file names too: only doe1 is left.
    FindControl<QLineEdit>(page_.get(), "edtSearchProposals")->setText("doe1");
    EXPECT_EQ(page_->DetailModel()->rowCount(), 1);
    EXPECT_EQ(Shown(), "");
}

TEST_F(SavedQuotesSelection, InTheDateSortADayOfOneQuoteIsShownAndDeleted) {
    vx::testing::PickItem(page_.get(), "cbProposalSort", "Sort: Save date ascending");
    delays_.Advance(350);
    // 2024-03-06 holds Adams alone: a click shows him at once.
    const int day = Row(page_->SummaryModel(), "2024-03-06");
    ClickItem(summary_, day);
    delays_.Advance(350);
    ASSERT_EQ(Shown(), "adams.ini");
    dialogs_.Answer(mrYes);
    page_->btnDeleteProposalClick();
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to delete the selected quote?");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_FALSE(fs::exists(lib_.Path("adams.ini")));
    EXPECT_TRUE(fs::exists(lib_.Path("doe1.ini")));
    EXPECT_TRUE(fs::exists(lib_.Path("doe2.ini")));
    EXPECT_EQ(Row(page_->SummaryModel(), "2024-03-06"), -1);
    EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace vx::mainwindow
