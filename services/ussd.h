#pragma once
// The onboarding service's ETA (electronic transacting agreement, one per identity
// number) and USSD acceptance (one per quote reference) resources, and the
// time-stamped compliance texts built from their records.
#include <string>
#include <string_view>

#include "platform/stringlist.h"

namespace vx {

class TETAFarolux {
public:
    static bool ETACreate(const std::string& id, const std::string& name, const std::string& surname,
                          const std::string& cellNumber, const std::string& email, const std::string& userName,
                          const std::string& password, std::string& errMsg);
    // The last record with a status wins: its upper-cased status and unique id. A
    // reply that is not a JSON array of records fails with TRESTGet::kUnreadableReply.
    static bool ETAExists(const std::string& id, const std::string& userName, const std::string& password,
                          std::string& etaStatus, std::string& uuid, std::string& complianceData,
                          std::string& errMsg);
    // Cancels the identity number's active ETA. CellNumber and EMail are not used.
    static bool ETADelete(const std::string& id, const std::string& cellNumber, const std::string& eMail,
                          const std::string& userName, const std::string& password, std::string& errMsg);

    static std::string CreateBody(const std::string& id, const std::string& name, const std::string& surname,
                                  const std::string& cellNumber, const std::string& email);
    static std::string CancelBody();
    static constexpr const char* kNoUniqueId = "Unique ID could not be read from returned JSON.";
};

class TAcceptanceFarolux {
public:
    static bool AcceptanceCreate(const std::string& id, const std::string& quoteRefNo,
                                 const std::string& policyNumber, const std::string& userName,
                                 const std::string& password, std::string& acceptanceGUID, std::string& errMsg);
    // Status is "UNKNOWN" until a record with a status is read; the last one wins.
    static bool AcceptanceExists(const std::string& quoteRefNo, const std::string& userName,
                                 const std::string& password, std::string& status, std::string& complianceData,
                                 std::string& errMsg);

    static std::string CreateBody(const std::string& id, const std::string& quoteRefNo,
                                  const std::string& policyNumber);
};

// Compliance texts: CRLF lines, ending with one.
std::string BuildETAComplianceText(const TStringList& flattened);
std::string BuildUSSDComplianceText(const TStringList& flattened);
// Appends "<date and time in the process-wide format> - <text>".
void AddTimestampedLine(TStringList& list, std::string_view text);

}  // namespace vx
