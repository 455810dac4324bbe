#pragma once
// A read-only grid of finished display text: every cell has its own text, fill, font,
// text colour, alignment, wrapping and the sides of its border; cells can span others;
// rows can be sized to their content. The cells live in a model (tests read them
// without pixels); a delegate draws them. The owner may change the look of a cell
// just before it is drawn (the cell-layout handler). Main thread only.
#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <string>
#include <vector>

namespace vx {

struct TDisplayCell {
    std::string Text;
    QColor Fill = Qt::white;
    QColor TextColor = Qt::black;
    QColor Stroke = Qt::black;
    double StrokeThickness = 1;
    QString FontFamily;  // empty: the grid's font
    double FontSize = 0;  // pixels; 0: the grid's font
    bool Bold = false;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool WordWrap = false;
    // The sides of the border that are drawn.
    bool Top = false, Left = false, Bottom = false, Right = false;
};

// The cells of a grid, row by row.
class TDisplayGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int kCellRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Reset(int columns, int rows);
    void AddRow();
    // The cell; an out-of-range cell is a test failure's business, not a crash: a
    // spare cell is handed back.
    TDisplayCell& Cell(int column, int row);
    const TDisplayCell& Cell(int column, int row) const;
    // The layout handler runs on this copy before a cell is drawn or measured.
    std::function<void(int column, int row, TDisplayCell& cell)> CellLayout;
    TDisplayCell LaidOut(int column, int row) const;
    // Repaints after the cells were changed in place.
    void CellsChanged();

private:
    int columns_ = 0;
    std::vector<std::vector<TDisplayCell>> rows_;
    mutable TDisplayCell spare_;
};

// Draws a cell: its fill, its text with its font and alignment, and the sides of its
// border inside the cell's rectangle.
class TDisplayCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kTextPadding = 4;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height the cell's text needs at the width given.
    static int TextHeight(const TDisplayCell& cell, const QFont& gridFont, int width);
};

class KDisplayGrid : public QTableView {
public:
    explicit KDisplayGrid(QWidget* parent = nullptr);

    TDisplayGridModel& Model() { return model_; }
    const TDisplayGridModel& Model() const { return model_; }

    // Changes between the two are drawn once, at the end.
    void BeginUpdate();
    void EndUpdate();

    // Empties the grid to that many columns and rows (spans and sizes dropped).
    void Reset(int columns, int rows);
    void AddRow();
    int RowCount() const { return model_.rowCount(); }
    int ColumnCount() const { return model_.columnCount(); }
    TDisplayCell& Cell(int column, int row) { return model_.Cell(column, row); }
    void SetCellText(int column, int row, const std::string& text) { model_.Cell(column, row).Text = text; }
    // The cell covers columns x rows cells from itself.
    void Merge(int column, int row, int columns, int rows);

    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const { return columnWidth(column); }
    // Every row after this gets that height, unless set apart.
    void SetDefaultRowHeight(int height);
    void SetRowHeight(int row, int height);
    int RowHeight(int row) const { return rowHeight(row); }
    // Each row as high as its highest cell's text needs (a spanned cell counts for its
    // first row only), never below the smallest height given.
    void SizeRowsToContent(int minimumHeight = 0);
    int TotalRowHeight() const;
    int TotalColumnWidth() const;

    // The layout handler of the cells (see TDisplayGridModel::CellLayout).
    void SetCellLayout(std::function<void(int column, int row, TDisplayCell& cell)> handler);

private:
    TDisplayGridModel model_;
    int updates_ = 0;
};

}  // namespace vx
