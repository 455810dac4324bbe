// Rules over the lives and benefits already on the quote.
#include <cmath>
#include <functional>
#include <string>

#include "foundation/dbengine.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::TQuotePlaces;

// The returned table is the quote's own, so moving its cursor also changes which row the quote's
// field getters read. The walks in the methods below rest on this: they step through a table and
// then ask DAOFQuote, not the table, for the values.
TMemTable& Rows(TKDesignerQuoteDataEntity& q, TQuoteTable t) { return q.Table(t)->ClientDataSet(); }

// Keeps the list free of repeats, as the same life can be ruled out by more than one check or
// rider.
void AddValueOnce(TStringList& list, const std::string& value) {
    if (list.IndexOf(value) < 0) list.Add(value);
}

// Stops at the first rider for which test returns true and leaves the rider cursor on that row; a
// full walk leaves it at the end. The test takes no row and reads the current rider through the
// quote. Callers create a TQuotePlaces beforehand because the cursor is moved here.
bool AnyRiderOfCurrentBenefit(TKDesignerQuoteDataEntity& q, const std::function<bool()>& test) {
    TMemTable& riders = Rows(q, TQuoteTable::RiderBenefits);
    for (riders.First(); !riders.Eof(); riders.Next())
        if (test()) return true;
    return false;
}

}  // namespace

// Fills the list with the sequence numbers of the lives that NewRider may not insure. Three
// independent checks add to it in turn: the other lives for RFTA or package 901, the lives that
// hold the opposite kind of waiver, and the second life of the IMVS benefit. What an earlier call
// left in the list is dropped first.
void TPMDefinitionDSNImpl::RiderInsuredLifeNotAvailableOnOtherRider(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                    std::string_view NewRider,
                                                                    TStringList& InvalidInsuredLifeSeq) {
    InvalidInsuredLifeSeq.Clear();
    TQuotePlaces places(DAOFQuote);
    // Copied before the role walk, since LifeAssuredSeqNo follows the cursor. With roles 1, 2 and
    // 3 and life 2 current, the walk adds 1 and 3.
    const std::string currentLife = DAOFQuote.LifeAssuredSeqNo();
    if (DAOFQuote.BenefitDescription() == "RFTA" || DAOFQuote.PackageCode() == 901) {
        TMemTable& roles = Rows(DAOFQuote, TQuoteTable::LifeRole);
        for (roles.First(); !roles.Eof(); roles.Next())
            if (DAOFQuote.LifeAssuredSeqNo() != currentLife) InvalidInsuredLifeSeq.Add(DAOFQuote.LifeAssuredSeqNo());
        // The checks below look at the benefit of the call, not at the rows the walk left.
        places.Restore();
    }
    // The two waiver kinds exclude each other on one life: a new disability waiver looks for
    // impairment waivers already on the benefit, and a new impairment waiver looks for disability
    // waivers. Any other rider skips the walk.
    const bool disability = TPMExceptionRulesDSN::DisabilityWaiver(NewRider);
    const bool impairment = TPMExceptionRulesDSN::ImpairmentWaiver(NewRider);
    if (disability || impairment) {
        AnyRiderOfCurrentBenefit(DAOFQuote, [&] {
            const std::string code = DAOFQuote.RiderBenefitDescription();
            if ((disability && TPMExceptionRulesDSN::ImpairmentWaiver(code)) ||
                (impairment && TPMExceptionRulesDSN::DisabilityWaiver(code)))
                AddValueOnce(InvalidInsuredLifeSeq, DAOFQuote.RiderSubLifeAssuredSeqNo());
            // False keeps the walk going, so the lives of all conflicting riders are collected,
            // not just the first. The result of AnyRiderOfCurrentBenefit is therefore of no use
            // here and is ignored.
            return false;
        });
        places.Restore();
    }
    if (DAOFQuote.PackageCode() == 901 && DAOFQuote.GetNumberOfLifeRoles() >= 2) {
        TMemTable& benefits = Rows(DAOFQuote, TQuoteTable::Benefits);
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (DAOFQuote.BenefitDescription() == "IMVS") {
                const std::string second = DAOFQuote.BenefitSubLifeAssuredSeqNo();
                // An IMVS benefit without a second life adds nothing. The break that follows
                // applies either way, so only the first IMVS row is looked at.
                if (!second.empty()) AddValueOnce(InvalidInsuredLifeSeq, second);
                break;
            }
    }
}

// True when TempRiderCode is one of the four waiver codes and the current benefit already carries
// a rider with one of them. The codes need not be equal: a WFOI on the benefit limits a new WBOL
// as well. The rule holds only for quotes with the default structure for group or generator; for
// others the answer is false.
bool TPMDefinitionDSNImpl::LimitWaiversOnBenefit(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TempRiderCode) {
    if (DAOFQuote.GetNumberOfRiderBenefits() == 0) return false;
    if (!DAOFQuote.IsDefaultStructureForGroup() && !DAOFQuote.IsDefaultStructureForGenerator()) return false;
    auto waiver = [](std::string_view c) { return c == "WFOL" || c == "WFOI" || c == "WBOI" || c == "WBOL"; };
    if (!waiver(TempRiderCode)) return false;
    TQuotePlaces places(DAOFQuote);
    return AnyRiderOfCurrentBenefit(DAOFQuote, [&] { return waiver(DAOFQuote.RiderBenefitTemporaryCode()); });
}

// True as soon as one of the riders that the stored procedure lists for RiderCode is found on the
// current benefit; the remaining ones are then not looked at. No listed riders gives false.
bool TPMDefinitionDSNImpl::CompulsorySelectedForRider(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view RiderCode) {
    TQuotePlaces places(DAOFQuote);
    TQueryHandle q = AcquireQuery();
    TPMStoredProcDSN::GetCompulsoryRiders(RiderCode, ProgramSettings().ApplicationSettings.Settings.Language, *q);
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string dependant = q->FieldByName("DependantTableCode").AsString();
        if (AnyRiderOfCurrentBenefit(DAOFQuote, [&] {
                // A prefix test, so a dependant code "ABC" is met by a rider described as "ABCD",
                // while a rider described as just "AB" does not match.
                return DAOFQuote.RiderBenefitDescription().compare(0, dependant.size(), dependant) == 0;
            }))
            return true;
    }
    return false;
}

// Looks for the code in both the temporary code and the description of a benefit. The current
// benefit is not left out, so it can be the match itself.
bool TPMDefinitionDSNImpl::MainBenefitAlreadyLoadedOnPolicyForLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                   std::string_view TableCode) {
    TQuotePlaces places(DAOFQuote);
    TMemTable& benefits = Rows(DAOFQuote, TQuoteTable::Benefits);
    for (benefits.First(); !benefits.Eof(); benefits.Next())
        if (DAOFQuote.BenefitTemporaryCode() == TableCode || DAOFQuote.BenefitDescription() == TableCode) return true;
    return false;
}

// Counts the benefits that agree in code, funding option, percentage, growth option and growth
// type. The duplicate check passes in the current benefit's own values, so that row always finds
// itself.
bool TPMDefinitionDSNImpl::MainBenefitAlreadyLoadedOnPolicyForLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                   std::string_view TableCode, std::string_view FundOpt,
                                                                   std::string_view GrowthOpt,
                                                                   std::string_view GrowthType, double FundPerc) {
    TQuotePlaces places(DAOFQuote);
    TMemTable& benefits = Rows(DAOFQuote, TQuoteTable::Benefits);
    int found = 0;
    for (benefits.First(); !benefits.Eof(); benefits.Next())
        if (DAOFQuote.BenefitDescription() == TableCode && DAOFQuote.BenefitFundingOption() == FundOpt &&
            std::abs(DAOFQuote.BenefitFundingOptionPercentage() - FundPerc) < 1e-9 &&
            DAOFQuote.BenefitGrowthOption() == GrowthOpt && DAOFQuote.BenefitGrowthType() == GrowthType)
            ++found;
    // One match is the current benefit alone and no duplicate; a second row with the same values
    // brings the count to 2 and makes it one.
    return found > 1;
}

bool TPMDefinitionDSNImpl::RiderBenefitAlreadyLoadedOnPolicyForLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                    std::string_view TableCode) {
    // The current rider itself is no duplicate of itself.
    const std::string ownBenefit = DAOFQuote.BenefitSeqNo();
    // Both numbers are read before the walk moves the cursors, as afterwards they would be those
    // of whatever row was reached.
    const std::string ownRider = DAOFQuote.RiderBenefitSeqNo();
    TQuotePlaces places(DAOFQuote);
    TMemTable& benefits = Rows(DAOFQuote, TQuoteTable::Benefits);
    for (benefits.First(); !benefits.Eof(); benefits.Next()) {
        // Holds still while the inner walk goes through this benefit's riders, so the test can
        // tell whether it is on the benefit of the call.
        const std::string benefit = DAOFQuote.BenefitSeqNo();
        if (AnyRiderOfCurrentBenefit(DAOFQuote, [&] {
                // Benefit and rider number must both match for the row to be skipped. Rider 1 of
                // benefit 2 is still tested when the call was made on rider 1 of benefit 1.
                if (benefit == ownBenefit && DAOFQuote.RiderBenefitSeqNo() == ownRider) return false;
                return DAOFQuote.RiderBenefitTemporaryCode() == TableCode ||
                       DAOFQuote.RiderBenefitDescription() == TableCode;
            }))
            return true;
    }
    return false;
}

// Throws warning PM0139 with the name of the current life when the current benefit or the current
// rider occurs a second time, and returns quietly otherwise. The rider search is skipped when the
// benefit has no riders, as there is then no current rider whose description could be looked up.
void TPMDefinitionDSNImpl::CheckForDuplicateBenefitOnContractForCurrentLife(TKDesignerQuoteDataEntity& DAOFQuote) {
    const bool hasRider = DAOFQuote.GetNumberOfRiderBenefits() > 0;
    if (MainBenefitAlreadyLoadedOnPolicyForLife(DAOFQuote, DAOFQuote.BenefitDescription(),
                                                DAOFQuote.BenefitFundingOption(), DAOFQuote.BenefitGrowthOption(),
                                                DAOFQuote.BenefitGrowthType(),
                                                DAOFQuote.BenefitFundingOptionPercentage()) ||
        (hasRider && RiderBenefitAlreadyLoadedOnPolicyForLife(DAOFQuote, DAOFQuote.RiderBenefitDescription())))
        throw EDERoziWarningException::CreateWithParams(
            "PM0139", {DAOFQuote.GetNameAndSurnameFromCode(DAOFQuote.LifeAssuredSeqNo())});
}

// Investment and education provider benefits are accepted for any occupation without a query. For
// others the occupation must be among the rows that the stored procedure returns for the code; no
// rows means false.
bool TPMDefinitionDSNImpl::FoundOccBenefitCombination(std::string_view TableCode, std::int32_t Occ) {
    if (IsInvestmentBenefit(TableCode) || IsEducationProviderBenefit(TableCode)) return true;
    TQueryHandle q = AcquireQuery();
    TPMStoredProcDSN::OccupationBenefitCombination(TableCode, *q);
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName("occseq").AsInteger() == Occ) return true;
    return false;
}

// Decides for "Scr" and "Rpt" only; any other BusyWith gives false. Both accept the life when its
// occupation combines with BALO. "Rpt" has a further way to true, through an FMDC benefit or an
// FMAT rider.
bool TPMDefinitionDSNImpl::ShowOccupationClassLabel(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view LASeq,
                                                    std::string_view BusyWith) {
    if (BusyWith != "Scr" && BusyWith != "Rpt") return false;
    TQuotePlaces places(DAOFQuote);
    // Must come before the occupation is read and the benefits are searched, since both work on
    // the selected life.
    DAOFQuote.SelectLifeAssured(std::string(LASeq));
    const std::int32_t occ = DAOFQuote.LifeAssuredOccupation();
    if (FoundOccBenefitCombination("BALO", occ)) return true;
    if (BusyWith == "Scr") return false;
    return MainBenefitAlreadyLoadedOnPolicyForLife(DAOFQuote, "FMDC") ||
           RiderBenefitAlreadyLoadedOnPolicyForLife(DAOFQuote, "FMAT");
}

// Hands back up to three bookmarks into the life role table, one for each group of benefit codes.
// A group that no life has leaves its vector as the caller passed it. When several lives have the
// same group, the last one in table order wins.
void TPMDefinitionDSNImpl::PrepareAllLivesForLimitContractAvailability(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                       std::vector<std::uint8_t>& dotLife,
                                                                       std::vector<std::uint8_t>& raLife,
                                                                       std::vector<std::uint8_t>& funLife) {
    TQuotePlaces places(DAOFQuote);
    auto* roleTable = DAOFQuote.Table(TQuoteTable::LifeRole);
    TMemTable& roles = roleTable->ClientDataSet();
    TMemTable& benefits = Rows(DAOFQuote, TQuoteTable::Benefits);
    for (roles.First(); !roles.Eof(); roles.Next()) {
        // Reset for each life, or the benefits of one life would mark the lives after it too.
        bool income = false, annuity = false, funeral = false;
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string t = DAOFQuote.BenefitTemporaryCode();
            income = income || t == "DMIO" || t == "GMII" || t == "OHSO" || t == "TIRP" || t == "GMIT";
            annuity = annuity || t == "RFTS" || t == "RFTA";
            funeral = funeral || t == "WDFB";
        }
        // The benefit walk does not step the role table, so the bookmark is that of the life whose
        // benefits were just examined.
        if (income) dotLife = roleTable->GetBookmark();
        if (annuity) raLife = roleTable->GetBookmark();
        if (funeral) funLife = roleTable->GetBookmark();
    }
}

void TPMDefinitionDSNImpl::SetPolicyHolderEqualToInsuredLife(TKDesignerQuoteDataEntity& DAOFQuote) {
    DAOFQuote.SetApplicantCRMClientID(DAOFQuote.LifeAssuredCRMClientID());
    DAOFQuote.SetApplicantClientFirstname(DAOFQuote.LifeAssuredFirstName());
    DAOFQuote.SetApplicantClientSurname(DAOFQuote.LifeAssuredSurname());
    MessageDlg(TKPMErrorLookupServiceRSK::GetErrorMsg("PM0135"), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
               TMsgDlgBtn::mbOK, 0);
}

// Sets inception to the first day of the month after the payment date, whatever the payment day.
// Payment on 31 January gives 1 February, and payment on 1 March gives 1 April. Using day 1 also
// avoids dates that a shorter month lacks.
void TPMDefinitionDSNImpl::ChangeInceptionDate(TDateTime PaymentDate, TKDesignerQuoteDataEntity& DAOFQuote) {
    int y = 0, m = 0, d = 0;
    DecodeDate(PaymentDate, y, m, d);
    // December steps to 13 and is turned into January of the next year, so 15 December 2023
    // becomes 1 January 2024.
    if (++m > 12) {
        m = 1;
        ++y;
    }
    DAOFQuote.SetInceptionDate(EncodeDate(y, m, 1));
}

void TPMDefinitionDSNImpl::ClearInvalidPortfolioCodes(TKDesignerQuoteDataEntity& DAOFQuote) {
    TQuotePlaces places(DAOFQuote);
    TMemTable& roles = Rows(DAOFQuote, TQuoteTable::LifeRole);
    TMemTable& benefits = Rows(DAOFQuote, TQuoteTable::Benefits);
    for (roles.First(); !roles.Eof(); roles.Next())
        for (benefits.First(); !benefits.Eof(); benefits.Next())
            if (IsInvestmentBenefit(DAOFQuote.BenefitDescription())) {
                LogMessage("ClearInvalidPortfolioCodes: no portfolio list in the product model; portfolio \"" +
                           DAOFQuote.BenefitPortfolio() + "\" kept");
                return;
            }
}

// Sets occupations 59 and 585 to 0 on each life of the quote and leaves all other occupations as
// they are.
void TPMDefinitionDSNImpl::ClearInvalidOccupations(TKDesignerQuoteDataEntity& DAOFQuote) {
    TQuotePlaces places(DAOFQuote);
    TMemTable& roles = Rows(DAOFQuote, TQuoteTable::LifeRole);
    for (roles.First(); !roles.Eof(); roles.Next()) {
        const std::int32_t occ = DAOFQuote.LifeAssuredOccupation();
        if (occ == 59 || occ == 585) DAOFQuote.SetLifeAssuredOccupation(0);
    }
}

}  // namespace vx
