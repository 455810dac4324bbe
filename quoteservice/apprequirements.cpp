// The application requirements list and the minimum premium after discount.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx {

namespace {

bool IsOrderDigit(char c) { return c >= '0' && c <= '9'; }

// The order digit of a requirement text; 0 when it holds none.
char RequirementOrder(const std::string& text) {
    if (text.empty()) return 0;
    // A digit at the end wins over earlier ones, otherwise the first digit found counts: "Page 3
    // of 5" gives '5' and "3 pages" gives '3'. One character is taken, so "Item 12" gives '2'.
    if (IsOrderDigit(text.back())) return text.back();
    const auto digit = std::find_if(text.begin(), text.end(), IsOrderDigit);
    return digit == text.end() ? 0 : *digit;
}

}  // namespace

// Reads the current life and benefit rows, so the answer must be asked again whenever the walk
// moves to another benefit.
std::string TKLumoraQuoteService::RequirementsInteractiveFlag() const {
    return FQuote->LifeAssuredInteractiveOption() == 1 && FQuote->IsCurrentBenefitCorvaneInteractive() ? "Y" : "N";
}

void TKLumoraQuoteService::GetAppRequirements(TStringList* AAppSections, const std::string& ALanguage) {
    // In both cases the list is left as it came in, not emptied.
    if (!AAppSections || FQuote->IsNotMainLife()) return;
    TKDesignerQuoteDataEntity& quote = *FQuote;
    AAppSections->Clear();
    const std::string source = quote.ApplicationSource();
    TBookmark lr, la, benefit, rider;
    quote.GetAllQuoteBookmarks(lr, la, benefit, rider);
    // A failing query leaves the cursors where the walk was.
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = quote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            // Taken before the rider walk and shared by the riders of this benefit.
            const std::string interactive = RequirementsInteractiveFlag();
            TPMDefinitionDSNImpl::GetAppRequirements(quote, source, quote.BenefitDescription(), interactive, ALanguage,
                                                     AAppSections);
            for (riders.First(); !riders.Eof(); riders.Next())
                TPMDefinitionDSNImpl::GetAppRequirements(quote, source, quote.RiderBenefitDescription(), interactive,
                                                         ALanguage, AAppSections);
        }
    }
    // The positions go back before the bookmarks are freed, and before the membership check below,
    // which reads the current life's option again.
    quote.SetAllQuoteBookmarks(lr, la, benefit, rider);
    quote.FreeAllQuoteBookmarks(lr, la, benefit, rider);
    // The membership entry belongs to no benefit, so its flag rests on the life's option alone,
    // for the life that was current when the method was called.
    if (quote.IsOvalisMainMemberMembership())
        TPMDefinitionDSNImpl::GetAppRequirements(quote, source, RewardsRequirementsTableCode,
                                                 quote.LifeAssuredInteractiveOption() == 1 ? "Y" : "N", ALanguage,
                                                 AAppSections);
    SortAppRequirementsList(AAppSections);
}

// Rebuilds the list as "digit,text" entries: "Proof of income 3" becomes "3,Proof of income 3",
// and a text without a digit is dropped. It expects plain texts, since a second run would put
// another digit in front.
void TKLumoraQuoteService::SortAppRequirementsList(TStringList* AList) {
    if (!AList) return;
    std::vector<std::string> sorted;
    sorted.reserve(static_cast<std::size_t>(AList->Count()));
    for (const std::string& text : AList->Items()) {
        const char order = RequirementOrder(text);
        if (order) sorted.push_back(std::string{order, ','} + text);
    }
    // As a sorted list that ignores duplicates: of entries that compare equal the first stays.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    // Unique compares neighbours only, so it depends on the sort just before it.
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const std::string& a, const std::string& b) { return SameText(a, b); }),
                 sorted.end());
    AList->Clear();
    for (const std::string& entry : sorted) AList->Add(entry);
    // With the comma as separator the order digit reads as the entry's name and the requirement
    // text as its value.
    AList->NameValueSeparator = ',';
}

// The fitness discount counts on both sides. With a total of 1000, guaranteed 100, fitness 50,
// average 120 and specific interactive 30, the sides are 850 and 800, and the result is 800.
double TKLumoraQuoteService::MinimumAfterDiscountPremium() const {
    const TKDesignerQuoteDataEntity& quote = *FQuote;
    const double total = quote.TotalMonthlyPremium();
    const double guaranteed = total - (quote.TotalGuaranteedDiscount() + quote.TotalFitnessDiscount());
    const double average = total - (quote.TotalAverageDiscount() + quote.TotalSpecificInteractiveDiscount() +
                                    quote.TotalFitnessDiscount());
    return std::min(guaranteed, average);
}

}  // namespace vx
