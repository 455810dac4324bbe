// Tapering ages of disability and impairment benefits: the pick list, whether the
// current benefit or rider tapers, and the upgrade of old quotes.
#include <string>

#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

// Serves both GetListTaperingAge overloads, which differ in the levels and main-benefit arguments
// they pass. SPQuote arrives as the text "Yes" or "No", and the filter below compares it exactly.
void TPMDefinitionDSNImpl::PopulateTaperingAgeList(TAnyDBTable& ListDAO, std::string_view Level,
                                                   std::string_view TempTableCode, std::string_view BnfType,
                                                   std::string_view TempBnfType, std::string_view MainTableCode,
                                                   std::string_view Level2, std::string_view MainBnfType,
                                                   std::string_view SPQuote, std::int32_t Age) {
    definitions::FillPickList(ListDAO, [&] {
        TQueryHandle q = AcquireQuery();
        TPMStoredProcDSN::GetTaperingAgeSP(TempTableCode, BnfType, TempBnfType, Level, Level2, MainTableCode,
                                           MainBnfType, SPQuote, Age, *q);
        q->First();
        // The row is handled before the end is tested: no age at all still offers "No tapering".
        do {
            // On an empty result there is no row to read, so the age is set to 0, which becomes
            // the "No tapering" entry.
            const auto age = static_cast<std::int32_t>(q->Eof() ? 0 : q->FieldByName("TaperAge").AsInteger());
            // A special quote drops ages below the life's own: at Age 50 an age of 45 is left out,
            // while 50 stays. 0 is exempt because it means no tapering, not an age.
            if (!(SPQuote == "Yes" && age < Age && age != 0))
                definitions::AppendRow(ListDAO.ClientDataSet(),
                                       {{"TAVALUE", age}, {"TADESCR", age == 0 ? "No tapering" : std::to_string(age)}});
            // Guarded because the body also runs once for an empty result, which is already at its
            // end.
            if (!q->Eof()) q->Next();
        } while (!q->Eof());
    });
}

// The list for a main benefit: level "M" on both sides, with the main table code and type left
// empty.
void TPMDefinitionDSNImpl::GetListTaperingAge(TAnyDBTable& ListDAO, std::string_view TempTableCode,
                                              std::string_view BnfType, std::string_view TempBnfType, bool SPQuote,
                                              std::int32_t Age) {
    PopulateTaperingAgeList(ListDAO, "M", TempTableCode, BnfType, TempBnfType, "", "M", "", SPQuote ? "Yes" : "No",
                            Age);
}

// The list for a rider: level "S" paired with "A", plus the code and type of the main benefit it
// belongs to.
void TPMDefinitionDSNImpl::GetListTaperingAge(TAnyDBTable& ListDAO, std::string_view TempTableCode,
                                              std::string_view BnfType, std::string_view TempBnfType,
                                              std::string_view MainTableCode, std::string_view MainBnfType,
                                              bool SPQuote, std::int32_t Age) {
    PopulateTaperingAgeList(ListDAO, "S", TempTableCode, BnfType, TempBnfType, MainTableCode, "A", MainBnfType,
                            SPQuote ? "Yes" : "No", Age);
}

// "M" tests the main benefit's code and any other level the current rider's. The code must belong
// to one of four disability or impairment groups, and IsTaperingBenefit must agree. That second
// test looks at the main benefit at either level, so "TDLS" gives false for "M" as well.
bool TPMDefinitionDSNImpl::HasTaperingAge(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Level) {
    const std::string code = Level == "M" ? DAOFQuote.BenefitTemporaryCode() : DAOFQuote.RiderBenefitTemporaryCode();
    using E = TPMExceptionRulesDSN;
    return (E::OccupationalDisability(code) || E::functionalImpairmentBenefit(code) ||
            E::ClassicfunctionalImpairmentBenefit(code) || E::ComprehensiveDisabilityBenefits(code)) &&
           IsTaperingBenefit(code, DAOFQuote);
}

bool TPMDefinitionDSNImpl::IsTaperingBenefit(std::string_view /*TempTableCode*/, TKDesignerQuoteDataEntity& DAOFQuote) {
    // A "TDLS" main benefit never tapers its riders.
    return DAOFQuote.BenefitDescription() != "TDLS";
}

// Derives the second level the same way as the pick lists: "S" goes with "A", and another level is
// passed twice.
std::int32_t TPMDefinitionDSNImpl::GetTaperingAgeValue(std::string_view TableCode, std::string_view TempBnfType,
                                                       std::string_view Level) {
    return TPMStoredProcDSN::GetTaperAgeValue(TableCode, TempBnfType, Level, Level == "S" ? "A" : Level);
}

// Works on whichever rows the cursors stand on: the quote's getters read the current row, so
// moving the cursors is what selects the rider to test. The walk reports riders through the log
// and writes no age.
void TPMDefinitionDSNImpl::SetTaperingAgeValues(TKDesignerQuoteDataEntity& DAOFQuote) {
    // All three tables are dereferenced below, so a quote lacking one of them is left alone.
    if (!DAOFQuote.Table(TQuoteTable::LifeRole) || !DAOFQuote.Table(TQuoteTable::Benefits) ||
        !DAOFQuote.Table(TQuoteTable::RiderBenefits))
        return;
    // Stands before the loops because they run the cursors of all three tables to the end.
    definitions::TQuotePlaces places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    // The inner tables restart with First for each outer row; without that they would still be at
    // their end after the first pass.
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            for (riders.First(); !riders.Eof(); riders.Next())
                if (DAOFQuote.RiderTaperingAge() == 0 && HasTaperingAge(DAOFQuote, "S"))
                    // The product model gives no tapering-age value for a rider, so an old
                    // quote's rider keeps "no tapering" instead of stopping the upgrade.
                    LogMessage("SetTaperingAgeValues: no tapering age known for rider " +
                               DAOFQuote.RiderBenefitDescription() + "; left at 0");
}

}  // namespace vx
