/*
 * Reads the benefit builder's settings from ini text and turns them, together with the benefits on
 * the quote, into the rows, totals and pick lists of the builder. ProfileName gives the prefix
 * that the section lookups put before their section names, so it is resolved first and passed to
 * them. The BENEFITGROUPS section is shared by all profiles, and its numbers link a benefit code
 * to a builder section and to a pick list group. Row tags carry a row's identity as text, and
 * ParseRowTag takes them apart again.
 */
#include "quotebuilder/benefits/core/livebuilder.h"

#include <algorithm>
#include <set>

#include "platform/textfmt.h"

namespace vx::benefits {

namespace {

constexpr std::string_view ProfilesSection = "PROFILES";
constexpr std::string_view GroupsSection = "BENEFITGROUPS";
// A numbered key holding this value is read as missing.
constexpr std::string_view MissingValue = "55AA";

std::string Section(std::string_view profile, std::string_view name) {
    // The profile already ends in its hyphen, so "ABC-" and "SECTIONS" give "ABC-SECTIONS"; an
    // empty profile gives the plain section name.
    return std::string(profile) + std::string(name);
}

std::vector<std::string> SplitCodes(std::string_view text) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    // The bound includes text.size() so that the piece after a last comma is still visited; blank
    // pieces are dropped. "AB, CD," gives AB and CD, and an empty text gives no codes.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string code = Trim(text.substr(start, end - start));
        if (!code.empty()) codes.push_back(std::move(code));
        start = end + 1;
    }
    return codes;
}

bool Contains(std::string_view text, std::string_view part) {
    // The test for an empty part is needed because find would report it at position 0, and an
    // empty code would then match every list.
    return !part.empty() && text.find(part) != std::string_view::npos;
}

}  // namespace

TBenefitBuilderSettings TBenefitBuilderSettings::FromText(std::string_view text) {
    TBenefitBuilderSettings s;
    s.ini_.SetText(text);
    return s;
}

std::string TBenefitBuilderSettings::ProfileName(std::string_view brokerageCode) const {
    // An empty result, here or for a code not listed under PROFILES, makes the later lookups use
    // the sections without a prefix.
    if (brokerageCode.empty()) return {};
    for (const std::string& key : ini_.ReadSection(ProfilesSection))
        if (key == brokerageCode) return key + "-";
    return {};
}

std::string TBenefitBuilderSettings::BenefitGroupText(std::string_view code) const {
    return ini_.ReadString(GroupsSection, code, "");
}

int TBenefitBuilderSettings::BenefitGroup(std::string_view code) const {
    // A code without an entry gets -1, which the pick lists rely on to keep ungrouped codes out.
    return ini_.ReadInteger(GroupsSection, code, -1);
}

std::vector<int> TBenefitBuilderSettings::Sections(std::string_view profile) const {
    std::vector<int> numbers;
    // The section numbers are the keys themselves; their values are not read.
    for (const std::string& key : ini_.ReadSection(Section(profile, "SECTIONS"))) numbers.push_back(StrToInt(key));
    return numbers;
}

std::vector<std::string> TBenefitBuilderSettings::ShowcaseBenefits(std::string_view profile, int section) const {
    return SplitCodes(ini_.ReadString(Section(profile, "SECTION-" + IntToStr(section)), "SHOWCASEBENEFITS", ""));
}

TColumnValues TBenefitBuilderSettings::SectionValues(std::string_view section) const {
    TColumnValues values;
    for (const std::string& key : ini_.ReadSection(section))
        values.emplace_back(key, Trim(ini_.ReadString(section, key, "")));
    return values;
}

// Collects the default columns for a code: first the profile's base section, then the section of
// the first numbered group that lists the code and names an existing section. A column in both
// appears twice, with the specific value last. Found tells only about the specific section, so
// base columns can be returned while it is false.
TDefaultsApplication TBenefitBuilderSettings::Defaults(std::string_view profile, std::string_view code, bool skipBase,
                                                       bool rider) const {
    TDefaultsApplication result;
    const std::string groups = Section(profile, rider ? "RIDER-DEFAULTS" : "DEFAULTS");
    const std::string nameKey = rider ? "RIDERDEFAULTSECTIONNAME" : "DEFAULTSECTIONNAME";
    // Without the group section even the base defaults are not applied; the result holds just the
    // message.
    if (!ini_.SectionExists(groups)) {
        result.Messages.emplace_back(NoDefaultsMessage);
        return result;
    }
    const std::string base = Section(profile, "DEFAULT-BASE");
    if (!skipBase && ini_.SectionExists(base)) result.Columns = SectionValues(base);
    for (int i = 0;; ++i) {
        const std::string codes = ini_.ReadString(groups, "BENEFITS" + IntToStr(i), MissingValue);
        // The numbers must run from 0 without a gap: if BENEFITS2 is missing, BENEFITS3 is not
        // reached. A key that is present but empty does not end the loop, which is why a marker
        // value is used as the default rather than an empty string.
        if (codes == MissingValue) break;
        if (!Contains(codes, code)) continue;
        // The name is used as it stands in the settings, without the profile prefix.
        const std::string name = ini_.ReadString(groups, nameKey + IntToStr(i), "");
        if (name.empty() || !ini_.SectionExists(name)) {
            result.Messages.push_back(std::string(NoDefaultSectionMessage) + name);
            // A group that names no usable section leaves its message, and the search goes on, so
            // a later group can still supply the defaults.
            continue;
        }
        for (auto& column : SectionValues(name)) result.Columns.push_back(std::move(column));
        result.Found = true;
        break;
    }
    return result;
}

TDefaultsApplication TBenefitBuilderSettings::BenefitDefaults(std::string_view profile, std::string_view code,
                                                              bool skipBase) const {
    return Defaults(profile, code, skipBase, false);
}

TDefaultsApplication TBenefitBuilderSettings::RiderDefaults(std::string_view profile, std::string_view code,
                                                            bool skipBase) const {
    return Defaults(profile, code, skipBase, true);
}

// Looks up a single default value without building the column list. The base value comes first and
// a matching group's value replaces it. The loop does not stop at a match as Defaults does, so the
// last matching group that has the key decides.
std::string TBenefitBuilderSettings::GetBenefitDefault(std::string_view profile, std::string_view code,
                                                       std::string_view key) const {
    const std::string groups = Section(profile, "DEFAULTS");
    if (!ini_.SectionExists(groups)) return {};
    std::string value;
    const std::string base = Section(profile, "DEFAULT-BASE");
    if (ini_.SectionExists(base)) value = Trim(ini_.ReadString(base, key, ""));
    for (int i = 0;; ++i) {
        const std::string codes = ini_.ReadString(groups, "BENEFITS" + IntToStr(i), MissingValue);
        if (codes == MissingValue) break;
        if (!Contains(codes, code)) continue;
        const std::string name = ini_.ReadString(groups, "DEFAULTSECTIONNAME" + IntToStr(i), "");
        // ValueExists is asked first so that a section without the key keeps the value found so
        // far, while a key present with an empty value does replace it.
        if (!name.empty() && ini_.ValueExists(name, key)) value = Trim(ini_.ReadString(name, key, ""));
    }
    return value;
}

// ---- Rows ----

std::string OfferedTag(std::string_view code) { return std::string(code) + "=-1"; }

std::string BenefitTag(std::string_view code, int benefitSeqNo) {
    return std::string(code) + "=" + IntToStr(benefitSeqNo);
}

std::string RiderTag(std::string_view riderCode, int benefitSeqNo, int riderSeqNo) {
    return std::string(riderCode) + "=" + IntToStr(benefitSeqNo) + "," + IntToStr(riderSeqNo);
}

// Reverses the three tag forms, leaving the numbers as text. "AB=3,1" gives code AB, benefit 3 and
// rider 1; "AB=-1", the tag of an offered row, gives benefit -1 and no rider. A tag without an
// equals sign is taken whole as the code.
TRowTag ParseRowTag(std::string_view tag) {
    TRowTag t;
    const std::size_t eq = tag.find('=');
    t.Code = std::string(tag.substr(0, eq));
    if (eq == std::string_view::npos) return t;
    const std::string_view rest = tag.substr(eq + 1);
    const std::size_t comma = rest.find(',');
    t.Benefit = std::string(rest.substr(0, comma));
    if (comma != std::string_view::npos) t.Rider = std::string(rest.substr(comma + 1));
    return t;
}

// Builds one section's rows in two passes: the showcase codes in their configured order, then the
// other benefits whose group number equals the section number. Rows refer to benefits and riders
// by index, so they hold only as long as those vectors stay unchanged.
std::vector<TSectionRow> SectionRows(const TBenefitBuilderSettings& settings, std::string_view profile, int section,
                                     const std::vector<std::string>& offered,
                                     const std::vector<TBenefitOnQuote>& benefits) {
    std::vector<TSectionRow> rows;
    // The codes drawn as showcase benefits: the group part leaves every benefit of them out.
    std::set<std::string> drawn;
    auto addBenefit = [&](int b) {
        const TBenefitOnQuote& benefit = benefits[b];
        rows.push_back({TRowKind::Benefit, benefit.Code, BenefitTag(benefit.Code, benefit.SeqNo), b, -1});
        for (int r = 0; r < static_cast<int>(benefit.Riders.size()); ++r) {
            const TRiderOnQuote& rider = benefit.Riders[r];
            rows.push_back({TRowKind::Rider, rider.Code, RiderTag(rider.Code, benefit.SeqNo, rider.SeqNo), b, r});
        }
    };
    for (const std::string& code : settings.ShowcaseBenefits(profile, section)) {
        // A showcase code that is not offered is skipped without entering drawn, so a benefit of
        // it on the quote can still appear through its group.
        if (std::find(offered.begin(), offered.end(), code) == offered.end()) continue;
        bool onQuote = false;
        for (int b = 0; b < static_cast<int>(benefits.size()); ++b) {
            // The loop does not stop at the first match, because a quote can hold several benefits
            // of one code; each gets its own row followed by its riders.
            if (benefits[b].Code != code) continue;
            onQuote = true;
            drawn.insert(code);
            addBenefit(b);
        }
        if (!onQuote) rows.push_back({TRowKind::Offered, code, OfferedTag(code), -1, -1});
    }
    for (int b = 0; b < static_cast<int>(benefits.size()); ++b) {
        // Linked benefits are left out of this pass only; the showcase pass draws them.
        if (drawn.count(benefits[b].Code) != 0 || benefits[b].Linked) continue;
        if (settings.BenefitGroup(benefits[b].Code) == section) addBenefit(b);
    }
    return rows;
}

std::string BenefitRowText(std::string_view text) {
    std::string t = Trim(text);
    const std::string upper = UpperCase(t);
    const std::string marker = "- NO TAPERING";
    // The position is found in the uppercase copy but erased from t, so the case of the remaining
    // text is kept; this relies on both strings having the same length.
    if (const std::size_t at = upper.find(marker); at != std::string::npos) t.erase(at, marker.size());
    return t;
}

std::string RiderRowText(std::string_view description, std::string_view code) {
    return std::string(description) + " (" + std::string(code) + ")";
}

// ---- Totals ----

TTotalsTexts TotalsTexts(const std::vector<TBenefitFigures>& benefits, double policyFee, double valueAdds,
                         const TFormatSettings& fs) {
    TTotalsTexts t;
    // The test for an empty list is needed because all_of holds for no benefits, and a quote
    // without any would otherwise count as fully priced.
    const bool allPriced = !benefits.empty() && std::all_of(benefits.begin(), benefits.end(), [](const auto& b) {
        return b.TotalPremium > 0;
    });
    if (allPriced) {
        double sum = 0;
        for (const auto& b : benefits) sum += b.TotalPremium;
        // The two premium texts differ on purpose of content: premiums of 100 and 50 with a fee of
        // 20 and value adds of 5 show 175 at the top and 150 at the bottom.
        t.Top = "Total cost (Including policy fee): " + Format("%m", {sum + policyFee + valueAdds}, fs);
        t.BottomPremium = Format("%m", {sum}, fs);
    } else {
        t.Top = "Total cost: (not all benefits calculated)";
    }
    // The sum assured is judged apart from the premiums; a single benefit without an insured
    // amount leaves this text empty.
    if (std::all_of(benefits.begin(), benefits.end(), [](const auto& b) { return b.InsuredAmount > 0; })) {
        double total = 0;
        for (const auto& b : benefits) total += b.InsuredAmount;
        t.BottomSumAssured = Format("%.0m", {total}, fs);
    }
    return t;
}

// ---- Pick lists ----

std::string DescriptionText(std::string_view value) {
    // Only the part before the first triple underscore is shown. Without one, find returns npos
    // and substr keeps the whole value.
    return Trim(value.substr(0, value.find("___")));
}

std::string TrimAtColon(std::string_view text) {
    const std::size_t colon = text.find(':');
    // A colon in first place is left alone, since cutting there would leave an empty text.
    if (colon == std::string_view::npos || colon == 0) return std::string(text);
    return Trim(text.substr(0, colon));
}

std::vector<TPickItem> PickItems(const TPickSource& source, int group, bool riders) {
    std::vector<TPickItem> items;
    if (group < 0) return items;  // a code without a group is in none
    const std::string groupText = IntToStr(group);
    for (const auto& [code, value] : *source.Codes) {
        // Riders are matched on the group as text and benefits on it as a number, so a rider entry
        // of "03" does not belong to group 3.
        const bool inGroup = riders ? source.Settings->BenefitGroupText(code) == groupText
                                    : source.Settings->BenefitGroup(code) == group;
        if (!inGroup) continue;
        const std::string text = DescriptionText(value);
        items.push_back({riders ? TrimAtColon(text) : text, code});
    }
    return items;
}

std::vector<TPickItem> LookupItems(const TPickSource& source, int group, std::string_view search) {
    std::vector<TPickItem> items;
    // BenefitGroup answers -1 for an unknown code, so without this guard a group of -1 would list
    // every ungrouped code.
    if (group < 0) return items;
    const std::string wanted = UpperCase(Trim(search));
    for (const auto& [code, value] : *source.Codes) {
        if (source.Settings->BenefitGroup(code) != group) continue;
        std::string text = DescriptionText(value);
        // A blank search keeps the whole group; otherwise the description must contain the trimmed
        // text, whatever its case.
        if (!wanted.empty() && UpperCase(text).find(wanted) == std::string::npos) continue;
        items.push_back({std::move(text), code});
    }
    return items;
}

TPickSearch SearchPickList(const TPickSource& source, int tickedGroup, std::string_view search) {
    TPickSearch result;
    const std::string wanted = UpperCase(search);
    // The ticked group is searched first. If it has no match, the search widens to all codes, and
    // the first match in their order decides the group to switch to. When that fails too, the
    // ticked group comes back with an empty list and Redrawn set.
    if (tickedGroup >= 0) {
        result.Group = tickedGroup;
        result.Items = LookupItems(source, tickedGroup, search);
        result.Redrawn = true;
        if (!result.Items.empty()) return result;
    }
    for (const auto& [code, value] : *source.Codes) {
        // The search text is not trimmed here as it is in LookupItems. A description that contains
        // the untrimmed text also contains the trimmed one, so the code found here passes the text
        // filter there.
        if (UpperCase(DescriptionText(value)).find(wanted) == std::string::npos) continue;
        result.Group = source.Settings->BenefitGroup(code);
        result.Items = LookupItems(source, result.Group, search);
        result.Redrawn = true;
        return result;
    }
    return result;
}

}  // namespace vx::benefits
