/*
 * Builds the insured-lives list from a quote and carries out the removal of a life. LifeListRows
 * reads the lives, and MergeLifeListRows folds them into the rows already shown. For a removal,
 * ReadLifeRemovalFacts queries the quote, LifeRemovalQuestions turns the facts into questions
 * without touching it, and RemoveInsuredLife makes the change.
 */
#include "quotebuilder/clients/core/insuredlives.h"

#include "platform/dataset.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"

namespace vx::clients {

std::string BenefitCountDetail(int benefits) {
    if (benefits <= 0) return {};
    return Format(benefits == 1 ? "%d Benefit" : "%d Benefits", {benefits});
}

std::vector<TLifeListRow> LifeListRows(TKDesignerQuoteDataEntity& quote,
                                       std::string (*Description)(std::int64_t crmId)) {
    std::vector<TLifeListRow> rows;
    TDataSet* roles = quote.DataSetOf(TQuoteTable::LifeRole);
    if (!roles || roles->RecordCount() == 0) return rows;
    // Taken before First moves the table, since the loop walks the quote's own current row.
    TQuotePositionGuard places(quote);
    for (roles->First(); !roles->Eof(); roles->Next()) {
        TLifeListRow row;
        // The getters take no life as argument: they answer for the row the loop stands on.
        row.CRMID = quote.LifeAssuredCRMClientID();
        row.SeqNo = quote.LifeAssuredSeqNo();
        if (!TryStrToFloat(row.SeqNo, row.SeqNoNumber)) row.SeqNoNumber = 0;
        row.Text = Description ? Description(row.CRMID) : std::string();
        row.Detail = BenefitCountDetail(quote.GetNumberOfBenefits());
        rows.push_back(std::move(row));
    }
    return rows;
}

void MergeLifeListRows(std::vector<TLifeListRow>& shown, const std::vector<TLifeListRow>& lives) {
    for (const TLifeListRow& life : lives) {
        // The search includes rows appended in this call, so a client listed twice in lives yields
        // one row with the later texts.
        auto it = shown.begin();
        while (it != shown.end() && it->CRMID != life.CRMID) ++it;
        if (it == shown.end()) {
            shown.push_back(life);
        } else {
            it->Text = life.Text;
            it->Detail = life.Detail;
        }
    }
}

TLifeRemovalFacts ReadLifeRemovalFacts(TKDesignerQuoteDataEntity& quote) {
    TLifeRemovalFacts f;
    f.PackageCode = quote.PackageCode();
    const std::string life = quote.LifeAssuredSeqNo();
    // The quote is asked about the main applicant just for the student package; otherwise the fact
    // is false.
    f.SameAsMainApplicant = f.PackageCode == kStudentPackage && quote.IsLifeAssuredSameAsMainApplicant();
    f.SecondLifeOnABenefit = quote.IsSecondLifeAssuredOnABenefit(life);
    f.PremiumWaiverLife = quote.IsPremiumWaiverLifeAssured(life);
    return f;
}

std::vector<TLifeRemovalQuestion> LifeRemovalQuestions(const TLifeRemovalFacts& facts, const std::string& itemText) {
    std::vector<TLifeRemovalQuestion> q;
    q.push_back({Format(kDeleteLifeQuestion, {itemText}), false});
    if (facts.PackageCode == kStudentPackage && facts.SameAsMainApplicant)
        q.push_back({std::string(kStudentPackageQuestion), false});
    if (facts.SecondLifeOnABenefit) q.push_back({std::string(kSecondLifeQuestion), false});
    // Of the questions, this one alone carries the flag that RemoveInsuredLife takes as
    // removeSubLifeBenefits.
    if (facts.PremiumWaiverLife) q.push_back({std::string(kPremiumWaiverQuestion), true});
    return q;
}

void RemoveInsuredLife(TKDesignerQuoteDataEntity& quote, const std::string& seqNo, bool removeSubLifeBenefits) {
    // The benefits go first, while the life they refer to is still in the quote.
    if (removeSubLifeBenefits) quote.RemoveBenefitsWithSubLifeAssured(seqNo);
    quote.RemoveLifeAssured(seqNo, false);
}

}  // namespace vx::clients
