// The service clients against a server that answers as a hostile one would: replies of
// the wrong shape, too large, nested without end, stalled or cut short, redirected
// elsewhere, or echoing the credentials.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/mainthread.h"
#include "platform/base64.h"
#include "services/docjson.h"
#include "services/downloadthread.h"
#include "services/eapplogin.h"
#include "services/newbusinesspolicy.h"
#include "services/pdfdownload.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/servicelimits.h"
#include "services/testing/fakenewbusiness.h"
#include "services/tests/servicetest.h"
#include "services/ussd.h"
#include "services/vxpupload.h"

namespace vx {
namespace {

using vx::testing::JsonReply;
using vx::testing::ServiceTest;
using vx::testing::TextReply;
using vx::testing::TFakeReply;
using vx::testing::TRecordedRequest;

// Sets canned replies on a fake server and checks what the sign-in, search, REST, PDF, SOAP,
// upload and download clients make of them. A test usually goes the same way: tighten a service
// limit if one is under test, register a reply for an address, make the call, then compare the
// error text and what was left behind. Limits are changed by copying the current set and storing
// it back, before the call they should govern. Several tests end with a sound reply under the same
// limits, so that a client refusing everything would fail too.
std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]",
                   const std::string& inner = "1") {
    std::string s;
    s.reserve(depth * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// The body goes in as it stands, unescaped, so it must be well-formed and declare its own prefixes
// apart from S.
std::string Envelope(const std::string& body) {
    return "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>" + body +
           "</S:Body></S:Envelope>";
}

class Hostile : public ServiceTest {
protected:
    // Shortens the read time-out through the setting, not the test cap, so that a call
    // left without one of its own would hang.
    void ShortReadTimeout(std::chrono::milliseconds wait) {
        // Starts from the limits in force, so the others keep their values.
        TServiceLimits limits = ServiceLimits();
        limits.ReadTimeout = wait;
        SetServiceLimits(limits);
    }
    // Runs f on the calling thread and measures with the steady clock, which a change of the
    // system time does not move.
    template <typename F>
    std::chrono::milliseconds Timed(F f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }
};

TEST_F(Hostile, ASignInReplyThatIsNotTheExpectedJSONIsTheServiceProblem) {
    // The bytes hold a NUL, at which a string built from the bare pointer would end. The length is
    // given instead, less one for the literal's own terminator.
    static constexpr char kPdfBytes[] = "%PDF-1.4\n\0\xff\xfe binary";
    const std::string pdf(kPdfBytes, sizeof kPdfBytes - 1);
    // The second case lacks its closing brace. The two with an errorCode are valid JSON but hold
    // an object or a list where text is expected, so parsing alone does not catch them.
    const std::string cases[] = {
        "<html><body>Welcome to the portal</body></html>",
        R"({"groups":["LUMORA"])",
        "<?xml version=\"1.0\"?><groups><group>LUMORA</group></groups>",
        pdf,
        R"({"errorCode":{"code":"E17"},"errorMessage":"x"})",
        R"({"errorCode":"","errorMessage":["not","text"]})",
        R"("just a string")",
        Nested(20000),
    };
    for (const std::string& body : cases) {
        // Status 200 throughout, so the refusal has to come from the body.
        fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", TextReply(200, body, "text/html"));
        std::string err;
        // The message shows 40 characters at most, since the nested case is 40001 long.
        EXPECT_FALSE(TEAPPLogin::SignIn("BR001", "HC77", "adviser", "pw-123", err)) << body.substr(0, 40);
        EXPECT_EQ(err, TEAPPLogin::kServiceProblem) << body.substr(0, 40);
        EXPECT_FALSE(SessionSignedIn()) << body.substr(0, 40);
        EXPECT_EQ(SessionPassword(), "");
    }
    // The sound replies still sign in.
    for (const std::string body : {"", "{}", R"({"errorCode":null,"groups":["A"]})", R"([{"group":"A"}])"}) {
        fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(200, body));
        std::string err;
        EXPECT_TRUE(TEAPPLogin::SignIn("BR001", "HC77", "adviser", "pw-123", err)) << body;
    }
}

TEST_F(Hostile, AnETASearchReplyThatIsNotAListOfRecordsIsNoAnswer) {
    // The second case has the right fields but no list around them, the third has an object for
    // its status, and an empty body, fine for a sign-in, is no answer here.
    const std::string cases[] = {
        "<html>Maintenance</html>",
        R"({"status":"ACTIVE","etaUniqueId":"u1"})",
        R"([{"status":{"value":"ACTIVE"},"etaUniqueId":"u1"}])",
        R"(["ACTIVE"])",
        "",
        Nested(20000),
    };
    for (const std::string& body : cases) {
        fake_.Reply(TServiceAddress::ETASearchURL, "GET", TextReply(200, body, "text/html"));
        // Filled beforehand, so that the empty status checked below shows that the call cleared
        // it.
        std::string status = "x", uid = "x", compliance, err;
        EXPECT_FALSE(TETAFarolux::ETAExists("8001015009087", "adviser", "pw", status, uid, compliance, err))
            << body.substr(0, 40);
        EXPECT_EQ(err, TRESTGet::kUnreadableReply) << body.substr(0, 40);
        EXPECT_EQ(status, "");
    }
}

TEST_F(Hostile, DeeplyNestedRepliesAreNotJSONAndNothingRecursesIntoThem) {
    struct Case {
        int depth;
        bool json;
    };
    // 512 levels is the deepest accepted and 513 the first refused; at 100000 a parser that
    // recursed once per level could run out of stack.
    for (const Case c : {Case{512, true}, Case{513, false}, Case{100000, false}}) {
        // The object around the lists is a level itself, hence depth - 1. The innermost value is a
        // string holding brackets and an escaped quote, which must not add to the count or end the
        // string early.
        const std::string body = "{\"a\":" + Nested(c.depth - 1, "[", "]", "\"[{\\\"\"") + "}";
        fake_.Reply("REST", "GET", JsonReply(200, body));
        std::string status, raw, content;
        TStringList out;
        // The call succeeds whether or not the body is JSON: content keeps the text as received,
        // while raw and the flattened list stay empty if it is nested too deeply.
        EXPECT_TRUE(TRESTGet::GetRESTData(fake_.AddressOf("REST", "/deep"), status, raw, content, &out, "u", "p"));
        EXPECT_EQ(content, body);
        EXPECT_EQ(raw.empty(), !c.json) << c.depth;
        EXPECT_EQ(out.Count(), c.json ? 1 : 0) << c.depth;
        // The body has no line feed of its own, so one in the log text shows that it was parsed
        // and laid out again.
        EXPECT_EQ(RedactJSONForLog(body).find('\n') != std::string::npos, c.json) << c.depth;
        if (c.json)
            EXPECT_NO_THROW(ParseDocJson(body));
        else
            EXPECT_THROW(ParseDocJson(body), EDocJsonError);
    }
    // The flattening refuses on its own too, and strings do not count as nesting.
    TStringList out;
    TRESTGet::FlattenJSONResponse(Nested(600), &out);
    EXPECT_EQ(out.Count(), 0);
    // One list holding one string is depth 1, because the brackets and the escaped quote belong to
    // the string. The object inside a list below makes depth 2.
    EXPECT_TRUE(JsonNestingWithin("[\"[[[[\\\"[[[\"]", 1));
    EXPECT_FALSE(JsonNestingWithin("[{}]", 1));
}

TEST_F(Hostile, ReadTimeOutsEndStalledSOAPCallsAndDownloads) {
    ShortReadTimeout(std::chrono::milliseconds(300));
    // A SOAP reply that stops in the middle, and one that never starts.
    TFakeReply stalled = TextReply(200, Envelope("<r:QuoteImportResponse xmlns:r=\"urn:x\"><responseCode>ER00"
                                                  "</responseCode></r:QuoteImportResponse>"),
                                   "text/xml");
    // Sends 40 bytes and then holds the connection open for 8 s, far beyond the 300 ms allowed.
    stalled.CutAt = 40;
    stalled.Stall = std::chrono::milliseconds(8000);
    fake_.Reply(TServiceAddress::HTTPUploadURL, "POST", stalled);
    std::string text;
    // The bound of 4 s lies well above the 300 ms time-out, to allow for a slow machine, and well
    // below the 8 s stall, so waiting the stall out would fail.
    EXPECT_LT(Timed([&] { EXPECT_FALSE(VerifyBrokerCodes("HC77", "BR001", text)); }), std::chrono::milliseconds(4000));
    EXPECT_EQ(text, "The server did not answer within 300 ms.");
    stalled.CutAt = 0;
    fake_.Reply(TServiceAddress::HTTPUploadURL, "POST", stalled);
    EXPECT_LT(Timed([&] { EXPECT_FALSE(VerifyBrokerCodes("HC77", "BR001", text)); }), std::chrono::milliseconds(4000));
    EXPECT_EQ(text, "The server did not answer within 300 ms.");

    // The download thread: a HEAD that never answers, then a GET that stops sending.
    const std::string target = dir_.File("list.ini");
    // The statuses are read after WaitFor, when the thread has finished; the last one is the
    // outcome.
    auto run = [&] {
        std::vector<TDownloadStatus> statuses;
        TDownloadThread t(fake_.BaseURL() + "/files/list.ini", target);
        t.OnStatusCallback = [&](TDownloadStatus s) { statuses.push_back(s); };
        t.Start();
        t.WaitFor();
        return statuses.back();
    };
    TFakeReply silent = TextReply(200, "[DEFAULT]\r\nH1=*\r\n");
    silent.Delay = std::chrono::milliseconds(8000);
    fake_.HandlePath("HEAD", "/files/list.ini", [&](const TRecordedRequest&) { return silent; });
    EXPECT_LT(Timed([&] { EXPECT_EQ(run(), TDownloadStatus::stError); }), std::chrono::milliseconds(4000));
    // HEAD now answers at once, so that the second run gets as far as the GET.
    fake_.HandlePath("HEAD", "/files/list.ini", [](const TRecordedRequest&) { return TextReply(200, "[DEFAULT]\r\nH1=*\r\n"); });
    TFakeReply cut = TextReply(200, "[DEFAULT]\r\nH1=*\r\n");
    // Five of the 17 bytes arrive before the silence.
    cut.CutAt = 5;
    cut.Stall = std::chrono::milliseconds(8000);
    fake_.HandlePath("GET", "/files/list.ini", [&](const TRecordedRequest&) { return cut; });
    EXPECT_LT(Timed([&] { EXPECT_EQ(run(), TDownloadStatus::stError); }), std::chrono::milliseconds(4000));
    // Neither run may leave a file under the final name, though the second had received part of
    // it.
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A server that sends one byte at a time, each well within the read time-out, is
// still held to the call's deadline: every kind of call ends as a time-out.
TEST_F(Hostile, ADrippingServerIsHeldToTheCallsDeadline) {
    TServiceLimits limits = ServiceLimits();
    // The read time-out is set far above the 100 ms between bytes, so it cannot be what ends these
    // calls; the deadline of 300 ms has to.
    limits.ReadTimeout = std::chrono::milliseconds(5000);
    limits.CallDeadline = std::chrono::milliseconds(300);
    SetServiceLimits(limits);
    const std::string pastDeadline = "The server did not complete its answer within 300 ms.";
    auto drip = [](TFakeReply r) {
        r.Drip = std::chrono::milliseconds(100);
        return r;
    };
    // 51 characters at 100 ms each would take about five seconds, so the deadline falls after the
    // first few.
    const TFakeReply json = drip(JsonReply(200, R"({"status":"OK","note":"dripped one byte at a time"})"));

    fake_.Reply("REST", "GET", json);
    std::string status, raw, content;
    bool unreachable = false;
    // Called directly rather than through GetRESTData, to see the unreachable flag as well.
    EXPECT_FALSE(TRESTGet::ExecuteRESTRequest(TRESTGet::TMethod::Get, fake_.AddressOf("REST", "/drip"), {}, status,
                                              raw, content, nullptr, "u", "p", {}, nullptr, &unreachable));
    EXPECT_EQ(status, pastDeadline);
    EXPECT_TRUE(unreachable);  // as the silence time-out reports it
    // Nothing at all before the deadline, well within the read time-out.
    TFakeReply late = JsonReply(200, R"({"status":"OK"})");
    late.Delay = std::chrono::milliseconds(4000);
    fake_.Reply("REST", "GET", late);
    EXPECT_FALSE(TRESTGet::GetRESTData(fake_.AddressOf("REST", "/late"), status, raw, content, nullptr, "u", "p"));
    EXPECT_EQ(status, pastDeadline);

    fake_.Reply(TServiceAddress::GetPDFDownloadURL, "GET", json);
    std::string err;
    // An empty result is how this call reports failure, with the reason in err.
    EXPECT_TRUE(TPDFDownload::DownloadQuotePDF("Q1", "adviser", "pw", err).empty());
    EXPECT_EQ(err, pastDeadline);

    fake_.Reply(TServiceAddress::HTTPUploadURL, "POST",
                drip(TextReply(200, Envelope("<r:QuoteImportResponse xmlns:r=\"urn:x\"><responseCode>ER00"
                                             "</responseCode></r:QuoteImportResponse>"),
                               "text/xml")));
    std::string text;
    EXPECT_FALSE(VerifyBrokerCodes("HC77", "BR001", text));
    EXPECT_EQ(text, pastDeadline);

    // The same replies sent whole come through under the same deadline.
    fake_.Reply("REST", "GET", JsonReply(200, R"({"status":"OK"})"));
    // Shows that the short deadline does not itself spoil a call that is answered promptly.
    EXPECT_TRUE(TRESTGet::GetRESTData(fake_.AddressOf("REST", "/whole"), status, raw, content, nullptr, "u", "p"));
}

TEST_F(Hostile, RepliesLargerThanTheLimitAreRefused) {
    TServiceLimits limits = ServiceLimits();
    limits.MaxReplyBytes = 4096;
    SetServiceLimits(limits);
    // The wrapping adds 8 characters, so the replies are 5008 and 4008 bytes, one on each side of
    // the limit of 4096.
    const std::string big = "{\"v\":\"" + std::string(5000, 'x') + "\"}";
    const std::string small = "{\"v\":\"" + std::string(4000, 'x') + "\"}";
    const std::string refused = "The server's reply is larger than the 4096 bytes a call accepts.";
    // With a length announced, the excess can be seen from the headers; a chunked reply gives
    // none, so it shows only as the bytes are counted on arrival.
    for (bool chunked : {false, true}) {
        TFakeReply r = JsonReply(200, big);
        r.Chunked = chunked;  // announced or not
        fake_.Reply("REST", "GET", r);
        std::string status, raw, content;
        EXPECT_FALSE(TRESTGet::GetRESTData(fake_.AddressOf("REST", "/big"), status, raw, content, nullptr, "u", "p"));
        EXPECT_EQ(status, refused) << chunked;

        fake_.Reply(TServiceAddress::GetPDFDownloadURL, "GET", r);
        std::string err;
        EXPECT_TRUE(TPDFDownload::DownloadQuotePDF("Q1", "adviser", "pw", err).empty());
        EXPECT_EQ(err, refused) << chunked;
    }
    fake_.Reply("REST", "GET", JsonReply(200, small));
    std::string status, raw, content;
    EXPECT_TRUE(TRESTGet::GetRESTData(fake_.AddressOf("REST", "/small"), status, raw, content, nullptr, "u", "p"));
    EXPECT_EQ(content, small);
    fake_.Reply(TServiceAddress::GetPDFDownloadURL, "GET", JsonReply(200, small));
    std::string err;
    // The PDF call hands back the bytes without asking whether they are a PDF, so the JSON text
    // serves to check the size.
    EXPECT_EQ(TPDFDownload::DownloadQuotePDF("Q1", "adviser", "pw", err).size(), small.size());

    // The SOAP path is held to the same limit: the 5000 characters of quotePdf alone exceed it,
    // although the response code would mean success.
    fake_.Reply(TServiceAddress::HTTPUploadURL, "POST",
                TextReply(200, Envelope("<r:QuoteImportResponse xmlns:r=\"urn:x\"><responseCode>ER00</responseCode>"
                                        "<quotePdf>" + std::string(5000, 'A') + "</quotePdf></r:QuoteImportResponse>"),
                          "text/xml"));
    std::string text;
    EXPECT_FALSE(VerifyBrokerCodes("HC77", "BR001", text));
    EXPECT_EQ(text, refused);
}

TEST_F(Hostile, ADeeplyNestedSOAPFaultIsNoFaultAndIsNotWalkedRecursively) {
    // The code and description sit beneath depth nested elements, and faultstring is empty, so the
    // texts expected below can come only from the detail.
    auto fault = [](int depth) {
        return Envelope("<S:Fault><faultcode>S:Server</faultcode><faultstring></faultstring><detail><f:Failure "
                        "xmlns:f=\"urn:f\">" +
                        Nested(depth, "<x>", "</x>", "<code>NB1</code><description>deep</description>") +
                        "</f:Failure></detail></S:Fault>");
    };
    fake_.Reply(TServiceAddress::HTTPUploadURL, "POST", TextReply(500, fault(300), "text/xml"));
    // Declared before the service that is given its address, so that it is destroyed after it.
    THTTPRIO rio;
    auto service = GetNewBusinessPolicyService(false, TConfigReader::HTTPUploadURL(), &rio);
    try {
        service->validateImportBrokerCodes(ValidateBrokerCodesRequest());
        ADD_FAILURE() << "no fault raised";
    } catch (const ESOAPFault& e) {
        // At 300 levels the innermost code and description are still found, and the detail is
        // named without its prefix.
        EXPECT_EQ(e.Code, "NB1");
        EXPECT_EQ(e.Description, "deep");
        EXPECT_EQ(e.DetailName, "Failure");
    }
    // Past the nesting limit the reply is not read as a fault, and the HTTP status line becomes
    // the message.
    for (int depth : {600, 100000}) {
        fake_.Reply(TServiceAddress::HTTPUploadURL, "POST", TextReply(500, fault(depth), "text/xml"));
        EXPECT_EQ(vx::testing::MessageOf([&] { service->validateImportBrokerCodes(ValidateBrokerCodesRequest()); }),
                  "500 Internal Server Error")
            << depth;
    }
    // With status 200 there is no HTTP error to report, so the same body has to be refused as a
    // message.
    fake_.Reply(TServiceAddress::HTTPUploadURL, "POST", TextReply(200, fault(100000), "text/xml"));
    EXPECT_EQ(vx::testing::MessageOf([&] { service->validateImportBrokerCodes(ValidateBrokerCodesRequest()); }),
              "The service's reply is not a SOAP message.");
}

TEST_F(Hostile, ASOAPPostFollowsNoRedirect) {
    int reached = 0;
    // Answers as a successful check would, so a client that followed the redirect would return
    // true as well as raise the count.
    fake_.HandlePath("POST", "/elsewhere", [&](const TRecordedRequest&) {
        ++reached;
        return TextReply(200, Envelope("<r:QuoteImportResponse xmlns:r=\"urn:x\"><responseCode>ER00</responseCode>"
                                       "</r:QuoteImportResponse>"),
                         "text/xml");
    });
    // 307 and 308 ask for the POST to be repeated with its body, which would carry the request to
    // the other address; all four must end as plain HTTP errors.
    for (int status : {301, 302, 307, 308}) {
        TFakeReply moved = TextReply(status, "");
        // Another host name for this computer.
        moved.Headers.push_back({"Location", "http://localhost:" + std::to_string(fake_.Port()) + "/elsewhere"});
        fake_.Reply(TServiceAddress::HTTPUploadURL, "POST", moved);
        std::string text;
        EXPECT_FALSE(VerifyBrokerCodes("HC77", "BR001", text)) << status;
        EXPECT_EQ(text, std::to_string(status) + " " + StandardReasonPhrase(status));
    }
    EXPECT_EQ(reached, 0);
}

TEST_F(Hostile, TheImportReportIsUnpackedNoLargerThanTheLimit) {
    TServiceLimits limits = ServiceLimits();
    // 1 << 20 is 1048576, the number looked for in the debug text below.
    limits.MaxUnpackedReportBytes = 1 << 20;
    SetServiceLimits(limits);
    const std::string vxp = dir_.File("Q.vxp");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is uploaded.
    std::ofstream(vxp, std::ios::binary) << "<Application/>";
    vx::testing::TFakeNewBusinessService service(fake_);
    service.ExpectedVXP = "<Application/>";
    struct Case {
        std::size_t unpacked;
        bool report;
    };
    // The first report unpacks to 4194304 bytes, four times the limit, and the second to 1048476,
    // just 100 below it.
    for (const Case c : {Case{4u << 20, false}, Case{(1u << 20) - 100, true}}) {
        // Zeros pack about 1000 : 1.
        service.RawQuotePdf = EncodeBase64(vx::testing::GzipForTest("%PDF" + std::string(c.unpacked - 4, '\0')));
        std::vector<std::string> debug;
        std::string response;
        std::unique_ptr<std::stringstream> pdf;
        // The upload counts as done in both cases: a report that is too large costs the caller the
        // PDF and leaves a debug line, not an error.
        EXPECT_TRUE(TVXPUploader::UploadVXPFileUsingSOAP(
            vxp, TConfigReader::HTTPUploadURL(), [&](const std::string& m) { debug.push_back(m); }, {}, response, pdf));
        EXPECT_EQ(static_cast<bool>(pdf), c.report) << c.unpacked;
        if (pdf) EXPECT_EQ(pdf->str().size(), c.unpacked);
        bool told = false;
        for (const std::string& m : debug) told = told || m.find("larger than 1048576 bytes") != std::string::npos;
        EXPECT_EQ(told, !c.report) << c.unpacked;
    }
}

// Adds a fixed download of package.bin, with the names of the finished and the partial file, so
// that tests can look at both after a run.
class HostileDownload : public Hostile {
protected:
    // Gives the last status reported, or stUnknown if there was none. The size is read once the
    // thread has ended, and resuming has to be asked for before Start.
    TDownloadStatus Run(bool resume, std::int64_t* size = nullptr) {
        statuses_.clear();
        TDownloadThread t(fake_.BaseURL() + "/files/package.bin", target_);
        t.OnStatusCallback = [this](TDownloadStatus s) {
            std::lock_guard<std::mutex> g(m_);
            statuses_.push_back(s);
        };
        if (resume) t.ResumeDownload();
        t.Start();
        t.WaitFor();
        if (size) *size = t.FileSize();
        return statuses_.empty() ? TDownloadStatus::stUnknown : statuses_.back();
    }
    // The handlers hold copies of the replies, so they go on working after the caller's variables
    // are gone.
    void Serve(TFakeReply head, TFakeReply get) {
        fake_.HandlePath("HEAD", "/files/package.bin", [head](const TRecordedRequest&) { return head; });
        fake_.HandlePath("GET", "/files/package.bin", [get](const TRecordedRequest&) { return get; });
    }
    std::string FileText(const std::string& name) const {
        std::string s;
        ReadFileBytes(name, s);
        return s;
    }
    // 200003 bytes; the different ending shows whether the tail arrived in its place.
    std::string content_ = std::string(200000, 'c') + "end";
    std::string target_ = dir_.File("package.bin");
    std::string part_ = TDownloadThread::PartialFileName(dir_.File("package.bin"));
    std::mutex m_;
    std::vector<TDownloadStatus> statuses_;
};

TEST_F(HostileDownload, WithoutAContentLengthTheBodyIsStillDownloaded) {
    TFakeReply r = TextReply(200, content_, "application/octet-stream");
    r.Chunked = true;
    // HEAD is chunked too, so neither request tells the length.
    Serve(r, r);
    std::int64_t size = 0;
    EXPECT_EQ(Run(false, &size), TDownloadStatus::stDownloaded);
    EXPECT_EQ(FileText(target_), content_);
    EXPECT_FALSE(std::filesystem::exists(part_));
    // -1 stands for a size the server did not give.
    EXPECT_EQ(size, -1);
    // Asked to resume without a known size, it starts over rather than append.
    std::ofstream(part_, std::ios::binary) << "stale";
    EXPECT_EQ(Run(true), TDownloadStatus::stDownloaded);
    EXPECT_EQ(FileText(target_), content_);
}

TEST_F(HostileDownload, AnEmptyOrCutBodyIsNeverDone) {
    TFakeReply empty = TextReply(200, "", "application/octet-stream");
    // The transfer itself ends properly with zero bytes, so the error must come from the emptiness
    // and not from the connection.
    empty.Chunked = true;
    Serve(empty, empty);
    EXPECT_EQ(Run(false), TDownloadStatus::stError);
    EXPECT_FALSE(std::filesystem::exists(target_));

    // A broken connection after 1000 bytes, announced length or not: an error, the old
    // file untouched, the bytes kept for a resume.
    std::ofstream(target_, std::ios::binary) << "the previous version";
    for (bool chunked : {false, true}) {
        TFakeReply cut = TextReply(200, content_, "application/octet-stream");
        cut.CutAt = 1000;
        // Closes the connection after the cut rather than leaving it silent, so no time-out is
        // involved.
        cut.Close = true;
        cut.Chunked = chunked;
        TFakeReply head = TextReply(200, content_, "application/octet-stream");
        Serve(head, cut);
        EXPECT_EQ(Run(false), TDownloadStatus::stError) << chunked;
        EXPECT_EQ(FileText(target_), "the previous version") << chunked;
        // The second pass finds the 1000 bytes of the first; as it does not resume, it must
        // replace them, or the file would hold 2000.
        EXPECT_EQ(FileText(part_), content_.substr(0, 1000)) << chunked;
    }
    // The resume asks for the rest (the fake serves ranges) and completes under the final name.
    fake_.ClearRequests();
    const TFakeReply whole = TextReply(200, content_, "application/octet-stream");
    Serve(whole, whole);
    EXPECT_EQ(Run(true), TDownloadStatus::stDownloaded);
    EXPECT_EQ(FileText(target_), content_);
    EXPECT_FALSE(std::filesystem::exists(part_));
    std::vector<std::string> ranges;
    for (const TRecordedRequest& r : fake_.Requests())
        if (r.Method == "GET") ranges.push_back(r.Header("Range"));
    // Offsets count from 0, so with bytes 0 to 999 on disk the rest starts at 1000. A single entry
    // also shows that the file was not fetched a second time in full.
    EXPECT_EQ(ranges, std::vector<std::string>{"bytes=1000-"});
}

TEST_F(Hostile, AnEchoedBasicHeaderNeverReachesTheLog) {
    // Echoes the credentials in three forms: the whole header, the Base64 part alone, since "Basic
    // " is 6 characters long, and the plain password. Hiding only the header form would let the
    // other two through.
    fake_.Handle(TServiceAddress::AuthenticationRESTURL, "POST", [](const TRecordedRequest& r) {
        return JsonReply(200, "{\"echo\":\"" + r.Header("Authorization") + "\",\"raw\":\"" +
                                  r.Header("Authorization").substr(6) + "\",\"said\":\"S3cret-pw!\"}");
    });
    std::string err;
    EXPECT_TRUE(TEAPPLogin::SignIn("BR001", "HC77", "adviser7", "S3cret-pw!", err));
    const std::string log = LogText();
    EXPECT_EQ(log.find(EncodeBase64("adviser7:S3cret-pw!")), std::string::npos) << log;
    EXPECT_EQ(log.find("S3cret-pw!"), std::string::npos) << log;
    // Proves that the reply was logged at all, since the two searches above would also find
    // nothing in an empty log.
    EXPECT_NE(log.find("\"echo\": \"Basic ***\""), std::string::npos) << log;
}

}  // namespace
}  // namespace vx
