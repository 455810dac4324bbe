#pragma once
// The underwriting loadings of the current benefit: fixed and percentage loadings of
// the main life, of the second life where the benefit has one, and of every rider;
// checked against the product rules, the benefit repriced, and the loading premiums shown.
#include <QFrame>

#include <memory>
#include <string>
#include <vector>

#include "foundation/constants.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Ui {
class TBenefitsLoadingFrameForm;
}

namespace vx {
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
namespace controls {
class TKTMSFMXEdit;
}
}  // namespace vx

namespace vx::benefits {

inline constexpr const char* kCalculatingPleaseWait = "Calculating...please wait...";

class TBenefitsLoadingFrame : public QFrame {
public:
    explicit TBenefitsLoadingFrame(QWidget* parent = nullptr);
    ~TBenefitsLoadingFrame() override;

    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetQuoteDAO(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    // Reprices through the quote service.
    void SetQuoteService(TKLumoraQuoteService* service) { FService = service; }
    void SetShowLoadingScreen(TShowLoadingScreen cb) { FShowLoadingScreen = std::move(cb); }
    void SetHideLoadingScreen(THideLoadingScreen cb) { FHideLoadingScreen = std::move(cb); }

    void FrameInitializeBeforeShow();
    void SaveValues();
    bool ValidLoadings(std::string& ErrMsg);
    void Calculate();
    void CalcBtnClick();
    bool DataChanged() const { return FDataChanged; }

    controls::TKTMSFMXEdit* MainEdit(int i) const { return main_[i]; }
    controls::TKTMSFMXEdit* SubEdit(int i) const { return sub_[i]; }
    // The rider rows made by the last initialisation, in rider order.
    const std::vector<QGroupBox*>& RiderRows() const { return riderRows_; }
    QLabel* TotalLoadingCE() const { return total_; }
    QLabel* lblBenefitLoadingPremium() const { return benefitTotal_; }
    QLabel* TotalRiderLoadingCE() const { return riderTotal_; }
    QLabel* SubLifeHeader() const { return subHeader_; }
    QWidget* SubLifeItem() const { return subItem_; }
    QWidget* RidersHeader() const { return ridersHeader_; }

private:
    QWidget* NewLoadingGroups(QWidget* parent, controls::TKTMSFMXEdit* edits[6], const char* const names[6]);
    void ChangeTracking();
    void RiderEditExit(controls::TKTMSFMXEdit* edit);
    void RefreshAmounts();
    bool HasLinkedFuneral();
    bool CheckLoadings(std::string& ErrMsg);
    void BenefitCalculation();
    void ShowLoading(const std::string& msg);
    void HideLoading();

    std::unique_ptr<Ui::TBenefitsLoadingFrameForm> form_;  // the layout of benefitsloadingframe.ui
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FService = nullptr;
    bool FDataChanged = false;
    bool FInitializing = true;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;

    controls::TKTMSFMXEdit* main_[6] = {};
    controls::TKTMSFMXEdit* sub_[6] = {};
    QLabel* total_ = nullptr;
    QLabel* benefitTotal_ = nullptr;
    QLabel* riderTotal_ = nullptr;
    QLabel* subHeader_ = nullptr;
    QWidget* subItem_ = nullptr;
    QWidget* ridersHeader_ = nullptr;
    QGroupBox* riderTemplate_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QPushButton* calc_ = nullptr;
    std::vector<QGroupBox*> riderRows_;
};

}  // namespace vx::benefits
