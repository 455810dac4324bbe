#pragma once
// The addresses of the insurer's online services: the keys of an environment section,
// their built-in defaults and the built-in configuration text.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vx {

// The 36 address keys, in the order an environment section is read.
enum class TServiceAddress : std::size_t {
    HTTPUploadURL,
    AuthenticationRESTURL,
    IDCheckURL,
    VXPGetListEAppURL,
    VXPEAppDownloadURL,
    NurseURL,
    TeleURL,
    TeleBookURL,
    TeleCancelURL,
    HTTPFastTrackAppUploadURLREST,
    ETAURL,
    DOCUploadURL,
    ETAFarolux,
    ETASearchURL,
    ETACancelURL,
    AcceptanceFaroluxURL,
    ASISAURL,
    ESignatureWeb,
    ESignatureRESTURL,
    AcceptQuoteURL,
    GetQuoteDetailsURL,
    PostQuoteDetailsURL,
    PutQuoteLifeDetailsURL,
    PutQuoteJuristicDetailsURL,
    PostPolicyDetailsURL,
    GetDCFURL,
    GetPDFDownloadURL,
    PutPremiumPayerDetailsURL,
    PostPremiumPayerDetailsURL,
    PostPolicyCommDetailURL,
    PutSubmitURL,
    PutBeneficiaryURL,
    GetPolicyStatusURL,
    FastTrackSumAtRiskorLOAURL,  // read after LOCK_PREMIUMPAYER_TO_LIFEASSURED
    GetUSSDCheckURL,
    GetVersionCheckURL,
};
inline constexpr std::size_t kServiceAddressCount = 36;
// The first three keys read after LOCK_PREMIUMPAYER_TO_LIFEASSURED start here.
inline constexpr std::size_t kAddressesAfterLockKey = static_cast<std::size_t>(TServiceAddress::FastTrackSumAtRiskorLOAURL);

// The hosts of the built-in addresses: placeholders under the reserved ".invalid"
// domain, so a build never reaches a real server by itself. config.ini points the
// program at real services (USECONFIG naming a section of full addresses).
enum class TServiceHost : std::size_t { Production, PreProduction, Development, MobileServices, Download };
inline constexpr std::size_t kServiceHostCount = 5;
// Scheme and host, no trailing "/".
std::string_view BuiltInServiceHost(TServiceHost host);

struct TServiceAddressInfo {
    std::string_view Key;      // key in an environment section
    TServiceHost Host;         // host of the built-in default
    std::string_view Path;     // path of the built-in default; empty: the default is empty
};
const TServiceAddressInfo& ServiceAddressInfo(TServiceAddress address);

// The built-in default of an address.
std::string DefaultServiceAddress(TServiceAddress address);
// The usage-statistics address default ([CONFIG] APPSTATSURL).
std::string DefaultAppStatsURL();

// The built-in configuration text "VCONFIG" as compiled in.
std::string_view BuiltInConfigText();

// Percent-encoding of one value for a URL (RFC 3986: only A-Z a-z 0-9 - . _ ~ stay).
std::string PercentEncode(std::string_view value);
// Fills the "%s" placeholders of an address in order, each value percent-encoded.
// Throws vx::Exception when there are fewer values than placeholders.
std::string FillAddressTemplate(std::string_view address, std::initializer_list<std::string_view> values);
// Replaces "%UID%" with the percent-encoded identifier.
std::string FillUIDTemplate(std::string_view address, std::string_view uid);

}  // namespace vx
