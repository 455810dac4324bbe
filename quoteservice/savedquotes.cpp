// The saved-quote list of the main window: one row per quote file of the library, read
// from the files' METADATA sections alone, and the deletion of chosen quotes with their
// VXP twins.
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

constexpr std::string_view kListMeta = "METADATA";

bool IsListedFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the METADATA lines of the file: the list reads nothing else, and the tables
// of a large quote need not be parsed for it.
TMemIniFile ReadMetadataOnly(const std::string& text) {
    std::string picked;
    bool inside = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view raw(text.data() + pos, end - pos);
        pos = end + 1;
        const std::string line = Trim(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inside = SameText(Trim(std::string_view(line).substr(1, line.size() - 2)), kListMeta);
            if (inside) picked += "[METADATA]\r\n";
            continue;
        }
        if (inside) {
            picked += line;
            picked += "\r\n";
        }
    }
    TMemIniFile doc;
    doc.SetText(picked);
    return doc;
}

std::string MetaText(const TMemIniFile& doc, std::string_view key) {
    return DecodeIniValue(doc.ReadString(kListMeta, key, ""));
}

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
}

void AppendQuoteRow(TMemTable& t, const std::string& path, const TMemIniFile& doc) {
    const TDateTime dob = RegistryDayNumber(doc, kListMeta, "APPLICANTDOB", 0);
    const std::string alias = Trim(MetaText(doc, "QUOTEALIAS"));
    const std::string display =
        dob > 0 ? Format("%s %s (%s)", {MetaText(doc, "APPLICANTSURNAME"), MetaText(doc, "APPLICANTNAME"),
                                        DateToStr(dob, FormatSettings())})
                : alias;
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
        if (!TryStrToInt(Trim(doc.ReadString(kListMeta, "QUOTESTATUS", "")), status)) status = 1;
        t.FieldByName("QUOTESTATUS").SetAsInteger(status);
        t.FieldByName("QUOTEREF").SetAsString(MetaText(doc, "QUOTEREF"));
        t.FieldByName("POLICY_NUMBER").SetAsString(MetaText(doc, "POLICY_NUMBER"));
        t.Post();
    } catch (...) {
        if (t.State() == TDataSetState::dsInsert) t.Cancel();
        throw;
    }
}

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
    std::string text = Trim(doc.ReadString(section, key, "0"));
    for (char& c : text)
        if (c == '.' || c == ',') c = fs.DecimalSeparator;
    double value = 0;
    return TryStrToFloat(text, value, fs) ? value : def;
}

void PrepareRegistryTable(TMemTable& MemTable, void (*define)(TMemTable&)) {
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
    if (slash != std::string::npos && slash + 1 == quoteFileName.size() - ext.size()) return {};
    return quoteFileName.substr(0, quoteFileName.size() - ext.size()) + ".VXP";
}

void TLoadSaveQuote::BuildQuotesMemTable(const std::string& QuoteFolder, TMemTable& MemTable, bool ClearMemTable) {
    {
        std::lock_guard<std::mutex> hold(SavedQuoteListLock());
        if (MemTable.Active() && ClearMemTable) MemTable.EmptyDataSet();
        PrepareRegistryTable(MemTable, DefineQuoteListFields);
    }
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(QuoteFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 4 || !SameText(std::string_view(name).substr(name.size() - 4), ".ini")) continue;
        const std::string path = it->path().string();
        if (IsListedFile(path)) files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        std::string bytes;
        if (!ReadRegularFileBytes(path, bytes)) continue;  // gone meanwhile
        const TMemIniFile doc = ReadMetadataOnly(TextBytesToUtf8(bytes));
        if (!doc.SectionExists(kListMeta)) continue;
        AppendQuoteRow(MemTable, path, doc);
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
        if (MemTable.FieldByName(FieldName).AsString() != FieldValue) {
            MemTable.Next();
            continue;
        }
        const std::string path = MemTable.FieldByName("QUOTEFILENAME").AsString();
        if (IsListedFile(path)) {
            if (::unlink(path.c_str()) != 0) note(DeleteFailure(path));
            const std::string twin = QuoteTwinFileName(path);
            if (!twin.empty() && IsListedFile(twin) && ::unlink(twin.c_str()) != 0) note(DeleteFailure(twin));
        } else {
            note(Format("ERROR: Could not find file %s to be deleted.", {path}));
        }
        MemTable.Delete();
    }
    ErrMsg = Trim(ErrMsg);
    return result;
}

}  // namespace vx
