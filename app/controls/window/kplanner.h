#pragma once
// A day-and-time planner: one column per day of its range, headed "yyyy-mm-dd", one row
// per hour of the visible day; items span their hours and show a title and a text.
// Its header carries its own navigation to the previous and next days. Every move, by
// the header or by code, asks a veto first; clicking an item selects it and tells the
// owner, while a selection made by code can stay quiet. Main thread only.
#include <QToolButton>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/datetime.h"

namespace vx {

class KPlanner : public QWidget {
public:
    struct TItem {
        TDateTime StartTime = 0;
        TDateTime EndTime = 0;
        std::string Title;
        std::string Text;
    };

    explicit KPlanner(QWidget* parent = nullptr);

    // The range of days the planner may show (its mode's start and end).
    void SetRange(TDateTime start, TDateTime end);
    TDateTime StartTime() const { return start_; }
    TDateTime EndTime() const { return end_; }
    void SetEndTime(TDateTime end);
    // The visible hours of a day: from the first up to the last, both whole hours.
    void SetDisplayHours(int firstHour, int lastHour);
    int FirstHour() const { return firstHour_; }
    int LastHour() const { return lastHour_; }
    // Days shown at once from the displayed date.
    void SetVisibleDays(int days);

    void BeginUpdate();
    void EndUpdate();
    // Adds an item; the index of the new item.
    int AddItem(const TItem& item);
    const std::vector<TItem>& Items() const { return items_; }
    // Whether an item has this start and end (to the millisecond); constant time.
    bool HasItem(TDateTime start, TDateTime end) const;
    void ClearItems();

    // The selected item's index, -1 when none.
    int SelectedItem() const { return selected_; }
    void SelectItem(int index);  // as a click on it
    // Marks the item selected without telling the owner (a selection made by code).
    void SetSelectedItem(int index);
    void ClearSelection();

    // The first day shown.
    TDateTime DisplayDate() const { return display_; }
    // Moves the first day shown there, unless the veto refuses.
    void NavigateToNextDateTime(TDateTime date);
    // The previous and next page of days, through the veto: what the header's buttons do.
    void NavigatePrevious();
    void NavigateNext();
    QToolButton* PreviousButton() const { return previous_; }
    QToolButton* NextButton() const { return next_; }
    // The grid of days and hours.
    QTableWidget* Grid() const { return grid_; }

    // Before a move: the new date; clear allow to refuse.
    std::function<void(TDateTime date, bool& allow)> OnBeforeNavigateToDate;
    std::function<void(int index)> OnAfterSelectItem;

    // The cell of a day and hour, for tests and pictures: column, row (-1 when not shown).
    int ColumnOfDay(TDateTime day) const;
    int RowOfHour(int hour) const;

private:
    void Rebuild();
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QTableWidget* grid_ = nullptr;
    TDateTime start_ = 0;
    TDateTime end_ = 0;
    TDateTime display_ = 0;
    int firstHour_ = 8;
    int lastHour_ = 22;
    int visibleDays_ = 5;
    int updating_ = 0;
    int selected_ = -1;
    std::vector<TItem> items_;
    // The items' start and end in milliseconds, each pair once: a reply of many slots
    // is checked against them without a walk over the items.
    struct TSpanHash {
        std::size_t operator()(const std::pair<long long, long long>& s) const noexcept {
            return std::hash<long long>{}(s.first) * 31u + std::hash<long long>{}(s.second);
        }
    };
    std::unordered_set<std::pair<long long, long long>, TSpanHash> spans_;
};

}  // namespace vx
