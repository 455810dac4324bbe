/*
 * Masks personal values in JSON text and in URLs before they are logged. JSON is parsed into an
 * ordered document, masked in place by a recursive walk and written out again. URLs are handled as
 * text, pair by pair, and keep everything but the masked values. Both compare names in the same
 * folded form, so one name table serves them.
 */
#include "services/redact.h"

#include <nlohmann/json.hpp>

#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "services/restlib.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// Entries must be lower case and free of "-" and "_", because they are compared with folded names:
// "Cell-Number" folds to "cellnumber" and matches.
constexpr std::string_view kPersonalNames[] = {
    "idnumber",     "id",          "passportnumber", "name",          "names",        "firstname",
    "firstnames",   "secondname",  "surname",        "previoussurname", "previoussurnames", "fullname",
    "cellnumber",   "cell",        "cellphone",      "cellphonenumber", "mobilenumber", "phonenumber",
    "telephone",    "email",       "emailaddress",   "userid",        "username",     "user",
    "idno",         "dateofbirth",
};

std::string FoldedMemberName(std::string_view name) {
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_') n += c;
    return LowerCase(n);
}

bool IsAlsoMaskedName(std::string_view name, std::initializer_list<std::string_view> alsoMasked) {
    // The caller's names are folded as well, so they may be passed in any spelling.
    const std::string folded = FoldedMemberName(name);
    for (std::string_view m : alsoMasked)
        if (folded == FoldedMemberName(m)) return true;
    return false;
}

void Mask(TOrderedJson& j, std::initializer_list<std::string_view> alsoMasked) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Only a scalar is replaced; an object under a personal name is walked and its members
            // are judged by their own names. Null stays null: {"user":{"email":"a"},"id":null}
            // becomes {"user":{"email":"***"},"id":null}.
            const bool masked = IsPersonalDataName(it.key()) || IsAlsoMaskedName(it.key(), alsoMasked);
            if (masked && !it.value().is_structured() && !it.value().is_null())
                it.value() = "***";
            else
                Mask(it.value(), alsoMasked);
        }
    } else if (j.is_array()) {
        for (auto& e : j) Mask(e, alsoMasked);
    }
}

}  // namespace

bool IsPersonalDataName(std::string_view name) {
    const std::string n = FoldedMemberName(name);
    for (std::string_view p : kPersonalNames)
        if (n == p) return true;
    return false;
}

std::string RedactJSONForLog(std::string_view text) { return RedactJSONForLog(text, {}); }

std::string RedactJSONForLog(std::string_view text, std::initializer_list<std::string_view> alsoMasked) {
    // Masked in the text's own member order, as the log showed it before.
    TOrderedJson doc = ParseOrderedReplyJson(text);
    if (doc.is_discarded()) return RedactSecrets(text);
    Mask(doc, alsoMasked);
    return Trim(doc.dump(4, ' ', false, TOrderedJson::error_handler_t::replace));
}

std::string RedactedFlattenedLines(std::string_view json) {
    if (Trim(json).empty()) return {};
    TStringList lines;
    // Masking has to come before flattening, which joins the names of a path: idNumber inside
    // client becomes CLIENTIDNUMBER, a name the table does not hold.
    TRESTGet::FlattenJSONResponse(RedactJSONForLog(json), &lines);
    return lines.Text();
}

std::string RedactURLForLog(std::string_view url) {
    const std::size_t q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, q + 1));
    std::string_view rest = url.substr(q + 1);
    bool first = true;
    while (true) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const std::size_t eq = pair.find('=');
        // An empty value is left as it is, so "?id=5&x=1&email=" becomes "?id=***&x=1&email=".
        if (eq != std::string_view::npos && IsPersonalDataName(pair.substr(0, eq)) && eq + 1 < pair.size())
            out += std::string(pair.substr(0, eq + 1)) + "***";
        else
            out += pair;
        // This exit must stay ahead of the next line: npos + 1 wraps to 0, and the last pair would
        // be repeated without end.
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return out;
}

}  // namespace vx
