#pragma once
// The tele-interview booking without a window: the slots of the booking service's
// reply, their texts, the addresses of the three calls, the booking record and the
// cancellation's body, and the completion of a life.
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"

namespace vx::tele {

// Keys of the FullApplication store, followed by the life's sequence number.
inline constexpr const char* kTeleBooked = "TELEBOOKED_";
inline constexpr const char* kTele = "TELE_";

struct TTeleSlot {
    TDateTime Date = 0;
    int StartHour = 0;
    int EndHour = 0;
    bool operator==(const TTeleSlot&) const = default;
};
// The slots of a reply in reply order, each once. Each slot object is read whole: its own
// "startHour" and "endHour" (integers) with its own "date", else the latest "date"
// before it ("yyyy-mm-dd"); a slot is kept only when its date reads and it ends after
// it starts. Text that is not JSON gives none.
std::vector<TTeleSlot> ReadTeleSlots(std::string_view json);

// "09:00": hour and minute of the start.
std::string SlotTitle(TDateTime start);
// "1 hour", "2 hours", "0 hour".
std::string SlotText(int hours);

// The slots address of a date: the setting with "%DATE%" appended when it lacks one,
// every "%DATE%" replaced by the date as "yyyy-mm-dd", percent-encoded.
std::string SlotsURL(const std::string& setting, TDateTime date);
// The cancel address: its two "%s" filled with the reference and the identity number,
// each percent-encoded.
std::string CancelURL(const std::string& setting, const std::string& referenceNo, const std::string& id);
// Written exactly so; the service reads it as it stands.
inline constexpr const char* kCancelBody = "{ \"reason\" : \"Client pressed cancelled on Vextor.\" }";

// The booking record, its members in the order the service reads them.
struct TRootClassTeleBooking {
    std::string BrokerCode, BrokerEmail, BrokerFullname, BrokerHouse, Cellphone, Date, EmailAddress, Gender,
        IdNumber, Language = "English", Name, QuoteReferenceNumber, Surname;
    double Time = 0;
    std::string Title;

    std::string ToJsonString() const;
    static TRootClassTeleBooking FromJsonString(std::string_view json);
};
// The current life's booking of the slot starting at selected (0: none). brokerEmail
// is the registered adviser's; the title is the life's abbreviated in the program's language.
TRootClassTeleBooking BookingFromQuote(TKDesignerQuoteDataEntity& quote, TDateTime selected,
                                       const std::string& brokerEmail);
// The record as the log may keep it: identity and cell numbers, e-mail and names masked.
std::string RedactedBooking(std::string_view json);

// The booked slot's start, 0 when none (missing or unreadable counts as none).
TDateTime BookedTime(const TStringList& app, const std::string& seqNo);
// When the tele method was chosen, 0 when not (missing or unreadable counts as 0).
TDateTime TeleChosenTime(const TStringList& app, const std::string& seqNo);
// A booking the cancel button may cancel: "TELE_" set and a booked time other than 0.
bool HasCancellableBooking(const TStringList& app, const std::string& seqNo);
// 100 when booked, else 0 and "No tele-interview has been booked yet." added.
float PercentageTeleComplete(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TStringList* errMsg);

}  // namespace vx::tele
