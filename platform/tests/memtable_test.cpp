/*
 * Exercises TMemTable, a table held in memory with a cursor, a filter, nested transactions and a
 * saved form, mostly on five rows that the fixture loads. A change runs from Append, Insert or
 * Edit through the field setters to Post or Cancel, and moving the cursor posts a pending edit.
 * RecNo counts visible rows from 1 and is 0 on an empty view, so the same number can mean another
 * stored row once a filter is on. Many checks read the whole view as one string of keys, which
 * leaves the cursor at the end, so a test moves it again before working on a particular row. One
 * test replays random changes against a plain model, and others pin down the scroll events and the
 * version stamps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "platform/formatsettings.h"
#include "platform/memtable.h"
#include "platform/sqlite.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

// A table of lives and benefits as the quote model keeps them: keys held as text.
class MemTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // format_ is built with the fixture, before SetUp runs, so it is given the global settings
        // as they stood before this assignment.
        FormatSettings() = RegionalFormatSettings();
        t_.SetName("Benefits");
        t_.AddFieldDef("LIFE_ASSURED_SEQ_NO", TFieldType::ftString, 10);
        t_.AddFieldDef("SEQ_NO", TFieldType::ftString, 10);
        t_.AddFieldDef("insured_amount", TFieldType::ftFloat);
        t_.CreateDataSet();
        // life 1: benefits 1, 2; life 2: benefits 3, 4, 5
        const char* rows[][2] = {{"1", "1"}, {"1", "2"}, {"2", "3"}, {"2", "4"}, {"2", "5"}};
        // The amount is 1000 times the benefit number, so benefit 2 holds 2000 and an amount also
        // tells which row is current.
        for (auto& r : rows) Add(r[0], r[1], 1000.0 * std::stoi(r[1]));
        t_.First();
    }
    // Leaves the new row current when it is in view. The field names are written in differing case
    // on purpose: FieldByName finds them regardless.
    void Add(const std::string& life, const std::string& seq, double amount) {
        t_.Append();
        t_.FieldByName("life_assured_seq_no").SetAsString(life);
        t_.FieldByName("seq_no").SetAsString(seq);
        t_.FieldByName("INSURED_AMOUNT").SetAsFloat(amount);
        t_.Post();
    }
    // Joins the keys of the visible rows in view order, so the string shows both which rows are
    // visible and their order. It moves the cursor to the end, so Current or RecNo must be checked
    // before it or after a new move.
    std::string Seqs() {
        std::string s;
        for (t_.First(); !t_.Eof(); t_.Next()) s += t_.FieldByName("SEQ_NO").AsString();
        return s;
    }
    std::string Current() { return t_.FieldByName("SEQ_NO").AsString(); }
    TMemTable t_;
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
};

TEST_F(MemTableTest, AppendEditPostCancelDelete) {
    EXPECT_EQ(t_.RecordCount(), 5);
    EXPECT_EQ(t_.State(), TDataSetState::dsBrowse);
    t_.SetRecNo(2);
    t_.Edit();
    EXPECT_EQ(t_.State(), TDataSetState::dsEdit);
    t_.FieldByName("insured_amount").SetAsFloat(5.5);
    EXPECT_DOUBLE_EQ(t_.FieldByName("insured_amount").AsFloat(), 5.5);
    // Cancel brings back the posted 2000; the 5.5 was readable only while the edit was open.
    t_.Cancel();
    EXPECT_DOUBLE_EQ(t_.FieldByName("insured_amount").AsFloat(), 2000);
    t_.Edit();
    t_.FieldByName("insured_amount").SetAsString("7.25");
    t_.Post();
    EXPECT_DOUBLE_EQ(t_.FieldByName("insured_amount").AsFloat(), 7.25);
    EXPECT_EQ(t_.RecNo(), 2);

    t_.Append();
    t_.FieldByName("SEQ_NO").SetAsString("6");
    // A cancelled append leaves no row behind and returns to row 2, where the cursor stood, not to
    // the last row.
    t_.Cancel();
    EXPECT_EQ(t_.RecordCount(), 5);
    EXPECT_EQ(t_.RecNo(), 2);

    t_.Delete();
    EXPECT_EQ(t_.RecNo(), 2);  // the next row moves up
    EXPECT_EQ(Current(), "3");
    t_.Last();
    // There is no next row to move up, so the row before becomes current. Of 1 to 5, the two
    // deletes took 2 and 5, which leaves 134.
    t_.Delete();
    EXPECT_EQ(Current(), "4");
    EXPECT_EQ(Seqs(), "134");

    EXPECT_THROW(t_.FieldByName("SEQ_NO").SetAsString("x"), EDatabaseError);  // not editing
}

TEST_F(MemTableTest, NavigationMovesPastTheEndAndPendingEditsArePosted) {
    t_.Last();
    EXPECT_TRUE(t_.Eof());
    EXPECT_EQ(t_.RecNo(), 5);
    t_.First();
    EXPECT_TRUE(t_.Bof());
    EXPECT_FALSE(t_.Eof());
    t_.Edit();
    t_.FieldByName("SEQ_NO").SetAsString("9");
    t_.Next();  // posts first
    EXPECT_EQ(t_.State(), TDataSetState::dsBrowse);
    t_.First();
    EXPECT_EQ(Current(), "9");
    // Positions outside the view are brought to its nearest end: 99 becomes 5 and -3 becomes 1.
    t_.SetRecNo(99);
    EXPECT_EQ(t_.RecNo(), 5);
    t_.SetRecNo(-3);
    EXPECT_EQ(t_.RecNo(), 1);
    t_.Prior();  // before the first row: stays there
    EXPECT_TRUE(t_.Bof());
    EXPECT_EQ(t_.RecNo(), 1);
    EXPECT_EQ(Current(), "9");
}

TEST_F(MemTableTest, EditOnAnEmptyViewAppends) {
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 7");
    t_.SetFiltered(true);
    ASSERT_TRUE(t_.IsEmpty());
    // With no visible row there is nothing to edit, so Edit starts an insert instead. Code that
    // calls Edit on an empty view therefore adds a row.
    t_.Edit();
    EXPECT_EQ(t_.State(), TDataSetState::dsInsert);
    t_.FieldByName("insured_amount").SetAsFloat(1);
    t_.Post();
    // The new row has no life number, so the filter hides it; the sixth row can be counted only
    // with the filter off.
    t_.SetFiltered(false);
    EXPECT_EQ(t_.RecordCount(), 6);
}

TEST_F(MemTableTest, FiltersOfTheSubsetTheCallersWrite) {
    // Each filter goes with the keys it should leave visible, in the form Seqs returns. A bare
    // number also matches keys held as text, a quote inside a text is written twice, and an empty
    // filter shows all rows.
    struct Case {
        const char* filter;
        const char* visible;
    } cases[] = {
        {"LIFE_ASSURED_SEQ_NO = 2", "345"},
        {"life_assured_seq_no = '1'", "12"},
        {"LIFE_ASSURED_SEQ_NO = 2 and SEQ_NO = 4", "4"},
        {"(LIFE_ASSURED_SEQ_NO = 2) AND (SEQ_NO = '5')", "5"},
        {"((LIFE_ASSURED_SEQ_NO = 1))", "12"},
        {"[SEQ_NO] = 3", "3"},
        {"LIFE_ASSURED_SEQ_NO = -1", ""},
        {"insured_amount = 2000.0", "2"},
        {"LIFE_ASSURED_SEQ_NO = 'O''B'", "6"},
        {"", "123456"},
    };
    // A key that is not a number: comparing it with = 2 must simply not match, rather than fail.
    Add("O'B", "6", 0);
    t_.SetFiltered(true);
    for (const Case& c : cases) {
        t_.SetFilter(c.filter);
        EXPECT_EQ(Seqs(), c.visible) << c.filter;
        // Every key here is one digit, so the length of the string is the number of rows.
        EXPECT_EQ(t_.RecordCount(), static_cast<int>(std::string(c.visible).size())) << c.filter;
    }
    // The last case left the filter empty, so the last row is the added O'B row. Removing it
    // brings the table back to five rows for the count at the end.
    t_.Last();
    t_.Delete();
    // Comparisons other than =, or, an open quote or parenthesis, a missing value, an unknown
    // field and a trailing and are all refused.
    for (const char* bad : {"SEQ_NO > 2", "SEQ_NO = 1 or SEQ_NO = 2", "SEQ_NO = 'x", "(SEQ_NO = 1", "SEQ_NO =",
                            "NOSUCH = 1", "SEQ_NO = 1 and"}) {
        EXPECT_THROW(t_.SetFilter(bad), EDatabaseError) << bad;
        EXPECT_EQ(t_.Filter(), "") << bad;  // a rejected filter changes nothing
    }
    t_.SetFilter("SEQ_NO = 1");
    t_.SetFiltered(false);
    // The filter text is still set but switched off, so every row counts.
    EXPECT_EQ(t_.RecordCount(), 5);
}

TEST_F(MemTableTest, PostUnderAFilterKeepsTheViewTrue) {
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 2");
    t_.SetFiltered(true);
    ASSERT_EQ(Seqs(), "345");

    // An edit that keeps the row in view leaves the position alone.
    t_.SetRecNo(2);
    // Position 2 under this filter is benefit 4, the fourth stored row.
    t_.Edit();
    t_.FieldByName("insured_amount").SetAsFloat(1.0);
    t_.Post();
    EXPECT_EQ(Current(), "4");
    EXPECT_EQ(t_.RecNo(), 2);

    // An edit that moves the row out of view leaves it hidden; the next visible row is current.
    t_.Edit();
    t_.FieldByName("life_assured_seq_no").SetAsString("1");
    t_.Post();
    EXPECT_EQ(t_.RecordCount(), 2);
    EXPECT_EQ(Current(), "5");
    EXPECT_EQ(Seqs(), "35");

    // Insert before a visible row: the new row shows in its place and later rows keep theirs.
    t_.First();
    t_.Next();  // on "5"
    t_.Insert();
    t_.FieldByName("life_assured_seq_no").SetAsString("2");
    t_.FieldByName("seq_no").SetAsString("9");
    t_.Post();
    // Storage is now 1 2 3 4 9 5. Row 4 moved to life 1 and is hidden, so the view reads 3 9 5
    // with the new row second.
    EXPECT_EQ(Current(), "9");
    EXPECT_EQ(t_.RecNo(), 2);
    EXPECT_EQ(Seqs(), "395");

    // An inserted row outside the filter is stored but not shown.
    t_.First();
    t_.Insert();
    t_.FieldByName("life_assured_seq_no").SetAsString("7");
    t_.FieldByName("seq_no").SetAsString("8");
    t_.Post();
    EXPECT_EQ(Seqs(), "395");
    t_.SetFiltered(false);
    // Row 8 went in before 3, the first visible row, and not at the start of the table: 1 2 8 3 4
    // 9 5.
    EXPECT_EQ(Seqs(), "12834" "95");
}

// Random edits, inserts and deletes under a filter, checked against a plain model of the
// rows: the view and the current row must always be what filtering every row would give.
TEST(MemTableRandom, ViewMatchesAFullRefilterAfterEveryChange) {
    for (const bool filtered : {true, false}) {
        SCOPED_TRACE(filtered ? "filtered" : "unfiltered");
        TMemTable t;
        t.AddFieldDef("K", TFieldType::ftString, 10);
        t.AddFieldDef("ID", TFieldType::ftInteger);
        t.CreateDataSet();
        t.SetFilter("K = 'a'");
        // The filter text is set in both runs and only this switch differs, so the unfiltered run
        // also checks that a filter switched off has no effect.
        t.SetFiltered(filtered);
        std::vector<std::pair<std::string, int>> model;  // all rows, in storage order
        // The generator's sequence is fixed by the C++ standard and is used directly with %, so
        // every platform runs the same steps.
        std::mt19937 rng(1234);
        int nextId = 1;
        auto visibleIds = [&] {
            std::vector<int> ids;
            for (const auto& r : model)
                if (!filtered || r.first == "a") ids.push_back(r.second);
            return ids;
        };
        for (int step = 0; step < 3000; ++step) {
            // The ID of the current row, or -1 when nothing is visible. It is taken before the
            // change, which may move the cursor.
            const int cur = t.RecordCount() == 0 ? -1 : t.FieldByName("ID").AsInteger();
            // About a third of the keys are b, so under the filter rows keep entering and leaving
            // the view.
            const std::string key = (rng() % 3 == 0) ? "b" : "a";
            // 0 appends, 1 inserts before the current row, 2 edits its key and 3 deletes it.
            // Without a current row, 1 turns into an append, while 2 and 3 change nothing and the
            // step only repeats the checks.
            const int op = static_cast<int>(rng() % 4);
            if (op <= 1) {  // append or insert
                const int id = nextId++;
                std::size_t at = model.size();
                if (op == 1 && cur >= 0) {
                    t.Insert();
                    // Insert goes before the current row, so the model takes the index that row
                    // has now. The index is in storage order, so hidden rows before it count too.
                    at = static_cast<std::size_t>(
                        std::find_if(model.begin(), model.end(), [&](auto& r) { return r.second == cur; }) - model.begin());
                } else {
                    t.Append();
                }
                t.FieldByName("K").SetAsString(key);
                t.FieldByName("ID").SetAsInteger(id);
                t.Post();
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {key, id});
                // A row that shows must be current after Post. For one that the filter hides, only
                // the general check of position against view below applies.
                if (!filtered || key == "a") {
                    EXPECT_EQ(t.FieldByName("ID").AsInteger(), id);
                }
            } else if (op == 2 && cur >= 0) {  // edit the current row's key
                t.Edit();
                t.FieldByName("K").SetAsString(key);
                t.Post();
                for (auto& r : model)
                    if (r.second == cur) r.first = key;
                // An edit to b under the filter takes the row out of view, and another row or none
                // becomes current.
                if (!filtered || key == "a") {
                    EXPECT_EQ(t.FieldByName("ID").AsInteger(), cur);
                }
            } else if (op == 3 && cur >= 0) {
                t.Delete();
                model.erase(std::find_if(model.begin(), model.end(), [&](auto& r) { return r.second == cur; }));
            }
            const std::vector<int> want = visibleIds();
            ASSERT_EQ(t.RecordCount(), static_cast<int>(want.size())) << "step " << step;
            if (!want.empty()) {
                const int pos = t.RecNo();
                ASSERT_GE(pos, 1);
                ASSERT_LE(pos, static_cast<int>(want.size()));
                // Ties the cursor to the view: the row at position pos must be the one that a full
                // refilter puts at pos - 1. A view list that went stale while its count stayed
                // right would fail here.
                ASSERT_EQ(t.FieldByName("ID").AsInteger(), want[static_cast<std::size_t>(pos - 1)]) << "step " << step;
            }
            // The checks above look only at the count and the current row. Every 97th step,
            // starting with step 0, compares the entire view as well.
            if (step % 97 == 0) {  // walk the whole view now and then
                std::vector<int> seen;
                const int keep = t.RecNo();
                for (t.First(); !t.Eof(); t.Next()) seen.push_back(static_cast<int>(t.FieldByName("ID").AsInteger()));
                ASSERT_EQ(seen, want) << "step " << step;
                // The walk ends at the end of the view; going back lets the following steps keep
                // changing rows in the middle.
                if (keep > 0) t.SetRecNo(keep);
            }
        }
    }
}

// Rows 1, 2 and 6 belong to life 1, rows 3 to 5 to life 2.
TEST_F(MemTableTest, FilterChangeTakesTheFirstVisibleRowWhenTheCurrentOneLeaves) {
    // Gives life 1 a row after those of life 2, so a case can start with the current row behind
    // all rows that pass.
    Add("1", "6", 6000);
    struct Case {
        const char* from;
        const char* filter;
        const char* current;
    } cases[] = {
        {"4", "LIFE_ASSURED_SEQ_NO = 2", "4"},  // still passes
        {"4", "LIFE_ASSURED_SEQ_NO = 1", "1"},  // visible rows before and after it
        {"1", "LIFE_ASSURED_SEQ_NO = 2", "3"},  // all after it
        {"6", "LIFE_ASSURED_SEQ_NO = 2", "3"},  // all before it
    };
    for (const Case& c : cases) {
        // Filter off first, or Locate could not reach a row that the previous case's filter hides.
        t_.SetFiltered(false);
        ASSERT_TRUE(t_.Locate("SEQ_NO", {TValue(c.from)}));
        t_.SetFilter(c.filter);
        // The filter text was set while filtering was off, so the view changes at this call and it
        // is this call that has to choose the current row.
        t_.SetFiltered(true);
        EXPECT_EQ(Current(), c.current) << c.from << " under " << c.filter;
        t_.SetFilter("");
    }
}

TEST_F(MemTableTest, FilterChangeKeepsOrMovesTheCurrentRowWithEventsInOrder) {
    std::vector<std::string> log;
    // Each handler logs the row that is current at the moment it runs: the old one in
    // BeforeScroll, the new one in AfterScroll.
    t_.BeforeScroll = [&](TDataSet& d) { log.push_back("before:" + d.FieldByName("SEQ_NO").AsString()); };
    t_.AfterScroll = [&](TDataSet& d) { log.push_back("after:" + d.FieldByName("SEQ_NO").AsString()); };
    t_.SetRecNo(4);  // benefit 4 of life 2
    log.clear();
    // Switching on an empty filter is expected to log nothing, since the log after the next call
    // holds a single pair.
    t_.SetFiltered(true);
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 2");
    EXPECT_EQ(Current(), "4");  // still passes: stays current
    // The same row, but its position drops from 4 to 2 because the two rows of life 1 are gone
    // from the view.
    EXPECT_EQ(t_.RecNo(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"before:4", "after:4"}));
    log.clear();
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 1");
    EXPECT_EQ(Current(), "1");  // no longer passes: the first visible row
    EXPECT_EQ(log, (std::vector<std::string>{"before:4", "after:1"}));
    log.clear();
    t_.SetRecNo(1);  // already there
    EXPECT_TRUE(log.empty());
    // No row passes. AfterScroll still runs, and with no current row the field reads as an empty
    // text.
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 3");
    EXPECT_EQ(log, (std::vector<std::string>{"before:1", "after:"}));
    EXPECT_TRUE(t_.Eof());
    EXPECT_EQ(t_.RecNo(), 0);
}

// A cancelled insert gives the row that was current before back, and that is a row
// change like any other: owners keep dependent tables in step on it.
TEST_F(MemTableTest, CancelledInsertRunsTheScrollEvents) {
    std::vector<std::string> log;
    t_.BeforeScroll = [&](TDataSet& d) { log.push_back("before:" + d.FieldByName("SEQ_NO").AsString()); };
    t_.AfterScroll = [&](TDataSet& d) { log.push_back("after:" + d.FieldByName("SEQ_NO").AsString()); };
    t_.SetRecNo(2);
    log.clear();
    t_.Append();
    t_.FieldByName("SEQ_NO").SetAsString("6");
    t_.Cancel();
    EXPECT_EQ(Current(), "2");
    // Two row changes. Append goes from 2 to a new row that is still blank; Cancel leaves that
    // row, whose typed key 6 the handler can still read, and goes back to 2.
    EXPECT_EQ(log, (std::vector<std::string>{"before:2", "after:", "before:6", "after:2"}));
    log.clear();
    t_.Edit();  // a cancelled edit stays on its row: no row change
    t_.FieldByName("SEQ_NO").SetAsString("X");
    t_.Cancel();
    EXPECT_TRUE(log.empty());
    t_.Cancel();  // in browse mode: nothing
    EXPECT_TRUE(log.empty());
}

TEST_F(MemTableTest, RowChangesRunTheScrollEvents) {
    // The expected log and final key for one action from a given row. Prior on the first row runs
    // both events though the row stays the same, unlike SetRecNo to the present position, which
    // runs none.
    struct Case {
        const char* name;
        int from;
        void (*action)(TMemTable&);
        std::vector<std::string> log;
        const char* current;
    } cases[] = {
        {"delete", 2, [](TMemTable& t) { t.Delete(); }, {"before:2", "after:3"}, "3"},
        {"delete last", 5, [](TMemTable& t) { t.Delete(); }, {"before:5", "after:4"}, "4"},
        {"next", 2, [](TMemTable& t) { t.Next(); }, {"before:2", "after:3"}, "3"},
        {"prior on the first", 1, [](TMemTable& t) { t.Prior(); }, {"before:1", "after:1"}, "1"},
    };
    for (const Case& c : cases) {
        TMemTable t;
        // Each case gets its own table, because some actions delete rows. t_ only lends its field
        // definitions.
        t.SetFieldDefs(t_.FieldDefs());
        t.CreateDataSet();
        for (const char* seq : {"1", "2", "3", "4", "5"}) {
            t.Append();
            t.FieldByName("SEQ_NO").SetAsString(seq);
            t.Post();
        }
        t.SetRecNo(c.from);
        std::vector<std::string> log;
        // Attached after the rows are filled and the start row is set, so the log holds nothing
        // but what the action causes.
        t.BeforeScroll = [&](TDataSet& d) { log.push_back("before:" + d.FieldByName("SEQ_NO").AsString()); };
        t.AfterScroll = [&](TDataSet& d) { log.push_back("after:" + d.FieldByName("SEQ_NO").AsString()); };
        c.action(t);
        EXPECT_EQ(log, c.log) << c.name;
        EXPECT_EQ(t.FieldByName("SEQ_NO").AsString(), c.current) << c.name;
    }
}

TEST_F(MemTableTest, LocateOverVisibleRows) {
    // Field names are separated by semicolons and paired in order with the values. The integer 4
    // finds the key held as the text 4.
    EXPECT_TRUE(t_.Locate("LIFE_ASSURED_SEQ_NO;SEQ_NO", {TValue("2"), TValue(4)}));
    EXPECT_EQ(t_.RecNo(), 4);
    EXPECT_FALSE(t_.Locate("SEQ_NO", {TValue("9")}));
    EXPECT_EQ(t_.RecNo(), 4);  // unchanged
    t_.Edit();
    t_.FieldByName("SEQ_NO").SetAsString("Abc");
    t_.Post();
    // With PartialKey the value need only begin the key: aB finds Abc when case is ignored, and
    // must not find it when case counts.
    EXPECT_TRUE(t_.Locate("seq_no", {TValue("aB")}, {.CaseInsensitive = true, .PartialKey = true}));
    EXPECT_FALSE(t_.Locate("seq_no", {TValue("aB")}, {.CaseInsensitive = false, .PartialKey = true}));
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 1");
    t_.SetFiltered(true);
    // Benefit 5 is stored but belongs to life 2, and Locate looks only at visible rows.
    EXPECT_FALSE(t_.Locate("SEQ_NO", {TValue("5")}));
}

TEST_F(MemTableTest, RollbackRestoresRowsAndPosition) {
    EXPECT_FALSE(t_.InTransaction());
    t_.SetRecNo(3);
    t_.StartTransaction();
    EXPECT_TRUE(t_.InTransaction());
    t_.Delete();
    Add("3", "6", 1);
    t_.First();
    t_.Edit();
    t_.FieldByName("insured_amount").SetAsFloat(-1);
    t_.Post();
    t_.StartTransaction();  // nested
    t_.EmptyDataSet();
    t_.Rollback();
    // The inner rollback returns to the state at the inner start: one row deleted and one added,
    // so still five, with the outer changes in place.
    EXPECT_EQ(t_.RecordCount(), 5);
    EXPECT_TRUE(t_.InTransaction());
    t_.Rollback();
    EXPECT_FALSE(t_.InTransaction());
    EXPECT_EQ(Seqs(), "12345");
    // Seqs left the cursor at the end, and the amount to check is in the first row, where -1 must
    // have become 1000 again.
    t_.First();
    EXPECT_DOUBLE_EQ(t_.FieldByName("insured_amount").AsFloat(), 1000);

    t_.SetRecNo(3);
    t_.StartTransaction();
    t_.Edit();
    t_.FieldByName("SEQ_NO").SetAsString("X");  // pending edit is dropped by the rollback
    t_.Rollback();
    // Position 3 returns together with the old key, although the rollback came in the middle of an
    // open edit.
    EXPECT_EQ(t_.RecNo(), 3);
    EXPECT_EQ(Current(), "3");

    t_.StartTransaction();
    Add("4", "7", 7);
    t_.Commit();
    EXPECT_FALSE(t_.InTransaction());
    EXPECT_EQ(t_.RecordCount(), 6);

    // A nested commit ends only the inner transaction: the outer one still rolls back.
    t_.StartTransaction();
    t_.StartTransaction();
    Add("4", "8", 8);
    t_.Commit();
    EXPECT_TRUE(t_.InTransaction());
    t_.Rollback();
    EXPECT_FALSE(t_.InTransaction());
    // Six rows and not seven: row 7 was committed outside any other transaction and stays, while
    // row 8 goes with the outer rollback despite its own commit.
    EXPECT_EQ(t_.RecordCount(), 6);
}

TEST_F(MemTableTest, SavedFormRoundTripsEveryKindOfCell) {
    TMemTable src;
    src.AddFieldDef("s", TFieldType::ftString, 64, true);
    src.AddFieldDef("i", TFieldType::ftLargeint);
    src.AddFieldDef("f", TFieldType::ftFloat);
    src.AddFieldDef("d", TFieldType::ftDateTime);
    src.AddFieldDef("b", TFieldType::ftBoolean);
    src.AddFieldDef("m", TFieldType::ftMemo);
    src.CreateDataSet();
    src.Append();
    src.FieldByName("s").SetAsString("  Ünïcode <&> \"q\" ");
    // One beyond 2^53 in size, which a double cannot hold exactly, so a saved form that passed
    // integers through floating point would change it.
    src.FieldByName("i").SetAsInteger(-9007199254740993LL);
    // Gives 0.30000000000000004 rather than 0.3, so the value returns equal only if it is written
    // with full precision.
    src.FieldByName("f").SetAsFloat(0.1 + 0.2);
    src.FieldByName("d").SetAsDateTime(44440.5);
    src.FieldByName("b").SetAsBoolean(true);
    // The literal has 14 characters, and length 15 takes in its closing zero byte as well. That
    // byte and \x01 may not stand in XML 1.0 text, so the saved form has to carry them in some
    // encoded way.
    src.FieldByName("m").SetAsString(std::string("line1\r\nline2\t\x01", 15));
    src.Post();
    src.Append();
    src.FieldByName("s").SetAsString("");
    src.Post();
    src.Append();
    src.FieldByName("s").SetAsString("   ");  // blanks only: kept, not read back as empty
    src.FieldByName("m").SetAsString(" ");
    src.Post();

    std::stringstream ss;
    src.SaveToStream(ss);
    TMemTable dst;
    dst.SetName("Kept");
    // The table has no fields yet, as the stream brings the structure along with the rows. The
    // name set above is the table's own and loading must leave it alone.
    dst.LoadFromStream(ss);
    EXPECT_EQ(dst.Name(), "Kept");
    EXPECT_EQ(dst.FieldDefs(), src.FieldDefs());
    ASSERT_EQ(dst.RecordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < src.FieldCount(); ++c) {
            EXPECT_EQ(dst.StoredRow(r)[c], src.StoredRow(r)[c]) << "row " << r << " col " << c;
        }
    }
    // Only the text field was set in this row; an integer never set must come back as null and not
    // as 0.
    EXPECT_TRUE(dst.StoredRow(1)[1].IsNull());

    // An empty stream, another root element, another format number, an unknown field type and a
    // text in an integer cell must all be refused with EDatabaseError, not with a parser's or
    // converter's own error.
    for (const char* bad : {"", "<x/>", "<vxtable format=\"2\"/>", "<vxtable format=\"1\"><fields><field name=\"a\" type=\"nope\"/></fields></vxtable>",
                            "<vxtable format=\"1\"><fields><field name=\"a\" type=\"integer\"/></fields><rows><row><v k=\"i\">x</v></row></rows></vxtable>"}) {
        std::stringstream in(bad);
        EXPECT_THROW(dst.LoadFromStream(in), EDatabaseError) << bad;
    }
}

TEST_F(MemTableTest, SavedFormHoldsTheVisibleRows) {
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 1");
    t_.SetFiltered(true);
    std::stringstream ss;
    t_.SaveToStream(ss);
    TMemTable dst;
    dst.LoadFromStream(ss);
    // Saving follows the filter: only benefits 1 and 2 are written, and the hidden rows are lost
    // to whoever loads the stream.
    EXPECT_EQ(dst.RecordCount(), 2);
}

TEST_F(MemTableTest, CopyStructureAndRowsFromAQuery) {
    TSQLiteConnection c;
    TConnectionOptions o;
    o.Mode = TOpenMode::CreateUTF8;
    c.Open(":memory:", o);
    // The declared column types matter here: smallint and varchar(40) must turn up as the data
    // type and size of the copied fields.
    c.ExecSQL("CREATE TABLE lst (CODE smallint, DESCR varchar(40), RATE double);"
              "INSERT INTO lst VALUES (1, 'one', 0.5), (2, 'two', 1.5), (3, 'three', 2.5);");
    TQuery q(&c);
    q.Open("select * from lst order by CODE");
    q.Next();  // not on the first row

    TMemTable m;
    // Restart copies from the first row although the query stands on the second. Afterwards the
    // copy's own cursor is on its first row.
    m.CopyDataSet(q, {.Structure = true, .Restart = true, .Append = true});
    ASSERT_EQ(m.RecordCount(), 3);
    EXPECT_EQ(m.FieldByName("descr").AsString(), "one");
    EXPECT_EQ(m.FieldByName("CODE").DataType(), TFieldType::ftSmallint);
    EXPECT_EQ(m.FieldByName("DESCR").Size(), 40);

    q.SetRecNo(2);
    TMemTable rest;
    // Without Restart the copy begins where the source stands, so from row 2 of 3 it takes rows 2
    // and 3.
    rest.CopyDataSet(q, {.Structure = true, .Restart = false, .Append = true});
    EXPECT_EQ(rest.RecordCount(), 2);  // from the current row on

    TMemTable shape;
    shape.CopyStructureFromTable(c, "lst");
    EXPECT_EQ(shape.RecordCount(), 0);
    // The structure read from the table itself must equal the one taken from a query over it.
    EXPECT_EQ(shape.FieldDefs(), m.FieldDefs());
    EXPECT_THROW(shape.CopyStructureFromTable(c, "nosuch"), EDatabaseError);
}

TEST_F(MemTableTest, FieldTypesConvertAndCheckRange) {
    TMemTable m;
    m.AddFieldDef("small", TFieldType::ftSmallint);
    m.AddFieldDef("int", TFieldType::ftInteger);
    m.AddFieldDef("text", TFieldType::ftString, 5);
    m.CreateDataSet();
    // Once CreateDataSet has run, the field list is closed to AddFieldDef.
    EXPECT_THROW(m.AddFieldDef("late", TFieldType::ftString), EDatabaseError);
    m.Append();
    // A 16-bit field ends at 32767. The refused value leaves the insert open, so the next lines go
    // on filling the same row.
    EXPECT_THROW(m.FieldByName("small").SetAsInteger(40000), EDatabaseError);
    m.FieldByName("small").SetAsString("12");
    // The setter converts to the field's own type: the text 12 is stored as an integer, and
    // further down 42 is stored as text.
    EXPECT_EQ(m.FieldByName("small").Value().Kind(), TValueKind::Integer);
    m.FieldByName("int").SetAsString("");
    // An empty text in an integer field means no value, not 0 and not an error.
    EXPECT_TRUE(m.FieldByName("int").IsNull());
    m.FieldByName("text").SetAsInteger(42);
    EXPECT_EQ(m.FieldByName("text").Value(), TValue("42"));
    m.FieldByName("text").SetAsString("longer than five");  // kept whole: no silent cut
    m.Post();
    EXPECT_EQ(m.FieldByName("text").AsString(), "longer than five");

    // The way to add a column after CreateDataSet: existing rows stay and their new cell is null.
    m.AddColumnKeepingRows({"extra", TFieldType::ftString, 64, false});
    EXPECT_EQ(m.RecordCount(), 1);
    EXPECT_TRUE(m.FieldByName("extra").IsNull());
    EXPECT_EQ(m.FieldByName("small").AsInteger(), 12);

    // Drops the field definitions as well as the rows and closes the table.
    m.Reset();
    EXPECT_FALSE(m.Active());
    EXPECT_TRUE(m.FieldDefs().empty());
    EXPECT_EQ(m.FieldCount(), 0);
}

TEST_F(MemTableTest, AddedColumnKeepsRowsAndCurrentRow) {
    for (bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "unfiltered");
        TMemTable m;
        m.AddFieldDef("LIFE", TFieldType::ftString, 10);
        m.AddFieldDef("SEQ_NO", TFieldType::ftString, 10);
        m.CreateDataSet();
        for (const char* seq : {"1", "2", "3", "4"}) {
            m.Append();
            // Benefits 1 and 2 go to life 1, 3 and 4 to life 2, so the filter below hides the
            // first half.
            m.FieldByName("LIFE").SetAsString(seq[0] <= '2' ? "1" : "2");
            m.FieldByName("SEQ_NO").SetAsString(seq);
            m.Post();
        }
        if (filtered) {
            m.SetFilter("LIFE = 2");
            m.SetFiltered(true);
        }
        m.SetRecNo(2);
        // Position 2 is benefit 2 without the filter and benefit 4 with it, so the expected key is
        // read rather than written out.
        const std::string current = m.FieldByName("SEQ_NO").AsString();
        m.AddColumnKeepingRows({"BENEFIT_NO", TFieldType::ftInteger, 0, false});
        EXPECT_EQ(m.RecNo(), 2);
        EXPECT_EQ(m.FieldByName("SEQ_NO").AsString(), current);
        EXPECT_TRUE(m.FieldByName("BENEFIT_NO").IsNull());
        // Counts stored rows, hidden ones included: four, even when the view holds two.
        EXPECT_EQ(m.TotalRowCount(), 4);
        EXPECT_EQ(m.Filtered(), filtered);
    }
}

// Callers keep column indexes with the structure version; it must change with every
// new structure and never repeat between tables.
TEST_F(MemTableTest, StructureVersionChangesWithTheColumns) {
    TMemTable a, b;
    a.AddFieldDef("X", TFieldType::ftString, 10);
    a.CreateDataSet();
    // The same columns as a, yet b must get a version of its own; otherwise column indexes cached
    // for one table would be taken as valid for the other.
    b.CopyStructure(a);
    const auto first = a.StructureVersion();
    EXPECT_NE(first, 0u);
    EXPECT_NE(b.StructureVersion(), first);
    a.Append();
    a.FieldByName("X").SetAsString("1");
    a.Post();
    a.First();
    EXPECT_EQ(a.StructureVersion(), first);  // rows and moves keep it
    a.AddColumnKeepingRows({"Y", TFieldType::ftInteger, 0, false});
    const auto second = a.StructureVersion();
    EXPECT_NE(second, first);
    std::stringstream stored;
    b.SaveToStream(stored);
    // b has only column X, so loading its saved form replaces a's structure and Y is gone. An
    // index kept from before would now point past the fields, which is why the version has to
    // change.
    a.LoadFromStream(stored);
    EXPECT_NE(a.StructureVersion(), second);
    EXPECT_EQ(a.FieldIndex("Y"), -1);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST_F(MemTableTest, ContentVersionMovesWithEveryChangeOfRowsOnly) {
    std::uint64_t last = t_.ContentVersion();
    // Tells whether the stamp moved since the last call and remembers the new one, so each check
    // covers just the steps after the check before it.
    auto changed = [&] {
        const std::uint64_t now = t_.ContentVersion();
        const bool moved = now != last;
        last = now;
        return moved;
    };
    t_.Last();
    t_.SetFilter("LIFE_ASSURED_SEQ_NO = 2");
    t_.SetFiltered(true);
    t_.First();
    t_.Edit();
    t_.Cancel();
    EXPECT_FALSE(changed()) << "moves, filters and an empty edit change no rows";
    t_.Edit();
    t_.FieldByName("insured_amount").SetAsFloat(1);
    // The stamp moves as soon as a field is written, before Post, so a reader that caches by it
    // also notices edits still pending.
    EXPECT_TRUE(changed());
    t_.Post();
    t_.Edit();
    t_.FieldByName("insured_amount").SetAsFloat(2);
    t_.Cancel();
    EXPECT_TRUE(changed()) << "a cancelled edit puts the old value back";
    Add("2", "6", 6);
    EXPECT_TRUE(changed());
    // The row just added belongs to life 2, so it is in view and current, and it is the one
    // deleted.
    t_.Delete();
    EXPECT_TRUE(changed());
    t_.StartTransaction();
    Add("2", "7", 7);
    // The result is dropped on purpose: the call takes in the change made by Add, so the next
    // check sees the rollback alone.
    changed();
    t_.Rollback();
    EXPECT_TRUE(changed());
    t_.EmptyDataSet();
    EXPECT_TRUE(changed());
    // Another table's change never hands out a stamp this one has had.
    TMemTable other;
    other.AddFieldDef("A", TFieldType::ftInteger);
    other.CreateDataSet();
    // Being greater, and not merely different, means that stamps rise across all tables, so a
    // cached stamp cannot match another table's later content by chance.
    EXPECT_GT(other.ContentVersion(), last);
}

}  // namespace
}  // namespace vx
