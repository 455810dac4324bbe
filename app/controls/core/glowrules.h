#pragma once
// When the red glow of a missing value shows. The controls keep the state; these rules
// say what each event makes of it.
namespace vx::controls {

enum class TGlowControl { Edit, ComboBox, RadioButton, CheckBox };

// After the control's own change handling: content validation on and the value missing
// (an edit's text empty, no combo item selected, the radio group unanswered, the box
// not checked).
bool GlowAfterChange(bool contentValidation, bool missing);

// After ContentValidation is written. Edits and combos: off clears the glow, on lights
// it for a missing value and otherwise keeps the glow as it was. Radio buttons and check
// boxes run their change handling.
bool GlowAfterValidationSwitch(TGlowControl control, bool contentValidation, bool missing, bool glowBefore);

}  // namespace vx::controls
