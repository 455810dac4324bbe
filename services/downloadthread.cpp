/*
 * Fetches one address into a ".part" file on a worker thread and gives it the final name only once
 * it is whole. Start runs Execute, which calls Download to open the partial file and HttpTransfer
 * to ask for the size, decide between resuming and starting afresh, and fetch the body. Log,
 * Status and the progress event hand their calls to the main thread through Synchronize. The owner
 * steers a running transfer through the atomic flags terminated_ and FPauseDownload, which the
 * transfer reads as it receives. Handlers and ResumeDownload have to be set before Start, since
 * the worker reads them without a lock.
 */
#include "services/downloadthread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "foundation/mainthread.h"
#include "platform/textfmt.h"
#include "services/httptransport.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// The flush comes first because fstat sees only what has left the stdio buffer; without it the
// size would lag behind the bytes already written. A failing fstat reads as 0, the same as an
// empty file.
std::int64_t SizeOf(std::FILE* f) {
    std::fflush(f);
    struct stat st {};
    return fstat(fileno(f), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// ftruncate does not move the stream position, so the seek back to 0 is needed: a write at the old
// position would leave a gap of zero bytes at the start.
void Empty(std::FILE* f) {
    std::fflush(f);
    if (ftruncate(fileno(f), 0) != 0) throw Exception(std::string("The local file cannot be emptied: ") + std::strerror(errno));
    std::fseek(f, 0, SEEK_SET);
}

// Keeps the first size bytes and drops the rest, leaving the position at the new end so that a
// later write would append.
void CutTo(std::FILE* f, std::int64_t size) {
    std::fflush(f);
    if (ftruncate(fileno(f), size) != 0) throw Exception(std::string("The local file cannot be cut: ") + std::strerror(errno));
    std::fseek(f, 0, SEEK_END);
}

}  // namespace

TDownloadThread::TDownloadThread(std::string URL, std::string LocalFileName)
    : FURL(std::move(URL)), FLocalFileName(std::move(LocalFileName)) {}

TDownloadThread::~TDownloadThread() {
    // Set before the join: the requests hold a pointer to this flag and the receive callback tests
    // it, so the wait ends with the transfer's next check and not with the whole download.
    terminated_ = true;
    if (!thread_.joinable()) return;
    // Freed by its own end handler (a dispatcher that runs queued steps at once).
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
}

void TDownloadThread::Start() {
    // A second call does nothing while a thread is held, even one that has already ended.
    // Assigning over a joinable std::thread would end the program.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Execute(); });
}

void TDownloadThread::WaitFor() {
    // A call from the worker itself returns at once, because a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// Values without a case of their own, stIncomplete among them, come out as "Unknown".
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
    // The lambda may capture by reference only because Synchronize waits until the handler has
    // run; a queued call would outlive msg.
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
    // Set before OnTerminate is queued, so that the handler already sees Finished() as true.
    finished_ = true;
    // This has to stay the last use of the object on this thread, since the owner may free it in
    // the handler.
    if (OnTerminate) MainThreadDispatcher().Queue(OnTerminate);
}

std::string TDownloadThread::PartialFileName(const std::string& localFileName) { return localFileName + ".part"; }

void TDownloadThread::Download() {
    // The transfer goes to the partial file; only a complete download takes the final name.
    const std::string part = PartialFileName(FLocalFileName);
    // "r+b" keeps the bytes of an earlier attempt, which a resume needs. "w+b" would cut them off,
    // so it is tried only when the first open fails, as it does when there is no partial file yet.
    std::FILE* file = std::fopen(part.c_str(), "r+b");
    if (!file) file = std::fopen(part.c_str(), "w+b");
    if (!file) {
        Status(TDownloadStatus::stError);
        Log(TDebugMessageType::msgError,
            "Exception(TDownloadThread.TFileStream.Create) Cannot open file \"" + part + "\". " +
                std::strerror(errno));
        return;
    }
    try {
        // HttpTransfer reports its own failures, so the catch below is for what still gets out of
        // it, such as a handler that throws while an error is being reported.
        HttpTransfer(file);
    } catch (const std::exception& e) {
        Status(TDownloadStatus::stError);
        Log(TDebugMessageType::msgError, std::string("Exception(TDownloadThread.Download) ") + e.what());
    }
    // A transfer that brought nothing leaves no empty partial file behind.
    const bool empty = SizeOf(file) == 0;
    std::fclose(file);
    if (empty) std::remove(part.c_str());
}

// The partial file is whole: it takes the final name (flushed to disk first).
void TDownloadThread::Complete(std::FILE* file) {
    // The data has to be on disk before the rename, or a crash could leave the final name on a
    // file with missing content. rename replaces an older file of that name in one step, and the
    // open handle stays valid for Download to close. On a failure the exception reaches
    // HttpTransfer, which reports stError.
    std::fflush(file);
    if (::fsync(fileno(file)) != 0)
        throw Exception(std::string("The downloaded file cannot be written: ") + std::strerror(errno));
    if (std::rename(PartialFileName(FLocalFileName).c_str(), FLocalFileName.c_str()) != 0)
        throw Exception("The downloaded file cannot be named \"" + FLocalFileName + "\": " + std::strerror(errno));
}

void TDownloadThread::HttpTransfer(std::FILE* file) {
    try {
        Log(TDebugMessageType::msgInfo, "Downloading using HTTP/HTTPS...");
        Status(TDownloadStatus::stConnecting);
        const std::chrono::milliseconds wait = CappedTimeout(ServiceLimits().ReadTimeout);
        // Sends a HEAD request, with a byte range if one is given. A 401 is only noted here and
        // the response returned as usual; the later GET is what turns an error status into a
        // failure.
        auto head = [&](const std::string& range) {
            THttpRequest r;
            r.Method = "HEAD";
            r.URL = FURL;
            r.Range = range;
            r.MaxRedirects = 20;
            r.ConnectTimeout = wait;
            r.ReadTimeout = wait;
            // The file itself has no deadline: it shows its progress and can be cancelled.
            r.Deadline = ServiceLimits().CallDeadline;
            r.Cancel = &terminated_;
            const THttpResponse resp = HttpExecute(r);
            if (resp.Status == 401) {
                Log(TDebugMessageType::msgInfo, "NOTE: Authorization required");
                if (OnAuthEvent) Synchronize([&] { OnAuthEvent(FURL); });
            }
            return resp;
        };
        // -1 when the server does not say: then the body decides.
        iRemoteFileSize = head("").ContentLength();
        const bool sizeKnown = iRemoteFileSize > 0;
        Status(TDownloadStatus::stConnected);

        bool ranges = false;
        // Resuming needs the whole size: a partial file of an unknown size cannot be finished.
        if (FShouldResume && sizeKnown) {
            // Asks for the first two bytes only. Status 206 proves that ranges work; failing that,
            // an Accept-Ranges header with a value other than "none" is taken as a yes.
            const THttpResponse probe = head("0-1");
            const std::string accept = probe.Header("Accept-Ranges");
            ranges = probe.Status == 206 || (!accept.empty() && !SameText(accept, "none"));
            if (ranges) {
                std::fseek(file, 0, SEEK_END);
                Log(TDebugMessageType::msgInfo, "HTTP: Resume supported");
                // Progress goes on from the bytes kept: with 400 of 1000 on disk and 100 received
                // now, the owner is told 500.
                FLastDownloaded = SizeOf(file);
            } else {
                // Without ranges the server sends the body from its start, which must not be
                // appended to old bytes.
                Empty(file);
                Log(TDebugMessageType::msgInfo, "HTTP: Resume NOT supported");
            }
        } else {
            Empty(file);
        }
        // Without a partial file, a complete file of the final name counts as the local file.
        std::int64_t finalSize = -1;
        if (FShouldResume && SizeOf(file) == 0) {
            struct stat st {};
            if (::stat(FLocalFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) finalSize = st.st_size;
        }
        // A local file larger than the remote one cannot be a beginning of it. With 1200 bytes
        // kept and 1000 announced, the partial file is emptied and fetched anew; a too large final
        // file stays in place until Complete replaces it.
        if (sizeKnown && (SizeOf(file) > iRemoteFileSize || finalSize > iRemoteFileSize)) {
            Log(TDebugMessageType::msgWarning, "Local file size is greater that remote file size. Restarting download.");
            Empty(file);
            FLastDownloaded = 0;
            finalSize = -1;
        }
        const std::int64_t local = SizeOf(file);
        // The final file counts only when its size matches exactly. With no partial bytes, a final
        // file of 1000 and a remote size of 1000, nothing is fetched; with a final file of 600,
        // already is 0 and the whole file is downloaded.
        const std::int64_t already = finalSize == iRemoteFileSize ? finalSize : local;
        if (!sizeKnown || already < iRemoteFileSize) {
            Log(TDebugMessageType::msgInfo, "Starting to download...");
            Status(TDownloadStatus::stDownloading);
            const auto started = std::chrono::steady_clock::now();
            THttpRequest get;
            get.URL = FURL;
            get.MaxRedirects = 20;
            get.ConnectTimeout = wait;
            get.ReadTimeout = wait;
            get.Cancel = &terminated_;
            // The range starts at the first missing byte: 400 bytes on disk ask for "400-".
            if (local > 0 && ranges) get.Range = std::to_string(local) + "-";
            std::fseek(file, 0, SEEK_END);
            get.BodySink = [&](std::string_view chunk) {
                return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
            };
            get.OnReceive = [&](long long contentLength, long long received) {
                // Reached when HEAD gave no size. The partial file was emptied in that case, so
                // the length of this reply is that of the whole file.
                if (iRemoteFileSize <= 0) iRemoteFileSize = contentLength;
                const std::int64_t now = SizeOf(file);
                if (now == iRemoteFileSize) return false;
                if (terminated_ || FPauseDownload) {
                    // Received counts the bytes of this transfer, so adding it keeps
                    // LastDownloaded() right after the stop.
                    FLastDownloaded += received;
                    return false;
                }
                if (OnThreadData) {
                    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count();
                    // The average since the start in bytes per second: 500000 bytes in 2000 ms
                    // give 250000. It is 0 until a millisecond has passed, which also avoids a
                    // division by zero.
                    const std::int32_t speed =
                        received > 0 && ms > 0 ? static_cast<std::int32_t>(received * 1000 / ms) : 0;
                    bool abort = false;
                    const std::int64_t sofar = FLastDownloaded + received;
                    Synchronize([&] { OnThreadData(this, speed, iRemoteFileSize, sofar, abort); });
                    if (abort) return false;
                }
                return true;
            };
            // A broken connection or a stalled server raises here; the partial file stays for a resume.
            const THttpResponse resp = HttpExecute(get);
            if (resp.Status != 200 && resp.Status != 206) {
                // An error page is no part of the file.
                CutTo(file, local);
                throw EHttpError(Format("%d %s", {static_cast<long long>(resp.Status), resp.Reason}));
            }
            const std::int64_t size = SizeOf(file);
            // Stopped by the owner before the end, or short of the announced size: not done.
            const bool reachedSize = iRemoteFileSize > 0 ? size >= iRemoteFileSize : !resp.Stopped;
            // Tested before Complete, because a body of unknown size that ends cleanly with no
            // bytes would otherwise count as whole. Download then removes the empty partial file.
            if (size == 0) throw EHttpError("The server sent an empty file.");
            // The rename comes before the status, so that an owner told stDownloaded finds the
            // file under its final name.
            if (reachedSize) Complete(file);
            Status(reachedSize ? TDownloadStatus::stDownloaded : TDownloadStatus::stIncomplete);
            Log(TDebugMessageType::msgInfo, "Finished downloading...");
        } else {
            Log(TDebugMessageType::msgInfo,
                Format("Local file size same as remote file size. Nothing to download. Size=%d",
                       {static_cast<long long>(already)}));
            // A partial file can be whole without having been renamed, for example when an earlier
            // rename failed; it is completed now without another transfer.
            if (local == iRemoteFileSize)
                Complete(file);
            else
                std::remove(PartialFileName(FLocalFileName).c_str());  // the final file is the whole one
            Status(TDownloadStatus::stDownloaded);
        }
    } catch (const std::exception& e) {
        Status(TDownloadStatus::stError);
        Log(TDebugMessageType::msgError, std::string("HTTP Exception: ") + e.what());
    }
}

}  // namespace vx
