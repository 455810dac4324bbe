#pragma once
// One table of illustrative values that the quote editor's screens share, so that the
// values are worked out once per state of the quote rather than once per screen.
#include <memory>

#include "quotemodel/dataentity.h"

namespace vx {

class TIllustrativeValuesListCache {
public:
    // A copy of the product model's MAINILLVALUES, structure and shipped rows.
    TIllustrativeValuesListCache();
    ~TIllustrativeValuesListCache();
    TIllustrativeValuesListCache(const TIllustrativeValuesListCache&) = delete;
    TIllustrativeValuesListCache& operator=(const TIllustrativeValuesListCache&) = delete;

    TAnyDBTable& MainIllustrativeValuesList() { return *FMainIllustrativeValuesList; }
    // Empties the table when it holds a row; the summaries then fill it again.
    void ClearIllustrativeValuesList();

private:
    std::unique_ptr<TAnyDBTable> FMainIllustrativeValuesList;
};

// The list the document writer reads the record-of-advice rows from; set by the quote
// editor to its cache's table, not owned. Main thread only.
extern TAnyDBTable* SharedIllustrativeValuesList;

}  // namespace vx
