// Saving a quote into the quote library under its applicant's name.
#include <string>

#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotealias.h"
#include "quoteservice/quotehelper.h"

namespace vx {

bool TFQuoteHelper::SaveQuote(TKDesignerQuoteDataEntity& FQuote, TKLumoraQuoteService& FQuoteService) {
    // The submission calls this from its worker: the quote is read and named on the
    // main thread, as the writer itself runs there.
    std::string fileName, vxpFileName;
    FQuote.RunOnMainThread([&] {
        if (Trim(FQuote.Alias()).empty())
            FQuote.SetAlias(FreeQuoteAlias(QuoteAliasApplicant(FQuote), TQuoteAliasForms::BirthDate));
        const std::string alias = Trim(FQuote.Alias());
        fileName = QuoteLibraryFile(alias, ".ini");
        vxpFileName = QuoteLibraryFile(alias, ".VXP");
        FQuote.SetVXPFilename(vxpFileName);
        FQuote.SetFileName(fileName);
    });
    return TLoadSaveQuote::SaveQuote(FQuote, FQuoteService, fileName, vxpFileName, false);
}

}  // namespace vx
