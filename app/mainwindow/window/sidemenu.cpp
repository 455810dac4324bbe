/*
 * Builds a fixed-width menu panel, a header with a close button above a column of focusable
 * labels, and handles clicks, keys, stacking and tab order for them. The labels sit in a host
 * widget that has no layout, so their place comes from order keys that are turned into y
 * positions. Keyboard stepping and the opening focus then read those positions back, which is why
 * the stacking must be run again after a label is hidden, shown or given another key. A click or
 * key press ends in the label's OnClick callback.
 */
#include "app/mainwindow/window/sidemenu.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/window/accessibility.h"
#include "app/controls/window/kcontrols.h"
#include "app/mainwindow/core/menurules.h"

namespace vx::mainwindow {

namespace {
constexpr int kMenuWidth = 280;
constexpr int kLabelHeight = 44;
constexpr int kHeaderHeight = 56;
}  // namespace

TMenuLabel::TMenuLabel(const QString& name, const QString& text, int menuTag, QWidget* parent)
    : QLabel(text, parent), tag_(menuTag) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(24, 0, 12, 0);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    SetMenuStyle("labelMenu");
    // An entry of the menu, not a text.
    controls::SetAccessibleRole(this, QAccessible::MenuItem);
}

namespace {
// The shown labels beside this one, top to bottom as they stand. Found by what they are:
// the label declares no meta-object, so Qt's typed search would take every QLabel.
std::vector<TMenuLabel*> ShownLabels(QWidget* host) {
    std::vector<TMenuLabel*> shown;
    // children() runs in creation order, not screen order, hence the sort by y below. isHidden()
    // looks at the label's own flag, so the result holds even while the menu itself is off screen.
    for (QObject* o : host->children())
        if (auto* l = dynamic_cast<TMenuLabel*>(o); l && !l->isHidden()) shown.push_back(l);
    std::sort(shown.begin(), shown.end(), [](TMenuLabel* a, TMenuLabel* b) { return a->y() < b->y(); });
    return shown;
}
}  // namespace

void TMenuLabel::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Auto-repeat is left out so that a held key fires OnClick once.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !e->isAutoRepeat() && OnClick) {
        e->accept();
        OnClick(this);
        return;
    }
    // Up and Down step through the entries as in any menu, stopping at its ends; Home and
    // End go to them.
    if ((key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End) && parentWidget()) {
        const std::vector<TMenuLabel*> shown = ShownLabels(parentWidget());
        const auto at = std::find(shown.begin(), shown.end(), this);
        // At either end nothing moves, but the key is still accepted and does not travel on to the
        // parent.
        if (at != shown.end()) {
            if (key == Qt::Key_Down && at + 1 != shown.end()) (*(at + 1))->setFocus(Qt::TabFocusReason);
            if (key == Qt::Key_Up && at != shown.begin()) (*(at - 1))->setFocus(Qt::BacktabFocusReason);
            if (key == Qt::Key_Home) shown.front()->setFocus(Qt::BacktabFocusReason);
            if (key == Qt::Key_End) shown.back()->setFocus(Qt::TabFocusReason);
        }
        e->accept();
        return;
    }
    QLabel::keyPressEvent(e);
}

void TMenuLabel::SetMenuStyle(const char* lookup) {
    if (MenuStyle() == lookup) return;
    controls::SetStyleLookup(this, lookup);
    // Qt does not re-evaluate style sheet rules when a property changes; unpolish and polish make
    // it do so.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

// Keeps the press from passing to the parent; the click itself waits for the release.
void TMenuLabel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TMenuLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Dragging off the label before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) {
        OnClick(this);
        e->accept();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

TSideMenu::TSideMenu(QWidget* parent) : QFrame(parent) {
    setObjectName("CalloutPanelMainMenu");
    setAttribute(Qt::WA_StyledBackground);
    controls::SetStyleLookup(this, "sideMenu");
    setFixedWidth(kMenuWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget;
    header->setFixedHeight(kHeaderHeight);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 0, 12, 0);
    auto* title = new QLabel("Vextor");
    controls::SetStyleLookup(title, "sideMenuTitle");
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    close_ = new QToolButton;
    close_->setObjectName("LayoutMainMenuClose");
    close_->setText(QString::fromUtf8("\u2715"));
    close_->setToolTip("Close the menu");
    close_->setAutoRaise(true);
    close_->setFixedSize(36, 36);
    controls::SetStyleLookup(close_, "sideMenuClose");
    headerLayout->addWidget(close_);
    layout->addWidget(header);

    host_ = new QWidget;
    host_->setObjectName("LayoutMenuLabels");
    layout->addWidget(host_, 1);
    for (const TMenuLabelDef& d : MenuLabels()) {
        auto* label = new TMenuLabel(d.Name, d.Text, d.MenuTag, host_);
        label->setGeometry(0, 0, kMenuWidth, kLabelHeight);
        labels_.push_back(label);
    }
    // Keys come first: an unset OrderKey reads as 0, so the labels would all tie in the stacking.
    InitializeMenuLabelPositions();
    UpdateMenuLabelOrder();
}

// The first label's height stands for them all; there must be at least one label.
int TSideMenu::LabelHeight() const { return labels_.front()->height(); }

// The match is exact and case-sensitive; callers get null for an unknown name.
TMenuLabel* TSideMenu::Label(const char* name) const {
    for (TMenuLabel* l : labels_)
        if (l->objectName() == name) return l;
    return nullptr;
}

void TSideMenu::InitializeMenuLabelPositions() {
    // Pairs by index, relying on labels_ having been filled in the order of MenuLabels().
    for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i]->SetOrderKey(MenuLabels()[i].OrderKey);
}

void TSideMenu::UpdateMenuLabelOrder() {
    std::vector<TMenuLabelState> states;
    // Hidden labels get a state too, so that the indices returned below fit labels_. isVisible()
    // would be false for every label while the constructor runs.
    for (TMenuLabel* l : labels_) states.push_back({l->OrderKey(), !l->isHidden()});
    const int h = LabelHeight();
    int row = 0;
    QWidget* previous = close_;
    for (int i : StackedMenuLabels(states)) {
        // With a height of 44 the rows land at y 0, 44, 88 and so on.
        labels_[i]->move(0, row++ * h);
        // Tab follows the labels as they stand, from the close button down.
        QWidget::setTabOrder(previous, labels_[i]);
        previous = labels_[i];
    }
}

void TSideMenu::TakeFocus() {
    // On its first entry, where the keyboard can be seen; the frame itself as a fallback.
    const std::vector<TMenuLabel*> shown = ShownLabels(host_);
    if (!shown.empty()) {
        shown.front()->setFocus(Qt::OtherFocusReason);
        return;
    }
    setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::OtherFocusReason);
}

void TSideMenu::ResetLabelStyles() {
    // Clears a selected label as well, so mark the chosen one after this call.
    for (TMenuLabel* l : labels_) l->SetMenuStyle("labelMenu");
}

}  // namespace vx::mainwindow
