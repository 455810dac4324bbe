// Occupation loading, extension and class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TTempDir;

// These tests check how an occupation's loading, extension flag and two-character class are found
// for the current country. The fixture links occupations to loadings by a group sequence, and
// table codes to loadings by a benefit group, then adds index bands that shift the class. A row of
// the current country goes before the blank-country row, which serves as the fallback. Answers can
// be cached, so several tests switch the country or drop a table between questions.
class OccupationTest : public ::testing::Test {
protected:
    TTempDir temp_;
    TProductModelTestEnvironment pm_{temp_.File("pm")};

    void SetUp() override {
        pm_.Insert("fpdrtdrupf", {{"rdtrtedte", TValue("2021-09-01")}});
        // Occupation 5: a South African row (group 50, extensions, classes 3/3) and a
        // blank-country row (group 51, no extensions, classes 1/1).
        Occupation(5, "RSA", 50, 1, "3", "3");
        // Everything differs from the South African row, so any answer tells which of the two rows
        // was used.
        Occupation(5, " ", 51, 0, "1", "1");
        // Occupation 6: only a blank-country row.
        Occupation(6, "", 60, 1, "3", "3");
        Loading(50, "DTH", 2.5);
        Loading(50, "DIS", 4);
        Loading(51, "DTH", 1);
        Loading(60, "DTH", 7);
        pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("DTH")}, {"obgtabcde", TValue("WDLS")}});
        pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("DTH")}, {"obgtabcde", TValue("INVS")}});
        // INVS belongs to both groups, which would offer 2.5 and 4 for occupation 5. DALF belongs
        // to DIS alone and so gets 4.
        pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("DIS")}, {"obgtabcde", TValue("INVS")}});
        pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("DIS")}, {"obgtabcde", TValue("DALF")}});
        // Both indicators get the same bands, so both characters of the class move alike in the
        // expected pairs.
        for (const char* ind : {"O", "I"}) {
            Band(ind, 1.0, "U");
            Band(ind, 2.0, "S");
            Band(ind, 3.0, "D");
        }
        // The band's letter and the old class together give the new class: 3 becomes 2 with U,
        // stays 3 with S and becomes 4 with D.
        pm_.Insert("occadjustment", {{"OldOccClass", TValue("3")}, {"NewOccClass", TValue("2")}, {"DowngradeInd", TValue("U")}});
        pm_.Insert("occadjustment", {{"OldOccClass", TValue("3")}, {"NewOccClass", TValue("3")}, {"DowngradeInd", TValue("S")}});
        pm_.Insert("occadjustment", {{"OldOccClass", TValue("3")}, {"NewOccClass", TValue("4")}, {"DowngradeInd", TValue("D")}});
    }
    // The group is the number that the loading rows carry as their sequence. The ext flag also
    // decides whether the class may be adjusted at all.
    void Occupation(int seq, const char* country, int group, int ext, const char* c1, const char* c2) {
        pm_.Insert("fpdoccpf", {{"occseqnce", TValue(seq)}, {"occcntryo", TValue(country)}, {"occbngseq", TValue(group)},
                                {"occext", TValue(ext)}, {"occlclass", TValue(c1)}, {"occclass2", TValue(c2)}});
    }
    void Loading(int seq, const char* group, double loading) {
        pm_.Insert("fpdocctbpf", {{"otbseqnce", TValue(seq)}, {"otbbgrpcd", TValue(group)}, {"otblodper", TValue(loading)}});
    }
    // The bound is the exclusive upper end of the band: an index of 1.0 is no longer in the band
    // with bound 1.0.
    void Band(const char* ind, double bound, const char* downgrade) {
        pm_.Insert("fpdoccadpf", {{"gocrtedte", TValue("2021-09-01")}, {"gocimpoci", TValue(ind)},
                                  {"gocindex", TValue(bound)}, {"gocdwngrd", TValue(downgrade)}});
    }
};

TEST_F(OccupationTest, LoadingByTableCodeAndCountryRule) {
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 5), 2.5);  // the RSA row
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("DALF", 5), 4);
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("INVS", 5), 2.5);  // the death group only
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 6), 7);    // blank country only
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 9), 0);    // unknown occupation
    // WDLS for occupation 5 was already answered with 2.5. Getting 1 now shows that answers are
    // kept per country.
    pm_.SetCountry(1);
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 5), 1);    // no NAB row: the blank one
    // From here on a question that needs the loading table raises, so an answer without an error
    // did not read it.
    pm_.Exec("drop table fpdocctbpf");
    for (const char* code : {"IMVS", "RFTA", "RFTS"})
        EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult(code, 5), 0) << code;  // no database read
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 5), 1);  // cached
    EXPECT_THROW(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 9), ESQLiteError);  // not cached: read again
}

TEST_F(OccupationTest, ExtensionByCountryRule) {
    EXPECT_TRUE(TPMStoredProcDSN::OccExtention(5));
    EXPECT_TRUE(TPMStoredProcDSN::OccExtention(6));
    EXPECT_FALSE(TPMStoredProcDSN::OccExtention(9));
    pm_.SetCountry(1);
    EXPECT_FALSE(TPMStoredProcDSN::OccExtention(5));
}

TEST_F(OccupationTest, ClassAdjustedByTheBandOfTheIndex) {
    struct Case {
        double index;
        const char* pair;
    };
    // An index of 1.5 is past bound 1.0 and below 2.0, so it falls in band S and 3 stays 3. An
    // index of 0.99 is below 1.0, so band U turns 33 into 22.
    const std::vector<Case> cases{
        {-5, "22"},  {0.99, "22"},  // below every bound: the lowest band
        {1.0, "33"}, {1.5, "33"},   // a bound belongs to the band above
        {2.0, "44"}, {2.999, "44"},
        {3.0, "33"},                // above every band: unadjusted
    };
    for (const Case& c : cases) EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(5, c.index), c.pair) << c.index;
    // An unknown occupation gives an empty text, not an unadjusted class.
    EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(9, 1.5), "");
    pm_.SetCountry(1);
    // The blank-country row has no extensions: unadjusted whatever the index.
    EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(5, 0.5), "11");
}

TEST_F(OccupationTest, TheCountrysRowWinsWhereverTheBlankRowStands) {
    // Occupation 7: the blank-country row first, with a higher loading and no extensions.
    Occupation(7, "", 71, 0, "1", "1");
    // Inserted after the blank-country row, so taking the first row found would give the wrong
    // answer.
    Occupation(7, "RSA", 70, 1, "3", "3");
    // The blank row's loading is the higher one, so picking the largest value would give 9 where 2
    // is expected.
    Loading(71, "DTH", 9);
    Loading(70, "DTH", 2);
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 7), 2);
    EXPECT_TRUE(TPMStoredProcDSN::OccExtention(7));
    // Index 5 lies above every band, so the class comes back unadjusted and shows directly which
    // row was used: 33 or 11.
    EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(7, 5), "33");
    pm_.SetCountry(1);
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 7), 9);
    EXPECT_FALSE(TPMStoredProcDSN::OccExtention(7));
    EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(7, 5), "11");
}

TEST(OccupationSample, SampleOccupations) {
    TTempDir temp;
    // Uses the sample content in place of hand-made rows, which is why this test stands outside
    // the fixture.
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("WDLS", 2), 1.5);
    EXPECT_DOUBLE_EQ(TPMStoredProcDSN::GetOccLoadingSPResult("DALF", 2), 3);
    EXPECT_TRUE(TPMStoredProcDSN::OccExtention(2));
    EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(2, 0.5), "22");
    EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(1, 0.5), "11");
    pm.SetCountry(1);
    // The same occupation and index gave 11 before the switch, so the class follows the country in
    // the sample content too.
    EXPECT_EQ(TPMStoredProcDSN::GetCurrentOccClassSPResult(1, 0.5), "22");
}

}  // namespace
}  // namespace vx
