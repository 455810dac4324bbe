// The rewards-programme percentages, the as-and-when commission table and the gross
// investment rates of the illustrations.
#include <string>

#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"

namespace vx {

namespace {

// A column of the rewards row of the product row's rewards level for a status.
double RewardsFigure(const char* column, std::string_view FundingOption, std::string_view TableCode,
                     std::string_view OvalisStatus, std::int32_t PackageCode) {
    // Joins the product row to the rewards rows through the level sequence, mdsmdsseq = prdmlsseq,
    // then picks the status. If several rows fit, the lowest rowid wins; if none fits, the figure
    // is 0.
    TQueryHandle q = pmframe::ProductModelQuery();
    // The column name becomes part of the SQL text, so it must be a fixed name from the code; the
    // callers below pass literals. The alias Perc lets one read serve every column.
    q->SetSQL(std::string("select a.") + column +
              " as Perc from fpdovldspf a, fpdrtdrupf b, fpdprdrlpf c where a.mdsrtedte = b.rdtrtedte "
              "and c.prdrtedte = b.rdtrtedte and " +
              pmratesql::ProductRowFilters("c") +
              " and a.mdsmdsseq = c.prdmlsseq and a.mdsstscde = :Status order by a.rowid");
    pmratesql::BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("Status").SetAsString(OvalisStatus);
    q->Open();
    return pmframe::FirstFloat(*q, "Perc");
}

// The query's rows and columns in place of the table's.
void CopyInto(TMemTable& Table, TQuery& q) {
    TCopyOptions options;
    // With Append off, rows from an earlier lookup do not stay in the caller's table.
    options.Append = false;
    Table.CopyDataSet(q, options);
}

}  // namespace

double TPMDatabaseLookups::LookupCumulativeROPPercentage(std::string_view FundingOption, std::string_view TableCode,
                                                         std::string_view OvalisStatus, std::int32_t PackageCode) {
    // The figure is returned as tabled, without rounding or division by 100.
    const double perc = RewardsFigure("mdsincrop", FundingOption, TableCode, OvalisStatus, PackageCode);
    pmframe::TraceValue("LookupCumulativeROPPercentage", perc);
    return perc;
}

double TPMDatabaseLookups::LookupOvalisDiscountPercentage(std::string_view FundingOption, std::string_view TableCode,
                                                          std::string_view OvalisStatus, std::int32_t PackageCode) {
    // Same row as LookupCumulativeROPPercentage for the same arguments, with only the column
    // changed, so a change to the join in RewardsFigure affects both.
    const double perc = RewardsFigure("mdsguadis", FundingOption, TableCode, OvalisStatus, PackageCode);
    pmframe::TraceValue("LookupOvalisDiscountPercentage", perc);
    return perc;
}

void TPMDatabaseLookups::LookupOvalisStatusAndDisountPercentage(TMemTable& Table) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // Lists all levels and statuses at the tariff with no product filter, so a status code can
    // appear once per level. The level is used for sorting but is not among the columns returned.
    q->SetSQL("select a.mdsstscde as StatusCode, a.mdsguadis as Discount from fpdovldspf a, fpdrtdrupf b "
              "where a.mdsrtedte = b.rdtrtedte order by a.mdsmdsseq, a.mdsstscde, a.rowid");
    q->Open();
    CopyInto(Table, *q);
}

void TPMDatabaseLookups::LookupAsAndWhenCommissionPercentage(TMemTable& Table, TDateTime RateDate) {
    TQueryHandle q = pmframe::ProductModelQuery();
    // Gives one row per term below 26: the lowest rowid whose type is not 'UA'. If term 10 has
    // rowids 4 ('UA'), 7 and 9, row 7 is returned. The coalesce keeps rows with a NULL type, since
    // NULL <> 'UA' is not true in SQL. The filter stands in both the outer query and the subquery;
    // if only the outer one had it, a term whose lowest rowid is 'UA' would vanish.
    q->SetSQL("select a.awccomtrm as Term, a.awcactual as Percentage from fsfawcrtpf a "
              "where a.awcrtedte = :ratedate and a.awccomtrm < 26 and coalesce(a.awcbnftyp, '') <> 'UA' "
              "and a.rowid = (select min(x.rowid) from fsfawcrtpf x where x.awcrtedte = a.awcrtedte "
              "and x.awccomtrm = a.awccomtrm and coalesce(x.awcbnftyp, '') <> 'UA') order by a.awccomtrm");
    // Bound as text, so awcrtedte is compared in the yyyy-mm-dd form and the time of day of
    // RateDate plays no part.
    q->ParamByName("ratedate").SetAsString(FormatDateTime("yyyy-mm-dd", RateDate));
    q->Open();
    CopyInto(Table, *q);
}

void TPMDatabaseLookups::LookupGrossRateValues(double& LOALow, double& LOAHigh, std::string& Portfolio, double& Fee,
                                               double& MFee, std::string& FundManager, double& Charge,
                                               std::string_view TableCode, std::string_view FundingOption,
                                               std::string_view PortfolioCode, std::int32_t PackageCode,
                                               std::int32_t Term) {
    (void)Term;  // the portfolio's figures do not depend on the term
    // The two LOA rates come from their own lookup by product row; the portfolio query below does
    // not touch them.
    LookupLowLOAAndHighLOARates(LOALow, LOAHigh, TableCode, FundingOption, PackageCode);
    TQueryHandle q = pmframe::ProductModelQuery();
    // The portfolio code matches whatever its case, and the code handed back is the table's
    // spelling, not the caller's.
    q->SetSQL("select a.ivppfcode as Portfolio, a.ivppmgfee as Fee, a.ivpfndmng as FundManager, "
              "a.ivpguachr as Charge from fpdinvpfpf a, fpdrtdrupf b, fpdprdrlpf c where c.prdrtedte = b.rdtrtedte "
              "and a.ivprtedte = b.rdtrtedte and " +
              pmratesql::ProductRowFilters("c") +
              " and a.ivpinvseq = c.prdipfseq and upper(a.ivppfcode) = upper(:Portfolio) order by a.rowid");
    pmratesql::BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("Portfolio").SetAsString(PortfolioCode);
    q->Open();
    // Without a matching portfolio the two texts come back empty and the fees and the charge 0;
    // the LOA rates keep what their lookup gave.
    Portfolio = Trim(pmframe::FirstText(*q, "Portfolio"));
    Fee = pmframe::FirstFloat(*q, "Fee");
    // Both fee outputs carry the same column, ivppmgfee.
    MFee = Fee;
    FundManager = Trim(pmframe::FirstText(*q, "FundManager"));
    Charge = pmframe::FirstFloat(*q, "Charge");
    LogIfEnabled("LookupGrossRateValues=" + pmframe::AppNumberText(LOALow) + " " + pmframe::AppNumberText(LOAHigh) +
                 " " + Portfolio + " " + pmframe::AppNumberText(Fee) + " " + FundManager + " " +
                 pmframe::AppNumberText(Charge));
}

double TPMDatabaseLookups::LookupARate(std::string_view TableCode, std::string_view FundingOption,
                                       std::string_view Indicator, double Commission, double LOARate, double Upfront,
                                       double Premium, std::int32_t PackageCode, std::int32_t Term) {
    // The grid's corners are tabled values; they are matched within a small tolerance.
    TQueryHandle q = pmframe::ProductModelQuery();
    // Commission, upfront, LOA rate and premium must each hit a tabled value: 7.5000004 matches
    // 7.5, but 7.51 does not, and nothing is interpolated. The term instead steps down to the
    // largest tabled one not above it, so with 5, 10 and 15 tabled, term 12 reads the 10 row.
    q->SetSQL("select a.grsrate as Rate from fpdgrsrtpf a, fpdrtdrupf b where a.grsrtedte = b.rdtrtedte "
              "and a.grstabcde = :TableCode and a.grsfunopt = :FundingOption and a.grspkgcde = :PackageCode "
              "and a.grscntryo = :Country and a.grsindctr = :Indicator "
              "and abs(a.grscomper - :Commission) < 0.000001 and abs(a.grsupfper - :Upfront) < 0.000001 "
              "and abs(a.grsloarte - :LOARate) < 0.000001 and abs(a.grsprmsiz - :Premium) < 0.000001 "
              "and a.grsterm <= :Term order by a.grsterm desc, a.rowid");
    // This statement spells out its own product filters, on the rate table itself, but keeps the
    // parameter names that BindProductRow fills.
    pmratesql::BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("Indicator").SetAsString(Indicator);
    q->ParamByName("Commission").SetAsFloat(Commission);
    q->ParamByName("Upfront").SetAsFloat(Upfront);
    q->ParamByName("LOARate").SetAsFloat(LOARate);
    q->ParamByName("Premium").SetAsFloat(Premium);
    q->ParamByName("Term").SetAsInteger(Term);
    q->Open();
    // A 0 can mean that no grid point matched or that the term is below the smallest one tabled,
    // as well as a tabled 0.
    const double rate = pmframe::FirstFloat(*q, "Rate");
    pmframe::TraceValue("LookupARate", rate);
    return rate;
}

}  // namespace vx
