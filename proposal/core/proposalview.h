#pragma once
// The proposal view without its widgets: the validation and calculation it runs once per
// showing, the texts of its Summary tab and date strip, which tab fills with which busy
// text, and the scale and points of the projections chart.
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
class TValidationsHelper;
class TMemTable;
class TAnyDBTable;

namespace proposal {

// The tabs of the proposal, by index.
enum TReportTab : int {
    tabSummary = 0,
    tabInsuredLives,
    tabBenefits,
    tabInteractiveDiscount,
    tabTotalProjections,
    tabRequirements,
    kReportTabCount
};
inline constexpr const char* kReportTabCaptions[kReportTabCount] = {
    "Summary", "Insured lives", "Benefits", "Interactive discount", "Total projections", "Requirements"};
inline constexpr const char* kReportTabNames[kReportTabCount] = {
    "tabSummary", "tabInsuredLives", "tabBenefits", "tabInteractiveDiscount", "tabTotalProjections", "tabRequirements"};

// A tab item carrying this tag has been filled for the current showing.
inline constexpr int kTabFilledTag = 21931;
// The wait between the busy text and the filling, so that the overlay paints.
inline constexpr int kTabFillerDelayMs = 350;

// What opening a tab shows while its filler waits.
struct TTabLoading {
    bool Fills = false;  // false: nothing to fill, the tab control is enabled at once
    std::string Text;
    bool Animation = false;
};
// The Interactive discount tab fills nothing while it shows the no-interactive panel.
TTabLoading TabLoading(int TabIndex, bool NoInteractivePanelShown);

// The Summary tab's label texts.
struct TSummaryLabels {
    std::string QuoteAlias;       // lblQuoteAlias
    std::string PreparedFor;      // lblSummaryPreparedFor
    std::string TotalPremium;     // lblSummaryTotalPremium
    std::string PremiumAfterDiscount;  // lblSummaryPremiumAfterDiscount
    std::string Frequency;        // lblSummaryTotalPremiumFrequency and its after-discount twin
    std::string ReferenceNo;      // lblSummaryQuoteRefNumber
    std::string PreparedBy;       // lblSummaryPreparedBy
    std::string PreparedByCodes;  // lblSummaryPreparedByCodes
};
// The labels of a quote whose reference is already generated.
TSummaryLabels SummaryLabels(const TKDesignerQuoteDataEntity& Quote, double MinimumAfterDiscountPremium);
std::string PreparedForText(const TKDesignerQuoteDataEntity& Quote);

// The strip below the tabs and the dates above the grids.
struct TReportDates {
    std::string CurrentDate;         // lblReportCurrentDate: "2026-12-17"
    std::string RateDate;            // lblReportRateDate
    std::string PolicyStartingDate;  // lblReportPolicyStartingDate
    std::string QuotationDate;       // lblReportQuotationDate
};
TReportDates ReportDates(const TKDesignerQuoteDataEntity& Quote, TDateTime Today, const std::string& ProgramVersion);
inline constexpr const char* kLoadingDatesText = "Loading...";

// An option policy shows no premium after discount (and never the interactive grid).
bool ShowsPremiumAfterDiscount(const TKDesignerQuoteDataEntity& Quote);
// A life of the quote takes the interactive option; the current rows are put back.
bool AnyLifeInteractive(TKDesignerQuoteDataEntity& Quote);

// The validation of a showing: false without a word for a quote without lives; the
// information of the missing details for lives without benefits; otherwise every life
// and its uncalculated benefits through the rules, which show their own messages. A
// failure leaves the quote on the life and benefit at fault.
bool ValidateProposalQuote(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& Service,
                           TValidationsHelper& Rules);
// Prices the lives and, when the quote has no total yet, totals it and runs the final
// checks; false on any failure (the service's messages are shown).
bool CalculateProposalQuote(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& Service);

// The projection table of the quote into Table (defined and opened here): the
// illustrative values are worked out first when List is empty. A failure is logged
// and leaves the table empty; a failure of the illustration only is logged and the
// build goes on with what the list holds.
void BuildProjections(TKDesignerQuoteDataEntity& Quote, TAnyDBTable& List, TMemTable& Table);

// The chart's value axis: the top rounded up past the largest bar and ten steps.
struct TChartScale {
    double Top = 0;
    double Unit = 0;
};
TChartScale ChartScale(double Largest);

struct TChartPoint {
    std::string Year;
    double Before = 0;  // RiskPBefore
    double After = 0;   // RiskPAfter
};
// The bars of a projection table by year; year 0 is not charted. Largest is the
// highest value of both series.
std::vector<TChartPoint> ChartPoints(TMemTable& Projections, double& Largest);

}  // namespace proposal
}  // namespace vx
