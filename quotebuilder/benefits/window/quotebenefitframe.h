#pragma once
// The benefit detail page over the quote model: every read and write goes to the
// current benefit row, life and header of the quote, the option lists come from the
// product definitions, and the amount, premium, term and percentage controls are bound
// to the quote's properties. The host selects the life and benefit first.
#include "quotebuilder/benefits/window/benefitframe.h"

namespace vx::benefits {

class TQuoteBenefitFrame : public TBenefitFrame {
public:
    explicit TQuoteBenefitFrame(QWidget* parent = nullptr);
    ~TQuoteBenefitFrame() override;

    bool Initialized() const { return bInitialized; }
    void Initialize(TKDesignerQuoteDataEntity* Quote, TKLumoraQuoteService* ALumoraQuoteService);

    void ShowBenefitDetails(bool RefreshTapering);
    void RefreshBenefitDetails();
    void ShowFundingOptionDependantFields();
    void ShowAfterBenefitHasBeenCalculated();
    void RemoveIfBenefitHasNotBeenCalculated();
    void ShowMaturityValueOrGuaranteeTerm();
    void RefreshBenefitLoading();
    void RefreshBenefitAmountSumButton();
    void RefreshFuneralTotal();
    // The control that takes the focus for a validation's field number.
    QWidget* GetFieldFromString(int BenefitFieldName) const;
    bool IsActualNetIncomeSelected();
    bool IsLastDeathBenefit();
    bool IsEducationProviderBenefit();
    void BenefitTableCodeConversion();
    void GetBenefitDescriptionAndTaperingAge();

    // ---- Option lists ----
    void RefreshBenefitTermTypeList();
    void RefreshFundingType();
    void RefreshGuaranteeOption();
    void RefreshCommutationAllowed();
    void RefreshBenefitPaymentTerm();
    void RefreshPortfolio();
    void RefreshPaymentTerm();
    void RefreshSecondLife();
    void RefreshBenefitAmountAndMultipleOfSalary();
    void SetAccessToCash();
    void AgeRelatedCheck();
    void RefreshAgeRelated();

    // What the product model and the quote answer about the current benefit, as the
    // table of which field shows takes it.
    TBenefitFacts Facts();

    // ---- Handlers of this page ----
    void RetirementAgeDBLCBChange() override;
    void InsuredAmountDBCEExit() override;
    void InsuredAmountMainDBCEExit() override;
    void InsuredAmountSubCEExit() override;
    void GrowthOptionDBLCBChange() override;
    void GrowthDBLCBChange() override;
    void FundingOptionPercDBSpinEditExit() override;
    void AgeRelatedCBChange() override;
    void chkGreaterActualNetIncomeClick() override;
    void ActualNetIncomeCEExit() override;
    void TurnoverLessCostOfSalesCEExit() override;
    // The designer calls it when the professional fees are left.
    void GrossProfessionalFeesCEExit();
    void btnLoadingClick() override;

    // ---- The base's operations over the quote ----
    void RefreshGrowthTypeList() override;
    bool HasNoRiderBenefits() override;
    void SubLifeInsuredAmountChanged() override;
    void SetFundingOptionPercentage(double Value) override;
    void SetGrowthType(const std::string& Code) override;
    void SetGrowthOption(const std::string& Code) override;
    void SetGrowthPercentage(double Value) override;
    void SetTaperingAge(int Age) override;
    void ClearStepTerm() override;
    void ClearGrowthType() override;
    void ClearGrowthPercentage() override;
    void ClearFundingOptionDependants() override;
    double GetGrowthPercentage() override;
    std::string GetFundingOption() override;
    bool GetAgeRelated() override;
    double GetFundingOptionPercentage() override;
    std::string GetBenefitCode() override;
    std::string GetApplicationSource() override;
    std::string GetTemporaryCode() override;
    bool GetIsSpecialQuote() override;
    std::string GetGrowthOption() override;
    std::string GetGrowthType() override;
    std::string GetGuaranteeOption() override;
    std::string GetBenefitTermTypeTemp() override;
    std::string GetBenefitTermType() override;
    int GetRetirementAge() override;
    std::string GetCommutationAllowed() override;
    void MarkBenefitUncalculated() override;
    void RecalcCoverTerm() override;
    void ShowRetirementAge(int DefaultAge, int MinAge, int MaxAge) override;
    void TaperingAgeChanged() override;
    int GetWaitingPeriod() override;
    int GetBenefitPaymentTerm() override;
    int GetStepTerm() override;
    int GetBenefitTerm() override;
    double GetInsuredAmount() override;
    double GetActualNetIncome() override;
    double GetTurnoverLessCostOfSales() override;
    double GetTotalPremium() override;
    std::string GetPortfolio() override;
    int GetAgeNextBirthday() override;
    int GetTaperingAge() override;
    bool HasWaitingPeriod() override;
    bool HasRetirementAge(int& DefaultAge, int& MinAge, int& MaxAge) override;
    bool IsFuneralBenefit() override;
    bool IsInvestmentBenefit() override;
    bool IsSingleRetirementAnnuityBenefit() override;
    bool IsRecurringRetirementAnnuityBenefit() override;
    bool IsLinkedBenefit() override;
    std::string GetExtenderText(bool& Show, bool& Qualifies) override;
    void GetBenefitAmountFromNeeds() override {}
    void RefreshStepTermList() override;
    bool CanEditBenefitAmountGrowth() override;
    void SetDefaultGrowthPercentage() override;
    void CheckRetirementAge(bool& Changed) override;
    std::string GetProductBenefitDescription() override;
    bool IsMinMaxPercentage() override;
    void CheckWaitingPeriod() override;
    void AfterBenefitValueChanged() override {}
    std::string GetSecondLifeText() override;
    void RefreshRevertLabel() override;
    bool HasGrowthOptionsAndRefresh() override;
    void ShowWaitingPeriod() override;
    bool ShowCoverTermYears() override;
    bool IsDefaultStructureForGenerator() override;
    double GetBenefitTotalLoading() override;
    void ShowSecondLifeAssured() override;
    void CoverTermTypeChanged() override;
    bool HasSumAssured() override;
    bool HasBenefitPaymentTerm() override;
    // The guaranteed maturity value is shown when the benefit has a guaranteed
    // growth rate in the product's percentage range (a minimum above zero).
    bool InvestmentHasGuaranteeRate() override;
    void CalcCoverTermAndRetirementAge() override;
    void SetFundingOptionFieldValues() override;
    void LongevityQuickAddChanged() override;
    bool EnableTotalPremium() override;
    bool HasSubLife() override;
    void RefreshLinkedBenefit() override;
    void RefreshPermanentDisability() override;

private:
    TPercentageRange PercentageRange();
    // A funeral benefit's main-life amount, when it was changed in its edit.
    void TakeFuneralMainLifeAmount();
    // The insured amount the product model gives from the life's income.
    void SetDefaultInsuredAmount();
    // Fills a combo from its work list and binds it to the quote property.
    void Populate(const char* combo, const char* property, TAnyDBTable* list, const char* code,
                  const char* display, bool first);
    void Bind(const char* property, const char* control, const char* controlProperty);

    bool bInitialized = false;
};

}  // namespace vx::benefits
