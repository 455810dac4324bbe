// The registration page as an adviser meets it in the main window: its texts read on
// the ground the window gives them, and at the window sizes advisers use nothing runs
// past its right edge and no sideways scroll bar shows.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/mainwindow/window/sidemenu.h"
#include "app/mainwindow/window/tests/contrastcheck.h"
#include "app/mainwindow/window/tests/mainformfixture.h"

namespace vx::mainwindow {
namespace {

using formtest::MainForm;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::TypeInto;

class RegistrationLook : public MainForm {
protected:
    void StartUnregistered(QSize size = QSize(1280, 800)) {
        Start();
        form_->resize(size);
        RunStartUp();
        delays_.Advance(1);
        delays_.Advance(10);
        delays_.Advance(50);
        ASSERT_EQ(Page(), form_->TabRegistration());
    }
    void StartRegistered() {
        Start();
        form_->resize(1280, 800);
        RegisterDefaultAdviser();
        RunStartUp();
        delays_.Advance(1);
    }
    void Choose(const char* label) {
        Click(form_.get(), "LayoutMainHamburgerMenu");
        TMenuLabel* l = form_->CalloutPanelMainMenu()->Label(label);
        QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
        delays_.Advance(150);
        delays_.Advance(50);
    }
    QWidget* Page() const { return form_->TabControl2()->currentWidget(); }
    QWidget* Frame() const { return form_->framePreparedBy2(); }
    // A South African broker whose identity number and e-mail address fail their checks,
    // so that every warning the page has stands beside its field.
    void FillWithWarnings() {
        QWidget* f = Frame();
        vx::testing::PickItem(f, "Country", "South Africa");
        vx::testing::PickItem(f, "FATypes", "Broker");
        TypeInto(f, "Name", "Anna Smit");
        TypeInto(f, "HouseName", "Smit Brokers");
        TypeInto(f, "HouseCode", "123456");
        TypeInto(f, "Code", "BR001");
        TypeInto(f, "IDNumber", "8001015009080");
        vx::testing::TabOut(f, "IDNumber");
        TypeInto(f, "FSPNumber", "12345");
        TypeInto(f, "ContactNumber", "0821234567");
        TypeInto(f, "EmailAddress", "anna@smit");
        vx::testing::TabOut(f, "EmailAddress");
        QApplication::processEvents();
    }
    // The window's picture under that name and every text of the page read against it.
    std::vector<looktest::TTextOnGround> Check(const std::string& picture, QSize size = QSize(1280, 800)) {
        const std::string file = vx::testing::TakePicture(*form_, picture, size);
        const QImage grab(QString::fromStdString(file));
        const std::vector<looktest::TTextOnGround> texts = looktest::TextsOnGround(form_.get(), Page(), grab);
        EXPECT_FALSE(texts.empty()) << picture << ": no text was read";
        EXPECT_EQ(looktest::Unreadable(texts), "") << picture;
        return texts;
    }
    static bool Checked(const std::vector<looktest::TTextOnGround>& texts, const char* name) {
        for (const auto& t : texts)
            if (t.Control->objectName() == name) return true;
        return false;
    }
};

// Every text of the page, the warnings among them, reads on the page's ground in the
// window's picture, before and after the terms are accepted.
TEST_F(RegistrationLook, TheRegistrationPageReadsOnItsGround) {
    StartUnregistered();
    FillWithWarnings();
    dialogs_.Shown.clear();
    const auto registration = Check("mainwindow_look_registration");
    for (const char* name : {"lblRegistrationHeading", "lblRegTitle", "lblCountry", "lblInvalidSAID", "lblInvalidEmail",
                             "chkTandC", "lblTandCView", "btnVerify"})
        EXPECT_TRUE(Checked(registration, name)) << name;
    Click(Frame(), "chkTandC");
    EXPECT_TRUE(Checked(Check("mainwindow_look_registration_ready"), "btnPreparedByContinue"));
    EXPECT_TRUE(dialogs_.Shown.empty()) << dialogs_.Last().Text;
}

// The Re-register page, reached from the menu and given the adviser's own codes, so
// that the duplicate warning shows too.
TEST_F(RegistrationLook, TheReRegisterPageReadsOnItsGround) {
    StartRegistered();
    Choose("lblReregister");
    ASSERT_EQ(Page(), form_->TabRegistration());
    QWidget* f = Frame();
    vx::testing::PickItem(f, "Country", "South Africa");
    vx::testing::PickItem(f, "FATypes", "Broker");
    TypeInto(f, "Name", "Anna Smit");
    TypeInto(f, "HouseCode", "123456");
    TypeInto(f, "Code", "BR001");
    QApplication::processEvents();
    ASSERT_TRUE(FindControl<QLabel>(f, "lblUserExists")->isVisible());
    const auto texts = Check("mainwindow_look_reregister");
    for (const char* name : {"lblRegistrationHeading", "lblUserExists", "lblTandCView"})
        EXPECT_TRUE(Checked(texts, name)) << name;
}

// The sizes advisers' screens have, the smallest the window allows first. At each the
// page's scroll areas show no sideways bar, their content is no wider than their view,
// nothing in it stands past the view's right edge and no text is cut in its control.
std::string CutOrScrolledSideways(QWidget* page) {
    std::ostringstream out;
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible()) continue;
        const int view = area->viewport()->width();
        if (area->horizontalScrollBar()->isVisible()) out << area->objectName().toStdString() << ": sideways bar\n";
        auto* scroll = qobject_cast<QScrollArea*>(area);
        if (!scroll || !scroll->widget()) continue;
        QWidget* content = scroll->widget();
        if (content->width() > view || content->minimumSizeHint().width() > view)
            out << area->objectName().toStdString() << ": content " << content->width() << " (at least "
                << content->minimumSizeHint().width() << ") in a view of " << view << "\n";
        for (QWidget* w : content->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != page->window()) continue;
            const int right = w->mapTo(scroll->viewport(), QPoint(w->width(), 0)).x();
            if (right > view) out << w->objectName().toStdString() << ": ends at " << right << " of " << view << "\n";
            int needed = 0;
            if (auto* l = qobject_cast<QLabel*>(w))
                needed = l->wordWrap() ? 0 : l->sizeHint().width();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                needed = b->sizeHint().width();
            if (needed > w->width())
                out << w->objectName().toStdString() << ": needs " << needed << ", has " << w->width() << "\n";
            if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap() && l->heightForWidth(l->width()) > l->height())
                out << w->objectName().toStdString() << ": wrapped text cut at its foot\n";
        }
    }
    return out.str();
}

TEST_F(RegistrationLook, NoSidewaysScrollBarAtTheCommonWindowSizes) {
    const QSize sizes[] = {{1024, 700}, {1280, 800}, {1366, 768}, {1920, 1080}};
    StartUnregistered(sizes[0]);
    ASSERT_EQ(form_->minimumSize(), sizes[0]);
    FillWithWarnings();
    for (const QSize size : sizes) {
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        SCOPED_TRACE(name);
        form_->resize(size);
        QApplication::processEvents();
        vx::testing::TakePicture(*form_, "mainwindow_registration_" + name, size);
        EXPECT_EQ(CutOrScrolledSideways(Page()), "");
        EXPECT_LE(Frame()->mapTo(form_.get(), QPoint(Frame()->width(), 0)).x(), size.width());
    }
}

// The terms link is reached by Tab after its check box, shows the focus, and Enter or
// Space opens the terms as a click does; their back arrow returns to the page.
TEST_F(RegistrationLook, TheTermsLinkTakesTheKeyboard) {
    StartUnregistered();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QWidget* link = FindControl<QLabel>(Frame(), "lblTandCView");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        QWidget* box = FindControl<QWidget>(Frame(), "chkTandC");
        box->setFocus(Qt::TabFocusReason);
        const QImage before = link->grab().toImage();
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), link);
        EXPECT_NE(link->grab().toImage(), before);
        if (key == Qt::Key_Return) vx::testing::TakePicture(*form_, "mainwindow_registration_terms_focus");
        QTest::keyClick(link, key);
        delays_.RunAll();
        ASSERT_EQ(Page(), form_->TabInformation());
        Click(form_.get(), "LayoutBackToRegister");
        delays_.RunAll();
        EXPECT_EQ(Page(), form_->TabRegistration());
    }
}

}  // namespace
}  // namespace vx::mainwindow
