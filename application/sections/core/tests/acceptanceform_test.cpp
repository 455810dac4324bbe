// The acceptance section's rules over fixture quotes: which consents are asked, the
// order the consent checks speak in, the record written to and read from the store, the
// percentages with their message lines, the signing id and addresses, and the signature
// download and USSD request against the fake insurer.
#include "application/sections/core/acceptanceform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/formatsettings.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/tests/servicetest.h"

namespace vx {
namespace {

using namespace vx::acceptance;
using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::JsonReply;
using testing::TQuoteTestEnvironment;
using testing::TRecordedRequest;
using testing::TScopedState;
using Type = TAcceptanceObjectType;
using Kind = TAcceptanceType;

// Every test here starts with lives 1 and 2 plus applicant 3, who matches neither life, and with
// life 1 as the current life. A test that needs one person in two roles has to make them match
// itself. The reads and setters used here work on whichever row is current, so a test must move to
// a row before it touches that person.
class AcceptanceForm : public ::testing::Test {
protected:
    // The program's own number format: decimal comma, blank thousands.
    void SetUp() override {
        // The expected store texts depend on these two lines: 45000.5 is compared as "45000,5"
        // further down, so a decimal point here would break those checks.
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = ' ';
        q_.InitializeDAO("");
        // Lives 1 and 2 with a benefit each; applicant 3, who is not a life.
        BuildQuoteFixture(q_, {2, 1, 0});
        // The setters below write to the current applicant row, so the move has to come first.
        GoToApplicant("3");
        q_.SetApplicantID("7502205012089");
        q_.SetApplicantCRMClientID(900);
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
    }
    // A life counts as the main applicant when both carry the same CRM client id. This copies life
    // 1's id over the 900 given in SetUp. It leaves life 1 selected, and it relies on applicant 3
    // still being the current applicant row.
    void MakeLifeOneTheApplicant() {
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
        q_.SetApplicantCRMClientID(q_.LifeAssuredCRMClientID());
    }
    void GoToApplicant(const std::string& seq) {
        TMemTable& rows = q_.Table(TQuoteTable::Applicants)->ClientDataSet();
        // Returning from inside the loop leaves the table on the row found, and that position is
        // what callers want.
        for (rows.First(); !rows.Eof(); rows.Next())
            if (q_.ApplicantSeqNo() == seq) return;
        // FAIL returns from the function it stands in, which is why this helper returns void and
        // gives its result through the table position.
        FAIL() << "no applicant " << seq;
    }
    TStringList& Store() { return *q_.Store(TQuoteStore::FastTrackAcceptance); }
    TStringList& App() { return *q_.Store(TQuoteStore::FullApplication); }

    // Members are built in this order and destroyed in reverse, so the environment and the saved
    // format exist before the quote and outlast it.
    TQuoteTestEnvironment env_;
    TScopedState<TFormatSettings> format_{FormatSettings()};
    TKDesignerQuoteDataEntity q_;
};

// Every row leaves out one or more consents and expects only the text of the earliest one missing.
// Together the rows fix the order as ETA, brand, terms, RAR, ROA.
TEST(AcceptanceConsents, TheFirstMissingConsentSpeaksInTheAdvisersOrder) {
    const std::string eta = "Please indicate if you accept the terms and conditions of the ETA. ";
    const std::string brand =
        "Consent to receive direct marketing of Corvane Branded products and services has not been selected. Please "
        "make a selection.";
    const std::string terms = "Please indicate if you accept the terms and conditions.";
    const std::string rpar = "Please indicate if you accept the Replacement Advice Record (RAR) terms and conditions.";
    const std::string roa = "Please indicate if you accept the Record of Advice (ROA) terms and conditions.";
    struct Case {
        const char* name;
        TConsentState s;
        std::string want;
    };
    // The flags are filled by position, here and in the "nothing ticked" row. Reordering the
    // fields of TConsentState would change what these cases mean without any compile error.
    const TConsentState all{true, true, true, true, true, true, true, true};
    // Works on a copy of the complete state, so a case names only what it takes away and cases
    // cannot affect each other.
    auto with = [&](auto change) {
        TConsentState s = all;
        change(s);
        return s;
    };
    // A question that is not shown is skipped even when its answer is missing. In "brand not
    // asked" both brand flags and the terms are off, and the terms speak. In "nothing ticked" the
    // three questions that can be hidden are all shown, yet the ETA still speaks first.
    const Case cases[] = {
        {"nothing ticked", TConsentState{false, true, false, false, true, false, true, false}, eta},
        {"ETA only", with([](TConsentState& s) { s.BrandChosen = s.Terms = s.RPAR = s.ROA = false; }), brand},
        {"brand not asked", with([](TConsentState& s) { s.BrandShown = s.BrandChosen = s.Terms = false; }), terms},
        {"terms before RAR", with([](TConsentState& s) { s.Terms = s.RPAR = false; }), terms},
        {"RAR before ROA", with([](TConsentState& s) { s.RPAR = s.ROA = false; }), rpar},
        {"ROA last", with([](TConsentState& s) { s.ROA = false; }), roa},
        {"hidden RAR and ROA not asked", with([](TConsentState& s) { s.RPARShown = s.RPAR = s.ROAShown = s.ROA = false; }),
         ""},
        {"all given", all, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MissingConsentMessage(c.s), c.want) << c.name;
}

// Both lives get the same Section 4D and ROA answers, so a difference between them in the cases
// can only come from their role. Life 2 is asked for the RAR but not the ROA, because the ROA also
// requires the life to be the main applicant.
TEST_F(AcceptanceForm, ConsentsAskedDependOnCountryRoleAndSection4D) {
    App().SetValues("1_cbSection4DReplacement", "1");
    App().SetValues("1_rbROA_Vextor", "1");
    App().SetValues("2_cbSection4DReplacement", "1");
    App().SetValues("2_rbROA_Vextor", "1");
    MakeLifeOneTheApplicant();
    struct Case {
        const char* name;
        std::string seq;
        Type type;
        int country;
        bool brand, rpar, roa;
    };
    // The number before the three flags is the country, 0 for South Africa and 1 for Namibia. Life
    // 1 appears under both with the same store, so the change from three consents to none comes
    // from the country alone.
    const Case cases[] = {
        {"applicant in South Africa", "3", Type::cApplicant, 0, true, false, false},
        {"life who is the main applicant", "1", Type::cLife, 0, true, true, true},
        {"life who is not: no brand, no ROA", "2", Type::cLife, 0, false, true, false},
        {"premium payer", "0", Type::cPremiumPayer, 0, false, false, false},
        {"Namibia asks none", "1", Type::cLife, 1, false, false, false},
        {"Namibian applicant", "3", Type::cApplicant, 1, false, false, false},
    };
    for (const Case& c : cases) {
        const TConsents got = ConsentsFor(q_, c.seq, c.type, c.country);
        EXPECT_EQ(got.BrandConsent, c.brand) << c.name;
        EXPECT_EQ(got.RPAR, c.rpar) << c.name;
        EXPECT_EQ(got.ROA, c.roa) << c.name;
    }
    // Setting the answer to "0" leaves life 2's ROA tick in place and must still end the RAR
    // question, so the value decides and not the presence of an answer.
    App().SetValues("2_cbSection4DReplacement", "0");
    EXPECT_FALSE(ConsentsFor(q_, "2", Type::cLife, 0).RPAR);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");  // positions kept
}

// Follows one record through a full round: fill it, save it, spoil it in memory, load it again,
// then save it with less. Life 1 is made the applicant first because the brand answer is filed
// under the applicant.
TEST_F(AcceptanceForm, RecordGoesToTheStoreAndComesBackWithEmptyValuesRemoved) {
    MakeLifeOneTheApplicant();
    TAcceptanceObjManager m(&q_);
    TAcceptanceObj* r = m.GetAcceptanceObject("1", Type::cLife);
    r->SetAcceptanceType(Kind::acceptSignature);
    // A date is a day count with the time of day as its fraction, so 45000.5 is noon. The
    // fractions .5, .25 and .75 are exact in binary, so a round trip through text can be compared
    // without tolerance.
    r->SetETADateAccept(45000.5);
    r->SetTandCAcceptDate(45000.25);
    r->SetBrandConsentYesDate(45001.75);
    r->SetSignatureDate(45002);
    r->SetUSSDLog("line 1\r\nline 2");
    // The second of the two signatures is the one expected under LOCAL_SIG_1L, while the empty
    // first one must leave no key behind. The hex escape ends before the P because P is not a hex
    // digit, so the value starts with the single byte 0x89.
    SaveRecord(q_, *r, true, {"", "\x89PNG-bytes"});

    // Keys end in the sequence number and a letter for the role: "1L" is life 1, and the premium
    // payer is "0P" in later tests. The letter keeps people with equal numbers in different roles
    // apart.
    EXPECT_EQ(Store().Values("ACCEPTANCE_TYPE_1L"), "1");
    EXPECT_EQ(Store().Values("ETA_DATE_1L"), "45000,5");
    EXPECT_EQ(Store().Values("TC_DATE_1L"), "45000,25");
    // A date that was never set is written as "0" and keeps its key. This differs from an empty
    // text, whose key is absent.
    EXPECT_EQ(Store().Values("RPAR_DATE_1L"), "0");
    // The brand answer is filed under the applicant's sequence number without a role letter,
    // unlike the other keys of this record.
    EXPECT_EQ(Store().Values("BRANDCONSENTYES_DATE_" + q_.ApplicantSeqNo()), "45001,75");
    EXPECT_EQ(Store().Values("BRANDCONSENTNO_DATE_" + q_.ApplicantSeqNo()), "0");
    EXPECT_EQ(Store().Values("LOCAL_SIG_1L"), EncodeBase64("\x89PNG-bytes"));
    EXPECT_EQ(Store().IndexOfName("REMOTE_SIG_1L"), -1);  // none shown: no key
    EXPECT_EQ(Store().IndexOfName("REMOTE_WEB_1L"), -1);
    EXPECT_EQ(Store().IndexOfName("UPLOAD_PDF_1L"), -1);
    // The log contains a line break, so this also shows that it is stored encoded and not as raw
    // text.
    EXPECT_EQ(Store().Values("USSD_LOG_1L"), StringToBase64("line 1\r\nline 2"));

    // Unsaved changes go when the record is read again.
    r->SetROAAcceptDate(46000);
    // Neither this change nor the ROA date above is saved. The load has to overwrite both,
    // bringing the date back to 0 and the method back to the signature.
    r->SetAcceptanceType(Kind::acceptNotSet);
    TAcceptanceObj* back = LoadRecord(m, "1", Type::cLife, true);
    // Loading refills the object the manager already holds, so a pointer taken before the load
    // still refers to the current record.
    EXPECT_EQ(back, r);
    EXPECT_EQ(back->AcceptanceType(), Kind::acceptSignature);
    EXPECT_DOUBLE_EQ(back->ETADateAccept(), 45000.5);
    EXPECT_DOUBLE_EQ(back->ROAAcceptDate(), 0);
    EXPECT_DOUBLE_EQ(back->BrandConsentYesDate(), 45001.75);
    EXPECT_EQ(back->USSDLog(), "line 1\r\nline 2");
    // The bytes come back decoded from the Base64 text under LOCAL_SIG_1L.
    EXPECT_EQ(back->SignatureBMP(), "\x89PNG-bytes");
    // Where the question does not apply, no brand answer is read or written.
    EXPECT_DOUBLE_EQ(LoadRecord(m, "1", Type::cLife, false)->BrandConsentYesDate(), 0);
    Store().SetValues("BRANDCONSENTYES_DATE_" + q_.ApplicantSeqNo(), "");
    // This save has the brand question off and no signatures. The emptied brand key must not
    // survive, and the signature stored by the first save must be removed and not left as it was.
    SaveRecord(q_, *back, false, {});
    EXPECT_EQ(Store().IndexOfName("BRANDCONSENTYES_DATE_" + q_.ApplicantSeqNo()), -1);
    EXPECT_EQ(Store().IndexOfName("LOCAL_SIG_1L"), -1);
}

// Checks the percentage of one role player for each stored method, using life 2 throughout. Having
// a method is not enough: "3" is only a request and gives 0, while "4" is the confirmed one and
// gives 100.
TEST_F(AcceptanceForm, RolePlayerCountsOnlyWhatTheStoreHoldsAsAccepted) {
    // An upload counts only while its file exists, so the test needs a real file. The braces on
    // the next line close the stream, which puts the file on disk before a case looks for it.
    const auto file = std::filesystem::temp_directory_path() / "vx_acceptance_signed.pdf";
    { std::ofstream(file) << "%PDF"; }
    struct Case {
        const char* name;
        const char* method;
        std::string upload;
        float want;
    };
    // The two upload rows store the same method "5" and differ only in whether the path leads to a
    // file. A method that is not a number counts the same as none.
    const Case cases[] = {
        {"tablet", "1", "", 100}, {"remote", "2", "", 100}, {"USSD requested only", "3", "", 0},
        {"USSD confirmed", "4", "", 100}, {"upload there", "5", file.string(), 100},
        {"upload deleted", "5", (file.parent_path() / "gone.pdf").string(), 0}, {"not a number", "x", "", 0},
        {"none", "", "", 0},
    };
    for (const Case& c : cases) {
        Store().SetValues("ACCEPTANCE_TYPE_2L", c.method);
        Store().SetValues("UPLOAD_PDF_2L", c.upload);
        // The filler belongs to life 1, so it keeps the store from being empty without adding
        // anything to life 2's result, even in the "none" case.
        Store().SetValues("ETA_DATE_1L", "1");  // the store is not empty
        // A manager keeps the records it has handed out, so each case gets a new one and cannot
        // see the method of the case before.
        TAcceptanceObjManager m(&q_);
        TStringList err;
        EXPECT_EQ(RolePlayerPercentage(m, "2", Type::cLife, &err), c.want) << c.name;
        // A result below 100 adds exactly one line and a full one adds nothing, so the message
        // list and the percentage agree.
        EXPECT_EQ(err.Count(), c.want == 100 ? 0 : 1) << c.name;
        if (err.Count()) EXPECT_EQ(err[0], kNotAccepted);
    }
    std::filesystem::remove(file);
}

// The result is the plain average over the role players: (100 + 0 + 100 + 0) / 4 = 50. The message
// list is built in the same pass, in the order premium payer, policyholder, lives.
TEST_F(AcceptanceForm, SectionListsEachRolePlayerWithItsLineAndAnEmptyLine) {
    // This ID belongs to neither life, so the payer is a person of its own and is counted.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ID", "6001015009082");
    Store().SetValues("ACCEPTANCE_TYPE_1L", "1");
    Store().SetValues("ACCEPTANCE_TYPE_0P", "4");
    TAcceptanceObjManager m(&q_);
    TStringList err;
    // This line is missing from the expected list, so the call has to clear the list before it
    // adds to it.
    err.Add("left over");
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    const float pct = SectionPercentage(q_, m, &err);
    // Premium payer 100, applicant 3 (not a life) 0, life 1 100, life 2 0.
    EXPECT_FLOAT_EQ(pct, 50);
    // The descriptions are those of the current row, so each one is read right after moving to its
    // person.
    GoToApplicant("3");
    const std::string applicant = q_.ApplicantDescription();
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    const std::string life1 = q_.LifeAssuredDescription();
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    const std::string life2 = q_.LifeAssuredDescription();
    // Each person gives a heading, then a message if not accepted, then an empty line. The two
    // accepted people take two lines each and the other two take three, ten in all.
    const std::vector<std::string> want = {q_.PremiumPayerDescription() + " (Premium payer)", "",
                                           applicant + " (Policyholder)", kNotAccepted, "",
                                           life1 + " (Life assured)", "",
                                           life2 + " (Life assured)", kNotAccepted, ""};
    EXPECT_EQ(err.Items(), want);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");  // positions kept
}

// Life 1 is also payer and policyholder here, and a person is counted once, as a life. That leaves
// two accepted lives: (100 + 100) / 2 = 100.
TEST_F(AcceptanceForm, PayerWhoIsALifeAndAQuoteWithNobodyToCountAreNotCounted) {
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    // The payer is recognised as a life by ID number, whereas the applicant is matched by CRM
    // client id on the next line.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ID", q_.LifeAssuredID());
    MakeLifeOneTheApplicant();
    Store().SetValues("ACCEPTANCE_TYPE_1L", "1");
    Store().SetValues("ACCEPTANCE_TYPE_2L", "2");
    TAcceptanceObjManager m(&q_);
    TStringList err;
    EXPECT_FLOAT_EQ(SectionPercentage(q_, m, &err), 100);
    // Each of the two lives gives its heading and an empty line.
    EXPECT_EQ(err.Count(), 4);  // two lives, no payer, no policyholder

    // A quote without role players has nothing to average, so the result is not a number instead
    // of 0 or 100. A caller has to test for that before using it. The list still holds four lines
    // from the check above, so its count of 0 shows it is cleared here too.
    TKDesignerQuoteDataEntity empty;
    empty.InitializeDAO("");
    TAcceptanceObjManager none(&empty);
    EXPECT_TRUE(std::isnan(SectionPercentage(empty, none, &err)));
    EXPECT_EQ(err.Count(), 0);
}

// The largest 128-bit number is about 3.4e38, which has 39 digits. The fixed length means smaller
// numbers are padded with leading zeros.
TEST(SigningId, HoldsAtLeast128RandomBitsAsDigits) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = MakeSigningId();
        ASSERT_EQ(id.size(), 39u) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
        seen.insert(id);
    }
    // Two equal values among 200 draws from 128 random bits are practically impossible, so a
    // repeat means the source is not random.
    EXPECT_EQ(seen.size(), 200u);
    // The leading digits vary too: the number spans the whole 128-bit range.
    std::set<char> first;
    for (const std::string& id : seen) first.insert(id[0]);
    // With 39 digits the first can only be 0, 1, 2 or 3, and 3 is rarer because the range ends at
    // about 3.4e38. Asking for three of the four shows the spread without making the test fail by
    // chance.
    EXPECT_GE(first.size(), 3u);
}

TEST(SigningAddress, AddsGuidAsTheFirstOrAFurtherParameter) {
    struct Case {
        const char* setting;
        const char* want;
    };
    // The separator depends on how the setting ends: "?" when there is no query yet, "&" after a
    // parameter, and none when the setting already ends in either. A fragment has to stay last, so
    // the parameter goes in before the "#".
    const Case cases[] = {
        {"https://h/electronicsignature/index.jsp", "https://h/electronicsignature/index.jsp?guid=123"},
        {"https://h/find?x=1", "https://h/find?x=1&guid=123"},
        {"https://h/find?", "https://h/find?guid=123"},
        {"https://h/find?x=1&", "https://h/find?x=1&guid=123"},
        {"https://h/p#top", "https://h/p?guid=123#top"},
    };
    for (const Case& c : cases) EXPECT_EQ(SigningAddress(c.setting, "123"), c.want) << c.setting;
    // The value is percent-encoded. A raw "&" would end the parameter early and the service would
    // read only "1 2" as the guid.
    EXPECT_EQ(SigningAddress("https://h/p", "1 2&3"), "https://h/p?guid=1%202%263");
}

// Only a refusal saying the party "can not be verified" is turned into this text. For any other
// the result is empty, which tells the caller to show the insurer's own message.
TEST(RicaText, NamesTheCellNumberFirst) {
    EXPECT_EQ(RicaMessage("The party with idnumber 800 can not be verified", "0821", "800"),
              "According to the system the cell phone number 0821 is not registered to the ID number 800 (RICA). "
              "Please use one of the other options for acceptance.");
    EXPECT_EQ(RicaMessage("The party with idnumber 800 is unknown", "0821", "800"), "");
}

// ---- against the fake insurer ----

class AcceptanceServices : public testing::ServiceTest {};

// Runs the same download against five replies, then looks at what the log keeps. The signature
// must reach the caller whole and appear in no log.
TEST_F(AcceptanceServices, DownloadDecodesTheSignatureAndRedactsItInTheLog) {
    // The sample includes a byte above 127 and line breaks, so a download that treated the
    // signature as text would not return it unchanged.
    const std::string png = "\x89PNG\r\n\x1a\nsignature";
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool ok;
        std::string err;
        std::string bytes;
    };
    // A reply without data, or with empty data, is not Ok but has no error text, because nothing
    // has been signed yet. Data that cannot be decoded has its own message, so the two can be told
    // apart.
    const Case cases[] = {
        {"image", 200, "{\"data\":\"" + EncodeBase64(png) + "\",\"id\":\"7\"}", true, "", png},
        {"no data", 200, "{\"id\":\"7\"}", false, "", ""},
        {"empty data", 200, "{\"data\":\"\"}", false, "", ""},
        {"not Base64", 200, "{\"data\":\"%%%not base64%%%\"}", false, kUndecodableSignature, ""},
        {"refused", 404, "{\"message\":\"nothing\"}", false, "", ""},
    };
    for (const Case& c : cases) {
        fake_.Reply(TServiceAddress::ESignatureRESTURL, "GET", JsonReply(c.status, c.body));
        const TSignatureDownload d =
            ESignatureDownload(fake_.AddressOf(TServiceAddress::ESignatureRESTURL) + "?guid=42", "adviser", "pw");
        EXPECT_EQ(d.Ok, c.ok) << c.name;
        // For a refused call the wording is left open and only has to be present. The exact text
        // is compared for status 200.
        if (c.status == 200) EXPECT_EQ(d.ErrMsg, c.err) << c.name;
        else EXPECT_FALSE(d.ErrMsg.empty()) << c.name;
        EXPECT_EQ(d.Bytes, c.bytes) << c.name;
        EXPECT_EQ(d.Log.find(EncodeBase64(png)), std::string::npos) << c.name;
        EXPECT_EQ(fake_.LastRequest().Param("guid"), "42");
        // Basic authentication sends the user name and password joined by a colon, in Base64.
        EXPECT_EQ(fake_.LastRequest().Header("Authorization"), "Basic " + EncodeBase64("adviser:pw"));
    }
    fake_.Reply(TServiceAddress::ESignatureRESTURL, "GET", JsonReply(200, cases[0].body));
    const TSignatureDownload d = ESignatureDownload(fake_.AddressOf(TServiceAddress::ESignatureRESTURL), "a", "b");
    // Only the value is masked. The field's name and the other fields stay readable, so the log
    // still shows that a signature arrived and for which id.
    EXPECT_NE(d.Log.find(std::string("DATA=") + kRedacted), std::string::npos) << d.Log;
    EXPECT_NE(d.Log.find("ID=7"), std::string::npos) << d.Log;
    // The program's own log is checked as well as the text returned with the result, since the
    // signature could leak through either.
    EXPECT_EQ(LogText().find(EncodeBase64(png)), std::string::npos);
}

class USSDRequest : public testing::ServiceTest {
protected:
    // Sets up the whole conversation: the searches answer from the list in turn, and the other
    // three calls succeed. The list needs at least one reply, since the index is worked out from
    // its size minus one. Calling it again starts from the first reply of the new list.
    void Script(const std::vector<std::pair<int, std::string>>& searches) {
        // The handler runs after this function has returned, so it holds the replies and the
        // counter through shared pointers. That also lets a lambda that is not mutable advance the
        // counter, and keeps copies of it in step.
        auto replies = std::make_shared<std::vector<std::pair<int, std::string>>>(searches);
        auto next = std::make_shared<std::size_t>(0);
        fake_.Handle(TServiceAddress::ETASearchURL, "GET", [replies, next](const TRecordedRequest&) {
            // Once the list is used up the last reply repeats, so a single entry answers any
            // number of searches.
            const auto& r = (*replies)[std::min(*next, replies->size() - 1)];
            ++*next;
            return JsonReply(r.first, r.second);
        });
        fake_.Reply(TServiceAddress::ETAFarolux, "POST", JsonReply(200, "{}"));
        fake_.Reply(TServiceAddress::ETACancelURL, "PUT", JsonReply(200, "{}"));
        fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "POST", JsonReply(200, R"({"acceptanceGuid":"g-1"})"));
    }
    // Gives the calls as method and address key in the order they were made, so a test can compare
    // the whole sequence in one check.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const TRecordedRequest& r : fake_.Requests()) out.push_back(r.Method + " " + r.Key);
        return out;
    }
    const TUSSDParty party_{"8001015009087", "Thandi", "Nkosi", "0821234567", "thandi@example.test"};
    // The ID number and names match those of party_, so the record found is that of the person
    // being asked.
    const std::string active_ =
        R"([{"etaUniqueId":"u-1","status":"active","firstNames":"Thandi","surname":"Nkosi","idNumber":"8001015009087"}])";
};

TEST_F(USSDRequest, NoEtaFoundCreatesOneSearchesAgainAndAsksForTheUSSD) {
    // A 404 with this message means there is no ETA yet. It leads to creating one and does not
    // stop the request, while the 500 in the failure test does.
    Script({{404, R"({"message":"No ETA found for this id"})"}, {200, active_}});
    const TUSSDRequestResult r = RequestUSSD(party_, "REF 1", "P1", "adviser", "pw", false);
    EXPECT_EQ(r.Stage, TUSSDStage::Requested) << r.ErrMsg;
    ASSERT_TRUE(r.ETALog.has_value());
    EXPECT_NE(r.ETALog->find("Thandi Nkosi"), std::string::npos);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GET ETA_SEARCH", "POST ETA_FAROLUX", "GET ETA_SEARCH",
                                                 "POST ACCEPTANCE_URL"}));
    // The acceptance call comes last, so the last request is the one that carries the quote's
    // reference.
    EXPECT_EQ(nlohmann::json::parse(fake_.LastRequest().Body)["quoteReferenceNumber"], "REF 1");
}

// An inactive ETA is handled like a missing one: create, then search again. No cancel call is made
// for it.
TEST_F(USSDRequest, AnEtaFoundButNotActiveIsMadeAgainAndSearchedBeforeTheUSSD) {
    const std::string expired =
        R"([{"etaUniqueId":"u-0","status":"EXPIRED","firstNames":"Old","surname":"Record","idNumber":"8001015009087"}])";
    // The two records carry different names, so the log text shows which search it came from.
    Script({{200, expired}, {200, active_}});
    const TUSSDRequestResult r = RequestUSSD(party_, "REF 2", "P2", "adviser", "pw", false);
    EXPECT_EQ(r.Stage, TUSSDStage::Requested) << r.ErrMsg;
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GET ETA_SEARCH", "POST ETA_FAROLUX", "GET ETA_SEARCH",
                                                 "POST ACCEPTANCE_URL"}));
    // The compliance text is the second search's, of the ETA just made.
    ASSERT_TRUE(r.ETALog.has_value());
    EXPECT_NE(r.ETALog->find("Thandi Nkosi"), std::string::npos) << *r.ETALog;
    EXPECT_EQ(r.ETALog->find("Old Record"), std::string::npos) << *r.ETALog;
}

TEST_F(USSDRequest, ActiveEtaIsNotMadeAgainUnlessDeletingIsOn) {
    Script({{200, active_}});
    EXPECT_EQ(RequestUSSD(party_, "R", "P", "a", "b", false).Stage, TUSSDStage::Requested);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GET ETA_SEARCH", "POST ACCEPTANCE_URL"}));
    // Without this the list of calls would still begin with the two from the first run.
    fake_.ClearRequests();
    // Deleting first: the search after the cancellation finds none, so one is made.
    Script({{200, active_}, {404, R"({"message":"NO ETA FOUND"})"}, {200, active_}});
    EXPECT_EQ(RequestUSSD(party_, "R", "P", "a", "b", true).Stage, TUSSDStage::Requested);
    // The three searches use up the three replies: the active ETA is cancelled, the second search
    // finds none, one is created, and the third finds it active. The "none" reply is in capitals
    // here and mixed case in the earlier test, so the case of the message does not matter.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GET ETA_SEARCH", "PUT ETA_CANCEL", "GET ETA_SEARCH",
                                                 "POST ETA_FAROLUX", "GET ETA_SEARCH", "POST ACCEPTANCE_URL"}));
}

// The stage tells the caller how far the request got, and the error text is the service's own
// message.
TEST_F(USSDRequest, FailuresSayWhereTheyStopped) {
    Script({{500, R"({"message":"search is down"})"}});
    TUSSDRequestResult r = RequestUSSD(party_, "R", "P", "a", "b", false);
    EXPECT_EQ(r.Stage, TUSSDStage::SearchFailed);
    EXPECT_EQ(r.ErrMsg, "search is down");
    EXPECT_FALSE(r.ETALog.has_value());

    Script({{200, active_}});
    // This has to follow Script, which sets a successful reply for the same address.
    fake_.Reply(TServiceAddress::AcceptanceFaroluxURL, "POST",
                JsonReply(400, R"({"message":"The party with idnumber 8001015009087 can not be verified"})"));
    r = RequestUSSD(party_, "R", "P", "a", "b", false);
    EXPECT_EQ(r.Stage, TUSSDStage::CreateFailed);
    EXPECT_TRUE(r.ETALog.has_value());  // kept whatever followed
    // The insurer's refusal is handed on in a form RicaMessage recognises, so the adviser can be
    // shown the explanation instead.
    EXPECT_NE(RicaMessage(r.ErrMsg, party_.CellNumber, party_.ID), "");
}

}  // namespace
}  // namespace vx
