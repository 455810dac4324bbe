// Cover terms, sums at risk and the other maturity date.
#include <algorithm>
#include <exception>
#include <string>

#include "quotemodel/transactionscope.h"
#include "engine/enginecodes.h"
#include "engine/pmvalues.h"
#include "foundation/codelists.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmlookups.h"
#include "productmodel/definitions/dates.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// Remembers the quote's four current rows when built and goes back to them when it leaves scope,
// on a return or an exception alike, so a method can walk the tables without moving its caller's
// position. Restore can also be called part-way and repeatedly, as CalcCoverTerm does.
class TAllPlaces {
public:
    explicit TAllPlaces(TKDesignerQuoteDataEntity& q) : q_(q) { q_.GetAllQuoteBookmarks(lr_, la_, b_, r_); }
    ~TAllPlaces() {
        // A destructor that throws during stack unwinding ends the program, so a failed restore is
        // logged here and goes no further. A caller that must know of the failure has to call
        // Restore itself, which lets the exception through.
        try {
            Restore();
        } catch (const std::exception& e) {
            LogMessage(std::string("The quote's current rows could not be put back: ") + e.what());
        }
    }
    void Restore() { q_.SetAllQuoteBookmarks(lr_, la_, b_, r_); }
    TAllPlaces(const TAllPlaces&) = delete;
    TAllPlaces& operator=(const TAllPlaces&) = delete;

private:
    TKDesignerQuoteDataEntity& q_;
    TBookmark lr_, la_, b_, r_;
};

// The tables the cascade filters last (links, benefit and rider qx rows) each on the
// first row of its view, or empty.
bool LeafTablesOnTheirFirstRows(TKDesignerQuoteDataEntity& q) {
    for (TQuoteTable t : {TQuoteTable::LinkedBenefits, TQuoteTable::BenefitQXValues, TQuoteTable::RiderQXValues}) {
        const TDataSet* ds = q.DataSetOf(t);
        // A table that is absent or not open has no row to lose and counts as being in place; only
        // a position past row 1 makes the answer false.
        if (ds && ds->Active() && ds->RecNo() > 1) return false;
    }
    return true;
}

// Stops a term of zero or less before it is stored. For a life of 66 under the "TF" rule the term
// would be 65 - 66 = -1 and the call throws; a term of exactly 1 passes.
void RefuseShortTerm(std::int32_t term, const std::string& code) {
    if (term < 1)
        throw ECoverTermRefused("The cover term of " + code + " would be " + std::to_string(term) +
                                " years: the life is too old for it, so it cannot be priced.");
}

}  // namespace

// Derives the term of the current benefit from the life's age, then a term for each of its riders,
// which normally may not outlast the benefit. Throws ECoverTermRefused when either comes out below
// one year; the caller's current rows are put back in that case too.
void TPMValuesDSNImpl::CalcCoverTerm(TKDesignerQuoteDataEntity& DAOFQuote) {
    TAllPlaces places(DAOFQuote);
    // The bookmarks put the lives, benefits and riders back, so the rows read here are
    // those of before the walk to the second life and back.
    const std::string termType = DAOFQuote.BenefitTermType();
    // Stays 0 when the walk to the second life is left out. That is harmless because the only
    // branch that reads it is "EP", and "EP" makes the condition below true.
    std::int32_t subANB = 0;
    // Only the endowment term reads the second life's age. Otherwise the walk is left
    // out where it would leave every row as it is: its re-filtering ends the links and
    // qx rows on the first row of their views, where they already are.
    if (termType == "EP" || !LeafTablesOnTheirFirstRows(DAOFQuote)) {
        DAOFQuote.SelectSubLifeAssuredOnCurrentBenefit();
        subANB = DAOFQuote.LifeAssuredAgeNextBirthday();
        // The ages and types read from here on must be those of the first life and its benefit, so
        // the rows go back before the next read.
        places.Restore();
    }
    const std::int32_t anb = DAOFQuote.LifeAssuredAgeNextBirthday();
    const std::int32_t retAge = DAOFQuote.BenefitRetirementAge();
    const std::string tempType = DAOFQuote.BenefitTermTypeTemp();
    std::int32_t term = DAOFQuote.BenefitTerm();
    bool write = true;
    // The temporary term type is tested before the term type, so "TF" and "FT" win over whatever
    // the benefit's own type says. At age 40 "TF" gives 65 - 40 = 25 years. The whole-life and
    // "FE" rule has a floor of 20: age 35 gives 45, while age 70 gives 10 and is raised to 20.
    // When no rule applies, the stored term stands and is not checked, but it still limits the
    // riders below.
    if (tempType == "TF")
        term = 65 - anb;
    else if (tempType == "FT")
        term = 70 - anb;
    else if (termType == "FC")
        term = 19 - anb;
    else if (termType == "UA")
        term = retAge - anb;
    else if (termType == "EP")
        term = retAge - subANB;
    else if (engine::IsWholeLifeTermType(tempType) || termType == "FE")
        term = std::max(std::min(80 - anb, 80), 20);
    else if (termType == "PH")
        term = retAge - anb;
    else
        write = false;
    // The check comes before the store, so a refused term never replaces the one on the benefit.
    if (write) {
        RefuseShortTerm(term, DAOFQuote.BenefitDescription());
        DAOFQuote.SetBenefitTerm(static_cast<std::int16_t>(term));
    }
    const bool wholeLife = engine::IsWholeLifeTermType(tempType);
    const std::string gender = DAOFQuote.LifeAssuredGender();
    auto* riders = DAOFQuote.Table(TQuoteTable::RiderBenefits);
    TMemTable& r = riders->ClientDataSet();
    // Works through the riders of the current benefit. With a benefit term of 25, a rider that
    // must end at 65 and a life of 50, the rider gets min(25, 15) = 15 years. Under a whole-life
    // type the benefit's term is no limit and the rider runs to its own expiry age.
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string code = DAOFQuote.RiderBenefitDescription();
        const std::string funding = DAOFQuote.BenefitFundingOption();
        std::int32_t riderANB = anb;
        if (const std::string second = DAOFQuote.RiderSubLifeAssuredSeqNo(); !second.empty()) {
            // Restore returns to the rider that was current when the method began, not to the one
            // the loop has reached. Without this bookmark of its own the loop would carry on from
            // the wrong rider after visiting a second life.
            const TBookmark rider = riders->GetBookmark();
            DAOFQuote.SelectLifeAssured(second);
            riderANB = DAOFQuote.LifeAssuredAgeNextBirthday();
            places.Restore();
            riders->GotoBookmark(rider);
        }
        // Future-cover riders keep the term they have; neither the expiry lookup nor the refusal
        // below applies to them.
        if (engine::IsFutureCoverCode(code)) continue;
        const std::int32_t maxExp =
            TPMDatabaseLookups::LookupMaxExpiryANB(code, funding, gender, DAOFQuote.PackageCode());
        const std::int32_t riderTerm = wholeLife ? maxExp - riderANB : std::min(term, maxExp - riderANB);
        RefuseShortTerm(riderTerm, code);
        DAOFQuote.SetRiderTerm(static_cast<std::int16_t>(riderTerm));
    }
}

std::int32_t TPMValuesDSNImpl::MinimumCoverTerm(std::string_view TableCode, std::string_view FundingOption,
                                                std::string_view Gender, std::string_view, std::int32_t PackageCode) {
    return TPMDatabaseLookups::LookupMinimumCoverTerm(TableCode, FundingOption, Gender, PackageCode);
}

// Returns the risk amount of one benefit or rider on the current life and names the risk group it
// counts towards. Life2Risk is written only for the joint-life tables in the first branch, so the
// caller has to set it to 0 before each call. The tests run from special to general, and their
// order matters.
double TPMValuesDSNImpl::GetLifeRiskSumAssured(std::string& BenefitGroupType, TKDesignerQuoteDataEntity& DAOFQuote,
                                               std::string_view BenefitType, std::string_view BenefitTableCode,
                                               double SumAssured, std::int32_t CoverTerm, std::string_view,
                                               double& Life2Risk) {
    // Callers reuse one string for several calls; without the clear, a type that sets no group
    // would be counted under the group of the call before.
    BenefitGroupType.clear();
    auto group = [&](const char* g, double amount) {
        BenefitGroupType = g;
        return amount;
    };
    const std::string_view t = BenefitType;
    // Has to come before the plain tests: "TR" and "HL" would otherwise be taken as ordinary death
    // cover and "HT" as dread disease cover, and the second life would get no amount.
    if (IsInCodeList(t, {"HT", "TR", "HL"}) && IsInCodeList(BenefitTableCode, {"WDLT", "TDLT"})) {
        const std::int32_t anb = DAOFQuote.LifeAssuredAgeNextBirthday();
        {
            // The inner block ends the guard's life before the return, so the first life is
            // current again. The first life's age was read ahead of the walk for the same reason.
            TAllPlaces places(DAOFQuote);
            DAOFQuote.SelectSubLifeAssuredOnCurrentBenefit();
            Life2Risk = engine::LifeRiskAgeFactor(DAOFQuote.LifeAssuredAgeNextBirthday(), SumAssured);
        }
        return group("IsDeathBenefit", engine::LifeRiskAgeFactor(anb, SumAssured));
    }
    if (IsInCodeList(t, {"TF"})) return group("IsDeathBenefit", SumAssured + SumAssured * 0.1);
    if (IsInCodeList(t, {"TR", "WL", "HL"})) return group("IsDeathBenefit", SumAssured);
    // Half the sum assured for each year of the term: 1 000 over 20 years counts as 10 000.
    if (IsInCodeList(t, {"EP"})) return group("IsDeathBenefit", SumAssured * 0.5 * CoverTerm);
    if (IsInCodeList(t, {"FB", "FM", "FN"})) return group("IsDeathBenefit", SumAssured);
    if (IsInCodeList(t, {"DF", "DT", "DL", "DM", "DA"})) return group("IsDisability", SumAssured);
    if (IsInCodeList(t, {"PH", "FW"})) return group("IsIncomeBenefit", SumAssured);
    if (IsInCodeList(t, {"GP", "GSDI", "GSDT", "GSBP", "GSBS"})) return group("IsDeathBenefit", SumAssured * 3);
    if (IsInCodeList(t, {"HW", "HF", "HT", "HM", "LW", "LF", "LT"})) return group("IsDreadBenefit", SumAssured);
    if (IsInCodeList(t, {"GV", "GT", "GB"}))
        return group(IsInCodeList(BenefitTableCode, {"FMDC"}) ? "IsDisability" : "IsDeathBenefit", SumAssured * 0.4);
    if (IsInCodeList(t, {"FE", "FC"})) return 0;
    // A type in none of the lists gives back its sum assured with an empty group, and
    // CalcSumAtRiskAmounts adds nothing for an empty group.
    return SumAssured;
}

// Takes the largest of the three risks in full and half of the other two, but never less than the
// income risk. Mortality 100, disability 60 and dread 40 give 100 + 50 = 150; an income risk of
// 200 would replace that. On a tie the branches give the same figure.
double TPMValuesDSNImpl::CalcUnderwritingAmount(const TSumAtRisk& s) {
    double x = 0;
    if (s.Mortality >= s.Disability && s.Mortality >= s.Dread)
        x = s.Mortality + (s.Disability + s.Dread) * 0.5;
    else if (s.Disability >= s.Mortality && s.Disability >= s.Dread)
        x = s.Disability + (s.Mortality + s.Dread) * 0.5;
    else
        x = s.Dread + (s.Mortality + s.Disability) * 0.5;
    return x > s.Income ? x : s.Income;
}

// Collects the income benefits of the current life in one walk over the benefit rows. If a code
// occurs twice, the later row's amount replaces the earlier one; amounts are not added up.
TIncomeBenefitDetails TPMValuesDSNImpl::GetIncomeBenefitDetails(TKDesignerQuoteDataEntity& DAOFQuote) {
    TIncomeBenefitDetails d;
    bool dmio = false, tirp = false, bupp = false, bups = false, gmii = false, gmit = false;
    TAllPlaces places(DAOFQuote);
    TMemTable& b = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (b.First(); !b.Eof(); b.Next()) {
        const std::string code = DAOFQuote.BenefitDescription();
        const std::int32_t waiting = DAOFQuote.BenefitWaitingPeriod();
        auto wait = [&](std::int32_t& w) {
            if (waiting != 7) w = waiting;  // a seven-day period keeps the value before it
        };
        if (code == "DMIO") {
            wait(d.DMIOWaitingPeriod);
            d.DMIOAmount = DAOFQuote.BenefitInsuredAmount();
            dmio = true;
        } else if (code == "TIRP") {
            wait(d.TIRPWaitingPeriod);
            d.TIRPPaymentTerm = DAOFQuote.BenefitPaymentTerm();
            d.TIRPAmount = DAOFQuote.BenefitInsuredAmount();
            tirp = true;
        } else if (code == "BUPP") {
            wait(d.BUPPWaitingPeriod);
            d.BUPPPaymentTerm = DAOFQuote.BenefitPaymentTerm();
            d.BUPPAmount = DAOFQuote.BenefitInsuredAmount();
            bupp = true;
        } else if (code == "BUPS") {
            wait(d.BUPSWaitingPeriod);
            d.BUPSPaymentTerm = DAOFQuote.BenefitPaymentTerm();
            d.BUPSAmount = DAOFQuote.BenefitInsuredAmount();
            bups = true;
        } else if (code == "GMII") {
            d.GMIIAmount = DAOFQuote.BenefitInsuredAmount();
            gmii = true;
        } else if (code == "GMIT") {
            d.GMITAmount = DAOFQuote.BenefitInsuredAmount();
            gmit = true;
        }
    }
    // The pairs can be settled only after the walk, because the two codes of a pair may come in
    // either order.
    d.HasDMIOAndTIRP = dmio && tirp;
    d.HasGMIIAndGMIT = gmii && gmit;
    d.HasGMITAndDMIO = gmit && dmio;
    d.HasTIRPAndGMII = tirp && gmii;
    d.HasDMIOAndBUPP = dmio && bupp;
    d.HasDMIOAndBUPS = dmio && bups;
    return d;
}

// Finds the income cover that must not be counted twice because a temporary benefit has stopped
// paying by the time DMIO starts. With a waiting period of 1 and a payment term of 24, the
// temporary benefit ends at 25, which is within a DMIO waiting period of 24 plus 1; amounts of 10
// 000 and 8 000 then overlap by 8 000. GMIT with DMIO overlaps without a test of the periods.
double TPMValuesDSNImpl::CalcIncomeBenefitOverlap(TKDesignerQuoteDataEntity& DAOFQuote) {
    const TIncomeBenefitDetails d = GetIncomeBenefitDetails(DAOFQuote);
    double overlap = 0;
    if (d.HasDMIOAndTIRP && d.TIRPWaitingPeriod + d.TIRPPaymentTerm <= d.DMIOWaitingPeriod + 1)
        overlap += std::min(d.DMIOAmount, d.TIRPAmount);
    if (d.HasDMIOAndBUPP && d.BUPPWaitingPeriod + d.BUPPPaymentTerm <= d.DMIOWaitingPeriod + 1)
        overlap += std::min(d.DMIOAmount, d.BUPPAmount);
    if (d.HasDMIOAndBUPS && d.BUPSWaitingPeriod + d.BUPSPaymentTerm <= d.DMIOWaitingPeriod + 1)
        overlap += std::min(d.DMIOAmount, d.BUPSAmount);
    if (d.HasGMITAndDMIO) overlap += std::min(d.DMIOAmount, d.GMITAmount);
    return overlap;
}

// Adds up the risk per life in passes: collect the lives, accumulate over benefits and riders,
// store the totals, then derive the underwriting amounts. Storing waits until every life has been
// walked, since a joint benefit of one life can still add to another.
void TPMValuesDSNImpl::CalcSumAtRiskAmounts(TKDesignerQuoteDataEntity& DAOFQuote) {
    auto* roleTable = DAOFQuote.Table(TQuoteTable::LifeRole);
    if (!roleTable) return;
    TAllPlaces places(DAOFQuote);
    TMemTable& roles = roleTable->ClientDataSet();
    TMemTable& benefits = DAOFQuote.Table(TQuoteTable::Benefits)->ClientDataSet();
    TMemTable& riders = DAOFQuote.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    std::vector<TSumAtRisk> risks;
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TSumAtRisk s;
        s.LifeID = StrToInt(DAOFQuote.LifeAssuredSeqNo());
        risks.push_back(s);
        DAOFQuote.SetLifeAssuredUnderwritingAmount(0);
    }
    // Hands out pointers into risks, which stay valid because the vector is filled completely by
    // the pass above and does not grow afterwards. An unknown life falls to the first record; null
    // comes back only when there are no lives.
    auto find = [&](std::int32_t id) -> TSumAtRisk* {
        for (auto& s : risks)
            if (s.LifeID == id) return &s;
        return risks.empty() ? nullptr : &risks.front();
    };
    // Combined takes in death, dread and disability risk but leaves income risk out. An empty
    // group changes nothing.
    auto add = [&](TSumAtRisk& s, const std::string& group, double risk) {
        if (group == "IsIncomeBenefit") s.Income += risk;
        if (group == "IsDeathBenefit") s.Mortality += risk;
        if (group == "IsDreadBenefit") s.Dread += risk;
        if (group == "IsDisability") s.Disability += risk;
        if (!group.empty() && group != "IsIncomeBenefit") s.Combined += risk;
    };
    auto secondLife = [&](const std::string& group, double life2Risk) {
        if (!(life2Risk > 0)) return;
        // The walk to the second life moves the rows that the surrounding loops stand on, so they
        // are put back as soon as the amount has been added.
        TAllPlaces here(DAOFQuote);
        DAOFQuote.SelectSubLifeAssuredOnCurrentBenefit();
        if (TSumAtRisk* j = find(StrToInt(DAOFQuote.LifeAssuredSeqNo()))) {
            j->Mortality += life2Risk;
            if (group != "IsIncomeBenefit") j->Combined += life2Risk;
        }
    };
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TSumAtRisk* k = find(StrToInt(DAOFQuote.LifeAssuredSeqNo()));
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            std::string group;
            double life2 = 0;
            const double risk = GetLifeRiskSumAssured(group, DAOFQuote, DAOFQuote.BenefitTermType(),
                                                      DAOFQuote.BenefitDescription(), DAOFQuote.BenefitInsuredAmount(),
                                                      DAOFQuote.BenefitTerm(), DAOFQuote.BenefitGrowthOption(), life2);
            add(*k, group, risk);
            secondLife(group, life2);
            for (riders.First(); !riders.Eof(); riders.Next()) {
                // The call writes life2 only for joint-life cover, so without this reset an amount
                // from the benefit or an earlier rider would be added to the second life again.
                life2 = 0;
                const double riderRisk =
                    GetLifeRiskSumAssured(group, DAOFQuote, DAOFQuote.RiderTermType(),
                                          DAOFQuote.RiderBenefitDescription(), DAOFQuote.RiderInsuredAmount(),
                                          DAOFQuote.RiderTerm(), "", life2);
                add(*k, group, riderRisk);
                secondLife(group, life2);
            }
        }
        // Taken off once per life, after all its benefits are in, while that life is still
        // current, because the overlap is worked out from the benefit rows of the current life.
        k->Income -= CalcIncomeBenefitOverlap(DAOFQuote);
    }
    for (roles.First(); !roles.Eof(); roles.Next()) {
        const TSumAtRisk* k = find(StrToInt(DAOFQuote.LifeAssuredSeqNo()));
        DAOFQuote.SetLifeAssuredSARIncomeAmount(k->Income);
        DAOFQuote.SetLifeAssuredSARMortalityAmount(k->Mortality);
        DAOFQuote.SetLifeAssuredSARDisabilityAmount(k->Disability);
        DAOFQuote.SetLifeAssuredSARDreadAmount(k->Dread);
        DAOFQuote.SetLifeAssuredSARCombinedAmount(k->Combined);
    }
    for (roles.First(); !roles.Eof(); roles.Next())
        DAOFQuote.SetLifeAssuredUnderwritingAmount(
            CalcUnderwritingAmount(*find(StrToInt(DAOFQuote.LifeAssuredSeqNo()))));
}

// Only the main applicant's own life gets a date: birth date plus the booster retirement age in
// months, so age 60 adds 720. For another life the retirement age is set to 65, no date is stored
// and 0 is returned.
TDateTime TPMValuesDSNImpl::CalcLifeAssuredOtherMaturityDate(TKDesignerQuoteDataEntity& DAOFQuote) {
    if (DAOFQuote.IsLifeAssuredSameAsMainApplicant()) {
        const TDateTime date =
            IncMonth(DAOFQuote.LifeAssuredDateOfBirth(), DAOFQuote.LifeAssuredRetirementBoosterRetirementAge() * 12);
        DAOFQuote.StoreOtherMaturityDate(true, date);
        return date;
    }
    DAOFQuote.SetLifeAssuredRetirementBoosterRetirementAge(65);
    return 0;
}

TDateTime TPMValuesDSNImpl::GetLifeAssuredOtherMaturityDate(TKDesignerQuoteDataEntity& DAOFQuote) const {
    // The answer when no life is the main applicant, or when reading fails before one is found:
    // the current moment, not 0.
    TDateTime result = Now();
    TAllPlaces places(DAOFQuote);
    // Declared after the row guard and therefore destroyed before it, so the current rows are put
    // back once the transaction object is gone.
    TQuoteTransaction transaction(DAOFQuote);
    try {
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next())
            if (DAOFQuote.IsLifeAssuredSameAsMainApplicant()) result = DAOFQuote.OtherMaturityDate();
        transaction.Commit();
    } catch (const std::exception& e) {
        // The failure ends here: it is rolled back, logged and shown to the user, and the caller
        // still gets a date, so it cannot tell from the result that something went wrong.
        transaction.Rollback();
        LogMessage(std::string("GetLifeAssuredOtherMaturityDate: ") + e.what());
        AppMessageDlgFromCode("Maturity date error", TMsgDlgType::mtError);
    }
    return result;
}

double TPMValuesDSNImpl::CalcCostStructure(TKDesignerQuoteDataEntity&) const { return 0; }

}  // namespace vx
