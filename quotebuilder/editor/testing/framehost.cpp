#include "quotebuilder/editor/testing/framehost.h"

namespace vx::testing {

TFrameTestHost::TFrameTestHost(const std::string& quoteFileName) {
    objects_.Open(quoteFileName, [this] {
        ++Hidden;
        busy_ = false;
    });
    objects_.ResetIllustrativeValues();
}

TQuoteEditorObjects TFrameTestHost::Objects() {
    return objects_.FrameObjects(
        [this](const std::string& msg, bool disableAll, bool animation, bool show) {
            Shown.push_back({msg, disableAll, animation, show});
            if (show) busy_ = true;
        },
        [this] {
            ++Hidden;
            busy_ = false;
        });
}

void TFrameTestHost::Host(IQuoteEditorFrame& frame) {
    frame.SetQuoteObjects(Objects());
    frame.FrameInitializeBeforeShow();
}

}  // namespace vx::testing
