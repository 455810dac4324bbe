// Section 4D driven as an adviser would over the priced sample quote: the replacement
// record's mode, the insurance-history questions and where the pages lead, the
// replaced-policy rows, the FSP files, the column widths, the questionnaire's pairs,
// the reasons lists, the declaration stamps and the commission rule, the defaults from
// the quote, and the pictures of its pages.
#include "application/sections/window/framesection4d.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <regex>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/window/tests/sectionfixture.h"
#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/directories.h"
#include "platform/inifile.h"
#include "services/betausers.h"

namespace vx::sections {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::PickItem;
using vx::testing::ShownEnabled;
using vx::testing::ShownText;
using P = section4d::TPage;
using advisers::TRegistrationHelper;

// The registry entry of the test adviser. SetUp makes it the default user, and later tests update
// or read the same entry through this key.
constexpr const char* kAdviserKey = "{22222222-2222-2222-2222-222222222222}";

// Shared fixture of the section 4D tests. SetUp readies the folders, the registry, the adviser and
// the quote but builds no frame, so a test can first move the clock or extend the beta list. Make
// then builds the frame and Open fills it for the main life. Answers passed to Store reach the
// controls at the next Open.
class Section4DBase : public testing::TSectionScreenTest {
protected:
    void SetUp() override {
        TSectionScreenTest::SetUp();
        if (HasFatalFailure()) return;
        // Tests write the beta list here and look here for the files the frame leaves behind;
        // opening a file for writing does not create its folder.
        std::filesystem::create_directories(Folders().sDBPath);
        // With the variable set, the HTML templates come from the folder it names; otherwise the
        // base fixture's path stays in force.
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sHTMLPath = shipped;
        TAESEncrypt::InitializeDefault();
        TRegistrationHelper::OpenRegistry();
        // The last argument is the user's type. 1 is used for an adviser who may have the record
        // of advice; a later test passes 3 and 4 and expects it to be refused.
        TRegistrationHelper::UpdateUser(kAdviserKey, "Jane Adviser", "A123", "Acme Brokers", "012106", "7001015009087",
                                        "45123", "0825550100", "jane@acme.example", 1);
        TRegistrationHelper::SetAsDefaultRegUser(kAdviserKey);
        // The beta list is static state that outlives one test, so it is reset here and again in
        // TearDown. A list loaded by AllowROA would otherwise carry over into the next test.
        TBetaUser::ResetForTests();
        quote_.SetIntermediaryName("Jane Adviser");
        quote_.SetIntermediaryCode("A123");
        quote_.SetBrokerageCode("012106");
        // The spaces around the name are deliberate: TheRecordsDefaultsComeFromTheQuote expects
        // the provider's name without them.
        quote_.SetBrokerageName("  Acme Brokers ");
    }
    void TearDown() override {
        // The frame is not deleted here. The pointer is dropped before the base class tears down
        // the rest, so that it does not outlive what it points to.
        frame_ = nullptr;
        TSectionScreenTest::TearDown();
        TBetaUser::ResetForTests();
        TRegistrationHelper::CloseRegistry();
    }
    // The adviser in the record of advice's beta list.
    void AllowROA() {
        const std::string list = PathJoin(Folders().sDBPath, "betausers.ini");
        // The line pairs the brokerage code with the adviser code, the same two codes that SetUp
        // gives the quote. The stream is a temporary, so it is closed at the end of this statement
        // and the refresh on the next line reads a finished file.
        std::ofstream(list) << "[ROA2020BETA]\n012106=A123\n";
        TBetaUser::RefreshBetaUserList(list);
        // The main life is the applicant.
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
        // Giving the life and the applicant the same client number is what marks the two as one
        // person. The life has to be selected first, because the life's setter works on the
        // selected one.
        quote_.SetLifeAssuredCRMClientID(4711);
        quote_.SetApplicantCRMClientID(4711);
    }
    // Before the replacement record's start date the industry questionnaire is used.
    void BeforeTheRecord() { clock_.now = EncodeDate(2019, 8, 31) + 0.5; }
    void Make(QSize size = {1000, 760}) {
        frame_ = new TframeSection4DReplacements;
        Host(frame_, size);
        frame_->InitializeFrame(Init());
    }
    // Can be called again on the same frame, which is how tests check that a second populate
    // undoes what the first one showed. Pending events are run before it returns, so that the
    // checks see the settled page. A failed ASSERT leaves this helper, not the calling test.
    void Open(TRolePlayerKind kind = TRolePlayerKind::cLife) {
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
        frame_->PopulateReplacementsFromDataEntity(kind, Man);
        QApplication::processEvents();
    }
    P Page() const { return frame_->CurrentPage(); }
    template <class T = QWidget>
    T* Find(const char* name) {
        return FindControl<T>(frame_, name);
    }
    // Shown on its page, whichever page is on show.
    bool Shown(const char* name) {
        // Climbs from the control and stops at the widget directly under the tab control, which is
        // not tested itself. isHidden reads a widget's own flag, so a collapsed layout further up
        // is found by the climb. isVisible would not do here, since it is false for a control on a
        // page that is not on show.
        for (QWidget* w = Find(name); w && w->parentWidget() != frame_->TabControlInsuranceHistory();
             w = w->parentWidget())
            if (w->isHidden()) return false;
        return true;
    }
    std::string Text(const char* name) { return Find<QLineEdit>(name)->text().toStdString(); }
    // Writes to the store under the main life's prefix and leaves the page alone; Stored reads
    // back with the same prefix.
    void Store(const std::string& name, const std::string& value) { App().SetValues(Man + "_" + name, value); }
    std::string Stored(const std::string& name) { return App().Values(Man + "_" + name); }

    TframeSection4DReplacements* frame_ = nullptr;
};

class Section4D : public Section4DBase {};

// The frame is built twice, once under the fixture's clock and once under the earlier one, and the
// same controls are compared: the replacement combo, the footer note and the acceptance text. The
// second half then walks through the questionnaire's own pages.
TEST_F(Section4D, TheRecordsModeFollowsItsStartDate) {
    Make();
    EXPECT_TRUE(frame_->IsRAR());
    // In the record's mode the combo starts on its second item; in the questionnaire's mode below
    // it starts with nothing chosen, which is -1.
    EXPECT_EQ(Find<QComboBox>("cbRPAR2Replacement")->currentIndex(), 1);
    EXPECT_FALSE(Shown("Layout1RPAR1_TableFooterNote"));
    EXPECT_EQ(Find<QLabel>("lblchkBrokerAcceptASISA")->text().toStdString(), section4d::kRARAcceptText);
    // The old frame goes before the clock moves, so the mode is checked on a frame built under the
    // new date.
    delete frame_;
    BeforeTheRecord();
    Make();
    EXPECT_FALSE(frame_->IsRAR());
    EXPECT_EQ(Find<QComboBox>("cbRPAR2Replacement")->currentIndex(), -1);
    EXPECT_TRUE(Shown("Layout1RPAR1_TableFooterNote"));
    EXPECT_EQ(Find<QLabel>("lblchkBrokerAcceptASISA")->text().toStdString(), section4d::kASISAAcceptText);
    // Replacing in the questionnaire's mode leads to its FSP page.
    Open();
    PickItem(frame_, "cbSection4DExistingInsurance", "Yes");
    // The order of the two picks matters: the replacement question is shown after existing
    // insurance has been answered "Yes".
    PickItem(frame_, "cbSection4DReplacement", "Yes");
    Click(frame_, "LayoutSection4DNext");
    Click(frame_, "LayoutSection4DSubNext");
    EXPECT_EQ(Page(), P::FSPDetail);
    Click(frame_, "LayoutSection4DFSPNext");
    EXPECT_EQ(Page(), P::ASISAForm);
}

TEST_F(Section4D, NoExistingInsuranceAnswersNoReplacementAndHidesIt) {
    Make();
    Open();
    EXPECT_FALSE(Shown("LayoutROA_DoesAppReplace"));
    PickItem(frame_, "cbSection4DExistingInsurance", "Yes");
    EXPECT_TRUE(Shown("LayoutROA_DoesAppReplace"));
    PickItem(frame_, "cbSection4DReplacement", "Yes");
    EXPECT_TRUE(Shown("LayoutROA_HowtoCompleteReplacement"));
    EXPECT_TRUE(quote_.Changed());
    // Going back to "No" also has to overrule the "Yes" given to the replacement question. If that
    // answer stayed behind in its hidden control, IsReplacement would go on reporting a
    // replacement.
    PickItem(frame_, "cbSection4DExistingInsurance", "No");
    EXPECT_EQ(Find<QComboBox>("cbSection4DReplacement")->currentText(), "No");
    EXPECT_FALSE(Shown("LayoutROA_DoesAppReplace"));
    EXPECT_FALSE(Shown("LayoutROA_HowtoCompleteReplacement"));
    EXPECT_FALSE(frame_->IsReplacement());
    // The declined details show only while "Yes" is chosen.
    EXPECT_FALSE(Shown("LayoutIfYesInsurerDeclined"));
    PickItem(frame_, "cbSection4DInsurerDecline", "Yes");
    EXPECT_TRUE(Shown("LayoutIfYesInsurerDeclined"));
}

// Three ways out of the first page: the table page, straight back to the hub, or the preview of
// the record of advice. The hub is seen through backs_ and the waiting overlay through overlay_,
// both kept by the base fixture.
TEST_F(Section4D, TheFirstPagesNextLeadsByTheAnswers) {
    // Existing insurance: the table page.
    Make();
    Open();
    PickItem(frame_, "cbSection4DExistingInsurance", "Yes");
    Click(frame_, "LayoutSection4DNext");
    EXPECT_EQ(Page(), P::InsuranceHistorySub);
    // The drop-down is stored as "1" for "Yes", and Next is what has written it by now.
    EXPECT_EQ(Stored("cbSection4DExistingInsurance"), "1");
    Click(frame_, "LayoutSection4DSubBack");
    EXPECT_EQ(Page(), P::ROA);
    // None and no record of advice for this adviser: back to the hub.
    PickItem(frame_, "cbSection4DExistingInsurance", "No");
    Click(frame_, "LayoutSection4DNext");
    EXPECT_EQ(backs_.size(), 1u);
    EXPECT_TRUE(overlay_.empty());
    // The adviser is about to be put on the beta list, so the next part starts from a new frame.
    delete frame_;
    // None with the record of advice in the program: its preview behind the overlay.
    AllowROA();
    Make();
    Open();
    ASSERT_TRUE(frame_->ROAFieldsVisible());
    EXPECT_EQ(Find<QLabel>("lblROA_HowToComplete")->text(), "Would you like to use Vextor to complete your ROA?");
    Click(frame_, "rbROA_Vextor");
    EXPECT_TRUE(Shown("LayoutROAQuestions"));
    PickItem(frame_, "cbSection4DExistingInsurance", "No");
    Click(frame_, "LayoutSection4DNext");
    EXPECT_EQ(overlay_, (std::vector<std::string>{"show Loading ROA form..."}));
    EXPECT_EQ(Page(), P::ROA);
    // The preview waits for a delay of 350: at 349 the first page is still on show, and one more
    // step brings the preview and takes the overlay away.
    delays_.Advance(349);
    EXPECT_EQ(Page(), P::ROA);
    delays_.Advance(1);
    EXPECT_EQ(Page(), P::ROAHTMLForm);
    EXPECT_EQ(overlay_.back(), "hide");
    EXPECT_FALSE(frame_->HtPanelROA()->toPlainText().isEmpty());
    EXPECT_EQ(Stored("rbROA_Vextor"), "1");
    // Back: the first page, the preview emptied; Next from the preview: the hub.
    Click(frame_, "LayoutROAHTMLBack");
    EXPECT_EQ(Page(), P::ROA);
    EXPECT_TRUE(frame_->HtPanelROA()->toPlainText().isEmpty());
    // The single return counted here is the one from the first frame. Neither opening the preview
    // nor going back from it has added another.
    EXPECT_EQ(backs_.size(), 1u);
}

TEST_F(Section4D, ThePrintedTemplateWithTheRecordForcedSkipsItsPages) {
    Make();
    Open();
    PickItem(frame_, "cbSection4DExistingInsurance", "Yes");
    PickItem(frame_, "cbSection4DReplacement", "Yes");
    Click(frame_, "rbRPAR2_UserOptionExternalPDFTemplate");
    // Both radio buttons share one stored key, "N" for the printed template and "Y" for the
    // program. The value is there right after the click, before Next is pressed.
    EXPECT_EQ(Stored("rbRPAR2_UserOptionUseVextor"), "N");
    Click(frame_, "LayoutSection4DNext");
    Click(frame_, "LayoutSection4DSubNext");
    // The printed template needs none of the record's pages, so Next on the table page goes to the
    // hub. The frame itself stays on the table page, which is why the test can go on with that
    // page's Back button.
    EXPECT_EQ(backs_.size(), 1u);
    // In the program: the record's pages in their order, then its preview.
    Click(frame_, "LayoutSection4DSubBack");
    Click(frame_, "rbRPAR2_UserOptionVextor");
    EXPECT_EQ(Stored("rbRPAR2_UserOptionUseVextor"), "Y");
    Click(frame_, "LayoutSection4DNext");
    Click(frame_, "LayoutSection4DSubNext");
    EXPECT_EQ(Page(), P::RARPart1);
    // Each pair is a button and the page it must lead to, clicked in sequence, so every step
    // depends on the one before. The last three go from 6.1 to 6.2, back with Prev, and forward
    // again, which shows that Prev does not break the way on.
    for (const auto& [button, page] : std::vector<std::pair<const char*, P>>{{"RPAR2_Part1_Next", P::RARPart3},
                                                                             {"RPAR2_Part3_Next", P::RARPolDiffA},
                                                                             {"RPAR2_Part4A_Next", P::RARPolDiffB},
                                                                             {"RPAR2_Part4B_Next", P::RARPart5},
                                                                             {"RPAR2_Part5_Next", P::RARPart6_1},
                                                                             {"RPAR2_Part6_1_Next", P::RARPart6_2},
                                                                             {"RPAR2_Part6_2_Prev", P::RARPart6_1},
                                                                             {"RPAR2_Part6_1_Next", P::RARPart6_2}}) {
        Click(frame_, button);
        EXPECT_EQ(Page(), page) << button;
    }
    Click(frame_, "RPAR2_Part6_2_Next");
    EXPECT_EQ(overlay_.back(), "show Loading RAR form...");
    // This preview waits 250, less than the 350 of the record of advice.
    delays_.Advance(250);
    EXPECT_EQ(Page(), P::ASISAHTMLForm);
    EXPECT_FALSE(frame_->HtPanelASISA()->toPlainText().isEmpty());
    Click(frame_, "LayoutASISAHTMLBack");
    // Back returns to the last page of the record, not to the first page of the section, and the
    // preview's text is emptied on the way.
    EXPECT_EQ(Page(), P::RARPart6_2);
    EXPECT_TRUE(frame_->HtPanelASISA()->toPlainText().isEmpty());
}

// The first page by keyboard alone, as the hub opens it on its first field: Tab goes down
// the questions shown, then Back and Next, and round; arrows answer the record-of-advice
// question, a letter the drop-downs, and Enter is Next, back to the hub.
TEST_F(Section4D, TheFirstPageByKeyboardDownItsQuestionsAndEnterIsNext) {
    // A case holds the stops that come before the shared ones in rest. Asked about the record, the
    // page has five stops; not asked, it has four.
    struct TCase {
        bool askedAboutTheRecord;
        std::vector<std::string> stops;
    };
    const std::vector<std::string> rest{"cbSection4DExistingInsurance", "cbSection4DInsurerDecline",
                                        "LayoutSection4DBack", "LayoutSection4DNext"};
    // Not asked first: the adviser put on the list stays there.
    for (const TCase& c : {TCase{false, {}}, TCase{true, {"rbROA_Vextor"}}}) {
        // Puts the case's name on failures inside the loop, since both rounds run the same lines.
        SCOPED_TRACE(c.askedAboutTheRecord ? "asked about the record of advice" : "not asked");
        if (c.askedAboutTheRecord) AllowROA();
        std::vector<std::string> stops = c.stops;
        stops.insert(stops.end(), rest.begin(), rest.end());
        Make();
        Open();
        backs_.clear();
        controls::FocusAfterAction(controls::FirstKeyboardField(frame_), frame_);
        ASSERT_EQ(Focused(), stops.front());
        // The focus already stands on the first stop, so the expected round starts at the second
        // and ends on the first. Not asked, that is the insurer question, Back, Next and then
        // existing insurance, for four presses of Tab.
        std::vector<std::string> round(stops.begin() + 1, stops.end());
        round.push_back(stops.front());
        EXPECT_EQ(TabStops(static_cast<int>(stops.size())), round);
        // One step backwards from the first stop must land on the last. The Tab on the next line
        // then brings the focus round to the first stop again.
        EXPECT_EQ(TabStops(1, true), std::vector<std::string>{stops.back()});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (c.askedAboutTheRecord) {
            // The printed template: the record's questions are not asked here.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            // The two radio buttons are one Tab stop: an arrow key moves between them and chooses,
            // and the next Tab leaves the group.
            EXPECT_EQ(Focused(), "rbROA_PrintedPDF");
            EXPECT_FALSE(Shown("LayoutROAQuestions"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(Focused(), "cbSection4DExistingInsurance");
        // The letter chooses the entry that begins with it, so the list does not have to be
        // opened.
        QTest::keyClicks(QApplication::focusWidget(), "N");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(Focused(), "cbSection4DInsurerDecline");
        QTest::keyClicks(QApplication::focusWidget(), "N");
        EXPECT_EQ(ShownText(frame_, "cbSection4DExistingInsurance"), "No");
        EXPECT_EQ(ShownText(frame_, "cbSection4DInsurerDecline"), "No");
        vx::testing::TakePicture(*window_, c.askedAboutTheRecord ? "section4d_firstpage_keys_asked"
                                                                 : "section4d_firstpage_keys_notasked");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // One return in both cases. In the asked case the printed template was chosen, so there is
        // no preview to go through first. backs_ was cleared at the start of the round, so the
        // count belongs to this case.
        EXPECT_EQ(backs_.size(), 1u);
        EXPECT_EQ(Stored("cbSection4DExistingInsurance"), "0");
        EXPECT_EQ(Stored("cbSection4DInsurerDecline"), "0");
        // Each case needs a frame of its own, because the second one is built after the adviser
        // has joined the beta list.
        delete frame_;
        frame_ = nullptr;
    }
}

// A page changed to by keyboard takes the keyboard on its first field.
TEST_F(Section4D, NextByKeyboardGoesOnOnTheNextPagesFirstField) {
    Make();
    Open();
    QWidget* existing = Find("cbSection4DExistingInsurance");
    // The reason given is Tab, so that the field gets its focus as it would from the keyboard.
    existing->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(existing, "Y");
    QTest::keyClick(existing, Qt::Key_Return);
    ASSERT_EQ(Page(), P::InsuranceHistorySub);
    QWidget* now = QApplication::focusWidget();
    // Has to stop the test when nothing has the focus, since the checks after it use the pointer.
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(frame_->Page(P::InsuranceHistorySub)->isAncestorOf(now)) << Focused();
    EXPECT_EQ(now, controls::FirstKeyboardField(frame_->Page(P::InsuranceHistorySub))) << Focused();
}

TEST_F(Section4D, TheMakersInsurerTakesAnAlphaAndNineCharacters) {
    Make();
    // Stored as already answered, so that the page opens with its replacement rows usable and Next
    // leads to the table.
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DReplacement", "1");
    Open();
    Click(frame_, "LayoutSection4DNext");
    auto* alpha = Find<controls::TKTMSFMXEdit>("txtSection4dReplacementAlphaPolNo1");
    auto* number = Find<controls::TKTMSFMXEdit>("txtSection4DReplacementPolNo1");
    // Before an insurer is chosen the alpha field is closed. The first insurer picked below opens
    // it and limits the number to 9 characters; the second closes and empties it and allows 20.
    EXPECT_FALSE(alpha->isEnabled());
    EXPECT_FALSE(Shown("btnClearInsurer1"));
    PickItem(frame_, "cbSection4DReplacementInsurer1", "Corvane");
    EXPECT_TRUE(alpha->isEnabled());
    EXPECT_EQ(number->MaxLength(), 9);
    EXPECT_TRUE(Shown("btnClearInsurer1"));
    // An empty alpha passes; one outside the series warns and stays as typed.
    alpha->setFocus();
    QTest::keyClick(alpha, Qt::Key_Tab);
    EXPECT_TRUE(scripted_->Shown.empty());
    Enter(frame_, "txtSection4dReplacementAlphaPolNo1", "QQ");
    ASSERT_EQ(scripted_->Texts(), (std::vector<std::string>{section4d::kPolicyAlphaWarning}));
    EXPECT_EQ(Text("txtSection4dReplacementAlphaPolNo1"), "QQ");
    // Small letters are accepted: the count of messages stays at the one that "QQ" caused.
    Enter(frame_, "txtSection4dReplacementAlphaPolNo1", "eb");
    EXPECT_EQ(scripted_->Shown.size(), 1u);
    PickItem(frame_, "cbSection4DReplacementInsurer1", "Old Mutual");
    EXPECT_FALSE(alpha->isEnabled());
    // The "eb" typed for the first insurer must not stay behind in a field that the adviser can no
    // longer reach.
    EXPECT_EQ(Text("txtSection4dReplacementAlphaPolNo1"), "");
    EXPECT_EQ(number->MaxLength(), 20);
    // The clear button empties the choice and opens the alpha again.
    Click(frame_, "btnClearInsurer1");
    EXPECT_EQ(Find<QComboBox>("cbSection4DReplacementInsurer1")->currentIndex(), -1);
    EXPECT_TRUE(alpha->isEnabled());
    // With the choice cleared the row follows the first insurer's rule, nine characters and an
    // open alpha, and not the closed state it had before anything was chosen.
    EXPECT_EQ(number->MaxLength(), 9);
    EXPECT_EQ(scripted_->Texts().front(),
              "The policy alpha value seems to be incorrect. (Example: The policy alpha number for policy EB907453690 is "
              "EB.)");
}

TEST_F(Section4D, AnAmountThatDoesNotReadIsEmptiedSilently) {
    Make();
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DReplacement", "1");
    Open();
    Click(frame_, "LayoutSection4DNext");
    // The spaces and the letter keep this from being read as a number, so the whole text goes. The
    // same amount in plain digits stays as typed.
    Enter(frame_, "txtSection4DLifeCoverPersonal", "R2 000 000");
    EXPECT_EQ(Text("txtSection4DLifeCoverPersonal"), "");
    Enter(frame_, "txtSection4DLifeCoverPersonal", "2000000");
    EXPECT_EQ(Text("txtSection4DLifeCoverPersonal"), "2000000");
    Enter(frame_, "txtSection4DReplacementCrit2", "12abc");
    // The text is not cut back to its leading digits: "12abc" leaves an empty field, not 12.
    EXPECT_EQ(Text("txtSection4DReplacementCrit2"), "");
    EXPECT_TRUE(scripted_->Shown.empty());
}

TEST_F(Section4D, AfterAPopulateTheAnswersThatAskForDetailsOpenTheirEdits) {
    Make();
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DInsurerDecline", "1");
    Store("txtSection4DInsurerDeclineDetails", "Old Mutual");
    Store("cbSection4DReplacement", "0");
    Open();
    EXPECT_TRUE(Find("txtSection4DInsurerDeclineDetails")->isEnabled());
    EXPECT_EQ(Text("txtSection4DInsurerDeclineDetails"), "Old Mutual");
    // Existing insurance "Yes" opens the amounts of existing cover, while the stored "0" for
    // replacement keeps the replaced-policy rows closed. The two halves of the table follow
    // different answers.
    EXPECT_TRUE(Find("txtSection4DLifeCoverGroupcover")->isEnabled());
    EXPECT_TRUE(Find("txtSection4DDisabilityBusiness")->isEnabled());
    EXPECT_FALSE(Find("txtSection4DReplacementPolNo1")->isEnabled());
    PickItem(frame_, "cbSection4DReplacement", "Yes");
    EXPECT_TRUE(Find("txtSection4DReplacementPolNo1")->isEnabled());
    EXPECT_TRUE(Find("cbSection4DReplacementInsurer3")->isEnabled());
    PickItem(frame_, "cbSection4DInsurerDecline", "No");
    EXPECT_FALSE(Find("txtSection4DInsurerDeclineDetails")->isEnabled());
    // A life without answers: everything of the table closed.
    App().Clear();
    // The same frame is filled again from an empty store, so this shows that a populate closes the
    // fields the former answers had opened.
    Open();
    EXPECT_FALSE(Find("txtSection4DInsurerDeclineDetails")->isEnabled());
    EXPECT_FALSE(Find("txtSection4DLifeCoverBusiness")->isEnabled());
    EXPECT_FALSE(Find("cbSection4DReplacementInsurer1")->isEnabled());
}

TEST_F(Section4D, TheFSPDetailsAreKeptForTheNextQuote) {
    // The page with the FSP details belongs to the questionnaire's mode, so the clock has to be
    // moved before the frame is made.
    BeforeTheRecord();
    Make();
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DReplacement", "1");
    Open();
    Click(frame_, "LayoutSection4DNext");
    Click(frame_, "LayoutSection4DSubNext");
    ASSERT_EQ(Page(), P::FSPDetail);
    EXPECT_EQ(Text("txtSection4DReplacementFSPName"), "");
    // Typed keys are ASCII only in the test kit; the accents are set as text.
    Find<QLineEdit>("txtSection4DReplacementFSPName")->setText("Ébène Financial Services");
    Enter(frame_, "txtSection4DReplacementFSPNumber", "45123");
    // Leaving the page with Back is enough to write both files, as the reads below show.
    Click(frame_, "LayoutSection4DFSPBack");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(PathJoin(Folders().sDBPath, "FSPName.txt"), bytes));
    // Compared byte for byte, so the file holds the bare name with no line end, and the accented
    // letters come through as they are written in this source.
    EXPECT_EQ(bytes, "Ébène Financial Services");
    ASSERT_TRUE(ReadFileBytes(PathJoin(Folders().sDBPath, "FSPNumber.txt"), bytes));
    EXPECT_EQ(bytes, "45123");
    // The next quote's adviser finds them filled in.
    App().Clear();
    Store("cbSection4DExistingInsurance", "1");
    // These two answers are all that is stored for the new quote. The name and number checked
    // below can therefore come only from what was kept outside the quote's answers.
    Store("cbSection4DReplacement", "1");
    Open();
    Click(frame_, "LayoutSection4DNext");
    Click(frame_, "LayoutSection4DSubNext");
    EXPECT_EQ(Text("txtSection4DReplacementFSPName"), "Ébène Financial Services");
    EXPECT_EQ(Text("txtSection4DReplacementFSPNumber"), "45123");
    // The policyholder and the representative come from the quote and the registry.
    EXPECT_EQ(Text("txtSection4DReplacementRepName"), TRegistrationHelper::GetUserDescription(kAdviserKey));
}

TEST_F(Section4D, ResizingTo700SetsTheColumnWidths) {
    Make({700, 700});
    frame_->resize(700, 700);
    frame_->ResizeSection4D();
    auto width = [&](const char* name) { return Find<THeaderItem>(name)->HeaderWidth(); };
    // 700 divided by 6 is 116.666..., and the tolerance of 0.005 accepts that value as well as its
    // rounding to 116.67. The other widths must come out as whole numbers.
    EXPECT_NEAR(width("HeaderItem5Section4D1"), 116.67, 0.005);
    EXPECT_NEAR(width("HeaderItemSection4R1"), 85, 1e-9);
    EXPECT_NEAR(width("HeaderItemSection4R5"), 85, 1e-9);
    EXPECT_NEAR(width("HeaderItemSection4R7"), 100, 1e-9);
    EXPECT_NEAR(width("HeaderItemSection4R_TopHeader"), 100, 1e-9);
    // The edit in the row below has to be as wide as its heading for the columns to line up.
    EXPECT_EQ(Find("txtSection4DReplacementProductName1")->width(), 100);
}

TEST_F(Section4D, TickingAQuestionUnticksItsNotApplicableAndBack) {
    BeforeTheRecord();
    Make();
    Open();
    // Goes straight to the form, since the way there through Next is covered by another test.
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::ASISAForm));
    auto* q1 = Find<QAbstractButton>("chkSection4DASISAQ1");
    auto* na1 = Find<QAbstractButton>("chkSection4DASISAQ1NA");
    Click(frame_, "chkSection4DASISAQ1");
    EXPECT_TRUE(q1->isChecked());
    Click(frame_, "chkSection4DASISAQ1NA");
    EXPECT_TRUE(na1->isChecked());
    // At most one of the pair is ticked: choosing one side clears the other, in both directions.
    // Both may be empty, as the last clicks show.
    EXPECT_FALSE(q1->isChecked());
    Click(frame_, "chkSection4DASISAQ1");
    EXPECT_FALSE(na1->isChecked());
    // Unticking leaves the partner alone; a question without N/A has no partner.
    Click(frame_, "chkSection4DASISAQ1");
    EXPECT_FALSE(q1->isChecked());
    EXPECT_FALSE(na1->isChecked());
    EXPECT_EQ(frame_->findChild<QAbstractButton*>("chkSection4DASISAQ2NA"), nullptr);
    // The statements are counted from 0, so index 10 is question 11.
    EXPECT_EQ(Find<QLabel>("lblSection4DASISAQ11")->text().toStdString(), section4d::ASISAStatements()[10].Text);
}

TEST_F(Section4D, ReasonsListsTakeTenAndSaveWithoutGaps) {
    Make();
    // The store is shared by all lives, so a line of another life is put in beforehand to show
    // that saving this life's reasons leaves it alone.
    quote_.Store(TQuoteStore::RPAR2_RecommendationReasons)->Add(Older + "_RECREASON0=another life's reason");
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPart3));
    QListWidget* list = frame_->ReasonList(section4d::TReasonList::Recommendation);
    EXPECT_EQ(list->count(), 2);  // the template and one empty row
    EXPECT_EQ(frame_->ReasonList(section4d::TReasonList::Replacement)->count(), 2);
    // Row 0 is the template, so the count is one more than the reasons. Nine clicks after the
    // first empty row give ten reasons and a count of 11, still without a message; the tenth click
    // is refused.
    for (int i = 0; i < 9; ++i) Click(frame_, "btnRecommendationReasonsAdd");
    EXPECT_EQ(list->count(), 11);
    EXPECT_TRUE(scripted_->Shown.empty());
    Click(frame_, "btnRecommendationReasonsAdd");
    EXPECT_EQ(list->count(), 11);
    EXPECT_EQ(scripted_->Texts(), (std::vector<std::string>{"A maximum of 10 reasons can be captured."}));
    // Three rows "a", "", "b".
    while (list->count() > 4) delete list->item(list->count() - 1);
    // Row i takes texts[i - 1], because the template at row 0 is passed over.
    const char* texts[] = {"a", "", "b"};
    for (int i = 1; i <= 3; ++i) list->itemWidget(list->item(i))->findChild<QLineEdit*>()->setText(texts[i - 1]);
    frame_->SaveToDataEntityAtAnyTime();
    const TStringList& reasons = *quote_.Store(TQuoteStore::RPAR2_RecommendationReasons);
    EXPECT_EQ(reasons.Values(Man + "_RECREASON0"), "a");
    // "b" stood in the third row but is saved as number 1: the empty row is dropped and the
    // numbers close up. The next check makes sure that no number 2 is left in the store.
    EXPECT_EQ(reasons.Values(Man + "_RECREASON1"), "b");
    EXPECT_EQ(reasons.IndexOfName(Man + "_RECREASON2"), -1);
    EXPECT_EQ(reasons.Values(Older + "_RECREASON0"), "another life's reason");
    // Deleting: nothing chosen warns; a chosen row goes on "Yes" only.
    list->clearSelection();
    list->setCurrentRow(-1);
    // The refusal from the tenth click is still in the list; it has to go so that the exact
    // comparison below sees the new warning alone.
    scripted_->Shown.clear();
    Click(frame_, "btnRecommendationReasonsDel");
    EXPECT_EQ(scripted_->Texts(), (std::vector<std::string>{"No reason is selected to be deleted."}));
    list->setCurrentRow(1);
    // The answer is set before the click, because the question is asked while the click is being
    // handled.
    scripted_->Answer(mrNo);
    Click(frame_, "btnRecommendationReasonsDel");
    EXPECT_EQ(list->count(), 4);
    scripted_->Answer(mrYes);
    Click(frame_, "btnRecommendationReasonsDel");
    EXPECT_EQ(scripted_->Texts().back(), "Are you sure you want to delete the selected reason?");
    // The template and two reasons are left. With "No" the count had stayed at 4.
    EXPECT_EQ(list->count(), 3);
    // The rows are numbered from 1 again.
    EXPECT_EQ(list->itemWidget(list->item(1))->findChild<QLabel*>()->text(), "1");
    EXPECT_EQ(list->itemWidget(list->item(2))->findChild<QLabel*>()->text(), "2");
}

// The two outcomes of the advice exclude each other, so a "Yes" to one turns the other to "No".
// The time of a "Yes" is kept under the control's name with TIMESTAMP added, and it must not
// outlast the answer it belongs to.
TEST_F(Section4D, ADeclarationAnsweredYesIsStampedAndItsPartnerAnsweredNo) {
    Make();
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPart6_1));
    const std::string key = "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interestTIMESTAMP";
    PickItem(frame_, "cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed", "Yes");
    PickItem(frame_, "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest", "Yes");
    // The exact value comes from the fixture's fixed clock; the pattern on the next line checks
    // the layout, with four digits for the year and two for each other part.
    EXPECT_EQ(Stored(key), "2022-02-15 10:30:00");
    EXPECT_TRUE(std::regex_match(Stored(key), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    EXPECT_EQ(Find<QComboBox>("cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed")->currentText(), "No");
    // This control was answered "Yes" first and then turned to "No" by its partner, not by the
    // user. Its stamp has to be gone all the same.
    EXPECT_EQ(Stored("cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceedTIMESTAMP"), "");
    PickItem(frame_, "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest", "No");
    EXPECT_EQ(Stored(key), "");
    PickItem(frame_, "cbRPAR2Part6_2_Proceed_despite_not_in_best_interest", "Yes");
    PickItem(frame_, "cbRPAR2Part6_2_Proceed_believed_is_in_best_interest", "Yes");
    EXPECT_EQ(Find<QComboBox>("cbRPAR2Part6_2_Proceed_despite_not_in_best_interest")->currentText(), "No");
    // A combo outside the declarations keeps no stamp.
    PickItem(frame_, "cbRPAR2_CouldChangeReplacedPolicies", "Yes");
    EXPECT_EQ(Stored("cbRPAR2_CouldChangeReplacedPoliciesTIMESTAMP"), "");
    EXPECT_EQ(Find<QLabel>("lblRPAR2_CouldChange_Additional_label")->text(),
              "Explain why a replacement is recommended instead of changing replaced policy/ies");
    // A locked quote is not stamped.
    quote_.SetQuoteStatus(5);
    // The combo can still be picked here because the test has not applied the lock to the page.
    // The quote's status alone keeps the stamp from being written.
    PickItem(frame_, "cbRPAR2Part6_2_Carefully_considered_info", "Yes");
    EXPECT_EQ(Stored("cbRPAR2Part6_2_Carefully_considered_infoTIMESTAMP"), "");
}

// Question (b) about commission and the confirmation that the adviser earned none contradict each
// other when both are "Yes". The page settles this as soon as the commission is answered, and the
// completion count checks the same rule on the stored answers.
TEST_F(Section4D, NoCommissionOnTheReplacedPoliciesFillsItsDetails) {
    Make();
    Open();
    EXPECT_FALSE(Shown("LayoutRPAR2ReplacedPoliciesCommission"));
    PickItem(frame_, "cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration", "Yes");
    PickItem(frame_, "cbRPAR2ReplacedPoliciesCommission", "Yes");
    EXPECT_TRUE(Shown("LayoutRPAR2ReplacedPoliciesCommission"));
    EXPECT_EQ(Find<QComboBox>("cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration")->currentText(), "No");
    PickItem(frame_, "cbRPAR2ReplacedPoliciesCommission", "No");
    EXPECT_FALSE(Shown("LayoutRPAR2ReplacedPoliciesCommission"));
    // "No" writes real answers into the three hidden details instead of leaving them empty, so the
    // record shows a zero amount and not a blank.
    EXPECT_EQ(Text("txtRPAR2ReplacedOngoingCommission"), "0");
    EXPECT_EQ(Text("txtRPAR2ReplacedUpfrontCommission"), "0");
    EXPECT_EQ(Text("txtRPAR2ReplacedOtherFinancialInterest"), "Not applicable");
}

TEST_F(Section4D, TheRecordsDefaultsComeFromTheQuote) {
    Make();
    // Two names are stored as typed text and meet different rules. The one in part 1 is an
    // ordinary default and gives way to what was typed; the one in part 6.1 is built again from
    // the adviser's name and codes at each populate.
    Store("RPAR2_gen_info__edt_gen_info_finadv_fullnames", "Typed by the adviser");
    Store("txtRPAR2_Part6_1_FinancialAdviserFullName", "Typed by the adviser");
    Open();
    auto text = [&](const char* name) { return Text(name); };
    EXPECT_EQ(text("RPAR2_gen_info__edt_gen_info_recomm_repl_fin_svc_prov_name"), "Acme Brokers");
    EXPECT_EQ(text("RPAR2_gen_info__edt_gen_info_polholder_fullnames"), Trim(quote_.ApplicantDescription()));
    EXPECT_EQ(text("txtRPAR2_Part6_2_PolicyholderFullName"), Trim(quote_.ApplicantDescription()));
    EXPECT_EQ(text("RPAR2_gen_info__edt_gen_info_polholder_id_number"), quote_.ApplicantID());
    EXPECT_EQ(text("RPAR2_gen_info__edt_gen_info_finadv_fullnames"), "Typed by the adviser");
    // The name is followed by the adviser code and the brokerage code in brackets, all of which
    // SetUp provides.
    EXPECT_EQ(text("txtRPAR2_Part6_1_FinancialAdviserFullName"), "Jane Adviser (A123 012106)");
    EXPECT_EQ(text("RPAR2_gen_info__edt_gen_info_finadv_id_number"), "7001015009087");
    EXPECT_EQ(text("RPAR2_gen_info__edt_gen_info_recomm_repl_fin_svc_prov_fsp_nr"), "45123");
    // The policyholder's details come from the quote, so they cannot be changed on this page; the
    // adviser's name beside them can.
    for (const char* readOnly : {"RPAR2_gen_info__edt_gen_info_polholder_fullnames",
                                 "RPAR2_gen_info__edt_gen_info_polholder_id_number",
                                 "txtRPAR2_Part6_2_PolicyholderFullName"})
        EXPECT_FALSE(Find(readOnly)->isEnabled()) << readOnly;
    EXPECT_TRUE(Find("RPAR2_gen_info__edt_gen_info_finadv_fullnames")->isEnabled());
    // Filling in defaults counts as a change of the quote, even though nobody has typed anything.
    EXPECT_TRUE(quote_.Changed());
    // The rows of part 1 are named after their questions.
    EXPECT_NE(frame_->findChild<QWidget*>("newrow_Fullnamesoffinancialadviser"), nullptr);
}

TEST_F(Section4D, PictureOfTheFirstPage) {
    // The adviser must be on the list before the frame is filled, or the questions of the record
    // of advice would not be shown.
    AllowROA();
    Make({1000, 760});
    Store("rbROA_Vextor", "1");
    Store("txtROA_PolicyPurpose1", "Provide for the family's living costs");
    Store("rbROA_CoverDifferenceYES", "1");
    Store("txtROA_CoverDifferenceReason", "Affordability");
    Store("txtROA_CoverDifferenceProductsConsidered", "Term cover, whole life");
    Store("txtROA_CoverDifferenceRecommAcceptReason", "Lowest premium for the cover needed");
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DInsurerDecline", "0");
    Store("cbSection4DReplacement", "1");
    Store("rbRPAR2_UserOptionVextor", "TRUE");
    Open();
    vx::testing::TakePicture(*window_, "section4d_firstpage");
    // The first page with the record of advice done in the program: its questions shown
    // with the stored answers, and the replacement question under the existing insurance.
    EXPECT_EQ(Page(), P::ROA);
    EXPECT_TRUE(ShownEnabled(frame_, "LayoutROAQuestions"));
    // The first four characters are the tick mark of the shown text, so the check does not depend
    // on the caption.
    EXPECT_EQ(ShownText(frame_, "rbROA_Vextor").substr(0, 4), "[x] ");
    EXPECT_EQ(ShownText(frame_, "txtROA_PolicyPurpose1"), "Provide for the family's living costs");
    EXPECT_EQ(ShownText(frame_, "txtROA_CoverDifferenceReason"), "Affordability");
    EXPECT_EQ(ShownText(frame_, "txtROA_CoverDifferenceProductsConsidered"), "Term cover, whole life");
    EXPECT_EQ(ShownText(frame_, "cbSection4DExistingInsurance"), "Yes");
    EXPECT_TRUE(ShownEnabled(frame_, "LayoutROA_DoesAppReplace"));
    EXPECT_EQ(ShownText(frame_, "cbSection4DReplacement"), "Yes");
    EXPECT_EQ(ShownText(frame_, "cbSection4DInsurerDecline"), "No");
}

TEST_F(Section4D, PictureOfTheTablePage) {
    Make({1000, 760});
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DReplacement", "1");
    Store("txtSection4DLifeCoverPersonal", "1500000");
    Store("txtSection4DCritPersonal", "500000");
    Store("txtSection4DReplacementPolNo1", "907453690");
    Store("txtSection4dReplacementAlphaPolNo1", "EB");
    Store("txtSection4DReplacementLifeCover1", "1000000");
    Store("txtSection4DReplacementProductName1", "Term Life");
    Open();
    // Picked on the page instead of stored, because the pick sets up the row. This insurer uses an
    // alpha, so the stored "EB" stays; another test shows a different insurer emptying it.
    PickItem(frame_, "cbSection4DReplacementInsurer1", "Corvane");
    Click(frame_, "LayoutSection4DNext");
    vx::testing::TakePicture(*window_, "section4d_table");
    // The table of existing cover and the first replaced policy, as stored and picked.
    EXPECT_EQ(Page(), P::InsuranceHistorySub);
    EXPECT_EQ(ShownText(frame_, "cbSection4DReplacementInsurer1"), "Corvane");
    EXPECT_EQ(ShownText(frame_, "txtSection4DReplacementPolNo1"), "907453690");
    EXPECT_EQ(ShownText(frame_, "txtSection4dReplacementAlphaPolNo1"), "EB");
    EXPECT_EQ(ShownText(frame_, "txtSection4DReplacementProductName1"), "Term Life");
    EXPECT_TRUE(ShownEnabled(frame_, "txtSection4DLifeCoverPersonal"));
    EXPECT_TRUE(ShownEnabled(frame_, "txtSection4DReplacementLifeCover1"));
}

TEST_F(Section4D, PictureOfTheQuestionnaire) {
    BeforeTheRecord();
    Make({1000, 760});
    // The stored name decides which side of the pair is ticked: question 4 is answered through its
    // not-applicable box, questions 1 and 5 directly. Question 2 is left out, so that one box can
    // be seen unticked.
    Store("chkSection4DASISAQ1", "TRUE");
    Store("chkSection4DASISAQ4NA", "TRUE");
    Store("chkSection4DASISAQ5", "TRUE");
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::ASISAForm));
    vx::testing::TakePicture(*window_, "section4d_asisa");
    // The industry questionnaire before the record's start date, its stored ticks shown.
    EXPECT_FALSE(frame_->IsRAR());
    EXPECT_EQ(Page(), P::ASISAForm);
    EXPECT_EQ(ShownText(frame_, "chkSection4DASISAQ1").substr(0, 4), "[x] ");
    EXPECT_EQ(ShownText(frame_, "chkSection4DASISAQ4NA").substr(0, 4), "[x] ");
    EXPECT_EQ(ShownText(frame_, "chkSection4DASISAQ5").substr(0, 4), "[x] ");
    EXPECT_EQ(ShownText(frame_, "chkSection4DASISAQ2").substr(0, 4), "[ ] ");
}

TEST_F(Section4D, PictureOfTheRecordsPart5) {
    Make({1000, 760});
    // The amounts are kept as text. The decimal comma and the space between the thousands must
    // come back exactly as they were stored.
    Store("txtRPAR2ReplacementOngoingCommission", "85,00");
    Store("txtRPAR2ReplacementUpfrontCommission", "4 250,00");
    Store("txtRPAR2ReplacementOtherFinancialInterest", "None");
    Store("cbRPAR2ReplacedPoliciesCommission", "1");
    Store("txtRPAR2ReplacedOngoingCommission", "40,00");
    Store("txtRPAR2ReplacedUpfrontCommission", "0");
    Store("cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration", "1");
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPart5));
    vx::testing::TakePicture(*window_, "section4d_rar_part5");
    // The replacement record's part 5: the new and the replaced policies' commission as stored; the
    // replaced policies' amounts asked because their commission is "Yes".
    EXPECT_EQ(Page(), P::RARPart5);
    EXPECT_EQ(ShownText(frame_, "txtRPAR2ReplacementOngoingCommission"), "85,00");
    EXPECT_EQ(ShownText(frame_, "txtRPAR2ReplacementUpfrontCommission"), "4 250,00");
    EXPECT_EQ(ShownText(frame_, "txtRPAR2ReplacementOtherFinancialInterest"), "None");
    EXPECT_EQ(ShownText(frame_, "cbRPAR2ReplacedPoliciesCommission"), "Yes");
    EXPECT_TRUE(ShownEnabled(frame_, "txtRPAR2ReplacedOngoingCommission"));
    EXPECT_EQ(ShownText(frame_, "txtRPAR2ReplacedOngoingCommission"), "40,00");
    EXPECT_EQ(ShownText(frame_, "cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration"), "Yes");
}

TEST_F(Section4D, PictureOfTheRecordsPreview) {
    Make({1000, 760});
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DReplacement", "1");
    Store("rbRPAR2_UserOptionUseVextor", "Y");
    Store("txtRPAR2ReplacementOngoingCommission", "85,00");
    Open();
    // Starts on the record's last page, because its Next button is the one that builds the
    // preview.
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPart6_2));
    Click(frame_, "RPAR2_Part6_2_Next");
    delays_.Advance(250);
    // Stops the test if the preview did not open, since the picture and the checks below would
    // otherwise be of another page.
    ASSERT_EQ(Page(), P::ASISAHTMLForm);
    vx::testing::TakePicture(*window_, "section4d_rar_preview");
    // The record filled in for the adviser to accept: the commission typed in part 5 in
    // it, and the acceptance under it with the record's own text.
    const auto* preview = FindControl<QWidget>(frame_, "HtPanelASISA");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // Preview and acceptance line are shared by both modes; this text tells that the record's
    // wording is in use and not the questionnaire's.
    EXPECT_EQ(ShownText(frame_, "lblchkBrokerAcceptASISA"), section4d::kRARAcceptText);
    EXPECT_TRUE(ShownEnabled(frame_, "RectangleASISABrokerAccept"));
}


// The replacement record's part 4, the record of advice's applicability and keys, the
// completion and the lock.
class Section4DRecord : public Section4DBase {};

// A group in part 4 has a "Yes" and a "No" button and a container of rows. Clicking "No" hides the
// container and overwrites its rows, whereas a populate that finds "No" stored hides it and leaves
// the rows' texts alone. The difference keeps stored answers from being lost when a quote is
// opened.
TEST_F(Section4DRecord, NoCollapsesAGroupAndFillsNotApplicable) {
    Make();
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPolDiffA));
    QWidget* rows = frame_->GroupRows("RPAR2_pol_diff__death_benef");
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(rows->isHidden());
    Find<QLineEdit>("RPAR2_pol_diff__edt_death_benefits_coveramt")->setText("R1 000 000");
    Click(frame_, "RPAR2_S4_TemplateLayoutRBNo_RPAR2_pol_diff__death_benef");
    EXPECT_TRUE(rows->isHidden());
    // The first row held an amount a moment ago, so this also shows that "No" replaces what was
    // typed and does not just fill the gaps.
    for (const char* row : {"RPAR2_pol_diff__edt_death_benefits_coveramt", "RPAR2_pol_diff__edt_death_benefits_benefprem",
                            "RPAR2_pol_diff__edt_death_benefits_bnfexpiryage"})
        EXPECT_EQ(Text(row), "Not applicable") << row;
    // This key carries neither the life nor the group, so it is read without the prefix that
    // Stored would add.
    EXPECT_EQ(App().Values("RPAR2_S4_TemplateLayoutRBNo"), "-1");
    Click(frame_, "RPAR2_S4_TemplateLayoutRBYes_RPAR2_pol_diff__death_benef");
    EXPECT_FALSE(rows->isHidden());
    // "Yes" opens the rows again but does not bring back the amount that "No" replaced.
    EXPECT_EQ(Text("RPAR2_pol_diff__edt_death_benefits_coveramt"), "Not applicable");
    frame_->SaveToDataEntityAtAnyTime();
    EXPECT_EQ(Stored("RPAR2_pol_diff__edt_death_benefits_coveramt"), "Not applicable");
    EXPECT_EQ(Stored("RPAR2_S4_TemplateLayoutRBYes_RPAR2_pol_diff__death_benef"), "TRUE");
    // A populate collapses a group stored as "No" and writes nothing into its rows.
    Store("RPAR2_S4_TemplateLayoutRBYes_RPAR2_pol_diff__death_benef", "");
    // Each button has its own stored key, so switching the group means emptying the "Yes" key as
    // well as setting this one.
    Store("RPAR2_S4_TemplateLayoutRBNo_RPAR2_pol_diff__death_benef", "TRUE");
    Store("RPAR2_pol_diff__edt_death_benefits_coveramt", "R2 000 000");
    Open();
    EXPECT_TRUE(rows->isHidden());
    EXPECT_EQ(Text("RPAR2_pol_diff__edt_death_benefits_coveramt"), "R2 000 000");
    // A group without a stored "No" stays open, so collapsing is decided group by group.
    EXPECT_FALSE(frame_->GroupRows("RPAR2_pol_diff__lumpsum_disability_benef")->isHidden());
}

TEST_F(Section4DRecord, TypingIntoARowAnswersItsGroupYes) {
    Make();
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPolDiffB));
    auto* yes = Find<QAbstractButton>("RPAR2_S4_TemplateLayoutRBYes_RPAR2_pol_diff__tax_treat_impl");
    EXPECT_FALSE(yes->isChecked());
    // Enter types into the row as a user would; the group had no answer before, and the typing
    // alone answers it.
    Enter(frame_, "RPAR2_pol_diff__edt_tax_treatment_implic", "Same tax treatment");
    EXPECT_TRUE(yes->isChecked());
    // The "Not applicable" button fills its row.
    Click(frame_, "CornerButtonNotAppl_RPAR2_pol_diff__edt_excl_restr_specific_exclusions");
    EXPECT_EQ(Text("RPAR2_pol_diff__edt_excl_restr_specific_exclusions"), "Not applicable");
    // Not every row offers the button: on this one it is hidden. isVisibleTo asks whether it would
    // show if the frame did.
    EXPECT_FALSE(Find("CornerButtonNotAppl_RPAR2_pol_diff__edt_prem_charges_prem_total")->isVisibleTo(frame_));
}

TEST_F(Section4DRecord, ARowOffersItsEarlierAnswersKeptEncryptedWhenTheFrameGoes) {
    const std::string file = PathJoin(Folders().sDBPath, "rpar2mru.ini");
    Make();
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPolDiffA));
    const char* row = "RPAR2_pol_diff__edt_death_benefits_stdexcl";
    // With no earlier answers there is nothing to offer, so the row's button for them starts
    // hidden.
    EXPECT_FALSE(Find(("PopupBoxRPAR2MRU_" + std::string(row)).c_str())->isVisibleTo(frame_));
    Enter(frame_, row, "Suicide in the first two years");
    Enter(frame_, row, "Not applicable");
    Enter(frame_, row, "suicide in the first");
    Enter(frame_, row, "War");
    // Four texts are entered and two are kept, the newest first. "Not applicable" is not worth
    // offering again, and "suicide in the first" is, apart from its capital, the beginning of an
    // answer already in the list.
    EXPECT_EQ(frame_->MRUListItems(row), (std::vector<std::string>{"War", "Suicide in the first two years"}));
    EXPECT_TRUE(Find(("PopupBoxRPAR2MRU_" + std::string(row)).c_str())->isVisibleTo(frame_));
    // A row without the history keeps none.
    Enter(frame_, "RPAR2_pol_diff__edt_death_benefits_coveramt", "R1 000 000");
    EXPECT_TRUE(frame_->MRUListItems("RPAR2_pol_diff__edt_death_benefits_coveramt").empty());
    // The index counts from 0 in the order just checked, so 1 is the older answer.
    frame_->ChooseMRUItem(row, 1);
    EXPECT_EQ(Text(row), "Suicide in the first two years");
    // Nothing is written while the frame is in use; the file appears when the frame is destroyed,
    // which is why the test deletes it by hand.
    EXPECT_FALSE(std::filesystem::exists(file));
    delete frame_;
    frame_ = nullptr;
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(file, bytes));
    // A word from a kept answer must not be readable in the file's bytes.
    EXPECT_EQ(bytes.find("Suicide"), std::string::npos);
    // Masking with all permission bits makes this an exact match: the owner may read and write,
    // and group and others have no access.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The next frame offers them again.
    Make();
    // The list comes back as soon as the frame is made, without a populate, and in the same order.
    EXPECT_EQ(frame_->MRUListItems(row), (std::vector<std::string>{"War", "Suicide in the first two years"}));
}

TEST_F(Section4DRecord, TheRecordOfAdviceIsForBetaAdvisersOnTheMainLifeInSouthAfrica) {
    AllowROA();
    Make();
    Open();
    EXPECT_TRUE(frame_->ROAFieldsVisible());
    // Another life than the main applicant has none.
    ASSERT_TRUE(quote_.SelectLifeAssured(Older));
    // The beta list and the adviser have not changed. What differs is the life, to which AllowROA
    // gave no client number matching the applicant's.
    frame_->PopulateReplacementsFromDataEntity(TRolePlayerKind::cLife, Older);
    EXPECT_FALSE(frame_->ROAFieldsVisible());
    EXPECT_FALSE(Shown("LayoutAdviceCompletionType"));
    // Namibia, a consultant or a branch: none.
    CountryState().CurrentCountry = 1;
    // The country is set in memory and in the local configuration file alike, so that a fresh read
    // of the file agrees with it.
    std::ofstream(LocalConfigFileName()) << "[CONFIG]\nCOUNTRY=1\n";
    Open();
    EXPECT_FALSE(frame_->ROAFieldsVisible());
    std::filesystem::remove(LocalConfigFileName());
    for (int type : {3, 4}) {
        TRegistrationHelper::UpdateUser(kAdviserKey, "Jane Adviser", "A123", "Acme Brokers", "012106", "7001015009087",
                                        "45123", "0825550100", "jane@acme.example", type);
        Open();
        EXPECT_FALSE(frame_->ROAFieldsVisible()) << type;
    }
}

TEST_F(Section4DRecord, NoDifferenceHidesTheReasonsAndShortensTheQuestions) {
    AllowROA();
    Make();
    Store("rbROA_Vextor", "1");
    Store("rbROA_CoverDifferenceYES", "1");
    Open();
    ASSERT_TRUE(Shown("LayoutROAQuestions"));
    ASSERT_TRUE(Shown("Layout1ROA_MainDifferenceReasons"));
    QWidget* questions = Find("LayoutROAQuestions");
    // Both heights are taken while the reasons are on show, as the measure for what follows.
    // Hiding them must shorten the questions by at least the height of the reasons, so that no
    // empty band is left.
    const int full = questions->sizeHint().height();
    const int reasons = Find("Layout1ROA_MainDifferenceReasons")->height();
    // The flag is cleared first, so that the change seen below can come only from the click.
    quote_.SetChanged(false);
    Click(frame_, "rbROA_CoverDifferenceNO");
    EXPECT_FALSE(Shown("Layout1ROA_MainDifferenceReasons"));
    EXPECT_LE(questions->sizeHint().height(), full - reasons);
    EXPECT_TRUE(quote_.Changed());
    Click(frame_, "rbROA_CoverDifferenceYES");
    EXPECT_TRUE(Shown("Layout1ROA_MainDifferenceReasons"));
    // Exactly the height from before, so switching back and forth does not make the page grow or
    // shrink.
    EXPECT_EQ(questions->sizeHint().height(), full);
}

TEST_F(Section4DRecord, TheApplicantsAdviceIsKeptUnderItsOwnPrefix) {
    AllowROA();
    Make();
    ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    // The applicant is passed with the same number that is used for the life further down. Only
    // the prefix, "A1_" against "1_", keeps the two sets of answers apart.
    frame_->PopulateReplacementsFromDataEntity(TRolePlayerKind::cApplicant, "1");
    Click(frame_, "rbROA_Vextor");
    Find<QLineEdit>("txtROA_PolicyPurpose1")->setText("Education of the children");
    frame_->SaveToDataEntityAtAnyTime();
    EXPECT_EQ(App().Values("A1_rbROA_Vextor"), "1");
    // The button that was not chosen is saved as "0", so both buttons of the pair are in the
    // store.
    EXPECT_EQ(App().Values("A1_rbROA_PrintedPDF"), "0");
    EXPECT_EQ(App().Values("A1_txtROA_PolicyPurpose1"), "Education of the children");
    EXPECT_EQ(App().Values("1_txtROA_PolicyPurpose1"), "");
    frame_->PopulateReplacementsFromDataEntity(TRolePlayerKind::cLife, "1");
    Find<QLineEdit>("txtROA_PolicyPurpose1")->setText("Bond cover");
    frame_->SaveToDataEntityAtAnyTime();
    EXPECT_EQ(App().Values("1_txtROA_PolicyPurpose1"), "Bond cover");
    // Saving the life's purpose after the applicant's must leave the applicant's text as it was.
    EXPECT_EQ(App().Values("A1_txtROA_PolicyPurpose1"), "Education of the children");
}

// These tests mostly put answers in the store and run the count without filling the page first.
// Each one starts from a complete or nearly complete set, changes a few answers and looks at the
// percentage and the messages.
class Section4DCompletion : public Section4DBase {
protected:
    // Clears the messages first, so that they belong to this run alone. With no number given, the
    // main life is counted.
    float Percentage(const std::string& seq = {}) {
        messages_.Clear();
        return frame_->PercentageReplacementsComplete(seq.empty() ? Man : seq, TRolePlayerKind::cLife);
    }
    bool Said(const std::string& text) const {
        for (const std::string& m : messages_.Items())
            if (m == text) return true;
        return false;
    }
    // A replacement completed in the record, every part answered.
    void CompleteRecord() {
        // Running it again sets the answers it names back to their complete values, which the
        // tests use between one gap and the next.
        Store("cbSection4DExistingInsurance", "1");
        Store("cbSection4DInsurerDecline", "0");
        Store("cbSection4DReplacement", "1");
        Store("txtSection4DLifeCoverPersonal", "1500000");
        Store("rbRPAR2_UserOptionUseVextor", "Y");
        Store("cbSection4DReplacementInsurer1", "3");
        Store("txtSection4DReplacementPolNo1", "12345");
        Store("txtSection4DReplacementLifeCover1", "1000000");
        Store("txtSection4DReplacementProductName1", "Term Life");
        // A date is stored as its day number, so date rows get 44000 while the others take any
        // text.
        for (const section4d::TGeneralInfoRow& r : section4d::GeneralInfoRows())
            Store(section4d::GeneralInfoKey(r), r.Date ? "44000" : "answer");
        Store("cbRPAR2_CouldChangeReplacedPolicies", "0");
        quote_.Store(TQuoteStore::RPAR2_RecommendationReasons)->Add(Man + "_RECREASON0=cheaper");
        quote_.Store(TQuoteStore::RPAR2_ReplacementReasons)->Add(Man + "_REPLACEMENTREASON0=better cover");
        // "Not applicable" counts as an answer, so a row filled this way is not a gap.
        for (const rarrows::TGroup& g : rarrows::Groups())
            for (const rarrows::TRow& row : g.Rows) Store(rarrows::RowKey(row), "Not applicable");
        Store("cbRPAR2_Part4_PolicyholderConfirmation", "1");
        for (const char* n : {"txtRPAR2ReplacementOngoingCommission", "txtRPAR2ReplacementUpfrontCommission",
                              "txtRPAR2ReplacementOtherFinancialInterest", "txtRPAR2ReplacedOngoingCommission",
                              "txtRPAR2ReplacedUpfrontCommission"})
            Store(n, "0");
        // No commission on the replaced policies goes together with the "Yes" two lines down, that
        // the adviser earned none from them. With "Yes" here the two would contradict each other.
        Store("cbRPAR2ReplacedPoliciesCommission", "0");
        Store("cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration", "1");
        Store("cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration", "1");
        Store("txtRPAR2_Part6_1_FinancialAdviserFullName", "Jane Adviser");
        for (const char* n : {"cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", "cbRPAR2Part6_1_Finadv_explained_implications",
                              "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest",
                              "cbRPAR2Part6_2_Finadv_explained_understandable", "cbRPAR2Part6_2_Carefully_considered_info",
                              "cbRPAR2Part6_2_Proceed_believed_is_in_best_interest"})
            Store(n, "1");
        // Each declaration needs exactly one "Yes" among its outcomes. The best-interest answers
        // above are "1", so their two counterparts are "0".
        Store("cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed", "0");
        Store("cbRPAR2Part6_2_Proceed_despite_not_in_best_interest", "0");
        Store("txtRPAR2_Part6_2_PolicyholderFullName", "Thabo Ndlovu");
        Store("chkBrokerAcceptASISA", "TRUE");
    }
};

TEST_F(Section4DCompletion, EverythingAnsweredGivesAHundred) {
    Make();
    // Without existing insurance these two answers are the whole section, and nothing about
    // replacement is asked.
    Store("cbSection4DExistingInsurance", "0");
    Store("cbSection4DInsurerDecline", "0");
    EXPECT_FLOAT_EQ(Percentage(), 100);
    EXPECT_TRUE(messages_.Empty());
    App().Clear();
    CompleteRecord();
    // On failure the messages are printed, which names the answers that the count still misses.
    EXPECT_FLOAT_EQ(Percentage(), 100) << messages_.Text();
}

TEST_F(Section4DCompletion, ExistingCoverWithoutAmountsOrAReplacementAnswer) {
    Make();
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DInsurerDecline", "0");
    // Two answers are given and two gaps are reported, the amounts of cover and the replacement
    // question, which fits 2 out of 4.
    EXPECT_FLOAT_EQ(Percentage(), 50);
    EXPECT_EQ(messages_.Items(), (std::vector<std::string>{"Please answer section 4D existing insurance questions.",
                                                           "Please answer section 4D insurance replacement question"}));
}

TEST_F(Section4DCompletion, TheRecordsOwnChecks) {
    Make();
    CompleteRecord();
    // The record's section 5: (b) "Yes" with (1) "No".
    Store("cbRPAR2ReplacedPoliciesCommission", "1");
    Store("cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration", "0");
    Store("cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration", "0");
    Percentage();
    // The whole list is compared, so one broken rule must give one message and no others. The
    // confirmation numbered (1) is about the new policies, (2) about the old ones.
    EXPECT_EQ(messages_.Items(), (std::vector<std::string>{
                                     "RAR Part 5 \"Financial adviser remuneration\" Policyholder \"I am aware of the "
                                     "remunaration\" must be \"Yes\""}));
    // And (2) "Yes" with (b) "Yes".
    Store("cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration", "1");
    // (1) is put right in the line above, so that the contradiction between (2) and (b) is the one
    // thing left to report.
    Store("cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration", "1");
    Percentage();
    EXPECT_EQ(messages_.Items(), (std::vector<std::string>{
                                     "RAR Part 5 \"Financial adviser remuneration\" Policyholder confirmation \"(2) ... "
                                     "did not earn remuneration\" must be \"No\" since \"(b)\" is \"Yes\""}));
    // The adviser's declaration (6.1): both outcomes "No".
    CompleteRecord();
    // CompleteRecord has left the other outcome at "0", so taking this one away leaves no "Yes"
    // where exactly one is required.
    Store("cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest", "0");
    Percentage();
    EXPECT_EQ(messages_.Items(), (std::vector<std::string>{
                                     "RAR section 6.1 \"Financial adviser declaration\": the outcome of the advice "
                                     "question must have exactly one YES response"}));
    // The inception date: today counts one missing answer, none counts twice.
    CompleteRecord();
    const float complete = Percentage();
    // Rounding the clock down gives today's day number. The date has to be in the past, so today
    // is the nearest value that is refused.
    Store("RPAR2_gen_info__edt_gen_info_replace_policy_inception_date",
          std::to_string(static_cast<int>(std::floor(ClockNow()))));
    const float today = Percentage();
    EXPECT_TRUE(Said("RAR Part 1 \"General information: Date of inception of the policy being replaced\" needs to be "
                     "captured, and must be in the past"));
    EXPECT_LT(today, complete);
    Store("RPAR2_gen_info__edt_gen_info_replace_policy_inception_date", "");
    const float none = Percentage();
    EXPECT_TRUE(Said("RAR Part 1 \"General information\" has 1 question/s unanswered"));
    // Three levels are compared and no fixed numbers: a complete record scores highest, today's
    // date lower, and no date at all lowest.
    EXPECT_LT(none, today);
    // The representative's confirmation.
    CompleteRecord();
    Store("chkBrokerAcceptASISA", "");
    Percentage();
    EXPECT_TRUE(Said("Please accept the Replacement advice record terms and conditions."));
}

TEST_F(Section4DCompletion, TheSectionsAverageOverTheLives) {
    Make();
    // Makes sure that both lives take part in the average before it is worked out.
    ASSERT_TRUE(quote_.DoesLifeAssuredHaveMainBenefits(Older, false));
    ASSERT_TRUE(quote_.DoesLifeAssuredHaveMainBenefits(Man, false));
    App().SetValues(Older + "_cbSection4DExistingInsurance", "0");
    App().SetValues(Older + "_cbSection4DInsurerDecline", "0");
    App().SetValues(Older + "_rbROA_PrintedPDF", "1");
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DInsurerDecline", "0");
    // One life has both answers and no insurance, which gives 100. The other has the two gaps that
    // gave 50 in an earlier test, and (100 + 50) / 2 is 75.
    EXPECT_FLOAT_EQ(frame_->UpdateSectionReplacementsPercentages(), 75);
    EXPECT_EQ(messages_.Count(), 6);
}

TEST_F(Section4DCompletion, ALockedApplicationKeepsThePolicyNumbersOpenUnlessSubmitted) {
    Make();
    Store("cbSection4DExistingInsurance", "1");
    Store("cbSection4DReplacement", "1");
    Open();
    // Row 3 is used for the alpha, since picking this insurer is what opens it. The lock must
    // leave it open, together with the policy number of row 1.
    PickItem(frame_, "cbSection4DReplacementInsurer3", "Corvane");
    ASSERT_TRUE(Find("txtSection4dReplacementAlphaPolNo3")->isEnabled());
    quote_.SetQuoteStatus(5);
    frame_->Section4DDisableAllControls();
    EXPECT_TRUE(Find("txtSection4DReplacementPolNo1")->isEnabled());
    EXPECT_TRUE(Find("txtSection4dReplacementAlphaPolNo3")->isEnabled());
    // Of the replaced policies just the numbers stay open, so that they can be added later; cover
    // amounts and the other answers are closed.
    EXPECT_FALSE(Find("txtSection4DReplacementLifeCover1")->isEnabled());
    EXPECT_FALSE(Find("cbSection4DExistingInsurance")->isEnabled());
    EXPECT_FALSE(Find("RPAR2_pol_diff__edt_death_benefits_coveramt")->isEnabled());
    quote_.SetQuoteStatus(6);
    // Filled again so that the second lock starts from opened fields and not from what the first
    // one left.
    Open();
    frame_->Section4DDisableAllControls();
    EXPECT_FALSE(Find("txtSection4DReplacementPolNo1")->isEnabled());
    // An open application is left alone.
    quote_.SetQuoteStatus(2);
    Open();
    // With status 2 the call must change nothing, although its name speaks of disabling.
    frame_->Section4DDisableAllControls();
    EXPECT_TRUE(Find("cbSection4DExistingInsurance")->isEnabled());
}

TEST_F(Section4DRecord, PictureOfPart4WithOneGroupCollapsed) {
    Make({1000, 760});
    // Stored before Open, so the group is collapsed by the populate and not by a click.
    Store("RPAR2_S4_TemplateLayoutRBNo_RPAR2_pol_diff__death_benef", "TRUE");
    Store("RPAR2_S4_TemplateLayoutRBYes_RPAR2_pol_diff__lumpsum_disability_benef", "TRUE");
    Store("RPAR2_pol_diff__edt_ls_dis_covertype", "Lump sum on permanent disability, own occupation");
    Store("RPAR2_pol_diff__edt_ls_dis_acc_or_standalone", "Accelerated");
    Store("RPAR2_pol_diff__edt_ls_dis_cover_amt", "R1 500 000");
    Open();
    frame_->TabControlInsuranceHistory()->setCurrentWidget(frame_->Page(P::RARPolDiffA));
    vx::testing::TakePicture(*window_, "section4d_rar_part4");
    // The replacement record's part 4: the death benefit's group answered "No" and collapsed, the disability
    // group answered "Yes" and open with its stored details.
    EXPECT_EQ(Page(), P::RARPolDiffA);
    // GroupRows gives a pointer that the next line uses, so a null has to end the test here.
    ASSERT_NE(frame_->GroupRows("RPAR2_pol_diff__death_benef"), nullptr);
    // isVisible can be used because this page is the one on show; on another page it would be
    // false for an open group too.
    EXPECT_FALSE(frame_->GroupRows("RPAR2_pol_diff__death_benef")->isVisible());
    ASSERT_NE(frame_->GroupRows("RPAR2_pol_diff__lumpsum_disability_benef"), nullptr);
    EXPECT_TRUE(frame_->GroupRows("RPAR2_pol_diff__lumpsum_disability_benef")->isVisible());
    EXPECT_EQ(ShownText(frame_, "RPAR2_pol_diff__edt_ls_dis_covertype"), "Lump sum on permanent disability, own occupation");
    EXPECT_EQ(ShownText(frame_, "RPAR2_pol_diff__edt_ls_dis_acc_or_standalone"), "Accelerated");
    EXPECT_EQ(ShownText(frame_, "RPAR2_pol_diff__edt_ls_dis_cover_amt"), "R1 500 000");
    EXPECT_TRUE(ShownEnabled(frame_, "RPAR2_pol_diff__edt_ls_dis_cover_amt"));
}

}  // namespace
}  // namespace vx::sections
