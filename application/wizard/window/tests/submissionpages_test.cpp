// The submission section's pages in the hub, driven as an adviser drives them: the
// start date against today and the status, the contact checks, the additional
// information with the funeral question and the commission references, the
// remembered fast-track reference, and the locks of a submitted quote.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>

#include "application/wizard/core/submissionpages.h"
#include "application/wizard/window/tests/submissionfixture.h"
#include "services/commisionsplithelper.h"

namespace vx::wizard::testing {
namespace {

using namespace submission;

// Acts on the pages by object name. The helpers look their control up again on each call, so no
// pointer is held across a section that is cleared and reopened.
class SubmissionPages : public TSubmissionTest {
protected:
    // Clears the field first, so the typed text replaces a prefilled value. The text goes in as
    // typing, which lets the field's own filters and change handlers work as they do for an
    // adviser.
    void Type(const char* name, const QString& text) {
        auto* e = vx::testing::FindControl<QLineEdit>(&Sub(), name);
        e->clear();
        vx::testing::TypeInto(&Sub(), name, text);
    }
    template <class T = QWidget>
    T* Control(const char* name) {
        return vx::testing::FindControl<T>(&Sub(), name);
    }
    // The click lands near the left edge, at 6 by 8 pixels, where the button's mark and not the
    // empty space to the right of its text takes it.
    void Radio(const char* name) { QTest::mouseClick(Control<QRadioButton>(name), Qt::LeftButton, {}, QPoint(6, 8)); }
    // From the start-date page to the additional information with valid contacts.
    void ToAdditionalInfo() {
        Radio("rbSection9AcceptanceStartDateAuto");
        Click("LayoutSubmitStartDateNext");
        Type("txtSubmitAppEmailAddress", "anna@smit.co.za");
        Type("txtSubmitAppCellNumber", "0821234567");
        Click("LayoutSubmitApplicationDocumentsNext");
        ASSERT_EQ(PageShown(), "TabItemFuneral");
    }
    // Collects the text of the named label or edit from each row of the commission list, in row
    // order. The header row counts as a row, so its caption comes first; a row whose control is
    // neither a label nor an edit adds nothing, which makes the result shorter than the list.
    std::vector<std::string> ListTexts(const char* style) {
        std::vector<std::string> out;
        auto* list = Control<QListWidget>("ListBoxCommisionSplit");
        for (int i = 0; i < list->count(); ++i) {
            auto* w = sections::TValidationSectionHelpers::GetObj(list->itemWidget(list->item(i)), style);
            if (auto* l = qobject_cast<QLabel*>(w)) out.push_back(l->text().toStdString());
            else if (auto* e = qobject_cast<QLineEdit*>(w)) out.push_back(e->text().toStdString());
        }
        return out;
    }
};

// The pages by keyboard alone, as the hub opens the section on its first field: each
// page down its fields, then its Back (or Home) and Next, and round; Enter is the page's
// Next, the next page taking the keyboard on its first field; the submit page on Submit.
TEST_F(SubmissionPages, ThePagesByKeyboardDownTheirFieldsAndEnterGoesOn) {
    // The intermediary's code decides the order of the references later: BR777 is added first, yet
    // BR001 has to be reached first.
    quote_.SetIntermediaryCode("BR001");
    quote_.SetIntermediaryName("Anna Smit");
    TCommisionSplitHelper::AddAdvisorDOA(quote_, "BR777", "Piet Pompies", "099999", "Pompies Makelaars", "", "", "",
                                         "", "ZR4711", 40);
    TCommisionSplitHelper::AddAdvisorDOA(quote_, "BR001", "Anna Smit", "012345", "Smit Brokers", "", "", "", "", "", 60);
    hub_->show();
    hub_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub_.get()));
    OpenSection();
    const auto focused = vx::testing::FocusedName;
    const auto tab = [](int count, bool back = false) { return vx::testing::TabStops(count, back); };
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    // The start date: the options one stop, on the ticked one.
    ASSERT_EQ(PageShown(), "TabItemStartDate");
    ASSERT_EQ(focused(), "rbSection9AcceptanceStartDateFixed");
    // Three tabs from the ticked option make a full round, which shows that the three options
    // count as one stop and that nothing else on the page takes the keyboard.
    EXPECT_EQ(tab(3), (std::vector<std::string>{"LayoutSubmitStartDateBackHome", "LayoutSubmitStartDateNext",
                                                "rbSection9AcceptanceStartDateFixed"}));
    // Backwards from the options the round ends on Next; the tab after it returns to the options,
    // so that Down starts from the fixed date and moves to the automatic one.
    EXPECT_EQ(tab(1, true), std::vector<std::string>{"LayoutSubmitStartDateNext"});
    tab(1);
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), "rbSection9AcceptanceStartDateAuto");
    EXPECT_TRUE(Control<QRadioButton>("rbSection9AcceptanceStartDateAuto")->isChecked());
    key(Qt::Key_Return);
    // The addresses the documents go to.
    ASSERT_EQ(PageShown(), "TabItemApplicationDocuments");
    ASSERT_EQ(focused(), "txtSubmitAppEmailAddress");
    EXPECT_EQ(tab(4), (std::vector<std::string>{"txtSubmitAppCellNumber", "LayoutSubmitApplicationDocumentsBack",
                                                "LayoutSubmitApplicationDocumentsNext", "txtSubmitAppEmailAddress"}));
    key(Qt::Key_Return);
    // The additional information: the funeral question, its details, each adviser's
    // reference in the list's order, then Back and Next.
    ASSERT_EQ(PageShown(), "TabItemFuneral");
    ASSERT_EQ(focused(), "cbSection6BFuneral");
    const std::vector<std::string> stops = tab(6);
    // Six stops make the round: the detail, two reference fields, Back, Next and the question
    // again. Stops 1 and 2 are left out of the name checks and are told apart by their tags below.
    ASSERT_EQ(stops.size(), 6u);
    EXPECT_EQ(stops[0], "txtSection6BFuneralDetail");
    EXPECT_EQ(QApplication::focusWidget(), Control("cbSection6BFuneral"));
    EXPECT_EQ(std::vector<std::string>(stops.begin() + 3, stops.end()),
              (std::vector<std::string>{"LayoutFunerlaBenefitBack", "LayoutFuneralNext", "cbSection6BFuneral"}));
    // The two references, the intermediary's first.
    std::vector<std::string> references;
    // This first Tab goes from the question to its details, so each Tab in the loop lands on a
    // reference field. The tag read there is the adviser's code.
    QTest::keyClick(Control("cbSection6BFuneral"), Qt::Key_Tab);
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Tab);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << focused();
        references.push_back(sections::TagString(e).toStdString());
    }
    EXPECT_EQ(references, (std::vector<std::string>{"BR001", "BR777"}));
    // Enter in the open drop-down list only chooses there, as with the mouse's walk; the
    // page stays.
    auto* funeral = Control<QComboBox>("cbSection6BFuneral");
    funeral->setFocus(Qt::TabFocusReason);
    funeral->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return funeral->view()->isVisible(); }, 2000));
    // The letters go to the open list's view, not to the combo box, so they use the list's own
    // search. Return then closes the list with the choice, and the page's Enter handling must not
    // see it.
    QTest::keyClicks(funeral->view(), "Yes");
    QTest::keyClick(funeral->view(), Qt::Key_Return);
    EXPECT_FALSE(funeral->view()->isVisible());
    EXPECT_EQ(funeral->currentText(), "Yes");
    EXPECT_EQ(PageShown(), "TabItemFuneral");
    // Up to "No" (a letter typed at once would go on with the search begun in the list).
    funeral->setFocus(Qt::TabFocusReason);
    // "No" stands directly above "Yes", so one Up is enough. Return on the closed box is then the
    // page's Next, which accepts "No" without any details.
    QTest::keyClick(funeral, Qt::Key_Up);
    EXPECT_EQ(vx::testing::ShownText(&Sub(), "cbSection6BFuneral"), "No");
    key(Qt::Key_Return);
    ASSERT_EQ(PageShown(), "TabItemSubmitToEAPP");
    EXPECT_EQ(focused(), "btnSubmitQuote");
    // Submit, the progress report to read, the note under it (it leads home, as Home
    // does), Back and Home, and round by the page's heading (it leads back) to Submit.
    EXPECT_EQ(tab(6), (std::vector<std::string>{"HtPanel1", "lblZORUInformation", "LayoutSubmissionSubmitBack",
                                                "LayoutSubmissionSubmitBackToHome", "TabItemSubmitToEAPPHeader",
                                                "btnSubmitQuote"}));
    vx::testing::TakePicture(*hub_, "submission_submit_keys", QSize(1100, 700));
    // No message box may have come up on the whole walk. The text after the check is read only if
    // it fails, so Last() is not asked while the list is empty.
    EXPECT_TRUE(scripted_->Shown.empty()) << scripted_->Last().Text;
}

// Runs five pairs of date and status through the Next button. Today with status 2 and ten days ago
// with status 5 are refused; the same dates with status 6 and 7 pass, and so does tomorrow with
// status 2. So the earliest date accepted for a quote that is not submitted is tomorrow.
TEST_F(SubmissionPages, AFixedStartDateOfTodayIsRefusedUnlessSubmitted) {
    // The start date shown is always the quote's inception date.
    struct {
        TDateTime inception;
        int status;
        const char* warning;
    } rows[] = {{Today(), 2, kFixedDateInPast},   {Today() - 10, 5, kFixedDateInPast}, {Today(), 6, ""},
                {Today() - 10, 7, ""},            {Today() + 1, 2, ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.inception - Today()) + " status " + std::to_string(r.status));
        quote_.SetInceptionDate(r.inception);
        quote_.SetQuoteStatus(r.status);
        OpenSection();
        ASSERT_EQ(PageShown(), "TabItemStartDate");
        EXPECT_TRUE(Control<QRadioButton>("rbSection9AcceptanceStartDateFixed")->isChecked());
        EXPECT_FALSE(Control<controls::TVDateEdit>("txtSubmitAcceptanceStartDate")->isEnabled());
        // The dialogs of all rows gather in one list, so each row compares with the count it found
        // and not with zero.
        const std::size_t shown = scripted_->Shown.size();
        Sub().LayoutSubmitStartDateNextClick();
        if (*r.warning) {
            // Fatal, because the two checks below read the last dialog, which without a new one
            // would be that of an earlier row.
            ASSERT_EQ(scripted_->Shown.size(), shown + 1);
            EXPECT_EQ(scripted_->Last().Text, r.warning);
            EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtWarning);
            EXPECT_EQ(PageShown(), "TabItemStartDate");
        } else {
            EXPECT_EQ(scripted_->Shown.size(), shown);
            EXPECT_EQ(PageShown(), "TabItemApplicationDocuments");
            // Both options are stored when the page is left, the unticked one as "0", and the date
            // goes in as text.
            EXPECT_EQ(FastTrack().Values("0_RBSTARTDATE_FIXED"), "1");
            EXPECT_EQ(FastTrack().Values("0_RBSTARTDATE_AUTO"), "0");
            EXPECT_EQ(App().Values("STARTDATE_0"), sectionvalues::DateText(r.inception));
        }
        // An accepted row leaves the section on the contact page, so the start-date page is
        // brought back before the next row.
        Sub().ShowStartDatePage();
    }
}

// Ticking the stored option while the section loads changes the radio buttons just as a click
// does, so the handlers have to tell loading from an adviser's change. If they did not, opening a
// quote would turn the mark from "1" to "0".
TEST_F(SubmissionPages, OpeningWithStoredOptionsLeavesTheCommunicationMarkAlone) {
    FastTrack().SetValues("0_RBSTARTDATE_TBA", "1");
    App().SetValues("APP_COM_SET_0", "1");
    OpenSection();
    EXPECT_TRUE(Control<QRadioButton>("rbSection9AcceptanceStartDateTBA")->isChecked());
    EXPECT_EQ(App().Values("APP_COM_SET_0"), "1");
    // The adviser's own change marks it.
    Radio("rbSection9AcceptanceStartDateAuto");
    EXPECT_EQ(App().Values("APP_COM_SET_0"), "0");
    // Set back to "1" so that the typing below has something to change; otherwise the "0" left by
    // the radio button would satisfy the last check.
    App().SetValues("APP_COM_SET_0", "1");
    Click("LayoutSubmitStartDateNext");
    Type("txtSubmitAppCellNumber", "0821234567");
    EXPECT_EQ(App().Values("APP_COM_SET_0"), "0");
}

TEST_F(SubmissionPages, AnInvalidEmailStillSavesTheContactPage) {
    OpenSection();
    // The applicant's address fills an empty field.
    EXPECT_EQ(Control<QLineEdit>("txtSubmitAppEmailAddress")->text(), "jan.venter@example.co.za");
    EXPECT_EQ(Control<QLineEdit>("txtSubmitAppCellNumber")->text(), "0831112222");
    Radio("rbSection9AcceptanceStartDateAuto");
    Click("LayoutSubmitStartDateNext");
    Type("txtSubmitAppEmailAddress", "anna at smit");
    Type("txtSubmitAppCellNumber", "082");
    Click("LayoutSubmitApplicationDocumentsNext");
    // The cell number 082 is wrong as well, but the e-mail address is checked first and ends the
    // check, so there is one message and not two.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], kInvalidEmail);
    EXPECT_EQ(PageShown(), "TabItemApplicationDocuments");
    // Both values are stored although the page was refused, so what the adviser typed is not lost.
    EXPECT_EQ(App().Values("0_txtSubmitAppEmailAddress"), "anna at smit");
    EXPECT_EQ(App().Values("0_txtSubmitAppCellNumber"), "082");
    // With a valid address the cell number is checked.
    Type("txtSubmitAppEmailAddress", "anna@smit.co.za");
    Click("LayoutSubmitApplicationDocumentsNext");
    EXPECT_EQ(Texts().back(), "The cell phone number seems to be invalid. Please check that.");
    EXPECT_EQ(PageShown(), "TabItemApplicationDocuments");
    // Only digits reach the cell field, at most ten.
    Type("txtSubmitAppCellNumber", "08a2-123 45678999");
    // The letter, the dash and the space are dropped, which leaves 08212345678999; the first ten
    // digits, 0821234567, stay.
    EXPECT_EQ(Control<QLineEdit>("txtSubmitAppCellNumber")->text(), "0821234567");
    Click("LayoutSubmitApplicationDocumentsNext");
    EXPECT_EQ(PageShown(), "TabItemFuneral");
    // Reopened, the section shows what was saved.
    Sub().ClearComponents();
    OpenSection();
    // The quote's applicant still has another address, so this shows that the stored one wins and
    // that the applicant's only fills an empty field.
    EXPECT_EQ(Control<QLineEdit>("txtSubmitAppEmailAddress")->text(), "anna@smit.co.za");
}

TEST_F(SubmissionPages, TheRememberedReferenceFillsAnEmptyFastTrackField) {
    // Written before the section opens, since the field is filled from it while its own stored
    // value is still empty.
    WriteCommisionRef("ZR4711");
    // The hub decides fast track when the tab is visited; here the quote qualifies.
    OpenSection([&] { quote_.SetIsFastTrack(true); });
    // Fast track: automatic start date, the page locked.
    EXPECT_TRUE(Control<QRadioButton>("rbSection9AcceptanceStartDateAuto")->isChecked());
    EXPECT_FALSE(Control<QWidget>("VertScrollBoxStartDate")->isEnabled());
    // The automatic date is ticked already, so the helper gets past the locked page even though
    // its click on that option can change nothing.
    ToAdditionalInfo();
    EXPECT_EQ(Control<QLineEdit>("txtSubmitCommisionRefNo")->text(), "ZR4711");
    EXPECT_FALSE(Control<QWidget>("LayoutCommisionRefNoFastTrack")->isHidden());
    EXPECT_TRUE(Control<QWidget>("LayoutReferenceNumbers")->isHidden());
    Type("txtSubmitCommisionRefNo", "ZR9");
    Click("LayoutFunerlaBenefitBack");
    // Leaving by Back saves just as Next does: the new reference goes both to the remembered one,
    // for later quotes, and to this quote's store.
    EXPECT_EQ(ReadCommisionRef(), "ZR9");
    EXPECT_EQ(App().Values("0_txtSubmitCommisionRefNo"), "ZR9");
}

// With two advisers the single reference field gives way to the list. BR777 is stored first, but
// BR001 is the quote's intermediary and so heads the rows, directly under the header.
TEST_F(SubmissionPages, TwoAdvisersGiveAHeaderAndTwoRowsIntermediaryFirst) {
    quote_.SetIntermediaryCode("BR001");
    quote_.SetIntermediaryName("Anna Smit");
    quote_.SetBrokerageCode("012345");
    quote_.SetBrokerageName("Smit Brokers");
    TCommisionSplitHelper::AddAdvisorDOA(quote_, "BR777", "Piet Pompies", "099999", "Pompies Makelaars", "", "", "",
                                         "", "OLD7", 40);
    TCommisionSplitHelper::AddAdvisorDOA(quote_, "BR001", "Anna Smit", "012345", "Smit Brokers", "", "", "", "", "",
                                         60);
    OpenSection();
    ToAdditionalInfo();
    EXPECT_TRUE(Control<QWidget>("LayoutCommisionRefNoFastTrack")->isHidden());
    EXPECT_FALSE(Control<QWidget>("LayoutReferenceNumbers")->isHidden());
    EXPECT_EQ(ListTexts("lblCommisionSplitBrokerName"),
              (std::vector<std::string>{"Name", "Anna Smit (BR001) Smit Brokers (012345)",
                                        "Piet Pompies (BR777) Pompies Makelaars (099999)"}));
    EXPECT_EQ(ListTexts("lblCommisionSplitFinancialAdvisorCode"),
              (std::vector<std::string>{"Financial adviser code", "BR001", "BR777"}));
    EXPECT_EQ(ListTexts("lblCommisionSplitHouseCode"),
              (std::vector<std::string>{"Broker house code", "012345", "099999"}));
    EXPECT_EQ(ListTexts("txtCommisionSplitRefNo"),
              (std::vector<std::string>{"Commission or ZORU reference number", "", "OLD7"}));
    // Leaving a row's field stores the trimmed text.
    auto* list = Control<QListWidget>("ListBoxCommisionSplit");
    auto* ref = qobject_cast<QLineEdit*>(
        sections::TValidationSectionHelpers::GetObj(list->itemWidget(list->item(1)), "txtCommisionSplitRefNo"));
    ASSERT_NE(ref, nullptr);
    // The fifteen characters are counted before trimming. The text typed below has eleven, two
    // spaces on each side of ZR12345, so none of it is cut off.
    EXPECT_EQ(ref->maxLength(), 15);
    ref->setFocus();
    QTest::keyClicks(ref, "  ZR12345  ");
    // Moving the keyboard to another field is what stores the reference. The key is made from the
    // adviser's code, so the row's position in the list does not matter.
    Control<QLineEdit>("txtSection6BFuneralDetail")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(quote_.Store(TQuoteStore::CommisionSplit)->Values("BR001_ZORUREF"), "ZR12345");
}

// Goes through the page's refusals in turn: no answer, then "Yes" with details of spaces alone,
// and passes with real details. Afterwards it removes the benefit and shows that the same
// incomplete answer no longer stops the page.
TEST_F(SubmissionPages, TheFuneralQuestionIsAskedOnlyWithAFuneralBenefit) {
    OpenSection();
    ToAdditionalInfo();
    ASSERT_TRUE(quote_.HasFuneralBenefitWithLinkedBenefits());
    EXPECT_FALSE(Control<QWidget>("LayoutFuneralHealthQuestion")->isHidden());
    EXPECT_EQ(sections::ControlHint(Control<QWidget>("cbSection6BFuneral")).toStdString(), kFuneralQuestionHint);
    EXPECT_EQ(sections::ControlHint(Control<QWidget>("txtSection6BFuneralDetail")).toStdString(), kFuneralDetailHint);
    EXPECT_EQ(sections::ControlHint(Control<QWidget>("txtSubmitCommisionRefNo")).toStdString(), kFastTrackReferenceHint);
    Click("LayoutFuneralNext");
    EXPECT_EQ(scripted_->Last().Text, "Please answer the funeral benefit health quesions.");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(PageShown(), "TabItemFuneral");
    vx::testing::PickItem(&Sub(), "cbSection6BFuneral", "Yes");
    Type("txtSection6BFuneralDetail", "   ");
    Click("LayoutFuneralNext");
    EXPECT_EQ(PageShown(), "TabItemFuneral");
    Type("txtSection6BFuneralDetail", "Child hospitalised for asthma");
    Click("LayoutFuneralNext");
    EXPECT_EQ(PageShown(), "TabItemSubmitToEAPP");
    // The answer is stored as "1" for "Yes", not as the text shown in the box.
    EXPECT_EQ(App().Values("0_cbSection6BFuneral"), "1");
    EXPECT_EQ(App().Values("0_txtSection6BFuneralDetail"), "Child hospitalised for asthma");

    // Without a funeral benefit the page goes on unasked.
    Click("LayoutSubmissionSubmitBack");
    EXPECT_EQ(PageShown(), "TabItemFuneral");
    Click("LayoutFunerlaBenefitBack");
    {
        // The selection moves the quote's position to the benefit to delete, so the guard keeps
        // the move inside this block.
        TQuotePositionGuard guard(quote_);
        ASSERT_TRUE(quote_.SelectBenefitOnLife(Older, Funeral));
        quote_.Table(TQuoteTable::Benefits)->ClientDataSet().Delete();
    }
    // Without the removal the rest would check the same case as above, so the test is skipped and
    // not reported as failed.
    if (quote_.HasFuneralBenefitWithLinkedBenefits()) GTEST_SKIP() << "the funeral benefit could not be removed";
    // "Yes" without details was refused earlier, so passing with it now proves that the question
    // itself is no longer checked. The step back to the contact page is needed because its Next is
    // what brings the funeral page up again and hides the question.
    vx::testing::PickItem(&Sub(), "cbSection6BFuneral", "Yes");
    Type("txtSection6BFuneralDetail", "");
    Click("LayoutSubmitApplicationDocumentsNext");
    EXPECT_TRUE(Control<QWidget>("LayoutFuneralHealthQuestion")->isHidden());
    const std::size_t shown = scripted_->Shown.size();
    Click("LayoutFuneralNext");
    EXPECT_EQ(scripted_->Shown.size(), shown);
    EXPECT_EQ(PageShown(), "TabItemSubmitToEAPP");
}

// A submitted quote keeps its fields locked while Next, Back and Home go on working, so the
// adviser can still read it. The second half opens the same frame with an open quote, since locks
// left over from the first would block it.
TEST_F(SubmissionPages, ASubmittedQuoteIsReadableButLockedAndTheNextOneIsNot) {
    quote_.SetQuoteStatus(6);
    quote_.SetPolicyNumber("1234567");
    OpenSection();
    EXPECT_FALSE(Control<QWidget>("VertScrollBoxStartDate")->isEnabled());
    EXPECT_FALSE(Control<QWidget>("VertScrollBoxAppDocs")->isEnabled());
    Click("LayoutSubmitStartDateNext");
    Click("LayoutSubmitApplicationDocumentsNext");
    // The contacts prefilled from the applicant are valid, so the locked contact page lets the
    // click through; the texts are printed in case a message stopped it.
    ASSERT_EQ(PageShown(), "TabItemFuneral") << ::testing::PrintToString(Texts());
    EXPECT_FALSE(Control<QWidget>("LayoutAdditionaInfo")->isEnabled());
    vx::testing::PickItem(&Sub(), "cbSection6BFuneral", "No");
    Click("LayoutFuneralNext");
    EXPECT_EQ(PageShown(), "TabItemSubmitToEAPP");
    EXPECT_FALSE(Control<QPushButton>("btnSubmitQuote")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("btnSubmitDocuments")->isHidden());
    Click("btnSubmitDocuments");
    // The overlay comes up within the click, while the documents load in a delayed call. Hence it
    // is checked before RunAll and its end after it.
    EXPECT_EQ(Overlay.back(), "show Loading documents...");
    delays_.RunAll();
    EXPECT_EQ(PageShown(), "TabItemSubmissionZORU");
    EXPECT_EQ(Overlay.back(), "hide");
    // Home from the documents page hands back to the hub.
    const int saves = HubSaves;
    Click("LayoutSubmissionZORUNext");
    delays_.RunAll();
    EXPECT_GT(HubSaves, saves);
    EXPECT_EQ(hub_->TabControlApplicationMain()->currentWidget(), hub_->Page("TabItemMainPage"));

    // The next quote is not submitted: its pages are open again.
    Sub().ClearComponents();
    quote_.SetQuoteStatus(2);
    OpenSection();
    EXPECT_TRUE(Control<QWidget>("VertScrollBoxAppDocs")->isEnabled());
    EXPECT_TRUE(Control<QWidget>("VertScrollBoxStartDate")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("btnSubmitDocuments")->isHidden());
}

TEST_F(SubmissionPages, NoOptionCheckedIsRefused) {
    OpenSection();
    for (const char* r : {"rbSection9AcceptanceStartDateTBA", "rbSection9AcceptanceStartDateFixed",
                          "rbSection9AcceptanceStartDateAuto"}) {
        auto* radio = Control<controls::TKRadioButton>(r);
        // Qt refuses to untick the ticked button of an exclusive group, so the exclusiveness has
        // to go first; otherwise one option would stay chosen and the page would pass.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
    }
    Click("LayoutSubmitStartDateNext");
    EXPECT_EQ(scripted_->Last().Text, "Please select a starting date option.");
    EXPECT_EQ(PageShown(), "TabItemStartDate");
}

}  // namespace
}  // namespace vx::wizard::testing
