// Saving a quote into the quote library under its applicant's name.
#include <sys/stat.h>

#include <string>

#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotehelper.h"

namespace vx {

namespace {

bool LibraryPathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string LibraryPath(const std::string& name, const std::string& extension) {
    return PathJoin(Folders().sQuoteLibPath, SafeFileName(name + extension));
}

// "<first name> <surname> (yyyy-mm-dd)", then with " (n)" from 0 on while a quote file
// of that name exists; the first free name.
std::string NewQuoteAlias(TKDesignerQuoteDataEntity& q) {
    int y = 0, m = 0, d = 0;
    DecodeDate(q.ApplicantClientDateOfBirth(), y, m, d);
    const std::string first = q.ApplicantClientFirstname(), last = q.ApplicantClientSurname();
    std::string alias = Format("%s %s (%d-%.2d-%.2d)", {first, last, y, m, d});
    // Bounded, so a library that answers "exists" for every name cannot hang a save.
    for (int n = 0; LibraryPathExists(LibraryPath(alias, ".ini")); ++n) {
        if (n == 100000) throw Exception("No free name in the quote library for " + alias + ".");
        alias = Format("%s %s (%d-%.2d-%.2d) (%d)", {first, last, y, m, d, n});
    }
    return alias;
}

}  // namespace

bool TFQuoteHelper::SaveQuote(TKDesignerQuoteDataEntity& FQuote, TKLumoraQuoteService& FQuoteService) {
    // The submission calls this from its worker: the quote is read and named on the
    // main thread, as the writer itself runs there.
    std::string fileName, vxpFileName;
    FQuote.RunOnMainThread([&] {
        if (Trim(FQuote.Alias()).empty()) FQuote.SetAlias(NewQuoteAlias(FQuote));
        const std::string alias = Trim(FQuote.Alias());
        fileName = LibraryPath(alias, ".ini");
        vxpFileName = LibraryPath(alias, ".VXP");
        FQuote.SetVXPFilename(vxpFileName);
        FQuote.SetFileName(fileName);
    });
    return TLoadSaveQuote::SaveQuote(FQuote, FQuoteService, fileName, vxpFileName, false);
}

}  // namespace vx
