/*
 * Keeps which lines of a list are ticked and in what order. One flag per line answers whether it
 * is ticked, while a separate list of line numbers holds the order and gives the count, so every
 * change must update both. Reset sizes the flags and has to come before any ticking.
 */
#include "tools/import/bulk/core/quoteselection.h"

#include <algorithm>

#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx::bulkimport {

void TQuoteSelection::Reset(std::size_t count) {
    ticked_.assign(count, false);
    order_.clear();
}

void TQuoteSelection::TickAll() {
    order_.clear();
    for (std::size_t i = 0; i < ticked_.size(); ++i) {
        ticked_[i] = true;
        order_.push_back(static_cast<int>(i));
    }
}

void TQuoteSelection::Toggle(int line) {
    if (!Valid(line)) return;
    const auto at = static_cast<std::size_t>(line);
    if (ticked_[at]) {
        // Unticking closes the gap, so a line ticked again later goes to the end.
        order_.erase(std::remove(order_.begin(), order_.end(), line), order_.end());
    } else {
        order_.push_back(line);
    }
    ticked_[at] = !ticked_[at];
}

void TQuoteSelection::Apply(TListviewSelectionMode mode, const std::vector<int>& shownLines) {
    std::vector<bool> shown(ticked_.size(), false);
    std::vector<int> ticked;
    for (int line : shownLines) {
        if (!Valid(line)) continue;
        const auto at = static_cast<std::size_t>(line);
        shown[at] = true;
        bool on = ticked_[at];
        switch (mode) {
            case TListviewSelectionMode::lsmSelectAll: on = true; break;
            case TListviewSelectionMode::lsmSelectNone: on = false; break;
            case TListviewSelectionMode::lsmSelectInvert: on = !on; break;
        }
        ticked_[at] = on;
        if (on) ticked.push_back(line);
    }
    // Lines the search hides keep their places in the order.
    std::vector<int> kept;
    // Indexing needs no check here, as only valid lines enter the order and Reset empties it.
    for (int line : order_)
        if (!shown[static_cast<std::size_t>(line)]) kept.push_back(line);
    kept.insert(kept.end(), ticked.begin(), ticked.end());
    order_ = std::move(kept);
}

bool TQuoteSelection::IsTicked(int line) const { return Valid(line) && ticked_[static_cast<std::size_t>(line)]; }

std::string TQuoteSelection::SelectionText() const {
    return IntToStr(static_cast<int>(order_.size())) + " item(s) selected";
}

std::string QuoteLineText(const TDoc& doc) {
    // "/" and ":" stand for the system's separators.
    return FormatDateTime("yyyy/mm/dd hh:nn:ss", doc.CreateDateTime, RegionalFormatSettings()) + "     " +
           doc.DOC_CODE + "    " + doc.Alias;
}

}  // namespace vx::bulkimport
