#pragma once
// The saved-quotes page without its widgets: the quote library's rows, the two-level
// list (groups of names or save days, then the quotes of one item), the search and
// status filter, and the deletion of the chosen quotes with their VXP twins.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vx::mainwindow {

// One quote file of the library, as the list shows and searches it.
struct TSavedQuoteRow {
    std::string DisplayName;  // surname, first name and birth date, or the alias
    double DateSaved = 0;     // day number of the save, without the time
    std::string Alias;
    std::string FileName;     // full path
    std::string LifeNames;    // every insured life's name
    std::string QuoteRef;
    std::string PolicyNumber;
    int Status = 1;           // 1 when the file has none
    bool Damaged = false;     // the file is cut short
};

// Follows the alias in the list's detail text of a quote whose file is cut short.
inline constexpr const char* kDamagedQuoteMark = " (damaged: the file is incomplete)";

// Every quote file of the folder (those with a METADATA section). Reads files only, so
// it runs on a worker; an unreadable folder gives no rows.
std::vector<TSavedQuoteRow> ScanQuoteLibrary(const std::string& folder);

// The items of cbProposalSort, in their order.
enum class TProposalSort { SurnameAscending = 0, SurnameDescending, SaveDateAscending, SaveDateDescending };
inline bool IsDateSort(TProposalSort s) {
    return s == TProposalSort::SaveDateAscending || s == TProposalSort::SaveDateDescending;
}

// The items of cbSavedQuotesStatusSearchOption, in their order.
enum class TStatusOption { All = 0, Quote, Application, AcceptedApplication, SubmittingApplication, SubmittedApplication };
bool StatusMatches(TStatusOption option, int status);

// The three search-field check boxes.
struct TSearchFields {
    bool Applicants = false;
    bool LifeAssureds = false;
    bool FreeText = true;
    bool operator==(const TSearchFields&) const = default;
};
enum class TSearchFieldSender { None, Applicants, LifeAssureds, FreeText };
// Keeps the boxes consistent after sender changed: never none checked, "Free search"
// excludes the other two.
TSearchFields AdjustSearchFieldChecks(TSearchFields fields, TSearchFieldSender sender);

struct TQuoteFilter {
    std::string Text;  // as typed; matched literally, letter case ignored
    TSearchFields Fields;
    TStatusOption Status = TStatusOption::All;
};

// The save day as the list writes it (yyyy-mm-dd).
std::string SaveDayText(double day);

enum class TProposalItemKind { Header, Summary, Detail };
struct TProposalItem {
    TProposalItemKind Kind = TProposalItemKind::Summary;
    std::string Text;
    std::string Detail;
    int Tag = 0;           // 0 header; summary: quotes it stands for; detail: record number
    std::string FileName;  // the one quote's file; empty for an item of several
    bool Chevron = false;
    bool operator==(const TProposalItem&) const = default;
};

// What deleting the selected item asks, or why it may not.
struct TDeleteQuestion {
    bool Allowed = false;
    std::string Text;  // the question, or the refusal
};

inline constexpr const char* kDeleteAllQuestion = "Are you sure you want to delete all (%d) the quotes for this user?";
inline constexpr const char* kDeleteOneQuestion = "Are you sure you want to delete the selected quote?";
inline constexpr const char* kDeleteErrorPrefix = "An error occured while deleting the file(s). ";
// A save day stands for quotes of different people: it is never deleted as a whole.
inline constexpr const char* kDayNotDeleted =
    "A save day cannot be deleted as a whole. Open the day and delete its quotes one at a time.";

class TSavedQuotesList {
public:
    void SetRows(std::vector<TSavedQuoteRow> rows);
    const std::vector<TSavedQuoteRow>& Rows() const { return rows_; }

    void SetSort(TProposalSort sort);
    TProposalSort Sort() const { return sort_; }
    void SetFilter(TQuoteFilter filter);
    void ClearFilter() { SetFilter({}); }
    const TQuoteFilter& Filter() const { return filter_; }

    // The rows that pass the filter, in the sort's order (indexes into Rows()).
    const std::vector<int>& Visible() const { return visible_; }
    bool RowVisible(const TSavedQuoteRow& row) const;

    // The summary list: group headers, each followed by its items.
    std::vector<TProposalItem> Summary() const;
    // The detail list of a summary item of several quotes: its visible rows in order.
    std::vector<TProposalItem> DetailFor(const std::string& itemText) const;
    // The file a summary item of one quote opens: the first visible row it names.
    std::string FirstFileFor(const std::string& itemText) const;

    TDeleteQuestion DeleteQuestion(const TProposalItem& item, bool summaryTab) const;
    // Deletes the item's quote, or every visible quote of its person, with the twins;
    // rows whose file is gone leave the list. The error text, empty when all went well.
    std::string Delete(const TProposalItem& item);

private:
    bool ItemNames(const TSavedQuoteRow& row, const std::string& itemText) const;
    void Rebuild();

    std::vector<TSavedQuoteRow> rows_;
    // The searched fields folded once per row: display name, lives, file, reference, policy.
    std::vector<std::array<std::string, 5>> folded_;
    std::vector<std::string> dayTexts_;
    TProposalSort sort_ = TProposalSort::SurnameAscending;
    TQuoteFilter filter_;
    std::string foldedText_;
    std::vector<int> visible_;
};

// Deletes one quote file and its VXP twin; the error text ("Error deleting file (%s).
// [%s]"), empty when both went.
std::string DeleteQuoteFiles(const std::string& fileName);

}  // namespace vx::mainwindow
