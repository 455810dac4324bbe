/*
 * Checks Base64 encoding and decoding with fixed pairs, malformed texts and round trips of all
 * byte values and of random strings. Decoding is called in two forms: one returns success and
 * fills a string, the other returns the bytes, or an empty string on failure.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/base64.h"

namespace vx {
namespace {

TEST(Base64, Rfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeBase64(c.plain), c.encoded);
        // The old content shows that decoding replaces the string and does not append to it, even
        // for empty input.
        std::string bytes = "junk";
        ASSERT_TRUE(DecodeBase64(c.encoded, bytes)) << c.encoded;
        EXPECT_EQ(bytes, c.plain);  // no zero bytes left over from the "=" fill
    }
}

TEST(Base64, AllByteValuesRoundTripWithoutLineBreaks) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::string big = all + all + all + all + "x";  // long enough for a line-wrapping encoder
    const std::string text = EncodeBase64(big);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    // Here 1025 bytes make 342 groups of three, the last one filled up, and so 1368 characters.
    EXPECT_EQ(text.size(), 4 * ((big.size() + 2) / 3));
    EXPECT_EQ(DecodeBase64(text), big);
}

TEST(Base64, DecodingSkipsForeignCharactersAndRejectsBadFill) {
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(DecodeBase64(" Zm 9v Yg == "), "foob");
    // These have missing, surplus or misplaced fill, or, as in "Zm9vY", a lone last character
    // whose 6 bits cannot make a byte.
    const char* bad[] = {"Zm9", "Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9vY"};
    for (const char* b : bad) {
        std::string bytes = "junk";
        EXPECT_FALSE(DecodeBase64(b, bytes)) << b;
        EXPECT_EQ(DecodeBase64(b), "") << b;
    }
    std::string bytes = "junk";
    // Empty input succeeds with no bytes, so only the form with a result tells it from a failure.
    EXPECT_TRUE(DecodeBase64("", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(DecodeBase64("\r\n", bytes));
    EXPECT_EQ(bytes, "");
}

TEST(Base64, KeepsZeroBytes) {
    // The length is needed, as a plain literal would end at its first zero byte.
    const std::string zeros("\0\0\0\0", 4);
    EXPECT_EQ(EncodeBase64(zeros), "AAAAAA==");
    EXPECT_EQ(DecodeBase64("AAAAAA=="), zeros);
}

TEST(Base64, RandomBytesRoundTrip) {
    std::mt19937 rng(64);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> len(0, 100);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (std::size_t n = len(rng); n > 0; --n) bytes += static_cast<char>(byte(rng));
        const std::string text = EncodeBase64(bytes);
        ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        std::string back;
        ASSERT_TRUE(DecodeBase64(text, back)) << text;
        ASSERT_EQ(back, bytes) << text;
        // Line breaks and blanks as mail and PEM put them are skipped.
        std::string broken = text;
        // The step is 76 characters of text plus the 2 just inserted.
        for (std::size_t p = 76; p < broken.size(); p += 78) broken.insert(p, "\r\n");
        if (!broken.empty()) broken.insert(0, " ");
        ASSERT_EQ(DecodeBase64(broken), bytes) << broken;
    }
}

}  // namespace
}  // namespace vx
