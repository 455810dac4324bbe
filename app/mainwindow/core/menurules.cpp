/*
 * Holds the side menu's fixed table and two pure functions over it: one puts the visible labels in
 * order, the other turns a menu tag into an action. A label's tag and its place are independent:
 * "Configuration" has tag 11 but stands sixth, by its key 150. Both import quote labels carry tag
 * 10 and so lead to the same action.
 */
#include "app/mainwindow/core/menurules.h"

#include <algorithm>
#include <cmath>

namespace vx::mainwindow {

const std::array<TMenuLabelDef, kMenuLabelCount>& MenuLabels() {
    static const std::array<TMenuLabelDef, kMenuLabelCount> labels{{
        {"lblHome", "Home", 0, 100},
        {"lblClients", "Clients", 1, 110},
        {"lblNewQuote", "New quote", 2, 120},
        {"lblSavedQuotes", "Saved quotes", 3, 130},
        {"lblReregister", "Re-register", 4, 140},
        {"lblConfig", "Configuration", 11, 150},
        {"lblFeedback", "Feedback", 6, 160},
        {"lblTechnicalSupport", "Technical support", 5, 170},
        {"lblImportQuote", "Import quote", 10, 180},
        {"lblBulkImport", "Import quotes from Vexta", 10, 190},
        {"lblImportVextaCRM", "Import Vexta clients", 9, 200},
        {"lblTermsAndConditions", "Terms and conditions", 7, 210},
        {"lblAbout", "About", 8, 220},
    }};
    return labels;
}

std::vector<int> StackedMenuLabels(const std::vector<TMenuLabelState>& labels) {
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(labels.size()); ++i)
        if (labels[i].Visible) order.push_back(i);
    // Sorts indexes, not labels, so the result still points into the caller's list. Visible keys
    // 110.7, 110.2 and 100 give 2, 0, 1: both 110s compare equal, and the stable sort keeps them
    // as given.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return std::trunc(labels[a].OrderKey) < std::trunc(labels[b].OrderKey);
    });
    return order;
}

// Tags follow neither the table's order nor the enum's values, hence the explicit cases.
TMenuAction MenuActionOf(int menuTag) {
    switch (menuTag) {
        case 0: return TMenuAction::Home;
        case 1: return TMenuAction::Clients;
        case 2: return TMenuAction::NewQuote;
        case 3: return TMenuAction::SavedQuotes;
        case 4: return TMenuAction::Reregister;
        case 5: return TMenuAction::TechnicalSupport;
        case 6: return TMenuAction::Feedback;
        case 7: return TMenuAction::TermsAndConditions;
        case 8: return TMenuAction::About;
        case 10: return TMenuAction::ImportQuote;
        case 11: return TMenuAction::Configuration;
        default: return TMenuAction::None;  // 9 and unknown tags have handlers of their own or none
    }
}

}  // namespace vx::mainwindow
