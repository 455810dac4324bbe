// Section 4's control table and the rules its frame applies: field checks with their
// odd bounds, the practice telephone and its change log, the method choice, the
// smoking and weight-change rules.
#include "application/sections/core/section4form.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "foundation/utils.h"
#include "platform/stringlist.h"

namespace vx::section4form {
namespace {

// One set gathers the names from both the control table and the family rows, so a clash between
// the two tables is caught as well as one inside either. insert().second is false for a name
// already there.
TEST(Section4Form, EveryControlNameIsUniqueAndSitsOnItsPage) {
    std::set<std::string> names;
    for (const TControlSpec& c : Controls()) {
        EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
        const std::string page = PageSpec(c.Page).TabItem;
        // 4A's controls carry "Section4A" in their names, and so on.
        const std::string letter = page.substr(std::string("TabItemSection4").size(), 1);
        // Controls on the Method page and notes are exempt from the naming rule, though their
        // names must still be unique.
        if (c.Page != TPage::Method && c.Kind != TKind::Note) {
            EXPECT_NE(std::string(c.Name).find("Section4" + letter), std::string::npos) << c.Name;
        }
    }
    for (const TFamilyRow& r : FamilyRows())
        for (const char* n : {r.Check, r.Count, r.Age, r.Detail}) {
            // An empty string means the family row has no control of that kind. Without this test
            // the second such gap would be reported as a duplicate name.
            if (*n) EXPECT_TRUE(names.insert(n).second) << n;
        }
    EXPECT_EQ(FamilyRows().size(), 13u);
}

// Looks each control up by name and compares kind, length limit and hint. The hints are compared
// letter for letter, so a change of wording in the table has to be made here too. The two combos
// carry a limit of 0.
TEST(Section4Form, TheTableCarriesTheFormsTextsLimitsAndFilters) {
    struct Case {
        const char* name;
        TKind kind;
        int maxLength;
        const char* hint;
    };
    for (const Case& c : {
             Case{"txtSection4AMainDuties", TKind::Edit, 60, "Please supply the description of your main duties."},
             Case{"txtSection4ACompanyName", TKind::Edit, 60, "Please indictae the name of your employer."},
             Case{"txtSection4AYearsEmployed", TKind::Digits, 2,
                  "Please indicate the amount of years you are at your current employer."},
             Case{"txtSection4BLongTravelDetail", TKind::Edit, 120,
                  "Please supply the name of the country(ies) you intend to visit."},
             Case{"cbSection4BLongTravel", TKind::Combo, 0,
                  "Please indicate if you have intension of leaving the country."},
             Case{"txtSection4CAvocationMoreDetails", TKind::Edit, 120,
                  "Please indicate the detail of the dangerous pursuits."},
             Case{"txtSection4CAvocationExtremeSportsMoreDetail", TKind::Edit, 120,
                  "Please indicate the detail of the extreme sports."},
             Case{"cbSection4CDangerousPersuits", TKind::Combo, 0,
                  "Please indicate if you participate in any dangerous pursuits.."},
             Case{"txtSection4E4Heigth", TKind::Digits, 3, "Please specify your height for the BMI calculation."},
             Case{"txtSection4FDoctor", TKind::Letters, 30, "Please indicate the name and surname of your doctor."},
             Case{"txtSection4FPracticename", TKind::Letters, 50, "Please indicate the practice name of your doctor."},
             Case{"txtSection4FTelephone", TKind::Digits, 10, "Please indicate the doctor's practice telephone number."},
             Case{"txtSection4FMedicalAid", TKind::Letters, 30, "Please provide the name of you medical aid."},
             Case{"txtSection4HPolicyNumber", TKind::Edit, 20,
                  "Please indicate the policy number of the other insurer to obtain your medical results from."},
         }) {
        const TControlSpec* spec = FindControl(c.name);
        // FindControl gives null for an unknown name, as "lblNothing" shows below, so the test
        // must stop here before spec is dereferenced.
        ASSERT_NE(spec, nullptr) << c.name;
        EXPECT_EQ(spec->Kind, c.kind) << c.name;
        EXPECT_EQ(spec->MaxLength, c.maxLength) << c.name;
        EXPECT_STREQ(spec->Hint, c.hint);
    }
    EXPECT_EQ(Items(*FindControl("cbSection4ESmoking")),
              (std::vector<std::string>{"Have not smoked", "1-10 per day", "11-20 per day", "21-30 per day",
                                        ">30 per day"}));
    EXPECT_EQ(Items(*FindControl("cbSection4HNurseDispatch")).size(), 3u);
    // This combo exists but carries no items in the table, so Items returns an empty list instead
    // of failing.
    EXPECT_TRUE(Items(*FindControl("cbSection4HInsuranceCompanyName")).empty());
    EXPECT_STREQ(FindControl("rbSection4TeleUnderwritingOption")->Group, "TeleSelection");
    EXPECT_STREQ(FindControl("txtSection4EWeigthChangeValue")->Container, "LayoutSection4EWeightKG");
    EXPECT_EQ(FindControl("lblNothing"), nullptr);
    // A family row can be found through more than its check box: the age field, the detail field
    // and the check box each lead to their row. A control outside the family table gives null.
    EXPECT_STREQ(FamilyRowOf("txtSection4EDisorderColonAge")->Code, "CANC");
    EXPECT_STREQ(FamilyRowOf("txtSection4EDisorderOtherDetail2")->Check, "chkSection4EDisorderOther2");
    EXPECT_STREQ(FamilyRowOf("chkSection4EDisorderHuntington")->Text, "Huntington’s disease");
    EXPECT_EQ(FamilyRowOf("txtSection4FDoctor"), nullptr);
}

// FieldCheck picks its rule by control name and returns a message only on refusal. A control
// without a numeric rule, such as the main duties, lets "0" through.
TEST(Section4Form, FieldChecksRefuseWhatTheirRulesRefuse) {
    const std::string employed =
        "The number of years that you have been employed by your current employer must be one or more.";
    const std::string age = "Please enter a valid age between 0 and 60.";
    const std::string count =
        "Please enter a valid value for number of family members. The value must be between 1 and 20.";
    const std::string weight = "The weight change indicated during the last year must be greater than or equal to 5kg.";
    struct Case {
        const char* control;
        const char* text;
        std::string message;  // empty: passes
    };
    // Years are read as numbers, so "00" is refused like "0". Upper bounds are exclusive: age 59
    // passes and 60 does not, count 19 passes and 20 does not. Age may be 0, while a count starts
    // at 1. Empty text passes for years, ages and counts, but is refused for the weight change, as
    // is text that is no number.
    for (const Case& c : {
             Case{"txtSection4AYearsEmployed", "0", employed},
             Case{"txtSection4AYearsEmployed", "00", employed},
             Case{"txtSection4AYearsEmployed", "1", ""},
             Case{"txtSection4AYearsEmployed", "", ""},
             Case{"txtSection4AYearsPerformaingOccupation", "0",
                  "The number of years performing your current occupation must be one or more."},
             Case{"txtSection4EDisorderBreastCancerAge", "0", ""},
             Case{"txtSection4EDisorderColonAge", "59", ""},
             Case{"txtSection4EDisorderOtherAge", "60", age},
             Case{"txtSection4EDisorderOtherAge", "", ""},
             Case{"txtSection4EDisorderHeartCount", "0", count},
             Case{"txtSection4EDisorderHeartCount", "1", ""},
             Case{"txtSection4EDisorderOtherCount3", "19", ""},
             Case{"txtSection4EDisorderBreastCancerCount", "20", count},
             Case{"txtSection4EDisorderKidneysCount", "", ""},
             Case{"txtSection4EWeigthChangeValue", "4", weight},
             Case{"txtSection4EWeigthChangeValue", "5", ""},
             Case{"txtSection4EWeigthChangeValue", "", weight},
             Case{"txtSection4EWeigthChangeValue", "x", weight},
             Case{"txtSection4AMainDuties", "0", ""},
         }) {
        const auto refused = FieldCheck(c.control, c.text);
        // value_or turns "no refusal" into an empty string, so passing and refused cases go
        // through the same comparison.
        EXPECT_EQ(refused.value_or(""), c.message) << c.control << " \"" << c.text << "\"";
    }
}

TEST(Section4Form, TheTelephonePassesFromFiveCharacters) {
    // Counted in characters: a letter outside ASCII is one character of two bytes.
    struct Case {
        const char* text;
        bool passes;
    } const cases[] = {
        {"", false},          {"0123", false},          {"01234", true},
        {"012345678", true},  {"0123456789", true},     {"012\u00e9", false},  // 4 characters, 5 bytes
        {"0123\u00e9", true},  {"\u20ac\u20ac\u20ac\u20ac", false},      // 4 characters, 12 bytes
        {"\u20ac\u20ac\u20ac\u20ac\u20ac", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPracticeTelephoneValid(c.text), c.passes) << c.text;
}

// The log is kept as Base64 text: it is decoded, the new entry goes after the earlier lines, and
// the whole is encoded again. The entry is a header with the two codes, time and life assured,
// then the old and new numbers, then two lines of "-".
TEST(Section4Form, ATelephoneChangeIsLoggedUnderAHeaderAtTheEndOfTheEarlierLines) {
    const std::string before = StringToBase64("first\nsecond\n");
    // The new number comes with blanks around it, and the logged line shows it without them.
    const TTelephoneChange c =
        LogPracticeTelephoneChange(before, "0111111111", " 0122222222 ", "BR1", "HC2", "2024/03/01 10:00:00", "Bo Lee");
    EXPECT_TRUE(c.Changed);
    TStringList lines;
    lines.SetText(Base64ToString(c.Log));
    EXPECT_EQ(lines.Items(), (std::vector<std::string>{
                                 "first", "second",
                                 "User (BR1:HC2) has made changes on 2024/03/01 10:00:00 for lifeassured Bo Lee",
                                 "  Healthcare provider telephone number changed from 0111111111 to 0122222222", "-",
                                 "-"}));
    // Only a trailing blank differs, so this is no change: the log comes back exactly as given,
    // with no header added.
    const TTelephoneChange same = LogPracticeTelephoneChange(before, "0122222222", "0122222222 ", "", "", "", "");
    EXPECT_FALSE(same.Changed);
    EXPECT_EQ(same.Log, before);
}

TEST(Section4Form, MethodSmokingAndWeightChangeRules) {
    // The method may be skipped in just one of these cases: a true flag with exactly "No". This
    // comparison minds case, so "NO" still requires a method.
    EXPECT_TRUE(IsUnderwritingMethodRequired(false, "No"));
    EXPECT_TRUE(IsUnderwritingMethodRequired(true, "Yes"));
    EXPECT_TRUE(IsUnderwritingMethodRequired(true, "NO"));
    EXPECT_FALSE(IsUnderwritingMethodRequired(true, "No"));

    // Here case is ignored, unlike the check above, and an empty answer counts as having used
    // tobacco; only a "no" clears it.
    EXPECT_FALSE(UsedTobacco("no"));
    EXPECT_TRUE(UsedTobacco(""));
    EXPECT_TRUE(UsedTobacco("Yes"));
    // Refused is the contradiction of answering "Yes" while choosing item 0, "Have not smoked" in
    // the smoking list. The match on "Yes" is exact, so "YES" is not refused.
    EXPECT_TRUE(SmokingChoiceRefused("Yes", 0));
    EXPECT_FALSE(SmokingChoiceRefused("YES", 0));
    EXPECT_FALSE(SmokingChoiceRefused("Yes", 1));

    // Item 0 shrinks both areas to 0.1. Any other index tried gives full heights, including -1,
    // the usual index for no selection, so an untouched combo shows both areas.
    EXPECT_DOUBLE_EQ(WeightChangeHeights(0).Kilograms, 0.1);
    EXPECT_DOUBLE_EQ(WeightChangeHeights(0).Reasons, 0.1);
    for (int item : {-1, 1}) {
        EXPECT_DOUBLE_EQ(WeightChangeHeights(item).Kilograms, 44);
        EXPECT_DOUBLE_EQ(WeightChangeHeights(item).Reasons, 96);
    }
}

// Back gives the target page and whether the page being left is checked first. 4A and FastTrack
// have no way back, and 4F is the one page whose fields are checked on leaving.
TEST(Section4Form, BackLeadsToThePageBeforeAndChecksOnlyThePageLeft) {
    EXPECT_EQ(kOpeningPage, TPage::P4A);
    struct Case {
        TPage from;
        std::optional<TPage> to;
        bool checks;
    };
    for (const Case& c : {Case{TPage::P4A, std::nullopt, false}, Case{TPage::P4B, TPage::P4A, false},
                          Case{TPage::P4C, TPage::P4B, false}, Case{TPage::Method, TPage::P4C, false},
                          Case{TPage::P4E, TPage::Method, false}, Case{TPage::P4F, TPage::P4E, true},
                          Case{TPage::P4G, TPage::P4F, false}, Case{TPage::P4H, TPage::P4G, false},
                          Case{TPage::FastTrack, std::nullopt, false}}) {
        const std::optional<TBack> back = Back(c.from);
        const char* from = PageSpec(c.from).TabItem;
        // Once both sides agree on having a target, the continue below skips the pages without
        // one, so neither optional is dereferenced while empty.
        ASSERT_EQ(back.has_value(), c.to.has_value()) << from;
        if (!back) continue;
        EXPECT_EQ(back->To, *c.to) << from;
        EXPECT_EQ(back->ChecksLeftPage, c.checks) << from;
    }
}

}  // namespace
}  // namespace vx::section4form
