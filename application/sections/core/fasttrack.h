#pragma once
// Fast-track underwriting: the benefit codes it allows and the rules that decide
// whether a quote qualifies. The verdict goes into the quote's IsFastTrack flag, which
// the rest of the application reads to choose the short or the full route. Main
// thread only; the rules move the quote's cursors and put them back.
#include <cstdint>
#include <functional>
#include <string>

#include "quotemodel/quotedataentity.h"

namespace vx {

// What the rules ask of the configuration and the product model; tests may replace it.
struct TFastTrackSources {
    std::function<bool()> FastTrackDisabled;
    // Fills the current life's occupation (and impairment) class.
    std::function<void(TKDesignerQuoteDataEntity&)> FillOccupationClass;
    std::function<bool(std::int32_t occupation)> HasOccupationExtension;
};

// The configuration's switch and the product model.
TFastTrackSources DefaultFastTrackSources();
// The sources in use; nullptr puts the defaults back.
void SetFastTrackSources(const TFastTrackSources* sources);

class TFastTrackHelper {
public:
    TFastTrackHelper() = delete;

    // Codes compare exactly.
    static bool IsFastTrackDeathBenefit(const std::string& benefitDescr);
    static bool IsFastTrackDeathIncomeBenefit(const std::string& benefitDescr);
    static bool IsFastTrackEstateProvider(const std::string& benefitDescr);
    static bool IsFastTrackDisability(const std::string& benefitDescr);
    static bool IsBenefitOnFastTrackList(const std::string& benefitDescr);

    // Any benefit of any life has a disability code.
    static bool HasFastTrackDisability(TKDesignerQuoteDataEntity& quote);
    // 19 to 32, both included.
    static bool IsFastTrackBMIOK(double bmi);
    // The rules in their order. The configuration, option-policy, adviser, lock and
    // sum-assured-check rules answer without writing the flag; past them the answer
    // is written into IsFastTrack. An applicant born after the inception date raises
    // the date rule's failure and writes nothing.
    static bool DoesPolicyQualifyForFastTrack(TKDesignerQuoteDataEntity& quote, bool ignoreLOACheck,
                                              bool allQuestionMustBeAnsweredBeforeCheck);
    // Leaving fast track changes nothing in the quote.
    static void MapFastTrackToDazere(TKDesignerQuoteDataEntity& quote);
};

}  // namespace vx
