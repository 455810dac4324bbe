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
#include "testsupport/screens/samplequote/pricedsamplequote.h"

namespace vx::quoteeditor {
namespace {

// A valid South African number for the date digits given (yymmdd).
std::string SAID(const std::string& yymmdd) {
    const std::string first12 = yymmdd + "500908";
    return first12 + std::to_string(TVerifySAID::CheckDigit(first12));
}
std::string WrongCheckDigit(const std::string& id) {
    return id.substr(0, 12) + std::to_string((id[12] - '0' + 1) % 10);
}

class IdentityChecks : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        vx::testing::TPricedSampleQuoteTest::SetUp();
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        dialogs_.Messages.clear();
        country_ = CountryState().CurrentCountry;
        // Both lives and the applicant carry good numbers to start with.
        SetLife(Older, SAID("770515"), "RSA");
        SetLife(Man, SAID("820515"), "RSA");
        TMemTable& applicants = quote_.Table(TQuoteTable::Applicants)->ClientDataSet();
        applicants.First();
        quote_.SetApplicantID(SAID("770515"));
        quote_.SetApplicantIDType("RSA");
    }
    void TearDown() override {
        CountryState().CurrentCountry = country_;
        vx::testing::TPricedSampleQuoteTest::TearDown();
    }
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
    std::string Description(const std::string& seqNo) {
        TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next())
            if (quote_.LifeAssuredSeqNo() == seqNo) return quote_.LifeAssuredDescription();
        return {};
    }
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
    const std::string man = Description(Man);
    struct TCase {
        const char* what;
        std::string id, type;
        bool requireIDs;
        std::vector<std::string> warnings;
        const char* allHaveIDs;
    };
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
        dialogs_.Messages.clear();
        quote_.Store(TQuoteStore::FullApplication)->Clear();
        SetLife(Man, c.id, c.type);
        EXPECT_EQ(VerifyIdentityNumbers(quote_, c.requireIDs), c.warnings.empty());
        EXPECT_EQ(dialogs_.Messages, c.warnings);
        EXPECT_EQ(AllHaveIDs(), c.allHaveIDs);
    }
}

TEST_F(IdentityChecks, NamibiaAndALockedQuotePassEverything) {
    SetLife(Man, WrongCheckDigit(SAID("820516")), "RSA");
    CountryState().CurrentCountry = 1;
    EXPECT_TRUE(VerifyIdentityNumbers(quote_, true));
    CountryState().CurrentCountry = 0;
    quote_.SetQuoteStatus(6);
    EXPECT_TRUE(VerifyIdentityNumbers(quote_, true));
    EXPECT_TRUE(dialogs_.Messages.empty());
    quote_.SetQuoteStatus(2);
    EXPECT_FALSE(VerifyIdentityNumbers(quote_, true));
}

TEST_F(IdentityChecks, AnApplicantWithoutANumberIsNamedBeforeAnyLife) {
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

TEST(ApplicationStatus, UnsetZeroAndOneBecomeTwo) {
    const std::pair<int, int> cases[] = {{255, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {6, 6}};
    for (const auto& [status, after] : cases) EXPECT_EQ(ApplicationEntryStatus(status), after) << status;
}

}  // namespace
}  // namespace vx::quoteeditor
