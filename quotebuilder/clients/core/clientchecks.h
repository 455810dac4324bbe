#pragma once
// The editor's online checks of a client: the identity search that fills the form from
// the insurer's party records, the ETA request and the RICA verification. Requests are
// built and replies read here; the calls block, so the window runs them on a worker.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dialogservice.h"
#include "platform/datetime.h"
#include "platform/stringlist.h"

namespace vx::clients {

// ---- texts ----
inline constexpr const char* kSearchIDOnlineHint = "Search for ID online";
inline constexpr const char* kConsentCaption =
    "Authorisation obtained in signed \xE2\x80\x9C" "Consent to obtain financial information\xE2\x80\x9D";
inline constexpr const char* kConsentMessage =
    "Please indicate if you have obtained authorisation in signed \"Consent to obtain Financial Information\"";
inline constexpr const char* kIDInvalid = "Please check the ID number as it appears to be invalid.";
inline constexpr const char* kSearchingOnline = "Searching online...please wait...";
inline constexpr const char* kOnlineServeError = "Error occurred while trying to call an online serve. Check connection.";

inline constexpr const char* kETANotVerified = "ETA not verified";
inline constexpr const char* kETARequested = "ETA has been requested";
inline constexpr const char* kETANotRequested = "ETA not requested";
inline constexpr const char* kRequestingOnline = "Requesting online...please wait...";
inline constexpr const char* kETAIDInvalid =
    "Please check the ID number as it appears to be invalid in order to verify or request and ETA.";
inline constexpr const char* kETACellInvalid =
    "Please check the cell number as it appears to be invalid in order to verify or request and ETA.";
inline constexpr const char* kETAEmailInvalid =
    "Please check the email address as it appears to be invalid in order to verify or request and ETA.";
inline constexpr const char* kETAManual =
    "Cellphone and ID number combination don't seem to match. Please complete manual ETA.";
inline constexpr const char* kETAErrorPrefix = "An error occurred requesting the ETA. ";
inline constexpr const char* kETAConnectionPrefix =
    "An error occurred while trying to call an online serve. Check connection. ";

inline constexpr const char* kVerifying = "Verifying...";
inline constexpr const char* kRICACellRequired =
    "The cell phone number is a required value to do a RICA verification check.";
inline constexpr const char* kRICAIDInvalidPrefix = "Please check the ID number as it appears to be invalid. ";
inline constexpr const char* kRICACommsPrefix = "An error occured while trying to communicate with the servers. ";

// ---- one call ----
struct TCallReply {
    bool Success = false;
    std::string StatusText;
    std::string RawBody;
    std::string JSONText;
    TStringList Output;  // flattened PATH=value lines
};

// A call ready to go: the address, the body and the signed-in adviser's service
// credentials, all read on the main thread before the worker starts.
struct TPreparedCall {
    std::string URL, Body, UserName, Password;
};

// ---- identity search ----
struct TAdviserIdentity {
    std::string UserName, UserCode, HouseName, HouseCode;
};

// The refusals before the search, in order; empty when it may run.
std::optional<std::string> IDSearchConsentRefusal(bool consentTicked);
std::optional<std::string> IDSearchIDRefusal(std::string_view id);
// The endpoint with idNumber, brokerName, brokerCode, brokerhouseName and
// brokerhouseCode (all trimmed, percent-encoded) in that order.
std::string IDSearchURL(std::string_view endpoint, std::string_view id, const TAdviserIdentity& adviser);
// GET with the credentials; personal data kept out of the log.
TCallReply CallIDSearch(const std::string& url, const std::string& userName, const std::string& password);
// The configured endpoint and the session; records the usage event of the search.
TPreparedCall PrepareIDSearch(std::string_view id, const TAdviserIdentity& adviser);

// The form's lists and values the reply fills. Indexes are -1 when nothing is selected.
struct TIDSearchForm {
    std::vector<std::string> GenderItems, TitleItems, MaritalItems, MembershipItems, StatusItems, PulsewiseItems;
    int Gender = -1, Title = -1, MaritalStatus = -1, Membership = -1, Status = -1, Pulsewise = -1;
    std::string Email, CellNumber, FirstName, Surname;
    TDateTime DateOfBirth = 0;
};
// Fills the form from the reply's lines. A value the reply lacks never empties what
// the form holds.
void ApplyIDSearchReply(const TStringList& reply, TIDSearchForm& form);
// The warning after a failed search.
std::string IDSearchFailureText(std::string_view rawBody);

// ---- ETA ----
bool ETAEmailAccepted(std::string_view email);
// The checks before any call, in order; empty when the request may go.
std::optional<std::string> ETAInputRefusal(std::string_view id, std::string_view cell, std::string_view email);
std::string ETARequestBody(std::string_view firstName, std::string_view surname, std::string_view id,
                           std::string_view cell, std::string_view email);
TCallReply CallETARequest(const std::string& url, const std::string& body, const std::string& userName,
                          const std::string& password);
TPreparedCall PrepareETARequest(std::string_view firstName, std::string_view surname, std::string_view id,
                                std::string_view cell, std::string_view email);

struct TETAOutcome {
    std::string Label;
    bool ButtonEnabled = false;
    std::string Warning;  // empty: none
};
TETAOutcome ETAOutcomeOf(const TCallReply& reply);

// ---- RICA ----
std::optional<std::string> RICAInputRefusal(std::string_view cell, std::string_view id);
std::string RICAURL(std::string_view addressTemplate, std::string_view id, std::string_view cell);
TCallReply CallRICACheck(const std::string& url, const std::string& userName, const std::string& password);
TPreparedCall PrepareRICACheck(std::string_view id, std::string_view cell);

struct TRICAOutcome {
    TMsgDlgType Type = TMsgDlgType::mtError;
    std::string Text;
};
// Logs the failure line itself (address masked).
TRICAOutcome RICAOutcomeOf(const TCallReply& reply, const std::string& url, std::string_view id,
                           std::string_view cell);

}  // namespace vx::clients
