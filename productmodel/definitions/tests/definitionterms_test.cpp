// Payment terms, step terms and growth of the current benefit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/tests/definitionsfixture.h"
#include "foundation/dbcache.h"
#include "foundation/startupstate.h"
#include "platform/memtable.h"
#include "quotemodel/dataentity.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// The list functions fill a table that the caller supplies. PickTable makes such a table and Rows
// turns its content into one string, so a whole list can be compared at once.
class TermsTest : public testing::DefinitionsTest {
protected:
    // A pick table with the columns CODE and DESCR.
    std::unique_ptr<TAnyDBTable> PickTable() {
        // Serves only as the column layout from which the real pick table is built.
        TMemTable structure;
        structure.SetFieldDefs({{"CODE", TFieldType::ftInteger}, {"DESCR", TFieldType::ftString, 60}});
        structure.CreateDataSet();
        auto t = std::make_unique<TAnyDBTable>(nullptr, "PICK", structure, "PICK", false);
        // A leftover row with code 99, which none of the expected lists contains. A list function
        // that appended without emptying the table first would fail on it.
        t->ClientDataSet().Append();
        t->ClientDataSet().FieldByName("CODE").SetAsInteger(99);
        t->ClientDataSet().Post();
        return t;
    }
    // The rows in the order they came, or sorted.
    static std::string Rows(TAnyDBTable& t, bool sorted = false) {
        std::vector<std::string> rows;
        TMemTable& ds = t.ClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            rows.push_back(ds.FieldByName("CODE").AsString() + "=" + ds.FieldByName("DESCR").AsString() + ";");
        // Sorts as text, not by number, so "10=10 years;" comes before "5=5 years;".
        if (sorted) std::sort(rows.begin(), rows.end());
        std::string out;
        for (const auto& r : rows) out += r;
        return out;
    }
};

// Only steps no longer than the benefit term are offered, besides "No step". With a term of 10 the
// added 15 years is left out; with a term of 4 even 5 years is too long.
TEST_F(TermsTest, StepTermsUpToTheBenefitTerm) {
    pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("STPT")}, {"gcdgencde", TValue("15")},
                              {"gcdtxteng", TValue("15 years")}, {"gcdtxtafr", TValue("15 jaar")},
                              {"gcdrtedte", TValue("2021-09-01")}});
    auto list = PickTable();
    quote_.SetBenefitTerm(10);
    D::GetListStepTerm(quote_, *list);
    // In the order the step-term list gives them.
    EXPECT_EQ(Rows(*list, true), "0=No step;10=10 years;5=5 years;");
    quote_.SetBenefitTerm(4);
    // The language is a program-wide setting. It is put back right after the call, before anything
    // is checked, so that a failed check cannot leave Afrikaans on for later tests.
    ProgramSettings().ApplicationSettings.Settings.Language = "Afrikaans";
    D::GetListStepTerm(quote_, *list);
    ProgramSettings().ApplicationSettings.Settings.Language = "English";
    EXPECT_EQ(Rows(*list), "0=Geen trap;");
}

// On the sample line only the life cover asks for a payment term: the funeral benefit
// and its members are paid for as long as they cover, and a payment term the adviser
// was asked for with nothing to choose from would leave them unpriceable.
TEST_F(TermsTest, OnTheSampleLineOnlyTheLifeCoverAsksForAPaymentTerm) {
    struct TCase {
        const char* Code;
        bool Asked;
    } cases[] = {{"WDLS", true}, {"WDFB", false}, {"TDCH", false}, {"WDEF", false}};
    for (int country : {0, 1}) {
        pm_.SetCountry(static_cast<std::uint8_t>(country));
        // Both the kept product values and the database cache are emptied for each country, so the
        // answers for the second are read from its own rows.
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.SetPackageCode(0);
        for (const auto& c : cases) {
            quote_.SetBenefitDescription(c.Code);
            EXPECT_EQ(D::HasBenefitPaymentTerm(quote_), c.Asked) << c.Code << " country " << country;
            if (!c.Asked) continue;
            auto list = PickTable();
            D::GetListBenefitPaymentTerm(quote_, *list);
            EXPECT_NE(Rows(*list), "") << c.Code << " offers no payment term in country " << country;
        }
    }
}

TEST_F(TermsTest, PaymentTermsOfTheCurrentPackage) {
    auto list = PickTable();
    quote_.SetBenefitDescription("WDLS");
    quote_.SetPackageCode(0);
    D::GetListBenefitPaymentTerm(quote_, *list);
    EXPECT_EQ(Rows(*list), "10=10 years;20=20 years;");
    EXPECT_TRUE(D::HasBenefitPaymentTerm(quote_));
    // Another package has no product row: no periods, yet the code has a payment term.
    quote_.SetPackageCode(7);
    // The same table is filled again, so the empty result also shows that the 10 and 20 years from
    // before are removed when no periods are found.
    D::GetListBenefitPaymentTerm(quote_, *list);
    EXPECT_EQ(Rows(*list), "");
    EXPECT_TRUE(D::HasBenefitPaymentTerm(quote_));

    quote_.SetBenefitDescription("NOPT");
    // A product row whose prdpytmsq is 0 means no payment term. The later change to 4 is hidden by
    // the answer cached here.
    testing::TProductRow("NOPT").Set("prdpytmsq", TValue(0)).Insert(pm_);
    EXPECT_FALSE(D::HasBenefitPaymentTerm(quote_));
    pm_.Exec("update fpdprdrlpf set prdpytmsq = 4 where prdtabcde = 'NOPT'");
    EXPECT_FALSE(D::HasBenefitPaymentTerm(quote_));  // cached
    pm_.SetCountry(1);
    EXPECT_FALSE(D::HasBenefitPaymentTerm(quote_));  // NOPT has no Namibian row
    quote_.SetBenefitDescription("WDLS");
    D::GetListBenefitPaymentTerm(quote_, *list);
    EXPECT_EQ(Rows(*list), "");  // Namibia has no product rows of package 7 either
    // Package 0 does have a product row in this country, with 15 years in place of the 10 and 20
    // listed for country 0.
    quote_.SetPackageCode(0);
    D::GetListBenefitPaymentTerm(quote_, *list);
    EXPECT_EQ(Rows(*list), "15=15 years;");
    pm_.SetCountry(0);
}

// With funding SPLV a step longer than the term is cleared: 15 against 10 and 6 against 5 go,
// while 15 against 15 stays. With STLV the same 15 against 10 is kept.
TEST_F(TermsTest, StepTermsThatNoLongerFitAreCleared) {
    // life 1: benefits 1 and 2; life 2: benefits 3 and 4.
    struct TBenefit {
        const char* Life;
        const char* Benefit;
        const char* Funding;
        int Term, Step;
        bool Kept;
    } benefits[] = {{"1", "1", "SPLV", 10, 15, false},
                    {"1", "2", "STLV", 10, 15, true},
                    {"2", "3", "SPLV", 15, 15, true},
                    {"2", "4", "SPLV", 5, 6, false}};
    for (const auto& b : benefits) {
        Select(b.Life, b.Benefit);
        quote_.SetBenefitFundingOption(b.Funding);
        quote_.SetBenefitTerm(static_cast<std::int16_t>(b.Term));
        quote_.SetBenefitStepTerm(static_cast<std::int16_t>(b.Step));
    }
    // Starts from a benefit in the middle of the list. The call has to reach the benefits of both
    // lives and still come back to this place.
    Select("2", "3", "2");
    const std::string before = Places();
    D::ClearInvalidStepTermOption(quote_);
    EXPECT_EQ(Places(), before);
    for (const auto& b : benefits) {
        Select(b.Life, b.Benefit);
        EXPECT_EQ(quote_.BenefitStepTerm(), b.Kept ? b.Step : 0) << b.Benefit;
        // A cleared step is stored as null, not as 0. The property reads 0 for it, so only the raw
        // column shows the difference.
        EXPECT_EQ(quote_.Table(TQuoteTable::Benefits)->ClientDataSet().FieldByName("step_term").IsNull(), !b.Kept);
    }
}

// The call does more than answer whether the field is enabled: it can also overwrite the growth
// percentage. FUPR and PH with funding STCG take over the funding percentage, 7.5 here, while WDLS
// with STCG is disabled but keeps its 4.
TEST_F(TermsTest, GrowthField) {
    struct TCase {
        const char* Code;
        const char* Funding;
        const char* Growth;
        bool Enabled;
        double GrowthAfter;
    } cases[] = {
        {"WDLS", "STLV", "PFIX", true, 4},  {"WDLS", "SPLV", "DFIX", true, 4},   {"WDLS", "STCG", "PFIX", false, 4},
        {"WDLS", "STLV", "NON", false, 4},  {"FUPR", "STCG", "PFIX", false, 7.5}, {"FUPR", "STLV", "DFIX", true, 4},
        {"DMIO", "STLV", "PFIX", false, 4}, {"FUPC", "STCG", "DFIX", true, 4},    {"PH", "STCG", "PFIX", false, 7.5},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitDescription(c.Code);
        quote_.SetBenefitFundingOption(c.Funding);
        quote_.SetBenefitGrowthType(c.Growth);
        // Both percentages are set again for each case, because the call before may have replaced
        // the 4 with 7.5.
        quote_.SetBenefitGrowthPercentage(4);
        quote_.SetBenefitFundingOptionPercentage(7.5);
        EXPECT_EQ(D::EnableBnfAmntGrowthField(quote_), c.Enabled) << c.Code << " " << c.Funding << " " << c.Growth;
        EXPECT_EQ(quote_.BenefitGrowthPercentage(), c.GrowthAfter) << c.Code << " " << c.Funding << " " << c.Growth;
    }
}

// A growth percentage other than 0 is returned as it is. For 0, the funding percentage is the
// default only when funding is STCG, the option PRE and the type PFIX; changing one of them gives
// 0.
TEST_F(TermsTest, DefaultGrowthPercentage) {
    struct TCase {
        const char* Funding;
        const char* Option;
        const char* Growth;
        double Percentage, Expected;
    } cases[] = {
        {"STCG", "PRE", "PFIX", 0, 6.5}, {"STCG", "PRE", "PFIX", 4, 4}, {"STCG", "CPI", "PFIX", 0, 0},
        {"STCG", "PRE", "DFIX", 0, 0},   {"STLV", "PRE", "PFIX", 0, 0}, {"STLV", "PRE", "PFIX", 3, 3},
    };
    for (const auto& c : cases) {
        quote_.SetBenefitFundingOption(c.Funding);
        quote_.SetBenefitGrowthOption(c.Option);
        quote_.SetBenefitGrowthType(c.Growth);
        quote_.SetBenefitGrowthPercentage(c.Percentage);
        // Set to 6.5 in each case, so an expected 0 shows that a condition held the default back
        // and not that there was no percentage to use.
        quote_.SetBenefitFundingOptionPercentage(6.5);
        EXPECT_EQ(D::GetGrowthPercentageDefault(quote_), c.Expected) << c.Funding << " " << c.Option << " " << c.Growth;
    }
}

}  // namespace
}  // namespace vx
