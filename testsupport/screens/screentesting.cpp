#include "testsupport/screens/screentesting.h"

#include "app/controls/window/enterpress.h"
#include "app/controls/window/wheelguard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdlib.h>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/stylesheet.h"
#include "testsupport/buildfolder.h"

namespace vx::testing {

QApplication& ScreenApp() {
    static int argc = 1;
    static char name[] = "screen_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* a = new QApplication(argc, argv);
        controls::InstallDefaultFont();
        controls::InstallWheelGuard(*a);
        controls::InstallEnterPress(*a);
        controls::LoadProgramStyleSheet(*a);
        return a;
    }();
    return *app;
}

// ---- dialogs

TScriptedDialogs::TScriptedDialogs() { SetDialogService(this); }

TScriptedDialogs::~TScriptedDialogs() { SetDialogService(nullptr); }

void TScriptedDialogs::Answer(int modalResult, std::string textPart) {
    script_.emplace_back(modalResult, std::move(textPart));
}

int TScriptedDialogs::Scripted(const std::string& text) {
    for (auto it = script_.begin(); it != script_.end(); ++it) {
        if (it->second.empty() || text.find(it->second) != std::string::npos) {
            const int answer = it->first;
            script_.erase(it);
            return answer;
        }
    }
    Unscripted.push_back(text);
    return UnscriptedAnswer;
}

void TScriptedDialogs::MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                     TMsgDlgBtn DefaultButton, int, const TInputCloseDialogProc& CloseDialogProc) {
    Shown.push_back({DlgType, Msg, Buttons, DefaultButton, false});
    const int answer = Scripted(Msg);
    if (CloseDialogProc) CloseDialogProc(answer);
}

void TScriptedDialogs::ShowMessage(const std::string& Msg) {
    Shown.push_back({TMsgDlgType::mtCustom, Msg, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, true});
    Scripted(Msg);
}

void TScriptedDialogs::TaskDialog(const TTaskDialogSpec& Dialog, const TInputCloseDialogProc& CloseDialogProc) {
    Shown.push_back({TMsgDlgType::mtCustom, Dialog.Content, Dialog.CommonButtons, TMsgDlgBtn::mbOK, false, true});
    Tasks.push_back(Dialog);
    const int answer = Scripted(Dialog.Content);
    if (CloseDialogProc) CloseDialogProc(answer);
}

std::vector<std::string> TScriptedDialogs::Texts() const {
    std::vector<std::string> texts;
    for (const TShown& s : Shown) texts.push_back(s.Text);
    return texts;
}

const TScriptedDialogs::TShown& TScriptedDialogs::Last() const {
    static const TShown none;
    if (Shown.empty()) {
        ADD_FAILURE() << "no dialog was shown";
        return none;
    }
    return Shown.back();
}

// ---- delays

TVirtualDelays::TVirtualDelays() { controls::TDelayedExecution::SetScheduler(this); }

TVirtualDelays::~TVirtualDelays() { controls::TDelayedExecution::SetScheduler(nullptr); }

void TVirtualDelays::Schedule(int waitMs, QObject* context, std::function<void()> step) {
    QPointer<QObject> guard(context);
    const bool withContext = context != nullptr;
    queue_.Add(waitMs, [guard, withContext, step = std::move(step)] {
        if (withContext && !guard) return;
        step();
    });
}

// ---- busy texts painted before their work

TBusyPaintLog::TBusyPaintLog(QString busyLabelName) : name_(std::move(busyLabelName)) {
    QApplication::instance()->installEventFilter(this);
    controls::TDelayedExecution::SetAfterPaintObserver([this] { Work({}); });
}

TBusyPaintLog::~TBusyPaintLog() {
    controls::TDelayedExecution::SetAfterPaintObserver({});
    QApplication::instance()->removeEventFilter(this);
}

void TBusyPaintLog::Clear() {
    Steps.clear();
    Unpainted.clear();
}

bool TBusyPaintLog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->objectName() == name_)
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            Steps.push_back("painted: " + label->text().toStdString());
            bool known = false;
            for (auto& p : painted_)
                if (p.first == label) {
                    p.second = label->text();
                    known = true;
                }
            if (!known) painted_.emplace_back(label, label->text());
        }
    return false;
}

void TBusyPaintLog::Work(const std::string& what) {
    std::string step = what.empty() ? "work" : "work: " + what;
    std::string showing;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QLabel* label : top->findChildren<QLabel*>(name_)) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            showing += (showing.empty() ? "" : ", ") + label->text().toStdString();
            bool seen = false;
            for (const auto& p : painted_)
                if (p.first == label && p.second == label->text()) seen = true;
            if (!seen) Unpainted.push_back(step + " while \"" + label->text().toStdString() + "\" was not painted");
        }
    }
    Steps.push_back(step + " [" + showing + "]");
}

bool TBusyPaintLog::PaintedBeforeWork(const std::string& text, const std::string& what) const {
    const std::string work = what.empty() ? std::string() : "work: " + what;
    bool painted = false;
    for (const std::string& s : Steps) {
        if (s == "painted: " + text) painted = true;
        else if (painted && s.rfind(what.empty() ? std::string("work") : work + " [", 0) == 0) return true;
    }
    return false;
}

// ---- file picker

TScriptedFilePicker::TScriptedFilePicker() { controls::SetFilePicker(this); }

TScriptedFilePicker::~TScriptedFilePicker() { controls::SetFilePicker(nullptr); }

std::optional<std::string> TScriptedFilePicker::Next(const std::string& title) {
    Asked.push_back(title);
    if (Answers.empty()) return std::nullopt;
    std::optional<std::string> a = Answers.front();
    Answers.pop_front();
    return a;
}

std::optional<std::string> TScriptedFilePicker::OpenFile(const std::string& title, const std::string&,
                                                         const std::string&) {
    return Next(title);
}

std::optional<std::string> TScriptedFilePicker::SaveFile(const std::string& title, const std::string&,
                                                         const std::string&, const std::string&) {
    return Next(title);
}

std::optional<std::string> TScriptedFilePicker::PickFolder(const std::string& title, const std::string&) {
    return Next(title);
}

// ---- controls

std::string ControlNames(const QWidget* root) {
    if (!root) return "(no screen)";
    std::set<std::string> names;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) names.insert(w->objectName().toStdString());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "(none)" : out;
}

void TypeInto(QWidget* root, const QString& name, const QString& text) {
    QWidget* w = FindControl(root, name);
    if (!w) return;
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w, text);
}

void Click(QWidget* root, const QString& name) {
    QWidget* w = FindControl(root, name);
    if (!w) return;
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        // A box is clicked on its indicator, which lies at its left edge.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton);
}

void EnterOnRow(QWidget* root, const QString& listName, int row) {
    auto* list = qobject_cast<QAbstractItemView*>(FindControl(root, listName));
    if (!list || !list->model()) {
        ADD_FAILURE() << "no list \"" << listName.toStdString() << "\"";
        return;
    }
    list->setFocus();
    QAbstractItemModel* model = list->model();
    const QModelIndex root_ = list->rootIndex();
    if (row > 0) {
        list->setCurrentIndex(model->index(row - 1, 0, root_));
        QTest::keyClick(list, Qt::Key_Down);
    } else {
        list->setCurrentIndex(model->index(row, 0, root_));
    }
    QTest::keyClick(list, Qt::Key_Return);
}

void Drag(QWidget* widget, const std::vector<QPoint>& path) {
    if (!widget || path.empty()) return;
    QTest::mousePress(widget, Qt::LeftButton, {}, path.front());
    // The moves go to the widget as events, so that they arrive without a real pointer.
    for (std::size_t i = 1; i < path.size(); ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(path[i]), widget->mapToGlobal(QPointF(path[i])), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, path.back());
}

void TabOut(QWidget* root, const QString& name) {
    QWidget* w = FindControl(root, name);
    if (!w) return;
    QTest::keyClick(w, Qt::Key_Tab);
}

void TurnWheel(QWidget* widget, int notches) {
    if (!widget) return;
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void PickItem(QWidget* root, const QString& name, const QString& itemText) {
    auto* combo = FindControl<QComboBox>(root, name);
    if (!combo) return;
    const int index = combo->findText(itemText);
    if (index < 0) {
        ADD_FAILURE() << "combo \"" << name.toStdString() << "\" has no item \"" << itemText.toStdString() << "\"";
        return;
    }
    combo->setFocus(Qt::MouseFocusReason);
    combo->setCurrentIndex(index);
    combo->activated(index);
}

// ---- pictures

std::string ScreenshotFolder() { return VX_SCREENSHOT_DIR; }

std::string TakePicture(QWidget& screen, const std::string& screenName, QSize expected) {
    ScreenApp();
    screen.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QPixmap grab = screen.grab();
    std::filesystem::create_directories(ScreenshotFolder());
    const std::string file = ScreenshotFolder() + "/" + screenName + ".png";
    EXPECT_TRUE(grab.save(QString::fromStdString(file), "PNG")) << file;
    const qreal ratio = grab.devicePixelRatio();
    const QSize size(static_cast<int>(grab.width() / ratio), static_cast<int>(grab.height() / ratio));
    if (expected.isValid()) {
        EXPECT_EQ(size, expected) << screenName;
    }
    const QImage image = grab.toImage();
    bool blank = true;
    const QRgb first = image.isNull() ? 0 : image.pixel(0, 0);
    for (int y = 0; blank && y < image.height(); y += 2)
        for (int x = 0; blank && x < image.width(); x += 2) blank = image.pixel(x, y) == first;
    EXPECT_FALSE(blank) << screenName << " is blank";
    return file;
}

}  // namespace vx::testing

// Fontconfig keeps its configuration until the process ends and never frees it; the
// leak checker of the sanitizer build would otherwise fail every screen test that draws
// text. Only that library's own allocations are excused. Weak, so that a test program
// that also links the Firebird layer gives one list of both.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
