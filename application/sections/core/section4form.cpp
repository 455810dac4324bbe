/*
 * Supplies the pages, controls and family-history rows of an underwriting form as constant tables,
 * together with the rules that judge what is entered in them. Callers walk a table through a span
 * or look up one entry by control name, and the same names tie the tables to the rules, because
 * FieldCheck picks its check by comparing the name it is given. The smoking and weight-change
 * rules work on combo item positions, so they depend on the order of the texts in the control
 * table. The functions keep nothing between calls: values come in as arguments, and a verdict,
 * message, target page or new log goes back to the caller, who has to act on it.
 */
#include "application/sections/core/section4form.h"

#include <array>

#include "foundation/utils.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"

namespace vx::section4form {

namespace {

using P = TPage;
using K = TKind;

// The rows must stand in the order of the TPage enumerators, because PageSpec uses the
// enumerator's value as the index: P4E has the value 4 and so takes the fifth row. A new page
// needs an enumerator, a higher kPageCount and a row at the same position. Too few rows would
// still compile and leave null pointers at the end. FastTrack has no scroll box or title, so users
// of those two fields must cope with empty text.
constexpr std::array<TPageSpec, kPageCount> kPages{{
    {P::P4A, "TabItemSection4A", "VertScrollBoxSection4A", "Occupation"},
    {P::P4B, "TabItemSection4B", "VertScrollBoxSection4B", "Foreign travel"},
    {P::P4C, "TabItemSection4C", "VertScrollBoxSection4C", "Avocation"},
    {P::Method, "TabItemSection4UnderwritingMethod", "VertScrollBoxSection4UnderwritingMethod",
     "Underwriting options"},
    {P::P4E, "TabItemSection4E", "VertScrollBoxSection4E", "Habits and family history"},
    {P::P4F, "TabItemSection4F", "VertScrollBoxSection4F", "Healthcare provider(s)"},
    {P::P4G, "TabItemSection4G", "VertScrollBoxSection4G", "Medical History"},
    {P::P4H, "TabItemSection4H", "VertScrollBoxSection4H", "Medical tests"},
    {P::FastTrack, "TabItemFastTrack", "", ""},
}};

// The order matters as well as the words: "No" is item 0 and "Yes" is item 1, and
// WeightChangeHeights tests for item 0.
constexpr const char* kNoYes = "No|Yes";
// This text and the ones below are shared by several rows of the control table, so a change of
// wording reaches each of them. kWhyHint, for example, serves the five weight-change reasons.
constexpr const char* kIfYesDetails = "If Yes, please provide full details";
constexpr const char* kCountryDetails =
    "If yes please supply the name of the country(ies), the purpose of your visit, as well as the length of your stay.";
constexpr const char* kCountryHint = "Please supply the name of the country(ies) you intend to visit.";
constexpr const char* kMoreDetails = "*If selected, please provide full details";
constexpr const char* kWhyHint = "Please indicate why your weight changed by more than 5 kg during the last year.";

// The values are matched to TControlSpec by position, so a row that needs a late field has to fill
// the ones before it: the working-hours note passes "", 0, "" and "" only to reach Container.
// Fields left off at the end take the defaults of the struct. Names must stay unique, because
// FindControl stops at the first match. The check boxes and edits of the family history are not
// listed here but in kFamily.
const TControlSpec kControls[] = {
    // 4A occupation
    {P::P4A, K::Edit, "txtSection4AMainDuties", "Description of your main duties",
     "Please supply the description of your main duties.", 60},
    {P::P4A, K::Note, "lblSection4AWorkingHours", "Percentage of working hours spent on", "", 0, "", "",
     "LayoutSection4AWorkingHours"},
    {P::P4A, K::Digits, "txtSection4ATravel", "Travel", "Please indicate if you travel for your occupation.", 3, "%",
     "", "LayoutSection4AWorkingHours"},
    {P::P4A, K::Digits, "txtSection4AAdmin", "Admin",
     "Please indicate the amount of administration your occupation requires.", 3, "%", "",
     "LayoutSection4AWorkingHours"},
    {P::P4A, K::Digits, "txtSection4ASupervision", "Supervision",
     "Please indicate the amount of supervision your occupation requires.", 3, "%", "",
     "LayoutSection4AWorkingHours"},
    {P::P4A, K::Digits, "txtSection4AManual", "Manual",
     "Please indicate the amount of manual labour your occupation requires.", 3, "%", "",
     "LayoutSection4AWorkingHours"},
    {P::P4A, K::Edit, "txtSection4ACompanyName", "Name of employer/Company name",
     "Please indictae the name of your employer.", 60},
    {P::P4A, K::Digits, "txtSection4AYearsEmployed",
     "How many years have you been employed by your current employer?",
     "Please indicate the amount of years you are at your current employer.", 2},
    {P::P4A, K::Digits, "txtSection4AYearsPerformaingOccupation",
     "How many years have you been performing your current occupation?",
     "Please indicate the amount of year you are performing your current occupation.", 2},
    {P::P4A, K::Edit, "txtSection4AIndustry", "Industry in which you work", "Please indicate the industry you work in.",
     60},
    {P::P4A, K::Combo, "cbSection4AOccupationExposed",
     "Does your occupation require you to work underground, offshore, at heights or are you exposed to any danger "
     "while performing your occupational duties?",
     "Please indicate if your occupation require you to work underground, offshore, at heights or that you are "
     "exposed to any danger while performing your occupational duties.",
     0, "", kNoYes},
    {P::P4A, K::Edit, "txtSection4AOccupationExposedDetails", kIfYesDetails,
     "Please supply the details of your occupation that require you to work underground, offshore, at heights or that "
     "you are exposed to any danger while performing your occupational duties.",
     255},
    {P::P4A, K::Combo, "cbSection4AOccupationChange",
     "Are you involved in any other occupation or do you intend to change your occupation within the next 6 months?",
     "Please indicate if you are involved in any other occupation, or if you intend to change your current "
     "occupation within the next 6 months.",
     0, "", kNoYes},
    {P::P4A, K::Edit, "txtSection4AOccupationChangeDetails", kIfYesDetails,
     "Please supply the details if you are involved in any other occupation, or if you intend to change your current "
     "occupation within the next 6 months.",
     255},
    // 4B foreign travel
    {P::P4B, K::Combo, "cbSection4BTravel",
     "Will your occupation require you to travel or reside outside the borders of your country?",
     "Please indicate if your occupation requires you to travel outside the border of your country.", 0, "", kNoYes},
    {P::P4B, K::Edit, "txtSection4BTravelDetail", kCountryDetails, kCountryHint, 120},
    {P::P4B, K::Combo, "cbSection4BLongTravel",
     "Do you have any intention of leaving the country (for a period of 1 month or more)?",
     "Please indicate if you have intension of leaving the country.", 0, "", kNoYes},
    {P::P4B, K::Edit, "txtSection4BLongTravelDetail", kCountryDetails, kCountryHint, 120},
    // 4C avocations
    {P::P4C, K::Combo, "cbSection4CAvocation",
     "Do you, have you, or do you intend to take part in any of the following activities?",
     "Please indicate if you participate in any avocation?", 0, "", kNoYes},
    {P::P4C, K::Note, "lblSection4CIfYes", "If yes, please select:"},
    {P::P4C, K::Combo, "cbSection4CUnderwaterDiving", "Underwater diving",
     "Please indicate if you participate in any underwater diving.", 0, "", kNoYes},
    {P::P4C, K::Combo, "cbSection4CParachuting", "Parachuting", "Please indicate if you participate in any parachuting.",
     0, "", kNoYes},
    {P::P4C, K::Combo, "cbSection4CAviation", "Aviation (other than as a fare paying passenger)",
     "Please indicate if you participate in any aviation.", 0, "", kNoYes},
    {P::P4C, K::Combo, "cbSection4CPowerboatRacing", "Powerboat racing",
     "Please indicate if you participate in any powerboat racing.", 0, "", kNoYes},
    {P::P4C, K::Combo, "cbSection4CMotorSport", "Motor sport", "Please indicate if you participate in any motor sport.",
     0, "", kNoYes},
    {P::P4C, K::Combo, "cbSection4CMounteneering", "Mountaineering",
     "Please indicate if you participate in any mountaineering.", 0, "", kNoYes},
    {P::P4C, K::Combo, "cbSection4CExtremeSports", "Extreme sports*",
     "Please indicate if you participate in any extreme sports.", 0, "", kNoYes},
    {P::P4C, K::Edit, "txtSection4CAvocationMoreDetails", kMoreDetails,
     "Please indicate the detail of the dangerous pursuits.", 120},
    {P::P4C, K::Combo, "cbSection4CDangerousPersuits", "Any pursuit that could be considered dangerous*",
     "Please indicate if you participate in any dangerous pursuits..", 0, "", kNoYes},
    {P::P4C, K::Edit, "txtSection4CAvocationExtremeSportsMoreDetail", kMoreDetails,
     "Please indicate the detail of the extreme sports.", 120},
    // the underwriting method
    {P::Method, K::Radio, "rbSection4localUnderWritingOption", "Continue on device to complete medical questions", "",
     0, "", "", "", "TeleSelection"},
    {P::Method, K::Radio, "rbSection4TeleUnderwritingOption",
     "Tele interviewing (Tele interview can be booked after successful submission.)", "", 0, "", "", "",
     "TeleSelection"},
    {P::Method, K::Note, "lblOptionPolicyTeleBlocked",
     "Please note: Tele interviewing is not available for \"Option policies\""},
    // 4E habits and family history
    {P::P4E, K::Combo, "cbSection4ESmoking", "Smoking habits within the past 6 months:",
     "Please indicate if you smoked within the past 6 months.", 0, "",
     "Have not smoked|1-10 per day|11-20 per day|21-30 per day|>30 per day"},
    {P::P4E, K::Combo, "cbSection4EAlcohol",
     "Do you consume any form of alcohol? If Yes, please indicate the average number of units per week (1 unit = 1 "
     "bottle beer or 1 glass of wine or 1 tot of spirits).",
     "Please indicate if you consume alcohol.", 0, "", "No|1-10 per week|11-20 per week|21-30 per week|>30 per week"},
    {P::P4E, K::Combo, "cbSection4EAlcoholAdvise",
     "Have you ever received medical advice to stop/reduce alcohol intake and/or smoking?",
     "Please indicate if you have received medical advise to stop/reduce alcohol intake and/or smoking.", 0, "",
     kNoYes},
    {P::P4E, K::Edit, "txtSection4EAlcoholAdviseDetails", "If Yes, please provide full details.",
     "Please indicate the details when you have received medical advise to stop/reduce alcohol intake and/or "
     "smoking.",
     60},
    {P::P4E, K::Note, "lblSection4EBMIQuestion", "Body mass index (BMI)", "", 0, "", "", "LayoutSection4EBMI"},
    {P::P4E, K::Digits, "txtSection4E4Heigth", "", "Please specify your height for the BMI calculation.", 3, "cm", "",
     "LayoutSection4EBMI"},
    {P::P4E, K::Digits, "txtSection4E4Weight", "", "Please specify your weight for the BMI calculation.", 3, "kg", "",
     "LayoutSection4EBMI"},
    {P::P4E, K::Note, "lblSection4EBMI", "", "", 0, "", "", "LayoutSection4EBMI"},
    {P::P4E, K::Combo, "cbSection4EWeightChange", "Has your weight changed by more than 5 kg during the last year?",
     "Please indicate if your weight has changed more than 5 kg during the last year.", 0, "", kNoYes},
    {P::P4E, K::Digits, "txtSection4EWeigthChangeValue", "If Yes, please indicate how much it has changed by",
     "Please indicate the amount of your weight that has changed more than 5 kg during the last year.", 3, "kg", "",
     "LayoutSection4EWeightKG"},
    {P::P4E, K::Note, "lblSection4EWhy", "Why", "", 0, "", "", "LayoutSection4EWeightReasons"},
    {P::P4E, K::Check, "chkSection4EExercise", "Exercise", kWhyHint, 0, "", "", "LayoutSection4EWeightReasons"},
    {P::P4E, K::Check, "chkSection4EDiet", "Diet", kWhyHint, 0, "", "", "LayoutSection4EWeightReasons"},
    {P::P4E, K::Check, "chkSection4EPregnancy", "Pregnancy", kWhyHint, 0, "", "", "LayoutSection4EWeightReasons"},
    {P::P4E, K::Check, "chkSection4EIllness", "Illness/Medical condition", kWhyHint, 0, "", "",
     "LayoutSection4EWeightReasons"},
    {P::P4E, K::Check, "chkSection4EOther", "Other", kWhyHint, 0, "", "", "LayoutSection4EWeightReasons"},
    {P::P4E, K::Combo, "cbSection4EMajorIllness",
     "Has any of your father, mother or siblings suffered from any hereditary disorder or major illness under the age "
     "of 60, as Yes listed below?",
     "Please indicate if any of your father, mother or siblings suffered from any hereditary disorder or major "
     "illness under the age of 60.",
     0, "", kNoYes},
    // 4F healthcare providers
    {P::P4F, K::Note, "lblSection4FNote",
     "Please complete the name, surname and practice name of your regular doctor/specialist/healthcare provider. If "
     "you don’t have a regular doctor, then please provide the details of a doctor whom we may send confidential "
     "correspondence to (if required)."},
    {P::P4F, K::Letters, "txtSection4FDoctor", "Name and surname of doctor",
     "Please indicate the name and surname of your doctor.", 30},
    {P::P4F, K::Letters, "txtSection4FPracticename", "Practice name", "Please indicate the practice name of your doctor.",
     50},
    {P::P4F, K::Digits, "txtSection4FTelephone", "Practice telephone number",
     "Please indicate the doctor's practice telephone number.", 10},
    {P::P4F, K::Combo, "cbSection4FMedicalAid", "Are you a member of a medical aid?",
     "Please indicate if you are a member of a medical aid.", 0, "", kNoYes},
    {P::P4F, K::Letters, "txtSection4FMedicalAid", "If Yes, name of medical aid provider",
     "Please provide the name of you medical aid.", 30},
    // 4H medical tests; the insurers' names are filled in at run time
    {P::P4H, K::Combo, "cbSection4HNurseDispatch",
     "Please indicate your preference for obtaining medical information for underwriting.",
     "Please indicate if a doctor/nurse must come to you.", 0, "",
     "Corvane doctor/nurse to come to you *|I will arrange the medicals myself|Please get medicals from other insurer "
     "**"},
    {P::P4H, K::Note, "lblSection4HNote1",
     "* This service is only available in selected areas. Someone from Corvane will call you to confirm if it is "
     "possible to arrange an appointment, as well as the date, time and place for this appointment."},
    {P::P4H, K::Note, "lblSection4HNote2",
     "** This option is only available if those medicals were performed within the past 12 months."},
    {P::P4H, K::Combo, "cbSection4HInsuranceCompanyName", "Name of insurer"},
    {P::P4H, K::Edit, "txtSection4HPolicyNumber", "Policy no.",
     "Please indicate the policy number of the other insurer to obtain your medical results from.", 20},
};

// The leading blank separates the note from the disease name it is appended to.
constexpr const char* kCancerNote =
    " (Indicate age at diagnosis. If more than one family member, provide youngest age.)";
// These three strings own the text that kFamily points into. They have to be defined above the
// table, since objects in one file are initialised from top to bottom, and they must never be
// changed, as that could leave the stored pointers dangling.
const std::string kBreast = std::string("Cancer of the breast") + kCancerNote;
const std::string kColon = std::string("Cancer of the colon") + kCancerNote;
const std::string kOtherCancer = std::string("Cancer other than the above") + kCancerNote;

// The columns are check box, code, text, count edit, age edit and detail edit. Only the three
// cancer rows have an age edit and only the last three rows have a detail edit; elsewhere those
// columns stay "". The last three rows share the code OTHR, so a code alone does not identify a
// row, while the check box name does. The cancer texts come from strings built at start-up, so the
// table should not be read from another file's static initialisers.
const TFamilyRow kFamily[] = {
    {"chkSection4EDisorderBreastCancer", "CANB", kBreast.c_str(), "txtSection4EDisorderBreastCancerCount",
     "txtSection4EDisorderBreastCancerAge"},
    {"chkSection4EDisorderColonCancer", "CANC", kColon.c_str(), "txtSection4EDisorderColonCount",
     "txtSection4EDisorderColonAge"},
    {"chkSection4EDisorderOtherCancer", "CANO", kOtherCancer.c_str(), "txtSection4EDisorderOtherCount",
     "txtSection4EDisorderOtherAge"},
    {"chkSection4EDisorderHeart", "HART",
     "Heart disease, raised cholesterol, CAD, hypertension/blood pressure, heart attack/bypass or stroke, chest pain",
     "txtSection4EDisorderHeartCount"},
    {"chkSection4EDisorderDiabetes", "DIAB", "Diabetes", "txtSection4EDisorderDiabetesCount"},
    {"chkSection4EDisorderMental", "NERV", "Depression, mental disorders", "txtSection4EDisorderMentalCount"},
    {"chkSection4EDisorderAlzheimers", "ALZH", "Alzheimers disease", "txtSection4EDisorderAlzheimersCount"},
    {"chkSection4EDisorderKidneys", "KIDN", "Polycystic kidneys", "txtSection4EDisorderKidneysCount"},
    {"chkSection4EDisorderHuntington", "HUNT", "Huntington’s disease", "txtSection4EDisorderHuntingtonCount"},
    {"chkSection4EDisorderRetinitis", "RETT", "Retinitis Pigmentosa", "txtSection4EDisorderRetinitisCount"},
    {"chkSection4EDisorderOther1", "OTHR", "", "txtSection4EDisorderOtherCount1", "", "txtSection4EDisorderOtherDetail1"},
    {"chkSection4EDisorderOther2", "OTHR", "", "txtSection4EDisorderOtherCount2", "", "txtSection4EDisorderOtherDetail2"},
    {"chkSection4EDisorderOther3", "OTHR", "", "txtSection4EDisorderOtherCount3", "", "txtSection4EDisorderOtherDetail3"},
};

// A whole number as the checks read it; -1 for text that does not read.
int ReadInteger(std::string_view text) {
    // Blanks around the number are ignored, so " 12 " reads as 12.
    int value = 0;
    // The -1 lies below the lower bound of the age, count and weight checks, so they refuse
    // unreadable text without a separate test. YearsPass compares with 0 only, so -1 does not fail
    // there.
    return TryStrToInt(Trim(text), value) ? value : -1;
}

// These names repeat the age column of kFamily. An age edit that is added or renamed there must be
// changed here too, or FieldCheck will skip its range check.
bool IsCancerAge(std::string_view control) {
    return control == "txtSection4EDisorderBreastCancerAge" || control == "txtSection4EDisorderColonAge" ||
           control == "txtSection4EDisorderOtherAge";
}

// The names are taken from kFamily, so the count edit of a new row gets its range check without
// any change here.
bool IsFamilyCount(std::string_view control) {
    for (const TFamilyRow& r : kFamily)
        if (control == r.Count) return true;
    return false;
}

}  // namespace

// The index is not checked, so the page must be one of the declared enumerators. The reference
// points into the constant table and stays valid for the whole run.
const TPageSpec& PageSpec(TPage page) { return kPages[static_cast<std::size_t>(page)]; }
std::span<const TPageSpec> Pages() { return kPages; }

std::span<const TControlSpec> Controls() { return kControls; }

// Compares names exactly, including case, in a linear scan. The result points into the static
// table, so the caller must not free it and may keep it.
const TControlSpec* FindControl(std::string_view name) {
    for (const TControlSpec& c : kControls)
        if (name == c.Name) return &c;
    return nullptr;
}

// Splits the text at each bar and keeps the order, so an item's place in the result is the item
// number the rules expect. "No|Yes" finds the bar at 2, stores "No", drops three characters and
// then stores "Yes" as the last item.
std::vector<std::string> Items(const TControlSpec& spec) {
    std::vector<std::string> items;
    std::string_view rest = spec.Items;
    // Empty text gives an empty list, not a list with one empty item. That is what the insurer
    // name combo gets, as its row carries no items.
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        // For the last item there is no bar, and substr with npos as its length takes all that
        // remains.
        items.emplace_back(rest.substr(0, bar));
        // Leaving here is essential: npos + 1 wraps round to 0, so the line below would remove
        // nothing and the loop would never end.
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return items;
}

std::span<const TFamilyRow> FamilyRows() { return kFamily; }

// Any of a row's four control names leads to the row. The name passed in must not be empty,
// because the unused age and detail columns hold "" and would compare equal to it.
const TFamilyRow* FamilyRowOf(std::string_view control) {
    for (const TFamilyRow& r : kFamily)
        if (control == r.Check || control == r.Count || control == r.Age || control == r.Detail) return &r;
    return nullptr;
}

// ---- rules

bool YearsPass(std::string_view text) { return Trim(text).empty() || ReadInteger(text) != 0; }

// Blank text passes, so an age that has not been filled in raises no message here.
bool CancerAgePasses(std::string_view text) {
    if (Trim(text).empty()) return true;
    const int age = ReadInteger(text);
    // Accepts 0 to 59. The lower bound is also what turns away unreadable text, which arrives as
    // -1.
    return age >= 0 && age < 60;
}

// Blank text passes here too; otherwise the count must read as 1 to 19, so "0", "20" and "abc" are
// all refused.
bool FamilyCountPasses(std::string_view text) {
    if (Trim(text).empty()) return true;
    const int count = ReadInteger(text);
    return count >= 1 && count < 20;
}

// An empty text counts as -1 here and is refused.
bool WeightChangePasses(std::string_view text) { return ReadInteger(text) >= 5; }

// Each control name belongs to at most one of the checks, so their order does not affect the
// result. A caller cannot tell from an empty result whether the value passed or the control has no
// check.
std::optional<std::string> FieldCheck(std::string_view control, std::string_view text) {
    // The name is compared first, so the rule runs only for its own edit. Blank text passes and
    // "0" brings up the message.
    if (control == "txtSection4AYearsEmployed" && !YearsPass(text))
        return "The number of years that you have been employed by your current employer must be one or more.";
    if (control == "txtSection4AYearsPerformaingOccupation" && !YearsPass(text))
        return "The number of years performing your current occupation must be one or more.";
    // For example, "59" in one of the cancer age edits passes, while "60" returns this message.
    if (IsCancerAge(control) && !CancerAgePasses(text)) return "Please enter a valid age between 0 and 60.";
    if (IsFamilyCount(control) && !FamilyCountPasses(text))
        return "Please enter a valid value for number of family members. The value must be between 1 and 20.";
    // Blank text is not let through here, unlike in the checks above: it reads as -1, which is
    // below 5, so running this check on an empty edit returns the message.
    if (control == "txtSection4EWeigthChangeValue" && !WeightChangePasses(text))
        return "The weight change indicated during the last year must be greater than or equal to 5kg.";
    return std::nullopt;
}

bool IsPracticeTelephoneValid(std::string_view text) {
    // Characters, not bytes (the edit takes digits only, but a loaded value may hold others).
    std::size_t characters = 0;
    // In UTF-8 every byte after the first of a multi-byte character has the form 10xxxxxx. Masking
    // with 0xC0 leaves 0x80 for those bytes, so they are skipped and a two-byte letter counts
    // once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    // Nothing is trimmed or tested for being a digit, so blanks and signs count as well: "12 45"
    // has five characters and passes.
    return characters >= 5;
}

// Works on the decoded lines and encodes them again only after a change. The time and the
// description of the life are written as the caller supplies them, and saving the returned log is
// left to the caller.
TTelephoneChange LogPracticeTelephoneChange(const std::string& logBase64, const std::string& stored,
                                            const std::string& typed, const std::string& intermediaryCode,
                                            const std::string& brokerageCode, const std::string& now,
                                            const std::string& lifeDescription) {
    TStringList lines;
    lines.SetText(Base64ToString(logBase64));
    // Must be taken before anything is added, because it serves twice: a higher count later shows
    // that something changed, and it is the position at which the header line goes in.
    const int n = lines.Count();
    // Only the typed number is trimmed; the stored one is compared as it is. With "12345" stored,
    // typing " 12345 " logs nothing, whereas a stored value with a blank at either end differs
    // from the same digits typed.
    const std::string trimmed = Trim(typed);
    if (stored != trimmed)
        lines.Add(Format("  Healthcare provider telephone number changed from %s to %s", {stored, trimmed}));
    TTelephoneChange result;
    // The flag follows from the line count and not from the comparison itself, so any further
    // change line added above this point would also bring the header and the closing lines with
    // it.
    result.Changed = lines.Count() > n;
    // An unchanged log is handed back as it was stored.
    result.Log = logBase64;
    if (result.Changed) {
        // Inserting at the old count puts the header in front of the change line. With four old
        // lines, the change line is first added at index 4, the header then takes index 4 and
        // moves it to 5, and the two dashes follow at 6 and 7. The earlier entries are not moved.
        lines.Insert(n, Format("User (%s:%s) has made changes on %s for lifeassured %s",
                               {intermediaryCode, brokerageCode, now, lifeDescription}));
        lines.Add("-");
        lines.Add("-");
        // Encoded again so that the result has the same form in both cases and can be passed in as
        // the log of the next call.
        result.Log = StringToBase64(lines.Text());
    }
    return result;
}

// Only reports the target page and whether checks are due; running those checks and changing the
// page is up to the caller.
std::optional<TBack> Back(TPage from) {
    // The switch has no default, so a compiler that warns about unhandled enumerators will point
    // here when a page is added. The steps are fixed: 4E leads back to the method page whatever
    // IsUnderwritingMethodRequired says.
    switch (from) {
        case TPage::P4B: return TBack{TPage::P4A, false};
        case TPage::P4C: return TBack{TPage::P4B, false};
        case TPage::Method: return TBack{TPage::P4C, false};
        case TPage::P4E: return TBack{TPage::Method, false};
        // The practice telephone is 4F's own field.
        case TPage::P4F: return TBack{TPage::P4E, true};
        case TPage::P4G: return TBack{TPage::P4F, false};
        case TPage::P4H: return TBack{TPage::P4G, false};
        case TPage::P4A:
        case TPage::FastTrack: break;
    }
    // Reached by the two pages that break out of the switch, and means there is no earlier page to
    // go to.
    return std::nullopt;
}

bool IsUnderwritingMethodRequired(bool optionPolicyPlan, const std::string& isAmountToBeUnderwritten) {
    // The method can be skipped only when both conditions hold. The text is compared exactly, so
    // an empty value or "no" in small letters still leaves the method required, even for an
    // option-policy plan.
    return !(optionPolicyPlan && isAmountToBeUnderwritten == "No");
}

// Only "no", in any mix of case, counts as not having used tobacco. An empty or unknown answer
// counts as used.
bool UsedTobacco(const std::string& lifeAssuredUsedTobacco) { return UpperCase(lifeAssuredUsedTobacco) != "NO"; }

// Item 0 is "Have not smoked" in the items of cbSection4ESmoking, so that text must stay first.
// The test is narrower than UsedTobacco: an empty answer counts as used there, but does not cause
// a refusal here.
bool SmokingChoiceRefused(const std::string& lifeAssuredUsedTobacco, int chosenItem) {
    return lifeAssuredUsedTobacco == "Yes" && chosenItem == 0;
}

TWeightChangeHeights WeightChangeHeights(int weightChangeItem) {
    // Item 0 is "No" in kNoYes. The folded height is 0.1 and not zero, so code that asks whether
    // the layouts are folded must not compare with 0.
    if (weightChangeItem == 0) return {0.1, 0.1};
    // The first value is for the kilogram layout and the second for the layout with the reasons.
    // Any item other than 0 ends up here, including a negative number for no choice.
    return {44, 96};
}

}  // namespace vx::section4form
