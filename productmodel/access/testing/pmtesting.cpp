/*
 * Builds the two SQLite files of a test's product model from SQL scripts and opens the first with
 * the second attached. The environment's constructor makes or copies the files first, then sets up
 * directories, logger, engine module, cache and country, and connects last; the destructor drops
 * the engine before it finalizes the cache. With a kept-files folder configured, a finished
 * database is looked up by a name hashed from its inputs and copied into the test's folder. Row
 * insertion, raw SQL and the attached file share the one connection, and TProductRow gathers
 * column values that it hands to the environment's Insert.
 */
#include "productmodel/access/testing/pmtesting.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "foundation/dbcache.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "productmodel/access/pmframe.h"

namespace vx::testing {

namespace fs = std::filesystem;

std::string TProductModelTestEnvironment::DataFolder() {
    const char* data = std::getenv("VX_TEST_DATA");
    if (!data || !*data) throw std::runtime_error("VX_TEST_DATA is not set");
    return data;
}

// Element 0 is schema.sql by construction: the scan skips it and it is put in front after the
// sort. The constructor relies on this when it cuts the list to one entry for SchemaOnly.
// Directory iteration has no defined order, so the sort is what makes the data files run in the
// same order on each machine.
std::vector<std::string> TProductModelTestEnvironment::SqlFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".sql" && e.path().filename() != "schema.sql") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    files.insert(files.begin(), (fs::path(folder) / "schema.sql").string());
    return files;
}

void TProductModelTestEnvironment::MakeDatabase(const std::string& file, const std::vector<std::string>& sqlFiles) {
    TSQLiteConnection c;
    TConnectionOptions o;
    o.Mode = TOpenMode::CreateUTF8;
    c.Open(file, o);
    // One transaction spans the files, so the scripts must not begin their own, since SQLite
    // refuses a nested BEGIN. An exception on the way skips the COMMIT.
    c.ExecSQL("BEGIN");
    for (const std::string& f : sqlFiles) {
        std::string text;
        if (!ReadFileBytes(f, text)) throw std::runtime_error("cannot read " + f);
        c.ExecSQL(text);
    }
    c.ExecSQL("COMMIT");
}

namespace {

// The process-wide default number of key-stretching rounds for databases keyed from now on.
int DefaultKeyStretching(int set = 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too; closing
        // a null handle does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open a memory database");
    }
    const std::string sql = "PRAGMA cipher_default_kdf_iter" + (set > 0 ? " = " + std::to_string(set) : "");
    sqlite3_stmt* st = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// Made files are kept for the build's other tests in a folder beside the shipped files
// ($VX_SHIPPED_DIR/../test-cache), under a key of their SQL files' names, sizes and
// times and of the key text: each test copies them instead of running the SQL again.
// Without VX_SHIPPED_DIR every test makes its own.
std::string KeptDatabaseFolder() {
    const char* shipped = std::getenv("VX_SHIPPED_DIR");
    // The empty result tells MakeOrCopyDatabase to build straight into the test's file. With
    // VX_SHIPPED_DIR at /build/shipped the folder is /build/test-cache.
    if (!shipped || !*shipped) return {};
    return (fs::path(shipped).parent_path() / "test-cache").string();
}

std::string KeptDatabaseName(const std::vector<std::string>& sqlFiles, std::string_view key, const std::string& file) {
    std::string text(key);
    for (const std::string& f : sqlFiles)
        text += "|" + f + "|" + std::to_string(fs::file_size(f)) + "|" +
                std::to_string(fs::last_write_time(f).time_since_epoch().count());
    // Sixteen hex digits and the closing zero byte. The extension is taken from the target, so a
    // kept derozi.db3 still ends in .db3.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(text));
    return std::string(hex) + fs::path(file).extension().string();
}

void MakeEncryptedDatabase(const std::string& file, const std::vector<std::string>& sqlFiles, std::string_view key) {
    TProductModelTestEnvironment::MakeDatabase(file, sqlFiles);
    // An empty key leaves the file plain, which is how derozi.db3 is made.
    if (!key.empty()) TDBEngine::EncryptDatabase(file, key);
}

void MakeOrCopyDatabase(const std::string& file, const std::vector<std::string>& sqlFiles, std::string_view key) {
    const std::string folder = KeptDatabaseFolder();
    if (folder.empty()) return MakeEncryptedDatabase(file, sqlFiles, key);
    const fs::path kept = fs::path(folder) / KeptDatabaseName(sqlFiles, key, file);
    if (!fs::exists(kept)) {
        fs::create_directories(folder);
        // Tests run side by side: each makes its own file and renames it into place, so
        // a reader never sees a half-made one.
        const fs::path made = kept.string() + "." + std::to_string(::getpid()) + ".tmp";
        MakeEncryptedDatabase(made.string(), sqlFiles, key);
        // Source and target are in the same folder, so the rename replaces the target in one step.
        // When two tests race, both succeed and the later file takes the place of an equal one.
        fs::rename(made, kept);
    }
    fs::copy_file(kept, file, fs::copy_options::overwrite_existing);
}

}  // namespace

// The old number is read in the initializer, before it is replaced, so the destructor can put it
// back. A library that gives no number is refused before anything has been changed.
TProductModelTestEnvironment::TTestKeyStretching::TTestKeyStretching() : previous_(DefaultKeyStretching()) {
    if (previous_ <= 0) throw std::runtime_error("the database library does not tell its key stretching");
    DefaultKeyStretching(4);
}

TProductModelTestEnvironment::TTestKeyStretching::~TTestKeyStretching() { DefaultKeyStretching(previous_); }

TProductModelTestEnvironment::TProductModelTestEnvironment(const std::string& folder, TPMContent content)
    : state_(Folders(), CountryState(), FormatSettings(), ProgramSettings()),
      derozi_((fs::path(folder) / "derozi.db3").string()),
      rules_((fs::path(folder) / "fpdprdrlpf.s3db").string()) {
    fs::create_directories(folder);
    const std::string data = DataFolder();
    auto files = [&](const char* sub) {
        std::vector<std::string> all = SqlFiles((fs::path(data) / sub).string());
        // Keeps schema.sql, the first entry, and drops the sample rows.
        if (content == TPMContent::SchemaOnly) all.resize(1);
        return all;
    };
    MakeOrCopyDatabase(derozi_, files("derozi"), {});
    MakeOrCopyDatabase(rules_, files("fpdprdrlpf"), ProductRuleAttachPassword());

    InitializeDirectories();
    InitializeLogger();
    SetLoggingEnabled(true);
    // LogText reads the log file as raw bytes, so the log has to be written plain.
    SetLogEncryption(false);
    InitializeDBEngineModule(TDBEngineSettings{});
    TDBCache::Initialize(true, true);
    ApplyCountry(0);
    // Read-write, unlike start-up, so that a test can add rows through the same connection.
    engine_ = std::make_unique<TDBEngine>(derozi_, "", false, false, false);
    if (!engine_->ConnectToDB()) throw std::runtime_error("cannot open " + derozi_);
    // The test's own copy: the rows a test adds need not wait for the disk.
    Connection().ExecSQL("PRAGMA synchronous = OFF");
    // From here on one connection sees both files; SQLite looks up an unqualified table name in
    // the main file before the attached one.
    engine_->AttachDatabase(rules_, ProductRuleAttachPassword());
}

TProductModelTestEnvironment::~TProductModelTestEnvironment() {
    // The connection goes first, then the cache; the member state_ restores the global settings
    // after this body has run.
    engine_.reset();
    TDBCache::Finalize();
    SetLoggingEnabled(false);
}

TSQLiteConnection& TProductModelTestEnvironment::Connection() { return *engine_->DBConnector(); }

// Names go into the text quoted and values are bound by position: two pairs give the parameters
// :p0 and :p1. At least one pair is needed, because SQLite does not accept an empty column list.
void TProductModelTestEnvironment::Insert(const std::string& table, const TColumnValues& values) {
    std::string cols, params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) {
            cols += ", ";
            params += ", ";
        }
        cols += QuoteIdentifier(values[i].first);
        params += ":p" + std::to_string(i);
    }
    TQuery q(&Connection());
    q.SetSQL("insert into " + QuoteIdentifier(table) + " (" + cols + ") values (" + params + ")");
    for (std::size_t i = 0; i < values.size(); ++i) q.ParamByName("p" + std::to_string(i)).SetValue(values[i].second);
    q.ExecSQL();
}

void TProductModelTestEnvironment::Exec(const std::string& sql) { Connection().ExecSQL(sql); }

void TProductModelTestEnvironment::SetCountry(std::uint8_t country) { ApplyCountry(country); }

std::string TProductModelTestEnvironment::LogText() const {
    std::string text;
    // The result is not checked, so a log file that cannot be read raises no error here. The name
    // follows today's date, so lines written before midnight are not in the text afterwards.
    ReadFileBytes(LogFileNameFor(Date()), text);
    return text;
}

TProductRow::TProductRow(std::string tableCode)
    : values_{{"prdtabcde", TValue(tableCode)}, {"prdfunopt", TValue("STLV")},  {"prdpkgcde", TValue(0)},
              {"prdcntryo", TValue("RSA")},      {"prdrtedte", TValue("2021-09-01")},
              {"prdnubend", TValue("2099-12-31")}, {"prdbnflvl", TValue("M")}, {"prdbnftyp", TValue("TR")}} {}

// Replaces a column already present, so that it does not appear twice in the insert, and appends
// it otherwise. The comparison is case-sensitive, so names must be written in lower case like the
// defaults.
TProductRow& TProductRow::Set(const std::string& column, const TValue& value) {
    for (auto& [name, v] : values_) {
        if (name == column) {
            v = value;
            return *this;
        }
    }
    values_.emplace_back(column, value);
    return *this;
}

void TProductRow::Insert(TProductModelTestEnvironment& env) const { env.Insert("fpdprdrlpf", values_); }

}  // namespace vx::testing
