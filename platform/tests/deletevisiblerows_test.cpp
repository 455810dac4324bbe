// The one-pass delete of the visible rows against Delete called until the view is empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/memtable.h"
#include "platform/sqlite.h"

namespace vx {
namespace {

// Two lives with three riders each, rows of one rider kept apart, and a row with no life.
void MakeTable(TMemTable& t) {
    // The tests read these columns by position, Fields(0) to Fields(2). N numbers the rows 1 to 9
    // in the order they are added, so a picture shows exactly which rows are left and in what
    // order.
    t.AddFieldDef("LIFE", TFieldType::ftString, 10);
    t.AddFieldDef("RIDER", TFieldType::ftInteger);
    t.AddFieldDef("N", TFieldType::ftInteger);
    t.CreateDataSet();
    const struct {
        const char* life;
        int rider;
    } rows[] = {{"1", 1}, {"2", 1}, {"1", 2}, {"1", 1}, {"", 3}, {"2", 2}, {"1", 1}, {"2", 1}, {"1", 3}};
    int n = 0;
    for (const auto& r : rows) {
        t.Append();
        // For the row with the empty life the field is not set at all, so Picture shows "~" for
        // it.
        if (*r.life) t.Fields(0).SetAsString(r.life);
        t.Fields(1).SetAsInteger(r.rider);
        t.Fields(2).SetAsInteger(++n);
        t.Post();
    }
}

std::string Picture(TMemTable& t) {
    std::string s;
    // This walks the stored rows, not the view, so rows outside the filter are compared too. The
    // view itself is described by the filter, the record number and the count further down.
    for (int r = 0; r < t.TotalRowCount(); ++r) {
        for (const TValue& c : t.StoredRow(r)) s += (c.IsEmptyOrNull() ? std::string("~") : c.AsString()) + ",";
        s += ";";
    }
    s += " filter '" + t.Filter() + "'" + (t.Filtered() ? " on" : " off");
    s += " rec " + std::to_string(t.RecNo()) + " of " + std::to_string(t.RecordCount());
    s += t.Eof() ? " eof" : "";
    s += t.Bof() ? " bof" : "";
    s += " state " + std::to_string(static_cast<int>(t.State()));
    // A field is read only when the view has a record; an empty view has no current row to read N
    // from.
    s += t.RecordCount() > 0 ? " on " + t.Fields(2).AsString() : "";
    return s;
}

// What a caller sees after the delete, then under other filters (which use the column
// indexes) and after a new row.
std::string After(TMemTable& t) {
    std::string s = Picture(t) + "\n";
    // Saved before the loop sets filters of its own, so that the new row below is added under the
    // filter the delete ran with.
    const std::string kept = t.Filter();
    const bool on = t.Filtered();
    for (const char* f : {"LIFE = '1'", "LIFE = '2' and RIDER = 1", "RIDER = 3", ""}) {
        t.SetFilter(f);
        t.SetFiltered(*f != 0);
        s += Picture(t) + "\n";
    }
    t.SetFilter(kept);
    t.SetFiltered(on);
    // The new row has life 2 and rider 1. It passes "LIFE = '2' and RIDER = 1" but not "LIFE =
    // '1'", so the last picture covers a row added inside the filter as well as one added outside
    // it.
    t.Append();
    t.Fields(0).SetAsString("2");
    t.Fields(1).SetAsInteger(1);
    t.Fields(2).SetAsInteger(99);
    t.Post();
    s += Picture(t);
    return s;
}

TEST(DeleteVisibleRows, LeavesWhatDeletingOneAtATimeLeaves) {
    struct Case {
        const char* name;
        const char* filter;  // "" none
        const char* warmFilter;  // a filter applied first, so the column indexes are built
        int recNo;
        int pending;  // 0 none, 1 an unposted edit, 2 an unposted insert
    };
    const Case cases[] = {
        {"whole table", "", "", 1, 0},
        {"whole table from the middle", "", "", 5, 0},
        {"one life", "LIFE = '1'", "", 1, 0},
        {"one life from the last row", "LIFE = '1'", "RIDER = 1", 5, 0},
        {"one rider of one life", "LIFE = '2' and RIDER = 1", "LIFE = '1'", 2, 0},
        {"number given as text", "RIDER = '1'", "", 2, 0},
        {"nothing passes", "LIFE = '3'", "", 1, 0},
        {"pending edit", "LIFE = '1'", "", 2, 1},
        {"pending insert", "RIDER = 1", "", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemTable loop, pass;
        std::string pictures[2];
        int scrolls[2] = {0, 0};
        // Both tables get the same preparation in one loop. Table 0 is emptied by repeated Delete
        // and gives the expected picture, table 1 by the single pass.
        TMemTable* tables[2] = {&loop, &pass};
        for (int k = 0; k < 2; ++k) {
            TMemTable& t = *tables[k];
            MakeTable(t);
            if (*c.warmFilter) {
                t.SetFilter(c.warmFilter);
                t.SetFiltered(true);
            }
            t.SetFilter(c.filter);
            t.SetFiltered(*c.filter != 0);
            t.First();
            // The number counts within the filtered view: under "LIFE = '1'" the view holds N 1,
            // 3, 4, 7 and 9, so record 5 is the row with N 9.
            t.SetRecNo(c.recNo);
            if (c.pending == 1) {
                t.Edit();
                t.Fields(2).SetAsInteger(-1);
            } else if (c.pending == 2) {
                t.Insert();
                t.Fields(2).SetAsInteger(-2);
            }
            // Set only after the filter and the position, and cleared before After moves about, so
            // it counts just the scrolls of the delete. k is captured by value because the loop
            // changes it.
            t.AfterScroll = [&scrolls, k](TDataSet&) { ++scrolls[k]; };
            if (k == 0) {
                while (!t.IsEmpty()) t.Delete();
            } else {
                t.DeleteVisibleRows();
            }
            t.AfterScroll = nullptr;
            pictures[k] = After(t);
        }
        EXPECT_EQ(pictures[1], pictures[0]);
        EXPECT_LE(scrolls[1], 2);  // one for the pass, one for a cancelled insert
        // When the loop never scrolled, as with a filter that nothing passes, the pass must not
        // scroll either; otherwise it scrolls once, however many rows go. A pending insert is left
        // out because cancelling it may add a scroll.
        if (c.pending != 2) EXPECT_EQ(scrolls[1], scrolls[0] == 0 ? 0 : 1);
    }
}

TEST(DeleteVisibleRows, KeepsTheRowsOutsideTheFilterInStorageOrder) {
    TMemTable t;
    MakeTable(t);
    t.SetFilter("LIFE = '1'");
    t.SetFiltered(true);
    t.DeleteVisibleRows();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.Bof());
    t.SetFiltered(false);
    std::string order;
    for (t.First(); !t.Eof(); t.Next()) order += t.Fields(2).AsString() + " ";
    // LIFE = '1' takes N 1, 3, 4, 7 and 9. The row without a life, N 5, does not pass the filter
    // and stays.
    EXPECT_EQ(order, "2 5 6 8 ");
}

// Answers kept over a table's content (the quote's questions) see the delete.
TEST(DeleteVisibleRows, ChangesTheContentVersionOnlyWhenRowsGo) {
    TMemTable t;
    MakeTable(t);
    t.SetFilter("LIFE = '3'");
    t.SetFiltered(true);
    // Read after the filter is set, so that only the delete lies between this reading and the next
    // one.
    std::uint64_t before = t.ContentVersion();
    t.DeleteVisibleRows();
    EXPECT_EQ(t.ContentVersion(), before) << "nothing was deleted";
    // Filtering is still on, so the new filter applies at once and the rows with N 2, 6 and 8 go.
    t.SetFilter("LIFE = '2'");
    t.DeleteVisibleRows();
    EXPECT_NE(t.ContentVersion(), before);
}

TEST(DeleteVisibleRows, RollbackBringsTheRowsBack) {
    TMemTable t;
    MakeTable(t);
    t.SetFilter("RIDER = 1");
    t.SetFiltered(true);
    t.StartTransaction();
    t.DeleteVisibleRows();
    // RIDER = 1 passes N 1, 2, 4, 7 and 8, so four of the nine rows stay.
    EXPECT_EQ(t.TotalRowCount(), 4);
    t.Rollback();
    EXPECT_EQ(t.TotalRowCount(), 9);
    // Five records in view, not nine: the filter is still on after the rollback.
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST(DeleteVisibleRows, AReadOnlyDatasetRaisesAndAnEmptyOneIsLeftAlone) {
    TSQLiteConnection db;
    TConnectionOptions create;
    create.Mode = TOpenMode::CreateUTF8;
    db.Open(":memory:", create);
    db.ExecSQL("create table T (A integer); insert into T values (1);");
    TQuery q(&db);
    q.Open("select A from T");
    EXPECT_THROW(q.DeleteVisibleRows(), std::exception);
    // The refused delete must leave the row in place, not raise after taking it.
    EXPECT_EQ(q.RecordCount(), 1);

    TMemTable t;
    MakeTable(t);
    t.SetFilter("LIFE = '3'");
    t.SetFiltered(true);
    int scrolls = 0;
    t.AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };
    t.DeleteVisibleRows();
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(t.TotalRowCount(), 9);
}

}  // namespace
}  // namespace vx
