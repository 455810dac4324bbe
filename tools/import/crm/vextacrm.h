#pragma once
// The client import of ImportVextaCRM: the older product's clients (natural persons,
// then legal entities) copied from its Firebird client database into the client store,
// clients the store holds already skipped. Every message goes to the console writer,
// one line each.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "tools/import/firebird/fbdatabase.h"

namespace vx {

class TDBEngine;

inline constexpr std::string_view kTaxStatusNotMapped = "This tax status does not have an equivalent on Lumora.";

// A tax status of the older product that the store has no code for: the import stops.
class ETaxStatusNotMapped : public Exception {
public:
    ETaxStatusNotMapped() : Exception(std::string(kTaxStatusNotMapped)) {}
};

// The older product's marital status code as the store's: 1, 2 and 4 stay, 3 becomes 5,
// 5 to 8 become 3, any other -1.
int MapMaritalStatus(int code);
// The older product's tax status trimmed: "C" becomes "K"; T, I, Z, N, P, S and M stay;
// any other (an empty one too) raises ETaxStatusNotMapped.
std::string MapTaxStatus(std::string_view code);

// A client database that lacks a table or column the import reads: nothing is imported.
class EVextaCRMNotAsExpected : public Exception {
public:
    using Exception::Exception;
};

using TConsoleWriter = std::function<void(const std::string& line)>;

// The two statements of the import, ordered by client number.
extern const std::string_view kVextaNaturalPersonsSQL;
extern const std::string_view kVextaLegalEntitiesSQL;

// The tables and columns the statements read, as the database names them (upper case).
struct TVextaTableColumns {
    std::string_view Table;
    std::vector<std::string_view> Columns;
};
const std::vector<TVextaTableColumns>& VextaCRMColumnsRead();
// The one message of a database that lacks some of them: "table x" or "column x.y" each,
// lower case, in the order of VextaCRMColumnsRead.
std::string VextaCRMMissingText(const std::vector<std::string>& missing);

// The data module: creating it mounts the client store and opens the application
// database; destroying it closes both and the older product's connection.
class TDataModuleVextaApplication {
public:
    explicit TDataModuleVextaApplication(TConsoleWriter writeLine);
    ~TDataModuleVextaApplication();
    TDataModuleVextaApplication(const TDataModuleVextaApplication&) = delete;
    TDataModuleVextaApplication& operator=(const TDataModuleVextaApplication&) = delete;

    const std::string& VextaPath() const { return vextaPath_; }
    void SetVextaPath(std::string path) { vextaPath_ = std::move(path); }

    // The whole import. With clearVKcrmBeforeSync every client of the store is deleted
    // first; with it or ignoreDuplicates no client is tested for a duplicate. Raises
    // ETaxStatusNotMapped at the first unmapped tax status: the clients saved before
    // it stay, no later row is read. Raises EVextaCRMNotAsExpected, before any client is
    // deleted or created, when the database lacks a table or column the import reads.
    void ConnectAndSync(bool clearVKcrmBeforeSync, bool ignoreDuplicates);

    TFirebirdConnection FDConnection1;
    TFirebirdQuery FDQuery1;
    std::unique_ptr<TDBEngine> DBEngineAPP;

private:
    bool ConnectToCRMDB();
    // Raises EVextaCRMNotAsExpected, naming every table and column missing.
    void CheckClientTables();
    void DeleteAllCRMUsers();
    // Opens one of the statements and tells its row count; false (told) when it fails.
    bool OpenClientQuery(std::string_view sql);
    void ImportNaturalPersons(bool testDuplicates);
    void ImportLegalEntities(bool testDuplicates);
    // The text of a text column that is not null, else empty.
    std::string FieldAsString(std::string_view column);

    TConsoleWriter writeLine_;
    std::string vextaPath_;
};

}  // namespace vx
