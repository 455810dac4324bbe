/*
 * Works out what the proposal view shows and decides whether it may be shown, leaving the drawing
 * to its caller. Validation walks the quote's lives and benefits with table cursors, and
 * calculation then prices the lives and totals the quote; both report failure as false and let no
 * standard exception out. The label and date builders only read the quote and return finished
 * strings. The projection table is filled from the illustrative values, and the chart points are
 * read back from such a table. The largest value found there is what the chart scale is computed
 * from.
 */
#include "proposal/core/proposalview.h"

#include <algorithm>
#include <cmath>

#include "engine/pmvalues.h"
#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "proposal/core/projectionsengine.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/validationshelper.h"

namespace vx::proposal {

TTabLoading TabLoading(int TabIndex, bool NoInteractivePanelShown) {
    switch (TabIndex) {
        case tabInsuredLives: return {true, "Loading insured lives...", false};
        case tabBenefits: return {true, "Calculating benefits...", true};
        case tabInteractiveDiscount:
            // An empty result has Fills false, the same answer as for the Summary tab and for an
            // index outside the tabs.
            if (NoInteractivePanelShown) return {};
            return {true, "Calculating discounts...", true};
        case tabTotalProjections: return {true, "Calculating projections...", false};
        case tabRequirements: return {true, "Calculating medical requirements...", false};
        default: return {};
    }
}

// Puts one identifying detail after the name: the date of birth if there is one, else the trimmed
// ID, else nothing.
std::string PreparedForText(const TKDesignerQuoteDataEntity& Quote) {
    const std::string first = Quote.ApplicantClientFirstname();
    const std::string surname = Quote.ApplicantClientSurname();
    if (Quote.ApplicantClientDateOfBirth() > 0)
        return Format("%s %s (%s)", {first, surname, DateTimeToStr(Quote.ApplicantClientDateOfBirth(), FormatSettings())});
    const std::string id = Trim(Quote.ApplicantID());
    if (!id.empty()) return Format("%s %s (%s)", {first, surname, id});
    // With one of the names empty the format leaves a blank at an end, and with both empty a lone
    // blank; the trim removes it.
    return Trim(Format("%s %s", {first, surname}));
}

TSummaryLabels SummaryLabels(const TKDesignerQuoteDataEntity& Quote, double MinimumAfterDiscountPremium) {
    TSummaryLabels l;
    l.QuoteAlias = Quote.Alias().empty() ? std::string("Quote name: *not saved yet*") : "Quote name: " + Quote.Alias();
    l.PreparedFor = PreparedForText(Quote);
    l.TotalPremium = Format("%m", {Quote.TotalMonthlyPremium()});
    l.PremiumAfterDiscount = Format("%m", {MinimumAfterDiscountPremium});
    // Any code other than "M", an empty one included, reads as yearly.
    l.Frequency = Quote.LmrQuoteFrequency() == "M" ? "(monthly)" : "(yearly)";
    l.ReferenceNo = Quote.ReferenceNo();
    l.PreparedBy = Quote.IntermediaryName();
    l.PreparedByCodes = Format("(%s %s)", {Quote.IntermediaryCode(), Quote.BrokerageCode()});
    return l;
}

TReportDates ReportDates(const TKDesignerQuoteDataEntity& Quote, TDateTime Today, const std::string& ProgramVersion) {
    const TFormatSettings& fs = FormatSettings();
    TReportDates t;
    // The page's other dates are in the short form; today's date is no exception.
    t.CurrentDate = DateToStr(Today, fs);
    t.RateDate = Format("Version %s Rate Date %s", {Trim(ProgramVersion), DateToStr(Quote.RateDate(), fs)});
    t.PolicyStartingDate = Format("Policy starting date: %s", {DateToStr(Quote.InceptionDate(), fs)});
    t.QuotationDate = Format("Quotation date: %s", {DateToStr(Quote.CreateDate(), fs)});
    return t;
}

bool ShowsPremiumAfterDiscount(const TKDesignerQuoteDataEntity& Quote) {
    const std::int32_t subcode = Quote.InsurableInterestSubcode();
    // The definition is asked only for a positive subcode; a quote with none set counts as no
    // option policy and shows the premium.
    return !(subcode > 0 && TPMDefinitionDSNImpl::IsOptionPolicy(subcode));
}

bool AnyLifeInteractive(TKDesignerQuoteDataEntity& Quote) {
    // The walk moves the life cursor because the option is read from the current life. The guard
    // puts the rows back on the early return as well.
    TQuotePositionGuard places(Quote);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        if (Quote.LifeAssuredInteractiveOption() == 1) return true;
    return false;
}

namespace {

// The walk over every life and its uncalculated benefits; a failure leaves the quote
// where it failed.
bool ValidateLivesAndBenefits(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& Service,
                              TValidationsHelper& Rules) {
    // Compares whole days, so a quote calculated earlier today takes the second branch.
    if (DateOf(Quote.CalculatedDate()) != Date())
        Service.UpdateBenefitsForDateChange(true, false);
    else
        Service.UpdateBenefitsForDateChange(false, true);
    TQuotePositionGuard places(Quote);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = Quote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        if (!Rules.ValidateLifeAssuredPersonalDetail()) {
            // Dismissing the guard keeps the cursors where they stand, so the user lands on the
            // life that failed. Each failing exit of the walk needs this before its return, or the
            // guard would move the quote back.
            places.Dismiss();
            return false;
        }
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            // Skipping calculated benefits means a second showing checks only those that changed
            // or were added.
            if (Quote.IsCurrentBenefitCalculated()) continue;
            // The checks stop at the first that fails, so the later ones neither run nor show
            // their messages for this benefit.
            if (!Rules.BenefitDetailsEntered(false) || !Rules.RiderBenefitDetailsEntered() || !Rules.ValidateBenefit()) {
                places.Dismiss();
                return false;
            }
        }
        // Runs once a life, after its benefits have passed, and only where the current country is
        // 0.
        if (CountryState().CurrentCountry == 0 && !Rules.DoPolicyConformingValidations()) {
            places.Dismiss();
            return false;
        }
    }
    // Needs the whole quote, so it waits until every life has passed on its own.
    if (!Rules.ValidateDependantMainBenefits()) {
        places.Dismiss();
        return false;
    }
    return true;
}

}  // namespace

bool ValidateProposalQuote(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& Service,
                           TValidationsHelper& Rules) {
    try {
        if (Quote.GetNumberOfLifeRoles() == 0) return false;
        // The quote's benefits, not the current life's.
        if (Quote.GetTotalNumberOfBenefits() == 0) {
            std::int16_t field = 0;
            std::string code;
            if (!Service.LifeDetailsEntered(field, code)) {
                // A specific code, when the service gives one, is shown first and the general
                // message follows, so the user can see two dialogs.
                if (!code.empty()) AppMessageDlgFromCode(code, TMsgDlgType::mtInformation);
                AppMessageDlgFromCode("DSNVAL.50", TMsgDlgType::mtInformation);
            } else {
                AppMessageDlgFromCode("DSNVAL.44", TMsgDlgType::mtInformation);
            }
            return false;
        }
        return ValidateLivesAndBenefits(Quote, Service, Rules);
    } catch (const std::exception&) {
        // An exception during the walk leaves the guard undismissed, so the rows are put back,
        // unlike after a failed rule.
        AppMessageDlgFromCode("DAO.1", TMsgDlgType::mtError);
        return false;
    }
}

bool CalculateProposalQuote(TKDesignerQuoteDataEntity& Quote, TKLumoraQuoteService& Service) {
    try {
        std::int16_t field = 0;
        std::string level;
        // Lives are priced before the total is looked at, even for a quote already totalled; such
        // a quote then skips both the totalling and the final validation.
        if (!Service.BenefitCalcsOfLives(field, level, false)) return false;
        // A quote already totalled keeps its totals.
        if (Quote.IsQuoteCalculated()) return true;
        if (!Service.QuoteCalcs(false)) return false;
        return Service.FinalValidateAllBenefits(field, level, false);
    } catch (const std::exception&) {
        return false;
    }
}

void BuildProjections(TKDesignerQuoteDataEntity& Quote, TAnyDBTable& List, TMemTable& Table) {
    try {
        TProjectionsEngineDSN::DefineProjectionFields(Table);
        TAnyDBTable boosters("BOOSTERVALUES", "BOOSTERVALUES", "derozi.db3", true);
        // A list that already holds rows is reused as it is, so a caller wanting fresh values must
        // empty it first.
        if (List.ClientDataSet().IsEmpty()) {
            try {
                TPMValuesDSNImpl values;
                List.ClientDataSet().EmptyDataSet();
                std::int32_t columns = 0;
                values.CalcIllustrativeValues(Quote, List, boosters, true, columns);
            } catch (const std::exception& e) {
                LogMessage(std::string("Exception(CalcIllustrativeValues) ") + e.what());
            }
        }
        TProjectionsEngineDSN::PopulateTotalPolicyPremiums(Quote, List, Table, false);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(CalculateProjections) ") + e.what());
        // The failure may have come before the table was opened, hence the check; emptying it
        // drops rows of a half-finished build.
        if (Table.Active()) Table.EmptyDataSet();
    }
}

TChartScale ChartScale(double Largest) {
    TChartScale s;
    // Rounds down to a thousand after adding 5 percent, then adds a full thousand, so the top
    // stays above the largest bar. For 10000: 10500 becomes 10000, the top is 11000 and the unit
    // 1100. For 0 the top is 1000 and the unit 100, so an empty chart still has an axis.
    s.Top = std::floor(Largest * 1.05 / 1000.0) * 1000.0 + 1000.0;
    s.Unit = std::floor(s.Top / 10.0);
    return s;
}

// Copies the rows out first so they can be sorted by year without touching the table's order; the
// table's cursor is left at the end.
std::vector<TChartPoint> ChartPoints(TMemTable& Projections, double& Largest) {
    struct TRow {
        int Year;
        double Before, After;
    };
    std::vector<TRow> rows;
    for (Projections.First(); !Projections.Eof(); Projections.Next())
        rows.push_back({static_cast<int>(Projections.FieldByName("Year").AsInteger()),
                        Projections.FieldByName("RiskPBefore").AsFloat(),
                        Projections.FieldByName("RiskPAfter").AsFloat()});
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Year < b.Year; });
    // Starting from 0 gives an empty table a largest value of 0 and keeps negative values from
    // lowering it.
    Largest = 0;
    std::vector<TChartPoint> points;
    for (const TRow& r : rows) {
        // Skipped before the maximum is taken, so a high value in year 0 does not stretch the
        // axis.
        if (r.Year == 0) continue;
        Largest = std::max({Largest, r.Before, r.After});
        points.push_back({std::to_string(r.Year), r.Before, r.After});
    }
    return points;
}

}  // namespace vx::proposal
