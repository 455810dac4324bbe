/*
 * Builds sample quotes row by row and takes their benefits through the steps that come before
 * forward pricing. The builder appends a row, selects it and then fills it through the quote's
 * setters, which act on the current position, so selection always has to come before setting.
 * Pricing first refreshes ages and terms over the whole quote, then prepares and prices each
 * benefit in turn. Both halves move the quote's shared table positions, and the pricing steps use
 * guards to put them back.
 */
#include "engine/tests/pricingsteps.h"

#include <map>
#include <stdexcept>

#include "engine/pmvalues.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::engine::fixtures {

namespace {

// Turns a failed selection into an exception at once. Otherwise the setters that follow would
// write to whatever row happened to be current.
void Require(bool found, const std::string& what) {
    if (!found) throw std::runtime_error("The sample quote has no " + what);
}

}  // namespace

// Gives false for a linked benefit, which is then not to be priced on its own; its life's age and
// occupation class have been refreshed by that point, but its stored values are untouched. The
// order matters: age comes before retirement age, and that before the cover term.
bool PrepareBenefitForPricing(TKDesignerQuoteDataEntity& Quote) {
    TQuotePositionGuard places(Quote);
    TPMValuesDSNImpl::CalcLifeAssuredAge(Quote);
    TPMDefinitionDSNImpl::GetOccupationClass(Quote);
    if (Quote.IsLinkedBenefit()) return false;
    Quote.RemoveBenefitQXValues();
    Quote.RemoveRiderQXValues();  // those of every rider of the benefit
    // Removing the values goes through the riders and may leave the tables on other rows, while
    // the occupation loading below has to work on the benefit the caller selected.
    places.Restore();
    TQuotePositionGuard again(Quote);
    TPMDefinitionDSNImpl::GetOccupationLoading(Quote);
    again.Restore();
    TPMValuesDSNImpl::CalcRetirementAge(Quote);
    TPMValuesDSNImpl::CalcCoverTerm(Quote);
    // Keeps the side the user entered and clears the other: with an entered amount the monthly
    // premium is reset to be calculated, and with an entered premium the amount is reset to be
    // solved.
    if (Quote.BenefitInsuredAmountEntered())
        Quote.SetBenefitMonthlyPremium(0);
    else
        Quote.SetBenefitInsuredAmount(0);
    return true;
}

// Visits each life role and, within it, the benefits of that role. Age and occupation class belong
// to the life and are done once per role, before the benefit values that come after them.
void RefreshBenefitsBeforePricing(TKDesignerQuoteDataEntity& Quote) {
    TQuotePositionGuard places(Quote);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TPMValuesDSNImpl::CalcLifeAssuredAge(Quote);
        TPMDefinitionDSNImpl::GetOccupationClass(Quote);
        TMemTable& benefits = Quote.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            TPMValuesDSNImpl::CalcRetirementAge(Quote);
            TPMValuesDSNImpl::CalcCoverTerm(Quote);
        }
    }
}

// The refresh runs over the whole quote before the first benefit is priced, so no benefit is
// priced while a later one still has an old age or term.
void PriceEveryBenefitForward(TKDesignerQuoteDataEntity& Quote) {
    RefreshBenefitsBeforePricing(Quote);
    TQuotePositionGuard places(Quote);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        TMemTable& benefits = Quote.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            // The preparation is on the left of the || and so runs for every benefit, also for
            // those then skipped. A benefit with an entered premium therefore ends with an amount
            // of 0 and no forward premium.
            if (!PrepareBenefitForPricing(Quote) || !Quote.BenefitInsuredAmountEntered()) continue;
            TPMValuesDSNImpl().CalcForwardPremium(Quote);
        }
    }
}

TDateTime SampleInceptionDate() { return EncodeDate(2022, 3, 1); }

TSampleQuoteBuilder::TSampleQuoteBuilder(TKDesignerQuoteDataEntity& Quote) : quote_(Quote) {
    quote_.SetInceptionDate(SampleInceptionDate());
    quote_.SetLmrQuoteFrequency("M");
    quote_.SetPackageCode(0);
    quote_.SetSpecialOffer("N");
    quote_.SetTaxStatus("N");
}

// Writes two rows, the person and the role, joined by the same sequence number, and returns that
// number as the key for adding benefits. The role must be selected before the setters run, as they
// fill the selected life.
std::string TSampleQuoteBuilder::AddLife(const std::string& Gender, TDateTime DateOfBirth, std::int32_t Occupation,
                                         const std::string& Smoker, double Income, std::int16_t MaritalStatus) {
    const std::string seq = std::to_string(++lives_);
    vx::testing::AppendQuoteRow(quote_, TQuoteTable::LifeAssureds,
                                {{"seq_no", seq},
                                 {"quote_code", quote_.Code()},
                                 {"first_name", "Life" + seq},
                                 {"surname", "Sample"},
                                 {"CRMCLIENTID", static_cast<long long>(2000 + lives_)}});
    vx::testing::AppendQuoteRow(quote_, TQuoteTable::LifeRole,
                                {{"CLIENT_ROLE", "1"}, {"QUOTE_CODE", quote_.Code()}, {"QUOTE_CLIENT_SEQ_NO", seq}});
    Require(quote_.SelectLifeAssuredRole(seq), "life " + seq);
    quote_.SetLifeAssuredGender(Gender);
    quote_.SetLifeAssuredDateOfBirth(DateOfBirth);
    quote_.SetLifeAssuredOccupation(static_cast<std::int16_t>(Occupation));
    quote_.SetLifeAssuredUsedTobacco(Smoker);
    quote_.SetLifeAssuredIncome(Income);
    quote_.SetLifeAssuredMaritalStatus(MaritalStatus);
    return seq;
}

// Benefits are selected by life and number together, so this map lets callers pass only the
// benefit number. An unknown number throws.
std::string TSampleQuoteBuilder::LifeOfBenefit(const std::string& Benefit) const {
    const auto it = lifeOf_.find(Benefit);
    Require(it != lifeOf_.end(), "benefit " + Benefit);
    return it->second;
}

// A Premium of 0 means the amount is the entered side. With any other premium the amount passed in
// is ignored: Amount 30000 with Premium 250 stores 0 and 250. Benefit numbers run on over all
// lives, so they are unique in the quote.
std::string TSampleQuoteBuilder::AddBenefit(const std::string& Life, const std::string& Code,
                                            const std::string& TermType, double Amount, std::int16_t Term,
                                            double Premium) {
    const std::string seq = std::to_string(++benefits_);
    Require(quote_.SelectLifeAssuredRole(Life), "life " + Life);
    lifeOf_[seq] = Life;
    vx::testing::AppendQuoteRow(quote_, TQuoteTable::Benefits,
                                {{"life_assured_seq_no", Life},
                                 {"seq_no", seq},
                                 {"quote_code", quote_.Code()},
                                 {"BENEFIT_NO", static_cast<long long>(benefits_)}});
    // Run from the life role so that the new benefit row is visible to the selection on the next
    // line.
    quote_.RunCascade(*quote_.Table(TQuoteTable::LifeRole));
    Require(quote_.SelectBenefitOnLife(Life, seq), "benefit " + seq);
    quote_.SetBenefitDescription(Code);
    quote_.SetBenefitTemporaryCode(Code);
    quote_.SetBenefitTermType(TermType);
    quote_.SetBenefitTermTypeTemp(TermType);
    quote_.SetBenefitFundingOption("STLV");
    quote_.SetBenefitGuaranteeOption("NONE");
    quote_.SetBenefitTerm(Term);
    quote_.SetBenefitCommissionMaximum(100);
    quote_.SetBenefitCommissionUpfront(40);
    quote_.SetBenefitUnderwritingOption("P");
    quote_.SetBenefitInsuredAmountEntered(Premium == 0);
    quote_.SetBenefitInsuredAmount(Premium == 0 ? Amount : 0);
    quote_.SetBenefitTotalPremium(Premium);
    return seq;
}

// Riders are numbered within their benefit, as the record count plus one. The benefit has to be
// selected first, or the count would be of another benefit's riders.
std::string TSampleQuoteBuilder::AddRider(const std::string& Benefit, const std::string& Code,
                                          const std::string& TermType, double Amount) {
    const std::string life = LifeOfBenefit(Benefit);
    Require(quote_.SelectBenefitOnLife(life, Benefit), "benefit " + Benefit);
    const std::string seq =
        std::to_string(quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet().RecordCount() + 1);
    vx::testing::AppendQuoteRow(quote_, TQuoteTable::RiderBenefits,
                                {{"life_assured_seq_no", life},
                                 {"BENEFIT_SEQ_NO", Benefit},
                                 {"seq_no", seq},
                                 {"quote_code", quote_.Code()}});
    // The new row is seen once the benefit's filters are made again.
    quote_.RunCascade(*quote_.Table(TQuoteTable::Benefits));
    Require(quote_.SelectRiderBenefit(seq), "rider " + seq);
    quote_.SetRiderBenefitDescription(Code);
    quote_.SetRiderTermType(TermType);
    quote_.SetRiderTermTypeTemp(TermType);
    quote_.SetRiderInsuredAmount(Amount);
    return seq;
}

// A member is an ordinary benefit on the member's own life, marked "L", plus a link row under the
// funeral benefit that names both. The funeral benefit must therefore exist already.
std::string TSampleQuoteBuilder::AddFuneralMember(const std::string& FuneralBenefit, const std::string& MemberLife,
                                                  const std::string& Code, const std::string& TermType,
                                                  const std::string& ClientType, double Amount) {
    const std::string funeralLife = LifeOfBenefit(FuneralBenefit);
    const std::string member = AddBenefit(MemberLife, Code, TermType, Amount, 0);
    // Has to come before the funeral benefit is selected, because it marks the current benefit,
    // which is still the member just added.
    quote_.SetBenefitType("L");
    Require(quote_.SelectBenefitOnLife(funeralLife, FuneralBenefit), "benefit " + FuneralBenefit);
    vx::testing::AppendQuoteRow(quote_, TQuoteTable::LinkedBenefits,
                                {{"benefit_seq_no", FuneralBenefit},
                                 {"client_seq_NO", MemberLife},
                                 {"LINKED_BENEFIT_SEQ_NO", member},
                                 {"benefit_Description", Code},
                                 {"client_type", ClientType},
                                 {"quote_code", quote_.Code()}});
    quote_.RunCascade(*quote_.Table(TQuoteTable::Benefits));
    Require(quote_.SelectBenefitOnLife(MemberLife, member), "benefit " + member);
    return member;
}

// The funeral benefit is added before its two members, which refer to it. The returned numbers are
// the keys for selecting each part later.
TSampleQuote BuildSampleQuote(TKDesignerQuoteDataEntity& Quote) {
    TSampleQuoteBuilder b(Quote);
    TSampleQuote q;
    q.MainLife = b.AddLife("M", EncodeDate(1982, 5, 15));
    q.Spouse = b.AddLife("F", EncodeDate(1985, 8, 10));
    q.Child = b.AddLife("M", EncodeDate(2014, 1, 20));
    q.Term = b.AddBenefit(q.MainLife, "WDLS", "TR", 1000000, 20);
    q.Disability = b.AddRider(q.Term, "DALF", "DT", 500000);
    q.Funeral = b.AddBenefit(q.MainLife, "WDFB", "FB", 30000, 0);
    q.ChildMember = b.AddFuneralMember(q.Funeral, q.Child, "TDCH", "FC", "K", 10000);
    q.FamilyMember = b.AddFuneralMember(q.Funeral, q.Spouse, "WDEF", "FE", "E", 15000);
    // Adding the members left the quote on the spouse's benefit, so it is moved back to the main
    // life's term cover, giving callers a fixed starting position.
    Quote.SelectFirstLifeRole();
    Require(Quote.SelectBenefitOnLife(q.MainLife, q.Term), "benefit " + q.Term);
    return q;
}

}  // namespace vx::engine::fixtures
