#pragma once
// The required-field lists of the application form, read from app.ini beside the
// program: which controls a page requires, which controls an answer makes required and
// which controls form a group of which one must be answered. One process-wide copy of
// the file, read whole when the first hub is made and kept until the last one goes.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace vx {

using TNameList = std::vector<std::string>;

class TApplicationUILists {
public:
    TApplicationUILists() = delete;

    // Reads app.ini from the install folder on the first call; later calls only count.
    static void Initialize();
    // The same from a given file (tests, tools); a missing file reads as empty.
    static void InitializeFrom(const std::string& fileName);
    // Frees the copy when every Initialize has had its Finalize.
    static void Finalize();
    static bool Initialized();

    static bool DoesHaveSubComponents(std::string_view name);
    static TNameList FindRequiredValues(std::string_view SectionName, std::string_view PostFix);
    // True when the section has the key, even with an empty value.
    static bool DoesRequiredValuesExists(std::string_view SectionName, std::string_view PostFix);
    static TNameList FindRequiredOneOfValues(std::string_view SectionName, std::string_view PostFix);
    static bool DoesRequiredOneOfValuesExists(std::string_view SectionName, std::string_view PostFix);
    // -1 when the key is absent or not a number.
    static int ReadInteger(std::string_view ComponentName, std::string_view ValueName);
    static bool DoesValueExists(std::string_view SectionName, std::string_view Name);

    // A list value: trimmed, then split at every comma; pieces kept as they stand
    // (blanks inside, empty pieces). Blank text gives no names.
    static TNameList SplitList(std::string_view value);
};

// Section codes the hub and the section pages choose their lists by.
namespace appsections {
inline constexpr const char* kSection1LegalEntity = "SECTION1_LEGALENTITY";
inline constexpr const char* kSection1NaturalPerson = "SECTION1_NATURALPERSON";
inline constexpr const char* kSection1NaturalPersonFemaleMarried = "SECTION1_NATURALPERSON_FEMALE_MARRIED";
inline constexpr const char* kSection2 = "SECTION2";
inline constexpr const char* kSection2FemaleMarried = "SECTION2_FEMALE_MARRIED";
inline constexpr const char* kSection3 = "SECTION3";
inline constexpr const char* kSection8 = "SECTION8";
inline constexpr const char* kSection6B = "SECTION6B";
inline constexpr const char* kSectionSubmit = "SECTIONSUBMIT";
}  // namespace appsections

}  // namespace vx
