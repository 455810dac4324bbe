#pragma once
// The parts of the client store below TCRMUser: its password setting, name folding,
// the column statements and the conversion record. The import tool and the tests use
// them beside TCRMUser's class methods.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite.h"

namespace vx {

// The client-store password: a setting with one default, the same for every
// installation so that existing stores stay readable. Never logged.
std::string ClientStorePassword();
void SetClientStorePassword(std::string password);

// The old client file: the database folder + "CRMDB.INI".
std::string CRMOldClientFilePath();

// A name folded for comparison: ASCII and Latin-1 letters in lower case, every other
// character as it is ("ËLISE" and "ëlise" fold alike).
std::string FoldName(std::string_view name);

// Makes a connection to the store ready for the store's statements: waits for a
// writer of another process instead of failing at once, and installs the name
// folding the searches call. Run once after the connection opens.
void PrepareCRMConnection(TSQLiteConnection& connection);

// The statements that add the declared columns a table lacks, given its present
// column names: one "alter table CRM add column ..." per column, in property order;
// a column that two properties share is added once.
std::vector<std::string> CRMMissingColumnStatements(const std::vector<std::string>& presentColumns);

// Whether the old client file was dealt with in this store (imported, or found the
// store holding clients already), and marking it so.
bool CRMConversionRecorded(TSQLiteConnection& connection);
void RecordCRMConversion(TSQLiteConnection& connection);

// Forgets the run's client-number counter and title cache, as a new run would (the
// store itself stays mounted). For tools and tests that change stores in one run.
void ResetCRMStoreState();

}  // namespace vx
