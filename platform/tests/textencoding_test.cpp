/*
 * Checks that TextBytesToUtf8 turns bytes of several encodings into UTF-8, and checks the validity
 * tests on their own.
 */
#include "platform/textencoding.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TextEncodingTest, ByteOrderMarkOrContentChoosesTheEncoding) {
    struct Case {
        const char* what;
        // The UTF-16 cases give their length because a plain literal would end at the first zero
        // byte. In the first one D83D DE00 is a surrogate pair that becomes one four-byte
        // character.
        std::string bytes, text;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9"},
        {"UTF-8 without mark", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"Windows-1252", "caf\xE9 \x80 \x93", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C"},
        {"UTF-16 LE", std::string("\xFF\xFE" "a\0\xE9\0\x3D\xD8\x00\xDE", 10), "a\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16 BE", std::string("\xFE\xFF\0a\0\xE9", 6), "a\xC3\xA9"},
        {"cut UTF-8 sequence is 1252", "ab\xC3", "ab\xC3\x83"},
        {"overlong form is 1252", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextBytesToUtf8(c.bytes), c.text) << c.what;
}

TEST(TextEncodingTest, Utf8Validity) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
    // These bytes would decode to D800, a value reserved for UTF-16 pairs.
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short at the end
    EXPECT_TRUE(IsAscii("abc\r\n"));
    EXPECT_FALSE(IsAscii("caf\xC3\xA9"));
}

}  // namespace
}  // namespace vx
