#pragma once
// The calculation service of the engine. Its caller makes one for a calculation (or
// keeps one for a proposal summary table); the operations here work on the quote's
// current rows rather than on the engine arrays, and most need no instance.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class TKDesignerQuoteDataEntity;

class TPMValuesDSNImpl {
public:
    // The owner is kept and not used by these operations.
    explicit TPMValuesDSNImpl(const void* Owner = nullptr) : owner_(Owner) {}

    // The retirement age the current benefit's term type implies, written to
    // BenefitRetirementAge.
    static void CalcRetirementAge(TKDesignerQuoteDataEntity& DAOFQuote);
    // The loading premium of the current benefit and its riders, not rounded; the rider
    // table is left at its end.
    static double CalcTotalBenefitLoading(TKDesignerQuoteDataEntity& DAOFQuote);
    // A loading on the benefit or on a rider of the benefit's own life (a waiver on
    // another life does not count) bars the specific interactive discount.
    bool HasBenefitLoadingForSepcificInteractiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // Weight / Height squared; 0 for a height of 0.
    static double CalcBMI(double Weight, double Height);

    // Age next birthday of the current life at the inception date, written to
    // LifeAssuredAgeNextBirthday.
    static double CalcLifeAssuredAge(TKDesignerQuoteDataEntity& DAOFQuote);
    static double CalcTotalIncome(TKDesignerQuoteDataEntity& DAOFQuote);
    // 0 to 100 (no lower bound); 100 for a professional. SpouseIncome is not used.
    double CalcIncomeIndex(double LifeIncome, double SpouseIncome, std::int32_t ANB, std::int32_t EducationLevel,
                           bool Professional) const;
    double CalcNewIncomeIndex(double Income1, double Income2, std::int32_t ANB1, std::int32_t ANB2,
                              std::int32_t Education1, std::int32_t Education2, bool professional1,
                              bool professional2) const;
    // The income index of the current life and its spouse, a whole number.
    double CalcLAIncomeRatio(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // The premiums of every benefit but the retirement annuities; the recurring ones go
    // to PortfolioPremium. The current rows are put back.
    double CalcMonthlyPremium(TKDesignerQuoteDataEntity& DAOFQuote) const;
    double CalcContractualPremium(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // No benefit grants spare cover: always 0.
    double CalcSpareCoverAmount(TKDesignerQuoteDataEntity& DAOFQuote) const;
    // The insured amount of the current benefit's rider HAWF for "SAWF" or HATF for
    // "SATF"; 0 when there is none. The rider row is put back.
    double SetSpecifiedClaimEventEnhacerBenefitAmount(TKDesignerQuoteDataEntity& DAOFQuote,
                                                      std::string_view ABenefitCode) const;
    // "A" when any benefit has underwriting option A, else the option of the last benefit
    // visited, or a single blank without benefits. The current rows are put back.
    static std::string GetUnderwritingFeeOption(TKDesignerQuoteDataEntity& DAOFQuote);

private:
    const void* owner_;
};

}  // namespace vx
