// Database deployment at start: unpacking a 64 MB product-model database (made here:
// rate rows of a realistic shape, packed as the build packs the shipped one), and
// the whole deployment over the build's shipped files on a first start and on an
// ordinary start with the same version.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/mainwindow/core/databasedeployment.h"
#include "bench/benchfolders.h"
#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "platform/packedfile.h"
#include "platform/sqlite.h"

namespace {

namespace fs = std::filesystem;
// 67,108,864 bytes. This is a threshold tested between batches of rows, so the finished file is at
// least this large, not exactly this size.
constexpr std::uint64_t kDatabaseBytes = 64ull << 20;

// One folder per process, holding the generated model, the unpack target and the deployment
// folders. Its constructor also turns logging off and starts the database engine module, so
// Folder() has to be called before a connection is opened.
struct TBenchFolder {
    fs::path dir = fs::temp_directory_path() / ("vxbench-deploy-" + std::to_string(::getpid()));
    TBenchFolder() {
        fs::create_directories(dir);
        vx::SetLoggingEnabled(false);
        vx::InitializeDBEngineModule(vx::TDBEngineSettings{});
    }
    ~TBenchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor at
        // exit.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Made on first use and removed at exit. TPackedModel's constructor calls this, so the folder is
// complete before the model and is destroyed after it.
TBenchFolder& Folder() {
    static TBenchFolder f;
    return f;
}

// Rate rows as the product model holds them: table code, age, gender, smoker status,
// term, rate and dates, with descriptions in both languages; filled to 64 MB.
struct TPackedModel {
    std::string packed, digest;
    // Size of the unpacked database; the digest is taken from the packed file.
    std::uint64_t size = 0;
    TPackedModel() {
        const std::string db = (Folder().dir / "model64.db3").string();
        packed = (Folder().dir / "model64.lz1").string();
        {
            // The enclosing block closes the connection before the file is measured and packed
            // below.
            vx::TSQLiteConnection c;
            vx::TConnectionOptions o;
            o.Mode = vx::TOpenMode::CreateUTF8;
            c.Open(db, o);
            // Without a journal or syncing, a crash could ruin the file, which is acceptable for a
            // throwaway database and makes filling it much quicker.
            c.ExecSQL("pragma journal_mode = off");
            c.ExecSQL("pragma synchronous = off");
            c.ExecSQL(
                "create table TBLRATES (TABCODE varchar(8), AGE integer, GENDER varchar(1), SMOKER varchar(1), "
                "TERM integer, RATE double, RATEDATE varchar(10), ENDDATE varchar(10), DESCENG varchar(64), "
                "DESCAFR varchar(64))");
            c.ExecSQL("create table DBINFO (DATA_VERSION varchar(32))");
            c.ExecSQL("insert into DBINFO values ('bench-64')");
            int batch = 0;
            for (;;) {
                vx::TQuery pages(&c), pageSize(&c);
                pages.Open("pragma page_count");
                pageSize.Open("pragma page_size");
                // Page count times page size gives the current file size; with 4,096-byte pages
                // the loop ends at 16,384 pages. The cast makes the product 64-bit.
                if (static_cast<std::uint64_t>(pages.Fields(0).AsInteger()) * pageSize.Fields(0).AsInteger() >=
                    kDatabaseBytes)
                    break;
                // Adds 50,000 rows per batch. In SQL % binds tighter than +, so the code is i % 40
                // plus batch % 7: row 1 of batch 8 gets RT2. The random rates, from 0 to just
                // under 0.05, keep the data from being purely repetitive when packed.
                c.ExecSQL(
                    "insert into TBLRATES with recursive n(i) as (select 1 union all select i + 1 from n "
                    "where i < 50000) select 'RT' || (i % 40 + " + std::to_string(batch) + " % 7), i % 100, "
                    "case i % 2 when 0 then 'M' else 'F' end, case i % 3 when 0 then 'S' else 'N' end, "
                    "i % 30 + 1, round(abs(random() % 1000000) / 1000000.0 * 0.05, 9), '2021-09-01', "
                    "'2099-12-31', 'Term cover rate, band ' || (i % 97), 'Termynrisikokoers, band ' || (i % 97) "
                    "from n");
                ++batch;
            }
        }
        size = fs::file_size(db);
        vx::PackLZMAAloneFile(db, packed);
        digest = vx::FileSHA1Hex(packed);
    }
};

// Built once and shared, since generating and packing the database is slow; BM_UnpackLZMAFile
// calls it before its loop, so that cost is not timed.
TPackedModel& Model() {
    static TPackedModel m;
    return m;
}

void BM_UnpackLZMAFile(benchmark::State& state) {
    TPackedModel& m = Model();
    const std::string target = (Folder().dir / "unpacked.db3").string();
    vx::TDatabaseDeployment d(vx::TDeployFolders{});
    // An empty progress step, so no display work enters the measurement.
    d.SetProgressStep([](double) {});
    for (auto _ : state) {
        state.PauseTiming();
        // Removed outside the timing, so each iteration writes a new file instead of meeting the
        // previous one.
        fs::remove(target);
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.UnpackLZMAFile(m.packed, target, m.digest));
        vx::RunQueuedSteps();
    }
    // Throughput is based on unpacked bytes; the two counters below show how far the data was
    // compressed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.size));
    state.counters["packed_MB"] = static_cast<double>(fs::file_size(m.packed)) / (1 << 20);
    state.counters["unpacked_MB"] = static_cast<double>(m.size) / (1 << 20);
}
BENCHMARK(BM_UnpackLZMAFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// The name keeps the two deployment benchmarks in separate folders. Only the log folder is created
// here; callers create the database folder, because the first-start case has to empty it each
// time.
vx::TDeployFolders ShippedDeployFolders(const std::string& name) {
    vx::bench::FindBenchFolders(nullptr);
    const fs::path db = Folder().dir / name;
    const fs::path log = Folder().dir / (name + "-log");
    fs::create_directories(log);
    return vx::TDeployFolders::Under(std::getenv("VX_SHIPPED_DIR"), db.string(), log.string());
}

void BM_DeployFirstStart(benchmark::State& state) {
    const vx::TDeployFolders f = ShippedDeployFolders("first");
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the database folder restores the state of a first start; the pause keeps this
        // out of the result.
        fs::remove_all(f.sDBPath);
        fs::create_directories(f.sDBPath);
        state.ResumeTiming();
        vx::TDatabaseDeployment d(f);
        vx::TDeployResult r = d.DeployDatabases();
        // An empty version is taken as a failed connection, so an incomplete deployment is not
        // reported as a good time.
        if (r.sDERoziVersion.empty()) state.SkipWithError("the product model did not connect");
        vx::RunQueuedSteps();
    }
}
BENCHMARK(BM_DeployFirstStart)->Unit(benchmark::kMillisecond);

// An untimed deployment fills the folder first, and the loop then leaves it in place, so each
// iteration finds the same version already deployed.
void BM_DeploySameVersionStart(benchmark::State& state) {
    const vx::TDeployFolders f = ShippedDeployFolders("again");
    fs::create_directories(f.sDBPath);
    { vx::TDatabaseDeployment(f).DeployDatabases(); }
    for (auto _ : state) {
        // A new deployment object per iteration, as a program start would have, with its
        // construction included in the time.
        vx::TDatabaseDeployment d(f);
        vx::TDeployResult r = d.DeployDatabases();
        if (r.sDERoziVersion.empty()) state.SkipWithError("the product model did not connect");
    }
}
BENCHMARK(BM_DeploySameVersionStart)->Unit(benchmark::kMillisecond);

}  // namespace
