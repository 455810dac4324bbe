#pragma once
// The quote editor's reports page: a new quote report asked of the insurer's
// new-business service (the quote saved with its VXP twin, the twin uploaded on a
// worker, the returned PDF stored beside the quote and registered in its file), and the
// archive of the reports stored for the quote, each opened, e-mailed, deleted, saved to
// a folder or downloaded again when its file has gone. One request runs at a time.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/controls/core/hostedframe.h"
#include "app/controls/core/pageframes.h"
#include "platform/memtable.h"
#include "proposal/core/reportrequests.h"
#include "proposal/window/framereport.h"

class QAbstractButton;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace Ui {
class TframeReportRequestFrameForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
}  // namespace vx

namespace vx::proposal {

// One archived report in the list: its text and the three buttons of the row.
class TArchivedReportRow : public QFrame {
public:
    TArchivedReportRow(const TArchivedReport& report, QWidget* parent = nullptr);
    QLabel* Text() const { return text_; }
    QToolButton* ViewButton() const { return view_; }
    QToolButton* DeleteButton() const { return delete_; }
    QToolButton* EmailButton() const { return email_; }

private:
    QLabel* text_;
    QToolButton *view_, *delete_, *email_;
};

class TframeReportRequestFrame : public QFrame, public IQuoteEditorFrame, public quoteeditor::IReportRequestPage {
public:
    explicit TframeReportRequestFrame(QWidget* parent = nullptr);
    ~TframeReportRequestFrame() override;

    // The protocol of the editor's frames.
    void SetQuoteObjects(const TQuoteEditorObjects& objects) override;
    void FrameInitializeBeforeShow() override;
    void FrameInitializeAfterShowAndValidated() override;
    void ClearComponents() override;
    void ShowRequestPage() override;

    void SetSOAPURL(const std::string& url) { FSOAPURL = url; }
    const std::string& SOAPURL() const { return FSOAPURL; }
    void SetInternetAvailable(bool available);
    // Called with the pressed archive button when a download needs a sign-in first.
    std::function<void(QAbstractButton* Sender)> ButtonPressEvent;
    // Usage events go here instead of the statistics service when set.
    std::function<void(const TProposalUsage&)> OnUsage;

    void btnRequestReportClick();
    void btnEmailPDFFromPDFViewerScreenClick();
    void btnSaveToDiskClick();
    void Layout1Click();
    void rbEnglishReportChange();
    void rbAfrikaansReportChange();
    // The download of the selected archived report; Sender (the archive button pressed)
    // says what follows, null keeps the last one.
    void ButtonDownloadPDF(QAbstractButton* Sender);
    void OpenArchivedReport();
    void EmailArchivedReport(QObject* Sender);
    void DeleteArchivedReport();
    void TimerShowReportGridTimer();
    void FillReportArchiveList();
    void ClearReportArchiveGrid();

    QStackedWidget* TabControlRequestReport() const;
    QListWidget* ListBoxArchivedReports() const;
    TArchivedReportRow* ArchiveRow(int row) const;
    QPushButton* btnRequestReport() const;
    QLabel* lblNoInternet() const;
    bool ShowsPdfViewer() const;
    int UploadsRunning() const { return FVXPDownloadInstance.Running(); }
    TKDesignerQuoteDataEntity* Quote() const { return FQuote; }
    const std::string& QuoteFileName() const { return sQuoteFileName; }
    const std::string& VXPFileName() const { return sVXPFilename; }
    // Waits for the workers that have been started (the program's end, tests).
    void JoinWorkers();

private:
    struct TUploadResult {
        std::string Response;
        std::string Pdf;
    };
    struct TDownloadResult {
        bool Success = false;
        std::string Error;
        std::string Target;
    };
    void ShowLoading(const std::string& Msg, bool DisableAll, bool ShowAnimation);
    void HideLoading();
    void RecordUsage(TKActionType action, double premium = -1);
    bool SaveQuoteForReport();
    void UploadAnswered(const TUploadResult& result);
    void RequestEnded();
    bool StoreReport(const std::string& pdf);
    void ReportStored();
    void DownloadAnswered(const TDownloadResult& result);
    void TimerOpenArchivedQuoteTimer();
    void TimerDeleteQuoteTimer();
    void DeleteArchivedReportConfirmed(int ModalResult);
    void SaveToDiskConfirmed(int ModalResult, const std::string& source, const std::string& target);
    void MailReport(const std::string& attachment);
    // The archive row the actions work on, its table row made current; false with none.
    bool SelectedArchiveRow();
    void SelectRowOf(QWidget* rowWidget);

    std::unique_ptr<Ui::TframeReportRequestFrameForm> ui_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    TMemTable FDMemTablePDFReports;
    TRequestTurn FVXPDownloadInstance;
    std::string sQuoteFileName, sVXPFilename, FSOAPURL;
    std::string FRequestReportButtonPressed;  // "open" or "email"
    std::thread uploader_, downloader_;
};

}  // namespace vx::proposal
