#pragma once
// Between the client store and the client record; not for other callers.
#include <cstdint>
#include <string_view>

#include "platform/sqlite.h"
#include "platform/value.h"

namespace vx {

// The mounted store's connection; nullptr when it is not mounted or not connected.
TSQLiteConnection* CRMStoreConnection();
// A column of table CRM by name (without case); read again once when not found.
const TFieldDef* CRMStoreColumn(std::string_view name);
void ForgetCRMStoreColumns();

// The highest client number handed out in this run (-1 before the first), and
// noting one more.
std::int64_t CRMNumberFloor();
void NoteCRMNumber(std::int64_t id);

// A cache text as the value written into a column of that type: Booleans true only
// for "1"; numbers read tolerantly (empty gives 0); date-times likewise, but an empty
// one is NULL; an empty integer is NULL; other columns the trimmed text.
TValue CRMColumnValue(TFieldType type, std::string_view text);

// BEGIN IMMEDIATE (the write lock at once, so a read-then-write cannot interleave
// with another writer) and ROLLBACK unless committed; inside an open transaction it
// joins that one.
class TCRMTransaction {
public:
    explicit TCRMTransaction(TSQLiteConnection& connection);
    ~TCRMTransaction();
    TCRMTransaction(const TCRMTransaction&) = delete;
    TCRMTransaction& operator=(const TCRMTransaction&) = delete;
    void Commit();

private:
    TSQLiteConnection& connection_;
    bool own_ = false;
};

}  // namespace vx
