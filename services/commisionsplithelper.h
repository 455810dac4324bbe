#pragma once
// The advisers who share a quote's commission, kept in the quote's CommisionSplit
// store: up to eleven lines per adviser, named by the adviser code, "_" and a suffix
// ("BR001_COMSPLIT=50"). The quote's intermediary is always listed first. Main thread
// only; the store is not locked.
#include <string>
#include <vector>

#include "quotemodel/quotedataentity.h"

namespace vx {

struct TCommisionSplitSettings {
    // The broker house whose advisers' references must be seven characters long.
    std::string ReferenceRuleHouseCode = "012106";
};

// A copy of the settings in use; safe from any thread.
TCommisionSplitSettings CommisionSplitSettings();
void SetCommisionSplitSettings(const TCommisionSplitSettings& settings);

class TCommisionSplitHelper {
public:
    TCommisionSplitHelper() = delete;

    // Writes the adviser's lines in their fixed order (an empty value removes its
    // line); the share in the process-wide number format. Writing the quote's
    // intermediary first removes every adviser marked as intermediary, so its lines
    // go to the end of the store. An empty code writes nothing.
    static void AddAdvisorDOA(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode,
                              const std::string& advisorName, const std::string& brokerHouseCode,
                              const std::string& brokerHouseName, const std::string& idNumber,
                              const std::string& fspNumber, const std::string& contactNo, const std::string& email,
                              const std::string& zoruRef, double percentage);
    // Removes the adviser's eleven lines; nothing for an empty code.
    static void DeleteAdvisorDOA(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    // Removes every line of every adviser marked "TRUE" as the quote's intermediary.
    static void DeleteCommisionSplitIntermediaries(TKDesignerQuoteDataEntity& quote);

    static bool DoesAdvisorExist(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    static bool DoesAdvisorExist(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode,
                                 const std::string& houseCode);

    // The quote's intermediary first, then the other advisers in store order (former
    // intermediaries left out). Rewrites the intermediary's lines from the quote (its
    // share is 100 when it stands alone).
    static std::vector<std::string> GetAdvisorCodes(TKDesignerQuoteDataEntity& quote);

    // 0 when the adviser is not in the split or its share is unreadable; "." and ","
    // both read as the decimal separator.
    static double GetBrokerCommSplit(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    // Empty when absent.
    static std::string GetBrokerHouseCode(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    static std::string GetBrokerName(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    static std::string GetBrokerRefNo(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    static std::string GetBrokerID(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    static std::string GetBrokerFSPNumber(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    static std::string GetBrokerEMail(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);
    static std::string GetBrokerContactNo(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode);

    // Every share above 0 and the total exactly 100 (to 15 significant digits);
    // otherwise false with the sentence to show in message.
    static bool VerifyCommisionSplit(TKDesignerQuoteDataEntity& quote, std::string& message);
    // An adviser of the reference-rule house needs a reference of seven characters.
    static bool VerifyRefNumber(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode,
                                std::string& message);
};

}  // namespace vx
