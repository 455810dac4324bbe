// Rider-to-rider and product-to-product links.
#include <gtest/gtest.h>

#include <string>

#include "platform/stringlist.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TProductRow;
using testing::TTempDir;

// Joins one column's values in row order with a semicolon after each, so a single string
// comparison checks values, order and row count together: two rows give "R1;R4;" and an empty
// result gives "". It rewinds with First before reading, so a test can read several columns from
// the same query one after the other.
std::string Column(TQuery& q, const char* column) {
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += q.FieldByName(column).AsString() + ";";
    return out;
}

class LinksTest : public ::testing::Test {
protected:
    // Must stay declared ahead of pm_, whose initialiser calls temp_.File. Members are built in
    // declaration order and destroyed in reverse, so the environment is also torn down while temp_
    // still exists.
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        // Rider R1 (template T1) links R2 with "V" and R3 with "C"; R4 (template T4) links R2 "V".
        Rider("R1", "T1", "S", 10, 1, 1, 1);
        Rider("R2", "T2", "A", 0, 2, 2, 1);
        Rider("R3", "T3", "S", 0, 3, 1, 2);
        Rider("R4", "T4", "S", 40, 4, 1, 3);
        Link(10, "R2", "V");
        Link(10, "R3", "C");
        Link(40, "R2", "V");
    }
    // Writes the three rows that make up one rider. The links argument is the number that Link
    // rows carry in rtrseqnce, so R1 with 10 owns the links added under 10, while R2 and R3 pass 0
    // and own none. The descr argument joins the product row to its description row, which holds
    // "<code> en" and "<code> af" so that tests can tell the language apart.
    void Rider(const char* code, const char* temp, const char* level, int links, int descr, int catSeq, int sort) {
        TProductRow(code).Set("prdbnflvl", TValue(level)).Set("prdridrid", TValue(links)).Set("prdedscsq", TValue(descr))
            .Insert(pm_);
        pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue(temp)}, {"tabtabcde", TValue(code)}, {"tabbnftype", TValue("DT")},
                                  {"tabbnflvl", TValue(level)}, {"tabbnfcat", TValue("DISB")},
                                  {"tabcatseq", TValue(catSeq)}, {"tabdescsrt", TValue(sort)}});
        pm_.Insert("fpddescpf", {{"pddseqnum", TValue(descr)}, {"pddrtedte", TValue("2021-09-01")},
                                 {"pdddscind", TValue("E")}, {"pddprdsce", TValue(std::string(code) + " en")},
                                 {"pddprdsca", TValue(std::string(code) + " af")}});
    }
    // The direction matters: seq belongs to the rider that owns the link and code is the table
    // code of the rider it points at. Link(10, "R2", "V") therefore reads as R1 linking to R2.
    void Link(int seq, const char* code, const char* indicator) {
        pm_.Insert("fpdritorpf", {{"rtrseqnce", TValue(seq)}, {"rtrtabcde", TValue(code)},
                                  {"rtrcompin", TValue(indicator)}, {"rtrrtedte", TValue("2021-09-01")}});
    }
};

TEST_F(LinksTest, CompulsoryRidersByTemplateCodeWithIndicatorV) {
    // Supplies the text for category DISB, which Rider stores on each table row; CategoryDescr is
    // expected to come from here.
    pm_.Insert("fpdgencdpf", {{"gcdsource", TValue("DSN")}, {"gcdcdetyp", TValue("BNFC")}, {"gcdgencde", TValue("DISB")},
                              {"gcdtxteng", TValue("Disability")}, {"gcdtxtafr", TValue("Ongeskiktheid")}});
    TQuery q;
    TPMStoredProcDSN::GetCompulsoryRiders("T1", "English", q);
    EXPECT_EQ(Column(q, "DependantTableCode"), "R2;");  // the "C" link is not compulsory
    EXPECT_EQ(Column(q, "Descr"), "R2 en;");
    EXPECT_EQ(Column(q, "CategoryDescr"), "Disability;");
    // The same query object is reused, so the second result has to replace the first: one
    // Afrikaans row, not two rows.
    TPMStoredProcDSN::GetCompulsoryRiders("T1", "Afrikaans", q);
    EXPECT_EQ(Column(q, "Descr"), "R2 af;");
    TPMStoredProcDSN::GetCompulsoryRiders("R1", "English", q);  // a table code finds nothing
    EXPECT_TRUE(q.IsEmpty());
}

TEST_F(LinksTest, DependantRidersByTableCodeWithVOrC) {
    TQuery q;
    // Follows the links backwards: R2 is the target under 10 (R1) and under 40 (R4), so both
    // owners come back.
    TPMStoredProcDSN::GetDependantRiders("R2", "English", q);
    EXPECT_EQ(Column(q, "DependantTableCode"), "R1;R4;");
    TPMStoredProcDSN::GetDependantRiders("R3", "English", q);
    EXPECT_EQ(Column(q, "DependantTableCode"), "R1;");
    EXPECT_EQ(Column(q, "Indicator"), "C;");
    TPMStoredProcDSN::GetDependantRiders("T2", "English", q);  // a template code finds nothing
    EXPECT_TRUE(q.IsEmpty());
}

TEST_F(LinksTest, RiderToRiderPairsInOrderReplaceTheListAndAreCached) {
    TStringList list;
    // The links are stored with table codes and R2 first, yet the list holds template codes with
    // T3 first, so both the translation and the sort are checked.
    TPMStoredProcDSN::GetRiderToRider("R1", "S", "A", list);
    // T3 (category 1) before T2 (category 2).
    EXPECT_EQ(list.CommaText(), "T3=C,T2=V");
    // The list still holds two entries from the previous call, and only T2 may remain afterwards.
    TPMStoredProcDSN::GetRiderToRider("R4", "S", "A", list);
    EXPECT_EQ(list.CommaText(), "T2=V");
    // With the link table emptied, the next two answers can come only from what the earlier calls
    // kept.
    pm_.Exec("delete from fpdritorpf");
    TPMStoredProcDSN::GetRiderToRider("R1", "S", "A", list);  // from the cache
    EXPECT_EQ(list.CommaText(), "T3=C,T2=V");
    TPMStoredProcDSN::GetRiderToRider("R4", "S", "A", list);
    EXPECT_EQ(list.CommaText(), "T2=V");
    TPMStoredProcDSN::GetRiderToRider("R1", "M", "M", list);  // another level: no row, empty list kept
    EXPECT_EQ(list.Count(), 0);
}

// In the sample data a rider's template code equals its table code, so "DALF" serves both for
// GetCompulsoryRiders, which searches by template code, and for GetDependantRiders, which searches
// by table code.
TEST(LinksSample, SampleLinksInBothCountries) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    for (std::uint8_t country : {0, 1}) {
        pm.SetCountry(country);
        TStringList list;
        TPMStoredProcDSN::GetProductToProduct("WDFB", "M", list);
        EXPECT_EQ(list.CommaText(), "WDLS=C,TDCH=V,WDEF=V");
        // The life cover and the funeral benefit may join each other on a life.
        TPMStoredProcDSN::GetProductToProduct("WDLS", "M", list);
        EXPECT_EQ(list.CommaText(), "WDFB=C");
        TPMStoredProcDSN::GetRiderToRider("DALF", "S", "A", list);
        EXPECT_EQ(list.CommaText(), "WBOL=V");
        // The waiver takes the disability rider beside it, without requiring it.
        TPMStoredProcDSN::GetRiderToRider("WBOL", "S", "A", list);
        EXPECT_EQ(list.CommaText(), "DALF=C");
        TQuery q;
        TPMStoredProcDSN::GetCompulsoryRiders("DALF", "English", q);
        EXPECT_EQ(Column(q, "DependantTableCode"), "WBOL;");
        TPMStoredProcDSN::GetDependantRiders("WBOL", "English", q);
        EXPECT_EQ(Column(q, "DependantTableCode"), "DALF;");
        // The link from WBOL to DALF carries "C", which does not make a rider compulsory, so the
        // result is empty although a link exists.
        TPMStoredProcDSN::GetCompulsoryRiders("WBOL", "English", q);
        EXPECT_EQ(Column(q, "DependantTableCode"), "");
    }
}

}  // namespace
}  // namespace vx
