/*
 * Runs one upload pick at a time: the size check comes straight after the dialog, then a worker
 * thread copies the file and queues its result back to the main thread. Delivered is the single
 * exit for a copy that was started, whether it worked or failed. The copying_ flag is touched on
 * the main thread only, so it needs no lock.
 */
#include "application/sections/window/framebrowseforfile.h"

#include <ui_framebrowseforfile.h>

#include <chrono>
#include <filesystem>

#include "app/controls/core/filepicker.h"
#include "app/controls/window/kcontrols.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"

namespace vx::sections {

TframeBrowseForFile::TframeBrowseForFile(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframeBrowseForFile>()) {
    ui_->setupUi(this);
}

QPushButton* TframeBrowseForFile::btnBrowseForFile() const { return ui_->btnBrowseForFile; }

TframeBrowseForFile::~TframeBrowseForFile() {
    // The worker only queues its report, which finds this frame gone and does nothing.
    if (worker_.joinable()) worker_.join();
}

void TframeBrowseForFile::BrowseForFileExec(QObject* RefObject, std::int64_t MaxFileSize) {
    FRefObject = RefObject;
    FMaxFileSize = MaxFileSize;
    const std::optional<std::string> chosen = controls::FilePicker().OpenFile("Open", {}, {});
    if (!chosen) return;
    // A size of -1 stands for a file whose size could not be read; it goes through the same check
    // and warning as a real size.
    const std::int64_t size = GetFileSizeOrMinusOne(*chosen);
    if (!IsUploadSizeAccepted(size, FMaxFileSize)) {
        MessageDlg(RefusedFileWarning(size, FMaxFileSize), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    CopyLocalFileToLocalStorage(*chosen);
}

void TframeBrowseForFile::CopyLocalFileToLocalStorage(const std::string& SrcFile) {
    // A request made during a running copy is dropped without a report to the host.
    if (copying_) return;
    if (ShowLoadingScreen) ShowLoadingScreen("Copying file...", true, true, true);
    const std::string name = std::filesystem::path(SrcFile).filename().string();
    std::string destination;
    try {
        std::filesystem::create_directories(Folders().sTempPath);
        destination = FreeFileName(Folders().sTempPath, name);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TframeBrowseForFile.CopyLocalFileToLocalStorage.CopyFile) ") + e.what());
        // The overlay is already up here, so even this early failure goes through Delivered, which
        // takes it down.
        Delivered(PathJoin(Folders().sTempPath, name), false, e.what());
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the finished worker
    // is joined first.
    if (worker_.joinable()) worker_.join();
    copying_ = true;
    const int delay = CopyDelayMs;
    QPointer<TframeBrowseForFile> self(this);
    worker_ = std::thread([self, SrcFile, destination, delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        std::string err;
        const bool copied = CopyFileReplacing(SrcFile, destination, err);
        if (!copied) LogMessage("Exception(TframeBrowseForFile.CopyLocalFileToLocalStorage.CopyFile) " + err);
        MainThreadDispatcher().Queue([self, destination, copied, err] {
            if (self) self->Delivered(destination, copied, err);
        });
    });
}

void TframeBrowseForFile::Delivered(const std::string& destination, bool copied, const std::string& err) {
    // Cleared before the host is called, so OnFileCopied may itself start the next copy.
    copying_ = false;
    if (HideLoadingScreen) HideLoadingScreen();
    std::error_code ec;
    const bool there = copied && std::filesystem::exists(destination, ec);
    if (!OnFileCopied) return;
    OnFileCopied(FRefObject.data(), destination, there, there ? std::string() : err);
}

}  // namespace vx::sections
