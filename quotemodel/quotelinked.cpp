// How a benefit involves other lives: riders on the current benefit, linked
// benefits on other lives, second lives, and the values read from linked benefits.
#include <functional>

#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"
#include "quotemodel/services.h"

namespace vx {

using quoteinternal::TQuietScope;
using quoteinternal::WriteColumn;

// The product service is asked only for special offer "M". Any other value, an empty one included,
// gives 100 without a lookup. InsertRiderBenefit stores the result as the new rider's
// profit_margin.
double TKDesignerQuoteDataEntity::GetDefaultBenfitProfitPerc(const std::string& BenefitTableCode) {
    if (SpecialOffer() != "M") return 100;
    return ProductDefinitionsService().GetProfitVarnel(IntermediaryCode(), BrokerageCode(), BenefitTableCode);
}

// Adds a rider to the current benefit of the current life. The keys, the number and both
// percentages are worked out before Append, so an exception in one of those calls leaves the rider
// table untouched.
void TKDesignerQuoteDataEntity::InsertRiderBenefit(const std::string& TempCode) {
    const int n = StrToInt(BenefitNumberForNewRiderBenefit());
    const std::string quoteCode = QuoteCode(), life = LifeAssuredSeqNo(), benefit = BenefitSeqNo();
    const double underwriting = GetDefaultBenfitUnderwritingPerc(TempCode);
    const double profit = GetDefaultBenfitProfitPerc(TempCode);
    TMemTable& ds = RiderBenefits->ClientDataSet();
    {
        // The inner block ends this scope before RunCascade is called below: the row-change work
        // waits until the row has its keys, then runs once for the finished rider.
        TQuietScope quiet(RiderBenefits.get());
        ds.Append();
        try {
            ds.FieldByName("quote_code").SetAsString(quoteCode);
            ds.FieldByName("life_assured_seq_no").SetAsString(life);
            ds.FieldByName("benefit_seq_no").SetAsString(benefit);
            ds.FieldByName("seq_no").SetAsString(IntToStr(n));
            ds.FieldByName("temporary_code").SetAsString(TempCode);
            ds.FieldByName("underwriting_percentage").SetAsFloat(underwriting);
            ds.FieldByName("profit_margin").SetAsFloat(profit);
            ds.FieldByName("Insured_amount_entered").SetAsBoolean(false);
            // These four codes start with a waiting period of 1 and a payment term of 3. For other
            // codes the two columns are not written here.
            if (TempCode == "IBIP" || TempCode == "IBTP" || TempCode == "IBBP" || TempCode == "IBBS") {
                ds.FieldByName("WAITING_PERIOD").SetAsInteger(1);
                ds.FieldByName("BENEFIT_PAYMENT_TERM").SetAsInteger(3);
            }
            ds.Post();
        } catch (...) {
            // Cancel drops the half-filled row before the exception goes on to the caller, so the
            // table is not left in the middle of an insert.
            ds.Cancel();
            throw;
        }
    }
    // The rider's qx rows are filtered for the rider that is current now.
    if (!RiderBenefits->IgnoreAfterScrollCallback() && !ds.IsEmpty()) RunCascade(*RiderBenefits);
}

// ---------------------------------------------------------------------------------
// Linked benefits

void TKDesignerQuoteDataEntity::CreateLinkedBenefitOnLife(const std::string& LinkedLANr, const std::string& BDescr,
                                                          const std::string& ARelationship,
                                                          std::string& NewBenefitSeqNo) {
    // Cleared first, so that each early return hands back an empty number, which tells the caller
    // that no benefit was created.
    NewBenefitSeqNo.clear();
    if (!Benefits || !LinkedBenefits) return;
    // Read before the move to the other life. The new benefit stores it as its own second life,
    // which makes the relation readable from both sides.
    const std::string ownerLife = LifeAssuredSeqNo();
    {
        // The guard ends with this block and makes the owner's benefit current again.
        // InsertLinkedBenefitFor depends on that, because it takes the current benefit as the
        // owner of the link. Linked benefits are included because changing the life filters that
        // table anew.
        TQuotePositionGuard guard(*this, true);
        // Without its life the benefit would land on the owner's life.
        if (LinkedLANr.empty() || !SelectLifeAssured(LinkedLANr)) return;
        // The life must be current by now. The setters below and the number read at the end all
        // work on the row that InsertBenefit leaves current.
        InsertBenefit(BDescr);
        SetBenefitType("L");
        SetBenefitDescription(BDescr);
        SetBenefitSubLifeAssuredSeqNo(ownerLife);
        NewBenefitSeqNo = BenefitSeqNo();
    }
    // Suppose life 1 owns benefit 2, and the benefit created on life 3 got number 5. The link row
    // then holds benefit_seq_no 2, client_seq_NO 3 and LINKED_BENEFIT_SEQ_NO 5, while benefit 5
    // names life 1 as its second life.
    InsertLinkedBenefitFor(LinkedLANr, BDescr, NewBenefitSeqNo, ARelationship);
    ReIndexBenefitSequences(true);
}

// Writes the link row under the current benefit, so the owning benefit must be current when this
// is called. ForLife and NewBenSeqNo are stored as given; nothing here checks that such a benefit
// exists.
void TKDesignerQuoteDataEntity::InsertLinkedBenefitFor(const std::string& ForLife, const std::string& BenDescr,
                                                       const std::string& NewBenSeqNo,
                                                       const std::string& ARelationship) {
    if (!LinkedBenefits) return;
    const std::string quoteCode = QuoteCode(), owner = BenefitSeqNo();
    TMemTable& ds = LinkedBenefits->ClientDataSet();
    TQuietScope quiet(LinkedBenefits.get());
    ds.Append();
    try {
        ds.FieldByName("quote_code").SetAsString(quoteCode);
        ds.FieldByName("benefit_seq_no").SetAsString(owner);
        ds.FieldByName("client_seq_NO").SetAsString(ForLife);
        ds.FieldByName("benefit_Description").SetAsString(BenDescr);
        ds.FieldByName("LINKED_BENEFIT_SEQ_NO").SetAsString(NewBenSeqNo);
        // Two descriptions decide the client type; with any other description the column is not
        // written here.
        if (BenDescr == "WDEF") ds.FieldByName("client_type").SetAsString("E");
        else if (BenDescr == "TDCH") ds.FieldByName("client_type").SetAsString("K");
        ds.FieldByName("relationship").SetAsString(ARelationship);
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}

// The cover goes on the current benefit's second life with no relationship text. Without a second
// life the number is empty, and CreateLinkedBenefitOnLife returns before inserting anything.
void TKDesignerQuoteDataEntity::CreateFuneralBenefitOnSubLife() {
    std::string created;
    CreateLinkedBenefitOnLife(BenefitSubLifeAssuredSeqNo(), "WDFB", "", created);
}

// Returns the number of the created benefit, or an empty string when the tables are missing or the
// life could not be selected.
std::string TKDesignerQuoteDataEntity::CreateFuneralBenefitOnNotUnderwrittenLife(const std::string& LifeCode,
                                                                               const std::string& LinkedBenefitDescr,
                                                                               const std::string& ARelationship) {
    std::string created;
    CreateLinkedBenefitOnLife(LifeCode, LinkedBenefitDescr, ARelationship, created);
    return created;
}

// The walk sees the links that the filter shows for the current benefit, so the owner must be
// current. Both the life and the benefit number have to match, because one life may appear in
// several links.
void TKDesignerQuoteDataEntity::RemoveLinkedBenefit(const std::string& LANr, const std::string& BenefitNr,
                                                    bool OnlyMainBenefit) {
    if (LinkedBenefits) {
        TMemTable& links = LinkedBenefits->ClientDataSet();
        for (links.First(); !links.Eof(); links.Next()) {
            if (LinkedBenefitClientSeqNo() != LANr || LinkedBenefitLinkedBenefitSeqNo() != BenefitNr) continue;
            // The link goes first, then the benefit it pointed to. RemoveBenefit works from the
            // parameters, so it needs nothing from the deleted row, and the walk ends here instead
            // of continuing over changed tables.
            links.Delete();
            RemoveBenefit(LANr, BenefitNr, OnlyMainBenefit);
            ClearBenefitCalculatedValues();
            break;
        }
    }
    // Totals are cleared even when no link matched.
    ClearCalculatedTotalValues();
}

// ---------------------------------------------------------------------------------
// Second lives

void TKDesignerQuoteDataEntity::SetSubLifeAssured(const std::string& LANr) {
    // Without a current benefit there is no row to write to, and the call does nothing.
    if (!Benefits || Benefits->ClientDataSet().IsEmpty()) return;
    WriteColumn(Benefits->ClientDataSet(), "sub_life_assured_seq_no", TValue(LANr));
}

void TKDesignerQuoteDataEntity::UpdateSubLifeAssured(const std::string& LANr) {
    // Both old values must be read before SetSubLifeAssured, since the link is searched by the
    // benefit's present second life. On a change from life 2 to life 3, a later search would look
    // for a link to life 3 and miss the cover on life 2.
    const bool funeral = IsCurrentBenefitFuneral();
    std::string previous, linked;
    if (funeral) {
        previous = BenefitSubLifeAssuredSeqNo();
        linked = GetSubLifeLinkedBenefitSeqNo();
    }
    SetSubLifeAssured(LANr);
    // The old spouse's funeral cover goes with the change.
    if (funeral && !previous.empty() && !linked.empty() && previous != LANr) RemoveBenefit(previous, linked, false);
}

void TKDesignerQuoteDataEntity::SetRiderLifeAssured(const std::string& LANr) {
    if (!RiderBenefits || RiderBenefits->ClientDataSet().IsEmpty()) return;
    // Looking up the description walks the life roles, but its position guard brings the tables
    // back, so the writes below reach the rider that was current on entry.
    const std::string description = GetLifeAssuredDescriptionFromCode(LANr, 0);
    WriteColumn(RiderBenefits->ClientDataSet(), "sub_life_assured_seq_no", TValue(LANr));
    SetRiderBenefitSubLifeDetails(description);
}

void TKDesignerQuoteDataEntity::UpdateRiderSubLifeDetailsForLife(const std::string& LANr) {
    if (!LifeRole || !Benefits || !RiderBenefits) return;
    // Made once before the walk, because GetLifeAssuredDescriptionFromCode walks the life roles
    // itself.
    const std::string description = GetLifeAssuredDescriptionFromCode(LANr, 0);
    TQuotePositionGuard guard(*this);
    TMemTable& roles = LifeRole->ClientDataSet();
    TMemTable& benefits = Benefits->ClientDataSet();
    TMemTable& riders = RiderBenefits->ClientDataSet();
    // The nesting relies on the cascade: a step in the roles filters the benefits to that life,
    // and a step in the benefits filters the riders to that benefit. With the cascade switched
    // off, the inner loops would not follow the outer ones.
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            for (riders.First(); !riders.Eof(); riders.Next()) {
                if (RiderSubLifeAssuredSeqNo() != LANr) continue;
                WriteColumn(riders, "sub_life_assured_seq_no", TValue(LANr));
                SetRiderBenefitSubLifeDetails(description);
            }
}

namespace {

// Deletes the riders of every benefit of every life that the test picks, with the
// qx rows of the benefit's riders; every benefit walked loses its calculated values.
void RemoveRidersWhere(TKDesignerQuoteDataEntity& q, const std::function<bool()>& remove) {
    if (!q.Table(TQuoteTable::LifeRole) || !q.Table(TQuoteTable::Benefits) || !q.Table(TQuoteTable::RiderBenefits) ||
        !q.Table(TQuoteTable::LifeAssureds))
        return;
    // Only role and life are bookmarked. Benefit and rider positions are not put back, and the
    // remembered rider may be among the deleted ones.
    const TBookmark role = q.Table(TQuoteTable::LifeRole)->GetBookmark();
    const TBookmark life = q.Table(TQuoteTable::LifeAssureds)->GetBookmark();
    TMemTable& roles = q.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            // There is no step in the loop header, because after Delete the following row is
            // current. With riders 1, 2 and 3 and a match on 2, deleting 2 brings up 3, which is
            // tested next; a further Next would skip it.
            for (riders.First(); !riders.Eof();) {
                if (remove()) {
                    // Must come before the delete: the qx rows are reached through the current
                    // rider, and after the delete another rider is current.
                    q.RemoveRiderQXValues();
                    riders.Delete();
                } else {
                    riders.Next();
                }
            }
            q.ClearBenefitCalculatedValues();
        }
    }
    q.ClearCalculatedTotalValues();
    // The role goes first, since its cascade also moves the lives table.
    q.Table(TQuoteTable::LifeRole)->GotoBookmark(role);
    q.Table(TQuoteTable::LifeAssureds)->GotoBookmark(life);
}

}  // namespace

// Riders are what is deleted here. A benefit whose own second life is LACode stays.
void TKDesignerQuoteDataEntity::RemoveBenefitsWithSubLifeAssured(const std::string& LACode) {
    RemoveRidersWhere(*this, [&] { return RiderSubLifeAssuredSeqNo() == LACode; });
}

void TKDesignerQuoteDataEntity::RemoveRetrenchWaiversWithSubLifeAssured(const std::string& LACode) {
    // The test runs on whichever rider is current in the walk, so the description is read afresh
    // at each call.
    RemoveRidersWhere(*this, [&] {
        const std::string d = RiderBenefitDescription();
        return RiderSubLifeAssuredSeqNo() == LACode && (d == "WROI" || d == "WROL");
    });
}

// ---------------------------------------------------------------------------------
// Values of the second life's linked benefit

std::string TKDesignerQuoteDataEntity::GetSubLifeLinkedBenefitSeqNo() {
    if (!LinkedBenefits) return {};
    const std::string subLife = BenefitSubLifeAssuredSeqNo();
    // The scan moves no table but the links, so one bookmark is enough.
    const TBookmark here = LinkedBenefits->GetBookmark();
    std::string found;
    TMemTable& links = LinkedBenefits->ClientDataSet();
    for (links.First(); !links.Eof(); links.Next()) {
        // The first link to the second life wins; with no such link the result stays empty.
        if (LinkedBenefitClientSeqNo() == subLife) {
            found = LinkedBenefitLinkedBenefitSeqNo();
            break;
        }
    }
    LinkedBenefits->GotoBookmark(here);
    return found;
}

// Makes the second life's linked benefit current; false (tables as they were found
// by the caller's guard) when the life or the benefit is not there.
static bool SelectSecondLifeLinkedBenefit(TKDesignerQuoteDataEntity& q) {
    // Both numbers are read before the life changes, because selecting the second life filters the
    // benefits and the links anew. A false result can come after the life has already moved, so
    // callers need a guard that includes linked benefits.
    const std::string subLife = q.BenefitSubLifeAssuredSeqNo();
    const std::string linked = q.GetSubLifeLinkedBenefitSeqNo();
    if (subLife.empty() || linked.empty() || !q.SelectLifeAssured(subLife)) return false;
    return q.SelectBenefit(linked);
}

bool TKDesignerQuoteDataEntity::GetSubLifeLinkedBenefitValues(double& LinkedInsAmount, double& LinkedPremium,
                                                              double& LinkedLoading,
                                                              std::int16_t& LinkedGuaranteeTerm) {
    // Zeroed first, so a false result comes with zeros and not with the caller's old values.
    LinkedInsAmount = LinkedPremium = LinkedLoading = 0;
    LinkedGuaranteeTerm = 0;
    TQuotePositionGuard guard(*this, true);
    if (!SelectSecondLifeLinkedBenefit(*this)) return false;
    LinkedInsAmount = BenefitInsuredAmount();
    LinkedPremium = BenefitTotalPremium();
    LinkedLoading = BenefitLoadingPremium();
    LinkedGuaranteeTerm = static_cast<std::int16_t>(BenefitGuaranteeTerm());
    return true;
}

void TKDesignerQuoteDataEntity::UpdateSubLifeLinkedBenefit(double LinkedInsAmount, double LinkedPremium,
                                                           double LinkedLoading, std::int16_t LinkedGuaranteeTerm) {
    // The writing counterpart of GetSubLifeLinkedBenefitValues. The setters reach the second
    // life's benefit because it stays current until the guard ends; without a linked benefit
    // nothing is written.
    TQuotePositionGuard guard(*this, true);
    if (!SelectSecondLifeLinkedBenefit(*this)) return;
    SetBenefitInsuredAmount(LinkedInsAmount);
    SetBenefitTotalPremium(LinkedPremium);
    SetBenefitLoadingPremium(LinkedLoading);
    SetBenefitGuaranteeTerm(LinkedGuaranteeTerm);
}

bool TKDesignerQuoteDataEntity::GetSpouseFuneralData(std::string& SpouseDescr, double& SInsAmount, double& SLoading,
                                                     double& SPremium, std::int32_t& SGuarantee,
                                                     std::int32_t& SpouseTitle) {
    TQuotePositionGuard guard(*this, true);
    if (!SelectSubLifeLinkedBenefit()) return false;
    // Everything is read into locals before an output is assigned. If a read throws, or no link is
    // found, the caller's variables keep their values. The premium here is the monthly one, where
    // GetSubLifeLinkedBenefitValues gives the total premium.
    const std::string life = LifeAssuredSeqNo();
    const std::int32_t title = LifeAssuredTitle();
    const double amount = BenefitInsuredAmount(), loading = BenefitLoadingPremium(), premium = BenefitMonthlyPremium();
    const std::int32_t guarantee = BenefitGuaranteeTerm();
    SpouseDescr = GetLifeAssuredDescriptionFromCode(life, 0);
    SpouseTitle = title;
    SInsAmount = amount;
    SLoading = loading;
    SPremium = premium;
    SGuarantee = guarantee;
    return true;
}

// The current funeral benefit's value and those of its linked benefits; with
// zeros counting, one zero makes the total 0.
static double FuneralTotal(TKDesignerQuoteDataEntity& q, bool IgnoreZeroResults,
                           double (TKDesignerQuoteDataEntity::*value)() const) {
    // With 100 on the current benefit and linked values 0 and 50, the result is 150 when zeros are
    // ignored and 0 when they count.
    double total = (q.*value)();
    if (total == 0 && !IgnoreZeroResults) return 0;
    if (!q.Table(TQuoteTable::LinkedBenefits)) return total;
    TQuotePositionGuard guard(q);
    TMemTable& links = q.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
    for (links.First(); !links.Eof(); links.Next()) {
        // Copied before the move below, which changes the filter on the links.
        const std::string life = q.LinkedBenefitClientSeqNo(), benefit = q.LinkedBenefitLinkedBenefitSeqNo();
        bool zero = false;
        {
            // This inner guard has to end before links.Next(): it brings back the owner's links
            // and the place in them, without which the walk would go on in the other life's links.
            TQuotePositionGuard linkedGuard(q, true);
            // A link whose life or benefit cannot be selected adds nothing and does not count as a
            // zero.
            if (q.SelectLifeAssured(life) && q.SelectBenefit(benefit)) {
                const double added = (q.*value)();
                total += added;
                zero = added == 0;
            }
        }
        if (zero && !IgnoreZeroResults) return 0;
    }
    return total;
}

double TKDesignerQuoteDataEntity::GetTotalPremiumsForCurrentFuneralBenefit(bool IgnoreZeroResults) {
    return FuneralTotal(*this, IgnoreZeroResults, &TKDesignerQuoteDataEntity::BenefitTotalPremium);
}

double TKDesignerQuoteDataEntity::GetTotalSumAssuredForCurrentFuneralBenefit(bool IgnoreZeroResults) {
    return FuneralTotal(*this, IgnoreZeroResults, &TKDesignerQuoteDataEntity::BenefitInsuredAmount);
}

}  // namespace vx
