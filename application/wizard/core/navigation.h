#pragma once
// What a click on a section circle of the hub's main page does, without a widget: the
// circles and their usage events, the role-player list and which of its items each
// circle's popup shows, whether a circle opens its section directly or through the
// popup, and the required-field lists (app.ini section codes) each opening marks under
// which container.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quotemodel/acceptance.h"
#include "quotemodel/quotedataentity.h"
#include "services/clientstats.h"

namespace vx::navigation {

enum class TCircleId : unsigned char {
    PolicyHolder,
    InsuredLives,
    UnderWriting,
    IncomeBenefits,
    Premium,
    Beneficiaries,
    InsuranceHistory,
    BrokerNotes,
    Acceptance,
    SubmitPolicy,
    Appointments,
    Documents,
};
inline constexpr std::size_t kCircleCount = 12;

struct TCircleSpec {
    TCircleId Id;
    const char* Circle;
    const char* Caption;
    const char* Rectangle;
    const char* Page;
    // Reported at the click; the appointments circle reports per page it opens.
    std::optional<TKActionType> UsageEvent;
    // The overlay shown before the section opens, and whether it animates.
    const char* OverlayText;
    bool WaitAnimation;
};
// Row by row, four to a row.
const TCircleSpec& Circle(TCircleId id);
const TCircleSpec* CircleByName(std::string_view circleName);
const TCircleSpec* AllCircles();

// ---- the role-player list

struct TRolePlayerItem {
    std::string Text;
    // Empty on the heading.
    std::string SeqNo;
    TAcceptanceObjectType Type = TAcceptanceObjectType::cLife;
    // A life on child or extended-family funeral benefits only: listed, never shown.
    bool OnlyKidOrExtendedFuneral = false;
    bool Heading() const { return SeqNo.empty(); }
};
inline constexpr const char* kRolePlayerHeading = "Select a roleplayer";

// The heading, the applicants (when the first life is not the main applicant), a
// separate premium payer, and the lives on main benefits or only on child or
// extended-family funeral benefits. The quote's positions are kept.
std::vector<TRolePlayerItem> BuildRolePlayerList(TKDesignerQuoteDataEntity& quote);

// What the popup's rules read of a life (with its role player current).
struct TLifeFacts {
    bool HasSection5Benefits = false;
    // The values under "TELE_<seq>" and "<seq>_cbSection4HNurseDispatch".
    std::string Tele;
    std::string NurseDispatch;
    std::uint8_t Country = 0;
    bool OnlyEstateProvider = false;
    bool BloodRequired = false;
    int InteractiveOption = 0;
};
// Whether a circle's popup shows an item (the heading always shows).
bool RolePlayerShown(TCircleId circle, const TRolePlayerItem& item, const TLifeFacts& life);
// The facts of the current life.
TLifeFacts CurrentLifeFacts(TKDesignerQuoteDataEntity& quote);

// ---- the way a circle opens

enum class TOpenWay : unsigned char {
    Direct,             // the section opens as the quote stands
    DirectFirstLife,    // on the first life
    DirectCurrentLife,  // on the current life (acceptance: as that life)
    Popup,              // the adviser picks a role player first
};
struct TOpenFacts {
    int LifeCount = 0;
    // Role players in the list besides the heading (acceptance).
    int RolePlayerCount = 0;
    // The policy qualifies for fast track (underwriting).
    bool FastTrack = false;
    // Advice: the applicant is no life and the adviser is on the ROA beta list.
    bool ApplicantNotALife = false;
    bool ROABeta = false;
};
TOpenWay ChooseOpenWay(TCircleId circle, const TOpenFacts& facts);

// ---- the required-field lists an opening marks

struct TRequiredMark {
    std::string Code;
    // The control under which the list's controls are marked.
    std::string Container;
    bool operator==(const TRequiredMark&) const = default;
};
struct TOpeningFacts {
    bool ApplicantLegalEntity = false;
    std::string ApplicantGender;
    int ApplicantMaritalStatus = 0;
    std::string LifeGender;
    int LifeMaritalStatus = 0;
    int InteractiveOption = 0;
    // Underwriting on the fast-track way (qualifies and the LOA check passed).
    bool FastTrackWay = false;
    bool FastTrackDisability = false;
    bool OccupationExtension = false;
    bool SelfEmployed = false;
    bool OverheadProtector = false;
};
// In marking order; circles that mark nothing give none.
std::vector<TRequiredMark> OpeningMarks(TCircleId circle, const TOpeningFacts& facts);
// Every code the hub asks app.ini for, in the order the openings ask.
std::vector<std::string> HubSectionCodes();

// ---- the appointments of one life

enum class TAppointmentKind : unsigned char { None, Nurse, Tele };
// The tele-interview when the life has one, else the nurse when the adviser chose the
// insurer's nurse ("0"), else none (0 %).
TAppointmentKind AppointmentOf(std::string_view nurseDispatch, std::string_view tele);

// ---- usage events

struct TUsageEvent {
    TKActionType Action = TKActionType::mtHomeNew;
    std::int32_t PackageCode = -1;
    double PremiumAfterDiscount = -1;
    std::string Brokercode, HouseCode, IntermediaryBrokercode, IntermediaryHouseCode, IntermediaryType;
    // The quote's reference for this one event; empty: the reference the statistics keep.
    std::string QuoteRefNo;
    bool operator==(const TUsageEvent&) const = default;
};
// A circle's plain event: package -1, premium -1, no texts.
TUsageEvent PlainEvent(TKActionType action);
// The submit circle's event with the quote's package, intermediary and brokerage, the
// minimum premium after discount and the registered adviser (user code trimmed).
TUsageEvent SubmitEvent(TKDesignerQuoteDataEntity& quote, double premiumAfterDiscount, const std::string& houseCode,
                        const std::string& userCode, const std::string& intermediaryTypeText);
// Hands the event to the statistics sender.
void ReportToClientStats(const TUsageEvent& e);

}  // namespace vx::navigation
