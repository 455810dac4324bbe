// The value forms, wildcards, answer codes, completion and the hub's small rules.
#include <gtest/gtest.h>

#include <cmath>

#include "application/wizard/core/sectionvalues.h"
#include "platform/formatsettings.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using namespace sectionvalues;

TEST(ValueForms, DatesAreDayCountsReadWithEitherDecimalSeparator) {
    vx::testing::TScopedState<TFormatSettings> keep{FormatSettings()};
    // Replaces the shared settings, and DateText then writes a decimal comma. Without this line
    // the expected "44500,25" would depend on the settings in force before.
    FormatSettings() = ApplicationFormatSettings("R");
    const TDateTime day = EncodeDate(2021, 10, 31);
    // The count starts at 30 December 1899, day 0, which makes 31 October 2021 day 44500. The
    // quarter added below is six in the morning.
    EXPECT_EQ(DateText(day), "44500");
    EXPECT_EQ(DateText(day + 0.25), "44500,25");
    // Zero is written as "0" and not as blank, but DateTextAnswered treats both as unanswered.
    EXPECT_EQ(DateText(0), "0");
    struct {
        const char* text;
        double date;
    } rows[] = {{"44500", 44500},   {"44500,0", 44500}, {"44500.0", 44500}, {"44500,25", 44500.25},
                {"", 0},            {"abc", 0},         {"0", 0}};
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(DateFromText(r.text), r.date) << r.text;
    EXPECT_TRUE(DateTextAnswered("44500"));
    EXPECT_FALSE(DateTextAnswered("0"));
    EXPECT_FALSE(DateTextAnswered(""));
    EXPECT_FALSE(DateTextAnswered("abc"));
}

TEST(ValueForms, CombosRadiosAndCheckBoxes) {
    EXPECT_EQ(ComboText(-1), "");
    EXPECT_EQ(ComboText(0), "0");
    EXPECT_EQ(ComboText(12), "12");
    struct {
        // The whole text must be an integer: "3x" and "2.5" give -1 and are not cut down to 3 or
        // 2. "0" is a real answer, the first item.
        const char* text;
        int index;
    } combos[] = {{"3", 3}, {"0", 0}, {"", -1}, {"x", -1}, {"2.5", -1}, {"3x", -1}};
    for (const auto& c : combos) EXPECT_EQ(ComboFromText(c.text), c.index) << c.text;
    // The second argument replaces -1 as the result for text that is no index.
    EXPECT_EQ(ComboFromText("", -2), -2);
    EXPECT_EQ(CheckedText(true), "TRUE");
    // An unticked box is stored as blank, so it looks the same as one never answered;
    // TrueFalseText below writes "FALSE" instead.
    EXPECT_EQ(CheckedText(false), "");
    EXPECT_TRUE(CheckedFromText("TRUE"));
    // Only the exact text "TRUE" ticks a box. Other case, a trailing blank or "1" leave it clear,
    // whereas TrueFalse accepts even "is true".
    for (const char* t : {"true", "True", "TRUE ", "1", "", "FALSE"}) EXPECT_FALSE(CheckedFromText(t)) << t;
    EXPECT_TRUE(TrueFalse("is true"));
    EXPECT_FALSE(TrueFalse("yes"));
    EXPECT_EQ(TrueFalseText(false), "FALSE");
    EXPECT_EQ(StoreKey("2", "txtSection4AMainDuties"), "2_txtSection4AMainDuties");
}

TEST(Wildcards, AnEntryWithAnAsteriskMatchesEveryNameHoldingItsRest) {
    struct {
        const char* name;
        // With an asterisk in it, the entry loses every asterisk, is trimmed and is then sought
        // anywhere in the name. "Section*4A" becomes "Section4A" and is found; "txt*Main" becomes
        // "txtMain" and is not. If nothing remains, it matches nothing, so a lone "*" does not
        // take in every control.
        const char* entry;
        bool match;
    } rows[] = {
        {"txtSection4AMainDuties", "txtSection4AMainDuties", true},
        {"txtSection4AMainDuties", "txtsection4amainduties", false},  // case counts
        {"txtSection4AMainDuties", "*MainDuties", true},
        {"txtSection4AMainDuties", "Section*4A", true},               // wherever the asterisk stood
        {"txtSection4AMainDuties", "txt*Main", false},                // the rest is one part
        {"txtSection4AMainDuties", "* Section4A *", true},           // blanks trimmed
        {"txtSection4AMainDuties", "*maindutIES", false},
        {"txtSection4AMainDuties", "*", false},
        {"txtSection4AMainDuties", " ** ", false},
        {"txtSection4AMainDuties", "", false},
        {"txtSection4AMainDuties", " txtSection4AMainDuties", false},  // exact entries are exact
        {"", "*", false},
        {"", "", false},
    };
    for (const auto& r : rows) EXPECT_EQ(NameMatchesEntry(r.name, r.entry), r.match) << r.name << " / " << r.entry;
    // Two entries match here: "cbA" exactly, and "*b" because the name holds a small b.
    EXPECT_TRUE(FindNameInArray("cbA", {"x", "*b", "cbA"}));
    EXPECT_FALSE(FindNameInArray("cbA", {"x", "*", "cba"}));
    // An empty name matches nothing, not even an empty entry.
    EXPECT_FALSE(FindNameInArray("", {"", "*"}));
}

TEST(AnswerCodes, FirstLetterOrTheWholeTextForHabits) {
    EXPECT_EQ(ComboAnswer(0, "yes", ""), "Y");
    // No selection means no answer, even if the text still holds something.
    EXPECT_EQ(ComboAnswer(-1, "yes", ""), "");
    // The control's name decides the form: for the two habit questions the whole text is kept, in
    // capitals, and otherwise only the first letter.
    EXPECT_EQ(ComboAnswer(1, "Light smoker", "1_SMOKING_HABIT"), "LIGHT SMOKER");
    // The spelling DRINKIN is part of the name being matched; correcting it only here would test
    // another name.
    EXPECT_EQ(ComboAnswer(1, "Social", "1_DRINKIN_HABIT"), "SOCIAL");
    const std::vector<std::string> items{"Yes", "No", "no idea"};
    EXPECT_EQ(ComboIndexForAnswer(items, "N"), 1);
    // The stored letter is compared with case, so "n" passes over "No" and finds "no idea". Only a
    // single letter can match, which is why "Ye" finds nothing.
    EXPECT_EQ(ComboIndexForAnswer(items, "n"), 2);
    EXPECT_EQ(ComboIndexForAnswer(items, "Y"), 0);
    EXPECT_EQ(ComboIndexForAnswer(items, "X"), -1);
    EXPECT_EQ(ComboIndexForAnswer(items, "Ye"), -1);
    EXPECT_EQ(ComboIndexForAnswer(items, ""), -1);
}

TEST(Completion, NoRequiredItemsIsCompleteAndNoBaseIsNeverComplete) {
    EXPECT_FLOAT_EQ(completion::PagePercentage(0, 0), 100);
    EXPECT_FLOAT_EQ(completion::PagePercentage(1, 4), 75);
    EXPECT_FLOAT_EQ(completion::PagePercentage(2, 3), static_cast<float>(100 - 2.0 / 3 * 100));
    // 100 - 3 / 2 x 100 would be -50; the result is held at 0.
    EXPECT_FLOAT_EQ(completion::PagePercentage(3, 2), 0);  // more faults than questions
    EXPECT_TRUE(std::isnan(completion::ShareOf(0, 0)));
    EXPECT_FLOAT_EQ(completion::ShareOf(1, 2), 50);
    // With no base the share is NaN, and NaN must not pass as complete.
    EXPECT_FALSE(completion::CountsAsComplete(completion::ShareOf(0, 0)));
    EXPECT_FALSE(completion::CountsAsComplete(99.99f));
    EXPECT_TRUE(completion::CountsAsComplete(100));
}

TEST(SectionPercentages, OneSectionShortOfCompleteKeepsAcceptanceClosed) {
    TSectionPercentages p;
    EXPECT_FALSE(p.AreAllSectionsComplete());  // nothing recorded
    p.SetSectionPercentage(1, 100);
    // Sections are numbered with fractions, so the key is a float and 4.4 stands beside 1.
    p.SetSectionPercentage(4.4f, 100);
    // Only recorded sections are asked, so two complete ones are enough here. A section that was
    // never recorded does not hold the result back.
    EXPECT_TRUE(p.AreAllSectionsComplete());
    p.SetSectionPercentage(7, 99.99f);
    EXPECT_FALSE(p.AreAllSectionsComplete());
    p.SetSectionPercentage(7, 100);  // overwritten, not appended
    // Sections 1, 4.4 and 7: the second value for 7 replaced the first.
    EXPECT_EQ(p.Entries().size(), 3u);
    EXPECT_TRUE(p.AreAllSectionsComplete());
    // A section without a number counts as incomplete, as it does in CountsAsComplete.
    p.SetSectionPercentage(8, std::nanf(""));
    EXPECT_FALSE(p.AreAllSectionsComplete());
    EXPECT_FLOAT_EQ(p.MissingOf(4.4f), 0);
    p.Clear();
    EXPECT_FALSE(p.AreAllSectionsComplete());
}

TEST(HubRules, HeaderWithName) {
    struct {
        const char* caption;
        // The caption is cut at its first "[", trimmed, and given the new name, so repeated calls
        // do not pile up names. With nothing before the bracket the joining blank remains, as in "
        // [Bob Smit]".
        const char* expected;
    } rows[] = {{"Acceptance", "Acceptance [Bob Smit]"},
                {"Acceptance [Ann Smit]", "Acceptance [Bob Smit]"},
                {"  Book a nurse   [x] [y]", "Book a nurse [Bob Smit]"},
                {"[Ann]", " [Bob Smit]"}};
    for (const auto& r : rows) EXPECT_EQ(hubrules::HeaderWithName(r.caption, "Bob Smit"), r.expected) << r.caption;
}

TEST(HubRules, StatusFourOnlyBeforeSubmission) {
    // 255 belongs with the early statuses although it is larger than 7, so a plain "less than 5"
    // would get it wrong.
    for (int s : {255, 0, 1, 2, 3, 4}) EXPECT_TRUE(hubrules::AcceptanceReturnSetsStatus4(s, true)) << s;
    for (int s : {5, 6, 7}) EXPECT_FALSE(hubrules::AcceptanceReturnSetsStatus4(s, true)) << s;
    // The status alone is not enough; the second argument must be true as well.
    EXPECT_FALSE(hubrules::AcceptanceReturnSetsStatus4(2, false));
}

TEST(HubRules, AppointmentsGateAndSubmissionBubble) {
    EXPECT_TRUE(hubrules::AppointmentsGateOpen(6, false, false, 2));
    EXPECT_TRUE(hubrules::AppointmentsGateOpen(7, true, false, 2));
    // At status 6 with the second argument true, the gate needs either the third argument true or
    // a last argument of 1. Neither holds here, and the two lines below supply one each.
    EXPECT_FALSE(hubrules::AppointmentsGateOpen(6, true, false, 2));
    EXPECT_TRUE(hubrules::AppointmentsGateOpen(6, true, true, 2));
    EXPECT_TRUE(hubrules::AppointmentsGateOpen(6, true, false, 1));
    EXPECT_FALSE(hubrules::AppointmentsGateOpen(5, false, false, 0));
    // 255 is above 6 but does not open the gate, so the rule cannot be "6 or more".
    EXPECT_FALSE(hubrules::AppointmentsGateOpen(255, false, false, 0));
    struct {
        int status;
        bool all;
        // The flag matters at status 2, where it chooses between 0 and -1; at status 5 both values
        // give 50.
        int value;
    } rows[] = {{2, true, 0}, {2, false, -1}, {5, true, 50}, {5, false, 50}, {6, true, 100}, {7, false, 100}};
    for (const auto& r : rows)
        EXPECT_EQ(hubrules::SubmissionBubbleValue(r.status, r.all), r.value) << r.status << r.all;
}

TEST(HubRules, BubbleTextAndColour) {
    struct {
        float value;
        // Anything short of 100 stays at "99%" at most, so 99.6 is not rounded up to look
        // complete. Elsewhere the value is rounded, with halves going to the even number: 12.5
        // gives 12 and 13.5 gives 14.
        const char* text;
        bool grey;
    } rows[] = {{99.6f, "99%", false}, {99.5f, "99%", false}, {99.01f, "99%", false}, {100, "100%", true}, {12.5f, "12%", false},
                {13.5f, "14%", false}, {0, "0%", false},      {98.7f, "99%", false}};
    for (const auto& r : rows) {
        EXPECT_EQ(hubrules::BubbleText(r.value), r.text) << r.value;
        EXPECT_EQ(hubrules::BubbleIsGrey(r.value), r.grey) << r.value;
    }
    // A value that is no number gives an empty text and not a percentage.
    EXPECT_EQ(hubrules::BubbleText(std::nanf("")), "");
}

}  // namespace
}  // namespace vx
