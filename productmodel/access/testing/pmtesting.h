#pragma once
// A product model for one test: derozi.db3 and fpdprdrlpf.s3db made in a folder from
// the schema under data/ (and, when asked, the sample product line), the product-rule
// file encrypted with the attach password and attached to derozi.db3 as start-up
// attaches it, the engine registered under "derozi.db3", the lookup-result cache on
// (its file in the log folder) and the country South Africa. Rows are added per test.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/dbengine.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "platform/value.h"
#include "testsupport/testsupport.h"

namespace vx::testing {

using TColumnValues = std::vector<std::pair<std::string, TValue>>;

enum class TPMContent { SchemaOnly, SampleProductLine };

class TProductModelTestEnvironment {
public:
    // folder: where both files are made (a test's temporary folder); the log and the
    // cache live under the data root the test set up.
    explicit TProductModelTestEnvironment(const std::string& folder, TPMContent content = TPMContent::SchemaOnly);
    ~TProductModelTestEnvironment();
    TProductModelTestEnvironment(const TProductModelTestEnvironment&) = delete;
    TProductModelTestEnvironment& operator=(const TProductModelTestEnvironment&) = delete;

    // The data folder of the sources ($VX_TEST_DATA).
    static std::string DataFolder();
    // The SQL files of a data folder in the order the build runs them.
    static std::vector<std::string> SqlFiles(const std::string& folder);
    // Makes a database file from SQL files (plain; with a key text, encrypted).
    static void MakeDatabase(const std::string& file, const std::vector<std::string>& sqlFiles);

    const std::string& DeroziFile() const { return derozi_; }
    const std::string& RulesFile() const { return rules_; }
    TDBEngine& Engine() { return *engine_; }
    TSQLiteConnection& Connection();

    // Adds one row; table and column names are the test's own fixed texts, values bound.
    void Insert(const std::string& table, const TColumnValues& values);
    void Exec(const std::string& sql);
    // Switches the country (0 South Africa, 1 Namibia) as the main window does.
    void SetCountry(std::uint8_t country);
    // Today's log text.
    std::string LogText() const;

private:
    // The files of one test need no costly key stretching, which the sanitizer build pays
    // for many times over; files made while it stands open only while it stands.
    class TTestKeyStretching {
    public:
        TTestKeyStretching();
        ~TTestKeyStretching();
        TTestKeyStretching(const TTestKeyStretching&) = delete;
        TTestKeyStretching& operator=(const TTestKeyStretching&) = delete;

    private:
        int previous_;
    };

    // Put back last, after the engine and the cache are gone.
    TScopedState<TFolders, TCountryState, TFormatSettings, TProgramSettings> state_;
    TTestKeyStretching keyStretching_;
    std::string derozi_, rules_;
    std::unique_ptr<TDBEngine> engine_;
};

// A product row with the sample line's defaults; Set overrides or adds a column.
class TProductRow {
public:
    explicit TProductRow(std::string tableCode = "WDLS");
    TProductRow& Set(const std::string& column, const TValue& value);
    void Insert(TProductModelTestEnvironment& env) const;

private:
    TColumnValues values_;
};

}  // namespace vx::testing
