/*
 * Exercises the download of a quote PDF and of a DCF against the fake service that the fixture
 * provides. A test sets a reply where the outcome matters, calls TPDFDownload, then compares the
 * returned bytes, the error text, the recorded request and the log. Bytes and error text are
 * separate results: both can be empty, and an error reply's body can come back as the bytes with
 * no error text. A caller therefore has to look at the bytes themselves, which is what
 * LooksLikePDF is for.
 */
#include "services/pdfdownload.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base64.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::JsonReply;
using vx::testing::ServiceTest;
using vx::testing::TextReply;
using vx::testing::TRecordedRequest;

std::string Text(const TBytes& b) { return std::string(b.begin(), b.end()); }

class Download : public ServiceTest {};

TEST_F(Download, QuotePDFByReference) {
    // The length is explicit because the literal would otherwise end at the zero byte after the
    // newline. 19 covers the 18 written characters and the literal's closing zero, so the test
    // also proves that zero bytes survive.
    const std::string pdf = std::string("%PDF-1.4\n\0\xff binary", 19);
    fake_.Reply(TServiceAddress::GetPDFDownloadURL, "GET", TextReply(200, pdf, "application/pdf"));
    // Starts non-empty to show that a successful download clears it.
    std::string err = "x";
    const TBytes bytes = TPDFDownload::DownloadQuotePDF("2111071020 30", "adviser", "pw", err);
    EXPECT_EQ(Text(bytes), pdf);
    EXPECT_TRUE(LooksLikePDF(bytes));
    EXPECT_EQ(err, "");
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Method, "GET");
    // The space in the reference is sent as %20, while the log line below keeps it as given.
    EXPECT_EQ(r.Path, "/risk/Lumora-NewBusiness-WS/api/v1/quotes/pdf/2111071020%2030");
    EXPECT_EQ(r.Header("Authorization"), "Basic " + EncodeBase64("adviser:pw"));
    EXPECT_NE(LogText().find("Downloading PDF for ref#2111071020 30 from " +
                             fake_.AddressOf(TServiceAddress::GetPDFDownloadURL).substr(0, 60)),
              std::string::npos);
}

TEST_F(Download, AuthorizationIsBuiltFromTheUntrimmedPairAndOnlyWithAUser) {
    struct Case {
        std::string user, password;
        bool header;
    };
    // A password with colons, spaces that must survive, and an empty user, for which no header is
    // sent even though there is a password.
    const Case cases[] = {{"adviser", "pa:ss:word", true}, {" adviser ", "pw ", true}, {"", "pw", false}};
    for (const Case& c : cases) {
        std::string err;
        // No reply is set and the result is ignored: only the request that went out matters here.
        TPDFDownload::DownloadQuotePDF("Q1", c.user, c.password, err);
        const TRecordedRequest r = fake_.LastRequest();
        ASSERT_EQ(r.HasHeader("Authorization"), c.header) << c.user;
        if (!c.header) continue;
        const std::string value = r.Header("Authorization");
        ASSERT_EQ(value.rfind("Basic ", 0), 0u);
        const std::string decoded = DecodeBase64(value.substr(6));
        // The first colon ends the user, so "adviser:pa:ss:word" splits into "adviser" and
        // "pa:ss:word".
        const std::size_t colon = decoded.find(':');
        EXPECT_EQ(decoded.substr(0, colon), c.user);
        EXPECT_EQ(decoded.substr(colon + 1), c.password);
    }
    // The bytes 4A C3 A9 3A 70 encode to "SsOp" and "OnA=", so the accented letter goes in as its
    // two UTF-8 bytes.
    EXPECT_EQ(TPDFDownload::EncodeBase64UTF8("J\xC3\xA9:p"), "SsOpOnA=");
}

TEST_F(Download, RepliesThatAreNotADocument) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string bytes;
        bool hasError;
    };
    // Only an error reply whose body starts like a PDF is held back and reported in the error
    // text. Other bodies are returned whatever the status, and an empty one gives neither bytes
    // nor an error.
    const Case cases[] = {
        {"empty 200", 200, "", "", false},
        {"404 with a JSON error comes back as the bytes", 404, R"({"message":"No DCF for this policy"})",
         R"({"message":"No DCF for this policy"})", false},
        {"error without a body", 500, "", "", false},
        {"an error reply is never taken as the PDF", 500, "%PDF-1.4 cached error copy", "", true},
        {"partial content is a document", 206, "%PDF-1.4 part", "%PDF-1.4 part", false},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::GetDCFURL, "GET", TextReply(c.status, c.body, "application/octet-stream"));
        std::string err = "x";
        const TBytes bytes = TPDFDownload::DownloadDCF("Q1", "BRK", "INT", "adviser", "pw", err);
        EXPECT_EQ(Text(bytes), c.bytes) << c.name;
        EXPECT_EQ(!err.empty(), c.hasError) << c.name << ": " << err;
    }
}

TEST_F(Download, DCFAddressCarriesEveryValueEncoded) {
    std::string err;
    // Each value holds characters that have a meaning in a URL. Unencoded, the slash would split
    // the path segment and the ampersand would cut code1 short at "A".
    TPDFDownload::DownloadDCF("Q 1/2", "A&B C", "I=9", "ad viser", "pw", err);
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Path, "/risk/Lumora-NewBusiness-WS/api/v1/policies/Q%201%2F2/application-document");
    EXPECT_EQ(r.Param("code1"), "A&B C");
    EXPECT_EQ(r.Param("code2"), "I=9");
    EXPECT_EQ(r.Param("userid"), "ad viser");
    const std::string log = LogText();
    EXPECT_NE(log.find("Downloading DCF for ref#Q 1/2 from "), std::string::npos) << log;
    EXPECT_NE(log.find("userid=***"), std::string::npos) << log;
    // The user must not show in its encoded form either, which a search for the plain text would
    // miss.
    EXPECT_EQ(log.find("ad%20viser"), std::string::npos) << log;
}

TEST_F(Download, UnreachableServiceGivesNoBytesAndTheReason) {
    fake_.RefuseConnections();
    std::string err;
    EXPECT_TRUE(TPDFDownload::DownloadQuotePDF("Q1", "adviser", "pw", err).empty());
    EXPECT_FALSE(err.empty());
    EXPECT_NE(LogText().find("Exception(DownloadQuotePDF) " + err), std::string::npos);
    std::string dcfErr;
    EXPECT_TRUE(TPDFDownload::DownloadDCF("Q1", "B", "I", "adviser", "pw", dcfErr).empty());
    EXPECT_NE(dcfErr.find("127.0.0.1"), std::string::npos) << dcfErr;
    const std::string log = LogText();
    // The first and the last match being the same means one entry, and the quote download's entry
    // was already found above.
    EXPECT_EQ(log.find("Exception("), log.rfind("Exception("));  // the DCF logs no more than its address
}

// The four signature bytes alone are not enough: at least one more byte has to follow.
TEST(PdfBytes, RecognisedByTheirFirstFourBytesAndALengthAboveFour) {
    EXPECT_FALSE(LooksLikePDF(TBytes{'%', 'P', 'D', 'F'}));
    EXPECT_TRUE(LooksLikePDF(TBytes{'%', 'P', 'D', 'F', '-'}));
    EXPECT_FALSE(LooksLikePDF(TBytes{'{', 'P', 'D', 'F', '-'}));
}

}  // namespace
}  // namespace vx
