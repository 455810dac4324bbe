// The payment frequencies the current benefit allows, their pick list and the default.
#include <string>

#include "foundation/dbengine.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// Each code once: the pick list would otherwise show "M" and "A" twice for "RFTS".
void AddOnce(TStringList& list, std::string_view code) {
    for (const std::string& c : list.Items())
        if (c == code) return;
    list.Add(code);
}

// Restarts at the first row on every call, so GetFrequency can ask about one column after another
// on the same result. Stops at the first exact "Y"; a result without rows gives false.
bool AnyRowSays(TQuery& q, std::string_view column) {
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(column).AsString() == "Y") return true;
    return false;
}

}  // namespace

// Rebuilds the frequency list held by the quote in place, "M" ahead of "A" when both are allowed.
// Without a list it returns before any query is run.
void TPMDefinitionDSNImpl::GetFrequency(TKDesignerQuoteDataEntity& DAOFQuote) {
    TStringList* frequencies = DAOFQuote.FrequencyList();
    if (!frequencies) return;
    frequencies->Clear();
    const std::string tableCode = DAOFQuote.BenefitDescription();
    std::string fundOpt = DAOFQuote.BenefitFundingOption();
    // Only the lookup sees this substitute; the quote keeps its empty funding option.
    if (fundOpt.empty()) fundOpt = "STLV";
    TQueryHandle q = AcquireQuery();
    TPMStoredProcDSN::GetFrequencySP(DAOFQuote.PackageCode(), tableCode, fundOpt, tableCode.empty() ? "Initial" : "",
                                     *q);
    // For this code both frequencies are allowed whatever the rows say, even when there are none.
    if (tableCode == "RFTS") {
        AddOnce(*frequencies, "M");
        AddOnce(*frequencies, "A");
    }
    if (AnyRowSays(*q, "Monthlyindicator")) AddOnce(*frequencies, "M");
    if (AnyRowSays(*q, "Annualindicator")) AddOnce(*frequencies, "A");
}

void TPMDefinitionDSNImpl::GetListFrequency(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                            std::string_view Language) {
    // Has to come first, because the rows below are taken from the list this call refills on the
    // quote.
    GetFrequency(DAOFQuote);
    definitions::FillPickList(ListDAO, [&] {
        if (!DAOFQuote.FrequencyList()) return;
        for (const std::string& code : DAOFQuote.FrequencyList()->Items())
            definitions::AppendRow(ListDAO.ClientDataSet(),
                                   {{"GENCDE", code}, {"DESC", TPMStoredProcDSN::GetFrequencyDescrListSP(Language, code)}});
    });
}

// Fills in only an empty frequency; one already on the quote stays.
void TPMDefinitionDSNImpl::SetFrequencyValue(TKDesignerQuoteDataEntity& DAOFQuote) {
    if (DAOFQuote.LmrQuoteFrequency().empty()) DAOFQuote.SetLmrQuoteFrequency("M");
}

}  // namespace vx
