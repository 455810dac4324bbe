#pragma once
// The application hub's completion badges: the bubble on each section's tile with its
// percentage (clickable bubbles keep what is missing for the errors overlay), the tile
// heard with its completion, and each section's completion worked out for the main page.
#include "platform/stringlist.h"

class QWidget;

namespace vx::wizard {

class TFrameFullApplication;
enum class TSectionFrameKind : unsigned char;

class THubCompletion {
public:
    explicit THubCompletion(TFrameFullApplication& hub);

    void UpdateMainMenuPercentages();
    // Puts the owner's bubble (made on first use) at (x, y) with the value; clickable
    // bubbles keep the messages for the errors overlay. A value without a number hides it.
    void ShowInfoBubble(QWidget* owner, float value, int x, int y, bool clickable, const TStringList& messages);
    void HideInfoBubble(QWidget* owner);
    // The bubble of an owner; nullptr when none was made.
    QWidget* InfoBubble(const QWidget* owner) const;
    void UpdateSubmissionPercentage();
    void UpdateNurseAndTelePercentages();
    void HideAllBubbles();
    // The bubble of a section's rectangle from its frame's completion, kept as the
    // section's percentage when record is set.
    void BubbleFromFrame(const char* rectangle, TSectionFrameKind kind, float key, bool record);

private:
    TFrameFullApplication& e_;
};

}  // namespace vx::wizard
