/*
 * Stores the rows of a table as numbered INI sections and appends rows from such sections again.
 * On writing, a column's type decides the text form, then the caller's transform is applied and
 * the result is encoded to fit one line; reading undoes these steps in the opposite order. Both
 * directions must therefore be given matching transforms and format settings. They share the
 * section naming and the guard that lifts the table's filter during the walk. Section numbers run
 * from 0 without gaps, because reading ends at the first missing one.
 */
#include "quoteservice/datasethelper.h"

#include <cstdint>
#include <vector>

#include "platform/base64.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

// Ten characters, with an end mark of two, so an encoded value is at least twelve long.
constexpr std::string_view kEncodedValueStart = "=?UTF-8?B?";
constexpr std::string_view kEncodedValueEnd = "?=";

// "." and "," both become the decimal separator in force, so either reads back.
std::string IniNormalisedDecimals(std::string text, const TFormatSettings& fs) {
    // Replaces every mark, so the text must come without thousands separators: with "." in force
    // "1,5" becomes "1.5".
    for (char& c : text)
        if (c == '.' || c == ',') c = fs.DecimalSeparator;
    return text;
}

std::vector<std::string> IniNotNullNames(std::string_view list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The test includes the end position: after a trailing comma start equals list.size(), where
    // substr is still legal and yields an empty name that is dropped. " A, ,B," gives A and B.
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string name = Trim(list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
        if (!name.empty()) names.push_back(name);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return names;
}

std::string IniSectionPrefix(const TDataSet& ds) { return UpperCase(Trim(ds.Name())); }

std::string IniRowSection(const std::string& prefix, int n) { return prefix + "-" + IntToStr(n); }

// Puts the filter switch back and the table on its first row on every way out.
class TUnfilteredWalk {
public:
    // The switch is saved in the initialiser list, before the body turns the filter off.
    explicit TUnfilteredWalk(TDataSet& ds) : ds_(ds), filtered_(ds.Filtered()) { ds_.SetFiltered(false); }
    // Also runs while an exception unwinds, where a second one leaving the destructor would end
    // the program.
    ~TUnfilteredWalk() {
        try {
            ds_.First();
            ds_.SetFiltered(filtered_);
        } catch (...) {
            // the caller's error is the one that matters
        }
    }
    TUnfilteredWalk(const TUnfilteredWalk&) = delete;
    TUnfilteredWalk& operator=(const TUnfilteredWalk&) = delete;

private:
    TDataSet& ds_;
    bool filtered_;
};

// Names that are no column are passed over here, in contrast to IniSectionQualifies, where a
// missing key counts as blank.
bool IniRowQualifies(const TDataSet& ds, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const int i = ds.FieldIndex(name);
        if (i < 0) continue;  // not a column of this table
        const TValue& v = ds.Fields(i).Value();
        if (v.IsEmptyOrNull() || v.AsString().empty()) return false;
    }
    return true;
}

// Looks at the stored text as it is, before decoding and decryption.
bool IniSectionQualifies(const TMemIniFile& ini, const std::string& section, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (Trim(ini.ReadString(section, name, "")).empty()) return false;
    return true;
}

// 8-, 16- and 32-bit columns read their text as a 32-bit number, as the file's readers
// always have; a 64-bit column reads all of its range, so that a value it could hold
// and write is never refused on reading.
std::int64_t IniTextAsInteger(const std::string& text, TFieldType type) {
    if (type == TFieldType::ftLargeint || type == TFieldType::ftLargeUint) {
        std::int64_t v = 0;
        if (!TryStrToInt64(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
        return v;
    }
    return StrToInt(text);
}

// Null survives for integers alone, as empty text that reading leaves unset. A null number or
// boolean is written as "0" and comes back as 0 or false.
std::string IniFieldText(const TField& field, const TFormatSettings& fs) {
    const TValue& v = field.Value();
    switch (IniValueForm(field.DataType())) {
        case TIniValueForm::Text:
            return v.AsString();
        case TIniValueForm::Integer:
            return v.IsEmptyOrNull() ? std::string() : IntToStr(v.AsInteger());
        case TIniValueForm::Boolean:
            return !v.IsEmptyOrNull() && v.AsBoolean() ? "1" : "0";
        case TIniValueForm::Number:
            return v.IsEmptyOrNull() ? "0" : IniNormalisedDecimals(FloatToStr(v.AsFloat(), fs), fs);
        case TIniValueForm::Refused:
            break;
    }
    // Raised for refused types, naming table, column and type, so that a column is not dropped
    // silently.
    throw Exception("(Exception)TDatasetHelper.DatasetToMemINI - Dataset " + field.DataSet().Name() +
                    " contains unknown field type " + field.FieldName() + " (" +
                    std::string(FieldTypeName(field.DataType())) + ")");
}

}  // namespace

TFormatSettings QuoteFileFormatSettings() {
    TFormatSettings fs = FormatSettings();
    fs.DateSeparator = '/';
    fs.DecimalSeparator = '.';
    fs.ShortDateFormat = "yyyy/mm/dd";
    return fs;
}

// Dates go with the floating-point numbers because they are stored as day numbers, not as
// formatted dates. Types outside the list end in Refused too.
TIniValueForm IniValueForm(TFieldType type) {
    switch (type) {
        case TFieldType::ftString:
        case TFieldType::ftMemo:  // text of any length, held as UTF-8
            return TIniValueForm::Text;
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftLargeUint:
            return TIniValueForm::Integer;
        case TFieldType::ftBoolean:
            return TIniValueForm::Boolean;
        case TFieldType::ftFloat:
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
            return TIniValueForm::Number;
        case TFieldType::ftUnknown:
        case TFieldType::ftBlob:
            break;
    }
    return TIniValueForm::Refused;
}

std::string EncodeIniValue(std::string_view value) {
    // Plain text that happens to begin with the start mark is encoded as well, or reading would
    // mistake it for an encoded value. "a", a line feed and "b" become "=?UTF-8?B?YQpi?=".
    if (value.find_first_of("\r\n") == std::string_view::npos && value.substr(0, kEncodedValueStart.size()) != kEncodedValueStart)
        return std::string(value);
    std::string out(kEncodedValueStart);
    out += EncodeBase64(value);
    out += kEncodedValueEnd;
    return out;
}

std::string DecodeIniValue(std::string_view stored) {
    const std::size_t fixed = kEncodedValueStart.size() + kEncodedValueEnd.size();
    // The length test keeps the two marks from sharing a character: "=?UTF-8?B?=" begins and ends
    // correctly but has 11 characters, fewer than 12, and is returned as it stands.
    if (stored.size() < fixed || stored.substr(0, kEncodedValueStart.size()) != kEncodedValueStart ||
        stored.substr(stored.size() - kEncodedValueEnd.size()) != kEncodedValueEnd)
        return std::string(stored);
    std::string bytes;
    // The Base64 part is what lies between the marks: 16 characters in all leave 16 - 12 = 4. If
    // it does not decode, the stored text is taken literally.
    if (!DecodeBase64(stored.substr(kEncodedValueStart.size(), stored.size() - fixed), bytes))
        return std::string(stored);
    return bytes;
}

void TDatasetHelper::DatasetToMemINI(TDataSet& DS, TMemIniFile& MemINI, std::string_view NotNullValues,
                                     const TIniValueTransform& EncryptionFunction) {
    // Takes the process-wide format at the time of the call, so the decimal mark written follows
    // that setting.
    DatasetToMemINI(DS, MemINI, NotNullValues, EncryptionFunction, FormatSettings());
}

void TDatasetHelper::DatasetToMemINI(TDataSet& DS, TMemIniFile& MemINI, std::string_view NotNullValues,
                                     const TIniValueTransform& EncryptionFunction, const TFormatSettings& fs) {
    if (DS.Name().empty()) throw Exception("(Exception)TDatasetHelper.DatasetToMemINI - Dataset MUST have a name.");
    const std::vector<std::string> notNull = IniNotNullNames(NotNullValues);
    const std::string prefix = IniSectionPrefix(DS);
    // Set up before the first row is visited, so rows hidden by the filter are written too.
    TUnfilteredWalk walk(DS);
    for (const std::string& section : MemINI.ReadSections())
        if (section.compare(0, prefix.size(), prefix) == 0) MemINI.EraseSection(section);

    // Trimmed in the same way as the reader trims its keys; position i matches field i.
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(DS.FieldCount()));
    for (int i = 0; i < DS.FieldCount(); ++i) keys.push_back(Trim(DS.Fields(i).FieldName()));
    int n = 0;
    for (DS.First(); !DS.Eof(); DS.Next()) {
        if (!IniRowQualifies(DS, notNull)) continue;
        const std::string section = IniRowSection(prefix, n);
        for (int i = 0; i < DS.FieldCount(); ++i) {
            std::string text = IniFieldText(DS.Fields(i), fs);
            // Comes before encoding, since a transform may itself produce line breaks that the INI
            // line could not hold.
            if (EncryptionFunction) text = EncryptionFunction(text);
            MemINI.WriteString(section, keys[static_cast<std::size_t>(i)], EncodeIniValue(text));
        }
        // Counts written rows only: of three rows with the second left out, the third becomes
        // "-1", and the reader finds no gap.
        ++n;
    }
}

void TDatasetHelper::INItoDataset(const TMemIniFile& MemINI, TDataSet& DS, std::string_view NotNullValues,
                                  const TIniValueTransform& DecryptionFunction) {
    INItoDataset(MemINI, DS, NotNullValues, DecryptionFunction, FormatSettings());
}

void TDatasetHelper::INItoDataset(const TMemIniFile& MemINI, TDataSet& DS, std::string_view NotNullValues,
                                  const TIniValueTransform& DecryptionFunction, const TFormatSettings& fs) {
    if (DS.Name().empty()) throw Exception("(Exception)TDatasetHelper.INItoDataset - Dataset MUST have a name.");
    const std::vector<std::string> notNull = IniNotNullNames(NotNullValues);
    const std::string prefix = IniSectionPrefix(DS);
    TUnfilteredWalk walk(DS);
    for (int n = 0;; ++n) {
        const std::string section = IniRowSection(prefix, n);
        if (!MemINI.SectionExists(section)) break;
        // A section left out here does not end the walk; the next number is still tried.
        if (!IniSectionQualifies(MemINI, section, notNull)) continue;
        DS.Append();
        for (int i = 0; i < DS.FieldCount(); ++i) {
            TField& field = DS.Fields(i);
            const std::string key = Trim(field.FieldName());
            // The column stays null, and a type that cannot be stored is no error as long as its
            // key is absent.
            if (!MemINI.ValueExists(section, key)) continue;
            const TIniValueForm form = IniValueForm(field.DataType());
            if (form == TIniValueForm::Refused)
                throw Exception("(Exception)TDatasetHelper.INItoDataset - Dataset " + DS.Name() +
                                " contains unknown field type " + field.FieldName());
            // Decoding precedes decryption, the reverse of writing. The trims also remove blanks
            // and line breaks at the ends of a decoded value.
            std::string text = Trim(DecodeIniValue(Trim(MemINI.ReadString(section, key, ""))));
            if (DecryptionFunction) text = Trim(DecryptionFunction(text));
            switch (form) {
                case TIniValueForm::Text:
                    field.SetAsString(text);
                    break;
                case TIniValueForm::Integer:
                    if (!text.empty()) field.SetAsInteger(IniTextAsInteger(text, field.DataType()));
                    break;
                case TIniValueForm::Boolean:
                    // Anything other than "1", including empty text, reads as false.
                    field.SetAsBoolean(text == "1");
                    break;
                case TIniValueForm::Number:
                    // Empty text leaves the column null instead of failing to parse.
                    if (!text.empty()) {
                        const double v = StrToFloat(IniNormalisedDecimals(text, fs), fs);
                        if (field.DataType() == TFieldType::ftFloat)
                            field.SetAsFloat(v);
                        else
                            field.SetAsDateTime(v);
                    }
                    break;
                case TIniValueForm::Refused:
                    break;
            }
        }
        DS.Post();
    }
}

}  // namespace vx
