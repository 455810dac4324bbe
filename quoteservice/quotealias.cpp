// The one rule that names a quote after its applicant.
#include "quoteservice/quotealias.h"

#include <sys/stat.h>

#include "foundation/directories.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// The counters tried run from 0 to 99999: the loop in FreeQuoteAlias throws when n reaches this
// value, after the candidate with 99999 was found taken.
constexpr int kMaxAliasCounter = 100000;

// Whatever stat can reach counts as taken, a directory too; any stat failure, not just a missing
// file, counts as free.
bool AliasFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

TQuoteAliasApplicant QuoteAliasApplicant(const TKDesignerQuoteDataEntity& quote) {
    TQuoteAliasApplicant a;
    a.FirstName = quote.ApplicantClientFirstname();
    a.Surname = quote.ApplicantClientSurname();
    a.DateOfBirth = quote.ApplicantClientDateOfBirth();
    a.ID = quote.ApplicantID();
    return a;
}

std::string QuoteAliasCandidate(const TQuoteAliasApplicant& a, TQuoteAliasForms forms, int counter) {
    // A birth date that is set wins under every form; the form only matters once the date is 0.
    const bool withDate = forms == TQuoteAliasForms::BirthDate || a.DateOfBirth != 0;
    if (withDate) {
        int y = 0, m = 0, d = 0;
        DecodeDate(a.DateOfBirth, y, m, d);
        return counter < 0 ? Format("%s %s (%d-%.2d-%.2d)", {a.FirstName, a.Surname, y, m, d})
                           : Format("%s %s (%d-%.2d-%.2d) (%d)", {a.FirstName, a.Surname, y, m, d, counter});
    }
    if (forms == TQuoteAliasForms::BirthDateOrID || !a.ID.empty())
        return Trim(counter < 0 ? Format("%s %s (%s)", {a.FirstName, a.Surname, a.ID})
                                : Format("%s %s (%s) (%d)", {a.FirstName, a.Surname, a.ID, counter}));
    return Trim(counter < 0 ? Format("%s %s", {a.FirstName, a.Surname})
                            : Format("%s %s (%d)", {a.FirstName, a.Surname, counter}));
}

std::string QuoteLibraryFile(const std::string& alias, const std::string& extension) {
    // The extension is joined first, so SafeFileName sees the whole file name while the folder
    // part stays as it is.
    return PathJoin(Folders().sQuoteLibPath, SafeFileName(alias + extension));
}

std::string FreeQuoteAlias(const TQuoteAliasApplicant& a, TQuoteAliasForms forms,
                           const std::function<bool(const std::string&)>& exists) {
    const auto taken = [&](const std::string& alias) {
        const std::string file = QuoteLibraryFile(alias);
        return exists ? exists(file) : AliasFileExists(file);
    };
    // With a date set, the first try is like "Ann Lee (1980-02-05)", the next "Ann Lee
    // (1980-02-05) (0)", then "(1)". The test uses the cleaned file name, but the alias returned
    // is the uncleaned one.
    std::string alias = QuoteAliasCandidate(a, forms, -1);
    for (int n = 0; taken(alias); ++n) {
        if (n == kMaxAliasCounter) throw Exception("No free name in the quote library for " + alias + ".");
        alias = QuoteAliasCandidate(a, forms, n);
    }
    return alias;
}

}  // namespace vx
