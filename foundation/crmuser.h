#pragma once
// The client store (crm.s3db, table CRM) and its clients. A TCRMUser stands for one
// row: its values are read once into a cache of texts, offered as typed indexed
// properties made from crmproperties.def, and written back by an explicit Save.
// The class methods own the store: mounting, the table and its columns, the one-time
// import of the old client file, client numbers, searches and descriptions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "platform/value.h"

namespace vx {

class TDBEngine;

// The column types of table CRM.
enum class TCRMFieldType : unsigned char { String, Integer, Boolean, Float, DateTime };
// How a property reads and writes; Key: GUID and CRMID, which have their own accessors.
enum class TCRMPropKind : unsigned char { Key, Text, Integer, Double, DateTime, Character, Boolean };

// The description of one client column, tied to a property of TCRMUser.
struct CRMAttribute {
    int Index;  // property index 0..51; -1 for GUID and CRMID
    std::string_view Name;
    TCRMPropKind Kind;
    std::string_view FieldName;
    TCRMFieldType FieldType;
    int MaxLen;  // string columns only; 255 when declared as 0
    bool NotNull;  // declared as required; nothing checks it
    std::string_view DefaultValue;  // read when the stored text is empty
    std::string_view LumoraDataField;  // the quote model's column of the same value
    bool LegalEntityOnly;
};

inline constexpr std::array kCRMAttributes{
#define VX_CRM_PROPERTY(idx, name, kind, column, ft, len, nn, def, qc, le)                                   \
    CRMAttribute{idx,                                                                                        \
                 #name,                                                                                      \
                 TCRMPropKind::kind,                                                                         \
                 column,                                                                                     \
                 TCRMFieldType::ft,                                                                          \
                 TCRMFieldType::ft == TCRMFieldType::String && (len) <= 0 ? 255 : (len),                     \
                 nn,                                                                                         \
                 def,                                                                                        \
                 qc,                                                                                         \
                 le},
#include "foundation/crmproperties.def"
};
static_assert(kCRMAttributes.size() == 54, "52 client properties and the two keys");

// Property indexes by name: TCRMProp::Surname == 3.
namespace TCRMProp {
#define VX_CRM_PROPERTY(idx, name, kind, column, ft, len, nn, def, qc, le) inline constexpr int name = idx;
#include "foundation/crmproperties.def"
}  // namespace TCRMProp

inline constexpr int kCRMPropertyMaxIndex = 51;

// The attribute of a property index; nullptr for an index no property has.
const CRMAttribute* FindCRMAttribute(int index);
// The attribute of a column of CRM (without case; the first property that names it).
const CRMAttribute* FindCRMColumn(std::string_view column);

using TCRMIDArray = std::vector<std::int64_t>;
using TCRMConvertCallBack = std::function<void(const std::string& Msg, bool Err, bool Done)>;

class TCRMUser;
using TCRMUserList = std::vector<std::unique_ptr<TCRMUser>>;

class TCRMUser {
public:
    // An empty client: number 0, no GUID, not changed, empty cache.
    TCRMUser();
    // The next client number and a new GUID; not changed, so dropping it stores nothing.
    static std::unique_ptr<TCRMUser> CreateNewUser();
    // Writes nothing: changes not saved are dropped, and the log says so.
    ~TCRMUser();
    TCRMUser(const TCRMUser&) = delete;
    TCRMUser& operator=(const TCRMUser&) = delete;

    std::int64_t CRMID() const { return crmId_; }
    // A value other than the one last set empties the cache (the row is read again).
    void SetCRMID(std::int64_t value);
    const std::string& GUID() const { return guid_; }
    void SetGUID(std::string value);
    bool Changed() const { return changed_; }
    // "%s %s %s (%s)": title, first name, surname, birth date in the process-wide
    // date format (empty when the client has none).
    std::string UserDescription();

    // The cached text of a property (its default when empty and it has one); none for
    // an index without a property or a column the row does not have.
    std::optional<std::string> GetPropertyValue(int index);
    // Stores the value as cache text (integers as digits, numbers and date-times in
    // general float form, Booleans "1"/"0", texts cut to the column's length) and
    // marks the client changed when the text differs.
    void SetPropertyValue(int index, const TValue& value);
    // Reads the row of the client's GUID into the cache (empty texts for every column
    // when there is none); false, with the cache empty, when the read fails.
    bool LoadCachedValues();

    // Typed access by index.
    std::string GetStringValue(int index);           // trimmed; empty when absent
    void SetStringValue(int index, std::string_view value);  // trimmed
    int GetIntegerValue(int index);                  // -1 when absent or not a number
    void SetIntegerValue(int index, int value);
    double GetFloatValue(int index);                 // -1 when absent; empty text 0
    void SetFloatValue(int index, double value);
    TDateTime GetDateTimeValue(int index);           // day number; 0 when absent
    void SetDateTimeValue(int index, TDateTime value);
    char GetCharValue(int index);                    // first character; a blank when absent
    void SetCharValue(int index, char value);
    bool GetBooleanValue(int index);                 // "1" and "True"; false when absent
    void SetBooleanValue(int index, bool value);

    // The named properties of crmproperties.def: Surname(), SetSurname(...) ...
#define VX_CRM_ACCESSOR_Key(idx, name)
#define VX_CRM_ACCESSOR_Text(idx, name)                                                                       \
    std::string name() { return GetStringValue(idx); }                                                        \
    void Set##name(std::string_view v) { SetStringValue(idx, v); }
#define VX_CRM_ACCESSOR_Integer(idx, name)                                                                    \
    int name() { return GetIntegerValue(idx); }                                                               \
    void Set##name(int v) { SetIntegerValue(idx, v); }
#define VX_CRM_ACCESSOR_Double(idx, name)                                                                     \
    double name() { return GetFloatValue(idx); }                                                              \
    void Set##name(double v) { SetFloatValue(idx, v); }
#define VX_CRM_ACCESSOR_DateTime(idx, name)                                                                   \
    TDateTime name() { return GetDateTimeValue(idx); }                                                        \
    void Set##name(TDateTime v) { SetDateTimeValue(idx, v); }
#define VX_CRM_ACCESSOR_Character(idx, name)                                                                  \
    char name() { return GetCharValue(idx); }                                                                 \
    void Set##name(char v) { SetCharValue(idx, v); }
#define VX_CRM_ACCESSOR_Boolean(idx, name)                                                                    \
    bool name() { return GetBooleanValue(idx); }                                                              \
    void Set##name(bool v) { SetBooleanValue(idx, v); }
#define VX_CRM_PROPERTY(idx, name, kind, column, ft, len, nn, def, qc, le) VX_CRM_ACCESSOR_##kind(idx, name)
#include "foundation/crmproperties.def"
#undef VX_CRM_ACCESSOR_Key
#undef VX_CRM_ACCESSOR_Text
#undef VX_CRM_ACCESSOR_Integer
#undef VX_CRM_ACCESSOR_Double
#undef VX_CRM_ACCESSOR_DateTime
#undef VX_CRM_ACCESSOR_Character
#undef VX_CRM_ACCESSOR_Boolean

    // Writes the row when the client is changed: an existing row of its GUID is
    // updated, else a row is inserted (its number taken inside the insert when the
    // client's is missing or taken, and the client then carries the new one). A row
    // that cannot be written (no GUID, no store, a database error) is logged and
    // raises, and the client stays changed.
    void Save();
    void UpdateUserToDB() { Save(); }

    // ---- The store ----

    // Mounts crm.s3db in the database folder: plain when the file begins with
    // "SQLite", else (also when it is missing, so a new store is created encrypted)
    // with the client-store password. True when connected.
    static bool InitilizeCRMDBStore();
    static bool FinalizeCRMDBStore();
    static TDBEngine* GetCRMDBObject();
    static bool DoesCRMTableExists();
    static bool CreateCRMTable();
    // Creates the table and adds every missing column; unless createOnly, imports
    // the old client file CRMDB.INI once (recorded in the store) into an empty table.
    static void ConvertCRMINItoDB(const TCRMConvertCallBack& convertCallback, bool createOnly);
    static void PrepareCRMDatabase() { ConvertCRMINItoDB(nullptr, true); }
    static bool HasCRMDBBeenConverted();  // mounted and at least one client
    static void SaveINIStore();

    static std::int64_t GetNewCRMID();
    // Inserts an empty client with the next number and a new GUID and answers its
    // number; raises when the insert failed.
    static std::int64_t NewCRMUser();
    static std::string GetCRMGUID(std::int64_t crmId);
    static bool DeleteCRMUser(std::int64_t crmId);
    // Names are compared folded (ASCII and Latin-1 letters), on both sides.
    static TCRMIDArray DoesCRMUserExists(std::string_view firstName, std::string_view surname, TDateTime dateOfBirth,
                                         std::string_view id);
    static TCRMIDArray DoesCRMUserExists2(std::string_view firstName, std::string_view surname,
                                          TDateTime dateOfBirth, std::string_view id);
    static TCRMIDArray DoesCRMLegalEntityExists(std::string_view legalEntityName,
                                                std::string_view legalEntityRegNumber);
    // Every client, ordered by surname, values already read.
    static TCRMUserList GetAllUsers();
    // The abbreviation of a title code from the application database, cached for the
    // run; empty when no title has the code or the read fails (logged).
    static std::string TitleIDToStr(int titleId);
    static std::string GetCRMUserDescription(std::int64_t crmId, bool showGender);

private:
    struct TCacheEntry {
        std::string Name;
        std::string Text;
    };
    const std::string* FindCached(std::string_view column) const;
    std::string* FindCachedForWrite(std::string_view column);
    void ClearCache();
    // The cached text of a column, loading the row when the column is not cached.
    const std::string* CachedText(const CRMAttribute& attribute);
    void StoreText(const CRMAttribute& attribute, std::string text);
    void FillCache(std::vector<TCacheEntry> entries);
    friend struct TCRMUserAccess;

    std::int64_t oldCrmId_ = -1;
    std::int64_t crmId_ = 0;
    std::string oldGuid_;
    std::string guid_;
    bool changed_ = false;
    std::vector<TCacheEntry> cache_;
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return CaseInsensitiveHash{}(s); }
    };
    struct TNameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
    };
    std::unordered_map<std::string, std::size_t, TNameHash, TNameEqual> cacheIndex_;
};

}  // namespace vx
