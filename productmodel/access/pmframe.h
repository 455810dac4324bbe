#pragma once
// What every product-model question shares: the database it reads, the number
// texts of keys, answers and trace lines, the cache probe and store, a query that
// is always given back, first-row reads with their no-row defaults, the trace
// switch and the digest of an input vector.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/dbengine.h"

namespace vx {

inline constexpr std::string_view kProductModelDatabase = "derozi.db3";

// The password of the product-rule database fpdprdrlpf.s3db (17 characters). The
// shipped file is encrypted with its default; the key text is derived from it when
// the file is attached.
std::string ProductRuleAttachPassword();
void SetProductRuleAttachPassword(std::string password);
std::string DefaultProductRuleAttachPassword();

namespace pmframe {

// A double in general form with up to 15 significant digits, no thousands
// separator, with the decimal separator of the application format (process-wide)
// or of the regional format saved at start-up.
std::string AppNumberText(double value);
std::string RegionalNumberText(double value);

// Key parts: integers in decimal, doubles in a form that reads back as the same
// double, texts unchanged.
std::string KeyPart(std::int64_t value);
std::string KeyPart(double value);
inline std::string KeyPart(std::string_view value) { return std::string(value); }
inline std::string KeyPart(const char* value) { return std::string(value); }
inline std::string KeyPart(const std::string& value) { return value; }
inline std::string KeyPart(int value) { return KeyPart(static_cast<std::int64_t>(value)); }

std::string CountryKeyPart();

template <typename T>
void AppendCacheKeyPart(std::string& key, const T& part, bool first) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        TDBCache::AppendUniquePart(key, std::string_view(part), first);
    else
        TDBCache::AppendUniquePart(key, KeyPart(part), first);
}
void AppendCountryKeyPart(std::string& key);

// The cache key of a question: its parts in order, then the current country code,
// so that no answer of one country is served in the other. Empty when the cache is off.
// Made in one text, as TDBCache::BuildUniqueValue joins the same parts. A text part
// is kept as it is, case and all: a question whose query ignores the case of an
// argument folds it itself.
template <typename... TParts>
std::string CacheKey(const TParts&... parts) {
    if (!TDBCache::Enabled()) return std::string();
    std::string key;
    key.reserve(64);
    bool first = true;
    ((AppendCacheKeyPart(key, parts, first), first = false), ...);
    if (!first) key += '_';
    AppendCountryKeyPart(key);
    return key;
}

// The same key written into this thread's one scratch text, whose room stays, so a
// look-up that hits makes no key. It holds until the next ScratchCacheKey on the
// thread: a look-up that misses copies it before it asks other questions.
std::string& ScratchKeyText();
template <typename... TParts>
const std::string& ScratchCacheKey(const TParts&... parts) {
    std::string& key = ScratchKeyText();
    key.clear();
    if (!TDBCache::Enabled()) return key;
    bool first = true;
    ((AppendCacheKeyPart(key, parts, first), first = false), ...);
    if (!first) key += '_';
    AppendCountryKeyPart(key);
    return key;
}

// A cached answer, decoded; none on a miss (and always none with the cache off).
std::optional<std::string> CacheLookup(std::string_view section, const std::string& key);
// The same answer shared, without a copy (a hit allocates nothing); null on a miss.
inline std::shared_ptr<const std::string> CacheFind(std::string_view section, std::string_view key) {
    return TDBCache::FindDBCacheValue(section, key);
}
void CacheStore(std::string_view section, const std::string& key, std::string_view value);

// The answer under (section, key) from the cache, else compute(store): the database
// read, which clears store when the answer must not be kept (an empty result the
// caller does not cache). encode/decode give the stored text; a stored text that
// does not decode raises the decoder's error.
template <typename T, typename Compute, typename Encode, typename Decode>
T Cached(std::string_view section, const std::string& key, Compute&& compute, Encode&& encode, Decode&& decode) {
    if (const auto hit = TDBCache::FindDBCacheValue(section, key)) return decode(*hit);
    const std::string keptKey = key;  // the key may be the scratch key, which the read can reuse
    bool store = true;
    T value = compute(store);
    if (store) CacheStore(section, keptKey, encode(value));
    return value;
}

// A number answer under (section, key), cached with the cache's own number text.
// A template, so that a hit makes no function object of the read.
template <typename Read>
double CachedFloat(std::string_view section, const std::string& key, Read&& read) {
    return Cached<double>(
        section, key, [&](bool&) { return read(); }, [](double v) { return TDBCache::FloatValue(v); },
        [](const std::string& t) { return TDBCache::ValueToFloat(t); });
}

// A query on the product-model database, given back on every path when the handle
// goes (an error of the database layer passes through unchanged afterwards).
TQueryHandle ProductModelQuery();

// First-row reads by column name or alias: without a row a number reads 0 and a
// text empty; a NULL cell reads the same way.
double FirstFloat(TQuery& q, std::string_view column);
std::int64_t FirstInteger(TQuery& q, std::string_view column);
std::string FirstText(TQuery& q, std::string_view column);

// The occupation country rule on the fpdoccpf row of alias x, with the parameter
// :countrycode: the occupation's row for the current country, else (only when the
// occupation has none) its blank-country row.
std::string OccupationCountryRule(const std::string& x);

// Trace lines go to the daily log through LogIfEnabled: "<name>=<app number text>".
void TraceValue(std::string_view name, double value);
void TraceText(std::string_view name, std::string_view value);
// The switch of the traces marked as switched: the trace level 1, or the trace role.
bool SwitchedTraceOn();
// A trace line written only while the switch is on.
void SwitchedTrace(const std::string& line);

// The digest of an input vector: the application number text of every element,
// concatenated, as the lower-case hex MD5 of its UTF-8 bytes.
std::string VectorDigest(const std::vector<double>& values);

// Rule records come in an array of two; element 1 carries the answer.
template <typename TRecord>
void ResetRuleRecords(std::array<TRecord, 2>& records) {
    records.fill(TRecord{});
}

}  // namespace pmframe
}  // namespace vx
