#pragma once
// Page 4G of section 4 without a widget: the medical-history questions as a JSON text
// built into the program, flattened into "PATH=value" lines by a streaming reader and
// read into a two-level tree (sixteen questions, their sub-questions); the answers of
// one life read from and written to the application-form store; the last-symptoms
// date check and the page's share of the section's completion count.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/stringlist.h"

namespace vx::section4g {

// One question or sub-question, with what the page shows and what was answered.
struct TSection4GDataDescr {
    std::string code;
    std::string description;
    std::string conditionType;
    bool requiresMoreDetails = false;
    // "1" to "16"; a sub-question "n.m": the node's key in the store.
    std::string questionNumber;
    bool hasConditions = false;
    bool doctorDetailsOptional = false;
    bool treatmentDetailsOptional = false;
    bool otherOption = false;
    bool leaf = false;
    std::vector<std::unique_ptr<TSection4GDataDescr>> ChildrenQuestions;
    bool Selected = false;
    // -1 unanswered, 0 "No", 1 "Yes".
    int Value = -1;
    // The page's rows of this node; the screen keeps the row texts below up to date
    // while they are shown, so that a save writes what the rows hold.
    bool HasConditionRow = false;
    bool HasOtherRow = false;
    std::string conditiondetail;
    std::string docterdetail;
    bool ontreatment = false;
    std::string lastsymptoms;
    bool fullyrecovered = false;
    std::string otherdetail;
};
using PSection4GDataDescr = TSection4GDataDescr*;
using TSection4GQuestions = std::vector<std::unique_ptr<TSection4GDataDescr>>;

// The built-in question tree.
const std::string& MedicalQuestionsJSON();

// Every integer, float, string or Boolean of the text as path=value, the path without
// "[", "]" and "." and upper-cased ("1CHILDREN0CODE"); Booleans as "True" or "False".
// A failure stops the walk, keeps the lines so far and is logged.
void ParseJSON(std::string_view text, TStringList& target);
// The tree of the flattened lines: top-level nodes n while "nCODE" exists, their
// sub-questions m while "nCHILDRENmCODE" exists; deeper levels are ignored.
TSection4GQuestions BuildSection4GStructure(const TStringList& flat);
// Parses the text and builds the tree, logging the time of each step; flat receives the
// lines.
TSection4GQuestions ReadAndParseJSONForMedicalView(std::string_view text, TStringList& flat);

// Values and loaded details of a life, depth first.
void PopulateSection4GFromDataEntity(TSection4GQuestions& questions, const TStringList& app, const std::string& seq);
// The life's answers into the store, row texts trimmed.
void SaveSection4GToDataEntity(const TSection4GQuestions& questions, TStringList& app, const std::string& seq);

// What the answer radios and sub-question boxes do to the tree; the screen adds or
// removes the rows these report.
struct TRowChange {
    bool AddOtherRow = false;
};
// "Yes" on a question: a question without sub-questions gets its "more information" row.
TRowChange AnswerYes(TSection4GDataDescr& question);
// "No" on a question: every sub-question unticked and its rows gone, the question's too.
void AnswerNo(TSection4GDataDescr& question);
// A sub-question ticked: its condition row (starting with the description when no
// detail was entered) and, where it asks for more, its "more information" row.
void TickSubQuestion(TSection4GDataDescr& parent, TSection4GDataDescr& sub);
void UntickSubQuestion(TSection4GDataDescr& sub);

// A question answered "Yes" with a ticked sub-question, or without sub-questions and
// asking for more details.
bool HasSection4GConditionsToDetail(const TSection4GQuestions& questions);

// CCYY-MM with "/" or "\" for "-": a year after 1900 and not after this one, a month 1
// to 12 whose first day is not after now.
bool IsLastSymptomsDateValid(std::string_view text, TDateTime now);
inline constexpr const char* kLastSymptomsRefused =
    "The date for the last symptoms seems to be incorrect. It must be in format CCYY-MM.";

// 4G's part of the section's count: one question per top-level question and one per gap.
void CountSection4G(const TSection4GQuestions& questions, int& total, int& unanswered, TStringList* messages);

}  // namespace vx::section4g
