#pragma once
// The older product's Firebird databases, opened in-process through the system's
// libfbclient with the embedded engine only (never a server, never a client library
// from the older product's folder): connections with the UTF-8 character set,
// transactions, and queries with ":name" parameters whose rows are read into a dataset.
//
// Column types as the dataset holds them:
//   CHAR, VARCHAR, text BLOB  text (CHAR without its pad blanks; a column of the
//                             character set NONE that is not UTF-8 is read as Windows-1252)
//   SMALLINT, INTEGER, BIGINT integers; with a scale (NUMERIC, DECIMAL) the exact decimal
//                             as text, with the process-wide decimal separator
//   FLOAT, DOUBLE PRECISION   numbers
//   DATE, TIME, TIMESTAMP     day numbers (days since 1899-12-30; a time is the fraction)
//   BOOLEAN                   Booleans
// Any other type (binary BLOB, ARRAY ...) is refused with EFirebirdUnreadableColumn when
// the query opens.
#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset.h"
#include "platform/sqlite.h"

namespace vx {

// A failure of the database engine or of this layer; the message is the engine's text.
class EFirebirdError : public EDatabaseError {
public:
    explicit EFirebirdError(const std::string& message, long sqlCode = 0) : EDatabaseError(message), sqlCode_(sqlCode) {}
    long SQLCode() const { return sqlCode_; }

private:
    long sqlCode_;
};

// A result column of a type the dataset cannot hold; raised before any row is read.
class EFirebirdUnreadableColumn : public EFirebirdError {
public:
    EFirebirdUnreadableColumn(const std::string& message, std::string column)
        : EFirebirdError(message), column_(std::move(column)) {}
    const std::string& Column() const { return column_; }

private:
    std::string column_;
};

// Firebird's day 0 (1858-11-17) counted from the program's day 0 (1899-12-30).
inline constexpr int kFirebirdDateOffset = 15018;
// Firebird times count ten-thousandths of a second.
inline constexpr double kFirebirdTimeUnitsPerDay = 864000000.0;

// The embedded engine's lock and temporary folders (FIREBIRD_LOCK, FIREBIRD_TMP), made
// private (0700, our own, no link) before the engine first starts; the engine's shared
// default under /tmp is never used. Without a call, the first connection takes
// <lock folder>/firebird-lock and <lock folder>/firebird-tmp (platform/namedlock.h).
// Raises when a folder cannot be made private, or when the engine runs with others.
void PrepareFirebirdEngine(const std::string& lockFolder, const std::string& tempFolder);
// Stops the engine's threads; run once before the program ends, after the last
// connection is closed.
void ShutdownFirebirdEngine();

// The path of relativePath ("DB\CRM.fdb" or "DB/CRM.fdb") under folder, each part
// matched without regard to letter case when it does not exist as written (an exact
// name wins; among several others the first by name). Parts not found stay as written.
std::string FindPathIgnoringCase(const std::string& folder, std::string_view relativePath);

struct TFirebirdConnectParams {
    std::string Database;  // a local file path
    std::string UserName;
    std::string Password;  // never logged; the embedded engine does not check it
    std::string CharacterSet = "UTF8";
};

// One attachment. Queries keep a pointer to it: close them before it goes.
class TFirebirdConnection {
public:
    TFirebirdConnection() = default;
    ~TFirebirdConnection();  // closes; errors are dropped
    TFirebirdConnection(const TFirebirdConnection&) = delete;
    TFirebirdConnection& operator=(const TFirebirdConnection&) = delete;

    // Attaches to the file with the embedded engine; raises EFirebirdError.
    void Open(const TFirebirdConnectParams& params);
    // Rolls back an open transaction and detaches.
    void Close();
    bool IsOpen() const { return db_ != 0; }

    // A new database file (for the tests' fixtures): with its default character set
    // (a name of letters, digits and "_"), dialect 3, and forced writes as asked.
    static void CreateDatabase(const TFirebirdConnectParams& params, std::string_view defaultCharacterSet,
                               bool forcedWrites = true);

    // An explicit transaction: statements run in it until Commit or Rollback. Without
    // one each statement runs in a transaction of its own, committed when it is done.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return tr_ != 0; }

    // Runs one statement without parameters or rows (DDL, for instance).
    void ExecSQL(std::string_view sql);

    // For queries: the handles, and a number that changes with every attachment.
    unsigned int DatabaseHandle() const { return db_; }
    unsigned int& TransactionHandle() { return tr_; }
    std::uint64_t AttachmentSerial() const { return serial_; }

private:
    unsigned int db_ = 0;
    unsigned int tr_ = 0;
    std::uint64_t serial_ = 0;
};

// How the engine describes a result column.
struct TFirebirdColumn {
    std::string Name;  // the alias the statement gives
    short SQLType = 0;  // SQL_VARYING, SQL_TEXT, SQL_LONG ... without the null flag
    short SubType = 0;  // character set of a text column, subtype of a BLOB
    short Scale = 0;    // scale of a number, character set of a text BLOB
    short Length = 0;   // bytes
    bool Nullable = false;
    // CHAR, VARCHAR or a text BLOB.
    bool IsText() const;
};

// A statement with ":name" parameters (matched without case; a name may stand more than
// once). Open reads every row into memory; RecordCount is then the number of rows.
class TFirebirdQuery : public TDataSet {
public:
    TFirebirdQuery();
    explicit TFirebirdQuery(TFirebirdConnection* connection);
    ~TFirebirdQuery() override;

    void SetConnection(TFirebirdConnection* connection);
    const std::string& SQL() const { return sql_; }
    // Closes the query; the parameters are read from the text and have no values.
    void SetSQL(std::string_view sql);

    std::vector<TParam>& Params() { return params_; }
    TParam& ParamByName(std::string_view name);  // raises "Parameter 'X' not found"
    TParam* FindParam(std::string_view name);

    void Open();
    void Open(std::string_view sql) {
        SetSQL(sql);
        Open();
    }
    // Runs a statement that returns no rows. A parameter without a value is NULL.
    void ExecSQL();

    // The columns of the open result, in order.
    const std::vector<TFirebirdColumn>& Columns() const { return columns_; }

private:
    struct TStatement;
    void Run(bool collectRows);
    void FreeStatement();

    TFirebirdConnection* connection_ = nullptr;
    std::string sql_;
    std::string engineSql_;                  // with "?" for each parameter
    std::vector<std::string> placeholders_;  // the parameter of each "?"
    std::vector<TParam> params_;
    std::vector<TFirebirdColumn> columns_;
    std::unique_ptr<TStatement> statement_;  // prepared once per text and attachment
};

// The SQL text with each ":name" outside literals, quoted names and comments replaced
// by "?", and the names in order of appearance (repeats included).
std::string ReplaceParameterMarkers(std::string_view sql, std::vector<std::string>& names);

// The exact decimal of a scaled integer (value x 10^scale, scale <= 0) with the given
// separator: (12345, -2) gives "123.45", (-5, -3) "-0.005".
std::string ScaledIntegerText(std::int64_t value, int scale, char decimalSeparator);

}  // namespace vx
