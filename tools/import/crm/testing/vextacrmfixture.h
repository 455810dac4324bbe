#pragma once
// The older product's client database CRM.fdb, made in embedded mode from DDL written for
// the tests (the older product's own files are never used): the tables client,
// clientdetail_natural and clientdetail_legal in the Windows code page, and their rows.
// A value left empty is stored as NULL.
#include <string>

#include "platform/value.h"
#include "tools/import/firebird/fbdatabase.h"

namespace vx::testing {

struct TVextaNaturalClient {
    int ClientId = 0;
    TValue TaxStatus;  // char(3): " C " keeps its leading blank
    TValue TitleId, FirstName, SecondName, Surname, Dob, Gender, IdNo, MaritalStatus, Education;
    TValue Income;  // numeric(15,2)
    TValue IncomeSpouse;  // double precision
    TValue OccupationCode, EducationSpouse, IsSelfEmployed, CorvaneInteractive, IsSmoker;
    TValue OvalisMembership, OvalisStatus, KstiRegularDriver;
    TValue PercentTravel, PercentAdmin, PercentSupervision, PercentManualLabour;  // numeric(5,2)
};

struct TVextaLegalClient {
    int ClientId = 0;
    TValue TaxStatus;
    TValue Name, TradeName, RegNo, ContactPersonName, ContactPersonSurname, DateEstablished;
};

// Makes the empty database (forced writes off: it is a fixture) with its tables.
void CreateVextaCRMDatabase(const std::string& path);

// Adds rows through prepared statements, in one transaction until Commit.
class TVextaCRMWriter {
public:
    explicit TVextaCRMWriter(const std::string& path);
    void Add(const TVextaNaturalClient& client);
    void Add(const TVextaLegalClient& client);
    void Commit();
    // Runs a statement of the test's own.
    void ExecSQL(const std::string& sql);

private:
    TFirebirdConnection db_;
    TFirebirdQuery client_, natural_, legal_;
};

}  // namespace vx::testing
