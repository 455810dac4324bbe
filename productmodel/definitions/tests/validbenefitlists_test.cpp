// Which main benefits and riders the current life may take.
#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/validcombinations.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/listsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

class ValidBenefitListsTest : public testing::ListsTest {
protected:
    // A product of the sample line copied under another table code (both countries):
    // its product rows, rider links and occupation groups, and a template row with
    // the given template code, benefit type and list order.
    void Clone(const std::string& from, const std::string& to, const std::string& temp, const std::string& type,
               int order) {
        pm_.Exec("create temp table c as select * from fpdprdrlpf where prdtabcde = '" + from + "'");
        pm_.Exec("update c set prdtabcde = '" + to + "', prdbnftyp = '" + type + "'");
        pm_.Exec("insert into fpdprdrlpf select * from c");
        pm_.Exec("drop table c");
        pm_.Exec("create temp table c as select * from fpdtabsppf where tabtabcde = '" + from + "'");
        pm_.Exec("update c set tabtblcde = '" + temp + "', tabtabcde = '" + to + "', tabbnftype = '" + type +
                 "', tabbnftrm = '" + type + "', fpdtabord = " + std::to_string(order));
        pm_.Exec("insert into fpdtabsppf select * from c");
        pm_.Exec("drop table c");
        pm_.Exec("insert into fpdprtorpf (prrseqnce, prrtabcde, prrcompin) select prrseqnce, '" + to +
                 "', prrcompin from fpdprtorpf where prrtabcde = '" + from + "'");
        pm_.Exec("insert into fpdoccbgpf (obgbgrpcd, obgtabcde) select obgbgrpcd, '" + to +
                 "' from fpdoccbgpf where obgtabcde = '" + from + "'");
    }
    void Rider(const std::string& code, int order = 10, const std::string& type = "DT") {
        Clone("DALF", code, code, type, order);
    }
    static std::string Codes(const TArrayMainBenefits& l) {
        std::string out;
        for (const TMainBenefits& m : l.MainBnf()) out += m.MainTableCode + ";";
        return out;
    }
    static std::string Codes(const TArrayRiderBenefits& l) {
        std::string out;
        for (const TRiderBenefits& r : l.RiderBnf()) out += r.RiderTableCode + ";";
        return out;
    }
    std::string MainList() {
        D::GetValidMainBenefits(quote_, "English");
        return Codes(*quote_.ValidMainBenefits());
    }
    std::string RiderList() {
        D::GetValidRiderBenefits(quote_, "English");
        return Codes(*quote_.ValidRiderBenefits());
    }
    static std::string Pairs(const TArrayProductToProduct& l) {
        std::string out;
        for (const auto& p : l.PrdToPrd()) out += p.ProductTempCode + "=" + p.ProductCompulsoryIndicator + ";";
        return out;
    }
    static std::string Pairs(const TArrayRiderToRider& l) {
        std::string out;
        for (const auto& p : l.RdrToRdr()) out += p.RiderTempCode + "=" + p.RiderCompulsoryIndicator + ";";
        return out;
    }
    void SetRider(const std::string& rider, const std::string& table, const std::string& temp) {
        definitions::TQuotePlaces places(quote_);
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
        quote_.SetRiderBenefitDescription(table);
        SetRiderTemp(temp);
    }
};

// The sample product line for a man of 35: the main benefits, riders, waivers and pick
// tables it offers, in both countries.
TEST_F(ValidBenefitListsTest, SampleLineOffersItsBenefitsRiderAndWaiver) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    for (std::uint8_t country : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(country));
        pm_.SetCountry(country);
        // The children's funeral benefit stops at 21.
        EXPECT_EQ(MainList(), "WDLS;WDFB;WDEF;");
        const TMainBenefits& m = quote_.ValidMainBenefits()->MainBnf()[0];
        EXPECT_EQ(m.MainDescr, country ? "Life cover (Namibia)" : "Life cover");
        EXPECT_EQ(m.MainBnfType + m.MainTempCode + m.MainTempBnfType + m.FundingOption + m.Category,
                  "TRWDLSTRSTLVLIFE");
        EXPECT_EQ(RiderList(), "DALF;WBOL;");
        for (const TRiderBenefits& r : quote_.ValidRiderBenefits()->RiderBnf()) EXPECT_EQ(r.MainTableCode, "WDLS");
        EXPECT_EQ(Places(), "1/1/1");
    }
    // A new benefit (the row has no code yet) may be any of them; a second funeral
    // benefit on the quote is not offered.
    SetBenefit("1", "1", "", "");
    auto pick = PickTable();
    D::GetListMainBenefits(quote_, *pick, "English", false);
    EXPECT_EQ(Column(*pick, "BNFBNFCDE"), "WDLS;WDFB;WDEF;");
    EXPECT_EQ(Column(*pick, "BNFTXT"), "Life cover (Namibia);Funeral cover (Namibia);"
                                       "Funeral cover for extended family (Namibia);");
    EXPECT_EQ(Column(*pick, "BNFCATCDE"), "LIFE;FUNR;FUNR;");
    EXPECT_EQ(Column(*pick, "BNFTBLCODE"), "WDLS;WDFB;WDEF;");
    SetBenefit("2", "4", "WDFB", "WDFB");
    D::GetListMainBenefits(quote_, *pick, "English", false);
    EXPECT_EQ(Column(*pick, "BNFBNFCDE"), "WDLS;WDEF;");
    // Riders of a main benefit without riders yet: both; after the disability rider, only
    // the companion it names.
    pm_.SetCountry(0);
    SetBenefit("1", "1", "WDLS", "WDLS");
    SetRider("1", "", "");
    SetRider("2", "", "");
    D::GetListRiderBenefits(quote_, *pick, "English");
    EXPECT_EQ(Column(*pick, "BNFBNFCDE"), "DALF;WBOL;");
    EXPECT_EQ(Column(*pick, "BNFTXT"), "Disability cover;Premium waiver on disability;");
    SetRider("1", "DALF", "DALF");
    SetRider("2", "DALF", "DALF");
    D::GetListRiderBenefits(quote_, *pick, "English");
    EXPECT_EQ(Column(*pick, "BNFBNFCDE"), "WBOL;");
    EXPECT_EQ(Pairs(*quote_.ValidRiderToRider()), "WBOL=V;");
    EXPECT_EQ(Places(), "1/1/1");
}

TEST_F(ValidBenefitListsTest, MainListIsCachedPerContextAndCountryAndReadsBackWhole) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    pm_.Exec("update fpddescpf set pddprdsce = 'Life | cover! \"all\"' where pddseqnum = 108");
    const std::string first = MainList();
    const TMainBenefits fresh = quote_.ValidMainBenefits()->MainBnf()[0];
    EXPECT_EQ(fresh.MainDescr, "Life | cover! \"all\"");
    // The product model loses its template rows: the list still comes from the cache,
    // field for field.
    pm_.Exec("delete from fpdtabsppf");
    EXPECT_EQ(MainList(), first);
    const TMainBenefits cached = quote_.ValidMainBenefits()->MainBnf()[0];
    EXPECT_EQ(cached.MainDescr, fresh.MainDescr);
    EXPECT_EQ(cached.MainTableCode + cached.MainBnfType + cached.MainTempBnfType + cached.MainTempCode +
                  cached.FundingOption + cached.Category + cached.CategoryDescr,
              fresh.MainTableCode + fresh.MainBnfType + fresh.MainTempBnfType + fresh.MainTempCode +
                  fresh.FundingOption + fresh.Category + fresh.CategoryDescr);
    // Another age, income or country is another key.
    quote_.SetLifeAssuredAgeNextBirthday(36);
    EXPECT_EQ(MainList(), "");
    quote_.SetLifeAssuredAgeNextBirthday(35);
    quote_.SetLifeAssuredIncome(1000);
    EXPECT_EQ(MainList(), "");
    quote_.SetLifeAssuredIncome(0);
    EXPECT_EQ(MainList(), first);
    pm_.SetCountry(1);
    EXPECT_EQ(MainList(), "");
}

// TIRP under the policy-conforming package 503 with tax status M may insure the whole
// income, so its maximum is the income itself.
TEST_F(ValidBenefitListsTest, ChangedSalaryCapsTheIncomeBenefitsAmountAndTheFlagIsCleared) {
    quote_.SetPackageCode(503);
    quote_.SetTaxStatus("M");
    quote_.SetLifeAssuredIncome(20000);
    struct Case {
        bool salaryChanged;
        const char* temp;
        double amount, expected;
    } cases[] = {{true, "TIRP", 25000, 20000}, {true, "TIRP", 15000, 15000}, {true, "TIRP", 20000, 20000},
                 {false, "TIRP", 25000, 25000}, {true, "WDLS", 25000, 25000}, {true, "DMIO", 25000, 0}};
    for (const Case& c : cases) {
        quote_.SetBenefitTemporaryCode(c.temp);
        quote_.SetBenefitInsuredAmount(c.amount);
        quote_.SetSalaryChanged(c.salaryChanged);
        D::GetValidMainBenefits(quote_, "English");
        EXPECT_EQ(quote_.BenefitInsuredAmount(), c.expected) << c.temp << " " << c.amount << " " << c.salaryChanged;
        EXPECT_FALSE(quote_.SalaryChanged());
    }
}

TEST_F(ValidBenefitListsTest, RiderVerdictsOnIncomeWaitingPeriodCountryAndCompanions) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    Rider("LIF", 11);
    Rider("IBIP", 12);
    Rider("ROPT", 13);
    Rider("SAWF", 14);
    struct Case {
        double income;
        int waiting;
        std::uint8_t country;
        const char* hawf;  // the current benefit's rider 2
        const char* expected;
    } cases[] = {
        {6000, 7, 0, "", "DALF;WBOL;LIF;IBIP;"},     {5999.99, 7, 0, "", "DALF;WBOL;IBIP;"},
        {6000, 1, 0, "", "DALF;WBOL;LIF;IBIP;"},     {6000, 14, 0, "", "DALF;WBOL;LIF;IBIP;"},
        {6000, 0, 0, "", "DALF;WBOL;LIF;"},          {6000, 30, 0, "", "DALF;WBOL;LIF;"},
        {6000, 7, 1, "", "DALF;WBOL;LIF;IBIP;ROPT;"}, {6000, 7, 0, "HAWF", "DALF;WBOL;LIF;IBIP;SAWF;"},
        {6000, 7, 1, "HAWF", "DALF;WBOL;LIF;IBIP;ROPT;SAWF;"},
    };
    for (const Case& c : cases) {
        pm_.SetCountry(c.country);
        quote_.SetLifeAssuredIncome(c.income);
        quote_.SetBenefitWaitingPeriod(c.waiting);
        SetRider("2", c.hawf, c.hawf);
        EXPECT_EQ(RiderList(), c.expected) << c.income << " " << c.waiting << " " << int(c.country) << c.hawf;
    }
    // With the critical-illness main benefit HMWF the enhancer needs no companion.
    Clone("WDLS", "HMWF", "HMWF", "TR", 20);  // with the riders of WDLS
    SetBenefit("1", "1", "HMWF", "HMWF");
    pm_.SetCountry(0);
    SetRider("2", "", "");
    EXPECT_EQ(RiderList(), "DALF;WBOL;LIF;IBIP;SAWF;");
}

TEST_F(ValidBenefitListsTest, LongevityIncomeRiderNeedsTheMinimumCoverTerm) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    Rider("GAII", 11);
    const std::int32_t minimum = TPMDatabaseLookups::LookupMinimumCoverTerm("GAII", "STLV", "M", 0);
    ASSERT_GT(minimum, 1);
    quote_.SetBenefitTerm(minimum);
    EXPECT_EQ(RiderList(), "DALF;WBOL;GAII;");
    quote_.SetBenefitTerm(minimum - 1);
    EXPECT_EQ(RiderList(), "DALF;WBOL;");
    // The permanent-disability enhancer only on a qualifying DMIO.
    Rider("PDIO", 12);
    quote_.SetBenefitTerm(minimum);
    EXPECT_EQ(RiderList(), "DALF;WBOL;GAII;");
}

TEST_F(ValidBenefitListsTest, RiderPickListSkipsRepeatedTemplatesGroupRidersAndLongevityDisability) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    SetRider("1", "", "");
    SetRider("2", "", "");
    pm_.Exec("update fpdtabsppf set fpdtabord = 1 where tabtabcde = 'DALF'");
    Clone("DALF", "DALX", "DALF", "DW", 2);  // DALF under a second benefit type
    Rider("GSDI", 12);
    Rider("GPXX", 13, "GP");
    Rider("TAOL", 14);
    auto pick = PickTable();
    auto listed = [&] {
        D::GetListRiderBenefits(quote_, *pick, "English");
        return Column(*pick, "BNFBNFCDE");
    };
    EXPECT_EQ(RiderList(), "DALF;DALX;WBOL;GSDI;GPXX;TAOL;");
    EXPECT_EQ(listed(), "DALF;WBOL;GSDI;GPXX;");
    // A group rider elsewhere on the life bars the group codes; a group-type one the GP type.
    {
        definitions::TQuotePlaces places(quote_);
        Select("1", "3", "1");
        SetRiderTemp("GSBP");
    }
    EXPECT_EQ(listed(), "DALF;WBOL;GPXX;");
    {
        definitions::TQuotePlaces places(quote_);
        Select("1", "3", "2");
        quote_.SetRiderTermType("GP");
    }
    EXPECT_EQ(listed(), "DALF;WBOL;");
    EXPECT_EQ(Places(), "1/1/1");
}

TEST_F(ValidBenefitListsTest, BenefitTypesOfTheCurrentMainBenefitOrRider) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    Clone("DALF", "DALX", "DALF", "DW", 2);
    pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("BNFT")}, {"gcdgencde", TValue("DW")},
                              {"gcdtxteng", TValue("Disability waiver")}, {"gcdtxtafr", TValue("Afstanddoening")},
                              {"gcdrtedte", TValue("2021-09-01")}});
    D::GetValidMainBenefits(quote_, "English");
    D::GetValidRiderBenefits(quote_, "English");
    auto pick = PickTable(true);
    D::GetBenefitType(quote_, *pick, "English", "M");
    EXPECT_EQ(Column(*pick, "GENCDE") + Column(*pick, "DESC"), "TR;Term cover;");
    SetRider("1", "DALF", "DALF");
    Select("1", "1", "1");
    D::GetBenefitType(quote_, *pick, "English", "S");
    EXPECT_EQ(Column(*pick, "GENCDE") + Column(*pick, "DESC"), "DT;DW;Disability cover;Disability waiver;");
    // A type the valid list does not hold is not offered.
    quote_.ValidRiderBenefits()->ClearArray();
    D::GetBenefitType(quote_, *pick, "English", "S");
    EXPECT_EQ(Column(*pick, "GENCDE"), "");
    D::GetBenefitType(quote_, *pick, "English", "X");
    EXPECT_EQ(Column(*pick, "GENCDE"), "");
}

TEST_F(ValidBenefitListsTest, FullMainListRepeatsATemplateWithTwoBenefitTypes) {
    Clone("WDLS", "WDLX", "WDLS", "HL", 2);
    SetBenefit("1", "1", "", "");
    D::GetValidMainBenefits(quote_, "English");
    EXPECT_EQ(Codes(*quote_.ValidMainBenefits()), "WDLS;WDLX;WDFB;WDEF;");
    auto pick = PickTable();
    D::GetListMainBenefits(quote_, *pick, "English", false);
    EXPECT_EQ(Column(*pick, "BNFBNFCDE") + Column(*pick, "BNFTBLCODE"), "WDLS;WDFB;WDEF;WDLS;WDFB;WDEF;");
    D::GetListMainBenefits(quote_, *pick, "English", true);
    EXPECT_EQ(Column(*pick, "BNFBNFCDE") + Column(*pick, "BNFTBLCODE"),
              "WDLS;WDLS;WDFB;WDEF;WDLS;WDLX;WDFB;WDEF;");
}

// The companions common to all the life's benefits, with the last benefit's indicators;
// a companion the contract bars is dropped.
TEST_F(ValidBenefitListsTest, ProductCombinationsAreCommonToEveryBenefitOfTheLife) {
    auto link = [&](int seq, const char* code, const char* indicator) {
        pm_.Insert("fpdprtoppf", {{"pprseqnce", TValue(seq)}, {"pprtabcde", TValue(code)},
                                  {"pprcompin", TValue(indicator)}, {"pprrtedte", TValue("2021-09-01")}});
    };
    // WDLS (113): DALF C, TDCH V, WDEF C, WDFB V; WDFB (413): TDCH V, WDEF V and DALF C,
    // WDFB V; WDEF (613): DALF V, WDEF V, WDFB V. The sample's own links between the life
    // cover and the funeral benefit make way for these.
    pm_.Exec("delete from fpdprtoppf where pprtabcde in ('WDLS', 'WDFB')");
    link(113, "DALF", "C");
    link(113, "TDCH", "V");
    link(113, "WDEF", "C");
    link(113, "WDFB", "V");
    link(413, "DALF", "C");
    link(413, "WDFB", "V");
    link(613, "DALF", "V");
    link(613, "WDEF", "V");
    link(613, "WDFB", "V");
    SetBenefit("1", "1", "WDLS", "WDLS");
    SetBenefit("1", "2", "WDFB", "WDFB");
    SetBenefit("1", "3", "WDEF", "WDEF");
    Select("1", "2", "2");
    D::GetProductToProduct(quote_, "IGNORED");
    EXPECT_EQ(Pairs(*quote_.ValidProductToProduct()), "DALF=V;WDEF=V;");
    EXPECT_EQ(Places(), "1/2/2");
    // The last benefit's indicators.
    SetBenefit("1", "3", "WDFB", "WDFB");
    D::GetProductToProduct(quote_, "");
    EXPECT_EQ(Pairs(*quote_.ValidProductToProduct()), "DALF=C;TDCH=V;WDEF=V;");
    // Without a funeral benefit on the life the family funeral benefit may follow, until
    // another life takes one.
    SetBenefit("1", "2", "WDLS", "WDLS");
    SetBenefit("1", "3", "WDLS", "WDLS");
    D::GetProductToProduct(quote_, "");
    EXPECT_EQ(Pairs(*quote_.ValidProductToProduct()), "DALF=C;TDCH=V;WDEF=C;WDFB=V;");
    SetBenefit("2", "4", "WDFB", "WDFB");
    D::GetProductToProduct(quote_, "");
    EXPECT_EQ(Pairs(*quote_.ValidProductToProduct()), "DALF=C;TDCH=V;WDEF=C;");
    // A life without benefits has no combinations.
    quote_.ValidProductToProduct()->AddItem("OLD", "V");
    for (const char* b : {"1", "2", "3"}) {
        Select("1", b);
        quote_.Table(TQuoteTable::Benefits)->ClientDataSet().Delete();
    }
    D::GetProductToProduct(quote_, "");
    EXPECT_EQ(Pairs(*quote_.ValidProductToProduct()), "");
}

TEST_F(ValidBenefitListsTest, RiderCombinationsAndTheRowBeforeTheCurrentOne) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    SetRider("1", "DALF", "DALF");
    SetRider("2", "WBOL", "WBOL");
    D::GetRiderToRider(quote_, "", 0);
    EXPECT_EQ(Pairs(*quote_.ValidRiderToRider()), "");  // WBOL names no companion
    D::GetRiderToRider(quote_, "DALF", 1);
    EXPECT_EQ(Pairs(*quote_.ValidRiderToRider()), "WBOL=V;WBOL=V;");
    SetRider("2", "DALF", "DALF");
    D::GetRiderToRider(quote_, "", 0);
    EXPECT_EQ(Pairs(*quote_.ValidRiderToRider()), "WBOL=V;");

    std::string table, temp;
    SetBenefit("1", "2", "WDFB", "WDFX");
    Select("1", "2", "2");
    D::AnyBenefitsAlreadyLoaded(quote_, "M", table, temp);
    EXPECT_EQ(table + "/" + temp, "WDLS/WDLS");
    EXPECT_EQ(Places(), "1/2/2");
    Select("1", "1", "1");
    D::AnyBenefitsAlreadyLoaded(quote_, "M", table, temp);
    EXPECT_EQ(table + "/" + temp, "WDLS/WDLS");  // the first row reports itself
    SetRider("1", "DALF", "DALT");
    Select("1", "1", "2");
    D::AnyBenefitsAlreadyLoaded(quote_, "S", table, temp);
    EXPECT_EQ(table + "/" + temp, "DALF/DALT");
    EXPECT_EQ(Places(), "1/1/2");
    D::AnyBenefitsAlreadyLoaded(quote_, "X", table, temp);
    EXPECT_EQ(table + temp, "");
}

TEST_F(ValidBenefitListsTest, MainPickListAfterABenefitOffersOnlyItsCompanions) {
    SetBenefit("1", "1", "WDFB", "WDFB");
    SetBenefit("1", "2", "WDFB", "WDFB");
    SetBenefit("1", "3", "WDFB", "WDFB");
    Select("1", "2");
    D::GetValidMainBenefits(quote_, "English");
    auto pick = PickTable();
    D::GetListMainBenefits(quote_, *pick, "English", false);
    EXPECT_EQ(Column(*pick, "BNFBNFCDE"), "WDLS;WDEF;");  // TDCH is not valid at 35
    EXPECT_EQ(Pairs(*quote_.ValidProductToProduct()), "WDLS=C;TDCH=V;WDEF=V;");
}

// Once the life cover is on a life, the funeral benefit may still join it, and the other
// way round, in both countries.
TEST_F(ValidBenefitListsTest, TheLifeCoverAndTheFuneralBenefitMayJoinEachOther) {
    for (std::uint8_t country : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(country));
        pm_.SetCountry(country);
        // The fixture's life 1 has three benefits.
        for (const char* b : {"1", "2", "3"}) SetBenefit("1", b, "WDLS", "WDLS");
        Select("1", "1");
        D::GetValidMainBenefits(quote_, "English");
        auto pick = PickTable();
        D::GetListMainBenefits(quote_, *pick, "English", true);
        EXPECT_EQ(Column(*pick, "BNFBNFCDE"), "WDFB;");
        for (const char* b : {"1", "2", "3"}) SetBenefit("1", b, "WDFB", "WDFB");
        Select("1", "1");
        D::GetValidMainBenefits(quote_, "English");
        D::GetListMainBenefits(quote_, *pick, "English", true);
        EXPECT_EQ(Column(*pick, "BNFBNFCDE"), "WDLS;WDEF;");
    }
}

TEST_F(ValidBenefitListsTest, LongevityShownWhenAMainBenefitOffersALongevityRider) {
    EXPECT_FALSE(D::CanShowLongevity("M", "WDLS", "STLV", "N", "", "No", "", "", "", 35, 1, 0, "English"));
    Rider("CACL", 11);
    EXPECT_TRUE(D::CanShowLongevity("M", "WDLS", "STLV", "N", "", "No", "", "", "", 35, 1, 0, "English"));
    EXPECT_FALSE(D::CanShowLongevity("M", "WDFB", "STLV", "N", "M", "No", "", "", "No", 35, 1, 0, "English"));
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The list of benefits a life may not take is built over freshly rebuilt valid lists,
// whether or not the product model can then list the rest.
TEST_F(ValidBenefitListsTest, InvalidBenefitListsRebuildTheValidListsFirst) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    quote_.ValidMainBenefits()->ClearArray();
    quote_.ValidRiderBenefits()->ClearArray();
    auto pick = PickTable();
    try {
        D::GetListInvalidBenefits(quote_, *pick, "English");
    } catch (const Exception&) {
    }
    EXPECT_EQ(Codes(*quote_.ValidMainBenefits()), "WDLS;WDFB;WDEF;");
    EXPECT_EQ(Codes(*quote_.ValidRiderBenefits()), "");
    try {
        D::GetListInvalidBenefits(quote_, *pick, "English", "S");
    } catch (const Exception&) {
    }
    EXPECT_EQ(Codes(*quote_.ValidRiderBenefits()), "DALF;WBOL;");
}

}  // namespace
}  // namespace vx
