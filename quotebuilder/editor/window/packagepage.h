#pragma once
// The package page of the quote editor: five group radios above the list of the
// group's packages, each item with its chevron. The editor fills the list and acts on
// the radios and on a clicked item; the page only shows and reports.
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "quotebuilder/editor/core/packagelist.h"

class QLabel;
class QListView;
namespace Ui {
class TPackagePageForm;
}
namespace vx::controls {
class TKRadioButton;
}

namespace vx::quoteeditor {

// The items of ListViewPackages: the text, with the codes and the group as item data.
class TPackageListModel : public QAbstractListModel {
public:
    enum Roles { ProductCodeRole = Qt::UserRole + 1, PlanCodeRole, TagRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Clear();
    void Add(const TPackageItem& item);
    const TPackageItem& Item(int row) const { return items_.at(static_cast<std::size_t>(row)); }

private:
    std::vector<TPackageItem> items_;
};

// A package row: its text and the "More" chevron at the right edge.
class TPackageItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TPackagePage : public QWidget {
public:
    explicit TPackagePage(QWidget* parent = nullptr);
    ~TPackagePage() override;

    // A radio that became checked, with its group (Tag); the unchecked one says nothing.
    std::function<void(int group)> OnGroupChecked;
    // A click on an item of the list.
    std::function<void(int row)> OnItemClick;

    TPackageListModel& Model() { return *model_; }
    QListView* ListViewPackages() const;
    controls::TKRadioButton* Radio(int group) const;

private:
    std::unique_ptr<Ui::TPackagePageForm> form_;
    TPackageListModel* model_ = nullptr;
};

}  // namespace vx::quoteeditor
