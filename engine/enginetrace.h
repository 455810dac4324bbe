#pragma once
// The engine's trace lines. Their text is composed only when the daily log keeps
// lines: with logging switched off a calculation formats no numbers for it.
#include <string>
#include <string_view>

#include "foundation/logger.h"
#include "quotemodel/records/enginerecords.h"

// One line whose text expression is evaluated only when the log keeps it.
#define VX_ENGINE_TRACE(text)                             \
    do {                                                  \
        if (::vx::LogKeepsLines()) ::vx::LogMessage(text); \
    } while (0)

namespace vx::engine {

// "<code><name>: v1, v2, ..." when the log keeps lines.
inline void TraceValues(std::string_view code, std::string_view name, const DArray& values) {
    if (!LogKeepsLines()) return;
    std::string label(code);
    label += name;
    LogValues(label, values);
}

}  // namespace vx::engine
