#pragma once
// Rows of a named memory table as INI sections "<TABLE>-<n>" and back: the form in
// which the quote file (and the legacy export tool) stores the quote's tables.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dataset.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"

namespace vx {

// The format the quote files and the VXP document are written in: the process-wide
// format with decimal ".", date separator "/" and short dates "yyyy/mm/dd". A copy, so
// that the process-wide format stays as it is.
TFormatSettings QuoteFileFormatSettings();

// How a column's value is written and read back.
enum class TIniValueForm {
    Text,     // the text as it is; read back trimmed
    Integer,  // decimal text, null as empty
    Boolean,  // "1" or "0", null as "0"
    Number,   // a double (dates as day numbers) in the general form, null as "0"
    Refused,  // cannot be stored
};

TIniValueForm IniValueForm(TFieldType type);

// The declared column types of the quote tables of application.s3db, each with the
// field type the data layer gives it and so its form in a quote file. A quote table
// whose column has a declared type missing here is a schema the quote file does not
// know (a test checks the shipped database against this table).
struct TDeclaredColumnForm {
    std::string_view Declared;  // lower case, without a length
    TFieldType Field;
    TIniValueForm Form;
};
inline constexpr std::array<TDeclaredColumnForm, 8> kDeclaredColumnForms{{
    {"varchar", TFieldType::ftString, TIniValueForm::Text},
    {"smallint", TFieldType::ftSmallint, TIniValueForm::Integer},
    {"integer", TFieldType::ftInteger, TIniValueForm::Integer},
    {"bigint", TFieldType::ftLargeint, TIniValueForm::Integer},
    {"unsigned bigint", TFieldType::ftLargeUint, TIniValueForm::Integer},
    {"boolean", TFieldType::ftBoolean, TIniValueForm::Boolean},
    {"double", TFieldType::ftFloat, TIniValueForm::Number},
    {"datetime", TFieldType::ftDateTime, TIniValueForm::Number},
}};

// INI values are one line each and trimmed when read. A value holding a line break
// (or one that begins like the encoded form) is stored as "=?UTF-8?B?<Base64>?=",
// every other value as it is; DecodeIniValue turns the stored form back. Writers of
// quote-file values apply EncodeIniValue last, readers DecodeIniValue first.
std::string EncodeIniValue(std::string_view value);
std::string DecodeIniValue(std::string_view stored);

// A text-to-text function applied to every value (the quote file's value encryption);
// an empty function is no transform.
using TIniValueTransform = std::function<std::string(const std::string&)>;

class TDatasetHelper {
public:
    TDatasetHelper() = delete;

    // Writes every row of DS (its filter switched off meanwhile) into MemINI as the
    // sections "<NAME>-<n>", n counting the rows written, after erasing every section
    // whose name begins with the upper-case table name (case-sensitive). Rows where a
    // column of NotNullValues (comma-separated names) is null or empty are left out.
    // Numbers and dates are written in fs. DS ends on its first row, its filter switch
    // as it was. Raises vx::Exception for a table without a name or a column that
    // cannot be stored; sections written before stay.
    static void DatasetToMemINI(TDataSet& DS, TMemIniFile& MemINI, std::string_view NotNullValues,
                                const TIniValueTransform& EncryptionFunction, const TFormatSettings& fs);
    static void DatasetToMemINI(TDataSet& DS, TMemIniFile& MemINI, std::string_view NotNullValues,
                                const TIniValueTransform& EncryptionFunction = {});

    // Appends one row to DS for each section "<NAME>-0", "<NAME>-1", ... up to the
    // first missing number, leaving out sections where a key of NotNullValues is
    // missing or blank. Keys that name no column are ignored; columns without a key
    // stay null. Raises vx::Exception for a table without a name or a key of a column
    // that cannot be stored, and EConvertError for a number that does not parse.
    static void INItoDataset(const TMemIniFile& MemINI, TDataSet& DS, std::string_view NotNullValues,
                             const TIniValueTransform& DecryptionFunction, const TFormatSettings& fs);
    static void INItoDataset(const TMemIniFile& MemINI, TDataSet& DS, std::string_view NotNullValues,
                             const TIniValueTransform& DecryptionFunction = {});
};

}  // namespace vx
