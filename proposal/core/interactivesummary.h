#pragma once
// The interactive discount summary of a priced quote: per insured life and benefit the
// monthly premium and the estimated and guaranteed discounts the interactive option
// brings, then the fixed fees, the totals, the fitness line and the premium after
// discount, as finished texts with a row-type code per row.
#include <memory>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/dbengine.h"
#include "proposal/core/languagetranslator.h"
#include "proposal/core/summarytexts.h"
#include "quotemodel/dataentity.h"

namespace vx {

class TKDesignerQuoteDataEntity;

// What a discount cell shows when the discount does not apply.
inline constexpr const char* kNoDiscount = "-    ";

class TKInteractiveSummaryTable {
public:
    // Row types in ROW_TYPE_INDICATOR: "L" a life, "B" a benefit or funeral dependant,
    // "R" a rider, "PF" policy fee, "MI" interactive fee, "T" totals, "FI" fitness,
    // "DP" premium after discount.
    TKInteractiveSummaryTable(TKDesignerQuoteDataEntity& AQuote, const std::string& ALanguage);
    ~TKInteractiveSummaryTable();
    TKInteractiveSummaryTable(const TKInteractiveSummaryTable&) = delete;
    TKInteractiveSummaryTable& operator=(const TKInteractiveSummaryTable&) = delete;

    // Builds every row on the main thread; the quote's current rows are put back. A
    // failure while the benefit order is made passes on.
    void PopulateCorvaneInteractiveSummaryTable();

    TMemTable& CorvaneInteractiveSummaryDataset() { return *FCorvaneInteractiveSummaryDataset; }
    bool CorvaneInteractiveDiscountInfo1star() const { return FCorvaneInteractiveDiscountInfo1star; }
    bool CorvaneInteractiveDiscountInfo2star() const { return FCorvaneInteractiveDiscountInfo2star; }
    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetQuoteDAO(TKDesignerQuoteDataEntity* Quote) { FQuote = Quote; }
    TAnyDBTable* CachedIllustrativeValuesList() const { return FMainIllustrativeValuesList; }
    void SetCachedIllustrativeValuesList(TAnyDBTable* List) { FMainIllustrativeValuesList = List; }

    // Money as every other page writes it, the symbol straight before the amount ("R1 234,50"); empty at 0 or below.
    static std::string FormatAmount(double Amount);
    // A fee row's amount in the same form, also when the fee is nothing ("R 0,00").
    static std::string FormatFee(double Amount);
    // "12,50%"; empty at 0 or below.
    static std::string FormatPercentage(double Value);

private:
    static std::string MoneyCell(double Amount);

    struct TRow {
        std::string Type, Description, Premium;
        std::string EstimatedPerc, EstimatedAmount, GuaranteedPerc, GuaranteedOption, GuaranteedAmount;
        std::string LifeSeqNo, SubLifeSeqNo, BenefitSeqNo, SeqNo;
        bool HasRider = false, HasRiderSet = false;
        bool Bold = false, BoldSet = true, ShowArrow = false;
        int Indent = 0;
    };
    void DefineFields();
    void AddRow(const TRow& Row);
    void AddInteractiveBenefitRows(const summary::TBenefitOrderEntry& Entry);
    void AddFuneralDependantRows();
    void AddInteractiveRiderRows();
    void SetDiscountColumns(TRow& Row);
    void AddInteractiveFooterRows();
    std::string Translate(std::string_view Key) const { return FLanguageTranslator->GetTranslatedText(Key); }
    static TRow Typed(const char* Type, int Indent, bool Bold, bool ShowArrow);

    std::unique_ptr<TPMValuesDSNImpl> ValuesDSN;
    TKDesignerQuoteDataEntity* FQuote;
    TMemTableHandle FCorvaneInteractiveSummaryDataset;
    std::vector<summary::TBenefitOrderEntry> FSortBenefits;
    TAnyDBTable* FMainIllustrativeValuesList = nullptr;
    std::unique_ptr<TAnyDBTable> FBoosterListDAO;
    bool FCorvaneInteractiveDiscountInfo1star = false;
    bool FCorvaneInteractiveDiscountInfo2star = false;
    std::string FLanguage;
    std::string FPreviousLifeCodes;
    std::unique_ptr<TKLanguageTranslator> FLanguageTranslator;
    std::unique_ptr<summary::TSummaryTexts> texts_;
};

}  // namespace vx
