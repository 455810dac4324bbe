#pragma once
// Downloads one address into one local file on a thread of its own, continues an
// interrupted download where the server serves byte ranges, and hands status, log
// lines and progress to its owner on the main thread (the thread waits for each).
// The content is not looked at, but an error status never becomes the file.
//
// The body goes to "<local file>.part"; only a whole download (the announced size
// reached, or, without one, a transfer the server ended cleanly; never an empty one)
// is renamed to the local file and reported stDownloaded. A broken connection or a
// server that stops sending (the read time-out of servicelimits.h) leaves the partial
// file, which ResumeDownload continues when the server gives the size and ranges.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vx {

enum class TDownloadType { dwnHTTP };
enum class TDebugMessageType { msgInfo, msgWarning, msgError };
enum class TDownloadStatus { stUnknown, stConnecting, stConnected, stDownloading, stIncomplete, stDownloaded, stError,
                             stMajorError };

using TWriteDebugProcedure = std::function<void(TDebugMessageType MsgType, const std::string& Msg)>;
using TStatusUpdateProcedure = std::function<void(TDownloadStatus StatusUpdate)>;
using TDownloadThreadDataEvent =
    std::function<void(void* Sender, std::int32_t ASpeed, std::int64_t FileSize, std::int64_t AReadCount, bool& Abort)>;
// A server asked for credentials (status 401): the owner may note it.
using TAuthEvent = std::function<void(const std::string& URL)>;

class TDownloadThread {
public:
    TDownloadThread(std::string URL, std::string LocalFileName);
    // Asks a running download to stop and waits for it.
    ~TDownloadThread();
    TDownloadThread(const TDownloadThread&) = delete;
    TDownloadThread& operator=(const TDownloadThread&) = delete;

    void Start();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    void WaitFor();
    bool Finished() const { return finished_; }

    // Keep a partial local file and ask for the rest (before the start).
    void ResumeDownload() { FShouldResume = true; }
    // A running transfer stops at its next receive event.
    void PauseDownload() { FPauseDownload = true; }
    bool IsPaused() const { return FPauseDownload; }
    std::int64_t FileSize() const { return iRemoteFileSize; }
    std::int64_t LastDownloaded() const { return FLastDownloaded; }

    static std::string DownloadStatusToString(TDownloadStatus DS);
    // Where the body of a download into that file is kept until it is whole.
    static std::string PartialFileName(const std::string& localFileName);

    TDownloadType DownloadType = TDownloadType::dwnHTTP;
    std::atomic<bool> CanResume{false};
    TWriteDebugProcedure OnWriteLog;
    TStatusUpdateProcedure OnStatusCallback;
    TDownloadThreadDataEvent OnThreadData;
    TAuthEvent OnAuthEvent;
    // Queued to the main thread once the download has ended (the owner may free the
    // thread object there).
    std::function<void()> OnTerminate;

private:
    void Execute();
    void Download();
    void HttpTransfer(std::FILE* file);
    void Complete(std::FILE* file);
    void Log(TDebugMessageType type, const std::string& msg);
    void Status(TDownloadStatus status);

    std::string FURL, FLocalFileName;
    std::atomic<bool> FShouldResume{false}, FPauseDownload{false}, terminated_{false}, finished_{false};
    std::atomic<std::int64_t> FLastDownloaded{0}, iRemoteFileSize{0};
    std::thread thread_;
};

}  // namespace vx
