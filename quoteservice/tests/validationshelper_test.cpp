// The quote editor's validation companion on the sample line: the headings over the
// invalid benefits and what is removed, the explanations and consequences of the
// changes found in the client store, the proposal's checks with their messages (the
// quote service's checks replaced by doubles), and the section 11(w)(ii) rules and
// texts in English and Afrikaans.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/dialogservice.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/exceptions.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/productrules.h"
#include "quoteservice/validationshelper.h"

namespace vx {
namespace {

using TTexts = std::vector<std::string>;

// Every dialog as "<kind>: <text>" (error, information, other).
class TTypedDialogs : public IDialogService {
public:
    // Dialogs pile up here in the order they were raised, until Take hands them over. Nothing else
    // empties the list, so a dialog a test never took would turn up in its next Take.
    TTexts Shown;
    // Answers at once instead of waiting for a user: the text is recorded first and then the close
    // callback, if there is one, gets mrOk. Code that continues in that callback has therefore
    // finished by the time this call returns.
    void MessageDialog(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons, TMsgDlgBtn, int,
                       const TInputCloseDialogProc& Close) override {
        const char* kind = Type == TMsgDlgType::mtError ? "error" : Type == TMsgDlgType::mtInformation ? "information" : "other";
        Shown.push_back(std::string(kind) + ": " + Msg);
        if (Close) Close(mrOk);
    }
    // Has its own prefix, so a plain message can't pass for an information dialog: "message: x"
    // and "information: x" compare as different.
    void ShowMessage(const std::string& Msg) override { Shown.push_back("message: " + Msg); }
    // Swaps the collected texts with an empty vector, so each call returns just the dialogs since
    // the previous one. That is why Take().empty() at the end of a test means no dialog was left
    // over, and why the loops over cases call it once per round.
    TTexts Take() {
        TTexts out;
        out.swap(Shown);
        return out;
    }
};

// Compares whole headings, since the grid's user reads from them whether the benefits go or stay.
// Gender, date of birth and payment frequency have one text for both kinds of quote; income,
// client and tax status drop "and will be removed" when the quote is special.
TEST(InvalidBenefitHeadingTest, EachChangeHasItsHeadingAndASpecialQuoteKeepsSomeBenefits) {
    using C = TInvalidBenefitChange;
    // Special is the text expected with the flag true, Other the one with the flag false.
    struct TCase {
        C Change;
        const char* Special;
        const char* Other;
    } cases[] = {
        {C::Gender, "The following benefits are not valid for the gender and will be removed.",
         "The following benefits are not valid for the gender and will be removed."},
        {C::DateOfBirth, "The following benefits are not valid for the date of birth and will be removed.",
         "The following benefits are not valid for the date of birth and will be removed."},
        {C::IncomeOrOccupation, "The following benefits are not valid for the income.",
         "The following benefits are not valid for the income and will be removed."},
        {C::Client, "The following benefits are not valid for this client.",
         "The following benefits are not valid for this client and will be removed."},
        {C::TaxStatus, "The following benefits are not valid for the tax status.",
         "The following benefits are not valid for the tax status and will be removed."},
        {C::PaymentFrequency, "The following benefits are not valid for the payment frequency and will be removed.",
         "The following benefits are not valid for the payment frequency and will be removed."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvalidBenefitHeading(c.Change, true), c.Special);
        EXPECT_EQ(InvalidBenefitHeading(c.Change, false), c.Other);
    }
}

TEST(Section11wTextTest, TheNoteComesInTheUsersLanguage) {
    // The comparison is exact, so the double space before "It is" and the typographic apostrophe
    // in "policyholder’s" are part of the expected text.
    EXPECT_EQ(Section11wNote("English"),
              "Please note: As the proceeds payable under this policy will always be taxable, the policy contract will "
              "be drafted to include the application of section 11(w)(ii) to the premiums payable.  It is still the "
              "policyholder\u2019s obligation to ensure that all the other requirements of this section are met for the "
              "premium to be tax deductible.");
    EXPECT_EQ(Section11wNote("Afrikaans"),
              "Let wel: Aangesien die opbrengs wat deur die polis betaalbaar is altyd belasbaar is, sal die "
              "poliskontrak uitgereik word met die bepaling dat artikel 11 (w)(ii) van toepassing is ten opsigte van "
              "die premies betaalbaar.  Dit is wel nogsteeds die polishouer se verantwoordelikheid om te verseker dat "
              "al die ander vereistes van die artikel nagekom word, voordat die premie belasting aftrekbaar sal wees.");
    EXPECT_EQ(Section11wNote(""), Section11wNote("English"));
    EXPECT_EQ(kSection11wNotAllowedText,
              "Section 11(w)(ii) not allowed if Policy owner and Life assured is the same entity.");
}

// Builds the service and the helper on one shared quote_ and records what the helper reports
// through three channels: dialogs in typed_, list headings in headings_, and callback counts in
// hides_ and recalculations_. The quote's setters work on its current rows, so the tests select a
// benefit or rider before they change it.
class ValidationsHelperTest : public testing::TSampleLineRuleTest {
protected:
    TTypedDialogs typed_;
    std::unique_ptr<TKLumoraQuoteService> service_;
    std::unique_ptr<TValidationsHelper> helper_;
    // Headings in the order the helper announced them. They accumulate over a test, so a test with
    // several steps clears them before the step it wants to look at.
    TTexts headings_;
    // Counts the calls of the callback given to the helper's constructor. It is not reset between
    // steps: three headings shown in one test give 3.
    int hides_ = 0;
    int recalculations_ = 0;

    // Two lives of 40: each holds one WDLS benefit (1 and 2) with rider 1 DALF and
    // rider 2 WBOL; benefit 1 of life 1 is current. Life 1 is the applicant.
    void SetUp() override {
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        // Installed before the quote is filled and the helper exists, so a dialog raised during
        // the setup is recorded too.
        SetDialogService(&typed_);
        // The same number serves as life and benefit, which puts benefit 1 on life 1 and benefit 2
        // on life 2. Tests rely on this when they select "2", "2".
        for (const char* life : {"2", "1"}) {
            SampleLifeAndBenefit(life, life);
            quote_.SetLifeAssuredSelfEmployed("No");
            for (const char* rider : {"1", "2"}) {
                // The rider has to be current before its term is set, because SetRiderTerm names
                // no rider. A failed ASSERT leaves SetUp right here.
                ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
                quote_.SetRiderTerm(20);
            }
        }
        // Puts the current rows on a known place after the loop has moved them. The tests that
        // compare Places() start from here.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        quote_.SetApplicantCRMClientID(1001);
        // The service comes first because the helper is constructed with a reference to it.
        service_ = std::make_unique<TKLumoraQuoteService>(quote_);
        helper_ = std::make_unique<TValidationsHelper>(quote_, *service_, [this] { ++hides_; });
        helper_->SetOnShowInvalidBenefit([this](const std::string& h) { headings_.push_back(h); });
        // The recalculation hook is static and this lambda holds the fixture's address, so it
        // outlives the test unless TearDown clears it.
        TValidationsHelper::LifeRecalculation = [this](TKDesignerQuoteDataEntity&) { ++recalculations_; };
    }
    // Takes things down in the reverse order of their use: the static hook that points at this
    // fixture, the helper that refers to the service, the service that refers to the quote, and
    // last the base class with the quote.
    void TearDown() override {
        TValidationsHelper::LifeRecalculation = nullptr;
        helper_.reset();
        service_.reset();
        TSampleLineRuleTest::TearDown();
    }

    // The current life, benefit and rider as one string, "1/1/2" for rider 2 of benefit 1 on life
    // 1. It shows whether a check left the current rows where they were.
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }
    // The benefits and riders of the quote as "benefit:rider,rider" per benefit.
    std::string Items() {
        // The loops below run three tables to their end. The guard keeps the quote's position
        // across that walk, so a test can call Items() between two steps without changing what the
        // next step works on.
        TQuotePositionGuard keep(quote_);
        std::string out;
        TMemTable& roles = quote_.Table(TQuoteTable::LifeRole)->ClientDataSet();
        TMemTable& benefits = quote_.Table(TQuoteTable::Benefits)->ClientDataSet();
        TMemTable& riders = quote_.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
        // The walk relies on the benefits following the current life and the riders following the
        // current benefit. Otherwise two lives with one benefit each would give four entries and
        // not "1:1,2 2:1,2".
        for (roles.First(); !roles.Eof(); roles.Next())
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                // The benefit number is written before its riders are read, so a benefit that has
                // lost all its riders still appears, as "1:". A quote without benefits gives an
                // empty string.
                out += (out.empty() ? "" : " ") + quote_.BenefitSeqNo() + ":";
                std::string r;
                for (riders.First(); !riders.Eof(); riders.Next()) r += (r.empty() ? "" : ",") + quote_.RiderBenefitSeqNo();
                out += r;
            }
        return out;
    }
    // Rows in the helper's list of invalid items. A benefit listed as a whole counts once,
    // whatever riders it holds, and the rows remain after the benefits have been removed from the
    // quote.
    int Listed() { return helper_->InvalidList().ClientDataSet().RecordCount(); }
    static TStringList List(std::initializer_list<const char*> names) {
        TStringList l;
        for (const char* n : names) l.Add(n);
        return l;
    }
    // Brings the quote to the state without benefits and checks that it got there; otherwise the
    // tests that expect no list could fail for the wrong reason.
    void RemoveAllBenefits() {
        quote_.RemoveBenefit("1", "1", false);
        quote_.RemoveBenefit("2", "2", false);
        ASSERT_FALSE(quote_.BenefitsOnQuote());
    }
};

// The baseline for the tests below: on the untouched sample quote the four checks pass without a
// heading, a dialog or a removal, so what later tests see comes from their own changes.
TEST_F(ValidationsHelperTest, ItStartsWithAnEmptyListAndTheInteractiveOptionShown) {
    EXPECT_TRUE(helper_->ShowInterActive());
    EXPECT_EQ(Listed(), 0);
    EXPECT_TRUE(helper_->ValidateTaxData());
    EXPECT_TRUE(helper_->ValidateClient());
    EXPECT_TRUE(helper_->ValidateIncomeBenefits());
    EXPECT_TRUE(helper_->ValidateFrequencyChange());
    EXPECT_TRUE(headings_.empty());
    EXPECT_EQ(Items(), "1:1,2 2:1,2");
    EXPECT_TRUE(typed_.Take().empty());
}

TEST_F(ValidationsHelperTest, ATaxStatusTheProductsDoNotAllowRemovesTheBenefitsUnlessTheQuoteIsSpecial) {
    quote_.SetTaxStatus("T");
    quote_.SetSpecialQuote("Yes");
    // True although benefits are listed: this check reports its findings through the heading and
    // the list and not through its result. ValidateFrequencyChange differs, returning false when
    // it lists something.
    EXPECT_TRUE(helper_->ValidateTaxData());
    EXPECT_EQ(headings_, TTexts{"The following benefits are not valid for the tax status."});
    EXPECT_EQ(hides_, 1);
    EXPECT_EQ(Items(), "1:1,2 2:1,2");  // listed, kept
    EXPECT_GT(Listed(), 0);

    headings_.clear();
    // The same tax status again on an ordinary quote. Now the listed benefits are also removed,
    // here both of them, and their riders with them.
    quote_.SetSpecialQuote("No");
    EXPECT_TRUE(helper_->ValidateTaxData());
    EXPECT_EQ(headings_, TTexts{"The following benefits are not valid for the tax status and will be removed."});
    EXPECT_EQ(Items(), "");
    EXPECT_GT(Listed(), 0);  // the rows stay for the grid
    EXPECT_TRUE(typed_.Take().empty());
}

TEST_F(ValidationsHelperTest, AFrequencyChangeRemovesWhatItListsButASpecialQuoteKeepsIt) {
    // The funeral benefit may be paid monthly only.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    quote_.SetBenefitDescription("WDFB");
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    quote_.SetLmrQuoteFrequency("A");
    quote_.SetSpecialQuote("Yes");
    // False means something was listed, whether or not it is removed: the special quote gets false
    // with both benefits intact, the ordinary one gets false and loses benefit 2.
    EXPECT_FALSE(helper_->ValidateFrequencyChange());
    EXPECT_EQ(headings_, TTexts{"The following benefits are not valid for the payment frequency and will be removed."});
    EXPECT_EQ(Items(), "1:1,2 2:1,2");

    headings_.clear();
    quote_.SetSpecialQuote("No");
    EXPECT_FALSE(helper_->ValidateFrequencyChange());
    EXPECT_EQ(headings_, TTexts{"The following benefits are not valid for the payment frequency and will be removed."});
    EXPECT_EQ(Items(), "1:1,2");
    // One row for benefit 2, although its two riders left the quote together with it.
    EXPECT_EQ(Listed(), 1);

    // A rider the payment rules do not know goes alone.
    headings_.clear();
    // The removal above may have moved the current rows, so the benefit and its rider are selected
    // anew before the rider's code is changed.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    quote_.SetRiderBenefitDescription("XXXX");
    EXPECT_FALSE(helper_->ValidateFrequencyChange());
    // Rider 1 is gone while its benefit and rider 2 stay, so a rider can be removed without taking
    // its benefit along.
    EXPECT_EQ(Items(), "1:2");
    quote_.SetLmrQuoteFrequency("M");
    EXPECT_TRUE(helper_->ValidateFrequencyChange());
    // Still the one heading from the yearly check. The monthly check that passed added none.
    EXPECT_EQ(headings_.size(), 1u);
    EXPECT_TRUE(typed_.Take().empty());
}

TEST_F(ValidationsHelperTest, AnOccupationChangeAndAClientChangeListTheBenefitsUnderTheirHeadings) {
    // Benefit 1 is a code the product model does not offer the life.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    quote_.SetBenefitDescription("XXXX");
    quote_.SetSpecialQuote("Yes");
    // The column name is given in lower case here and in upper case below; both are recognised.
    helper_->HandleCRMChanges(List({"occupation"}));
    EXPECT_EQ(headings_, TTexts{"The following benefits are not valid for the income."});
    EXPECT_EQ(Items(), "1:1,2 2:1,2");
    headings_.clear();
    quote_.SetSpecialQuote("No");
    // A change of a work parameter leads to the same income check and heading as a change of the
    // occupation itself. The quote is now ordinary, so benefit 1 goes.
    helper_->HandleCRMChanges(List({"WORK_ADMIN"}));
    EXPECT_EQ(headings_, TTexts{"The following benefits are not valid for the income and will be removed."});
    EXPECT_EQ(Items(), "2:1,2");

    // Life 2 is not the policyholder and may not hold an income benefit.
    headings_.clear();
    ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
    quote_.SetBenefitDescription("DMIO");
    EXPECT_TRUE(helper_->ValidateClient());
    EXPECT_EQ(headings_, TTexts{"The following benefits are not valid for this client and will be removed."});
    EXPECT_EQ(Items(), "");
    // One call for each list shown: the occupation on the special quote, the work parameter on the
    // ordinary one, and the client check.
    EXPECT_EQ(hides_, 3);
    EXPECT_TRUE(typed_.Take().empty());
}

// Uses the tax status and the frequency that produce lists in the tests above, so it is the
// absence of benefits that keeps the checks quiet. They count as passed, and neither callback
// runs.
TEST_F(ValidationsHelperTest, AQuoteWithoutBenefitsShowsNoListForAnyChange) {
    RemoveAllBenefits();
    quote_.SetTaxStatus("T");
    quote_.SetLmrQuoteFrequency("A");
    EXPECT_TRUE(helper_->ValidateTaxData());
    EXPECT_TRUE(helper_->ValidateClient());
    EXPECT_TRUE(helper_->ValidateIncomeBenefits());
    EXPECT_TRUE(helper_->ValidateFrequencyChange());
    EXPECT_TRUE(helper_->ValidTaxStatus());
    helper_->HandleGenderChange();
    helper_->HandleCRMChanges(List({"GENDER", "OCCUPATION", "life_assured_income", "SELF_EMPLOYED"}));
    EXPECT_TRUE(headings_.empty());
    EXPECT_EQ(hides_, 0);
    EXPECT_EQ(Listed(), 0);
    EXPECT_TRUE(typed_.Take().empty());
}

TEST_F(ValidationsHelperTest, TheChangedClientColumnsAreExplainedOnceEach) {
    // Several columns can share one explanation, and the text then appears once: three fitness
    // columns give a single "Ovalis or fitness". Columns without an explanation, such as INDUSTRY
    // or SURNAME, add nothing and do not hide the others.
    struct TCase {
        std::vector<const char*> Changed;
        TTexts Explained;
    } cases[] = {
        {{"GENDER"}, {"Gender"}},
        {{"date_of_birth"}, {"Date of birth"}},
        {{"WORK_ADMIN", "WORK_TRAVELLING"}, {"Occupation parameters"}},
        {{"OCCUPATION", "WORK_MANUAL_LABOUR"}, {"Occupation", "Occupation parameters"}},
        {{"INDUSTRY", "SELF_EMPLOYED"}, {"Self employed"}},
        {{"GYM_VISITS", "FITNESS_SPRINT", "OVALIS_STATUS"}, {"Ovalis or fitness"}},
        {{"LIFE_ASSURED_INCOME", "EDUCATION", "USED_TOBACCO"}, {"Life assured income", "Education", "Tobacco usage"}},
        {{"INTERACTIVE_OPTION"}, {"Interactive"}},
        {{"ID"}, {"ID number or type"}},
        {{"MARITAL_STATUS"}, {"Marital status"}},
        // In the order of the explanations, not of the changes.
        {{"MARITAL_STATUS", "ID", "GENDER"}, {"Gender", "ID number or type", "Marital status"}},
        {{"ID_TYPE"}, {}},
        {{"SURNAME", "CELL"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        TStringList changed;
        for (const char* n : c.Changed) changed.Add(n);
        TStringList explained;
        // The output list starts with an old entry to prove that it is emptied first, also in the
        // cases where no explanation follows.
        explained.Add("stale");
        const bool any = helper_->AnyCRMAndDataEntityChanges(changed, explained);
        EXPECT_EQ(explained.Items(), c.Explained) << changed.CommaText();
        // The result tells whether at least one explanation was written. It is not whether columns
        // changed: ID_TYPE alone gives false.
        EXPECT_EQ(any, !c.Explained.empty()) << changed.CommaText();
    }
}

TEST_F(ValidationsHelperTest, EachChangedClientColumnRunsItsStep) {
    // Marks of the steps: a life's calculated values cleared (the quote totals go with
    // them), the date of birth's recalculation, a new reference number, the salary mark.
    struct TCase {
        // Traced for life_assured_income: the premium goes from 123 to 0 and the salary mark
        // becomes true, while the recalculation count stays 0 and the reference number stays
        // "REF-BEFORE".
        std::vector<const char*> Changed;
        bool Cleared, Recalculated, NewReference, SalaryChanged;
    } cases[] = {
        {{"GENDER"}, true, false, false, false},
        {{"date_of_birth"}, true, true, false, false},
        {{"WORK_SUPERVISION"}, true, false, false, false},
        {{"life_assured_income"}, true, false, false, true},
        {{"SELF_EMPLOYED"}, true, false, false, false},
        {{"EDUCATION"}, true, false, false, false},
        {{"USED_TOBACCO"}, true, false, false, false},
        {{"fitness_level"}, true, false, false, false},
        {{"ID_TYPE"}, false, false, true, false},
        {{"MARITAL_STATUS"}, false, false, false, false},
        {{"INTERACTIVE_OPTION", "INDUSTRY"}, false, false, false, false},
    };
    for (const auto& c : cases) {
        TStringList changed;
        for (const char* n : c.Changed) changed.Add(n);
        // Every mark is set back before each case, because a step leaves its effects on the shared
        // quote. Without this, a premium cleared by one case would look cleared in the next.
        quote_.SetReferenceNo("REF-BEFORE");
        quote_.Store(TQuoteStore::FullApplication)->SetValues("VXP_UPLOADED", "T");
        quote_.SetSalaryChanged(false);
        // Any amount other than zero would do: the test recognises clearing by the total becoming
        // 0.
        quote_.SetTotalMonthlyPremium(123);
        // A date of birth before the inception date, since the step for a changed date of birth
        // raises on a later one.
        quote_.SetLifeAssuredDateOfBirth(EncodeDate(1982, 6, 1));
        recalculations_ = 0;
        helper_->HandleCRMChanges(changed);
        const std::string what = changed.CommaText();
        EXPECT_EQ(quote_.TotalMonthlyPremium() == 0, c.Cleared) << what;
        EXPECT_EQ(recalculations_ == 1, c.Recalculated) << what;
        EXPECT_EQ(quote_.ReferenceNo() != "REF-BEFORE", c.NewReference) << what;
        // The upload mark goes together with the old reference number, so both are expected to
        // change in the same cases.
        EXPECT_EQ(quote_.Store(TQuoteStore::FullApplication)->Values("VXP_UPLOADED").empty(), c.NewReference) << what;
        EXPECT_EQ(quote_.SalaryChanged(), c.SalaryChanged) << what;
        EXPECT_EQ(Items(), "1:1,2 2:1,2") << what;
        EXPECT_TRUE(typed_.Take().empty()) << what;
    }
    // None of the steps may leave another life current, even those that clear calculated values.
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "1");
}

TEST_F(ValidationsHelperTest, ADateOfBirthChangeSetsTheAgeAndWhetherTheInteractiveOptionIsShown) {
    // Age is the age next birthday at the inception date, so completed years plus one. Born on
    // 2008-03-01 gives 14 + 1 = 15 and the option is shown; born one day later gives 13 + 1 = 14
    // and it is hidden. Subcodes 18, 19 and 20 hide it even at 41, while 21 does not.
    struct TCase {
        TDateTime Birth;
        std::int32_t Subcode;
        int Age;
        bool Shown;
    } cases[] = {
        {EncodeDate(2008, 3, 1), 0, 15, true},   // 14 completed years on 2022-03-01
        {EncodeDate(2008, 3, 2), 0, 14, false},
        {EncodeDate(1982, 3, 1), 19, 41, false},  // option policies never show it
        {EncodeDate(1982, 3, 1), 18, 41, false},
        {EncodeDate(1982, 3, 1), 20, 41, false},
        {EncodeDate(1982, 3, 1), 21, 41, true},
    };
    for (const auto& c : cases) {
        quote_.SetLifeAssuredDateOfBirth(c.Birth);
        quote_.SetInsurableInterestSubcode(c.Subcode);
        helper_->HandleDateOfBirthChange();
        EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), c.Age) << c.Subcode;
        EXPECT_EQ(helper_->ShowInterActive(), c.Shown) << c.Age << " " << c.Subcode;
    }
    // A date of birth after the inception date stops the step before anything changes.
    recalculations_ = 0;
    // One day after the inception date, the smallest step over the limit.
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(2022, 3, 2));
    EXPECT_THROW(helper_->HandleDateOfBirthChange(), Exception);
    // 41 is left from the last case of the table, which shows that the age was not rewritten
    // before the exception.
    EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 41);
    EXPECT_EQ(recalculations_, 0);
}

TEST_F(ValidationsHelperTest, TheLifeRecalculationPutsTheCurrentRowsBackAndShowsItsFailure) {
    // The replacement does two things a real recalculation might: it moves to another life and
    // then fails. The current rows must come back even when the hook leaves by an exception.
    TValidationsHelper::LifeRecalculation = [this](TKDesignerQuoteDataEntity& q) {
        ASSERT_TRUE(q.SelectBenefitOnLife("2", "2"));
        throw EConvertError("not a date");
    };
    // Rider 2 is chosen because merely selecting benefit 1 again could end on another rider; the
    // expected "1/1/2" needs the rider restored as well.
    ASSERT_TRUE(quote_.SelectRiderBenefit("2"));
    TValidationsHelper::UpdateCalcForLifeAssured(quote_);
    EXPECT_EQ(Places(), "1/1/2");
    // The exception does not reach the caller. Its text is shown as an error.
    EXPECT_EQ(typed_.Take(), TTexts{"error: not a date"});
}

TEST_F(ValidationsHelperTest, ThePolicyConformingRulesOfSection11w) {
    // Life 1 is the applicant (client 1001).
    struct TCase {
        // The rule depends on the package and the tax status together: 506 with S is refused for a
        // conforming policy, but 506 with N and 505 with S pass. DMIO is a separate rule that
        // turns conforming to "No", and under 506 with S both take effect, giving the refusal text
        // and the changed value.
        const char* Conforming;
        int Package;
        const char* Tax;
        const char* TemporaryCode;
        const char* Language;
        // False also when the check has put the value right itself: "No" with 506 and T becomes
        // "Yes", shows the note and still returns false. True comes with an unchanged value and no
        // dialog.
        bool Result;
        const char* ConformingAfter;
        TTexts Shown;
    } cases[] = {
        {"Yes", 506, "S", "WDLS", "English", false, "Yes",
         {"information: Section 11(w)(ii) not allowed if Policy owner and Life assured is the same entity."}},
        {"Yes", 507, "T", "WDLS", "English", false, "Yes",
         {"information: Section 11(w)(ii) not allowed if Policy owner and Life assured is the same entity."}},
        {"Yes", 506, "N", "WDLS", "English", true, "Yes", {}},
        {"Yes", 505, "S", "WDLS", "English", true, "Yes", {}},
        // An income benefit must be owned by its life: no longer policy conforming.
        {"Yes", 505, "S", "DMIO", "English", false, "No", {}},
        {"Yes", 506, "S", "DMIO", "English", false, "No",
         {"information: Section 11(w)(ii) not allowed if Policy owner and Life assured is the same entity."}},
        // Not policy conforming: the rule makes it so and the note is shown.
        {"No", 506, "T", "WDLS", "English", false, "Yes", {"information: " + Section11wNote("English")}},
        {"No", 507, "P", "WDLS", "Afrikaans", false, "Yes", {"information: " + Section11wNote("Afrikaans")}},
        {"No", 506, "N", "WDLS", "English", true, "No", {}},
        {"No", 501, "T", "WDLS", "English", true, "No", {}},
    };
    for (const auto& c : cases) {
        quote_.SetPolicyConforming(c.Conforming);
        quote_.SetPackageCode(c.Package);
        quote_.SetTaxStatus(c.Tax);
        quote_.SetBenefitTemporaryCode(c.TemporaryCode);
        // The note's language is read from the program settings and not passed in. These settings
        // are global, so English is put back after the loop for the tests that follow.
        ProgramSettings().ApplicationSettings.Settings.Language = c.Language;
        const std::string what = std::string(c.Conforming) + " " + std::to_string(c.Package) + " " + c.Tax + " " +
                                 c.TemporaryCode;
        EXPECT_EQ(helper_->DoPolicyConformingValidations(), c.Result) << what;
        EXPECT_EQ(quote_.PolicyConforming(), c.ConformingAfter) << what;
        EXPECT_EQ(typed_.Take(), c.Shown) << what;
    }
    ProgramSettings().ApplicationSettings.Settings.Language = "English";
}

// Leaves the helper's checks as the constructor wired them, so the answer comes from the real
// service. The tests of the derived fixture overwrite them through Checks().
TEST_F(ValidationsHelperTest, ItsChecksAreTheQuoteServicesOwn) {
    // A benefit without its term type: the service's first gap, shown as information.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    quote_.SetBenefitTermType("");
    EXPECT_FALSE(helper_->BenefitDetailsEntered(false));
    EXPECT_EQ(typed_.Take(), TTexts{"information: " + GetAppText("DSNVAL.19")});
}

// The proposal's checks with the quote service's checks replaced by doubles.
class ValidationsHelperChecksTest : public ValidationsHelperTest {
protected:
    // The doubles write their names and flags here, which lets a test compare the order of the
    // calls and detect a check that should not have run.
    TTexts calls_;
    // Takes the expected text from the message table by its code, so rewording a message does not
    // break these tests.
    std::string Info(const char* code) { return "information: " + GetAppText(code); }
};

TEST_F(ValidationsHelperChecksTest, ALifeCheckThatFailsShowsItsMessageAsInformation) {
    // The discount check runs after the sheet check has passed; a failing sheet ends the sequence,
    // so the second and third cases record one call. A code is turned into a dialog by the helper,
    // and without a code it shows nothing of its own.
    struct TCase {
        bool SheetPasses;
        const char* SheetCode;
        bool DiscountPasses;
        const char* DiscountCode;
        bool Result;
        TTexts Calls;
        std::vector<const char*> Shown;  // message codes
    } cases[] = {
        {true, "", true, "", true, {"sheet silent=0", "discount"}, {}},
        {false, "DSNVAL.98", true, "", false, {"sheet silent=0"}, {"DSNVAL.98"}},
        {false, "", true, "", false, {"sheet silent=0"}, {}},  // failed without a code: shown by the check
        {true, "", false, "DAO.1", false, {"sheet silent=0", "discount"}, {"DAO.1"}},
    };
    for (const auto& c : cases) {
        calls_.clear();
        // Wired again in each round because the lambda refers to that round's case. It fills the
        // field and the code by reference, as the helper expects from a check, and returns the
        // verdict separately.
        helper_->Checks().ValidateLifeDetailForBenefits = [&](std::int16_t& field, std::string& code, bool silent) {
            calls_.push_back("sheet silent=" + std::to_string(silent));
            field = 41;
            code = c.SheetCode;
            return c.SheetPasses;
        };
        helper_->Checks().ValidateLifeDiscountDetailSheet = [&](std::int16_t&, std::string& code) {
            calls_.push_back("discount");
            code = c.DiscountCode;
            return c.DiscountPasses;
        };
        EXPECT_EQ(helper_->ValidateLifeAssuredPersonalDetail(), c.Result);
        EXPECT_EQ(calls_, c.Calls);
        TTexts shown;
        for (const char* code : c.Shown) shown.push_back(Info(code));
        EXPECT_EQ(typed_.Take(), shown);
    }
}

TEST_F(ValidationsHelperChecksTest, BenefitDetailsAreCheckedLoudlyWithoutTheNetIncomeAndAnyLevelIsShown) {
    struct TCase {
        bool AllowEmpty;
        bool Passes;
        std::int16_t Level;
        const char* Code;
        TTexts Shown;
    } cases[] = {
        {false, true, 1, "", {}},
        {true, false, 1, "DSNVAL.98", {Info("DSNVAL.98")}},
        {false, false, 2, "DAO.1", {Info("DAO.1")}},
    };
    for (const auto& c : cases) {
        calls_.clear();
        helper_->Checks().BenefitDetailsEntered = [&](std::int16_t& field, std::int16_t& level, std::string& code,
                                                      bool allowEmpty, bool showNet, bool silent) {
            // The three flags in the order allow empty, show net income, silent. Calling with true
            // must give "100" and with false "000": the caller's choice is passed on and the other
            // two stay off.
            calls_.push_back(std::to_string(allowEmpty) + std::to_string(showNet) + std::to_string(silent));
            field = 6;
            level = c.Level;
            code = c.Code;
            return c.Passes;
        };
        EXPECT_EQ(helper_->BenefitDetailsEntered(c.AllowEmpty), c.Passes);
        EXPECT_EQ(calls_, TTexts{std::to_string(c.AllowEmpty) + "00"});
        EXPECT_EQ(typed_.Take(), c.Shown);
    }
    // An exception from the check counts as a failure and its text is shown as an error, where an
    // ordinary failure is shown as information.
    helper_->Checks().BenefitDetailsEntered = [](std::int16_t&, std::int16_t&, std::string&, bool, bool,
                                                 bool) -> bool { throw EConvertError("bad amount"); };
    EXPECT_FALSE(helper_->BenefitDetailsEntered(false));
    EXPECT_EQ(typed_.Take(), TTexts{"error: bad amount"});
}

TEST_F(ValidationsHelperChecksTest, ARiderWithoutItsAmountShowsTheRiderMessage) {
    bool passes = false;
    // Captures the flag by reference, so changing passes further down changes the verdict without
    // wiring the double again.
    helper_->Checks().RiderBenefitDetailsEntered = [&] { return passes; };
    EXPECT_FALSE(helper_->RiderBenefitDetailsEntered());
    EXPECT_EQ(typed_.Take(), TTexts{Info("DSNVAL.48")});
    // Guards the comparison above: had the code no text, both sides would be a bare "information:
    // " and the test would pass without a message.
    EXPECT_NE(GetAppText("DSNVAL.48"), "");
    passes = true;
    EXPECT_TRUE(helper_->RiderBenefitDetailsEntered());
    EXPECT_TRUE(typed_.Take().empty());
}

TEST_F(ValidationsHelperChecksTest, ABenefitIsCheckedByWhatWasEnteredThenItsDetailsThenItsRiders) {
    // The verdicts of the four doubles. The lambdas read them at the time of the call, so wiring
    // once is enough for all the cases.
    bool sumPasses = true, premiumPasses = true, detailsPass = true, ridersPass = true;
    auto wire = [&] {
        helper_->Checks().ValidateSumAssured = [&](std::string&, bool silent, std::string&) {
            calls_.push_back("sum" + std::to_string(silent));
            // Makes a lost position visible: after a sum check that passes, ValidateBenefit has to
            // return to 1/1/1 before the details are checked, while after one that fails the rows
            // stay at 2/2/1, on the place that failed.
            quote_.SelectBenefitOnLife("2", "2");  // the check moves on, as a failing one leaves it
            return sumPasses;
        };
        helper_->Checks().ValidateBenefitPremium = [&](bool silent) {
            calls_.push_back("premium" + std::to_string(silent));
            return premiumPasses;
        };
        helper_->Checks().ValidBenefitDetails = [&](std::int16_t&, bool silent) {
            calls_.push_back("details" + std::to_string(silent));
            return detailsPass;
        };
        helper_->Checks().ValidRiders = [&](std::int32_t&, bool silent) {
            calls_.push_back("riders" + std::to_string(silent));
            return ridersPass;
        };
    };
    wire();
    struct TCase {
        // Entered picks the first check: the sum assured when the amount was entered, the premium
        // otherwise. A zero in the chosen value skips it, so entered with amount 0 goes straight
        // to the details. Failing details stop before the riders; the riders' own verdict leaves
        // the result true in the second case.
        bool Entered;
        double Amount, Premium;
        bool Sum, Premium_, Details, Riders;
        bool Result;
        TTexts Calls;
        std::string PlacesAfter;
    } cases[] = {
        {true, 1000, 50, true, true, true, true, true, {"sum0", "details0", "riders0"}, "1/1/1"},
        {true, 1000, 50, true, true, true, false, true, {"sum0", "details0", "riders0"}, "1/1/1"},
        {true, 1000, 50, false, true, true, true, false, {"sum0"}, "2/2/1"},
        {true, 0, 50, true, true, true, true, true, {"details0", "riders0"}, "1/1/1"},
        {false, 1000, 50, true, true, true, true, true, {"premium0", "details0", "riders0"}, "1/1/1"},
        {false, 1000, 50, true, false, true, true, false, {"premium0"}, "1/1/1"},
        {false, 1000, 0, true, true, false, true, false, {"details0"}, "1/1/1"},
    };
    for (const auto& c : cases) {
        // Selected in every round, because the case with the failing sum ends on life 2 and the
        // next one would otherwise start there.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
        quote_.SetBenefitInsuredAmountEntered(c.Entered);
        quote_.SetBenefitInsuredAmount(c.Amount);
        quote_.SetBenefitTotalPremium(c.Premium);
        sumPasses = c.Sum;
        premiumPasses = c.Premium_;
        detailsPass = c.Details;
        ridersPass = c.Riders;
        calls_.clear();
        const std::string what = std::to_string(c.Entered) + " " + std::to_string(c.Amount) + " " +
                                 std::to_string(c.Sum) + std::to_string(c.Premium_) + std::to_string(c.Details);
        EXPECT_EQ(helper_->ValidateBenefit(), c.Result) << what;
        EXPECT_EQ(calls_, c.Calls) << what;
        EXPECT_EQ(Places(), c.PlacesAfter) << what;
    }
    // Without riders they are not checked.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    quote_.RemoveRiders();
    // With the amount not entered and the premium 0, both opening checks are skipped. The one
    // recorded call then shows that the rider check is left out too.
    quote_.SetBenefitInsuredAmountEntered(false);
    quote_.SetBenefitTotalPremium(0);
    detailsPass = true;
    calls_.clear();
    EXPECT_TRUE(helper_->ValidateBenefit());
    EXPECT_EQ(calls_, TTexts{"details0"});
    EXPECT_TRUE(typed_.Take().empty());
    // A check that raises is shown.
    helper_->Checks().ValidBenefitDetails = [](std::int16_t&, bool) -> bool { throw EConvertError("broken"); };
    // The exception is caught inside ValidateBenefit, which answers false and shows the text once.
    EXPECT_FALSE(helper_->ValidateBenefit());
    EXPECT_EQ(typed_.Take(), TTexts{"error: broken"});
}

TEST_F(ValidationsHelperChecksTest, ACheckNobodyWiredIsAFailureNeverAPass) {
    helper_->Checks().ValidBenefitDetails = nullptr;
    // Skips the sum and premium checks, so the unset details check is the first one reached and
    // the failure can be put down to it.
    quote_.SetBenefitInsuredAmountEntered(false);
    quote_.SetBenefitTotalPremium(0);
    EXPECT_FALSE(helper_->ValidateBenefit());
    const TTexts shown = typed_.Take();
    ASSERT_EQ(shown.size(), 1u);
    // Tests the prefix alone: rfind with position 0 finds a match at the start or nowhere. The
    // wording after "error: " is left open because no check of this test supplies it.
    EXPECT_EQ(shown[0].rfind("error: ", 0), 0u);
}

}  // namespace
}  // namespace vx
