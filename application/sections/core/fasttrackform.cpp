/*
 * Turns the answers of the fast-track screen into store lines and back, and works out the figures
 * and texts shown with them. Each line name ends in an underscore and the life's number; that
 * ending is what lets one life's lines be replaced or read without touching another's.
 * ReadMeasurement feeds the range checks, which should pass before BodyMassIndex is called. The
 * functions keep no state of their own: changes go only into the store passed in.
 */
#include "application/sections/core/fasttrackform.h"

#include <cmath>

#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx::fasttrackform {

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    // The length is compared first, because a longer tail would make the subtraction wrap and
    // substr throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

const TStatement& Individual(std::string_view key) {
    for (const TStatement& s : kIndividualStatements)
        if (key == s.Key) return s;
    // An unknown key falls back to the first statement. The keys used in IndividualLines must
    // therefore match the table exactly, or a line would silently carry the wrong name.
    return kIndividualStatements[0];
}

}  // namespace

bool IsAvocationStatement(std::string_view control) {
    return control == "cbIndvQuestionGliding" || control == "cbIndvQuestionParachuting" ||
           control == "cbIndvQuestionRacing" || control == "cbIndvQuestionOtherExtreme";
}

std::string IndividualKey(const TStatement& statement, const std::string& seq) { return statement.Key + seq; }

std::vector<std::string> IndividualLines(const std::string& seq, const TIndividualAnswers& answers) {
    // Answers are matched to keys by position, so the caller's array must follow the order of
    // kIndividualStatements, not the order of the lines written here.
    auto answerOf = [&](std::string_view key) -> const std::string& {
        for (std::size_t i = 0; i < kIndividualStatements.size(); ++i)
            if (key == kIndividualStatements[i].Key) return answers[i];
        return answers[0];
    };
    auto line = [&](std::string_view key) { return IndividualKey(Individual(key), seq) + "=" + answerOf(key); };
    std::vector<std::string> lines{line("FOREIGN_TRAVEL_")};
    bool anyActivity = false;
    for (const char* key : {"GLIDING_", "PARACHUTING_", "RACING_", "OTHER_"}) {
        if (answerOf(key).empty()) continue;
        anyActivity = true;
        lines.push_back(line(key));
    }
    // "Y" means an activity was answered, whether agreed or not. For life "1" with only racing set
    // to "D", the lines so far are "FOREIGN_TRAVEL_1=", "RACING_1=D" and "AVOCATION_1=Y".
    lines.push_back("AVOCATION_" + seq + "=" + (anyActivity ? "Y" : "N"));
    for (const char* key : {"PREVIOUSLY_DECLINED_", "REPLACING_POLICY_", "PREMIUM_PAYERS_IS_LIFEASSURED_",
                            "EMPLOYMENT_12MONTHS_"})
        lines.push_back(line(key));
    return lines;
}

std::string HealthLine(std::string_view hint, const std::string& seq, std::string_view answer) {
    // The hint "_SMOKING_HABIT" with life "1" makes the name "_SMOKING_HABIT_1", the key the
    // qualification rules look up.
    return std::string(hint) + "_" + seq + "=" + std::string(answer);
}

void RemoveLinesOfLife(TStringList& store, const std::string& seq) {
    // The underscore keeps lives apart: "CHOL_12" ends in "2" but not in "_2".
    const std::string tail = "_" + seq;
    // Runs from the end because a deletion moves the later lines down and a forward loop would
    // skip one.
    for (int i = store.Count() - 1; i >= 0; --i)
        if (EndsWith(store.Names(i), tail)) store.Delete(i);
}

void ReplaceLinesOfLife(TStringList& store, const std::string& seq, const std::vector<std::string>& lines) {
    // Must come before the additions, since the new lines carry the same ending and would be
    // removed too.
    RemoveLinesOfLife(store, seq);
    for (const std::string& l : lines) store.Add(l);
}

std::optional<THealthAnswer> ReadHealthLine(const std::string& name, const std::string& value,
                                            const std::string& seq) {
    const std::string tail = "_" + seq;
    if (!EndsWith(name, tail)) return std::nullopt;
    THealthAnswer a;
    a.Key = name;
    // The search resumes at the same place because erasing pulls the following text there.
    // "CHOL_1" becomes "CHOL", which equals the statement's hint.
    for (std::size_t at = a.Key.find(tail); at != std::string::npos; at = a.Key.find(tail, at))
        a.Key.erase(at, tail.size());
    a.Value = Trim(value);
    if (a.Value == "Y") a.Value = "A";
    return a;
}

int ItemForStoredValue(const std::vector<std::string>& items, std::string_view value) {
    if (value.empty()) return -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        // With the items "Disagree" and "Agree", "D" gives 0 and "A" gives 1. Only the item is
        // upper-cased, so "AGREE" matches while "Agree" does not.
        if ((!item.empty() && value.size() == 1 && item[0] == value[0]) || UpperCase(item) == value)
            return static_cast<int>(i);
    }
    return -1;
}

int ReadMeasurement(std::string_view text) {
    std::string digits;
    for (char c : Trim(text))
        if (c != '.' && c != ',') digits += c;
    int value = 0;
    // The -1 lies below both accepted ranges, so IsHeightValid and IsWeightValid refuse unreadable
    // text without a test of their own.
    return TryStrToInt(digits, value) ? value : -1;
}

bool IsHeightValid(int centimetres) { return centimetres >= 60 && centimetres <= 260; }
bool IsWeightValid(int kilograms) { return kilograms >= 25 && kilograms <= 250; }

// For 175 and 80 this is 80 / (1.75 * 1.75), about 26.12. The height must not be zero, as it is
// the divisor; the sum runs in double and is narrowed only at the end.
float BodyMassIndex(int centimetres, int kilograms) {
    const double metres = centimetres / 100.0;
    return static_cast<float>(kilograms / (metres * metres));
}

std::string BMIText(float bmi) {
    // Up to two decimals, trailing zeros and a bare separator dropped.
    const TFormatSettings& fs = FormatSettings();
    std::string text = FormatFixed(static_cast<double>(bmi), 2, fs);
    // Zeros go only when there is a separator, which also stops the loop: "30.00" shrinks to "30."
    // and then to "30", not to "3".
    if (text.find(fs.DecimalSeparator) != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == fs.DecimalSeparator) text.pop_back();
    }
    return "BMI: " + text;
}

std::string NoticeHeader(const std::string& lifeDescription, const std::string& gender) {
    return Format("%s can qualify for our Fast track underwriting process, if %s:",
                  {lifeDescription, gender == "M" ? "he" : "she"});
}

std::string NoticeFooter(const std::string& lifeDescription) {
    return Format("If %s disagrees with any of the Fast track statements this case will follow the standard new "
                  "business process and all medical questions will have to be completed.",
                  {lifeDescription});
}

// On each page a disagreement outranks unanswered statements, so a page contributes at most one
// sentence. On the health page an incomplete BMI comes before both.
std::string VerdictMessage(const TPageState& individual, bool fromHealth, bool bmiComplete,
                           const TPageState& health) {
    static const std::string disqualify =
        "<br>Some of the answers disqualify the life assured from the Fast track underwriting process.<br>";
    std::string msg;
    if (individual.AnyDisagree)
        msg = disqualify;
    else if (individual.AnyUnanswered)
        msg = "<br>Not all of the individual questions have been completed.<br>";
    if (fromHealth) {
        if (!bmiComplete)
            msg += "<br>The BMI seems to not be completed.<br>";
        else if (health.AnyDisagree)
            msg += disqualify;
        else if (health.AnyUnanswered)
            msg += "<br>Not all of the medical questions have been completed.<br>";
    }
    // The closing line is added only when a reason was given, so an unexplained verdict stays an
    // empty text.
    if (!msg.empty()) msg += "<br>To continue with this application please complete all the underwriting questions.<br>";
    return msg;
}

int CompletionTotal(bool hasDisability) { return hasDisability ? 26 : 25; }

float CompletionPercentage(int missing, bool hasDisability) {
    // The conversion to double avoids whole-number division, which would give 0 for anything short
    // of all missing. Five missing of 25 give 100 - 20 = 80; 13 of 26 give 50.
    return static_cast<float>(100.0 - static_cast<double>(missing) / CompletionTotal(hasDisability) * 100.0);
}

}  // namespace vx::fasttrackform
