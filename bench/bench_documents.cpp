// Filling an application document and printing it to PDF: the replacement advice
// record of a quote with its reasons lists filled, three A4 pages, as the submission
// writes it for each role player.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "bench/benchfolders.h"
#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "proposal/documents/fill/htmlhelper.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace {

using vx::TAcceptanceObjectType;
using vx::THTMLHelper;

// The first call creates the one application object, and later calls return the same one. It must
// exist before the fill and the print use Qt's text and painting classes.
QGuiApplication& App() {
    // QGuiApplication keeps a reference to argc and goes on using argv, so both are static and
    // live as long as the application does.
    static int argc = 1;
    static char name[] = "bench_documents";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return app;
}

// Runs pdfinfo on the file and takes the number after "Pages:" from its output, so "Pages:   3"
// gives 3. Error text is read along with the output. Without such a line, as when the file or the
// tool is missing, the result is -1.
int Pages(const std::string& pdf) {
    std::string out;
    if (FILE* p = ::popen(("pdfinfo '" + pdf + "' 2>&1").c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    // The match points into out rather than holding a copy, so out has to stay unchanged until
    // m[1] has been read.
    std::smatch m;
    return std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

// A quote of two lives whose first life answered the replacement questions, with ten
// recommendation and ten replacement reasons.
struct TDocumentQuote {
    // Declared before quote, so the environment is set up first and is still there while the quote
    // is destroyed.
    vx::testing::TQuoteTestEnvironment env;
    vx::TKDesignerQuoteDataEntity quote;
    TDocumentQuote() {
        vx::bench::FindBenchFolders(nullptr);
        App();
        vx::ApplyCountry(0);
        vx::Folders().sHTMLPath = std::getenv("VX_SHIPPED_DIR");
        // The print benchmark looks for its finished PDF in this folder.
        vx::Folders().sXMLPath = env.Dir().File("XML");
        quote.InitializeDAO("");
        vx::testing::BuildQuoteFixture(quote, {2, 1, 0});
        // The number is part of the PDF's file name, RAR_220215103000_L1.pdf, which the print
        // benchmark spells out. Change both together.
        quote.SetReferenceNo("220215103000");
        vx::TStringList& answers = *quote.Store(vx::TQuoteStore::FullApplication);
        // Each line is added as name=value, from 1_RECREASON1 to 1_RECREASON10 and likewise for
        // the replacement reasons. The leading "1_" is the life number that both benchmarks pass
        // as "1".
        for (int i = 1; i <= 10; ++i) {
            const std::string n = std::to_string(i);
            quote.Store(vx::TQuoteStore::RPAR2_RecommendationReasons)
                ->Add("1_RECREASON" + n + "=The new policy covers disability and dread disease in one benefit, reason " + n);
            quote.Store(vx::TQuoteStore::RPAR2_ReplacementReasons)
                ->Add("1_REPLACEMENTREASON" + n + "=The replaced policy cannot add the cover the client needs, reason " + n);
        }
        answers.SetValues("1_txtRPAR2ReplacementUpfrontCommission", "1500");
        answers.SetValues("1_cbRPAR2ReplacementInsurer1", "3");
        answers.SetValues("1_RPAR2_gen_info__edt_gen_info_finadv_fullnames", "Sample Adviser");
    }
};

// The quote is built once ahead of the loop, and the same doc is handed to each pass, so only the
// filling is timed.
void BM_FillReplacementAdviceRecord(benchmark::State& state) {
    TDocumentQuote q;
    vx::THtmlDocument doc;
    for (auto _ : state) {
        benchmark::DoNotOptimize(THTMLHelper::PopulateASISAHTML(doc, q.quote, "1", TAcceptanceObjectType::cLife, true));
    }
}
BENCHMARK(BM_FillReplacementAdviceRecord)->Unit(benchmark::kMillisecond);

void BM_FillAndPrintReplacementAdviceRecord(benchmark::State& state) {
    TDocumentQuote q;
    std::string pdf;
    for (auto _ : state) {
        pdf = THTMLHelper::GenerateASISAPDF(q.quote, "1", TAcceptanceObjectType::cLife, nullptr, true);
        benchmark::DoNotOptimize(pdf);
    }
    // Read after the loop, so starting pdfinfo is not timed. A count of -1 here means that no page
    // count could be read from the file.
    state.counters["pages"] = Pages(vx::Folders().sXMLPath + "/RAR_220215103000_L1.pdf");
    // Reckons the returned string as base64, where four characters stand for three bytes: 4096
    // characters are 3072 bytes, shown as 3.
    state.counters["pdf_kB"] = static_cast<double>(pdf.size()) * 3 / 4 / 1024;
}
BENCHMARK(BM_FillAndPrintReplacementAdviceRecord)->Unit(benchmark::kMillisecond);

}  // namespace
