// The quote editor's rules without a window: the lock matrix, the save question on
// closing, the verdict on a saved quote that fails validation, the adviser rules by
// user type, the environment marker and the bulk controller's steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quotebuilder/editor/core/editorrules.h"

namespace vx::quoteeditor {
namespace {

// A locked life outranks the quote's status: life locked with status 6 gives the same row as life
// locked with status 1. Status 5 gives that row by itself. Statuses 6 and 7 lock as well, but
// close Policy information and keep Commission and Policy detail open. Statuses 8 and 255 behave
// like 1 to 4.
TEST(EditorLockState, TheMatrixOfLifeAndQuoteStatuses) {
    struct TCase {
        bool lifeLocked;
        int quoteStatus;
        bool locked, preparedFor, policyInformation, commission, policyDetail, reports;
    };
    // The columns follow the order of TCase, with the two inputs first. The flags are page
    // permissions except for locked, so {false, 6, true, ...} reads as life free, status 6, quote
    // locked.
    const std::vector<TCase> cases = {
        {false, 1, false, true, true, true, true, true},   {false, 2, false, true, true, true, true, true},
        {false, 3, false, true, true, true, true, true},   {false, 4, false, true, true, true, true, true},
        {true, 1, true, false, true, false, false, false},  {false, 5, true, false, true, false, false, false},
        {false, 6, true, false, false, true, true, false},  {false, 7, true, false, false, true, true, false},
        {false, 8, false, true, true, true, true, true},   {false, 255, false, true, true, true, true, true},
        {true, 6, true, false, true, false, false, false},
    };
    for (const TCase& c : cases) {
        const TEditorLockState s = QuoteLockState(c.lifeLocked, c.quoteStatus);
        const std::string what = "life locked " + std::to_string(c.lifeLocked) + ", status " + std::to_string(c.quoteStatus);
        EXPECT_EQ(s.Locked, c.locked) << what;
        EXPECT_EQ(s.PreparedFor, c.preparedFor) << what;
        // Insured lives and Benefits have no column of their own: they open and close together
        // with Prepared for, so one expected value serves three flags.
        EXPECT_EQ(s.InsuredLives, c.preparedFor) << what;
        EXPECT_EQ(s.Benefits, c.preparedFor) << what;
        EXPECT_EQ(s.PolicyInformation, c.policyInformation) << what;
        EXPECT_EQ(s.Commission, c.commission) << what;
        EXPECT_EQ(s.PolicyDetail, c.policyDetail) << what;
        EXPECT_EQ(s.ReportRequests, c.reports) << what;
    }
}

// Either kind of change is enough for the question, and a submitted quote silences it. For
// example, changed alone asks, while changed and submitted does not.
TEST(EditorClosing, TheSaveQuestionIsAskedForWhatWasNotSaved) {
    struct TCase {
        bool changed, answersChanged, submitted, asks;
    };
    // Application answers not saved count as a change: they are kept in the quote's stores,
    // which its changed flag does not watch.
    for (const TCase& c : std::vector<TCase>{{false, false, false, false},
                                             {true, false, false, true},
                                             {false, true, false, true},
                                             {true, true, false, true},
                                             {true, false, true, false},
                                             {false, true, true, false},
                                             {false, false, true, false}})
        EXPECT_EQ(CloseAsksToSave(c.changed, c.answersChanged, c.submitted), c.asks)
            << c.changed << c.answersChanged << c.submitted;
}

TEST(EditorValidation, ASavedQuoteThatFailsShowsItsErrorAndWhereItLeads) {
    const std::string life = LifeText("Thandi", "Mokoena", "1980/05/12");
    EXPECT_EQ(life, "Thandi Mokoena (1980/05/12)");

    const TExistingQuoteVerdict passed = ExistingQuoteVerdict(true, "", life, "Term cover");
    EXPECT_TRUE(passed.Valid);
    EXPECT_TRUE(passed.DialogText.empty());

    // A code in brackets at the end of the error decides the route. The text then follows on the
    // same line, without the life or the benefit, and the verdict leads to Policy detail.
    const TExistingQuoteVerdict code = ExistingQuoteVerdict(false, "Inception date too far back (1608)", life, "Term");
    EXPECT_FALSE(code.Valid);
    EXPECT_EQ(code.DialogText, "This quote did NOT validate and calculate successfully. Inception date too far back (1608)");
    EXPECT_TRUE(code.ToPolicyDetail);
    EXPECT_FALSE(code.OpenPolicyInformation);

    // Without a code the error, the life and the benefit each get a line of their own, so that the
    // adviser can see whom and what the message is about. There is no page to lead to.
    const TExistingQuoteVerdict other = ExistingQuoteVerdict(false, "Cover too low.", life, "Term cover");
    EXPECT_EQ(other.DialogText,
              "This quote did NOT validate and calculate successfully. \nCover too low.\nThandi Mokoena (1980/05/12)\n"
              "Term cover");
    EXPECT_FALSE(other.ToPolicyDetail);

    // The message about the missing adviser also has no code, yet it opens Policy information, and
    // it does so without the flag for Policy detail.
    const TExistingQuoteVerdict adviser = ExistingQuoteVerdict(false, "Please select a financial adviser.", life, "");
    EXPECT_TRUE(adviser.OpenPolicyInformation);
    EXPECT_FALSE(adviser.ToPolicyDetail);
}

TEST(EditorValidation, ReversedLineBreaksBecomeOneBreak) {
    // Traced through: "\n\r" and "\r\n" each become one "\n", the single "\n" after c stays as it
    // is, and the lone "\r" before e is left alone because it belongs to no pair.
    EXPECT_EQ(NormaliseLineBreaks("a\n\rb\r\nc\nd\re"), "a\nb\nc\nd\re");
    // A reversed pair has to count as one break. Handling the two characters separately would
    // leave a stray "\r" or a second line.
    EXPECT_EQ(NormaliseLineBreaks("\n\r"), "\n");
    EXPECT_EQ(NormaliseLineBreaks("end\n"), "end\n");
}

// For a new quote, types 2 and 7 fill in the adviser and add him to the split, 3 and 4 clear the
// fields, and the other types tested only fill them in. A saved quote never clears or splits;
// types 3 and 4 register the quote's own adviser instead.
TEST(EditorAdvisers, TheRulesByUserType) {
    struct TCase {
        bool isNew;
        int userType;
        bool populate, clear, split, keep;
    };
    // Populate is also true for a saved quote of type 4, although ApplyAdviserRules leaves Q77 in
    // place there. The flag alone does not mean that the quote's adviser is replaced.
    const std::vector<TCase> cases = {
        {true, 1, true, false, false, false},  {true, 2, true, false, true, false},
        {true, 3, false, true, false, false},  {true, 4, false, true, false, false},
        {true, 5, true, false, false, false},  {true, 7, true, false, true, false},
        {true, 0, true, false, false, false},  {false, 2, true, false, false, false},
        {false, 7, true, false, false, false}, {false, 3, true, false, false, true},
        {false, 4, true, false, false, true},  {false, 1, true, false, false, false},
    };
    for (const TCase& c : cases) {
        const TAdviserRules r = AdviserRulesFor(c.isNew, c.userType);
        const std::string what = std::string(c.isNew ? "new" : "saved") + " quote, type " + std::to_string(c.userType);
        EXPECT_EQ(r.Populate, c.populate) << what;
        EXPECT_EQ(r.Clear, c.clear) << what;
        EXPECT_EQ(r.AddToCommissionSplit, c.split) << what;
        EXPECT_EQ(r.RegisterQuoteIntermediary, c.keep) << what;
    }
}

// The marker needs the labels switched on, and then either a section other than PROD or the local
// file. The section is compared without regard to case, but the text shows it as written: "prod"
// stays hidden and reads "Configuration: prod". With the labels off the text is still built.
TEST(EditorEnvironmentMarker, ShownOutsideProductionOrWithTheLocalFileOnly) {
    struct TCase {
        const char* section;
        bool local, labels, visible;
        const char* text;
    };
    const std::vector<TCase> cases = {
        {"PROD", false, true, false, "Configuration: PROD"},
        {"prod", false, true, false, "Configuration: prod"},
        {"DEV", false, true, true, "Configuration: DEV"},
        {"DEV", true, true, true, "Configuration: DEV (External)"},
        {"PROD", true, true, true, "Configuration: PROD (External)"},
        {"DEV", true, false, false, "Configuration: DEV (External)"},
    };
    for (const TCase& c : cases) {
        const TEnvironmentMarker m = EnvironmentMarker(c.section, c.local, c.labels);
        EXPECT_EQ(m.Visible, c.visible) << c.section << c.local << c.labels;
        EXPECT_EQ(m.Text, c.text);
    }
}

TEST(EditorHeader, PackageAndAliasUnlessTheCaptionNamesABenefit) {
    EXPECT_EQ(QuoteHeaderText("Personal", "Smith"), "[Personal]: Smith");
    // An empty alias means the quote has no name yet, which the header says in words so that it
    // does not end after the colon.
    EXPECT_EQ(QuoteHeaderText("Personal", ""), "[Personal]: <Not saved>");
    EXPECT_TRUE(HeaderFollowsCaption(""));
    EXPECT_TRUE(HeaderFollowsCaption("Insured lives"));
    // The word is found in the middle of a caption and in either case: "Add benefit" and
    // "Benefits" both keep the header from following, while an empty caption does not.
    EXPECT_FALSE(HeaderFollowsCaption("Add benefit"));
    EXPECT_FALSE(HeaderFollowsCaption("Benefits"));
}

// Steps that are under way answer Wait and leave the step alone, because someone else moves it on,
// as ValidateExistingQuote does with QuoteValidated. Finished steps start the next one.
TEST(EditorBulkController, EachStepAndWhatFollows) {
    using S = TBulkQuoteCurrentStep;
    using A = TBulkAction;
    struct TCase {
        S step;
        bool active;
        S next;
        A action;
    };
    // An error ends like a submission: Error, Submitted and ApplicationValidated all go to Done.
    // Done asks for the editor to close and moves to Closing in the same step, and Closing only
    // waits, so the close is requested once. The last row shows that an inactive controller stops
    // without touching the step.
    const std::vector<TCase> cases = {
        {S::Opened, true, S::QuoteValidating, A::None},
        {S::QuoteValidating, true, S::QuoteValidating, A::Wait},
        {S::QuoteValidated, true, S::ProposalValidating, A::RunGateToProposal},
        {S::ProposalValidating, true, S::ProposalValidating, A::Wait},
        {S::ProposalValidated, true, S::ApplicationValidating, A::RunGateToApplication},
        {S::ApplicationValidating, true, S::ApplicationValidating, A::Wait},
        {S::ApplicationValidated, true, S::Done, A::None},
        {S::AcceptanceValidating, true, S::AcceptanceValidating, A::Wait},
        {S::Submitting, true, S::Submitting, A::Wait},
        {S::Submitted, true, S::Done, A::None},
        {S::Error, true, S::Done, A::None},
        {S::Done, true, S::Closing, A::CloseEditor},
        {S::Closing, true, S::Closing, A::Wait},
        {S::None, true, S::None, A::Wait},
        {S::Closed, true, S::Closed, A::Stop},
        {S::QuoteValidated, false, S::QuoteValidated, A::Stop},
    };
    for (const TCase& c : cases) {
        // BulkStep returns the next step and does not store it, so each row can be checked by
        // itself and the order of the rows does not matter.
        const TBulkStep s = BulkStep(c.step, c.active);
        EXPECT_EQ(s.Next, c.next) << static_cast<int>(c.step);
        EXPECT_EQ(s.Action, c.action) << static_cast<int>(c.step);
    }
}

}  // namespace
}  // namespace vx::quoteeditor
