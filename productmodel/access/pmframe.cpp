/*
 * Gives the product-model lookups their common groundwork: query handles on the product-model
 * database, first-row reads, cache keys and access, number texts and trace lines. A lookup takes a
 * handle from ProductModelQuery, sets its statement and parameters, and reads the answer through
 * FirstFloat, FirstInteger or FirstText, which open the query if needed and turn a missing row or
 * empty cell into 0 or an empty text. The shared state is the attach password, guarded by a mutex,
 * and one scratch key text per thread.
 */
#include "productmodel/access/pmframe.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <mutex>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// The one default of the attach password setting; the build encrypts the shipped
// fpdprdrlpf.s3db with it.
constexpr std::string_view kDefaultAttachPassword = "Lumora#Rules-2021";

// Held for both the copy out and the replacement of gAttachPassword, so a reader never sees a
// half-changed text.
std::mutex gAttachPasswordMutex;
std::string gAttachPassword(kDefaultAttachPassword);

}  // namespace

std::string ProductRuleAttachPassword() {
    std::lock_guard<std::mutex> lock(gAttachPasswordMutex);
    return gAttachPassword;
}

void SetProductRuleAttachPassword(std::string password) {
    std::lock_guard<std::mutex> lock(gAttachPasswordMutex);
    gAttachPassword = std::move(password);
}

std::string DefaultProductRuleAttachPassword() { return std::string(kDefaultAttachPassword); }

namespace pmframe {

std::string AppNumberText(double value) { return FloatToStr(value, FormatSettings()); }

std::string RegionalNumberText(double value) { return FloatToStr(value, GetSavedFormatSettings()); }

std::string KeyPart(std::int64_t value) { return IntToStr(value); }

std::string KeyPart(double value) { return TDBCache::FloatValue(value); }

std::string CountryKeyPart() { return CountryCodeText(); }

std::string& ScratchKeyText() {
    thread_local std::string text;
    return text;
}

// Passed as a first part because CacheKey and ScratchCacheKey have already written the '_' in
// front of it.
void AppendCountryKeyPart(std::string& key) { TDBCache::AppendUniquePart(key, CountryCodeText(), true); }

std::optional<std::string> CacheLookup(std::string_view section, const std::string& key) {
    std::string value;
    if (TDBCache::GetDBCacheValue(section, key, value)) return value;
    return std::nullopt;
}

void CacheStore(std::string_view section, const std::string& key, std::string_view value) {
    TDBCache::SetDBCacheValue(section, key, value);
}

TQueryHandle ProductModelQuery() {
    TQueryHandle q = AcquireQuery();
    q->SetConnection(&GetConnectorForDB(kProductModelDatabase));
    return q;
}

namespace {
// Null means no row; otherwise the pointer leads to the first row's cell, which the readers below
// test for empty or NULL before converting it.
const TValue* FirstCell(TQuery& q, std::string_view column) {
    if (!q.Active()) q.Open();
    if (q.IsEmpty()) {
        q.FieldByName(column);  // a column the statement does not give is still an error
        return nullptr;
    }
    q.First();
    return &q.FieldByName(column).Value();
}
}  // namespace

double FirstFloat(TQuery& q, std::string_view column) {
    const TValue* v = FirstCell(q, column);
    return v && !v->IsEmptyOrNull() ? q.FieldByName(column).AsFloat() : 0.0;
}

std::int64_t FirstInteger(TQuery& q, std::string_view column) {
    const TValue* v = FirstCell(q, column);
    return v && !v->IsEmptyOrNull() ? q.FieldByName(column).AsInteger() : 0;
}

std::string FirstText(TQuery& q, std::string_view column) {
    const TValue* v = FirstCell(q, column);
    return v && !v->IsEmptyOrNull() ? q.FieldByName(column).AsString() : std::string();
}

std::string OccupationCountryRule(const std::string& x) {
    // The alias goes into the SQL as it stands and must not be "oc", the subquery's own alias. A
    // blank-country row passes only if the count of rows with the same occseqnce and the current
    // country is 0.
    const std::string blank = "ifnull(trim(" + x + ".occcntryo), '') = ''";
    return "(" + x + ".occcntryo = :countrycode or " + blank + ") and (" + x + ".occcntryo = :countrycode or (" +
           blank + " and (select count(*) from fpdoccpf oc where oc.occseqnce = " + x +
           ".occseqnce and oc.occcntryo = :countrycode) = 0))";
}

void TraceValue(std::string_view name, double value) {
    std::string line(name);
    line += '=';
    line += AppNumberText(value);
    LogIfEnabled(line);
}

void TraceText(std::string_view name, std::string_view value) {
    std::string line(name);
    line += '=';
    line += value;
    LogIfEnabled(line);
}

// Only level 1 exactly turns the switch on by setting; at any other level the role decides.
bool SwitchedTraceOn() { return ProgramSettings().PMTraceLevel == 1 || _UserService::HasRole(8); }

void SwitchedTrace(const std::string& line) {
    if (SwitchedTraceOn()) LogIfEnabled(line);
}

std::string VectorDigest(const std::vector<double>& values) {
    std::string text;
    for (double v : values) text += AppNumberText(v);
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md.data(), &len, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // Each byte gives two digits, high half first, so 0x3f becomes "3f" and the 16 bytes of an
        // MD5 give 32 characters.
        hex += kHex[md[i] >> 4];
        hex += kHex[md[i] & 15];
    }
    return hex;
}

}  // namespace pmframe
}  // namespace vx
