#pragma once
// The application hub's person editors: the policyholder page (section 1) and the
// insured-lives page (section 2, one life at a time with the interactive-discount
// question), filled from the quote, locked after acceptance, counted for completion and
// saved with the copies between the policyholder and the first life, the change log
// after acceptance and the client store kept in step.
#include <string>

#include "platform/stringlist.h"

class QMenu;
class QWidget;

namespace vx::wizard {

class TFrameFullApplication;

class THubPersons {
public:
    explicit THubPersons(TFrameFullApplication& hub);

    // The two pages, built once with the hub.
    void BuildPersonPages();

    // Section 1: the policyholder.
    void PopulatePolicyHolderFromDataEntity();
    void UpdatePolicyHolderLockState();
    float PercentagePolicyHolderComplete();
    float UpdateSection1PolicyHolderPercentages();
    void SavePolicyHolderToDataEntity();
    void LogPolicyHolderChanges();
    void LayoutSection1PolicyBolderBackClick();
    void chkSection1PostalSameAsResidentialChange();
    // Section 2: the insured lives, one at a time, with the interactive-discount question.
    void PopulateInsuredLivesFromDataEntity(const std::string& seq);
    void UpdateInsuredLifeLockState();
    float PercentageInsuredLifeComplete(const std::string& seq);
    float UpdateSection2InsuredLivesPercentages();
    void SaveInsuredLivesToDataEntity(const std::string& seq);
    void LogInsuredLifeChanges();
    void PopulateInteractiveDiscountOption(const std::string& seq);
    void SaveInteractiveDiscountOption(const std::string& seq);
    void LayoutSection2BackClick();
    void chkSection2PostalSameAsResidentialChange();
    // The lives an address can be copied from, in table order.
    void RefillInsuredLivesList();
    void PopupBoxInsuredLivesChange(int index);
    QMenu* PopupBoxInsuredLivesMenu() const { return livesMenu_; }

private:
    void ShowInsuredLifeAddresses();
    QWidget* Section1Box() const { return section1Box_; }
    QWidget* Section2Box() const { return section2Box_; }

    TFrameFullApplication& e_;
    TStringList InsuredLivesImportList;
    QWidget* section1Box_ = nullptr;
    QWidget* section2Box_ = nullptr;
    QMenu* livesMenu_ = nullptr;
};

}  // namespace vx::wizard
