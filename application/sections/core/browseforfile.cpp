/*
 * Keeps the copies an upload works on: it judges sizes, finds names that overwrite nothing, copies
 * bytes through raw descriptors, and checks or removes a stored copy later. FreeFileName relies on
 * CutToBytes to keep names within the length limit, and CopyFileReplacing turns the error number
 * from CopyBytes into text. CheckStoredCopy and RemoveOwnCopy both start with DirectlyInFolder, so
 * a path outside the temporary folder is neither inspected nor unlinked. Nothing is held between
 * calls.
 */
#include "application/sections/core/browseforfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/textfmt.h"

namespace vx::sections {

namespace fs = std::filesystem;

bool IsUploadSizeAccepted(std::int64_t size, std::int64_t maxFileSize) { return size > 0 && size < maxFileSize; }

std::string RefusedFileWarning(std::int64_t size, std::int64_t maxFileSize) {
    if (size <= 0) return "The file seems to be empty or could not be read. Please select another file.";
    // Whole division drops the odd bytes: 12583424 / 1048576 gives 12, so the text says "12MB".
    return "The file seems to be too big. The maximum file size supported is " +
           std::to_string(maxFileSize / (1024 * 1024)) + "MB.";
}

// With "aé" (61 C3 A9) and maxBytes 2, the byte at the cut is A9; one step back finds the lead C3,
// whose two bytes would end at 3, so only "a" is returned.
std::string CutToBytes(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Plain char may be signed, and a negative value would fail the comparisons with 0xC0 and
    // above.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    // The letter the cut falls into starts at most three bytes back, at a lead byte whose
    // sequence reaches past the cut; a stray continuation byte is a letter of its own.
    if (continuation(maxBytes)) {
        // The bound back <= maxBytes keeps the unsigned index from wrapping below zero when the
        // limit is under three.
        for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
            const std::size_t at = maxBytes - back;
            if (continuation(at)) continue;
            const unsigned char lead = byte(at);
            const std::size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (lead >= 0xC0 && lead < 0xF8 && at + length > maxBytes) return text.substr(0, at);
            // This lead's sequence ends before the cut, so the byte at the cut belongs to no
            // letter and the plain cut below is right.
            break;
        }
    }
    return text.substr(0, maxBytes);
}

std::string FreeFileName(const std::string& folder, const std::string& fileName) {
    const fs::path first = fs::path(folder) / fileName;
    std::error_code ec;
    if (!fs::exists(first, ec)) return first.string();
    const std::size_t dot = fileName.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
    // Without a dot the whole name is the base. "x.pdf.pdf" has the base "x", so its first
    // candidate is "x(0).pdf".
    const std::string base = Trim(ext.empty() ? fileName : StringReplace(fileName, ext, "", false));
    for (int n = 0; n < kFreeNameTries; ++n) {
        const std::string counter = "(" + std::to_string(n) + ")";
        // A name the folder cannot hold gives up some of its base, and of its extension
        // only when the extension alone is too long.
        std::string shortBase = base, shortExt = ext;
        // Testing this first keeps the subtraction in the other branch from going below zero. With
        // "(0)" and ".pdf" the base may keep 255 - 3 - 4 = 248 bytes.
        if (counter.size() + shortExt.size() > kMaxFileNameBytes) {
            shortBase.clear();
            shortExt = CutToBytes(shortExt, kMaxFileNameBytes - counter.size());
        } else {
            shortBase = CutToBytes(shortBase, kMaxFileNameBytes - counter.size() - shortExt.size());
        }
        const fs::path candidate = fs::path(folder) / (shortBase + counter + shortExt);
        if (!fs::exists(candidate, ec)) return candidate.string();
    }
    throw std::runtime_error("No free file name for " + fileName + " in " + folder);
}

namespace {

std::string SystemMessage(int err) { return std::system_category().message(err); }

// A write may take only part of the buffer, so the loop moves on by what was taken. On failure
// errno is left as write set it, and CopyBytes reads it straight after.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The copy itself; answers 0 or the system's error number.
int CopyBytes(const std::string& source, const std::string& destination) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    // Created for its owner alone; an older file of that name is made so as well.
    const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        // Saved before the close, which may set errno itself.
        const int err = errno;
        ::close(in);
        return err;
    }
    // The mode given to open applies only to a file it creates, so an older file needs this call.
    // It comes before the first byte is copied, and a failure skips the loop.
    int err = ::fchmod(out, 0600) == 0 ? 0 : errno;
    char buffer[64 * 1024];
    while (err == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read leaves err at 0 and is tried again; another error ends the loop
            // through its condition.
            if (errno != EINTR) err = errno;
            continue;
        }
        if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) err = errno;
    }
    ::close(in);
    // Some file systems report a failed write only on close, so its result counts, but it never
    // hides an earlier error.
    if (::close(out) != 0 && err == 0) err = errno;
    return err;
}

// The folder as the system resolves it, without a trailing separator.
fs::path ResolvedFolder(const std::string& folder) {
    fs::path f(folder);
    // "/tmp/x/" has no file name part and becomes "/tmp/x", so both spellings of a folder compare
    // equal.
    if (!f.has_filename()) f = f.parent_path();
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(f, ec);
    // The empty path marks a folder that could not be resolved; DirectlyInFolder takes it as no
    // match.
    return ec ? fs::path() : resolved;
}

// The path names an entry directly inside the folder (links in the folder's own path
// resolved; the entry itself not followed).
bool DirectlyInFolder(const std::string& path, const std::string& folder) {
    const fs::path p(path);
    if (path.empty() || !p.is_absolute() || !p.has_filename()) return false;
    const std::string name = p.filename().string();
    if (name == "." || name == "..") return false;
    const fs::path own = ResolvedFolder(folder);
    // Only the parent is resolved and compared, so "/tmp/x/sub/a.pdf" is not directly inside
    // "/tmp/x".
    return !own.empty() && ResolvedFolder(p.parent_path().string()) == own;
}

}  // namespace

bool CopyFileReplacing(const std::string& source, const std::string& destination, std::string& errMsg) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is still missing, opening the
    // destination fails and gives the message.
    fs::create_directories(fs::path(destination).parent_path(), ec);
    const int err = CopyBytes(source, destination);
    if (err == 0) return true;
    errMsg = SystemMessage(err);
    std::error_code ignored;
    // Looks at the entry itself, so a link whose target is gone is still found and removed.
    if (fs::exists(fs::symlink_status(destination, ignored)))
        fs::remove(destination, ignored);
    return false;
}

TStoredCopyFault CheckStoredCopy(const std::string& path, const std::string& tempFolder, std::int64_t maxFileSize,
                                 bool fileNeeded) {
    if (!DirectlyInFolder(path, tempFolder)) return TStoredCopyFault::NotOwnCopy;
    struct stat st {};
    // A row that no longer needs its file passes when the copy is gone. Since lstat does not
    // follow links, a link fails the regular-file test below.
    if (::lstat(path.c_str(), &st) != 0) return fileNeeded ? TStoredCopyFault::Missing : TStoredCopyFault::None;
    if (!S_ISREG(st.st_mode)) return TStoredCopyFault::NotOwnCopy;
    if (!fileNeeded) return TStoredCopyFault::None;
    // Empty files are told apart first, so a size refused by the next test can only be too big.
    if (st.st_size <= 0) return TStoredCopyFault::Empty;
    if (!IsUploadSizeAccepted(st.st_size, maxFileSize)) return TStoredCopyFault::TooBig;
    return TStoredCopyFault::None;
}

// A path outside the folder is left alone and still answers true, as does a copy that is already
// gone. Because of the short circuit, errno is read only after unlink has failed.
bool RemoveOwnCopy(const std::string& path, const std::string& tempFolder, std::string& errMsg) {
    if (!DirectlyInFolder(path, tempFolder)) return true;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    errMsg = SystemMessage(errno);
    return false;
}

}  // namespace vx::sections
