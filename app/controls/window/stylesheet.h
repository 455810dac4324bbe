#pragma once
// The program's stylesheet (a resource of this library), loaded once at start.
#include <QApplication>
#include <QString>

namespace vx::controls {

// The stylesheet's text; empty when the resource is missing.
QString ProgramStyleSheet();
// Gives the application the stylesheet; false when it could not be read.
bool LoadProgramStyleSheet(QApplication& app);

}  // namespace vx::controls
