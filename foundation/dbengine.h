#pragma once
// The database engine: one engine per open SQLite database, registered process-wide
// under the lower-case file name; query objects and memory tables handed out either
// new (the default) or from fixed pools, and given back through FreeObject or the
// handles below.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/memtable.h"
#include "platform/sqlite.h"

namespace vx {

// Module settings, taken once when the module is initialised.
struct TDBEngineSettings {
    std::int64_t CacheSizeBytes = 41943040;  // DBCACHESIZE, in bytes
    bool TracingConfigured = false;          // ENABLE_DB_TRACING: makes the trace monitor
    bool CreateDynamically = true;           // CREATEDBCOMPONENTSDYNAMICALLY; false: pools
};

// Reads the settings from the configuration; run once during start-up, after the
// configuration step.
void InitializeDBEngineModule();
// With explicit settings (start-up and tests). Raises when pooled objects are still
// taken, since their owners would keep pointers into the old pools.
void InitializeDBEngineModule(const TDBEngineSettings& settings);
const TDBEngineSettings& DBEngineSettings();
bool DBPoolMode();

inline constexpr int kQueryPoolSize = 10;
inline constexpr int kMemTablePoolSize = 50;

// The table component of an engine: the caller names a table and opens it; the rows
// and columns of "select * from" the quoted name are read. A name that no table of
// the connection has raises "no such table: X".
class TDBTable : public TQuery {
public:
    const std::string& TableName() const { return tableName_; }
    void SetTableName(std::string name);
    void Open();

private:
    std::string tableName_;
};

// The data module: one connection and its parameters.
class TdmDBEngine {
public:
    TdmDBEngine(const std::string& dbPath, std::string_view dbPassword, bool isReadOnly, bool tracing);
    ~TdmDBEngine();  // disconnects

    bool Connect();
    void Disconnect();
    bool IsConnected() const { return connection_.IsOpen(); }
    bool IsReadOnly() const { return readOnly_; }
    bool EnabledDBTracing() const { return tracing_; }
    // Stores the key text of a password (empty for an empty password).
    void SetPassword(std::string_view password);
    bool HasPassword() const { return !keyText_.empty(); }
    const std::string& DBPath() const { return dbPath_; }

    TSQLiteConnection& Connection() { return connection_; }
    TDBTable& Table() { return table_; }

    static std::string GeneratePassword(std::string_view unencPassword);
    // Encrypts a plain (or empty) database file in place with the key text of the password.
    static void EncryptDatabase(const std::string& database, std::string_view password);

private:
    std::string dbPath_;
    bool readOnly_;
    bool tracing_;
    std::string keyText_;
    TConnectionOptions options_;
    TSQLiteConnection connection_;
    TDBTable table_;
};

class TDBEngine {
public:
    // InitializeDBEngine: makes the data module and registers the engine under the
    // lower-cased full path (useDBFullPathName) or file name, unless that key is
    // registered already. Does not connect. An empty password means none.
    TDBEngine(const std::string& dbPath, std::string_view dbPassword, bool isReadOnly, bool useDBFullPathName,
              bool dbTracing);
    ~TDBEngine();  // FinalizeDBEngine
    TDBEngine(const TDBEngine&) = delete;
    TDBEngine& operator=(const TDBEngine&) = delete;

    // Opens the connection; errors are logged, not raised. An open connection stays
    // as it is (with its attached files): to read a file that was replaced meanwhile,
    // DisconnectFromDB first.
    bool ConnectToDB();
    void DisconnectFromDB();  // errors swallowed
    // Frees the data module and removes this engine from the registry.
    void FinalizeDBEngine();

    // The version text, or "Database engine not initialized.", "Database not connected.",
    // "Nothing was returned from database." or "Error reading database version. " + message.
    std::string GetDBVersion();
    // The version; raises EDatabaseError with one of the texts above when there is none.
    std::string ReadDBVersion();
    // Sets DATA_VERSION of every DBINFO row; false without an open connection; raises
    // the statement's error.
    bool SetDBVersion(std::string_view version);
    static std::string GetDBEngineVersion() { return "1.0.0.0"; }

    // The connection, or none without a data module.
    TSQLiteConnection* DBConnector() const;
    bool IsConnected() const { return dm_ && dm_->IsConnected(); }
    // The table component, closed, unnamed and bound to this engine's connection.
    TDBTable& FDTable();
    const std::string& RegistryKey() const { return key_; }

    // Attaches another file as schema "encrypted" (with the key text of the password)
    // or "unencrypted" (empty password); raises "Error attaching database: <file>" for
    // a missing file; does nothing without an open connection. A file attached under
    // the same name before is detached first.
    void AttachDatabase(const std::string& dbFilename, std::string_view password);
    static void EncryptDatabase(const std::string& dbFilename, std::string_view password) {
        TdmDBEngine::EncryptDatabase(dbFilename, password);
    }

private:
    std::unique_ptr<TdmDBEngine> dm_;
    std::string key_;
};

// Look-up by the lower-cased name; an unregistered name raises
// "Could not get database connector for %s. Database is not yet connected!" /
// "Could not get database engine for %s. Database is not yet connected!".
TSQLiteConnection& GetConnectorForDB(std::string_view dbName);
TDBEngine& GetEngineForDB(std::string_view dbName);

// Gives back a pooled object (closed, reset, free again) or frees any other one.
void FreeObject(TQuery* query);
void FreeObject(TMemTable* table);

struct TDBObjectRelease {
    void operator()(TQuery* q) const { FreeObject(q); }
    void operator()(TMemTable* t) const { FreeObject(t); }
};
using TQueryHandle = std::unique_ptr<TQuery, TDBObjectRelease>;
using TMemTableHandle = std::unique_ptr<TMemTable, TDBObjectRelease>;

// A query: closed, unfiltered, no connection, no SQL, no parameters. In pool mode the
// 11th without a release raises "Could not obtain an available database connection."
TQueryHandle AcquireQuery();
// A memory table: closed, no column definitions, unfiltered. In pool mode the 51st
// raises "Could not obtain an available memory dataset."
TMemTableHandle AcquireMemTable();
// AcquireQuery bound to the connection of the named database.
TQueryHandle NewQueryForDB(std::string_view dbName);

// The trace file of the engines with tracing on ("" when no monitor exists).
std::string DBTraceFileName();

}  // namespace vx
