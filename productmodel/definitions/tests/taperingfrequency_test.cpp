// Tapering ages and payment frequencies.
#include <gtest/gtest.h>

#include <algorithm>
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

// Checks which tapering ages and payment frequencies a quote may offer, and how the rules repair
// missing values in it. The list rules fill a table that the caller hands in; List builds such a
// table and RowTexts turns its rows into one string to compare. The other rules read the selected
// places of quote_ and leave their answer in the quote. Product rows are added or changed by SQL
// before the call that is to see them.
std::unique_ptr<TAnyDBTable> List(std::initializer_list<TFieldDef> defs) {
    TMemTable structure;
    structure.SetFieldDefs(defs);
    structure.CreateDataSet();
    auto t = std::make_unique<TAnyDBTable>(nullptr, "PICK", structure, "PICK", false);
    // The table starts with one blank row. An expected text without it, or a count of 0, shows
    // that a rule cleared the table before filling it.
    t->ClientDataSet().Append();
    t->ClientDataSet().Post();
    return t;
}

// "value=text;" per row, sorted when asked.
std::string RowTexts(TAnyDBTable& t, const char* a, const char* b, bool sorted = false) {
    // Sorting works on the text and not on numbers, which is enough here as the ages other than 0
    // all have two digits. Unsorted, the order of the table itself is under test.
    std::vector<std::string> rows;
    TMemTable& ds = t.ClientDataSet();
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.push_back(ds.FieldByName(a).AsString() + "=" + ds.FieldByName(b).AsString() + ";");
    if (sorted) std::sort(rows.begin(), rows.end());
    std::string out;
    for (const auto& r : rows) out += r;
    return out;
}

class TaperingAgesTest : public testing::DefinitionsTest {
protected:
    std::unique_ptr<TAnyDBTable> list_ =
        List({{"TAVALUE", TFieldType::ftInteger}, {"TADESCR", TFieldType::ftString, 20}});

    void SetUp() override {
        // The base fixture comes first, since the template rows below go into the sample product
        // line it prepares.
        DefinitionsTest::SetUp();
        // An occupational-disability rider template on the sample disability product
        // (entry ages 18 to 60), offering four tapering ages.
        for (int age : {45, 55, 60, 0})
            pm_.Exec("insert into fpdtabsppf (tabtblcde, tabtabcde, tabbnftype, tabbnftrm, tabbnflvl, tabtapage, "
                     "tabnubend) values ('DMO', 'DALF', 'DT', 'DT', 'A', " + std::to_string(age) + ", '9999-12-31')");
    }
    void RiderTemplate(const char* code) {
        TMemTable& riders = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        // Changes the rider row that is current, so a test has to select its place in the quote
        // before it calls this.
        riders.Edit();
        riders.FieldByName("temporary_code").SetAsString(code);
        riders.Post();
    }
};

TEST_F(TaperingAgesTest, TheListForARider) {
    struct TCase {
        bool Special;
        int Age;
        const char* Rows;
    } cases[] = {
        {true, 50, "0=No tapering;55=55;60=60;"},  // a special quote leaves out ages below the life's
        {false, 50, "0=No tapering;45=45;55=55;60=60;"},
        {true, 45, "0=No tapering;45=45;55=55;60=60;"},
        {false, 61, "0=No tapering;"},  // no product admits the life: still "No tapering"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Special) + " " + std::to_string(c.Age));
        // All cases fill the same list_, so each call must replace the rows of the one before. The
        // age limit is inclusive: a special quote at 45 still offers 45, and at 50 it does not.
        D::GetListTaperingAge(*list_, "DMO", "DT", "DT", "WDLS", "TR", c.Special, c.Age);
        EXPECT_EQ(RowTexts(*list_, "TAVALUE", "TADESCR", true), c.Rows);
    }
    // The main-benefit form looks at level "M" rows: none here.
    D::GetListTaperingAge(*list_, "DMO", "DT", "DT", false, 50);
    EXPECT_EQ(RowTexts(*list_, "TAVALUE", "TADESCR"), "0=No tapering;");
}

TEST_F(TaperingAgesTest, AFailingRequestLeavesTheListEmpty) {
    // The request "X" fails, and the count of 0 below shows that the blank row of the new list was
    // removed all the same. A caller that catches the error never sees old choices.
    EXPECT_THROW(D::PopulateTaperingAgeList(*list_, "X", "DMO", "DT", "DT", "", "A", "", "No", 50), std::exception);
    EXPECT_EQ(list_->ClientDataSet().RecordCount(), 0);
}

TEST_F(TaperingAgesTest, WhichBenefitsTaper) {
    // The benefit and rider values set in the loop go to this selected place, so it has to be
    // chosen first.
    Select("1", "1", "1");
    struct TCase {
        const char* Main;
        const char* MainTemplate;
        const char* RiderTemplate;
        const char* Level;
        bool Tapers;
    } cases[] = {
        {"WDLS", "DL", "DMO", "S", true},
        {"TDLS", "DL", "DMO", "S", false},  // never on a "TDLS" main benefit
        {"WDLS", "DL", "DMO", "X", true},   // any level but "M" is the rider's
        {"WDLS", "DL", "DAL", "S", true},   // functional impairment
        {"WDLS", "DL", "DMC", "S", true},   // classic functional impairment
        {"WDLS", "DL", "DMT", "S", true},   // comprehensive disability
        {"WDLS", "DL", "DMW", "S", true},
        {"WDLS", "DL", "WDAL", "S", false},
        {"WDLS", "DL", "DMO", "M", false},  // the main benefit's template decides
        {"WDLS", "DMT", "WDAL", "M", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Main) + " " + c.RiderTemplate + " " + c.Level);
        quote_.SetBenefitDescription(c.Main);
        quote_.SetBenefitTemporaryCode(c.MainTemplate);
        RiderTemplate(c.RiderTemplate);
        // Level "M" looks at the template of the main benefit and any other level at that of the
        // rider. "DMO" on the rider thus tapers for "S" but not for "M", while "DMT" on the main
        // benefit tapers for "M".
        EXPECT_EQ(D::HasTaperingAge(quote_, c.Level), c.Tapers);
    }
}

TEST_F(TaperingAgesTest, OldQuotesKeepNoTaperingWithoutAValue) {
    // Caught by hand because the text of the message is checked too; FAIL is reached only when
    // nothing was thrown.
    try {
        D::GetTaperingAgeValue("DALF", "DT", "S");
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Not implemented: TPMStoredProcDSN.GetTaperAgeValue");
    }
    // Prepares a rider whose template can taper but whose age is 0, away from the place selected
    // for the call.
    Select("2", "3", "2");
    RiderTemplate("DMO");
    quote_.SetRiderTaperingAge(0);
    Select("1", "2", "1");
    // The direct request for a value fails, as shown above, yet this call must not throw. It also
    // has to leave the selection at 1/2/1 and the rider's age at 0.
    EXPECT_NO_THROW(D::SetTaperingAgeValues(quote_));
    EXPECT_EQ(Places(), "1/2/1");
    Select("2", "3", "2");
    EXPECT_EQ(quote_.RiderTaperingAge(), 0);
}

class FrequenciesTest : public testing::DefinitionsTest {};

TEST_F(FrequenciesTest, WhatTheProductAllowsEachOnce) {
    auto list = List({{"GENCDE", TFieldType::ftString, 5}, {"DESC", TFieldType::ftString, 20}});
    // Copies the "WDLS" product rows under the code "RFTS" by way of a temporary table, so both
    // codes have the same payment rules and must give the same frequencies.
    pm_.Exec("create temp table p as select * from fpdprdrlpf where prdtabcde = 'WDLS'");
    pm_.Exec("update p set prdtabcde = 'RFTS'");
    pm_.Exec("insert into fpdprdrlpf select * from p");
    quote_.SetPackageCode(0);
    struct TCase {
        const char* TableCode;
        const char* FundOpt;
        const char* Codes;
    } cases[] = {
        {"WDLS", "STLV", "M,A"},
        {"WDLS", "", "M,A"},      // no funding option asks for "STLV"
        {"WDFB", "STLV", "M"},
        {"WDLS", "STCG", ""},     // no such product row
        {"RFTS", "STLV", "M,A"},  // once each, though the rule adds both first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TableCode);
        quote_.SetBenefitDescription(c.TableCode);
        quote_.SetBenefitFundingOption(c.FundOpt);
        // Each call replaces the quote's list: "M" from "WDFB" is gone in the next case, which
        // finds no product row and ends empty.
        D::GetFrequency(quote_);
        EXPECT_EQ(quote_.FrequencyList()->CommaText(), c.Codes);
    }
    quote_.SetBenefitDescription("WDLS");
    quote_.SetBenefitFundingOption("STLV");
    // The language changes only the descriptions. The codes "M" and "A" stay the same, and they
    // come in the order of the frequency list, monthly first.
    D::GetListFrequency(quote_, *list, "English");
    EXPECT_EQ(RowTexts(*list, "GENCDE", "DESC"), "M=Monthly;A=Annually;");
    D::GetListFrequency(quote_, *list, "Afrikaans");
    EXPECT_EQ(RowTexts(*list, "GENCDE", "DESC"), "M=Maandeliks;A=Jaarliks;");
    // With both flags off the list is empty; monthly is not put in as a default. The rows are read
    // again on each call, so the change shows at once.
    pm_.Exec("update fpdpmtrupf set pmrmthprm = 'N', pmrannprm = 'N' where pmrseqnce = 105");
    D::GetFrequency(quote_);
    EXPECT_EQ(quote_.FrequencyList()->Count(), 0);
}

TEST_F(FrequenciesTest, AQuoteWithoutABenefitAsksForThePackage) {
    // Uses an entity of its own, because quote_ already has benefits and this case needs none.
    TKDesignerQuoteDataEntity empty;
    empty.InitializeDAO("");
    testing::BuildQuoteFixture(empty, {1, 0, 0});
    empty.SetPackageCode(0);
    // Makes sure that the test really starts without a benefit; otherwise "M,A" could come from
    // the benefit's product and prove nothing about the package.
    ASSERT_EQ(empty.BenefitDescription(), "");
    D::GetFrequency(empty);
    EXPECT_EQ(empty.FrequencyList()->CommaText(), "M,A");
}

TEST_F(FrequenciesTest, AMissingFrequencyBecomesMonthly) {
    // Only an empty frequency is replaced. "A" has to survive, or an annual quote would turn into
    // a monthly one.
    for (const auto& [before, after] : {std::pair{"", "M"}, std::pair{"A", "A"}, std::pair{"M", "M"}}) {
        quote_.SetLmrQuoteFrequency(before);
        D::SetFrequencyValue(quote_);
        EXPECT_EQ(quote_.LmrQuoteFrequency(), after);
    }
}

}  // namespace
}  // namespace vx
