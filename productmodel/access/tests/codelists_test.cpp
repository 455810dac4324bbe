// Step terms, waiting periods and their occupation exceptions, yes/no answers,
// occupations per benefit and professional indicators.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// Turns the rows into "code=description" texts. A set forgets order and repeated rows, so use it
// to compare content and not sorting. An inactive query gives the same empty set as one without
// rows.
std::set<std::string> Rows(TQuery& q, const char* code, const char* descr) {
    std::set<std::string> out;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.insert(q.FieldByName(code).AsString() + "=" + q.FieldByName(descr).AsString());
    return out;
}

// Sets up a small code table, one product row and two waiting-period groups. DALF points to group
// 7 with codes 1 and 12, while 123 is in group 8, so a result holding 123 can only have come
// through another group.
class CodeListsTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};
    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        for (const char* code : {"1", "12", "123"}) Code("WPER", code, std::string("w") + code, 0);
        for (const char* code : {"0", "10"}) Code("STPT", code, std::string("s") + code, 0);
        Code("ANSW", "Y", "Yes", 1);
        Code("ANSW", "N", "No", 2);
        TProductRow("DALF").Set("prdwtgpsq", TValue(7)).Insert(pm_);
        Group(7, "1");
        Group(7, "12");
        Group(8, "123");
    }
    // The Afrikaans text is the English one with " af" added, so a list read in the wrong language
    // fails the comparison: code 1 is "w1" or "w1 af".
    void Code(const char* type, const char* code, const std::string& text, int sort) {
        pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue(type)}, {"gcdgencde", TValue(code)},
                                  {"gcdtxteng", TValue(text)}, {"gcdtxtafr", TValue(text + " af")},
                                  {"gcdsrtseq", TValue(sort)}, {"gcdrtedte", TValue("2021-09-01")}});
    }
    // One row holds one code; rows sharing seq form the group that prdwtgpsq or bpawaitsq refers
    // to.
    void Group(int seq, const char* code) {
        pm_.Insert("fpdwtgrupf", {{"wtgseqnce", TValue(seq)}, {"wtgrtedte", TValue("2021-09-01")}, {"wtgwtgprd", TValue(code)}});
    }
};

TEST_F(CodeListsTest, StepTermsAndWaitingPeriodsOfEveryCodeLength) {
    TQuery q;
    TPMStoredProcDSN::GetStepTerm("English", q);
    EXPECT_EQ(Rows(q, "gencde", "descr"), (std::set<std::string>{"0=s0", "10=s10"}));
    TPMStoredProcDSN::GetWaitingPeriod("Afrikaans", "DALF", 0, q);
    // Code 123 exists as a waiting period but is not in the product's group 7, so it must be
    // absent.
    EXPECT_EQ(Rows(q, "Code", "Descr"), (std::set<std::string>{"1=w1 af", "12=w12 af"}));
    TPMStoredProcDSN::GetWaitingPeriod("English", "DALF", 1, q);  // no product row for package 1
    EXPECT_TRUE(q.IsEmpty());
}

TEST_F(CodeListsTest, WaitingPeriodExceptionOfTheLatestRateDate) {
    pm_.Insert("fpdawtrupf", {{"bpaoccseq", TValue(4)}, {"bpatabcde", TValue("DALF")}, {"bpartedte", TValue("2020-01-01")},
                              {"bpawaitsq", TValue(7)}});
    // Later than the tariff, and still the one used.
    pm_.Insert("fpdawtrupf", {{"bpaoccseq", TValue(4)}, {"bpatabcde", TValue("DALF")}, {"bpartedte", TValue("2023-01-01")},
                              {"bpawaitsq", TValue(8)}});
    TQuery q;
    // Occupation 4 has group 7 from 2020 and group 8 from 2023. The answer 123 belongs to group 8,
    // so the latest date wins here without regard to the tariff date of 2021-09-01, unlike the
    // product rows of the age rules.
    TPMStoredProcDSN::GetWaitingPeriodException("English", "DALF", 0, 4, q);
    EXPECT_EQ(Rows(q, "Code", "Descr"), (std::set<std::string>{"123=w123"}));
    TPMStoredProcDSN::GetWaitingPeriodException("English", "DALF", 0, 5, q);  // no exception
    // Rows needs two column names, so the same one is passed twice; without rows neither is read.
    EXPECT_TRUE(Rows(q, "iWaitSeq", "iWaitSeq").empty());
}

TEST_F(CodeListsTest, YesNoInEitherOrder) {
    TQuery q;
    // Joins the descriptions in row order, which the set made by Rows would lose. Yes is sorted 1
    // and No 2, so "A" gives Yes first and "D" gives No first; another letter must throw.
    auto list = [&](const char* order) {
        TPMStoredProcDSN::GetYesNoList("English", order, q);
        std::string out;
        for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName("Description").AsString() + ";";
        return out;
    };
    EXPECT_EQ(list("A"), "Yes;No;");
    EXPECT_EQ(list("D"), "No;Yes;");
    EXPECT_ANY_THROW(list("X"));
}

TEST_F(CodeListsTest, OccupationsOfABenefitAndTheirIndicators) {
    // Occupation 3 has a general row with a blank country and N in both indicators, and a South
    // African row with Y in both, so the indicators tell which row was read.
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(3)}, {"occcntryo", TValue("")}, {"occbngseq", TValue(1)},
                            {"occmedpro", TValue("N")}, {"occproind", TValue("N")}});
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(3)}, {"occcntryo", TValue("RSA")}, {"occbngseq", TValue(1)},
                            {"occmedpro", TValue("Y")}, {"occproind", TValue("Y")}});
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(2)}, {"occcntryo", TValue("RSA")}, {"occbngseq", TValue(1)}});
    // Links the occupations to the benefit: their occbngseq 1 leads to group code DIS, and DIS
    // leads to DALF.
    pm_.Insert("fpdocctbpf", {{"otbseqnce", TValue(1)}, {"otbbgrpcd", TValue("DIS")}});
    pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("DIS")}, {"obgtabcde", TValue("DALF")}});
    TQuery q;
    TPMStoredProcDSN::OccupationBenefitCombination("DALF", q);
    std::string occs;
    for (q.First(); !q.Eof(); q.Next()) occs += q.FieldByName("occseq").AsString() + ";";
    EXPECT_EQ(occs, "2;3;");  // occupation 3 once, from its country row
    std::string med, prof;
    TPMStoredProcDSN::GetOccProfIndicators(3, med, prof);
    EXPECT_EQ(med + prof, "YY");
    // No row exists for occupation 9, and the two strings still hold "Y" from the call before, so
    // the lookup has to clear them.
    TPMStoredProcDSN::GetOccProfIndicators(9, med, prof);
    EXPECT_EQ(med + prof, "");
    pm_.Insert("fpdoccpf", {{"occseqnce", TValue(9)}, {"occcntryo", TValue("RSA")}, {"occmedpro", TValue("Y")},
                            {"occproind", TValue("Y")}});
    TPMStoredProcDSN::GetOccProfIndicators(9, med, prof);
    EXPECT_EQ(med + prof, "");  // the empty answer is kept
    pm_.SetCountry(1);
    // Namibia has no row of its own for occupation 3, so the row with the blank country answers
    // with N and N.
    TPMStoredProcDSN::GetOccProfIndicators(3, med, prof);
    EXPECT_EQ(med + prof, "NN");
}

// Checks the shipped sample data: the same DALF question gives 1 and 3 months in South Africa but
// 3 and 12 months in Namibia.
TEST(CodeListsSample, SampleCodeLists) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    TQuery q;
    TPMStoredProcDSN::GetWaitingPeriod("English", "DALF", 0, q);
    EXPECT_EQ(Rows(q, "Code", "Descr"), (std::set<std::string>{"1=1 month", "3=3 months"}));
    pm.SetCountry(1);
    TPMStoredProcDSN::GetWaitingPeriod("English", "DALF", 0, q);
    EXPECT_EQ(Rows(q, "Code", "Descr"), (std::set<std::string>{"3=3 months", "12=12 months"}));
    TPMStoredProcDSN::GetStepTerm("English", q);
    EXPECT_EQ(q.RecordCount(), 3);
    TPMStoredProcDSN::GetYesNoList("Afrikaans", "A", q);
    // Read without a call to First, since the freshly opened list stands on its first row, which
    // is the yes answer in order "A".
    EXPECT_EQ(q.FieldByName("Description").AsString(), "Ja");
}

}  // namespace
}  // namespace vx
