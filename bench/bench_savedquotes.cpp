// The saved-quotes page's search: each keystroke filters the library's rows and builds
// the visible list again, over libraries of 100, 1,000 and 5,000 quotes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/mainwindow/core/savedquotes.h"

namespace {

using namespace vx::mainwindow;

// Rows depend only on their index, so every run searches the same data. The surname changes with
// each row and the first name every 12 rows, so the pairs repeat after 96: rows 4 and 100 are both
// "Khumalo Anna", told apart by the number in the alias.
std::vector<TSavedQuoteRow> Library(int n) {
    static const char* surnames[] = {"Adams", "Botha", "Dlamini", "du Plessis", "Khumalo", "Naidoo", "Nel",
                                     "O'Neil", "Pretorius", "van der Merwe", "Zulu", "Mokoena"};
    static const char* names[] = {"Anna", "Piet", "Thandiwe", "Sizwe", "Johannes", "Karin", "Sean", "Lerato"};
    std::vector<TSavedQuoteRow> rows;
    for (int i = 0; i < n; ++i) {
        TSavedQuoteRow r;
        const std::string who = std::string(surnames[i % 12]) + " " + names[(i / 12) % 8];
        // Row 100 gives (1950-02-10); the month stays within 01 to 09 and the day within 10 to 19,
        // so every date is valid.
        r.DisplayName = who + " (19" + std::to_string(50 + i % 50) + "-0" + std::to_string(1 + i % 9) + "-1" +
                        std::to_string(i % 10) + ")";
        r.Alias = who + " quote " + std::to_string(i);
        r.DateSaved = 45300 + i % 200;
        r.FileName = "/home/adviser/.local/share/Vextor/QuoteLibrary/" + who + " " + std::to_string(i) + ".ini";
        r.LifeNames = "L0=" + who + " (01/01/1980),L1=Spouse " + std::to_string(i);
        // The LL suffix makes the sum 64-bit; the value is too large for a 32-bit int.
        r.QuoteRef = std::to_string(800000000000LL + i);
        r.PolicyNumber = i % 3 ? "" : "PN" + std::to_string(i);
        r.Status = i % 7;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Typing "van der" one key at a time, then deleting it again, free search on.
void BM_SearchKeystroke(benchmark::State& state) {
    TSavedQuotesList list;
    // Filled once before the loop, so building the rows is not timed.
    list.SetRows(Library(static_cast<int>(state.range(0))));
    const std::string typed = "van der";
    std::vector<std::string> steps;
    for (std::size_t k = 1; k <= typed.size(); ++k) steps.push_back(typed.substr(0, k));
    // The test comes before the decrement, so k runs from 6 down to 0 without the unsigned value
    // wrapping inside the body; the last step is the empty text, making 14 steps in all.
    for (std::size_t k = typed.size(); k-- > 0;) steps.push_back(typed.substr(0, k));
    std::size_t step = 0, shown = 0;
    for (auto _ : state) {
        list.SetFilter({steps[step], {}, TStatusOption::All});
        const std::vector<TProposalItem> items = list.Summary();
        shown += items.size();
        benchmark::DoNotOptimize(items.data());
        // One iteration is one keystroke, and the cycle starts again after the empty text.
        step = (step + 1) % steps.size();
    }
    // Average list length per keystroke; a run that ends partway through the 14 steps weights the
    // earlier ones slightly more.
    state.counters["items"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SearchKeystroke)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
