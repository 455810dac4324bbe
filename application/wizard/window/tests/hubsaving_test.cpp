// The hub's saving at any time: exactly the saver of the page on screen, the quote's
// current rows kept; the notes stored as Base64 of the editor's HTML and the editor
// emptied; leaving the notes behind the overlay; the main page's gates on a tab change.
#include <gtest/gtest.h>

#include <QTextEdit>

#include "application/wizard/window/tests/hubfixture.h"
#include "platform/base64.h"

namespace vx::wizard::testing {
namespace {

using K = TSectionFrameKind;

// The fixture for what the hub saves. Show puts a page on screen, and Saved and Updated read the
// inherited Log back by prefix, so a test must clear Log before the save it wants to measure.
class THubSaving : public THubTest {
protected:
    void SetUp() override {
        THubTest::SetUp();
        hub_->FrameInitializeBeforeShow();
        hub_->FrameShortInitialize();
    }
    // Switches the tab control directly, with no click on a circle and no delay to run.
    void Show(const char* page) { hub_->TabControlApplicationMain()->setCurrentWidget(hub_->Page(page)); }
    // An entry "save frameSection4" comes back as "frameSection4". Order and repeats are kept, so
    // comparing with a list of one also fails when a saver runs twice.
    std::vector<std::string> Saved() {
        std::vector<std::string> out;
        for (const std::string& l : Log)
            if (l.rfind("save ", 0) == 0) out.push_back(l.substr(5));
        return out;
    }
    bool Updated() {
        for (const std::string& l : Log)
            if (l.rfind("update ", 0) == 0) return true;
        return false;
    }
};

TEST_F(THubSaving, ThePageOnScreenDecidesTheOneSaver) {
    // An empty list stands for a page whose saving must call no section's saver.
    struct {
        const char* page;
        std::vector<std::string> saved;
    } rows[] = {{"TabItemSection4SubQuestions", {"frameSection4"}},
                {"TabItemInsuranceHistory", {"frameSection4DReplacements"}},
                {"TabItemSection5SubQuestions", {"FrameSection5"}},
                {"TabItemSection7Beneficiaries", {"frameBeneficiaries"}},
                {"TabItemSection8Premium", {"frameSection8PremiumDetails"}},
                {"TabItemAcceptance", {"frameApplicationAcceptance"}},
                {"TabItemSubmission", {"frameSubmission"}},
                {"TabItemMainPage", {}},
                {"TabItemDocuments", {}},
                {"TabItemAppointments", {}},
                {"TabItemFastTrackFirstTime", {}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        Show(r.page);
        for (bool update : {false, true}) {
            // Without this the second pass would still hold the saver's name and the "update"
            // answer of the first.
            Log.clear();
            hub_->SaveToDataEntityAtAnyTime(update);
            EXPECT_EQ(Saved(), r.saved);
            EXPECT_EQ(Updated(), update);
        }
    }
}

TEST_F(THubSaving, TheQuotesCurrentRowsAreKeptWhateverTheSaverWalks) {
    ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    // The saver moves the quote to another life while it runs, as a section walking the lives
    // would.
    Spy(K::Section4).OnSave = [this] { ASSERT_TRUE(quote_.SelectLifeAssured(Older)); };
    Show("TabItemSection4SubQuestions");
    // The second pass starts on Man only because the first one put him back.
    for (bool update : {false, true}) {
        hub_->SaveToDataEntityAtAnyTime(update);
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), Man) << update;
    }
}

TEST_F(THubSaving, TheNotesAreStoredAsBase64OfTheirHTMLAndTheEditorEmptied) {
    Show("TabItemNotes");
    QTextEdit* editor = hub_->NotesEditor();
    editor->setHtml("<p>Call the client on <b>Friday</b></p>");
    hub_->SaveToDataEntityAtAnyTime(false);
    // Qt writes a whole HTML document around the text, so the test looks for pieces of it and not
    // for an exact string.
    const std::string html = DecodeBase64(App().Values("0_NOTES"));
    EXPECT_NE(html.find("<html>"), std::string::npos) << html;
    EXPECT_NE(html.find("Friday"), std::string::npos) << html;
    EXPECT_NE(html.find("font-weight"), std::string::npos) << "the bold survives: " << html;
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    // The notes page goes its own way: the text is stored, and no section's saver runs.
    EXPECT_TRUE(Saved().empty());
    // Opened again, the notes come back with their bold.
    hub_->ShowMainPage();
    hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleBrokerNotes"));
    delays_.Advance(250);
    EXPECT_EQ(Current(), hub_->Page("TabItemNotes"));
    EXPECT_EQ(editor->toPlainText(), "Call the client on Friday");
    // The plain text carries no formatting, so the bold has to be looked for in the HTML.
    EXPECT_NE(editor->toHtml().indexOf("font-weight"), -1);
}

TEST_F(THubSaving, LeavingTheNotesStoresThemAndSavesTheQuoteBehindTheOverlay) {
    // The shorter name goes first because it is the beginning of the longer one. After the first
    // pass the store holds "LayoutNotesBack", in which "LayoutNotesBackToMain" is not found; the
    // other way round the check before the delay would find the old text.
    for (const char* button : {"LayoutNotesBack", "LayoutNotesBackToMain"}) {
        SCOPED_TRACE(button);
        Show("TabItemNotes");
        hub_->NotesEditor()->setPlainText(QString("Ask about the ") + button);
        Overlay.clear();
        const int saves = Saves;
        vx::testing::Click(hub_.get(), button);
        // The overlay stands at once, while the notes are stored only after the first delay.
        EXPECT_EQ(Overlay, (std::vector<std::string>{"show Saving notes... disable loading"}));
        EXPECT_TRUE(App().Values("0_NOTES").empty() || DecodeBase64(App().Values("0_NOTES")).find(button) == std::string::npos);
        // The work comes in two steps of virtual time: the first 250 stores the notes and returns
        // to the main page, the second saves the quote and takes the overlay away.
        delays_.Advance(250);
        EXPECT_NE(DecodeBase64(App().Values("0_NOTES")).find(std::string("Ask about the ") + button), std::string::npos);
        EXPECT_TRUE(OnMainPage());
        delays_.Advance(250);
        EXPECT_EQ(Saves, saves + 1);
        EXPECT_FALSE(OverlayShown);
    }
}

TEST_F(THubSaving, TheMainPageOpensAcceptanceOnlyWhenEverySectionIsCompleteAndSubmissionByTheAcceptances) {
    QWidget* acceptance = hub_->SectionRectangle("RectangleSection9Acceptance");
    QWidget* submission = hub_->SectionRectangle("RectangleSection10Submission");
    // Acceptance follows the completeness alone and submission the acceptances alone: 80 with
    // everyone accepted gives a closed acceptance and an open submission. The last row repeats the
    // first, to show that submission closes again.
    struct {
        float section4;
        bool accepted;
        bool acceptanceOpen, submissionOpen;
    } rows[] = {{100, false, true, false}, {80, false, false, false}, {80, true, false, true},
                {100, true, true, true},  {100, false, true, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.section4) + (r.accepted ? " accepted" : ""));
        // The acceptances of the row before would otherwise carry over.
        quote_.Store(TQuoteStore::FastTrackAcceptance)->Clear();
        if (r.accepted) AcceptEveryone();
        // Starting from a section's page makes ShowMainPage a real change of tab.
        Show("TabItemSection4SubQuestions");
        hub_->SetSectionPercentage(4, r.section4);
        Spy(K::Acceptance).Percentage = 50;
        Log.clear();
        hub_->ShowMainPage();
        EXPECT_EQ(acceptance->isEnabled(), r.acceptanceOpen);
        EXPECT_EQ(submission->isEnabled(), r.submissionOpen);
        QWidget* bubble = hub_->InfoBubble(acceptance);
        if (r.acceptanceOpen) {
            ASSERT_NE(bubble, nullptr);
            EXPECT_TRUE(bubble->isVisibleTo(acceptance));
            // The bubble keeps 4 pixels from the right edge: a tile 200 wide with a bubble of 40
            // has it at 156.
            EXPECT_EQ(bubble->x(), acceptance->width() - bubble->width() - 4);
            EXPECT_EQ(bubble->findChild<QLabel*>("LabelPercentage")->text(), "50%");
        }
    }
}


}  // namespace
}  // namespace vx::wizard::testing
