#include "services/downloadthread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "foundation/mainthread.h"
#include "platform/textfmt.h"
#include "services/httptransport.h"

namespace vx {

namespace {

std::int64_t SizeOf(std::FILE* f) {
    std::fflush(f);
    struct stat st {};
    return fstat(fileno(f), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

void Empty(std::FILE* f) {
    std::fflush(f);
    if (ftruncate(fileno(f), 0) != 0) throw Exception(std::string("The local file cannot be emptied: ") + std::strerror(errno));
    std::fseek(f, 0, SEEK_SET);
}

void CutTo(std::FILE* f, std::int64_t size) {
    std::fflush(f);
    if (ftruncate(fileno(f), size) != 0) throw Exception(std::string("The local file cannot be cut: ") + std::strerror(errno));
    std::fseek(f, 0, SEEK_END);
}

}  // namespace

TDownloadThread::TDownloadThread(std::string URL, std::string LocalFileName)
    : FURL(std::move(URL)), FLocalFileName(std::move(LocalFileName)) {}

TDownloadThread::~TDownloadThread() {
    terminated_ = true;
    if (!thread_.joinable()) return;
    // Freed by its own end handler (a dispatcher that runs queued steps at once).
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
}

void TDownloadThread::Start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Execute(); });
}

void TDownloadThread::WaitFor() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::string TDownloadThread::DownloadStatusToString(TDownloadStatus DS) {
    switch (DS) {
        case TDownloadStatus::stConnecting: return "Connecting";
        case TDownloadStatus::stConnected: return "Connected";
        case TDownloadStatus::stDownloading: return "Downloading";
        case TDownloadStatus::stDownloaded: return "Downloaded";
        case TDownloadStatus::stError: return "Error";
        default: return "Unknown";
    }
}

void TDownloadThread::Log(TDebugMessageType type, const std::string& msg) {
    if (OnWriteLog) Synchronize([&] { OnWriteLog(type, msg); });
}

void TDownloadThread::Status(TDownloadStatus status) {
    if (OnStatusCallback) Synchronize([&] { OnStatusCallback(status); });
}

void TDownloadThread::Execute() {
    try {
        Log(TDebugMessageType::msgInfo, "URL: " + FURL);
        Download();
    } catch (...) {
        // A handler that failed: the download has ended either way.
    }
    finished_ = true;
    if (OnTerminate) MainThreadDispatcher().Queue(OnTerminate);
}

void TDownloadThread::Download() {
    std::FILE* file = std::fopen(FLocalFileName.c_str(), "r+b");
    if (!file) file = std::fopen(FLocalFileName.c_str(), "w+b");
    if (!file) {
        Status(TDownloadStatus::stError);
        Log(TDebugMessageType::msgError,
            "Exception(TDownloadThread.TFileStream.Create) Cannot open file \"" + FLocalFileName + "\". " +
                std::strerror(errno));
        return;
    }
    try {
        HttpTransfer(file);
    } catch (const std::exception& e) {
        Status(TDownloadStatus::stError);
        Log(TDebugMessageType::msgError, std::string("Exception(TDownloadThread.Download) ") + e.what());
    }
    std::fclose(file);
}

void TDownloadThread::HttpTransfer(std::FILE* file) {
    try {
        Log(TDebugMessageType::msgInfo, "Downloading using HTTP/HTTPS...");
        Status(TDownloadStatus::stConnecting);
        auto head = [&](const std::string& range) {
            THttpRequest r;
            r.Method = "HEAD";
            r.URL = FURL;
            r.Range = range;
            r.MaxRedirects = 20;
            r.Cancel = &terminated_;
            const THttpResponse resp = HttpExecute(r);
            if (resp.Status == 401) {
                Log(TDebugMessageType::msgInfo, "NOTE: Authorization required");
                if (OnAuthEvent) Synchronize([&] { OnAuthEvent(FURL); });
            }
            return resp;
        };
        iRemoteFileSize = head("").ContentLength();
        Status(TDownloadStatus::stConnected);

        bool ranges = false;
        if (FShouldResume) {
            const THttpResponse probe = head("0-1");
            const std::string accept = probe.Header("Accept-Ranges");
            ranges = probe.Status == 206 || (!accept.empty() && !SameText(accept, "none"));
            if (ranges) {
                std::fseek(file, 0, SEEK_END);
                Log(TDebugMessageType::msgInfo, "HTTP: Resume supported");
                FLastDownloaded = SizeOf(file);
            } else {
                Empty(file);
                Log(TDebugMessageType::msgInfo, "HTTP: Resume NOT supported");
            }
        } else {
            Empty(file);
        }
        if (iRemoteFileSize > 0 && SizeOf(file) > iRemoteFileSize) {
            Log(TDebugMessageType::msgWarning, "Local file size is greater that remote file size. Restarting download.");
            Empty(file);
            FLastDownloaded = 0;
        }
        const std::int64_t local = SizeOf(file);
        if (local < iRemoteFileSize) {
            Log(TDebugMessageType::msgInfo, "Starting to download...");
            Status(TDownloadStatus::stDownloading);
            const auto started = std::chrono::steady_clock::now();
            THttpRequest get;
            get.URL = FURL;
            get.MaxRedirects = 20;
            get.Cancel = &terminated_;
            if (local > 0 && ranges) get.Range = std::to_string(local) + "-";
            std::fseek(file, 0, SEEK_END);
            get.BodySink = [&](std::string_view chunk) {
                return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
            };
            get.OnReceive = [&](long long contentLength, long long received) {
                if (iRemoteFileSize <= 0) iRemoteFileSize = contentLength;
                const std::int64_t now = SizeOf(file);
                if (now == iRemoteFileSize) return false;
                if (terminated_ || FPauseDownload) {
                    FLastDownloaded += received;
                    return false;
                }
                if (OnThreadData) {
                    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count();
                    const std::int32_t speed =
                        received > 0 && ms > 0 ? static_cast<std::int32_t>(received * 1000 / ms) : 0;
                    bool abort = false;
                    const std::int64_t sofar = FLastDownloaded + received;
                    Synchronize([&] { OnThreadData(this, speed, iRemoteFileSize, sofar, abort); });
                    if (abort) return false;
                }
                return true;
            };
            const THttpResponse resp = HttpExecute(get);
            if (resp.Status != 200 && resp.Status != 206) {
                // An error page is no part of the file.
                CutTo(file, local);
                throw EHttpError(Format("%d %s", {static_cast<long long>(resp.Status), resp.Reason}));
            }
            const bool complete = SizeOf(file) >= iRemoteFileSize;
            std::fflush(file);
            Status(complete ? TDownloadStatus::stDownloaded : TDownloadStatus::stIncomplete);
            Log(TDebugMessageType::msgInfo, "Finished downloading...");
        } else {
            Log(TDebugMessageType::msgInfo,
                Format("Local file size same as remote file size. Nothing to download. Size=%d",
                       {static_cast<long long>(local)}));
            Status(TDownloadStatus::stDownloaded);
        }
    } catch (const std::exception& e) {
        Status(TDownloadStatus::stError);
        Log(TDebugMessageType::msgError, std::string("HTTP Exception: ") + e.what());
    }
}

}  // namespace vx
