// The specific interactive discount of a benefit: the lives' discount reduction
// factors applied to the gap between the loaded and the MDIS-discounted commuted risk
// rates. The discount is worked out and traced, but what the benefit keeps is 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/arrays.h"
#include "engine/crr.h"
#include "engine/enginecodes.h"
#include "engine/pmvalues.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/startupstate.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// The range of BMI that can earn the discount. Both bounds belong to it, and a life outside it
// ends with a discount of 0.
constexpr double kMinimumBMI = 18.7;
constexpr double kMaximumBMI = 30;
// A BMI worked out from stored weight and height may land a hair beside a bound.
constexpr double kBMITolerance = 1e-9;
// A percentage taken off the summed discounts, which leaves a factor of 0.975.
constexpr double K_SPECIFIC_INTERACTIVE_CM_PERC = 2.5;

// Tracing needs a level of exactly 1 and a log that keeps its lines; a higher level does not
// switch it on.
bool TraceOn() { return ProgramSettings().PMTraceLevel == 1 && LogKeepsLines(); }

// Takes a function rather than a text, so the text is built only when tracing is on. Such a
// function must not do anything the calculation depends on.
template <class F>
void Trace(F&& text) {
    if (TraceOn()) LogIfEnabled(text());
}

std::string Num(double value) { return pmframe::AppNumberText(value); }

// What one benefit's discount carries from step to step.
struct TDiscountWork {
    // Refers into the caller's life array, so the factors stored through it are still there for
    // the same life's next benefit. The array must outlive this struct.
    TLifeAssured& Life;
    double BMI = 0;
    std::int32_t MaximumDiscountSeq = 0;
};

// The sequence numbers for this and the two lookups below come from LookupDRFValues, which
// therefore has to run first.
double GetMaritalStatusDiscount(std::int32_t ANB, std::int32_t MaritalStatus, std::int32_t Sequence) {
    return TPMDatabaseLookups::LookupDiscountMaritalStatus(Sequence, ANB, MaritalStatus);
}

double GetMaxDiscount(std::int32_t ANB, std::string_view Gender, std::int32_t Sequence) {
    return TPMDatabaseLookups::LookupMaxDiscount(Sequence, ANB, Gender);
}

double GetDiscount(std::int32_t ANB, std::string_view Gender, std::string_view aType, double Value,
                   std::int32_t Sequence) {
    return TPMDatabaseLookups::LookupDiscount(Sequence, ANB, aType, Gender, Value);
}

// Adds the marital and BMI discounts, takes off the 2.5 per cent and divides by the maximum
// discount. With 3, 5 and a maximum of 20 the factor is 8 x 0.975 / 20 = 0.39. W.BMI must be set
// before the call.
double CalcDiscountReductionFactor(TDiscountWork& W, const std::string& GroupCode, std::string_view FundingOption,
                                   std::int32_t PackageCode) {
    std::int32_t travelSeq = 0, accidentSeq = 0, maritalSeq = 0, actualSeq = 0, maximumSeq = 0, rows = 0;
    TPMDatabaseLookups::LookupDRFValues(GroupCode, FundingOption, PackageCode, travelSeq, accidentSeq, maritalSeq,
                                        actualSeq, maximumSeq, rows);
    W.MaximumDiscountSeq = maximumSeq;
    // No matching row means no factor. The three discount lookups are skipped, as they would have
    // no sequence numbers to go by.
    if (rows <= 0) return 0;
    const TLifeAssured& life = W.Life;
    const double marital = GetMaritalStatusDiscount(life.ANB, life.MaritalStatus, maritalSeq);
    const double bmi = GetDiscount(life.ANB, life.Gender, "BMI", W.BMI, actualSeq);
    const double maximum = GetMaxDiscount(life.ANB, life.Gender, W.MaximumDiscountSeq);
    Trace([&] {
        return GroupCode + " DiscountTravel=" + Num(0) + " DiscountMarital=" + Num(marital) +
               " DiscountBMI=" + Num(bmi) + " DiscountMaximum=" + Num(maximum) +
               " K_SPECIFIC_INTERACTIVE_CM_PERC=" + Num(K_SPECIFIC_INTERACTIVE_CM_PERC);
    });
    // Without a maximum discount there is nothing to scale by.
    if (maximum == 0) {
        LogMessage(GroupCode + ": no maximum discount for age " + std::to_string(life.ANB) +
                   ", the discount reduction factor is 0");
        return 0;
    }
    const double drf =
        RoundToDecimals((marital + bmi) * (1 - K_SPECIFIC_INTERACTIVE_CM_PERC / 100) / maximum, 5);
    Trace([&] {
        return GroupCode +
               " DRF=(DiscountTravel + DiscountAccident + DiscountMaritalStatus + "
               "DiscountCHO + DiscountBPR + DiscountBMI) *  (1 - (K_SPECIFIC_INTERACTIVE_CM_PERC / 100.0))" +
               Num(drf);
    });
    return drf;
}

// The reduction factor of a term type for the life, kept in the life's field of the
// type's category once found (0 means not yet known).
double GetBenefitDRF(TDiscountWork& W, std::string_view BnfType) {
    // The category both picks the field that keeps the factor and, through group, the rows it is
    // looked up in. Category 0 has no field and gives 0.
    Trace([&] { return "BnfType=" + std::string(BnfType); });
    std::string group;
    const std::int32_t category = engine::GetBenefitCodeCategory(BnfType, group);
    if (category == 0) {
        Trace([] { return std::string("DRF=0"); });
        return 0;
    }
    TLifeAssured& life = W.Life;
    // Any category other than 1, 2 and 3 shares the death field.
    double* kept = category == 1 ? &life.DRFincome
                   : category == 2 ? &life.DRFdisability
                   : category == 3 ? &life.DRFci
                                   : &life.DRFdeath;
    // Elements of one category share the first factor found for the life. A factor that comes out
    // as 0 cannot be told from an unknown one, so it is looked up again each time.
    if (*kept == 0) *kept = CalcDiscountReductionFactor(W, group, "STLV", 0);
    return *kept;
}

// The discount of one element in per cent of its loaded premium: DRF x WDIS.
struct TElementDiscount {
    double RLoad = 0;
    double WDIS = 0;
    double Discount = 0;
};

// Expresses the inactive rate less the MDIS rate as a percentage of the loaded rate and multiplies
// it by DRF. With a loaded rate of 1.5, an inactive rate of 1.2, an MDIS rate of 1.14 and a DRF of
// 0.39, RLoad is 0.25, WDIS is 0.06 / 1.5 x 100 = 4 and the discount is 1.56 per cent.
TElementDiscount ElementDiscount(const TBenefit& E, double DRF) {
    // Both early returns hand back these zeros or what is filled so far; Discount is 0 in either
    // case.
    TElementDiscount d;
    // Without an inactive rate (or a loaded one) the rates give no relative gap.
    if (E.CRRInactive == 0) {
        LogMessage(E.TableCode + ": no inactive commuted risk rate, no interactive discount");
        return d;
    }
    d.RLoad = (E.CRRLoad - E.CRRInactive) / E.CRRInactive;
    const double loaded = E.CRRInactive * (d.RLoad + 1);
    // A loaded rate of 0 makes RLoad -1 and this product 0, which must not reach the division
    // below.
    if (loaded == 0) {
        LogMessage(E.TableCode + ": no loaded commuted risk rate, no interactive discount");
        return d;
    }
    d.WDIS = RoundToDecimals((E.CRRInactive - E.CRRMDIS) / loaded * 100, 3);
    d.Discount = DRF * d.WDIS;
    return d;
}

// Benefits is passed on as a changeable reference because the rates come back in its elements,
// where ElementDiscount reads them.
void CommutedRiskRates(const TInteractiveDiscountSeams& Seams, const engine::TCRRRequest& Request,
                       TBenefitArray& Benefits, const TLifeAssuredArray& Lives) {
    if (Seams.CommutedRiskRates)
        Seams.CommutedRiskRates(Request, Benefits, Lives);
    else
        engine::CalcCRR(Request, Benefits, Lives);
}

const char* const kOpeningLine = "---< CalcSpecificInteractiveDiscount >-----------------------------------------";
const char* const kClosingLine = "-------------------------------------------------------------------------------";

}  // namespace

void TPMValuesDSNImpl::CalcSpecificInteractiveDiscountPremiums(TKDesignerQuoteDataEntity& DAOFQuote,
                                                               const TInteractiveDiscountSeams& Seams) const {
    auto* roles = DAOFQuote.Table(TQuoteTable::LifeRole);
    auto* benefits = DAOFQuote.Table(TQuoteTable::Benefits);
    // Without either table there is nothing to walk through, and the quote is left as it is.
    if (!roles || !benefits) return;
    TQuotePositionGuard places(DAOFQuote);
    const std::int32_t frequency = DAOFQuote.LmrQuoteFrequency() == "A" ? 1 : 12;
    TMemTable& r = roles->ClientDataSet();
    TMemTable& b = benefits->ClientDataSet();
    // Counts from 1 in step with the role rows, because element 0 of the life array is not used
    // for a life.
    std::int32_t lifeIdx = 1;
    for (r.First(); !r.Eof(); r.Next(), ++lifeIdx) {
        // The array is loaded anew for each role but shared by all benefits of that role, so
        // GetBenefitDRF can reuse its factors between them.
        TLifeAssuredArray lives;
        engine::LoadLifeAssuredArray(lives, DAOFQuote);
        for (b.First(); !b.Eof(); b.Next()) CalcSpecificInteractiveDiscount(DAOFQuote, frequency, lives, lifeIdx, Seams);
    }
}

void TPMValuesDSNImpl::CalcSpecificInteractiveDiscount(TKDesignerQuoteDataEntity& DAOFQuote, std::int32_t Frequency,
                                                       TLifeAssuredArray& LifeAssuredArray, std::int32_t LifeIdx,
                                                       const TInteractiveDiscountSeams& Seams) const {
    const bool takesPart = Seams.LifeTakesPart ? Seams.LifeTakesPart(DAOFQuote) : DAOFQuote.IsLifeInteractiveDiscount();
    // A life or benefit that takes no part gets an explicit 0, so that an earlier value does not
    // remain on the quote.
    if (!takesPart || !DAOFQuote.IsCurrentBenefitCorvaneInteractive()) {
        DAOFQuote.SetBenefitSpecificInteractiveDiscount(0);
        return;
    }
    // Valid indexes run from 1 to size - 1: an array of 3 holds lives 1 and 2. Anything else
    // throws before an element is touched.
    if (LifeIdx < 1 || static_cast<std::size_t>(LifeIdx) >= LifeAssuredArray.size())
        throw EArgumentOutOfRangeException("CalcSpecificInteractiveDiscount: no life " + std::to_string(LifeIdx) +
                                           " in a life array of " + std::to_string(LifeAssuredArray.size()));

    LogMessage(kOpeningLine);
    DAOFQuote.SetBenefitAverageDiscount(0);
    TQuotePositionGuard places(DAOFQuote);
    TBenefitArray elements;
    engine::LoadBenefitArray(elements, DAOFQuote);

    TDiscountWork work{LifeAssuredArray[static_cast<std::size_t>(LifeIdx)]};
    work.BMI = CalcBMI(work.Life.Weight, work.Life.Height);
    // The bounds are widened by the tolerance, so a computed 30.0000000001 still passes while 30.1
    // ends here with a discount of 0.
    if (work.BMI < kMinimumBMI - kBMITolerance || work.BMI > kMaximumBMI + kBMITolerance) {
        DAOFQuote.SetBenefitSpecificInteractiveDiscount(0);
        return;
    }

    double band = 0;
    const std::string& travel = work.Life.TravelDistance;
    // An empty distance is looked up as band 0 without a message.
    int travelBand = 0;
    if (!travel.empty() && !TryStrToInt(travel, travelBand))
        LogMessage("CalcSpecificInteractiveDiscount: travel distance \"" + travel + "\" is not a number, 0 taken");
    // An ID without a band ends the calculation before the costly rate passes, with a discount of
    // 0.
    if (!GetBandValueByID(travelBand, band)) {
        DAOFQuote.SetBenefitSpecificInteractiveDiscount(0);
        Trace([&] { return elements[1].TableCode + "DAOFQuote.BenefitSpecificInteractiveDiscount=0"; });
        // After the restore the zero is written once more, now with the tables back at the
        // positions they had on entry.
        places.Restore();
        LogMessage(kClosingLine);
        DAOFQuote.SetBenefitSpecificInteractiveDiscount(0);
        return;
    }

    // One request serves three passes: loaded, inactive, and loaded again in MDIS mode. Request
    // and MDISMode must be set before each pass, as the values of the previous one remain. All
    // three have to finish before the loop, since ElementDiscount compares their rates.
    engine::TCRRRequest request;
    request.CalcDate = DAOFQuote.InceptionDate();
    request.Freq = Frequency;
    request.CPIStart = 0;
    request.CPICount = 0;
    request.NBRateIndicator = true;
    request.CPIIndicator = false;
    request.Request = "CRRLOAD";
    request.MDISMode = false;
    CommutedRiskRates(Seams, request, elements, LifeAssuredArray);
    request.Request = "CRRINACTIVE";
    CommutedRiskRates(Seams, request, elements, LifeAssuredArray);
    request.Request = "CRRLOAD";
    request.MDISMode = true;
    CommutedRiskRates(Seams, request, elements, LifeAssuredArray);

    // The rider cursor has to move in step with l: it goes to the first rider after the main
    // element and one row on after each rider. Element 2 then meets the first rider row, element 3
    // the second.
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    double riderTotal = 0;
    for (std::size_t l = 1; l < elements.size(); ++l) {
        TBenefit& e = elements[l];
        if (l > 1) {
            if (!TPMDefinitionDSNImpl::InteractiveAllowedOnRider(DAOFQuote)) {
                e.InteractiveDiscount = 0;
                // A rider that is not allowed the discount must still move the cursor, or the next
                // element would be tested against this rider's row. It adds nothing to riderTotal.
                riders.Next();
                continue;
            }
            DAOFQuote.SetBenefitAverageDiscount(0);
        }
        // The factor, already rounded to 5 decimals, is rounded again to 3 before use: 0.38742
        // becomes 0.387.
        const double drf = RoundToDecimals(GetBenefitDRF(work, e.BnfType), 3);
        const TElementDiscount d = ElementDiscount(e, drf);
        Trace([&] {
            return e.TableCode + " RLoad=" + Num(d.RLoad) + " DRF=" + Num(drf) + " WDIS=" + Num(d.WDIS) +
                   " Discount=DRF * WDIS=" + Num(d.Discount);
        });
        // Discount is a percentage, so 1.56 on a loading premium of 200 gives 3.12.
        e.InteractiveDiscount = d.Discount / 100 * e.TotBnfLoadingPremium;
        Trace([&] { return e.TableCode + "BenefitArray[i].TotBnfLoadingPremium=" + Num(e.TotBnfLoadingPremium); });
        Trace([&] {
            return e.TableCode +
                   "BenefitArray[i].SpecificInteractiveDiscount=BenefitArray[i].TotBnfLoadingPremium * "
                   "(Discount / 100.0=" +
                   Num(e.InteractiveDiscount);
        });
        Trace([&] { return e.TableCode + "RiderTotal=" + Num(riderTotal); });
        // The main element stays out of the rider total, because it is added separately below and
        // would otherwise count twice.
        if (l > 1) {
            riderTotal += e.InteractiveDiscount;
            Trace([&] { return "RiderTotal=RiderTotal + BenefitArray[i].SpecificInteractiveDiscount=" + Num(riderTotal); });
        }
        if (l == 1)
            riders.First();
        else
            riders.Next();
    }
    // With 3.12 for the main element and riders of 0.50 and 0.38 the total is 4.00. The elements
    // are local to this call, so their single discounts do not outlive it.
    const double total = elements[1].InteractiveDiscount + riderTotal;
    DAOFQuote.SetBenefitSpecificInteractiveDiscount(total);
    Trace([&] {
        return "DAOFQuote.BenefitSpecificInteractiveDiscount=BenefitArray[1].SpecificInteractiveDiscount + "
               "RiderTotal=" +
               Num(total);
    });
    // The product stores no specific interactive discount, whatever was worked out.
    DAOFQuote.SetBenefitSpecificInteractiveDiscount(0);
}

}  // namespace vx
