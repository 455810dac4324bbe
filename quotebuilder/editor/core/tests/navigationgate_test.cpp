// The gate's own rules without a window: the identity-number checks on the priced
// sample quote and the application status rule.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dialogservice.h"
#include "foundation/identity.h"
#include "foundation/startupstate.h"
#include "foundation/testing/recordeddialogs.h"
#include "platform/memtable.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"

namespace vx::quoteeditor {
namespace {

// A valid South African number for the date digits given (yymmdd).
std::string SAID(const std::string& yymmdd) {
    // Six date digits and six fixed ones make the first twelve, and the thirteenth is worked out
    // from them: "770515" gives "770515500908" plus its check digit. Using the verifier's own
    // calculation keeps the numbers valid for any date passed in.
    const std::string first12 = yymmdd + "500908";
    return first12 + std::to_string(TVerifySAID::CheckDigit(first12));
}
std::string WrongCheckDigit(const std::string& id) {
    // Adds one to the last digit and wraps 9 round to 0, so the result always differs from the
    // right digit. It reads id[12], so the number must have its full thirteen digits.
    return id.substr(0, 12) + std::to_string((id[12] - '0' + 1) % 10);
}

// Starts each test from a priced quote on which the identity checks pass, so that a test spoils
// one thing and any warning can be traced to it.
class IdentityChecks : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        vx::testing::TPricedSampleQuoteTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a quote
        // that was not priced.
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        // Drops whatever was shown while the quote was being built, since the tests compare the
        // complete list of messages.
        dialogs_.Messages.clear();
        // The current country is shared state outside the fixture and some tests change it, so it
        // is remembered here and put back in TearDown.
        country_ = CountryState().CurrentCountry;
        // Both lives and the applicant carry good numbers to start with.
        SetLife(Older, SAID("770515"), "RSA");
        SetLife(Man, SAID("820515"), "RSA");
        TMemTable& applicants = quote_.Table(TQuoteTable::Applicants)->ClientDataSet();
        // The setters write to the current row, so the cursor has to stand on the applicant first.
        // The applicant gets the same number as the life Older.
        applicants.First();
        quote_.SetApplicantID(SAID("770515"));
        quote_.SetApplicantIDType("RSA");
    }
    void TearDown() override {
        CountryState().CurrentCountry = country_;
        vx::testing::TPricedSampleQuoteTest::TearDown();
    }
    // Walks the lives until the sequence number matches, because the quote's setters and getters
    // work on the row the cursor is on. The cursor stays on the row that was found. An unknown
    // number records a failure, but FAIL leaves only this helper and the test goes on.
    void SetLife(const std::string& seqNo, const std::string& id, const std::string& type) {
        TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next())
            if (quote_.LifeAssuredSeqNo() == seqNo) {
                quote_.SetLifeAssuredID(id);
                quote_.SetLifeAssuredIDType(type);
                return;
            }
        FAIL() << "no life " << seqNo;
    }
    // Moves the cursor as SetLife does, so call it before a test depends on the current life. An
    // unknown sequence number gives an empty string.
    std::string Description(const std::string& seqNo) {
        TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next())
            if (quote_.LifeAssuredSeqNo() == seqNo) return quote_.LifeAssuredDescription();
        return {};
    }
    // Reads the mark that the check leaves among the application answers: "0" once a required
    // number was missing, and empty when nothing was written.
    std::string AllHaveIDs() {
        return quote_.Store(TQuoteStore::FullApplication)->Values("REQUEST_REPORT_ALLHAVEIDS_0");
    }
    std::uint8_t country_ = 0;
};

TEST_F(IdentityChecks, GoodNumbersPassSilently) {
    EXPECT_TRUE(VerifyIdentityNumbers(quote_, true));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(IdentityChecks, EachFailureShowsItsWarningAndStopsTheWalk) {
    // Taken once, before the cases change the life, and used to build the expected warnings.
    const std::string man = Description(Man);
    struct TCase {
        const char* what;
        std::string id, type;
        bool requireIDs;
        std::vector<std::string> warnings;
        const char* allHaveIDs;
    };
    // An empty list of warnings means that the case passes. A missing number counts only when
    // numbers are required, and that is the one case that leaves the "0" mark. A missing type
    // fails even when they are not required.
    const std::vector<TCase> cases = {
        {"no number, required", "", "RSA", true,
         {"Life " + man + " does not have an identity number. This is a requirement to complete the application "
                          "process."},
         "0"},
        {"no number, not required", "", "RSA", false, {}, ""},
        {"no type", SAID("820515"), "", false, {"Please select an ID type for life " + man + "."}, ""},
        {"another birth date", SAID("820516"), "RSA", false,
         {"Life's " + man + " identity number and date of birth does NOT match. Please check that."}, ""},
        {"a wrong check digit", WrongCheckDigit(SAID("820515")), "RSA", false,
         {"Life's " + man + " identity number is incorrect. Please check that."}, ""},
        // Both checks run: two warnings in a row.
        {"another birth date and a wrong check digit", WrongCheckDigit(SAID("820516")), "RSA", false,
         {"Life's " + man + " identity number and date of birth does NOT match. Please check that.",
          "Life's " + man + " identity number is incorrect. Please check that."},
         ""},
        // Too short for the format check: no RSA checks at all.
        {"a short number", "82051550", "RSA", false, {}, ""},
        {"a passport", "A1234567", "UNKNO", false, {}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages and answers are cleared for each case. Otherwise the "0" written by the first
        // case would still be there in the later ones, which expect no mark.
        dialogs_.Messages.clear();
        quote_.Store(TQuoteStore::FullApplication)->Clear();
        SetLife(Man, c.id, c.type);
        // One column covers both results: the check has to return true exactly when no warning is
        // expected.
        EXPECT_EQ(VerifyIdentityNumbers(quote_, c.requireIDs), c.warnings.empty());
        EXPECT_EQ(dialogs_.Messages, c.warnings);
        EXPECT_EQ(AllHaveIDs(), c.allHaveIDs);
    }
}

TEST_F(IdentityChecks, NamibiaAndALockedQuotePassEverything) {
    // This number fails both the birth date and the check digit, so passing it below can only come
    // from the country or the lock.
    SetLife(Man, WrongCheckDigit(SAID("820516")), "RSA");
    CountryState().CurrentCountry = 1;
    EXPECT_TRUE(VerifyIdentityNumbers(quote_, true));
    CountryState().CurrentCountry = 0;
    quote_.SetQuoteStatus(6);
    EXPECT_TRUE(VerifyIdentityNumbers(quote_, true));
    // Checked before the last call, because that one does show a warning.
    EXPECT_TRUE(dialogs_.Messages.empty());
    // The counter-check: back at an open status and country 0, the same number is refused, so the
    // two passes above were not due to a good number.
    quote_.SetQuoteStatus(2);
    EXPECT_FALSE(VerifyIdentityNumbers(quote_, true));
}

TEST_F(IdentityChecks, AnApplicantWithoutANumberIsNamedBeforeAnyLife) {
    // The life has no number either. The single message expected below therefore shows that the
    // applicant is looked at first and that the walk ends with him.
    SetLife(Man, "", "RSA");
    TMemTable& applicants = quote_.Table(TQuoteTable::Applicants)->ClientDataSet();
    applicants.First();
    quote_.SetApplicantID("");
    const std::string who = quote_.ApplicantDescription();
    EXPECT_FALSE(VerifyIdentityNumbers(quote_, true));
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0], "Applicant " + who +
                                        " does not have an identity/registration number. This is a requirement to "
                                        "complete the application process.");
    EXPECT_EQ(AllHaveIDs(), "0");
}

// A host whose pages stand still and whose validation passes: only the gate's own
// rules on the quote are watched.
class TQuietHost : public IGateHost {
public:
    // Keeps a reference and not a copy, so the quote has to outlive the host.
    explicit TQuietHost(TKDesignerQuoteDataEntity& q) : q_(q) {}
    TKDesignerQuoteDataEntity* GateQuote() override { return &q_; }
    // Null unless a test sets it. The test for a missing life detail sets a real service.
    TKLumoraQuoteService* GateQuoteService() override { return service; }
    bool GateReady() override { return true; }
    void GateShowOverlay(const std::string&, bool) override {}
    bool ClientHasUnsavedEdits() override { return false; }
    bool VerifyAndApplyClient() override { return true; }
    void SelectClientIDType(bool) override {}
    void SyncApplicantLifeAssured() override {}
    bool InsuredLifeHasUnsavedEdits() override { return false; }
    bool VerifyAndApplyInsuredLife() override { return true; }
    void ClearAvailableBenefits() override {}
    bool BenefitsShowAddOrEditSubPage() override { return false; }
    bool BenefitsShowDesignerSubPage() override { return false; }
    bool BenefitsShowBenefitDetail() override { return false; }
    bool IsCurrentBenefitCalculated() override { return true; }
    void ReselectBenefitDetail() override {}
    void StartBenefitCalculation(int, int) override {}
    TPolicyInfoSubPage PolicyInfoSubPage() override { return TPolicyInfoSubPage::PolicyDetail; }
    bool VerifyPolicyInfo() override { return true; }
    bool PreparedByHasUnsavedDetails() override { return false; }
    bool VerifyAndApplyPreparedBy() override { return true; }
    bool ValidatePercentages() override { return true; }
    // Reports auto-saving as on once it has been started, so the count in autoSaves also drives
    // what the gate is told.
    bool AutoSaveOn() override { return autoSaves > 0; }
    void StartAutoSave() override { ++autoSaves; }
    bool ValidateAndCalcQuote(std::string&) override { return true; }
    void ReportsToRequestPage() override {}
    void ClearProposal() override {}
    void SaveApplicationSection() override {}
    std::string RegisteredAdviserEmail() override { return "anna@smit.co.za"; }
    // Notes just the verdict of each menu change, which lets a test see a refusal that came
    // without a message.
    void ChangeMenu(int, int, bool allowed) override { changed.push_back(allowed); }
    // Returns the opener without running it, so an entry in opened proves that the gate called it.
    // The life and the control are captured by value, as the caller's arguments may be gone by
    // then; the host itself is captured by pointer and must still exist.
    std::function<void()> LifeDetailOpener(std::int64_t life, const std::string& control) override {
        return [this, life, control] { opened.emplace_back(life, control); };
    }
    int autoSaves = 0;
    std::vector<bool> changed;
    TKLumoraQuoteService* service = nullptr;
    std::vector<std::pair<std::int64_t, std::string>> opened;

private:
    TKDesignerQuoteDataEntity& q_;
};

// The quote's benefits count, whichever life is current: with the first life's funeral
// gone, the second life still carries its benefits and the first life is
// the one in front of the adviser.
TEST_F(IdentityChecks, TheQuotesBenefitsCountWhicheverLifeIsCurrent) {
    TDataSet& roles = *quote_.DataSetOf(TQuoteTable::LifeRole);
    // Moves the quote to a life through its role rows. The benefits that are visible follow the
    // current role, which is what the deletion below depends on.
    const auto standOn = [&](const std::string& seqNo) {
        for (roles.First(); !roles.Eof(); roles.Next())
            if (quote_.LifeAssuredSeqNo() == seqNo) return;
        FAIL() << "no life " << seqNo;
    };
    standOn(Older);
    // Removes only the rows visible for the current life. The two asserts confirm the starting
    // point: no benefits on this life, but still some on the quote.
    quote_.Table(TQuoteTable::Benefits)->ClientDataSet().DeleteVisibleRows();
    ASSERT_EQ(quote_.GetNumberOfBenefits(), 0);
    ASSERT_GT(quote_.GetTotalNumberOfBenefits(), 0);
    struct TCase {
        const char* what;
        int from, to;
        int autoSaves;
    };
    // The last column is the number of auto-saves expected on a changed quote: none on the way to
    // Proposal, Ovalis or Reports, one when entering Application, and one when leaving Policy
    // information.
    const TCase cases[] = {
        {"Proposal", miBenefits, miProposal, 0},
        {"Ovalis", miInsuredLives, miOvalis, 0},
        {"Reports", miInsuredLives, miReports, 0},
        {"Application", miBenefits, miApplication, 1},
        // Leaving Policy information saves a changed quote that has benefits.
        {"from Policy information", miPolicyInformation, miPreparedFor, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.Messages.clear();
        // Each case starts again from the life without benefits and with the quote marked as
        // changed, so that no case depends on what the one before it left behind.
        standOn(Older);
        quote_.SetChanged(true);
        // A new host for each case, so that autoSaves counts from zero.
        TQuietHost host(quote_);
        const TGateOutcome outcome = LoadMenu(host, c.from, c.to);
        EXPECT_TRUE(dialogs_.Messages.empty()) << (dialogs_.Messages.empty() ? "" : dialogs_.Messages[0]);
        EXPECT_TRUE(outcome.Allowed);
        EXPECT_EQ(host.autoSaves, c.autoSaves);
        // The gate may look at other lives, but it has to leave the current one where it was.
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), Older);
    }
    // A quote with no benefit on any life is still refused.
    for (roles.First(); !roles.Eof(); roles.Next()) quote_.Table(TQuoteTable::Benefits)->ClientDataSet().DeleteVisibleRows();
    dialogs_.Messages.clear();
    TQuietHost host(quote_);
    EXPECT_FALSE(LoadMenu(host, miBenefits, miProposal).Allowed);
    EXPECT_EQ(dialogs_.Messages, std::vector<std::string>{kQuoteNeedsBenefits});
}

// A life's detail that the benefits need is missing: the refusal says where it is entered
// and, once answered, leads there.
TEST_F(IdentityChecks, AMissingLifeDetailIsToldWithWhereItIsEntered) {
    TKLumoraQuoteService service(quote_);
    TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    // Unlike SetLife this does not fail on an unknown sequence number: it then leaves the cursor
    // past the end.
    const auto onLife = [&](const std::string& seqNo) {
        for (lives.First(); !lives.Eof(); lives.Next())
            if (quote_.LifeAssuredSeqNo() == seqNo) return;
    };
    onLife(Man);
    // The id is what the opener receives, so 42 below shows that the gate passed on this life's
    // client. Marital status 3 together with an education of 0 is what makes the spouse's detail
    // count as missing.
    quote_.SetLifeAssuredCRMClientID(42);
    quote_.SetLifeAssuredMaritalStatus(3);
    quote_.SetLifeAssuredSpouseEducation(0);
    const std::string who = quote_.LifeAssuredDescription();
    // Another life is put in front before the gate runs. The message still has to name the
    // incomplete one, and the opener has to get its id and not the current life's.
    onLife(Older);
    TQuietHost host(quote_);
    host.service = &service;
    EXPECT_FALSE(LoadMenu(host, miInsuredLives, miBenefits).Allowed);
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0], who + " - Please select the spouse's education.\n" +
                                        "It is entered under \"Spouse details\" in the life's details on the "
                                        "\"Insured lives\" page, which opens there now.");
    // The opener ran once, with the client's id and the control to go to. The dialogs here are
    // recorded and not shown, so no one has to answer.
    EXPECT_EQ(host.opened, (std::vector<std::pair<std::int64_t, std::string>>{{42, "SpouseEducation"}}));
    // The life in front stays the one the adviser had.
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), Older);

    // A detail the life's details do not hold is told as before, leading nowhere.
    EXPECT_EQ(LifeDetailPlace(44), nullptr);
    ASSERT_NE(LifeDetailPlace(49), nullptr);
    EXPECT_STREQ(LifeDetailPlace(49)->Control, "SpouseEducation");
    EXPECT_STREQ(LifeDetailPlace(47)->Heading, "Marital status");
}

TEST_F(IdentityChecks, NamibiaNeverOpensTheRewardsPage) {
    EXPECT_TRUE(RewardsPageOffered(0));
    EXPECT_FALSE(RewardsPageOffered(1));
    CountryState().CurrentCountry = 1;
    TQuietHost host(quote_);
    // Refused without a word: no message is shown, but ChangeMenu is still called once, with
    // false.
    EXPECT_FALSE(LoadMenu(host, miProposal, miOvalis).Allowed);
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(host.changed, std::vector<bool>{false});
    // With the country back at 0 the same move on the same host is allowed, so it was the country
    // that refused it.
    CountryState().CurrentCountry = 0;
    EXPECT_TRUE(LoadMenu(host, miProposal, miOvalis).Allowed);
}

TEST(ApplicationStatus, UnsetZeroAndOneBecomeTwo) {
    // Each pair is the status before and after. 255, 0 and 1 are raised to 2, while 2, 3 and 6
    // stay, so entering the application never sets a quote back to an earlier status.
    const std::pair<int, int> cases[] = {{255, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {6, 6}};
    for (const auto& [status, after] : cases) EXPECT_EQ(ApplicationEntryStatus(status), after) << status;
}

}  // namespace
}  // namespace vx::quoteeditor
