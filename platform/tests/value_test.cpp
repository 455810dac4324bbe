/*
 * Pins down how a variant value turns into text, numbers, booleans and dates, and how two such
 * values compare. The conversions depend on the global format settings, so the fixture sets these
 * before each test body and every expected text is written in that format. Text that cannot be
 * converted must raise an error, while empty and null values read as an empty text or zero.
 */
#include <gtest/gtest.h>

#include "platform/formatsettings.h"
#include "platform/value.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

// Runs a test with the application's comma-decimal format and puts the old one back.
class ValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = ' ';
        FormatSettings().ShortDateFormat = "yyyy-mm-dd";
        FormatSettings().DateSeparator = '-';
        FormatSettings().LongTimeFormat = "hh:nn:ss";
    }
    // Built with the fixture, so before SetUp runs: it holds the settings as they were before the
    // test changed them.
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
};

TEST_F(ValueTest, TextOfEachKind) {
    EXPECT_EQ(TValue().AsString(), "");
    EXPECT_EQ(TValue::Null().AsString(), "");
    EXPECT_EQ(TValue(true).AsString(), "True");
    EXPECT_EQ(TValue(false).AsString(), "False");
    EXPECT_EQ(TValue(-42).AsString(), "-42");
    EXPECT_EQ(TValue(2.5).AsString(), "2,5");
    EXPECT_EQ(TValue(1e15).AsString(), "1E15");
    EXPECT_EQ(TValue("abc").AsString(), "abc");
    EXPECT_EQ(TValue::FromDateTime(EncodeDate(2021, 11, 17)).AsString(), "2021-11-17");
    // The time follows the date here; the pure date above, whose time part is zero, prints without
    // one.
    EXPECT_EQ(TValue::FromDateTime(EncodeDateTime(2021, 11, 17, 8, 5, 9, 0)).AsString(),
              "2021-11-17 08:05:09");
}

TEST_F(ValueTest, NumbersFromText) {
    EXPECT_DOUBLE_EQ(TValue("2,5").AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(TValue(" -3 ").AsFloat(), -3.0);
    EXPECT_EQ(TValue("123").AsInteger(), 123);
    EXPECT_EQ(TValue("2,5").AsInteger(), 2);  // halves to even
    EXPECT_EQ(TValue("3,5").AsInteger(), 4);
    EXPECT_EQ(TValue(2.5).AsInteger(), 2);
    EXPECT_EQ(TValue(-2.5).AsInteger(), -2);
    // True counts as -1, not 1, which also decides the ordering of booleans in the Compare test.
    EXPECT_EQ(TValue(true).AsInteger(), -1);
    EXPECT_TRUE(TValue("True").AsBoolean());
    EXPECT_FALSE(TValue("false").AsBoolean());
    EXPECT_TRUE(TValue("7").AsBoolean());
    EXPECT_EQ(TValue().AsInteger(), 0);
    EXPECT_DOUBLE_EQ(TValue::Null().AsFloat(), 0.0);
}

TEST_F(ValueTest, TextThatIsNoNumberRaisesCastError) {
    // Caught by hand because the message text is checked as well as the type.
    try {
        (void)TValue("abc").AsFloat();
        FAIL() << "no error";
    } catch (const EVariantTypeCastError& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Double)");
    }
    EXPECT_THROW((void)TValue("2.5").AsFloat(), EVariantTypeCastError);  // wrong separator
    EXPECT_THROW((void)TValue("x1").AsInteger(), EVariantTypeCastError);
    EXPECT_THROW((void)TValue("maybe").AsBoolean(), EVariantTypeCastError);
    EXPECT_THROW((void)TValue("not a date").AsDateTime(), EVariantTypeCastError);
}

TEST_F(ValueTest, DateFromText) {
    EXPECT_DOUBLE_EQ(TValue("2021-11-17").AsDateTime(), EncodeDate(2021, 11, 17));
    EXPECT_DOUBLE_EQ(TValue(44517.5).AsDateTime(), 44517.5);
}

// A result of 1 means either greater or unequal without an order: empty against 0 gives 1 both
// ways round. The function is therefore no valid ordering for a sort of mixed values.
TEST_F(ValueTest, Compare) {
    struct Case {
        TValue a, b;
        int expected;
    };
    const Case cases[] = {
        {TValue(), TValue(), 0},
        {TValue::Null(), TValue::Null(), 0},
        {TValue(), TValue::Null(), 1},
        {TValue(), TValue(0), 1},
        {TValue(0), TValue(), 1},
        {TValue(""), TValue(), 1},
        {TValue(1), TValue(1.0), 0},
        {TValue(1), TValue(2), -1},
        {TValue(2.5), TValue(2), 1},
        {TValue("5"), TValue(5), 0},
        {TValue(5), TValue("5,0"), 0},
        {TValue(5), TValue("6"), -1},
        {TValue("abc"), TValue(5), 1},  // cannot be compared: unequal
        {TValue("a"), TValue("b"), -1},
        {TValue("a"), TValue("A"), 1},  // texts compare exactly
        {TValue("x"), TValue("x"), 0},
        {TValue(true), TValue("True"), 0},
        {TValue(true), TValue(false), -1},
        {TValue(true), TValue(-1), 0},
        {TValue(9007199254740993LL), TValue(9007199254740992LL), 1},  // exact as integers
    };
    // The integer pair differs by one at 2^53, where a double can no longer tell the two apart;
    // comparing them as doubles would give 0.
    for (const Case& c : cases) {
        EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected)
            << "'" << c.a.AsString() << "' vs '" << c.b.AsString() << "'";
    }
    EXPECT_TRUE(VarSameValue(TValue(3), TValue("3")));
    // Two texts compare as texts, so "3" and "3,0" differ although both read as 3. A number on one
    // side makes the comparison numeric.
    EXPECT_FALSE(VarSameValue(TValue("3"), TValue("3,0")));
}

}  // namespace
}  // namespace vx
