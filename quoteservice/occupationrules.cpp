// The benefits and riders a life's occupation, income and employment still allow,
// and the riders that depend on a compulsory partner.
#include <string>

#include "engine/enginecodes.h"
#include "foundation/dbengine.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/exceptionrules.h"
#include "productmodel/validlists/validlists.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

namespace {

// What the list rule reads once of the life it checks and of the quote.
struct TOccupationCheck {
    // Both are references, so the quote and the list must outlive the check.
    TKDesignerQuoteDataEntity& Quote;
    TAnyDBTable& List;
    std::string LifeNo, LifeDescr, Gender, Tax, PolConforming, Frequency, SpecialQuote, Language;
    std::string GroupStructure, Generator;
    std::int32_t Age = 0, Occupation = 0, PackageCode = 0;
    double Income = 0;

    // Copies the values from the current life row, so it must be built while the checked life is
    // current. The copies go on describing that life after the walks have moved to other lives.
    TOccupationCheck(TKDesignerQuoteDataEntity& q, TAnyDBTable& list) : Quote(q), List(list) {
        LifeNo = q.LifeAssuredSeqNo();
        LifeDescr = q.GetLifeAssuredDescription();
        Age = q.LifeAssuredAgeNextBirthday();
        Gender = q.LifeAssuredGender();
        Occupation = q.LifeAssuredOccupation();
        Income = q.LifeAssuredIncome();
        PackageCode = q.PackageCode();
        Tax = q.TaxStatus();
        PolConforming = q.PolicyConforming();
        // The product model gets a definite answer for an unset field: "No" here, and "M" for the
        // frequency below.
        if (PolConforming.empty()) PolConforming = "No";
        Frequency = q.LmrQuoteFrequency();
        if (Frequency.empty()) Frequency = "M";
        SpecialQuote = q.SpecialQuote();
        Language = TPMValidationDSNImpl::SettingsLanguage();
        GroupStructure = q.IsDefaultStructureForGroup() ? "Yes" : "No";
        Generator = q.IsDefaultStructureForGenerator() ? "Yes" : "No";
    }

    // Adds one line to the result list. Level is "M" for a main benefit and "S" for a rider;
    // failure is a message code, turned into its text here.
    void Row(const std::string& level, const std::string& code, const std::string& lifeNo,
             const std::string& lifeDescr, const std::string& benefitNo, const std::string& riderNo,
             const char* failure) {
        TPMValidationDSNImpl::AppendInvalidBenefit(Quote, List, level, TKPMErrorLookupServiceRSK::GetErrorMsg(failure),
                                                   lifeNo, lifeDescr, benefitNo, riderNo, code);
    }

    // The main benefit is among those the product model offers the checked life.
    bool MainBenefitOffered(const std::string& code, double amount) {
        TArrayMainBenefits valid;
        std::int32_t count = 0;
        // The offer depends on the amount as well as on the life, so the same code may be offered
        // at one amount and refused at another. Age, occupation and income are those copied for
        // the checked life, whichever life row is current.
        TPMValidListsDSN::GetValidBenefits(Language, Gender, "M", "M", Tax, Frequency, SpecialQuote, PolConforming,
                                           GroupStructure, Generator, Age, Occupation, PackageCode, Income, amount,
                                           valid, count);
        for (const TMainBenefits& b : valid.MainBnf())
            if (b.MainTableCode == code) return true;
        return false;
    }

    // The current benefit of the current life, and what its life's employment allows.
    void CheckMainBenefit() {
        const std::string code = Quote.BenefitDescription();
        const std::string number = Quote.BenefitSeqNo();
        // WDEF and TDCH pass without a lookup; other codes must be in the product model's list for
        // the current insured amount.
        const bool valid =
            engine::IsOneOf(code, {"WDEF", "TDCH"}) || MainBenefitOffered(code, Quote.BenefitInsuredAmount());
        // The comparison ignores case, and an empty answer counts as not self-employed.
        const bool selfEmployed = UpperCase(Quote.LifeAssuredSelfEmployed()) == "YES";
        // The employment checks stand apart from the list check, so one benefit can get two rows:
        // a GMII of a self-employed life that is also not offered is listed with PM9024 and
        // PM0147. For BUPP this check and the next exclude each other, as they need opposite
        // answers on self-employment.
        if (engine::IsOneOf(code, {"BUPP", "BUPS"}) && !selfEmployed) Row("M", code, LifeNo, LifeDescr, number, "", "PM9022");
        if (code == "BUPP" && selfEmployed && !TPMDefinitionDSNImpl::GetProfessionalIndicator(Occupation))
            Row("M", code, LifeNo, LifeDescr, number, "", "PM9015");
        if (engine::IsOneOf(code, {"GMIT", "GMII"}) && selfEmployed) Row("M", code, LifeNo, LifeDescr, number, "", "PM9024");
        if (!valid) Row("M", code, LifeNo, LifeDescr, number, "", "PM0147");
    }

    // The current rider of the current benefit; a dependant rider it leaves alone is
    // listed for the life that holds the benefit.
    void CheckRider(const std::string& holderNo, const std::string& holderDescr) {
        // The rider and its benefit must both be current, because the lookup combines the
        // benefit's description, funding and growth options with the copied values of the checked
        // life.
        const std::string code = Quote.RiderBenefitDescription();
        TArrayRiderBenefits valid;
        std::int32_t count = 0;
        TPMValidListsDSN::GetValidRiderBenefits(Language, "S", "A", Gender, Quote.BenefitDescription(),
                                                Quote.BenefitFundingOption(), Tax, Frequency, SpecialQuote,
                                                PolConforming, Quote.BenefitGrowthOption(), Quote.BenefitGrowthType(),
                                                GroupStructure, Generator, Age, Occupation, PackageCode, Quote, valid,
                                                count);
        for (const TRiderBenefits& r : valid.RiderBnf())
            if (r.RiderTableCode == code) return;
        const std::string benefitNo = Quote.BenefitSeqNo();
        Row("S", code, LifeNo, LifeDescr, benefitNo, Quote.RiderBenefitSeqNo(), "PM0147");
        std::string dependant, dependantNo;
        // This search walks the same rider table that the caller is looping over. It relies on the
        // position guard in SearchDependantRiders to bring back the current rider, without which
        // the caller's loop would skip or repeat rows.
        TPMValidationDSNImpl::FindDependantRiderToRemove(Quote, code, Language, dependant, dependantNo);
        // The name comes back empty unless exactly one dependant would be left without a partner.
        if (!dependant.empty()) Row("S", dependant, holderNo, holderDescr, benefitNo, dependantNo, "PM0161");
    }
};

// The riders of the current benefit whose code depends on RiderCode ("V") and that
// have no other compulsory partner there: how many, the last one's code and number,
// and their texts.
struct TDependantSearch {
    // Code and Number belong to the last match, so they identify a rider reliably when Count is 1.
    // Text collects all matches.
    int Count = 0;
    std::string Code, Number, Text;
};

TDependantSearch SearchDependantRiders(TKDesignerQuoteDataEntity& q, const std::string& riderCode,
                                       const std::string& language) {
    TDependantSearch found;
    TQuotePositionGuard places(q);
    TQueryHandle query = AcquireQuery();
    TPMStoredProcDSN::GetDependantRiders(riderCode, language, *query);
    TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    for (query->First(); !query->Eof(); query->Next()) {
        // Other indicators in the result do not mark a dependency that matters here.
        if (query->FieldByName("Indicator").AsString() != "V") continue;
        const std::string dependant = query->FieldByName("DependantTableCode").AsString();
        std::string number;
        bool onBenefit = false;
        // The scan starts from the first rider for each query row, so it does not matter where the
        // previous round stopped.
        for (riders.First(); !riders.Eof() && !onBenefit; riders.Next()) {
            if (q.RiderBenefitDescription() != dependant) continue;
            onBenefit = true;
            // Read at once, because the loop's Next moves off this row before the condition ends
            // the loop.
            number = q.RiderBenefitSeqNo();
        }
        // The partner check opens its own query while this one is still being read, so the two
        // need separate handles.
        if (!onBenefit || TPMValidationDSNImpl::HasOtherCompulsoryPartner(q, dependant)) continue;
        ++found.Count;
        found.Code = dependant;
        found.Number = number;
        if (!found.Text.empty()) found.Text += ", ";
        // Two matches read like "First text(AAA), Second text(BBB)".
        found.Text += Trim(query->FieldByName("Descr").AsString()) + "(" + dependant + ")";
    }
    query->Close();
    return found;
}

}  // namespace

// Used together with IsFuneralOrFamilyBenefit: a benefit in either group is a family benefit to
// the occupation check, which then treats its riders differently.
bool TPMValidationDSNImpl::IsChildBenefit(std::string_view Code) {
    return engine::IsOneOf(Code, {"TDTP", "TDDP", "TDFP", "EP"});
}

bool TPMValidationDSNImpl::IsFuneralOrFamilyBenefit(std::string_view Code) {
    return engine::IsOneOf(Code, {"WDFB", "FB", "TDCH", "FC", "WDEF", "FE"});
}

// Checks the life that is current on entry, in two passes: first its own benefits and riders, then
// those of the quote's lives that name it as second life. Findings go to ListDAO, but the quote
// may change too, as the second pass can lower an insured amount to its cap.
void TPMValidationDSNImpl::ValidateBenefitsAccordingToOccOrIncome(TKDesignerQuoteDataEntity& DAOFQuote,
                                                                  TAnyDBTable& ListDAO) {
    // Rows of an earlier check would otherwise stay among the new ones.
    ListDAO.ClearData();
    // Built before any walk begins, while the life to check is still the current one.
    TOccupationCheck check(DAOFQuote, ListDAO);
    TQuotePositionGuard places(DAOFQuote);
    TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    const std::string& life = check.LifeNo;

    // Named as the second life of any benefit or rider.
    const bool secondLife =
        DAOFQuote.IsSecondLifeAssuredOnABenefit(life) || DAOFQuote.IsPremiumWaiverLifeAssured(life);

    // Reads whichever benefit is current when it is called, so it has to be called again after
    // each move.
    auto riderOfFamilyBenefit = [&] {
        const std::string code = DAOFQuote.BenefitDescription();
        return IsChildBenefit(code) || IsFuneralOrFamilyBenefit(code);
    };
    // An empty code here means there is no current benefit, so there is nothing of the life's own
    // to walk.
    if (!DAOFQuote.BenefitDescription().empty()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            check.CheckMainBenefit();
            const bool familyBenefit = riderOfFamilyBenefit();
            for (riders.First(); !riders.Eof(); riders.Next()) {
                const std::string sub = DAOFQuote.RiderSubLifeAssuredSeqNo();
                // For life "1", a rider naming "1" is checked, and so is one naming nobody, unless
                // its benefit is a family benefit. A rider naming "2" is left out, since it
                // concerns another life.
                if (sub == life || (sub.empty() && !familyBenefit)) check.CheckRider(life, check.LifeDescr);
            }
        }
    }

    // The walk over the whole quote is needed just for a life that some benefit or rider names.
    if (secondLife) {
        for (roles.First(); !roles.Eof(); roles.Next()) {
            // Taken after each move of the role row, so this is the life holding the benefits
            // below, while life remains the one being checked.
            const std::string holder = DAOFQuote.LifeAssuredSeqNo();
            const std::string holderDescr = DAOFQuote.GetLifeAssuredDescription();
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                const std::string code = DAOFQuote.BenefitDescription();
                const std::string number = DAOFQuote.BenefitSeqNo();
                const double amount = DAOFQuote.BenefitInsuredAmount();
                const bool familyBenefit = IsChildBenefit(code) || IsFuneralOrFamilyBenefit(code);
                if (DAOFQuote.BenefitSubLifeAssuredSeqNo() == life && !familyBenefit) {
                    // Zero means no cap, which is how codes other than DMIO and GMII pass the
                    // comparison below.
                    double cap = 0;
                    if (engine::IsOneOf(code, {"DMIO", "GMII"}))
                        cap = TPMExceptionRulesDSN::IncomeProtectorSumAssuredRule(
                            code, DAOFQuote.LifeAssuredIncome(), DAOFQuote.LifeAssuredOccupation(), check.PackageCode,
                            DAOFQuote.BenefitFundingOption(), check.Tax, 0, 0, 0, "No", "No");
                    // The offer is tested with the amount as entered, before any capping.
                    if (check.MainBenefitOffered(code, amount)) {
                        // An amount of 30000 with a cap of 25000 is lowered to 25000; with a cap
                        // of 30000 or more it stays.
                        if (cap > 0 && cap < amount) {
                            DAOFQuote.SetBenefitInsuredAmount(cap);
                            // Marks the lowered amount as an entered one, as both fields are set
                            // together.
                            DAOFQuote.SetBenefitInsuredAmountEntered(true);
                        }
                    } else {
                        check.Row("M", code, life, check.LifeDescr, number, "", "PM0147");
                    }
                }
                // Riders of family benefits are not checked in this pass.
                if (familyBenefit) continue;
                // The rider itself is listed for the checked life, while a dependant rider is
                // listed for the holder, whose benefit it stands on.
                for (riders.First(); !riders.Eof(); riders.Next())
                    if (DAOFQuote.RiderSubLifeAssuredSeqNo() == life) check.CheckRider(holder, holderDescr);
            }
        }
    }
}

// Works on the current benefit and expects the partner under consideration to be still on it,
// where it counts as one.
bool TPMValidationDSNImpl::HasOtherCompulsoryPartner(TKDesignerQuoteDataEntity& DAOFQuote,
                                                     const std::string& RiderCode) {
    TQueryHandle query = AcquireQuery();
    TPMStoredProcDSN::GetCompulsoryRiders(RiderCode, SettingsLanguage(), *query);
    int partners = 0;
    for (query->First(); !query->Eof(); query->Next())
        if (IsRiderOnCurrentBenefit(DAOFQuote, query->FieldByName("DependantTableCode").AsString())) ++partners;
    query->Close();
    // With two compulsory partners on the benefit the count is 2, so one remains when the other
    // goes. With a single partner it is 1 and the answer is false.
    return partners > 1;
}

void TPMValidationDSNImpl::FindDependantRiderToRemove(TKDesignerQuoteDataEntity& DAOFQuote,
                                                      const std::string& RiderCode, const std::string& Language,
                                                      std::string& Code, std::string& Number) {
    const TDependantSearch found = SearchDependantRiders(DAOFQuote, RiderCode, Language);
    // Both outputs are overwritten in every case. With no match or with several they become empty,
    // since no single rider can be named.
    Code = found.Count == 1 ? found.Code : std::string();
    Number = found.Count == 1 ? found.Number : std::string();
}

void TPMValidationDSNImpl::ValidateDependantRiders(TKDesignerQuoteDataEntity& DAOFQuote, const std::string& RiderCode,
                                                   const std::string& Language, std::string& RiderToDelete) {
    // Cleared first, so a number from an earlier call does not survive when nothing is found.
    RiderToDelete.clear();
    const TDependantSearch found = SearchDependantRiders(DAOFQuote, RiderCode, Language);
    if (found.Count != 1) return;
    // Set before the validation is raised, so that a caller catching it already has the rider's
    // number.
    RiderToDelete = found.Number;
    RaiseValidationWithParams("PM0161", {found.Text});
}

bool TPMValidationDSNImpl::ValidateSelfEmployRetrenchWaiver(TKDesignerQuoteDataEntity& DAOFQuote) {
    // True reports the conflict: a retrenchment waiver for the current life whose self-employed
    // answer is anything but "No", an empty answer included.
    return DAOFQuote.HasRetrenchmentWaiverOnQuoteForLife(DAOFQuote.LifeAssuredSeqNo()) &&
           DAOFQuote.LifeAssuredSelfEmployed() != "No";
}

// Besides testing, this changes the quote, and true tells the caller that it did. Package 506 or
// 507, not yet conforming and with a tax status other than N or S, is set to "Yes"; package 505 is
// left alone and gives false.
bool TPMValidationDSNImpl::ValidateSection11wPolicyConforming(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::int32_t package = DAOFQuote.PackageCode();
    const std::string tax = DAOFQuote.TaxStatus();
    if (DAOFQuote.IsPolicyConforming() || (package != 506 && package != 507) || tax == "N" || tax == "S") return false;
    DAOFQuote.SetPolicyConforming("Yes");
    return true;
}

}  // namespace vx
