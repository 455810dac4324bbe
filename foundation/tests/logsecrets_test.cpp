// Credentials of the Basic and OAuth schemes are masked wherever they stand in a log
// message, not only after an authorisation header's name; so are the values of every
// member whose name ends in "token".
#include "foundation/logsecrets.h"

#include <gtest/gtest.h>

#include "platform/base64.h"

namespace vx {
namespace {

TEST(LogRedaction, BasicAndOAuthCredentialsAreMaskedWhereverTheyStand) {
    const std::string basic = EncodeBase64("adviser:pw");
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {R"({"echo": "Basic )" + basic + R"(", "n": 1})", R"({"echo": "Basic ***", "n": 1})"},
        {"header was basic  " + basic + " at 10:20", "header was basic  *** at 10:20"},
        {"<h>Basic " + basic + "</h>", "<h>Basic ***</h>"},
        {R"(seen: OAuth oauth_token="tok-123", oauth_signature="%26", oauth_version="1.0" done)",
         "seen: OAuth *** done"},
        {R"({"h":"OAuth oauth_token=\"tok-123\", oauth_nonce=\"ab\"","x":2})", R"({"h":"OAuth ***","x":2})"},
        {"OAuth abcdef0123456789", "OAuth ***"},
        // Words after the scheme names stay: no Base64 of a user and password there.
        {"Basic cover and Basic benefits", "Basic cover and Basic benefits"},
        {"Basic " + EncodeBase64("no colon here"), "Basic " + EncodeBase64("no colon here")},
        {"OAuth is used", "OAuth is used"},
        {"BasicAuth dXNlcjpwYXNz", "BasicAuth dXNlcjpwYXNz"},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.in), c.out) << c.in;
}

// Every member whose name ends in "token", in any case and form, is masked as "token" is;
// names that only begin with it, or hold it inside, are not.
TEST(LogRedaction, EveryNameEndingInTokenIsMasked) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {R"({"accessToken":"eyJhbGciOi.x.y","expiresIn":300})", R"({"accessToken":"***","expiresIn":300})"},
        {R"({"refreshToken": "r-123", "id_token": "eyJ0.a.b", "token_type": "Bearer"})",
         R"({"refreshToken": "***", "id_token": "***", "token_type": "Bearer"})"},
        {"ACCESSTOKEN=abc&next=1", "ACCESSTOKEN=***&next=1"},
        {"X-Session-Token: 0a1b2c3d", "X-Session-Token: ***"},
        {"<ns:AuthToken>abc</ns:AuthToken><n>1</n>", "<ns:AuthToken>***</ns:AuthToken><n>1</n>"},
        {"<id_token>abc</id_token>", "<id_token>***</id_token>"},
        {R"({"tokens":3,"tokenExpiry":"2030-01-01","token":"t-1"})", R"({"tokens":3,"tokenExpiry":"2030-01-01","token":"***"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vx
