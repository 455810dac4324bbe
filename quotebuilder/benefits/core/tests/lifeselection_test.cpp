// The checks of a picked second life, funeral member or rider life, and the rider's
// term, tapering and new-rider rules.
#include <gtest/gtest.h>

#include "quotebuilder/benefits/core/lifeselection.h"
#include "quotebuilder/benefits/core/riderrules.h"

namespace vx::benefits {
namespace {

// Runs the decisions made after a life is picked, and those made when a rider is added or changed,
// on plain values. For a life these are whether it is refused, which member code and defaults it
// gets, how deep its check goes, and whether cancelling removes it again. For a rider they are
// which combos open, whether the editor is needed, and what becomes of a partner benefit. Ages are
// tested on both sides of their limits, and rows with several faults fix which one is reported
// first. The tests share no data and can run in any order.
TEST(LifeSelection, TheFixedChecksComeInTheirOrderForEachKindOfPick) {
    // The two retrenchment flags default to off, so a row names them only where they matter.
    const auto facts = [](bool wdlm, bool member, const char* gender, bool retrench = false, bool refused = false) {
        TPickedLifeFacts f;
        f.HasModifiedDeath = wdlm;
        f.MemberOfThisFuneral = member;
        f.Gender = gender;
        f.RetrenchmentWaiver = retrench;
        f.SelfEmployedRefused = refused;
        return f;
    };
    using P = TLifePick;
    using K = TNoticeKind;
    // The order is modified death, then funeral membership, then gender. A funeral member with all
    // three faults is told about modified death, and with the last two about the funeral. The
    // retrenchment refusal needs a rider life with both flags set; SelfEmployedRefused alone
    // refuses nothing.
    const struct {
        P Pick;
        TPickedLifeFacts Facts;
        K Kind;
        std::string_view Text;
    } rows[] = {
        {P::SecondLife, facts(false, false, "M"), K::None, {}},
        {P::SecondLife, facts(true, false, ""), K::Information, kLifeOnModifiedDeath},
        {P::SecondLife, facts(false, true, "F"), K::None, {}},  // membership counts only for a member
        {P::SecondLife, facts(false, false, "  "), K::Warning, kGenderNotSet},
        {P::FuneralMember, facts(false, true, ""), K::Information, kLifeOnFuneral},
        {P::FuneralMember, facts(true, true, ""), K::Information, kLifeOnModifiedDeath},
        {P::FuneralMember, facts(false, false, ""), K::Warning, kGenderNotSet},
        {P::FuneralMember, facts(false, false, "F"), K::None, {}},
        {P::RiderLife, facts(false, false, ""), K::None, {}},  // the product's own check asks for the gender
        {P::RiderLife, facts(false, false, "M", true, true), K::Information, kRetrenchmentSelfEmployed},
        {P::RiderLife, facts(false, false, "M", false, true), K::None, {}},
        {P::RiderLife, facts(true, false, "M", true, true), K::Information, kLifeOnModifiedDeath},
    };
    // Kind and text are compared together, since an accepted life must carry no text as well as
    // the kind None.
    for (const auto& r : rows) {
        const TLifeRefusal got = PickedLifeRefusal(r.Pick, r.Facts);
        EXPECT_EQ(got.Kind, r.Kind) << static_cast<int>(r.Pick) << " " << r.Text;
        EXPECT_EQ(got.Text, r.Text);
    }
}

// Two age limits lie close together and differ: the member code changes between 18 and 19, while
// the full check of a second life already starts at 18. An 18-year-old thus still has the child's
// code but gets the full check.
TEST(LifeSelection, MemberCodeAndDepthOfTheLifeCheckFollowTheAge) {
    EXPECT_EQ(FuneralMemberCode(18), "TDCH");
    EXPECT_EQ(FuneralMemberCode(19), "WDEF");
    EXPECT_EQ(FuneralMemberCode(1), "TDCH");
    // Below 18 an occupation brings the full check back: 17 with occupation 0 is false, 17 with 3
    // is true. An investment, or a funeral member, is not checked in full even at 40 with an
    // occupation.
    const struct {
        TLifePick Pick;
        bool InvestmentOrRA;
        int Age, Occupation;
        bool Full;
    } rows[] = {
        {TLifePick::SecondLife, false, 40, 0, true},   {TLifePick::SecondLife, false, 18, 0, true},
        {TLifePick::SecondLife, false, 17, 0, false},  {TLifePick::SecondLife, false, 17, 3, true},
        {TLifePick::SecondLife, true, 40, 1, false},   {TLifePick::FuneralMember, false, 40, 1, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FullLifeCheck(r.Pick, r.InvestmentOrRA, r.Age, r.Occupation), r.Full) << r.Age << " " << r.Occupation;
}

// In the result 0 or false means "set nothing", not a value to write. In the arguments 0 or an
// empty text means "not captured", which is what lets a default in.
TEST(LifeSelection, ANewFuneralMemberTakesDefaultsOnlyWhereNothingIsCaptured) {
    const TFuneralMemberDefaults child = FuneralMemberDefaults(8, 0, 0, 0, "", "");
    EXPECT_EQ(child.InteractiveOption, 2);
    EXPECT_EQ(child.Education, 1);
    EXPECT_EQ(child.MaritalStatus, 1);
    EXPECT_EQ(child.Occupation, 0) << "a child gets no occupation";
    EXPECT_FALSE(child.SetSelfEmployedNo);
    // Education and marital status arrive filled, so both come back as 0. The occupation is 0 and
    // the fifth argument empty, so they get 5 and "No", while the "Yes" in the last argument is
    // left alone.
    const TFuneralMemberDefaults adult = FuneralMemberDefaults(19, 3, 2, 0, "", "Yes");
    EXPECT_EQ(adult.Education, 0);
    EXPECT_EQ(adult.MaritalStatus, 0);
    EXPECT_EQ(adult.Occupation, 5);
    EXPECT_TRUE(adult.SetSelfEmployedNo);
    EXPECT_FALSE(adult.SetTobaccoNo) << "a captured answer stays";
    // The captured occupation 4 is not overwritten; 0 here says there is no default to apply.
    EXPECT_EQ(FuneralMemberDefaults(19, 0, 0, 4, "No", "No").Occupation, 0);
}

TEST(LifeSelection, AFuneralMemberAboveEighteenNextBirthdayTakesTheAdultsDefaults) {
    // Nothing captured: only a member above 18 next birthday gets occupation 5 and "No" twice.
    struct Case {
        int age;
        int occupation;
        bool answersNo;
    } const cases[] = {{8, 0, false}, {17, 0, false}, {18, 0, false}, {19, 5, true}, {45, 5, true}};
    // The ages 18 and 19 stand side by side so that a limit shifted by one fails. The interactive
    // option, education and marital status must stay the same across the limit; only the
    // occupation and the two answers change.
    for (const Case& c : cases) {
        const TFuneralMemberDefaults d = FuneralMemberDefaults(c.age, 0, 0, 0, "", "");
        EXPECT_EQ(d.Occupation, c.occupation) << c.age;
        EXPECT_EQ(d.SetSelfEmployedNo, c.answersNo) << c.age;
        EXPECT_EQ(d.SetTobaccoNo, c.answersNo) << c.age;
        EXPECT_EQ(d.InteractiveOption, 2) << c.age;
        EXPECT_EQ(d.Education, 1) << c.age;
        EXPECT_EQ(d.MaritalStatus, 1) << c.age;
    }
}

// Each code listens to its own condition: WBOL to the first flag, WDLI to the second, WROL to the
// "Yes" in the last argument. The first flag that excludes the client for WBOL does nothing for
// WDLL. The lower-case "wbol" shows that case is ignored.
TEST(LifeSelection, TheRiderPickerLeavesOutTheOwnClientForTheseRiders) {
    EXPECT_TRUE(ExcludeOwnClientFromRiderPicker(true, false, "wbol", "No"));
    EXPECT_FALSE(ExcludeOwnClientFromRiderPicker(false, false, "WBOL", "No"));
    EXPECT_TRUE(ExcludeOwnClientFromRiderPicker(false, true, "WDLI", ""));
    EXPECT_FALSE(ExcludeOwnClientFromRiderPicker(true, false, "WDLL", ""));
    EXPECT_TRUE(ExcludeOwnClientFromRiderPicker(false, false, "WROL", "Yes"));
    EXPECT_FALSE(ExcludeOwnClientFromRiderPicker(false, false, "WROI", "No"));
}

// The two combos differ on an empty list: the term type combo stays enabled with 0 rows, the
// tapering combo does not. Both are disabled with one row, and the tapering rule then asks for
// that row to be taken. Without a term type even three tapering rows are neither offered nor
// taken.
TEST(RiderRules, TermTypeAndTaperingCombosTakeALoneChoice) {
    EXPECT_FALSE(TermTypeComboEnabled(1));
    EXPECT_TRUE(TermTypeComboEnabled(2));
    EXPECT_TRUE(TermTypeComboEnabled(0));
    const struct {
        bool TermType;
        int Rows;
        bool Enabled, Take;
    } rows[] = {{false, 3, false, false}, {true, 0, false, false}, {true, 1, false, true}, {true, 2, true, false}};
    for (const auto& r : rows) {
        const TTaperingChoice c = TaperingChoice(r.TermType, r.Rows);
        EXPECT_EQ(c.Enabled, r.Enabled) << r.Rows;
        EXPECT_EQ(c.TakeOnlyRow, r.Take) << r.Rows;
    }
}

TEST(RiderRules, ANewRiderNeedsTheEditorOnlyWhereAChoiceIsLeft) {
    // The braces fill the struct by position. Swapping two of the bools would still compile and
    // quietly test another case.
    const auto facts = [](int types, bool tapers, int rows, bool waiver, bool templ, bool future) {
        return TNewRiderFacts{types, tapers, rows, waiver, templ, future};
    };
    const struct {
        const char* What;
        TNewRiderFacts Facts;
        // Editor and Complete are no opposites: a rider with future cover is complete and still
        // opens the editor.
        bool Editor, Complete, OnCurrentLife;
    } rows[] = {
        {"one type, no tapering", facts(1, false, 0, false, false, false), false, true, false},
        {"two types", facts(2, false, 0, false, false, false), true, false, false},
        {"no type", facts(0, false, 0, false, false, false), true, false, false},
        {"one tapering row", facts(1, true, 1, false, false, false), false, true, false},
        {"no tapering rows", facts(1, true, 0, false, false, false), true, false, false},
        {"two tapering rows", facts(1, true, 2, false, false, false), true, false, false},
        {"waiver", facts(1, false, 0, true, false, false), true, false, false},
        {"waiver on a template", facts(1, false, 0, true, true, false), false, true, true},
        {"future cover", facts(1, false, 0, false, false, true), true, true, false},
    };
    // Exactly one term type, and one row if it tapers, leaves nothing to choose; 0 needs the
    // editor just as 2 does. A waiver needs it too, unless it is on a template, where it goes on
    // the current life.
    for (const auto& r : rows) {
        const TNewRiderPlan p = PlanNewRider(r.Facts);
        EXPECT_EQ(p.NeedsEditor, r.Editor) << r.What;
        EXPECT_EQ(p.Complete, r.Complete) << r.What;
        EXPECT_EQ(p.PutOnCurrentLife, r.OnCurrentLife) << r.What;
    }
}

TEST(RiderRules, LongevityPartnerAndCancelledPicks) {
    EXPECT_TRUE(ShowLongevityQuickAdd(0, true, true));
    EXPECT_FALSE(ShowLongevityQuickAdd(65, true, true));
    EXPECT_FALSE(ShowLongevityQuickAdd(0, false, true));
    EXPECT_FALSE(ShowLongevityQuickAdd(0, true, false));
    // Nothing happens while the code stays the same, or when the first argument is false. On a
    // change from DALF to DALT the last argument decides: LDLT renames the partner, an empty text
    // removes it.
    EXPECT_EQ(LongevityPartnerAction(true, "DALF", "DALF", "LDLF"), TPartnerAction::None);
    EXPECT_EQ(LongevityPartnerAction(false, "DALF", "DALT", "LDLT"), TPartnerAction::None);
    EXPECT_EQ(LongevityPartnerAction(true, "DALF", "DALT", "LDLT"), TPartnerAction::Rename);
    EXPECT_EQ(LongevityPartnerAction(true, "DALF", "DALT", ""), TPartnerAction::Remove);
    // Removal needs a real picked life, different from the benefit's own, with all three flags
    // off. "-1" and the empty text stand for no life, and each flag alone is enough to keep life
    // 3.
    EXPECT_TRUE(CancelRemovesPickedLife("3", "2", false, false, false));
    EXPECT_FALSE(CancelRemovesPickedLife("3", "2", true, false, false)) << "a life that existed stays";
    EXPECT_FALSE(CancelRemovesPickedLife("2", "2", false, false, false)) << "the benefit's own life stays";
    EXPECT_FALSE(CancelRemovesPickedLife("-1", "2", false, false, false));
    EXPECT_FALSE(CancelRemovesPickedLife("", "2", false, false, false));
    EXPECT_FALSE(CancelRemovesPickedLife("3", "2", false, true, false));
    EXPECT_FALSE(CancelRemovesPickedLife("3", "2", false, false, true));
}

}  // namespace
}  // namespace vx::benefits
