#pragma once
// A row of a list is picked by a click, by Enter (keypad Enter too) or by Space, and each
// pick acts once: a double click acts as one click, not as a click and an activation.
#include <QModelIndex>

#include <functional>

class QAbstractItemView;
class QListWidget;
class QListWidgetItem;

namespace vx::controls {

// Calls act with the picked row's index.
void OnRowPicked(QAbstractItemView* view, std::function<void(const QModelIndex&)> act);
// The same for a list widget, with the picked item.
void OnItemPicked(QListWidget* list, std::function<void(QListWidgetItem*)> act);

}  // namespace vx::controls
