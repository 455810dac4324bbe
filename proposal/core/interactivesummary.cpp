/*
 * Turns a quote into display rows of premiums and discounts: for each benefit in sorted order an
 * optional life header, the benefit itself, its funeral dependants and its riders, then fees,
 * total and the premium after discount. PopulateCorvaneInteractiveSummaryTable drives the run and
 * moves the quote to each life and benefit, so the row builders read whatever is current in
 * FQuote. Typed starts a row, the Format helpers make its texts and AddRow posts it. The last life
 * key and the star flags are members because they outlive a single benefit.
 */
#include "proposal/core/interactivesummary.h"

#include <algorithm>

#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

// The quote is held by plain pointer and not owned, so it must outlive every call that builds
// rows.
TKInteractiveSummaryTable::TKInteractiveSummaryTable(TKDesignerQuoteDataEntity& AQuote, const std::string& ALanguage)
    : ValuesDSN(std::make_unique<TPMValuesDSNImpl>(this)),
      FQuote(&AQuote),
      FCorvaneInteractiveSummaryDataset(AcquireMemTable()),
      FLanguage(ALanguage) {
    FBoosterListDAO = std::make_unique<TAnyDBTable>("BOOSTERVALUES", "BOOSTERVALUES", "derozi.db3", true);
    FLanguageTranslator = std::make_unique<TKLanguageTranslator>(ALanguage);
    // Made after the translator, which it takes by dereferencing the pointer set on the line
    // before.
    texts_ = std::make_unique<summary::TSummaryTexts>(AQuote, ALanguage, *FLanguageTranslator);
}

TKInteractiveSummaryTable::~TKInteractiveSummaryTable() { FQuote = nullptr; }

// Zero and negative amounts give an empty text, which AddRow then leaves out of the row; FormatFee
// is the variant that shows a zero.
std::string TKInteractiveSummaryTable::FormatAmount(double Amount) {
    if (Amount <= 0) return {};
    return MoneyCell(Amount);
}

// A fee is shown even when there is none: zero or a negative amount becomes the currency symbol
// followed by 0.00.
std::string TKInteractiveSummaryTable::FormatFee(double Amount) { return MoneyCell(Amount > 0 ? Amount : 0); }

std::string TKInteractiveSummaryTable::MoneyCell(double Amount) {
    return CurrencySymbolText() + Format("%.2n", {Amount});
}

// Takes a value already in percent, not a fraction: 12.5 gives 12.50%, and zero or less gives an
// empty text.
std::string TKInteractiveSummaryTable::FormatPercentage(double Value) {
    if (Value <= 0) return {};
    return Format("%.2n", {Value}) + "%";
}

void TKInteractiveSummaryTable::DefineFields() {
    TMemTable& t = *FCorvaneInteractiveSummaryDataset;
    // A table left open by an earlier run is emptied and closed before its field definitions are
    // replaced.
    if (t.Active()) {
        t.EmptyDataSet();
        t.Close();
    }
    t.ClearFieldDefs();
    t.AddFieldDef("LifeSeqNo", TFieldType::ftString, 10);
    t.AddFieldDef("SubLifeSeqNo", TFieldType::ftString, 10);
    t.AddFieldDef("BenefitSeqNo", TFieldType::ftString, 10);
    t.AddFieldDef("ROW_TYPE_INDICATOR", TFieldType::ftString, 5);
    t.AddFieldDef("ROW_DESCRIPTION", TFieldType::ftString, 100);
    t.AddFieldDef("MONTHLY_PREMIUM", TFieldType::ftString, 30);
    t.AddFieldDef("ESTIMATED_DISCOUNT_PERCENTAGE", TFieldType::ftString, 10);
    t.AddFieldDef("ESTIMATED_DISCOUNT_AMOUNT", TFieldType::ftString, 30);
    t.AddFieldDef("GUARANTEED_DISCOUNT_PERCENTAGE", TFieldType::ftString, 10);
    t.AddFieldDef("GUARANTEED_DISCOUNT_OPTION", TFieldType::ftString, 50);
    t.AddFieldDef("GUARANTEED_DISCOUNT_AMOUNT", TFieldType::ftString, 30);
    t.AddFieldDef("HAS_RIDER", TFieldType::ftBoolean);
    t.AddFieldDef("SEQ_NO", TFieldType::ftString, 20);
    t.AddFieldDef("BOLD", TFieldType::ftBoolean);
    t.AddFieldDef("SHOW_ARROW", TFieldType::ftBoolean);
    t.AddFieldDef("INDENT_COUNT", TFieldType::ftInteger);
    t.CreateDataSet();
}

// The caller fills in the remaining cells; those it leaves empty are not written by AddRow.
TKInteractiveSummaryTable::TRow TKInteractiveSummaryTable::Typed(const char* Type, int Indent, bool Bold,
                                                                 bool ShowArrow) {
    TRow row;
    row.Type = Type;
    row.Indent = Indent;
    row.Bold = Bold;
    row.ShowArrow = ShowArrow;
    return row;
}

void TKInteractiveSummaryTable::AddRow(const TRow& Row) {
    TMemTable& t = *FCorvaneInteractiveSummaryDataset;
    t.Append();
    // A row is posted even when one of its cells fails.
    try {
        // An empty text leaves the field untouched, so a cell without a value is not stored as an
        // empty string. ROW_DESCRIPTION is the exception and is written even when empty.
        auto text = [&](const char* field, const std::string& value) {
            if (!value.empty()) t.FieldByName(field).SetAsString(value);
        };
        text("LifeSeqNo", Row.LifeSeqNo);
        text("SubLifeSeqNo", Row.SubLifeSeqNo);
        text("BenefitSeqNo", Row.BenefitSeqNo);
        text("ROW_TYPE_INDICATOR", Row.Type);
        t.FieldByName("ROW_DESCRIPTION").SetAsString(Row.Description);
        text("MONTHLY_PREMIUM", Row.Premium);
        text("ESTIMATED_DISCOUNT_PERCENTAGE", Row.EstimatedPerc);
        text("ESTIMATED_DISCOUNT_AMOUNT", Row.EstimatedAmount);
        text("GUARANTEED_DISCOUNT_PERCENTAGE", Row.GuaranteedPerc);
        text("GUARANTEED_DISCOUNT_OPTION", Row.GuaranteedOption);
        text("GUARANTEED_DISCOUNT_AMOUNT", Row.GuaranteedAmount);
        // HAS_RIDER and BOLD are written only when their Set flag is on, which lets a row leave
        // them without a value rather than false.
        if (Row.HasRiderSet) t.FieldByName("HAS_RIDER").SetAsBoolean(Row.HasRider);
        text("SEQ_NO", Row.SeqNo);
        if (Row.BoldSet) t.FieldByName("BOLD").SetAsBoolean(Row.Bold);
        t.FieldByName("SHOW_ARROW").SetAsBoolean(Row.ShowArrow);
        t.FieldByName("INDENT_COUNT").SetAsInteger(Row.Indent);
    } catch (...) {
        // Posting before the rethrow ends the append, so the cells written so far are kept and the
        // table is not left in the middle of an insert.
        t.Post();
        throw;
    }
    t.Post();
}

void TKInteractiveSummaryTable::PopulateCorvaneInteractiveSummaryTable() {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    // The values are worked out only when a list has been given and it holds no row; a filled list
    // is reused as it stands, and without a list the step is skipped.
    if (FMainIllustrativeValuesList && FMainIllustrativeValuesList->ClientDataSet().RecordCount() < 1) {
        FMainIllustrativeValuesList->ClientDataSet().EmptyDataSet();
        std::int32_t columns = 0;
        ValuesDSN->CalcIllustrativeValues(quote, *FMainIllustrativeValuesList, *FBoosterListDAO, true, columns);
    }
    FSortBenefits.clear();
    summary::BuildBenefitOrder(quote, FSortBenefits);
    DefineFields();
    FCorvaneInteractiveSummaryDataset->EmptyDataSet();
    {
        // The guard's scope ends before the footer, so the quote's positions are put back as soon
        // as the benefit loop is done, also when a row builder throws.
        TQuotePositionGuard places(quote);
        for (const summary::TBenefitOrderEntry& e : FSortBenefits) {
            quote.SelectLifeAssured(e.LifeSeqNo);
            quote.SelectBenefit(e.BenefitSeqNo);
            AddInteractiveBenefitRows(e);
        }
    }
    AddInteractiveFooterRows();
}

// Needs the entry's life and benefit to be current in the quote, as the entry itself only supplies
// the sequence numbers of the header row.
void TKInteractiveSummaryTable::AddInteractiveBenefitRows(const summary::TBenefitOrderEntry& Entry) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    if (!q.IsCurrentBenefitExtendedFamilyOrChildFuneral()) {
        const bool second = q.ShowSubLifeName();
        const std::string key = texts_->LifeHeaderKey();
        std::string text;
        // The header appears only when the life key differs from that of the last benefit checked,
        // so consecutive benefits of the same life share one. Funeral benefits for extended family
        // or children skip this block and leave the remembered key alone.
        if (key != FPreviousLifeCodes) {
            text = second ? q.GetLastDeathAndInsuredLifeDescriptionWithTitle(FLanguage)
                          : q.GetLifeAssuredDescriptionWithTitle(FLanguage);
            FPreviousLifeCodes = key;
        }
        if (!Trim(text).empty()) {
            TRow row = Typed("L", 0, true, false);
            row.LifeSeqNo = Entry.LifeSeqNo;
            row.SubLifeSeqNo = Entry.SubLifeSeqNo;
            row.BenefitSeqNo = Entry.BenefitSeqNo;
            row.Description = text;
            AddRow(row);
        }
    }
    TRow row = Typed("B", 1, false, false);
    row.Description = texts_->MainBenefitDescription();
    row.Premium = FormatAmount(q.BenefitMonthlyPremium() + q.BenefitLoadingPremium());
    row.HasRider = q.CurrentBenefitHasRider();
    row.HasRiderSet = true;
    SetDiscountColumns(row);
    AddRow(row);
    if (q.BenefitDescription() == "WDFB") AddFuneralDependantRows();
    if (q.CurrentBenefitHasRider()) AddInteractiveRiderRows();
}

// Adds up to three rows below the main funeral benefit: spouse, children and extended family. The
// children and family premiums come from one split of the benefit's total, and a part that is zero
// gets no row.
void TKInteractiveSummaryTable::AddFuneralDependantRows() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const double loading = q.BenefitLoadingPremium();
    double kid = 0, family = 0;
    q.GetSplitTotalPremiumsForCurrentFuneralBenefit(kid, family);
    std::string spouse;
    double amount = 0, sLoading = 0, premium = 0;
    std::int32_t guarantee = 0, title = 0;
    if (q.GetSpouseFuneralData(spouse, amount, sLoading, premium, guarantee, title)) {
        TRow row = Typed("B", 1, false, false);
        row.Description = texts_->BenefitDescriptionText("WDFB", "M") + ": " +
                          (title > 0 ? TPMDefinitionDSNImpl::GetTitleAbrDescr(title, FLanguage) : std::string()) +
                          " " + spouse;
        row.Premium = FormatAmount(premium + sLoading + loading);
        AddRow(row);
    }
    if (kid > 0) {
        TRow row = Typed("B", 1, false, false);
        row.Description = Translate("FUNERAL_BENEFIT_FOR_CHILD");
        row.Premium = FormatAmount(kid + loading);
        AddRow(row);
    }
    if (family > 0) {
        TRow row = Typed("B", 1, false, false);
        row.Description = Translate("FUNERAL_BENEFIT_FOR_EXTENDED");
        row.Premium = FormatAmount(family + loading);
        AddRow(row);
    }
}

// Walks the rider table itself, because the quote's rider getters read its current record, and
// puts the cursor back at the end or on failure.
void TKInteractiveSummaryTable::AddInteractiveRiderRows() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    auto& table = *q.Table(TQuoteTable::RiderBenefits);
    const TBookmark place = table.GetBookmark();
    TMemTable& riders = table.ClientDataSet();
    auto restore = [&] {
        // The bookmark is read as a record number in four bytes, lowest first: 2, 1, 0, 0 means 2
        // + 256 = 258. A shorter bookmark counts as 0, and a number outside 1 to RecordCount
        // leaves the cursor where it is.
        const int recNo = place.size() >= 4 ? place[0] | (place[1] << 8) | (place[2] << 16) | (place[3] << 24) : 0;
        if (recNo >= 1 && recNo <= riders.RecordCount()) table.GotoBookmark(place);
    };
    try {
        for (riders.First(); !riders.Eof(); riders.Next()) {
            TRow row = Typed("R", 2, false, true);
            // Rider rows carry no BOLD value at all.
            row.BoldSet = false;
            try {
                const std::string rider = q.RiderBenefitDescription();
                row.SeqNo = q.RiderSubLifeAssuredSeqNo();
                row.Description = texts_->BenefitDescriptionText(rider, "S");
                if (TPMDefinitionDSNImpl::IsPremiumWaiverRiderBenefit(rider))
                    row.Description += ": " + q.GetLifeAssuredDescriptionFromCode(q.RiderSubLifeAssuredSeqNo(), 0);
                row.Premium = FormatAmount(q.RiderMonthlyPremium() + q.RiderLoadingPremium());
            } catch (...) {
                // The row is added with the cells filled so far, then the error goes on to the
                // outer handler, which restores the cursor.
                AddRow(row);
                throw;
            }
            AddRow(row);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Fills the five discount cells of the current benefit. They start as the no-discount marker, and
// only an interactive benefit with a positive discount replaces them.
void TKInteractiveSummaryTable::SetDiscountColumns(TRow& Row) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const double nonMedical = q.NonMedicalInteractiveDiscount();
    const double specialOffer = q.BenefitSpecialOfferDiscount();
    const double premiumDiscount = q.BenefitPremiumDiscount();
    const double guarantee = q.BenefitProductGuaranteeDiscount();
    // The guaranteed discount is the largest of the four, not their sum. With 20, 35, 35 and 10 on
    // a total premium of 350 it is 35, shown as 10.00%.
    const double m = std::max({nonMedical, specialOffer, premiumDiscount, guarantee});
    const double total = q.BenefitTotalPremium();
    // A benefit without a premium has no share to show: the percentage cell stays empty.
    auto percentage = [&](double amount) { return total > 0 ? FormatPercentage(amount / total * 100) : std::string(); };
    Row.EstimatedPerc = Row.EstimatedAmount = Row.GuaranteedPerc = Row.GuaranteedOption = Row.GuaranteedAmount =
        kNoDiscount;
    if (q.IsCurrentBenefitCorvaneInteractive()) {
        const double specific = q.BenefitSpecificInteractiveDiscount();
        const double average = q.BenefitAverageDiscount();
        // A specific discount takes precedence over the average one; the two are not added here.
        const double estimated = specific > 0 ? specific : average;
        if (estimated > 0) {
            Row.EstimatedAmount = FormatAmount(estimated);
            Row.EstimatedPerc = percentage(estimated);
        }
        if (m > 0) {
            Row.GuaranteedAmount = FormatAmount(m);
            Row.GuaranteedPerc = percentage(m);
            // Exact comparison works because m is a copy of one of the four values. On a tie the
            // first match names the option, so in the example above the special offer wins over
            // the premium discount.
            if (m == nonMedical)
                Row.GuaranteedOption = "Interactive Non-Medical";
            else if (m == specialOffer)
                Row.GuaranteedOption = "Lumora Special Discount";
            else if (m == premiumDiscount)
                Row.GuaranteedOption = "Ovalis Discount";
            else
                Row.GuaranteedOption = "Suretyship";
        }
    }
    // Set afresh for each benefit, whereas the one-star flag below is only ever raised, so a later
    // benefit without riders does not lower it.
    FCorvaneInteractiveDiscountInfo2star = CountryState().CurrentCountry == 0 && !q.IsOvalisPulsewiseAvailable();
    if (q.CurrentBenefitHasRider()) {
        // With riders present, the cells that hold a real discount get a star; those still showing
        // the marker stay plain.
        if (Row.EstimatedAmount != kNoDiscount) {
            Row.EstimatedPerc += " *";
            FCorvaneInteractiveDiscountInfo1star = true;
        }
        if (Row.GuaranteedAmount != kNoDiscount) {
            Row.GuaranteedPerc += " *";
            Row.GuaranteedOption += " *";
            FCorvaneInteractiveDiscountInfo1star = true;
        }
    }
}

// Uses the quote's totals rather than adding up the rows, so it does not depend on which benefit
// is current.
void TKInteractiveSummaryTable::AddInteractiveFooterRows() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TRow fee = Typed("PF", 0, false, false);
    fee.Description = Translate("POLICY_FEE");
    // The quote's own fees, so that the rows above the total add up to it.
    fee.Premium = FormatFee(q.PolicyFee());
    AddRow(fee);
    TRow interactive = Typed("MI", 0, false, false);
    interactive.Description = Translate("CORVANE_INTERACTIVE_FEE");
    interactive.Premium = FormatFee(q.ValueAdds());
    AddRow(interactive);

    const double monthly = q.TotalMonthlyPremium();
    const double average = q.TotalAverageDiscount();
    const double specific = q.TotalSpecificInteractiveDiscount();
    const double guaranteed = q.TotalGuaranteedDiscount();
    const double fitness = q.TotalFitnessDiscount();
    TRow total = Typed("T", 0, false, false);
    total.Description = Translate("TOTAL");
    total.Premium = FormatAmount(monthly);
    // Unlike a benefit row, the total adds the average and specific discounts, since some benefits
    // may have one and some the other.
    total.EstimatedAmount = average + specific > 0 ? FormatAmount(average + specific) : kNoDiscount;
    total.GuaranteedAmount = guaranteed > 0 ? FormatAmount(guaranteed) : kNoDiscount;
    AddRow(total);

    const bool pulsewise = q.IsOvalisPulsewiseAvailable();
    // Tests the same condition as the two-star flag in SetDiscountColumns.
    if (CountryState().CurrentCountry == 0 && !pulsewise) {
        TRow line = Typed("FI", 1, false, false);
        if (fitness <= 0) {
            line.Description = Translate("FITNESS_INFO_NOT_PROVIDED");
            line.EstimatedAmount = line.GuaranteedAmount = kNoDiscount;
        } else {
            line.Description = Translate("FITNESS_INFO_PROVIDED");
            line.EstimatedAmount = line.GuaranteedAmount = FormatAmount(fitness) + " **";
            // Needed when the quote has no benefits, as SetDiscountColumns has then not run.
            FCorvaneInteractiveDiscountInfo2star = true;
        }
        AddRow(line);
    }
    TRow after = Typed("DP", 0, true, false);
    after.Description = Translate("PREMIUM_AFTER_DISCOUNT");
    // Fitness comes off both columns unless pulsewise is available. With a monthly premium of 500,
    // average 30, specific 20, guaranteed 40 and fitness 10, the row shows 440 estimated and 450
    // guaranteed; with pulsewise it shows 450 and 460.
    const double lessFitness = pulsewise ? 0 : fitness;
    after.EstimatedAmount = FormatAmount(monthly - average - specific - lessFitness);
    after.GuaranteedAmount = FormatAmount(monthly - guaranteed - lessFitness);
    AddRow(after);
}

}  // namespace vx
