// Pick lists of the current benefit and the repairs they make to stale quote values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"
#include "quotemodel/dataentity.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// A pick table with every column the builders write, holding one stale row.
std::unique_ptr<TAnyDBTable> PickTable() {
    // The stale row is there to be noticed. A list method that fills the table without emptying it
    // first leaves an extra entry in the result of Rows, such as "stale=;" when GENCDE and DESC
    // are read, or "=;" when GUACDE and GUATXT are.
    TMemTable structure;
    std::vector<TFieldDef> defs;
    for (const char* c : {"GUACDE", "GUATXT", "WTTXT", "GENCDE", "DESC", "GOPCODE", "GOPTXT", "RAValue", "NMSTHYPHEN",
                          "NMSTVCODE", "NMSTVDSC"})
        defs.push_back({c, TFieldType::ftString, 80});
    // WTLEN holds a number, the length of a waiting period, so it cannot share the string
    // definition of the columns above.
    defs.push_back({"WTLEN", TFieldType::ftInteger});
    structure.SetFieldDefs(defs);
    structure.CreateDataSet();
    auto t = std::make_unique<TAnyDBTable>(nullptr, "PICK", structure, "PICK", false);
    t->ClientDataSet().Append();
    t->ClientDataSet().FieldByName("GENCDE").SetAsString("stale");
    t->ClientDataSet().Post();
    return t;
}

// The rows as "code=text;" (or "code;").
std::string Rows(TAnyDBTable& t, const char* code, const char* text = nullptr) {
    std::string out;
    TMemTable& ds = t.ClientDataSet();
    // Walks the dataset from the first row and leaves the cursor at the end. An empty table gives
    // "", while a row with blank columns still gives ";" or "=;", so the two can be told apart.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        out += ds.FieldByName(code).AsString();
        if (text) out += "=" + ds.FieldByName(text).AsString();
        out += ";";
    }
    return out;
}

// Each test gets its own list_, but within a test the same table goes from call to call. The
// expected texts therefore also show whether a call replaces the rows of the one before it.
class PickListsTest : public testing::DefinitionsTest {
protected:
    std::unique_ptr<TAnyDBTable> list_ = PickTable();

    void SetUp() override {
        DefinitionsTest::SetUp();
        // Life 2 comes first so that the setup ends on life 1, benefit 1, where the tests start.
        // Ages are set on the selected life: 40 for life 2 and 35 for life 1.
        for (const char* life : {"2", "1"}) {
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life == std::string("1") ? "1" : "3"));
            quote_.SetLifeAssuredAgeNextBirthday(life == std::string("1") ? 35 : 40);
        }
        // Goes to benefit 1 of life 1, the last one selected above.
        quote_.SetBenefitFundingOption("STLV");
    }
};

// WDLS offers just NONE and WDFB just SHRT. The call fills the table and then compares the quote's
// own option with it: LONG on WDLS is not in the list and becomes "", while NONE stays.
TEST_F(PickListsTest, GuaranteeOptionsClearAnOptionNoLongerOffered) {
    struct TCase {
        const char* TableCode;
        const char* Option;
        const char* List;
        const char* After;
    } cases[] = {
        {"WDLS", "LONG", "NONE=No guarantee;", ""},
        {"WDLS", "NONE", "NONE=No guarantee;", "NONE"},
        {"WDFB", "SHRT", "SHRT=Short guarantee;", "SHRT"},
        {"WDFB", "NONE", "SHRT=Short guarantee;", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.TableCode) + " " + c.Option);
        quote_.SetBenefitDescription(c.TableCode);
        // Must be set before each call, because the call before it may have cleared the option.
        quote_.SetBenefitGuaranteeOption(c.Option);
        D::GetListGuaranteeOptions(quote_, *list_, "English");
        EXPECT_EQ(Rows(*list_, "GUACDE", "GUATXT"), c.List);
        EXPECT_EQ(quote_.BenefitGuaranteeOption(), c.After);
    }
    // Asked again, the list comes from the cache (the changed text is not seen), and
    // the repair is made on a hit too.
    pm_.Exec("update fpdgencdpf set gcdtxteng = 'changed' where gcdcdetyp = 'GUAO'");
    // The loop has already asked for the WDLS list, so this call can be answered without reading
    // the rows. SHRT is valid for WDFB but not for WDLS, which shows that the option is checked
    // against the list of the current table code.
    quote_.SetBenefitDescription("WDLS");
    quote_.SetBenefitGuaranteeOption("SHRT");
    D::GetListGuaranteeOptions(quote_, *list_, "English");
    EXPECT_EQ(Rows(*list_, "GUACDE", "GUATXT"), "NONE=No guarantee;");
    EXPECT_EQ(quote_.BenefitGuaranteeOption(), "");
}

TEST_F(PickListsTest, WaitingPeriodsOfTheOccupationReplaceTheGeneralList) {
    // The first row ties occupation 77 on DALF to group 777, and the second gives that group the
    // single period 12. Occupation 5 has no such row and falls back to the general periods 1 and
    // 3.
    pm_.Exec("insert into fpdawtrupf values (77, 'DALF', '2021-09-01', 777)");
    pm_.Exec("insert into fpdwtgrupf values (777, '2021-09-01', '12')");
    quote_.SetBenefitDescription("DALF");
    struct TCase {
        int Occupation;
        int Waiting;
        const char* List;
        int After;
    } cases[] = {
        {5, 3, "1=1 month;3=3 months;", 3},
        {5, 12, "1=1 month;3=3 months;", 0},
        {77, 12, "12=12 months;", 12},
        {77, 3, "12=12 months;", 0},
    };
    // A period missing from the list becomes 0, not the nearest one offered: 12 is cleared for
    // occupation 5 and kept for 77, and 3 the other way round.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Occupation) + " " + std::to_string(c.Waiting));
        quote_.SetLifeAssuredOccupation(c.Occupation);
        quote_.SetBenefitWaitingPeriod(c.Waiting);
        D::GetListWaitingPeriod(quote_, *list_, "English");
        EXPECT_EQ(Rows(*list_, "WTLEN", "WTTXT"), c.List);
        EXPECT_EQ(quote_.BenefitWaitingPeriod(), c.After);
    }
    // A hit: the list is the cached one, and a stale period is still cleared.
    pm_.Exec("delete from fpdwtgrupf");
    quote_.SetLifeAssuredOccupation(5);
    quote_.SetBenefitWaitingPeriod(12);
    D::GetListWaitingPeriod(quote_, *list_, "English");
    EXPECT_EQ(Rows(*list_, "WTLEN", "WTTXT"), "1=1 month;3=3 months;");
    EXPECT_EQ(quote_.BenefitWaitingPeriod(), 0);
    // No row at all: an empty list.
    quote_.SetBenefitDescription("WDLS");
    // The table still holds periods 1 and 3 from the call above, so the empty result shows that
    // old rows go even when there is nothing to put in their place.
    D::GetListWaitingPeriod(quote_, *list_, "English");
    EXPECT_EQ(Rows(*list_, "WTLEN"), "");
}

TEST_F(PickListsTest, TaxStatusesInTheProductOrder) {
    // The product offers S, N and M after a leading blank. The list comes out as N, M, S, so
    // neither the order of the letters in the string nor the alphabet decides it, and the blank
    // gives no row.
    pm_.Exec("update fpdprdrlpf set prdplhsts = ' SNM' where prdtabcde = 'WDLS'");
    struct TCase {
        const char* Quote;
        const char* Status;
        const char* After;
    } cases[] = {
        {"Q1", "S", "S"},
        {"Q1", "K", ""},
        {"Q1", "", ""},
        {"BS00000002", "S", "N"},  // the generator's default structure takes "N"...
        {"BS00000002", "K", "N"},  // ...also when its earlier status was not offered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Quote) + " " + c.Status);
        quote_.SetQuoteCode(c.Quote);
        // Makes sure the quote code alone switches the default structure on and off, since the
        // expected status depends on it: K becomes "" on Q1 but N on BS00000002.
        ASSERT_EQ(quote_.IsDefaultStructureForGenerator(), c.Quote == std::string("BS00000002"));
        quote_.SetTaxStatus(c.Status);
        D::GetListTaxStatus(quote_, *list_, "English");
        EXPECT_EQ(Rows(*list_, "GENCDE", "DESC"), "N=Normal;M=Retirement fund;S=Company;");
        // The call also leaves the offered codes on the quote, in the same order as the rows of
        // the table.
        EXPECT_EQ(quote_.TaxStatuses()->CommaText(), "N,M,S");
        EXPECT_EQ(quote_.TaxStatus(), c.After);
    }
    // Without "N" on offer the default structure keeps no status it may not have.
    pm_.Exec("update fpdprdrlpf set prdplhsts = 'MS'");
    // The quote code is still BS00000002 from the last case, so the fallback to N would apply here
    // if N were offered. With just M and S on offer, K is cleared instead.
    quote_.SetTaxStatus("K");
    D::GetListTaxStatus(quote_, *list_, "Afrikaans");
    EXPECT_EQ(Rows(*list_, "GENCDE", "DESC"), "M=Uittreefonds;S=Maatskappy;");
    EXPECT_EQ(quote_.TaxStatus(), "");
}

// The younger of the two insured lives decides what is offered. With life 1 at 35, a second life
// of 40 or 70 changes nothing, but one of 17 empties the list and clears the quote's option.
TEST_F(PickListsTest, FundingOptionsForTheYoungerLife) {
    quote_.SetBenefitDescription("WDLS");
    struct TCase {
        int SecondAge;
        const char* SecondLife;
        const char* List;
        const char* After;
    } cases[] = {
        {40, "2", "STLV=Standard level premium;", "STLV"},  // the older second life leaves 35
        {70, "2", "STLV=Standard level premium;", "STLV"},
        {17, "2", "", ""},                                   // the younger one is too young
        {17, "", "STLV=Standard level premium;", "STLV"},    // no second life
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.SecondAge);
        // The age setter works on the selected life, so the test moves to life 2 for its age and
        // back to life 1 before the call.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "3"));
        quote_.SetLifeAssuredAgeNextBirthday(c.SecondAge);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetBenefitSubLifeAssuredSeqNo(c.SecondLife);
        // Set again for each case, because the case with the 17-year-old second life clears it.
        quote_.SetBenefitFundingOption("STLV");
        D::GetListFundingOptions(quote_, *list_, "English");
        EXPECT_EQ(Rows(*list_, "GENCDE", "DESC"), c.List);
        EXPECT_EQ(quote_.BenefitFundingOption(), c.After);
        // The age of the second life is needed for the answer, yet the caller must find the quote
        // on the same life, benefit and rider as before.
        EXPECT_EQ(Places(), "1/1/1");
    }
}

TEST_F(PickListsTest, AGrowingPremiumAtNoPercentageTakesFive) {
    // Copies the WDLS product rows through a temporary table and changes just the funding option.
    // The new rows match the old ones in all other columns, so STCG is offered under the same
    // conditions as STLV.
    pm_.Exec("create temp table p as select * from fpdprdrlpf where prdtabcde = 'WDLS'");
    pm_.Exec("update p set prdfunopt = 'STCG'");
    pm_.Exec("insert into fpdprdrlpf select * from p");
    pm_.Exec("insert into fpdgencdpf values ('DSN', 'FNDO', 'STCG', 'Growing premium', 'Groeiende premie', 0, 2, "
             "'2021-09-01')");
    quote_.SetBenefitDescription("WDLS");
    // Without a second life, the age of life 1 alone counts.
    quote_.SetBenefitSubLifeAssuredSeqNo("");
    // The 5 is a default for a percentage of 0, not a minimum: 3 is below 5 and stays 3.
    for (const auto& [before, after] : {std::pair{0.0, 5.0}, std::pair{3.0, 3.0}}) {
        quote_.SetBenefitFundingOption("STCG");
        quote_.SetBenefitFundingOptionPercentage(before);
        D::GetListFundingOptions(quote_, *list_, "English");
        EXPECT_EQ(Rows(*list_, "GENCDE"), "STLV;STCG;");
        EXPECT_EQ(quote_.BenefitFundingOptionPercentage(), after);
    }
}

TEST_F(PickListsTest, GrowthOptionsAndDetails) {
    quote_.SetBenefitDescription("WDLS");
    quote_.SetBenefitFundingOption("STLV");
    // Starts as false and is true after the first loop, so both later checks show that the call
    // itself sets it, in either direction.
    bool has = false;
    for (const auto& [option, after] : {std::pair{"NON", "NON"}, std::pair{"PRE", ""}}) {
        quote_.SetBenefitGrowthOption(option);
        D::GetGrowthOptions(quote_, *list_, "English", has);
        EXPECT_TRUE(has);
        EXPECT_EQ(Rows(*list_, "GENCDE", "DESC"), "NON=No growth;");
        EXPECT_EQ(quote_.BenefitGrowthOption(), after);
    }
    // The loop above ended by clearing PRE, so the option is empty here. It is set back to NON
    // before the growth details are asked for.
    quote_.SetBenefitGrowthOption("NON");
    for (const auto& [type, after] : {std::pair{"NONE", "NONE"}, std::pair{"PFIX", ""}}) {
        quote_.SetBenefitGrowthType(type);
        D::GetGrowthOptionDetails(quote_, *list_, "English");
        EXPECT_EQ(Rows(*list_, "GOPCODE", "GOPTXT"), "NONE=None;");
        EXPECT_EQ(quote_.BenefitGrowthType(), after);
    }
    // A funding option with no growth at all: nothing listed, the option left alone.
    quote_.SetBenefitFundingOption("STCG");
    // PRE was cleared above when growth options were listed without it. With no growth options at
    // all the repair is skipped, so a caller must look at the flag and not expect an empty option.
    quote_.SetBenefitGrowthOption("PRE");
    D::GetGrowthOptions(quote_, *list_, "English", has);
    EXPECT_FALSE(has);
    EXPECT_EQ(Rows(*list_, "GENCDE"), "");
    EXPECT_EQ(quote_.BenefitGrowthOption(), "PRE");
}

TEST_F(PickListsTest, RetirementAgesAboveTheLifesAge) {
    // The rows go in out of order and with odd blanks. Ages come out in ascending order, the code
    // ' 55' still counts as 55, the blanks around the whole-life text are dropped, and the code X,
    // which is neither a number nor WL, is not listed.
    pm_.Exec("insert into fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr) values "
             "('DSN', 'RAGE', '60', '60', '60'), ('DSN', 'RAGE', ' 55', '55', '55'), "
             "('DSN', 'RAGE', 'WL', ' Whole life ', 'Heelewe'), ('DSN', 'RAGE', 'X', 'bad', 'sleg'), "
             "('DSN', 'RAGE', '65', '65', '65')");
    struct TCase {
        const char* TableCode;
        int Age;
        const char* List;
    } cases[] = {
        {"WDLS", 35, "55;60;65;"},
        {"WDLS", 55, "60;65;"},  // not above the age: left out
        {"DMIO", 60, "65;Whole life;"},
        {"DMIO", 65, "Whole life;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.TableCode) + " " + std::to_string(c.Age));
        // Needed because the method appends. Without it the stale row and the ages of earlier
        // cases would stay in the result.
        list_->ClearData();
        quote_.SetBenefitDescription(c.TableCode);
        quote_.SetLifeAssuredAgeNextBirthday(c.Age);
        D::GetListRetirementAgeOptions(quote_, *list_);
        EXPECT_EQ(Rows(*list_, "RAValue"), c.List);
    }
    // The list is added to, not emptied.
    D::GetListRetirementAgeOptions(quote_, *list_);
    // Table code DMIO and age 65 still stand from the last case, so the second call adds the same
    // single row again.
    EXPECT_EQ(Rows(*list_, "RAValue"), "Whole life;Whole life;");
}

TEST_F(PickListsTest, MedicalRequirementsFromSixteen) {
    quote_.SetBenefitDescription("WDLS");
    quote_.SetLifeAssuredSARMortalityAmount(500000);
    quote_.SetLifeAssuredInteractiveOption(2);  // "N", as the sample requirements are keyed
    // Age 15 comes first, while the table still holds the stale row. That row alone would make
    // Rows return ";", so the empty result also proves that the table was cleared.
    for (const auto& [age, any] : {std::pair{15, false}, std::pair{16, true}, std::pair{35, true}}) {
        SCOPED_TRACE(age);
        quote_.SetLifeAssuredAgeNextBirthday(age);
        D::GetListMedicalRequirements(quote_, *list_, "English");
        EXPECT_EQ(!Rows(*list_, "NMSTVDSC").empty(), any) << Rows(*list_, "NMSTVDSC");
        // Rows gives "=;" for a row whose two columns are both blank. Any other character means
        // that a code or a hyphen was written.
        EXPECT_EQ(Rows(*list_, "NMSTVCODE", "NMSTHYPHEN").find_first_not_of("=;"), std::string::npos);
    }
    // Holds the list for age 35, the last case, before the Afrikaans call refills the table.
    const std::string english = Rows(*list_, "NMSTVDSC");
    EXPECT_NE(english.find("Personal medical questionnaire"), std::string::npos) << english;
    D::GetListMedicalRequirements(quote_, *list_, "Afrikaans");
    EXPECT_NE(Rows(*list_, "NMSTVDSC").find("Persoonlike mediese vraelys"), std::string::npos);
}

TEST_F(PickListsTest, GeneralBandedListByValue) {
    TMemTable list;
    list.SetFieldDefs({{"CODE", TFieldType::ftInteger}, {"DESCRIPTION", TFieldType::ftString, 60}});
    list.CreateDataSet();
    list.Append();
    list.FieldByName("CODE").SetAsInteger(-1);
    list.Post();
    // CODE is filled from gcdgvalue, not from the letter in gcdgencde. The value 10 shows that
    // codes are not ordered as text, which would put 10 before 2.
    pm_.Exec("insert into fpdgencdpf (gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue) values "
             "('BNDX', 'B', 'Two', 'Twee', 2), ('BNDX', 'A', 'One', 'Een', 1), ('BNDX', 'C', 'Ten', 'Tien', 10)");
    for (const auto& [language, text] : {std::pair{"English", "1=One;2=Two;10=Ten;"},
                                         std::pair{"E", "1=One;2=Two;10=Ten;"},
                                         std::pair{"Afrikaans", "1=Een;2=Twee;10=Tien;"}}) {
        // The same table is filled three times, so the row with -1 and the rows of the previous
        // language must both be gone each time.
        D::GetGeneralBandedList(list, "BNDX", language);
        std::string rows;
        for (list.First(); !list.Eof(); list.Next())
            rows += list.FieldByName("CODE").AsString() + "=" + list.FieldByName("DESCRIPTION").AsString() + ";";
        EXPECT_EQ(rows, text) << language;
    }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Uses a quote of its own because the rule tested here needs one with nothing but estate-provider
// benefits, while the fixture's quote_ has several lives and benefits.
class EstateProviderRequirementsTest : public testing::DefinitionsTest {
protected:
    TKDesignerQuoteDataEntity estate_;
    std::unique_ptr<TAnyDBTable> list_ = PickTable();

    void SetUp() override {
        DefinitionsTest::SetUp();
        estate_.InitializeDAO("");
        testing::BuildQuoteFixture(estate_, {1, 1, 0});
        estate_.SetBenefitDescription("WDLE");
        estate_.SetBenefitInsuredAmount(500000);
        estate_.SetLifeAssuredAgeNextBirthday(65);
        estate_.SetLifeAssuredSARMortalityAmount(500000);
        // Sample requirements keyed for interactive sales too.
        pm_.Exec("update frtbkreqpf set rbr2isint = 'Y'");
    }
    // Leaves the interactive option changed on estate_ and refills list_, so each call stands on
    // its own.
    std::string Requirements(int interactive) {
        estate_.SetLifeAssuredInteractiveOption(interactive);
        D::GetListMedicalRequirements(estate_, *list_, "English");
        return Rows(*list_, "NMSTVDSC");
    }
};

TEST_F(EstateProviderRequirementsTest, LighterRequirementsForASmallEstateProvider) {
    // The two conditions of the lighter list. If either failed, the shorter text expected below
    // would prove nothing.
    ASSERT_TRUE(estate_.HasOnlyEstateProverBenefits());
    ASSERT_FALSE(estate_.LifeAssuredBloodRequiredForEstateProvider());
    EXPECT_EQ(Requirements(2), "");
    EXPECT_EQ(Requirements(1), "Personal medical questionnaire;Blood test;");  // no examination
    // Above the estate-provider limit blood is required: the full list.
    estate_.SetBenefitInsuredAmount(750000.01);
    EXPECT_EQ(Requirements(1), "Personal medical questionnaire;Blood test;Medical examination;");
}

}  // namespace
}  // namespace vx
