// House-view answers recorded for a quote.
#include <string>

#include "foundation/logger.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/definitions.h"

namespace vx {

bool TPMDefinitionDSNImpl::IsLifeAssuredZazizovizRelated(std::string_view QuoteCode,
                                                         std::string_view /*CurrentLifeSeq*/, std::string& SeqNo) {
    try {
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select distinct QUOTE_CODE, LIFESEQNO from HOUSE_VIEW_ANSWERS where QUOTE_CODE = :quotecode "
                  "order by CAST(LIFESEQNO AS INTEGER), LIFESEQNO");
        q->ParamByName("quotecode").SetAsString(QuoteCode);
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            SeqNo = q->FieldByName("LIFESEQNO").AsString();
            if (!SeqNo.empty()) return true;
        }
    } catch (const std::exception& e) {
        // The answers only colour the quote; a quote without them is still a quote.
        LogMessage(std::string("IsLifeAssuredZazizovizRelated: house-view answers not read: ") + e.what());
    }
    return false;
}

}  // namespace vx
