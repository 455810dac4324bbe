/*
 * Carries clients from the older product's Firebird database into the program's own client store.
 * Constructing TDataModuleVextaApplication mounts the store and the application database;
 * ConnectAndSync then connects, checks the tables, clears the store if asked, and imports natural
 * persons before legal entities. Every query goes through the one FDQuery1, so each pass must
 * finish before the next statement is opened. The aliases in the SQL tie a dataset column to an
 * entry in the column tables, from which FillClientFromRow takes the property and conversion.
 * TImportStoreBatch gathers the writes into transactions.
 */
#include "tools/import/crm/vextacrm.h"

#include <exception>
#include <utility>
#include <vector>

#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/logsecrets.h"
#include "platform/textfmt.h"
#include "tools/import/firebird/vextadatabases.h"

namespace vx {

// Several older codes fall together: 5, 6, 7 and 8 all become 3, while 3 becomes 5. An unknown
// code gives -1 and lets the import go on, unlike an unknown tax status.
int MapMaritalStatus(int code) {
    switch (code) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 5;
        case 4: return 4;
        case 5:
        case 6:
        case 7:
        case 8: return 3;
        default: return -1;
    }
}

// Compares the trimmed code with regard to case, so " C " gives "K" but "c" raises. Blank text
// raises too. Nothing in the import passes catches the exception, so one unmapped client ends the
// whole import.
std::string MapTaxStatus(std::string_view code) {
    const std::string t = Trim(code);
    if (t == "C") return "K";
    for (const char* same : {"T", "I", "Z", "N", "P", "S", "M"}) {
        if (t == same) return t;
    }
    throw ETaxStatusNotMapped();
}

// Quoted aliases keep the property names' case in the dataset.
const std::string_view kVextaNaturalPersonsSQL =
    "select c.CLIENTID as \"CRMID\", "
    "n.firstname || ' ' || n.surname || ' ' || n.dob as \"UserDescription\", "
    "n.titleid as \"Title\", n.firstname as \"Firstname\", n.second_name as \"Secondname\", "
    "n.surname as \"Surname\", n.dob as \"DateOfBirth\", n.gender as \"Gender\", n.idno as \"ID\", "
    "n.maritalstatus as \"MaritalStatus\", n.education as \"Education\", n.income as \"MonthlyIncome\", "
    "n.income_spouse as \"SpouseMonthlyIncome\", n.occupationcode as \"Occupation\", "
    "n.education_spouse as \"SpouseEducation\", n.isselfemployed as \"SelfEmployed\", "
    "n.corvaneinteractive as \"Interactive\", n.issmoker as \"Smoking\", "
    "n.ovalis_membership as \"OvalisMembership\", n.ovalisstatus as \"OvalisStatus\", "
    "c.taxstatuscode as \"TaxStatus\", n.ksti_regular_driver as \"KSTIDriver\", "
    "n.percent_travel as \"WorkTraveling\", n.percent_admin as \"WorkAdmin\", "
    "n.percent_supervision as \"WorkSupervision\", n.percent_manuallabour as \"WorkManualLabour\", "
    "0 as \"IsLegalEntity\" "
    "from client c join clientdetail_natural n on n.clientid = c.CLIENTID "
    "order by c.CLIENTID";

// The contact's first name is selected twice, once for the first name and once for the contact
// person. If the date is NULL the joined description is NULL as well.
const std::string_view kVextaLegalEntitiesSQL =
    "select c.CLIENTID as \"CRMID\", "
    "l.name || ' ' || l.dateestablished as \"UserDescription\", "
    "l.contactperson_name as \"Firstname\", l.contactperson_surname as \"Surname\", "
    "l.dateestablished as \"DateOfBirth\", 1 as \"IsLegalEntity\", l.name as \"LegalEntityName\", "
    "l.tradename as \"LegalEntityTradingName\", l.regno as \"LegalEntityRegNumber\", "
    "l.contactperson_name as \"LegalEntityContactPerson\" "
    "from client c join clientdetail_legal l on l.clientid = c.CLIENTID "
    "order by c.CLIENTID";

// Has to name the same columns as the two statements above: one that is read but not listed would
// escape the check and fail later, in the middle of an import. Names are in capitals because
// Firebird stores unquoted names that way.
const std::vector<TVextaTableColumns>& VextaCRMColumnsRead() {
    static const std::vector<TVextaTableColumns> tables = {
        {"CLIENT", {"CLIENTID", "TAXSTATUSCODE"}},
        {"CLIENTDETAIL_NATURAL",
         {"CLIENTID", "TITLEID", "FIRSTNAME", "SECOND_NAME", "SURNAME", "DOB", "GENDER", "IDNO", "MARITALSTATUS",
          "EDUCATION", "INCOME", "INCOME_SPOUSE", "OCCUPATIONCODE", "EDUCATION_SPOUSE", "ISSELFEMPLOYED",
          "CORVANEINTERACTIVE", "ISSMOKER", "OVALIS_MEMBERSHIP", "OVALISSTATUS", "KSTI_REGULAR_DRIVER",
          "PERCENT_TRAVEL", "PERCENT_ADMIN", "PERCENT_SUPERVISION", "PERCENT_MANUALLABOUR"}},
        {"CLIENTDETAIL_LEGAL",
         {"CLIENTID", "NAME", "TRADENAME", "REGNO", "CONTACTPERSON_NAME", "CONTACTPERSON_SURNAME", "DATEESTABLISHED"}},
    };
    return tables;
}

// Joins the parts with commas; "table client" and "column clientdetail_legal.regno" give "table
// client, column clientdetail_legal.regno." at the end of the sentence.
std::string VextaCRMMissingText(const std::vector<std::string>& missing) {
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    return "The Vexta client database does not hold what the import reads, so no client was imported. Missing: " +
           list + ".";
}

namespace {

// How a column becomes a client property.
enum class TVextaConversion { Integer, Text, Date, FirstCharacter, Number, MaritalStatus, YesNo, TaxStatus, Positive };

// The column here is the alias from the SQL statement, not the name in the older table; an alias
// that is renamed there must be renamed here.
struct TVextaColumn {
    std::string_view column;
    int property;
    TVextaConversion conversion;
};

// In the order the properties are set.
const TVextaColumn kNaturalPersonColumns[] = {
    {"Title", TCRMProp::Title, TVextaConversion::Integer},
    {"Firstname", TCRMProp::Firstname, TVextaConversion::Text},
    {"Secondname", TCRMProp::Secondname, TVextaConversion::Text},
    {"Surname", TCRMProp::Surname, TVextaConversion::Text},
    {"DateOfBirth", TCRMProp::DateOfBirth, TVextaConversion::Date},
    {"Gender", TCRMProp::Gender, TVextaConversion::FirstCharacter},
    {"ID", TCRMProp::ID, TVextaConversion::Text},
    {"MaritalStatus", TCRMProp::MaritalStatus, TVextaConversion::MaritalStatus},
    {"Education", TCRMProp::Education, TVextaConversion::Integer},
    {"MonthlyIncome", TCRMProp::MonthlyIncome, TVextaConversion::Number},
    {"SpouseMonthlyIncome", TCRMProp::SpouseMonthlyIncome, TVextaConversion::Number},
    {"Occupation", TCRMProp::Occupation, TVextaConversion::Integer},
    {"SpouseEducation", TCRMProp::SpouseEducation, TVextaConversion::Integer},
    {"SelfEmployed", TCRMProp::SelfEmployed, TVextaConversion::YesNo},
    {"Interactive", TCRMProp::Interactive, TVextaConversion::Integer},
    {"Smoking", TCRMProp::Smoking, TVextaConversion::YesNo},
    {"OvalisMembership", TCRMProp::OvalisMembership, TVextaConversion::Text},
    {"OvalisStatus", TCRMProp::OvalisStatus, TVextaConversion::Text},
    {"TaxStatus", TCRMProp::TaxStatus, TVextaConversion::TaxStatus},
    {"KSTIDriver", TCRMProp::KSTIDriver, TVextaConversion::Integer},
    {"WorkTraveling", TCRMProp::WorkTraveling, TVextaConversion::Number},
    {"WorkAdmin", TCRMProp::WorkAdmin, TVextaConversion::Number},
    {"WorkSupervision", TCRMProp::WorkSupervision, TVextaConversion::Number},
    {"WorkManualLabour", TCRMProp::WorkManualLabour, TVextaConversion::Number},
    {"IsLegalEntity", TCRMProp::IsLegalEntity, TVextaConversion::Positive},
};

// The legal entity's name shares the first name's column and, set later, wins.
const TVextaColumn kLegalEntityColumns[] = {
    {"Firstname", TCRMProp::Firstname, TVextaConversion::Text},
    {"Surname", TCRMProp::Surname, TVextaConversion::Text},
    {"DateOfBirth", TCRMProp::DateOfBirth, TVextaConversion::Date},
    {"IsLegalEntity", TCRMProp::IsLegalEntity, TVextaConversion::Positive},
    {"LegalEntityName", TCRMProp::LegalEntityName, TVextaConversion::Text},
    {"LegalEntityTradingName", TCRMProp::LegalEntityTradingName, TVextaConversion::Text},
    {"LegalEntityRegNumber", TCRMProp::LegalEntityRegNumber, TVextaConversion::Text},
    {"LegalEntityContactPerson", TCRMProp::LegalEntityContactPerson, TVextaConversion::Text},
};

// Sets the properties whose columns are not null; raises ETaxStatusNotMapped.
template <std::size_t N>
void FillClientFromRow(TCRMUser& user, TDataSet& row, const TVextaColumn (&columns)[N]) {
    // The table's order is the order of assignment, which decides the result where two properties
    // share one stored column.
    for (const TVextaColumn& c : columns) {
        const TField& f = row.FieldByName(c.column);
        // Skipped before any conversion, so the stored column stays NULL. Otherwise NULL could
        // turn into 0 or "No", or stop the import as an unmapped tax status.
        if (f.Value().IsEmptyOrNull()) continue;
        switch (c.conversion) {
            case TVextaConversion::Integer: user.SetIntegerValue(c.property, static_cast<int>(f.AsInteger())); break;
            case TVextaConversion::Text: user.SetStringValue(c.property, f.AsString()); break;
            case TVextaConversion::Date: user.SetDateTimeValue(c.property, f.AsDateTime()); break;
            case TVextaConversion::FirstCharacter: {
                const std::string text = f.AsString();
                // Empty text has no first character, so the property then keeps its default.
                if (!text.empty()) user.SetCharValue(c.property, text[0]);
                break;
            }
            case TVextaConversion::Number: user.SetFloatValue(c.property, f.AsFloat()); break;
            case TVextaConversion::MaritalStatus:
                // A code outside the map is written as -1, whereas a NULL column is not written at
                // all.
                user.SetIntegerValue(c.property, MapMaritalStatus(static_cast<int>(f.AsInteger())));
                break;
            // Any value from 1 upward counts as yes: 3 gives "Yes", 0 gives "No".
            case TVextaConversion::YesNo: user.SetStringValue(c.property, f.AsInteger() >= 1 ? "Yes" : "No"); break;
            // May raise halfway through the row. The caller saves after this function returns, so
            // a client filled in part is not stored.
            case TVextaConversion::TaxStatus: user.SetStringValue(c.property, MapTaxStatus(f.AsString())); break;
            case TVextaConversion::Positive: user.SetBooleanValue(c.property, f.AsInteger() > 0); break;
        }
    }
}

// Clients saved between two commits of the store.
constexpr int kImportCommitEvery = 1000;

// The saves of one pass reach the disk in batches: a commit of its own for each client
// would sync the disk once per client. Whatever was saved before a failure is committed
// all the same when the batch ends.
class TImportStoreBatch {
public:
    TImportStoreBatch() { Begin(); }
    // Also runs when an exception leaves the pass, which is how the clients saved before an
    // unmapped tax status are kept.
    ~TImportStoreBatch() { TCRMUser::SaveINIStore(); }
    // A copy would commit the shared transaction as soon as it was destroyed, while the original
    // was still counting on it.
    TImportStoreBatch(const TImportStoreBatch&) = delete;
    TImportStoreBatch& operator=(const TImportStoreBatch&) = delete;
    void Saved() {
        // The count is not reset, so the commits fall at 1000, 2000 and so on; the remainder is
        // committed by the destructor.
        if (++saved_ % kImportCommitEvery != 0) return;
        TCRMUser::SaveINIStore();
        // The commit ended the transaction, so a new one is needed or each later save would sync
        // on its own.
        Begin();
    }

private:
    static void Begin() {
        TDBEngine* store = TCRMUser::GetCRMDBObject();
        // Without a mounted store there is nothing to begin; the saves then fail one by one and
        // are told there.
        if (!store || !store->IsConnected()) return;
        try {
            // SQLite takes the write lock at once with IMMEDIATE instead of at the first write, so
            // a store that is locked by another process shows up here.
            store->DBConnector()->ExecSQL("BEGIN IMMEDIATE");
        } catch (const std::exception& e) {
            // Each save then commits itself.
            LogMessage(std::string("Exception(TDataModuleVextaApplication.ConnectAndSync) ") + e.what());
        }
    }
    int saved_ = 0;
};

}  // namespace

TDataModuleVextaApplication::TDataModuleVextaApplication(TConsoleWriter writeLine) : writeLine_(std::move(writeLine)) {
    FDQuery1.SetConnection(&FDConnection1);
    writeLine_("CRM DB Path: " + Folders().sCRMDBPath);
    if (!TCRMUser::InitilizeCRMDBStore()) {
        writeLine_("Could not mount CRM database!.");
        // Leaves DBEngineAPP unset but the object usable: ConnectAndSync can still run and then
        // tells a failed save for each client.
        return;
    }
    // Comes before the index below, which needs the CRM table to be there.
    TCRMUser::PrepareCRMDatabase();
    try {
        // The duplicate test asks for clients by identity number once per imported client.
        TCRMUser::GetCRMDBObject()->DBConnector()->ExecSQL("CREATE INDEX IF NOT EXISTS ID_idx ON CRM (ID)");
    } catch (const std::exception& e) {
        // The index only makes the duplicate test faster, so failing to create it is logged and
        // the import goes on.
        LogMessage(std::string("Exception(TDataModuleVextaApplication.DataModuleCreate) ") + e.what());
    }
    DBEngineAPP = std::make_unique<TDBEngine>(Folders().sAppDBPath, "", true, false, false);
    if (DBEngineAPP->ConnectToDB()) {
        writeLine_("APP DB Ver: " + DBEngineAPP->GetDBVersion());
    } else {
        writeLine_(Format("Application database could not be connected to! (%s)", {Folders().sAppDBPath}));
    }
}

// The query is closed before the connection it runs on. A failure while closing is logged, because
// an exception must not leave a destructor, and the client store is still closed afterwards.
TDataModuleVextaApplication::~TDataModuleVextaApplication() {
    DBEngineAPP.reset();
    FDQuery1.Close();
    try {
        FDConnection1.Close();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TDataModuleVextaApplication.DataModuleDestroy) ") + e.what());
    }
    TCRMUser::FinalizeCRMDBStore();
}

bool TDataModuleVextaApplication::ConnectToCRMDB() {
    try {
        const TFirebirdCredentials credentials = VextaCRMCredentials();
        // Registered before the connection is opened, so the logger already knows the password if
        // the attempt produces log text.
        RegisterLogSecret(credentials.Password);
        FDConnection1.Open(VextaDatabaseParams(vextaPath_, kVextaCRMDatabase, credentials));
        writeLine_("Connected to application database...OK");
        return true;
    } catch (const std::exception& e) {
        writeLine_(std::string("Error connecting to DB. ") + e.what());
        // A failed connection is an ordinary result, not an exception: ConnectAndSync returns and
        // the program ends without an error code.
        return false;
    }
}

void TDataModuleVextaApplication::CheckClientTables() {
    // Every column of the three tables at once, from the database's own catalogue.
    std::vector<std::pair<std::string, std::string>> present;
    try {
        FDQuery1.Open(
            "select rdb$relation_name as \"T\", rdb$field_name as \"C\" from rdb$relation_fields "
            "where rdb$relation_name in ('CLIENT', 'CLIENTDETAIL_NATURAL', 'CLIENTDETAIL_LEGAL')");
        // Firebird's catalogue pads names with blanks, so they are trimmed before being compared.
        for (FDQuery1.First(); !FDQuery1.Eof(); FDQuery1.Next())
            present.emplace_back(Trim(FDQuery1.FieldByName("T").AsString()), Trim(FDQuery1.FieldByName("C").AsString()));
        FDQuery1.Close();
    } catch (const std::exception& e) {
        // FDQuery1 is closed on the failing path too, before the error is passed on in the form
        // the caller expects.
        FDQuery1.Close();
        throw EVextaCRMNotAsExpected(std::string("The tables of the Vexta client database cannot be read. ") + e.what());
    }
    // An empty column name asks whether the table has any column at all, which serves as the test
    // for the table itself.
    auto has = [&](std::string_view table, std::string_view column) {
        for (const auto& [t, c] : present)
            if (t == table && (column.empty() || c == column)) return true;
        return false;
    };
    std::vector<std::string> missing;
    for (const TVextaTableColumns& t : VextaCRMColumnsRead()) {
        if (!has(t.Table, {})) {
            missing.push_back("table " + LowerCase(std::string(t.Table)));
            // A missing table is named once; listing each of its columns as well would bury the
            // message.
            continue;
        }
        for (std::string_view c : t.Columns)
            if (!has(t.Table, c)) missing.push_back("column " + LowerCase(std::string(t.Table) + "." + std::string(c)));
    }
    // Thrown after the whole list has been compared, so one message names every missing part.
    if (!missing.empty()) throw EVextaCRMNotAsExpected(VextaCRMMissingText(missing));
}

// The list is fetched in full before the first deletion, so deleting does not disturb the loop.
// The batch ends with the method, which commits the deletions before the import begins a batch of
// its own.
void TDataModuleVextaApplication::DeleteAllCRMUsers() {
    TImportStoreBatch batch;
    for (const std::unique_ptr<TCRMUser>& user : TCRMUser::GetAllUsers()) {
        writeLine_("Deleting user..." + user->UserDescription());
        const bool deleted = TCRMUser::DeleteCRMUser(user->CRMID());
        writeLine_(deleted ? "   Deleted OK" : "   Delete Error!");
        // Failed deletions are told and passed over, and do not count towards the next commit.
        if (deleted) batch.Saved();
    }
}

// Gives empty text for a column that is absent, NULL or not of a text type, so the duplicate test
// can ask about incomplete rows without an exception.
std::string TDataModuleVextaApplication::FieldAsString(std::string_view column) {
    const int index = FDQuery1.FieldIndex(column);
    if (index < 0) return {};
    const TField& f = FDQuery1.Fields(index);
    if (f.Value().IsEmptyOrNull() || !FDQuery1.Columns()[static_cast<std::size_t>(index)].IsText()) return {};
    return f.AsString();
}

// A query that fails is told and gives false, so its pass is skipped while the caller goes on with
// the next.
bool TDataModuleVextaApplication::OpenClientQuery(std::string_view sql) {
    try {
        FDQuery1.Open(sql);
        writeLine_("Records read from CRM DB: " + IntToStr(FDQuery1.RecordCount()));
        return true;
    } catch (const std::exception& e) {
        writeLine_(std::string("Exception reading from CRM DB. ") + e.what());
        return false;
    }
}

namespace {

// Saves a new client; a failure (logged by the store) is told and the import goes on.
void SaveImportedClient(TCRMUser& user, const TConsoleWriter& writeLine, TImportStoreBatch& batch) {
    // Conversion errors do not arrive here, since the client is filled before the call; that is
    // why a failed save is passed over but an unmapped tax status stops the import.
    try {
        user.UpdateUserToDB();
        batch.Saved();
    } catch (const std::exception& e) {
        writeLine(std::string("   Save Error! ") + e.what());
    }
}

}  // namespace

void TDataModuleVextaApplication::ImportNaturalPersons(bool testDuplicates) {
    const int count = FDQuery1.RecordCount();
    int number = 0;
    TImportStoreBatch batch;
    for (FDQuery1.First(); !FDQuery1.Eof(); FDQuery1.Next()) {
        // Counted before the duplicate test, so skipped clients keep their number and the messages
        // run from 1 to the full count.
        ++number;
        // NULL when a name or the birth date is missing, which shows as empty text after the
        // colon.
        const std::string description = FDQuery1.FieldByName("UserDescription").AsString();
        // The store keeps names and numbers trimmed: so must the question.
        if (testDuplicates &&
            !TCRMUser::DoesCRMUserExists2(Trim(FieldAsString("Firstname")), Trim(FieldAsString("Surname")),
                                          FDQuery1.FieldByName("DateOfBirth").AsDateTime(),
                                          Trim(FieldAsString("ID")))
                 .empty()) {
            writeLine_(Format("Skipping user (%d of %d): %s", {number, count, description}));
            continue;
        }
        writeLine_(Format("Creating user (%d of %d): %s", {number, count, description}));
        // A fresh client for every row, so a column that is NULL here cannot keep the value of the
        // row before.
        std::unique_ptr<TCRMUser> user = TCRMUser::CreateNewUser();
        FillClientFromRow(*user, FDQuery1, kNaturalPersonColumns);
        SaveImportedClient(*user, writeLine_, batch);
    }
}

void TDataModuleVextaApplication::ImportLegalEntities(bool testDuplicates) {
    TImportStoreBatch batch;
    for (FDQuery1.First(); !FDQuery1.Eof(); FDQuery1.Next()) {
        const std::string description = FDQuery1.FieldByName("UserDescription").AsString();
        // An entity is recognised by its name and registration number; the establishment date and
        // the contact person play no part.
        if (testDuplicates && !TCRMUser::DoesCRMLegalEntityExists(Trim(FieldAsString("LegalEntityName")),
                                                                  Trim(FieldAsString("LegalEntityRegNumber")))
                                   .empty()) {
            writeLine_("Skipping legal entity: " + description);
            continue;
        }
        writeLine_("Creating legal entity: " + description);
        std::unique_ptr<TCRMUser> user = TCRMUser::CreateNewUser();
        FillClientFromRow(*user, FDQuery1, kLegalEntityColumns);
        SaveImportedClient(*user, writeLine_, batch);
    }
}

void TDataModuleVextaApplication::ConnectAndSync(bool clearVKcrmBeforeSync, bool ignoreDuplicates) {
    if (!ConnectToCRMDB()) return;
    // Before anything is deleted or created: a database of another shape stops here.
    CheckClientTables();
    // Runs after the check above and before the first query, so the store is emptied only for a
    // database whose tables can be read.
    if (clearVKcrmBeforeSync) DeleteAllCRMUsers();
    // Clearing switches the test off too, so a client that the older product holds twice is then
    // created twice.
    const bool testDuplicates = !clearVKcrmBeforeSync && !ignoreDuplicates;
    writeLine_("Testing query from CRM...");
    // A failed query for natural persons does not keep the legal entities from being imported; an
    // exception from inside the pass does.
    if (OpenClientQuery(kVextaNaturalPersonsSQL)) ImportNaturalPersons(testDuplicates);
    TCRMUser::SaveINIStore();
    if (OpenClientQuery(kVextaLegalEntitiesSQL)) ImportLegalEntities(testDuplicates);
    FDQuery1.Close();
    TCRMUser::SaveINIStore();
    writeLine_("");
}

}  // namespace vx
