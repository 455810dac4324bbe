#pragma once
// Small routines on a quote that several screens and the pricing share: the longevity
// riders of main benefits, the income protectors, the recalculation of a life's
// benefits after its date of birth changed, readable benefit and rider descriptions
// and the payment frequencies with their descriptions. Class methods only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/stringlist.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;

class TFQuoteHelper {
public:
    TFQuoteHelper() = delete;

    // The longevity rider linked to a main-benefit code, and back; empty when the code
    // is not paired. Codes compare exactly, letter case included.
    static std::string GetLongevityLink(std::string_view TableCode);
    static std::string GetLongevityBenefitLink(std::string_view TableCode);
    // "DMIO", "GMII", "TIRP" and "GMIT", compared exactly.
    static bool IsIncomeOrTemporaryIncomeProtector(std::string_view ATableCode);

    // After the current life's date of birth was set or changed: its age (a child
    // takes no interactive discount), retirement-booster age and other maturity date,
    // its benefits' retirement ages and cover terms, the benefits of any life that name
    // it as a second life, and the funeral members by age. A failure is shown in an
    // error dialog; what was recalculated before it stays. The current rows are put back.
    static void UpdateCalcForLifeAssured(TKDesignerQuoteDataEntity& FQuote);

    // The readable description of the current benefit and of the current rider, in the
    // language of the application settings.
    static std::string GetBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote);
    static std::string GetRiderBenefitDescription(TKDesignerQuoteDataEntity& DAOFQuote);
    // Every benefit and rider without a readable description gets one; those that have
    // one keep it. Nothing for a null quote. The current rows are put back.
    static void InitializeBenefitAndRiderDescriptions(TKDesignerQuoteDataEntity* DAOFQuote);

    // The quote's allowed payment frequencies, rebuilt, as "code=description" in the
    // language; the list belongs to the caller.
    static std::unique_ptr<TStringList> GetListFrequency(TKDesignerQuoteDataEntity& DAOFQuote,
                                                         std::string_view Language);

    // Saves the quote into the quote library under its alias; a quote without one gets
    // "<first name> <surname> (yyyy-mm-dd)" of its applicant, with " (n)" from 0 on
    // while a file of that name exists. The file and twin paths are stored in the
    // quote; the writer's result is returned.
    static bool SaveQuote(TKDesignerQuoteDataEntity& FQuote, TKLumoraQuoteService& FQuoteService);
};

}  // namespace vx
