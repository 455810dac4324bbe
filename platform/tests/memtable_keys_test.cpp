// Whole-number conditions on several columns at once (the cascade's filters and the
// deletes of qx rows) against a plain model that compares cells as values: cells of
// every kind (digit texts, padded texts, other texts, integers, whole and fractional
// numbers, empty), conditions over one to three columns in any order, so that several
// key indexes live side by side while rows are appended, inserted, edited, deleted
// and rolled back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/memtable.h"

namespace vx {
namespace {

using TKeyModelRow = std::vector<TValue>;  // ID, L (text), B (integer), R (float)
constexpr int kKeyRowId = 0, kKeyColumnCount = 4;
// Position i names the field that SetUp adds at index i, so one column number serves the table's
// filter terms and the cells of a model row alike.
const char* const kKeyColumnNames[] = {"ID", "L", "B", "R"};

// One test of the form cell = value. A list of these means all of them together, and values are
// drawn from 0 to 2 like the cells, so that matches are common.
struct TKeyCondition {
    int column;
    long long value;
};

// Every change is made twice, on t_ and on model_, which holds the same rows in the same storage
// order whether or not the filter shows them. filter_ must always describe the terms now set on
// t_, because the model's idea of the current row is worked out from it.
class MemTableKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        t_.AddFieldDef("ID", TFieldType::ftInteger);
        t_.AddFieldDef("L", TFieldType::ftString, 8);
        t_.AddFieldDef("B", TFieldType::ftInteger);
        t_.AddFieldDef("R", TFieldType::ftFloat);
        t_.CreateDataSet();
        for (int i = 0; i < 30; ++i) AppendRow();
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // One cell in ten is null. The others are built on 0, 1 or 2, so equal values pile up under
    // each key and one condition usually finds several rows.
    TValue RandomCell(int column) {
        if (Pick(10) == 0) return TValue::Null();
        const long long n = Pick(3);
        switch (column) {
            case 1: {
                // Texts that are not the plain digits of a number. The model does not decide by
                // itself whether " 1" or "1.0" equals 1: Meets leaves that to VarCompareValue, and
                // the table has to agree with it.
                static const char* odd[] = {" 1", "2 ", "x", "1.0", ""};
                return Pick(5) == 0 ? TValue(std::string(odd[Pick(5)])) : TValue(std::to_string(n));
            }
            case 2:
                return TValue(n);
            default:
                // A quarter of the numbers end in .5 and so can never meet a whole-number
                // condition; an index that cut 1.5 down to 1 would be caught here.
                return Pick(4) == 0 ? TValue(static_cast<double>(n) + 0.5) : TValue(static_cast<double>(n));
        }
    }
    // nextId_ only goes up and is not put back by a rollback, so an ID names one row for the whole
    // run and lists of IDs are enough to compare views.
    TKeyModelRow NewRow() {
        TKeyModelRow r{TValue(static_cast<long long>(nextId_++))};
        for (int c = 1; c < kKeyColumnCount; ++c) r.push_back(RandomCell(c));
        return r;
    }
    // The table must already be in an insert (Append or Insert), and the caller posts afterwards.
    void Fill(const TKeyModelRow& r) {
        for (int c = 0; c < kKeyColumnCount; ++c) t_.Fields(c).SetValue(r[static_cast<std::size_t>(c)]);
    }
    void AppendRow() {
        const TKeyModelRow r = NewRow();
        t_.Append();
        Fill(r);
        t_.Post();
        model_.push_back(r);
    }
    // A null or empty cell fails any condition, and an empty list of conditions lets every row
    // through.
    static bool Meets(const TKeyModelRow& r, const std::vector<TKeyCondition>& cs) {
        for (const TKeyCondition& c : cs) {
            const TValue& cell = r[static_cast<std::size_t>(c.column)];
            if (cell.IsEmptyOrNull() || VarCompareValue(cell, TValue(c.value)) != 0) return false;
        }
        return true;
    }
    std::vector<TKeyCondition> RandomConditions() {
        std::vector<int> columns{1, 2, 3};
        // Shuffling and then cutting gives distinct columns in random order: {3, 1, 2} cut to two
        // leaves {3, 1}.
        std::shuffle(columns.begin(), columns.end(), rng_);
        columns.resize(static_cast<std::size_t>(1 + Pick(3)));
        std::vector<TKeyCondition> cs;
        for (int c : columns) cs.push_back({c, Pick(3)});
        return cs;
    }
    void SetTerms(const std::vector<TKeyCondition>& cs) {
        // The terms are passed as braced lists, whose length is fixed in the source, hence one
        // call per size. Any size other than 1 or 2 reaches the three-term call and reads cs[2],
        // so cs must hold one to three conditions.
        auto term = [&](std::size_t i) { return TDataSet::TFilterTerm{kKeyColumnNames[cs[i].column], TValue(cs[i].value)}; };
        if (cs.size() == 1) t_.SetFilterTerms({term(0)});
        else if (cs.size() == 2) t_.SetFilterTerms({term(0), term(1)});
        else t_.SetFilterTerms({term(0), term(1), term(2)});
        t_.SetFiltered(true);
    }
    // Returns the number of rows the table says it deleted. The conditions apply to all stored
    // rows, including those the current filter hides.
    int DeleteWhere(const std::vector<TKeyCondition>& cs) {
        auto term = [&](std::size_t i) { return TDataSet::TFilterTerm{kKeyColumnNames[cs[i].column], TValue(cs[i].value)}; };
        if (cs.size() == 1) return t_.DeleteRowsWhere({term(0)});
        if (cs.size() == 2) return t_.DeleteRowsWhere({term(0), term(1)});
        return t_.DeleteRowsWhere({term(0), term(1), term(2)});
    }
    // Storage indexes, in rising order, of the model rows that pass filter_.
    std::vector<int> ModelVisible() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < model_.size(); ++i)
            if (Meets(model_[i], filter_)) out.push_back(static_cast<int>(i));
        return out;
    }
    // Turns the table's position among visible rows, counted from 1, into a model index. With
    // visible rows {2, 5, 9} and RecNo 2 the result is v[1] = 5; a RecNo of 0 or past the end
    // gives -1, meaning no current row.
    int ModelCurrent() const {
        const std::vector<int> v = ModelVisible();
        const int recNo = t_.RecNo();
        return recNo >= 1 && recNo <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(recNo - 1)] : -1;
    }
    // Walks the view and leaves the cursor at its end, so Check notes the position before calling
    // this.
    std::vector<long long> Shown() {
        std::vector<long long> ids;
        for (t_.First(); !t_.Eof(); t_.Next()) ids.push_back(t_.Fields(kKeyRowId).AsInteger());
        return ids;
    }
    std::vector<long long> Wanted(const std::vector<TKeyCondition>& cs) const {
        std::vector<long long> ids;
        for (const TKeyModelRow& r : model_)
            if (Meets(r, cs)) ids.push_back(r[kKeyRowId].AsInteger());
        return ids;
    }
    // The current filter's rows, then those of a few other conditions (which use, and
    // so check, the other key indexes), then the current filter again.
    void Check(const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(t_.TotalRowCount(), static_cast<int>(model_.size()));
        for (int i = 0; i < t_.TotalRowCount(); ++i)
            ASSERT_EQ(t_.StoredRow(i), model_[static_cast<std::size_t>(i)]) << "row " << i;
        // Saved before the walks below move the cursor. It is put back at the end so that the next
        // step works on the row the last change left current, not on wherever the walks stopped.
        const int recNo = t_.RecNo();
        ASSERT_EQ(Shown(), Wanted(filter_));
        for (const auto& other : others_) {
            SetTerms(other);
            ASSERT_EQ(Shown(), Wanted(other)) << "conditions on " << other.size() << " columns";
        }
        // The next step calls ModelCurrent, which reads RecNo as a position under filter_; leaving
        // the last of others_ in force would make it pick the wrong model row.
        SetTerms(filter_);
        if (recNo > 0) t_.SetRecNo(recNo);
    }

    TMemTable t_;
    std::vector<TKeyModelRow> model_;
    std::vector<TKeyCondition> filter_;
    std::vector<std::vector<TKeyCondition>> others_;
    // The fixed seed lets a failing step number be reached again with the same standard library.
    std::mt19937 rng_{2024};
    int nextId_ = 1;
};

TEST_F(MemTableKeysTest, ConditionsOnSeveralColumnsFollowEveryChange) {
    filter_ = {{1, 1}, {2, 1}};
    SetTerms(filter_);
    // One, two and three columns, one of them listed out of column order, so that each check uses
    // several combinations besides the current filter.
    others_ = {{{3, 1}}, {{2, 0}, {1, 0}, {3, 0}}, {{1, 2}, {3, 2}}, {{2, 2}}};
    struct TOpen {
        std::vector<TKeyModelRow> rows;
    };
    // A stack with one copy of the model for each open transaction, innermost last.
    std::vector<TOpen> open;
    // Counts how often each kind of change really ran; steps skipped for want of a current row or
    // an open transaction are not counted.
    int kinds[8] = {};
    for (int step = 0; step < 3000; ++step) {
        const std::string where = "step " + std::to_string(step);
        const int op = Pick(100);
        // Read before the table changes, since each branch applies its change to the model at this
        // index.
        const int cur = ModelCurrent();
        if (op < 20) {
            ++kinds[0];
            AppendRow();
        } else if (op < 26) {
            ++kinds[1];
            const TKeyModelRow r = NewRow();
            t_.Insert();
            Fill(r);
            t_.Post();
            // Insert puts the new row before the current one: with cur 4 it takes index 4 and the
            // old row moves to 5. With no visible row it goes to the end of storage, even when
            // hidden rows exist.
            model_.insert(model_.begin() + (cur < 0 ? static_cast<int>(model_.size()) : cur), r);
        } else if (op < 42) {
            if (cur < 0) continue;
            ++kinds[2];
            // One or two key columns changed, through an edit or a cell written at once.
            TKeyModelRow& r = model_[static_cast<std::size_t>(cur)];
            // Columns 1 to 3 only; the ID must stay fixed.
            const int c = 1 + Pick(3);
            r[static_cast<std::size_t>(c)] = RandomCell(c);
            if (Pick(2)) {
                t_.PostCell(c, r[static_cast<std::size_t>(c)]);
            } else {
                t_.Edit();
                t_.Fields(c).SetValue(r[static_cast<std::size_t>(c)]);
                // d may equal c. The second value then replaces the first in both the model and
                // the field, so they still agree.
                const int d = 1 + Pick(3);
                r[static_cast<std::size_t>(d)] = RandomCell(d);
                t_.Fields(d).SetValue(r[static_cast<std::size_t>(d)]);
                t_.Post();
            }
        } else if (op < 52) {
            if (cur < 0) continue;
            ++kinds[3];
            t_.Delete();
            model_.erase(model_.begin() + cur);
        } else if (op < 60) {
            ++kinds[4];
            const std::vector<TKeyCondition> cs = RandomConditions();
            int expected = 0;
            for (auto it = model_.begin(); it != model_.end();) {
                if (Meets(*it, cs)) {
                    it = model_.erase(it);
                    ++expected;
                } else {
                    ++it;
                }
            }
            ASSERT_EQ(DeleteWhere(cs), expected) << where;
        } else if (op < 63) {
            ++kinds[5];
            t_.DeleteVisibleRows();
            const std::vector<int> gone = ModelVisible();
            // From the highest index down, so that erasing one row does not shift those still to
            // be erased: for {1, 3}, first 3, then 1.
            for (auto it = gone.rbegin(); it != gone.rend(); ++it) model_.erase(model_.begin() + *it);
        } else if (op < 72) {
            ++kinds[6];
            filter_ = RandomConditions();
            SetTerms(filter_);
        } else if (op < 86) {
            // Only rows are copied. The filter is not part of a transaction, so a rollback is
            // expected to leave the latest filter in force.
            open.push_back({model_});
            t_.StartTransaction();
        } else {
            if (open.empty()) continue;
            ++kinds[7];
            if (Pick(3) == 0) {
                // The model stays as it is and only the inner copy is dropped. An enclosing
                // transaction still has its older copy, so its rollback also undoes what was
                // committed here.
                t_.Commit();
            } else {
                t_.Rollback();
                model_ = open.back().rows;
            }
            open.pop_back();
        }
        // Tops the table up after large deletes or rollbacks, so that conditions and deletes keep
        // finding rows.
        if (model_.size() < 10)
            for (int i = 0; i < 10; ++i) AppendRow();
        Check(where);
        // A failed ASSERT inside Check leaves only Check, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
    // Guards against a run that passes because some branch hardly ever ran. The rarest, with 3
    // chances in 100, is expected about 90 times in 3000 steps.
    for (int k : kinds) EXPECT_GT(k, 40);
}

// A row appended or inserted after rows were deleted for good (the room of deleted
// rows is used again) starts with every cell empty, however the rows went.
TEST(MemTableSpareRows, ANewRowAfterDeletesStartsEmpty) {
    // Each case empties the table by a different route. All three old rows have B = 1, so the
    // condition on B removes every one.
    struct TCase {
        const char* how;
        void (*remove)(TMemTable&);
    } cases[] = {
        {"Delete", [](TMemTable& t) { for (t.First(); !t.IsEmpty();) t.Delete(); }},
        {"DeleteVisibleRows", [](TMemTable& t) {
             t.SetFilterTerms({{"B", TValue(1)}});
             t.SetFiltered(true);
             t.DeleteVisibleRows();
             // The rows added later have B = 7 or no B at all, and the filter would hide them.
             t.SetFiltered(false);
         }},
        {"DeleteRowsWhere", [](TMemTable& t) { t.DeleteRowsWhere({{"B", TValue(1)}}); }},
        {"committed transaction", [](TMemTable& t) {
             t.StartTransaction();
             t.DeleteRowsWhere({{"B", TValue(1)}});
             t.Commit();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.how);
        TMemTable t;
        t.AddFieldDef("A", TFieldType::ftString, 8);
        t.AddFieldDef("B", TFieldType::ftInteger);
        t.AddFieldDef("C", TFieldType::ftFloat);
        t.CreateDataSet();
        for (int i = 0; i < 3; ++i) {
            t.Append();
            // Every cell gets a value, so anything left over from an old row would show in the new
            // ones.
            t.Fields(0).SetAsString("old" + std::to_string(i));
            t.Fields(1).SetAsInteger(1);
            t.Fields(2).SetAsFloat(2.5);
            t.Post();
        }
        c.remove(t);
        ASSERT_EQ(t.TotalRowCount(), 0);
        t.Append();
        t.Fields(1).SetAsInteger(7);
        t.Post();
        t.First();
        // Inserted before the row just appended, so the later row is stored at 0 and the earlier
        // one at 1. Each sets a single cell, and the other two must be null.
        t.Insert();
        t.Fields(2).SetAsFloat(1);
        t.Post();
        ASSERT_EQ(t.TotalRowCount(), 2);
        EXPECT_EQ(t.StoredRow(0), (std::vector<TValue>{TValue::Null(), TValue::Null(), TValue(1.0)}));
        EXPECT_EQ(t.StoredRow(1), (std::vector<TValue>{TValue::Null(), TValue(7LL), TValue::Null()}));
    }
}

}  // namespace
}  // namespace vx
