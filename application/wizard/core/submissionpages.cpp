/*
 * Checks the answers of the submission pages and moves commission references between the quote, a
 * small text file and the list on screen. The checks return a warning text or a verdict and change
 * nothing, so the caller decides whether the page may be left. The reference rows are read from
 * the quote's commission split by adviser code, and StoreCommissionReference writes one value back
 * under the same kind of key.
 */
#include "application/wizard/core/submissionpages.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "services/commisionsplithelper.h"

namespace vx::submission {

bool IsSubmitted(int quoteStatus) { return quoteStatus == 6 || quoteStatus == 7; }

std::string StartDateFault(TStartDateOption option, bool dateValid, TDateTime fixedDate, TDateTime now,
                           int quoteStatus) {
    if (option == TStartDateOption::None) return kNoStartDateOption;
    if (option != TStartDateOption::Fixed) return {};
    if (!dateValid) return kInvalidFixedDate;
    // The day is cut to midnight while now keeps its time: at 45000.4 a fixed date of 45000 fails
    // and 45001 passes.
    if (!IsSubmitted(quoteStatus) && std::floor(fixedDate) < now) return kFixedDateInPast;
    return {};
}

// After a failed address CellValid is false because the number was not looked at, so it says
// nothing about the number itself.
TContactVerdict CheckContact(std::string_view email, std::string_view cell) {
    TContactVerdict v;
    v.EmailValid = IsValidEmail(email);
    if (!v.EmailValid) {
        v.Warning = kInvalidEmail;
        return v;
    }
    v.CellValid = cell.size() == 10;
    if (!v.CellValid) v.Warning = kInvalidCell;
    return v;
}

bool FuneralAnswerMissing(bool asked, int answerIndex, std::string_view detail) {
    if (!asked) return false;
    // Only item 1 needs a detail, and a detail of blanks counts as none.
    return answerIndex < 0 || (answerIndex == 1 && Trim(detail).empty());
}

std::string CommisionRefFileName() { return PathJoin(Folders().sDBPath, "CommisionRef.txt"); }

std::string ReadCommisionRef() {
    std::ifstream in(CommisionRefFileName(), std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // An editor may have saved the file with a UTF-8 byte-order mark; its three bytes must not
    // become part of the reference.
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
    return s;
}

void WriteCommisionRef(const std::string& text) {
    try {
        WriteFileAtomic(CommisionRefFileName(), text, false);
    } catch (...) {
        // A reference not remembered costs the adviser only retyping it.
    }
}

std::vector<TCommissionRefRow> CommissionReferenceRows(TKDesignerQuoteDataEntity& quote) {
    std::vector<TCommissionRefRow> rows;
    const TStringList& split = *quote.Store(TQuoteStore::CommisionSplit);
    // Each code is the prefix of its adviser's keys in the split, so one row gathers the values
    // that share it.
    for (const std::string& code : TCommisionSplitHelper::GetAdvisorCodes(quote)) {
        TCommissionRefRow r;
        const std::string brokerName = split.Values(code + "_BROKERNAME");
        r.BrokerCode = split.Values(code + "_BROKERCODE");
        const std::string houseName = split.Values(code + "_HOUSENAME");
        r.HouseCode = split.Values(code + "_HOUSECODE");
        r.Reference = split.Values(code + "_ZORUREF");
        r.NameText = Format("%s (%s) %s (%s)", {brokerName, r.BrokerCode, houseName, r.HouseCode});
        rows.push_back(std::move(r));
    }
    return rows;
}

void StoreCommissionReference(TKDesignerQuoteDataEntity& quote, const std::string& brokerCode,
                              const std::string& reference) {
    // brokerCode has to be the adviser code that prefixes the split's keys, or
    // CommissionReferenceRows will not find the reference again.
    quote.Store(TQuoteStore::CommisionSplit)->SetValues(brokerCode + "_ZORUREF", Trim(reference));
}

}  // namespace vx::submission
