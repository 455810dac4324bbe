#pragma once
// How the message overlay lays out what it is given: up to three buttons carrying the
// first texts (further texts are ignored), the check-box row's height, and what the
// close icon does.
#include <array>
#include <string>
#include <vector>

namespace vx::overlays {

constexpr int kMessageButtonCount = 3;
constexpr int kCheckboxRowHeight = 32;

enum class TMessageCloseAction {
    HideOverlay,  // asks the host to hide the overlay
    Callback      // runs the message's callback, as its one button would
};

struct TMessageLayout {
    std::array<bool, kMessageButtonCount> ButtonVisible{};
    std::array<std::string, kMessageButtonCount> ButtonText;
    int CheckboxRowHeight = 0;
    TMessageCloseAction Close = TMessageCloseAction::HideOverlay;
};

// The layout of a message with those button texts and check-box text; hasCallback tells
// whether a callback was given.
TMessageLayout LayOutMessage(const std::vector<std::string>& buttons, const std::string& checkboxText,
                             bool hasCallback);

}  // namespace vx::overlays
