#pragma once
// The logic of the nurse booking without a window: the free slots of the booking
// service's reply, their texts, the bodies of a booking and a call-back, the suburb list
// of postaldb.csv, the address search's request and reply, the store keys and the
// completion of a life.
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"

namespace vx::nurse {

// Keys of the FullApplication store, followed by the life's sequence number.
inline constexpr const char* kNurseStart = "NURSE_START_";
inline constexpr const char* kNurseEnd = "NURSE_END_";
inline constexpr const char* kNurseCallback = "NURSE_CALLBACK_";

struct TNurseSlot {
    TDateTime Start = 0;
    TDateTime End = 0;
    bool operator==(const TNurseSlot&) const = default;
};

// The offered slots in reply order, each once. A slot is one object holding a
// "startHour" and an "endHour" above 0, under the latest member whose name holds "-"
// (a date "yyyy-mm-dd"); dates that do not read and Saturdays and Sundays give none.
// Text that is not JSON gives none.
std::vector<TNurseSlot> ReadFreeSlots(std::string_view json);
// A date "yyyy-mm-dd" (four, two and two digits); 0 when it does not read.
TDateTime ReadSlotDate(std::string_view text);

// "08:00": hour and minute of the start.
std::string SlotTitle(TDateTime start);
// "1 hour", "2 hours": the whole hours between the two.
std::string SlotText(TDateTime start, TDateTime end);

// What a booking or call-back sends, gathered on the main thread.
struct TNurseRequest {
    std::string Address;
    std::string BrokerCode;
    std::string PolicyNumber;
    std::string Cellphone;
    TDateTime SelectedTime = 0;  // 0: no slot chosen
    std::string EmailAddress;
    std::string IdNumber;
    std::string Location;
    std::string CompanyName, Block, Building, Floor, Area;
    std::string Name;
    std::string Surname;
    std::string Title;
    std::vector<std::string> Requirements;
};

// The quote's and current life's members; address, location, slot and the company
// details are the screen's to fill. Title: the life's title abbreviated in the program's
// language, upper-cased. Requirements: the medical rows of the quote's requirements list.
TNurseRequest NurseRequestFromQuote(TKDesignerQuoteDataEntity& quote);
// The texts of the medical ("M") rows of the quote's requirements list, in English.
std::vector<std::string> MedicalRequirements(TKDesignerQuoteDataEntity& quote);
// One JSON object, indented, members in the order the service reads them; "date" and
// "time" only with a slot ("time" only when its hour is not 0); company texts trimmed.
std::string BuildNurseRequestJSON(const TNurseRequest& request);
// The body as the log may keep it: identity and cell numbers, e-mail, names and the
// address masked.
std::string RedactedNurseBody(std::string_view body);

// The booking service's addresses under its base (NURSEURL).
std::string FreeSlotsURL(const std::string& base, const std::string& location, TDateTime startDate);
std::string BookingURL(const std::string& base);
std::string CallbackURL(const std::string& base);

// The suburb list's entries of postaldb.csv's text: after the header line, one per
// non-blank line with exactly three ";" fields, "Sandton  [Code: 1234]", the code
// left-padded with "0" to four characters.
std::vector<std::string> SuburbEntries(std::string_view fileText);
// The suburb of an entry: the text before " [", trimmed.
std::string SuburbOfEntry(std::string_view entry);

// Address search. The key is a setting: 39 letters, digits, "_" and "-".
bool IsValidPlacesKey(std::string_view key);
// The autocomplete request: host + path with input, types=address, the country of
// the configuration ("za" or "na") and the key, every value percent-encoded. Empty
// when the host is empty, the key is not valid or the input is blank: no search then.
std::string AddressSearchURL(std::string_view host, std::string_view key, int country, std::string_view input);
struct TAddressPrediction {
    std::string Address;   // the prediction's description
    std::string Location;  // its third term, the suburb
};
// The predictions of the flattened reply, up to the first empty description.
std::vector<TAddressPrediction> ReadAddressPredictions(const TStringList& flattened);

// Booked or called back: 100. Otherwise 0 and "No nurse has been booked yet." added.
float PercentageNurseComplete(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TStringList* errMsg);

// The booked panel's text: "Nurse booked: (08:00-10:00) on 2026-01-05 for <life>".
std::string NurseBookedText(TDateTime start, TDateTime end, const std::string& lifeDescription);

}  // namespace vx::nurse
