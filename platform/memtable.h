#pragma once
// An in-memory table: typed column definitions, rows of TValue cells, editing,
// filters and navigation (from TDataSet), copies from other datasets, a stored form
// in XML, and transactions that keep an undo record of what they change.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset.h"

namespace vx {

class TSQLiteConnection;

struct TCopyOptions {
    bool Structure = true;  // replace the structure by the source's (the table is emptied)
    bool Restart = true;    // start from the source's first row, else from its current row
    bool Append = true;     // keep the rows already present
};

class TMemTable : public TDataSet {
public:
    TMemTable() = default;
    ~TMemTable() override = default;

    // Column definitions; changed only while the table is closed.
    void AddFieldDef(std::string name, TFieldType type, int size = 0, bool required = false);
    void SetFieldDefs(std::vector<TFieldDef> defs);
    void ClearFieldDefs();

    // Opens an empty table with the column definitions (Open keeps it open when it is).
    void CreateDataSet();
    void Open();
    // Deletes every row, whatever the filter, and keeps the table open.
    void EmptyDataSet();

    // Takes the columns of another dataset, or of a database table (PRAGMA table_info;
    // raises "Table 'X' not found"); the table is opened empty.
    void CopyStructure(const TDataSet& source);
    void CopyStructureFromTable(TSQLiteConnection& connection, std::string_view tableName);
    // Copies the source's visible rows (moving the source) as the options say. Columns
    // are matched by name; the cursor ends on the first row; no event runs here.
    void CopyDataSet(TDataSet& source, TCopyOptions options = {});
    // Closes, adds a column and opens the table again with its rows (new column Null).
    void AddColumnKeepingRows(const TFieldDef& def);

    // Stored form: structure and the visible rows in XML; Load replaces structure and
    // rows and keeps the name, filter and events. Load raises EDatabaseError on bad input.
    void SaveToStream(std::ostream& out) const;
    void LoadFromStream(std::istream& in);
    void SaveToFile(const std::string& fileName) const;
    void LoadFromFile(const std::string& fileName);

    // Transactions: from StartTransaction on, every insert, edit and delete of a row is
    // recorded; Rollback undoes them, so the rows are as they were at its start, and
    // puts the current position back; Commit keeps them. Opening and committing cost
    // nothing but what was changed. They nest; closing the table ends them all.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return !marks_.empty(); }

    // As handed out by a pool: closed, no column definitions, no filter, no events,
    // no transactions.
    void Reset();

protected:
    bool CanModify() const override { return true; }
    void DoClose() override { marks_.clear(); }

private:
    // Where a transaction began: the length of the undo record and the current row.
    struct TTransactionMark {
        std::size_t steps;
        int row;
        int pos;
    };
    void CheckClosedForDefs() const;
    std::vector<TTransactionMark> marks_;
};

}  // namespace vx
