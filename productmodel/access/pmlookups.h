#pragma once
// The rate and factor lookups of the premium and projection engine: class methods
// over the product-model database, each cached under its own section and a key
// of its inputs and the country. This is their shared part.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/sqlite.h"
#include "quotemodel/records/enginerecords.h"

namespace vx {

class TPMDatabaseLookups {
public:
    TPMDatabaseLookups() = delete;

    // Binds the query to the connection registered under "derozi.db3" and clears its
    // SQL text; raises what GetConnectorForDB raises when that database is not connected.
    static void PrepareQueryQ(TQuery& QueryQ);

    // Linear interpolation between two tabled points, rounded half away from zero to
    // 8 decimals; equal keys give HighValue.
    static double Interpolate(double LowKey, double HighKey, double ActualKey, double LowValue, double HighValue);

    // True for the reinstatement types RR, RW, RCIW and RCIT, ignoring case.
    static bool IsReinstatement(std::string_view BType);
    // Discounts. The sequences of the product row at the tariff: the outputs keep the
    // caller's values and RecordCount reads 0 without a row.
    static void LookupDRFValues(std::string_view TableCode, std::string_view FundingOption, std::int32_t PackageCode,
                                std::int32_t& TravelDiscountSeq, std::int32_t& AccidentDiscountSeq,
                                std::int32_t& MaritalStatusDiscountFactor, std::int32_t& ActualDiscountFactor,
                                std::int32_t& MaximumDiscountSeq, std::int32_t& RecordCount);
    // The rate of the smallest index band at or above Value; 0 without one. Unscaled.
    static double LookupDiscount(std::int32_t Sequence, std::int32_t ANB, std::string_view aType,
                                 std::string_view Gender, double Value);
    static double LookupDiscountMaritalStatus(std::int32_t Sequence, std::int32_t ANB, std::int32_t MaritalStatus);

    // Benefit adjustment factors, as fractions. An empty DecType matches every type.
    static double LookupDisabilityLoading(std::string_view BenefitTableCode, std::string_view OccupationClass,
                                          std::string_view FundingOption, std::string_view DecType,
                                          std::int32_t PackageCode);
    // The band with low <= growth < high; four zeros outside every band.
    static void LookupELow_EHigh_E1_l(double PostClaimGrowth, double& eLow, double& eHigh, double& e1, double& l);
    // Both read the "STLV" product row whatever the benefit's funding option.
    static double LookupFutureCoverPercentage(std::int32_t ANB, std::int32_t BenefitTerm, std::int32_t PackageCode,
                                              std::string_view TableCode);
    static double LookupGenderAdjustmetFactor(std::int32_t ANB, std::int32_t PackageCode, std::string_view Gender,
                                              std::string_view TableCode);
    // Economic inputs. The income-index coefficients keep the caller's values when the
    // database cannot answer; eight zeros without a row.
    static void LookupIncomeIndexValues(double& a, double& b, double& c, double& d, double& e, double& f,
                                        double& MaxIncome, std::int32_t& EduLevel, std::int32_t EducationLevel);
    // The band with the lowest upper age at or above ANB + CPICount; raises
    // std::out_of_range for an index outside the array.
    static double LookupInterestRate(std::span<const TBenefit> BenefitArray, std::int32_t K,
                                     std::int32_t MainBenefitIndex, std::int32_t ANB, std::int32_t CPICount);
    static void LookupLowLOAAndHighLOARates(double& LowLOA, double& HighLOA, std::string_view TabCde,
                                            std::string_view FndOpt, std::int32_t PkgCde);
    static double LookupGuaranteedInterstRate(std::string_view TableCode, std::string_view FundingOption,
                                              std::string_view CashValueIndicator, std::int32_t PackageCode);
    static double LookupVIPForCPIPremiums(std::string_view TabCde, std::string_view FndOpt, std::int32_t PkgCde);
    static double LookupTaxCreditPercentage(std::string_view TaxStatus);
};

}  // namespace vx
