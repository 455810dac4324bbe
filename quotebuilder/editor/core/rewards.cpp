// The rewards discount of the lives of a quote and the texts of the screens that show it.
#include "quotebuilder/editor/core/rewards.h"

#include <cmath>
#include <exception>

#include "engine/discounts.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "platform/formatsettings.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"

namespace vx::quoteeditor {

namespace {

// The rate is the South African one whatever the country: the page is shown there only.
constexpr std::int32_t kRewardsCountry = 0;

// The table is returned by reference, so moving its cursor also changes the row that the quote's
// own getters read. The loops below depend on that.
TMemTable& Rows(TKDesignerQuoteDataEntity& quote, TQuoteTable table) {
    return quote.Table(table)->ClientDataSet();
}

}  // namespace

// The case expression ranks the codes in a fixed order that the alphabet would not give. A code
// missing from it gets null as its rank, so a new status needs an entry here.
std::string StatusItemsSQL(const std::string& Condition) {
    return "select code, description from OVALIS_STATUS where " + Condition +
           " order by case code when 'B' then 0 when 'S' then 1 when 'G' then 2 when 'P' then 3 when 'C' then 4 "
           "when 'W' then 5 when 'V' then 6 when 'X' then 7 when 'Y' then 8 when 'Z' then 9 end";
}

std::string StatusCondition(const std::string& Membership) {
    if (Membership == "NA" || Membership == "NS") return "CODE = 'W'";
    // This is a text comparison: of the codes ranked in StatusItemsSQL it keeps B, S, G, P and C
    // and drops V to Z.
    return "CODE < 'V'";
}

std::string PremiumExcludesNote(double PolicyFee, double InteractiveFee) {
    return "Premium excludes the policy fee of " + MoneyText(PolicyFee) + ", Corvane interactive fee of " +
           MoneyText(InteractiveFee) + " and Ovalis membership fee.";
}

// Reads whichever life row is current, so the caller must place the life table first.
TRewardsValues RewardsValuesOfCurrentLife(const TKDesignerQuoteDataEntity& Quote) {
    TRewardsValues v;
    v.UsedTobacco = Quote.LifeAssuredUsedTobacco();
    v.OvalisStatus = Quote.LifeAssuredOvalisStatus();
    v.OvalisMembership = Quote.LifeAssuredOvalisMembership();
    v.PulsewiseScore = Quote.LifeAssuredPulsewiseScore();
    v.Movemint = Quote.LifeAssuredMovemint();
    v.FitnessLevel = Quote.LifeAssuredFitnessLevel();
    v.NewAppOption = Quote.LifeAssuredOvalisNewAppOption();
    return v;
}

// The values are written by position, without names. The order must stay that of the struct and of
// RewardsValuesFromCommaText, or a value comes back in the wrong field.
std::string RewardsValuesCommaText(const TRewardsValues& Values) {
    TStringList list;
    for (const std::string* s : {&Values.UsedTobacco, &Values.OvalisStatus, &Values.OvalisMembership,
                                 &Values.PulsewiseScore, &Values.Movemint, &Values.FitnessLevel, &Values.NewAppOption})
        list.Add(*s);
    return list.CommaText();
}

bool RewardsValuesFromCommaText(const std::string& Text, TRewardsValues& Values) {
    TStringList list;
    list.SetCommaText(Text);
    // The count is tested before Values is touched, and it keeps the seven index reads below in
    // range. A new field needs this number, the list below and the writer changed together.
    if (list.Count() != 7) return false;
    Values = {list[0], list[1], list[2], list[3], list[4], list[5], list[6]};
    return true;
}

// An empty text gives 0 without a log line; "3" gives 3; "abc" is logged and gives 0.
std::int32_t FitnessLevelNumber(const std::string& FitnessLevel) {
    const std::string text = Trim(FitnessLevel);
    if (text.empty()) return 0;
    int level = 0;
    if (!TryStrToInt(text, level)) {
        LogMessage("Rewards discount: fitness level '" + text + "' is not a whole number; taken as 0");
        return 0;
    }
    return level;
}

double LifeDiscountAmount(TKDesignerQuoteDataEntity& Quote, const std::string& PulsewiseScore,
                          const std::string& FitnessLevel, const std::string& Movemint,
                          const std::string& OvalisStatus) {
    // The lookup gives a percentage, so 15 becomes a rate of 0.15. One rate serves every benefit
    // and rider of the life.
    const double rate = TPMDefinitionDSNImpl::GetOvalisDiscountUsingPLW(kRewardsCountry, PulsewiseScore,
                                                                        FitnessLevelNumber(FitnessLevel), Movemint,
                                                                        OvalisStatus) /
                        100;
    double total = 0;
    TMemTable& benefits = Rows(Quote, TQuoteTable::Benefits);
    TMemTable& riders = Rows(Quote, TQuoteTable::RiderBenefits);
    // The riders are walked afresh for each benefit, which relies on the rider table showing the
    // rows of the current benefit. Both cursors are left at the end of their walks.
    for (benefits.First(); !benefits.Eof(); benefits.Next()) {
        // Skipping here leaves out the benefit's riders as well, unlike a benefit that merely
        // fails the qualifying test below.
        if (Quote.BenefitUnderwritingOption() != "A") continue;
        // Rounding is done per row, not on the sum. Two rows of 10.03 at 15% give 1.50 each, 3.00
        // together, where rounding the joint 3.009 would give 3.01.
        if (engine::DoesBenefitQualifyForDiscount(Quote.BenefitTermType(), Quote.BenefitDescription()))
            total += RoundToDecimals((Quote.BenefitMonthlyPremium() + Quote.BenefitLoadingPremium()) * rate, 2);
        // A rider counts on its own, also when its benefit does not.
        for (riders.First(); !riders.Eof(); riders.Next())
            if (engine::DoesBenefitQualifyForDiscount(Quote.RiderTermType(), Quote.RiderBenefitDescription()))
                total += RoundToDecimals(Quote.RiderMonthlyPremium() * rate, 2);
    }
    return total;
}

double GetDiscountAmount(TKDesignerQuoteDataEntity& Quote, bool AllLives, const std::string& PulsewiseScore,
                         const std::string& FitnessLevel, const std::string& Movemint,
                         const std::string& OvalisStatus) {
    // Neither branch puts the table positions back, unlike QuoteContractualPremium, so a caller
    // that needs its rows afterwards has to hold a TQuotePositionGuard itself.
    if (!AllLives) return LifeDiscountAmount(Quote, PulsewiseScore, FitnessLevel, Movemint, OvalisStatus);
    double total = 0;
    TMemTable& lives = Rows(Quote, TQuoteTable::LifeRole);
    for (lives.First(); !lives.Eof(); lives.Next())
        total += LifeDiscountAmount(Quote, Quote.LifeAssuredPulsewiseScore(), Quote.LifeAssuredFitnessLevel(),
                                    Quote.LifeAssuredMovemint(), Quote.LifeAssuredOvalisStatus());
    // Left on the last life, as the walk ends.
    if (!lives.IsEmpty()) lives.Last();
    return total;
}

// Counts the benefits of every underwriting option, so it is a wider base than the one
// LifeDiscountAmount works on. The benefit cursor ends past the last row.
double LifeContractualPremium(TKDesignerQuoteDataEntity& Quote) {
    double total = 0;
    TMemTable& benefits = Rows(Quote, TQuoteTable::Benefits);
    for (benefits.First(); !benefits.Eof(); benefits.Next()) total += Quote.BenefitTotalPremium();
    return total;
}

double QuoteContractualPremium(TKDesignerQuoteDataEntity& Quote) {
    // The guard has to exist before the first cursor move, since it can only restore the rows that
    // were current when it was made.
    TQuotePositionGuard places(Quote);
    double total = 0;
    TMemTable& lives = Rows(Quote, TQuoteTable::LifeRole);
    for (lives.First(); !lives.Eof(); lives.Next()) total += LifeContractualPremium(Quote);
    return total;
}

namespace {

// Without a contractual premium there is nothing the discount is a share of.
double DiscountShare(double Discount, double ContractualPremium) {
    // Written as a negated comparison so that a NaN premium also ends here; a test for "<= 0"
    // would let it through to the division.
    if (!(ContractualPremium > 0)) return 0;
    return Discount / ContractualPremium * 100;
}

}  // namespace

// A discount of 25 on a premium of 200 is 12.5%, which shows as 12 here and as 13 in the
// calculator. The result of nearbyint follows the current floating-point rounding mode, which is
// half to even by default.
int PageDiscountPercentage(double Discount, double ContractualPremium) {
    // Halves to even, judged on the share cleaned of binary noise far below a cent.
    const double share = RoundToDecimals(DiscountShare(Discount, ContractualPremium), 9);
    return static_cast<int>(std::nearbyint(share));
}

int CalculatorDiscountPercentage(double Discount, double ContractualPremium) {
    return static_cast<int>(RoundToDecimals(DiscountShare(Discount, ContractualPremium), 0));
}

std::string MoneyText(double Amount) { return Format("%m", {Amount}); }

std::string LargeMoneyText(double Amount) { return "<FONT size=\"46\">" + MoneyText(Amount) + "</FONT>"; }

std::string LumoraSavingsText(double Discount) {
    return Format("Lumora premiums savings with Ovalis premier <B>%m P/M</B>", {Discount});
}

std::string DiscountPercentageText(int Percentage) {
    return "<FONT size=\"46\">" + IntToStr(Percentage) + "%</FONT>p/m";
}

std::string PotentialSavingText(double Discount) {
    const std::string money = MoneyText(Discount);
    // The length is counted in bytes, so a currency sign or separator of several bytes uses up
    // more of the limit. Nine bytes still get size 46, ten get size 40.
    const char* size = money.size() < 10 ? "46" : "40";
    return std::string("<FONT size=\"") + size + "\">" + money + "</FONT>p/m";
}

TRewardsPageTexts RewardsPageTexts(double ContractualPremium, double Discount) {
    TRewardsPageTexts t;
    t.ContractualPremium = MoneyText(ContractualPremium);
    t.LumoraSavings = LumoraSavingsText(Discount);
    t.PremiumPayable = MoneyText(ContractualPremium - Discount);
    t.Discount = DiscountPercentageText(PageDiscountPercentage(Discount, ContractualPremium));
    return t;
}

// With a premium of 1000 and a discount of 125 the payable amount is 875 and the percentage 13,
// where RewardsPageTexts shows 12 for the same figures.
TCalculatorTexts CalculatorTexts(double ContractualPremium, double Discount) {
    TCalculatorTexts t;
    t.LumoraSavings = LumoraSavingsText(Discount);
    t.PremiumPayable = LargeMoneyText(ContractualPremium - Discount);
    t.Discount = DiscountPercentageText(CalculatorDiscountPercentage(Discount, ContractualPremium));
    t.PotentialSaving = PotentialSavingText(Discount);
    return t;
}

std::string MembershipFeeText(const std::string& Description, const std::string& Premium) {
    double fee = 0;
    const std::string t = Trim(Premium);
    // The regional format is tried first and the default one only when that fails. A text neither
    // can read is shown as a fee of zero, not reported.
    if (!TryStrToFloat(t, fee, RegionalFormatSettings()) && !TryStrToFloat(t, fee)) fee = 0;
    std::string money = MoneyText(fee);
    // Whole rands without their cents, whichever separator the process format uses.
    const std::string zeroCents = std::string(1, FormatSettings().DecimalSeparator) + "00";
    // A fee of 299 loses its zero cents, while 299.50 has no such text after its separator and
    // stays whole.
    money = StringReplace(money, zeroCents, "", false);
    return Description + " " + money + " p/m";
}

void GetOvalisMonthlyPremiums(std::string& S1, std::string& S2, std::string& S3) {
    S1.clear();
    S2.clear();
    S3.clear();
    TStringList fees;
    LoadCodeDescriptionList(kMembershipFeesSQL, kApplicationDatabase, fees);
    // The three texts are already cleared, so a failed read, which leaves the list empty, ends the
    // same way as a wrong number of rows.
    if (fees.Count() != 3) return;
    // The query names the premium as the code, so the fee is in the name part of each line and the
    // description in the value part.
    S1 = MembershipFeeText(fees.ValueFromIndex(0), fees.Names(0));
    S2 = MembershipFeeText(fees.ValueFromIndex(1), fees.Names(1));
    S3 = MembershipFeeText(fees.ValueFromIndex(2), fees.Names(2));
}

void LoadCodeDescriptionList(const std::string& SQL, const std::string& DatabaseName, TStringList& List) {
    List.Clear();
    try {
        TQueryHandle q = NewQueryForDB(DatabaseName);
        q->SetSQL(SQL);
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            List.Add(Trim(q->Fields(0).AsString()) + "=" + Trim(q->Fields(1).AsString()));
        q->Close();
    } catch (const std::exception& e) {
        LogMessage(std::string("Rewards lists: reading a list failed: ") + e.what());
        // Rows read before the error are dropped, so a caller never gets a partial list. It cannot
        // tell a failure from a query without rows except by the log.
        List.Clear();
    }
}

// The first match wins when a code occurs twice. The comparison is exact, and
// LoadCodeDescriptionList trims its codes, so a padded Code is not found.
int ItemIndexOfCode(const TStringList& Items, const std::string& Code) {
    for (int i = 0; i < Items.Count(); ++i)
        if (Items.Names(i) == Code) return i;
    return -1;
}

int NewAppOptionButton(const std::string& NewAppOption) {
    if (NewAppOption == "2") return 2;
    if (NewAppOption == "3") return 3;
    return 1;
}

std::vector<TRewardsLife> RewardsLives(TKDesignerQuoteDataEntity& Quote) {
    TQuotePositionGuard places(Quote);
    std::vector<TRewardsLife> out;
    TMemTable& lives = Rows(Quote, TQuoteTable::LifeRole);
    for (lives.First(); !lives.Eof(); lives.Next()) {
        // The benefit table is expected to follow the current life, so this asks whether that life
        // has benefits.
        if (Rows(Quote, TQuoteTable::Benefits).IsEmpty()) continue;
        TRewardsLife life;
        life.Text = TCRMUser::GetCRMUserDescription(Quote.LifeAssuredCRMClientID(), false);
        // The row is stored because skipped lives shift the list: if the second of three lives has
        // no benefits, the second entry holds row 3. SelectLifeRow takes this number, not the list
        // index.
        life.Row = lives.RecNo();
        life.Values = RewardsValuesCommaText(RewardsValuesOfCurrentLife(Quote));
        out.push_back(std::move(life));
    }
    return out;
}

bool SelectLifeRow(TKDesignerQuoteDataEntity& Quote, int Row) {
    TMemTable& lives = Rows(Quote, TQuoteTable::LifeRole);
    // Rows count from 1, so the default Row of 0 in TRewardsLife is refused. On refusal the
    // current life stays as it was.
    if (Row < 1 || Row > lives.RecordCount()) return false;
    lives.SetRecNo(Row);
    return true;
}

}  // namespace vx::quoteeditor
