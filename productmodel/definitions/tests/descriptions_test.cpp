// Benefit and report descriptions on the sample product line.
#include <gtest/gtest.h>

#include <string>

#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;
using DescriptionsTest = testing::DefinitionsTest;

// GetBenefitDescription returns the benefit text, one space and the type text, and also hands the
// two parts out through bnf and type. The longest overload adds a template code and the changed
// flag, which tells whether the exception rules put in their own type text.
TEST_F(DescriptionsTest, BenefitAndTypeTexts) {
    std::string bnf, type, changed;
    EXPECT_EQ(D::GetBenefitDescription(quote_, "English", "WDLS", "M", "", bnf, type, changed), "Life cover Term cover");
    EXPECT_EQ(bnf, "Life cover");
    EXPECT_EQ(type, "Term cover");
    EXPECT_EQ(changed, "N");
    // The shorter overload has neither template code nor flag. For DALF both Afrikaans texts
    // happen to be the same word, so the doubled result is right.
    EXPECT_EQ(D::GetBenefitDescription(quote_, "Afrikaans", "DALF", "S", bnf, type),
              "Ongeskiktheidsdekking Ongeskiktheidsdekking");

    // The exception rules' type text replaces the product model's.
    quote_.SetBenefitDescription("WDEF");
    // The quote's current benefit is the main benefit the rules look at. With WDEF there, the
    // rider's type text becomes "Whole life", while its benefit text still comes from the product
    // model.
    EXPECT_EQ(D::GetBenefitDescription(quote_, "English", "DALF", "S", "", bnf, type, changed),
              "Disability cover Whole life");
    EXPECT_EQ(changed, "Y");
}

TEST_F(DescriptionsTest, FuneralMembersAreShownWithFixedTexts) {
    std::string bnf, type;
    EXPECT_EQ(D::GetBenefitDescription(quote_, "English", "WDEF", "M", bnf, type),
              "Funeral Benefit - Extended family Funeral cover");
    EXPECT_EQ(bnf, "Funeral Benefit - Extended family");
    EXPECT_EQ(type, "Funeral cover");  // looked up as WDFB
    EXPECT_EQ(D::GetBenefitDescription(quote_, "Afrikaans", "TDCH", "M", bnf, type),
              "Begrafnisvoordeel - Kinders Begrafnisdekking");
    EXPECT_EQ(bnf, "Begrafnisvoordeel - Kinders");
}

TEST_F(DescriptionsTest, TemplateCodeAloneHasNoTypeText) {
    // The stale value proves that type is written even when there is no type text to give.
    std::string bnf, type = "stale";
    // The benefit code is empty, so WDLS is found through the template code. The joining space
    // stays although the type text is empty, hence the trailing blank.
    EXPECT_EQ(D::GetBenefitDescription(quote_, "English", "", "M", "WDLS", bnf, type), "Life cover ");
    EXPECT_EQ(bnf, "Life cover");
    EXPECT_EQ(type, "");
}

TEST_F(DescriptionsTest, OldQuoteRowsWhenTheCurrentOnesHaveNone) {
    testing::TProductRow("OLDB").Set("prdedscsq", TValue(9908)).Insert(pm_);
    // The tabnubend date keeps OLDB out of the current rows, so its texts can be found only by
    // falling back to the old ones.
    pm_.Insert("fpdtabsppf", {{"tabtblcde", TValue("OLDB")}, {"tabtabcde", TValue("OLDB")}, {"tabbnftype", TValue("TR")},
                              {"tabbnftrm", TValue("TR")}, {"tabbnflvl", TValue("M")}, {"tabnubend", TValue("2020-01-01")}});
    // The product row reaches this text through 9908, its prdedscsq matching pddseqnum here.
    // Without the link the fallback would find a product but no description.
    pm_.Insert("fpddescpf", {{"pddseqnum", TValue(9908)}, {"pddrtedte", TValue("2021-09-01")}, {"pdddscind", TValue("E")},
                             {"pddprdsce", TValue("Old life cover")}, {"pddprdsca", TValue("Ou lewensdekking")}});
    std::string bnf, type;
    EXPECT_EQ(D::GetBenefitDescription(quote_, "English", "OLDB", "M", bnf, type), "Old life cover Term cover");
    EXPECT_EQ(D::GetOnlyBnfDescription("Afrikaans", "OLDB", "M", ""), "Ou lewensdekking");
}

TEST_F(DescriptionsTest, OnlyTheBenefitTextByLevel) {
    // Level "S" also asks level "A" (the rider DALF); level "M" asks "M" twice.
    EXPECT_EQ(D::GetOnlyBnfDescription("English", "DALF", "S", ""), "Disability cover");
    // A code not found on the levels asked gives an empty text, not an exception.
    EXPECT_EQ(D::GetOnlyBnfDescription("English", "DALF", "M", ""), "");
    // Without a quote and output strings, GetBenefitDescription gives the benefit text alone, with
    // no type text and no trailing space.
    EXPECT_EQ(D::GetBenefitDescription("English", "WDLS", "M", ""), "Life cover");
}

TEST_F(DescriptionsTest, ReportDescriptions) {
    EXPECT_EQ(D::GetTitleDescr(1, "English"), "Mister");
    EXPECT_EQ(D::GetTitleAbrDescr(1, "English"), "Mr");
    EXPECT_EQ(D::GetTitleAbrDescr(2, "Afrikaans"), "Mev");
    EXPECT_EQ(D::GetEducationDescr(2, "English"), "Matric");
    EXPECT_EQ(D::GetGenderDescr("F", "Afrikaans"), "Vroulik");
    EXPECT_EQ(D::GetMaritalStatusDescr(3, "M", "English"), "Married");
    EXPECT_EQ(D::GetMaritalStatusDescr(4, "F", "English"), "Widow");
    EXPECT_EQ(D::GetOccupationDescr(2, "English"), "Electrician");
    EXPECT_EQ(D::GetUnderwritingDescr("A", "Afrikaans"), "Ja");
    EXPECT_EQ(D::GetUnderwritingDescr("P", "English"), "No");
    // An unknown code gives an empty text, so a report prints a blank instead of failing.
    EXPECT_EQ(D::GetTitleDescr(9, "English"), "");
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST_F(DescriptionsTest, FundingOptionText) {
    EXPECT_EQ(TPMDefinitionDSNImpl::GetFundingOptionDescr("STLV", "English"), "Standard level premium");
    EXPECT_EQ(TPMDefinitionDSNImpl::GetFundingOptionDescr("STLV", "Afrikaans"), "Standaard gelyke premie");
}

}  // namespace
}  // namespace vx
