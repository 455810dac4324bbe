/*
 * Keeps the process-wide state behind the SQLite engines in one static module object: the
 * settings, the optional trace monitor, the name registry and the pools. An engine builds its data
 * module, registers itself under a lower-cased key and connects only when asked; callers then find
 * its connection by name and bind an acquired query to it. Handles give their object back through
 * FreeObject, which tells pooled objects from heap ones by searching the pool. One non-recursive
 * mutex guards registry and pools, so a function holding it must not call another one here that
 * takes it.
 */
#include "foundation/dbengine.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// A database password and its key text are masked wherever they would reach the log.
void RegisterPasswordSecrets(std::string_view password, const std::string& keyText) {
    RegisterLogSecret(password);
    RegisterLogSecret(keyText);
}

// Appends trace lines to SQLite_Trace.txt (mode 0600: statements may name clients).
class TTraceMonitor {
public:
    void SetFileName(std::string name) {
        std::lock_guard<std::mutex> lock(mutex_);
        fileName_ = std::move(name);
    }
    std::string FileName() {
        std::lock_guard<std::mutex> lock(mutex_);
        return fileName_;
    }
    // The lock spans open, write and close, so lines from several connections follow one another
    // whole. Without a file name, or when the file cannot be opened, the line is dropped and the
    // traced statement goes on.
    void Write(const std::string& db, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fileName_.empty()) return;
        std::string text = FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Now()) + " [" + db + "] " + line + "\n";
        // O_APPEND puts each line at the current end of the file, and the mode counts only when
        // this call creates the file.
        int fd = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ssize_t ignored = ::write(fd, text.data(), text.size());
        (void)ignored;
        ::close(fd);
    }

private:
    std::mutex mutex_;
    std::string fileName_;
};

// Parallel vectors: queryTaken[i] belongs to queries[i], tableTaken[i] to tables[i]. All four stay
// empty when objects are created dynamically.
struct TPool {
    std::vector<std::unique_ptr<TQuery>> queries;
    std::vector<bool> queryTaken;
    std::vector<std::unique_ptr<TMemTable>> tables;
    std::vector<bool> tableTaken;
};

struct TModule {
    std::mutex mutex;  // registry and pools
    TDBEngineSettings settings;
    bool initialized = false;
    std::unique_ptr<TTraceMonitor> monitor;
    // The engine pointers are not owned; FinalizeDBEngine takes an engine out before the object
    // goes away. Keys are unique because the constructor skips one that is already present.
    std::vector<std::pair<std::string, TDBEngine*>> registry;
    TPool pool;
};

TModule& Module() {
    static TModule m;  // lives to the end of the process: handles may outlive main's work
    return m;
}

// Falls back to the built-in defaults, not to the configuration. Call it without holding the
// module mutex, which the initialisation locks itself.
void EnsureInitialized() {
    TModule& m = Module();
    if (!m.initialized) InitializeDBEngineModule(TDBEngineSettings{});
}

// The caller holds the module mutex.
bool AnyTaken(const TPool& p) {
    for (bool b : p.queryTaken) {
        if (b) return true;
    }
    for (bool b : p.tableTaken) {
        if (b) return true;
    }
    return false;
}

// "/data/Rates.db" gives "Rates.db"; a path without a slash comes back whole, and one ending in a
// slash gives an empty name.
std::string FileNamePart(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Module

void InitializeDBEngineModule() {
    TDBEngineSettings s;
    std::int64_t bytes = TConfigReader::GetDBCacheSize();
    // Zero or a negative size keeps the default of 41943040 bytes.
    if (bytes > 0) s.CacheSizeBytes = bytes;
    s.TracingConfigured = TConfigReader::IsDBTracingEnabled();
    s.CreateDynamically = TConfigReader::CreateDBComponentsDynamically();
    InitializeDBEngineModule(s);
}

void InitializeDBEngineModule(const TDBEngineSettings& settings) {
    TModule& m = Module();
    std::lock_guard<std::mutex> lock(m.mutex);
    // Checked before anything changes, so a refused call leaves settings, monitor and pools as
    // they were. Dynamically created objects are not tracked and do not block it.
    if (AnyTaken(m.pool)) throw Exception("The database engine still has pooled objects in use.");
    m.settings = settings;
    m.monitor.reset();
    if (settings.TracingConfigured) m.monitor = std::make_unique<TTraceMonitor>();
    m.pool = TPool{};
    // Pools are filled completely here and do not grow later; when they run out, the acquire
    // functions raise instead of adding objects.
    if (!settings.CreateDynamically) {
        for (int i = 0; i < kQueryPoolSize; ++i) m.pool.queries.push_back(std::make_unique<TQuery>());
        for (int i = 0; i < kMemTablePoolSize; ++i) m.pool.tables.push_back(std::make_unique<TMemTable>());
        m.pool.queryTaken.assign(kQueryPoolSize, false);
        m.pool.tableTaken.assign(kMemTablePoolSize, false);
    }
    m.initialized = true;
}

const TDBEngineSettings& DBEngineSettings() {
    EnsureInitialized();
    return Module().settings;
}

bool DBPoolMode() { return !DBEngineSettings().CreateDynamically; }

std::string DBTraceFileName() {
    TModule& m = Module();
    return m.monitor ? m.monitor->FileName() : std::string();
}

// ---------------------------------------------------------------------------------
// Pools

TQueryHandle AcquireQuery() {
    EnsureInitialized();
    TModule& m = Module();
    if (m.settings.CreateDynamically) return TQueryHandle(new TQuery());
    std::lock_guard<std::mutex> lock(m.mutex);
    // Takes the lowest free slot: with 0 and 1 taken, slot 2 is handed out. With all ten taken the
    // loop ends and the call raises at once rather than waiting for a release.
    for (std::size_t i = 0; i < m.pool.queries.size(); ++i) {
        if (m.pool.queryTaken[i]) continue;
        TQuery* q = m.pool.queries[i].get();
        // Reset comes before the slot is marked, so a reset that raises does not leave the slot
        // taken with no handle to free it.
        q->Reset();
        q->Tag = 1;
        m.pool.queryTaken[i] = true;
        return TQueryHandle(q);
    }
    throw Exception("Could not obtain an available database connection.");
}

TMemTableHandle AcquireMemTable() {
    EnsureInitialized();
    TModule& m = Module();
    if (m.settings.CreateDynamically) {
        auto t = TMemTableHandle(new TMemTable());
        t->Tag = 1;
        return t;
    }
    std::lock_guard<std::mutex> lock(m.mutex);
    for (std::size_t i = 0; i < m.pool.tables.size(); ++i) {
        if (m.pool.tableTaken[i]) continue;
        TMemTable* t = m.pool.tables[i].get();
        t->Reset();
        t->Tag = 1;
        m.pool.tableTaken[i] = true;
        return TMemTableHandle(t);
    }
    throw Exception("Could not obtain an available memory dataset.");
}

TQueryHandle NewQueryForDB(std::string_view dbName) {
    // The connection is looked up first, so an unknown name raises before a pool slot is used. The
    // query is bound to the engine's own connection, so the engine must outlive its use.
    TSQLiteConnection& c = GetConnectorForDB(dbName);
    TQueryHandle q = AcquireQuery();
    q->SetConnection(&c);
    return q;
}

// Works for both modes: a pointer found in the pool is cleaned and its slot freed, any other one
// is deleted. The cleaning happens under the lock and before the flag is cleared, so the next
// taker cannot get a half-reset query.
void FreeObject(TQuery* query) {
    if (!query) return;
    TModule& m = Module();
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        for (std::size_t i = 0; i < m.pool.queries.size(); ++i) {
            if (m.pool.queries[i].get() != query) continue;
            query->Reset();  // no SQL, parameters or events stay behind
            query->Tag = 0;
            m.pool.queryTaken[i] = false;
            return;
        }
    }
    delete query;
}

void FreeObject(TMemTable* table) {
    if (!table) return;
    TModule& m = Module();
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        for (std::size_t i = 0; i < m.pool.tables.size(); ++i) {
            if (m.pool.tables[i].get() != table) continue;
            table->Reset();  // rows, columns and events go now, not at the next acquire
            table->Tag = 0;
            // AcquireMemTable does not touch the name, so it is cleared here to keep it from
            // reaching the next user.
            table->SetName("");
            m.pool.tableTaken[i] = false;
            return;
        }
    }
    delete table;
}

// ---------------------------------------------------------------------------------
// Registry

TSQLiteConnection& GetConnectorForDB(std::string_view dbName) {
    TModule& m = Module();
    std::string key = LowerCase(dbName);
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        for (auto& [k, engine] : m.registry) {
            if (k == key && engine->DBConnector()) return *engine->DBConnector();
        }
    }
    throw Exception("Could not get database connector for " + std::string(dbName) +
                    ". Database is not yet connected!");
}

TDBEngine& GetEngineForDB(std::string_view dbName) {
    TModule& m = Module();
    std::string key = LowerCase(dbName);
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        for (auto& [k, engine] : m.registry) {
            if (k == key) return *engine;
        }
    }
    throw Exception("Could not get database engine for " + std::string(dbName) +
                    ". Database is not yet connected!");
}

// ---------------------------------------------------------------------------------
// TDBTable

void TDBTable::SetTableName(std::string name) {
    Close();
    tableName_ = std::move(name);
}

void TDBTable::Open() {
    if (Active()) return;
    TSQLiteConnection* c = Connection();
    if (!c || !c->IsOpen()) throw EDatabaseError("Database not connected.");
    // The name reaches SQL only as a quoted identifier of a table the file has.
    if (!c->TableExists(tableName_)) throw EDatabaseError("no such table: " + tableName_);
    SetSQL("select * from " + QuoteIdentifier(tableName_));
    TQuery::Open();
}

// ---------------------------------------------------------------------------------
// TdmDBEngine

TdmDBEngine::TdmDBEngine(const std::string& dbPath, std::string_view dbPassword, bool isReadOnly, bool tracing)
    : dbPath_(dbPath), readOnly_(isReadOnly), tracing_(tracing) {
    // The module settings are copied below, so a later initialisation does not change the cache
    // size of this engine.
    EnsureInitialized();
    TModule& m = Module();
    // The first engine with tracing names the file; later ones share it, and the database name in
    // each line tells them apart.
    if (tracing_ && m.monitor && m.monitor->FileName().empty()) {
        m.monitor->SetFileName(PathJoin(Folders().sLogPath, "SQLite_Trace.txt"));
    }
    options_.CacheSizeBytes = m.settings.CacheSizeBytes;
    options_.Mode = TOpenMode::ReadWrite;
    std::error_code ec;
    // A missing file is created on connecting, while a blank path keeps ReadWrite. The choice is
    // made now, not in Connect.
    if (!Trim(dbPath).empty() && !std::filesystem::exists(dbPath, ec)) options_.Mode = TOpenMode::CreateUTF8;
    // Comes after the create check and overrides it, so a missing read-only file is not opened in
    // create mode.
    if (readOnly_) {
        options_.Mode = TOpenMode::ReadOnly;
        options_.HoldLock = true;  // nothing writes the read-only files while the program runs
    }
    if (!dbPassword.empty()) SetPassword(dbPassword);
    table_.SetConnection(&connection_);
}

TdmDBEngine::~TdmDBEngine() { Disconnect(); }

std::string TdmDBEngine::GeneratePassword(std::string_view unencPassword) {
    return TAESEncrypt::GeneratePassword(unencPassword);
}

// The key reaches the connection only through the options passed to Open. On an open connection it
// therefore counts from the next Connect after a Disconnect.
void TdmDBEngine::SetPassword(std::string_view password) {
    keyText_ = password.empty() ? std::string() : GeneratePassword(password);
    RegisterPasswordSecrets(password, keyText_);
    options_.Key = keyText_;
}

bool TdmDBEngine::Connect() {
    // Opening again would drop the attached files and the prepared statements.
    if (connection_.IsOpen()) return true;
    TModule& m = Module();
    if (tracing_ && m.monitor) {
        // The sink holds a bare pointer to the monitor, so the monitor must stay in place while a
        // traced connection is in use. The database name is copied into it.
        TTraceMonitor* monitor = m.monitor.get();
        std::string db = FileNamePart(dbPath_);
        connection_.SetTraceSink([monitor, db](const std::string& line) { monitor->Write(db, line); });
    }
    try {
        connection_.Open(dbPath_, options_);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TdmDBEngine.Connect) ") + e.what());
    }
    return connection_.IsOpen();
}

// The table is closed before the connection it reads from. The destructor calls this, and an
// exception leaving a destructor would end the program, so errors stop here.
void TdmDBEngine::Disconnect() {
    try {
        table_.Close();
        connection_.Close();
    } catch (...) {
    }
}

void TdmDBEngine::EncryptDatabase(const std::string& database, std::string_view password) {
    TDatabaseFileKind kind = DetectDatabaseFile(database);
    // A file of any other kind is left untouched, without an error.
    if (kind != TDatabaseFileKind::Plain && kind != TDatabaseFileKind::Empty) return;
    const std::string keyText = GeneratePassword(password);
    // Registered before the encryption starts, so an error text logged from it is already masked.
    RegisterPasswordSecrets(password, keyText);
    TSQLiteConnection::EncryptPlainDatabase(database, keyText);
}

// ---------------------------------------------------------------------------------
// TDBEngine

TDBEngine::TDBEngine(const std::string& dbPath, std::string_view dbPassword, bool isReadOnly,
                     bool useDBFullPathName, bool dbTracing)
    : dm_(std::make_unique<TdmDBEngine>(dbPath, dbPassword, isReadOnly, dbTracing)) {
    // "/data/Rates.db" is registered as "/data/rates.db" with the full path, else as "rates.db".
    // Two files of the same name in different folders therefore need the full path to be found
    // separately.
    key_ = LowerCase(useDBFullPathName ? Trim(dbPath) : FileNamePart(Trim(dbPath)));
    TModule& m = Module();
    std::lock_guard<std::mutex> lock(m.mutex);
    for (auto& entry : m.registry) {
        // The first engine keeps the key; this one does not move up when the first is removed.
        if (entry.first == key_) return;  // works, but cannot be found by name
    }
    m.registry.emplace_back(key_, this);
}

TDBEngine::~TDBEngine() { FinalizeDBEngine(); }

bool TDBEngine::ConnectToDB() { return dm_ && dm_->Connect(); }

void TDBEngine::DisconnectFromDB() {
    if (dm_) dm_->Disconnect();
}

// May run twice, as after an explicit call the destructor runs it again and finds nothing left to
// do.
void TDBEngine::FinalizeDBEngine() {
    dm_.reset();
    TModule& m = Module();
    std::lock_guard<std::mutex> lock(m.mutex);
    for (auto it = m.registry.begin(); it != m.registry.end(); ++it) {
        // Matched by pointer, not by key, so an engine that was refused a duplicate key does not
        // remove the entry of the one that holds it.
        if (it->second == this) {
            m.registry.erase(it);
            break;
        }
    }
}

TSQLiteConnection* TDBEngine::DBConnector() const { return dm_ ? &dm_->Connection() : nullptr; }

// Each engine has a single table component: a further call closes the rows an earlier caller may
// still be reading.
TDBTable& TDBEngine::FDTable() {
    if (!dm_) throw Exception("Database engine not initialized.");
    TDBTable& t = dm_->Table();
    t.SetTableName("");
    t.SetConnection(&dm_->Connection());
    return t;
}

std::string TDBEngine::ReadDBVersion() {
    if (!dm_) throw EDatabaseError("Database engine not initialized.");
    if (!dm_->IsConnected()) throw EDatabaseError("Database not connected.");
    bool empty = false;
    std::string version;
    try {
        TQueryHandle q = AcquireQuery();
        q->SetConnection(&dm_->Connection());
        // The first stored row counts; rowid gives "first" an order.
        q->Open("select DATA_VERSION from DBINFO order by rowid limit 1");
        // Only noted here and raised after the try block; thrown inside, it would be caught below
        // and get the "Error reading database version. " prefix.
        empty = q->IsEmpty();
        if (!empty) version = q->FieldByName("DATA_VERSION").AsString();
    } catch (const std::exception& e) {
        throw EDatabaseError(std::string("Error reading database version. ") + e.what());
    }
    if (empty) throw EDatabaseError("Nothing was returned from database.");
    return version;
}

// Failure texts come back in place of a version, so a caller that must tell them apart uses
// ReadDBVersion.
std::string TDBEngine::GetDBVersion() {
    try {
        return ReadDBVersion();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
}

bool TDBEngine::SetDBVersion(std::string_view version) {
    if (!dm_ || !dm_->IsConnected()) return false;
    TQueryHandle q = AcquireQuery();
    q->SetConnection(&dm_->Connection());
    // The version is bound as a parameter, so quotes in it need no escaping. The result is true
    // even when DBINFO has no row to update.
    q->SetSQL("update DBINFO set DATA_VERSION = :VERSION");
    q->ParamByName("VERSION").SetAsString(version);
    q->ExecSQL();
    return true;
}

void TDBEngine::AttachDatabase(const std::string& dbFilename, std::string_view password) {
    std::error_code ec;
    // Tested before the connection, so a missing file raises even on a closed engine.
    if (!std::filesystem::exists(dbFilename, ec)) throw Exception("Error attaching database: " + dbFilename);
    if (!dm_ || !dm_->IsConnected()) return;
    TSQLiteConnection& c = dm_->Connection();
    // With just two schema names, one file of each kind can be attached at a time.
    const std::string_view schema = password.empty() ? "unencrypted" : "encrypted";
    // Attaching again (a fresh copy of the file) replaces the earlier attachment.
    if (c.IsAttached(schema)) c.Detach(schema);
    const std::string keyText = password.empty() ? std::string() : TdmDBEngine::GeneratePassword(password);
    RegisterPasswordSecrets(password, keyText);
    c.Attach(dbFilename, schema, keyText);
}

}  // namespace vx
