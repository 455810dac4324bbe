#include <gtest/gtest.h>

#include "platform/htmlescape.h"

namespace vx {
namespace {

// A name such as O'Brien & "Sons" <Pty> must read as typed inside text and inside an
// attribute's quotes alike.
TEST(EscapeHtml, EveryMarkupCharacterBecomesAReferenceAndNothingElseChanges) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"Anna Smit (BR001)", "Anna Smit (BR001)"},
        {"O'Brien & \"Sons\" <Pty>", "O&#39;Brien &amp; &quot;Sons&quot; &lt;Pty&gt;"},
        {"&amp;", "&amp;amp;"},
        {"Müller", "Müller"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace vx
