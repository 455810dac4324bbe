#pragma once
// The fast-track document: one JSON document that sends a quote qualifying for
// fast-track underwriting to the insurer, and the reader of the eligibility reply.
// Empty strings and empty arrays are left out of the text; numbers and Booleans
// always appear.
#include <memory>
#include <string>
#include <vector>

#include "quotemodel/quotedataentity.h"
#include "services/docjson.h"

namespace vx {

struct TFTConsentDTO {
    int FDecision = 0, FLevel = 0;
    std::string FSubmitted;
};

struct TPolicyHolder {
    std::string rolePlayerId;
    int percentage = 0;
    std::vector<std::unique_ptr<TFTConsentDTO>> consent;
};

struct TPremiumPayer {
    std::string rolePlayerId, accountHolderSurname, accountHolderInitials, accountNumber, accountType, bank,
        branchCode;
    int deductionDay = 0;
};

struct TAddress {
    std::string addressType, addressLine1, addressLine2, addressLine3, postalCode;
};
struct TcontactNumber {
    std::string contactType, code, number;
};
struct Temail {
    std::string emailType, emailAddress;
};

enum class TRolePlayerSourceType { uApplicant, uLifeAssured, uBeneficiary };

struct TrolePlayer {
    TRolePlayerSourceType sourcetype = TRolePlayerSourceType::uApplicant;  // not sent
    std::string uid;                                                       // not sent
    std::string roleplayertype;                                            // sent as "type"
    std::string rolePlayerId;
    bool natural = false;
    std::vector<std::unique_ptr<TAddress>> addresses;
    std::vector<std::unique_ptr<TcontactNumber>> contactNumbers;
    std::vector<std::unique_ptr<Temail>> emails;
    bool politicallyExposed = false;
    std::string gender, idNumber, initials, firstName, surname, language;
};

struct TunderwritingQuestionAndAnswers {
    std::string questionType, code, answer;
};
struct TavocationDetail {
    bool partakeInAvocationConsideredDangerousInd = false;
};
struct TunderwritingDetail {
    double height = 0, weight = 0;
    std::string smokingHabit, alcoholHabit;
    std::vector<std::unique_ptr<TunderwritingQuestionAndAnswers>> underwritingQuestionAndAnswers;
};
struct TvehicleInsurance {
    bool vehicleAccidentClaimsInThreeYears = false;
    int distanceTravelledByRoadLastYear = 0;
    bool vehicleShortTermInsurance = false;
    std::string discountType;
};
struct TLife {
    std::string rolePlayerId;
    TavocationDetail avocationDetail;
    TunderwritingDetail underwritingDetail;
    TvehicleInsurance vehicleInsurance;
};
struct TpolicyHolderRelationship {
    TPolicyHolder policyHolder;
    std::string relationshipCode;
};
struct Tbeneficiary {
    std::string rolePlayerId;
    int percentageShare = 0;
    TpolicyHolderRelationship policyHolderRelationship;
};
struct Tbenefit {
    int productId = 0, benefitId = 0;
    std::vector<std::unique_ptr<TLife>> lives;
    std::vector<std::unique_ptr<Tbeneficiary>> beneficiaries;
};
struct Tpolicy {
    std::string quoteNumber;
    bool zoruUser = false;
    std::string zoruReferenceNumber;
    TPremiumPayer premiumPayer;
    std::vector<std::unique_ptr<TPolicyHolder>> policyHolders;
    std::vector<std::unique_ptr<Tbenefit>> benefits;
    std::vector<std::unique_ptr<TrolePlayer>> roleplayers;
};
struct TFastTrackObj {
    std::string brokerHouseCode, brokerCode;
    bool submitForAcceptance = true;
    Tpolicy policy;
    // The document as a tree, empty strings and empty arrays left out.
    TDocJson ToJson() const;
};

class TFastTrackClass {
public:
    TFastTrackClass() = delete;
    // The compact document; empty text when it cannot be written. A beneficiary's
    // PERCENTAGE or the DEDUCTION_DATE that is no whole number raises EConvertError.
    static std::string FastTrackToJSON(TKDesignerQuoteDataEntity& quote, bool zoruUsed,
                                       const std::string& zoruRefNumber);
    // Whether the eligibility reply says that a life exceeds the sum at risk or has
    // an impairment; false for empty text.
    static bool exeedsSumAtRiskOrHasLOAImpairmentForALife(const std::string& json);
};

}  // namespace vx
