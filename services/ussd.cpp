/*
 * Runs the ETA and USSD acceptance calls against the onboarding service and turns the replies into
 * plain values. A call builds its address, and for a POST or PUT a JSON body, sends it through
 * TRESTGet, logs the masked outcome, then reads the flattened reply by names such as "0STATUS".
 * The bool result says whether the call succeeded, and the out parameters carry the details.
 * ETADelete depends on ETAExists for the unique id it cancels. The two text builders work on the
 * flattened list alone, so they need no connection.
 */
#include "services/ussd.h"

#include <nlohmann/json.hpp>

#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

using ordered_json = nlohmann::ordered_json;

// The replace handler turns invalid UTF-8 into the replacement character; the default handler
// would throw on a badly encoded name or address. Indent -1 keeps the body on one line.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

// Only the value is percent-encoded, so the name must already be fit for a query. An address
// without a question mark gets "?id-number=..."; one that already has a query gets
// "&id-number=...".
std::string WithQueryParameter(const std::string& url, std::string_view name, std::string_view value) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") + std::string(name) + "=" + PercentEncode(value);
}

// The log lines after every call: the operation and address, the status, the reply and
// its flattened lines, personal data masked.
void LogCall(std::string_view operation, const std::string& url, const std::string& statusText,
             const std::string& rawJSON) {
    LogMessage(std::string(operation) + RedactURLForLog(url));
    LogMessage("Status Text: " + statusText);
    LogMessage(RedactJSONForLog(rawJSON));
    LogMessage(RedactedFlattenedLines(rawJSON));
    LogMessage("------------------------");
}

std::string V(const TStringList& list, std::string_view name) { return list.Values(name); }

// Builds the name under which a record's field is looked up: Indexed(1, "STATUS") gives "1STATUS".
// Keys have to be passed in upper case, without a separator.
std::string Indexed(int i, std::string_view key) { return std::to_string(i) + std::string(key); }

// A search reply is a JSON array of records whose status and unique id are plain
// values; anything else would read as "no ETA".
bool EtaSearchReplyReadable(const std::string& content) {
    const nlohmann::json doc = ParseReplyJson(content);
    if (!doc.is_array()) return false;
    for (const auto& record : doc) {
        if (!record.is_object()) return false;
        // A structured status or id would leave its plain name without a value, and the loops that
        // stop at the first empty value would end there. Other fields may hold anything, and a
        // missing status or id is accepted.
        for (auto it = record.begin(); it != record.end(); ++it)
            if ((SameText(it.key(), "status") || SameText(it.key(), "etaUniqueId")) && it.value().is_structured())
                return false;
    }
    // An empty array gets here too: it is a readable answer that holds no records.
    return true;
}

}  // namespace

void AddTimestampedLine(TStringList& list, std::string_view text) {
    list.Add(DateTimeToStr(ClockNow()) + " - " + std::string(text));
}

// Describes only the last record. Records are counted from 0 until one has no ETAUNIQUEID, so ids
// at 0, 1 and 2 give n = 3 and r = 2. Records after a gap are not reached.
std::string BuildETAComplianceText(const TStringList& flattened) {
    int n = 0;
    while (n < flattened.Count() && !V(flattened, Indexed(n, "ETAUNIQUEID")).empty()) ++n;
    // With no record to describe, the flattened reply itself becomes the text, so what the service
    // answered is still kept.
    if (n < 1) return flattened.Text();
    const int r = n - 1;
    auto f = [&](std::string_view key) { return V(flattened, Indexed(r, key)); };
    TStringList out;
    AddTimestampedLine(out, "User " + f("FIRSTNAMES") + " " + f("SURNAME") + " (ID: " + f("IDNUMBER") +
                                ") requested an ETA on " + f("CREATEDDATE"));
    AddTimestampedLine(out, "The cellnumber " + f("CELLNUMBER") + " and email address (" + f("EMAIL") +
                                ") was used in this transaction.");
    AddTimestampedLine(out, "The ETA was accepted on " + f("ACCEPTANCEDATE") + " and the current status is now " +
                                f("STATUS") + ".");
    AddTimestampedLine(out, "The ETA unique identification number (UID) is: " + f("ETAUNIQUEID"));
    return out.Text();
}

// Unlike the ETA text, this one covers each record from 0 up to the first without an ACCEPTANCEID,
// with five lines per record. Two acceptances give ten lines.
std::string BuildUSSDComplianceText(const TStringList& flattened) {
    TStringList out;
    for (int i = 0; i < flattened.Count() && !V(flattened, Indexed(i, "ACCEPTANCEID")).empty(); ++i) {
        auto f = [&](std::string_view key) { return V(flattened, Indexed(i, key)); };
        AddTimestampedLine(out, "User (ID: " + f("IDNUMBER") + ") has accepted USSD on " + f("ACCEPTEDON") +
                                    " for quote reference number " + f("QUOTEREFERENCENO") + ".");
        AddTimestampedLine(out, "The USSD request was sent to cellphone " + f("CELLNUMBER") + " on " +
                                    f("USSDREQUESTED") + ".");
        AddTimestampedLine(out, "The USSD was accepted on " + f("USSDRESPONDED") + " by cellphone " +
                                    f("CELLNUMBER") + ".");
        AddTimestampedLine(out, "The ETA acceptance unique ID is " + f("ETAID") + " for this USSD acceptance.");
        AddTimestampedLine(out, "The USSD unique acceptance identification number (AcceptanceID) is: " +
                                    f("ACCEPTANCEID"));
    }
    return out.Empty() ? flattened.Text() : out.Text();
}

std::string TETAFarolux::CreateBody(const std::string& id, const std::string& name, const std::string& surname,
                                    const std::string& cellNumber, const std::string& email) {
    // An ordered_json writes the keys in the order they are assigned here. Empty arguments are
    // sent as empty strings, not left out.
    ordered_json j;
    j["idNumber"] = id;
    j["name"] = name;
    j["surname"] = surname;
    j["cellNumber"] = cellNumber;
    j["emailAddress"] = email;
    return Dump(j);
}

// The service expects a reason; this text is the one it has always been sent.
std::string TETAFarolux::CancelBody() {
    ordered_json j;
    j["reason"] = "This is for testing purposes only.";
    return Dump(j);
}

bool TETAFarolux::ETACreate(const std::string& id, const std::string& name, const std::string& surname,
                            const std::string& cellNumber, const std::string& email, const std::string& userName,
                            const std::string& password, std::string& errMsg) {
    errMsg.clear();
    const std::string url = TConfigReader::ETAFarolux();
    std::string statusText, rawJSON, content;
    TStringList output;
    const bool ok = TRESTGet::PostRESTData(url, CreateBody(id, name, surname, cellNumber, email), statusText, rawJSON,
                                           content, &output, userName, password);
    LogCall("TETAFarolux.ETACreate: ", url, statusText, rawJSON);
    if (!ok) {
        // The message is chosen in steps: the reply's MESSAGE, else the status text, but a content
        // longer than the status text replaces either. With the 11 characters of "Bad Request" and
        // a content of 40, the caller gets the content.
        errMsg = V(output, "MESSAGE");
        if (errMsg.empty()) errMsg = Trim(statusText);
        if (content.size() > statusText.size()) errMsg = Trim(content);
    }
    return ok;
}

bool TETAFarolux::ETAExists(const std::string& id, const std::string& userName, const std::string& password,
                            std::string& etaStatus, std::string& uuid, std::string& complianceData,
                            std::string& errMsg) {
    // The outputs are cleared first, so a failed call can't leave values from an earlier one in
    // the caller's variables.
    etaStatus.clear();
    errMsg.clear();
    complianceData.clear();
    uuid.clear();
    const std::string url = WithQueryParameter(TConfigReader::ETASearchURL(), "id-number", id);
    std::string statusText, rawJSON, content;
    TStringList output;
    const bool ok = TRESTGet::GetRESTData(url, statusText, rawJSON, content, &output, userName, password);
    LogCall("TETAFarolux.ETAExists: ", url, statusText, rawJSON);
    // This has to come before the records are read: without it a reply of the wrong shape would
    // return true with an empty status, just like an identity number without an ETA.
    if (ok && !EtaSearchReplyReadable(content)) {
        errMsg = TRESTGet::kUnreadableReply;
        return false;
    }
    if (ok) {
        complianceData = BuildETAComplianceText(output);
        // Status and id are taken from the same record, and each later record overwrites the pair:
        // "Cancelled" followed by "Active" ends as "ACTIVE" with the second id. If the first
        // record has no status, both stay empty and the result is still true.
        for (int i = 0; i < output.Count(); ++i) {
            const std::string s = Trim(V(output, Indexed(i, "STATUS")));
            if (s.empty()) break;
            uuid = Trim(V(output, Indexed(i, "ETAUNIQUEID")));
            etaStatus = UpperCase(s);
        }
    } else {
        errMsg = V(output, "MESSAGE");
        if (errMsg.empty()) errMsg = statusText;
    }
    return ok;
}

bool TETAFarolux::ETADelete(const std::string& id, const std::string&, const std::string&,
                            const std::string& userName, const std::string& password, std::string& errMsg) {
    std::string status, uid, compliance;
    // The id to cancel is looked up afresh. When the lookup fails, its errMsg goes to the caller
    // unchanged and nothing is cancelled.
    if (!ETAExists(id, userName, password, status, uid, compliance, errMsg)) return false;
    // The comparison relies on ETAExists having upper-cased the status. Any other status, or none,
    // ends here with the same message as a missing id.
    if (status != "ACTIVE" || uid.empty()) {
        errMsg = kNoUniqueId;
        return false;
    }
    const std::string url = FillUIDTemplate(TConfigReader::ETACancelURL(), uid);
    std::string statusText, rawJSON, content;
    TStringList output;
    const bool ok =
        TRESTGet::PutRESTData(url, CancelBody(), statusText, rawJSON, content, &output, userName, password);
    LogCall("TETAFarolux.ETADelete(2): ", url, statusText, rawJSON);
    // The status text is stored on success as well, so callers must judge by the return value and
    // not by whether errMsg is empty.
    errMsg = statusText;
    return ok;
}

std::string TAcceptanceFarolux::CreateBody(const std::string& id, const std::string& quoteRefNo,
                                           const std::string& policyNumber) {
    ordered_json j;
    // Only the identity number, quote reference and policy number vary; the other fields are fixed
    // for each request.
    j["idNumber"] = id;
    j["segment"] = "CORVANE";
    j["productHouse"] = "LUMORA";
    j["product"] = "LIFE_COVER";
    j["processStage"] = "QUOTING";
    j["quoteReferenceNumber"] = quoteRefNo;
    j["policyNumber"] = policyNumber;
    return Dump(j);
}

bool TAcceptanceFarolux::AcceptanceCreate(const std::string& id, const std::string& quoteRefNo,
                                          const std::string& policyNumber, const std::string& userName,
                                          const std::string& password, std::string& acceptanceGUID,
                                          std::string& errMsg) {
    acceptanceGUID.clear();
    errMsg.clear();
    // Requests are posted to the "/ussd" path below the acceptance address, while AcceptanceExists
    // queries that address itself.
    const std::string url = TConfigReader::AcceptanceFaroluxURL() + "/ussd";
    std::string statusText, rawJSON, content;
    TStringList output;
    const bool ok = TRESTGet::PostRESTData(url, CreateBody(id, quoteRefNo, policyNumber), statusText, rawJSON,
                                           content, &output, userName, password);
    LogCall("TAcceptanceFarolux.AcceptanceCreate: ", url, statusText, rawJSON);
    if (ok) {
        // A successful reply without this field gives true and an empty acceptanceGUID, so a
        // caller that needs the id must check it.
        acceptanceGUID = Trim(V(output, "ACCEPTANCEGUID"));
    } else {
        errMsg = Trim(V(output, "MESSAGE"));
        if (errMsg.empty()) errMsg = statusText;
    }
    return ok;
}

bool TAcceptanceFarolux::AcceptanceExists(const std::string& quoteRefNo, const std::string& userName,
                                          const std::string& password, std::string& status,
                                          std::string& complianceData, std::string& errMsg) {
    errMsg.clear();
    complianceData.clear();
    status = "UNKNOWN";
    const std::string url =
        WithQueryParameter(TConfigReader::AcceptanceFaroluxURL(), "quoteReferenceNumber", quoteRefNo);
    std::string statusText, rawJSON, content;
    TStringList output;
    const bool ok = TRESTGet::GetRESTData(url, statusText, rawJSON, content, &output, userName, password);
    LogCall("TAcceptanceFarolux.AcceptanceExists: ", url, statusText, rawJSON);
    if (ok) {
        for (int i = 0; i < output.Count(); ++i) {
            const std::string s = Trim(V(output, Indexed(i, "STATUS")));
            if (s.empty()) break;
            // The status is trimmed but keeps the service's own case, unlike the one from
            // ETAExists. A failed call leaves it at "UNKNOWN".
            status = s;
        }
        complianceData = BuildUSSDComplianceText(output);
    } else {
        errMsg = V(output, "MESSAGE");
        if (errMsg.empty()) errMsg = statusText;
    }
    return ok;
}

}  // namespace vx
