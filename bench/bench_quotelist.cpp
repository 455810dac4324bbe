// The saved-quote list over one quote file whose METADATA holds a long line (an alias of
// 1, 4 and 10 MB): reading the list's keys goes once over the file's bytes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/memtable.h"
#include "quoteservice/loadsavequote.h"

namespace {

using namespace vx;

// Measures how listing time grows with the length of a single metadata line. The class writes one
// quote file with an alias of the requested size into a temporary folder and removes the folder
// when it goes out of scope; the benchmark lists that folder repeatedly and reports throughput
// from the file's full size.
class TLongAliasLibrary {
public:
    explicit TLongAliasLibrary(std::size_t aliasBytes) {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/vx-bench-quotelist-XXXXXX";
        folder_ = ::mkdtemp(pattern) ? pattern : "";
        std::string text = "\xEF\xBB\xBF[METADATA]\r\nDATESAVED=45300.5\r\nQUOTEALIAS=";
        text.append(aliasBytes, 'a');
        text += "\r\nAPPLICANTDOB=0\r\nINITYPE=1\r\nQUOTESTATUS=1\r\n\r\n[DOC-0]\r\nALIAS=a\r\n\r\n";
        bytes_ = text.size();
        std::ofstream(folder_ + "/long.ini", std::ios::binary) << text;
    }
    ~TLongAliasLibrary() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    const std::string& Folder() const { return folder_; }
    std::size_t Bytes() const { return bytes_; }

private:
    std::string folder_;
    std::size_t bytes_ = 0;
};

void BM_SavedQuoteListLongMetadataLine(benchmark::State& state) {
    // The shift turns the argument into mebibytes: 4 gives 4,194,304 alias bytes.
    TLongAliasLibrary lib(static_cast<std::size_t>(state.range(0)) << 20);
    TMemTable table;
    table.SetName("mtQuotes");
    for (auto _ : state) {
        TLoadSaveQuote::BuildQuotesMemTable(lib.Folder(), table, true);
        benchmark::DoNotOptimize(table.RecordCount());
    }
    // Exactly one record is expected however many passes ran, so rows piling up in the reused
    // table would fail here too.
    if (table.RecordCount() != 1) state.SkipWithError("the file was not listed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(lib.Bytes()));
}
BENCHMARK(BM_SavedQuoteListLongMetadataLine)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
