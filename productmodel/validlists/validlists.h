#pragma once
// Which main benefits a life may take out and which riders and waivers a main benefit
// may carry: the product model's valid lists, filtered by the rules of the product
// definitions and exception rules installed for the quote model.
#include <cstdint>
#include <string_view>

#include "productmodel/access/validcombinations.h"

namespace vx {

class TKDesignerQuoteDataEntity;

class TPMValidListsDSN {
public:
    TPMValidListsDSN() = delete;

    // Rebuilds VBenefit with the main benefits valid for the life, in table, then
    // English description order. Count is the number of rows the product model gave,
    // before the income-protector and package rules dropped any. On a database error
    // the list keeps what was added so far.
    static void GetValidBenefits(std::string_view Language, std::string_view Gender, std::string_view Level,
                                 std::string_view Level2, std::string_view Tax, std::string_view Frequency,
                                 std::string_view SPQuote, std::string_view PolConforming,
                                 std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t Age,
                                 std::int32_t Occ, std::int32_t PackCode, double Income, double BnfAmount,
                                 TArrayMainBenefits& VBenefit, std::int32_t& Count);

    // Rebuilds VRiderBnf with the riders of a main benefit that the waiver and cover-term
    // rules allow (Count: the rows before those rules), then merges the waivers into the
    // quote's own valid rider list, also when VRiderBnf is another list.
    static void GetValidRiderBenefits(std::string_view Language, std::string_view Level, std::string_view Level2,
                                      std::string_view Gender, std::string_view TableCode,
                                      std::string_view FundingOption, std::string_view Tax,
                                      std::string_view Frequency, std::string_view SPQuote,
                                      std::string_view PolConforming, std::string_view GrowthOpt,
                                      std::string_view GrowthType, std::string_view DFSIndicator,
                                      std::string_view DBSGenerator, std::int32_t Age, std::int32_t Occ,
                                      std::int32_t PackageCode, TKDesignerQuoteDataEntity& DAOFQuote,
                                      TArrayRiderBenefits& VRiderBnf, std::int32_t& Count);

    // Rebuilds the quote's valid rider list from the waiver statement of the main
    // benefit: in the statement's order, the waivers the rules allow, and the riders
    // listed before that the statement also gives. A database error leaves the list
    // as it was.
    static void GetWaivers(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TableCode,
                           std::string_view FundingOption, std::string_view Tax, std::string_view Frequency,
                           std::string_view GrowthType, std::string_view GrowthOpt, std::string_view SPQuote,
                           std::string_view PolConforming, std::string_view Language, std::string_view DFSIndicator,
                           std::string_view DBSGenerator, std::int32_t PackageCode);
};

}  // namespace vx
