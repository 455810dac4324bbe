#pragma once
// Section 4D (insurance history and replacements) without a widget: its pages and
// their controls as one declarative table, the replaced-policy row rules, the page
// flow, the reasons lists kept in their own stores, the declaration time stamps and
// outcome pairs, the defaults a replacement record takes from the quote, the record of
// advice's applicability and wording, the column widths and the FSP files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/stringlist.h"

namespace vx::section4d {

enum class TPage : std::uint8_t {
    ROA,
    InsuranceHistorySub,
    FSPDetail,
    ASISAForm,
    RARPart1,
    RARPart2,
    RARPart3,
    RARPolDiffA,
    RARPolDiffB,
    RARPart5,
    RARPart6_1,
    RARPart6_2,
    ASISAHTMLForm,
    ROAHTMLForm,
    // Not a page: the way back to the hub.
    Hub,
};
inline constexpr int kPageCount = 14;

struct TPageSpec {
    TPage Page;
    const char* TabItem;
    // The scroll box or layout that holds the page's controls.
    const char* ScrollBox;
    const char* Title;
    // The page's back and next buttons (their click handlers are named after them).
    const char* Back;
    const char* Next;
};
std::span<const TPageSpec> Pages();
const TPageSpec& PageSpec(TPage page);

enum class TKind : std::uint8_t {
    Edit,      // free text
    Amount,    // an amount: unreadable text is emptied on leaving
    Combo,     // "No" and "Yes"
    Insurer,   // the built-in insurer list
    Check,
    Radio,
    Note,      // a line of text
    RichNote,  // a line of text with markup
};

struct TControlSpec {
    TPage Page;
    TKind Kind;
    // Empty for a note that needs no name.
    const char* Name;
    const char* Text;
    const char* Hint = "";
    // The named block the control sits in on its page.
    const char* Container = "";
    const char* Group = "";
};
// The fixed controls of every page in screen order (the grids of the table page and
// the rows built at run time excepted).
std::span<const TControlSpec> Controls();
const TControlSpec* FindControl(std::string_view name);

// ---- the table page

// The existing-cover grid: rows by columns, named txtSection4D<column><row>.
inline constexpr const char* kCoverRows[3] = {"Business", "Personal", "Group cover"};
inline constexpr const char* kCoverColumns[4] = {"Life cover", "Dread disease/ Critical illness",
                                                 "Occupational disability", "Monthly disability income"};
// The grid's edit of a row and column (0-based).
std::string CoverEditName(int row, int column);
inline constexpr const char* kReplacedColumns[7] = {"Insurer",
                                                    "Policy number",
                                                    "Life cover",
                                                    "Lump sum disability",
                                                    "Monthly disability income",
                                                    "Dread disease/critical illness",
                                                    "Product name"};
inline constexpr const char* kCoverHeading =
    "Please complete the table below, giving the total for which your life will be insured. <b>In your "
    "calculation, please include all your existing cover plus the amounts on this application and any other "
    "simultaneous applications you are making and then deduct any amounts which you intend cancelling within the "
    "next four months.</b>";
inline constexpr const char* kReplacedNote =
    "Please complete the table below and (South Africa only) a Replacement Advice Record.";
inline constexpr const char* kLumoraPanelNote =
    "If this policy will be replacing cover on the same insured life on an existing Lumora policy or a Lumora "
    "policy lapsed within the past 12 months, then this application will need to be accompanied by a replacement "
    "approval letter from the Lumora Replacement Panel. Please contact your marketing adviser or your local sales "
    "office should you require assistance in obtaining this letter.";

// The controls of replaced-policy row n (1 to 3).
struct TReplacedRow {
    std::string Insurer, Alpha, PolicyNumber, LifeCover, LumpSumDisability, MonthlyDisability, Crit, ProductName,
        Clear;
};
TReplacedRow ReplacedRow(int n);

// The width of a header item of the table page at the frame's width; nothing for any
// other item.
std::optional<double> HeaderItemWidth(std::string_view itemName, double frameWidth);

// An insurer whose name holds the maker's name takes an alpha prefix and a policy
// number of at most 9 characters; any other one no prefix and 20 characters.
bool IsMakersInsurer(std::string_view insurerName);
int PolicyNumberMaxLength(bool makersInsurer);
// The maker's policy-number series (the empty text among them); compared upper-cased.
bool IsPolicyAlphaAccepted(std::string_view alpha);
std::span<const char* const> PolicyAlphas();
inline constexpr const char* kPolicyAlphaWarning =
    "The policy alpha value seems to be incorrect. (Example: The policy alpha number for policy EB907453690 is EB.)";
// An amount stays when, trimmed and without the thousands separator, it reads as a
// number; the empty text stays.
bool IsAmountReadable(std::string_view text, const TFormatSettings& fs);

// ---- page flow

// The first page's Next.
TPage FirstPageNext(bool existingInsuranceYes, bool roaWanted);
// The table page's Next: the questionnaire when a replacement is answered "Yes" and the
// adviser completes it in the program or the replacement record is not forced for the
// life; otherwise the record of advice when wanted, else the hub.
TPage TablePageNext(bool replacementYes, bool userOptionVextor, bool rarForcedForLife, bool roaWanted,
                    TPage questionnaireFirstPage);
// The replacement record's own pages (part 1 back is the FSP page's back: the table page).
TPage RarBack(TPage page);
TPage RarNext(TPage page);

// ---- the questionnaire

struct TASISAStatement {
    int Number;
    bool HasNA;
    const char* Text;
};
std::span<const TASISAStatement> ASISAStatements();
std::string ASISAQuestionName(int n);
std::string ASISANAName(int n);
std::string ASISAHint(int n);
// The other box of a question's pair (Qn and QnNA); empty when the box has none.
std::string ASISAPartner(std::string_view boxName);

inline constexpr const char* kASISAAcceptText =
    "I, the representative, confirm that I have taken all reasonable steps to confirm that the information in this "
    "Replacement Advice Record (RAR) is true and correct. I confirm that in pursuance of my advice to the "
    "policyholder to replace the policy(ies) mentioned in the RAR. I have fully discharged my duties as set out in "
    "section 8 (d) of the General Code of Conduct for Authorised Financial Services Providers and their "
    "Representatives (the Code) and have retained a record of such advice as required by section 3 of the said "
    "Code.";
inline constexpr const char* kRARAcceptText =
    "I, the representative, confirm that I have taken all reasonable steps to confirm that the information in this "
    "Replacement advice record (RAR) is true and correct. I confirm that in pursuance of my advice to the "
    "policyholder to replace the policy(ies) mentioned in the RAR. I have fully discharged my duties as set out in "
    "section 8 (d) of the General code of conduct for Authorised Financial Services Providers and their "
    "representatives (the Code) and have retained a record of such advice as required by section 3 of the said "
    "Code.";
inline constexpr const char* kROAAcceptText =
    "I, the representative, confirm that I have taken all reasonable steps to confirm that the information in this "
    "Record of advice (ROA) is true and correct. I have fully discharged my duties as set out in section 9 of the "
    "General code of conduct for Authorised Financial Service Providers and their representatives (The Code) and "
    "have retained a record of such advice as required by section 3 of the said Code.";

// ---- store keys

inline constexpr const char* kUserOptionKey = "rbRPAR2_UserOptionUseVextor";
inline constexpr const char* kASISAAcceptKey = "ASISAACCEPT";
inline constexpr const char* kROAAcceptKey = "ROAACCEPT";
std::string Key(std::string_view seq, std::string_view name);

// The declaration combos that record when they were answered "Yes".
bool IsTimestampCombo(std::string_view comboName);
std::span<const char* const> TimestampCombos();
std::string TimestampKey(std::string_view seq, std::string_view comboName);
// Local time as "yyyy-mm-dd hh:nn:ss".
std::string TimestampText(TDateTime when);
// A "Yes" stamps the combo's key, any other answer removes it.
void ApplyTimestamp(TStringList& store, std::string_view seq, std::string_view comboName, bool yes, TDateTime now);

// The other combo of an outcome pair: "Yes" on one sets the other to "No"; empty for a
// combo outside the pairs.
std::string OutcomePartner(std::string_view comboName);

// The values the replaced policies' commission (c) takes when (b) is not "Yes".
inline constexpr const char* kNotApplicable = "Not applicable";

// ---- reasons lists

enum class TReasonList : std::uint8_t { Recommendation, Replacement };
// More rows than this (the hidden template among them) take no further reason.
inline constexpr int kMaxReasonListRows = 10;
inline constexpr const char* kMaxReasonsMessage = "A maximum of 10 reasons can be captured.";
const char* NoReasonSelectedMessage(TReasonList list);
const char* DeleteReasonQuestion(TReasonList list);

struct TReasonRow {
    std::string Text;
    // "<life>_<reason>" when the row came from elsewhere; empty for rows made here.
    std::string TagString;
};
// Rewrites one life's lines: its old lines go; the rows' texts that are not blank are
// numbered from 0 without gaps.
void SaveReasons(TStringList& store, std::string_view seq, TReasonList list, const std::vector<TReasonRow>& rows);
// The texts of the rows a populate builds: one empty row when the store is empty or
// holds nothing for the life, else the life's reasons 0, 1, … while they exist.
std::vector<std::string> LoadReasons(const TStringList& store, std::string_view seq, TReasonList list);

// ---- defaults from the quote

enum class TDefaultRule : std::uint8_t { FillWhenEmpty, FillWhenEmptyReadOnly, AlwaysSet };
struct TDefault {
    std::string Control;
    std::string Value;
    TDefaultRule Rule;
};
struct TQuoteFacts {
    std::string BrokerageName, ApplicantDescription, ApplicantID, IntermediaryName, IntermediaryCode,
        BrokerageCode;
    // The adviser's identity and FSP numbers; absent when the registry has no such adviser.
    std::optional<std::string> AdviserIDNumber, AdviserFSPNumber;
};
std::vector<TDefault> RarDefaults(const TQuoteFacts& facts);
// A "fill when empty" value goes in when the control's text is empty and differs.
bool FillsWhenEmpty(std::string_view current, std::string_view value);

// The nine rows of the replacement record's part 1.
struct TGeneralInfoRow {
    const char* Suffix;
    const char* Question;
    bool Date;
    bool ReadOnly;
};
std::span<const TGeneralInfoRow> GeneralInfoRows();
inline constexpr const char* kGeneralInfoPrefix = "RPAR2_gen_info_";
std::string GeneralInfoKey(const TGeneralInfoRow& row);

// ---- record of advice

inline constexpr const char* kROAFeature = "ROA2020BETA";
// A beta adviser in South Africa who is neither a consultant (3) nor a branch (4).
bool ROAApplies(bool betaUser, int country, int userType);
struct TROAWording {
    const char* Question;
    const char* Printed;
    const char* Vextor;
    int PrintedWidth;
    int VextorWidth;
};
TROAWording ROAWording(std::string_view houseCode);
// The applicant's answers go under "A" and the sequence number, a life's under it alone.
std::string ROAPrefix(bool applicant, std::string_view seq);
// The ten answers in their load and save order; radio buttons store "1" or "0".
struct TROAAnswer {
    const char* Name;
    bool Radio;
};
std::span<const TROAAnswer> ROAAnswers();

// ---- FSP files

inline constexpr const char* kFSPNameFile = "FSPName.txt";
inline constexpr const char* kFSPNumberFile = "FSPNumber.txt";
// The file's text (a byte-order mark honoured); nothing when it does not exist.
std::optional<std::string> ReadFSPFile(const std::string& path);
// The text whole as UTF-8 without a byte-order mark; a failure is swallowed (logged).
void WriteFSPFile(const std::string& path, const std::string& text);

}  // namespace vx::section4d
