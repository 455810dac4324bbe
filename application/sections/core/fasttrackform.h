#pragma once
// What the fast-track statements screen does without a widget: its statements in
// screen order with their store keys, the lines it writes into the quote's two
// fast-track stores, the reading of those lines back, the body-mass rule shared with
// section 4, the notice texts, the verdict message and the completion percentage.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stringlist.h"

namespace vx::fasttrackform {

// A statement answered "Disagree" or "Agree".
struct TStatement {
    const char* Control;
    const char* Text;
    // Individual statements: the store key prefix. Health statements: the hint, which
    // is also the key before "_" + seq.
    const char* Key;
};

inline constexpr const char* kDisagreeAgree[] = {"Disagree", "Agree"};

// Individual statements in screen order; the aviation heading stands before gliding.
inline constexpr std::array<TStatement, 9> kIndividualStatements{{
    {"cbIndvQuestionReplacementPolicy", "I am not replacing any life insurance policy.", "REPLACING_POLICY_"},
    {"cbIndvPremiumPayerIsSameAsLifeAssured", "The premium payer is the same as the life assured.",
     "PREMIUM_PAYERS_IS_LIFEASSURED_"},
    {"cbIndvQuestionTravel", "I do not and I am not planning to do any form of foreign travel for my work.",
     "FOREIGN_TRAVEL_"},
    {"cbIndvQuestionGliding", "Hang-gliding", "GLIDING_"},
    {"cbIndvQuestionParachuting", "Parachuting", "PARACHUTING_"},
    {"cbIndvQuestionRacing", "Motor racing", "RACING_"},
    {"cbIndvQuestionOtherExtreme", "Other extreme sports", "OTHER_"},
    {"cbIndvQuestionPreviousDeclined", "I have not previously been declined for life insurance.",
     "PREVIOUSLY_DECLINED_"},
    {"cbIndvQuestionEmployment12Months",
     "Have you been in continuous employment on a full-time basis for the last 12 months?", "EMPLOYMENT_12MONTHS_"},
}};
inline constexpr const char* kAviationHeading =
    "I do not participate in any form of aviation or dangerous activities such as: ";

// Health statements in screen order; two share the hint "ACCI"; the last is the
// disability statement, shown only with a fast-track disability benefit.
inline constexpr std::array<TStatement, 12> kHealthStatements{{
    {"cbSection4FTCHOL", "I do not take medication for high/elevated cholesterol", "CHOL"},
    {"cbSection4FTHART", "I do not take medication for high/elevated/abnormal blood pressure", "HART"},
    {"cbSection4FTBLOD", "I do not have high/elevated/abnormal blood sugar or diabetes", "BLOD"},
    {"cbSection4FTNERV",
     "I have never received any medical advice or treatment for stress, anxiety, depression, fibromyalgia or chronic "
     "fatigue syndrome",
     "NERV"},
    {"cbSection4FTCANC", "I have never been diagnosed with cancer", "CANC"},
    {"cbSection4FTACCI", "I do not suffer from a disability and I do not suffer from a physical impairment", "ACCI"},
    {"cbSection4FTHAR2",
     "I have never had a heart attack or stroke nor have I ever had any surgical procedure to my heart or any blood "
     "vessels",
     "HAR2"},
    {"cbSection4FTDRUG", "I do not use any form of recreational drugs", "DRUG"},
    {"cbSection4FTADVI", "I currently have no medical condition where I need to see a doctor in the next 12 weeks",
     "ADVI"},
    {"cbSection4FTFAMH",
     "I do not have any of the hereditary family diseases: Polycystic kidneys/ Huntington chorea / Retinitis "
     "Pigmentosa / Muscular dystrophy",
     "FAMH"},
    {"cbSection4FTACCI2",
     "During the past 12 months, I have not taken any prescription medication or over-the-counter medicine for any "
     "medical condition for a period of more than 10 days (exclude colds, flus and contraceptives)",
     "ACCI"},
    {"cbSection4FTBONE",
     "I have never had any surgery on my back or neck, and during the last year I have not had back or neck pain or "
     "discomfort in any muscles or joints where I needed medical intervention like physiotherapy, chiropractic",
     "BONE"},
}};
inline constexpr const char* kDisabilityItem = "liDisabilityQuestion";

struct THabit {
    const char* Control;
    const char* Hint;
    const char* Text;
    std::array<const char*, 5> Items;
};
inline constexpr const char* kConsumptionHeading = "Comsumption";
inline constexpr std::array<THabit, 2> kHabits{{
    {"cbSmokingHabit", "_SMOKING_HABIT", " Smoking habits within the past 6 months. ",
     {"Have not smoked", "1 - 10 per day", "11 - 20 per day", "21 - 30 per day", "> 30 per day"}},
    {"cbDrinkingHabit", "_DRINKIN_HABIT",
     "Do you consume any form of alcohol? If Yes, please indicate the average number of units per week (1 unit = 1 "
     "bottle of beer or 1 glass of wine or 1 tot of spirits).",
     {"Does not drink/consume alcohol", "1 - 10 per week", "11 - 20 per week", "21 - 30 per week", "> 30 per week"}},
}};

// The four aviation and dangerous-activity statements.
bool IsAvocationStatement(std::string_view control);

// One answer per individual statement, by control, in kIndividualStatements order
// ("A", "D" or "" for no choice).
using TIndividualAnswers = std::array<std::string, kIndividualStatements.size()>;
// The individual store lines of one life in their order: travel; the four activities
// only when answered; "AVOCATION_" with "Y" when one of them is answered, else "N";
// declined, replacement, premium payer, employment. Empty answers make "KEY=" lines.
std::vector<std::string> IndividualLines(const std::string& seq, const TIndividualAnswers& answers);
// The store key of an individual statement for a life.
std::string IndividualKey(const TStatement& statement, const std::string& seq);

// A health or habit line: hint, "_", seq, "=", answer.
std::string HealthLine(std::string_view hint, const std::string& seq, std::string_view answer);

// Removes every line whose name ends in "_" + seq (case counts): life "2" leaves
// life "12" alone.
void RemoveLinesOfLife(TStringList& store, const std::string& seq);
// Puts the life's lines in place of its earlier ones.
void ReplaceLinesOfLife(TStringList& store, const std::string& seq, const std::vector<std::string>& lines);

// A stored health line of the life, read for the screen: the key is the name with every
// "_" + seq taken out, the value trimmed with "Y" read as "A". Nothing for a line of
// another life.
struct THealthAnswer {
    std::string Key;
    std::string Value;
};
std::optional<THealthAnswer> ReadHealthLine(const std::string& name, const std::string& value,
                                            const std::string& seq);
// The item a stored value picks in an empty combo: the first whose first letter is
// the value or whose upper-cased text is the value; -1 when none.
int ItemForStoredValue(const std::vector<std::string>& items, std::string_view value);

// ---- body mass (shared with section 4)

// A measurement as typed: trimmed, every "." and "," dropped, the rest read as a
// whole number; -1 for text that does not read. So "175,5" reads 1755 and "1.75" 175.
int ReadMeasurement(std::string_view text);
// Centimetres 60 to 260 and kilograms 25 to 250, both ends included.
bool IsHeightValid(int centimetres);
bool IsWeightValid(int kilograms);
// Weight over the height in metres squared, in single precision.
float BodyMassIndex(int centimetres, int kilograms);
// "BMI: " and the index with up to two decimals in the process-wide format
// ("BMI: 26,12" with a decimal comma).
std::string BMIText(float bmi);

// ---- texts, verdict, completion

// "<life> can qualify for our Fast track underwriting process, if he:" ("he" for
// gender "M", else "she").
std::string NoticeHeader(const std::string& lifeDescription, const std::string& gender);
std::string NoticeFooter(const std::string& lifeDescription);

// What the evaluation saw of one page.
struct TPageState {
    bool AnyDisagree = false;
    bool AnyUnanswered = false;
};
// The verdict message of a life that does not qualify; fromHealth when the health
// page was the last one shown. Empty when nothing explains it.
std::string VerdictMessage(const TPageState& individual, bool fromHealth, bool bmiComplete,
                           const TPageState& health);

// The completion of a life's fast-track answers: 26 items with a disability benefit,
// 25 without.
int CompletionTotal(bool hasDisability);
float CompletionPercentage(int missing, bool hasDisability);

inline constexpr const char* kSmokerMessage =
    "This insured life seems to be a smoker, therefor this option is not available.";
inline constexpr const char* kMoreInformationMessage =
    "More information is now required to complete underwriting for this life assured.";
inline constexpr const char* kSkipQuestion =
    "Are you sure you want to skip Fast track? This means that the full underwriting process will be required .";
inline constexpr const char* kSkipLogLine = "User SKIPPED FAST TRACK. Switching to scenic route.";

}  // namespace vx::fasttrackform
