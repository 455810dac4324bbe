// The Clients page inside the main window as an adviser meets it: its texts read on the
// ground they stand on, typed entries are not dropped without a question, Escape on an
// open drop-down list closes only the list, and the sub-pages fit the smallest window.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "app/mainwindow/window/clientspage.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "app/mainwindow/window/tests/mainformfixture.h"
#include "foundation/identity.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/clients/window/frameselectcrmuser.h"

namespace vx::mainwindow {
namespace {

using formtest::MainForm;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;
using vx::testing::TypeInto;

// The wording serves twice: it goes to dialogs_.Answer with the scripted reply, and it is compared
// with the texts of the dialogs that were shown.
constexpr const char* kDiscard = "Discard the details you typed?";
constexpr const char* kNamesRequired = "First name and surname are required values. Please check that.";

// Completes twelve digits to a whole identity number by appending the digit that TVerifySAID
// computes, so the tests need not carry hand-worked check digits.
std::string SAID(const char* first12) { return first12 + std::to_string(TVerifySAID::CheckDigit(first12)); }

// Relative luminance of a colour, as the contrast ratio of readable text uses it.
double Luminance(QColor c) {
    // Undoes the gamma curve of one sRGB channel in the range 0 to 1. Dark values up to 0.03928
    // lie on the straight part of the curve, the others on the power part.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast of what is drawn in a rectangle of the grab: its ground is the median
// luminance of its pixels (text covers the fewer), its ink the pixel farthest from it.
double ContrastIn(const QImage& grab, const QRect& area) {
    std::vector<double> l;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (grab.rect().contains(x, y)) l.push_back(Luminance(grab.pixelColor(x, y)));
    // An area with no pixel in the grab gives 0, which is below every threshold used here, so a
    // control that is out of view fails instead of passing unseen.
    if (l.empty()) return 0;
    // A full sort is not needed: nth_element puts the median in its place and leaves the rest in
    // no useful order, which the search for the ink does not mind.
    std::nth_element(l.begin(), l.begin() + static_cast<long>(l.size() / 2), l.end());
    const double ground = l[l.size() / 2];
    // Starting from the ground makes an area of a single colour come out at a ratio of 1, the
    // lowest there is.
    double ink = ground;
    for (double v : l)
        if (std::abs(v - ground) > std::abs(ink - ground)) ink = v;
    // The lighter value goes on top, so light text on dark counts the same as dark on light. Black
    // on white gives 1.05 / 0.05 = 21, and the 0.05 also keeps a black ground from dividing by
    // zero.
    return (std::max(ground, ink) + 0.05) / (std::min(ground, ink) + 0.05);
}

// Fixture for the Clients page in the running main form. Tests that need stored clients call
// StartRegistered, store them and then call StartOnClients; the others call StartOnClients alone.
// The accessors fetch the page and its frames from the form at each call, so they may be used only
// once the form exists.
class ClientsWindow : public MainForm {
protected:
    // Starts the form only if the test has not done so, then opens the page and lets the delayed
    // work finish. A failed ASSERT in this or another helper ends the helper alone; the test
    // itself runs on.
    void StartOnClients() {
        if (!form_) StartRegistered();
        form_->OpenClients();
        delays_.RunAll();
        QApplication::processEvents();
        ASSERT_EQ(form_->TabControl2()->currentWidget(), form_->TabClients());
        // Dialogs shown while starting are dropped, so the tests count theirs from zero.
        dialogs_.Shown.clear();
    }
    TClientsPage* Page() const { return form_->ClientsPage(); }
    TFrameCRMDetails* D() const { return Page()->FrameCRMDetails1(); }
    TframeSelectCRMUser* L() const { return Page()->frameSelectCRMUser1(); }
    QWidget* Current() const { return form_->TabControl2()->currentWidget(); }
    QString Text(const char* name) const { return FindControl<QLineEdit>(D(), name)->text(); }
    // Escape as the keyboard gives it: to the window, which hands it to the focus or the open list.
    void Escape() {
        // The keys go to the native window rather than to a widget, so Qt itself decides who
        // receives them, which is what these tests are about.
        QTest::keyPress(form_->windowHandle(), Qt::Key_Escape);
        QTest::keyRelease(form_->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        // Events come first and delayed steps second, so that a step put off by the key press has
        // also run when the caller looks at the result.
        delays_.RunAll();
    }
    // Escape while a drop-down list is open: the list has the keyboard and takes the press;
    // the release reaches the window once the list has closed.
    void EscapeOnOpenList(QComboBox* list) {
        ASSERT_TRUE(list->view()->isVisible());
        // The open list lives in a top-level window of its own, so its handle is not the form's.
        QTest::keyPress(list->view()->window()->windowHandle(), Qt::Key_Escape);
        QTest::keyRelease(form_->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        delays_.RunAll();
    }
    // An identity number of 1980-01-01 (the birth date the empty-client rule overlooks),
    // a typed occupation and an income, but no names.
    void TypeEntriesWithoutNames() {
        TypeInto(D(), "ID", QString::fromStdString(SAID("800101500908")));
        TypeOccupation("Accountant | Rekenmeester");
        // Emptied first, so the field holds just the typed digits whatever it showed before.
        FindControl<QLineEdit>(D(), "MonthlyIncome")->clear();
        TypeInto(D(), "MonthlyIncome", "12500");
        // Takes the focus off the income field, so the entry is finished before a test reads it
        // back as "12 500".
        FindControl<QWidget>(D(), "Surname")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // This is the point of the entries: the details still count as empty although three fields
        // are filled, so a leaving check resting on IsUserEmpty alone would drop them silently.
        ASSERT_TRUE(D()->IsUserEmpty());
        ASSERT_EQ(controls::WidgetTag(FindControl<QLineEdit>(D(), "Occupation2")), 1) << "the occupation applied";
    }
    // Types the occupation and leaves the field for the income, its type-ahead list closed.
    void TypeOccupation(const QString& text) {
        auto* field = FindControl<QLineEdit>(D(), "Occupation2");
        field->setFocus(Qt::TabFocusReason);
        field->insert(text);  // the keyboard of the test kit types no letters beyond ASCII
        // An open type-ahead list would hold the keyboard, and the change of focus below would not
        // be that of an adviser leaving the field.
        if (field->completer() && field->completer()->popup()) field->completer()->popup()->hide();
        form_->activateWindow();
        QApplication::processEvents();
        // Leaving the field is the step after which the occupation is expected to be applied;
        // TypeEntriesWithoutNames checks this through the tag of Occupation2.
        FindControl<QWidget>(D(), "MonthlyIncome")->setFocus(Qt::TabFocusReason);
        delays_.RunAll();
        QApplication::processEvents();
    }
    // Stores a legal entity and returns its id, which is read after Save. The registration number
    // is the same for each entity, so tests tell them apart by name or id.
    int StoreEntity(const char* name) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetIsLegalEntity(true);
        u->SetLegalEntityName(name);
        u->SetLegalEntityRegNumber("IT1234/2019");
        u->Save();
        return static_cast<int>(u->CRMID());
    }
    // Stores a person with the required details filled in and returns the id read after Save. Only
    // the names differ between persons; identity number, cell number and the rest are shared.
    int StorePerson(const char* first, const char* surname) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(11);
        u->SetFirstname(first);
        u->SetSurname(surname);
        u->SetGender('M');
        u->SetDateOfBirth(EncodeDate(1979, 11, 2));
        // The first six digits, 791102, repeat the birth date set above; change the two together.
        u->SetID(SAID("791102512308"));
        u->SetIDType("RSA");
        u->SetMaritalStatus(1);
        u->SetOvalisMembership("NM");
        u->SetCellNumber("0831234567");
        u->SetEMail("johan@botha.co.za");
        u->Save();
        return static_cast<int>(u->CRMID());
    }
    // Chooses a stored client by a real click on its row. The client must be of the kind now
    // listed, so an entity needs rbLegalEntity clicked first.
    void ClickClient(int id) {
        QListView* view = L()->ListViewUsers();
        const int row = L()->Model().ShownRowOfTag(id);
        ASSERT_GE(row, 0) << "client " << id << " is not listed";
        const QModelIndex i = L()->Model().index(row);
        // A row scrolled out of view has its rectangle outside the viewport, and the click at its
        // centre would miss it.
        view->scrollTo(i);
        // An item view receives its mouse events on the viewport, and visualRect is given in the
        // viewport's coordinates too.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        // Moves virtual time on by 250 ms and then runs whatever is still waiting, so the details
        // are read in before the caller checks them.
        delays_.Advance(250);
        delays_.RunAll();
    }
    // Opens the occupation list page and goes back with its arrow.
    void VisitOccupationList() {
        // Ends with the list page showing. A test that wants the personal page again clicks
        // LayoutBackToDetail itself.
        Click(D(), "btnOccSearch");
        delays_.RunAll();
        QApplication::processEvents();
        ASSERT_TRUE(FindControl<QWidget>(D(), "TabItemOccupation")->isVisible());
    }
    double Contrast(QWidget* w, const QRect& inWidget) {
        // The whole form is grabbed, not the control alone, because the ground behind a control
        // may be painted by its parents.
        const QImage grab = form_->grab().toImage();
        // Only the part in view: a row scrolled half out shows its neighbours' pixels.
        const QRect shown = inWidget.intersected(w->visibleRegion().boundingRect());
        // The visible part is moved into the form's coordinates, those of the grab. If nothing is
        // visible the size is empty and the contrast comes out as 0.
        const QPoint at = w->mapTo(form_.get(), shown.topLeft());
        return ContrastIn(grab, QRect(at, shown.size()));
    }
    // The contrast of a control's text (for a radio button, its caption beside the indicator).
    double TextContrast(QWidget* w) {
        // The indicator is left out because the ink is the pixel farthest from the ground: a dark
        // ring would let a pale caption pass.
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(radio);
            // initFrom takes over the widget's rectangle, state and font but not its caption,
            // which is set by hand.
            opt.text = radio->text();
            return Contrast(w, radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio));
        }
        return Contrast(w, w->rect());
    }
};

TEST_F(ClientsWindow, EveryTextReadsOnTheGroundItStandsOn) {
    StartOnClients();
    for (const char* name : {"lblClientsTitle", "LayoutClientsBack", "btnAddClient", "btnDeleteClient", "rbUsers",
                             "rbLegalEntity"}) {
        QWidget* w = FindControl<QWidget>(Page(), name);
        // Checked before measuring, so a hidden control is reported as such and not as a contrast
        // of 0.
        ASSERT_TRUE(w->isVisible()) << name;
        EXPECT_GE(TextContrast(w), 4.5) << name;
    }
    // The labels of the personal rows in view.
    for (QLabel* label : D()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !label->visibleRegion().isEmpty())
            EXPECT_GE(TextContrast(label), 4.5) << label->text().toStdString();

    // The legal-entity page.
    Click(L(), "rbLegalEntity");
    QApplication::processEvents();
    ASSERT_TRUE(FindControl<QWidget>(D(), "TabItemLegalEntity")->isVisible());
    int labels = 0;
    for (QLabel* label : FindControl<QWidget>(D(), "TabItemLegalEntity")->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) {
            ++labels;
            EXPECT_GE(TextContrast(label), 4.5) << label->text().toStdString();
        }
    // The count keeps the loop honest: had it found no label, its contrast checks would all have
    // passed without running.
    EXPECT_EQ(labels, 3) << "heading, name and registration number";
    vx::testing::TakePicture(*form_, "mainwindow_clients_legalentity");

    // The occupation list's back arrow.
    Click(L(), "rbUsers");
    VisitOccupationList();
    QWidget* back = FindControl<QWidget>(D(), "LayoutBackToDetail");
    // An arrow is a graphic and not text, so the lower bound of 3.0 applies instead of 4.5.
    EXPECT_GE(TextContrast(back), 3.0) << "the arrow";
    vx::testing::TakePicture(*form_, "mainwindow_clients_occupations");
}

TEST_F(ClientsWindow, PictureInTheWindow) {
    StartRegistered();
    StorePerson("Johan", "Botha");
    StorePerson("Sipho", "Dlamini");
    const int anna = StorePerson("Anna", "Appel");
    StartOnClients();
    // Sized before the click, so the row is found and the picture taken in the same layout.
    form_->resize(1280, 800);
    ClickClient(anna);
    const std::string file = vx::testing::TakePicture(*form_, "mainwindow_clients", QSize(1280, 800));
    EXPECT_FALSE(file.empty());
    // The Clients page in the window with Anna chosen and her details read in.
    EXPECT_EQ(Current(), form_->TabClients());
    EXPECT_TRUE(Page()->isVisible());
    // The id shows that the row clicked and the details read in belong to the same client among
    // the three stored.
    EXPECT_EQ(D()->CRMID(), anna);
    EXPECT_EQ(vx::testing::ShownText(D(), "FirstName"), "Anna");
    EXPECT_EQ(vx::testing::ShownText(D(), "Surname"), "Appel");
    EXPECT_TRUE(D()->isVisible());
}

TEST_F(ClientsWindow, LeavingTypedEntriesWithoutNamesAsksAndNoKeepsThem) {
    StartRegistered();
    StorePerson("Johan", "Botha");
    StartOnClients();
    TypeEntriesWithoutNames();
    // The answer is laid down before the key press, because the question is put and answered while
    // Escape() runs.
    dialogs_.Answer(mrNo, kDiscard);
    Escape();
    ASSERT_EQ(dialogs_.Texts(), std::vector<std::string>{kDiscard});
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtConfirmation);
    // With No as the default, a hasty Enter keeps the entries.
    EXPECT_EQ(dialogs_.Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_EQ(Current(), form_->TabClients());
    EXPECT_EQ(Text("ID"), QString::fromStdString(SAID("800101500908")));
    // The field groups thousands with a space, so the typed 12500 reads back as "12 500".
    EXPECT_EQ(Text("MonthlyIncome"), "12 500");

    // The back arrow and a new client ask the same; Yes lets them go.
    dialogs_.Answer(mrNo, kDiscard);
    Click(Page(), "LayoutClientsBack");
    EXPECT_EQ(Current(), form_->TabClients());
    EXPECT_GT(L()->Model().rowCount(), 0) << "the list stays while the page does";
    dialogs_.Answer(mrNo, kDiscard);
    Click(L(), "btnAddClient");
    EXPECT_EQ(Text("MonthlyIncome"), "12 500");
    // One question each for Escape, the back arrow and the new client; none of them asked twice or
    // passed in silence.
    EXPECT_EQ(dialogs_.Texts().size(), 3u);

    dialogs_.Answer(mrYes, kDiscard);
    Escape();
    EXPECT_EQ(Current(), form_->TabHome());
    dialogs_.Shown.clear();
    // Opened directly and not through StartOnClients, which clears the shown dialogs at its end
    // and would hide a second question from the check below.
    form_->OpenClients();
    delays_.RunAll();
    EXPECT_EQ(Text("ID"), "");
    EXPECT_TRUE(dialogs_.Shown.empty()) << "nothing is asked twice";
}

TEST_F(ClientsWindow, ChoosingAnotherClientOrKindAsksBeforeTypedEntriesGo) {
    StartRegistered();
    const int johan = StorePerson("Johan", "Botha");
    StartOnClients();
    TypeEntriesWithoutNames();
    dialogs_.Answer(mrNo, kDiscard);
    ClickClient(johan);
    EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{kDiscard});
    // An id of -1 means that no stored client is chosen: the refused click left the unsaved
    // entries in place.
    EXPECT_EQ(D()->CRMID(), -1);
    EXPECT_EQ(Text("MonthlyIncome"), "12 500");

    dialogs_.Answer(mrNo, kDiscard);
    Click(L(), "rbLegalEntity");
    // The click on the other kind has to be taken back as well, or the buttons would disagree with
    // the list and the details.
    EXPECT_TRUE(L()->rbUsers()->isChecked()) << "the kind stays";
    EXPECT_FALSE(D()->IsShowingLegalEntities());
    EXPECT_EQ(Text("MonthlyIncome"), "12 500");

    dialogs_.Answer(mrYes, kDiscard);
    ClickClient(johan);
    EXPECT_EQ(D()->CRMID(), johan);
    EXPECT_EQ(Text("FirstName"), "Johan");
}

TEST_F(ClientsWindow, OnlyAFirstNameSaysWhatIsMissingThenAsks) {
    StartOnClients();
    TypeInto(D(), "FirstName", "Johan");
    dialogs_.Answer(mrNo, kDiscard);
    Escape();
    // The order matters: first the message about the missing names, then the question whether to
    // drop what was typed.
    EXPECT_EQ(dialogs_.Texts(), (std::vector<std::string>{kNamesRequired, kDiscard}));
    EXPECT_EQ(Current(), form_->TabClients());
    EXPECT_EQ(Text("FirstName"), "Johan");
}

TEST_F(ClientsWindow, TheBackArrowsCheckNamesThePersonalPageAfterTheOccupationList) {
    StartRegistered();
    StorePerson("Anna", "Appel");
    StartOnClients();
    TypeInto(D(), "FirstName", "Johan");
    // The trip to the occupation list and back changes the sub-page; the name check must still
    // look at the personal page afterwards.
    VisitOccupationList();
    Click(D(), "LayoutBackToDetail");
    QApplication::processEvents();
    ASSERT_TRUE(FindControl<QWidget>(D(), "TabItemUserDetails")->isVisible());
    dialogs_.Answer(mrNo, kDiscard);
    Click(Page(), "LayoutClientsBack");
    ASSERT_FALSE(dialogs_.Shown.empty());
    // Only the first dialog is compared, since this test is about the name check running at all.
    EXPECT_EQ(dialogs_.Shown.front().Text, kNamesRequired);
    EXPECT_EQ(Current(), form_->TabClients());
    EXPECT_GT(L()->Model().rowCount(), 0);
}

TEST_F(ClientsWindow, EscapeOnAnOpenListClosesOnlyTheList) {
    StartOnClients();
    // Gives the leaving check something to complain about. With empty details an Escape that
    // reached the page would raise no dialog, and the test would prove nothing.
    TypeInto(D(), "FirstName", "Johan");
    auto* title = FindControl<QComboBox>(D(), "Title");
    title->setFocus();
    title->showPopup();
    QApplication::processEvents();
    EscapeOnOpenList(title);
    EXPECT_FALSE(title->view()->isVisible());
    EXPECT_TRUE(dialogs_.Shown.empty()) << "the save was started: " << dialogs_.Last().Text;
    EXPECT_EQ(Current(), form_->TabClients());
    // A second Escape is the window's: the page's leaving check runs.
    dialogs_.Answer(mrNo, kDiscard);
    Escape();
    EXPECT_EQ(dialogs_.Texts(), (std::vector<std::string>{kNamesRequired, kDiscard}));

    // On Saved quotes the status list closes and the page stays.
    dialogs_.Answer(mrYes, kDiscard);
    Escape();
    ASSERT_EQ(Current(), form_->TabHome());
    form_->OpenSavedQuotes();
    delays_.Advance(50);
    // Loading is waited for in real time, up to 10 seconds with the event loop running, because
    // its end is not a matter of virtual delays alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->SavedQuotesPage()->Loading(); }, 10000));
    delays_.RunAll();
    ASSERT_EQ(Current(), form_->TabLibrary());
    auto* status = FindControl<QComboBox>(form_.get(), "cbSavedQuotesStatusSearchOption");
    status->setFocus();
    status->showPopup();
    QApplication::processEvents();
    EscapeOnOpenList(status);
    EXPECT_FALSE(status->view()->isVisible());
    EXPECT_EQ(Current(), form_->TabLibrary());
}

TEST_F(ClientsWindow, TheDeleteQuestionNamesTheEntityAndNothingIsLeftToSave) {
    StartRegistered();
    const int trust = StoreEntity("Botha Family Trust");
    StoreEntity("Appel Trust");
    StartOnClients();
    // The list shows one kind at a time, so the entities must be listed before ClickClient can
    // find the trust.
    Click(L(), "rbLegalEntity");
    ClickClient(trust);
    ASSERT_EQ(D()->CRMID(), trust);
    dialogs_.Answer(mrYes, "delete");
    Click(L(), "btnDeleteClient");
    // The question names the entity by name and registration number; with two entities sharing the
    // number, the name is what tells them apart.
    EXPECT_EQ(dialogs_.Last().Text, "Are you sure you want to delete this client? [Botha Family Trust (IT1234/2019)]");
    delays_.Advance(350);
    delays_.RunAll();
    // No GUID is found for the id any more, so the stored record itself is gone and not just its
    // row.
    EXPECT_TRUE(TCRMUser::GetCRMGUID(trust).empty());
    auto* save = FindControl<QPushButton>(D(), "btnApply");
    EXPECT_TRUE(save->isEnabled()) << "a new entity may be saved at once";
    // isEnabledTo(D()) asks whether anything from the field up to the frame is disabled, leaving
    // the frame's own state and that of its parents out.
    EXPECT_TRUE(FindControl<QWidget>(D(), "LegalEntityName")->isEnabledTo(D()));

    // A letter of the list chooses nobody: the details empty and disable, nothing to save.
    ASSERT_TRUE(L()->Model().ItemAt(0).IsHeader);
    QListView* view = L()->ListViewUsers();
    // Clicked by row, because ClickClient looks rows up by client id and a header stands for no
    // client.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(L()->Model().index(0)).center());
    delays_.Advance(250);
    delays_.RunAll();
    EXPECT_EQ(D()->CRMID(), -1);
    EXPECT_FALSE(save->isEnabled()) << "Save over emptied details";
    EXPECT_FALSE(FindControl<QPushButton>(D(), "btnCancel")->isEnabled());
}

TEST_F(ClientsWindow, TheWorkSplitFitsThePanelOfTheSmallestWindow) {
    StartOnClients();
    form_->resize(form_->minimumSize());
    QApplication::processEvents();
    // Pins the smallest size, so a larger minimum cannot make the fitting checks below easier
    // unnoticed.
    ASSERT_EQ(form_->size(), QSize(1024, 700));
    // Goes through fromUtf8 because the text holds a letter outside ASCII.
    TypeOccupation(QString::fromUtf8("Electrician | Elektrisiën"));
    QWidget* split = FindControl<QWidget>(D(), "OccExtensionsItem");
    ASSERT_TRUE(split->isVisible()) << "the occupation has a work split";
    // A scroll area holds its content inside a viewport, hence two parents up. The cast gives null
    // if the nesting changes, which the next check reports.
    auto* scroll = qobject_cast<QScrollArea*>(FindControl<QWidget>(D(), "ListBoxPersonalItems")->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the panel scrolls sideways";
    // The visible panel in the form's coordinates, so that labels at any depth can be compared
    // with it.
    const QRect viewport(scroll->viewport()->mapTo(form_.get(), QPoint(0, 0)), scroll->viewport()->size());
    for (QLabel* label : split->findChildren<QLabel*>()) {
        // A label narrower than its size hint cuts its text even when it lies wholly inside the
        // panel, so width and position are checked apart.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " is cut";
        const QRect at(label->mapTo(form_.get(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(viewport.contains(at)) << label->text().toStdString() << " lies outside the panel";
    }
    vx::testing::TakePicture(*form_, "mainwindow_clients_worksplit", QSize(1024, 700));
}

}  // namespace
}  // namespace vx::mainwindow
