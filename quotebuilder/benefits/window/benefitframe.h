#pragma once
// The editor of one benefit's details: its controls on seven stacked panels, the lookup
// work lists behind the combos, how a user change is told from leaving a value alone and
// passed on, and the layout rules of the page. Every read, write and product-model
// question is an operation a descendant supplies over its own data.
#include <QFrame>

#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "quotebuilder/benefits/core/benefitframerules.h"

class QLabel;
class QWidget;

namespace Ui {
class TBenefitFrameForm;
}

namespace vx {
class TAnyDBTable;
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
namespace controls {
class TKComboBox;
}
}  // namespace vx

namespace vx::benefits {

class TRiderBenefitFrame;
class TFuneralSummaryFrame;
class TBenefitsLoadingFrame;

class TBenefitFrame : public QFrame {
public:
    explicit TBenefitFrame(QWidget* parent = nullptr);
    ~TBenefitFrame() override;

    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetQuoteDAO(TKDesignerQuoteDataEntity* quote) { FQuote = quote; }
    TKLumoraQuoteService* QuoteService() const { return FLumoraQuoteService; }
    void SetQuoteService(TKLumoraQuoteService* service) { FLumoraQuoteService = service; }

    // ---- What a descendant supplies ----
    virtual void RefreshGrowthTypeList() = 0;
    virtual bool HasNoRiderBenefits() = 0;
    virtual void SubLifeInsuredAmountChanged() = 0;
    virtual void SetFundingOptionPercentage(double Value) = 0;
    virtual void SetGrowthType(const std::string& Code) = 0;
    virtual void SetGrowthOption(const std::string& Code) = 0;
    virtual void SetGrowthPercentage(double Value) = 0;
    virtual void SetTaperingAge(int Age) = 0;
    virtual void ClearStepTerm() = 0;
    virtual void ClearGrowthType() = 0;
    virtual void ClearGrowthPercentage() = 0;
    virtual void ClearFundingOptionDependants() = 0;
    virtual double GetGrowthPercentage() = 0;
    virtual std::string GetFundingOption() = 0;
    virtual bool GetAgeRelated() = 0;
    virtual double GetFundingOptionPercentage() = 0;
    virtual std::string GetBenefitCode() = 0;
    virtual std::string GetApplicationSource() = 0;
    virtual std::string GetTemporaryCode() = 0;
    virtual bool GetIsSpecialQuote() = 0;
    virtual std::string GetGrowthOption() = 0;
    virtual std::string GetGrowthType() = 0;
    virtual std::string GetGuaranteeOption() = 0;
    virtual std::string GetBenefitTermTypeTemp() = 0;
    virtual std::string GetBenefitTermType() = 0;
    virtual int GetRetirementAge() = 0;
    virtual std::string GetCommutationAllowed() = 0;
    virtual void MarkBenefitUncalculated() = 0;
    virtual void RecalcCoverTerm() = 0;
    virtual void ShowRetirementAge(int DefaultAge, int MinAge, int MaxAge) = 0;
    virtual void TaperingAgeChanged() = 0;
    virtual int GetWaitingPeriod() = 0;
    virtual int GetBenefitPaymentTerm() = 0;
    virtual int GetStepTerm() = 0;
    virtual int GetBenefitTerm() = 0;
    virtual double GetInsuredAmount() = 0;
    virtual double GetActualNetIncome() = 0;
    virtual double GetTurnoverLessCostOfSales() = 0;
    virtual double GetTotalPremium() = 0;
    virtual std::string GetPortfolio() = 0;
    virtual int GetAgeNextBirthday() = 0;
    virtual int GetTaperingAge() = 0;
    virtual bool HasWaitingPeriod() = 0;
    virtual bool HasRetirementAge(int& DefaultAge, int& MinAge, int& MaxAge) = 0;
    virtual bool IsFuneralBenefit() = 0;
    virtual bool IsInvestmentBenefit() = 0;
    virtual bool IsSingleRetirementAnnuityBenefit() = 0;
    virtual bool IsRecurringRetirementAnnuityBenefit() = 0;
    virtual bool IsLinkedBenefit() = 0;
    virtual std::string GetExtenderText(bool& Show, bool& Qualifies) = 0;
    virtual void GetBenefitAmountFromNeeds() = 0;
    virtual void RefreshStepTermList() = 0;
    virtual bool CanEditBenefitAmountGrowth() = 0;
    virtual void SetDefaultGrowthPercentage() = 0;
    virtual void CheckRetirementAge(bool& Changed) = 0;
    virtual std::string GetProductBenefitDescription() = 0;
    virtual bool IsMinMaxPercentage() = 0;
    virtual void CheckWaitingPeriod() = 0;
    virtual void AfterBenefitValueChanged() = 0;
    virtual std::string GetSecondLifeText() = 0;
    virtual void RefreshRevertLabel() = 0;
    virtual bool HasGrowthOptionsAndRefresh() = 0;
    virtual void ShowWaitingPeriod() = 0;
    virtual bool ShowCoverTermYears() = 0;
    virtual bool IsDefaultStructureForGenerator() = 0;
    virtual double GetBenefitTotalLoading() = 0;
    virtual void ShowSecondLifeAssured() = 0;
    virtual void CoverTermTypeChanged() = 0;
    virtual bool HasSumAssured() = 0;
    virtual bool HasBenefitPaymentTerm() = 0;
    virtual bool InvestmentHasGuaranteeRate() = 0;
    virtual void CalcCoverTermAndRetirementAge() = 0;
    virtual void SetFundingOptionFieldValues() = 0;
    virtual void LongevityQuickAddChanged() = 0;
    virtual bool EnableTotalPremium() = 0;
    virtual bool HasSubLife() = 0;
    virtual void RefreshLinkedBenefit() = 0;
    virtual void RefreshPermanentDisability() = 0;

    // ---- Layout ----
    void CreateLookupLists();
    bool LookupListsCreated() const { return FFundingOptList != nullptr; }
    void RefreshPanelsForSelectedBenefit();
    void RefreshWaitingPeriodAndRetirementAge();
    void RefreshCoverTermYears();
    void RefreshFundingOptionPerc();
    void InitializeGrowthPerc();
    void UpdateGrowthDetails();
    void ShowTaperingAge();
    // The tapering-age combo and panel for the rows the list now holds.
    void ApplyTaperingAgeList();
    void RefreshInsuredAmountHeading();
    void SetBenefitDetailsHeading(bool Generated);
    void RefreshLinkedBenefitAmounts(double LinkedInsAmount, double LinkedPremium, double LinkedLoading,
                                     int LinkedGuaranteeTerm);
    void ShowLinkedBenefitAmountFields();
    void RemoveLinkedBenefitAmountFields();
    void RemoveAllFieldsAndShowMessage(const std::string& AMessage);
    void SetUpPanelsForUnknownBenefitDescription();
    void RefreshLoading();
    void RefreshStepTerm();

    // ---- Show and remove helpers ----
    void ShowFundingOption();
    void RemoveFundingOptionAndPerc();
    void ShowFundingOptionPercentage();
    void RemoveFundingOptionPercentage();
    void ShowStepTerm();
    void RemoveStepTerm();
    void ShowPortfolio();
    void RemovePortfolio();
    void RemoveGuaranteeOption();
    void ShowGuaranteeTerm();
    void RemoveGuaranteeTerm();
    void ShowMaturityValue();
    void RemoveMaturityValue();
    void ShowBenefitPaymentTerm();
    void RemoveBenefitPaymentTerm();
    void RemoveTaperingAge();
    void RemoveWaitingPeriod();
    void RemoveSecondLifeAssured();
    void RemoveRetirementAge();
    void ShowSumAssured();
    void RemoveSumAssured();
    void ShowPremiumFields();
    void RemovePremiumFields();
    void RemoveMultipleOfSalaryOption();
    void RemoveGrowthDetailsDependantFields();
    void RemoveGuaranteeOptionDependantFields();
    void RemoveFundingOptionDependantFields();
    void RemoveBenefitDescriptionDependantFields();
    void RemoveBenefitTypeDepentantFields();
    void SetFocusToInsuredAmount();
    void SetFocusToTotalPremium();
    void SetFocusToRiderColumn(int RiderCol);
    void EnableFundingOptionPercentage();
    void DisableFundingOptionPercentage();

    // ---- Change detection ----
    // Entering an input remembers its value; leaving or changing it compares.
    void InputEntered(TBenefitInput input);
    void InputLeft(TBenefitInput input);
    // The current value of an input, as the change detection compares it.
    std::string CurrentValue(TBenefitInput input);
    virtual void RetirementAgeDBLCBChange();
    void TaperingAgeDBLCBChange();
    void chkGreaterActualNetIncomeChange();
    // Handlers a descendant extends; a host calls them from handlers of its own.
    virtual void GrowthOptionDBLCBChange() { InputLeft(TBenefitInput::GrowthOption); }
    virtual void GrowthDBLCBChange() { InputLeft(TBenefitInput::GrowthType); }
    virtual void FundingOptionPercDBSpinEditExit() { InputLeft(TBenefitInput::FundingOptionPercentage); }
    virtual void AgeRelatedCBChange() { InputLeft(TBenefitInput::AgeRelated); }
    virtual void chkGreaterActualNetIncomeClick() {}
    virtual void ActualNetIncomeCEExit() { InputLeft(TBenefitInput::ActualNetIncome); }
    virtual void TurnoverLessCostOfSalesCEExit() { InputLeft(TBenefitInput::TurnoverLessCostOfSales); }
    virtual void InsuredAmountDBCEExit() { InputLeft(TBenefitInput::InsuredAmount); }
    virtual void InsuredAmountMainDBCEExit() { InputLeft(TBenefitInput::InsuredAmount); }
    virtual void InsuredAmountSubCEExit() { SubLifeInsuredAmountChanged(); }
    virtual void btnLoadingClick() {}
    bool OldAgeRelatedValue = false;
    // A host that adds its own reactions to entering or leaving a control of the page
    // takes them here, after the page's own.
    std::function<void(QObject* control, bool entered)> OnFocusHandled;

    // The control of that name on the frame (null when there is none).
    template <class T = QWidget>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromUtf8(name));
    }
    TRiderBenefitFrame* RiderBenefitFrame1() const;
    TFuneralSummaryFrame* FuneralSummaryFrame2() const;
    TBenefitsLoadingFrame* BenefitsLoadingFrame1() const;
    TAnyDBTable* GrowthOptionList() const { return FGrowthOptionList.get(); }
    TAnyDBTable* TaperingAgeList() const { return FTaperingAgeList.get(); }
    // The tagged panels from the top, as the page now stacks them.
    std::vector<std::string> StackedPanels() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Actions taken on a change of an input, after the change detection found one.
    virtual void InputChanged(TBenefitInput input);
    void PremiumPatternChanged();
    void RefreshIncreasePercentage();
    void RefreshExtenderLabel();
    void Show(const char* name, bool shown);
    // Fills a combo from its work list and binds it to the quote property, without
    // running the combo's change handler.
    void FillCombo(controls::TKComboBox* combo, const char* property, TAnyDBTable* list, const char* code,
                   const char* display, bool first);
    void Guarded(const std::function<void()>& work);

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FLumoraQuoteService = nullptr;
    TBenefitChangeDetector FChanges;
    std::unique_ptr<TAnyDBTable> FGrowthOptionList, FGrowthList, FPortfolioList, FFundingOptList, FGuaranteeOptList,
        FCommutationList, FBenefitTermTypeList, FRetirementAgeList, FWaitingPeriodList, FTaperingAgeList,
        FBenefitPaymentTermList, FStepTermList;

private:
    void WireInputs();
    std::unique_ptr<Ui::TBenefitFrameForm> form_;  // the layout of benefitframe.ui
};

}  // namespace vx::benefits
