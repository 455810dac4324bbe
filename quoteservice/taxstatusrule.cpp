// The list of benefits and riders that the quote's tax status, payment frequency and
// the lives' details no longer allow.
#include <string>

#include "foundation/dbengine.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/validlists/validlists.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/pmvalidation.h"

namespace vx {

namespace {

// The person a benefit or rider is checked for.
struct TTaxRulePerson {
    // LifeNo and LifeDescr end up in the list row; Gender, Age and Occupation are what the
    // valid-list lookups are given.
    std::string LifeNo, LifeDescr, Gender;
    std::int32_t Age = 0, Occupation = 0;
};

// Reads the life row the quote stands on, so the caller must have moved it there. The braces fill
// the struct by position: swapping two of the string fields above would still compile.
TTaxRulePerson TaxRuleCurrentPerson(const TKDesignerQuoteDataEntity& quote) {
    return {quote.LifeAssuredSeqNo(), quote.GetLifeAssuredDescription(), quote.LifeAssuredGender(),
            quote.LifeAssuredAgeNextBirthday(), quote.LifeAssuredOccupation()};
}

// The life numbered lifeNo, found with the quote's current rows put back; false when
// no life has that number.
bool TaxRuleFindLife(TKDesignerQuoteDataEntity& quote, const std::string& lifeNo, TTaxRulePerson& person) {
    // Restores the rows on both ways out. The result survives that, because person holds copies
    // and not references into the rows.
    TQuotePositionGuard places(quote);
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    // Moving this cursor is what changes the answers of the quote's life getters. With no match
    // person is left untouched, and VisitRider relies on that.
    for (roles.First(); !roles.Eof(); roles.Next())
        if (quote.LifeAssuredSeqNo() == lifeNo) {
            person = TaxRuleCurrentPerson(quote);
            return true;
        }
    return false;
}

// Funeral and child benefits keep their own second lives out of this rule.
bool TaxRuleChecksSecondLives(std::string_view benefitCode) {
    return !TPMValidationDSNImpl::IsFuneralOrFamilyBenefit(benefitCode) &&
           !TPMValidationDSNImpl::IsChildBenefit(benefitCode);
}

// Holds the state of one walk over the quote. The constructor reads what is the same for the whole
// quote; VisitLife, VisitBenefit and VisitRider then run in that nesting, each using fields the
// outer one has set. Quote and List are references and must outlive the check.
struct TTaxStatusCheck {
    TKDesignerQuoteDataEntity& Quote;
    TAnyDBTable& List;
    std::int32_t Package = 0;
    std::string Tax, PolConforming, SpecialQuote, Frequency, Language, GroupStructure, Generator;
    std::string NotAllowedText, NotOfferedText;
    // The visited life and benefit.
    TTaxRulePerson Life;
    double Income = 0;
    std::string BenefitCode, FundingOption, GrowthType, GrowthOption, BenefitNo;
    double Amount = 0;

    TTaxStatusCheck(TKDesignerQuoteDataEntity& q, TAnyDBTable& list) : Quote(q), List(list) {
        Package = q.PackageCode();
        Tax = q.TaxStatus();
        PolConforming = q.PolicyConforming();
        // An empty setting gets a definite value for the lookups: "No" here, and "M" for the
        // frequency below. The quote itself is not changed.
        if (PolConforming.empty()) PolConforming = "No";
        SpecialQuote = q.SpecialQuote();
        Frequency = q.LmrQuoteFrequency();
        if (Frequency.empty()) Frequency = "M";
        Language = TPMValidationDSNImpl::SettingsLanguage();
        GroupStructure = q.IsDefaultStructureForGroup() ? "Yes" : "No";
        Generator = q.IsDefaultStructureForGenerator() ? "Yes" : "No";
        // Both texts are fetched once, since they are the same for each row of the walk.
        NotAllowedText = TKPMErrorLookupServiceRSK::GetErrorMsg("PM0148");
        NotOfferedText = TKPMErrorLookupServiceRSK::GetErrorMsg("PM0147");
    }

    // The benefit number comes from the visited benefit, so a rider's row also carries the number
    // of its main benefit. For a main benefit ("M") riderNo is empty.
    void Row(const std::string& level, const std::string& message, const TTaxRulePerson& life,
             const std::string& riderNo, const std::string& code) {
        TPMValidationDSNImpl::AppendInvalidBenefit(Quote, List, level, message, life.LifeNo, life.LifeDescr, BenefitNo,
                                                   riderNo, code);
    }

    // One row for every tax status of the product that does not hold the quote's.
    void CheckTaxCodes(const std::string& level, const std::string& code, const std::string& riderNo) {
        TQueryHandle query = AcquireQuery();
        // FundingOption is the main benefit's, for a rider's code as well.
        TPMStoredProcDSN::GetTaxCode(Package, code, FundingOption, "GetTaxOpt", *query);
        // Misses are only counted while the query is open; the rows are added after it is closed.
        // A product without tax rows gives no misses and so no list rows.
        int misses = 0;
        // The status may stand anywhere in the code: for status "A" the codes "AB" and "B" give
        // one miss. An empty status is found in every string and gives none.
        for (query->First(); !query->Eof(); query->Next())
            if (query->FieldByName("TaxCode").AsString().find(Tax) == std::string::npos) ++misses;
        query->Close();
        for (int i = 0; i < misses; ++i) Row(level, NotAllowedText, Life, riderNo, code);
    }

    // Gender, age and occupation are those of the person passed in; income and amount stay those
    // of the visited life and benefit. An empty list means not offered.
    bool MainBenefitOffered(const TTaxRulePerson& person) {
        TArrayMainBenefits valid;
        std::int32_t count = 0;
        TPMValidListsDSN::GetValidBenefits(Language, person.Gender, "M", "M", Tax, Frequency, SpecialQuote,
                                           PolConforming, GroupStructure, Generator, person.Age, person.Occupation,
                                           Package, Income, Amount, valid, count);
        for (const TMainBenefits& b : valid.MainBnf())
            if (b.MainTableCode == BenefitCode) return true;
        return false;
    }

    void VisitLife() {
        Life = TaxRuleCurrentPerson(Quote);
        Income = Quote.LifeAssuredIncome();
    }

    void VisitBenefit() {
        BenefitCode = Quote.BenefitDescription();
        FundingOption = Quote.BenefitFundingOption();
        // The default goes into this check's copy only; the quote keeps its empty funding option.
        if (FundingOption.empty()) FundingOption = "STLV";
        GrowthType = Quote.BenefitGrowthType();
        GrowthOption = Quote.BenefitGrowthOption();
        BenefitNo = Quote.BenefitSeqNo();
        Amount = Quote.BenefitInsuredAmount();
        // The fields above must be set first: this call reads FundingOption, the rows read
        // BenefitNo, and the offer check below reads BenefitCode and Amount.
        CheckTaxCodes("M", BenefitCode, "");
        // A funeral or family benefit is not listed as not offered, though its tax codes were
        // checked just above.
        if (!MainBenefitOffered(Life) && !TPMValidationDSNImpl::IsFuneralOrFamilyBenefit(BenefitCode))
            Row("M", NotOfferedText, Life, "", BenefitCode);
        const std::string secondLife = Quote.BenefitSubLifeAssuredSeqNo();
        TTaxRulePerson second;
        // The order of the conditions matters: TaxRuleFindLife fills second before
        // MainBenefitOffered reads it. The row then names the second life, so one benefit can be
        // listed once for each of its two lives.
        if (!secondLife.empty() && TaxRuleChecksSecondLives(BenefitCode) && TaxRuleFindLife(Quote, secondLife, second) &&
            !MainBenefitOffered(second))
            Row("M", NotOfferedText, second, "", BenefitCode);
    }

    void VisitRider() {
        const std::string code = Quote.RiderBenefitDescription();
        const std::string riderNo = Quote.RiderBenefitSeqNo();
        CheckTaxCodes("S", code, riderNo);
        // Starts as the visited life and stays so when the rider has no second life, its number is
        // unknown, or the main benefit keeps second lives out.
        TTaxRulePerson person = Life;
        const std::string secondLife = Quote.RiderSubLifeAssuredSeqNo();
        if (!secondLife.empty() && TaxRuleChecksSecondLives(BenefitCode)) TaxRuleFindLife(Quote, secondLife, person);
        TArrayRiderBenefits valid;
        std::int32_t count = 0;
        TPMValidListsDSN::GetValidRiderBenefits(Language, "S", "A", person.Gender, BenefitCode, FundingOption, Tax,
                                                Frequency, SpecialQuote, PolConforming, GrowthOption, GrowthType,
                                                GroupStructure, Generator, person.Age, person.Occupation, Package,
                                                Quote, valid, count);
        for (const TRiderBenefits& r : valid.RiderBnf())
            if (r.RiderTableCode == code) return;
        // The row names the visited life, even when the rider was checked for its second life.
        Row("S", NotOfferedText, Life, riderNo, code);
    }
};

}  // namespace

// Adds its rows to ListDAO while WalkForList moves through the quote. The callbacks hold check by
// reference, so it has to live until the walk returns.
void TPMValidationDSNImpl::ValidateTaxStatus(TKDesignerQuoteDataEntity& DAOFQuote, TAnyDBTable& ListDAO) {
    TTaxStatusCheck check(DAOFQuote, ListDAO);
    TListVisitor visit;
    visit.Life = [&] {
        check.VisitLife();
        return true;
    };
    visit.Benefit = [&] { check.VisitBenefit(); };
    visit.Rider = [&] { check.VisitRider(); };
    WalkForList(DAOFQuote, ListDAO, visit);
}

}  // namespace vx
