// Acceptance records over fixture quotes: the key format, the loading of one record,
// the policyholder's record and the all-accepted rule.
#include "quotemodel/acceptance.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/utils.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::TScopedState;

using Type = TAcceptanceObjectType;
using Kind = TAcceptanceType;

// Exercises the path from the stored key/value text of a quote to an acceptance record, and from
// the stored acceptances to the answer whether everybody who must accept has done so. A test first
// calls Build, then writes values under keys ending in a number and a role letter, and finally
// loads a record through a TAcceptanceObjManager or asks one of its static checks. The quote has a
// current life and a current applicant, which the helpers move and write through, so a row must be
// selected before its values are set. Several tests also check that the code under test leaves
// both positions where they were.
class Acceptance : public ::testing::Test {
protected:
    // The program's own number format: decimal comma, blank thousands.
    void SetUp() override {
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = ' ';
    }
    // Lives 1 and 2 with one benefit each; applicant 3 (not a life).
    void Build(int lives = 2) {
        // Starts the quote afresh, so a test can call Build a second time on the same q_. The
        // applicant is numbered after the lives: two lives make it 3, one life makes it 2. Its row
        // must be current before the ID and client number are set, because the setters name no
        // row.
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {lives, 1, 0});
        GoToApplicant(std::to_string(lives + 1));
        q_.SetApplicantID("7502205012089");
        q_.SetApplicantCRMClientID(900);
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
    }
    // Makes applicant seq the same person as life 1.
    void MakeLifeOneTheApplicant() {
        // The client number goes to whichever applicant row is current, replacing the 900 from
        // Build, so the intended applicant must be current before the call. Life 1 stays selected
        // afterwards; a test that needs another life must select it again.
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
        q_.SetApplicantCRMClientID(q_.LifeAssuredCRMClientID());
    }
    // An applicant needs two rows, its own and a life role that points to it by number.
    // AppendQuoteRow runs no cascade and leaves the tables where they stood, so the new applicant
    // does not become current.
    void AddApplicant(const std::string& seq, const std::string& id = {}) {
        AppendQuoteRow(q_, TQuoteTable::Applicants, {{"SEQ_NO", seq}, {"quote_code", q_.Code()}, {"ID", id}});
        AppendQuoteRow(q_, TQuoteTable::AppLifeRole,
                       {{"CLIENT_ROLE", "2"}, {"QUOTE_CODE", q_.Code()}, {"QUOTE_CLIENT_SEQ_NO", seq}});
    }
    // The current applicant row (choosing an applicant's role does not move it).
    void GoToApplicant(const std::string& seq) {
        // Returning from inside the loop is what leaves the found row current. FAIL ends just this
        // helper, not the calling test, which would go on with the cursor past the last row.
        TMemTable& rows = q_.Table(TQuoteTable::Applicants)->ClientDataSet();
        for (rows.First(); !rows.Eof(); rows.Next())
            if (q_.ApplicantSeqNo() == seq) return;
        FAIL() << "no applicant " << seq;
    }
    TStringList& Store() { return *q_.Store(TQuoteStore::FastTrackAcceptance); }
    // Writes the type key alone, with no dates or signature. The default 1 is a signature; 2 is a
    // remote signature, 3 a USSD acceptance still under way, 4 a confirmed one, and 5 a manual
    // upload.
    void Accept(const std::string& suffix, int kind = 1) {
        Store().SetValues("ACCEPTANCE_TYPE_" + suffix, std::to_string(kind));
    }

    // Members are built in this order and destroyed in reverse, so the service doubles and the
    // application database exist before the quote and outlive it.
    TQuoteTestEnvironment env_;
    TScopedState<TFormatSettings> format_{FormatSettings()};
    TKDesignerQuoteDataEntity q_;
};

TEST_F(Acceptance, KeySuffixIsTheNumberAndTheRolePlayersLetter) {
    struct Case {
        const char* seq;
        Type type;
        const char* suffix;
    } cases[] = {{"1", Type::cLife, "1L"}, {"2", Type::cApplicant, "2A"}, {"0", Type::cPremiumPayer, "0P"}};
    Build();
    TAcceptanceObjManager m(&q_);
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptanceKeySuffix(c.seq, c.type), c.suffix);
        EXPECT_EQ(m.GetAcceptanceObject(c.seq, c.type)->GetSequenceNumber(), c.suffix);
    }
    // A value outside the enumeration gives an empty letter.
    EXPECT_EQ(TAcceptanceObj::GetAcceptanceObjectType(static_cast<Type>(7)), "");
}

TEST_F(Acceptance, StoredTypeDecidesWhatIsLoaded) {
    Build();
    // Acceptance and loading are separate questions: type 3 loads its dates and log although it is
    // not yet an acceptance. Text that is not wholly a number counts as not set, so "4x" is not
    // read as 4, and then nothing else is loaded. "260" is 256 + 4, which leaves 4 in the low
    // byte.
    struct Case {
        const char* stored;
        Kind kind;
        bool accepted;
        const char* text;
        bool datesLoaded;
    } cases[] = {
        {"4", Kind::acceptUSSD, true, "USSD", true},
        {"3", Kind::acceptingUSSD, false, "", true},
        {"1", Kind::acceptSignature, true, "Signature", true},
        {"2", Kind::acceptRemoteSignature, true, "QR Code", true},
        {"abc", Kind::acceptNotSet, false, "", false},
        {"", Kind::acceptNotSet, false, "", false},
        {"4x", Kind::acceptNotSet, false, "", false},
        {"260", Kind::acceptUSSD, true, "USSD", true},  // the low byte is the kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The store is shared by the cases, so it is emptied to keep one case's values out of the
        // next.
        Store().Clear();
        Store().SetValues("ACCEPTANCE_TYPE_1L", c.stored);
        // One date is written with a comma and the next with a point. Both must be read, whatever
        // decimal separator is set: 44501,5 becomes 44501.5 and 44502.25 stays as it is.
        Store().SetValues("ETA_DATE_1L", "44501,5");
        Store().SetValues("TC_DATE_1L", "44502.25");
        Store().SetValues("USSD_LOG_1L", StringToBase64("sent <ok> & done"));
        // The name is loaded even though no such file is there; a missing file matters for type 5,
        // which is not among these cases.
        Store().SetValues("UPLOAD_PDF_1L", "/nowhere.pdf");
        TAcceptanceObjManager m(&q_);
        m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
        const TAcceptanceObj& r = *m.GetAcceptanceObject("1", Type::cLife);
        EXPECT_EQ(r.AcceptanceType(), c.kind);
        EXPECT_EQ(r.HaveAcceptance(), c.accepted);
        EXPECT_EQ(TAcceptanceObj::GetAcceptanceTypeString(r.AcceptanceType()), c.text);
        EXPECT_DOUBLE_EQ(r.ETADateAccept(), c.datesLoaded ? 44501.5 : 0);
        EXPECT_DOUBLE_EQ(r.TandCAcceptDate(), c.datesLoaded ? 44502.25 : 0);
        EXPECT_EQ(r.USSDLog(), c.datesLoaded ? "sent <ok> & done" : "");
        EXPECT_EQ(r.UploadedPDFFilename(), c.datesLoaded ? "/nowhere.pdf" : "");
    }
}

TEST_F(Acceptance, ConfirmedUSSDWithoutDatesIsAcceptedWithEveryDateZero) {
    Build();
    Accept("1L", 4);
    TAcceptanceObjManager m(&q_);
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
    const TAcceptanceObj& r = *m.GetAcceptanceObject("1", Type::cLife);
    EXPECT_TRUE(r.HaveAcceptance());
    for (TDateTime d : {r.ETADateAccept(), r.TandCAcceptDate(), r.RPARAcceptDate(), r.ROAAcceptDate(),
                        r.SignatureDate(), r.BrandConsentYesDate(), r.BrandConsentNoDate()})
        EXPECT_EQ(d, 0);
}

TEST_F(Acceptance, ManualUploadCountsOnlyWhileItsFileExists) {
    Build();
    const std::string file = env_.Dir().File("signed.pdf");
    Accept("2A", 5);
    Store().SetValues("UPLOAD_PDF_2A", file);
    // The check goes by number and letter: this quote has no applicant 2, as number 2 is a life
    // here, yet the key 2A is still read.
    EXPECT_FALSE(TAcceptanceObjManager::HasRolePlayerAccepted(q_, "2", Type::cApplicant));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // next check looks for it.
    std::ofstream(file) << "%PDF-1.4";
    EXPECT_TRUE(TAcceptanceObjManager::HasRolePlayerAccepted(q_, "2", Type::cApplicant));
}

TEST_F(Acceptance, OneRecordPerNumberAndKind) {
    Build();
    TAcceptanceObjManager m(&q_);
    TAcceptanceObj* life = m.GetAcceptanceObject("1", Type::cLife);
    EXPECT_EQ(m.GetAcceptanceObject("1", Type::cLife), life);
    EXPECT_NE(m.GetAcceptanceObject("1", Type::cApplicant), life);
    // Numbers are compared whole: "10" must not find the record of "1". With 1L, 1A and 10L the
    // count is 3, the repeated request having added nothing.
    EXPECT_NE(m.GetAcceptanceObject("10", Type::cLife), life);
    EXPECT_EQ(m.Count(), 3);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
}

TEST_F(Acceptance, LoadingStartsFromAClearedRecordAndAnEmptyStoreChangesNothing) {
    Build();
    TAcceptanceObjManager m(&q_);
    TAcceptanceObj* r = m.GetAcceptanceObject("1", Type::cLife);
    // Set on the record directly, not in the store, so it survives the next call just because an
    // empty store ends the load before the record is cleared.
    r->SetAcceptanceType(Kind::acceptSignature);
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);  // empty store: untouched
    EXPECT_TRUE(r->HaveAcceptance());
    EXPECT_EQ(m.Count(), 1);
    m.PopulateAcceptanceObjectFromDataEntity("2", Type::cLife);
    EXPECT_EQ(m.Count(), 1);  // nothing made either

    Accept("1L", 1);
    Store().SetValues("ROA_DATE_1L", "44000");
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
    EXPECT_DOUBLE_EQ(r->ROAAcceptDate(), 44000);
    // An empty date must overwrite the 44000 of the previous load with 0 in the same record, which
    // r still points to.
    Store().SetValues("ROA_DATE_1L", "");
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
    EXPECT_EQ(r->ROAAcceptDate(), 0);

    // An acceptance taken back: nothing of the earlier load stays.
    Store().SetValues("ROA_DATE_1L", "44000");
    Store().SetValues("REMOTE_WEB_1L", "https://sign.example.test/x");
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
    ASSERT_EQ(r->RemoteSignatureWEBURL(), "https://sign.example.test/x");
    // The date and the address are still in the store. They vanish from the record because loading
    // clears it first and type 0 then loads nothing more.
    Store().SetValues("ACCEPTANCE_TYPE_1L", "0");
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
    EXPECT_FALSE(r->HaveAcceptance());
    EXPECT_EQ(r->ROAAcceptDate(), 0);
    EXPECT_EQ(r->RemoteSignatureWEBURL(), "");
}

TEST_F(Acceptance, SignaturesReadTheStoreAsItIsNow) {
    Build();
    // The length 8 is given explicitly for the PNG signature, whose bytes are not all printable;
    // they must come through Base64 unchanged.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "body";
    Accept("1L", 1);
    // The surrounding blanks must be gone from both the decoded image and the returned Base64
    // text.
    Store().SetValues("LOCAL_SIG_1L", " " + StringToBase64(png) + " ");
    Store().SetValues("REMOTE_SIG_1L", StringToBase64("remote"));
    TAcceptanceObjManager m(&q_);
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
    TAcceptanceObj& r = *m.GetAcceptanceObject("1", Type::cLife);
    EXPECT_EQ(r.SignatureBMP(), png);
    EXPECT_EQ(r.SignatureBMPStr(), StringToBase64(png));
    EXPECT_EQ(r.RemoteSignatureBMP(), "remote");
    // No new load follows: the record fetches signatures from the store when asked, unlike the
    // dates, which are copied at loading.
    Store().SetValues("LOCAL_SIG_1L", "");
    EXPECT_EQ(r.SignatureBMP(), "");
    EXPECT_EQ(r.SignatureBMPStr(), "");
}

TEST_F(Acceptance, ConsentDatesAreThoseOfTheRecordsOwnApplicant) {
    Build();
    AddApplicant("4", "6601015009087");
    // Applicant 3 has just a yes and applicant 4 just a no, so an answer taken from the wrong
    // applicant shows up at once.
    Store().SetValues("BRANDCONSENTYES_DATE_3", "44100");
    Store().SetValues("BRANDCONSENTNO_DATE_4", "44200");
    for (const char* s : {"3A", "4A", "1L", "2L"}) Accept(s);
    GoToApplicant("3");  // the current applicant row is 3 throughout

    TAcceptanceObjManager m(&q_);
    m.PopulateAcceptanceObjectFromDataEntity("4", Type::cApplicant);
    const TAcceptanceObj& four = *m.GetAcceptanceObject("4", Type::cApplicant);
    EXPECT_EQ(four.BrandConsentYesDate(), 0);
    EXPECT_DOUBLE_EQ(four.BrandConsentNoDate(), 44200);
    m.PopulateAcceptanceObjectFromDataEntity("2", Type::cLife);  // not an applicant: no consent
    EXPECT_EQ(m.GetAcceptanceObject("2", Type::cLife)->BrandConsentYesDate(), 0);
    EXPECT_EQ(q_.ApplicantSeqNo(), "3");

    // A life who is the main applicant carries that applicant's answer.
    MakeLifeOneTheApplicant();
    // Moves away from applicant 3, so life 1 can get the 44100 only by matching its client number
    // to that applicant, not by using the current row or its own number 1.
    GoToApplicant("4");
    m.PopulateAcceptanceObjectFromDataEntity("1", Type::cLife);
    EXPECT_DOUBLE_EQ(m.GetAcceptanceObject("1", Type::cLife)->BrandConsentYesDate(), 44100);
    EXPECT_EQ(m.GetAcceptanceObject("1", Type::cLife)->BrandConsentNoDate(), 0);
    EXPECT_EQ(q_.ApplicantSeqNo(), "4");
}

TEST_F(Acceptance, PolicyholderIsTheFirstLifeWhenItIsTheApplicantElseTheApplicant) {
    Build();
    // The two records hold different types, 2 and 4, so the type shows which one was loaded. No
    // load is called here; GetApplicantAcceptanceObject does it itself.
    Accept("3A", 2);
    Accept("1L", 4);
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    TAcceptanceObjManager m(&q_);
    TAcceptanceObj* holder = m.GetApplicantAcceptanceObject();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetSequenceNumber(), "3A");
    EXPECT_EQ(holder->AcceptanceType(), Kind::acceptRemoteSignature);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");

    MakeLifeOneTheApplicant();
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    holder = m.GetApplicantAcceptanceObject();
    EXPECT_EQ(holder->GetSequenceNumber(), "1L");
    EXPECT_EQ(holder->AcceptanceType(), Kind::acceptUSSD);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
}

TEST_F(Acceptance, SingleLifeWhoIsTheApplicantDependsOnItsOwnRecord) {
    Build(1);  // life 1, applicant 2
    MakeLifeOneTheApplicant();
    // Applicant 2 is the same person as life 1 and is not asked separately: 1L alone settles the
    // result, and 2A is never stored.
    EXPECT_FALSE(TAcceptanceObjManager::IsAllAccepted(q_));
    Store().SetValues("ETA_DATE_1L", "44000");  // a store that is not empty, nothing accepted
    EXPECT_FALSE(TAcceptanceObjManager::IsAllAccepted(q_));
    Accept("1L");
    EXPECT_TRUE(TAcceptanceObjManager::IsAllAccepted(q_));
}

TEST_F(Acceptance, EveryRolePlayerWhoMustAcceptIsAsked) {
    Build();  // lives 1, 2; applicant 3 is not a life
    // Belongs to a life the quote does not have; it makes the store non-empty without accepting
    // for anyone.
    Store().SetValues("ETA_DATE_9L", "1");
    EXPECT_FALSE(TAcceptanceObjManager::IsAllAccepted(q_));
    Accept("1L");
    Accept("2L");
    EXPECT_FALSE(TAcceptanceObjManager::IsAllAccepted(q_));  // the applicant has not accepted
    Accept("3A");
    EXPECT_TRUE(TAcceptanceObjManager::IsAllAccepted(q_));

    // A separate premium payer must accept; one who is the applicant is not asked.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ID", "8001015009080");
    EXPECT_FALSE(TAcceptanceObjManager::IsAllAccepted(q_));
    Accept("0P", 4);
    EXPECT_TRUE(TAcceptanceObjManager::IsAllAccepted(q_));
    Store().SetValues("ACCEPTANCE_TYPE_0P", "");
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ID", "7502205012089");
    EXPECT_TRUE(TAcceptanceObjManager::IsAllAccepted(q_));

    // Life 2 without main benefits is not asked.
    Store().SetValues("ACCEPTANCE_TYPE_2L", "3");
    EXPECT_FALSE(TAcceptanceObjManager::IsAllAccepted(q_));
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    // Life 2 has a single benefit, so changing its type leaves no main one. Its stored type is
    // still 3; the answer changes because the life is no longer asked.
    q_.SetBenefitType("L");
    EXPECT_TRUE(TAcceptanceObjManager::IsAllAccepted(q_));
}

TEST_F(Acceptance, NobodyToAskIsAllAcceptedAndPositionsAreKept) {
    Build(1);
    MakeLifeOneTheApplicant();
    // Life 1 is still selected, so this changes its one benefit. As the applicant is the same
    // person, nobody remains to be asked, and the result is true with nothing accepted.
    q_.SetBenefitType("L");
    EXPECT_TRUE(TAcceptanceObjManager::IsAllAccepted(q_));

    Build();
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    GoToApplicant("3");
    AddApplicant("4");
    Accept("3A");
    Accept("4A");
    Accept("1L");
    Accept("2L");
    // Neither position is on the first row when the check runs, so a check that moved through the
    // rows without going back would be noticed.
    GoToApplicant("4");
    EXPECT_TRUE(TAcceptanceObjManager::IsAllAccepted(q_));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.ApplicantSeqNo(), "4");
}

}  // namespace
}  // namespace vx
