// Quotes saved by older versions brought up to date: values those versions did not
// store are filled, codes no longer valid are cleared.
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::TQuotePlaces;

bool HasQuoteTables(TKDesignerQuoteDataEntity& q) {
    return q.Table(TQuoteTable::LifeRole) && q.Table(TQuoteTable::Benefits);
}

}  // namespace

void TPMDefinitionDSNImpl::SetOldQuoteReqValues(TKDesignerQuoteDataEntity& DAOFQuote) {
    using TStep = std::pair<const char*, void (*)(TKDesignerQuoteDataEntity&)>;
    const TStep steps[] = {
        {"SetFrequencyValue", &SetFrequencyValue},
        {"SetTaperingAgeValues", &SetTaperingAgeValues},
        {"SetCompulsoryGrowthValues", &SetCompulsoryGrowthValues},
        {"SetKSTIDefaultValues", &SetKSTIDefaultValues},
        {"SetSelfEmployedDefaultValues", &SetSelfEmployedDefaultValues},
        {"ClearInvalidPortfolioCodes", &ClearInvalidPortfolioCodes},
        {"ClearInvalidStepTermOption", &ClearInvalidStepTermOption},
        {"ClearInvalidOccupations", &ClearInvalidOccupations},
    };
    // Each step stands alone: one that fails is logged and the quote still gets the others.
    for (const auto& [name, step] : steps) {
        try {
            step(DAOFQuote);
        } catch (const std::exception& e) {
            LogMessage(std::string("SetOldQuoteReqValues: ") + name + " failed: " + e.what());
        }
    }
}

void TPMDefinitionDSNImpl::SetCompulsoryGrowthValues(TKDesignerQuoteDataEntity& DAOFQuote) {
    if (!HasQuoteTables(DAOFQuote)) return;
    TQuotePlaces places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (DAOFQuote.BenefitFundingOption() == "STCG" && DAOFQuote.BenefitFundingOptionPercentage() == 0)
                DAOFQuote.SetBenefitFundingOptionPercentage(5);
}

void TPMDefinitionDSNImpl::SetSelfEmployedDefaultValues(TKDesignerQuoteDataEntity& DAOFQuote) {
    if (!DAOFQuote.Table(TQuoteTable::LifeRole)) return;
    TQuotePlaces places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        if (DAOFQuote.LifeAssuredSelfEmployed().empty()) DAOFQuote.SetLifeAssuredSelfEmployed("No");
}

void TPMDefinitionDSNImpl::SetKSTIDefaultValues(TKDesignerQuoteDataEntity& DAOFQuote) {
    // Every life's driver value reads as a number already (an empty one as 0), so there
    // is nothing to fill; the walk only visits the lives.
    if (!DAOFQuote.Table(TQuoteTable::LifeRole)) return;
    TQuotePlaces places(DAOFQuote);
    try {
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next()) (void)DAOFQuote.LifeAssuredKSTIDriver();
    } catch (const std::exception& e) {
        LogMessage(std::string("SetKSTIDefaultValues: ") + e.what());
    }
}

void TPMDefinitionDSNImpl::ReplaceOldBenefits(TKDesignerQuoteDataEntity&) {
    TQueryHandle q = AcquireQuery();
    TPMStoredProcDSN::GetBnfReplaceCode("M", *q);
}

}  // namespace vx
