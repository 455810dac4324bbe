/*
 * Builds the lists of main benefits, riders and waivers by reading rows from the product model's
 * stored procedures and keeping those that the package, exception and product definition rules
 * allow. The two list builders empty the caller's list and count before they query, so an early
 * end does not show the values of an earlier call. After the riders, control always passes on to
 * the waiver step, which rebuilds the list held by the quote itself. That step tests its
 * candidates against the list's earlier content, so the order of the two steps matters.
 */
#include "productmodel/validlists/validlists.h"

#include <array>
#include <string>
#include <vector>

#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/services.h"

namespace vx {

namespace {

std::string Text(TQuery& q, const char* column) { return q.FieldByName(column).AsString(); }

// The income benefits DMIO and GMII need enough income; under the policy-conforming
// packages 506 and 507 only their own benefits remain, and 507 also keeps TIRP.
bool TakeMainBenefit(const std::string& tableCode, const std::string& fundOption, std::string_view PolConforming,
                     std::int32_t PackCode, double Income, double BnfAmount, std::int32_t Occ) {
    // This test stands before the policy-conforming one because that one would refuse TIRP. With
    // package 507 and "Yes" the code is taken here; with 506 and "Yes" it reaches the next test
    // and is dropped.
    if (PackCode == 507 && tableCode == "TIRP") return true;
    // Only the exact text "Yes" switches this on; otherwise packages 506 and 507 go on to the
    // income test like any other. Because both outcomes return here, DMIO and GMII are refused
    // under these packages without the exception rules being asked.
    if ((PackCode == 506 || PackCode == 507) && PolConforming == "Yes")
        return tableCode == "OHSO" || tableCode == "BUPP" || tableCode == "BUPS";
    // Other codes pass without a look at the income, so Income, BnfAmount and Occ matter for these
    // two codes only.
    if (tableCode != "DMIO" && tableCode != "GMII") return true;
    return ExceptionRulesService().AllowIncomeProtector(fundOption, tableCode, Income, BnfAmount, PackCode, Occ);
}

// The waiver rules of the product definitions for a rider of a main benefit.
bool WaiverRulesAllow(IProductDefinitions& defs, const std::string& fundingOption, const std::string& tableCode,
                      const std::string& riderCode, const std::string& growthOpt, const std::string& growthType) {
    // The brackets are needed, since && binds tighter than ||: without them the first rule alone
    // would admit a rider that AllowPremiumWaiver refuses. One of the two increasing rules is
    // enough, but the premium waiver rule must hold as well.
    return (defs.AllowIncreasingWaiver(fundingOption, tableCode, riderCode, growthOpt, growthType) ||
            defs.AllowOnlyIncreasingWaiver(fundingOption, tableCode, riderCode, growthOpt)) &&
           defs.AllowPremiumWaiver(fundingOption, tableCode, riderCode, growthOpt);
}

}  // namespace

// Works in two stages: the stored procedure selects by life, level, tax and package, then
// TakeMainBenefit drops rows one by one. Income and BnfAmount are not passed to the procedure and
// reach the second stage only.
void TPMValidListsDSN::GetValidBenefits(std::string_view Language, std::string_view Gender, std::string_view Level,
                                        std::string_view Level2, std::string_view Tax, std::string_view Frequency,
                                        std::string_view SPQuote, std::string_view PolConforming,
                                        std::string_view DFSIndicator, std::string_view DBSGenerator,
                                        std::int32_t Age, std::int32_t Occ, std::int32_t PackCode, double Income,
                                        double BnfAmount, TArrayMainBenefits& VBenefit, std::int32_t& Count) {
    // Cleared before the query, so that the early return below leaves an empty list and a zero
    // count.
    VBenefit.ClearArray();
    Count = 0;
    TQueryHandle q = pmframe::ProductModelQuery();
    if (!TPMStoredProcDSN::OpenValidBenefits(Language, Gender, Level, Level2, Tax, Frequency, SPQuote, PolConforming,
                                             DFSIndicator, DBSGenerator, Age, Occ, PackCode, *q))
        return;
    // Taken before the loop filters, so it can exceed the list's length: ten rows with two refused
    // give a Count of 10 and eight items. Do not use it as a bound for VBenefit.
    Count = q->RecordCount();
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string tableCode = Text(*q, "TableCode");
        const std::string fundOption = Text(*q, "FundOption");
        if (!TakeMainBenefit(tableCode, fundOption, PolConforming, PackCode, Income, BnfAmount, Occ)) continue;
        VBenefit.AddItem(tableCode, Text(*q, "BnfType"), Text(*q, "descr"), Text(*q, "TempBnfType"),
                         Text(*q, "TempCode"), fundOption, Text(*q, "Category"), Text(*q, "CategoryDescr"));
    }
}

void TPMValidListsDSN::GetValidRiderBenefits(std::string_view Language, std::string_view Level,
                                             std::string_view Level2, std::string_view Gender,
                                             std::string_view TableCode, std::string_view FundingOption,
                                             std::string_view Tax, std::string_view Frequency,
                                             std::string_view SPQuote, std::string_view PolConforming,
                                             std::string_view GrowthOpt, std::string_view GrowthType,
                                             std::string_view DFSIndicator, std::string_view DBSGenerator,
                                             std::int32_t Age, std::int32_t Occ, std::int32_t PackageCode,
                                             TKDesignerQuoteDataEntity& DAOFQuote, TArrayRiderBenefits& VRiderBnf,
                                             std::int32_t& Count) {
    // If the caller passes the quote's own list here, the riders added below become the earlier
    // content that GetWaivers tests against. With a separate list, GetWaivers sees what the quote
    // held before this call.
    VRiderBnf.ClearArray();
    Count = 0;
    {
        // The inner block ends the life of this query handle before GetWaivers runs its own
        // statement.
        TQueryHandle q = pmframe::ProductModelQuery();
        TPMStoredProcDSN::ValidRBenefits(Language, Level, Level2, Gender, TableCode, FundingOption, Tax, Frequency,
                                         SPQuote, PolConforming, DFSIndicator, DBSGenerator, Age, Occ, PackageCode, *q);
        // An inactive query means there are no rows to read. Count then stays 0, and the waiver
        // step still runs.
        if (q->Active()) {
            Count = q->RecordCount();
            IProductDefinitions& defs = ProductDefinitionsService();
            const std::string tableCode(TableCode), fundingOption(FundingOption);
            const std::string growthOpt(GrowthOpt), growthType(GrowthType);
            for (q->First(); !q->Eof(); q->Next()) {
                const std::string rider = Text(*q, "TempRiderCode");
                // The cover-term rule is given only the quote, so unlike the waiver rules it does
                // not depend on the rider in this row.
                if (!WaiverRulesAllow(defs, fundingOption, tableCode, rider, growthOpt, growthType) ||
                    !defs.AllowBenefitForCoverTerm(DAOFQuote))
                    continue;
                VRiderBnf.AddItem(tableCode, Text(*q, "RiderCode"), Text(*q, "RiderBnfType"), Text(*q, "Descr"),
                                  Text(*q, "TempRiderBnfType"), rider, Text(*q, "Category"),
                                  Text(*q, "CategoryDescr"));
            }
        }
    }
    // GetWaivers takes GrowthType before GrowthOpt, the reverse of this method's own order. Both
    // are string views, so the compiler would not notice if they were swapped.
    GetWaivers(DAOFQuote, TableCode, FundingOption, Tax, Frequency, GrowthType, GrowthOpt, SPQuote, PolConforming,
               Language, DFSIndicator, DBSGenerator, PackageCode);
}

void TPMValidListsDSN::GetWaivers(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TableCode,
                                  std::string_view FundingOption, std::string_view Tax, std::string_view Frequency,
                                  std::string_view GrowthType, std::string_view GrowthOpt, std::string_view SPQuote,
                                  std::string_view /*PolConforming*/, std::string_view Language,
                                  std::string_view DFSIndicator, std::string_view DBSGenerator,
                                  std::int32_t PackageCode) {
    // The occupation comes from the quote here, while the rider query above uses the Occ its
    // caller passed.
    const std::int32_t occupation = DAOFQuote.LifeAssuredOccupation();
    std::vector<TRiderBenefits> candidates;
    std::vector<std::array<std::string, 7>> waivers;
    if (TPMStoredProcDSN::OpenWaivers(Language, TableCode, FundingOption, Tax, Frequency, SPQuote, DFSIndicator,
                                      DBSGenerator, PackageCode, waivers)) {
        IProductDefinitions& defs = ProductDefinitionsService();
        const std::string tableCode(TableCode), fundingOption(FundingOption);
        const std::string growthOpt(GrowthOpt), growthType(GrowthType);
        // RiderCode, RiderBnfType, Descr, TempRiderBnfType, TempRiderCode, Category, CategoryDescr
        for (std::array<std::string, 7>& f : waivers) {
            // A reference into the row, so it may be read only until f[4] is moved from below;
            // both rule checks come before that.
            const std::string& rider = f[4];
            if (!WaiverRulesAllow(defs, fundingOption, tableCode, rider, growthOpt, growthType) ||
                !defs.AllowForOccupation(occupation, rider))
                continue;
            // Filled by position: the main table code first, then the seven columns in statement
            // order. A change to the column order must be made here and in f[4] together.
            candidates.push_back({tableCode, std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]),
                                  std::move(f[4]), std::move(f[5]), std::move(f[6])});
        }
    }
    // The merge is made aside and put in place last, so that a failure leaves the
    // quote's list as it was.
    TArrayRiderBenefits& previous = *DAOFQuote.ValidRiderBenefits();
    TArrayRiderBenefits merged;
    for (TRiderBenefits& c : candidates) {
        // A candidate is dropped only if it fails both tests: a waiver enters even if the quote
        // never listed it, any other rider only if it was already listed. The old list is searched
        // by temporary code and type, while the waiver test uses the rider's table code. The old
        // list must therefore stay unchanged until the loop ends.
        if (!ExceptionRulesService().Waiver(c.RiderTableCode) &&
            !previous.AppearInValidRiderBenefitsList(c.RiderTempCode, c.RiderTempBnfType))
            continue;
        merged.AddItem(std::move(c.MainTableCode), std::move(c.RiderTableCode), std::move(c.RiderBnfType),
                       std::move(c.RiderDescr), std::move(c.RiderTempBnfType), std::move(c.RiderTempCode),
                       std::move(c.RiderCategory), std::move(c.RiderCategoryDescr));
    }
    previous = std::move(merged);
}

}  // namespace vx
