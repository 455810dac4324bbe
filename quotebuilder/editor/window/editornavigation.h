#pragma once
// The quote editor's way between its pages: the navigation gate run for a move of the
// top menu with the editor as the gate's host, the page change, the page fillers that
// run once a page has painted, and the page keys.
#include <cstdint>
#include <optional>
#include <string>

namespace vx::quoteeditor {

class TfrmQuoteBuilderMainForm;

class TEditorNavigation {
public:
    explicit TEditorNavigation(TfrmQuoteBuilderMainForm& editor);

    void RunLoadMenu(int PreviousItem, int SelectedItem);
    void ChangeMenu(int PreviousItem, int SelectedItem, bool Allowed);
    void TabControlMainChange();
    void TabControlRootChange();
    void TabItemApplicationClick();
    void TimerShowApplicantTimer();
    void TimerShowProposalTimer();
    void TimerShowRequestReportTimer();
    void TimerShowOvalisTimerTimer();
    void TimerTimerLiveBenefitBuilderTimer();
    void TimerAutoSaveTimer();
    // Opens "Insured lives" on that life's details with the control in view and focused
    // (a refusal's way to what it asks for).
    void OpenLifeDetail(std::int64_t LifeCRMID, const std::string& Control);
    void ShowQuotePage(int item);
    void CorvaneTopMenu1MenuSelected(int PreviousItem, int SelectedItem);
    // Ctrl+Tab and its kin: the next or previous page as a click on its menu item.
    void StepPage(int delta);
    void StartBenefitCalculation(int PreviousItem, int SelectedItem);
    void ShowApplicationPage();
    void ShowPendingLifeDetail();

private:
    friend class TEditorGateHost;
    TfrmQuoteBuilderMainForm& e_;
    struct TPendingLifeDetail {
        std::int64_t LifeCRMID;
        std::string Control;
    };
    // The life detail to show once "Insured lives" has filled.
    std::optional<TPendingLifeDetail> FPendingLifeDetail;
    bool bCalculatingBenefit = false;
    // The quote stood priced (its total worked out) when the last move between pages began.
    bool bPricedWhenMoveStarted = false;
};

}  // namespace vx::quoteeditor
