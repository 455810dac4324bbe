#pragma once
// The JSON tree of the insurer's application documents: members in the order they
// were parsed or added (each found and added in constant time), ISO date texts
// recognised on parse and held as date values, the indented and compact forms, and
// the removal of empty values.
//
// Every date and time in these documents is expressed in the insurer's zone
// (Africa/Johannesburg, UTC+2 all year), whatever zone the machine is in: a text
// with "Z" or an offset is moved into that zone, one without is taken as being in it.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "services/orderedjson.h"

namespace vx {

using TDocJson = TOrderedJson;

// Minutes east of UTC of the insurer's zone.
constexpr int kInsurerUtcOffsetMinutes = 120;

// A date value of the tree (held as a binary value with its own subtype).
TDocJson DocDate(TDateTime value);
bool IsDocDate(const TDocJson& value);
TDateTime DocDateOf(const TDocJson& value);

// A number member: whole values become integers, so they are written without ".0".
TDocJson DocNumber(double value);
// A single-precision figure as the shortest decimal that reads back as it.
TDocJson DocNumber(float value);

// Whether the text (5 to 25 characters, blanks around it aside) is an ISO date,
// date-time or time as the tree recognises; value is then in the insurer's zone.
bool RecogniseDocDate(std::string_view text, TDateTime& value);

// Parses a JSON object, recognising dates. Text that is no JSON object, or that nests
// deeper than the limit of servicelimits.h, raises EDocJsonError with the reason.
TDocJson ParseDocJson(std::string_view text);
class EDocJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether ParseDocJson reads the text (a JSON object within the nesting limit).
bool DocJsonReadable(std::string_view text);
// A JSON object the program stored itself (a reply kept in the quote, an error
// document): empty text, and text that is not a readable object, read as an empty
// object. The latter is logged as a warning naming the reader, once per text.
TDocJson ParseStoredDocJson(std::string_view text, std::string_view reader);

// Indented: dates as yyyy-mm-ddThh:nn:ss+02:00 (a time alone on 1899-12-30).
std::string WriteDocIndented(const TDocJson& tree);
// Compact: no line breaks; dates as yyyy-mm-ddThh:nn:ss.zzz without an offset.
std::string WriteDocCompact(const TDocJson& tree);

// One step of the removal of empty values for the member name of parent: empty
// arrays and empty strings go (except "idNumber" and "passportNumber"); objects and
// the object elements of arrays are walked. count grows by every removal.
void PruneEmptyJsonValues(TDocJson& parent, const std::string& name, int& count);
// Repeats the walk over every member of the root until a pass removes nothing.
void PruneEmptyValues(TDocJson& root);

// yyyy-mm-ddThh:nn:ss+02:00 of a value already in the insurer's zone.
std::string FormatSubmissionDateTime(TDateTime value);
// The current date and time in the insurer's zone, from the process clock (which
// gives the machine's local time).
TDateTime InsurerNow();
// A machine-local date and time moved into the insurer's zone.
TDateTime LocalToInsurerTime(TDateTime local);

// Upper case for names and answers: ASCII and the Latin letters of Afrikaans and
// other European names (UTF-8 in and out).
std::string LinguisticUpperCase(std::string_view text);

// A member's value read as text whatever its JSON type; a missing member is empty.
std::string DocText(const TDocJson& object, const char* name);

}  // namespace vx
