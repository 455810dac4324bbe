#pragma once
// The screen test kit: the offscreen application with the program's stylesheet and
// font, a scripted dialog service that records every message box and answers by
// script, virtual time for delayed execution, a scripted file picker, controls found
// by name and driven as a person would, and picture tests that write PNG images.
#include <QApplication>
#include <QComboBox>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/core/delayqueue.h"
#include "app/controls/core/filepicker.h"
#include "app/controls/window/delayedexecution.h"
#include "foundation/dialogservice.h"

namespace vx::testing {

// The application of a screen test program, made on first use: QT_QPA_PLATFORM is
// "offscreen", the default font and the program's stylesheet are in place.
QApplication& ScreenApp();

// Records every message box and answers it by script; installed for its lifetime.
class TScriptedDialogs : public IDialogService {
public:
    struct TShown {
        TMsgDlgType Type = TMsgDlgType::mtCustom;
        std::string Text;
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default = TMsgDlgBtn::mbOK;
        bool Plain = false;  // ShowMessage
        bool Task = false;   // TaskDialog: its spec is in Tasks
    };

    TScriptedDialogs();
    ~TScriptedDialogs() override;
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

    // The next dialog whose text contains textPart (any text when empty) is answered
    // with modalResult; scripted answers are used in the order given.
    void Answer(int modalResult, std::string textPart = {});
    // The answer of a dialog no script matched; such dialogs are also kept in Unscripted.
    int UnscriptedAnswer = mrNone;

    std::vector<TShown> Shown;
    std::vector<std::string> Unscripted;
    // Texts of the dialogs shown, in order.
    std::vector<std::string> Texts() const;
    // The last dialog shown; fails the test when there is none.
    const TShown& Last() const;
    int PendingAnswers() const { return static_cast<int>(script_.size()); }

    void MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
                       int HelpCtx, const TInputCloseDialogProc& CloseDialogProc) override;
    void ShowMessage(const std::string& Msg) override;
    // Recorded with its content as the text; answered by script like the others.
    void TaskDialog(const TTaskDialogSpec& Dialog, const TInputCloseDialogProc& CloseDialogProc) override;
    std::vector<TTaskDialogSpec> Tasks;

private:
    int Scripted(const std::string& text);
    std::deque<std::pair<int, std::string>> script_;
};

// Virtual time for delayed execution, installed for its lifetime: nothing runs until the
// test advances the time; steps of an object destroyed meanwhile are dropped.
class TVirtualDelays : public controls::IDelayScheduler {
public:
    TVirtualDelays();
    ~TVirtualDelays() override;
    TVirtualDelays(const TVirtualDelays&) = delete;
    TVirtualDelays& operator=(const TVirtualDelays&) = delete;

    void Schedule(int waitMs, QObject* context, std::function<void()> step) override;
    // Moves on by ms, running what falls due; returns the number of steps run.
    int Advance(int ms) { return queue_.Advance(ms); }
    int RunAll() { return queue_.RunAll(); }
    // One turn of the event loop: what is due now and was pending runs, not what it adds
    // (an AfterPaint call paints on one turn and works on the next).
    int RunTurn() { return queue_.RunTurn(); }
    int Pending() const { return queue_.Pending(); }

private:
    controls::TDelayQueue queue_;
};

// Records, for its lifetime, each paint of the busy texts (labels of that object name,
// in every window) and each start of a step that waits for a paint (delayed execution's
// AfterPaint) or that a test marks with Work(). A start while a busy text is on screen
// with a text not yet painted is kept in Unpainted: the adviser would not have seen it.
class TBusyPaintLog : public QObject {
public:
    explicit TBusyPaintLog(QString busyLabelName = "lblWaitFormMessage");
    ~TBusyPaintLog() override;
    TBusyPaintLog(const TBusyPaintLog&) = delete;
    TBusyPaintLog& operator=(const TBusyPaintLog&) = delete;

    // A start of work the test marks itself ("validate", "save"); recorded as "work: what".
    void Work(const std::string& what);
    void Clear();
    // "painted: <text>" and "work [<busy texts on screen>]" / "work: <what> [...]", in order.
    std::vector<std::string> Steps;
    // "<work> while \"<text>\" was not painted".
    std::vector<std::string> Unpainted;
    // Whether "painted: text" comes before a start of work (what, or any when empty).
    bool PaintedBeforeWork(const std::string& text, const std::string& what = {}) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString name_;
    std::vector<std::pair<const QObject*, QString>> painted_;
};

// A file picker answering by script, installed for its lifetime; with no answer left it
// answers "cancelled". Asked keeps the title of every question.
class TScriptedFilePicker : public controls::IFilePicker {
public:
    TScriptedFilePicker();
    ~TScriptedFilePicker() override;
    TScriptedFilePicker(const TScriptedFilePicker&) = delete;
    TScriptedFilePicker& operator=(const TScriptedFilePicker&) = delete;

    std::deque<std::optional<std::string>> Answers;
    std::vector<std::string> Asked;

    std::optional<std::string> OpenFile(const std::string& title, const std::string&, const std::string&) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string&, const std::string&,
                                        const std::string&) override;
    std::optional<std::string> PickFolder(const std::string& title, const std::string&) override;

private:
    std::optional<std::string> Next(const std::string& title);
};

// The names of the named widgets below root, sorted (for failure messages).
std::string ControlNames(const QWidget* root);

// The widget of that object name and type below root; a test failure naming what
// is there when none is found.
template <class T = QWidget>
T* FindControl(QWidget* root, const QString& name) {
    T* found = root ? root->findChild<T*>(name) : nullptr;
    if (!found)
        ADD_FAILURE() << "no control \"" << name.toStdString() << "\" of that type; named controls: "
                      << ControlNames(root);
    return found;
}

// Types into the named control as a person would (focus, then key presses).
void TypeInto(QWidget* root, const QString& name, const QString& text);
// Clicks the named control (a button or a box) with the mouse.
void Click(QWidget* root, const QString& name);
// Moves the named list's current row to that row with the Down key and presses Enter
// there, as a person would by keyboard.
void EnterOnRow(QWidget* root, const QString& listName, int row);
// Drags the mouse over the widget as a person would: the left button pressed at the
// first point, moved through the others and released at the last (drawing on a pad).
void Drag(QWidget* widget, const std::vector<QPoint>& path);
// Moves the focus on with the Tab key from the named control.
void TabOut(QWidget* root, const QString& name);
// The control Tab goes to from w in the window's order, passing over only the page's own
// hidden or disabled controls: a test window shows nothing but the page, where Tab would
// come round to the page's buttons by any way; in the program other controls stand
// between.
QWidget* NextTabStopOfPage(QWidget* w, QWidget* page);
// The name of the control that has the keyboard; empty when none has.
std::string FocusedName();
// The controls the keyboard reaches by count presses of Tab (Shift+Tab when back), each by
// its name, from where it is; shorter when nothing has the keyboard any more.
std::vector<std::string> TabStops(int count, bool back = false);
// Turns the mouse wheel over the middle of the widget by notches (negative: towards the
// user, which moves a list to its next item).
void TurnWheel(QWidget* widget, int notches);
// Picks the item with that text in the named combo box; a test failure when it has none.
void PickItem(QWidget* root, const QString& name, const QString& itemText);

// What the named control shows, as the adviser reads it: a line edit's, label's or
// button's text, a combo box's current text, a text edit's plain text; for a check box or
// radio button "[x] " or "[ ] " before its text. A test failure when there is none.
std::string ShownText(QWidget* root, const QString& name);
// Whether the named control is on screen (shown with every parent) and can be used.
bool ShownEnabled(QWidget* root, const QString& name);
// The accessibility sweep: what a screen reader and a keyboard user meet on the shown
// page below root, read through QAccessible. One line for each interactive control
// (button, box, field, list, drop-down, page tab, menu item) that has no accessible
// name (a field or drop-down is named by accessibleName or a label whose buddy it is,
// never by its value; a button's text names it only when it holds a letter or digit,
// so a glyph such as "☰" or an icon alone needs a name), for each hand-drawn control
// (one that shows the pointing hand) heard as no control at all, and for each control
// that takes Tab focus while it or a container of it has no size.
std::vector<std::string> AccessibilityProblems(QWidget* root);
// The sweep as a test: a failure naming the page and every problem found.
void ExpectAccessible(QWidget* root, const std::string& pageName);

// Where picture tests write their images: <build folder>/screenshots.
std::string ScreenshotFolder();
// Shows the screen, lets it lay out and paint, grabs it into
// <build folder>/screenshots/<screenName>.png and checks that the grab has the expected
// size (when given) and is not blank (more than one colour). Returns the file's path.
std::string TakePicture(QWidget& screen, const std::string& screenName, QSize expected = {});

// The texts of the labels, line edits and push buttons shown below root (and root, when
// it is one) that are cut at their own
// edge (the text needs more room than the widget has, its lines as it breaks them) or
// at the edge of the area root shows: one line each, naming the widget, its text and
// the width wanted and had; empty when every text shows whole.
std::string CutTexts(const QWidget* root);

// Every text shown below root (and root): labels, line edits, buttons and the cells of
// item views, as the adviser reads them.
std::vector<std::string> ShownTexts(const QWidget* root);
// The amounts and dates among the texts that are not in the program's one form: an
// amount with its currency straight before it ("R517,79", "N$1 000 000"), its thousands
// grouped with blanks and two decimals after a comma (none for a cover in whole rand,
// as the proposal's covers stand); a number of one decimal
// ("68,4"); a date as "yyyy-mm-dd" (not "CCYY", ISO with a time, a month's name or
// slashes). One line each, with the text it stands in; empty when all are.
std::string MisformedAmountsAndDates(const std::vector<std::string>& texts);
// Every picture also checks that form (TakePicture); a window of another program whose
// own forms are fixed otherwise (the bulk import's time stamps) is marked out of it.
void KeepsItsOwnForms(QWidget& screen);

}  // namespace vx::testing
