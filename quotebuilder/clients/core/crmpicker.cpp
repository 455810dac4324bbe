/*
 * Turns the client store's rows into the list a picker shows, narrows that list by search text and
 * keeps the choice. LoadCRMPickerRows reads the rows already sorted; BuildCRMPickerItems walks
 * them once and opens a letter header wherever the letter changes, so it depends on that order.
 * CRMPickerItemsMatching answers by item index, so its result fits just the item vector it was
 * given. Display texts come through hooks, and occupation texts pass through a cache in front of
 * the product model.
 */
#include "quotebuilder/clients/core/crmpicker.h"

#include <algorithm>
#include <exception>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbcache.h"
#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "platform/sqlite.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"

namespace vx {

namespace {

// Sorting on the upper-cased aliases puts "adams" between "Abel" and "Brown"; a plain binary sort
// would put it after both and lead to a second A header.
constexpr const char* kPickerSQL =
    "select  CRMID, GUID, ID, Title, Occupation, Firstname, Upper(FirstName) as UFirstname, Surname, "
    "Upper(Surname) as USurname, DateOfBirth, IsLegalEntity, LegalEntityRegNumber from CRM order by USurname, "
    "UFirstname";

// When the integer read raises, the cell's text is parsed instead; null and text that is no number
// both give missing.
int CellInt(const TField& f, int missing) {
    if (f.IsNull()) return missing;
    try {
        return static_cast<int>(f.AsInteger());
    } catch (const std::exception&) {
        return StrToIntDef(Trim(f.AsString()), missing);
    }
}

// Compares the cell as text: 1, -1 and True in any case count as set, while null and other texts
// such as "yes" or "2" give false.
bool CellBool(const TField& f) {
    if (f.IsNull()) return false;
    const std::string t = Trim(f.AsString());
    return t == "1" || SameText(t, "True") || t == "-1";
}

// An unreadable date becomes 0, the same as no birth date, so one bad cell does not end the whole
// load.
TDateTime CellDate(const TField& f) {
    if (f.IsNull()) return 0;
    try {
        return f.AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// The first character of a name (a whole UTF-8 sequence), upper-cased.
std::string HeaderLetter(const std::string& name) {
    std::size_t len = 1;
    // Plain char may be signed, and a lead byte such as 0xC3 would then be negative and fail the
    // tests below. As unsigned it gives a length of 2.
    const auto lead = static_cast<unsigned char>(name[0]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    return UpperCase(name.substr(0, std::min(len, name.size())));
}

}  // namespace

void LoadCRMPickerRows(std::vector<TCRMPickerRow>& rows) {
    TDBEngine* store = TCRMUser::GetCRMDBObject();
    TSQLiteConnection* connection = store ? store->DBConnector() : nullptr;
    if (!connection) throw Exception("The client store is not connected.");
    TQuery q(connection);
    q.Open(kPickerSQL);
    for (q.First(); !q.Eof(); q.Next()) {
        TCRMPickerRow r;
        r.CRMID = q.FieldByName("CRMID").AsInteger();
        r.GUID = q.FieldByName("GUID").AsString();
        r.ID = Trim(q.FieldByName("ID").AsString());
        r.Title = CellInt(q.FieldByName("Title"), -1);
        r.Occupation = CellInt(q.FieldByName("Occupation"), -1);
        r.Firstname = Trim(q.FieldByName("Firstname").AsString());
        // Trimming turns a surname of blanks into an empty one, which BuildCRMPickerItems passes
        // over in the person list.
        r.Surname = Trim(q.FieldByName("Surname").AsString());
        r.DateOfBirth = CellDate(q.FieldByName("DateOfBirth"));
        r.IsLegalEntity = CellBool(q.FieldByName("IsLegalEntity"));
        r.LegalEntityRegNumber = Trim(q.FieldByName("LegalEntityRegNumber").AsString());
        rows.push_back(std::move(r));
    }
}

std::string CRMOccupationDescription(int occupationCode) {
    static constexpr std::string_view kSection = "GetOccupationDescCRM";
    const std::string key = std::to_string(occupationCode);
    std::string cached;
    if (TDBCache::GetDBCacheValue(kSection, key, cached)) return cached;
    try {
        TQuery q(&GetConnectorForDB(kProductModelDatabase));
        q.SetSQL("select OCCTXTENG from FPDOCCPF where OCCSEQNCE = :OCC");
        q.ParamByName("OCC").SetAsInteger(occupationCode);
        q.Open();
        // A code without a row is not cached, so the next call asks the database again; a row with
        // blank text is cached as empty.
        if (q.IsEmpty()) return {};
        const std::string text = Trim(q.Fields(0).AsString());
        TDBCache::SetDBCacheValue(kSection, key, text);
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

TCRMPickerTexts DefaultCRMPickerTexts() {
    TCRMPickerTexts t;
    t.TitleText = [](int code) { return TCRMUser::TitleIDToStr(code); };
    t.OccupationText = [](int code) { return CRMOccupationDescription(code); };
    t.DateText = [](TDateTime d) { return d == 0 ? std::string() : DateToStr(d); };
    return t;
}

std::vector<TCRMPickerItem> BuildCRMPickerItems(const std::vector<TCRMPickerRow>& rows, bool showLegalEntity,
                                                const TSelectedArray& excluded, const TCRMPickerTexts& texts) {
    std::vector<TCRMPickerItem> items;
    std::string lastLetter;
    for (const TCRMPickerRow& r : rows) {
        if (std::find(excluded.begin(), excluded.end(), static_cast<int>(r.CRMID)) != excluded.end()) continue;
        // The name that files the row also decides whether it appears: persons need a surname,
        // legal entities the flag and a Firstname. HeaderLetter reads the first byte, so empty
        // names must be gone before it.
        const std::string sortName = !showLegalEntity ? r.Surname : (r.IsLegalEntity ? r.Firstname : std::string());
        if (sortName.empty()) continue;
        const std::string letter = HeaderLetter(sortName);
        // Only the previous letter is remembered. Abel, adams, Brown give A, Abel, adams, B,
        // Brown; the header is added after the skips above, so none stands without a client.
        if (letter != lastLetter) {
            items.push_back({true, letter, {}, -1});
            lastLetter = letter;
        }
        TCRMPickerItem item;
        item.Tag = static_cast<int>(r.CRMID);
        if (showLegalEntity) {
            item.Text = r.Firstname;
            item.Detail = r.LegalEntityRegNumber;
        } else {
            const std::string title = texts.TitleText ? texts.TitleText(r.Title) : std::string();
            const std::string date = texts.DateText ? texts.DateText(r.DateOfBirth) : std::string();
            item.Text = Format("%s %s %s (%s)", {title, r.Firstname, r.Surname, date});
            item.Detail = texts.OccupationText ? texts.OccupationText(r.Occupation) : std::string();
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::string CRMClientDescription(const TCRMPickerRow& row, const TCRMPickerTexts& texts) {
    std::string out;
    auto add = [&out](const std::string& part) {
        const std::string t = Trim(part);
        if (t.empty()) return;
        if (!out.empty()) out += ' ';
        out += t;
    };
    // The blank test has to come before the brackets are added, because add would see "()" as text
    // and keep it.
    auto bracketed = [&](const std::string& part) {
        if (!Trim(part).empty()) add("(" + Trim(part) + ")");
    };
    if (row.IsLegalEntity) {
        add(row.Firstname);
        bracketed(row.LegalEntityRegNumber);
        return out;
    }
    add(texts.TitleText ? texts.TitleText(row.Title) : std::string());
    add(row.Firstname);
    add(row.Surname);
    // The date is tested here too, so a DateText hook is not called with 0.
    bracketed(row.DateOfBirth != 0 && texts.DateText ? texts.DateText(row.DateOfBirth) : std::string());
    return out;
}

std::vector<bool> CRMPickerItemsMatching(const std::vector<TCRMPickerItem>& items, std::string_view search) {
    std::vector<bool> keep(items.size(), true);
    if (search.empty()) return keep;
    const std::string wanted = FoldName(search);
    // Backwards, so that a header knows whether a client under it stays.
    bool clientBelow = false;
    // The decrement sits in the test because i is unsigned: the body sees size - 1 down to 0, and
    // an empty list skips it. For A, Abel, B, Brown and "bro", Brown and then B stay, Abel and
    // then A go.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i].IsHeader) {
            keep[i] = clientBelow;
            clientBelow = false;
        } else {
            keep[i] = FoldName(items[i].Text).find(wanted) != std::string::npos;
            clientBelow = clientBelow || keep[i];
        }
    }
    return keep;
}

void TCRMPickerChoice::ItemClicked(int tag) {
    if (tag > 0) Set(tag);
    else Clear();
}

// An emptied choice stays empty, so the host can tell "none" from "cancelled".
void TCRMPickerChoice::Cancel() {
    if (!selected_.empty()) selected_ = {-1};
}

}  // namespace vx
