// The projections chart on Qt Charts: one grouped bar series whose two sets are the
// premiums before (red) and after (navy) the interactive discounts, a year axis and a
// value axis scaled by the Top and Unit rule. The chart's 3-D offsets and point markers
// have no counterpart here and are left out.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <cmath>

#include "app/controls/core/fontrules.h"
#include "proposal/core/proposalview.h"
#include "proposal/window/framereport.h"

namespace vx::proposal {

namespace {
constexpr QRgb kBeforeColour = 0xFFE11B22u;
constexpr QRgb kAfterColour = 0xFF003366u;
constexpr QRgb kTickColour = 0xFFC0C0C0u;
// The value axis before the first filling.
constexpr double kInitialTop = 15000;
// With ticks counted from 0 in steps of this size, a top of 15000 shows ticks at 0 and 10000 and
// ends half a step above the last one.
constexpr double kInitialUnit = 10000;

// Finds the one series the other functions work on. A null chart, a cleared one or a first series
// of another type gives null, on which the callers return without touching the chart.
QBarSeries* BarSeries(QChart* chart) {
    if (!chart || chart->series().isEmpty()) return nullptr;
    return qobject_cast<QBarSeries*>(chart->series().first());
}

// The size is in pixels, counted from the program's default: with a default of 12, a delta of -3
// gives 9. A fraction in the default is dropped before the delta is added.
QFont ChartFont(int delta) {
    QFont f(QString::fromStdString(controls::DefaultFont().Family));
    f.setPixelSize(static_cast<int>(controls::DefaultFont().Size) + delta);
    return f;
}
}  // namespace

void TProjectionChartHelper::ClearChart(QChart* ruvChart) {
    if (!ruvChart) return;
    // The list is read afresh on each pass, as removeSeries shortens it. Removal hands the series
    // back to the caller, so it is deleted here.
    while (!ruvChart->series().isEmpty()) {
        QAbstractSeries* series = ruvChart->series().first();
        if (auto* bars = qobject_cast<QBarSeries*>(series)) bars->clear();
        ruvChart->removeSeries(series);
        delete series;
    }
    // axes() returns a list of its own, so removing axes from the chart does not disturb the loop.
    // A removed axis belongs to the caller, like a series.
    for (QAbstractAxis* axis : ruvChart->axes()) {
        ruvChart->removeAxis(axis);
        delete axis;
    }
}

// Starts from an empty chart, so a repeated call still leaves one series. It makes no axes:
// SetupChartOptionsFullSize has to follow before UpdateChart has any to scale. Later code knows
// the two sets only by their order.
void TProjectionChartHelper::SetupSeries(QChart* chart) {
    ClearChart(chart);
    auto* series = new QBarSeries();
    series->append(new QBarSet(QStringLiteral("Series 1")));
    series->append(new QBarSet(QStringLiteral("Series 2")));
    chart->addSeries(series);
}

void TProjectionChartHelper::SetupChartOptionsFullSize(QChart* chart) {
    QBarSeries* series = BarSeries(chart);
    if (!series) return;
    chart->legend()->hide();
    chart->setTitle(QString());
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setMargins(QMargins(4, 4, 4, 4));
    series->setBarWidth(0.85);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    // The default of 6 significant digits would turn 1234567 into 1.23457e+06; 12 keeps such
    // amounts whole.
    series->setLabelsPrecision(12);
    series->setLabelsAngle(-90);
    const QRgb colours[] = {kBeforeColour, kAfterColour};
    for (int i = 0; i < 2 && i < series->count(); ++i) {
        QBarSet* set = series->barSets().at(i);
        set->setColor(QColor::fromRgba(colours[i]));
        set->setBorderColor(QColor::fromRgba(colours[i]));
        set->setLabelColor(Qt::black);
        set->setLabelFont(ChartFont(-3));
    }
    // Each call makes a new pair of axes, so this runs once for each SetupSeries, whose ClearChart
    // drops the old pair.
    auto* years = new QBarCategoryAxis();
    years->setTitleText(QStringLiteral("Year"));
    years->setTitleFont(ChartFont(-1));
    years->setLabelsFont(ChartFont(-2));
    years->setGridLineVisible(false);
    auto* values = new QValueAxis();
    values->setTitleText(QStringLiteral("Total policy premium"));
    values->setTitleFont(ChartFont(-1));
    values->setLabelsFont(ChartFont(-2));
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->setGridLineVisible(true);
    values->setGridLineColor(QColor::fromRgba(kTickColour));
    values->setLinePenColor(QColor::fromRgba(kTickColour));
    // Dynamic ticks stand at whole steps from the anchor; the fixed kind would divide the range
    // evenly and ignore the interval.
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(kInitialUnit);
    values->setRange(0, kInitialTop);
    chart->addAxis(years, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(years);
    series->attachAxis(values);
}

void TProjectionChartHelper::UpdateChart(QChart* ruvChart, TMemTable& fmDataSet) {
    QBarSeries* series = BarSeries(ruvChart);
    if (!series || series->count() < 2) return;
    QBarSet* before = series->barSets().at(0);
    QBarSet* after = series->barSets().at(1);
    // Only the values go; the sets stay in the series with the colours and fonts given them at
    // setup.
    before->remove(0, before->count());
    after->remove(0, after->count());
    double largest = 0;
    const std::vector<TChartPoint> points = ChartPoints(fmDataSet, largest);
    QStringList years;
    for (const TChartPoint& p : points) {
        // The labels show whole amounts, as the value axis does.
        before->append(std::round(p.Before));
        after->append(std::round(p.After));
        years << QString::fromStdString(p.Year);
    }
    const TChartScale scale = ChartScale(largest);
    // Axes are told apart by type, not position. The years are cleared first because a category
    // axis skips a name it already holds, and a bar is matched to its year by index alone.
    for (QAbstractAxis* axis : ruvChart->axes()) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) {
            categories->clear();
            categories->append(years);
        } else if (auto* values = qobject_cast<QValueAxis*>(axis)) {
            values->setRange(0, scale.Top);
            values->setTickInterval(scale.Unit);
        }
    }
}

}  // namespace vx::proposal
