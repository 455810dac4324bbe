// The display grid: cells with their own look, the layout handler, spans, rows sized to
// their text and the sides of the border drawn where the cell says.
#include "app/controls/window/kdisplaygrid.h"

#include <gtest/gtest.h>

#include <QImage>

#include "testsupport/screens/screentesting.h"

namespace vx {
namespace {

class DisplayGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        g_ = std::make_unique<KDisplayGrid>();
        g_->SetDefaultRowHeight(30);
        g_->Reset(2, 2);
        g_->SetColumnWidth(0, 100);
        g_->SetColumnWidth(1, 120);
    }
    std::unique_ptr<KDisplayGrid> g_;
};

TEST_F(DisplayGridTest, CellsRowsAndTheLayoutHandler) {
    g_->SetCellText(0, 0, "A");
    g_->SetCellText(1, 1, "D");
    g_->AddRow();
    EXPECT_EQ(g_->RowCount(), 3);
    EXPECT_EQ(g_->RowHeight(2), 30);
    EXPECT_EQ(g_->Model().data(g_->Model().index(1, 1), Qt::DisplayRole).toString(), "D");
    // Outside the grid a spare cell answers, never another cell.
    g_->Cell(5, 5).Text = "lost";
    EXPECT_EQ(g_->Model().Cell(0, 0).Text, "A");
    g_->SetCellLayout([](int column, int row, TDisplayCell& cell) {
        cell.Bold = row == 0;
        cell.Right = column == 1;
    });
    EXPECT_TRUE(g_->Model().LaidOut(0, 0).Bold);
    EXPECT_FALSE(g_->Model().LaidOut(0, 1).Bold);
    EXPECT_TRUE(g_->Model().LaidOut(1, 2).Right);
    // The handler works on a copy: the cell itself stays as set.
    EXPECT_FALSE(g_->Model().Cell(0, 0).Bold);
    EXPECT_EQ(g_->TotalColumnWidth(), 220);
    EXPECT_EQ(g_->TotalRowHeight(), 90);
    // Reset drops rows, spans and sizes.
    g_->Merge(0, 0, 2, 1);
    g_->Reset(3, 1);
    EXPECT_EQ(g_->ColumnCount(), 3);
    EXPECT_EQ(g_->RowCount(), 1);
    EXPECT_EQ(g_->columnSpan(0, 0), 1);
    EXPECT_TRUE(g_->Model().Cell(0, 0).Text.empty());
}

TEST_F(DisplayGridTest, RowsGrowToTheirWrappedTextAndSpansCountTheirColumns) {
    g_->SetCellText(0, 0, "short");
    TDisplayCell& long1 = g_->Cell(0, 1);
    long1.Text = "a text long enough to need several lines in a column of one hundred pixels";
    long1.WordWrap = true;
    g_->SizeRowsToContent(10);
    const int oneLine = g_->RowHeight(0);
    EXPECT_GE(oneLine, 10);
    const int narrow = g_->RowHeight(1);
    EXPECT_GE(narrow, 3 * oneLine - 2);
    // Spread over both columns the same text needs fewer lines.
    g_->Merge(0, 1, 2, 1);
    EXPECT_EQ(g_->columnSpan(1, 0), 2);
    g_->SizeRowsToContent(10);
    EXPECT_LT(g_->RowHeight(1), narrow);
    EXPECT_GT(g_->RowHeight(1), oneLine);
    // Unwrapped text keeps one line.
    long1.WordWrap = false;
    g_->SizeRowsToContent(10);
    EXPECT_EQ(g_->RowHeight(1), oneLine);
}

TEST_F(DisplayGridTest, TheSidesAndFillAreDrawnAsTheCellSays) {
    g_->setShowGrid(false);
    g_->resize(g_->TotalColumnWidth() + 2, 62);
    g_->setFrameShape(QFrame::NoFrame);
    g_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TDisplayCell& a = g_->Cell(0, 0);
    a.Fill = QColor(0xFF, 0x66, 0x66);
    a.Bottom = a.Left = true;
    a.Stroke = Qt::black;
    g_->show();
    QApplication::processEvents();
    const QImage img = g_->viewport()->grab().toImage();
    // Cell (0,0) spans x 0..99, y 0..29.
    EXPECT_EQ(QColor(img.pixel(50, 15)), QColor(0xFF, 0x66, 0x66));
    EXPECT_EQ(QColor(img.pixel(50, 29)), QColor(Qt::black));  // bottom
    EXPECT_EQ(QColor(img.pixel(0, 15)), QColor(Qt::black));   // left
    EXPECT_EQ(QColor(img.pixel(99, 15)), QColor(0xFF, 0x66, 0x66));  // no right side
    EXPECT_EQ(QColor(img.pixel(50, 0)), QColor(0xFF, 0x66, 0x66));   // no top side
    EXPECT_EQ(QColor(img.pixel(150, 15)), QColor(Qt::white));        // a plain cell
}

}  // namespace
}  // namespace vx
