/*
 * Turns a benefit set and a request name into the inputs of a yearly projection, then runs that
 * projection unless a rule has already settled the guarantee term. CalcFundBuildup hands its
 * arguments to RunFundBuildup, which calls PrepareFundBuildup and passes the result to
 * ProjectFundValues. The preparation also writes to the caller's benefits: cover term, used
 * decrement rates and survival figures change in place. Its steps depend on their order, because
 * the rule term reads the cover term before the whole-life reset and the projection length reads
 * it afterwards. Rates reach the preparation through TBuildupSources, which a caller can replace.
 */
#include "engine/fundbuildup.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/enginecodes.h"
#include "engine/pmvalues.h"
#include "foundation/codelists.h"
#include "foundation/rounding.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmlookups.h"

namespace vx::engine {

namespace {


// Half the years to a target age, held to 20.
std::int32_t HalfTo20(double Years) { return std::min(static_cast<std::int32_t>(Years * 0.5), 20); }

// The first matching test wins, so the order matters: option C gives 10 even to an EP benefit, and
// a listed table code is tried before the PH, AC and later benefit types.
std::int32_t RuleTerm(const TBenefit& m, std::int32_t anb, std::int32_t anb2) {
    if (m.GuaranteedOption == "C") return 10;
    if (m.BnfType == "EP") return 5;
    if (IsOneOf(m.TableCode, {"RFTS", "RFTA"})) return m.CoverTerm;
    if (IsOneOf(m.TableCode, {"WDLM", "ACHV"})) return 5;
    if (IsOneOf(m.TableCode, {"WDFB", "FUPR", "FUPC"})) return 10;
    // Holding the years to 35 limits the term to 17: age 40 leaves 25 years and gives 12, age 25
    // leaves 40, held to 35, and gives 17.
    if (m.TableCode == "DMFP") return HalfTo20(std::min(65 - anb, 35));
    // The years to 80 are held between 15 and 35 before halving, so the term lies between 7 and
    // 17: age 50 gives 15, and age 75 leaves 5 years, raised to 15, and gives 7.
    if (m.TableCode == "DMWP") return HalfTo20(std::max(std::min(80 - anb, 35), 15));
    // The younger life decides. Ages 38 and 45 leave 42 years, whose half of 21 is held to 20;
    // ages 74 and 78 leave 6, whose half of 3 is raised to 5.
    if (m.TableCode == "WDLT") return std::max(HalfTo20(80 - std::min(anb, anb2)), 5);
    // The outer minimum keeps the term inside a short cover: 14 years give 7, while 4 years give
    // 2, raised to 5 and then cut back to 4.
    if (m.BnfType == "PH")
        return std::min(std::clamp(static_cast<std::int32_t>(m.CoverTerm * 0.5), 5, 10), m.CoverTerm);
    // The product is cut to whole years before the cap applies: age 52 gives 7.8 and so 7, age 45
    // gives 12 and so 10.
    if (IsOneOf(m.BnfType, {"AC", "TF"})) return std::min(static_cast<std::int32_t>((65 - anb) * 0.6), 10);
    if (IsOneOf(m.BnfType, {"TR", "DT", "HT", "GV", "GT", "GB", "GS", "ST", "SR", "SA"})) return m.CoverTerm;
    return -1;
}

}  // namespace

std::int32_t GuaranteeTermByRule(const TBenefit& Main, std::int32_t ANB1, std::int32_t ANB2) {
    const std::int32_t term = RuleTerm(Main, ANB1, ANB2);
    // The stepped term replaces even the 10 of option C. It is returned unchecked against the
    // rules, and PrepareFundBuildup reads a result of -1 as no term yet.
    return IsSinglePremiumOption(Main.FundingOption) ? Main.SteppedTerm : term;
}

double FrequencyFactor(std::int32_t Freq) { return Freq == 1 ? 1.0 : 11.5; }

std::int32_t RiskProjectionLength(std::int32_t& CoverTerm, bool WholeLife, bool SpecialQuote,
                                  std::int32_t SpecialQuoteCoverTerm) {
    // The special-quote term is not held to 25: a whole-life quote of 40 years runs 40, while an
    // ordinary cover of 30 runs 25 and keeps its cover term of 30.
    std::int32_t length =
        SpecialQuote && SpecialQuoteCoverTerm != 0 && WholeLife ? SpecialQuoteCoverTerm : std::min(CoverTerm, 25);
    // This comes after the choice above so that it also lifts a short special quote: 12 years
    // become 15 in both the length and the caller's cover term.
    if (WholeLife && CoverTerm < 15) {
        length = 15;
        CoverTerm = 15;
    }
    return length;
}

void LastSurvivorRates(DArray& Rates, const DArray& SecondRates, double& Tpx, double& Tpy) {
    Tpx = 1;
    Tpy = 1;
    for (std::size_t j = 0; j < Rates.size(); ++j) {
        // The chance that at least one life is alive at the start of the year, taken before this
        // year's deaths. With first-year rates 0.1 and 0.2 survival goes from 1 to 0.9 + 0.8 -
        // 0.72 = 0.98, a rate of 0.02; the same rates next year give 1 - 0.9316 / 0.98 = 0.04939.
        const double before = Tpx + Tpy - Tpx * Tpy;
        Tpx = RoundToDecimals((1 - Rates[j]) * Tpx, 9);
        // A year the second life has no rate for leaves that life's survival unchanged. With
        // SecondRates empty it stays at 1, so the joint status cannot fail and the resulting rates
        // are 0.
        Tpy = RoundToDecimals((1 - (j < SecondRates.size() ? SecondRates[j] : 0)) * Tpy, 9);
        // A status that has already failed cannot survive another year.
        Rates[j] = before == 0 ? 1 : RoundToDecimals(1 - (Tpx + Tpy - Tpx * Tpy) / before, 5);
    }
}

namespace {

// Holds no state and only forwards to the product model, so one shared instance can serve every
// build-up.
class TProductBuildupSources final : public TBuildupSources {
public:
    double CashWithdrawalFactor() override { return TPMDatabaseLookups::LookupCashWithdrawalFactor(); }
    double TaxCreditPercentage(std::string_view TaxStatus) override {
        return TPMDatabaseLookups::LookupTaxCreditPercentage(TaxStatus);
    }
    double VIPForCPIPremiums(std::string_view TableCode, std::string_view FundingOption,
                             std::int32_t PackageCode) override {
        return TPMDatabaseLookups::LookupVIPForCPIPremiums(TableCode, FundingOption, PackageCode);
    }
    double XFee() override { return TPMDatabaseLookups::LookupXFee(); }
    void SVPenaltyAndMinPenalty(double& Penalty, double& MinPenalty, std::string_view TableCode,
                                std::string_view FundingOption, std::string_view BnfType,
                                std::int32_t PackageCode) override {
        TPMDatabaseLookups::LookupSVPenaltyAndMinPenalty(Penalty, MinPenalty, TableCode, FundingOption, BnfType,
                                                         PackageCode);
    }
    double DAFFactor(std::string_view TableCode, std::string_view FundingOption, std::string_view BnfType,
                     std::int32_t PackageCode) override {
        return TPMDatabaseLookups::LookupDAFFactor(TableCode, FundingOption, BnfType, PackageCode);
    }
    double GuaranteedInterestRate(std::string_view TableCode, std::string_view FundingOption,
                                  std::string_view CashValueIndicator, std::int32_t PackageCode) override {
        return TPMDatabaseLookups::LookupGuaranteedInterstRate(TableCode, FundingOption, CashValueIndicator,
                                                               PackageCode);
    }
    void LowAndHighLOARates(double& Low, double& High, std::string_view TableCode, std::string_view FundingOption,
                            std::int32_t PackageCode) override {
        TPMDatabaseLookups::LookupLowLOAAndHighLOARates(Low, High, TableCode, FundingOption, PackageCode);
    }
    double ROPPercentage() override { return TPMDatabaseLookups::LookupROPPer(); }
    double InvestmentGuaranteeRate(const TBenefit& m, std::int32_t Freq, double PercOfMaxCom) override {
        return CalcInvestmentGauranteeRate(m.TableCode, m.FundingOption, m.Portfolio, m.ComVolIndicator,
                                           m.PackageCode, Freq, m.CoverTerm, PercOfMaxCom, m.TotBnfPrm);
    }
    double InvestmentAllocationCharge(const TBenefit& m, double ComUf, double PercOfMaxCom) override {
        return CalcInvestmentAllocationCharge(m.TableCode, m.MoneySource, m.InceptionDate, m.PaymentDate, ComUf,
                                              PercOfMaxCom, m.TotBnfPrm);
    }
};

// The age of the first life in 1..last with the ID; the first life's when none has it.
std::int32_t LifeANB(const TLifeAssuredArray& Lives, std::int32_t ID) {
    // Slot 0 holds no life, so an array of one element counts as empty. The age is then 0, which
    // would give a whole-life benefit a cover term of 80.
    if (Lives.size() < 2) return 0;
    for (std::size_t i = 1; i < Lives.size(); ++i)
        if (Lives[i].ID == ID) return Lives[i].ANB;
    return Lives[1].ANB;
}

// Only some options grow the premiums while a guarantee term is searched.
bool GuaranteeSearchGrows(std::string_view FundingOption) {
    return FundingOption == "SPCG" || SameText(FundingOption, "STCG") || SameText(FundingOption, "STLS") ||
           SameText(FundingOption, "AGLS");
}

// Every element's decrement rates as the projection uses them; the main benefit's
// column goes to Qx.
void LoadDecrements(TBenefitArray& Benefits, DArray& Qx, TBuildupSources& Sources) {
    for (std::size_t i = 1; i < Benefits.size(); ++i) {
        TBenefit& b = Benefits[i];
        DArray& used = b.DecrementRates.QxUsed;
        // Starting again from QxLoad on each run keeps a repeated build-up from loading rates that
        // are already loaded.
        used = b.DecrementRates.QxLoad;
        // The two lives are combined before the loading below, so Tpx and Tpy describe survival at
        // the unloaded rates.
        if (IsSecondDeathCode(b.TableCode)) LastSurvivorRates(used, b.DecrementRates.QyLoad, b.Tpx, b.Tpy);
        // The main benefit is found by its level here, not by its slot; if several elements had
        // level 1, the last one's rates would remain in Qx.
        const bool main = b.BnfLevel == 1;
        if (main) Qx = used;
        // The factor is an addition to 1 and is asked for each benefit separately: 0.25 turns a
        // rate of 0.004 into 0.005.
        const double load = Sources.DAFFactor(b.TableCode, b.FundingOption, b.BnfType, b.PackageCode) + 1;
        for (std::size_t j = 0; j < used.size(); ++j) {
            if (main) Qx[j] = RoundToDecimals(load * Qx[j], 5);
            used[j] = RoundToDecimals(load * used[j], 5);
        }
    }
}

}  // namespace

TBuildupSources& ProductBuildupSources() {
    // Created on first use and kept until the program ends, so the references that TBuildupRates
    // holds by default stay valid.
    static TProductBuildupSources sources;
    return sources;
}

TFundBuildup PrepareFundBuildup(std::string_view Request, const std::string& BrokerCode, TDateTime CalcDate,
                                double PercOfMaxCom, double ComUf, std::int32_t Freq, TBenefitArray& Benefits,
                                const TLifeAssuredArray& LifeAssureds, std::vector<TIllustrativeValues>& Rows,
                                bool SpecialQuote, std::int32_t SpecialQuoteCoverTerm,
                                const TLumoraUserDetails& UserDetails, TBuildupSources& Sources) {
    TFundBuildup r;
    TFundProjectionInputs& in = r.Inputs;
    in.Request = std::string(Request);
    in.CalcDate = CalcDate;
    in.Freq = Freq;
    in.FF = 0;
    in.SpecialQuote = SpecialQuote;
    in.UserDetails = UserDetails;
    in.BrokerCode = BrokerCode;
    // Done before the early return, so text from an earlier run goes even when there is no
    // benefit. The numeric fields of the rows are left as they are.
    for (TIllustrativeValues& row : Rows) {
        row.TableCode.clear();
        row.Year.clear();
        row.R1TableCode.clear();
        row.R2TableCode.clear();
        row.BoosterPremiums.clear();
    }
    if (Benefits.size() < 2) return r;  // no main benefit: nothing to project

    TBenefit& m = Benefits[1];
    // Any other request name sets none of these flags: the length stays 0 and no projection runs.
    const bool term = Request == "NBGTERMBUP";
    const bool risk = term || Request == "NBFDPRJBUP";
    const bool investment = Request == "INVNBPJBUP";
    const std::int32_t anb = LifeANB(LifeAssureds, m.IDLife1);
    in.GrowthCode = m.GrowthCode;

    if (risk) {
        in.CashWithdrawalFactor = Sources.CashWithdrawalFactor();
        in.FF = FrequencyFactor(Freq);
        in.TaxCreditShare = Sources.TaxCreditPercentage("TAX" + m.TaxSts);
        in.CPIAllowance = Sources.VIPForCPIPremiums(m.TableCode, m.FundingOption, m.PackageCode);
        in.FixedFee = Sources.XFee();
    }
    // Must come before the whole-life reset below, because some rules return or halve the cover
    // term the benefit came with.
    if (term) r.GuaranteeTerm = GuaranteeTermByRule(m, anb, LifeANB(LifeAssureds, m.IDLife2));

    const bool wholeLife = IsWholeLifeTermType(m.BnfType);
    // Overwrites the caller's benefit: age 50 gives 30 years unless a special-quote term is set.
    if (wholeLife) m.CoverTerm = SpecialQuote && SpecialQuoteCoverTerm != 0 ? SpecialQuoteCoverTerm : 80 - anb;
    std::int32_t length = 0;
    // May raise the cover term just set: a whole-life benefit at age 70 has 10 years here and
    // leaves with 15.
    if (risk) length = RiskProjectionLength(m.CoverTerm, wholeLife, SpecialQuote, SpecialQuoteCoverTerm);
    if (investment) length = m.CoverTerm;

    double guaranteedInterest = 0;
    if (risk) {
        Sources.SVPenaltyAndMinPenalty(in.SurrenderPenalty, in.MinimumPenalty, m.TableCode, m.FundingOption,
                                       m.BnfType, m.PackageCode);
        if (!term) {
            // Growth is passed on as a percentage, so a fraction of 0.05 becomes 5.
            in.CompoundGrowth = m.CompGrowthPerc * 100;
            in.GrowthRate = m.GrowthRate;
        } else if (GuaranteeSearchGrows(m.FundingOption)) {
            // A guarantee search takes over the compound growth alone; GrowthRate keeps its
            // initial value.
            in.CompoundGrowth = m.CompGrowthPerc * 100;
        }
        LoadDecrements(Benefits, in.Qx, Sources);
        guaranteedInterest = Sources.GuaranteedInterestRate(m.TableCode, m.FundingOption, m.CashValueIndicator,
                                                            m.PackageCode);
    }
    Sources.LowAndHighLOARates(in.LowRate, in.HighRate, m.TableCode, m.FundingOption, m.PackageCode);
    in.ReturnOfPremiumShare = Sources.ROPPercentage();
    // Has to follow the lookup above, which would otherwise overwrite it. A guarantee search then
    // has the same rate at both ends.
    if (term) in.LowRate = in.HighRate = guaranteedInterest;
    if (investment) {
        // From percentage to fraction: 3.25 becomes 0.0325, and the no-guarantee mark of -99900
        // becomes -999.
        in.GuaranteeRate = RoundToDecimals(Sources.InvestmentGuaranteeRate(m, Freq, PercOfMaxCom) / 100, 4);
        in.AllocationCharge = Sources.InvestmentAllocationCharge(m, ComUf, PercOfMaxCom);
        in.GrowthRate = m.GrowthRate;
    }

    in.Term = length;
    // Read after the adjustments above, so it can exceed Term: a whole-life benefit at age 50 has
    // a Term of 25 and a CoverTerm of 30.
    in.CoverTerm = m.CoverTerm;
    if (length >= 1) {
        for (std::size_t i = 1; i < Benefits.size(); ++i) in.PremiumTotal += Benefits[i].TotBnfPrm;
        // Only NBGTERMBUP can have set a term by now; for the other requests the length alone
        // decides.
        r.Project = r.GuaranteeTerm == -1;
    }
    return r;
}

void RunFundBuildup(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request, const std::string& BrokerCode,
                    TDateTime CalcDate, double PercOfMaxCom, double ComUf, std::int32_t Freq,
                    TBenefitArray& Benefits, const TLifeAssuredArray& LifeAssureds,
                    std::vector<TIllustrativeValues>& IllustrativeValues, std::int32_t& GuaranteeTerm,
                    double& MatValue, double& ROPValue, bool SpecialQuote, std::int32_t SpecialQuoteCoverTerm,
                    const TLumoraUserDetails& UserDetails, const TBuildupRates& Rates) {
    TFundBuildup b = PrepareFundBuildup(Request, BrokerCode, CalcDate, PercOfMaxCom, ComUf, Freq, Benefits,
                                        LifeAssureds, IllustrativeValues, SpecialQuote, SpecialQuoteCoverTerm,
                                        UserDetails, Rates.Buildup);
    if (b.Project)
        ProjectFundValues(DAOFQuote, b.Inputs, b.GuaranteeTerm, Benefits, LifeAssureds, IllustrativeValues, MatValue,
                          ROPValue, Rates.Premiums, Rates.Investment, Rates.Projection);
    // Copied last because the projection is handed b.GuaranteeTerm and may have found the term.
    // Without a projection this is the rule's term or -1.
    GuaranteeTerm = b.GuaranteeTerm;
}

}  // namespace vx::engine

namespace vx {

void TPMValuesDSNImpl::CalcFundBuildup(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view Request,
                                       const std::string& BrokerCode, TDateTime CalcDate, TDateTime /*PrevDate*/,
                                       double PercOfMaxCom, double ComUf, std::int32_t Freq,
                                       TBenefitArray& Benefits, TLifeAssuredArray LifeAssureds,
                                       double& /*LowLOARate*/, double& /*HighLOARate*/,
                                       std::vector<TIllustrativeValues>& IllustrativeValues,
                                       std::int32_t& GauranteeTerm, double& MatValue, double& ROPValue,
                                       bool SpecialQuote, const engine::TLumoraUserDetails& LumoraUserDetails) const {
    // The special-quote term comes from the object and the rates argument is left at its default,
    // so the figures are the product model's. Results go back through the reference parameters.
    engine::RunFundBuildup(DAOFQuote, Request, BrokerCode, CalcDate, PercOfMaxCom, ComUf, Freq, Benefits, LifeAssureds,
                           IllustrativeValues, GauranteeTerm, MatValue, ROPValue, SpecialQuote, FSpecialQuoteCoverTerm,
                           LumoraUserDetails);
}

}  // namespace vx
