// Reading one reply of the insurer's services that is a single JSON object of n members,
// as a submission step reads it: the reply written out again indented (what the step
// keeps and sends on), its PATH=value lines, and the application document parsed from
// it for the step's validations. Sizes 10k, 40k and 160k members; the time should grow
// in proportion (the complexity line reports the fit).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/stringlist.h"
#include "services/newdazere.h"
#include "services/restlib.h"

namespace vx {
namespace {

std::string ReplyOfMembers(long members) {
    std::string text = "{\"validationErrors\":[{\"code\":\"E1\",\"description\":\"Open\"}]";
    for (long i = 0; i < members; ++i)
        text += ",\"member" + std::to_string(i) + "\":\"value " + std::to_string(i) + "\"";
    return text + "}";
}

void BM_ReadReplyOfManyMembers(benchmark::State& state) {
    const std::string content = ReplyOfMembers(state.range(0));
    for (auto _ : state) {
        const std::string raw = TRESTGet::ReformatJSON(content);
        TStringList lines;
        TRESTGet::FlattenJSONResponse(raw, &lines);
        const TStringList open = TNewDazereClass::GetValidations(raw);
        if (open.Count() != 1 || lines.Count() != state.range(0) + 2) state.SkipWithError("reply misread");
        benchmark::DoNotOptimize(open);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(content.size()));
    state.counters["members"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadReplyOfManyMembers)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace vx
