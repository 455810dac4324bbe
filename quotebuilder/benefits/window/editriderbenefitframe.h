#pragma once
// The editor of the current rider of the current benefit: its cover term type and, where
// the rider asks for them, the term in years, the tapering age, the amount, the insured
// life of a premium waiver (picked from the client store) and the quick add of the
// longevity rider. A retrenchment waiver passes its three questions first. The rider row
// is edited in place through bindings; the host binds Save and Cancel.
#include <QFrame>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/constants.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace Ui {
class TframeEditRiderBenefitForm;
}

namespace vx {
class TAnyDBTable;
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
class TframeSelectCRMUser;
namespace controls {
class TKComboBox;
class TKTMSFMXEdit;
}  // namespace controls
}  // namespace vx

namespace vx::benefits {

class TFrameRetrenchmentWaiver;

class TframeEditRiderBenefit : public QFrame {
public:
    explicit TframeEditRiderBenefit(QWidget* parent = nullptr);
    ~TframeEditRiderBenefit() override;

    void SetQuoteDAO(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    // Undoes the bindings while the quote still lives; the editor frees it before its widgets.
    void ReleaseQuote();
    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetLumoraQuoteService(TKLumoraQuoteService* service) { FLumoraQuoteService = service; }
    void SetShowLoadinGScreen(std::function<void()> cb) { FShowLoadinGScreen = std::move(cb); }
    void SetHideLoadingScreen(std::function<void()> cb) { FHideLoadingScreen = std::move(cb); }
    void SetOnCreationOfRider(bool value) { FOnCreationOfRider = value; }
    bool OnCreationOfRider() const { return FOnCreationOfRider; }
    void SetCheckAllPersonalData(bool value) { FCheckAllPersonalData = value; }
    bool RiderRemoved() const { return FRiderRemoved; }
    bool RiderHasChanged() const { return RiderValueChanged; }
    bool AddLongevity() const { return FAddLongevity; }
    const std::string& SelectedSeqNo() const { return FSelectedSeqNo; }

    void FrameInitializeBeforeShow();
    // True when the rider may be stored (also when a failed product rule removed it).
    bool ValidateAndClose();
    void btnRiderCancelClick();
    void FrameRetrenchmentWaiver1btnRetrenchmentWaiverSaveAndBackClick();

    // ---- Handlers ----
    void CoverTermTypeDBLCBEnter();
    void CoverTermTypeDBLCBChange();
    void CoverTermDBEEnter();
    void CoverTermDBEExit();
    void TaperingAgeDBLCBEnter();
    void TaperingAgeDBLCBChange();
    void AddLongevityCBChange();
    void InsuredAmountDBCEEnter();
    void InsuredAmountDBCEExit();
    void SubLifeDBEChange() { RiderValueChanged = true; }
    void SecondLifeSelectBtnClick();
    void frameSelectCRMUser1ItemClick(int shownRow);
    void frameSelectCRMUser1Cancel();
    // The delayed step after a pick: adds the client as a life when needed and checks it.
    void AddPickedLife();

    TFrameRetrenchmentWaiver* FrameRetrenchmentWaiver1() const;
    TframeSelectCRMUser* frameSelectCRMUser1() const;
    QPushButton* btnRiderCancel() const;
    QPushButton* btnRiderSaveAndBack() const;
    template <class T = QWidget>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromUtf8(name));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshFields();
    void RefreshTermTypes();
    void RefreshTaperingAges();
    void RefreshInsuredLifePanel();
    void ConvertTableCode();
    void RefreshAmountPanel();
    void RefreshFutureCover();
    void LongevityQuickAdd();
    void SetRiderDefaults();
    bool RiderInputOK();
    void LongevityFollowUp();
    void Bind();
    void UnBind();
    void ShowBusy();
    void HideBusy();
    bool Tapers();
    bool IsPremiumWaiver();

    std::unique_ptr<Ui::TframeEditRiderBenefitForm> form_;  // the layout of editriderbenefitframe.ui
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FLumoraQuoteService = nullptr;
    std::function<void()> FShowLoadinGScreen, FHideLoadingScreen;
    double OldRiderAmount = 0;
    std::unique_ptr<TAnyDBTable> FRiderTermTypeList, FTaperingAgeList;
    bool FGetTermFromUser = false;
    bool FOnCreationOfRider = false;
    bool FRiderRemoved = false;
    bool bHasLongevityBenefit = false;
    std::string sOriginalRiderTableCode;
    bool FCheckAllPersonalData = true;
    std::vector<int> FUserCRMIDSelection;
    std::vector<std::int64_t> ExistingLifeAssureds;
    bool SameLifeAllowed = false, SameSubLifeAllowed = false;
    std::string OldCoverTerm;
    int OldTaperingAge = 0, OldBenefitTerm = 0;
    bool RiderValueChanged = false;
    bool FAddLongevity = false;
    std::string FSelectedSeqNo;
    bool FBound = false;
};

}  // namespace vx::benefits
