/*
 * Fetches a versions file, decides whether it offers an update, and downloads and checks the
 * package. DownloadINIandParse starts the first download, whose end leads to ParseVersions; that
 * stores the expected digest and passes an acceptable offer to VersionParseCallback.
 * DownloadPackage then reuses or fetches the package, and both ways end in PackageStatus, which
 * compares the digest. The versions file must therefore be parsed before the package is requested,
 * or there is no digest to compare with. At most one download of each kind runs at a time, held in
 * a shared state under a mutex.
 */
#include "services/updatecheck.h"

#include <openssl/evp.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "services/httptransport.h"

namespace vx {

namespace fs = std::filesystem;

// The running downloads; their end handlers find it through a weak reference, so a
// download that ends after the owner is gone touches nothing.
struct TDownloadAndParseVersions::TShared {
    std::mutex mutex;
    // Both pointers are guarded by the mutex. A null pointer means that no download of that kind
    // is running.
    std::unique_ptr<TDownloadThread> version, package;
    // Set when the owner starts to go: a report still under way reaches no callback.
    std::atomic<bool> closing{false};
};

// Returns the digest as upper-case hex, or "FileError" when the file cannot be opened or read.
// That text contains lower-case letters, so it can never equal the upper-cased digest from the
// versions file, and an unreadable package counts as a mismatch.
std::string FileMD5(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return "FileError";
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return "FileError";
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last block is usually shorter than the buffer and makes read set the fail state, yet
        // its bytes still count; gcount tells how many there are.
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return "FileError";
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_DigestFinal_ex(ctx.get(), d, &n);
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        // High half first, then the low half: the byte 0xAF becomes "AF".
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

TDownloadAndParseVersions::TDownloadAndParseVersions(std::string VersionString, std::string SavePath, std::string URL)
    : FSavePath(std::move(SavePath)), FUrl(std::move(URL)), FVersionString(std::move(VersionString)),
      shared_(std::make_shared<TShared>()) {
    FDownloadedFilenameVersions = (fs::path(FSavePath) / "versions.ini").string();
    std::error_code ec;
    // A versions file or partial download left from an earlier run is removed, so that old data is
    // not parsed as a new answer. The error code overload keeps a missing file from throwing.
    fs::remove(FDownloadedFilenameVersions, ec);
    fs::remove(TDownloadThread::PartialFileName(FDownloadedFilenameVersions), ec);
}

TDownloadAndParseVersions::~TDownloadAndParseVersions() {
    std::unique_ptr<TDownloadThread> v, p;
    {
        // The mutex is held only while the threads are taken over. The end handlers lock it too,
        // so keeping it during WaitFor could leave both sides waiting for each other.
        std::lock_guard<std::mutex> g(shared_->mutex);
        v = std::move(shared_->version);
        p = std::move(shared_->package);
    }
    // A running thread reads its handlers (and may be handing a report to the main thread
    // right now), so they stay as they are until it has ended; the flag silences them.
    shared_->closing = true;
    for (auto* t : {v.get(), p.get()}) {
        if (!t) continue;
        t->Terminate();
        t->WaitFor();
    }
}

// A download counts as running until its end handler has cleared the pointer.
bool TDownloadAndParseVersions::Busy() const {
    std::lock_guard<std::mutex> g(shared_->mutex);
    return shared_->version || shared_->package;
}

// Each call moves the delay on: 10 seconds first, then 20, 40, 80, 160 and 320, and from there 600
// seconds, since the doubled 640 is over the limit.
std::chrono::milliseconds TDownloadAndParseVersions::NextRetryDelay() {
    retryDelay_ = retryDelay_.count() == 0 ? std::chrono::milliseconds(10000)
                                           : std::min(retryDelay_ * 2, std::chrono::milliseconds(600000));
    return retryDelay_;
}

bool TDownloadAndParseVersions::IsNewerVersion(const std::string& offered, const std::string& running) {
    if (offered.empty() || offered == running) return false;
    // Cuts at each dot and keeps empty parts: "1.2.10" gives three parts, and "1." gives "1" and
    // an empty one.
    auto split = [](const std::string& v) {
        std::vector<std::string> parts;
        std::string cur;
        for (char c : v) {
            if (c == '.') {
                parts.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        parts.push_back(cur);
        return parts;
    };
    const auto a = split(offered), b = split(running);
    if (a.size() != b.size()) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (StrToIntDef(a[i], 0) < StrToIntDef(b[i], 0)) return false;
    return true;
}

void TDownloadAndParseVersions::DownloadINIandParse() {
    std::lock_guard<std::mutex> g(shared_->mutex);
    // A second request during a running download is dropped, because both would write the same
    // file.
    if (shared_->version) return;
    auto t = std::make_unique<TDownloadThread>(FUrl, FDownloadedFilenameVersions);
    std::weak_ptr<TShared> weak = shared_;
    t->OnTerminate = [weak] {
        if (auto s = weak.lock()) {
            // Declared before the lock guard, so it is destroyed after it: the mutex is already
            // free when the thread object goes.
            std::unique_ptr<TDownloadThread> done;
            std::lock_guard<std::mutex> g(s->mutex);
            done = std::move(s->version);
        }
    };
    t->OnStatusCallback = [this](TDownloadStatus s) { ParseVersions(s); };
    t->ResumeDownload();
    // Stored before Start and under the mutex, so the end handler finds the pointer and can clear
    // it, however soon the download ends.
    shared_->version = std::move(t);
    shared_->version->Start();
}

// Checks scheme, host and file name in turn and puts the reason for a refusal into why. Plain http
// is accepted only for a loopback address, and the host must equal that of the versions file.
bool TDownloadAndParseVersions::AcceptablePackageURL(const std::string& url, std::string& why) const {
    const std::string scheme = URLScheme(url);
    if (!(scheme == "https" || (scheme == "http" && IsLoopbackURL(url)))) {
        why = "it is not an https address";
        return false;
    }
    if (URLHost(url) != URLHost(FUrl)) {
        why = "it is not on the host of the versions file";
        return false;
    }
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole text is taken
    // as the name. DownloadPackage cuts the name in the same way, so the name checked here is the
    // one used on disk.
    const std::string name = Trim(url.substr(url.find_last_of('/') + 1));
    if (name.empty() || SafeFileName(name) != name || name == "." || name == "..") {
        why = "its file name is not a plain file name";
        return false;
    }
    return true;
}

void TDownloadAndParseVersions::ParseVersions(TDownloadStatus status) {
    if (shared_->closing) return;
    std::error_code ec;
    // A failed or unfinished download ends here without a callback.
    if (status != TDownloadStatus::stDownloaded || !fs::exists(FDownloadedFilenameVersions, ec)) return;
    TMemIniFile ini(FDownloadedFilenameVersions);
    const std::string version = Trim(ini.ReadString("WINDOWS", "FILEVERSION", ""));
    const std::string url = ini.ReadString("WINDOWS", "DOWNLOADURL", "");
    const int size = ini.ReadInteger("WINDOWS", "FILESIZE", 0);
    // Trimmed and put in upper case to match the form FileMD5 returns; PackageStatus uses it
    // later.
    FFileMD5 = UpperCase(Trim(ini.ReadString("WINDOWS", "FILENAMEHASH", "")));
    FDownloadFromStore = ini.ReadBool("WINDOWS", "DOWNLOADFROMSTORE", false);
    if (!IsNewerVersion(version, FVersionString)) return;
    std::string why;
    if (FFileMD5.empty()) {
        LogMessage("The update " + version + " is not offered: the versions file names no digest of its package.");
        return;
    }
    // An update from the store needs no package address, so the address is checked only for a
    // direct download.
    if (!FDownloadFromStore && !AcceptablePackageURL(url, why)) {
        LogMessage("The update " + version + " is not offered: its package address is refused, " + why + ".");
        return;
    }
    if (VersionParseCallback) VersionParseCallback(version, url, size);
}

// Uses a package already on disk if it belongs to the same version, and otherwise downloads it. A
// small file beside the package, with ".ver" added to its name, records the version that the
// package belongs to.
void TDownloadAndParseVersions::DownloadPackage(const std::string& NewVersionNumber, const std::string& PackageURL,
                                                std::int64_t FileSize) {
    std::string why;
    if (!AcceptablePackageURL(PackageURL, why)) {
        LogMessage("The update package is not downloaded: its address is refused, " + why + ".");
        return;
    }
    const std::string name = Trim(PackageURL.substr(PackageURL.find_last_of('/') + 1));
    FLocalFilename = (fs::path(FSavePath) / name).string();
    const std::string marker = FLocalFilename + ".ver";
    std::string mark;
    // A missing marker gets a text that matches no real version number, so a package of unknown
    // origin is removed below.
    if (!ReadFileBytes(marker, mark)) mark = "zzzAAzzz";
    std::error_code ec;
    if (Trim(mark) != NewVersionNumber) fs::remove(FLocalFilename, ec);
    bool start = true, ready = false;
    if (fs::exists(FLocalFilename, ec)) {
        const auto size = static_cast<std::int64_t>(fs::file_size(FLocalFilename, ec));
        // With a FileSize of 1000, a file of 1200 bytes is removed and fetched again only if the
        // removal worked, one of 1000 bytes is taken as complete, and one of 400 leaves start set.
        if (size > FileSize) start = fs::remove(FLocalFilename, ec);
        else if (size == FileSize) start = false, ready = true;
    }
    {
        // Written only after the old marker has been compared, since this replaces it.
        std::ofstream out(marker, std::ios::binary | std::ios::trunc);
        out << NewVersionNumber;
    }
    // A package found complete takes the same path as a fresh download, so its digest is checked
    // as well.
    if (ready) PackageStatus(TDownloadStatus::stDownloaded);
    else if (start) StartPackageDownload(PackageURL);
}

void TDownloadAndParseVersions::StartPackageDownload(const std::string& url) {
    std::lock_guard<std::mutex> g(shared_->mutex);
    if (shared_->package) return;
    auto t = std::make_unique<TDownloadThread>(url, FLocalFilename);
    std::weak_ptr<TShared> weak = shared_;
    t->OnTerminate = [weak] {
        if (auto s = weak.lock()) {
            std::unique_ptr<TDownloadThread> done;
            std::lock_guard<std::mutex> g(s->mutex);
            done = std::move(s->package);
        }
    };
    t->OnStatusCallback = [this](TDownloadStatus s) { PackageStatus(s); };
    t->OnThreadData = [this](void*, std::int32_t, std::int64_t size, std::int64_t read, bool&) {
        // Progress reports stop as soon as the owner begins to go, even while the thread is still
        // running.
        if (!shared_->closing && PackageDownloadProgress) PackageDownloadProgress(size, read);
    };
    t->ResumeDownload();
    shared_->package = std::move(t);
    shared_->package->Start();
}

// Checks a finished package and passes the status on. With two retries left, a first mismatch
// removes the file and reports stError; a second brings the count to 0 and reports stMajorError.
// From then on every status goes out as stMajorError.
void TDownloadAndParseVersions::PackageStatus(TDownloadStatus status) {
    if (shared_->closing) return;
    std::error_code ec;
    if (status == TDownloadStatus::stDownloaded && !FFileMD5.empty() && fs::exists(FLocalFilename, ec)) {
        if (FileMD5(FLocalFilename) != FFileMD5 && FUpdateDownloadRetryCount > 0) {
            --FUpdateDownloadRetryCount;
            // Without this removal the next DownloadPackage would find a file of the right size
            // and version and take the bad package as complete again.
            fs::remove(FLocalFilename, ec);
            status = TDownloadStatus::stError;
        }
    }
    if (!PackageDownloadStatus) return;
    if (FUpdateDownloadRetryCount > 0) PackageDownloadStatus(status, FLocalFilename);
    else PackageDownloadStatus(TDownloadStatus::stMajorError, FLocalFilename);
}

}  // namespace vx
