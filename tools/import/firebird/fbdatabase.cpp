/*
 * Gives the tools typed access to a Firebird database through the engine's C interface. A
 * connection owns one attachment and at most one transaction. A query prepares its text once per
 * attachment, binds its parameters anew on each run, and on Open reads the whole result into
 * memory before handing it to the dataset. Statements join the connection's open transaction, or
 * else run in a short one of their own that is committed on success and rolled back on an
 * exception. Before the engine is first used, its lock and temporary folders must be settled,
 * which the connection does itself when nobody has named them. Engine errors come back as status
 * vectors and leave here as EFirebirdError.
 */
#include "tools/import/firebird/fbdatabase.h"

#include <ibase.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/formatsettings.h"
#include "platform/namedlock.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"

namespace vx {

static_assert(sizeof(FB_API_HANDLE) == sizeof(unsigned int), "handles are kept as unsigned int");

namespace {

// Character set numbers of the engine.
constexpr short kFirebirdCharsetNone = 0;
constexpr short kFirebirdCharsetUtf8 = 4;

// ---------------------------------------------------------------------------------
// Engine folders

struct TEngineState {
    // Guards the other fields. SetEngineFoldersLocked takes no lock itself, so its callers must
    // hold this one; the mutex is not recursive.
    std::mutex mutex;
    // Set once both folders exist and the environment names them; it stays set after a shutdown,
    // so the next start uses the same folders unless others are named.
    bool prepared = false;
    // While this is set the folders are fixed: a request for different ones is refused.
    bool started = false;
    std::string lockFolder, tempFolder;
};

// Allocated once and not destroyed, so a connection closed during the destruction of static
// objects at exit still finds a live mutex and state.
TEngineState& Engine() {
    static TEngineState* state = new TEngineState;
    return *state;
}

// A folder of ours alone: made when missing, a real folder (no link) owned by us, 0700.
void MakeFirebirdFolderPrivate(const std::string& folder, std::string_view use) {
    // Throws, so each check below may rely on the ones before it having passed.
    auto refuse = [&](const std::string& why) {
        throw EFirebirdError("The folder " + folder + " cannot be used for the database engine's " + std::string(use) +
                             ": " + why);
    };
    if (folder.empty()) refuse("no folder is named");
    std::error_code ec;
    // The error code is not tested here: the folder may have been there already, and lstat below
    // decides. The code only serves to give the better reason when the folder is still missing.
    std::filesystem::create_directories(folder, ec);
    struct stat st {};
    // lstat looks at the entry itself and not at what it points to, so a symbolic link to a folder
    // fails the S_ISDIR test below.
    if (::lstat(folder.c_str(), &st) != 0) refuse(ec ? ec.message() : std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) refuse("it is not a folder");
    if (st.st_uid != ::geteuid()) refuse("it belongs to another user");
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) refuse(std::strerror(errno));
}

// Asking again for the folders in force succeeds at any time. Other folders are accepted only
// while the engine is not started, because it takes its folders from the environment when it
// starts. The state changes only after both folders pass, so a refusal leaves the former choice in
// force.
void SetEngineFoldersLocked(TEngineState& s, const std::string& lockFolder, const std::string& tempFolder) {
    if (s.prepared) {
        if (s.lockFolder == lockFolder && s.tempFolder == tempFolder) return;
        if (s.started) throw EFirebirdError("The database engine already runs with other folders.");
    }
    MakeFirebirdFolderPrivate(lockFolder, "locks");
    MakeFirebirdFolderPrivate(tempFolder, "temporary files");
    ::setenv("FIREBIRD_LOCK", lockFolder.c_str(), 1);
    ::setenv("FIREBIRD_TMP", tempFolder.c_str(), 1);
    s.lockFolder = lockFolder;
    s.tempFolder = tempFolder;
    s.prepared = true;
}

// Before every call that may start the engine.
void EnsureEngineFolders() {
    TEngineState& s = Engine();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.prepared) {
        // Nobody called PrepareFirebirdEngine first, so both folders go below the program's own
        // lock folder.
        const std::string base = LockFolder();
        if (base.empty()) throw EFirebirdError("There is no private folder for the database engine's locks.");
        SetEngineFoldersLocked(s, base + "/firebird-lock", base + "/firebird-tmp");
    }
    // Set before the caller's engine call and kept even if that call fails, since the engine may
    // have been loaded and have read its folders by then.
    s.started = true;
}

// ---------------------------------------------------------------------------------
// Status vectors

std::string StatusText(const ISC_STATUS* status) {
    std::string text;
    char buffer[1024];
    const ISC_STATUS* p = status;
    // Each call writes one message and moves p to the next one; zero means that none is left. A
    // vector with two messages gives "first - second".
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.empty()) text += " - ";
        text += buffer;
    }
    return text.empty() ? std::string("Unknown database engine error.") : text;
}

// The vector starts with the tag 1 followed by the error code. A zero code means success, also
// when warnings follow it.
bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

[[noreturn]] void RaiseStatus(const ISC_STATUS* status) {
    throw EFirebirdError(StatusText(status), isc_sqlcode(status));
}

void Check(const ISC_STATUS* status) {
    if (Failed(status)) RaiseStatus(status);
}

// ---------------------------------------------------------------------------------
// Parameter blocks

class TParameterBlock {
public:
    // Builds the byte string that attach and create calls take: a version byte, then entries of a
    // tag, a length byte and the value.
    explicit TParameterBlock(char version) { bytes_.push_back(version); }
    void AddText(char tag, std::string_view value, std::string_view what) {
        // The length has one byte in the block, so 255 is the most it can tell; a longer value
        // would shift every entry after it.
        if (value.size() > 255) throw EFirebirdError("The " + std::string(what) + " is longer than 255 bytes.");
        bytes_.push_back(tag);
        bytes_.push_back(static_cast<char>(value.size()));
        bytes_.insert(bytes_.end(), value.begin(), value.end());
    }
    void AddInteger(char tag, std::uint32_t value) {
        bytes_.push_back(tag);
        bytes_.push_back(4);
        // Integers go in lowest byte first, whatever the machine's own order: dialect 3 becomes
        // the length 4 and then 3, 0, 0, 0.
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    void AddTag(char tag) { bytes_.push_back(tag); }
    const char* Data() const { return bytes_.data(); }
    short Size() const { return static_cast<short>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

// Letters, digits and underscore of ASCII only, tested by range so that the locale has no say. An
// empty name fails.
bool IsPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Credentials, character set and the embedded engine as the only provider.
TParameterBlock AttachBlock(const TFirebirdConnectParams& params) {
    if (!IsPlainName(params.CharacterSet))
        throw EFirebirdError("The character set name \"" + params.CharacterSet + "\" is not valid.");
    TParameterBlock dpb(isc_dpb_version1);
    // An empty user name or password is left out altogether instead of being sent as an empty
    // entry.
    if (!params.UserName.empty()) dpb.AddText(isc_dpb_user_name, params.UserName, "user name");
    if (!params.Password.empty()) dpb.AddText(isc_dpb_password, params.Password, "password");
    dpb.AddText(isc_dpb_lc_ctype, params.CharacterSet, "character set");
    dpb.AddText(isc_dpb_config, "Providers=Engine12", "engine setting");
    return dpb;
}

// Read-committed, writable, waiting for locks: the one kind of transaction the tools use.
const char kTransactionBlock[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                  isc_tpb_wait};

void StartTransactionOn(isc_db_handle& db, isc_tr_handle& tr) {
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(sizeof kTransactionBlock),
                          kTransactionBlock);
    Check(status);
}

// A transaction for one statement when the connection has none open.
class TStatementTransaction {
public:
    // Joins the connection's transaction when there is one, and then own_ stays 0. That zero is
    // what tells the other methods that commit and rollback belong to the caller.
    explicit TStatementTransaction(TFirebirdConnection& c) : connection_(c) {
        if (c.InTransaction()) return;
        isc_db_handle db = c.DatabaseHandle();
        StartTransactionOn(db, own_);
    }
    ~TStatementTransaction() {
        // Reached with a handle only when Commit was not called or failed. The result is ignored,
        // because an exception thrown here during unwinding would end the program.
        if (!own_) return;
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &own_);
    }
    isc_tr_handle& Handle() { return own_ ? own_ : connection_.TransactionHandle(); }
    void Commit() {
        if (!own_) return;
        ISC_STATUS_ARRAY status;
        // The client library zeroes the handle on success, so the destructor then has nothing to
        // do. After a failure the handle stays and the destructor rolls it back.
        isc_commit_transaction(status, &own_);
        Check(status);
    }

private:
    TFirebirdConnection& connection_;
    isc_tr_handle own_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------
// Engine and paths

void PrepareFirebirdEngine(const std::string& lockFolder, const std::string& tempFolder) {
    TEngineState& s = Engine();
    std::lock_guard<std::mutex> lock(s.mutex);
    SetEngineFoldersLocked(s, lockFolder, tempFolder);
}

// Does nothing unless the engine was started through EnsureEngineFolders. Afterwards
// PrepareFirebirdEngine may name other folders again.
void ShutdownFirebirdEngine() {
    TEngineState& s = Engine();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.started) return;
    fb_shutdown(0, fb_shutrsn_app_stopped);
    s.started = false;
}

// Resolves a path written for a file system that ignores case, with either slash, one part at a
// time. With a folder "Data" on disk, "data\x.fdb" gives "Data/x.fdb" below the given folder.
// Empty parts and "." are skipped, so doubled or leading slashes do no harm. The result need not
// exist.
std::string FindPathIgnoringCase(const std::string& folder, std::string_view relativePath) {
    namespace fs = std::filesystem;
    fs::path current(folder);
    std::string part;
    auto step = [&](const std::string& name) {
        if (name.empty() || name == ".") return;
        std::error_code ec;
        // An exact match wins over one that differs in case, and the folder is then not listed at
        // all. ".." is appended without a look at the disk.
        if (name == ".." || fs::exists(current / name, ec)) {
            current /= name;
            return;
        }
        std::vector<std::string> matches;
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            if (SameText(entry, name)) matches.push_back(entry);
        }
        // The order of a folder listing is not fixed, so sorting makes the choice among several
        // matches the same on every run.
        std::sort(matches.begin(), matches.end());
        // Without a match, or when the folder cannot be listed, the part stays as written, so the
        // later open fails with a path the user recognises.
        current /= matches.empty() ? name : matches.front();
    };
    for (char c : relativePath) {
        if (c == '\\' || c == '/') {
            step(part);
            part.clear();
        } else {
            part += c;
        }
    }
    step(part);
    return current.string();
}

// ---------------------------------------------------------------------------------
// Connection

TFirebirdConnection::~TFirebirdConnection() {
    // Close raises when the detach fails, and an exception leaving a destructor would end the
    // program.
    try {
        Close();
    } catch (...) {
    }
}

// Ends the former attachment first, with its transaction rolled back. If the new attach fails, the
// connection stays closed, since db_ is set only after the check.
void TFirebirdConnection::Open(const TFirebirdConnectParams& params) {
    Close();
    EnsureEngineFolders();
    const TParameterBlock dpb = AttachBlock(params);
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_attach_database(status, 0, params.Database.c_str(), &db, dpb.Size(), dpb.Data());
    Check(status);
    db_ = db;
    // The serial tells attachments apart. A query keeps the serial its statement was prepared
    // under and so notices that the handle belongs to an earlier attachment.
    ++serial_;
}

// An open transaction is rolled back, not committed. Both fields are cleared before the detach is
// checked, so even when this raises, the object counts as closed and a second call does nothing.
void TFirebirdConnection::Close() {
    if (!db_) return;
    ISC_STATUS_ARRAY status;
    if (tr_) {
        isc_tr_handle tr = tr_;
        isc_rollback_transaction(status, &tr);
        tr_ = 0;
    }
    isc_db_handle db = db_;
    db_ = 0;
    ++serial_;
    isc_detach_database(status, &db);
    Check(status);
}

// Creates the file and detaches again without touching db_, so an attachment this object has stays
// as it is and the new database still needs Open. The character set in params is that of the
// connection; defaultCharacterSet is the one for columns declared without their own.
void TFirebirdConnection::CreateDatabase(const TFirebirdConnectParams& params, std::string_view defaultCharacterSet,
                                         bool forcedWrites) {
    if (!IsPlainName(defaultCharacterSet))
        throw EFirebirdError("The character set name \"" + std::string(defaultCharacterSet) + "\" is not valid.");
    EnsureEngineFolders();
    TParameterBlock dpb = AttachBlock(params);
    dpb.AddText(isc_dpb_set_db_charset, defaultCharacterSet, "character set");
    dpb.AddInteger(isc_dpb_sql_dialect, 3);
    dpb.AddInteger(isc_dpb_force_write, forcedWrites ? 1 : 0);
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_create_database(status, 0, params.Database.c_str(), &db, dpb.Size(), dpb.Data(), 0);
    Check(status);
    isc_detach_database(status, &db);
    Check(status);
}

// Until Commit or Rollback, every statement run on this connection, by ExecSQL here or by a query,
// joins this transaction and is kept or undone with it.
void TFirebirdConnection::StartTransaction() {
    if (!db_) throw EFirebirdError("The database is not open.");
    if (tr_) throw EFirebirdError("A transaction is open already.");
    isc_db_handle db = db_;
    isc_tr_handle tr = 0;
    StartTransactionOn(db, tr);
    tr_ = tr;
}

void TFirebirdConnection::Commit() {
    if (!tr_) return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = tr_;
    isc_commit_transaction(status, &tr);
    Check(status);
    // Cleared only after a successful commit: when the commit fails, the transaction remains open
    // for the caller to roll back.
    tr_ = 0;
}

void TFirebirdConnection::Rollback() {
    if (!tr_) return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = tr_;
    // Cleared before the call, unlike in Commit: after a rollback, even a failed one, the
    // connection holds no transaction.
    tr_ = 0;
    isc_rollback_transaction(status, &tr);
    Check(status);
}

void TFirebirdConnection::ExecSQL(std::string_view sql) {
    if (!db_) throw EFirebirdError("The database is not open.");
    TStatementTransaction tx(*this);
    ISC_STATUS_ARRAY status;
    isc_db_handle db = db_;
    const std::string text(sql);
    isc_dsql_execute_immediate(status, &db, &tx.Handle(), 0, text.c_str(), SQL_DIALECT_V6, nullptr);
    Check(status);
    tx.Commit();
}

// ---------------------------------------------------------------------------------
// Columns and values

bool TFirebirdColumn::IsText() const {
    return SQLType == SQL_TEXT || SQLType == SQL_VARYING || (SQLType == SQL_BLOB && SubType == isc_blob_text);
}

// Writes an integer stored with a decimal scale as exact text, without going through a double.
// Value 5 with scale -2 is padded to "005" and becomes "0.05"; -1234 gives "-12.34"; 5 with scale
// 2 gives "500".
std::string ScaledIntegerText(std::int64_t value, int scale, char decimalSeparator) {
    const bool negative = value < 0;
    // Negated as an unsigned number, because the smallest 64-bit value has no positive counterpart
    // in the signed type.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    const std::size_t places = scale < 0 ? static_cast<std::size_t>(-scale) : 0;
    if (scale > 0) digits.append(static_cast<std::size_t>(scale), '0');
    if (places > 0) {
        if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
        digits.insert(digits.size() - places, 1, decimalSeparator);
    }
    return negative ? "-" + digits : digits;
}

namespace {

// The dataset's type of a column; unknown types are refused here, before any row.
TFieldType FieldTypeOfFirebirdColumn(const TFirebirdColumn& c) {
    switch (c.SQLType) {
        case SQL_TEXT:
        case SQL_VARYING: return TFieldType::ftString;
        // Whole numbers keep an integer type, while those with decimals become text so that no
        // digit is lost. ScaledValue makes the same choice by the same sign of the scale; the two
        // must change together or values will not fit their field.
        case SQL_SHORT: return c.Scale < 0 ? TFieldType::ftString : TFieldType::ftSmallint;
        case SQL_LONG: return c.Scale < 0 ? TFieldType::ftString : TFieldType::ftInteger;
        case SQL_INT64: return c.Scale < 0 ? TFieldType::ftString : TFieldType::ftLargeint;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return TFieldType::ftFloat;
        case SQL_TYPE_DATE: return TFieldType::ftDate;
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP: return TFieldType::ftDateTime;
        case SQL_BOOLEAN: return TFieldType::ftBoolean;
        case SQL_BLOB:
            if (c.SubType == isc_blob_text) return TFieldType::ftMemo;
            break;
        default: break;
    }
    throw EFirebirdUnreadableColumn("The column " + c.Name + " has a type that cannot be read (Firebird type " +
                                        std::to_string(c.SQLType) + ", subtype " + std::to_string(c.SubType) + ").",
                                    c.Name);
}

// Copies the bytes out instead of casting the pointer, so the buffer needs neither the alignment
// nor the type of T.
template <class T>
T ReadAs(const char* data) {
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

TDateTime FirebirdDateToDateTime(ISC_DATE date) { return static_cast<double>(date) - kFirebirdDateOffset; }
TDateTime FirebirdTimeToDateTime(ISC_TIME time) { return static_cast<double>(time) / kFirebirdTimeUnitsPerDay; }

// Text of a column of the character set NONE comes as stored: Windows-1252 unless it is UTF-8.
std::string FirebirdText(std::string bytes, short characterSet) {
    // A lone byte E9 is not valid UTF-8 and is read as Windows-1252, an e with an acute accent.
    // Text that happens to be valid UTF-8 is kept, plain ASCII included, where both readings
    // agree.
    if (characterSet == kFirebirdCharsetNone && !IsValidUtf8(bytes)) return Windows1252ToUtf8(bytes);
    return bytes;
}

TValue ScaledValue(std::int64_t value, short scale) {
    if (scale >= 0) return TValue(static_cast<long long>(value));
    return TValue(ScaledIntegerText(value, scale, FormatSettings().DecimalSeparator));
}

void SplitDateTime(TDateTime value, ISC_TIMESTAMP& ts) {
    // floor and not truncation, so the time part is not negative before day zero either: -1.25
    // gives day -2 and three quarters of a day. Reading adds date and time the same way and gets
    // -1.25 back.
    double day = std::floor(value);
    double units = std::round((value - day) * kFirebirdTimeUnitsPerDay);
    // Rounding can reach a full day when the value lies just before midnight; that is midnight of
    // the next day, as a time of 24 hours is out of range.
    if (units >= kFirebirdTimeUnitsPerDay) {
        day += 1;
        units = 0;
    }
    ts.timestamp_date = static_cast<ISC_DATE>(day + kFirebirdDateOffset);
    ts.timestamp_time = static_cast<ISC_TIME>(units);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Parameter markers

std::string ReplaceParameterMarkers(std::string_view sql, std::vector<std::string>& names) {
    // Turns ":name" into the engine's "?" and lists the names in order of appearance, repeats
    // included, so entry i belongs to the i-th marker. "A = :ID or B = :ID" becomes "A = ? or B =
    // ?" with ID listed twice. Literals, quoted names and comments are copied unchanged, so a
    // colon in '12:30' is no marker.
    names.clear();
    std::string out;
    out.reserve(sql.size());
    const std::size_t n = sql.size();
    std::size_t i = 0;
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    while (i < n) {
        const char c = sql[i];
        // Copied whole up to the closing quote, or to the end of the text when there is none. In
        // 'it''s :x' the doubled quote does not end the literal, so :x stays text.
        if (c == '\'' || c == '"') {
            // A doubled quote stands for itself inside the literal or name.
            std::size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const std::size_t e = sql.find('\n', i);
            const std::size_t j = e == std::string_view::npos ? n : e;
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t e = sql.find("*/", i + 2);
            const std::size_t j = e == std::string_view::npos ? n : e + 2;
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == ':' && i + 1 < n && isNameChar(sql[i + 1]) && sql[i + 1] != '$') {
            std::size_t j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            names.emplace_back(sql.substr(i + 1, j - i - 1));
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------
// Query

struct TFirebirdQuery::TStatement {
    // One prepared statement with its descriptors and buffers. It has no destructor that drops the
    // handle: FreeStatement must do so while the attachment lives, and destroying the object alone
    // releases only memory.
    isc_stmt_handle handle = 0;
    std::uint64_t serial = 0;
    // XSQLDA ends in an array whose length is known only at run time, so the descriptors live in
    // raw bytes and are viewed through out() and in(). Replacing an area invalidates pointers
    // taken from it.
    std::vector<char> outArea, inArea;
    XSQLDA* out() { return reinterpret_cast<XSQLDA*>(outArea.data()); }
    XSQLDA* in() { return reinterpret_cast<XSQLDA*>(inArea.data()); }
    // One buffer per column and parameter, with its null indicator.
    std::vector<std::unique_ptr<char[]>> outData, inData;
    std::vector<short> outNull, inNull;

    static std::vector<char> Area(int count) {
        std::vector<char> area(XSQLDA_LENGTH(std::max(count, 1)), 0);
        XSQLDA* d = reinterpret_cast<XSQLDA*>(area.data());
        d->version = SQLDA_VERSION1;
        // sqln is the room we offer, sqld what the engine reports as needed. Room for one entry is
        // kept even when the count is zero.
        d->sqln = static_cast<ISC_SHORT>(std::max(count, 1));
        return area;
    }
};

TFirebirdQuery::TFirebirdQuery() = default;
TFirebirdQuery::TFirebirdQuery(TFirebirdConnection* connection) : connection_(connection) {}
TFirebirdQuery::~TFirebirdQuery() { FreeStatement(); }

void TFirebirdQuery::FreeStatement() {
    if (!statement_) return;
    // A statement of an attachment that has ended went with it.
    if (statement_->handle && connection_ && connection_->IsOpen() &&
        connection_->AttachmentSerial() == statement_->serial) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &statement_->handle, DSQL_drop);
    }
    statement_.reset();
}

void TFirebirdQuery::SetConnection(TFirebirdConnection* connection) {
    // Must come before the pointer changes: FreeStatement drops the handle through the connection
    // it was made on.
    Close();
    FreeStatement();
    connection_ = connection;
}

void TFirebirdQuery::SetSQL(std::string_view sql) {
    Close();
    FreeStatement();
    sql_ = std::string(sql);
    // Placeholders keep one entry per marker, while params_ gets one per name regardless of case:
    // ":Id" and ":ID" are two markers fed by one parameter. New SQL discards the values set
    // before.
    engineSql_ = ReplaceParameterMarkers(sql_, placeholders_);
    params_.clear();
    for (const std::string& name : placeholders_) {
        if (!FindParam(name)) params_.emplace_back(name);
    }
}

TParam* TFirebirdQuery::FindParam(std::string_view name) {
    for (TParam& p : params_) {
        if (SameText(p.Name(), name)) return &p;
    }
    return nullptr;
}

TParam& TFirebirdQuery::ParamByName(std::string_view name) {
    TParam* p = FindParam(name);
    if (!p) RaiseError("Parameter '" + std::string(name) + "' not found");
    return *p;
}

void TFirebirdQuery::Open() {
    Close();
    Run(true);
}

void TFirebirdQuery::ExecSQL() {
    Close();
    Run(false);
}

namespace {

// Binds one value to a "?" of the statement: the value's own type, which the engine
// converts to the parameter's.
void BindFirebirdValue(XSQLVAR& var, const TValue& value, std::unique_ptr<char[]>& data, short& nullFlag) {
    // The descriptor keeps pointers to data and nullFlag, so both must stay in place until the
    // statement has run. The low bit set in each type below marks the value as nullable, which
    // makes the engine read the indicator.
    var.sqlind = &nullFlag;
    var.sqlscale = 0;
    nullFlag = 0;
    auto area = [&](std::size_t size) {
        data = std::make_unique<char[]>(std::max<std::size_t>(size, 1));
        var.sqldata = data.get();
        var.sqllen = static_cast<ISC_SHORT>(size);
    };
    switch (value.Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null:
            // A null has no type of its own here, so it goes as an empty text with the indicator
            // at -1.
            var.sqltype = static_cast<ISC_SHORT>(SQL_TEXT | 1);
            var.sqlsubtype = 0;
            area(0);
            nullFlag = -1;
            return;
        case TValueKind::Boolean: {
            var.sqltype = SQL_BOOLEAN | 1;
            area(1);
            data[0] = value.AsBoolean() ? 1 : 0;
            return;
        }
        case TValueKind::Integer: {
            var.sqltype = SQL_INT64 | 1;
            area(sizeof(ISC_INT64));
            const ISC_INT64 v = value.AsInteger();
            std::memcpy(data.get(), &v, sizeof v);
            return;
        }
        case TValueKind::Float: {
            var.sqltype = SQL_DOUBLE | 1;
            area(sizeof(double));
            const double v = value.AsFloat();
            std::memcpy(data.get(), &v, sizeof v);
            return;
        }
        case TValueKind::DateTime: {
            var.sqltype = SQL_TIMESTAMP | 1;
            area(sizeof(ISC_TIMESTAMP));
            ISC_TIMESTAMP ts;
            SplitDateTime(value.AsFloat(), ts);
            std::memcpy(data.get(), &ts, sizeof ts);
            return;
        }
        case TValueKind::Text: {
            const std::string& text = *value.TextPtr();
            // The length field is a signed 16-bit number, and a longer text would come out
            // negative or cut.
            if (text.size() > 32767) throw EFirebirdError("A parameter text is longer than 32767 bytes.");
            var.sqltype = SQL_TEXT | 1;
            // Our texts are UTF-8 whatever the connection's character set.
            var.sqlsubtype = kFirebirdCharsetUtf8;
            area(text.size());
            std::memcpy(data.get(), text.data(), text.size());
            return;
        }
    }
}

// Reads a whole text blob by its id. The id means something only within the transaction that read
// the row, so this must run before that transaction ends.
std::string ReadTextBlob(isc_db_handle db, isc_tr_handle& tr, ISC_QUAD id) {
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_open_blob2(status, &db, &tr, &blob, &id, 0, nullptr);
    Check(status);
    std::string text;
    char buffer[8192];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof buffer, buffer);
        // isc_segment is no failure: the segment was longer than the buffer and the next call
        // gives its rest. A segment of 20000 bytes arrives as 8192, 8192 and 3616. Any other
        // nonzero result, the end included, leaves the loop.
        if (rc != 0 && status[1] != isc_segment) break;
        text.append(buffer, got);
    }
    const bool ended = status[1] == isc_segstr_eof;
    ISC_STATUS_ARRAY closeStatus;
    if (!ended) {
        // The message is built before the blob is closed, and the close has its own vector so that
        // it cannot overwrite the error being reported.
        const std::string why = StatusText(status);
        isc_close_blob(closeStatus, &blob);
        throw EFirebirdError(why, isc_sqlcode(status));
    }
    isc_close_blob(closeStatus, &blob);
    return text;
}

}  // namespace

// Prepares when needed, binds, executes and fetches for both Open and ExecSQL. Only Open asks for
// collectRows; ExecSQL reads rows to the end and drops them, so it also accepts column types the
// dataset cannot hold.
void TFirebirdQuery::Run(bool collectRows) {
    if (!connection_) RaiseError("No connection is set for the query");
    if (!connection_->IsOpen()) RaiseError("The database is not open.");
    // The connection was reopened since the statement was prepared. Its handle ended with the old
    // attachment, so only our memory is released and the text is prepared again below.
    if (statement_ && statement_->serial != connection_->AttachmentSerial()) statement_.reset();

    TStatementTransaction tx(*connection_);
    isc_db_handle db = connection_->DatabaseHandle();
    ISC_STATUS_ARRAY status;

    if (!statement_) {
        auto s = std::make_unique<TStatement>();
        s->serial = connection_->AttachmentSerial();
        isc_dsql_allocate_statement(status, &db, &s->handle);
        Check(status);
        statement_ = std::move(s);
        TStatement& st = *statement_;
        // Sixteen columns are a first guess that saves a second call for most small queries. A
        // statement with 20 reports sqld 20 against sqln 16, and is described again into an area
        // that fits.
        st.outArea = TStatement::Area(16);
        isc_dsql_prepare(status, &tx.Handle(), &st.handle, 0, engineSql_.c_str(), SQL_DIALECT_V6, st.out());
        if (Failed(status)) {
            const EFirebirdError e(StatusText(status), isc_sqlcode(status));
            FreeStatement();
            throw e;
        }
        if (st.out()->sqld > st.out()->sqln) {
            st.outArea = TStatement::Area(st.out()->sqld);
            isc_dsql_describe(status, &st.handle, SQL_DIALECT_V6, st.out());
            Check(status);
        }
        st.inArea = TStatement::Area(static_cast<int>(placeholders_.size()));
        isc_dsql_describe_bind(status, &st.handle, SQL_DIALECT_V6, st.in());
        Check(status);
        if (st.in()->sqld != static_cast<int>(placeholders_.size())) {
            FreeStatement();
            RaiseError("The statement takes " + std::to_string(st.in()->sqld) + " parameters, the text names " +
                       std::to_string(placeholders_.size()));
        }
        // Columns: described once, buffers made once.
        columns_.clear();
        const int count = st.out()->sqld;
        st.outData.resize(static_cast<std::size_t>(count));
        // Sized before the loop, because each descriptor keeps a pointer into this vector and a
        // later growth would move it.
        st.outNull.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            XSQLVAR& v = st.out()->sqlvar[i];
            TFirebirdColumn c;
            c.Name = v.aliasname_length > 0 ? std::string(v.aliasname, static_cast<std::size_t>(v.aliasname_length))
                                            : std::string(v.sqlname, static_cast<std::size_t>(v.sqlname_length));
            // The low bit of the type only says whether nulls are possible. It is split off here
            // so that the comparisons with the type constants hold.
            c.SQLType = static_cast<short>(v.sqltype & ~1);
            c.Nullable = (v.sqltype & 1) != 0;
            c.SubType = v.sqlsubtype;
            c.Scale = v.sqlscale;
            c.Length = v.sqllen;
            columns_.push_back(c);
            // A VARCHAR arrives with a two-byte length in front that sqllen does not count: ten
            // bytes of text need twelve.
            std::size_t size = static_cast<std::size_t>(v.sqllen) + (c.SQLType == SQL_VARYING ? 2 : 0);
            st.outData[static_cast<std::size_t>(i)] = std::make_unique<char[]>(std::max<std::size_t>(size, 8));
            v.sqldata = st.outData[static_cast<std::size_t>(i)].get();
            v.sqlind = &st.outNull[static_cast<std::size_t>(i)];
        }
    }
    TStatement& st = *statement_;
    std::vector<TFieldDef> defs;
    if (collectRows) {
        // The field types are settled before anything is executed, so a column that cannot be read
        // is refused without the statement having had an effect.
        try {
            for (const TFirebirdColumn& c : columns_) {
                TFieldDef d;
                d.Name = c.Name;
                d.DataType = FieldTypeOfFirebirdColumn(c);
                d.Size = c.IsText() ? c.Length : 0;
                d.Required = !c.Nullable;
                defs.push_back(std::move(d));
            }
        } catch (...) {
            FreeStatement();
            throw;
        }
    }

    const int inCount = st.in()->sqld;
    st.inData.resize(static_cast<std::size_t>(inCount));
    // The indicators too must have their final size before the first bind, which stores the
    // address of its entry.
    st.inNull.assign(static_cast<std::size_t>(inCount), 0);
    for (int i = 0; i < inCount; ++i) {
        // Looked up by name for each marker, so a name used twice is bound twice with the same
        // value. The binding is done on every run, which lets a prepared statement be run again
        // with new values.
        const TParam* p = FindParam(placeholders_[static_cast<std::size_t>(i)]);
        BindFirebirdValue(st.in()->sqlvar[i], p ? p->Value() : TValue::Null(), st.inData[static_cast<std::size_t>(i)],
                          st.inNull[static_cast<std::size_t>(i)]);
    }
    XSQLDA* in = inCount > 0 ? st.in() : nullptr;
    const bool hasRows = st.out()->sqld > 0;
    if (hasRows) {
        isc_dsql_execute(status, &tx.Handle(), &st.handle, SQL_DIALECT_V6, in);
    } else {
        isc_dsql_execute2(status, &tx.Handle(), &st.handle, SQL_DIALECT_V6, in, nullptr);
    }
    Check(status);

    std::vector<TRow> rows;
    if (hasRows) {
        XSQLDA* out = st.out();
        for (;;) {
            const ISC_STATUS rc = isc_dsql_fetch(status, &st.handle, SQL_DIALECT_V6, out);
            // 100 is the fetch call's end of rows, not an error.
            if (rc == 100) break;
            if (rc != 0) {
                // The error is copied out first, because closing the cursor reuses the same status
                // vector.
                const EFirebirdError e(StatusText(status), isc_sqlcode(status));
                isc_dsql_free_statement(status, &st.handle, DSQL_close);
                throw e;
            }
            if (!collectRows) continue;
            TRow row;
            row.reserve(static_cast<std::size_t>(out->sqld));
            for (int i = 0; i < out->sqld; ++i) {
                const XSQLVAR& v = out->sqlvar[i];
                const TFirebirdColumn& c = columns_[static_cast<std::size_t>(i)];
                if (c.Nullable && *v.sqlind < 0) {
                    row.push_back(TValue::Null());
                    continue;
                }
                const char* d = v.sqldata;
                switch (c.SQLType) {
                    case SQL_VARYING: {
                        // The first two bytes give the length and the text follows at d + 2,
                        // without a terminator.
                        const auto len = static_cast<std::size_t>(std::max<short>(ReadAs<short>(d), 0));
                        row.push_back(TValue(FirebirdText(std::string(d + 2, len), c.SubType)));
                        break;
                    }
                    case SQL_TEXT: {
                        // A CHAR column comes padded to its full width: "AB" in a CHAR(5) arrives
                        // with three spaces and is given as "AB". Spaces stored on purpose at the
                        // end are lost as well.
                        std::string_view text(d, static_cast<std::size_t>(v.sqllen));
                        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
                        row.push_back(TValue(FirebirdText(std::string(text), c.SubType)));
                        break;
                    }
                    case SQL_SHORT: row.push_back(ScaledValue(ReadAs<short>(d), c.Scale)); break;
                    case SQL_LONG: row.push_back(ScaledValue(ReadAs<ISC_LONG>(d), c.Scale)); break;
                    case SQL_INT64: row.push_back(ScaledValue(ReadAs<ISC_INT64>(d), c.Scale)); break;
                    case SQL_FLOAT: row.push_back(TValue(static_cast<double>(ReadAs<float>(d)))); break;
                    case SQL_DOUBLE:
                    case SQL_D_FLOAT: row.push_back(TValue(ReadAs<double>(d))); break;
                    case SQL_TYPE_DATE:
                        row.push_back(TValue::FromDateTime(FirebirdDateToDateTime(ReadAs<ISC_DATE>(d))));
                        break;
                    case SQL_TYPE_TIME:
                        row.push_back(TValue::FromDateTime(FirebirdTimeToDateTime(ReadAs<ISC_TIME>(d))));
                        break;
                    case SQL_TIMESTAMP: {
                        const auto ts = ReadAs<ISC_TIMESTAMP>(d);
                        row.push_back(TValue::FromDateTime(FirebirdDateToDateTime(ts.timestamp_date) +
                                                           FirebirdTimeToDateTime(ts.timestamp_time)));
                        break;
                    }
                    case SQL_BOOLEAN: row.push_back(TValue(ReadAs<FB_BOOLEAN>(d) != 0)); break;
                    case SQL_BLOB:
                        // Read now, while the transaction that gave the blob id is still open. For
                        // a text blob the character set is taken from Scale, as SubType already
                        // holds the kind of blob.
                        row.push_back(TValue(FirebirdText(ReadTextBlob(db, tx.Handle(), ReadAs<ISC_QUAD>(d)),
                                                          static_cast<short>(c.Scale))));
                        break;
                    default: row.push_back(TValue::Null()); break;
                }
            }
            rows.push_back(std::move(row));
        }
        // Closes the cursor only; the statement stays prepared, and the next run skips straight to
        // the binding.
        isc_dsql_free_statement(status, &st.handle, DSQL_close);
    }
    tx.Commit();
    // Reached only after the commit succeeded. The rows are complete in memory by now, so the
    // dataset needs neither the cursor nor the transaction.
    if (collectRows) OpenWith(std::move(defs), std::move(rows));
}

}  // namespace vx

// Under LeakSanitizer: the client library, its engine and the ICU and iconv tables they
// load keep allocations until the process ends, which are none of ours to free. Weak, so
// that a test program that also links the screen kit gives one list of both.
extern "C" __attribute__((weak, used, visibility("default"))) const char* __lsan_default_suppressions() {
    // An entry hides a leak when its name matches a frame of the allocation's stack. An engine
    // handle that our code forgets to release is therefore hidden as well.
    return "leak:libfbclient.so\n"
           "leak:libEngine12.so\n"
           "leak:libfbintl.so\n"
           "leak:libicuuc.so\n"
           "leak:libicui18n.so\n"
           "leak:__gconv_lookup_cache\n";
}

// The engine loads and unloads modules with thread-local storage, and the leak check's
// walk of that storage afterwards crashes it; the table of suppressions used would end
// every run's output.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    // With use_tls=0 a block reachable only through a thread-local pointer counts as leaked, which
    // matters to whoever adds such a pointer.
    return "use_tls=0:print_suppressions=0";
}
