/*
 * Fills an in-memory table with the display rows of a quote's benefit and premium summary: life
 * headers, benefits, riders, free covers and totals. Populating it first makes sure the
 * illustrative values exist, then orders the benefits, recreates the table and selects each
 * benefit in turn. The row builders read the life, benefit and rider on which the quote currently
 * stands, so a helper that walks the riders has to return to its starting row before its caller
 * goes on. Longevity totals come from the illustrative values or from a growth formula and serve
 * both the rider rows and the total rows. Amounts and premiums are stored as finished text, so the
 * table is for display and not for further sums.
 */
#include "proposal/core/benefitsummary.h"

#include <algorithm>
#include <cmath>

#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/transactionscope.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/quotehelper.h"

namespace vx {
namespace {

using summary::FormatCover;
using summary::FormatPremium;
using summary::MoneyText;

// Compares through SameText, whereas IsOneOf below needs an exact match including case, so the two
// are not interchangeable.
bool IsIncomeBooster(const std::string& code) {
    for (const char* c : {"IBIP", "IBTP", "IBBP", "IBBS"})
        if (SameText(code, c)) return true;
    return false;
}

// The == here is std::string's, which compares characters and not pointers. An empty code matches
// none of the lists in use, which CalcLongevityDisabilityTotal relies on when no longevity rider
// was found.
bool IsOneOf(const std::string& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == c) return true;
    return false;
}

// The two rows differ in meaning: CalcLongevityDisabilityTotal bases the first six codes on the
// amount of a linked rider and the last six on the main benefit's amount. A new code of the first
// kind must also be added to the list in that method.
const char* const kLongevityDisabilityRiders[] = {"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL",
                                                  "TAXL", "TAYL", "TAZL", "FAXL", "FAYL", "FAZL"};

}  // namespace

// Keeps the address of the quote, not a copy, so the quote must outlive this object.
TKBenefitAndPremiumSummaryTable::TKBenefitAndPremiumSummaryTable(TKDesignerQuoteDataEntity& Quote,
                                                                 const std::string& Language)
    : ValuesDSN(std::make_unique<TPMValuesDSNImpl>(this)),
      FQuote(&Quote),
      FFDBenefitAndPremiumTable(AcquireMemTable()),
      FLanguage(Language) {
    FBoosterList = std::make_unique<TAnyDBTable>("BOOSTERVALUES", "BOOSTERVALUES", "derozi.db3", true);
    FWaitingListDAO = std::make_unique<TAnyDBTable>("TBLFPDWAITPF", "TBLFPDWAITPF", "derozi.db3", true);
    FLanguageTranslator = std::make_unique<TKLanguageTranslator>(Language);
    // Needs the translator from the line above, which is dereferenced here, so the two cannot
    // change places.
    texts_ = std::make_unique<summary::TSummaryTexts>(Quote, Language, *FLanguageTranslator);
    DefineFields();
}

TKBenefitAndPremiumSummaryTable::~TKBenefitAndPremiumSummaryTable() = default;

// Runs from the constructor and again on each populate, so it must cope with a table that is
// already open and defined. It closes the table, drops the old definitions so that no field is
// defined twice, and then creates the data set anew.
void TKBenefitAndPremiumSummaryTable::DefineFields() {
    TMemTable& t = *FFDBenefitAndPremiumTable;
    if (t.Active()) t.Close();
    t.ClearFieldDefs();
    // Amounts and premiums are string fields because they also carry words, such as the translated
    // text for free cover.
    t.AddFieldDef("BENEFIT_DESCRIPTION", TFieldType::ftString, 100);
    t.AddFieldDef("INSURED_AMOUNT", TFieldType::ftString, 30);
    t.AddFieldDef("BENEFIT_TERM", TFieldType::ftString, 20);
    t.AddFieldDef("FUNDING_OPTION", TFieldType::ftString, 30);
    t.AddFieldDef("VOLUNTARY_GROWTH", TFieldType::ftString, 20);
    t.AddFieldDef("GUARANTEE_TERM", TFieldType::ftString, 20);
    t.AddFieldDef("MONTHLY_PREMIUM", TFieldType::ftString, 30);
    // AddRow writes these flags only when they are true, so a reader of the table meets an unset
    // field, not a stored false.
    for (const char* flag : {"BOLD", "SHOW_ARROW", "TAB_ONCE", "TAB_TWICE", "TAPERING"})
        t.AddFieldDef(flag, TFieldType::ftBoolean);
    t.CreateDataSet();
}

void TKBenefitAndPremiumSummaryTable::AddRow(const TRow& Row) {
    TMemTable& t = *FFDBenefitAndPremiumTable;
    t.Append();
    // Append has already opened a new record, so a failure in any assignment or in Post has to
    // cancel it. Otherwise a half-filled row would stay pending in the table. The error still goes
    // to the caller.
    try {
        t.FieldByName("BENEFIT_DESCRIPTION").SetAsString(Row.Description);
        t.FieldByName("INSURED_AMOUNT").SetAsString(Row.Amount);
        t.FieldByName("BENEFIT_TERM").SetAsString(Row.Term);
        t.FieldByName("FUNDING_OPTION").SetAsString(Row.Funding);
        t.FieldByName("VOLUNTARY_GROWTH").SetAsString(Row.Growth);
        t.FieldByName("GUARANTEE_TERM").SetAsString(Row.Guarantee);
        t.FieldByName("MONTHLY_PREMIUM").SetAsString(Row.Premium);
        if (Row.Bold) t.FieldByName("BOLD").SetAsBoolean(true);
        if (Row.ShowArrow) t.FieldByName("SHOW_ARROW").SetAsBoolean(true);
        if (Row.TabOnce) t.FieldByName("TAB_ONCE").SetAsBoolean(true);
        if (Row.TabTwice) t.FieldByName("TAB_TWICE").SetAsBoolean(true);
        if (Row.Tapering) t.FieldByName("TAPERING").SetAsBoolean(true);
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
}

void TKBenefitAndPremiumSummaryTable::PopulateBenefitAndPremiumSummaryTable() {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    // The values are calculated only when a list is attached and holds nothing; a filled list is
    // used as it is. This must come before the rows are built, because
    // CalcLongevityCriticalIllnessTotal reads the list.
    if (FMainIllustrativeValuesList && FMainIllustrativeValuesList->ClientDataSet().IsEmpty()) {
        FMainIllustrativeValuesList->ClientDataSet().EmptyDataSet();
        std::int32_t columns = 0;
        ValuesDSN->CalcIllustrativeValues(quote, *FMainIllustrativeValuesList, *FBoosterList, true, columns);
    }
    BuildSortList();
    DefineFields();
    FFDBenefitAndPremiumTable->EmptyDataSet();
    // The loop below moves the quote to other lives and benefits, so the guard is taken before the
    // first selection.
    TQuotePositionGuard places(quote);
    for (const summary::TBenefitOrderEntry& e : FSortBenefits) {
        // AddBenefitRows takes no arguments and reads the current life and benefit, so both
        // selections must be made before it is called.
        quote.SelectLifeAssured(e.LifeSeqNo);
        quote.SelectBenefit(e.BenefitSeqNo);
        AddBenefitRows();
    }
}

void TKBenefitAndPremiumSummaryTable::BuildSortList() {
    // Emptied outside the try, so that after a failure the list holds only entries of this run and
    // none from an earlier one.
    FSortBenefits.clear();
    try {
        summary::BuildBenefitOrder(*FQuote, FSortBenefits);
    } catch (const std::exception&) {
        // The rows are built from the benefits listed before the failure.
    }
}

// Writes a header only when the life key differs from the last one written, so consecutive
// benefits of the same life share one. The sort order therefore matters: lives in the order A, B,
// A would give A two headers.
void TKBenefitAndPremiumSummaryTable::AddLifeHeaderRow() {
    const std::string key = texts_->LifeHeaderKey();
    if (key == FPreviousLifeCodes) return;
    const std::string text = texts_->LifeHeaderText();
    if (text.empty()) return;
    // Remembered only once there is a text to show. If the text was empty, the next benefit of the
    // same life tries again.
    FPreviousLifeCodes = key;
    TRow row;
    row.Description = text;
    row.Bold = true;
    AddRow(row);
}

// The order of the calls is the order of the rows on the summary: header, benefit, its details,
// free covers, then the riders with their totals.
void TKBenefitAndPremiumSummaryTable::AddBenefitRows() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const std::string code = q.BenefitDescription();
    // Child and extended family funeral benefits start no header of their own and so appear under
    // the one written last.
    if (!q.IsCurrentBenefitExtendedFamilyOrChildFuneral()) AddLifeHeaderRow();

    TRow row;
    row.Description = texts_->MainBenefitDescription();
    row.Amount = FormatCover(q.BenefitInsuredAmount());
    row.Term = texts_->BenefitTermText(code, "M");
    row.Funding = texts_->FundingOptionText(q.BenefitFundingOption());
    row.Growth = texts_->VoluntaryGrowthText();
    row.Guarantee = texts_->GuaranteeTermText(q.DataSetOf(TQuoteTable::Benefits)->FieldByName("guarantee_term").AsString());
    // The premium shown includes the loading: 200 with a loading of 30 appears as 230.
    row.Premium = FormatPremium(q.BenefitMonthlyPremium() + q.BenefitLoadingPremium());
    AddRow(row);

    if (code == "WDFB") AddFuneralDependantRows();
    if (TPMDefinitionDSNImpl::HasWaitingPeriod(q.BenefitTermType())) AddWaitingPeriodRow();
    if (IsOneOf(code, {"TIRP", "GMIT", "WDIB", "BUPP", "BUPS"})) {
        TRow term;
        // The parts are joined without separators, so any space around the number has to come from
        // the translated texts.
        term.Description = Translate("PAYMENT_TERM") +
                           q.DataSetOf(TQuoteTable::Benefits)->FieldByName("BENEFIT_PAYMENT_TERM").AsString() +
                           Translate("MONTHS");
        term.TabOnce = true;
        AddRow(term);
    }
    if (TPMDefinitionDSNImpl::HasTaperingAge(q, "M")) {
        TRow tapering;
        // An age of 0 means that no tapering age is set and is shown in words: 60 gives the label
        // followed by 60, and 0 gives the label followed by the no-tapering text.
        tapering.Description = Translate("TAPERING_AGE") + (q.BenefitTaperingAge() != 0
                                                                 ? std::to_string(q.BenefitTaperingAge())
                                                                 : Translate("NO_TAPERING"));
        tapering.Tapering = true;
        AddRow(tapering);
    }
    // AddFreeCoverRows tests the code again to choose its rows, but this condition decides which
    // main benefits get there at all. A new free cover for another kind of benefit needs a change
    // in both places.
    if (TKDesignerQuoteDataEntity::IsCriticalIllnessBenefit(code) || code == "DMIO" ||
        TPMValidationDSNImpl::IsDisabilityBenefit(code) ||
        TKDesignerQuoteDataEntity::IsComprehensiveADWDisabilityBenefit(code) ||
        TKDesignerQuoteDataEntity::IsADWDisabilityBenefit(code) ||
        TKDesignerQuoteDataEntity::IsComprehensiveLivingBenefit(code) ||
        TKDesignerQuoteDataEntity::IsHomeloanProtector(code) || code == "GMII")
        AddFreeCoverRows(code, "M");
    // Comes last so that the riders and the totals over them stand below all rows of the main
    // benefit itself.
    if (q.CurrentBenefitHasRider()) AddRiderRows();
}

// Adds up to three rows below the family funeral benefit: the spouse, all children together and
// all extended family together. The last two appear only if their share of the premium is above
// zero.
void TKBenefitAndPremiumSummaryTable::AddFuneralDependantRows() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    double kid = 0, family = 0;
    q.GetSplitTotalPremiumsForCurrentFuneralBenefit(kid, family);
    std::string spouse;
    double amount = 0, loading = 0, premium = 0;
    std::int32_t guarantee = 0, title = 0;
    // The spouse's values are used only when the call returns true; until then they hold the empty
    // and zero defaults set above.
    if (q.GetSpouseFuneralData(spouse, amount, loading, premium, guarantee, title)) {
        TRow row;
        row.Description = texts_->BenefitDescriptionText("WDFB", "M") + ": " +
                          (title > 0 ? TPMDefinitionDSNImpl::GetTitleAbrDescr(title, FLanguage) : std::string()) +
                          " " + spouse;
        row.Amount = FormatCover(amount);
        row.Term = texts_->BenefitTermText("WDFB", "M");
        row.Guarantee = std::to_string(guarantee);
        row.Premium = MoneyText(premium + loading, 2);
        AddRow(row);
    }
    if (kid > 0) {
        TRow row;
        row.Description = Translate("FUNERAL_BENEFIT_FOR_CHILD");
        row.Term = Translate("TO_AGE_19_TERM");
        row.Premium = MoneyText(kid, 2);
        AddRow(row);
    }
    if (family > 0) {
        int members = 0;
        {
            // Counting moves through the linked benefits, so the guard lives in its own block and
            // ends before the amount and the row are made up.
            TQuotePositionGuard places(q, true);
            TMemTable& linked = q.Table(TQuoteTable::LinkedBenefits)->ClientDataSet();
            for (linked.First(); !linked.Eof(); linked.Next())
                if (q.LinkedBenefitClientIsExtendedFamily()) ++members;
        }
        TRow row;
        row.Description = Translate("FUNERAL_BENEFIT_FOR_EXTENDED");
        // One row stands for all members, so the default cover is multiplied: three members at
        // 10,000 each show 30,000. The premium beside it is already the total for the family.
        row.Amount = FormatCover(q.DefaultExtendedBenefitInsuredAmount() * members);
        row.Term = Translate("WHOLE_LIFE_TERM");
        row.Premium = MoneyText(family, 2);
        AddRow(row);
    }
}

void TKBenefitAndPremiumSummaryTable::AddWaitingPeriodRow() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    // Copied before the list is filled, because the fill may clear this very field. The search
    // below would otherwise compare against an empty value.
    const std::string waiting = q.DataSetOf(TQuoteTable::Benefits)->FieldByName("waiting_period").AsString();
    {
        // Filling the list may clear a waiting period it does not offer; the summary only
        // reads the quote, so whatever the fill writes is undone.
        TQuoteTransaction readOnly(q, TTransactionOpen::Nested);
        TPMDefinitionDSNImpl::GetListWaitingPeriod(q, *FWaitingListDAO, FLanguage);
    }
    std::string text;
    TMemTable& list = FWaitingListDAO->ClientDataSet();
    // The list belongs to FWaitingListDAO and not to the quote, so it can still be read after the
    // block above has ended. An entry with the right length but no text is passed over and the
    // search goes on; without a match, the row shows the label alone.
    for (list.First(); !list.Eof(); list.Next()) {
        const std::string t = list.FieldByName("WTTXT").AsString();
        if (list.FieldByName("WTLEN").AsString() == waiting && !t.empty()) {
            text = LowerCase(t);
            break;
        }
    }
    TRow row;
    row.Description = Translate("WAITING_PERIOD") + text;
    row.TabOnce = true;
    AddRow(row);
}

// Level "M" stands for the main benefit and "S" for a rider. It selects which test recognises
// critical illness and whose insured amount the child cover is based on. The three groups of rows
// are independent, so one code can receive more than one.
void TKBenefitAndPremiumSummaryTable::AddFreeCoverRows(const std::string& Code, const std::string& Level) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const bool main = Level == "M";
    const bool livingOrHomeLoan = TKDesignerQuoteDataEntity::IsComprehensiveLivingBenefit(Code) ||
                                  TKDesignerQuoteDataEntity::IsHomeloanProtector(Code);
    const bool critical = main ? TKDesignerQuoteDataEntity::IsCriticalIllnessBenefit(Code)
                               : TPMDefinitionDSNImpl::IsCriticalIllnessRiderBenefit(Code);
    const std::string free = Translate("FREE_COVER_PREMIUM");
    if (critical || livingOrHomeLoan) {
        const double amount = main ? q.BenefitInsuredAmount() : q.RiderInsuredAmount();
        TRow row;
        row.Description = Translate("FREE_CHILD_CRITICAL_ILLNESS_COVER");
        row.Amount = FormatCover(FreeChildCriticalIllnessCover(amount, livingOrHomeLoan));
        row.Term = Translate("TO_AGE_18_TERM");
        row.Premium = free;
        row.ShowArrow = true;
        AddRow(row);
        // This asks the main benefit test at rider level too. A rider, or a living or home loan
        // benefit, gets the breadth row only if its code also passes this test; the child cover
        // row above does not require it.
        if (TKDesignerQuoteDataEntity::IsCriticalIllnessBenefit(Code)) {
            TRow breadth;
            breadth.Description = Translate("BREADTH_OF_COVER");
            breadth.Term = texts_->BenefitTermText(Code, Level);
            breadth.Premium = free;
            breadth.ShowArrow = true;
            AddRow(breadth);
        }
    }
    // A benefit with longevity income is left out because AddLongevityEnhancerRows writes the same
    // free cover row for its longevity rider, and it would otherwise appear twice. The booster
    // test looks at the rider the quote currently stands on, whatever the level.
    if ((Code == "DMIO" || Code == "GMII") && !q.CurrentBenefitHasLongevityIncome() &&
        !IsIncomeBooster(q.RiderBenefitDescription()) && !q.BenefitIsWholeLifeIP()) {
        TRow row;
        row.Description = Translate("FREE_INCOME_PROTECTOR_COVER");
        if (main) row.Term = Translate("WHOLE_LIFE_TERM");
        row.Premium = free;
        row.ShowArrow = true;
        AddRow(row);
    }
    // Longevity disability on the benefit suppresses this row, unless the quote also has mortality
    // benefits.
    if ((TKDesignerQuoteDataEntity::HasOwnOccupationDisability(Code) ||
         TKDesignerQuoteDataEntity::IsADWDisabilityBenefit(Code)) &&
        (!q.CurrentBenefitHasLongevityDisability() || q.HasMortalityBenefits())) {
        TRow row;
        row.Description = Translate("FREE_FUNCTIONAL_IMPAIRMENT_COVER");
        row.Premium = free;
        row.ShowArrow = true;
        AddRow(row);
    }
}

// Walks the riders of the current benefit and writes for each its own row, then the notes, totals
// and free covers that belong to it. The helpers called here read the current rider, and those
// that move the rider table go back to their bookmark, without which this loop would skip or
// repeat riders.
void TKBenefitAndPremiumSummaryTable::AddRiderRows() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    const TBookmark place = q.Table(TQuoteTable::RiderBenefits)->GetBookmark();
    const std::string benefit = q.BenefitDescription();
    // Kept across the whole loop: once a linked disability rider is met, a longevity disability
    // rider later in the table finds it set. The order of the riders thus decides whether the
    // linked totals are written.
    std::string linkedDisability;
    try {
        for (riders.First(); !riders.Eof(); riders.Next()) {
            const std::string rider = q.RiderBenefitDescription();
            bool marked = false;
            TRow row;
            row.ShowArrow = true;
            row.Description = texts_->BenefitDescriptionText(rider, "S");
            if (TPMDefinitionDSNImpl::IsPremiumWaiverRiderBenefit(rider))
                row.Description += ": " + q.GetLifeAssuredDescriptionFromCode(q.RiderSubLifeAssuredSeqNo(), 0);
            // For this pair the longevity amount is left blank, and AddLongevityTotalRows and
            // AddLongevityEnhancerRows make the same exception. The three must be kept in step.
            const bool dmioPdio = benefit == "DMIO" && rider == "PDIO";
            // Ordinary riders show their own insured amount, except premium waivers and the five
            // codes listed. For a longevity rider, the first kind the benefit has counts, in the
            // order critical illness, income, disability.
            if (!TPMDefinitionDSNImpl::IsLongevityRider(rider)) {
                if (!IsOneOf(rider, {"SEWF", "SEFF", "SETF", "SAWF", "SATF"}) &&
                    !TPMDefinitionDSNImpl::IsPremiumWaiverRiderBenefit(rider))
                    row.Amount = FormatCover(q.RiderInsuredAmount());
            } else if (q.CurrentBenefitHasLongevityCritical()) {
                row.Amount = FormatCover(CalcLongevityCriticalIllnessTotal(benefit, q.BenefitSeqNo()));
            } else if (q.CurrentBenefitHasLongevityIncome()) {
                // Half of the main benefit's amount: 20,000 gives 10,000. AddLongevityTotalRows
                // uses the same half and must change with it.
                if (!dmioPdio) row.Amount = FormatCover(0.5 * q.BenefitInsuredAmount());
            } else if (q.CurrentBenefitHasLongevityDisability()) {
                const double total = CalcLongevityDisabilityTotal();
                if (!dmioPdio) row.Amount = FormatCover(total);
                // Only this branch sets the mark, so the linked rows further down are written for
                // a longevity disability rider alone.
                marked = true;
            }
            row.Term = texts_->RiderTermText(rider);
            row.Guarantee = q.DataSetOf(TQuoteTable::RiderBenefits)->FieldByName("guarantee_term").AsString();
            row.Premium = FormatPremium(q.RiderMonthlyPremium() + q.RiderLoadingPremium());
            AddRow(row);

            if (IsIncomeBooster(rider)) {
                TRow waiting, payment;
                waiting.Description = Translate("RIDER_WAITING_PERIOD");
                waiting.TabTwice = true;
                payment.Description = Translate("RIDER_PAYMENT_PERIOD");
                payment.TabTwice = true;
                AddRow(waiting);
                AddRow(payment);
            }
            if (TKDesignerQuoteDataEntity::IsBusinessIncomeEnhancer(rider) ||
                TKDesignerQuoteDataEntity::IsIncomeEnhancer(rider))
                AddIncomeEnhancerTotalRows();
            if (q.IsBenefitLinkToLongevityDisability(rider)) linkedDisability = rider;
            // The linked rows already hold the total and the enhancer payment, so the general
            // longevity rows below are skipped. The free covers are added before the continue
            // because it jumps past the call at the end of the loop.
            if (marked && !linkedDisability.empty()) {
                AddLinkedDisabilityRows(linkedDisability);
                AddFreeCoverRows(rider, "S");
                continue;
            }
            if (TPMDefinitionDSNImpl::IsLongevityRider(rider)) {
                // Receives the code of the main benefit, not of the rider, since the totals are
                // built on the main benefit's cover. The rider is read from the current row.
                AddLongevityTotalRows(benefit);
                AddLongevityEnhancerRows(benefit);
            }
            AddFreeCoverRows(rider, "S");
        }
    } catch (...) {
        // The position is restored on failure as well, because the caller's rider row must not
        // depend on how the loop ended.
        q.Table(TQuoteTable::RiderBenefits)->GotoBookmark(place);
        throw;
    }
    q.Table(TQuoteTable::RiderBenefits)->GotoBookmark(place);
}

// Writes one bold total below an enhancer rider, with a title chosen by the main benefit. A
// benefit that matches no title gets no row.
void TKBenefitAndPremiumSummaryTable::AddIncomeEnhancerTotalRows() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const std::string code = q.BenefitDescription();
    std::string key;
    if (TKDesignerQuoteDataEntity::IsBusinessProtector(code))
        key = "TOTAL_BUSINESS_PROTECTION_COVER";
    else if (code == "TIRP")
        key = "TOTAL_TEMPORARY_PROTECTION_COVER";
    else if (code == "DMIO" && !q.CurrentBenefitHasLongevityIncome() && q.RiderBenefitDescription() != "PDIO")
        key = "TOTAL_INCOME_PROTECTION_COVER";
    if (key.empty()) return;
    TRow row;
    row.Description = Translate(key);
    // The cover is the main benefit's alone, while the premium adds benefit and rider with their
    // loadings: 300 + 20 and 50 + 5 give 375.
    row.Amount = FormatCover(q.BenefitInsuredAmount());
    row.Premium = MoneyText(q.BenefitMonthlyPremium() + q.BenefitLoadingPremium() + q.RiderMonthlyPremium() +
                                q.RiderLoadingPremium(),
                            0);
    row.Bold = true;
    AddRow(row);
}

// Moves to the linked rider given by Code and writes the disability total and the enhancer payment
// from its amount. If an error leaves this method early, the handler in AddRiderRows puts the
// rider table back.
void TKBenefitAndPremiumSummaryTable::AddLinkedDisabilityRows(const std::string& Code) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    auto& table = *q.Table(TQuoteTable::RiderBenefits);
    const TBookmark place = table.GetBookmark();
    TMemTable& riders = table.ClientDataSet();
    bool found = false;
    for (riders.First(); !riders.Eof(); riders.Next())
        if (q.RiderBenefitDescription() == Code) {
            found = true;
            break;
        }
    if (found) {
        const double amount = q.RiderInsuredAmount();
        TRow total;
        total.Description = Translate("TOTAL_DISABILITY_PROTECTION_COVER");
        // CalcLongevityDisabilityTotal walks the same table but returns to this row. The next line
        // depends on that, since with true it reads the premium of the current rider.
        total.Amount = FormatCover(amount + CalcLongevityDisabilityTotal());
        total.Premium = LongevityTotalPremium(Code, true);
        total.Bold = true;
        AddRow(total);
        const std::int32_t anb = q.LifeAssuredAgeNextBirthday();
        TRow payment;
        payment.Description = Translate("LONGEVITY_ENHANCER_PAYMENT");
        payment.ShowArrow = true;
        payment.Amount = TPMValuesDSNImpl::CalcLongevityDisabillityOrIPEnhancer(q, amount, anb, q.GetExpiryAge(Code, 1),
                                                                               q.BenefitGrowthOption());
        payment.Premium = Translate("FREE_COVER_PREMIUM");
        AddRow(payment);
    }
    // Back to the longevity rider that AddRiderRows was working on, so that its loop goes on from
    // the right row.
    table.GotoBookmark(place);
}

void TKBenefitAndPremiumSummaryTable::AddLongevityTotalRows(const std::string& Code) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const std::string rider = q.RiderBenefitDescription();
    const bool dmioPdio = Code == "DMIO" && rider == "PDIO";
    if (q.IsBenefitLinkToLongevityCrtitical(Code, 1)) {
        TRow row;
        row.Description = Translate("TOTAL_CRIT_ILLNESS_PROTECTION_COVER");
        const double amount = q.BenefitInsuredAmount();
        // The first term is the free child cover, a tenth of the amount up to 250,000. For
        // 1,000,000 it adds 100,000; for 3,000,000 a tenth would be 300,000, so the cap applies.
        // The longevity total is then added to both.
        row.Amount = MoneyText(std::min(0.1 * amount, 250000.0) + amount +
                                   CalcLongevityCriticalIllnessTotal(Code, q.BenefitSeqNo()),
                               0);
        row.Premium = LongevityTotalPremium(Code, false);
        row.Bold = true;
        AddRow(row);
    }
    if (q.CurrentBenefitHasLongevityIncome() && TPMDefinitionDSNImpl::IsLongevityIncomeProtectorRider(rider) &&
        !dmioPdio) {
        TRow row;
        row.Description = Translate("TOTAL_INCOME_PROTECTION_COVER");
        // The longevity half always counts, the main cover only for DMIO and GMII: 20,000 gives
        // 30,000 for these and 10,000 for other codes.
        double amount = 0.5 * q.BenefitInsuredAmount();
        if (Code == "DMIO" || Code == "GMII") amount += q.BenefitInsuredAmount();
        row.Amount = MoneyText(amount, 0);
        row.Premium = LongevityTotalPremium(Code, false);
        row.Bold = true;
        AddRow(row);
    }
    if (q.IsBenefitLinkToLongevityDisability(Code)) {
        TRow row;
        row.Description = Translate("TOTAL_DISABILITY_PROTECTION_COVER");
        row.Amount = MoneyText(q.BenefitInsuredAmount() + CalcLongevityDisabilityTotal(), 0);
        row.Premium = LongevityTotalPremium(Code, false);
        row.Bold = true;
        AddRow(row);
    }
}

// Adds the rows for what a longevity rider brings without a premium of its own. The conditions
// match those in AddLongevityTotalRows, except that whole life income protection gets no
// conversion or enhancer row here.
void TKBenefitAndPremiumSummaryTable::AddLongevityEnhancerRows(const std::string& Code) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    const std::string rider = q.RiderBenefitDescription();
    const std::string free = Translate("FREE_COVER_PREMIUM");
    const std::int32_t anb = q.LifeAssuredAgeNextBirthday();
    if (q.IsBenefitLinkToLongevityCrtitical(Code, 1)) {
        TRow row;
        row.Description = Translate("LONGEVITY_ENHANCER_PAYMENT");
        row.Amount = TPMValuesDSNImpl::CalcLongevityCriticalIllnessEnhancer(q, q.BenefitInsuredAmount(), anb,
                                                                            q.BenefitGrowthOption());
        row.Premium = free;
        row.ShowArrow = true;
        AddRow(row);
    }
    if (q.CurrentBenefitHasLongevityIncome() && TPMDefinitionDSNImpl::IsLongevityIncomeProtectorRider(rider) &&
        !q.BenefitIsWholeLifeIP()) {
        TRow conversion;
        conversion.Description = Translate("FREE_INCOME_PROTECTOR_COVER");
        conversion.Term = Translate("WHOLE_LIFE_TERM");
        conversion.Premium = free;
        conversion.ShowArrow = true;
        AddRow(conversion);
        // The conversion row above is still written for DMIO with PDIO; only the enhancer payment
        // is left out.
        if (!(Code == "DMIO" && rider == "PDIO")) {
            TRow row;
            row.Description = Translate("LONGEVITY_ENHANCER_PAYMENT");
            row.Amount = TPMValuesDSNImpl::CalcLongevityDisabillityOrIPEnhancer(
                q, q.BenefitInsuredAmount(), anb, q.BenefitRetirementAge(), q.BenefitGrowthOption());
            row.Premium = free;
            row.ShowArrow = true;
            AddRow(row);
        }
    }
    if (q.IsBenefitLinkToLongevityDisability(Code)) {
        // The returned total is not needed here; the call sets FTotalCoverLongevityDisability for
        // the current benefit.
        CalcLongevityDisabilityTotal();
        TRow row;
        row.Description = Translate("LONGEVITY_ENHANCER_PAYMENT");
        row.Amount = TPMValuesDSNImpl::CalcLongevityDisabillityOrIPEnhancer(
            q, q.BenefitInsuredAmount(), anb, q.BenefitRetirementAge(), q.BenefitGrowthOption());
        row.Premium = free;
        row.ShowArrow = true;
        AddRow(row);
    }
}

// Adds the premiums of the longevity riders to the base premium, loadings included. Code decides
// where the base goes: T for critical illness, living and home loan benefits, D for DMIO and S for
// disability. A critical illness base of 400 with a CACL rider at 60 gives 460; a DMIO base of 500
// with a longevity income rider at 80 gives 580.
std::string TKBenefitAndPremiumSummaryTable::LongevityTotalPremium(const std::string& Code, bool RiderBase) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    // Must be read before the walk below, because with RiderBase set it depends on the rider that
    // is current at the call.
    const double base = RiderBase ? q.RiderMonthlyPremium() + q.RiderLoadingPremium()
                                  : q.BenefitMonthlyPremium() + q.BenefitLoadingPremium();
    double T = 0, D = 0, S = 0;
    if (TKDesignerQuoteDataEntity::IsCriticalIllnessBenefit(Code) ||
        TKDesignerQuoteDataEntity::IsComprehensiveLivingBenefit(Code) ||
        TKDesignerQuoteDataEntity::IsHomeloanProtector(Code))
        T = base;
    if (Code == "DMIO") D = base;
    if (TPMValidationDSNImpl::IsDisabilityBenefit(Code) ||
        TKDesignerQuoteDataEntity::IsComprehensiveADWDisabilityBenefit(Code) ||
        TKDesignerQuoteDataEntity::IsADWDisabilityBenefit(Code))
        S = base;
    {
        TQuotePositionGuard places(q);
        TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        for (riders.First(); !riders.Eof(); riders.Next()) {
            const std::string rider = q.RiderBenefitDescription();
            const double p = q.RiderMonthlyPremium() + q.RiderLoadingPremium();
            if (rider == "CACL" || rider == "CAEL")
                T = T + p;
            else if (TPMDefinitionDSNImpl::IsLongevityIncomeProtectorRider(rider))
                T = D + p;
            else if (TPMDefinitionDSNImpl::IsLongevityDisabilityRider(rider))
                T = T + p + S;
        }
    }
    return MoneyText(T, 2);
}

// A tenth of the amount up to a cap: 2,000,000 gives 200,000, but only 125,000 for living and home
// loan benefits. The caps are reached at 2,500,000 and 1,250,000.
double TKBenefitAndPremiumSummaryTable::FreeChildCriticalIllnessCover(double Amount, bool LivingOrHomeLoan) {
    return std::min(0.1 * Amount, LivingOrHomeLoan ? 125000.0 : 250000.0);
}

// Years pairs a policy year with the sum assured in it. Year h - 1 has to stand before year h in
// the list, because the last step uses the sum remembered from it.
double TKBenefitAndPremiumSummaryTable::LongevityCriticalIllnessTotal(
    const std::vector<std::pair<std::int64_t, double>>& Years, std::int32_t AgeNextBirthday) {
    // The last year that counts, at most 25: age 40 gives min(40, 25) = 25 and age 60 gives 20.
    // The closing addition below needs year 25, so it applies only up to age 55.
    const std::int64_t h = std::min(80 - AgeNextBirthday, 25);
    double total = 0, c = 0;
    for (const auto& [d, s] : Years) {
        // Years 6, 11, 16 and 21 each add a tenth of their sum; year 1 also leaves a remainder of
        // 1 and is excluded by name.
        if (d != 1 && d % 5 == 1) total += 0.1 * s;
        if (d == h - 1) c = s;
        // Without the year before the last there is nothing to grow from: no addition.
        if (d == h && d == 25 && c != 0) total += 0.1 * s * s / c;
    }
    return total;
}

// Adds a tenth of the amount, grown by 7% a year, at each fifth year up to age 65. For 100,000 at
// age 50, years 5, 10 and 15 give 14,025.5173 + 19,671.5136 + 27,590.3154 = 61,287.3463. From age
// 61 on there is no fifth year left and the total is 0.
double TKBenefitAndPremiumSummaryTable::LongevityDisabilityTotal(double Amount, std::int32_t AgeNextBirthday) {
    const std::int32_t n = 65 - AgeNextBirthday;
    double total = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (i % 5 == 0) total += RoundToDecimals(0.1 * Amount * std::pow(1.07, i), 4);
    return total;
}

double TKBenefitAndPremiumSummaryTable::CalcLongevityCriticalIllnessTotal(const std::string& Code,
                                                                         const std::string& BenefitSeqNo) {
    TKDesignerQuoteDataEntity& q = *FQuote;
    std::vector<std::pair<std::int64_t, double>> years;
    // Without a list, or without matching rows, years stays empty and the total is 0.
    if (FMainIllustrativeValuesList) {
        const std::string life = q.LifeAssuredSeqNo();
        const TMemTable& list = FMainIllustrativeValuesList->ClientDataSet();
        const int code = list.FieldIndex("MTABLECODE"), bnf = list.FieldIndex("MBNFTSEQNO"),
                  lifeCol = list.FieldIndex("MLIFESEQNO"), dur = list.FieldIndex("MDURATION"),
                  sum = list.FieldIndex("MSUMASSURED");
        // Rows are read by index, so the list's current record does not move. A row must match the
        // table code, benefit and life together, since the list can hold the values of several
        // benefits.
        for (int r = 0; r < list.TotalRowCount(); ++r) {
            const TDataSet::TRow& row = list.StoredRow(r);
            if (row[code].AsString() != Code || row[bnf].AsString() != BenefitSeqNo || row[lifeCol].AsString() != life)
                continue;
            // Empty fields count as 0, so a row without a duration adds nothing at the five-year
            // steps.
            years.emplace_back(row[dur].IsEmptyOrNull() ? 0 : row[dur].AsInteger(),
                               row[sum].IsEmptyOrNull() ? 0 : row[sum].AsFloat());
        }
    }
    const double total = LongevityCriticalIllnessTotal(years, q.LifeAssuredAgeNextBirthday());
    FTotalCoverLongevityCriticalIllness = total;
    return total;
}

// Finds the amount on which the longevity disability cover is based and passes it to
// LongevityDisabilityTotal. It is called from within walks over the same rider table, hence the
// bookmark taken first and restored before the total is worked out.
double TKBenefitAndPremiumSummaryTable::CalcLongevityDisabilityTotal() {
    TKDesignerQuoteDataEntity& q = *FQuote;
    auto& table = *q.Table(TQuoteTable::RiderBenefits);
    const TBookmark place = table.GetBookmark();
    TMemTable& riders = table.ClientDataSet();
    std::string first;
    // The position in the rider table decides which rider counts as first, not the order of the
    // codes in the array.
    for (riders.First(); !riders.Eof() && first.empty(); riders.Next())
        for (const char* c : kLongevityDisabilityRiders)
            if (q.RiderBenefitDescription() == c) {
                first = c;
                break;
            }
    double A = q.BenefitInsuredAmount();
    if (IsOneOf(first, {"TAOL", "TACL", "TADL", "FAAL", "FACL", "FADL"})) {
        // Set to 0 before the search, so a missing linked rider gives a total of 0 and does not
        // fall back on the main benefit's amount.
        A = 0;
        const std::string link = TFQuoteHelper::GetLongevityBenefitLink(first);
        for (riders.First(); !riders.Eof(); riders.Next())
            if (q.RiderBenefitDescription() == link) {
                A = q.RiderInsuredAmount();
                break;
            }
    }
    table.GotoBookmark(place);
    const double total = LongevityDisabilityTotal(A, q.LifeAssuredAgeNextBirthday());
    FTotalCoverLongevityDisability = total;
    return total;
}

}  // namespace vx
