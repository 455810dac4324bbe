#pragma once
// The application hub's way between its tiles and sections: a circle's click, the
// role-player popup with each role player's completion, and the opening procedure that
// prepares and shows each section's page.
#include <functional>
#include <string>

#include "application/sections/window/sectionframe.h"
#include "application/wizard/core/navigation.h"

class QListWidgetItem;
class QObject;
class QWidget;

namespace vx::wizard {

class TFrameFullApplication;

class THubNavigation {
public:
    explicit THubNavigation(TFrameFullApplication& hub);

    using TRolePlayerPercentage = std::function<float(const std::string& SeqNo, sections::TRolePlayerKind kind)>;

    void HandleCircleClicked(QObject* Sender);
    float PercentageNurseOrTeleComplete(const std::string& SeqNo);

    // The role-player list and its popup.
    void BuildPopup();
    void PlacePopup();
    void PopulateRolePlayerList();
    void ShowRolePlayerPercentages(navigation::TCircleId circle, const TRolePlayerPercentage& percentage);
    void ListBoxQuoteUsersItemClick(QListWidgetItem* item);
    void RolePlayerLabelClick(QObject* label);
    void PopupMultipleLivesPopup();
    void PopupMultipleLivesClosePopup();
    // The row widget of a list item (the owner of its bubble).
    QWidget* RolePlayerRow(int index) const;
    const std::string& SeqNo() const { return FSeqNo; }

    // The opening procedures.
    void OpenSection(navigation::TCircleId id);
    void MarkRequired(navigation::TCircleId id, const navigation::TOpeningFacts& facts);
    navigation::TOpeningFacts OpeningFacts();
    TRolePlayerPercentage PercentageFor(navigation::TCircleId id);
    void FirstLife();
    bool FastTrackWay();
    void ShowTabOf(const char* tabControl, const char* page);
    void Report(const navigation::TUsageEvent& e);

private:
    TFrameFullApplication& e_;
    QWidget* popupBackdrop_ = nullptr;
    bool roaBeta_ = false;
    std::string FSeqNo;
};

}  // namespace vx::wizard
