#include "app/overlays/core/messagelayout.h"

namespace vx::overlays {

TMessageLayout LayOutMessage(const std::vector<std::string>& buttons, const std::string& checkboxText,
                             bool hasCallback) {
    TMessageLayout layout;
    for (int k = 0; k < kMessageButtonCount; ++k) {
        const bool shown = static_cast<int>(buttons.size()) > k;
        layout.ButtonVisible[k] = shown;
        if (shown) layout.ButtonText[k] = buttons[k];
    }
    layout.CheckboxRowHeight = checkboxText.empty() ? 0 : kCheckboxRowHeight;
    // A lone button is the message's only answer, so closing gives that answer too.
    layout.Close = buttons.size() == 1 && hasCallback ? TMessageCloseAction::Callback
                                                      : TMessageCloseAction::HideOverlay;
    return layout;
}

}  // namespace vx::overlays
