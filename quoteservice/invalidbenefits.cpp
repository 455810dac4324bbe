// The invalid-benefit list and the list rules of payment frequency and policyholder.
#include <string>

#include "foundation/dbengine.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/ruleparts.h"

namespace vx {

namespace {

// The payment rules of a code allow the frequency; any frequency but "M" and "A" is
// always allowed. A code without payment rules allows neither.
bool FrequencyAllowed(std::int32_t package, const std::string& code, const std::string& fundingOption,
                      const std::string& frequency) {
    // The frequency picks the column to read, and one with no column here gets a null pointer and
    // passes without a query. Thus "M" reads MonthlyIndicator, while a blank frequency would pass
    // unchecked; ValidateFrequency turns blank into "M" before it asks.
    const char* column = frequency == "M" ? "MonthlyIndicator" : frequency == "A" ? "AnnualIndicator" : nullptr;
    if (!column) return true;
    TQueryHandle q = AcquireQuery();
    TPMStoredProcDSN::GetFrequencySP(package, code, fundingOption, "", *q);
    bool allowed = false;
    // Several rows may come back for one code, and a single "Y" among them is enough. With no rows
    // the flag keeps its starting value of false.
    for (q->First(); !q->Eof() && !allowed; q->Next()) allowed = q->FieldByName(column).AsString() == "Y";
    q->Close();
    return allowed;
}

}  // namespace

std::unique_ptr<TAnyDBTable> TPMValidationDSNImpl::CreateInvalidBenefitList() {
    return std::make_unique<TAnyDBTable>("TBLINVALIDBNF", "TBLINVALIDBNF", "derozi.db3", true);
}

// Adds one row to the list. Level is "M" for a benefit and "S" for a rider, and it also steers the
// description lookup; a benefit's row has an empty RiderNo.
void TPMValidationDSNImpl::AppendInvalidBenefit(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                                const std::string& Level, const std::string& Message,
                                                const std::string& LifeNo, const std::string& LifeDescr,
                                                const std::string& BenefitNo, const std::string& RiderNo,
                                                const std::string& Code) {
    std::string descr, type;
    // Looked up before the row is opened, so a lookup that raises leaves no half-made row behind.
    TPMDefinitionDSNImpl::GetBenefitDescription(DAOFQuote, SettingsLanguage(), Code, Level, descr, type);
    TMemTable& list = ListDAO.ClientDataSet();
    list.Append();
    // Once Append has opened the row, it must end in either Post or Cancel. A field that cannot be
    // set cancels the row, and the error still reaches the caller.
    try {
        list.FieldByName("LIFESEQNO").SetAsString(LifeNo);
        list.FieldByName("LIFEDESCR").SetAsString(LifeDescr);
        list.FieldByName("BNFLEVEL").SetAsString(Level);
        list.FieldByName("BNFSEQNO").SetAsString(BenefitNo);
        list.FieldByName("RIDBNFSEQNO").SetAsString(RiderNo);
        list.FieldByName("BNFDESCR").SetAsString(descr);
        list.FieldByName("DESCR").SetAsString(Message);
    } catch (...) {
        list.Cancel();
        throw;
    }
    list.Post();
}

void TPMValidationDSNImpl::WalkForList(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO,
                                       const TListVisitor& Visit) {
    // The list is emptied before anything is visited, so each run replaces the findings of the
    // last one instead of adding to them.
    ListDAO.ClearData();
    // Held for the whole walk, because the loops below move the current row of three tables that
    // the caller may be standing on.
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        // A life visitor that answers false skips the life with all its benefits and riders.
        // Without a life visitor, all lives are walked.
        if (Visit.Life && !Visit.Life()) continue;
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            if (Visit.Benefit) Visit.Benefit();
            // Without a rider visitor the riders table is not moved at all.
            if (!Visit.Rider) continue;
            for (riders.First(); !riders.Eof(); riders.Next()) Visit.Rider();
        }
    }
}

// Lists each benefit and rider that the quote's payment frequency does not suit. Nothing is raised
// for a misfit: an empty list afterwards means that all fit.
void TPMValidationDSNImpl::ValidateFrequency(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO) {
    std::string frequency = DAOFQuote.LmrQuoteFrequency();
    // A quote with no frequency yet is judged as a monthly one.
    if (frequency.empty()) frequency = "M";
    const std::int32_t package = DAOFQuote.PackageCode();
    // One message serves all entries, so it is fetched once, ahead of the walk.
    const std::string message = TKPMErrorLookupServiceRSK::GetErrorMsg("PM0165");
    TListVisitor visit;
    visit.Benefit = [&] {
        const std::string code = DAOFQuote.BenefitDescription();
        // "RFTS" is let through before the payment rules are queried. The exemption holds for
        // benefits; the rider visitor below has none.
        if (code == "RFTS" || FrequencyAllowed(package, code, ruleparts::FundingOptionOrStandard(DAOFQuote), frequency)) return;
        AppendInvalidBenefit(DAOFQuote, ListDAO, "M", message, DAOFQuote.LifeAssuredSeqNo(),
                             DAOFQuote.GetLifeAssuredDescription(), DAOFQuote.BenefitSeqNo(), "", code);
    };
    visit.Rider = [&] {
        const std::string code = DAOFQuote.RiderBenefitDescription();
        if (FrequencyAllowed(package, code, ruleparts::FundingOptionOrStandard(DAOFQuote), frequency)) return;
        AppendInvalidBenefit(DAOFQuote, ListDAO, "S", message, DAOFQuote.LifeAssuredSeqNo(),
                             DAOFQuote.GetLifeAssuredDescription(), DAOFQuote.BenefitSeqNo(),
                             DAOFQuote.RiderBenefitSeqNo(), code);
    };
    WalkForList(DAOFQuote, ListDAO, visit);
}

void TPMValidationDSNImpl::ValidateBenefitsForSameApplicantAndInsuredLifeReq(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                             TAnyDBTable& ListDAO) {
    // An empty life number stands for all lives.
    ValidateBenefitsForSameApplicantAndInsuredLifeReq(DAOFQuote, ListDAO, "");
}

// Lists the benefits and riders whose policyholder must be the insured life but is not. Given a
// CurLifeSeq, it checks that life alone, yet the list is still emptied first, so findings on other
// lives from an earlier run are gone.
void TPMValidationDSNImpl::ValidateBenefitsForSameApplicantAndInsuredLifeReq(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                             TAnyDBTable& ListDAO,
                                                                             const std::string& CurLifeSeq) {
    // The tax status and the conforming mark belong to the quote rather than to a life, so one
    // reading serves the whole walk.
    const std::string taxStatus = DAOFQuote.TaxStatus();
    const std::string policyConforming = DAOFQuote.PolicyConforming();
    const std::string message = TKPMErrorLookupServiceRSK::GetErrorMsg("PM0166");
    bool otherLife = false;  // the visited life is not the main applicant
    // For the main applicant's own life the rule is not asked, since policyholder and insured are
    // then the same.
    auto atFault = [&](const std::string& code) {
        return otherLife &&
               TPMDefinitionDSNImpl::PolicyHolderMustBeSameAsInsuredLife(code, taxStatus, policyConforming, "N");
    };
    TListVisitor visit;
    visit.Life = [&] {
        if (!CurLifeSeq.empty() && DAOFQuote.LifeAssuredSeqNo() != CurLifeSeq) return false;
        // Set again for each life visited, before its benefits and riders are reached; atFault
        // reads it for both.
        otherLife = !DAOFQuote.IsLifeAssuredSameAsMainApplicant();
        return true;
    };
    visit.Benefit = [&] {
        const std::string code = DAOFQuote.BenefitDescription();
        if (!atFault(code)) return;
        AppendInvalidBenefit(DAOFQuote, ListDAO, "M", message, DAOFQuote.LifeAssuredSeqNo(),
                             DAOFQuote.GetLifeAssuredDescription(), DAOFQuote.BenefitSeqNo(), "", code);
    };
    visit.Rider = [&] {
        const std::string code = DAOFQuote.RiderBenefitDescription();
        if (!atFault(code)) return;
        AppendInvalidBenefit(DAOFQuote, ListDAO, "S", message, DAOFQuote.LifeAssuredSeqNo(),
                             DAOFQuote.GetLifeAssuredDescription(), DAOFQuote.BenefitSeqNo(),
                             DAOFQuote.RiderBenefitSeqNo(), code);
    };
    WalkForList(DAOFQuote, ListDAO, visit);
}

}  // namespace vx
