// The one scope every transaction on the quote or a list goes through: it opens only
// what it must, closes only what it opened, and rolls back when left unclosed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/initialize.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quotemodel/transactionscope.h"

namespace vx {
namespace {

// Checks the scope objects that wrap a transaction on a quote or a list. Each test changes
// something inside a block, lets the scope close by a call or by its destructor, and then reads
// what is left. A scope that opened its own transaction rolls it back unless it was committed,
// while one that joined the caller's leaves the outcome to the caller. The premiums start at 0, so
// 0 after a scope means undone. Current rows matter as well, since a rollback may restore them or
// keep them.
class TransactionScopeTest : public ::testing::Test {
protected:
    testing::TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        testing::BuildQuoteFixture(q_, {2, 2, 2, true, 0, 0, 0});
        ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    }
    double Premium(const char* life, const char* benefit) {
        // Reading a premium has to select its benefit; the guard puts the current rows back, so a
        // read between two checks does not disturb the places.
        TQuotePositionGuard keep(q_);
        EXPECT_TRUE(q_.SelectBenefitOnLife(life, benefit));
        return q_.BenefitTotalPremium();
    }
    void SetPremium(const char* life, const char* benefit, double value) {
        // No guard here: the quote stays on the benefit written, and the tests of places rely on
        // that move.
        EXPECT_TRUE(q_.SelectBenefitOnLife(life, benefit));
        q_.SetBenefitTotalPremium(value);
    }
    std::string Places() { return q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo(); }
};

TEST_F(TransactionScopeTest, AScopeJoinsTheCallersTransactionOrNestsAsAsked) {
    struct TCase {
        TTransactionOpen Open;
        bool Outer;
        bool Commits;
        bool Owns;
        // A nested commit shows 50 after the scope but 0 after the caller's rollback, because it
        // only passes the change on to the transaction around it.
        double AfterScope, AfterOuterRollback;
    } cases[] = {
        {TTransactionOpen::WhenNoneOpen, false, true, true, 50, 50},
        {TTransactionOpen::WhenNoneOpen, false, false, true, 0, 0},
        // Joined: the scope's rollback is the caller's business.
        {TTransactionOpen::WhenNoneOpen, true, false, false, 50, 0},
        {TTransactionOpen::WhenNoneOpen, true, true, false, 50, 0},
        {TTransactionOpen::Nested, true, false, true, 0, 0},
        {TTransactionOpen::Nested, true, true, true, 50, 0},
        {TTransactionOpen::Nested, false, false, true, 0, 0},
    };
    for (const TCase& c : cases) {
        // Called by hand to build the quote afresh, so that a 50 committed by one case is not read
        // in the next.
        SetUp();
        if (c.Outer) q_.StartTransaction();
        {
            // The inner block ends the scope before the checks, so the cases without a commit test
            // what its destructor does.
            TQuoteTransaction scope(q_, c.Open);
            EXPECT_EQ(scope.Owns(), c.Owns);
            SetPremium("2", "3", 50);
            if (c.Commits) scope.Commit();
        }
        EXPECT_EQ(q_.InTransaction(), c.Outer);
        EXPECT_EQ(Premium("2", "3"), c.AfterScope);
        if (c.Outer) q_.Rollback();
        EXPECT_FALSE(q_.InTransaction());
        EXPECT_EQ(Premium("2", "3"), c.AfterOuterRollback);
    }
}

TEST_F(TransactionScopeTest, AnExceptionRollsBackAndASecondCloseDoesNothing) {
    try {
        TQuoteTransaction scope(q_);
        SetPremium("1", "1", 10);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(q_.InTransaction());
    EXPECT_EQ(Premium("1", "1"), 0);

    q_.StartTransaction();  // the caller's
    {
        TQuoteTransaction scope(q_, TTransactionOpen::Nested);
        SetPremium("1", "1", 20);
        scope.Commit();
        // The scope is closed by the first commit. If the next two calls still reached the quote,
        // they would end the transaction the caller opened above.
        scope.Commit();
        scope.Rollback();
        EXPECT_FALSE(scope.Open());
    }
    ASSERT_TRUE(q_.InTransaction()) << "the caller's transaction was closed by a second close";
    q_.Commit();
    EXPECT_EQ(Premium("1", "1"), 20);
}

TEST_F(TransactionScopeTest, ARollbackCanKeepTheRowsWhereTheWorkLeftThem) {
    {
        TQuoteTransaction scope(q_);
        SetPremium("2", "4", 70);
        ASSERT_TRUE(q_.SelectRiderBenefit("2"));
        // Takes back the 70 but stays on life 2, benefit 4, rider 2, where the work had moved.
        scope.RollbackKeepingPlaces();
    }
    EXPECT_EQ(Places(), "2/4/2");
    EXPECT_EQ(Premium("2", "4"), 0);
    // Puts the quote back at the start, so that the plain rollback below has a place to return to
    // that differs from where the work goes.
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    {
        TQuoteTransaction scope(q_);
        SetPremium("2", "4", 70);
        scope.Rollback();
    }
    EXPECT_EQ(Places(), "1/1/1") << "a plain rollback goes back to the start";
    // A benefit the rollback takes away: the rows go back to the start.
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "1"));
    {
        TQuoteTransaction scope(q_);
        ASSERT_TRUE(q_.SelectLifeAssuredRole("2"));
        q_.InsertBenefit("WDLS");
        // The fixture holds benefits 1 to 4, so the new one is 5. Once it is rolled back there is
        // no such row to stay on.
        ASSERT_EQ(q_.BenefitSeqNo(), "5");
        scope.RollbackKeepingPlaces();
    }
    EXPECT_EQ(Places(), "1/1/1");
    // Only the benefits of life 1 are visible, so the filter has gone back together with the
    // place.
    EXPECT_EQ(testing::VisibleNumbers(q_, TQuoteTable::Benefits), "1,2");
}

TEST_F(TransactionScopeTest, AListScopeUndoesAHalfFilledList) {
    TAnyDBTable list("DOC", "DOC", "application.s3db", false);
    const int before = list.ClientDataSet().RecordCount();
    try {
        TListTransaction scope(list, TTransactionOpen::Nested);
        list.ClientDataSet().Append();
        // Posted before the throw, so the row is already stored; dropping a pending edit would not
        // remove it, only the rollback does.
        list.ClientDataSet().Post();
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(list.InTransaction());
    EXPECT_EQ(list.ClientDataSet().RecordCount(), before);
}

}  // namespace
}  // namespace vx
