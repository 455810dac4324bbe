#pragma once
// The name a quote takes when the adviser gave it none: the applicant's names with the
// birth date (or the identity number, or the names alone), then " (n)" from 0 on while a
// quote file of that name lies in the quote library. One rule for every place that names
// a quote; the places differ only in which forms they allow.
#include <functional>
#include <string>

#include "platform/datetime.h"

namespace vx {

class TKDesignerQuoteDataEntity;

enum class TQuoteAliasForms {
    BirthDate,           // always the birth date
    BirthDateOrID,       // the identity number when the birth date is not set
    BirthDateIDOrNames,  // and the names alone when there is no identity number either
};

struct TQuoteAliasApplicant {
    std::string FirstName, Surname;
    TDateTime DateOfBirth = 0;  // 0: not set
    std::string ID;
};

// The quote's current applicant.
TQuoteAliasApplicant QuoteAliasApplicant(const TKDesignerQuoteDataEntity& quote);

// The candidate name; counter < 0 gives it without the counter. The identity and
// names-only forms are trimmed.
std::string QuoteAliasCandidate(const TQuoteAliasApplicant& applicant, TQuoteAliasForms forms, int counter);

// <quote library>/<alias + extension, every character invalid in file names made "_">.
std::string QuoteLibraryFile(const std::string& alias, const std::string& extension = ".ini");

// The first candidate whose library file does not exist (exists: a file at that path;
// none given: the file system answers). Bounded: a library that answers "exists" for
// every name raises vx::Exception.
std::string FreeQuoteAlias(const TQuoteAliasApplicant& applicant, TQuoteAliasForms forms,
                           const std::function<bool(const std::string&)>& exists = {});

}  // namespace vx
