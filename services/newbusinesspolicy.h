#pragma once
// Client of the insurer's new-business policy service: SOAP 1.1, document/literal,
// UTF-8, posted with libcurl. Two operations are used (importQuote and
// validateImportBrokerCodes); the others are declared and refuse to run.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace vx {

// Base of the message classes.
class TRemotable {
public:
    virtual ~TRemotable() = default;
};

// Document/literal pairs: the "2" class holds the fields, the plain one is what the
// operations take and return.
class QuoteImportRequest2 : public TRemotable {
public:
    std::string quoteXml;
};
class QuoteImportRequest : public QuoteImportRequest2 {};

class QuoteImportResponse2 : public TRemotable {
public:
    std::string responseCode;
    std::string quotePdf;
};
class QuoteImportResponse : public QuoteImportResponse2 {};

class ValidateBrokerCodesRequest2 : public TRemotable {
public:
    std::string brokerHouseCode;
    std::string brokerCode;
};
class ValidateBrokerCodesRequest : public ValidateBrokerCodesRequest2 {};

// Messages of the operations the program does not call. Their fields come with the
// service description; they are named here so that the interface is whole.
#define VX_UNUSED_MESSAGE(name) \
    class name : public TRemotable {};
VX_UNUSED_MESSAGE(NewBenefitPremiumRequest)
VX_UNUSED_MESSAGE(BenefitPremiumResponse)
VX_UNUSED_MESSAGE(BenefitPremiumRequestV2)
VX_UNUSED_MESSAGE(BenefitPremiumResponseV2)
VX_UNUSED_MESSAGE(QuickQuoteRiskBenefitPremiumRequest)
VX_UNUSED_MESSAGE(QuickQuoteRiskBenefitPremiumResponse)
VX_UNUSED_MESSAGE(QuickQuoteFuneralBenefitPremiumRequest)
VX_UNUSED_MESSAGE(QuickQuoteFuneralBenefitPremiumResponse)
VX_UNUSED_MESSAGE(ZoruImportRequest)
VX_UNUSED_MESSAGE(ZoruImportResponse)
VX_UNUSED_MESSAGE(ValidateBankingDetailsRequest)
VX_UNUSED_MESSAGE(ValidateBankingDetailsResponse)
VX_UNUSED_MESSAGE(ValidateUserCredentialsRequest)
VX_UNUSED_MESSAGE(ValidateUserCredentialsResponse)
VX_UNUSED_MESSAGE(LOAImpairmentCheckRequest)
VX_UNUSED_MESSAGE(LOAImpairmentCheckResponse)
VX_UNUSED_MESSAGE(ProductRuleResponse)
VX_UNUSED_MESSAGE(OccupationLookupRequest)
VX_UNUSED_MESSAGE(OccupationLookupResponse)
VX_UNUSED_MESSAGE(PolicyStatusRequest)
VX_UNUSED_MESSAGE(PolicyStatusResponse)
VX_UNUSED_MESSAGE(AvailableMainBenefitsLookupRequest)
VX_UNUSED_MESSAGE(AvailableMainBenefitsLookupResponse)
VX_UNUSED_MESSAGE(FuneralRelationshipLookupRequest)
VX_UNUSED_MESSAGE(FuneralRelationshipLookupResponse)
VX_UNUSED_MESSAGE(IndustryListLookupRequest)
VX_UNUSED_MESSAGE(IndustryListLookupResponse)
VX_UNUSED_MESSAGE(BenefitRuleLookupRequest)
VX_UNUSED_MESSAGE(BenefitRuleLookupResponse)
VX_UNUSED_MESSAGE(GetInsuredLifeRequest)
VX_UNUSED_MESSAGE(GetInsuredLifeResponse)
VX_UNUSED_MESSAGE(UpdateLifeUnderwritingDecisionRequest)
VX_UNUSED_MESSAGE(UpdateLifeUnderwritingDecisionResponse)
VX_UNUSED_MESSAGE(UpdateInsuredLifeAcceptanceDescisionRequest)
VX_UNUSED_MESSAGE(UpdateInsuredLifeAcceptanceDescisionResponse)
VX_UNUSED_MESSAGE(UpdatePolicyStatusRequest)
VX_UNUSED_MESSAGE(UpdatePolicyStatusResponse)
VX_UNUSED_MESSAGE(DocumentLocationDetailsForPolicyRequest)
VX_UNUSED_MESSAGE(DocumentLocationDetailsForPolicyResponse)
VX_UNUSED_MESSAGE(GenerateDocumentForPolicyRequest)
VX_UNUSED_MESSAGE(GenerateDocumentForPolicyResponse)
#undef VX_UNUSED_MESSAGE

// A SOAP fault of the service. Detail names the fault class ("SystemFailureFault",
// "NewBusinessValidationFault", ...) when the reply gives one.
class ESOAPFault : public Exception {
public:
    ESOAPFault(const std::string& message, std::string faultCode, std::string detailName, std::string code,
               std::string description)
        : Exception(message),
          FaultCode(std::move(faultCode)),
          DetailName(std::move(detailName)),
          Code(std::move(code)),
          Description(std::move(description)) {}
    std::string FaultCode;
    std::string DetailName;
    std::string Code;
    std::string Description;
};

// An operation the program does not use.
class ENotSupportedOperation : public Exception {
public:
    using Exception::Exception;
};

// The SOAP client object of one call: address, time-out and the hook that adds
// headers before every post. Posts never follow a redirect.
class THTTPRIO {
public:
    std::string URL;                   // endpoint
    std::string WSDLLocation;          // when bound through the service description
    std::string Service, Port;         // chosen in the description
    // 0: the read time-out of servicelimits.h.
    std::chrono::milliseconds ConnectTimeout{0};
    std::chrono::milliseconds ReceiveTimeout{0};
    std::function<void(std::vector<std::string>& headers)> OnBeforePost;

    // Posts one request element and returns the reply's body element as XML text
    // (empty when the body is empty). Throws ESOAPFault or EHttpError.
    std::string Post(const std::string& operation, const std::string& bodyXml);
    // The endpoint: URL, or the address of the chosen port of the description.
    std::string Endpoint();

private:
    std::string resolved_;
};

class NewBusinessPolicyService {
public:
    virtual ~NewBusinessPolicyService() = default;
    // The result is null when the reply held no response element.
    virtual std::unique_ptr<BenefitPremiumResponse> calculateNewBenefitPremium(const NewBenefitPremiumRequest& r) = 0;
    virtual std::unique_ptr<BenefitPremiumResponseV2> calculateBenefitPremiumV2(const BenefitPremiumRequestV2& r) = 0;
    virtual std::unique_ptr<QuickQuoteRiskBenefitPremiumResponse> calculateQuickQuoteRiskBenefitPremium(
        const QuickQuoteRiskBenefitPremiumRequest& r) = 0;
    virtual std::unique_ptr<QuickQuoteFuneralBenefitPremiumResponse> calculateQuickQuoteFuneralBenefitPremium(
        const QuickQuoteFuneralBenefitPremiumRequest& r) = 0;
    virtual std::unique_ptr<ZoruImportResponse> importZoru(const ZoruImportRequest& r) = 0;
    virtual std::unique_ptr<QuoteImportResponse> importQuote(const QuoteImportRequest& r) = 0;
    virtual std::unique_ptr<QuoteImportResponse> validateImportBrokerCodes(const ValidateBrokerCodesRequest& r) = 0;
    virtual std::unique_ptr<ValidateBankingDetailsResponse> validateBankingDetails(
        const ValidateBankingDetailsRequest& r) = 0;
    virtual std::unique_ptr<ValidateUserCredentialsResponse> isValidVextorUser(
        const ValidateUserCredentialsRequest& r) = 0;
    virtual std::unique_ptr<LOAImpairmentCheckResponse> checkLOAImpairment(const LOAImpairmentCheckRequest& r) = 0;
    virtual std::unique_ptr<ProductRuleResponse> getProductRules() = 0;
    virtual std::unique_ptr<OccupationLookupResponse> getOccupations(const OccupationLookupRequest& r) = 0;
    virtual std::unique_ptr<PolicyStatusResponse> getPolicyStatus(const PolicyStatusRequest& r) = 0;
    virtual std::unique_ptr<AvailableMainBenefitsLookupResponse> getAvailableMainBenefits(
        const AvailableMainBenefitsLookupRequest& r) = 0;
    virtual std::unique_ptr<FuneralRelationshipLookupResponse> getFuneralRelationshipList(
        const FuneralRelationshipLookupRequest& r) = 0;
    virtual std::unique_ptr<IndustryListLookupResponse> getIndustryList(const IndustryListLookupRequest& r) = 0;
    virtual std::unique_ptr<BenefitRuleLookupResponse> getBenefitRules(const BenefitRuleLookupRequest& r) = 0;
    virtual std::unique_ptr<GetInsuredLifeResponse> getInsuredLife(const GetInsuredLifeRequest& r) = 0;
    virtual std::unique_ptr<UpdateLifeUnderwritingDecisionResponse> updateLifeUnderwritingDecision(
        const UpdateLifeUnderwritingDecisionRequest& r) = 0;
    virtual std::unique_ptr<UpdateInsuredLifeAcceptanceDescisionResponse> updateInsuredLifeAcceptanceDescision(
        const UpdateInsuredLifeAcceptanceDescisionRequest& r) = 0;
    virtual std::unique_ptr<UpdatePolicyStatusResponse> updatePolicyStatus(const UpdatePolicyStatusRequest& r) = 0;
    virtual std::unique_ptr<DocumentLocationDetailsForPolicyResponse> getDocumentLocationDetailsForPolicy(
        const DocumentLocationDetailsForPolicyRequest& r) = 0;
    virtual std::unique_ptr<GenerateDocumentForPolicyResponse> generateDocumentForPolicy(
        const GenerateDocumentForPolicyRequest& r) = 0;
};

// The service bound to an address. Empty addr: the built-in default (the description's
// address with useWSDL, else the service's). rio: the caller's client object, not
// owned; null: one is made and owned by the returned service.
std::unique_ptr<NewBusinessPolicyService> GetNewBusinessPolicyService(bool useWSDL, const std::string& addr,
                                                                     THTTPRIO* rio = nullptr);

// The xmlns URI of a path of the service ("/lumora/nb/policy/schema", ...).
std::string NewBusinessNamespace(const std::string& path);
// The SOAPAction of an operation.
std::string NewBusinessSOAPAction(const std::string& operation);
// Built-in default addresses.
std::string DefaultNewBusinessServiceAddress();
std::string DefaultNewBusinessWSDLAddress();

// validateImportBrokerCodes at soapURL: the reply's response code (empty when the reply
// held none) with err 0; a failed call gives its message with err 1.
std::string ValidateBrokerCodesAt(const std::string& soapURL, const std::string& houseCode,
                                  const std::string& brokerCode, int& err);
// The codes are valid when the reply holds no response code or one containing "ER00"
// (the service answers some valid checks without a code).
bool BrokerCodesAccepted(const std::string& responseCode);
// The adviser form's broker check at the upload address. Errors give false with their
// message as the response text.
bool VerifyBrokerCodes(const std::string& houseCode, const std::string& brokerCode, std::string& responseText);

}  // namespace vx
