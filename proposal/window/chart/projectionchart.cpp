// The projections chart on Qt Charts: one grouped bar series whose two sets are the
// premiums before (red) and after (navy) the interactive discounts, a year axis and a
// value axis scaled by the Top and Unit rule. The chart's 3-D offsets and point markers
// have no counterpart here and are left out.
// This is the loadable module (see proposal/window/projectionchartmodule.h): it links
// nothing of the program, whose process-wide records it would only have copies of, so
// the program hands it the bars, the axis and the font.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QValueAxis>

#include <cmath>

#include "proposal/window/projectionchartmodule.h"

namespace vx::proposal {

namespace {
constexpr QRgb kBeforeColour = 0xFFE11B22u;
constexpr QRgb kAfterColour = 0xFF003366u;
constexpr QRgb kTickColour = 0xFFC0C0C0u;
// The value axis before the first filling.
constexpr double kInitialTop = 15000;
constexpr double kInitialUnit = 10000;

QBarSeries* BarSeries(QChart* chart) {
    if (!chart || chart->series().isEmpty()) return nullptr;
    return qobject_cast<QBarSeries*>(chart->series().first());
}

QFont ChartFont(const TChartFont& font, int delta) {
    QFont f(QString::fromUtf8(font.Family));
    f.setPixelSize(static_cast<int>(font.Size) + delta);
    return f;
}

QChart* ChartOf(QWidget* chartView) {
    auto* view = qobject_cast<QChartView*>(chartView);
    return view ? view->chart() : nullptr;
}

// The bar chart of the projections: red before, navy after the interactive discounts.
class TProjectionChartHelper {
public:
    TProjectionChartHelper() = delete;
    static void ClearChart(QChart* ruvChart);
    static void SetupSeries(QChart* chart);
    static void SetupChartOptionsFullSize(QChart* chart, const TChartFont& font);
    static void UpdateChart(QChart* ruvChart, const TChartBar* bars, int count, TChartAxis scale);
};

void TProjectionChartHelper::ClearChart(QChart* ruvChart) {
    if (!ruvChart) return;
    while (!ruvChart->series().isEmpty()) {
        QAbstractSeries* series = ruvChart->series().first();
        if (auto* bars = qobject_cast<QBarSeries*>(series)) bars->clear();
        ruvChart->removeSeries(series);
        delete series;
    }
    for (QAbstractAxis* axis : ruvChart->axes()) {
        ruvChart->removeAxis(axis);
        delete axis;
    }
}

void TProjectionChartHelper::SetupSeries(QChart* chart) {
    if (!chart) return;
    ClearChart(chart);
    auto* series = new QBarSeries();
    series->append(new QBarSet(QStringLiteral("Series 1")));
    series->append(new QBarSet(QStringLiteral("Series 2")));
    chart->addSeries(series);
}

void TProjectionChartHelper::SetupChartOptionsFullSize(QChart* chart, const TChartFont& font) {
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
    series->setLabelsPrecision(12);
    series->setLabelsAngle(-90);
    const QRgb colours[] = {kBeforeColour, kAfterColour};
    for (int i = 0; i < 2 && i < series->count(); ++i) {
        QBarSet* set = series->barSets().at(i);
        set->setColor(QColor::fromRgba(colours[i]));
        set->setBorderColor(QColor::fromRgba(colours[i]));
        set->setLabelColor(Qt::black);
        set->setLabelFont(ChartFont(font, -3));
    }
    auto* years = new QBarCategoryAxis();
    years->setTitleText(QStringLiteral("Year"));
    years->setTitleFont(ChartFont(font, -1));
    years->setLabelsFont(ChartFont(font, -2));
    years->setGridLineVisible(false);
    auto* values = new QValueAxis();
    values->setTitleText(QStringLiteral("Total policy premium"));
    values->setTitleFont(ChartFont(font, -1));
    values->setLabelsFont(ChartFont(font, -2));
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->setGridLineVisible(true);
    values->setGridLineColor(QColor::fromRgba(kTickColour));
    values->setLinePenColor(QColor::fromRgba(kTickColour));
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(kInitialUnit);
    values->setRange(0, kInitialTop);
    chart->addAxis(years, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(years);
    series->attachAxis(values);
}

void TProjectionChartHelper::UpdateChart(QChart* ruvChart, const TChartBar* bars, int count, TChartAxis scale) {
    QBarSeries* series = BarSeries(ruvChart);
    if (!series || series->count() < 2) return;
    QBarSet* before = series->barSets().at(0);
    QBarSet* after = series->barSets().at(1);
    before->remove(0, before->count());
    after->remove(0, after->count());
    QStringList years;
    for (int i = 0; i < count; ++i) {
        // The labels show whole amounts, as the value axis does.
        before->append(std::round(bars[i].Before));
        after->append(std::round(bars[i].After));
        years << QString::fromUtf8(bars[i].Year);
    }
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

QWidget* MakeChartView(QWidget* parent) {
    auto* view = new QChartView(new QChart(), parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

const TProjectionChartModule kModule{
    kProjectionChartModuleVersion,
    MakeChartView,
    [](QWidget* view) { TProjectionChartHelper::ClearChart(ChartOf(view)); },
    [](QWidget* view) { TProjectionChartHelper::SetupSeries(ChartOf(view)); },
    [](QWidget* view, TChartFont font) { TProjectionChartHelper::SetupChartOptionsFullSize(ChartOf(view), font); },
    [](QWidget* view, const TChartBar* bars, int count, TChartAxis axis) {
        TProjectionChartHelper::UpdateChart(ChartOf(view), bars, count, axis);
    },
};
}  // namespace

}  // namespace vx::proposal

extern "C" __attribute__((visibility("default"))) const vx::proposal::TProjectionChartModule*
vx_projectionchart_module() {
    return &vx::proposal::kModule;
}
