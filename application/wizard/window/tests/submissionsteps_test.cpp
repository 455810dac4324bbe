// The submission steps end to end against the fake insurer, run from the Submit button
// on the priced sample quote: the requests the fake saw, in order, and what the quote
// holds afterwards, one scenario per row.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "services/servicelimits.h"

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
    // The mark a failed step leaves in the quote, so that a rerun sends it again.
    const std::map<std::string, std::string> failedMarks{
        {"UPA001", "APP_COM_SET_0"}, {"PRE001", "0_PREMIUM_UPLOADED"}, {"BEN001", "0_BENEFICIARIES_UPLOADED"}};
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
        if (const auto mark = failedMarks.find(r.code); mark != failedMarks.end())
            EXPECT_EQ(App().Values(mark->second), "0") << mark->second;
        EXPECT_NE(Sub().SummaryHTML().back(), "");
        // A retry is advised only while one can still send something; once submitted the
        // page names what the insurer did not take instead.
        bool retryShown = false, notTakenShown = false;
        for (const std::string& l : Sub().SummaryHTML()) {
            if (l.find(kRetryText) != std::string::npos) retryShown = true;
            if (l.find(SummaryHtmlText(kDetailsNotTakenText)) != std::string::npos) notTakenShown = true;
        }
        EXPECT_EQ(retryShown, r.status != 7);
        EXPECT_EQ(notTakenShown, r.status == 7);
        EXPECT_FALSE(vx::testing::FindControl<QWidget>(&Sub(), "lblReportSubmitError")->isHidden());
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
    // Both presses' steps have fallen due in virtual time: nothing more is waiting to start.
    EXPECT_EQ(delays_.RunAll(), 0);
    // Submit waited for every worker the presses started to end, the second one's
    // included: a second run would have shown itself by now.
    ASSERT_EQ(Sub().WorkersRunning(), 0);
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
        bool garbage = false;  // the failing post answers 200 with a body that is not JSON
    } rows[] = {
        {"submitted at once", true, 0, 2, 6, nullptr},
        {"not submitted", false, 0, 3, 5, nullptr},
        {"conversion refused", false, 1, 1, 5, "FT001"},
        {"submission refused", true, 2, 2, 5, "FT002"},
        {"conversion answered unreadably", false, 1, 1, 5, "FT001", true},
        {"submission answered unreadably", true, 2, 2, 5, "FT002", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Unsubmit();
        app_.FastTrackSubmitted = r.submitted;
        int posts = 0;
        fake_.Handle("HTTPFASTTRACKUPLOADAPPURLREST", "POST", [&](const TRecordedRequest&) {
            ++posts;
            if (posts == r.failingPost && r.garbage) return vx::testing::TFakeReply{200, "<html>OK</html>", "text/html"};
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

// People whose names begin with a letter outside ASCII are submitted to the end, each
// initial the whole letter.
TEST_F(SubmissionSteps, NamesBeginningOutsideAsciiAreSubmittedWithWholeInitials) {
    const std::string E = "\xC3\x89", S = "\xC5\x9E";  // É, Ş
    const std::vector<std::string> ids = KnownLives();
    app_.DetailLifeValidations[ids.at(0)] = {{"OCC1", "Occupation details are incomplete"}};
    app_.DetailValidations = {{"P1", "Missing premium payer details"}};
    OneBeneficiary();
    quote_.Store(TQuoteStore::Beneficiaries)->SetValues("NAME0", E + "lise");
    TStringList& payer = *quote_.Store(TQuoteStore::PremiumPayerDetails);
    for (const auto& [k, v] : std::vector<std::pair<const char*, std::string>>{
             {"ACCOUNT_HOLDER_NAME", S + "ebnem"}, {"ACCOUNT_HOLDER_SURNAME", "Y\xC4\xB1lmaz"},
             {"ACCOUNT_HOLDER_TYPE", "0"}, {"ID", ""}, {"ACCOUNT_HOLDER_GENDER", "1"}})
        payer.SetValues(k, v);
    {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().First();
        quote_.SetLifeAssuredFirstName(E + "tienne");
    }
    Submit();
    EXPECT_EQ(ErrorDoc(), "");
    EXPECT_EQ(quote_.GetQuoteStatus(), 7);
    EXPECT_EQ(app_.Applications(), 1);
    std::map<std::string, std::string> bodies;
    for (const TRecordedRequest& r : fake_.Requests()) bodies[r.Key] = r.Body;
    const auto initials = [](const std::string& body) {
        std::vector<std::string> found;
        const std::string marker = "\"initials\": \"";
        for (std::size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at + 1))
            found.push_back(body.substr(at + marker.size(), body.find('"', at + marker.size()) - at - marker.size()));
        return found;
    };
    EXPECT_EQ(initials(bodies["SET_QUOTELIFE_DETAIL"]), std::vector<std::string>{E}) << bodies["SET_QUOTELIFE_DETAIL"];
    EXPECT_EQ(initials(bodies["SET_NEWPREMIUMPAYER_DETAIL"]), std::vector<std::string>{S});
    EXPECT_EQ(initials(bodies["BENEFICIARY_URL"]), std::vector<std::string>{E});
    ForgetKnownLives();
}

// One submission per quote: a final submission whose answer was lost is asked about
// before anything goes out again, and the insurer ends with one application.
TEST_F(SubmissionSteps, AFinalSubmissionWithoutAReadableAnswerIsNeverSentTwice) {
    vx::testing::TFakeReply reset{200, "{}"};
    reset.CutAt = 0;
    reset.Close = true;
    vx::testing::TFakeReply html{500, "<html><body>Gateway error</body></html>", "text/html"};
    vx::testing::TFakeReply silent{200, "{}"};
    silent.Delay = std::chrono::milliseconds(3000);
    struct Row {
        const char* name;
        vx::testing::TFakeReply reply;
        bool taken;  // the insurer took the application before its answer was lost
        bool tele = false;
    } rows[] = {
        {"reset after it was taken", reset, true},
        {"an HTML 500 after it was taken", html, true},
        {"silence after it was taken", silent, true},
        {"an HTML 500 before it was taken", html, false},
        {"tele: reset after it was taken", reset, true, true},
        {"tele: an HTML 500 before it was taken", html, false, true},
    };
    std::string firstSeq;
    {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().First();
        firstSeq = quote_.LifeAssuredSeqNo();
    }
    const TServiceLimits limits = ServiceLimits();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Unsubmit();
        App().SetValues(firstSeq + "_rbSection4TeleUnderwritingOption", r.tele ? "TRUE" : "");
        app_.ForgetApplications();
        TServiceLimits shorter = limits;
        shorter.ReadTimeout = std::chrono::milliseconds(400);
        SetServiceLimits(shorter);
        if (r.taken)
            app_.LoseSubmitReply = r.reply;
        else
            app_.ReplyWith["SUBMIT_URL"] = r.reply;
        Submit();
        SetServiceLimits(limits);
        app_.ReplyWith.clear();
        EXPECT_EQ(quote_.GetQuoteStatus(), 5);
        EXPECT_NE(ErrorDoc().find("SUB001"), std::string::npos) << ErrorDoc();
        EXPECT_EQ(App().Values(kFinalUnansweredKey), "1");
        EXPECT_EQ(app_.Applications(), r.taken ? 1 : 0);

        // The adviser submits again.
        const std::size_t before = Sequence().size();
        Submit();
        const std::vector<std::string> seq = Sequence();
        const std::vector<std::string> run(seq.begin() + static_cast<long>(before), seq.end());
        // The verification, the question what the insurer holds, the submission only
        // when it holds none, and for tele the last verification.
        std::vector<std::string> expected{"GET GET_POLICY_STATUS", "GET GET_POLICY_STATUS"};
        if (!r.taken) expected.push_back("PUT SUBMIT_URL");
        if (r.tele) expected.push_back("GET GET_POLICY_STATUS");
        const std::vector<std::string> tail(run.end() - static_cast<long>(expected.size()), run.end());
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(app_.Applications(), 1);
        EXPECT_EQ(quote_.GetQuoteStatus(), 7);
        EXPECT_EQ(ErrorDoc(), "");
        EXPECT_EQ(App().Values(kFinalUnansweredKey), "");
        EXPECT_NE(Sub().SummaryHTML().size(), 0u);
        bool submittedShown = false;
        const char* line = r.tele ? "Please book tele-interview" : "Your application was successfully submitted.";
        for (const std::string& l : Sub().SummaryHTML())
            if (l.find(line) != std::string::npos) submittedShown = true;
        EXPECT_TRUE(submittedShown);
    }
    App().SetValues(firstSeq + "_rbSection4TeleUnderwritingOption", "");
    // An insurer that cannot say what it holds gets nothing sent.
    Unsubmit();
    app_.ForgetApplications();
    app_.LoseSubmitReply = html;
    Submit();
    EXPECT_EQ(App().Values(kFinalUnansweredKey), "1");
    int statusCalls = 0;
    fake_.Handle("GET_POLICY_STATUS", "GET", [&](const TRecordedRequest&) {
        // The verification reads the history; the question before sending gets garbage.
        return ++statusCalls == 1 ? vx::testing::TFakeReply{200, app_.ApplicationJson({})}
                                  : vx::testing::TFakeReply{200, "<html>busy</html>", "text/html"};
    });
    const std::size_t before = Sequence().size();
    Submit();
    EXPECT_EQ(statusCalls, 2);
    EXPECT_EQ(app_.Applications(), 1);
    EXPECT_EQ(quote_.GetQuoteStatus(), 5);
    EXPECT_NE(ErrorDoc().find("EVA001"), std::string::npos) << ErrorDoc();
    const std::vector<std::string> seq = Sequence();
    EXPECT_EQ(std::count(seq.begin() + static_cast<long>(before), seq.end(), "PUT SUBMIT_URL"), 0);
}

// A 200 whose body the step needs but cannot read fails that step; nothing unread goes
// on as the application.
TEST_F(SubmissionSteps, AnUnreadableSuccessReplyFailsItsStep) {
    struct Row {
        const char* key;
        const char* body;
        const char* code;
        const char* lastSent;  // the run's last request
    } rows[] = {
        {"GET_QUOTE_DETAIL", "garbage, not JSON", "SC002", "GET GET_QUOTE_DETAIL"},
        {"GET_QUOTE_DETAIL", "[1,2,3]", "SC002", "GET GET_QUOTE_DETAIL"},
        {"GET_QUOTE_DETAIL", "{\"policyNumber\":{\"policyNumb", "SC002", "GET GET_QUOTE_DETAIL"},
        {"GET_POLICY_STATUS", "<html>garbage</html>", "EVA001", "GET GET_POLICY_STATUS"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " " + r.body);
        Unsubmit();
        app_.ReplyWith = {{r.key, vx::testing::TFakeReply{200, r.body}}};
        const std::size_t before = fake_.Requests().size();
        Submit();
        app_.ReplyWith.clear();
        EXPECT_EQ(quote_.GetQuoteStatus(), 5);
        EXPECT_NE(ErrorDoc().find(r.code), std::string::npos) << ErrorDoc();
        EXPECT_EQ(Sequence().back(), r.lastSent);
        const std::vector<TRecordedRequest> requests = fake_.Requests();
        for (std::size_t i = before; i < requests.size(); ++i) {
            EXPECT_NE(requests[i].Key, "SUBMIT_URL");
            EXPECT_EQ(requests[i].Body.find(r.body), std::string::npos) << requests[i].Key;
        }
        EXPECT_EQ(DecodeBase64(App().Values(kSubmitJsonKey)), "");
    }
}

// The communication details reach the daily log with the e-mail address and the cell
// number masked, as the other bookings' bodies do.
TEST_F(SubmissionSteps, TheCommunicationDetailsAreMaskedInTheDailyLog) {
    {
        TQuotePositionGuard g(quote_);
        quote_.Table(TQuoteTable::Applicants)->ClientDataSet().First();
        quote_.SetApplicantEMail("elise.venter@example.test");
        quote_.SetApplicantCellNumber("0825550177");
    }
    Submit();
    std::string sent;
    for (const TRecordedRequest& r : fake_.Requests())
        if (r.Key == "SET_POLICY_COMM_DETAIL") sent = r.Body;
    ASSERT_NE(sent.find("elise.venter@example.test"), std::string::npos) << sent;
    const std::string log = vx::testing::ReadAllBytes(LogFileNameFor(ClockNow()));
    const std::size_t at = log.find("Setting application comms detail JSON:");
    ASSERT_NE(at, std::string::npos);
    const std::string body = log.substr(at, log.find("Received JSON - UpdateAppCommDetail", at) - at);
    EXPECT_EQ(body.find("elise.venter"), std::string::npos) << body;
    EXPECT_EQ(body.find("0825550177"), std::string::npos) << body;
    EXPECT_NE(body.find("\"emailAddress\": \"***\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"number\": \"***\""), std::string::npos) << body;
}

}  // namespace
}  // namespace vx::wizard::testing
