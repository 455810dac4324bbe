// The built-in configuration text "VCONFIG": environment sections of service
// addresses. Hosts are placeholders under ".invalid"; see serviceaddresses.h.
// The client verification carries identity and cell numbers and its default is on the
// production host, so [DEV] names its own host for it rather than fall back to that.
#include "foundation/serviceaddresses.h"

namespace vx {

namespace {
// INI-style text: [CONFIG] names the section in use, PROD, and [PROD] holds only comment lines.
// [DEV] and [PRE] carry the same keys with the same paths and differ in the host, so a key added
// to one belongs in the other too. The %s marks have no names and their order varies:
// ACCEPT_QUOTE_URL takes the policy, code1, code2 and userid, while GET_POLICY_STATUS starts with
// userid and ends with quoteRef. Code that fills them must follow that order. ETA_CANCEL uses the
// mark %UID% instead, and NURSEURL and TELEURL end in "/".
constexpr std::string_view kBuiltInConfig = R"VCONFIG(
[CONFIG]
USECONFIG=PROD

[PROD]
; Production uses the built-in defaults of every address.
; Put addresses here only to override them.

[DEV]
HTTPUPLOADURL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-JAX-WS_ID/NewBusinessPolicy
AUTHENTICATIONURL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/broker/getldapgroups
IDCHECKURL=https://api-dev.corvane.invalid/riskpartysearch/api/v1/searches
VXPGETLISTEAPPURL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/getvxpreferences
VXPDOWNLOADURL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/getvxpfile
NURSEURL=https://api-dev.corvane.invalid/riskfastlaneapi/api/v1/vexta/booking/
TELEURL=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/telebooking/getAvailableTeleBookingTimesByDate/
TELEBOOKURL=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/telebooking/bookTeleInterview
TELECANCELURL=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/telebooking/cancelTeleInterview/%s/%s
HTTPFASTTRACKUPLOADAPPURLREST=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/fastTrack/application
ETAURL=https://api-dev.corvane.invalid/farolux-services/api/v1/farolux/eta
DOCUPLOADURL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/upload-document
ETA_FAROLUX=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/eta
ETA_SEARCH=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/eta/search
ETA_CANCEL=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/eta/%UID%/cancel
ACCEPTANCE_URL=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/acceptance
ESIGNATURE_WEB=https://api-dev.corvane.invalid/electronicsignature/index.jsp
ESIGNATURE_REST=https://api-dev.corvane.invalid/electronicsignature/api/zvq/v1/esignature/find
ACCEPT_QUOTE_URL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/accept-quote?code1=%s&code2=%s&save=true&userid=%s
GET_QUOTE_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies?quoteRef=%s&code1=%s&code2=%s&userid=%s
SET_QUOTE_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/application?code1=%s&code2=%s&save=true&userid=%s
SET_QUOTELIFE_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/insuredLives/%s?code1=%s&code2=%s&save=true&userid=%s
SET_QUOTEJURISTIC_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/policyHolders/%s?code1=%s&code2=%s&save=true&userid=%s
SET_POLICY_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/policyHolders/%s?code1=%s&code2=%s&save=true&userid=%s
DCF_DOWNLOAD=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/application-document?code1=%s&code2=%s&userid=%s
PDF_DOWNLOAD=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/quotes/pdf/%s
SET_PREMIUMPAYER_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/premiumPayer/%s?code1=%s&code2=%s&save=true&userid=%s
SET_NEWPREMIUMPAYER_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/premiumPayer?code1=%s&code2=%s&save=true&userid=%s
SET_POLICY_COMM_DETAIL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/application?quoteRef=%s&code1=%s&code2=%s&userid=%s
SUBMIT_URL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/submit-for-acceptance?code1=%s&code2=%s&userid=%s
BENEFICIARY_URL=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/beneficiaries?code1=%s&code2=%s&userid=%s
GET_POLICY_STATUS=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/history?userid=%s&code1=%s&code2=%s&quoteRef=%s&validate=true
FASTTRACK_SUMATRISKORLOA=https://api-dev.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/fastTrack/sumAtRiskAndLOACheck?quoteRef=%s&code1=%s&code2=%s&userid=%s
USSDCHECKURL=https://api-dev.corvane.invalid/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s

[PRE]
HTTPUPLOADURL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-JAX-WS_ID/NewBusinessPolicy
AUTHENTICATIONURL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/broker/getldapgroups
IDCHECKURL=https://api-pre.corvane.invalid/riskpartysearch/api/v1/searches
VXPGETLISTEAPPURL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/getvxpreferences
VXPDOWNLOADURL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/getvxpfile
NURSEURL=https://api-pre.corvane.invalid/riskfastlaneapi/api/v1/vexta/booking/
TELEURL=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/telebooking/getAvailableTeleBookingTimesByDate/
TELEBOOKURL=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/telebooking/bookTeleInterview
TELECANCELURL=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/telebooking/cancelTeleInterview/%s/%s
HTTPFASTTRACKUPLOADAPPURLREST=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/fastTrack/application
ETAURL=https://api-pre.corvane.invalid/farolux-services/api/v1/farolux/eta
DOCUPLOADURL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/upload-document
ETA_FAROLUX=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/eta
ETA_SEARCH=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/eta/search
ETA_CANCEL=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/eta/%UID%/cancel
ACCEPTANCE_URL=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/acceptance
ESIGNATURE_WEB=https://api-pre.corvane.invalid/electronicsignature/index.jsp
ESIGNATURE_REST=https://api-pre.corvane.invalid/electronicsignature/api/zvq/v1/esignature/find
ACCEPT_QUOTE_URL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/accept-quote?code1=%s&code2=%s&save=true&userid=%s
GET_QUOTE_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies?quoteRef=%s&code1=%s&code2=%s&userid=%s
SET_QUOTE_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/application?code1=%s&code2=%s&save=true&userid=%s
SET_QUOTELIFE_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/insuredLives/%s?code1=%s&code2=%s&save=true&userid=%s
SET_QUOTEJURISTIC_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/policyHolders/%s?code1=%s&code2=%s&save=true&userid=%s
SET_POLICY_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/policyHolders/%s?code1=%s&code2=%s&save=true&userid=%s
DCF_DOWNLOAD=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/application-document?code1=%s&code2=%s&userid=%s
PDF_DOWNLOAD=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/quotes/pdf/%s
SET_PREMIUMPAYER_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/premiumPayer/%s?code1=%s&code2=%s&save=true&userid=%s
SET_NEWPREMIUMPAYER_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/premiumPayer?code1=%s&code2=%s&save=true&userid=%s
SET_POLICY_COMM_DETAIL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/application?quoteRef=%s&code1=%s&code2=%s&userid=%s
SUBMIT_URL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/submit-for-acceptance?code1=%s&code2=%s&userid=%s
BENEFICIARY_URL=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/beneficiaries?code1=%s&code2=%s&userid=%s
GET_POLICY_STATUS=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/policies/history?userid=%s&code1=%s&code2=%s&quoteRef=%s&validate=true
FASTTRACK_SUMATRISKORLOA=https://api-pre.corvane.invalid/risk/Lumora-NewBusiness-WS/api/v1/fastTrack/sumAtRiskAndLOACheck?quoteRef=%s&code1=%s&code2=%s&userid=%s
USSDCHECKURL=https://api-pre.corvane.invalid/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s
)VCONFIG";
}  // namespace

// Hands out a view of a string literal, which lives as long as the program, so callers may keep
// the view and nothing is copied or freed. The text begins with a line break, because the raw
// string opens before the [CONFIG] line, so a reader meets an empty line first. Within the raw
// string backslashes and quotes stand for themselves; only the closing parenthesis followed by
// VCONFIG and a quote ends it, so no address may contain that sequence. The view's length is
// counted up to the first NUL, so the text must not hold one.
std::string_view BuiltInConfigText() { return kBuiltInConfig; }

}  // namespace vx
