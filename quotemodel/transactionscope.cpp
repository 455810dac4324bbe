#include "quotemodel/transactionscope.h"

#include "quotemodel/quotedataentity.h"

namespace vx {

void TQuoteTransaction::RollbackKeepingPlaces() {
    if (!Open()) return;
    const std::string life = target_.LifeAssuredSeqNo();
    const std::string benefit = target_.BenefitSeqNo();
    const std::string rider = target_.RiderBenefitSeqNo();
    Rollback();
    if (life.empty()) return;
    TBookmark lr, la, b, r;
    target_.GetAllQuoteBookmarks(lr, la, b, r);
    const bool found = target_.SelectLifeAssuredRole(life) && (benefit.empty() || target_.SelectBenefit(benefit)) &&
                       (rider.empty() || target_.SelectRiderBenefit(rider));
    // A row the rollback took away leaves the places where the start had them.
    if (!found) target_.SetAllQuoteBookmarks(lr, la, b, r);
    target_.FreeAllQuoteBookmarks(lr, la, b, r);
}

}  // namespace vx
