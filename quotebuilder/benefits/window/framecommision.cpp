/*
 * Lists the quote's benefits under a header for each life and lets the user edit three commission
 * percentages per benefit. FrameInitializeBeforeShow schedules the build, which clears the old
 * rows, reads the lives from the quote and connects the new spin boxes. An edit in a row goes
 * through BenefitRowChanged to WriteCommission, and the values that come back are put into the
 * row's three boxes. The all-benefits row stores nothing itself: it sets the rows' boxes, whose
 * own signals then do the writing.
 */
#include "quotebuilder/benefits/window/framecommision.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/logger.h"
#include "quotebuilder/benefits/core/benefitrules.h"

#include <ui_framecommision.h>

namespace vx::benefits {

using controls::TDelayedExecution;

namespace {

// These four tables are indexed by the same tag as the spin arrays, so their order must stay that
// of ctMaximum, ctUpfront, ctAsAndWhen. The object names repeat in each row, so a lookup by name
// has to start from the row, not from the frame.
const char* const kCommissionSpinNames[3] = {"SpinBoxMaximumCommision", "SpinBoxUpfrontCommision", "SpinBoxAsAndWhenCommision"};
const char* const kCommissionCaptions[3] = {"Maximum", "Upfront", "As and when"};
const char* const kCommissionCaptionNames[3] = {"Label4", "Label5", "LabelAsAndWhenCommision"};
const char* const kCommissionUnitNames[3] = {"Label1", "Label2", "LabelAsAndWhenCommisionPercentage"};

}  // namespace

TframeCommision::TframeCommision(QWidget* parent) : QFrame(parent) {
    LogMessage("TframeCommision.Create");
    form_ = std::make_unique<Ui::TframeCommisionForm>();
    form_->setupUi(this);
    PanelMaster_ = form_->PanelMaster;
    ListBoxCommision_ = form_->ListBoxCommision;
    list_ = form_->layoutList;
    // The list's own ground is white too, so nothing behind the frame shows through.
    ListBoxCommision_->viewport()->setAutoFillBackground(false);
    FAll[ctMaximum] = form_->SpinBoxMaximumCommision;
    FAll[ctUpfront] = form_->SpinBoxUpfrontCommision;
    FAll[ctAsAndWhen] = form_->SpinBoxAsAndWhenCommision;
    // Connected after setupUi, so start values set by the form do not reach the handler.
    for (int tag = 0; tag < 3; ++tag)
        QObject::connect(FAll[tag], &QDoubleSpinBox::valueChanged, this, [this, tag] { AllBenefitsChanged(tag); });
    FAllAsAndWhenParts[0] = form_->SpinBoxAsAndWhenCommision;
    FAllAsAndWhenParts[1] = form_->LabelAsAndWhenCommision;
    FAllAsAndWhenParts[2] = form_->LabelAsAndWhenCommisionPercentage;
    for (QWidget* w : FAllAsAndWhenParts) w->hide();
}

TframeCommision::~TframeCommision() {
    LogMessage("TframeCommision.Destroy");
    // A build still waiting on the delay would otherwise run on a destroyed frame.
    TDelayedExecution::Cancel(this);
    FRows.clear();
}

// One factory for the all-benefits row and the benefit rows.
QFrame* TframeCommision::NewRow(const QString& text, controls::TKSpinBox* spins[3]) {
    // Created without a parent; the caller takes it over, and inserting it into the list layout
    // gives it one.
    auto* row = new QFrame;
    row->setProperty("styleLookup", "listboxitemstyle");
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(8);
    auto* label = new QLabel(text, row);
    label->setObjectName("Text");
    label->setWordWrap(true);
    label->setStyleSheet("color: #333333;");
    label->setMinimumWidth(260);
    grid->addWidget(label, 0, 0, 2, 1);
    grid->setColumnStretch(0, 1);
    for (int tag = 0; tag < 3; ++tag) {
        auto* caption = new QLabel(QString::fromUtf8(kCommissionCaptions[tag]), row);
        caption->setObjectName(kCommissionCaptionNames[tag]);
        // Each tag takes two grid columns: tag 2 has its caption across columns 5 and 6, its box
        // in 5 and its unit in 6.
        grid->addWidget(caption, 0, 1 + tag * 2, 1, 2);
        spins[tag] = new controls::TKSpinBox(row);
        spins[tag]->setObjectName(kCommissionSpinNames[tag]);
        spins[tag]->setProperty("Tag", tag);
        spins[tag]->setRange(0, 100);
        spins[tag]->setDecimals(0);
        spins[tag]->setMinimumWidth(80);
        grid->addWidget(spins[tag], 1, 1 + tag * 2);
        auto* unit = new QLabel(QStringLiteral("%"), row);
        unit->setObjectName(kCommissionUnitNames[tag]);
        grid->addWidget(unit, 1, 2 + tag * 2);
    }
    // The as-and-when share follows from the other two.
    spins[ctAsAndWhen]->setEnabled(false);
    return row;
}

void TframeCommision::FrameInitializeBeforeShow() {
    // The quote is read when the delayed call runs, so it may still be set after this returns.
    TDelayedExecution::Execute(this, &TframeCommision::TimerInitializeDisplayTimer, 50);
}

void TframeCommision::Clear() {
    // Deleting a row's frame also deletes its spin boxes and ends their connections; the vectors
    // hold plain pointers and must be emptied with it.
    for (TRow& r : FRows) delete r.Item;
    for (QLabel* h : FHeaders) delete h;
    FRows.clear();
    FHeaders.clear();
}

void TframeCommision::TimerInitializeDisplayTimer() {
    for (QWidget* w : FAllAsAndWhenParts) w->show();
    setUpdatesEnabled(false);
    Clear();
    if (FQuote) {
        // With only the stretch in the layout, this starts at 0: the first header goes to 0, its
        // benefits to 1 and 2, and the stretch stays last.
        int at = list_->count() - 1;  // before the stretch
        for (const TCommissionLife& life : CommissionLives(*FQuote)) {
            auto* header = new QLabel(QString::fromStdString(life.Header));
            header->setObjectName("LifeHeader");
            header->setProperty("styleLookup", "corvanelistboxplainheader");
            header->setProperty("Tag", 0);
            list_->insertWidget(at++, header);
            FHeaders.push_back(header);
            for (const TCommissionRow& b : life.Benefits) {
                TRow row;
                row.LifeRecNo = b.LifeRecNo;
                row.BenefitRecNo = b.BenefitRecNo;
                row.Item = NewRow(QString::fromStdString(b.Text), row.Spin);
                row.Item->setObjectName("BenefitCommision");
                row.Item->setProperty("Tag", b.LifeRecNo);
                row.Item->setProperty("TagFloat", b.BenefitRecNo);
                for (int tag = 0; tag < 3; ++tag) {
                    // Filling must not count as an edit. The boxes hold whole numbers, so a stored
                    // 12.6 shows as 13, and without the block that 13 would be written to the
                    // quote.
                    const QSignalBlocker block(row.Spin[tag]);
                    row.Spin[tag]->setValue(b.Values.ByTag(tag));
                }
                list_->insertWidget(at++, row.Item);
                FRows.push_back(row);
            }
        }
        // Connected once the rows stand, so that a row is found by its spin box.
        for (std::size_t i = 0; i < FRows.size(); ++i)
            for (int tag = 0; tag < 3; ++tag)
                QObject::connect(FRows[i].Spin[tag], &QDoubleSpinBox::valueChanged, FRows[i].Item, [this, i, tag] {
                    if (i < FRows.size()) BenefitRowChanged(FRows[i], tag);
                });
    }
    setUpdatesEnabled(true);
    controls::TFMXFontChanger::SetDefaultFont(PanelMaster_);
    for (QWidget* w : FAllAsAndWhenParts) w->hide();
}

void TframeCommision::AllBenefitsChanged(int tag) {
    // The all-benefits row has no benefit of its own; it only feeds the rows.
    const double value = FAll[tag]->value();
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        // A box emits only when its value changes: with rows at 40, 50 and 50, setting 50 writes
        // just the first.
        FRows[i].Spin[tag]->setValue(value);
    }
}

void TframeCommision::BenefitRowChanged(TRow& row, int tag) {
    if (!FQuote || FSetting) return;
    // One entry can alter the other shares, so all three boxes are reloaded from the returned
    // values, which win over what was typed.
    const TCommissionValues stored =
        WriteCommission(*FQuote, row.LifeRecNo, row.BenefitRecNo, tag, row.Spin[tag]->value());
    // Turns away a nested call while the boxes are being reloaded.
    FSetting = true;
    for (int t = 0; t < 3; ++t) {
        const QSignalBlocker block(row.Spin[t]);
        row.Spin[t]->setValue(stored.ByTag(t));
    }
    FSetting = false;
}

}  // namespace vx::benefits
