/*
 * Builds a small client database for the tests and fills it through prepared statements.
 * CreateVextaCRMDatabase has to run first, since the writer's statements name its tables. A writer
 * then keeps one connection with a transaction open from its constructor on; each Add puts a row
 * into client and one into the matching detail table, and Commit makes the rows lasting and opens
 * the next transaction. Rows added after the last Commit are not yet visible to other connections.
 */
#include "tools/import/crm/testing/vextacrmfixture.h"

#include "tools/import/firebird/vextadatabases.h"

namespace vx::testing {

namespace {

// Creating and opening share these parameters, so the login that made the database is also the one
// that opens it.
TFirebirdConnectParams FixtureParams(const std::string& path) {
    TFirebirdConnectParams p;
    p.Database = path;
    p.UserName = VextaCRMCredentials().UserName;
    p.Password = VextaCRMCredentials().Password;
    return p;
}

// The order counts: both detail tables refer to client, which must exist first. Their primary key
// is the client's own number, so a client has at most one row in each.
const char* const kVextaCRMTables[] = {
    "create table client ("
    "  clientid integer not null primary key,"
    "  taxstatuscode char(3))",
    "create table clientdetail_natural ("
    "  clientid integer not null primary key references client (clientid),"
    "  titleid smallint, firstname varchar(60), second_name varchar(60), surname varchar(60), dob date,"
    "  gender char(1), idno varchar(20), maritalstatus smallint, education smallint, income numeric(15,2),"
    "  income_spouse double precision, occupationcode integer, education_spouse smallint, isselfemployed smallint,"
    "  corvaneinteractive smallint, issmoker smallint, ovalis_membership varchar(20), ovalisstatus varchar(20),"
    "  ksti_regular_driver smallint, percent_travel numeric(5,2), percent_admin numeric(5,2),"
    "  percent_supervision numeric(5,2), percent_manuallabour numeric(5,2))",
    "create table clientdetail_legal ("
    "  clientid integer not null primary key references client (clientid),"
    "  name varchar(100), tradename varchar(100), regno varchar(30), contactperson_name varchar(60),"
    "  contactperson_surname varchar(60), dateestablished date)",
};

}  // namespace

void CreateVextaCRMDatabase(const std::string& path) {
    TFirebirdConnection::CreateDatabase(FixtureParams(path), "WIN1252", false);
    TFirebirdConnection db;
    db.Open(FixtureParams(path));
    for (const char* ddl : kVextaCRMTables) db.ExecSQL(ddl);
}

TVextaCRMWriter::TVextaCRMWriter(const std::string& path) {
    db_.Open(FixtureParams(path));
    client_.SetConnection(&db_);
    client_.SetSQL("insert into client (clientid, taxstatuscode) values (:ID, :TAX)");
    natural_.SetConnection(&db_);
    // No columns are named, so the 24 placeholders must stand in the order of the table's columns.
    // A column added or moved in the DDL has to be matched here.
    natural_.SetSQL(
        "insert into clientdetail_natural values (:ID, :TITLE, :FIRST, :SECOND, :SURNAME, :DOB, :GENDER, :IDNO, "
        ":MARITAL, :EDUCATION, :INCOME, :INCOME_SPOUSE, :OCCUPATION, :EDUCATION_SPOUSE, :SELFEMPLOYED, "
        ":INTERACTIVE, :SMOKER, :OVALIS_MEMBERSHIP, :OVALIS_STATUS, :KSTI, :TRAVEL, :ADMIN, :SUPERVISION, "
        ":MANUAL)");
    legal_.SetConnection(&db_);
    legal_.SetSQL("insert into clientdetail_legal values (:ID, :NAME, :TRADENAME, :REGNO, :CONTACT, :CONTACT_SURNAME, "
                  ":ESTABLISHED)");
    db_.StartTransaction();
}

// The client row goes in first, as the detail row refers to it. The number is the primary key
// there, so adding the same one twice fails, also when one client is natural and the other legal.
void TVextaCRMWriter::Add(const TVextaNaturalClient& c) {
    client_.ParamByName("ID").SetAsInteger(c.ClientId);
    client_.ParamByName("TAX").SetValue(c.TaxStatus);
    client_.ExecSQL();
    // The table holds pointers into the caller's record, which is enough as they are used within
    // this call. Values are bound by name, so the order of these lines is free.
    const std::pair<const char*, const TValue*> values[] = {
        {"TITLE", &c.TitleId},
        {"FIRST", &c.FirstName},
        {"SECOND", &c.SecondName},
        {"SURNAME", &c.Surname},
        {"DOB", &c.Dob},
        {"GENDER", &c.Gender},
        {"IDNO", &c.IdNo},
        {"MARITAL", &c.MaritalStatus},
        {"EDUCATION", &c.Education},
        {"INCOME", &c.Income},
        {"INCOME_SPOUSE", &c.IncomeSpouse},
        {"OCCUPATION", &c.OccupationCode},
        {"EDUCATION_SPOUSE", &c.EducationSpouse},
        {"SELFEMPLOYED", &c.IsSelfEmployed},
        {"INTERACTIVE", &c.CorvaneInteractive},
        {"SMOKER", &c.IsSmoker},
        {"OVALIS_MEMBERSHIP", &c.OvalisMembership},
        {"OVALIS_STATUS", &c.OvalisStatus},
        {"KSTI", &c.KstiRegularDriver},
        {"TRAVEL", &c.PercentTravel},
        {"ADMIN", &c.PercentAdmin},
        {"SUPERVISION", &c.PercentSupervision},
        {"MANUAL", &c.PercentManualLabour},
    };
    natural_.ParamByName("ID").SetAsInteger(c.ClientId);
    for (const auto& [name, value] : values) natural_.ParamByName(name).SetValue(*value);
    natural_.ExecSQL();
}

void TVextaCRMWriter::Add(const TVextaLegalClient& c) {
    client_.ParamByName("ID").SetAsInteger(c.ClientId);
    client_.ParamByName("TAX").SetValue(c.TaxStatus);
    client_.ExecSQL();
    legal_.ParamByName("ID").SetAsInteger(c.ClientId);
    legal_.ParamByName("NAME").SetValue(c.Name);
    legal_.ParamByName("TRADENAME").SetValue(c.TradeName);
    legal_.ParamByName("REGNO").SetValue(c.RegNo);
    legal_.ParamByName("CONTACT").SetValue(c.ContactPersonName);
    legal_.ParamByName("CONTACT_SURNAME").SetValue(c.ContactPersonSurname);
    legal_.ParamByName("ESTABLISHED").SetValue(c.DateEstablished);
    legal_.ExecSQL();
}

void TVextaCRMWriter::Commit() {
    db_.Commit();
    // A new transaction starts at once, so the writer can go on adding after a Commit.
    db_.StartTransaction();
}

// The statement runs on the writer's own connection, so call Commit afterwards before another
// connection is to see its effect.
void TVextaCRMWriter::ExecSQL(const std::string& sql) {
    TFirebirdQuery q(&db_);
    q.SetSQL(sql);
    q.ExecSQL();
}

}  // namespace vx::testing
