#include "app/controls/window/qtservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QThread>

#include <exception>

#include "foundation/logger.h"

namespace vx::controls {
namespace {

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

const char* kResultProperty = "vxModalResult";

bool OnMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs step on the main thread and waits; what it raises is raised again here.
void OnMainThreadAndWait(const std::function<void()>& step) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || OnMainThread()) {
        step();
        return;
    }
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
    if (error) std::rethrow_exception(error);
}

}  // namespace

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
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    box.setText(text);
    if (Buttons.Empty()) Buttons = {TMsgDlgBtn::mbOK};
    QAbstractButton* preferred = nullptr;
    for (const TButtonRow& row : kButtons) {
        if (!Buttons.Contains(row.Button)) continue;
        QAbstractButton* b = row.Standard != QMessageBox::NoButton
                                 ? static_cast<QAbstractButton*>(box.addButton(row.Standard))
                                 : box.addButton(row.OwnText, QMessageBox::AcceptRole);
        b->setProperty(kResultProperty, row.ModalResult);
        if (row.Button == DefaultButton) preferred = b;
    }
    if (auto* push = qobject_cast<QPushButton*>(preferred)) box.setDefaultButton(push);
}

int TQtDialogService::ModalResultOf(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    return clicked ? clicked->property(kResultProperty).toInt() : mrNone;
}

void TQtDialogService::MessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                     TMsgDlgBtn DefaultButton, int, const TInputCloseDialogProc& CloseDialogProc) {
    int result = mrNone;
    OnMainThreadAndWait([&] {
        QMessageBox box(QApplication::activeWindow());
        Prepare(box, Msg, DlgType, Buttons, DefaultButton);
        box.exec();
        result = ModalResultOf(box);
    });
    if (CloseDialogProc) CloseDialogProc(result);
}

void TQtDialogService::ShowMessage(const std::string& Msg) {
    OnMainThreadAndWait([&] {
        QMessageBox box(QApplication::activeWindow());
        Prepare(box, Msg, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
        box.exec();
    });
}

bool TQtMainThreadDispatcher::IsMainThread() const { return OnMainThread(); }

void TQtMainThreadDispatcher::RunAndWait(const std::function<void()>& step) { OnMainThreadAndWait(step); }

void TQtMainThreadDispatcher::Queue(std::function<void()> step) {
    QCoreApplication* app = QCoreApplication::instance();
    auto guarded = [step = std::move(step)] {
        try {
            step();
        } catch (const std::exception& e) {
            LogMessage(std::string("Exception(TQtMainThreadDispatcher.Queue) ") + e.what());
        } catch (...) {
            LogMessage("Exception(TQtMainThreadDispatcher.Queue) unknown exception");
        }
    };
    if (!app) {
        guarded();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(guarded), Qt::QueuedConnection);
}

namespace {

std::optional<std::string> Chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

std::optional<std::string> TQtFilePicker::OpenFile(const std::string& title, const std::string& folder,
                                                   const std::string& filter) {
    std::optional<std::string> chosen;
    OnMainThreadAndWait([&] {
        chosen = Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                     QString::fromStdString(folder), QString::fromStdString(filter)));
    });
    return chosen;
}

std::optional<std::string> TQtFilePicker::SaveFile(const std::string& title, const std::string& folder,
                                                   const std::string& proposedName, const std::string& filter) {
    std::optional<std::string> chosen;
    OnMainThreadAndWait([&] {
        const QString start = folder.empty() ? QString::fromStdString(proposedName)
                                             : QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(proposedName));
        chosen = Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title), start,
                                                     QString::fromStdString(filter)));
    });
    return chosen;
}

std::optional<std::string> TQtFilePicker::PickFolder(const std::string& title, const std::string& folder) {
    std::optional<std::string> chosen;
    OnMainThreadAndWait([&] {
        chosen = Chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(title),
                                                          QString::fromStdString(folder)));
    });
    return chosen;
}

TQtServices::TQtServices() {
    SetMainThreadDispatcher(&dispatcher_);
    SetDialogService(&dialogs_);
    SetFilePicker(&picker_);
}

TQtServices::~TQtServices() {
    SetFilePicker(nullptr);
    SetDialogService(nullptr);
    SetMainThreadDispatcher(nullptr);
}

}  // namespace vx::controls
