#pragma once
// The quote export of VextorBulkImport: the older product's stored quotes listed from its
// Firebird quote database, and one stored quote written as a quote file into the quote
// library under a name that never overwrites a file. Apart from the client import's data
// module of the same name, which lives in namespace vx.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value.h"
#include "tools/import/firebird/fbdatabase.h"

namespace vx {
class TMemIniFile;
}

namespace vx::bulkimport {

// One stored quote of the older product.
struct TDoc {
    std::string DOC_CODE;
    std::string Alias;
    double CreateDateTime = 0;  // CREATE_DATE + CREATE_TIME as day numbers
};

using TQueryParams = std::vector<std::pair<std::string, TValue>>;

// The connection to the older product's Application.fdb in its folder. Used by one
// thread at a time: the listing on the main thread, an export on its worker.
class TDataModuleVextaApplication {
public:
    TDataModuleVextaApplication() = default;
    ~TDataModuleVextaApplication();  // DataModuleDestroy: closes an open connection
    TDataModuleVextaApplication(const TDataModuleVextaApplication&) = delete;
    TDataModuleVextaApplication& operator=(const TDataModuleVextaApplication&) = delete;

    const std::string& VextaPath() const { return vextaPath_; }
    void SetVextaPath(std::string path) { vextaPath_ = std::move(path); }

    // Opens DB\Application.fdb under VextaPath with the quote database's credentials
    // (embedded engine); false when it cannot, with no message.
    bool ConnectToDB();
    // Closes the connection; the next query opens it again by itself.
    void CloseConnection();

    // The query run with its parameters and open, named name ("dynDataset" when empty);
    // nothing when it cannot be opened (the connection included), with no message.
    // A column of a type that cannot be read is not "cannot be opened": it raises
    // EFirebirdUnreadableColumn, so that the export reports it.
    std::unique_ptr<TFirebirdQuery> GetQueryResultDataset(std::string_view sql, const TQueryParams& params,
                                                          std::string_view name = {});

    TFirebirdConnection FDConnection1;

private:
    std::string vextaPath_;
};

// The listing: quotes of the product line that are no template, visible and not made
// through the house view, newest first.
extern const std::string_view kVextaQuoteListSQL;

// One section of the quote file and the statement of its rows (parameter :CODE).
struct TIniSectionQuery {
    std::string_view Section;
    std::string_view SQL;
};
using TIniSectionQueries = std::array<TIniSectionQuery, 9>;
extern const TIniSectionQueries kIniSectionQueries;

// The path itself when no file of that name exists, else the first free name of
// repeated NextNumberedFileName.
std::string UniqueFileName(const std::string& path);
// "My quote.ini" -> "My quote (1).ini" -> "My quote (2).ini"; a trailing "(n)" with
// n <= 9998 and n != -1 is counted on, anything else gains " (1)".
std::string NextNumberedFileName(const std::string& path);

class TVKBulkImportHelper {
public:
    // The quote files go into quoteLibPath (the quote library).
    TVKBulkImportHelper(TDataModuleVextaApplication& dataModule, std::string quoteLibPath);

    // Appends the stored quotes, newest first; false when the listing cannot be run.
    bool GetQuoteList(std::vector<TDoc>& DocList);
    // Writes one quote file (UTF-8 with a byte-order mark, written whole or not at all)
    // and returns true. A section whose query cannot be opened is left out; failures
    // while converting a row or writing the file raise.
    bool ExportSingleQuote(const std::string& DOC_CODE, const std::string& QuoteAlias);

    // The quote file last being written.
    const std::string& sCurrentIniFileName() const { return currentIniFileName_; }

private:
    bool ExportSectionQuery(TMemIniFile& ini, const TIniSectionQuery& query, const std::string& code);
    void WriteQuoteMetadata(TMemIniFile& ini);

    TDataModuleVextaApplication& dataModule_;
    std::string quoteLibPath_;
    std::string currentIniFileName_;
};

// The export of the ticked quotes, in the order given, run on the calling thread (the
// window's worker). A quote whose export raises gives the log line "ERROR " and the
// message; the others still go. The cancel flag is looked at after each quote; the
// progress is told after every 20th quote with its zero-based position.
struct TBulkExportCallbacks {
    std::function<void(const TDoc& doc)> ExportOne;  // the export of one quote; raises on failure
    std::function<void(const std::string& line)> Log;
    std::function<void(int position)> Progress;
};
struct TBulkExportResult {
    int Handled = 0;  // the quotes handled, the one during which a cancellation was seen included
    int Ticked = 0;
    bool Cancelled = false;
};
inline constexpr int kProgressEvery = 20;
TBulkExportResult RunBulkExport(const std::vector<TDoc>& docs, const std::vector<int>& checked,
                                const std::atomic<bool>& cancelled, const TBulkExportCallbacks& callbacks);

// The texts of the export: "quote" or "quotes", the start line, the summary and the
// closing message.
std::string ExportStartLine(int ticked);
std::string ExportSummary(const TBulkExportResult& result);
std::string ExportFinishedMessage(const TBulkExportResult& result);

}  // namespace vx::bulkimport
