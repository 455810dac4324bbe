// Lists and lookups the product model does not provide, and the small lists left over.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/definitionsfixture.h"
#include "quotemodel/dataentity.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Pins down how the definitions behave where the product model offers no data: the exact text of
// each failure, and whether the caller's list is emptied before it. Each test starts from the
// one-row pick table built here, so a row count of 0 or 1 afterwards tells an emptied list from an
// untouched one. The remaining tests cover the yes/no list, which is filled without codes, and the
// rebuild hook that runs before the list of invalid benefits fails. The calls are static and take
// the sample quote where they need one.
std::unique_ptr<TAnyDBTable> ListWithARow() {
    TMemTable structure;
    structure.SetFieldDefs({{"GENCDE", TFieldType::ftString, 10}, {"DESC", TFieldType::ftString, 40}});
    structure.CreateDataSet();
    auto t = std::make_unique<TAnyDBTable>(nullptr, "PICK", structure, "PICK", false);
    t->ClientDataSet().Append();
    t->ClientDataSet().FieldByName("GENCDE").SetAsString("old");
    t->ClientDataSet().Post();
    return t;
}

class OtherListsTest : public testing::DefinitionsTest {};

// Every operation the product model does not provide fails with its own text; those
// that empty the caller's list first leave it empty.
TEST_F(OtherListsTest, OperationsWithoutABodyRaiseTheirTexts) {
    // This table is given no columns. The banded-list calls must raise their text without needing
    // any.
    TMemTable ds;
    // Starts true so that the false written by GetListGender can be seen after the loop. The
    // lambdas capture it by reference, and no other case passes it.
    bool flag = true;
    std::string a, b;
    std::int32_t n = 0;
    struct TCase {
        // The text names the operation that raised the failure, which may lie deeper than the one
        // called. GetListBloodPressure and GetListDistance both report GetBandedList, and
        // GetProductList reports GetQuoteWrapper.
        const char* Text;
        // True where the list must be empty after the failure. A caller that catches the exception
        // has then already lost its previous rows.
        bool Empties;
        // The list comes in as a parameter so that the loop can hand each case its own. Calls that
        // work on another table, or on none, ignore it and must leave its row alone.
        std::function<void(TAnyDBTable&)> Call;
    } cases[] = {
        {"Not implemented: TPMDefinitionDSNImpl.GetListEducationLevels", true,
         [&](TAnyDBTable& l) { D::GetListEducationLevels(quote_, l, "English", "1"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetListTitle", true,
         [&](TAnyDBTable& l) { D::GetListTitle(quote_, l, "English"); }},
        {"Not supported: TPMDefinitionDSNImpl.GetListGender", true,
         [&](TAnyDBTable& l) { D::GetListGender(quote_, l, "English", flag); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetListZazizOvizBenefits", false,
         [&](TAnyDBTable& l) { D::GetListZazizOvizBenefits(quote_, l, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetListMaritalStatus", false,
         [&](TAnyDBTable& l) { D::GetListMaritalStatus(quote_, l, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetListOccupationClasses", false,
         [&](TAnyDBTable& l) { D::GetListOccupationClasses(quote_, l, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetListOccupations", false,
         [&](TAnyDBTable& l) { D::GetListOccupations(quote_, l, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetListRiderBenefitsUngrouped", false,
         [&](TAnyDBTable& l) { D::GetListRiderBenefitsUngrouped(quote_, l, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetListUnderwritingOptions", false,
         [&](TAnyDBTable& l) { D::GetListUnderwritingOptions(quote_, l, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetBandedList(ds, "BP", true, false); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetListBloodPressure(ds, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetListDistance(ds, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetListFitnessLevel(ds, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetListGymVisits(ds, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetListAverageStepsTaken(ds, "English"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetListMovemint(ds); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedList()", false,
         [&](TAnyDBTable&) { D::GetOldListMovemint(ds); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBandedAfrikaansDescription()", false,
         [&](TAnyDBTable&) { D::GetBandedAfrikaansDescription(1, "BP"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetGeneralBandedAfrikaansDescription()", false,
         [&](TAnyDBTable&) { D::GetGeneralBandedAfrikaansDescription(1, "BP"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBenefitTempCode", false,
         [&](TAnyDBTable&) { D::GetBenefitTempCode("WDLS"); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetBenefitTermCodes", false,
         [&](TAnyDBTable&) { D::GetBenefitTermCodes("WDLS", a, b, n); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetDidYouKnowMax", false,
         [&](TAnyDBTable&) { D::GetDidYouKnowMax(); }},
        {"Not implemented: TPMDefinitionDSNImpl.GetDidYouKnowMessage", false,
         [&](TAnyDBTable&) { D::GetDidYouKnowMessage(); }},
        {"Not implemented: TPMStoredProcDSN.GetQuoteWrapper", true,
         [&](TAnyDBTable& l) { D::GetProductList("W1", "English", l); }},
        {"Not implemented: TPMStoredProcDSN.GetQuoteWrapper", true,
         [&](TAnyDBTable& l) { D::GetWrapperCode("R1", "English", l); }},
        {"Not implemented: TPMStoredProcDSN.GetQuoteWrapper", true,
         [&](TAnyDBTable& l) { D::GetProductType(3, "English", true, l); }},
        {"Not implemented: TPMStoredProcDSN.GetQuoteWrapper", true,
         [&](TAnyDBTable& l) { D::GetProductType(3, "English", l); }},
        {"Not implemented: TPMStoredProcDSN.GetSumAssuredType", true,
         [&](TAnyDBTable& l) { D::GetListSumAssuredType(quote_, l, "English", "M"); }},
        {"Not implemented: TPMStoredProcDSN.GetInvestmentPortfolioCode", true,
         [&](TAnyDBTable& l) { D::GetListInvestmentPortfolio(quote_, l, "English"); }},
        {"Not implemented: TPMStoredProcDSN.GetIndustriesSP", true,
         [&](TAnyDBTable& l) { D::GetListIndustries(quote_, l, "English"); }},
        {"Not implemented: TPMStoredProcDSN.GetLumoraTreeStructureSP", false,
         [&](TAnyDBTable&) { D::GetLumoraTreeStructure("English"); }},
        {"Not implemented: TPMStoredProcDSN.GetAllNonFilteredBenefits", true,
         [&](TAnyDBTable& l) { D::GetListInvalidBenefits(quote_, l, "English", "S"); }},
        {"Not implemented: TPMStoredProcDSN.GetAllNonFilteredBenefits", true,
         [&](TAnyDBTable& l) { D::GetListInvalidBenefits(quote_, l, "English"); }},
        {"TPMDefinitionDSNImpl.InvestmentHasGuaranteeRate not implemented.", false,
         [&](TAnyDBTable&) { D::InvestmentHasGuaranteeRate("IMVS", "P1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // A new list for every case: a row removed by one call would otherwise make the next case
        // look as if it had emptied the list too.
        auto list = ListWithARow();
        try {
            c.Call(*list);
            // ADD_FAILURE does not return, unlike FAIL, so the row count is still checked and the
            // remaining cases still run.
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            // The whole text is compared, including details such as the "()" after GetBandedList
            // and the different word order for InvestmentHasGuaranteeRate.
            EXPECT_EQ(std::string(e.what()), c.Text);
        }
        // The count is taken after the exception, so 0 proves that the emptying came before the
        // failure and was not undone by it.
        EXPECT_EQ(list->ClientDataSet().RecordCount(), c.Empties ? 0 : 1);
    }
    EXPECT_FALSE(flag);  // GetListGender says the gender did not change
}

TEST_F(OtherListsTest, YesNoAnswersWithoutCodes) {
    auto list = ListWithARow();
    for (const auto& [language, rows] :
         {std::pair{"English", "=Yes;=No;"}, std::pair{"Afrikaans", "=Ja;=Nee;"}}) {
        // The same list is filled twice. Exactly two rows after the Afrikaans call show that each
        // call replaces the contents: neither "old" nor the English pair is left. The code column
        // stays empty, hence the "=" at the start of each expected row.
        D::GetListYesNo(quote_, *list, language);
        std::string out;
        TMemTable& ds = list->ClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            out += ds.FieldByName("GENCDE").AsString() + "=" + ds.FieldByName("DESC").AsString() + ";";
        EXPECT_EQ(out, rows);
    }
    D::GetListPremiumUpdates(quote_, *list, "English");  // does nothing
    // The two rows are the Afrikaans answers from the loop. The count shows that the call before
    // neither emptied the list nor added to it.
    EXPECT_EQ(list->ClientDataSet().RecordCount(), 2);
}

}  // namespace
}  // namespace vx

#include "productmodel/definitions/definitionsinternal.h"

namespace vx {
namespace {

TEST_F(OtherListsTest, InvalidBenefitsRebuildTheValidListFirst) {
    std::vector<std::string> rebuilt;
    // The rebuilder is held outside the test and captures the local vector by reference. It must
    // be taken out again before the vector goes out of scope, or a later rebuild would write to a
    // destroyed object.
    definitions::SetValidBenefitListRebuilder([&](TKDesignerQuoteDataEntity&, std::string_view language, bool main) {
        rebuilt.push_back(std::string(language) + (main ? " main" : " riders"));
    });
    auto list = ListWithARow();
    // With "S" the rebuild is asked for riders; the overload without that argument asks for the
    // main benefits. The language is passed on unchanged in both.
    EXPECT_THROW(D::GetListInvalidBenefits(quote_, *list, "English", "S"), Exception);
    EXPECT_THROW(D::GetListInvalidBenefits(quote_, *list, "Afrikaans"), Exception);
    // EXPECT_THROW does not end the test when it fails, so this reset is reached even if one of
    // the calls above did not throw.
    definitions::SetValidBenefitListRebuilder(nullptr);
    // Both calls threw, yet both left an entry, so the rebuild runs before the failure and once
    // per call.
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"English riders", "Afrikaans main"}));
    // The rebuild hook does not touch this list. Its row was removed by the calls themselves,
    // before they failed.
    EXPECT_EQ(list->ClientDataSet().RecordCount(), 0);
}

}  // namespace
}  // namespace vx
