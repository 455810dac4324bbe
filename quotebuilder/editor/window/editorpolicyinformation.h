#pragma once
// The quote editor's policy-information page: the policy-detail sub-page, the sub-page
// changes with their checks, the header check before the page is left, the commission
// split on "Financial advisers", and the invalid-benefits page's way back.
#include <memory>

#include "app/controls/core/pageframes.h"

namespace vx::quoteeditor {

class TfrmQuoteBuilderMainForm;

class TEditorPolicyInformation {
public:
    explicit TEditorPolicyInformation(TfrmQuoteBuilderMainForm& editor);

    void WirePolicyDetailPage();
    void TimerPolicyInfoInitializeTimer();
    void dtInceptionDateDateChanged();
    void spinboxPolicyInfoRetirementAgeChange();
    void ApplyRetirementAge(bool ClearLifeValues);
    void TabControlFurtherInfoChange();
    void TMSFMXPageControl2BeforeChangePage(int CurrentPageIndex, int NewPageIndex, bool& CanChange);
    bool VerifyPolicyInfo();
    void cbFrequencyChange();
    void frameInvalidBenefits1Layout1Click();
    // Shows the maturity-date area exactly when the current life is the main applicant,
    // never in Namibia.
    void UpdateMaturityDateArea();
    void InitializeCommisionSplit();
    // The policy-information pages as the navigation gate asks them: the ones set, else
    // the editor's own.
    IPolicyInformationPage& PolicyInformationGate();

private:
    friend class TfrmQuoteBuilderMainForm;
    TfrmQuoteBuilderMainForm& e_;
    std::unique_ptr<IPolicyInformationPage> FPolicyInformationGate;
};

}  // namespace vx::quoteeditor
