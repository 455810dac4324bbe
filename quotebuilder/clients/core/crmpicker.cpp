#include "quotebuilder/clients/core/crmpicker.h"

#include <stdexcept>

namespace vx {

void LoadCRMPickerRows(std::vector<TCRMPickerRow>&) { throw std::logic_error("not built yet"); }
TCRMPickerTexts DefaultCRMPickerTexts() { return {}; }
std::vector<TCRMPickerItem> BuildCRMPickerItems(const std::vector<TCRMPickerRow>&, bool, const TSelectedArray&,
                                                const TCRMPickerTexts&) {
    return {};
}
std::vector<bool> CRMPickerItemsMatching(const std::vector<TCRMPickerItem>& items, std::string_view) {
    return std::vector<bool>(items.size(), true);
}
std::string CRMOccupationDescription(int) { return {}; }
void TCRMPickerChoice::ItemClicked(int tag) {
    if (tag > 0) Set(tag);
    else Clear();
}
void TCRMPickerChoice::Cancel() {
    if (!selected_.empty()) selected_ = {-1};
}

}  // namespace vx
