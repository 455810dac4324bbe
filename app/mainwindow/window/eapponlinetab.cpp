/*
 * Lists the adviser's quotes held on the server, filters them by text and date, and downloads a
 * picked one to open it. Server calls run on detached threads that work on copied values and post
 * their results back to the main thread, where widgets, rows and the worker count are touched. The
 * full list stays in rows_, while the model holds just the rows that pass the filter. A worker
 * count above zero turns away further refreshes and picks until the result is handled. Filling the
 * view and opening a file are delayed a little, so they read the state as it is at that later
 * moment.
 */
#include "app/mainwindow/window/eapponlinetab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/vdateedit.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "services/sessioncredentials.h"
#include "app/controls/window/rowpick.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

namespace {

// Runs step on the main thread unless the tab is gone by then.
template <class F>
void OnMainThread(const QPointer<TEAppOnlineTab>& self, F step) {
    // Posted to the application object rather than the tab, so a worker never needs a living tab
    // to post to. The pointer is tested when the step runs, not when it is queued, because the tab
    // can be destroyed in between.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, step = std::move(step)]() mutable {
            if (self) step(*self);
        },
        Qt::QueuedConnection);
}

// Two lines an item: the text, the date beneath it in grey.
class TEAppItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Must agree with paint(): 6 above, two text lines, 4 between them and 6 below, plus 2 to
    // spare. With a font height of 16 that gives 50 pixels, of which the drawing needs 48.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), option.fontMetrics.height() * 2 + 18};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view paints its items with one painter, so the pen and font changed here have to be
        // put back by restore().
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? QColor(0xCC, 0xCC, 0xCC) : QColor(Qt::white));
        p->setPen(QColor(0xCC, 0xCC, 0xCC));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QRect r = option.rect.adjusted(12, 6, -12, -6);
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(QColor(0x00, 0x33, 0x66));
        const int h = option.fontMetrics.height();
        p->drawText(QRect(r.left(), r.top(), r.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        // The mid grey reads too faintly on a chosen row's grey.
        p->setFont(option.font);
        p->setPen(selected ? QColor(0x33, 0x33, 0x33) : QColor(0x66, 0x66, 0x66));
        p->drawText(QRect(r.left(), r.top() + h + 4, r.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(TEAppQuoteListModel::kDetailRole).toString());
        p->restore();
    }
};

}  // namespace

// A flat list: rows exist under the invalid root index only, and an item has no children.
int TEAppQuoteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// The tag role carries the quote reference and the detail role the second line the delegate draws.
// Roles not handled here give an empty value, so the view falls back on its defaults.
QVariant TEAppQuoteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const TEAppQuoteRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(EAppItemText(row));
        case kTagRole: return QString::fromStdString(row.QuoteRef);
        case kDetailRole: return QString::fromStdString(EAppItemDetail(row));
        default: return {};
    }
}

void TEAppQuoteListModel::SetRows(std::vector<TEAppQuoteRow> rows) {
    // The reset tells the view to drop its old indexes and selection; without it they would point
    // into rows that have been replaced.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

TEAppOnlineTab::TEAppOnlineTab(TEAppOnlineHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
    setObjectName("TabItemSavedQuotesEApp");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);

    brokerDetails_ = new QFrame(this);
    brokerDetails_->setObjectName("rctBrokerDetails");
    brokerDetails_->hide();
    outer->addWidget(brokerDetails_);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    search_ = new QLineEdit(this);
    search_->setObjectName("txtEAppOnlineSearch");
    search_->setAccessibleName("Search");
    search_->setPlaceholderText("Text filter");
    search_->setProperty("styleLookup", "corvaneedit");
    search_->setClearButtonEnabled(true);
    top->addWidget(search_, 1);
    refresh_ = new QPushButton("Refresh", this);
    refresh_->setObjectName("btnSavedQuotesRefreshFromEApp");
    refresh_->setProperty("styleLookup", "CorvaneRedButton");
    refresh_->setMinimumWidth(110);
    top->addWidget(refresh_);
    outer->addLayout(top);

    dateRange_ = new QFrame(this);
    dateRange_->setObjectName("rctQuoteFilterDateRange");
    auto* range = new QHBoxLayout(dateRange_);
    range->setContentsMargins(0, 0, 0, 0);
    range->setSpacing(12);
    dateBox_ = new QCheckBox("Filter on date after", dateRange_);
    dateBox_->setObjectName("cbListviewDateRange");
    range->addWidget(dateBox_);
    filterDate_ = new QFrame(dateRange_);
    filterDate_->setObjectName("rctFilterDate");
    auto* dateLayout = new QHBoxLayout(filterDate_);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    startDate_ = new controls::TVDateEdit(filterDate_);
    startDate_->setObjectName("deStartDate");
    startDate_->setMinimumWidth(170);
    dateLayout->addWidget(startDate_);
    range->addWidget(filterDate_);
    range->addStretch(1);
    outer->addWidget(dateRange_);
    // Hidden with the box unticked until the first refresh with a sign-in.
    dateRange_->hide();
    filterDate_->hide();

    list_ = new QListView(this);
    list_->setObjectName("ListViewEAppSavedQuotes");
    list_->setAccessibleName("Saved quotes");
    model_ = new TEAppQuoteListModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new TEAppItemDelegate(list_));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one item and use that size for the rest, which holds because the
    // delegate's height depends on the font and not on the row.
    list_->setUniformItemSizes(true);
    outer->addWidget(list_, 1);

    // Connected after the widgets are built and set up, so construction itself starts no filtering
    // or refresh.
    connect(refresh_, &QPushButton::clicked, this, [this] { btnSavedQuotesRefreshFromEAppClick(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { txtEAppOnlineSearchChangeTracking(); });
    connect(dateBox_, &QCheckBox::toggled, this, [this] { cbListviewDateRangeChange(); });
    startDate_->SetOnDateChanged([this](TDateTime d) { deStartDateDateChanged(d); });
    controls::OnRowPicked(list_, [this](const QModelIndex& i) { ListViewEAppSavedQuotesItemClick(i.row()); });
}

TEAppOnlineTab::~TEAppOnlineTab() = default;

// Codes supplied by the host take precedence over the registered defaults. Callers read them on
// the main thread and hand the worker a copy.
TEAppCodes TEAppOnlineTab::ReadCodes() const {
    if (host_.Codes) return host_.Codes();
    return {advisers::TRegistrationHelper::GetDefaultRegisteredUserCode(),
            advisers::TRegistrationHelper::GetDefaultRegisteredHouseCode()};
}

void TEAppOnlineTab::Busy(const std::string& msg, bool animation) {
    if (host_.ShowLoading) host_.ShowLoading(msg, true, animation, true);
}

void TEAppOnlineTab::Idle() {
    if (host_.HideLoading) host_.HideLoading();
}

// The signals are blocked because textChanged would run the search handler, which turns the filter
// straight back on. The rows already in the view are left alone.
void TEAppOnlineTab::PageShown() {
    filtered_ = false;
    const QSignalBlocker block(search_);
    search_->clear();
}

void TEAppOnlineTab::btnSavedQuotesRefreshFromEAppClick() {
    // No lock is needed for the count: it is raised in click handlers and lowered in ListDone()
    // and DownloadDone(), which OnMainThread() runs on the main thread.
    if (workers_ > 0) return;  // the overlay keeps the page disabled; a second click waits
    const TEAppCodes codes = ReadCodes();
    // Emptied before the sign-in test, so the earlier list is gone even when the adviser leaves
    // the sign-in unfinished.
    model_->SetRows({});
    rows_.clear();
    filtered_ = false;
    {
        // Scoped to this block, so typing triggers the filter again as soon as the field has been
        // cleared.
        const QSignalBlocker block(search_);
        search_->clear();
    }
    filter_.Text.clear();
    if (!SessionSignedIn()) {
        // After signing in the whole method runs again from the top and reads the codes afresh,
        // since they may differ from those read before.
        QPointer<TEAppOnlineTab> self(this);
        if (host_.AskLoginThenRun) host_.AskLoginThenRun([self] {
            if (self) self->btnSavedQuotesRefreshFromEAppClick();
        });
        return;
    }
    dateRange_->show();
    dateBox_->show();
    filterDate_->setVisible(dateBox_->isChecked());
    Busy(kEAppReadingFromServer, true);
    ++workers_;
    // Read here and copied into the thread, so the option cannot change halfway through a refresh.
    const bool loadAll = TConfigReader::GetLoadAllVXPs();
    QPointer<TEAppOnlineTab> self(this);
    std::thread([self, codes, loadAll] {
        TEAppListResult result;
        // An exception leaving a thread's function ends the program, so it is turned into an error
        // text for ListDone() to show.
        try {
            result = RequestEAppQuoteList(codes);
        } catch (const std::exception& e) {
            result = {};
            result.Error = e.what();
        }
        if (result.Ok && loadAll && !result.Rows.empty()) {
            OnMainThread(self, [](TEAppOnlineTab& t) { t.Busy(kEAppDownloadingQuotes, true); });
            // A few at a time; each writes only its own reference's files.
            std::atomic<std::size_t> next{0};
            const std::size_t count = result.Rows.size();
            // Never more threads than quotes: two rows get two lanes, ten rows get four.
            const unsigned lanes = std::min<unsigned>(4, static_cast<unsigned>(count));
            std::vector<std::thread> pool;
            for (unsigned l = 0; l < lanes; ++l)
                pool.emplace_back([&] {
                    // Each lane claims the next index atomically, so no quote is taken twice. With
                    // ten rows the lanes first claim 0 to 3, and whichever finishes first goes on
                    // with 4.
                    for (std::size_t i = next++; i < count; i = next++) {
                        const std::string& ref = result.Rows[i].QuoteRef;
                        std::error_code ec;
                        // Quotes already on disk are not fetched again, so a repeated refresh
                        // downloads just what is still absent.
                        if (std::filesystem::exists(EAppDownloadedFile(ref), ec)) continue;
                        const std::string text = kEAppDownloadingQuotes + std::to_string(i);
                        OnMainThread(self, [text](TEAppOnlineTab& t) { t.Busy(text, true); });
                        std::string error;
                        // A failed download is logged and the lane carries on, so one bad quote
                        // does not cost the adviser the rest. The catch has to be inside the lane,
                        // because the outer thread cannot catch what a pool thread throws.
                        try {
                            if (!DownloadEAppQuote(ref, codes.BrokerCode, codes.HouseCode, error))
                                LogMessage("Server quote " + ref + " not downloaded: " + error);
                        } catch (const std::exception& e) {
                            LogMessage("Server quote " + ref + " not downloaded: " + e.what());
                        }
                    }
                });
            // The lanes use next, count and result by reference, so they must finish before this
            // block ends and before the result is moved away below.
            for (std::thread& t : pool) t.join();
        }
        // The step is mutable so that the rows can be moved on to the tab instead of copied.
        OnMainThread(self, [result = std::move(result)](TEAppOnlineTab& t) mutable { t.ListDone(std::move(result)); });
    }).detach();
}

// Runs on the main thread once the worker is through, with any bulk download behind it. An empty
// answer that succeeded is told apart from a failed request, which gets its own message with the
// error.
void TEAppOnlineTab::ListDone(TEAppListResult result) {
    --workers_;
    rows_ = std::move(result.Rows);
    if (!rows_.empty())
        PopulateEAppProposalsFromDataSet(false);
    else if (result.Ok)
        MessageDlg(kEAppNoResults, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    Idle();
    if (!result.Ok)
        MessageDlg(std::string(kEAppSearchFailed) + result.Error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
}

// Queues a rebuild of the view 350 ms ahead. Rows and filter are read when it runs, so a rebuild
// queued by an early keystroke already works with the latest text.
void TEAppOnlineTab::PopulateEAppProposalsFromDataSet(bool ShowBusy) {
    if (ShowBusy) {
        if (host_.HideProgressBar) host_.HideProgressBar();
        Busy(kEAppPreparingView, false);
    }
    TDelayedExecution::Execute(this, std::function<void()>([this, ShowBusy] {
        std::vector<TEAppQuoteRow> shown;
        // Taken by reference, so applicant names read from a downloaded quote stay in rows_ for
        // later passes.
        for (TEAppQuoteRow& row : rows_) {
            // While no filter is in force each row is shown, whatever filter_ still holds.
            if (filtered_ && !EAppRowMatches(row, filter_)) continue;
            ReadEAppApplicant(row);  // the names once the quote is downloaded
            shown.push_back(row);
        }
        model_->SetRows(std::move(shown));
        if (ShowBusy) Idle();
    }), 350);
}

// The one place where the filter is gathered from the controls: text, tick box and date changes
// all end here. It marks the list as filtered even when the text is empty, leaving
// EAppRowMatches() to decide.
void TEAppOnlineTab::txtEAppOnlineSearchChangeTracking() {
    filter_.Text = search_->text().toStdString();
    filter_.ByDate = dateBox_->isChecked();
    filter_.After = startDate_->Date();
    filtered_ = true;
    PopulateEAppProposalsFromDataSet(false);
}

void TEAppOnlineTab::cbListviewDateRangeChange() {
    // A date of zero or less counts as not set and gets the default start. A date picked earlier
    // is kept when the box is unticked and ticked again.
    if (dateBox_->isChecked() && startDate_->Date() <= 0) startDate_->SetDate(EAppDefaultFilterStart(ClockNow()));
    filterDate_->setVisible(dateBox_->isChecked());
    txtEAppOnlineSearchChangeTracking();
}

void TEAppOnlineTab::deStartDateDateChanged(TDateTime /*NewDate*/) { txtEAppOnlineSearchChangeTracking(); }

void TEAppOnlineTab::ListViewEAppSavedQuotesItemClick(int row) {
    if (row < 0 || row >= model_->rowCount() || workers_ > 0) return;
    // The row number refers to the filtered rows in the model, not to rows_: if A, B, C are held
    // and the filter leaves B and C, row 0 means B. The reference is copied because the thread
    // outlives this call.
    const std::string reference = model_->Rows()[static_cast<std::size_t>(row)].QuoteRef;
    const TEAppCodes codes = ReadCodes();
    Busy(kEAppDownloadingQuote, true);
    ++workers_;
    QPointer<TEAppOnlineTab> self(this);
    std::thread([self, reference, codes] {
        std::string error;
        bool ok = false;
        // On an exception ok stays false, so DownloadDone() reports the text as it does for an
        // ordinary failure.
        try {
            ok = DownloadEAppQuote(reference, codes.BrokerCode, codes.HouseCode, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        OnMainThread(self, [reference, ok, error](TEAppOnlineTab& t) { t.DownloadDone(reference, ok, error); });
    }).detach();
}

void TEAppOnlineTab::DownloadDone(const std::string& reference, bool ok, const std::string& error) {
    // The count is lowered and the busy overlay taken away on both outcomes, before a message can
    // be shown, so the list accepts picks again.
    --workers_;
    Idle();
    if (!ok) {
        MessageDlg(std::string(kEAppDownloadFailed) + error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    TDelayedExecution::Execute(this, std::function<void()>([this, reference] {
        // The path is worked out from the reference and checked on disk just before opening; with
        // an empty path, no such file or no OpenQuote hook, nothing is opened.
        const std::string file = EAppDownloadedFile(reference);
        std::error_code ec;
        if (!file.empty() && std::filesystem::exists(file, ec) && host_.OpenQuote) host_.OpenQuote(file);
    }), 150);
}

}  // namespace vx::mainwindow
