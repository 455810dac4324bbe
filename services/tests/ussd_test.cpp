/*
 * Drives the ETA and USSD acceptance clients against the fake services and checks both sides of
 * each call: the verb, path, query and body that were sent, and the status, ids, error text and
 * compliance text that came back. The clients build on the flattened reply lines, so a search
 * walks numbered records and keeps what the last usable one says. Compliance text carries the time
 * of the fixture's still clock, which makes it comparable word for word. The last test reads the
 * log of several calls and looks for personal data in it.
 */
#include "services/ussd.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/base64.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::JsonReply;
using vx::testing::ServiceTest;
using vx::testing::TRecordedRequest;

// The clock of the fixture, in the application format.
const std::string kStamp = "2021-11-07 10:20:30 - ";

// The records differ in everything but the identity number, so a value taken from the wrong one
// shows up. The second status is in lower case to tell a normalised value from one passed on as it
// came.
const char* kTwoEtas = R"([
 {"etaUniqueId":"uid-1","status":"CANCELLED","firstNames":"Old","surname":"Record","idNumber":"8001015009087",
  "createdDate":"2020-01-01","cellNumber":"0820000000","email":"old@example.test","acceptanceDate":"2020-01-02"},
 {"etaUniqueId":"uid-2","status":"active","firstNames":"Thandi","surname":"Nkosi","idNumber":"8001015009087",
  "createdDate":"2021-11-01T09:00:00","cellNumber":"0821234567","email":"thandi@example.test",
  "acceptanceDate":"2021-11-02T10:00:00"}])";

class Eta : public ServiceTest {};

TEST_F(Eta, SearchTakesTheLastRecordAndDescribesIt) {
    fake_.Reply(TServiceAddress::ETASearchURL, "GET", JsonReply(200, kTwoEtas));
    std::string status, uid, compliance, err;
    ASSERT_TRUE(TETAFarolux::ETAExists("8001015009087", "adviser", "pw", status, uid, compliance, err));
    // The status is returned in upper case so that callers can compare it directly, while the
    // compliance text below keeps "active" as the service wrote it.
    EXPECT_EQ(status, "ACTIVE");
    EXPECT_EQ(uid, "uid-2");
    EXPECT_EQ(err, "");
    // Only the last record is described. Every sentence has its own time stamp and ends in CRLF,
    // and nothing of uid-1 appears.
    EXPECT_EQ(compliance,
              kStamp + "User Thandi Nkosi (ID: 8001015009087) requested an ETA on 2021-11-01T09:00:00\r\n" + kStamp +
                  "The cellnumber 0821234567 and email address (thandi@example.test) was used in this transaction.\r\n" +
                  kStamp + "The ETA was accepted on 2021-11-02T10:00:00 and the current status is now active.\r\n" +
                  kStamp + "The ETA unique identification number (UID) is: uid-2\r\n");
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Method, "GET");
    EXPECT_EQ(r.Path, "/riskonboardingapi/api/v1/eta/search");
    EXPECT_EQ(r.Query, "id-number=8001015009087");
    EXPECT_EQ(r.Header("Authorization"), "Basic " + EncodeBase64("adviser:pw"));
}

TEST_F(Eta, SearchOutcomes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool ok;
        std::string etaStatus, compliance, err;
    };
    // An empty status stops the walk, so the third record's ACTIVE is not reached and PENDING
    // stands. On failure the reply's own message is preferred over the HTTP status text, and a
    // search that finds no records is a success with empty results.
    const Case cases[] = {
        {"no records", 200, "[]", true, "", "", ""},
        {"a record with an empty status ends the walk", 200,
         R"([{"etaUniqueId":"a","status":"PENDING"},{"etaUniqueId":"b","status":""},{"etaUniqueId":"c","status":"ACTIVE"}])",
         true, "PENDING", "", ""},
        {"not found", 404, "No ETA found for 8001015009087", false, "", "",
         "The search did not return any results. No ETA found for 8001015009087"},
        {"error with a message", 500, R"({"message":"Search is down"})", false, "", "", "Search is down"},
        {"error without a message", 503, "", false, "", "", "Service Unavailable"},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::ETASearchURL, "GET", JsonReply(c.status, c.body));
        // Starting from "x" shows that old values are overwritten, also when the call fails.
        std::string status = "x", uid = "x", compliance = "x", err = "x";
        EXPECT_EQ(TETAFarolux::ETAExists("8001015009087", "adviser", "pw", status, uid, compliance, err), c.ok)
            << c.name;
        EXPECT_EQ(status, c.etaStatus) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
        // The text is compared only where the search succeeded without finding a status, which in
        // this table is the case of no records.
        if (c.ok && c.etaStatus.empty()) {
            EXPECT_EQ(compliance, c.compliance) << c.name;
        }
    }
}

TEST_F(Eta, ComplianceTextWithoutUniqueIdsIsTheFlattenedReply) {
    TStringList lines;
    lines.Add("0STATUS=ACTIVE");
    lines.Add("0IDNUMBER=1");
    // With no unique id among the lines there is no record to describe, so the lines themselves
    // are joined with CRLF and get no time stamp. An empty list gives empty text.
    EXPECT_EQ(BuildETAComplianceText(lines), "0STATUS=ACTIVE\r\n0IDNUMBER=1\r\n");
    EXPECT_EQ(BuildUSSDComplianceText(lines), "0STATUS=ACTIVE\r\n0IDNUMBER=1\r\n");
    EXPECT_EQ(BuildETAComplianceText(TStringList()), "");
}

TEST_F(Eta, IdentityNumberIsEncodedInTheQuery) {
    std::string status, uid, compliance, err;
    TETAFarolux::ETAExists("80 01&01=5/009+", "adviser", "pw", status, uid, compliance, err);
    const TRecordedRequest r = fake_.LastRequest();
    // The blank, &, =, / and + are all escaped. Left bare, the & would begin a second parameter,
    // and the + could be read as a blank.
    EXPECT_EQ(r.Query, "id-number=80%2001%2601%3D5%2F009%2B");
    EXPECT_EQ(r.Param("id-number"), "80 01&01=5/009+");
}

TEST_F(Eta, CreateSendsEveryValueAsJSONText) {
    // UTF-8, quotes and a backslash would break a body put together by pasting text, so they show
    // that the values are properly escaped.
    const std::string name = "Zo\xC3\xAB \"Z\" \\ O'Neil";
    std::string err;
    ASSERT_TRUE(TETAFarolux::ETACreate("8001015009087", name, "van der Merwe", "082 123 4567", "z@example.test",
                                       "adviser", "pw", err));
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Key, "ETA_FAROLUX");
    EXPECT_EQ(r.Path, "/riskonboardingapi/api/v1/eta");
    // Comparing the parsed body leaves the style of escaping open. ordered_json keeps the members
    // in the order they were sent, so begin() below is the first one in the request.
    const auto body = nlohmann::ordered_json::parse(r.Body);
    const nlohmann::ordered_json expected = {{"idNumber", "8001015009087"}, {"name", name},
                                             {"surname", "van der Merwe"}, {"cellNumber", "082 123 4567"},
                                             {"emailAddress", "z@example.test"}};
    EXPECT_EQ(body, expected);
    EXPECT_EQ(body.begin().key(), "idNumber");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
}

TEST_F(Eta, CreateErrorText) {
    struct Case {
        int status;
        std::string body;
        std::string err;
    };
    // The error starts as the reply's message or, without one, the status text, and a body longer
    // than the status text then takes its place. {"message":"x"} has 15 characters against the 21
    // of "Internal Server Error", so x stays; {"a":"bcd"} has 11, exactly as many as "Bad
    // Request". The 409 body is longer than "Conflict" and comes back without its outer blanks.
    const Case cases[] = {
        // The body is longer than "Bad Request": it replaces the message.
        {400, R"({"message":"ID number invalid"})", R"({"message":"ID number invalid"})"},
        // Shorter than "Internal Server Error": the message stays.
        {500, R"({"message":"x"})", "x"},
        {500, "", "Internal Server Error"},
        // As long as "Bad Request", not longer: the status text stays.
        {400, R"({"a":"bcd"})", "Bad Request"},
        {409, "  Duplicate ETA for this identity number ", "Duplicate ETA for this identity number"},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::ETAFarolux, "POST", JsonReply(c.status, c.body));
        std::string err;
        EXPECT_FALSE(TETAFarolux::ETACreate("1", "A", "B", "C", "D", "adviser", "pw", err));
        EXPECT_EQ(err, c.err) << c.status;
    }
}

TEST_F(Eta, DeleteCancelsTheActiveETAWithTheFixedReason) {
    // The id holds a slash and a blank on purpose: it has to travel as one path segment,
    // u%2F1%20x, or the slash would split the address. "Active" in mixed case still counts as
    // active, because the search returns the status in upper case.
    fake_.Reply(TServiceAddress::ETASearchURL, "GET",
                JsonReply(200, R"([{"etaUniqueId":"u/1 x","status":"Active"}])"));
    fake_.Reply(TServiceAddress::ETACancelURL, "PUT", JsonReply(200, "{}"));
    std::string err;
    EXPECT_TRUE(TETAFarolux::ETADelete("8001015009087", "0821234567", "a@b.c", "adviser", "pw", err));
    // Success leaves the status text "OK" here rather than an empty string, so a caller must go by
    // the result and not by whether err is empty.
    EXPECT_EQ(err, "OK");
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Method, "PUT");
    EXPECT_EQ(r.Path, "/riskonboardingapi/api/v1/eta/u%2F1%20x/cancel");
    EXPECT_EQ(r.Body, R"({"reason":"This is for testing purposes only."})");

    // The search reply set above still applies, so this second delete gets as far as the cancel
    // call and fails there.
    fake_.Reply(TServiceAddress::ETACancelURL, "PUT", JsonReply(400, ""));
    EXPECT_FALSE(TETAFarolux::ETADelete("8001015009087", "", "", "adviser", "pw", err));
    EXPECT_EQ(err, "Bad Request");
}

TEST_F(Eta, DeleteWithoutAnActiveETAMakesNoCancelCall) {
    struct Case {
        std::string body;
        std::string err;
    };
    // A cancel needs both an ACTIVE status and an id that is not empty. The rows lack the one, the
    // other or any record, and all end in the same message.
    const Case cases[] = {
        {R"([{"etaUniqueId":"u1","status":"CANCELLED"}])", TETAFarolux::kNoUniqueId},
        {R"([{"etaUniqueId":"","status":"ACTIVE"}])", TETAFarolux::kNoUniqueId},
        {"[]", TETAFarolux::kNoUniqueId},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::ETASearchURL, "GET", JsonReply(200, c.body));
        std::string err;
        EXPECT_FALSE(TETAFarolux::ETADelete("1", "", "", "adviser", "pw", err)) << c.body;
        EXPECT_EQ(err, c.err) << c.body;
    }
    fake_.Reply(TServiceAddress::ETASearchURL, "GET", JsonReply(500, R"({"message":"down"})"));
    std::string err;
    EXPECT_FALSE(TETAFarolux::ETADelete("1", "", "", "adviser", "pw", err));
    // A failed search passes on its own message, not the one about a missing id, so the user can
    // tell a service that is down from a person without an ETA.
    EXPECT_EQ(err, "down");
    // Looks back over all the deletes in this test, the failed search included.
    EXPECT_TRUE(fake_.RequestsTo(TServiceAddress::ETACancelURL).empty());
}

class Ussd : public ServiceTest {};

TEST_F(Ussd, CreateRequestAndGuid) {
    struct Case {
        int status;
        std::string body;
        bool ok;
        std::string guid, err;
    };
    // A reply of 200 without an acceptanceGuid is still a success, with guid left empty, so
    // callers have to check for that themselves. The guid and the message both lose their outer
    // blanks.
    const Case cases[] = {
        {200, R"({"acceptanceGuid":"  g-123 "})", true, "g-123", ""},
        {200, "{}", true, "", ""},
        {400, R"({"message":" No ETA "})", false, "", "No ETA"},
        {500, "", false, "", "Internal Server Error"},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "POST", JsonReply(c.status, c.body));
        std::string guid = "x", err = "x";
        EXPECT_EQ(TAcceptanceFarolux::AcceptanceCreate("8001015009087", "Q\"1\\", "P 9", "adviser", "pw", guid, err),
                  c.ok);
        EXPECT_EQ(guid, c.guid) << c.body;
        EXPECT_EQ(err, c.err) << c.body;
    }
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Path, "/riskonboardingapi/api/v1/acceptance/ussd");
    const nlohmann::ordered_json expected = {{"idNumber", "8001015009087"}, {"segment", "CORVANE"},
                                             {"productHouse", "LUMORA"},    {"product", "LIFE_COVER"},
                                             {"processStage", "QUOTING"},  {"quoteReferenceNumber", "Q\"1\\"},
                                             {"policyNumber", "P 9"}};
    EXPECT_EQ(nlohmann::ordered_json::parse(r.Body), expected);
}

TEST_F(Ussd, ReadTakesTheLastStatusAndDescribesEveryRecord) {
    // The first record has empty acceptance and response times, the second has all values. They
    // share the quote, the cell number and etaId, so the status, the times and acceptanceId are
    // what tell them apart.
    fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "GET", JsonReply(200, R"([
      {"status":"PENDING","acceptanceId":"A1","idNumber":"8001015009087","acceptedOn":"","quoteReferenceNo":"Q 1",
       "cellNumber":"0821234567","ussdRequested":"2021-11-07T09:00:00","ussdResponded":"","etaId":"E1"},
      {"status":"Accept","acceptanceId":"A2","idNumber":"8001015009087","acceptedOn":"2021-11-07T10:00:00",
       "quoteReferenceNo":"Q 1","cellNumber":"0821234567","ussdRequested":"2021-11-07T09:30:00",
       "ussdResponded":"2021-11-07T10:00:00","etaId":"E1"}])"));
    std::string status, compliance, err;
    ASSERT_TRUE(TAcceptanceFarolux::AcceptanceExists("Q 1&2", "adviser", "pw", status, compliance, err));
    EXPECT_EQ(status, "Accept");  // case kept
    const std::string second =
        kStamp + "User (ID: 8001015009087) has accepted USSD on 2021-11-07T10:00:00 for quote reference number Q 1.\r\n" +
        kStamp + "The USSD request was sent to cellphone 0821234567 on 2021-11-07T09:30:00.\r\n" + kStamp +
        "The USSD was accepted on 2021-11-07T10:00:00 by cellphone 0821234567.\r\n" + kStamp +
        "The ETA acceptance unique ID is E1 for this USSD acceptance.\r\n" + kStamp +
        "The USSD unique acceptance identification number (AcceptanceID) is: A2\r\n";
    // The five sentences are the same whatever the status is. Empty times stay empty, which leaves
    // the double blank in "USSD on  for".
    const std::string first =
        kStamp + "User (ID: 8001015009087) has accepted USSD on  for quote reference number Q 1.\r\n" + kStamp +
        "The USSD request was sent to cellphone 0821234567 on 2021-11-07T09:00:00.\r\n" + kStamp +
        "The USSD was accepted on  by cellphone 0821234567.\r\n" + kStamp +
        "The ETA acceptance unique ID is E1 for this USSD acceptance.\r\n" + kStamp +
        "The USSD unique acceptance identification number (AcceptanceID) is: A1\r\n";
    // Every record is described, in the order of the reply, whereas the ETA text covers just the
    // last one.
    EXPECT_EQ(compliance, first + second);
    const TRecordedRequest r = fake_.LastRequest();
    EXPECT_EQ(r.Path, "/riskonboardingapi/api/v1/acceptance");
    EXPECT_EQ(r.Query, "quoteReferenceNumber=Q%201%262");
}

TEST_F(Ussd, ReadOutcomes) {
    struct Case {
        int status;
        std::string body;
        bool ok;
        std::string accStatus, compliance, err;
    };
    // UNKNOWN is the status whenever no record supplies one, on failures as well. A status of
    // blanks ends the walk, so PENDING stands and ACCEPT is not reached. The compliance text does
    // not stop there: without ids it is the whole flattened reply, with the blank status kept as
    // it came.
    const Case cases[] = {
        {200, "[]", true, "UNKNOWN", "", ""},
        {200, R"([{"status":"PENDING"},{"status":" "},{"status":"ACCEPT"}])", true, "PENDING",
         "0STATUS=PENDING\r\n1STATUS= \r\n2STATUS=ACCEPT\r\n", ""},
        {404, "", false, "UNKNOWN", "", "The search did not return any results. "},
        {500, R"({"message":"Acceptance store offline"})", false, "UNKNOWN", "", "Acceptance store offline"},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "GET", JsonReply(c.status, c.body));
        std::string status, compliance = "x", err = "x";
        EXPECT_EQ(TAcceptanceFarolux::AcceptanceExists("Q1", "adviser", "pw", status, compliance, err), c.ok);
        EXPECT_EQ(status, c.accStatus) << c.body;
        EXPECT_EQ(compliance, c.compliance) << c.body;
        EXPECT_EQ(err, c.err) << c.body;
    }
}

TEST_F(Ussd, LogShowsEveryCallWithoutPersonalData) {
    fake_.Reply(TServiceAddress::ETASearchURL, "GET", JsonReply(200, kTwoEtas));
    fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "POST", JsonReply(200, R"({"acceptanceGuid":"g-1"})"));
    std::string status, uid, compliance, err, guid;
    // The password is an unusual string, so that finding it in the log could not be a coincidence.
    ASSERT_TRUE(TETAFarolux::ETAExists("8001015009087", "adviser", "Pa55-w0rd!", status, uid, compliance, err));
    ASSERT_TRUE(TETAFarolux::ETACreate("8001015009087", "Thandi", "Nkosi", "0821234567", "thandi@example.test",
                                       "adviser", "Pa55-w0rd!", err));
    ASSERT_TRUE(TAcceptanceFarolux::AcceptanceCreate("8001015009087", "Q1", "P1", "adviser", "Pa55-w0rd!", guid,
                                                     err));
    // Readable as text only because the fixture turns log encryption off.
    const std::string log = LogText();
    // Each call must leave its name, its outcome and the ids needed to trace it. The masked
    // id-number shows that the address was logged with its value hidden and not simply left out.
    for (const char* line : {"TETAFarolux.ETAExists: ", "TETAFarolux.ETACreate: ",
                             "TAcceptanceFarolux.AcceptanceCreate: ", "Status Text: OK", "------------------------",
                             "1ETAUNIQUEID=uid-2", "ACCEPTANCEGUID=g-1", "id-number=***"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // These values went out in the requests, and the personal ones came back in the search reply
    // too, so both directions of logging are covered. On failure the whole log is printed to show
    // where the value got in.
    for (const char* secret :
         {"Pa55-w0rd!", "8001015009087", "Thandi", "Nkosi", "0821234567", "thandi@example.test"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
}

}  // namespace
}  // namespace vx
