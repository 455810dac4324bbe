/*
 * Pins down how TRESTGet turns an HTTP exchange into a success flag, a status text, reformatted
 * JSON, the body as received and flattened KEY=value lines. The flattening and reformatting tests
 * work on plain strings; the Rest tests send real requests over loopback to the fake server, then
 * look both at what the caller got back and at what the server recorded. Address checks and the
 * time-out cap are tested at the end. The cap and the format settings are shared by the whole
 * process, so a test that changes them has to leave them as it found them.
 */
#include "services/restlib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base64.h"
#include "platform/stringlist.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::JsonReply;
using vx::testing::ServiceTest;
using vx::testing::TextReply;
using vx::testing::TFakeReply;
using vx::testing::TRecordedRequest;

std::vector<std::string> Lines(const TStringList& list) { return list.Items(); }

// Runs on a list that has already been filled and cleared, so a case compares nothing but the
// lines the call itself added.
std::vector<std::string> Flatten(const std::string& json) {
    TStringList out;
    out.Add("stale");
    out.Clear();
    TRESTGet::FlattenJSONResponse(json, &out);
    return Lines(out);
}

TEST(Flatten, PathsAndValueForms) {
    vx::testing::TScopedState<TFormatSettings> keep{FormatSettings()};
    // A plain TEST gets no fixture set-up, so the decimal comma is chosen here. Without it
    // DATARATE=1,5 and F=-0,25 would depend on whatever settings were in force.
    FormatSettings() = ApplicationFormatSettings("R");
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> lines;
    };
    // A key is the path to the value, with member names in upper case and array positions from 0,
    // joined without a separator. So name in items[1] becomes ITEMS1NAME, and 3 in m[1][0] becomes
    // M10. A null writes no line but still uses up its position: in k the text x is K1, not K0.
    const Case cases[] = {
        {"the documented example",
         R"({"status":"OK","data":{"id":17,"ok":true,"rate":1.5,"note":null},"items":[{"name":"A"},{"name":"B"}]})",
         {"STATUS=OK", "DATAID=17", "DATAOK=True", "DATARATE=1,5", "ITEMS0NAME=A", "ITEMS1NAME=B"}},
        {"top-level array of records",
         R"([{"etaUniqueId":"u1","status":"ACTIVE"},{"etaUniqueId":"u2","status":"x"}])",
         {"0ETAUNIQUEID=u1", "0STATUS=ACTIVE", "1ETAUNIQUEID=u2", "1STATUS=x"}},
        {"null adds nothing, the text null does", R"({"a":null,"b":"null"})", {"B=null"}},
        {"separators removed make keys collide", R"({"a":{"b":1},"ab":2})", {"AB=1", "AB=2"}},
        {"integers plain, floats with the process decimal comma",
         R"({"n":1234567,"big":12345678901234567890,"neg":-3,"f":-0.25,"e":1e3})",
         {"N=1234567", "BIG=12345678901234567890", "NEG=-3", "F=-0,25", "E=1000"}},
        {"ISO date-time text unchanged, escapes undone",
         R"({"createdDate":"2021-11-07T10:20:30.000+02:00","t":"a\"b\\c\u00e9"})",
         {"CREATEDDATE=2021-11-07T10:20:30.000+02:00", "T=a\"b\\c\xC3\xA9"}},
        {"nested arrays and nulls in arrays keep their positions",
         R"({"m":[[1,2],[3]],"k":[null,"x",{"v":false}]})",
         {"M00=1", "M01=2", "M10=3", "K1=x", "K2V=False"}},
        {"empty containers add nothing", R"({"a":[],"b":{},"c":[{}]})", {}},
        {"malformed text leaves nothing", R"({"a":1,"b":)", {}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Flatten(c.json), c.lines) << c.name;
}

TEST(Flatten, LookupTakesTheFirstOfCollidingLines) {
    TStringList out;
    // Both a.b and ab flatten to the key AB. The lookup ignores case and returns the first line in
    // document order, here the nested 1 and not the later 2.
    TRESTGet::FlattenJSONResponse(R"({"a":{"b":1},"ab":2})", &out);
    EXPECT_EQ(out.Values("ab"), "1");
}

TEST(Flatten, MalformedTextClearsWhatWasAlreadyRead) {
    TStringList out;
    // Members a and b are complete before the text breaks off inside c, yet neither may remain: a
    // caller must not take half a reply for a whole one.
    TRESTGet::FlattenJSONResponse(R"({"a":1,"b":2,"c":[1,2)", &out);
    EXPECT_EQ(out.Count(), 0);
    TRESTGet::FlattenJSONResponse(R"({"a":1})", nullptr);  // no list: nothing to do
}

TEST(Reformat, IndentsByFourAndRejectsNonJSON) {
    EXPECT_EQ(TRESTGet::ReformatJSON(" {\"a\":[1,{\"b\":\"x\"}]} "),
              "{\n    \"a\": [\n        1,\n        {\n            \"b\": \"x\"\n        }\n    ]\n}");
    // The reply's own member order: a step sends the text on as its document.
    EXPECT_EQ(TRESTGet::ReformatJSON(R"({"z":1,"m":{"y":2,"b":3},"a":4})"),
              "{\n    \"z\": 1,\n    \"m\": {\n        \"y\": 2,\n        \"b\": 3\n    },\n    \"a\": 4\n}");
    // Empty text is the answer for anything that does not parse, so callers can tell a JSON reply
    // from an error page by it.
    EXPECT_EQ(TRESTGet::ReformatJSON("<html>error</html>"), "");
    EXPECT_EQ(TRESTGet::ReformatJSON("  "), "");
}

// Sends its calls to the fake's REST address. The reformatted text and the body land in raw_ and
// content_, where a test can read them after Get; they carry over from one call to the next.
class Rest : public ServiceTest {
protected:
    std::string URL() const { return fake_.AddressOf("REST", "/resource"); }
    bool Get(std::string& status, TStringList* out, const std::string& user = "", const std::string& pass = "") {
        return TRESTGet::GetRESTData(URL(), status, raw_, content_, out, user, pass);
    }
    std::string raw_, content_;
};

TEST_F(Rest, OnlyOkAndAcceptedCountAsSuccess) {
    struct Case {
        int status;
        std::string body;
        bool ok;
        std::string statusText;
    };
    // Success goes by the exact code, not by the 2xx range: 201 fails even with a good body. For
    // 404 the status text is a fixed sentence ending in a blank, with the trimmed body appended,
    // so an empty body leaves the blank at the end.
    const Case cases[] = {
        {200, R"({"a":1})", true, "OK"},
        {202, R"({"a":1})", true, "Accepted"},
        {201, R"({"a":1})", false, "Created"},
        {204, "", false, "No Content"},
        {500, R"({"a":1})", false, "Internal Server Error"},
        {401, "", false, "Unauthorized"},
        {404, "", false, "The search did not return any results. "},
        {404, "  No ETA found for this id.\r\n", false, "The search did not return any results. No ETA found for this id."},
    };
    for (const Case& c : cases) {
        fake_.Reply("REST", "GET", JsonReply(c.status, c.body));
        std::string status;
        TStringList out;
        EXPECT_EQ(Get(status, &out), c.ok) << c.status;
        EXPECT_EQ(status, c.statusText) << c.status;
        // HTTP gives a 204 reply no body, so nothing is asked of content_ for it.
        if (c.status != 204) {
            EXPECT_EQ(content_, c.body) << c.status;
        }
    }
}

TEST_F(Rest, ErrorReplyStillHandsBackItsJSON) {
    fake_.Reply("REST", "POST", JsonReply(400, R"({"message":"The ID number is not valid."})"));
    std::string status, raw, content;
    TStringList out;
    // The call returns false, yet the body is still reformatted and flattened. Callers rely on
    // that to show the service's own MESSAGE instead of the bare "Bad Request".
    EXPECT_FALSE(TRESTGet::PostRESTData(URL(), R"({"x":1})", status, raw, content, &out, "u", "p"));
    EXPECT_EQ(status, "Bad Request");
    EXPECT_EQ(out.Values("MESSAGE"), "The ID number is not valid.");
    EXPECT_EQ(raw, "{\n    \"message\": \"The ID number is not valid.\"\n}");
}

TEST_F(Rest, EmptyOrNonJSONBodyIsNoFailure) {
    for (const std::string& body : {std::string(), std::string("<html>fine</html>")}) {
        fake_.Reply("REST", "GET", TextReply(200, body, "text/html"));
        std::string status;
        TStringList out;
        // A reply that yields no lines must still empty the list, or the caller would read values
        // of an earlier call as this one's.
        out.Add("left from before");
        EXPECT_TRUE(Get(status, &out)) << body;
        EXPECT_EQ(raw_, "");
        EXPECT_EQ(out.Count(), 0);
        // The body is handed back untouched even when it is not JSON; only raw_ and the list stay
        // empty.
        EXPECT_EQ(content_, body);
    }
}

TEST_F(Rest, RequestCarriesTheServiceHeadersMethodAndBody) {
    // Two-byte UTF-8, escaped quotes and an apostrophe have to reach the server byte for byte.
    const std::string body = "{\"name\":\"Zo\xC3\xAB \\\"Z\\\" O'Neil\"}";
    struct Case {
        TRESTGet::TMethod method;
        const char* verb;
        std::string body;
    };
    // The last case posts without a body: the verb stays POST, but no Content-Type is sent because
    // there is nothing to describe.
    const Case cases[] = {{TRESTGet::TMethod::Get, "GET", ""},
                          {TRESTGet::TMethod::Post, "POST", body},
                          {TRESTGet::TMethod::Put, "PUT", body},
                          {TRESTGet::TMethod::Post, "POST", ""}};
    for (const Case& c : cases) {
        fake_.ClearRequests();
        std::string status, raw, content;
        EXPECT_TRUE(TRESTGet::ExecuteRESTRequest(c.method, URL(), c.body, status, raw, content, nullptr, "adviser",
                                                 "pw", "", nullptr))
            << c.verb;
        const TRecordedRequest r = fake_.LastRequest();
        EXPECT_EQ(r.Method, c.verb);
        EXPECT_EQ(r.Key, "REST");
        EXPECT_EQ(r.Path, "/resource");
        EXPECT_EQ(r.Body, c.body);
        EXPECT_EQ(r.Header("Accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
        EXPECT_EQ(r.Header("Accept-Charset"), "UTF-8, *;q=0.8");
        EXPECT_EQ(r.Header("Content-Type"), c.body.empty() ? "" : "application/json") << c.verb;
        EXPECT_FALSE(r.HasHeader("Cookie"));
    }
}

TEST_F(Rest, BasicAuthenticationWithTheTrimmedUserAndThePasswordAsTypedOnlyWhenThereIsAUser) {
    struct Case {
        std::string user, password, header;
    };
    // Blanks around the user are dropped, but the password keeps its leading blank and its tab,
    // since they may be part of it. Its colon does no harm, because Basic credentials split at the
    // first one. A password without a user sends no header at all.
    const Case cases[] = {
        {"  adviser01 ", " s3cret:pass\t", "Basic " + EncodeBase64("adviser01: s3cret:pass\t")},
        {"adviser01", "", "Basic " + EncodeBase64("adviser01:")},
        {"", "ignored", ""},
    };
    for (const Case& c : cases) {
        std::string status;
        Get(status, nullptr, c.user, c.password);
        const TRecordedRequest r = fake_.LastRequest();
        EXPECT_EQ(r.HasHeader("Authorization"), !c.header.empty()) << c.user;
        EXPECT_EQ(r.Header("Authorization"), c.header) << c.user;
    }
}

TEST_F(Rest, ParametersGoIntoTheQueryAndATokenReplacesBasicAuthentication) {
    TStringList params;
    params.Add("id number=80 01&x");
    params.Add("flag=");
    std::string status, raw, content;
    TRESTGet::GetRESTData(URL() + "?a=1", status, raw, content, nullptr, "adviser", "pw", "tok/1", &params);
    const TRecordedRequest r = fake_.LastRequest();
    // The address already has a query, so the parameters are joined to it with & rather than a
    // second question mark. Name and value are encoded separately around the =, which keeps the &
    // of "80 01&x" inside its value, and an empty value keeps its =.
    EXPECT_EQ(r.Query, "a=1&id%20number=80%2001%26x&flag=");
    EXPECT_EQ(r.Param("id number"), "80 01&x");
    const std::string auth = r.Header("Authorization");
    // A user and password were passed as well; with a token present they must not turn into a
    // Basic header.
    EXPECT_EQ(auth.rfind("OAuth ", 0), 0u) << auth;
    // The fake's server library hands header values over percent-decoded.
    EXPECT_NE(auth.find("oauth_token=\"tok/1\""), std::string::npos) << auth;
}

TEST_F(Rest, RedirectsAreFollowedButCredentialsStayWithTheirHost) {
    // 127.0.0.1 and localhost are different hosts to the client.
    const std::string other = "http://localhost:" + std::to_string(fake_.Port()) + "/landing";
    // The lambda is called on the spot and only builds the reply. Its Location leads to the same
    // server and port under the other host name, so the host is all that differs between the two
    // hops.
    fake_.Reply("REST", "GET", [&] {
        TFakeReply r = TextReply(302, "");
        r.Headers.push_back({"Location", other});
        return r;
    }());
    fake_.HandlePath("GET", "/same-host", [](const TRecordedRequest&) { return JsonReply(200, R"({"hop":"same"})"); });
    fake_.HandlePath("GET", "/landing", [](const TRecordedRequest&) { return JsonReply(200, R"({"hop":"other"})"); });
    std::string status;
    TStringList out;
    EXPECT_TRUE(Get(status, &out, "adviser", "pw"));
    EXPECT_EQ(out.Values("HOP"), "other");
    const std::vector<TRecordedRequest> reqs = fake_.Requests();
    // Stops the test if a hop is missing, because reqs[1] is read next.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_TRUE(reqs[0].HasHeader("Authorization"));
    EXPECT_FALSE(reqs[1].HasHeader("Authorization"));

    fake_.ClearRequests();
    fake_.Reply("REST", "GET", [&] {
        TFakeReply r = TextReply(302, "");
        r.Headers.push_back({"Location", fake_.BaseURL() + "/same-host"});
        return r;
    }());
    EXPECT_TRUE(Get(status, &out, "adviser", "pw"));
    // The list still held HOP=other from the first half, so finding "same" also shows that a call
    // replaces the lines of the one before.
    EXPECT_EQ(out.Values("HOP"), "same");
    ASSERT_EQ(fake_.Requests().size(), 2u);
    EXPECT_TRUE(fake_.Requests()[1].HasHeader("Authorization"));
}

TEST_F(Rest, RefusedConnectionFailsWithTheClientMessageAndKeepsContent) {
    fake_.RefuseConnections();
    // Without any reply, raw and the list are emptied but content keeps its old text. A caller
    // must therefore look at the result before using content.
    std::string status, raw = "old raw", content = "from before";
    TStringList out;
    out.Add("X=1");
    EXPECT_FALSE(TRESTGet::GetRESTData(URL(), status, raw, content, &out, "u", "p"));
    // The leading letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(status.find("onnect"), std::string::npos) << status;
    EXPECT_EQ(content, "from before");
    EXPECT_EQ(raw, "");
    EXPECT_EQ(out.Count(), 0);
    fake_.AcceptConnections();
    EXPECT_TRUE(TRESTGet::GetRESTData(URL(), status, raw, content, &out, "u", "p"));
}

TEST_F(Rest, ASilentServerEndsTheCallAtTheTimeOut) {
    SetServiceTimeoutCap(std::chrono::milliseconds(300));
    TFakeReply slow = JsonReply(200, R"({"late":true})");
    // The delay is far beyond the 300 ms cap and also beyond the 3000 ms checked below, so
    // returning in time can only mean that the client gave up. The fixture's TearDown lifts the
    // cap again.
    slow.Delay = std::chrono::milliseconds(4000);
    fake_.Reply("REST", "GET", slow);
    std::string status;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Get(status, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(status, "The server did not answer within 300 ms.");
}

TEST_F(Rest, PlainHttpIsRefusedExceptToThisComputer) {
    struct Case {
        std::string url;
        std::string status;
    };
    // Plain http works for the fake's own loopback address, so the refusals here turn on the host
    // alone. The ftp case shows that a loopback host does not excuse another protocol.
    const Case cases[] = {
        {"http://api.example.invalid/x", "Plain http is refused for the service address http://api.example.invalid/x: use https."},
        {"ftp://127.0.0.1/x", "Unsupported protocol in the service address ftp://127.0.0.1/x."},
        {"", "No service address is configured."},
        // Names and addresses that only look like this computer.
        {"http://127.example.com/x", "Plain http is refused for the service address http://127.example.com/x: use https."},
        {"http://10.127.0.5/", "Plain http is refused for the service address http://10.127.0.5/: use https."},
        {"http://app127.example.com/", "Plain http is refused for the service address http://app127.example.com/: use https."},
    };
    for (const Case& c : cases) {
        std::string status, raw, content;
        EXPECT_FALSE(TRESTGet::GetRESTData(c.url, status, raw, content, nullptr, "u", "p"));
        EXPECT_EQ(status, c.status);
    }
    // The refusal has to come before anything is sent, not after a failed attempt.
    EXPECT_TRUE(fake_.Requests().empty());
}

TEST(ServiceAddress, LoopbackIsAnAddressOfThisComputerOrLocalhost) {
    struct Case {
        const char* url;
        bool loopback;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8080/x", true}, Case{"http://127.255.254.3/", true},
                          Case{"http://LOCALHOST/", true}, Case{"http://[::1]:9/", true},
                          Case{"http://[0:0:0:0:0:0:0:1]/", true}, Case{"http://127.example.com/", false},
                          Case{"http://127.0.0.1.example.com/", false}, Case{"http://10.127.0.5/", false},
                          Case{"http://128.0.0.1/", false}, Case{"http://localhost.example.com/", false},
                          Case{"http://[::2]/", false}, Case{"not an address", false}})
        EXPECT_EQ(IsLoopbackURL(c.url), c.loopback) << c.url;
}

TEST(ServiceTimeoutCap, HoldsEveryTimeOutIncludingNone) {
    struct Case {
        long long cap, timeout, used;
    };
    // The smaller value wins, with 0 meaning no limit on either side. A cap of 300 turns both
    // 60000 and 0 into 300 but leaves 100 alone, while a cap of 0 leaves 60000 as it is.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 60000, 60000}, Case{300, 60000, 300}, Case{300, 0, 300},
                          Case{300, 100, 100}, Case{300, 300, 300}}) {
        SetServiceTimeoutCap(std::chrono::milliseconds(c.cap));
        EXPECT_EQ(CappedTimeout(std::chrono::milliseconds(c.timeout)).count(), c.used)
            << "cap " << c.cap << ", time-out " << c.timeout;
    }
    // No fixture tidies up after a plain TEST, and a cap left at 300 would cut short the calls of
    // tests that run later in the same process.
    SetServiceTimeoutCap(std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace vx
