// Current rows: the cascade filters below a life role, life, benefit and rider,
// selection by number, and the bookmarks of the walked tables.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::VisibleNumbers;

// Tests of how the quote's tables follow one another. When the current life role, life, benefit or
// rider changes, the tables below it are filtered again and their first row becomes current, which
// in turn filters the next table down. The tests move a cursor, directly or with a Select call,
// and compare the visible rows and current numbers afterwards. Later tests save positions as
// bookmarks, walk or delete rows and restore them, relying on the same cascade to bring the lower
// tables back.
class CascadeTest : public ::testing::Test {
protected:
    void Build(const testing::TQuoteFixtureSpec& spec) {
        // Empties the quote first, so the fixture numbers its rows from 1.
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, spec);
    }
    // The visible rows of the dependent tables, as one line.
    std::string View() {
        // B and R list benefit and rider numbers, L the clients of the links, BQ and RQ the qx
        // numbers of the benefit and of the rider. Empty brackets mean that the filters let
        // nothing through, not that the table is empty.
        return "B[" + VisibleNumbers(q_, TQuoteTable::Benefits) + "] R[" +
               VisibleNumbers(q_, TQuoteTable::RiderBenefits) + "] L[" +
               VisibleNumbers(q_, TQuoteTable::LinkedBenefits, "client_seq_NO") + "] BQ[" +
               VisibleNumbers(q_, TQuoteTable::BenefitQXValues, "QXNr") + "] RQ[" +
               VisibleNumbers(q_, TQuoteTable::RiderQXValues, "QXNr") + "]";
    }
    // Counts the rows that pass the filter; TotalRowCount would be the stored ones.
    int Count(TQuoteTable t) { return q_.DataSetOf(t)->RecordCount(); }
    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
};

TEST_F(CascadeTest, TheFirstLifeBenefitAndRiderAreCurrentAfterInitialisation) {
    // The numbers are lives, benefits for each life, riders for each benefit, then after the flag
    // the qx rows for each benefit, qx rows for each rider, and links.
    Build({2, 2, 2, true, 2, 1, 1});
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    EXPECT_EQ(q_.BenefitSeqNo(), "1");
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "1");
    // No Select call has been made: building the rows leaves the first row current at each level,
    // with the filters already matching it.
    EXPECT_EQ(View(), "B[1,2] R[1,2] L[2] BQ[1,2] RQ[1]");
}

TEST_F(CascadeTest, SelectingALifeFiltersEverythingBelowIt) {
    Build({2, 3, 2, true, 2, 3, 1});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.Table(TQuoteTable::LifeRole)->ClientDataSet().FieldByName("QUOTE_CLIENT_SEQ_NO").AsString(), "2");
    // Life 1 holds benefits 1 to 3, so life 2 starts at 4.
    EXPECT_EQ(q_.BenefitSeqNo(), "4");  // its first benefit
    EXPECT_EQ(q_.BenefitLifeAssuredSeqNo(), "2");
    EXPECT_EQ(View(), "B[4,5,6] R[1,2] L[1] BQ[1,2] RQ[1,2,3]");
    // Every visible rider and qx row belongs to life 2 / benefit 4 / rider 1.
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits, "LIFE_ASSURED_SEQ_NO"), "2,2");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::BenefitQXValues, "LIFE_ASSURED_SEQ_NO"), "2,2");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderQXValues, "LIFE_ASSURED_SEQ_NO"), "2,2,2");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), "4,4");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::BenefitQXValues, "BENEFIT_SEQ_NO"), "4,4");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderQXValues, "RIDER_SEQ_NO"), "1,1,1");
}

TEST_F(CascadeTest, MovingTheLivesTableKeepsTheLifeRoleInStep) {
    Build({3, 1, 1});
    // Moves the cursor directly, without a Select method. The role table must still follow, since
    // code that reads the role and the life expects them to be the same person.
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().SetRecNo(3);
    EXPECT_EQ(q_.Table(TQuoteTable::LifeRole)->ClientDataSet().RecNo(), 3);
    EXPECT_EQ(q_.BenefitSeqNo(), "3");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::Benefits), "3");
}

TEST_F(CascadeTest, SelectingAMissingLifeLeavesTheLastLifeCurrent) {
    Build({3, 1, 1});
    // The search gives up at the end of the table, so a false result does not mean an unchanged
    // position. Callers that go on after a failure have to select again.
    EXPECT_FALSE(q_.SelectLifeAssured("9"));
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "3");
    EXPECT_EQ(q_.BenefitSeqNo(), "3");
    // Selecting by role brings the benefits along as well, which recovers from the failed search.
    EXPECT_TRUE(q_.SelectLifeAssuredRole("1"));
    EXPECT_EQ(q_.BenefitSeqNo(), "1");
}

TEST_F(CascadeTest, SelectingTheCurrentBenefitRunsNoCascade) {
    Build({1, 3, 2});
    ASSERT_TRUE(q_.SelectBenefit("2"));
    // The trace records which table's cascade ran; it is installed after the first selection so
    // that the first one is not recorded.
    std::vector<TQuoteTable> trace;
    q_.SetCascadeTrace([&](TQuoteTable t) { trace.push_back(t); });
    EXPECT_TRUE(q_.SelectBenefit("2"));
    // Asking for the benefit that is already current must cost nothing: no table below it is
    // filtered again.
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(q_.SelectBenefit("7"));
    EXPECT_EQ(q_.BenefitSeqNo(), "3");  // the last visible benefit stays current
    EXPECT_TRUE(q_.SelectRiderBenefit("2"));
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "2");
    // The rider was looked up among the riders of benefit 3, the one left current by the failed
    // search, and not of benefit 2.
    EXPECT_EQ(q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().FieldByName("BENEFIT_SEQ_NO").AsString(), "3");
    EXPECT_FALSE(q_.SelectRiderBenefit("5"));
    EXPECT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    EXPECT_EQ(View(), "B[1,2,3] R[1,2] L[] BQ[] RQ[]");
}

TEST_F(CascadeTest, ALifeWithoutBenefitsShowsNothingBelowIt) {
    Build({1, 2, 2, true, 1, 1, 0});
    // A life needs a row here and a role row with the same number, because the two tables move
    // together.
    testing::AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "2"}});
    testing::AppendQuoteRow(q_, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "2"}});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    EXPECT_EQ(View(), "B[] R[] L[] BQ[] RQ[]");
    // With no visible benefit the number reads as an empty string.
    EXPECT_EQ(q_.BenefitSeqNo(), "");
    EXPECT_EQ(q_.Table(TQuoteTable::Benefits)->ClientDataSet().Filter(), "LIFE_ASSURED_SEQ_NO = 2");
    // With no current benefit the filter takes the key -1, which no benefit in the fixture has. A
    // filter left over from life 1 would keep showing its riders.
    EXPECT_EQ(q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().Filter(), "LIFE_ASSURED_SEQ_NO = 2 and BENEFIT_SEQ_NO = -1");
}

TEST_F(CascadeTest, ABenefitWithoutRidersKeepsItsOwnQxRows) {
    Build({1, 1, 0, true, 3, 0, 0});
    // A qx row for a rider that does not exist: benefit 1 has no riders. It is stored, and the
    // filter has to keep it out of view.
    testing::AppendQuoteRow(q_, TQuoteTable::RiderQXValues, {{"life_assured_seq_no", "1"}, {"benefit_seq_no", "1"},
                                                             {"rider_seq_no", "1"}, {"QXNr", 1}});
    q_.Table(TQuoteTable::LifeRole)->ClientDataSet().First();
    q_.Table(TQuoteTable::Benefits)->ClientDataSet().First();
    EXPECT_EQ(View(), "B[1] R[] L[] BQ[1,2,3] RQ[]");
    // The rider key falls back to -1 while life and benefit keep their real numbers, so the
    // benefit's own three qx rows stay visible.
    EXPECT_EQ(q_.Table(TQuoteTable::RiderQXValues)->ClientDataSet().Filter(),
              "LIFE_ASSURED_SEQ_NO = 1 and BENEFIT_SEQ_NO = 1 and RIDER_SEQ_NO = -1");
}

TEST_F(CascadeTest, ABenefitBecomingCurrentFiltersItsRidersLinksAndQxRows) {
    Build({2, 3, 2, true, 2, 2, 1});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    TMemTable& benefits = q_.Table(TQuoteTable::Benefits)->ClientDataSet();
    // Jumps to the last row, back to the first and on to the middle, so the filters are tested in
    // both directions and not just for a step forward.
    for (int rec : {3, 1, 2}) {
        SCOPED_TRACE(rec);
        benefits.SetRecNo(rec);
        const std::string b = q_.BenefitSeqNo();
        // Life 2 holds benefits 4, 5 and 6, so record 3 is benefit 3 + 3 = 6.
        ASSERT_EQ(b, std::to_string(3 + rec));
        EXPECT_EQ(q_.RiderBenefitSeqNo(), "1");  // its first rider
        // Two riders for each benefit, so its number appears twice; the single link gives it once.
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), b + "," + b);
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::LinkedBenefits, "benefit_seq_no"), b);
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::BenefitQXValues, "BENEFIT_SEQ_NO"), b + "," + b);
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderQXValues, "BENEFIT_SEQ_NO"), b + "," + b);
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderQXValues, "RIDER_SEQ_NO"), "1,1");
        // The life stays part of the filter too, although benefit numbers already differ between
        // lives in this fixture.
        EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderQXValues, "LIFE_ASSURED_SEQ_NO"), "2,2");
    }
}

TEST_F(CascadeTest, ARiderBecomingCurrentFiltersItsQxRows) {
    Build({1, 1, 3, true, 0, 2, 0});
    // The three riders have two qx rows each, so rider 3 shows "3,3" and the rows of riders 1 and
    // 2 are hidden.
    q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().SetRecNo(3);
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "3");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderQXValues, "RIDER_SEQ_NO"), "3,3");
}

TEST_F(CascadeTest, ALifeRoleChangeRunsTheCascadesInTheirOrder) {
    Build({2, 2, 2, true, 1, 1, 1});
    std::vector<TQuoteTable> trace;
    q_.SetCascadeTrace([&](TQuoteTable t) { trace.push_back(t); });
    // One step in the top table sets off the whole chain; nothing below it is touched by the test.
    q_.Table(TQuoteTable::LifeRole)->ClientDataSet().Next();
    // Life role; the benefits re-filtered for life 2, whose first benefit then filters
    // its links, its riders (whose first filters the rider qx rows) and its qx rows.
    const std::vector<TQuoteTable> expected{TQuoteTable::LifeRole,       TQuoteTable::Benefits,
                                            TQuoteTable::LinkedBenefits, TQuoteTable::RiderBenefits,
                                            TQuoteTable::RiderQXValues,  TQuoteTable::BenefitQXValues};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "3");
    // Ignoring a table's cascade stops it there.
    trace.clear();
    q_.Table(TQuoteTable::Benefits)->SetIgnoreAfterScrollCallback(true);
    q_.Table(TQuoteTable::Benefits)->ClientDataSet().Next();
    EXPECT_TRUE(trace.empty());
    // The current benefit is now 4, yet the riders still belong to 3. While the callback is
    // ignored the lower tables are out of date, and the code that sets the flag must allow for
    // that.
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), "3,3");
    // Put back at once; otherwise later moves in the benefits table would not filter anything.
    q_.Table(TQuoteTable::Benefits)->SetIgnoreAfterScrollCallback(false);
}

TEST_F(CascadeTest, SubLifeLinkedBenefit) {
    Build({2, 1, 0, true, 0, 0, 1});
    // Benefit 1 of life 1 names life 2 as its second life and links to benefit 2 of life 2.
    ASSERT_EQ(q_.BenefitSubLifeAssuredSeqNo(), "2");
    EXPECT_TRUE(q_.SelectSubLifeLinkedBenefit());
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "2");
    // Benefit 2 names life 1 but its link names life 1 too; remove it: no match.
    q_.Table(TQuoteTable::LinkedBenefits)->ClientDataSet().Delete();
    EXPECT_FALSE(q_.SelectSubLifeLinkedBenefit());
    // Goes by the second life named on the benefit and needs no link row, so it reaches life 1
    // where the linked search just failed.
    q_.SelectSubLifeAssuredOnCurrentBenefit();
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
}

TEST_F(CascadeTest, BookmarksHoldFourByteRecordNumbers) {
    // 300 riders, because a record number above 255 does not fit in one byte.
    Build({1, 1, 300});
    ASSERT_EQ(Count(TQuoteTable::RiderBenefits), 300);
    q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().SetRecNo(300);
    TBookmark lr, la, b, r;
    q_.GetAllQuoteBookmarks(lr, la, b, r);
    ASSERT_EQ(r.size(), 4u);
    // The low byte comes first: 300 is 44 + 1 * 256, so r[0] is 44 and r[1] is 1. A one-byte
    // bookmark would come back as 44.
    EXPECT_EQ(r[0] | (r[1] << 8), 300);
    // Moves away first, so that arriving at rider 300 is the work of the restore.
    q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().First();
    q_.SetAllQuoteBookmarks(lr, la, b, r);
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "300");
    q_.FreeAllQuoteBookmarks(lr, la, b, r);
    // Freeing leaves the bookmark variable itself empty, with no bytes in it.
    EXPECT_TRUE(r.empty());
}

TEST_F(CascadeTest, AWalkOverAllLivesIsUndoneByTheBookmarks) {
    Build({3, 4, 2});
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "7"));  // life 2's third benefit
    TBookmark lr, la, b, r, linked;
    q_.GetAllQuoteBookmarksIncLinkedBenefits(lr, la, b, r, linked);
    int benefits = 0;
    TMemTable& roles = q_.Table(TQuoteTable::LifeRole)->ClientDataSet();
    // Each step to another role filters the benefits again, so the inner loop sees the four of
    // that life: 3 * 4 = 12 in all.
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TMemTable& bs = q_.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (bs.First(); !bs.Eof(); bs.Next()) ++benefits;
    }
    EXPECT_EQ(benefits, 12);
    // The walk leaves the last life current, which is what the restore has to undo.
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "3");
    q_.SetAllQuoteBookmarksIncLinkedBenefits(lr, la, b, r, linked);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "7");
    EXPECT_EQ(View(), "B[5,6,7,8] R[1,2] L[] BQ[] RQ[]");
    q_.FreeAllQuoteBookmarksIncLinkedBenefits(lr, la, b, r, linked);
}

TEST_F(CascadeTest, TheGuardRestoresPositionsWhenAWalkFailsHalfWay) {
    Build({3, 2, 3});
    ASSERT_TRUE(q_.SelectBenefitOnLife("2", "4"));
    ASSERT_TRUE(q_.SelectRiderBenefit("3"));
    auto walk = [&] {
        // Declared inside the lambda so that its destructor runs while the exception unwinds,
        // before the checks below. A restore written after the loop would be skipped by the throw.
        TQuotePositionGuard guard(q_);
        TMemTable& roles = q_.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            // By now the walk has passed lives 1 and 2 and put the benefits on their first row, so
            // benefit 4 and rider 3 both have to be recovered.
            if (q_.LifeAssuredSeqNo() == "3") throw std::runtime_error("half-way");
            q_.Table(TQuoteTable::Benefits)->ClientDataSet().First();
        }
    };
    EXPECT_THROW(walk(), std::runtime_error);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.BenefitSeqNo(), "4");
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "3");
    EXPECT_EQ(View(), "B[3,4] R[1,2,3] L[] BQ[] RQ[]");
}

TEST_F(CascadeTest, RestoringPastTheLastRowTakesTheLastRow) {
    Build({1, 1, 5});
    q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().SetRecNo(5);
    TBookmark lr, la, b, r;
    q_.GetAllQuoteBookmarks(lr, la, b, r);
    TMemTable& riders = q_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    // The cursor is on the fifth rider; the first delete moves it to the fourth, which the second
    // removes. Three riders remain and the bookmark still says 5.
    riders.Delete();
    riders.Delete();
    riders.First();
    q_.SetAllQuoteBookmarks(lr, la, b, r);
    // A record number beyond the end is cut back to the last row: 5 becomes 3.
    EXPECT_EQ(riders.RecNo(), 3);
    EXPECT_EQ(q_.RiderBenefitSeqNo(), "3");
}

// The walk removed the saved life itself: the nearest surviving position is taken
// and the tables below it are filtered for that life, not for the removed one.
TEST_F(CascadeTest, RestoringAfterTheSavedLifeWasRemovedTakesTheNearestLife) {
    Build({3, 2, 2});
    ASSERT_TRUE(q_.SelectBenefitOnLife("3", "6"));
    TBookmark lr, la, b, r;
    q_.GetAllQuoteBookmarks(lr, la, b, r);
    q_.Table(TQuoteTable::LifeRole)->ClientDataSet().Delete();  // life 3's role and life
    // Last reaches life 3 wherever the deletion of its role has left this table.
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().Last();
    q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().Delete();
    // Moves to life 1, so that ending on life 2 cannot be a leftover of the deletions.
    q_.Table(TQuoteTable::LifeRole)->ClientDataSet().First();
    q_.SetAllQuoteBookmarks(lr, la, b, r);
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(q_.Table(TQuoteTable::LifeRole)->ClientDataSet().FieldByName("QUOTE_CLIENT_SEQ_NO").AsString(), "2");
    // The saved life record 3 becomes 2, then the benefit's record number is applied to the new
    // life's rows 3 and 4. Benefit 6 itself is still stored but belongs to the removed life.
    EXPECT_EQ(q_.BenefitSeqNo(), "4");  // record 2 of life 2's benefits
    EXPECT_EQ(View(), "B[3,4] R[1,2] L[] BQ[] RQ[]");
    EXPECT_EQ(VisibleNumbers(q_, TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), "4,4");
}

TEST_F(CascadeTest, BookmarksOfEmptyTablesHoldZero) {
    q_.InitializeDAO("");
    TBookmark lr, la, b, r;
    q_.GetAllQuoteBookmarks(lr, la, b, r);
    // Record numbers start at 1, so zero stands for no current row. Restoring it must neither fail
    // nor add a row.
    for (const TBookmark* bm : {&lr, &la, &b, &r}) EXPECT_EQ(*bm, (TBookmark{0, 0, 0, 0}));
    q_.SetAllQuoteBookmarks(lr, la, b, r);
    EXPECT_EQ(Count(TQuoteTable::Benefits), 0);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// A benefit's key text is read as a whole number once trimmed; its riders are those
// whose keys read as the same number. A key that is no number selects no riders.
TEST(CascadeKeys, KeyTextsSelectTheRidersOfTheSameNumber) {
    // The key of the second benefit, the benefit key of the second rider, and how many riders are
    // visible once that benefit is current. "2x" finds nothing even against "2x", which shows that
    // the comparison is by number and not by text.
    struct Case {
        const char* benefitSeq;
        const char* riderBenefitSeq;
        int riders;
    } cases[] = {
        {"2", "2", 1}, {" 2", "2", 1}, {"02", "2", 1}, {"2", "02", 1}, {"2 ", " 2", 1},
        {"2", "3", 0}, {"2x", "2", 0}, {"2x", "2x", 0}, {"123456789", "123456789", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.benefitSeq + "' / '" + c.riderBenefitSeq + "'");
        // A fresh environment and quote for each case, so no rows or filters carry over.
        TQuoteTestEnvironment env;
        TKDesignerQuoteDataEntity q;
        q.InitializeDAO("");
        testing::AppendQuoteRow(q, TQuoteTable::LifeAssureds, {{"seq_no", "1"}});
        testing::AppendQuoteRow(q, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "1"}});
        // Benefit 1 and its rider 1 are there so that the rider table holds a row that must
        // disappear when the second benefit becomes current.
        testing::AppendQuoteRow(q, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"}, {"seq_no", "1"}});
        testing::AppendQuoteRow(q, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"}, {"seq_no", c.benefitSeq}});
        testing::AppendQuoteRow(q, TQuoteTable::RiderBenefits,
                                {{"life_assured_seq_no", "1"}, {"benefit_seq_no", "1"}, {"seq_no", "1"}});
        testing::AppendQuoteRow(q, TQuoteTable::RiderBenefits,
                                {{"life_assured_seq_no", "1"}, {"benefit_seq_no", c.riderBenefitSeq}, {"seq_no", "2"}});
        TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
        // Goes to the first record and then to the second, so that the second call is a real move
        // that runs the cascade, wherever the appends left the cursor.
        benefits.SetRecNo(1);
        benefits.SetRecNo(2);
        EXPECT_EQ(q.Table(TQuoteTable::RiderBenefits)->ClientDataSet().RecordCount(), c.riders);
    }
}

}  // namespace
}  // namespace vx
