// The Qt-free rules of the shared controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/core/codelist.h"
#include "app/controls/core/delayqueue.h"
#include "app/controls/core/fontrules.h"
#include "app/controls/core/glowrules.h"
#include "app/controls/core/keyboardoffset.h"
#include "app/controls/core/moneytext.h"
#include "app/controls/core/taborder.h"
#include "app/controls/core/windowlist.h"
#include "app/controls/core/tests/lookuplist.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::controls {
namespace {

// Shared by the money tests, whose expected texts rely on a blank between thousands and a comma
// before the decimals, as in 1 234,5 for 1234.5.
TFormatSettings AppFormat() { return ApplicationFormatSettings("R"); }

// A text that is not wholly a number gives 0, not the value of its leading digits: 12abc is 0
// rather than 12. Blanks and the backspace character do not count against it, so 1\b2 gives 12 and
// a 7 between blanks gives 7.
TEST(MoneyTextTest, ValueOfTheTextInTheProgramsFormat) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1 234,5", 1234.5}, {"abc", 0},         {"", 0},        {"   ", 0},      {"0", 0},
        {"1\b2", 12},        {"-12,25", -12.25}, {" 7 ", 7},     {"12abc", 0},   {"1 000 000,01", 1000000.01},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(MoneyTextValue(c.text, AppFormat()), c.value) << c.text;
    // Another format: its own thousand separator goes wherever it stands.
    TFormatSettings dot = AppFormat();
    dot.DecimalSeparator = '.';
    dot.ThousandSeparator = ',';
    EXPECT_DOUBLE_EQ(MoneyTextValue("1,234.5", dot), 1234.5);
    // The blank is dropped although this format groups with a comma, and the comma is dropped as
    // the thousand separator, so what remains is 12345.
    EXPECT_DOUBLE_EQ(MoneyTextValue("1 234,5", dot), 12345);
    // In the program's format the point is neither of the separators, so it makes the whole text
    // unreadable and the value 0.
    EXPECT_DOUBLE_EQ(MoneyTextValue("1.234,5", AppFormat()), 0);
}

// Unlike MoneyShownText, this form has no grouping and no padded decimals: 1500 gets no ,00 and
// 1234.5 no blank. The 0.1 case would fail if the inexact binary digits of the double reached the
// text.
TEST(MoneyTextTest, ValueWrittenInItsShortestForm) {
    EXPECT_EQ(MoneyValueText(1234.5, AppFormat()), "1234,5");
    EXPECT_EQ(MoneyValueText(1500, AppFormat()), "1500");
    EXPECT_EQ(MoneyValueText(0.1, AppFormat()), "0,1");
}

// With cents set, two decimals are shown even for a whole amount, so 1500 gives 1 500,00. Without
// it they appear only if the amount has cents after rounding: 25000.5 gives 25 000,50, while
// 25000.004 rounds to a whole amount and gives 25 000.
TEST(MoneyTextTest, ShownTextIsTheListsGroupedForm) {
    struct Case {
        double value;
        bool cents;
        const char* shown;
    } cases[] = {
        {1000000, false, "1 000 000"}, {35000, false, "35 000"},     {999, false, "999"},
        {25000.5, false, "25 000,50"}, {64.9, true, "64,90"},        {68.4, false, "68,40"},
        {517.79, true, "517,79"},      {1500, true, "1 500,00"},     {0, false, "0"},
        {0.05, false, "0,05"},         {25000.004, false, "25 000"}, {1234567890123, false, "1 234 567 890 123"},
    };
    for (const Case& c : cases) EXPECT_EQ(MoneyShownText(c.value, c.cents, AppFormat()), c.shown) << c.value;
}

// The text itself is compared, not its value, so 00 and 0,0 stay visible although they also amount
// to zero.
TEST(MoneyTextTest, OnlyALoneZeroIsHiddenAndOnlyWhenZeroIsNotAllowed) {
    EXPECT_TRUE(HidesLoneZero("0", false));
    EXPECT_FALSE(HidesLoneZero("0", true));
    for (const char* t : {"", "00", "0,0", " 0", "10"}) EXPECT_FALSE(HidesLoneZero(t, false)) << t;
}

// The cut comes before the filter: 9a8b7c6 with a limit of 2 is cut to 9a and then loses its
// letter, leaving 9, where filtering first would leave 98. The limit counts characters, not bytes,
// so of three accented letters of two bytes each a limit of 2 keeps four bytes.
TEST(MoneyTextTest, TypedTextIsCutAndFiltered) {
    struct Case {
        const char* text;
        // Zero means no limit, as the uncut abcdef shows.
        int max;
        TEditType type;
        // Matters for etValidChars, where an empty set lets nothing through; etNumeric keeps the
        // digits although its set is empty too.
        const char* valid;
        const char* result;
    } cases[] = {
        {"12ab3", 0, TEditType::etNumeric, "", "123"},
        {"abc", 0, TEditType::etValidChars, "", ""},
        {"a1b2", 0, TEditType::etValidChars, "ab", "ab"},
        {"abcdef", 3, TEditType::etString, "", "abc"},
        {"abc", 3, TEditType::etString, "", "abc"},
        {"abcdef", 0, TEditType::etString, "", "abcdef"},
        {"\xC3\xA9\xC3\xA8\xC3\xAA", 2, TEditType::etString, "", "\xC3\xA9\xC3\xA8"},
        {"\xC3\xA9x\xC3\xA8", 0, TEditType::etValidChars, "\xC3\xA8x", "x\xC3\xA8"},
        {"9a8b7c6", 2, TEditType::etNumeric, "", "9"},
        {"1 234,5", 0, TEditType::etMoney, "", "1 234,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterTypedText(c.text, c.max, c.type, c.valid), c.result) << c.text << " max " << c.max;
}

// An amount typed with thousands grouped in any common way is read as meant; what
// cannot be read so is refused with the reason, never read as another amount.
TEST(MoneyTextTest, AnAmountIsReadAsTheAdviserMeantItOrRefused) {
    // The cases fix how a mark is understood. If both marks occur, the last is the decimal one, so
    // 25,000.50 and 25.000,50 are the same amount. A lone mark before exactly three digits groups
    // thousands, as in 25,000, unless what precedes it rules that out: 0,500 starts with a zero,
    // 2500,000 has four digits in front, and 1 234,567 is already grouped by its blank, so there
    // the mark is decimal.
    struct Case {
        const char* text;
        bool read;
        double value;
        const char* refusal;  // a part of the reason
    } cases[] = {
        {"25,000.50", true, 25000.5, ""},
        {"25 000,50", true, 25000.5, ""},
        {"25.000,50", true, 25000.5, ""},
        {"25000,5", true, 25000.5, ""},
        {"25000.5", true, 25000.5, ""},
        {"25,000", true, 25000, ""},
        {"25.000", true, 25000, ""},
        {"1,000,000", true, 1000000, ""},
        {"1 000 000,01", true, 1000000.01, ""},
        {"1,5", true, 1.5, ""},
        {"0,500", true, 0.5, ""},
        {"2500,000", true, 2500, ""},
        {"1 234,567", true, 1234.567, ""},
        {"25,", true, 25, ""},
        {"-12,25", true, -12.25, ""},
        {"", true, 0, ""},
        {"1\b2", true, 12, ""},
        {"25\xC2\xA0" "000,50", true, 25000.5, ""},
        {"-2abc5e15,000.50", false, 0, "only digits, blanks"},
        {"12abc", false, 0, "only digits"},
        {"25,00,000", false, 0, "in threes"},
        {"1,2,3", false, 0, "in threes"},
        {"1,2.5", false, 0, "in threes"},
        {"1.000,000.5", false, 0, "in threes"},
        {",", false, 0, "is not an amount"},
        {"-", false, 0, "is not an amount"},
        {"12345678901234", false, 0, "at most 13 digits"},
        {"1 234 567 890 123 456", false, 0, "at most 13 digits"},
        {"1234567890123,99", true, 1234567890123.99, ""},
        {"0001234567890123", true, 1234567890123, ""},
    };
    for (const Case& c : cases) {
        // The limit of 13 counts digits before the decimals and skips leading zeros.
        // 1234567890123,99 passes with fifteen digits in all and 0001234567890123 passes with
        // sixteen, while 12345678901234 has fourteen that count and is refused.
        const TAmountReading r = ReadAmountText(c.text, AppFormat(), 13);
        EXPECT_EQ(r.Read, c.read) << c.text << ": " << r.Refusal;
        // A value and a reason exclude each other. Since an empty text is read as 0 and a refused
        // one also carries 0, Read is what tells the two apart, not Value.
        if (c.read) {
            EXPECT_DOUBLE_EQ(r.Value, c.value) << c.text;
            EXPECT_EQ(r.Refusal, "") << c.text;
        } else {
            // Searching for a part of the reason lets the wording around it change without
            // breaking the cases.
            EXPECT_NE(r.Refusal.find(c.refusal), std::string::npos) << c.text << ": " << r.Refusal;
            EXPECT_DOUBLE_EQ(r.Value, 0) << c.text;
        }
    }
    EXPECT_TRUE(ReadAmountText("12345678901234567", AppFormat(), 0).Read);  // no limit
    // While typing, a text on its way to an amount is taken; a letter or a digit too many
    // is not.
    EXPECT_EQ(MoneyTypingNotice("25,00", AppFormat(), 13), "");
    // Grouping is not judged while typing: the groups 00 and 0 are not in threes, yet there is no
    // notice, whereas ReadAmountText refuses 1,2,3.
    EXPECT_EQ(MoneyTypingNotice("25,00,0", AppFormat(), 13), "");
    EXPECT_NE(MoneyTypingNotice("25a", AppFormat(), 13).find("only digits"), std::string::npos);
    // The sign gets a notice here although ReadAmountText reads -12,25 as a negative amount, so
    // the two functions do not accept the same texts.
    EXPECT_EQ(MoneyTypingNotice("-5", AppFormat(), 13), "An amount cannot be negative.");
    EXPECT_EQ(MoneyTypingNotice("12345678901234", AppFormat(), 13),
              "An amount has at most 13 digits before its decimals.");
}

// A field whose typing rules change what was typed says which rule did.
TEST(MoneyTextTest, ATypingRuleThatChangesTheTextSaysWhich) {
    // An empty notice means that no rule changed the text: BRK123 has exactly six characters and
    // fits. Where two rules are broken both are named, the length first, joined by a blank;
    // A1234567 is eight characters long and also holds a letter.
    struct Case {
        const char* typed;
        int max;
        TEditType type;
        // A set holding just the ten digits is worded like etNumeric, as only digits; the set ab
        // is spelled out in the notice, and an empty set says that nothing can be entered.
        const char* valid;
        const char* notice;
    } cases[] = {
        {"BRK12345", 6, TEditType::etString, "", "At most 6 characters can be entered here."},
        {"BRK123", 6, TEditType::etString, "", ""},
        {"WB001", 6, TEditType::etValidChars, "0123456789", "Only digits can be entered here."},
        {"FSP1", 32, TEditType::etNumeric, "", "Only digits can be entered here."},
        {"A1234567", 6, TEditType::etNumeric, "",
         "At most 6 characters can be entered here. Only digits can be entered here."},
        {"a1b", 0, TEditType::etValidChars, "ab", "Only these characters can be entered here: ab."},
        {"x", 0, TEditType::etValidChars, "", "Nothing can be entered here."},
        {"1234", 0, TEditType::etNumeric, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedTextNotice(c.typed, c.max, c.type, c.valid), c.notice) << c.typed;
}

TEST(GlowRulesTest, ChangeAndSwitch) {
    // A glow needs both arguments; either one alone leaves the control without it.
    EXPECT_TRUE(GlowAfterChange(true, true));
    EXPECT_FALSE(GlowAfterChange(true, false));
    EXPECT_FALSE(GlowAfterChange(false, true));
    // Switching validation off clears the glow even if a value is missing, and switching it on
    // with a value missing lights it. The controls differ when it is switched on and nothing is
    // missing: Edit and ComboBox keep the glow they had, while RadioButton drops it.
    struct Case {
        TGlowControl control;
        // The glow at the moment of the switch is an input, because some controls keep it.
        bool on, missing, before, after;
    } cases[] = {
        {TGlowControl::Edit, true, true, false, true},      {TGlowControl::Edit, true, false, true, true},
        {TGlowControl::Edit, true, false, false, false},    {TGlowControl::Edit, false, true, true, false},
        {TGlowControl::ComboBox, true, true, false, true},  {TGlowControl::ComboBox, false, true, true, false},
        {TGlowControl::ComboBox, true, false, true, true},  {TGlowControl::RadioButton, true, false, true, false},
        {TGlowControl::RadioButton, true, true, false, true}, {TGlowControl::CheckBox, false, true, true, false},
        {TGlowControl::CheckBox, true, true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlowAfterValidationSwitch(c.control, c.on, c.missing, c.before), c.after)
            << static_cast<int>(c.control) << c.on << c.missing << c.before;
}

// In the case with an unnamed child, child 0 goes in and child 1 is appended, giving 0, 1. Child 2
// at height 5 lies above child 0 and goes to the front, giving 2, 0, 1. Child 3 at height 20 finds
// no entry lower than itself and goes to the end.
TEST(TabOrderTest, ByPositionWithUnnamedChildrenWhereTheyAreMet) {
    // Two named at the same height: left to right whatever their child order.
    EXPECT_EQ(TabOrderByPosition({{true, 200, 10}, {true, 10, 10}}), (std::vector<int>{1, 0}));
    // Rows first, then columns; equal places keep child order.
    EXPECT_EQ(TabOrderByPosition({{true, 0, 50}, {true, 0, 10}, {true, 30, 10}, {true, 30, 10}}),
              (std::vector<int>{1, 2, 3, 0}));
    // An unnamed child is appended when met; later named ones are still compared with it.
    EXPECT_EQ(TabOrderByPosition({{true, 0, 10}, {false, 0, 0}, {true, 0, 5}, {true, 0, 20}}),
              (std::vector<int>{2, 0, 1, 3}));
    // Once collected, the unnamed child counts with its own position: its height 100 is greater
    // than 50, so the named child goes before it.
    EXPECT_EQ(TabOrderByPosition({{false, 0, 100}, {true, 0, 50}}), (std::vector<int>{1, 0}));
    EXPECT_TRUE(TabOrderByPosition({}).empty());
}

// A label gets the larger of its two sizes, so 10 is raised to 13 and 20 stays.
TEST(FontRulesTest, LabelsAreRaisedNeverLoweredAndTabsSizedByStyle) {
    EXPECT_EQ(LabelFontSize(10, 13), 13);
    EXPECT_EQ(LabelFontSize(20, 13), 20);
    EXPECT_EQ(LabelFontSize(13, 13), 13);
    const TDefaultFont font;
    EXPECT_EQ(font.Family, "DejaVu Sans");
    EXPECT_EQ(TabItemFont("corvanetabstyleprimary", false, font).Size, 15);
    EXPECT_EQ(TabItemFont("corvanetabstylesecondary", true, font).Size, 14);
    // An empty style name is allowed and gives the same size as the secondary style.
    EXPECT_EQ(TabItemFont("", false, font).Size, 14);
    EXPECT_TRUE(TabItemFont("corvanetabstylesecondary", true, font).Bold);
    EXPECT_FALSE(TabItemFont("corvanetabstyleprimary", false, font).Bold);
}

TEST(WindowListTest, MainWindowAndUnregistering) {
    // Only the addresses are used, as window handles, so the variables need no values. The
    // stranger is never registered.
    int a, b, c, stranger;
    TWindowList list;
    EXPECT_EQ(list.GetMainWindow(), nullptr);
    list.RegisterWindow(&a, false);
    list.RegisterWindow(&b, true);
    list.RegisterWindow(&c, false);
    EXPECT_EQ(list.GetMainWindow(), &b);
    // Unregistering an unknown handle must change neither the list nor the main window.
    list.UnregisterWindow(&stranger);
    EXPECT_EQ(list.Windows().size(), 3u);
    EXPECT_EQ(list.GetMainWindow(), &b);
    // An earlier window leaving does not make another one the main window.
    list.UnregisterWindow(&a);
    // The main window has moved from index 1 to index 0 here, so an index kept from its
    // registration would now lead to the third window.
    EXPECT_EQ(list.GetMainWindow(), &b);
    list.UnregisterWindow(&b);
    // No other window is promoted when the main one leaves, although one is still registered.
    EXPECT_EQ(list.GetMainWindow(), nullptr);
    EXPECT_EQ(list.Windows(), (std::vector<TWindowList::THandle>{&c}));
}

TEST(WindowListTest, OnlyTheFirstEntryOfAWindowLeaves) {
    int a, b;
    TWindowList list;
    list.RegisterWindow(&a, false);
    list.RegisterWindow(&b, true);
    list.RegisterWindow(&a, false);
    // The list holds the first window twice, around the second. One call removes one entry, so a
    // window registered twice must be unregistered twice to disappear.
    list.UnregisterWindow(&a);
    EXPECT_EQ(list.Windows(), (std::vector<TWindowList::THandle>{&b, &a}));
    EXPECT_EQ(list.GetMainWindow(), &b);
}

TEST(WindowListTest, KeepInFrontShowsTheNewestWhenAnotherIsInFront) {
    int main, editor;
    TWindowList list;
    // The argument is the window now in front and the result the one to bring forward. Null means
    // nothing is to be done: no window is registered, none is in front, or the newest is there
    // already.
    EXPECT_EQ(list.KeepInFrontTarget(&main), nullptr);
    list.RegisterWindow(&main, true);
    list.RegisterWindow(&editor, false);
    EXPECT_EQ(list.KeepInFrontTarget(nullptr), nullptr);
    EXPECT_EQ(list.KeepInFrontTarget(&editor), nullptr);
    EXPECT_EQ(list.KeepInFrontTarget(&main), &editor);
}

TEST(DelayQueueTest, ShorterWaitsRunFirstAndEqualWaitsInOrderAdded) {
    TDelayQueue q;
    std::vector<std::string> ran;
    q.Add(350, [&] { ran.push_back("350"); });
    q.Add(10, [&] { ran.push_back("10"); });
    q.Add(10, [&] { ran.push_back("10b"); });
    q.Add(0, [&] { ran.push_back("0"); });
    // A wait of 0 does not run the step inside Add; all four are pending until the clock is
    // advanced.
    EXPECT_EQ(q.Pending(), 4);
    EXPECT_EQ(q.Advance(9), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"0"}));
    EXPECT_EQ(q.Advance(1), 2);
    EXPECT_EQ(q.Now(), 10);
    // The clock stands at 349 now, one short of the last step, which pins down that a step runs
    // exactly when its wait is over and not earlier.
    EXPECT_EQ(q.Advance(339), 0);
    EXPECT_EQ(q.Advance(1), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"0", "10", "10b", "350"}));
    EXPECT_EQ(q.Pending(), 0);
}

// While a step runs, Now is the time it fell due, not the time Advance is heading for. The outer
// step therefore sees 100 during an advance to 200, its follow-up falls due at 150 and still runs
// in the same call, and the other one waits until 600.
TEST(DelayQueueTest, StepsScheduledByStepsRunWhenTheyFallDue) {
    TDelayQueue q;
    std::vector<std::int64_t> at;
    q.Add(100, [&] {
        at.push_back(q.Now());
        // These steps run after the outer one has returned. That works because what they capture
        // by reference belongs to the test body, not to the outer step.
        q.Add(50, [&] { at.push_back(q.Now()); });
        q.Add(500, [&] { at.push_back(q.Now()); });
    });
    EXPECT_EQ(q.Advance(200), 2);
    EXPECT_EQ(at, (std::vector<std::int64_t>{100, 150}));
    EXPECT_EQ(q.Pending(), 1);
    // RunAll takes the clock forward to the remaining step, so it sees 600 although Advance
    // stopped at 200.
    EXPECT_EQ(q.RunAll(), 1);
    EXPECT_EQ(at.back(), 600);
}

TEST(KeyboardOffsetTest, LiftsOnlyAControlTheKeyboardCovers) {
    // The sides are given as left, top, right, bottom, so the keyboard begins at height 400.
    const TRectD keyboard{0, 400, 800, 600};
    // Covered: lifted by its bottom minus the keyboard's top.
    EXPECT_EQ(KeyboardViewportOffset(TRectD{10, 380, 200, 420}, 0, keyboard), 20.0);
    // Above the keyboard, or nothing focused: back to the top.
    EXPECT_FALSE(KeyboardViewportOffset(TRectD{10, 100, 200, 140}, 0, keyboard));
    EXPECT_FALSE(KeyboardViewportOffset(std::nullopt, 0, keyboard));
    // A control ending at the keyboard's top is not covered.
    EXPECT_FALSE(KeyboardViewportOffset(TRectD{10, 360, 200, 400}, 0, keyboard));
    // The content is extended but not shortened: 500 grows to 800, while 900 reaches far enough
    // and stays. With the flag off, or with 0 as the third argument, the bottom is returned as it
    // came.
    EXPECT_EQ(ContentBottomForKeyboard(500, true, 400, 600), 800);
    EXPECT_EQ(ContentBottomForKeyboard(900, true, 400, 600), 900);
    EXPECT_EQ(ContentBottomForKeyboard(500, false, 400, 600), 500);
    EXPECT_EQ(ContentBottomForKeyboard(500, true, 0, 600), 500);
}

class CodeListTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so the environment exists before the body
    // starts. The lists are locals of the body and are destroyed before it.
    vx::testing::TQuoteTestEnvironment env_;
};

TEST_F(CodeListTest, CodesAreReadAndWrittenByItem) {
    auto list = testing::LookupList({{"M", "Monthly"}, {"Q", "Quarterly"}, {"Y", "Yearly"}});
    // A row that does not exist gives Null, be it -1, one past the last row or a row of no list,
    // so a caller can pass a combo's selection without checking it.
    EXPECT_TRUE(CodeOfItem(list.get(), -1, "CODE").IsNull());
    EXPECT_TRUE(CodeOfItem(nullptr, 0, "CODE").IsNull());
    EXPECT_TRUE(CodeOfItem(list.get(), 3, "CODE").IsNull());
    EXPECT_EQ(CodeOfItem(list.get(), 0, "CODE").AsString(), "M");
    EXPECT_EQ(CodeOfItem(list.get(), 2, "CODE").AsString(), "Y");
    EXPECT_EQ(ItemOfCode(*list, "CODE", TValue("Q")), 1);
    // Codes are compared with regard to case, and -1 reports that no row has the code.
    EXPECT_EQ(ItemOfCode(*list, "CODE", TValue("q")), -1);
    EXPECT_EQ(SelectionAfterCodeWritten(list.get(), 0, "CODE", TValue("Y")), 2);
    // An unknown code leaves the selection on row 1 instead of clearing it.
    EXPECT_EQ(SelectionAfterCodeWritten(list.get(), 1, "CODE", TValue("X")), 1);
    // Nothing selected, or no list: the selection stays.
    EXPECT_EQ(SelectionAfterCodeWritten(list.get(), -1, "CODE", TValue("Y")), -1);
    EXPECT_EQ(SelectionAfterCodeWritten(nullptr, 0, "CODE", TValue("Y")), 0);
}

// The fallback to the only row needs both the flag and a list of exactly one row. The unknown code
// X selects row 0 in the list of one with the flag set, but nothing without the flag, and nothing
// in the list of three.
TEST_F(CodeListTest, FillSelectsTheBoundCodeOrTheOnlyRow) {
    auto three = testing::LookupList({{"M", "Monthly"}, {"Q", "Quarterly"}, {"Y", "Yearly"}});
    TComboFill f = FillFromList(*three, "CODE", "DESCR", TValue("Y"), false);
    EXPECT_EQ(f.Items, (std::vector<std::string>{"Monthly", "Quarterly", "Yearly"}));
    EXPECT_EQ(f.Selected, 2);
    EXPECT_EQ(FillFromList(*three, "CODE", "DESCR", TValue("X"), true).Selected, -1);
    EXPECT_EQ(FillFromList(*three, "CODE", "DESCR", TValue::Null(), true).Selected, -1);
    auto one = testing::LookupList({{"S", "Single"}});
    EXPECT_EQ(FillFromList(*one, "CODE", "DESCR", TValue("X"), true).Selected, 0);
    EXPECT_EQ(FillFromList(*one, "CODE", "DESCR", TValue("X"), false).Selected, -1);
    auto none = testing::LookupList({});
    // An empty list has no only row, so the flag must not produce a selection of 0 here.
    f = FillFromList(*none, "CODE", "DESCR", TValue("X"), true);
    EXPECT_TRUE(f.Items.empty());
    EXPECT_EQ(f.Selected, -1);
}

}  // namespace
}  // namespace vx::controls
