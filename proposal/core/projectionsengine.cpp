/*
 * Builds a table with one row per policy year, holding the risk, savings and whole-policy premium
 * before and after discount. A first walk over the quote's lives and benefits adds the savings and
 * fixed-term premiums to their years and gathers the savings and funeral sums. The illustrative
 * values are then added to the same rows and scaled by one discount factor taken from the quote's
 * totals. A last pass adds the fees, replaces year 1 with the quote's own figures and forms the
 * policy totals, so it must run after both others.
 */
#include "proposal/core/projectionsengine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/rounding.h"
#include "quotemodel/quotedataentity.h"

namespace vx {
namespace {

// The amount columns in table order after Year. The list both defines the fields and zeroes them
// in a new row, so a column added here gets both.
const char* const kAmounts[] = {"RiskPBefore", "RiskPAfter", "SavingsP", "PolicyPBefore", "PolicyPAfter"};

// A null field counts as zero, which lets sums start from an unfilled cell.
TCurrency Cur(const TField& f) { return f.IsNull() ? TCurrency() : TCurrency::FromDouble(f.AsFloat()); }
void Put(TField& f, TCurrency c) { f.SetAsFloat(c.ToDouble()); }

// The row of a year, found or appended; left in edit or insert mode.
void EditYear(TMemTable& t, std::int32_t year) {
    if (t.Locate("Year", {TValue(static_cast<long long>(year))})) {
        t.Edit();
        return;
    }
    // A new year starts with zeros in the amount columns, since callers add to what they find. The
    // row is left unposted and the caller must Post it.
    t.Append();
    t.FieldByName("Year").SetAsInteger(year);
    for (const char* c : kAmounts) t.FieldByName(c).SetAsFloat(0);
}

}  // namespace

// Scales to ten-thousandths and rounds in the current floating-point mode, which by default sends
// ties to even: 0.03125 becomes 312.5 and then 312, so 0.0312.
TCurrency TProjectionsEngineDSN::ToCurrency(double Value) {
    const long double scaled = std::nearbyintl(static_cast<long double>(Value) * TCurrency::kScale);
    return TCurrency::FromScaled(static_cast<std::int64_t>(scaled));
}

// With a base of 400 and a discount of 50 the factor is 350 / 400 = 0.875. The zero test also
// keeps the division from running on an empty base.
TCurrency TProjectionsEngineDSN::AfterDiscountFactor(TCurrency RiskBase, TCurrency Discount) {
    if (RiskBase == TCurrency()) return TCurrency::FromUnits(1);
    return (RiskBase - Discount) / RiskBase;
}

// An open table is closed before its field definitions are replaced, so the same table can be
// prepared again for another quote.
void TProjectionsEngineDSN::DefineProjectionFields(TMemTable& Table) {
    if (Table.Active()) Table.Close();
    Table.ClearFieldDefs();
    Table.AddFieldDef("Year", TFieldType::ftInteger);
    for (const char* c : kAmounts) Table.AddFieldDef(c, TFieldType::ftFloat);
    Table.CreateDataSet();
}

void TProjectionsEngineDSN::PopulateTotalPolicyPremiums(TKDesignerQuoteDataEntity& FQuote,
                                                        TAnyDBTable& FMainIllustrativeValuesList,
                                                        TMemTable& TotalPremiumProjectionsMD, bool) {
    PopulateYealyTotalPolicyPremiums(FQuote, FMainIllustrativeValuesList, TotalPremiumProjectionsMD, false);
}

void TProjectionsEngineDSN::PopulateYealyTotalPolicyPremiums(TKDesignerQuoteDataEntity& FQuote,
                                                             TAnyDBTable& FMainIllustrativeValuesList,
                                                             TMemTable& TotalPremiumProjectionsMD, bool) {
    TKDesignerQuoteDataEntity& q = FQuote;
    TMemTable& t = TotalPremiumProjectionsMD;
    TCurrency savings, funeralExtra;
    std::string funeralLife;
    // Stands as the horizon when no savings or fixed-term benefit sets a term and the illustrative
    // values give no duration.
    std::int32_t lastTerm = 10;
    TMemTable& roles = q.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string code = q.BenefitDescription();
            const TCurrency premium = ToCurrency(q.BenefitTotalPremium());
            const std::int32_t term = q.BenefitTerm();
            if (q.IsInvestmentBenefit() || q.IsCurrentBenefitRARecurring()) {
                savings = savings + premium;
                // Growth applies under "PRE" alone: "PFIX" takes the benefit's own percentage, so
                // 6.5 becomes 0.065, and other types take 7%. The rate and the power are in single
                // precision, so moving them to double could shift the last decimals.
                float g = 0;
                if (q.BenefitGrowthOption() == "PRE")
                    g = q.BenefitGrowthType() == "PFIX"
                            ? static_cast<float>(RoundToDecimals(q.BenefitGrowthPercentage() / 100, 4))
                            : 0.07f;
                for (std::int32_t i = 1; i <= term; ++i) {
                    // The exponent is i - 1, so year 1 carries the plain premium. At 7% a premium
                    // of 100 gives 100, 107 and 114.49 in the first three years.
                    const float factor = std::pow(1.0f + g, static_cast<float>(i - 1));
                    EditYear(t, i);
                    TField& f = t.FieldByName("SavingsP");
                    Put(f, Cur(f) + ToCurrency(premium.ToDouble() * static_cast<double>(factor)));
                    t.Post();
                }
                // The last such benefit walked sets the term, not the longest one.
                lastTerm = term;
            } else if (code == "FMMT" || code == "FMAT") {
                for (std::int32_t i = 1; i <= term; ++i) {
                    EditYear(t, i);
                    for (const char* c : {"RiskPBefore", "RiskPAfter"}) {
                        TField& f = t.FieldByName(c);
                        Put(f, Cur(f) + premium);
                    }
                    t.Post();
                }
                lastTerm = term;
            } else if (q.IsCurrentBenefitFuneral()) {
                double kid = 0, family = 0;
                q.GetSplitTotalPremiumsForCurrentFuneralBenefit(kid, family);
                // Funeral premiums are held back here and join the illustrative rows of
                // funeralLife further down.
                funeralExtra = funeralExtra + ToCurrency(kid + family);
                funeralLife = q.BenefitLifeAssuredSeqNo();
            }
        }
    }

    const TCurrency A = ToCurrency(q.TotalAverageDiscount()) + ToCurrency(q.TotalSpecificInteractiveDiscount()) +
                        ToCurrency(q.TotalFitnessDiscount());
    const TCurrency G = ToCurrency(q.TotalGuaranteedDiscount()) + ToCurrency(q.TotalFitnessDiscount());
    // The larger of the two discounts counts, not their sum; fitness is part of both. Estimated
    // parts of 40, 10 and 5 give 55, a guaranteed 45 with the same 5 gives 50, so D is 55.
    const TCurrency D = A > G ? A : G;
    const TCurrency policyFee = ToCurrency(q.PolicyFee()), valueAdds = ToCurrency(q.ValueAdds());
    // What remains is the premium the discount works on. A total of 600 less savings of 100, a
    // policy fee of 40 and value adds of 60 leaves 400.
    const TCurrency riskBase = ToCurrency(q.TotalMonthlyPremium()) - savings - policyFee - valueAdds;
    const TCurrency fees = policyFee + valueAdds;
    const TCurrency factor = AfterDiscountFactor(riskBase, D);

    const std::int32_t shortest = ShortestProjectionDuration(FMainIllustrativeValuesList, q);
    const std::int32_t horizon = shortest > 0 ? shortest : lastTerm;

    TMemTable& list = FMainIllustrativeValuesList.ClientDataSet();
    for (list.First(); !list.Eof(); list.Next()) {
        const std::int32_t duration = static_cast<std::int32_t>(list.FieldByName("MDURATION").AsInteger());
        if (duration > horizon) continue;
        EditYear(t, duration);
        TField& before = t.FieldByName("RiskPBefore");
        TCurrency value = Cur(before) + ToCurrency(list.FieldByName("MPREMIUM").AsFloat());
        if (list.FieldByName("MTABLECODE").AsString() == "WDFB" &&
            list.FieldByName("MLIFESEQNO").AsString() == funeralLife)
            value = value + funeralExtra;
        Put(before, value);
        // Recomputed from the running sum at each list row, so several benefits in one year end as
        // the full sum times the factor. This also replaces the fixed-term premium put
        // undiscounted into RiskPAfter for that year.
        Put(t.FieldByName("RiskPAfter"), value * factor);
        t.Post();
    }

    for (int r = 0; r < t.TotalRowCount(); ++r) {
        t.SetRecNo(r + 1);
        const std::int32_t year = static_cast<std::int32_t>(t.FieldByName("Year").AsInteger());
        // The stop takes the rows as standing in rising year order. Savings years past the horizon
        // keep policy totals of zero.
        if (year > horizon) break;
        t.Edit();
        TField& before = t.FieldByName("RiskPBefore");
        TField& after = t.FieldByName("RiskPAfter");
        // Year 1 comes from the quote instead of the illustrated sums, so it agrees with the
        // quoted premium: 400 + 100 = 500 before and 400 - 50 + 100 = 450 after discount.
        if (year == 1) {
            Put(before, riskBase + fees);
            Put(after, riskBase - D + fees);
        } else {
            Put(before, Cur(before) + fees);
            Put(after, Cur(after) + fees);
        }
        const TCurrency savingsP = Cur(t.FieldByName("SavingsP"));
        Put(t.FieldByName("PolicyPBefore"), Cur(before) + savingsP);
        Put(t.FieldByName("PolicyPAfter"), Cur(after) + savingsP);
        t.Post();
    }
}

std::int32_t TProjectionsEngineDSN::ShortestProjectionDuration(TAnyDBTable& FMainIllustrativeValuesList,
                                                              TKDesignerQuoteDataEntity& FQuote) {
    TKDesignerQuoteDataEntity& q = FQuote;
    const TMemTable& list = FMainIllustrativeValuesList.ClientDataSet();
    const int lifeCol = list.FieldIndex("MLIFESEQNO"), bnfCol = list.FieldIndex("MBNFTSEQNO"),
              durCol = list.FieldIndex("MDURATION");
    std::vector<std::int32_t> lives;
    std::int32_t d = 0;
    TMemTable& roles = q.Table(TQuoteTable::LifeRole)->ClientDataSet();
    TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        std::int32_t value = 0;
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            const std::string life = q.BenefitLifeAssuredSeqNo(), benefit = q.BenefitSeqNo();
            if (lifeCol >= 0 && bnfCol >= 0 && durCol >= 0)
                for (int r = 0; r < list.TotalRowCount(); ++r) {
                    const TDataSet::TRow& row = list.StoredRow(r);
                    if (row[lifeCol].AsString() == life && row[bnfCol].AsString() == benefit)
                        d = row[durCol].IsEmptyOrNull() ? 0 : static_cast<std::int32_t>(row[durCol].AsInteger());
                }
            value = d;
        }
        lives.push_back(value);
    }
    // An empty list has no smallest element to read, so no lives gives 0, and the caller then
    // falls back on the last benefit term.
    if (lives.empty()) return 0;
    // Lives at 12 and 30 give 12; lives at 30 and 40 give 25.
    return std::min(*std::min_element(lives.begin(), lives.end()), 25);
}

}  // namespace vx
