/*
 * Signs the adviser in with a POST to the authentication address and turns the outcome into true,
 * or false with a text for the user. SignIn puts the credentials into the session, and EAPPLogin
 * reads them from there, sends the body made by LoginBody, checks the form of the reply and then
 * looks for an error code in it. A failed sign-in leaves no session credentials behind. Secrets
 * are registered before the first log line, and the replies pass through redaction on their way to
 * the log.
 */
#include "services/eapplogin.h"

#include <nlohmann/json.hpp>

#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "platform/base64.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/servicelimits.h"
#include "services/sessioncredentials.h"

namespace vx {

namespace {

// A successful sign-in's reply is empty or a JSON object or array; errorCode and
// errorMessage, when there, are plain values (an object there would flatten to other
// names and hide the error).
bool LoginReplyReadable(const std::string& content) {
    // An empty body is a valid success, so it is accepted before the parse result is judged.
    if (Trim(content).empty()) return true;
    const nlohmann::json doc = ParseReplyJson(content);
    if (!doc.is_object() && !doc.is_array()) return false;
    // Only the top-level members of an object are checked; a reply that is an array passes as it
    // is.
    if (doc.is_object())
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if ((SameText(it.key(), "errorCode") || SameText(it.key(), "errorMessage")) && it.value().is_structured())
                return false;
    return true;
}

}  // namespace

std::string TEAPPLogin::LoginBody(const std::string& brokerCode, const std::string& brokerageCode) {
    if (brokerCode.empty()) return {};
    nlohmann::ordered_json body;
    body["brokerCode"] = brokerCode;
    if (!brokerageCode.empty()) body["brokerageCode"] = brokerageCode;
    // The replace handler puts U+FFFD in place of bytes that are not valid UTF-8; the default
    // handler would throw out of the sign-in.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool TEAPPLogin::EAPPLogin(const std::string& brokerCode, const std::string& brokerageCode,
                           const std::string& userName, const std::string& password, std::string& errMsg) {
    errMsg.clear();
    // A server that echoes the credentials must not get them into the log.
    RegisterLogSecret(password);
    // This is the form the credentials take in an HTTP Basic header, so an echoed header is
    // covered as well as the bare password.
    RegisterLogSecret(EncodeBase64(Trim(userName) + ":" + password));
    const std::string url = TConfigReader::AuthenticationRESTURL();
    const std::string body = LoginBody(brokerCode, brokerageCode);
    LogMessage("(TEAPPLogin.EAPPLogin) URL: " + RedactURLForLog(url));
    LogMessage("(TEAPPLogin.EAPPLogin) JSON: " + body);

    std::string statusText, rawJSON, content;
    TStringList output;
    bool unreachable = false;
    const bool ok = TRESTGet::ExecuteRESTRequest(TRESTGet::TMethod::Post, url, body, statusText, rawJSON, content,
                                                 &output, userName, password, {}, nullptr, &unreachable);

    LogMessage("(TEAPPLogin.EAPPLogin) StatusText: " + statusText);
    LogMessage("(TEAPPLogin.EAPPLogin) Content: " + RedactJSONForLog(content));
    LogMessage("(TEAPPLogin.EAPPLogin) RawJSON: " + RedactJSONForLog(rawJSON));

    // Checked before the error code: a structured errorCode would not show up under ERRORCODE, and
    // the sign-in would pass as accepted.
    if (ok && !LoginReplyReadable(content)) {
        LogMessage("(TEAPPLogin.EAPPLogin) The reply is not of the expected form.");
        errMsg = kServiceProblem;
        return false;
    }
    if (ok) {
        // Only an empty code means no error: "0" is an error code too.
        if (!output.Values("ERRORCODE").empty()) {
            errMsg = output.Values("ERRORMESSAGE");
            return false;
        }
        return true;
    }
    // Asked first, because without an answer from the service the status text says nothing about
    // the password. Otherwise a status such as "401 Unauthorized" contains "UNAUTH" once in upper
    // case and blames the credentials; other failures blame the service.
    if (unreachable)
        errMsg = ServicesUnreachableText();
    else
        errMsg = UpperCase(statusText).find("UNAUTH") != std::string::npos ? kBadCredentials : kServiceProblem;
    return false;
}

std::string TEAPPLogin::ServicesUnreachableText() {
    return AfrikaansSelected() ? kServicesUnreachableAfr : kServicesUnreachable;
}

bool TEAPPLogin::SignIn(const std::string& brokerCode, const std::string& brokerageCode,
                        const std::string& userName, const std::string& password, std::string& errMsg) {
    SetSessionCredentials(userName, password);
    // The user name and password are read back from the session, so the request uses exactly the
    // values the session holds.
    const bool ok = EAPPLogin(Trim(brokerCode), Trim(brokerageCode), SessionUserName(), SessionPassword(), errMsg);
    if (ok)
        SetSessionCredentials(userName, password);
    else
        ClearSessionCredentials();
    return ok;
}

}  // namespace vx
