#pragma once
// The main window's update offer: the version checker made at start-up and its replies,
// the download of a new version shown on the top bar, the installer handed over, and
// the beta-user list's download.
#include <cstdint>
#include <string>

#include "services/downloadthread.h"

namespace vx::mainwindow {

class TfrmVextaMainForm;

class TMainWindowUpdates {
public:
    explicit TMainWindowUpdates(TfrmVextaMainForm& window);

    void OnUpdateApp(int ModalResult);
    // The installer handed over by the update offer; on Linux it is only shown where it lies.
    void lblNewVersionAvailableClick();
    void SetNewVersionAvailable(bool available, const std::string& downloadedFile);
    // The update offer: the checker's replies, each on the main thread.
    void VersionParsed(const std::string& NewVersionNumber, const std::string& PackageURL, std::int64_t FileSize);
    void PackageDownloadProgress(std::int64_t FileSize, std::int64_t AReadCount);
    void PackageDownloadStatus(TDownloadStatus StatusUpdate, const std::string& DownloadCompletedFileName);
    void CreateUpdateChecker();
    void CreateBetaUserListDownload();

private:
    friend class TfrmVextaMainForm;
    TfrmVextaMainForm& e_;
    std::string FDownloadCompletedFileName;
    std::string FBetaUserListSourceFilename;
    std::string FBetaUserListTargetFilename;
};

}  // namespace vx::mainwindow
