#pragma once
// A lookup table of codes and descriptions for the combo tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quotemodel/dataentity.h"

namespace vx::controls::testing {

// Columns CODE (text) and DESCR; one row per pair, in order.
inline std::unique_ptr<TAnyDBTable> LookupList(const std::vector<std::pair<std::string, std::string>>& rows) {
    TMemTable structure;
    structure.SetFieldDefs({{"CODE", TFieldType::ftString, 10}, {"DESCR", TFieldType::ftString, 80}});
    structure.CreateDataSet();
    auto list = std::make_unique<TAnyDBTable>(nullptr, "LOOKUP", structure, "LOOKUP", false);
    TMemTable& ds = list->ClientDataSet();
    for (const auto& [code, descr] : rows) {
        ds.Append();
        ds.FieldByName("CODE").SetAsString(code);
        ds.FieldByName("DESCR").SetAsString(descr);
        ds.Post();
    }
    return list;
}

}  // namespace vx::controls::testing
