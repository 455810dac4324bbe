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

nlohmann::ordered_json ParseReplyJson(std::string_view text) {
    if (!JsonNestingWithin(text, ServiceLimits().MaxNesting))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

}  // namespace vx
