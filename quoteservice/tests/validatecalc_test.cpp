// The validate-and-calculate pipeline end to end on the sample line, its stages in
// their order read from the timing lines, the stop at the first stage that fails, the
// message the caller gets, and the header and all-lives stages on their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/messages.h"
#include "foundation/rounding.h"
#include "quoteservice/tests/pipelinefixture.h"
#include "quoteservice/tests/validquote.h"

namespace vx {
namespace {

using engine::fixtures::TSampleQuoteBuilder;

const std::vector<std::string> kAllStages{"ValidateQuoteIntro",        "ValidateBenefitAgesForBuyAndSell",
                                          "ValidateDetailForAllLives", "BenefitCalcsOfLives1",
                                          "CalcSumAtRiskAmounts1",     "BenefitCalcsOfLives",
                                          "QuoteCalcs",                "FinalValidateAllBenefits"};
const std::vector<std::string> kUpToAllLives{"ValidateQuoteIntro", "ValidateBenefitAgesForBuyAndSell",
                                             "ValidateDetailForAllLives"};

class ValidateCalcTest : public testing::TSampleLinePricingTest {
protected:
    ValidateCalcTest() = default;
    explicit ValidateCalcTest(const std::string& applicationChange) : TSampleLinePricingTest(applicationChange) {}

    std::string older_, man_, funeral_, member_, term_, rider_;
    std::function<void(TSampleQuoteBuilder&)> extra_;

    // Two lives: a man of 45 (born 1977-05-15) with funeral cover "WDFB" of 30 000, and
    // a man of 40 (born 1982-05-15) with term cover "WDLS" of 1 000 000 over 10 years
    // and its disability rider "DALF" of 500 000, who is also the funeral's
    // extended-family member "WDEF" of 15 000. Every personal field and the quote's
    // header are captured; the lives have other income and no salary, so the income
    // index stays 0 and the figures are those of the engine's hand-worked tests.
    // With SecondLifeBenefits false the second life, "Life2 Sample", holds nothing.
    // More lives and members, added before the quote is completed.
    void BuildValidQuote(bool SecondLifeBenefits, const std::function<void(TSampleQuoteBuilder&)>& More) {
        extra_ = More;
        BuildValidQuote(SecondLifeBenefits);
        extra_ = nullptr;
    }
    void BuildValidQuote(bool SecondLifeBenefits = true) {
        // The sample line's accountant counted as no professional, whose income index
        // would be 100 whatever the income.
        pm_.Exec("update fpdoccpf set occproind = 'N' where occseqnce = 1");
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        TSampleQuoteBuilder b(quote_);
        older_ = b.AddLife("M", EncodeDate(1977, 5, 15));
        man_ = b.AddLife("M", EncodeDate(1982, 5, 15));
        funeral_ = b.AddBenefit(older_, "WDFB", "FB", 30000, 0);
        if (SecondLifeBenefits) {
            term_ = b.AddBenefit(man_, "WDLS", "TR", 1000000, 10);
            rider_ = b.AddRider(term_, "DALF", "DT", 500000);
            member_ = b.AddFuneralMember(funeral_, man_, "WDEF", "FE", "E", 15000);
        }
        if (extra_) extra_(b);
        testing::CompleteForValidation(quote_, 15000);
        TimedStages();
    }

    // The pipeline's answer: its result, the message, the stages timed.
    struct TRun {
        bool Result = false;
        std::string Message;
        std::vector<std::string> Stages;
    };
    TRun Run(bool ValidateAll, bool Silent) {
        TKLumoraQuoteService service(quote_);
        TRun run;
        run.Message = "stale";
        run.Result = service.ValidateAndCalcQuote(run.Message, ValidateAll, Silent);
        run.Stages = TimedStages();
        EXPECT_FALSE(quote_.InTransaction());
        return run;
    }
};

// The hand-worked figures of the engine's tests: the term cover with its rider 533.72
// (413.52 and 120.20), first-year commission 790.97 and 263.66 in the second, as and
// when (413.52 + 120.20) x 0.6 x 3 % = 9.60696; the funeral cover of the man of 45
// 71.23. The member's premium is priced with the funeral benefit. The quote: the
// value-add fee of 25 (the last benefit visited, "WDEF", has none; the sample line's
// value-add fee of "WDLS" and "WDFB" is 25 a month and the last one found stands),
// the total monthly premium, and the commission on the fees at the rate of the longest
// commission term (whole life: max(75 - 45, 10) = 30, held at 27, 0.0325 x 27 above
// the cap of 0.85): 0.85 x 25 x 11.4 = 242.25 in the first year and 80.75 in the
// second.
TEST_F(ValidateCalcTest, AValidQuoteIsCheckedAndPricedInOneCall) {
    BuildValidQuote();
    Select(man_, term_, rider_);
    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        // The third call shows every failure: none comes.
        std::string before;
        ReadFileBytes(LogFileNameFor(Today()), before);
        const TRun run = Run(true, call < 3);
        std::string log;
        ReadFileBytes(LogFileNameFor(Today()), log);
        EXPECT_EQ(log.find("Exception(", before.size()), std::string::npos) << log.substr(before.size());
        EXPECT_TRUE(run.Result);
        EXPECT_EQ(run.Message, "");
        EXPECT_EQ(run.Stages, kAllStages);
        EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
        EXPECT_EQ(Places(), man_ + "/" + term_ + "/" + rider_);
        EXPECT_EQ(quote_.CalculatedDate(), Today());

        Select(man_, term_);
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);
        EXPECT_DOUBLE_EQ(quote_.BenefitMonthlyPremium(), 413.52);
        EXPECT_DOUBLE_EQ(quote_.BenefitFirstYearCommission(), 790.97);
        EXPECT_DOUBLE_EQ(quote_.BenefitSecondYearCommission(), 263.66);
        EXPECT_NEAR(quote_.BenefitCommissionAsAndWhenAmount(), 9.60696, 1e-9);
        ASSERT_TRUE(quote_.SelectRiderBenefit(rider_));
        EXPECT_DOUBLE_EQ(quote_.RiderMonthlyPremium(), 120.20);
        Select(older_, funeral_);
        EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 71.23);
        const double funeralFirst = quote_.BenefitFirstYearCommission();
        const double funeralSecond = quote_.BenefitSecondYearCommission();
        const double funeralAsAndWhen = quote_.BenefitCommissionAsAndWhenAmount();
        Select(man_, member_);
        const double member = quote_.BenefitTotalPremium();
        EXPECT_GT(member, 0);
        EXPECT_NEAR(member, RoundToDecimals(member, 2), 1e-9);
        const double memberFirst = quote_.BenefitFirstYearCommission();
        const double memberSecond = quote_.BenefitSecondYearCommission();
        const double memberAsAndWhen = quote_.BenefitCommissionAsAndWhenAmount();

        EXPECT_DOUBLE_EQ(quote_.ValueAdds(), 25);
        EXPECT_DOUBLE_EQ(quote_.PolicyFee(), 0);
        EXPECT_NEAR(quote_.ContractualPremium(), 533.72 + 71.23 + member, 1e-9);
        EXPECT_NEAR(quote_.TotalMonthlyPremium(), 533.72 + 71.23 + member + 25, 1e-9);
        EXPECT_DOUBLE_EQ(quote_.FirstYearPolicyFeeCommission(), 242.25);
        EXPECT_DOUBLE_EQ(quote_.SecondYearPolicyFeeCommission(), 80.75);
        EXPECT_NEAR(quote_.FirstYearTotalCommission(), 790.97 + funeralFirst + memberFirst + 242.25, 1e-9);
        EXPECT_NEAR(quote_.SecondYearTotalCommission(), 263.66 + funeralSecond + memberSecond + 80.75, 1e-9);
        EXPECT_NEAR(quote_.TotalCommissionAsAndWhenAmount(), 9.60696 + funeralAsAndWhen + memberAsAndWhen, 1e-9);
        EXPECT_GT(quote_.LifeAssuredSARMortalityAmount(), 0);
        Select(man_, term_, rider_);
    }
}

// Without ValidateAll the header is not checked (an adviser without a name passes),
// its timing line is written all the same, and the stages after it run; with it, the
// header stops the pipeline at once with the message of its code.
TEST_F(ValidateCalcTest, TheHeaderIsCheckedOnlyWhenEverythingIsValidated) {
    BuildValidQuote();
    quote_.SetIntermediaryName("");
    TRun run = Run(false, true);
    EXPECT_TRUE(run.Result);
    EXPECT_EQ(run.Stages, kAllStages);
    Select(man_, term_);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);

    quote_.SetCalculatedDate(0);
    run = Run(true, true);
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Message, GetAppText("INTERM.10"));
    EXPECT_FALSE(run.Message.empty());
    EXPECT_EQ(run.Stages, std::vector<std::string>{"ValidateQuoteIntro"});
    EXPECT_EQ(quote_.CalculatedDate(), 0);
}

// A second life that no benefit uses stops the pipeline before any pricing: the
// message is the text of "DSNVAL.54" naming that life, which is current afterwards.
TEST_F(ValidateCalcTest, ALifeWithoutBenefitsIsNamedAndLeftCurrent) {
    BuildValidQuote(false);
    Select(older_, funeral_);
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        quote_.SelectFirstLifeRole();
        const TRun run = Run(true, silent);
        EXPECT_FALSE(run.Result);
        EXPECT_EQ(run.Message, FormatAppText("DSNVAL.54", {std::string("Life2 Sample")}));
        EXPECT_EQ(run.Message.rfind("Life2 Sample is not insured under any benefit", 0), 0u) << run.Message;
        EXPECT_EQ(run.Stages, kUpToAllLives);
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), man_);
        EXPECT_EQ(quote_.LifeAssuredFirstName(), "Life2");
        EXPECT_EQ(quote_.CalculatedDate(), 0);
        EXPECT_TRUE(dialogs_.Messages.empty());
    }
}

// A header that passes and no life at all: False without a message.
TEST_F(ValidateCalcTest, AQuoteWithoutLivesFailsWithoutAMessage) {
    BuildValidQuote();
    for (const std::string& life : {man_, older_}) quote_.RemoveLifeAssured(life, false);
    ASSERT_EQ(quote_.GetNumberOfLifeRoles(), 0);
    const TRun run = Run(true, true);
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Message, "");
    EXPECT_EQ(run.Stages, kUpToAllLives);
}

// A product-model rule that raises in a later stage: silent, no dialog, the message is
// the exception's, and the stage that raised writes no timing line. A term cover of
// 100 000 keeps to its cover limits but costs less than the sample line's minimum
// premium of R100 a month, which the pricing checks; a term cover of 20 000 000 passes
// the silent checks and pricing (the cover check keeps a benefit's own excess back) and
// meets the summary rule at the end, whose limit for an accountant's life cover is the
// professionals' 10 000 000. Shown, the cover check of the life stage shows the excess
// itself and answers False, so the pipeline's message stays empty.
TEST_F(ValidateCalcTest, ARuleThatRaisesStopsThePipelineWithItsMessage) {
    const std::vector<std::string> pricedUpToQuoteCalcs{"ValidateQuoteIntro",        "ValidateBenefitAgesForBuyAndSell",
                                                        "ValidateDetailForAllLives", "BenefitCalcsOfLives1",
                                                        "CalcSumAtRiskAmounts1",     "BenefitCalcsOfLives",
                                                        "QuoteCalcs"};
    struct {
        const char* What;
        double Amount;
        bool Silent;
        std::string Message;
        std::vector<std::string> Stages;
        std::size_t Dialogs;
    } cases[] = {
        {"premium below the minimum", 100000, true, PMErrorTextFmt("PM4004", {std::string("R88,54"), std::string("Life cover (WDLS)"), std::string("R100")}), kUpToAllLives,
         0},
        {"cover above the summary limit, silent", 20000000, true,
         PMErrorTextFmt("PM6012", {std::string("10000000"), std::string("Life cover"), std::string("Life2 Sample"),
                                   std::string("Life cover")}),
         pricedUpToQuoteCalcs, 0},
        {"cover above the maximum, shown", 20000000, false, "", kUpToAllLives, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        quote_.InitializeDAO("");
        dialogs_.Messages.clear();
        BuildValidQuote();
        Select(man_, term_);
        quote_.SetBenefitInsuredAmount(c.Amount);
        const TRun run = Run(true, c.Silent);
        EXPECT_FALSE(run.Result);
        EXPECT_EQ(run.Message, c.Message);
        EXPECT_EQ(run.Stages, c.Stages);
        EXPECT_EQ(dialogs_.Messages.size(), c.Dialogs);
    }
}

// Silent, a life check that raises (a life of 82, above the sample line's age limit of
// 80) is taken in by the all-lives stage, which logs it and answers True, and the
// pricing stages run; shown, the check shows the failure itself and answers False,
// which stops the pipeline with an empty message.
TEST_F(ValidateCalcTest, ALifeCheckThatRaisesIsTakenInWhenSilent) {
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        quote_.InitializeDAO("");
        dialogs_.Messages.clear();
        BuildValidQuote();
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(older_));
        quote_.SetLifeAssuredDateOfBirth(EncodeDate(1940, 1, 10));
        quote_.SetApplicantClientDateOfBirth(EncodeDate(1940, 1, 10));
        std::string failure;
        try {
            TPMValidationDSNImpl::ValidateDateOfBirth(quote_);
        } catch (const EDERoziValidationException& e) {
            failure = e.what();
        }
        ASSERT_FALSE(failure.empty());
        std::string before;
        ReadFileBytes(LogFileNameFor(Today()), before);
        const TRun run = Run(true, silent);
        std::string log;
        ReadFileBytes(LogFileNameFor(Today()), log);
        const bool logged =
            log.find("Exception(TKLumoraQuoteService.ValidateDetailForAllLives) " + failure, before.size()) !=
            std::string::npos;
        EXPECT_EQ(run.Message, "");
        if (silent) {
            EXPECT_TRUE(run.Result);
            EXPECT_EQ(run.Stages, kAllStages);
            EXPECT_TRUE(dialogs_.Messages.empty());
            EXPECT_TRUE(logged);
        } else {
            EXPECT_FALSE(run.Result);
            EXPECT_EQ(run.Stages, kUpToAllLives);
            EXPECT_EQ(dialogs_.Messages, std::vector<std::string>{failure});
            EXPECT_EQ(quote_.LifeAssuredSeqNo(), older_);
            EXPECT_FALSE(logged);
        }
    }
}

// The header checks one by one in their order, each case a change to a valid quote:
// the field and code of the first check that fails, and the inception date brought to
// the first of its month by the rule that runs before them.
TEST_F(ValidateCalcTest, TheHeaderChecksRunInTheirOrder) {
    using TChange = std::function<void(TKDesignerQuoteDataEntity&)>;
    auto needs = [](const char* code) {
        return [code](TKDesignerQuoteDataEntity& q) {
            TMemTable& t = q.Table(TQuoteTable::Quote)->ClientDataSet();
            t.Edit();
            t.FieldByName("needs_code").SetAsString(code);
            t.Post();
        };
    };
    struct {
        const char* What;
        TChange Change;
        bool Result;
        std::int16_t Field;
        const char* Code;
    } cases[] = {
        {"a valid header", [](auto&) {}, true, 30, ""},
        {"no applicant's date of birth", [](auto& q) { q.SetApplicantClientDateOfBirth(0); }, false, 62, "DSNVAL.98"},
        {"no date of birth for a tax status of a company",
         [](auto& q) {
             q.SetApplicantClientDateOfBirth(0);
             q.SetTaxStatus("C");
         },
         true, 30, ""},
        {"no date of birth on a member quote of a buy-and-sell need",
         [&](auto& q) {
             q.SetApplicantClientDateOfBirth(0);
             q.SetQuoteType("Member");
             needs("BS")(q);
         },
         true, 30, ""},
        {"no client number of the applicant", [](auto& q) { q.SetApplicantCRMClientID(0); }, false, 31, "DSNVAL.17"},
        {"no client number of the quote", [](auto& q) { q.SetCRMClientID(0); }, false, 31, "DSNVAL.17"},
        {"no applicant's first name", [](auto& q) { q.SetApplicantClientFirstname(""); }, false, 31, "DSNVAL.17"},
        {"no applicant's surname", [](auto& q) { q.SetApplicantClientSurname(""); }, false, 32, "DSNVAL.18"},
        {"no surname for a company", [](auto& q) {
             q.SetApplicantClientSurname("");
             q.SetTaxStatus("C");
         },
         true, 30, ""},
        {"no names on a buy-and-sell need",
         [&](auto& q) {
             q.SetApplicantClientFirstname("");
             q.SetApplicantClientSurname("");
             needs("BS")(q);
         },
         true, 30, ""},
        {"no adviser's name nor code",
         [](auto& q) {
             q.SetIntermediaryName("");
             q.SetIntermediaryCode("");
         },
         false, 34, "INTERM.10"},
        {"no adviser's code", [](auto& q) { q.SetIntermediaryCode(""); }, false, 35, "INTERM.10"},
        {"no frequency nor tax status",
         [](auto& q) {
             q.SetLmrQuoteFrequency("");
             q.SetTaxStatus("");
         },
         false, 36, "DSNVAL.73"},
        {"no tax status", [](auto& q) { q.SetTaxStatus(""); }, false, 37, "DSNVAL.1"},
        {"no policy-conforming choice where the package asks for one",
         [](auto& q) {
             q.SetPackageCode(503);
             q.SetTaxStatus("S");
             q.SetPolicyConforming("");
         },
         false, 38, "DSNVAL.2"},
        {"the policy-conforming choice made",
         [](auto& q) {
             q.SetPackageCode(503);
             q.SetTaxStatus("S");
             q.SetPolicyConforming("Y");
         },
         true, 30, ""},
        {"an option policy without the underwriting answer", [](auto& q) { q.SetInsurableInterestSubcode(32); },
         false, 79, "DSNVAL.111"},
        {"an option policy with it",
         [](auto& q) {
             q.SetInsurableInterestSubcode(32);
             q.SetIsAmountToBeUnderwritten("N");
         },
         true, 30, ""},
        {"another insurable interest", [](auto& q) { q.SetInsurableInterestSubcode(31); }, true, 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        quote_.InitializeDAO("");
        dialogs_.Messages.clear();
        BuildValidQuote();
        quote_.SetInceptionDate(EncodeDate(2022, 3, 17));
        c.Change(quote_);
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string code = "stale";
        EXPECT_EQ(service.ValidateQuoteIntro(field, code, true), c.Result);
        EXPECT_EQ(field, c.Field);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(quote_.InceptionDate(), EncodeDate(2022, 3, 1));
        EXPECT_TRUE(dialogs_.Messages.empty());
        EXPECT_FALSE(quote_.InTransaction());
    }
}

// In Namibia no policy-conforming choice is asked for.
TEST_F(ValidateCalcTest, NamibiaAsksForNoPolicyConformingChoice) {
    BuildValidQuote();
    quote_.SetPackageCode(503);
    quote_.SetTaxStatus("S");
    quote_.SetPolicyConforming("");
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_FALSE(service.ValidateQuoteIntro(field, code, true));
    EXPECT_EQ(code, "DSNVAL.2");
    ApplyCountry(1);
    pm_.SetCountry(1);
    TDBCache::ClearDBCache();
    EXPECT_TRUE(service.ValidateQuoteIntro(field, code, true));
    EXPECT_EQ(code, "");
    ApplyCountry(0);
}

// An exception outside the product-model family (the engine refusing a cover term
// below a year while it prices a benefit that counts as calculated, so that the checks
// before pass it by) stops the pipeline in the pricing stage and is shown as well as
// returned.
TEST_F(ValidateCalcTest, AnExceptionOutsideTheFamilyIsShownAndReturned) {
    BuildValidQuote();
    ASSERT_TRUE(Run(true, true).Result);
    Select(man_, term_);
    ASSERT_TRUE(quote_.IsCurrentBenefitCalculated());
    quote_.SetBenefitTerm(0);
    const TRun run = Run(true, true);
    EXPECT_FALSE(run.Result);
    EXPECT_NE(run.Message.find("cannot be priced"), std::string::npos) << run.Message;
    EXPECT_EQ(dialogs_.Messages, std::vector<std::string>{run.Message});
    EXPECT_EQ(run.Stages, kUpToAllLives);
}

// A child of 9 next birthday (born 2014-01-20) as the funeral's child member "TDCH":
// the refresh gives it the children's cover term 19 - 9 = 10, and the extended-family
// member of 40 next birthday max(min(80 - 40, 80), 20) = 40. A rule that raises later
// (the term cover's premium below the minimum, checked while pricing) takes back what
// the stages did, not the refresh: both keep their terms, and the next pricing prices
// the child over its 10 years (one qx row a year) to the same premium as a quote
// priced without the failure.
TEST_F(ValidateCalcTest, TheRefreshStandsWhenALaterRuleRaises) {
    std::string child, childMember;
    auto addChild = [&](TSampleQuoteBuilder& b) {
        child = b.AddLife("M", EncodeDate(2014, 1, 20));
        childMember = b.AddFuneralMember(funeral_, child, "TDCH", "FC", "K", 20000);
    };
    auto priceLives = [&] {
        TKLumoraQuoteService service(quote_);
        std::int16_t field = 0;
        std::string level;
        return service.BenefitCalcsOfLives(field, level, true);
    };
    // The same quote refreshed and priced without a failure.
    BuildValidQuote(true, addChild);
    TKLumoraQuoteService(quote_).UpdateBenefitsForDateChange(true, true);
    ASSERT_TRUE(priceLives());
    Select(child, childMember);
    const double childPremium = quote_.BenefitTotalPremium();
    ASSERT_GT(childPremium, 0);
    Select(man_, member_);
    const double memberPremium = quote_.BenefitTotalPremium();

    quote_.InitializeDAO("");
    BuildValidQuote(true, addChild);
    Select(man_, term_);
    quote_.SetBenefitInsuredAmount(100000);
    const TRun run = Run(true, true);
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Message, PMErrorTextFmt("PM4004", {std::string("R88,54"), std::string("Life cover (WDLS)"), std::string("R100")}));
    EXPECT_TRUE(dialogs_.Messages.empty());
    Select(child, childMember);
    EXPECT_EQ(quote_.BenefitTerm(), 10);
    Select(man_, member_);
    EXPECT_EQ(quote_.BenefitTerm(), 40);

    Select(man_, term_);
    quote_.SetBenefitInsuredAmount(1000000);
    ASSERT_TRUE(priceLives());
    Select(child, childMember);
    EXPECT_EQ(quote_.BenefitTerm(), 10);
    EXPECT_EQ(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 10);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), childPremium);
    Select(man_, member_);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), memberPremium);
}

// A child member aged 19 next birthday (born 2003-05-15) cannot have the children's
// cover: its term would be 19 - 19 = 0. At entry the sample line's age rule of "TDCH"
// (1 to 18) refuses it with its limits, where 18 passes. Found on a quote, the refresh
// refuses its cover term and goes on: the extended-family member after it (30 next
// birthday, born 1992-05-15) gets max(min(80 - 30, 80), 20) = 50 and is priced, the
// child is not priced, nothing is shown, and the pipeline fails with one message that
// names the child and its cover, also when a later stage fails without a message of
// its own. Outside the pipeline the refresh shows that message once, after the walk.
TEST_F(ValidateCalcTest, AChildTooOldForItsCoverIsRefusedAndTheOthersGoOn) {
    EXPECT_TRUE(TPMValidationDSNImpl::ValidSubLife("M", "TDCH", "", 18));
    try {
        TPMValidationDSNImpl::ValidSubLife("M", "TDCH", "", 19);
        ADD_FAILURE() << "a child of 19 is taken";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(std::string(e.what()), PMErrorTextFmt("PM6034", {std::string("1"), std::string("18")}));
    }

    std::string child, childMember, adult, adultMember;
    BuildValidQuote(true, [&](TSampleQuoteBuilder& b) {
        child = b.AddLife("M", EncodeDate(2003, 5, 15));
        childMember = b.AddFuneralMember(funeral_, child, "TDCH", "FC", "K", 20000);
        adult = b.AddLife("F", EncodeDate(1992, 5, 15));
        adultMember = b.AddFuneralMember(funeral_, adult, "WDEF", "FE", "E", 15000);
    });
    // Its own age rule refuses the child as clearly when its benefit is checked.
    Select(child, childMember);
    TPMValuesDSNImpl::CalcLifeAssuredAge(quote_);
    ASSERT_EQ(quote_.LifeAssuredAgeNextBirthday(), 19);
    try {
        TPMValidationDSNImpl::ValidateAge(quote_, true);
        ADD_FAILURE() << "the child's age rule takes 19";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(std::string(e.what()).rfind(TKPMErrorLookupServiceRSK::GetErrorMsg("PM4008") + ": 18 - ", 0), 0u)
            << e.what();
    }
    // A priced child keeps no figures once it cannot be covered.
    quote_.SetBenefitTerm(1);

    const std::string cover =
        TPMValidationDSNImpl::BenefitLabel(TPMValidationDSNImpl::SettingsLanguage(), "TDCH", "M");
    const std::string refusal = FormatAppText("COVTRM.1", {std::string("Life3 Sample"), cover});
    const TRun run = Run(true, true);
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Message, refusal);
    EXPECT_EQ(run.Message.rfind("Life3 Sample cannot be covered by Funeral cover for children (TDCH): ", 0), 0u)
        << run.Message;
    EXPECT_EQ(run.Stages, kAllStages);
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
    Select(child, childMember);
    EXPECT_EQ(quote_.BenefitTerm(), 0);
    EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
    EXPECT_EQ(quote_.BenefitCommissionAsAndWhenAmount(), 0);
    EXPECT_EQ(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0);
    Select(adult, adultMember);
    EXPECT_EQ(quote_.BenefitTerm(), 50);
    EXPECT_GT(quote_.BenefitTotalPremium(), 0);
    Select(older_, funeral_);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 71.23);
    Select(man_, term_);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);

    // A stage that fails without a message of its own (the totals, silent) leaves the
    // refusal as the message.
    pm_.Exec("update fpdgencdpf set gcdgvalue = 10000 where gcdcdetyp = 'CONF' and gcdgencde = 'MPRM'");
    TDBCache::ClearDBCache();
    const TRun low = Run(true, true);
    EXPECT_FALSE(low.Result);
    EXPECT_EQ(low.Message, refusal);
    EXPECT_EQ(low.Stages.back(), "QuoteCalcs");

    Select(adult, adultMember);
    quote_.SetBenefitTerm(0);
    TKLumoraQuoteService(quote_).UpdateBenefitsForDateChange(true, false);
    EXPECT_EQ(dialogs_.Messages, std::vector<std::string>{refusal});
    Select(adult, adultMember);
    EXPECT_EQ(quote_.BenefitTerm(), 50);
}

// The same child of 19 next birthday before the adviser, the pipeline shown: the
// funeral benefit's checks pass over the child they cannot cover, as the refresh
// does, so that no dialog comes from them; every stage runs, the others are priced
// (the member after the child on term 50), and the one message the adviser is shown
// is the pipeline's, which names the child and its cover.
TEST_F(ValidateCalcTest, AShownPipelineTellsOfAChildTooOldForItsCoverOnce) {
    std::string child, childMember, adult, adultMember;
    BuildValidQuote(true, [&](TSampleQuoteBuilder& b) {
        child = b.AddLife("M", EncodeDate(2003, 5, 15));
        childMember = b.AddFuneralMember(funeral_, child, "TDCH", "FC", "K", 20000);
        adult = b.AddLife("F", EncodeDate(1992, 5, 15));
        adultMember = b.AddFuneralMember(funeral_, adult, "WDEF", "FE", "E", 15000);
    });
    const std::string cover =
        TPMValidationDSNImpl::BenefitLabel(TPMValidationDSNImpl::SettingsLanguage(), "TDCH", "M");
    const std::string refusal = FormatAppText("COVTRM.1", {std::string("Life3 Sample"), cover});
    const TRun run = Run(true, false);
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Stages, kAllStages);
    // The editor shows the returned message.
    if (!run.Message.empty()) AppMessageDlg(run.Message, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs_.Messages, std::vector<std::string>{refusal});
    Select(child, childMember);
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 19);
    EXPECT_EQ(quote_.BenefitTerm(), 0);
    EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
    EXPECT_EQ(quote_.Table(TQuoteTable::BenefitQXValues)->ClientDataSet().RecordCount(), 0);
    Select(adult, adultMember);
    EXPECT_EQ(quote_.BenefitTerm(), 50);
    EXPECT_GT(quote_.BenefitTotalPremium(), 0);
    Select(man_, member_);
    EXPECT_GT(quote_.BenefitTotalPremium(), 0);
    Select(older_, funeral_);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 71.23);
    Select(man_, term_);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 533.72);

    // A child priced before on a term of 1 (both figures there, so the refresh leaves it
    // alone) is found by the funeral benefit's check instead, with the same one message,
    // and is left unpriced.
    dialogs_.Messages.clear();
    Select(child, childMember);
    quote_.SetBenefitTerm(1);
    quote_.SetBenefitTotalPremium(5.91);
    Select(older_, funeral_);
    quote_.SetBenefitTotalPremium(0);
    const TRun again = Run(true, false);
    EXPECT_FALSE(again.Result);
    EXPECT_EQ(again.Message, refusal);
    EXPECT_EQ(again.Stages, kAllStages);
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
    Select(child, childMember);
    EXPECT_EQ(quote_.BenefitTerm(), 0);
    EXPECT_EQ(quote_.BenefitTotalPremium(), 0);
    Select(adult, adultMember);
    EXPECT_GT(quote_.BenefitTotalPremium(), 0);
    Select(older_, funeral_);
    EXPECT_DOUBLE_EQ(quote_.BenefitTotalPremium(), 71.23);
}

// A captured detail missing on the second life (its title): the life check fails with
// its code, the message is that code's text with the second life's name, and that life
// stays current; the first life passed and nothing is priced.
TEST_F(ValidateCalcTest, AFailingSecondLifeIsNamedAndLeftCurrent) {
    BuildValidQuote();
    ASSERT_TRUE(quote_.SelectLifeAssuredRole(man_));
    quote_.SetLifeAssuredTitle(0);
    Select(older_, funeral_);
    const TRun run = Run(true, false);
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Message, FormatAppText("DSNVAL.3", {std::string("Life2 Sample")}));
    EXPECT_FALSE(run.Message.empty());
    EXPECT_EQ(run.Stages, kUpToAllLives);
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), man_);
    EXPECT_EQ(quote_.CalculatedDate(), 0);
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
}

// A stage's code whose application text is blank gives "An error (<code>) occurred.".
class ValidateCalcBlankTextTest : public ValidateCalcTest {
protected:
    ValidateCalcBlankTextTest()
        : ValidateCalcTest("update APP_TEXT set DESCRIPTION_ENG = '  ', DESCRIPTION_AFR = '' "
                           "where CODE = 'DSNVAL.54'") {}
};

TEST_F(ValidateCalcBlankTextTest, ACodeWithoutTextNamesTheCode) {
    BuildValidQuote(false);
    const TRun run = Run(true, true);
    EXPECT_FALSE(run.Result);
    EXPECT_EQ(run.Message, "An error (DSNVAL.54) occurred.");
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), man_);
}

}  // namespace
}  // namespace vx
