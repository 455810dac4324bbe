/*
 * Turns the insurer's JSON reply and a quote file's stored values into the records, texts and HTML
 * of a status panel. FetchPolicyStatus gets the raw reply, StorePolicyStatusReply writes it with
 * its time into the quote file, and ReadQuoteStatusFile gives it back as Json. GetPolicy parses
 * such text into a TPolicy, from which JsonCards builds cards and whose events LatestEventCode can
 * search for a stage code; FileCards needs only the file's tags. In a reply, an absent member
 * reads as empty text or 0, while a wrongly typed one met by the member helpers raises Exception.
 */
#include "app/mainwindow/core/policystatus.h"

#include "app/mainwindow/core/shownvalues.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "foundation/utils.h"
#include "platform/exceptions.h"
#include "platform/htmlescape.h"
#include "platform/inifile.h"
#include "platform/stringlist.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/savedquotefiles.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {

namespace {

using json = nlohmann::json;

constexpr std::string_view kStatusMeta = "METADATA";
// These two keys are written by StorePolicyStatusReply and read by ReadQuoteStatusFile; a change
// of name would leave replies already stored in quote files unfound.
constexpr std::string_view kSubmitJson = "SUBMIT_JSON_0";
constexpr std::string_view kSubmitTime = "SUBMITTIME_JSON_0";
// The insurer's zone, in which its documents' times are shown.
constexpr int kInsurerZoneMinutes = 120;

// Escapes the text and the font name but inserts the size as given, so the size must be a plain
// literal such as "2".
std::string FontElement(std::string_view text, std::string_view fontFamily, std::string_view size) {
    return "<font face=\"" + EscapeHtml(fontFamily) + "\" color=\"" + std::string(kCardTextColor) + "\" size=\"" +
           std::string(size) + "\">" + EscapeHtml(text) + "</font>";
}

// A string member; absent gives empty, another type raises.
std::string StringMember(const json& o, const char* name) {
    auto it = o.find(name);
    if (it == o.end() || it->is_null()) return {};
    if (!it->is_string()) throw Exception(std::string("The member \"") + name + "\" is not a string.");
    return it->get<std::string>();
}

// An absent, null or empty member gives 0, which LatestEventCode treats as no time; text that is
// present but unreadable raises instead.
TDateTime DateTimeMember(const json& o, const char* name) {
    const std::string text = StringMember(o, name);
    if (text.empty()) return 0;
    const std::optional<TDateTime> value = ISO8601ToDateTime(text);
    if (!value) throw Exception("\"" + text + "\" is not a valid ISO 8601 date-time.");
    return *value;
}

// The pointer leads into the parsed document and is valid only while that document lives
// unchanged. Null means absent, which callers treat like an empty list.
const json* ArrayMember(const json& o, const char* name) {
    auto it = o.find(name);
    if (it == o.end() || it->is_null()) return nullptr;
    if (!it->is_array()) throw Exception(std::string("The member \"") + name + "\" is not an array.");
    return &*it;
}

// The JSON library's find and contains simply miss on a non-object, so without this check a number
// or text in a list would pass as an entry with no members.
void RequireObject(const json& o) {
    if (!o.is_object()) throw Exception("A policy-status entry is not an object.");
}

std::vector<TLumoraEvent> ReadEvents(const json& holder) {
    std::vector<TLumoraEvent> events;
    const json* list = ArrayMember(holder, "events");
    if (!list) return events;
    for (const json& e : *list) {
        RequireObject(e);
        // An entry without the member is skipped before its date is parsed, so a bad date there
        // does not fail the whole reply.
        if (!e.contains("event")) continue;
        TLumoraEvent ev;
        ev.event = StringMember(e, "event");
        ev.dateTime = DateTimeMember(e, "dateTime");
        ev.description = StringMember(e, "description");
        events.push_back(std::move(ev));
    }
    return events;
}

// The insurer's services spell the id "rolePlayerId"; older replies "roleplayerId".
const char* RolePlayerIdKey(const json& o) {
    if (o.contains("roleplayerId")) return "roleplayerId";
    if (o.contains("rolePlayerId")) return "rolePlayerId";
    return nullptr;
}

// The pointer goes stale when the list grows, so it must be used before the next push_back.
TRolePlayer* FindRolePlayer(std::vector<TRolePlayer>& list, const std::string& id) {
    for (TRolePlayer& r : list)
        if (r.rolePlayeId == id) return &r;
    return nullptr;
}

// Works in two passes whose order matters: the benefits create the role players, then the details
// fill in those already created. A life named under several benefits becomes one role player
// holding all of them.
void ReadRolePlayers(const json& top, TPolicy& policy) {
    if (const json* benefits = ArrayMember(top, "benefits")) {
        for (const json& b : *benefits) {
            RequireObject(b);
            const json* lives = ArrayMember(b, "lives");
            // Skipped before the id is checked, so a benefit that covers nobody cannot raise for a
            // wrongly typed benefitId.
            if (!lives || lives->empty()) continue;
            TBenefit benefit;
            if (auto id = b.find("benefitId"); id != b.end() && !id->is_null()) {
                if (!id->is_number_integer()) throw Exception("The member \"benefitId\" is not an integer.");
                benefit.benefitId = id->get<std::int64_t>();
            }
            benefit.description = StringMember(b, "benefitDescription");
            for (const json& life : *lives) {
                RequireObject(life);
                const char* key = RolePlayerIdKey(life);
                if (!key) continue;
                const std::string id = StringMember(life, key);
                TRolePlayer* player = FindRolePlayer(policy.roleplayers, id);
                if (!player) {
                    policy.roleplayers.push_back({});
                    // Taken only after the push_back, which may move the whole vector.
                    player = &policy.roleplayers.back();
                    player->rolePlayeId = id;
                }
                player->benefits.push_back(benefit);
                // The first non-empty event list found for a life is kept; lists repeated under
                // later benefits are neither added nor parsed, so no event shows twice.
                if (player->events.empty() && life.contains("events")) player->events = ReadEvents(life);
            }
        }
    }
    // Details only for those a benefit names, so no card appears for anyone else.
    if (const json* details = ArrayMember(top, "roleplayers")) {
        for (const json& r : *details) {
            RequireObject(r);
            const char* key = RolePlayerIdKey(r);
            const std::string id = key ? StringMember(r, key) : std::string();
            if (id.empty()) continue;
            TRolePlayer* player = FindRolePlayer(policy.roleplayers, id);
            if (!player) continue;
            // Only the exact text "natural" makes a natural person; a missing type counts as
            // juristic. A role player without details keeps the default, false.
            player->juristic = StringMember(r, "type") != "natural";
            player->firstName = StringMember(r, "firstName");
            player->surname = StringMember(r, "surname");
            if (r.contains("dateOfBirth")) player->dateOfBirth = DateTimeMember(r, "dateOfBirth");
            player->idNumber = StringMember(r, "idNumber");
        }
    }
}

// Reads exactly n digits and checks the length first, so callers may pass a position at or past
// the end. The value is meaningful only when the result is true.
bool Digits(std::string_view s, std::size_t pos, std::size_t n, int& value) {
    if (pos + n > s.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

std::string DateText(TDateTime value, const TFormatSettings& fs) { return DateToStr(value, fs); }

std::string DateTimeText(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime(fs.ShortDateFormat + " hh:nn:ss", value, fs);
}

std::string MetaValue(const TMemIniFile& doc, std::string_view key, std::string_view def) {
    // The default stands in only for a missing key; a key stored with an empty value gives empty
    // text, not "<undefined>".
    if (!doc.ValueExists(kStatusMeta, key)) return std::string(def);
    return DecodeIniValue(doc.ReadString(kStatusMeta, key, ""));
}

}  // namespace

// ---- the reply ----

std::optional<TDateTime> ISO8601ToDateTime(std::string_view s) {
    int y = 0, mo = 0, d = 0;
    // The order of the tests guards the indexing: the length is known to be at least 10 before
    // s[4] and s[7] are touched.
    if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d))
        return std::nullopt;
    TDateTime date = 0;
    if (!TryEncodeDate(y, mo, d, date)) return std::nullopt;
    if (s.size() == 10) return date;
    if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
    int h = 0, mi = 0, sec = 0, ms = 0;
    std::size_t p = 11;
    // The hour and minute are both required, and p + 2 is checked against the length before the
    // colon is read.
    if (!Digits(s, p, 2, h) || p + 2 >= s.size() || s[p + 2] != ':' || !Digits(s, p + 3, 2, mi)) return std::nullopt;
    p += 5;
    if (p < s.size() && s[p] == ':') {
        if (!Digits(s, p + 1, 2, sec)) return std::nullopt;
        p += 3;
        if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
            ++p;
            const std::size_t start = p;
            double frac = 0, scale = 0.1;
            while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
                frac += (s[p] - '0') * scale;
                scale /= 10;
                ++p;
            }
            if (p == start) return std::nullopt;
            // Digits beyond the milliseconds are cut, not rounded: ".2567" gives 256.
            ms = static_cast<int>(std::floor(frac * 1000));
        }
    }
    TDateTime time = 0;
    if (!TryEncodeTime(h, mi, sec, ms, time)) return std::nullopt;
    TDateTime value = date + time;
    // With no zone there is nothing to shift by, so the value is returned before the conversion
    // below.
    if (p == s.size()) return value;
    int offset = 0;
    if (s[p] == 'Z' || s[p] == 'z') {
        ++p;
    } else if (s[p] == '+' || s[p] == '-') {
        const int sign = s[p] == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!Digits(s, p + 1, 2, oh)) return std::nullopt;
        p += 3;
        // The colon and the minutes are optional: "+02", "+0200" and "+02:00" all give an offset
        // of 120.
        if (p < s.size() && s[p] == ':') ++p;
        if (p < s.size()) {
            if (!Digits(s, p, 2, om)) return std::nullopt;
            p += 2;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        offset = sign * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    // Anything left after the zone makes the whole text invalid.
    if (p != s.size()) return std::nullopt;
    // Taking off the offset gives UTC, adding 120 minutes the insurer's time, and 1440 minutes
    // make one day. 14:30+05:30 has offset 330, so it moves by -210 minutes to 11:00; 23:00Z moves
    // to 01:00 on the next day.
    return value + (kInsurerZoneMinutes - offset) / 1440.0;
}

TPolicy TApplitionEvents::GetPolicy(std::string_view text) {
    TPolicy policy;
    if (text.empty()) return policy;
    json top;
    try {
        top = json::parse(text);
    } catch (const json::exception& e) {
        // The library's own errors are rethrown as Exception, here and below, so callers have one
        // type to catch for a bad reply.
        throw Exception(e.what());
    }
    if (!top.is_object()) throw Exception("The policy status is not a JSON object.");
    try {
        policy.refNumber = StringMember(top, "quoteNumber");
        // The number sits in an object of the same name, as in {"policyNumber": {"policyNumber":
        // "..."}}. Any other shape leaves it empty without raising.
        if (auto it = top.find("policyNumber"); it != top.end() && it->is_object())
            policy.policyNumber = StringMember(*it, "policyNumber");
        policy.events = ReadEvents(top);
        ReadRolePlayers(top, policy);
    } catch (const json::exception& e) {
        throw Exception(e.what());
    }
    return policy;
}

void TApplitionEvents::CleanupPolicy(TPolicy& policy) { policy = TPolicy{}; }

// ---- the stage ----

const TStageRow* FindStage(std::string_view code) {
    // The match is case-sensitive, and the pointer leads into a constant table, so it stays valid
    // for the whole run.
    for (const TStageRow& row : kStageTable)
        if (row.Code == code) return &row;
    return nullptr;
}

std::optional<std::string_view> QuoteStatusStage(std::int8_t status) {
    // -1 is also what ReadQuoteStatusFile uses when no status is stored, so such a file counts as
    // "QUOTE".
    if (status >= -1 && status <= 1) return std::string_view("QUOTE");
    if (status >= 2 && status <= 7) return std::string_view("APPLICATION");
    return std::nullopt;
}

std::optional<std::string> LatestEventCode(const std::vector<TLumoraEvent>& events) {
    // Starting at 0 with a strict comparison passes over events whose time was absent. With times
    // 0, 5 and 5 the second event is taken; with only zeros there is none.
    TDateTime best = 0;
    const TLumoraEvent* latest = nullptr;
    for (const TLumoraEvent& e : events)
        if (e.dateTime > best) {
            best = e.dateTime;
            latest = &e;
        }
    if (!latest) return std::nullopt;
    return latest->event;
}

std::string EventDescription(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
        {"TELE_BOOKED", "Tele interview booked"},
        {"TELE_INTERVIEW", "Tele interview date"},
        {"TELE_COMPLETED", "Tele interview completed"},
        {"TELE_CANCELED", "Tele interview cancelled"},
        {"NURSE_BOOKED", "Nurse booked"},
        {"NURSE_COMPLETED", "Nurse booking completed"},
        {"NURSE_CANCELED", "Nurse booking cancelled"},
        {"COMPLETED", "Completed"},
    };
    for (const auto& [c, text] : kTexts)
        if (c == code) return std::string(text);
    return std::string(code);
}

// ---- the cards ----

std::string BenefitLine(std::string_view text, std::string_view fontFamily, std::string_view size) {
    return FontElement(text, fontFamily, size) + "<br />";
}

std::string EventRow(std::string_view date, std::string_view text, std::string_view fontFamily) {
    return "<tr><td>" + FontElement(date, fontFamily, "3") + "</td><td>" + FontElement(text, fontFamily, "3") +
           "</td></tr>";
}

std::vector<TPersonCard> FileCards(std::string_view lifeTags, std::string_view benefitTags,
                                   std::string_view fontFamily, const TFormatSettings* fs) {
    TStringList lives, benefits;
    lives.SetCommaText(lifeTags);
    benefits.SetCommaText(benefitTags);
    std::vector<TPersonCard> cards;
    // Numbering must run from 0 without gaps. "L0=Ann,L1=Bob" with
    // "L0B0=Life,L0B1=Cover,L1B0=Life" gives Ann two lines and Bob one; if L1 were blank, an L2
    // after it would not be reached. EventsHtml stays empty on these cards.
    for (int i = 0;; ++i) {
        const std::string name = Trim(lives.Values("L" + IntToStr(i)));
        if (name.empty()) break;
        TPersonCard card;
        card.Name = fs ? ShownLifeName(name, *fs) : name;
        card.BenefitsHtml = "<p>";
        for (int j = 0;; ++j) {
            const std::string benefit = Trim(benefits.Values("L" + IntToStr(i) + "B" + IntToStr(j)));
            if (benefit.empty()) break;
            card.BenefitsHtml += BenefitLine(benefit, fontFamily, "2");
        }
        card.BenefitsHtml += "</p>";
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<TPersonCard> JsonCards(const TPolicy& policy, std::string_view fontFamily, const TFormatSettings& fs) {
    std::vector<TPersonCard> cards;
    for (const TRolePlayer& r : policy.roleplayers) {
        TPersonCard card;
        card.Name = Format("%s %s (%s)", {r.firstName, r.surname, DateText(r.dateOfBirth, fs)});
        card.BenefitsHtml = "<p>";
        for (const TBenefit& b : r.benefits) card.BenefitsHtml += BenefitLine(b.description, fontFamily, "3");
        card.BenefitsHtml += "</p>";
        // The table is opened and closed even for a role player without events, so EventsHtml is
        // never empty here, unlike on the cards from FileCards.
        card.EventsHtml = std::string(kEventsTableOpen);
        for (const TLumoraEvent& e : r.events)
            card.EventsHtml += EventRow(DateText(e.dateTime, fs), EventDescription(e.event), fontFamily);
        card.EventsHtml += kEventsTableClose;
        cards.push_back(std::move(card));
    }
    return cards;
}

// ---- the quote file ----

TQuoteStatusFile ReadQuoteStatusFile(const std::string& iniFileName, const TFormatSettings& fs) {
    TQuoteStatusFile f;
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be examined counts as no file, and
    // the caller gets the defaults with Exists false.
    if (iniFileName.empty() || !std::filesystem::is_regular_file(iniFileName, ec)) return f;
    f.Exists = true;
    // Two sources are used: the loader extracts the full application section, while METADATA is
    // read from the file's own text, converted to UTF-8 first.
    const std::unique_ptr<TStringList> fullApp = TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(iniFileName);
    std::string bytes;
    if (!ReadRegularFileBytes(iniFileName, bytes)) throw Exception("Cannot read the quote file \"" + iniFileName + "\"");
    TMemIniFile doc;
    doc.SetText(TextBytesToUtf8(bytes));

    f.ReferenceNo = MetaValue(doc, "QUOTEREF", "");
    f.Package = MetaValue(doc, "PACKAGENUMBER", kUndefined);
    f.PreparedBy = "Prepared by: " + MetaValue(doc, "PREPAREDBY", kUndefined);
    f.QuoteAlias = "Alias: " + ShownAlias(MetaValue(doc, "QUOTEALIAS", kUndefined));
    // Dates are stored as plain numbers of days, not as date text, with 0 as the fallback.
    const TDateTime saved = StrToFloatTolerant(Trim(doc.ReadString(kStatusMeta, "DATESAVED", "0")), 0);
    f.ModifiedDate = "Modified: " + DateText(saved, fs);
    f.ReferenceText = "Reference number: " + MetaValue(doc, "QUOTEREF", kUndefined);
    f.PolicyNo = Trim(MetaValue(doc, "POLICY_NUMBER", ""));
    f.PolicyText = f.PolicyNo.empty() ? std::string() : "Policy number: " + f.PolicyNo;
    f.LifeTags = MetaValue(doc, "LIFEASSUREDSNAMETAGS", "");
    f.BenefitTags = MetaValue(doc, "BENEFITTYPETAGS", "");
    f.QuoteStatus = static_cast<std::int8_t>(StrToIntDef(Trim(doc.ReadString(kStatusMeta, "QUOTESTATUS", "-1")), -1));

    f.Json = Base64ToString(Trim(fullApp->Values(kSubmitJson)));
    const int timeAt = fullApp->IndexOfName(kSubmitTime);
    // A missing key is told apart from a stored value: without one the current time is used. A
    // stored 0 means no refresh time, so the text below falls back to "Last saved" with the file's
    // own date.
    const TDateTime time = timeAt < 0 ? ClockNow() : StrToFloatTolerant(Trim(fullApp->ValueFromIndex(timeAt)), ClockNow());
    f.RefreshText = time != 0 ? "Refreshed: " + DateTimeText(time, fs) : "Last saved: " + DateTimeText(saved, fs);
    return f;
}

void StorePolicyStatusReply(const std::string& iniFileName, std::string_view rawJson, TDateTime when,
                            const TFormatSettings& fs) {
    // The section is read, changed in two values and written back whole; embedding a list with
    // just these two would lose the rest. Base64 keeps the reply's line breaks and quotes out of
    // the line-based section.
    std::unique_ptr<TStringList> fullApp = TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(iniFileName);
    fullApp->SetValues(kSubmitJson, StringToBase64(rawJson));
    fullApp->SetValues(kSubmitTime, FloatToStr(when, fs));
    TLoadSaveQuote::EmbedQuoteINIFullApplicationSection(iniFileName, *fullApp);
}

// ---- the reload ----

std::string PolicyStatusURL(std::string_view addressTemplate, std::string_view userName, std::string_view houseCode,
                            std::string_view adviserCode, std::string_view referenceNo) {
    // The order of the values is fixed by the template: user, house, adviser, reference. Swapping
    // two would still give a well-formed address, but for the wrong quote.
    return FillAddressTemplate(addressTemplate, {userName, houseCode, adviserCode, referenceNo});
}

TPolicyStatusReply FetchPolicyStatus(std::string_view houseCode, std::string_view adviserCode,
                                     std::string_view referenceNo) {
    TPolicyStatusReply r;
    LogMessage("************************* Reload quote status start ************************************");
    const std::string user = SessionUserName();
    // Reading the address, filling it and sending the request all sit inside the try, so a failure
    // in them comes back as Ok false with a text.
    try {
        r.URL = PolicyStatusURL(TConfigReader::GetPolicyStatusURL(), user, houseCode, adviserCode, referenceNo);
        LogMessage("Getting quote status : " + RedactURLForLog(r.URL));
        r.Ok = TRESTGet::GetRESTData(r.URL, r.StatusText, r.RawJSON, r.Content, nullptr, user, SessionPassword());
    } catch (const std::exception& e) {
        r.Ok = false;
        // A status text the request had already set is kept, and the exception's message only
        // fills an empty one.
        if (r.StatusText.empty()) r.StatusText = e.what();
    }
    if (r.Ok) {
        LogMessage("Getting quote status OK.");
        LogMessage("Last validation JSON:");
        LogMessage(RedactJSONForLog(r.RawJSON));
    } else {
        // The address, reply and content are masked on the failure path too, since an error reply
        // can also carry personal data.
        LogMessage(Format("Error getting quote status. (URL=%s  StatusText=%s   RawJSON=%s   Content=%s)",
                          {RedactURLForLog(r.URL), r.StatusText, RedactJSONForLog(r.RawJSON),
                           RedactJSONForLog(r.Content)}));
    }
    LogMessage("************************* Reload quote status End ************************************");
    return r;
}

}  // namespace vx::mainwindow
