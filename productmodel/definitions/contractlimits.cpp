// What the contract as a whole allows: which life may carry income, annuity and
// funeral benefits, which benefits exclude each other, riders taken twice, and main
// benefits that must have riders.
#include <atomic>
#include <cctype>
#include <initializer_list>
#include <string>

#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/messages.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::TQuotePlaces;
using TMarker = std::vector<std::uint8_t>;

// Null until SetCoverTermCalculation stores a function. It is atomic so that one thread may store
// while another loads it in AllowBenefitForCoverTerm.
std::atomic<TCoverTermCalculation> coverTermCalculation{nullptr};

// Exact, case-sensitive match. An empty code matches only if the list holds an empty entry.
bool OneOf(std::string_view v, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (v == c) return true;
    return false;
}

// The cast to unsigned char is required: std::toupper is undefined for a negative char, which a
// plain char above 127 can be.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The life's benefits as template=table pairs; names and values compare exactly.
class TLifeBenefits {
public:
    // Keeps a reference and not a copy, so the list must outlive this object and later changes to
    // it show through.
    explicit TLifeBenefits(const TStringList& list) : list_(list) {}
    bool Has(std::string_view temp) const {
        for (int i = 0; i < list_.Count(); ++i)
            if (list_.Names(i) == temp) return true;
        return false;
    }
    bool HasAny(std::initializer_list<std::string_view> temps) const {
        for (std::string_view t : temps)
            if (Has(t)) return true;
        return false;
    }
    bool HasTable(std::string_view table) const {
        for (int i = 0; i < list_.Count(); ++i)
            if (list_.ValueFromIndex(i) == table) return true;
        return false;
    }
    bool Empty() const { return list_.Count() == 0; }

private:
    const TStringList& list_;
};

// The income benefits: who may hold them and which exclude each other.
bool IncomeRuleBars(std::string_view code, std::string_view tax, const TLifeBenefits& life, bool adotIsAnother,
                    bool araIsAnother) {
    // An ara benefit on another life refuses every income benefit, whatever the tax status. The
    // adot test below applies only under tax status N.
    if (araIsAnother) return true;
    const bool sameCode = life.Has(code);
    if (tax == "N") {
        if (adotIsAnother) return true;
        if (OneOf(code, {"DMIO", "GMII", "OHSO", "TIRP", "GMIT"})) return sameCode;
        // BUPS is absent from the excluding list because the gates in
        // LimitBenefitAvailabilityOnContract have already refused both codes to a life that holds
        // BUPS.
        if (OneOf(code, {"BUPP", "BUPS"})) return life.HasAny({"TIRP", "GMIT", "BUPP", "OHSO"});
        return false;
    }
    // Here TIRP is also refused beside GMIT, whereas under N it is refused only beside another
    // TIRP.
    if (tax == "M" || tax == "S") {
        if (OneOf(code, {"DMIO", "GMII"})) return sameCode;
        if (code == "OHSO") return life.HasAny({"OHSO", "BUPP"});
        if (code == "TIRP") return life.HasAny({"TIRP", "GMIT", "BUPP"});
        if (OneOf(code, {"BUPP", "BUPS"})) return life.HasAny({"TIRP", "GMIT", "BUPP", "OHSO"});
        return false;
    }
    // Any other tax status sets no exclusions of its own; only the ara test at the top can refuse.
    return false;
}

}  // namespace

// Replaces any earlier function; passing null switches the calculation off again.
void SetCoverTermCalculation(TCoverTermCalculation Calculation) { coverTermCalculation.store(Calculation); }

// True means the benefit is refused. The gates return at once, then the first matching branch of
// the long chain decides, and the checks after the chain can only add a refusal, not lift one. An
// empty marker means that no life is recorded for that kind of benefit.
bool TPMDefinitionDSNImpl::LimitBenefitAvailabilityOnContract(TKDesignerQuoteDataEntity& DAOFQuote,
                                                              std::string_view TempCode, const TMarker& AdotLife,
                                                              const TMarker& araLife, const TMarker& afunLife,
                                                              bool ScanAllLives, const TStringList& BenefitList) {
    TQuotePlaces places(DAOFQuote);
    const std::string lifeSeq = DAOFQuote.LifeAssuredSeqNo();
    const std::string tax = DAOFQuote.TaxStatus();
    const std::int32_t occ = DAOFQuote.LifeAssuredOccupation();
    const std::string selfEmployed = DAOFQuote.LifeAssuredSelfEmployed();
    const TLifeBenefits life(BenefitList);
    const std::string_view code = TempCode;

    // Gates.
    if (OneOf(code, {"BUPP", "BUPS"}) && Upper(selfEmployed) != "YES") return true;
    // Only BUPP needs the professional indicator; BUPS has passed once the life is self-employed.
    if (code == "BUPP" && !GetProfessionalIndicator(occ)) return true;
    // Holding BUPS refuses both codes, but holding BUPP refuses only a second BUPP here. A life
    // with BUPP that asks for BUPS gets past this gate and is refused later by IncomeRuleBars
    // under tax status N, M or S.
    if ((life.Has("BUPS") && OneOf(code, {"BUPP", "BUPS"})) || (life.Has("BUPP") && code == "BUPP")) return true;
    if (life.HasAny({"BUPP", "BUPS"}) && OneOf(code, {"TIRP", "GMIT", "OHSO"})) return true;

    // Working copies, because the parameters are const and the scan of all lives is handed markers
    // it can change.
    TMarker dot = AdotLife, ra = araLife, fun = afunLife;
    if (ScanAllLives) {
        PrepareAllLivesForLimitContractAvailability(DAOFQuote, dot, ra, fun);
        // Must come before the LifeRole bookmark is read below: the scan may leave the table on
        // another life, and every comparison with the current life would then be wrong.
        places.Restore();
    }
    const TMarker current = DAOFQuote.Table(TQuoteTable::LifeRole)->GetBookmark();
    // True only when the marker is set and points at a life other than the current one. Without
    // the empty test, a benefit that nobody holds would count as held by someone else.
    auto another = [&](const TMarker& m) { return !m.empty() && m != current; };
    // These look at the table side of the pairs, while Has looks at the template side.
    const bool wdls = life.HasTable("WDLS"), wdib = life.HasTable("WDIB"), tdls = life.HasTable("TDLS"),
               tdfc = life.HasTable("TDFC");
    const std::int32_t package = DAOFQuote.PackageCode();
    // Both ends are included. Outside 501 to 505 the codes DLS, DIB and TDC match no branch below
    // and stay allowed.
    const bool familyPackage = package >= 501 && package <= 505;

    // The order of the branches matters, since only the first match is used. A life that holds DLM
    // is refused everything, even IMVS, because that test stands first.
    bool barred = false;
    if (life.Has("DLM")) {
        barred = true;
    } else if (code == "DLM" && !life.Empty()) {
        // DLM has to be the life's only benefit: it is refused to a life that holds anything, and
        // a life with DLM can add nothing.
        barred = true;
    } else if (code == "DLM" && DAOFQuote.IsLifeAssuredSubLifeOnBenefitOrRider(lifeSeq)) {
        // Reached only with an empty benefit list: a life without benefits of its own may still be
        // the sub-life on someone else's.
        barred = true;
    } else if (code == "IMVS") {
        barred = false;
    } else if (code == "DLS" && familyPackage) {
        barred = tdfc;
    } else if (code == "DIB" && familyPackage) {
        barred = wdib;
    } else if (code == "TDC" && familyPackage) {
        barred = tdls || wdls;
    } else if (code == "WDFB") {
        // Any recorded funeral marker refuses, even one that points at the current life, which is
        // why another() is not used here.
        barred = !fun.empty() || life.Has("WDFB");
    } else if (code == "RFTS") {
        // RFTS depends on RFTA: the same life must already hold it.
        barred = another(dot) || another(ra) || !life.Has("RFTA");
    } else if (code == "RFTA") {
        // An ara marker on another life refuses RFTA only while no adot marker is set. If adot is
        // the current life and ara another one, RFTA is still allowed unless this is a home loan
        // package.
        barred = another(dot) || (another(ra) && dot.empty()) || DAOFQuote.IsHomeLoanPackage();
    } else if (OneOf(code, {"DMIO", "GMII", "OHSO", "BUPP", "BUPS", "TIRP", "GMIT"})) {
        // The income rules look at the life's first benefit from here on.
        DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet().First();
        barred = IncomeRuleBars(code, tax, life, another(dot), another(ra));
    }

    // Under tax status N these four are for the main applicant only. The lookup is skipped when
    // the benefit is already refused.
    if (!barred && OneOf(code, {"GMIT", "GMII", "TIRP", "DMIO"}) && tax == "N" &&
        !DAOFQuote.IsLifeAssuredSameAsMainApplicant())
        barred = true;
    // Relies on the move to the first benefit in the income branch. IncomeRuleBars has no GMIT
    // rule under M or S, so this test is what refuses GMIT there when the first benefit is TIRP.
    if (code == "GMIT" && DAOFQuote.BenefitDescription() == "TIRP") barred = true;
    if (OneOf(code, {"GMIT", "GMII"}) && selfEmployed == "Yes") barred = true;
    return barred;
}

// Counts the rider rows with this code for one insured life. Any level but S gives 0 without
// touching the tables.
std::int32_t TPMDefinitionDSNImpl::AmountOfWaiversOnLife(TKDesignerQuoteDataEntity& DAOFQuote,
                                                         std::string_view RiderCode, std::string_view,
                                                         std::string_view Level, std::string_view InsuredLifeSeq) {
    if (Level != "S") return 0;
    TQuotePlaces places(DAOFQuote);
    std::int32_t count = 0;
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    // The getters read the row the table stands on, so moving the table is what changes their
    // answers.
    for (riders.First(); !riders.Eof(); riders.Next())
        if (DAOFQuote.RiderBenefitTemporaryCode() == RiderCode &&
            DAOFQuote.RiderSubLifeAssuredSeqNo() == InsuredLifeSeq)
            ++count;
    return count;
}

// Reports through an exception and returns nothing. Waivers are counted per insured life, other
// riders per code and term type, so the same code with a different term type is no duplicate.
void TPMDefinitionDSNImpl::HasDuplicatBenefit(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view TableCode,
                                              std::string_view, std::string_view Level, std::string_view BenefitType,
                                              std::string_view InsuredLifeSeq) {
    if (Level != "S") return;
    TQuotePlaces places(DAOFQuote);
    const bool waiver = TPMExceptionRulesDSN::Waiver(TableCode);
    std::int32_t count = 0;
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    if (waiver) {
        // The same count on every rider row: the waivers for that insured life.
        if (!riders.IsEmpty()) count = AmountOfWaiversOnLife(DAOFQuote, TableCode, BenefitType, Level, InsuredLifeSeq);
    } else {
        for (riders.First(); !riders.Eof(); riders.Next())
            if (DAOFQuote.RiderBenefitTemporaryCode() == TableCode && DAOFQuote.RiderTermTypeTemp() == BenefitType)
                ++count;
    }
    // One match is the rider itself; the second one raises.
    if (count > 1) throw EDERoziValidationException::Create(waiver ? "PM0159" : "PM0158");
}

// A refusal comes as an exception; every normal return is false. The stored procedure is asked
// whether any rider is valid for this benefit and life.
bool TPMDefinitionDSNImpl::DoNotAllowRiderBenefits(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language) {
    const std::string tableCode = DAOFQuote.BenefitDescription();
    const bool dfs = DAOFQuote.IsDefaultStructureForGroup();
    const bool generator = DAOFQuote.IsDefaultStructureForGenerator();
    std::string frequency = DAOFQuote.LmrQuoteFrequency();
    // The queries get M for a missing frequency and No for a missing conforming answer; the quote
    // itself is not changed.
    if (frequency.empty()) frequency = "M";
    std::string polConforming = DAOFQuote.PolicyConforming();
    if (polConforming.empty()) polConforming = "No";
    bool anyRider = false;
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        TPMStoredProcDSN::ValidRBenefits(Language, "S", "A", DAOFQuote.LifeAssuredGender(), tableCode,
                                         DAOFQuote.BenefitFundingOption(), DAOFQuote.TaxStatus(), frequency,
                                         DAOFQuote.SpecialQuote(), polConforming, dfs ? "Yes" : "No",
                                         generator ? "Yes" : "No", DAOFQuote.LifeAssuredAgeNextBirthday(),
                                         DAOFQuote.LifeAssuredOccupation(), DAOFQuote.PackageCode(), *q);
        // A query that was not opened counts as finding no riders. The handle ends with this
        // block, before the description is looked up.
        anyRider = q->Active() && !q->IsEmpty();
    }
    if (anyRider) return false;
    // Having no valid rider is an error only for these codes and for default-structure quotes;
    // other benefits may stand alone.
    if (OneOf(tableCode, {"OHSO", "DMIO", "GMII", "BUPP", "BUPS", "TIRP", "GMIT", "FUPR", "FUPC"}) || dfs ||
        generator) {
        const std::string descr = GetBenefitDescription(Language, tableCode, "M", "");
        throw EDERoziValidationException::CreateWithParams("PM0162", {descr + "(" + tableCode + ")"});
    }
    return false;
}

// Raises PM0163 for either reason and otherwise returns false, so callers must expect the
// exception and not a true result.
bool TPMDefinitionDSNImpl::NoMoreBenefitsAllowed(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Language) {
    const std::int32_t package = DAOFQuote.PackageCode();
    // Package 901 is refused before any query runs, once there is more than one life role and this
    // life is already second life on a benefit.
    if (package == 901 && DAOFQuote.GetNumberOfLifeRoles() > 1 &&
        DAOFQuote.IsSecondLifeAssuredOnABenefit(DAOFQuote.LifeAssuredSeqNo()))
        throw EDERoziValidationException::Create("PM0163");
    std::string frequency = DAOFQuote.LmrQuoteFrequency();
    if (frequency.empty()) frequency = "M";
    std::string polConforming = DAOFQuote.PolicyConforming();
    if (polConforming.empty()) polConforming = "No";
    bool any = false;
    {
        TQueryHandle q = pmframe::ProductModelQuery();
        TPMStoredProcDSN::GetBenefits(Language, DAOFQuote.LifeAssuredGender(), "M", "M", DAOFQuote.TaxStatus(),
                                      frequency, DAOFQuote.SpecialQuote(), polConforming,
                                      DAOFQuote.IsDefaultStructureForGroup() ? "Yes" : "No",
                                      DAOFQuote.IsDefaultStructureForGenerator() ? "Yes" : "No",
                                      DAOFQuote.LifeAssuredAgeNextBirthday(), DAOFQuote.LifeAssuredOccupation(),
                                      package, *q);
        any = q->Active() && !q->IsEmpty();
    }
    if (!any) throw EDERoziValidationException::Create("PM0163");
    return false;
}

// Refuses only the pairing of both lists: STCG with WDLL gives false, STCG with another rider or
// another funding option with WDLL gives true.
bool TPMDefinitionDSNImpl::AllowPremiumWaiver(std::string_view FundingOption, std::string_view,
                                              std::string_view RiderCode, std::string_view) {
    return !(OneOf(FundingOption, {"STCG", "SPCG"}) && OneOf(RiderCode, {"WDLL", "WBOL", "WFOL"}));
}

bool TPMDefinitionDSNImpl::AllowIncreasingWaiver(std::string_view FundingOption, std::string_view TableCode,
                                                 std::string_view RiderCode, std::string_view GrowthOption,
                                                 std::string_view GrowthType) {
    return TPMExceptionRulesDSN::IncreasingWaiverRules(FundingOption, TableCode, RiderCode, GrowthOption, GrowthType);
}

// All three must hold: an increasing waiver, a second-death benefit and one of the two funding
// options.
bool TPMDefinitionDSNImpl::AllowOnlyIncreasingWaiver(std::string_view FundingOption, std::string_view TableCode,
                                                     std::string_view RiderCode, std::string_view) {
    return TPMExceptionRulesDSN::IncreasingWaiver(RiderCode) && TPMExceptionRulesDSN::IsSecondDeathBenefit(TableCode) &&
           OneOf(FundingOption, {"SPCG", "STCG"});
}

bool TPMDefinitionDSNImpl::AllowBenefitForCoverTerm(TKDesignerQuoteDataEntity& DAOFQuote) {
    // Runs before the exception check so that the check sees the quote as the calculation leaves
    // it. Loading once into a local makes the null test and the call use the same pointer.
    if (TCoverTermCalculation calc = coverTermCalculation.load()) calc(DAOFQuote);
    return TPMExceptionRulesDSN::CoverTermException(DAOFQuote);
}

bool TPMDefinitionDSNImpl::AllowForOccupation(std::int32_t Occupation, std::string_view RiderCode) {
    // Riders that are not retrenchment waivers suit every occupation and cost no query.
    if (!TPMExceptionRulesDSN::RetrenchmentWaiver(RiderCode)) return true;
    TQueryHandle q = pmframe::ProductModelQuery();
    // Follows the occupation to its group and looks for the rider among that group's codes. One
    // row is enough, because only existence matters.
    q->SetSQL("select 1 as Found from FPDOCCPF a, FPDOCCTBPF b, FPDOCCBGPF c where a.OCCSEQNCE = :Occ and " +
              pmframe::OccupationCountryRule("a") +
              " and b.OTBSEQNCE = a.OCCBNGSEQ and c.OBGBGRPCD = b.OTBBGRPCD and c.OBGTABCDE = :RiderCode limit 1");
    q->ParamByName("Occ").SetAsInteger(Occupation);
    // This parameter's name comes from the OccupationCountryRule fragment, so the two must stay in
    // step.
    q->ParamByName("countrycode").SetAsString(CountryCodeText());
    q->ParamByName("RiderCode").SetAsString(RiderCode);
    q->Open();
    return !q->IsEmpty();
}

// Gives true for a retrenchment waiver when the answer is anything but the exact text No, an empty
// answer included. Other riders give false.
bool TPMDefinitionDSNImpl::AllowNotSelfEmployed(std::string_view SelfEmployed, std::string_view RiderCode) {
    return SelfEmployed != "No" && TPMExceptionRulesDSN::RetrenchmentWaiver(RiderCode);
}

bool TPMDefinitionDSNImpl::SameSubLAOnRiderAllowed(TKDesignerQuoteDataEntity& DAOFquote) {
    return TPMExceptionRulesDSN::AncillaryBenefitSubLifeRule(DAOFquote.BenefitDescription(),
                                                             DAOFquote.BenefitTermType(), DAOFquote.RiderTermType(),
                                                             DAOFquote.BenefitSubLifeAssuredSeqNo(),
                                                             DAOFquote.PackageCode());
}

bool TPMDefinitionDSNImpl::PolicyConformingAllowed(TKDesignerQuoteDataEntity& DAOFQuote) {
    return TPMExceptionRulesDSN::PolicyConforming(DAOFQuote.PackageCode(), DAOFQuote.TaxStatus());
}

// Only future cover riders count. Without SPLV funding, one such rider other than FSAB or FSMB
// makes both results true, and later rows do not undo it. Under SPLV the return value is false and
// the last future cover rider sets ShowOption: FSAB gives true, and an FSMB after it turns it back
// to false.
bool TPMDefinitionDSNImpl::HasTotalOption(TKDesignerQuoteDataEntity& DAOFQuote, bool& ShowOption) {
    TQuotePlaces places(DAOFQuote);
    ShowOption = false;
    bool answer = false;
    const std::string funding = DAOFQuote.BenefitFundingOption();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (riders.First(); !riders.Eof(); riders.Next()) {
        const std::string rider = DAOFQuote.RiderBenefitDescription();
        if (!IsRiderFutureCover(rider)) continue;
        if (!OneOf(rider, {"FSAB", "FSMB"}) && funding != "SPLV") {
            answer = true;
            ShowOption = true;
        } else if (funding == "SPLV") {
            answer = false;
            ShowOption = rider != "FSMB";
        }
    }
    return answer;
}

bool TPMDefinitionDSNImpl::ShowRiderPremium(std::string_view, std::string_view) { return true; }

}  // namespace vx
