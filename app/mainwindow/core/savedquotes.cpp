/*
 * Turns the quote library's files into rows, and the rows into the two-level list of the
 * saved-quotes page. ScanQuoteLibrary() makes the rows, SetRows() stores them with their folded
 * search texts and day texts, and Rebuild() derives the filtered, sorted index list after a change
 * of rows, sort or filter. Summary(), DetailFor() and FirstFileFor() read that index list, as does
 * Delete() when an item carries no file of its own. Items are matched back to rows by their text,
 * which is a day in the date sorts and a display name otherwise.
 */
#include "app/mainwindow/core/savedquotes.h"

#include "app/mainwindow/core/shownvalues.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

#include "foundation/crmstore.h"
#include "platform/datetime.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "quoteservice/loadsavequote.h"

namespace vx::mainwindow {

namespace {

bool IsLibraryFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The group a display name falls in: its first character upper-cased when it is 0-9 or
// A-Z, else none (such names appear only in the date sorts).
std::string AliasDetail(const TSavedQuoteRow& r) {
    return "Alias: " + r.Alias + (r.Damaged ? kDamagedQuoteMark : "");
}

// Returns 0 for a name that is empty or starts with anything but an ASCII digit or letter, and
// Summary() then leaves the row out of the name sorts. "smith" falls under S; a UTF-8 "É" falls
// under none.
char SavedNameGroup(const std::string& name) {
    if (name.empty()) return 0;
    const char c = name.front();
    if (c >= '0' && c <= '9') return c;
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return 0;
}

}  // namespace

std::vector<TSavedQuoteRow> ScanQuoteLibrary(const std::string& folder) {
    TMemTable table;
    table.SetName("LibraryMemTable");
    TLoadSaveQuote::BuildQuotesMemTable(folder, table, true);
    std::vector<TSavedQuoteRow> rows;
    std::lock_guard<std::mutex> hold(SavedQuoteListLock());
    rows.reserve(static_cast<std::size_t>(table.RecordCount()));
    for (table.First(); !table.Eof(); table.Next()) {
        TSavedQuoteRow r;
        r.DisplayName = table.FieldByName("QUOTEDISPLAYNAME").AsString();
        // Whole days make quotes of one day compare equal: 45000.25 and 45000.75 both become
        // 45000, so Rebuild() orders them by name.
        r.DateSaved = std::floor(table.FieldByName("DATESAVED").AsFloat());
        r.Alias = table.FieldByName("QUOTEALIAS").AsString();
        // An imported quote keeps its path as its alias; a quote listed by its alias is
        // listed by the alias the adviser knows.
        if (r.DisplayName == r.Alias) r.DisplayName = ShownAlias(r.DisplayName);
        // Replaced only after the comparison above, which needs both texts as stored.
        r.Alias = ShownAlias(r.Alias);
        r.FileName = table.FieldByName("QUOTEFILENAME").AsString();
        r.LifeNames = table.FieldByName("LIFEASSUREDSNAMETAGS").AsString();
        r.QuoteRef = table.FieldByName("QUOTEREF").AsString();
        r.PolicyNumber = table.FieldByName("POLICY_NUMBER").AsString();
        const TField& status = table.FieldByName("QUOTESTATUS");
        r.Status = status.IsNull() ? 1 : status.AsInteger();
        r.Damaged = table.FieldByName("QUOTEDAMAGED").AsBoolean();
        rows.push_back(std::move(r));
    }
    return rows;
}

bool StatusMatches(TStatusOption option, int status) {
    switch (option) {
        case TStatusOption::All: return true;
        case TStatusOption::Quote: return status <= 1;
        case TStatusOption::Application: return status == 2 || status == 3;
        case TStatusOption::AcceptedApplication: return status == 4;
        case TStatusOption::SubmittingApplication: return status == 5;
        case TStatusOption::SubmittedApplication: return status >= 6;
    }
    return true;
}

// The empty case comes first, so unchecking the last box brings FreeText back. Checking Applicants
// while FreeText is on clears FreeText; checking FreeText clears both others. Applicants and
// LifeAssureds may stay on together.
TSearchFields AdjustSearchFieldChecks(TSearchFields f, TSearchFieldSender sender) {
    if (!f.Applicants && !f.LifeAssureds && !f.FreeText) f.FreeText = true;
    if (sender == TSearchFieldSender::FreeText && f.FreeText) f.Applicants = f.LifeAssureds = false;
    if (sender == TSearchFieldSender::Applicants && f.Applicants) f.FreeText = false;
    if (sender == TSearchFieldSender::LifeAssureds && f.LifeAssureds && !f.Applicants) f.FreeText = false;
    return f;
}

std::string SaveDayText(double day) { return FormatDateTime("yyyy-mm-dd", std::floor(day)); }

void TSavedQuotesList::SetRows(std::vector<TSavedQuoteRow> rows) {
    // folded_ and dayTexts_ run parallel to rows_ by index, so the three change together, before
    // Rebuild() reads them.
    rows_ = std::move(rows);
    folded_.clear();
    dayTexts_.clear();
    folded_.reserve(rows_.size());
    dayTexts_.reserve(rows_.size());
    for (const TSavedQuoteRow& r : rows_) {
        folded_.push_back({FoldName(r.DisplayName), FoldName(r.LifeNames), FoldName(r.FileName), FoldName(r.QuoteRef),
                           FoldName(r.PolicyNumber)});
        dayTexts_.push_back(SaveDayText(r.DateSaved));
    }
    Rebuild();
}

void TSavedQuotesList::SetSort(TProposalSort sort) {
    sort_ = sort;
    Rebuild();
}

void TSavedQuotesList::SetFilter(TQuoteFilter filter) {
    filter_ = std::move(filter);
    foldedText_ = FoldName(filter_.Text);
    Rebuild();
}

// row must be an element of Rows(), not a copy: its index, needed for folded_, comes from its
// address.
bool TSavedQuotesList::RowVisible(const TSavedQuoteRow& row) const {
    const auto i = static_cast<std::size_t>(&row - rows_.data());
    if (i >= rows_.size()) return false;
    if (!StatusMatches(filter_.Status, row.Status)) return false;
    if (foldedText_.empty()) return true;
    // The last rule that applies names the fields searched; a plain substring test, so
    // that quotes, "%" and "_" typed match themselves.
    const TSearchFields& f = filter_.Fields;
    std::size_t from = 0, to = 1;  // display name only
    // The range [from, to) runs over the fields of folded_: LifeAssureds alone gives [1, 2), both
    // boxes [0, 2), Applicants alone keeps [0, 1), and FreeText overrides them with [0, 5).
    if (f.LifeAssureds && !f.Applicants) from = 1, to = 2;
    if (f.LifeAssureds && f.Applicants) to = 2;
    if (f.FreeText) from = 0, to = 5;
    for (std::size_t k = from; k < to; ++k)
        if (folded_[i][k].find(foldedText_) != std::string::npos) return true;
    return false;
}

void TSavedQuotesList::Rebuild() {
    visible_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (RowVisible(rows_[i])) visible_.push_back(static_cast<int>(i));
    // Equal folded names are split by the raw name, which puts identical display names next to
    // each other as Summary() needs. The file name settles the rest, since std::sort keeps no
    // order among equals.
    const auto byName = [this](int a, int b) {
        const int c = folded_[a][0].compare(folded_[b][0]);
        if (c != 0) return c < 0;
        const int raw = rows_[a].DisplayName.compare(rows_[b].DisplayName);
        return raw != 0 ? raw < 0 : rows_[a].FileName < rows_[b].FileName;
    };
    switch (sort_) {
        case TProposalSort::SurnameAscending: std::sort(visible_.begin(), visible_.end(), byName); break;
        case TProposalSort::SurnameDescending:
            // Swapping the arguments keeps the order strict; negating byName would call equal
            // elements less than each other.
            std::sort(visible_.begin(), visible_.end(), [&](int a, int b) { return byName(b, a); });
            break;
        case TProposalSort::SaveDateAscending:
        case TProposalSort::SaveDateDescending: {
            const bool up = sort_ == TProposalSort::SaveDateAscending;
            std::sort(visible_.begin(), visible_.end(), [&](int a, int b) {
                if (rows_[a].DateSaved != rows_[b].DateSaved)
                    return up ? rows_[a].DateSaved < rows_[b].DateSaved : rows_[a].DateSaved > rows_[b].DateSaved;
                return byName(a, b);
            });
            break;
        }
    }
}

std::vector<TProposalItem> TSavedQuotesList::Summary() const {
    std::vector<TProposalItem> items;
    if (IsDateSort(sort_)) {
        // Rows of one day are adjacent: the sort orders by day first.
        for (int i : visible_) {
            const std::string& day = dayTexts_[i];
            if (items.empty() || items.back().Text != day) {
                items.push_back({TProposalItemKind::Header, day, "", 0, "", false});
                items.push_back({TProposalItemKind::Summary, day, Format("%d quote", {1}), 1, "", true});
            } else {
                // The last item is that day's Summary, since it is pushed right after its Header.
                // Three quotes of a day end as one item with Tag 3 and "3 quote(s)".
                TProposalItem& item = items.back();
                ++item.Tag;
                item.Detail = Format("%d quote(s)", {item.Tag});
            }
        }
        return items;
    }
    // Name groups 0-9 then A-Z (reversed when descending); rows keep the table's order
    // within a group, so one person's quotes are adjacent.
    std::string groups;
    for (char c = '0'; c <= '9'; ++c) groups += c;
    for (char c = 'A'; c <= 'Z'; ++c) groups += c;
    if (sort_ == TProposalSort::SurnameDescending) std::reverse(groups.begin(), groups.end());
    std::array<std::vector<int>, 128> inGroup;
    for (int i : visible_)
        if (const char g = SavedNameGroup(rows_[i].DisplayName)) inGroup[static_cast<unsigned char>(g)].push_back(i);
    for (char g : groups) {
        const std::vector<int>& members = inGroup[static_cast<unsigned char>(g)];
        if (members.empty()) continue;
        items.push_back({TProposalItemKind::Header, std::string(1, g), "", 0, "", false});
        const std::string* previous = nullptr;
        for (int i : members) {
            const TSavedQuoteRow& r = rows_[i];
            // Only neighbours are compared, so the sort must keep equal names together. Two quotes
            // of one name give one item: the first sets Tag 1 and its file, the second raises Tag
            // to 2.
            if (!previous || *previous != r.DisplayName) {
                items.push_back({TProposalItemKind::Summary, r.DisplayName, AliasDetail(r), 1, r.FileName, false});
            } else {
                TProposalItem& item = items.back();
                ++item.Tag;
                // Must be empty for several quotes: Delete() takes a file name here as the one
                // quote to remove.
                item.FileName.clear();
                item.Detail = Format("%d quote(s)", {item.Tag});
                item.Chevron = true;
            }
            previous = &r.DisplayName;
        }
    }
    return items;
}

// Compares with exactly the text Summary() wrote, so an item has to be looked up under the kind of
// sort it was made in. In the date sorts row must be an element of rows_.
bool TSavedQuotesList::ItemNames(const TSavedQuoteRow& row, const std::string& itemText) const {
    if (IsDateSort(sort_)) return dayTexts_[static_cast<std::size_t>(&row - rows_.data())] == itemText;
    return row.DisplayName == itemText;
}

std::vector<TProposalItem> TSavedQuotesList::DetailFor(const std::string& itemText) const {
    std::vector<TProposalItem> items;
    // The Tag is the row's 1-based place among all visible rows, not within this list: matches at
    // indexes 3 and 4 get 4 and 5.
    for (std::size_t n = 0; n < visible_.size(); ++n) {
        const TSavedQuoteRow& r = rows_[visible_[n]];
        if (ItemNames(r, itemText))
            items.push_back({TProposalItemKind::Detail, r.DisplayName, AliasDetail(r), static_cast<int>(n) + 1,
                             r.FileName, false});
    }
    return items;
}

std::string TSavedQuotesList::FirstFileFor(const std::string& itemText) const {
    for (int i : visible_)
        if (ItemNames(rows_[i], itemText)) return rows_[i].FileName;
    return {};
}

TDeleteQuestion TSavedQuotesList::DeleteQuestion(const TProposalItem& item, bool summaryTab) const {
    if (item.Kind == TProposalItemKind::Header) return {false, ""};
    // A day of one quote stands for that quote; a day of several is opened first.
    if (summaryTab && IsDateSort(sort_))
        return item.Tag == 1 ? TDeleteQuestion{true, kDeleteOneQuestion} : TDeleteQuestion{false, kDayNotDeleted};
    if (summaryTab) return {true, Format(kDeleteAllQuestion, {item.Tag})};
    return {true, kDeleteOneQuestion};
}

std::string DeleteQuoteFiles(const std::string& fileName) {
    // The quote goes first: if that fails the twin is left alone. A twin that does not exist is no
    // error, but one that cannot be removed is reported after the quote is already gone.
    if (::unlink(fileName.c_str()) != 0)
        return Format("Error deleting file (%s). [%s]", {fileName, std::string(std::strerror(errno))});
    const std::string twin = TLoadSaveQuote::QuoteTwinFileName(fileName);
    if (!twin.empty() && IsLibraryFile(twin) && ::unlink(twin.c_str()) != 0)
        return Format("Error deleting file (%s). [%s]", {twin, std::string(std::strerror(errno))});
    return {};
}

std::string TSavedQuotesList::Delete(const TProposalItem& item) {
    std::vector<std::string> files;
    std::string errors;
    const std::string single = Trim(item.FileName);
    if (!single.empty()) {
        files.push_back(single);
    } else if (item.Kind == TProposalItemKind::Summary && IsDateSort(sort_)) {
        // A day item carries no file even for one quote, so the file is looked up by the day. For
        // a day of several, files stays empty and nothing is deleted.
        if (item.Tag == 1)
            if (const std::string file = FirstFileFor(item.Text); !file.empty()) files.push_back(file);
    } else if (item.Kind == TProposalItemKind::Summary && !IsDateSort(sort_)) {
        // Goes through visible_, so quotes of the same name that the filter hides are kept.
        for (int i : visible_)
            if (rows_[i].DisplayName == item.Text) files.push_back(rows_[i].FileName);
    }
    for (const std::string& file : files) {
        std::string err;
        if (!single.empty() || IsLibraryFile(file)) err = DeleteQuoteFiles(file);
        else err = Format("ERROR: Could not find file %s to be deleted.", {file});
        if (!err.empty()) errors += (errors.empty() ? "" : "\n") + err;
    }
    // A row stays only while its file is still there.
    std::vector<TSavedQuoteRow> kept;
    kept.reserve(rows_.size());
    // A chosen file that was already missing also loses its row, though an error is returned for
    // it.
    for (TSavedQuoteRow& r : rows_)
        if (std::find(files.begin(), files.end(), r.FileName) == files.end() || IsLibraryFile(r.FileName))
            kept.push_back(std::move(r));
    // The kept rows were moved out of rows_, so they must go back in either case. With equal
    // counts nothing was dropped and the order is the same, so the derived lists stay valid.
    if (kept.size() != rows_.size()) SetRows(std::move(kept));
    else rows_ = std::move(kept);
    return errors;
}

}  // namespace vx::mainwindow
