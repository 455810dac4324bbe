// The quote model on a quote of 3 lives x 4 benefits x 4 riders (and 30 lives where
// the work grows with the quote): a property read, a property write, and changes of
// the current benefit and life with their cascade, beside bare baselines; the kept
// main-benefit answer, and the same question after a change.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/logger.h"
#include "quotemodel/testing/quotetesting.h"

namespace {

using namespace vx;

// The application database of the build lies in build/shipped, beside build/bench.
void FindShippedFolder() {
    if (std::getenv("VX_SHIPPED_DIR")) return;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) ::setenv("VX_SHIPPED_DIR", (exe.parent_path().parent_path() / "shipped").c_str(), 1);
}

// lives: 3 for the fixture quote (1x), 30 for 10x.
struct TQuote {
    explicit TQuote(int lives = 3) {
        FindShippedFolder();
        env = std::make_unique<testing::TQuoteTestEnvironment>();
        SetLoggingEnabled(false);
        quote.InitializeDAO("");
        testing::BuildQuoteFixture(quote, {lives, 4, 4, true, 2, 2, 1});
        quote.SelectBenefitOnLife("2", "6");
    }
    std::unique_ptr<testing::TQuoteTestEnvironment> env;
    TKDesignerQuoteDataEntity quote;
};

// Baseline: a plain write of a changed float to a field.
void BM_BarePlainFieldWrite(benchmark::State& state) {
    struct {
        double insuredAmount = 0;
    } row;
    double v = 1;
    for (auto _ : state) {
        row.insuredAmount = (v += 1);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_BarePlainFieldWrite);

// Baseline for a change of benefit: picking the riders, links and qx rows of one
// benefit out of plain vectors of keys that are kept grouped by benefit.
void BM_BareSelectBenefitRows(benchmark::State& state) {
    const int lives = static_cast<int>(state.range(0));
    const int benefits = lives * 4;
    std::vector<std::vector<int>> ridersOf(static_cast<std::size_t>(benefits)), qxOf(ridersOf), riderQxOf(ridersOf);
    for (int b = 0; b < benefits; ++b) {
        for (int r = 0; r < 4; ++r) ridersOf[static_cast<std::size_t>(b)].push_back(b * 4 + r);
        for (int q = 0; q < 2; ++q) qxOf[static_cast<std::size_t>(b)].push_back(b * 2 + q);
        for (int q = 0; q < 2; ++q) riderQxOf[static_cast<std::size_t>(b)].push_back(b * 8 + q);
    }
    std::vector<int> view;
    int b = 0;
    for (auto _ : state) {
        b = b == 4 ? 6 : 4;
        for (const auto* list : {&ridersOf, &qxOf, &riderQxOf}) {
            view.assign((*list)[static_cast<std::size_t>(b)].begin(), (*list)[static_cast<std::size_t>(b)].end());
            benchmark::DoNotOptimize(view.data());
        }
    }
}
BENCHMARK(BM_BareSelectBenefitRows)->ArgName("lives")->Arg(3)->Arg(30);

void BM_PropertyRead(benchmark::State& state) {
    TQuote q;
    for (auto _ : state) benchmark::DoNotOptimize(q.quote.BenefitInsuredAmount());
}
BENCHMARK(BM_PropertyRead);

void BM_PropertyReadText(benchmark::State& state) {
    TQuote q;
    for (auto _ : state) benchmark::DoNotOptimize(q.quote.LifeAssuredSurname());
}
BENCHMARK(BM_PropertyReadText);

void BM_PropertyWriteChanged(benchmark::State& state) {
    TQuote q;
    double v = 1;
    for (auto _ : state) q.quote.SetBenefitInsuredAmount(v += 1);
}
BENCHMARK(BM_PropertyWriteChanged);

void BM_PropertyWriteEqual(benchmark::State& state) {
    TQuote q;
    q.quote.SetBenefitInsuredAmount(5);
    for (auto _ : state) q.quote.SetBenefitInsuredAmount(5);
}
BENCHMARK(BM_PropertyWriteEqual);

void BM_RiderPropertyWriteChanged(benchmark::State& state) {
    TQuote q;
    double v = 1;
    for (auto _ : state) q.quote.SetRiderInsuredAmount(v += 1);
}
BENCHMARK(BM_RiderPropertyWriteChanged);

// Alternates between two benefits of the current life: each move re-filters the
// riders, links and both qx tables.
void BM_ChangeCurrentBenefit(benchmark::State& state) {
    TQuote q(static_cast<int>(state.range(0)));
    TMemTable& benefits = q.quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    int rec = 1;
    for (auto _ : state) {
        rec = rec == 1 ? 3 : 1;
        benefits.SetRecNo(rec);
    }
}
BENCHMARK(BM_ChangeCurrentBenefit)->ArgName("lives")->Arg(3)->Arg(30);

// A change of life: benefits, riders, links and qx rows re-filtered.
void BM_ChangeCurrentLife(benchmark::State& state) {
    TQuote q(static_cast<int>(state.range(0)));
    TMemTable& roles = q.quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    int rec = 1;
    for (auto _ : state) {
        rec = rec == 1 ? 3 : 1;
        roles.SetRecNo(rec);
    }
}
BENCHMARK(BM_ChangeCurrentLife)->ArgName("lives")->Arg(3)->Arg(30);

// A whole walk: every life and every benefit, positions saved and restored. Kept out
// of line so that a profiler can count one walk.
[[gnu::noinline]] void WalkQuoteOnce(TKDesignerQuoteDataEntity& quote) {
    TQuotePositionGuard guard(quote);
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) benchmark::DoNotOptimize(quote.BenefitInsuredAmount());
    }
}

void BM_WalkQuote(benchmark::State& state) {
    TQuote q(static_cast<int>(state.range(0)));
    for (auto _ : state) WalkQuoteOnce(q.quote);
}
BENCHMARK(BM_WalkQuote)->ArgName("lives")->Arg(3)->Arg(30);

// The main-benefit question asked again of an unchanged quote: the kept answer.
void BM_MainBenefitLivesHit(benchmark::State& state) {
    TQuote q(static_cast<int>(state.range(0)));
    q.quote.DoesLifeAssuredHaveMainBenefits("2", false);
    for (auto _ : state) benchmark::DoNotOptimize(q.quote.DoesLifeAssuredHaveMainBenefits("2", false));
}
BENCHMARK(BM_MainBenefitLivesHit)->ArgName("lives")->Arg(3)->Arg(30);

// After a change of the quote (a premium written): the lives are worked out again.
void BM_MainBenefitLivesAfterChange(benchmark::State& state) {
    TQuote q(static_cast<int>(state.range(0)));
    double v = 1;
    for (auto _ : state) {
        q.quote.SetTotalMonthlyPremium(v += 1);
        benchmark::DoNotOptimize(q.quote.DoesLifeAssuredHaveMainBenefits("2", false));
    }
}
BENCHMARK(BM_MainBenefitLivesAfterChange)->ArgName("lives")->Arg(3)->Arg(30);

}  // namespace
