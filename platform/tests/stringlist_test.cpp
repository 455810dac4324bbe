/*
 * Checks how TStringList reads and writes name=value lines, text with line breaks, and delimited
 * or comma text, and how it edits its entries. Tables pin down single cases; after them random
 * lists go through a write and a read, and a plain vector serves as a model for SetValues.
 * Delimiter, QuoteChar and StrictDelimiter are settings of the list and are not stored in the
 * text, so a test that reads delimited text back sets them on the second list before it parses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

// Adds each line as it is, without parsing, so items with delimiters, quotes or blanks reach the
// list unchanged.
TStringList ListOf(const Lines& lines) {
    TStringList l;
    for (const std::string& s : lines) l.Add(s);
    return l;
}

TEST(StringList, NamesAndValuesSplitAtFirstSeparator) {
    TStringList l = ListOf({"Key=a=b", "plain", "=noname", "Other="});
    EXPECT_EQ(l.Names(0), "Key");
    EXPECT_EQ(l.ValueFromIndex(0), "a=b");
    // Without a separator both halves are empty, while "=noname" below has an empty name and still
    // gives its value.
    EXPECT_EQ(l.Names(1), "");
    EXPECT_EQ(l.ValueFromIndex(1), "");
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.ValueFromIndex(2), "noname");
    EXPECT_EQ(l.Values("KEY"), "a=b");  // names ignore case
    EXPECT_EQ(l.IndexOfName("other"), 3);
    EXPECT_EQ(l.IndexOfName("plain"), -1);  // a line without separator has no name
    EXPECT_EQ(l.Values("missing"), "");
    EXPECT_EQ(l.IndexOf("PLAIN"), 1);

    // The separator is looked up when a line is read, not when it is added. With ':' the line
    // "x:1=2" has the name "x", and '=' is part of the value.
    l.NameValueSeparator = ':';
    l.Add("x:1=2");
    EXPECT_EQ(l.Values("X"), "1=2");
}

TEST(StringList, SetValuesReplacesAppendsAndDeletesOnEmpty) {
    TStringList l = ListOf({"A=1", "b=2", "C=3"});
    l.SetValues("B", "two");  // replaced in place, written with the given name
    l.SetValues("D", "4");    // appended
    EXPECT_EQ(l.Items(), (Lines{"A=1", "B=two", "C=3", "D=4"}));
    l.SetValues("a", "");  // empty value deletes the line
    l.SetValues("zz", "");  // absent and empty: nothing happens
    EXPECT_EQ(l.Items(), (Lines{"B=two", "C=3", "D=4"}));

    // The name is kept and only the value changes: "C=3" becomes "C=three". An empty value deletes
    // the line, so the lines after it move down by one index.
    l.SetValueFromIndex(1, "three");
    EXPECT_EQ(l[1], "C=three");
    l.SetValueFromIndex(0, "");
    EXPECT_EQ(l.Items(), (Lines{"C=three", "D=4"}));
}

TEST(StringList, DuplicateNamesReadTheFirst) {
    TStringList l = ListOf({"k=first", "K=second"});
    EXPECT_EQ(l.Values("k"), "first");
    // Only the first line that matches is written. The second one, equal but for case, stays
    // hidden behind it.
    l.SetValues("k", "new");
    EXPECT_EQ(l.Items(), (Lines{"k=new", "K=second"}));
}

TEST(StringList, TextSplitsAtEveryLineBreakKind) {
    struct Case {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},  // a trailing break adds no empty line
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},  // LF then CR are two breaks
    };
    for (const Case& c : cases) {
        TStringList l;
        // The old line shows that SetText replaces the contents, even for an empty text, which
        // must leave no lines.
        l.Add("old");
        l.SetText(c.text);
        EXPECT_EQ(l.Items(), c.lines) << c.text;
    }
}

TEST(StringList, TextEndsEveryLineWithLineBreak) {
    TStringList l = ListOf({"a", "", "b"});
    EXPECT_EQ(l.Text(), "a\r\n\r\nb\r\n");
    l.LineBreak = "\n";
    EXPECT_EQ(l.Text(), "a\n\nb\n");
    EXPECT_EQ(TStringList().Text(), "");
    // The second list keeps its default LineBreak and still reads "\n" text, so reading does not
    // depend on that setting. The break after the last line adds no empty line, which makes the
    // round trip exact.
    TStringList back;
    back.SetText(l.Text());
    EXPECT_EQ(back.Items(), l.Items());
}

TEST(StringList, CommaTextQuotesOnlyWhenNeeded) {
    struct Case {
        Lines lines;
        const char* text;
    };
    // An item is quoted when it has a blank, a tab, a comma or a quote in it, and inner quotes are
    // doubled. An empty item among others needs no quotes; alone it does, because an empty text
    // reads as no items.
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},  // a single empty line is written as a quoted empty item
        {{"a", "", "b"}, "a,,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y"}, "\"x,y\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"plain", "UPPER", "a=b"}, "plain,UPPER,a=b"},
    };
    for (const Case& c : cases) {
        TStringList l = ListOf(c.lines);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(l.CommaText());
        EXPECT_EQ(back.Items(), c.lines) << c.text;
    }
}

TEST(StringList, CommaTextReading) {
    struct Case {
        const char* text;
        Lines lines;
    };
    // Blanks around a delimiter are dropped and create no items, so " a , b " gives two. Two
    // commas in a row do enclose an empty item.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a,b", {"a", "b"}},
        {"a b  c", {"a", "b", "c"}},  // blanks split outside quotes
        {" a , b ", {"a", "b"}},
        {"a,", {"a", ""}},  // a trailing delimiter gives one empty item
        {"a,,b", {"a", "", "b"}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"he said \"\"no\"\"\"", {"he said \"no\""}},
        {"\"open", {"open"}},        // an unclosed quote runs to the end
        {"\"ab\"cd", {"ab", "cd"}},  // text after the closing quote is a new item
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetCommaText(c.text);
        EXPECT_EQ(l.Items(), c.lines) << c.text;
    }
}

TEST(StringList, StrictDelimiterSplitsOnlyAtTheDelimiter) {
    TStringList l;
    l.Delimiter = '!';
    l.StrictDelimiter = true;
    // Blanks belong to the items here: the one after the last '!' is an item of its own, and the
    // comma is an ordinary character.
    l.SetDelimitedText(" a b!c,d! ");
    EXPECT_EQ(l.Items(), (Lines{" a b", "c,d", " "}));
    // With a strict delimiter blanks need no quotes; the delimiter and quote still do.
    TStringList w = ListOf({"a b", "x!y", "q\"", ""});
    w.Delimiter = '!';
    w.StrictDelimiter = true;
    // The text ends with '!' because the last item is empty; on reading, that trailing delimiter
    // gives the empty item back.
    EXPECT_EQ(w.DelimitedText(), "a b!\"x!y\"!\"q\"\"\"!");
    TStringList back;
    back.Delimiter = '!';
    back.StrictDelimiter = true;
    back.SetDelimitedText(w.DelimitedText());
    EXPECT_EQ(back.Items(), w.Items());
}

TEST(StringList, CommaTextIgnoresStrictDelimiter) {
    TStringList l = ListOf({"a b", "c"});
    l.StrictDelimiter = true;
    l.Delimiter = '!';
    // CommaText works as if the delimiter were a comma and strict mode were off, so "a b" is
    // quoted. The list's own settings must survive both the writing and the reading.
    EXPECT_EQ(l.CommaText(), "\"a b\",c");
    EXPECT_EQ(l.DelimitedText(), "a b!c");
    l.SetCommaText("x y,z");
    EXPECT_EQ(l.Items(), (Lines{"x", "y", "z"}));
    EXPECT_TRUE(l.StrictDelimiter);
}

TEST(StringList, DelimitedTextUsesOwnDelimiterAndQuote) {
    TStringList l = ListOf({"a;b", "it's", "c d"});
    l.Delimiter = ';';
    l.QuoteChar = '\'';
    // The apostrophe is doubled because it is the quote character here. In the comma text below it
    // is ordinary, and so is the semicolon.
    EXPECT_EQ(l.DelimitedText(), "'a;b';'it''s';'c d'");
    EXPECT_EQ(l.CommaText(), "a;b,it's,\"c d\"");  // CommaText keeps "," and '"'
    TStringList back;
    back.Delimiter = ';';
    back.QuoteChar = '\'';
    back.SetDelimitedText(l.DelimitedText());
    EXPECT_EQ(back.Items(), l.Items());
}

TEST(StringList, EditingAndRangeErrors) {
    TStringList l = ListOf({"b", "a"});
    l.Insert(0, "c");
    // An index equal to the count is allowed and appends; the next one up raises.
    l.Insert(3, "D");
    EXPECT_EQ(l.Items(), (Lines{"c", "b", "a", "D"}));
    l.Sort();
    // Sorting ignores case: by character code "D" would come before "a".
    EXPECT_EQ(l.Items(), (Lines{"a", "b", "c", "D"}));
    l.Delete(0);
    EXPECT_EQ(l.Count(), 3);
    // With three entries left, Delete and SetStrings take 0 to 2 and Insert takes 0 to 3. The
    // count checked afterwards shows that a refused call adds or removes nothing.
    EXPECT_THROW(l.Delete(3), Exception);
    EXPECT_THROW(l.Insert(5, "x"), Exception);
    EXPECT_THROW(l.SetStrings(-1, "x"), Exception);
    EXPECT_THROW(l.SetStrings(3, "x"), Exception);  // one past the last entry
    EXPECT_THROW(l.Insert(4, "x"), Exception);
    EXPECT_EQ(l.Count(), 3);

    // A list added to itself must double once, from 3 to 6, and not follow its own growing end.
    l.AddStrings(l);
    EXPECT_EQ(l.Count(), 6);
    TStringList copy;
    l.Delimiter = ';';
    // Assign copies the delimiter setting together with the lines.
    copy.Assign(l);
    EXPECT_EQ(copy.Items(), l.Items());
    EXPECT_EQ(copy.Delimiter, ';');
}

// Random lists over an alphabet of the characters the quoting rules care about.
std::string RandomItem(std::mt19937& rng) {
    // The blank stands in twice, so it is drawn more often than the others. A length of 0 makes
    // empty items common.
    static const std::string alphabet = "ab Z,\"'=;|!\t x";
    std::uniform_int_distribution<int> len(0, 6), pick(0, static_cast<int>(alphabet.size()) - 1);
    std::string s;
    for (int n = len(rng); n > 0; --n) s += alphabet[static_cast<std::size_t>(pick(rng))];
    return s;
}

// Zero lines and one empty line both occur, two lists whose texts must differ to be read back
// correctly.
Lines RandomLines(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(0, 5);
    Lines lines;
    for (int n = count(rng); n > 0; --n) lines.push_back(RandomItem(rng));
    return lines;
}

TEST(StringList, CommaAndDelimitedTextRoundTripRandomLists) {
    // The fixed seed repeats the same lists on each run, so a failure can be reproduced.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 20000; ++round) {
        const Lines lines = RandomLines(rng);
        const TStringList src = ListOf(lines);
        TStringList back;
        back.SetCommaText(src.CommaText());
        ASSERT_EQ(back.Items(), lines) << src.CommaText();
        // With strict off, items with blanks must be quoted to survive; with strict on, they
        // survive without quotes. Both lists need the same settings.
        for (bool strict : {false, true}) {
            TStringList d = ListOf(lines);
            d.Delimiter = '|';
            d.QuoteChar = '\'';
            d.StrictDelimiter = strict;
            TStringList r;
            r.Delimiter = '|';
            r.QuoteChar = '\'';
            r.StrictDelimiter = strict;
            r.SetDelimitedText(d.DelimitedText());
            ASSERT_EQ(r.Items(), lines) << d.DelimitedText() << " strict " << strict;
        }
    }
}

TEST(StringList, ValuesMatchAModelOfNamedLines) {
    std::mt19937 rng(7);
    // These eight spellings are four names without case, so the list holds at most four lines and
    // replacement happens often.
    static const char* names[] = {"a", "A", "key", "KEY", "Key", "b c", "x_1", "X_1"};
    // The empty value stands in twice, so about a quarter of the steps delete a line or do
    // nothing. "v=w" checks that a second separator stays in the value.
    static const char* values[] = {"", "", "1", "v=w", " lead", "trail ", "a,b", "\"q\""};
    std::uniform_int_distribution<int> pickName(0, 7), pickValue(0, 7);
    for (int round = 0; round < 2000; ++round) {
        TStringList l;
        std::vector<std::pair<std::string, std::string>> model;  // in order, names unique without case
        for (int step = 0; step < 12; ++step) {
            const std::string name = names[pickName(rng)];
            const std::string value = values[pickValue(rng)];
            l.SetValues(name, value);
            auto it = std::find_if(model.begin(), model.end(),
                                   [&](const auto& e) { return SameText(e.first, name); });
            // The model states the rules: an empty value deletes, an unknown name goes to the end,
            // and a known name keeps its place but takes the new spelling.
            if (value.empty()) {
                if (it != model.end()) model.erase(it);
            } else if (it == model.end()) {
                model.emplace_back(name, value);
            } else {
                *it = {name, value};
            }
            ASSERT_EQ(l.Count(), static_cast<int>(model.size()));
            for (std::size_t i = 0; i < model.size(); ++i) {
                EXPECT_EQ(l.Names(static_cast<int>(i)), model[i].first);
                EXPECT_EQ(l.ValueFromIndex(static_cast<int>(i)), model[i].second);
            }
            // Looks up each spelling, not just the stored one, so absent names must give an empty
            // value too.
            for (const char* n : names) {
                auto m = std::find_if(model.begin(), model.end(),
                                      [&](const auto& e) { return SameText(e.first, n); });
                EXPECT_EQ(l.Values(n), m == model.end() ? std::string() : m->second) << n;
            }
        }
    }
}

}  // namespace
}  // namespace vx
