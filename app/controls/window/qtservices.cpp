/*
 * Provides message boxes, task dialogs, file pickers and main-thread calls on top of Qt. A dialog
 * asked for from any thread passes through OverActiveWindow to OnMainThreadAndWait, which runs it
 * on the application's thread while the caller blocks; a worker must therefore not hold a lock the
 * main thread may want. Answers come back in locals of the caller, captured by reference and read
 * once the wait is over. Queue is the exception: it returns at once and keeps its own copy of the
 * work. A TQtServices object registers the three services and withdraws them when destroyed, so it
 * has to live as long as they are used.
 */
#include "app/controls/window/qtservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QPushButton>
#include <QThread>

#include <exception>

#include "foundation/logger.h"

namespace vx::controls {
namespace {

// Ties a button of the program's set to its Qt button and to the result it reports. OwnText is
// read only where Standard is NoButton, and must be set there.
struct TButtonRow {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Standard;  // NoButton: a button of our own
    const char* OwnText;
    int ModalResult;
};

// The buttons in the order the box lays them out.
const TButtonRow kButtons[] = {
    {TMsgDlgBtn::mbYes, QMessageBox::Yes, nullptr, mrYes},
    {TMsgDlgBtn::mbNo, QMessageBox::No, nullptr, mrNo},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok, nullptr, mrOk},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel, nullptr, mrCancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort, nullptr, mrAbort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry, nullptr, mrRetry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore, nullptr, mrIgnore},
    {TMsgDlgBtn::mbAll, QMessageBox::NoButton, "All", mrAll},
    {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll, nullptr, mrNoToAll},
    {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll, nullptr, mrYesToAll},
    {TMsgDlgBtn::mbHelp, QMessageBox::Help, nullptr, mrHelp},
    {TMsgDlgBtn::mbClose, QMessageBox::Close, nullptr, mrClose},
};

// The result travels on the button itself, so ModalResultOf needs no search in kButtons. The task
// dialog's buttons use a property of another name.
const char* kResultProperty = "vxModalResult";

// Also false while no application object exists, which callers have to tell apart themselves.
bool OnMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs step on the main thread and waits; what it raises is raised again here.
void OnMainThreadAndWait(const std::function<void()>& step) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to one's own thread would wait for itself forever, so on the main
    // thread the step runs directly. Without an application there is no event loop to run it, and
    // the calling thread does.
    if (!app || OnMainThread()) {
        step();
        return;
    }
    // An exception must not pass through Qt's event loop, nor can it cross threads by itself. It
    // is caught on the main thread, kept here and raised again for the caller.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                step();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    // The blocking connection returns after the step has finished, which makes reading error here,
    // and capturing locals by reference above, valid.
    if (error) std::rethrow_exception(error);
}

// Runs a modal box over the active window on the main thread; that window has the
// keyboard again once the box is answered: with no window manager to hand it back, the
// window would go on taking keys unfocused, and a field left by Tab would never hear
// that it was left.
void OverActiveWindow(const std::function<void(QWidget* owner)>& box) {
    OnMainThreadAndWait([&] {
        // The box runs its own event loop, in which the owner may be destroyed; the QPointer then
        // turns null instead of dangling.
        const QPointer<QWidget> owner = QApplication::activeWindow();
        box(owner);
        // Acts only when no window is active, so a window that has taken over meanwhile keeps the
        // keyboard.
        if (owner && owner->isVisible() && !QApplication::activeWindow()) owner->activateWindow();
    });
}

}  // namespace

// Fills the box but does not show it; the callers run exec and then, if they need the answer,
// ModalResultOf.
void TQtDialogService::Prepare(QMessageBox& box, const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                               TMsgDlgBtn DefaultButton) {
    switch (DlgType) {
        case TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); box.setWindowTitle("Warning"); break;
        case TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); box.setWindowTitle("Error"); break;
        case TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); box.setWindowTitle("Information"); break;
        case TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); box.setWindowTitle("Confirm"); break;
        case TMsgDlgType::mtCustom: box.setIcon(QMessageBox::NoIcon); box.setWindowTitle("Vextor"); break;
    }
    // Texts written for the original dialogs break lines with a lone CR, which a Qt box
    // would run together.
    QString text = QString::fromStdString(Msg);
    // The pair goes first: were the lone CR replaced before it, "a\r\nb" would turn into two line
    // breaks.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    box.setText(text);
    // An empty set still gets one button that carries a result.
    if (Buttons.Empty()) Buttons = {TMsgDlgBtn::mbOK};
    QAbstractButton* preferred = nullptr;
    for (const TButtonRow& row : kButtons) {
        if (!Buttons.Contains(row.Button)) continue;
        // A button without a Qt counterpart is added by its text; the accept role only affects its
        // placing and how Qt treats it, while the result comes from the property below.
        QAbstractButton* b = row.Standard != QMessageBox::NoButton
                                 ? static_cast<QAbstractButton*>(box.addButton(row.Standard))
                                 : box.addButton(row.OwnText, QMessageBox::AcceptRole);
        b->setProperty(kResultProperty, row.ModalResult);
        if (row.Button == DefaultButton) preferred = b;
    }
    // The cast gives null when the wanted default is not among the buttons; Qt then chooses one
    // itself.
    if (auto* push = qobject_cast<QPushButton*>(preferred)) box.setDefaultButton(push);
}

int TQtDialogService::ModalResultOf(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    // No clicked button means the box was closed without an answer. If Qt has found an escape
    // button, closing the box counts as clicking that one, and its result is returned.
    return clicked ? clicked->property(kResultProperty).toInt() : mrNone;
}

void TQtDialogService::MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                     TMsgDlgBtn DefaultButton, int, const TInputCloseDialogProc& CloseDialogProc) {
    int result = mrNone;
    OverActiveWindow([&](QWidget* owner) {
        QMessageBox box(owner);
        Prepare(box, Msg, DlgType, Buttons, DefaultButton);
        box.exec();
        result = ModalResultOf(box);
    });
    // Called on the caller's own thread once the box is gone and the main thread is released, so
    // the callback may open another dialog.
    if (CloseDialogProc) CloseDialogProc(result);
}

void TQtDialogService::ShowMessage(const std::string& Msg) {
    OverActiveWindow([&](QWidget* owner) {
        QMessageBox box(owner);
        // The custom type shows no icon, and with a single button there is no answer to pass on.
        Prepare(box, Msg, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
        box.exec();
    });
}

void TQtDialogService::TaskDialog(const TTaskDialogSpec& Dialog, const TInputCloseDialogProc& CloseDialogProc) {
    int result = mrNone;
    OverActiveWindow([&](QWidget* owner) {
        TQtTaskDialog box(Dialog, owner);
        box.exec();
        // Read while the dialog still exists; it is destroyed when this step ends.
        result = box.ModalResult();
    });
    if (CloseDialogProc) CloseDialogProc(result);
}

TQtTaskDialog::TQtTaskDialog(const TTaskDialogSpec& spec, QWidget* parent) : QDialog(parent) {
    setObjectName("TaskDialog");
    // Without a title the instruction serves as one too.
    setWindowTitle(QString::fromStdString(spec.Title.empty() ? spec.Instruction : spec.Title));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto* instruction = new QLabel(QString::fromStdString(spec.Instruction), this);
    instruction->setObjectName("lblInstruction");
    QFont bold = instruction->font();
    bold.setBold(true);
    // A font sized in points reports a pixel size of -1, so 15 is the least in either case.
    bold.setPixelSize(std::max(bold.pixelSize(), 15));
    instruction->setFont(bold);
    layout->addWidget(instruction);
    // The dialog texts' "\n\r" is one line break on screen.
    QString content = QString::fromStdString(spec.Content);
    // The order keeps ordinary breaks right as well: in "\r\n\r\n" the first pass turns the middle
    // "\n\r" into "\n", the second the leading "\r\n", and two breaks remain.
    content.replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto* text = new QLabel(content.trimmed(), this);
    text->setObjectName("lblContent");
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    QPlainTextEdit* details = nullptr;
    QPushButton* toggle = nullptr;
    // Without expanded text both pointers stay null, and no details button is added further down.
    if (!spec.ExpandedText.empty()) {
        details = new QPlainTextEdit(QString::fromStdString(spec.ExpandedText), this);
        details->setObjectName("txtDetails");
        details->setReadOnly(true);
        details->setMinimumHeight(90);
        details->hide();
        toggle = new QPushButton(QString::fromStdString(spec.ExpandButtonCaption), this);
        toggle->setObjectName("btnDetails");
        toggle->setFlat(true);
        const QString see = QString::fromStdString(spec.ExpandButtonCaption);
        const QString hide = QString::fromStdString(spec.CollapseButtonCaption);
        // Details and toggle are children of the dialog, as is the connection's life, so the
        // captured pointers stay valid for every click. The size is adjusted after the change so
        // that the window grows and shrinks with the details.
        QObject::connect(toggle, &QPushButton::clicked, this, [this, details, toggle, see, hide] {
            details->setVisible(!details->isVisible());
            toggle->setText(details->isVisible() ? hide : see);
            adjustSize();
        });
        layout->addWidget(details);
    }
    auto* buttons = new QHBoxLayout;
    if (toggle) buttons->addWidget(toggle);
    buttons->addStretch(1);
    // Used only within the constructor, hence the capture by reference; the click handler outlives
    // it and copies the result instead.
    const auto add = [&](const QString& caption, int result, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setProperty("modalResult", result);
        QObject::connect(b, &QPushButton::clicked, this, [this, result] {
            // Stored before accept ends exec, so the caller finds it when exec returns.
            modalResult_ = result;
            accept();
        });
        buttons->addWidget(b);
        return b;
    };
    bool first = true;
    for (const TTaskDialogButton& c : spec.CustomButtons) {
        QPushButton* b = add(QString::fromStdString(c.Caption), c.ModalResult, "btnCustom");
        // Replaces the shared name with one made from the result: 101 gives "btnCustom101".
        b->setObjectName(QStringLiteral("btnCustom%1").arg(c.ModalResult));
        // The first custom button answers Enter; the common buttons are not made default here.
        if (first) b->setDefault(true);
        first = false;
    }
    const struct {
        TMsgDlgBtn button;
        const char* caption;
        int result;
    } common[] = {{TMsgDlgBtn::mbOK, "OK", mrOk},     {TMsgDlgBtn::mbYes, "Yes", mrYes},
                  {TMsgDlgBtn::mbNo, "No", mrNo},     {TMsgDlgBtn::mbCancel, "Cancel", mrCancel},
                  {TMsgDlgBtn::mbClose, "Close", mrClose}};
    // Common buttons follow the custom ones, in the order of this table.
    for (const auto& c : common)
        if (spec.CommonButtons.Contains(c.button)) add(QString::fromUtf8(c.caption), c.result, c.caption)->setObjectName(QStringLiteral("btn%1").arg(c.caption));
    layout->addLayout(buttons);
    const bool closable = spec.CommonButtons.Contains(TMsgDlgBtn::mbClose);
    // Reached by Escape or the window's close button, as the answer buttons use accept. Closing
    // counts as mrClose only where a Close button was offered; otherwise the result stays
    // unchanged, and the caller can tell that nothing was chosen.
    QObject::connect(this, &QDialog::rejected, this, [this, closable] {
        if (modalResult_ == mrNone && closable) modalResult_ = mrClose;
    });
}

bool TQtTaskDialog::Press(int modalResult) {
    // Goes through the real click, so the handlers run as for a user. The isValid test leaves out
    // the details button: its missing property would read as 0 and could match. The first button
    // with the result wins.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("modalResult").isValid() && b->property("modalResult").toInt() == modalResult) {
            b->click();
            return true;
        }
    return false;
}

bool TQtMainThreadDispatcher::IsMainThread() const { return OnMainThread(); }

void TQtMainThreadDispatcher::RunAndWait(const std::function<void()>& step) { OnMainThreadAndWait(step); }

// Returns before the step has run, even when called on the main thread: it waits for the event
// loop. Steps needing a result or an exception back belong in RunAndWait.
void TQtMainThreadDispatcher::Queue(std::function<void()> step) {
    QCoreApplication* app = QCoreApplication::instance();
    // The step moves into the closure, as the caller's frame may be gone by the time it runs. For
    // the same reason nobody is left to catch an exception, so it ends in the log.
    auto guarded = [step = std::move(step)] {
        try {
            step();
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(TQtMainThreadDispatcher.Queue) ") + e.what());
        } catch (...) {
            LogMessage("Exception(TQtMainThreadDispatcher.Queue) unknown exception");
        }
    };
    // With no event loop to post to, the step runs at once on the calling thread, under the same
    // guard.
    if (!app) {
        guarded();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(guarded), Qt::QueuedConnection);
}

namespace {

// The path back in the bytes Qt decoded it from (a name that is not UTF-8 included).
std::optional<std::string> Chosen(const QString& path) {
    // Qt's file dialogs return an empty path when the user cancels; callers see that as no value,
    // not as an empty name.
    if (path.isEmpty()) return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

}  // namespace

std::optional<std::string> TQtFilePicker::OpenFile(const std::string& title, const std::string& folder,
                                                   const std::string& filter) {
    std::optional<std::string> chosen;
    OverActiveWindow([&](QWidget* owner) {
        chosen = Chosen(QFileDialog::getOpenFileName(owner, QString::fromStdString(title),
                                                     QString::fromStdString(folder), QString::fromStdString(filter)));
    });
    return chosen;
}

std::optional<std::string> TQtFilePicker::SaveFile(const std::string& title, const std::string& folder,
                                                   const std::string& proposedName, const std::string& filter) {
    std::optional<std::string> chosen;
    OverActiveWindow([&](QWidget* owner) {
        // Folder and name join into one start path: "/data" and "a.txt" open at "/data/a.txt" with
        // the name filled in. Without a folder the bare name is passed and Qt picks the place.
        const QString start = folder.empty() ? QString::fromStdString(proposedName)
                                             : QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(proposedName));
        chosen = Chosen(QFileDialog::getSaveFileName(owner, QString::fromStdString(title), start,
                                                     QString::fromStdString(filter)));
    });
    return chosen;
}

std::optional<std::string> TQtFilePicker::PickFolder(const std::string& title, const std::string& folder) {
    std::optional<std::string> chosen;
    OverActiveWindow([&](QWidget* owner) {
        // Offers directories only; cancelling gives no value, as with files.
        chosen = Chosen(QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                          QString::fromStdString(folder)));
    });
    return chosen;
}

// Hands out plain addresses of its own members, so this object must not be destroyed while a
// service call is still running.
TQtServices::TQtServices() {
    SetMainThreadDispatcher(&dispatcher_);
    SetDialogService(&dialogs_);
    SetFilePicker(&picker_);
}

TQtServices::~TQtServices() {
    // Withdrawn in reverse order, before the members are destroyed, so no registered pointer
    // outlives them.
    SetFilePicker(nullptr);
    SetDialogService(nullptr);
    SetMainThreadDispatcher(nullptr);
}

}  // namespace vx::controls
