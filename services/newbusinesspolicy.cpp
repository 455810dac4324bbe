/*
 * Calls the new-business SOAP service over HTTP and turns its replies into response objects. A
 * client method builds a request element and gives it to THTTPRIO::Post, which wraps it in an
 * envelope, gets the address from Endpoint, sends it and returns the first element of the reply
 * body as text; ReadImportResponse then picks out the fields. Two operations are implemented, and
 * the others throw. Faults, HTTP errors and replies that are not SOAP travel as exceptions up to
 * ValidateBrokerCodesAt, which turns them into an error flag and a message. Reply elements are
 * matched by local name, since the prefixes are the server's choice.
 */
#include "services/newbusinesspolicy.h"

#include <pugixml.hpp>

#include <sstream>

#include "foundation/configreader.h"
#include "platform/textfmt.h"
#include "services/headerkey.h"
#include "services/httptransport.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// The namespace of SOAP 1.1, which goes with the text/xml content type and the SOAPAction header
// that Post sends.
constexpr const char* kSoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kSchemaPath = "/lumora/nb/policy/schema";
constexpr const char* kServicePath = "/Lumora-NewBusiness-JAX-WS/NewBusinessPolicy";
constexpr const char* kWSDLPath = "/Lumora-NewBusiness-JAX-WS/NewBusinessPolicy/NewBusinessPolicy.wsdl";

// Cuts the namespace prefix: "soap:Body" gives "Body", and "Body" stays as it is.
std::string LocalName(const char* name) {
    const std::string n(name);
    const std::size_t colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

// First child element by local name, whatever its prefix.
pugi::xml_node Child(pugi::xml_node parent, const std::string& local) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
    // A null node. pugixml answers calls on it with further null nodes or empty text, so callers
    // can chain lookups without testing each step.
    return {};
}

std::string ChildText(pugi::xml_node parent, const std::string& local) {
    // A missing element and an empty one both give an empty string; callers cannot tell them
    // apart.
    return Child(parent, local).child_value();
}

// Text of the first descendant element with that local name, in document order. The
// walk keeps no stack of its own (a reply may nest deeply) and looks no deeper than
// the nesting limit.
std::string DescendantText(pugi::xml_node parent, const std::string& local) {
    const int maxDepth = ServiceLimits().MaxNesting;
    // Depth counts levels below parent: its children are at 1, and 0 means that the walk has
    // climbed back to parent and is over.
    int depth = 0;
    pugi::xml_node n = parent.first_child();
    if (n) depth = 1;
    while (n && depth > 0) {
        if (n.type() == pugi::node_element) {
            if (LocalName(n.name()) == local) return n.child_value();
            // Elements at maxDepth are still compared, but their children are not entered.
            if (n.first_child() && depth < maxDepth) {
                n = n.first_child();
                ++depth;
                continue;
            }
        }
        // Climbs until a node has a next sibling. The depth test stops it at parent, so the search
        // cannot run on into elements beside it.
        while (depth > 0 && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (depth > 0) n = n.next_sibling();
    }
    return {};
}

// Whether no element of the document lies deeper than maxDepth (walked without a stack).
bool XmlNestingWithin(const pugi::xml_document& doc, int maxDepth) {
    int depth = 0;
    pugi::xml_node n = doc.first_child();
    if (n) depth = 1;
    while (n && depth > 0) {
        // Text counts as a level too: with maxDepth 2, text inside an element at depth 2 lies at
        // depth 3 and makes the result false.
        if (depth > maxDepth) return false;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        while (depth > 0 && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (depth > 0) n = n.next_sibling();
    }
    return true;
}

std::string ToXml(const pugi::xml_node& node) {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, and printing a node writes no XML
    // declaration, so the result can be placed inside another document.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// A request element under the schema xmlns with string children in order.
std::string RequestElement(const std::string& name, std::initializer_list<std::pair<const char*, std::string>> fields) {
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child(("ns1:" + name).c_str());
    // Only the request element carries the ns1 prefix. The fields are added without one and so
    // belong to no namespace, because ns1 is not a default namespace.
    e.append_attribute("xmlns:ns1") = NewBusinessNamespace(kSchemaPath).c_str();
    // Values are set as text, so characters such as & are escaped on output; quoteXml therefore
    // travels as plain text and not as nested elements.
    for (const auto& [n, v] : fields) e.append_child(n).text() = v.c_str();
    return ToXml(e);
}

// Being noreturn, it lets the overrides below end without a return statement.
[[noreturn]] void Unsupported(const char* operation) {
    throw ENotSupportedOperation(std::string("The operation ") + operation +
                                 " of the new-business service is not used by this program.");
}

// Maps the service interface onto SOAP calls through rio_. importQuote and
// validateImportBrokerCodes share one reply reader, because both are answered with a
// QuoteImportResponse element; the other operations throw before anything is sent.
class TNewBusinessPolicyClient final : public NewBusinessPolicyService {
public:
    // rio is the object used, and owned holds it only when the client has to delete it. With an
    // empty owned, the caller keeps rio alive for as long as the client is used.
    TNewBusinessPolicyClient(THTTPRIO* rio, std::unique_ptr<THTTPRIO> owned) : rio_(rio), owned_(std::move(owned)) {}

    std::unique_ptr<QuoteImportResponse> importQuote(const QuoteImportRequest& r) override {
        const std::string reply =
            rio_->Post("importQuote", RequestElement("QuoteImportRequest", {{"quoteXml", r.quoteXml}}));
        return ReadImportResponse(reply);
    }
    std::unique_ptr<QuoteImportResponse> validateImportBrokerCodes(const ValidateBrokerCodesRequest& r) override {
        const std::string reply = rio_->Post(
            "validateImportBrokerCodes",
            RequestElement("ValidateBrokerCodesRequest",
                           {{"brokerHouseCode", r.brokerHouseCode}, {"brokerCode", r.brokerCode}}));
        return ReadImportResponse(reply);
    }

    std::unique_ptr<BenefitPremiumResponse> calculateNewBenefitPremium(const NewBenefitPremiumRequest&) override {
        Unsupported("calculateNewBenefitPremium");
    }
    std::unique_ptr<BenefitPremiumResponseV2> calculateBenefitPremiumV2(const BenefitPremiumRequestV2&) override {
        Unsupported("calculateBenefitPremiumV2");
    }
    std::unique_ptr<QuickQuoteRiskBenefitPremiumResponse> calculateQuickQuoteRiskBenefitPremium(
        const QuickQuoteRiskBenefitPremiumRequest&) override {
        Unsupported("calculateQuickQuoteRiskBenefitPremium");
    }
    std::unique_ptr<QuickQuoteFuneralBenefitPremiumResponse> calculateQuickQuoteFuneralBenefitPremium(
        const QuickQuoteFuneralBenefitPremiumRequest&) override {
        Unsupported("calculateQuickQuoteFuneralBenefitPremium");
    }
    std::unique_ptr<ZoruImportResponse> importZoru(const ZoruImportRequest&) override { Unsupported("importZoru"); }
    std::unique_ptr<ValidateBankingDetailsResponse> validateBankingDetails(const ValidateBankingDetailsRequest&) override {
        Unsupported("validateBankingDetails");
    }
    std::unique_ptr<ValidateUserCredentialsResponse> isValidVextorUser(const ValidateUserCredentialsRequest&) override {
        Unsupported("isValidVextorUser");
    }
    std::unique_ptr<LOAImpairmentCheckResponse> checkLOAImpairment(const LOAImpairmentCheckRequest&) override {
        Unsupported("checkLOAImpairment");
    }
    std::unique_ptr<ProductRuleResponse> getProductRules() override { Unsupported("getProductRules"); }
    std::unique_ptr<OccupationLookupResponse> getOccupations(const OccupationLookupRequest&) override {
        Unsupported("getOccupations");
    }
    std::unique_ptr<PolicyStatusResponse> getPolicyStatus(const PolicyStatusRequest&) override {
        Unsupported("getPolicyStatus");
    }
    std::unique_ptr<AvailableMainBenefitsLookupResponse> getAvailableMainBenefits(
        const AvailableMainBenefitsLookupRequest&) override {
        Unsupported("getAvailableMainBenefits");
    }
    std::unique_ptr<FuneralRelationshipLookupResponse> getFuneralRelationshipList(
        const FuneralRelationshipLookupRequest&) override {
        Unsupported("getFuneralRelationshipList");
    }
    std::unique_ptr<IndustryListLookupResponse> getIndustryList(const IndustryListLookupRequest&) override {
        Unsupported("getIndustryList");
    }
    std::unique_ptr<BenefitRuleLookupResponse> getBenefitRules(const BenefitRuleLookupRequest&) override {
        Unsupported("getBenefitRules");
    }
    std::unique_ptr<GetInsuredLifeResponse> getInsuredLife(const GetInsuredLifeRequest&) override {
        Unsupported("getInsuredLife");
    }
    std::unique_ptr<UpdateLifeUnderwritingDecisionResponse> updateLifeUnderwritingDecision(
        const UpdateLifeUnderwritingDecisionRequest&) override {
        Unsupported("updateLifeUnderwritingDecision");
    }
    std::unique_ptr<UpdateInsuredLifeAcceptanceDescisionResponse> updateInsuredLifeAcceptanceDescision(
        const UpdateInsuredLifeAcceptanceDescisionRequest&) override {
        Unsupported("updateInsuredLifeAcceptanceDescision");
    }
    std::unique_ptr<UpdatePolicyStatusResponse> updatePolicyStatus(const UpdatePolicyStatusRequest&) override {
        Unsupported("updatePolicyStatus");
    }
    std::unique_ptr<DocumentLocationDetailsForPolicyResponse> getDocumentLocationDetailsForPolicy(
        const DocumentLocationDetailsForPolicyRequest&) override {
        Unsupported("getDocumentLocationDetailsForPolicy");
    }
    std::unique_ptr<GenerateDocumentForPolicyResponse> generateDocumentForPolicy(
        const GenerateDocumentForPolicyRequest&) override {
        Unsupported("generateDocumentForPolicy");
    }

private:
    // Returns nullptr for an empty body, for text that is not XML and for any other root element;
    // callers have to test the result. A field absent from a valid response becomes an empty
    // string.
    static std::unique_ptr<QuoteImportResponse> ReadImportResponse(const std::string& bodyXml) {
        if (bodyXml.empty()) return nullptr;
        pugi::xml_document doc;
        if (!doc.load_string(bodyXml.c_str())) return nullptr;
        pugi::xml_node e = doc.document_element();
        if (LocalName(e.name()) != "QuoteImportResponse") return nullptr;
        auto r = std::make_unique<QuoteImportResponse>();
        r->responseCode = ChildText(e, "responseCode");
        r->quotePdf = ChildText(e, "quotePdf");
        return r;
    }

    THTTPRIO* rio_;
    std::unique_ptr<THTTPRIO> owned_;
};

}  // namespace

// Joined without a separator, so path has to bring its own leading slash.
std::string NewBusinessNamespace(const std::string& path) { return NewBusinessServiceSettings().XmlnsRoot + path; }

// The operation name is appended as it is: importQuote gives the root followed by
// /lumora/nb/policy/wsdl/importQuote.
std::string NewBusinessSOAPAction(const std::string& operation) {
    return NewBusinessNamespace("/lumora/nb/policy/wsdl/") + operation;
}

std::string DefaultNewBusinessServiceAddress() { return NewBusinessServiceSettings().DefaultHost + kServicePath; }
std::string DefaultNewBusinessWSDLAddress() { return NewBusinessServiceSettings().DefaultHost + kWSDLPath; }

// Chooses where Post sends its message. Without a WSDLLocation that is URL; otherwise the
// description is downloaded on the first call and searched for the named service and port.
// Failures of the download or the search are thrown as EHttpError.
std::string THTTPRIO::Endpoint() {
    if (WSDLLocation.empty()) return URL;
    // The address found is reused for later calls, so WSDLLocation, Service and Port have to be
    // set before the first one.
    if (!resolved_.empty()) return resolved_;
    // The address of the chosen service and port in the description.
    THttpRequest req;
    req.URL = WSDLLocation;
    // An unset connect time-out falls back to the read time-out of the service limits, and the cap
    // is applied to whichever was chosen.
    req.ConnectTimeout = CappedTimeout(ConnectTimeout.count() > 0 ? ConnectTimeout : ServiceLimits().ReadTimeout);
    req.ReadTimeout = CappedTimeout(ServiceLimits().ReadTimeout);
    req.Deadline = ServiceLimits().CallDeadline;
    const THttpResponse resp = HttpExecute(req);
    pugi::xml_document doc;
    if (resp.Status != 200 || !doc.load_string(resp.Body.c_str()))
        throw EHttpError("The service description at " + WSDLLocation + " could not be read.");
    for (pugi::xml_node s = doc.document_element().first_child(); s; s = s.next_sibling()) {
        // Service and port names are compared exactly; only the element names are freed of their
        // prefix.
        if (LocalName(s.name()) != "service" || std::string(s.attribute("name").value()) != Service) continue;
        for (pugi::xml_node p = s.first_child(); p; p = p.next_sibling()) {
            if (LocalName(p.name()) != "port" || std::string(p.attribute("name").value()) != Port) continue;
            const pugi::xml_node a = Child(p, "address");
            // The loops do not stop at a match, so if several ports fit, the last one with an
            // address element decides.
            if (a) resolved_ = a.attribute("location").value();
        }
    }
    if (resolved_.empty())
        throw EHttpError("The service description at " + WSDLLocation + " names no address for " + Service + ".");
    return resolved_;
}

// Sends one operation and returns the first element in the reply's body as XML text, or an empty
// string when the body has none. Throws ESOAPFault when the service reports a fault, and
// EHttpError for other unusable replies.
std::string THTTPRIO::Post(const std::string& operation, const std::string& bodyXml) {
    pugi::xml_document env;
    // Declared by hand to state the encoding; pugixml's save would otherwise write a declaration
    // of its own without it.
    pugi::xml_node decl = env.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = env.append_child("soap:Envelope");
    root.append_attribute("xmlns:soap") = kSoapEnvelopeNs;
    pugi::xml_node body = root.append_child("soap:Body");
    pugi::xml_document part;
    // Keep CR LF as given: the upload's Base64 lines end in them.
    if (!part.load_string(bodyXml.c_str(), pugi::parse_default & ~pugi::parse_eol)) throw Exception("The SOAP request could not be built.");
    // The copy takes the namespace declaration along, since RequestElement puts it on the element
    // itself.
    body.append_copy(part.document_element());
    std::ostringstream text;
    env.save(text, "", pugi::format_raw, pugi::encoding_utf8);

    THttpRequest req;
    req.Method = "POST";
    // May run a request of its own to read the service description, and may throw before anything
    // is posted.
    req.URL = Endpoint();
    req.Body = text.str();
    req.SendBody = true;
    const std::chrono::milliseconds wait = ServiceLimits().ReadTimeout;
    req.ConnectTimeout = CappedTimeout(ConnectTimeout.count() > 0 ? ConnectTimeout : wait);
    req.ReadTimeout = CappedTimeout(ReceiveTimeout.count() > 0 ? ReceiveTimeout : wait);
    req.Deadline = ServiceLimits().CallDeadline;
    // A redirect would carry the header key and the body to wherever it points.
    req.FollowRedirects = false;
    req.Headers = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + NewBusinessSOAPAction(operation) + "\""};
    // Called after the standard headers are in place, so the hook can add to them or change them.
    // It runs for each post, but not for the download of the description.
    if (OnBeforePost) OnBeforePost(req.Headers);
    const THttpResponse resp = HttpExecute(req);

    pugi::xml_document reply;
    // The order matters: nesting is measured only on a document that parsed. A reply nested too
    // deeply is treated like one that is not XML.
    const bool parsed = !resp.Body.empty() && reply.load_string(resp.Body.c_str()) &&
                        XmlNestingWithin(reply, ServiceLimits().MaxNesting);
    pugi::xml_node replyBody = parsed ? Child(reply.document_element(), "Body") : pugi::xml_node();
    // Faults are looked for before the status is tested, because SOAP 1.1 sends them with status
    // 500; the other order would lose the service's own message.
    if (parsed && LocalName(reply.document_element().name()) == "Envelope") {
        const pugi::xml_node fault = Child(replyBody, "Fault");
        if (fault) {
            const pugi::xml_node detail = Child(fault, "detail");
            pugi::xml_node first;
            // Takes the first element inside detail and skips text or comments before it. Its
            // local name tells the caller which kind of fault was raised.
            for (pugi::xml_node c = detail.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element) {
                    first = c;
                    break;
                }
            std::string message = Trim(ChildText(fault, "faultstring"));
            // Without a detail element, first is a null node and these searches give empty
            // strings.
            const std::string code = DescendantText(first, "code");
            std::string description = DescendantText(first, "description");
            if (description.empty()) description = DescendantText(first, "message");
            // faultstring is preferred; the text from the detail stands in when it is blank.
            if (message.empty()) message = description;
            throw ESOAPFault(message, ChildText(fault, "faultcode"), first ? LocalName(first.name()) : "", code,
                             description);
        }
    }
    // Gives a text such as "503 Service Unavailable". Trim removes the blank left at the end when
    // there is no reason phrase.
    if (resp.Status != 200)
        throw EHttpError(Trim(std::to_string(resp.Status) + " " + resp.Reason));
    if (!parsed || LocalName(reply.document_element().name()) != "Envelope")
        throw EHttpError("The service's reply is not a SOAP message.");
    // The text may use prefixes that are declared on the envelope and not repeated here.
    // ReadImportResponse copes, since pugixml does not resolve namespaces and the names are
    // compared without prefixes.
    for (pugi::xml_node c = replyBody.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return ToXml(c);
    return {};
}

// Prepares rio, or a new one when rio is null, and returns a client that uses it. An empty addr
// selects the default address that fits useWSDL.
std::unique_ptr<NewBusinessPolicyService> GetNewBusinessPolicyService(bool useWSDL, const std::string& addr,
                                                                     THTTPRIO* rio) {
    std::string address = addr;
    if (address.empty()) address = useWSDL ? DefaultNewBusinessWSDLAddress() : DefaultNewBusinessServiceAddress();
    std::unique_ptr<THTTPRIO> owned;
    if (!rio) {
        owned = std::make_unique<THTTPRIO>();
        rio = owned.get();
    }
    if (useWSDL) {
        rio->WSDLLocation = address;
        // These names have to equal the name attributes in the service description, or Endpoint
        // finds no address.
        rio->Service = "NewBusinessPolicy";
        rio->Port = "NewBusinessPolicy";
    } else {
        // Endpoint prefers WSDLLocation, so a rio passed in by the caller must have that empty for
        // this address to be used.
        rio->URL = address;
    }
    // Moving owned does not move the object it points to, so rio stays valid inside the client.
    return std::make_unique<TNewBusinessPolicyClient>(rio, std::move(owned));
}

// Returns the service's response code with err 0, or the text of the exception with err 1. The
// string alone does not tell which it is, so callers have to look at err.
std::string ValidateBrokerCodesAt(const std::string& soapURL, const std::string& houseCode,
                                  const std::string& brokerCode, int& err) {
    err = 0;
    try {
        // Declared before service, so it is destroyed after the client that borrows it.
        THTTPRIO rio;
        rio.ConnectTimeout = std::chrono::milliseconds(60500);
        // The value is asked for when the post is made, not when the hook is set; an exception
        // thrown there ends in the handler below as well.
        rio.OnBeforePost = [](std::vector<std::string>& headers) { headers.push_back("X-Vextor: " + ServiceHeaderValue()); };
        auto service = GetNewBusinessPolicyService(false, soapURL, &rio);
        ValidateBrokerCodesRequest request;
        request.brokerHouseCode = houseCode;
        request.brokerCode = brokerCode;
        const auto response = service->validateImportBrokerCodes(request);
        return response ? response->responseCode : std::string();
    } catch (const std::exception& e) {
        err = 1;
        return e.what();
    }
}

bool BrokerCodesAccepted(const std::string& responseCode) {
    // The code may stand anywhere in the text, so "ER00: OK" is accepted too.
    return responseCode.empty() || responseCode.find("ER00") != std::string::npos;
}

bool VerifyBrokerCodes(const std::string& houseCode, const std::string& brokerCode, std::string& responseText) {
    int err = 0;
    responseText = ValidateBrokerCodesAt(TConfigReader::HTTPUploadURL(), houseCode, brokerCode, err);
    // err is tested first, because on failure responseText holds an error message, which must not
    // be read as a response code. The caller gets the text in both cases.
    return err == 0 && BrokerCodesAccepted(responseText);
}

}  // namespace vx
