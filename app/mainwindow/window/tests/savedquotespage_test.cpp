// The Saved quotes page driven as an adviser would, over a library of real quote files.
#include "app/mainwindow/window/savedquotespage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/mainwindow/core/tests/savedquoteslibrary.h"
#include "testsupport/screens/screentesting.h"

namespace vx::mainwindow {
namespace {

namespace fs = std::filesystem;
using savedtest::Day;
using savedtest::TQuoteLibrary;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;
using vx::testing::TypeInto;

// Flattens a list into strings that can be compared whole: a header becomes its text in brackets,
// as in [D], and an item its text and detail joined by a slash.
std::vector<std::string> Texts(const TProposalListModel* model) {
    std::vector<std::string> out;
    for (const TProposalItem& i : model->Items())
        out.push_back(i.Kind == TProposalItemKind::Header ? "[" + i.Text + "]" : i.Text + " / " + i.Detail);
    return out;
}

// Each test works on a page over five quotes of four people, with the host's callbacks writing to
// one log in the order they are called. Tests load the library themselves, act on the page, move
// the virtual delays on and compare the log and the lists. As the log only grows, a test clears it
// before the step it wants to observe.
class SavedQuotesPage : public ::testing::Test {
protected:
    SavedQuotesPage() { vx::testing::ScreenApp(); }

    void SetUp() override {
        // Two files with the same name and birth date, so that the list has one person with more
        // than one quote.
        lib_.Write({"doe1.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane life cover", 1, Day(2024, 3, 5), true});
        lib_.Write({"doe2.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane retirement", 3, Day(2024, 3, 7), true});
        lib_.Write({"adams.ini", "Adams", "Piet", Day(1975, 1, 2), "Piet funeral", 4, Day(2024, 3, 5)});
        lib_.Write({"botha.ini", "Botha", "Anna", Day(1988, 9, 30), "Anna 100% cover", 6, Day(2024, 3, 6)});
        lib_.Write({"oneil.ini", "O'Neil", "Sean", Day(1969, 2, 14), "Sean disability", 2, Day(2024, 3, 7)});
        // Saving the sample quotes may warn about their dates; only the page's dialogs count.
        dialogs_.Shown.clear();
        host_.ShowLoading = [this](const std::string& msg, bool, bool, bool) { calls_.push_back("show " + msg); };
        host_.HideLoading = [this] { calls_.push_back("hide"); };
        // Only the file name is logged, so the expected texts do not depend on the library's
        // folder.
        host_.ShowQuoteStatus = [this](const std::string& f) { calls_.push_back("status " + fs::path(f).filename().string()); };
        host_.FinalizeQuoteStatus = [this] { calls_.push_back("finalize"); };
        host_.OpenQuote = [this](const std::string& f) { calls_.push_back("open " + fs::path(f).filename().string()); };
        host_.EAppTabEntered = [this] { calls_.push_back("eapp"); };
        host_.PageActive = [] { return true; };
        // Looks the type up at each call, so a test can change adviserType_ after the page is
        // built.
        host_.DefaultAdviserType = [this] { return adviserType_; };
        page_ = std::make_unique<TSavedQuotesPage>(host_);
        panel_ = new QLabel("status panel");
        panel_->setObjectName("frameQuoteStatus1");
        page_->SetStatusPanel(panel_);
        page_->resize(1100, 700);
    }

    // Calls the timer's handler directly and waits in real time, as the library is read on a
    // worker that the virtual delays do not drive.
    void Load() {
        page_->TimerLoadProposalsTimer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->Loading(); }, 10000));
    }
    // Looks up an item by its text and passes over the headers; -1 when it is not listed.
    int Row(const TProposalListModel* m, const std::string& text) {
        for (std::size_t i = 0; i < m->Items().size(); ++i)
            if (m->Items()[i].Kind != TProposalItemKind::Header && m->Items()[i].Text == text) return static_cast<int>(i);
        return -1;
    }
    void Select(QListView* view, int row) { view->setCurrentIndex(view->model()->index(row, 0)); }
    std::string Name(const std::string& file) const {
        for (const TSavedQuoteRow& r : page_->List().Rows())
            if (fs::path(r.FileName).filename() == file) return r.DisplayName;
        return "<none>";
    }
    std::string Doe() const { return Name("doe1.ini"); }
    QWidget* P() { return page_.get(); }

    TQuoteLibrary lib_;
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    TSavedQuotesPageHost host_;
    std::vector<std::string> calls_;
    int adviserType_ = 2;
    // After the host, the delays and the log, so that the page is destroyed before what it may
    // still call.
    std::unique_ptr<TSavedQuotesPage> page_;
    QLabel* panel_ = nullptr;
};

TEST_F(SavedQuotesPage, LoadingReadsTheLibraryOnAWorkerAndListsEqualNamesAsOnePerson) {
    Load();
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Loading quotes...", "hide"}));
    const std::vector<std::string> texts = Texts(page_->SummaryModel());
    // Four letters and four people: the five quotes make four items because both Doe files fall
    // together.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "[A]");
    EXPECT_EQ(texts[2], "[B]");
    EXPECT_EQ(texts[4], "[D]");
    EXPECT_EQ(texts[5], Doe() + " / 2 quote(s)");
    EXPECT_EQ(texts[7].substr(0, 6), "O'Neil");
    const QModelIndex doe = page_->SummaryModel()->index(5);
    // The chevron marks a person with several quotes, whose click opens the detail list; the one
    // at row 3 has a single quote and none.
    EXPECT_TRUE(doe.data(TProposalListModel::ChevronRole).toBool());
    EXPECT_EQ(doe.data(TProposalListModel::TagRole).toInt(), 2);
    EXPECT_FALSE(page_->SummaryModel()->index(3).data(TProposalListModel::ChevronRole).toBool());
    // Headers cannot be selected, which also keeps them from being chosen for deletion.
    EXPECT_FALSE(page_->SummaryModel()->flags(page_->SummaryModel()->index(0)) & Qt::ItemIsSelectable);
}

TEST_F(SavedQuotesPage, APersonOfTwoQuotesOpensTheDetailListAndADetailShowsTheStatusPanel) {
    Load();
    // Without a shown parent, isVisible() would be false for the status panel whatever the page
    // did.
    page_->show();
    calls_.clear();
    page_->ListViewProposalsItemClick(Row(page_->SummaryModel(), Doe()));
    EXPECT_TRUE(page_->DetailTabShowing());
    EXPECT_EQ(Texts(page_->DetailModel()),
              (std::vector<std::string>{Doe() + " / Alias: Jane life cover", Doe() + " / Alias: Jane retirement"}));
    page_->ListViewProposalDetailItemClick(1);
    // The click only starts the delay; the panel comes 350 ms later.
    EXPECT_FALSE(panel_->isVisible());
    delays_.Advance(350);
    // The first pair belongs to opening the detail list. In the second the status shown before is
    // finalized ahead of the new one, all under the busy overlay.
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Reading data...", "hide", "show Loading quote information...",
                                                "finalize", "status doe2.ini", "hide"}));
    EXPECT_TRUE(panel_->isVisible());
    EXPECT_EQ(page_->SelectedQuoteFile(), lib_.Path("doe2.ini"));
    // The panel's Open button hands the file to the editor 350 ms later.
    calls_.clear();
    page_->btnOpenProposalClick();
    delays_.Advance(350);
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Loading quote...", "open doe2.ini"}));
    // Back to the summary; a person of one quote shows the panel directly.
    Click(P(), "LayoutProposalsSubReportsBack");
    EXPECT_FALSE(page_->DetailTabShowing());
    calls_.clear();
    page_->ListViewProposalsItemClick(Row(page_->SummaryModel(), Name("adams.ini")));
    delays_.Advance(350);
    // After the overlay and finalize, entry 2 is the status call.
    EXPECT_EQ(calls_.at(2), "status adams.ini");
    // A header does nothing; a file gone meanwhile leaves the panel hidden, without a message.
    calls_.clear();
    page_->ListViewProposalsItemClick(0);
    EXPECT_TRUE(calls_.empty());
    // The file goes from the disk while its row stays in the list, so the page finds out only when
    // it opens the quote.
    fs::remove(lib_.Path("botha.ini"));
    page_->ListViewProposalsItemClick(Row(page_->SummaryModel(), Name("botha.ini")));
    delays_.Advance(350);
    EXPECT_FALSE(panel_->isVisible());
    EXPECT_TRUE(dialogs_.Shown.empty());
}

TEST_F(SavedQuotesPage, TypingFiltersLiterallyOnEveryChangeAndTheStatusAfterTheOverlay) {
    Load();
    calls_.clear();
    // Only O'Neil has the apostrophe: one header and one person. A filter that treated the sign as
    // a string's end would fail here.
    TypeInto(P(), "edtSearchProposals", "'");
    EXPECT_EQ(Texts(page_->SummaryModel()).size(), 2u);
    EXPECT_TRUE(calls_.empty());  // no busy overlay while typing
    FindControl<QLineEdit>(P(), "edtSearchProposals")->clear();
    // Taken as a wildcard the percent sign would match everybody and leave all eight lines. The
    // one place it occurs is the alias Anna 100% cover, so an empty list also shows that aliases
    // are not searched.
    TypeInto(P(), "edtSearchProposals", "%");
    EXPECT_TRUE(Texts(page_->SummaryModel()).empty());  // the alias is no searched field
    FindControl<QLineEdit>(P(), "edtSearchProposals")->clear();
    // The underscore is the other wildcard of such filters, standing for any one character; it too
    // must match only itself.
    TypeInto(P(), "edtSearchProposals", "_");
    EXPECT_TRUE(Texts(page_->SummaryModel()).empty());
    FindControl<QLineEdit>(P(), "edtSearchProposals")->clear();
    EXPECT_EQ(Texts(page_->SummaryModel()).size(), 8u);

    PickItem(P(), "cbSavedQuotesStatusSearchOption", "Application");
    EXPECT_EQ(Texts(page_->SummaryModel()).size(), 8u);  // not before the delay
    delays_.Advance(350);
    const std::vector<std::string> apps = Texts(page_->SummaryModel());
    // Two headers and two people. Doe is listed with one quote only, doe2, so the line shows its
    // alias in place of a count.
    ASSERT_EQ(apps.size(), 4u);
    EXPECT_EQ(apps[1], Doe() + " / Alias: Jane retirement");
    // The log was still empty after the typing, so its first entry belongs to the status choice.
    EXPECT_EQ(calls_.front(), "show Updating...");

    // Unchecking the last box checks "Free search" again.
    QCheckBox* free = FindControl<QCheckBox>(P(), "chkFreeText");
    // Checking this box unchecks Free search; unchecking it would leave no field to search, so
    // Free search comes back.
    Click(P(), "chkApplicants");
    EXPECT_FALSE(free->isChecked());
    Click(P(), "chkApplicants");
    EXPECT_TRUE(free->isChecked());
    EXPECT_FALSE(FindControl<QCheckBox>(P(), "chkApplicants")->isChecked());
}

TEST_F(SavedQuotesPage, SortingRebuildsTheListAfterTheOverlayIntoSaveDays) {
    Load();
    PickItem(P(), "cbProposalSort", "Sort: Save date descending");
    delays_.Advance(350);
    // Items are now days and not people, so Doe's two quotes part: doe2 and O'Neil fall on the
    // 7th, Botha on the 6th, doe1 and Adams on the 5th.
    EXPECT_EQ(Texts(page_->SummaryModel()),
              (std::vector<std::string>{"[2024-03-07]", "2024-03-07 / 2 quote(s)", "[2024-03-06]", "2024-03-06 / 1 quote",
                                        "[2024-03-05]", "2024-03-05 / 2 quote(s)"}));
}

TEST_F(SavedQuotesPage, DeletingAPersonAsksAndTakesTheQuotesWithTheirTwins) {
    Load();
    Select(FindControl<QListView>(P(), "ListViewProposals"), Row(page_->SummaryModel(), Doe()));
    // The refusal comes first and must leave both the files and the selection alone, since the
    // second try deletes without selecting again.
    dialogs_.Answer(mrNo);
    page_->btnDeleteProposalClick();
    EXPECT_TRUE(fs::exists(lib_.Path("doe1.ini")));
    dialogs_.Answer(mrYes);
    page_->btnDeleteProposalClick();
    // Just the two confirmations: a deletion that succeeds adds no message.
    ASSERT_EQ(dialogs_.Shown.size(), 2u);
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to delete all (2) the quotes for this user?");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbYes);
    // A quote's .VXP file beside the .ini goes with it.
    for (const char* f : {"doe1.ini", "doe1.VXP", "doe2.ini", "doe2.VXP"}) EXPECT_FALSE(fs::exists(lib_.Path(f))) << f;
    EXPECT_EQ(Row(page_->SummaryModel(), Doe()), -1);
    EXPECT_EQ(delays_.Pending(), 0);  // no reload on the summary tab
    // Five rows less Doe's two.
    EXPECT_EQ(page_->List().Rows().size(), 3u);
}

TEST_F(SavedQuotesPage, DeletingOnTheDetailTabReloadsTheLibrary) {
    Load();
    page_->ListViewProposalsItemClick(Row(page_->SummaryModel(), Doe()));
    // Row 0 of the details is doe1, so doe2 has to survive.
    Select(FindControl<QListView>(P(), "ListViewProposalDetail"), 0);
    // A quote saved meanwhile by another program appears with the reload.
    lib_.Write({"new.ini", "Nel", "Karin", Day(1990, 1, 1), "Karin", 1, Day(2024, 3, 8)});
    dialogs_.Answer(mrYes);
    page_->btnDeleteProposalClick();
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to delete the selected quote?");
    EXPECT_FALSE(fs::exists(lib_.Path("doe1.ini")));
    EXPECT_FALSE(fs::exists(lib_.Path("doe1.VXP")));
    EXPECT_TRUE(fs::exists(lib_.Path("doe2.ini")));
    // Gone from the details at once, before the reload has started.
    EXPECT_EQ(page_->DetailModel()->rowCount(), 1);
    delays_.Advance(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->Loading(); }, 10000));
    EXPECT_FALSE(page_->DetailTabShowing());
    // Five less the deleted one plus the new one. The count alone would not show the reload, so
    // the new quote is looked up below as well.
    EXPECT_EQ(page_->List().Rows().size(), 5u);
    const int doe = Row(page_->SummaryModel(), Name("doe2.ini"));
    ASSERT_NE(doe, -1);
    // With one quote left, the person's line changes from a count to the alias.
    EXPECT_EQ(page_->SummaryModel()->Items()[static_cast<std::size_t>(doe)].Detail, "Alias: Jane retirement");
    EXPECT_NE(Row(page_->SummaryModel(), Name("new.ini")), -1);
}

TEST_F(SavedQuotesPage, ASaveDayIsRefusedAndAFailedDeletionIsShown) {
    Load();
    PickItem(P(), "cbProposalSort", "Sort: Save date ascending");
    delays_.Advance(350);
    // Row 0 is the header of the first day and row 1 the day itself, an item that stands for
    // quotes of several people.
    Select(FindControl<QListView>(P(), "ListViewProposals"), 1);
    page_->btnDeleteProposalClick();
    // The day is refused outright, with an information and no question.
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(dialogs_.Last().Text, kDayNotDeleted);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(page_->List().Rows().size(), 5u);

    PickItem(P(), "cbProposalSort", "Sort: Surname ascending");
    delays_.Advance(350);
    const int adams = Row(page_->SummaryModel(), Name("adams.ini"));
    Select(FindControl<QListView>(P(), "ListViewProposals"), adams);
    // Removed behind the page's back, so the deletion the user confirms fails with the system's
    // text for a missing file.
    fs::remove(lib_.Path("adams.ini"));
    dialogs_.Answer(mrYes);
    page_->btnDeleteProposalClick();
    EXPECT_EQ(dialogs_.Last().Text, "An error occured while deleting the file(s). Error deleting file (" +
                                        lib_.Path("adams.ini") + "). [No such file or directory]");
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    // The item leaves the list even though its deletion failed.
    EXPECT_EQ(Row(page_->SummaryModel(), Name("adams.ini")), -1);
    // Nothing selected: nothing asked.
    FindControl<QListView>(P(), "ListViewProposals")->setCurrentIndex({});
    page_->btnDeleteProposalClick();
    // The refused day, the confirmation and the error; the last click added none.
    EXPECT_EQ(dialogs_.Shown.size(), 3u);
}

TEST_F(SavedQuotesPage, EnteringThePageClearsTheSearchQuietlyAndShowsEAppByTheAdvisersType) {
    Load();
    TypeInto(P(), "edtSearchProposals", "doe");
    PickItem(P(), "cbSavedQuotesStatusSearchOption", "Quote");
    delays_.Advance(350);
    FindControl<QTabWidget>(P(), "TabControlSavedQuotes")->setCurrentIndex(1);
    EXPECT_EQ(calls_.back(), "eapp");
    // Empties the delays left from the choices above, so that the pending count below speaks for
    // PageShown alone.
    delays_.RunAll();
    calls_.clear();
    page_->PageShown();
    EXPECT_EQ(delays_.Pending(), 0);  // the status option's handler did not run
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(FindControl<QLineEdit>(P(), "edtSearchProposals")->text(), "");
    EXPECT_EQ(FindControl<QComboBox>(P(), "cbSavedQuotesStatusSearchOption")->currentText(), "All");
    EXPECT_EQ(FindControl<QTabWidget>(P(), "TabControlSavedQuotes")->currentWidget()->objectName(), "TabItemSavedQuotesLocal");
    // All five quotes pass the filter again, so the emptied search has been applied and not just
    // removed from the box.
    EXPECT_EQ(page_->List().Visible().size(), 5u);
    QTabWidget* tabs = FindControl<QTabWidget>(P(), "TabControlSavedQuotes");
    // The e-application tab shows for types 2 and 7 and hides for the others tried. The type is
    // asked for on each entry, so a change takes effect without a new page.
    for (auto [type, shown] : {std::pair{2, true}, {7, true}, {4, false}, {1, false}, {0, false}}) {
        adviserType_ = type;
        page_->PageShown();
        EXPECT_EQ(tabs->isTabVisible(1), shown) << type;
    }
    EXPECT_EQ(page_->EAppTab()->objectName(), "TabItemSavedQuotesEApp");
}

TEST_F(SavedQuotesPage, F5RereadsTheLibraryAndListsAQuoteAddedMeanwhile) {
    Load();
    page_->show();
    ASSERT_EQ(Name("zulu.ini"), "<none>");
    lib_.Write({"zulu.ini", "Zulu", "Thabo", Day(1990, 7, 1), "Thabo cover", 1, Day(2024, 3, 8)});
    calls_.clear();
    // The key is sent to the list, where the focus is when a user works in it.
    QTest::keyClick(FindControl<QListView>(P(), "ListViewProposals"), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page_->Loading(); }, 10000));
    delays_.RunAll();
    // Compared after all delays have run, so a second reload would show in the log.
    EXPECT_EQ(calls_, (std::vector<std::string>{"show Loading quotes...", "hide"}));
    EXPECT_EQ(page_->List().Rows().size(), 6u);
    EXPECT_NE(Row(page_->SummaryModel(), Name("zulu.ini")), -1);
}

TEST_F(SavedQuotesPage, AfterSaveAsTheListIsReloadedAndTheNewFileChosenAgain) {
    Load();
    page_->show();
    page_->ListViewProposalsItemClick(Row(page_->SummaryModel(), Doe()));
    Select(FindControl<QListView>(P(), "ListViewProposalDetail"), 0);
    page_->ListViewProposalDetailItemClick(0);
    delays_.Advance(350);
    ASSERT_EQ(page_->SelectedQuoteFile(), lib_.Path("doe1.ini"));
    // The person is made current in the summary as well, as it would be after a real click;
    // calling the handler moves no selection.
    Select(FindControl<QListView>(P(), "ListViewProposals"), Row(page_->SummaryModel(), Doe()));
    // The editor saved the quote as a third file of the same person.
    const std::string saved =
        lib_.Write({"doe3.ini", "Doe", "Jane", Day(1980, 5, 12), "Jane copy", 1, Day(2024, 3, 9)});
    calls_.clear();
    // The last argument tells the refresh whether a file exists; here it asks the disk.
    RefreshSavedQuotesAfterEditor(*page_, saved, [](const std::string& f) { return fs::exists(f); });
    delays_.Advance(350);
    EXPECT_TRUE(page_->DetailTabShowing());
    EXPECT_EQ(page_->DetailModel()->rowCount(), 3);
    // Row 2 is the third quote, so the choice has moved from doe1 to the file just saved.
    EXPECT_EQ(FindControl<QListView>(P(), "ListViewProposalDetail")->currentIndex().row(), 2);
    EXPECT_EQ(page_->SelectedQuoteFile(), saved);
    EXPECT_EQ(calls_.back(), "hide");
    EXPECT_NE(std::find(calls_.begin(), calls_.end(), "status doe3.ini"), calls_.end());
    // The same file again: only the details are refreshed.
    calls_.clear();
    RefreshSavedQuotesAfterEditor(*page_, saved, [](const std::string& f) { return fs::exists(f); });
    delays_.Advance(350);
    // No show and no hide: with the file already chosen, the library is not read again.
    EXPECT_EQ(calls_, (std::vector<std::string>{"finalize", "status doe3.ini"}));
    // Another tab: nothing.
    FindControl<QTabWidget>(P(), "TabControlSavedQuotes")->setCurrentIndex(1);
    EXPECT_FALSE(page_->LocalStorageActive());
}

TEST_F(SavedQuotesPage, Pictures) {
    lib_.Write({"vdm.ini", "van der Merwe", "Johannes", Day(1972, 11, 3), "Johannes estate plan", 1, Day(2024, 3, 6)});
    lib_.Write({"khumalo.ini", "Khumalo", "Thandiwe", Day(1993, 4, 21), "Thandiwe income protection", 5, Day(2024, 3, 8)});
    lib_.Write({"khumalo2.ini", "Khumalo", "Sizwe", Day(1991, 6, 2), "Sizwe life cover", 1, Day(2024, 3, 8)});
    // One file cut short: its line says it is damaged.
    const std::string cut = lib_.Write({"vdm2.ini", "van der Merwe", "Anna", Day(1975, 2, 8), "Anna funeral plan", 1,
                                        Day(2024, 3, 8)});
    // Keeps the first two thirds of the file, so that the library holds a quote that cannot be
    // read whole.
    fs::resize_file(cut, fs::file_size(cut) * 2 / 3);
    Load();
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    page_->setParent(&host);
    layout->addWidget(page_.get());
    host.resize(1100, 700);
    page_->ListViewProposalsItemClick(Row(page_->SummaryModel(), Name("adams.ini")));
    delays_.Advance(350);
    // The handler called above does not move the current row, so the list is told which one to
    // show as chosen.
    Select(FindControl<QListView>(P(), "ListViewProposals"), Row(page_->SummaryModel(), Name("adams.ini")));
    vx::testing::TakePicture(host, "mainwindow_savedquotes_byname", QSize(1100, 700));
    // By name: the people under their surnames' letters, Adams chosen with his status
    // panel beside the list.
    {
        std::vector<std::string> headers;
        for (const std::string& t : Texts(page_->SummaryModel()))
            if (t.front() == '[') headers.push_back(t);
        // Six letters for seven surnamed people: both Khumalos share K, and van der Merwe stands
        // under a capital V.
        EXPECT_EQ(headers, (std::vector<std::string>{"[A]", "[B]", "[D]", "[K]", "[O]", "[V]"}));
    }
    EXPECT_EQ(FindControl<QListView>(P(), "ListViewProposals")->currentIndex().row(),
              Row(page_->SummaryModel(), Name("adams.ini")));
    EXPECT_TRUE(panel_->isVisible());
    EXPECT_EQ(page_->SelectedQuoteFile(), lib_.Path("adams.ini"));
    PickItem(P(), "cbProposalSort", "Sort: Save date descending");
    delays_.Advance(350);
    vx::testing::TakePicture(host, "mainwindow_savedquotes_bydate", QSize(1100, 700));
    // By save day, the latest first: the three quotes of 2024-03-08 (the damaged one with
    // them), then the days before.
    {
        const std::vector<std::string> texts = Texts(page_->SummaryModel());
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], "[2024-03-08]");
        // Both Khumalo quotes and the damaged one, which keeps its save day.
        EXPECT_EQ(texts[1], "2024-03-08 / 3 quote(s)");
        EXPECT_EQ(texts.back(), "2024-03-05 / 2 quote(s)");
    }
    EXPECT_EQ(FindControl<QComboBox>(P(), "cbProposalSort")->currentText(), "Sort: Save date descending");
    // host is destroyed at the end of the test and deletes its children. The page belongs to
    // page_, so it must be taken out first or it would be deleted twice.
    page_->setParent(nullptr);
}

}  // namespace
}  // namespace vx::mainwindow
