// Investment charges of a benefit: asset-management fees by premium and fund size,
// the administration charge, the advice percentage and charges, and the guarantee
// charge, rate and fund manager of a portfolio.
#include <exception>
#include <string>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/exceptions.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"
#include "productmodel/access/pmstoredproc.h"

namespace vx {

using pmratesql::BindProductRow;
using pmratesql::ProductRowFilters;

namespace {

// The charge rows of the product row a at the tariff.
const std::string kCharges =
    " from FPDPRDRLPF a, FPDINVCHPF B, FPDRTDRUPF C where a.PRDRTEDTE = C.RDTRTEDTE and B.INVRTEDTE = C.RDTRTEDTE "
    "and a.PRDICHSEQ = B.INVCHSSEQ and ";

// The two asset-management fees of the smallest size band at or above the amount.
void AssetManagementFees(std::string_view sizeColumn, double amount, std::string_view ComVolIndicator,
                         std::string_view FundingOption, std::string_view TableCode, std::int32_t PackageCode,
                         double& before, double& after) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // The column name is joined into the SQL text and used for both the filter and the sort, so
    // callers must pass a fixed column name, never input.
    const std::string size = "B." + std::string(sizeColumn);
    // Each row's size is the upper limit of its band. With limits 500, 1000 and 5000, an amount of
    // 750 reads the 1000 row, and so does 1000 itself; 5001 finds no row and both fees become 0.
    // The ascending sort with limit 1 is what picks the nearest limit.
    q->SetSQL("select B.INVAMFBEX as AMFPercBeforeExitTerm, B.INVAMFAFX as AMFPercAfterExitTerm" + kCharges +
              ProductRowFilters("a") + " and B.INVVOCTAX = :ComVol and B.INVFPRTRM = 0 and " + size +
              " >= :Amount order by " + size + " limit 1");
    BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("ComVol").SetAsString(ComVolIndicator);
    q->ParamByName("Amount").SetAsFloat(amount);
    q->Open();
    // Both fees are read from the same row, and each is rounded to 2 decimals before it reaches
    // the caller or the trace.
    before = RoundToDecimals(pmframe::FirstFloat(*q, "AMFPercBeforeExitTerm"), 2);
    after = RoundToDecimals(pmframe::FirstFloat(*q, "AMFPercAfterExitTerm"), 2);
}

}  // namespace

void TPMDatabaseLookups::LookupPremSzAMFPercBeforeAndAfterExitTerm(std::string_view ComVolIndicator,
                                                                   std::string_view FundingOption,
                                                                   std::string_view TableCode, std::int32_t PackageCode,
                                                                   double Premium,
                                                                   double& PremSzAMFPercBeforeExitTerm,
                                                                   double& PremSzAMFPercAfterExitTerm) {
    // Picks the band by the premium limit column; LookupAMFBeforeAndAfterExitTerm runs the same
    // query on the fund size column.
    AssetManagementFees("INVPRMSIZ", Premium, ComVolIndicator, FundingOption, TableCode, PackageCode,
                        PremSzAMFPercBeforeExitTerm, PremSzAMFPercAfterExitTerm);
    // These two lines use the regional number text, whereas the fund size lookup traces in the
    // application format, so the decimal separator can differ between them.
    LogIfEnabled("AMFPercBeforeExitTerm=" + pmframe::RegionalNumberText(PremSzAMFPercBeforeExitTerm));
    LogIfEnabled("AMFPercAfterExitTerm=" + pmframe::RegionalNumberText(PremSzAMFPercAfterExitTerm));
}

void TPMDatabaseLookups::LookupAMFBeforeAndAfterExitTerm(std::string_view ComVolIndicator,
                                                         std::string_view FundingOption, std::string_view TableCode,
                                                         std::int32_t PackageCode, double FundSize,
                                                         double& FundSzAMFPercBeforeExitTerm,
                                                         double& FundSzAMFPercAfterExitTerm) {
    // FundSize is compared with INVFNDSIZ; a size above the largest limit gives 0 for both
    // percentages.
    AssetManagementFees("INVFNDSIZ", FundSize, ComVolIndicator, FundingOption, TableCode, PackageCode,
                        FundSzAMFPercBeforeExitTerm, FundSzAMFPercAfterExitTerm);
    pmframe::TraceValue("1FundSzAMFPercBeforeExitTerm", FundSzAMFPercBeforeExitTerm);
    pmframe::TraceValue("1FundSzAMFPercAfterExitTerm", FundSzAMFPercAfterExitTerm);
}

double TPMDatabaseLookups::LookupAdministrationCharge(std::string_view TableCode, std::string_view FundingOption,
                                                      std::string_view ComVolIndicator, std::int32_t PackageCode,
                                                      double SP) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // Reads only the rows tabled under term 99 and frequency 99, whereas the asset-management fees
    // use the rows with term 0. The band is again the smallest premium limit at or above SP, and
    // an SP above them all gives 0.
    q->SetSQL("select B.INVPCHADM as AdminCharge" + kCharges + ProductRowFilters("a") +
              " and B.INVVOCTAX = :ComVol and B.INVFPRTRM = 99 and B.INVPRMFRQ = 99 and B.INVPRMSIZ >= :Premium "
              "order by B.INVPRMSIZ limit 1");
    BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("ComVol").SetAsString(ComVolIndicator);
    q->ParamByName("Premium").SetAsFloat(SP);
    q->Open();
    // Rounded to 4 decimals, unlike the asset-management fees, which keep 2.
    return RoundToDecimals(pmframe::FirstFloat(*q, "AdminCharge"), 4);
}

double TPMDatabaseLookups::LookupAVFPercentage(std::string_view FundingOption, std::string_view TableCode,
                                               std::int32_t PackageCode, std::int32_t Term) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // Steps down to the largest tabled term not above Term: with rows for 0, 10 and 20, a term of
    // 15 reads the 10 row. A term below the smallest one tabled gives 0.
    q->SetSQL("select B.INVFCHCOM as AVFPercentage" + kCharges + ProductRowFilters("a") +
              " and B.INVFPRTRM <= :Term order by B.INVFPRTRM desc limit 1");
    BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("Term").SetAsInteger(Term);
    q->Open();
    // Handed back unrounded and as tabled; no trace line is written here.
    return pmframe::FirstFloat(*q, "AVFPercentage");
}

double TPMDatabaseLookups::LookupFundAdviceForInvestmentGauranteeRate(std::int32_t PackageCode, std::int32_t Freq,
                                                                      std::int32_t Term, std::string_view TableCode,
                                                                      std::string_view FundingOption,
                                                                      std::string_view ComVolIndicator,
                                                                      double Premium) {
    // GetChargeParameters fills all four figures in one call, and only the fund advice is used
    // here. The zeros are defined starting values.
    double fundAdvice = 0, fundAdmin = 0, premiumAdvice = 0, premiumAdmin = 0;
    TPMStoredProcDSN::GetChargeParameters(PackageCode, Freq, Term, TableCode, FundingOption, ComVolIndicator, Premium,
                                          fundAdvice, fundAdmin, premiumAdvice, premiumAdmin);
    // The figure keeps the scale in which it is tabled, rounded to 4 decimals, while
    // LookupFundAndPremiumAdvice divides the same figure by 100. The two results must not be mixed
    // without converting.
    const double value = RoundToDecimals(fundAdvice, 4);
    pmframe::TraceValue("LookupFundAdviceForInvestmentGauranteeRate", value);
    return value;
}

void TPMDatabaseLookups::LookupFundAndPremiumAdvice(std::int32_t PackageCode, std::int32_t Freq,
                                                    std::int32_t CoverTerm, std::string_view TableCode,
                                                    std::string_view FundingOption, std::string_view ComVolIndicator,
                                                    double Prem, double& AdviceFC, double& AdvicePC) {
    // The two administration figures are filled because the call demands them, then dropped.
    double fundAdvice = 0, fundAdmin = 0, premiumAdvice = 0, premiumAdmin = 0;
    // The RFTS charges are tabled under frequency and term 99; the others without an
    // indicator of their own ("X").
    if (TableCode == "RFTS")
        TPMStoredProcDSN::GetChargeParameters(PackageCode, 99, 99, TableCode, FundingOption, ComVolIndicator, Prem,
                                              fundAdvice, fundAdmin, premiumAdvice, premiumAdmin);
    else
        TPMStoredProcDSN::GetChargeParameters(PackageCode, Freq, CoverTerm, TableCode, FundingOption, "X", Prem,
                                              fundAdvice, fundAdmin, premiumAdvice, premiumAdmin);
    // Turns percentages into fractions without rounding: a tabled 1.5 becomes 0.015.
    AdviceFC = fundAdvice / 100;
    AdvicePC = premiumAdvice / 100;
    pmframe::TraceValue("AdviceFC", AdviceFC);
    pmframe::TraceValue("AdvicePC", AdvicePC);
}

namespace {

// Returns the query already open, and the handle passes to the caller, who gives it back when it
// goes out of scope. The columns text is put into the SQL as it stands and should alias its
// columns, since the callers read them by name.
TQueryHandle PortfolioQuery(std::string_view columns, std::string_view TableCode, std::string_view FundingOption,
                            std::string_view PortfolioCode, std::int32_t PackageCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // The portfolio hangs on the product row through its sequence, prdipfseq = ivpinvseq. The code
    // must match exactly, case included, unlike in LookupGrossRateValues. If several rows fit, the
    // lowest rowid is first and is the one read.
    q->SetSQL("select " + std::string(columns) +
              " from fpdprdrlpf a, fpdinvpfpf b, fpdrtdrupf c where a.prdrtedte = c.rdtrtedte "
              "and b.ivprtedte = c.rdtrtedte and a.prdipfseq = b.ivpinvseq and " +
              ProductRowFilters("a") + " and b.ivppfcode = :Portfolio order by b.rowid");
    BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("Portfolio").SetAsString(PortfolioCode);
    q->Open();
    return q;
}

}  // namespace

void TPMDatabaseLookups::LookupGaurChargeAndFundManager(std::string_view TableCode, std::string_view FundingOption,
                                                        std::string_view PortfolioCode, std::int32_t PackageCode,
                                                        double& GCharge, std::string& FundManager) {
    TQueryHandle q = PortfolioQuery("b.ivpguachr as GaurCharge, b.IVPFNDMNG as FundManager", TableCode, FundingOption,
                                    PortfolioCode, PackageCode);
    // The charge is returned as a fraction, so a tabled 0.75 gives 0.0075; LookupGrossRateValues
    // returns the same column undivided. Without a row it is 0.
    GCharge = pmframe::FirstFloat(*q, "GaurCharge") / 100;
    // The name is passed on untrimmed, so it can carry blanks that LookupGrossRateValues would
    // strip.
    FundManager = pmframe::FirstText(*q, "FundManager");
    LogIfEnabled("LookupGaurChargeAndFundManager=" + pmframe::AppNumberText(GCharge) + "  " + FundManager);
}

double TPMDatabaseLookups::LookupGaurRateForInvestmentGauranteeRate(std::string_view TableCode,
                                                                    std::string_view FundingOption,
                                                                    std::string_view PortfolioCode,
                                                                    std::int32_t PackageCode) {
    double rate = 0;
    // An error from the query derived from std::exception ends here and becomes a rate of 0, the
    // same answer as for an absent portfolio, so callers cannot tell the two apart. The query
    // handle lives inside the block and is released before the trace line is written.
    try {
        TQueryHandle q = PortfolioQuery("b.ivpguarte as GaurRate", TableCode, FundingOption, PortfolioCode,
                                        PackageCode);
        rate = pmframe::FirstFloat(*q, "GaurRate");
    } catch (const std::exception&) {
        rate = 0;
    }
    // Stands after the block so that the 0 from a failed read is traced as well.
    pmframe::TraceValue("LookupGaurRateForInvestmentGauranteeRate", rate);
    return rate;
}

void TPMDatabaseLookups::LookupFundAndPremiumAndDUDARebateFees(std::int32_t, std::int32_t, std::int32_t,
                                                               std::string_view, std::string_view, std::string_view,
                                                               std::string_view, double) {
    throw Exception("Function not implemented: TPMDatabaseLookups.LookupFundAndPremiumAndDUDARebateFees for RUV!");
}

// Only the exact text "A" is turned down; an empty name or a lower-case "a" counts as supported.
bool TPMDatabaseLookups::IsSupportedFundManager(std::string_view FundManager) { return FundManager != "A"; }

}  // namespace vx
