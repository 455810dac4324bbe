// The fast-track document of a one-life quote against JSON written by hand, and the
// eligibility flag of the insurer's reply.
#include "services/fasttrack.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/tests/scopedzone.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::TScopedZone;

// Compares the fast-track JSON of a quote first as a whole with a literal and then by single
// fields, under a clock that stands still so that the time written for "now" is known. SetUp
// installs the clock and fills one quote and its keyed stores; the later fixture tests change a
// few stored values and ask TFastTrackClass for the text again. What comes back is parsed before
// fields are read or documents compared, so layout does not count. The reading of the insurer's
// reply needs no quote and is tested outside the fixture.
class TFastTrackClock final : public IClock {
public:
    // The value carries no zone: it is wall time in whatever zone is in force, so the same
    // 10:20:30 is a different instant once a test switches zones.
    TDateTime Now() const override { return EncodeDateTime(2021, 11, 7, 10, 20, 30, 0); }
};

// The stored values are untidy on purpose: leading and trailing blanks, empty answers and text
// where a number belongs, so that the expected document also shows how each is treated.
class FastTrack : public ::testing::Test {
protected:
    void SetUp() override {
        // Set afresh for each test, so a country applied by one test does not carry over into the
        // next.
        ApplyCountry(0);
        SetClock(&clock_);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {1, 1, 0});  // life 1, applicant 2
        q_.SetBrokerageCode("HC77");
        q_.SetIntermediaryCode("BR001");
        q_.SetReferenceNo("REF-0002");
        // The setters below name no life, so the position has to be chosen first. A failed ASSERT
        // here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
        q_.SetLifeAssuredFirstName(" Sipho");
        q_.SetLifeAssuredSecondName("Themba ");
        q_.SetLifeAssuredSurname("Dlamini");
        q_.SetLifeAssuredGender("M");
        q_.SetLifeAssuredID("8005125009085");
        q_.SetLifeAssuredResedentialAddress1("5 Long Street");
        q_.SetLifeAssuredResedentialAddress2("Cape Town");
        q_.SetLifeAssuredResedentialAddressCode("8001");
        q_.SetLifeAssuredCellNumber("0835550123");
        q_.SetLifeAssuredHeight(1.8);
        q_.SetLifeAssuredWeight(90.5);
        ASSERT_TRUE(q_.SelectApplicant("2"));
        // The leading 2 is the applicant's number, not the life's; this line is the source of
        // "language": "English".
        q_.Store(TQuoteStore::FullApplication)->Add("2_rbSection1ContractEnglish=TRUE");
        // The blanks around " Dlamini " and " 1" are gone in the document, and the empty
        // POLITICALLY_EXPOSED comes out as true, where "N" gives false.
        for (const char* kv : {"POLITICALLY_EXPOSED=", "ACCOUNT_HOLDER_SURNAME= Dlamini ", "ACCOUNT_HOLDER_NAME=Sipho",
                               "ACCOUNT_NUMBER=123", "ACCOUNT_TYPE_STR=Savings", "BANK_CODE=ABSA",
                               "BRANCH_CODE=632005", "DEDUCTION_DATE= 1"})
            q_.Store(TQuoteStore::PremiumPayerDetails)->Add(kv);
        // The _1 suffix ties an answer to life 1. "abc" is written as distance 0 rather than
        // raised as an error, and the empty discount choice becomes INCREASE_COVER.
        for (const char* kv : {"VECHILE_INSURANCE_CLAIM_1=N", "DISTANCE_TRAVELLED_1=abc", "KSTI_DRIVER_1=Y",
                               "APPLY_DISCOUNT_1="})
            q_.Store(TQuoteStore::FastTrackInterActive)->Add(kv);
        // The two habits shrink to the codes "1" and "N", while an FTQ key loses its suffix and
        // becomes a question's code. _DRINKIN_HABIT_OLD must leave no trace in the document.
        for (const char* kv : {"_SMOKING_HABIT_1=1 - 10 per day", "_DRINKIN_HABIT_1=Does not drink/consume alcohol",
                               "FTQ01_1=N", "FTQ02_1=Y", "_DRINKIN_HABIT_OLD=nothing it knows"})
            q_.Store(TQuoteStore::FastTrackMedicalQuestions)->Add(kv);
        for (const char* kv : {"NAME0=Ayanda", "SURNAME0=Dlamini", "ID0=0101015009087", "PERCENTAGE0=100",
                               "RELATIONSHIP0=SPOUSE"})
            q_.Store(TQuoteStore::Beneficiaries)->Add(kv);
        // A date as a day count from 1899-12-30: 44501.5 is noon on 2021-11-01, which the document
        // gives as the submitted time of consent level 0.
        q_.Store(TQuoteStore::FastTrackAcceptance)->SetValues("BRANDCONSENTYES_DATE_2", FloatToStr(44501.5));
    }
    // TearDown runs before the members are destroyed, so the installed pointer is withdrawn while
    // clock_ still exists.
    void TearDown() override { SetClock(nullptr); }

    TQuoteTestEnvironment env_;
    TFastTrackClock clock_;
    TKDesignerQuoteDataEntity q_;
};

// Evens out spacing but keeps the order of keys, so a comparison through it also fails when
// members are written in another order.
std::string CanonicalJson(const std::string& json) { return TDocJson::parse(json).dump(); }

TEST_F(FastTrack, DocumentOfAOneLifeQuote) {
    struct Zone {
        const char* zone;
        const char* now;
    };
    // Both rows expect the +02:00 offset. In UTC0, 10:20:30 is 12:20:30+02:00; JST-9 is nine hours
    // ahead of UTC, so 10:20:30 there is 01:20:30 UTC, or 03:20:30+02:00. The stored consent date
    // stays at 12:00 in both zones.
    for (const Zone& z : {Zone{"UTC0", "2021-11-07T12:20:30+02:00"}, Zone{"JST-9", "2021-11-07T03:20:30+02:00"}}) {
        TScopedZone scoped(z.zone);
        const std::string doc = TFastTrackClass::FastTrackToJSON(q_, true, "");
        EXPECT_EQ(doc.find('\n'), std::string::npos);
        // The ids are the document's own numbering: "1" is the life, who is also payer and policy
        // holder, and "2" is the beneficiary, not applicant 2 of the quote.
        EXPECT_EQ(CanonicalJson(doc), CanonicalJson(std::string(R"({
          "brokerHouseCode": "HC77", "brokerCode": "BR001", "submitForAcceptance": true,
          "policy": {
            "quoteNumber": "REF-0002", "zoruUser": true,
            "premiumPayer": {"rolePlayerId": "1", "accountHolderSurname": "Dlamini", "accountHolderInitials": "S",
                             "accountNumber": "123", "accountType": "Savings", "bank": "ABSA",
                             "branchCode": "632005", "deductionDay": 1},
            "policyHolders": [{"rolePlayerId": "1", "percentage": 100, "consent": [
                {"decision": 1, "level": 0, "submitted": "2021-11-01T12:00:00+02:00"},
                {"decision": 1, "level": 1, "submitted": ")") + z.now + R"("}]}],
            "benefits": [{"productId": 1, "benefitId": 1,
              "lives": [{"rolePlayerId": "1",
                         "avocationDetail": {"partakeInAvocationConsideredDangerousInd": false},
                         "underwritingDetail": {"height": 1.8, "weight": 90.5, "smokingHabit": "1", "alcoholHabit": "N",
                           "underwritingQuestionAndAnswers": [
                             {"questionType": "MEDICAL_FASTTRACK", "code": "FTQ01", "answer": "N"},
                             {"questionType": "MEDICAL_FASTTRACK", "code": "FTQ02", "answer": "Y"}]},
                         "vehicleInsurance": {"vehicleAccidentClaimsInThreeYears": false,
                                              "distanceTravelledByRoadLastYear": 0,
                                              "vehicleShortTermInsurance": true, "discountType": "INCREASE_COVER"}}],
              "beneficiaries": [{"rolePlayerId": "2", "percentageShare": 100,
                                 "policyHolderRelationship": {"policyHolder": {"rolePlayerId": "1", "percentage": 100},
                                                              "relationshipCode": "SPOUSE"}}]}],
            "roleplayers": [
              {"type": "natural", "rolePlayerId": "1", "natural": true,
               "addresses": [{"addressType": "RESIDENTIAL", "addressLine1": "5 Long Street",
                              "addressLine2": "Cape Town", "postalCode": "8001"},
                             {"addressType": "POSTAL"}],
               "contactNumbers": [{"contactType": "CELLPHONE", "number": "0835550123"}],
               "emails": [{"emailType": "PERSONAL"}],
               "politicallyExposed": true, "gender": "Male", "idNumber": "8005125009085", "initials": "ST",
               "firstName": " Sipho", "surname": "Dlamini", "language": "English"},
              {"type": "natural", "rolePlayerId": "2", "natural": true, "politicallyExposed": false,
               "idNumber": "0101015009087", "firstName": "Ayanda", "surname": "Dlamini"}
            ]
          }
        })")) << z.zone;
    }
}

TEST_F(FastTrack, CountryBeneficiariesAndAnswers) {
    ApplyCountry(1);
    TDocJson doc = TDocJson::parse(TFastTrackClass::FastTrackToJSON(q_, false, "Z-9"));
    // Under country 1 the policy holder has no consent list at all, rather than an empty one.
    EXPECT_EQ(doc["policy"]["policyHolders"][0].dump(), R"({"rolePlayerId":"1","percentage":100})");
    EXPECT_EQ(doc["policy"]["zoruReferenceNumber"], "Z-9");
    // The consent entries checked below are written under country 0 only in this test, so it has
    // to be back before the next document.
    ApplyCountry(0);

    // No beneficiaries, no YES date, an exposure answer of N and a reduced premium.
    q_.Store(TQuoteStore::Beneficiaries)->Clear();
    // With no date stored, level 0 is still written: decision 0 and day count zero, which reads
    // 1899-12-30.
    q_.Store(TQuoteStore::FastTrackAcceptance)->Clear();
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("POLITICALLY_EXPOSED", "N");
    q_.Store(TQuoteStore::FastTrackInterActive)->SetValues("APPLY_DISCOUNT_1", " R");
    q_.Store(TQuoteStore::FastTrackInterActive)->SetValues("DISTANCE_TRAVELLED_1", "15000");
    doc = TDocJson::parse(TFastTrackClass::FastTrackToJSON(q_, false, ""));
    // Refers into doc, so doc must not be assigned again while benefit is in use.
    const TDocJson& benefit = doc["policy"]["benefits"][0];
    EXPECT_FALSE(benefit.contains("beneficiaries"));
    // The beneficiary was the second role player; without one the life stands alone.
    EXPECT_EQ(doc["policy"]["roleplayers"].size(), 1u);
    EXPECT_FALSE(doc["policy"]["roleplayers"][0]["politicallyExposed"]);
    EXPECT_EQ(doc["policy"]["policyHolders"][0]["consent"][0].dump(),
              R"({"decision":0,"level":0,"submitted":"1899-12-30T00:00:00+02:00"})");
    EXPECT_EQ(benefit["lives"][0]["vehicleInsurance"]["discountType"], "REDUCE_PREMIUM");
    EXPECT_EQ(benefit["lives"][0]["vehicleInsurance"]["distanceTravelledByRoadLastYear"], 15000);
    EXPECT_FALSE(doc["policy"].contains("zoruReferenceNumber"));
    EXPECT_EQ(doc.dump().find("sourcetype"), std::string::npos);
    EXPECT_EQ(doc.dump().find("uid"), std::string::npos);
}

// Names that begin with a letter outside ASCII give whole-letter initials, and the
// document is still written.
TEST_F(FastTrack, InitialsOfNamesBeginningOutsideAsciiAreWholeLetters) {
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.SetLifeAssuredFirstName("\xC3\x89tienne");      // Étienne
    q_.SetLifeAssuredSecondName("\xC5\x9E\xC3\xBCkr\xC3\xBC");  // Şükrü
    // The literal is split because a hex escape takes in all hex digits that follow, and the e and
    // b of "ebnem" are hex digits.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ACCOUNT_HOLDER_NAME", "\xC5\x9E" "ebnem");
    const std::string json = TFastTrackClass::FastTrackToJSON(q_, false, "");
    ASSERT_FALSE(json.empty());
    const std::string doc = TDocJson::parse(json).dump();
    // Both letters take two bytes in UTF-8, so an initial cut after one byte would be half a
    // letter and would not match.
    EXPECT_NE(doc.find("\"initials\":\"\xC3\x89\xC5\x9E\""), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"accountHolderInitials\":\"\xC5\x9E\""), std::string::npos) << doc;
}

TEST_F(FastTrack, AShareThatIsNoNumberStopsTheDocumentAndKeepsThePositions) {
    // Unlike the distance, a share has no fallback: an empty one raises an error that names its
    // key.
    q_.Store(TQuoteStore::Beneficiaries)->SetValues("PERCENTAGE0", "");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    try {
        TFastTrackClass::FastTrackToJSON(q_, false, "");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("PERCENTAGE0"), std::string::npos) << e.what();
    }
    // The life chosen before the call must still be the chosen one after the exception has passed
    // through.
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    // Put right first, so that the second throw can come from the deduction day alone.
    q_.Store(TQuoteStore::Beneficiaries)->SetValues("PERCENTAGE0", "100");
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("DEDUCTION_DATE", "first");
    EXPECT_THROW(TFastTrackClass::FastTrackToJSON(q_, false, ""), EConvertError);
}

TEST(FastTrackReply, EligibilityFlag) {
    struct Case {
        const char* json;
        bool flag;
    };
    // The flag needs the member to be there and true; an empty reply or a different member set to
    // true gives false.
    for (const Case& c : {Case{"", false}, Case{R"({"exeedsSumAtRiskOrHasLOAImpairmentForALife":true})", true},
                          Case{R"({"exeedsSumAtRiskOrHasLOAImpairmentForALife":false})", false},
                          Case{R"({"other":true})", false}})
        EXPECT_EQ(TFastTrackClass::exeedsSumAtRiskOrHasLOAImpairmentForALife(c.json), c.flag) << c.json;
    // Text that is not JSON raises no flag; the caller tells an unreadable reply apart.
    EXPECT_FALSE(TFastTrackClass::exeedsSumAtRiskOrHasLOAImpairmentForALife("<html>"));
    // Cut off inside the member's name, so it opens like the real reply but does not parse.
    EXPECT_FALSE(TFastTrackClass::exeedsSumAtRiskOrHasLOAImpairmentForALife(R"({"exeedsSumAtRiskOrHasLOA)"));
}

}  // namespace
}  // namespace vx
