/*
 * Keeps client records in the table CRM of one SQLite file, through an engine held once per
 * process. InitilizeCRMDBStore has to run first: until then CRMStoreConnection yields null and the
 * calls that need the table fail or find nothing. ConvertCRMINItoDB then creates the table, adds
 * the columns it lacks and imports the old client file once. New numbers come from both the
 * highest stored number and a counter in memory, so rows written by other processes are counted
 * too. The searches and lookups log a database error and return an empty result instead of
 * throwing.
 */
#include "foundation/crmstore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "foundation/aesencrypt.h"
#include "foundation/encryptedini.h"
#include "foundation/logsecrets.h"
#include "foundation/crmstoreinternal.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// Letters, digits and punctuation, 25 characters.
constexpr std::string_view kDefaultClientStorePassword = "Lm4!Qz8#Vx2$Rk7%Tn5&Wc9*P";
static_assert(kDefaultClientStorePassword.size() == 25);

std::mutex gPasswordMutex;
std::string gClientStorePassword{kDefaultClientStorePassword};

// The store's process-wide state. The engine is freed only by FinalizeCRMDBStore,
// never by the exit of the process: the engine module may be gone by then.
struct TStore {
    std::mutex mutex;  // the number counter and the title cache
    TDBEngine* engine = nullptr;
    // Highest client number handed out or noted in this process; -1 means none yet. It only rises
    // until ResetCRMStoreState.
    std::int64_t counter = -1;
    std::unordered_map<int, std::string> titles;
    // CRMStoreColumn hands out pointers into this vector, so refilling or clearing it ends their
    // life.
    std::vector<TFieldDef> columns;  // of table CRM, read when first needed
    bool columnsKnown = false;
};

// The object is never deleted, so no destructor runs on it at process exit and code that runs late
// in the shutdown can still reach it.
TStore& Store() {
    static TStore* store = new TStore;
    return *store;
}

void LogFailure(std::string_view operation, const std::exception& e) {
    LogMessage("Exception(TCRMUser." + std::string(operation) + ") " + e.what());
}

// SQL function vx_fold_name: gives FoldName of its argument. NULL stays NULL, and as NULL equals
// nothing in SQL, a client without the compared field is never matched.
void FoldFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text has to be fetched before the byte count: fetching it may convert the value, and the
    // count must be that of the converted text.
    const unsigned char* text = sqlite3_value_text(argv[0]);
    int bytes = sqlite3_value_bytes(argv[0]);
    std::string folded =
        FoldName(std::string_view(reinterpret_cast<const char*>(text ? text : reinterpret_cast<const unsigned char*>("")),
                                  static_cast<std::size_t>(bytes)));
    // SQLITE_TRANSIENT makes SQLite take its own copy, as the local string is gone when this
    // returns.
    sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// The type text starts with a blank and ends with ";", so the finished statements can be strung
// together into one script. For a string column the view points into buffer and holds only until
// the next call: MaxLen 40 gives " varchar(40);".
std::string_view ColumnTypeText(const CRMAttribute& a, std::string& buffer) {
    switch (a.FieldType) {
        case TCRMFieldType::String:
            buffer = " varchar(" + IntToStr(a.MaxLen) + ");";
            return buffer;
        case TCRMFieldType::Integer: return " integer;";
        case TCRMFieldType::Boolean: return " boolean;";
        case TCRMFieldType::Float: return " double;";
        case TCRMFieldType::DateTime: return " datetime;";
    }
    return " varchar(255);";
}

// True when the file has at least 16 bytes and they begin with "SQLite".
bool FileIsPlainDatabase(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() == static_cast<std::streamsize>(sizeof header) && std::string_view(header, 6) == "SQLite";
}

// The query keeps a pointer to the connection, so the handle must be let go before the connection
// is closed.
TQueryHandle StoreQuery(TSQLiteConnection& connection, std::string sql) {
    TQueryHandle q = AcquireQuery();
    q->SetConnection(&connection);
    q->SetSQL(std::move(sql));
    return q;
}

// Reads the first column only, so the statement must select CRMID first; the order of the result
// is that of the query.
TCRMIDArray ReadIds(TQuery& q) {
    TCRMIDArray ids;
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.Fields(0).AsInteger());
    return ids;
}

constexpr std::string_view kCreationError =
    "Error occured while creating the CRM database. Please contact the help desk.";
constexpr std::string_view kAlterError = "Error occured while altering the CRM database. Please contact the help desk.";
constexpr std::string_view kImportError =
    "Error occured while converting the CRM database. Please contact the help desk.";

}  // namespace

// ---------------------------------------------------------------------------------
// Helpers

std::string ClientStorePassword() {
    std::lock_guard<std::mutex> lock(gPasswordMutex);
    return gClientStorePassword;
}

// The password is read when InitilizeCRMDBStore builds the engine, so a change here reaches the
// store at its next opening.
void SetClientStorePassword(std::string password) {
    std::lock_guard<std::mutex> lock(gPasswordMutex);
    gClientStorePassword = std::move(password);
}

// Only the counter and the titles are dropped; the open engine and its column list stay. The next
// number is then worked out from the table alone.
void ResetCRMStoreState() {
    TStore& s = Store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.counter = -1;
    s.titles.clear();
}

std::string CRMOldClientFilePath() { return PathJoin(Folders().sDBPath, "CRMDB.INI"); }

// Lower-cases A to Z and the accented capitals of Latin-1 in UTF-8 and leaves other bytes alone,
// so the length never changes. Both sides of a name comparison must go through it: the stored one
// by vx_fold_name, the searched one here.
std::string FoldName(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE are C3 80..C3 9E; U+00D7 (multiplication sign) is no letter.
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            // The small letter lies 0x20 above the capital in the second byte: É, C3 89, becomes
            // é, C3 A9. The limit 9E leaves out ß, C3 9F, which has no partner there.
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
            // Steps over the second byte, which belongs to the letter just handled.
            ++i;
        }
    }
    return out;
}

namespace {

// The store and the files SQLite keeps beside it hold personal data: 0600, a new store
// created so (SQLite gives its -wal and -shm files the mode of the database file).
void MakeCRMStoreFilesPrivate(const std::string& fileName) {
    // The mode given to open counts only when the file is created, so fchmod sets it on an
    // existing file as well. O_NOFOLLOW makes the open fail on a symbolic link, which leaves the
    // link's target unchanged.
    const int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    // These are opened without O_CREAT: a side file that does not exist is passed over, not
    // created.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string other = fileName + suffix;
        const int ofd = ::open(other.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (ofd < 0) continue;
        ::fchmod(ofd, 0600);
        ::close(ofd);
    }
}

}  // namespace

// These settings, apart from the journal mode, belong to the connection and not to the file, so
// each new connection needs this call. The timeout comes first so that the switch to WAL already
// waits for a lock held by the other process.
void PrepareCRMConnection(TSQLiteConnection& connection) {
    // The import tool writes the same file from another process.
    connection.ExecSQL("PRAGMA busy_timeout = 10000");
    connection.ExecSQL("PRAGMA journal_mode = WAL");
    // A saved client survives a power cut too, not only a crash.
    connection.ExecSQL("PRAGMA synchronous = FULL");
    // Registered per connection: the name searches fail on a connection that has not been through
    // here.
    int rc = sqlite3_create_function_v2(connection.Handle(), "vx_fold_name", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        nullptr, FoldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) connection.RaiseError(rc);
}

std::vector<std::string> CRMMissingColumnStatements(const std::vector<std::string>& presentColumns) {
    std::unordered_set<std::string> present;
    for (const std::string& c : presentColumns) present.insert(LowerCase(c));
    std::vector<std::string> statements;
    std::string buffer;
    for (const CRMAttribute& a : kCRMAttributes) {
        // insert both tests and records the name, so a column already present, or listed twice in
        // kCRMAttributes, yields no second statement. Names are compared in lower case because
        // SQLite ignores case in column names.
        if (!present.insert(LowerCase(a.FieldName)).second) continue;
        statements.push_back("alter table CRM add column " + QuoteIdentifier(a.FieldName) +
                             std::string(ColumnTypeText(a, buffer)));
    }
    return statements;
}

// user_version is a number in the database file's header, 0 in a new file. The mark therefore
// stays with the store and needs no table of its own.
bool CRMConversionRecorded(TSQLiteConnection& connection) {
    TQueryHandle q = StoreQuery(connection, "PRAGMA user_version");
    q->Open();
    return !q->IsEmpty() && q->Fields(0).AsInteger() >= 1;
}

void RecordCRMConversion(TSQLiteConnection& connection) { connection.ExecSQL("PRAGMA user_version = 1"); }

// Writes one client and returns the number it got. wantedId is used when it is above 0 and still
// free; otherwise the number is one above the greater of floor and the highest in the table. With
// 7 taken, a highest number of 12 and floor 15, wanting 7 gives 16.
std::int64_t InsertCRMRow(TSQLiteConnection& connection, std::int64_t wantedId, std::int64_t floor,
                          const std::vector<std::pair<std::string, TValue>>& values) {
    std::string columns = "CRMID";
    std::string selects;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // CRMID is already the first column of the statement. Both loops skip it in the same way
        // and name parameters by the index i, so each value still meets its own column.
        if (SameText(values[i].first, "CRMID")) continue;
        columns += ", " + QuoteIdentifier(values[i].first);
        selects += ", :V" + IntToStr(static_cast<std::int64_t>(i));
    }
    // One statement: SQLite holds the write lock from reading the highest number to
    // writing the row, so no other writer can take the same number in between.
    TQueryHandle q = StoreQuery(
        connection,
        "insert into CRM (" + columns +
            ") select case when :WANTED > 0 and not exists (select 1 from CRM where CRMID = :WANTED) then :WANTED "
            "else max(coalesce((select max(CRMID) from CRM), 0), :FLOOR) + 1 end" +
            selects);
    q->ParamByName("WANTED").SetAsInteger(wantedId);
    // The counter starts at -1; raised to 0 here, it makes an empty table begin at number 1.
    q->ParamByName("FLOOR").SetAsInteger(std::max<std::int64_t>(floor, 0));
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (SameText(values[i].first, "CRMID")) continue;
        q->ParamByName("V" + IntToStr(static_cast<std::int64_t>(i))).SetValue(values[i].second);
    }
    q->ExecSQL();
    // CRMID is the INTEGER PRIMARY KEY and so the same as SQLite's rowid, which is why this is the
    // number just chosen.
    return sqlite3_last_insert_rowid(connection.Handle());
}

// ---------------------------------------------------------------------------------
// Internal helpers shared with the client record

TSQLiteConnection* CRMStoreConnection() {
    TStore& s = Store();
    if (!s.engine || !s.engine->IsConnected()) return nullptr;
    return s.engine->DBConnector();
}

const TFieldDef* CRMStoreColumn(std::string_view name) {
    TStore& s = Store();
    TSQLiteConnection* c = CRMStoreConnection();
    if (!c) return nullptr;
    // The first pass looks in the cached list; a miss reads the table once more, in case a column
    // was added since. The result points into that list, so use it before the next call, which may
    // refill the list.
    for (int pass = 0; pass < 2; ++pass) {
        if (!s.columnsKnown || pass == 1) {
            s.columns = c->TableStructure("CRM");
            s.columnsKnown = true;
        }
        for (const TFieldDef& d : s.columns) {
            if (SameText(d.Name, name)) return &d;
        }
    }
    return nullptr;
}

void ForgetCRMStoreColumns() {
    TStore& s = Store();
    s.columns.clear();
    s.columnsKnown = false;
}

// Lowest limit for InsertCRMRow: a new number is always above this one, even when the client that
// held the highest number has been deleted.
std::int64_t CRMNumberFloor() {
    TStore& s = Store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.counter;
}

void NoteCRMNumber(std::int64_t id) {
    TStore& s = Store();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A lower number, as an imported client may carry, leaves the counter where it is.
    s.counter = std::max(s.counter, id);
}

// Turns text from the old client file into a value fit for the column's type. For a boolean only
// "1" is true; for a whole number, empty text becomes NULL and text that is no number is kept as
// text rather than lost.
TValue CRMColumnValue(TFieldType type, std::string_view text) {
    std::string t = Trim(text);
    switch (type) {
        case TFieldType::ftBoolean:
            return TValue(t == "1");
        case TFieldType::ftFloat:
            return TValue(StrToFloatTolerant(t, 0));
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
            // No birth date is NULL, not day 0 (1899-12-30).
            if (t.empty()) return TValue::Null();
            return TValue(StrToFloatTolerant(t, 0));
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftLargeUint: {
            if (t.empty()) return TValue::Null();
            std::int64_t v = 0;
            if (TryStrToInt64(t, v)) return TValue(static_cast<long long>(v));
            return TValue(t);
        }
        default:
            return TValue(t);
    }
}

TCRMTransaction::TCRMTransaction(TSQLiteConnection& connection) : connection_(connection) {
    // SQLite reports 0 here while a transaction is open. own_ then stays false, so Commit and the
    // destructor do nothing and the outer transaction alone decides.
    if (sqlite3_get_autocommit(connection.Handle()) == 0) return;  // joins the open one
    // IMMEDIATE takes the write lock now, so what is read inside the transaction cannot be changed
    // by another writer before it is used.
    connection_.ExecSQL("BEGIN IMMEDIATE");
    own_ = true;
}

// Rolls back what was not committed, which is how an exception undoes the whole block. A failing
// ROLLBACK is swallowed because a destructor must not throw.
TCRMTransaction::~TCRMTransaction() {
    if (!own_) return;
    try {
        connection_.ExecSQL("ROLLBACK");
    } catch (...) {
    }
}

void TCRMTransaction::Commit() {
    if (!own_) return;
    connection_.ExecSQL("COMMIT");
    // Cleared only after COMMIT has succeeded; when it throws, the destructor still rolls back.
    own_ = false;
}

// ---------------------------------------------------------------------------------
// The store's class methods

bool TCRMUser::InitilizeCRMDBStore() {
    // Opens the store, closing one that is already open, and returns whether it is connected. When
    // connecting fails the engine object stays in place until the next call or FinalizeCRMDBStore
    // frees it.
    TStore& s = Store();
    if (s.engine) FinalizeCRMDBStore();
    // Has to come before the engine opens the file: closing a descriptor drops the POSIX locks
    // this process holds on that file, and SQLite relies on them.
    MakeCRMStoreFilesPrivate(Folders().sCRMDBPath);
    // A store just created by the step above is empty, fails the 16-byte test and so counts as
    // encrypted. Only an existing plain database is opened without the store password.
    const bool encrypted = !FileIsPlainDatabase(Folders().sCRMDBPath);
    std::string password = encrypted ? ClientStorePassword() : std::string();
    RegisterLogSecret(password);
    s.engine = new TDBEngine(Folders().sCRMDBPath, password, false, false, false);
    // The cached columns may describe the file that was open before.
    ForgetCRMStoreColumns();
    if (!s.engine->ConnectToDB()) return false;
    try {
        PrepareCRMConnection(*s.engine->DBConnector());
    } catch (const std::exception& e) {
        LogFailure("InitilizeCRMDBStore", e);
    }
    return s.engine->IsConnected();
}

bool TCRMUser::FinalizeCRMDBStore() {
    TStore& s = Store();
    if (s.engine) {
        s.engine->FinalizeDBEngine();
        delete s.engine;
        s.engine = nullptr;
    }
    ForgetCRMStoreColumns();
    return true;
}

// The store keeps ownership; the pointer is null before the store is opened and dangles once it is
// finalized.
TDBEngine* TCRMUser::GetCRMDBObject() { return Store().engine; }

bool TCRMUser::DoesCRMTableExists() {
    TSQLiteConnection* c = CRMStoreConnection();
    return c && c->TableExists("CRM");
}

// Creates the table with its two key columns only; ConvertCRMINItoDB adds the others. An existing
// table is kept as it is. Call it with no transaction open, since SQLite refuses a BEGIN inside
// another one.
bool TCRMUser::CreateCRMTable() {
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        c->ExecSQL(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS CRM (CRMID INTEGER PRIMARY KEY, GUID varchar(40));"
            "CREATE INDEX IF NOT EXISTS CRMID_idx ON CRM (CRMID);"
            "CREATE INDEX IF NOT EXISTS GUID_idx ON CRM (GUID);"
            "COMMIT;");
        ForgetCRMStoreColumns();
        return true;
    } catch (const std::exception& e) {
        // A statement that fails after BEGIN can leave the transaction open, and it would hold the
        // write lock. The test avoids a ROLLBACK when none is open.
        if (TSQLiteConnection* c = CRMStoreConnection(); c && sqlite3_get_autocommit(c->Handle()) == 0) {
            try {
                c->ExecSQL("ROLLBACK");
            } catch (...) {
            }
        }
        LogMessage(std::string("Exception creating CRM DB. ") + e.what());
        return false;
    }
}

namespace {

// Imports every section of the old client file; false when the import failed (then
// nothing of it stays in the table).
bool ImportOldClientFile(TSQLiteConnection& c, const std::function<void(std::string_view)>& report, bool& readable) {
    LogMessage("Now converting the CRM database...");
    report("Mounting old CRM database...");
    TEncryptedIniFile ini(CRMOldClientFilePath());
    readable = !ini.Unreadable();
    if (!readable) LogMessage("The old CRM database " + CRMOldClientFilePath() + " could not be read.");
    report("Getting user list...");
    const std::vector<std::string> sections = ini.ReadSections();
    const int count = static_cast<int>(sections.size());
    LogMessage(Format("Going to convert %d users...", {count}));
    try {
        // One transaction spans all sections, so an error in any of them takes back the clients
        // imported before it.
        TCRMTransaction tx(c);
        for (int n = 1; n <= count; ++n) {
            const std::string message = Format("Importing user %d of %d.", {n, count});
            LogMessage(message);
            report(message);
            const TStringList pairs = ini.ReadSectionValues(sections[static_cast<std::size_t>(n - 1)]);
            // A section with neither first name nor surname is not imported.
            if (Trim(pairs.Values("Firstname")).empty() && Trim(pairs.Values("Surname")).empty()) continue;
            std::vector<std::pair<std::string, TValue>> values;
            std::int64_t wantedId = -1;
            std::string guid;
            for (int i = 0; i < pairs.Count(); ++i) {
                const std::string name = pairs.Names(i);
                const TFieldDef* column = CRMStoreColumn(name);
                // A key for which the table has no column is dropped.
                if (!column) continue;
                const std::string value = pairs.ValueFromIndex(i);
                // CRMID and GUID are held back: the number is only a wish that InsertCRMRow may
                // turn down, and the GUID is added once after the loop, whether the section had
                // one or not.
                if (SameText(column->Name, "CRMID")) {
                    wantedId = StrToInt64Def(Trim(value), -1);
                } else if (SameText(column->Name, "GUID")) {
                    guid = Trim(value);
                } else if (std::none_of(values.begin(), values.end(),
                                        [&](const auto& v) { return SameText(v.first, column->Name); })) {
                    values.emplace_back(column->Name, CRMColumnValue(column->DataType, value));
                }
            }
            // A client is found by its GUID: one without gets a new one.
            values.emplace_back("GUID", TValue(guid.empty() ? NewGUIDString() : guid));
            // Two sections that both ask for number 5 do not clash: the first gets it, the second
            // gets the next number above all known ones, and the counter follows each.
            NoteCRMNumber(InsertCRMRow(c, wantedId, CRMNumberFloor(), values));
        }
        tx.Commit();
        return true;
    } catch (const std::exception& e) {
        LogFailure("ConvertCRMINItoDB", e);
        return false;
    }
}

}  // namespace

// Brings the table up to date in three steps: create it, add missing columns, import the old file.
// The callback gets progress texts, then one last call with either the error or the done flag set;
// with createOnly, success ends without that call.
void TCRMUser::ConvertCRMINItoDB(const TCRMConvertCallBack& convertCallback, bool createOnly) {
    auto notify = [&](std::string_view message, bool err, bool done) {
        if (convertCallback) convertCallback(std::string(message), err, done);
    };
    if (!DoesCRMTableExists() && !CreateCRMTable()) {
        notify(kCreationError, true, false);
        return;
    }
    TSQLiteConnection* c = CRMStoreConnection();
    try {
        // The columns are read under the write lock, so another process cannot add one of them
        // between this check and the alter script.
        TCRMTransaction tx(*c);
        std::vector<std::string> present;
        for (const TFieldDef& d : c->TableStructure("CRM")) present.push_back(d.Name);
        std::vector<std::string> statements = CRMMissingColumnStatements(present);
        if (!statements.empty()) {
            std::string script;
            for (const std::string& s : statements) script += s;
            c->ExecSQL(script);
        }
        tx.Commit();
        // The cached list lacks the columns just added, and the import below looks its keys up
        // there.
        ForgetCRMStoreColumns();
    } catch (const std::exception& e) {
        ForgetCRMStoreColumns();
        LogFailure("ConvertCRMINItoDB", e);
        notify(kAlterError, true, false);
        return;
    }
    if (createOnly) return;
    try {
        // The old file is dealt with once: deleting every client later must not
        // bring it back.
        if (!CRMConversionRecorded(*c)) {
            bool readable = true;
            // A table that already holds clients is not imported into again; it is only marked as
            // converted. This also covers a stop between the import's commit and the mark.
            if (!HasCRMDBBeenConverted()) {
                if (!ImportOldClientFile(*c, [&](std::string_view m) { notify(m, false, false); }, readable)) {
                    notify(kImportError, true, false);
                    return;
                }
            }
            // An unreadable old file is kept and tried again at the next start.
            if (readable) RecordCRMConversion(*c);
        }
    } catch (const std::exception& e) {
        LogFailure("ConvertCRMINItoDB", e);
        notify(kImportError, true, false);
        return;
    }
    notify("", false, true);
}

// Any row counts, whether it was imported or entered by hand; an empty table counts as not
// converted.
bool TCRMUser::HasCRMDBBeenConverted() {
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) return false;
        TQueryHandle q = StoreQuery(*c, "select 1 from CRM limit 1");
        q->Open();
        return !q->IsEmpty();
    } catch (const std::exception& e) {
        LogFailure("HasCRMDBBeenConverted", e);
        return false;
    }
}

// Commits whatever transaction is open on the connection and does nothing when there is none. Not
// for use while a TCRMTransaction is active, as that object's own COMMIT would then find nothing
// to commit.
void TCRMUser::SaveINIStore() {
    TSQLiteConnection* c = CRMStoreConnection();
    if (!c || sqlite3_get_autocommit(c->Handle()) != 0) return;
    try {
        c->ExecSQL("COMMIT");
    } catch (const std::exception& e) {
        LogFailure("SaveINIStore", e);
    }
}

// Hands out a number without writing a row, so only this process knows it is taken. With 12 the
// highest in the table and the counter at 15 it returns 16; with an empty table and a fresh
// counter, 1.
std::int64_t TCRMUser::GetNewCRMID() {
    std::int64_t highest = 0;
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        TQueryHandle q = StoreQuery(*c, "select CRMID from CRM order by CRMID desc limit 1");
        q->Open();
        if (!q->IsEmpty()) highest = q->Fields(0).AsInteger();
    } catch (const std::exception& e) {
        // After a failed query highest stays 0 and the number comes from the counter alone.
        LogFailure("GetNewCRMID", e);
    }
    // Also past the numbers other processes added since the last call.
    TStore& s = Store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.counter = std::max(s.counter, highest);
    return ++s.counter;
}

std::int64_t TCRMUser::NewCRMUser() {
    std::unique_ptr<TCRMUser> user = CreateNewUser();
    user->changed_ = true;
    user->Save();
    return user->CRMID();
}

// An empty result can mean a negative number, an unknown client or a failed query; the log tells
// only the last apart.
std::string TCRMUser::GetCRMGUID(std::int64_t crmId) {
    if (crmId < 0) return {};
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        TQueryHandle q = StoreQuery(*c, "select GUID from CRM where CRMID = :CRMID");
        q->ParamByName("CRMID").SetAsInteger(crmId);
        q->Open();
        return q->IsEmpty() ? std::string() : q->Fields(0).AsString();
    } catch (const std::exception& e) {
        LogFailure("GetCRMGUID", e);
        return {};
    }
}

// True means that the statement ran, also when no client had this number. The counter is not
// lowered.
bool TCRMUser::DeleteCRMUser(std::int64_t crmId) {
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        TQueryHandle q = StoreQuery(*c, "delete from CRM where CRMID = :CRMID");
        q->ParamByName("CRMID").SetAsInteger(crmId);
        q->ExecSQL();
        return true;
    } catch (const std::exception& e) {
        LogFailure("DeleteCRMUser", e);
        return false;
    }
}

namespace {

// The birth-date condition: day 0 also finds clients stored without a birth date.
constexpr std::string_view kDateCondition = "(DateOfBirth = :DOB or (:DOB = 0 and DateOfBirth is null))";

// conditions becomes part of the SQL text and must be one of the fixed texts here; searched values
// go in as parameters. Each is bound only if the conditions name it, so one function serves all
// the searches.
TCRMIDArray RunPersonQuery(std::string_view operation, std::string conditions, std::string_view firstName,
                           std::string_view surname, TDateTime dateOfBirth, std::string_view id) {
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        TQueryHandle q = StoreQuery(*c, "select CRMID from CRM where " + conditions + " order by CRMID");
        if (TParam* p = q->FindParam("FIRSTNAME")) p->SetAsString(FoldName(firstName));
        if (TParam* p = q->FindParam("SURNAME")) p->SetAsString(FoldName(surname));
        if (TParam* p = q->FindParam("DOB")) p->SetAsFloat(dateOfBirth);
        if (TParam* p = q->FindParam("ID")) p->SetAsString(Trim(id));
        return ReadIds(*q);
    } catch (const std::exception& e) {
        LogFailure(operation, e);
        return {};
    }
}

// The cheap conditions come first, so the names are folded only for rows that pass them.
const std::string kNamesCondition = " and vx_fold_name(Firstname) = :FIRSTNAME and vx_fold_name(Surname) = :SURNAME";
// Built at program start from kNamesCondition, which must stay defined above it: within one source
// file such strings are set up in order of definition.
const std::string kAllFour = std::string(kDateCondition) + " and ID = :ID" + kNamesCondition;
const std::string kNamesAndDate = std::string(kDateCondition) + kNamesCondition;

// An ID of "0" counts as none, just like a blank one.
bool NoIdentity(std::string_view id) {
    std::string t = Trim(id);
    return t.empty() || t == "0";
}

}  // namespace

// Searches in up to three steps, from strict to loose, and returns the first step's matches that
// are not empty. It needs either a full name with a birth date or an ID to start at all.
TCRMIDArray TCRMUser::DoesCRMUserExists(std::string_view firstName, std::string_view surname, TDateTime dateOfBirth,
                                        std::string_view id) {
    if ((firstName.empty() || surname.empty() || dateOfBirth == 0) && NoIdentity(id)) return {};
    TCRMIDArray ids = RunPersonQuery("DoesCRMUserExists", kAllFour, firstName, surname, dateOfBirth, id);
    if (!ids.empty()) return ids;
    // Without the ID, this finds a client stored with another ID or none.
    ids = RunPersonQuery("DoesCRMUserExists", kNamesAndDate, firstName, surname, dateOfBirth, id);
    if (!ids.empty()) return ids;
    // The ID alone finds a client whose name or birth date was stored differently.
    if (!Trim(id).empty()) ids = RunPersonQuery("DoesCRMUserExists", "ID = :ID", firstName, surname, dateOfBirth, id);
    return ids;
}

// The strict search only: name, birth date and ID must all match, with no looser step after it. It
// gives up early only when all four are missing.
TCRMIDArray TCRMUser::DoesCRMUserExists2(std::string_view firstName, std::string_view surname,
                                         TDateTime dateOfBirth, std::string_view id) {
    if (firstName.empty() && surname.empty() && dateOfBirth == 0 && NoIdentity(id)) return {};
    return RunPersonQuery("DoesCRMUserExists2", kAllFour, firstName, surname, dateOfBirth, id);
}

// A legal entity's name is kept in Firstname. Number and name are both folded, so "ab12" finds
// "AB12", but blanks around them are not trimmed.
TCRMIDArray TCRMUser::DoesCRMLegalEntityExists(std::string_view legalEntityName,
                                               std::string_view legalEntityRegNumber) {
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        TQueryHandle q = StoreQuery(*c,
                                    "select CRMID from CRM where vx_fold_name(LegalEntityRegNumber) = :REGNUMBER and "
                                    "vx_fold_name(Firstname) = :NAME order by CRMID");
        q->ParamByName("REGNUMBER").SetAsString(FoldName(legalEntityRegNumber));
        q->ParamByName("NAME").SetAsString(FoldName(legalEntityName));
        return ReadIds(*q);
    } catch (const std::exception& e) {
        LogFailure("DoesCRMLegalEntityExists", e);
        return {};
    }
}

// Looks the title up in application.s3db and remembers it. Unknown titles and failures give an
// empty text and are not remembered, so the next call asks again.
std::string TCRMUser::TitleIDToStr(int titleId) {
    TStore& s = Store();
    {
        // The inner block frees the lock before the query runs: number allocation shares this
        // mutex and should not wait for a database, and the mutex, not being recursive, is locked
        // again below.
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.titles.find(titleId);
        if (it != s.titles.end()) return it->second;
    }
    try {
        TQueryHandle q = NewQueryForDB("application.s3db");
        q->SetSQL("select abbreviation from title where code = :CODE");
        q->ParamByName("CODE").SetAsInteger(titleId);
        q->Open();
        if (q->IsEmpty()) return {};
        std::string abbreviation = q->Fields(0).AsString();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Two threads may both have run the query by now; the second simply stores the title over
        // the first.
        s.titles[titleId] = abbreviation;
        return abbreviation;
    } catch (const std::exception& e) {
        // The caller decides what to show; the core shows no dialog.
        LogFailure("TitleIDToStr", e);
        return {};
    }
}

// Works on a temporary record that is given just the number and its GUID. With showGender a
// description X of a client with gender 'F' becomes "X [Female]".
std::string TCRMUser::GetCRMUserDescription(std::int64_t crmId, bool showGender) {
    TCRMUser user;
    user.SetCRMID(crmId);
    user.SetGUID(GetCRMGUID(crmId));
    std::string description = user.UserDescription();
    if (showGender) description = Format("%s [%s]", {description, user.Gender() == 'F' ? "Female" : "Male"});
    return description;
}

}  // namespace vx
