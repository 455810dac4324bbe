/*
 * Builds a Firebird quote database for tests and fills it with rows.
 * CreateVextaApplicationDatabase reads the column lists of a SQLite application database, turns
 * them into DDL and runs that against a new Firebird file; TVextaApplicationWriter then opens such
 * a file and inserts quotes. Both sides use the same connection parameters and write column names
 * quoted in upper case, so the inserts match the DDL. The writer holds a transaction open from its
 * constructor on, and rows wait in it until Commit, so a caller has to commit after its last Add.
 */
#include "tools/import/bulk/core/testing/vextaappfixture.h"

#include "platform/datetime.h"
#include "platform/sqlite.h"
#include "platform/textfmt.h"
#include "tools/import/firebird/vextadatabases.h"

namespace vx::testing {

namespace {

// Creating the database and opening it later both go through here, so the two share one login, and
// a change of the credentials reaches both.
TFirebirdConnectParams AppFixtureParams(const std::string& path) {
    TFirebirdConnectParams p;
    p.Database = path;
    p.UserName = VextaApplicationCredentials().UserName;
    p.Password = VextaApplicationCredentials().Password;
    return p;
}

// The older product's table of each of the program's quote tables.
const std::pair<const char*, const char*> kVextaTables[] = {
    {"doc", "DOC"},
    {"quote", "QUOTE"},
    {"lmr_quote", "LMR_QUOTE"},
    {"quote_client_role", "QUOTE_CLIENT_ROLE"},
    {"quote_client", "QUOTE_CLIENT"},
    {"lmr_benefit", "LMR_BENEFIT"},
    {"lmr_rider_benefit", "LMR_RIDER_BENEFIT"},
};

// The named columns are settled before the switch because they must be DATE or TIME whatever type
// the source table declares. A string keeps its declared size, so size 40 gives varchar(40) and
// size 0 falls back to varchar(255). The table is compared as spelled in kVextaTables, in lower
// case, while the column name is put in upper case first.
std::string FirebirdColumnType(const std::string& table, const TFieldDef& def) {
    const std::string name = UpperCase(def.Name);
    if (table == "doc" && name == "CREATE_DATE") return "date";
    if (table == "doc" && name == "CREATE_TIME") return "time";
    if (name == "DATE_OF_BIRTH") return "date";
    switch (def.DataType) {
        case TFieldType::ftString: return "varchar(" + IntToStr(def.Size > 0 ? def.Size : 255) + ")";
        case TFieldType::ftMemo: return "blob sub_type text";
        case TFieldType::ftSmallint: return "smallint";
        case TFieldType::ftInteger: return "integer";
        case TFieldType::ftLargeint:
        case TFieldType::ftLargeUint: return "bigint";
        case TFieldType::ftFloat: return "double precision";
        case TFieldType::ftBoolean: return "boolean";
        case TFieldType::ftDate: return "date";
        case TFieldType::ftDateTime: return "timestamp";
        default: return "varchar(255)";
    }
}

}  // namespace

// Collects the whole DDL from the source before the Firebird file is created, so the SQLite
// connection, opened read-only, is closed again by then.
void CreateVextaApplicationDatabase(const std::string& path, const std::string& applicationDatabase) {
    TSQLiteConnection app;
    TConnectionOptions options;
    options.Mode = TOpenMode::ReadOnly;
    app.Open(applicationDatabase, options);
    std::vector<std::string> ddl;
    for (const auto& [table, source] : kVextaTables) {
        std::string sql = "create table " + std::string(table) + " (";
        bool first = true;
        for (const TFieldDef& def : app.TableStructure(source)) {
            if (!first) sql += ", ";
            first = false;
            // Quoted in upper case: the same name as unquoted, reserved words included.
            sql += "\"" + UpperCase(def.Name) + "\" " + FirebirdColumnType(table, def);
        }
        ddl.push_back(sql + ")");
    }
    // The older product finds a quote's rows by its code through its keys.
    const char* const keys[] = {
        "create index doc_code on doc (DOC_CODE)",
        "create index quote_code on quote (CODE)",
        "create index lmr_quote_code on lmr_quote (QUOTE_CODE)",
        "create index quote_client_role_code on quote_client_role (QUOTE_CODE)",
        "create index quote_client_code on quote_client (QUOTE_CODE, SEQ_NO)",
        "create index lmr_benefit_code on lmr_benefit (QUOTE_CODE)",
        "create index lmr_rider_benefit_code on lmr_rider_benefit (QUOTE_CODE)",
    };
    // Indexes go after the tables because the list is run in order and an index needs its table to
    // exist.
    for (const char* key : keys) ddl.emplace_back(key);
    app.Close();
    TFirebirdConnection::CreateDatabase(AppFixtureParams(path), "WIN1252", false);
    TFirebirdConnection db;
    db.Open(AppFixtureParams(path));
    for (const std::string& s : ddl) db.ExecSQL(s);
}

// The database file has to exist already; nothing here creates it.
TVextaApplicationWriter::TVextaApplicationWriter(const std::string& path) {
    db_.Open(AppFixtureParams(path));
    db_.StartTransaction();
}

// The prepared queries were built on a pointer to db_, so they are released while the connection
// is still alive. Nothing is committed here.
TVextaApplicationWriter::~TVextaApplicationWriter() { statements_.clear(); }

// The parameters are named by position, P0, P1 and so on, so a two-column row ends in "values
// (:P0, :P1)". The SQL text is the key to the prepared statements: rows with the same table and
// the same columns in the same order share one, and another column order prepares a new one.
// Values are bound, never written into the SQL.
void TVextaApplicationWriter::Insert(const std::string& table, const TVextaRow& row) {
    std::string columns, values;
    for (std::size_t i = 0; i < row.size(); ++i) {
        columns += (i ? ", \"" : "\"") + UpperCase(row[i].first) + "\"";
        values += (i ? ", :P" : ":P") + IntToStr(static_cast<int>(i));
    }
    const std::string sql = "insert into " + table + " (" + columns + ") values (" + values + ")";
    std::unique_ptr<TFirebirdQuery>& q = statements_[sql];
    if (!q) {
        // The query stays in the map for the writer's lifetime, so storing many quotes prepares a
        // given insert once.
        q = std::make_unique<TFirebirdQuery>(&db_);
        q->SetSQL(sql);
    }
    for (std::size_t i = 0; i < row.size(); ++i) q->ParamByName("P" + IntToStr(static_cast<int>(i))).SetValue(row[i].second);
    q->ExecSQL();
}

void TVextaApplicationWriter::Add(const TVextaQuote& v) {
    // Cutting off the fraction splits the moment into its two columns: day 43904.75 becomes date
    // 43904 and time 0.75, which is 18:00.
    const double day = static_cast<double>(static_cast<long long>(v.Created));
    Insert("doc", {{"DOC_CODE", TValue(v.Code)},
                   {"TYPE_ID", TValue(v.TypeId)},
                   {"DOC_TYPE", TValue("quote")},
                   {"ALIAS", TValue(v.Alias)},
                   {"PROGRAM_VERSION", TValue("2.9.4.17")},
                   {"CREATE_DATE", TValue::FromDateTime(day)},
                   {"CREATE_TIME", TValue::FromDateTime(v.Created - day)},
                   {"IS_TEMPLATE", TValue(v.IsTemplate)},
                   {"IS_VISIBLE", TValue(v.IsVisible)},
                   {"APP_DB_VERSION", TValue("APP 7.2")},
                   {"PM_DB_VERSION", TValue("PM 31.4")},
                   {"VIA_ZAZIZOVIZ", TValue(v.ViaZazizoviz)},
                   {"READ_ONLY", TValue("F")}});
    Insert("quote", {{"CODE", TValue(v.Code)},
                     {"TARIFF_DATE", TValue::FromDateTime(EncodeDate(2021, 9, 1))},
                     {"INTERMEDIARY_NAME", v.IntermediaryName},
                     {"INTERMEDIARY_CODE", v.IntermediaryCode},
                     {"INTERMEDIARY_TYPE", TValue(1)},
                     {"PLAN_CODE", TValue("1")},
                     {"REQUIREMENT_CODE", TValue("RSK")}});
    Insert("lmr_quote", {{"QUOTE_CODE", TValue(v.Code)},
                         {"FREQUENCY", TValue("M")},
                         {"PACKAGE_CODE", TValue(3)},
                         {"POLICY_FEE", TValue(15.5)},
                         {"TOTAL_MONTHLY_PREMIUM", TValue(1234.56)}});
    // The applicant has sequence number 2 and role 2, the life below number 1 and role 1, and the
    // role row points to its client by QUOTE_CLIENT_SEQ_NO. Both carry the same names, so tests
    // tell them apart by sequence number or by birth date, 1980 against 1982.
    if (v.WithApplicant) {
        Insert("quote_client", {{"QUOTE_CODE", TValue(v.Code)},
                                {"SEQ_NO", TValue("2")},
                                {"FIRST_NAME", TValue(v.FirstName)},
                                {"SURNAME", TValue(v.Surname)},
                                {"DATE_OF_BIRTH", TValue::FromDateTime(EncodeDate(1980, 5, 17))},
                                {"GENDER", TValue("M")}});
        Insert("quote_client_role", {{"QUOTE_CODE", TValue(v.Code)}, {"CLIENT_ROLE", TValue("2")},
                                     {"QUOTE_CLIENT_SEQ_NO", TValue("2")}});
    }
    Insert("quote_client", {{"QUOTE_CODE", TValue(v.Code)},
                            {"SEQ_NO", TValue("1")},
                            {"FIRST_NAME", TValue(v.FirstName)},
                            {"SURNAME", TValue(v.Surname)},
                            {"DATE_OF_BIRTH", TValue::FromDateTime(EncodeDate(1982, 2, 3))},
                            {"GENDER", TValue("F")},
                            {"LIFE_ASSURED_INCOME", TValue(25000.5)},
                            {"LEGAL_ENTITY", TValue(false)}});
    Insert("quote_client_role", {{"QUOTE_CODE", TValue(v.Code)}, {"CLIENT_ROLE", TValue("1")},
                                 {"QUOTE_CLIENT_SEQ_NO", TValue("1")}});
    // Amounts grow with the number, so benefit 2 is insured for 2000000 and can be told from
    // benefit 1. The rider's own SEQ_NO stays "1"; BENEFIT_SEQ_NO ties it to its benefit. With
    // Benefits at 0 neither table gets a row.
    for (int b = 1; b <= v.Benefits; ++b) {
        Insert("lmr_benefit", {{"QUOTE_CODE", TValue(v.Code)},
                               {"SEQ_NO", TValue(IntToStr(b))},
                               {"LIFE_ASSURED_SEQ_NO", TValue("1")},
                               {"DESCRIPTION", TValue("Life cover " + IntToStr(b))},
                               {"INSURED_AMOUNT", TValue(1000000.0 * b)},
                               {"MONTHLY_PREMIUM", TValue(321.75)},
                               {"BENEFIT_TERM", TValue(20)},
                               {"IS_BOOSTED_RA", TValue(false)},
                               {"BENEFIT_NO", TValue(b)}});
        Insert("lmr_rider_benefit", {{"QUOTE_CODE", TValue(v.Code)},
                                     {"SEQ_NO", TValue("1")},
                                     {"BENEFIT_SEQ_NO", TValue(IntToStr(b))},
                                     {"LIFE_ASSURED_SEQ_NO", TValue("1")},
                                     {"DESCRIPTION", TValue("Waiver")},
                                     {"INSURED_AMOUNT", TValue(5000.0)}});
    }
}

// A new transaction starts at once, so Insert can go on after a commit.
void TVextaApplicationWriter::Commit() {
    db_.Commit();
    db_.StartTransaction();
}

// The first commit puts pending rows in place before the statement runs; the second makes its
// effect, such as a new column, visible to the statements that follow.
void TVextaApplicationWriter::ExecSQL(const std::string& sql) {
    Commit();
    db_.ExecSQL(sql);
    Commit();
}

}  // namespace vx::testing
