// The limits of the validation rules tried from both sides: the limit itself passes,
// the value just past it fails. On the sample line WDLS takes a man of 18 to 65 with
// expiry 20 to 85 and terms 1 to 67; DALF takes terms of 5 to 47.
#include <gtest/gtest.h>

#include <string>

#include "foundation/aesencrypt.h"
#include "foundation/messages.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/tests/productrules.h"
#include "quoteservice/tests/sumassuredfixture.h"

namespace vx {
namespace {

// What a rule raised, or two empty strings when it raised nothing.
struct TLimitOutcome {
    std::string Code, Message;
};

// Runs the call and turns a validation or a warning exception into its code and text, so that one
// comparison covers both passing and failing rows. Values the call wrote through references stay
// readable afterwards. An exception of another type is not caught and ends the test.
template <class F>
TLimitOutcome LimitOutcome(F&& f) {
    try {
        f();
    } catch (const EDERoziValidationException& e) {
        return {e.Code(), e.what()};
    } catch (const EDERoziWarningException& e) {
        return {e.Code(), e.what()};
    }
    return {};
}

// Works on life 1 and benefit 1 of a sample quote, with a term of 20 and a retirement age of 65
// that the tests then overwrite. list_ is owned here and made anew for each test; it collects the
// rows of the list mode.
class LimitEdgesTest : public testing::TSampleLineRuleTest {
protected:
    std::unique_ptr<TAnyDBTable> list_;

    void SetUp() override {
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        SampleLifeAndBenefit("1", "1");
        quote_.SetBenefitTermType("TR");
        quote_.SetBenefitTerm(20);
        quote_.SetBenefitRetirementAge(65);
        list_ = TPMValidationDSNImpl::CreateInvalidBenefitList();
    }
    std::string Descr(const char* code) { return TPMValidationDSNImpl::BenefitDescriptionText("English", code, "M"); }
    // The limit as the messages print it: the number, the description and the code in brackets,
    // such as "20 - " followed by the description and "(WDLS)".
    std::string Label(int limit, const char* code) { return std::to_string(limit) + " - " + Descr(code) + "(" + code + ")"; }
};

TEST_F(LimitEdgesTest, AgesOneAndAHundredAreInRangeAndTheirNeighboursAreNot) {
    // An empty Code means the age is accepted; otherwise Parameter is the limit that the message
    // must quote, 1 for an age of 0 and 100 for an age of 101.
    struct TCase {
        int Age;
        bool InRange;
        const char* Code;
        const char* Parameter;
    } cases[] = {{1, true, "", ""}, {100, true, "", ""}, {0, false, "PM4007", "1"}, {101, false, "PM4008", "100"}};
    for (const TCase& c : cases) {
        const std::string what = std::to_string(c.Age);
        // The rows of the age before would otherwise be compared again below.
        list_->ClearData();
        // In list mode the refusal is both returned and written to the list as one row; nothing is
        // raised.
        EXPECT_EQ(TPMValidationDSNImpl::ValidateAgeRange(quote_, list_.get(), c.Age, "M", "1", "Life 1", "1", "", "WDLS",
                                                         "ErrList"),
                  c.InRange)
            << what;
        EXPECT_EQ(testing::InvalidBenefitRows(*list_, {"PM4007", "PM4008"}),
                  c.InRange ? "" : std::string("M 1 1  ") + c.Code)
            << what;

        // Starts as the opposite of the expected answer, so a true can only come from the call.
        // When the call raises, nothing is assigned, which is why the result is looked at for
        // accepted ages alone.
        bool result = !c.InRange;
        const TLimitOutcome raised = LimitOutcome([&] {
            // The raising mode gets no list at all: the verdict travels in the exception.
            result = TPMValidationDSNImpl::ValidateAgeRange(quote_, nullptr, c.Age, "M", "", "", "", "", "WDLS",
                                                            "RaiseErr");
        });
        EXPECT_EQ(raised.Code, c.Code) << what;
        if (c.InRange) EXPECT_TRUE(result) << what;
        else EXPECT_EQ(raised.Message, PMErrorTextWithParams(c.Code, {std::string(c.Parameter)})) << what;

        // Any other mode only answers.
        EXPECT_EQ(TPMValidationDSNImpl::ValidateAgeRange(quote_, list_.get(), c.Age, "M", "1", "", "1", "", "WDLS", ""),
                  c.InRange)
            << what;
    }
}

TEST_F(LimitEdgesTest, RetirementAgesAtTheLowestAndHighestExpiryAreAllowed) {
    // The ages stand in pairs around the product's expiry limits: 20 passes and 19 does not, 85
    // passes and 86 does not.
    struct TCase {
        int Retirement;
        const char* Code;  // raised on an ordinary quote
        int Limit;
    } cases[] = {{20, "", 0}, {19, "PM6006", 20}, {85, "", 0}, {86, "PM6005", 85}};
    for (const TCase& c : cases) {
        const std::string what = std::to_string(c.Retirement);
        quote_.SetSpecialQuote("No");
        const TLimitOutcome r = LimitOutcome([&] {
            TPMValidationDSNImpl::ValidateBenefitAgeRules("WDLS", "TR", "", "M", "M", 40, 20, c.Retirement, 0, 40,
                                                          quote_);
        });
        EXPECT_EQ(r.Code, c.Code) << what;
        if (*c.Code) EXPECT_NE(r.Message.find(": " + Label(c.Limit, "WDLS")), std::string::npos) << r.Message;

        // A special quote records the same verdicts.
        quote_.SetSpecialQuote("Yes");
        // Both fields start as "old", since a special quote must also clear a verdict that no
        // longer holds. An age of 19 gives PM6006 in the minimum field and an empty maximum field;
        // 20 empties both.
        quote_.SetLifeAssuredMinRetireAgeOverridden("old");
        quote_.SetLifeAssuredMaxRetireAgeOverridden("old");
        // A special quote raises nothing here, not even for 19 and 86.
        EXPECT_EQ(LimitOutcome([&] {
                      TPMValidationDSNImpl::ValidateBenefitAgeRules("WDLS", "TR", "", "M", "M", 40, 20, c.Retirement,
                                                                    0, 40, quote_);
                  }).Code,
                  "")
            << what;
        EXPECT_EQ(quote_.LifeAssuredMinRetireAgeOverridden(), std::string(c.Code) == "PM6006" ? "PM6006" : "") << what;
        EXPECT_EQ(quote_.LifeAssuredMaxRetireAgeOverridden(), std::string(c.Code) == "PM6005" ? "PM6005" : "") << what;
    }
}

TEST_F(LimitEdgesTest, ATermAtTheProductsMaximumOrMinimumIsValid) {
    // On an ordinary quote the term is held to the product's own limits: at 40 a term of 67
    // passes, though it ends at 107. A special quote also looks at the expiry of 85: 18 + 67 and
    // 40 + 45 reach it exactly, while 40 + 46 is cut to 45. A term above 67 is raised on both
    // kinds of quote, whereas one below the minimum is recorded on a special quote and left as it
    // is.
    struct TCase {
        const char* Special;
        const char* Code;
        int Age, Term;
        const char* Raised;
        int Limit;             // in the parameter; 0: none
        int TermAfter;
        const char* Override;  // "-": untouched
    } cases[] = {
        {"No", "WDLS", 40, 67, "", 0, 67, "-"},
        {"No", "WDLS", 40, 68, "PM6008", 67, 68, "-"},
        {"No", "WDLS", 40, 1, "", 0, 1, "-"},
        {"No", "DALF", 40, 5, "", 0, 5, "-"},
        {"No", "DALF", 40, 4, "PM6007", 5, 4, "-"},
        // A special quote of a man of 18: expiry at 85 leaves exactly the 67 years.
        {"Yes", "WDLS", 18, 67, "", 0, 67, ""},
        {"Yes", "WDLS", 18, 68, "PM6008", 67, 68, "-"},
        // At 40 a term reaching expiry exactly stands; a year more is cut back to it.
        {"Yes", "WDLS", 40, 45, "", 0, 45, ""},
        {"Yes", "WDLS", 40, 46, "", 0, 45, ""},
        {"Yes", "DALF", 40, 5, "", 0, 5, ""},
        {"Yes", "DALF", 40, 4, "", 0, 4, "PM6007"},
    };
    for (const TCase& c : cases) {
        const std::string what = std::string(c.Special) + " " + c.Code + " " + std::to_string(c.Age) + " " +
                                 std::to_string(c.Term);
        // The messages are counted for each row, so those of the row before must go.
        dialogs_.Messages.clear();
        quote_.SetSpecialQuote(c.Special);
        quote_.SetBenefitTermTypeTemp("TR");
        quote_.SetBenefitDescription(c.Code);
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(c.Age));
        quote_.SetBenefitTerm(static_cast<std::int16_t>(c.Term));
        // The mark tells a field the rule left alone, still "-", from one it cleared, now empty.
        quote_.SetBenefitTermReqOverridden("-");
        const TLimitOutcome r = LimitOutcome([&] { TPMValidationDSNImpl::ValidateBenefitTerm(quote_); });
        EXPECT_EQ(r.Code, c.Raised) << what;
        if (c.Limit) EXPECT_NE(r.Message.find(": " + Label(c.Limit, c.Code)), std::string::npos) << r.Message;
        EXPECT_EQ(quote_.BenefitTerm(), c.TermAfter) << what;
        EXPECT_EQ(quote_.BenefitTermReqOverridden(), c.Override) << what;
        // The adviser hears of a term that was cut back; a term that stands shows no dialog.
        EXPECT_EQ(dialogs_.Messages.size(), c.TermAfter != c.Term ? 1u : 0u) << what;
    }
}

TEST_F(LimitEdgesTest, FiveYearsToRetirementAndTenForIncomeKeepTheRetirementAge) {
    // The years left are retirement less age, and one too few moves the retirement age up by five.
    // With STCG, DL needs five years, so 55 to 60 stands and 56 to 60 becomes 65; DMIO and GMII
    // need ten, so 46 to 55 becomes 60.
    struct TCase {
        const char* Funding;
        const char* Code;
        int Age, Retirement;
        int After;
        bool Changed;
        const char* Raised;
    } cases[] = {
        {"STCG", "DL", 55, 60, 60, false, ""},
        {"STCG", "DL", 56, 60, 65, true, "PM7034"},
        {"STCG", "DMIO", 50, 60, 60, false, ""},
        {"STCG", "DMIO", 51, 60, 65, true, "PM7034"},
        {"STCG", "GMII", 45, 55, 55, false, ""},
        {"STCG", "GMII", 46, 55, 60, true, "PM7034"},
        // Other funding options move without a warning, and income covers count five years too.
        {"STLV", "DL", 55, 60, 60, false, ""},
        {"STLV", "DL", 56, 60, 65, true, ""},
        {"STLV", "DMIO", 55, 60, 60, false, ""},
        {"STLV", "DMIO", 56, 60, 65, true, ""},
    };
    quote_.SetBenefitTermType("PH");
    quote_.SetIsSpecialQuote(false);
    for (const TCase& c : cases) {
        const std::string what = std::string(c.Funding) + " " + c.Code + " " + std::to_string(c.Age) + " to " +
                                 std::to_string(c.Retirement);
        quote_.SetBenefitFundingOption(c.Funding);
        quote_.SetBenefitTemporaryCode(c.Code);
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(c.Age));
        quote_.SetBenefitRetirementAge(static_cast<std::int16_t>(c.Retirement));
        // Starts as the opposite, so the rule has to set it in both directions.
        bool changed = !c.Changed;
        // Where PM7034 is raised, the new age and the changed flag are expected as well, so both
        // must be written before the exception leaves the rule.
        EXPECT_EQ(LimitOutcome([&] { TPMValidationDSNImpl::ValidateRetirementAge(quote_, changed); }).Code, c.Raised)
            << what;
        EXPECT_EQ(changed, c.Changed) << what;
        EXPECT_EQ(quote_.BenefitRetirementAge(), c.After) << what;
    }
}

// An orphan's link is found from either end: the row naming it as the benefit and the
// row naming it as the linked benefit both go; the other benefit of that row stays.
TEST(OrphanLinkEdges, ALinkNamingTheOrphanAsItsLinkedBenefitGoesToo) {
    // Benefit 3 is the orphan, as its description is empty. Link 10 names it as the linked benefit
    // and must go with it; link 11 joins benefits 4 and 1 and must stay.
    const char* text =
        "[BENEFITS-0]\r\nSEQ_NO=1\r\nDESCRIPTION=a\r\n"
        "[BENEFITS-1]\r\nSEQ_NO=3\r\nDESCRIPTION=\r\n"
        "[BENEFITS-2]\r\nSEQ_NO=4\r\nDESCRIPTION=c\r\n"
        "[LINKEDBENEFITS-0]\r\nSEQ_NO=10\r\nBENEFIT_SEQ_NO=1\r\nLINKED_BENEFIT_SEQ_NO=3\r\n"
        "[LINKEDBENEFITS-1]\r\nSEQ_NO=11\r\nBENEFIT_SEQ_NO=4\r\nLINKED_BENEFIT_SEQ_NO=1\r\n";
    for (bool encrypted : {false, true}) {
        TMemIniFile ini;
        ini.SetText(text);
        // Only the values are encrypted, and the names of sections and keys stay readable. The
        // erasing must therefore decrypt a value before it can judge a description or match a
        // number.
        if (encrypted)
            for (const std::string& s : ini.ReadSections())
                for (const std::string& k : ini.ReadSection(s))
                    ini.WriteString(s, k, TAESEncrypt::EncryptString(ini.ReadString(s, k, "")));
        bool reindex = false;
        TLoadSaveQuote::EraseOrphanBenefits(ini, reindex, encrypted);
        EXPECT_TRUE(reindex);
        std::string left;
        for (const std::string& s : ini.ReadSections()) left += (left.empty() ? "" : " ") + s;
        // The sections that remain keep their old numbers, which leaves gaps, and reindex is how
        // the caller learns of it.
        EXPECT_EQ(left, "BENEFITS-0 BENEFITS-2 LINKEDBENEFITS-1") << encrypted;
    }
}

// The income benefits held to the maximum their income allows: the amount of the
// maximum itself is valid, a cent more is refused with the maximum as its limit.
class IncomeMaximumEdgesTest : public testing::SumAssuredTest {
protected:
    void SetUp() override {
        // The base class must build its quote and products first, because the clones below are
        // taken from its WDLS.
        SumAssuredTest::SetUp();
        for (const char* code : {"BUPP", "GMII", "DMIO"}) CloneProduct("WDLS", code);
        quote_.SetPolicyConforming("No");
        // Takes both riders off benefit 1, so the amount under test stands alone.
        quote_.RemoveRiderBenefit("1", "1", "1");
        quote_.RemoveRiderBenefit("1", "1", "2");
    }
};

TEST_F(IncomeMaximumEdgesTest, AnIncomeBenefitAtItsIncomeMaximumIsValidAndACentMoreIsNot) {
    // The general limits are set far above the amounts, so the limit from income is the one that
    // bites: 0.75 * 20000 = 15000 for GMII, and 0.85 * 10000 = 8500 for BUPP, where the
    // professional maximum of 20000 lies higher.
    struct TCase {
        const char* Code;
        testing::TCoverSpec Cover;
        double NetIncome, Fees;
        double Maximum;  // worked out by hand
    } cases[] = {
        // 75% of a net income of 20 000.
        {"GMII", {.Max = 1e6, .OccMax21 = 1e6}, 20000, 0, 15000},
        // The whole net income of 12 000.
        {"DMIO", {.Max = 1e6, .OccMax21 = 1e6}, 12000, 0, 12000},
        // 85% of professional fees of 10 000, below the professional maximum of 20 000.
        {"BUPP", {.Max = 100000, .ProfMax = 20000, .OccMax21 = 1e6}, 0, 10000, 8500},
    };
    // The expected message must describe the benefit in the language the rule itself uses.
    const std::string language = TPMValidationDSNImpl::SettingsLanguage();
    for (const TCase& c : cases) {
        SetCover(c.Code, c.Cover);
        for (double amount : {c.Maximum, c.Maximum + 0.01}) {
            const bool above = amount > c.Maximum;
            const std::string what = std::string(c.Code) + " " + FloatToStr(amount);
            // Everything the maximum depends on is set again for each amount, so neither pass
            // leans on what the one before left behind.
            SetOccupation("1", testing::kProfessionalOccupation);
            SetBenefit(1, c.Code, amount);
            // Differs from the net income on purpose: 75% of 30000 would be 22500, so a maximum of
            // 15000 for GMII shows that the actual net income is used.
            quote_.SetLifeAssuredIncome(30000);
            quote_.SetLifeAssuredActualNetIncome(c.NetIncome);
            quote_.SetLifeAssuredGrossProfessionalFees(c.Fees);
            quote_.SetLifeAssuredTurnoverLessCostOfSales(0);
            quote_.SetLifeAssuredSelfEmployed("Yes");
            quote_.SetSpecialQuote("No");
            // Starts as "x" so that an accepted amount has to clear it.
            std::string level = "x", pmerror = "x";
            const TLimitOutcome r = LimitOutcome([&] {
                TPMValidationDSNImpl::ValidateSumAssured(quote_, level, false, pmerror);
            });
            EXPECT_EQ(r.Code, above ? "PM6026" : "") << what;
            // The code is handed back through the reference as well as raised, and the two must
            // agree.
            EXPECT_EQ(pmerror, above ? "PM6026" : "") << what;
            // The message quotes the maximum and not the amount that was entered.
            if (above)
                EXPECT_EQ(r.Message, PMErrorTextWithParams("PM6026", {TPMValidationDSNImpl::BenefitDescriptionText(
                                                                          language, c.Code, "M"),
                                                                      std::string(c.Code), c.Maximum}))
                    << what;
        }
    }
}

}  // namespace
}  // namespace vx
