// The built-in insurer list: names and codes by index, and the exact-name lookup.
#include <gtest/gtest.h>

#include <set>

#include "services/newdazere.h"

namespace vx {
namespace {

// The last entry sits at 53. An index just outside either end, -1 or 54, or far past it gives an
// empty name and an empty code instead of failing.
TEST(InsuranceCompanyList, NamesAndCodesByIndex) {
    struct Case {
        int index;
        const char* name;
        const char* code;
    } cases[] = {{0, "Alexander Forbes", "ALEX"}, {29, "Corvane", "CRVN"}, {36, "Prime Meridian Direct", "PMD"},
                 {48, "T & E FinOps (Pty) Ltd", "TEFI"}, {53, "1Life Direct", "1LIF"},
                 {-1, "", ""}, {54, "", ""}, {107, "", ""}, {200, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyName(c.index), c.name) << c.index;
        EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(c.index), c.code) << c.index;
    }
}

TEST(InsuranceCompanyList, CodeByExactName) {
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(std::string("Sanlam")), "SANL");
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(std::string("Sanlam Sky")), "SSKY");
    EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(std::string("1Life Direct")), "1LIF");
    // Apart from the empty name, each of these differs from a listed one by case, by a space at
    // one end or by an added word. A lookup that trimmed, folded case or matched prefixes would
    // find a code here.
    for (const char* other : {"sanlam", "Sanlam ", " Sanlam", "", "Sanlam Sky Ltd"})
        EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(std::string(other)), "") << other;
}

TEST(InsuranceCompanyList, PickListIndexMapsStraightToTheCode) {
    TStringList list;
    // An entry from before the call must go: if the list were only added to, Count() would be 55.
    list.Add("left over");
    TInsuranceCompanies::GetInsuranceCompanies(list);
    ASSERT_EQ(list.Count(), 54);
    std::set<std::string> names, codes;
    for (int i = 0; i < list.Count(); ++i) {
        // list[i] picks the lookup by name and i the one by index. Both must agree, so a pick list
        // position can serve as the index.
        EXPECT_EQ(TInsuranceCompanies::GetInsuranceCompanyCode(list[i]), TInsuranceCompanies::GetInsuranceCompanyCode(i));
        const std::string code = TInsuranceCompanies::GetInsuranceCompanyCode(i);
        const bool shortCode = code == "PMD" || code == "PPS" || code == "PSG";
        EXPECT_EQ(code.size(), shortCode ? 3u : 4u) << code;
        names.insert(list[i]);
        codes.insert(code);
    }
    // The sets drop repeats, so 54 in each proves that no name and no code stands twice.
    EXPECT_EQ(names.size(), 54u);
    EXPECT_EQ(codes.size(), 54u);
}

}  // namespace
}  // namespace vx
