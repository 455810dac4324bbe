// The summary sum-assured rule: one row per line of the two decision lists (main
// benefit and rider, exception group 0 and not 0) with the code raised or recorded, the
// limit shown and the message arguments; the income limits and overlapping income
// cover, the death income benefit, the combined lump-sum maximum and the rows left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quoteservice/tests/sumassuredfixture.h"

namespace vx {
namespace {

using testing::kOtherOccupation;
using testing::kProfessionalOccupation;
using testing::TCoverSpec;

// Limits no test amount reaches, in group 2 without an exception group.
TCoverSpec WideCover() {
    // Min and MinPremium stay 0 in the copy returned, so no amount is too small and no premium too
    // low until a case sets them. Callers change a copy and hand it to SetCover, so each case
    // states just the limits it is about.
    TCoverSpec c;
    c.Max = c.ProfMax = c.GroupMax = c.GroupProfMax = c.OccMax21 = c.OccMax22 = 1e7;
    c.GroupSeq = 2;
    return c;
}

// Prepares a quote on which no limit is near, so that a test lowers one limit and can be sure
// which line of the rule answered. Run carries out the rule and returns the code raised; Descr and
// BenefitName fetch the texts that the expected messages are built from.
class SummarySumAssuredTest : public testing::SumAssuredTest {
protected:
    TPMValidationDSNImpl rules_{nullptr};

    void SetUp() override {
        // Has to come first: it builds the quote rows that Select needs below and clears the kept
        // product values and the database cache.
        SumAssuredTest::SetUp();
        // SetCover only updates the product row of a code and inserts none, so a code needs its
        // row before a test can give it limits. These are copied from "WDLS", the riders in the
        // next loop from "DALF".
        for (const char* code : {"TIRP", "GMII", "DMIO", "GMIT", "WDIB", "LMTE", "LAWE", "RFTS", "TDTP"})
            CloneProduct("WDLS", code);
        for (const char* code : {"BALO", "RCIW", "SEWF"}) CloneProduct("DALF", code);
        // Exception category 3: 40000, and 45000 for professionals.
        SetExceptionCategory(3, 40000, 45000);
        // An income of 1e7 and premiums of 1e6 keep the income limits and the minimum premiums out
        // of play. A test that wants either has to lower it on the row concerned, after selecting
        // that row.
        for (int b = 1; b <= 4; ++b) {
            Select(b);
            quote_.SetLifeAssuredIncome(1e7);
            quote_.SetBenefitTotalPremium(1e6);
            for (int r = 1; r <= 2; ++r) {
                Select(b, r);
                quote_.SetRiderMonthlyPremium(1e6);
            }
        }
    }

    // Runs the rule with SpecialQuote as given from the rows "2/3/2"; the code raised or "".
    std::string Run(const char* special, std::string& level, std::string* message = nullptr) {
        // Sets the quote's SpecialQuote for good, and moves the current rows to life 2, benefit 3,
        // rider 2, away from the items under test on life 1. A caller that goes on to read or set
        // a benefit must therefore select it again.
        quote_.SetSpecialQuote(special);
        Select(3, 2);
        // A marker the rule has to overwrite: a level still "x" afterwards would show that it was
        // left unset. When nothing is raised the decision-list test expects it to be empty.
        level = "x";
        try {
            rules_.ValidateSummarySumAssured(quote_, "English", level);
        } catch (const EDERoziValidationException& e) {
            // Written only when the rule raises; after a passing run the caller's string keeps its
            // former text. The current rows are not compared here, since after an error they stand
            // on the item at fault and the tests check that themselves.
            if (message) *message = e.what();
            EXPECT_FALSE(quote_.InTransaction());
            return e.Code();
        }
        // Without an error the rule must put back the rows that were current before it walked
        // through the quote, and must leave no transaction open.
        EXPECT_EQ(Places(), "2/3/2");
        EXPECT_FALSE(quote_.InTransaction());
        return "";
    }
    std::string Descr(const std::string& code, const char* level) {
        return TPMValidationDSNImpl::BenefitDescriptionText("English", code, level);
    }
    // GetBenefitDescription answers through its last two arguments; the type is dropped. The name
    // stands for "{name}" in the PM6013 lines, where Descr stands for "{descr}" in the others.
    std::string BenefitName(const std::string& code, const char* level) {
        std::string name, type;
        TPMDefinitionDSNImpl::GetBenefitDescription(quote_, "English", code, level, name, type);
        return name;
    }
};

// One line of a decision list: the item is benefit 2 of life 1 (after benefit 1, the
// filler) or rider 2 of benefit 1 (after rider 1), both of the code, on a wide term
// cover "WDLS" of 1 000 000 when the item is a rider. The filler keeps to every limit,
// the exception category's too.
struct TLine {
    // Shown by SCOPED_TRACE, so that a failure inside the long loop names its line.
    const char* What;
    bool Rider;
    const char* Code;
    // Changes a fresh copy of the wide cover, so a line lists only the limits that differ from
    // 1e7, or from 0 for the minima.
    void (*Adjust)(TCoverSpec&);
    int Occupation, SecondLife;  // of life 1, and of life 2 as the benefit's second life (0: none)
    // The item's amount, the filler's amount and the item's premium. Total-based lines are crossed
    // by the sum: in "main 7", 60000 of filler and 50000 of item make 110000 against 100000, while
    // each alone keeps to it.
    double Amount, Filler, Premium;
    // The code raised under "No", or "" when the line must let the item pass.
    const char* Expected;
    std::vector<std::string> Args;  // "{descr}", "{name}" and "{life}" stand for the texts
    // When null, the filler has the item's code and so shares its cover row, with every limit the
    // line sets.
    const char* FillerCode = nullptr;  // another code for the filler, on the wide cover
    // Looked at only when FillerCode is given. It lets the filler sit in another group but the
    // same exception category, as with "RFTS" in group 4 beside "WDLS" in group 2.
    void (*FillerAdjust)(TCoverSpec&) = nullptr;
};

// The codes whose expected text is built with PMErrorTextFmt; the other codes of the table go
// through PMErrorTextWithParams. A new line with another code of the first kind has to be added
// here, or its message is compared with the wrong form.
bool FormatForm(const std::string& code) { return code == "PM6025" || code == "PM6012" || code == "PM6013"; }

// Each line is run four ways on the same rows: "No" raises, "Yes" records, an empty SpecialQuote
// does neither, and amounts of 0 pass under "Yes" and "No" alike. The item is always the second of
// its kind, so totals already hold the filler when the rule reaches it.
TEST_F(SummarySumAssuredTest, EachLineOfTheDecisionListsDecidesItsCodeLimitAndArguments) {
    const int P = kProfessionalOccupation, O = kOtherOccupation;
    // Some lines cross two limits at once, and the limit in Args then tells which one decided. In
    // "main 4" 40000 is above both 30000 (professional) and 20000 (occupation), and 30000 is
    // shown; in "rider 3" it is above 30000 (occupation) and 35000 (professional), and 30000 is
    // shown. The limits 40000 and 45000 in the exception lines come from category 3 in SetUp, not
    // from the line's own cover.
    const std::vector<TLine> lines{
        // Main benefit, exception group 0.
        {"main 1: an income benefit at its maximum pays too little", false, "TIRP",
         [](TCoverSpec& c) { c.GroupProfMax = 50000; c.MinPremium = 100; }, P, 0, 60000, 0, 50, "PM6025",
         {"50000", "Test cover", "{life}", "100", "Test cover"}},
        {"main 1: not for the death income benefit", false, "WDIB",
         [](TCoverSpec& c) { c.GroupMax = 50000; c.MinPremium = 100; }, P, 0, 60000, 0, 50, ""},
        {"main 2: at the group maximum paying too little", false, "WDLS",
         [](TCoverSpec& c) { c.GroupMax = 50000; c.MinPremium = 100; }, O, 0, 50000, 0, 50, "PM6025",
         {"50000", "Test cover", "{life}", "100", "Test cover"}},
        {"main 3: above the occupation maximum", false, "WDLS", [](TCoverSpec& c) { c.OccMax22 = 30000; }, O, 0,
         40000, 0, 1e6, "PM6028", {"{descr}", "WDLS", "30000"}},
        {"main 4: above the professional maximum", false, "WDLS",
         [](TCoverSpec& c) { c.GroupProfMax = 30000; c.OccMax21 = 20000; }, P, 0, 40000, 0, 1e6, "PM6032",
         {"{descr}", "WDLS", "30000"}},
        {"main 5: above the second life's occupation maximum", false, "WDLS",
         [](TCoverSpec& c) { c.OccMax22 = 30000; }, P, O, 40000, 0, 1e6, "PM6030", {"{descr}", "WDLS", "30000"}},
        {"main 6: above the second life's professional maximum", false, "WDLS",
         [](TCoverSpec& c) { c.ProfMax = 30000; c.OccMax21 = 35000; }, O, P, 40000, 0, 1e6, "PM6030",
         {"{descr}", "WDLS", "30000"}},
        {"main 7: the group total above the professional maximum", false, "WDLS",
         [](TCoverSpec& c) { c.GroupProfMax = 100000; }, P, 0, 50000, 60000, 1e6, "PM6012",
         {"100000", "Test cover", "{life}", "Test cover"}},
        {"main 7: not for the death income benefit after a larger total", false, "WDIB",
         [](TCoverSpec& c) { c.GroupProfMax = 50000; }, P, 0, 1000, 60000, 1e6, "", {}, "WDLS"},
        {"main 9: the group total above the group maximum", false, "WDLS", [](TCoverSpec& c) { c.GroupMax = 100000; },
         O, 0, 50000, 60000, 1e6, "PM6012", {"100000", "Test cover", "{life}", "Test cover"}},
        {"main 10: the death income benefit keeps its minimum", false, "WDIB", [](TCoverSpec& c) { c.Min = 50000; },
         P, 0, 1000, 0, 1e6, ""},
        {"main 11: below the minimum", false, "WDLS", [](TCoverSpec& c) { c.Min = 50000; }, P, 0, 40000, 0, 1e6,
         "PM6011", {"{descr}", "WDLS", "50000"}},
        {"main 12: within every limit", false, "WDLS", [](TCoverSpec&) {}, P, P, 50000, 60000, 1e6, ""},
        // Main benefit, exception group 3.
        {"main exception 1: the death income benefit at its maximum pays too little", false, "WDIB",
         [](TCoverSpec& c) { c.Exception = 3; c.GroupMax = 50000; c.MinPremium = 100; }, P, 0, 60000, 0, 50,
         "PM6025", {"50000", "Test cover", "{life}", "100", "Test cover"}},
        {"main exception 2: at the group maximum paying too little", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.GroupMax = 50000; c.MinPremium = 100; }, O, 0, 50000, 0, 50,
         "PM6025", {"50000", "Test cover", "{life}", "100", "Test cover"}},
        {"main exception 3: above the occupation maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.OccMax22 = 30000; }, O, 0, 40000, 0, 1e6, "PM6028",
         {"{descr}", "WDLS", "30000"}},
        {"main exception 4: above the professional maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.GroupProfMax = 30000; }, P, 0, 40000, 0, 1e6, "PM6032",
         {"{descr}", "WDLS", "30000"}},
        {"main exception 5: above the second life's occupation maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.OccMax22 = 30000; }, P, O, 40000, 0, 1e6, "PM6030",
         {"{descr}", "WDLS", "30000"}},
        {"main exception 6: above the second life's professional maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.ProfMax = 30000; c.OccMax21 = 35000; }, O, P, 40000, 0, 1e6,
         "PM6030", {"{descr}", "WDLS", "30000"}},
        {"main exception 7: the group total above the group maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.GroupMax = 100000; }, O, 0, 80000, 30000, 1e6, "PM6013",
         {"100000", "{name}", "{life}", "{life}"}},
        {"main exception 8: the death income benefit after a larger total", false, "WDIB",
         [](TCoverSpec& c) { c.Exception = 3; c.GroupMax = 50000; }, P, 0, 1000, 60000, 1e6, "PM6013",
         {"50000", "{name}", "{life}", "{life}"}, "WDLS"},
        {"main exception 9: the group total above the professional maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.GroupProfMax = 100000; }, P, 0, 80000, 30000, 1e6, "PM6013",
         {"100000", "{name}", "{life}", "{life}"}},
        {"main exception 10: below the minimum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.Min = 50000; }, P, 0, 40000, 0, 1e6, "PM6011",
         {"{descr}", "WDLS", "50000"}},
        {"main exception 11: at the exception group's maximum paying too little", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; c.MinPremium = 100; }, O, 0, 45000, 0, 50, "PM6025",
         {"40000", "Test cover", "{life}", "100", "Test cover"}},
        {"main exception 11: the exception group's total above its maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; }, O, 0, 20000, 30000, 1e6, "PM6012",
         {"40000", "Test cover", "{life}", "Test cover"}},
        {"main exception 11: the exception group's total gathers other groups", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; }, O, 0, 20000, 30000, 1e6, "PM6012",
         {"40000", "Test cover", "{life}", "Test cover"}, "RFTS",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; }},
        {"main exception 11: the death income benefit after an exception total above its maximum", false, "WDIB",
         [](TCoverSpec& c) { c.Exception = 3; }, P, 0, 1000, 42000, 1e6, "PM6012",
         {"40000", "Test cover", "{life}", "Test cover"}, "WDLS", [](TCoverSpec& c) { c.Exception = 3; }},
        {"main exception 11: the exception group's total above its professional maximum", false, "WDLS",
         [](TCoverSpec& c) { c.Exception = 3; }, P, 0, 20000, 30000, 1e6, "PM6012",
         {"45000", "Test cover", "{life}", "Test cover"}},
        {"main exception 11: within the exception group", false, "WDLS", [](TCoverSpec& c) { c.Exception = 3; }, P,
         0, 10000, 0, 1e6, ""},
        // Rider, exception group 0.
        {"rider 1: at the group maximum paying too little", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.GroupMax = 50000; c.MinPremium = 100; }, O, 0, 50000, 0, 50, "PM6025",
         {"50000", "Test cover", "{life}", "100", "Test cover"}},
        {"rider 2: above the occupation maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.OccMax22 = 30000; }, O, 0, 40000, 0, 1e6, "PM6028",
         {"{descr}", "WBOL", "30000"}},
        {"rider 3: above the second life's occupation maximum beside its professional one", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.OccMax21 = 30000; c.ProfMax = 35000; }, O, P, 40000, 0, 1e6,
         "PM6030", {"{descr}", "WBOL", "30000"}},
        {"rider 4: above the professional maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.GroupProfMax = 30000; c.OccMax21 = 20000; }, P, 0, 40000, 0, 1e6,
         "PM6032", {"{descr}", "WBOL", "30000"}},
        {"rider 5: above the second life's professional maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.OccMax21 = 0; c.ProfMax = 30000; }, O, P, 40000, 0, 1e6, "PM6030",
         {"{descr}", "WBOL", "30000"}},
        {"rider 6: the group total above the group maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.GroupMax = 100000; }, O, 0, 50000, 60000, 1e6, "PM6012",
         {"100000", "Test cover", "{life}", "Test cover"}},
        {"rider 7: the group total above the professional maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.GroupProfMax = 100000; }, P, 0, 50000, 60000, 1e6, "PM6012",
         {"100000", "Test cover", "{life}", "Test cover"}},
        {"rider 8: below the minimum", true, "WBOL", [](TCoverSpec& c) { c.GroupSeq = 4; c.Min = 50000; }, P, 0,
         40000, 0, 1e6, "PM6011", {"{descr}", "WBOL", "50000"}},
        {"rider 9: within every limit", true, "WBOL", [](TCoverSpec& c) { c.GroupSeq = 4; }, P, P, 50000, 60000, 1e6,
         ""},
        // Rider, exception group 3.
        {"rider exception 2: above the occupation maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; c.OccMax22 = 30000; }, O, 0, 40000, 0, 1e6, "PM6028",
         {"{descr}", "WBOL", "30000"}},
        {"rider exception 6: the group total above the group maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; c.GroupMax = 100000; }, O, 0, 80000, 30000, 1e6,
         "PM6013", {"100000", "{name}", "{life}", "{life}"}},
        {"rider exception 7: the group total above the professional maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; c.GroupProfMax = 100000; }, P, 0, 80000, 30000, 1e6,
         "PM6013", {"100000", "{name}", "{life}", "{life}"}},
        {"rider exception 8: below the minimum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; c.Min = 50000; }, P, 0, 40000, 0, 1e6, "PM6011",
         {"{descr}", "WBOL", "50000"}},
        {"rider exception 9: at the exception group's maximum paying too little", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; c.MinPremium = 100; }, O, 0, 45000, 0, 50, "PM6025",
         {"40000", "Test cover", "{life}", "100", "Test cover"}},
        {"rider exception 9: the exception group's total above its maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; }, O, 0, 20000, 30000, 1e6, "PM6012",
         {"40000", "Test cover", "{life}", "Test cover"}},
        {"rider exception 9: the exception group's total above its professional maximum", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; }, P, 0, 20000, 30000, 1e6, "PM6012",
         {"45000", "Test cover", "{life}", "Test cover"}},
        {"rider exception 9: within the exception group", true, "WBOL",
         [](TCoverSpec& c) { c.GroupSeq = 4; c.Exception = 3; }, P, 0, 10000, 0, 1e6, ""},
    };
    const TCoverSpec wide = WideCover();
    for (const TLine& l : lines) {
        SCOPED_TRACE(l.What);
        const std::string code = l.Code, expected = l.Expected;
        const char* level = l.Rider ? "S" : "M";
        // A new copy for each line; adjusting a shared one would carry a lowered limit into the
        // lines after it.
        TCoverSpec cover = wide;
        l.Adjust(cover);
        SetCover(code, cover);
        // The filler's own code gets its own row, wide unless adjusted. This is needed even for
        // "WDLS", whose row still holds the limits of the last line that used it.
        if (l.FillerCode) {
            TCoverSpec filler = wide;
            if (l.FillerAdjust) l.FillerAdjust(filler);
            SetCover(l.FillerCode, filler);
        }
        // Life 2 is set on every line, as an earlier one may have left it in the other occupation;
        // without a second life it goes back to the professional one. SetOccupation moves the
        // current rows, so the benefits are selected afresh below.
        SetOccupation("2", l.SecondLife ? l.SecondLife : P);
        SetOccupation("1", l.Occupation);
        if (l.Rider) {
            // The main-benefit lines leave "WDLS" with the limits of the last of them, including
            // its exception group, so the carrying benefit has to be made wide again before a
            // rider line.
            SetCover("WDLS", wide);
            SetBenefit(1, "WDLS", 1e6);
            // The second life belongs to the benefit, which SetBenefit has just made current; the
            // rider under test is judged by the second life of the benefit that carries it.
            quote_.SetBenefitSubLifeAssuredSeqNo(l.SecondLife ? "2" : "");
            // Replaces the item a main-benefit line left on benefit 2 with an amount of 0, so that
            // it adds nothing to the totals.
            SetBenefit(2, "WDLL", 0);
            SetRider(1, 1, l.FillerCode ? l.FillerCode : code, l.Filler);
            SetRider(1, 2, code, l.Amount);
            // Rider 2 is still current from SetRider, so the premium goes to the item. Rider 1
            // keeps its 1e6 from SetUp and cannot fail for its premium.
            quote_.SetRiderMonthlyPremium(l.Premium);
        } else {
            // The filler has no second life, so a limit of life 2 can only be met by the item.
            // With an amount of 0 the filler must also pass: in "main 11" it shares the minimum of
            // 50000, yet the item is the one expected at fault.
            SetBenefit(1, l.FillerCode ? l.FillerCode : code, l.Filler);
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            SetRider(1, 1, "WDAL", 0);
            SetBenefit(2, code, l.Amount);
            quote_.SetBenefitSubLifeAssuredSeqNo(l.SecondLife ? "2" : "");
            // Goes to benefit 2, current since SetBenefit. A premium of 50 is below the 100 that
            // the PM6025 lines ask for; 1e6 rules that code out.
            quote_.SetBenefitTotalPremium(l.Premium);
        }
        // Run ends on other rows unless it raises, so the item is selected before its override
        // properties are read or written.
        auto selectItem = [&] {
            if (l.Rider) Select(1, 2);
            else Select(2);
        };
        // Joins both properties as "max|min", so one comparison shows which of the two was written
        // and that the other was not.
        auto overrides = [&] {
            selectItem();
            return l.Rider ? quote_.RiderMaxSumAssuredReqOverridden() + "|" + quote_.RiderMinSumAssuredReqOverridden()
                           : quote_.BenefitMaxSumAssuredReqOverridden() + "|" +
                                 quote_.BenefitMinSumAssuredReqOverridden();
        };
        auto setOverrides = [&](const std::string& max, const std::string& min) {
            selectItem();
            if (l.Rider) {
                quote_.SetRiderMaxSumAssuredReqOverridden(max);
                quote_.SetRiderMinSumAssuredReqOverridden(min);
            } else {
                quote_.SetBenefitMaxSumAssuredReqOverridden(max);
                quote_.SetBenefitMinSumAssuredReqOverridden(min);
            }
        };

        // "No": raised with the limit in force and the item at fault left current.
        std::string errorLevel, message;
        EXPECT_EQ(Run("No", errorLevel, &message), expected);
        // An error must name the level and leave the item current, not the filler. A benefit item
        // shows rider 1 in its place because selecting a benefit alone leaves its first rider
        // current.
        if (!expected.empty()) {
            EXPECT_EQ(errorLevel, level);
            EXPECT_EQ(Places(), l.Rider ? "1/1/2" : "1/2/1");
            // The placeholders are filled here and not in the table, since the texts depend on the
            // line's code and level. "Life1 Fixture" is the name of life 1 in the quote fixture.
            TMsgArgs args;
            for (const std::string& a : l.Args)
                args.emplace_back(a == "{descr}" ? Descr(code, level)
                                  : a == "{name}" ? BenefitName(code, level)
                                  : a == "{life}" ? std::string("Life1 Fixture")
                                                  : a);
            EXPECT_EQ(message, FormatForm(expected) ? PMErrorTextFmt(expected, args)
                                                    : PMErrorTextWithParams(expected, args));
        } else {
            EXPECT_EQ(errorLevel, "");
        }

        // "Yes": recorded in the item's override properties, nothing raised.
        setOverrides("old max", "old min");
        EXPECT_EQ(Run("Yes", errorLevel), "");
        // Codes about a maximum are recorded in the first property and PM6011 in the second.
        // PM6025 and PM6013 are recorded in neither, but both old texts must still be emptied:
        // "PM6012|", "|PM6011" and "|" are the three outcomes.
        const bool toMax = expected == "PM6012" || expected == "PM6028" || expected == "PM6030" ||
                           expected == "PM6032" || expected == "PM6026";
        EXPECT_EQ(overrides(), toMax ? expected + "|" : expected == "PM6011" ? "|PM6011" : "|");

        // Neither "Yes" nor "No": nothing tested, nothing written.
        setOverrides("old max", "old min");
        EXPECT_EQ(Run("", errorLevel), "");
        EXPECT_EQ(overrides(), "old max|old min");

        // Within its limits again, the special quote's overrides are empty.
        if (l.Rider) {
            SetRider(1, 1, l.FillerCode ? l.FillerCode : code, 0);
            SetRider(1, 2, code, 0);
        } else {
            SetBenefit(1, l.FillerCode ? l.FillerCode : code, 0);
            SetBenefit(2, code, 0);
        }
        // Starts from old texts again, to show that a passing item has its earlier overrides
        // cleared under "Yes" and not merely left empty.
        setOverrides("old max", "old min");
        EXPECT_EQ(Run("Yes", errorLevel), "");
        EXPECT_EQ(overrides(), "|");
        EXPECT_EQ(Run("No", errorLevel), "");
    }
}

// With an income of 30000 and a net income of 20000, an amount of 25000 breaks only the net limit:
// PM6026, which "Yes" records and an empty SpecialQuote ignores. An amount of 35000 is also above
// the income, and PM6033 is raised even for those two. A net income of 0 is no limit of 0: 25000
// then passes and 30000.01 is held to the income.
TEST_F(SummarySumAssuredTest, AnIncomeBenefitIsHeldToTheIncomeAndToItsIncomeLimit) {
    SetCover("TIRP", WideCover());
    SetCover("DMIO", WideCover());
    Select(1);
    quote_.SetLifeAssuredIncome(30000);
    quote_.SetLifeAssuredActualNetIncome(20000);
    struct TCase {
        const char* Code;
        double Amount, Net;
        const char* Special;
        const char* Expected;
        // The limit that must appear as the last argument of the message; not looked at when
        // Expected is empty.
        double Shown;
        // Under "Yes" the 35000 case expects "" although it raises: the old text is cleared before
        // the error. Under "No" and "" the old text must survive.
        const char* Recorded;  // BenefitMaxSumAssuredReqOverridden afterwards
    } cases[] = {
        // The replacer's limit is its cap within the net income, else within the income.
        {"TIRP", 25000, 20000, "No", "PM6026", 20000, "old"},
        {"TIRP", 25000, 20000, "Yes", "", 0, "PM6026"},
        {"TIRP", 25000, 20000, "", "", 0, "old"},
        {"TIRP", 35000, 20000, "Yes", "PM6033", 30000, ""},
        {"TIRP", 35000, 20000, "", "PM6033", 30000, "old"},
        {"TIRP", 25000, 0, "No", "", 0, "old"},
        {"TIRP", 30000.01, 0, "No", "PM6026", 30000, "old"},
        // The income protector's is its income rule: the net income within its cap.
        {"DMIO", 25000, 20000, "No", "PM6026", 20000, "old"},
        {"DMIO", 20000, 20000, "No", "", 0, "old"},
    };
    for (const TCase& c : cases) {
        const std::string what = std::string(c.Code) + " " + FloatToStr(c.Amount) + " '" + c.Special + "'";
        Select(1);
        // Set per case while life 1 is current; the value set before the loop would otherwise hold
        // for the cases with a net income of 0 too.
        quote_.SetLifeAssuredActualNetIncome(c.Net);
        SetBenefit(2, c.Code, c.Amount);
        quote_.SetBenefitMaxSumAssuredReqOverridden("old");
        std::string level, message;
        EXPECT_EQ(Run(c.Special, level, &message), c.Expected) << what;
        if (*c.Expected) {
            EXPECT_EQ(level, "M") << what;
            EXPECT_EQ(message, PMErrorTextWithParams(c.Expected, {Descr(c.Code, "M"), c.Code, c.Shown})) << what;
        }
        // After a passing run the rows stand on life 2, so benefit 2 has to be selected before its
        // property is read.
        Select(2);
        EXPECT_EQ(quote_.BenefitMaxSumAssuredReqOverridden(), c.Recorded) << what;
    }
}

TEST_F(SummarySumAssuredTest, OverlappingIncomeCoverSharesTheHighestIncomeLimitOfTheLife) {
    // GMII (benefit 1) and TIRP (benefit 2) in the shared income groups 10 and 30. The
    // TIRP's own maximum is its MaxSA, 20000 (no group professional maximum); the
    // GMII's, set first, the TIRP's limit of 25000 (its professional maximum).
    TCoverSpec gmii = WideCover(), tirp = WideCover();
    // The two covers are in different groups, so a plain group total would not add them up; only
    // the shared income rule can. Each amount also keeps to its own maximum, 20000 to 25000 and
    // 10000 to 20000, which leaves the sum as the only cause of an error.
    gmii.GroupSeq = 10;
    tirp.GroupSeq = 30;
    tirp.Max = 20000;
    tirp.ProfMax = 25000;
    tirp.GroupProfMax = 0;
    SetCover("GMII", gmii);
    SetCover("TIRP", tirp);
    Select(1);
    // Above the sum of both amounts in each case, so that the net income does not decide before
    // the shared limit does.
    quote_.SetLifeAssuredActualNetIncome(40000);
    struct TCase {
        int GmiiWaiting;
        double Gmii, Tirp;
        const char* Expected;
    } cases[] = {
        {0, 20000, 10000, "PM6012"},   // 30000 over the highest limit 25000
        {0, 15000, 10000, ""},         // 25000 keeps to it
        {14, 20000, 10000, "PM6012"},  // two weeks count as no waiting
        {30, 20000, 10000, ""},        // no overlap: no group total
    };
    for (const TCase& c : cases) {
        const std::string what = std::to_string(c.GmiiWaiting) + " " + FloatToStr(c.Gmii);
        // The waiting period and payment term are set right after each SetBenefit, while that
        // benefit is current. The GMII's waiting period is the only one that varies; the TIRP
        // keeps a wait of 0 and a term of 24.
        SetBenefit(1, "GMII", c.Gmii);
        quote_.SetBenefitWaitingPeriod(c.GmiiWaiting);
        quote_.SetBenefitPaymentTerm(0);
        SetBenefit(2, "TIRP", c.Tirp);
        quote_.SetBenefitWaitingPeriod(0);
        quote_.SetBenefitPaymentTerm(24);
        std::string level, message;
        EXPECT_EQ(Run("No", level, &message), c.Expected) << what;
        if (*c.Expected)
            EXPECT_EQ(message, PMErrorTextFmt("PM6012", {"25000", "Test cover", "Life1 Fixture", "Test cover"}))
                << what;
    }
}

TEST_F(SummarySumAssuredTest, AnIncomeProtectorsWaitingPeriodMustMatchTheReplacersPaymentTerm) {
    SetCover("DMIO", WideCover());
    SetCover("GMIT", WideCover());
    Select(1);
    // Far above the 1000 of each benefit, so that no income limit can raise before the two periods
    // are compared.
    quote_.SetLifeAssuredActualNetIncome(1e6);
    // Equal periods pass, as in 24 and 24. A wait of 14 counts as none: it matches a term of 0 and
    // fails against 24.
    struct TCase {
        int Waiting, Term;
        const char* Expected;
    } cases[] = {{30, 24, "PM9018"}, {24, 24, ""}, {14, 0, ""}, {14, 24, "PM9018"}, {0, 0, ""}};
    // This mismatch is not one a special quote can override, so all three values must give the
    // same result.
    for (const char* special : {"No", "Yes", ""}) {
        for (const TCase& c : cases) {
            const std::string what = std::to_string(c.Waiting) + "/" + std::to_string(c.Term) + " '" + special + "'";
            SetBenefit(1, "DMIO", 1000);
            quote_.SetBenefitWaitingPeriod(c.Waiting);
            SetBenefit(2, "GMIT", 1000);
            quote_.SetBenefitPaymentTerm(c.Term);
            std::string level, message;
            EXPECT_EQ(Run(special, level, &message), c.Expected) << what;
            if (*c.Expected) {
                // The text takes no arguments, so it is compared with the stored message itself.
                // The payment term's benefit, number 2, is the one left current, not the one with
                // the waiting period.
                EXPECT_EQ(message, TKPMErrorLookupServiceRSK::GetErrorMsg("PM9018")) << what;
                EXPECT_EQ(Places(), "1/2/1") << what;
                EXPECT_EQ(level, "M") << what;
            }
        }
    }
}

TEST_F(SummarySumAssuredTest, TheDeathIncomeBenefitIsHeldToTheIncomeAndToItsMaximumInTenThousandths) {
    // MaxSA 5000.00005: 50000000.5 ten-thousandths, rounded half away from zero to 50000001.
    TCoverSpec wdib = WideCover();
    wdib.Max = 5000.00005;
    SetCover("WDIB", wdib);
    const std::string descr = Descr("WDIB", "M");
    // The two amounts of life 1 are added and held to the lower of income and maximum. 2500 and
    // 2500.0001 make 50000001 ten-thousandths, just at the maximum, while 2500.0002 makes one more
    // and fails. With an income of 4000, 1500 reaches it exactly and 1500.01 exceeds it.
    struct TCase {
        double Income, First, Second;
        const char* Reason;  // "" for none
        double Shown;
    } cases[] = {
        {1e7, 2500, 2500.0001, "", 0},
        {1e7, 2500, 2500.0002, "Monthly sum assured > Maximum allowed for this benefit: ", 5000.0001},
        {4000, 2500, 1500, "", 0},
        {4000, 2500, 1500.01, "Monthly sum assured > Monthly income for life assured: ", 4000},
    };
    // Neither limit can be overridden, so "Yes" and an empty SpecialQuote raise as "No" does.
    for (const char* special : {"No", "Yes", ""}) {
        for (const TCase& c : cases) {
            const std::string what = FloatToStr(c.Second) + " '" + special + "'";
            SetBenefit(1, "WDIB", c.First);
            quote_.SetLifeAssuredIncome(c.Income);
            SetBenefit(2, "WDIB", c.Second);
            // A death income benefit of the other life counts for that life only.
            SetBenefit(3, "WDIB", 4000);
            std::string level, message;
            // The code raised is the benefit's own code, not a PM number.
            EXPECT_EQ(Run(special, level, &message), *c.Reason ? "WDIB" : "") << what;
            if (!*c.Reason) continue;
            EXPECT_EQ(message, PMErrorTextWithParams("WDIB", {"WDIB", c.Reason + descr, c.Shown})) << what;
            EXPECT_EQ(level, "M") << what;
            EXPECT_EQ(quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo(), "1/2") << what;
        }
    }
    // Life 1 still holds the last case, 2500 and 1500.01 against an income of 4000, so the error
    // must come again with life 2's benefit taken away.
    SetBenefit(3, "WDLL", 0);
    std::string level, message;
    EXPECT_EQ(Run("No", level, &message), "WDIB");
    // The whole sentence is spelled out once, because the loop above builds its expected text with
    // the same function and could not notice a change in the wording or in how 4000 is written.
    EXPECT_EQ(message, "The death income benefit exceeds its limit: WDIB, Monthly sum assured > Monthly income for "
                       "life assured: " + descr + ", 4000");
}

TEST_F(SummarySumAssuredTest, TheDeathIncomeGroupMaximumCoversItsPaymentTerm) {
    TCoverSpec wdib = WideCover();
    wdib.GroupMax = 10000;
    wdib.MinPremium = 100;
    SetCover("WDIB", wdib);
    // Out of the professional occupation, so that the group maximum of 10000 is the one in force
    // and not the professional one, which stays at 1e7.
    SetOccupation("1", kOtherOccupation);
    // The maximum is multiplied by the payment term: 10000 times 12 is 120000, so 50000 passes and
    // 130000 does not. A term of 0 leaves it at 10000 and does not make it 0.
    struct TCase {
        int Term;
        double Amount;
        const char* Expected;
        const char* Shown;
    } cases[] = {{0, 50000, "PM6025", "10000"}, {12, 50000, "", ""}, {12, 130000, "PM6025", "120000"}};
    for (const TCase& c : cases) {
        SetBenefit(2, "WDIB", c.Amount);
        quote_.SetBenefitPaymentTerm(c.Term);
        // Below the minimum of 100, which is what turns reaching the maximum into PM6025.
        quote_.SetBenefitTotalPremium(50);
        std::string level, message;
        EXPECT_EQ(Run("No", level, &message), c.Expected) << c.Term << " " << c.Amount;
        if (*c.Expected)
            EXPECT_EQ(message, PMErrorTextFmt("PM6025", {c.Shown, "Test cover", "Life1 Fixture", "100", "Test cover"}));
    }
}

// A cover group without a name of its own is named in the message by the benefit.
TEST_F(SummarySumAssuredTest, AGroupWithoutANameIsNamedByItsBenefit) {
    TCoverSpec wdib = WideCover();
    wdib.GroupMax = 10000;
    wdib.MinPremium = 100;
    wdib.GroupDescr = "";
    SetCover("WDIB", wdib);
    SetOccupation("1", kOtherOccupation);
    SetBenefit(2, "WDIB", 50000);
    quote_.SetBenefitTotalPremium(50);
    std::string level, message;
    ASSERT_EQ(Run("No", level, &message), "PM6025");
    const std::string name = Descr("WDIB", "M");
    // Guards the comparison below: with an empty description it would hold even if the message
    // named nothing. The name is expected in both places where the group's would stand.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(message, PMErrorTextFmt("PM6025", {"10000", name, "Life1 Fixture", "100", name}));
}

TEST_F(SummarySumAssuredTest, ALumpSumLifeWithDisabilityCoverTakesTheCombinedMaximum) {
    // LMTE in group 2 up to 150000 and LAWE in group 4 up to 100000; both also count in
    // group 7.
    TCoverSpec lmte = WideCover(), lawe = WideCover(), balo = WideCover();
    lmte.GroupMax = 150000;
    lawe.GroupMax = 100000;
    lawe.GroupSeq = 4;
    balo.GroupSeq = 5;
    SetCover("LMTE", lmte);
    SetCover("LAWE", lawe);
    SetOccupation("1", kOtherOccupation);
    SetBenefit(1, "LMTE", 80000);
    SetBenefit(2, "LAWE", 80000);
    // The two benefits add up to 160000 throughout. With BALO on the life the limit is the largest
    // of 150000, 100000 and the rider's own: 200000 lets the sum pass, 150000 does not, and with
    // 120000 the LMTE's 150000 is still the one shown.
    struct TCase {
        const char* Rider;   // rider 1 of benefit 1
        double RiderGroupMax;
        const char* Expected;
        const char* Shown;
    } cases[] = {
        {"WDAL", 0, "PM6012", "100000"},    // no disability cover: 160000 against LAWE's own 100000
        {"BALO", 200000, "", ""},           // the life qualifies: against the largest maximum
        {"BALO", 150000, "PM6012", "150000"},
        {"BALO", 120000, "PM6012", "150000"},
    };
    for (const TCase& c : cases) {
        // The rider's amount is 0, so it adds nothing to the sum; only its presence and its group
        // maximum change the outcome. SetCover also clears the cache, without which the new
        // maximum might not be read.
        balo.GroupMax = c.RiderGroupMax;
        SetCover("BALO", balo);
        SetRider(1, 1, c.Rider, 0);
        std::string level, message;
        EXPECT_EQ(Run("No", level, &message), c.Expected) << c.Rider << " " << c.RiderGroupMax;
        if (*c.Expected) {
            EXPECT_EQ(message, PMErrorTextFmt("PM6012", {c.Shown, "Test cover", "Life1 Fixture", "Test cover"}));
            EXPECT_EQ(Places(), "1/2/1");
        }
    }
}

TEST_F(SummarySumAssuredTest, ReinstatementAndClaimEventRidersCountAsTheirRulesSay) {
    SetOccupation("1", kOtherOccupation);
    TCoverSpec main = WideCover(), rider = WideCover();
    // The two benefits make 140000, which leaves room for 10000 more. A rider of 100000 that
    // counts in group 2 must therefore break the limit, and one that does not count must leave it
    // whole.
    main.GroupMax = 150000;
    SetCover("WDLS", main);
    SetBenefit(1, "WDLS", 100000);
    SetBenefit(2, "WDLS", 40000);
    // A reinstatement rider is brought to its benefit's amount and, without a minimum
    // premium, not checked at all; with one, against no group maximum.
    SetCover("RCIW", rider);
    // 5e7 is above even the wide limits, so the run passes only if the amount is replaced before
    // it is tested.
    SetRider(1, 1, "RCIW", 5e7);
    std::string level, message;
    EXPECT_EQ(Run("No", level, &message), "");
    // The run ended on life 2; the rider is selected again to see that the lowered amount was
    // written to the quote.
    Select(1, 1);
    EXPECT_EQ(quote_.RiderInsuredAmount(), 100000);
    rider.MinPremium = 100;
    SetCover("RCIW", rider);
    SetRider(1, 1, "RCIW", 100000);
    quote_.SetRiderMonthlyPremium(50);
    EXPECT_EQ(Run("No", level, &message), "PM6025");
    // The maximum shown is 0: without a group maximum any amount is at its maximum, so the premium
    // of 50 against 100 is what decides.
    EXPECT_EQ(message, PMErrorTextFmt("PM6025", {"0", "Test cover", "Life1 Fixture", "100", "Test cover"}));
    EXPECT_EQ(level, "S");

    // A claim-event enhancer adds to no group of its own; another rider in group 2 does.
    rider.MinPremium = 0;
    SetCover("SEWF", rider);
    SetRider(1, 1, "SEWF", 100000);
    EXPECT_EQ(Run("No", level), "");
    SetCover("WBOL", rider);
    SetRider(1, 1, "WBOL", 100000);
    // Now 100000, 100000 and 40000 make 240000. The rider passes at 200000 because its own group
    // maximum is 1e7; the error comes at benefit 2, whose cover allows 150000.
    EXPECT_EQ(Run("No", level), "PM6012");
    EXPECT_EQ(Places(), "1/2/1");
}

TEST_F(SummarySumAssuredTest, MinimumPremiumsChildCoverAndLifeTotals) {
    SetOccupation("1", kOtherOccupation);
    TCoverSpec c = WideCover();
    c.GroupMax = 50000;
    c.MinPremium = 100;
    SetCover("WDLS", c);
    // Exactly at the group maximum: not over it, so no PM6012, but enough for the premium to be
    // tested. 102 is above the minimum of 100 and passes.
    SetBenefit(2, "WDLS", 50000);
    quote_.SetBenefitTotalPremium(102);
    std::string level, message;
    EXPECT_EQ(Run("No", level), "");
    // Annual premiums: the monthly minimum times the adjustment factor 1.05.
    quote_.SetLmrQuoteFrequency("A");
    EXPECT_EQ(Run("No", level, &message), "PM6025");
    EXPECT_EQ(message, PMErrorTextFmt("PM6025", {"50000", "Test cover", "Life1 Fixture", "105", "Test cover"}));
    quote_.SetLmrQuoteFrequency("M");
    // A single retirement annuity takes the single-premium minimum.
    c.MinSinglePremium = 500;
    SetCover("RFTS", c);
    SetBenefit(2, "RFTS", 50000);
    // 300 is above the ordinary minimum of 100 and below 500, so an error here proves which of the
    // two was used.
    quote_.SetBenefitTotalPremium(300);
    EXPECT_EQ(Run("No", level, &message), "PM6025");
    EXPECT_EQ(message, PMErrorTextFmt("PM6025", {"50000", "Test cover", "Life1 Fixture", "500", "Test cover"}));

    // A child benefit counts half its amount over its term.
    c = WideCover();
    // Half of 10000 is 5000; over a term of 10 that is 50000, above 40000, and over a term of 6 it
    // is 30000, which fits.
    c.GroupMax = 40000;
    SetCover("TDTP", c);
    SetBenefit(2, "TDTP", 10000);
    quote_.SetBenefitTerm(10);
    EXPECT_EQ(Run("No", level), "PM6012");
    // Works without a Select only because the error above left benefit 2 current; had that run
    // passed, the term would go to benefit 3.
    quote_.SetBenefitTerm(6);
    EXPECT_EQ(Run("No", level), "");

    // Group totals are per life: 60000 on each life keeps to 100000, on one life not.
    c.GroupMax = 100000;
    SetCover("WDLS", c);
    // Life 2 starts as a professional and would be held to the 1e7 maximum; without this, its
    // 60000 would pass whatever the totals did.
    SetOccupation("2", kOtherOccupation);
    SetBenefit(2, "WDLL", 0);
    SetBenefit(1, "WDLS", 60000);
    SetBenefit(3, "WDLS", 60000);
    EXPECT_EQ(Run("No", level), "");
    EXPECT_EQ(Run("No", level), "");  // and the next call starts from 0 again
    // Moves the second 60000 from life 2 to life 1, whose total becomes 120000 against 100000.
    SetBenefit(3, "WDLL", 0);
    SetBenefit(2, "WDLS", 60000);
    EXPECT_EQ(Run("No", level), "PM6012");
}

// No SetCover here: the limits are those of the sample product line itself, which shows that the
// rules accept an ordinary quote and not only the made-up covers of the other tests.
TEST_F(SummarySumAssuredTest, TheSampleQuotePassesTheseRules) {
    // The sample figures' quote: term cover of 1 000 000 with a disability rider of
    // 500 000 and funeral cover of 30 000, on an accountant, at their premiums.
    for (std::uint8_t country : {0, 1}) {
        SCOPED_TRACE(country);
        pm_.SetCountry(country);
        SetOccupation("1", 1);
        SetOccupation("2", 1);
        SetBenefit(1, "WDLS", 1e6);
        quote_.SetBenefitTerm(10);
        // Real premiums replace the 1e6 of SetUp, so that the minimum premiums are truly tested
        // for these items.
        quote_.SetBenefitTotalPremium(533.72);
        SetRider(1, 1, "DALF", 500000);
        quote_.SetRiderMonthlyPremium(120.20);
        SetBenefit(2, "WDFB", 30000);
        quote_.SetBenefitTotalPremium(71.23);
        for (const char* special : {"No", "Yes"}) {
            quote_.SetSpecialQuote(special);
            for (int b : {1, 2}) {
                Select(b, 1);
                // The single-item checks run on the selected benefit and its rider 1, once for
                // each benefit, and must raise nothing, return no error text and leave those rows
                // current.
                std::string level, pmerror;
                EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateSumAssured(quote_, level, false, pmerror)) << b;
                EXPECT_EQ(pmerror, "") << b;
                EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateMaximumLoadings(quote_)) << b;
                EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateFundingOptionPercentage(quote_)) << b;
                EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateOccExtentionPercentages(quote_, false)) << b;
                EXPECT_EQ(Places(), std::to_string(b <= 2 ? 1 : 2) + "/" + std::to_string(b) + "/1") << b;
            }
            EXPECT_NO_THROW(TPMValidationDSNImpl::ValidateChildMaxSumAssured(quote_));
            std::string level;
            EXPECT_EQ(Run(special, level), "");
            for (int b : {1, 2}) {
                Select(b, 1);
                // The four properties are joined, so one comparison with "" shows that neither the
                // benefit nor its rider had a limit recorded, under "Yes" as well as "No".
                EXPECT_EQ(quote_.BenefitMaxSumAssuredReqOverridden() + quote_.BenefitMinSumAssuredReqOverridden() +
                              quote_.RiderMaxSumAssuredReqOverridden() + quote_.RiderMinSumAssuredReqOverridden(),
                          "")
                    << b;
            }
            Select(1, 1);
            // The rider is no reinstatement rider, so its amount must come through all the checks
            // unchanged.
            EXPECT_EQ(quote_.RiderInsuredAmount(), 500000);
            EXPECT_FALSE(quote_.InTransaction());
        }
    }
    // Checked once after both countries: none of the rules may have shown a message through the
    // dialog service instead of raising it.
    EXPECT_TRUE(dialogs_.Messages.empty());
}

}  // namespace
}  // namespace vx
