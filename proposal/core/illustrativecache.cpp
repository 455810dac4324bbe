/*
 * Keeps one owned table of illustrative values that can be emptied for refilling.
 */
#include "proposal/core/illustrativecache.h"

namespace vx {

TAnyDBTable* SharedIllustrativeValuesList = nullptr;

TIllustrativeValuesListCache::TIllustrativeValuesListCache()
    : FMainIllustrativeValuesList(
          std::make_unique<TAnyDBTable>("MAINILLVALUES", "MAINILLVALUES", "derozi.db3", true)) {}

TIllustrativeValuesListCache::~TIllustrativeValuesListCache() {
    // Dropped only when it is this cache's own table, about to be freed; another cache's list
    // stays shared.
    if (SharedIllustrativeValuesList == FMainIllustrativeValuesList.get()) SharedIllustrativeValuesList = nullptr;
}

void TIllustrativeValuesListCache::ClearIllustrativeValuesList() {
    TMemTable& t = FMainIllustrativeValuesList->ClientDataSet();
    if (t.RecordCount() >= 1) t.EmptyDataSet();
}

}  // namespace vx
