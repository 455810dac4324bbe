#pragma once
// The benefit page without a widget: its settings file (profiles, sections, showcase
// benefits, benefit groups and default values), the rows a section shows for a life,
// the identifiers the rows carry, the totals texts, and the pick lists with their search.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/formatsettings.h"
#include "platform/inifile.h"

namespace vx::benefits {

// The largest number of lives the page gives a tab.
inline constexpr int MaxLifeTabs = 11;
inline constexpr const char* MaxLivesMessage =
    "This quote has reached the maximum number of life assureds. The application cannot continue.";
// "Add benefits" on a life to which the product model offers nothing more.
inline constexpr const char* NoMoreBenefitsMessage = "No other benefit can be added to this life.";
inline constexpr const char* NoDefaultsMessage = "No default values has been specified. Please check that.";
inline constexpr const char* NoDefaultSectionMessage =
    "The default value section for this benefit has not been specified. Please check that. ";

// Column assignments of a default-value section, in the section's key order.
using TColumnValues = std::vector<std::pair<std::string, std::string>>;

// What applying the defaults of a code does: the columns to write (base section first,
// then the matching group's section), the messages to show on the way, and whether a
// group held the code.
struct TDefaultsApplication {
    TColumnValues Columns;
    std::vector<std::string> Messages;
    bool Found = false;
};

class TBenefitBuilderSettings {
public:
    TBenefitBuilderSettings() = default;
    explicit TBenefitBuilderSettings(std::string fileName) : ini_(std::move(fileName)) {}
    static TBenefitBuilderSettings FromText(std::string_view text);

    // The section prefix of a quote: its brokerage code and "-" when the code has a
    // profile of its own, else empty.
    std::string ProfileName(std::string_view brokerageCode) const;
    // The pick-list group of a code (0 to 3), -1 without an entry.
    int BenefitGroup(std::string_view code) const;
    // The decimal text of the code's group entry as written, empty without one.
    std::string BenefitGroupText(std::string_view code) const;
    // The section numbers in key order; a key that is not a decimal integer throws
    // EConvertError.
    std::vector<int> Sections(std::string_view profile) const;
    std::vector<std::string> ShowcaseBenefits(std::string_view profile, int section) const;

    TDefaultsApplication BenefitDefaults(std::string_view profile, std::string_view code, bool skipBase) const;
    TDefaultsApplication RiderDefaults(std::string_view profile, std::string_view code, bool skipBase) const;
    // One default value of a main benefit: the base section's, overridden by every group
    // holding the code whose section has the key (the last one wins); empty without a
    // defaults section.
    std::string GetBenefitDefault(std::string_view profile, std::string_view code, std::string_view key) const;

private:
    TDefaultsApplication Defaults(std::string_view profile, std::string_view code, bool skipBase, bool rider) const;
    TColumnValues SectionValues(std::string_view section) const;
    TMemIniFile ini_;
};

// ---- Rows ----

// The identifier a row carries: "CODE=-1" offered, "CODE=seq" on the quote,
// "RIDER=seq,riderSeq" a rider.
std::string OfferedTag(std::string_view code);
std::string BenefitTag(std::string_view code, int benefitSeqNo);
std::string RiderTag(std::string_view riderCode, int benefitSeqNo, int riderSeqNo);
struct TRowTag {
    std::string Code, Benefit, Rider;  // the numbers as written; empty when absent
};
TRowTag ParseRowTag(std::string_view tag);

struct TRiderOnQuote {
    std::string Code;
    int SeqNo = 0;
};
struct TBenefitOnQuote {
    std::string Code;
    int SeqNo = 0;
    bool Linked = false;
    std::vector<TRiderOnQuote> Riders;
};
enum class TRowKind { Offered, Benefit, Rider };
struct TSectionRow {
    TRowKind Kind = TRowKind::Offered;
    std::string Code;
    std::string TagString;
    int Benefit = -1;  // index into the life's benefits (-1 for an offered row)
    int Rider = -1;    // index into that benefit's riders
};
// The rows of one section for a life: each offered showcase benefit (on the quote with
// its riders, or an offered row), then the life's other unlinked benefits of the
// section's group. offered holds the codes the life may have.
std::vector<TSectionRow> SectionRows(const TBenefitBuilderSettings& settings, std::string_view profile, int section,
                                     const std::vector<std::string>& offered,
                                     const std::vector<TBenefitOnQuote>& benefits);

// The tick box's text of a main row: trimmed, the first "- No Tapering" (any case) taken out.
std::string BenefitRowText(std::string_view text);
// A rider row's text: "description (code)".
std::string RiderRowText(std::string_view description, std::string_view code);

// ---- Totals ----

struct TBenefitFigures {
    double TotalPremium = 0;   // the funeral total for a funeral benefit
    double InsuredAmount = 0;  // with the linked benefit's amount on a second life added
};
struct TTotalsTexts {
    std::string Top, BottomPremium, BottomSumAssured;
};
TTotalsTexts TotalsTexts(const std::vector<TBenefitFigures>& benefits, double policyFee, double valueAdds,
                         const TFormatSettings& fs);

// ---- Pick lists ----

// A description line's value ("text___level") cut at "___" and trimmed.
std::string DescriptionText(std::string_view value);
// The text before the first ":" trimmed; the whole text when the colon leads or is absent.
std::string TrimAtColon(std::string_view text);

struct TPickItem {
    std::string Text, Code;
};
struct TPickSource {
    const TBenefitBuilderSettings* Settings = nullptr;
    // The offered codes in list order, each with its description value ("text___level").
    const std::vector<std::pair<std::string, std::string>>* Codes = nullptr;
};
// The items a pick page shows when a group is chosen: main benefits whose group entry
// is the group; riders whose entry reads exactly as the group's number, their text cut
// at its colon.
std::vector<TPickItem> PickItems(const TPickSource& source, int group, bool riders);
// The items of a group whose description holds the trimmed search text (every item of
// the group for an empty text), without case.
std::vector<TPickItem> LookupItems(const TPickSource& source, int group, std::string_view search);
// The search of a pick page: the ticked group when it has matches, else the group of the
// first code whose description holds the text. tickedGroup is -1 when no button is
// ticked. Redrawn false: no code matched and no group was drawn, so the list stays.
struct TPickSearch {
    int Group = -1;
    std::vector<TPickItem> Items;
    bool Redrawn = false;
};
TPickSearch SearchPickList(const TPickSource& source, int tickedGroup, std::string_view search);

}  // namespace vx::benefits
