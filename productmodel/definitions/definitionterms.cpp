// Payment terms, step terms and growth of the current benefit.
#include <string>

#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// Adds one choice to a pick list: CODE holds the number, DESCR the text beside it. Both list
// builders below go through here, so their lists have the same two columns.
void AppendPick(TAnyDBTable& list, std::int64_t code, const std::string& descr) {
    TMemTable& ds = list.ClientDataSet();
    ds.Append();
    ds.FieldByName("CODE").SetAsInteger(code);
    ds.FieldByName("DESCR").SetAsString(descr);
    ds.Post();
}

}  // namespace

// The join leads from a product row's payment sequence to its payment terms, for the quote's
// benefit code, country and package. The funding option is fixed at STLV in the query, not read
// from the quote. Rows are added in order of period, then text; without a match the list stays
// empty after the clearing.
void TPMDefinitionDSNImpl::GetListBenefitPaymentTerm(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO) {
    ListDAO.ClearData();
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select b.bpybptper as Period, b.bpyppddes as Descr from fpdprdrlpf a, fpdpaypdpf b "
              "where a.prdpytmsq = b.bpybptseq and a.prdtabcde = :tablecode and a.prdcntryo = :countrycode "
              "and a.prdfunopt = 'STLV' and a.prdpkgcde = :packagecode and a.prdbnflvl = 'M' "
              "order by b.bpybptper, b.bpyppddes");
    q->ParamByName("tablecode").SetAsString(DAOFQuote.BenefitDescription());
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->ParamByName("packagecode").SetAsInteger(DAOFQuote.PackageCode());
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        AppendPick(ListDAO, q->FieldByName("Period").AsInteger(), q->FieldByName("Descr").AsString());
}

// The answer is cached under the table code. A null payment sequence counts as 0, which means no
// payment term; one row with another value is enough for true.
bool TPMDefinitionDSNImpl::HasBenefitPaymentTerm(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string tableCode = DAOFQuote.BenefitDescription();
    return pmframe::Cached<bool>(
        "HasBenefitPaymentTerm", pmframe::CacheKey(tableCode),
        [&](bool&) {
            TQueryHandle q = pmframe::ProductModelQuery();
            q->SetSQL("select 1 as Found from fpdprdrlpf a where a.prdtabcde = :tablecode "
                      "and a.prdcntryo = :countrycode and ifnull(a.prdpytmsq, 0) <> 0");
            q->ParamByName("tablecode").SetAsString(tableCode);
            q->ParamByName("countrycode").SetAsString(CountryCodeText());
            q->Open();
            return !q->IsEmpty();
        },
        [](bool b) { return std::string(b ? "-1" : "0"); }, [](const std::string& t) { return t != "0"; });
}

// Offers the step terms that are no longer than the current benefit's term: with a term of 10,
// steps of 5 and 10 are listed and 15 is left out.
void TPMDefinitionDSNImpl::GetListStepTerm(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO) {
    ListDAO.ClearData();
    TQueryHandle q = AcquireQuery();
    TPMStoredProcDSN::GetStepTerm(ProgramSettings().ApplicationSettings.Settings.Language, *q);
    const int term = DAOFQuote.BenefitTerm();
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string code = Trim(q->FieldByName("gencde").AsString());
        int years = 0;
        // A code that is not a number is logged, not skipped: as 0 it still passes the test below
        // when the benefit's term is 0 or more.
        if (!TryStrToInt(code, years))
            LogMessage("GetListStepTerm: the step term \"" + code + "\" is not a number and counts as 0");
        if (years <= term) AppendPick(ListDAO, years, q->FieldByName("descr").AsString());
    }
}

void TPMDefinitionDSNImpl::ClearInvalidStepTermOption(TKDesignerQuoteDataEntity& DAOFQuote) {
    if (!DAOFQuote.Table(TQuoteTable::LifeRole) || !DAOFQuote.Table(TQuoteTable::Benefits)) return;
    // The getters in the loops read the current row, so the loops have to move the quote's own
    // tables. The guard must exist before the first move to know where the rows stood.
    definitions::TQuotePlaces places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    // Only a step term longer than the benefit's term is emptied, and only under SPLV: term 10
    // with step 15 becomes null, 10 with 10 stays.
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (DAOFQuote.BenefitFundingOption() == "SPLV" && DAOFQuote.BenefitTerm() < DAOFQuote.BenefitStepTerm())
                definitions::WriteColumn(DAOFQuote, TQuoteTable::Benefits, "step_term", TValue::Null());
}

// Asking can also change the quote, see the STCG case. Ordinary benefits open the field for STLV
// or SPLV funding with PFIX or DFIX growth; PH benefits, FUPR and FUPC open it for DFIX alone,
// whatever the funding.
bool TPMDefinitionDSNImpl::EnableBnfAmntGrowthField(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::string g = DAOFQuote.BenefitGrowthType();
    const std::string f = DAOFQuote.BenefitFundingOption();
    const std::string c = DAOFQuote.BenefitDescription();
    if (!IsPHBenefit(c) && c != "FUPR" && c != "FUPC") return (f == "STLV" || f == "SPLV") && (g == "PFIX" || g == "DFIX");
    if (f == "STCG" && g == "PFIX") {
        // Here the growth has to follow the funding percentage, so it is copied into the quote and
        // the field stays closed to entry.
        DAOFQuote.SetBenefitGrowthPercentage(DAOFQuote.BenefitFundingOptionPercentage());
        return false;
    }
    return g == "DFIX";
}

// Replaces only a percentage of 0, and only for STCG with PRE and PFIX: 0 with a funding
// percentage of 5 gives 5, while an entered 3 stays 3. Nothing is written to the quote.
double TPMDefinitionDSNImpl::GetGrowthPercentageDefault(TKDesignerQuoteDataEntity& DAOFQuote) {
    const double p = DAOFQuote.BenefitGrowthPercentage();
    if (DAOFQuote.BenefitFundingOption() != "STCG") return p;
    if (DAOFQuote.BenefitGrowthOption() == "PRE" && DAOFQuote.BenefitGrowthType() == "PFIX" && p == 0)
        return DAOFQuote.BenefitFundingOptionPercentage();
    return p;
}

// Several rows may match; they are sorted with the latest prdrtedte first and the first one is
// read, so the newest sequence wins.
std::int32_t TPMDefinitionDSNImpl::GetSequenceNumberForLifeStages(std::int32_t PackageCode,
                                                                  std::string_view BenefitDescription,
                                                                  std::string_view FundingOpt) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.prdpintsq as Seq from fpdprdrlpf a where a.prdcntryo = :countrycode "
              "and a.prdtabcde = :tablecode and a.prdpkgcde = :packagecode and a.prdfunopt = :fundingoption "
              "order by a.prdrtedte desc");
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->ParamByName("tablecode").SetAsString(BenefitDescription);
    q->ParamByName("packagecode").SetAsInteger(PackageCode);
    q->ParamByName("fundingoption").SetAsString(FundingOpt);
    // Logged before the query opens, so the statement is on record even when opening it fails.
    LogMessage("GetSequenceNumberForLifeStages - " + q->SQL());
    q->Open();
    const auto result = static_cast<std::int32_t>(pmframe::FirstInteger(*q, "Seq"));
    LogMessage(Format("GetSequenceNumberForLifeStages - PackageCode=%d  TableCode=%s,  FundinOpt=%s,  Result=%d",
                      {PackageCode, std::string(BenefitDescription), std::string(FundingOpt), result}));
    return result;
}

}  // namespace vx
