// The quote's transactions over each of its twelve tables: an insert, an edit and a
// delete, in an outer and a nested transaction, each rollback giving back exactly the
// stored rows and the current rows the quote had when that transaction began.
#include <gtest/gtest.h>

#include <string>

#include "foundation/initialize.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

enum class TChange { Insert, Edit, Delete };

class QuoteTransactionTest : public ::testing::TestWithParam<std::tuple<TQuoteTable, TChange>> {
protected:
    void SetUp() override {
        ApplyCountry(0);
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {2, 2, 2, true, 2, 2, 1});
        ASSERT_TRUE(q_.SelectBenefitOnLife("2", "3"));
        ASSERT_TRUE(q_.SelectRiderBenefit("2"));
    }
    void TearDown() override { ApplyCountry(0); }

    TMemTable& Ds(TQuoteTable t) { return q_.Table(t)->ClientDataSet(); }

    // Every stored row of every table, whatever the filters.
    std::string Picture() {
        std::string s;
        for (std::size_t i = 0; i < kQuoteTableCount; ++i) {
            TMemTable& ds = Ds(static_cast<TQuoteTable>(i));
            s += std::string(QuoteTableName(static_cast<TQuoteTable>(i))) + ":";
            for (int r = 0; r < ds.TotalRowCount(); ++r) {
                for (const TValue& c : ds.StoredRow(r)) s += (c.IsEmptyOrNull() ? std::string("~") : c.AsString()) + ",";
                s += ";";
            }
            s += "\n";
        }
        return s;
    }
    std::string Positions() {
        return q_.LifeAssuredSeqNo() + "/" + q_.BenefitSeqNo() + "/" + q_.RiderBenefitSeqNo() + "/" +
               std::to_string(Ds(TQuoteTable::BenefitQXValues).RecNo()) + "/" +
               std::to_string(Ds(TQuoteTable::RiderQXValues).RecNo());
    }

    // A text or number column that names no row and picks none out.
    int FreeColumn(TMemTable& ds) {
        for (int i = ds.FieldCount() - 1; i >= 0; --i) {
            const TFieldDef& d = ds.FieldDefs()[static_cast<std::size_t>(i)];
            const std::string name = UpperCase(d.Name);
            if ((d.DataType == TFieldType::ftString || d.DataType == TFieldType::ftMemo ||
                 d.DataType == TFieldType::ftFloat) &&
                name.find("SEQ_NO") == std::string::npos && name.find("CODE") == std::string::npos)
                return i;
        }
        return -1;
    }
    void WriteFree(TMemTable& ds) {
        const int col = FreeColumn(ds);
        ASSERT_GE(col, 0) << ds.Name();
        if (ds.FieldDefs()[static_cast<std::size_t>(col)].DataType == TFieldType::ftFloat)
            ds.Fields(col).SetAsFloat(1000 + ++edits_);
        else
            ds.Fields(col).SetAsString("Changed" + std::to_string(++edits_));
    }

    void Change(TQuoteTable t, TChange c) {
        TMemTable& ds = Ds(t);
        switch (c) {
            case TChange::Insert:
                ds.Append();
                WriteFree(ds);
                ds.Post();
                break;
            case TChange::Edit:
                ds.Edit();
                WriteFree(ds);
                ds.Post();
                break;
            case TChange::Delete:
                ds.Delete();
                break;
        }
    }

    TQuoteTestEnvironment env_;
    TKDesignerQuoteDataEntity q_;
    int edits_ = 0;
};

TEST_P(QuoteTransactionTest, NestedRollbacksGiveBackRowsAndPlaces) {
    const auto [table, change] = GetParam();
    TMemTable& ds = Ds(table);
    if (ds.IsEmpty()) {  // a table the fixture leaves empty gets a row to edit or delete
        ds.Append();
        WriteFree(ds);
        ds.Post();
    }
    ASSERT_FALSE(ds.IsEmpty()) << QuoteTableName(table);
    const std::string before = Picture(), places = Positions();

    q_.StartTransaction();
    Change(table, change);
    const std::string outer = Picture(), outerPlaces = Positions();
    ASSERT_NE(outer, before);
    q_.StartTransaction();
    // Another kind of change in the nested one, and one in a table it hangs on.
    Change(table, change == TChange::Insert ? TChange::Edit : TChange::Insert);
    Change(TQuoteTable::RiderQXValues, TChange::Insert);
    ASSERT_NE(Picture(), outer);
    q_.Rollback();
    EXPECT_EQ(Picture(), outer);
    EXPECT_TRUE(q_.InTransaction());
    q_.Rollback();
    EXPECT_FALSE(q_.InTransaction());
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(Positions(), places);

    // A committed nested transaction is undone with the outer one.
    q_.StartTransaction();
    q_.StartTransaction();
    Change(table, change);
    q_.Commit();
    ASSERT_NE(Picture(), before);
    q_.Rollback();
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(Positions(), places);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TQuoteTable, TChange>>& info) {
    static const char* kinds[] = {"Insert", "Edit", "Delete"};
    return std::string(QuoteTableName(std::get<0>(info.param))) + "_" + kinds[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EveryTable, QuoteTransactionTest,
    ::testing::Combine(::testing::Values(TQuoteTable::Applicants, TQuoteTable::LifeRole, TQuoteTable::AppLifeRole,
                                         TQuoteTable::LifeAssureds, TQuoteTable::Benefits, TQuoteTable::RiderBenefits,
                                         TQuoteTable::LinkedBenefits, TQuoteTable::BenefitQXValues,
                                         TQuoteTable::RiderQXValues, TQuoteTable::LMRQuote, TQuoteTable::Quote,
                                         TQuoteTable::DOC),
                       ::testing::Values(TChange::Insert, TChange::Edit, TChange::Delete)),
    CaseName);

}  // namespace
}  // namespace vx
