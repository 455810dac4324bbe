// Random runs over a fixture quote: selections, property writes, transactions and
// walks that fail half-way, checked after every step against the stored rows (all
// rows, whatever the filter) and a shadow of every value written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

constexpr int kLives = 3, kBenefits = 4, kRiders = 3;
constexpr int kAllLives = 4, kAllBenefits = kLives * kBenefits + 1;

std::string Text(const TValue& v) {
    if (v.IsEmptyOrNull()) return {};
    if (const std::string* s = v.TextPtr()) return *s;
    return v.AsString();
}

// The columns that name a row or pick it out in a filter; writes to them are not
// what this run is about.
bool IsKeyColumn(std::string_view column) {
    static const char* keys[] = {"SEQ_NO",         "LIFE_ASSURED_SEQ_NO", "BENEFIT_SEQ_NO", "RIDER_SEQ_NO",
                                 "QUOTE_CLIENT_SEQ_NO", "CLIENT_SEQ_NO", "QXNR",           "QUOTE_CODE",
                                 "LINKED_BENEFIT_SEQ_NO", "CODE"};
    for (const char* k : keys)
        if (SameText(column, k)) return true;
    return false;
}

// How each walked or written table names its rows.
std::vector<std::string> KeyColumns(TQuoteTable t) {
    switch (t) {
        case TQuoteTable::LifeAssureds: return {"SEQ_NO"};
        case TQuoteTable::LifeRole: return {"QUOTE_CLIENT_SEQ_NO"};
        case TQuoteTable::Benefits: return {"SEQ_NO"};
        case TQuoteTable::RiderBenefits: return {"BENEFIT_SEQ_NO", "SEQ_NO"};
        case TQuoteTable::LinkedBenefits: return {"BENEFIT_SEQ_NO", "CLIENT_SEQ_NO"};
        case TQuoteTable::BenefitQXValues: return {"BENEFIT_SEQ_NO", "QXNR"};
        case TQuoteTable::RiderQXValues: return {"BENEFIT_SEQ_NO", "RIDER_SEQ_NO", "QXNR"};
        default: return {};  // one-row tables
    }
}

bool IsWritableTable(TQuoteTable t) {
    switch (t) {
        case TQuoteTable::LifeAssureds:
        case TQuoteTable::LifeRole:
        case TQuoteTable::Benefits:
        case TQuoteTable::RiderBenefits:
        case TQuoteTable::LinkedBenefits:
        case TQuoteTable::BenefitQXValues:
        case TQuoteTable::RiderQXValues:
        case TQuoteTable::LMRQuote:
        case TQuoteTable::Quote:
        case TQuoteTable::DOC: return true;
        default: return false;
    }
}

// A cell read by the rules of a property type, as the shadow keeps it.
TValue ReadAs(TQuotePropType type, const TValue& cell) {
    switch (type) {
        case TQuotePropType::Text: return TValue(Text(cell));
        case TQuotePropType::Float:
        case TQuotePropType::DateTime: return TValue(cell.IsEmptyOrNull() ? 0.0 : cell.AsFloat());
        case TQuotePropType::Boolean: {
            if (cell.IsEmptyOrNull()) return TValue(false);
            if (const std::string* s = cell.TextPtr())
                return TValue(!s->empty() && std::string_view("TtYy").find((*s)[0]) != std::string_view::npos);
            return TValue(cell.AsBoolean());
        }
        default: return TValue(static_cast<long long>(cell.IsEmptyOrNull() ? 0 : cell.AsInteger()));
    }
}

struct TWritable {
    const TQuotePropertyDescriptor* d;
    int size;  // text columns: their size, 0 unbounded
};

using TShadowKey = std::tuple<TQuoteTable, std::string, std::string>;  // table, row key, column (upper case)
struct TShadowValue {
    TQuotePropType type;
    TValue value;
};
using TShadow = std::map<TShadowKey, TShadowValue>;

// The current row of each walked table, by number.
struct TPositions {
    std::string lr, la, b, r;
    friend bool operator==(const TPositions&, const TPositions&) = default;
};
std::ostream& operator<<(std::ostream& os, const TPositions& p) {
    return os << "LR " << p.lr << " LA " << p.la << " B " << p.b << " R " << p.r;
}

struct TWalkFailed : std::runtime_error {
    TWalkFailed() : std::runtime_error("walk failed") {}
};

class QuoteRandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {kLives, kBenefits, kRiders, true, 2, 2, 1});
        // A life without benefits and a benefit without riders, links or qx rows.
        testing::AppendQuoteRow(q_, TQuoteTable::LifeAssureds, {{"seq_no", "4"}, {"quote_code", q_.Code()}});
        testing::AppendQuoteRow(q_, TQuoteTable::LifeRole,
                                {{"CLIENT_ROLE", "1"}, {"QUOTE_CODE", q_.Code()}, {"QUOTE_CLIENT_SEQ_NO", "4"}});
        testing::AppendQuoteRow(q_, TQuoteTable::Benefits,
                                {{"life_assured_seq_no", "3"}, {"seq_no", "13"}, {"quote_code", q_.Code()}});
        for (const auto& d : kQuoteProperties) {
            if (d.Access != TQuotePropAccess::ReadWrite && d.Access != TQuotePropAccess::YesNoText) continue;
            if (!IsWritableTable(d.Table) || IsKeyColumn(d.Column)) continue;
            TDataSet* ds = q_.DataSetOf(d.Table);
            const int col = ds->FieldIndex(d.Column);
            if (col < 0) continue;
            const TFieldDef& def = ds->FieldDefs()[static_cast<std::size_t>(col)];
            const TFieldType ft = def.DataType;
            const bool text = ft == TFieldType::ftString || ft == TFieldType::ftMemo;
            const bool integer = ft == TFieldType::ftSmallint || ft == TFieldType::ftInteger ||
                                 ft == TFieldType::ftLargeint;
            bool fits = false;
            switch (d.Type) {
                case TQuotePropType::Text: fits = text; break;
                case TQuotePropType::Float: fits = ft == TFieldType::ftFloat; break;
                case TQuotePropType::DateTime:
                    fits = ft == TFieldType::ftDate || ft == TFieldType::ftDateTime || ft == TFieldType::ftFloat;
                    break;
                case TQuotePropType::Boolean: fits = text || ft == TFieldType::ftBoolean || integer; break;
                case TQuotePropType::Int16:
                case TQuotePropType::Int32:
                case TQuotePropType::Int64: fits = integer; break;
                default: break;
            }
            if (fits) writable_.push_back({&d, ft == TFieldType::ftString ? def.Size : 0});
        }
        // A column that two properties of different types share would read back
        // through conversions this run does not model.
        std::map<std::pair<TQuoteTable, std::string>, TQuotePropType> typeOf;
        std::vector<TWritable> kept;
        for (const auto& w : writable_) {
            auto key = std::make_pair(w.d->Table, UpperCase(std::string(w.d->Column)));
            auto [it, fresh] = typeOf.emplace(key, w.d->Type);
            if (!fresh && it->second != w.d->Type) it->second = TQuotePropType::UInt64;  // mixed
        }
        for (const auto& w : writable_)
            if (typeOf[{w.d->Table, UpperCase(std::string(w.d->Column))}] == w.d->Type) kept.push_back(w);
        writable_ = std::move(kept);
    }
    void TearDown() override { ApplyCountry(0); }

    TMemTable& Ds(TQuoteTable t) { return q_.Table(t)->ClientDataSet(); }

    std::string RowKey(TQuoteTable t, const TDataSet::TRow& row) {
        std::string key;
        for (const auto& c : KeyColumns(t)) {
            key += Text(row[static_cast<std::size_t>(Ds(t).FieldIndex(c))]);
            key += '/';
        }
        return key;
    }
    std::string CurrentKey(TQuoteTable t) {
        TMemTable& ds = Ds(t);
        std::string key;
        for (const auto& c : KeyColumns(t)) {
            key += Text(ds.FieldByName(c).Value());
            key += '/';
        }
        return key;
    }
    std::string Current(TQuoteTable t, const char* column) {
        TMemTable& ds = Ds(t);
        return ds.IsEmpty() ? std::string("-") : Text(ds.FieldByName(column).Value());
    }
    TPositions Positions() {
        return {Current(TQuoteTable::LifeRole, "QUOTE_CLIENT_SEQ_NO"), Current(TQuoteTable::LifeAssureds, "SEQ_NO"),
                Current(TQuoteTable::Benefits, "SEQ_NO"), Current(TQuoteTable::RiderBenefits, "SEQ_NO")};
    }

    // The key columns of the visible rows, read without running any cascade.
    std::vector<std::vector<std::string>> Visible(TQuoteTable t, const std::vector<std::string>& columns) {
        auto* e = q_.Table(t);
        TMemTable& ds = e->ClientDataSet();
        const bool prev = e->IgnoreAfterScrollCallback();
        e->SetIgnoreAfterScrollCallback(true);
        const int recNo = ds.RecNo();
        std::vector<std::vector<std::string>> out;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::vector<std::string> row;
            for (const auto& c : columns) row.push_back(Text(ds.FieldByName(c).Value()));
            out.push_back(std::move(row));
        }
        ds.First();
        ds.SetRecNo(recNo);
        e->SetIgnoreAfterScrollCallback(prev);
        return out;
    }
    // The same columns of every stored row that matches the conditions, in storage order.
    std::vector<std::vector<std::string>> Expected(TQuoteTable t, const std::vector<std::string>& columns,
                                                   const std::vector<std::pair<std::string, std::string>>& where) {
        TMemTable& ds = Ds(t);
        std::vector<std::vector<std::string>> out;
        for (int i = 0; i < ds.TotalRowCount(); ++i) {
            const auto& row = ds.StoredRow(i);
            bool match = true;
            for (const auto& [c, v] : where)
                if (Text(row[static_cast<std::size_t>(ds.FieldIndex(c))]) != v) match = false;
            if (!match) continue;
            std::vector<std::string> r;
            for (const auto& c : columns) r.push_back(Text(row[static_cast<std::size_t>(ds.FieldIndex(c))]));
            out.push_back(std::move(r));
        }
        return out;
    }

    // The shadow values of a row whose key a write changed go with it.
    void MoveShadowRow(TQuoteTable t, const std::string& oldKey, const std::string& newKey) {
        std::vector<std::pair<std::string, TShadowValue>> moved;
        for (auto it = shadow_.begin(); it != shadow_.end();) {
            if (std::get<0>(it->first) == t && std::get<1>(it->first) == oldKey) {
                moved.emplace_back(std::get<2>(it->first), it->second);
                it = shadow_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [column, v] : moved) shadow_[{t, newKey, column}] = v;
    }

    bool Stored(TQuoteTable t, const std::vector<std::pair<std::string, std::string>>& where) {
        return !Expected(t, {where[0].first}, where).empty();
    }

    // Every visible dependent row belongs to the current life, benefit and rider,
    // and every stored row that does is visible.
    void CheckCascade(const std::string& where) {
        SCOPED_TRACE(where);
        const TPositions p = Positions();
        ASSERT_EQ(p.lr, p.la) << "the life role and the life differ";
        const std::string L = p.la, B = p.b == "-" ? "-1" : p.b, R = p.r == "-" ? "-1" : p.r;
        const std::vector<std::string> cols{"LIFE_ASSURED_SEQ_NO", "SEQ_NO"};
        ASSERT_EQ(Visible(TQuoteTable::Benefits, cols), Expected(TQuoteTable::Benefits, cols, {{cols[0], L}}));
        const std::vector<std::string> rcols{"LIFE_ASSURED_SEQ_NO", "BENEFIT_SEQ_NO", "SEQ_NO"};
        ASSERT_EQ(Visible(TQuoteTable::RiderBenefits, rcols),
                  Expected(TQuoteTable::RiderBenefits, rcols, {{rcols[0], L}, {rcols[1], B}}));
        const std::vector<std::string> lcols{"BENEFIT_SEQ_NO", "CLIENT_SEQ_NO"};
        ASSERT_EQ(Visible(TQuoteTable::LinkedBenefits, lcols),
                  Expected(TQuoteTable::LinkedBenefits, lcols, {{lcols[0], B}}));
        const std::vector<std::string> bq{"LIFE_ASSURED_SEQ_NO", "BENEFIT_SEQ_NO", "QXNR"};
        ASSERT_EQ(Visible(TQuoteTable::BenefitQXValues, bq),
                  Expected(TQuoteTable::BenefitQXValues, bq, {{bq[0], L}, {bq[1], B}}));
        const std::vector<std::string> rq{"LIFE_ASSURED_SEQ_NO", "BENEFIT_SEQ_NO", "RIDER_SEQ_NO", "QXNR"};
        ASSERT_EQ(Visible(TQuoteTable::RiderQXValues, rq),
                  Expected(TQuoteTable::RiderQXValues, rq, {{rq[0], L}, {rq[1], B}, {rq[2], R}}));
    }

    // Every value of the shadow is in its stored row.
    void CheckShadow(const std::string& where) {
        SCOPED_TRACE(where);
        for (const auto& [key, expected] : shadow_) {
            const auto& [t, rowKey, column] = key;
            TMemTable& ds = Ds(t);
            const int col = ds.FieldIndex(column);
            int found = 0;
            for (int i = 0; i < ds.TotalRowCount(); ++i) {
                const auto& row = ds.StoredRow(i);
                if (RowKey(t, row) != rowKey) continue;
                ++found;
                ASSERT_EQ(ReadAs(expected.type, row[static_cast<std::size_t>(col)]), expected.value)
                    << QuoteTableName(t) << " row " << rowKey << " column " << column;
            }
            ASSERT_EQ(found, 1) << QuoteTableName(t) << " row " << rowKey;
        }
    }

    TValue RandomValue(const TWritable& w) {
        switch (w.d->Type) {
            case TQuotePropType::Text: {
                static const char* pool[] = {"", "A", "B", "Cd", "Life"};
                std::string s = pool[Pick(5)];
                if (w.size > 0 && static_cast<int>(s.size()) > w.size) s.resize(static_cast<std::size_t>(w.size));
                return TValue(s);
            }
            case TQuotePropType::Float: {
                static const double pool[] = {0.0, 1.0, 12.5, -3.25, 100000.0, 1e6 + 0.75};
                return TValue(pool[Pick(6)]);
            }
            case TQuotePropType::DateTime:
                return TValue(static_cast<double>(EncodeDate(2000 + Pick(3), 1 + Pick(2), 1)));
            case TQuotePropType::Boolean: return TValue(Pick(2) == 1);
            default: {
                static const long long pool[] = {0, 1, 7, -2, 300};
                return TValue(pool[Pick(5)]);
            }
        }
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // One write through the typed setter; checks Changed, the read back and the
    // position of every walked table, and records the value in the shadow.
    void Write(const TWritable& w, const TValue& value, const std::string& where) {
        SCOPED_TRACE(where + " write " + std::string(w.d->Name) + " = " + Text(value));
        const TQuotePropertyDescriptor& d = *w.d;
        TMemTable& ds = Ds(d.Table);
        if (ds.IsEmpty()) return;  // refused, and logged, for a table without a row
        const TValue& cell = ds.FieldByName(d.Column).Value();
        const TValue before = ReadAs(d.Type, cell);
        const bool empty = cell.IsEmptyOrNull() || (cell.TextPtr() && cell.TextPtr()->empty());
        const bool integer = d.Type == TQuotePropType::Int16 || d.Type == TQuotePropType::Int32 ||
                             d.Type == TQuotePropType::Int64;
        const bool changes = before != value || (integer && empty);
        const TPositions p = Positions();
        const std::string rowKey = CurrentKey(d.Table);
        const auto generation = q_.WriteGeneration();
        q_.SetChanged(false);
        switch (d.Type) {
            case TQuotePropType::Text: q_.SetStringByIndex(d.Index, Text(value)); break;
            case TQuotePropType::Float: q_.SetFloatByIndex(d.Index, value.AsFloat()); break;
            case TQuotePropType::DateTime: q_.SetDateTimeByIndex(d.Index, value.AsFloat()); break;
            case TQuotePropType::Boolean: q_.SetBooleanByIndex(d.Index, value.AsBoolean()); break;
            case TQuotePropType::Int16:
                q_.SetSmallIntByIndex(d.Index, static_cast<std::int16_t>(value.AsInteger()));
                break;
            case TQuotePropType::Int32:
                q_.SetIntegerByIndex(d.Index, static_cast<std::int32_t>(value.AsInteger()));
                break;
            default: q_.SetInt64ByIndex(d.Index, value.AsInteger()); break;
        }
        ++(changes ? changingWrites_ : equalWrites_);
        ASSERT_EQ(q_.Changed(), changes);
        ASSERT_EQ(q_.WriteGeneration() != generation, changes);
        ASSERT_EQ(Positions(), p) << "a write moved a current row";
        ASSERT_EQ(CurrentKey(d.Table), rowKey);
        TValue read;
        switch (d.Type) {
            case TQuotePropType::Text: read = TValue(q_.GetStringByIndex(d.Index)); break;
            case TQuotePropType::Float: read = TValue(q_.GetFloatByIndex(d.Index)); break;
            case TQuotePropType::DateTime: read = TValue(static_cast<double>(q_.GetDateTimeByIndex(d.Index))); break;
            case TQuotePropType::Boolean: read = TValue(q_.GetBooleanByIndex(d.Index)); break;
            case TQuotePropType::Int16: read = TValue(static_cast<long long>(q_.GetSmallIntByIndex(d.Index))); break;
            case TQuotePropType::Int32: read = TValue(static_cast<long long>(q_.GetIntegerByIndex(d.Index))); break;
            default: read = TValue(static_cast<long long>(q_.GetInt64ByIndex(d.Index))); break;
        }
        ASSERT_EQ(read, value);
        shadow_[{d.Table, rowKey, UpperCase(std::string(d.Column))}] = {d.Type, value};
    }

    void WriteSome(const std::string& where) {
        const TWritable& w = writable_[static_cast<std::size_t>(Pick(static_cast<int>(writable_.size())))];
        Write(w, RandomValue(w), where);
    }

    // A walk over every life, benefit and rider through the tables' own moves, with
    // writes on the way; it fails after failAfter rows (never when negative).
    // A walk over every life, benefit and rider through the tables' own moves, with
    // writes on the way and, now and then, a walk of its own over the benefits of a
    // life (which may fail and is caught there); it fails after failAfter rows
    // (never when negative). Gives the lives and benefits it visited.
    std::string Walk(int failAfter, const std::string& where, bool nested = false) {
        int steps = 0;
        std::string visited;
        auto step = [&] {
            if (failAfter >= 0 && steps++ == failAfter) throw TWalkFailed();
            if (Pick(4) == 0) WriteSome(where + " in walk");
        };
        const bool linked = Pick(2) == 1;
        const std::string linkedBefore = CurrentKey(TQuoteTable::LinkedBenefits);
        {
            TQuotePositionGuard guard(q_, linked);
            TMemTable& roles = Ds(TQuoteTable::LifeRole);
            TMemTable& benefits = Ds(TQuoteTable::Benefits);
            TMemTable& riders = Ds(TQuoteTable::RiderBenefits);
            for (roles.First(); !roles.Eof(); roles.Next()) {
                if (nested) {
                    // The inner walk stays on the life it was given.
                    for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                        step();
                        for (riders.First(); !riders.Eof(); riders.Next()) step();
                    }
                    break;
                }
                step();
                visited += "L" + Current(TQuoteTable::LifeRole, "QUOTE_CLIENT_SEQ_NO");
                for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                    step();
                    visited += "B" + Current(TQuoteTable::Benefits, "SEQ_NO");
                    if (Pick(8) == 0) {
                        const TPositions p = Positions();
                        try {
                            (void)Walk(Pick(2) ? Pick(6) : -1, where + " inner", true);
                        } catch (const TWalkFailed&) {
                        }
                        EXPECT_EQ(Positions(), p) << where << ": positions after an inner walk";
                    }
                    for (riders.First(); !riders.Eof(); riders.Next()) step();
                }
            }
        }
        if (linked) {
            EXPECT_EQ(CurrentKey(TQuoteTable::LinkedBenefits), linkedBefore) << where << ": linked row";
        }
        return visited;
    }

    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
    std::mt19937 rng_{20261215};
    std::vector<TWritable> writable_;
    TShadow shadow_;
    int changingWrites_ = 0, equalWrites_ = 0;
};

TEST_F(QuoteRandomTest, CascadeWritesTransactionsAndWalksStayConsistent) {
    ASSERT_GT(writable_.size(), 50u);
    CheckCascade("start");
    struct TOpen {
        TShadow shadow;
        TPositions positions;
    };
    std::vector<TOpen> open;
    int movedBenefits = 0, nextRider = kRiders + 1, appended = 0, rollbacks = 0, failedWalks = 0, withoutBenefit = 0, withoutRider = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string where = "step " + std::to_string(i);
        const int op = Pick(100);
        if (op < 12) {
            ASSERT_TRUE(q_.SelectLifeAssured(std::to_string(1 + Pick(kAllLives)))) << where;
        } else if (op < 24) {
            // A benefit of the current life, or now and then one of another life (refused).
            const std::string life = Positions().la;
            const std::string b = std::to_string(Pick(10) == 0 ? 1 + Pick(kAllBenefits)
                                                               : (std::stoi(life) - 1) * kBenefits + 1 + Pick(kBenefits + 1));
            const bool own = Stored(TQuoteTable::Benefits, {{"LIFE_ASSURED_SEQ_NO", life}, {"SEQ_NO", b}});
            EXPECT_EQ(q_.SelectBenefit(b), own) << where << " benefit " << b;
            if (own) {
                EXPECT_EQ(Positions().b, b) << where;
            }
        } else if (op < 34) {
            const std::string r = std::to_string(1 + Pick(kRiders + 1));
            const TPositions p = Positions();
            const bool own = Stored(TQuoteTable::RiderBenefits,
                                    {{"LIFE_ASSURED_SEQ_NO", p.la}, {"BENEFIT_SEQ_NO", p.b}, {"SEQ_NO", r}});
            EXPECT_EQ(q_.SelectRiderBenefit(r), own) << where << " rider " << r;
        } else if (op < 38) {
            const std::string life = std::to_string(1 + Pick(kAllLives));
            const std::string b = std::to_string(1 + Pick(kAllBenefits));
            const bool own = Stored(TQuoteTable::Benefits, {{"LIFE_ASSURED_SEQ_NO", life}, {"SEQ_NO", b}});
            EXPECT_EQ(q_.SelectBenefitOnLife(life, b), own) << where << " life " << life << " benefit " << b;
            EXPECT_EQ(Positions().la, life) << where;
        } else if (op < 40) {
            // The life, and with a link the benefit, that the current benefit names.
            const TPositions p = Positions();
            const std::string sub = p.b == "-" ? "" : Current(TQuoteTable::Benefits, "SUB_LIFE_ASSURED_SEQ_NO");
            const bool subIsLife = Stored(TQuoteTable::LifeAssureds, {{"SEQ_NO", sub}});
            std::string linkedTo;
            bool hasLink = false;
            for (const auto& l : Visible(TQuoteTable::LinkedBenefits, {"CLIENT_SEQ_NO", "LINKED_BENEFIT_SEQ_NO"}))
                if (!hasLink && l[0] == sub) {
                    hasLink = true;
                    linkedTo = l[1];
                }
            if (Pick(2) == 0) {
                q_.SelectSubLifeAssuredOnCurrentBenefit();
            } else {
                EXPECT_EQ(q_.SelectSubLifeLinkedBenefit(), hasLink) << where;
                if (hasLink && Stored(TQuoteTable::Benefits, {{"LIFE_ASSURED_SEQ_NO", sub}, {"SEQ_NO", linkedTo}})) {
                    EXPECT_EQ(Positions().b, linkedTo) << where;
                }
                if (!hasLink) continue;
            }
            // A sub life that is no life leaves the last life current.
            EXPECT_EQ(Positions().la, subIsLife ? sub : std::to_string(kAllLives)) << where << " sub life " << sub;
        } else if (op < 44) {
            // A grid moving one of the walked tables itself.
            static constexpr TQuoteTable moved[] = {TQuoteTable::LifeRole, TQuoteTable::LifeAssureds,
                                                    TQuoteTable::Benefits, TQuoteTable::RiderBenefits};
            TMemTable& ds = Ds(moved[Pick(4)]);
            switch (Pick(4)) {
                case 0: ds.SetRecNo(1 + Pick(std::max(1, ds.RecordCount()))); break;
                case 1: ds.Last(); break;
                case 2: ds.Prior(); break;
                default: ds.Next(); break;
            }
        } else if (op < 47) {
            // Re-keying: a benefit given to another life, or a link row given to
            // another benefit, leaves the view.
            if (Pick(3) == 0) {
                if (!Ds(TQuoteTable::Benefits).IsEmpty()) {
                    q_.SetBenefitLifeAssuredSeqNo(std::to_string(1 + Pick(kAllLives)));
                    ++movedBenefits;
                }
            } else if (!Ds(TQuoteTable::LinkedBenefits).IsEmpty()) {
                const std::string oldKey = CurrentKey(TQuoteTable::LinkedBenefits);
                const std::string to = std::to_string(1 + Pick(kAllBenefits));
                const std::string client = Current(TQuoteTable::LinkedBenefits, "CLIENT_SEQ_NO");
                // Two links of one benefit to one life would be one row too many.
                if (!Stored(TQuoteTable::LinkedBenefits, {{"BENEFIT_SEQ_NO", to}, {"CLIENT_SEQ_NO", client}})) {
                    q_.SetLinkedBenefitSeqNo(to);
                    MoveShadowRow(TQuoteTable::LinkedBenefits, oldKey, to + "/" + client + "/");
                }
            }
        } else if (op < 50) {
            // A screen adding a rider to the current benefit or deleting the current one.
            TMemTable& riders = Ds(TQuoteTable::RiderBenefits);
            const TPositions p = Positions();
            if (!riders.IsEmpty() && Pick(2) == 0) {
                const std::string key = CurrentKey(TQuoteTable::RiderBenefits);
                // Its qx rows go first, as they are shown for it.
                for (TMemTable& qx = Ds(TQuoteTable::RiderQXValues); !qx.IsEmpty();) qx.Delete();
                riders.Delete();
                std::erase_if(shadow_, [&](const auto& e) {
                    return std::get<0>(e.first) == TQuoteTable::RiderBenefits && std::get<1>(e.first) == key;
                });
            } else if (p.b != "-") {
                // A number never used before, as a screen would give it.
                const int r = nextRider++;
                riders.Append();
                riders.FieldByName("life_assured_seq_no").SetValue(TValue(p.la));
                riders.FieldByName("BENEFIT_SEQ_NO").SetValue(TValue(p.b));
                riders.FieldByName("seq_no").SetValue(TValue(std::to_string(r)));
                riders.FieldByName("quote_code").SetValue(TValue(q_.Code()));
                riders.Post();
                EXPECT_EQ(Positions().r, std::to_string(r)) << where;
                ++appended;
            }
        } else if (op < 80) {
            WriteSome(where);
        } else if (op < 86) {
            open.push_back({shadow_, Positions()});
            q_.StartTransaction();
        } else if (op < 92) {
            if (open.empty()) continue;
            if (Pick(2) == 0) {
                q_.Commit();
            } else {
                q_.Rollback();
                ++rollbacks;
                shadow_ = open.back().shadow;
                EXPECT_EQ(Positions(), open.back().positions) << where << ": rollback positions";
            }
            open.pop_back();
            CheckShadow(where + " after transaction end");
        } else {
            const TPositions before = Positions();
            const bool fail = Pick(2) == 0;
            // What a walk must see: every life and its benefits, in storage order.
            std::string fullWalk;
            for (int l = 1; l <= kAllLives; ++l) {
                fullWalk += "L" + std::to_string(l);
                for (const auto& b : Expected(TQuoteTable::Benefits, {"SEQ_NO"}, {{"LIFE_ASSURED_SEQ_NO", std::to_string(l)}}))
                    fullWalk += "B" + b[0];
            }
            try {
                const std::string visited = Walk(fail ? Pick(40) : -1, where);
                // A walk shorter than the failing step ends normally.
                EXPECT_EQ(visited, fullWalk) << where << ": a walk saw other rows";
            } catch (const TWalkFailed&) {
                ++failedWalks;
                EXPECT_TRUE(fail) << where;
            }
            ASSERT_EQ(Positions(), before) << where << ": positions after a walk";
        }
        if (HasFatalFailure() || HasFailure()) return;
        CheckCascade(where);
        if (Positions().b == "-") ++withoutBenefit;
        if (Positions().b != "-" && Positions().r == "-") ++withoutRider;
        if (i % 100 == 0) CheckShadow(where);
        if (HasFailure()) return;
    }
    while (!open.empty()) {
        q_.Rollback();
        shadow_ = open.back().shadow;
        open.pop_back();
    }
    CheckShadow("end");
    CheckCascade("end");
    // The run reached the cases it is for.
    EXPECT_GT(changingWrites_, 1000);
    EXPECT_GT(equalWrites_, 200);
    EXPECT_GT(rollbacks, 30);
    EXPECT_GT(appended, 10);
    EXPECT_GT(movedBenefits, 10);
    EXPECT_GT(failedWalks, 30);
    EXPECT_GT(withoutBenefit, 100);
    EXPECT_GT(withoutRider, 10);
}

// A write that takes the current row out of its table's view leaves the table on
// another row; the tables below follow it, so that rider writes reach the riders of
// the benefit that is current.
TEST_F(QuoteRandomTest, AWriteThatMovesTheCurrentRowOutOfViewRunsTheCascade) {
    ASSERT_TRUE(q_.SelectBenefitOnLife("1", "2"));
    q_.SetBenefitLifeAssuredSeqNo("2");  // benefit 2 now belongs to life 2
    CheckCascade("benefit moved to another life");
    EXPECT_EQ(Positions().la, "1");
    EXPECT_NE(Positions().b, "2");
    q_.SetRiderInsuredAmount(5);
    EXPECT_EQ(Current(TQuoteTable::RiderBenefits, "BENEFIT_SEQ_NO"), Positions().b);
    // Life 3 keeps benefits 10 to 13; giving them all to life 1 leaves it without one.
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    while (!Ds(TQuoteTable::Benefits).IsEmpty()) {
        q_.SetBenefitLifeAssuredSeqNo("1");
        CheckCascade("benefit moved from life 3");
        ASSERT_EQ(Positions().la, "3");
    }
}

// A bound control that holds the value pushed into it, as an edit box does, so the
// binding pushes only values that differ from what it shows.
class TMirrorTarget : public IPropertyAccess {
public:
    explicit TMirrorTarget(TQuotePropType type) {
        switch (type) {
            case TQuotePropType::Text: kind_ = TPropertyKind::Text; break;
            case TQuotePropType::Boolean: kind_ = TPropertyKind::Boolean; break;
            case TQuotePropType::Float:
            case TQuotePropType::DateTime: kind_ = TPropertyKind::Float; break;
            case TQuotePropType::Int16:
            case TQuotePropType::Int32: kind_ = TPropertyKind::Int32; break;
            default: kind_ = TPropertyKind::Int64; break;
        }
    }
    int Pushes = 0;
    TValue Held;
    TPropertyKind PropertyKind(std::string_view) const override { return kind_; }
    TValue GetProperty(std::string_view) const override { return Held; }
    void SetProperty(std::string_view, const TValue& v) override {
        ++Pushes;
        Held = v;
    }

private:
    TPropertyKind kind_;
};

TEST_F(QuoteRandomTest, ABoundControlHearsOfEveryChangeOnceAndOfNoEqualWrite) {
    // One property per column, so that no write changes what another property reads.
    std::map<std::pair<TQuoteTable, std::string>, int> perColumn;
    for (const auto& w : writable_) ++perColumn[{w.d->Table, UpperCase(std::string(w.d->Column))}];
    std::vector<TWritable> watched;
    for (const auto& w : writable_)
        if (perColumn[{w.d->Table, UpperCase(std::string(w.d->Column))}] == 1) watched.push_back(w);
    ASSERT_GT(watched.size(), 40u);
    std::vector<std::shared_ptr<TMirrorTarget>> targets;
    for (const auto& w : watched) {
        targets.push_back(std::make_shared<TMirrorTarget>(w.d->Type));
        q_.Bind(std::string(w.d->Name), targets.back(), "Value");
    }
    // A move shows other rows: the controls take the values of the new current rows.
    auto resync = [&] {
        for (std::size_t k = 0; k < watched.size(); ++k) {
            targets[k]->Held = TRTTIHelper::GetObjValueEx(std::string(watched[k].d->Name), &q_);
            targets[k]->Pushes = 0;
        }
    };
    resync();
    for (int i = 0; i < 3000; ++i) {
        const std::string where = "step " + std::to_string(i);
        if (Pick(10) == 0) {
            const int life = 1 + Pick(kLives);
            q_.SelectBenefitOnLife(std::to_string(life), std::to_string((life - 1) * kBenefits + 1 + Pick(kBenefits)));
            q_.SelectRiderBenefit(std::to_string(1 + Pick(kRiders)));
            resync();
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(Pick(static_cast<int>(watched.size())));
        const std::string name(watched[k].d->Name);
        const TValue shown = TRTTIHelper::GetObjValueEx(name, &q_);
        Write(watched[k], RandomValue(watched[k]), where);
        if (HasFailure()) return;
        // An empty integer column given 0 is a change of the row but not of what the
        // property reads, so the control has nothing new to show.
        const bool changed = q_.Changed() && TRTTIHelper::GetObjValueEx(name, &q_) != shown;
        for (std::size_t j = 0; j < watched.size(); ++j) {
            const int expected = j == k && changed ? 1 : 0;
            ASSERT_EQ(targets[j]->Pushes, expected) << where << " " << watched[k].d->Name << " -> "
                                                    << watched[j].d->Name;
            targets[j]->Pushes = 0;
        }
        ASSERT_EQ(targets[k]->Held, TRTTIHelper::GetObjValueEx(std::string(watched[k].d->Name), &q_)) << where;
    }
}

}  // namespace
}  // namespace vx
