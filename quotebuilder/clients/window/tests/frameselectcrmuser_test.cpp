// The client picker driven as an adviser drives it, over a client store of the test's
// own data root.
#include "quotebuilder/clients/window/frameselectcrmuser.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "platform/formatsettings.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"

namespace vx {
namespace {

// Drives the client picker through its widgets and checks what it lists, selects and reports.
// SetUp opens a store and builds a frame whose two callbacks write into reported_ and
// typeChanges_. A test then saves clients, prepares the frame, loads it, acts with mouse or keys,
// and reads the model and those two records. Preparing comes before the first load because it
// forgets any exclusions set earlier. The report of a clicked row waits on the virtual clock in
// delays_, so a test decides when it arrives.
class FrameSelectCRMUserTest : public ::testing::Test {
protected:
    FrameSelectCRMUserTest() { testing::ScreenApp(); }
    void SetUp() override {
        // The program's own forms, whatever a test before left.
        FormatSettings() = ApplicationFormatSettings("R");
        // The order matters: state left by an earlier test goes first, then the store opens, then
        // its database is prepared, and only then is the frame built on top. If opening fails, the
        // assertion leaves SetUp, the test body is skipped and TearDown still runs, with frame_
        // null.
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
        frame_ = std::make_unique<TframeSelectCRMUser>();
        frame_->resize(360, 560);
        // Both callbacks append instead of overwriting, so tests can check how many reports came
        // and in what order, and that none came at all.
        frame_->OnUserSelectedCallback = [this](const TSelectedArray& s) { reported_.push_back(s); };
        frame_->OnUserTypeChanged = [this](bool le) { typeChanges_.push_back(le); };
    }
    void TearDown() override {
        // The frame goes before the store it reads is closed, and the format settings are put back
        // last for whatever test follows.
        frame_.reset();
        TCRMUser::FinalizeCRMDBStore();
        FormatSettings() = formsBefore_;
    }
    // Copied while the fixture is constructed, which is before SetUp replaces the settings; taken
    // any later it would hold the test's own forms.
    const TFormatSettings formsBefore_ = FormatSettings();
    // Saves one natural person and returns the id, read after Save. Title 1 makes the row start
    // with "Mr", which is what the ClickRow calls rely on.
    static std::int64_t Person(const std::string& first, const std::string& surname, int title = 1) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(title);
        u->SetFirstname(first);
        u->SetSurname(surname);
        u->SetDateOfBirth(EncodeDate(1980, 5, 17));
        u->SetOccupation(1);
        u->Save();
        return u->CRMID();
    }
    static std::int64_t Entity(const std::string& name, const std::string& reg) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetIsLegalEntity(true);
        u->SetLegalEntityName(name);
        u->SetLegalEntityRegNumber(reg);
        u->Save();
        return u->CRMID();
    }
    // Lists natural persons, as false is passed for the legal entity choice. The events are
    // processed after show so that the rows are laid out before a test clicks on one.
    void ShowPersons() {
        frame_->FrameInitializeBeforeShow(false);
        frame_->LoadAndRefreshAllUsers();
        frame_->show();
        QApplication::processEvents();
    }
    // The rows the list shows: headers as "[X]", clients by their text.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        TCRMUserListModel& m = frame_->Model();
        for (int r = 0; r < m.rowCount(); ++r) {
            const QModelIndex i = m.index(r);
            const std::string text = i.data().toString().toStdString();
            // The brackets are added here and are no part of the model's text: the header row "A"
            // becomes "[A]". Headers() picks out its rows by that first bracket.
            out.push_back(i.data(TCRMUserListModel::IsHeaderRole).toBool() ? "[" + text + "]" : text);
        }
        return out;
    }
    std::vector<std::string> Headers() {
        std::vector<std::string> out;
        for (const std::string& r : Rows())
            if (r.front() == '[') out.push_back(r);
        return out;
    }
    // Clicks the shown row whose text starts with start, with the mouse.
    void ClickRow(const std::string& start) {
        QListView* list = frame_->ListViewUsers();
        for (int r = 0; r < frame_->Model().rowCount(); ++r) {
            const QModelIndex i = frame_->Model().index(r);
            // Matches a prefix and takes the first hit, so "A" finds the header "A" when it stands
            // above the clients, while "Mr Anna" finds a client row.
            if (i.data().toString().toStdString().rfind(start, 0) == 0) {
                // Scrolled into view first, since visualRect gives viewport coordinates and the
                // centre of a row outside the viewport could not be clicked.
                list->scrollTo(i);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
                return;
            }
        }
        // Marks the test failed without ending it, so the checks after the call still run.
        ADD_FAILURE() << "no row " << start;
    }

    testing::TQuoteTestEnvironment env_;
    vx::testing::TVirtualDelays delays_;
    std::unique_ptr<TframeSelectCRMUser> frame_;
    std::vector<TSelectedArray> reported_;
    std::vector<bool> typeChanges_;
};

TEST_F(FrameSelectCRMUserTest, PersonsStandUnderLetterHeadersInSurnameOrder) {
    // Saved in the reverse of the expected order, so the list can't pass by keeping the order of
    // saving. "van Wyk" also shows that a lower-case surname stands under a capital "V".
    Person("Vera", "van Wyk");
    Person("Anna", "Appel", 2);
    Entity("Acme Trust", "IT1/2000");
    ShowPersons();
    EXPECT_EQ(Headers(), (std::vector<std::string>{"[A]", "[V]"}));
    // Two headers and two persons. Acme Trust would also fall under "A" and leave the headers
    // unchanged, so it is this count that shows the entity is left out.
    ASSERT_EQ(Rows().size(), 4u);
    EXPECT_NE(Rows()[1].find("Anna Appel (") , std::string::npos) << Rows()[1];
    EXPECT_NE(Rows()[3].find("Vera van Wyk ("), std::string::npos) << Rows()[3];
    EXPECT_TRUE(testing::FindControl<QLabel>(frame_.get(), "LabelSelectClient")->isVisible());
    EXPECT_FALSE(testing::FindControl<QRadioButton>(frame_.get(), "rbUsers")->isVisible());
    EXPECT_EQ(testing::FindControl<QLineEdit>(frame_.get(), "Edit1")->placeholderText(), "Type your search string here...");
}

TEST_F(FrameSelectCRMUserTest, AnExcludedClientAndItsLonelyHeaderNeverShow) {
    const std::int64_t vera = Person("Vera", "van Wyk");
    Person("Anna", "Appel");
    frame_->FrameInitializeBeforeShow(false);
    // Has to stand between preparing, which empties the exclusion list, and loading, which applies
    // it.
    frame_->AddCRMExcludedList(static_cast<int>(vera));
    frame_->LoadAndRefreshAllUsers();
    EXPECT_EQ(Headers(), std::vector<std::string>{"[A]"});
    EXPECT_EQ(Rows().size(), 2u);
    // Preparing again forgets the exclusions.
    frame_->FrameInitializeBeforeShow(false);
    frame_->LoadAndRefreshAllUsers();
    EXPECT_EQ(Headers(), (std::vector<std::string>{"[A]", "[V]"}));
}

TEST_F(FrameSelectCRMUserTest, TheLegalEntityButtonListsOnlyLegalEntities) {
    Person("Anna", "Appel");
    const std::int64_t acme = Entity("Acme Trust", "IT1/2000");
    // With true the frame offers the choice between persons and legal entities, and the plain
    // label gives way to the radio buttons.
    frame_->FrameInitializeBeforeShow(true);
    frame_->LoadAndRefreshAllUsers();
    frame_->show();
    EXPECT_TRUE(typeChanges_.empty()) << "preparing raises nothing";
    EXPECT_FALSE(testing::FindControl<QLabel>(frame_.get(), "LabelSelectClient")->isVisible());
    testing::Click(frame_.get(), "rbLegalEntity");
    EXPECT_EQ(typeChanges_, std::vector<bool>{true});
    EXPECT_TRUE(frame_->ShowLegalEntity());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[A]", "Acme Trust"}));
    // Row 0 is the header, so the entity is row 1: its registration number is the detail and its
    // client id the tag.
    EXPECT_EQ(frame_->Model().index(1).data(TCRMUserListModel::DetailRole).toString(), "IT1/2000");
    EXPECT_EQ(frame_->Model().index(1).data(TCRMUserListModel::TagRole).toInt(), acme);
    testing::Click(frame_.get(), "rbUsers");
    EXPECT_EQ(typeChanges_, (std::vector<bool>{true, false}));
    EXPECT_EQ(Headers(), std::vector<std::string>{"[A]"});
}

TEST_F(FrameSelectCRMUserTest, AClickReachesTheHost250msLaterAndAHeaderEmptiesTheChoice) {
    const std::int64_t anna = Person("Anna", "Appel");
    ShowPersons();
    ClickRow("Mr Anna");
    // The selection changes at once; only the report to the host is delayed. 249 ms brings nothing
    // and one more, 250 in all, brings exactly one report.
    EXPECT_EQ(frame_->SelectedCRMID(), TSelectedArray{static_cast<int>(anna)});
    delays_.Advance(249);
    EXPECT_TRUE(reported_.empty());
    delays_.Advance(1);
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0], TSelectedArray{static_cast<int>(anna)});

    // Lands on the header row, which clears the selection. The host hears of that after the same
    // delay, as an empty array.
    ClickRow("A");
    EXPECT_TRUE(frame_->SelectedCRMID().empty());
    delays_.Advance(250);
    ASSERT_EQ(reported_.size(), 2u);
    EXPECT_EQ(reported_[1], TSelectedArray{});
}

TEST_F(FrameSelectCRMUserTest, TheHostsAddButtonTakesTheSelectedClientOnly) {
    const std::int64_t anna = Person("Anna", "Appel");
    ShowPersons();
    frame_->btnAddExistingCRMUserClick();
    EXPECT_TRUE(reported_.empty()) << "nothing selected";
    ClickRow("Mr Anna");
    // The clock is not advanced after the click, so the click's own delayed report stays pending
    // and the single report counted below comes from the button.
    reported_.clear();
    frame_->btnAddExistingCRMUserClick();
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0], TSelectedArray{static_cast<int>(anna)});
}

TEST_F(FrameSelectCRMUserTest, CancelReportsMinusOneAfterAChoiceAndNothingBefore) {
    const std::int64_t anna = Person("Anna", "Appel");
    ShowPersons();
    // With nothing selected, cancelling reports an empty array; with a client selected it reports
    // the single value -1. A host can tell the two apart by the array's size.
    testing::Click(frame_.get(), "LayoutCancelExistingCRMUser");
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0], TSelectedArray{});
    ClickRow("Mr Anna");
    ASSERT_EQ(frame_->SelectedCRMID(), TSelectedArray{static_cast<int>(anna)});
    testing::Click(frame_.get(), "LayoutCancelExistingCRMUser");
    EXPECT_EQ(reported_.back(), TSelectedArray{-1});
}

TEST_F(FrameSelectCRMUserTest, TypingNarrowsTheListAndAReloadUndoesIt) {
    Person("Vera", "van Wyk");
    Person("Anna", "Appel");
    ShowPersons();
    // Matches inside "Vera van Wyk" whatever the case. The "A" header goes with its only client,
    // leaving one header and one row.
    testing::TypeInto(frame_.get(), "Edit1", "van w");
    EXPECT_EQ(Headers(), std::vector<std::string>{"[V]"});
    EXPECT_EQ(Rows().size(), 2u);
    // Loading again empties the search field too, so the full list returns: two headers and two
    // clients.
    frame_->LoadAndRefreshAllUsers();
    EXPECT_EQ(frame_->Edit1()->text(), "");
    EXPECT_EQ(Rows().size(), 4u);
    testing::TypeInto(frame_.get(), "Edit1", "zz");
    EXPECT_TRUE(Rows().empty());
    frame_->ClearAllUsers();
    EXPECT_EQ(frame_->Edit1()->text(), "");
}

TEST_F(FrameSelectCRMUserTest, AnIdToSelectAfterTheReloadBecomesTheChoiceOnce) {
    const std::int64_t anna = Person("Anna", "Appel");
    frame_->FrameInitializeBeforeShow(false);
    // Set before the load, which selects the client and puts the field back to -1, so a later load
    // does not select the same client again.
    frame_->SetSelectItemAfterRefreshCRMID(static_cast<int>(anna));
    frame_->LoadAndRefreshAllUsers();
    EXPECT_EQ(frame_->SelectedCRMID(), TSelectedArray{static_cast<int>(anna)});
    EXPECT_EQ(frame_->SelectItemAfterRefreshCRMID(), -1);
}

TEST_F(FrameSelectCRMUserTest, Picture) {
    Person("Anna", "Appel", 2);
    const std::int64_t ben = Person("Ben", "Appel");
    Person("Charl", "Botha");
    Person("Vera", "van Wyk", 2);
    Person("Wim", "Wolmarans");
    // The sample product line is not mounted here: the occupations the store's clients hold.
    frame_->Texts.OccupationText = [](int code) { return code == 1 ? std::string("Accountant") : std::string(); };
    ShowPersons();
    ClickRow("Mr Ben");
    testing::TakePicture(*frame_, "clients_picker", QSize(360, 560));
    // The store's people under their surnames' letters, Ben chosen and marked in the list.
    EXPECT_EQ(Headers(), (std::vector<std::string>{"[A]", "[B]", "[V]", "[W]"}));
    const std::vector<std::string> rows = Rows();
    // Four headers and five clients. The two Appels share one header, which puts Ben at row 2 and
    // moves the "B" header to row 3.
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& [row, name] : {std::pair{1, "Anna Appel ("}, {2, "Mr Ben Appel ("}, {4, "Mr Charl Botha ("},
                                    {6, "Vera van Wyk ("}, {8, "Mr Wim Wolmarans ("}})
        EXPECT_NE(rows[row].find(name), std::string::npos) << rows[row];
    EXPECT_EQ(frame_->SelectedCRMID(), TSelectedArray{static_cast<int>(ben)});
    // The view's own selection is checked as well as the frame's ids, since the picture shows the
    // former and the host is given the latter.
    const QModelIndexList chosen = frame_->ListViewUsers()->selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].row(), 2);
    EXPECT_TRUE(testing::FindControl<QLabel>(frame_.get(), "LabelSelectClient")->isVisible());
}

}  // namespace
}  // namespace vx
