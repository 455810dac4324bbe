/*
 * Looks up form rules in app.ini by section name and by a key made of a fixed word plus the
 * caller's postfix. Every query goes through Ini(), so none of them has to test whether the file
 * is loaded. InitializeFrom and Finalize work as a counted pair around that shared copy. The list
 * queries return split names, while the existence queries tell a missing key from a blank one.
 */
#include "application/wizard/core/requiredlists.h"

#include <memory>
#include <string>

#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"

namespace vx {
namespace {

constexpr const char* kRequiredValues = "REQUIRED_VALUES";
constexpr const char* kRequiredOneOf = "REQUIRED_ONE_OF";

// users counts the Initialize calls not yet matched by a Finalize; ini is loaded when it leaves 0
// and freed when it returns there.
struct TListsState {
    std::unique_ptr<TMemIniFile> ini;
    int users = 0;
};

TListsState& State() {
    static TListsState state;
    return state;
}

// Queries outside Initialize/Finalize read as a missing file.
const TMemIniFile& Ini() {
    // Callers get a reference, so it must not be kept past the last Finalize, which destroys the
    // loaded copy.
    static const TMemIniFile empty;
    const auto& ini = State().ini;
    return ini ? *ini : empty;
}

std::string KeyOf(const char* key, std::string_view postFix) { return std::string(key) + std::string(postFix); }

// A missing section, a missing key and a blank value all give an empty list.
TNameList ListOf(std::string_view section, const char* key, std::string_view postFix) {
    const TMemIniFile& ini = Ini();
    if (!ini.SectionExists(section)) return {};
    return TApplicationUILists::SplitList(ini.ReadString(section, KeyOf(key, postFix), ""));
}

}  // namespace

void TApplicationUILists::Initialize() { InitializeFrom(Folders().sSourcePath + "/app.ini"); }

void TApplicationUILists::InitializeFrom(const std::string& fileName) {
    TListsState& s = State();
    // The old count is tested, so a second call naming another file keeps the first one loaded.
    if (s.users++ == 0) s.ini = std::make_unique<TMemIniFile>(fileName);
}

void TApplicationUILists::Finalize() {
    TListsState& s = State();
    // A surplus Finalize must not push the count to -1, or the next InitializeFrom would not see 0
    // and would load nothing.
    if (s.users == 0) return;
    if (--s.users == 0) s.ini.reset();
}

bool TApplicationUILists::Initialized() { return State().ini != nullptr; }

bool TApplicationUILists::DoesHaveSubComponents(std::string_view name) { return Ini().SectionExists(name); }

TNameList TApplicationUILists::FindRequiredValues(std::string_view SectionName, std::string_view PostFix) {
    return ListOf(SectionName, kRequiredValues, PostFix);
}

bool TApplicationUILists::DoesRequiredValuesExists(std::string_view SectionName, std::string_view PostFix) {
    return Ini().ValueExists(SectionName, KeyOf(kRequiredValues, PostFix));
}

TNameList TApplicationUILists::FindRequiredOneOfValues(std::string_view SectionName, std::string_view PostFix) {
    return ListOf(SectionName, kRequiredOneOf, PostFix);
}

bool TApplicationUILists::DoesRequiredOneOfValuesExists(std::string_view SectionName, std::string_view PostFix) {
    return Ini().ValueExists(SectionName, KeyOf(kRequiredOneOf, PostFix));
}

int TApplicationUILists::ReadInteger(std::string_view ComponentName, std::string_view ValueName) {
    return Ini().ReadInteger(ComponentName, ValueName, -1);
}

bool TApplicationUILists::DoesValueExists(std::string_view SectionName, std::string_view Name) {
    return Ini().ValueExists(SectionName, Name);
}

TNameList TApplicationUILists::SplitList(std::string_view value) {
    const std::string text = Trim(value);
    TNameList names;
    if (text.empty()) return names;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // Pushing before the end test keeps the last piece: "A, B,,C" gives "A", " B", "" and "C",
        // and "A," gives "A" and "".
        names.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return names;
}

}  // namespace vx
