#include "quotebuilder/clients/window/frameselectcrmuser.h"

#include <stdexcept>

namespace vx {

TCRMUserListModel::TCRMUserListModel(QObject* parent) : QAbstractListModel(parent) {}
int TCRMUserListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}
QVariant TCRMUserListModel::data(const QModelIndex&, int) const { return {}; }
Qt::ItemFlags TCRMUserListModel::flags(const QModelIndex& index) const { return QAbstractListModel::flags(index); }
void TCRMUserListModel::SetItems(std::vector<TCRMPickerItem> items) {
    beginResetModel();
    items_ = std::move(items);
    Refilter();
    endResetModel();
}
void TCRMUserListModel::SetSearchText(const std::string& text) {
    beginResetModel();
    search_ = text;
    Refilter();
    endResetModel();
}
const TCRMPickerItem& TCRMUserListModel::ItemAt(int row) const { return items_.at(shown_.at(row)); }
int TCRMUserListModel::ShownRowOfTag(int) const { return -1; }
void TCRMUserListModel::Refilter() {
    shown_.clear();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) shown_.push_back(i);
}

TframeSelectCRMUser::TframeSelectCRMUser(QWidget* parent) : QWidget(parent) {
    model_ = new TCRMUserListModel(this);
}
TframeSelectCRMUser::~TframeSelectCRMUser() = default;
void TframeSelectCRMUser::FrameInitializeBeforeShow(bool) {}
void TframeSelectCRMUser::LoadAndRefreshAllUsers() {}
void TframeSelectCRMUser::RefreshDisplayItems(bool) {}
void TframeSelectCRMUser::TimerUpdateListboxTimer() {}
void TframeSelectCRMUser::ClearAllUsers() {}
void TframeSelectCRMUser::ClearCRMExcludedList() {}
void TframeSelectCRMUser::AddCRMExcludedList(int) {}
void TframeSelectCRMUser::btnAddExistingCRMUserClick() {}
void TframeSelectCRMUser::LayoutCancelExistingCRMUserClick() {}
void TframeSelectCRMUser::ListViewUsersItemClick(int) {}
void TframeSelectCRMUser::RaiseSelected() {}
void TframeSelectCRMUser::rbUsersChange() {}
void TframeSelectCRMUser::rbLegalEntityChange() {}

}  // namespace vx
