// Cost of string encryption and of one daily-log line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/aesencrypt.h"
#include "foundation/directories.h"
#include "foundation/logger.h"

namespace {

// Whole 62-byte sentences are appended until 1,024 is reached, then the excess is cut: 17 copies
// make 1,054 bytes, trimmed to 1,024. The text is plain ASCII, so the cut cannot split a
// character.
std::string KiBText() {
    std::string s;
    while (s.size() < 1024) s += "Life 1: Thandi Nkosi, cover R 1 500 000,00, premium R 432,10; ";
    s.resize(1024);
    return s;
}

void BM_EncryptString1KiB(benchmark::State& state) {
    vx::TAESEncrypt::InitializeDefault();
    const std::string text = KiBText();
    for (auto _ : state) benchmark::DoNotOptimize(vx::TAESEncrypt::EncryptString(text));
    // Throughput counts the plain text, not the longer or shorter encrypted form.
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * 1024);
}
BENCHMARK(BM_EncryptString1KiB);

void BM_DecryptString1KiB(benchmark::State& state) {
    vx::TAESEncrypt::InitializeDefault();
    // Encrypted once before the loop, so only decryption is timed.
    const std::string enc = vx::TAESEncrypt::EncryptString(KiBText());
    for (auto _ : state) benchmark::DoNotOptimize(vx::TAESEncrypt::DecryptString(enc));
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * 1024);
}
BENCHMARK(BM_DecryptString1KiB);

// One plain line, through the lock, the redaction and an append to today's file.
void BM_LogPlainLine(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vx-bench-log-" + std::to_string(::getpid()));
    ::setenv("VEXTOR_DATA_ROOT", root.c_str(), 1);
    // Must follow the setenv above, so that the log lands in the temporary root.
    vx::InitializeDirectories();
    vx::TAESEncrypt::InitializeDefault();
    vx::InitializeLogger();
    // Switched on explicitly because the setting lasts for the process and other benchmarks here
    // leave it off.
    vx::SetLoggingEnabled(true);
    vx::SetLogEncryption(state.range(0) != 0);
    for (auto _ : state) vx::LogMessage("Quote QR2111071020 saved to the quote library (3 lives, 7 benefits)");
    // Off before the folder goes, so later messages in this process are not written to a deleted
    // path.
    vx::SetLoggingEnabled(false);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LogPlainLine)->Arg(0)->ArgName("encrypted");
BENCHMARK(BM_LogPlainLine)->Arg(1)->ArgName("encrypted");

void BM_LogOff(benchmark::State& state) {
    // Sets the switch itself, so the result is the same when this benchmark is run alone by a
    // filter.
    vx::SetLoggingEnabled(false);
    for (auto _ : state) vx::LogMessage("Quote QR2111071020 saved");
}
BENCHMARK(BM_LogOff);

}  // namespace
