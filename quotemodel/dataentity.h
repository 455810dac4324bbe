#pragma once
// The data-entity base: one named memory table from the database engine with a small
// uniform surface (construction from a dataset, a database table, a stored stream or
// file; navigation and editing; record-number bookmarks; snapshot transactions) and
// the after-row-change operation that subclasses override to keep dependent tables
// in step.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dbengine.h"

namespace vx {

// A record-number bookmark: the 1-based record number as a 4-byte little-endian
// integer in bytes 0 to 3 (a longer array keeps its length).
using TBookmark = std::vector<std::uint8_t>;

// The tables whose names may reach SQL, in their canonical spelling; the look-up
// ignores case. Empty when the name is not one of them.
std::string_view KnownTableName(std::string_view name);

struct TFromFile {};
inline constexpr TFromFile FromFile{};

class TBaseDataEntity {
public:
    // From a stored stream (none, or an empty one, gives an empty table named tableName).
    TBaseDataEntity(void* parent, std::string nodeName, std::istream* inStream, std::string tableName);
    // From an open dataset: its columns, and with copyData every row from its first.
    TBaseDataEntity(void* parent, std::string nodeName, TDataSet& source, std::string tableName, bool copyData);
    // From a table of a registered local database ("derozi.db3"); the table name must
    // be a known table. The query is released whether or not the copy succeeds.
    TBaseDataEntity(std::string nodeName, std::string tableName, std::string_view databaseName, bool copyData);
    // From a stored file; raises "File not found: <name>" when it does not exist.
    TBaseDataEntity(TFromFile, void* parent, std::string nodeName, const std::string& fileName,
                    std::string tableName);
    virtual ~TBaseDataEntity();
    TBaseDataEntity(const TBaseDataEntity&) = delete;
    TBaseDataEntity& operator=(const TBaseDataEntity&) = delete;

    // Installed by an owner as the memory table's after-row-change event; the base
    // never installs it. Overrides do nothing while IgnoreAfterScrollCallback is set,
    // without a parent, or on a table without rows.
    virtual void AfterScrollCallback(TDataSet& dataSet) = 0;

    void* Parent() const { return parent_; }
    void SetParent(void* parent) { parent_ = parent; }
    const std::string& TableName() const { return tableName_; }
    const std::string& NodeName() const { return nodeName_; }
    TMemTable& ClientDataSet() { return *table_; }
    const TMemTable& ClientDataSet() const { return *table_; }
    bool IgnoreAfterScrollCallback() const { return ignoreAfterScroll_; }
    void SetIgnoreAfterScrollCallback(bool value) { ignoreAfterScroll_ = value; }
    // Any object the owner attaches; released with the entity.
    const std::shared_ptr<void>& TagObject() const { return tagObject_; }
    void SetTagObject(std::shared_ptr<void> object) { tagObject_ = std::move(object); }

    void Initialize(void* parent, std::istream* inStream, const std::string& tableName);
    // Raises "Database table not open. [<table name>]" when the source is closed.
    void LoadFromDataSet(void* parent, TDataSet& source, const std::string& tableName, bool copyData);

    void First() { table_->First(); }
    void Next() { table_->Next(); }
    bool Eof() const { return table_->Eof(); }
    void Open() {}  // the memory table is always open
    void Edit() { table_->Edit(); }
    void Post() { table_->Post(); }
    // Deletes the visible rows (those the filter lets through).
    void ClearData();

    // Snapshot transactions of the memory table: Rollback puts the rows back.
    void StartTransaction() { table_->StartTransaction(); }
    void Commit() { table_->Commit(); }
    void Rollback() { table_->Rollback(); }
    bool InTransaction() const { return table_->InTransaction(); }

    double GetDouble(std::string_view fieldName) const { return table_->FieldByName(fieldName).AsFloat(); }

    TBookmark GetBookmark() const;
    // Writes the record number into bm, growing it to 4 bytes when shorter.
    void GetBookmark(TBookmark& bm) const;
    void GotoBookmark(const TBookmark& bm);
    static void FreeBookmark(TBookmark& bm) { bm.clear(); }

    // Writes every row (the filter switched off meanwhile) in the stored form; the
    // stream is rewound before and after, the filter state restored.
    void SaveToStream(std::iostream& dest);

    // Hooks for bulk work; nothing in the base.
    virtual void UnLinkDataSources() {}
    virtual void ReLinkDataSources() {}

private:
    void AcquireTable(const std::string& tableName);

    void* parent_ = nullptr;
    std::shared_ptr<void> tagObject_;
    std::string nodeName_;
    std::string tableName_;
    TMemTableHandle table_;
    bool ignoreAfterScroll_ = false;
};

// Any table whose rows are simply read, such as a lookup list.
class TAnyDBTable : public TBaseDataEntity {
public:
    using TBaseDataEntity::TBaseDataEntity;
    void AfterScrollCallback(TDataSet&) override {}
};

}  // namespace vx
