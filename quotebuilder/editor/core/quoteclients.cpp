// The people of the quote: the differences text, the form of a tax status, the notices.
#include "quotebuilder/editor/core/quoteclients.h"

#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor {

// An empty list still gives the heading and the closing question, with nothing between them.
std::string ClientDifferencesContent(const std::vector<std::string>& differences) {
    std::string text =
        "\n\rThe data for the insured life on the LOCAL CRM differs from the data for the insured life on the QUOTE "
        "file.\n\rThe following change(s) have been detected:\n\r";
    for (const std::string& d : differences) text += "   - " + d + "\n\r";
    return text + "Please choose which insured life data you would like to use.\n\r";
}

// The match is exact, so a lower-case or padded status falls to the legal-entity form.
bool TaxStatusShowsPersonalDetail(const std::string& taxStatus) {
    return taxStatus == "N" || taxStatus == "S" || taxStatus.empty();
}

TTaxNotice TaxNoticeFor(int country, const std::string& taxStatus, int packageCode) {
    if (country != 0) return TTaxNotice::None;
    // Trust is settled before the package is looked at, so it gives its notice on package 0 and on
    // others alike, while "M" with package 1 gives None.
    if (TKDesignerQuoteDataEntity::IsTrustTaxStatus(taxStatus)) return TTaxNotice::Trust;
    if (packageCode == 0 && (taxStatus == "M" || taxStatus == "S")) return TTaxNotice::Company;
    return TTaxNotice::None;
}

}  // namespace vx::quoteeditor
