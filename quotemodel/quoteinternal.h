#pragma once
// Helpers shared by the operation files of the quote model; not for other libraries.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset.h"
#include "platform/textfmt.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteinternal {

inline std::string CellText(const TValue& v) {
    if (v.IsEmptyOrNull()) return {};
    if (const std::string* s = v.TextPtr()) return *s;
    return v.AsString();
}

// The text of a column on the current row; empty without a row.
inline std::string ColumnText(const TDataSet& ds, std::string_view column) {
    if (ds.IsEmpty() && ds.State() == TDataSetState::dsBrowse) return {};
    return CellText(ds.FieldByName(column).Value());
}

// The texts of a column in every stored row, whatever the filter, in storage order.
inline std::vector<std::string> StoredTexts(const TDataSet& ds, std::string_view column) {
    std::vector<std::string> out;
    const int col = ds.FieldIndex(column);
    if (col < 0) {
        ds.FieldByName(column);  // raises the field-not-found error
        return out;
    }
    out.reserve(static_cast<std::size_t>(ds.TotalRowCount()));
    for (int i = 0; i < ds.TotalRowCount(); ++i) out.push_back(CellText(ds.StoredRow(i)[static_cast<std::size_t>(col)]));
    return out;
}

// Edit the current row, set one column, post; no change mark, no notification.
inline void WriteColumn(TDataSet& ds, std::string_view column, const TValue& value) {
    ds.Edit();
    try {
        ds.FieldByName(column).SetValue(value);
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}

// Sets an entity's ignore-row-change flag for a scope and puts the previous value back.
class TQuietScope {
public:
    explicit TQuietScope(TBaseDataEntity* e) : e_(e), prev_(e ? e->IgnoreAfterScrollCallback() : false) {
        if (e_) e_->SetIgnoreAfterScrollCallback(true);
    }
    ~TQuietScope() {
        if (e_) e_->SetIgnoreAfterScrollCallback(prev_);
    }
    TQuietScope(const TQuietScope&) = delete;
    TQuietScope& operator=(const TQuietScope&) = delete;

private:
    TBaseDataEntity* e_;
    bool prev_;
};

inline bool OneOf(std::string_view value, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), value) != codes.end();
}

// Walks every benefit of every life through the life roles, with the positions
// saved and restored; stops when visit says so.
template <class F>
bool AnyBenefitOfQuote(TKDesignerQuoteDataEntity& q, F&& visit) {
    if (!q.Table(TQuoteTable::LifeRole) || !q.Table(TQuoteTable::Benefits)) return false;
    TQuotePositionGuard guard(q);
    TMemTable& roles = q.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (visit()) return true;
    return false;
}

}  // namespace vx::quoteinternal
