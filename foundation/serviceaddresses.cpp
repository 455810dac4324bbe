/*
 * Looks up the built-in URL of each online service and fills the placeholders such a URL carries.
 * Two constant tables hold the hosts and the paths, both indexed by the numeric value of their
 * enumerator, so the row order has to match the header. DefaultServiceAddress joins a row's path
 * to its host and leaves the placeholders in; FillAddressTemplate or FillUIDTemplate can then put
 * the values in, each passed through PercentEncode. The tables are the only shared data and are
 * constant, so the functions need no order of calls and no lock.
 */
#include "foundation/serviceaddresses.h"

#include "platform/exceptions.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// The rows follow TServiceHost, as BuiltInServiceHost indexes by the enumerator's value; two
// swapped rows would compile and point addresses at the other host. A missing row would also
// compile and leave an empty host. No host ends in "/", because each path joined to it begins with
// one.
constexpr std::array<std::string_view, kServiceHostCount> kHosts{
    "https://api.corvane.invalid",             // Production
    "https://api-pre.corvane.invalid",         // PreProduction
    "https://api-dev.corvane.invalid",         // Development
    "https://mobile.corvane-brellow.invalid",  // MobileServices
    "https://download.vextor.invalid",         // Download
};

// Key, host and path of every address default, in reading order. The client
// verification carries personal data, so its production default stays on the
// production host.
constexpr std::array<TServiceAddressInfo, kServiceAddressCount> kAddresses{{
    {"HTTPUPLOADURL", TServiceHost::Production, "/risk/Lumora-NewBusiness-JAX-WS_ID/NewBusinessPolicy"},  // HTTPUploadURL
    {"AUTHENTICATIONURL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/broker/getldapgroups"},  // AuthenticationRESTURL
    {"IDCHECKURL", TServiceHost::MobileServices, "/risk/riskpartysearch/api/v1/searches"},  // IDCheckURL
    {"VXPGETLISTEAPPURL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/getvxpreferences"},  // VXPGetListEAppURL
    {"VXPDOWNLOADURL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/getvxpfile"},  // VXPEAppDownloadURL
    {"NURSEURL", TServiceHost::Production, "/riskfastlaneapi/api/v1/vexta/booking/"},  // NurseURL
    {"TELEURL", TServiceHost::Production, "/riskonboardingapi/api/v1/telebooking/getAvailableTeleBookingTimesByDate/"},  // TeleURL
    {"TELEBOOKURL", TServiceHost::Production, "/riskonboardingapi/api/v1/telebooking/bookTeleInterview"},  // TeleBookURL
    {"TELECANCELURL", TServiceHost::Production, "/riskonboardingapi/api/v1/telebooking/cancelTeleInterview/%s/%s"},  // TeleCancelURL
    {"HTTPFASTTRACKUPLOADAPPURLREST", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/fastTrack/application"},  // HTTPFastTrackAppUploadURLREST
    {"ETAURL", TServiceHost::Production, "/riskonboardingapi/api/v1/eta"},  // ETAURL
    {"DOCUPLOADURL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/upload-document"},  // DOCUploadURL
    {"ETA_FAROLUX", TServiceHost::Production, "/riskonboardingapi/api/v1/eta"},  // ETAFarolux
    {"ETA_SEARCH", TServiceHost::Production, "/riskonboardingapi/api/v1/eta/search"},  // ETASearchURL
    {"ETA_CANCEL", TServiceHost::Production, "/riskonboardingapi/api/v1/eta/%UID%/cancel"},  // ETACancelURL
    {"ACCEPTANCE_URL", TServiceHost::Production, "/riskonboardingapi/api/v1/acceptance"},  // AcceptanceFaroluxURL
    {"ASISA_URL", TServiceHost::Production, ""},  // ASISAURL
    {"ESIGNATURE_WEB", TServiceHost::Production, "/electronicsignature/index.jsp"},  // ESignatureWeb
    {"ESIGNATURE_REST", TServiceHost::Production, "/electronicsignature/api/zvq/v1/esignature/find"},  // ESignatureRESTURL
    {"ACCEPT_QUOTE_URL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/accept-quote?code1=%s&code2=%s&save=true&userid=%s"},  // AcceptQuoteURL
    {"GET_QUOTE_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies?quoteRef=%s&code1=%s&code2=%s&userid=%s"},  // GetQuoteDetailsURL
    {"SET_QUOTE_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/application?code1=%s&code2=%s&save=true&userid=%s"},  // PostQuoteDetailsURL
    {"SET_QUOTELIFE_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/insuredLives/%s?code1=%s&code2=%s&save=true&userid=%s"},  // PutQuoteLifeDetailsURL
    {"SET_QUOTEJURISTIC_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/policyHolders/%s?code1=%s&code2=%s&save=true&userid=%s"},  // PutQuoteJuristicDetailsURL
    {"SET_POLICY_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/policyHolders/%s?code1=%s&code2=%s&save=true&userid=%s"},  // PostPolicyDetailsURL
    {"DCF_DOWNLOAD", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/application-document?code1=%s&code2=%s&userid=%s"},  // GetDCFURL
    {"PDF_DOWNLOAD", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/quotes/pdf/%s"},  // GetPDFDownloadURL
    {"SET_PREMIUMPAYER_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/premiumPayer/%s?code1=%s&code2=%s&save=true&userid=%s"},  // PutPremiumPayerDetailsURL
    {"SET_NEWPREMIUMPAYER_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/premiumPayer?code1=%s&code2=%s&save=true&userid=%s"},  // PostPremiumPayerDetailsURL
    {"SET_POLICY_COMM_DETAIL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/application?quoteRef=%s&code1=%s&code2=%s&userid=%s"},  // PostPolicyCommDetailURL
    {"SUBMIT_URL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/submit-for-acceptance?code1=%s&code2=%s&userid=%s"},  // PutSubmitURL
    {"BENEFICIARY_URL", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/%s/beneficiaries?code1=%s&code2=%s&userid=%s"},  // PutBeneficiaryURL
    {"GET_POLICY_STATUS", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/policies/history?userid=%s&code1=%s&code2=%s&quoteRef=%s&validate=true"},  // GetPolicyStatusURL
    {"FASTTRACK_SUMATRISKORLOA", TServiceHost::Production, "/risk/Lumora-NewBusiness-WS/api/v1/fastTrack/sumAtRiskAndLOACheck?quoteRef=%s&code1=%s&code2=%s&userid=%s"},  // FastTrackSumAtRiskorLOAURL
    {"USSDCHECKURL", TServiceHost::Production, "/riskonboardingapi/api/v1/party/verification/client?idNumber=%s&cellNumber=%s"},  // GetUSSDCheckURL
    {"VERSIONCHECKURL", TServiceHost::Download, "/vextor/versions.ini"},  // GetVersionCheckURL
}};

}  // namespace

// The view points into a string literal and stays valid for the whole run. A number cast to
// TServiceHost that has no row makes at() throw std::out_of_range.
std::string_view BuiltInServiceHost(TServiceHost host) { return kHosts.at(static_cast<std::size_t>(host)); }

const TServiceAddressInfo& ServiceAddressInfo(TServiceAddress address) {
    // The enumerator is the row number: GetVersionCheckURL is 35, the last of 36 rows. A key
    // inserted in the enum needs its row at the same place, or the later ones shift.
    return kAddresses.at(static_cast<std::size_t>(address));
}

std::string DefaultServiceAddress(TServiceAddress address) {
    const TServiceAddressInfo& info = ServiceAddressInfo(address);
    // Without this test an empty path would give the bare host, which looks like a usable address.
    if (info.Path.empty()) return {};
    return std::string(BuiltInServiceHost(info.Host)) + std::string(info.Path);
}

std::string DefaultAppStatsURL() { return std::string(BuiltInServiceHost(TServiceHost::Download)) + "/vextorstats"; }

// Encodes byte by byte, so a UTF-8 "ë" becomes "%C3%AB" and a space "%20". Pass one bare value,
// once: a whole address would lose its "/" and "?", and a second pass turns "%20" into "%2520".
std::string PercentEncode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // Where char is signed, a byte from 0x80 up is negative, and c >> 4 would index in front
        // of hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High four bits first: "/" is 0x2F, so 2 and 15 give "%2F".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Copies the address in one pass and does not rescan what it inserted. Values are matched by
// position, and the positions differ between addresses: GetPolicyStatusURL wants the user id
// first, GetQuoteDetailsURL wants it last. Values left over are ignored.
std::string FillAddressTemplate(std::string_view address, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(address.size() + 32);
    auto next = values.begin();
    for (std::size_t i = 0; i < address.size(); ++i) {
        // A "%" at the very end, or before another character as in "%UID%", is copied as it
        // stands; there is no escape for a literal "%s".
        if (address[i] == '%' && i + 1 < address.size() && address[i + 1] == 's') {
            if (next == values.end()) throw Exception("Too few values for the address " + std::string(address));
            out += PercentEncode(*next++);
            ++i;
        } else {
            out.push_back(address[i]);
        }
    }
    return out;
}

// Only the identifier is encoded: "/eta/%UID%/cancel" with "a/b" gives "/eta/a%2Fb/cancel", so the
// slash adds no path segment.
std::string FillUIDTemplate(std::string_view address, std::string_view uid) {
    return StringReplace(address, "%UID%", PercentEncode(uid), false);
}

}  // namespace vx
