// Section 4's completion and lock over the priced sample quote: what a tele-underwritten
// and a locally underwritten life count, the quote's own answers written before the
// count, the method, the medical history's part, and the lock by status.
#include "application/sections/window/framesection4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "application/sections/window/tests/sectionfixture.h"
#include "application/sections/window/validationsectionhelpers.h"

namespace vx::sections::testing {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;

// Fixture with one hosted frame, filled for the quote's selected life before each test starts. The
// tests write answers under keys that begin with that life's number, run the count, and read what
// it reported from messages_, which the base class keeps.
class Section4Completion : public TSectionScreenTest {
protected:
    void SetUp() override {
        TSectionScreenTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the frame would be built on a quote that was not made ready.
        if (HasFatalFailure()) return;
        frame_ = new TframeSection4;
        Host(frame_);
        frame_->InitializeFrame(Init());
        seq_ = quote_.LifeAssuredSeqNo();
        frame_->PopulateSection4FromDataEntity(seq_);
    }
    std::vector<std::string> Messages() const { return messages_.Items(); }
    bool Says(const std::string& text) const {
        const auto m = Messages();
        return std::find(m.begin(), m.end(), text) != m.end();
    }
    // Matches on a part of the text, for messages that differ by a question number.
    std::size_t CountContaining(const std::string& part) const {
        const auto m = Messages();
        return static_cast<std::size_t>(
            std::count_if(m.begin(), m.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; }));
    }
    // The hints of a page's required controls.
    std::vector<std::string> HintsOf(const char* code) {
        // Names that have no control in this frame are skipped, so the list can come back empty.
        std::vector<std::string> out;
        for (const std::string& n : TApplicationUIHelper::FindRequiredValues(code, ""))
            if (QWidget* w = FindControl<QWidget>(frame_, QString::fromStdString(n)))
                out.push_back(ControlHint(w).toStdString());
        return out;
    }
    TframeSection4* frame_ = nullptr;
    std::string seq_;
};

TEST_F(Section4Completion, ATeleLifeCountsOnlyItsFirstPagesTheTeleTimeAndTheMethod) {
    App().SetValues(seq_ + "_rbSection4TeleUnderwritingOption", "TRUE");
    FindControl<controls::TKRadioButton>(frame_, "rbSection4TeleUnderwritingOption")->setChecked(true);
    // An empty time is the gap that the first message below reports; with a time stored that
    // message would have no cause.
    App().SetValues("TELE_" + seq_, "");
    const float pct = frame_->PercentageComplete(seq_, TRolePlayerKind::cLife);
    EXPECT_LT(pct, 100);
    EXPECT_TRUE(Says("Please select a date and time for the tele interview."));
    EXPECT_FALSE(Says("Please select an underwriting method."));
    EXPECT_EQ(CountContaining("section 4G"), 0u);
    for (const char* code : {"SECTION4E", "SECTION4F", "SECTION4H"})
        for (const std::string& hint : HintsOf(code)) EXPECT_FALSE(Says(hint)) << code << ": " << hint;
    // An empty list would make front() undefined, so this check has to come before the next line.
    EXPECT_FALSE(HintsOf("SECTION4B").empty());
    EXPECT_TRUE(Says(HintsOf("SECTION4B").front()));
}

TEST_F(Section4Completion, ALocalLifeCountsEveryPageTheMedicalHistoryAndItsOwnRules) {
    App().SetValues(seq_ + "_rbSection4localUnderWritingOption", "TRUE");
    App().SetValues(seq_ + "_cbSection4EWeightChange", "1");
    App().SetValues(seq_ + "_cbSection4EMajorIllness", "1");
    quote_.SetLifeAssuredUsedTobacco("No");
    // Metres here and centimetres in the answers: 1.8 becomes "180" under both height keys, while
    // the weight of 82 is written as it stands.
    quote_.SetLifeAssuredHeight(1.8);
    quote_.SetLifeAssuredWeight(82);
    frame_->PercentageComplete(seq_, TRolePlayerKind::cLife);
    // The quote's own answers were written first.
    EXPECT_EQ(App().Values(seq_ + "_cbSection4ESmoking"), "0");
    // These hold only if PercentageComplete wrote to the store, since the test sets the height on
    // the quote alone.
    EXPECT_EQ(App().Values(seq_ + "_txtSection4E4Heigth"), "180");
    EXPECT_EQ(App().Values(seq_ + "_txtBMIHeigth"), "180");
    EXPECT_EQ(App().Values(seq_ + "_txtSection4E4Weight"), "82");
    EXPECT_EQ(App().Values(seq_ + "_txtSection4ATravel"), "0");
    const std::string smokingHint = ControlHint(FindControl<QWidget>(frame_, "cbSection4ESmoking")).toStdString();
    EXPECT_FALSE(Says(smokingHint));
    EXPECT_TRUE(Says("Please indicate why your weight changed by more than 5 kg during the last year."));
    EXPECT_TRUE(Says("Please answer section 4E questions for hereditary disorder or major illnesses."));
    // One message for each medical question still open, 16 in all; the next check shows that the
    // numbering reaches 16.
    EXPECT_EQ(CountContaining("of section 4G."), 16u);
    EXPECT_TRUE(Says("Please answer question 16 of section 4G."));

    // A reason, a disorder, every medical question answered "No".
    App().SetValues(seq_ + "_chkSection4EDiet", "TRUE");
    App().SetValues(seq_ + "_chkSection4EDisorderBreastCancer", "TRUE");
    for (int q = 1; q <= 16; ++q) App().SetValues(seq_ + "_4Gvalue_" + std::to_string(q), "0");
    // Without this the first count's messages would still be in the list and the checks for their
    // absence would fail.
    messages_.Clear();
    frame_->PercentageComplete(seq_, TRolePlayerKind::cLife);
    EXPECT_FALSE(Says("Please indicate why your weight changed by more than 5 kg during the last year."));
    EXPECT_FALSE(Says("Please answer section 4E questions for hereditary disorder or major illnesses."));
    EXPECT_EQ(CountContaining("section 4G"), 0u);
    // An "Other" disorder ticked on the page without its description.
    FindControl<QCheckBox>(frame_, "chkSection4EDisorderOther2")->setChecked(true);
    messages_.Clear();
    frame_->PercentageComplete(seq_, TRolePlayerKind::cLife);
    EXPECT_EQ(CountContaining("Description seems to be missing."), 1u);
}

TEST_F(Section4Completion, NoMethodChosenIsAGapAndTheAverageRunsOverTheLives) {
    messages_.Clear();
    frame_->PercentageComplete(seq_, TRolePlayerKind::cLife);
    EXPECT_TRUE(Says("Please select an underwriting method."));
    // Every life with main benefits is listed and counted once.
    const float average = frame_->UpdatePercentages();
    // An average over no lives would be 0 divided by 0, which is not a number, so this shows that
    // at least one life was counted.
    EXPECT_FALSE(std::isnan(average));
    EXPECT_GE(average, 0);
    EXPECT_LT(average, 100);
}

TEST_F(Section4Completion, ALockedStatusKeepsThePracticeTelephoneOpenUntilSubmission) {
    // One row of the lock table: the two statuses, whether the page is closed, and whether the
    // practice telephone can still be typed in. Quote status 5 or life status 3 closes the page
    // but not the telephone; quote status 6 or 7 closes both.
    struct TCase {
        int QuoteStatus;
        int LifeStatus;
        bool Locked;
        bool Telephone;
    };
    for (const TCase& c : {TCase{0, 0, false, true}, TCase{5, 0, true, true}, TCase{0, 3, true, true},
                           TCase{6, 0, true, false}, TCase{7, 0, true, false}}) {
        frame_->PopulateSection4FromDataEntity(seq_);
        // The row before may have left controls disabled, so they are opened again before the lock
        // is applied for this row's statuses.
        TValidationSectionHelpers::EnableAll(frame_);
        quote_.SetQuoteStatus(c.QuoteStatus);
        // A life status of 0 is stored as an empty value, not as "0".
        App().SetValues("QUOTESTATUS_" + seq_, c.LifeStatus ? std::to_string(c.LifeStatus) : "");
        frame_->DisableAllControls();
        // Names the failing row in the output, for example "5/0".
        const std::string at = std::to_string(c.QuoteStatus) + "/" + std::to_string(c.LifeStatus);
        EXPECT_EQ(FindControl<QWidget>(frame_, "txtSection4AMainDuties")->isEnabled(), !c.Locked) << at;
        EXPECT_EQ(FindControl<QWidget>(frame_, "txtSection4FDoctor")->isEnabled(), !c.Locked) << at;
        EXPECT_EQ(FindControl<QWidget>(frame_, "rbSection4TeleUnderwritingOption")->isEnabled(), !c.Locked) << at;
        EXPECT_EQ(FindControl<QWidget>(frame_, "txtSection4FTelephone")->isEnabled(), c.Telephone) << at;
    }
}

}  // namespace
}  // namespace vx::sections::testing
