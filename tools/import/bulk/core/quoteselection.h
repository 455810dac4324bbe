#pragma once
// The ticked quotes of the export window, in the order they will be exported: a click
// ticks a line at the end of the order or takes it out; a bulk selection walks the lines
// shown, in list order, each leaving the order and coming back at its end when ticked,
// so that afterwards the lines shown are in list order.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/import/bulk/core/vextaquotes.h"

namespace vx::bulkimport {

enum class TListviewSelectionMode { lsmSelectAll, lsmSelectNone, lsmSelectInvert };

class TQuoteSelection {
public:
    // count lines, numbered 0..count-1 (the index of each quote in the list), none ticked.
    void Reset(std::size_t count);
    void TickAll();
    std::size_t Count() const { return ticked_.size(); }

    // Ticks the line at the end of the order, or unticks it.
    void Toggle(int line);
    // Applies the mode to the lines shown (in list order).
    void Apply(TListviewSelectionMode mode, const std::vector<int>& shownLines);

    bool IsTicked(int line) const;
    // The ticked lines in export order (FChecked).
    const std::vector<int>& Order() const { return order_; }
    // "<n> item(s) selected".
    std::string SelectionText() const;

private:
    bool Valid(int line) const { return line >= 0 && static_cast<std::size_t>(line) < ticked_.size(); }
    std::vector<bool> ticked_;
    std::vector<int> order_;
};

// A line of the list: its date and time, five blanks, the code, four blanks, the alias.
std::string QuoteLineText(const TDoc& doc);

}  // namespace vx::bulkimport
