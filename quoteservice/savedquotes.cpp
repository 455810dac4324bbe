// The saved-quote list of the main window: one row per quote file of the library, read
// from the files' METADATA sections alone, and the deletion of chosen quotes with their
// VXP twins.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/savedquotefiles.h"

namespace vx {

namespace {

// Fills the saved-quote table from the .ini files of a folder and deletes chosen quotes from disk
// and table. BuildQuotesMemTable lists and sorts the files, ReadMetadataOnly takes the METADATA
// lines of each and judges from its last bytes whether it was cut short, and AppendQuoteRow stores
// both as a row. SavedQuoteListLock guards the table: building takes it for the preparation and
// again for each row, so it is free while files are read, whereas deletion holds it throughout. It
// is not recursive, so code that holds it must not call a function that takes it.
constexpr std::string_view kListMeta = "METADATA";

// stat follows links, so a link to a regular file counts, while a folder, a pipe or a missing path
// does not.
bool IsListedFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The code units of a file, named by its mark.
enum class TFileUnits { Bytes, Utf16LE, Utf16BE };

// A UTF-8 mark also gives Bytes, since its line breaks are single bytes as in unmarked text.
TFileUnits UnitsOfMark(std::string_view head) {
    if (head.starts_with("\xFF\xFE")) return TFileUnits::Utf16LE;
    if (head.starts_with("\xFE\xFF")) return TFileUnits::Utf16BE;
    return TFileUnits::Bytes;
}

// Whether a file of size bytes that begins with head and ends with tail ends with a
// line break, an empty line and its line break (blanks and tabs aside).
bool EndsWithClosedSection(std::string_view head, std::string_view tail, std::size_t size) {
    const TFileUnits units = UnitsOfMark(head);
    const std::size_t mark = units != TFileUnits::Bytes ? 2 : head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // A file with nothing beyond its mark has no section that could have been cut.
    if (size <= mark) return true;
    const std::size_t width = units == TFileUnits::Bytes ? 1 : 2;
    if ((size - mark) % width != 0) return false;  // cut inside a character
    // In a short file the tail reaches back over the mark, which is dropped here: a UTF-16 file of
    // 10 bytes keeps 8 bytes of tail.
    if (tail.size() > size - mark) tail.remove_prefix(tail.size() - (size - mark));
    int lf = 0, cr = 0;
    // Walks backwards one code unit at a time and stops at the first character that is not blank.
    // "a=1\r\n\r\n" reaches its second line feed and is whole; "a=1\r\n" meets the "1" after one
    // and is cut.
    for (std::size_t end = tail.size(); end >= width; end -= width) {
        unsigned c = static_cast<unsigned char>(tail[end - 1]);
        if (width == 2) {
            const unsigned first = static_cast<unsigned char>(tail[end - 2]);
            // The two bytes are joined in the order the mark gives: a little-endian line feed is
            // stored as 0A 00, so first is 0x0A and c becomes 0x000A.
            c = units == TFileUnits::Utf16LE ? first | (c << 8) : (first << 8) | c;
        }
        if (c == '\n') {
            if (++lf == 2) return true;
        } else if (c == '\r') {
            ++cr;
        } else if (c != ' ' && c != '\t') {
            break;
        }
    }
    return lf == 0 && cr >= 2;  // lines ended by CR alone
}

// The end of an open file, read without moving its offset.
bool OpenFileIsWhole(int fd, std::size_t size) {
    // An empty file has no bytes to read, and the test on h below would otherwise call it cut.
    if (size == 0) return true;
    char head[3] = {};
    char tail[256];
    const std::size_t tailSize = std::min(size, sizeof tail);
    const ssize_t h = ::pread(fd, head, std::min<std::size_t>(size, sizeof head), 0);
    // pread leaves the offset at the start, where ReadMetadataOnly begins its own reading on the
    // same descriptor. For a file of 1000 bytes this reads bytes 744 to 999.
    const ssize_t t = ::pread(fd, tail, tailSize, static_cast<off_t>(size - tailSize));
    // An unreadable or shortened tail counts as cut, because nothing then shows that the end is
    // there.
    if (h <= 0 || t != static_cast<ssize_t>(tailSize)) return false;
    return EndsWithClosedSection(std::string_view(head, static_cast<std::size_t>(h)), std::string_view(tail, tailSize),
                                 size);
}

// The METADATA lines of a quote file, read only as far as that section reaches: the
// list reads nothing else, and the tables of a large quote need not be read for it.
// Their encoding is judged on those lines (UTF-8 when valid, else Windows-1252); a
// file with a UTF-16 mark is read whole. Empty when the section is missing or the
// file cannot be read.
class TMetadataScanner {
public:
    // Takes the complete lines of text; true once the section has ended. A line not
    // yet ended is searched once only: the next call goes on where this one stopped.
    bool Lines(std::string_view text, bool last) {
        std::size_t pos = 0;
        // Relies on the caller having removed the Consumed() bytes and added new text only at the
        // end, so the unfinished line starts at position 0.
        const std::size_t searched = std::min(searched_, text.size());
        searched_ = 0;
        while (pos < text.size()) {
            std::size_t end = text.find_first_of("\r\n", std::max(pos, searched));
            if (end == std::string_view::npos) {
                if (!last) {
                    // For "A=1\r\nB=2" the unfinished line starts at 5, so 5 bytes are consumed
                    // and 3 remembered; the next search begins after "B=2".
                    searched_ = text.size() - pos;
                    break;
                }
                // At the end of the file the last line counts even without a line break.
                end = text.size();
            }
            // Returns without updating consumed_, so no further text may be passed once the
            // section has ended.
            if (Line(text.substr(pos, end - pos))) return true;
            // Only one character is skipped, so CR LF yields an extra empty line. That is why a
            // pair split between two reads needs no special care.
            pos = end + 1;
        }
        // After a last line without a break, pos is one past the end, hence the limit.
        consumed_ = std::min(pos, text.size());
        return false;
    }
    std::size_t Consumed() const { return consumed_; }
    const std::string& Picked() const { return picked_; }

private:
    bool Line(std::string_view raw) {
        const std::string line = Trim(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // The section may stand anywhere in the file, and its name is compared without regard
            // to case or to blanks inside the brackets.
            const bool meta = SameText(Trim(std::string_view(line).substr(1, line.size() - 2)), kListMeta);
            // The first other header after METADATA ends the scan. A second METADATA header
            // directly after the first does not, and its lines are added.
            if (inside_ && !meta) return true;
            inside_ = meta;
            if (inside_) picked_ += "[METADATA]\r\n";
            return false;
        }
        if (inside_) {
            picked_ += line;
            picked_ += "\r\n";
        }
        return false;
    }
    bool inside_ = false;
    std::size_t consumed_ = 0;
    std::size_t searched_ = 0;  // bytes at the start of the next text known to hold no line break
    std::string picked_;
};

// For a file that cannot be opened Doc stays empty and Whole stays true; the list then leaves it
// out for want of the section.
struct TListedMetadata {
    TMemIniFile Doc;
    bool Whole = true;
};

TListedMetadata ReadMetadataOnly(const std::string& path) {
    TListedMetadata listed;
    TMemIniFile& doc = listed.Doc;
    // O_NONBLOCK keeps the open from waiting for a writer if the path has become a pipe since it
    // was listed. The type is then checked on the open descriptor, not on the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return listed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return listed;
    }
    listed.Whole = OpenFileIsWhole(fd, static_cast<std::size_t>(st.st_size));
    std::string buf;
    TMetadataScanner scan;
    bool ended = false, utf16 = false, first = true;
    char chunk[16384];
    while (!ended) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // Only an interrupted read is repeated. Another error counts as the end of the file, and
        // the lines read so far are kept.
        if (n < 0 && errno == EINTR) continue;
        const bool last = n <= 0;
        if (!last) buf.append(chunk, static_cast<std::size_t>(n));
        // The mark is judged once, when three bytes have come in or the file has ended, since a
        // short read could split it.
        if (first && (buf.size() >= 3 || last)) {
            first = false;
            utf16 = buf.starts_with("\xFF\xFE") || buf.starts_with("\xFE\xFF");
            // Left in place, the mark would stand before the first "[" and hide that header from
            // the scanner.
            if (buf.starts_with("\xEF\xBB\xBF")) buf.erase(0, 3);
        }
        if (utf16) {
            if (last) break;
            continue;
        }
        if (!first) {
            ended = scan.Lines(buf, last);
            // Leaves the unfinished line at the front of the buffer, as the scanner's count of
            // searched bytes requires.
            buf.erase(0, scan.Consumed());
        }
        if (last) break;
    }
    ::close(fd);
    // UTF-16 text cannot be split at single CR or LF bytes, so the whole file is converted first
    // and scanned in one call.
    if (utf16) {
        std::string bytes;
        if (ReadRegularFileBytes(path, bytes)) {
            TMetadataScanner whole;
            whole.Lines(TextBytesToUtf8(bytes), true);
            doc.SetText(whole.Picked());
        }
        return listed;
    }
    const std::string& picked = scan.Picked();
    doc.SetText(IsValidUtf8(picked) ? picked : Windows1252ToUtf8(picked));
    return listed;
}

std::string MetaText(const TMemIniFile& doc, std::string_view key) {
    return DecodeIniValue(doc.ReadString(kListMeta, key, ""));
}

// Used only for a table that has no fields yet. The names must match those that AppendQuoteRow and
// DeleteMultipleQuotes look up.
void DefineQuoteListFields(TMemTable& t) {
    t.AddFieldDef("QUOTEDISPLAYNAME", TFieldType::ftString, 512, true);
    t.AddFieldDef("CREATEDATE", TFieldType::ftDateTime, 0, true);
    t.AddFieldDef("DATESAVED", TFieldType::ftDate, 0, true);
    t.AddFieldDef("QUOTEALIAS", TFieldType::ftString, 128, true);
    t.AddFieldDef("QUOTEFILENAME", TFieldType::ftString, 255, true);
    t.AddFieldDef("APPLICANTDOB", TFieldType::ftDate, 0, true);
    t.AddFieldDef("APPLICANTNAME", TFieldType::ftString, 128, true);
    t.AddFieldDef("APPLICANTSURNAME", TFieldType::ftString, 128, true);
    t.AddFieldDef("LIFEASSUREDSNAMETAGS", TFieldType::ftString, 1024, true);
    t.AddFieldDef("QUOTESTATUS", TFieldType::ftInteger, 0, false);
    t.AddFieldDef("QUOTEREF", TFieldType::ftString, 128, true);
    t.AddFieldDef("POLICY_NUMBER", TFieldType::ftString, 128, true);
    t.AddFieldDef("QUOTEDAMAGED", TFieldType::ftBoolean, 0, false);
}

void AppendQuoteRow(TMemTable& t, const std::string& path, const TMemIniFile& doc, bool whole) {
    const TDateTime dob = RegistryDayNumber(doc, kListMeta, "APPLICANTDOB", 0);
    const std::string alias = Trim(MetaText(doc, "QUOTEALIAS"));
    // With a birth date the name reads "Surname Name (date)"; without one, where the day number is
    // 0 or less, the alias is shown.
    const std::string display =
        dob > 0 ? Format("%s %s (%s)", {MetaText(doc, "APPLICANTSURNAME"), MetaText(doc, "APPLICANTNAME"),
                                        DateToStr(dob, FormatSettings())})
                : alias;
    // Held from Append to Post, so that no other holder of the lock meets a half-filled row.
    std::lock_guard<std::mutex> hold(SavedQuoteListLock());
    try {
        t.Append();
        t.FieldByName("QUOTEDISPLAYNAME").SetAsString(Trim(display));
        t.FieldByName("CREATEDATE").SetAsDateTime(RegistryDayNumber(doc, kListMeta, "CREATEDATE", 0));
        t.FieldByName("DATESAVED").SetAsDateTime(RegistryDayNumber(doc, kListMeta, "DATESAVED", 0));
        t.FieldByName("QUOTEALIAS").SetAsString(alias);
        t.FieldByName("QUOTEFILENAME").SetAsString(path);
        t.FieldByName("APPLICANTDOB").SetAsDateTime(dob);
        t.FieldByName("APPLICANTNAME").SetAsString(MetaText(doc, "APPLICANTNAME"));
        t.FieldByName("APPLICANTSURNAME").SetAsString(MetaText(doc, "APPLICANTSURNAME"));
        t.FieldByName("LIFEASSUREDSNAMETAGS").SetAsString(MetaText(doc, "LIFEASSUREDSNAMETAGS"));
        int status = 1;
        // A missing or unreadable status becomes 1; it is set again in case the failed conversion
        // changed it.
        if (!TryStrToInt(Trim(doc.ReadString(kListMeta, "QUOTESTATUS", "")), status)) status = 1;
        t.FieldByName("QUOTESTATUS").SetAsInteger(status);
        t.FieldByName("QUOTEREF").SetAsString(MetaText(doc, "QUOTEREF"));
        t.FieldByName("POLICY_NUMBER").SetAsString(MetaText(doc, "POLICY_NUMBER"));
        // A table its caller defined without the field lists without the mark.
        if (TField* damaged = t.FindField("QUOTEDAMAGED")) damaged->SetAsBoolean(!whole);
        t.Post();
    } catch (...) {
        // Drops the unfinished row so the table does not stay in insert state. The exception still
        // ends the build, and rows posted earlier remain.
        if (t.State() == TDataSetState::dsInsert) t.Cancel();
        throw;
    }
}

// Reads errno, so it must be called right after the failed unlink, before another call can change
// it.
std::string DeleteFailure(const std::string& path) {
    return Format("ERROR: Could not delete file %s. (%s)", {path, std::string(std::strerror(errno))});
}

}  // namespace

std::mutex& SavedQuoteListLock() {
    static std::mutex lock;
    return lock;
}

TDateTime RegistryDayNumber(const TMemIniFile& doc, std::string_view section, std::string_view key, TDateTime def) {
    const TFormatSettings& fs = FormatSettings();
    // A missing key reads as "0" and so gives 0; def is returned only for text that does not
    // parse.
    std::string text = Trim(doc.ReadString(section, key, "0"));
    for (char& c : text)
        if (c == '.' || c == ',') c = fs.DecimalSeparator;
    double value = 0;
    return TryStrToFloat(text, value, fs) ? value : def;
}

bool IsWholeQuoteFileBytes(std::string_view bytes) {
    return EndsWithClosedSection(bytes.substr(0, 3), bytes, bytes.size());
}

bool IsWholeQuoteFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened counts as whole, and so does anything but a regular file. One
    // that opens but whose end cannot be read counts as cut.
    if (fd < 0) return true;
    struct stat st {};
    const bool whole = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                       OpenFileIsWhole(fd, static_cast<std::size_t>(st.st_size));
    ::close(fd);
    return whole;
}

std::string IncompleteQuoteFileWarning(const std::string& fileName) {
    return "The quote file " + fileName +
           " is incomplete: its end is missing, so some of the quote's details may be lost. Check the quote "
           "before you use it. When you save it, the incomplete file is kept beside it.";
}

void KeepCutMark(std::string& bytes, bool whole) {
    // Removing the last two bytes turns "a=1\r\n\r\n" into "a=1\r\n", which IsWholeQuoteFileBytes
    // again reports as cut.
    if (!whole && bytes.ends_with("\r\n\r\n")) bytes.resize(bytes.size() - 2);
}

void PrepareRegistryTable(TMemTable& MemTable, void (*define)(TMemTable&)) {
    // The fields must be there before the data set is created; a table that already has some keeps
    // them.
    if (MemTable.FieldDefs().empty()) define(MemTable);
    if (!MemTable.Active()) MemTable.CreateDataSet();
    if (!MemTable.Active())
        throw Exception(Format("Memory table %s is not open or active. Proposals cannot be loaded.",
                               {MemTable.Name()}));
}

std::string TLoadSaveQuote::QuoteTwinFileName(const std::string& quoteFileName) {
    // Only the extension: a folder whose name holds ".ini" stays as it is.
    constexpr std::string_view ext = ".ini";
    if (quoteFileName.size() <= ext.size() || !quoteFileName.ends_with(ext)) return {};
    const std::size_t slash = quoteFileName.find_last_of('/');
    // A file called just ".ini" has no base name and so no twin: in "/lib/.ini" the slash is at 4,
    // and 5 equals 9 less 4.
    if (slash != std::string::npos && slash + 1 == quoteFileName.size() - ext.size()) return {};
    return quoteFileName.substr(0, quoteFileName.size() - ext.size()) + ".VXP";
}

void TLoadSaveQuote::BuildQuotesMemTable(const std::string& QuoteFolder, TMemTable& MemTable, bool ClearMemTable) {
    {
        // The block releases the lock before the files are read. AppendQuoteRow takes it itself
        // and would wait forever if it were still held here.
        std::lock_guard<std::mutex> hold(SavedQuoteListLock());
        // Without ClearMemTable the old rows stay and new ones are added after them, so listing
        // the same folder twice gives each quote two rows.
        if (MemTable.Active() && ClearMemTable) MemTable.EmptyDataSet();
        PrepareRegistryTable(MemTable, DefineQuoteListFields);
    }
    std::vector<std::string> files;
    std::error_code ec;
    // Errors go to ec instead of being thrown: a missing folder gives no rows, and a failure
    // midway keeps the files found up to then.
    for (std::filesystem::directory_iterator it(QuoteFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 4 || !SameText(std::string_view(name).substr(name.size() - 4), ".ini")) continue;
        const std::string path = it->path().string();
        if (IsListedFile(path)) files.push_back(path);
    }
    // Directory order is unspecified; sorting by path gives the rows a stable order.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        const TListedMetadata listed = ReadMetadataOnly(path);
        if (!listed.Doc.SectionExists(kListMeta)) continue;
        AppendQuoteRow(MemTable, path, listed.Doc, listed.Whole);
    }
}

bool TLoadSaveQuote::DeleteMultipleQuotes(TMemTable& MemTable, std::string_view FieldName, std::string_view FieldValue,
                                          std::string& ErrMsg) {
    ErrMsg.clear();
    bool result = true;
    std::lock_guard<std::mutex> hold(SavedQuoteListLock());
    auto note = [&](const std::string& text) {
        ErrMsg += "\n\r";
        ErrMsg += text;
        result = false;
    };
    MemTable.First();
    while (!MemTable.Eof()) {
        // Next is called only for rows that stay. After a deletion the loop goes on from the row
        // Delete leaves current, and a Next there would pass over one.
        if (MemTable.FieldByName(FieldName).AsString() != FieldValue) {
            MemTable.Next();
            continue;
        }
        const std::string path = MemTable.FieldByName("QUOTEFILENAME").AsString();
        if (IsListedFile(path)) {
            if (::unlink(path.c_str()) != 0) note(DeleteFailure(path));
            const std::string twin = QuoteTwinFileName(path);
            // The twin is tried even when the quote file could not be deleted, and a missing twin
            // is no error.
            if (!twin.empty() && IsListedFile(twin) && ::unlink(twin.c_str()) != 0) note(DeleteFailure(twin));
        } else {
            note(Format("ERROR: Could not find file %s to be deleted.", {path}));
        }
        // The row goes even when its file was missing or could not be deleted; only the message
        // and the false result tell of it.
        MemTable.Delete();
    }
    ErrMsg = Trim(ErrMsg);
    return result;
}

}  // namespace vx
