/*
 * Holds one client's row of table CRM as a cache of column texts, gives typed access to it by
 * property index, and writes it back. Every typed getter goes through GetPropertyValue and every
 * typed setter through SetPropertyValue and StoreText; the row is read by GUID when the cache is
 * first needed. Setters change just the cache and raise changed_, so nothing reaches the store
 * until Save. The number and GUID must be set before any values, because a different one empties
 * the cache. GetAllUsers fills the caches of all clients from one query instead.
 */
#include "foundation/crmuser.h"

#include <algorithm>

#include "foundation/crmstoreinternal.h"
#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/formatsettings.h"

namespace vx {

namespace {

// Maps a property index to its position in kCRMAttributes, built at compile time so that a lookup
// needs no search. -1 marks an index without a property; where an index occurs twice, the first
// entry wins.
constexpr std::array<short, kCRMPropertyMaxIndex + 1> kSlots = [] {
    std::array<short, kCRMPropertyMaxIndex + 1> slots{};
    for (auto& s : slots) s = -1;
    for (std::size_t i = 0; i < kCRMAttributes.size(); ++i) {
        int idx = kCRMAttributes[i].Index;
        if (idx >= 0 && slots[static_cast<std::size_t>(idx)] < 0) slots[static_cast<std::size_t>(idx)] = static_cast<short>(i);
    }
    return slots;
}();

// The first maxLen letters of a UTF-8 text (a letter is never cut in half).
std::string CutToLetters(std::string text, int maxLen) {
    // A text never has more letters than bytes, so one of at most maxLen bytes needs no counting.
    // A maxLen of 0 or less means no limit.
    if (maxLen <= 0 || text.size() <= static_cast<std::size_t>(maxLen)) return text;
    int letters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a letter and are not counted. The cut falls on the
        // first byte of letter maxLen + 1: "ëlise" with maxLen 2 counts ë at byte 0 and l at byte
        // 2, then cuts at byte 3, leaving "ël".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (letters == maxLen) {
            text.resize(i);
            break;
        }
        ++letters;
    }
    return text;
}

// A stored value as cache text.
std::string CellText(const TValue& v) {
    switch (v.Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null: return {};
        case TValueKind::Boolean: return v.AsBoolean() ? "1" : "0";
        case TValueKind::Integer: return IntToStr(v.AsInteger());
        case TValueKind::Float:
        // A date-time is kept as its day number in text form, which GetDateTimeValue parses back.
        case TValueKind::DateTime: return FloatToStr(v.AsFloat());
        case TValueKind::Text: return *v.TextPtr();
    }
    return {};
}

}  // namespace

const CRMAttribute* FindCRMAttribute(int index) {
    if (index < 0 || index > kCRMPropertyMaxIndex) return nullptr;
    short slot = kSlots[static_cast<std::size_t>(index)];
    return slot < 0 ? nullptr : &kCRMAttributes[static_cast<std::size_t>(slot)];
}

// Properties can share a column; the first one in table order is answered. The scan ignores case,
// unlike the index lookup it uses no prepared table.
const CRMAttribute* FindCRMColumn(std::string_view column) {
    for (const CRMAttribute& a : kCRMAttributes) {
        if (SameText(a.FieldName, column)) return &a;
    }
    return nullptr;
}

// Lets the store fill records it reads in bulk.
struct TCRMUserAccess {
    static void Fill(TCRMUser& user, TDataSet& row) {
        // Takes every column of the current row, CRMID and GUID included, and replaces the whole
        // cache. changed_ is left alone, as loaded values are not changes.
        std::vector<TCRMUser::TCacheEntry> entries;
        entries.reserve(static_cast<std::size_t>(row.FieldCount()));
        for (int i = 0; i < row.FieldCount(); ++i) {
            entries.push_back({row.Fields(i).FieldName(), CellText(row.Fields(i).Value())});
        }
        user.FillCache(std::move(entries));
    }
};

TCRMUser::TCRMUser() = default;

// Gives the client its number and GUID but inserts no row; that happens in Save, once a property
// has been set.
std::unique_ptr<TCRMUser> TCRMUser::CreateNewUser() {
    auto user = std::make_unique<TCRMUser>();
    user->SetCRMID(GetNewCRMID());
    user->SetGUID(NewGUIDString());
    return user;
}

TCRMUser::~TCRMUser() {
    // Unsaved changes are only logged here, not written: the caller has to call Save before
    // letting the client go.
    if (changed_) {
        LogMessage(Format("Exception(TCRMUser.Destroy) the changes of client %d were not saved", {
                                                                                                    static_cast<long long>(crmId_)}));
    }
}

void TCRMUser::SetCRMID(std::int64_t value) {
    // The cached texts belong to the former client number, so a different number drops them;
    // setting the same one again keeps them.
    if (value != oldCrmId_) ClearCache();
    crmId_ = value;
    oldCrmId_ = value;
}

void TCRMUser::SetGUID(std::string value) {
    if (value != oldGuid_) ClearCache();
    oldGuid_ = value;
    guid_ = std::move(value);
}

void TCRMUser::ClearCache() {
    cache_.clear();
    cacheIndex_.clear();
}

void TCRMUser::FillCache(std::vector<TCacheEntry> entries) {
    ClearCache();
    cache_ = std::move(entries);
    // The index holds positions, not pointers, so it stays valid when StoreText appends to cache_.
    // Of two columns with the same name, emplace keeps the first.
    for (std::size_t i = 0; i < cache_.size(); ++i) cacheIndex_.emplace(cache_[i].Name, i);
}

const std::string* TCRMUser::FindCached(std::string_view column) const {
    auto it = cacheIndex_.find(column);
    return it == cacheIndex_.end() ? nullptr : &cache_[it->second].Text;
}

std::string* TCRMUser::FindCachedForWrite(std::string_view column) {
    auto it = cacheIndex_.find(column);
    return it == cacheIndex_.end() ? nullptr : &cache_[it->second].Text;
}

const std::string* TCRMUser::CachedText(const CRMAttribute& attribute) {
    // A loaded cache holds every column of the row, so only an empty one is loaded;
    // loading again would drop the values set since.
    if (cache_.empty()) LoadCachedValues();
    return FindCached(attribute.FieldName);
}

bool TCRMUser::LoadCachedValues() {
    ClearCache();
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        TQueryHandle q = AcquireQuery();
        q->SetConnection(c);
        q->SetSQL("select * from CRM where GUID = :GUID order by CRMID limit 1");
        q->ParamByName("GUID").SetAsString(guid_);
        q->Open();
        if (!q->IsEmpty()) {
            TCRMUserAccess::Fill(*this, *q);
        } else {
            std::vector<TCacheEntry> entries;
            // A client without a row gets every column with an empty text. The cache is then not
            // empty, so later reads don't query again, and Save finds the full set of columns to
            // insert.
            for (const TFieldDef& d : q->FieldDefs()) entries.push_back({d.Name, std::string()});
            FillCache(std::move(entries));
        }
        return true;
    } catch (const std::exception& e) {
        // Left empty after a failure, so the next read tries the store again.
        ClearCache();
        LogMessage(std::string("Exception(TCRMUser.LoadCachedValues) ") + e.what());
        return false;
    }
}

std::optional<std::string> TCRMUser::GetPropertyValue(int index) {
    const CRMAttribute* a = FindCRMAttribute(index);
    if (!a) return std::nullopt;
    const std::string* text = CachedText(*a);
    if (!text) return std::nullopt;
    // The default only stands in for the answer; the cache keeps the empty text, and Save writes
    // that.
    if (text->empty() && !a->DefaultValue.empty()) return std::string(a->DefaultValue);
    return *text;
}

void TCRMUser::StoreText(const CRMAttribute& attribute, std::string text) {
    if (cache_.empty()) LoadCachedValues();
    if (std::string* cached = FindCachedForWrite(attribute.FieldName)) {
        // Setting the text already held is no change, so Save has nothing to do for it.
        if (*cached == text) return;
        *cached = std::move(text);
    } else {
        // The row could not be read: the value waits in the cache for the save.
        cacheIndex_.emplace(std::string(attribute.FieldName), cache_.size());
        cache_.push_back({std::string(attribute.FieldName), std::move(text)});
    }
    changed_ = true;
}

void TCRMUser::SetPropertyValue(int index, const TValue& value) {
    const CRMAttribute* a = FindCRMAttribute(index);
    if (!a) return;
    std::string text;
    switch (value.Kind()) {
        // Only texts are cut to the property's length; numbers, dates and Booleans are stored in
        // full, and Null becomes an empty text.
        case TValueKind::Text: text = CutToLetters(*value.TextPtr(), a->MaxLen); break;
        default: text = CellText(value); break;
    }
    StoreText(*a, std::move(text));
}

std::string TCRMUser::GetStringValue(int index) {
    std::optional<std::string> v = GetPropertyValue(index);
    return v ? Trim(*v) : std::string();
}

void TCRMUser::SetStringValue(int index, std::string_view value) { SetPropertyValue(index, TValue(Trim(value))); }

int TCRMUser::GetIntegerValue(int index) {
    std::optional<std::string> v = GetPropertyValue(index);
    int result = -1;
    // Missing, empty and unreadable texts all give -1, so a stored -1 can't be told from them.
    if (!v || !TryStrToInt(Trim(*v), result)) return -1;
    return result;
}

void TCRMUser::SetIntegerValue(int index, int value) { SetPropertyValue(index, TValue(value)); }

double TCRMUser::GetFloatValue(int index) {
    std::optional<std::string> v = GetPropertyValue(index);
    if (!v) return -1;
    return StrToFloatTolerant(Trim(*v), -1);
}

void TCRMUser::SetFloatValue(int index, double value) { SetPropertyValue(index, TValue(value)); }

TDateTime TCRMUser::GetDateTimeValue(int index) {
    std::optional<std::string> v = GetPropertyValue(index);
    if (!v) return 0;
    return StrToFloatTolerant(Trim(*v), 0);
}

void TCRMUser::SetDateTimeValue(int index, TDateTime value) {
    // Day 0 is no date: kept empty, so that the row holds NULL.
    if (value == 0) {
        SetPropertyValue(index, TValue(std::string()));
        return;
    }
    SetPropertyValue(index, TValue::FromDateTime(value));
}

char TCRMUser::GetCharValue(int index) {
    std::optional<std::string> v = GetPropertyValue(index);
    // A blank stands for a missing or empty value. The text is not trimmed here, unlike in the
    // other getters.
    if (!v || v->empty()) return ' ';
    return (*v)[0];
}

void TCRMUser::SetCharValue(int index, char value) { SetPropertyValue(index, TValue(std::string(1, value))); }

bool TCRMUser::GetBooleanValue(int index) {
    std::optional<std::string> v = GetPropertyValue(index);
    if (!v) return false;
    std::string t = Trim(*v);
    return t == "1" || SameText(t, "True");
}

void TCRMUser::SetBooleanValue(int index, bool value) { SetPropertyValue(index, TValue(value)); }

std::string TCRMUser::UserDescription() {
    const TDateTime dob = DateOfBirth();
    // Without a date of birth the description ends in "()", not in the date of day 0.
    const std::string date = dob == 0 ? std::string() : DateToStr(dob);
    return Format("%s %s %s (%s)", {TitleIDToStr(Title()), Firstname(), Surname(), date});
}

void TCRMUser::Save() {
    auto log = [](const std::string& why) { LogMessage("Exception(TCRMUser.UpdateUserToDB) " + why); };
    // Used only ahead of the try block, whose handler does its own logging; each failure is thus
    // logged once.
    auto fail = [&](const std::string& why) {
        log(why);
        throw EDatabaseError(why);
    };
    if (!changed_) return;
    if (guid_.empty()) fail("The client has no GUID.");
    TSQLiteConnection* c = CRMStoreConnection();
    if (!c) fail("Database not connected.");
    // LoadCachedValues also succeeds when the client has no row yet, so only a database error ends
    // the save here.
    if (cache_.empty() && !LoadCachedValues()) fail("The client's row could not be read.");
    try {
        // Opened before the select below, so that no other writer can add or remove the row
        // between looking for it and writing it. An exception before Commit rolls back and leaves
        // changed_ set, so Save can be called again.
        TCRMTransaction tx(*c);
        std::vector<std::pair<std::string, TValue>> values;
        values.reserve(cache_.size());
        for (const TCacheEntry& e : cache_) {
            // These two identify the row and are set by the statements below, from the members
            // rather than from the cache.
            if (SameText(e.Name, "CRMID") || SameText(e.Name, "GUID")) continue;
            const TFieldDef* column = CRMStoreColumn(e.Name);
            if (!column) continue;
            values.emplace_back(column->Name, CRMColumnValue(column->DataType, e.Text));
        }
        TQueryHandle q = AcquireQuery();
        q->SetConnection(c);
        q->SetSQL("select CRMID from CRM where GUID = :GUID order by CRMID limit 1");
        q->ParamByName("GUID").SetAsString(guid_);
        q->Open();
        std::int64_t id = 0;
        if (!q->IsEmpty()) {
            // The client's own number wins over the stored one: with crmId_ 15 and a row numbered
            // 12, the update renumbers the row to 15. Without a number above 0 the row keeps its
            // own.
            id = crmId_ > 0 ? crmId_ : q->Fields(0).AsInteger();
            std::string sql = "update CRM set CRMID = :CRMID";
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Parameters are named by position, so the third value is :V2; the binding loop
                // below must walk values in the same order.
                sql += ", " + QuoteIdentifier(values[i].first) + " = :V" + IntToStr(static_cast<std::int64_t>(i));
            }
            sql += " where GUID = :GUID";
            q->SetSQL(std::move(sql));
            q->ParamByName("CRMID").SetAsInteger(id);
            q->ParamByName("GUID").SetAsString(guid_);
            for (std::size_t i = 0; i < values.size(); ++i) {
                q->ParamByName("V" + IntToStr(static_cast<std::int64_t>(i))).SetValue(values[i].second);
            }
            q->ExecSQL();
        } else {
            values.emplace_back("GUID", TValue(guid_));
            // crmId_ is only a wish: if it is taken, the row gets a new number, and id holds the
            // one really used.
            id = InsertCRMRow(*c, crmId_, CRMNumberFloor(), values);
        }
        tx.Commit();
        // Set only after the commit, and directly: SetCRMID would empty the cache when the insert
        // gave another number.
        crmId_ = oldCrmId_ = id;
        NoteCRMNumber(id);
        if (std::string* t = FindCachedForWrite("CRMID")) *t = IntToStr(id);
        if (std::string* t = FindCachedForWrite("GUID")) *t = guid_;
        changed_ = false;
    } catch (const std::exception& e) {
        log(e.what());
        throw;
    }
}

TCRMUserList TCRMUser::GetAllUsers() {
    TCRMUserList users;
    try {
        TSQLiteConnection* c = CRMStoreConnection();
        if (!c) throw EDatabaseError("Database not connected.");
        TQueryHandle q = AcquireQuery();
        q->SetConnection(c);
        q->Open("select * from CRM order by Surname, CRMID");
        // Looked up once ahead of the loop; both fields then give the values of whichever row is
        // current.
        TField& id = q->FieldByName("CRMID");
        TField& guid = q->FieldByName("GUID");
        for (q->First(); !q->Eof(); q->Next()) {
            auto user = std::make_unique<TCRMUser>();
            user->SetCRMID(id.AsInteger());
            user->SetGUID(guid.AsString());
            // Has to follow SetCRMID and SetGUID, which would clear the filled cache. With it
            // filled, reading a property needs no query per client.
            TCRMUserAccess::Fill(*user, *q);
            users.push_back(std::move(user));
        }
    } catch (const std::exception& e) {
        // A failure is logged, not raised: the caller gets the clients read up to then, possibly
        // none.
        LogMessage(std::string("Exception(TCRMUser.GetAllUsers) ") + e.what());
    }
    return users;
}

}  // namespace vx
