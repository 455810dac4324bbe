/*
 * Drives the VXP upload and the broker code check against a fake new-business service and compares
 * what the caller gets with what the service received. SetUp installs a test seed, a namespace
 * root and a counting dispatcher and writes a sample file; Run then uploads a file and collects
 * its debug messages, callbacks, response and report. The fake is scripted through its fields
 * before a run and asked for its recorded calls afterwards. Settings, dispatcher and entry reader
 * live outside the fixture, so TearDown has to put them back for the next test.
 */
#include "services/vxpupload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/mainthread.h"
#include "platform/base64.h"
#include "services/headerkey.h"
#include "services/newbusinesspolicy.h"
#include "services/testing/fakenewbusiness.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::ServiceTest;
using vx::testing::TFakeInsurer;
using vx::testing::TFakeNewBusinessService;
using vx::testing::TFakeSoapCall;

// A small VXP document written for these tests.
const char* kSampleVXP =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Application Company=\"Corvane\" Source=\"Vextor\" Date=\"2021/11/07\" Time=\"10:20:30:000\">\r\n"
    "<Quotation>\r\n<DataEntity Class=\"TKDesignerQuoteDataEntity\" Version=\"3.0.0.1\" Type=\"Quote\">\r\n"
    "<Table Name=\"QUOTE\" NodeName=\"quote\">\r\n<Dataset IndexFieldNames=\"\">\r\n<Row>\r\n"
    "<QUOTE_CODE>Q-0001</QUOTE_CODE>\r\n<SOURCE>VEXTOR</SOURCE>\r\n</Row>\r\n</Dataset>\r\n</Table>\r\n"
    "</DataEntity>\r\n</Quotation>\r\n</Application>\r\n";

// The single quote inside the seed makes the key test cover quoting as well: the text that gets
// hashed is 'Test''Seed-01234567', with the inner quote doubled and the whole put in quotes.
const char* kTestSeed = "Test'Seed-01234567";

// Hands steps to "the main thread" and counts them.
class TCountingDispatcher final : public IMainThreadDispatcher {
public:
    // Answering false on whichever thread asks makes the code under test hand its steps over
    // instead of running them directly, so they can be counted.
    bool IsMainThread() const override { return false; }
    void RunAndWait(const std::function<void()>& step) override {
        ++steps;
        step();
    }
    // A queued step runs at once and is not counted; only RunAndWait raises the counter.
    void Queue(std::function<void()> step) override { step(); }
    std::atomic<int> steps{0};
};

// The expected value pins the whole chain: the MD5 digits of the quoted seed, upper case followed
// by lower case, go into SHA-1, and its lower-case digits go into SHA-256, written in upper case.
// A change of letter case at one step changes the final key.
TEST(HeaderKey, MatchesTheValueComputedWithTheOpensslTool) {
    // Computed with the openssl tool:
    //   m=$(printf "%s" "'Test''Seed-01234567'" | openssl dgst -md5 -r | cut -d' ' -f1)
    //   h=$(printf "%s" "$(echo $m | tr a-f A-F)$m" | openssl dgst -sha1 -r | cut -d' ' -f1)
    //   printf "%s" "$h" | openssl dgst -sha256 -r | cut -d' ' -f1 | tr a-f A-F
    EXPECT_EQ(BuildServiceHeaderKey(kTestSeed), "DC54B064EE3DD139817A0DCC9AE3CA2F53F195E846F4FAA2E9975D19688AE1F8");
}

// Base64 turns 3 bytes into 4 characters, so 57 bytes fill exactly one line of 76. 58 bytes give
// 80 characters, a full line and a rest of 4.
TEST(Base64Lines, BreakAfterEverySeventySixCharacters) {
    struct Case {
        std::size_t bytes;
        std::vector<std::size_t> lines;  // lengths of the lines, each ending in CRLF except a short last one
        bool lastBroken;
    };
    // A full last line still gets its CRLF (57 and 114 bytes), a short last line gets none (58 and
    // 1), and empty input gives empty text without a line break.
    const Case cases[] = {{114, {76, 76}, true}, {57, {76}, true}, {58, {76, 4}, false}, {1, {4}, false}, {0, {}, false}};
    for (const Case& c : cases) {
        const std::string text = EncodeBase64Lines76(std::string(c.bytes, '\x5a'));
        std::string expected;
        const std::string flat = EncodeBase64(std::string(c.bytes, '\x5a'));
        std::size_t at = 0;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            expected += flat.substr(at, c.lines[i]);
            at += c.lines[i];
            // Lines before the last are always broken; the last one only where the row says so.
            if (i + 1 < c.lines.size() || c.lastBroken) expected += "\r\n";
        }
        EXPECT_EQ(text, expected) << c.bytes;
    }
}

// Fixture for the service tests. It keeps the collected results of the latest Run, which the tests
// compare after each upload.
class Upload : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The former settings are kept before the changes, and the changes are made on a copy, so
        // settings not named here keep their values and TearDown can restore them all.
        saved_ = NewBusinessServiceSettings();
        TNewBusinessServiceSettings s = saved_;
        s.HeaderSeed = kTestSeed;
        s.XmlnsRoot = "http://nb.example.test";
        SetNewBusinessServiceSettings(s);
        SetMainThreadDispatcher(&dispatcher_);
        vxp_ = dir_.File("Sample Quote.vxp");
        // Binary mode keeps the CRLF pairs as written, so the bytes on disk equal ExpectedVXP,
        // with which the fake compares the unpacked entry.
        std::ofstream(vxp_, std::ios::binary) << kSampleVXP;
        service_.ExpectedVXP = kSampleVXP;
    }
    void TearDown() override {
        // The retry test installs a reader that refers to its own local variables, so it must not
        // stay in place for a later test.
        TVXPUploader::SetEntryReader({});
        // The dispatcher is registered by address and is a member of this fixture, so it has to be
        // unregistered before the fixture is destroyed.
        SetMainThreadDispatcher(nullptr);
        SetNewBusinessServiceSettings(saved_);
        ServiceTest::TearDown();
    }
    // Uploads one file to the configured address and returns the uploader's result. Messages and
    // callbacks are emptied first, so they belong to this run alone. response_ and pdf_ are not
    // emptied here: a test that expects no report after a run with one relies on the uploader to
    // reset pdf_.
    bool Run(const std::string& file) {
        debug_.clear();
        responses_.clear();
        return TVXPUploader::UploadVXPFileUsingSOAP(
            file, TConfigReader::HTTPUploadURL(), [this](const std::string& m) { debug_.push_back(m); },
            [this](const std::string& name, const std::string& message, std::uint32_t code, std::stringstream* data) {
                EXPECT_EQ(name, vxp_name_ ? *vxp_name_ : name);
                // The report reaches the caller through pdf_, so the callback's own stream is
                // expected to be null.
                EXPECT_EQ(data, nullptr);
                responses_.push_back({message, code});
            },
            response_, pdf_);
    }
    // Compares only the beginning of a message, because some end in a varying part, such as the
    // measured upload time.
    bool Debugged(const std::string& prefix) const {
        for (const std::string& m : debug_)
            if (m.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The text "(none)" lets a comparison fail readably when there is no report, instead of using
    // a null pointer.
    std::string PdfText() const { return pdf_ ? pdf_->str() : std::string("(none)"); }

    TNewBusinessServiceSettings saved_;
    TCountingDispatcher dispatcher_;
    TFakeNewBusinessService service_{fake_};
    std::string vxp_;
    const std::string* vxp_name_ = nullptr;
    std::vector<std::string> debug_;
    std::vector<std::pair<std::string, std::uint32_t>> responses_;
    std::string response_;
    std::unique_ptr<std::stringstream> pdf_;
};

TEST_F(Upload, SendsTheZippedFileAndUnpacksTheReport) {
    ASSERT_TRUE(Run(vxp_));
    EXPECT_EQ(response_, "ER00: Quote imported");
    ASSERT_TRUE(pdf_);
    // The stream has to be handed over at its start, so that a caller can read the report without
    // seeking first.
    EXPECT_EQ(pdf_->tellg(), 0);
    EXPECT_EQ(PdfText(), service_.Pdf);
    ASSERT_EQ(responses_.size(), 1u);
    EXPECT_EQ(responses_[0].first, "ER00: Quote imported");

    const std::vector<TFakeSoapCall> calls = service_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const TFakeSoapCall& call = calls[0];
    EXPECT_EQ(call.Error, "");
    EXPECT_EQ(call.Operation, "QuoteImportRequest");
    // The entry in the archive has a fixed name, although the uploaded file is called "Sample
    // Quote.vxp".
    EXPECT_EQ(call.EntryNames, std::vector<std::string>{"file.vxp"});
    EXPECT_TRUE(call.EntryMatches);
    EXPECT_EQ(call.SOAPAction, "\"http://nb.example.test/lumora/nb/policy/wsdl/importQuote\"");
    EXPECT_EQ(call.XVextor, "'DC54B064EE3DD139817A0DCC9AE3CA2F53F195E846F4FAA2E9975D19688AE1F8'");
    EXPECT_EQ(call.ContentType, "text/xml; charset=utf-8");
    // 76-character lines, each full one followed by CRLF.
    for (std::size_t at = 0; at + 76 < call.QuoteXml.size(); at += 78) EXPECT_EQ(call.QuoteXml.substr(at + 76, 2), "\r\n");

    // The size in the message is that of the Base64 text sent, line breaks included, not that of
    // the file or the ZIP.
    EXPECT_TRUE(Debugged("Now calling SOAP web method to upload VXP file..." + vxp_ + "   Size=" +
                         std::to_string(call.QuoteXml.size())));
    EXPECT_TRUE(Debugged("Upload time = "));
    EXPECT_TRUE(Debugged("ER00: Quote imported"));
    EXPECT_GE(dispatcher_.steps.load(), 4);  // every message and the callback went to the main thread
    EXPECT_NE(LogText().find("***ZIP file size: "), std::string::npos);
}

// Runs one upload per row and checks the return value, the response text, the callbacks and the
// report together. An ER07 answer counts as success and reports code 0, while a fault or an HTTP
// error reports code 1 with the same text as the response. An unreachable service sets the
// response text but makes no callback.
TEST_F(Upload, OutcomeTable) {
    struct Case {
        const char* name;
        std::function<void(TFakeNewBusinessService&, TFakeInsurer&)> script;
        bool ok;
        std::string response;
        std::vector<std::pair<std::string, std::uint32_t>> callbacks;
        bool report;
    };
    const std::string fault = "An error occurred while uploading. Will retry later. (Policy service failure)";
    const Case cases[] = {
        {"already uploaded, no report",
         [](TFakeNewBusinessService& s, TFakeInsurer&) {
             s.ResponseCode = "ER07: Quote already exist on the system";
             s.SendQuotePdf = false;
         },
         true, "ER07: Quote already exist on the system", {{"ER07: Quote already exist on the system", 0}}, false},
        {"SOAP fault",
         [](TFakeNewBusinessService& s, TFakeInsurer&) { s.Fault = true; },
         false, fault, {{fault, 1}}, false},
        {"error page passes the probe, fails the call",
         [](TFakeNewBusinessService& s, TFakeInsurer&) { s.HttpStatus = 503; },
         false, "An error occurred while uploading. Will retry later. (503 Service Unavailable)",
         {{"An error occurred while uploading. Will retry later. (503 Service Unavailable)", 1}}, false},
        {"not reachable",
         [](TFakeNewBusinessService&, TFakeInsurer& f) { f.RefuseConnections(); },
         false, TVXPUploader::kNotReachable, {}, false},
    };
    for (const Case& c : cases) {
        // Each row starts from a working service, since the scripts change the shared fake and a
        // fault or refused connection from one row would otherwise spoil the next.
        TFakeNewBusinessService& s = service_;
        s.ResponseCode = "ER00: Quote imported";
        s.SendQuotePdf = true;
        s.Fault = false;
        s.HttpStatus = 200;
        fake_.AcceptConnections();
        c.script(s, fake_);
        EXPECT_EQ(Run(vxp_), c.ok) << c.name;
        EXPECT_EQ(response_, c.response) << c.name;
        EXPECT_EQ(responses_, c.callbacks) << c.name;
        EXPECT_EQ(static_cast<bool>(pdf_), c.report) << c.name;
    }
}

// A wrong extension is reported to the callback with code 11. A missing or empty file passes the
// name check and is reported only through the debug messages and the log, so no callback is
// expected for it.
TEST_F(Upload, FilesThatAreNotUploaded) {
    const std::string xml = dir_.File("quote.xml");
    std::ofstream(xml) << kSampleVXP;
    EXPECT_FALSE(Run(xml));
    EXPECT_EQ(responses_, (std::vector<std::pair<std::string, std::uint32_t>>{{"Not a VXP file. Not uploaded.", 11}}));
    EXPECT_EQ(response_, "");

    const std::string lower = dir_.File("lower.vxp ");  // blanks and case do not matter
    std::ofstream(lower) << kSampleVXP;
    EXPECT_TRUE(Run(lower));

    EXPECT_FALSE(Run(dir_.File("missing.VXP")));
    EXPECT_TRUE(responses_.empty());
    EXPECT_TRUE(Debugged("(UploadVXPFileUsingSOAP)File not found. " + dir_.File("missing.VXP")));

    const std::string empty = dir_.File("empty.VXP");
    // Opening the stream creates the file, and nothing is written, so its size is 0.
    std::ofstream(empty).flush();
    EXPECT_FALSE(Run(empty));
    EXPECT_TRUE(responses_.empty());
    EXPECT_TRUE(Debugged("VXP file could not be encoded. No data returned to be uploaded!"));
    EXPECT_NE(LogText().find("VXP file size = 0! Nothing to do..."), std::string::npos);
    EXPECT_EQ(service_.Calls().size(), 1u);  // only the lower-case name reached the service
}

// The limit applies to the Base64 text, not to the decoded bytes: 768 bytes encode to exactly 1024
// characters and count as no report, and one more character is enough to have the text decoded.
TEST_F(Upload, ReportTextOfAtMost1024CharactersIsNoReport) {
    // These 1015 bytes encode to 1356 characters, well over the limit, so the row tests a report
    // that was never compressed.
    const std::string plainPdf = "%PDF-1.4 plain " + std::string(1000, 'p');
    std::string exactly1024 = EncodeBase64(std::string(768, 'q'));
    ASSERT_EQ(exactly1024.size(), 1024u);
    struct Case {
        std::string raw;
        bool report;
        std::string bytes;
        std::string debug;
    };
    const Case cases[] = {
        {exactly1024, false, "", "Received PDF report size = 0!"},
        // One character more (a line break) and it is decoded; not gzip, so handed over as decoded.
        {exactly1024 + "\n", true, std::string(768, 'q'), "(TWebmethodVextaUpload.Z.Extract) "},
        {EncodeBase64(plainPdf), true, plainPdf, "(TWebmethodVextaUpload.Z.Extract) "},
        // Three fill characters: no Base64 text.
        {std::string(1028, 'A') + "A===", false, "", "(TWebmethodVextaUpload.PDFReport.Soap.EncdDecd.DecodeStream) "},
    };
    for (const Case& c : cases) {
        service_.RawQuotePdf = c.raw;
        // The upload succeeds in every row: a report that is missing or cannot be decoded leaves
        // only a debug message and does not turn the import into a failure.
        EXPECT_TRUE(Run(vxp_));
        EXPECT_EQ(static_cast<bool>(pdf_), c.report) << c.raw.size();
        if (c.report) {
            EXPECT_EQ(PdfText(), c.bytes);
        }
        EXPECT_TRUE(Debugged(c.debug)) << c.debug;
    }
}

// The retry number in the log counts down from 2 to 0. With two failures the log holds Retry=2 and
// Retry=1, and the third attempt succeeds; with three it also holds Retry=0 and the encoder
// returns empty text.
TEST_F(Upload, ZipAttemptsAreRetriedThreeTimes) {
    int attempts = 0;
    int failFirst = 2;
    // The reader captures both counters by reference, so the second half can change them without
    // installing it again.
    TVXPUploader::SetEntryReader([&](const std::string& f, std::string& bytes, std::string& err) {
        if (++attempts <= failFirst) {
            err = "file is locked";
            return false;
        }
        std::ifstream in(f, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    });
    EXPECT_TRUE(Run(vxp_));
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(service_.Calls().back().EntryMatches);
    std::string log = LogText();
    EXPECT_NE(log.find("(TWebmethodVextaUpload.EncodeVXPFileReadyToUpload) Retry=2 Z.Add Exception - file is locked"),
              std::string::npos);
    EXPECT_NE(log.find("Retry=1 Z.Add Exception"), std::string::npos);
    // This must be checked before the second half, which writes a Retry=0 entry.
    EXPECT_EQ(log.find("Retry=0 Z.Add Exception"), std::string::npos);

    attempts = 0;
    failFirst = 3;
    // Called directly rather than through Run, because a failed encoding gives nothing to send.
    EXPECT_EQ(TVXPUploader::EncodeVXPFileReadyToUpload(vxp_), "");
    EXPECT_EQ(attempts, 3);
    log = LogText();
    EXPECT_NE(log.find("Retry=0 Z.Add Exception"), std::string::npos);
    EXPECT_NE(log.find("Size of ZIP file invalid! Due to file that can't be added to ZIP library!"), std::string::npos);
}

// An answer is accepted when it is empty or contains ER00 at some position, in upper case; "ER0"
// and "er00" are refused. The answer text is handed back in either case.
TEST_F(Upload, BrokerCodesAreCheckedHouseCodeFirst) {
    struct Case {
        std::string code;
        bool accepted;
    };
    for (const Case& c : {Case{"ER00: Broker valid", true}, Case{"", true}, Case{"Codes valid (ER00)", true},
                          Case{"ER12: Unknown broker", false}, Case{"ER0", false}, Case{"er00", false}}) {
        service_.ResponseCode = c.code;
        std::string text;
        EXPECT_EQ(VerifyBrokerCodes("HC77", "BR001", text), c.accepted) << c.code;
        EXPECT_EQ(text, c.code);
    }
    const TFakeSoapCall call = service_.Calls().back();
    EXPECT_EQ(call.Operation, "ValidateBrokerCodesRequest");
    // The order counts here: the house code goes out as the first child and the broker code as the
    // second, matching the order of the arguments.
    EXPECT_EQ(call.ChildNames, (std::vector<std::string>{"brokerHouseCode", "brokerCode"}));
    EXPECT_EQ(call.ChildValues, (std::vector<std::string>{"HC77", "BR001"}));
    EXPECT_EQ(call.SOAPAction, "\"http://nb.example.test/lumora/nb/policy/wsdl/validateImportBrokerCodes\"");
    EXPECT_EQ(call.XVextor, "'" + BuildServiceHeaderKey(kTestSeed) + "'");

    service_.Fault = true;
    std::string text;
    EXPECT_FALSE(VerifyBrokerCodes("HC77", "BR001", text));
    // On a fault the bare fault text is handed back, without the sentence about retrying that the
    // upload adds.
    EXPECT_EQ(text, "Policy service failure");
}

TEST_F(Upload, ServiceAddressAndUnusedOperations) {
    THTTPRIO rio;
    // An empty address selects the default one. With the first argument false the endpoint goes
    // into URL; with true the WSDL location, service and port are filled in instead.
    GetNewBusinessPolicyService(false, "", &rio);
    EXPECT_EQ(rio.URL, "https://api.corvane.invalid/Lumora-NewBusiness-JAX-WS/NewBusinessPolicy");
    THTTPRIO given;
    GetNewBusinessPolicyService(false, "https://x.example.test/path?q=1", &given);
    // A given address is taken over unchanged, query included.
    EXPECT_EQ(given.URL, "https://x.example.test/path?q=1");
    THTTPRIO wsdl;
    auto service = GetNewBusinessPolicyService(true, "", &wsdl);
    EXPECT_EQ(wsdl.WSDLLocation,
              "https://api.corvane.invalid/Lumora-NewBusiness-JAX-WS/NewBusinessPolicy/NewBusinessPolicy.wsdl");
    EXPECT_EQ(wsdl.Service, "NewBusinessPolicy");
    EXPECT_EQ(wsdl.Port, "NewBusinessPolicy");
    // Operations that the program does not use throw when called, and the message names the
    // operation, so a mistaken call is easy to trace.
    EXPECT_THROW(service->getProductRules(), ENotSupportedOperation);
    EXPECT_EQ(vx::testing::MessageOf([&] { service->getPolicyStatus(PolicyStatusRequest()); }),
              "The operation getPolicyStatus of the new-business service is not used by this program.");
}

}  // namespace
}  // namespace vx
