// Transactions and deletes of a memory table against a shadow model: random inserts,
// edits and deletes of every kind in nested transactions, each rollback compared with
// the rows and position the table had when the transaction began, and after every
// step the stored rows and the rows a filter shows (through the column indexes).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/memtable.h"

namespace vx {
namespace {

using TModelRow = std::vector<TValue>;  // ID, G, T, F
constexpr int kId = 0, kG = 1, kT = 2, kF = 3;

// An unset member sets no condition, so a row has to meet only the ones that are set, and both
// when both are. A null cell fails any condition on its column, even G = 0.
struct TModelFilter {
    std::optional<long long> g;
    std::optional<std::string> t;
    bool Meets(const TModelRow& r) const {
        if (g && (r[kG].IsEmptyOrNull() || r[kG].AsInteger() != *g)) return false;
        if (t && (r[kT].IsEmptyOrNull() || *r[kT].TextPtr() != *t)) return false;
        return true;
    }
    bool On() const { return g || t; }
};

// The table and its model change side by side: each helper or test that changes the one makes the
// same change to the other, and CheckRows compares them.
class MemTableUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        t_.AddFieldDef("ID", TFieldType::ftInteger);
        t_.AddFieldDef("G", TFieldType::ftInteger);
        t_.AddFieldDef("T", TFieldType::ftString, 8);
        t_.AddFieldDef("F", TFieldType::ftFloat);
        t_.CreateDataSet();
        for (int i = 0; i < 12; ++i) AppendRow();
    }

    // Gives 0 to n - 1, so n must be at least 1; callers that pass a row count check for zero
    // first.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    TValue RandomG() { return Pick(8) == 0 ? TValue::Null() : TValue(static_cast<long long>(Pick(4))); }
    // "b" and "B" differ only in case, and the model compares texts exactly, so a filter on "B"
    // must not show a "b" row.
    TValue RandomT() {
        static const char* pool[] = {"a", "b", "B", "cc"};
        return Pick(8) == 0 ? TValue::Null() : TValue(std::string(pool[Pick(4)]));
    }

    std::vector<int> ModelVisible() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < model_.size(); ++i)
            if (!filter_.On() || filter_.Meets(model_[i])) out.push_back(static_cast<int>(i));
        return out;
    }
    // The model's storage index of the table's current row; -1 without one.
    int ModelCurrent() const {
        const std::vector<int> v = ModelVisible();
        const int recNo = t_.RecNo();
        // RecNo counts shown rows from 1: with storage indexes 2, 5 and 7 shown, RecNo 2 gives 5.
        // An empty view or a number outside it gives -1.
        return recNo >= 1 && recNo <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(recNo - 1)] : -1;
    }

    void Fill(const TModelRow& r) {
        for (int c = 0; c < 4; ++c) t_.Fields(c).SetValue(r[static_cast<std::size_t>(c)]);
    }
    // The braces fix the order of the draws from left to right. Ids are not taken back by a
    // rollback, so an id names one row for the whole test. F is a multiple of a quarter, which a
    // double holds exactly, so stored values can be compared for equality.
    TModelRow NewRow() { return {TValue(static_cast<long long>(nextId_++)), RandomG(), RandomT(), TValue(Pick(100) / 4.0)}; }
    void AppendRow() {
        const TModelRow r = NewRow();
        t_.Append();
        Fill(r);
        t_.Post();
        model_.push_back(r);
    }

    // Has to follow each change of filter_; until then ModelVisible and the table answer for
    // different filters.
    void ApplyFilter() {
        if (!filter_.On()) {
            t_.SetFilterTerms({});
            t_.SetFiltered(false);
            return;
        }
        if (filter_.g && filter_.t) t_.SetFilterTerms({{"G", TValue(*filter_.g)}, {"T", TValue(*filter_.t)}});
        else if (filter_.g) t_.SetFilterTerms({{"G", TValue(*filter_.g)}});
        else t_.SetFilterTerms({{"T", TValue(*filter_.t)}});
        t_.SetFiltered(true);
    }

    // A failed ASSERT here leaves only this helper, so a caller that must stop has to ask
    // HasFatalFailure.
    void CheckRows(const std::string& where) {
        SCOPED_TRACE(where);
        // Equal counts come first because the loops below index the model by the table's row
        // numbers.
        ASSERT_EQ(t_.TotalRowCount(), static_cast<int>(model_.size()));
        for (int i = 0; i < t_.TotalRowCount(); ++i)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(t_.StoredRow(i)[static_cast<std::size_t>(c)], model_[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)])
                    << "row " << i << " column " << c;
        // The rows shown, read by the cursor.
        const std::vector<int> expected = ModelVisible();
        ASSERT_EQ(t_.RecordCount(), static_cast<int>(expected.size()));
        // The walk moves the cursor, and the next random step acts on the current row, so the
        // position is saved here and put back after the walk. RecNo 0 means no row to return to.
        const int recNo = t_.RecNo();
        std::vector<long long> shown, wanted;
        for (t_.First(); !t_.Eof(); t_.Next()) shown.push_back(t_.Fields(kId).AsInteger());
        for (int r : expected) wanted.push_back(model_[static_cast<std::size_t>(r)][kId].AsInteger());
        ASSERT_EQ(shown, wanted);
        if (recNo > 0) t_.SetRecNo(recNo);
        ASSERT_EQ(t_.RecNo(), recNo);
    }

    TMemTable t_;
    std::vector<TModelRow> model_;
    TModelFilter filter_;
    std::mt19937 rng_{4107};
    int nextId_ = 1;
};

TEST_F(MemTableUndoTest, RandomChangesInNestedTransactionsRollBackExactly) {
    // One entry for each open transaction, the innermost last, holding a full copy of the model
    // rows from its start.
    struct TOpen {
        std::vector<TModelRow> rows;
        long long currentId;  // -1 without a current row
        int recNo;
    };
    std::vector<TOpen> open;
    int rollbacks = 0, nestedRollbacks = 0, kinds[9] = {};
    for (int step = 0; step < 4000; ++step) {
        const std::string where = "step " + std::to_string(step);
        const int op = Pick(100);
        // Taken before the operation, while table and model still agree. The branches use this
        // index for the row as it stood before the change.
        const int cur = ModelCurrent();
        if (op < 14) {
            ++kinds[0];
            AppendRow();
        } else if (op < 22) {
            // An insert goes before the current row.
            ++kinds[1];
            const TModelRow r = NewRow();
            t_.Insert();
            Fill(r);
            t_.Post();
            // Without a current row the new one goes to the end of storage. With cur 3 it takes
            // index 3 and the old row moves to 4.
            model_.insert(model_.begin() + (cur < 0 ? static_cast<int>(model_.size()) : cur), r);
        } else if (op < 40) {
            if (cur < 0) continue;
            ++kinds[2];
            // An edit of one or two columns, posted, or cancelled now and then.
            const bool cancel = Pick(6) == 0;
            t_.Edit();
            // A copy, not a reference, so that a cancelled edit leaves the model row as it was.
            TModelRow r = model_[static_cast<std::size_t>(cur)];
            r[kF] = TValue(Pick(100) / 8.0);
            t_.Fields(kF).SetValue(r[kF]);
            if (Pick(2)) {
                r[kG] = RandomG();
                t_.Fields(kG).SetValue(r[kG]);
            }
            if (cancel) {
                t_.Cancel();
            } else {
                t_.Post();
                model_[static_cast<std::size_t>(cur)] = r;
            }
        } else if (op < 48) {
            if (cur < 0) continue;
            ++kinds[3];
            TModelRow& r = model_[static_cast<std::size_t>(cur)];
            r[kT] = RandomT();
            t_.PostCell(kT, r[kT]);
        } else if (op < 58) {
            if (cur < 0) continue;
            ++kinds[4];
            const int recNo = t_.RecNo();
            t_.Delete();
            model_.erase(model_.begin() + cur);
            const int count = static_cast<int>(ModelVisible().size());
            // The position stays and the next row moves up into it, except at the end: deleting
            // row 3 of 3 leaves 2 current, and deleting the only row leaves 0.
            ASSERT_EQ(t_.RecNo(), count == 0 ? 0 : std::min(recNo, count)) << where;
        } else if (op < 61) {
            ++kinds[5];
            t_.DeleteVisibleRows();
            const std::vector<int> gone = ModelVisible();
            // Erased from the highest index down, since each erase shifts the rows after it and
            // would make the remaining indexes wrong.
            for (auto it = gone.rbegin(); it != gone.rend(); ++it) model_.erase(model_.begin() + *it);
            ASSERT_EQ(t_.RecordCount(), 0) << where;
        } else if (op < 66) {
            ++kinds[6];
            const long long g = Pick(4);
            // Kept as an id because the deletes below shift storage indexes.
            const long long keptId = cur < 0 ? -1 : model_[static_cast<std::size_t>(cur)][kId].AsInteger();
            const int recNo = t_.RecNo();
            int expectedGone = 0;
            // Goes through all model rows, not just the shown ones: this delete also takes rows
            // the filter hides. Rows with a null G stay.
            for (auto it = model_.begin(); it != model_.end();) {
                if (!(*it)[kG].IsEmptyOrNull() && (*it)[kG].AsInteger() == g) {
                    it = model_.erase(it);
                    ++expectedGone;
                } else {
                    ++it;
                }
            }
            ASSERT_EQ(t_.DeleteRowsWhere({{"G", TValue(g)}}), expectedGone) << where;
            // The current row stays when it was kept, else the position does.
            const std::vector<int> v = ModelVisible();
            long long expectedId = -1;
            for (int r : v)
                if (model_[static_cast<std::size_t>(r)][kId].AsInteger() == keptId) expectedId = keptId;
            // RecNo 5 with three rows left is clamped to index 2, the last shown row. Ids start at
            // 1, so -1 can stand for no row.
            if (expectedId < 0 && !v.empty())
                expectedId = model_[static_cast<std::size_t>(v[static_cast<std::size_t>(std::clamp(recNo - 1, 0, static_cast<int>(v.size()) - 1))])][kId].AsInteger();
            ASSERT_EQ(t_.RecordCount() == 0 ? -1 : t_.Fields(kId).AsInteger(), expectedId) << where;
        } else if (op < 67) {
            ++kinds[7];
            t_.EmptyDataSet();
            model_.clear();
        } else if (op < 76) {
            ++kinds[8];
            switch (Pick(4)) {
                case 0: filter_ = {}; break;
                case 1: filter_ = {Pick(4), std::nullopt}; break;
                case 2: filter_ = {std::nullopt, std::string(Pick(2) ? "a" : "B")}; break;
                default: filter_ = {Pick(4), std::string("a")}; break;
            }
            ApplyFilter();
        } else if (op < 82) {
            if (t_.RecordCount() > 0) t_.SetRecNo(1 + Pick(t_.RecordCount()));
        } else if (op < 90) {
            // The copy is made before the transaction opens. The filter is not part of it: a
            // rollback leaves the filter in force at that time, and the expected position is
            // worked out against that one.
            open.push_back({model_, cur < 0 ? -1 : model_[static_cast<std::size_t>(cur)][kId].AsInteger(), t_.RecNo()});
            t_.StartTransaction();
        } else {
            if (open.empty()) continue;
            const bool nested = open.size() > 1;
            if (Pick(3) == 0) {
                // The model keeps its rows and only the inner copy is dropped, so a later rollback
                // of an outer transaction undoes the committed changes too.
                t_.Commit();
            } else {
                // A pending edit is dropped by the rollback.
                if (cur >= 0 && Pick(4) == 0) {
                    // Random F values run from 0 to 24.75, so a -1 that outlived the rollback
                    // would show up in CheckRows.
                    t_.Edit();
                    t_.Fields(kF).SetValue(TValue(-1.0));
                }
                t_.Rollback();
                ++rollbacks;
                if (nested) ++nestedRollbacks;
                model_ = open.back().rows;
                // The row current at the start when it is shown, else the position.
                const std::vector<int> v = ModelVisible();
                long long expectedId = -1;
                for (int r : v)
                    if (model_[static_cast<std::size_t>(r)][kId].AsInteger() == open.back().currentId) expectedId = open.back().currentId;
                // Reached when the filter now hides that row or no row was current at the start. A
                // saved RecNo of 0 is clamped to the first shown row.
                if (expectedId < 0 && !v.empty())
                    expectedId = model_[static_cast<std::size_t>(v[static_cast<std::size_t>(std::clamp(open.back().recNo - 1, 0, static_cast<int>(v.size()) - 1))])][kId].AsInteger();
                ASSERT_EQ(t_.RecordCount() == 0 ? -1 : t_.Fields(kId).AsInteger(), expectedId) << where << ": rollback position";
            }
            open.pop_back();
            ASSERT_EQ(t_.InTransaction(), !open.empty()) << where;
        }
        // Keeps rows on hand for the operations that need a current one. Inside an open
        // transaction these appends are part of what a rollback undoes.
        if (model_.size() < 4)
            for (int i = 0; i < 6; ++i) AppendRow();
        CheckRows(where);
        if (HasFatalFailure()) return;
    }
    // Transactions still open are rolled back from the innermost out, so the model ends at the
    // copy taken by the outermost.
    while (!open.empty()) {
        t_.Rollback();
        model_ = open.back().rows;
        open.pop_back();
    }
    CheckRows("end");
    // Lower bounds on what the run covered, so that a new seed or other ranges for op can't pass
    // with a kind hardly tried. The rarest, EmptyDataSet, comes up in about 40 of 4000 steps.
    EXPECT_GT(rollbacks, 80);
    EXPECT_GT(nestedRollbacks, 30);
    for (int k : kinds) EXPECT_GT(k, 20);
}

// A rollback puts back rows deleted in one pass before, between and after kept rows,
// and the column indexes a filter uses afterwards see them.
TEST_F(MemTableUndoTest, RollbackOfManyDeletesRestoresOrderAndIndexes) {
    const std::vector<TModelRow> before = model_;
    filter_ = {1, std::nullopt};
    ApplyFilter();
    CheckRows("filtered");
    t_.StartTransaction();
    // Takes the G = 2 rows although the filter shows only G = 1; the next call then takes the
    // shown ones. Rows with G 0, 3 or null stay in between.
    t_.DeleteRowsWhere({{"G", TValue(2LL)}});
    t_.DeleteVisibleRows();
    t_.Rollback();
    model_ = before;
    CheckRows("after rollback");
    // Covers each value RandomG can give besides null, so restored rows and kept rows are both
    // looked up through a filter.
    for (long long g = 0; g < 4; ++g) {
        filter_ = {g, std::nullopt};
        ApplyFilter();
        CheckRows("filter G = " + std::to_string(g));
    }
}

// Opening and committing a transaction keeps no copy: rows written before it are not
// touched, and a commit of the outer transaction ends the undo record.
TEST_F(MemTableUndoTest, CommitKeepsEveryChange) {
    t_.StartTransaction();
    t_.StartTransaction();
    AppendRow();
    t_.First();
    t_.Delete();
    // No filter is on, so the first shown row is storage index 0.
    model_.erase(model_.begin());
    t_.Commit();
    t_.Commit();
    EXPECT_FALSE(t_.InTransaction());
    t_.Rollback();  // nothing open: no change
    CheckRows("after commits");
}

}  // namespace
}  // namespace vx
