#include "app/controls/window/rowpick.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace vx::controls {

namespace {

// Keys on the list emit its activation itself (so the Enter goes no further, to a form's
// default button); an activation that follows a mouse press is the click's own echo
// (a double click, or a platform that activates on a single click) and is dropped.
class TRowPickFilter : public QObject {
public:
    explicit TRowPickFilter(QAbstractItemView* view) : QObject(view), view_(view), viewport_(view->viewport()) {
        view->installEventFilter(this);
        viewport_->installEventFilter(this);
    }
    bool FromMouse() const { return fromMouse_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Only pointers are compared here: events still come while the view is being
        // destroyed, when its members can no longer be called.
        if (watched == viewport_) {
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) fromMouse_ = true;
            return false;
        }
        if (watched != view_ || type != QEvent::KeyPress) return false;
        fromMouse_ = false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat()) return false;
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid() || !(current.flags() & Qt::ItemIsEnabled)) return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            break;
        case Qt::Key_Space:
            // Space keeps ticking a tick box row, and with a modifier it selects.
            if (key->modifiers() != Qt::NoModifier || current.data(Qt::CheckStateRole).isValid()) return false;
            break;
        default:
            return false;
        }
        Q_EMIT view_->activated(current);
        return true;
    }

private:
    QAbstractItemView* view_;
    QObject* viewport_;
    bool fromMouse_ = false;
};

}  // namespace

void OnRowPicked(QAbstractItemView* view, std::function<void(const QModelIndex&)> act) {
    auto* filter = new TRowPickFilter(view);
    QObject::connect(view, &QAbstractItemView::clicked, filter, [act](const QModelIndex& index) {
        if (index.isValid()) act(index);
    });
    QObject::connect(view, &QAbstractItemView::activated, filter, [filter, act](const QModelIndex& index) {
        if (index.isValid() && !filter->FromMouse()) act(index);
    });
}

void OnItemPicked(QListWidget* list, std::function<void(QListWidgetItem*)> act) {
    OnRowPicked(list, [list, act = std::move(act)](const QModelIndex& index) {
        if (QListWidgetItem* item = list->item(index.row())) act(item);
    });
}

}  // namespace vx::controls
