// The identity search, the ETA request and the RICA check against the fake insurer:
// the refusals before any call, the requests as the fake recorded them, the replies
// read into the form and the texts shown, and nothing personal in the log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "platform/formatsettings.h"
#include "quotebuilder/clients/core/clientchecks.h"
#include "services/restlib.h"
#include "services/testing/fakeinsurer.h"
#include "testsupport/testsupport.h"

namespace vx::clients {
namespace {

using testing::JsonReply;
using testing::TFakeInsurer;
using testing::TRecordedRequest;
using testing::TTempDir;

constexpr const char* kID = "8001015009087";  // a valid identity number
constexpr const char* kCell = "0821234567";
constexpr const char* kMail = "thandi@example.test";

// Each test runs on a new instance, so replies and recorded requests do not carry over from one
// test to the next.
class OnlineChecks : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDirectories();
        InitializeLogger();
        SetLoggingEnabled(true);
        // The tests search the log as plain text. With encryption on, a search for a personal
        // value would find nothing whatever had been logged.
        SetLogEncryption(false);
        fake_.UseAsServices();
    }
    void TearDown() override {
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        // The file goes before Initialize, so the configuration is set up again without it.
        // TearDown runs while the members still exist, and remove accepts a file that is not
        // there.
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    std::string LogText() const {
        const std::string name = CurrentLogFileName();
        return name.empty() ? std::string() : testing::ReadAllBytes(name);
    }
    // Each value is looked for exactly as written, so a caller must pass the form that could reach
    // the log, such as the percent-encoded one.
    void ExpectNothingPersonalLogged(std::initializer_list<const char*> values) const {
        const std::string log = LogText();
        for (const char* v : values) EXPECT_EQ(log.find(v), std::string::npos) << v << " in the log:\n" << log;
    }
    // Gives a reply the shape that ApplyIDSearchReply takes, flat lines made from JSON, so form
    // tests need no call to the fake.
    static TStringList Lines(const std::string& json) {
        TStringList l;
        TRESTGet::FlattenJSONResponse(TRESTGet::ReformatJSON(json), &l);
        return l;
    }

    // Members are destroyed in reverse order, so the state declared first outlasts both the
    // temporary folder and the fake insurer.
    testing::TScopedState<TFolders, TCountryState, TFormatSettings> state_{Folders(), CountryState(),
                                                                            FormatSettings()};
    TTempDir dir_;
    TFakeInsurer fake_;
};

TEST_F(OnlineChecks, IdentitySearchRefusalsComeInOrder) {
    // With value_or a missing refusal compares as an empty text and fails the test, where reading
    // an empty optional would be undefined.
    EXPECT_EQ(IDSearchConsentRefusal(false).value_or(""),
              "Please indicate if you have obtained authorisation in signed \"Consent to obtain Financial "
              "Information\"");
    EXPECT_FALSE(IDSearchConsentRefusal(true).has_value());
    // One digit short of the thirteen in kID; the next number has one too many.
    EXPECT_EQ(IDSearchIDRefusal("800101500908").value_or(""), "Please check the ID number as it appears to be invalid.");
    EXPECT_EQ(IDSearchIDRefusal("80010150090871").value_or(""), kIDInvalid);
    EXPECT_FALSE(IDSearchIDRefusal(kID).has_value());
}

TEST_F(OnlineChecks, IdentitySearchSendsTheEncodedQueryInOrderAndLogsNoPersonalData) {
    fake_.Reply(TServiceAddress::IDCheckURL, "GET", JsonReply(200, R"({"firstName":"Thandi"})"));
    // The blanks around the values must be trimmed. The "&" would otherwise start a new parameter
    // and the "+" could be read as a blank, so both have to arrive percent-encoded.
    const TAdviserIdentity adviser{" Jan & Piet ", " 123456 ", "Huis+Tuin Brokers", " H01 "};
    const std::string url = IDSearchURL(TConfigReader::IDCheckURL(), std::string(" ") + kID + " ", adviser);
    const TCallReply r = CallIDSearch(url, "adviser", "pw");
    ASSERT_TRUE(r.Success);
    const TRecordedRequest q = fake_.LastRequest();
    EXPECT_EQ(q.Method, "GET");
    EXPECT_EQ(q.Key, "IDCHECKURL");
    // Compared as one string, which fixes the order of the parameters as well as their encoding;
    // Param below checks the decoded value.
    EXPECT_EQ(q.Query, std::string("idNumber=") + kID +
                           "&brokerName=Jan%20%26%20Piet&brokerCode=123456&brokerhouseName=Huis%2BTuin%20Brokers"
                           "&brokerhouseCode=H01");
    EXPECT_EQ(q.Param("brokerName"), "Jan & Piet");
    EXPECT_EQ(q.Header("Authorization"), "Basic " + EncodeBase64("adviser:pw"));
    // The reply's "firstName" is found under an upper-case name after flattening.
    EXPECT_EQ(r.Output.Values("FIRSTNAME"), "Thandi");
    // The broker name is searched for in its encoded form, the one it has inside the request
    // address.
    ExpectNothingPersonalLogged({kID, "Jan%20%26%20Piet", "123456"});
}

// The numbers the tests expect are zero-based positions in these lists: Female is 1, Mrs is 1,
// Gold is 2. Reordering a list changes the expected values.
TIDSearchForm SampleForm() {
    TIDSearchForm f;
    f.GenderItems = {"Male", "Female"};
    f.TitleItems = {"Mr", "Mrs", "Ms", "Dr"};
    f.MaritalItems = {"Single", "Married", "Divorced"};
    f.MembershipItems = {"NM", "CM"};
    f.StatusItems = {"Blue", "Silver", "Gold"};
    f.PulsewiseItems = {"Low", "Medium", "High"};
    return f;
}

TEST_F(OnlineChecks, IdentityReplyFillsTheForm) {
    // The texts differ in case from the form's items, "FEMALE" against "Female", so the matching
    // has to ignore case.
    const TStringList reply = Lines(R"({
        "firstName": "Thandi", "surname": "Nkosi", "gender": "FEMALE", "title": "MRS",
        "maritalStatus": "married", "dateOfBirth": "1980-01-01T00:00:00",
        "ovalisDetail": {"status": "gold", "pulsewiseScore": "high"},
        "emails": [{"emailAddress": " first@example.test "}, {"emailAddress": "second@example.test"}],
        "contactNumbers": [{"contactType": "HOME", "code": "0111234567"},
                           {"contactType": "CELLPHONE", "code": " 0821234567 "}]})");
    TIDSearchForm f = SampleForm();
    ApplyIDSearchReply(reply, f);
    EXPECT_EQ(f.FirstName, "Thandi");
    EXPECT_EQ(f.Surname, "Nkosi");
    EXPECT_EQ(f.Gender, 1);
    EXPECT_EQ(f.Title, 1);
    EXPECT_EQ(f.MaritalStatus, 1);
    // The reply has no membership field: the value follows from the status "gold" being found
    // among the status items.
    EXPECT_EQ(f.Membership, 1);  // current member
    EXPECT_EQ(f.Status, 2);
    EXPECT_EQ(f.Pulsewise, 2);
    // Of the two addresses the first is taken, without its blanks.
    EXPECT_EQ(f.Email, "first@example.test");
    EXPECT_EQ(f.CellNumber, "0821234567");  // the second contact, trimmed
    // The time after the "T" has to be dropped for the date to equal a plain EncodeDate value.
    EXPECT_EQ(f.DateOfBirth, EncodeDate(1980, 1, 1));
}

TEST_F(OnlineChecks, IdentityReplyExactItemWinsOverAContainingOne) {
    // "MALE" is inside "FEMALE" and "MR" inside "MRS": the exact item is the one meant.
    TIDSearchForm f = SampleForm();
    // Taking the last item that contains the text would give Female and Mrs, both position 1; the
    // expected 0 rules that out.
    ApplyIDSearchReply(Lines(R"({"gender":"Male","title":"MR"})"), f);
    EXPECT_EQ(f.Gender, 0);
    EXPECT_EQ(f.Title, 0);
    f = SampleForm();
    // With the titles the other way round, taking the first containing item would give Mrs at 0.
    // The two orders together leave just the exact match.
    f.TitleItems = {"Mrs", "Mr"};
    ApplyIDSearchReply(Lines(R"({"title":"MR"})"), f);
    EXPECT_EQ(f.Title, 1);
    // Without an exact item the last containing one wins, an empty value matches nothing.
    f = SampleForm();
    f.MaritalItems = {"Married (COP)", "Married (ANC)"};
    // Starting from 0 makes the change visible: both items contain "married", and the last one
    // stands at 1.
    f.MaritalStatus = 0;
    ApplyIDSearchReply(Lines(R"({"maritalStatus":"married","gender":""})"), f);
    EXPECT_EQ(f.MaritalStatus, 1);
    // Any item contains an empty text, so a plain containment test would have picked a gender
    // here.
    EXPECT_EQ(f.Gender, -1);
}

TEST_F(OnlineChecks, IdentityReplyNeverEmptiesWhatTheAdviserTyped) {
    // The last three fields are what the form must hold afterwards, starting from the same typed
    // values in each case. The first case shows that a first name in the reply does replace the
    // typed one.
    struct Case {
        const char* name;
        std::string json;
        std::string email, cell, first;
    } const cases[] = {
        {"no e-mail value keeps the typed one", R"({"firstName":"Thandi"})", "typed@example.test", "0831111111",
         "Thandi"},
        {"NULL keeps it", R"({"emails":"null"})", "typed@example.test", "0831111111", "Typed"},
        {"an address list does not replace it", R"({"emails":[{"emailAddress":"x@example.test"}]})",
         "typed@example.test", "0831111111", "Typed"},
        {"a cellphone does not replace the typed one",
         R"({"contactNumbers":[{"contactType":"CELLPHONE","code":"0829999999"}]})", "typed@example.test",
         "0831111111", "Typed"},
        {"an empty first name keeps the typed one", R"({"firstName":""})", "typed@example.test", "0831111111",
         "Typed"},
    };
    for (const Case& c : cases) {
        // A new form for each case, so a value filled by one reply cannot pass for a kept one in
        // the next.
        TIDSearchForm f = SampleForm();
        f.Email = "typed@example.test";
        f.CellNumber = "0831111111";
        f.FirstName = "Typed";
        ApplyIDSearchReply(Lines(c.json), f);
        EXPECT_EQ(f.Email, c.email) << c.name;
        EXPECT_EQ(f.CellNumber, c.cell) << c.name;
        EXPECT_EQ(f.FirstName, c.first) << c.name;
    }
    // The counterpart with nothing typed: the cellphone is now taken over, while the text "null"
    // must not end up as an e-mail address.
    TIDSearchForm empty = SampleForm();
    ApplyIDSearchReply(Lines(R"({"emails":"null","contactNumbers":[{"contactType":"CELLPHONE","code":"082"}]})"),
                       empty);
    EXPECT_EQ(empty.Email, "");
    EXPECT_EQ(empty.CellNumber, "082");
}

TEST_F(OnlineChecks, IdentityReplyMembershipAndBirthDate) {
    TIDSearchForm f = SampleForm();
    // Starts as a member with status 1, so a reset can be told from a field left alone: "platinum"
    // is in no item, which puts Membership to 0 but keeps Status.
    f.Membership = 1;
    f.Status = 1;
    f.DateOfBirth = EncodeDate(1990, 5, 5);
    // Month 13 makes the date unreadable, and the earlier one must survive.
    ApplyIDSearchReply(Lines(R"({"ovalisDetail":{"status":"platinum"},"dateOfBirth":"1980-13-01T00:00:00"})"), f);
    EXPECT_EQ(f.Membership, 0);  // no status matched: not a member
    EXPECT_EQ(f.Status, 1);
    EXPECT_EQ(f.DateOfBirth, EncodeDate(1990, 5, 5));  // unreadable date ignored
    // Applied to the same form: a date with blanks around it and no time part is still read.
    ApplyIDSearchReply(Lines(R"({"dateOfBirth":" 1975-02-28 "})"), f);
    EXPECT_EQ(f.DateOfBirth, EncodeDate(1975, 2, 28));
}

TEST_F(OnlineChecks, IdentitySearchFailureText) {
    // An empty text gets the connection message; a text from the service is shown unchanged.
    EXPECT_EQ(IDSearchFailureText(""), "Error occurred while trying to call an online serve. Check connection.");
    EXPECT_EQ(IDSearchFailureText("Party not found"), "Party not found");
}

TEST_F(OnlineChecks, ETARefusalsBeforeAnyCall) {
    struct Case {
        const char* id;
        const char* cell;
        const char* email;
        const char* refusal;  // nullptr: accepted
    } const cases[] = {
        {"800101500908", kCell, kMail, kETAIDInvalid},
        {kID, "", kMail, kETACellInvalid},
        {kID, kCell, "thandi@example", kETAEmailInvalid},  // no dot after the at sign
        {kID, kCell, "thandi.example.test", kETAEmailInvalid},
        {kID, kCell, "@example.test", kETAEmailInvalid},
        {kID, kCell, "tha ndi@example.test", kETAEmailInvalid},
        {kID, kCell, "thandi@.example.test", kETAEmailInvalid},
        {kID, kCell, "thandi@example.test.", kETAEmailInvalid},
        {kID, kCell, "thandi@example.", kETAEmailInvalid},
        {kID, kCell, "thandi@exa_mple.test", kETAEmailInvalid},
        {kID, kCell, "a@b@example.test", kETAEmailInvalid},
        {kID, kCell, "", kETAEmailInvalid},
        {kID, kCell, kMail, nullptr},
        {kID, kCell, "t.n+x_y-z@ex-ample.co.za", nullptr},
        {kID, kCell, "t@e.c", nullptr},
        {kID, kCell, "t@e.-.c9", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> r = ETAInputRefusal(c.id, c.cell, c.email);
        if (c.refusal)
            EXPECT_EQ(r.value_or("(accepted)"), c.refusal) << c.email;
        else
            EXPECT_FALSE(r.has_value()) << c.email << ": " << r.value_or("");
    }
    // Validation alone must not reach the service, whether the input was refused or accepted.
    EXPECT_TRUE(fake_.Requests().empty());
}

TEST_F(OnlineChecks, ETARequestPostsTheBodyAndLogsItMasked) {
    fake_.Reply(TServiceAddress::ETAURL, "POST", JsonReply(200, R"({"id":"x"})"));
    // The quotation marks in the name must come out as \" or they would end the JSON string early.
    const std::string body = ETARequestBody("Thandi \"T\"", "Nkosi", kID, kCell, kMail);
    // Comparing the whole text fixes the order of the members and the absence of blanks between
    // them.
    EXPECT_EQ(body, std::string(R"({"name":"Thandi \"T\"","surname":"Nkosi","idNumber":")") + kID +
                        R"(","cellNumber":")" + kCell + R"(","email":")" + kMail + R"("})");
    const TCallReply r = CallETARequest(TConfigReader::ETAURL(), body, "adviser", "pw");
    const TRecordedRequest q = fake_.LastRequest();
    EXPECT_EQ(q.Method, "POST");
    EXPECT_EQ(q.Key, "ETAURL");
    EXPECT_EQ(q.Body, body);
    const TETAOutcome o = ETAOutcomeOf(r);
    EXPECT_EQ(o.Label, "ETA has been requested");
    // After a successful request the button is off; the failure test expects it on, which lets the
    // adviser try again.
    EXPECT_FALSE(o.ButtonEnabled);
    EXPECT_EQ(o.Warning, "");
    const std::string log = LogText();
    // Finding these three entries proves that the log was written and can be read, so the absences
    // checked next mean something.
    EXPECT_NE(log.find("Request JSON: "), std::string::npos);
    EXPECT_NE(log.find("Request ETA: "), std::string::npos);
    EXPECT_NE(log.find("Request ETA Status: "), std::string::npos);
    ExpectNothingPersonalLogged({kID, kCell, kMail, "Nkosi", "Thandi"});
}

TEST_F(OnlineChecks, ETAFailureWarnings) {
    // The cases cover a message recognised as needing a manual ETA, a message passed on to the
    // adviser, and a failure without a body. For the second, the first value "Bad request" is
    // shown and the code 7 is not.
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string warning;
    } const cases[] = {
        {"manual ETA whatever the case", 400, R"({"message":"CellPhone does not match"})", kETAManual},
        {"service error with its first value", 400, R"({"message":"Bad request","code":7})",
         "An error occurred requesting the ETA. Bad request"},
        {"no body", 500, "", "An error occurred while trying to call an online serve. Check connection. "},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::ETAURL, "POST", JsonReply(c.status, c.body));
        const TETAOutcome o =
            ETAOutcomeOf(CallETARequest(TConfigReader::ETAURL(), ETARequestBody("A", "B", kID, kCell, kMail), "u", "p"));
        EXPECT_EQ(o.Label, "ETA not requested") << c.name;
        EXPECT_TRUE(o.ButtonEnabled) << c.name;
        // An exact comparison, so the blank that ends the text of the case without a body counts
        // too.
        EXPECT_EQ(o.Warning, c.warning) << c.name;
    }
}

TEST_F(OnlineChecks, RICARefusals) {
    EXPECT_EQ(RICAInputRefusal("", kID).value_or(""),
              "The cell phone number is a required value to do a RICA verification check.");
    const std::string shortId = RICAInputRefusal(kCell, "800101500908").value_or("");
    // With position 0, rfind tries the start of the text alone, so a result of 0 means the text
    // begins with the prefix.
    EXPECT_EQ(shortId.rfind("Please check the ID number as it appears to be invalid. ", 0), 0u);
    // Longer than the prefix means that a reason follows it; the wrong check digit below gives the
    // bare prefix.
    EXPECT_GT(shortId.size(), std::string(kRICAIDInvalidPrefix).size());  // the checker's own reason
    // Under the Luhn rule of South African identity numbers the digits of kID add up to 40; a last
    // digit of 8 makes 41, which is no multiple of ten.
    EXPECT_EQ(RICAInputRefusal(kCell, "8001015009088").value_or(""), kRICAIDInvalidPrefix);  // check digit
    EXPECT_FALSE(RICAInputRefusal(kCell, std::string(" ") + kID + " ").has_value());
}

TEST_F(OnlineChecks, RICAOutcomes) {
    // The outer blanks must go, while the blank and the "&" inside the number belong to the value
    // and have to be encoded.
    const std::string url = RICAURL(TConfigReader::GetUSSDCheckURL(), std::string(" ") + kID, " 082 123&4567 ");
    // All cases answer with status 200, so the outcome depends on the body alone: just the JSON
    // value true counts as verified, and a missing member or the text "true" gives the warning.
    struct Case {
        const char* name;
        int status;
        std::string body;
        TMsgDlgType type;
        std::string text;
    } const cases[] = {
        {"verified", 200, R"({"succeeded":true})", TMsgDlgType::mtInformation,
         std::string("The RICA verification check was successful for ID ") + kID +
             " and cellphone number 082 123&4567."},
        {"not verified", 200, R"({"succeeded":false})", TMsgDlgType::mtWarning,
         std::string("The RICA verification check was NOT successful for ID ") + kID +
             " and cellphone number 082 123&4567."},
        {"no member", 200, R"({"other":1})", TMsgDlgType::mtWarning,
         std::string("The RICA verification check was NOT successful for ID ") + kID +
             " and cellphone number 082 123&4567."},
        {"a text is not a Boolean", 200, R"({"succeeded":"true"})", TMsgDlgType::mtWarning,
         std::string("The RICA verification check was NOT successful for ID ") + kID +
             " and cellphone number 082 123&4567."},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::GetUSSDCheckURL, "GET", JsonReply(c.status, c.body));
        const TCallReply r = CallRICACheck(url, "u", "p");
        // Receives the same untrimmed inputs as RICAURL, so the message has to trim them for
        // itself.
        const TRICAOutcome o = RICAOutcomeOf(r, url, std::string(" ") + kID, " 082 123&4567 ");
        EXPECT_EQ(o.Type, c.type) << c.name;
        EXPECT_EQ(o.Text, c.text) << c.name;
    }
    // The last case's request stands for all of them, since one address is used throughout.
    const TRecordedRequest q = fake_.LastRequest();
    EXPECT_EQ(q.Param("idNumber"), kID);
    // Left unencoded, the "&" would end the value after "082 123".
    EXPECT_EQ(q.Param("cellNumber"), "082 123&4567");  // one value, encoded
}

TEST_F(OnlineChecks, RICAFailureShowsTheStatusAndLogsTheAddressMasked) {
    // No reply arrives at all here, unlike the cases above where the service answers and declines.
    fake_.RefuseConnections();
    const std::string url = RICAURL(TConfigReader::GetUSSDCheckURL(), kID, kCell);
    const TCallReply r = CallRICACheck(url, "u", "p");
    const TRICAOutcome o = RICAOutcomeOf(r, url, kID, kCell);
    EXPECT_EQ(o.Type, TMsgDlgType::mtError);
    EXPECT_EQ(o.Text, "An error occured while trying to communicate with the servers. " + r.StatusText);
    // Without this, the text check above would also hold if the status were empty and the adviser
    // saw no cause.
    EXPECT_FALSE(r.StatusText.empty());
    // The failure has to be logged, and the address that goes with it must not reveal either
    // number.
    EXPECT_NE(LogText().find("Error checking RICA ("), std::string::npos);
    ExpectNothingPersonalLogged({kID, kCell});
}

}  // namespace
}  // namespace vx::clients
