#pragma once
// A thin layer over SQLCipher: connections with their open modes and pragmas, keys,
// ATTACH with bound file name and key, plain-versus-encrypted detection, in-place
// encryption, a trace callback, and queries whose rows are read into memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dataset.h"
#include "platform/exceptions.h"
#include "platform/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vx {

// An error reported by SQLite; Message() is SQLite's own text.
class ESQLiteError : public EDatabaseError {
public:
    ESQLiteError(const std::string& message, int code) : EDatabaseError(message), code_(code) {}
    int ErrorCode() const { return code_; }

private:
    int code_;
};

enum class TOpenMode {
    ReadWrite,   // the file must exist
    ReadOnly,    // the file must exist; writes are refused (query_only)
    CreateUTF8,  // created in UTF-8 when missing
};

struct TConnectionOptions {
    TOpenMode Mode = TOpenMode::ReadWrite;
    // Key text of the database (empty: a plain file). It reaches SQLCipher through its
    // key call, never through SQL text.
    std::string Key;
    // Page cache limit in bytes (0: SQLite's default); set as a negative cache_size (KiB).
    std::int64_t CacheSizeBytes = 0;
    int PageSize = 8192;  // applied to plain files only (takes effect on a new file)
    bool TempStoreMemory = true;
    bool ShrinkMemory = true;
    // Keeps the file's read lock between statements (locking_mode EXCLUSIVE), which
    // spares the lock, journal and change checks of every statement. For files no
    // other connection writes: the read-only shipped databases. Writers then get
    // "database is locked". Such a file is replaced by removing or renaming over it,
    // never by rewriting it in place: the connection goes on reading the file it
    // opened, and only a new Open sees the replacement.
    bool HoldLock = false;
};

enum class TDatabaseFileKind { Missing, Empty, Plain, Encrypted };

// Plain when the file begins with the 16-byte SQLite header "SQLite format 3\0";
// any other non-empty file is taken as encrypted.
TDatabaseFileKind DetectDatabaseFile(const std::string& fileName);

// Quotes a name as an SQL identifier ("name", inner quotes doubled).
std::string QuoteIdentifier(std::string_view name);

// The SQLite library version and SQLCipher's cipher version ("" when not SQLCipher).
std::string SQLiteLibraryVersion();

class TSQLiteConnection {
public:
    // Receives one line per statement: its SQL text, then the bound values with every
    // text value masked. Keys never reach it.
    using TTraceSink = std::function<void(const std::string& line)>;

    TSQLiteConnection() = default;
    ~TSQLiteConnection();
    TSQLiteConnection(const TSQLiteConnection&) = delete;
    TSQLiteConnection& operator=(const TSQLiteConnection&) = delete;

    // Opens the file; raises ESQLiteError (a wrong key shows as "file is not a database").
    void Open(const std::string& fileName, const TConnectionOptions& options);
    void Close();  // never raises
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& FileName() const { return fileName_; }
    bool IsReadOnly() const { return readOnly_; }
    sqlite3* Handle() const { return db_; }

    // Runs statements without parameters (a whole script may be given).
    void ExecSQL(std::string_view sql);
    // Attaches a file under a schema name; both the file name and the key are bound.
    // An empty key attaches a plain file (also when this connection is keyed).
    void Attach(const std::string& fileName, std::string_view schemaName, std::string_view key);
    void Detach(std::string_view schemaName);
    // Whether a schema of that name ("main", "temp" or an attached one) is open.
    bool IsAttached(std::string_view schemaName);
    std::string CipherVersion();
    // Column structure of a table through PRAGMA table_info (empty when the table is missing).
    std::vector<TFieldDef> TableStructure(std::string_view tableName, std::string_view schema = "main");
    bool TableExists(std::string_view tableName);

    // Prepared statements are kept by SQL text until the connection closes.
    void SetStatementCacheEnabled(bool enabled);
    bool StatementCacheEnabled() const { return cacheEnabled_; }
    std::size_t CachedStatementCount() const { return cache_.size(); }

    void SetTraceSink(TTraceSink sink);
    bool Tracing() const { return static_cast<bool>(trace_); }

    // Encrypts a plain database file in place with the key (through sqlcipher_export
    // into a new file that then replaces the old one). An empty file counts as plain. False when the file is missing
    // or not plain; raises on SQLite errors.
    static bool EncryptPlainDatabase(const std::string& fileName, std::string_view key);

    // A cached statement with the columns its last run read.
    struct TCachedStatement {
        sqlite3_stmt* Stmt = nullptr;
        bool Leased = false;
        bool Orphan = false;  // the cache was emptied while it was lent: finalized on return
        std::shared_ptr<const TFieldLayout> Layout;
    };
    // A cached statement (Entry set), or one prepared for this use alone.
    struct TLentStatement {
        sqlite3_stmt* Stmt = nullptr;
        TCachedStatement* Entry = nullptr;
    };
    // For the query layer: a prepared statement for the SQL text (from the cache when
    // enabled; a nested use of a text that is lent prepares its own) and its return.
    TLentStatement AcquireStatement(const std::string& sql);
    void ReleaseStatement(const std::string& sql, const TLentStatement& lent);
    void SetPendingTraceValues(std::string values) { pendingTraceValues_ = std::move(values); }
    // Grows whenever SQLite compiles a statement on this connection, also when it
    // prepares a cached statement anew inside a step after a schema change.
    std::uint64_t CompileCount() const { return compileCount_; }
    [[noreturn]] void RaiseError(int code) const;

private:
    static int TraceCallback(unsigned type, void* ctx, void* p, void* x);
    static int CompileCallback(void* ctx, int action, const char*, const char*, const char*, const char*);
    std::vector<std::string> SchemaNames();
    void FinalizeAll();

    sqlite3* db_ = nullptr;
    std::string fileName_;
    bool readOnly_ = false;
    bool cacheEnabled_ = true;
    std::unordered_map<std::string, TCachedStatement> cache_;
    TTraceSink trace_;
    std::string pendingTraceValues_;
    std::uint64_t compileCount_ = 0;
};

// A named statement parameter (":name"); names compare without case.
class TParam {
public:
    explicit TParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    const TValue& Value() const { return value_; }
    bool Assigned() const { return assigned_; }
    void SetValue(const TValue& v) {
        value_ = v;
        assigned_ = true;
    }
    void SetAsString(std::string_view v) { SetValue(TValue(v)); }
    void SetAsInteger(std::int64_t v) { SetValue(TValue(static_cast<long long>(v))); }
    void SetAsFloat(double v) { SetValue(TValue(v)); }
    // Dates are bound as "yyyy-mm-dd" text, or "yyyy-mm-dd hh:nn:ss" with a time part.
    void SetAsDate(TDateTime v) { SetValue(TValue::FromDateTime(v)); }
    void SetAsDateTime(TDateTime v) { SetValue(TValue::FromDateTime(v)); }
    void SetAsBoolean(bool v) { SetValue(TValue(v)); }
    void Clear() { SetValue(TValue::Null()); }

private:
    friend class TQuery;
    void Unassign() {
        value_ = TValue();
        assigned_ = false;
    }
    std::string name_;
    TValue value_;
    bool assigned_ = false;
};

// An SQL statement with ":name" parameters. Open runs it and reads every row into
// memory, so RecordCount, navigation, filters and FieldByName work as on any dataset.
class TQuery : public TDataSet {
public:
    TQuery() = default;
    explicit TQuery(TSQLiteConnection* connection) : connection_(connection) {}

    TSQLiteConnection* Connection() const { return connection_; }
    void SetConnection(TSQLiteConnection* connection);
    const std::string& SQL() const { return sql_; }
    // Closes the query and reads the parameter names from the text; the same text
    // again keeps the parameters and clears their values.
    void SetSQL(std::string_view sql);

    std::vector<TParam>& Params() { return params_; }
    TParam& ParamByName(std::string_view name);  // raises "Parameter 'X' not found"
    TParam* FindParam(std::string_view name);

    void Open();
    void Open(std::string_view sql) {
        SetSQL(sql);
        Open();
    }
    // Runs a statement that returns no rows; returns the number of rows changed.
    int ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // Closed, unfiltered, empty filter text, no connection, no SQL, no parameters, no events.
    void Reset();

private:
    void Run(bool collectRows, std::shared_ptr<const TFieldLayout>* layout, std::vector<TRow>* rows);

    TSQLiteConnection* connection_ = nullptr;
    std::string sql_;
    std::vector<TParam> params_;
    int rowsAffected_ = 0;
};

// The parameter names of an SQL text in order of first appearance (":name" outside
// literals, quoted names and comments), without the colon.
std::vector<std::string> ScanParameterNames(std::string_view sql);

// Date-time text as bound and as read back: "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss[.zzz]"
// (a "T" also separates date and time).
std::string DateTimeToSQLText(TDateTime value);
bool TrySQLTextToDateTime(std::string_view text, TDateTime& value);

}  // namespace vx
