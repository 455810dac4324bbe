// Opening the premium payer's and the beneficiaries' sections on the priced sample quote,
// as the hub opens them, with a generated banklist.ini of 40 banks sharing the given
// number of branches (the chosen bank's branch list and code lookup over its share).
#include <benchmark/benchmark.h>

#include "bench/benchfolders.h"

#include <cstdlib>
#include <fstream>

#include "application/sections/window/framebeneficiaries.h"
#include "application/sections/window/framepremiumdetails.h"
#include "application/sections/window/tests/rolesectionfixture.h"
#include "testsupport/testsupport.h"
#include "testsupport/buildfolder.h"

namespace vx::sections::testing {
namespace {

// Before any fixture is made.
const bool kBuildFolders = vx::bench::UseScreenBenchFolders(VX_SOURCE_DATA, VX_SHIPPED_FOLDER);

// 40 banks "Bank 01".."Bank 40" with codes 00101..00140, branches spread evenly.
std::string GeneratedBankList(const std::string& folder, int branches) {
    const std::string file = folder + "/banklist.ini";
    std::ofstream out(file, std::ios::binary);
    out << "[BANKS]\r\n";
    for (int b = 1; b <= 40; ++b) out << "00" << 100 + b << "=Bank " << (b < 10 ? "0" : "") << b << "\r\n";
    for (int b = 1; b <= 40; ++b) {
        out << "[00" << 100 + b << "]\r\n";
        for (int n = 0; n < branches / 40; ++n)
            out << "BRANCH_NAME" << n << "=BRANCH " << n << (n % 50 == 7 ? " CLOSED" : "") << "\r\nBRANCH_CODE" << n
                << "=" << 100000 + b * 1000 + n << "\r\n";
    }
    return file;
}

class TSectionBench : public TSectionTest {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    using TSectionTest::Initialize;
    using TSectionTest::Store;
};

void BM_OpenPremiumPayer(benchmark::State& state) {
    TSectionBench f;
    f.Start();
    vx::testing::TTempDir dir;
    const std::string banks = GeneratedBankList(dir.Path().string(), static_cast<int>(state.range(0)));
    // The last bank, a branch near the end of its list.
    const int perBank = static_cast<int>(state.range(0)) / 40;
    f.Store(TQuoteStore::PremiumPayerDetails)
        .SetText("ACCOUNT_HOLDER_TYPE=0\r\nACCOUNT_HOLDER_NAME=Johan\r\nID=7705155111088\r\nBANK_NAME=Bank 40\r\n"
                 "ACCOUNT_NUMBER=62012345678\r\nACCOUNT_TYPE=1\r\nBRANCH_CODE=" +
                 std::to_string(100000 + 40 * 1000 + perBank - 2) + "\r\nDEDUCTION_DATE=25\r\n");
    for (auto _ : state) {
        TframeSection8PremiumDetails frame(nullptr, banks);
        f.Initialize(frame);
        frame.OpenSection();
        benchmark::DoNotOptimize(frame.UpdatePercentages());
    }
    state.counters["branches"] = static_cast<double>(state.range(0));
    f.Stop();
}
BENCHMARK(BM_OpenPremiumPayer)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_OpenBeneficiaries(benchmark::State& state) {
    TSectionBench f;
    f.Start();
    std::string text = "CEDED=N\r\nDOSPECIFYBENEFICIARIES=Y\r\n";
    for (int n = 0; n < state.range(0); ++n) {
        const std::string i = std::to_string(n);
        text += "NAME" + i + "=Beneficiary " + i + "\r\nSURNAME" + i + "=Ndlovu\r\nID" + i + "=9203025123085\r\n" +
                "PERCENTAGE" + i + "=10\r\nRELATIONSHIP" + i + "=SON\r\nGENDER" + i + "=Male\r\nCLIENTTYPE" + i +
                "=0\r\n";
    }
    f.Store(TQuoteStore::Beneficiaries).SetText(text);
    TframeBeneficiaries frame;
    f.Initialize(frame);
    for (auto _ : state) {
        frame.OpenSection();
        benchmark::DoNotOptimize(frame.UpdatePercentages());
    }
    state.counters["beneficiaries"] = static_cast<double>(state.range(0));
    f.Stop();
}
BENCHMARK(BM_OpenBeneficiaries)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::sections::testing
