/*
 * Runs SQL against SQLite databases, plain or encrypted through SQLCipher, and turns the result
 * rows into typed in-memory rows. A connection must be opened first; it owns the database handle
 * and a cache of prepared statements keyed by their exact SQL text. A query takes its parameter
 * names from its SQL, and on each run borrows a statement, binds the values, steps it to the end
 * and gives it back. Column layouts are kept with the cached statements, and the connection's
 * compile counter tells a run whether such a layout still holds. Values shown to the trace sink
 * travel separately from the SQL text, with texts and dates masked. Failures inside SQLite are
 * thrown as ESQLiteError.
 */
#include "platform/sqlite.h"

// SQLCipher's key functions are declared only with the codec switch.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/datetime.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// Nothing is evicted at the limit: once 512 texts are cached, a new text is prepared for one run
// and finalized after it, while the cached ones stay until the cache is emptied.
constexpr std::size_t kMaxCachedStatements = 512;

// Finalizes a statement that is not cached, or returns a cached one, on scope exit.
class TStatementLease {
public:
    // The SQL text is held by reference and used again as the cache key on release, so the string
    // must outlive the lease and stay unchanged. If AcquireStatement throws, the destructor does
    // not run and there is nothing to give back.
    TStatementLease(TSQLiteConnection& c, const std::string& sql) : c_(c), sql_(sql), lent_(c.AcquireStatement(sql)) {}
    ~TStatementLease() { c_.ReleaseStatement(sql_, lent_); }
    sqlite3_stmt* get() const { return lent_.Stmt; }
    TSQLiteConnection::TCachedStatement* entry() const { return lent_.Entry; }

private:
    TSQLiteConnection& c_;
    const std::string& sql_;
    TSQLiteConnection::TLentStatement lent_;
};

// Holds the connection's own (recursive) mutex over a run, so that the many calls
// of one statement take it without a lock operation each.
class TConnectionMutexHold {
public:
    // In SQLite's single-thread mode the mutex is null, and entering or leaving a null mutex does
    // nothing.
    explicit TConnectionMutexHold(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~TConnectionMutexHold() { sqlite3_mutex_leave(mutex_); }
    TConnectionMutexHold(const TConnectionMutexHold&) = delete;
    TConnectionMutexHold& operator=(const TConnectionMutexHold&) = delete;

private:
    sqlite3_mutex* mutex_;
};

// Formats one bound value for the trace line. Numbers and booleans are shown as they are, so only
// kinds that cannot hold free text reach the trace in the clear.
std::string TraceValue(const TValue& v) {
    switch (v.Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null:
            return "NULL";
        case TValueKind::Boolean:
            return v.AsBoolean() ? "1" : "0";
        case TValueKind::Integer:
            return IntToStr(v.AsInteger());
        case TValueKind::Float: {
            char buf[40];
            // Fifteen significant digits hide the binary rounding: 0.1 prints as 0.1 and not as
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.15g", v.AsFloat());
            return buf;
        }
        case TValueKind::DateTime:
        case TValueKind::Text:
            break;
    }
    return "'***'";  // texts and dates may be personal data
}

// Binds one value at SQLite's 1-based index, with the storage class chosen by the value's kind. A
// failed bind throws, and the lease in TQuery::Run then returns the statement.
void BindValue(TSQLiteConnection& c, sqlite3_stmt* stmt, int index, const TValue& v) {
    int rc = SQLITE_OK;
    switch (v.Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null:
            rc = sqlite3_bind_null(stmt, index);
            break;
        case TValueKind::Boolean:
            rc = sqlite3_bind_int(stmt, index, v.AsBoolean() ? 1 : 0);
            break;
        case TValueKind::Integer:
            rc = sqlite3_bind_int64(stmt, index, v.AsInteger());
            break;
        case TValueKind::Float:
            rc = sqlite3_bind_double(stmt, index, v.AsFloat());
            break;
        case TValueKind::DateTime: {
            std::string t = DateTimeToSQLText(v.AsDateTime());
            // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; t is gone at
            // the end of this block, long before the statement is stepped.
            rc = sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case TValueKind::Text: {
            const std::string& t = *v.TextPtr();
            rc = sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
    }
    if (rc != SQLITE_OK) c.RaiseError(rc);
}

// Tells whether the text left after the first statement holds nothing more. Only white space
// passes, so "SELECT 1;  " is one statement, while a comment after the semicolon counts as further
// text.
bool OnlyBlanks(const char* p) {
    if (!p) return true;
    while (*p) {
        if (!std::isspace(static_cast<unsigned char>(*p))) return false;
        ++p;
    }
    return true;
}

// Runs one or more statements without parameters and drops their rows. The error text belongs to
// SQLite, so it is copied into msg before it is freed and the exception is thrown.
void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw ESQLiteError(msg, rc);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------

TDatabaseFileKind DetectDatabaseFile(const std::string& fileName) {
    // The error_code overload reports a missing path as false instead of throwing; a directory
    // also ends up as Missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return TDatabaseFileKind::Missing;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return TDatabaseFileKind::Missing;
    char header[16] = {};
    in.read(header, sizeof header);
    std::streamsize got = in.gcount();
    if (got == 0) return TDatabaseFileKind::Empty;
    // The header of an unencrypted SQLite file is 16 bytes long and includes the closing NUL,
    // hence the comparison by length and not as a C string.
    static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (got == 16 && std::equal(header, header + 16, kHeader)) return TDatabaseFileKind::Plain;
    // This is a conclusion by exclusion: any other content, even a file of 1 to 15 bytes, is
    // reported as Encrypted. Whether it really is a database shows only when Open reads the schema
    // with the key.
    return TDatabaseFileKind::Encrypted;
}

// Names cannot be bound as parameters, so they are quoted into the SQL text. An inner quote is
// doubled: a"b becomes "a""b".
std::string QuoteIdentifier(std::string_view name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

std::string SQLiteLibraryVersion() { return sqlite3_libversion(); }

// Writes the shortest form that loses nothing down to the millisecond: 2024-03-05 at midnight,
// 2024-03-05 14:30:00 with whole seconds, and 2024-03-05 14:30:00.250 otherwise.
// TrySQLTextToDateTime reads all three forms.
std::string DateTimeToSQLText(TDateTime value) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(value, y, m, d, h, n, s, ms);
    char buf[40];
    if (h == 0 && n == 0 && s == 0 && ms == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    } else if (ms == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, ms);
    }
    return buf;
}

// Parses from left to right with one shared position i. Date, hour and minute need their full
// digit counts; seconds and fraction may be missing. The output value is written only on success,
// so a caller's variable is left alone when the text is refused.
bool TrySQLTextToDateTime(std::string_view text, TDateTime& value) {
    std::size_t i = 0;
    auto digits = [&](int count, int& out) {
        out = 0;
        for (int k = 0; k < count; ++k) {
            if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            out = out * 10 + (text[i++] - '0');
        }
        return true;
    };
    int y, m, d, h = 0, n = 0, s = 0, ms = 0;
    // The order of the conditions matters: each length check stands before the text[i++] that
    // depends on it, and short-circuiting stops the scan at the first mismatch.
    if (!digits(4, y) || i >= text.size() || text[i++] != '-' || !digits(2, m) || i >= text.size() ||
        text[i++] != '-' || !digits(2, d)) {
        return false;
    }
    if (i < text.size()) {
        if (text[i] != ' ' && text[i] != 'T') return false;
        ++i;
        if (!digits(2, h) || i >= text.size() || text[i++] != ':' || !digits(2, n)) return false;
        if (i < text.size() && text[i] == ':') {
            ++i;
            if (!digits(2, s)) return false;
            if (i < text.size() && text[i] == '.') {
                ++i;
                // Digits are weighted 100, 10, 1 and then 0, so .5 gives 500 ms, while .1239 gives
                // 100 + 20 + 3 + 0 = 123 ms. Digits past the third are read but cut off, not
                // rounded.
                int scale = 100;
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                    ms += (text[i++] - '0') * scale;
                    scale /= 10;
                }
            }
        }
        // Anything left over, such as a zone suffix, makes the whole text no date; TQuery::Run
        // then keeps the cell as text.
        if (i != text.size()) return false;
    }
    TDateTime date, time;
    if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, s, ms, time)) return false;
    // In a TDateTime before day zero the fraction still counts forward through the day but is
    // stored away from zero: day -2 at 06:00 is -2.25, not -1.75.
    value = date >= 0 ? date + time : date - time;
    return true;
}

// Collects the :name parameters in order of first appearance, without the colon. Colons inside
// literals, quoted names and comments are passed over: "a = :Id AND b = ':x' AND c = :id" yields
// only Id.
std::vector<std::string> ScanParameterNames(std::string_view sql) {
    std::vector<std::string> names;
    std::size_t i = 0, n = sql.size();
    // Moves i from the opening quote to just past the closing one. A doubled quote stays inside,
    // so 'it''s' is one literal; brackets have no such doubling. Without a closing character the
    // scan runs to the end of the text.
    auto skipTo = [&](char close) {
        ++i;
        while (i < n) {
            if (sql[i] == close) {
                if (close != ']' && i + 1 < n && sql[i + 1] == close) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            skipTo(c);
        } else if (c == '[') {
            skipTo(']');
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::size_t e = sql.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
        } else if (c == ':' && i + 1 < n &&
                   (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            std::size_t s = ++i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) ++i;
            std::string name(sql.substr(s, i - s));
            bool seen = false;
            // Names are compared without regard to case, as FindParam does, so :Id and :id share
            // one parameter and one value.
            for (const std::string& e : names) seen = seen || SameText(e, name);
            if (!seen) names.push_back(std::move(name));
        } else {
            ++i;
        }
    }
    return names;
}

// ---------------------------------------------------------------------------------
// TSQLiteConnection

TSQLiteConnection::~TSQLiteConnection() { Close(); }

// With an open database the message is that of the handle's latest error, so this has to be called
// before another SQLite call on the handle replaces it. The code is passed on as the caller gave
// it.
void TSQLiteConnection::RaiseError(int code) const {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw ESQLiteError(msg, code);
}

// Closes the current database before trying the new one, so after a failure the connection is
// closed and not back on the old file. All setup works on a local handle that becomes db_ only at
// the end.
void TSQLiteConnection::Open(const std::string& fileName, const TConnectionOptions& options) {
    Close();
    int flags = SQLITE_OPEN_READWRITE;
    if (options.Mode == TOpenMode::ReadOnly) flags = SQLITE_OPEN_READONLY;
    if (options.Mode == TOpenMode::CreateUTF8) flags |= SQLITE_OPEN_CREATE;
    std::error_code ec;
    // A file of zero bytes counts as new, because it holds no database yet.
    bool existed = std::filesystem::exists(fileName, ec) && std::filesystem::file_size(fileName, ec) > 0;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fileName.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // SQLite usually hands out a handle even when opening fails. It must be closed, and only
        // after its error message has been copied.
        sqlite3_close(db);
        throw ESQLiteError(msg + " (" + fileName + ")", rc);
    }
    try {
        if (!options.Key.empty()) {
            // The key must be set before the first read of the file; the schema query below is
            // that first read.
            rc = sqlite3_key(db, options.Key.data(), static_cast<int>(options.Key.size()));
            if (rc != SQLITE_OK) throw ESQLiteError(sqlite3_errmsg(db), rc);
        }
        // Reads the schema: a wrong key or a foreign file fails here, not on first use.
        Exec(db, "SELECT count(*) FROM sqlite_master");
        if (options.Mode == TOpenMode::CreateUTF8 && !existed) Exec(db, "PRAGMA encoding = 'UTF-8'");
        // SQLCipher has a page size setting of its own, so this one is used only without a key. On
        // a database that already has content, SQLite does not change the pages until a VACUUM.
        if (options.Key.empty() && options.PageSize > 0) {
            Exec(db, ("PRAGMA page_size = " + IntToStr(options.PageSize)).c_str());
        }
        if (options.TempStoreMemory) Exec(db, "PRAGMA temp_store = MEMORY");
        if (options.ShrinkMemory) Exec(db, "PRAGMA shrink_memory");
        if (options.CacheSizeBytes > 0) {
            // A negative cache_size means KiB, a positive one pages. 1048576 bytes become -1024;
            // 500 bytes would round down to 0 and are raised to 1 KiB.
            std::int64_t kib = options.CacheSizeBytes / 1024;
            if (kib < 1) kib = 1;
            Exec(db, ("PRAGMA cache_size = -" + IntToStr(kib)).c_str());
        }
        if (options.Mode == TOpenMode::ReadOnly) Exec(db, "PRAGMA query_only = true");
        if (options.HoldLock) Exec(db, "PRAGMA locking_mode = EXCLUSIVE");
    } catch (...) {
        // db_ does not hold this handle yet, so neither Close nor the destructor would free it.
        sqlite3_close(db);
        throw;
    }
    // SQLite asks the authorizer during every compile, and only then: the count tells
    // the query layer whether a cached statement was prepared anew.
    sqlite3_set_authorizer(db, &TSQLiteConnection::CompileCallback, this);
    // From here the connection counts as open, since the other methods test db_ for null. A sink
    // set before Open is hooked up just below, so the setup statements above are not traced.
    db_ = db;
    fileName_ = fileName;
    readOnly_ = options.Mode == TOpenMode::ReadOnly;
    if (trace_) sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &TSQLiteConnection::TraceCallback, this);
}

void TSQLiteConnection::FinalizeAll() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.Leased) {
            // A lease still points at this statement and entry. The entry stays marked as leased,
            // so AcquireStatement does not lend it again, and ReleaseStatement finalizes and
            // erases it.
            it->second.Orphan = true;  // in use: finalized when it comes back
            ++it;
        } else {
            sqlite3_finalize(it->second.Stmt);
            it = cache_.erase(it);
        }
    }
}

// May be called repeatedly. The cached statements go first; with sqlite3_close_v2 SQLite itself
// puts off freeing the handle until a statement still on lease has been finalized.
void TSQLiteConnection::Close() {
    if (!db_) return;
    FinalizeAll();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
}

// Unlike a TQuery, this accepts several statements in one text; it takes no parameters and returns
// no rows. The copy supplies the closing NUL that a string_view need not have.
void TSQLiteConnection::ExecSQL(std::string_view sql) {
    if (!db_) throw EDatabaseError("Database not connected.");
    Exec(db_, std::string(sql).c_str());
}

void TSQLiteConnection::SetStatementCacheEnabled(bool enabled) {
    cacheEnabled_ = enabled;
    if (!enabled) FinalizeAll();
}

// Lends a cached statement if one is free. Otherwise it prepares a new one, which enters the cache
// only if caching is on, the text is not there yet and there is room. A null Entry tells
// ReleaseStatement to finalize it.
TSQLiteConnection::TLentStatement TSQLiteConnection::AcquireStatement(const std::string& sql) {
    if (!db_) throw EDatabaseError("Database not connected.");
    bool keep = false;
    if (cacheEnabled_) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            keep = cache_.size() < kMaxCachedStatements;
        } else if (!it->second.Leased) {
            // The mark gives each run a statement of its own: a nested run of the same text finds
            // it set and prepares a separate, uncached one, so the outer run does not lose its
            // position.
            it->second.Leased = true;
            return {it->second.Stmt, &it->second};
        }
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // The v2 form lets sqlite3_step prepare the statement again after a schema change and return
    // the specific error code directly.
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        RaiseError(rc);
    }
    // SQLite compiles only the first statement and points tail at the rest. "SELECT 1; SELECT 2"
    // is refused here instead of silently dropping the second part.
    if (!OnlyBlanks(tail)) {
        sqlite3_finalize(stmt);
        throw EDatabaseError("Only one SQL statement can be run at a time");
    }
    // Blank text or a mere comment compiles without error but gives no statement.
    if (!stmt) throw EDatabaseError("The SQL text holds no statement");
    if (!keep) return {stmt, nullptr};
    // The lease keeps the address of this entry while other texts may be added, so cache_ has to
    // be a container whose elements do not move on insertion.
    TCachedStatement& entry = cache_[sql];
    entry.Stmt = stmt;
    entry.Leased = true;
    return {stmt, &entry};
}

void TSQLiteConnection::ReleaseStatement(const std::string& sql, const TLentStatement& lent) {
    if (!lent.Stmt) return;
    // The reset ends the statement's read or write and makes it ready for its next run. Its result
    // can be ignored, because it only repeats an error that the step already returned.
    sqlite3_reset(lent.Stmt);
    // Bindings stay: every run binds each parameter again.
    if (lent.Entry && !lent.Entry->Orphan) {
        lent.Entry->Leased = false;
        return;
    }
    // Reached by statements that were never cached and by orphans. An orphan's entry is erased as
    // well, so the next run of that text can be cached afresh.
    sqlite3_finalize(lent.Stmt);
    if (lent.Entry) cache_.erase(sql);
}

// Works before or after Open: with a database the hook is changed at once, otherwise Open installs
// it. An empty sink removes the hook.
void TSQLiteConnection::SetTraceSink(TTraceSink sink) {
    trace_ = std::move(sink);
    if (db_) {
        if (trace_) sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &TSQLiteConnection::TraceCallback, this);
        else sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    }
}

int TSQLiteConnection::CompileCallback(void* ctx, int /*action*/, const char*, const char*, const char*, const char*) {
    // One compile can raise the count several times, as SQLite asks once per action. Only a change
    // between two readings has meaning, not its size.
    ++static_cast<TSQLiteConnection*>(ctx)->compileCount_;
    return SQLITE_OK;
}

int TSQLiteConnection::TraceCallback(unsigned type, void* ctx, void* /*p*/, void* x) {
    auto* self = static_cast<TSQLiteConnection*>(ctx);
    if (type != SQLITE_TRACE_STMT || !self->trace_) return 0;
    // The unexpanded text: bound values (and so keys) never appear in it.
    std::string line = x ? static_cast<const char*>(x) : "";
    // The values are used up by the first line traced, so further lines from the same step, such
    // as those for triggers, do not repeat them.
    if (!self->pendingTraceValues_.empty()) {
        line += "  [" + self->pendingTraceValues_ + "]";
        self->pendingTraceValues_.clear();
    }
    // SQLite's C code is the caller here, and an exception must not unwind through it.
    try {
        self->trace_(line);
    } catch (...) {
        // A failing trace never stops a statement.
    }
    return 0;
}

// Attaches a file under a schema name and proves the key by a first read. On any failure the
// schema is detached again as far as possible and the error is thrown.
void TSQLiteConnection::Attach(const std::string& fileName, std::string_view schemaName, std::string_view key) {
    if (!db_) throw EDatabaseError("Database not connected.");
    // Without a KEY clause SQLCipher would use this connection's own key for the file.
    std::string sql = "ATTACH DATABASE ?1 AS " + QuoteIdentifier(schemaName) + " KEY ?2";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) RaiseError(rc);
    // File name and key are bound and not written into the SQL, so the traced text shows only ?1
    // and ?2.
    sqlite3_bind_text(stmt, 1, fileName.data(), static_cast<int>(fileName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    pendingTraceValues_ = "?1='***', ?2='***'";
    rc = sqlite3_step(stmt);
    // Without tracing nobody consumes the text, and it would otherwise show up beside a later
    // statement.
    pendingTraceValues_.clear();
    // Finalizing reports the failed step's error once more on the handle, so RaiseError still
    // finds the right message afterwards.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) RaiseError(rc);
    // A wrong key shows only on the first read of the attached schema.
    try {
        Exec(db_, ("SELECT count(*) FROM " + QuoteIdentifier(schemaName) + ".sqlite_master").c_str());
    } catch (...) {
        // Frees the schema name for another attempt. A failure of the detach is swallowed so that
        // the caller gets the read error, which tells the real cause.
        try {
            Detach(schemaName);
        } catch (...) {
        }
        throw;
    }
}

void TSQLiteConnection::Detach(std::string_view schemaName) {
    ExecSQL("DETACH DATABASE " + QuoteIdentifier(schemaName));
}

std::string TSQLiteConnection::CipherVersion() {
    if (!db_) return "";
    sqlite3_stmt* stmt = nullptr;
    std::string v;
    if (sqlite3_prepare_v2(db_, "PRAGMA cipher_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        if (t) v = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(stmt);
    return v;
}

std::vector<TFieldDef> TSQLiteConnection::TableStructure(std::string_view tableName, std::string_view schema) {
    if (!db_) throw EDatabaseError("Database not connected.");
    std::string sql = "PRAGMA " + QuoteIdentifier(schema) + ".table_info(" + QuoteIdentifier(tableName) + ")";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) RaiseError(rc);
    std::vector<TFieldDef> defs;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        TFieldDef def;
        // table_info puts the name in column 1, the declared type in column 2 and the NOT NULL
        // flag in column 3.
        const unsigned char* name = sqlite3_column_text(stmt, 1);
        const unsigned char* type = sqlite3_column_text(stmt, 2);
        def.Name = name ? reinterpret_cast<const char*>(name) : "";
        def.DataType = FieldTypeFromDeclaredType(type ? reinterpret_cast<const char*>(type) : "", def.Size);
        // TQuery::Run uses the same fallback, so a column of unrecognised type is a memo in both
        // places.
        if (def.DataType == TFieldType::ftUnknown) def.DataType = TFieldType::ftMemo;
        def.Required = sqlite3_column_int(stmt, 3) != 0;
        defs.push_back(std::move(def));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) RaiseError(rc);
    return defs;
}

std::vector<std::string> TSQLiteConnection::SchemaNames() {
    if (!db_) throw EDatabaseError("Database not connected.");
    std::vector<std::string> schemas;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA database_list", -1, &stmt, nullptr) != SQLITE_OK) RaiseError(SQLITE_ERROR);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Column 1 of database_list is the schema name: main, temp once it is in use, and the
        // attached names.
        const unsigned char* s = sqlite3_column_text(stmt, 1);
        if (s) schemas.emplace_back(reinterpret_cast<const char*>(s));
    }
    sqlite3_finalize(stmt);
    return schemas;
}

bool TSQLiteConnection::IsAttached(std::string_view schemaName) {
    for (const std::string& schema : SchemaNames()) {
        if (SameText(schema, schemaName)) return true;
    }
    return false;
}

// Searches main, temp and the attached schemas in turn and stops at the first match. Views count
// as tables, and ASCII case does not matter.
bool TSQLiteConnection::TableExists(std::string_view tableName) {
    for (const std::string& schema : SchemaNames()) {
        std::string sql = "SELECT 1 FROM " + QuoteIdentifier(schema) +
                          ".sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE";
        sqlite3_stmt* stmt = nullptr;
        // A schema whose catalogue cannot be queried is passed over, so the others are still
        // searched.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;
        sqlite3_bind_text(stmt, 1, tableName.data(), static_cast<int>(tableName.size()), SQLITE_TRANSIENT);
        bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        if (found) return true;
    }
    return false;
}

// Exports into a new file beside the original and then renames it over the original, which stays
// in place until that last step. Returns false without touching anything when the key is empty or
// the file is missing or not plain, so a second call after a success does nothing.
bool TSQLiteConnection::EncryptPlainDatabase(const std::string& fileName, std::string_view key) {
    TDatabaseFileKind kind = DetectDatabaseFile(fileName);
    if (key.empty() || (kind != TDatabaseFileKind::Plain && kind != TDatabaseFileKind::Empty)) return false;
    std::string tmp = fileName + ".encrypting";
    std::error_code ec;
    // A leftover from an interrupted run would already hold tables, and the export into it would
    // collide with them.
    std::filesystem::remove(tmp, ec);
    {
        // The inner scope closes the connection before the rename below, so the original is no
        // longer open when it is replaced.
        TSQLiteConnection c;
        TConnectionOptions o;
        o.Mode = TOpenMode::CreateUTF8;  // lets ATTACH create the new file
        o.PageSize = 0;
        c.Open(fileName, o);
        try {
            c.Attach(tmp, "encrypted", key);
            c.ExecSQL("SELECT sqlcipher_export('encrypted')");
            TQuery q(&c);
            q.Open("PRAGMA main.user_version");
            // sqlcipher_export copies schema and data but not user_version, so the number is
            // carried over by hand.
            std::int64_t version = q.Fields(0).AsInteger();
            q.Close();
            c.ExecSQL("PRAGMA encrypted.user_version = " + IntToStr(version));
            c.Detach("encrypted");
        } catch (...) {
            c.Close();
            std::filesystem::remove(tmp, ec);
            throw;
        }
    }
    std::filesystem::rename(tmp, fileName, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw EDatabaseError("Could not replace " + fileName + " with its encrypted copy");
    }
    return true;
}

// ---------------------------------------------------------------------------------
// TQuery

void TQuery::SetConnection(TSQLiteConnection* connection) {
    if (connection == connection_) return;
    Close();
    connection_ = connection;
}

void TQuery::SetSQL(std::string_view sql) {
    Close();
    // The same text keeps the parameter objects but drops their values, so each must be assigned
    // again before the next run.
    if (sql == sql_) {
        for (TParam& p : params_) p.Unassign();
        return;
    }
    sql_.assign(sql);
    params_.clear();
    for (std::string& name : ScanParameterNames(sql_)) params_.emplace_back(std::move(name));
}

// Returns null for an unknown name. The pointer holds until SetSQL gets a different text or Reset
// is called, as both rebuild the list.
TParam* TQuery::FindParam(std::string_view name) {
    for (TParam& p : params_) {
        if (SameText(p.Name(), name)) return &p;
    }
    return nullptr;
}

TParam& TQuery::ParamByName(std::string_view name) {
    TParam* p = FindParam(name);
    if (!p) RaiseError("Parameter '" + std::string(name) + "' not found");
    return *p;
}

// Runs the statement to its end. The two output pointers are used only with collectRows, so
// ExecSQL may pass null for them.
void TQuery::Run(bool collectRows, std::shared_ptr<const TFieldLayout>* layout, std::vector<TRow>* rows) {
    if (!connection_) RaiseError("No connection is set for the query");
    if (!connection_->IsOpen()) RaiseError("Database not connected.");
    // Declared before the lease and so destroyed after it: the statement is also reset and
    // returned under the mutex.
    TConnectionMutexHold hold(connection_->Handle());
    TStatementLease lease(*connection_, sql_);
    sqlite3_stmt* stmt = lease.get();
    int count = sqlite3_bind_parameter_count(stmt);
    std::string traceValues;
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        std::string_view pname = raw ? raw : "?";
        // SQLite gives no name for a plain ? and "?1" for a numbered one; both are refused,
        // because values are looked up by name.
        if (pname.size() < 2 || (pname[0] != ':' && pname[0] != '@' && pname[0] != '$')) {
            RaiseError("Unnamed parameters are not supported: " + std::string(pname));
        }
        // To SQLite :Id and :id are two parameters with two indexes. Both lead to the same TParam
        // here, so each index gets the value.
        TParam* p = FindParam(pname.substr(1));
        if (!p) RaiseError("Parameter '" + std::string(pname.substr(1)) + "' not found");
        // Without this check a cached statement would quietly run with the value left over from
        // its last run.
        if (!p->Assigned()) RaiseError("Parameter '" + p->Name() + "' has no value");
        BindValue(*connection_, stmt, i, p->Value());
        if (connection_->Tracing()) {
            if (!traceValues.empty()) traceValues += ", ";
            traceValues += std::string(pname) + "=" + TraceValue(p->Value());
        }
    }
    // Has to be set before the first step, since SQLite calls the trace hook from inside it.
    if (connection_->Tracing()) connection_->SetPendingTraceValues(std::move(traceValues));
    // Column names and types are read after the first step: a cached statement is
    // prepared again inside step when the schema changed.
    const std::uint64_t compiles = connection_->CompileCount();
    int rc = sqlite3_step(stmt);
    int columns = sqlite3_column_count(stmt);
    // The columns of a cached statement are made once and kept with it while its
    // columns stay the same.
    std::shared_ptr<TFieldLayout> fresh;
    const std::vector<TFieldDef>* cols = nullptr;
    bool undeclared = false;
    if (collectRows) {
        TSQLiteConnection::TCachedStatement* entry = lease.entry();
        // The kept layout is used only if the first step compiled nothing and the column count
        // matches. After a schema change the names or types may differ even with the same count.
        if (entry && entry->Layout && connection_->CompileCount() == compiles &&
            entry->Layout->Defs.size() == static_cast<std::size_t>(columns)) {
            *layout = entry->Layout;
            cols = &entry->Layout->Defs;
        } else {
            fresh = std::make_shared<TFieldLayout>();
            cols = &fresh->Defs;
        }
    }
    if (fresh) {
        std::vector<TFieldDef>* defs = &fresh->Defs;
        for (int c = 0; c < columns; ++c) {
            TFieldDef def;
            const char* name = sqlite3_column_name(stmt, c);
            std::string base = name ? name : "";
            def.Name = base;
            // Makes the names unique without regard to case by trying suffixes: three columns
            // called id become id, id_1 and id_2.
            for (int k = 1;; ++k) {
                bool dup = false;
                for (const TFieldDef& d : *defs) dup = dup || SameText(d.Name, def.Name);
                if (!dup) break;
                def.Name = base + "_" + IntToStr(k);
            }
            const char* decl = sqlite3_column_decltype(stmt, c);
            def.DataType = FieldTypeFromDeclaredType(decl ? decl : "", def.Size);
            // Remembers that a type will be guessed from this run's rows. Such a layout is not
            // kept, as the next run may return other kinds of values.
            undeclared = undeclared || def.DataType == TFieldType::ftUnknown;
            defs->push_back(std::move(def));
        }
    }
    // Even without collecting, the statement is stepped to the end, since a write that returns
    // rows is complete only then.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        if (!collectRows) continue;
        TRow row(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const TFieldType ft = (*cols)[static_cast<std::size_t>(c)].DataType;
            bool isDate = ft == TFieldType::ftDate || ft == TFieldType::ftDateTime;
            TValue& cell = row[static_cast<std::size_t>(c)];
            // One call into the statement per cell; reading the value object is safe
            // because the connection's mutex is held over the run.
            sqlite3_value* value = sqlite3_column_value(stmt, c);
            switch (sqlite3_value_type(value)) {
                case SQLITE_NULL:
                    cell = TValue::Null();
                    break;
                case SQLITE_INTEGER: {
                    long long v = sqlite3_value_int64(value);
                    if (ft == TFieldType::ftBoolean) cell = TValue(v != 0);
                    else if (isDate) cell = TValue::FromDateTime(static_cast<double>(v));
                    else if (ft == TFieldType::ftFloat) cell = TValue(static_cast<double>(v));
                    else cell = TValue(v);
                    break;
                }
                case SQLITE_FLOAT: {
                    double v = sqlite3_value_double(value);
                    if (ft == TFieldType::ftBoolean) cell = TValue(v != 0);
                    else if (isDate) cell = TValue::FromDateTime(v);
                    else cell = TValue(v);
                    break;
                }
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(value));
                    // The length is asked for after the text pointer, so it counts the bytes of
                    // the UTF-8 form; using it keeps text beyond an embedded NUL.
                    std::string_view text(t ? t : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
                    TDateTime dt;
                    // Text that is no date stays text, even in a date column, so nothing stored is
                    // lost.
                    if (isDate && TrySQLTextToDateTime(text, dt)) cell = TValue::FromDateTime(dt);
                    else cell = TValue(text);
                    break;
                }
                default: {
                    const void* b = sqlite3_value_blob(value);
                    int len = sqlite3_value_bytes(value);
                    cell = TValue(std::string(static_cast<const char*>(b), static_cast<std::size_t>(len)));
                    break;
                }
            }
            // Expressions have no declared type: take the first value's kind (such
            // columns are never kept with the statement, so fresh is set).
            if (ft == TFieldType::ftUnknown && !cell.IsNull()) {
                // cols points at these same definitions, so the next row already sees the chosen
                // type. If the first value is 1.5, a later integer 2 becomes the float 2.0; if the
                // first is an integer, a later 2.5 stays a float in a largeint column.
                TFieldDef& def = fresh->Defs[static_cast<std::size_t>(c)];
                switch (cell.Kind()) {
                    case TValueKind::Integer: def.DataType = TFieldType::ftLargeint; break;
                    case TValueKind::Float: def.DataType = TFieldType::ftFloat; break;
                    default: def.DataType = TFieldType::ftMemo; break;
                }
            }
        }
        rows->push_back(std::move(row));
    }
    // Drops values that no trace call picked up.
    connection_->SetPendingTraceValues({});
    if (rc != SQLITE_DONE) connection_->RaiseError(sqlite3_errcode(connection_->Handle()));
    // SQLite keeps this count from the latest INSERT, UPDATE or DELETE, so after a SELECT it still
    // tells about that earlier statement.
    rowsAffected_ = sqlite3_changes(connection_->Handle());
    if (fresh) {
        for (TFieldDef& d : fresh->Defs) {
            // Columns that held only NULL, or a result without rows, gave no value to judge by.
            if (d.DataType == TFieldType::ftUnknown) d.DataType = TFieldType::ftMemo;
        }
        if (TSQLiteConnection::TCachedStatement* entry = lease.entry(); entry && !undeclared) {
            // The entry and the caller share this one layout, so it must not be changed after this
            // point.
            entry->Layout = fresh;
        }
        *layout = std::move(fresh);
    }
}

// Loads the whole result before the query becomes active; the statement is already back in the
// cache by then. If Run throws, the query stays closed.
void TQuery::Open() {
    if (Active()) return;
    std::shared_ptr<const TFieldLayout> layout;
    std::vector<TRow> rows = TakeRowStorage();
    Run(true, &layout, &rows);
    OpenWith(layout, std::move(rows));
}

int TQuery::ExecSQL() {
    Close();
    Run(false, nullptr, nullptr);
    return rowsAffected_;
}

void TQuery::Reset() {
    Close();
    SetFiltered(false);
    SetFilter("");
    connection_ = nullptr;
    // Text and parameters must be cleared together: with the old text left in place, SetSQL would
    // take the same SQL as unchanged and leave the parameter list empty.
    sql_.clear();
    params_.clear();
    BeforeScroll = nullptr;
    AfterScroll = nullptr;
    rowsAffected_ = 0;
}

}  // namespace vx
