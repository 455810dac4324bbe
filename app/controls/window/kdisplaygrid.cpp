/*
 * Shows prepared text cells through Qt's model and view split: the model owns the cells, the
 * delegate paints and measures them, and the view holds the spans and sizes. Writing through Cell
 * changes the model in place and signals nothing, so a caller wraps its writes in BeginUpdate and
 * EndUpdate, or calls CellsChanged, to get them drawn. Painting and measuring both start from
 * LaidOut's copy, so what the layout handler changes counts for looks and row heights but is not
 * written back. Column widths and merges must be in place before SizeRowsToContent, which wraps
 * text to them.
 */
#include "app/controls/window/kdisplaygrid.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {
// Family and size fall back to the grid's font, but bold is set either way: a bold grid font does
// not make a cell bold. Painting and measuring share this function, so measured heights fit the
// drawn text.
QFont CellFont(const TDisplayCell& cell, const QFont& gridFont) {
    QFont f = gridFont;
    if (!cell.FontFamily.isEmpty()) f.setFamily(cell.FontFamily);
    if (cell.FontSize > 0) f.setPixelSize(static_cast<int>(std::lround(cell.FontSize)));
    f.setBold(cell.Bold);
    return f;
}

int TextFlags(const TDisplayCell& cell) {
    return static_cast<int>(cell.Alignment) | (cell.WordWrap ? Qt::TextWordWrap : 0);
}
}  // namespace

// ---- The model ----

int TDisplayGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDisplayGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant TDisplayGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // This is the stored text, before the layout handler; the delegate does not ask for it but
    // reads the whole cell through LaidOut.
    if (role == Qt::DisplayRole) return QString::fromStdString(Cell(index.column(), index.row()).Text);
    return {};
}

void TDisplayGridModel::Reset(int columns, int rows) {
    beginResetModel();
    columns_ = std::max(0, columns);
    // The row length comes from columns_, so that is set first. Negative counts give an empty
    // grid.
    rows_.assign(static_cast<std::size_t>(std::max(0, rows)), std::vector<TDisplayCell>(columns_));
    endResetModel();
}

void TDisplayGridModel::AddRow() {
    const int row = rowCount();
    // Qt wants the range announced before rows_ grows. With 3 rows the new one is row 3, first and
    // last alike.
    beginInsertRows({}, row, row);
    rows_.emplace_back(columns_);
    endInsertRows();
}

TDisplayCell& TDisplayGridModel::Cell(int column, int row) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) {
        // Cleared on every miss, so nothing written to the spare by one caller is read by the
        // next.
        spare_ = TDisplayCell{};
        return spare_;
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

const TDisplayCell& TDisplayGridModel::Cell(int column, int row) const {
    // Shares the bounds check; the one member it may write, spare_, is mutable, so this holds for
    // a const model too.
    return const_cast<TDisplayGridModel*>(this)->Cell(column, row);
}

TDisplayCell TDisplayGridModel::LaidOut(int column, int row) const {
    TDisplayCell cell = Cell(column, row);
    if (CellLayout) CellLayout(column, row, cell);
    return cell;
}

void TDisplayGridModel::CellsChanged() {
    // An empty grid has no corner cells to name. With 3 columns and 2 rows the signal runs from
    // row 0, column 0 to row 1, column 2.
    if (rowCount() > 0 && columns_ > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1));
}

// ---- The delegate ----

void TDisplayCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // Holds only while the view is set directly on a TDisplayGridModel; a proxy model in between
    // would make this cast invalid.
    const auto* model = static_cast<const TDisplayGridModel*>(index.model());
    const TDisplayCell cell = model->LaidOut(index.column(), index.row());
    const QRect r = option.rect;
    painter->save();
    // Fill, text, then sides: each step paints over the one before, so the border stays on top.
    painter->fillRect(r, cell.Fill);
    painter->setFont(CellFont(cell, option.font));
    painter->setPen(cell.TextColor);
    painter->drawText(r.adjusted(kTextPadding, 0, -kTextPadding, 0), TextFlags(cell),
                      QString::fromStdString(cell.Text));
    // The sides lie inside the cell, so a neighbour's fill never covers them.
    const int w = std::max(1, static_cast<int>(std::lround(cell.StrokeThickness)));
    if (cell.Top) painter->fillRect(QRect(r.left(), r.top(), r.width(), w), cell.Stroke);
    // QRect's bottom is the last row of pixels inside, hence the + 1: top 0, height 20 and w 2
    // give bottom 19, and the strip covers 18 and 19.
    if (cell.Bottom) painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), cell.Stroke);
    if (cell.Left) painter->fillRect(QRect(r.left(), r.top(), w, r.height()), cell.Stroke);
    if (cell.Right) painter->fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), cell.Stroke);
    painter->restore();
}

int TDisplayCellDelegate::TextHeight(const TDisplayCell& cell, const QFont& gridFont, int width) {
    const QFontMetrics fm(CellFont(cell, gridFont));
    // The same padding as in paint, on both sides; a column narrower than that still leaves one
    // pixel to wrap in.
    const int inner = std::max(1, width - 2 * kTextPadding);
    // The box is far taller than any usual text, so height does not limit the result. Vertical
    // alignment would only move the text within it and is masked out.
    const QRect needed = fm.boundingRect(QRect(0, 0, inner, 100000), TextFlags(cell) & ~Qt::AlignVertical_Mask,
                                         QString::fromStdString(cell.Text));
    return needed.height();
}

// ---- The grid ----

KDisplayGrid::KDisplayGrid(QWidget* parent) : QTableView(parent), model_(this) {
    setObjectName("KDisplayGrid");
    setModel(&model_);
    // The view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new TDisplayCellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets rows go lower than the style's own minimum.
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // Display only: should the grid ever hold the focus, Tab leaves it instead of walking its cells.
    setTabKeyNavigation(false);
    setWordWrap(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void KDisplayGrid::BeginUpdate() {
    // Calls nest: only the outermost pair switches painting off and on.
    if (updates_++ == 0) setUpdatesEnabled(false);
}

void KDisplayGrid::EndUpdate() {
    if (updates_ == 0) return;
    if (--updates_ == 0) {
        // Reports cells written in place since BeginUpdate, while painting is still off.
        model_.CellsChanged();
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void KDisplayGrid::Reset(int columns, int rows) {
    // Spans belong to the view, so a model reset alone would leave old merges over the new cells.
    clearSpans();
    model_.Reset(columns, rows);
}

void KDisplayGrid::AddRow() {
    const int height = verticalHeader()->defaultSectionSize();
    model_.AddRow();
    setRowHeight(RowCount() - 1, height);
}

// Qt takes the row before the column, the reverse of this class's order.
void KDisplayGrid::Merge(int column, int row, int columns, int rows) { setSpan(row, column, rows, columns); }

void KDisplayGrid::SetColumnWidth(int column, int width) { setColumnWidth(column, width); }

void KDisplayGrid::SetDefaultRowHeight(int height) { verticalHeader()->setDefaultSectionSize(height); }

void KDisplayGrid::SetRowHeight(int row, int height) { setRowHeight(row, height); }

void KDisplayGrid::SizeRowsToContent(int minimumHeight) {
    for (int row = 0; row < RowCount(); ++row) {
        int height = minimumHeight;
        for (int column = 0; column < ColumnCount(); ++column) {
            if (rowSpan(row, column) > 1 || columnSpan(row, column) > 1) {
                // A spanned cell is measured over all its columns, for its first row.
                int width = 0;
                // Three merged columns of 50 pixels give a width of 150, so the text wraps as it
                // will be drawn.
                for (int c = column; c < column + columnSpan(row, column); ++c) width += columnWidth(c);
                height = std::max(height, TDisplayCellDelegate::TextHeight(model_.LaidOut(column, row), font(), width));
                continue;
            }
            height = std::max(height,
                              TDisplayCellDelegate::TextHeight(model_.LaidOut(column, row), font(), columnWidth(column)));
        }
        setRowHeight(row, height);
    }
}

int KDisplayGrid::TotalRowHeight() const {
    int total = 0;
    for (int row = 0; row < RowCount(); ++row) total += rowHeight(row);
    return total;
}

int KDisplayGrid::TotalColumnWidth() const {
    int total = 0;
    for (int column = 0; column < ColumnCount(); ++column) total += columnWidth(column);
    return total;
}

void KDisplayGrid::SetCellLayout(std::function<void(int column, int row, TDisplayCell& cell)> handler) {
    model_.CellLayout = std::move(handler);
    // Repaints with the new handler; row heights stay until SizeRowsToContent runs again.
    model_.CellsChanged();
}

}  // namespace vx
