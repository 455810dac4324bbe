#pragma once
// The premium payer's section without a widget: the bank list of banklist.ini with its
// branches, the default branch codes, the store the section writes, the lines it adds
// to the application change log, the completion count and the role players a holder
// can be copied from.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datetime.h"
#include "platform/inifile.h"
#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

// Banks by code in [BANKS]; each bank's section numbers its branches from 0
// ("BRANCH_NAME<n>", "BRANCH_CODE<n>"). Names of sections and keys ignore case.
class TBankList {
public:
    struct TBranch {
        int Number = -1;
        std::string Name, Code;
    };

    // A missing file gives no banks; text that is not UTF-8 is read as Windows-1252.
    void LoadFromFile(const std::string& fileName);
    void SetText(std::string_view text);

    // The names of [BANKS], sorted without regard to case.
    std::vector<std::string> BankNames() const;
    // The key of the first line of [BANKS] whose value is exactly the name; empty when none.
    std::string BankCode(std::string_view bankName) const;
    // The branches offered for a search: numbers from 0 while the branch name is not
    // empty, without those whose name holds "CLOSED".
    std::vector<TBranch> SearchBranches(std::string_view bankCode) const;
    // The first branch whose code equals code. A typed code is looked up while numbered
    // code keys exist (closed branches count); a loaded one stops at the first empty code.
    enum class TLookupEnd : std::uint8_t { MissingKey, EmptyCode };
    std::optional<TBranch> FindBranch(std::string_view bankCode, std::string_view code, TLookupEnd end) const;

private:
    TMemIniFile ini_;
};

// "%s (%s)" of a branch's name and code, as the branch field and the search list show it.
std::string BranchText(const TBankList::TBranch& branch);

namespace premiumpayer {

inline constexpr const char* kClientTypes[] = {"Natural person - RSA", "Natural person - Other", "Legal entity"};
inline constexpr const char* kGenders[] = {"Male", "Female"};
inline constexpr const char* kAccountTypes[] = {"Cheque", "Savings", "Transmission"};
inline constexpr int kLegalEntity = 2;

// The branch code a chosen bank presets; empty for a bank without one (also "00008").
std::string DefaultBranchCode(std::string_view bankCode);
// The bank whose branch follows the country instead of the table.
inline constexpr const char* kCountryBranchBank = "00008";
// Its branch name and code in the country (0 South Africa, 1 Namibia).
std::pair<std::string, std::string> CountryBranch(std::uint8_t country);

enum class TIDType : std::int8_t { None = -1, RSA = 0, Passport = 1 };

// What the section's controls hold, as typed. Indexes are -1 when nothing is chosen.
struct TEntries {
    int ClientType = -1;
    std::string Name, Surname, Signatory, SignatoryPosition;
    int Gender = -1;
    TDateTime DateOfBirth = 0;
    std::string ID;
    TIDType IDType = TIDType::None;
    std::string Contact;
    std::string BankName;  // empty while no bank is chosen
    std::string BankCode;
    std::string AccountNumber;
    int AccountType = -1;
    std::string BranchCode, BranchName;
    std::string DeductionDay;
    bool PoliticallyExposed = false;
    std::string Email;
};

// Empties the store and writes every key in the section's order.
void WriteStore(const TEntries& entries, TStringList& store);

// The change-log lines of what differs between the entries and the stored values.
std::vector<std::string> ChangeLines(const TEntries& entries, const TStringList& store);
// Compares the entries with the values last saved and, when anything differs, adds the
// lines under their header to the application change log, followed by two "-" lines,
// and marks the premium payer as not yet sent. True when lines were added.
bool LogChanges(TKDesignerQuoteDataEntity& quote, const TEntries& entries, const TStringList& saved, TDateTime when);

// The counted faults and items of a completion check, with its messages in order.
struct TCompletionCount {
    int Faults = 0;
    int Total = 0;
    std::vector<std::string> Messages;
};
// The premium payer's completion from the store; the contact number's form is tested
// on the field as typed.
TCompletionCount Completion(const TStringList& store, std::string_view contactField);

// The hints of the section's controls, which the completion lists.
std::string Hint(std::string_view controlName);

}  // namespace premiumpayer

// The application change log of the quote (FastTrackAcceptance "ACCEPTANCE_LOG_0"):
// Base64 of its UTF-8 text, lines ending in CR LF.
std::vector<std::string> ReadChangeLog(const TKDesignerQuoteDataEntity& quote);
void WriteChangeLog(TKDesignerQuoteDataEntity& quote, const std::vector<std::string>& lines);

// The role players a section can copy from: the first applicant (when the current life
// is not the main applicant and the quote has one), key "APP<seq>", then every life in
// table order, key "LA<seq>". The lives' table is left on its last row.
struct TImportEntry {
    std::string Key, Description;
};
// Each person once: a life who is the offered applicant is left out. A bank account's
// holder is an adult: for it, lives younger than kAdultAge on the day are left out.
enum class TImportFor : std::uint8_t { Beneficiary, AccountHolder };
inline constexpr int kAdultAge = 18;
// Whole years from born to on.
int WholeYears(TDateTime born, TDateTime on);
std::vector<TImportEntry> RolePlayerImportList(TKDesignerQuoteDataEntity& quote,
                                               TImportFor purpose = TImportFor::Beneficiary, TDateTime today = Date());

}  // namespace vx
