#pragma once
// In-memory INI document: ordered sections and keys, names compared without case
// (keys compared exactly when the document is set so),
// "key=value" split at the first "=", CRLF lines, UTF-8 with an optional byte-order mark.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"

namespace vx {

namespace inifile_detail {
// Names of an INI document: without case, or exactly for the keys of a document set so.
struct TIniNameHash {
    using is_transparent = void;
    bool exact = false;
    std::size_t operator()(std::string_view s) const noexcept {
        return exact ? std::hash<std::string_view>{}(s) : CaseInsensitiveHash{}(s);
    }
};
struct TIniNameEqual {
    using is_transparent = void;
    bool exact = false;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return exact ? a == b : SameText(a, b); }
};
}  // namespace inifile_detail

class TMemIniFile {
public:
    TMemIniFile() = default;
    // Reads fileName when it exists; a missing file reads as empty.
    explicit TMemIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Keys compared exactly, sections still without case; set on an empty document
    // (vx::Exception otherwise), before it reads its file.
    bool ExactKeys() const { return exactKeys_; }
    void SetExactKeys(bool value);

    // Files holding personal data: UpdateFile/SaveToFile write them with mode 0600.
    bool PrivateFile() const { return privateFile_; }
    void SetPrivateFile(bool value) { privateFile_ = value; }

    // Whole text (CRLF lines) and the parser behind it. Lines before the first
    // section, blank lines and lines starting with ";" are skipped; a line without
    // "=" is a key with an empty value. Keys and values are trimmed of blanks.
    // A key or section that appears twice reads as its first occurrence (the keys
    // of a repeated section join the first one). Each section is followed by an
    // empty line on writing.
    std::string GetText() const;
    void SetText(std::string_view text);  // strips a leading UTF-8 byte-order mark
    void Clear() {
        sections_.clear();
        sectionIndex_.clear();
    }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Line breaks in key or value are written as blanks, so a value cannot add lines.
    // A key that begins with "[" or ";" is refused (vx::Exception): it would read back
    // as a section header or a comment.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Integers as the class library reads them (decimal or "$" hex); any other text counts as absent.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // Booleans are integers: 0 false, any other integer true, a word counts as absent.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);  // "1"/"0"
    double ReadFloat(std::string_view section, std::string_view key, double def,
                     const TFormatSettings& fs) const;
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    void WriteFloat(std::string_view section, std::string_view key, double value, const TFormatSettings& fs);
    void WriteFloat(std::string_view section, std::string_view key, double value);
    TDateTime ReadDate(std::string_view section, std::string_view key, TDateTime def,
                       const TFormatSettings& fs) const;
    void WriteDate(std::string_view section, std::string_view key, TDateTime value, const TFormatSettings& fs);

    // As the class library: a section exists when it holds at least one key.
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;  // key names in order
    TStringList ReadSectionValues(std::string_view section) const;          // "key=value" lines
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    // Reads the file again (missing reads as empty).
    void Reload();
    // Writes the document to FileName as UTF-8 (no byte-order mark) through a
    // temporary file in the same folder and a rename. Throws vx::Exception on failure.
    void UpdateFile() const;
    void SaveToFile(const std::string& fileName) const;

private:
    // Names are looked up through a case-insensitive index (the lookup cache holds
    // thousands of keys per section).
    using NameHash = inifile_detail::TIniNameHash;
    using NameEqual = inifile_detail::TIniNameEqual;
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, NameEqual>;
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        NameIndex index;  // key -> position in entries
        const Entry* Find(std::string_view key) const;
        void Put(std::string_view key, std::string_view value, bool replace);
    };
    const Section* Find(std::string_view section) const;
    Section& Ensure(std::string_view section);

    std::string fileName_;
    bool privateFile_ = false;
    bool exactKeys_ = false;
    std::vector<Section> sections_;
    NameIndex sectionIndex_;  // section name -> position in sections_
};

// A write that failed because the disk (or the user's quota, or the file-size limit)
// has no room left; its text is DiskFullText of the file.
class EDiskFull : public Exception {
public:
    using Exception::Exception;
};
// ENOSPC, EFBIG and EDQUOT.
bool IsDiskFullError(int err);
// There is not enough free space on the disk to save "<fileName>".
std::string DiskFullText(const std::string& fileName);

// Whole-file helpers shared by the file stores: read bytes (false when missing,
// throws nothing), and an atomic write through a temporary file and rename (mode
// 0600 when privateFile) that raises Exception naming the file and the system's
// reason when it fails (EDiskFull when there is no room), leaving the old contents in
// place. The temporary is "<file>.<pid>-<counter>-<8 hex digits>.tmp", or
// ".vxtmp.<pid>-<counter>-<8 hex digits>.tmp" in the same folder when the file's
// name leaves no room for the suffix. Before it writes, the write removes the
// temporary files that earlier writers of the same file left when they were killed
// (and the short ones of any dead writer); after the rename it syncs the folder.
// Every byte to an open file, or false with errno set.
bool WriteAllBytes(int fd, std::string_view bytes);
// The folder part of a path: "." without one, "/" for a file in the root.
std::string FolderOfPath(const std::string& fileName);
bool ReadFileBytes(const std::string& fileName, std::string& bytes);
// As ReadFileBytes, for files named by outside input: anything but a regular file (a
// FIFO, a device, a folder) reads as missing, and the open never blocks.
bool ReadRegularFileBytes(const std::string& fileName, std::string& bytes);
void WriteFileAtomic(const std::string& fileName, std::string_view bytes, bool privateFile);
// The same for contents made piece by piece (a large file never held whole): produce
// gets a writer and hands it the bytes in order. An exception from produce abandons
// the write (the temporary file goes, the old contents stay) and is passed on.
using TFileChunkWriter = std::function<void(std::string_view bytes)>;
void WriteFileAtomicStreamed(const std::string& fileName, const std::function<void(const TFileChunkWriter&)>& produce,
                             bool privateFile);

// Removes the temporary files of every file in the folder whose writers were killed
// (their process gone, their lock free); run at start-up. Errors are ignored.
void RemoveDeadTemporaryFiles(const std::string& folder);

// Hears of what goes wrong after a write has succeeded (the folder could not be
// synced, so the rename may not survive a power cut). Installed by the log; none by default.
using TFileWarningHandler = void (*)(std::string_view text);
void SetFileWarningHandler(TFileWarningHandler handler);

}  // namespace vx
