/*
 * Holds one process-wide set of limits behind a mutex and puts a linear nesting scan in front of
 * the JSON parser. Both parse functions go through ParseWithin, which reads the limit at each
 * call, so a changed limit counts from the next parse on. Too deep a text and a text that is not
 * JSON come out alike, as a discarded value.
 */
#include "services/servicelimits.h"

#include <mutex>

namespace vx {

namespace {

std::mutex gLimitsMutex;
TServiceLimits gLimits;  // guarded by gLimitsMutex

}  // namespace

TServiceLimits ServiceLimits() {
    std::lock_guard<std::mutex> g(gLimitsMutex);
    return gLimits;
}

void SetServiceLimits(const TServiceLimits& limits) {
    std::lock_guard<std::mutex> g(gLimitsMutex);
    gLimits = limits;
}

bool JsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escape takes the next character with it, so the quote in \" does not end the
            // string and brackets after it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

namespace {

template <class Json>
Json ParseWithin(std::string_view text) {
    if (!JsonNestingWithin(text, ServiceLimits().MaxNesting)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

}  // namespace

nlohmann::json ParseReplyJson(std::string_view text) { return ParseWithin<nlohmann::json>(text); }

TOrderedJson ParseOrderedReplyJson(std::string_view text) { return ParseWithin<TOrderedJson>(text); }

}  // namespace vx
