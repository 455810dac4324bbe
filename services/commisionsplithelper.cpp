/*
 * Keeps the advisers who share a quote's commission as name=value lines in the quote's own string
 * list and checks that their shares add up. AddAdvisorDOA writes an adviser's lines, and the
 * getters read single values back through CommisionSplitValue, which gives an empty string when
 * the quote has no such store. GetAdvisorCodes finds the advisers by cutting the code off the line
 * names; it also rewrites the intermediary's lines, so listing or verifying a split changes the
 * store. VerifyCommisionSplit relies on that refresh before it reads the shares.
 */
#include "services/commisionsplithelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>

#include "foundation/utils.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

std::mutex gCommisionSplitSettingsMutex;
// The record is built on the first call, so it is ready even for another file's static
// initialiser. The reference carries no lock of its own: hold gCommisionSplitSettingsMutex for as
// long as it is used.
TCommisionSplitSettings& CommisionSplitSettingsRecord() {
    static TCommisionSplitSettings settings;
    return settings;
}

// The order in which an adviser's lines are written.
constexpr std::array<std::string_view, 11> kCommisionSplitSuffixes{
    "_BROKERCODE", "_BROKERNAME", "_HOUSECODE", "_HOUSENAME", "_ID",       "_FSPNUMBER",
    "_EMAIL",      "_CONTACTNO",  "_ZORUREF",   "_COMSPLIT", "_QUOTEINTERMEDIARY"};

TStringList* CommisionSplitStore(TKDesignerQuoteDataEntity& quote) {
    return quote.Store(TQuoteStore::CommisionSplit);
}

std::string CommisionSplitValue(TKDesignerQuoteDataEntity& quote, const std::string& code,
                                std::string_view suffix) {
    const TStringList* store = CommisionSplitStore(quote);
    return store ? store->Values(code + std::string(suffix)) : std::string();
}

// The adviser code of a line: the text of its name before the first "_". False for a
// line whose name holds no "_".
bool CommisionSplitLineCode(const TStringList& store, int index, std::string& code) {
    const std::string name = store.Names(index);
    // The cut is at the first "_", so "BR001_COMSPLIT" gives "BR001" and an adviser code must hold
    // no "_" itself. A name that begins with "_" gives an empty code and still returns true;
    // GetAdvisorCodes filters that out.
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos) return false;
    code = name.substr(0, underscore);
    return true;
}

// Codes are store names, which compare without case.
bool CommisionSplitHasCode(const std::vector<std::string>& codes, std::string_view code) {
    return std::any_of(codes.begin(), codes.end(), [&](const std::string& c) { return SameText(c, code); });
}

bool IsQuoteIntermediaryCode(TKDesignerQuoteDataEntity& quote, const std::string& code) {
    const std::string intermediary = quote.IntermediaryCode();
    return !intermediary.empty() && SameText(code, intermediary);
}

// Counts UTF-8 characters by leaving out continuation bytes, those of the form 10xxxxxx. "é" is
// the two bytes C3 A9: C3 counts and A9 does not, so the result is 1 where size() would give 2.
std::size_t Utf8LetterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

TCommisionSplitSettings CommisionSplitSettings() {
    std::lock_guard<std::mutex> lock(gCommisionSplitSettingsMutex);
    return CommisionSplitSettingsRecord();
}

void SetCommisionSplitSettings(const TCommisionSplitSettings& settings) {
    std::lock_guard<std::mutex> lock(gCommisionSplitSettingsMutex);
    CommisionSplitSettingsRecord() = settings;
}

// The share is stored as given, without a range check; VerifyCommisionSplit judges it later. An
// adviser other than the quote's intermediary is marked "FALSE", and GetAdvisorCodes lists such an
// adviser only with that mark.
void TCommisionSplitHelper::AddAdvisorDOA(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode,
                                          const std::string& advisorName, const std::string& brokerHouseCode,
                                          const std::string& brokerHouseName, const std::string& idNumber,
                                          const std::string& fspNumber, const std::string& contactNo,
                                          const std::string& email, const std::string& zoruRef, double percentage) {
    // Lines of an empty code would name no adviser yet be listed as one.
    if (advisorCode.empty()) return;
    TStringList* store = CommisionSplitStore(quote);
    if (!store) return;
    const bool intermediary = IsQuoteIntermediaryCode(quote, advisorCode);
    // This has to run before the writing loop: the new lines are marked "TRUE" as well and would
    // be removed along with the old ones.
    if (intermediary) DeleteCommisionSplitIntermediaries(quote);
    // Each value belongs to the suffix at the same position in kCommisionSplitSuffixes, so the two
    // lists must change together; an extra suffix would make the loop read past this array. Note
    // that email stands before contactNo, the reverse of the parameter order.
    const std::string values[] = {advisorCode, advisorName, brokerHouseCode,         brokerHouseName,
                                  idNumber,    fspNumber,   email,                   contactNo,
                                  zoruRef,     FloatToStr(percentage), intermediary ? "TRUE" : "FALSE"};
    for (std::size_t i = 0; i < kCommisionSplitSuffixes.size(); ++i)
        store->SetValues(advisorCode + std::string(kCommisionSplitSuffixes[i]), values[i]);
}

void TCommisionSplitHelper::DeleteAdvisorDOA(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode) {
    TStringList* store = CommisionSplitStore(quote);
    if (advisorCode.empty() || !store) return;
    for (std::string_view suffix : kCommisionSplitSuffixes) {
        const std::string key = advisorCode + std::string(suffix);
        // The name is looked up afresh after each deletion because later lines move up, and until
        // none is found, so duplicate lines go too.
        for (int i = store->IndexOfName(key); i >= 0; i = store->IndexOfName(key)) store->Delete(i);
    }
}

void TCommisionSplitHelper::DeleteCommisionSplitIntermediaries(TKDesignerQuoteDataEntity& quote) {
    TStringList* store = CommisionSplitStore(quote);
    if (!store) return;
    // The codes are collected before anything is deleted: the mark is itself one of the lines, and
    // once it is gone the adviser's other lines could no longer be recognised.
    std::vector<std::string> marked;
    std::string code;
    for (int i = 0; i < store->Count(); ++i) {
        if (!CommisionSplitLineCode(*store, i, code) || CommisionSplitHasCode(marked, code)) continue;
        if (store->Values(code + "_QUOTEINTERMEDIARY") == "TRUE") marked.push_back(code);
    }
    // Runs backwards so that a deletion moves only lines already looked at.
    for (int i = store->Count() - 1; i >= 0; --i)
        if (CommisionSplitLineCode(*store, i, code) && CommisionSplitHasCode(marked, code)) store->Delete(i);
}

// The line name is matched without case but the value exactly: with "BR001" stored, asking for
// "br001" gives false.
bool TCommisionSplitHelper::DoesAdvisorExist(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode) {
    return !advisorCode.empty() && CommisionSplitValue(quote, advisorCode, "_BROKERCODE") == advisorCode;
}

bool TCommisionSplitHelper::DoesAdvisorExist(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode,
                                             const std::string& houseCode) {
    return !houseCode.empty() && DoesAdvisorExist(quote, advisorCode) &&
           CommisionSplitValue(quote, advisorCode, "_HOUSECODE") == houseCode;
}

std::vector<std::string> TCommisionSplitHelper::GetAdvisorCodes(TKDesignerQuoteDataEntity& quote) {
    std::vector<std::string> codes;
    TStringList* store = CommisionSplitStore(quote);
    if (!store) return codes;
    const std::string intermediary = quote.IntermediaryCode();
    std::string code;
    // An adviser's first usable line adds the code and HasCode skips the rest, so eleven lines
    // give one entry. An adviser marked "TRUE" who is no longer the quote's intermediary meets
    // neither branch; if the quote has an intermediary, the AddAdvisorDOA call below also deletes
    // that adviser's lines. The store is changed only after this loop, which keeps its indexes
    // valid.
    for (int i = 0; i < store->Count(); ++i) {
        if (!CommisionSplitLineCode(*store, i, code) || code.empty() || CommisionSplitHasCode(codes, code)) continue;
        if (IsQuoteIntermediaryCode(quote, code))
            codes.insert(codes.begin(), intermediary);
        else if (store->Values(code + "_QUOTEINTERMEDIARY") == "FALSE")
            codes.push_back(code);
    }
    if (!intermediary.empty()) {
        std::string share = codes.size() <= 1 ? std::string("100") : CommisionSplitValue(quote, intermediary, "_COMSPLIT");
        if (share.empty()) share = "0";
        // The stored ID, FSP number, contact details and reference are read into temporaries
        // before AddAdvisorDOA starts deleting the old lines, so they survive the rewrite. The
        // names and the house come from the quote each time, so changes made to them in the store
        // do not last.
        AddAdvisorDOA(quote, intermediary, quote.IntermediaryName(), quote.BrokerageCode(), quote.BrokerageName(),
                      CommisionSplitValue(quote, intermediary, "_ID"),
                      CommisionSplitValue(quote, intermediary, "_FSPNUMBER"),
                      CommisionSplitValue(quote, intermediary, "_CONTACTNO"),
                      CommisionSplitValue(quote, intermediary, "_EMAIL"),
                      CommisionSplitValue(quote, intermediary, "_ZORUREF"), StrToFloatTolerant(share, 0));
        if (!CommisionSplitHasCode(codes, intermediary)) codes.insert(codes.begin(), intermediary);
    }
    return codes;
}

double TCommisionSplitHelper::GetBrokerCommSplit(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode) {
    return StrToFloatTolerant(CommisionSplitValue(quote, advisorCode, "_COMSPLIT"), 0);
}

std::string TCommisionSplitHelper::GetBrokerHouseCode(TKDesignerQuoteDataEntity& quote,
                                                      const std::string& advisorCode) {
    return CommisionSplitValue(quote, advisorCode, "_HOUSECODE");
}

std::string TCommisionSplitHelper::GetBrokerName(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode) {
    return CommisionSplitValue(quote, advisorCode, "_BROKERNAME");
}

std::string TCommisionSplitHelper::GetBrokerRefNo(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode) {
    return CommisionSplitValue(quote, advisorCode, "_ZORUREF");
}

std::string TCommisionSplitHelper::GetBrokerID(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode) {
    return CommisionSplitValue(quote, advisorCode, "_ID");
}

std::string TCommisionSplitHelper::GetBrokerFSPNumber(TKDesignerQuoteDataEntity& quote,
                                                      const std::string& advisorCode) {
    return CommisionSplitValue(quote, advisorCode, "_FSPNUMBER");
}

std::string TCommisionSplitHelper::GetBrokerEMail(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode) {
    return CommisionSplitValue(quote, advisorCode, "_EMAIL");
}

std::string TCommisionSplitHelper::GetBrokerContactNo(TKDesignerQuoteDataEntity& quote,
                                                      const std::string& advisorCode) {
    return CommisionSplitValue(quote, advisorCode, "_CONTACTNO");
}

bool TCommisionSplitHelper::VerifyCommisionSplit(TKDesignerQuoteDataEntity& quote, std::string& message) {
    message.clear();
    double total = 0;
    for (const std::string& code : GetAdvisorCodes(quote)) {
        const double share = GetBrokerCommSplit(quote, code);
        // Written as a negation so that a NaN fails too. The upper limit needs no test of its own:
        // with the other shares positive, one of 120 already takes the total above 100 and fails
        // below.
        if (!(share > 0)) {
            message = Format("Financial adviser, (%s, %s), must have a percentage split > 0 and <= 100.",
                             {GetBrokerHouseCode(quote, code), code});
            return false;
        }
        total += share;
    }
    // Compared as text so that 33.33 + 33.33 + 33.34 counts as 100.
    if (FloatToStr(total) == "100") return true;
    // Whole totals are shown without decimals, others with two: 50 + 40 reads "90%", 50 + 40.5
    // reads "90.50%".
    if (total == std::floor(total))
        message = Format("The total commission percentage for the financial advisers is %.0f%%, but must be 100%%.",
                         {total});
    else
        message = Format("The total commission percentage for the financial advisers is %.2f%%, but must be 100%%.",
                         {total});
    return false;
}

bool TCommisionSplitHelper::VerifyRefNumber(TKDesignerQuoteDataEntity& quote, const std::string& advisorCode,
                                            std::string& message) {
    message.clear();
    // An empty ReferenceRuleHouseCode switches the rule off; without that test an adviser with no
    // house code would match it. For the rule's house a missing reference counts 0 letters and is
    // turned down.
    const std::string ruleHouse = CommisionSplitSettings().ReferenceRuleHouseCode;
    if (ruleHouse.empty() || GetBrokerHouseCode(quote, advisorCode) != ruleHouse) return true;
    if (Utf8LetterCount(GetBrokerRefNo(quote, advisorCode)) == 7) return true;
    message = "The reference number seems to be invalid. Please check that.";
    return false;
}

}  // namespace vx
