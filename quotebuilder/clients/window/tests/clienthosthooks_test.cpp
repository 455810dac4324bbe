// What a host of the client frames can take over: the list's clicks, its add and delete
// buttons, the details' Save and Undo and the online check buttons; and the Save
// button's state as a host reads it while the frame is disabled.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotebuilder/clients/window/clientchecksonline.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"
#include "quotebuilder/clients/window/tests/clientstorescreentest.h"

namespace vx {
namespace {

using testing::Click;
using testing::FindControl;

// Each test gives a frame a host callback, clicks, and checks that the callback ran in place of
// the frame's own action; most then remove the callback and check that the frame acts by itself
// again. The frames live in the fixture so that they can be destroyed before the store.
class ClientHostHooks : public testing::ClientStoreScreenTest {
protected:
    // The frames read the client store, so they go first; the base class closes the store
    // afterwards.
    void TearDown() override {
        list_.reset();
        details_.reset();
        ClientStoreScreenTest::TearDown();
    }
    static void Person(const std::string& first, const std::string& surname) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname(first);
        u->SetSurname(surname);
        u->SetDateOfBirth(EncodeDate(1980, 5, 17));
        u->Save();
    }
    // Builds the list over whatever Person has stored so far, so clients have to be saved before
    // this call. The selection callback is set before the users are loaded and records each report
    // in reported_.
    TframeSelectCRMUser& List() {
        list_ = std::make_unique<TframeSelectCRMUser>();
        list_->resize(360, 560);
        list_->OnUserSelectedCallback = [this](const TSelectedArray& s) { reported_.push_back(s); };
        list_->FrameInitializeBeforeShow(false);
        list_->LoadAndRefreshAllUsers();
        list_->show();
        QApplication::processEvents();
        return *list_;
    }
    void ClickRow(int row) {
        QListView* view = list_->ListViewUsers();
        // An item view gets its mouse events through its viewport, and visualRect gives the row in
        // the viewport's coordinates, so the click has to go there and not to the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list_->Model().index(row)).center());
    }
    TFrameCRMDetails& Details() {
        details_ = std::make_unique<TFrameCRMDetails>();
        details_->resize(720, 1000);
        details_->FrameInitializeBeforeShow();
        // -1 stands for a new client with nothing stored yet.
        details_->SetCRMID(-1);
        details_->show();
        QApplication::processEvents();
        return *details_;
    }

    std::unique_ptr<TframeSelectCRMUser> list_;
    std::unique_ptr<TFrameCRMDetails> details_;
    std::vector<TSelectedArray> reported_;
};

// Three stages with the same click: a host that only notes the row, a host that passes it on, and
// no host. Reports accumulate, so the expected count goes 0, 1, 2.
TEST_F(ClientHostHooks, AVettingHostTakesTheListsClicksAndPassesThemOn) {
    Person("Anna", "Appel");
    TframeSelectCRMUser& list = List();
    ASSERT_EQ(list.Model().rowCount(), 2);  // header and client
    std::vector<int> vetted;
    list.OnListViewUsersItemClick = [&](int row) { vetted.push_back(row); };
    ClickRow(1);
    // Runs whatever the click has postponed. Without it, an empty reported_ could simply mean that
    // the report was still waiting.
    delays_.RunAll();
    EXPECT_EQ(vetted, std::vector<int>{1});
    EXPECT_TRUE(reported_.empty()) << "a vetted click reaches the frame only when the host passes it on";

    list.OnListViewUsersItemClick = [&](int row) { list.ListViewUsersItemClick(row); };
    ClickRow(1);
    delays_.RunAll();
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0].size(), 1u);

    list.OnListViewUsersItemClick = nullptr;
    ClickRow(1);
    delays_.RunAll();
    EXPECT_EQ(reported_.size(), 2u) << "without a host the frame takes the click itself";
}

// Unlike Save, these two buttons have no action of their own to fall back on: without a host the
// clicks do nothing. The differing counts, one and two, show that the callbacks are not mixed up.
TEST_F(ClientHostHooks, TheAddAndDeleteButtonsDoWhatTheHostGives) {
    TframeSelectCRMUser& list = List();
    Click(&list, "btnAddClient");
    Click(&list, "btnDeleteClient");  // no host: nothing happens
    int added = 0, deleted = 0;
    list.OnAddClientClick = [&] { ++added; };
    list.OnDeleteClientClick = [&] { ++deleted; };
    Click(&list, "btnAddClient");
    Click(&list, "btnDeleteClient");
    Click(&list, "btnDeleteClient");
    EXPECT_EQ(added, 1);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(list.rbUsers(), FindControl<QRadioButton>(&list, "rbUsers"));
    EXPECT_EQ(list.rbLegalEntity(), FindControl<QRadioButton>(&list, "rbLegalEntity"));
}

TEST_F(ClientHostHooks, SaveAndUndoClicksGoToTheHostWhenItTakesThem) {
    TFrameCRMDetails& d = Details();
    int applies = 0, cancels = 0;
    d.SetOnApplyClick([&] { ++applies; });
    d.SetOnCancelClick([&] { ++cancels; });
    Click(&d, "btnApply");
    Click(&d, "btnCancel");
    EXPECT_EQ(applies, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(dialogs_.Shown.empty()) << "the frame's own save did not run";

    // The method is the frame's own save and does not ask the host, whose callback is still set
    // here. A host can therefore take the click, do its own checks and then call this to save.
    d.btnApplyClick();
    EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"First name and surname are required values. Please check that."});

    d.SetOnApplyClick(nullptr);
    Click(&d, "btnApply");
    // The count is two because the direct call above has already shown the same message once.
    EXPECT_EQ(dialogs_.Shown.size(), 2u) << "without a host the button saves itself";
}

// Qt reports a child as disabled whenever one of its parents is, so a state read from the Save
// button's isEnabled would be lost under an overlay. Both cases are tried, the frame itself and
// the page around it. The last part shows that disabling does not invent changes either.
TEST_F(ClientHostHooks, UnsavedChangesStayVisibleWhileTheFrameOrItsPageIsDisabled) {
    QWidget page;
    details_ = std::make_unique<TFrameCRMDetails>(&page);
    details_->FrameInitializeBeforeShow();
    details_->SetCRMID(-1);
    page.show();
    ASSERT_TRUE(details_->HasUserChanged());
    details_->setEnabled(false);  // a busy overlay of the frame
    EXPECT_TRUE(details_->HasUserChanged());
    details_->setEnabled(true);
    page.setEnabled(false);  // the window's page area while its menu is open
    EXPECT_TRUE(details_->HasUserChanged());
    page.setEnabled(true);
    details_->DiscardUserChanges();
    details_->setEnabled(false);
    EXPECT_FALSE(details_->HasUserChanged());
    // The frame is a child of page, which is local to this test. It has to be deleted first;
    // otherwise page would delete it and the fixture's pointer would delete it a second time.
    details_.reset();
}

// A host empties and disables the details when nothing is chosen in its list.
TEST_F(ClientHostHooks, ClearingAndDisablingTheDetailsEmptiesThem) {
    Person("Anna", "Appel");
    TFrameCRMDetails& d = Details();
    // The store is opened fresh for each test, so the one person saved above has the number 1.
    d.SetCRMID(1);
    ASSERT_EQ(FindControl<QLineEdit>(&d, "FirstName")->text(), "Anna");
    d.ClearAndDisableDetails();
    EXPECT_EQ(d.CRMID(), -1);
    EXPECT_TRUE(d.IsUserEmpty());
    EXPECT_FALSE(FindControl<QWidget>(&d, "ListBoxPersonalItems")->isEnabled());
    EXPECT_FALSE(FindControl<QLineEdit>(&d, "FirstName")->isEnabled());
    // Showing a client again, even a new one, enables the details; the host needs no separate call
    // for it.
    d.SetCRMID(-1);
    EXPECT_TRUE(FindControl<QWidget>(&d, "ListBoxPersonalItems")->isEnabled());
}

TEST_F(ClientHostHooks, AGuardingHostTakesTheCheckButtonsClicks) {
    TFrameCRMDetails& d = Details();
    std::vector<clients::TCheckButton> clicked;
    d.ClientChecks()->SetOnButtonClick([&](clients::TCheckButton b) { clicked.push_back(b); });
    Click(&d, "btnVerifyRICA");
    // click() works on an enabled button wherever it lies, while a simulated mouse click needs it
    // on screen.
    FindControl<QPushButton>(&d, "btnRequestETA")->click();
    FindControl<QAbstractButton>(&d, "speedbuttonIDSearchOnline")->click();
    FindControl<QAbstractButton>(&d, "btnSearchIDOnline")->click();
    EXPECT_EQ(clicked, (std::vector<clients::TCheckButton>{
                           clients::TCheckButton::btnVerifyRICA, clients::TCheckButton::btnRequestETA,
                           clients::TCheckButton::speedbuttonIDSearchOnline, clients::TCheckButton::btnSearchIDOnline}));
    EXPECT_TRUE(dialogs_.Shown.empty()) << "no check ran";

    // The same button without a host runs its check, which stops at once because a new client has
    // no cell number.
    d.ClientChecks()->SetOnButtonClick(nullptr);
    Click(&d, "btnVerifyRICA");
    EXPECT_EQ(dialogs_.Texts(),
              std::vector<std::string>{"The cell phone number is a required value to do a RICA verification check."});
}

}  // namespace
}  // namespace vx
