// The application documents built from a fixture quote with two lives, an applicant
// and a premium payer, against JSON written by hand, under two machine zones; and the
// readers of the service's application JSON.
#include "services/newdazere.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "platform/exceptions.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/tests/scopedzone.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::TScopedZone;

// The time is a machine-local reading with no zone attached, so tests that switch the machine zone
// can predict how it is converted. The day also picks the log file, through
// LogFileNameFor(clock_.Now()), so changing the date here changes the file the log checks read.
class TFixedClock final : public IClock {
public:
    // The consent test relies on this reading: 10:20:30 under UTC0 is 12:20:30 at +02:00, while
    // the same reading under JST-9 is 01:20:30 UTC and so 03:20:30 at +02:00. Change the two
    // together.
    TDateTime Now() const override { return EncodeDateTime(2021, 11, 7, 10, 20, 30, 0); }
};

// POSIX zone strings, where the sign is the reverse of the usual one: JST-9 lies nine hours ahead
// of UTC. The insurer's offset in the expected documents, +02:00, falls between the two, so a date
// wrongly taken through the machine zone would come out different under at least one of them.
const char* const kZones[] = {"UTC0", "JST-9"};

// The service's application JSON for the fixture: life 1 by identity number (a
// numeric id), life 2 by name and date of birth, the applicant by identity number.
const char* kApplication = R"({
  "roleplayers": [
    {"rolePlayerId": 501, "type": "natural", "idNumber": "8005125009085", "firstName": "Thandi",
     "surname": "Mokoena", "dateOfBirth": "1980-05-12"},
    {"rolePlayerId": "502", "type": "natural", "idNumber": "", "passportNumber": "", "firstName": "john ",
     "surname": "Doe", "dateOfBirth": "1985-07-20T00:00:00Z"},
    {"rolePlayerId": "503", "type": "natural", "idNumber": "7502205012089", "firstName": "Pieter", "surname": "Botha"}
  ],
  "policyHolders": [
    {"rolePlayerId": "501", "validationErrors": [{"type": "OTHER", "description": "Not this one"}]},
    {"rolePlayerId": "503", "validationErrors": [{"type": "CONSENT", "description": "Consent missing"}]}
  ],
  "benefits": [
    {"lives": [{"rolePlayerId": "502", "validationErrors": [{"code": "UW01", "description": "Height missing"}]}]},
    {"lives": [{"rolePlayerId": "502", "validationErrors": [{"code": "UW01", "description": "Height missing"},
                                                          {"code": "UW02", "description": "Doctor missing"}]},
               {"rolePlayerId": 501, "validationErrors": []}]}
  ],
  "premiumPayer": {"validationErrors": [{"code": "PP01", "description": "Account number invalid"}]},
  "brokers": [
    {"brokerCode": "BR001", "brokerHouseCode": "HC77", "correspondenceBroker": true, "originator": true,
     "name": "A Adviser"},
    {"brokerCode": "BR999", "brokerHouseCode": "HC77", "correspondenceBroker": false, "originator": false}
  ],
  "validationErrors": [{"code": "APP01", "description": "Inception date in the past"}],
  "policyNumber": {"policyNumber": "LU1234567"},
  "policy": {"policyNumber": {"policyNumber": "OTHER"}}
})";

// Same members, same order, same values.
std::string Canon(const std::string& json) { return TDocJson::parse(json).dump(); }

// Googletest builds a new fixture object for each test, so a test may change the quote's stores
// and people without putting them back. Process-wide settings such as the clock and the country
// are not part of the object, which is why SetUp sets them again and TearDown takes the clock
// away.
class Dazere : public ::testing::Test {
protected:
    // The setters write to whichever life, benefit or applicant is selected, so each block starts
    // by selecting its person. Answers in the stores carry the sequence number as a prefix
    // instead, as in 1_ for life 1, and can be added whatever the selection. ASSERT_TRUE stops
    // SetUp if a selection fails, before values land on the wrong person.
    void SetUp() override {
        ApplyCountry(0);
        SetClock(&clock_);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {2, 1, 0});  // lives 1 and 2, one benefit each; applicant 3
        TStringList& fa = *q_.Store(TQuoteStore::FullApplication);

        ASSERT_TRUE(q_.SelectLifeAssured("1"));
        q_.SetLifeAssuredFirstName("Thandi");
        q_.SetLifeAssuredSurname("Mokoena");
        q_.SetLifeAssuredGender("F");
        q_.SetLifeAssuredTitle(2);
        q_.SetLifeAssuredID("8005125009085");
        q_.SetLifeAssuredDateOfBirth(EncodeDate(1980, 5, 12));
        q_.SetLifeAssuredInteractiveOption(0);
        // Several of these are edge cases for the tele-interview document. The admin share "x" is
        // not a number and goes out as 0, the telephone number has spaces around it and goes out
        // trimmed and split into 011 and 5551234, and the alcohol answer 4 still leaves
        // alchoholUser false with no alcoholHabit.
        for (const char* kv :
             {"1_TELE_1=", "TELE_1=1", "1_txtSection4AYearsPerformaingOccupation=12", "1_txtSection4AYearsEmployed=5",
              "1_txtSection4AMainDuties=Teaching", "1_txtSection4ATravel=10", "1_txtSection4AAdmin=x",
              "1_cbSection4AOccupationExposed=0", "1_rbSection2ID=TRUE", "1_cbSection2Country=161",
              "1_txtSection2Nationality=South African", "1_rbSection2English=TRUE",
              "1_txtSection2Telephone= 0115551234 ", "1_cbSection4EAlcohol=4"})
            fa.Add(kv);

        // Life 2 has no identity number, so it can be tied to role player 502 only by name and
        // date of birth. The case differs from the reply, the reply's first name ends in a space,
        // and the time here is 15:00 against midnight there, so the match has to ignore case,
        // outer spaces and time of day.
        ASSERT_TRUE(q_.SelectLifeAssured("2"));
        q_.SetLifeAssuredFirstName("JOHN");
        q_.SetLifeAssuredSurname("doe");
        q_.SetLifeAssuredID("");
        q_.SetLifeAssuredDateOfBirth(EncodeDateTime(1985, 7, 20, 15, 0, 0, 0));
        q_.SetLifeAssuredInteractiveOption(1);
        // The zero height leaves the stored answer 178 as the source, which the document gives as
        // 1.78. The weight has no such answer in the store and comes from the 82 set on the life.
        q_.SetLifeAssuredHeight(0);
        q_.SetLifeAssuredWeight(82);
        q_.SetLifeAssuredSelfEmployed("No");
        q_.Store(TQuoteStore::FastTrackInterActive)->Add("APPLY_DISCOUNT_2=R");
        // The benefit description decides which income details are written. DMIO with
        // self-employed "No" gives only employmentDetail; the overhead test changes both values
        // and gets the business parts as well.
        ASSERT_TRUE(q_.SelectBenefit("2"));
        q_.SetBenefitDescription("DMIO");
        // Life 2's answers cover the branches of the underwriting document. The amount 250000,50
        // has a decimal comma and becomes 250000.5. Replacement 1 has an empty insurer and is left
        // out although it has a policy number, so only replacement 2 is sent. Sub-question 3.2 is
        // selected while question 3 itself is not, and its date 2019-3 has no day and becomes the
        // first of March.
        for (const char* kv :
             {"2_txtSection4AYearsPerformaingOccupation=3", "2_txtSection4AYearsEmployed=3",
              "2_cbSection4EAlcohol=0", "2_cbSection4ESmoking=4", "2_txtSection4E4Heigth=178",
              "2_cbSection4DExistingInsurance=1", "2_txtSection4DCritPersonal=250000,50",
              "2_cbSection4DReplacement=1", "2_cbSection4DReplacementInsurer1=", "2_txtSection4DReplacementPolNo1=P1",
              "2_cbSection4DReplacementInsurer2=43", "2_txtSection4DReplacementPolNo2=P2",
              "2_txtSection4DReplacementLifeCover2=1000000", "2_4Gvalue_3=1", "2_4GChildrenCount_3=2",
              "2_4Gcode_3=HEART", "2_4Gselected_3.2=1", "2_4Gcode_3.2=HEART2", "2_4Glastsymptoms_3.2=2019-3",
              "2_4Gontreatment_3.2=1", "2_4Gvalue_5=1", "2_4Gselected_5=1", "2_4Gcode_5=BACK",
              "2_4Gotherdetail_5=Sprained in 2018", "2_cbSection5BEmploymentContract=1",
              "2_txtSection5BGrossIncome=480000", "2_cbSection5BSickLeave=1"})
            fa.Add(kv);
        // The text is 70 + 1 + 29 = 100 characters long. Cut at 80 it keeps the 70 letters a, the
        // space and 9 letters b, which is what the expected condition spells out. The space near
        // the limit shows that the cut does not move back to a word boundary.
        fa.Add(std::string("2_4Gconditiondetail_3.2=") + std::string(70, 'a') + " " + std::string(29, 'b'));

        ASSERT_TRUE(q_.SelectApplicant("3"));
        q_.SetApplicantClientFirstname("Pieter");
        q_.SetApplicantSecondName("Jan");
        q_.SetApplicantClientSurname("Botha");
        q_.SetApplicantClientGender("M");
        q_.SetApplicantTitle(1);
        q_.SetApplicantID("7502205012089");
        q_.SetApplicantResedentialAddress1("1 Kerk Street");
        q_.SetApplicantResedentialAddress2("Stellenbosch");
        q_.SetApplicantResedentialAddressCode("7600");
        q_.SetApplicantEMail("pieter@example.test");
        q_.SetApplicantCellNumber("0825550100");
        // Both contract languages are set to TRUE, and the expected language is Afrikaans, so that
        // answer wins over English. The alternative telephone number is split into code 021 and
        // number 5550199, while the cell number set above is sent whole.
        for (const char* kv : {"3_rbSection1ID=TRUE", "3_cbSection1Country=161",
                               "3_txtSection1Nationality=South African", "3_rbSection1ContractEnglish=TRUE",
                               "3_rbSection1ContractAfrikaans=TRUE", "3_cbSection1PoliticallyExposed=1",
                               "3_txtSection1TelephoneAlternative=0215550199"})
            fa.Add(kv);

        // The payer's details carry neither a date of birth nor a gender. In the full document
        // both have to come from the identity number: 750220 gives 1975-02-20, and 5012 in the
        // next four digits lies in the range for men.
        for (const char* kv :
             {"ACCOUNT_NUMBER=62000012345", "ACCOUNT_TYPE_STR=Cheque", "BANK_CODE=FNB", "BRANCH_CODE=250655",
              "BRANCH_NAME=Stellenbosch", "DEDUCTION_DATE=25", "CONTACT_NUMBER=0825550100", "ACCOUNT_HOLDER_TYPE=0",
              "ID=7502205012089", "ACCOUNT_HOLDER_NAME=Pieter", "ACCOUNT_HOLDER_SURNAME=Botha",
              "POLITICALLY_EXPOSED=N"})
            q_.Store(TQuoteStore::PremiumPayerDetails)->Add(kv);
        // Life 1 stays selected for the tests. Those that never select a life, such as the
        // tele-interview one, depend on it.
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
    }
    // SetClock was given the address of a member, so the pointer has to be withdrawn before the
    // fixture is destroyed; otherwise later users of the clock would read a dead object.
    void TearDown() override { SetClock(nullptr); }

    // C++ constructs members in this order and destroys them in reverse, so the environment and
    // the clock exist before the quote and outlive it. Keep q_ last.
    TQuoteTestEnvironment env_;
    TFixedClock clock_;
    TKDesignerQuoteDataEntity q_;
};

// Each entry pairs a role player id, with the marker L for a life or A for an applicant added at
// the end, with the sequence number of the person in the quote. The numeric id 501 and the string
// "502" end up in the same text form.
TEST_F(Dazere, TheLookupListTiesRolePlayersToLivesAndTheApplicant) {
    const TRolePlayerIDLookupList list =
        TNewDazereClass::BuildRolePlayerIDLookupList(ParseDocJson(kApplication), q_);
    EXPECT_EQ(list, (TRolePlayerIDLookupList{{"501L", "1"}, {"502L", "2"}, {"503A", "3"}}));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");  // the walk leaves the lives where they were
    // The reader returns the id for the life selected at the time, without the marker: 501 here,
    // and 502 once life 2 is selected. An empty reply gives an empty id and not an exception.
    EXPECT_EQ(TNewDazereClass::GetLifeRolePlayerID(q_, kApplication), "501");
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    EXPECT_EQ(TNewDazereClass::GetLifeRolePlayerID(q_, kApplication), "502");
    EXPECT_EQ(TNewDazereClass::GetApplicantRolePlayerID(q_, kApplication), "503");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(TNewDazereClass::GetLifeRolePlayerID(q_, ""), "");

    // One person as applicant and life, a duplicate identity number and a repeated id.
    q_.SetLifeAssuredID("7502205012089");
    // Life 2 now shares the applicant's identity number, so one role player yields two entries,
    // the life first and then the applicant. 901 carries the same number and is listed too, the
    // second 900 adds nothing, and the juristic 902 is passed over although its number, name and
    // date of birth are those of life 1.
    const std::string shared = R"({"roleplayers":[
        {"rolePlayerId":"900","type":"natural","idNumber":"7502205012089"},
        {"rolePlayerId":"901","type":"natural","idNumber":"7502205012089"},
        {"rolePlayerId":"900","type":"natural","idNumber":"7502205012089"},
        {"rolePlayerId":"902","type":"juristic","idNumber":"8005125009085","firstName":"Thandi",
         "surname":"Mokoena","dateOfBirth":"1980-05-12"}]})";
    EXPECT_EQ(TNewDazereClass::BuildRolePlayerIDLookupList(ParseDocJson(shared), q_),
              (TRolePlayerIDLookupList{{"900L", "2"}, {"900A", "3"}, {"901L", "2"}, {"901A", "3"}}));
    // With 900 and 901 both tied to life 2, the first in list order is returned. The order of the
    // role players in the reply therefore decides which id is used.
    EXPECT_EQ(TNewDazereClass::GetLifeRolePlayerID(q_, shared), "900");
    EXPECT_EQ(TNewDazereClass::GetApplicantRolePlayerID(q_, shared), "900");

    // Found by identity number: the name and date of birth (the applicant's) are not looked at.
    ASSERT_TRUE(q_.SelectApplicant("3"));
    q_.SetApplicantClientDateOfBirth(EncodeDate(1975, 2, 20));
    // The identity number belongs to life 1, but the name and date of birth are the applicant's.
    // One entry, 910L, shows that a hit on the number settles the match; looking at the name as
    // well would add 910A.
    const std::string both = R"({"roleplayers":[{"rolePlayerId":"910","type":"natural",
        "idNumber":"8005125009085","firstName":"Pieter","surname":"Botha","dateOfBirth":"1975-02-20"}]})";
    EXPECT_EQ(TNewDazereClass::BuildRolePlayerIDLookupList(ParseDocJson(both), q_),
              (TRolePlayerIDLookupList{{"910L", "1"}}));
}

// Sequence number 3 occurs once as a life and once as an applicant, so the number alone is
// ambiguous and the marker has to choose. When no entry has both the number and the marker, the
// result is an empty string.
TEST(RolePlayerLookup, TheMarkerSeparatesLivesFromApplicants) {
    const TRolePlayerIDLookupList list{{"700L", "3"}, {"701A", "3"}, {" 7L02 L", "4"}};
    EXPECT_EQ(TNewDazereClass::FindRolePlayerID(list, "3", 'A'), "701");
    EXPECT_EQ(TNewDazereClass::FindRolePlayerID(list, "3", 'L'), "700");
    // The entry " 7L02 L" loses its spaces and both letters L and becomes 702. Ids that contain
    // the marker letter themselves would therefore not survive the lookup unchanged.
    EXPECT_EQ(TNewDazereClass::FindRolePlayerID(list, "4", 'L'), "702");  // every marker letter goes
    EXPECT_EQ(TNewDazereClass::FindRolePlayerID(list, "4", 'A'), "");
    EXPECT_EQ(TNewDazereClass::FindRolePlayerID(list, "5", 'L'), "");
}

TEST_F(Dazere, RepliesAreReadOntoTheRightPeople) {
    // The reply holds two policy numbers, and the top-level one wins over the one inside "policy".
    // The next check has only the nested one, which is then used.
    EXPECT_EQ(TNewDazereClass::GetPolicyNumber(kApplication), "LU1234567");
    EXPECT_EQ(TNewDazereClass::GetPolicyNumber(R"({"policy":{"policyNumber":{"policyNumber":"LU7"}}})"), "LU7");
    EXPECT_EQ(TNewDazereClass::GetPolicyNumber(""), "");
    EXPECT_EQ(TNewDazereClass::GetValidations(kApplication).Text(), "APP01=Inception date in the past\r\n");
    // The holder is found through the applicant's role player id, 503, so the error listed under
    // 501 does not appear. These errors have a "type" and no "code", and the type becomes the name
    // in front of the equals sign.
    EXPECT_EQ(TNewDazereClass::GetPolicyHolderValidations(q_, kApplication).Text(), "CONSENT=Consent missing\r\n");
    EXPECT_EQ(TNewDazereClass::GetLivesValidations(q_, kApplication).Count(), 0);  // life 1 has none
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    // Life 2 appears under two benefits, and UW01 is reported under both, yet it is listed once.
    // Each line starts with the role player id, so it reads id=code=description, unlike the other
    // validation lists.
    EXPECT_EQ(TNewDazereClass::GetLivesValidations(q_, kApplication).Text(),
              "502=UW01=Height missing\r\n502=UW02=Doctor missing\r\n");
    EXPECT_EQ(TNewDazereClass::GetPremiumPayerValidations(q_, kApplication).Text(), "PP01=Account number invalid\r\n");
    EXPECT_EQ(TNewDazereClass::GetBrokerValidations(q_, kApplication).Count(), 0);
    // A broker without validationErrors, like the empty object here, adds nothing to the list. The
    // brokers in the main reply have none either, hence the count of 0 before.
    EXPECT_EQ(TNewDazereClass::GetBrokerValidations(
                  q_, R"({"brokers":[{"validationErrors":[{"type":"FSP","description":"Lapsed"}]},{}]})")
                  .Text(),
              "FSP=Lapsed\r\n");
    EXPECT_TRUE(TNewDazereClass::FastTrackSubmitted(R"({"submitted":true})"));
    EXPECT_FALSE(TNewDazereClass::FastTrackSubmitted(R"({"other":true})"));
    EXPECT_FALSE(TNewDazereClass::FastTrackSubmitted(""));

    // Someone the service does not know: an empty list and a log line without the full number.
    q_.SetLifeAssuredID("6001015009082");
    // The name has to change as well as the number. Role player 502 is known only by name and date
    // of birth, so leaving the name would keep that match possible.
    q_.SetLifeAssuredFirstName("Nobody");
    EXPECT_EQ(TNewDazereClass::GetLivesValidations(q_, kApplication).Count(), 0);
    std::string log;
    ReadFileBytes(LogFileNameFor(clock_.Now()), log);
    // The 13-digit number is logged as ten asterisks and its last three digits. The check after
    // this one looks for the full number in the same log, so a second, unmasked mention would fail
    // the test too.
    EXPECT_NE(log.find("ERROR(TNewDazereClass.GetLivesValidations) Could not find user with ID **********082 in "
                       "IDLookupList."),
              std::string::npos);
    EXPECT_EQ(log.find("6001015009082"), std::string::npos);
}

// The id comes back through the last argument while the document is the return value. With only a
// residential address filled in, the postal entry is still written, holding nothing but its type.
// The initials PJ come from the first and second names.
TEST_F(Dazere, ApplicantUpdateDocument) {
    ASSERT_TRUE(q_.SelectApplicant("3"));
    for (const char* zone : kZones) {
        TScopedZone z(zone);
        std::string id;
        const std::string doc = TNewDazereClass::NewDazereToJSON(q_, kApplication, TLifeType::ltApplicant, id);
        EXPECT_EQ(id, "503");
        EXPECT_EQ(Canon(doc), Canon(R"({
          "rolePlayerId": "503",
          "rolePlayer": {
            "firstName": "Pieter", "secondName": "Jan", "gender": "Male", "idNumber": "7502205012089",
            "idType": "RSA", "initials": "PJ", "nationality": "South African", "passportNumber": "",
            "surname": "Botha", "title": "MR",
            "addresses": [{"addressType": "RESIDENTIAL", "addressLine1": "1 Kerk Street",
                           "addressLine2": "Stellenbosch", "postalCode": "7600"},
                          {"addressType": "POSTAL"}],
            "emails": [{"emailAddress": "pieter@example.test", "emailType": "PERSONAL"}],
            "contactNumbers": [{"contactType": "CELLPHONE", "number": "0825550100"},
                               {"contactType": "WORKPHONE", "number": "5550199", "code": "021"}],
            "language": "Afrikaans", "politicallyExposed": true, "insolvent": false,
            "type": "natural", "rolePlayerId": "503", "natural": true
          }
        })")) << zone;
        // Canon parses and rewrites the text and so drops the layout. Only a look at the raw
        // document can tell that it is indented, with four spaces before its second-level members.
        EXPECT_NE(doc.find("\n    \"rolePlayer\""), std::string::npos);  // the indented form
    }
}

// Most answers are left out for life 1, so this document shows the defaults: false for yes/no
// questions, 0 for numbers, and empty objects for doctors and test preferences. Life 1 has TELE
// entries in the store and is reported as TELE_INTERVIEW; life 2 has none and is reported as
// BROKER.
TEST_F(Dazere, LifeUpdateDocumentOfATeleInterview) {
    for (const char* zone : kZones) {
        TScopedZone z(zone);
        std::string id;
        const std::string doc = TNewDazereClass::NewDazereToJSON(q_, kApplication, TLifeType::ltLifeAssured, id);
        EXPECT_EQ(id, "501");
        EXPECT_EQ(Canon(doc), Canon(R"({
          "rolePlayerId": "501",
          "rolePlayer": {
            "firstName": "Thandi", "gender": "Female", "idNumber": "8005125009085", "idType": "RSA",
            "initials": "T", "nationality": "South African", "passportNumber": "", "surname": "Mokoena",
            "title": "MRS",
            "addresses": [{"addressType": "RESIDENTIAL"}, {"addressType": "POSTAL"}],
            "contactNumbers": [{"contactType": "WORKPHONE", "number": "5551234", "code": "011"}],
            "language": "English", "politicallyExposed": false, "insolvent": false,
            "type": "natural", "rolePlayerId": "501", "natural": true
          },
          "underwritingDetail": {
            "avocationDetail": {"partakeInAviation": false, "partakeInAvocationConsideredDangerous": false,
                                "partakeInExtremeSports": false, "partakeInMotorSport": false,
                                "partakeInMountaineering": false, "partakeInOtherDangerousAvocation": false,
                                "partakeInParachuting": false, "partakeInPowerBoatRacing": false,
                                "partakeInUnderwaterDiving": false},
            "doctorDetails": {},
            "familyHistory": {"hasFamilyHistoryConditions": false},
            "foreignTravel": {"hasForeignTravelIntentionsForPeriodOfOverOneMonth": false,
                              "occupationRequiresForeignTravel": false},
            "habits": {"alchoholUser": false, "everAdvisedToStopDrinkingOrSmoking": false, "smoker": false},
            "insuranceHistory": {"hasExistingInsurance": false,
                                 "hasInsuranceEverBeenDeclinedOrPostponedOrWithdrawn": false,
                                 "replacementOfExistingInsurance": false},
            "measurements": {"hasWeightChangedByMoreThanFiveKgsInLastYear": false, "height": 0, "weight": 0,
                             "weightChangeDueToDiet": false, "weightChangeDueToExercise": false,
                             "weightChangeDueToIllness": false, "weightChangeDueToOther": false,
                             "weightChangeDueToPregnancy": false, "weightGainChangeInKgs": 0},
            "medicalAidDetail": {"memberOfMedicalAid": false},
            "medicalTestPreferences": {},
            "occupationDetail": {"dangerousOccupation": false, "descriptionOfMainDuties": "Teaching",
                                 "intendToChangeCareerOfInvolvedInOtherOccupation": false,
                                 "numberOfYearsEmployedAtCurrentEmployer": 5,
                                 "numberOfYearsPerformingCurrentOccupation": 12,
                                 "percentageOfWorkingHoursSpentOnTravel": 10,
                                 "percentateOfWorkingHoursSpentOnAdmin": 0,
                                 "percentateOfWorkingHoursSpentOnManualWork": 0,
                                 "percentateOfWorkingHoursSpentOnSupervision": 0}
          },
          "underwritingQuestionCaptureMethod": "TELE_INTERVIEW",
          "underwritingQuestionCaptureUser": "Vextor"
        })")) << zone;
    }
}

// Comparing dump() text checks the order of the members as well as their values. Reordering the
// writes in the document builder therefore fails this test even when the JSON means the same.
TEST_F(Dazere, LifeUnderwritingAnswersCapturedByTheAdviser) {
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    const TDocJson life = ParseDocJson(TNewDazereClass::LifeUnderwritingToJSON(q_, "502"));
    EXPECT_EQ(life["rolePlayerId"], "502");
    EXPECT_EQ(life["underwritingQuestionCaptureMethod"], "BROKER");
    // The block is present because life 2 has the interactive option set to 1. SetUp stores none
    // of the driving answers, so 30000 and the three false values are what goes out without them.
    EXPECT_EQ(life["vehicleInsurance"].dump(),
              R"({"discountType":"REDUCE_PREMIUM","distanceTravelledByRoadLastYear":30000,"regularDriver":false,)"
              R"("vehicleAccidentClaimsInThreeYears":false,"vehicleShortTermInsurance":false})");
    const TDocJson& u = life["underwritingDetail"];
    // Alcohol answer 0 is sent as habit "N" with alchoholUser false, and smoking answer 4 as habit
    // "30" with smoker true. The habit code is thus written even for someone who does not drink.
    EXPECT_EQ(u["habits"].dump(),
              R"({"alchoholUser":false,"alcoholHabit":"N","everAdvisedToStopDrinkingOrSmoking":false,)"
              R"("smoker":true,"smokingHabitType":"30"})");
    EXPECT_EQ(u["measurements"]["height"].dump(), "1.78");
    EXPECT_EQ(u["measurements"]["weight"].dump(), "82");
    // Only replacement 2 is listed: insurer index 43 becomes SANL, the code that
    // TInsuranceCompanies gives for that index. Amounts without an answer are written as 0 and not
    // left out.
    EXPECT_EQ(u["insuranceHistory"].dump(),
              R"({"existingInsuranceCovers":[{"accidentBenefitAmount":0,"deathBenefitAmount":0,)"
              R"("insuranceType":"PERSONAL","lumpsumDisabilityAmount":0,"monthlyDisabilityAmount":0,)"
              R"("dreadDiseaseAmount":250000.5}],"hasExistingInsurance":true,)"
              R"("hasInsuranceEverBeenDeclinedOrPostponedOrWithdrawn":false,"insuranceReplacements":[)"
              R"({"accidentBenefitAmount":0,"deathBenefitAmount":1000000,"dreadDiseaseAmount":0,"insurer":"SANL",)"
              R"("lumpsumDisabilityAmount":0,"monthlyDisabilityAmount":0,"policyNumber":"P2"}],)"
              R"("replacementOfExistingInsurance":true})");
    // All 16 questions are written whether answered or not, so question n sits at index n - 1. One
    // without an answer carries just its number and hasCondition false.
    const TDocJson& questions = u["medicalQuestions"];
    ASSERT_EQ(questions.size(), 16u);
    EXPECT_EQ(questions[0].dump(), R"({"hasCondition":false,"questionNumber":"1"})");
    // Question 3 has conditions because its sub-question 3.2 is selected, and each condition keeps
    // its own code and number beside the question's code HEART. fullyRecovered is false because no
    // such answer was stored for it.
    EXPECT_EQ(WriteDocCompact(questions[2]),
              R"({"conditions":[{"code":"HEART2","questionNumber":"3.2","conditionDetails":")" + std::string(70, 'a') +
                  " " + std::string(9, 'b') +
                  R"(","dateOfLastSymptoms":"2019-03-01T00:00:00.000","fullyRecovered":false,"onTreatment":true}],)"
                  R"("hasCondition":true,"questionCode":"HEART","questionNumber":"3"})");
    // Question 5 is selected directly and has no sub-questions, so there is no "conditions" array,
    // and its other detail goes out as furtherQuestionAnswer.
    EXPECT_EQ(questions[4].dump(),
              R"({"furtherQuestionAnswer":"Sprained in 2018","hasCondition":true,"questionCode":"BACK",)"
              R"("questionNumber":"5"})");
    // The selected sub-question marks its question in the store.
    EXPECT_EQ(q_.Store(TQuoteStore::FullApplication)->Values("2_4Gselected_3"), "1");
    // SetUp adds neither this key nor the one checked before it, so building the document also
    // writes to the quote's store. A caller cannot treat LifeUnderwritingToJSON as read-only, and
    // a second call starts from the changed store.
    EXPECT_EQ(q_.Store(TQuoteStore::FullApplication)->Values("2_4Gsubquestions_3"), "3.2");

    // With a DMIO benefit and self-employed "No", the two business members are absent altogether,
    // not present and empty. The builder decides by leaving members out, so readers have to test
    // with contains.
    const TDocJson& income = life["incomeBenefitDetail"];
    EXPECT_FALSE(income.contains("businessDetail"));
    EXPECT_FALSE(income.contains("businessOverheadExpenses"));
    EXPECT_EQ(income["employmentDetail"]["contractTypeCode"], "C");
    EXPECT_EQ(income["employmentDetail"]["grossIncomeInPastTwelveMonths"].dump(), "480000");
    EXPECT_EQ(income["employmentDetail"]["entitledToPaidSickLeave"], true);

    // Life 1 has neither income benefits nor the interactive option.
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    const TDocJson first = ParseDocJson(TNewDazereClass::LifeUnderwritingToJSON(q_, "501"));
    EXPECT_FALSE(first.contains("incomeBenefitDetail"));
    EXPECT_FALSE(first.contains("vehicleInsurance"));
    EXPECT_FALSE(first["underwritingDetail"].contains("medicalQuestions"));
}

// OHSO together with self-employed "Yes" writes business details and overheads without dropping
// the employment details. The rent gets its own code, while the three other amounts share OTHR;
// the second has no description and is sent without "details", but its amount of 20 is still kept.
TEST_F(Dazere, OverheadProtectorOnlyKeepsBothIncomeDetails) {
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    ASSERT_TRUE(q_.SelectBenefit("2"));
    q_.SetBenefitDescription("OHSO");
    q_.SetLifeAssuredSelfEmployed("Yes");
    for (const char* kv : {"2_txtSection5CRent=1000", "2_txtSection5COtherAmount1=10", "2_txtSection5COther1=Fuel",
                           "2_txtSection5COtherAmount2=20", "2_txtSection5COtherAmount3=30",
                           "2_txtSection5COther3=Cleaning", "2_txtSection5COverheadsPerc=50"})
        q_.Store(TQuoteStore::FullApplication)->Add(kv);
    const TDocJson life = ParseDocJson(TNewDazereClass::LifeUnderwritingToJSON(q_, "502"));
    const TDocJson& income = life["incomeBenefitDetail"];
    EXPECT_TRUE(income.contains("businessDetail"));
    EXPECT_TRUE(income.contains("employmentDetail"));
    EXPECT_EQ(income["businessOverheadExpenses"].dump(),
              R"({"businessOverheadExpenses":[{"amount":1000,"code":"RENT"},{"details":"Fuel","amount":10,"code":"OTHR"},)"
              R"({"amount":20,"code":"OTHR"},{"details":"Cleaning","amount":30,"code":"OTHR"}],)"
              R"("percentageOfBusinessTurnoverGeneratedFromSaleOfGoods":0,"percentageShareOfOverheads":50})");
}

// The years of employment and of occupation have to be numbers, and both empty text and a word are
// refused. That is stricter than the admin share, where "x" quietly becomes 0.
TEST_F(Dazere, ANumberThatIsNotOneStopsTheDocument) {
    struct Case {
        const char* key;
        const char* value;
        const char* named;
    };
    const Case cases[] = {
        {"1_txtSection4AYearsEmployed", "", "txtSection4AYearsEmployed"},
        {"1_txtSection4AYearsPerformaingOccupation", "twelve", "txtSection4AYearsPerformaingOccupation"},
    };
    for (const Case& c : cases) {
        // The good value is kept and put back at the end of each round, so the second case can
        // fail only through its own key and not through the one spoiled before it.
        const std::string saved = q_.Store(TQuoteStore::FullApplication)->Values(c.key);
        q_.Store(TQuoteStore::FullApplication)->SetValues(c.key, c.value);
        // EXPECT_THROW would check the type alone. Catching the exception here lets the test see
        // that the message names the field, without the life's prefix, so that a user can find the
        // answer to correct.
        try {
            TNewDazereClass::LifeUnderwritingToJSON(q_, "501");
            ADD_FAILURE() << c.key;
        } catch (const EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        q_.Store(TQuoteStore::FullApplication)->SetValues(c.key, saved);
    }
    // The deduction day is converted in both the full payer document and the short one that refers
    // to an existing role player, so an empty day stops either of them.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("DEDUCTION_DATE", "");
    EXPECT_THROW(TNewDazereClass::NewPremiumPayer(q_), EConvertError);
    EXPECT_THROW(TNewDazereClass::SetPremiumPayer(q_, "503"), EConvertError);
}

// Two kinds of time meet in one document. The stored consent date is written with the insurer's
// +02:00 as it stands and stays at 12:00 under both zones, while the current time is converted
// from the machine's zone and differs between them.
TEST_F(Dazere, PolicyHolderShareAndConsent) {
    ASSERT_TRUE(q_.SelectApplicant("3"));
    // Stored as numbers in the process's number format: 1 November 2021 at noon.
    q_.Store(TQuoteStore::FastTrackAcceptance)->SetValues("BRANDCONSENTNO_DATE_3", FloatToStr(44501.5));
    struct Zone {
        const char* zone;
        const char* now;  // 10:20:30 on the machine, in the insurer's zone
    };
    for (const Zone& z : {Zone{"UTC0", "2021-11-07T12:20:30+02:00"}, Zone{"JST-9", "2021-11-07T03:20:30+02:00"}}) {
        TScopedZone scoped(z.zone);
        std::string id;
        // The first consent, level 0, comes from the stored brand consent dates: the NO date gives
        // decision 0 and, further down, the YES date gives decision 1. The second, level 1, is a
        // yes stamped with the current time.
        EXPECT_EQ(Canon(TNewDazereClass::ApplicantPercentageToJSON(q_, kApplication, 100, id)),
                  Canon(std::string(R"({"rolePlayerId":"503","percentage":100,"consent":[)"
                                    R"({"decision":0,"level":0,"submitted":"2021-11-01T12:00:00+02:00"},)"
                                    R"({"decision":1,"level":1,"submitted":")") +
                        z.now + R"("}]})"))
            << z.zone;
        EXPECT_EQ(id, "503");
    }
    // Neither date: the first decision is a refusal at the zero date.
    q_.Store(TQuoteStore::FastTrackAcceptance)->Clear();
    std::string id;
    TDocJson doc = TDocJson::parse(TNewDazereClass::ApplicantPercentageToJSON(q_, kApplication, 100, id));
    // Day 0 of a TDateTime is 30 December 1899, so that is the date sent when nothing is stored.
    // It appears as a normal timestamp, not as a missing member.
    EXPECT_EQ(doc["consent"][0].dump(), R"({"decision":0,"level":0,"submitted":"1899-12-30T00:00:00+02:00"})");
    // The fraction is the part of the day that has passed: 0.25 of 24 hours is 06:00 on the same 1
    // November.
    q_.Store(TQuoteStore::FastTrackAcceptance)->SetValues("BRANDCONSENTYES_DATE_3", FloatToStr(44501.25));
    doc = TDocJson::parse(TNewDazereClass::ApplicantPercentageToJSON(q_, kApplication, 100, id));
    EXPECT_EQ(doc["consent"][0].dump(), R"({"decision":1,"level":0,"submitted":"2021-11-01T06:00:00+02:00"})");

    ApplyCountry(1);
    // Under country 1 the same quote produces no "consent" member at all. The country is set
    // through a free function and not on the quote, so it is put back to 0 before the last checks.
    EXPECT_EQ(Canon(TNewDazereClass::ApplicantPercentageToJSON(q_, kApplication, 100, id)),
              R"({"rolePlayerId":"503","percentage":100})");
    ApplyCountry(0);
    // The id still holds 503 from the calls before, so this also shows that a failed lookup clears
    // the caller's variable and does not leave an old id behind with an empty document.
    EXPECT_EQ(TNewDazereClass::ApplicantPercentageToJSON(q_, R"({"roleplayers":[]})", 100, id), "");
    EXPECT_EQ(id, "");
}

// Brokers in the reply are matched with the quote's commission entries. BR001 is in both and keeps
// its reply members, such as the name, with split and reference added at the end. BR999 is only in
// the reply and is dropped. BR002 is only in the quote and is added as a new entry, with an empty
// reference because none is stored.
TEST_F(Dazere, PolicyInformationMergesTheBrokers) {
    q_.SetPolicyNumber("LU1234567");
    q_.SetReferenceNo("REF-0001");
    q_.SetInceptionDate(EncodeDate(2021, 12, 1));
    q_.SetIntermediaryCode("BR001");
    q_.SetBrokerageCode("HC77");
    for (const char* kv : {"BR001_BROKERCODE=BR001", "BR001_HOUSECODE=HC77", "BR001_COMSPLIT=60", "BR001_ZORUREF=Z1",
                           "BR001_QUOTEINTERMEDIARY=TRUE", "BR002_BROKERCODE=BR002", "BR002_HOUSECODE=HC78",
                           "BR002_COMSPLIT=40", "BR002_QUOTEINTERMEDIARY=FALSE"})
        q_.Store(TQuoteStore::CommisionSplit)->Add(kv);
    for (const char* zone : kZones) {
        TScopedZone z(zone);
        // The inception date is a plain date, so it has to go out as midnight at +02:00 under both
        // zones. Shifting it through the machine's zone could move the policy to the day before or
        // after.
        EXPECT_EQ(Canon(TNewDazereClass::SetPolicyInfo(q_, kApplication, false, "FIRST_OF_MONTH",
                                                       "pieter@example.test", "0825550100", true, "none")),
                  Canon(R"({
          "policyNumber": {"policyAlpha": "", "policyNumber": "LU1234567"},
          "quoteNumber": "REF-0001",
          "inceptionDate": "2021-12-01T00:00:00+02:00",
          "inceptionDateType": "FIRST_OF_MONTH",
          "zoruUser": false,
          "communicationEmailAddress": {"emailAddress": "pieter@example.test"},
          "communicationCellphoneNumber": {"code": "", "number": "0825550100"},
          "brokers": [
            {"brokerCode": "BR001", "brokerHouseCode": "HC77", "correspondenceBroker": true, "originator": true,
             "name": "A Adviser", "commissionSplitPercentage": 60, "brokerReferenceNumber": "Z1"},
            {"brokerHouseCode": "HC78", "brokerCode": "BR002", "commissionSplitPercentage": 40,
             "correspondenceBroker": false, "originator": false, "brokerReferenceNumber": ""}
          ]
        })")) << zone;
    }
    // The quote still holds both commission entries, yet with an empty object as the reply no
    // "brokers" member is written. An empty string for the health question leaves that member out
    // as well.
    const TDocJson none = TDocJson::parse(TNewDazereClass::SetPolicyInfo(q_, "{}", true, "", "", "", false, ""));
    EXPECT_FALSE(none.contains("brokers"));
    EXPECT_FALSE(none.contains("funeralBenefitHealthQuestion"));
}

// Names that begin with a letter outside ASCII: the initial is that whole letter, and
// every document still writes.
TEST_F(Dazere, InitialsOfNamesBeginningOutsideAsciiAreWholeLetters) {
    // Each letter takes two bytes in UTF-8, so taking the first byte as the initial would leave
    // half a letter. They are joined to the rest of the name with + because a hex escape in C++
    // takes in every hex digit after it: "\x9E" written directly before "ahin" or "ebnem" would
    // swallow the first letter.
    const std::string E = "\xC3\x89", S = "\xC5\x9E";  // É, Ş
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ACCOUNT_HOLDER_NAME", E + "lise");
    for (const char* kv : {"CLIENTTYPE0=0", "BENEFIT_SEQ_NO0=1", "PERCENTAGE0=100", "RELATIONSHIP0=CHILD",
                           "GENDER0=Female", "ID0="})
        q_.Store(TQuoteStore::Beneficiaries)->Add(kv);
    q_.Store(TQuoteStore::Beneficiaries)->SetValues("NAME0", S + "ebnem");
    ASSERT_TRUE(q_.SelectApplicant("3"));
    q_.SetApplicantClientFirstname(S + "ahin");
    q_.SetApplicantSecondName(E + "mile");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    q_.SetLifeAssuredFirstName(E + "tienne");
    q_.SetLifeAssuredSecondName(S + "ukr\xC3\xBC");

    // Four builders form initials from four different places: the payer's details, the beneficiary
    // list, the applicant and the life. The last two have a second name and have to give two whole
    // letters in the right order.
    EXPECT_EQ(TDocJson::parse(TNewDazereClass::NewPremiumPayer(q_))["rolePlayer"]["initials"], E);
    const TDocJson ben = TDocJson::parse(TNewDazereClass::NewBeneficiaryJSON(q_));
    EXPECT_EQ(ben["benefits"][0]["beneficiaries"][0]["rolePlayer"]["initials"], S);
    EXPECT_EQ(TDocJson::parse(TNewDazereClass::ApplicantRolePlayerToJSON(q_, "503"))["initials"], S + E);
    EXPECT_EQ(TDocJson::parse(TNewDazereClass::LifeRolePlayerToJSON(q_, "501"))["initials"], E + S);
}

// Medical-condition details are cut at 80 characters, never inside one.
TEST_F(Dazere, MedicalConditionDetailsAreCutByCharacters) {
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    const std::string e = "\xC3\xA9";  // é
    const std::string ascii79(79, 'a');
    struct Case {
        // In the first case byte 80 is the first half of the last letter, so a cut at 80 bytes
        // would split it. In the third, 78 + 2 letters make 80 characters in 82 bytes, and a byte
        // cut would lose the whole last letter. The second has 83 characters and loses exactly the
        // three after the limit.
        std::string given, sent;
    } cases[] = {
        {ascii79 + e, ascii79 + e},                // 80 characters, 81 bytes: whole
        {ascii79 + e + "xyz", ascii79 + e},        // cut after the é
        {std::string(78, 'a') + e + e, std::string(78, 'a') + e + e},
    };
    for (const Case& c : cases) {
        q_.Store(TQuoteStore::FullApplication)->SetValues("2_4Gconditiondetail_3.2", c.given);
        q_.Store(TQuoteStore::FullApplication)->SetValues("2_4Gotherdetail_3.2", "");
        const TDocJson life = ParseDocJson(TNewDazereClass::LifeUnderwritingToJSON(q_, "502"));
        // Index 2 is question 3, and its only selected sub-question is 3.2, so the first condition
        // is the one whose detail was just replaced.
        const TDocJson& condition = life["underwritingDetail"]["medicalQuestions"][2]["conditions"][0];
        EXPECT_EQ(condition["conditionDetails"], c.sent) << c.given;
    }
}

// The two builders serve different cases. NewPremiumPayer describes the payer in full inside
// "rolePlayer", while SetPremiumPayer refers to a known role player by id and sends just the
// account details, without the branch name. Here the contact number is sent whole, not split into
// code and number as for the applicant.
TEST_F(Dazere, PremiumPayerDocuments) {
    for (const char* zone : kZones) {
        TScopedZone z(zone);
        EXPECT_EQ(Canon(TNewDazereClass::NewPremiumPayer(q_)), Canon(R"({
          "accountNumber": "62000012345", "accountType": "Cheque", "bank": "FNB", "branchCode": "250655",
          "branch": "Stellenbosch", "deductionDay": 25, "contactNumberOfSignatory": "0825550100",
          "rolePlayer": {
            "dateOfBirth": "1975-02-20T00:00:00+02:00", "firstName": "Pieter", "gender": "Male",
            "idNumber": "7502205012089", "idType": "RSA", "initials": "P", "passportNumber": "", "surname": "Botha",
            "title": "MR", "contactNumbers": [{"contactType": "WORKPHONE", "number": "0825550100"}],
            "language": "English", "politicallyExposed": false, "insolvent": false, "type": "natural", "natural": true
          }
        })")) << zone;
        EXPECT_EQ(Canon(TNewDazereClass::SetPremiumPayer(q_, "503")),
                  Canon(R"({"rolePlayerId": "503", "accountNumber": "62000012345", "accountType": "Cheque",
                            "bank": "FNB", "branchCode": "250655", "deductionDay": 25,
                            "contactNumberOfSignatory": "0825550100"})"))
            << zone;
    }
    // Not a valid identity number and no date of birth: no "dateOfBirth", the stored gender.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ID", "");
    // With no identity number to read the gender from, the stored value 1 decides and is sent as
    // Female. The title follows from it: MISS here, against MR in the documents before.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ACCOUNT_HOLDER_GENDER", "1");
    TDocJson rp = TDocJson::parse(TNewDazereClass::NewPremiumPayer(q_))["rolePlayer"];
    EXPECT_FALSE(rp.contains("dateOfBirth"));
    EXPECT_EQ(rp["idNumber"], "");
    EXPECT_EQ(rp["idType"], "OTHER");
    EXPECT_EQ(rp["gender"], "Female");
    EXPECT_EQ(rp["title"], "MISS");
    // A company with a short contact number has no contact numbers.
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("ACCOUNT_HOLDER_TYPE", "2");
    q_.Store(TQuoteStore::PremiumPayerDetails)->SetValues("CONTACT_NUMBER", "0821");
    rp = TDocJson::parse(TNewDazereClass::NewPremiumPayer(q_))["rolePlayer"];
    // Account holder type 2 turns the payer into a juristic person: the holder's name becomes
    // "name", and surname, gender, title and identity members disappear. The number 0821 is too
    // short to be sent, and then the whole contactNumbers array is left out.
    EXPECT_EQ(rp.dump(), R"({"entityType":"CompanyClosedCorporation","name":"Pieter","language":"English",)"
                         R"("politicallyExposed":false,"insolvent":false,"type":"juristic","natural":false})");
}

TEST_F(Dazere, BeneficiariesOfEveryBenefit) {
    // Without beneficiaries the result is an empty string, not a document with an empty list, so
    // callers can tell that there is nothing to send.
    EXPECT_EQ(TNewDazereClass::NewBeneficiaryJSON(q_), "");
    // The number at the end of each key ties the fields of one beneficiary together. Index 2 is
    // missing, and neither the entry at 3 nor its benefit 2 shows up in the document, so entries
    // have to be numbered from 0 without gaps.
    for (const char* kv : {"NAME0=Lerato", "SURNAME0=Mokoena", "ID0=", "CLIENTTYPE0=0", "BENEFIT_SEQ_NO0=1",
                           "PERCENTAGE0=60", "RELATIONSHIP0=CHILD", "GENDER0=Female", "NAME1=Trust X",
                           "CLIENTTYPE1=2", "ID1=IT123/2020", "BENEFIT_SEQ_NO1=1", "PERCENTAGE1=40",
                           "RELATIONSHIP1=TRUST", "NAME3=Skipped", "CLIENTTYPE3=0", "BENEFIT_SEQ_NO3=2"})
        q_.Store(TQuoteStore::Beneficiaries)->Add(kv);
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    for (const char* zone : kZones) {
        TScopedZone z(zone);
        // Client type 0 is written as a natural person and type 2 as a company, whose ID goes out
        // as registrationNumber. A person without an identity number gets the zero date as date of
        // birth, unlike the premium payer, for whom the member is left out.
        EXPECT_EQ(Canon(TNewDazereClass::NewBeneficiaryJSON(q_)), Canon(R"({"benefits": [{
          "beneficiaries": [
            {"rolePlayer": {"dateOfBirth": "1899-12-30T00:00:00+02:00", "firstName": "Lerato", "gender": "Female",
                            "idNumber": "", "idType": "OTHER", "initials": "L", "nationality": "OTHER",
                            "passportNumber": "", "surname": "Mokoena", "title": "MISS", "language": "English",
                            "politicallyExposed": false, "insolvent": false, "type": "natural", "natural": true},
             "percentageShare": 60, "policyHolderRelationship": {"relationshipCode": "CHILD"}},
            {"rolePlayer": {"entityType": "CompanyClosedCorporation", "name": "Trust X",
                            "registrationNumber": "IT123/2020", "language": "English", "politicallyExposed": false,
                            "insolvent": false, "type": "juristic", "natural": false},
             "percentageShare": 40, "policyHolderRelationship": {"relationshipCode": "TRUST"}}
          ],
          "benefitId": 1
        }]})")) << zone;
    }
    // Benefit 1 belongs to life 1 although life 2 was selected, so the builder goes through all
    // lives and has to put the selection back afterwards.
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
}

// The previous document is passed in and the longer one returned, so the caller has to keep the
// result for the next call. New errors go at the end, and GetValidations reads them back in the
// order they were added.
TEST_F(Dazere, ErrorDocumentsGrowByOneErrorEachCall) {
    const std::string one = TNewDazereClass::BuildErrorJSON("", "VXP001", "The quote could not be uploaded.");
    EXPECT_EQ(Canon(one), R"({"validationErrors":[{"code":"VXP001","description":"The quote could not be uploaded."}]})");
    const std::string two = TNewDazereClass::BuildErrorJSON(one, "SUB001", "Not submitted.");
    EXPECT_EQ(TNewDazereClass::GetValidations(two).Text(),
              "VXP001=The quote could not be uploaded.\r\nSUB001=Not submitted.\r\n");
    // A stored document that is not one starts again from an empty one.
    for (const char* bad : {"[]", "{\"validationErrors\":[{\"code\":\"VX", "<html>"})
        EXPECT_EQ(Canon(TNewDazereClass::BuildErrorJSON(bad, "X", "Y")),
                  R"({"validationErrors":[{"code":"X","description":"Y"}]})")
            << bad;
}

// Replies the program keeps in the quote may be cut (a quote file cut inside the value):
// every reader reads such text as no reply, and says so once in the log.
TEST_F(Dazere, StoredRepliesThatAreNotJsonReadAsEmpty) {
    const std::string app = kApplication;
    // Counts the warnings in the day's log file. Other tests run with the same fixed date and may
    // have written to that file, so the test compares the count before and after and does not
    // expect a fixed total.
    const auto warnings = [this] {
        std::string log;
        ReadFileBytes(LogFileNameFor(clock_.Now()), log);
        int n = 0;
        for (std::size_t at = log.find("that is not JSON as empty"); at != std::string::npos;
             at = log.find("that is not JSON as empty", at + 1))
            ++n;
        return n;
    };
    const int before = warnings();
    // Each text fails in its own way: a reply cut in half, plain words, valid JSON that is an
    // array and not an object, and 600 open brackets, which nest deeply and never close.
    for (const std::string& bad : {app.substr(0, app.size() / 2), std::string("no reply was stored here"),
                                   std::string("[1,2,3]"), std::string(600, '[')}) {
        SCOPED_TRACE(bad.substr(0, 20));
        EXPECT_EQ(TNewDazereClass::GetPolicyNumber(bad), "");
        EXPECT_TRUE(TNewDazereClass::GetValidations(bad).Empty());
        EXPECT_TRUE(TNewDazereClass::GetPolicyHolderValidations(q_, bad).Empty());
        EXPECT_TRUE(TNewDazereClass::GetLivesValidations(q_, bad).Empty());
        EXPECT_TRUE(TNewDazereClass::GetPremiumPayerValidations(q_, bad).Empty());
        EXPECT_TRUE(TNewDazereClass::GetBrokerValidations(q_, bad).Empty());
        EXPECT_FALSE(TNewDazereClass::FastTrackSubmitted(bad));
        EXPECT_EQ(TNewDazereClass::GetLifeRolePlayerID(q_, bad), "");
        // Building an error document on top of a bad text starts from an empty one, so the new
        // error is the only one read back.
        EXPECT_EQ(TNewDazereClass::GetValidations(TNewDazereClass::BuildErrorJSON(bad, "E1", "D")).Text(), "E1=D\r\n");
        // Read again: no second warning for the same text.
        EXPECT_TRUE(TNewDazereClass::GetValidations(bad).Empty());
    }
    // Four bad texts give four warnings, although each is read by many functions and more than
    // once. The warning is therefore tied to the text and not to the reader or the call.
    EXPECT_EQ(warnings() - before, 4);
}

// The index is the position stored by the form, as with the 43 in the replacement answers, so
// inserting a company in the middle would change the meaning of stored quotes. The last valid
// index is 53; 54 and -1, just outside the list, give an empty code and no exception.
TEST(InsuranceCompanies, CodesByListIndex) {
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(0), "ALEX");
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(43), "SANL");
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(53), "1LIF");
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(54), "");
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(-1), "");
}

}  // namespace
}  // namespace vx
