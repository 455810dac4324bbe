#pragma once
// The acceptance section of one role player: the adviser's declarations, the role
// player's electronic-transaction agreement, and the acceptance page with the consents
// and one of four methods: signing on the pad, a remote signature through a QR code, a
// USSD confirmation on the role player's phone, or an uploaded signed document. The
// record is kept in the quote's FastTrackAcceptance store when it is saved. Service calls
// run on workers; their outcome comes back to the main thread, which alone touches the
// quote and the controls.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "application/sections/window/framebrowseforfile.h"
#include "application/sections/window/acceptancewidgets.h"
#include "application/sections/window/sectionframe.h"
#include "quotemodel/acceptance.h"

namespace Ui {
class TframeApplicationAcceptance;
}

namespace vx::sections {

// Draws the QR code of the text into the image view; up to three attempts, the image
// left as it was when all fail.
class TQRCodeHelper {
public:
    static bool GenerateQRCode(const std::string& QRText, TImageView* DestImg);
    // The symbol as an image, each module scale pixels, no quiet zone; null when refused.
    static QImage QRImage(const std::string& QRText, int scale);
};

class TOptionKeys;

class TframeApplicationAcceptance : public QWidget, public ISectionFrame {
public:
    explicit TframeApplicationAcceptance(QWidget* parent = nullptr);
    ~TframeApplicationAcceptance() override;

    // ---- the hub's protocol ----
    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    float UpdatePercentages() override { return UpdateAcceptancePercentages(); }
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) override;
    void PopulateFromDataEntity(const std::string& SeqNo, TRolePlayerKind kind) override;
    void SetAlterationsEnabled(bool enabled) override;
    void ClearComponents() override;
    void FinalizeFrame() override { SaveToDataEntityAtAnyTime(); }

    void PopulateAcceptanceFromDataEntity(const std::string& SeqNo, TAcceptanceObjectType AOType);
    float PercentageAcceptanceComplete(const std::string& SeqNo, TAcceptanceObjectType AOType);
    bool HasLifeAssuredAcceptedQuote(const std::string& SeqNo, TAcceptanceObjectType AOType);
    bool HasApplicantAcceptedQuote(const std::string& SeqNo, TAcceptanceObjectType AOType);
    bool HasPremiumPayerAcceptedQuote(const std::string& SeqNo, TAcceptanceObjectType AOType);
    float UpdateAcceptancePercentages();
    void DisableAlterations();
    void EnableAlterations();
    void SaveToDataEntityAtAnyTime();
    void ShortInitializeFrame(const std::string& SeqNo, TAcceptanceObjectType AOType);

    // ---- what the controls run ----
    void LayoutAcceptanceTandCNextClick();
    void LayoutAcceptancePDFViewNextClick();
    void LayoutESignPreviousClick();
    void LayoutESignHomeClick();
    void LayoutSection9TandCBackClick();
    void lblClickHereToSignClick();
    void RectangleSignatureOKClickClick();
    void bntRefreshQRCodeClick();
    void bntDownloadSignatureClick();
    void btnUSSDAcceptanceClick();
    void btnVerifyUSSDClick();
    void TimerVerifyUSSDTimer();
    void AcceptanceFileCopied(QObject* RefObject, const std::string& FullPath, bool Success, const std::string& ErrMsg);

    // The internet check (the program's detector unless replaced).
    std::function<bool()> InternetAvailable;
    // Asked before an online call; false stops it (the host's sign-in question).
    std::function<bool()> BeforeOnlineCall;

    TAcceptanceObj* Record();
    TAcceptanceObjManager& Manager() { return *AcceptanceObjManager; }
    bool HasBrandConsent() const { return FHasBrandConsent; }
    int USSDVerifyCounter() const { return FUSSDVerifyCounter; }
    QTimer* VerifyTimer() const { return TimerVerifyUSSD; }
    QWidget* SignaturePopup() const { return PopupSignature; }
    QPushButton* SignatureClear() const { return RectangleSignatureClear; }
    TSignaturePad* SignaturePad() const { return TMSFMXSignatureCapture1; }
    QStackedWidget* Pages() const { return TabControlESignature; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MethodChange(QRadioButton* button);
    void TabControlESignatureChange();
    void LoadTandCHTML();
    void ShowPDFPage(bool templateExists);
    void SaveRecord();
    void SizeTemplate();
    void HideMethodPanels();
    QWidget* PanelOfTag(int tag) const;
    QRadioButton* CheckedMethodButton() const;
    void SetChecked(QAbstractButton* b, bool checked);
    void SetSignPrompt(const QString& text);
    void GenerateRemoteSignatureURLs();
    void VerifyUSSD();
    void StartVerifyCountdown();
    void DownloadDone(const std::string& log, bool ok, const std::string& errMsg, const std::string& bytes);
    void BackToMain();
    void ShowLoading(const std::string& msg);
    void HideLoading();
    bool OnlineAllowed();
    void Stats(int action);
    QImage ShownImage(TImageView* view) const;

    std::unique_ptr<Ui::TframeApplicationAcceptance> ui_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMain;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    std::string FSeqNo = "0";
    TAcceptanceObjectType FAOType = TAcceptanceObjectType::cLife;
    std::unique_ptr<TAcceptanceObjManager> AcceptanceObjManager;
    bool FHasBrandConsent = false;
    bool FInitializing = false;
    bool FIgnoreValidations = false;
    int FUSSDVerifyCounter = 0;

    QStackedWidget* TabControlESignature = nullptr;
    QWidget* TabItemBrokerTandC = nullptr;
    QWidget* TabItemPDFView = nullptr;
    QWidget* TabItemESign = nullptr;
    QCheckBox* chkEAcceptance = nullptr;
    QTextBrowser* HtPanelTandC = nullptr;
    QScrollArea* VertScrollBoxSignatures = nullptr;
    QWidget* PanelSignatureTemplate = nullptr;
    QWidget* RectangleUserInfoTop = nullptr;
    QWidget* LayoutuserDetail = nullptr;
    QLabel *lblCellNumber = nullptr, *lblFullname = nullptr, *lblEmail = nullptr, *lblRefNo = nullptr;
    QCheckBox *chkboxAcceptETA = nullptr, *checkboxAccept = nullptr, *chkRPARAccept = nullptr, *chkROAAccept = nullptr;
    QWidget* GridPanelBrandConsent = nullptr;
    QRadioButton *RadioButtonBrandConsentYes = nullptr, *RadioButtonBrandConsentNo = nullptr;
    QWidget* RectangleAcceptanceOptions = nullptr;
    QWidget* GridPanelLayoutAcceptanceOptions = nullptr;
    QRadioButton *rbSignOnTablet = nullptr, *rbQRCode = nullptr, *rbUSSD = nullptr, *rbUploadorScan = nullptr;
    QWidget *RectanglePhysicalSignature = nullptr, *RectangleUSSD = nullptr, *RectangleQRCode = nullptr,
            *RectangleManualUpload = nullptr;
    TImageView* TMSFMXSignature = nullptr;
    QPushButton* lblClickHereToSign = nullptr;
    QPushButton *btnUSSDAcceptance = nullptr, *btnVerifyUSSD = nullptr;
    QLabel* lblUSSDAccepted = nullptr;
    TImageView *ImageQRCode = nullptr, *TMSFMXSignatureQRCode = nullptr;
    QPushButton *bntDownloadSignature = nullptr, *bntRefreshQRCode = nullptr;
    QLabel* lblPDFUploadPath = nullptr;
    TframeBrowseForFile* frameBrowseForFile1 = nullptr;
    QWidget* PopupSignature = nullptr;
    TSignaturePad* TMSFMXSignatureCapture1 = nullptr;
    QPushButton* RectangleSignatureOKClick = nullptr;
    QPushButton* RectangleSignatureClear = nullptr;
    QTimer* TimerVerifyUSSD = nullptr;
    TOptionKeys* methodKeys_ = nullptr;
    TOptionKeys* brandKeys_ = nullptr;
};

}  // namespace vx::sections
