/*
 * Keeps a list of timed items and lays them out in a table of days by hours. Nearly every change
 * ends in Rebuild, which empties the table and fills it again from the fields; BeginUpdate and
 * EndUpdate hold that back, so a batch costs one rebuild. Each filled cell carries its item's
 * index, which leads a click back to SelectItem. Times are day numbers with the time of day as the
 * fraction, so floor gives the day and the distance from display_ gives the column.
 */
#include "app/controls/window/kplanner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <cmath>

namespace vx {

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

int HourOf(TDateTime t) {
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(t, h, n, s, ms);
    return h;
}

// A start and end to the millisecond.
std::pair<long long, long long> Span(TDateTime start, TDateTime end) {
    // Rounds because the same moment reached by different sums can differ in a double's last bits;
    // half a day, 0.5, becomes 43200000.
    return {std::llround(start * 86400000.0), std::llround(end * 86400000.0)};
}
}  // namespace

KPlanner::KPlanner(QWidget* parent) : QWidget(parent) {
    setObjectName("KPlanner");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    previous_ = new QToolButton(this);
    previous_->setObjectName("btnNavigatePrevious");
    previous_->setArrowType(Qt::LeftArrow);
    previous_->setToolTip("Previous days");
    next_ = new QToolButton(this);
    next_->setObjectName("btnNavigateNext");
    next_->setArrowType(Qt::RightArrow);
    next_->setToolTip("Next days");
    for (QToolButton* b : {previous_, next_}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMinimumSize(40, 28);
    }
    header->addWidget(previous_);
    header->addStretch(1);
    header->addWidget(next_);
    layout->addLayout(header);
    grid_ = new QTableWidget(this);
    grid_->setObjectName("KPlannerGrid");
    grid_->setAccessibleName("Times");
    layout->addWidget(grid_, 1);
    QObject::connect(previous_, &QToolButton::clicked, this, [this] { NavigatePrevious(); });
    QObject::connect(next_, &QToolButton::clicked, this, [this] { NavigateNext(); });

    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Hour rows share the height, never so low that a one-hour item loses its text.
    grid_->verticalHeader()->setMinimumSectionSize(38);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setWordWrap(true);
    QObject::connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const QTableWidgetItem* cell = grid_->item(row, column);
        // Hours without an item have no cell data, and a click there changes nothing.
        if (!cell || !cell->data(kItemRole).isValid()) return;
        SelectItem(cell->data(kItemRole).toInt());
    });
}

void KPlanner::SetRange(TDateTime start, TDateTime end) {
    // Whole days only, as columns are counted from here. The view returns to the first day without
    // asking the veto.
    start_ = std::floor(start);
    end_ = end;
    display_ = start_;
    Rebuild();
}

void KPlanner::SetEndTime(TDateTime end) {
    end_ = end;
    Rebuild();
}

void KPlanner::SetDisplayHours(int firstHour, int lastHour) {
    firstHour_ = firstHour;
    lastHour_ = lastHour;
    Rebuild();
}

void KPlanner::SetVisibleDays(int days) {
    // Navigation steps by this number, so zero would leave the buttons standing still.
    visibleDays_ = days < 1 ? 1 : days;
    Rebuild();
}

void KPlanner::BeginUpdate() { ++updating_; }

void KPlanner::EndUpdate() {
    // An EndUpdate without its BeginUpdate is ignored; in nested pairs only the last one rebuilds.
    if (updating_ > 0 && --updating_ == 0) Rebuild();
}

int KPlanner::AddItem(const TItem& item) {
    items_.push_back(item);
    // Items with equal times share one entry here, while items_ keeps them all.
    spans_.insert(Span(item.StartTime, item.EndTime));
    Rebuild();
    return static_cast<int>(items_.size()) - 1;
}

bool KPlanner::HasItem(TDateTime start, TDateTime end) const { return spans_.count(Span(start, end)) > 0; }

void KPlanner::ClearItems() {
    items_.clear();
    spans_.clear();
    // The old index would point into the emptied list.
    selected_ = -1;
    Rebuild();
}

void KPlanner::SelectItem(int index) {
    // Checked here as well as in SetSelectedItem, which returns nothing; otherwise the owner would
    // hear of an index that was refused.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    SetSelectedItem(index);
    if (OnAfterSelectItem) OnAfterSelectItem(index);
}

void KPlanner::SetSelectedItem(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    selected_ = index;
    // The selection shows as cell colours, which are set only while rebuilding.
    Rebuild();
}

void KPlanner::ClearSelection() {
    selected_ = -1;
    grid_->clearSelection();
    Rebuild();
}

void KPlanner::NavigateToNextDateTime(TDateTime date) {
    // Starts true, so a missing handler, or one that leaves it alone, lets the move through.
    bool allow = true;
    if (OnBeforeNavigateToDate) OnBeforeNavigateToDate(date, allow);
    if (!allow) return;
    display_ = std::floor(date);
    Rebuild();
}

void KPlanner::NavigatePrevious() { NavigateToNextDateTime(display_ - visibleDays_); }
void KPlanner::NavigateNext() { NavigateToNextDateTime(display_ + visibleDays_); }

int KPlanner::ColumnOfDay(TDateTime day) const {
    // Measured against the table as last built, so changes held back by BeginUpdate do not count
    // yet. With display_ at 100, day 103.75 is column 3 and day 99.9 gives -1.
    const int c = static_cast<int>(std::floor(day) - display_);
    return c >= 0 && c < grid_->columnCount() ? c : -1;
}

int KPlanner::RowOfHour(int hour) const {
    const int r = hour - firstHour_;
    return r >= 0 && r < grid_->rowCount() ? r : -1;
}

void KPlanner::Rebuild() {
    if (updating_ > 0) return;
    // Clearing a table's cells leaves its spans, so these go separately.
    grid_->clearSpans();
    grid_->clear();
    const int rows = lastHour_ > firstHour_ ? lastHour_ - firstHour_ : 0;
    int days = visibleDays_;
    // An end of 0 sets no limit. Otherwise the page stops after the day holding the end: from 100,
    // 5 days with end 102.5 become 3. A page wholly past the end comes out negative and is set to
    // 0 below.
    if (end_ > 0 && display_ + days > std::floor(end_) + 1) days = static_cast<int>(std::floor(end_) + 1 - display_);
    if (days < 0) days = 0;
    // Both counts must be set before items are placed, since ColumnOfDay and RowOfHour check
    // against them.
    grid_->setRowCount(rows);
    grid_->setColumnCount(days);
    QStringList dayHeads;
    for (int d = 0; d < days; ++d) dayHeads << QString::fromStdString(FormatDateTime("yyyy-mm-dd", display_ + d));
    grid_->setHorizontalHeaderLabels(dayHeads);
    QStringList hourHeads;
    // The last hour closes the day and has no row: 8 to 22 gives 14 rows, 08:00 to 21:00.
    for (int r = 0; r < rows; ++r) hourHeads << QString::asprintf("%02d:00", firstHour_ + r);
    grid_->setVerticalHeaderLabels(hourHeads);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const TItem& it = items_[static_cast<std::size_t>(i)];
        const int column = ColumnOfDay(it.StartTime);
        int first = HourOf(it.StartTime), last = HourOf(it.EndTime);
        // Gives at least one row to an item within a single hour, such as 9:10 to 9:50, and to one
        // whose end falls at an earlier hour of a later day.
        if (last <= first) last = first + 1;
        // With hours 8 to 22, an item from 6 to 8 is left out, while one from 7 to 9 is cut to 8
        // to 9.
        if (column < 0 || last <= firstHour_ || first >= lastHour_) continue;
        if (first < firstHour_) first = firstHour_;
        if (last > lastHour_) last = lastHour_;
        auto* cell = new QTableWidgetItem(QString::fromStdString(it.Title + "\n" + it.Text));
        cell->setData(kItemRole, i);
        cell->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        cell->setBackground(i == selected_ ? QColor(0x1f, 0x6f, 0xb2) : QColor(0xd6, 0xe9, 0xf8));
        cell->setForeground(i == selected_ ? QColor(Qt::white) : QColor(0x10, 0x2a, 0x43));
        // The table takes ownership of the cell.
        grid_->setItem(RowOfHour(first), column, cell);
        // The first cell stands for the whole span: 9 to 12 covers 3 rows. A one-row item needs
        // none.
        if (last - first > 1) grid_->setSpan(RowOfHour(first), column, last - first, 1);
    }
}

}  // namespace vx
