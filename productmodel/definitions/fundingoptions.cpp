// Funding-option percentages: the growth range of a benefit's funding option, the
// default growth of age-related products and the alternatives shown in the
// illustration of premiums under other funding options.
#include "productmodel/definitions/fundingoptions.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "foundation/dbengine.h"
#include "platform/exceptions.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

using definitions::TQuotePlaces;

// Stored percentages are compared with a tolerance, never exactly.
bool SamePercentage(double a, double b) { return std::fabs(a - b) < 1e-9; }
// Strictly below: values closer than 1e-9 count as equal, so 4.9999999999 is not below 5. Above
// mirrors this.
bool Below(double a, double b) { return a < b && !SamePercentage(a, b); }
bool Above(double a, double b) { return a > b && !SamePercentage(a, b); }

bool IsLifeStageOption(std::string_view FundOpt) {
    return SameText(FundOpt, "STLS") || SameText(FundOpt, "AGLS");
}

}  // namespace

// Asks the product model only through Facts and writes rows only through PopulateIllPremiumArray.
// Example: "STCG" at 3 with a maximum of 10 and "STLV" offered gives the current row at 3, then
// "STLV" at 0, then "STCG" at 5 and at 10.
void BuildFundOptIllustration(std::string_view TableCode, std::string_view FundOpt, double FundPerc,
                              std::string_view Language, const TFundOptIllustrationFacts& Facts,
                              TIllFundPrmArray& Rows) {
    std::optional<double> maxGrowth;
    // Remembers the maximum after the first request, since each call to MaxGrowthPercentage may
    // run a stored procedure. Options that never compare against it cause no lookup at all.
    auto M = [&] {
        if (!maxGrowth) maxGrowth = Facts.MaxGrowthPercentage();
        return *maxGrowth;
    };
    // Must precede the first add: the row count serves as the index of the next row, so leftover
    // rows would stay ahead of the current option.
    Rows.clear();
    auto add = [&](std::string_view option, double percentage, std::string description) {
        TPMDefinitionDSNImpl::PopulateIllPremiumArray(TableCode, option, description, percentage,
                                                      static_cast<std::int32_t>(Rows.size()), Rows);
    };
    auto alternative = [&](std::string_view option, double percentage) {
        add(option, percentage, Facts.Description(option));
    };
    // Every language other than exactly "English" gets the "(Huidige)" mark.
    add(FundOpt, FundPerc, Facts.Description(FundOpt) + (Language == "English" ? " - (Current)" : " - (Huidige)"));

    if (FundOpt == "STLV") {
        if (Facts.Offered("STCG")) {
            // A maximum of 4 gives one row at 4, a maximum of 5 one row at 5, and a maximum of 8
            // rows at 5 and 8.
            if (Below(M(), 5)) {
                alternative("STCG", M());
            } else {
                alternative("STCG", 5);
                if (Above(M(), 5)) alternative("STCG", M());
            }
        }
    } else if (FundOpt == "STCG") {
        if (Facts.Offered("STLV")) alternative("STLV", 0);
        // Tested before the "less than 5" case, so that a stored 4.9999999999 counts as 5 and does
        // not get a second row at 5.
        if (SamePercentage(FundPerc, 5)) {
            if (Above(M(), 5)) alternative("STCG", M());
        } else if (FundPerc < 5) {
            // With the maximum under 5 the alternative is 3, left out when the current row already
            // shows 3.
            if (Below(M(), 5)) {
                if (!SamePercentage(FundPerc, 3)) alternative("STCG", 3);
            } else {
                alternative("STCG", 5);
            }
            if (Above(M(), 5)) alternative("STCG", M());
        } else {
            // The current percentage is over 5 here. The maximum is added only when it exceeds the
            // current one: at 7 with a maximum of 10 the rows are 5 and 10, at 10 only 5.
            alternative("STCG", 5);
            if (Above(M(), FundPerc)) alternative("STCG", M());
        }
    } else if (FundOpt == "SPLV") {
        if (Facts.Offered("STLV")) alternative("STLV", 0);
        if (Facts.Offered("STCG")) {
            // A maximum of 4 gives a row at 3 here, not at the maximum as under "STLV"; a maximum
            // of 8 gives 5 and 8.
            alternative("STCG", Below(M(), 5) ? 3 : 5);
            if (Above(M(), 5)) alternative("STCG", M());
        }
    }
}

// Works in two lookups: the benefit's table code leads to a sequence number, and that sequence
// with the age leads to the percentage.
double TPMDefinitionDSNImpl::GetAgeRelatedPercentage(std::int32_t Age, std::string_view BenefitDescription) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.ARTSEQ as Seq from FAGERTABPF a where a.ARTTABCDE = :tablecode order by a.rowid");
    q->ParamByName("tablecode").SetAsString(BenefitDescription);
    q->Open();
    // A benefit without a row of its own uses sequence 1.
    const std::int64_t sequence = q->IsEmpty() ? 1 : pmframe::FirstInteger(*q, "Seq");
    q->Close();
    // Ascending order makes the first row the nearest age at or above the one asked for: with rows
    // at 30 and 40, age 35 reads the row at 40.
    q->SetSQL("select a.ARPINCPER as Perc from FAGERELPPF a where a.ARPANB >= :age and a.ARPSEQ = :seq "
              "order by a.ARPANB");
    q->ParamByName("age").SetAsInteger(Age);
    q->ParamByName("seq").SetAsInteger(sequence);
    q->Open();
    return pmframe::FirstFloat(*q, "Perc");
}

// Besides filling the three out parameters this can change the quote: on the path through the
// percentage rules, options other than "STCG" have their percentage set to 0.
void TPMDefinitionDSNImpl::BenefitFundingOptionPercentageRange(TKDesignerQuoteDataEntity& DAOFQuote,
                                                               std::int32_t ANBForScenario, double& Min,
                                                               double& Max, double& Increment) {
    const std::string tableCode = DAOFQuote.BenefitDescription();
    const std::string fundOpt = DAOFQuote.BenefitFundingOption();
    const std::string secondLife = DAOFQuote.BenefitSubLifeAssuredSeqNo();
    const std::int32_t retirementAge = DAOFQuote.BenefitRetirementAge();
    const std::int32_t package = DAOFQuote.PackageCode();
    const std::string guarantee = DAOFQuote.BenefitGuaranteeOption();
    // Read before the loop below moves through the life roles, because the same getter then
    // answers for whichever row is current.
    const std::int32_t lifeAge = DAOFQuote.LifeAssuredAgeNextBirthday();

    std::int32_t age = ANBForScenario;
    // A second life can only lower the age used for the rules: 40 with a second life of 35 becomes
    // 35, while one of 45 leaves 40. Without a matching role the scenario age stands.
    if (!secondLife.empty()) {
        TQuotePlaces places(DAOFQuote);
        TMemTable& roles = DAOFQuote.Table(TQuoteTable::LifeRole)->ClientDataSet();
        for (roles.First(); !roles.Eof(); roles.Next())
            if (DAOFQuote.LifeAssuredSeqNo() == secondLife) {
                if (DAOFQuote.LifeAssuredAgeNextBirthday() < age) age = DAOFQuote.LifeAssuredAgeNextBirthday();
                break;
            }
    }

    // The range is a single point for these options, the actual growth rate as both minimum and
    // maximum, or 0 to 0 when no rate is found. Returning here leaves the percentage on the quote
    // untouched.
    if (IsLifeStageOption(fundOpt)) {
        Min = 0;
        Max = 0;
        Increment = 1;
        const std::int32_t sequence = GetSequenceNumberForLifeStages(package, tableCode, fundOpt);
        double pricing = 0, actual = 0;
        if (GetLifeStageGrowthRates(package, guarantee, tableCode, lifeAge, sequence, pricing, actual)) {
            Min = actual;
            Max = actual;
        }
        return;
    }
    TFundPercArray rules;
    TPMStoredProcDSN::GetFundingOptPercRules(tableCode, fundOpt, package, age, retirementAge, rules);
    Min = rules[1].MinPerc;
    Max = rules[1].MaxPerc;
    Increment = 1;
    if (fundOpt != "STCG") DAOFQuote.SetBenefitFundingOptionPercentage(0);
}

// The range call may reset the quote's percentage to 0, so the new value is stored last. An age
// percentage of 12 in a range of 0 to 10 is stored as 10.
void TPMDefinitionDSNImpl::SetFundingOptionPercentageUsingAge(TKDesignerQuoteDataEntity& DAOFQuote) {
    const std::int32_t anb = DAOFQuote.LifeAssuredAgeNextBirthday();
    double min = 0, max = 0, increment = 0;
    BenefitFundingOptionPercentageRange(DAOFQuote, anb, min, max, increment);
    const double p = GetAgeRelatedPercentage(anb, DAOFQuote.BenefitDescription());
    double percentage = p;
    if (p < min) percentage = min;
    if (p > max) percentage = max;
    DAOFQuote.SetBenefitFundingOptionPercentage(percentage);
}

std::int32_t TPMDefinitionDSNImpl::GetFundingOptionPercentageDefault(TKDesignerQuoteDataEntity& DAOFQuote) {
    return DAOFQuote.BenefitFundingOption() == "STCG" ? 5 : 0;
}

void TPMDefinitionDSNImpl::GetListFundingOptionPercentage(TKDesignerQuoteDataEntity&, TAnyDBTable&) {}

void TPMDefinitionDSNImpl::GetFundOptIllustrativePremiums(std::string_view TableCode, std::string_view FundOpt,
                                                          std::string_view Gender, std::string_view Language,
                                                          std::string_view SPQuote, double FundPerc,
                                                          std::int32_t Age, std::int32_t PackCode,
                                                          std::int32_t RetirementAge, TIllFundPrmArray& IllPrmArray) {
    // Filled by the first call to Offered and then reused, so the funding options are queried at
    // most once. The callbacks capture locals and parameters by reference and must not outlive
    // this method.
    std::optional<std::set<std::string>> offered;
    TFundOptIllustrationFacts facts;
    facts.Offered = [&](std::string_view option) {
        if (!offered) {
            offered.emplace();
            TQueryHandle q = AcquireQuery();
            TPMStoredProcDSN::GetFundingOption(TableCode, Language, Gender, SPQuote, PackCode, Age, *q);
            for (q->First(); !q->Eof(); q->Next()) offered->insert(q->FieldByName("Code").AsString());
        }
        return offered->count(std::string(option)) > 0;
    };
    // The rules are read for "STCG" whatever the current option is, because the illustration uses
    // this maximum only for "STCG" rows.
    facts.MaxGrowthPercentage = [&] {
        TFundPercArray rules;
        TPMStoredProcDSN::GetFundingOptPercRules(TableCode, "STCG", PackCode, Age, RetirementAge, rules);
        return rules[1].MaxPerc;
    };
    facts.Description = [&](std::string_view option) {
        return TPMStoredProcDSN::GetFundOptDescrSPResult(option, Language);
    };
    BuildFundOptIllustration(TableCode, FundOpt, FundPerc, Language, facts, IllPrmArray);
}

// Writes row x, overwriting what is there except Premium, which keeps its value. Rows skipped by a
// larger index are created empty: x = 3 on an empty array leaves four rows.
void TPMDefinitionDSNImpl::PopulateIllPremiumArray(std::string_view TableCode, std::string_view FundOpt,
                                                   std::string_view FundDescr, double FundPerc, std::int32_t x,
                                                   TIllFundPrmArray& IllPrm) {
    // Checked before the casts below, which would turn a negative index into a huge size.
    if (x < 0) throw Exception("PopulateIllPremiumArray: no row " + std::to_string(x));
    // Resizing can move the rows in memory, so the reference is taken only afterwards.
    if (static_cast<std::size_t>(x) >= IllPrm.size()) IllPrm.resize(static_cast<std::size_t>(x) + 1);
    TFundOptIllPremiums& row = IllPrm[static_cast<std::size_t>(x)];
    row.TableCode = TableCode;
    row.FundOpt = FundOpt;
    row.FundPerc = FundPerc;
    row.FundDescr = FundDescr;
}

}  // namespace vx
