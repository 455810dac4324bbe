// Throwing away what the engine computed when something a premium depends on
// changes. A locked quote keeps its calculated values.
#include <initializer_list>
#include <string_view>

#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"

namespace vx {

namespace {

// Edits the current row, clears the columns (null) and posts; a table without a
// visible row is left alone, since editing it would add a row.
void ClearColumns(TDataSet& ds, std::initializer_list<std::string_view> columns) {
    if (ds.IsEmpty()) return;
    ds.Edit();
    try {
        for (std::string_view c : columns) ds.FieldByName(c).Clear();
        ds.Post();
    } catch (...) {
        // Drops the edit as a whole, so a failure at one column does not leave the others cleared.
        ds.Cancel();
        throw;
    }
}

}  // namespace

// Every calculated total goes, the discounts and commission totals included:
// left behind they would show until the quote is priced again.
void TKDesignerQuoteDataEntity::ClearCalculatedTotalValues() {
    if (!LMRQuote || IsQuoteLocked()) return;
    ClearColumns(LMRQuote->ClientDataSet(),
                 {"TOTAL_MONTHLY_PREMIUM", "contractual_premium", "value_adds", "policy_fee",
                  "TOTAL_PREMIUM_DISCOUNT", "TOTAL_AVERAGE_DISCOUNT", "TOTAL_SPECIFIC_DISCOUNT",
                  "TOTAL_FITNESS_DISCOUNT", "TOTAL_GUARANTEED_DISCOUNT", "TOTAL_SPECIAL_OFFER_DISCOUNT",
                  "TOTAL_PRODUCT_GUARANTEE_DISCOUN", "TOTAL_KSTI_GUARANTEED_DISCOUNT", "first_year_total_commission",
                  "second_year_total_commission", "FIRST_Y_POLICY_FEE_COMMISSION", "SECOND_Y_POLICY_FEE_COMMISSION",
                  "TOTAL_AW_COMMISSION_AMOUNT"});
}

// Clears the results of the current benefit and keeps what the user entered. Either the insured
// amount or the premium is the input, and the other one is the result that goes.
void TKDesignerQuoteDataEntity::ClearBenefitCalculatedValues() {
    if (!Benefits || Benefits->ClientDataSet().IsEmpty() || IsQuoteLocked()) return;
    TMemTable& ds = Benefits->ClientDataSet();
    const bool amountEntered = BenefitInsuredAmountEntered();
    ds.Edit();
    try {
        // Benefits with code "RFTA" keep their monthly premium, while their other results are
        // cleared like the rest.
        if (BenefitTemporaryCode() != "RFTA") ds.FieldByName("monthly_premium").Clear();
        ds.FieldByName("loading_premium").Clear();
        ds.FieldByName("guarantee_term").Clear();
        ds.FieldByName("GUARANTEED_MATURITY_VALUE").Clear();
        // With an entered amount of 50000 the total premium is emptied and the 50000 stays; with
        // an entered premium it is the other way round.
        ds.FieldByName(amountEntered ? "total_premium" : "insured_amount").Clear();
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
    // Called after Post, so the benefit row is no longer in edit state while the rider and qx
    // tables are worked on.
    ClearRiderCalculatedAmounts();
    RemoveBenefitQXValues();
    RemoveRiderQXValues();
    NotifyPropertyChanged(amountEntered ? "BenefitTotalPremium" : "BenefitInsuredAmount");
    // ClearRiderCalculatedAmounts may already have raised this event, so a listener must cope with
    // two calls for one benefit.
    if (OnClearCalculatedValues) OnClearCalculatedValues();
}

void TKDesignerQuoteDataEntity::ClearCalculatedValues() {
    if (!LifeRole || !Benefits || IsQuoteLocked()) return;
    {
        // The walk makes each benefit current in turn, because the clearing works on the current
        // row; the guard brings the user's position back at the end of the block.
        TQuotePositionGuard guard(*this);
        TMemTable& roles = LifeRole->ClientDataSet();
        TMemTable& benefits = Benefits->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next())
            for (benefits.First(); !benefits.Eof(); benefits.Next()) ClearBenefitCalculatedValues();
    }
    ClearCalculatedTotalValues();
}

// The version for a change to one benefit: the other benefits keep their results, but the totals
// go, since they include this one.
void TKDesignerQuoteDataEntity::MakeBenefitUnCalculated() {
    ClearBenefitCalculatedValues();
    ClearCalculatedTotalValues();
}

void TKDesignerQuoteDataEntity::ClearLifeCalculatedValues() {
    if (!Benefits) return;
    {
        TQuotePositionGuard guard(*this);
        TMemTable& benefits = Benefits->ClientDataSet();
        // A benefit counts as calculated when both amount and premium are non-zero. One with just
        // an entered amount has no result yet and is skipped.
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (BenefitInsuredAmount() != 0 && BenefitTotalPremium() != 0) ClearBenefitCalculatedValues();
    }
    // Benefits of other lives can depend on this life too. The guard's block has ended, so the
    // number read here is again that of the life the caller stood on.
    ClearAttachedBenefitsToLife(LifeAssuredSeqNo());
    ClearCalculatedTotalValues();
}

// A benefit is attached to the life in three ways: as its second life, as the second life of one
// of its riders, or through a link.
void TKDesignerQuoteDataEntity::ClearAttachedBenefitsToLife(const std::string& LANr) {
    if (!LifeRole || !Benefits || !RiderBenefits) return;
    {
        TQuotePositionGuard guard(*this);
        TMemTable& roles = LifeRole->ClientDataSet();
        TMemTable& benefits = Benefits->ClientDataSet();
        TMemTable& riders = RiderBenefits->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) {
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                if (BenefitSubLifeAssuredSeqNo() == LANr) {
                    ClearBenefitCalculatedValues();
                } else {
                    // The matching riders are counted first and the clearing is done afterwards,
                    // because the clearing walks the same rider table and would interfere with
                    // this loop.
                    int times = 0;
                    for (riders.First(); !riders.Eof(); riders.Next())
                        if (RiderSubLifeAssuredSeqNo() == LANr) ++times;
                    while (times-- > 0) ClearBenefitCalculatedValues();
                }
                // Tested apart from the two cases above, so a benefit attached in more than one
                // way is cleared more than once; the later passes find the results already gone.
                if (HasLinkedBenefitWithLife(LANr)) ClearBenefitCalculatedValues();
            }
        }
    }
    ClearCalculatedTotalValues();
}

void TKDesignerQuoteDataEntity::ClearRiderCalculatedAmounts() {
    if (!Benefits || Benefits->ClientDataSet().IsEmpty() || !RiderBenefits) return;
    // With an entered benefit amount the rider amounts are left as they are; they are cleared when
    // the benefit amount itself is a result of the premium.
    if (BenefitInsuredAmountEntered()) return;
    TMemTable& riders = RiderBenefits->ClientDataSet();
    if (riders.IsEmpty()) return;
    quoteinternal::TQuietScope quiet(RiderBenefits.get());
    const TBookmark here = RiderBenefits->GetBookmark();
    bool cleared = false;
    for (riders.First(); !riders.Eof(); riders.Next()) {
        // An amount entered on the rider itself is input and stays.
        if (RiderInsuredAmountEntered()) continue;
        ClearColumns(riders, {"insured_amount"});
        cleared = true;
    }
    RiderBenefits->GotoBookmark(here);
    // Raised once after the walk, with the rider position restored, and not at all when no rider
    // was changed.
    if (cleared && OnClearCalculatedValues) OnClearCalculatedValues();
}

void TKDesignerQuoteDataEntity::ClearRiderPremiums() {
    if (!RiderBenefits) return;
    TMemTable& riders = RiderBenefits->ClientDataSet();
    if (riders.IsEmpty()) return;
    quoteinternal::TQuietScope quiet(RiderBenefits.get());
    const TBookmark here = RiderBenefits->GetBookmark();
    // Writes 0 and not null, unlike ClearColumns, so the premium then reads as a number and not as
    // missing.
    for (riders.First(); !riders.Eof(); riders.Next()) quoteinternal::WriteColumn(riders, "monthly_premium", TValue(0.0));
    RiderBenefits->GotoBookmark(here);
}

void TKDesignerQuoteDataEntity::ClearBenefitLoading() {
    SetBenefitOccupationLoading(0);
    SetBenefitAvocationLoading(0);
    SetBenefitMedicalLoading(0);
    SetBenefitOccupationLoadingPercentage(0);
    SetBenefitAvocationLoadingPercentage(0);
    SetBenefitMedicalLoadingPercentage(0);
    SetBenefitSubOccupationLoading(0);
    SetBenefitSubAvocationLoading(0);
    SetBenefitSubMedicalLoading(0);
    SetBenefitSubOccupationLoadingPercentage(0);
    SetBenefitSubAvocationLoadingPercentage(0);
    SetBenefitSubMedicalLoadingPercentage(0);
    SetBenefitLoadingPremium(0);
    if (!RiderBenefits) return;
    TMemTable& riders = RiderBenefits->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next()) {
        SetRiderOccupationLoading(0);
        SetRiderAvocationLoading(0);
        SetRiderMedicalLoading(0);
        SetRiderOccupationLoadingPercentage(0);
        SetRiderAvocationLoadingPercentage(0);
        SetRiderMedicalLoadingPercentage(0);
    }
    // The walk leaves the cursor behind the last rider, so it is put on that rider to have a
    // current row. The earlier rider position is not restored.
    if (!riders.IsEmpty()) riders.Last();
}

void TKDesignerQuoteDataEntity::ClearLifeBenefitLoadings() {
    if (!Benefits) return;
    // ClearBenefitLoading moves the rider cursor as well, so the whole position is kept here and
    // not just the benefit's.
    TQuotePositionGuard guard(*this);
    TMemTable& benefits = Benefits->ClientDataSet();
    for (benefits.First(); !benefits.Eof(); benefits.Next()) ClearBenefitLoading();
}

void TKDesignerQuoteDataEntity::ClearLifeAssuredWorkedPercentages() {
    SetLifeAssuredWorkSupervision(0);
    SetLifeAssuredWorkTravelling(0);
    SetLifeAssuredWorkAdmin(0);
    SetLifeAssuredWorkManualLabour(0);
}

// These are choices made for the benefit and not results, and the quote's lock is not consulted
// here. RemoveLifeAssured calls this when a last-death benefit loses its second life.
void TKDesignerQuoteDataEntity::ClearCoverTermTypeDependantFields() {
    if (!Benefits) return;
    ClearColumns(Benefits->ClientDataSet(),
                 {"description", "TAPERING_AGE", "waiting_period", "funding_option", "guarantee_option",
                  "access_to_cash", "growth_option", "growth_type", "growth_percentage", "benefit_term"});
}

void TKDesignerQuoteDataEntity::ClearBenefitInsuredAmount() {
    if (Benefits) ClearColumns(Benefits->ClientDataSet(), {"insured_amount"});
}

// For a change of the amount itself: what was computed from it goes, while the benefit's own
// amount and premium columns are not touched.
void TKDesignerQuoteDataEntity::ClearBenefitAmountDependantCalculatedValues() {
    RemoveBenefitQXValues();
    RemoveRiderQXValues();
    ClearCalculatedTotalValues();
    ClearRiderCalculatedAmounts();
}

void TKDesignerQuoteDataEntity::ClearBenefitTotalPremium() { SetBenefitTotalPremium(0); }

void TKDesignerQuoteDataEntity::StoreOtherMaturityDate(bool ValueEntered, TDateTime NewMaturityDate) {
    if (!LMRQuote) return;
    TMemTable& lmr = LMRQuote->ClientDataSet();
    if (ValueEntered) {
        // An unchanged date is not written, which saves a needless edit of the quote row.
        if (NewMaturityDate != OtherMaturityDate())
            quoteinternal::WriteColumn(lmr, "OTHER_MATURITY_DATE", TValue::FromDateTime(NewMaturityDate));
    } else if (GetOtherMaturityDateEntered()) {
        // Null means that no date was entered, so the column is emptied and not set to some
        // default date.
        ClearColumns(lmr, {"OTHER_MATURITY_DATE"});
    }
}

void TKDesignerQuoteDataEntity::SetBenefitTermTypeTempWith(const std::string& Code) {
    if (Benefits && !Benefits->ClientDataSet().IsEmpty())
        quoteinternal::WriteColumn(Benefits->ClientDataSet(), "BENEFIT_TERM_TEMP_CODE", TValue(Code));
}

}  // namespace vx
