// The occupation field and list page driven as an adviser would: typing and leaving the
// field, the type-ahead, the search page with its filter, Down arrow and Enter, the
// class label, the work-split row and the education lock; and the list page's picture.
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/initialize.h"
#include "productmodel/access/testing/pmtesting.h"
#include "quotebuilder/clients/window/occupationpicker.h"
#include "testsupport/screens/screentesting.h"
#include "testsupport/testsupport.h"

namespace vx::clients {
namespace {

using vx::testing::FindControl;
using vx::testing::TypeInto;

// Drives the occupation field and its list page inside a small window that stands in for the
// client form. SetUp fills the occupation table, puts the personal page and the list page in one
// stack, and gives the picker a host whose callbacks switch pages, count changes and record the
// busy messages. Text takes effect when focus leaves the field, which TypeAndLeave brings about,
// while OpenListPage goes through the search button. The tests then compare the code, labels, work
// split and education box with the rows inserted at the start.
class OccupationScreen : public ::testing::Test {
protected:
    void SetUp() override {
        vx::testing::ScreenApp();
        // The rows cover the cases the tests need: an empty country is offered everywhere, "RSA"
        // and "NAB" in one country only, and the 1 in Electrician's row brings up the work split.
        // Bakery assistant is inserted last, so its place after Baker shows that the list is
        // sorted.
        Occ(12, "", "Baker", "Bakker", 0, "2", "3");
        Occ(2, "", "Electrician", "Elektrisien", 1, "3", "3");
        Occ(1006, "", "Pilot", "Vlieenier", 0, "4", "4");
        Occ(10, "RSA", "Teacher", "Onderwyser", 0, "1", "1");
        Occ(11, "NAB", "Fisherman", "Visser", 0, "3", "2");
        Occ(13, "", "Bakery assistant", "Bakkery assistent", 0, "2", "2");

        window_ = std::make_unique<QWidget>();
        window_->resize(720, 480);
        stack_ = new QStackedWidget(window_.get());
        personal_ = new QWidget;
        personal_->setObjectName("TabItemPersonal");
        // Made without a parent; the stack takes it over when it is added below, so window_ ends
        // up owning both pages and what stands on them.
        page_ = new TOccupationListPage;
        picker_ = new TOccupationPicker(page_, personal_);
        education_ = new QComboBox(personal_);
        education_->setObjectName("Education");
        education_->addItems({"None", "Matric", "Diploma", "Degree", "Postgraduate"});
        // Starts at Matric, so a later change to index 3 can only come from the picker.
        education_->setCurrentIndex(1);
        auto* v = new QVBoxLayout(personal_);
        next_ = new QLineEdit(personal_);
        next_->setObjectName("MonthlyIncome");
        v->addWidget(education_);
        v->addWidget(picker_);
        v->addWidget(next_);
        v->addStretch(1);
        stack_->addWidget(personal_);
        stack_->addWidget(page_);
        auto* l = new QVBoxLayout(window_.get());
        l->addWidget(stack_);
        // The host is the picker's link to the form around it. It is set before the occupations
        // are loaded and the frame prepared, so the callbacks are in place for both.
        TOccupationHost host;
        host.MarkChanged = [this] { ++changed_; };
        host.HideWorkSplit = [this] { return hideSplit_; };
        host.ShowLoading = [this](const std::string& m) { busy_.push_back(m); };
        host.HideLoading = [this] { busy_.push_back("hidden"); };
        host.ShowListPage = [this] { stack_->setCurrentWidget(page_); };
        host.ShowPersonalPage = [this] { stack_->setCurrentWidget(personal_); };
        host.Education = education_;
        picker_->SetHost(host);
        picker_->LoadOccupationList();
        picker_->FrameInitializeBeforeShow();
        window_->show();
        QApplication::processEvents();
    }

    // Inserts one occupation. The picker shows it as the English and Afrikaans texts joined by " |
    // ", and that whole string is what a test types or looks for.
    void Occ(int code, const char* country, const char* eng, const char* afr, int ext, const char* cls,
             const char* cls2) {
        pm_.Insert("fpdoccpf", {{"occseqnce", TValue(code)}, {"occcntryo", TValue(country)}, {"occtxteng", TValue(eng)},
                                {"occtxtafr", TValue(afr)}, {"occext", TValue(ext)}, {"occlclass", TValue(cls)},
                                {"occclass2", TValue(cls2)}});
    }
    QWidget* W() { return window_.get(); }
    QLineEdit* Field() { return picker_->Occupation2(); }
    // Types into the field and leaves it with Tab.
    void TypeAndLeave(const QString& text) {
        // The window has to be active for the field to gain and lose focus, and losing it is what
        // makes the picker read the text.
        Activate();
        Field()->setFocus();
        QApplication::processEvents();
        // Cleared by key strokes as a user would do it, so the field passes through its editing
        // path even when text is empty and nothing is typed after.
        Field()->selectAll();
        QTest::keyClick(Field(), Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(Field(), text);
        if (QWidget* popup = Field()->completer() ? Field()->completer()->popup() : nullptr) popup->hide();
        // The type-ahead popup takes the window's activation with it.
        Activate();
        next_->setFocus();
        QApplication::processEvents();
    }
    void Activate() {
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 2000));
    }
    // Asks about visibility relative to the window, which includes the page in between: while the
    // list page is current this is false whatever the label's own state.
    bool LabelShown() { return picker_->lblOccClassImpairmentClass()->isVisibleTo(W()); }
    bool SplitShown() { return picker_->OccExtensionsItem()->isVisibleTo(W()); }
    // The filter hides rows and leaves them in the list, so the full and the visible texts are
    // asked for separately.
    QStringList ListTexts(bool visibleOnly = false) {
        QStringList t;
        QListWidget* l = page_->ListViewOccupations();
        for (int i = 0; i < l->count(); ++i)
            if (!visibleOnly || !l->item(i)->isHidden()) t << l->item(i)->text();
        return t;
    }
    void OpenListPage() {
        QTest::mouseClick(picker_->btnOccSearch(), Qt::LeftButton);
        // Runs the delayed work the click has set going, so the list is filled and focus has moved
        // before the caller looks.
        delays_.RunAll();
        QApplication::processEvents();
    }

    // Declared before pm_, which takes its path from it. window_ comes after pm_, dialogs_ and
    // delays_, so it is destroyed before them, as members go in reverse order.
    vx::testing::TTempDir temp_;
    vx::testing::TProductModelTestEnvironment pm_{temp_.File("pm")};
    vx::testing::TScriptedDialogs dialogs_;
    vx::testing::TVirtualDelays delays_;
    std::unique_ptr<QWidget> window_;
    QStackedWidget* stack_ = nullptr;
    QWidget* personal_ = nullptr;
    TOccupationListPage* page_ = nullptr;
    TOccupationPicker* picker_ = nullptr;
    QComboBox* education_ = nullptr;
    QLineEdit* next_ = nullptr;  // where the adviser goes on to
    int changed_ = 0;
    // Read each time the picker asks, so a test can switch it half way through.
    bool hideSplit_ = false;
    std::vector<std::string> busy_;
};

TEST_F(OccupationScreen, ExactDescriptionSetsTheCodeAndShowsTheClasses) {
    EXPECT_EQ(Field()->placeholderText(), "Type here to search...");
    // Baker has different values in its two class columns, 2 and 3, so swapped columns would show
    // in the label.
    TypeAndLeave("Baker | Bakker");
    EXPECT_EQ(picker_->OccupationCode(), 12);
    EXPECT_EQ(controls::WidgetTag(Field()), 12);
    EXPECT_EQ(Field()->text(), "Baker | Bakker");
    EXPECT_TRUE(LabelShown());
    EXPECT_EQ(picker_->lblOccClassImpairmentClass()->text(), "Occupation class: 2  Impairment class: 3");
    EXPECT_EQ(picker_->OccupationClass(), "2");
    EXPECT_EQ(picker_->ImpairmentClass(), "3");
    EXPECT_FALSE(SplitShown());
    EXPECT_GT(changed_, 0);
}

TEST_F(OccupationScreen, UnknownTextEmptiesTheFieldAndHidesLabelAndSplit) {
    TypeAndLeave("Electrician | Elektrisien");
    ASSERT_TRUE(SplitShown());
    ASSERT_TRUE(LabelShown());
    // Only the whole description with its exact case counts: the English half alone and the
    // lower-case form are both refused. The field is then emptied and the code becomes -1.
    for (const QString& text : {QString("Electrician"), QString("electrician | elektrisien")}) {
        TypeAndLeave(text);
        EXPECT_EQ(Field()->text(), "") << text.toStdString();
        EXPECT_EQ(picker_->OccupationCode(), -1);
        EXPECT_EQ(controls::WidgetTag(Field()), -1);
        EXPECT_FALSE(LabelShown());
        EXPECT_FALSE(SplitShown());
    }
}

TEST_F(OccupationScreen, WorkSplitShowsWithAllBoxesAtZero) {
    // Starts from a stored occupation with split figures of 10, 20, 30 and 40, so the zeros
    // expected below are not just the boxes' untouched state.
    picker_->ShowStoredOccupation(12, {10, 20, 30, 40}, false);
    TypeAndLeave("Electrician | Elektrisien");
    EXPECT_TRUE(SplitShown());
    for (const char* name : {"AdminDBSE", "TravellingDBSE", "SupervisionDBSE", "LabourDBSE"})
        EXPECT_EQ(FindControl<QDoubleSpinBox>(W(), name)->value(), 0) << name;
    EXPECT_EQ(picker_->lblOccClassImpairmentClass()->text(), "Occupation class: 3  Impairment class: 3");
    // An applicant who is not also the life assured never shows it.
    hideSplit_ = true;
    // Goes by way of Baker because the field already holds Electrician; this way Electrician is
    // chosen anew with the host's answer now true.
    TypeAndLeave("Baker | Bakker");
    TypeAndLeave("Electrician | Elektrisien");
    EXPECT_FALSE(SplitShown());
}

TEST_F(OccupationScreen, Occupation1006LocksEducationAndAnotherFreesIt) {
    TypeAndLeave("Pilot | Vlieenier");
    // Occupation 1006 moves education from index 1 to 3, Degree, and locks it. Another occupation
    // unlocks it but does not bring the old value back.
    EXPECT_EQ(education_->currentIndex(), 3);
    EXPECT_FALSE(education_->isEnabled());
    TypeAndLeave("Baker | Bakker");
    EXPECT_TRUE(education_->isEnabled());
    EXPECT_EQ(education_->currentIndex(), 3);  // keeps its value
    // Set to a value the picker has not used, so that any change made by the unknown text would
    // show.
    education_->setCurrentIndex(0);
    TypeAndLeave("nothing like it");  // no occupation: education untouched
    EXPECT_TRUE(education_->isEnabled());
    EXPECT_EQ(education_->currentIndex(), 0);
}

TEST_F(OccupationScreen, TypeAheadOffersTheCountrysDescriptionsContainingTheText) {
    QCompleter* c = Field()->completer();
    ASSERT_NE(c, nullptr);
    // Asks the completer directly, without a popup. "bak" in lower case finds both bakery
    // occupations.
    c->setCompletionPrefix("bak");
    QStringList offered;
    for (int i = 0; i < c->completionModel()->rowCount(); ++i)
        offered << c->completionModel()->index(i, 0).data().toString();
    EXPECT_EQ(offered, QStringList({"Baker | Bakker", "Bakery assistant | Bakkery assistent"}));
    c->setCompletionPrefix("Fisher");
    EXPECT_EQ(c->completionModel()->rowCount(), 0);  // a Namibian occupation
    EXPECT_EQ(c->maxVisibleItems(), 5);
}

TEST_F(OccupationScreen, ListPageFiltersAndEnterTakesTheSelectedItem) {
    OpenListPage();
    // The busy message is shown once and taken away again by the time the list stands.
    EXPECT_EQ(busy_, (std::vector<std::string>{"Loading occupations...", "hidden"}));
    EXPECT_EQ(stack_->currentWidget(), page_);
    EXPECT_EQ(ListTexts(), QStringList({"Baker | Bakker", "Bakery assistant | Bakkery assistent",
                                        "Electrician | Elektrisien", "Pilot | Vlieenier", "Teacher | Onderwyser"}));
    EXPECT_TRUE(page_->btnOccupationListSearch()->hasFocus());
    EXPECT_EQ(page_->btnOccupationListSearch()->placeholderText(), "Type your search string here...");
    // Unlike the match on leaving the field, the filter ignores case: "ELEC" leaves only
    // Electrician.
    QTest::keyClicks(page_->btnOccupationListSearch(), "ELEC");
    EXPECT_EQ(ListTexts(true), QStringList({"Electrician | Elektrisien"}));
    QTest::keyClick(page_->btnOccupationListSearch(), Qt::Key_Down);
    EXPECT_TRUE(page_->ListViewOccupations()->hasFocus());
    QTest::keyClick(page_->ListViewOccupations(), Qt::Key_Return);
    EXPECT_EQ(stack_->currentWidget(), personal_);
    EXPECT_EQ(Field()->text(), "Electrician | Elektrisien");
    EXPECT_EQ(picker_->OccupationCode(), 2);
    EXPECT_TRUE(SplitShown());
    EXPECT_EQ(page_->ListViewOccupations()->count(), 0);  // empty whenever not shown
    EXPECT_EQ(page_->btnOccupationListSearch()->text(), "");
    // Runs any work still delayed after the page was left, to show that none of it fills the list
    // again.
    delays_.RunAll();
    EXPECT_EQ(page_->ListViewOccupations()->count(), 0);
}

TEST_F(OccupationScreen, DownThenEnterOrSpaceTakesTheRowOnce) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        OpenListPage();
        // The count goes on from round to round, so each key is compared with the value just
        // before it.
        const int before = changed_;
        QTest::keyClick(page_->btnOccupationListSearch(), Qt::Key_Down);  // onto the first, Baker
        QTest::keyClick(page_->ListViewOccupations(), Qt::Key_Down);
        // Qt reports the Enter key of the number pad with the keypad modifier, so the test sends
        // it that way.
        QTest::keyClick(page_->ListViewOccupations(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(stack_->currentWidget(), personal_) << key;
        EXPECT_EQ(Field()->text(), "Bakery assistant | Bakkery assistent") << key;
        EXPECT_GT(changed_, before) << key;
        // Emptied so that the next round's text check can't pass on what this round left.
        Field()->clear();
    }
}

TEST_F(OccupationScreen, ClickTakesAnItemAndBackKeepsTheField) {
    OpenListPage();
    QListWidget* l = page_->ListViewOccupations();
    // value(0) gives null when nothing matches, which the assertion catches before the row is
    // clicked.
    QListWidgetItem* pilot = l->findItems("Pilot | Vlieenier", Qt::MatchExactly).value(0);
    ASSERT_NE(pilot, nullptr);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(pilot).center());
    EXPECT_EQ(Field()->text(), "Pilot | Vlieenier");
    EXPECT_EQ(picker_->OccupationCode(), 1006);
    EXPECT_FALSE(education_->isEnabled());

    OpenListPage();
    // Leaving by Back also empties the list, but keeps the text and code of the Pilot chosen
    // before.
    QTest::mouseClick(page_->LayoutBackToDetail(), Qt::LeftButton);
    EXPECT_EQ(stack_->currentWidget(), personal_);
    EXPECT_EQ(Field()->text(), "Pilot | Vlieenier");  // nothing chosen: the field stands
    EXPECT_EQ(picker_->OccupationCode(), 1006);
    EXPECT_EQ(l->count(), 0);
}

TEST_F(OccupationScreen, NamibiaOffersOnlyItsOwnAndCountrylessOccupations) {
    // Takes its copy before the country is changed and restores it when the test ends, so later
    // tests keep theirs.
    vx::testing::TScopedState<TCountryState> keep{CountryState()};
    pm_.SetCountry(1);
    OpenListPage();
    // Fisherman, the "NAB" row, comes in and Teacher, the "RSA" row, drops out, although the
    // picker first loaded under the other country: opening the page reads the occupations afresh.
    EXPECT_EQ(ListTexts(), QStringList({"Baker | Bakker", "Bakery assistant | Bakkery assistent",
                                        "Electrician | Elektrisien", "Fisherman | Visser", "Pilot | Vlieenier"}));
}

TEST_F(OccupationScreen, DatabaseErrorIsShownAndTheListKeptEmpty) {
    // Dropped after SetUp has loaded the occupations, so the error comes from the read made when
    // the page opens.
    pm_.Exec("drop table fpdoccpf");
    dialogs_.UnscriptedAnswer = mrOk;
    OpenListPage();
    ASSERT_FALSE(dialogs_.Shown.empty());
    EXPECT_EQ(dialogs_.Last().Type, TMsgDlgType::mtError);
    // Only the start of the message is compared; the text after it is left open.
    EXPECT_EQ(dialogs_.Last().Text.rfind("Error reading occupations from database. ", 0), 0u);
    EXPECT_EQ(page_->ListViewOccupations()->count(), 0);
    // The busy message must go away after a failed read too, or the form would stay covered.
    EXPECT_EQ(busy_.back(), "hidden");
}

TEST_F(OccupationScreen, PictureOfTheListPage) {
    const char* more[][2] = {{"Actuary", "Aktuaris"}, {"Farm manager", "Plaasbestuurder"}, {"Nurse", "Verpleegster"},
                             {"Pharmacist", "Apteker"}, {"Dental assistant", "Tandartsassistent"},
                             {"Panel beater", "Duikklopper"}, {"Radiographer", "Radiograaf"}};
    // The codes 500 to 506 keep clear of those SetUp inserted.
    int code = 500;
    for (const auto& m : more) Occ(code++, "", m[0], m[1], 0, "1", "1");
    window_->resize(640, 420);
    OpenListPage();
    QTest::keyClicks(page_->btnOccupationListSearch(), "a");
    // Row numbers count hidden rows as well. Actuary and Baker sort first and both hold an "a", so
    // row 1 is Baker and stays visible.
    page_->ListViewOccupations()->setCurrentRow(1);
    vx::testing::TakePicture(*window_, "clients_occupations", QSize(640, 420));
    // The list page searched for "a": only the South African and countryless occupations
    // holding an "a" stand in it, the second one current.
    EXPECT_EQ(stack_->currentWidget(), page_);
    EXPECT_EQ(page_->btnOccupationListSearch()->text(), "a");
    const QStringList shown = ListTexts(true);
    // Four of the first rows (Baker, Bakery assistant, Electrician, Teacher) and six of the seven
    // added here hold an "a" in either language. Pilot and Nurse do not, and Fisherman does but
    // belongs to the other country.
    EXPECT_GE(shown.size(), 10);
    for (const QString& t : shown) EXPECT_TRUE(t.contains('a', Qt::CaseInsensitive)) << t.toStdString();
    for (const char* out : {"Pilot | Vlieenier", "Nurse | Verpleegster", "Fisherman | Visser"})
        EXPECT_FALSE(shown.contains(out)) << out;
    for (const char* in : {"Actuary | Aktuaris", "Baker | Bakker", "Teacher | Onderwyser"})
        EXPECT_TRUE(shown.contains(in)) << in;
    EXPECT_EQ(page_->ListViewOccupations()->currentRow(), 1);
    EXPECT_TRUE(page_->ListViewOccupations()->isVisible());
}

}  // namespace
}  // namespace vx::clients
