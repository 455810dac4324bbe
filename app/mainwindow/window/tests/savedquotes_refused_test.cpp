// Deleting on the Saved quotes page a quote file the system will not let go of: the
// failure is shown, the item leaves its list, and the reload of the detail tab finds
// the quote again. The refusal comes from the file layer, so root sees it too.
#include "app/mainwindow/window/savedquotespage.h"

#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/mainwindow/core/tests/savedquoteslibrary.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/unlinkfaults.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using savedtest::Day;

// Builds a loaded page over three real quote files, two of one person and one of another, and
// deletes while a fault object makes the file refuse. The tests compare three things that then
// differ: the file on disk, the page's rows and the list shown.
class SavedQuotesRefusedDeletion : public ::testing::Test {
protected:
    // A QApplication must exist before SetUp creates the first widget.
    SavedQuotesRefusedDeletion() { vx::testing::ScreenApp(); }

    void SetUp() override {
        lib_.Write({"doe1.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane life cover", 1, Day(2024, 3, 5)});
        lib_.Write({"doe2.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane retirement", 3, Day(2024, 3, 7)});
        lib_.Write({"adams.ini", "Adams", "Piet", Day(1975, 1, 2), "Piet funeral", 4, Day(2024, 3, 5)});
        dialogs_.Shown.clear();
        host_.ShowLoading = [](const std::string&, bool, bool, bool) {};
        host_.HideLoading = [] {};
        host_.PageActive = [] { return true; };
        host_.DefaultAdviserType = [] { return 2; };
        page_ = std::make_unique<TSavedQuotesPage>(host_);
        auto* panel = new QLabel("status panel");
        panel->setObjectName("frameQuoteStatus1");
        page_->SetStatusPanel(panel);
        page_->resize(1100, 700);
        // Starts the load through the timer's handler, without waiting for the timer. The reading
        // ends in real time, hence the wait.
        page_->TimerLoadProposalsTimer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->Loading(); }, 10000));
    }
    // Headers are skipped, since a header could carry the same text as an item; -1 means not
    // listed.
    int SummaryRow(const std::string& text) const {
        const auto& items = page_->SummaryModel()->Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Kind != TProposalItemKind::Header && items[i].Text == text) return static_cast<int>(i);
        return -1;
    }
    std::string NameOf(const std::string& file) const {
        for (const TSavedQuoteRow& r : page_->List().Rows())
            if (fs::path(r.FileName).filename() == file) return r.DisplayName;
        return "<none>";
    }
    // Moves the current row, which is what the deletion acts on. It is no click, so no quote is
    // opened by it.
    void Select(const char* view, int row) {
        QListView* v = vx::testing::FindControl<QListView>(page_.get(), view);
        v->setCurrentIndex(v->model()->index(row, 0));
    }
    // The bracketed part is the system's text for EPERM, the error the refused deletion reports.
    std::string Refusal(const std::string& file) const {
        return "An error occured while deleting the file(s). Error deleting file (" + lib_.Path(file) +
               "). [Operation not permitted]";
    }

    savedtest::TQuoteLibrary lib_;
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    TSavedQuotesPageHost host_;
    // Declared last and so destroyed first, while the host, the delays and the dialogs still
    // exist.
    std::unique_ptr<TSavedQuotesPage> page_;
};

TEST_F(SavedQuotesRefusedDeletion, OnTheSummaryTabTheItemGoesAndTheQuoteStaysInTheLibrary) {
    const std::string adams = NameOf("adams.ini");
    Select("ListViewProposals", SummaryRow(adams));
    dialogs_.Answer(mrYes);
    {
        // The refusal lasts for this block, so only the deletion meets it.
        testing::TUndeletableFile held(lib_.Path("adams.ini"));
        page_->btnDeleteProposalClick();
    }
    // The confirmation and then the error.
    ASSERT_EQ(dialogs_.Shown.size(), 2u);
    EXPECT_EQ(dialogs_.Last().Text, Refusal("adams.ini"));
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(SummaryRow(adams), -1);
    EXPECT_TRUE(fs::exists(lib_.Path("adams.ini")));
    // The item has left the list shown, but all three rows are still held, the refused one among
    // them.
    EXPECT_EQ(page_->List().Rows().size(), 3u);
    EXPECT_EQ(delays_.Pending(), 0);  // no reload on the summary tab
}

TEST_F(SavedQuotesRefusedDeletion, OnTheDetailTabTheReloadBringsTheQuoteBack) {
    // This person has two quotes, so the click opens the detail tab and not a quote.
    page_->ListViewProposalsItemClick(SummaryRow(NameOf("doe1.ini")));
    ASSERT_TRUE(page_->DetailTabShowing());
    Select("ListViewProposalDetail", 0);
    // A quote saved meanwhile shows that the library is read again.
    lib_.Write({"nel.ini", "Nel", "Karin", Day(1990, 1, 1), "Karin", 1, Day(2024, 3, 8)});
    dialogs_.Answer(mrYes);
    {
        testing::TUndeletableFile held(lib_.Path("doe1.ini"));
        page_->btnDeleteProposalClick();
    }
    EXPECT_EQ(dialogs_.Last().Text, Refusal("doe1.ini"));
    EXPECT_EQ(page_->DetailModel()->rowCount(), 1);
    // The reload is started by a short delay, and only then is there a load to wait for.
    delays_.Advance(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->Loading(); }, 10000));
    EXPECT_FALSE(page_->DetailTabShowing());
    // The three quotes from the start, doe1 included, and the one written meanwhile.
    EXPECT_EQ(page_->List().Rows().size(), 4u);
    const int doe = SummaryRow(NameOf("doe1.ini"));
    ASSERT_NE(doe, -1);
    // The tag is the number of quotes behind the item: doe1 is counted again beside doe2.
    EXPECT_EQ(page_->SummaryModel()->Items()[static_cast<std::size_t>(doe)].Tag, 2);
}

}  // namespace
}  // namespace vx::mainwindow
