/*
 * Lists the older product's stored quotes from its Firebird database and turns chosen ones into
 * ini quote files. Both jobs query through GetQueryResultDataset, which connects when needed.
 * RunBulkExport walks the ticked positions and hands each quote to a callback. ExportSingleQuote
 * picks a free file name, fills a TMemIniFile section by section, adds metadata and writes the
 * file. The metadata is read back from those sections, so it has to come after them.
 */
#include "tools/import/bulk/core/vextaquotes.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "foundation/directories.h"
#include "foundation/logsecrets.h"
#include "foundation/utils.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/datasethelper.h"
#include "tools/import/firebird/vextadatabases.h"

namespace vx::bulkimport {

namespace {

constexpr std::string_view kQuoteFileMark = "\xEF\xBB\xBF";
constexpr std::string_view kMetadata = "METADATA";

}  // namespace

// DOC_CODE as the last sort key settles the order of quotes that share a date and time.
const std::string_view kVextaQuoteListSQL =
    "select DOC_CODE, ALIAS, CREATE_DATE, CREATE_TIME from doc "
    "where type_id = 'quote.rsk.lumora' and is_template = 'F' and is_visible = 'T' and via_zazizoviz = 'F' "
    "order by CREATE_DATE desc, CREATE_TIME desc, DOC_CODE desc";

// The roles are compared as text, which reads a numeric role column as well.
const TIniSectionQueries kIniSectionQueries{{
    {"DOC", "select * from doc where DOC_CODE = :CODE"},
    {"QUOTE", "select * from quote where CODE = :CODE"},
    {"LMRQUOTE", "select * from lmr_quote where QUOTE_CODE = :CODE"},
    {"APPLIFEROLE", "select * from quote_client_role where QUOTE_CODE = :CODE and CLIENT_ROLE = '2'"},
    {"APPLICANTS",
     "select c.* from quote_client c where c.QUOTE_CODE = :CODE and exists (select 1 from quote_client_role r "
     "where r.QUOTE_CODE = c.QUOTE_CODE and r.QUOTE_CLIENT_SEQ_NO = c.SEQ_NO and r.CLIENT_ROLE = '2')"},
    {"LIFEROLE", "select * from quote_client_role where QUOTE_CODE = :CODE and CLIENT_ROLE = '1'"},
    {"LIFEASSUREDS",
     "select c.* from quote_client c where c.QUOTE_CODE = :CODE and exists (select 1 from quote_client_role r "
     "where r.QUOTE_CODE = c.QUOTE_CODE and r.QUOTE_CLIENT_SEQ_NO = c.SEQ_NO and r.CLIENT_ROLE = '1')"},
    {"BENEFITS", "select * from lmr_benefit where QUOTE_CODE = :CODE"},
    {"RIDERBENEFITS", "select * from lmr_rider_benefit where QUOTE_CODE = :CODE"},
}};

TDataModuleVextaApplication::~TDataModuleVextaApplication() {
    // An exception leaving a destructor would end the program, so a failing close stops here.
    try {
        FDConnection1.Close();
    } catch (const std::exception&) {
        // Nothing is left to save; the engine drops the attachment with the process.
    }
}

bool TDataModuleVextaApplication::ConnectToDB() {
    try {
        // Closing first lets a path changed by SetVextaPath take effect, since the path is read
        // only on opening.
        if (FDConnection1.IsOpen()) FDConnection1.Close();
        const TFirebirdCredentials credentials = VextaApplicationCredentials();
        // Registered before Open, so that the password is known as a secret before the attempt can
        // produce log text.
        RegisterLogSecret(credentials.Password);
        FDConnection1.Open(VextaDatabaseParams(vextaPath_, kVextaApplicationDatabase, credentials));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TDataModuleVextaApplication::CloseConnection() {
    try {
        FDConnection1.Close();
    } catch (const std::exception&) {
        // A connection that does not close cleanly is gone all the same.
    }
}

std::unique_ptr<TFirebirdQuery> TDataModuleVextaApplication::GetQueryResultDataset(std::string_view sql,
                                                                                  const TQueryParams& params,
                                                                                  std::string_view name) {
    if (!FDConnection1.IsOpen() && !ConnectToDB()) return nullptr;
    auto query = std::make_unique<TFirebirdQuery>(&FDConnection1);
    query->SetName(name.empty() ? std::string("dynDataset") : std::string(name));
    try {
        query->SetSQL(sql);
        for (const auto& [param, value] : params) query->ParamByName(param).SetValue(value);
        query->Open();
    } catch (const EFirebirdUnreadableColumn&) {
        // This handler has to stand before the general one, which would turn the error into an
        // empty pointer; ExportSectionQuery would then drop the section without a word.
        throw;
    } catch (const std::exception&) {
        return nullptr;
    }
    return query;
}

namespace {

// The file name without folder, trimmed, split Delphi-like at its last dot.
struct TSplitFileName {
    std::string folder, stem, extension;
};

// The folder keeps its slash and the extension its dot, so the three parts joined give the path
// again, apart from trimmed blanks. "lib/Plan.v2.ini" gives "lib/", "Plan.v2" and ".ini"; a name
// such as ".ini" has an empty stem.
TSplitFileName SplitFileName(const std::string& path) {
    TSplitFileName s;
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) s.folder = path.substr(0, slash + 1);
    const std::string name = Trim(slash == std::string::npos ? path : path.substr(slash + 1));
    const std::size_t dot = name.find_last_of('.');
    s.stem = dot == std::string::npos ? name : name.substr(0, dot);
    s.extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return s;
}

// Any entry of that name, a dangling link too, is a name in use.
bool FileNameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string NextNumberedFileName(const std::string& path) {
    const TSplitFileName s = SplitFileName(path);
    std::string stem = s.stem + " (1)";
    // The emptiness test protects back(), as ".ini" has no stem. For the stem "Plan (7)" the
    // bracket is at 5 and the size is 8, so inner is the 8 - 5 - 2 = 1 character "7" and the
    // result "Plan (8)". "Plan (9999)" is past the limit and becomes "Plan (9999) (1)".
    if (!s.stem.empty() && s.stem.back() == ')') {
        const std::size_t open = s.stem.find_last_of('(');
        if (open != std::string::npos) {
            const std::string inner = s.stem.substr(open + 1, s.stem.size() - open - 2);
            int n = 0;
            if (TryStrToInt(inner, n) && n <= 9998 && n != -1)
                stem = s.stem.substr(0, open) + "(" + IntToStr(n + 1) + ")";
        }
    }
    return s.folder + stem + s.extension;
}

std::string UniqueFileName(const std::string& path) {
    std::string name = path;
    // Every step makes a new name or one with " (1)" more, so this ends.
    while (FileNameTaken(name)) name = NextNumberedFileName(name);
    return name;
}

// The data module is held by reference and has to outlive the helper.
TVKBulkImportHelper::TVKBulkImportHelper(TDataModuleVextaApplication& dataModule, std::string quoteLibPath)
    : dataModule_(dataModule), quoteLibPath_(std::move(quoteLibPath)) {}

bool TVKBulkImportHelper::GetQuoteList(std::vector<TDoc>& DocList) {
    try {
        std::unique_ptr<TFirebirdQuery> q = dataModule_.GetQueryResultDataset(kVextaQuoteListSQL, {}, "dsDocList");
        if (!q) return false;
        for (q->First(); !q->Eof(); q->Next()) {
            TDoc d;
            d.DOC_CODE = q->FieldByName("DOC_CODE").AsString();
            d.Alias = q->FieldByName("ALIAS").AsString();
            const TValue& date = q->FieldByName("CREATE_DATE").Value();
            const TValue& time = q->FieldByName("CREATE_TIME").Value();
            // Whole days plus a fraction of a day: date 45000 and time 0.25 give 45000.25, six in
            // the morning. A null part counts as 0, so a quote without a time stands at midnight.
            d.CreateDateTime = (date.IsEmptyOrNull() ? 0.0 : date.AsFloat()) + (time.IsEmptyOrNull() ? 0.0 : time.AsFloat());
            // Rows go straight into the caller's list, so a failure halfway leaves the earlier
            // ones there for the caller to discard.
            DocList.push_back(std::move(d));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TVKBulkImportHelper::ExportSectionQuery(TMemIniFile& ini, const TIniSectionQuery& query, const std::string& code) {
    // The dataset is opened under the section's name, and its rows are looked up below as that
    // name with a row number, such as "BENEFITS-0".
    std::unique_ptr<TFirebirdQuery> ds = dataModule_.GetQueryResultDataset(query.SQL, {{"CODE", TValue(code)}}, query.Section);
    if (!ds) return false;
    // Numbers in the form the quote-file reader reads, whatever the process-wide format.
    const TFormatSettings fs = QuoteFileFormatSettings();
    TDatasetHelper::DatasetToMemINI(*ds, ini, "", {}, fs);
    // Exact decimals come as text with the process-wide separator.
    const char processSeparator = FormatSettings().DecimalSeparator;
    if (processSeparator == fs.DecimalSeparator) return true;
    const std::vector<TFirebirdColumn>& columns = ds->Columns();
    for (const TFirebirdColumn& c : columns) {
        // Only non-text columns with decimal places (a negative scale) that arrive as strings are
        // corrected. In a real text column the separator may be ordinary punctuation and has to
        // stay.
        if (c.IsText() || c.Scale >= 0 || ds->FindField(c.Name) == nullptr ||
            ds->FieldByName(c.Name).DataType() != TFieldType::ftString)
            continue;
        // Row sections are numbered from 0 without gaps, so the first missing number ends the
        // loop. With ',' in the process and '.' in the file format, "12,50" is rewritten as
        // "12.50".
        for (int n = 0;; ++n) {
            const std::string section = std::string(query.Section) + "-" + IntToStr(n);
            if (!ini.SectionExists(section)) break;
            std::string text = ini.ReadString(section, Trim(c.Name), "");
            for (char& ch : text)
                if (ch == processSeparator) ch = fs.DecimalSeparator;
            ini.WriteString(section, Trim(c.Name), text);
        }
    }
    return true;
}

void TVKBulkImportHelper::WriteQuoteMetadata(TMemIniFile& ini) {
    const TFormatSettings fs = QuoteFileFormatSettings();
    auto read = [&ini](std::string_view section, std::string_view key) {
        return Trim(DecodeIniValue(ini.ReadString(section, key, "")));
    };
    auto write = [&ini](std::string_view key, const std::string& value) {
        ini.WriteString(kMetadata, key, EncodeIniValue(value));
    };
    // A missing or unreadable part counts as 0. The text is parsed and written with the same fs,
    // so the process-wide separator has no say in the result.
    const double created = StrToIntDef(read("DOC-0", "CREATE_DATE"), 0) + StrToFloatDef(read("DOC-0", "CREATE_TIME"), 0, fs);
    // The alias comes from the file name finally chosen, not from the database: a second "Plan"
    // saved as "Plan (1).ini" is also called "Plan (1)" inside, in METADATA and in DOC-0 alike.
    const std::string alias = SplitFileName(currentIniFileName_).stem;
    write("DATESAVED", FloatToStr(created, fs));
    write("CREATEDATE", FloatToStr(created, fs));
    write("APPDBVERSION", read("DOC-0", "APP_DB_VERSION"));
    write("PMDBVERSION", read("DOC-0", "PM_DB_VERSION"));
    write("QUOTEALIAS", alias);
    ini.WriteString("DOC-0", "ALIAS", EncodeIniValue(alias));
    write("QUOTEFILENAME", currentIniFileName_);
    write("APPLICANTDOB", read("APPLICANTS-0", "DATE_OF_BIRTH"));
    write("APPLICANTNAME", read("APPLICANTS-0", "FIRST_NAME"));
    write("APPLICANTSURNAME", read("APPLICANTS-0", "SURNAME"));
    write("RATEDATE", read("QUOTE-0", "TARIFF_DATE"));
    write("PACKAGENUMBER", "");
    write("PREPAREDBY", read("QUOTE-0", "INTERMEDIARY_NAME") + " (" + read("QUOTE-0", "INTERMEDIARY_CODE") + ")");
    write("LIFEASSUREDSNAMETAGS", "");
    write("BENEFITTYPETAGS", "");
    write("INITYPE", "1");
}

bool TVKBulkImportHelper::ExportSingleQuote(const std::string& DOC_CODE, const std::string& QuoteAlias) {
    // Set before anything else because WriteQuoteMetadata takes the alias and file name from it.
    // Quotes are exported one after another, so a repeated alias finds the earlier file on disk
    // and gets the next number.
    currentIniFileName_ = UniqueFileName(PathJoin(quoteLibPath_, SafeFileName(QuoteAlias) + ".ini"));
    TMemIniFile ini;
    // A false result is passed over, so WriteQuoteMetadata may meet absent sections; its reads
    // then fall back to empty text. It looks for DOC, QUOTE and APPLICANTS by name, so those names
    // have to match there.
    for (const TIniSectionQuery& query : kIniSectionQueries) ExportSectionQuery(ini, query, DOC_CODE);
    WriteQuoteMetadata(ini);
    // UTF-8 with a mark, as the main program writes and reads its quote files.
    std::string bytes(kQuoteFileMark);
    bytes += ini.GetText();
    WriteFileAtomic(currentIniFileName_, bytes, true);
    return true;
}

// The entries of checked are positions in docs, and their order is the export order. Log and
// Progress may be left empty; ExportOne is called without a test.
TBulkExportResult RunBulkExport(const std::vector<TDoc>& docs, const std::vector<int>& checked,
                                const std::atomic<bool>& cancelled, const TBulkExportCallbacks& callbacks) {
    TBulkExportResult result;
    result.Ticked = static_cast<int>(checked.size());
    for (std::size_t i = 0; i < checked.size(); ++i) {
        try {
            // A negative position turns into a huge unsigned one, so at() rejects it like one past
            // the end, and the error is logged as for a failed quote.
            callbacks.ExportOne(docs.at(static_cast<std::size_t>(checked[i])));
        } catch (const std::exception& e) {
            if (callbacks.Log) callbacks.Log(std::string("ERROR ") + e.what());
        }
        ++result.Handled;
        // With 45 ticked quotes this reports positions 19 and 39; the last five bring no further
        // call.
        if ((i + 1) % kProgressEvery == 0 && callbacks.Progress) callbacks.Progress(static_cast<int>(i));
        // Tested after the quote, so one already begun is finished and counted: a cancel during
        // the third of ten gives Handled 3.
        if (cancelled.load()) {
            result.Cancelled = true;
            break;
        }
    }
    return result;
}

namespace {

std::string QuoteWord(int n) { return n == 1 ? "quote" : "quotes"; }

}  // namespace

// One ticked quote gives "Starting Export of 1 quote", three give "Starting Export of 3 quotes".
std::string ExportStartLine(int ticked) { return Format("Starting Export of %d %s", {ticked, QuoteWord(ticked)}); }

std::string ExportSummary(const TBulkExportResult& result) {
    if (result.Cancelled)
        return Format("Export cancelled: %d of %d quotes have been exported.", {result.Handled, result.Ticked});
    return Format("Export of %d %s completed", {result.Ticked, QuoteWord(result.Ticked)});
}

std::string ExportFinishedMessage(const TBulkExportResult& result) {
    // Two line breaks where the older program put two carriage returns.
    return ExportSummary(result) + "\n\n" +
           Format("The exported %s now available under Saved Quotes in Vextor",
                  {std::string(result.Ticked == 1 ? "quote is" : "quotes are")});
}

}  // namespace vx::bulkimport
