// The database layer's hot paths: a keyed lookup through a query (with and without
// the statement cache) beside the same lookup through one bare prepared statement, a filter change on a memory table, taking and giving back a
// pooled query.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include <sqlite3.h>

#include "bench/support/alloc_counter.h"
#include "foundation/dbengine.h"
#include "platform/memtable.h"
#include "platform/sqlite.h"
#include "platform/textfmt.h"

namespace {

constexpr int kRows = 100000;

// A file with a 100,000-row table keyed by an integer primary key, made once.
const std::string& LookupFile(bool encrypted) {
    static std::string files[2];
    std::string& f = files[encrypted ? 1 : 0];
    if (!f.empty()) return f;
    f = (std::filesystem::temp_directory_path() /
         ("vxbench-" + std::to_string(::getpid()) + (encrypted ? "-enc.db" : ".db")))
            .string();
    vx::TSQLiteConnection c;
    vx::TConnectionOptions o;
    o.Mode = vx::TOpenMode::CreateUTF8;
    if (encrypted) o.Key = "0123456789abcdef0123456789abcdef01234567";
    c.Open(f, o);
    c.ExecSQL("CREATE TABLE rates (k INTEGER PRIMARY KEY, code varchar(10), rate double); BEGIN;");
    vx::TQuery ins(&c);
    ins.SetSQL("insert into rates values (:k, :code, :rate)");
    for (int k = 1; k <= kRows; ++k) {
        ins.ParamByName("k").SetAsInteger(k);
        ins.ParamByName("code").SetAsString("C" + std::to_string(k % 97));
        ins.ParamByName("rate").SetAsFloat(k * 0.001);
        ins.ExecSQL();
    }
    c.ExecSQL("COMMIT");
    return f;
}

struct TCleanup {
    ~TCleanup() {
        std::error_code ec;
        for (bool e : {false, true}) {
            std::filesystem::remove((std::filesystem::temp_directory_path() /
                                     ("vxbench-" + std::to_string(::getpid()) + (e ? "-enc.db" : ".db"))),
                                    ec);
        }
    }
} gCleanup;

// range(0): statement cache on (1) or off (0); range(1): encrypted file (1) or plain (0);
// range(2): the read lock held between statements (as the engine opens read-only files).
void BM_KeyedLookup(benchmark::State& state) {
    vx::TSQLiteConnection c;
    vx::TConnectionOptions o;
    o.Mode = vx::TOpenMode::ReadOnly;
    o.CacheSizeBytes = 41943040;
    o.HoldLock = state.range(2) != 0;
    if (state.range(1)) o.Key = "0123456789abcdef0123456789abcdef01234567";
    c.Open(LookupFile(state.range(1) != 0), o);
    c.SetStatementCacheEnabled(state.range(0) != 0);
    vx::TQuery q(&c);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> key(1, kRows);
    double sum = 0;
    long before = vx::bench::Allocations();
    for (auto _ : state) {
        q.Close();
        q.SetSQL("select code, rate from rates where k = :K");
        q.ParamByName("k").SetAsInteger(key(rng));
        q.Open();
        sum += q.FieldByName("rate").AsFloat();
    }
    vx::bench::ReportAllocationsPerCall(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_KeyedLookup)
    ->ArgNames({"cache", "encrypted", "holdlock"})
    ->Args({1, 0, 1})
    ->Args({0, 0, 1})
    ->Args({1, 1, 1})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0});

// The baseline of the keyed lookup: one statement prepared once on the same kind of
// connection, bound, stepped, read and reset each time. range(0): encrypted file;
// range(1): steps to the end of the rows as a query does (1), or reads the first row
// only (0).
void BM_KeyedLookupBareStatement(benchmark::State& state) {
    vx::TSQLiteConnection c;
    vx::TConnectionOptions o;
    o.Mode = vx::TOpenMode::ReadOnly;
    o.CacheSizeBytes = 41943040;
    o.HoldLock = true;
    if (state.range(0)) o.Key = "0123456789abcdef0123456789abcdef01234567";
    c.Open(LookupFile(state.range(0) != 0), o);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.Handle(), "select code, rate from rates where k = :K", -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError("prepare failed");
        return;
    }
    const bool allRows = state.range(1) != 0;
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> key(1, kRows);
    double sum = 0;
    long before = vx::bench::Allocations();
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, key(rng));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            sum += sqlite3_column_double(stmt, 1);
            if (!allRows) break;
        }
        sqlite3_reset(stmt);
    }
    vx::bench::ReportAllocationsPerCall(state, before);
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_KeyedLookupBareStatement)
    ->ArgNames({"encrypted", "allrows"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0});

// 1,000 benefits of 10 lives; each step filters to another life.
void BM_MemTableFilterChange(benchmark::State& state) {
    vx::TMemTable t;
    t.AddFieldDef("LIFE_ASSURED_SEQ_NO", vx::TFieldType::ftString, 10);
    t.AddFieldDef("SEQ_NO", vx::TFieldType::ftString, 10);
    t.AddFieldDef("insured_amount", vx::TFieldType::ftFloat);
    t.CreateDataSet();
    for (int i = 0; i < 1000; ++i) {
        t.Append();
        t.FieldByName("LIFE_ASSURED_SEQ_NO").SetAsString(vx::IntToStr(i % 10 + 1));
        t.FieldByName("SEQ_NO").SetAsString(vx::IntToStr(i + 1));
        t.FieldByName("insured_amount").SetAsFloat(1000.0 * i);
        t.Post();
    }
    t.SetFiltered(true);
    int life = 0;
    for (auto _ : state) {
        t.SetFilter("LIFE_ASSURED_SEQ_NO = " + vx::IntToStr(life % 10 + 1));
        benchmark::DoNotOptimize(t.RecordCount());
        ++life;
    }
}
BENCHMARK(BM_MemTableFilterChange);

// range(0): pool mode (1) or objects made on demand (0).
void BM_AcquireReleaseQuery(benchmark::State& state) {
    vx::TDBEngineSettings s;
    s.CreateDynamically = state.range(0) == 0;
    vx::InitializeDBEngineModule(s);
    for (auto _ : state) {
        vx::TQueryHandle q = vx::AcquireQuery();
        benchmark::DoNotOptimize(q.get());
    }
    vx::InitializeDBEngineModule(vx::TDBEngineSettings{});
}
BENCHMARK(BM_AcquireReleaseQuery)->ArgName("pool")->Arg(1)->Arg(0);

}  // namespace
