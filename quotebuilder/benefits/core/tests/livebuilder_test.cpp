// The benefit page without a widget: its settings file, the rows of a section, the row
// identifiers, the totals texts and the pick lists with their search.
#include <gtest/gtest.h>

#include <cstdlib>

#include "quotebuilder/benefits/core/livebuilder.h"

namespace vx::benefits {
namespace {

// Sample settings that the tests read in place of a file, from which the benefit page's sections,
// rows, defaults and pick lists are worked out. A brokerage code becomes a profile prefix, the
// prefix picks the sections, and a section's showcase codes and group number decide the rows
// drawn. Many entries are odd on purpose: a blank showcase code, a section name that leads
// nowhere, a group key that ends the list. Expected values below are tied to these lines, so a
// change here can shift several tests.
const char* const Settings = R"(
[PROFILES]
BRK1=anything

[BENEFITGROUPS]
WDLS=0
WDFB=0
WTRM=0
DALF=1
CRIT=3
INCM=2

[SECTIONS]
0=Life
1=Disability

[SECTION-0]
SHOWCASEBENEFITS=WDLS, ,WDFB,WXXX

[SECTION-1]
SHOWCASEBENEFITS=DALF

[BRK1-SECTIONS]
5=Own

[BRK1-SECTION-5]
SHOWCASEBENEFITS=WDFB

[DEFAULTS]
BENEFITS0=WDLS,WTRM
DEFAULTSECTIONNAME0=LIFE-A
BENEFITS1=WTRM
DEFAULTSECTIONNAME1=LIFE-B
BENEFITS2=CRIT
DEFAULTSECTIONNAME2=NOWHERE
BENEFITS3=CRIT
DEFAULTSECTIONNAME3=LIFE-B
BENEFITS4=55AA
BENEFITS5=INCM
DEFAULTSECTIONNAME5=LIFE-A

[DEFAULT-BASE]
funding_option= STLV
waiting_period=1

[LIFE-A]
waiting_period= 3

[LIFE-B]
waiting_period=6
guarantee_option=G1

[RIDER-DEFAULTS]
BENEFITS0=DALF
RIDERDEFAULTSECTIONNAME0=RIDER-A

[RIDER-A]
WAITING_PERIOD=3
)";

// Parses the text anew on each call, so no test can see a change made by another.
TBenefitBuilderSettings Sample() { return TBenefitBuilderSettings::FromText(Settings); }

// The profile name is a prefix with its hyphen, so "BRK1-" leads straight to [BRK1-SECTIONS] and
// [BRK1-SECTION-5]. A code not listed under [PROFILES] gets the empty prefix and with it the
// common sections.
TEST(LiveBuilderSettings, AListedBrokerageReadsItsOwnSectionsAndAnyOtherTheCommonOnes) {
    const auto s = Sample();
    EXPECT_EQ(s.ProfileName("BRK1"), "BRK1-");
    EXPECT_EQ(s.ProfileName("BRK2"), "");
    EXPECT_EQ(s.ProfileName(""), "");
    EXPECT_EQ(s.Sections("BRK1-"), std::vector<int>{5});
    EXPECT_EQ(s.Sections(""), (std::vector<int>{0, 1}));
    EXPECT_EQ(s.ShowcaseBenefits("BRK1-", 5), std::vector<std::string>{"WDFB"});
    // The blank between the commas is dropped, but the unknown WXXX is kept; whether a code is
    // offered is settled later by SectionRows.
    EXPECT_EQ(s.ShowcaseBenefits("", 0), (std::vector<std::string>{"WDLS", "WDFB", "WXXX"}));
}

// A missing file must not throw. The group is -1 and not 0, since 0 is a real group in these
// settings.
TEST(LiveBuilderSettings, AMissingFileReadsAsNoSectionsAndNoGroups) {
    const TBenefitBuilderSettings none("/nonexistent/bbuilder.ini");
    EXPECT_TRUE(none.Sections("").empty());
    EXPECT_EQ(none.BenefitGroup("WDLS"), -1);
    EXPECT_EQ(none.ProfileName("BRK1"), "");
}

TEST(LiveBuilderSettings, ASectionKeyThatIsNoNumberFailsTheDrawing) {
    const auto s = TBenefitBuilderSettings::FromText("[SECTIONS]\nabc=1\n");
    // The text itself loads; the bad key is met only when the sections are asked for, so the
    // exception surfaces there.
    EXPECT_THROW(s.Sections(""), EConvertError);
}

TEST(LiveBuilderSettings, DefaultsComeFromTheBaseAndTheFirstGroupHoldingTheCode) {
    const auto s = Sample();
    const auto life = s.BenefitDefaults("", "WDLS", false);
    EXPECT_TRUE(life.Found);
    EXPECT_TRUE(life.Messages.empty());
    // The columns are an ordered list that may name one column twice. waiting_period comes as 1
    // from the base and then as 3 from LIFE-A, so applying them in order ends on 3; reordering
    // would bring back the base value.
    EXPECT_EQ(life.Columns,
              (TColumnValues{{"funding_option", "STLV"}, {"waiting_period", "1"}, {"waiting_period", "3"}}));
    // With the last argument true the base is left out and only the group's own columns remain.
    EXPECT_EQ(s.BenefitDefaults("", "WDLS", true).Columns, (TColumnValues{{"waiting_period", "3"}}));

    // The first group that names no section says so and the next one applies.
    const auto crit = s.BenefitDefaults("", "CRIT", false);
    EXPECT_TRUE(crit.Found);
    // The assertion stops the test before element 0 of an empty list is read. A message can come
    // together with Found, so it does not mean that no defaults were given.
    ASSERT_EQ(crit.Messages.size(), 1u);
    EXPECT_EQ(crit.Messages[0],
              "The default value section for this benefit has not been specified. Please check that. NOWHERE");

    // A code without a group gets the base only; a group key of "55AA" ends the groups.
    const auto funeral = s.BenefitDefaults("", "WDFB", false);
    // Found speaks of the group alone: it is false here although the two base columns,
    // funding_option and waiting_period, are returned.
    EXPECT_FALSE(funeral.Found);
    EXPECT_EQ(funeral.Columns.size(), 2u);
    EXPECT_FALSE(s.BenefitDefaults("", "INCM", false).Found);

    // A profile without a defaults section of its own does not fall back to the common one; it
    // gets no columns, not even the base, and one message.
    const auto none = s.BenefitDefaults("BRK1-", "WDLS", false);
    EXPECT_FALSE(none.Found);
    EXPECT_TRUE(none.Columns.empty());
    EXPECT_EQ(none.Messages, std::vector<std::string>{"No default values has been specified. Please check that."});
}

// Riders have their own group list in [RIDER-DEFAULTS]. The column name comes back in the upper
// case it has in the settings, so a caller cannot count on lower case.
TEST(LiveBuilderSettings, ARiderGroupNeverHoldsAnEmptyCode) {
    const auto s = Sample();
    EXPECT_EQ(s.RiderDefaults("", "DALF", true).Columns, (TColumnValues{{"WAITING_PERIOD", "3"}}));
    EXPECT_FALSE(s.RiderDefaults("", "", true).Found);
}

// Here the last group wins, unlike in BenefitDefaults, which takes the first usable one. WTRM is
// in groups 0 and 1, so its waiting period goes from 1 in the base to 3 and ends at 6. WDLS is
// only in group 0 and therefore gets no guarantee_option from LIFE-B.
TEST(LiveBuilderSettings, TheLastGroupHoldingTheCodeGivesItsDefault) {
    const auto s = Sample();
    EXPECT_EQ(s.GetBenefitDefault("", "WTRM", "waiting_period"), "6");  // LIFE-A, then LIFE-B
    EXPECT_EQ(s.GetBenefitDefault("", "WDLS", "waiting_period"), "3");
    EXPECT_EQ(s.GetBenefitDefault("", "WDLS", "guarantee_option"), "");
    EXPECT_EQ(s.GetBenefitDefault("", "WTRM", "guarantee_option"), "G1");
    EXPECT_EQ(s.GetBenefitDefault("", "WDFB", "funding_option"), "STLV");
    EXPECT_EQ(s.GetBenefitDefault("BRK1-", "WDLS", "funding_option"), "");
}

// The tag must survive the round trip, as the parsed parts are all that tells a row's benefit and
// rider. The benefit -1 marks an offered row, and an empty rider part a row that is no rider.
TEST(LiveBuilderRows, IdentifiersNameTheBenefitAndTheRider) {
    EXPECT_EQ(OfferedTag("WDLS"), "WDLS=-1");
    EXPECT_EQ(BenefitTag("WDLS", 2), "WDLS=2");
    EXPECT_EQ(RiderTag("DALF", 2, 1), "DALF=2,1");
    const TRowTag rider = ParseRowTag("DALF=2,1");
    EXPECT_EQ(rider.Code, "DALF");
    EXPECT_EQ(rider.Benefit, "2");
    EXPECT_EQ(rider.Rider, "1");
    const TRowTag offered = ParseRowTag("WDLS=-1");
    EXPECT_EQ(offered.Benefit, "-1");
    EXPECT_EQ(offered.Rider, "");
}

TEST(LiveBuilderRows, ASectionShowsOfferedShowcaseBenefitsThenTheOthersOfItsGroup) {
    const auto s = Sample();
    const std::vector<std::string> offered{"WDLS", "WDFB", "WTRM", "DALF"};
    // Positions and numbers differ on purpose: the first WDLS is at index 1 but has number 2, so
    // mixing them up shows in the checks below.
    const std::vector<TBenefitOnQuote> benefits{
        {"WTRM", 1, false, {}},
        {"WDLS", 2, false, {{"DALF", 1}, {"WBOL", 2}}},
        {"WDLS", 3, false, {}},
        {"WTRM", 4, true, {}},  // linked: only ever drawn as a showcase benefit
        {"DALF", 5, false, {}},
    };
    // Showcase codes come first in their listed order, each benefit followed at once by its
    // riders: WDLS 2 with two riders, then WDLS 3, then WDFB. The rest of group 0 follows, which
    // is WTRM 1; the linked WTRM 4 is left out.
    const auto rows = SectionRows(s, "", 0, offered, benefits);
    std::vector<std::string> tags;
    for (const auto& r : rows) tags.push_back(r.TagString);
    // WXXX is not offered: no row. WDFB is offered and not on the quote: an offered row.
    EXPECT_EQ(tags, (std::vector<std::string>{"WDLS=2", "DALF=2,1", "WBOL=2,2", "WDLS=3", "WDFB=-1", "WTRM=1"}));
    EXPECT_EQ(rows[1].Kind, TRowKind::Rider);
    // The row holds the index in the benefits list, while its tag "DALF=2,1" holds the number. The
    // rider index works the same way: WBOL is at 1 and its tag ends in 2.
    EXPECT_EQ(rows[1].Benefit, 1);
    EXPECT_EQ(rows[2].Rider, 1);
    EXPECT_EQ(rows[4].Kind, TRowKind::Offered);
    EXPECT_EQ(rows[4].Benefit, -1);

    // A benefit outside the section's showcase and group is not drawn there.
    const auto disability = SectionRows(s, "", 1, offered, benefits);
    ASSERT_EQ(disability.size(), 1u);
    EXPECT_EQ(disability[0].TagString, "DALF=5");
}

// The text is trimmed before the note is cut, so the blank in front of the hyphen stays at the end
// of "Term cover ". Only the first note goes, whatever its case; of two notes the second is left,
// with two blanks before it.
TEST(LiveBuilderRows, RowTextsLoseTheTaperingNoteAndRidersShowTheirCode) {
    EXPECT_EQ(BenefitRowText("  Term cover - no tapering"), "Term cover ");
    EXPECT_EQ(BenefitRowText("Term cover - No Tapering - No Tapering"), "Term cover  - No Tapering");
    EXPECT_EQ(BenefitRowText(" Funeral "), "Funeral");
    EXPECT_EQ(RiderRowText("Disability", "DALF"), "Disability (DALF)");
}

TEST(LiveBuilderTotals, TheTotalsNeedEveryBenefitPricedAndInsured) {
    // The currency sign, its place and the thousand separator are set here because the expected
    // texts spell them out.
    TFormatSettings fs;
    fs.CurrencyString = "R";
    fs.CurrencyFormat = 2;
    fs.ThousandSeparator = ' ';
    // 120.50 + 79.25 = 199.75; with the policy fee 15 and value adds 5.30: 220.05.
    // Insured 1 000 000 + 500 000.
    const auto all = TotalsTexts({{120.50, 1000000}, {79.25, 500000}}, 15, 5.30, fs);
    EXPECT_EQ(all.Top, "Total cost (Including policy fee): R 220.05");
    EXPECT_EQ(all.BottomPremium, "R 199.75");
    EXPECT_EQ(all.BottomSumAssured, "R 1 500 000");

    // One benefit without figures blanks all the sums. A partial 120.50 would read as the price of
    // the whole quote.
    const auto some = TotalsTexts({{120.50, 1000000}, {0, 0}}, 15, 5.30, fs);
    EXPECT_EQ(some.Top, "Total cost: (not all benefits calculated)");
    EXPECT_EQ(some.BottomPremium, "");
    EXPECT_EQ(some.BottomSumAssured, "");

    // An empty list has no unpriced benefit in it, so it needs a case of its own; otherwise the
    // fee of 15 would appear as a total cost.
    const auto none = TotalsTexts({}, 15, 0, fs);
    EXPECT_EQ(none.Top, "Total cost: (not all benefits calculated)");
    EXPECT_EQ(none.BottomPremium, "");
}

// The text is cut at the first colon and then trimmed, so " a : b : c" gives "a". A colon in first
// place is no cut, since nothing would be left to show.
TEST(LiveBuilderPickLists, TrimAtColonKeepsALeadingColon) {
    const struct {
        const char* In;
        const char* Out;
    } rows[] = {
        {"Disability: lump sum", "Disability"}, {":leading", ":leading"}, {"none", "none"},
        {" a : b : c", "a"},                     {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(TrimAtColon(r.In), r.Out) << r.In;
}

// GoogleTest builds a new fixture object for each test, so the settings and codes below start
// fresh every time.
class PickLists : public ::testing::Test {
protected:
    TBenefitBuilderSettings settings_ = Sample();
    // The order here is the offered order that the lists must keep. The texts carry a tail such as
    // "___M" that must not reach the user, and NOGR is missing from [BENEFITGROUPS] on purpose.
    std::vector<std::pair<std::string, std::string>> codes_{
        {"WDLS", "Term cover___M"}, {"WTRM", " Term life ___M"}, {"WDFB", "Funeral cover___M"},
        {"DALF", "Disability: lump sum___A"}, {"CRIT", "Critical cover___A"}, {"NOGR", "Term loose___M"},
    };
    // Made from the addresses of the two members, so a source must not outlive its fixture.
    TPickSource Source() const { return {&settings_, &codes_}; }
    // Reduces the items to their codes, so that one comparison checks both content and order.
    static std::vector<std::string> Codes(const std::vector<TPickItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.Code);
        return out;
    }
};

// The order follows the offered codes and not the settings, where WDFB stands before WTRM. Group 2
// holds only INCM, which is not offered, so its list is empty.
TEST_F(PickLists, AGroupListsItsCodesInOfferedOrder) {
    const auto life = PickItems(Source(), 0, false);
    EXPECT_EQ(Codes(life), (std::vector<std::string>{"WDLS", "WTRM", "WDFB"}));
    EXPECT_EQ(life[1].Text, "Term life");
    const auto riders = PickItems(Source(), 1, true);
    ASSERT_EQ(riders.size(), 1u);
    EXPECT_EQ(riders[0].Text, "Disability");
    EXPECT_TRUE(PickItems(Source(), 2, false).empty());
}

// Case is ignored, so "term" finds "Term cover" and "Term life". An empty search text matches the
// whole group instead of nothing.
TEST_F(PickLists, ASearchStaysInTheTickedGroupWhileItHasMatches) {
    const auto term = SearchPickList(Source(), 0, "term");
    EXPECT_EQ(term.Group, 0);
    EXPECT_EQ(Codes(term.Items), (std::vector<std::string>{"WDLS", "WTRM"}));
    const auto all = SearchPickList(Source(), 0, "");
    EXPECT_EQ(Codes(all.Items), (std::vector<std::string>{"WDLS", "WTRM", "WDFB"}));
}

// Group 0 has no match for "LUMP", so the search moves to DALF and reports its group 1 for the
// page to tick. Starting at -1, with no group ticked, works the same way and finds CRIT in group
// 3.
TEST_F(PickLists, ASearchWithoutMatchesJumpsToTheFirstMatchingCodesGroup) {
    const auto jumped = SearchPickList(Source(), 0, "LUMP");
    EXPECT_EQ(jumped.Group, 1);
    ASSERT_EQ(jumped.Items.size(), 1u);
    EXPECT_EQ(jumped.Items[0].Text, "Disability: lump sum");  // search results keep the whole text
    const auto unticked = SearchPickList(Source(), -1, "critical");
    EXPECT_EQ(unticked.Group, 3);
    EXPECT_EQ(Codes(unticked.Items), std::vector<std::string>{"CRIT"});

    // A code without a group is found by no search.
    const auto loose = SearchPickList(Source(), 3, "LOOSE");
    EXPECT_TRUE(loose.Items.empty());
    // NOGR contains the text but has no group to jump to, so even the ticked group 3 is given up
    // for -1.
    EXPECT_EQ(loose.Group, -1);

    const auto nothing = SearchPickList(Source(), -1, "zzz");
    // With no group ticked and no match the result says that nothing was redrawn.
    EXPECT_FALSE(nothing.Redrawn);
}

// Reads a real bbuilder.ini from the folder named in VX_SHIPPED_DIR, so it depends on the test
// environment as well as on the code. It ties the file to sections 0 and 1 and to a default group
// for WDLS.
TEST(LiveBuilderSettings, TheShippedFileHasDefaultsForEveryShowcaseBenefitsGroup) {
    const char* folder = std::getenv("VX_SHIPPED_DIR");
    // Must stop the test here, because building a std::string from a null pointer is undefined
    // behaviour.
    ASSERT_NE(folder, nullptr) << "VX_SHIPPED_DIR is not set";
    const TBenefitBuilderSettings shipped(std::string(folder) + "/bbuilder.ini");
    EXPECT_EQ(shipped.Sections(""), (std::vector<int>{0, 1}));
    EXPECT_TRUE(shipped.BenefitDefaults("", "WDLS", false).Found);
    EXPECT_FALSE(shipped.BenefitDefaults("", "WDFB", false).Found);
    // A benefit without a group is a normal case and gives no message; one here would mean that
    // the defaults themselves could not be found.
    EXPECT_TRUE(shipped.BenefitDefaults("", "WDFB", false).Messages.empty());
}

}  // namespace
}  // namespace vx::benefits
