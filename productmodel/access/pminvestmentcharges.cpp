// The fund manager of a portfolio and the tiered premium charge of an investment.
#include <string>

#include "foundation/logger.h"
#include "platform/exceptions.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/access/pmratesql.h"

namespace vx {

using pmratesql::BindProductRow;
using pmratesql::ProductRowFilters;

// The manager is found through the product row: its prdipfseq picks the portfolio rows of the same
// rate date, and the portfolio code narrows them. If several rows match, the lowest rowid wins. No
// match is not an error here; the result is then whatever FirstText gives for an empty query.
std::string TPMDatabaseLookups::LookupFundManager(std::string_view TableCode, std::string_view FundingOption,
                                                  std::string_view PortfolioCode, std::int32_t PackageCode) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select b.ivpfndmng as FundManager from fpdprdrlpf a, fpdinvpfpf b, fpdrtdrupf c "
              "where a.prdrtedte = c.rdtrtedte and b.ivprtedte = c.rdtrtedte and a.prdipfseq = b.ivpinvseq and " +
              ProductRowFilters("a") + " and b.ivppfcode = :Portfolio order by b.rowid");
    BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("Portfolio").SetAsString(PortfolioCode);
    q->Open();
    return pmframe::FirstText(*q, "FundManager");
}

// Finds the premium band and returns the charge as an amount, not a rate. INVPRMSIZ is the
// inclusive upper bound of a band: with bands 500, 1000 and 5000, a premium of 750 or 1000 takes
// the 1000 row.
double TPMDatabaseLookups::LookupTieredPremiumCharge(std::string_view TableCode, std::string_view FundingOption,
                                                     std::string_view ComVolIndicator, std::int32_t PackageCode,
                                                     std::int32_t Freq, std::int32_t Term, double Premium) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select B.INVPCHADM as Charge from FPDPRDRLPF a, FPDINVCHPF B, FPDRTDRUPF C "
              "where a.PRDRTEDTE = C.RDTRTEDTE and B.INVRTEDTE = C.RDTRTEDTE and a.PRDICHSEQ = B.INVCHSSEQ and " +
              ProductRowFilters("a") +
              " and B.INVVOCTAX = :ComVol and B.INVPRMFRQ = :Freq and B.INVFPRTRM = :Term "
              "and B.INVPRMSIZ >= :Premium order by B.INVPRMSIZ limit 1");
    BindProductRow(*q, TableCode, FundingOption, PackageCode);
    q->ParamByName("ComVol").SetAsString(ComVolIndicator);
    q->ParamByName("Freq").SetAsInteger(Freq);
    q->ParamByName("Term").SetAsInteger(Term);
    q->ParamByName("Premium").SetAsFloat(Premium);
    q->Open();
    // A premium above the largest band matches no row. It must stop here, or the missing band
    // could pass for a real charge.
    if (q->IsEmpty()) throw Exception("No administration charge found for premium: " + pmframe::AppNumberText(Premium));
    // The column holds a percentage of the premium: 2.5 on a premium of 750 gives 18.75.
    const double charge = pmframe::FirstFloat(*q, "Charge") / 100 * Premium;
    LogIfEnabled("LookupTieredPremiumCharge=" + pmframe::AppNumberText(charge));
    return charge;
}

}  // namespace vx
