// The main window's update offer: the version checker's replies, the download shown on
// the top bar, the installer handed over, and the beta-user list's download.
#include "app/mainwindow/window/mainwindowupdates.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/mainwindow/window/vextamainform.h"
#include "app/controls/window/accessibility.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "services/betausers.h"
#include "services/updatecheck.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

TMainWindowUpdates::TMainWindowUpdates(TfrmVextaMainForm& window) : e_(window) {}

void TMainWindowUpdates::OnUpdateApp(int ModalResult) {
    e_.ShowLoading(kShuttingDown, true, false, true);
    if (ModalResult == mrYes || ModalResult == mrOk) {
        TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::lblNewVersionAvailableClick, TDelayedExecution::AfterPaint);
        return;
    }
    TDelayedExecution::Execute(&e_, std::function<void()>([this] {
                                   e_.bCloseNow = true;
                                   e_.close();
                               }),
                               TDelayedExecution::AfterPaint);
}

void TMainWindowUpdates::lblNewVersionAvailableClick() {
    // A downloaded package is never started on Linux: the adviser is shown where it lies
    // and installs it through the system's package tools.
    if (FDownloadCompletedFileName.empty()) return;
    LogMessage("Update package downloaded: " + FDownloadCompletedFileName);
    const QString folder = QFileInfo(QString::fromStdString(FDownloadCompletedFileName)).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TMainWindowUpdates::SetNewVersionAvailable(bool available, const std::string& downloadedFile) {
    e_.FNewVersionAvailable = available;
    FDownloadCompletedFileName = downloadedFile;
}

void TMainWindowUpdates::CreateUpdateChecker() {
    e_.AppVer = std::make_unique<TDownloadAndParseVersions>(e_.FAppVersion, Folders().sTempPath,
                                                         TConfigReader::GetVersionCheckURL());
    // Each reply is queued: the checker's thread is not held while the window acts on
    // it, and a reply arriving after the window has gone finds nothing to touch.
    QPointer<TfrmVextaMainForm> self(&e_);
    e_.AppVer->VersionParseCallback = [self](const std::string& version, const std::string& url, std::int64_t size) {
        MainThreadDispatcher().Queue([self, version, url, size] {
            if (self && !self->FDestroying) self->VersionParsed(version, url, size);
        });
    };
    e_.AppVer->PackageDownloadStatus = [self](TDownloadStatus status, const std::string& file) {
        MainThreadDispatcher().Queue([self, status, file] {
            if (self && !self->FDestroying) self->PackageDownloadStatus(status, file);
        });
    };
    e_.AppVer->PackageDownloadProgress = [self](std::int64_t size, std::int64_t read) {
        MainThreadDispatcher().Queue([self, size, read] {
            if (self && !self->FDestroying) self->PackageDownloadProgress(size, read);
        });
    };
}

void TMainWindowUpdates::CreateBetaUserListDownload() {
    // The production list only for a production set-up the adviser has not redirected.
    const bool production = TConfigReader::GetEnvironmentFromExternalConfig() == 0 && !TConfigReader::UseLocalConfig();
    const std::string name = production ? "betausersv2.ini" : "betausersv2_pre.ini";
    std::string server = TConfigReader::CreateINIConfig(true)->ReadString("CONFIG", kBetaUserServerKey, "");
    while (!server.empty() && server.back() == '/') server.pop_back();
    FBetaUserListSourceFilename = server.empty() ? std::string() : server + "/vextor/" + name;
    FBetaUserListTargetFilename = (std::filesystem::path(Folders().sTempPath) / name).string();
    TBetaUser::RefreshBetaUserList(FBetaUserListTargetFilename);
    if (FBetaUserListSourceFilename.empty()) {
        LogMessage("Beta-user list server not configured: the list is not downloaded.");
        return;
    }
    e_.BetaUserListDownload =
        std::make_unique<TDownloadBetaUserList>(FBetaUserListTargetFilename, FBetaUserListSourceFilename);
}

void TMainWindowUpdates::VersionParsed(const std::string& NewVersionNumber, const std::string& PackageURL,
                                      std::int64_t FileSize) {
    if (e_.AppVer && e_.AppVer->DownloadFromStore()) {
        e_.lblNewVersionAvailable_->setText(QString::fromStdString(Format(kUpdateFromStore, {NewVersionNumber})));
        e_.lblNewVersionAvailable_->show();
        return;
    }
    e_.lblDownloadPercentage_->show();
    e_.lblNewVersionAvailable_->setText(QString::fromStdString(Format(kUpdateDownloading, {NewVersionNumber})));
    e_.lblNewVersionAvailable_->show();
    if (e_.AppVer) e_.AppVer->DownloadPackage(NewVersionNumber, PackageURL, FileSize);
}

void TMainWindowUpdates::PackageDownloadProgress(std::int64_t FileSize, std::int64_t AReadCount) {
    if (FileSize <= 0) return;  // no size announced: no share to show
    // nearbyint rounds halves to even in the default rounding mode.
    const double percent = std::nearbyint(static_cast<double>(AReadCount) / static_cast<double>(FileSize) * 100.0);
    e_.lblDownloadPercentage_->setText(QString::number(static_cast<long long>(percent)) + " %");
}

void TMainWindowUpdates::PackageDownloadStatus(TDownloadStatus StatusUpdate,
                                               const std::string& DownloadCompletedFileName) {
    const bool fromStore = e_.AppVer && e_.AppVer->DownloadFromStore();
    if (StatusUpdate == TDownloadStatus::stDownloaded && !fromStore) {
        e_.lblDownloadPercentage_->hide();
        e_.FNewVersionAvailable = true;
        // The red text on a white chip: red does not read on the navy bar.
        e_.lblNewVersionAvailable_->setStyleSheet(
            "color: #E11B22; font-weight: bold; background: #FFFFFF; border-radius: 3px; padding: 2px 6px;");
        e_.lblNewVersionAvailable_->setText(kUpdateReady);
        e_.lblNewVersionAvailable_->setCursor(Qt::PointingHandCursor);
        controls::SetAccessibleRole(e_.lblNewVersionAvailable_, QAccessible::Link);
        e_.lblNewVersionAvailable_->show();
        FDownloadCompletedFileName = DownloadCompletedFileName;
    } else if (StatusUpdate == TDownloadStatus::stError) {
        // Backs off from 10 s up to 10 minutes rather than asking every 10 s.
        const auto wait = e_.AppVer ? e_.AppVer->NextRetryDelay() : std::chrono::milliseconds(10000);
        TDelayedExecution::Execute(&e_, std::function<void()>([this] {
                                       if (e_.AppVer) e_.AppVer->DownloadINIandParse();
                                   }),
                                   static_cast<int>(wait.count()));
    } else if (StatusUpdate == TDownloadStatus::stMajorError) {
        e_.lblDownloadPercentage_->hide();
        e_.lblNewVersionAvailable_->setText(kUpdateFailed);
    }
}

}  // namespace vx::mainwindow
