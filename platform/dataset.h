#pragma once
// A guard as well: the precompiled test header and a later include may name this file
// by two paths, which #pragma once alone does not always see as one.
#ifndef VX_PLATFORM_DATASET_H
#define VX_PLATFORM_DATASET_H
// Datasets held in memory: typed field definitions, rows of TValue cells, a cursor
// over the rows that pass the filter, and the scroll events. Query results and
// memory tables share this base.
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "platform/value.h"

namespace vx {

// Errors of the dataset layer (closed dataset, field not found, not in edit mode ...).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

enum class TFieldType {
    ftUnknown,
    ftString,     // text with a size
    ftMemo,       // text without a size
    ftSmallint,   // int16
    ftInteger,    // int32
    ftLargeint,   // int64
    ftLargeUint,  // uint64 (held as int64)
    ftFloat,
    ftBoolean,
    ftDate,
    ftDateTime,
    ftBlob,
};

std::string_view FieldTypeName(TFieldType type);
bool FieldTypeFromName(std::string_view name, TFieldType& type);
// The field type of a declared SQL column type ("varchar(64)", "smallint", "double",
// "datetime", "boolean", "unsigned bigint" ...); size is the declared length or 0.
TFieldType FieldTypeFromDeclaredType(std::string_view declared, int& size);

struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;
    bool Required = false;
    friend bool operator==(const TFieldDef&, const TFieldDef&) = default;
};

// Column definitions made once and shared by the opens of one cached statement.
struct TFieldLayout {
    std::vector<TFieldDef> Defs;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

struct TLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false;
};

class TDataSet;

// One column of a dataset, read and written on the dataset's current row.
class TField {
public:
    const std::string& FieldName() const;
    TFieldType DataType() const;
    int Size() const;
    int Index() const { return index_; }
    TDataSet& DataSet() const { return *ds_; }

    // The cell of the current row (or of the pending edit); Null without a current row.
    const TValue& Value() const;
    bool IsNull() const { return Value().IsEmptyOrNull(); }
    std::string AsString() const;
    std::int64_t AsInteger() const;
    std::int64_t AsLargeInt() const { return AsInteger(); }
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Writes need the edit or insert state. Values are converted to the field's type
    // (an empty text stores Null in a number or date field).
    void SetValue(const TValue& value);
    void SetAsString(std::string_view value) { SetValue(TValue(value)); }
    void SetAsInteger(std::int64_t value) { SetValue(TValue(static_cast<long long>(value))); }
    void SetAsFloat(double value) { SetValue(TValue(value)); }
    void SetAsDateTime(TDateTime value) { SetValue(TValue::FromDateTime(value)); }
    void SetAsBoolean(bool value) { SetValue(TValue(value)); }
    void Clear() { SetValue(TValue::Null()); }

private:
    friend class TDataSet;
    TField(TDataSet* ds, int index) : ds_(ds), index_(index) {}
    TDataSet* ds_;
    int index_;
};

class TDataSet {
public:
    using TRow = std::vector<TValue>;
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

    TDataSet() = default;
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Tag = 0;

    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }

    // Structure. FieldDefs describe the columns; Fields exist while the dataset is open.
    const std::vector<TFieldDef>& FieldDefs() const { return defs_; }
    int FieldCount() const { return fieldsLive_ ? static_cast<int>(fields_.size()) : 0; }
    TField& Fields(int index);
    const TField& Fields(int index) const;
    // Column names compare without case. A missing name raises "Field 'X' not found".
    TField& FieldByName(std::string_view name);
    const TField& FieldByName(std::string_view name) const;
    TField* FindField(std::string_view name);
    int FieldIndex(std::string_view name) const;  // -1 when absent
    // Changes whenever the columns are built anew, and is never the same for two
    // structures of any datasets, so a column index kept with it can be checked.
    std::uint64_t StructureVersion() const { return structureVersion_; }
    // Changes with every change of the stored rows (a cell written, a row added or
    // deleted, the rows replaced), never with moves or filters, and is never the same
    // for two changes of any datasets: an answer kept with it can be checked.
    std::uint64_t ContentVersion() const { return contentVersion_; }

    // Navigation over the visible rows (those that pass the filter). Each move runs
    // BeforeScroll and AfterScroll; a pending edit is posted first (cancelled when
    // nothing was changed).
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return VisibleCount() == 0; }
    int RecordCount() const { return VisibleCount(); }
    // 1-based position among the visible rows; 0 when there is none.
    int RecNo() const;
    // Moves to a position; below 1 selects the first visible row and beyond the last
    // selects the last. Moving to the current position changes nothing and runs no event.
    void SetRecNo(int recNo);
    // Finds the first visible row whose columns (names separated by ";") equal the values.
    bool Locate(std::string_view keyFields, const std::vector<TValue>& keyValues,
                TLocateOptions options = {});

    // Filter: a conjunction of column = value conditions, e.g.
    // "LIFE_ASSURED_SEQ_NO = 2 and (BENEFIT_SEQ_NO = '1')". A change re-positions the
    // cursor: the current row stays when it still passes, else the first visible row
    // becomes current; BeforeScroll and AfterScroll run either way.
    const std::string& Filter() const;
    void SetFilter(std::string_view text);
    // One condition of a filter given by value. Integers and texts only.
    struct TFilterTerm {
        std::string_view Column;
        TValue Value;
    };
    // The same as SetFilter with the text "Column = value and ..." (texts quoted),
    // without making or parsing that text; no terms is the empty filter.
    void SetFilterTerms(std::initializer_list<TFilterTerm> terms);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);

    TDataSetNotifyEvent BeforeScroll;
    TDataSetNotifyEvent AfterScroll;

    // Attached controls do not exist in the core; the count is kept for callers that pair them.
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls() {
        if (controlsDisabled_ > 0) --controlsDisabled_;
    }
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }

    // Editing (only datasets that allow it; others raise "Cannot modify a read-only dataset").
    // Edit on a dataset without a visible row appends a row instead. Append, Insert,
    // Delete and the Cancel of an insert change the current row and run BeforeScroll
    // and AfterScroll; Edit, Post and the Cancel of an edit do not.
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    // Deletes every visible row in one pass: the same rows, cursor and filter as calling
    // Delete until the dataset is empty, with one BeforeScroll and one AfterScroll.
    void DeleteVisibleRows();
    // Deletes every stored row that meets the conditions (as SetFilterTerms reads them),
    // whatever the filter, which stays as it is. The current row stays current when it
    // is kept, else the row at its position; one BeforeScroll and one AfterScroll when
    // a row goes, none when no row meets them. Gives the number of rows deleted.
    int DeleteRowsWhere(std::initializer_list<TFilterTerm> terms);
    // Edit, a write of one field and Post, with Cancel when the write or the post
    // fails; a row in browse mode is written at once, without an edit buffer.
    void PostCell(int index, const TValue& value);
    bool Modified() const { return modified_; }
    // Posts a pending edit when something changed, else cancels it.
    void CheckBrowseMode();

    void Close();

    // Every stored row, whatever the filter, in storage order.
    int TotalRowCount() const { return static_cast<int>(rows_.size()); }
    const TRow& StoredRow(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

protected:
    virtual bool CanModify() const { return false; }
    // Opens with the given structure and rows; the cursor is on the first visible row.
    void OpenWith(std::vector<TFieldDef> defs, std::vector<TRow> rows);
    // The same with shared columns: when they are the columns of the last open, the
    // fields, their name index and the structure version are kept as they are.
    void OpenWith(const std::shared_ptr<const TFieldLayout>& layout, std::vector<TRow> rows);
    void SetDefs(std::vector<TFieldDef> defs);
    // The emptied row list of a closed dataset, to be filled and given back to OpenWith
    // (its room is kept from one open to the next).
    std::vector<TRow> TakeRowStorage();
    virtual void DoClose() {}
    void CheckActive() const;
    void DoBeforeScroll();
    void DoAfterScroll();
    // Rebuilds the visible rows and puts the cursor on the row with the given storage
    // index when it is visible, else on the nearest visible position to fallbackPos.
    void Refilter(int keepRow, int fallbackPos);
    int CurrentRowIndex() const;  // storage index of the current row, -1 when none
    int VisibleCount() const {
        return useVisible_ ? static_cast<int>(visible_.size()) : static_cast<int>(rows_.size());
    }
    int VisibleRow(int pos) const { return useVisible_ ? visible_[static_cast<std::size_t>(pos)] : pos; }
    TValue ConvertForField(int index, const TValue& value) const;
    void RaiseError(const std::string& message) const;
    void NoteContentChange();

    // The undo record of open transactions: each change of the stored rows, kept while
    // journal_ is on, so that a rollback costs what was changed and opening one nothing.
    struct TUndoStep {
        enum class TKind : std::uint8_t { Cell, Inserted, Deleted };
        TKind kind;
        int row = -1;     // Cell, Inserted: the storage index
        int column = -1;  // Cell
        TValue old;       // Cell: the value before the change
        std::vector<std::pair<int, TRow>> rows;  // Deleted: storage index before the delete and row, ascending
    };
    bool journal_ = false;
    std::vector<TUndoStep> undoLog_;
    // Undoes the changes recorded after the first `mark` steps, newest first. The
    // column indexes and the view are left to the caller (Refilter).
    void UndoTo(std::size_t mark);
    // Removes the stored rows at the given storage indexes (ascending, no repeats),
    // recording them, with the column indexes and the visible rows kept in step.
    void EraseStoredRows(const std::vector<int>& gone);
    // Every stored row removed, recorded as EraseStoredRows does.
    void EraseAllStoredRows();
    // Ends the undo record, keeping the room of the rows it held for rows to come.
    void EndUndoRecord();
    // A row put in at a storage index, recorded for the undo.
    void NoteRowInserted(int row) {
        if (journal_) undoLog_.push_back({TUndoStep::TKind::Inserted, row, -1, TValue(), {}});
    }

    std::vector<TFieldDef> defs_;
    // A deque, so that rows taken out near either end move only the rows on that side
    // (a benefit's qx rows are taken out at the front and written again at the back).
    std::deque<TRow> rows_;
    std::vector<TRow> rowRoom_;  // the room of the list last opened, for TakeRowStorage
    int pos_ = -1;  // position among the visible rows
    bool eof_ = true;
    bool bof_ = true;

private:
    friend class TField;
    struct FilterTerm {
        int field;
        TValue value;
        std::string name;  // as the filter spells it
    };
    // Each stored row has an id that stays while rows before it come and go; ids grow
    // with the storage order, so a sorted list of ids is a list in storage order, and
    // a delete leaves the ids in the column indexes as they are.
    using TRowId = std::int64_t;
    // Keys are small whole numbers mostly; the library's hash of a double hashes its bytes.
    struct TNumberKeyHash {
        std::size_t operator()(double d) const noexcept {
            if (d == 0) return 0;  // 0.0 and -0.0 are one key
            std::uint64_t x = std::bit_cast<std::uint64_t>(d);
            x ^= x >> 33;
            x *= 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(x ^ (x >> 29));
        }
    };
    // The rows of one column by value, kept while rows are edited, appended or deleted
    // and made anew after rows were inserted before others or replaced. Lists hold row ids.
    struct TColumnIndex {
        bool valid = false;
        std::unordered_map<std::string, std::vector<TRowId>> text;  // text cells by text
        std::unordered_map<double, std::vector<TRowId>, TNumberKeyHash> number;  // numbers, and texts read as integers
        std::vector<TRowId> looseText;                              // texts with no integer reading
        std::vector<TRowId> nonText;                                // cells of other kinds
    };
    // The rows of a few columns together by the whole numbers their cells read as, for
    // conditions that are all whole numbers (the cascade's): one look-up finds exactly
    // the rows that meet them all, however many rows share one column's value.
    static constexpr std::size_t kMaxKeyColumns = 4;
    struct TKeyTuple {
        std::array<std::int64_t, kMaxKeyColumns> v{};
        bool operator==(const TKeyTuple&) const = default;
    };
    struct TKeyTupleHash {
        std::size_t operator()(const TKeyTuple& k) const noexcept {
            std::uint64_t h = 0x84222325CBF29CE4ull;
            for (const std::int64_t x : k.v) {
                h ^= static_cast<std::uint64_t>(x);
                h *= 0x9E3779B97F4A7C15ull;
                h ^= h >> 29;
            }
            return static_cast<std::size_t>(h);
        }
    };
    struct TKeyIndex {
        std::array<int, kMaxKeyColumns> fields{};  // ascending
        std::size_t count = 0;
        bool valid = false;
        std::unordered_map<TKeyTuple, std::vector<TRowId>, TKeyTupleHash> rows;
        std::vector<TRowId> odd;  // no cell empty, one or more not read as a whole number: tested
    };
    std::vector<FilterTerm> ParseFilter(std::string_view text) const;
    static constexpr std::size_t kNoTerm = static_cast<std::size_t>(-1);
    // knownTerm: a term the row is known to meet, not tested again.
    bool RowPasses(const TRow& row, std::size_t knownTerm = kNoTerm) const;
    static bool RowMeets(const std::vector<FilterTerm>& terms, const TRow& row, std::size_t knownTerm);
    // The storage indexes of the rows that meet the terms, ascending: from the key
    // index of their columns when all are whole numbers, else from the column index
    // of the most selective term.
    void MatchingRows(const std::vector<FilterTerm>& terms, std::vector<int>& out);
    bool MatchingRowsByKey(const std::vector<FilterTerm>& terms, std::vector<int>& out);
    void BuildFields();
    void OpenRows(std::vector<TRow> rows);
    // newText nullptr: the filter text stays.
    void ApplyFilterChange(const std::string* newText, bool newFiltered);
    void ShowFilteredView(int keepRow);
    void InvalidateIndexes();
    // Fresh ids for every stored row; the indexes are made anew when next used.
    void RenumberRows();
    // The storage index of a row id, searched from storage index `from` on.
    int PositionOfId(TRowId id, std::size_t from) const;
    TColumnIndex& IndexOf(int field);
    TKeyIndex& KeyIndexOf(const std::array<int, kMaxKeyColumns>& fields, std::size_t count);
    static void IndexAdd(TColumnIndex& index, const TValue& cell, TRowId row);
    static void IndexRemove(TColumnIndex& index, const TValue& cell, TRowId row);
    // The indexes kept in step with a new last row, with an edited row (its old cells
    // given by column), and with rows about to be removed.
    void IndexesAddLastRow();
    void IndexesEditRow(int row, const std::vector<std::pair<int, TValue>>& oldCells);
    void IndexesDropRows(const std::vector<int>& gone);
    const TValue& CellForRead(int index) const;
    void WriteCell(int index, const TValue& value);

    std::string name_;
    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    bool fieldsLive_ = false;  // fields_ and fieldIndex_ are kept over a close for the next open
    std::shared_ptr<const TFieldLayout> layout_;  // the shared columns the fields were made for
    std::unordered_map<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual> fieldIndex_;
    mutable std::string filterText_;
    mutable bool filterTextStale_ = false;  // made from terms_ when asked for
    bool filtered_ = false;
    std::vector<FilterTerm> terms_;
    bool termsCurrent_ = true;  // terms_ are the filter text parsed against the columns
    std::vector<int> termScratch_;
    std::vector<FilterTerm> deleteTerms_;  // DeleteRowsWhere's conditions, kept for their room
    std::vector<int> goneScratch_;
    std::vector<std::unique_ptr<TColumnIndex>> indexes_;  // by field, made on first use
    std::vector<std::unique_ptr<TKeyIndex>> keyIndexes_;   // by columns, made on first use
    std::deque<TRowId> ids_;  // of rows_, ascending
    TRowId lastId_ = 0;
    std::vector<std::pair<std::vector<TRowId>*, TRowId>> dropScratch_;
    std::vector<std::pair<int, TValue>> cellScratch_;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t contentVersion_ = 0;
    bool useVisible_ = false;
    std::vector<int> visible_;
    int controlsDisabled_ = 0;
    TRow editBuf_;            // the row being inserted
    // Rows deleted for good, whose room a new row takes (qx rows are deleted and
    // written again at every pricing).
    static constexpr std::size_t kMaxSpareRows = 512;
    std::vector<TRow> spareRows_;
    void KeepSpareRow(TRow&& row);
    void TakeSpareRow();
    // An edit writes the stored row in place; the first write of each column keeps its
    // old value here for Cancel and for the index.
    std::vector<std::pair<int, TValue>> undo_;
    int editRow_ = -1;        // storage index of the row being edited
    int insertAt_ = -1;       // storage index where an insert goes
    int savedPos_ = -1;       // position to return to when an insert is cancelled
    bool modified_ = false;
};

}  // namespace vx

#endif  // VX_PLATFORM_DATASET_H
