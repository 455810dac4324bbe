// The client import of ImportVextaCRM: 10,000 clients of the older product (9,000 natural
// persons, 1,000 legal entities) into an empty client store, then the same import again
// with every client a duplicate. The older database is made once in embedded mode; the
// store is an encrypted crm.s3db in a temporary data root, as the program makes it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/registry.h"
#include "tools/import/crm/testing/vextacrmfixture.h"
#include "tools/import/crm/vextacrm.h"

namespace {

using namespace vx;
namespace fs = std::filesystem;

// Natural persons get the ids 1 to 9000 and legal entities 9001 to 10000, so no id is used twice.
constexpr int kNaturalPersons = 9000;
constexpr int kLegalEntities = 1000;

// Holds the folders and steps that both benchmarks share. The constructor writes the older
// database, and Import can then be repeated against whatever store lies in the data root.
struct TImportBenchSetup {
    fs::path root;
    fs::path vexta;
    fs::path storeAfterImport;  // the store as the first import leaves it
    // Counts the messages the import sends to its callback. It is not reset between imports, so it
    // adds up over the runs.
    int lines = 0;
    TImportBenchSetup() {
        // The process id keeps two runs at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("vxbench-importcrm-" + std::to_string(::getpid()));
        fs::create_directories(root / "run");
        // XDG_RUNTIME_DIR has to be open to its owner alone, so any wider default rights are
        // replaced.
        fs::permissions(root / "run", fs::perms::owner_all);
        ::setenv("VEXTOR_DATA_ROOT", (root / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        InitializeDirectories();
        InitializeDBEngineModule(TDBEngineSettings{});
        PrepareFirebirdEngine((root / "run" / "fb-lock").string(), (root / "fb-tmp").string());
        vexta = root / "Vexta II";
        fs::create_directories(vexta / "DB");
        const std::string database = (vexta / "DB" / "CRM.fdb").string();
        testing::CreateVextaCRMDatabase(database);
        testing::TVextaCRMWriter w(database);
        for (int i = 1; i <= kNaturalPersons; ++i) {
            testing::TVextaNaturalClient c;
            c.ClientId = i;
            // Every third client gets "C": 3000 of the 9000.
            c.TaxStatus = TValue(i % 3 == 0 ? "C" : "T");
            c.TitleId = TValue(1 + i % 6);
            // The literal is split because a hex escape takes in every hex digit after it, and "e"
            // is one. Joined up, \xA9e would no longer be a single byte. Client 10 becomes
            // "Renée10".
            c.FirstName = TValue(i % 10 == 0 ? "Ren\xC3\xA9" "e" + std::to_string(i) : "Johan" + std::to_string(i));
            // Only 500 surnames exist, each shared by 18 persons: clients 1 and 501 are both
            // "Smit1" and differ by first name and id number.
            c.Surname = TValue("Smit" + std::to_string(i % 500));
            // Days stop at 28, so the date exists in every month. Client 1 is born on 2 February
            // 1951.
            c.Dob = TValue::FromDateTime(EncodeDate(1950 + i % 50, 1 + i % 12, 1 + i % 28));
            c.Gender = TValue(i % 2 ? "M" : "F");
            // Thirteen digits, different for each client, and not derived from the birth date
            // above.
            c.IdNo = TValue(std::to_string(8000000000000LL + i));
            c.MaritalStatus = TValue(i % 9);
            c.Income = TValue(std::to_string(10000 + i) + ".50");
            c.IsSmoker = TValue(i % 4 == 0 ? 1 : 0);
            c.OccupationCode = TValue(100 + i % 50);
            w.Add(c);
        }
        for (int i = 1; i <= kLegalEntities; ++i) {
            testing::TVextaLegalClient c;
            c.ClientId = kNaturalPersons + i;
            c.Name = TValue("Boerdery " + std::to_string(i) + " (Edms) Bpk");
            c.RegNo = TValue("1999/" + std::to_string(100000 + i) + "/07");
            c.ContactPersonName = TValue("Anrich");
            c.ContactPersonSurname = TValue("Mar\xC3\xAA");
            c.DateEstablished = TValue::FromDateTime(EncodeDate(1990 + i % 30, 3, 1));
            w.Add(c);
        }
        w.Commit();
        storeAfterImport = root / "store-after-import";
    }
    ~TImportBenchSetup() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Matches by the start of the name, so files that lie beside the store with a suffix to its
    // name are removed too.
    void RemoveStore() {
        for (const auto& e : fs::directory_iterator(Folders().sDBPath))
            if (e.path().filename().string().rfind("crm.s3db", 0) == 0) fs::remove(e.path());
    }
    void Import() {
        // The benchmarks replace the store's files between imports, so state kept from the
        // previous store must not carry over.
        ResetCRMStoreState();
        // The module lives only for this call. It is gone before the benchmarks copy or remove the
        // store's files, and its destruction is part of the timed work.
        TDataModuleVextaApplication dm([this](const std::string&) { ++lines; });
        dm.SetVextaPath(vexta.string());
        dm.ConnectAndSync(false, false);
    }
};

// Built on the first call and then shared, so the older database is not written again for the
// second benchmark.
TImportBenchSetup& Setup() {
    static TImportBenchSetup* setup = new TImportBenchSetup;
    return *setup;
}

void BM_ImportIntoAnEmptyStore(benchmark::State& state) {
    TImportBenchSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.RemoveStore();
        state.ResumeTiming();
        s.Import();
    }
    // The store of the last run serves the duplicate run.
    fs::remove_all(s.storeAfterImport);
    // The folder is emptied first because copy_file, called without options, fails when the target
    // exists.
    fs::create_directories(s.storeAfterImport);
    for (const auto& e : fs::directory_iterator(Folders().sDBPath))
        if (e.path().filename().string().rfind("crm.s3db", 0) == 0)
            fs::copy_file(e.path(), s.storeAfterImport / e.path().filename());
    state.counters["clients"] = kNaturalPersons + kLegalEntities;
}
// The pass count is fixed at two instead of being left to the library. Wall-clock time is used, so
// waiting for the disk counts as well.
BENCHMARK(BM_ImportIntoAnEmptyStore)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// Needs the store copy that BM_ImportIntoAnEmptyStore leaves behind, so that benchmark has to run
// first. It is registered first for this reason.
void BM_ImportWithEveryClientADuplicate(benchmark::State& state) {
    TImportBenchSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts again from the saved store, so the second one does not import into the
        // result of the first. Removal comes before the copy, which does not overwrite.
        s.RemoveStore();
        for (const auto& e : fs::directory_iterator(s.storeAfterImport))
            fs::copy_file(e.path(), fs::path(Folders().sDBPath) / e.path().filename());
        state.ResumeTiming();
        s.Import();
    }
    state.counters["clients"] = kNaturalPersons + kLegalEntities;
}
BENCHMARK(BM_ImportWithEveryClientADuplicate)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace
