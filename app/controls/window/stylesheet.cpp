#include "app/controls/window/stylesheet.h"

#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>

#include "app/controls/window/focusring.h"

// Resources of a static library are registered by name, outside any namespace.
static void InitControlsResources() { Q_INIT_RESOURCE(controls); }

namespace vx::controls {

namespace {

// The stylesheet draws a field's prompt in half its text's colour, 2.9:1 on white, and
// sets it again whenever it restyles the field: the prompt colour is put back each time.
class TPromptColour : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::PaletteChange && type != QEvent::StyleChange) return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || edit->palette().color(QPalette::Active, QPalette::PlaceholderText) == kPrompt) return false;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::PlaceholderText, kPrompt);
        edit->setPalette(palette);
        return false;
    }

private:
    static constexpr QColor kPrompt{0x66, 0x66, 0x66};
};

}  // namespace

QString ProgramStyleSheet() {
    InitControlsResources();
    QFile file(":/vextor/vextor.qss");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll());
}

bool LoadProgramStyleSheet(QApplication& app) {
    const QString sheet = ProgramStyleSheet();
    if (sheet.isEmpty()) return false;
    // One filter for the application, even when the sheet is loaded again.
    static QPointer<TPromptColour> prompt;
    if (!prompt) {
        prompt = new TPromptColour(&app);
        app.installEventFilter(prompt);
    }
    app.setStyleSheet(sheet);
    TFocusRing::Install(app);
    return true;
}

}  // namespace vx::controls
