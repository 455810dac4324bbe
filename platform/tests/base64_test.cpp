#include <gtest/gtest.h>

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
    EXPECT_EQ(text.size(), 4 * ((big.size() + 2) / 3));
    EXPECT_EQ(DecodeBase64(text), big);
}

TEST(Base64, DecodingSkipsForeignCharactersAndRejectsBadFill) {
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(DecodeBase64(" Zm 9v Yg == "), "foob");
    const char* bad[] = {"Zm9", "Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9vY"};
    for (const char* b : bad) {
        std::string bytes = "junk";
        EXPECT_FALSE(DecodeBase64(b, bytes)) << b;
        EXPECT_EQ(DecodeBase64(b), "") << b;
    }
    std::string bytes = "junk";
    EXPECT_TRUE(DecodeBase64("", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(DecodeBase64("\r\n", bytes));
    EXPECT_EQ(bytes, "");
}

TEST(Base64, KeepsZeroBytes) {
    const std::string zeros("\0\0\0\0", 4);
    EXPECT_EQ(EncodeBase64(zeros), "AAAAAA==");
    EXPECT_EQ(DecodeBase64("AAAAAA=="), zeros);
}

}  // namespace
}  // namespace vx
