// Around the illustration: whether a quote has a benefit that earns the retirement
// booster, and the gross-rate cap and rounding the proposal puts on the illustration.
#include <string>

#include "engine/pmvalues.h"
#include "engine/projectionhelpers.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/memtable.h"
#include "productmodel/access/pmlookups.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

// Searches a quote for a benefit that earns the booster, and caps and rounds illustration rows in
// place. The short CheckGrossRateRIR looks up the two limits and passes them to the long one,
// which lowers the caller's rates and inflation and rescales matching rows of ivTable.
// RoundIllustrativeValues works on the same rate and cash columns, so it has to run after the cap
// if the rescaled figures are to appear rounded.
bool TPMValuesDSNImpl::QualifyforBooster(TKDesignerQuoteDataEntity& DAOFQuote) {
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (engine::QualifiesForRetirementBooster(DAOFQuote.BenefitDescription(), DAOFQuote.BenefitFundingOption(),
                                                      DAOFQuote.BenefitGrowthType(), DAOFQuote.PackageCode(),
                                                      DAOFQuote.BenefitGrowthPercentage()))
                return true;
    // Reached only when no benefit qualified; a match returns from inside the loops and leaves
    // both tables on the rows where it was found.
    roles.First();
    return false;
}

void TPMValuesDSNImpl::GetMXGRValues(double& MxgrLow, double& MxgrHigh) {
    TPMDatabaseLookups::LookupHighAndLowMXGRvalues(MxgrLow, MxgrHigh);
}

void TPMValuesDSNImpl::CheckGrossRateRIR(double& GrossRateL, double& GrossRateH, double& InflationLow,
                                         double& InflationHigh, double& GrossRateBoosterL, double& GrossRateBoosterH,
                                         TAnyDBTable& ivTable) {
    double low = 0, high = 0;
    GetMXGRValues(low, high);
    CheckGrossRateRIR(low, high, GrossRateL, GrossRateH, InflationLow, InflationHigh, GrossRateBoosterL,
                      GrossRateBoosterH, ivTable);
}

void TPMValuesDSNImpl::CheckGrossRateRIR(double MxgrLow, double MxgrHigh, double& GrossRateL, double& GrossRateH,
                                         double& InflationLow, double& InflationHigh, double& GrossRateBoosterL,
                                         double& GrossRateBoosterH, TAnyDBTable& ivTable) {
    TMemTable& t = ivTable.ClientDataSet();
    // Scales the two columns of the investment rows; a zero inflation gives no factor.
    auto scale = [&](const char* rate, const char* cash, double newInflation, double inflation) {
        // Only the rows are skipped here: the caller still caps the rate, replaces the inflation
        // and clears the booster rates.
        if (inflation == 0) {
            LogMessage(std::string("CheckGrossRateRIR: no inflation to scale ") + rate + " by; the rows stay");
            return;
        }
        // The factor is rounded before use, so inflation going from 6 to 4 scales by 0.67 and a
        // cash value of 1000 becomes 670.
        const double f = RoundToDecimals(newInflation / inflation, 2);
        for (t.First(); !t.Eof(); t.Next()) {
            const std::string code = t.FieldByName("MTABLECODE").AsString();
            if (code != "RFTA" && code != "IMVS") continue;
            t.Edit();
            t.FieldByName(rate).SetAsFloat(t.FieldByName(rate).AsFloat() * f);
            t.FieldByName(cash).SetAsFloat(t.FieldByName(cash).AsFloat() * f);
            t.Post();
        }
    };
    // Inflation falls by as much as the rate does, which keeps the margin between them: rate 12,
    // inflation 6 and limit 10 give 10 - (12 - 6) = 4.
    const double newLow = MxgrLow - (GrossRateL - InflationLow);
    const double newHigh = MxgrHigh - (GrossRateH - InflationHigh);
    if (GrossRateL > MxgrLow) {
        // Must run before InflationLow is overwritten, because the factor needs the old value as
        // its divisor.
        scale("MLOWRATE", "MCASHLOW", newLow, InflationLow);
        GrossRateL = MxgrLow;
        InflationLow = newLow;
        // Capping either side clears both booster rates, not just the one on that side.
        GrossRateBoosterL = 0;
        GrossRateBoosterH = 0;
    }
    if (GrossRateH > MxgrHigh) {
        scale("MHIGHRATE", "MCASHHIGH", newHigh, InflationHigh);
        GrossRateH = MxgrHigh;
        InflationHigh = newHigh;
        GrossRateBoosterL = 0;
        GrossRateBoosterH = 0;
    }
}

void TPMValuesDSNImpl::RoundIllustrativeValues(std::int32_t DecimalPlaces, TAnyDBTable& ivTable) {
    TMemTable& t = ivTable.ClientDataSet();
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        for (const char* c : {"MLOWRATE", "MHIGHRATE", "MCASHLOW", "MCASHHIGH"}) {
            TField& f = t.FieldByName(c);
            if (f.IsNull()) continue;
            // The sign is turned, so a DecimalPlaces of 2 asks for -2 decimals, that is whole
            // hundreds.
            const double v = RoundToDecimals(f.AsFloat(), -DecimalPlaces);
            // A figure that rounds to zero is stored as null, and the null test above then passes
            // over it in a later run.
            if (v == 0)
                f.Clear();
            else
                f.SetAsFloat(v);
        }
        t.Post();
    }
}

}  // namespace vx
