#pragma once
// The submission section's pages: the policy start date, the contact details for the
// application documents, additional information (the funeral health question and the
// commission or ZORU references), the submit page and the documents page with the
// document upload screen; their checks, what they store and how they lead from one to
// the next, locked for a submitted quote. Main thread only.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "application/sections/window/sectionframe.h"
#include "application/wizard/core/submissionpages.h"
#include "application/wizard/window/framedocumentupload.h"

namespace vx::wizard {

class TframeSubmission : public QWidget, public sections::ISectionFrame {
public:
    explicit TframeSubmission(QWidget* parent = nullptr);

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

    QStackedWidget* TabControlSubmit() const { return tabs_; }
    QWidget* Page(const char* name) const;
    TframeDocumentUpload* frameDocumentUpload1() const { return docs_; }
    bool IsInitializing() const { return FInitializing; }

private:
    QWidget* BuildStartDatePage();
    QWidget* BuildContactPage();
    QWidget* BuildAdditionalInfoPage();
    QWidget* BuildSubmitPage();
    QWidget* BuildDocumentsPage();
    QWidget* NewPage(const char* name, const QString& title, QWidget*& content, QPushButton** headerLink = nullptr);
    QPushButton* NavButton(QWidget* parent, const char* name, const QString& text);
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

    QStackedWidget* tabs_ = nullptr;
    QScrollArea* VertScrollBoxStartDate = nullptr;
    QScrollArea* VertScrollBoxAppDocs = nullptr;
    controls::TKRadioButton* rbTBA = nullptr;
    controls::TKRadioButton* rbFixed = nullptr;
    controls::TKRadioButton* rbAuto = nullptr;
    controls::TVDateEdit* txtSubmitAcceptanceStartDate = nullptr;
    controls::TKEdit* txtSubmitAppEmailAddress = nullptr;
    controls::TKTMSFMXEdit* txtSubmitAppCellNumber = nullptr;
    QWidget* LayoutAdditionaInfo = nullptr;
    QWidget* LayoutFuneralHealthQuestion = nullptr;
    controls::TKComboBox* cbSection6BFuneral = nullptr;
    controls::TKEdit* txtSection6BFuneralDetail = nullptr;
    QWidget* LayoutCommisionRefNoFastTrack = nullptr;
    controls::TKEdit* txtSubmitCommisionRefNo = nullptr;
    QWidget* LayoutReferenceNumbers = nullptr;
    QWidget* LayoutHeader = nullptr;
    QWidget* LayoutRowTemplate = nullptr;
    QListWidget* ListBoxCommisionSplit = nullptr;
    QPushButton* btnSubmitQuote = nullptr;
    QPushButton* btnSubmitDocuments = nullptr;
    QLineEdit* edtRefNo = nullptr;
    QLineEdit* edtPolNo = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QWidget* LayoutDocuments = nullptr;
    QLabel* lblSubmissionNeeded = nullptr;
    TframeDocumentUpload* docs_ = nullptr;
    QTextBrowser* HtPanel2 = nullptr;
};

// The section frame the hub embeds for the submission.
std::unique_ptr<sections::ISectionFrame> MakeSubmissionFrame();

}  // namespace vx::wizard
