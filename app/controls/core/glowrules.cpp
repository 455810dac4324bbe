/*
 * Decides from the passed flags alone whether a control glows, leaving the caller to store the
 * answer.
 */
#include "app/controls/core/glowrules.h"

namespace vx::controls {

bool GlowAfterChange(bool contentValidation, bool missing) { return contentValidation && missing; }

bool GlowAfterValidationSwitch(TGlowControl control, bool contentValidation, bool missing, bool glowBefore) {
    switch (control) {
        case TGlowControl::RadioButton:
        case TGlowControl::CheckBox:
            return GlowAfterChange(contentValidation, missing);
        case TGlowControl::Edit:
        case TGlowControl::ComboBox:
            if (!contentValidation) return false;
            // A filled edit that was already glowing stays lit here, unlike a filled check box,
            // which goes dark.
            return missing ? true : glowBefore;
    }
    return glowBefore;
}

}  // namespace vx::controls
