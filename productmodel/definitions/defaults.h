/*
 * Supplies the constant starting values for group, investment and default-structure quotes. Each
 * value is written once, in a Get method, and a second method without the prefix forwards to it,
 * so a change in the Get method reaches both names. Objects hold no state that affects the
 * answers, and SetDefaultStructureBenefitDefaults reads the salary percentage without creating
 * one.
 */
#pragma once
// The fixed defaults of the prepared quotes: a group quote (Grp), an investment
// quote (Inv) and the default life of a default-structure quote (DFS). Constants of
// the program, not rows of the product model.
#include <cstdint>
#include <string>

namespace vx {

class TPMDefaultsDSNImpl {
public:
    // The owner is kept and not used.
    explicit TPMDefaultsDSNImpl(const void* Parent) : FParent(Parent) {}

    // Codes are compared exactly elsewhere in the product model, so spelling and case matter when
    // one is changed.
    std::string GetGrpMainBenefitDescription() const { return "GDTH"; }
    std::string GetGrpMainBenefitType() const { return "GM"; }
    std::string GetGrpFundingOption() const { return "YRNW"; }
    std::string GetGrpGrowthOption() const { return "NON"; }
    // Zero belongs with the growth option NON above; a different option would need its own
    // percentage.
    double GetGrpGrowthPerc() const { return 0; }
    std::string GetGrpGuaranteeOption() const { return "NONE"; }
    std::int32_t GetGrpGuaranteeTerm() const { return 0; }
    std::string GetGrpUnderwritingOption() const { return "P"; }
    std::string GetGrpAccessToCash() const { return "N"; }
    std::string GetGrpFixedPremiumInd() const { return "N"; }
    // Percentages are whole figures: 100 means all of it, not 1.
    double GetGrpCommissionLevelPercentage() const { return 100; }
    double GetGrpCommUpfront() const { return 0; }
    // The same code that HasDefaultInsuredAmount falls back to when a benefit has no funding
    // option.
    std::string GetInvFundingOption() const { return "STLV"; }
    std::string GetInvGuaranteeOption() const { return "NONE"; }
    std::int32_t GetInvGuaranteeTerm() const { return 0; }
    std::string GetInvUnderwritingOption() const { return "P"; }
    std::string GetInvAccessToCash() const { return "Y"; }
    // An age next birthday, so by the counting in CalcAgeNextBirthday this life has completed 44
    // years.
    std::int32_t GetDFSAgeNextBirthday() const { return 45; }
    std::string GetDFSGender() const { return "M"; }
    std::int32_t GetDFSMaritalStatus() const { return 1; }
    std::int32_t GetDFSOccupation() const { return 8; }
    double GetDFSIncome() const { return 30000; }
    // Needs no instance.
    static double GetDFSPercOfSalary() { return 75; }

    // The same values under the property names.
    std::string GrpMainBenefitDescription() const { return GetGrpMainBenefitDescription(); }
    std::string GrpMainBenefitType() const { return GetGrpMainBenefitType(); }
    std::string GrpFundingOption() const { return GetGrpFundingOption(); }
    std::string GrpGrowthOption() const { return GetGrpGrowthOption(); }
    double GrpGrowthPerc() const { return GetGrpGrowthPerc(); }
    std::string GrpGuaranteeOption() const { return GetGrpGuaranteeOption(); }
    std::int32_t GrpGuaranteeTerm() const { return GetGrpGuaranteeTerm(); }
    std::string GrpUnderwritingOption() const { return GetGrpUnderwritingOption(); }
    std::string GrpAccessToCash() const { return GetGrpAccessToCash(); }
    std::string GrpFixedPremiumInd() const { return GetGrpFixedPremiumInd(); }
    double GrpCommissionLevelPercentage() const { return GetGrpCommissionLevelPercentage(); }
    double GrpCommUpfront() const { return GetGrpCommUpfront(); }
    std::string InvFundingOption() const { return GetInvFundingOption(); }
    std::string InvGuaranteeOption() const { return GetInvGuaranteeOption(); }
    std::int32_t InvGuaranteeTerm() const { return GetInvGuaranteeTerm(); }
    std::string InvUnderwritingOption() const { return GetInvUnderwritingOption(); }
    std::string InvAccessToCash() const { return GetInvAccessToCash(); }
    std::int32_t DFSAgeNextBirthday() const { return GetDFSAgeNextBirthday(); }
    std::string DFSGender() const { return GetDFSGender(); }
    std::int32_t DFSMaritalStatus() const { return GetDFSMaritalStatus(); }
    std::int32_t DFSOccupation() const { return GetDFSOccupation(); }
    double DFSIncome() const { return GetDFSIncome(); }
    // Calls the static method through an instance, for callers that use the property names.
    double DFSPercOfSalary() const { return GetDFSPercOfSalary(); }

private:
    // Not owned: there is no destructor that would delete it, and nothing here reads through it.
    const void* FParent;
};

}  // namespace vx
