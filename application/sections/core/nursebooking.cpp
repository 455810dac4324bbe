/*
 * Turns the booking service's free-slot reply into weekday slots, builds the URLs and JSON bodies
 * for a booking or call-back, and tells whether a life already has a nurse. A request starts in
 * NurseRequestFromQuote, which copies the quote's data and medical requirements; the caller adds
 * address and slot, and BuildNurseRequestJSON then serialises it. Suburb entries are formatted by
 * one function and taken apart again by another, so the two must agree on the layout. Nothing here
 * sends a request or keeps state between calls.
 */
#include "application/sections/core/nursebooking.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <unordered_set>

#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "proposal/core/quoterequirements.h"
#include "services/redact.h"

namespace vx::nurse {

namespace {

using ordered_json = nlohmann::ordered_json;

// Hashes both ends so that the reader's set can drop repeated slots. It agrees with TNurseSlot's
// member-wise equality, since equal doubles give equal hashes.
struct TSlotHash {
    std::size_t operator()(const TNurseSlot& s) const noexcept {
        const std::size_t a = std::hash<double>{}(s.Start), b = std::hash<double>{}(s.End);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};

// Walks the reply's tokens; a slot is complete when its object ends, so slots sharing
// one array never pair one slot's start with another's end.
class TSlotReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<TNurseSlot> Slots;

    // Keeps the latest name for the numbers that follow. A name with a dash also replaces the
    // current date; one that does not read sets it to 0, so its slots are dropped instead of
    // falling under the preceding date.
    bool key(string_t& name) override {
        last_ = name;
        if (name.find('-') != std::string::npos) date_ = ReadSlotDate(name);
        return true;
    }
    // Clears the hours so that none read before the array can complete a slot inside it.
    bool start_array(std::size_t) override {
        start_ = end_ = 0;
        return true;
    }
    bool start_object(std::size_t) override {
        start_ = end_ = 0;
        return true;
    }
    // A slot needs both hours and a date. Under "2026-01-05", a Monday, the hours 8 and 10 give
    // that date plus 8/24 and plus 10/24. An hour of 0 is the same as no hour.
    bool end_object() override {
        if (start_ > 0 && end_ > 0 && date_ > 0) {
            const int dow = DayOfWeek(date_);
            // DayOfWeek counts from Sunday as 1 to Saturday as 7.
            if (dow != 1 && dow != 7) {
                const TNurseSlot s{date_ + start_ / 24.0, date_ + end_ / 24.0};
                // The set only decides whether the slot is new; the vector keeps the reply's
                // order.
                if (seen_.insert(s).second) Slots.push_back(s);
            }
        }
        // This also runs when a nested object closes, so hours read before a nested object do not
        // survive it.
        start_ = end_ = 0;
        return true;
    }
    bool number_integer(number_integer_t v) override { return Hour(static_cast<long long>(v)); }
    // Large unsigned values are cut to 1000 before the cast, which could otherwise make them
    // negative; Hour then ignores 1000 because it is above 24.
    bool number_unsigned(number_unsigned_t v) override {
        return Hour(v > 1000 ? 1000 : static_cast<long long>(v));
    }
    // Returning true keeps the parser going, so values of these kinds are passed over.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse, and sax_parse reports the failure to ReadFreeSlots.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Hour(long long v) {
        // Hours past a day are not a time of that day.
        if (v < 0 || v > 24) return true;
        if (last_ == "startHour") start_ = static_cast<int>(v);
        if (last_ == "endHour") end_ = static_cast<int>(v);
        return true;
    }
    std::unordered_set<TNurseSlot, TSlotHash> seen_;
    std::string last_;
    TDateTime date_ = 0;
    int start_ = 0;
    int end_ = 0;
};

// Leaves the unreserved URL characters as they are and writes each other byte as % and two hex
// digits: a space, byte 32, gives hex[2] and hex[0], so "%20". The loop variable is unsigned so
// that bytes of 128 and above give a valid index into hex.
std::string PercentEncoded(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

const TStringList* NurseStore(TKDesignerQuoteDataEntity& quote) { return quote.Store(TQuoteStore::FullApplication); }

}  // namespace

// Shape and digits are checked first, so std::stoi gets only digits and cannot throw;
// TryEncodeDate then rejects days the calendar lacks, such as 2026-02-30.
TDateTime ReadSlotDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    const int y = std::stoi(std::string(text.substr(0, 4)));
    const int m = std::stoi(std::string(text.substr(5, 2)));
    const int d = std::stoi(std::string(text.substr(8, 2)));
    TDateTime v = 0;
    return TryEncodeDate(y, m, d, v) ? v : 0;
}

std::vector<TNurseSlot> ReadFreeSlots(std::string_view json) {
    TSlotReader reader;
    // Slots collected before a syntax error are thrown away with the rest.
    if (!nlohmann::json::sax_parse(json.begin(), json.end(), &reader)) return {};
    return reader.Slots;
}

std::string SlotTitle(TDateTime start) {
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(start, h, n, s, ms);
    return Format("%.2d:%.2d", {h, n});
}

std::string SlotText(TDateTime start, TDateTime end) {
    int h1 = 0, h2 = 0, x = 0;
    DecodeTime(start, h1, x, x, x);
    DecodeTime(end, h2, x, x, x);
    // Only the hour parts count: 08:00 to 10:00 gives 10 - 8, so "2 hours".
    const int hours = h2 - h1;
    return std::to_string(hours) + (hours > 1 ? " hours" : " hour");
}

std::vector<std::string> MedicalRequirements(TKDesignerQuoteDataEntity& quote) {
    TKLumoraQuoteRequirements list(quote, "English");
    // The dataset has to be filled before its rows are walked.
    list.PopulateRequirementsDataset();
    std::vector<std::string> out;
    TMemTable& t = list.Requirements();
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("TYPE").AsString() == "M") out.push_back(t.FieldByName("REQUIREMENTS").AsString());
    return out;
}

// SelectedTime stays 0 here, and BuildNurseRequestJSON leaves out date and time until a caller
// sets it.
TNurseRequest NurseRequestFromQuote(TKDesignerQuoteDataEntity& quote) {
    TNurseRequest r;
    r.BrokerCode = quote.BrokerageCode();
    r.PolicyNumber = quote.PolicyNumber();
    r.Cellphone = quote.LifeAssuredCellNumber();
    r.EmailAddress = quote.LifeAssuredEMail();
    r.IdNumber = quote.LifeAssuredID();
    r.Name = quote.LifeAssuredFirstName();
    r.Surname = quote.LifeAssuredSurname();
    r.Title = UpperCase(TPMDefinitionDSNImpl::GetTitleAbrDescr(quote.LifeAssuredTitle(),
                                                               ProgramSettings().ApplicationSettings.Settings.Language));
    r.Requirements = MedicalRequirements(quote);
    return r;
}

std::string BuildNurseRequestJSON(const TNurseRequest& r) {
    // The ordered variant writes members in the order of assignment, where plain nlohmann::json
    // would sort them by name.
    ordered_json j;
    j["address"] = r.Address;
    j["brokerCode"] = r.BrokerCode;
    j["policyNumber"] = r.PolicyNumber;
    j["cellphone"] = r.Cellphone;
    if (r.SelectedTime != 0) j["date"] = FormatDateTime("yyyy-mm-dd", r.SelectedTime);
    j["emailAddress"] = r.EmailAddress;
    j["idNumber"] = r.IdNumber;
    j["location"] = r.Location;
    ordered_json company;
    company["name"] = Trim(r.CompanyName);
    company["block"] = Trim(r.Block);
    company["building"] = Trim(r.Building);
    company["floor"] = Trim(r.Floor);
    company["area"] = Trim(r.Area);
    j["company"] = company;
    j["name"] = r.Name;
    j["surname"] = r.Surname;
    if (r.SelectedTime != 0) {
        int h = 0, x = 0;
        DecodeTime(r.SelectedTime, h, x, x, x);
        // The hour goes out as a bare number, 8 for a slot at 08:00; minutes are not sent.
        if (h != 0) j["time"] = h;
    }
    j["title"] = r.Title;
    j["requirements"] = r.Requirements;
    // The replace handler substitutes invalid UTF-8, where the default handler would throw.
    return j.dump(4, ' ', false, ordered_json::error_handler_t::replace);
}

// The names must match the members BuildNurseRequestJSON writes; a new personal member there needs
// adding here too.
std::string RedactedNurseBody(std::string_view body) {
    return RedactJSONForLog(body, {"address", "surname", "name", "cellphone", "emailAddress", "idNumber"});
}

// The base must already end with a slash, since the path is appended directly. Encoding turns a
// slash within the location into "%2F", which keeps it one path segment.
std::string FreeSlotsURL(const std::string& base, const std::string& location, TDateTime startDate) {
    return base + "getAvailableBookingTimesBySuburbAndDate/" + PercentEncoded(location) + "/" +
           FormatDateTime("yyyy-mm-dd", startDate);
}
std::string BookingURL(const std::string& base) { return base + "manual"; }
std::string CallbackURL(const std::string& base) { return base + "callback"; }

std::vector<std::string> SuburbEntries(std::string_view fileText) {
    TStringList lines;
    lines.SetText(std::string(fileText));
    std::vector<std::string> out;
    for (int i = 1; i < lines.Count(); ++i) {
        const std::string line = lines[i];
        if (Trim(line).empty()) continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        while (true) {
            const std::size_t semi = line.find(';', from);
            // The piece after the last semicolon counts even when empty, so "a;b;" has three
            // fields.
            fields.push_back(line.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
            if (semi == std::string::npos) break;
            from = semi + 1;
        }
        if (fields.size() != 3) continue;
        std::string code = fields[0];
        // A code "157" becomes "0157"; longer codes are kept whole.
        if (code.size() < 4) code.insert(0, 4 - code.size(), '0');
        out.push_back(Format("%s  [Code: %s]", {fields[1], code}));
    }
    return out;
}

std::string SuburbOfEntry(std::string_view entry) {
    const std::size_t b = entry.find('[');
    if (b == std::string_view::npos) return Trim(entry);
    // Relies on the two spaces SuburbEntries puts before the bracket: in "Sandton  [Code: 1234]"
    // the bracket is at 9, so the first 7 characters remain. A bracket at 0 or 1 gives an empty
    // suburb.
    return Trim(entry.substr(0, b >= 2 ? b - 2 : 0));
}

bool IsValidPlacesKey(std::string_view key) {
    if (key.size() != 39) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

std::string AddressSearchURL(std::string_view host, std::string_view key, int country, std::string_view input) {
    if (Trim(host).empty() || !IsValidPlacesKey(key) || Trim(input).empty()) return {};
    // Trailing slashes are dropped because the appended path begins with one.
    std::string h = Trim(host);
    while (!h.empty() && h.back() == '/') h.pop_back();
    // Country 1 searches "na" and every other value "za"; the colon is sent as "%3A".
    return h + "/maps/api/place/autocomplete/json?input=" + PercentEncoded(input) +
           "&types=address&components=" + PercentEncoded(country == 1 ? "country:na" : "country:za") +
           "&key=" + PercentEncoded(key);
}

std::vector<TAddressPrediction> ReadAddressPredictions(const TStringList& flattened) {
    std::vector<TAddressPrediction> out;
    // Looks up PREDICTIONS0DESCRIPTION, PREDICTIONS1DESCRIPTION and so on. The terms are numbered
    // from 0, so TERMS2VALUE is the third.
    for (int i = 0;; ++i) {
        const std::string p = "PREDICTIONS" + std::to_string(i);
        const std::string address = flattened.Values(p + "DESCRIPTION");
        if (address.empty()) break;
        out.push_back({address, flattened.Values(p + "TERMS2VALUE")});
    }
    return out;
}

float PercentageNurseComplete(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TStringList* errMsg) {
    const TStringList* store = NurseStore(quote);
    // A missing store counts as nothing booked. Either a start time or a call-back under this
    // life's sequence number is enough.
    if (store && (!store->Values(kNurseStart + seqNo).empty() || !store->Values(kNurseCallback + seqNo).empty()))
        return 100;
    if (errMsg) errMsg->Add("No nurse has been booked yet.");
    return 0;
}

std::string NurseBookedText(TDateTime start, TDateTime end, const std::string& lifeDescription) {
    return Format("Nurse booked: (%s-%s) on %s for %s",
                  {TimeToStr(start, FormatSettings()), TimeToStr(end, FormatSettings()),
                   DateToStr(end, FormatSettings()), lifeDescription});
}

}  // namespace vx::nurse
