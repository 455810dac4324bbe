// One-cell writes against the long form (Edit, field write, Post), number conditions
// against key texts, and a random run of edits, cancels and filter changes checked
// against a plain model of the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/formatsettings.h"
#include "platform/memtable.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

// Lives and benefits with text keys, as the quote keeps them, and an integer and a float column.
void MakeWriteTable(TMemTable& t) {
    t.AddFieldDef("LIFE", TFieldType::ftString, 10);
    t.AddFieldDef("SEQ", TFieldType::ftString, 10);
    t.AddFieldDef("N", TFieldType::ftSmallint);
    t.AddFieldDef("AMOUNT", TFieldType::ftFloat);
    t.CreateDataSet();
    const char* rows[][2] = {{"1", "1"}, {"1", "2"}, {"2", "3"}, {"2", "4"}, {"2", "5"}};
    int n = 0;
    for (auto& r : rows) {
        t.Append();
        t.Fields(0).SetAsString(r[0]);
        t.Fields(1).SetAsString(r[1]);
        t.Fields(2).SetAsInteger(++n);
        t.Fields(3).SetAsFloat(100.0 * n);
        t.Post();
    }
}

// Everything a caller can see of a table: stored rows, the view, the cursor and the state.
std::string WritePicture(TMemTable& t) {
    std::string s;
    for (int r = 0; r < t.TotalRowCount(); ++r) {
        for (const TValue& c : t.StoredRow(r)) s += (c.IsEmptyOrNull() ? std::string("~") : c.AsString()) + ",";
        s += ";";
    }
    s += " rec " + std::to_string(t.RecNo()) + " of " + std::to_string(t.RecordCount());
    s += t.Eof() ? " eof" : "";
    s += t.Bof() ? " bof" : "";
    s += " state " + std::to_string(static_cast<int>(t.State()));
    s += t.RecordCount() > 0 ? " on " + t.Fields(1).AsString() : "";
    return s;
}

TEST(MemTableWrite, OneCellWriteLeavesWhatTheLongFormLeaves) {
    struct Case {
        const char* name;
        const char* filter;  // "" none
        int recNo;
        bool pastTheEnd;  // Next() past the last row first
        bool pendingEdit; // an unposted change of AMOUNT first
        int column;
        TValue value;
    } cases[] = {
        {"plain column", "LIFE = 2", 2, false, false, 3, TValue(7.5)},
        {"float column from text", "LIFE = 2", 1, false, false, 3, TValue("12.25")},
        {"key column: the row leaves the view", "LIFE = 2", 2, false, false, 0, TValue("1")},
        {"key column: the last row leaves", "LIFE = 2", 3, false, false, 0, TValue("9")},
        {"key column: the row stays", "LIFE = 2 and SEQ = 4", 1, false, false, 0, TValue(" 2")},
        {"the only visible row leaves", "LIFE = 2 and SEQ = 4", 1, false, false, 1, TValue("8")},
        {"unfiltered key write", "", 4, false, false, 0, TValue("1")},
        {"after a move past the end", "LIFE = 1", 2, true, false, 3, TValue(1.0)},
        {"a pending edit is posted with it", "LIFE = 2", 2, false, true, 2, TValue(44)},
        {"no visible row: a row is added", "LIFE = 7", 1, false, false, 1, TValue("6")},
        {"empty text stores null", "", 1, false, false, 2, TValue("")},
    };
    vx::testing::TScopedState<TFormatSettings> format{FormatSettings()};
    FormatSettings() = RegionalFormatSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemTable longForm, oneCell;
        for (TMemTable* t : {&longForm, &oneCell}) {
            MakeWriteTable(*t);
            t->SetFilter(c.filter);
            t->SetFiltered(true);
            t->SetRecNo(c.recNo);
            if (c.pastTheEnd) t->Next();
            if (c.pendingEdit) {
                t->Edit();
                t->Fields(3).SetAsFloat(-1);
            }
        }
        const auto before = oneCell.ContentVersion();
        longForm.Edit();
        longForm.Fields(c.column).SetValue(c.value);
        longForm.Post();
        oneCell.PostCell(c.column, c.value);
        EXPECT_EQ(WritePicture(oneCell), WritePicture(longForm));
        EXPECT_NE(oneCell.ContentVersion(), before);
        // The view of every filter afterwards is the same too: the column indexes were kept up.
        for (const char* after : {"LIFE = 1", "LIFE = 2", "LIFE = '1'", "SEQ = 6", "LIFE = 9", "N = 44"}) {
            longForm.SetFilter(after);
            oneCell.SetFilter(after);
            EXPECT_EQ(WritePicture(oneCell), WritePicture(longForm)) << after;
        }
    }
}

TEST(MemTableWrite, AFailedOneCellWriteChangesNothing) {
    struct Case {
        int column;
        TValue value;
    } cases[] = {
        {2, TValue(40000)},   // out of the smallint range
        {2, TValue("x")},     // no number
        {3, TValue("abc")},   // no float
        {9, TValue(1)},       // no such column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.AsString());
        TMemTable t;
        MakeWriteTable(t);
        t.SetFilter("LIFE = 2");
        t.SetFiltered(true);
        t.SetRecNo(2);
        const std::string before = WritePicture(t);
        const auto version = t.ContentVersion();
        EXPECT_ANY_THROW(t.PostCell(c.column, c.value));
        EXPECT_EQ(WritePicture(t), before);
        EXPECT_EQ(t.ContentVersion(), version);
        EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    }
}

// A number condition against a key column held as text: the text, trimmed, read as a
// whole number. Tested where the key column's own index picks the rows and where
// another condition does and the key is tested row by row.
TEST(MemTableWrite, NumberConditionsReadKeyTextsAsWholeNumbers) {
    struct Case {
        const char* text;
        long long literal;
        bool matches;
    } cases[] = {
        {"7", 7, true},
        {"07", 7, true},
        {" 7 ", 7, true},
        {"+7", 7, true},
        {"-7", -7, true},
        {"70", 7, false},
        {"7a", 7, false},
        {"", 0, false},
        {"0", 0, true},
        {"999999999999999999", 999999999999999999LL, true},    // 18 digits
        {"999999999999999999", 99999999999999999LL, false},
        {"9223372036854775807", 9223372036854775807LL, true},  // 19 digits: the largest
        {"9223372036854775808", std::numeric_limits<long long>::min(), false},  // beyond it: no number
        {"9999999999999999999", -8446744073709551617LL, false},
        {"1000000000000000001", 1000000000000000000LL, false}, // apart by one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' = " + std::to_string(c.literal));
        TMemTable t;
        t.AddFieldDef("K", TFieldType::ftString, 30);
        t.AddFieldDef("ID", TFieldType::ftInteger);
        t.CreateDataSet();
        // The case's text twice (ID 1 and 2), then other keys.
        for (auto [k, id] : std::vector<std::pair<std::string, int>>{{c.text, 1}, {c.text, 2}, {"x", 3}, {"5", 4}}) {
            t.Append();
            t.Fields(0).SetAsString(k);
            t.Fields(1).SetAsInteger(id);
            t.Post();
        }
        t.SetFiltered(true);
        t.SetFilterTerms({{"K", TValue(c.literal)}});
        EXPECT_EQ(t.RecordCount(), c.matches ? 2 : 0) << "by the key's index";
        t.SetFilterTerms({{"ID", TValue(1)}, {"K", TValue(c.literal)}});
        EXPECT_EQ(t.RecordCount(), c.matches ? 1 : 0) << "row by row";
        t.SetFilterTerms({{"K", TValue(c.literal)}, {"ID", TValue(2)}});
        EXPECT_EQ(t.RecordCount(), c.matches ? 1 : 0) << "row by row, key first";
    }
}

// Random edits (posted, cancelled, or as one-cell writes), inserts, deletes and filter
// changes of one or two conditions; after every step the view and the current row must be
// what testing every row against the filter gives.
TEST(MemTableRandom, EditsCancelsAndFilterChangesKeepTheViewTrue) {
    struct Row {
        std::string life, seq;
        int id;
    };
    // Keys as a quote's texts come: plain, padded, with a leading zero, or no number.
    const std::vector<std::string> texts = {"1", "2", " 2", "02", "3", "x", ""};
    std::mt19937 rng(20261216);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    auto reads = [](const std::string& text, int n) {
        std::string t = text;
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos && std::stoi(t) == n;
    };
    TMemTable t;
    t.AddFieldDef("LIFE", TFieldType::ftString, 10);
    t.AddFieldDef("SEQ", TFieldType::ftString, 10);
    t.AddFieldDef("ID", TFieldType::ftInteger);
    t.CreateDataSet();
    t.SetFiltered(true);
    std::vector<Row> model;
    int lifeKey = 2, seqKey = -1;  // -1: no condition on SEQ
    std::string lifeText;          // a text condition on LIFE instead of the number when not empty
    t.SetFilterTerms({{"LIFE", TValue(lifeKey)}});
    auto passes = [&](const Row& r) {
        const bool life = lifeText.empty() ? reads(r.life, lifeKey) : r.life == lifeText;
        return life && (seqKey < 0 || reads(r.seq, seqKey));
    };
    int nextId = 1;
    for (int step = 0; step < 2500; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int cur = t.RecordCount() == 0 ? -1 : static_cast<int>(t.FieldByName("ID").AsInteger());
        auto at = [&](int id) {
            return std::find_if(model.begin(), model.end(), [&](const Row& r) { return r.id == id; });
        };
        const int op = static_cast<int>(rng() % 10);
        if (op <= 1) {  // append or insert before the current row
            Row r{pick(texts), pick(texts), nextId++};
            auto where = model.end();
            if (op == 1 && cur >= 0) {
                t.Insert();
                where = at(cur);
            } else {
                t.Append();
            }
            t.FieldByName("LIFE").SetAsString(r.life);
            t.FieldByName("SEQ").SetAsString(r.seq);
            t.FieldByName("ID").SetAsInteger(r.id);
            if (rng() % 5 == 0) {
                t.Cancel();
            } else {
                t.Post();
                model.insert(where, r);
                if (passes(r)) {
                    ASSERT_EQ(t.FieldByName("ID").AsInteger(), r.id);
                }
            }
        } else if (op <= 4 && cur >= 0) {  // edit one or both keys: posted, cancelled or one-cell
            const std::string life = pick(texts), seq = pick(texts);
            const int how = static_cast<int>(rng() % 3);
            if (how == 2) {
                t.PostCell(0, TValue(life));
                at(cur)->life = life;
            } else {
                t.Edit();
                t.FieldByName("LIFE").SetAsString(life);
                if (rng() % 2) t.FieldByName("SEQ").SetAsString(seq);
                if (how == 0) {
                    t.Post();
                    at(cur)->life = life;
                    at(cur)->seq = t.StoredRow(static_cast<int>(at(cur) - model.begin()))[1].AsString();
                } else {
                    t.Cancel();
                }
            }
            if (passes(*at(cur))) {
                ASSERT_EQ(t.FieldByName("ID").AsInteger(), cur) << "an edited row in view stays current";
            }
        } else if (op == 5 && cur >= 0) {
            t.Delete();
            model.erase(at(cur));
        } else if (op == 6) {  // a new filter, by value
            lifeKey = static_cast<int>(rng() % 4);
            seqKey = rng() % 2 ? -1 : static_cast<int>(rng() % 4);
            lifeText.clear();
            if (rng() % 4 == 0) {
                lifeText = pick(texts);
                if (lifeText.empty()) lifeText = "x";
            }
            const TValue lifeValue = lifeText.empty() ? TValue(lifeKey) : TValue(lifeText);
            if (seqKey < 0) t.SetFilterTerms({{"LIFE", lifeValue}});
            else if (rng() % 2) t.SetFilterTerms({{"LIFE", lifeValue}, {"SEQ", TValue(seqKey)}});
            else t.SetFilterTerms({{"SEQ", TValue(seqKey)}, {"LIFE", lifeValue}});
        } else if (op == 7 && cur >= 0) {  // move
            t.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(t.RecordCount())));
        }
        std::vector<int> want;
        for (const Row& r : model)
            if (passes(r)) want.push_back(r.id);
        ASSERT_EQ(t.RecordCount(), static_cast<int>(want.size()));
        ASSERT_EQ(t.TotalRowCount(), static_cast<int>(model.size()));
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(t.StoredRow(static_cast<int>(i))[0].AsString(), model[i].life);
            ASSERT_EQ(t.StoredRow(static_cast<int>(i))[2].AsInteger(), model[i].id);
        }
        if (!want.empty()) {
            ASSERT_GE(t.RecNo(), 1);
            ASSERT_EQ(t.FieldByName("ID").AsInteger(), want[static_cast<std::size_t>(t.RecNo() - 1)]);
        }
        if (step % 53 == 0) {
            std::vector<int> seen;
            const int keep = t.RecNo();
            for (t.First(); !t.Eof(); t.Next()) seen.push_back(static_cast<int>(t.FieldByName("ID").AsInteger()));
            ASSERT_EQ(seen, want);
            if (keep > 0) t.SetRecNo(keep);
        }
    }
}

}  // namespace
}  // namespace vx
