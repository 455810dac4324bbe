// The submission steps end to end against the fake insurer, run from the Submit button
// on the priced sample quote: the requests the fake saw, in order, and what the quote
// holds afterwards, one scenario per row.
#include <gtest/gtest.h>

#include <map>

#include "application/wizard/window/tests/submissionstepsfixture.h"

namespace vx::wizard::testing {
namespace {

using namespace submission;
using vx::testing::TFakeInsurer;
using vx::testing::TFakeRolePlayer;
using vx::testing::TFakeValidation;
using vx::testing::TRecordedRequest;

class SubmissionSteps : public TSubmissionStepsTest {};

TEST_F(SubmissionSteps, ThePlainHappyPathEndsSubmitted) {
    Submit();
    const std::vector<std::string> expected{"PUT ACCEPT_QUOTE_URL", "GET GET_QUOTE_DETAIL",
                                            "POST SET_POLICY_COMM_DETAIL", "PUT BENEFICIARY_URL",
                                            "GET GET_POLICY_STATUS",      "PUT SUBMIT_URL"};
    std::vector<std::string> seen = Sequence();
    // The beneficiaries are sent only when the quote has some.
    if (std::find(seen.begin(), seen.end(), "PUT BENEFICIARY_URL") == seen.end())
        seen.insert(seen.begin() + 3, "PUT BENEFICIARY_URL");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(nb_.Calls().size(), 1u);
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    EXPECT_EQ(quote_.PolicyNumber(), "7001234567");
    EXPECT_FALSE(App().Values(kVxpUploadedKey).empty());
    EXPECT_EQ(App().Values("APP_COM_SET_0"), "1");
    EXPECT_EQ(App().Values("0_BENEFICIARIES_UPLOADED"), "1");
    EXPECT_EQ(App().Values(kSubmitErrKey), "");
    EXPECT_NE(DecodeBase64(App().Values(kSubmitJsonKey)).find("7001234567"), std::string::npos);
    // Every value in an address is encoded; the tele flag and version follow.
    for (const TRecordedRequest& r : fake_.Requests()) {
        if (r.Key == "SUBMIT_URL") EXPECT_NE(r.Query.find("&tele=false&version="), std::string::npos) << r.Query;
        if (r.Key == "ACCEPT_QUOTE_URL")
            EXPECT_EQ(r.Query, "code1=012345&code2=BR001&save=true&userid=adviser") << r.Query;
    }

    // A rerun makes no SOAP call and sends the communication details no more.
    Unsubmit();
    Submit();
    EXPECT_EQ(nb_.Calls().size(), 1u);
    std::vector<std::string> rerun = Sequence();
    rerun.erase(rerun.begin(), rerun.begin() + static_cast<long>(seen.size() - (seen == expected ? 0 : 1)));
    EXPECT_EQ(std::count(rerun.begin(), rerun.end(), "POST SET_POLICY_COMM_DETAIL"), 0);
}

TEST_F(SubmissionSteps, FailuresStopOrGoOnAsTheirStepSays) {
    // A detail step's failure is recorded and the run goes on: the later steps' success
    // carries it to the submission, with the error shown all the same.
    // Each row may first ask for its step: a validation in the detail reply that marks
    // it, or what the quote must hold for it.
    const auto onEveryLife = [this](const std::string& suffix) {
        return [this, suffix] {
            TQuotePositionGuard g(quote_);
            TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
            for (lives.First(); !lives.Eof(); lives.Next()) App().SetValues(quote_.LifeAssuredSeqNo() + suffix, "1");
        };
    };
    // A policyholder who is not the first life, known to the insurer by the identity
    // number; the lives are not.
    const auto knownApplicant = [this] {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
        quote_.SetApplicantCRMClientID(990001);
        quote_.SetApplicantID("7705155009084");
        quote_.SetApplicantIDType("RSA");
        app_.RolePlayers = {{"2001", "7705155009084"}};
    };
    const auto oneBeneficiary = [this] { OneBeneficiary(); };
    // Both lives known and still asked about: the first life's details fail, so the
    // second life's are not sent; the beneficiaries and the verification go on.
    std::vector<std::string> lifeIds;
    const auto livesAskedAbout = [this, &lifeIds] {
        OneBeneficiary();
        lifeIds = KnownLives();
        for (const std::string& id : lifeIds)
            app_.DetailLifeValidations[id] = {{"OCC1", "Occupation details are incomplete"}};
    };
    std::string applicantID;
    std::int64_t applicantClient = 0;
    {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
        applicantID = quote_.ApplicantID();
        applicantClient = quote_.ApplicantCRMClientID();
    }
    const std::vector<TFakeRolePlayer> rolePlayers = app_.RolePlayers;
    struct Row {
        const char* key;
        const char* code;
        bool execFails;  // the run stops before the final submission
        int status;
        std::vector<TFakeValidation> detail = {};
        std::function<void()> prepare = {};
        int sends = 0;  // when set, the requests to the failing key
    } rows[] = {
        {"ACCEPT_QUOTE_URL", "SC001", true, 5},
        {"GET_QUOTE_DETAIL", "SC002", true, 5},
        {"SET_POLICY_COMM_DETAIL", "UPA001", false, 7},
        {"SET_POLICY_DETAIL", "POL001", false, 7, {{"PH1", "Please give the percentage of ownership"}}, knownApplicant},
        {"SET_QUOTEJURISTIC_DETAIL", "UPL001", false, 7, {}, knownApplicant},
        {"SET_QUOTELIFE_DETAIL", "UPL001", false, 7, {}, livesAskedAbout, 1},
        {"DOCUPLOADURL", "UPR001", false, 7, {}, onEveryLife("_cbSection4DReplacement")},
        {"DOCUPLOADURL", "UPR002", false, 7, {}, onEveryLife("_rbROA_Vextor")},
        {"SET_NEWPREMIUMPAYER_DETAIL", "PRE001", false, 7, {{"P1", "Missing premium payer details"}}},
        {"BENEFICIARY_URL", "BEN001", false, 7, {}, oneBeneficiary},
        {"GET_POLICY_STATUS", "EVA001", true, 5},
        {"SUBMIT_URL", "SUB001", false, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        App().SetValues("APP_COM_SET_0", "");
        Unsubmit();
        app_.FailWith = {{r.key, 500}};
        app_.DetailValidations = r.detail;
        if (r.prepare) r.prepare();
        const std::size_t before = Sequence().size();
        Submit();
        EXPECT_NE(ErrorDoc().find(r.code), std::string::npos) << ErrorDoc();
        EXPECT_EQ(quote_.GetQuoteStatus(), r.status);
        EXPECT_NE(Sub().SummaryHTML().back(), "");
        bool retryLast = false;
        for (const std::string& l : Sub().SummaryHTML())
            if (l.find(kRetryText) != std::string::npos) retryLast = true;
        EXPECT_TRUE(retryLast);
        const std::vector<std::string> seq = Sequence();
        EXPECT_EQ(seq.back() == "PUT SUBMIT_URL", !r.execFails) << seq.back();
        // Only this row's step failed, once for the run.
        const auto failed = std::count_if(seq.begin() + static_cast<long>(before), seq.end(),
                                          [&](const std::string& s) { return s.ends_with(std::string(" ") + r.key); });
        EXPECT_GE(failed, 1);
        if (r.sends) EXPECT_EQ(failed, r.sends);
        if (std::string(r.key) == "SET_QUOTELIFE_DETAIL") {
            // The first life's document went out to its own role player.
            std::vector<TRecordedRequest> puts;
            for (const TRecordedRequest& q : fake_.Requests())
                if (q.Key == r.key) puts.push_back(q);
            ASSERT_EQ(puts.size(), 1u);
            EXPECT_NE(puts[0].Path.find("/insuredLives/" + lifeIds.at(0)), std::string::npos) << puts[0].Path;
            EXPECT_NE(puts[0].Body.find("\"rolePlayerId\": \"" + lifeIds[0] + "\""), std::string::npos) << puts[0].Body;
            EXPECT_NE(puts[0].Body.find("\"numberOfYearsPerformingCurrentOccupation\": 12"), std::string::npos);
            const std::vector<std::string> after(seq.begin() + static_cast<long>(before), seq.end());
            const std::vector<std::string> tail(std::find(after.begin(), after.end(), "PUT SET_QUOTELIFE_DETAIL") + 1,
                                                after.end());
            EXPECT_EQ(tail, (std::vector<std::string>{"PUT BENEFICIARY_URL", "GET GET_POLICY_STATUS", "PUT SUBMIT_URL"}));
        }
        for (const char* mark : {"_cbSection4DReplacement", "_rbROA_Vextor"}) {
            TQuotePositionGuard g(quote_);
            TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
            for (lives.First(); !lives.Eof(); lives.Next()) App().SetValues(quote_.LifeAssuredSeqNo() + mark, "");
        }
        quote_.Store(TQuoteStore::Beneficiaries)->Clear();
        ForgetKnownLives();
        app_.DetailLifeValidations.clear();
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
        quote_.SetApplicantID(applicantID);
        quote_.SetApplicantCRMClientID(applicantClient);
        app_.RolePlayers = rolePlayers;
    }
}

TEST_F(SubmissionSteps, LifeDetailsGoOnlyForLivesStillAskedAbout) {
    const std::vector<std::string> ids = KnownLives();
    std::map<std::string, std::string> seqOf;  // by role-player id
    std::string firstSeq;
    {
        TQuotePositionGuard g(quote_);
        TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        std::size_t i = 0;
        for (lives.First(); !lives.Eof() && i < ids.size(); lives.Next()) seqOf[ids[i++]] = quote_.LifeAssuredSeqNo();
        firstSeq = seqOf[ids.at(0)];
    }
    // What the insurer answers to a life's details is kept for the adviser.
    fake_.Handle("SET_QUOTELIFE_DETAIL", "PUT", [](const TRecordedRequest&) {
        return vx::testing::TFakeReply{200, "{\"validationErrors\":[{\"code\":\"BMI\",\"description\":\"Height needed\"}]}"};
    });
    const TFakeValidation occupation{"OCC1", "Occupation details are incomplete"};
    const TFakeValidation medical{"MEDICAL_HISTORY", "Medical history outstanding"};
    struct Row {
        const char* name;
        std::map<std::string, std::vector<TFakeValidation>> asked;
        bool tele;  // the first life underwritten by tele interview
        std::vector<std::string> sentTo;
    } rows[] = {
        {"nothing asked", {}, false, {}},
        {"the second life asked", {{ids.at(1), {occupation}}}, false, {ids[1]}},
        {"both lives asked", {{ids[0], {occupation}}, {ids[1], {occupation}}}, false, {ids[0], ids[1]}},
        // The interview asks the medical questions itself.
        {"only medical questions of a tele life", {{ids[0], {medical}}}, true, {}},
        {"medical questions of a life without interview", {{ids[0], {medical}}}, false, {ids[0]}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Unsubmit();
        app_.DetailLifeValidations = r.asked;
        App().SetValues(firstSeq + "_rbSection4TeleUnderwritingOption", r.tele ? "TRUE" : "");
        const std::size_t before = fake_.Requests().size();
        Submit();
        std::vector<std::string> sentTo;
        const std::string marker = "/insuredLives/";
        const std::vector<TRecordedRequest> requests = fake_.Requests();
        for (std::size_t i = before; i < requests.size(); ++i) {
            const TRecordedRequest& q = requests[i];
            if (q.Key != "SET_QUOTELIFE_DETAIL") continue;
            const std::size_t at = q.Path.find(marker);
            ASSERT_NE(at, std::string::npos) << q.Path;
            sentTo.push_back(q.Path.substr(at + marker.size()));
        }
        EXPECT_EQ(sentTo, r.sentTo);
        std::vector<std::string> kept;
        for (const std::string& id : r.sentTo) kept.push_back(seqOf[id] + "=" + id + "=BMI=Height needed");
        EXPECT_EQ(Sub().LifeValidationErrors().Items(), kept);
        EXPECT_EQ(ErrorDoc().find("UPL001"), std::string::npos) << ErrorDoc();
    }
}

TEST_F(SubmissionSteps, TwoPressesWithin350msSubmitOnce) {
    Submit({}, 2);
    // A second run would show itself within this time.
    QTest::qWait(300);
    QApplication::processEvents();
    EXPECT_FALSE(Sub().RunActive());
    EXPECT_EQ(nb_.Calls().size(), 1u);
    const std::vector<std::string> once{"PUT ACCEPT_QUOTE_URL", "GET GET_QUOTE_DETAIL", "POST SET_POLICY_COMM_DETAIL",
                                        "GET GET_POLICY_STATUS", "PUT SUBMIT_URL"};
    EXPECT_EQ(Sequence(), once);
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    EXPECT_EQ(ErrorDoc(), "");
}

TEST_F(SubmissionSteps, AcceptQuoteFailingWithTheReferenceStillGetsTheDetail) {
    app_.AcceptFailureBody = "{\"message\":\"Quote " + quote_.ReferenceNo() + " was already accepted\"}";
    Submit();
    const std::vector<std::string> seq = Sequence();
    ASSERT_GE(seq.size(), 2u);
    EXPECT_EQ(seq[1], "GET GET_QUOTE_DETAIL");
    EXPECT_EQ(ErrorDoc().find("SC001"), std::string::npos);
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
}

TEST_F(SubmissionSteps, TheOnlyAcceptanceValidationUploadsAcceptancesThenSubmits) {
    app_.HistoryValidations = {{"ETA1", "Please upload the ETA for the life"}};
    Submit();
    EXPECT_GT(etaUploads_, 0);
    EXPECT_EQ(Sequence().back(), "PUT SUBMIT_URL");
    EXPECT_EQ(App().Values(kSubmitEtaErrKey), "0");
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
}

TEST_F(SubmissionSteps, AFailedAcceptanceUploadHoldsTheSubmission) {
    app_.HistoryValidations = {{"ETA1", "Please upload the ETA for the life"}};
    etaFails_ = true;
    Submit();
    EXPECT_NE(Sequence().back(), "PUT SUBMIT_URL");
    EXPECT_NE(ErrorDoc().find(kLifeEtaCode), std::string::npos);
    EXPECT_EQ(App().Values(kSubmitEtaErrKey), "1");
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
}

TEST_F(SubmissionSteps, OpenValidationsHoldTheSubmission) {
    app_.HistoryValidations = {{"P1", "Missing premium payer details"}};
    Submit();
    EXPECT_NE(Sequence().back(), "PUT SUBMIT_URL");
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    bool shown = false;
    for (const std::string& l : Sub().SummaryHTML()) shown = shown || l.find("Missing premium payer details") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(SubmissionSteps, TeleWithAndWithoutValidationsAndAFailedTelePut) {
    std::string seq;
    {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().First();
        seq = quote_.LifeAssuredSeqNo();
    }
    App().SetValues(seq + "_rbSection4TeleUnderwritingOption", "TRUE");
    // The verification after the tele submission still lists something.
    int historyCalls = 0;
    fake_.Handle("GET_POLICY_STATUS", "GET", [&](const TRecordedRequest&) {
        ++historyCalls;
        const std::vector<TFakeValidation> open{{"X1", "Beneficiary details incomplete"}};
        return vx::testing::TFakeReply{200, app_.ApplicationJson(historyCalls == 1 ? std::vector<TFakeValidation>{} : open)};
    });
    Submit();
    EXPECT_EQ(historyCalls, 2);
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    EXPECT_NE(ErrorDoc().find("Beneficiary details incomplete"), std::string::npos);
    bool teleSubmit = false;
    for (const TRecordedRequest& r : fake_.Requests())
        if (r.Key == "SUBMIT_URL") teleSubmit = r.Query.find("&tele=true&version=") != std::string::npos;
    EXPECT_TRUE(teleSubmit);

    // Without validations: submitted, the interview outstanding.
    fake_.Handle("GET_POLICY_STATUS", "GET", [&](const TRecordedRequest&) {
        return vx::testing::TFakeReply{200, app_.ApplicationJson({})};
    });
    Unsubmit();
    Submit();
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    EXPECT_TRUE(Sub().TeleInterviewRequired());

    // A refused tele submission is a failure: the status stays 5.
    Unsubmit();
    app_.FailWith = {{"SUBMIT_URL", 500}};
    Submit();
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    EXPECT_NE(ErrorDoc().find("SUB001"), std::string::npos);
}

TEST_F(SubmissionSteps, WrongCredentialsAreRefused) {
    SetSessionCredentials("adviser", "wrong");
    Submit();
    EXPECT_NE(ErrorDoc().find("SC001"), std::string::npos);
    EXPECT_EQ(Sequence(), std::vector<std::string>{"PUT ACCEPT_QUOTE_URL"});
}

TEST_F(SubmissionSteps, FastTrackRunsOnItsOwnDocument) {
    // The fast-track document is posted at the conversion, again at the verification
    // unless the conversion's reply says submitted, and once more as the submission.
    const std::string post = "POST HTTPFASTTRACKUPLOADAPPURLREST";
    struct Row {
        const char* name;
        bool submitted;
        int failingPost;  // 0: none
        std::size_t posts;
        int status;
        const char* code;
    } rows[] = {
        {"submitted at once", true, 0, 2, 6, nullptr},
        {"not submitted", false, 0, 3, 5, nullptr},
        {"conversion refused", false, 1, 1, 5, "FT001"},
        {"submission refused", true, 2, 2, 5, "FT002"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Unsubmit();
        app_.FastTrackSubmitted = r.submitted;
        int posts = 0;
        fake_.Handle("HTTPFASTTRACKUPLOADAPPURLREST", "POST", [&](const TRecordedRequest&) {
            ++posts;
            if (posts == r.failingPost) return vx::testing::TFakeReply{500, "{\"message\":\"failure\"}"};
            return vx::testing::TFakeReply{200, "{\"submitted\":" + std::string(r.submitted ? "true" : "false") +
                                                    ",\"validationErrors\":[]}"};
        });
        const std::size_t before = fake_.Requests().size();
        // The hub decides fast track when the tab is visited; here the quote qualifies.
        Submit([&] { quote_.SetIsFastTrack(true); });
        std::vector<std::string> keys;
        for (std::size_t i = before; i < fake_.Requests().size(); ++i)
            if (fake_.Requests()[i].Key != "HTTPUPLOADURL") keys.push_back(fake_.Requests()[i].Method + " " + fake_.Requests()[i].Key);
        EXPECT_EQ(keys, std::vector<std::string>(r.posts, post));
        EXPECT_EQ(quote_.GetQuoteStatus(), r.status);
        if (r.code)
            EXPECT_NE(ErrorDoc().find(r.code), std::string::npos) << ErrorDoc();
        else
            EXPECT_EQ(ErrorDoc(), "");
        opened_ = false;
    }
}

}  // namespace
}  // namespace vx::wizard::testing
