#pragma once
// The projections chart lives in a module of its own (vx_projectionchart, beside the
// program), the one user of Qt Charts: loaded with the program, Qt Charts and the OpenGL
// libraries it brings cost every start time and memory, though no chart shows before a
// proposal's projections do. The program and the module meet only in this table of plain
// functions, so nothing here may need a Qt Charts header.
class QWidget;

namespace vx::proposal {

// The bars of one year: the premiums before and after the interactive discounts.
struct TChartBar {
    const char* Year;
    double Before;
    double After;
};

// The value axis: its top and the step of its ticks.
struct TChartAxis {
    double Top;
    double Unit;
};

// The program's default font, which the module's copy of the font settings would not know.
struct TChartFont {
    const char* Family;
    double Size;
};

// Raised with every change of the table, so that a module of another build is refused.
constexpr int kProjectionChartModuleVersion = 1;

// Each function takes the view MakeChartView made.
struct TProjectionChartModule {
    int Version;
    // A chart view with an empty chart, owned by parent.
    QWidget* (*MakeChartView)(QWidget* parent);
    void (*ClearChart)(QWidget* chartView);
    void (*SetupSeries)(QWidget* chartView);
    void (*SetupChartOptionsFullSize)(QWidget* chartView, TChartFont font);
    void (*UpdateChart)(QWidget* chartView, const TChartBar* bars, int count, TChartAxis axis);
};

// The module's one exported name.
inline constexpr const char* kProjectionChartEntry = "vx_projectionchart_module";

}  // namespace vx::proposal

extern "C" const vx::proposal::TProjectionChartModule* vx_projectionchart_module();
