// Section 4 over the priced sample quote, driven as an adviser would: every page
// saved and loaded again, the option-policy plan, the method choice, the field checks
// and the body-mass ranges, the smoking rule, the practice telephone with its change
// log, and the family rows.
#include "application/sections/window/framesection4.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include "app/controls/window/windowutils.h"
#include "application/sections/core/section4form.h"
#include "application/sections/window/tests/sectionfixture.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"

namespace vx::sections::testing {
namespace {

using section4form::TKind;
using section4form::TPage;
using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;

// Drives one TframeSection4 through the widgets an adviser would use and reads results from the
// store, the quote and the recorded messages. Open must run first, because Populate, Page and C
// all dereference frame_, which is null until then. Stored and Populate use the life selected at
// the moment of the call, so selecting another life redirects both.
class Section4Screen : public TSectionScreenTest {
protected:
    TframeSection4& Open() {
        frame_ = new TframeSection4;
        Host(frame_);
        frame_->InitializeFrame(Init());
        return *frame_;
    }
    // The sequence number is read afresh on each call, so calling this again after
    // SelectLifeAssured loads the other life into the same frame.
    void Populate() { frame_->PopulateSection4FromDataEntity(quote_.LifeAssuredSeqNo()); }
    // Answers are keyed by life first and control second, sequence number + "_" + control name.
    // The tele entries used further down are the other way round, with the prefix before the
    // sequence number.
    std::string Stored(const std::string& name) { return App().Values(quote_.LifeAssuredSeqNo() + "_" + name); }
    QString Page() { return frame_->TabControlSection4SubQuestions()->currentWidget()->objectName(); }
    template <class T = QWidget>
    T* C(const char* name) {
        // The default QWidget type is enough for checks on enabled or hidden state; callers name
        // the concrete class when they need its text, index or tick.
        return FindControl<T>(frame_, name);
    }
    TframeSection4* frame_ = nullptr;
};

// A value each control of the table can hold, kept in the store as the form keeps it.
std::string SampleText(const section4form::TControlSpec& c, int n) {
    // Long digit fields take a prefix of the ten digits: a limit of 5 gives "01234". The leading
    // zero also shows that the value is kept as text and not as a number.
    if (c.Kind == TKind::Digits && c.MaxLength >= 5) return std::string("0123456789").substr(0, c.MaxLength);
    // 10 + n % 80 stays between 10 and 89, so the text has two digits and no leading zero. A limit
    // of 1 keeps the first of them: n = 25 gives 35, cut to "3".
    if (c.Kind == TKind::Digits) return std::to_string(10 + n % 80).substr(0, static_cast<std::size_t>(c.MaxLength));
    if (c.Kind == TKind::Letters) return "Doctor Who";
    // The position in the table makes the text unique, so an answer loaded into the wrong
    // free-text field shows up as a mismatch.
    return "Answer " + std::to_string(n);
}

TEST_F(Section4Screen, EveryPageIsSavedUnderTheLifeAndLoadsBack) {
    // Must be set before Populate: with "No" the page forces the smoking list to its first entry
    // and disables it, and the sample index chosen below would not hold.
    quote_.SetLifeAssuredUsedTobacco("Yes");
    Open();
    Populate();
    // Everything enabled, as the dependency rules would leave it for "Yes" answers.
    for (TPage p : {TPage::P4A, TPage::P4B, TPage::P4C, TPage::Method, TPage::P4E, TPage::P4F, TPage::P4H})
        TValidationSectionHelpers::EnableAll(frame_->PageControls(p));
    int n = 0;
    std::map<std::string, std::string> expected;
    for (const section4form::TControlSpec& c : section4form::Controls()) {
        // Counts notes as well, so n is the control's place in the table whatever its kind.
        ++n;
        const std::string name = c.Name;
        if (c.Kind == TKind::Combo) {
            auto* combo = C<QComboBox>(c.Name);
            // Takes the third entry, or the last one in a shorter list: two entries give index 1,
            // five give index 2.
            combo->setCurrentIndex(std::min(2, combo->count() - 1));
            // The store keeps the index as text, not the caption, so reordering a list would
            // change the meaning of answers already saved.
            expected[name] = std::to_string(combo->currentIndex());
        } else if (c.Kind == TKind::Check) {
            C<QCheckBox>(c.Name)->setChecked(true);
            expected[name] = "TRUE";
        } else if (c.Kind == TKind::Radio) {
            // Local underwriting is the one radio button switched on, and it is what lets Next on
            // the method page lead to 4E. The others are expected as an empty string, since an
            // unticked button is not stored as "FALSE".
            if (name == "rbSection4localUnderWritingOption") C<QRadioButton>(c.Name)->setChecked(true);
            expected[name] = name == "rbSection4localUnderWritingOption" ? "TRUE" : "";
        } else if (c.Kind != TKind::Note) {
            C<QLineEdit>(c.Name)->setText(QString::fromStdString(SampleText(c, n)));
            expected[name] = SampleText(c, n);
        }
    }
    // Replaces the generated digits with a pair inside the accepted ranges, 60 to 260 for height
    // and 25 to 250 for weight. It also gives a round index: 81 / (1.8 * 1.8) = 25.
    C<QLineEdit>("txtSection4E4Heigth")->setText("180");
    C<QLineEdit>("txtSection4E4Weight")->setText("81");
    expected["txtSection4E4Heigth"] = "180";
    expected["txtSection4E4Weight"] = "81";
    // Runs after the general loop so that its values win over the samples. A count of 2 and an age
    // of 45 stay under the limits tested further down, where a count of 20 and an age of 60 are
    // refused.
    for (const section4form::TFamilyRow& r : section4form::FamilyRows()) {
        C<QLineEdit>(r.Count)->setText("2");
        expected[r.Count] = "2";
        expected[r.Check] = "TRUE";
        // A row without an age or detail field carries an empty name, so the first character is
        // tested. The pointer itself must not be null. The comma keeps both the entry and its
        // expectation under the one condition.
        if (*r.Age) C<QLineEdit>(r.Age)->setText("45"), expected[r.Age] = "45";
        if (*r.Detail) C<QLineEdit>(r.Detail)->setText("Gout"), expected[r.Detail] = "Gout";
    }
    // Each page saved by its own way out.
    Click(frame_, "LayoutSection4ANext");
    Click(frame_, "LayoutSection4BNext");
    Click(frame_, "LayoutSection4CNext");
    // Stops the test here if the way on is wrong, since the clicks that follow assume this page.
    ASSERT_EQ(Page(), "TabItemSection4UnderwritingMethod");
    Click(frame_, "LayoutSection4UnderwritingOptionsNext");
    ASSERT_EQ(Page(), "TabItemSection4E");
    Click(frame_, "LayoutSection4ENext");
    Click(frame_, "LayoutSection4FNext");
    // The questionnaire is built behind a delay, which the test moves on by hand instead of
    // waiting.
    delays_.Advance(250);
    ASSERT_EQ(Page(), "TabItemSection4G");
    Click(frame_, "LayoutSection4GMedicalQuestionsNext");  // nothing to detail: on to 4H
    Click(frame_, "LayoutSection4BackToHome");
    delays_.Advance(150);
    ASSERT_EQ(backs_.size(), 1u);
    // Last() is streamed only when the expectation fails, which means at least one message exists,
    // so it is not called on an empty list.
    EXPECT_TRUE(scripted_->Shown.empty()) << scripted_->Last().Text;

    for (const auto& [name, value] : expected) EXPECT_EQ(Stored(name), value) << name;
    // Height is typed in centimetres and held in the quote in metres, so 180 becomes 1.8; weight
    // keeps its number.
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredHeight(), 1.8);
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredWeight(), 81);

    // Another life's page starts empty; this life's answers come back.
    ASSERT_TRUE(quote_.SelectLifeAssured(Older));
    Populate();
    // Nothing was saved for this life, so an empty field proves that loading clears what the
    // previous life left on the page.
    EXPECT_EQ(C<QLineEdit>("txtSection4AMainDuties")->text(), "");
    ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    Populate();
    // Mismatches are gathered and reported together, so one run names every control that failed to
    // load back.
    std::vector<std::string> wrong;
    for (const auto& [name, value] : expected) {
        // The three casts below exclude each other, as no widget is two of these classes.
        // QAbstractButton covers both check boxes and radio buttons.
        QWidget* w = C(name.c_str());
        std::string shown;
        if (auto* e = qobject_cast<QLineEdit*>(w)) shown = e->text().toStdString();
        if (auto* b = qobject_cast<QComboBox*>(w)) shown = b->currentIndex() < 0 ? "" : std::to_string(b->currentIndex());
        if (auto* k = qobject_cast<QAbstractButton*>(w)) shown = k->isChecked() ? "TRUE" : "";
        // The working hours show the life's own percentages.
        if (name == "txtSection4ATravel" || name == "txtSection4AAdmin" || name == "txtSection4ASupervision" ||
            name == "txtSection4AManual")
            continue;
        if (shown != value) wrong.push_back(name + " shows \"" + shown + "\", saved \"" + value + "\"");
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    // These fields were left out of the comparison above because loading fills them from the
    // quote's own figures rather than from the saved text.
    EXPECT_EQ(C<QLineEdit>("txtSection4ATravel")->text().toStdString(), FloatToStr(quote_.LifeAssuredWorkTravelling()));
    EXPECT_EQ(C<QLineEdit>("txtSection4AManual")->text().toStdString(), FloatToStr(quote_.LifeAssuredWorkManualLabour()));
    EXPECT_EQ(C<QLabel>("lblSection4EBMI")->text(), "BMI: 25");
}

TEST_F(Section4Screen, AnOptionPolicyPlanTicksLocalUnderwritingAndBlocksTele) {
    MakeOptionPolicyPlan(7);
    App().SetValues("TELE_" + quote_.LifeAssuredSeqNo(), "44000");
    App().SetValues("TELEBOOKED_" + quote_.LifeAssuredSeqNo(), "1");
    // Reset before the frame exists, so the changed flag seen after loading can only come from
    // opening and populating the section.
    quote_.SetChanged(false);
    Open();
    Populate();
    EXPECT_FALSE(C("lblOptionPolicyTeleBlocked")->isHidden());
    EXPECT_FALSE(C("rbSection4TeleUnderwritingOption")->isEnabled());
    EXPECT_TRUE(C<QRadioButton>("rbSection4localUnderWritingOption")->isChecked());
    EXPECT_TRUE(quote_.Changed());
    // Ticking local underwriting for the plan also drops the tele time and the booking stored
    // above; otherwise the life would carry both methods at once.
    EXPECT_EQ(App().Values("TELE_" + quote_.LifeAssuredSeqNo()), "");
    EXPECT_EQ(App().Values("TELEBOOKED_" + quote_.LifeAssuredSeqNo()), "");

    // Without underwriting of the amount the section ends after 4C.
    quote_.SetIsAmountToBeUnderwritten("No");
    Click(frame_, "LayoutSection4CNext");
    // The saving overlay appears straight away, while the return to the hub is checked only after
    // the delay has been moved on.
    EXPECT_EQ(overlay_, (std::vector<std::string>{"show Saving data..."}));
    delays_.Advance(150);
    EXPECT_EQ(backs_.size(), 1u);
    // The same button is used again with the other answer, showing that the condition is read at
    // each click and not fixed when the section opens.
    quote_.SetIsAmountToBeUnderwritten("Yes");
    Click(frame_, "LayoutSection4CNext");
    EXPECT_EQ(Page(), "TabItemSection4UnderwritingMethod");
}

TEST_F(Section4Screen, TheMethodIsRequiredAndTheFirstTeleTimeIsKept) {
    Open();
    Populate();
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::Method));
    Click(frame_, "LayoutSection4UnderwritingOptionsNext");
    EXPECT_EQ(scripted_->Texts(), (std::vector<std::string>{"Please select a underwriting method."}));
    EXPECT_EQ(Page(), "TabItemSection4UnderwritingMethod");

    const std::string seq = quote_.LifeAssuredSeqNo();
    // Seeded so that its disappearance can be seen: choosing tele underwriting clears the nurse
    // dispatch answer.
    App().SetValues(seq + "_cbSection4HNurseDispatch", "0");
    Click(frame_, "rbSection4TeleUnderwritingOption");
    const std::string first = App().Values("TELE_" + seq);
    EXPECT_EQ(first, FloatToStr(clock_.now));
    EXPECT_EQ(App().Values(seq + "_cbSection4HNurseDispatch"), "");
    // Moves the clock so that a newly written time would differ from the first one; without this
    // the final comparison could not tell keeping from rewriting.
    clock_.now += 1;
    Click(frame_, "rbSection4localUnderWritingOption");
    EXPECT_EQ(App().Values("TELE_" + seq), "");
    // Choosing local has just erased the time, so it is put back by hand. The next click then
    // meets an existing time and must leave it alone.
    App().SetValues("TELE_" + seq, first);
    Click(frame_, "rbSection4TeleUnderwritingOption");
    EXPECT_EQ(App().Values("TELE_" + seq), first);
    Click(frame_, "LayoutSection4UnderwritingOptionsNext");
    // With tele chosen, Next goes back to the hub instead of on to 4E.
    EXPECT_EQ(backs_.size(), 1u);
    EXPECT_EQ(Stored("rbSection4TeleUnderwritingOption"), "TRUE");
}

TEST_F(Section4Screen, LeavingAnEditRefusesWhatItsCheckRefuses) {
    Open();
    Populate();
    // The family and weight fields depend on other answers and may be disabled, in which case they
    // could not be typed into.
    TValidationSectionHelpers::EnableAll(frame_->PageControls(TPage::P4E));
    struct Case {
        TPage page;
        const char *edit, *text;
        bool refused;
    };
    // The pairs sit on both sides of a limit: age 59 passes and 60 does not, count 19 passes and
    // 20 does not.
    for (const Case& c : {Case{TPage::P4A, "txtSection4AYearsEmployed", "0", true},
                          Case{TPage::P4A, "txtSection4AYearsEmployed", "3", false},
                          Case{TPage::P4E, "txtSection4EDisorderColonAge", "60", true},
                          Case{TPage::P4E, "txtSection4EDisorderColonAge", "59", false},
                          Case{TPage::P4E, "txtSection4EDisorderHeartCount", "20", true},
                          Case{TPage::P4E, "txtSection4EDisorderHeartCount", "19", false},
                          Case{TPage::P4E, "txtSection4EWeigthChangeValue", "4", true}}) {
        // The page has to be the current one, because a field on a hidden page cannot hold the
        // keyboard focus that it is meant to lose.
        frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(c.page));
        // Emptied for each case so that the message count below belongs to this entry alone.
        scripted_->Shown.clear();
        Enter(frame_, c.edit, c.text);
        // A refused entry is wiped and gives exactly one message; an accepted one stays in the
        // field and gives none.
        EXPECT_EQ(C<QLineEdit>(c.edit)->text().isEmpty(), c.refused) << c.edit << " " << c.text;
        EXPECT_EQ(scripted_->Shown.size(), c.refused ? 1u : 0u) << c.edit << " " << c.text;
    }
}

TEST_F(Section4Screen, TheIndexNeedsHeightAndWeightInRangeAndTellsTheWeightFirst) {
    Open();
    Populate();
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::P4E));
    struct Case {
        const char *height, *weight, *label, *message;
    };
    // The index is weight over height in metres squared, shown with a decimal comma: 80 / (1.75 *
    // 1.75) = 26,12 and 250 / (2.6 * 2.6) = 36,98. The last case also shows that both upper limits
    // are included. "175,5" lies within the range but is still refused, and in the third case both
    // values are out and the weight is the one reported.
    for (const Case& c : {Case{"175", "80", "BMI: 26,12", ""},
                          Case{"175,5", "80", "", "Please enter a valid height between 60 and 260."},
                          Case{"59", "251", "", "Please enter a valid weight between 25 and 250."},
                          Case{"260", "250", "BMI: 36,98", ""}}) {
        scripted_->Shown.clear();
        C<QLineEdit>("txtSection4E4Heigth")->setText(c.height);
        C<QLineEdit>("txtSection4E4Weight")->setText(c.weight);
        // The exit handler is called directly, so the case does not depend on the focus really
        // moving.
        frame_->txtSection4E4HeigthExit(C("txtSection4E4Weight"));
        // An invalid pair must also blank the label, or the index of the previous case would stay
        // on screen.
        EXPECT_EQ(C<QLabel>("lblSection4EBMI")->text().toStdString(), c.label) << c.height;
        EXPECT_EQ(scripted_->Shown.empty() ? std::string() : scripted_->Last().Text, c.message) << c.height;
    }
    // Leaving 4E with an empty height writes a height of 0.
    C<QLineEdit>("txtSection4E4Heigth")->clear();
    Click(frame_, "LayoutSection4ENext");
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredHeight(), 0);
    // Still the 250 of the last case: emptying the height does not disturb the weight.
    EXPECT_DOUBLE_EQ(quote_.LifeAssuredWeight(), 250);
}

TEST_F(Section4Screen, SmokingFollowsTheLifesTobaccoAnswer) {
    // Stored up front to show that it does not come back once the life is a smoker: after the
    // change to "Yes" the list stands at -1, not at this index.
    App().SetValues(quote_.LifeAssuredSeqNo() + "_cbSection4ESmoking", "0");
    quote_.SetLifeAssuredUsedTobacco("No");
    Open();
    Populate();
    EXPECT_EQ(C<QComboBox>("cbSection4ESmoking")->currentIndex(), 0);
    EXPECT_FALSE(C("cbSection4ESmoking")->isEnabled());
    quote_.SetLifeAssuredUsedTobacco("Yes");
    Populate();
    EXPECT_EQ(C<QComboBox>("cbSection4ESmoking")->currentIndex(), -1);
    EXPECT_TRUE(C("cbSection4ESmoking")->isEnabled());
    // The refused choice is replaced at once by the first smoking entry, while the message comes
    // only after a delay. That is why the list is checked before the delay is moved on and the
    // text after it.
    PickItem(frame_, "cbSection4ESmoking", "Have not smoked");
    EXPECT_EQ(C<QComboBox>("cbSection4ESmoking")->currentText(), "1-10 per day");
    EXPECT_TRUE(scripted_->Shown.empty());
    delays_.Advance(350);
    EXPECT_EQ(scripted_->Texts(),
              (std::vector<std::string>{"This insured life seems to be a smoker, therefor this option is not available."}));
}

TEST_F(Section4Screen, ThePracticeTelephoneNeedsFiveDigitsAndItsChangeIsLoggedOnceAccepted) {
    const std::string seq = quote_.LifeAssuredSeqNo();
    App().SetValues(seq + "_txtSection4FTelephone", "0111111111");
    // The log is kept in Base64. It starts with one line, so that an untouched log can be told
    // from an extended one.
    quote_.Store(TQuoteStore::FastTrackAcceptance)->SetValues("ACCEPTANCE_LOG_0", StringToBase64("accepted\n"));
    Open();
    Populate();
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::P4F));
    C<QLineEdit>("txtSection4FTelephone")->setText("0123");
    Click(frame_, "LayoutSection4FBack");
    // Four digits are refused: the adviser stays on 4F and the number already stored is not
    // overwritten.
    EXPECT_EQ(scripted_->Texts(), (std::vector<std::string>{"Practice telephone number - must be 10 digits."}));
    EXPECT_EQ(Page(), "TabItemSection4F");
    EXPECT_EQ(Stored("txtSection4FTelephone"), "0111111111");
    // Not accepted yet: the change is saved without a log line.
    C<QLineEdit>("txtSection4FTelephone")->setText("01234");
    Click(frame_, "LayoutSection4FBack");
    EXPECT_EQ(Page(), "TabItemSection4E");
    EXPECT_EQ(Stored("txtSection4FTelephone"), "01234");
    EXPECT_EQ(Base64ToString(quote_.Store(TQuoteStore::FastTrackAcceptance)->Values("ACCEPTANCE_LOG_0")), "accepted\n");

    // This entry marks the life as accepted, and from here on a changed number is logged. The key
    // is the sequence number followed by "L".
    quote_.Store(TQuoteStore::FastTrackAcceptance)->SetValues("ACCEPTANCE_TYPE_" + seq + "L", "1");
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::P4F));
    C<QLineEdit>("txtSection4FTelephone")->setText("012345678");
    Click(frame_, "LayoutSection4FNext");
    TStringList log;
    log.SetText(Base64ToString(quote_.Store(TQuoteStore::FastTrackAcceptance)->Values("ACCEPTANCE_LOG_0")));
    // The log has grown from one line to five. The asserts below index into it, so the count has
    // to stop the test if it is short.
    ASSERT_EQ(log.Count(), 5);
    EXPECT_EQ(log[1], "User (" + quote_.IntermediaryCode() + ":" + quote_.BrokerageCode() + ") has made changes on " +
                          DateTimeToStr(clock_.now) + " for lifeassured " + quote_.LifeAssuredDescriptionWithID());
    // The old number is the one saved by the previous visit, not the one the test began with, so
    // unlogged changes still move the starting point.
    EXPECT_EQ(log[2], "  Healthcare provider telephone number changed from 01234 to 012345678");
    EXPECT_EQ(log[3], "-");
    // The change also resets the life's uploaded mark to "0".
    EXPECT_EQ(Stored("LIFEASSURED_UPLOADED"), "0");
    // The whole list is compared, so this also shows that going Back from 4F earlier raised no
    // overlay.
    EXPECT_EQ(overlay_, (std::vector<std::string>{"show Building questionnaire..."}));
    delays_.Advance(250);
    EXPECT_EQ(Page(), "TabItemSection4G");

}

// The second life's section opens on 4A although the first life's ended on its medical
// tests; Back from 4H rebuilds the medical history without checking 4F, whose telephone
// is checked only when the adviser leaves 4F itself.
TEST_F(Section4Screen, EachLifeOpensOnOccupationAndBackChecksOnlyThePageLeft) {
    Open();
    Populate();
    EXPECT_EQ(Page(), "TabItemSection4A");
    // Leaves the first life on 4H so that the return to 4A below must come from loading the second
    // life.
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::P4H));
    ASSERT_TRUE(quote_.SelectLifeAssured(Older));
    Populate();
    EXPECT_EQ(Page(), "TabItemSection4A");

    // Back from every page to 4A, the second life's telephone never entered.
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::P4H));
    App().SetValues(Older + "_cbSection4HNurseDispatch", "");
    Click(frame_, "LayoutSection4HBack");
    EXPECT_EQ(overlay_, (std::vector<std::string>{"show Building questionnaire..."}));
    delays_.Advance(250);
    EXPECT_EQ(Page(), "TabItemSection4G");
    // The second life has no telephone yet, so a check of 4F at this point would have shown a
    // message.
    EXPECT_TRUE(scripted_->Shown.empty()) << scripted_->Last().Text;
    Click(frame_, "LayoutSection4GBack");
    EXPECT_EQ(Page(), "TabItemSection4F");
    EXPECT_TRUE(scripted_->Shown.empty()) << scripted_->Last().Text;
    // Leaving 4F, the page shown, checks its telephone.
    Click(frame_, "LayoutSection4FBack");
    EXPECT_EQ(scripted_->Texts(), (std::vector<std::string>{"Practice telephone number - must be 10 digits."}));
    EXPECT_EQ(Page(), "TabItemSection4F");
    C<QLineEdit>("txtSection4FTelephone")->setText("0123456789");
    // The order matters: each button belongs to the page that the click before it has opened.
    for (const char* back : {"LayoutSection4FBack", "LayoutSection4EBack", "LayoutSection4UnderwritingOptionsBack",
                             "LayoutSection4CBack", "LayoutSection4BBack"})
        Click(frame_, back);
    EXPECT_EQ(Page(), "TabItemSection4A");
    // Still the single message from the refused attempt, so none of the five steps back added
    // another.
    EXPECT_EQ(scripted_->Shown.size(), 1u);
    EXPECT_EQ(App().Values(Older + "_txtSection4FTelephone"), "0123456789");

    // The fast-track statements, shown by the hub before the life is loaded, stay.
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::FastTrack));
    Populate();
    EXPECT_EQ(Page(), "TabItemFastTrack");
}

// Page after page by keys: each opens with the keyboard in its first field (not on its
// scrolling area), and Tab goes through the page's fields, the medical questions
// included, to its Back and then its Next, which Space presses.
TEST_F(Section4Screen, EveryPageOpensOnItsFirstFieldAndTabEndsOnItsBackThenNext) {
    Open();
    Populate();
    QWidget* first = controls::FirstKeyboardField(frame_->Page(TPage::P4A));
    ASSERT_NE(first, nullptr);
    // Only the first page gets its focus by hand; on later pages the form itself must place it,
    // which is what the loop checks.
    first->setFocus(Qt::TabFocusReason);
    // Tells the navigation buttons from the answer fields by their "Layout" name, which radio
    // buttons and check boxes do not share.
    const auto bar = [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) && w->objectName().startsWith("Layout");
    };
    std::vector<std::string> pages;
    // The bound is one more than the eight pages expected, so a form that stops moving on ends in
    // a failed comparison and not an endless loop.
    for (int n = 0; n < 9 && !backs_.size(); ++n) {
        const std::string page = Page().toStdString();
        pages.push_back(page);
        SCOPED_TRACE(page);
        QWidget* shown = frame_->TabControlSection4SubQuestions()->currentWidget();
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        EXPECT_TRUE(shown->isAncestorOf(at)) << at->objectName().toStdString();
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(at)) << "the page opened on its scrolling area";
        EXPECT_FALSE(bar(at)) << at->objectName().toStdString();
        if (page == "TabItemSection4G") EXPECT_TRUE(qobject_cast<QRadioButton*>(at)) << "not on the first question";
        // The answers the way on needs.
        // "Continue on device", the method's first option, by Space.
        if (page == "TabItemSection4UnderwritingMethod") {
            // Next refuses to leave this page without a method, and choosing local leads on to 4E
            // where tele would end the section.
            QTest::keyClick(at, Qt::Key_Space);
            EXPECT_TRUE(C<QRadioButton>("rbSection4localUnderWritingOption")->isChecked());
        }
        // Set directly, so the focus stays where the page put it. Without a number 4F would refuse
        // to let go.
        if (page == "TabItemSection4F") C<QLineEdit>("txtSection4FTelephone")->setText("0123456789");
        std::vector<std::string> stops;
        int fields = 0;
        QWidget* lastField = nullptr;
        // A limit for the case where Tab circles within the page and never reaches the forward
        // button.
        for (int i = 0; i < 300; ++i) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_TRUE(f && shown->isAncestorOf(f)) << "Tab left the page after " << ::testing::PrintToString(stops);
            stops.push_back(f->objectName().toStdString());
            // The forward button ends the page: Next, or Home on the last.
            if (bar(f) && (f->objectName().contains("Next") || f->objectName().endsWith("BackToHome"))) break;
            if (!bar(f)) {
                ++fields;
                lastField = f;
            }
            QTest::keyClick(f, Qt::Key_Tab);
        }
        // From the last field Tab stays in the page (its bar, or the other option of the
        // last question), never round the window first.
        QWidget* after = vx::testing::NextTabStopOfPage(lastField, shown);
        EXPECT_TRUE(after && shown->isAncestorOf(after)) << (after ? after->objectName().toStdString() : "nothing");
        // At least one field and the two buttons of the bar.
        ASSERT_GE(stops.size(), 3u);
        // The fields first, the bar's two buttons last.
        const auto buttons = std::find_if(stops.begin(), stops.end(), [&](const std::string& name) {
            return QString::fromStdString(name).startsWith("Layout");
        });
        // Counts from the first bar button to the end. With 18 stops and the buttons in places 17
        // and 18 the result is 2; a button reached too early would leave fields behind it and make
        // it larger.
        EXPECT_EQ(stops.end() - buttons, 2) << ::testing::PrintToString(stops);
        if (page == "TabItemSection4G") EXPECT_GE(fields, 16) << ::testing::PrintToString(stops);
        // The last page stops short of pressing its button, which would return to the hub.
        if (page == "TabItemSection4H") break;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Longer than the 250 that the step from 4F to 4G needs, so one value serves every page.
        delays_.Advance(300);
        QApplication::processEvents();
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"TabItemSection4A", "TabItemSection4B", "TabItemSection4C",
                                               "TabItemSection4UnderwritingMethod", "TabItemSection4E",
                                               "TabItemSection4F", "TabItemSection4G", "TabItemSection4H"}));
}

TEST_F(Section4Screen, FamilyRowsAndTheWeightChangeFollowTheirAnswers) {
    Open();
    Populate();
    TValidationSectionHelpers::EnableAll(frame_->PageControls(TPage::P4E));
    frame_->TabControlSection4SubQuestions()->setCurrentWidget(frame_->Page(TPage::P4E));
    // Lets the layout settle first, since the heading's width and height are measured next.
    QApplication::processEvents();
    // The count column's heading is shown whole, on one line over its column: broken over
    // the narrow count field it read "No. of / family / members" and was cut.
    const QLabel* heading = C<QLabel>("lblSection4EFamilyMembersHeader");
    // Measures the text in the label's real width but with ample height, so a wrapped heading
    // reports its full height and can be compared with what the label offers.
    const QRect needed = heading->fontMetrics().boundingRect(QRect(0, 0, heading->width(), 10000),
                                                             heading->wordWrap() ? Qt::TextWordWrap : 0, heading->text());
    EXPECT_LE(needed.width(), heading->width()) << heading->text().toStdString();
    EXPECT_LE(needed.height(), heading->height()) << heading->text().toStdString();
    // Two lines would need at least twice the line spacing, so anything below that is a single
    // line.
    EXPECT_LT(needed.height(), 2 * heading->fontMetrics().lineSpacing()) << "broken over lines";
    EXPECT_EQ(vx::testing::CutTexts(heading), "");
    C<QLineEdit>("txtSection4EDisorderBreastCancerCount")->setText("2");
    EXPECT_TRUE(C<QCheckBox>("chkSection4EDisorderBreastCancer")->isChecked());
    C<QLineEdit>("txtSection4EDisorderBreastCancerAge")->setText("40");
    // The link works both ways: a count ticks the box, and unticking the box empties the count and
    // the age.
    C<QCheckBox>("chkSection4EDisorderBreastCancer")->setChecked(false);
    EXPECT_EQ(C<QLineEdit>("txtSection4EDisorderBreastCancerCount")->text(), "");
    EXPECT_EQ(C<QLineEdit>("txtSection4EDisorderBreastCancerAge")->text(), "");
    C<QLineEdit>("txtSection4EDisorderOtherCount2")->setText("1");
    // Emptying the count must untick the box again; otherwise the row would claim a disorder with
    // no members.
    C<QLineEdit>("txtSection4EDisorderOtherCount2")->clear();
    EXPECT_FALSE(C<QCheckBox>("chkSection4EDisorderOther2")->isChecked());

    PickItem(frame_, "cbSection4EWeightChange", "No");
    EXPECT_TRUE(C("LayoutSection4EWeightKG")->isHidden());
    EXPECT_TRUE(C("LayoutSection4EWeightReasons")->isHidden());
    PickItem(frame_, "cbSection4EWeightChange", "Yes");
    EXPECT_FALSE(C("LayoutSection4EWeightKG")->isHidden());
    EXPECT_FALSE(C("LayoutSection4EWeightReasons")->isHidden());
}

// Scrolling the occupation page with the wheel over its drop-downs changes no answer.
TEST_F(Section4Screen, TheWheelOverAnAnswerWithoutTheFocusChangesNothing) {
    Open();
    Populate();
    PickItem(frame_, "cbSection4AOccupationExposed", "No");
    auto* answer = C<QComboBox>("cbSection4AOccupationExposed");
    // Picking the entry may leave the list focused, and the rule under test is about a list
    // without the focus.
    answer->clearFocus();
    ASSERT_FALSE(answer->hasFocus());
    // Turns in both directions, so an answer at one end of its list could still be moved by one of
    // them.
    for (int notches : {-1, -1, 1, -2}) vx::testing::TurnWheel(answer, notches);
    EXPECT_EQ(answer->currentText(), "No");
    // Takes in the lists of all pages, including unanswered ones at -1, where a notch down could
    // otherwise pick an entry nobody chose.
    for (QComboBox* list : frame_->findChildren<QComboBox*>()) {
        const int before = list->currentIndex();
        vx::testing::TurnWheel(list, -1);
        EXPECT_EQ(list->currentIndex(), before) << list->objectName().toStdString();
    }
}

}  // namespace
}  // namespace vx::sections::testing

namespace vx::sections::testing {
namespace {

TEST_F(Section4Screen, TheShippedListsNameTheFormsControlsAndOpenTheFollowUps) {
    Open();
    Populate();
    std::vector<std::string> unknown;
    auto check = [&](const std::string& section, const TNameList& names) {
        for (const std::string& n : names) {
            bool found = false;
            WalkControls(frame_, [&](QObject* o) {
                // Overwritten for each control visited, so the result depends on the walk ending
                // as soon as the function returns true.
                found = sectionvalues::NameMatchesEntry(o->objectName().toStdString(), n);
                return found;
            });
            if (!found) unknown.push_back(section + ": " + n);
        }
    };
    // Each code names a list of required controls. A name in a list that matches no control would
    // be a requirement the adviser can never meet.
    for (const char* code : {"SECTION4A", "SECTION4ANOOCCEXT", "SECTION4B", "SECTION4C", "SECTION4E", "SECTION4F",
                             "SECTION4H"}) {
        const TNameList page = TApplicationUIHelper::FindRequiredValues(code, "");
        // An empty list would pass the name check without comparing anything.
        EXPECT_FALSE(page.empty()) << code;
        check(code, page);
        for (const std::string& n : page)
            if (TApplicationUIHelper::DoesHaveSubComponents(n)) {
                // Some names are themselves keys to follow-up lists, one where all are required
                // and one where any will do. Both are checked, one level down.
                check(n, TApplicationUIHelper::FindRequiredValues(n, ""));
                check(n, TApplicationUIHelper::FindRequiredOneOfValues(n, ""));
            }
    }
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);

    // As the hub marks page 4A: "Yes" opens the details, "No" clears and closes them.
    TValidationSectionHelpers marks(frame_);
    marks.IndicateRequiredValues(frame_->PageControls(TPage::P4A), TApplicationUIHelper::FindRequiredValues("SECTION4A", ""));
    // With no answer given yet the details are already closed, so the "Yes" below is what opens
    // them.
    EXPECT_FALSE(C("txtSection4AOccupationExposedDetails")->isEnabled());
    PickItem(frame_, "cbSection4AOccupationExposed", "Yes");
    EXPECT_TRUE(C("txtSection4AOccupationExposedDetails")->isEnabled());
    // Typed so that there is something to lose: a later "No" must empty the field as well as close
    // it, or the old details would stay with the new answer.
    C<QLineEdit>("txtSection4AOccupationExposedDetails")->setText("Mine shafts");
    PickItem(frame_, "cbSection4AOccupationExposed", "No");
    EXPECT_FALSE(C("txtSection4AOccupationExposedDetails")->isEnabled());
    EXPECT_EQ(C<QLineEdit>("txtSection4AOccupationExposedDetails")->text(), "");
}

}  // namespace
}  // namespace vx::sections::testing
