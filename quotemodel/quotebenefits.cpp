// The structure of a quote: adding a main benefit with its defaults and number,
// removing benefits, riders and lives with all that hangs on them, the qx rows the
// engine stores, and the links to child and extended-family benefits.
#include <array>
#include <exception>

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"
#include "quotemodel/services.h"

namespace vx {

using quoteinternal::CellText;
using quoteinternal::StoredTexts;
using quoteinternal::TQuietScope;

namespace {

// Main benefits and riders share this limit, but each kind is counted in its own table.
constexpr int kMaxBenefitNumber = 50;
constexpr const char* kNoFreeNumber = "maximum number of benefits reached";

// The smallest number from 1 to 50 that no row uses; rows whose number is empty are
// deleted on the way (with the table's filter off and its cascade quiet).
std::string NextFreeNumber(TBaseDataEntity& entity) {
    // Slot n stands for number n, so slot 0 stays unused and the array needs 51 places.
    std::array<bool, kMaxBenefitNumber + 1> taken{};
    TMemTable& ds = entity.ClientDataSet();
    bool emptyRows = false;
    for (const std::string& text : StoredTexts(ds, "seq_no")) {
        if (text.empty()) {
            emptyRows = true;
            continue;
        }
        int n = 0;
        // The range test also keeps the index inside the array. A text such as "0", "51" or "abc"
        // blocks no number and its row stays, because the clean-up below looks for empty texts
        // only.
        if (TryStrToInt(Trim(text), n) && n >= 1 && n <= kMaxBenefitNumber) taken[static_cast<std::size_t>(n)] = true;
    }
    if (emptyRows) {
        TQuietScope quiet(&entity);
        const bool filtered = ds.Filtered();
        const int recNo = ds.RecNo();
        ds.SetFiltered(false);
        const int col = ds.FieldIndex("seq_no");
        // Delete leaves the cursor on the row that followed, so Next belongs to the kept rows
        // alone. Stepping after a delete as well would skip a row.
        for (ds.First(); !ds.Eof();) {
            if (CellText(ds.Fields(col).Value()).empty()) ds.Delete();
            else ds.Next();
        }
        // The record number was read under the caller's filter, so that filter has to be back
        // before the number means anything again.
        ds.SetFiltered(filtered);
        ds.First();
        ds.SetRecNo(recNo);
    }
    // Gaps are filled from the bottom: with 1, 2 and 4 in use the answer is "3", and with 1 to 50
    // all in use the loop runs out and the exception follows.
    for (int n = 1; n <= kMaxBenefitNumber; ++n)
        if (!taken[static_cast<std::size_t>(n)]) return IntToStr(n);
    // A second row with a number in use would mix up riders, links and qx rows.
    throw Exception(kNoFreeNumber);
}

// Works on what the current filter shows, so the caller must stand on the right parent row first.
// Rows hidden by the filter stay.
void DeleteVisibleRows(TDataSet& ds) {
    while (!ds.IsEmpty()) ds.Delete();
}

// For tables whose scroll runs no cascade: one pass instead of a refilter per row.
void DeleteVisibleLeafRows(TDataSet& ds) { ds.DeleteVisibleRows(); }

// The columns of a qx table by number, found again when its columns are made anew
// (structure versions are never the same for two structures of any tables).
template <std::size_t N>
struct TQxColumnCache {
    std::uint64_t version = 0;
    std::array<int, N> at{};
    // Callers must pass the same names in the same order on each call of one cache, since a change
    // is noticed by the structure version and not by the names. The returned positions follow the
    // order of the names.
    const std::array<int, N>& For(TDataSet& ds, const std::array<const char*, N>& names) {
        if (version != ds.StructureVersion()) {
            for (std::size_t i = 0; i < N; ++i) at[i] = ds.FieldByName(names[i]).Index();
            // Stored after the lookups, so that a lookup that throws leaves the old version in
            // place and the next call tries again.
            version = ds.StructureVersion();
        }
        return at;
    }
};

// qx failures are logged with the operation and raised again.
template <class F>
void QxStep(const char* operation, F&& step) {
    // The exception goes on to the caller unchanged; logging does not replace handling. Anything
    // not derived from std::exception passes through without a log line.
    try {
        step();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(") + operation + ") " + e.what());
        throw;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Numbers and insertion

std::string TKDesignerQuoteDataEntity::BenefitNumberForNewBenefit() {
    if (!Benefits) throw Exception("The quote has no tables: InitializeDAO has not run");
    return NextFreeNumber(*Benefits);
}

// Riders are counted apart from the main benefits, so a rider may carry the same number as a
// benefit. The rider qx rows therefore hold both numbers, in separate columns.
std::string TKDesignerQuoteDataEntity::BenefitNumberForNewRiderBenefit() {
    if (!RiderBenefits) throw Exception("The quote has no tables: InitializeDAO has not run");
    return NextFreeNumber(*RiderBenefits);
}

// The product definitions are asked for special offer "M" alone; under any other offer the benefit
// starts at the full 100 percent.
double TKDesignerQuoteDataEntity::GetDefaultBenfitUnderwritingPerc(const std::string& BenefitTableCode) {
    if (SpecialOffer() != "M") return 100;
    return ProductDefinitionsService().GetUnderwritingVarnel(IntermediaryCode(), BrokerageCode(), BenefitTableCode);
}

// Depends on special offer "M" in the same way as the underwriting default. InsertBenefit stores
// the result in profit_margin.
double TKDesignerQuoteDataEntity::GetDefaultBenefitProfitPerc(const std::string& BenefitTableCode) {
    if (SpecialOffer() != "M") return 100;
    return ProductDefinitionsService().GetProfitVarnel(IntermediaryCode(), BrokerageCode(), BenefitTableCode);
}

namespace {

// The commission defaults of a new benefit. For retirement annuities and the
// investment benefit the up-front share is taken from the maximum before the maximum
// is set, so it comes out of an empty value; the product rules state it so.
void SetDefaultCommission(TDataSet& row, const std::string& TempCode) {
    IProductDefinitions& pd = ProductDefinitionsService();
    const bool annuityOrInvestment = pd.isRecurringRetiremntAnnuityBenefit(TempCode) ||
                                     pd.IsSingleRetirementAnnuityBenefit(TempCode) ||
                                     pd.IsInvestmentBenefit(TempCode);
    if (!annuityOrInvestment) {
        // The two shares always add up to 100: an up-front default of 40 leaves 60 for
        // as-and-when.
        const double upfront = pd.GetCommissionUpfrontDefaultPercentage();
        row.FieldByName("commission_up_front").SetAsFloat(upfront);
        row.FieldByName("commission_as_and_when").SetAsFloat(100 - upfront);
        row.FieldByName("TRF_PENALTY").SetAsString("No");
        // Code "DLM" takes its maximum from the entry for "WDLM"; the other codes on this branch
        // get a flat 100.
        row.FieldByName("commission_maximum")
            .SetAsFloat(TempCode == "DLM" ? pd.BenefitCommissionMaximum("WDLM", "") : 100.0);
    } else {
        // This is a reference to the live field, so its number is copied into before while the
        // column still has its old content. A null counts as 0.
        const TField& maximum = row.FieldByName("commission_maximum");
        const double before = maximum.IsNull() ? 0.0 : maximum.AsFloat();
        row.FieldByName("commission_up_front").SetAsFloat(pd.BenefitCommissionUpfront(TempCode, before));
        row.FieldByName("TRF_PENALTY").SetAsString("");
        row.FieldByName("commission_maximum").SetAsFloat(pd.BenefitCommissionMaximum(TempCode, "COMRSP1"));
    }
}

}  // namespace

// Adds a main benefit for the current life and returns its number. Whatever can fail outside the
// row itself, such as a missing free number or a product lookup, is done before Append, so such a
// failure leaves no half-filled row behind.
std::string TKDesignerQuoteDataEntity::InsertBenefit(const std::string& TempCode) {
    // Must come before Append: the search deletes rows without a number and moves the cursor, and
    // the fresh row has no number yet.
    const std::string n = BenefitNumberForNewBenefit();
    const std::string quoteCode = QuoteCode();
    const std::string life = LifeAssuredSeqNo();
    const double underwriting = GetDefaultBenfitUnderwritingPerc(TempCode);
    const double profit = GetDefaultBenefitProfitPerc(TempCode);
    TMemTable& ds = Benefits->ClientDataSet();
    {
        // The cascade runs once for the finished row, not for the empty one.
        TQuietScope quiet(Benefits.get());
        ds.Append();
        try {
            ds.FieldByName("quote_code").SetAsString(quoteCode);
            ds.FieldByName("life_assured_seq_no").SetAsString(life);
            ds.FieldByName("seq_no").SetAsString(n);
            ds.FieldByName("temporary_code").SetAsString(TempCode);
            ds.FieldByName("access_to_cash").SetAsString("No");
            SetDefaultCommission(ds, TempCode);
            ds.FieldByName("insured_amount_entered").SetAsBoolean(true);
            ds.FieldByName("underwriting_percentage").SetAsFloat(underwriting);
            ds.FieldByName("profit_margin").SetAsFloat(profit);
            ds.FieldByName("NEED_OTHER1_NAME").SetAsString("Other cost 1");
            ds.FieldByName("NEED_OTHER2_NAME").SetAsString("Other cost 2");
            ds.FieldByName("NEED_OTHER3_NAME").SetAsString("Other cost 3");
            // DateOf drops the time of day, so the column holds the plain date.
            ds.FieldByName("PAYMENT_DATE").SetAsDateTime(DateOf(ClockNow()));
            ds.FieldByName("TOTALCOMM").SetAsFloat(5);
            ds.FieldByName("UPFRONTCOMM").SetAsFloat(5);
            ds.FieldByName("KSTI_GUARANTEED_DISCOUNT").SetAsFloat(0);
            ds.FieldByName("BENEFIT_NO").SetAsInteger(-1);
            ds.Post();
        } catch (...) {
            // Takes the unfinished row out again; otherwise the table would stay in insert state
            // with a partly filled row.
            ds.Cancel();
            throw;
        }
    }
    // The quiet scope has ended, so the flag shows the caller's own setting again. A caller that
    // had silenced the table gets no cascade from here either.
    if (!Benefits->IgnoreAfterScrollCallback() && !ds.IsEmpty()) RunCascade(*Benefits);
    ReIndexBenefitSequences(true);
    return n;
}

// ---------------------------------------------------------------------------------
// Removal

void TKDesignerQuoteDataEntity::RemoveCurrentBenefit(bool OnlyMainBenefit) {
    // Everything that hangs on the benefit is found through the current row, so the benefit itself
    // goes last. Deleting it earlier would make the next benefit current, and the remaining steps
    // would strip that one instead.
    if (!Benefits || Benefits->ClientDataSet().IsEmpty()) return;
    RemoveBenefitQXValues();
    // Has to run while the riders still exist, because it returns at once when the rider table
    // shows no row.
    RemoveRiderQXValues();
    {
        // The riders' own cascade would only re-filter the qx rows just removed.
        TQuietScope quiet(RiderBenefits.get());
        DeleteVisibleRows(RiderBenefits->ClientDataSet());
    }
    // With OnlyMainBenefit set, the linked benefits and the links pointing here are left alone.
    // RemoveLinkedBenefits passes true, which stops one removal from spreading along a chain of
    // links.
    if (!OnlyMainBenefit) {
        RemoveLinkedBenefits();
        RemoveLinksToBenefit(BenefitSeqNo());
    }
    Benefits->ClientDataSet().Delete();
}

// Removes a benefit by life and number, wherever the cursors stand, and then returns to the rows
// that were current before. An unknown life or number removes nothing, but the totals are cleared
// all the same.
void TKDesignerQuoteDataEntity::RemoveBenefit(const std::string& LANr, const std::string& BenefitNr,
                                              bool OnlyMainBenefit) {
    if (!LifeRole || !Benefits) return;
    // Has to be decided before the walk moves the cursors. If the removed number is the current
    // one, its bookmark would point at a deleted row, so the benefit, link and rider positions are
    // not restored below.
    const bool otherThanCurrent = BenefitNr != BenefitSeqNo();
    TBookmark lr, la, benefit, rider, linked;
    GetAllQuoteBookmarksIncLinkedBenefits(lr, la, benefit, rider, linked);
    TMemTable& roles = LifeRole->ClientDataSet();
    TMemTable& benefits = Benefits->ClientDataSet();
    auto removeFromCurrentLife = [&] {
        // The current benefit is the usual case: no walk is needed to find it.
        if (BenefitSeqNo() == BenefitNr && !benefits.IsEmpty()) RemoveCurrentBenefit(OnlyMainBenefit);
        // A removal already brings the following row under the cursor, so Next is called for kept
        // rows only.
        for (benefits.First(); !benefits.Eof();) {
            if (BenefitSeqNo() == BenefitNr) RemoveCurrentBenefit(OnlyMainBenefit);
            else benefits.Next();
        }
    };
    // When the wanted life is already current, the role cursor is not moved and the tables below
    // it keep their view.
    if (!roles.IsEmpty() && LifeAssuredSeqNo() == LANr) {
        removeFromCurrentLife();
    } else {
        for (roles.First(); !roles.Eof(); roles.Next()) {
            if (LifeAssuredSeqNo() != LANr) continue;
            removeFromCurrentLife();
            // Leaves at the first role row with this life, so later rows with the same number are
            // not visited.
            break;
        }
    }
    // The positions are restored from the outer tables inward, since moving to another life or
    // benefit changes which rows the tables below it show.
    QuoteClientLifeRole->GotoBookmark(lr);
    LifeAssureds->GotoBookmark(la);
    if (otherThanCurrent) {
        Benefits->GotoBookmark(benefit);
        LinkedBenefits->GotoBookmark(linked);
        RiderBenefits->GotoBookmark(rider);
    }
    ClearCalculatedTotalValues();
}

// Works in two passes: first the benefit behind each link is removed, then the link rows
// themselves. Deleting links during the walk would shift the rows under its cursor.
void TKDesignerQuoteDataEntity::RemoveLinkedBenefits() {
    if (!LinkedBenefits) return;
    TMemTable& links = LinkedBenefits->ClientDataSet();
    for (links.First(); !links.Eof(); links.Next()) {
        // RemoveBenefit moves the cursors of lives, benefits and links, so the place in this walk
        // is marked before each call and restored after it.
        TBookmark here = LinkedBenefits->GetBookmark();
        RemoveBenefit(LinkedBenefitClientSeqNo(), LinkedBenefitLinkedBenefitSeqNo(), true);
        LinkedBenefits->GotoBookmark(here);
    }
    DeleteVisibleRows(links);
}

// Goes the other way from RemoveLinkedBenefits: it looks through the benefits of the quote for
// links that point at BenNr and drops those links, while the benefits holding them stay.
void TKDesignerQuoteDataEntity::RemoveLinksToBenefit(const std::string& BenNr) {
    if (!IsLinkedBenefit()) return;
    // RemoveCurrentBenefit deletes the current row right after this call, so the cursors must be
    // back on that benefit when the walk ends.
    TQuotePositionGuard guard(*this);
    TMemTable& roles = LifeRole->ClientDataSet();
    TMemTable& benefits = Benefits->ClientDataSet();
    TMemTable& links = LinkedBenefits->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            for (links.First(); !links.Eof();) {
                if (LinkedBenefitLinkedBenefitSeqNo() != BenNr) {
                    links.Next();
                    continue;
                }
                // The life is compared while the link row still exists, since its number is read
                // from that row. Without this step the benefit would go on naming a second life
                // whose link is gone.
                if (BenefitSubLifeAssuredSeqNo() == LinkedBenefitClientSeqNo()) SetBenefitSubLifeAssuredSeqNo("");
                links.Delete();
            }
        }
    }
}

void TKDesignerQuoteDataEntity::RemoveRiderBenefit(const std::string& LANr, const std::string& BenefitNr,
                                                   const std::string& RiderBenefitNr) {
    if (!LifeRole || !Benefits || !RiderBenefits) return;
    const TBookmark lr = QuoteClientLifeRole->GetBookmark();
    const TBookmark benefit = Benefits->GetBookmark();
    TMemTable& roles = LifeRole->ClientDataSet();
    TMemTable& benefits = Benefits->ClientDataSet();
    TMemTable& riders = RiderBenefits->ClientDataSet();
    bool done = false;
    // The done flag ends both outer loops once the benefit has been found, whether or not it had
    // the wanted rider.
    for (roles.First(); !roles.Eof() && !done; roles.Next()) {
        if (LifeAssuredSeqNo() != LANr) continue;
        for (benefits.First(); !benefits.Eof() && !done; benefits.Next()) {
            if (BenefitSeqNo() != BenefitNr) continue;
            for (riders.First(); !riders.Eof(); riders.Next()) {
                if (RiderBenefitSeqNo() != RiderBenefitNr) continue;
                // Runs before the rider is deleted, as it does nothing once no rider is left. It
                // clears the qx rows of the whole benefit, so the riders that stay lose theirs too
                // until the engine stores them again.
                RemoveRiderQXValues();
                riders.Delete();
                // The delete has already moved the cursor on, so the walk stops here and does not
                // step past the row that moved up.
                break;
            }
            done = true;
        }
    }
    QuoteClientLifeRole->GotoBookmark(lr);
    Benefits->GotoBookmark(benefit);
    ClearCalculatedTotalValues();
}

// Removes the riders of the current benefit. The totals were computed with those riders in them,
// so they go as well.
void TKDesignerQuoteDataEntity::RemoveRiders() {
    if (!RiderBenefits) return;
    DeleteVisibleRows(RiderBenefits->ClientDataSet());
    ClearCalculatedTotalValues();
}

// One walk over the roles does two jobs: benefits of the other lives stop naming LANr as their
// second life, and the role of LANr itself is removed with its benefits and its life.
void TKDesignerQuoteDataEntity::RemoveLifeAssured(const std::string& LANr, bool OnlyMainBenefit) {
    if (!LifeRole || !LifeAssureds || !Benefits) return;
    TMemTable& roles = LifeRole->ClientDataSet();
    TMemTable& lives = LifeAssureds->ClientDataSet();
    TMemTable& benefits = Benefits->ClientDataSet();
    for (roles.First(); !roles.Eof();) {
        if (CellText(roles.FieldByName("QUOTE_CLIENT_SEQ_NO").Value()) != LANr) {
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                // A benefit with linked benefits keeps its second life here, even when that life
                // is the one being removed.
                if (BenefitSubLifeAssuredSeqNo() != LANr || HasLinkedBenefits()) continue;
                SetBenefitSubLifeAssuredSeqNo("");
                // Last-death cover needs the second life that has just been taken away, so the
                // fields that depend on the cover type are emptied and have to be chosen again.
                if (IsCurrentBenefitLastDeath()) ClearCoverTermTypeDependantFields();
            }
            roles.Next();
            continue;
        }
        // Each removal deletes a row, so the count bounds the loop.
        for (int left = benefits.RecordCount(); left > 0 && !benefits.IsEmpty(); --left)
            RemoveCurrentBenefit(OnlyMainBenefit);
        // The number is checked again because the life table has its own cursor; without the check
        // another life could be deleted when the two do not match.
        if (!lives.IsEmpty() && LifeAssuredSeqNo() == LANr) lives.Delete();
        // The role goes last, since the benefits and the life are found through it. There is no
        // Next here, as the delete brings up the following role.
        roles.Delete();
    }
    ClearCalculatedTotalValues();
    // Raised after the tables and totals are settled, so a listener sees the finished state. It
    // also fires when no role matched LANr.
    if (OnLifeAssuredRemoved) OnLifeAssuredRemoved();
}

// ---------------------------------------------------------------------------------
// qx rows

void TKDesignerQuoteDataEntity::InsertBenefitQX(std::int16_t QXnr, double QXValue, double QXValue2,
                                                double QXInactive, double QXInactive2) {
    // The check comes first so that the text is not built for each row when nobody keeps the log.
    if (LogKeepsLines())
        LogIfEnabled(Format("InsertBenefitQX QXValue=%g QXValue2=%g QXInactive=%g QXInactive2=%g",
                            {QXValue, QXValue2, QXInactive, QXInactive2}));
    QxStep("InsertBenefitQX", [&] {
        TMemTable& ds = BenefitQXValues->ClientDataSet();
        // The cache outlives the call, so the names are looked up once per table structure and not
        // once per row. Each thread has its own, which needs no lock.
        thread_local TQxColumnCache<8> columns;
        // The order of this list fixes the meaning of c[0] to c[7] below; a column added here must
        // be added there in the same place.
        const auto& c = columns.For(ds, {"quote_code", "life_assured_seq_no", "benefit_seq_no", "QXNr", "QXValue",
                                          "QXValue2", "QXInactive", "QXInactive2"});
        // The keys are read before Append, so an exception while reading them leaves no open row
        // in the table. The strings are local copies and can be moved into the fields.
        std::string quoteCode = QuoteCode(), life = LifeAssuredSeqNo(), benefit = BenefitSeqNo();
        ds.Append();
        try {
            ds.Fields(c[0]).SetValue(TValue(std::move(quoteCode)));
            ds.Fields(c[1]).SetValue(TValue(std::move(life)));
            ds.Fields(c[2]).SetValue(TValue(std::move(benefit)));
            ds.Fields(c[3]).SetAsInteger(QXnr);
            ds.Fields(c[4]).SetAsFloat(QXValue);
            ds.Fields(c[5]).SetAsFloat(QXValue2);
            ds.Fields(c[6]).SetAsFloat(QXInactive);
            ds.Fields(c[7]).SetAsFloat(QXInactive2);
            ds.Post();
        } catch (...) {
            ds.Cancel();
            throw;
        }
    });
}

// Follows the same steps as InsertBenefitQX, with the rider number as a fourth key and a single
// value. The right rider must be current, since the key is taken from its row.
void TKDesignerQuoteDataEntity::InsertRiderQX(std::int16_t QXnr, double QXValue) {
    if (LogKeepsLines()) LogIfEnabled(Format("InsertRiderQX QXValue=%g", {QXValue}));
    QxStep("InsertRiderQX", [&] {
        TMemTable& ds = RiderQXValues->ClientDataSet();
        thread_local TQxColumnCache<6> columns;
        const auto& c =
            columns.For(ds, {"quote_code", "life_assured_seq_no", "benefit_seq_no", "rider_seq_no", "QXNr", "QXValue"});
        std::string quoteCode = QuoteCode(), life = LifeAssuredSeqNo(), benefit = BenefitSeqNo(),
                    rider = RiderBenefitSeqNo();
        ds.Append();
        try {
            ds.Fields(c[0]).SetValue(TValue(std::move(quoteCode)));
            ds.Fields(c[1]).SetValue(TValue(std::move(life)));
            ds.Fields(c[2]).SetValue(TValue(std::move(benefit)));
            ds.Fields(c[3]).SetValue(TValue(std::move(rider)));
            ds.Fields(c[4]).SetAsInteger(QXnr);
            ds.Fields(c[5]).SetAsFloat(QXValue);
            ds.Post();
        } catch (...) {
            ds.Cancel();
            throw;
        }
    });
}

void TKDesignerQuoteDataEntity::RemoveBenefitQXValues() {
    if (!BenefitQXValues) return;
    QxStep("RemoveBenefitQXValues", [&] { DeleteVisibleLeafRows(BenefitQXValues->ClientDataSet()); });
}

void TKDesignerQuoteDataEntity::RemoveRiderQXValues() {
    if (!RiderBenefits || !RiderQXValues) return;
    QxStep("RemoveRiderQXValues", [&] {
        TMemTable& riders = RiderBenefits->ClientDataSet();
        if (riders.IsEmpty()) return;
        TMemTable& qx = RiderQXValues->ClientDataSet();
        // The single delete further down relies on a qx filter that follows the riders. Without a
        // filter, or with the riders' cascade switched off, the rows visible at each rider are
        // deleted instead and the rider position is restored.
        if (!qx.Filtered() || RiderBenefits->IgnoreAfterScrollCallback()) {
            const TBookmark here = RiderBenefits->GetBookmark();
            for (riders.First(); !riders.Eof(); riders.Next()) DeleteVisibleLeafRows(qx);
            RiderBenefits->GotoBookmark(here);
            return;
        }
        // The qx rows of all riders of the benefit at once: the same rows as a walk
        // over the riders would show one after the other; the rider's view stays.
        const long long life = StrToIntDef(Trim(BenefitLifeAssuredSeqNo()), -1);
        // An empty or unreadable number becomes -1, which NextFreeNumber never gives out, so the
        // delete then finds no benefit with a regular number.
        const long long benefit = StrToIntDef(Trim(BenefitSeqNo()), -1);
        qx.DeleteRowsWhere({{"LIFE_ASSURED_SEQ_NO", TValue(life)}, {"BENEFIT_SEQ_NO", TValue(benefit)}});
    });
}

// ---------------------------------------------------------------------------------
// Links

void TKDesignerQuoteDataEntity::UpdateLinkedBenefitsAccordingToANB() {
    if (!LinkedBenefits) return;
    TMemTable& links = LinkedBenefits->ClientDataSet();
    for (links.First(); !links.Eof(); links.Next()) {
        if (LinkedBenefitLinkedBenefitDescription() == "WDFB") continue;
        // Stays 0 when the life cannot be selected, so such a link is treated as a child's.
        int age = 0;
        {
            // The inner block ends before the writes below, because selecting the life moves the
            // cursors and the setters write to the current link.
            TQuotePositionGuard guard(*this, true);
            if (SelectLifeAssured(LinkedBenefitClientSeqNo())) age = LifeAssuredAgeNextBirthday();
        }
        // The limit is exclusive: 18 gives "TDCH" and "K", 19 gives "WDEF" and "E".
        if (age < 19) {
            SetLinkedBenefitLinkedBenefitDescription("TDCH");
            SetLinkedBenefitClientType("K");
        } else {
            SetLinkedBenefitLinkedBenefitDescription("WDEF");
            SetLinkedBenefitClientType("E");
        }
    }
}

// Returns the current benefit's own premium and puts the linked ones into Kid and Family, which
// are not part of the result. With an own premium of 100, two "TDCH" links of 20 and 15 and one
// "WDEF" of 30, Kid is 35, Family 30 and the result 100.
double TKDesignerQuoteDataEntity::GetSplitTotalPremiumsForCurrentFuneralBenefit(double& Kid, double& Family) {
    Kid = 0;
    Family = 0;
    if (!LinkedBenefits) return 0;
    TMemTable& links = LinkedBenefits->ClientDataSet();
    for (links.First(); !links.Eof(); links.Next()) {
        const std::string code = LinkedBenefitLinkedBenefitDescription();
        double* into = code == "TDCH" ? &Kid : code == "WDEF" ? &Family : nullptr;
        if (!into) continue;
        // Copied before the search, which moves the link cursor these values are read from.
        const std::string life = LinkedBenefitClientSeqNo(), benefit = LinkedBenefitLinkedBenefitSeqNo();
        // Ends with each round, so the link cursor is back in place before the loop calls Next,
        // and the funeral benefit is current again for the return.
        TQuotePositionGuard guard(*this, true);
        // Only the linked benefit itself counts, never whatever row a failed search left current.
        if (SelectLifeAssured(life) && SelectBenefit(benefit)) *into += BenefitTotalPremium();
    }
    return BenefitTotalPremium();
}

}  // namespace vx
