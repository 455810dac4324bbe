#pragma once
// The lookup-result cache: answers of product-model lookups kept as text under the
// lookup's name (compared without case) and a key made of its arguments (compared
// exactly: arguments that differ only in case are different questions). Answers are
// read from an in-memory hash map; the INI document DBCache.ini in the log folder is
// their store on disk.
//
// Every entry is kept per country (the country in use when it was stored), so a
// country switch never answers with the other country's result. Keys and values
// are escaped in the file, so every value reads back as it was written; the one
// exception is the miss marker "55AA" itself, which reads as a miss.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stringlist.h"

namespace vx {

class TDBCache {
public:
    TDBCache() = delete;

    static constexpr std::string_view kMissMarker = "55AA";

    // The parts joined with "_" (an "_" or "\" inside a part is escaped with "\", so
    // different parts never give the same key); empty when the cache is off.
    static std::string BuildUniqueValue(std::initializer_list<std::string_view> str);
    static std::string BuildUniqueValue(const std::vector<std::string>& str);
    // Appends one part of such a key to out (after a "_" unless it is the first part).
    static void AppendUniquePart(std::string& out, std::string_view part, bool first);

    // The answer of a hit, shared, without copying it (no allocation); null on a miss,
    // for "55AA" and with the cache off.
    static std::shared_ptr<const std::string> FindDBCacheValue(std::string_view UniqueName,
                                                               std::string_view UniqueString);

    // True with RetValue when the entry exists and is not "55AA"; else false and "55AA".
    static bool GetDBCacheValue(std::string_view UniqueName, std::string_view UniqueString, std::string& RetValue);
    static void SetDBCacheValue(std::string_view UniqueName, std::string_view UniqueString, std::string_view Value);

    // Lists: the lines are stored joined with "_", the whole text trimmed at both ends.
    // Reading gives true with the lines, or false with an empty list on a miss (and
    // the single line "55AA" when the cache is off).
    static bool GetDBCacheStringList(std::string_view UniqueName, std::string_view UniqueString,
                                     TStringList& RetStrlist);
    static void SetDBCacheStringList(std::string_view UniqueName, std::string_view UniqueString,
                                     const TStringList& Strlist);

    // Forgets every entry (the file keeps them until the next save), for when the
    // product-model database is replaced while the program runs.
    static void ClearDBCache();
    // Changes whenever an entry is written, the cache is cleared, started or closed:
    // decoded answers kept beside the cache are valid while it stays the same.
    static std::uint64_t Generation();

    // The value forms of the lookups.
    //
    // A number: its process-wide number text ("12,5", "0", "1E15") when that reads
    // back as the same double, else the 16 or 17 digits that do, so an answer from
    // the cache equals the answer read from the database. Also for number key parts.
    static std::string FloatValue(double Value);
    // The number of such a text (either decimal separator); EConvertError otherwise.
    static double ValueToFloat(std::string_view Text);
    // Several fields joined with "|"; a "|" or "\" inside a field is escaped with "\".
    static std::string JoinFields(std::initializer_list<std::string_view> Fields);
    static std::string JoinFields(const std::vector<std::string>& Fields);
    // The fields of such a value; an empty value has none.
    static std::vector<std::string> SplitFields(std::string_view Value);
    // A vector of numbers: FloatValue of each, joined with "|"; empty for no element.
    static std::string JoinFloats(const std::vector<double>& Values);
    // EConvertError when an element is no number.
    static std::vector<double> SplitFloats(std::string_view Value);
    // Lists of lines ("!"-delimited rider lines, comma text of code=indicator pairs)
    // are stored as the string list's DelimitedText or CommaText, which quote every
    // item that holds the delimiter, a blank or a quote, so items read back whole.

    // Writes the whole document to the file at once (temporary file and rename).
    // False when it could not be written (the failure is also logged).
    static bool SaveDBCache();

    // Start-up: deletes an existing file when deleteOnStartup, sets the on/off switch
    // and makes the document over <log folder>/DBCache.ini, loading the file when it
    // is there. A file that should be deleted but cannot be is not loaded.
    static void Initialize(bool deleteOnStartup, bool enabled);
    // Start-up with the configuration's switches (DELETEDBCACHEONSTARTUP, DBCACHE).
    static void Initialize();
    // Shutdown: writes the document (cache on or off) and frees it.
    static void Finalize();

    static bool Enabled();
    static std::string FileName();
};

}  // namespace vx
