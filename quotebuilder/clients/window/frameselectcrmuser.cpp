/*
 * Lists clients under headers and hands the host the one picked. RowSource delivers the rows,
 * BuildCRMPickerItems turns them into items with the kind and the exclusions applied, and the
 * model keeps these items beside the indices that match the search text, so typing narrows the
 * list without another load. The choice lives in choice_, apart from the list's own selection, so
 * narrowing the list leaves it alone; RaiseSelected reports it to the host.
 * FrameInitializeBeforeShow comes first because it empties the choice and the exclusions;
 * exclusions are added after it and before LoadAndRefreshAllUsers, which applies them.
 */
#include "quotebuilder/clients/window/frameselectcrmuser.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <exception>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "app/controls/window/rowpick.h"

#include <ui_frameselectcrmuser.h>

namespace vx {

namespace {

// The host hears of a click on the list this long after it.
constexpr int kItemClickDelayMs = 250;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Client items show their text over a grey detail line; letter headers are grey bands.
class TCRMUserRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height depends on the kind of row; the width stays the base delegate's. The frame
    // turns uniform item sizes off so that the view asks for each row's height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(index.data(TCRMUserListModel::IsHeaderRole).toBool() ? kCRMPickerHeaderHeight
                                                                            : kCRMPickerClientHeight);
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const QRect r = option.rect;
        QFont font = option.font;
        if (index.data(TCRMUserListModel::IsHeaderRole).toBool()) {
            painter->fillRect(r, QColor(0xEE, 0xEE, 0xEE));
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(QColor(0x00, 0x33, 0x66));
            painter->drawText(r.adjusted(10, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        } else {
            // Only client rows have a selected look, since flags() keeps headers from being
            // selected.
            if (option.state & QStyle::State_Selected) painter->fillRect(r, QColor(0xFF, 0xE4, 0xE6));
            painter->setFont(font);
            painter->setPen(QColor(0x33, 0x33, 0x33));
            const QFontMetrics fm(font);
            // The upper half of the row holds the text and the lower half the detail. The text is
            // cut at the row's width less 22, which is the 14 inset on the left plus the 8 on the
            // right.
            painter->drawText(r.adjusted(14, 2, -8, -r.height() / 2), Qt::AlignBottom | Qt::AlignLeft,
                              fm.elidedText(index.data().toString(), Qt::ElideRight, r.width() - 22));
            QFont small = font;
            // pixelSize() is -1 for a font set in points, and such a font gets 11 here. Otherwise
            // the detail is 2 pixels smaller but at least 9: 14 gives 12, while 10 would give 8
            // and is raised to 9.
            small.setPixelSize(std::max(9, font.pixelSize() > 0 ? font.pixelSize() - 2 : 11));
            painter->setFont(small);
            painter->setPen(QColor(0x66, 0x66, 0x66));
            const QFontMetrics sfm(small);
            painter->drawText(r.adjusted(14, r.height() / 2, -8, -2), Qt::AlignTop | Qt::AlignLeft,
                              sfm.elidedText(index.data(TCRMUserListModel::DetailRole).toString(), Qt::ElideRight,
                                             r.width() - 22));
            painter->setPen(QColor(0xCC, 0xCC, 0xCC));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        }
        painter->restore();
    }
};

}  // namespace

// ---------------------------------------------------------------------------------
// The list model

TCRMUserListModel::TCRMUserListModel(QObject* parent) : QAbstractListModel(parent) {}

// A list has no child rows, so a valid parent has to answer 0.
int TCRMUserListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant TCRMUserListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const TCRMPickerItem& item = ItemAt(index.row());
    switch (role) {
        case Qt::DisplayRole: return Q(item.Text);
        case Qt::ForegroundRole: return QColor(0x33, 0x33, 0x33);
        case DetailRole: return Q(item.Detail);
        case TagRole: return item.Tag;
        case IsHeaderRole: return item.IsHeader;
        default: return {};
    }
}

// Unlike data(), this checks only that the index is valid; a row beyond the shown ones makes
// ItemAt throw.
Qt::ItemFlags TCRMUserListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // A header can be clicked (it empties the choice) but never stays selected.
    if (ItemAt(index.row()).IsHeader) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The search text is kept, so new items arrive already narrowed by it. The reset makes an attached
// view drop its selection and current row.
void TCRMUserListModel::SetItems(std::vector<TCRMPickerItem> items) {
    beginResetModel();
    items_ = std::move(items);
    Refilter();
    endResetModel();
}

void TCRMUserListModel::SetSearchText(const std::string& text) {
    // Leaving early on the same text also spares the view a reset, which would lose its selection.
    if (text == search_) return;
    beginResetModel();
    search_ = text;
    Refilter();
    endResetModel();
}

// Goes from the shown row to the item's index and from there to the item: with shown_ holding 0
// and 3, row 1 is items_[3]. A row out of range throws std::out_of_range. The reference holds only
// until the next SetItems.
const TCRMPickerItem& TCRMUserListModel::ItemAt(int row) const {
    return items_.at(static_cast<std::size_t>(shown_.at(static_cast<std::size_t>(row))));
}

// Headers are passed over whatever their tag is. An item that the search has narrowed away counts
// as not found and gives -1.
int TCRMUserListModel::ShownRowOfTag(int tag) const {
    for (int row = 0; row < rowCount(); ++row) {
        const TCRMPickerItem& item = ItemAt(row);
        if (!item.IsHeader && item.Tag == tag) return row;
    }
    return -1;
}

// Must run between beginResetModel and endResetModel, since it replaces the rows under the view.
// It needs one flag per item from CRMPickerItemsMatching, and keeps the items in their order.
void TCRMUserListModel::Refilter() {
    shown_.clear();
    const std::vector<bool> keep = CRMPickerItemsMatching(items_, search_);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (keep[i]) shown_.push_back(static_cast<int>(i));
}

// ---------------------------------------------------------------------------------
// The frame

TframeSelectCRMUser::TframeSelectCRMUser(QWidget* parent) : QFrame(parent) {
    LogMessage("TframeSelectCRMUser.Create");
    form_ = std::make_unique<Ui::TframeSelectCRMUserForm>();
    form_->setupUi(this);
    list_ = form_->ListViewUsers;
    edit1_ = form_->Edit1;
    labelSelectClient_ = form_->LabelSelectClient;
    rbUsers_ = form_->rbUsers;
    rbLegalEntity_ = form_->rbLegalEntity;
    btnAddClient_ = form_->btnAddClient;
    btnDeleteClient_ = form_->btnDeleteClient;
    cancel_ = form_->LayoutCancelExistingCRMUser;

    model_ = new TCRMUserListModel(this);
    list_->setModel(model_);
    list_->setItemDelegate(new TCRMUserRowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Header and client rows differ in height, so the view must not take the first row's size for
    // all of them.
    list_->setUniformItemSizes(false);
    controls::SetStyleLookup(list_, "corvanelistview");
    controls::SetStyleLookup(edit1_, "corvaneedit");
    controls::TFMXFontChanger::SetDefaultFont(this);

    // The hook is looked up at each click, so a host can set it after construction. Once set, it
    // replaces the frame's own handling entirely.
    controls::OnRowPicked(list_, [this](const QModelIndex& index) {
        if (OnListViewUsersItemClick) OnListViewUsersItemClick(index.row());
        else ListViewUsersItemClick(index.row());
    });
    connect(btnAddClient_, &QToolButton::clicked, this, [this] {
        if (OnAddClientClick) OnAddClientClick();
    });
    connect(btnDeleteClient_, &QToolButton::clicked, this, [this] {
        if (OnDeleteClientClick) OnDeleteClientClick();
    });
    connect(cancel_, &QToolButton::clicked, this, [this] { LayoutCancelExistingCRMUserClick(); });
    connect(rbUsers_, &QRadioButton::toggled, this, [this](bool on) { rbUsersChange(on); });
    connect(rbLegalEntity_, &QRadioButton::toggled, this, [this](bool on) { rbLegalEntityChange(on); });
    connect(edit1_, &QLineEdit::textChanged, this, [this] { TMSFMXSearchEdit1ChangeTracking(); });
}

// Defined here because form_ owns a type that the header only declares; destroying it needs the
// full type from the ui header.
TframeSelectCRMUser::~TframeSelectCRMUser() { LogMessage("TframeSelectCRMUser.Destroy"); }

// Prepares the frame without loading anything. FInitializing covers the setChecked call below,
// whose toggled signal would otherwise ask the host and start a load.
void TframeSelectCRMUser::FrameInitializeBeforeShow(bool ShowLegalEntity) {
    FInitializing = true;
    FExcludedCRMIDArray.clear();
    choice_.Clear();
    FShowLegalEntity = ShowLegalEntity;
    model_->SetSearchText({});
    if (ShowLegalEntity) {
        rbUsers_->show();
        rbLegalEntity_->show();
        labelSelectClient_->hide();
        rbUsers_->setChecked(true);
    } else {
        rbUsers_->hide();
        rbLegalEntity_->hide();
        labelSelectClient_->show();
    }
    FInitializing = false;
}

void TframeSelectCRMUser::LoadAndRefreshAllUsers() {
    // Blocked, so that emptying the search does not narrow the old list once more.
    {
        const QSignalBlocker quiet(edit1_);
        edit1_->clear();
    }
    // The blocked edit sends no textChanged, so the model's search text has to be emptied
    // directly.
    model_->SetSearchText({});
    // Painting stays off from here until the new items are in, so the emptied list is not drawn in
    // between.
    list_->setUpdatesEnabled(false);
    model_->Clear();
    std::vector<TCRMPickerRow> rows;
    // A failing source is logged, and whatever rows it delivered before failing are still built
    // into items. If the building fails, the list stays empty, as it was cleared above.
    try {
        if (RowSource) RowSource(rows);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TframeSelectCRMUser.LoadAndRefreshAllUsers) ") + e.what());
    }
    try {
        model_->SetItems(BuildCRMPickerItems(rows, FShowLegalEntity, FExcludedCRMIDArray, Texts));
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TframeSelectCRMUser.LoadAndRefreshAllUsers) ") + e.what());
    }
    controls::TFMXFontChanger::SetDefaultFont(list_);
    list_->setUpdatesEnabled(true);
    list_->clearSelection();
    list_->setCurrentIndex({});
    // A preset id serves one refresh only and is then set back to -1, which stands for none. It
    // goes into the choice without a call to OnUserSelectedCallback.
    if (FSelectItemAfterRefreshCRMID >= 0) choice_.Set(FSelectItemAfterRefreshCRMID);
    FSelectItemAfterRefreshCRMID = -1;
}

// Changes the kind from code: the radio buttons stay as they are, MayChangeUserType is not asked
// and OnUserTypeChanged is not raised.
void TframeSelectCRMUser::RefreshDisplayItems(bool IsLegalEntity) {
    FShowLegalEntity = IsLegalEntity;
    LoadAndRefreshAllUsers();
}

void TframeSelectCRMUser::TimerUpdateListboxTimer() {
    LoadAndRefreshAllUsers();
    ScrollToSelected();
}

void TframeSelectCRMUser::ScrollToSelected() {
    const QModelIndex current = list_->currentIndex();
    if (current.isValid()) list_->scrollTo(current);
}

// Empties the list, the exclusions and the search, but leaves choice_ as it is.
void TframeSelectCRMUser::ClearAllUsers() {
    FExcludedCRMIDArray.clear();
    list_->setUpdatesEnabled(false);
    model_->Clear();
    list_->setUpdatesEnabled(true);
    const QSignalBlocker quiet(edit1_);
    edit1_->clear();
    model_->SetSearchText({});
}

void TframeSelectCRMUser::ClearCRMExcludedList() { FExcludedCRMIDArray.clear(); }

// Takes effect at the next load; rows already shown are not removed.
void TframeSelectCRMUser::AddCRMExcludedList(int crmid) { FExcludedCRMIDArray.push_back(crmid); }

void TframeSelectCRMUser::btnAddExistingCRMUserClick() {
    const QModelIndex current = list_->currentIndex();
    // The current row and the selected row are separate things in a view: clearing the selection
    // can leave a row current. Only a row that is both counts as picked.
    if (!current.isValid() || !list_->selectionModel()->isSelected(current)) return;
    const int tag = model_->ItemAt(current.row()).Tag;
    if (tag <= 0) return;
    choice_.Set(tag);
    RaiseSelected();
}

// Reports at once, without the delay that a click on the list has.
void TframeSelectCRMUser::LayoutCancelExistingCRMUserClick() {
    choice_.Cancel();
    RaiseSelected();
}

void TframeSelectCRMUser::ListViewUsersItemClick(int shownRow) {
    // The row is turned into a tag right away, because narrowing the list during the wait could
    // put another client at that row. A row out of range becomes -1.
    const int tag = shownRow >= 0 && shownRow < model_->rowCount() ? model_->ItemAt(shownRow).Tag : -1;
    choice_.ItemClicked(tag);
    // The choice is read when the call runs, so a later click within the wait wins.
    controls::TDelayedExecution::Execute(this, std::function<void()>([this] { RaiseSelected(); }), kItemClickDelayMs);
}

void TframeSelectCRMUser::RaiseSelected() {
    if (OnUserSelectedCallback) OnUserSelectedCallback(choice_.Selected());
}

// Runs after the button has already switched, so a refusal has to switch it back. Without a hook
// each change is allowed.
bool TframeSelectCRMUser::KindChangeAllowed(bool legalEntity) {
    if (!MayChangeUserType || MayChangeUserType(legalEntity)) return true;
    // The other button back on, quietly: nothing is reloaded or reported.
    const QSignalBlocker quietUsers(rbUsers_);
    // Checking one button also unchecks the other, and both would emit toggled, so both are
    // blocked.
    const QSignalBlocker quietEntities(rbLegalEntity_);
    (legalEntity ? rbUsers_ : rbLegalEntity_)->setChecked(true);
    return false;
}

void TframeSelectCRMUser::rbUsersChange(bool checked) {
    // Switching kinds toggles both buttons; ignoring the one going off leaves a single load per
    // switch. The order of the tests keeps the host from being asked during initialization or for
    // the button going off.
    if (FInitializing || !checked || !KindChangeAllowed(false)) return;
    FShowLegalEntity = false;
    LoadAndRefreshAllUsers();
    if (OnUserTypeChanged) OnUserTypeChanged(false);
}

void TframeSelectCRMUser::rbLegalEntityChange(bool checked) {
    if (FInitializing || !checked || !KindChangeAllowed(true)) return;
    FShowLegalEntity = true;
    // The load comes before the callback, so the host hears of the change with the new list in
    // place.
    LoadAndRefreshAllUsers();
    if (OnUserTypeChanged) OnUserTypeChanged(true);
}

// Runs on each edit of the text. A changed text resets the model and so drops the highlighted row,
// while choice_ keeps the client picked before.
void TframeSelectCRMUser::TMSFMXSearchEdit1ChangeTracking() { model_->SetSearchText(edit1_->text().toStdString()); }

}  // namespace vx
