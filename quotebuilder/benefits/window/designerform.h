#pragma once
// The designer of one benefit of one life of the open quote: it hosts the benefit detail
// page beside the client picker, decides when the benefit may be calculated, keeps the
// entered amount and premium consistent, validates and prices the benefit through the
// quote service, and runs the flows that change the benefit's structure: riders stored
// with or without the rider editor, the longevity and disability-enhancer options, and a
// client picked as second life or funeral member. It stores nothing of its own.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/core/hostedframe.h"
#include "foundation/constants.h"

class QPushButton;
class QStackedWidget;

namespace Ui {
class TDesignerFormForm;
}

namespace vx {
class TAnyDBTable;
class TFrameCRMDetails;
class TframeSelectCRMUser;
}  // namespace vx

namespace vx::benefits {

class TQuoteBenefitFrame;
class TframeEditRiderBenefit;

// The buttons of the rider editor's header.
enum class TButtonType { tSelect, tCancel, tOK, tDone };

using TOnShowRiderEditFrame = std::function<void(bool IsEditing)>;
using TOnCloseRiderEditFrame = std::function<void()>;
using TOnRiderBenefitAdded = std::function<void(const std::string& BenefitDescr)>;

inline constexpr const char* kCalculating = "Calculating...";

class TDesignerForm : public QFrame, public IQuoteEditorFrame {
public:
    explicit TDesignerForm(QWidget* parent = nullptr);
    ~TDesignerForm() override;

    // ---- What the host gives ----
    void SetQuoteDAO(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    // Lets go of the quote, its page's bindings first; the editor frees it before its widgets.
    void ReleaseQuote();
    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetQuoteService(TKLumoraQuoteService* service) { FQuoteService = service; }
    void SetShowLoadingScreen(TShowLoadingScreen cb) { FShowLoadingScreen = std::move(cb); }
    void SetHideLoadingScreen(THideLoadingScreen cb) { FHideLoadingScreen = std::move(cb); }
    void SetframeEditRiderBenefit(TframeEditRiderBenefit* editor) { EditRiderBenefitForm = editor; }
    TOnShowRiderEditFrame OnShowRiderEditFrame;
    TOnCloseRiderEditFrame OnCloseRiderEditFrame;
    TOnRiderBenefitAdded OnRiderbenefitAdded;
    std::string SelectedRiderCode, SelectedRiderTempCode, SelectedRiderText;
    const std::string& SelectedSeqNo() const { return FSelectedSeqNo; }
    bool AddLongevity = false;

    // The editor's protocol: the quote, its service and the busy pair.
    void SetQuoteObjects(const TQuoteEditorObjects& objects) override;
    void FrameInitializeBeforeShow() override;

    void SelectBenefit(const std::string& LNr, const std::string& BNr);
    bool BenefitDetailsEntered(bool AllowEmpty);
    bool ValidateBenefit();
    bool RiderBenefitDetailsEntered();
    bool BenefitCalculation(bool Silent);
    void BenefitCalcBtnClick();

    // ---- Riders, options and life selection ----
    bool StoreRiderBenefitOnQuote();
    void AutoSelectLongevityBenefit(const std::string& ABenefitCode, const std::string& ALongevityCode,
                                    bool RunningInThread);
    void RiderBenefitFrame1EditRiderBtnClick();
    void RiderBenefitFrame1RiderBenefitAddBtnClick();
    void RiderBenefitFrame1RiderRemoveBtnClick();
    bool PopupRiderEditHeaderButtonClick(TButtonType ButtonType);
    bool PopupRiderAddHeaderButtonClick(TButtonType ButtonType);
    void QuoteBenefitFrame1AddLongevityCBChange();
    void QuoteBenefitFrame1AddPermanentDisabilityEnhancerCBChange();
    void QuoteBenefitFrame1SecondLifeSelectBtnClick();
    void FuneralSummaryFrame2AddFuneralButtonClick();
    void frameSelectCRMUser1ListViewUsersItemClick(int shownRow);
    void frameSelectCRMUser1btnAddExistingCRMUserClick();
    void frameSelectCRMUser1LayoutCancelExistingCRMUserClick();
    // The picker's "+": a new client entered on the designer's own page becomes the
    // member or second life the picker was opened for.
    void frameSelectCRMUser1btnAddClientClick();
    void NewClientCreated(int NewCRMID);
    void NewClientDiscarded();
    TFrameCRMDetails* NewClientDetails() const { return newClient_; }
    void SubLifeSelection(bool FromFuneralMembers);

    // ---- Reactions to the page (the page's own handlers run first) ----
    void BenefitChanged();
    void AmountChanged();
    void PremiumChanged();
    void CalculateButtonRule();

    TQuoteBenefitFrame* QuoteBenefitFrame1() const;
    TframeSelectCRMUser* frameSelectCRMUser1() const;
    QStackedWidget* TabControlQuoteBenefitFrame() const;
    QPushButton* BenefitLoadingBtn() const;
    template <class T = QWidget>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromUtf8(name));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WirePage();
    void RefreshDetails(bool RefreshTapering);
    void RememberEnteredSide();
    void SetAmountEntered(bool entered);
    void RefreshRiderList();
    bool CompleteNewRider(bool& NeedsEditor, bool RunningInThread);
    void RemoveCurrentRider();
    bool AddClientAsLife(int crmId, bool FromFuneralMembers);
    bool CheckPickedLife(bool FromFuneralMembers);
    void AfterRiderAccepted();
    void ShowBusy(const std::string& msg, bool waitAnimation);
    void HideBusy();
    void FocusField(int field);
    void FocusRiderColumn(int column);
    bool IsWidgetFocusable(QWidget* w) const;
    void AfterOptionChange();

    std::unique_ptr<Ui::TDesignerFormForm> form_;  // the layout of designerform.ui
    std::string FSelectedSeqNo;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    TframeEditRiderBenefit* EditRiderBenefitForm = nullptr;
    bool bAllowOnChangedEvents = true;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    std::unique_ptr<TAnyDBTable> FRiderTermTypeList, FTaperingAgeList;
    double OldBenefitPremium = 0, OldBenefitAmount = 0, OldActualNetIncome = 0, OldTurnoverLessCostOfSales = 0;
    // The term as the adviser came into its field: left as it was, the benefit stays priced.
    QString OldCoverTermText;
    std::vector<int> FUserCRMIDSelection;
    // The picker's hand-over for the click being handled.
    bool FSelectionHandedOver = false;
    // The new-client page, made on the first "+", and what the picker was opened for.
    QWidget* newClientPage_ = nullptr;
    TFrameCRMDetails* newClient_ = nullptr;
    bool FNewClientForFuneral = false;
    bool OnExtendedFamilyPage() const;
};

}  // namespace vx::benefits
