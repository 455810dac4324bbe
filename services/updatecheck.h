#pragma once
// The update check: versions.ini from the insurer, its version compared with the
// program's, the package downloaded (resumed) into the save folder and its digest
// checked. The package is never started here; installing is the owner's business.
// A package is only taken over https (http only from this computer), from the host
// of the versions file, with a digest to check and a plain file name.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/downloadthread.h"

namespace vx {

class TDownloadAndParseVersions {
public:
    using TVersionParseCallback =
        std::function<void(const std::string& NewVersionNumber, const std::string& PackageURL, std::int64_t FileSize)>;
    using TPackageDownloadStatus =
        std::function<void(TDownloadStatus StatusUpdate, const std::string& DownloadCompletedFileName)>;
    using TPackageDownloadProgress = std::function<void(std::int64_t FileSize, std::int64_t AReadCount)>;

    // Deletes a versions.ini left in SavePath.
    TDownloadAndParseVersions(std::string VersionString, std::string SavePath, std::string URL);
    ~TDownloadAndParseVersions();
    TDownloadAndParseVersions(const TDownloadAndParseVersions&) = delete;
    TDownloadAndParseVersions& operator=(const TDownloadAndParseVersions&) = delete;

    void DownloadINIandParse();  // nothing while a versions download runs
    void DownloadPackage(const std::string& NewVersionNumber, const std::string& PackageURL, std::int64_t FileSize);
    bool DownloadFromStore() const { return FDownloadFromStore; }
    bool Busy() const;

    // The owner's wait before asking again after a failure: 10 s, doubling each time
    // up to 10 minutes.
    std::chrono::milliseconds NextRetryDelay();

    // Whether an offered version is newer by the rule of the versions file: same
    // number of parts and no part smaller, or a different number of parts.
    static bool IsNewerVersion(const std::string& offered, const std::string& running);

    TVersionParseCallback VersionParseCallback;
    TPackageDownloadStatus PackageDownloadStatus;
    TPackageDownloadProgress PackageDownloadProgress;

private:
    struct TShared;
    void ParseVersions(TDownloadStatus status);
    void PackageStatus(TDownloadStatus status);
    void StartPackageDownload(const std::string& url);
    bool AcceptablePackageURL(const std::string& url, std::string& why) const;

    std::string FSavePath, FUrl, FVersionString, FDownloadedFilenameVersions;
    int FUpdateDownloadRetryCount = 2;
    std::string FFileMD5;
    bool FDownloadFromStore = false;
    std::string FLocalFilename;
    std::chrono::milliseconds retryDelay_{0};
    std::shared_ptr<TShared> shared_;
};

// MD5 of a whole file in upper-case hex; "FileError" when it cannot be read.
std::string FileMD5(const std::string& fileName);

}  // namespace vx
