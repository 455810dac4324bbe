#pragma once
// For engine tests that price a whole quote: the steps the quote service runs before
// it prices one benefit, and a builder of quotes made of the sample product line's
// products (main benefit "WDLS" with rider "DALF" or waiver "WBOL", funeral benefit
// "WDFB" with its members "TDCH" and "WDEF" on other lives).
#include <cstdint>
#include <map>
#include <string>

#include "platform/datetime.h"

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::engine::fixtures {

// What the quote service does for the current benefit before its pricing road: the
// current life's age next birthday and occupation class; then, unless the benefit is
// a linked one (a funeral member, priced with its funeral benefit), the qx rows of
// the benefit and its riders removed, the occupation loadings, the retirement age
// and the cover term, and BenefitMonthlyPremium 0 when the amount was entered or
// BenefitInsuredAmount 0 when the premium was. False for a linked benefit. The
// current rows are the same afterwards.
bool PrepareBenefitForPricing(TKDesignerQuoteDataEntity& Quote);

// What the quote service's pipeline does first (its date-change refresh): every life's
// age next birthday and occupation class, and every benefit's retirement age and
// cover term, the funeral members included. The current rows are the same afterwards.
void RefreshBenefitsBeforePricing(TKDesignerQuoteDataEntity& Quote);

// The quote service's pricing stage on every benefit whose amount was entered: life by
// life in table order, PrepareBenefitForPricing and then the forward road; funeral
// members are priced with their funeral benefit, benefits whose premium was entered
// are left alone. RefreshBenefitsBeforePricing runs first. The current rows are put
// back.
void PriceEveryBenefitForward(TKDesignerQuoteDataEntity& Quote);

// The inception date of the built quotes.
TDateTime SampleInceptionDate();

// Builds a quote on a quote that InitializeDAO made: monthly premiums, package 0,
// funding option "STLV", tax status "N", inception SampleInceptionDate(). Lives, benefits
// and riders get numbers in the order they are added ("1", "2", ...; riders per
// benefit). Every adder leaves the rows it added current.
class TSampleQuoteBuilder {
public:
    explicit TSampleQuoteBuilder(TKDesignerQuoteDataEntity& Quote);

    // A life with a birth date, gender "M"/"F", smoker answer "Yes"/"No" and
    // occupation number of the sample line (1 accountant, 2 electrician: a loaded
    // class); income 0 unless given; marital status single (1) unless given, as a
    // quote's lives always have one. Returns its number.
    std::string AddLife(const std::string& Gender, TDateTime DateOfBirth, std::int32_t Occupation = 1,
                        const std::string& Smoker = "No", double Income = 0, std::int16_t MaritalStatus = 1);
    // A main benefit on a life with its real and template codes; Amount is the entered
    // insured amount (BenefitInsuredAmountEntered true) unless Premium is given
    // instead (Amount 0, premium entered).
    std::string AddBenefit(const std::string& Life, const std::string& Code, const std::string& TermType,
                           double Amount, std::int16_t Term, double Premium = 0);
    // A rider of a benefit; Amount 0 lets the engine take the main amount or none.
    std::string AddRider(const std::string& Benefit, const std::string& Code, const std::string& TermType,
                         double Amount);
    // A funeral member: a linked benefit on the member's life (benefit type "L") and the
    // link row under the funeral benefit. ClientType "K" for a child, "E" for
    // extended family.
    std::string AddFuneralMember(const std::string& FuneralBenefit, const std::string& MemberLife,
                                 const std::string& Code, const std::string& TermType, const std::string& ClientType,
                                 double Amount);

private:
    TKDesignerQuoteDataEntity& quote_;
    int lives_ = 0;
    int benefits_ = 0;
    std::map<std::string, std::string> lifeOf_;  // benefit number -> life number
    std::string LifeOfBenefit(const std::string& Benefit) const;
};

// The numbers of the standard sample quote.
struct TSampleQuote {
    std::string MainLife, Spouse, Child;
    std::string Term, Funeral, ChildMember, FamilyMember;
    std::string Disability;  // rider of Term
};

// The standard sample quote: a man born 1982-05-15 (age next birthday 40 at
// inception), accountant, non-smoker; a woman born 1985-08-10 (37) and a child
// born 2014-01-20 (9). The man holds "WDLS" term cover of 1 000 000 over 20 years
// with a "DALF" disability rider of 500 000, and "WDFB" funeral cover of 30 000
// with the child ("TDCH", 10 000) and the woman as extended family ("WDEF", 15 000).
TSampleQuote BuildSampleQuote(TKDesignerQuoteDataEntity& Quote);

}  // namespace vx::engine::fixtures
