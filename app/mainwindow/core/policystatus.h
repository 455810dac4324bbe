#pragma once
// The status of one saved quote: the insurer's policy-status reply read into records,
// the stage a quote has reached, the header taken from the quote file, the person
// cards (from the file's tags before submission, from the reply after it), and the
// reload of the reply from the insurer's policy-history service.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace vx::mainwindow {

struct TLumoraEvent {
    std::string event;
    TDateTime dateTime = 0;
    std::string description;
};

// A benefit as the policy-status reply names it (not the engine's record).
struct TBenefit {
    std::int64_t benefitId = 0;
    std::string description;
};

struct TRolePlayer {
    bool juristic = false;
    std::string rolePlayeId;
    std::string firstName;
    std::string surname;
    TDateTime dateOfBirth = 0;
    std::string idNumber;
    std::vector<TLumoraEvent> events;
    std::vector<TBenefit> benefits;
};

struct TPolicy {
    std::string refNumber;
    std::string policyNumber;
    std::vector<TLumoraEvent> events;
    std::vector<TRolePlayer> roleplayers;
};

class TApplitionEvents {
public:
    TApplitionEvents() = delete;
    // Empty text gives an empty record. Text that is not JSON, a member of the wrong
    // type or a date-time that is no ISO 8601 text raises vx::Exception.
    static TPolicy GetPolicy(std::string_view json);
    static void CleanupPolicy(TPolicy& policy);
};

// An ISO 8601 date or date-time ("2024-03-05", "2024-03-05T14:30:00", with optional
// fraction and zone). A value with a zone is expressed in the insurer's zone (UTC+2);
// one without is taken as written. Empty when the text is no such value.
std::optional<TDateTime> ISO8601ToDateTime(std::string_view text);

// ---- the stage ----

// The ring's text and the four boxes come from one figure: a stage ticks the boxes
// "Quote", "Application in progress", "Submitted application" and "Issued" up to the
// one it has reached, so the ring never names a stage the boxes leave unticked.
struct TStageRow {
    std::string_view Code;
    std::string_view RingText;
    int Percent;
    int Reached;  // 0: none of the boxes; 1 to 4: the boxes up to that one
    constexpr bool Quote() const { return Reached >= 1; }
    constexpr bool Application() const { return Reached >= 2; }
    constexpr bool Submitted() const { return Reached >= 3; }
    constexpr bool Issued() const { return Reached >= 4; }
};
inline constexpr std::array<TStageRow, 9> kStageTable{{
    {"QUOTE", "Quote", 20, 1},
    {"APPLICATION", "Application", 40, 2},
    {"RESUBMIT", "Resubmit", 50, 2},
    {"SUBMITTED", "Submitted", 60, 3},
    {"UNDERWRITING", "Submitted", 80, 3},
    {"ISSUED", "Issued", 100, 4},
    {"INFORCE", "Issued", 100, 4},
    {"DECLINED", "Declined", 0, 0},
    {"NTU", "NTU", 0, 0},
}};
// The row of an exact code; null for an unknown one.
const TStageRow* FindStage(std::string_view code);

// The stage of a never-submitted quote from its METADATA QUOTESTATUS: -1 to 1 "QUOTE",
// 2 to 7 "APPLICATION", any other value none.
std::optional<std::string_view> QuoteStatusStage(std::int8_t status);
// The code of the event with the greatest positive time, the first of equal times.
std::optional<std::string> LatestEventCode(const std::vector<TLumoraEvent>& events);

// The text a card shows for an event code; an unknown code is shown as it is.
std::string EventDescription(std::string_view code);

// ---- the cards ----

inline constexpr std::string_view kCardTextColor = "#FF333333";
// A benefit line of a card, the text escaped.
std::string BenefitLine(std::string_view text, std::string_view fontFamily, std::string_view size);
// An event row: the date cell, then the text cell.
std::string EventRow(std::string_view date, std::string_view text, std::string_view fontFamily);
inline constexpr std::string_view kEventsTableOpen = "<table align=\"center\" style=\"width:100%\">";
inline constexpr std::string_view kEventsTableClose = "</table>";

struct TPersonCard {
    std::string Name;  // plain text
    std::string BenefitsHtml;
    std::string EventsHtml;
};
// The cards of a quote from its METADATA tags (comma texts "L<i>=name" and
// "L<i>B<j>=benefit"): one a life while the life's name is non-empty, his benefits
// while theirs are. With fs the date in a name's brackets is shown in its short form;
// without, the name stays as stored.
std::vector<TPersonCard> FileCards(std::string_view lifeTags, std::string_view benefitTags,
                                   std::string_view fontFamily, const TFormatSettings* fs = nullptr);
// The cards of the reply: one a role player, with his benefits and events.
std::vector<TPersonCard> JsonCards(const TPolicy& policy, std::string_view fontFamily, const TFormatSettings& fs);

// ---- the quote file ----

// What the panel shows of a quote file, read from its METADATA and FULL_APPLICATION.
struct TQuoteStatusFile {
    bool Exists = false;
    std::string ReferenceNo;  // QUOTEREF as stored (empty when absent)
    std::string PolicyNo;     // POLICY_NUMBER, trimmed
    std::string Package, PreparedBy, QuoteAlias, ModifiedDate, ReferenceText, PolicyText;
    std::string LifeTags, BenefitTags;
    std::int8_t QuoteStatus = -1;
    std::string Json;         // the stored reply (decoded), empty when none
    std::string RefreshText;  // "Refreshed: ..." or "Last saved: ..."
};
TQuoteStatusFile ReadQuoteStatusFile(const std::string& iniFileName, const TFormatSettings& fs);

// The reply of a reload stored in the file's FULL_APPLICATION section with its time
// (written with fs), the section's other values kept.
void StorePolicyStatusReply(const std::string& iniFileName, std::string_view rawJson, TDateTime when,
                            const TFormatSettings& fs);

// ---- the reload ----

// The configured address template filled, in order, with the values percent-encoded.
std::string PolicyStatusURL(std::string_view addressTemplate, std::string_view userName, std::string_view houseCode,
                            std::string_view adviserCode, std::string_view referenceNo);

struct TPolicyStatusReply {
    bool Ok = false;
    std::string URL, StatusText, RawJSON, Content;
};
// The GET of the policy history with the session's credentials, logged with the
// personal data masked. Reads no quote and touches no file: runs on a worker.
TPolicyStatusReply FetchPolicyStatus(std::string_view houseCode, std::string_view adviserCode,
                                     std::string_view referenceNo);

// Texts of the panel.
inline constexpr const char* kGettingQuoteStatus = "Getting quote status...";
inline constexpr const char* kUndefined = "<undefined>";

}  // namespace vx::mainwindow
