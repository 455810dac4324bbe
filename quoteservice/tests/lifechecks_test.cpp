// The checks of a life's personal details: each gap or bad value names its field and
// message code, the product-model rules raise and the frame decides who sees them, the
// same client may not stand on two lives, and the life at fault stays current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "foundation/messages.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "productmodel/definitions/exceptionrules.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/lifedetailfixture.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::TQuoteChange;

// Each test starts from three complete lives, damages one detail through Change, which also leaves
// that life current, and then asks the service about the current life. An answer comes back in
// four ways: the returned bool, the field number, the message code and what lands in dialogs_. The
// tests also read the current rows and the transaction state afterwards, because the checks must
// leave both as a caller expects.
class LifeChecksTest : public testing::LifeDetailTest {
protected:
    // Three lives with one benefit each. The middle life is the usual victim, so a check that
    // moves over the lives and does not come back shows up as life 1 or 3.
    void SetUp() override { NewCompleteQuote({3, 1, 0, true, 0, 0, 0}); }

    // Passed starts as false and stays so when a rule raises, because the assignment from the
    // check is then never reached.
    struct TOutcome {
        bool Passed = false;
        std::int16_t Field = 0;
        std::string Code;  // the message code, or the product-model code of a rule that raised
    };
    // The full check of the current life, raising rules caught by their code.
    TOutcome FullCheck(bool LifeOnRider = false) {
        // The service works on quote_ itself and checks whichever life is current, so the caller
        // must select the life first.
        TKLumoraQuoteService service(quote_);
        TOutcome out;
        try {
            // The two arguments after LifeOnRider and the outputs decide the form: true asks for
            // every detail, false for the short form. The fifth argument makes the check silent,
            // so a rule's exception comes out here instead of becoming a dialog, and the sixth
            // asks for the rewards fields.
            out.Passed = service.ValidateLifeDetail(LifeOnRider, true, out.Field, out.Code, true, true);
        } catch (const EDERoziValidationException& e) {
            // The field needs no such copy: it is passed by reference and is set before the rule
            // raises, which is how the row "born 1920" can expect field 45 together with PM0220.
            out.Code = e.Code();
        }
        return out;
    }
};

// One byte a letter, so Letters(41) is one past the limit of 40 whether bytes or letters are
// counted.
std::string Letters(std::size_t n) { return std::string(n, 'a'); }

// One row of the table test: what is done to life 2, and the field number and code the full check
// must then give.
struct TLifeCase {
    const char* Name;
    TQuoteChange Change;
    std::int16_t Field;
    const char* Code;
};

TEST_F(LifeChecksTest, TheCompleteLifePassesEveryCheck) {
    TKLumoraQuoteService service(quote_);
    for (const char* life : {"1", "2", "3"}) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        std::int16_t field = 0;
        // The code starts as "stale" so that the empty code expected below proves the check
        // cleared it, and did not merely leave it alone.
        std::string code = "stale";
        // The check is not silent here, so a rule that objected would show a dialog; the empty
        // message list after the loop covers all three lives.
        EXPECT_TRUE(service.ValidateLifeDetail(false, true, field, code, false, true)) << life << " " << code;
        EXPECT_EQ(code, "");
        // The field is not reset by a pass. It keeps the number of the last rule that ran, so a
        // caller must look at the result before using the field.
        EXPECT_EQ(field, 43) << "the last rule run is the income rule";
        code = "stale";
        // The other form of the call: a life on a rider, the short form, silent, and the rewards
        // fields not asked for.
        EXPECT_TRUE(service.ValidateLifeDetail(true, false, field, code, true, false)) << life << " " << code;
        EXPECT_EQ(code, "") << "a pass leaves no code behind";
        EXPECT_TRUE(service.LifeDetailsEntered(field, code));
        EXPECT_TRUE(service.ValidFieldLengthConstraints(field, code));
        EXPECT_TRUE(service.ValidateLifeOvalisFieldsOnPersonalSheet(field, code));
        EXPECT_TRUE(service.ValidateLifeDiscountDetailSheet(field, code));
        EXPECT_TRUE(service.CheckAllPersonalDetailOnLife());
    }
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// One row per rule of the full check, in the order the check runs them.
TEST_F(LifeChecksTest, EachRuleNamesItsFieldAndCode) {
    // A row must get past all the rules above its own, or an earlier code would answer. The single
    // weights show this: 250.1 kg at the usual 1.80 m gives an index of about 77, below 100, so
    // the weight range is what refuses it.
    const std::vector<TLifeCase> cases{
        {"no title", [](auto& q) { q.SetLifeAssuredTitle(0); }, 40, "DSNVAL.3"},
        {"no first name", [](auto& q) { q.SetLifeAssuredFirstName(""); }, 41, "DSNVAL.13"},
        {"no surname", [](auto& q) { q.SetLifeAssuredSurname(""); }, 42, "DSNVAL.4"},
        {"no date of birth", [](auto& q) { ClearDateOfBirth(q); }, 45,
         "DSNVAL.5"},
        {"no gender", [](auto& q) { q.SetLifeAssuredGender(""); }, 46, "DSNVAL.6"},
        {"no marital status", [](auto& q) { q.SetLifeAssuredMaritalStatus(0); }, 47, "DSNVAL.7"},
        {"no education", [](auto& q) { q.SetLifeAssuredEducation(-1); }, 48, "DSNVAL.11"},
        {"married, no spouse's education",
         [](auto& q) {
             // The complete life has status 1 and passes with a spouse's education of 0. Status 3
             // is what makes the same 0 a gap.
             q.SetLifeAssuredMaritalStatus(3);
             q.SetLifeAssuredSpouseEducation(0);
         },
         49, "DSNVAL.71"},
        {"no income at all", [](auto& q) { q.SetLifeAssuredIncome(0); }, 43, "DSNVAL.8"},
        {"negative income",
         [](auto& q) {
             // The other income gives the life a positive total of 4999, so the row is not one of
             // "no income at all"; the negative amount is refused for itself.
             q.SetLifeAssuredIncome(-1);
             q.SetLifeAssuredOtherIncome(5000);
         },
         43, "DSNVAL.9"},
        {"negative other income", [](auto& q) { q.SetLifeAssuredOtherIncome(-0.01); }, 44, "DSNVAL.10"},
        {"no occupation", [](auto& q) { q.SetLifeAssuredOccupation(0); }, 50, "DSNVAL.12"},
        {"no tobacco answer", [](auto& q) { q.SetLifeAssuredUsedTobacco(""); }, 52, "DSNVAL.15"},
        {"index 800",
         [](auto& q) {
             // 200 / (0.5 * 0.5) = 800, far above the highest index of 100.
             q.SetLifeAssuredHeight(0.5);
             q.SetLifeAssuredWeight(200);
         },
         58, "DSNVAL.113"},
        {"height without weight", [](auto& q) { q.SetLifeAssuredWeight(0); }, 58, "DSNVAL.114"},
        {"weight without height", [](auto& q) { q.SetLifeAssuredHeight(0); }, 58, "DSNVAL.114"},
        {"weight 24.9", [](auto& q) { q.SetLifeAssuredWeight(24.9); }, 58, "DSNVAL.115"},
        {"weight 250.1", [](auto& q) { q.SetLifeAssuredWeight(250.1); }, 58, "DSNVAL.115"},
        {"height 2.61", [](auto& q) { q.SetLifeAssuredHeight(2.61); }, 58, "DSNVAL.116"},
        {"height 0.59",
         [](auto& q) {
             // The weight is lowered along with the height. At 80 kg the index would be 80 /
             // 0.3481, about 230, and DSNVAL.113 would answer first; at 30 kg it is about 86 and
             // the height range gets its turn.
             q.SetLifeAssuredHeight(0.59);
             q.SetLifeAssuredWeight(30);
         },
         58, "DSNVAL.116"},
        {"first name of 41", [](auto& q) { q.SetLifeAssuredFirstName(Letters(41)); }, 41, "DSNVAL.117"},
        {"second name of 41", [](auto& q) { q.SetLifeAssuredSecondName(Letters(41)); }, 81, "DSNVAL.118"},
        {"surname of 41", [](auto& q) { q.SetLifeAssuredSurname(Letters(41)); }, 42, "DSNVAL.119"},
        {"rewards option without membership", [](auto& q) { q.SetLifeAssuredOvalisMembership(""); }, 56,
         "DSNVAL.109"},
        {"student of education 1",
         [](auto& q) {
             // Under package 901 the education and the occupation are both held to the student
             // rules. Here the occupation is an accepted one and education 1 is at fault; the next
             // row turns this round.
             q.SetPackageCode(901);
             q.SetLifeAssuredEducation(1);
             q.SetLifeAssuredOccupation(1006);
         },
         48, "DSNVAL.101"},
        {"student in another occupation",
         [](auto& q) {
             // Education 2 is accepted for a student, and the occupation is still the 1 of the
             // complete life, so the occupation is the field named.
             q.SetPackageCode(901);
             q.SetLifeAssuredEducation(2);
         },
         50, "DSNVAL.102"},
        {"the first life's client", [](auto& q) { q.SetLifeAssuredCRMClientID(1001); }, 41, "DSNVAL.16"},
        {"born 1920", [](auto& q) { q.SetLifeAssuredDateOfBirth(EncodeDate(1920, 1, 1)); }, 45, "PM0220"},
    };
    for (const TLifeCase& c : cases) {
        // A new quote for each row, or the damage of one row would still be there for the next and
        // its earlier code would win.
        NewCompleteQuote({3, 1, 0, true, 0, 0, 0});
        Change("2", c.Change);
        const TOutcome out = FullCheck();
        EXPECT_FALSE(out.Passed) << c.Name;
        EXPECT_EQ(out.Field, c.Field) << c.Name;
        EXPECT_EQ(out.Code, c.Code) << c.Name;
        // The frame puts the adviser on the field at fault, so the failed check must leave its
        // life current and not the last one it compared with.
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), "2") << c.Name;
        // A failed check must not leave a transaction behind, also when it ends in an exception as
        // the last row does.
        EXPECT_FALSE(quote_.InTransaction()) << c.Name;
    }
}

TEST_F(LifeChecksTest, BoundsThatPass) {
    // The counterpart of the table above: the limits are inclusive. The Afrikaans surname is four
    // letters, one two-byte letter and 35 more, which makes 40 letters in 41 bytes, so the length
    // is counted in letters.
    const std::vector<std::pair<const char*, TQuoteChange>> cases{
        {"names of exactly 40",
         [](auto& q) {
             q.SetLifeAssuredFirstName(Letters(40));
             q.SetLifeAssuredSecondName(Letters(40));
             q.SetLifeAssuredSurname(Letters(40));
         }},
        // Forty letters of which some take two bytes.
        {"an Afrikaans name of 40", [](auto& q) { q.SetLifeAssuredSurname("Bosh\xC3\xAA" + Letters(35)); }},
        // The range bounds pass; the pairs keep the index at most 100.
        {"weight 250 and height 2",
         [](auto& q) {
             // 250 / (2 * 2) = 62.5.
             q.SetLifeAssuredWeight(250);
             q.SetLifeAssuredHeight(2);
         }},
        {"weight 25 and height 0.6",
         [](auto& q) {
             // 25 / (0.6 * 0.6) is about 69. With the usual 80 kg the index would be about 222,
             // and the lowest height could not be shown to pass.
             q.SetLifeAssuredWeight(25);
             q.SetLifeAssuredHeight(0.6);
         }},
        {"weight 25 and height 2.6",
         [](auto& q) {
             // 25 / (2.6 * 2.6) is about 3.7: a very low index passes, since the index is held to
             // an upper limit and not to a lower one.
             q.SetLifeAssuredWeight(25);
             q.SetLifeAssuredHeight(2.6);
         }},
        {"neither height nor weight",
         [](auto& q) {
             // Both left out is accepted, while one without the other is DSNVAL.114.
             q.SetLifeAssuredWeight(0);
             q.SetLifeAssuredHeight(0);
             q.SetLifeAssuredOvalisStatus("A");
         }},
        {"a negative height is not ranged", [](auto& q) { q.SetLifeAssuredHeight(-1); }},
        {"other income alone", [](auto& q) {
             // An income of 0 is a gap only when the other income is 0 as well.
             q.SetLifeAssuredIncome(0);
             q.SetLifeAssuredOtherIncome(100);
         }},
        {"married with the spouse's education", [](auto& q) {
             q.SetLifeAssuredMaritalStatus(3);
             q.SetLifeAssuredSpouseEducation(2);
         }},
        {"a student", [](auto& q) {
             q.SetPackageCode(901);
             q.SetLifeAssuredEducation(2);
             q.SetLifeAssuredOccupation(1072);
         }},
        {"no client of the store", [](auto& q) { q.SetLifeAssuredCRMClientID(0); }},
    };
    for (const auto& [name, change] : cases) {
        NewCompleteQuote({3, 1, 0, true, 0, 0, 0});
        Change("2", change);
        const TOutcome out = FullCheck();
        EXPECT_TRUE(out.Passed) << name << " " << out.Field << " " << out.Code;
    }
}

TEST_F(LifeChecksTest, TheIndexAboveOneHundredIsNamedBeforeTheRanges) {
    // Height 0.5 is out of range too, but the index of 800 is what the adviser is told.
    Change("1", [](auto& q) {
        // 0.5 m lies under the lowest height of 0.6 m, while 200 kg is within 25 to 250, so two
        // rules have something to say about this life.
        q.SetLifeAssuredHeight(0.5);
        q.SetLifeAssuredWeight(200);
    });
    EXPECT_NEAR(TPMValuesDSNImpl::CalcBMI(200, 0.5), 800, 1e-9);
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_FALSE(service.LifeDetailsEntered(field, code));
    EXPECT_EQ(code, "DSNVAL.113");
    // Asked on its own, the range check names the height. It is the order inside
    // LifeDetailsEntered that puts the index first.
    EXPECT_FALSE(service.GetAllowedBMIRanges(field, code));
    EXPECT_EQ(code, "DSNVAL.116");
}

TEST_F(LifeChecksTest, TheShortFormAsksOnlyNamesGenderAndDateOfBirth) {
    // Four gaps that the full form refuses and the short form must let through.
    Change("1", [](auto& q) {
        q.SetLifeAssuredMaritalStatus(0);
        q.SetLifeAssuredOccupation(0);
        q.SetLifeAssuredUsedTobacco("");
        q.SetLifeAssuredIncome(0);
    });
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_TRUE(service.LifeNamesGenderAndDateOfBirthEntered(field, code));
    EXPECT_TRUE(service.ValidateLifeDetail(false, false, field, code, true, true)) << code;
    // The same life fails the full form, and field 47 shows that the marital status is met first
    // of the four gaps.
    EXPECT_FALSE(service.LifeDetailsEntered(field, code));
    EXPECT_EQ(field, 47);
    // No life is selected again: the checks above left life 1 current, and this change relies on
    // it.
    quote_.SetLifeAssuredGender("");
    EXPECT_FALSE(service.LifeNamesGenderAndDateOfBirthEntered(field, code));
    EXPECT_EQ(field, 46);
    EXPECT_EQ(code, "DSNVAL.6");
}

TEST_F(LifeChecksTest, TheSameClientOnTwoLivesNamesTheSecondLifeAndStaysThere) {
    // Lives 1 and 3 are one client of the store; life 2 is another.
    Change("3", [](auto& q) { q.SetLifeAssuredCRMClientID(1001); });
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    EXPECT_EQ(FullCheck().Code, "DSNVAL.16") << "the first life meets its twin as well";
    // The field is the same in both cases; only the code tells the adviser whether the life at
    // fault stands on a rider.
    struct TCase {
        bool OnRider;
        const char* Code;
    };
    for (const TCase& c : {TCase{false, "DSNVAL.16"}, TCase{true, "DSNVAL.72"}}) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole("3"));
        const TOutcome out = FullCheck(c.OnRider);
        EXPECT_FALSE(out.Passed);
        EXPECT_EQ(out.Field, 41);
        EXPECT_EQ(out.Code, c.Code);
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), "3");
    }
    // Life 2 stands between the twins and still passes: the check speaks of a double of the
    // current life, not of doubles elsewhere on the quote.
    ASSERT_TRUE(quote_.SelectLifeAssuredRole("2"));
    EXPECT_TRUE(FullCheck().Passed);
}

TEST_F(LifeChecksTest, AFailedLifeOfThreeStaysCurrentAndAPassPutsTheRowsBack) {
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    // Shown to the adviser: the rule's message in one dialog, the second life current.
    Change("2", [](auto& q) { q.SetLifeAssuredDateOfBirth(EncodeDate(1920, 1, 1)); });
    // Not silent: the exception is turned into one dialog and a false result. The code stays
    // empty, so a caller must not take an empty code for a pass, and the field still says where to
    // go.
    EXPECT_FALSE(service.ValidateLifeDetail(false, true, field, code, false, true));
    EXPECT_EQ(field, 45);
    EXPECT_EQ(code, "");
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "2");
    EXPECT_FALSE(quote_.InTransaction());
    // Silent: the same exception reaches the caller, nothing is shown.
    dialogs_.Messages.clear();
    EXPECT_THROW(service.ValidateLifeDetail(false, true, field, code, true, true), EDERoziValidationException);
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "2");
    EXPECT_FALSE(quote_.InTransaction());
    // A pass on the third life: the rows are where they were, the benefit included.
    ASSERT_TRUE(quote_.SelectBenefitOnLife("3", "3"));
    EXPECT_TRUE(service.ValidateLifeDetail(false, true, field, code, false, true));
    // Life 3, benefit 3 and an empty last part, as no rider is current.
    EXPECT_EQ(Places(), "3/3/");
    EXPECT_FALSE(quote_.InTransaction());
}

TEST_F(LifeChecksTest, AnOpenTransactionOfTheCallerIsLeftOpen) {
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    // The checks leave the transaction state as they found it: closed in the tests above, open
    // here. Ending the caller's transaction would take away its chance to roll back.
    quote_.StartTransaction();
    Change("2", [](auto& q) { q.SetLifeAssuredTitle(0); });
    EXPECT_FALSE(service.ValidateLifeDetail(false, true, field, code, false, true));
    EXPECT_TRUE(quote_.InTransaction());
    quote_.Rollback();
    EXPECT_FALSE(quote_.InTransaction());
}

TEST_F(LifeChecksTest, TheSplitOfWorkingTimeIsTheCallersToRaise) {
    // An electrician's shares that do not add up to 100: the rule speaks only when
    // the check is not silent.
    Change("1", [](auto& q) {
        // The shares entered here come to 60.
        q.SetLifeAssuredOccupation(2);
        q.SetLifeAssuredWorkTravelling(50);
        q.SetLifeAssuredWorkAdmin(10);
    });
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    EXPECT_TRUE(service.ValidateLifeDetail(false, true, field, code, true, true));
    EXPECT_FALSE(service.ValidateLifeDetail(false, true, field, code, false, true));
    EXPECT_EQ(field, 53);
    // The whole list is compared, so this also proves that the silent call before it showed
    // nothing.
    EXPECT_EQ(dialogs_.Messages, std::vector<std::string>{TKPMErrorLookupServiceRSK::GetErrorMsg("PM7027")});
}

TEST_F(LifeChecksTest, RewardsFieldsAreAskedOnlyWhenAskedFor) {
    TKLumoraQuoteService service(quote_);
    std::int16_t field = 0;
    std::string code;
    // No membership captured: asked only with every field or when the check is asked for.
    Change("1", [](auto& q) { q.SetLifeAssuredOvalisMembership(""); });
    // For a life without membership the missing answer counts only when both the full form and the
    // rewards check are asked for; each of the first two calls leaves one of them out.
    EXPECT_TRUE(service.ValidateLifeDetail(false, true, field, code, true, false)) << "rewards not asked";
    EXPECT_TRUE(service.ValidateLifeDetail(false, false, field, code, true, true)) << "not a member, short form";
    EXPECT_FALSE(service.ValidateLifeDetail(false, true, field, code, true, true));
    EXPECT_EQ(code, "DSNVAL.109");
    // A member is asked even in the short form.
    quote_.SetLifeAssuredOvalisMembership("CM");
    // With a membership in place the status is looked at next, so the field moves from 56 to 57.
    quote_.SetLifeAssuredOvalisStatus("N");
    EXPECT_FALSE(service.ValidateLifeDetail(false, false, field, code, true, true));
    EXPECT_EQ(field, 57);
    EXPECT_EQ(code, "DSNVAL.110");
}

TEST_F(LifeChecksTest, WhichLivesNeedEveryPersonalDetail) {
    // One benefit a life: the second life of the waiver and of the last-death benefit
    // come from the builder (each benefit names the next life as its second life).
    struct TCase {
        const char* Name;
        const char* TemporaryCode;
        const char* Description;
        bool Linked;
        bool Expected;
    };
    // The answer follows the life's own benefit. Being linked frees the family member but not the
    // funeral benefit.
    const std::vector<TCase> cases{
        {"a risk benefit", "WDLS", "WDLS", false, true},
        {"a recurring annuity", "RFTA", "RFTA", false, false},
        {"a single annuity", "RFTS", "RFTS", false, false},
        {"an investment", "IMVS", "IMVS", false, false},
        {"a linked family member", "TDCH", "TDCH", true, false},
        {"a linked funeral benefit", "WDFB", "WDFB", true, true},
    };
    for (const TCase& c : cases) {
        NewCompleteQuote({2, 1, 0, true, 0, 0, 0});
        for (const char* life : {"1", "2"}) {
            ASSERT_TRUE(quote_.SelectBenefitOnLife(life, life));
            quote_.SetBenefitTemporaryCode(c.TemporaryCode);
            quote_.SetBenefitDescription(c.Description);
            // Without this, life 2 would still be the second life of benefit 1, and that could ask
            // for every detail whatever its own benefit is.
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            quote_.SetBenefitType(c.Linked ? "L" : "");
        }
        TKLumoraQuoteService service(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife("2", "2"));
        EXPECT_EQ(service.CheckAllPersonalDetailOnLife(), c.Expected) << c.Name;
        // The answer may need other benefits to be read, so the current life and benefit must be
        // the same afterwards.
        EXPECT_EQ(Places(), "2/2/") << c.Name;
        // Life 2 as the second life of life 1's last-death benefit needs every detail.
        ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
        // Only benefit 1 changes; life 2 keeps the benefit of the row. The answer must therefore
        // become true even where it was false a moment ago.
        quote_.SetBenefitDescription("WDLT");
        quote_.SetBenefitSubLifeAssuredSeqNo("2");
        ASSERT_TRUE(quote_.SelectLifeAssuredRole("2"));
        EXPECT_TRUE(service.CheckAllPersonalDetailOnLife()) << c.Name;
    }
}

TEST_F(LifeChecksTest, LifeCalculationsAndNetIncome) {
    // Life 1 is the applicant: its other maturity date is its birth date plus the
    // retirement-booster age.
    quote_.SetApplicantCRMClientID(1001);
    struct TCase {
        std::int32_t BoosterAge;
        std::int32_t Expected;
        TDateTime Maturity;
    };
    TKLumoraQuoteService service(quote_);
    // 1971 + 60 = 2031. An age of 0 counts as not captured and is replaced by 65, which gives 1971
    // + 65 = 2036.
    for (const TCase& c : {TCase{60, 60, EncodeDate(2031, 1, 1)}, TCase{0, 65, EncodeDate(2036, 1, 1)}}) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole("1"));
        // An age of 0 and a class "X" are wrong on purpose, so the right values further down must
        // come from the calculation.
        quote_.SetLifeAssuredAgeNextBirthday(0);
        quote_.SetLifeAssuredOccupationClass("X");
        quote_.SetLifeAssuredRetirementBoosterRetirementAge(c.BoosterAge);
        service.CalcAgeAndMaturityDateAndOccClassOfLife();
        EXPECT_EQ(quote_.LifeAssuredRetirementBoosterRetirementAge(), c.Expected);
        EXPECT_EQ(quote_.OtherMaturityDate(), c.Maturity);
        // Born 1971-01-01: 52 next birthday at 2022-03-01; an accountant is class 1.
        EXPECT_EQ(quote_.LifeAssuredAgeNextBirthday(), 52);
        EXPECT_EQ(quote_.LifeAssuredOccupationClass(), "1");
    }
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_FALSE(quote_.InTransaction());
    ASSERT_TRUE(quote_.SelectBenefitOnLife("1", "1"));
    quote_.SetBenefitDescription("WDLS");
    // The expected amount comes from the product model's own function, so this checks which inputs
    // the service hands over, not the amount itself.
    EXPECT_DOUBLE_EQ(service.GetCalculatedNetIncome(),
                     TPMExceptionRulesDSN::GetNetIncome("WDLS", 30000, 1, 0, quote_.BenefitFundingOption(), "N"));
}

TEST_F(LifeChecksTest, EveryCodeTheChecksReturnHasItsTextInBothLanguages) {
    const char* codes[] = {"DSNVAL.3",   "DSNVAL.4",   "DSNVAL.5",   "DSNVAL.6",   "DSNVAL.7",   "DSNVAL.8",
                           "DSNVAL.9",   "DSNVAL.10",  "DSNVAL.11",  "DSNVAL.12",  "DSNVAL.13",  "DSNVAL.15",
                           "DSNVAL.16",  "DSNVAL.71",  "DSNVAL.72",  "DSNVAL.80",  "DSNVAL.81",  "DSNVAL.82",
                           "DSNVAL.92",  "DSNVAL.93",  "DSNVAL.101", "DSNVAL.102", "DSNVAL.103", "DSNVAL.106",
                           "DSNVAL.109", "DSNVAL.110", "DSNVAL.113", "DSNVAL.114", "DSNVAL.115", "DSNVAL.116",
                           "DSNVAL.117", "DSNVAL.118", "DSNVAL.119", "DSNVAL.125", "DSNVAL.126"};
    // The settings are shared by the whole program, and the language is changed below; the scoped
    // state stands before the first change so that later tests are not left in Afrikaans.
    testing::TScopedState<TProgramSettings> settings(ProgramSettings());
    for (const char* language : {"English", "Afrikaans"}) {
        ProgramSettings().ApplicationSettings.Settings.Language = language;
        for (const char* code : codes) EXPECT_NE(GetAppText(code), "") << code << " " << language;
    }
    ProgramSettings().ApplicationSettings.Settings.Language = "Afrikaans";
    // A text that is merely present could still be the English one. This one proves the language
    // took effect, and its 25 and 250 are the limits the weight check uses.
    EXPECT_EQ(GetAppText("DSNVAL.115"), "Die gewig moet tussen 25 en 250 kg wees.");
}

}  // namespace
}  // namespace vx
