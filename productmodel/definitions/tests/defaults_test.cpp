// The fixed defaults of the prepared quotes.
#include <gtest/gtest.h>

#include "productmodel/definitions/defaults.h"

namespace vx {
namespace {

// Fixes the constants that prepared quotes start from, so that a changed default shows up under
// the name of its getter.
TEST(ProductDefaults, EveryValueWhateverTheOwner) {
    // Called without an object; the last check in the loop expects the same 75 from the member
    // getter.
    EXPECT_EQ(TPMDefaultsDSNImpl::GetDFSPercOfSalary(), 75);
    int owner = 0;
    // Runs all checks once with a null parent and once with a real address, to show that the
    // parent does not influence the values. The casts give both list entries the one type the loop
    // needs.
    for (const void* parent : {static_cast<const void*>(nullptr), static_cast<const void*>(&owner)}) {
        const TPMDefaultsDSNImpl d(parent);
        EXPECT_EQ(d.GrpMainBenefitDescription(), "GDTH");
        EXPECT_EQ(d.GrpMainBenefitType(), "GM");
        EXPECT_EQ(d.GrpFundingOption(), "YRNW");
        EXPECT_EQ(d.GrpGrowthOption(), "NON");
        EXPECT_EQ(d.GrpGrowthPerc(), 0);
        EXPECT_EQ(d.GrpGuaranteeOption(), "NONE");
        EXPECT_EQ(d.GrpGuaranteeTerm(), 0);
        EXPECT_EQ(d.GrpUnderwritingOption(), "P");
        EXPECT_EQ(d.GrpAccessToCash(), "N");
        EXPECT_EQ(d.GrpFixedPremiumInd(), "N");
        EXPECT_EQ(d.GrpCommissionLevelPercentage(), 100);
        EXPECT_EQ(d.GrpCommUpfront(), 0);
        EXPECT_EQ(d.InvFundingOption(), "STLV");
        EXPECT_EQ(d.InvGuaranteeOption(), "NONE");
        EXPECT_EQ(d.InvGuaranteeTerm(), 0);
        EXPECT_EQ(d.InvUnderwritingOption(), "P");
        EXPECT_EQ(d.InvAccessToCash(), "Y");
        EXPECT_EQ(d.DFSAgeNextBirthday(), 45);
        EXPECT_EQ(d.DFSGender(), "M");
        EXPECT_EQ(d.DFSMaritalStatus(), 1);
        EXPECT_EQ(d.DFSOccupation(), 8);
        EXPECT_EQ(d.DFSIncome(), 30000);
        EXPECT_EQ(d.DFSPercOfSalary(), 75);
    }
}

}  // namespace
}  // namespace vx
