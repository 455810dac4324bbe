// The property descriptors against the schema of the application database the
// build makes, and the index table against the declarations.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/sqlite.h"
#include "platform/textfmt.h"
#include "quotemodel/quoteproperties.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

// Opens the application database made by the build and looks up its columns. Table structures are
// kept after the first look, as many descriptors share a table.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        TConnectionOptions o;
        // Read-only, so the checks cannot alter a database that other tests use too.
        o.Mode = TOpenMode::ReadOnly;
        db_.Open(testing::TQuoteTestEnvironment::ShippedApplicationDatabase(), o);
    }
    // Finds a column without regard to case, or returns null when the table or the column is
    // missing. The pointer leads into structures_, and stays good while further tables are added
    // because a map does not move its entries.
    const TFieldDef* Column(std::string_view table, std::string_view column) {
        auto& defs = structures_[std::string(table)];
        // An empty structure counts as not yet read, so a table that does not exist is asked for
        // again on each call.
        if (defs.empty()) defs = db_.TableStructure(table);
        for (const auto& d : defs)
            if (SameText(d.Name, column)) return &d;
        return nullptr;
    }
    TSQLiteConnection db_;
    std::map<std::string, std::vector<TFieldDef>> structures_;
};

// Whether a column's declared type can hold the property's values as the property
// reads and writes them.
bool TypeFits(TQuotePropType p, TFieldType f) {
    // There is no default branch, so a compiler can warn when a new property type is not handled;
    // such a value would end at the false below.
    switch (p) {
        case TQuotePropType::Text: return f == TFieldType::ftString || f == TFieldType::ftMemo;
        case TQuotePropType::Float: return f == TFieldType::ftFloat;
        case TQuotePropType::DateTime: return f == TFieldType::ftDateTime || f == TFieldType::ftDate;
        // A Boolean over a text column reads "T"/"Y" as true (special_quote, IS_TEMPLATE).
        case TQuotePropType::Boolean:
            return f == TFieldType::ftBoolean || f == TFieldType::ftString;
        // Integer widths are not compared: an Int16 property over an ftLargeint column passes,
        // while one over ftFloat does not.
        case TQuotePropType::Int16:
        case TQuotePropType::Int32:
        case TQuotePropType::Int64:
        case TQuotePropType::UInt64:
            return f == TFieldType::ftSmallint || f == TFieldType::ftInteger || f == TFieldType::ftLargeint ||
                   f == TFieldType::ftLargeUint;
    }
    return false;
}

// Walks through all descriptors and follows each to its source table, its column and the column's
// type. The trace adds the property's index and name to a failure, since the same lines run for
// each property.
TEST_F(SchemaTest, EveryDescriptorNamesAColumnOfItsTableWithAFittingType) {
    for (const TQuotePropertyDescriptor& d : kQuoteProperties) {
        SCOPED_TRACE(std::to_string(d.Index) + " " + std::string(d.Name));
        const std::string_view source = QuoteTableSpec(d.Table).SourceTable;
        // A missing table ends the whole test here, so the descriptors after it are not checked in
        // that run.
        ASSERT_FALSE(db_.TableStructure(source).empty()) << "table " << source;
        const TFieldDef* col = Column(source, d.Column);
        // Must be a fatal check, because the next step reads through the pointer.
        ASSERT_NE(col, nullptr) << source << "." << d.Column;
        EXPECT_TRUE(TypeFits(d.Type, col->DataType))
            << source << "." << d.Column << " is " << FieldTypeName(col->DataType) << " for a "
            << QuotePropTypeName(d.Type) << " property";
    }
}

// Lists columns by table and name, so a renamed or dropped column is noticed here whether or not a
// descriptor refers to it.
TEST_F(SchemaTest, KeyAndDefaultColumnsTheModelWritesExist) {
    const std::vector<std::pair<std::string, std::string>> columns{
        {"QUOTE_CLIENT_ROLE", "QUOTE_CLIENT_SEQ_NO"}, {"QUOTE_CLIENT_ROLE", "CLIENT_ROLE"},
        {"QUOTE_CLIENT_ROLE", "QUOTE_CODE"},          {"QUOTE_CLIENT", "SEQ_NO"},
        {"QUOTE_CLIENT", "OVALIS_NEW_APP"},           {"LMR_BENEFIT", "BENEFIT_NO"},
        {"LMR_BENEFIT", "quote_code"},                {"LMR_RIDER_BENEFIT", "LIFE_ASSURED_SEQ_NO"},
        {"LMR_RIDER_BENEFIT", "BENEFIT_SEQ_NO"},      {"LMR_RIDER_BENEFIT", "BENEFIT_NO"},
        {"LMR_RIDER_BENEFIT", "RIDER_BENEFIT_EXTRA_DESC"},
        {"LMR_LINKED_BENEFIT", "benefit_seq_no"},    {"LMR_BENEFIT_QXVALUES", "LIFE_ASSURED_SEQ_NO"},
        {"LMR_BENEFIT_QXVALUES", "BENEFIT_SEQ_NO"},   {"LMR_BENEFIT_QXVALUES", "QXNr"},
        {"LMR_RIDER_QXVALUES", "RIDER_SEQ_NO"},       {"LMR_RIDER_QXVALUES", "QXNr"},
        {"DOC", "CREATE_TIME"},                       {"DOC", "READ_ONLY"},
        {"DOC", "VIA_ZAZIZOVIZ"},                     {"DOC", "ZAZIZOVIZ_REQUIRE_VALIDATION"},
        {"QUOTE", "code"},                            {"QUOTE", "requirement_code"},
        {"LMR_QUOTE", "quote_code"},
    };
    // Not fatal, so one run reports all the missing columns.
    for (const auto& [table, column] : columns) EXPECT_NE(Column(table, column), nullptr) << table << "." << column;
}

TEST(PropertyTable, IndexesNamesAndSharedColumns) {
    // The indexes run from 0 to 283, which is 284 numbers. Two of them, 100 and 119, are unused,
    // and that leaves 282.
    EXPECT_EQ(kQuotePropertyCount, 282u);
    std::set<int> indexes;
    std::set<std::string_view> names;
    for (const auto& d : kQuoteProperties) {
        // The insert reports false when the value is already in the set, which is how a repeated
        // index or name shows up.
        EXPECT_TRUE(indexes.insert(d.Index).second) << "index " << d.Index << " twice";
        EXPECT_TRUE(names.insert(d.Name).second) << d.Name << " twice";
        // Addresses are compared, so the lookup has to return the table's own entry. Two
        // properties with one name would break the lookup by name for one of them.
        EXPECT_EQ(FindQuoteProperty(d.Index), &d);
        EXPECT_EQ(FindQuotePropertyByName(d.Name), &d);
    }
    // The set is sorted, so its first and last entries are the lowest and highest index.
    EXPECT_EQ(*indexes.begin(), 0);
    EXPECT_EQ(*indexes.rbegin(), 283);
    EXPECT_EQ(FindQuoteProperty(100), nullptr);
    EXPECT_EQ(FindQuoteProperty(119), nullptr);
    // One below and one above the valid range must give null and not read outside the table.
    EXPECT_EQ(FindQuoteProperty(-1), nullptr);
    EXPECT_EQ(FindQuoteProperty(284), nullptr);
    EXPECT_EQ(FindQuotePropertyByName("NoSuchProperty"), nullptr);

    // Spot checks against the published layout that other parts rely on.
    struct Case {
        int index;
        std::string_view name, dataset, column;
        TQuotePropType type;
    };
    // Column names cannot be worked out from property names: LifeAssuredHasImpairment is kept in
    // FITNESS_OLYMPIC_DISTANCE, and the column of index 117 ends in DISCOUN. The expected values
    // are therefore written out in full.
    const Case cases[] = {
        {0, "InceptionDate", "LMRQuote", "inception_date", TQuotePropType::DateTime},
        {34, "BenefitInsuredAmount", "Benefits", "insured_amount", TQuotePropType::Float},
        {117, "TotalProductGuaranteeDiscount", "LMRQuote", "TOTAL_PRODUCT_GUARANTEE_DISCOUN", TQuotePropType::Float},
        {137, "LifeAssuredCRMClientID", "LifeAssureds", "CRMCLIENTID", TQuotePropType::Int64},
        {190, "LifeAssuredNumberOfEmployees", "LifeAssureds", "NUMBEROFEMPLOYEES", TQuotePropType::UInt64},
        {196, "InsurableInterestSubcode", "LMRQuote", "insurable_interest_subcode", TQuotePropType::Int32},
        {220, "Code", "DOC", "DOC_CODE", TQuotePropType::Text},
        {227, "IsTemplate", "DOC", "IS_TEMPLATE", TQuotePropType::Boolean},
        {248, "LifeAssuredHasImpairment", "LifeAssureds", "FITNESS_OLYMPIC_DISTANCE", TQuotePropType::Text},
        {282, "LinkedBenefitSeqNo", "LinkedBenefits", "benefit_seq_no", TQuotePropType::Text},
        {283, "BenefitIsWholeLifeIP", "Benefits", "ISWHOLELIFE_IP", TQuotePropType::Boolean},
    };
    for (const auto& c : cases) {
        const auto* d = FindQuoteProperty(c.index);
        ASSERT_NE(d, nullptr) << c.index;
        EXPECT_EQ(d->Name, c.name);
        EXPECT_EQ(d->DatasetName(), c.dataset);
        EXPECT_EQ(d->FieldName(), c.column);
        EXPECT_EQ(d->Type, c.type);
    }
    // Checked while compiling, so a named constant that drifts from its number stops the build.
    // The 34 is the same index as in the list of cases.
    static_assert(TQuoteProp::BenefitInsuredAmount == 34);
    static_assert(TQuoteProp::PolicyConforming == 161);
    EXPECT_EQ(FindQuoteProperty(TQuoteProp::OtherMaturityDate)->Access, TQuotePropAccess::ReadOnly);
    EXPECT_EQ(FindQuoteProperty(TQuoteProp::GetTermTypeTemp)->Access, TQuotePropAccess::ReadOnly);
    EXPECT_EQ(FindQuoteProperty(TQuoteProp::RiderBenefitTemporaryCode)->Access, TQuotePropAccess::ReadOnly);

    // Columns that serve two properties.
    EXPECT_EQ(FindQuoteProperty(4)->Column, FindQuoteProperty(123)->Column);
    // Only the column names are compared here, not the tables they belong to.
    EXPECT_EQ(FindQuoteProperty(78)->Column, FindQuoteProperty(204)->Column);
    EXPECT_EQ(FindQuoteProperty(239)->Column, FindQuoteProperty(240)->Column);
    EXPECT_EQ(FindQuoteProperty(126)->Column, FindQuoteProperty(203)->Column);
}

TEST(PropertyTable, ByNameReachesEveryIndexedProperty) {
    // No database is opened for this entity, so the kind of a property must be known from its name
    // alone.
    TKDesignerQuoteDataEntity q;
    for (const auto& d : kQuoteProperties) {
        EXPECT_NE(q.PropertyKind(d.Name), TPropertyKind::None) << d.Name;
    }
    EXPECT_EQ(q.PropertyKind("Changed"), TPropertyKind::Boolean);
    EXPECT_EQ(q.PropertyKind("LifeAssuredEducation"), TPropertyKind::Int32);
    EXPECT_EQ(q.PropertyKind("LifeAssuredCRMClientID"), TPropertyKind::Int64);
    // An unknown name gives None, which is what makes the check in the loop above meaningful.
    EXPECT_EQ(q.PropertyKind("NoSuchProperty"), TPropertyKind::None);
}

}  // namespace
}  // namespace vx
