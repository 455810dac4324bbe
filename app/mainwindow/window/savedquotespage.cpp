/*
 * Shows the quotes of the library folder in a summary list, a detail list behind it and a status
 * panel for one quote. ScanQuoteLibrary reads the rows, on a worker for a normal load and directly
 * for the return from the editor. They go into list_, which filters and sorts them, and the two
 * models are refilled from it. shownFile_ names the quote in the panel and is what Open acts on;
 * UpdateProposalDetails keeps the two in step. Longer steps put up the busy overlay and run after
 * a paint. Widgets, models and list_ belong to the main thread.
 */
#include "app/mainwindow/window/savedquotespage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <sys/stat.h>

#include <thread>

#include <ui_savedquotespage.h>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/delayedexecution.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

namespace {

// Sort, status and open steps wait this long so that the busy overlay paints first.

bool IsSavedQuoteFile(const std::string& path) {
    // Accepts regular files only. stat follows links, so a link to a regular file passes, while an
    // empty path, a missing file or a folder does not.
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// --- the lists' model and look ---------------------------------------------------

void TProposalListModel::SetItems(std::vector<TProposalItem> items) {
    // A reset makes the view forget its current item without a currentChanged signal.
    // PanelFollowsSelection therefore does not run on a refill, and the callers have to deal with
    // the status panel themselves.
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void TProposalListModel::RemoveItem(int row) {
    // A view with nothing current reports row -1, which is ignored here like a row past the end.
    if (row < 0 || row >= static_cast<int>(items_.size())) return;
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
}

int TProposalListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has rows, and an item has no children.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant TProposalListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(items_.size())) return {};
    const TProposalItem& item = items_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(item.Text);
        case DetailRole: return QString::fromStdString(item.Detail);
        case TagRole: return item.Tag;
        case FileNameRole: return QString::fromStdString(item.FileName);
        case ChevronRole: return item.Chevron;
        case HeaderRole: return item.Kind == TProposalItemKind::Header;
        default: return {};
    }
}

Qt::ItemFlags TProposalListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // A header stays enabled but cannot be selected.
    if (index.data(HeaderRole).toBool()) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Draws a header as a grey band with one bold line, and any other item as two lines with an
// optional chevron. The offsets here and the heights in sizeHint belong together and must be
// changed together.
void TProposalItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The view hands the same painter to one row after another, so each way out of this method has
    // to restore it.
    painter->save();
    const QRect r = option.rect;
    QFont font = option.font;
    if (index.data(TProposalListModel::HeaderRole).toBool()) {
        painter->fillRect(r, QColor("#CCCCCC"));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QColor("#003366"));
        painter->drawText(r.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(r, selected ? QColor("#FFB6C1") : QColor(Qt::white));
    painter->setPen(QColor("#CCCCCC"));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    const bool chevron = index.data(TProposalListModel::ChevronRole).toBool();
    // The chevron needs more room on the right. In a row 300 wide the text gets 300 - 12 - 10 =
    // 278 pixels without it and 300 - 12 - 30 = 258 with it.
    const QRect text = r.adjusted(12, 4, chevron ? -30 : -10, -4);
    QFont detailFont = font;
    // The detail line is two pixels smaller but at least 9: 14 gives 12, and 10 gives 9. A font
    // sized in points reports a pixel size of -1, and 11 is used then.
    detailFont.setPixelSize(qMax(9, font.pixelSize() > 0 ? font.pixelSize() - 2 : 11));
    const QFontMetrics fm(font), dm(detailFont);
    painter->setFont(font);
    painter->setPen(QColor("#333333"));
    painter->drawText(QRect(text.left(), text.top(), text.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    // On the pink of a chosen row the mid grey and the red read too faintly: dark grey.
    painter->setFont(detailFont);
    painter->setPen(QColor(selected ? "#333333" : "#666666"));
    painter->drawText(QRect(text.left(), text.top() + fm.height() + 2, text.width(), dm.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      dm.elidedText(index.data(TProposalListModel::DetailRole).toString(), Qt::ElideRight, text.width()));
    if (chevron) {
        QFont big = font;
        big.setPixelSize(qMax(16, fm.height() + 4));
        big.setBold(true);
        painter->setFont(big);
        painter->setPen(QColor(selected ? "#333333" : "#E11B22"));
        painter->drawText(QRect(r.right() - 28, r.top(), 20, r.height()), Qt::AlignCenter, QStringLiteral("\u203A"));
    }
    painter->restore();
}

QSize TProposalItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics fm(option.font);
    if (index.data(TProposalListModel::HeaderRole).toBool()) return {200, fm.height() + 10};
    // Two lines and their margins: a font height of 16 gives 46, against 26 for a header. paint
    // puts the second line at 4 + 16 + 2 = 22, which leaves 24 for it.
    return {200, fm.height() * 2 + 14};
}

// --- the page --------------------------------------------------------------------

TSavedQuotesPage::TSavedQuotesPage(TSavedQuotesPageHost host, QWidget* parent)
    : QWidget(parent),
      host_(std::move(host)),
      form_(std::make_unique<Ui::TSavedQuotesPageForm>()),
      summary_(std::make_unique<TProposalListModel>()),
      detail_(std::make_unique<TProposalListModel>()),
      alive_(std::make_shared<bool>(true)) {
    setObjectName("TabLibraryContent");
    form_->setupUi(this);
    for (QListView* view : {form_->ListViewProposals, form_->ListViewProposalDetail}) {
        view->setItemDelegate(new TProposalItemDelegate(view));
        // Headers and items differ in height, so the view must ask for the size of each row.
        view->setUniformItemSizes(false);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // The models have to be set before the selection signals are connected below, because setModel
    // gives a view a new selection model.
    form_->ListViewProposals->setModel(summary_.get());
    form_->ListViewProposalDetail->setModel(detail_.get());
    form_->edtSearchProposals->setPlaceholderText("Search");
    // The starting choices are made before any signal is connected, so they start neither a refill
    // nor an overlay.
    form_->cbProposalSort->setCurrentIndex(0);
    form_->cbSavedQuotesStatusSearchOption->setCurrentIndex(0);
    form_->TabControlProposals->setCurrentIndex(0);

    connect(form_->cbProposalSort, &QComboBox::currentIndexChanged, this, [this] {
        // A new sort order refills the summary, so that tab is brought to the front first.
        form_->TabControlProposals->setCurrentIndex(0);
        ShowLoading("Initialising...");
        TDelayedExecution::Execute(this, std::function<void()>([this] { PopulateProposalsFromDataSet(true); }),
                                   TDelayedExecution::AfterPaint);
    });
    // Typing filters at once and without the overlay, which would disable the page area under the
    // search field.
    connect(form_->edtSearchProposals, &QLineEdit::textChanged, this, [this] { FilterProposals(nullptr, false); });
    for (QCheckBox* box : {form_->chkApplicants, form_->chkLifeAssureds, form_->chkFreeText})
        connect(box, &QCheckBox::toggled, this, [this, box] { OnSearchFieldCheck(box); });
    connect(form_->cbSavedQuotesStatusSearchOption, &QComboBox::currentIndexChanged, this, [this] {
        ShowLoading("Updating...");
        TDelayedExecution::Execute(this, std::function<void()>([this] {
                                       FilterProposals(form_->cbSavedQuotesStatusSearchOption, true);
                                   }),
                                   TDelayedExecution::AfterPaint);
    });
    connect(form_->ListViewProposals, &QListView::clicked, this,
            [this](const QModelIndex& i) { ListViewProposalsItemClick(i.row()); });
    connect(form_->ListViewProposalDetail, &QListView::clicked, this,
            [this](const QModelIndex& i) { ListViewProposalDetailItemClick(i.row()); });
    // Enter on an item presses it; moving the selection away empties the panel.
    connect(form_->ListViewProposals, &QListView::activated, this,
            [this](const QModelIndex& i) { ListViewProposalsItemClick(i.row()); });
    connect(form_->ListViewProposalDetail, &QListView::activated, this,
            [this](const QModelIndex& i) { ListViewProposalDetailItemClick(i.row()); });
    for (QListView* view : {form_->ListViewProposals, form_->ListViewProposalDetail})
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { PanelFollowsSelection(); });
    connect(form_->LayoutProposalsSubReportsBack, &QToolButton::clicked, this,
            [this] { LayoutProposalsSubReportsBackClick(); });
    connect(form_->TabControlSavedQuotes, &QTabWidget::currentChanged, this,
            [this](int index) { TabControlSavedQuotesChange(index); });
}

TSavedQuotesPage::~TSavedQuotesPage() { *alive_ = false; }

QWidget* TSavedQuotesPage::EAppTab() const { return form_->TabItemSavedQuotesEApp; }

void TSavedQuotesPage::SetStatusPanel(QWidget* panel) {
    if (statusPanel_ == panel) return;
    // Taking a widget out of a layout neither deletes nor reparents it, so the former panel
    // remains its owner's concern.
    if (statusPanel_) form_->layoutStatus->removeWidget(statusPanel_);
    statusPanel_ = panel;
    if (!panel) return;
    form_->layoutStatus->addWidget(panel);
    // A panel set late appears at once if a quote is already chosen and its file still exists.
    panel->setVisible(IsSavedQuoteFile(shownFile_));
}

void TSavedQuotesPage::ShowLoading(const std::string& msg, bool animation) {
    if (host_.ShowLoading) host_.ShowLoading(msg, true, animation, true);
}

void TSavedQuotesPage::HideLoading() {
    if (host_.HideLoading) host_.HideLoading();
}

std::string TSavedQuotesPage::LibraryFolder() const {
    return host_.QuoteLibraryFolder ? host_.QuoteLibraryFolder() : Folders().sQuoteLibPath;
}

// Puts the tab, the search text and the status back to their starting values. It does not fill the
// lists; loading is a step of its own.
void TSavedQuotesPage::PageShown() {
    {
        // Without the blockers each reset below would run its handler and filter or empty the
        // lists on the way.
        const QSignalBlocker quietTabs(form_->TabControlSavedQuotes);
        const QSignalBlocker quietSearch(form_->edtSearchProposals);
        const QSignalBlocker quietStatus(form_->cbSavedQuotesStatusSearchOption);
        form_->TabControlSavedQuotes->setCurrentWidget(form_->TabItemSavedQuotesLocal);
        form_->edtSearchProposals->clear();
        form_->cbSavedQuotesStatusSearchOption->setCurrentIndex(0);
    }
    TQuoteFilter none;
    // The search-field boxes are not reset above, so their setting is carried over; otherwise the
    // filter and the boxes would disagree.
    none.Fields = list_.Filter().Fields;
    list_.SetFilter(none);
    int type = 0;
    if (host_.DefaultAdviserType) {
        type = host_.DefaultAdviserType();
    } else {
        try {
            // If this lookup throws, type keeps the value 0 and the choice of tabs below goes on
            // with it.
            type = static_cast<int>(advisers::TRegistrationHelper::GetUserType(
                advisers::TRegistrationHelper::GetDefaultRegisteredUser()));
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(TSavedQuotesPage.PageShown) ") + e.what());
        }
    }
    using advisers::TKApplicationUserType;
    const bool eapp = type == static_cast<int>(TKApplicationUserType::mautBroker) ||
                      type == static_cast<int>(TKApplicationUserType::mautFinancialPlanner);
    form_->TabControlSavedQuotes->setTabVisible(form_->TabControlSavedQuotes->indexOf(form_->TabItemSavedQuotesEApp),
                                                eapp);
}

void TSavedQuotesPage::TimerLoadProposalsTimer() {
    form_->TabControlProposals->setCurrentIndex(0);
    if (host_.HideProgressBar) host_.HideProgressBar();
    ShowLoading("Loading quotes...", true);
    // Holds off F5 until TakeRows has put the rows in, so the key cannot start a second scan
    // beside this one.
    loading_ = true;
    const std::string folder = LibraryFolder();
    QPointer<TSavedQuotesPage> self(this);
    std::thread([self, folder] {
        // The worker touches no widget and no member, just its copy of the folder. After a failed
        // scan the rows are still handed over, empty, so that TakeRows runs and removes the
        // overlay.
        std::vector<TSavedQuoteRow> rows;
        try {
            rows = ScanQuoteLibrary(folder);
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(TSavedQuotesPage.LoadLibraryMemTable) ") + e.what());
        }
        // Handed to the main thread; dropped there when the page has gone.
        QMetaObject::invokeMethod(
            qApp, [self, rows = std::move(rows)]() mutable {
                if (self) self->TakeRows(std::move(rows));
            },
            Qt::QueuedConnection);
    }).detach();
}

void TSavedQuotesPage::TakeRows(std::vector<TSavedQuoteRow> rows) {
    list_.SetRows(std::move(rows));
    PopulateProposalsFromDataSet(false);
    HideLoading();
    loading_ = false;
    // Comes after HideLoading, because the overlay is shown with the page area disabled and a
    // disabled field cannot take the keyboard.
    form_->edtSearchProposals->setFocus();
}

void TSavedQuotesPage::PopulateProposalsFromDataSet(bool ShowBusy) {
    if (ShowBusy) {
        if (host_.HideProgressBar) host_.HideProgressBar();
        ShowLoading("Initialising...");
    }
    // The refill drops the current item, so the panel is emptied rather than left showing a quote
    // that is no longer chosen.
    UpdateProposalDetails("", false);
    // A combo box with nothing chosen reports -1, which is raised to 0, the first sort order.
    list_.SetSort(static_cast<TProposalSort>(std::max(0, form_->cbProposalSort->currentIndex())));
    summary_->SetItems(list_.Summary());
    if (ShowBusy) HideLoading();
}

void TSavedQuotesPage::OnSearchFieldCheck(QCheckBox* sender) { FilterProposals(sender, true); }

// Reads the search text, boxes and status afresh and refills the list in view. Sender matters only
// when it is one of the three boxes; AdjustSearchFieldChecks is then told which one was changed.
// For the status box or null the sender is None.
void TSavedQuotesPage::FilterProposals(QObject* Sender, bool ShowBusy) {
    TSearchFieldSender from = TSearchFieldSender::None;
    if (Sender == form_->chkApplicants) from = TSearchFieldSender::Applicants;
    if (Sender == form_->chkLifeAssureds) from = TSearchFieldSender::LifeAssureds;
    if (Sender == form_->chkFreeText) from = TSearchFieldSender::FreeText;
    const TSearchFields fields = AdjustSearchFieldChecks(
        {form_->chkApplicants->isChecked(), form_->chkLifeAssureds->isChecked(), form_->chkFreeText->isChecked()}, from);
    {
        // The boxes are written back quietly, or each change would come in again through
        // OnSearchFieldCheck.
        const QSignalBlocker a(form_->chkApplicants), l(form_->chkLifeAssureds), f(form_->chkFreeText);
        form_->chkApplicants->setChecked(fields.Applicants);
        form_->chkLifeAssureds->setChecked(fields.LifeAssureds);
        form_->chkFreeText->setChecked(fields.FreeText);
    }
    list_.SetFilter({form_->edtSearchProposals->text().toStdString(), fields,
                     static_cast<TStatusOption>(std::max(0, form_->cbSavedQuotesStatusSearchOption->currentIndex()))});
    // The status handler has already put up the overlay, so with ShowBusy each of the three
    // branches has to end by hiding it. On the detail tab the item chosen in the summary decides
    // what is refilled.
    if (!DetailTabShowing()) {
        PopulateProposalsFromDataSet(ShowBusy);
    } else if (const TProposalItem* item = SelectedSummaryItem()) {
        FillDetail(item->Text, ShowBusy);
    } else if (ShowBusy) {
        HideLoading();
    }
}

// Empties the panel at once and, when a file is named, shows its quote after the next paint. An
// empty name without ShowBusy just empties it. A file that has gone by then leaves the panel
// empty.
void TSavedQuotesPage::UpdateProposalDetails(const std::string& FileName, bool ShowBusy) {
    // A quote asked for from a list hands the keyboard to its Open once shown: the busy
    // overlay meanwhile takes it from the list and would leave it nowhere.
    QWidget* focused = QApplication::focusWidget();
    const bool fromList = focused && (focused == form_->ListViewProposals || focused == form_->ListViewProposalDetail);
    if (ShowBusy) ShowLoading("Loading quote information...");
    if (statusPanel_) statusPanel_->hide();
    // Cleared before the wait, so Open pressed meanwhile finds no file and does not open the
    // former quote.
    shownFile_.clear();
    // Only the latest request shows its quote: one still waiting is dropped.
    const int request = ++panelRequest_;
    // The number has been raised by now, so emptying the panel also cancels a waiting quote: one
    // asked for as request 4 finds panelRequest_ at 5 and is not shown.
    if (FileName.empty() && !ShowBusy) return;
    TDelayedExecution::Execute(this, std::function<void()>([this, FileName, ShowBusy, request, fromList] {
                                   if (request == panelRequest_ && IsSavedQuoteFile(FileName)) {
                                       // The status of the former quote is closed before the next
                                       // one is shown.
                                       if (host_.FinalizeQuoteStatus) host_.FinalizeQuoteStatus();
                                       if (host_.ShowQuoteStatus) host_.ShowQuoteStatus(FileName);
                                       shownFile_ = FileName;
                                       if (statusPanel_) statusPanel_->show();
                                   }
                                   // Done for an overtaken request too, since each busy request
                                   // asked for the overlay itself.
                                   if (ShowBusy) HideLoading();
                                   // The button is found by its object name. If it is renamed in
                                   // the panel, this still compiles but the keyboard is no longer
                                   // handed over.
                                   QWidget* open = statusPanel_ && !shownFile_.empty()
                                                       ? statusPanel_->findChild<QWidget*>("btnOpenProposal")
                                                       : nullptr;
                                   if (fromList && open && open->isVisible() && open->isEnabled())
                                       open->setFocus(Qt::OtherFocusReason);
                               }),
                               TDelayedExecution::AfterPaint);
}

// The pointer leads into the model's own items and is good only until the next SetItems or
// RemoveItem. Null means that nothing is current or that the current row is a header.
const TProposalItem* TSavedQuotesPage::SelectedSummaryItem() const {
    const QModelIndex i = form_->ListViewProposals->currentIndex();
    if (!i.isValid() || i.row() >= static_cast<int>(summary_->Items().size())) return nullptr;
    const TProposalItem& item = summary_->Items()[static_cast<std::size_t>(i.row())];
    return item.Kind == TProposalItemKind::Header ? nullptr : &item;
}

const TProposalItem* TSavedQuotesPage::SelectedDetailItem() const {
    const QModelIndex i = form_->ListViewProposalDetail->currentIndex();
    if (!i.isValid() || i.row() >= static_cast<int>(detail_->Items().size())) return nullptr;
    return &detail_->Items()[static_cast<std::size_t>(i.row())];
}

void TSavedQuotesPage::ListViewProposalsItemClick(int row) {
    if (row < 0 || row >= static_cast<int>(summary_->Items().size())) return;
    // Copied, so the text stays valid whatever the steps below do to the lists.
    const TProposalItem item = summary_->Items()[static_cast<std::size_t>(row)];
    if (item.Kind == TProposalItemKind::Header || item.Tag <= 0) return;
    // In the summary, Tag 1 marks an item with a single quote, which goes straight to the panel; a
    // higher Tag opens the detail list. In the detail list the same field is a record number
    // instead.
    if (item.Tag == 1) {
        const std::string file = list_.FirstFileFor(item.Text);
        if (!file.empty()) UpdateProposalDetails(file, true);
        return;
    }
    // The detail list has nothing chosen yet: no quote of another item stays in view.
    UpdateProposalDetails("", false);
    FillDetail(item.Text, true);
    form_->TabControlProposals->setCurrentWidget(form_->TabItemProposalSubDetail);
}

void TSavedQuotesPage::FillDetail(const std::string& itemText, bool ShowBusy) {
    if (ShowBusy) ShowLoading("Reading data...");
    // Copied because UpdateProposalDetails clears shownFile_, and the comparison below needs the
    // name from before the refill.
    const std::string shown = shownFile_;
    detail_->SetItems(list_.DetailFor(itemText));
    // The quote shown stays chosen while the new list still holds it.
    const std::vector<TProposalItem>& items = detail_->Items();
    bool kept = false;
    for (std::size_t i = 0; i < items.size() && !shown.empty(); ++i) {
        if (items[i].FileName != shown) continue;
        // Putting the choice back must not count as a move of the selection, which would run
        // PanelFollowsSelection.
        const QSignalBlocker quiet(form_->ListViewProposalDetail->selectionModel());
        form_->ListViewProposalDetail->setCurrentIndex(detail_->index(static_cast<int>(i)));
        kept = true;
        break;
    }
    // The filter has taken the shown quote out of the list, so the panel may not keep it.
    if (!kept && !shown.empty()) UpdateProposalDetails("", false);
    if (ShowBusy) HideLoading();
}

// Names the file the current choice stands for on the tab in view. A summary item with several
// quotes stands for no single file and gives an empty name, as does no choice at all.
std::string TSavedQuotesPage::SelectionFile() const {
    if (DetailTabShowing()) {
        const TProposalItem* item = SelectedDetailItem();
        return item ? item->FileName : std::string();
    }
    const TProposalItem* item = SelectedSummaryItem();
    return item && item->Tag == 1 ? list_.FirstFileFor(item->Text) : std::string();
}

void TSavedQuotesPage::PanelFollowsSelection() {
    // An empty panel is left alone: emptying it again would raise panelRequest_ and drop a quote
    // that is still waiting to be shown.
    if (!shownFile_.empty() && SelectionFile() != shownFile_) UpdateProposalDetails("", false);
}

void TSavedQuotesPage::ListViewProposalDetailItemClick(int row) {
    if (row < 0 || row >= static_cast<int>(detail_->Items().size())) return;
    const int recNo = detail_->Items()[static_cast<std::size_t>(row)].Tag;
    const std::vector<int>& visible = list_.Visible();
    // Tag counts from 1 into the visible rows, and those hold indexes into all rows. With visible
    // rows 0, 4 and 7, Tag 3 reads visible[2] = 7 and so takes Rows()[7]. A Tag of 0 or past the
    // end is refused.
    if (recNo < 1 || recNo > static_cast<int>(visible.size())) return;
    UpdateProposalDetails(list_.Rows()[static_cast<std::size_t>(visible[recNo - 1])].FileName, true);
}

void TSavedQuotesPage::LayoutProposalsSubReportsBackClick() {
    // The tab is changed first, because SelectionFile answers for the tab in view.
    form_->TabControlProposals->setCurrentWidget(form_->TabItemProposalSummary);
    // Back on the summary the panel shows what is chosen there, or nothing.
    const std::string file = SelectionFile();
    if (file != shownFile_) UpdateProposalDetails(file, false);
}

// Refills the summary from the rows already in memory. The folder is not read again; F5 does that.
void TSavedQuotesPage::ListViewProposalsPullRefresh() {
    ShowLoading("Loading quotes...");
    TDelayedExecution::Execute(this, std::function<void()>([this] {
                                   PopulateProposalsFromDataSet(false);
                                   HideLoading();
                               }),
                               TDelayedExecution::AfterPaint);
}

void TSavedQuotesPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // F5 rereads the library: quotes saved or copied there meanwhile appear.
        if (!loading_) TimerLoadProposalsTimer();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSavedQuotesPage::btnDeleteProposalClick() {
    const bool summaryTab = !DetailTabShowing();
    const TProposalItem* item = summaryTab ? SelectedSummaryItem() : SelectedDetailItem();
    if (!item) return;
    const TDeleteQuestion q = list_.DeleteQuestion(*item, summaryTab);
    // list_ decides whether the item may be deleted. A refusal is shown if it has a text and is
    // silent otherwise.
    if (!q.Allowed) {
        if (!q.Text.empty())
            MessageDlg(q.Text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    QPointer<TSavedQuotesPage> self(this);
    MessageDlg(q.Text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, 0,
               [self](int result) {
                   if (self) self->DeleteSelectedQuotes(result);
               });
}

// Nothing is carried over from the question: tab, item and row are looked up afresh, so the
// deletion applies to what is current when the answer arrives.
void TSavedQuotesPage::DeleteSelectedQuotes(int modalResult) {
    if (modalResult != mrYes) return;
    const bool summaryTab = !DetailTabShowing();
    QListView* view = summaryTab ? form_->ListViewProposals : form_->ListViewProposalDetail;
    TProposalListModel* model = summaryTab ? summary_.get() : detail_.get();
    const TProposalItem* item = summaryTab ? SelectedSummaryItem() : SelectedDetailItem();
    if (!item) return;
    // Asked again here: the answer may come after the list changed.
    if (!list_.DeleteQuestion(*item, summaryTab).Allowed) return;
    // Taken while the model still holds the item; the row is needed below, after list_ has dealt
    // with the quote.
    const int row = view->currentIndex().row();
    const std::string err = list_.Delete(*item);
    if (!err.empty())
        MessageDlg(kDeleteErrorPrefix + err, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    model->RemoveItem(row);
    // A deletion in the detail list changes what the summary should show, so the library is read
    // again. That load also brings the summary tab to the front.
    if (!summaryTab) TDelayedExecution::Execute(this, &TSavedQuotesPage::TimerLoadProposalsTimer, 5);
    UpdateProposalDetails("", false);
}

void TSavedQuotesPage::btnOpenProposalClick() {
    const std::string file = shownFile_;
    // The file may have been removed since the panel was filled, in which case nothing is opened.
    if (!IsSavedQuoteFile(file)) return;
    if (host_.HideProgressBar) host_.HideProgressBar();
    ShowLoading("Loading quote...");
    // The name is passed by value, so a change of the panel during the wait does not alter which
    // quote opens. The overlay is not taken down here.
    TDelayedExecution::Execute(this, std::function<void()>([this, file] {
                                   if (host_.OpenQuote) host_.OpenQuote(file);
                               }),
                               TDelayedExecution::AfterPaint);
}

void TSavedQuotesPage::TabControlSavedQuotesChange(int index) {
    if (form_->TabControlSavedQuotes->widget(index) == form_->TabItemSavedQuotesEApp && host_.EAppTabEntered)
        host_.EAppTabEntered();
    // The panel belongs to a choice on the tab just left, so it is emptied shortly after the
    // change.
    TDelayedExecution::Execute(this, std::function<void()>([this] { UpdateProposalDetails("", false); }), 10);
}

// Empties the two models only. The rows in list_ and the panel stay, so a later refill can bring
// the items back without a scan.
void TSavedQuotesPage::ClearLists() {
    summary_->SetItems({});
    detail_->SetItems({});
}

// --- the return from the editor ----------------------------------------------------

bool TSavedQuotesPage::LocalStorageActive() const {
    // Without a host callback the page counts as active while it is visible.
    const bool active = host_.PageActive ? host_.PageActive() : isVisible();
    return active && form_->TabControlSavedQuotes->currentWidget() == form_->TabItemSavedQuotesLocal;
}

std::string TSavedQuotesPage::SelectedQuoteFile() const { return shownFile_; }

void TSavedQuotesPage::RefreshSelectedQuoteDetails(const std::string& fileName) {
    // Naming the quote already shown is not a null step: the panel is hidden and filled again from
    // the file, without the overlay.
    UpdateProposalDetails(fileName, false);
}

std::string TSavedQuotesPage::SelectedItemText() const {
    const TProposalItem* item = SelectedSummaryItem();
    return item ? item->Text : std::string();
}

void TSavedQuotesPage::ReloadFromLibrary() {
    // The return from the editor picks items of the new list at once: read here.
    std::vector<TSavedQuoteRow> rows;
    try {
        // This scan holds up the main thread until it is done. If it throws, the rows stay empty
        // and so does the summary.
        rows = ScanQuoteLibrary(LibraryFolder());
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TSavedQuotesPage.ReloadFromLibrary) ") + e.what());
    }
    list_.SetRows(std::move(rows));
    PopulateProposalsFromDataSet(false);
}

void TSavedQuotesPage::ShowSummaryTab() { form_->TabControlProposals->setCurrentWidget(form_->TabItemProposalSummary); }

bool TSavedQuotesPage::OpenFirstItemWithText(const std::string& text) {
    const std::vector<TProposalItem>& items = summary_->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Headers are passed over, as one could carry the same text as an item. The comparison is
        // exact, including case.
        if (items[i].Kind == TProposalItemKind::Header || items[i].Text != text) continue;
        const QModelIndex index = summary_->index(static_cast<int>(i));
        // The item is made current before the click is carried out. The click handler does not do
        // so itself, and SelectionFile would otherwise not agree with the quote shown.
        form_->ListViewProposals->setCurrentIndex(index);
        form_->ListViewProposals->scrollTo(index);
        ListViewProposalsItemClick(static_cast<int>(i));
        return true;
    }
    return false;
}

bool TSavedQuotesPage::DetailTabShowing() const {
    return form_->TabControlProposals->currentWidget() == form_->TabItemProposalSubDetail;
}

// Searches what the detail list holds at the moment, so that list must have been filled before. A
// summary item with a single quote does not fill it.
bool TSavedQuotesPage::OpenFirstDetailWithFile(const std::string& fileName) {
    const std::string wanted = UpperCase(fileName);
    const std::vector<TProposalItem>& items = detail_->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Both names are upper-cased, so a difference in case alone still matches, unlike the
        // exact comparison in FillDetail.
        if (UpperCase(items[i].FileName) != wanted) continue;
        const QModelIndex index = detail_->index(static_cast<int>(i));
        form_->ListViewProposalDetail->setCurrentIndex(index);
        form_->ListViewProposalDetail->scrollTo(index);
        ListViewProposalDetailItemClick(static_cast<int>(i));
        return true;
    }
    return false;
}

}  // namespace vx::mainwindow
