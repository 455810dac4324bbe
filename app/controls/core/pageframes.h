#pragma once
// What the navigation gate and the page fillers ask of the editor's pages beyond the
// hosted-frame protocol. A page of a later issue answers through its placeholder until
// its frame stands: nothing open, nothing unsaved, everything passes.
#include <string>

namespace vx::quoteeditor {

// The benefits page (the live benefit builder).
class ILiveBenefitBuilderPage {
public:
    virtual ~ILiveBenefitBuilderPage() = default;
    // Its add-benefit, add-rider or edit-rider sub-page is shown.
    virtual bool ShowsAddOrEditSubPage() { return false; }
    // Its benefit page shows one of the designer's own sub-pages.
    virtual bool ShowsDesignerSubPage() { return false; }
    // Its benefit page (TabItemBenefitDetail) is shown.
    virtual bool ShowsBenefitDetail() { return false; }
    virtual bool IsCurrentBenefitCalculated() { return true; }
    virtual void SelectBenefitDetail() {}
    // The designer's calculation of the current benefit; true when it succeeded.
    virtual bool BenefitCalculation(bool /*Silent*/) { return true; }
    virtual void ClearAvailableBenefits() {}
    // Escape: the page shown over the list goes one step back, as its own back arrow or
    // Cancel would; false when the list itself is shown.
    virtual bool EscapeBack() { return false; }
};

// The insured-lives page.
class IInsuredLivesPage {
public:
    virtual ~IInsuredLivesPage() = default;
    // Its detail page shows a life whose client form has unsaved edits.
    virtual bool DetailLifeHasUnsavedEdits() { return false; }
    virtual bool VerifyAndApply() { return true; }
};

// The policy-information pages.
class IPolicyInformationPage {
public:
    virtual ~IPolicyInformationPage() = default;
    virtual bool VerifyPolicyInfo() { return true; }
    // The commission split shows its adviser list (else the prepared-by form).
    virtual bool ShowsAdviserList() { return true; }
    virtual bool PreparedByHasUnsavedDetails() { return false; }
    virtual bool VerifyAndApplyPreparedBy() { return true; }
    virtual bool ValidatePercentages() { return true; }
};

// The proposal view, the report requests and the rewards page.
class IProposalPage {
public:
    virtual ~IProposalPage() = default;
    // Before every InitializeAndValidateQuote the host marks the quote unvalidated.
    virtual void SetQuoteValidated(bool /*Validated*/) {}
    virtual bool InitializeAndValidateQuote() { return true; }
    virtual void ClearAllReports() {}
    virtual void ShowFirstTab() {}
    // After a true InitializeAndValidateQuote: the tabs are made ready to fill.
    virtual void FrameInitializeBeforeShowAndValidated() {}
    // The tax status the host chose on its client page.
    virtual void SetTaxStatusText(const std::string& /*Text*/) {}
};
class IReportRequestPage {
public:
    virtual ~IReportRequestPage() = default;
    virtual void ShowRequestPage() {}
};
class IOvalisPage {
public:
    virtual ~IOvalisPage() = default;
    virtual void FillRewards() {}
};

}  // namespace vx::quoteeditor
