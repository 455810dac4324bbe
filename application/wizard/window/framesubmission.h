#pragma once
// The submission section's pages: the policy start date, the contact details for the
// application documents, additional information (the funeral health question and the
// commission or ZORU references), the submit page and the documents page with the
// document upload screen; their checks, what they store and how they lead from one to
// the next, locked for a submitted quote. Main thread only.
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "application/sections/window/sectionframe.h"
#include "application/wizard/core/submissionpages.h"
#include "application/wizard/window/framedocumentupload.h"

namespace Ui {
class TframeSubmission;
}

namespace vx::wizard {

class TframeSubmission : public QWidget, public sections::ISectionFrame {
public:
    explicit TframeSubmission(QWidget* parent = nullptr);
    ~TframeSubmission() override;

    QWidget* Widget() override { return this; }
    void InitializeFrame(const sections::TSectionFrameInit& init) override;
    // The section has no completion of its own; the hub's bubble follows the status.
    float UpdatePercentages() override { return 100; }
    float PercentageComplete(const std::string&, sections::TRolePlayerKind) override { return 100; }
    void ShortInitializeFrame() override;
    void ClearComponents() override;
    void ShowStartDatePage() override;

    void PopulateSubmissionDataFromDataEntity();
    void SaveToDataEntityAtAnyTime();
    void BuildCommissionReferenceList();
    void ClearCommissionReferenceList();

    // Page handlers.
    void LayoutSubmitStartDateNextClick();
    void LayoutSubmitStartDateBackHomeClick();
    void LayoutSubmitApplicationDocumentsNextClick();
    void LayoutSubmitApplicationDocumentsBackClick();
    void LayoutFuneralNextClick();
    void LayoutFunerlaBenefitBackClick();
    void LayoutSubmissionSubmitBackClick();
    void LayoutSubmissionSubmitBackToHomeClick();
    void btnSubmitDocumentsClick();
    void LayoutSubmissionZORUBackToHomeClick();
    void LayoutSubmissionZORUNextClick();

    // The submission run of the submit page; until it is installed, Submit says so.
    std::function<void()> OnSubmit;

    QStackedWidget* TabControlSubmit() const;
    QWidget* Page(const char* name) const;
    TframeDocumentUpload* frameDocumentUpload1() const;
    bool IsInitializing() const { return FInitializing; }

private:
    void ComSetChanged();
    void ShowPage(const char* name);
    void StartDateKeysFromRadios();
    void ShowReferenceLayout();
    void LoadAdditionalInfoButReference();
    void LoadDocumentsPage();
    void SaveDocumentsPage();
    int Status() const;

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    TStringList* FErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMainProcedure;
    sections::TShowLoadingScreen FShowLoadingScreen;
    sections::THideLoadingScreen FHideLoadingScreen;
    bool FInitializing = false;
    int FRunGuard = 0;

    std::unique_ptr<Ui::TframeSubmission> ui_;
    // The models of the commission reference list's header and rows, copied into the list.
    QWidget* LayoutHeader = nullptr;
    QWidget* LayoutRowTemplate = nullptr;
};

// The section frame the hub embeds for the submission.
std::unique_ptr<sections::ISectionFrame> MakeSubmissionFrame();

}  // namespace vx::wizard
