#pragma once
// Sign-in to the insurer's services with the adviser's service user name, password and
// broker codes.
#include <string>

namespace vx {

class TEAPPLogin {
public:
    // True when the service accepted the adviser. ErrMsg holds the reason otherwise; a
    // reply that is not empty, a JSON object or a JSON array (or whose error members
    // are not plain values) is the service's problem; a service that cannot be reached
    // at all is told apart from it. The password and the Base64 of
    // "user:password" become log secrets first.
    static bool EAPPLogin(const std::string& brokerCode, const std::string& brokerageCode,
                          const std::string& userName, const std::string& password, std::string& errMsg);

    // The sign-in overlay's sequence: the trimmed user name and password become the
    // session credentials at once, the codes are trimmed, EAPPLogin runs, and the
    // credentials are kept after a success and cleared after a failure.
    static bool SignIn(const std::string& brokerCode, const std::string& brokerageCode,
                       const std::string& userName, const std::string& password, std::string& errMsg);

    // The JSON body for the codes given; empty when there is no broker code.
    static std::string LoginBody(const std::string& brokerCode, const std::string& brokerageCode);

    static constexpr const char* kBadCredentials =
        "There seems to be a problem with your username and password. Please try again.";
    static constexpr const char* kServiceProblem =
        "There seems to be a problem with the login service at this time. Please try again later.";
    // The service could not be reached at all (no network, host not found, no answer).
    static constexpr const char* kServicesUnreachable =
        "Could not reach the Corvane services. Check the internet connection and try again.";
    static constexpr const char* kServicesUnreachableAfr =
        "Kon nie die Corvane-dienste bereik nie. Gaan die internetverbinding na en probeer weer.";
    // The unreachable text in the user's language.
    static std::string ServicesUnreachableText();
};

}  // namespace vx
