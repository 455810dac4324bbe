#pragma once
// The documents of a full-underwriting application and the readers of the service's
// replies: the ID lookup list that ties the service's role players to the quote's
// people, the update document of an applicant or a life (with the life's
// underwriting and income answers), the policy-holder, policy, premium-payer,
// beneficiary and error documents. Every document is built from the quote model;
// a number a document needs that is not one stops the build with EConvertError
// naming the answer.
#include <string>
#include <utility>
#include <vector>

#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"
#include "services/commisionsplithelper.h"
#include "services/dazeredocs.h"
#include "services/docjson.h"

namespace vx {

// The built-in list of other insurers (54, in a fixed order): forms show the names
// and store the chosen index; the application sends the code. Safe from any thread.
class TInsuranceCompanies {
public:
    TInsuranceCompanies() = delete;
    // Replaces the list's lines with the names in index order.
    static void GetInsuranceCompanies(TStringList& target);
    // Empty for an index outside the list (-1 included).
    static std::string GetInsuranceCompanyCode(int index);
    // The code of the insurer of exactly that name (case and blanks count); empty when none.
    static std::string GetInsuranceCompanyCode(const std::string& name);
    static std::string GetInsuranceCompanyName(int index);
};

// Entries "<role-player id>L" = life sequence number and "<id>A" = applicant
// sequence number, in the order of the application's role players.
using TRolePlayerIDLookupList = std::vector<std::pair<std::string, std::string>>;

class TNewDazereClass {
public:
    TNewDazereClass() = delete;

    // Readers of the application JSON (6.112).
    static TRolePlayerIDLookupList BuildRolePlayerIDLookupList(const TDocJson& application,
                                                               TKDesignerQuoteDataEntity& quote);
    // The id whose entry has value seqNo and a name holding marker; empty when none.
    static std::string FindRolePlayerID(const TRolePlayerIDLookupList& list, const std::string& seqNo, char marker);
    static std::string GetLifeRolePlayerID(TKDesignerQuoteDataEntity& quote, const std::string& json);
    static std::string GetApplicantRolePlayerID(TKDesignerQuoteDataEntity& quote, const std::string& json);
    static std::string GetPolicyNumber(const std::string& json);
    static TStringList GetValidations(const std::string& json);
    static TStringList GetPolicyHolderValidations(TKDesignerQuoteDataEntity& quote, const std::string& json);
    static TStringList GetLivesValidations(TKDesignerQuoteDataEntity& quote, const std::string& json);
    static TStringList GetPremiumPayerValidations(TKDesignerQuoteDataEntity& quote, const std::string& json);
    static TStringList GetBrokerValidations(TKDesignerQuoteDataEntity& quote, const std::string& json);
    static bool FastTrackSubmitted(const std::string& json);
    // Whether the policy history (GET_POLICY_STATUS) shows the quote's application as
    // submitted: an event of the stages from "SUBMITTED" on. Text that is not JSON holds none.
    static bool HoldsSubmittedApplication(const std::string& json);

    // Update documents (6.113, 6.114).
    static std::string NewDazereToJSON(TKDesignerQuoteDataEntity& quote, const std::string& json, TLifeType lifeType,
                                       std::string& rolePlayerID);
    static std::string ApplicantRolePlayerToJSON(TKDesignerQuoteDataEntity& quote, const std::string& rolePlayerId);
    static std::string LifeRolePlayerToJSON(TKDesignerQuoteDataEntity& quote, const std::string& rolePlayerId);
    static std::string LifeUnderwritingToJSON(TKDesignerQuoteDataEntity& quote, const std::string& rolePlayerId);

    // Submission payloads (6.115).
    static std::string ApplicantPercentageToJSON(TKDesignerQuoteDataEntity& quote, const std::string& json,
                                                 float percentage, std::string& rolePlayerID);
    static std::string SetPolicyInfo(TKDesignerQuoteDataEntity& quote, const std::string& json, bool zoruUsed,
                                     const std::string& inceptionDateType, const std::string& commEmail,
                                     const std::string& commCell, bool funeralHealthQuestion,
                                     const std::string& funeralHealthDetails);
    static std::string NewPremiumPayer(TKDesignerQuoteDataEntity& quote);
    static std::string SetPremiumPayer(TKDesignerQuoteDataEntity& quote, const std::string& rolePlayerId);
    static std::string NewBeneficiaryJSON(TKDesignerQuoteDataEntity& quote);
    // The communication-details document as the daily log shows it: the e-mail
    // address and the cell number masked.
    static std::string PolicyInfoForLog(const std::string& body);
    static std::string BuildErrorJSON(const std::string& json, const std::string& errorCode,
                                      const std::string& errorDescription);
};

// An identity number as log lines show it: all but its last three characters masked.
std::string MaskedIdForLog(const std::string& id);

}  // namespace vx
