// The package list over a doc_tree fixture: the group orders, the path-to-name rule, the
// house-code filters, the database error; the five properties a package writes; the
// notices by adviser type; the client-differences text and the tax rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "quoteservice/tests/pipelinefixture.h"
#include "productmodel/definitions/definitions.h"
#include "quotebuilder/editor/core/packagelist.h"
#include "quotebuilder/editor/core/quoteclients.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::quoteeditor {
namespace {


// Fixture that gives each test its own small package tree. SetUp replaces the rows of doc_tree,
// and Names reads one group back through ReadPackageItems, so the expected lists depend on nothing
// but the rows written here and the house code passed in.
class PackageList : public vx::testing::TSampleLinePricingTest {
protected:
    void SetUp() override {
        vx::testing::TSampleLinePricingTest::SetUp();
        // Runs after the base set-up, which provides pm_. Without the delete, rows already in the
        // table would mix into the expected lists.
        pm_.Exec("delete from doc_tree");
        // Path, product code and plan code. The rows stand in another order than the lists
        // expected below, so a reader that kept insertion order would fail. "Personal" has no
        // slash and therefore no package name; it must turn up in no list.
        const char* rows[][3] = {
            {"L/Personal/Family cover", "LUM", "34"},
            {"L/Personal/Security plan", "LUM", "31"},
            {"L/Personal/ \"Estate cover\" /Monthly", "LUM", "34"},
            {"Personal/Two segments", "LUM", "34"},
            {"Personal", "LUM", "34"},
            {"L/Business/Loan cover", "LUM", "45"},
            {"L/Business/\"ROZ Suretyship Protection Plan\"", "LUM", "42"},
            {"L/Business/Buy-and-Sell cover", "LUM", "45"},
            {"L/Business/\"Contingent Liability Insurance\"", "LUM", "41"},
            {"L/Business/Keyperson cover", "LUM", "45"},
            {"L/Homeloan/Second", "LUM", "47"},
            {"L/Homeloan/First", "LUM", "43"},
            {"L/Student/Student cover", "LUM", "44"},
        };
        // The values are joined into the SQL text between single quotes, so a new row may hold
        // double quotes but no apostrophe.
        for (const auto& r : rows)
            pm_.Exec(std::string("insert into doc_tree (full_path, product_code, plan_code) values ('") + r[0] +
                     "', '" + r[1] + "', '" + r[2] + "')");
    }
    // Returns the texts in the order in which the callback receives them. The check inside the
    // callback makes sure that each item carries the number of the group that was asked for.
    std::vector<std::string> Names(int group, const std::string& house) {
        std::vector<std::string> names;
        ReadPackageItems(group, [&] { return house; }, [&](const TPackageItem& i) {
            EXPECT_EQ(i.Tag, group);
            names.push_back(i.Text);
        });
        return names;
    }
};

// With an empty house code the quoted suretyship plan is missing from group 2 and the contingent
// liability package is shown. "Estate cover" also shows that blanks and quotes are taken off the
// third segment and that "/Monthly" behind it is ignored.
TEST_F(PackageList, EachGroupListsInItsOwnOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(1, ""), (V{"Estate cover", "Security plan", "Family cover", "Two segments"}));
    EXPECT_EQ(Names(2, ""), (V{"Keyperson cover", "Buy-and-Sell cover", "Loan cover", "Contingent Liability Insurance"}));
    EXPECT_EQ(Names(3, ""), (V{"First", "Second"}));
    EXPECT_EQ(Names(5, ""), (V{"Student cover"}));
    // No row belongs to group 4: the callback is not called and no error is raised.
    EXPECT_EQ(Names(4, ""), V{});
}

// House 012106 sees the suretyship plan and any other house the contingent liability package, so
// one of the two is always missing from these lists. The unquoted packages stay the same for both.
TEST_F(PackageList, TheHouseCodeDecidesWhichBusinessPackageIsHidden) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(2, "012106"), (V{"Keyperson cover", "Buy-and-Sell cover", "Loan cover",
                                     "ROZ Suretyship Protection Plan"}));
    EXPECT_EQ(Names(2, "654321"), (V{"Keyperson cover", "Buy-and-Sell cover", "Loan cover",
                                     "Contingent Liability Insurance"}));
}

// The name is the third segment when there is one, otherwise the second. An empty segment still
// counts, so "A//C" gives "C".
TEST(PackagePath, TheSegmentThatNamesThePackage) {
    const std::pair<const char*, const char*> cases[] = {
        {"A/B", "B"},
        {"A/B/C", "C"},
        {"A/B/C/D", "C"},
        {"A/B/ \"Quoted name\" ", "Quoted name"},
        {"A//C", "C"},
        {"A/", ""},
    };
    for (const auto& [path, name] : cases) {
        const auto shown = PackageDisplayName(path);
        // Stops the test before an empty optional is dereferenced in the next line.
        ASSERT_TRUE(shown.has_value()) << path;
        EXPECT_EQ(*shown, name) << path;
    }
    // A path without a slash has no name at all, unlike "A/", whose name exists but is empty.
    // Callers have to tell the two apart.
    EXPECT_FALSE(PackageDisplayName("NoSlash").has_value());
    EXPECT_FALSE(PackageDisplayName("").has_value());
}

// The filter needs the quotes in the path but ignores letter case: the lower-case suretyship name
// is still hidden from an empty house code.
TEST(PackagePath, OnlyTheQuotedNamesAreFiltered) {
    EXPECT_TRUE(PackageHiddenForHouse("x/\"Contingent liability insurance\"", "012106"));
    EXPECT_FALSE(PackageHiddenForHouse("x/Contingent liability insurance", "012106"));
    EXPECT_FALSE(PackageHiddenForHouse("x/\"ROZ Suretyship Protection Plan\"", "012106"));
    EXPECT_TRUE(PackageHiddenForHouse("x/\"roz suretyship protection plan\"", ""));
    // House codes are compared as text. Without its leading zero, "12106" is another house, so the
    // contingent liability package stays visible.
    EXPECT_FALSE(PackageHiddenForHouse("x/\"Contingent liability insurance\"", "12106"));
}

// A database error has to reach the caller; swallowed, it would look like a group without
// packages.
TEST_F(PackageList, AMissingTableRaises) {
    pm_.Exec("drop table doc_tree");
    int items = 0;
    EXPECT_THROW(ReadPackageItems(1, {}, [&](const TPackageItem&) { ++items; }), std::exception);
    EXPECT_EQ(items, 0);
}

// Plan code 42 settles the other three properties: package code 903, subcode 42 and the interest
// "ROZS". The second call reuses the same quote on purpose, so the 903 left by the first shows
// that the failed call did not touch it.
TEST_F(PackageList, TheFivePropertiesOfAPackage) {
    TKDesignerQuoteDataEntity& quote = quote_;
    WritePackageIntoQuote(quote, "LUM", "42");
    EXPECT_EQ(quote.ProductCode(), "LUM");
    EXPECT_EQ(quote.PlanCode(), "42");
    EXPECT_EQ(quote.PackageCode(), 903);
    EXPECT_EQ(quote.InsurableInterestSubcode(), 42);
    EXPECT_EQ(quote.InsurableInterest(), "ROZS");
    // A plan code that is no whole number writes nothing after the codes.
    EXPECT_THROW(WritePackageIntoQuote(quote, "LUM", "4x"), std::exception);
    EXPECT_EQ(quote.PackageCode(), 903);
}

// For adviser type 2 the house decides: 012106 gets the notice for package 501, another house the
// one for 903. The cases give type 4 the notice for 501 and type 3 the one for 903 with an empty
// house code, while type 0 gets none.
TEST(PackageNotice, ByAdviserTypeHouseAndPackage) {
    using N = TPackageNotice;
    struct TCase {
        int type;
        const char* house;
        int package;
        N notice;
    } cases[] = {
        {2, "012106", 501, N::ContingentLiability}, {4, "", 501, N::ContingentLiability},
        {2, "012106", 903, N::None},                {2, "654321", 903, N::ROZSuretyship},
        {2, "654321", 501, N::None},                {3, "", 903, N::ROZSuretyship},
        {0, "012106", 501, N::None},                {0, "", 903, N::None},
        {2, "654321", 12, N::None},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PackageNoticeFor(c.type, c.house, c.package), c.notice)
            << c.type << " " << c.house << " " << c.package;
}

// The whole text is compared, so the separators are fixed too: each break is a line feed followed
// by a carriage return, the reverse of the usual pair, and each difference is indented by three
// blanks and a dash.
TEST(ClientDifferences, OneIndentedLinePerDifference) {
    EXPECT_EQ(ClientDifferencesContent({"Surname: Smith / Smit", "Cell number"}),
              "\n\rThe data for the insured life on the LOCAL CRM differs from the data for the insured life on the "
              "QUOTE file.\n\rThe following change(s) have been detected:\n\r   - Surname: Smith / Smit\n\r   - Cell "
              "number\n\rPlease choose which insured life data you would like to use.\n\r");
}

TEST(TaxStatusRules, TheFormAndTheNotice) {
    for (const char* personal : {"N", "S", ""}) EXPECT_TRUE(TaxStatusShowsPersonalDetail(personal)) << personal;
    for (const char* legal : {"M", "K", "P", "Z"}) EXPECT_FALSE(TaxStatusShowsPersonalDetail(legal)) << legal;
    // Country comes first: with country 1 neither P nor S gives a notice. With country 0, S
    // depends on the package, as package 0 brings the company notice and package 12 none, although
    // S shows the personal form.
    struct TCase {
        int country;
        const char* status;
        int package;
        TTaxNotice notice;
    } cases[] = {
        {0, "P", 12, TTaxNotice::Trust},  {0, "K", 0, TTaxNotice::Trust},  {0, "M", 0, TTaxNotice::Company},
        {0, "S", 0, TTaxNotice::Company}, {0, "S", 12, TTaxNotice::None},  {0, "N", 0, TTaxNotice::None},
        {1, "P", 0, TTaxNotice::None},    {1, "S", 0, TTaxNotice::None},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TaxNoticeFor(c.country, c.status, c.package), c.notice) << c.country << c.status << c.package;
}

}  // namespace
}  // namespace vx::quoteeditor
