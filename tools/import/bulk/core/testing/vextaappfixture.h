#pragma once
// The older product's quote database Application.fdb, made in embedded mode from DDL
// written for the tests (the older product's own files are never used): the tables doc,
// quote, lmr_quote, quote_client_role, quote_client, lmr_benefit and lmr_rider_benefit
// with the columns of the program's own quote tables in application.s3db (the older
// product's dates and times as DATE and TIME) and an index on each table's quote code,
// in the Windows code page, and their rows.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"
#include "tools/import/firebird/fbdatabase.h"

namespace vx::testing {

using TVextaRow = std::vector<std::pair<std::string, TValue>>;

// Makes the empty database (forced writes off: it is a fixture) with the tables whose
// columns come from the quote tables of applicationDatabase (an application.s3db).
void CreateVextaApplicationDatabase(const std::string& path, const std::string& applicationDatabase);

// One stored quote: its doc row and, unless left out, a quote row, a product-line quote
// row, the applicant and the life with their roles, and benefits with a rider each.
struct TVextaQuote {
    std::string Code;
    std::string Alias;
    TDateTime Created = 0;  // date and time of day
    std::string TypeId = "quote.rsk.lumora";
    std::string IsTemplate = "F", IsVisible = "T", ViaZazizoviz = "F";
    std::string FirstName = "Anrich", Surname = "Smith";
    bool WithApplicant = true;
    TValue IntermediaryName = TValue("J Smith"), IntermediaryCode = TValue("12345");
    int Benefits = 1;
};

// Adds rows through prepared statements, in one transaction until Commit.
class TVextaApplicationWriter {
public:
    explicit TVextaApplicationWriter(const std::string& path);
    ~TVextaApplicationWriter();
    // One row of a table; columns not named are NULL.
    void Insert(const std::string& table, const TVextaRow& row);
    void Add(const TVextaQuote& quote);
    void Commit();
    void ExecSQL(const std::string& sql);

private:
    TFirebirdConnection db_;
    std::map<std::string, std::unique_ptr<TFirebirdQuery>> statements_;
};

}  // namespace vx::testing
