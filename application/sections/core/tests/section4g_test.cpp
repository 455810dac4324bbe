// Page 4G without a widget: the built-in questions flattened and read into their tree,
// the answers written under each kind of store key and read back, the question and
// sub-question answers, the last-symptoms date and 4G's part of the completion count.
#include "application/sections/core/section4g.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"

namespace vx::section4g {
namespace {

// Runs both steps, JSON to flat name=value lines and lines to tree. Each call builds a new tree,
// so answers given in one test, or in one tree of a test, do not leak into another.
TSection4GQuestions BuiltIn() {
    TStringList flat;
    ParseJSON(MedicalQuestionsJSON(), flat);
    return BuildSection4GStructure(flat);
}

std::vector<std::string> Lines(const TStringList& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l[i]);
    return out;
}

// Takes the number as printed on the form, which starts at 1, and shifts it to the index from 0.
// at() throws on a number outside the list instead of reading past its end.
TSection4GDataDescr& Q(TSection4GQuestions& t, int number) { return *t.at(static_cast<std::size_t>(number - 1)); }
TSection4GDataDescr& S(TSection4GQuestions& t, int number, int sub) {
    return *Q(t, number).ChildrenQuestions.at(static_cast<std::size_t>(sub - 1));
}

// Checks the flat lines first and then the tree made from them, so a failure shows which step went
// wrong. In a flat name the positions count from 0: "0CHILDREN9QUESTIONNUMBER" belongs to question
// 1's tenth child and holds "1.10".
TEST(Section4GQuestions, TheBuiltInTextGivesSixteenQuestionsAnd97SubQuestions) {
    TStringList flat;
    ParseJSON(MedicalQuestionsJSON(), flat);
    EXPECT_EQ(flat.Values("0CODE"), "HART");
    EXPECT_EQ(flat.Values("1CHILDREN0CODE"), "ASMA");
    EXPECT_EQ(flat.Values("0CHILDREN9QUESTIONNUMBER"), "1.10");
    EXPECT_EQ(flat.Values("0REQUIRESMOREDETAILS"), "False");
    EXPECT_EQ(flat.Values("0CHILDREN10OTHEROPTION"), "True");
    EXPECT_EQ(flat.Values("14MOREDETAILSQUESTION"), "If Yes, please provide full details:");
    TSection4GQuestions t = BuildSection4GStructure(flat);
    ASSERT_EQ(t.size(), 16u);
    // Children per question in order; they add up to the 97 checked after the loop. Questions 15
    // and 16 have none and ask for their details directly.
    const std::vector<std::size_t> counts{11, 5, 8, 6, 10, 12, 4, 6, 8, 6, 9, 4, 2, 6, 0, 0};
    std::size_t subs = 0;
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(Q(t, i).ChildrenQuestions.size(), counts[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_EQ(Q(t, i).questionNumber, std::to_string(i));
        EXPECT_EQ(Q(t, i).conditionType, Q(t, i).code);
        subs += Q(t, i).ChildrenQuestions.size();
        for (std::size_t j = 0; j < Q(t, i).ChildrenQuestions.size(); ++j) {
            const TSection4GDataDescr& s = *Q(t, i).ChildrenQuestions[j];
            EXPECT_EQ(s.questionNumber, std::to_string(i) + "." + std::to_string(j + 1));
            // Children take their parent's code as condition type, except under question 13, where
            // the type is "TSTQ".
            EXPECT_EQ(s.conditionType, i == 13 ? "TSTQ" : Q(t, i).code);
            // The last child of each question is its "Other" entry: it alone has code "OTHR", asks
            // for more details and has the other option. Inserting a child after it would break
            // this rule.
            const bool last = j + 1 == Q(t, i).ChildrenQuestions.size();
            EXPECT_EQ(s.code == "OTHR", last) << s.questionNumber;
            EXPECT_EQ(s.requiresMoreDetails, last) << s.questionNumber;
            EXPECT_EQ(s.otherOption, last) << s.questionNumber;
            // Only 12.1 may leave out the doctor, and only question 13's children may leave out
            // treatment details. The completion count relies on both exceptions.
            EXPECT_EQ(s.doctorDetailsOptional, s.questionNumber == "12.1") << s.questionNumber;
            EXPECT_EQ(s.treatmentDetailsOptional, i == 13) << s.questionNumber;
            EXPECT_FALSE(s.leaf);  // never read
        }
    }
    EXPECT_EQ(subs, 97u);
    for (int i : {15, 16}) {
        EXPECT_TRUE(Q(t, i).requiresMoreDetails);
        EXPECT_TRUE(Q(t, i).otherOption);
    }
    EXPECT_FALSE(Q(t, 14).requiresMoreDetails);
    // Word for word, as the insurer writes them.
    EXPECT_NE(Q(t, 12).description.find("HI-virusses"), std::string::npos);
    EXPECT_NE(Q(t, 14).description.find("colds or flu,over the counter"), std::string::npos);
    EXPECT_EQ(S(t, 10, 4).description, "Sebacious cysts");
    EXPECT_EQ(S(t, 5, 7).description, "Parasthesia");
    EXPECT_EQ(S(t, 11, 1).code, "ECG");
}

TEST(Section4GQuestions, FlatteningPathsValuesAndAFailureHalfway) {
    TStringList flat;
    ParseJSON(R"([{"a":{"b.c":[1,2.50,true,null,"x"]}},{"k":false}])", flat);
    // A flat name joins array positions and upper-cased keys without separators, and the dot in
    // "b.c" disappears. Numbers keep their written form, so 2.50 stays "2.50", and booleans become
    // "True" or "False". The null gives no line but still uses position 3, which is why "x" is at
    // 4.
    EXPECT_EQ(Lines(flat), (std::vector<std::string>{"0ABC0=1", "0ABC1=2.50", "0ABC2=True", "0ABC4=x", "1K=False"}));
    TStringList partial;
    ParseJSON(R"([{"code":"X"},{"code":"Y")", partial);  // cut short
    // Lines read before the text breaks off are kept: CODE of the first and of the second object.
    // The caller gets a partial list, not an empty one or an exception.
    EXPECT_EQ(partial.Count(), 2);
    TStringList none;
    ParseJSON("", none);
    EXPECT_EQ(none.Count(), 0);
    // An unreadable text builds no questions.
    TStringList bad;
    ParseJSON("not json", bad);
    EXPECT_TRUE(BuildSection4GStructure(bad).empty());
}

// Gives answers of several kinds, saves them, checks the stored lines, reads them into a second
// tree and finally saves again over the same store, to show what a later save changes and removes.
TEST(Section4GAnswers, EveryKeyKindWrittenAndReadBack) {
    TSection4GQuestions t = BuiltIn();
    TStringList app;
    const std::string seq = "2";
    // Question 1: high blood pressure, detailed; question 2 "No"; question 15 "Yes".
    TickSubQuestion(Q(t, 1), S(t, 1, 1));
    // Ticking a sub-question also answers its parent: Value becomes 1 without a separate AnswerYes
    // call.
    EXPECT_EQ(Q(t, 1).Value, 1);
    EXPECT_EQ(S(t, 1, 1).conditiondetail, "High blood pressure");  // the description until typed
    S(t, 1, 1).conditiondetail = "  Hypertension ";
    S(t, 1, 1).docterdetail = " Dr P Naidoo ";
    S(t, 1, 1).lastsymptoms = " 2019-05 ";
    S(t, 1, 1).ontreatment = true;
    AnswerNo(Q(t, 2));
    EXPECT_TRUE(AnswerYes(Q(t, 15)).AddOtherRow);
    Q(t, 15).otherdetail = " Six weeks in 2015 ";
    SaveSection4GToDataEntity(t, app, seq);

    // Names are built from the life's number, "_4G", the field and, for a question's own fields,
    // its number: "2_4Gcode_1.1" is life 2, sub-question 1.1. The texts entered above with blanks
    // around them are stored trimmed.
    EXPECT_EQ(app.Values("2_4Gtotalquestions"), "16");
    EXPECT_EQ(app.Values("2_4GChildrenCount_1"), "11");
    EXPECT_EQ(app.Values("2_4GChildrenCount_15"), "0");
    EXPECT_EQ(app.Values("2_4GParent_3"), "1");
    EXPECT_EQ(app.Values("2_4Gsubquestions_1"), "1.1");
    EXPECT_EQ(app.Values("2_4Gsubquestions_2"), "");
    EXPECT_EQ(app.Values("2_4Gcode_1"), "HART");
    EXPECT_EQ(app.Values("2_4Gcode_1.1"), "BLOD");
    EXPECT_EQ(app.Values("2_4Gselected_1"), "1");
    EXPECT_EQ(app.Values("2_4Gselected_1.1"), "1");
    EXPECT_EQ(app.Values("2_4Gselected_1.2"), "0");
    EXPECT_EQ(app.Values("2_4Gvalue_1"), "1");
    EXPECT_EQ(app.Values("2_4Gvalue_2"), "0");  // "No", never detailed
    // Selected is 1 although the answer was "No": it tells that question 2 was answered, and the
    // value line tells how. Question 3, with neither answer, has no value at all.
    EXPECT_EQ(app.Values("2_4Gselected_2"), "1");
    EXPECT_EQ(app.Values("2_4Gvalue_3"), "");  // never answered
    EXPECT_EQ(app.Values("2_4Gquestionnumber_1.1"), "1.1");
    EXPECT_EQ(app.Values("2_4Gconditiondetail_1.1"), "Hypertension");
    EXPECT_EQ(app.Values("2_4Gdocterdetail_1.1"), "Dr P Naidoo");
    EXPECT_EQ(app.Values("2_4Gontreatment_1.1"), "1");
    EXPECT_EQ(app.Values("2_4Glastsymptoms_1.1"), "2019-05");
    EXPECT_EQ(app.Values("2_4Gfullyrecovered_1.1"), "0");
    EXPECT_EQ(app.Values("2_4Gotherdetail_15"), "Six weeks in 2015");
    EXPECT_EQ(app.Values("2_4Gontreatment_1.2"), "0");

    // Read back into a fresh tree.
    TSection4GQuestions back = BuiltIn();
    PopulateSection4GFromDataEntity(back, app, seq);
    EXPECT_EQ(Q(back, 1).Value, 1);
    EXPECT_EQ(Q(back, 2).Value, 0);
    // The missing value must come back as -1, not 0, or an unanswered question would turn into a
    // "No".
    EXPECT_EQ(Q(back, 3).Value, -1);
    EXPECT_TRUE(S(back, 1, 1).Selected);
    EXPECT_EQ(S(back, 1, 1).docterdetail, "Dr P Naidoo");
    EXPECT_TRUE(S(back, 1, 1).ontreatment);
    EXPECT_FALSE(S(back, 1, 1).fullyrecovered);
    EXPECT_TRUE(Q(back, 15).Selected);
    EXPECT_EQ(Q(back, 15).otherdetail, "Six weeks in 2015");
    EXPECT_FALSE(S(back, 1, 2).Selected);

    // Unticked after saving: the last symptoms stay, the other details go.
    UntickSubQuestion(S(t, 1, 1));
    SaveSection4GToDataEntity(t, app, seq);
    EXPECT_EQ(app.Values("2_4Gselected_1.1"), "0");
    EXPECT_EQ(app.Values("2_4Glastsymptoms_1.1"), "2019-05");
    EXPECT_EQ(app.Values("2_4Gontreatment_1.1"), "0");
    for (const char* gone : {"2_4Gquestionnumber_1.1", "2_4Gconditiondetail_1.1", "2_4Gdocterdetail_1.1"})
        EXPECT_EQ(app.IndexOfName(gone), -1) << gone;
    EXPECT_EQ(app.Values("2_4Gsubquestions_1"), "");
}

// The question whether conditions need detailing is asked after each answer, since it depends on
// what is chosen at that moment and not on a "Yes" as such.
TEST(Section4GAnswers, NoUnticksEverySubQuestionAndOnlyChosenDetailsLeadToTheConditions) {
    TSection4GQuestions t = BuiltIn();
    EXPECT_FALSE(HasSection4GConditionsToDetail(t));
    TickSubQuestion(Q(t, 6), S(t, 6, 2));
    TickSubQuestion(Q(t, 6), S(t, 6, 12));  // "Other" asks for more
    EXPECT_TRUE(S(t, 6, 12).HasOtherRow);
    EXPECT_TRUE(HasSection4GConditionsToDetail(t));
    // "No" has to clear the ticks and both row flags of every child. Their Value returns to -1,
    // unanswered, and does not become 0; a leftover flag would still lead to the conditions.
    AnswerNo(Q(t, 6));
    for (const auto& s : Q(t, 6).ChildrenQuestions) {
        EXPECT_FALSE(s->Selected);
        EXPECT_FALSE(s->HasConditionRow);
        EXPECT_FALSE(s->HasOtherRow);
        EXPECT_EQ(s->Value, -1);
    }
    EXPECT_FALSE(HasSection4GConditionsToDetail(t));
    // "Yes" with nothing ticked needs no details; 16 "Yes" does.
    AnswerYes(Q(t, 7));
    EXPECT_FALSE(HasSection4GConditionsToDetail(t));
    // Question 16 has no children and asks for more details itself, so its own "Yes" opens the
    // other row, while question 7 needs a ticked child first.
    AnswerYes(Q(t, 16));
    EXPECT_TRUE(Q(t, 16).HasOtherRow);
    EXPECT_TRUE(HasSection4GConditionsToDetail(t));
    AnswerNo(Q(t, 16));
    EXPECT_FALSE(Q(t, 16).HasOtherRow);
    EXPECT_FALSE(HasSection4GConditionsToDetail(t));
}

TEST(Section4GAnswers, LastSymptomsDates) {
    // Noon on 17 December 2026; the half is half a day. The fixed time keeps the "future" cases
    // from changing with the real date.
    const TDateTime now = EncodeDate(2026, 12, 17) + 0.5;
    struct TCase {
        const char* Text;
        bool Valid;
    };
    // The text must be a year and then a month, split by a slash, backslash or hyphen, with blanks
    // around it allowed. Months run from 1 to 12, and 1901-01 passes where 1900-01 does not. A
    // month stands for its first day, so 2026-12 has already begun on the 17th, while 2027-01 has
    // not.
    for (const TCase& c : {TCase{"2019/05", true}, TCase{"2019\\05", true}, TCase{"2019-05", true},
                           TCase{" 2026-12 ", true}, TCase{"1901-01", true}, TCase{"2019-13", false},
                           TCase{"2019-00", false}, TCase{"1900-01", false}, TCase{"2027-01", false},
                           TCase{"2026-12-01", false}, TCase{"05-2019", false}, TCase{"2019", false},
                           TCase{"abcd-05", false}})
        EXPECT_EQ(IsLastSymptomsDateValid(c.Text, now), c.Valid) << c.Text;
    // The first of next month is in the future.
    EXPECT_FALSE(IsLastSymptomsDateValid("2026-12", EncodeDate(2026, 11, 30)));
}

// Counts three states of one tree: untouched, answered "No" throughout, and a mixture with details
// missing. The counters and messages are reset before each later call, so each result is measured
// from zero.
TEST(Section4GCompletion, EachQuestionCountsOnceAndEachMissingDetailOnce) {
    TSection4GQuestions t = BuiltIn();
    int total = 0, unanswered = 0;
    TStringList messages;
    CountSection4G(t, total, unanswered, &messages);
    EXPECT_EQ(total, 16);
    EXPECT_EQ(unanswered, 16);
    EXPECT_EQ(messages[0], "Please answer question 1 of section 4G.");

    for (auto& q : t) AnswerNo(*q);
    total = unanswered = 0;
    messages.Clear();
    CountSection4G(t, total, unanswered, &messages);
    EXPECT_EQ(total, 16);
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(messages.Count(), 0);

    // Yes without a choice adds to the unanswered only; a chosen "Other" without any
    // detail misses four; a negative HIV test needs no doctor; question 13 needs no
    // treatment details; 15 without its text misses one.
    AnswerYes(Q(t, 2));
    TickSubQuestion(Q(t, 3), S(t, 3, 8));
    // Ticking filled in the description as the condition detail, so it has to be cleared here for
    // 3.8 to miss that detail too.
    S(t, 3, 8).conditiondetail.clear();
    TickSubQuestion(Q(t, 12), S(t, 12, 1));
    // Supplies what 12.1 still needs: its doctor details are optional, but the last symptoms are
    // not.
    S(t, 12, 1).lastsymptoms = "2020-01";
    TickSubQuestion(Q(t, 13), S(t, 13, 1));
    // For 13.1 it is the other way round: the doctor is needed and the last symptoms may stay
    // empty.
    S(t, 13, 1).docterdetail = "Dr A Smit";
    AnswerYes(Q(t, 15));
    total = unanswered = 0;
    messages.Clear();
    CountSection4G(t, total, unanswered, &messages);
    // Each missing detail raises both counters: four for 3.8 and one for 15. Question 2 is already
    // among the 16, so it adds to the unanswered only, giving 21 in total and 6 unanswered, one
    // for each message below.
    EXPECT_EQ(total, 16 + 4 + 1);
    EXPECT_EQ(unanswered, 1 + 4 + 1);
    EXPECT_EQ(Lines(messages), (std::vector<std::string>{
                                   "Please select a option for question 2 of section 4G.",
                                   "Please fill in the doctor's details for question 3.8 in section 4G.",
                                   "Please fill in the last symptom details for question 3.8 in section 4G.",
                                   "Please fill in more detail for question 3.8 in section 4G.",
                                   "Please fill in more detail for question 3.8 in section 4G.",
                                   "Please fill in more detail for question 15 in section 4G."}));
}

}  // namespace
}  // namespace vx::section4g
