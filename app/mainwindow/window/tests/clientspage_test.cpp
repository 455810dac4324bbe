// The Clients page driven as an adviser would, over a real client store in a temporary
// data root: choosing, adding and deleting clients, unsaved details, the sign-in asked
// before an online check, and leaving the page.
#include "app/mainwindow/window/clientspage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/core/shelltexts.h"
#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/identity.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotebuilder/clients/core/clientchecks.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/sessioncredentials.h"
#include "testsupport/screens/screentesting.h"

namespace vx::mainwindow {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::TypeInto;

// Just the fixed start of the question: the client's name and more follow inside the bracket, so
// the tests match this as a prefix.
constexpr const char* kDeleteQuestionStart = "Are you sure you want to delete this client? [";

// Builds a 13-digit South African ID number: birth date, a sequence that begins with 5 for a man
// and 0 for a woman, "08", and the check digit worked out by TVerifySAID. SAID(85, 3, 12, true)
// starts 850312 5123 08. With two-digit date parts, the twelve characters and the terminator fill
// first12 exactly; a longer part would be cut off at the end.
std::string SAID(int yy, int mm, int dd, bool male) {
    char first12[13];
    std::snprintf(first12, sizeof first12, "%02d%02d%02d%s08", yy, mm, dd, male ? "5123" : "0123");
    const std::string id(first12);
    return id + std::to_string(TVerifySAID::CheckDigit(id));
}

// What a test wants to differ between clients. The tests fill it by position, so the order of the
// fields matters. Born 0 stands for a default birth date, and an empty ID leaves both the ID and
// its type unset.
struct TClient {
    int Title = 1;
    std::string First, Surname;
    char Gender = 'M';
    TDateTime Born = 0;
    std::string ID, Cell, Email;
};

// Runs the page against a real store, with its surroundings under the test's control: dialogs_
// answers and records the message boxes, delays_ moves the time of delayed steps by hand, and the
// host callbacks just count or record. A test stores clients first, then calls Open(), acts
// through the controls and looks at the page, the store and the records.
class ClientsPage : public ::testing::Test {
public:  // the case tables drive the fixture through a reference
    void SetUp() override {
        vx::testing::ScreenApp();
        CountryState().CurrentCountry = 0;
        pm_ = std::make_unique<vx::testing::TProductModelTestEnvironment>(env_.Dir().Path(),
                                                                           vx::testing::TPMContent::SampleProductLine);
        // The store's state is shared by the whole process, so it is reset before the store is
        // opened for this test's data root. Opening has to succeed before the database is
        // prepared.
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
        // Each test starts signed out; the sign-in test relies on it, and credentials left by an
        // earlier test would let the checks run without a question.
        ClearSessionCredentials();
    }
    void TearDown() override {
        // The page goes before the store is closed, so that no page is left working on a closed
        // store.
        page_.reset();
        ClearSessionCredentials();
        TCRMUser::FinalizeCRMDBStore();
    }

    // Saves a person straight into the store, without the page, and returns the id read from the
    // user after Save(). Details that TClient does not carry get the same fixed values for
    // everyone.
    static int Store(const TClient& c) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(c.Title);
        u->SetFirstname(c.First);
        u->SetSurname(c.Surname);
        u->SetGender(c.Gender);
        // Without a birth date the client is born on 17 May 1980.
        u->SetDateOfBirth(c.Born ? c.Born : EncodeDate(1980, 5, 17));
        u->SetHeight(1.75);
        u->SetWeight(72);
        u->SetMaritalStatus(1);
        u->SetOvalisMembership("NM");
        if (!c.ID.empty()) {
            u->SetID(c.ID);
            u->SetIDType("RSA");
        }
        u->SetCellNumber(c.Cell);
        u->SetEMail(c.Email);
        u->Save();
        return static_cast<int>(u->CRMID());
    }
    static int Person(const std::string& first, const std::string& surname) { return Store({1, first, surname}); }
    static int Entity(const std::string& name) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetIsLegalEntity(true);
        u->SetLegalEntityName(name);
        u->SetLegalEntityRegNumber("2011/123456/07");
        u->Save();
        return static_cast<int>(u->CRMID());
    }
    // An empty GUID counts as no such client. This asks the store and not the list, so it also
    // tells whether a deletion has really happened.
    static bool Exists(int id) { return !TCRMUser::GetCRMGUID(id).empty(); }

    // The page as the window opens it, after the databases are up.
    TClientsPage& Open() {
        TClientsPageHost host;
        host.ShowLoading = [this](const std::string& msg, bool, bool, bool show) {
            // Just the calls that show the overlay are recorded, so busy_ holds the messages in
            // the order they appeared.
            if (show) busy_.push_back(msg);
        };
        host.HideLoading = [this] { ++hidden_; };
        host.HideProgressBar = [this] { ++progressHidden_; };
        // No sign-in window opens. The continuation is kept, and the test calls it when it wants
        // the sign-in to have succeeded.
        host.ShowLogin = [this](std::function<void()> after) {
            ++logins_;
            afterSignIn_ = std::move(after);
        };
        host.GoHome = [this] { ++home_; };
        // A further Open() in the same test replaces the page but resets none of the counters or
        // recorded messages, so tests that loop clear these themselves or compare with a value
        // taken before.
        page_ = std::make_unique<TClientsPage>(std::move(host));
        page_->resize(1180, 760);
        page_->AfterDatabasesInitialized();
        // Called directly in place of waiting for the window's timer. It fills the list and puts
        // the focus on the title field; PageShown() below then moves the focus to the search, so
        // the order of the two decides where the keyboard ends up.
        page_->TimerShowCRMTimer();
        page_->show();
        page_->activateWindow();
        // Qt reports a focus widget just for an active window, so the focus checks need this wait
        // before PageShown().
        EXPECT_TRUE(QTest::qWaitForWindowActive(page_.get()));
        page_->PageShown();
        return *page_;
    }
    QWidget* P() { return page_.get(); }
    TFrameCRMDetails& D() { return *page_->FrameCRMDetails1(); }
    TframeSelectCRMUser& L() { return *page_->frameSelectCRMUser1(); }
    QString Text(const char* name) { return FindControl<QLineEdit>(&D(), name)->text(); }
    // The row in the list as shown, header rows counted, or -1 when the client is not listed.
    int RowOf(int id) { return L().Model().ShownRowOfTag(id); }
    int SelectedRow() {
        const QModelIndex i = L().ListViewUsers()->currentIndex();
        // The current row alone is not enough: a list view can keep a current index that is no
        // longer selected. Either one missing gives -1.
        return i.isValid() && L().ListViewUsers()->selectionModel()->isSelected(i) ? i.row() : -1;
    }
    // Clicks the client's row with the mouse and lets the list report it.
    void ClickClient(int id) {
        QListView* view = L().ListViewUsers();
        const int row = RowOf(id);
        // ASSERT leaves just this helper. The test itself goes on, with the failure recorded.
        ASSERT_GE(row, 0) << "client " << id << " is not listed";
        const QModelIndex i = L().Model().index(row);
        // The click goes to a position in the viewport, so the row has to be scrolled into it
        // first; visualRect is asked for after that.
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        delays_.Advance(250);
    }
    // Goes down to the client's row and presses the key there.
    void KeyOnClient(int id, Qt::Key key) {
        QListView* view = L().ListViewUsers();
        const int row = RowOf(id);
        ASSERT_GE(row, 0) << "client " << id << " is not listed";
        view->setFocus();
        // Starts one row higher so that the Down key makes the move, as a user's would. A client
        // has a header above it, so its row is at least 1 and row - 1 is valid: a client in row 1
        // is reached from the header in row 0.
        view->setCurrentIndex(L().Model().index(row - 1));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, key);
        delays_.Advance(250);
    }
    // Types into the field without emptying it first: "-Marie" typed after "Anna" gives
    // "Anna-Marie".
    void Edit(const char* name, const QString& more) { TypeInto(&D(), name, more); }

    // Members are destroyed in reverse order, so page_ goes before the delays and dialogs it uses,
    // and pm_ before env_, whose directory it works in. Keep this order when adding members.
    vx::testing::TQuoteTestEnvironment env_;
    std::unique_ptr<vx::testing::TProductModelTestEnvironment> pm_;
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    std::unique_ptr<TClientsPage> page_;
    std::vector<std::string> busy_;
    int hidden_ = 0, progressHidden_ = 0, logins_ = 0, home_ = 0;
    std::function<void()> afterSignIn_;
};

TEST_F(ClientsPage, OpeningShowsPersonsAndAnEmptyNewClient) {
    Person("Anna", "Appel");
    Entity("Appel Family Trust");
    Open();
    EXPECT_EQ(P()->objectName(), "tabCRM");
    EXPECT_EQ(FindControl<QLabel>(P(), "lblClientsTitle")->text(), "Clients");
    EXPECT_EQ(L().objectName(), "frameSelectCRMUser1");
    EXPECT_EQ(D().objectName(), "FrameCRMDetails1");
    EXPECT_TRUE(L().rbUsers()->isChecked());
    // One client of each kind is stored, so two rows mean that the legal entity was left out.
    EXPECT_EQ(L().Model().rowCount(), 2) << "one header and the one person";
    // -1 is the id of a new client that has not been saved yet.
    EXPECT_EQ(D().CRMID(), -1);
    EXPECT_TRUE(D().IsUserEmpty());
    EXPECT_FALSE(FindControl<QWidget>(&D(), "btnSelectExsiting")->isVisible());
    EXPECT_FALSE(FindControl<QWidget>(&D(), "btnSelectExsitingLegalEntity")->isVisibleTo(&D()));
    EXPECT_FALSE(FindControl<QWidget>(&D(), "LayoutAncillaryBenefits")->isVisible());
    EXPECT_FALSE(FindControl<QWidget>(&D(), "RectangleSection11")->isVisible());
    EXPECT_GE(hidden_, 1);
    EXPECT_EQ(progressHidden_, 1);
    EXPECT_EQ(QApplication::focusWidget(), L().Edit1()) << "the page change puts the focus on the search";

    // Opened again while legal entities were listed: persons again.
    L().rbLegalEntity()->setChecked(true);
    ASSERT_EQ(L().Model().rowCount(), 2);
    page_->TimerShowCRMTimer();
    EXPECT_TRUE(L().rbUsers()->isChecked());
    EXPECT_FALSE(L().ShowLegalEntity());
    // Persons and legal entities both make two rows here, so the count could not tell which kind
    // is listed. Id 1 is the person, who was stored first.
    EXPECT_NE(RowOf(1), -1);
    // PageShown() has not run this time, so the focus stays where the timer step puts it.
    EXPECT_EQ(QApplication::focusWidget(), FindControl<QWidget>(&D(), "Title"));
}

TEST_F(ClientsPage, DownThenEnterOrSpaceReadsTheClientAsAClickDoes) {
    const int anna = Person("Anna", "Appel");
    const int johan = Person("Johan", "Botha");
    Open();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // The two clients take turns, so every key press has to change the client shown. A key
        // that did nothing would leave the previous id in place and fail.
        for (int id : {johan, anna}) {
            KeyOnClient(id, key);
            EXPECT_EQ(D().CRMID(), id) << "key " << key;
            EXPECT_EQ(page_->RememberedClient(), id) << "key " << key;
        }
    }
}

TEST_F(ClientsPage, ClickingAClientReadsItIntoTheDetails) {
    const int anna = Person("Anna", "Appel");
    Person("Johan", "Botha");
    Open();
    ClickClient(anna);
    EXPECT_EQ(busy_.back(), "Reading information...");
    EXPECT_EQ(D().CRMID(), anna);
    EXPECT_EQ(Text("FirstName"), "Anna");
    EXPECT_EQ(page_->RememberedClient(), anna);
    // Filling the fields from the store must not count as a change, or the next choice would be
    // blocked.
    EXPECT_FALSE(page_->HasUnsavedDetails());
}

TEST_F(ClientsPage, UnsavedDetailsBlockChoosingAnotherClient) {
    const int anna = Person("Anna", "Appel");
    const int johan = Person("Johan", "Botha");
    Open();
    ClickClient(anna);
    Edit("FirstName", "-Marie");
    ASSERT_TRUE(page_->HasUnsavedDetails());
    const std::size_t busyBefore = busy_.size();
    ClickClient(johan);
    // Runs whatever is still waiting, so that a read that was merely put off, or a second message,
    // would show up in the checks below.
    delays_.RunAll();
    ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{kUnsavedClientDetails});
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs_.Last().Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK}));
    EXPECT_EQ(busy_.size(), busyBefore) << "nothing is read";
    EXPECT_EQ(D().CRMID(), anna);
    EXPECT_EQ(Text("FirstName"), "Anna-Marie") << "the details stay as they are";
    // The mouse click had already moved the selection to the other client, so the page has to move
    // it back.
    EXPECT_EQ(SelectedRow(), RowOf(anna)) << "the remembered client is selected again";
    EXPECT_EQ(page_->RememberedClient(), anna);
}

TEST_F(ClientsPage, UnsavedDetailsBlockAddingAClientUntilSaved) {
    const int anna = Person("Anna", "Appel");
    Open();
    ClickClient(anna);
    Edit("Secondname", "Marie");
    const int hiddenBefore = hidden_;
    Click(&L(), "btnAddClient");
    ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{kUnsavedClientDetails});
    EXPECT_EQ(D().CRMID(), anna);
    EXPECT_EQ(Text("Secondname"), "Marie");
    EXPECT_EQ(hidden_, hiddenBefore + 1) << "the overlay is hidden in both cases";

    Click(&D(), "btnApply");
    // Still the one message from the refused attempt: saving raised none. With Save off again, the
    // next click on Add goes through.
    ASSERT_EQ(dialogs_.Shown.size(), 1u) << dialogs_.Texts().back();
    Click(&L(), "btnAddClient");
    EXPECT_EQ(dialogs_.Shown.size(), 1u);
    EXPECT_EQ(busy_.back(), "Creating user...");
    EXPECT_EQ(D().CRMID(), -1);
    EXPECT_TRUE(D().IsUserEmpty());
    EXPECT_EQ(SelectedRow(), -1);
}

// Whether another client may be shown follows the Save button, never a comparison of
// the values shown with those stored.
TEST_F(ClientsPage, TheSaveButtonDecidesWhetherTheDetailsMayBeLeft) {
    struct TCase {
        const char* what;
        std::function<void(ClientsPage&, int)> prepare;
        bool blocked;
    };
    const std::vector<TCase> cases = {
        {"a client as read", [](ClientsPage& t, int id) { t.ClickClient(id); }, false},
        {"a change typed and taken back",
         [](ClientsPage& t, int id) {
             t.ClickClient(id);
             t.Edit("FirstName", "x");
             // The field reads "Anna" again, just as stored, yet the details still count as
             // unsaved.
             QTest::keyClick(FindControl<QWidget>(&t.D(), "FirstName"), Qt::Key_Backspace);
         },
         true},
        {"an empty new client, Save on", [](ClientsPage& t, int) { t.page_->FrameCRMDetails1btnCancelClick(); }, false},
        {"a new client with a name typed", [](ClientsPage& t, int) { t.Edit("FirstName", "Piet"); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int anna = Person("Anna", "Appel");
        const int johan = Person("Johan", "Botha");
        dialogs_.Shown.clear();
        Open();
        c.prepare(*this, anna);
        // Cleared a second time because preparing the case may itself raise messages; what is left
        // afterwards comes from the click on the other client.
        dialogs_.Shown.clear();
        EXPECT_EQ(page_->HasUnsavedDetails(), c.blocked);
        ClickClient(johan);
        EXPECT_EQ(!dialogs_.Shown.empty(), c.blocked);
        // Checked both ways: the other client is shown exactly when the case does not block.
        EXPECT_EQ(D().CRMID() == johan, !c.blocked);
        // The page goes first, then both clients, so the next case starts from an empty store and
        // lists just its own two.
        page_.reset();
        TCRMUser::DeleteCRMUser(anna);
        TCRMUser::DeleteCRMUser(johan);
    }
}

TEST_F(ClientsPage, DeletingIsOfferedOnlyForASavedClientWithDetails) {
    const int anna = Store({2, "Anna", "Appel", 'F', EncodeDate(1985, 3, 12)});
    Open();
    Edit("FirstName", "Piet");
    Click(&L(), "btnDeleteClient");
    EXPECT_TRUE(dialogs_.Shown.empty()) << "an unsaved new client (-1) is not offered";

    dialogs_.Answer(mrYes, "discard");
    // The typed name has to be gone before the click on the saved client, which unsaved details
    // would block.
    page_->FrameCRMDetails1btnCancelClick();  // back to an empty one
    ClickClient(anna);
    dialogs_.Shown.clear();
    dialogs_.Answer(mrNo);
    Click(&L(), "btnDeleteClient");
    ASSERT_EQ(dialogs_.Shown.size(), 1u);
    const auto& asked = dialogs_.Last();
    // rfind with position 0 can match just at the start, which makes this a test for the prefix.
    EXPECT_EQ(asked.Text.rfind(kDeleteQuestionStart, 0), 0u) << asked.Text;
    EXPECT_NE(asked.Text.find("Anna Appel ("), std::string::npos) << "the question names the client: " << asked.Text;
    EXPECT_EQ(asked.Text.back(), ']');
    EXPECT_EQ(asked.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(asked.Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_EQ(asked.Default, TMsgDlgBtn::mbYes);
    // A deletion is a delayed step, so the waiting steps are run before looking; otherwise a
    // deletion started in spite of No could go unnoticed.
    delays_.RunAll();
    EXPECT_TRUE(Exists(anna)) << "No keeps the client";
    EXPECT_EQ(D().CRMID(), anna);

    // A header click empties the details: nothing to delete.
    QListView* view = L().ListViewUsers();
    // Row 0 is a letter header and not a client.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(L().Model().index(0)).center());
    delays_.Advance(250);
    ASSERT_EQ(D().CRMID(), -1);
    Click(&L(), "btnDeleteClient");
    // Still the one question from before, so this click asked nothing.
    EXPECT_EQ(dialogs_.Shown.size(), 1u);
}

// Yes deletes 350 ms later and the list of the kind that was on comes back without it.
TEST_F(ClientsPage, YesDeletesAfterTheOverlayAndReloadsTheKindThatWasOn) {
    for (const bool entities : {false, true}) {
        SCOPED_TRACE(entities ? "legal entities" : "persons");
        const int gone = entities ? Entity("Botha Holdings") : Person("Johan", "Botha");
        const int stays = entities ? Entity("Appel Family Trust") : Person("Anna", "Appel");
        Open();
        if (entities) L().rbLegalEntity()->setChecked(true);
        ClickClient(gone);
        ASSERT_EQ(D().CRMID(), gone);
        // Drops the message from reading the client, so the comparison below sees just the
        // deletion's.
        busy_.clear();
        dialogs_.Answer(mrYes);
        Click(&L(), "btnDeleteClient");
        EXPECT_EQ(busy_, std::vector<std::string>{"Deleting user..."});
        const int progressBefore = progressHidden_, hiddenBefore = hidden_;
        // One call comes from Open() and one from the deletion.
        EXPECT_EQ(progressBefore, 2) << "the progress bar goes before the overlay shows";
        // Deleted once the overlay has painted: nothing before the event loop turns.
        EXPECT_TRUE(Exists(gone));
        // Runs the steps already due without moving the time on. Both the deletion and the reload
        // of the list happen within this call.
        delays_.Advance(0);
        EXPECT_FALSE(Exists(gone));
        EXPECT_TRUE(Exists(stays));
        EXPECT_EQ(L().rbLegalEntity()->isChecked(), entities);
        EXPECT_EQ(L().ShowLegalEntity(), entities);
        EXPECT_EQ(RowOf(gone), -1);
        EXPECT_NE(RowOf(stays), -1) << "the list was read again";
        EXPECT_EQ(D().CRMID(), -1);
        EXPECT_EQ(D().IsShowingLegalEntities(), entities);
        EXPECT_EQ(SelectedRow(), -1);
        EXPECT_GT(hidden_, hiddenBefore);
        // Leaves the store empty for the second round. The progress count goes back to 0 as well,
        // because the check for 2 counts from the opening of each round's page.
        page_.reset();
        TCRMUser::DeleteCRMUser(stays);
        progressHidden_ = 0;
    }
}

TEST_F(ClientsPage, AFailedDeletionSaysSoAndKeepsTheDetails) {
    const int anna = Person("Anna", "Appel");
    Open();
    ClickClient(anna);
    dialogs_.Answer(mrYes);
    Click(&L(), "btnDeleteClient");
    // Closed after Yes was given but before the delayed step runs, so the question is asked
    // normally and the deletion itself fails.
    TCRMUser::FinalizeCRMDBStore();  // the store is gone when the deletion runs
    delays_.Advance(350);
    EXPECT_EQ(dialogs_.Last().Text, kClientNotDeleted);
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(D().CRMID(), anna);
    EXPECT_EQ(Text("FirstName"), "Anna");
    // Opened again to look inside: the failed deletion must have left the client stored.
    ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
    EXPECT_TRUE(Exists(anna));
}

// The four online checks ask for a sign-in while nobody has signed in, and run again
// after it; each check's own first refusal shows that it ran.
TEST_F(ClientsPage, TheOnlineChecksAskForASignInAndRunAgainAfterIt) {
    // ranText is the message a check shows when it gets past the sign-in guard. Each one differs
    // from the sign-in question, which is how the test tells the two apart.
    struct TCase {
        const char* what;
        void (TClientsPage::*handler)();
        std::string ranText;
    };
    const std::vector<TCase> cases = {
        {"ETA", &TClientsPage::FrameCRMDetails1btnRequestETAClick, clients::kETAIDInvalid},
        {"ID search", &TClientsPage::FrameCRMDetails1btnSearchIDOnlineClick, clients::kIDInvalid},
        {"ID search in the field", &TClientsPage::FrameCRMDetails1speedbuttonIDSearchOnlineClick,
         clients::kConsentMessage},
        {"RICA", &TClientsPage::FrameCRMDetails1btnVerifyRICAClick, clients::kRICACellRequired},
    };
    // No client is chosen, so the checks work on an empty new client and stop at their own first
    // message.
    Open();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSessionCredentials();
        dialogs_.Shown.clear();
        logins_ = 0;
        // Emptied for each check, so that the assertion further down proves this check handed over
        // a continuation, not the one before it.
        afterSignIn_ = nullptr;

        // No: nothing happens.
        dialogs_.Answer(mrNo);
        (page_.get()->*c.handler)();
        ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{kNeedLoginQuestion});
        EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(dialogs_.Last().Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
        EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbNo);
        EXPECT_EQ(logins_, 0);

        // Yes: the sign-in opens; once it succeeded the check runs.
        dialogs_.Answer(mrYes);
        (page_.get()->*c.handler)();
        ASSERT_EQ(logins_, 1);
        // The two are the sign-in question answered No and the same question answered Yes. The
        // check's own message becomes the third after the sign-in, and the direct call while
        // signed in adds the fourth.
        EXPECT_EQ(dialogs_.Shown.size(), 2u) << "nothing runs before the sign-in";
        // Set before the continuation is called, as after a real sign-in: the continuation meets
        // the same guard, which would ask again without credentials.
        SetSessionCredentials("adviser", "secret-pw");
        ASSERT_TRUE(afterSignIn_);
        afterSignIn_();
        ASSERT_EQ(dialogs_.Shown.size(), 3u);
        EXPECT_EQ(dialogs_.Last().Text, c.ranText);

        // Signed in: the check runs at once.
        (page_.get()->*c.handler)();
        EXPECT_EQ(dialogs_.Shown.size(), 4u);
        EXPECT_EQ(dialogs_.Last().Text, c.ranText);
        // Still one sign-in: the last call did not open another.
        EXPECT_EQ(logins_, 1);
    }

    // OK counts as Yes; the button itself reaches the guard.
    ClearSessionCredentials();
    logins_ = 0;
    dialogs_.Answer(mrOk);
    Click(&D(), "btnVerifyRICA");
    EXPECT_EQ(dialogs_.Last().Text, kNeedLoginQuestion);
    EXPECT_EQ(logins_, 1);
}

TEST_F(ClientsPage, ASavedNewClientIsChosenInTheReloadedList) {
    Person("Anna", "Appel");
    Open();
    vx::testing::PickItem(&D(), "Title", "Mr");
    Edit("FirstName", "Johan");
    Edit("Surname", "Botha");
    TypeInto(&D(), "ID", QString::fromStdString(SAID(85, 3, 12, true)));
    // A QLineEdit that loses the focus emits editingFinished, so the ID is fully entered before
    // Save is clicked.
    FindControl<QWidget>(&D(), "Email")->setFocus(Qt::TabFocusReason);
    busy_.clear();
    Click(&D(), "btnApply");
    ASSERT_TRUE(dialogs_.Texts().empty()) << dialogs_.Texts().front();
    // Kept now, because the details go back to -1 once the list has been read again.
    const int johan = D().CRMID();
    ASSERT_GT(johan, 0);
    EXPECT_EQ(busy_, std::vector<std::string>{"Creating new user..."});
    EXPECT_EQ(RowOf(johan), -1) << "the list is read 350 ms later";
    const int hiddenBefore = hidden_;
    delays_.Advance(350);
    EXPECT_NE(RowOf(johan), -1);
    EXPECT_EQ(L().SelectedCRMID(), TSelectedArray{johan});
    EXPECT_EQ(D().CRMID(), -1) << "an empty new client follows";
    EXPECT_TRUE(D().IsUserEmpty());
    EXPECT_EQ(hidden_, hiddenBefore + 1);
}

TEST_F(ClientsPage, ASavedChangeIsShownInTheList) {
    const int anna = Person("Anna", "Appel");
    Open();
    ClickClient(anna);
    Edit("FirstName", "-Marie");
    Click(&D(), "btnApply");
    ASSERT_TRUE(dialogs_.Texts().empty()) << dialogs_.Texts().front();
    // No time is moved on here: a changed client shows in its row at once, whereas a new one waits
    // for the list to be read again.
    const int row = RowOf(anna);
    ASSERT_GE(row, 0);
    EXPECT_NE(L().Model().index(row).data().toString().indexOf("Anna-Marie Appel"), -1);
}

TEST_F(ClientsPage, EnterInAFieldOrOnSaveSavesTheChange) {
    const int anna = Person("Anna", "Appel");
    Open();
    // Each round adds one letter to what the round before saved: "Anna" becomes "Annax", then
    // "Annaxx", which the last check looks for. A save that failed in either round would leave a
    // shorter name.
    for (const char* at : {"FirstName", "btnApply"}) {
        ClickClient(anna);
        Edit("FirstName", "x");
        ASSERT_TRUE(page_->HasUnsavedDetails()) << at;
        QWidget* w = FindControl<QWidget>(&D(), at);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        ASSERT_TRUE(dialogs_.Texts().empty()) << at << dialogs_.Texts().front();
        EXPECT_FALSE(page_->HasUnsavedDetails()) << at;
    }
    const int row = RowOf(anna);
    ASSERT_GE(row, 0);
    EXPECT_NE(L().Model().index(row).data().toString().indexOf("Annaxx Appel"), -1);
}

// Saved by its button, the client's details leave the keyboard on the list that shows the
// client; saved by Enter in a field, on that field.
TEST_F(ClientsPage, AfterSavingTheKeyboardGoesOnToTheClientList) {
    const int anna = Person("Anna", "Appel");
    Open();
    for (const char* at : {"btnApply", "FirstName"}) {
        SCOPED_TRACE(at);
        ClickClient(anna);
        Edit("FirstName", "x");
        QWidget* w = FindControl<QWidget>(&D(), at);
        w->setFocus();
        QTest::keyClick(w, std::string(at) == "btnApply" ? Qt::Key_Space : Qt::Key_Return);
        // The focus may move in a delayed step, so all of them are run before it is checked.
        delays_.RunAll();
        ASSERT_FALSE(page_->HasUnsavedDetails());
        QWidget* expected = std::string(at) == "btnApply" ? static_cast<QWidget*>(L().ListViewUsers()) : w;
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "(nothing)");
    }
}

TEST_F(ClientsPage, UndoOfEmptyDetailsStartsANewClientWithoutAsking) {
    const int anna = Person("Anna", "Appel");
    Open();
    busy_.clear();
    Click(&D(), "btnCancel");
    EXPECT_TRUE(dialogs_.Shown.empty());
    EXPECT_EQ(busy_, std::vector<std::string>{"Creating new user..."});
    EXPECT_EQ(D().CRMID(), -1);

    // A typed new client: the frame's own Undo asks, Yes empties it again.
    Edit("FirstName", "Piet");
    busy_.clear();
    dialogs_.Answer(mrYes);
    Click(&D(), "btnCancel");
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to discard the changes made?");
    EXPECT_TRUE(D().IsUserEmpty());
    EXPECT_EQ(busy_, std::vector<std::string>{"Creating new user..."}) << "the discarded new client starts again";

    // A read client's discarded change shows it as stored.
    ClickClient(anna);
    Edit("FirstName", "x");
    busy_.clear();
    dialogs_.Answer(mrYes);
    Click(&D(), "btnCancel");
    EXPECT_EQ(Text("FirstName"), "Anna");
    // Showing the stored client again raises no overlay message, unlike starting a new client.
    EXPECT_TRUE(busy_.empty());
}

TEST_F(ClientsPage, LeavingWithUnsavedDetailsSavesThemOrStays) {
    const int anna = Person("Anna", "Appel");
    Open();
    EXPECT_TRUE(page_->MayLeave()) << "an empty new client";
    ClickClient(anna);
    EXPECT_TRUE(page_->MayLeave());
    EXPECT_TRUE(dialogs_.Shown.empty());

    Edit("Secondname", "Marie");
    EXPECT_TRUE(page_->MayLeave());
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Texts().front();
    // A user object apart from the page, given just the id and GUID, so the name it returns comes
    // from the store and not from the page's fields.
    TCRMUser stored;
    stored.SetCRMID(anna);
    stored.SetGUID(TCRMUser::GetCRMGUID(anna));
    EXPECT_EQ(stored.Secondname(), "Marie") << "saved on the way out";
    EXPECT_FALSE(page_->HasUnsavedDetails());

    FindControl<QLineEdit>(&D(), "Surname")->clear();
    Edit("Surname", "");
    FindControl<QLineEdit>(&D(), "FirstName")->setFocus();
    // Puts the cursor behind "Anna", so that the typed letter gives "Annax".
    QTest::keyClick(FindControl<QWidget>(&D(), "FirstName"), Qt::Key_End);
    Edit("FirstName", "x");
    EXPECT_FALSE(page_->MayLeave()) << "the details cannot be saved without a surname";
    // What is missing, then whether to let the entries go; no answer keeps them.
    EXPECT_EQ(dialogs_.Texts(), (std::vector<std::string>{
                                    "First name and surname are required values. Please check that.",
                                    "Discard the details you typed?"}));
    EXPECT_EQ(Text("FirstName"), "Annax");
    EXPECT_TRUE(page_->HasUnsavedDetails());
}

// Moving through the fields by Tab, typing nothing, is no entry: the income's 0 stays,
// and neither leaving the page nor picking a client asks about typed details.
TEST_F(ClientsPage, TabbingThroughUntouchedFieldsChangesNothing) {
    const int anna = Person("Anna", "Appel");
    for (bool readClient : {false, true}) {
        SCOPED_TRACE(readClient ? "a read client" : "a new client");
        Open();
        if (readClient) ClickClient(anna);
        auto* income = FindControl<QLineEdit>(&D(), "MonthlyIncome");
        const QString shown = income->text();
        QWidget* first = FindControl<QWidget>(&D(), "FirstName");
        first->setFocus();
        bool passed = false;
        // The limit ends the loop if Tab never gets to the income. When the income has the focus,
        // passed is set and the Tab in the same round still leaves the field, so whatever the
        // field does on losing the focus has run before the checks.
        for (int i = 0; i < 60 && !passed; ++i) {
            passed = QApplication::focusWidget() == income;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_TRUE(passed) << "Tab never reached the income";
        ASSERT_NE(QApplication::focusWidget(), income);
        EXPECT_EQ(income->text(), shown) << "the income left as it was shown";
        EXPECT_FALSE(page_->HasUnsavedDetails());
        EXPECT_TRUE(page_->MayLeave());
        // Unsaved details would block this choice with a message, so it also shows that tabbing
        // left none.
        ClickClient(anna);
        EXPECT_EQ(D().CRMID(), anna);
        EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Texts().front();
    }
}

TEST_F(ClientsPage, TheBackButtonEmptiesTheListAndGoesHome) {
    const int anna = Person("Anna", "Appel");
    Open();
    ClickClient(anna);
    Click(P(), "LayoutClientsBack");
    EXPECT_EQ(home_, 1);
    // The headers go as well, not just the clients.
    EXPECT_EQ(L().Model().rowCount(), 0);

    // Coming back: the page-change step leaves no client chosen.
    page_->TimerShowCRMTimer();
    // A client is chosen again on purpose, so that the page-change step has a choice to drop.
    ClickClient(anna);
    page_->PageShown();
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(page_->RememberedClient(), -1);
    page_->ReloadClientList();
    EXPECT_NE(RowOf(anna), -1);
}

TEST_F(ClientsPage, Picture) {
    Store({2, "Anna", "Appel", 'F', EncodeDate(1986, 4, 23), SAID(86, 4, 23, false), "0823456789", "anna.appel@example.co.za"});
    const int johan =
        Store({1, "Johan", "Botha", 'M', EncodeDate(1979, 11, 2), SAID(79, 11, 2, true), "0831234567", "johan@botha.co.za"});
    Store({1, "Sipho", "Dlamini", 'M', EncodeDate(1990, 1, 15), "", "0720001111", "sipho.d@example.co.za"});
    Store({3, "Lerato", "Mokoena", 'F', EncodeDate(1992, 7, 8), "", "0845550123", ""});
    Store({1, "Pieter", "van der Merwe", 'M', EncodeDate(1968, 2, 29), "", "0829998877", "pvdm@example.co.za"});
    Open();
    ClickClient(johan);
    const std::string file = vx::testing::TakePicture(*page_, "mainwindow_clients_page", QSize(1180, 760));
    EXPECT_FALSE(file.empty());
    // The five people listed, Johan chosen and marked, his details read into the form.
    EXPECT_EQ(FindControl<QLabel>(P(), "lblClientsTitle")->text(), "Clients");
    EXPECT_TRUE(L().rbUsers()->isChecked());
    // Five people plus a header for each of their five letters make ten rows; "van der Merwe" goes
    // under V.
    EXPECT_EQ(L().Model().rowCount(), 10) << "five people under the letters A, B, D, M and V";
    EXPECT_EQ(SelectedRow(), RowOf(johan));
    EXPECT_EQ(D().CRMID(), johan);
    EXPECT_EQ(Text("FirstName"), "Johan");
    EXPECT_EQ(Text("Surname"), "Botha");
    // SAID gives the same number for the same date and gender, so the expected text can be built
    // again here.
    EXPECT_EQ(Text("ID"), QString::fromStdString(SAID(79, 11, 2, true)));
    EXPECT_TRUE(D().isVisible());
}

}  // namespace
}  // namespace vx::mainwindow
