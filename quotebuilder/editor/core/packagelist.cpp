// The package list, its filters and the package notices.
#include "quotebuilder/editor/core/packagelist.h"

#include "foundation/dbengine.h"
#include "platform/sqlite.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor {

namespace {

// The rank of a path among its group's named patterns, the rest last.
std::string PatternRank(std::initializer_list<const char*> patterns) {
    std::string sql = "case";
    int rank = 1;
    // SQL takes the first branch that matches, so the order of the patterns is the order of the
    // list. With "Estate" and "Secu", a path holding Estate gets 1 even if it also holds Secu, one
    // holding only Secu gets 2, and the rest get 3.
    for (const char* p : patterns) sql += " when full_path like '%" + std::string(p) + "%' then " + std::to_string(rank++);
    return sql + " else " + std::to_string(rank) + " end";
}

// The texts are pasted into the SQL as they stand, so none may hold a single quote. The columns
// must keep the same number and order in each select, or the union would fail or mix them up.
std::string GroupSelect(const char* tag, const char* desc, const char* pattern, const std::string& rank) {
    return std::string("select '") + desc + "' as \"Desc\", '" + tag + "' as Tag, " + rank +
           " as GroupRank, full_path, product_code, plan_code from doc_tree where full_path like '" + pattern + "'";
}

}  // namespace

std::string PackageListSQL() {
    // Compared as text, plan 10 would come before plan 9; the cast sorts them as numbers. Homeloan
    // and Student have no named patterns, so the plan number is their rank.
    const std::string byPlan = "cast(plan_code as integer)";
    // One explicit order over the whole union: the group, its rank, then the plan.
    return GroupSelect("1", "Personal", "%Personal%", PatternRank({"Estate", "Secu"})) + "\nunion all\n" +
           GroupSelect("2", "Business", "%Business%", PatternRank({"Keyperson", "Buy-and-Sell", "Loan"})) +
           "\nunion all\n" + GroupSelect("3", "Homeloan", "%Homeloan%", byPlan) + "\nunion all\n" +
           GroupSelect("4", "Option policies", "%Option p%", PatternRank({"Conversion", "Continuation"})) +
           "\nunion all\n" + GroupSelect("5", "Student", "%Student%", byPlan) +
           "\norder by Tag, GroupRank, cast(plan_code as integer), full_path";
}

std::optional<std::string> PackageDisplayName(const std::string& fullPath) {
    std::vector<std::string> segments;
    std::string::size_type start = 0;
    for (;;) {
        const auto slash = fullPath.find('/', start);
        segments.push_back(fullPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (segments.size() < 2) return std::nullopt;
    // "A/B" lists under B and "A/B/C/D" under C. A path whose only slash is its last character
    // gives an empty name, not none, so it still counts as a package.
    std::string name = segments[segments.size() == 2 ? 1 : 2];
    std::string unquoted;
    for (char c : name)
        if (c != '"') unquoted += c;
    return Trim(unquoted);
}

bool PackageHiddenForHouse(const std::string& fullPath, const std::string& houseCode) {
    // The double quotes belong to the text searched for, so this needs the raw path: the display
    // name has already lost them. An empty house code takes the second test, like any code other
    // than the contingent-liability house.
    const std::string upper = UpperCase(fullPath);
    if (houseCode == kContingentLiabilityHouse)
        return upper.find("\"CONTINGENT LIABILITY INSURANCE\"") != std::string::npos;
    return upper.find("\"ROZ SURETYSHIP PROTECTION PLAN\"") != std::string::npos;
}

void ReadPackageItems(int group, const std::function<std::string()>& houseCode,
                      const std::function<void(const TPackageItem&)>& onItem) {
    TQueryHandle q = NewQueryForDB("derozi.db3");
    q->SetSQL(PackageListSQL());
    q->Open();
    // Tag is a text literal in the selects, hence the quotes round the number.
    q->SetFilter(Format("(Tag = '%d')", {group}));
    q->SetFiltered(true);
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string path = q->FieldByName("full_path").AsString();
        const std::optional<std::string> name = PackageDisplayName(path);
        if (!name) continue;
        // Paths without a name are dropped before the house code is asked for. Without a callback
        // the code counts as empty, which hides the suretyship plan.
        if (PackageHiddenForHouse(path, houseCode ? houseCode() : std::string())) continue;
        onItem({*name, q->FieldByName("product_code").AsString(), q->FieldByName("plan_code").AsString(),
                StrToInt(q->FieldByName("Tag").AsString())});
    }
}

void WritePackageIntoQuote(TKDesignerQuoteDataEntity& quote, const std::string& productCode,
                           const std::string& planCode) {
    // Converted before the first setter, so a plan code that is not a number raises while the
    // quote is still unchanged.
    const int subcode = StrToInt(planCode);
    quote.SetProductCode(productCode);
    quote.SetPlanCode(planCode);
    quote.SetPackageCode(TPMDefinitionDSNImpl::PackageCodeLookup(subcode));
    quote.SetInsurableInterestSubcode(subcode);
    // The lookup gets the number written out again, not the plan code as given: "007" is stored as
    // the plan code but looked up as "7".
    quote.SetInsurableInterest(TPMDefinitionDSNImpl::GetInsurableInterestCode(std::to_string(subcode)));
}

// User type 0 ends with no notice for either package: 903 takes the first branch, which only
// reports 501, and 501 takes the second, which only reports 903. Otherwise type 4 or the
// contingent-liability house is told about 501, and everyone else about 903.
TPackageNotice PackageNoticeFor(int userType, const std::string& houseCode, int packageCode) {
    const bool houseAdviser = userType == 0 ? packageCode != kContingentLiabilityPackage &&
                                                  packageCode == kROZSuretyshipPackage
                                            : userType == 4 || houseCode == kContingentLiabilityHouse;
    if (houseAdviser) {
        return packageCode == kContingentLiabilityPackage ? TPackageNotice::ContingentLiability : TPackageNotice::None;
    }
    return packageCode == kROZSuretyshipPackage ? TPackageNotice::ROZSuretyship : TPackageNotice::None;
}

}  // namespace vx::quoteeditor
