#pragma once
// Bounds that keep a broken or hostile server from holding a call, filling memory or
// running the stack out: settings with one default each, which the tests shorten.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string_view>

#include "services/orderedjson.h"

namespace vx {

struct TServiceLimits {
    // A call during which the server sends nothing for this long ends (REST, SOAP,
    // document downloads and the download thread).
    std::chrono::milliseconds ReadTimeout{60000};
    // A call of the insurer's services that has not ended this long after it began
    // ends as a time-out, however steadily its bytes come: twice the read time-out.
    std::chrono::milliseconds CallDeadline{120000};
    // The largest reply body a call keeps in memory; a larger one is refused.
    std::int64_t MaxReplyBytes = 64ll << 20;
    // The largest unpacked PDF report of the VXP upload.
    std::int64_t MaxUnpackedReportBytes = 64ll << 20;
    // Arrays and objects of a JSON reply, elements of an XML reply: deeper is refused.
    int MaxNesting = 512;
};

// A copy of the limits in use; safe from any thread.
TServiceLimits ServiceLimits();
void SetServiceLimits(const TServiceLimits& limits);

// Whether the arrays and objects of a JSON text nest no deeper than maxDepth (text
// inside strings does not count). A cheap look before a parser builds the tree.
bool JsonNestingWithin(std::string_view text, int maxDepth);

// A reply's JSON: discarded (is_discarded()) when the text is not JSON or nests deeper
// than the limit, so no recursive walk ever meets such a tree. Members are looked up
// by name, not kept in their order.
nlohmann::json ParseReplyJson(std::string_view text);
// The same with the members in the reply's order, for a reply that is written out again.
TOrderedJson ParseOrderedReplyJson(std::string_view text);

}  // namespace vx
