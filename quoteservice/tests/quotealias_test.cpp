// The name a quote takes after its applicant, in each place's forms, and the counter
// while the library already holds a file of that name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "quoteservice/quotealias.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

class QuoteAliasTest : public ::testing::Test {
protected:
    QuoteAliasTest() : state_(Folders()) { Folders().sQuoteLibPath = "/lib/quotes"; }
    // The library's files, as full paths.
    std::set<std::string> files_;
    std::function<bool(const std::string&)> Exists() {
        return [this](const std::string& f) { return files_.count(f) > 0; };
    }
    vx::testing::TScopedState<TFolders> state_;
};

struct TAliasCase {
    const char* what;
    TQuoteAliasApplicant applicant;
    TQuoteAliasForms forms;
    int taken;  // names already in the library, from the plain one on
    const char* expected;
};

TEST_F(QuoteAliasTest, EachFormAndItsCounter) {
    const TDateTime dob = EncodeDate(1980, 1, 2);
    const std::vector<TAliasCase> cases = {
        {"date", {"F", "S", dob, "8001025009086"}, TQuoteAliasForms::BirthDateIDOrNames, 0, "F S (1980-01-02)"},
        {"date taken", {"F", "S", dob, ""}, TQuoteAliasForms::BirthDateIDOrNames, 1, "F S (1980-01-02) (0)"},
        {"date and (0) taken", {"F", "S", dob, ""}, TQuoteAliasForms::BirthDateIDOrNames, 2, "F S (1980-01-02) (1)"},
        {"id without a date", {"F", "S", 0, "8001025009086"}, TQuoteAliasForms::BirthDateIDOrNames, 0,
         "F S (8001025009086)"},
        {"id taken", {"F", "S", 0, "8001025009086"}, TQuoteAliasForms::BirthDateIDOrNames, 1,
         "F S (8001025009086) (0)"},
        {"names alone", {"F", "S", 0, ""}, TQuoteAliasForms::BirthDateIDOrNames, 0, "F S"},
        {"names taken twice", {"F", "S", 0, ""}, TQuoteAliasForms::BirthDateIDOrNames, 2, "F S (1)"},
        {"names trimmed", {"Trust", "", 0, ""}, TQuoteAliasForms::BirthDateIDOrNames, 0, "Trust"},
        {"the report's forms keep the id form", {"F", "S", 0, ""}, TQuoteAliasForms::BirthDateOrID, 0, "F S ()"},
        {"the save always has the date", {"F", "S", 0, "800102"}, TQuoteAliasForms::BirthDate, 0,
         "F S (1899-12-30)"},
    };
    for (const TAliasCase& c : cases) {
        files_.clear();
        for (int n = -1; n < c.taken - 1; ++n)
            files_.insert(QuoteLibraryFile(QuoteAliasCandidate(c.applicant, c.forms, n)));
        EXPECT_EQ(FreeQuoteAlias(c.applicant, c.forms, Exists()), c.expected) << c.what;
    }
}

TEST_F(QuoteAliasTest, CharactersInvalidInFileNamesBecomeUnderscores) {
    EXPECT_EQ(QuoteLibraryFile("A/B: \"C\" <D>?*|\\"), "/lib/quotes/A_B_ _C_ _D_____.ini");
    EXPECT_EQ(QuoteLibraryFile("x", ".VXP"), "/lib/quotes/x.VXP");
    // A taken name is found by its safe file, so a slash in a name counts the same.
    files_.insert("/lib/quotes/A_B  (1980-01-02).ini");
    EXPECT_EQ(FreeQuoteAlias({"A/B", "", EncodeDate(1980, 1, 2), ""}, TQuoteAliasForms::BirthDateIDOrNames, Exists()),
              "A/B  (1980-01-02) (0)");
}

TEST_F(QuoteAliasTest, ALibraryWhereEveryNameIsTakenEndsWithAnError) {
    EXPECT_THROW(FreeQuoteAlias({"F", "S", 0, ""}, TQuoteAliasForms::BirthDateIDOrNames,
                                [](const std::string&) { return true; }),
                 Exception);
}

}  // namespace
}  // namespace vx
