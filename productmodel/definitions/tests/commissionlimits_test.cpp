// Commission limits: maximum and upfront shares, the as-and-when rate, the default
// upfront share, the commission rule and the money sources, on the sample product line.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dbcache.h"
#include "platform/stringlist.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionservices.h"
#include "productmodel/definitions/keptvalues.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;
using CommissionLimitsTest = testing::DefinitionsTest;

// Covers three kinds of answer. "RFTS" takes the fee row of its money source, "RFTA" and "IMVS"
// take the "MAW" row whatever the source, and the remaining codes have fixed shares. A source
// without a row, or an empty one, gives 0.
TEST_F(CommissionLimitsTest, MaximumFromTheFeeTableForAnnuitiesAndInvestmentsOnly) {
    pm_.Exec("delete from fsffeetdpf");
    pm_.Exec("insert into fsffeetdpf (sdffeecde, sdffeeper, sdffeedsc) values ('COMRSP2', 2.75, 'Transfer'), "
             "('MAW', 4.25, 'Maximum as and when')");
    struct Case {
        const char *code, *moneySource;
        double maximum;
    } cases[] = {{"RFTS", "COMRSP2", 2.75}, {"RFTA", "COMRSP2", 4.25}, {"IMVS", "", 4.25},
                 {"RFTS", "COMRSP9", 0},    {"RFTS", "", 0},           {"WDLM", "MAW", 50},
                 {"DMIO", "COMRSP2", 100},  {"WDLS", "", 100}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(D::BenefitCommissionMaximum(c.code, c.moneySource), c.maximum)
            << c.code << " " << c.moneySource;
    // The fixed answers read nothing: they stand without the fee table.
    pm_.Exec("drop table fsffeetdpf");
    EXPECT_EQ(D::BenefitCommissionMaximum("WDLM", "COMRSP2"), 50);
    EXPECT_EQ(D::BenefitCommissionMaximum("DMIO", ""), 100);
    // The counterpart to the fixed answers: this code needs the fee table, so the dropped table
    // must surface as an exception and not as 0.
    EXPECT_ANY_THROW(D::BenefitCommissionMaximum("RFTA", ""));
}

// "RFTA" and "IMVS" are capped at 2.5: 3 is cut to it, while 1.75 and 2.5 pass unchanged. "RFTS"
// gets nothing upfront, and "DMIO" keeps the 40 it asked for.
TEST_F(CommissionLimitsTest, UpfrontShareByCode) {
    struct Case {
        const char* code;
        double asked, upfront;
    } cases[] = {{"RFTA", 3, 2.5}, {"IMVS", 1.75, 1.75}, {"IMVS", 2.5, 2.5}, {"RFTS", 40, 0}, {"DMIO", 40, 40}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(D::BenefitCommissionUpfront(c.code, c.asked), c.upfront) << c.code << " " << c.asked;
}

TEST_F(CommissionLimitsTest, AsAndWhenRateOfTheTermAtTheTariffDate) {
    pm_.Exec("delete from fsfawcrtpf");
    // Each row rules out one wrong reading. The "UA" row would give 9 if the benefit type were
    // ignored, the second has 4 in awcawrate beside the expected 2.5 in awcactual, and the third
    // belongs to an older tariff date.
    pm_.Exec("insert into fsfawcrtpf (awcrtedte, awccomtrm, awcbnftyp, awcawrate, awcactual) values "
             "('2021-09-01', 3, 'UA', 9, 9), ('2021-09-01', 3, '', 4, 2.5), ('2020-01-01', 4, '', 4, 7)");
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("WDLS", 3, EncodeDate(2021, 9, 1)), 2.5);
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("RFTA", 3, EncodeDate(2030, 1, 1)), 2.5);  // code, date ignored
    EXPECT_EQ(D::GetAsAndWhenRatePercentage("WDLS", 4, EncodeDate(2020, 1, 1)), 0);  // another tariff's row
    EXPECT_EQ(D::GetAsAndWhenRatePercentage("WDLS", 5, EncodeDate(2021, 9, 1)), 0);  // no row
}

// Changes the table behind the cache, so an old number shows that the cache answered and a new one
// that the table was read.
TEST_F(CommissionLimitsTest, AsAndWhenRateIsCachedPerCountryAndTariffDate) {
    pm_.Exec("delete from fsfawcrtpf");
    pm_.Exec("insert into fsfawcrtpf (awcrtedte, awccomtrm, awcbnftyp, awcawrate, awcactual) values "
             "('2021-09-01', 3, '', 4, 2.5), ('2022-03-01', 3, '', 4, 6)");
    const TDateTime date = EncodeDate(2021, 9, 1);
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("WDLS", 3, date), 2.5);
    // Asked before its row exists, to show further down that a 0 for a missing term does not stay
    // in the cache.
    EXPECT_EQ(D::GetAsAndWhenRatePercentage("WDLS", 5, date), 0);
    // Raises both tariff rows, 2.5 to 3.5 and 6 to 7, so that a fresh read can be told from a
    // cached one.
    pm_.Exec("update fsfawcrtpf set awcactual = awcactual + 1");
    pm_.Exec("insert into fsfawcrtpf (awcrtedte, awccomtrm, awcbnftyp, awcawrate, awcactual) values "
             "('2021-09-01', 5, '', 4, 1.25)");
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("WDLS", 3, date), 2.5);  // from the cache
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("WDLS", 5, date), 1.25) << "a term without a row is asked again";
    pm_.SetCountry(1);
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("WDLS", 3, date), 3.5);  // the country is in the key
    pm_.SetCountry(0);
    // Back in the first country the old 2.5 returns: the other country's read did not replace it.
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("WDLS", 3, date), 2.5);
    // Another tariff date is another question.
    pm_.Exec("update fpdrtdrupf set rdtrtedte = '2022-03-01'");
    // Needed after the tariff update so that the next question uses the new date. The date
    // argument is still 2021-09-01, yet the answer is 7, the 6 of the 2022-03-01 row raised by 1.
    ForgetKeptProductValues();
    EXPECT_DOUBLE_EQ(D::GetAsAndWhenRatePercentage("WDLS", 3, date), 7);
}

// Two rows differ in tariff date alone, so the first answer of 35 also proves that the date
// selects the row.
TEST_F(CommissionLimitsTest, DefaultUpfrontShareIsReadOncePerRun) {
    pm_.Exec("delete from fpdgencdpf where gcdcdetyp = 'UFCO'");
    pm_.Exec("insert into fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdgvalue, gcdrtedte) values "
             "('DSN', 'UFCO', 'UFCO', 35, '2021-09-01'), ('DSN', 'UFCO', 'UFCO', 60, '2022-03-01')");
    EXPECT_DOUBLE_EQ(D::GetCommissionUpfrontDefaultPercentage(), 35);  // the tariff date's row
    pm_.Exec("update fpdrtdrupf set rdtrtedte = '2022-03-01'");
    // Sets both rows to 99, so a second read would show whichever date it used.
    pm_.Exec("update fpdgencdpf set gcdgvalue = 99 where gcdcdetyp = 'UFCO'");
    EXPECT_DOUBLE_EQ(D::GetCommissionUpfrontDefaultPercentage(), 35);  // kept
    ForgetKeptProductValues();
    EXPECT_DOUBLE_EQ(D::GetCommissionUpfrontDefaultPercentage(), 99);
    pm_.Exec("delete from fpdgencdpf where gcdcdetyp = 'UFCO'");
    // Without this the kept 99 would hide that the rows are gone; a missing row then answers 0.
    ForgetKeptProductValues();
    EXPECT_EQ(D::GetCommissionUpfrontDefaultPercentage(), 0);
}

TEST_F(CommissionLimitsTest, CommissionRuleTrimmedAndCachedPerCountry) {
    // The blanks around "AW" are there to show that the rule text is trimmed.
    pm_.Exec("update fpdprdrlpf set prdsfeeru = '  AW  ' where prdtabcde = 'WDLS' and prdcntryo = 'RSA'");
    pm_.Exec("update fpdprdrlpf set prdsfeeru = 'UF' where prdtabcde = 'WDLS' and prdcntryo = 'NAB'");
    EXPECT_EQ(D::TypeOfCommissionAllowed("WDLS", "STLV", 0), "AW");
    EXPECT_EQ(D::TypeOfCommissionAllowed("WDLS", "STLV", 7), "");  // no such package
    // Touches every row, so a new read for either country would give "XX", and "AW" can come only
    // from the cache.
    pm_.Exec("update fpdprdrlpf set prdsfeeru = 'XX', prdpkgcde = 0");
    EXPECT_EQ(D::TypeOfCommissionAllowed("WDLS", "STLV", 0), "AW");  // from the cache
    // Creates the package that was missing above. The answer stays empty because that earlier
    // question was cached; this differs from the as-and-when rate, where a missing term is asked
    // again.
    pm_.Exec("insert into fpdprdrlpf (prdtabcde, prdfunopt, prdpkgcde, prdcntryo, prdrtedte, prdsfeeru) "
             "values ('WDLS', 'STLV', 7, 'RSA', '2021-09-01', 'YY')");
    EXPECT_EQ(D::TypeOfCommissionAllowed("WDLS", "STLV", 7), "") << "an empty answer is cached too";
    pm_.SetCountry(1);
    EXPECT_EQ(D::TypeOfCommissionAllowed("WDLS", "STLV", 0), "XX");  // the country is in the key
    pm_.SetCountry(0);
    // A failing read answers the empty text and keeps nothing.
    pm_.Exec("alter table fpdprdrlpf rename to fpdprdrlpf_gone");
    // Uses "SPLV" because the "STLV" answer is already cached and would come back without touching
    // the renamed table.
    EXPECT_EQ(D::TypeOfCommissionAllowed("WDLS", "SPLV", 0), "");
    pm_.Exec("alter table fpdprdrlpf_gone rename to fpdprdrlpf");
    // Gives the failed question a row to find. Had the failure been cached like an ordinary empty
    // answer, the last check would still get the empty text.
    pm_.Exec("update fpdprdrlpf set prdfunopt = 'SPLV' where prdtabcde = 'WDLS' and prdcntryo = 'RSA' "
             "and prdpkgcde = 0");
    EXPECT_EQ(D::TypeOfCommissionAllowed("WDLS", "SPLV", 0), "XX");
}

TEST_F(CommissionLimitsTest, MoneySourcesOfRetirementAnnuitiesInCodeOrder) {
    pm_.Exec("delete from fsffeetdpf");
    // The rows are out of code order on purpose. "comrsp3" shows that case does not matter,
    // "XCOMRSP" that the code must begin with the prefix, "MAW" that other fees are left out, and
    // the blanks around "Transfer" that descriptions are trimmed.
    pm_.Exec("insert into fsffeetdpf (sdffeecde, sdffeeper, sdffeedsc) values "
             "('COMRSP2', 0, ' Transfer '), ('MAW', 4, 'Maximum'), ('COMRSP1', 0, 'Own contributions'), "
             "('comrsp3', 0, 'Employer'), ('XCOMRSP', 0, 'Not a source')");
    TStringList list;
    // The list must be emptied before it is filled; otherwise this entry would make the count 4.
    list.Add("stale");
    D::ListRATypes(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "Own contributions");
    EXPECT_EQ(list[1], "Transfer");
    EXPECT_EQ(list[2], "Employer");
}

// Asks through a service object instead of the static rules and expects the same results: the
// fixed 50, the fee row's 3.5, the cap of 2.5 and the default share of 35.
TEST_F(CommissionLimitsTest, TheQuoteModelsServiceAnswersWithTheseRules) {
    pm_.Exec("delete from fpdgencdpf where gcdcdetyp = 'UFCO'");
    pm_.Exec("insert into fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdgvalue, gcdrtedte) values "
             "('DSN', 'UFCO', 'UFCO', 35, '2021-09-01')");
    pm_.Exec("insert into fsffeetdpf (sdffeecde, sdffeeper, sdffeedsc) values ('COMRSP1', 3.5, 'Own')");
    TProductDefinitionsService service;
    EXPECT_EQ(service.BenefitCommissionMaximum("WDLM", ""), 50);
    EXPECT_DOUBLE_EQ(service.BenefitCommissionMaximum("RFTS", "COMRSP1"), 3.5);
    EXPECT_DOUBLE_EQ(service.BenefitCommissionUpfront("RFTA", 3), 2.5);
    EXPECT_DOUBLE_EQ(service.GetCommissionUpfrontDefaultPercentage(), 35);
}

}  // namespace
}  // namespace vx
