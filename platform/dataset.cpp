/*
 * Keeps table rows in memory behind a cursor that reads and changes one row at a time, with an
 * equality filter, lazily built indexes and an undo record. Fields hold no data: a read or write
 * goes through them to the current row, or to a buffer while a row is being inserted. Beside the
 * rows runs a list of ascending ids; the indexes store ids, so removing a row shifts positions
 * without touching index entries. With a filter on, the cursor counts within a sorted list of
 * passing storage positions. Code that changes rows has to bring ids, indexes, that list and the
 * cursor along.
 */
#include "platform/dataset.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>

namespace vx {

namespace {

// The place of a name is the numeric value of its TFieldType, since the two lookups cast between
// place and enum. A type that is added or moved in the enum needs the same change here.
constexpr std::array<std::string_view, 12> kTypeNames{
    "unknown", "string", "memo", "smallint", "integer", "largeint",
    "largeuint", "float", "boolean", "date", "datetime", "blob"};

// The cast to unsigned char is needed: where char is signed, a byte above 127 is negative, and
// std::isalpha is undefined for negative values other than EOF.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One shared Null, so that a read without a current row can return a reference that outlives the
// call.
const TValue& NullValue() {
    static const TValue v = TValue::Null();
    return v;
}

// True for a text that is empty or only blanks; a value without text gives false.
bool IsBlankText(const TValue& v) {
    const std::string* t = v.TextPtr();
    return t && Trim(*t).empty();
}

// The integer a text reads as once trimmed, as the value comparison reads it.
bool TextInteger(const std::string& t, std::int64_t& v) {
    // Key cells are short runs of digits: those are read here at once.
    const std::size_t n = t.size();
    // Eighteen digits give at most 999999999999999999, below the 64-bit maximum of about 9.22e18,
    // so the loop cannot overflow. Nineteen digits could, so longer texts go to the general
    // reader.
    if (n > 0 && n <= 18) {
        std::int64_t r = 0;
        std::size_t i = 0;
        for (; i < n; ++i) {
            // A character below '0' wraps round to a huge unsigned number, so the one comparison
            // with 9 rejects both sides: '7' gives 7, while a space (32 - 48) gives a value far
            // above 9.
            const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(t[i])) - '0';
            if (d > 9) break;
            r = r * 10 + static_cast<std::int64_t>(d);
        }
        // Only digits from end to end are settled here. "42 " stops at i = 2 with n = 3 and goes
        // on to the trimming below, as does "-5", which stops at 0.
        if (i == n) {
            v = r;
            return true;
        }
    }
    // Trimming moves two offsets and copies nothing. Control characters count as blanks too, being
    // below the space.
    std::size_t b = 0, e = t.size();
    while (b < e && static_cast<unsigned char>(t[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
    return TryStrToInt64(std::string_view(t).substr(b, e - b), v);
}

// VarCompareValue(cell, literal) == 0 for a cell that is not Null, without making
// a trimmed copy of a key text for every row.
bool CellMatches(const TValue& cell, const TValue& literal) {
    // A whole-number literal against an integer cell, or a text that reads as an integer, is
    // settled on 64-bit integers. A text such as "1.5" does not read that way and falls through to
    // the general comparison.
    if (const std::int64_t* n = literal.IntegerPtr()) {
        if (const std::string* t = cell.TextPtr()) {
            std::int64_t v;
            if (TextInteger(*t, v)) return v == *n;
        } else if (const std::int64_t* c = cell.IntegerPtr()) {
            return *c == *n;
        }
    }
    return VarCompareValue(cell, literal) == 0;
}

// Equal filter values: integers compared at once, the rest as values.
bool SameFilterValue(const TValue& a, const TValue& b) {
    const std::int64_t* x = a.IntegerPtr();
    const std::int64_t* y = b.IntegerPtr();
    if (x && y) return *x == *y;
    return a == b;
}

// A row above the last entry is appended without a search, which is the usual case for a fresh id.
// Duplicates are not looked for: a row already listed would be stored twice, so an edit removes
// the old entry before it adds the new one.
template <typename T>
void InsertSorted(std::vector<T>& list, T row) {
    if (list.empty() || list.back() < row) list.push_back(row);
    else list.insert(std::lower_bound(list.begin(), list.end(), row), row);
}

// Needs the ascending order that InsertSorted keeps. A row that is not in the list leaves it
// unchanged.
template <typename T>
void EraseSorted(std::vector<T>& list, T row) {
    auto it = std::lower_bound(list.begin(), list.end(), row);
    if (it != list.end() && *it == row) list.erase(it);
}

// Doubles inner quotes, so that ParseFilter reads the same text back: it's becomes 'it''s'.
std::string QuotedFilterText(const std::string& t) {
    std::string r = "'";
    for (char c : t) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

}  // namespace

std::string_view FieldTypeName(TFieldType type) { return kTypeNames[static_cast<std::size_t>(type)]; }

// The output is written only on a match; an unknown name returns false and leaves type as it was.
bool FieldTypeFromName(std::string_view name, TFieldType& type) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
        if (SameText(name, kTypeNames[i])) {
            type = static_cast<TFieldType>(i);
            return true;
        }
    }
    return false;
}

// Recognizes a declared column type by fragments of its name, so the order of the tests decides.
// The number after the parenthesis is read first and the name cut before it: "varchar(20)" leaves
// size 20 and "varchar", which holds "char" and gives ftString.
TFieldType FieldTypeFromDeclaredType(std::string_view declared, int& size) {
    size = 0;
    std::string d = LowerCase(Trim(declared));
    std::size_t paren = d.find('(');
    if (paren != std::string::npos) {
        std::size_t i = paren + 1;
        int n = 0;
        while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) n = n * 10 + (d[i++] - '0');
        size = n;
        d = Trim(d.substr(0, paren));
    }
    auto has = [&](std::string_view w) { return d.find(w) != std::string::npos; };
    if (d.empty()) return TFieldType::ftUnknown;
    // The wide and narrow integers come before the plain "int" test further down, which would also
    // match "bigint" and "smallint" and give them the wrong range. The unsigned test is first for
    // the same reason: "unsigned bigint" also contains "bigint".
    if (has("unsigned") && has("big")) return TFieldType::ftLargeUint;
    if (has("bigint") || has("int64") || d == "largeint") return TFieldType::ftLargeint;
    if (has("smallint") || has("int16") || has("tinyint")) return TFieldType::ftSmallint;
    if (has("bool") || d == "bit") return TFieldType::ftBoolean;
    if (has("datetime") || has("timestamp")) return TFieldType::ftDateTime;
    if (d == "date") return TFieldType::ftDate;
    if (has("int")) return TFieldType::ftInteger;
    if (has("char") || has("clob") || has("text") || has("string")) {
        // The length decides between the two text types: "varchar(20)" is a string, while "text"
        // or "varchar(max)", where no digit follows the parenthesis, has size 0 and becomes a
        // memo.
        return size > 0 ? TFieldType::ftString : TFieldType::ftMemo;
    }
    if (has("blob") || has("binary")) return TFieldType::ftBlob;
    if (has("real") || has("floa") || has("doub") || has("numeric") || has("decimal") ||
        has("money") || has("currency")) {
        // A precision is not a length: "numeric(10,2)" has put 10 into size by now, and that must
        // not be reported for a float column.
        size = 0;
        return TFieldType::ftFloat;
    }
    return TFieldType::ftMemo;
}

// ---------------------------------------------------------------------------------
// TField

const std::string& TField::FieldName() const { return ds_->defs_[static_cast<std::size_t>(index_)].Name; }
TFieldType TField::DataType() const { return ds_->defs_[static_cast<std::size_t>(index_)].DataType; }
int TField::Size() const { return ds_->defs_[static_cast<std::size_t>(index_)].Size; }
// The field follows the cursor, so the same field gives another value after a move. The reference
// points into a stored row, the insert buffer or the shared Null; copy the value before changing,
// moving or removing rows.
const TValue& TField::Value() const { return ds_->CellForRead(index_); }
std::string TField::AsString() const { return Value().AsString(); }
std::int64_t TField::AsInteger() const { return Value().AsInteger(); }
double TField::AsFloat() const { return Value().AsFloat(); }
TDateTime TField::AsDateTime() const { return Value().AsDateTime(); }
bool TField::AsBoolean() const { return Value().AsBoolean(); }
void TField::SetValue(const TValue& value) { ds_->WriteCell(index_, value); }

// ---------------------------------------------------------------------------------
// TDataSet

TDataSet::~TDataSet() = default;

// Does not return. Callers count on that: after a failed check they go on to use the index or
// pointer with no further test.
void TDataSet::RaiseError(const std::string& message) const {
    if (name_.empty()) throw EDatabaseError(message);
    throw EDatabaseError(name_ + ": " + message);
}

void TDataSet::CheckActive() const {
    if (!Active()) RaiseError("Cannot perform this operation on a closed dataset");
}

TField& TDataSet::Fields(int index) {
    if (index < 0 || index >= FieldCount()) RaiseError("List index out of bounds (" + IntToStr(index) + ")");
    return *fields_[static_cast<std::size_t>(index)];
}

const TField& TDataSet::Fields(int index) const { return const_cast<TDataSet*>(this)->Fields(index); }

// Close clears fieldsLive_ but keeps the field objects and the name map, so names stop resolving
// while the dataset is closed. An open with the same layout only has to set the flag again.
int TDataSet::FieldIndex(std::string_view name) const {
    if (!fieldsLive_) return -1;
    auto it = fieldIndex_.find(name);
    return it == fieldIndex_.end() ? -1 : it->second;
}

TField* TDataSet::FindField(std::string_view name) {
    int i = FieldIndex(name);
    return i < 0 ? nullptr : fields_[static_cast<std::size_t>(i)].get();
}

TField& TDataSet::FieldByName(std::string_view name) {
    TField* f = FindField(name);
    if (!f) RaiseError("Field '" + std::string(name) + "' not found");
    return *f;
}

const TField& TDataSet::FieldByName(std::string_view name) const {
    return const_cast<TDataSet*>(this)->FieldByName(name);
}

// The counter is static and so shared by the datasets of the process: two changes never get the
// same version, not even in different datasets. A remembered version that still matches therefore
// means unchanged content.
void TDataSet::NoteContentChange() {
    static std::atomic<std::uint64_t> lastChange{0};
    contentVersion_ = ++lastChange;
}

void TDataSet::SetDefs(std::vector<TFieldDef> defs) {
    defs_ = std::move(defs);
    BuildFields();
}

// Expects defs_ to hold the new columns already. The field objects are replaced, so pointers and
// references obtained from FindField or FieldByName dangle afterwards. What is tied to the old
// column numbers goes too: column indexes, key indexes and the parsed filter terms.
void TDataSet::BuildFields() {
    static std::atomic<std::uint64_t> lastVersion{0};
    structureVersion_ = ++lastVersion;
    fields_.clear();
    fieldIndex_.clear();
    fieldsLive_ = true;
    // The OpenWith that takes a layout sets layout_ again after this call. The other order would
    // lose it, and the next open with the same layout would rebuild the fields needlessly.
    layout_.reset();
    indexes_.clear();
    keyIndexes_.clear();
    termsCurrent_ = false;  // their column numbers belong to the old columns
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        fields_.push_back(std::unique_ptr<TField>(new TField(this, static_cast<int>(i))));
        fieldIndex_.emplace(defs_[i].Name, static_cast<int>(i));  // first of equal names wins
    }
}

void TDataSet::OpenWith(std::vector<TFieldDef> defs, std::vector<TRow> rows) {
    defs_ = std::move(defs);
    BuildFields();
    OpenRows(std::move(rows));
}

void TDataSet::OpenWith(const std::shared_ptr<const TFieldLayout>& layout, std::vector<TRow> rows) {
    // The same layout object as last time keeps the existing fields, so pointers to them and the
    // structure version survive a reopen. Identity counts, not content: an equal layout in another
    // object rebuilds the columns.
    if (layout_ != layout || defs_.size() != layout->Defs.size()) {
        defs_ = layout->Defs;
        BuildFields();
        layout_ = layout;
    } else {
        fieldsLive_ = true;
    }
    OpenRows(std::move(rows));
}

// Hands out an empty vector that still has the capacity of the one used by the last open, so that
// the next load need not grow it. The stored rows and ids are dropped, but cursor and state stay
// as they were, so an open has to follow.
std::vector<TDataSet::TRow> TDataSet::TakeRowStorage() {
    std::vector<TRow> rows = std::move(rowRoom_);
    rows.clear();
    rows_.clear();
    ids_.clear();
    InvalidateIndexes();
    return rows;
}

void TDataSet::OpenRows(std::vector<TRow> rows) {
    // The rows move one by one into the deque. The vector itself is then emptied and kept in
    // rowRoom_ for TakeRowStorage to give out again.
    rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    rows.clear();
    rowRoom_ = std::move(rows);
    NoteContentChange();
    // Short rows are filled up with Null and long ones cut, so a stored row has exactly one cell
    // per column. Later code indexes cells by column number without a check and depends on this.
    for (TRow& r : rows_) r.resize(defs_.size(), TValue::Null());
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    editRow_ = insertAt_ = -1;
    undo_.clear();
    terms_.clear();
    termsCurrent_ = Filter().empty();
    useVisible_ = false;
    if (filtered_ && !Filter().empty()) {
        try {
            terms_ = ParseFilter(Filter());
            termsCurrent_ = true;
            useVisible_ = true;
        } catch (...) {
            // The state was set to browse before the filter was parsed. It is taken back here, and
            // the rows dropped, so that a filter that cannot be parsed leaves the dataset closed
            // instead of open and unfiltered.
            state_ = TDataSetState::dsInactive;
            rows_.clear();
            throw;
        }
    }
    // No row to keep and fallback 0: the cursor lands on the first shown row, or on -1 if there is
    // none. The call also gives the new rows their ids.
    Refilter(-1, 0);
    eof_ = IsEmpty();
    bof_ = true;
}

void TDataSet::Close() {
    // A second Close does nothing, so DoClose runs only when an open dataset closes. An edit or
    // insert still in progress is dropped below, not posted.
    if (state_ == TDataSetState::dsInactive) return;
    state_ = TDataSetState::dsInactive;
    rows_.clear();
    ids_.clear();
    NoteContentChange();
    visible_.clear();
    terms_.clear();
    termsCurrent_ = Filter().empty();
    useVisible_ = false;
    InvalidateIndexes();
    editBuf_.clear();
    undo_.clear();
    undoLog_.clear();
    journal_ = false;
    editRow_ = insertAt_ = -1;
    modified_ = false;
    pos_ = -1;
    eof_ = bof_ = true;
    fieldsLive_ = false;
    DoClose();
}

void TDataSet::DoBeforeScroll() {
    if (BeforeScroll) BeforeScroll(*this);
}

void TDataSet::DoAfterScroll() {
    if (AfterScroll) AfterScroll(*this);
}

// Turns the cursor, a position among the shown rows, into a storage position, or -1 when there is
// no current row. With storage rows 2, 5 and 9 shown, pos_ 1 gives 5.
int TDataSet::CurrentRowIndex() const {
    if (pos_ < 0 || pos_ >= VisibleCount()) return -1;
    return VisibleRow(pos_);
}

bool TDataSet::RowPasses(const TRow& row, std::size_t knownTerm) const { return RowMeets(terms_, row, knownTerm); }

// The conditions are joined by "and", so an empty list accepts every row. knownTerm names a
// condition the caller has already settled and that need not be tested again; kNoTerm stands for
// none.
bool TDataSet::RowMeets(const std::vector<FilterTerm>& terms, const TRow& row, std::size_t knownTerm) {
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i == knownTerm) continue;
        const FilterTerm& t = terms[i];
        const TValue& cell = row[static_cast<std::size_t>(t.field)];
        // A Null cell meets no condition, whatever the literal. ForIndexSlots and ReadKeyCell
        // leave such cells out on the strength of this rule, so the three must change together.
        if (cell.IsEmptyOrNull()) return false;
        if (!CellMatches(cell, t.value)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Column indexes

void TDataSet::InvalidateIndexes() {
    // Only marks the indexes. Their contents are cleared and refilled at the next use by IndexOf
    // or KeyIndexOf, so a run of changes costs a single rebuild.
    for (auto& index : indexes_) {
        if (index) index->valid = false;
    }
    for (auto& index : keyIndexes_) index->valid = false;
}

// Ids rise with the storage position, and numbering goes on from lastId_ instead of starting over.
// PositionOfId can search by halves because of that order, and a sorted list of ids is also in
// storage order. Index entries hold the old ids, hence the invalidation.
void TDataSet::RenumberRows() {
    ids_.resize(rows_.size());
    for (TRowId& id : ids_) id = ++lastId_;
    InvalidateIndexes();
}

// The row sought must not lie before from. Callers walk their ids in ascending order and pass the
// place after the last hit, so the next row of a consecutive run is found without a search.
int TDataSet::PositionOfId(TRowId id, std::size_t from) const {
    // Rows of one key were mostly stored one after the other.
    if (from < ids_.size() && ids_[from] == id) return static_cast<int>(from);
    // By index: a deque's own iterators are slow to step by a distance.
    std::size_t lo = from, hi = ids_.size();
    // With ids 4, 7, 9, 12, from 1 and id 12: mid is 2, 9 is too small, so lo becomes 3; mid is 3,
    // 12 is not smaller, so hi becomes 3 and the loop ends on position 3.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (ids_[mid] < id) lo = mid + 1;
        else hi = mid;
    }
    // An index names only stored rows: anything else is a fault of this class.
    if (lo == ids_.size() || ids_[lo] != id) RaiseError("Internal error: a row index names a row that is gone");
    return static_cast<int>(lo);
}

namespace {

// The slots of a column index a cell stands in, in one place so that adding and
// removing a row always agree: onKey(map, key) for keyed slots, onList(list) for the rest.
template <typename Index, typename OnKey, typename OnList>
void ForIndexSlots(Index& index, const TValue& cell, OnKey onKey, OnList onList) {
    if (cell.IsEmptyOrNull()) return;
    if (const std::string* t = cell.TextPtr()) {
        // A text always stands under its exact spelling, and a second time where number conditions
        // look: " 42" under the number 42, "abc" in looseText to be tested row by row.
        onKey(index.text, *t);
        std::int64_t v;
        if (TextInteger(*t, v)) onKey(index.number, static_cast<double>(v));
        else if (!IsBlankText(cell)) onList(index.looseText);  // blanks read as no number
        return;
    }
    // Cells that are not text are the extra candidates of a text condition, so they are listed
    // here whatever their value. Those that read as a number also get a number slot: integer 5 and
    // float 5.0 share the key 5.0.
    onList(index.nonText);
    double d = 0;
    // A value that cannot be read as a number raises here. It then keeps its place in nonText and
    // gets no number key.
    try {
        d = cell.AsFloat();
    } catch (const Exception&) {
        return;
    }
    // NaN equals nothing, itself included, so an entry under it could not be found again when the
    // row is removed.
    if (!std::isnan(d)) onKey(index.number, d);
}

// How a cell stands against a whole-number condition: it meets exactly the conditions
// of its key, never meets one (empty, or a fraction), or must be tested (Odd).
enum class TKeyCell : std::uint8_t { Key, Odd, Never };

TKeyCell ReadKeyCell(const TValue& cell, std::int64_t& v) {
    switch (cell.Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null:
            return TKeyCell::Never;
        case TValueKind::Integer:
            v = *cell.IntegerPtr();
            return TKeyCell::Key;
        case TValueKind::Text:
            // A text like "5.0" or "abc" is no whole number by itself, but the general comparison
            // may read it differently, so it is left to be tested.
            return TextInteger(*cell.TextPtr(), v) ? TKeyCell::Key : TKeyCell::Odd;
        case TValueKind::Float: {
            // A number compares with a whole number as a double: a fraction never
            // equals one, and below 2^53 the whole number is exact.
            const double d = *cell.FloatPtr();
            // 3.5 truncates to 3 and can never equal a whole number. Infinity is unchanged by
            // trunc, passes this line and is caught by the size test that follows.
            if (std::isnan(d) || d != std::trunc(d)) return TKeyCell::Never;
            // From 2^53 on several integers share one double, so no single key would be right. The
            // limit also keeps the cast to a 64-bit integer in range.
            if (std::fabs(d) >= 9007199254740992.0) return TKeyCell::Odd;
            v = static_cast<std::int64_t>(d);
            return TKeyCell::Key;
        }
        default:
            return TKeyCell::Odd;
    }
}

// The key of a row in a key index, cellAt(field) giving its cells: Never when any
// cell never meets a condition, else Odd when any must be tested.
template <typename Index, typename Key, typename CellAt>
TKeyCell ReadRowKey(const Index& index, Key& key, CellAt cellAt) {
    key = Key{};  // the places past the index's columns are 0 in every key
    TKeyCell kind = TKeyCell::Key;
    for (std::size_t i = 0; i < index.count; ++i) {
        const TKeyCell k = ReadKeyCell(cellAt(index.fields[i]), key.v[i]);
        // Reading stops here with part of the key unfilled, so a key may be used only when the
        // result is Key. Odd does not stop the loop, because a later column may still turn the row
        // into Never.
        if (k == TKeyCell::Never) return k;
        if (k == TKeyCell::Odd) kind = k;
    }
    return kind;
}

// Removes from each list the ids paired with it; pairs sorted by list, then id.
template <typename Pairs>
void DropPairedIds(Pairs& pairs) {
    // Sorting brings the ids of one list together, so a list is rewritten once however many ids
    // leave it. List 3, 5, 8, 9 losing 5 and 9: 3 is not touched, 5 is skipped, 8 moves into its
    // place, 9 is skipped, and 3, 8 remain.
    std::sort(pairs.begin(), pairs.end());
    for (std::size_t g = 0; g < pairs.size();) {
        auto& list = *pairs[g].first;
        std::size_t e = g;
        while (e < pairs.size() && pairs[e].first == pairs[g].first) ++e;
        auto from = std::lower_bound(list.begin(), list.end(), pairs[g].second);
        auto out = from;
        std::size_t d = g;
        for (auto it = from; it != list.end(); ++it) {
            while (d < e && pairs[d].second < *it) ++d;
            if (d < e && pairs[d].second == *it) continue;
            *out++ = *it;
        }
        list.erase(out, list.end());
        g = e;
    }
    pairs.clear();
}

}  // namespace

void TDataSet::IndexAdd(TColumnIndex& index, const TValue& cell, TRowId row) {
    ForIndexSlots(
        index, cell, [row](auto& map, const auto& key) { InsertSorted(map[key], row); },
        [row](auto& list) { InsertSorted(list, row); });
}

void TDataSet::IndexRemove(TColumnIndex& index, const TValue& cell, TRowId row) {
    ForIndexSlots(
        index, cell,
        [row](auto& map, const auto& key) {
            // Looks up with find, since operator[] would create a slot for a key that is absent. A
            // slot that loses its last row is erased, so the map does not collect values that no
            // cell holds any more.
            auto it = map.find(key);
            if (it == map.end()) return;
            EraseSorted(it->second, row);
            if (it->second.empty()) map.erase(it);
        },
        [row](auto& list) { EraseSorted(list, row); });
}

TDataSet::TColumnIndex& TDataSet::IndexOf(int field) {
    // A count that differs from the rows means the ids are out of date. Renumbering also
    // invalidates the indexes, so the one asked for is rebuilt below with the new ids.
    if (ids_.size() != rows_.size()) RenumberRows();
    if (indexes_.size() < defs_.size()) indexes_.resize(defs_.size());
    auto& slot = indexes_[static_cast<std::size_t>(field)];
    // Indexes are held by pointer, so they stay in place when indexes_ grows. MatchingRows needs
    // that: it keeps pointers to lists of one column while it asks for the index of the next.
    if (!slot) slot = std::make_unique<TColumnIndex>();
    TColumnIndex& index = *slot;
    if (!index.valid) {
        index.text.clear();
        index.number.clear();
        index.looseText.clear();
        index.nonText.clear();
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            IndexAdd(index, rows_[r][static_cast<std::size_t>(field)], ids_[r]);
        }
        index.valid = true;
    }
    return index;
}

// Finds or creates the index for a set of columns. The columns must come in ascending order, as
// MatchingRowsByKey passes them; otherwise the same set in another order would get a second index
// to keep up to date.
TDataSet::TKeyIndex& TDataSet::KeyIndexOf(const std::array<int, kMaxKeyColumns>& fields, std::size_t count) {
    if (ids_.size() != rows_.size()) RenumberRows();
    TKeyIndex* found = nullptr;
    for (auto& k : keyIndexes_) {
        if (k->count == count && std::equal(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count),
                                            k->fields.begin())) {
            found = k.get();
            break;
        }
    }
    if (!found) {
        keyIndexes_.push_back(std::make_unique<TKeyIndex>());
        found = keyIndexes_.back().get();
        found->fields = fields;
        found->count = count;
    }
    TKeyIndex& index = *found;
    if (!index.valid) {
        index.rows.clear();
        index.odd.clear();
        TKeyTuple key;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const TRow& row = rows_[r];
            const TKeyCell kind =
                ReadRowKey(index, key, [&row](int f) -> const TValue& { return row[static_cast<std::size_t>(f)]; });
            // Rows are visited in id order, so appending keeps the lists sorted. Rows of kind
            // Never enter neither list: no whole-number condition can select them.
            if (kind == TKeyCell::Key) index.rows[key].push_back(ids_[r]);
            else if (kind == TKeyCell::Odd) index.odd.push_back(ids_[r]);
        }
        index.valid = true;
    }
    return index;
}

// Call it when both the row and its id have been appended. The id is then the highest, so key
// lists can simply be extended at the back. Invalid indexes are passed over, as they are refilled
// at their next use anyway.
void TDataSet::IndexesAddLastRow() {
    if (ids_.size() != rows_.size()) {
        RenumberRows();
        return;
    }
    const TRow& row = rows_.back();
    const TRowId id = ids_.back();
    for (auto& index : indexes_) {
        // indexes_ has one slot per column, so the distance of the slot from the start is the
        // column number.
        if (index && index->valid) IndexAdd(*index, row[static_cast<std::size_t>(&index - indexes_.data())], id);
    }
    TKeyTuple key;
    for (auto& index : keyIndexes_) {
        if (!index->valid) continue;
        const TKeyCell kind =
            ReadRowKey(*index, key, [&row](int f) -> const TValue& { return row[static_cast<std::size_t>(f)]; });
        if (kind == TKeyCell::Key) index->rows[key].push_back(id);
        else if (kind == TKeyCell::Odd) index->odd.push_back(id);
    }
}

// Expects the row to hold the new cells already and oldCells the former ones, at most one per
// column. The old value is needed because a cell's value names the slots its id has to be taken
// from.
void TDataSet::IndexesEditRow(int row, const std::vector<std::pair<int, TValue>>& oldCells) {
    const TRow& stored = rows_[static_cast<std::size_t>(row)];
    const TRowId id = ids_[static_cast<std::size_t>(row)];
    for (const auto& [column, old] : oldCells) {
        if (static_cast<std::size_t>(column) < indexes_.size() && indexes_[static_cast<std::size_t>(column)] &&
            indexes_[static_cast<std::size_t>(column)]->valid) {
            TColumnIndex& index = *indexes_[static_cast<std::size_t>(column)];
            IndexRemove(index, old, id);
            IndexAdd(index, stored[static_cast<std::size_t>(column)], id);
        }
    }
    // Puts the row together as it was before the edit: changed columns from oldCells, the others
    // from the stored row.
    auto oldCell = [&](int f) -> const TValue& {
        for (const auto& [column, old] : oldCells)
            if (column == f) return old;
        return stored[static_cast<std::size_t>(f)];
    };
    auto newCell = [&stored](int f) -> const TValue& { return stored[static_cast<std::size_t>(f)]; };
    TKeyTuple before, after;
    for (auto& index : keyIndexes_) {
        if (!index->valid) continue;
        bool touched = false;
        for (const auto& c : oldCells)
            for (std::size_t i = 0; i < index->count; ++i) touched = touched || index->fields[i] == c.first;
        if (!touched) continue;
        const TKeyCell was = ReadRowKey(*index, before, oldCell);
        const TKeyCell is = ReadRowKey(*index, after, newCell);
        // Nothing moves when the key is the same, as when "7" becomes 7. Two odd states need no
        // comparison of keys, because odd rows stand in one list whatever their cells hold.
        if (was == is && (was != TKeyCell::Key || before == after)) continue;
        if (was == TKeyCell::Key) {
            auto it = index->rows.find(before);
            if (it != index->rows.end()) {
                EraseSorted(it->second, id);
                if (it->second.empty()) index->rows.erase(it);
            }
        } else if (was == TKeyCell::Odd) {
            EraseSorted(index->odd, id);
        }
        if (is == TKeyCell::Key) InsertSorted(index->rows[after], id);
        else if (is == TKeyCell::Odd) InsertSorted(index->odd, id);
    }
}

void TDataSet::IndexesDropRows(const std::vector<int>& gone) {
    // Without one id per row the entries to remove cannot be named, so the indexes are left to a
    // later rebuild.
    if (ids_.size() != rows_.size()) {
        InvalidateIndexes();
        return;
    }
    // Every slot a row stands in gets its id taken out, each list in one pass.
    for (auto& index : indexes_) {
        if (!index || !index->valid) continue;
        const std::size_t field = static_cast<std::size_t>(&index - indexes_.data());
        // This walk only collects addresses of lists. The map must not change before DropPairedIds
        // has used them, which is why empty slots wait for a walk of their own.
        for (const int r : gone) {
            const TRowId id = ids_[static_cast<std::size_t>(r)];
            ForIndexSlots(
                *index, rows_[static_cast<std::size_t>(r)][field],
                [&](auto& map, const auto& key) {
                    auto it = map.find(key);
                    if (it != map.end()) dropScratch_.emplace_back(&it->second, id);
                },
                [&](auto& list) { dropScratch_.emplace_back(&list, id); });
        }
        DropPairedIds(dropScratch_);
        // Several of the rows may share a key: the first erases the empty slot and the others no
        // longer find it. The cells are still needed here to name the slots.
        for (const int r : gone) {  // slots left empty go
            ForIndexSlots(
                *index, rows_[static_cast<std::size_t>(r)][field],
                [](auto& map, const auto& key) {
                    auto it = map.find(key);
                    if (it != map.end() && it->second.empty()) map.erase(it);
                },
                [](auto&) {});
        }
    }
    TKeyTuple key;
    for (auto& index : keyIndexes_) {
        if (!index->valid) continue;
        for (const int r : gone) {
            const TRow& row = rows_[static_cast<std::size_t>(r)];
            const TKeyCell kind =
                ReadRowKey(*index, key, [&row](int f) -> const TValue& { return row[static_cast<std::size_t>(f)]; });
            if (kind == TKeyCell::Key) {
                auto it = index->rows.find(key);
                if (it != index->rows.end()) dropScratch_.emplace_back(&it->second, ids_[static_cast<std::size_t>(r)]);
            } else if (kind == TKeyCell::Odd) {
                dropScratch_.emplace_back(&index->odd, ids_[static_cast<std::size_t>(r)]);
            }
        }
        DropPairedIds(dropScratch_);
        // A key left without rows keeps its list for the rows that come back under it
        // (a benefit's qx rows are written again under the same key); the lists of
        // keys gone for good are dropped once they outnumber the rows.
        if (index->rows.size() > 2 * rows_.size() + 64) {
            // The rows about to go are still counted in rows_ at this point. With 100 rows stored,
            // the limit is 264 and the sweep starts at 265 keys.
            for (auto it = index->rows.begin(); it != index->rows.end();) {
                if (it->second.empty()) it = index->rows.erase(it);
                else ++it;
            }
        }
    }
}

// Conditions all whole numbers, on up to four distinct columns: the rows under their
// key, and the odd rows that meet them when tested.
bool TDataSet::MatchingRowsByKey(const std::vector<FilterTerm>& terms, std::vector<int>& out) {
    // False means that the conditions do not fit a key index; out has not been written then, and
    // MatchingRows goes on with the column indexes.
    if (terms.empty() || terms.size() > kMaxKeyColumns) return false;
    std::array<std::pair<int, std::int64_t>, kMaxKeyColumns> byField{};
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const std::int64_t* n = terms[i].value.IntegerPtr();
        if (!n) return false;
        byField[i] = {terms[i].field, *n};
    }
    // Sorting makes the order of the conditions irrelevant: column 4 = 7 and column 1 = 20 become
    // columns 1, 4 with key 20, 7, whichever came first. It also puts two conditions on one column
    // side by side, where the next loop finds them.
    std::sort(byField.begin(), byField.begin() + static_cast<std::ptrdiff_t>(terms.size()));
    std::array<int, kMaxKeyColumns> fields{};
    TKeyTuple key;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0 && byField[i].first == byField[i - 1].first) return false;  // one column twice
        fields[i] = byField[i].first;
        key.v[i] = byField[i].second;
    }
    const TKeyIndex& index = KeyIndexOf(fields, terms.size());
    static const std::vector<TRowId> kNone;
    const auto found = index.rows.find(key);
    const std::vector<TRowId>& keyed = found == index.rows.end() ? kNone : found->second;
    const std::vector<TRowId>& odd = index.odd;
    auto a = keyed.begin(), b = odd.begin();
    std::size_t from = 0;
    while (a != keyed.end() || b != odd.end()) {
        // Takes the lower id of the two lists. A row is either keyed or odd, so no id comes twice,
        // and keyed 3, 8 with odd 5 gives 3, 5, 8. The result is thus in storage order, which
        // visible_ and the binary searches on it need.
        const bool fromKey = b == odd.end() || (a != keyed.end() && *a < *b);
        const int r = PositionOfId(fromKey ? *a++ : *b++, from);
        from = static_cast<std::size_t>(r) + 1;
        // A row found under the key needs no test, since its cells read as exactly these integers.
        // An odd row is checked against all the conditions.
        if (fromKey || RowMeets(terms, rows_[static_cast<std::size_t>(r)], kNoTerm)) out.push_back(r);
    }
    return true;
}

// The rows that meet the terms from the index of the most selective condition: only
// its rows are tested against all of them.
void TDataSet::MatchingRows(const std::vector<FilterTerm>& terms, std::vector<int>& out) {
    out.clear();
    if (MatchingRowsByKey(terms, out)) return;
    static const std::vector<TRowId> kNone;
    const std::vector<TRowId>* bestA = nullptr;
    const std::vector<TRowId>* bestB = nullptr;
    std::size_t bestTerm = kNoTerm;
    std::size_t bestSize = std::numeric_limits<std::size_t>::max();
    for (std::size_t ti = 0; ti < terms.size(); ++ti) {
        const FilterTerm& t = terms[ti];
        const TValueKind kind = t.value.Kind();
        // A value of another kind has no slot to look up. Its condition is tested on the rows
        // another condition yields, or in the full scan if no condition can use an index.
        if (kind != TValueKind::Integer && kind != TValueKind::Float && kind != TValueKind::Text) continue;
        TColumnIndex& index = IndexOf(t.field);
        // A key that is not found leaves this empty list in place. With no loose candidates
        // either, the condition wins with size 0 and nothing is left to test.
        const std::vector<TRowId>* a = &kNone;
        const std::vector<TRowId>* b = nullptr;
        if (const std::string* text = t.value.TextPtr()) {
            // Texts match by text; cells of other kinds compare by their own rules.
            auto it = index.text.find(*text);
            if (it != index.text.end()) a = &it->second;
            b = &index.nonText;
        } else {
            // Numbers match numbers and integer texts; other texts are read as numbers.
            const double d = t.value.AsFloat();
            auto it = index.number.find(d);
            if (it != index.number.end()) a = &it->second;
            b = &index.looseText;
        }
        // The loose rows count as well, because each of them has to be tested: 3 keyed and 40
        // loose rows cost 43 and lose to a condition with 10 and none. On a tie the earlier
        // condition stays.
        if (a->size() + b->size() < bestSize) {
            bestSize = a->size() + b->size();
            bestA = a;
            bestB = b;
            bestTerm = ti;
        }
    }
    if (!bestA) {
        // Reached when no condition has an index to offer, which includes an empty list of
        // conditions; every row is returned in that case.
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (RowMeets(terms, rows_[i], kNoTerm)) out.push_back(static_cast<int>(i));
        }
        return;
    }
    // A text cell found under the condition's own key meets that condition (an
    // integer reads the same as its double key only up to 2^53).
    const TValue& literal = terms[bestTerm].value;
    // As a double, 9007199254740993 rounds to 9007199254740992, so cells with either value stand
    // under one key and only the full comparison tells them apart. A float literal does not
    // qualify for the shortcut.
    const bool keyDecides =
        literal.TextPtr() ||
        (literal.Kind() == TValueKind::Integer && literal.AsInteger() <= (std::int64_t{1} << 53) &&
         literal.AsInteger() >= -(std::int64_t{1} << 53));
    const std::size_t field = static_cast<std::size_t>(terms[bestTerm].field);
    auto a = bestA->begin(), b = bestB->begin();
    std::size_t from = 0;
    while (a != bestA->end() || b != bestB->end()) {
        // The two lists share no row: one holds texts and the other the remaining kinds, or one
        // holds cells with a number key and the other texts without. Taking the lower id keeps out
        // ascending.
        const bool fromKey = b == bestB->end() || (a != bestA->end() && *a < *b);
        const int r = PositionOfId(fromKey ? *a++ : *b++, from);
        from = static_cast<std::size_t>(r) + 1;
        const TRow& row = rows_[static_cast<std::size_t>(r)];
        const bool known = fromKey && keyDecides && row[field].TextPtr();
        if (RowMeets(terms, row, known ? bestTerm : kNoTerm)) out.push_back(r);
    }
}

// For a changed filter over unchanged rows: ids and indexes stay in use, unlike in Refilter. The
// cursor goes to storage row keepRow if it is still shown, else to the first shown row; -1 means
// there is no row to keep.
void TDataSet::ShowFilteredView(int keepRow) {
    visible_.clear();
    if (useVisible_) MatchingRows(terms_, visible_);
    const int count = VisibleCount();
    pos_ = -1;
    if (count == 0) return;
    if (keepRow >= 0) {
        if (!useVisible_) {
            if (keepRow < count) pos_ = keepRow;
        } else {
            // visible_ is ascending, so a binary search finds the row, and its place in the list
            // is the cursor position.
            auto it = std::lower_bound(visible_.begin(), visible_.end(), keepRow);
            if (it != visible_.end() && *it == keepRow) pos_ = static_cast<int>(it - visible_.begin());
        }
    }
    if (pos_ < 0) pos_ = 0;
}

// For rows that were themselves replaced: it hands out new ids and tests each row without an
// index. If keepRow is not shown, the cursor takes fallbackPos within range; fallback 5 with 3
// rows shown gives 2.
void TDataSet::Refilter(int keepRow, int fallbackPos) {
    RenumberRows();
    if (useVisible_) {
        visible_.clear();
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (RowPasses(rows_[i])) visible_.push_back(static_cast<int>(i));
        }
    } else {
        visible_.clear();
    }
    int count = VisibleCount();
    pos_ = -1;
    if (count == 0) return;
    if (keepRow >= 0) {
        if (!useVisible_) {
            if (keepRow < count) pos_ = keepRow;
        } else {
            auto it = std::lower_bound(visible_.begin(), visible_.end(), keepRow);
            if (it != visible_.end() && *it == keepRow) pos_ = static_cast<int>(it - visible_.begin());
        }
    }
    if (pos_ < 0) pos_ = std::clamp(fallbackPos, 0, count - 1);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        // Leaving a row posts what was written to it. An edit or insert without a write is
        // cancelled, so moving off an untouched new row stores nothing.
        if (modified_) Post();
        else Cancel();
    }
}

void TDataSet::First() {
    CheckBrowseMode();
    DoBeforeScroll();
    pos_ = IsEmpty() ? -1 : 0;
    eof_ = IsEmpty();
    bof_ = true;
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckBrowseMode();
    DoBeforeScroll();
    // An empty view gives -1 here, the value that stands for no current row.
    pos_ = VisibleCount() - 1;
    eof_ = true;
    bof_ = IsEmpty();
    DoAfterScroll();
}

void TDataSet::Next() {
    CheckBrowseMode();
    DoBeforeScroll();
    if (pos_ + 1 < VisibleCount()) {
        ++pos_;
        eof_ = false;
        bof_ = false;
    } else {
        // The cursor stays on the last row and only eof_ tells that the end was passed. A loop
        // that reads, calls Next and then tests for the end thus handles the last row once.
        eof_ = true;
    }
    DoAfterScroll();
}

void TDataSet::Prior() {
    CheckBrowseMode();
    DoBeforeScroll();
    if (pos_ > 0) {
        --pos_;
        bof_ = false;
        eof_ = false;
    } else {
        bof_ = true;
    }
    DoAfterScroll();
}

// Counts from 1 among the shown rows; 0 means closed or no current row.
int TDataSet::RecNo() const {
    if (!Active() || pos_ < 0) return 0;
    return pos_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    int count = VisibleCount();
    if (count == 0) return;
    // Numbers outside the range are pulled to the nearest row: 0 gives the first, 99 of 10 the
    // last. If that is the current row already, no scroll event fires and the end flags stay as
    // they are.
    int target = std::clamp(recNo, 1, count) - 1;
    if (target == pos_) return;
    DoBeforeScroll();
    pos_ = target;
    eof_ = bof_ = false;
    DoAfterScroll();
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<TValue>& keyValues,
                      TLocateOptions options) {
    // Pending changes are posted or cancelled before the search, even if nothing is found. The
    // search runs over shown rows from the first one, not from the cursor, and a miss leaves the
    // cursor where it was.
    CheckBrowseMode();
    std::vector<int> idx;
    std::size_t start = 0;
    // The <= together with start = end + 1 ends the loop after the last name: for "a;b" start goes
    // 0, 2, 4. Blank names are skipped, so a trailing semicolon does no harm.
    while (start <= keyFields.size()) {
        std::size_t end = keyFields.find(';', start);
        if (end == std::string_view::npos) end = keyFields.size();
        std::string name = Trim(keyFields.substr(start, end - start));
        if (!name.empty()) idx.push_back(FieldByName(name).Index());
        start = end + 1;
    }
    if (idx.empty() || idx.size() != keyValues.size()) RaiseError("Locate: fields and values do not match");
    auto matches = [&](const TValue& cell, const TValue& key) {
        // A Null key finds a Null cell here, unlike in a filter, where a Null cell meets no
        // condition.
        if (key.IsEmptyOrNull() || cell.IsEmptyOrNull()) return key.IsEmptyOrNull() && cell.IsEmptyOrNull();
        const std::string* ct = cell.TextPtr();
        if (ct && (options.CaseInsensitive || options.PartialKey)) {
            std::string k = key.AsString();
            std::string_view c = *ct;
            // The cell is cut to the length of the key: key "Ab" matches "Abcd". A cell shorter
            // than the key keeps its length and so does not match.
            if (options.PartialKey) c = c.substr(0, std::min(c.size(), k.size()));
            return options.CaseInsensitive ? SameText(c, k) : c == k;
        }
        return VarCompareValue(cell, key) == 0;
    };
    int count = VisibleCount();
    for (int p = 0; p < count; ++p) {
        const TRow& row = rows_[static_cast<std::size_t>(VisibleRow(p))];
        bool all = true;
        for (std::size_t k = 0; k < idx.size() && all; ++k) all = matches(row[static_cast<std::size_t>(idx[k])], keyValues[k]);
        if (all) {
            DoBeforeScroll();
            pos_ = p;
            eof_ = bof_ = false;
            DoAfterScroll();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Filters

std::vector<TDataSet::FilterTerm> TDataSet::ParseFilter(std::string_view text) const {
    std::vector<FilterTerm> terms;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Raises through RaiseError and does not come back, so the code after a failed check may rely
    // on the check having held.
    auto fail = [&]() -> void { RaiseError("Filter expression not supported: " + std::string(text)); };
    auto skip = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    int depth = 0;
    // The parser has two states: a column or "(" may come, or ")" or "and". As "and" is the one
    // operator, parentheses change nothing and are only counted: A = 1 and (B = 'x') gives two
    // terms in a flat list.
    bool expectTerm = true;
    while (true) {
        skip();
        if (i >= n) break;
        char c = text[i];
        if (expectTerm) {
            if (c == '(') {
                ++depth;
                ++i;
                continue;
            }
            // Column name: plain, [bracketed] or "quoted".
            std::string name;
            if (c == '[' || c == '"') {
                char close = c == '[' ? ']' : '"';
                // The name runs to the first closing character, so it may hold spaces but not that
                // character itself; there is no way to escape it.
                std::size_t e = text.find(close, i + 1);
                if (e == std::string_view::npos) fail();
                name = std::string(text.substr(i + 1, e - i - 1));
                i = e + 1;
            } else if (IsIdentStart(c)) {
                std::size_t s = i;
                while (i < n && IsIdentChar(text[i])) ++i;
                name = std::string(text.substr(s, i - s));
            } else {
                fail();
            }
            skip();
            if (i >= n || text[i] != '=') fail();
            ++i;
            skip();
            if (i >= n) fail();
            TValue literal;
            c = text[i];
            if (c == '\'') {
                std::string v;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (text[i] == '\'') {
                        // Two quotes in a row stand for one in the value and do not end the text:
                        // 'it''s' is read as it's.
                        if (i + 1 < n && text[i + 1] == '\'') {
                            v += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    v += text[i++];
                }
                if (!closed) fail();
                literal = TValue(std::move(v));
            } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
                std::size_t s = i;
                // The first character, a sign or a digit, is taken as it is. A sign with no digits
                // after it is refused by the conversion below.
                ++i;
                bool isFloat = false;
                while (i < n && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
                    if (text[i] == '.') isFloat = true;
                    ++i;
                }
                std::string num(text.substr(s, i - s));
                if (isFloat) {
                    // A fixed "." keeps the meaning of a filter text independent of the decimal
                    // separator set for the program.
                    TFormatSettings fs;
                    fs.DecimalSeparator = '.';
                    double d = 0;
                    if (!TryStrToFloat(num, d, fs)) fail();
                    literal = TValue(d);
                } else {
                    std::int64_t v = 0;
                    if (!TryStrToInt64(num[0] == '+' ? num.substr(1) : num, v)) fail();
                    literal = TValue(static_cast<long long>(v));
                }
            } else {
                fail();
            }
            // Names become column numbers at this point, so the terms are good only for the
            // present columns; BuildFields marks them as out of date.
            int field = FieldIndex(name);
            if (field < 0) RaiseError("Field '" + name + "' not found");
            terms.push_back({field, std::move(literal), std::move(name)});
            expectTerm = false;
        } else {
            if (c == ')') {
                if (depth == 0) fail();
                --depth;
                ++i;
                continue;
            }
            // The word has to end here. "and(" and "and [" pass, while "andy" is refused, because
            // an identifier character follows the three letters.
            if (n - i >= 3 && SameText(text.substr(i, 3), "and") && (n - i == 3 || !IsIdentChar(text[i + 3]))) {
                i += 3;
                expectTerm = true;
                continue;
            }
            fail();
        }
    }
    // Refuses an unclosed parenthesis and an "and" with nothing after it. Blank text is valid and
    // gives no terms.
    if (depth != 0 || (expectTerm && !terms.empty())) fail();
    return terms;
}

const std::string& TDataSet::Filter() const {
    if (filterTextStale_) {
        filterText_.clear();
        for (const FilterTerm& t : terms_) {
            if (!filterText_.empty()) filterText_ += " and ";
            filterText_ += t.name;
            filterText_ += " = ";
            // Only SetFilterTerms marks the text as stale, and it accepts integers and texts
            // alone, so the other branch meets whole numbers only.
            if (const std::string* text = t.value.TextPtr()) filterText_ += QuotedFilterText(*text);
            else filterText_ += IntToStr(t.value.AsInteger());
        }
        filterTextStale_ = false;
    }
    return filterText_;
}

// newText is null when only the on/off switch changes. If the dataset is closed, or no filter
// applies before or after, the settings are just recorded and no event fires; otherwise the view
// is rebuilt around the current row.
void TDataSet::ApplyFilterChange(const std::string* newText, bool newFiltered) {
    const std::string& text = newText ? *newText : Filter();
    const bool emptyText = Trim(text).empty();
    if (!Active()) {
        if (newText) {
            filterText_ = *newText;
            filterTextStale_ = false;
            terms_.clear();
            termsCurrent_ = emptyText;
        }
        filtered_ = newFiltered;
        return;
    }
    const bool use = newFiltered && !emptyText;
    if (!use && !useVisible_) {  // the view does not change
        if (newText) {
            filterText_ = *newText;
            filterTextStale_ = false;
            terms_.clear();
            termsCurrent_ = emptyText;
        }
        filtered_ = newFiltered;
        return;
    }
    CheckBrowseMode();
    // Switching the filter on again reuses the terms of the last parse as long as their column
    // numbers are current.
    const bool reparse = use && (newText || !termsCurrent_);
    std::vector<FilterTerm> parsed;
    if (reparse) parsed = ParseFilter(text);  // raises before anything changes
    DoBeforeScroll();
    // Remembered as a storage position, because a position in the old view means nothing in the
    // new one.
    const int keep = CurrentRowIndex();
    if (newText) {
        filterText_ = *newText;
        filterTextStale_ = false;
    }
    filtered_ = newFiltered;
    if (reparse) {
        terms_ = std::move(parsed);
        termsCurrent_ = true;
    } else if (newText) {
        terms_.clear();
        termsCurrent_ = emptyText;
    }
    useVisible_ = use;
    ShowFilteredView(keep);
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
    DoAfterScroll();
}

void TDataSet::SetFilter(std::string_view text) {
    if (text == Filter()) return;
    // The copy is needed because text may point into the very string that Filter() returns and the
    // change overwrites.
    const std::string newText(text);
    ApplyFilterChange(&newText, filtered_);
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    ApplyFilterChange(nullptr, filtered);
}

void TDataSet::SetFilterTerms(std::initializer_list<TFilterTerm> terms) {
    // Values are checked here and names in the loop below, both before the filter is touched, so a
    // refused term leaves the old filter in force.
    for (const TFilterTerm& t : terms) {
        const TValueKind kind = t.Value.Kind();
        if (kind != TValueKind::Integer && kind != TValueKind::Text) {
            RaiseError("Filter value not supported for '" + std::string(t.Column) + "'");
        }
    }
    termScratch_.clear();
    // Every term spelt and valued as in the same place of the current terms: no change.
    bool same = termsCurrent_ && terms_.size() == terms.size();
    for (const TFilterTerm& t : terms) {
        // Without columns (closed) the names are resolved when the dataset opens. A name
        // spelt as in the same place of the current terms keeps its column.
        const std::size_t at = termScratch_.size();
        int field = -1;
        if (termsCurrent_ && at < terms_.size() && terms_[at].name == t.Column) {
            field = terms_[at].field;
            same = same && SameFilterValue(terms_[at].value, t.Value);
        } else {
            same = false;
            if (Active()) field = FieldIndex(t.Column);
        }
        if (Active() && field < 0) RaiseError("Field '" + std::string(t.Column) + "' not found");
        termScratch_.push_back(field);
    }
    // Setting the same terms again fires no events and leaves the cursor alone.
    if (same && Active()) return;
    const bool use = Active() && filtered_ && terms.size() > 0;
    // The view has to be rebuilt when the new terms take effect, and also when an old filter has
    // to be lifted. In other cases the terms are only recorded.
    const bool change = use || (Active() && useVisible_);
    int keep = -1;
    if (change) {
        CheckBrowseMode();
        DoBeforeScroll();
        keep = CurrentRowIndex();
    }
    // The strings of the kept terms are reused: a step of a cascade allocates nothing.
    terms_.resize(terms.size());
    std::size_t i = 0;
    for (const TFilterTerm& t : terms) {
        FilterTerm& c = terms_[i];
        c.field = termScratch_[i];
        c.value = t.Value;
        if (c.name != t.Column) c.name.assign(t.Column);
        ++i;
    }
    filterTextStale_ = true;
    termsCurrent_ = Active();
    if (!Active()) {
        Filter();  // the text is what an open parses
        terms_.clear();
        termsCurrent_ = terms.size() == 0;
        return;
    }
    if (!change) return;
    useVisible_ = use;
    ShowFilteredView(keep);
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
    DoAfterScroll();
}

// ---------------------------------------------------------------------------------
// Editing

const TValue& TDataSet::CellForRead(int index) const {
    // A new row is not in rows_ until Post, so it is read from the buffer. An edited row is
    // changed in place, so reads see the new cells before Post.
    if (state_ == TDataSetState::dsInsert) return editBuf_[static_cast<std::size_t>(index)];
    if (state_ == TDataSetState::dsEdit) {
        return rows_[static_cast<std::size_t>(editRow_)][static_cast<std::size_t>(index)];
    }
    int row = CurrentRowIndex();
    if (row < 0) return NullValue();
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)];
}

// WriteCell and PostCell bring a value to the kind of its column here, before they store it. It
// raises for a value that cannot be converted or is out of range. Rows passed to OpenWith do not
// come through here.
TValue TDataSet::ConvertForField(int index, const TValue& value) const {
    const TFieldDef& def = defs_[static_cast<std::size_t>(index)];
    if (def.DataType == TFieldType::ftFloat && value.FloatPtr()) return value;
    if (value.IsEmptyOrNull()) return TValue::Null();
    switch (def.DataType) {
        case TFieldType::ftString:
        case TFieldType::ftMemo:
        case TFieldType::ftBlob:
            if (value.TextPtr()) return value;
            return TValue(value.AsString());
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftLargeUint: {
            // A blank text means no value in a column that is not text, so it becomes Null instead
            // of a failed conversion.
            if (IsBlankText(value)) return TValue::Null();
            std::int64_t v = value.AsInteger();
            // The limits start at the full 64-bit range and are narrowed for the two smaller
            // types: 40000 fits ftInteger but raises for ftSmallint, whose limit is 32767.
            std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
            if (def.DataType == TFieldType::ftSmallint) {
                lo = -32768;
                hi = 32767;
            } else if (def.DataType == TFieldType::ftInteger) {
                lo = std::numeric_limits<std::int32_t>::min();
                hi = std::numeric_limits<std::int32_t>::max();
            }
            if (v < lo || v > hi) {
                RaiseError(IntToStr(v) + " is not a valid value for field '" + def.Name +
                           "'. The allowed range is " + IntToStr(lo) + " to " + IntToStr(hi));
            }
            return TValue(static_cast<long long>(v));
        }
        case TFieldType::ftFloat:
            if (IsBlankText(value)) return TValue::Null();
            return TValue(value.AsFloat());
        case TFieldType::ftBoolean:
            if (IsBlankText(value)) return TValue::Null();
            return TValue(value.AsBoolean());
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
            if (IsBlankText(value)) return TValue::Null();
            return TValue::FromDateTime(value.AsDateTime());
        case TFieldType::ftUnknown:
            break;
    }
    return value;
}

void TDataSet::WriteCell(int index, const TValue& value) {
    if (state_ == TDataSetState::dsInsert) {
        editBuf_[static_cast<std::size_t>(index)] = ConvertForField(index, value);
        modified_ = true;
        return;
    }
    if (state_ != TDataSetState::dsEdit) RaiseError("Dataset not in edit or insert mode");
    TValue converted = ConvertForField(index, value);  // raises before the row changes
    TValue& cell = rows_[static_cast<std::size_t>(editRow_)][static_cast<std::size_t>(index)];
    bool kept = false;
    // Only the first old value of a column is kept. A cell written from 1 to 2 and then to 3
    // leaves 1 in undo_, which is the value Cancel must restore and the one the indexes still
    // hold.
    for (const auto& u : undo_) kept = kept || u.first == index;
    if (!kept) undo_.emplace_back(index, std::move(cell));
    cell = std::move(converted);
    modified_ = true;
    // The new value can be read at once, so the version changes now and not at Post. A write to
    // the insert buffer does not count, as no stored row has changed.
    NoteContentChange();
}

void TDataSet::PostCell(int index, const TValue& value) {
    const int row = state_ == TDataSetState::dsBrowse ? CurrentRowIndex() : -1;
    // The quick way needs browse mode and a current row. Anything else goes through Edit and Post,
    // which raise the usual errors, append a row if there is none, or complete an edit already
    // under way.
    if (row < 0 || index < 0 || index >= FieldCount() || !CanModify()) {
        Edit();
        try {
            Fields(index).SetValue(value);
            Post();
        } catch (...) {
            Cancel();
            throw;
        }
        return;
    }
    TValue converted = ConvertForField(index, value);  // raises before the row changes
    TValue& cell = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)];
    cellScratch_.clear();
    cellScratch_.emplace_back(index, std::move(cell));
    cell = std::move(converted);
    if (ids_.size() == rows_.size()) IndexesEditRow(row, cellScratch_);
    else InvalidateIndexes();
    // The old cell moves into the log only after the indexes have used it to find their entries.
    if (journal_) undoLog_.push_back({TUndoStep::TKind::Cell, row, index, std::move(cellScratch_.back().second), {}});
    cellScratch_.clear();
    NoteContentChange();
    // As Post: only this row can leave the view, and only by a column of the filter.
    if (useVisible_) {
        bool filterColumn = false;
        for (const FilterTerm& t : terms_) filterColumn = filterColumn || t.field == index;
        if (filterColumn && !RowPasses(rows_[static_cast<std::size_t>(row)])) {
            auto it = std::lower_bound(visible_.begin(), visible_.end(), row);
            if (it != visible_.end() && *it == row) visible_.erase(it);
            const int count = VisibleCount();
            // The cursor keeps its number, so the next shown row comes under it: with 2, 5, 9
            // shown and 5 leaving, pos_ 1 now means 9. If the last row leaves, the cursor steps
            // back by one.
            pos_ = count == 0 ? -1 : std::clamp(pos_, 0, count - 1);
        }
    }
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    if (!CanModify()) RaiseError("Cannot modify a read-only dataset");
    if (IsEmpty()) {
        Append();
        return;
    }
    // The storage row is fixed for the whole edit; reads, writes, Post and Cancel go by editRow_
    // and not by the cursor.
    editRow_ = CurrentRowIndex();
    undo_.clear();
    modified_ = false;
    state_ = TDataSetState::dsEdit;
}

void TDataSet::Append() {
    CheckBrowseMode();
    if (!CanModify()) RaiseError("Cannot modify a read-only dataset");
    DoBeforeScroll();
    // Cancel returns to this position, and so does Post when the filter hides the new row.
    savedPos_ = pos_;
    insertAt_ = static_cast<int>(rows_.size());
    TakeSpareRow();
    modified_ = false;
    state_ = TDataSetState::dsInsert;
    eof_ = bof_ = false;
    DoAfterScroll();
}

void TDataSet::Insert() {
    CheckBrowseMode();
    if (!CanModify()) RaiseError("Cannot modify a read-only dataset");
    DoBeforeScroll();
    savedPos_ = pos_;
    int cur = CurrentRowIndex();
    // The new row goes before the current one, or to the end if there is none. Nothing is stored
    // until Post.
    insertAt_ = cur < 0 ? static_cast<int>(rows_.size()) : cur;
    TakeSpareRow();
    modified_ = false;
    state_ = TDataSetState::dsInsert;
    eof_ = bof_ = false;
    DoAfterScroll();
}

void TDataSet::Post() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit) {
        const int row = editRow_;
        const TRow& stored = rows_[static_cast<std::size_t>(row)];
        bool filterColumn = false;
        // The indexes have to be updated first: undo_ holds the old cells they need, and the
        // journal step below moves those cells away.
        if (ids_.size() == rows_.size()) IndexesEditRow(row, undo_);
        else InvalidateIndexes();
        for (const auto& [column, old] : undo_) {
            for (const FilterTerm& t : terms_) filterColumn = filterColumn || t.field == column;
        }
        if (journal_) {
            for (auto& [column, old] : undo_)
                undoLog_.push_back({TUndoStep::TKind::Cell, row, column, std::move(old), {}});
        }
        state_ = TDataSetState::dsBrowse;
        editRow_ = -1;
        undo_.clear();
        modified_ = false;
        // Only the edited row can change its place in the filter: test just that row.
        if (useVisible_ && filterColumn && !RowPasses(stored)) {
            auto it = std::lower_bound(visible_.begin(), visible_.end(), row);
            if (it != visible_.end() && *it == row) visible_.erase(it);
            const int count = VisibleCount();
            pos_ = count == 0 ? -1 : std::clamp(pos_, 0, count - 1);
        }
    } else if (state_ == TDataSetState::dsInsert) {
        const int at = insertAt_;
        rows_.insert(rows_.begin() + at, std::move(editBuf_));
        NoteRowInserted(at);
        NoteContentChange();
        // A new highest id is right only for a row stored last, and only if the ids matched the
        // rows before it was put in.
        if (at + 1 == static_cast<int>(rows_.size()) && ids_.size() + 1 == rows_.size()) {
            ids_.push_back(++lastId_);
            IndexesAddLastRow();
        } else {
            RenumberRows();  // ids follow the storage order: a row put before others renumbers them
        }
        state_ = TDataSetState::dsBrowse;
        insertAt_ = -1;
        editBuf_.clear();
        modified_ = false;
        if (!useVisible_) {
            pos_ = at;
        } else {
            // Rows at and after the insert point moved down by one; only the new row needs the filter.
            auto it = std::lower_bound(visible_.begin(), visible_.end(), at);
            // With 2, 5, 9 shown and a row put at 5, the list becomes 2, 6, 10, and the new 5 then
            // goes before the 6.
            for (auto j = it; j != visible_.end(); ++j) ++*j;
            if (RowPasses(rows_[static_cast<std::size_t>(at)])) {
                const auto index = it - visible_.begin();  // before insert, which may reallocate
                visible_.insert(it, at);
                pos_ = static_cast<int>(index);
            } else {
                const int count = VisibleCount();
                pos_ = count == 0 ? -1 : std::clamp(savedPos_ < 0 ? 0 : savedPos_, 0, count - 1);
            }
        }
    } else {
        return;
    }
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
}

void TDataSet::Cancel() {
    if (state_ == TDataSetState::dsEdit) {
        TRow& row = rows_[static_cast<std::size_t>(editRow_)];
        for (auto u = undo_.rbegin(); u != undo_.rend(); ++u) row[static_cast<std::size_t>(u->first)] = std::move(u->second);
        // The written values could be read before they were taken back, so a reader may have
        // remembered their version. Restoring the cells counts as one more change.
        if (!undo_.empty()) NoteContentChange();
        undo_.clear();
        state_ = TDataSetState::dsBrowse;
        editRow_ = -1;
    } else if (state_ == TDataSetState::dsInsert) {
        // The row current before the insert comes back: a row change like any other.
        DoBeforeScroll();
        state_ = TDataSetState::dsBrowse;
        insertAt_ = -1;
        editBuf_.clear();
        modified_ = false;
        pos_ = savedPos_ < VisibleCount() ? savedPos_ : VisibleCount() - 1;
        eof_ = IsEmpty();
        bof_ = pos_ <= 0;
        DoAfterScroll();
        return;
    } else {
        return;
    }
    editBuf_.clear();
    modified_ = false;
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Cells written in an edit are not in the indexes until Post. Putting the old ones back first
    // makes the row agree with its index slots, which its removal depends on.
    if (state_ == TDataSetState::dsEdit) Cancel();
    if (!CanModify()) RaiseError("Cannot modify a read-only dataset");
    if (IsEmpty()) RaiseError("Cannot perform this operation on an empty dataset");
    DoBeforeScroll();
    const int pos = pos_;
    goneScratch_.assign(1, CurrentRowIndex());
    EraseStoredRows(goneScratch_);
    const int count = VisibleCount();
    pos_ = count == 0 ? -1 : std::clamp(pos, 0, count - 1);
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
    DoAfterScroll();
}

void TDataSet::DeleteVisibleRows() {
    CheckActive();
    if (IsEmpty()) return;
    if (state_ == TDataSetState::dsInsert || state_ == TDataSetState::dsEdit) Cancel();
    // Asked again because cancelling an insert can leave a view without rows.
    if (IsEmpty()) return;
    if (!CanModify()) RaiseError("Cannot modify a read-only dataset");
    DoBeforeScroll();
    if (!useVisible_) {
        EraseAllStoredRows();
    } else {
        // A copy is needed, since EraseStoredRows rewrites visible_ while it still reads its
        // argument.
        goneScratch_ = visible_;
        EraseStoredRows(goneScratch_);
    }
    pos_ = VisibleCount() == 0 ? -1 : 0;  // nothing that was shown is left
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
    DoAfterScroll();
}

// Works on all stored rows, whether the filter shows them or not, and returns how many went. The
// terms are checked before a pending edit is cancelled, so a refused term leaves that edit in
// place.
int TDataSet::DeleteRowsWhere(std::initializer_list<TFilterTerm> terms) {
    CheckActive();
    deleteTerms_.resize(terms.size());
    std::size_t i = 0;
    for (const TFilterTerm& t : terms) {
        const TValueKind kind = t.Value.Kind();
        if (kind != TValueKind::Integer && kind != TValueKind::Text) {
            RaiseError("Filter value not supported for '" + std::string(t.Column) + "'");
        }
        const int field = FieldIndex(t.Column);
        if (field < 0) RaiseError("Field '" + std::string(t.Column) + "' not found");
        deleteTerms_[i].field = field;
        deleteTerms_[i].value = t.Value;
        ++i;
    }
    if (state_ == TDataSetState::dsInsert || state_ == TDataSetState::dsEdit) Cancel();
    if (!CanModify()) RaiseError("Cannot modify a read-only dataset");
    // An empty list of terms matches, and so deletes, every row.
    MatchingRows(deleteTerms_, goneScratch_);
    if (goneScratch_.empty()) return 0;
    DoBeforeScroll();
    const int keep = CurrentRowIndex();
    const int pos = pos_;
    auto at = std::lower_bound(goneScratch_.begin(), goneScratch_.end(), keep);
    const bool kept = keep >= 0 && (at == goneScratch_.end() || *at != keep);
    // The current row moves up by the number of deleted rows before it: row 7 with 2, 5 and 9 gone
    // has two before it and ends at 5.
    const int keptRow = keep - static_cast<int>(at - goneScratch_.begin());
    const int count = static_cast<int>(goneScratch_.size());
    EraseStoredRows(goneScratch_);
    pos_ = -1;
    if (kept) {
        if (!useVisible_) {
            pos_ = keptRow;
        } else {
            auto it = std::lower_bound(visible_.begin(), visible_.end(), keptRow);
            if (it != visible_.end() && *it == keptRow) pos_ = static_cast<int>(it - visible_.begin());
        }
    }
    // The current row itself was deleted, so the cursor keeps its number, limited to the rows that
    // are left.
    if (pos_ < 0 && VisibleCount() > 0) pos_ = std::clamp(pos, 0, VisibleCount() - 1);
    eof_ = IsEmpty();
    bof_ = pos_ <= 0;
    DoAfterScroll();
    return count;
}

// ---------------------------------------------------------------------------------
// Removing rows and the undo record

namespace {

// A sorted list of storage indexes after the rows in gone (sorted) were removed: those
// rows dropped, the others moved up by the number of removed rows before them.
void RemapAfterErase(std::vector<int>& list, const std::vector<int>& gone) {
    // gone must not be empty, as its first entry is read. List 1, 4, 6, 8 with 4 and 7 gone: 1
    // stays, 4 drops out, 6 has one removed row before it and becomes 5, 8 has two and becomes 6.
    if (list.empty() || list.back() < gone.front()) return;
    auto g = std::lower_bound(gone.begin(), gone.end(), list.front());
    std::size_t out = 0;
    for (const int r : list) {
        while (g != gone.end() && *g < r) ++g;
        if (g != gone.end() && *g == r) continue;
        list[out++] = r - static_cast<int>(g - gone.begin());
    }
    list.resize(out);
}

// Removes the entries at the sorted positions in gone, keeping the order of the rest.
template <typename T>
void EraseAtPositions(std::deque<T>& v, const std::vector<int>& gone) {
    // One run of neighbours (the rows of one key, as a rule): the deque moves the
    // entries on the shorter side of it.
    if (gone.back() - gone.front() + 1 == static_cast<int>(gone.size())) {
        v.erase(v.begin() + gone.front(), v.begin() + gone.back() + 1);
        return;
    }
    // Scattered positions are closed up in one pass. Of a, b, c, d, e with 1 and 3 gone, c moves
    // to place 1 and e to place 2, and the length becomes 3.
    const std::size_t n = v.size();
    std::size_t out = static_cast<std::size_t>(gone.front());
    std::size_t g = 0;
    for (std::size_t i = out; i < n; ++i) {
        if (g < gone.size() && static_cast<std::size_t>(gone[g]) == i) {
            ++g;
            continue;
        }
        v[out++] = std::move(v[i]);
    }
    v.resize(out);
}

}  // namespace

// gone must be ascending, without repeats, and must not be visible_ itself. Indexes, undo record,
// ids and visible_ are brought along; placing the cursor and firing the scroll events is left to
// the caller.
void TDataSet::EraseStoredRows(const std::vector<int>& gone) {
    if (gone.empty()) return;
    const std::size_t n = rows_.size();
    const bool all = gone.size() == n;
    if (!all) IndexesDropRows(gone);  // before the rows leave: their cells name their slots
    if (journal_) {
        TUndoStep step{TUndoStep::TKind::Deleted, -1, -1, TValue(), {}};
        step.rows.reserve(gone.size());
        // The rows move into the log with the positions they had before the removal. What stays
        // behind in rows_ are emptied rows, which are erased below.
        for (const int r : gone) step.rows.emplace_back(r, std::move(rows_[static_cast<std::size_t>(r)]));
        undoLog_.push_back(std::move(step));
    }
    if (all) {
        rows_.clear();
        ids_.clear();
        // Emptied indexes are valid at once: nothing is left to index.
        for (auto& index : indexes_) {
            if (!index) continue;
            index->text.clear();
            index->number.clear();
            index->looseText.clear();
            index->nonText.clear();
            index->valid = true;
        }
        for (auto& index : keyIndexes_) {
            index->rows.clear();
            index->odd.clear();
            index->valid = true;
        }
    } else {
        if (!journal_)
            for (const int r : gone) KeepSpareRow(std::move(rows_[static_cast<std::size_t>(r)]));
        EraseAtPositions(rows_, gone);
        if (ids_.size() == n) EraseAtPositions(ids_, gone);
    }
    if (useVisible_) {
        if (all) visible_.clear();
        else RemapAfterErase(visible_, gone);
    }
    NoteContentChange();
}

void TDataSet::KeepSpareRow(TRow&& row) {
    // The limit bounds the memory kept for reuse, and a row without capacity would save nothing.
    if (spareRows_.size() >= kMaxSpareRows || row.capacity() == 0) return;
    row.clear();  // the cells go now, the room stays
    spareRows_.push_back(std::move(row));
}

void TDataSet::TakeSpareRow() {
    if (!spareRows_.empty()) {
        editBuf_ = std::move(spareRows_.back());
        spareRows_.pop_back();
    }
    // Makes all cells Null for the present number of columns, also when the spare row came from a
    // narrower or wider table.
    editBuf_.assign(defs_.size(), TValue::Null());
}

void TDataSet::EndUndoRecord() {
    // Only steps that deleted rows carry any; their storage goes to the spare rows. Once the log
    // is empty, the changes can no longer be undone.
    for (TUndoStep& step : undoLog_)
        for (auto& [at, row] : step.rows) KeepSpareRow(std::move(row));
    undoLog_.clear();
}

void TDataSet::EraseAllStoredRows() {
    // Listing all positions makes EraseStoredRows take its short way, which clears the containers
    // and leaves the emptied indexes valid.
    goneScratch_.resize(rows_.size());
    for (std::size_t i = 0; i < goneScratch_.size(); ++i) goneScratch_[i] = static_cast<int>(i);
    EraseStoredRows(goneScratch_);
}

// Undoes the newest step first, because the positions in a step are right only for the table as
// that step left it. Only rows_ is put back: ids, indexes, visible_ and the cursor still have to
// be rebuilt by the caller.
void TDataSet::UndoTo(std::size_t mark) {
    while (undoLog_.size() > mark) {
        TUndoStep& step = undoLog_.back();
        switch (step.kind) {
            case TUndoStep::TKind::Cell:
                rows_[static_cast<std::size_t>(step.row)][static_cast<std::size_t>(step.column)] = std::move(step.old);
                break;
            case TUndoStep::TKind::Inserted:
                rows_.erase(rows_.begin() + step.row);
                break;
            case TUndoStep::TKind::Deleted:
                if (step.rows.size() == 1) {
                    rows_.insert(rows_.begin() + step.rows[0].first, std::move(step.rows[0].second));
                    break;
                }
                {
                    // Positions are those before the removal. Rows a, c, e with b from 1 and d
                    // from 3: a is copied until the length is 1, then b, then c brings it to 3,
                    // then d, and e follows as the rest.
                    std::deque<TRow> merged;
                    std::size_t from = 0;
                    for (auto& [at, row] : step.rows) {
                        while (merged.size() < static_cast<std::size_t>(at)) merged.push_back(std::move(rows_[from++]));
                        merged.push_back(std::move(row));
                    }
                    while (from < rows_.size()) merged.push_back(std::move(rows_[from++]));
                    rows_ = std::move(merged);
                }
                break;
        }
        undoLog_.pop_back();
    }
}

}  // namespace vx
