#include "application/sections/window/applicationuihelper.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "application/sections/window/validationsectionhelpers.h"

namespace vx::sections {

using namespace controls;

namespace {

// The parts a control makes for itself (glow, overlay, a date edit's fields) are not
// copied: the copy makes its own.
bool OwnsItsChildren(const QWidget* w) {
    return dynamic_cast<const TGlowParts*>(w) || dynamic_cast<const TKSpinBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w);
}

// A new control of the template's kind with its values.
QWidget* NewOfKind(const QWidget* t) {
    if (auto* e = dynamic_cast<const TKTMSFMXEdit*>(t)) {
        auto* c = new TKTMSFMXEdit;
        c->setText(e->text());
        c->SetEditType(e->EditType());
        c->SetMaxLength(e->MaxLength());
        c->SetValidChars(e->ValidChars());
        c->setPlaceholderText(e->placeholderText());
        return c;
    }
    if (auto* e = dynamic_cast<const TKEdit*>(t)) {
        auto* c = new TKEdit;
        c->setText(e->text());
        c->setPlaceholderText(e->placeholderText());
        return c;
    }
    if (auto* e = dynamic_cast<const TKComboBox*>(t)) {
        auto* c = new TKComboBox;
        for (int i = 0; i < e->count(); ++i) c->addItem(e->itemText(i));
        c->setCurrentIndex(e->currentIndex());
        return c;
    }
    if (auto* e = dynamic_cast<const TKRadioButton*>(t)) {
        auto* c = new TKRadioButton;
        c->setText(e->text());
        c->SetGroupName(e->GroupName());
        return c;
    }
    if (auto* e = dynamic_cast<const TKCheckBox*>(t)) {
        auto* c = new TKCheckBox;
        c->setText(e->text());
        return c;
    }
    if (dynamic_cast<const TVDateEdit*>(t)) return new TVDateEdit;
    if (auto* e = dynamic_cast<const TKSpinBox*>(t)) {
        auto* c = new TKSpinBox;
        c->setRange(e->minimum(), e->maximum());
        return c;
    }
    if (auto* e = qobject_cast<const QPushButton*>(t)) return new QPushButton(e->text());
    if (auto* e = qobject_cast<const QLabel*>(t)) {
        auto* c = new QLabel(e->text());
        c->setWordWrap(e->wordWrap());
        c->setAlignment(e->alignment());
        return c;
    }
    if (auto* e = qobject_cast<const QFrame*>(t)) {
        auto* c = new QFrame;
        c->setFrameShape(e->frameShape());
        c->setFrameShadow(e->frameShadow());
        return c;
    }
    // Any other kind becomes a plain container: what cannot be copied is passed over.
    return new QWidget;
}

void CopyCommon(const QWidget* t, QWidget* c) {
    c->setGeometry(t->geometry());
    c->setMinimumSize(t->minimumSize());
    c->setMaximumSize(t->maximumSize());
    c->setSizePolicy(t->sizePolicy());
    c->setToolTip(t->toolTip());
    c->setStyleSheet(t->styleSheet());
    c->setFont(t->font());
    // Only the template's own state: a template on a page disabled meanwhile would leave
    // its copies disabled for good once the page is enabled.
    c->setEnabled(!t->testAttribute(Qt::WA_ForceDisabled));
    // Only hidden is copied: showing a copy before it has a parent would open it as a window.
    if (t->isHidden()) c->hide();
    c->setCursor(t->cursor());
    c->setAttribute(Qt::WA_StyledBackground, t->testAttribute(Qt::WA_StyledBackground));
    for (const char* p : {"styleLookup", "tag", "hint", "tagString"})
        if (t->property(p).isValid()) c->setProperty(p, t->property(p));
}

QWidget* CopyTree(const QWidget* t);

// Children in their layout (box or grid) when the template has one, else as they lie.
void CopyChildren(const QWidget* t, QWidget* c) {
    if (OwnsItsChildren(t)) return;
    QLayout* tl = t->layout();
    if (auto* box = qobject_cast<QBoxLayout*>(tl)) {
        auto* cl = new QBoxLayout(box->direction(), c);
        cl->setContentsMargins(box->contentsMargins());
        cl->setSpacing(box->spacing());
        for (int i = 0; i < box->count(); ++i) {
            QLayoutItem* item = box->itemAt(i);
            if (QWidget* w = item->widget())
                cl->addWidget(CopyTree(w), box->stretch(i), item->alignment());
            else if (item->spacerItem())
                cl->addStretch(box->stretch(i));
        }
        return;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(tl)) {
        auto* cl = new QGridLayout(c);
        cl->setContentsMargins(grid->contentsMargins());
        cl->setHorizontalSpacing(grid->horizontalSpacing());
        cl->setVerticalSpacing(grid->verticalSpacing());
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, col = 0, rows = 1, cols = 1;
            grid->getItemPosition(i, &row, &col, &rows, &cols);
            if (QWidget* w = grid->itemAt(i)->widget()) cl->addWidget(CopyTree(w), row, col, rows, cols);
        }
        return;
    }
    for (QObject* o : t->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) CopyTree(w)->setParent(c);
}

QWidget* CopyTree(const QWidget* t) {
    QWidget* c = NewOfKind(t);
    CopyCommon(t, c);
    CopyChildren(t, c);
    return c;
}

}  // namespace

QWidget* TApplicationUIHelper::GetClonedRUVObject(const QWidget* toClone, QWidget* owner, const QString& NewName,
                                                  const QString& targetSearchName, const QString& targetNewName) {
    if (!toClone) return nullptr;
    QWidget* copy = CopyTree(toClone);
    copy->setObjectName(NewName);
    // Copies are born nameless below the root; only the direct children get names.
    const auto children =
        OwnsItsChildren(copy) ? QList<QWidget*>() : copy->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const QString style = StyleLookup(child);
        if (targetSearchName.isEmpty())
            child->setObjectName(style + "_" + NewName);
        else if (style == targetSearchName)
            child->setObjectName(targetNewName);
    }
    if (owner) {
        const bool shown = !copy->isHidden();
        copy->setParent(owner);
        copy->setVisible(shown);
    }
    return copy;
}

QObject* TApplicationUIHelper::FindObjectByName(const QString& objName, const QObject* parent) {
    if (objName.isEmpty()) return nullptr;
    return TValidationSectionHelpers::GetObjByName(parent, objName);
}

}  // namespace vx::sections
