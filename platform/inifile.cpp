// In-memory INI document and the whole-file helpers behind it.
#include "platform/inifile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/exceptions.h"

namespace vx {

namespace {

// The UTF-8 byte order mark. SetText strips it from the front of a document, and GetText does not
// write one.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Line breaks inside a name or value would split it into new lines of the file.
std::string OneLine(std::string_view s) {
    // Each break character becomes one blank, so a CR LF pair turns into two blanks and the length
    // stays the same.
    std::string r(s);
    for (char& c : r)
        if (c == '\r' || c == '\n') c = ' ';
    return r;
}

// The error number is passed in because later calls, such as the close and unlink of a clean-up,
// may change errno before the text is built.
std::string ErrorText(const char* what, const std::string& path, int err) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(err);
}

[[noreturn]] void RaiseWriteError(std::string text) { throw Exception(std::move(text)); }

// A write that failed for want of room says so, whatever step met it.
[[noreturn]] void RaiseWriteError(const char* what, const std::string& path, int err) {
    // Raised as a type of its own, so that a caller can tell a full disk from other write
    // failures.
    if (IsDiskFullError(err)) throw EDiskFull(DiskFullText(path));
    throw Exception(ErrorText(what, path, err));
}

// Temporaries of targets whose own name leaves no room for the usual form.
constexpr std::string_view kShortTemporaryBase = ".vxtmp";


// Atomic, so the handler can be set on one thread while another is writing a file. While it is
// null, warnings are dropped.
std::atomic<TFileWarningHandler> gFileWarning{nullptr};

void Warn(const std::string& text) {
    // Loaded once into a local, so the pointer that was tested is the one called even if the
    // handler is replaced meanwhile.
    if (const TFileWarningHandler handler = gFileWarning.load()) handler(text);
}

// The writer's process id when mid is the middle of one of our temporary file names
// ("<pid>-<counter>-<8 hex digits>"), else 0.
pid_t TemporaryFileWriterOfMiddle(std::string_view mid);

// The writer's process id when name is one of our temporary files of the target
// called base ("<base>.<pid>-<counter>-<8 hex digits>.tmp"), else 0.
pid_t TemporaryFileWriter(std::string_view name, std::string_view base) {
    constexpr std::string_view kEnd = ".tmp";
    // The length test comes first: it keeps the index and the subtractions below in range and
    // demands at least one character in the middle. With base "a.ini", the name
    // "a.ini.12-0-0000ab12.tmp" yields the middle "12-0-0000ab12".
    if (name.size() <= base.size() + 1 + kEnd.size() || name.substr(0, base.size()) != base ||
        name[base.size()] != '.' || name.substr(name.size() - kEnd.size()) != kEnd)
        return 0;
    return TemporaryFileWriterOfMiddle(name.substr(base.size() + 1, name.size() - base.size() - 1 - kEnd.size()));
}

// The same for a temporary file of any target in the folder.
pid_t AnyTemporaryFileWriter(std::string_view name) {
    constexpr std::string_view kEnd = ".tmp";
    if (name.size() <= kEnd.size() || name.substr(name.size() - kEnd.size()) != kEnd) return 0;
    const std::string_view stem = name.substr(0, name.size() - kEnd.size());
    // The middle part contains no dot, so the last dot before ".tmp" ends the target's name even
    // if that name has dots itself. A dot at position 0 would mean an empty target name and is
    // refused.
    const std::size_t dot = stem.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return 0;
    return TemporaryFileWriterOfMiddle(stem.substr(dot + 1));
}

// Parses strictly from left to right, with i as the shared position that the digits helper moves
// on. "12-0-0000ab12" gives 12; a missing dash, an upper-case hex digit or trailing characters
// give 0.
pid_t TemporaryFileWriterOfMiddle(std::string_view mid) {
    std::size_t i = 0;
    auto digits = [&](std::size_t max, bool hex) {
        const std::size_t from = i;
        while (i < mid.size() && i - from < max &&
               ((mid[i] >= '0' && mid[i] <= '9') || (hex && mid[i] >= 'a' && mid[i] <= 'f')))
            ++i;
        return i - from;
    };
    long pid = 0;
    // Nine digits at most, so the value stays below 1000000000 and fits the cast to pid_t.
    const std::size_t pidDigits = digits(9, false);
    if (pidDigits == 0 || i >= mid.size() || mid[i] != '-') return 0;
    for (std::size_t k = 0; k < pidDigits; ++k) pid = pid * 10 + (mid[k] - '0');
    ++i;
    // Ten digits hold the largest 32-bit counter value, 4294967295. The counter only has to be
    // present; its value is not used.
    if (digits(10, false) == 0 || i >= mid.size() || mid[i] != '-') return 0;
    ++i;
    if (digits(8, true) != 8 || i != mid.size()) return 0;
    return static_cast<pid_t>(pid);
}

// Removes what killed writers of the same target (every target when fileName is
// empty) left behind. A temporary file is only taken when its writer's process is gone
// and nobody holds its lock (a writer in another process namespace, where the process
// id means nothing, still does).
void RemoveDeadTemporaries(int dirFd, const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // used and the caller's dirFd stays open. The duplicate shares its read position with dirFd,
    // hence the rewind before the listing.
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        pid_t writer = base.empty() ? AnyTemporaryFileWriter(e->d_name) : TemporaryFileWriter(e->d_name, base);
        // Targets with over-long names share the short base, so their leftovers are looked for
        // whichever target is being written. With an empty base the first test has already covered
        // them.
        if (writer == 0 && !base.empty()) writer = TemporaryFileWriter(e->d_name, kShortTemporaryBase);
        // Besides names that do not match, this drops a parsed id of 0, which kill would take as
        // the caller's own process group.
        if (writer <= 0) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it gone; EPERM, for instance, means it runs under another user.
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;  // alive (this process too), or not ours to judge
        // O_NOFOLLOW refuses a symbolic link under such a name, and O_NONBLOCK keeps the open from
        // hanging on a FIFO.
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // The lock is tried without waiting: a writer that still holds it makes flock fail and its
        // file stays. Closing the descriptor gives the lock up again.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

void SetFileWarningHandler(TFileWarningHandler handler) { gFileWarning.store(handler); }

// Besides a full device this covers the file size limit (EFBIG) and the user's disk quota
// (EDQUOT), so all three are reported as lack of space.
bool IsDiskFullError(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

std::string DiskFullText(const std::string& fileName) {
    return "There is not enough free space on the disk to save \"" + fileName + "\".";
}

// Writes until nothing is left, since write may accept only part of the bytes. On false, errno
// holds the reason and part of the data may already be in the file; empty input succeeds without a
// call.
bool WriteAllBytes(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // never loop on a write that makes no progress
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The result can be opened as a directory in each case: "a.ini" gives ".", "/a.ini" gives "/", and
// "/etc/a.ini" gives "/etc".
std::string FolderOfPath(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return fileName.substr(0, slash);
}

// ---- whole-file helpers ----

namespace {

// Reads the rest of an open file and closes it; false (bytes empty) on a read error.
bool ReadOpenFileBytes(int fd, const struct stat& st, std::string& bytes) {
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // grows, or one that reports size 0, is still read to its end.
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

// Follows the path to whatever it names except a directory, so opening a FIFO here can wait for a
// writer. False leaves bytes empty, which keeps a failure apart from an empty file: that gives
// true.
bool ReadFileBytes(const std::string& fileName, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    return ReadOpenFileBytes(fd, st, bytes);
}

bool ReadRegularFileBytes(const std::string& fileName, std::string& bytes) {
    bytes.clear();
    // Opening a FIFO for reading waits for a writer, unless without blocking.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The type is checked on the open descriptor, not on the path, so the object tested is the one
    // read even if the path is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    return ReadOpenFileBytes(fd, st, bytes);
}

void RemoveDeadTemporaryFiles(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    // The empty name selects leftovers of any target in the folder. Clean-up is best effort: a
    // folder that cannot be opened is passed over silently.
    RemoveDeadTemporaries(dir, {});
    ::close(dir);
}

void WriteFileAtomic(const std::string& fileName, std::string_view bytes, bool privateFile) {
    // Hands the whole content over as one chunk, so both forms share the same steps and the same
    // errors.
    WriteFileAtomicStreamed(fileName, [&](const TFileChunkWriter& write) { write(bytes); }, privateFile);
}

// Builds the new contents in a temporary file in the target's folder, syncs and closes it, then
// renames it over the target. Until the rename the old file is untouched, so a failure in produce
// or in a write leaves it as it was. Failures up to and including the rename throw after the
// temporary file is removed; trouble with syncing the folder afterwards only warns.
void WriteFileAtomicStreamed(const std::string& fileName, const std::function<void(const TFileChunkWriter&)>& produce,
                             bool privateFile) {
    if (fileName.empty()) RaiseWriteError("No file name given");
    // What killed writers of this file left goes first, so that their temporary files
    // do not pile up while no write completes.
    const std::string folder = FolderOfPath(fileName);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Kept for the warning at the end, since errno will have changed by then. A folder may allow
    // creating files yet refuse to be opened for reading, so this does not stop the write.
    const int dirError = dir < 0 ? errno : 0;
    if (dir >= 0) RemoveDeadTemporaries(dir, fileName);
    struct TDirCloser {
        int fd;
        ~TDirCloser() {
            if (fd >= 0) ::close(fd);
        }
    } dirCloser{dir};

    // A fresh temporary name beside the target, so the rename stays on one file system;
    // a target whose name leaves no room for the suffix gets a short name of its own.
    const std::size_t slash = fileName.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    const std::size_t baseLength = fileName.size() - prefix.size();
    // The limit depends on the file system. If it cannot be asked, the system header's constant
    // stands in, and the ENAMETOOLONG branch below catches a limit that is lower still.
    long nameMax = dir >= 0 ? ::fpathconf(dir, _PC_NAME_MAX) : -1;
    if (nameMax <= 0) nameMax = NAME_MAX;
    bool shortName = false;
    std::string tmp;
    int fd = -1;
    // Shared by all threads of the process, so two writes running at once get different names
    // although their process id is the same.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::uint32_t rnd = 0;
        // Without random bytes the name falls back to 00000000; process id and counter still vary
        // it, and O_EXCL detects a clash.
        if (::getrandom(&rnd, sizeof rnd, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof rnd)) rnd = 0;
        char suffix[40];
        // This form must match what TemporaryFileWriterOfMiddle parses, or leftovers would no
        // longer be recognised. At its longest, with ten digits each for id and counter, it takes
        // 35 characters and the terminator, within the 40 reserved.
        std::snprintf(suffix, sizeof suffix, ".%d-%u-%08x.tmp", static_cast<int>(::getpid()), counter++,
                      static_cast<unsigned>(rnd));
        if (baseLength + std::strlen(suffix) > static_cast<std::size_t>(nameMax)) shortName = true;
        tmp = shortName ? prefix + std::string(kShortTemporaryBase) + suffix : fileName + suffix;
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateFile ? 0600 : 0666);
        // Success leaves through the loop condition, as fd is no longer negative. A name already
        // taken leads to another attempt with a new counter value.
        if (fd >= 0 || errno == EEXIST) continue;
        if (errno == ENAMETOOLONG && !shortName) {
            shortName = true;
            continue;
        }
        RaiseWriteError("Cannot create file", fileName, errno);
    }
    if (fd < 0) RaiseWriteError(ErrorText("Cannot create file", fileName, EEXIST));
    // Held until the file is closed: tells a cleaner that the writer lives.
    ::flock(fd, LOCK_EX | LOCK_NB);

    // For failures while the file is still open. The error number arrives as an argument,
    // evaluated before close and unlink can change errno.
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        RaiseWriteError(what, fileName, err);
    };

    // A private file is always 0600; any other keeps the mode of the file it replaces.
    struct stat old {};
    if (privateFile) {
        // fchmod is not subject to the process umask, unlike the mode given to open, so the result
        // is exactly 0600.
        if (::fchmod(fd, 0600) != 0) abandon("Cannot set the mode of", errno);
    } else if (::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    // Tells the two kinds of exception apart below: non-zero means the disk write failed and is
    // reported with the file's name, while 0 means produce itself threw and its exception goes on
    // unchanged.
    int writeError = 0;
    try {
        produce([&](std::string_view bytes) {
            if (WriteAllBytes(fd, bytes)) return;
            writeError = errno;
            throw Exception("Cannot write file");
        });
    } catch (...) {
        if (writeError != 0) abandon("Cannot write file", writeError);
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on a file with missing contents.
    if (::fsync(fd) != 0) abandon("Cannot write file", errno);
    // Some file systems, such as NFS, report a failed write only here. The descriptor is not
    // closed again after an error, since its number may already be in use elsewhere.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        RaiseWriteError("Cannot write file", fileName, err);
    }
    // Replaces the target in one step: a reader opening the name gets either the complete old file
    // or the complete new one.
    if (::rename(tmp.c_str(), fileName.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        RaiseWriteError("Cannot create file", fileName, err);
    }
    // Make the rename itself durable. The new contents are in place either way, so a
    // failure here is a warning, not a failed write.
    if (dir < 0) {
        Warn(ErrorText("Cannot open folder", folder, dirError) + ", so writing \"" + fileName + "\" may not last");
        return;
    }
    if (::fsync(dir) != 0)
        Warn(ErrorText("Cannot sync folder", folder, errno) + ", so writing \"" + fileName + "\" may not last");
}

// ---- sections ----

const TMemIniFile::Entry* TMemIniFile::Section::Find(std::string_view key) const {
    // The index maps a name to its position in entries. The returned pointer lasts only until the
    // entries change, as they live in a vector.
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second];
}

void TMemIniFile::Section::Put(std::string_view key, std::string_view value, bool replace) {
    const auto it = index.find(key);
    if (it != index.end()) {
        // Replacing keeps the entry's place in the order but takes over the new spelling of the
        // key. Without replace the first value stands, so for a duplicate key in a file the first
        // line wins.
        if (replace) entries[it->second] = Entry{std::string(key), std::string(value)};
        return;
    }
    // The size before the push is the position the new entry will get, so the index has to be
    // filled first.
    index.emplace(std::string(key), entries.size());
    entries.push_back(Entry{std::string(key), std::string(value)});
}

const TMemIniFile::Section* TMemIniFile::Find(std::string_view section) const {
    const auto it = sectionIndex_.find(section);
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// The reference is valid only until another section is added or erased, since that may move the
// vector's elements.
TMemIniFile::Section& TMemIniFile::Ensure(std::string_view section) {
    const auto it = sectionIndex_.find(section);
    if (it != sectionIndex_.end()) return sections_[it->second];
    sectionIndex_.emplace(std::string(section), sections_.size());
    // The comparison mode is copied into the section's own index here, which is why SetExactKeys
    // refuses a change once sections exist.
    sections_.push_back(Section{std::string(section), {}, NameIndex(0, NameHash{exactKeys_}, NameEqual{exactKeys_})});
    return sections_.back();
}

void TMemIniFile::SetExactKeys(bool value) {
    if (value == exactKeys_) return;
    if (!sections_.empty()) throw Exception("The INI document's key comparison can only be set while it is empty");
    exactKeys_ = value;
}

// ---- document ----

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) { Reload(); }

// Writes sections and keys in their stored order, each section followed by a blank line. A key
// read without "=" comes out as "key=", and comment lines are not stored, so they do not appear.
std::string TMemIniFile::GetText() const {
    std::string out;
    for (const Section& s : sections_) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const Entry& e : s.entries) {
            out += e.key;
            out += '=';
            out += e.value;
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void TMemIniFile::SetText(std::string_view text) {
    Clear();
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    TStringList lines;
    lines.SetText(text);
    // Points into sections_, which may move when a section is added. It stays valid because
    // sections are added only through the Ensure call that sets it anew.
    Section* current = nullptr;
    for (const std::string& raw : lines.Items()) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A header that occurs twice continues the existing section instead of starting a
            // second one. "[ A ]" names the section "A".
            current = &Ensure(Trim(std::string_view(line).substr(1, line.size() - 2)));
            continue;
        }
        if (!current) continue;  // lines before the first section
        // Only the first "=" splits the line, so "a=b=c" gives key "a" with value "b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            current->Put(line, "", false);
        else
            current->Put(Trim(std::string_view(line).substr(0, eq)), Trim(std::string_view(line).substr(eq + 1)),
                         false);
    }
}

// The default is used only when the section or key is missing; a key stored with an empty value
// returns the empty text.
std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    if (const Section* s = Find(section))
        if (const Entry* e = s->Find(key)) return e->value;
    return std::string(def);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string k = OneLine(key);
    // Checked before Ensure, so a refused key does not leave an empty section behind. Trimming
    // matters because " ;x" would be read back as the comment ";x".
    const std::string trimmed = Trim(k);  // as the line is read back
    // Such a line would read back as a section header or a comment, taking the keys
    // after it along.
    if (!trimmed.empty() && (trimmed[0] == '[' || trimmed[0] == ';'))
        throw Exception("The INI key \"" + k + "\" cannot begin with \"[\" or \";\"");
    Ensure(OneLine(section)).Put(std::move(k), OneLine(value), true);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, IntToStr(value));
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // The default passes through as 1 or 0, and any non-zero integer counts as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

double TMemIniFile::ReadFloat(std::string_view section, std::string_view key, double def,
                              const TFormatSettings& fs) const {
    const std::string s = ReadString(section, key, "");
    double v = 0;
    // A missing key, an empty value and a text that does not parse all give the default, so the
    // caller cannot tell them apart.
    if (s.empty() || !TryStrToFloat(s, v, fs)) return def;
    return v;
}

double TMemIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    // Depends on the process-wide format at the time of the call: text written with a decimal
    // comma needs the same separator when read. Pass a fixed format for files that must outlive a
    // change of settings.
    return ReadFloat(section, key, def, FormatSettings());
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value,
                             const TFormatSettings& fs) {
    WriteString(section, key, FloatToStr(value, fs));
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteFloat(section, key, value, FormatSettings());
}

TDateTime TMemIniFile::ReadDate(std::string_view section, std::string_view key, TDateTime def,
                                const TFormatSettings& fs) const {
    const std::string s = ReadString(section, key, "");
    TDateTime v = 0;
    // The text is read by the order and separator of fs, so it should be the format WriteDate was
    // given.
    if (s.empty() || !TryStrToDate(s, v, fs)) return def;
    return v;
}

void TMemIniFile::WriteDate(std::string_view section, std::string_view key, TDateTime value,
                            const TFormatSettings& fs) {
    WriteString(section, key, DateToStr(value, fs));
}

bool TMemIniFile::SectionExists(std::string_view section) const {
    const Section* s = Find(section);
    // A section with a header but no keys counts as absent here, although ReadSections lists it.
    return s && !s->entries.empty();
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    return s && s->Find(key);
}

std::vector<std::string> TMemIniFile::ReadSections() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& s : sections_) names.push_back(s.name);
    return names;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = Find(section)) {
        keys.reserve(s->entries.size());
        for (const Entry& e : s->entries) keys.push_back(e.key);
    }
    return keys;
}

TStringList TMemIniFile::ReadSectionValues(std::string_view section) const {
    TStringList list;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries) list.Add(e.key + "=" + e.value);
    return list;
}

void TMemIniFile::EraseSection(std::string_view section) {
    const auto it = sectionIndex_.find(section);
    if (it == sectionIndex_.end()) return;
    // Erasing shifts the later sections down by one, so their stored positions are stale and the
    // index is rebuilt. Of three sections, removing position 1 moves the one at 2 to 1.
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    sectionIndex_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) sectionIndex_.emplace(sections_[i].name, i);
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    const auto sit = sectionIndex_.find(section);
    if (sit == sectionIndex_.end()) return;
    Section& s = sections_[sit->second];
    const auto it = s.index.find(key);
    if (it == s.index.end()) return;
    // The section stays even when its last key goes, and GetText still writes its header.
    s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    s.index.clear();
    for (std::size_t i = 0; i < s.entries.size(); ++i) s.index.emplace(s.entries[i].key, i);
}

// Replaces whatever is in memory, unsaved changes included. Without a file name, or when the file
// cannot be read, the document is simply empty and no error is raised.
void TMemIniFile::Reload() {
    std::string bytes;
    if (!fileName_.empty() && ReadFileBytes(fileName_, bytes))
        SetText(bytes);
    else
        Clear();
}

// For a document without a file name this throws, as the writer refuses an empty name.
void TMemIniFile::UpdateFile() const { SaveToFile(fileName_); }

void TMemIniFile::SaveToFile(const std::string& fileName) const {
    // Saving under another name leaves fileName_ alone, so a later UpdateFile or Reload still uses
    // the original file.
    WriteFileAtomic(fileName, GetText(), privateFile_);
}

}  // namespace vx
