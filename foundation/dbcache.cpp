/*
 * Keeps the answers of lookups as texts, filed by country, lookup name and key, in a hash map for
 * reading and an INI document for saving. A caller builds a key from its parameters, asks for the
 * stored text or list, and on a miss stores the answer it worked out; the field and float helpers
 * pack several values into one such text. Initialize has to run first: without a document lookups
 * miss and stores do nothing. SaveDBCache writes the document out, and Finalize does so before
 * dropping everything. One mutex guards the shared state, and a generation number tells callers
 * that the answers may have changed.
 */
#include "foundation/dbcache.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"

namespace vx {
namespace {

// An entry's place: the country it was stored under, the lookup's name (without
// case) and the key (exactly). Views find entries without making a key.
struct TEntryKeyView {
    int country;
    std::string_view name;
    std::string_view key;
};
struct TEntryKey {
    int country;
    std::string name;
    std::string key;
    // The view borrows this key's strings, so it must not outlive the key. The conversion lets the
    // hash and the comparison run the same code for stored keys and for lookups.
    operator TEntryKeyView() const { return {country, name, key}; }
};
struct TEntryHash {
    using is_transparent = void;
    std::size_t operator()(const TEntryKeyView& k) const noexcept {
        // The name is hashed without case because TEntryEqual compares it that way: names that
        // count as equal must give equal hashes, or find would look in the wrong bucket.
        std::size_t h = CaseInsensitiveHash{}(k.name);
        h ^= std::hash<std::string_view>{}(k.key) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h ^ (static_cast<std::size_t>(k.country) * 0x100000001B3ull);
    }
    std::size_t operator()(const TEntryKey& k) const noexcept { return (*this)(TEntryKeyView(k)); }
};
// The map accepts a TEntryKeyView in find only because both this type and TEntryHash declare
// is_transparent; removing either one breaks those lookups.
struct TEntryEqual {
    using is_transparent = void;
    bool operator()(const TEntryKeyView& a, const TEntryKeyView& b) const noexcept {
        return a.country == b.country && a.key == b.key && SameText(a.name, b.name);
    }
};
using TAnswers = std::unordered_map<TEntryKey, std::shared_ptr<const std::string>, TEntryHash, TEntryEqual>;

// The answers, the document that is their file form, and the switch. Lookups may run
// on workers, so one lock guards them all.
struct TCacheState {
    std::mutex lock;
    TAnswers answers;
    std::unique_ptr<TMemIniFile> doc;
    // When off, lookups miss and nothing new is stored, but a loaded document stays and is still
    // written by SaveDBCache.
    bool enabled = false;
    // Raised whenever answers are stored, cleared, loaded or dropped. It is atomic so that
    // Generation can read it without the lock.
    std::atomic<std::uint64_t> generation{0};
};

TCacheState& State() {
    static TCacheState* s = new TCacheState;  // used until the very end of the process
    return *s;
}

constexpr char kHex[] = "0123456789ABCDEF";

// Takes an unsigned char because a negative char would index outside kHex after the shift. "=" is
// 0x3D and becomes "%3D".
void PutEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Names in the file: "%XX" for "%", "=", blanks, controls and the characters an INI
// line would read as a section or a comment.
std::string EscapeName(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    // Going through unsigned char keeps bytes from 0x80 up out of the c <= ' ' test; as negative
    // chars they would be escaped as controls.
    for (unsigned char c : s) {
        if (c == '%' || c == '=' || c == '[' || c == ']' || c == ';' || c <= ' ' || c == 0x7F)
            PutEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Values in the file: "v" first (so an empty value and leading blanks survive),
// "%XX" for "%", controls and a trailing blank (the document trims values).
std::string EscapeValue(std::string_view s) {
    std::size_t keepEnd = s.size();
    while (keepEnd > 0 && (s[keepEnd - 1] == ' ' || s[keepEnd - 1] == '\t')) --keepEnd;
    std::string out = "v";
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Blanks inside the text stay readable; only those from keepEnd on are escaped. For "a b "
        // keepEnd is 3, so the result is "va b%20".
        if (c == '%' || c < ' ' || c == 0x7F || i >= keepEnd)
            PutEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes the "%XX" of EscapeName, EscapeValue and EscapeLine alike. A "%" without two hex digits
// after it is kept as it stands, so damaged text never fails here. The "v" of a stored value is
// not handled here; LoadEntries cuts it off first.
std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The entry's key in the file: the country in use, then the caller's key.
std::string FileKey(std::string_view uniqueString) {
    // With country 1 the key "a=b" becomes "1|a%3Db". A "|" in the caller's key is not escaped,
    // which is harmless because the number before the first bar cannot contain one.
    return IntToStr(CountryState().CurrentCountry) + "|" + EscapeName(uniqueString);
}

// The stored text of an entry, or null. Caller holds the lock.
const std::shared_ptr<const std::string>* FindEntry(TCacheState& st, std::string_view name, std::string_view key) {
    // The result points into the map, so it may be used only while the lock is held; a later store
    // or clear can change or destroy what it points to.
    if (!st.enabled || !st.doc) return nullptr;
    const auto it = st.answers.find(TEntryKeyView{CountryState().CurrentCountry, name, key});
    return it == st.answers.end() ? nullptr : &it->second;
}

void PutEntry(TCacheState& st, int country, std::string_view name, std::string_view key,
              std::shared_ptr<const std::string> value) {
    const auto it = st.answers.find(TEntryKeyView{country, name, key});
    // An existing entry gets a new pointer instead of a changed string, so a caller still holding
    // the old answer keeps reading it unaltered.
    if (it != st.answers.end()) it->second = std::move(value);
    else st.answers.emplace(TEntryKey{country, std::string(name), std::string(key)}, std::move(value));
}

// The entries of a document read from the file (caller holds the lock).
void LoadEntries(TCacheState& st) {
    for (const std::string& section : st.doc->ReadSections()) {
        const std::string name = Unescape(section);
        for (const std::string& fileKey : st.doc->ReadSection(section)) {
            const std::size_t bar = fileKey.find('|');
            int country = 0;
            // Only the first bar separates, so "1|a|b" is country 1 with key "a|b". Lines without
            // a bar or a readable number are skipped and do not stop the load.
            if (bar == std::string::npos || !TryStrToInt(std::string_view(fileKey).substr(0, bar), country)) continue;
            const std::string raw = st.doc->ReadString(section, fileKey, "");
            if (raw.empty() || raw[0] != 'v') continue;  // reads as a miss
            PutEntry(st, country, name, Unescape(std::string_view(fileKey).substr(bar + 1)),
                     std::make_shared<const std::string>(Unescape(std::string_view(raw).substr(1))));
        }
    }
}

// List lines in a stored value: "_" separates them, so "_" (and "%" and line
// breaks) inside a line are written as "%XX".
std::string EscapeLine(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c == '%' || c == '_' || c == '\r' || c == '\n')
            PutEscaped(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// The backslash keeps different part lists from giving the same key: "a_b" and "c" join to
// "a\_b_c", while "a" and "b_c" join to "a_b\_c".
template <typename Parts>
std::string Join(const Parts& parts) {
    std::string out;
    bool first = true;
    for (const auto& p : parts) {
        if (!first) out += '_';
        first = false;
        for (char c : std::string_view(p)) {
            if (c == '_' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out;
}

// Fields: "\" escapes a "|" or "\" inside a field.
void AppendField(std::string& out, std::string_view field) {
    for (char c : field) {
        if (c == '|' || c == '\\') out += '\\';
        out += c;
    }
}

template <typename Fields>
std::string JoinEscaped(const Fields& fields) {
    std::string out;
    bool first = true;
    for (const auto& f : fields) {
        if (!first) out += '|';
        first = false;
        AppendField(out, f);
    }
    return out;
}

}  // namespace

std::string TDBCache::FloatValue(double Value) {
    const TFormatSettings& fs = FormatSettings();
    char buf[64];
    std::size_t n = 0;
    // Takes the shortest of 15, 16 or 17 digits that reads back as exactly the same double: 0.1
    // stays "0.1", while the sum 0.1 + 0.2 differs from 0.3 and needs more digits. A value that
    // never compares equal, such as NaN, leaves the loop with the 17-digit text.
    for (int precision = 15; precision <= 17; ++precision) {
        n = FloatToText(buf, Value, TFloatFormat::ffGeneral, precision, 0, fs);
        double back;
        if (TryStrToFloat(std::string_view(buf, n), back, fs) && back == Value) break;
    }
    return std::string(buf, n);
}

double TDBCache::ValueToFloat(std::string_view Text) {
    double v;
    if (TryStrToFloat(Text, v, FormatSettings())) return v;
    // A text written under the other separator (a kept file of an earlier format).
    TFormatSettings other = FormatSettings();
    // With "." in use, "1,5" fails the first attempt and is read here as 1.5.
    other.DecimalSeparator = other.DecimalSeparator == ',' ? '.' : ',';
    if (TryStrToFloat(Text, v, other)) return v;
    return StrToFloat(Text, FormatSettings());  // raises the parser's error
}

std::string TDBCache::JoinFields(std::initializer_list<std::string_view> Fields) { return JoinEscaped(Fields); }

std::string TDBCache::JoinFields(const std::vector<std::string>& Fields) { return JoinEscaped(Fields); }

std::vector<std::string> TDBCache::SplitFields(std::string_view Value) {
    std::vector<std::string> out;
    // An empty text gives no fields, not one empty field.
    if (Value.empty()) return out;
    // This first pass only counts fields for the reserve. It must skip escaped characters just as
    // the second pass does: "a\|b|c" counts as 2 and splits into "a|b" and "c".
    std::size_t fields = 1;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        if (Value[i] == '\\' && i + 1 < Value.size())
            ++i;
        else if (Value[i] == '|')
            ++fields;
    }
    out.reserve(fields);
    out.emplace_back();
    for (std::size_t i = 0; i < Value.size(); ++i) {
        const char c = Value[i];
        // A backslash as the very last character has nothing to escape and is kept as an ordinary
        // character.
        if (c == '\\' && i + 1 < Value.size()) {
            out.back() += Value[++i];
        } else if (c == '|') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string TDBCache::JoinFloats(const std::vector<double>& Values) {
    std::string out;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (i) out += '|';
        out += FloatValue(Values[i]);
    }
    return out;
}

std::vector<double> TDBCache::SplitFloats(std::string_view Value) {
    std::vector<double> out;
    if (Value.empty()) return out;
    // Number texts are joined without escapes, so every bar is a separator and the count plus one
    // is the exact size.
    out.reserve(static_cast<std::size_t>(std::count(Value.begin(), Value.end(), '|')) + 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = Value.find('|', start);
        out.push_back(ValueToFloat(Value.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

void TDBCache::ClearDBCache() {
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    // The document and the map are emptied together; if the document kept its entries, the next
    // save would write them out and the next start would bring them back.
    if (st.doc) st.doc->Clear();
    st.answers.clear();
    ++st.generation;
}

std::uint64_t TDBCache::Generation() { return State().generation.load(); }

std::string TDBCache::FileName() { return PathJoin(Folders().sLogPath, "DBCache.ini"); }

bool TDBCache::Enabled() {
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    return st.enabled && st.doc;
}

std::string TDBCache::BuildUniqueValue(std::initializer_list<std::string_view> str) {
    // With the cache off the work of joining is spared. The empty result is not a usable key, but
    // lookups and stores check the switch again themselves.
    if (!Enabled()) return std::string();
    return Join(str);
}

std::string TDBCache::BuildUniqueValue(const std::vector<std::string>& str) {
    if (!Enabled()) return std::string();
    return Join(str);
}

// Builds the same key as BuildUniqueValue piece by piece, so its escaping must stay identical to
// Join. The caller passes first as true for the first part only, and the switch is not checked
// here.
void TDBCache::AppendUniquePart(std::string& out, std::string_view part, bool first) {
    if (!first) out += '_';
    for (char c : part) {
        if (c == '_' || c == '\\') out += '\\';
        out += c;
    }
}

std::shared_ptr<const std::string> TDBCache::FindDBCacheValue(std::string_view UniqueName,
                                                              std::string_view UniqueString) {
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    const std::shared_ptr<const std::string>* hit = FindEntry(st, UniqueName, UniqueString);
    // A stored text equal to the miss marker counts as a miss. The shared pointer is copied under
    // the lock, so the text stays valid for the caller even if the entry is replaced or cleared
    // afterwards.
    if (!hit || **hit == kMissMarker) return nullptr;
    return *hit;
}

bool TDBCache::GetDBCacheValue(std::string_view UniqueName, std::string_view UniqueString, std::string& RetValue) {
    if (const std::shared_ptr<const std::string> hit = FindDBCacheValue(UniqueName, UniqueString)) {
        RetValue = *hit;
        return true;
    }
    // A miss overwrites whatever the caller had in RetValue, so the result tells whether it holds
    // an answer.
    RetValue = kMissMarker;
    return false;
}

void TDBCache::SetDBCacheValue(std::string_view UniqueName, std::string_view UniqueString, std::string_view Value) {
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    if (!st.enabled || !st.doc) return;
    // The map takes the plain text and the document the escaped one. Both have to be written:
    // lookups read only the map, and saving reads only the document.
    PutEntry(st, CountryState().CurrentCountry, UniqueName, UniqueString, std::make_shared<const std::string>(Value));
    st.doc->WriteString(EscapeName(UniqueName), FileKey(UniqueString), EscapeValue(Value));
    ++st.generation;
}

bool TDBCache::GetDBCacheStringList(std::string_view UniqueName, std::string_view UniqueString,
                                    TStringList& RetStrlist) {
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    RetStrlist.Clear();
    if (!st.enabled || !st.doc) {
        // With the cache off the list holds the miss marker, while an ordinary miss leaves it
        // empty; callers should go by the result, not by the list.
        RetStrlist.Add(kMissMarker);
        return false;
    }
    const std::shared_ptr<const std::string>* hit = FindEntry(st, UniqueName, UniqueString);
    if (!hit || Trim(**hit) == kMissMarker) return false;
    const std::string& value = **hit;
    // An empty text is a hit for a list without lines, which is how SetDBCacheStringList stores an
    // empty list.
    if (value.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = value.find('_', start);
        // For the last line end is npos, and the oversized length is cut by substr to the rest of
        // the text.
        RetStrlist.Add(Unescape(std::string_view(value).substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

void TDBCache::SetDBCacheStringList(std::string_view UniqueName, std::string_view UniqueString,
                                    const TStringList& Strlist) {
    std::string text;
    for (int i = 0; i < Strlist.Count(); ++i) {
        if (i) text += '_';
        // A line "a_b" is stored as "a%5Fb", and the file then holds "a%255Fb" because EscapeValue
        // escapes the "%" again. Loading undoes the outer layer and GetDBCacheStringList the inner
        // one, so both are needed.
        text += EscapeLine(Strlist[i]);
    }
    SetDBCacheValue(UniqueName, UniqueString, Trim(text));
}

bool TDBCache::SaveDBCache() {
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    if (!st.doc) return false;
    try {
        // The lock is held through the write, so no store can alter the document while its text is
        // taken. The switch plays no part here.
        WriteFileAtomic(st.doc->FileName(), st.doc->GetText(), true);  // 0600: adviser data
        return true;
    } catch (const Exception& e) {
        LogMessage("DBCache could not be saved: " + e.Message());
        return false;
    }
}

void TDBCache::Initialize(bool deleteOnStartup, bool enabled) {
    const std::string path = FileName();
    bool load = true;
    if (deleteOnStartup) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            std::filesystem::remove(path, ec);
            // A file that should go but cannot is not used: its answers may be stale.
            load = !std::filesystem::exists(path, ec);
            if (!load) LogMessage("DBCache could not be deleted at start-up and is not used: " + path);
        }
    }
    // The document is prepared and read before the lock is taken, so other threads wait only for
    // the swap and for LoadEntries. A repeated call replaces the earlier document without saving
    // it.
    auto doc = std::make_unique<TMemIniFile>();
    doc->SetExactKeys(true);  // keys that differ only in case are different entries
    doc->SetFileName(path);
    if (load) doc->Reload();
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    st.enabled = enabled;
    st.doc = std::move(doc);
    st.answers.clear();
    LoadEntries(st);
    ++st.generation;
}

void TDBCache::Initialize() {
    Initialize(TConfigReader::DeletedDBCacheOnStartup(), TConfigReader::IsDBCacheEnabled());
}

void TDBCache::Finalize() {
    // Must come before the lock: SaveDBCache takes the same mutex, which is not recursive. It also
    // needs the document that is dropped below.
    SaveDBCache();
    TCacheState& st = State();
    std::lock_guard<std::mutex> g(st.lock);
    st.doc.reset();
    st.answers.clear();
    st.enabled = false;
    ++st.generation;
}

}  // namespace vx
