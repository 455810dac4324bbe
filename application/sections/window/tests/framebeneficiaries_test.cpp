// The beneficiaries' section driven as an adviser would: answering the nominate
// question, adding and removing beneficiary items, typing, importing a life, answering
// the dialogs, checking the store.
#include "application/sections/window/framebeneficiaries.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QPushButton>
#include <QStackedWidget>

#include "application/sections/window/tests/rolesectionfixture.h"
#include "platform/textfmt.h"

namespace vx::sections {
namespace {

using controls::TKComboBox;
using controls::TKSpinBox;
using controls::TKTMSFMXEdit;
using controls::TVDateEdit;
using vx::testing::Click;
using vx::testing::FindControl;

// Runs the real frame on screen against a quote, a beneficiaries store and scripted dialog
// answers. Tests seed the store before Open, act through clicks and keys, then read back the
// store, the messages, the dialogs shown and BackToMain. Controls inside a beneficiary item are
// found by item and style name, since several items carry the same styles.
class BeneficiariesSection : public testing::TShownSectionTest<TframeBeneficiaries> {
protected:
    // Returned by reference, so a test can seed the text before Open and read from the same list
    // what a save wrote.
    TStringList& Beneficiaries() { return Store(TQuoteStore::Beneficiaries); }
    // Asked of the frame anew at each call. Positions shift after a delete, so an index or widget
    // taken earlier may no longer fit.
    std::vector<QWidget*> Items() { return frame_->Items(); }
    // EXPECT is used because a function returning a value cannot ASSERT. A missing control is
    // recorded under its style name, but null still goes back to the caller, so pass a style the
    // item really has.
    template <class T>
    T* In(QWidget* item, const char* style) {
        T* c = TframeBeneficiaries::Control<T>(item, style);
        EXPECT_TRUE(c) << style;
        return c;
    }
    // Keys go in at the cursor and do not replace what is there; clear the field first when it
    // already holds text.
    void Type(QWidget* item, const char* style, const QString& text) {
        auto* e = In<TKTMSFMXEdit>(item, style);
        e->setFocus();
        QTest::keyClicks(e, text);
    }
    // Leaves by a real Tab key, because the checks on an identity number (birth date, gender,
    // duplicate warning) run when the field loses the keyboard, not while typing.
    void LeaveID(QWidget* item) {
        auto* e = In<TKTMSFMXEdit>(item, "txtBeneficiaryID");
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Chooses by the full visible text. The ASSERT returns from this helper alone: the calling
    // test goes on with the old choice, though it is marked failed.
    void Pick(QWidget* item, const char* style, const QString& text) {
        auto* c = In<TKComboBox>(item, style);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    // A complete beneficiary of the term cover of the second life.
    void Fill(QWidget* item, const char* name, const char* id, int share) {
        Type(item, "txtBeneficiaryName", name);
        Type(item, "txtBeneficiarySurname", "Ndlovu");
        Type(item, "txtBeneficiaryID", id);
        LeaveID(item);
        Pick(item, "cbBeneficiariesClientType", "Natural person - RSA");
        Pick(item, "cbBeneficiaryRelationship", "Son");
        // Takes the last benefit offered, so the frame must be loaded and offer at least one. Two
        // items filled this way share one benefit, and their shares are added together.
        Pick(item, "cbBeneficiaryBenefits", QString::fromStdString(frame_->BeneficiaryBenefits().back().Description));
        In<TKSpinBox>(item, "spinBeneficiaryProceeds")->setValue(share);
    }
    void Open() { frame_->OpenSection(); }
    // Answers "Yes" and goes on to the beneficiaries' page.
    void OpenBeneficiariesPage() {
        // Needs a loaded list when a test means to use its items: answering and pressing Next
        // opens the page but creates no beneficiary.
        Click(frame_.get(), "rbDoNominateBeneficiariesYes");
        Click(frame_.get(), "LayoutBeneficiariesIntroNext");
        ASSERT_EQ(Find<QStackedWidget>("TabControlBeneficiaries")->currentWidget(), Find("TabItemBeneficiaries"));
        QApplication::processEvents();  // the list lays its items out
    }
};

// One blank item is there from the start with a share of 100. Next without an answer is refused
// with an error and the section stays open; "No" is a complete answer and is saved.
TEST_F(BeneficiariesSection, EmptyStoreAnsweredNoSavesOneEmptyBeneficiary) {
    Open();
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_TRUE(frame_->TemplateItem() && frame_->TemplateItem()->objectName() == "ListBoxItem19");
    EXPECT_EQ(In<TKSpinBox>(Items()[0], "spinBeneficiaryProceeds")->value(), 100);
    // Without an answer the section counts as 0 per cent, and the missing answer is the one
    // message reported, although the blank item is also unfilled.
    EXPECT_EQ(frame_->UpdatePercentages(), 0.f);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Indicate whether you want to nominate beneficiaries"});
    Click(frame_.get(), "LayoutBeneficiariesIntroNext");
    EXPECT_EQ(scripted_->Last().Text, "Please specify whether you want to nominate beneficiaries.");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtError);
    EXPECT_TRUE(BackToMain.empty());
    Click(frame_.get(), "rbDoNominateBeneficiariesNo");
    Click(frame_.get(), "LayoutBeneficiariesIntroNext");
    ASSERT_EQ(BackToMain.size(), 1u);
    // The blank item is written too: 100 is its untouched share and -1 the index of a combo box
    // with nothing chosen. No dialog answer is scripted, as there is nothing captured to delete.
    EXPECT_EQ(Beneficiaries().Text(), "CEDED=N\r\nDOSPECIFYBENEFICIARIES=N\r\nNAME0=\r\nSURNAME0=\r\nID0=\r\n"
                                      "PERCENTAGE0=100\r\nCLIENTTYPE0=-1\r\n");
    // Once "No" is given, the empty name and identity number no longer count against completeness.
    EXPECT_EQ(frame_->UpdatePercentages(), 100.f);
}

// Opened as the hub opens it, through the section-frame interface: the adviser adds two
// beneficiaries, changes one, removes the other, and the one left is saved complete.
TEST_F(BeneficiariesSection, OpenedByTheHubItsBeneficiariesAreAddedChangedAndRemoved) {
    ISectionFrame& section = *frame_;
    section.ShortInitializeFrame();
    section.PopulateFromDataEntity(quote_.LifeAssuredSeqNo(), TRolePlayerKind::cLife);
    // On an open quote this call must leave the section usable: the clicks below still go to the
    // page and add an item.
    section.DisableAllControls();
    ASSERT_EQ(Items().size(), 1u);
    OpenBeneficiariesPage();
    Click(frame_.get(), "btnBeneficiariesAdd");
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_TRUE(scripted_->Shown.empty()) << scripted_->Last().Text;
    // Both items get the same benefit, so the shares make 100 + 40 = 140 until the second is
    // removed; what is left then adds up to 100.
    Fill(Items()[0], "Sipho", "9203025123085", 100);
    Fill(Items()[1], "Lindiwe", "9001010123080", 40);
    // setText replaces the whole name, where Type would have added to it and given "SiphoSizwe".
    In<TKTMSFMXEdit>(Items()[0], "txtBeneficiaryName")->setText("Sizwe");
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    scripted_->Answer(mrYes);
    In<QPushButton>(Items()[1], "btnDeleteBeneficiary")->click();
    ASSERT_EQ(Items().size(), 1u);
    Click(frame_.get(), "LayoutSection7Next");
    ASSERT_EQ(BackToMain.size(), 1u);
    EXPECT_EQ(Beneficiaries().Values("DOSPECIFYBENEFICIARIES"), "Y");
    EXPECT_EQ(Beneficiaries().Values("NAME0"), "Sizwe");
    EXPECT_EQ(Beneficiaries().Values("PERCENTAGE0"), "100");
    EXPECT_EQ(Beneficiaries().Values("NAME1"), "");
    EXPECT_EQ(frame_->UpdatePercentages(), 100.f);
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());

    // Opened again by the hub, the saved beneficiary is back.
    section.ShortInitializeFrame();
    // Loading again must rebuild the list from the store, giving one item and not a second one
    // beside that of the first opening.
    section.PopulateFromDataEntity(quote_.LifeAssuredSeqNo(), TRolePlayerKind::cLife);
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(In<TKTMSFMXEdit>(Items()[0], "txtBeneficiaryName")->text(), "Sizwe");
}

// Add on a list never loaded has no item to copy: it says so instead of doing nothing.
TEST_F(BeneficiariesSection, AddOnAListNeverLoadedSaysSo) {
    // Open is left out on purpose, so the list has had no item made for it. The page can still be
    // reached, and Add must answer with a warning.
    Click(frame_.get(), "rbDoNominateBeneficiariesYes");
    Click(frame_.get(), "LayoutBeneficiariesIntroNext");
    Click(frame_.get(), "btnBeneficiariesAdd");
    EXPECT_TRUE(Items().empty());
    ASSERT_EQ(scripted_->Shown.size(), 1u);
    EXPECT_EQ(scripted_->Last().Text, TframeBeneficiaries::kNoTemplateMessage);
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtWarning);
}

// Two beneficiaries share one benefit, first 60 + 40 = 100 and complete, then 60 + 30 = 90, which
// costs part of the percentage and gives a message.
TEST_F(BeneficiariesSection, SharesOfOneBenefitMustMakeAHundred) {
    Open();
    OpenBeneficiariesPage();
    Click(frame_.get(), "btnBeneficiariesAdd");
    ASSERT_EQ(Items().size(), 2u);
    Fill(Items()[0], "Sipho", "9203025123085", 60);
    Fill(Items()[1], "Lindiwe", "9001010123080", 40);
    Click(frame_.get(), "LayoutSection7Next");
    ASSERT_EQ(BackToMain.size(), 1u);
    const auto& benefit = frame_->BeneficiaryBenefits().back();
    // The choice's value joins the life's and the benefit's sequence numbers with an underscore;
    // the save stores the two parts under separate keys.
    EXPECT_EQ(benefit.Value, Man + "_" + Term);
    EXPECT_EQ(Beneficiaries().Values("LIFEASSURED_SEQ_NO1"), Man);
    EXPECT_EQ(Beneficiaries().Values("BENEFIT_SEQ_NO1"), Term);
    EXPECT_EQ(Beneficiaries().Values("BENEFITNAME1"), benefit.Description);
    EXPECT_EQ(Beneficiaries().Values("RELATIONSHIP0"), "SON");
    EXPECT_EQ(Beneficiaries().Values("GENDER0"), "Male");  // from the ID
    // The number starts with 920302, read as 2 March 1992. The store keeps the date as a day
    // number in text, so the expected value is built the same way.
    EXPECT_EQ(Beneficiaries().Values("DATEOFBIRTH0"), FloatToStr(EncodeDate(1992, 3, 2), FormatSettings()));
    EXPECT_EQ(frame_->UpdatePercentages(), 100.f);
    EXPECT_TRUE(Messages().empty());
    // The sum falls to 90, so one check of 23 fails: 100 / 23 is about 4.348, leaving about
    // 95.652.
    In<TKSpinBox>(Items()[1], "spinBeneficiaryProceeds")->setValue(30);
    frame_->SaveToDataEntityAtAnyTime();
    // 22 items and one sum: 100 - 1/23 x 100.
    EXPECT_NEAR(frame_->UpdatePercentages(), 100 - 100.0 / 23, 1e-4);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Not all the beneficiaries add up to 100%. Please check that."});
}

// The warning comes from leaving the field of the second holder. The shares make 50 + 50 = 100, so
// the duplicate is the one thing left to report, and it is reported once although two items hold
// the number.
TEST_F(BeneficiariesSection, DuplicateIDWarnsWhenLeftAndCountsOncePerBenefit) {
    Open();
    OpenBeneficiariesPage();
    Click(frame_.get(), "btnBeneficiariesAdd");
    Fill(Items()[0], "Sipho", "9203025123085", 50);
    EXPECT_TRUE(scripted_->Shown.empty());
    Fill(Items()[1], "Sipho", "9203025123085", 50);
    // Exactly one dialog for the whole second Fill: going on from the number to the other fields
    // must not repeat the warning.
    ASSERT_EQ(scripted_->Shown.size(), 1u);
    EXPECT_EQ(scripted_->Last().Text,
              "This ID number is already used by another beneficiary. Please take note of that.");
    frame_->SaveToDataEntityAtAnyTime();
    frame_->UpdatePercentages();
    EXPECT_EQ(Messages(), std::vector<std::string>{"A duplicate ID/registration number exists. (9203025123085)"});
}

// A date and gender taken from an identity number must not outlive it. The first half fills them,
// so that the second half proves they were cleared and not just empty from the start.
TEST_F(BeneficiariesSection, PassportClearsTheDateAndGender) {
    Open();
    OpenBeneficiariesPage();
    QWidget* item = Items()[0];
    Type(item, "txtBeneficiaryID", "9203025123085");
    LeaveID(item);
    EXPECT_EQ(In<TVDateEdit>(item, "dtBeneficiaryDOB")->Date(), EncodeDate(1992, 3, 2));
    // Without this the passport number would be typed onto the end of the identity number.
    In<TKTMSFMXEdit>(item, "txtBeneficiaryID")->clear();
    Type(item, "txtBeneficiaryID", "A1234567");
    LeaveID(item);
    // A date of 0 is the control's empty state, as -1 is the combo box's.
    EXPECT_EQ(In<TVDateEdit>(item, "dtBeneficiaryDOB")->Date(), 0);
    EXPECT_EQ(In<TKComboBox>(item, "cbBeneficiaryGender")->currentIndex(), -1);
}

// Covers both ways to delete: the page's button, which works on the selected item, and the item's
// own button, which needs no selection. Each has its own question, and removing the last item is
// allowed.
TEST_F(BeneficiariesSection, DeletingAsksFirst) {
    Open();
    OpenBeneficiariesPage();
    Click(frame_.get(), "btnBeneficiariesAdd");
    ASSERT_EQ(Items().size(), 2u);
    // Adding may leave an item selected; without clearing it the page's button would ask its
    // question and not report that nothing is selected.
    Find<QListWidget>("ListBoxBeneficiaries")->clearSelection();
    Click(frame_.get(), "btnBeneficiariesDel");
    EXPECT_EQ(scripted_->Last().Text, "No beneficiary is selected to be deleted.");
    // Kept across the refused delete, which leaves the widget alive. After the accepted one it
    // must not be used again.
    QWidget* second = Items()[1];
    scripted_->Answer(mrNo);
    Click(second, In<QPushButton>(second, "btnDeleteBeneficiary")->objectName());
    EXPECT_EQ(scripted_->Last().Text, "Are you sure you want to delete this beneficiary?");
    // "No" is the default, so a hasty Enter keeps the beneficiary.
    EXPECT_EQ(scripted_->Last().Default, TMsgDlgBtn::mbNo);
    EXPECT_EQ(Items().size(), 2u);
    scripted_->Answer(mrYes);
    In<QPushButton>(second, "btnDeleteBeneficiary")->click();
    ASSERT_EQ(Items().size(), 1u);
    // Selected through its field.
    Type(Items()[0], "txtBeneficiaryName", "A");
    scripted_->Answer(mrYes);
    Click(frame_.get(), "btnBeneficiariesDel");
    EXPECT_EQ(scripted_->Last().Text, "Are you sure you want to delete the selected beneficiary?");
    EXPECT_TRUE(Items().empty());
}

// The stops Tab makes from the control with the keyboard until it presses on to the page's
// forward button (or leaves the page): the names of the controls met.
std::vector<std::string> TabStops(QWidget* page, const char* forward) {
    std::vector<std::string> stops;
    // The limit ends the walk when Tab circles inside the page without meeting the forward button.
    for (int i = 0; i < 200; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f || !page->isAncestorOf(f)) break;
        // Recorded before the comparison, so the list holds both the starting control and the
        // forward button; callers read the button before it at size - 2.
        stops.push_back(f->objectName().toStdString());
        if (stops.back() == forward) break;
        QTest::keyClick(f, Qt::Key_Tab);
    }
    return stops;
}

// The section by keys alone: Yes by Space, Tab through the question to Back and Next;
// the list opens in the first beneficiary's name; Add gives the keyboard to the new
// beneficiary's name, whose fields come before the page's Back and Next; its own delete
// button asks, Yes removes it and the keyboard stays in the page.
TEST_F(BeneficiariesSection, AddedFilledAndDeletedByKeysTabEndingOnBackThenNext) {
    Open();
    QWidget* intro = Find("TabItemBeneficiariesIntro");
    QWidget* yes = Find("rbDoNominateBeneficiariesYes");
    yes->setFocus(Qt::TabFocusReason);
    QTest::keyClick(yes, Qt::Key_Space);
    std::vector<std::string> stops = TabStops(intro, "LayoutBeneficiariesIntroNext");
    // Guards the size - 2 index below, and asks for at least one stop ahead of Back and Next.
    ASSERT_GE(stops.size(), 3u) << ::testing::PrintToString(stops);
    EXPECT_EQ(stops[stops.size() - 2], "LayoutBeneficiariesIntroBackHome") << ::testing::PrintToString(stops);
    EXPECT_EQ(stops.back(), "LayoutBeneficiariesIntroNext") << ::testing::PrintToString(stops);
    // The walk stopped on Next, so Space presses that button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QWidget* list = Find("TabItemBeneficiaries");
    ASSERT_EQ(Find<QStackedWidget>("TabControlBeneficiaries")->currentWidget(), list);
    QApplication::processEvents();
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), In<QWidget>(Items()[0], "txtBeneficiaryName"));
    // With one item, its benefit box is the last field before the page's Back button; the same
    // must hold for the second item once it is added.
    EXPECT_EQ(vx::testing::NextTabStopOfPage(In<QWidget>(Items()[0], "cbBeneficiaryBenefits"), list),
              Find("LayoutSection7BeneficiariesBack"));

    QWidget* add = Find("btnBeneficiariesAdd");
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_EQ(Items().size(), 2u);
    QWidget* second = Items()[1];
    ASSERT_EQ(QApplication::focusWidget(), In<QWidget>(second, "txtBeneficiaryName"));
    QTest::keyClicks(QApplication::focusWidget(), "Nomsa");
    // Starts from the new item's name field, where the keyboard already is, and so shows what
    // follows it.
    stops = TabStops(list, "LayoutSection7Next");
    ASSERT_GE(stops.size(), 4u) << ::testing::PrintToString(stops);
    // Straight from the new beneficiary's last field to Back, not round the window to the
    // buttons and beneficiaries made before it.
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "btnBeneficiariesAdd"), 0) << ::testing::PrintToString(stops);
    EXPECT_EQ(vx::testing::NextTabStopOfPage(In<QWidget>(second, "cbBeneficiaryBenefits"), list),
              Find("LayoutSection7BeneficiariesBack"));
    EXPECT_EQ(stops[stops.size() - 2], "LayoutSection7BeneficiariesBack") << ::testing::PrintToString(stops);
    EXPECT_EQ(stops.back(), "LayoutSection7Next") << ::testing::PrintToString(stops);
    for (const char* field : {"txtBeneficiarySurname", "txtBeneficiaryID", "cbBeneficiaryBenefits"})
        EXPECT_NE(std::find(stops.begin(), stops.end(), In<QWidget>(second, field)->objectName().toStdString()),
                  stops.end())
            << field << " " << ::testing::PrintToString(stops);

    // The item holding the keyboard is about to be destroyed, so the frame has to hand the focus
    // to a remaining item.
    QWidget* del = In<QWidget>(second, "btnDeleteBeneficiary");
    del->setFocus(Qt::TabFocusReason);
    scripted_->Answer(mrYes);
    QTest::keyClick(del, Qt::Key_Space);
    EXPECT_EQ(scripted_->Last().Text, "Are you sure you want to delete this beneficiary?");
    ASSERT_EQ(Items().size(), 1u);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr) << "the keyboard went with the beneficiary deleted";
    EXPECT_EQ(now, In<QWidget>(Items()[0], "txtBeneficiaryName")) << now->objectName().toStdString();
    // The one left filled by keys: her identity number gives her birth date and gender.
    QWidget* id = In<QWidget>(Items()[0], "txtBeneficiaryID");
    id->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(id, "9001010123080");
    QTest::keyClick(id, Qt::Key_Tab);
    // 900101 gives 1 January 1990. The four digits after it, 0123, are below 5000, which marks a
    // woman; 5123 in the other number marks a man.
    EXPECT_EQ(In<TVDateEdit>(Items()[0], "dtBeneficiaryDOB")->Date(), EncodeDate(1990, 1, 1));
    EXPECT_EQ(In<TKComboBox>(Items()[0], "cbBeneficiaryGender")->currentText(), "Female");
    // On by Tab as the adviser goes: the client type and gender chosen by their first
    // letters, then through the date's three parts; the date is kept.
    QTest::keyClicks(QApplication::focusWidget(), "Natural");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "F");
    // One Tab goes from the gender to the date and three pass through its parts, which ends on the
    // relationship.
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(In<TVDateEdit>(Items()[0], "dtBeneficiaryDOB")->Date(), EncodeDate(1990, 1, 1));
    EXPECT_EQ(QApplication::focusWidget(), In<QWidget>(Items()[0], "cbBeneficiaryRelationship"))
        << QApplication::focusWidget()->objectName().toStdString();
}

// "No" hides the page at once but deletes nothing by itself. Next asks first: refusing keeps the
// item and the section open, accepting empties the list, saves and leaves.
TEST_F(BeneficiariesSection, NoWithStoredBeneficiariesRemovesThemAfterAsking) {
    Beneficiaries().SetText("CEDED=Y\r\nDOSPECIFYBENEFICIARIES=Y\r\nNAME0=Sipho\r\nCLIENTTYPE0=0\r\n");
    Open();
    EXPECT_TRUE(Find<QCheckBox>("chkCededPolicy")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("rbDoNominateBeneficiariesYes")->isChecked());
    Click(frame_.get(), "rbDoNominateBeneficiariesNo");
    EXPECT_FALSE(frame_->BeneficiariesPageVisible());
    scripted_->Answer(mrNo);
    Click(frame_.get(), "LayoutBeneficiariesIntroNext");
    EXPECT_EQ(scripted_->Last().Text, "Are you sure you want to delete all of the nominated beneficiaries?");
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_TRUE(BackToMain.empty());
    scripted_->Answer(mrYes);
    Click(frame_.get(), "LayoutBeneficiariesIntroNext");
    EXPECT_TRUE(Items().empty());
    // All numbered keys are gone, while the cession, which does not depend on nominating, keeps
    // its "Y".
    EXPECT_EQ(Beneficiaries().Text(), "CEDED=Y\r\nDOSPECIFYBENEFICIARIES=N\r\n");
    ASSERT_EQ(BackToMain.size(), 1u);
    EXPECT_EQ(BackToMain[0], nullptr);
}

// Loading counts up from 0 and stops at the first number missing. Here NAME1 is absent, so NAME2
// is not reached, and the save writes back just the items in the list.
TEST_F(BeneficiariesSection, NumberingGapLoadsOnlyTheFirstAndTheSaveDropsTheRest) {
    Beneficiaries().SetText("CEDED=N\r\nDOSPECIFYBENEFICIARIES=Y\r\nNAME0=Sipho\r\nCLIENTTYPE0=0\r\n"
                            "NAME2=Lost\r\nCLIENTTYPE2=0\r\n");
    Open();
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(In<TKTMSFMXEdit>(Items()[0], "txtBeneficiaryName")->text(), "Sipho");
    frame_->SaveToDataEntityAtAnyTime();
    // Looks for the line itself, since an empty value would not prove that it was removed.
    EXPECT_EQ(Beneficiaries().IndexOfName("NAME2"), -1);
    EXPECT_EQ(Beneficiaries().Values("NAME0"), "Sipho");
}

// The life's stored date and its identity number disagree by a day, and the number must win.
TEST_F(BeneficiariesSection, ImportOfALifeTakesTheDateFromItsID) {
    Open();
    QWidget* item = Items()[0];
    QMenu* menu = In<QPushButton>(item, "PopupBoxBeneficiaryImport")->menu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    // Menu actions and import list run in the same order, so action 1 triggered below imports this
    // life.
    EXPECT_EQ(frame_->ImportList().Names(1), "LA" + Man);
    // The date is set on whichever life is selected, so the life is selected first. Another is
    // selected before the import, which must therefore read the life named in the menu and not the
    // current one.
    quote_.SelectLifeAssured(Man);
    quote_.SetLifeAssuredDateOfBirth(EncodeDate(1982, 5, 16));  // the ID says the 15th
    quote_.SelectLifeAssured(Older);
    menu->actions()[1]->trigger();
    EXPECT_EQ(In<TKTMSFMXEdit>(item, "txtBeneficiaryName")->text(), "Thabo");
    EXPECT_EQ(In<TKTMSFMXEdit>(item, "txtBeneficiarySurname")->text(), "Ndlovu");
    EXPECT_EQ(In<TKTMSFMXEdit>(item, "txtBeneficiaryID")->text(), testing::kManID);
    EXPECT_EQ(In<TVDateEdit>(item, "dtBeneficiaryDOB")->Date(), EncodeDate(1982, 5, 15));
    EXPECT_EQ(In<TKComboBox>(item, "cbBeneficiaryGender")->currentText(), "Male");
    EXPECT_EQ(In<TKComboBox>(item, "cbBeneficiariesClientType")->currentIndex(), -1);  // not touched
}

TEST_F(BeneficiariesSection, LockedLifeOrSubmittedQuoteDisablesTheList) {
    quote_.SetQuoteStatus(5);
    Open();
    EXPECT_FALSE(Find("ListBoxBeneficiaries")->isEnabled());
    EXPECT_FALSE(Find("btnBeneficiariesAdd")->isEnabled());
    EXPECT_FALSE(Find("chkCededPolicy")->isEnabled());
}

// Runs the same frame through each status. A life status of 3 or 4 locks it, and so does a quote
// status of 5, 6 or 7; the open case proves the controls are not simply disabled throughout.
TEST_F(BeneficiariesSection, EveryLockDisablesTheCessionTheListAndBothButtons) {
    struct Case {
        const char* what;
        int lifeStatus, quoteStatus;
        bool locked;
    } const cases[] = {
        {"open", 1, 2, false},          {"life waiting for acceptance", 3, 2, true},
        {"life accepted", 4, 2, true},  {"quote status 5", 1, 5, true},
        {"submitted (6)", 1, 6, true},  {"submitted (7)", 1, 7, true},
    };
    const char* controls[] = {"chkCededPolicy", "ListBoxBeneficiaries", "btnBeneficiariesAdd", "btnBeneficiariesDel"};
    // One beneficiary captured and nominated: the page is open on a locked quote too, so
    // only the lock disables its controls.
    Beneficiaries().SetValues("DOSPECIFYBENEFICIARIES", "Y");
    Beneficiaries().SetValues("NAME0", "Thabo");
    Beneficiaries().SetValues("SURNAME0", "Ndlovu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quote_.SetQuoteStatus(c.quoteStatus);
        quote_.SetLifeAssuredQuoteStatus(c.lifeStatus);
        // The frame is reused, so controls disabled by the previous case would otherwise make the
        // next one pass by themselves.
        for (const char* name : controls) Find(name)->setEnabled(true);  // as on a fresh page
        Open();
        ASSERT_TRUE(Find<QRadioButton>("rbDoNominateBeneficiariesYes")->isChecked());
        // A Qt widget reports itself disabled when its parent is, so the page has to be enabled
        // for the checks below to say anything about the lock.
        ASSERT_TRUE(Find("TabItemBeneficiaries")->isEnabled());
        for (const char* name : controls) EXPECT_EQ(Find(name)->isEnabled(), !c.locked) << name;
    }
}

}  // namespace
}  // namespace vx::sections
