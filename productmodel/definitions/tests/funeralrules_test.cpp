// Funeral members, child cover, retirement ages, the estate provider and the
// application requirements.
#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Checks the funeral, retirement-age, estate-provider and requirement rules by calling the static
// functions of D on quotes built for the purpose. Two fixtures share the database and sample quote
// of DefinitionsTest: this one builds a quote whose linked rows carry chosen client types, the
// other keeps a one-benefit quote that starts inside the estate provider's limits. Each quote is
// initialised first, then filled by BuildQuoteFixture, and only then adjusted through its setters.
// Most tests walk a table of cases and reuse one quote, so a case has to set every value it
// depends on.
class FuneralRulesTest : public testing::DefinitionsTest {
protected:
    // A one-life quote whose one benefit has members of the given client types.
    void Members(TKDesignerQuoteDataEntity& q, const std::string& types) {
        // The DAO is initialised before the rows are built. The last fixture number is the length
        // of types, so there is one linked row per letter: "KKKKEEEEEEE" gives 11 rows, and the
        // index used below stays inside the string.
        q.InitializeDAO("");
        testing::BuildQuoteFixture(q, {1, 1, 0, true, 0, 0, static_cast<int>(types.size())});
        TMemTable& linked = q.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
        std::size_t i = 0;
        for (linked.First(); !linked.Eof(); linked.Next(), ++i) {
            linked.Edit();
            linked.FieldByName("client_type").SetAsString(std::string(1, types[i]));
            linked.Post();
        }
    }
};

// Each limit is tested on both sides. Four children still leave the flag true and five turn it
// false; seven extended family members leave it true and eight turn it false. The fifth case
// passes both limits at once, which shows that the two counts are independent.
TEST_F(FuneralRulesTest, MembersUpToTheLimits) {
    struct TCase {
        std::string Types;  // K child, E extended family, M main member, S spouse
        bool Children, Extended;
    } cases[] = {
        {"", true, true},
        {"KKKKEEEEEEE", true, true},
        {"KKKKKEEEEEEE", false, true},
        {"KKKKEEEEEEEE", true, false},
        {"KKKKKEEEEEEEE", false, false},
        {"KKKKEEEEEEEMSSSS", true, true},  // main member and spouses count for neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Types);
        TKDesignerQuoteDataEntity q;
        Members(q, c.Types);
        // Both flags start as the opposite of the expected answer, so a call that left one of them
        // unwritten would fail the case.
        bool children = !c.Children, extended = !c.Extended;
        D::CanAddMoreFuneralBenefits(q, children, extended);
        EXPECT_EQ(children, c.Children);
        EXPECT_EQ(extended, c.Extended);
    }
}

// The amount steps up between ages 6 and 7: 6 still gives 10000, while 7 gives 20000. 18 is the
// last age with an amount, and 19 raises an exception.
TEST_F(FuneralRulesTest, ChildCoverByAge) {
    for (const auto& [age, amount] : {std::pair{-1, 10000.0}, std::pair{0, 10000.0}, std::pair{6, 10000.0},
                                      std::pair{7, 20000.0}, std::pair{18, 20000.0}})
        EXPECT_DOUBLE_EQ(D::GetFuneralBenefitKidInsuredAmount(age), amount) << age;
    // FAIL returns from the test when nothing is thrown, so a call that quietly returned an amount
    // for 19 could not pass. The text is compared in full, so rewording the message means changing
    // it here too.
    try {
        D::GetFuneralBenefitKidInsuredAmount(19);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Age not between 0 and 19");
    }
}

TEST_F(FuneralRulesTest, RetirementAgesOfTheBenefit) {
    // WDLS of the sample: expiry ages 20 to 85 (both genders).
    quote_.SetBenefitDescription("WDLS");
    quote_.SetBenefitFundingOption("STLV");
    quote_.SetPackageCode(0);
    // The new bounds, 30 and 50, lie apart from the 20 and 85 of the benefit itself. The EP check
    // at the end can therefore tell which of the two sources was used.
    pm_.Exec("update fpdagerupf set ageminchx = 30, agemaxchx = 50 where ageseqnce = 101");  // extended family
    struct TCase {
        const char* TermType;
        bool Has;
        int Default, Min, Max;
    } cases[] = {
        {"TR", false, 20, 20, 85},
        {"PH", true, 20, 20, 85},
        {"ph", true, 20, 20, 85},  // the waiting-period type in any case
        {"UA", true, 20, 20, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TermType);
        quote_.SetBenefitTermType(c.TermType);
        // The values start at -1, which no case expects, so each one must be written by the call.
        // That holds for a false answer too: TR has no retirement age, yet still returns 20, 20
        // and 85.
        int def = -1, min = -1, max = -1;
        EXPECT_EQ(D::HasRetirementAge(quote_, def, min, max), c.Has);
        EXPECT_EQ(def, c.Default);
        EXPECT_EQ(min, c.Min);
        EXPECT_EQ(max, c.Max);
    }
    // With EP the ages come from the updated row: minimum 30, maximum 50. The default follows the
    // minimum here as well, as 20 did in the cases above.
    quote_.SetBenefitTermType("EP");
    int def = -1, min = -1, max = -1;
    EXPECT_TRUE(D::HasRetirementAge(quote_, def, min, max));
    EXPECT_EQ(def, 30);
    EXPECT_EQ(min, 30);
    EXPECT_EQ(max, 50);
}

// These codes are compared with their case, so "su" and "rfta" are refused, unlike the term type
// "ph" above. RFTA and RFTS exclude each other: each is accepted by one annuity check and refused
// by the other.
TEST_F(FuneralRulesTest, KindsOfBenefit) {
    EXPECT_TRUE(D::HasPortfolio("SU"));
    EXPECT_TRUE(D::HasPortfolio("UA"));
    EXPECT_FALSE(D::HasPortfolio("su"));
    EXPECT_FALSE(D::HasPortfolio("TR"));
    EXPECT_TRUE(D::isRecurringRetiremntAnnuityBenefit("RFTA"));
    EXPECT_FALSE(D::isRecurringRetiremntAnnuityBenefit("RFTS"));
    EXPECT_FALSE(D::isRecurringRetiremntAnnuityBenefit("rfta"));
    EXPECT_TRUE(D::IsSingleRetirementAnnuityBenefit("RFTS"));
    EXPECT_FALSE(D::IsSingleRetirementAnnuityBenefit("RFTA"));
}

class EstateProviderTest : public testing::DefinitionsTest {
protected:
    TKDesignerQuoteDataEntity estate_;
    void SetUp() override {
        DefinitionsTest::SetUp();
        estate_.InitializeDAO("");
        // One life with one benefit and no riders. The number of benefits matters, because a
        // second one on the life ends the qualification. The values set next, 500000 at age 40,
        // lie inside both limits, so a test needs to change only what it wants to break.
        testing::BuildQuoteFixture(estate_, {1, 1, 0});
        estate_.SetBenefitDescription("WDLE");
        estate_.SetBenefitInsuredAmount(500000);
        estate_.SetLifeAssuredAgeNextBirthday(40);
    }
    // Every call starts with a new list, because GetAppRequirements adds to the list it is given
    // and skips texts already there. CommaText puts quotes around entries that contain blanks,
    // which is why the expected strings have them.
    std::string Requirements(const char* table, const char* language = "English") {
        TStringList list;
        D::GetAppRequirements(estate_, "ADV", table, "N", language, &list);
        return list.CommaText();
    }
};

// Both limits are inclusive: 750000 at age 45 qualifies, while one cent more or one year more does
// not. Each refused case breaks a single condition, and the last two show that the benefit code
// must be exactly WDLE.
TEST_F(EstateProviderTest, QualifiesWithinItsLimits) {
    struct TCase {
        const char* Code;
        double Amount;
        int Age;
        bool Qualifies;
    } cases[] = {
        {"WDLE", 750000, 45, true},   {"WDLE", 750000.01, 45, false}, {"WDLE", 500000, 46, false},
        {"WDLS", 500000, 40, false},  {"wdle", 500000, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " " + std::to_string(c.Amount) + " " + std::to_string(c.Age));
        estate_.SetBenefitDescription(c.Code);
        estate_.SetBenefitInsuredAmount(c.Amount);
        estate_.SetLifeAssuredAgeNextBirthday(c.Age);
        EXPECT_EQ(D::DoesEstateProviderQualify(estate_), c.Qualifies);
    }
    // A second benefit on the life: no longer.
    EXPECT_FALSE(D::DoesEstateProviderQualify(quote_));
}

TEST_F(EstateProviderTest, ApplicationRequirementTexts) {
    EXPECT_EQ(Requirements("WDLE"), "");  // qualifies: no requirement at all
    // Age 50 is past the limit of 45, so the estate provider no longer qualifies and the table's
    // requirements appear. Without this change the calls below would return an empty list, as the
    // one above does.
    estate_.SetLifeAssuredAgeNextBirthday(50);
    EXPECT_EQ(Requirements("WDLE"), "\"Copy of the identity document\",\"Doctor's report\"");
    // Section A04 never gives a requirement; the texts by language.
    EXPECT_EQ(Requirements("WDLS"), "\"Copy of the identity document\",\"Proof of income\"");
    // "E" works like "English". The other language texts tried here, "english" in lower case among
    // them, give the Afrikaans texts.
    EXPECT_EQ(Requirements("WDLS", "E"), "\"Copy of the identity document\",\"Proof of income\"");
    EXPECT_EQ(Requirements("WDLS", "Afrikaans"), "\"Afskrif van die identiteitsdokument\",\"Bewys van inkomste\"");
    EXPECT_EQ(Requirements("WDLS", "english"), "\"Afskrif van die identiteitsdokument\",\"Bewys van inkomste\"");
    EXPECT_EQ(Requirements("NONE"), "");
    // Two benefits with a shared requirement: its text once, in any case.
    TStringList list;
    // The entry in capitals is there before the first call. WDLS then adds only the identity
    // document, since "Proof of income" matches the entry despite its case, and DALF adds only the
    // doctor's report. The first spelling and the order of arrival are kept.
    list.Add("PROOF OF INCOME");
    D::GetAppRequirements(estate_, "ADV", "WDLS", "N", "English", &list);
    D::GetAppRequirements(estate_, "ADV", "DALF", "N", "English", &list);
    EXPECT_EQ(list.CommaText(), "\"PROOF OF INCOME\",\"Copy of the identity document\",\"Doctor's report\"");
    D::GetAppRequirements(estate_, "ADV", "WDLS", "N", "English", nullptr);  // no list: nothing
}

TEST_F(EstateProviderTest, AgentRequirements) {
    TMemTable list;
    list.SetFieldDefs({{"Requirements", TFieldType::ftString, 80}});
    list.CreateDataSet();
    list.Append();
    list.FieldByName("Requirements").SetAsString("old");
    list.Post();
    auto rows = [&] {
        std::string out;
        for (list.First(); !list.Eof(); list.Next()) out += list.FieldByName("Requirements").AsString() + ";";
        return out;
    };
    D::GetAgentRequirementList("BRK", "X", "English", list);
    EXPECT_EQ(rows(), "old;");  // none: left untouched
    // A result replaces the rows instead of adding to them: "old" disappears here, and the next
    // call leaves just its single Afrikaans row. Only a lookup that finds nothing, like "X" above,
    // keeps the previous contents.
    D::GetAgentRequirementList("BRK", "N", "English", list);
    EXPECT_EQ(rows(), "Copy of the identity document;Tax clearance certificate;");
    D::GetAgentRequirementList("BRK", "S", "Afrikaans", list);
    EXPECT_EQ(rows(), "Bewys van inkomste;");
}

}  // namespace
}  // namespace vx
