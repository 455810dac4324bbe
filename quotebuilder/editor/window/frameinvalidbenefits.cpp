// The invalid-benefits page.
#include "quotebuilder/editor/window/frameinvalidbenefits.h"

#include <QLabel>
#include <QToolButton>

#include "app/controls/core/fontrules.h"
#include "app/controls/window/kdisplaygrid.h"
#include "quotebuilder/editor/core/invalidbenefitslist.h"
#include "quoteservice/validationshelper.h"
#include <ui_frameinvalidbenefits.h>

namespace vx::quoteeditor {

TframeInvalidBenefits::TframeInvalidBenefits(QWidget* AOwner)
    : QFrame(AOwner), form_(std::make_unique<Ui::TframeInvalidBenefitsForm>()) {
    form_->setupUi(this);
    KDisplayGrid* grid = form_->TMSFMXGridInvalidBenefits;
    grid->setObjectName("TMSFMXGridInvalidBenefits");
    // The grid's outline is drawn black.
    grid->setStyleSheet("QTableView#TMSFMXGridInvalidBenefits { border: 1px solid #000000; background: #FFFFFF; }");
    // InitializeBeforeShow fixes the grid's size to its rows and columns, so the grid neither
    // adjusts itself nor scrolls.
    grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->SetCellLayout([this](int column, int row, TDisplayCell& cell) {
        TMSFMXGridInvalidBenefitsGetCellLayout(column, row, cell);
    });
    // OnBack is looked up at each click, so it may be set after construction, and a click without
    // it does nothing.
    connect(form_->ImageSubItemsGoBack, &QToolButton::clicked, this, [this] {
        if (OnBack) OnBack();
    });
}

// Defined here, where the generated form's header is included, because the unique_ptr needs the
// complete type to delete it.
TframeInvalidBenefits::~TframeInvalidBenefits() = default;

KDisplayGrid* TframeInvalidBenefits::TMSFMXGridInvalidBenefits() const { return form_->TMSFMXGridInvalidBenefits; }
QLabel* TframeInvalidBenefits::lblHeader() const { return form_->lblHeader; }
QToolButton* TframeInvalidBenefits::ImageSubItemsGoBack() const { return form_->ImageSubItemsGoBack; }

// Keeps a pointer to the helper's list, not a copy, so the helper must outlive its use here.
// Without a helper the pointer is null and the page shows the header row alone.
void TframeInvalidBenefits::SetQuoteObjects(const TQuoteEditorObjects& objects) {
    FInvalidList = objects.ValidationsHelper ? &objects.ValidationsHelper->InvalidList() : nullptr;
}

void TframeInvalidBenefits::SetInvalidHeading(const std::string& heading) {
    FInvalidHeading = heading;
    form_->lblHeader->setText(QString::fromStdString(heading));
}

// Rebuilds the whole grid from the list as it stands at the call; later changes to the list show
// only after another call.
void TframeInvalidBenefits::InitializeBeforeShow() {
    KDisplayGrid* grid = form_->TMSFMXGridInvalidBenefits;
    const controls::TDefaultFont& font = controls::DefaultFont();
    grid->BeginUpdate();
    grid->SetDefaultRowHeight(kInvalidBenefitRowHeight);
    // Starts again with the header row alone, which drops the rows of an earlier call.
    grid->Reset(static_cast<int>(std::size(kInvalidBenefitColumns)), 1);
    grid->SetRowHeight(0, kInvalidBenefitHeaderHeight);
    for (int c = 0; c < static_cast<int>(std::size(kInvalidBenefitColumns)); ++c) {
        grid->SetColumnWidth(c, kInvalidBenefitColumns[c].Width);
        TDisplayCell& header = grid->Cell(c, 0);
        header.Text = kInvalidBenefitColumns[c].Header;
        header.Bold = true;
        header.FontSize = font.Size;
    }
    const std::vector<TInvalidBenefitRow> rows =
        FInvalidList ? InvalidBenefitRows(*FInvalidList) : std::vector<TInvalidBenefitRow>{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 0 is the header, so rows[0] lands in grid row 1 and three invalid benefits fill rows
        // 1 to 3.
        const int r = static_cast<int>(i) + 1;
        grid->AddRow();
        grid->SetCellText(0, r, rows[i].Life);
        grid->SetCellText(1, r, rows[i].Benefit);
        TDisplayCell& explanation = grid->Cell(2, r);
        explanation.Text = rows[i].Explanation;
        explanation.WordWrap = true;
        explanation.Alignment = Qt::AlignLeading | Qt::AlignVCenter;
    }
    // The order matters: rows are fitted once the texts are in, then each, the header included,
    // gets the extra height, and only then is the grid's fixed size taken from the totals. Sizing
    // the grid earlier would cut off the last rows, as it has no scroll bars.
    grid->SizeRowsToContent();
    for (int r = 0; r < grid->RowCount(); ++r) grid->SetRowHeight(r, grid->RowHeight(r) + kInvalidBenefitRowExtra);
    grid->setFixedSize(grid->TotalColumnWidth() + kInvalidBenefitGridMargin,
                       grid->TotalRowHeight() + kInvalidBenefitGridMargin);
    grid->EndUpdate();
}

void TframeInvalidBenefits::TMSFMXGridInvalidBenefitsGetCellLayout(int column, int row, TDisplayCell& cell) const {
    const controls::TDefaultFont& font = controls::DefaultFont();
    const int rowCount = form_->TMSFMXGridInvalidBenefits->RowCount();
    cell.Fill = Qt::white;
    cell.Stroke = Qt::black;
    cell.StrokeThickness = 1;
    cell.TextColor = Qt::black;
    cell.FontFamily = QString::fromStdString(font.Family);
    cell.FontSize = font.Size;
    cell.Bold = false;
    // The sides depend on the current row count as well as the position, so the count is read
    // afresh for each cell.
    const TCellSides sides = InvalidBenefitCellSides(column, row, rowCount);
    cell.Top = sides.Top;
    cell.Left = sides.Left;
    cell.Bottom = sides.Bottom;
    cell.Right = sides.Right;
    // The header's colours and bold come last because they override the plain values set above for
    // every cell.
    if (row == 0) {
        cell.Fill = QColor::fromRgba(kInvalidBenefitHeaderFill);
        cell.TextColor = Qt::white;
        cell.Bold = true;
    }
}

}  // namespace vx::quoteeditor
