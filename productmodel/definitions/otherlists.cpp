// Lists and lookups the product model does not provide, and the small lists left over:
// yes/no answers, product types, invalid benefits.
#include <memory>
#include <string>

#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::AppendRow;
using definitions::FillPickList;

// Being noreturn, it lets functions that must return a value, such as GetBenefitTempCode, consist
// of this call alone without a return statement.
[[noreturn]] void NotImplemented(std::string_view name) {
    throw Exception("Not implemented: TPMDefinitionDSNImpl." + std::string(name));
}

// Called ahead of the exception in the education, title and gender lists, so that a caller who
// catches it does not go on showing rows from before.
void EmptyList(TAnyDBTable& list) { list.ClearData(); }

// Asks the wrapper request, which the product model does not provide, for an emptied list.
void WrapperList(TAnyDBTable& ListDAO, std::string_view code, std::string_view language, std::string_view request,
                 std::string_view defaultStructure, std::int32_t product) {
    // The callback appends no rows of its own after the request. The query is taken inside it, so
    // its handle is released when the callback ends, also when the request throws.
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetQuoteWrapper(code, language, request, defaultStructure, product, *q);
    });
}

}  // namespace

void TPMDefinitionDSNImpl::GetListEducationLevels(TKDesignerQuoteDataEntity&, TAnyDBTable& ListDAO, std::string_view,
                                                  std::string_view) {
    EmptyList(ListDAO);
    NotImplemented("GetListEducationLevels");
}

void TPMDefinitionDSNImpl::GetListTitle(TKDesignerQuoteDataEntity&, TAnyDBTable& ListDAO, std::string_view) {
    EmptyList(ListDAO);
    NotImplemented("GetListTitle");
}

void TPMDefinitionDSNImpl::GetListGender(TKDesignerQuoteDataEntity&, TAnyDBTable& ListDAO, std::string_view,
                                         bool& GenderChanged) {
    // Set before the exception is thrown, so that a caller who catches it finds a definite answer
    // in its flag and not whatever it held before.
    GenderChanged = false;
    EmptyList(ListDAO);
    // The text begins with "Not supported", not with the "Not implemented" of the helper, so code
    // that compares messages has to know both.
    throw Exception("Not supported: TPMDefinitionDSNImpl.GetListGender");
}

void TPMDefinitionDSNImpl::GetListZazizOvizBenefits(TKDesignerQuoteDataEntity&, TAnyDBTable&, std::string_view) {
    // Unlike the three lists above, this one and those that follow down to the underwriting
    // options do not touch ListDAO before they throw: a caller who catches the exception still
    // holds the earlier rows.
    NotImplemented("GetListZazizOvizBenefits");
}

void TPMDefinitionDSNImpl::GetListMaritalStatus(TKDesignerQuoteDataEntity&, TAnyDBTable&, std::string_view) {
    NotImplemented("GetListMaritalStatus");
}

void TPMDefinitionDSNImpl::GetListOccupationClasses(TKDesignerQuoteDataEntity&, TAnyDBTable&, std::string_view) {
    NotImplemented("GetListOccupationClasses");
}

void TPMDefinitionDSNImpl::GetListOccupations(TKDesignerQuoteDataEntity&, TAnyDBTable&, std::string_view) {
    NotImplemented("GetListOccupations");
}

void TPMDefinitionDSNImpl::GetListRiderBenefitsUngrouped(TKDesignerQuoteDataEntity&, TAnyDBTable&,
                                                         std::string_view) {
    NotImplemented("GetListRiderBenefitsUngrouped");
}

void TPMDefinitionDSNImpl::GetListUnderwritingOptions(TKDesignerQuoteDataEntity&, TAnyDBTable&, std::string_view) {
    NotImplemented("GetListUnderwritingOptions");
}

// The seven lists below differ only in the band code they pass and all end here, so the exception
// names GetBandedList() and not the list that was asked for. A change here reaches all seven.
void TPMDefinitionDSNImpl::GetBandedList(TMemTable&, std::string_view, bool, bool) { NotImplemented("GetBandedList()"); }

void TPMDefinitionDSNImpl::GetListBloodPressure(TMemTable& ListDS, std::string_view) {
    // The language goes no further, because GetBandedList has no argument for it; the same holds
    // for the other lists here that take one.
    GetBandedList(ListDS, "BP", true, true);
}
void TPMDefinitionDSNImpl::GetListDistance(TMemTable& ListDS, std::string_view) {
    GetBandedList(ListDS, "DIST", true, true);
}
void TPMDefinitionDSNImpl::GetListFitnessLevel(TMemTable& ListDS, std::string_view) {
    GetBandedList(ListDS, "FITL", true, true);
}
void TPMDefinitionDSNImpl::GetListGymVisits(TMemTable& ListDS, std::string_view) {
    GetBandedList(ListDS, "GYMV", true, true);
}
void TPMDefinitionDSNImpl::GetListAverageStepsTaken(TMemTable& ListDS, std::string_view) {
    GetBandedList(ListDS, "STEP", true, true);
}
void TPMDefinitionDSNImpl::GetListMovemint(TMemTable& ListDS) { GetBandedList(ListDS, "MVNT", true, true); }
// The old list differs from GetListMovemint only in its band code, ODAY in place of MVNT.
void TPMDefinitionDSNImpl::GetOldListMovemint(TMemTable& ListDS) { GetBandedList(ListDS, "ODAY", true, true); }

std::string TPMDefinitionDSNImpl::GetBandedAfrikaansDescription(std::int32_t, std::string_view) {
    NotImplemented("GetBandedAfrikaansDescription()");
}

std::string TPMDefinitionDSNImpl::GetGeneralBandedAfrikaansDescription(double, std::string_view) {
    NotImplemented("GetGeneralBandedAfrikaansDescription()");
}

std::string TPMDefinitionDSNImpl::GetBenefitTempCode(std::string_view) { NotImplemented("GetBenefitTempCode"); }

void TPMDefinitionDSNImpl::GetBenefitTermCodes(std::string_view, std::string&, std::string&, std::int32_t&) {
    // The three output arguments are not written before the exception, so they keep what the
    // caller had put in them.
    NotImplemented("GetBenefitTermCodes");
}

std::int32_t TPMDefinitionDSNImpl::GetDidYouKnowMax() { NotImplemented("GetDidYouKnowMax"); }

std::string TPMDefinitionDSNImpl::GetDidYouKnowMessage() { NotImplemented("GetDidYouKnowMessage"); }

void TPMDefinitionDSNImpl::GetProductList(std::string_view WrapperCode, std::string_view Language,
                                          TAnyDBTable& ListDAO) {
    // The third text says which kind of answer is wanted. This request and the one for wrappers
    // both send "No" for the default structure and 1 as the product; only the product-type request
    // sends values of its caller.
    WrapperList(ListDAO, WrapperCode, Language, "Product", "No", 1);
}

void TPMDefinitionDSNImpl::GetWrapperCode(std::string_view RequirementCode, std::string_view Language,
                                          TAnyDBTable& ListDAO) {
    // The requirement code travels in the same position as the wrapper code of GetProductList; the
    // word "Wrapper" tells the two requests apart.
    WrapperList(ListDAO, RequirementCode, Language, "Wrapper", "No", 1);
}

void TPMDefinitionDSNImpl::GetProductType(std::int32_t ProductCode, std::string_view Language,
                                          bool DefaultStructure, TAnyDBTable& ListDAO) {
    // There is no code to send, so it stays empty and the product number carries the question. The
    // flag is turned into the word the request takes.
    WrapperList(ListDAO, "", Language, "PrdType", DefaultStructure ? "Yes" : "No", ProductCode);
}

void TPMDefinitionDSNImpl::GetProductType(std::int32_t ProductCode, std::string_view Language, TAnyDBTable& ListDAO) {
    // Without the flag the question is asked for a structure that is not the default one, so "No"
    // is sent.
    GetProductType(ProductCode, Language, false, ListDAO);
}

// Does nothing and, unlike its neighbours, raises nothing: the call succeeds and the list keeps
// the rows it had.
void TPMDefinitionDSNImpl::GetListPremiumUpdates(TKDesignerQuoteDataEntity&, TAnyDBTable&, std::string_view) {}

void TPMDefinitionDSNImpl::GetListYesNo(TKDesignerQuoteDataEntity&, TAnyDBTable& ListDAO, std::string_view Language) {
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetYesNoList(Language, "A", *q);
        // GENCDE stays empty in every row, so the answers can be told apart only by their
        // description.
        for (q->First(); !q->Eof(); q->Next())
            AppendRow(ListDAO.ClientDataSet(), {{"GENCDE", ""}, {"DESC", q->FieldByName("Description").AsString()}});
    });
}

void TPMDefinitionDSNImpl::GetListSumAssuredType(TKDesignerQuoteDataEntity&, TAnyDBTable& ListDAO,
                                                 std::string_view Language, std::string_view) {
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        // The request gets only the language and the query; the unnamed last argument of the
        // method plays no part in the answer.
        TPMStoredProcDSN::GetSumAssuredType(Language, *q);
    });
}

void TPMDefinitionDSNImpl::GetListInvestmentPortfolio(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                      std::string_view Language) {
    // The values of the benefit are read before the fill starts, so the request describes the
    // benefit that was current on entry.
    const std::string tableCode = DAOFQuote.BenefitDescription();
    const std::string fundOpt = DAOFQuote.BenefitFundingOption();
    const std::int32_t package = DAOFQuote.PackageCode();
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetInvestmentPortfolioCode(Language, tableCode, fundOpt, package, *q);
    });
}

void TPMDefinitionDSNImpl::GetListIndustries(TKDesignerQuoteDataEntity&, TAnyDBTable& ListDAO,
                                             std::string_view Language) {
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetIndustriesSP(Language, *q);
    });
}

std::unique_ptr<TAnyDBTable> TPMDefinitionDSNImpl::GetLumoraTreeStructure(std::string_view Language) {
    TMemTable structure;
    // The list brings its own layout, a code of up to 20 characters and a description of up to
    // 100, because no caller supplies a table here. The finished list belongs to the caller.
    structure.SetFieldDefs({{"CODE", TFieldType::ftString, 20}, {"DESCR", TFieldType::ftString, 100}});
    structure.CreateDataSet();
    auto list = std::make_unique<TAnyDBTable>(nullptr, "TREE", structure, "TREE", false);
    FillPickList(*list, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetLumoraTreeStructureSP(Language, "", *q);
    });
    return list;
}

void TPMDefinitionDSNImpl::GetListInvalidBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                  std::string_view Language, std::string_view BnfLevel) {
    const bool main = BnfLevel == "M";
    // This rebuild runs before the request and outside the fill; keep that order. It knows only
    // main or not main, while the request below also gets the level itself: level "M" sends "M"
    // and "M", and a level "R" would send "R" and "A".
    definitions::RebuildValidBenefitList(DAOFQuote, Language, main);
    FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetAllNonFilteredBenefits(Language, BnfLevel, main ? "M" : "A", DAOFQuote.PackageCode(),
                                                    *q);
    });
}

void TPMDefinitionDSNImpl::GetListInvalidBenefits(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                  std::string_view Language) {
    // Without a level the main benefits are meant.
    GetListInvalidBenefits(DAOFQuote, ListDAO, Language, "M");
}

bool TPMDefinitionDSNImpl::InvestmentHasGuaranteeRate(std::string_view, std::string_view) {
    // The name comes first in this message, so a search for texts that begin with "Not
    // implemented:" does not find it.
    throw Exception("TPMDefinitionDSNImpl.InvestmentHasGuaranteeRate not implemented.");
}

}  // namespace vx
