/*
 * Runs the program's Qt screens without a display and checks what they show. ScreenApp builds the
 * one application object that the widgets need. The scripted dialogs, virtual delays and file
 * picker put themselves in the place of the real services while they live, record what was asked,
 * and answer from queues the test fills beforehand. The input helpers find a control by object
 * name and send it Qt events, and the readers turn shown widgets back into text. TakePicture ties
 * the checks together: it shows a screen, sweeps it for accessibility, checks its amounts and
 * dates, then saves an image.
 */
#include "testsupport/screens/screentesting.h"

#include "app/controls/window/accessibility.h"
#include "app/controls/window/enterpress.h"
#include "app/controls/window/wheelguard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdlib.h>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/stylesheet.h"
#include "platform/formatsettings.h"
#include "testsupport/buildfolder.h"

namespace vx::testing {

// The first call builds the application and later calls return the same one, so a test may call
// this at any point. It is never deleted, which keeps it valid for widgets that outlive a single
// test.
QApplication& ScreenApp() {
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so these
    // must be static; locals would dangle after the first call returns.
    static int argc = 1;
    static char name[] = "screen_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* a = new QApplication(argc, argv);
        controls::InstallDefaultFont();
        controls::InstallWheelGuard(*a);
        controls::InstallEnterPress(*a);
        controls::InstallAccessibleRoles();
        controls::LoadProgramStyleSheet(*a);
        // The program's own forms of dates and amounts, as it sets them at its start; a
        // test that wants others sets them after.
        FormatSettings() = ApplicationFormatSettings(FormatSettings().CurrencyString);
        return a;
    }();
    return *app;
}

// ---- dialogs

TScriptedDialogs::TScriptedDialogs() { SetDialogService(this); }

// The service holds a bare pointer to this object, so it is withdrawn before the members go. A
// service that was set earlier is not put back, so two of these should not be nested.
TScriptedDialogs::~TScriptedDialogs() { SetDialogService(nullptr); }

// Queues one answer for one dialog. A non-empty textPart ties the answer to a dialog whose text
// contains it; an empty one fits whichever dialog comes next.
void TScriptedDialogs::Answer(int modalResult, std::string textPart) {
    script_.emplace_back(modalResult, std::move(textPart));
}

// Takes the first queued answer that fits, not strictly the front one. With the queue (6,
// "delete"), (7, ""), the text "Save now?" passes over the first entry and gets 7; a later "Really
// delete?" still finds 6. A text that nothing fits is kept in Unscripted, so that a test can
// assert there were none, and gets UnscriptedAnswer.
int TScriptedDialogs::Scripted(const std::string& text) {
    for (auto it = script_.begin(); it != script_.end(); ++it) {
        if (it->second.empty() || text.find(it->second) != std::string::npos) {
            // The answer is copied out first, because erase invalidates the iterator.
            const int answer = it->first;
            script_.erase(it);
            return answer;
        }
    }
    Unscripted.push_back(text);
    return UnscriptedAnswer;
}

// Answers at once: the callback runs before this returns, so no event loop is needed. The dialog
// is recorded before the callback, which keeps Shown in order when the callback opens a further
// dialog.
void TScriptedDialogs::MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                     TMsgDlgBtn DefaultButton, int, const TInputCloseDialogProc& CloseDialogProc) {
    Shown.push_back({DlgType, Msg, Buttons, DefaultButton, false});
    const int answer = Scripted(Msg);
    if (CloseDialogProc) CloseDialogProc(answer);
}

void TScriptedDialogs::ShowMessage(const std::string& Msg) {
    Shown.push_back({TMsgDlgType::mtCustom, Msg, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, true});
    // The answer goes nowhere, but the call still uses up a fitting script entry and reports a
    // message no entry fits. An entry with an empty text part can therefore be spent on a plain
    // message.
    Scripted(Msg);
}

// Only the Content is matched against the script and listed by Texts; the dialog's other parts can
// be read from the copy in Tasks.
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
    // Gives a failed lookup something valid to refer to, so the test fails with a message instead
    // of reading the end of an empty list.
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

// Puts the step in the queue under its wait instead of starting a real timer. The step runs only
// if its context object, when it was given one, still exists at that moment.
void TVirtualDelays::Schedule(int waitMs, QObject* context, std::function<void()> step) {
    QPointer<QObject> guard(context);
    // A guard that reads null later could mean either that no context was given or that it was
    // destroyed. This flag tells the two apart: the first still runs, the second is dropped.
    const bool withContext = context != nullptr;
    queue_.Add(waitMs, [guard, withContext, step = std::move(step)] {
        if (withContext && !guard) return;
        step();
    });
}

// ---- busy texts painted before their work

TBusyPaintLog::TBusyPaintLog(QString busyLabelName) : name_(std::move(busyLabelName)) {
    // A filter on the application sees the events of all its widgets, so labels created later are
    // covered too. The application must exist by now, since instance() is used directly.
    QApplication::instance()->installEventFilter(this);
    // Work that the program delays until after a paint is logged without a name, as "work [...]";
    // a test names its own work by calling Work itself.
    controls::TDelayedExecution::SetAfterPaintObserver([this] { Work({}); });
}

TBusyPaintLog::~TBusyPaintLog() {
    controls::TDelayedExecution::SetAfterPaintObserver({});
    QApplication::instance()->removeEventFilter(this);
}

// Forgets the log but not which texts were painted: a label still standing with its painted text
// needs no new paint to count as painted afterwards.
void TBusyPaintLog::Clear() {
    Steps.clear();
    Unpainted.clear();
}

// Notes the text a label of the watched name holds as its paint event arrives. It returns false
// throughout, so the event goes on to the label and the painting really happens.
bool TBusyPaintLog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->objectName() == name_)
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            Steps.push_back("painted: " + label->text().toStdString());
            bool known = false;
            // Each label keeps only its latest painted text. When the text changes, the label
            // counts as unpainted until its next paint event.
            for (auto& p : painted_)
                if (p.first == label) {
                    p.second = label->text();
                    known = true;
                }
            if (!known) painted_.emplace_back(label, label->text());
        }
    return false;
}

// Logs a piece of work with the busy texts visible at that moment. If a label was last painted
// with "Loading" and now reads "Saving", Work("save") adds "work: save [Saving]" to Steps, and an
// entry to Unpainted because the user would still see the old text.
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

// True when the text was painted at some point before the named work; other steps may lie between.
// The steps "painted: Saving" and "work: save [Saving]" satisfy ("Saving", "save"). The " ["
// closes the name, so "save" does not match "work: save all [...]". An empty what accepts work of
// whatever name.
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

// Records the title even when no answer is left. An empty queue and a queued nullopt both give
// nullopt, so a test that must tell them apart looks at Asked.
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
    // The set sorts the names and merges repeated ones, so a failure message reads the same
    // whatever order the widgets were created in.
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
    // Focus gained by Tab makes a line edit select its content, so the typed text replaces what
    // stood there, as it does for a user tabbing in. With another focus reason the text could be
    // added to the old one.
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

// Makes the row current and presses Return on it. A row above 0 is reached from the row before it
// with the Down key, so the list's own key handling runs: for row 3, row 2 is made current, then
// Down, then Return. Row 0 has no row before it and is set directly.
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

// The points are in the widget's own coordinates. The first is the press and the last is both a
// move and the release; a path of one point is a plain press and release.
void Drag(QWidget* widget, const std::vector<QPoint>& path) {
    if (!widget || path.empty()) return;
    QTest::mousePress(widget, Qt::LeftButton, {}, path.front());
    // The moves go to the widget as events, so that they arrive without a real pointer.
    for (std::size_t i = 1; i < path.size(); ++i) {
        // A move has no button of its own, hence NoButton, but the left button must be listed as
        // held, or a handler that checks buttons() would not take this for a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(path[i]), widget->mapToGlobal(QPointF(path[i])), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, path.back());
}

// The key goes to the named control whether or not it has the focus, so a test that cares where
// the focus moves from must set it first.
void TabOut(QWidget* root, const QString& name) {
    QWidget* w = FindControl(root, name);
    if (!w) return;
    QTest::keyClick(w, Qt::Key_Tab);
}

// Follows the focus chain, which is a ring, until it meets a Tab stop or comes back to w. The
// result may lie outside the page, which tells the caller that Tab would leave it; null means
// there is no other stop.
QWidget* NextTabStopOfPage(QWidget* w, QWidget* page) {
    if (!w || !page) return nullptr;
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        // A widget with a focus proxy hands its focus on, so the proxy is the real stop and is met
        // in the chain by itself.
        if (!(n->focusPolicy() & Qt::TabFocus) || n->focusProxy()) continue;
        // Hidden and disabled widgets are passed over only inside the page. Outside it they are
        // still returned, so the answer does not depend on the state of the surroundings.
        if (page->isAncestorOf(n) && (!n->isVisible() || !n->isEnabled())) continue;
        return n;
    }
    return nullptr;
}

std::string FocusedName() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : std::string();
}

// Presses Tab count times, each time on the widget that then has the focus, and lists where it
// landed. The list is shorter than count when the focus is lost on the way; a stop without an
// object name appears as an empty string.
std::vector<std::string> TabStops(int count, bool back) {
    std::vector<std::string> stops;
    for (int i = 0; i < count; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w) break;
        QTest::keyClick(w, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        stops.push_back(FocusedName());
    }
    return stops;
}

void TurnWheel(QWidget* widget, int notches) {
    if (!widget) return;
    const QPointF at = QRectF(widget->rect()).center();
    // Qt counts wheel turns in eighths of a degree, and a usual notch of 15 degrees is 120. Two
    // notches towards the user are notches = -2, so an angle of -240.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Reads a control's text by its kind. A checkable button carries its state in front, so a ticked
// box "Smoker" reads "[x] Smoker". A kind not listed here fails the test and gives an empty
// string.
std::string ShownText(QWidget* root, const QString& name) {
    QWidget* w = FindControl<QWidget>(root, name);
    if (!w) return {};
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        text = c->currentText();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        text = t->toPlainText();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        text = t->toPlainText();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = (b->isCheckable() ? QString(b->isChecked() ? "[x] " : "[ ] ") : QString()) + b->text();
    else
        ADD_FAILURE() << "\"" << name.toStdString() << "\" shows no text (" << w->metaObject()->className() << ")";
    return text.toStdString();
}

bool ShownEnabled(QWidget* root, const QString& name) {
    QWidget* w = FindControl<QWidget>(root, name);
    return w && w->isVisible() && w->isEnabled();
}

// Chooses an item as a user would, but without opening the list. An unknown item fails the test
// and leaves the combo as it was.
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
    // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice. Without
    // this line, handlers on that signal would not run. It is also sent when the item was already
    // current, as when a user picks it again.
    combo->activated(index);
}

// ---- accessibility

namespace {

// A widget as a failure message names it: its object name, else its class and text.
std::string Described(const QWidget* w, QAccessibleInterface* iface) {
    QString what = w->objectName();
    if (what.isEmpty()) {
        what = QString::fromLatin1(w->metaObject()->className());
        const QString value = iface ? iface->text(QAccessible::Value) : QString();
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const QString text = button ? button->text() : value;
        if (!text.isEmpty()) what += " \"" + text + "\"";
        if (const QWidget* p = w->parentWidget(); p && !p->objectName().isEmpty()) what += " in " + p->objectName();
    }
    return what.toStdString();
}

// Tells a readable name from a mere glyph: "A4" passes, while "...", "+" and the empty text do
// not.
bool HasLetterOrDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Controls whose own text is their value, not their name.
bool NamedOnlyFromOutside(QAccessible::Role role) {
    switch (role) {
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

// The roles that need a name. The value-holding roles come in through the default branch, so a
// role added to NamedOnlyFromOutside counts as interactive here too.
bool Interactive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::Dial:
        return true;
    default:
        return NamedOnlyFromOutside(role);
    }
}

// The name a field takes from outside: its accessible name or a label naming it.
QString OutsideName(QWidget* w, QAccessibleInterface* iface) {
    // The name set on the widget goes before that of a label. Blanks alone count as no name in
    // both cases.
    if (!w->accessibleName().trimmed().isEmpty()) return w->accessibleName();
    for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
        (void)relation;
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty()) return label->text(QAccessible::Name);
    }
    return {};
}

// Walks the accessibility tree from iface down and adds a line for each control a screen reader
// could not name. Children that are no widgets have w null: they pass the widget checks but their
// own children are still visited. The depth limit ends the walk should a tree lead back into
// itself.
void Sweep(QAccessibleInterface* iface, std::vector<std::string>& problems, int depth, const QWidget* root) {
    if (!iface || depth > 64) return;
    QWidget* w = qobject_cast<QWidget*>(iface->object());
    if (w && !w->isVisible()) return;
    // An open drop-down's list is a window of its own, heard as its drop-down.
    if (w && root && w->window() != root->window()) return;
    // Whatever lies inside a combo box belongs to that combo. The search starts at the parent, so
    // the combo itself is still checked.
    for (const QObject* up = w ? w->parent() : nullptr; up; up = up->parent())
        if (qobject_cast<const QComboBox*>(up)) return;
    const QAccessible::Role role = iface->role();
    if (w && Interactive(role)) {
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        if (NamedOnlyFromOutside(role)) {
            if (OutsideName(w, iface).isEmpty())
                problems.push_back(Described(w, iface) + ": no accessible name (neither a name nor a label's buddy)");
        } else {
            const QString name = iface->text(QAccessible::Name);
            if (!HasLetterOrDigit(name)) {
                // Only chooses the wording of the message. A button with an icon, or whose text
                // has no letter or digit, is reported as an icon or glyph button.
                const bool icon = button && (!button->icon().isNull() || !HasLetterOrDigit(button->text()));
                problems.push_back(Described(w, iface) +
                                   (icon ? ": an icon or glyph button without a name" : ": no accessible name"));
            }
        }
    }
    // A hand-drawn control shows the pointing hand the program gives what it clicks.
    // A clicked caption that is a control's label is heard as that control's name.
    const auto* caption = qobject_cast<const QLabel*>(w);
    // WA_SetCursor is true only for a widget whose own cursor was set. Children merely inherit the
    // pointing hand, so a clickable panel is reported once and not again for each child.
    if (w && !Interactive(role) && w->testAttribute(Qt::WA_SetCursor) &&
        w->cursor().shape() == Qt::PointingHandCursor && w->isEnabled() && !(caption && caption->buddy()))
        problems.push_back(Described(w, iface) + ": clicked, but heard as no control (give it a role and a name)");
    // A list's rows, a table's cells and a drop-down's parts are the control's own.
    if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree ||
        role == QAccessible::ComboBox || role == QAccessible::SpinBox || role == QAccessible::EditableText)
        return;
    for (int i = 0; i < iface->childCount(); ++i) Sweep(iface->child(i), problems, depth + 1, root);
}

// The widget or a container of it, up to root, has no width or no height.
bool WithoutSize(const QWidget* w, const QWidget* root) {
    // Size is tested before the stop at root, so root's own size counts as well. A field 100 by 20
    // in a panel of height 0 is found at the panel: it has a size but cannot be seen.
    for (const QWidget* at = w; at; at = at->parentWidget()) {
        if (at->width() <= 0 || at->height() <= 0) return true;
        if (at == root || at->isWindow()) break;
    }
    return false;
}

}  // namespace

// Two passes: the walk for missing names, then a search for widgets that Tab reaches although they
// have no area, where the focus would seem to vanish. Hidden widgets are left out of both, so the
// screen must be shown first.
std::vector<std::string> AccessibilityProblems(QWidget* root) {
    std::vector<std::string> problems;
    if (!root) return problems;
    Sweep(QAccessible::queryAccessibleInterface(root), problems, 0, root);
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren does not list root itself.
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible() || !w->isEnabled() || w->focusProxy() || w->isWindow()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        if (WithoutSize(w, root))
            problems.push_back(Described(w, QAccessible::queryAccessibleInterface(w)) +
                               ": takes Tab focus but has no size");
    }
    return problems;
}

void ExpectAccessible(QWidget* root, const std::string& pageName) {
    ScreenApp();
    // Lets posted layout and show events be handled before sizes and visibility are read.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const std::vector<std::string> problems = AccessibilityProblems(root);
    std::string list;
    for (const std::string& p : problems) list += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << pageName << ": " << problems.size() << " accessibility problems:" << list;
}

// ---- pictures

std::string ScreenshotFolder() { return VX_SCREENSHOT_DIR; }

namespace {
// Name of the dynamic property by which KeepsItsOwnForms tells TakePicture to skip the check of
// amounts and dates; setter and reader must use the same text.
constexpr const char* kOwnForms = "vxKeepsItsOwnForms";
}  // namespace

void KeepsItsOwnForms(QWidget& screen) { screen.setProperty(kOwnForms, true); }

// Shows the screen, runs the checks and writes the picture. The checks do not end the test, so the
// picture is still saved when one fails and can be looked at. The path is returned either way.
std::string TakePicture(QWidget& screen, const std::string& screenName, QSize expected) {
    ScreenApp();
    screen.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // Every picture is also the page's accessibility sweep: what is pictured is what a
    // screen reader and the Tab key meet.
    ExpectAccessible(&screen, screenName);
    // And every amount and date it shows is read back in the program's one form.
    if (!screen.property(kOwnForms).toBool())
        EXPECT_EQ(MisformedAmountsAndDates(ShownTexts(&screen)), "") << screenName;
    const QPixmap grab = screen.grab();
    // Throws when the folder cannot be made, which ends the test before a save is tried.
    std::filesystem::create_directories(ScreenshotFolder());
    const std::string file = ScreenshotFolder() + "/" + screenName + ".png";
    EXPECT_TRUE(grab.save(QString::fromStdString(file), "PNG")) << file;
    // The grabbed image is counted in device pixels and expected in logical ones. An image 1600
    // wide at a ratio of 2 is a screen of 800.
    const qreal ratio = grab.devicePixelRatio();
    const QSize size(static_cast<int>(grab.width() / ratio), static_cast<int>(grab.height() / ratio));
    // A default QSize is invalid and means that the caller sets no size.
    if (expected.isValid()) {
        EXPECT_EQ(size, expected) << screenName;
    }
    const QImage image = grab.toImage();
    // Blank means that the sampled pixels, every second one of every second row, equal the top
    // left one. An empty image has no rows to sample, so it stays blank and fails.
    bool blank = true;
    const QRgb first = image.isNull() ? 0 : image.pixel(0, 0);
    for (int y = 0; blank && y < image.height(); y += 2)
        for (int x = 0; blank && x < image.width(); x += 2) blank = image.pixel(x, y) == first;
    EXPECT_FALSE(blank) << screenName << " is blank";
    return file;
}

namespace {
// The widgets of that type below root, and root itself when it is one.
template <class T>
QList<const T*> WithRoot(const QWidget* root) {
    QList<const T*> all;
    if (const auto* self = qobject_cast<const T*>(root)) all.push_back(self);
    for (const T* w : root->findChildren<T*>()) all.push_back(w);
    return all;
}
}  // namespace

// Lists the texts that do not fit their widget, one line each, and is empty when all those
// measured fit. Labels are measured across and down, line edits and push buttons across only.
std::string CutTexts(const QWidget* root) {
    std::string out;
    if (!root) return out;
    // Cut at the right edge of a widget it lies in, up to root (a scroll area's viewport
    // among them); what lies below a scroll area's foot is scrolled to, not cut.
    const auto cutAcross = [root](const QWidget* w) {
        for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
            // Takes the widget's right edge into the holder's coordinates. A label at x 80 and 50
            // wide ends at 130; in a holder 100 wide it is cut, and 100 is returned. 0 means not
            // cut.
            if (w->mapTo(up, QPoint(w->width(), 0)).x() > up->width()) return up->width();
            if (up == root) break;
        }
        return 0;
    };
    const auto note = [&](const QWidget* w, const QString& text, int wanted, int had, const char* where) {
        out += "  " + w->objectName().toStdString() + " \"" + text.toStdString() + "\" wants " + std::to_string(wanted) +
               " px, has " + std::to_string(had) + " px " + where + "\n";
    };
    for (const QLabel* label : WithRoot<QLabel>(root)) {
        // Rich text is left out because font metrics would measure its tags as letters.
        // isVisibleTo asks whether the label would show if root did, so this part also works on a
        // screen not yet shown.
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QRect inner = label->contentsRect();
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        // The rectangle has the label's real width but almost endless height, so wrapped text
        // reports the height it needs. Three lines of 16 px want 48, and a label 32 high is noted
        // as cut down.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, inner.width(), 100000),
                                                               flags | int(label->alignment()), label->text());
        if (needed.width() > inner.width()) note(label, label->text(), needed.width(), inner.width(), "across");
        if (needed.height() > inner.height()) note(label, label->text(), needed.height(), inner.height(), "down");
        if (const int edge = label->isVisible() ? cutAcross(label) : 0)
            note(label, label->text(), label->width(), edge, "at the edge of what holds it");
    }
    for (const QLineEdit* edit : WithRoot<QLineEdit>(root)) {
        // A masked edit draws other characters than text() returns, so its width would be measured
        // wrongly.
        if (!edit->isVisibleTo(root) || edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal) continue;
        // Read-only text stands whole in the edit's text area; typed text may scroll.
        if (!edit->isReadOnly() && edit->isEnabled()) continue;
        // The option the edit builds for itself is protected, so the same facts are gathered here
        // to ask the style for the area the text is drawn in.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect text = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
        // The edit keeps a margin of its own either side of the text.
        const int room = text.width() - 4;
        const int wanted = edit->fontMetrics().horizontalAdvance(edit->text());
        if (wanted > room) note(edit, edit->text(), wanted, room, "across");
        if (const int edge = edit->isVisible() ? cutAcross(edit) : 0)
            note(edit, edit->text(), edit->width(), edge, "at the edge of what holds it");
    }
    for (const QPushButton* button : WithRoot<QPushButton>(root)) {
        if (!button->isVisibleTo(root) || button->text().isEmpty()) continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The ampersand marks the shortcut letter and is not drawn, so "&Save" is measured as
        // "Save".
        const QString text = QString(button->text()).remove('&');
        const int wanted = button->fontMetrics().horizontalAdvance(text);
        if (wanted > room.width()) note(button, text, wanted, room.width(), "across");
        // A letter the button's font lacks is noted even when the width is enough. Width is not
        // the matter here, hence the two zeros.
        for (const QChar c : text)
            if (!c.isSpace() && !QFontMetrics(button->font()).inFont(c))
                note(button, text, 0, 0, "in a font that lacks a letter of it");
    }
    return out;
}

// Collects the texts kind by kind (labels, edits, buttons, item views), not in their order on the
// screen. A label's markup is stripped, and an empty edit gives its placeholder, since that is
// what the user reads.
std::vector<std::string> ShownTexts(const QWidget* root) {
    std::vector<std::string> texts;
    if (!root) return texts;
    const auto add = [&](const QString& text) {
        if (!text.trimmed().isEmpty()) texts.push_back(text.toStdString());
    };
    for (const QLabel* label : WithRoot<QLabel>(root))
        if (label->isVisibleTo(root)) add(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
    for (const QLineEdit* edit : WithRoot<QLineEdit>(root))
        if (edit->isVisibleTo(root)) add(edit->text().isEmpty() ? edit->placeholderText() : edit->text());
    for (const QAbstractButton* button : WithRoot<QAbstractButton>(root))
        if (button->isVisibleTo(root)) add(button->text());
    for (const QAbstractItemView* view : WithRoot<QAbstractItemView>(root)) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisibleTo(root) || !model) continue;
        // Reads the model and not the painted area, so rows scrolled out of view are included.
        // Only top-level rows are read, not the children of a tree.
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                add(model->data(model->index(r, c), Qt::DisplayRole).toString());
    }
    return texts;
}

// Returns one line for each amount or date not in the program's form, empty when there are none.
// One text can earn several lines: "R1234,5" is noted as not grouped and again for its one
// decimal.
std::string MisformedAmountsAndDates(const std::vector<std::string>& texts) {
    // An amount after its currency, the currency and the amount taken as far as they run.
    static const QRegularExpression money(QStringLiteral(R"((?<![A-Za-z])(R|N\$)(\s*)(-?[0-9][0-9 \x{00A0},.]*[0-9]))"));
    // Accepts "950", "1 234 567" and "1 234,50"; refuses "1234", "1 234.50" and "12,5". The
    // separator must be a plain blank, so a no-break space is refused although the pattern above
    // picks it up.
    static const QRegularExpression moneyForm(QStringLiteral(R"(^-?[0-9]{1,3}( [0-9]{3})*(,[0-9]{2})?$)"));
    // Finds "12,5" but not "12,50", where another digit follows, nor "12,5%", since a percentage
    // may have one decimal.
    static const QRegularExpression oneDecimal(QStringLiteral(R"((?<![0-9,.])[0-9]+,[0-9](?![0-9%]))"));
    // The forms that are refused, among them "15/05/2022", "2022/5/15", "15 May" and a date with a
    // time part such as "2022-05-15T08". A plain "2022-05-15" matches none of them.
    static const QRegularExpression otherDate(QStringLiteral(
        R"(CCYY|[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]|[0-9]{1,2}/[0-9]{1,2}/[0-9]{2,4}|[0-9]{4}/[0-9]{1,2}/[0-9]{1,2}|)"
        R"([0-9]{1,2} (January|February|March|April|May|June|July|August|September|October|November|December))"));
    std::string out;
    for (const std::string& t : texts) {
        const QString text = QString::fromStdString(t);
        const auto note = [&](const QString& what, const char* why) {
            out += "  \"" + what.toStdString() + "\" " + why + " in \"" + t + "\"\n";
        };
        for (auto m = money.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch one = m.next();
            // A word such as "R1" of a list's letters is no amount without digits after it.
            QString amount = one.captured(3);
            if (!one.captured(2).isEmpty()) note(one.captured(0), "has a blank after its currency");
            if (!moneyForm.match(amount).hasMatch()) note(one.captured(0), "is not grouped with two decimals or none");
        }
        for (auto m = oneDecimal.globalMatch(text); m.hasNext();) note(m.next().captured(0), "has one decimal");
        for (auto m = otherDate.globalMatch(text); m.hasNext();) note(m.next().captured(0), "is another date form");
    }
    return out;
}

}  // namespace vx::testing

// Fontconfig keeps its configuration until the process ends and never frees it; the
// leak checker of the sanitizer build would otherwise fail every screen test that draws
// text. Only that library's own allocations are excused. Weak, so that a test program
// that also links the Firebird layer gives one list of both.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    // The leak checker looks for this function by name and reads one pattern a line; "leak:"
    // excuses a leak whose call stack passes through a module, function or source file matching
    // the rest.
    return "leak:libfontconfig.so\n";
}
