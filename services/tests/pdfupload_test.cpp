// The document upload against the fake insurer: the request body, the file names and
// type codes of every form, the outcomes of the replies, refusals that send nothing,
// and a log that never shows the document.
#include "services/pdfupload.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/constants.h"
#include "platform/base64.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::JsonReply;
using vx::testing::ServiceTest;
using vx::testing::TextReply;
using vx::testing::TRecordedRequest;

const std::string kPath = "/risk/Lumora-NewBusiness-WS/api/v1/upload-document";
// The zero and 0xFF bytes show that the content is handled as binary. Eleven bytes make three full
// groups and one of two bytes, hence 16 Base64 characters with one "=" at the end.
const TBytes kPdfBytes{'%', 'P', 'D', 'F', '-', '1', '.', '4', 0x00, 0xFF, '\n'};
const std::string kPdfBase64 = "JVBERi0xLjQA/wo=";  // the same bytes, encoded by hand

using TUploadCall = std::function<bool(std::string& errMsg)>;

// Every test starts with a service that accepts the upload with a 200; tests of other outcomes put
// their own reply in its place.
class PDFUpload : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        fake_.Reply(TServiceAddress::DOCUploadURL, "POST", JsonReply(200, R"({"status":"stored"})"));
    }
};

TEST_F(PDFUpload, RequestBodyShape) {
    // A successful upload leaves the caller's error text as it was, unlike the downloads, which
    // clear it.
    std::string err = "kept";
    ASSERT_TRUE(TPDFUpload::ETAUpload(kPdfBytes, "1234567", "anything.docx", "adviser", "pw", err));
    EXPECT_EQ(err, "kept");
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, kPath);
    EXPECT_EQ(r.Query, "");
    EXPECT_EQ(r.Header("Authorization"), "Basic " + EncodeBase64("adviser:pw"));
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    // The body is compared as exact text: member order, an indent of four spaces, bare line feeds
    // and the "/" in the Base64 left unescaped. The .docx of the name passed in does not appear,
    // as ETA bytes are named .pdf regardless.
    EXPECT_EQ(r.Body, "{\n"
                      "    \"fileName\": \"1234567_ETA.pdf\",\n"
                      "    \"policyNumber\": \"1234567\",\n"
                      "    \"documentType\": \"ETA\",\n"
                      "    \"content\": \"" + kPdfBase64 + "\"\n"
                      "}");
}

// The stored name is the policy number, an underscore, a code, a full stop and the extension. The
// extension is what follows the last full stop of the given file's own name, trimmed and in lower
// case.
TEST_F(PDFUpload, FileNamesAndTypesOfEveryForm) {
    struct Case {
        const char* name;
        // Each lambda fixes all the arguments but the error text, so overloads taking bytes and
        // Base64 fit in one table.
        TUploadCall call;
        std::string fileName, documentType, content;
    };
    // Already Base64 (of "ABC"); it must arrive unchanged, not encoded a second time.
    const std::string b64 = "QUJD";
    // "a.tar.GZ " gives "gz", and "C:\docs\Scan.PDF" gives "pdf". "scan" has no extension, and in
    // "/home/a.b/roa" the full stop belongs to the folder, so both names end in a bare full stop.
    // A code passed by the caller is trimmed for the name only: "  FICA " gives 1234567_FICA.pdf,
    // but is sent with its spaces as the document type.
    const Case cases[] = {
        {"ETA bytes ignore the file name",
         [](std::string& e) { return TPDFUpload::ETAUpload(kPdfBytes, "1234567", "anything.docx", "u", "p", e); },
         "1234567_ETA.pdf", "ETA", kPdfBase64},
        {"ETA Base64 takes the extension of a Windows path",
         [&](std::string& e) { return TPDFUpload::ETAUpload(b64, "1234567", "C:\\docs\\Scan.PDF", "u", "p", e); },
         "1234567_ETA.pdf", "ETA", b64},
        {"ETA Base64 without an extension ends in the full stop",
         [&](std::string& e) { return TPDFUpload::ETAUpload(b64, "1234567", "scan", "u", "p", e); }, "1234567_ETA.",
         "ETA", b64},
        {"Zoru bytes", [](std::string& e) { return TPDFUpload::ZoruUpload(kPdfBytes, " INTERLOG ", "1234567", "log.Txt", "u", "p", e); },
         "1234567_INTERLOG.txt", " INTERLOG ", kPdfBase64},
        {"Zoru Base64, the last extension of several",
         [&](std::string& e) { return TPDFUpload::ZoruUpload(b64, "FAISCAF ", "1234567", "a.tar.GZ ", "u", "p", e); },
         "1234567_FAISCAF.gz", "FAISCAF ", b64},
        {"RPAR Base64", [&](std::string& e) { return TPDFUpload::RPARUpload(b64, "1234567", "C:\\x\\RAR_55_A1.PDF", "u", "p", e); },
         "1234567_RPAR.pdf", "RPARFORM", b64},
        {"RPAR bytes", [](std::string& e) { return TPDFUpload::RPARUpload(kPdfBytes, "1234567", "rar.pdf", "u", "p", e); },
         "1234567_RPAR.pdf", "RPARFORM", kPdfBase64},
        {"ROA bytes, a full stop only in the folder",
         [](std::string& e) { return TPDFUpload::ROAUpload(kPdfBytes, "1234567", "/home/a.b/roa", "u", "p", e); },
         "1234567_ROA.", "FAISROA", kPdfBase64},
        {"ROA Base64", [&](std::string& e) { return TPDFUpload::ROAUpload(b64, "1234567", "roa.PDF", "u", "p", e); },
         "1234567_ROA.pdf", "FAISROA", b64},
        {"DOC Base64: a trimmed code in the name, the code as given as the type",
         [&](std::string& e) { return TPDFUpload::DOCUpload(b64, "  FICA ", "1234567", "scan.pdf", "u", "p", e); },
         "1234567_FICA.pdf", "  FICA ", b64},
        {"DOC bytes", [](std::string& e) { return TPDFUpload::DOCUpload(kPdfBytes, " ID ", "1234567", "id.jpeg", "u", "p", e); },
         "1234567_ID.jpeg", " ID ", kPdfBase64},
    };
    for (const Case& c : cases) {
        // Starting from none, the count of one below proves that each call sends exactly one
        // request.
        fake_.ClearRequests();
        std::string err;
        ASSERT_TRUE(c.call(err)) << c.name << ": " << err;
        ASSERT_EQ(fake_.Requests().size(), 1u) << c.name;
        // The ordered type keeps the members as they came. The plain nlohmann type sorts them by
        // name, which would hide a changed order.
        const nlohmann::ordered_json body = nlohmann::ordered_json::parse(fake_.LastRequest().Body);
        std::vector<std::string> members;
        for (auto it = body.begin(); it != body.end(); ++it) members.push_back(it.key());
        EXPECT_EQ(members, (std::vector<std::string>{"fileName", "policyNumber", "documentType", "content"}))
            << c.name;
        EXPECT_EQ(body["fileName"], c.fileName) << c.name;
        EXPECT_EQ(body["policyNumber"], "1234567") << c.name;
        EXPECT_EQ(body["documentType"], c.documentType) << c.name;
        EXPECT_EQ(body["content"], c.content) << c.name;
    }
}

TEST_F(PDFUpload, TheBase64TextWinsOverBytes) {
    // Given both forms, the text is used as it stands and the bytes are ignored. The bytes are
    // encoded only when the text is empty, as in the second call.
    const nlohmann::ordered_json both =
        nlohmann::ordered_json::parse(TPDFUpload::UploadRequestJSON(kPdfBytes, "QUJD", "f", "1", "ETA"));
    EXPECT_EQ(both["content"], "QUJD");
    const nlohmann::ordered_json bytes =
        nlohmann::ordered_json::parse(TPDFUpload::UploadRequestJSON(kPdfBytes, "", "f", "1", "ETA"));
    EXPECT_EQ(bytes["content"], kPdfBase64);
}

// Of the replies tried, only 200 and 202 count as success, and both leave the error text alone.
// 201 and 500 put the status text there, even when the 500 brings a message of its own. 404 gives
// a fixed sentence followed by the trimmed body, so "  No policy 1234567 \n" loses its outer
// spaces and its line end.
TEST_F(PDFUpload, ReplyOutcomes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool ok;
        std::string err;
    };
    const Case cases[] = {
        {"200", 200, "", true, "kept"},
        {"202 counts as accepted", 202, R"({"id":1})", true, "kept"},
        {"201 does not", 201, "", false, "Created"},
        {"404 with its body", 404, "  No policy 1234567 \n", false,
         "The search did not return any results. No policy 1234567"},
        {"500", 500, R"({"message":"down"})", false, "Internal Server Error"},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::DOCUploadURL, "POST", TextReply(c.status, c.body));
        // Set again for each case, so that text left by an earlier failure cannot pass for this
        // one's.
        std::string err = "kept";
        EXPECT_EQ(TPDFUpload::DOCUpload(std::string("QUJD"), "FICA", "1234567", "scan.pdf", "u", "p", err), c.ok)
            << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
    fake_.RefuseConnections();
    std::string err = "kept";
    EXPECT_FALSE(TPDFUpload::DOCUpload(std::string("QUJD"), "FICA", "1234567", "scan.pdf", "u", "p", err));
    // With no connection there is no status to report. The wording depends on the failure, so the
    // test asks only that some new text was set.
    EXPECT_NE(err, "kept");
    EXPECT_NE(err, "");
    fake_.AcceptConnections();
}

TEST_F(PDFUpload, AnEmptyDocumentSendsNothing) {
    struct Case {
        TUploadCall call;
        std::string err;
    };
    // Named values of each type choose the overload, and the message tells which one refused: "No
    // data" for bytes, "No base 64 data" for text.
    const TBytes none;
    const std::string empty;
    // Each message also names the method called, so a form that passed its empty input on to
    // another one's check would show here.
    const Case cases[] = {
        {[&](std::string& e) { return TPDFUpload::ETAUpload(none, "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.ETAUpload - No data to upload."},
        {[&](std::string& e) { return TPDFUpload::ETAUpload(empty, "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.ETAUpload - No base 64 data to upload."},
        {[&](std::string& e) { return TPDFUpload::ZoruUpload(none, "Z", "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.ZoruUpload - No data to upload."},
        {[&](std::string& e) { return TPDFUpload::ZoruUpload(empty, "Z", "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.ZoruUpload - No base 64 data to upload."},
        {[&](std::string& e) { return TPDFUpload::RPARUpload(none, "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.RPARUpload - No data to upload."},
        {[&](std::string& e) { return TPDFUpload::RPARUpload(empty, "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.RPARUpload - No base 64 data to upload."},
        {[&](std::string& e) { return TPDFUpload::ROAUpload(none, "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.ROAUpload - No data to upload."},
        {[&](std::string& e) { return TPDFUpload::ROAUpload(empty, "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.ROAUpload - No base 64 data to upload."},
        {[&](std::string& e) { return TPDFUpload::DOCUpload(none, "FICA", "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.DOCUpload - No data to upload."},
        {[&](std::string& e) { return TPDFUpload::DOCUpload(empty, "FICA", "1", "a.pdf", "u", "p", e); },
         "TPDFUpload.DOCUpload - No base 64 data to upload."},
    };
    // Cleared once, before the loop: the check after it then covers all the calls together.
    fake_.ClearRequests();
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(c.call(err)) << c.err;
        EXPECT_EQ(err, c.err);
    }
    EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(PDFUpload, TheLogNeverShowsTheDocument) {
    // 3011 bytes become 4016 Base64 characters, long enough to notice a log that shortens the
    // document instead of masking it.
    const std::string document = EncodeBase64(std::string(3000, 'D') + "secret-scan");
    const std::string id = "8001015009087";
    // The failure reply echoes the document and adds an identity number, so what is logged of the
    // reply has to be masked as well as the request.
    fake_.Reply(TServiceAddress::DOCUploadURL, "POST",
                JsonReply(500, R"({"echo":{"content":")" + document + R"("},"idNumber":")" + id + R"("})"));
    std::string err;
    EXPECT_FALSE(TPDFUpload::DOCUpload(document, "ID", "1234567", "id.pdf", "adviser", "s3cr3t-pass", err));
    // The second upload is accepted, so the log holds both a failure and a success entry.
    fake_.Reply(TServiceAddress::DOCUploadURL, "POST", JsonReply(202, "{}"));
    EXPECT_TRUE(TPDFUpload::ETAUpload(document, "1234567", "eta.pdf", "adviser", "s3cr3t-pass", err));

    const std::string log = LogText();
    EXPECT_NE(log.find("TPDFUpload.UploadDoc URL: " + fake_.AddressOf(TServiceAddress::DOCUploadURL)),
              std::string::npos);
    // The member itself stays in the log with asterisks for its value, so the shape of the request
    // can still be read.
    EXPECT_NE(log.find("\"content\": \"***\""), std::string::npos);
    EXPECT_NE(log.find("TPDFUpload.UploadDoc Upload failed. (URL=" + fake_.AddressOf(TServiceAddress::DOCUploadURL) +
                       "   StatusText=Internal Server Error   RawJSON="),
              std::string::npos);
    EXPECT_NE(log.find("TPDFUpload.UploadDoc Upload success: Accepted"), std::string::npos);
    // The first 64 characters are enough: a copy cut off anywhere after them would still be found.
    EXPECT_EQ(log.find(document.substr(0, 64)), std::string::npos);
    EXPECT_EQ(log.find(id), std::string::npos);
    EXPECT_EQ(log.find("s3cr3t-pass"), std::string::npos);
    // The Authorization value is plain Base64 and decodes straight back to the password, so the
    // encoded pair must not appear either.
    EXPECT_EQ(log.find(EncodeBase64("adviser:s3cr3t-pass")), std::string::npos);
}

TEST(DocumentTypes, TheUploadScreensList) {
    ASSERT_EQ(DocumentTypeList.size(), 56u);
    // An entry is the code, an equals sign and the text shown; its position in the list is fixed
    // too.
    EXPECT_EQ(DocumentTypeList[3], "INTERLOG=ZORU interaction log");
    // Four entries stand twice alike; TRUSTDOCS twice with two texts.
    int alike = 0, trust = 0;
    for (std::size_t i = 0; i < DocumentTypeList.size(); ++i) {
        // j starts after i, so each pair is compared once and a match adds 1. An entry that stood
        // three times would add 3, not 2.
        for (std::size_t j = i + 1; j < DocumentTypeList.size(); ++j) alike += DocumentTypeList[i] == DocumentTypeList[j];
        // The ten characters include the equals sign, so a longer code with the same beginning is
        // not counted.
        trust += DocumentTypeList[i].substr(0, 10) == "TRUSTDOCS=";
    }
    EXPECT_EQ(alike, 4);
    EXPECT_EQ(trust, 2);
}

}  // namespace
}  // namespace vx
