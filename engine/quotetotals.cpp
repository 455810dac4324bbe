// The quote totals that follow pricing: the value-add fee, the total monthly premium
// and the quote's sums of the discounts pricing wrote on each benefit.
#include <initializer_list>
#include <string>

#include "engine/pmvalues.h"
#include "productmodel/access/pmlookups.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// Every benefit of every life once, through the life roles (each role filters the
// benefits to its life). The caller keeps the current rows.
template <class F>
void EachBenefitOfEveryLife(TKDesignerQuoteDataEntity& q, F&& visit) {
    // If either table is absent nothing is visited: the sums then come out as 0 and so does the
    // value-add fee.
    auto* roles = q.Table(TQuoteTable::LifeRole);
    auto* benefits = q.Table(TQuoteTable::Benefits);
    if (!roles || !benefits) return;
    TMemTable& r = roles->ClientDataSet();
    TMemTable& b = benefits->ClientDataSet();
    // The benefits start again from First for each role, because the inner loop leaves them at the
    // end. visit gets no argument: it reads the row both cursors stand on, so it must not move
    // them itself.
    for (r.First(); !r.Eof(); r.Next())
        for (b.First(); !b.Eof(); b.Next()) visit();
}

using TBenefitColumn = double (TKDesignerQuoteDataEntity::*)() const;
using TQuoteSetter = void (TKDesignerQuoteDataEntity::*)(const double&);

// The unrounded sum of one or more benefit columns over the quote, written to Total.
void SumIntoTotal(TKDesignerQuoteDataEntity& q, std::initializer_list<TBenefitColumn> columns, TQuoteSetter total) {
    // Starts at 0 on each call and replaces the stored total, so running it again does not add to
    // an earlier result.
    double sum = 0;
    {
        // The guard lives only in this inner block, so it is released before the total is written
        // to the quote.
        TQuotePositionGuard places(q);
        EachBenefitOfEveryLife(q, [&] {
            // Each column is a getter called on the current benefit row. Two benefits with columns
            // 10 and 2, then 5 and 1, give 18.
            for (TBenefitColumn column : columns) sum += (q.*column)();
        });
    }
    (q.*total)(sum);
}

}  // namespace

// The fee leaves through SetValueAdds; the return value is 0 in each case and carries no result.
// Without benefits a fee of 0 is written.
double TPMValuesDSNImpl::CalcValueAddFee(TKDesignerQuoteDataEntity& DAOFQuote) {
    // Only a quote with frequency "A" looks up the yearly factor; with any other the factor is 1
    // and the fee stays as looked up.
    const double factor = DAOFQuote.LmrQuoteFrequency() == "A" ? TPMDatabaseLookups::LookupYearlyAdjustFactor() : 1;
    const std::string option = GetUnderwritingFeeOption(DAOFQuote);
    double fee = 0;
    {
        TQuotePositionGuard places(DAOFQuote);
        // The fee of the last benefit visited stands, as the rule states (not the largest).
        EachBenefitOfEveryLife(DAOFQuote, [&] {
            // The fee is looked up afresh for each benefit, so the factor below is applied once to
            // it and does not build up from one benefit to the next.
            fee = TPMDatabaseLookups::LookupValueAddFee(DAOFQuote.BenefitDescription(), "M", option,
                                                        DAOFQuote.BenefitFundingOption(), "AFEE",
                                                        DAOFQuote.PackageCode());
            // The factor can only raise the fee: 100 with a factor of 12 becomes 1200, but with a
            // factor of 0.9 it stays 100.
            if (fee * factor > fee) fee = fee * factor;
        });
    }
    DAOFQuote.SetValueAdds(fee);
    return 0;
}

// Takes ValueAdds and PortfolioPremium as they stand on the quote, so CalcValueAddFee has to run
// earlier for its fee to be part of the total. Though const, the method writes to the quote it is
// given.
double TPMValuesDSNImpl::CalcTotalContractualPremium(TKDesignerQuoteDataEntity& DAOFQuote) const {
    const double policyFee = DAOFQuote.PolicyFee();
    const double monthly = CalcMonthlyPremium(DAOFQuote);
    const double valueAdds = DAOFQuote.ValueAdds();
    const double portfolio = DAOFQuote.PortfolioPremium();
    DAOFQuote.SetTotalMonthlyPremium(policyFee + monthly + valueAdds + portfolio);
    // Read back from the quote rather than returned from the sum, so the caller gets the value as
    // the quote holds it.
    return DAOFQuote.TotalMonthlyPremium();
}

// Like the other totals here, it adds up what is already on the benefit rows, so the step that
// writes the benefit discounts has to come first.
void TPMValuesDSNImpl::CalcTotalSpecialOfferDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const {
    SumIntoTotal(DAOFQuote, {&TKDesignerQuoteDataEntity::BenefitSpecialOfferDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalSpecialOfferDiscount);
}

void TPMValuesDSNImpl::CalcTotalActiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const {
    SumIntoTotal(DAOFQuote, {&TKDesignerQuoteDataEntity::BenefitPremiumDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalPremiumDiscount);
}

void TPMValuesDSNImpl::CalcTotalProductGuaranteeDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const {
    SumIntoTotal(DAOFQuote, {&TKDesignerQuoteDataEntity::BenefitProductGuaranteeDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalProductGuaranteeDiscount);
}

void TPMValuesDSNImpl::CalcTotalKSTIGuaranteedDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const {
    SumIntoTotal(DAOFQuote, {&TKDesignerQuoteDataEntity::BenefitKSTIGuaranteedDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalKSTIGuaranteeDiscount);
}

void TPMValuesDSNImpl::CalcTotalAverageDiscount(TKDesignerQuoteDataEntity& DAOFQuote) const {
    SumIntoTotal(DAOFQuote, {&TKDesignerQuoteDataEntity::BenefitAverageDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalAverageDiscount);
}

void TPMValuesDSNImpl::CalcTotalSpecificInteractiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote,
                                                            const TInteractiveDiscountSeams& Seams) const {
    // The benefit amounts are worked out here first; summing before this call would add up the
    // values left from an earlier run.
    CalcSpecificInteractiveDiscountPremiums(DAOFQuote, Seams);
    SumIntoTotal(DAOFQuote, {&TKDesignerQuoteDataEntity::BenefitSpecificInteractiveDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalSpecificInteractiveDiscount);
}

void TPMValuesDSNImpl::CalcTotalDiscountOverAllBenefits(TKDesignerQuoteDataEntity& DAOFQuote) const {
    // Four columns go into one total in a single pass over the benefits. They are read from the
    // benefit rows and not from the totals above, so this method does not depend on those having
    // run.
    SumIntoTotal(DAOFQuote,
                 {&TKDesignerQuoteDataEntity::NonMedicalInteractiveDiscount,
                  &TKDesignerQuoteDataEntity::BenefitSpecialOfferDiscount,
                  &TKDesignerQuoteDataEntity::BenefitPremiumDiscount,
                  &TKDesignerQuoteDataEntity::BenefitProductGuaranteeDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalGuaranteedDiscount);
    // The fitness discount has a total of its own and is not part of the guaranteed discount
    // above.
    SumIntoTotal(DAOFQuote, {&TKDesignerQuoteDataEntity::BenefitAnnualFitnessDiscount},
                 &TKDesignerQuoteDataEntity::SetTotalFitnessDiscount);
}

}  // namespace vx
