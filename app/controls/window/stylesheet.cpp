#include "app/controls/window/stylesheet.h"

#include <QFile>

// Resources of a static library are registered by name, outside any namespace.
static void InitControlsResources() { Q_INIT_RESOURCE(controls); }

namespace vx::controls {

QString ProgramStyleSheet() {
    InitControlsResources();
    QFile file(":/vextor/vextor.qss");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll());
}

bool LoadProgramStyleSheet(QApplication& app) {
    const QString sheet = ProgramStyleSheet();
    if (sheet.isEmpty()) return false;
    app.setStyleSheet(sheet);
    return true;
}

}  // namespace vx::controls
