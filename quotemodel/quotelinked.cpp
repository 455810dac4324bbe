// How a benefit involves other lives: riders on the current benefit, linked
// benefits on other lives, second lives, and the values read from linked benefits.
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"
#include "quotemodel/services.h"

namespace vx {

using quoteinternal::TQuietScope;

double TKDesignerQuoteDataEntity::GetDefaultBenfitProfitPerc(const std::string& BenefitTableCode) {
    if (SpecialOffer() != "M") return 100;
    return ProductDefinitionsService().GetProfitVarnel(IntermediaryCode(), BrokerageCode(), BenefitTableCode);
}

void TKDesignerQuoteDataEntity::InsertRiderBenefit(const std::string& TempCode) {
    const int n = StrToInt(BenefitNumberForNewRiderBenefit());
    const std::string quoteCode = QuoteCode(), life = LifeAssuredSeqNo(), benefit = BenefitSeqNo();
    const double underwriting = GetDefaultBenfitUnderwritingPerc(TempCode);
    const double profit = GetDefaultBenfitProfitPerc(TempCode);
    TMemTable& ds = RiderBenefits->ClientDataSet();
    {
        TQuietScope quiet(RiderBenefits.get());
        ds.Append();
        try {
            ds.FieldByName("quote_code").SetAsString(quoteCode);
            ds.FieldByName("life_assured_seq_no").SetAsString(life);
            ds.FieldByName("benefit_seq_no").SetAsString(benefit);
            ds.FieldByName("seq_no").SetAsString(IntToStr(n));
            ds.FieldByName("temporary_code").SetAsString(TempCode);
            ds.FieldByName("underwriting_percentage").SetAsFloat(underwriting);
            ds.FieldByName("profit_margin").SetAsFloat(profit);
            ds.FieldByName("Insured_amount_entered").SetAsBoolean(false);
            if (TempCode == "IBIP" || TempCode == "IBTP" || TempCode == "IBBP" || TempCode == "IBBS") {
                ds.FieldByName("WAITING_PERIOD").SetAsInteger(1);
                ds.FieldByName("BENEFIT_PAYMENT_TERM").SetAsInteger(3);
            }
            ds.Post();
        } catch (...) {
            ds.Cancel();
            throw;
        }
    }
    // The rider's qx rows are filtered for the rider that is current now.
    if (!RiderBenefits->IgnoreAfterScrollCallback() && !ds.IsEmpty()) RunCascade(*RiderBenefits);
}

}  // namespace vx
