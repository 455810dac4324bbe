// The package page.
#include "quotebuilder/editor/window/packagepage.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "app/controls/window/kcontrols.h"
#include <ui_packagepage.h>

namespace vx::quoteeditor {

// Shows a list of packages under five group radios and turns the adviser's choices into two
// callbacks. The page's constructor ties the parts together: the model holds the rows, the
// delegate draws them, and the radios and the list lead to OnGroupChecked and OnItemClick. Rows
// enter one at a time through Add and leave together through Clear, in both cases between the
// model's begin and end calls, so that the view stays in step. The callbacks are tested as they
// fire, so they may be set after the page is made.
int TPackageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

// The row is tested before Item is called, because Item uses at(), which throws for a row past the
// end. Such a row, like a role not listed here, gives an empty QVariant.
QVariant TPackageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TPackageItem& item = Item(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return QString::fromStdString(item.Text);
        case ProductCodeRole: return QString::fromStdString(item.ProductCode);
        case PlanCodeRole: return QString::fromStdString(item.PlanCode);
        case TagRole: return item.Tag;
        default: return {};
    }
}

void TPackageListModel::Clear() {
    beginResetModel();
    items_.clear();
    endResetModel();
}

// The count before the push is the new row's number: with three rows in the list the insert is
// announced as row 3 to row 3.
void TPackageListModel::Add(const TPackageItem& item) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    items_.push_back(item);
    endInsertRows();
}

void TPackageItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // initStyleOption has filled this text from DisplayRole. It is kept before it is cleared, or
    // the style would draw it as well and the row would show it twice.
    const QString text = o.text;
    o.text.clear();
    const QWidget* view = o.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, view);  // the row's ground only
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    constexpr int chevronRoom = 36;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    // In a row 300 pixels wide the text gets 300 - 16 - 36 = 248, and a longer one ends in an
    // ellipsis before it reaches the chevron.
    const QRect textRect = r.adjusted(16, 0, -chevronRoom, 0);
    painter->setPen(selected ? option.palette.highlightedText().color() : QColor("#333333"));
    painter->setFont(o.font);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      o.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    // The accessory "More": a chevron pointing right.
    QPen pen(selected ? option.palette.highlightedText().color() : QColor("#666666"));
    pen.setWidthF(2);
    painter->setPen(pen);
    const QPointF c(r.right() - 18, r.center().y() + 0.5);
    QPainterPath path;
    path.moveTo(c.x() - 3, c.y() - 6);
    path.lineTo(c.x() + 3, c.y());
    path.lineTo(c.x() - 3, c.y() + 6);
    painter->drawPath(path);
    painter->restore();
}

QSize TPackageItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Sixteen pixels more than the style asks for, and at least 40: a hint of 17 gives 40, a hint
    // of 30 gives 46.
    s.setHeight(std::max(s.height() + 16, 40));
    return s;
}

TPackagePage::TPackagePage(QWidget* parent) : QWidget(parent), form_(std::make_unique<Ui::TPackagePageForm>()) {
    form_->setupUi(this);
    setObjectName("framePackageSelection1");
    setAttribute(Qt::WA_StyledBackground, true);
    model_ = new TPackageListModel(this);
    QListView* list = form_->ListViewPackages;
    list->setModel(model_);
    list->setItemDelegate(new TPackageItemDelegate(list));
    list->setProperty("styleLookup", "packageList");
    form_->LayoutPackageGroups->setAttribute(Qt::WA_StyledBackground, true);
    // One group, none checked when the page is made.
    for (int g = 1; g <= 5; ++g) {
        controls::TKRadioButton* rb = Radio(g);
        rb->SetGroupName("PackageGroups");
        rb->SetOnChange([this, g](QObject* sender) {
            auto* b = qobject_cast<QRadioButton*>(sender);
            if (b && b->isChecked() && OnGroupChecked) OnGroupChecked(g);
        });
    }
    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && OnItemClick) OnItemClick(index.row());
    });
    // Enter on the current row is reported by activated and not by clicked, so the keyboard needs
    // this second connection.
    connect(list, &QListView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid() && OnItemClick) OnItemClick(index.row());
    });
}

TPackagePage::~TPackagePage() = default;

QListView* TPackagePage::ListViewPackages() const { return form_->ListViewPackages; }

// Groups run from 1 to 5. Another number gives nullptr, which a caller with a group of its own has
// to test; the constructor's loop stays within the range.
controls::TKRadioButton* TPackagePage::Radio(int group) const {
    switch (group) {
        case 1: return form_->rbPackagePersonal;
        case 2: return form_->rbPackageBusiness;
        case 3: return form_->rbPackageHomeloan;
        case 4: return form_->rbPackageOptionPolicies;
        case 5: return form_->rbPackageStudent;
        default: return nullptr;
    }
}

}  // namespace vx::quoteeditor
