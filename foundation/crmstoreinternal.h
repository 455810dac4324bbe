#pragma once
// Between the client store and the client record, and for the tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Inserts a client row with the given column values (names of CRM columns) in one
// statement that also takes its number: wantedId when it is above 0 and free, else one
// more than both the highest number of the table and floor. Another connection that
// inserts at the same time cannot get the same number. Answers the number; raises on
// database errors.
std::int64_t InsertCRMRow(TSQLiteConnection& connection, std::int64_t wantedId, std::int64_t floor,
                          const std::vector<std::pair<std::string, TValue>>& values);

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
