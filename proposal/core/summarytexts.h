#pragma once
// What the proposal's summary tables share: the order in which a quote's benefits are
// listed, the life header rule, and the texts of amounts, terms, funding, growth and
// guarantees, all finished display text.
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLanguageTranslator;

namespace summary {

// One benefit of the listing order: its life, second life and benefit numbers.
struct TBenefitOrderEntry {
    std::string LifeSeqNo, SubLifeSeqNo, BenefitSeqNo;
};

// Each life's ordinary benefits in quote order, every funeral benefit of the quote
// together where the first one stands, and the last-death benefits at the end; linked
// benefits never. Entries found before a failure stay in Order and the failure passes
// on. The quote's current rows are put back.
void BuildBenefitOrder(TKDesignerQuoteDataEntity& Quote, std::vector<TBenefitOrderEntry>& Order);

// Money: the country's symbol straight before the grouped amount ("R250 000"); a cover
// of exactly 0 is no text, a premium always shows ("R0,00").
std::string FormatCover(double Amount);
std::string FormatPremium(double Amount);
// The symbol and the grouped amount with 0 or 2 decimals, whatever the amount.
std::string MoneyText(double Amount, int Decimals);
// The shortest decimal form in the process format ("7,5").
std::string NumberText(double Value);

// The texts of the current benefit and rider; Translator gives the wording and
// Language is handed to the product-model lookups.
class TSummaryTexts {
public:
    TSummaryTexts(TKDesignerQuoteDataEntity& Quote, const std::string& Language, TKLanguageTranslator& Translator)
        : quote_(Quote), language_(Language), translator_(Translator) {}

    std::string Translate(std::string_view Key) const;

    // The life header of the current benefit: its key ("life" or "life"+"second life")
    // and text (title abbreviation, blank, description; " & " and the second life's
    // for a benefit that names one).
    std::string LifeHeaderKey() const;
    std::string LifeHeaderText() const;
    // The title abbreviation of a life; empty without a title.
    std::string TitleOfLife(const std::string& LifeSeqNo) const;
    // The funeral benefit's row text: its description, ": ", title and the life.
    std::string FuneralLifeText(const std::string& Description) const;

    std::string BenefitDescriptionText(const std::string& Code, std::string_view Level) const;
    // With the business protectors' suffixes for a benefit.
    std::string MainBenefitDescription() const;
    std::string BenefitTermText(const std::string& Code, std::string_view Level) const;
    std::string RiderTermText(const std::string& Code) const;
    std::string FundingOptionText(const std::string& Option) const;
    std::string VoluntaryGrowthText() const;
    std::string GuaranteeTermText(const std::string& ColumnText) const;

private:
    TKDesignerQuoteDataEntity& quote_;
    std::string language_;
    TKLanguageTranslator& translator_;
};

}  // namespace summary
}  // namespace vx
