/*
 * Answers the pricing steps' questions about loadings, fees, commission and cover limits by
 * passing each one to the product model, through L for table lookups and D for definitions. The
 * members add no rounding, default or check of their own, so a wrong figure is to be sought in the
 * lookup or in the arguments. The two high-income maxima take a detour through a store that
 * outlives the call, and MaxAWCommTerm joins both sources by giving D's tariff date to L's lookup.
 * ProductModelPremiumRates hands out one shared object.
 */
#include "engine/premiumrates.h"

#include <tuple>

#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/keptvalues.h"

namespace vx::engine {

using L = TPMDatabaseLookups;
using D = TPMDefinitionDSNImpl;

namespace {

// The high-income maxima of a product row, each a max() over its whole table: kept for
// the run, by income benefit or not, table code, funding option and package.
using THighIncomeQuestion = std::tuple<bool, std::string, std::string, std::int32_t>;

// The flag is part of the question because both lookups take the same T, F and P: without it, the
// maximum kept for an income benefit would also answer for another benefit. Anything further that
// comes to decide the answer must join the key too.
double KeptHighIncome(bool incomeBenefit, std::string_view T, std::string_view F, std::int32_t P) {
    static TKeptAnswers<THighIncomeQuestion, double> kept;
    // The views are copied into strings since the static store outlives the caller's text.
    THighIncomeQuestion question{incomeBenefit, std::string(T), std::string(F), P};
    // Tests whether an answer is there, not its value, so a kept maximum of 0 is returned without
    // another lookup.
    if (const std::optional<double> v = kept.Get(question)) return *v;
    // If the lookup throws, Keep is not reached and the next call asks again.
    const double v = incomeBenefit ? L::HighIncomeIfTrue(T, F, P) : L::HighIncomeIfFalse(T, F, P);
    kept.Keep(question, v);
    return v;
}

}  // namespace

// E is filled in place and not cleared here, as in the other expense members.
void TPremiumRates::UnderwritingExpense(TExpenseLoadings& E, std::string_view T, std::string_view F, std::int32_t P) {
    L::UnderwritingExpenseLoadingsValues(E, T, F, P);
}
void TPremiumRates::StampDutyExpense(TExpenseLoadings& E, std::string_view T, std::string_view F, std::int32_t P) {
    L::StampDutyExpenseLoadingsValues(E, T, F, P);
}
void TPremiumRates::ClaimsExpense(TExpenseLoadings& E, std::string_view T, std::string_view F, std::int32_t P) {
    L::ClaimsExpenseloadingsValues(E, T, F, P);
}
void TPremiumRates::ContingencyMargin(TExpenseLoadings& E, std::string_view T, std::string_view F, std::int32_t P) {
    L::ContingencyMarginExpenseloadingsValues(E, T, F, P);
}
void TPremiumRates::LapseExpense(TExpenseLoadings& E, std::string_view T, std::string_view F, std::int32_t P) {
    L::LapseExpenseLoadingsValues(E, T, F, P);
}
void TPremiumRates::SalesFeeExpense(TExpenseLoadings& E, std::string_view T, std::string_view F, std::int32_t P) {
    L::SalesFeeExpenseLoadingsValues(E, T, F, P);
}
void TPremiumRates::ProfitMargin(TExpenseLoadings& E, std::string_view T, std::string_view F, std::string_view G,
                                 std::string_view S, std::int32_t P) {
    L::ProfitMarginExpenseLoadingsValues(E, T, F, G, S, P);
}
double TPremiumRates::HighIncomeIfTrue(std::string_view T, std::string_view F, std::int32_t P) {
    return KeptHighIncome(true, T, F, P);
}
double TPremiumRates::HighIncomeIfFalse(std::string_view T, std::string_view F, std::int32_t P) {
    return KeptHighIncome(false, T, F, P);
}
double TPremiumRates::CompulsoryGrowthPercentage(std::string_view T, std::string_view F, std::int32_t P) {
    return L::LookupCompulsoryGrowthPercentage(T, F, P);
}
// T, MainF and MainT are all string views, so a swapped pair compiles and asks for another rate.
double TPremiumRates::ROPRate(std::int32_t ANB, std::int32_t MainPackageCode, std::string_view T,
                              std::string_view MainF, std::string_view MainT) {
    return L::LookupROPRate(ANB, MainPackageCode, T, MainF, MainT);
}
double TPremiumRates::PolicyFee(std::string_view T, std::string_view F, std::string_view U, std::int32_t P) {
    return L::LookupPolicyFee(T, F, U, P);
}
double TPremiumRates::YearlyAdjustFactor() { return L::LookupYearlyAdjustFactor(); }
double TPremiumRates::TpfFix(std::string_view T, std::string_view F, std::int32_t P) { return L::LookupTpfFix(T, F, P); }
double TPremiumRates::TpfVar(std::string_view T, std::string_view F, std::int32_t P) { return L::LookupTpfVar(T, F, P); }
void TPremiumRates::MinMaxFactors(std::string_view T, std::string_view F, std::int32_t P, double& MinFact,
                                  double& MaxFact) {
    L::LookupMinMaxFactors(T, F, P, MinFact, MaxFact);
}
double TPremiumRates::CommissionUpfrontDefaultPercentage() { return D::GetCommissionUpfrontDefaultPercentage(); }
// P comes before Term and both are integers: package 3 with term 20, passed the wrong way round,
// asks for package 20 with term 3.
double TPremiumRates::MAXAWCOM(std::int32_t P, std::int32_t Term, std::string_view MainT, std::string_view MainF,
                               std::string_view BnfType) {
    return L::LookupMAXAWCOM(P, Term, MainT, MainF, BnfType);
}
double TPremiumRates::VATP() { return D::GetVATP(); }
double TPremiumRates::VAT() { return D::GetVAT(); }
double TPremiumRates::KRate(std::string_view T, std::string_view F, std::int32_t P) { return L::LookupKRate(T, F, P); }
double TPremiumRates::Commpf1(std::string_view T, std::string_view F, std::int32_t P) {
    return L::LookupCommpf1(T, F, P);
}
double TPremiumRates::Commpf2(std::string_view T, std::string_view F, std::int32_t P) {
    return L::LookupCommpf2(T, F, P);
}
double TPremiumRates::SffDC(std::string_view T, std::string_view F, std::int32_t P) { return L::LookupSffDC(T, F, P); }
double TPremiumRates::BenefitCommissionMaximum(std::string_view T, std::string_view MoneySource) {
    return D::BenefitCommissionMaximum(T, MoneySource);
}
// The tariff date is asked for on each call, not held here.
std::int32_t TPremiumRates::MaxAWCommTerm() { return L::LookupMaxAWCommTerm(D::GetPMTariffDate()); }
// Unlike MaxAWCommTerm, the date is the caller's.
double TPremiumRates::AsAndWhenRatePercentage(std::string_view T, std::int32_t Term, TDateTime RateDate) {
    return D::GetAsAndWhenRatePercentage(T, Term, RateDate);
}
void TPremiumRates::OccupationProfessionalIndicator(std::int32_t Occupation, bool& MedicalProfessional,
                                                    bool& Professional) {
    L::LookupOccupationProfessionalIndicator(Occupation, MedicalProfessional, Professional);
}
// Professional comes before MedicalProfessional here, the reverse of
// OccupationProfessionalIndicator.
void TPremiumRates::MaxSumAssured(std::string_view T, std::string_view F, std::int32_t P, double& Professional,
                                  double& MedicalProfessional, double& Standard) {
    L::LookupMaxSumAssured(T, F, P, Professional, MedicalProfessional, Standard);
}

// Built on the first call and shared by every caller, who must not delete it.
TPremiumRates& ProductModelPremiumRates() {
    static TPremiumRates rates;
    return rates;
}

}  // namespace vx::engine
