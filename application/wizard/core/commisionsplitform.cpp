/*
 * Prepares what the commission split screen shows and writes its edits back into the quote's split
 * store. Building the rows is not a pure read: each row's values are stored again on the way,
 * which is how a lone adviser's share becomes 100. Edits of a share or reference go straight to
 * the store under the adviser's code, so the rows have to be built again to reflect them. Other
 * functions decide whether an adviser may be added and add him at share 0.
 */
#include "application/wizard/core/commisionsplitform.h"

#include "platform/htmlescape.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "services/commisionsplithelper.h"

namespace vx::wizard {

using H = TCommisionSplitHelper;

std::string PreparedByHeaderText(TKDesignerQuoteDataEntity& quote) {
    const std::string code = quote.IntermediaryCode();
    // The names are escaped before they go into the header format; escaping the finished header
    // would also turn its own tags into visible text.
    const std::string who =
        code.empty() ? std::string(kSplitHeaderNoAdviser)
                     : EscapeHtml(Format(kSplitHeaderAdviser, {quote.IntermediaryName(), code, quote.BrokerageCode()}));
    return Format(kSplitHeaderFormat, {who});
}

std::vector<TSplitRow> BuildSplitRows(TKDesignerQuoteDataEntity& quote) {
    // The codes are a list of their own, so writing to the split inside the loop does not disturb
    // the iteration.
    const std::vector<std::string> codes = H::GetAdvisorCodes(quote);
    std::vector<TSplitRow> rows;
    rows.reserve(codes.size());
    const bool alone = codes.size() == 1;
    const std::string intermediary = quote.IntermediaryCode();
    for (const std::string& code : codes) {
        TSplitRow r;
        r.Code = code;
        const std::string name = H::GetBrokerName(quote, code), houseCode = H::GetBrokerHouseCode(quote, code);
        const TStringList* store = quote.Store(TQuoteStore::CommisionSplit);
        // Without a split store the house name is simply empty.
        const std::string houseName = store ? store->Values(code + "_HOUSENAME") : std::string();
        r.NameText = Format(kSplitRowName, {name, code, houseName, houseCode});
        r.HouseCode = houseCode;
        r.Reference = H::GetBrokerRefNo(quote, code);
        // Once a second adviser joins, the stored shares count again: the first keeps the 100
        // written while he was alone, the new one starts at 0, and both become editable.
        r.Share = alone ? 100.0 : H::GetBrokerCommSplit(quote, code);
        r.ShareText = FloatToStr(r.Share);
        r.ShareEditable = !alone;
        // The empty test keeps a quote without an intermediary from marking a row.
        r.Intermediary = !intermediary.empty() && SameText(code, intermediary);
        // The row's values go back into the split.
        H::AddAdvisorDOA(quote, code, name, houseCode, houseName, H::GetBrokerID(quote, code),
                         H::GetBrokerFSPNumber(quote, code), H::GetBrokerContactNo(quote, code),
                         H::GetBrokerEMail(quote, code), r.Reference, r.Share);
        rows.push_back(std::move(r));
    }
    return rows;
}

void SetShareText(TKDesignerQuoteDataEntity& quote, const std::string& code, const std::string& text) {
    // The text is stored untrimmed and unchecked; without a split store the edit is dropped.
    if (TStringList* store = quote.Store(TQuoteStore::CommisionSplit)) store->SetValues(code + "_COMSPLIT", text);
}

void SetReferenceText(TKDesignerQuoteDataEntity& quote, const std::string& code, const std::string& text) {
    if (TStringList* store = quote.Store(TQuoteStore::CommisionSplit)) store->SetValues(code + "_ZORUREF", Trim(text));
}

bool ChoosesPreparingAdviser(int userType) { return userType == 3 || userType == 4; }

bool MustChoosePreparingAdviserFirst(int userType, const std::string& intermediaryCode) {
    // Type 3 with an empty code gives true; type 3 with a code, or type 5 with none, gives false.
    return ChoosesPreparingAdviser(userType) && intermediaryCode.empty();
}

bool CanAddAdviser(TKDesignerQuoteDataEntity& quote, const std::string& registryCode) {
    const TStringList* store = quote.Store(TQuoteStore::CommisionSplit);
    const bool inSplit = store && !store->Values(registryCode + "_BROKERCODE").empty();
    // Both tests are needed: the quote's intermediary is refused even when the split holds no
    // broker code line for him.
    return !inSplit && registryCode != quote.IntermediaryCode();
}

void AddAdviserToSplit(TKDesignerQuoteDataEntity& quote, const TRegisteredAdviser& a) {
    // These are positional strings, so two swapped arguments would compile and be stored under the
    // wrong keys. The empty reference and the 0 are the new adviser's starting values.
    H::AddAdvisorDOA(quote, a.Code, a.Name, a.HouseCode, a.HouseName, a.IDNumber, a.FSPNumber, a.ContactNo, a.EMail,
                     "", 0);
}

}  // namespace vx::wizard
