/*
 * Handles tele-interview bookings: it extracts the free slots from a JSON reply, fills the slot
 * and cancel addresses, builds a booking from a quote, and converts bookings to and from JSON.
 * Slot reading is a depth-first walk that carries the latest date along to the slots that follow
 * it. Whether a life is booked is read from the application store under a key prefix followed by
 * the life's sequence number. Nothing is kept between calls.
 */
#include "application/sections/core/telebooking.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <unordered_set>

#include "application/sections/core/nursebooking.h"
#include "foundation/serviceaddresses.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "services/orderedjson.h"
#include "services/redact.h"

namespace vx::tele {

using ordered_json = nlohmann::ordered_json;

namespace {

// The reply's members in its own order (a date holds for the slots after it), each
// found in constant time.
using TReplyJson = TOrderedJson;

// Slots that compare equal must hash alike, or Walk would let duplicates through. A field taken
// out of the slot's equality therefore has to leave this hash as well.
struct TSlotHash {
    std::size_t operator()(const TTeleSlot& s) const noexcept {
        const std::size_t a = std::hash<double>{}(s.Date);
        return a ^ (static_cast<std::size_t>(s.StartHour) * 31u + static_cast<std::size_t>(s.EndHour) +
                    0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};
using TSeenSlots = std::unordered_set<TTeleSlot, TSlotHash>;

// 0 stands for "no date"; Walk accepts no slot until the carried date is above 0.
TDateTime ReadDate(const TReplyJson& v) { return v.is_string() ? nurse::ReadSlotDate(v.get<std::string>()) : 0; }

// The date is passed by reference, so it outlives the object that set it: in [{"date": D},
// {"startHour": 9, "endHour": 11}] the second object becomes the slot D, 9 to 11. The order of
// first appearance is kept in out, while seen drops repeats.
void Walk(const TReplyJson& v, TDateTime& current, std::vector<TTeleSlot>& out, TSeenSlots& seen, int depth) {
    // Bounds the recursion on deeply nested replies; whatever lies below level 64 is ignored.
    if (depth > 64) return;
    if (v.is_array()) {
        for (const auto& e : v) Walk(e, current, out, seen, depth + 1);
        return;
    }
    if (!v.is_object()) return;
    // The object's own date, wherever it stands among its members.
    if (auto d = v.find("date"); d != v.end() && d->is_string()) current = ReadDate(*d);
    const auto s = v.find("startHour"), e = v.find("endHour");
    // Hours written as 9.0 or "9" are not integers to the parser and give no slot, though the
    // object's members are still walked.
    if (s != v.end() && e != v.end() && s->is_number_integer() && e->is_number_integer()) {
        const auto start = s->get<long long>(), end = e->get<long long>();
        // The range is tested before narrowing to int, so a huge number cannot wrap into a valid
        // hour. 23 to 24 passes, 9 to 9 does not.
        if (current > 0 && start >= 0 && end > start && end <= 24) {
            const TTeleSlot slot{current, static_cast<int>(start), static_cast<int>(end)};
            if (seen.insert(slot).second) out.push_back(slot);
        }
    }
    // Members come after the object's own date and hours, so nested slots inherit that date even
    // when it is written behind them.
    for (const auto& [name, member] : v.items())
        if (member.is_structured()) Walk(member, current, out, seen, depth + 1);
}

}  // namespace

std::vector<TTeleSlot> ReadTeleSlots(std::string_view json) {
    std::vector<TTeleSlot> out;
    // Parsing runs with exceptions off; a malformed reply comes back as discarded and yields an
    // empty list.
    const TReplyJson doc = TReplyJson::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded()) return out;
    TDateTime current = 0;
    TSeenSlots seen;
    Walk(doc, current, out, seen, 0);
    return out;
}

std::string SlotTitle(TDateTime start) { return nurse::SlotTitle(start); }

std::string SlotText(int hours) { return std::to_string(hours) + (hours > 1 ? " hours" : " hour"); }

// A setting without the placeholder gets the date appended, so one ending in "day=" works as it
// stands.
std::string SlotsURL(const std::string& setting, TDateTime date) {
    std::string address = setting;
    if (address.find("%DATE%") == std::string::npos) address += "%DATE%";
    return StringReplace(address, "%DATE%", PercentEncode(FormatDateTime("yyyy-mm-dd", date)), false);
}

std::string CancelURL(const std::string& setting, const std::string& referenceNo, const std::string& id) {
    return FillAddressTemplate(setting, {referenceNo, id});
}

// The ordered JSON type writes members in the order they are assigned here, so moving a line
// changes the text sent.
std::string TRootClassTeleBooking::ToJsonString() const {
    ordered_json j;
    j["brokerCode"] = BrokerCode;
    j["brokerEmail"] = BrokerEmail;
    j["brokerFullname"] = BrokerFullname;
    j["brokerHouse"] = BrokerHouse;
    j["cellphone"] = Cellphone;
    j["date"] = Date;
    j["emailAddress"] = EmailAddress;
    j["gender"] = Gender;
    j["idNumber"] = IdNumber;
    j["language"] = Language;
    j["name"] = Name;
    j["quoteReferenceNumber"] = QuoteReferenceNumber;
    j["surname"] = Surname;
    // A whole hour goes out as a whole number (9, not 9.0).
    if (Time == static_cast<double>(static_cast<long long>(Time)))
        j["time"] = static_cast<long long>(Time);
    else
        j["time"] = Time;
    j["title"] = Title;
    // Invalid UTF-8 in a field is replaced by the substitute character; the default handler would
    // throw instead.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Reads leniently: a missing member or one of the wrong type leaves the field at its default, and
// text that is malformed or not an object returns an untouched booking.
TRootClassTeleBooking TRootClassTeleBooking::FromJsonString(std::string_view json) {
    TRootClassTeleBooking r;
    const nlohmann::json j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (!j.is_object()) return r;
    auto text = [&](const char* name, std::string& to) {
        if (auto it = j.find(name); it != j.end() && it->is_string()) to = it->get<std::string>();
    };
    text("brokerCode", r.BrokerCode);
    text("brokerEmail", r.BrokerEmail);
    text("brokerFullname", r.BrokerFullname);
    text("brokerHouse", r.BrokerHouse);
    text("cellphone", r.Cellphone);
    text("date", r.Date);
    text("emailAddress", r.EmailAddress);
    text("gender", r.Gender);
    text("idNumber", r.IdNumber);
    text("language", r.Language);
    text("name", r.Name);
    text("quoteReferenceNumber", r.QuoteReferenceNumber);
    text("surname", r.Surname);
    // Accepts whole and fractional numbers alike, since ToJsonString writes either form.
    if (auto it = j.find("time"); it != j.end() && it->is_number()) r.Time = it->get<double>();
    text("title", r.Title);
    return r;
}

TRootClassTeleBooking BookingFromQuote(TKDesignerQuoteDataEntity& quote, TDateTime selected,
                                       const std::string& brokerEmail) {
    TRootClassTeleBooking r;
    r.BrokerCode = quote.IntermediaryCode();
    r.BrokerEmail = brokerEmail;
    r.BrokerFullname = quote.IntermediaryName();
    r.BrokerHouse = quote.BrokerageCode();
    r.Cellphone = quote.LifeAssuredCellNumber();
    r.EmailAddress = quote.LifeAssuredEMail();
    r.Gender = quote.LifeAssuredGender() == "M" ? "Male" : "Female";
    r.IdNumber = quote.LifeAssuredID();
    r.Name = quote.LifeAssuredFirstName();
    r.QuoteReferenceNumber = quote.ReferenceNo();
    r.Surname = quote.LifeAssuredSurname();
    r.Title = TPMDefinitionDSNImpl::GetTitleAbrDescr(quote.LifeAssuredTitle(),
                                                     ProgramSettings().ApplicationSettings.Settings.Language);
    // A selection of 0 means no time was chosen, and the date and time then keep their defaults.
    if (selected != 0) {
        r.Date = FormatDateTime("yyyy-mm-dd", selected);
        int h = 0, x = 0;
        // Only the hour is wanted, as slots start on whole hours; x takes the minutes, seconds and
        // milliseconds.
        DecodeTime(selected, h, x, x, x);
        r.Time = h;
    }
    return r;
}

// These names must match the members ToJsonString writes, so renaming one there calls for the same
// change here.
std::string RedactedBooking(std::string_view json) {
    return RedactJSONForLog(json, {"cellphone", "emailAddress", "idNumber", "name", "surname"});
}

TDateTime BookedTime(const TStringList& app, const std::string& seqNo) {
    return StrToFloatTolerant(app.Values(kTeleBooked + seqNo), 0);
}

TDateTime TeleChosenTime(const TStringList& app, const std::string& seqNo) {
    return StrToFloatTolerant(app.Values(kTele + seqNo), 0);
}

// Both entries are needed: a chosen time that was never booked leaves nothing to cancel.
bool HasCancellableBooking(const TStringList& app, const std::string& seqNo) {
    return !app.Values(kTele + seqNo).empty() && BookedTime(app, seqNo) != 0;
}

// All or nothing: any booked entry for the life gives 100. A quote without an application store
// counts as not booked, and errMsg may be null when no message is wanted.
float PercentageTeleComplete(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TStringList* errMsg) {
    const TStringList* app = quote.Store(TQuoteStore::FullApplication);
    if (app && !app->Values(kTeleBooked + seqNo).empty()) return 100;
    if (errMsg) errMsg->Add("No tele-interview has been booked yet.");
    return 0;
}

}  // namespace vx::tele
