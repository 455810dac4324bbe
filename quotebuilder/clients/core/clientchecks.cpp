/*
 * Builds the requests for three online checks of a client and turns their replies into form values
 * or messages. Each check runs in the same steps: a refusal test on the typed input, a Prepare
 * function that gathers address, body and session credentials, a blocking call through
 * CallService, and a function that reads the TCallReply. Nothing is kept between the steps, so the
 * prepared call and the reply carry all that the next step needs. Addresses go through
 * QueryMaskedForLog before they are logged, because their query holds personal data.
 */
#include "quotebuilder/clients/core/clientchecks.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/configreader.h"
#include "foundation/identity.h"
#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "platform/textfmt.h"
#include "services/redact.h"
#include "services/clientstats.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"
#include "services/servicelimits.h"

namespace vx::clients {

namespace {

std::string ReplyValue(const TStringList& list, std::string_view name) { return list.Values(name); }

// Both texts must already be in upper case. The test for an empty value matters because find()
// locates an empty string at position 0, which would make every item match.
bool ContainsUpper(std::string_view upperText, std::string_view upperValue) {
    return !upperValue.empty() && upperText.find(upperValue) != std::string_view::npos;
}

// The item a reply value names: "contains" as the service's values are short forms of
// the items, but an item equal to the value wins, or "MALE" would pick "Female" and
// "MR" would pick "Mrs". lastWins picks among several containing items.
int PickReplyItem(const std::vector<std::string>& items, std::string_view value, bool lastWins, int current) {
    const std::string v = UpperCase(value);
    if (v.empty()) return current;
    int found = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const std::string item = UpperCase(items[static_cast<std::size_t>(i)]);
        // An equal item ends the search even after a containing one was noted: with "Mrs", "Mr"
        // and the value "MR", index 0 is found first, yet index 1 is returned.
        if (item == v) return i;
        // With the items "10-19" and "100" and the value "10", lastWins gives index 1 and
        // otherwise index 0 stays.
        if (ContainsUpper(item, v) && (lastWins || found < 0)) found = i;
    }
    return found >= 0 ? found : current;
}

void TakeIfNotEmpty(std::string& field, const std::string& value) {
    if (!value.empty()) field = value;
}

// Plain ASCII ranges, so the result does not depend on the locale and accented letters are
// refused. An empty extra leaves letters and digits only.
bool EmailCharIn(char c, std::string_view extra) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
}

bool EmailAlnum(char c) { return EmailCharIn(c, {}); }

// The status, body and output are filled in through references whatever the result, so a failed
// call still hands its texts to the functions that word the warning.
TCallReply CallService(TRESTGet::TMethod method, const std::string& url, const std::string& body,
                const std::string& userName, const std::string& password) {
    TCallReply r;
    r.Success = TRESTGet::ExecuteRESTRequest(method, url, body, r.StatusText, r.JSONText, r.RawBody, &r.Output,
                                             userName, password, {}, nullptr);
    return r;
}

// Every query value masked: the searches name the adviser and the client, whom the
// shared masking does not all know by parameter name.
std::string QueryMaskedForLog(std::string_view url) {
    // For example "a?x=1&y=2&z" becomes "a?x=***&y=***&z". An address without a query is returned
    // unchanged.
    const std::size_t q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, q + 1));
    std::string_view rest = url.substr(q + 1);
    bool first = true;
    // The test of first lets an address that ends in "?" go through the loop once; after that an
    // empty rest ends it, so a trailing "&" is dropped.
    while (!rest.empty() || first) {
        const std::size_t amp = rest.find('&');
        const std::string_view part = rest.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const std::size_t eq = part.find('=');
        out += part.substr(0, eq);
        if (eq != std::string_view::npos) out += "=***";
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return out;
}

}  // namespace

std::optional<std::string> IDSearchConsentRefusal(bool consentTicked) {
    if (consentTicked) return std::nullopt;
    return std::string(kConsentMessage);
}

// Only the length is tested here; thirteen characters of any kind pass.
std::optional<std::string> IDSearchIDRefusal(std::string_view id) {
    if (id.size() == 13) return std::nullopt;
    return std::string(kIDInvalid);
}

std::string IDSearchURL(std::string_view endpoint, std::string_view id, const TAdviserIdentity& adviser) {
    std::string url(endpoint);
    // An endpoint that already has a query is extended with "&". Otherwise the first parameter
    // gets "?", and add() switches to "&" for those after it.
    char sep = url.find('?') == std::string::npos ? '?' : '&';
    auto add = [&](std::string_view name, std::string_view value) {
        url += sep;
        url += name;
        url += '=';
        url += PercentEncode(Trim(value));
        sep = '&';
    };
    add("idNumber", id);
    add("brokerName", adviser.UserName);
    add("brokerCode", adviser.UserCode);
    add("brokerhouseName", adviser.HouseName);
    add("brokerhouseCode", adviser.HouseCode);
    return url;
}

TCallReply CallIDSearch(const std::string& url, const std::string& userName, const std::string& password) {
    TCallReply r = CallService(TRESTGet::TMethod::Get, url, {}, userName, password);
    LogMessage("ID search: " + QueryMaskedForLog(url));
    LogMessage("ID search Status: " + r.StatusText);
    return r;
}

// The usage event is recorded while preparing, so it counts the click whether or not the call then
// succeeds.
TPreparedCall PrepareIDSearch(std::string_view id, const TAdviserIdentity& adviser) {
    TClientStats::Stats(TKActionType::mtbtnIDSearchClick, -1, -1, Trim(adviser.UserCode), Trim(adviser.HouseCode));
    return {IDSearchURL(TConfigReader::IDCheckURL(), id, adviser), {}, SessionUserName(), SessionPassword()};
}

// Nested reply values are looked up by their joined path, so the first address of the list is
// named EMAILS0EMAILADDRESS. Gender, title and marital status keep their current index when the
// reply names no item.
void ApplyIDSearchReply(const TStringList& L, TIDSearchForm& form) {
    form.Gender = PickReplyItem(form.GenderItems, ReplyValue(L, "GENDER"), true, form.Gender);
    form.Title = PickReplyItem(form.TitleItems, ReplyValue(L, "TITLE"), true, form.Title);
    form.MaritalStatus = PickReplyItem(form.MaritalItems, ReplyValue(L, "MARITALSTATUS"), true, form.MaritalStatus);

    // Membership starts at the first item, or -1 for an empty list, and moves to the second only
    // when the reply's status matches an item below.
    form.Membership = form.MembershipItems.empty() ? -1 : 0;
    const std::string status = UpperCase(ReplyValue(L, "OVALISDETAILSTATUS"));
    for (int i = 0; i < static_cast<int>(form.StatusItems.size()); ++i) {
        // The list item has to contain the reply's status, not the reverse. The first such item
        // wins, and an empty status matches none, which leaves form.Status as it was.
        if (ContainsUpper(UpperCase(form.StatusItems[static_cast<std::size_t>(i)]), status)) {
            if (form.MembershipItems.size() > 1) form.Membership = 1;
            form.Status = i;
            break;
        }
    }

    // Here the first containing item wins, and passing -1 as the current index leaves nothing
    // selected when no item matches.
    form.Pulsewise = PickReplyItem(form.PulsewiseItems, ReplyValue(L, "OVALISDETAILPULSEWISESCORE"), false, -1);

    // A reply without an address never empties the one the adviser typed.
    const std::string emails = ReplyValue(L, "EMAILS");
    // The word NULL in place of a value counts as no address.
    if (UpperCase(emails) != "NULL") TakeIfNotEmpty(form.Email, emails);
    // The entries are numbered from 0 without a known count, so the first missing or blank one
    // ends the loop. An address is taken only while the field is empty, so the lowest number wins.
    for (int n = 0;; ++n) {
        const std::string address = Trim(ReplyValue(L, "EMAILS" + std::to_string(n) + "EMAILADDRESS"));
        if (address.empty()) break;
        if (form.Email.empty()) form.Email = address;
    }

    for (int k = 0;; ++k) {
        const std::string prefix = "CONTACTNUMBERS" + std::to_string(k);
        const std::string type = Trim(ReplyValue(L, prefix + "CONTACTTYPE"));
        if (type.empty()) break;
        // The type must be exactly CELLPHONE, and a number already in the form is kept. If CODE is
        // blank the field stays empty and a later cellphone entry can still fill it.
        if (type == "CELLPHONE" && form.CellNumber.empty()) form.CellNumber = Trim(ReplyValue(L, prefix + "CODE"));
    }

    TakeIfNotEmpty(form.FirstName, ReplyValue(L, "FIRSTNAME"));
    TakeIfNotEmpty(form.Surname, ReplyValue(L, "SURNAME"));

    std::string dob = ReplyValue(L, "DATEOFBIRTH");
    // Cuts a time part off: "1980-05-17T00:00:00" becomes "1980-05-17", the ten characters the
    // check below asks for.
    if (const std::size_t t = dob.find('T'); t != std::string::npos) dob.resize(t);
    dob = Trim(dob);
    int y = 0, m = 0, d = 0;
    char c1 = 0, c2 = 0;
    TDateTime date = 0;
    // The length rules out unpadded dates such as "1980-5-17", the two characters read between the
    // numbers must be dashes, and TryEncodeDate refuses days that do not exist. On any failure the
    // form keeps its date.
    if (dob.size() == 10 && std::sscanf(dob.c_str(), "%4d%c%2d%c%2d", &y, &c1, &m, &c2, &d) == 5 && c1 == '-' &&
        c2 == '-' && TryEncodeDate(y, m, d, date))
        form.DateOfBirth = date;
}

std::string IDSearchFailureText(std::string_view rawBody) {
    return rawBody.empty() ? std::string(kOnlineServeError) : std::string(rawBody);
}

// ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$ read as a scan: the first
// label after "@" holds no dot, so the first dot after it splits the host.
bool ETAEmailAccepted(std::string_view email) {
    const std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    for (std::size_t i = 0; i < at; ++i)
        if (!EmailCharIn(email[i], "_.+-")) return false;
    const std::string_view host = email.substr(at + 1);
    const std::size_t dot = host.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    for (std::size_t i = 0; i < dot; ++i)
        if (!EmailCharIn(host[i], "-")) return false;
    const std::string_view rest = host.substr(dot + 1);
    if (rest.empty() || !EmailAlnum(rest.back())) return false;
    for (char c : rest)
        if (!EmailCharIn(c, "-.")) return false;
    return true;
}

// Only the first failing check is reported. The cell number merely has to be present, while the
// email must pass the full scan.
std::optional<std::string> ETAInputRefusal(std::string_view id, std::string_view cell, std::string_view email) {
    if (id.size() != 13) return std::string(kETAIDInvalid);
    if (cell.empty()) return std::string(kETACellInvalid);
    if (!ETAEmailAccepted(email)) return std::string(kETAEmailInvalid);
    return std::nullopt;
}

std::string ETARequestBody(std::string_view firstName, std::string_view surname, std::string_view id,
                           std::string_view cell, std::string_view email) {
    // The ordered type writes the keys in the order they are set here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["name"] = std::string(firstName);
    j["surname"] = std::string(surname);
    j["idNumber"] = std::string(id);
    j["cellNumber"] = std::string(cell);
    j["email"] = std::string(email);
    // An indent of -1 gives a single line. The replace handler puts a replacement character where
    // a typed text is not valid UTF-8; the default handler would throw instead.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TCallReply CallETARequest(const std::string& url, const std::string& body, const std::string& userName,
                          const std::string& password) {
    TCallReply r = CallService(TRESTGet::TMethod::Post, url, body, userName, password);
    LogMessage("Request JSON: " + RedactJSONForLog(body));
    LogMessage("Request ETA: " + QueryMaskedForLog(url));
    LogMessage("Request ETA Status: " + r.StatusText);
    return r;
}

TPreparedCall PrepareETARequest(std::string_view firstName, std::string_view surname, std::string_view id,
                                std::string_view cell, std::string_view email) {
    return {TConfigReader::ETAURL(), ETARequestBody(firstName, surname, id, cell, email), SessionUserName(),
            SessionPassword()};
}

TETAOutcome ETAOutcomeOf(const TCallReply& reply) {
    if (reply.Success) return {kETARequested, false, {}};
    // A failed call may have no output lines at all, so the count is checked before the first is
    // read.
    const std::string first = reply.Output.Count() > 0 ? reply.Output.ValueFromIndex(0) : std::string();
    TETAOutcome o{kETANotRequested, true, {}};
    // This test has to come first, since a body that mentions the cellphone is also not empty and
    // would get the general error text. An empty body is taken as no answer from the service and
    // worded as a connection problem.
    if (LowerCase(reply.RawBody).find("cellphone") != std::string::npos)
        o.Warning = kETAManual;
    else if (!reply.RawBody.empty())
        o.Warning = kETAErrorPrefix + first;
    else
        o.Warning = kETAConnectionPrefix + first;
    return o;
}

std::optional<std::string> RICAInputRefusal(std::string_view cell, std::string_view id) {
    if (cell.empty()) return std::string(kRICACellRequired);
    std::string err;
    // The verifier's own reason in err is added to the message, so the user sees why the number
    // was refused.
    if (!TVerifySAID::IsSAIDValid(Trim(id), err)) return kRICAIDInvalidPrefix + err;
    return std::nullopt;
}

std::string RICAURL(std::string_view addressTemplate, std::string_view id, std::string_view cell) {
    const std::string i = Trim(id), c = Trim(cell);
    // The ID comes first and the cell number second, and the configured template has to expect
    // them in that order.
    return FillAddressTemplate(addressTemplate, {i, c});
}

// Unlike the other two calls, this one logs nothing; RICAOutcomeOf writes the log line when the
// call failed.
TCallReply CallRICACheck(const std::string& url, const std::string& userName, const std::string& password) {
    return CallService(TRESTGet::TMethod::Get, url, {}, userName, password);
}

TPreparedCall PrepareRICACheck(std::string_view id, std::string_view cell) {
    return {RICAURL(TConfigReader::GetUSSDCheckURL(), id, cell), {}, SessionUserName(), SessionPassword()};
}

TRICAOutcome RICAOutcomeOf(const TCallReply& reply, const std::string& url, std::string_view id,
                           std::string_view cell) {
    if (!reply.Success) {
        LogMessage("Error checking RICA (" + QueryMaskedForLog(url) + ") " + reply.StatusText);
        return {TMsgDlgType::mtError, kRICACommsPrefix + reply.StatusText};
    }
    // A call that went through can still be a negative result. Only a JSON object whose
    // "succeeded" is the boolean true counts; a missing key or the text "true" ends in the
    // warning.
    bool ok = false;
    if (!reply.JSONText.empty()) {
        const nlohmann::json doc = ParseReplyJson(reply.JSONText);
        if (doc.is_object()) {
            const auto it = doc.find("succeeded");
            // The type is tested before get<bool>(), which throws on a value that is not a
            // boolean.
            ok = it != doc.end() && it->is_boolean() && it->get<bool>();
        }
    }
    const std::string i = Trim(id), c = Trim(cell);
    if (ok)
        return {TMsgDlgType::mtInformation, "The RICA verification check was successful for ID " + i +
                                                " and cellphone number " + c + "."};
    return {TMsgDlgType::mtWarning,
            "The RICA verification check was NOT successful for ID " + i + " and cellphone number " + c + "."};
}

}  // namespace vx::clients
