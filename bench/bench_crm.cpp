// The client store: a name search among many clients, and loading and saving one
// client. The store is an encrypted crm.s3db in a temporary data root, as the program
// makes it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/directories.h"
#include "platform/datetime.h"

namespace {

using namespace vx;

// The store with `clients` clients, made once per size; the data root is removed at exit.
struct TBenchStore {
    std::filesystem::path root;
    int clients = 0;
    std::string lastGuid;
    // The store stays mounted: the engine module may be gone by now.
    ~TBenchStore() {
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
};

TBenchStore& StoreWith(int clients) {
    static TBenchStore store;
    if (store.clients == clients) return store;
    TCRMUser::FinalizeCRMDBStore();
    std::error_code ec;
    if (!store.root.empty()) std::filesystem::remove_all(store.root, ec);
    store.root = std::filesystem::temp_directory_path() / ("vxbench-crm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(store.root);
    ::setenv("VEXTOR_DATA_ROOT", store.root.c_str(), 1);
    InitializeDirectories();
    InitializeDBEngineModule(TDBEngineSettings{});
    ResetCRMStoreState();
    TCRMUser::InitilizeCRMDBStore();
    TCRMUser::PrepareCRMDatabase();
    TSQLiteConnection& c = *TCRMUser::GetCRMDBObject()->DBConnector();
    c.ExecSQL("BEGIN");
    for (int i = 1; i <= clients; ++i) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1 + i % 8);
        u->SetFirstname(i % 10 == 0 ? "Élise" + std::to_string(i) : "Johan" + std::to_string(i));
        u->SetSurname("Smit" + std::to_string(i % 500));
        u->SetDateOfBirth(EncodeDate(1950 + i % 50, 1 + i % 12, 1 + i % 28));
        u->SetID(std::to_string(8000000000000LL + i));
        u->SetEMail("client" + std::to_string(i) + "@example.com");
        u->SetPostalAddress1(std::to_string(i) + " Long Street");
        u->SetMonthlyIncome(10000 + i);
        u->Save();
        store.lastGuid = u->GUID();
    }
    c.ExecSQL("COMMIT");
    store.clients = clients;
    return store;
}

// range(0): clients in the store; range(1): 1 = found by all four values (query 1),
// 0 = a person not in the store (all three queries run).
void BM_PersonSearch(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    StoreWith(clients);
    const int i = clients / 2 + 3;
    const bool found = state.range(1) == 1;
    const std::string first = "JOHAN" + std::to_string(i);
    const std::string surname = "smit" + std::to_string(i % 500);
    const TDateTime dob = EncodeDate(1950 + i % 50, 1 + i % 12, 1 + i % 28);
    const std::string id = found ? std::to_string(8000000000000LL + i) : "7001015000089";
    const std::string firstName = found ? first : "Nobody";
    std::size_t hits = 0;
    for (auto _ : state) {
        TCRMIDArray ids = TCRMUser::DoesCRMUserExists(firstName, surname, dob, id);
        hits = ids.size();
        benchmark::DoNotOptimize(ids);
    }
    if (hits != (found ? 1u : 0u)) state.SkipWithError("unexpected search result");
}
BENCHMARK(BM_PersonSearch)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMicrosecond);

void BM_LegalEntitySearch(benchmark::State& state) {
    StoreWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TCRMIDArray ids = TCRMUser::DoesCRMLegalEntityExists("Ébène Trust", "IT123/2001");
        benchmark::DoNotOptimize(ids);
    }
}
BENCHMARK(BM_LegalEntitySearch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Reading one client's row into a new record.
void BM_LoadClient(benchmark::State& state) {
    TBenchStore& store = StoreWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TCRMUser u;
        u.SetGUID(store.lastGuid);
        benchmark::DoNotOptimize(u.Surname());
    }
}
BENCHMARK(BM_LoadClient)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Writing one changed client: the update and its commit.
void BM_SaveClient(benchmark::State& state) {
    TBenchStore& store = StoreWith(static_cast<int>(state.range(0)));
    TCRMUser u;
    u.SetGUID(store.lastGuid);
    long n = 0;
    for (auto _ : state) {
        u.SetCellNumber("082 555 " + std::to_string(1000 + (++n % 9000)));
        try {
            u.Save();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(BM_SaveClient)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
