/*
 * Runs the adviser sign-in against a fake service and checks the request sent, the result and
 * message made from each answer, and what is left in the session. EAPPLogin makes the call with
 * the codes as given and reports through its result and err. SignIn trims its input, holds the
 * credentials in the process-wide session store during the call, and keeps or clears them by the
 * outcome. Answers and refusals are arranged on the fake before each call. The last tests cover
 * reading the store from several threads and what the log may contain.
 */
#include "services/eapplogin.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <functional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "services/sessioncredentials.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using vx::testing::JsonReply;
using vx::testing::ServiceTest;
using vx::testing::TextReply;
using vx::testing::TFakeReply;
using vx::testing::TRecordedRequest;
using vx::testing::TScopedState;

class SignIn : public ServiceTest {};

TEST_F(SignIn, BodyFollowsTheCodesGiven) {
    struct Case {
        std::string broker, house;
        std::string body;  // empty: no body
    };
    // The broker code decides whether there is a body at all: a house code alone sends none, and a
    // broker alone leaves brokerageCode out. In the last case the quote and the backslash must be
    // escaped, while the space and the ampersand stay as they are.
    const Case cases[] = {
        {"BR001", "HC77", R"({"brokerCode":"BR001","brokerageCode":"HC77"})"},
        {"BR001", "", R"({"brokerCode":"BR001"})"},
        {"", "HC77", ""},
        {"B\"R\\1", "H C&7", R"({"brokerCode":"B\"R\\1","brokerageCode":"H C&7"})"},
    };
    for (const Case& c : cases) {
        fake_.ClearRequests();
        std::string err;
        EXPECT_TRUE(TEAPPLogin::EAPPLogin(c.broker, c.house, "adviser", "pw", err));
        const TRecordedRequest r = fake_.LastRequest();
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(r.Key, "AUTHENTICATIONURL");
        EXPECT_EQ(r.Path, "/risk/Lumora-NewBusiness-WS/api/v1/broker/getldapgroups");
        EXPECT_EQ(r.Body, c.body) << c.broker;
        EXPECT_EQ(r.Header("Authorization"), "Basic " + EncodeBase64("adviser:pw"));
        if (!c.body.empty()) {
            // Reading the body back shows that the escaped text still means the code that was
            // passed in.
            const auto parsed = nlohmann::json::parse(r.Body);
            EXPECT_EQ(parsed["brokerCode"], c.broker);
        }
    }
}

TEST_F(SignIn, OutcomeAndMessage) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool ok;
        std::string err;
    };
    // Only 200 and 202 can succeed, and then only without a filled errorCode; "0" is filled and so
    // an error. The service's own message is used just for those answers: the "down" sent with
    // status 500 is replaced by the general text. An error code without a message fails with an
    // empty err, so callers must go by the result and not by the text.
    const Case cases[] = {
        {"200 without an error code", 200, R"({"groups":["LUMORA"]})", true, ""},
        {"202 without an error code", 202, "", true, ""},
        {"empty error code counts as none", 200, R"({"errorCode":"","errorMessage":"x"})", true, ""},
        {"error code 0 is an error", 200, R"({"errorCode":"0","errorMessage":"Broker not linked"})", false,
         "Broker not linked"},
        {"error code without a message", 200, R"({"errorCode":"E17"})", false, ""},
        {"401", 401, "", false, TEAPPLogin::kBadCredentials},
        {"404 is the service's problem", 404, R"({"message":"nothing"})", false, TEAPPLogin::kServiceProblem},
        {"500", 500, R"({"errorCode":"E1","errorMessage":"down"})", false, TEAPPLogin::kServiceProblem},
        {"201 counts as failure", 201, "{}", false, TEAPPLogin::kServiceProblem},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(c.status, c.body));
        // Starts with old text to show that err is overwritten on success too.
        std::string err = "left over";
        EXPECT_EQ(TEAPPLogin::EAPPLogin("BR001", "HC77", "adviser", "pw", err), c.ok) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
}

// A service that cannot be reached points at the network; one that answers badly, or
// breaks off its answer, is the service's problem.
TEST_F(SignIn, AnUnreachableServiceIsToldApartFromTheServicesOwnFailure) {
    struct Case {
        const char* name;
        // Run only when its case comes up, because the arrangements change the one fake service
        // and the shared timeout.
        std::function<void()> arrange;
        std::string err;
    };
    const Case cases[] = {
        {"connection refused", [&] { fake_.RefuseConnections(); }, TEAPPLogin::kServicesUnreachable},
        {"no answer in time",
         [&] {
             // The cap of 300 ms runs out well before the delayed answer at 1500 ms, so the call
             // ends without having received anything.
             SetServiceTimeoutCap(std::chrono::milliseconds(300));
             TFakeReply slow = JsonReply(200, "{}");
             slow.Delay = std::chrono::milliseconds(1500);
             fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", slow);
         },
         TEAPPLogin::kServicesUnreachable},
        {"answer broken off",
         [&] {
             TFakeReply cut = JsonReply(200, R"({"groups":["LUMORA","MORE"]})");
             // The answer begins but never completes. The service was reached, so the network must
             // not be blamed.
             cut.CutAt = 5;
             cut.Close = true;
             fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", cut);
         },
         TEAPPLogin::kServiceProblem},
        {"service error", [&] { fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(503, "")); },
         TEAPPLogin::kServiceProblem},
    };
    for (const Case& c : cases) {
        // Undoes the refusal and the short timeout of earlier cases, which would otherwise decide
        // the outcome of this one.
        fake_.AcceptConnections();
        SetServiceTimeoutCap(std::chrono::milliseconds(0));
        c.arrange();
        std::string err;
        EXPECT_FALSE(TEAPPLogin::EAPPLogin("BR001", "HC77", "adviser", "pw", err)) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
    fake_.AcceptConnections();
}

TEST_F(SignIn, TheUnreachableTextFollowsTheLanguage) {
    // The language is written into settings shared by the whole process, so they are held in a
    // scoped guard for this test.
    TScopedState<TProgramSettings> settings{ProgramSettings()};
    fake_.RefuseConnections();
    for (auto [language, text] : {std::pair{"Afrikaans", TEAPPLogin::kServicesUnreachableAfr},
                                  std::pair{"English", TEAPPLogin::kServicesUnreachable}}) {
        // Changing the setting between two calls is enough, so the text has to be chosen when the
        // call fails.
        ProgramSettings().ApplicationSettings.Settings.Language = language;
        std::string err;
        EXPECT_FALSE(TEAPPLogin::EAPPLogin("BR001", "HC77", "adviser", "pw", err));
        EXPECT_EQ(err, text) << language;
    }
    fake_.AcceptConnections();
}

TEST_F(SignIn, CredentialsAreHeldDuringTheCallKeptOnSuccessAndClearedOnFailure) {
    std::string seenUser, seenPassword;
    // The handler runs while the request is in progress, so it sees the store as other code would
    // during a sign-in.
    fake_.Handle(TServiceAddress::AuthenticationRESTURL, "POST", [&](const TRecordedRequest&) {
        seenUser = SessionUserName();
        seenPassword = SessionPassword();
        return JsonReply(200, "{}");
    });
    std::string err;
    // Codes and user name lose their outer spaces, but the password keeps them, since they may be
    // part of it. The header below is therefore built from "adviser01: pw 1 ".
    EXPECT_TRUE(TEAPPLogin::SignIn(" BR001 ", " HC77", "  adviser01 ", " pw 1 ", err));
    EXPECT_EQ(seenUser, "adviser01");
    EXPECT_EQ(seenPassword, " pw 1 ");  // as typed
    EXPECT_EQ(SessionUserName(), "adviser01");
    EXPECT_EQ(SessionPassword(), " pw 1 ");
    EXPECT_EQ(fake_.LastRequest().Body, R"({"brokerCode":"BR001","brokerageCode":"HC77"})");
    EXPECT_EQ(fake_.LastRequest().Header("Authorization"), "Basic " + EncodeBase64("adviser01: pw 1 "));

    fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST", JsonReply(401, ""));
    // The failed attempt follows a successful one. The store must end up empty, not back at
    // adviser01.
    EXPECT_FALSE(TEAPPLogin::SignIn("BR001", "HC77", "adviser02", "wrong", err));
    EXPECT_EQ(err, TEAPPLogin::kBadCredentials);
    EXPECT_EQ(SessionUserName(), "");
    EXPECT_EQ(SessionPassword(), "");
    EXPECT_FALSE(SessionSignedIn());
}

TEST_F(SignIn, CredentialsCanBeReadFromOtherThreads) {
    std::vector<std::thread> readers;
    std::atomic<bool> torn{false};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const std::string u = SessionUserName();
                // A reader may see no name or either of the two complete names. Anything else
                // would be a copy taken in the middle of a write.
                if (!u.empty() && u != "user-a" && u != "user-b") torn = true;
            }
        });
    for (int i = 0; i < 2000; ++i) {
        SetSessionCredentials(i % 2 ? "user-a" : "user-b", "pw");
        // Clearing on every seventh round mixes the empty state in with the changes of name.
        if (i % 7 == 0) ClearSessionCredentials();
    }
    // The threads use local variables and must be joined before these go; destroying a joinable
    // std::thread ends the program.
    for (auto& r : readers) r.join();
    EXPECT_FALSE(torn);
}

TEST_F(SignIn, LogHoldsTheCallButNeitherPasswordNorPersonalData) {
    // The answer mixes personal fields with a group name. LUMORA must still be found in the log,
    // so leaving the whole answer out would not pass.
    fake_.Reply(TServiceAddress::AuthenticationRESTURL, "POST",
                JsonReply(200, R"({"user":{"name":"Thandi","surname":"Nkosi","idNumber":"8001015009087"},"groups":["LUMORA"]})"));
    std::string err;
    ASSERT_TRUE(TEAPPLogin::EAPPLogin("BR001", "HC77", "adviser01", "Pa55-w0rd!", err));
    const std::string log = LogText();
    EXPECT_NE(log.find("(TEAPPLogin.EAPPLogin) URL: " + fake_.AddressOf(TServiceAddress::AuthenticationRESTURL)),
              std::string::npos);
    EXPECT_NE(log.find("(TEAPPLogin.EAPPLogin) JSON: {\"brokerCode\":\"BR001\",\"brokerageCode\":\"HC77\"}"),
              std::string::npos);
    EXPECT_NE(log.find("(TEAPPLogin.EAPPLogin) StatusText: OK"), std::string::npos);
    EXPECT_NE(log.find("LUMORA"), std::string::npos);
    // The log is shown when one of these is found, to help trace which entry let it through.
    for (const char* secret : {"Pa55-w0rd!", "Thandi", "Nkosi", "8001015009087"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
}

}  // namespace
}  // namespace vx
