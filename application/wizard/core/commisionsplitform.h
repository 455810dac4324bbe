#pragma once
// The commission split screen without its widgets: the header text, the rows of the
// list with what each row allows, the share and reference edits written into the
// split, and the rules of adding an adviser. Every read and write of the split goes
// through the one commission-split helper.
#include <string>
#include <vector>

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::wizard {

inline constexpr const char* kSplitHeaderFormat = "<p><b>Quote prepared by financial adviser: </b>%s</p>";
inline constexpr const char* kSplitHeaderAdviser = "%s (%s %s)";
inline constexpr const char* kSplitHeaderNoAdviser = "Please select an adviser";
inline constexpr const char* kSplitRowName = "%s (%s) %s (%s)";
inline constexpr const char* kSelectAdviser = "Select adviser";
inline constexpr const char* kAddAdviser = "Add adviser";
inline constexpr const char* kFinancialAdvisers = "Financial advisers";
inline constexpr const char* kSplitColumnCaptions[] = {"Name", "Commission split %",
                                                        "Commission or ZORU reference number",
                                                        "Financial adviser code", "Broker house code"};
inline constexpr const char* kIndicatePreparedFor =
    "Please indicate who the quote is prepared for before adding additional advisers.";
inline constexpr const char* kNoAdviserSelected = "No adviser has been selected.";
inline constexpr const char* kAdviserAlreadyAdded =
    "Adviser %s is already added to this quotation. It cannot be added again.";
inline constexpr const char* kAddAsPreparingAdviser = "Do you want to add %s as an adviser that prepared the quote?";
inline constexpr const char* kAddAsAdviser = "Do you want to add %s as an adviser?";
inline constexpr const char* kRemoveAdviser = "Are you sure you want to remove adviser %s?";
inline constexpr const char* kPercentageChars = "0123456789,.";
inline constexpr int kReferenceMaxLength = 15;
inline constexpr int kRefillDelayMs = 50;

// The header over the list (HTML; the names in it escaped).
std::string PreparedByHeaderText(TKDesignerQuoteDataEntity& quote);

// One row of the list.
struct TSplitRow {
    std::string Code;
    std::string NameText;  // "%s (%s) %s (%s)": name, code, house name, house code
    std::string HouseCode;
    std::string Reference;
    double Share = 0;
    std::string ShareText;  // the share in the program's number format
    bool ShareEditable = false;
    bool Intermediary = false;  // no delete button, labels not clickable
};
// The rows in list order (the intermediary first): a lone adviser at 100 with its share
// fixed, two or more at their stored shares (0 when unreadable). Each row's values are
// written back into the split, so a lone adviser's share is stored as 100.
std::vector<TSplitRow> BuildSplitRows(TKDesignerQuoteDataEntity& quote);

// Leaving a share edit: the text as typed; an empty text removes the share's line.
void SetShareText(TKDesignerQuoteDataEntity& quote, const std::string& code, const std::string& text);
// Leaving a reference edit: the trimmed text.
void SetReferenceText(TKDesignerQuoteDataEntity& quote, const std::string& code, const std::string& text);

// Marketing advisers and branches (types 3 and 4) choose the quote's adviser themselves.
bool ChoosesPreparingAdviser(int userType);
// They add no other adviser before the quote has one.
bool MustChoosePreparingAdviserFirst(int userType, const std::string& intermediaryCode);
// The adviser of that registry code may be added: not in the split and not the quote's
// intermediary.
bool CanAddAdviser(TKDesignerQuoteDataEntity& quote, const std::string& registryCode);

// The adviser a row shows, as the registry gives him, added to the split at share 0.
struct TRegisteredAdviser {
    std::string Code, Name, HouseCode, HouseName, IDNumber, FSPNumber, ContactNo, EMail;
};
void AddAdviserToSplit(TKDesignerQuoteDataEntity& quote, const TRegisteredAdviser& adviser);


}  // namespace vx::wizard
