// The page toolkit over a small page of the program's own controls and a fixture
// app.ini: value forms through the store, reset, counting with nested sub-lists,
// marking and the dependent lists, and the cloning of template rows.
#include "application/sections/window/validationsectionhelpers.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include <fstream>

#include "app/controls/window/vdateedit.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/wizard/core/sectionvalues.h"
#include "platform/formatsettings.h"
#include "quotemodel/testing/quotetesting.h"
#include "testsupport/screens/screentesting.h"

namespace vx::sections {
namespace {

using namespace controls;
using H = TValidationSectionHelpers;

// Runs TValidationSectionHelpers on a page built in code and checks the controls, the store and
// the messages after each step. The lists below steer counting and marking: PAGE names the
// questions, and a combo's own section applies once its ItemIndex is chosen, so item 2 of
// cbMarried brings in cbSpouseJob, whose item 1 brings in txtEmployer. Answers travel between page
// and store under a row key, such as "2_txtName" for row 2. Saving, loading and counting are
// static calls, while marking needs a helper object that hooks the controls' change events. The
// last tests copy template rows through TApplicationUIHelper.
constexpr const char* kAppIni =
    "[PAGE]\r\n"
    "REQUIRED_VALUES=txtIncome,cbMarried,chkAgree,rbG*,dteBirth,txtNoHint\r\n"
    "[cbMarried]\r\n"
    "ItemIndex=2\r\n"
    "REQUIRED_VALUES=txtSpouse,cbSpouseJob\r\n"
    "REQUIRED_ONE_OF=txtCell,txtHome\r\n"
    "[cbSpouseJob]\r\n"
    "ItemIndex=1\r\n"
    "REQUIRED_VALUES=txtEmployer\r\n";

class SectionHelpers : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget, and SetUp builds widgets.
    SectionHelpers() { vx::testing::ScreenApp(); }
    void SetUp() override {
        FormatSettings() = ApplicationFormatSettings("R");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the next line reads it.
        std::ofstream(ini_) << kAppIni;
        TApplicationUILists::InitializeFrom(ini_);
        q_.InitializeDAO("");
        page_ = std::make_unique<QWidget>();
        page_->setObjectName("PAGE");
        auto* layout = new QVBoxLayout(page_.get());
        name_ = Add<TKEdit>("txtName", "Name is a required field.");
        income_ = Add<TKTMSFMXEdit>("txtIncome", "Income is a required field.");
        noHint_ = Add<TKTMSFMXEdit>("txtNoHint", "");
        married_ = Add<TKComboBox>("cbMarried", "Please choose your marital status.");
        married_->addItems({"No", "Maybe", "Yes"});
        // Qt selects the first item when items are added to an empty combo; -1 makes the question
        // unanswered again.
        married_->setCurrentIndex(-1);
        // Created before txtSpouse on purpose: the counting walks the page in this order, and a
        // test below expects the messages in it.
        spouseJob_ = Add<TKComboBox>("cbSpouseJob", "Does your spouse work?");
        spouseJob_->addItems({"No", "Yes"});
        spouseJob_->setCurrentIndex(-1);
        spouse_ = Add<TKTMSFMXEdit>("txtSpouse", "Spouse is a required field.");
        employer_ = Add<TKTMSFMXEdit>("txtEmployer", "Employer is a required field.");
        cell_ = Add<TKTMSFMXEdit>("txtCell", "A cell or home number is required.");
        home_ = Add<TKTMSFMXEdit>("txtHome", "A cell or home number is required.");
        agree_ = Add<TKCheckBox>("chkAgree", "Please agree.");
        // The radio group sits in a panel of its own, as pages hold them.
        auto* panel = new QWidget(page_.get());
        layout->addWidget(panel);
        auto* pl = new QVBoxLayout(panel);
        for (const char* n : {"rbGA", "rbGB", "rbGC"}) {
            auto* r = new TKRadioButton(panel);
            r->setObjectName(n);
            // The group name ties the buttons together for the group checks, while the lists reach
            // them by object name through the pattern "rbG*".
            r->SetGroupName("G");
            SetControlHint(r, "Please choose one.");
            pl->addWidget(r);
            radios_.push_back(r);
        }
        birth_ = Add<TVDateEdit>("dteBirth", "Date of birth is a required field.");
        notSaved_ = Add<TKEdit>("txtNotSaved", "");
        // The tag keeps the edit out of saving only; loading still fills it.
        SetWidgetTag(notSaved_, kNotSavedTag);
        page_->resize(400, 900);
        // Marks show only on a shown page.
        page_->show();
    }
    void TearDown() override {
        page_.reset();
        TApplicationUILists::Finalize();
    }
    template <class T>
    T* Add(const char* name, const char* hint) {
        // The page owns the control, so the raw pointers kept by the fixture are valid until
        // TearDown resets page_.
        auto* c = new T(page_.get());
        c->setObjectName(name);
        // An empty hint is not set at all. This matters for txtNoHint, since a listed control
        // without a hint is never counted as unanswered.
        if (*hint) SetControlHint(c, hint);
        page_->layout()->addWidget(c);
        return c;
    }
    TStringList& Store() { return *q_.Store(TQuoteStore::FullApplication); }

    // Declared before ini_, whose initial value asks env_ for its folder; members are initialised
    // in the order they are declared.
    vx::testing::TQuoteTestEnvironment env_;
    // Keeps the format settings found at construction, so the ones SetUp puts in place do not
    // reach other tests.
    vx::testing::TScopedState<TFormatSettings> format_{FormatSettings()};
    std::string ini_ = (env_.Dir().Path() / "app.ini").string();
    TKDesignerQuoteDataEntity q_;
    std::unique_ptr<QWidget> page_;
    TKEdit *name_ = nullptr, *notSaved_ = nullptr;
    TKTMSFMXEdit *income_ = nullptr, *noHint_ = nullptr, *spouse_ = nullptr, *employer_ = nullptr, *cell_ = nullptr,
                 *home_ = nullptr;
    TKComboBox *married_ = nullptr, *spouseJob_ = nullptr;
    TKCheckBox* agree_ = nullptr;
    std::vector<TKRadioButton*> radios_;
    TVDateEdit* birth_ = nullptr;
};

TEST_F(SectionHelpers, SavesEveryKindUnderItsRowKeyAndLoadsItBack) {
    name_->setText(" Ann ");
    married_->setCurrentIndex(1);
    agree_->setChecked(true);
    radios_[1]->setChecked(true);
    birth_->SetDate(EncodeDate(2021, 10, 31));
    notSaved_->setText("kept out");
    Store().SetValues("2_chkNowhere", "TRUE");
    H::SaveSection(q_, page_.get(), "2");
    EXPECT_EQ(Store().Values("2_txtName"), " Ann ");  // not trimmed
    EXPECT_EQ(Store().Values("2_cbMarried"), "1");
    EXPECT_EQ(Store().Values("2_chkAgree"), "TRUE");
    EXPECT_EQ(Store().Values("2_rbGB"), "TRUE");
    // Dates are stored as a day number: 31 October 2021 is day 44500 counted from 30 December
    // 1899.
    EXPECT_EQ(Store().Values("2_dteBirth"), "44500");
    // An empty edit, an unchosen combo and an unchecked radio button leave no key at all, not an
    // empty value. The hint key is missing because this save did not ask for hints.
    for (const char* absent : {"2_rbGA", "2_cbSpouseJob", "2_txtNotSaved", "2_txtIncome", "txtName_Hint"})
        EXPECT_LT(Store().IndexOfName(absent), 0) << absent;

    // Unticking and unchoosing remove their keys.
    agree_->setChecked(false);
    married_->setCurrentIndex(-1);
    // The last argument also saves the hints, under the bare control name without the row key. The
    // same save has to remove the keys of answers taken back.
    H::SaveSection(q_, page_.get(), "2", true);
    EXPECT_LT(Store().IndexOfName("2_chkAgree"), 0);
    EXPECT_LT(Store().IndexOfName("2_cbMarried"), 0);
    EXPECT_EQ(Store().Values("txtName_Hint"), "Name is a required field.");

    // Reset touches the page and not the store, so the load below can bring back the radio button
    // and the date saved earlier.
    H::ResetAllComponents(page_.get());
    EXPECT_EQ(name_->text(), "");
    EXPECT_EQ(birth_->Date(), 0);
    Store().SetValues("2_cbMarried", "2");
    Store().SetValues("2_txtNotSaved", "loaded");
    // The final list names controls to skip: txtName has a stored value but stays empty.
    H::LoadSection(q_, page_.get(), "2", {"txtName"});
    EXPECT_EQ(name_->text(), "");  // ignored
    EXPECT_EQ(married_->currentIndex(), 2);
    EXPECT_TRUE(radios_[1]->isChecked());
    EXPECT_EQ(notSaved_->text(), "loaded");  // loaded, never saved
    EXPECT_DOUBLE_EQ(birth_->Date(), EncodeDate(2021, 10, 31));
}

TEST_F(SectionHelpers, LoadedValueFormsOfDatesAndCombos) {
    // A comma and a point are both accepted before the decimals, whichever separator the settings
    // use; text that is no number loads as 0, the empty date.
    struct {
        const char* date;
        double expected;
    } dates[] = {{"44500", 44500}, {"44500,0", 44500}, {"44500.0", 44500}, {"", 0}, {"soon", 0}};
    for (const auto& d : dates) {
        // Starts from another date, so a load that leaves the control alone would fail the rows
        // that expect 0.
        birth_->SetDate(EncodeDate(2000, 1, 1));
        Store().SetValues("1_dteBirth", d.date);
        H::LoadSection(q_, page_.get(), "1");
        EXPECT_DOUBLE_EQ(birth_->Date(), d.expected) << d.date;
    }
    struct {
        const char* text;
        int index;
    } combos[] = {{"0", 0}, {"2", 2}, {"x", -1}, {"", -1}, {"1.0", -1}};
    // Only a whole number chooses an item: "1.0" gives -1, not item 1. Each round starts at item
    // 1, so the bad values have to clear the choice actively.
    for (const auto& c : combos) {
        married_->setCurrentIndex(1);
        Store().SetValues("1_cbMarried", c.text);
        H::LoadSection(q_, page_.get(), "1");
        EXPECT_EQ(married_->currentIndex(), c.index) << c.text;
    }
    // Only the exact "TRUE" ticks.
    Store().SetValues("1_chkAgree", "true");
    // Ticked beforehand, so the load must take the tick away and not just fail to set it.
    agree_->setChecked(true);
    H::LoadSection(q_, page_.get(), "1");
    EXPECT_FALSE(agree_->isChecked());
}

TEST_F(SectionHelpers, ARadioButtonCheckedEarlierInTheWalkStaysChecked) {
    Store().SetValues("1_rbGA", "TRUE");
    // The button checked before the load comes after rbGA in the walk, so a load that put its old
    // state back would undo the stored choice.
    radios_[2]->setChecked(true);
    H::LoadSection(q_, page_.get(), "1");
    EXPECT_TRUE(radios_[0]->isChecked());
    // rbGC is unchecked by rbGA's own group rule, never loaded back on.
    EXPECT_FALSE(radios_[2]->isChecked());
    EXPECT_TRUE(H::IsRadioButtonGroupChecked(page_.get(), "G"));
    EXPECT_TRUE(H::IsRadioButtonGroupChecked(page_.get(), Store(), "1", "G"));
    // The store form looks only at the given row: row 2 has nothing stored, so the answer is no
    // although a button is checked on the page.
    EXPECT_FALSE(H::IsRadioButtonGroupChecked(page_.get(), Store(), "2", "G"));
}

TEST_F(SectionHelpers, ResetChoosesSouthAfricaOnlyInCountryCombos) {
    auto* country = Add<TKComboBox>("cbCountryOFBirth", "");
    // Enough items for the South African index to exist; Qt would fall back to no selection for an
    // index out of range.
    for (int i = 0; i < 196; ++i) country->addItem(QString::number(i));
    country->setCurrentIndex(3);
    married_->setCurrentIndex(1);
    // Reset also enables controls again, which the last check shows.
    name_->SetEnabled(false);
    H::ResetAllComponents(page_.get());
    EXPECT_EQ(country->currentIndex(), kSouthAfricaCountryItem);
    EXPECT_EQ(married_->currentIndex(), -1);
    EXPECT_TRUE(name_->isEnabled());
}

TEST_F(SectionHelpers, CountsRequiredFieldsWithNestedSubListsInBothForms) {
    const TNameList page = TApplicationUILists::FindRequiredValues("PAGE", "");
    // Nothing answered: the six listed names stand for 3 radios + 5 others = 8 questions;
    // txtNoHint has no hint and never counts as unanswered: 7 unanswered, the radio
    // hint once.
    TStringList msgs;
    int unanswered = 0, questions = 0;
    float pct = 0;
    H::VerifyRequiredFields(page_.get(), page, unanswered, questions, pct, msgs);
    EXPECT_EQ(questions, 8);
    EXPECT_EQ(unanswered, 7);
    // 7 open of 8 questions leaves 12.5 percent.
    EXPECT_FLOAT_EQ(pct, static_cast<float>(100 - 7.0 / 8 * 100));
    EXPECT_EQ(msgs.Count(), 5);
    // Messages follow the page order: income, marital status, the tick box, then the radio group
    // at index 3 and the date last. The group has three open buttons but speaks once.
    EXPECT_EQ(msgs.IndexOf("Please choose one."), 3);

    // Married (item 2) adds txtSpouse and cbSpouseJob as questions; cbSpouseJob at
    // item 1 adds txtEmployer's unanswered count, not its question (the nested run's
    // own totals are discarded). Open: spouse, employer.
    married_->setCurrentIndex(2);
    spouseJob_->setCurrentIndex(1);
    income_->setText("100");
    agree_->setChecked(true);
    radios_[0]->setChecked(true);
    birth_->SetDate(EncodeDate(1980, 1, 2));
    msgs.Clear();
    // The counters are added to and not set, so each fresh count has to start from zero.
    unanswered = questions = 0;
    H::VerifyRequiredFields(page_.get(), page, unanswered, questions, pct, msgs);
    // The two REQUIRED_VALUES of cbMarried are the extra questions. Its one-of pair, txtCell and
    // txtHome, is empty here but adds neither a question nor an open answer.
    EXPECT_EQ(questions, 8 + 2);
    EXPECT_EQ(unanswered, 2);
    ASSERT_EQ(msgs.Count(), 2);
    // cbSpouseJob comes before txtSpouse on the page, so its sub-list speaks first.
    EXPECT_EQ(msgs[0], "Employer is a required field.");
    EXPECT_EQ(msgs[1], "Spouse is a required field.");
    // A running total: a second list adds up.
    H::VerifyRequiredFields(page_.get(), {"txtName", "txtCell"}, unanswered, questions, pct, msgs);
    EXPECT_EQ(questions, 12);
    // On top of the 2 open of 10 this list adds two questions and one open answer: 3 of 12, hence
    // 75 percent.
    EXPECT_EQ(unanswered, 3);  // txtCell; txtName is a plain edit: never unanswered
    EXPECT_FLOAT_EQ(pct, 75);

    // The store form judges the stored values; a missing combo answer never matches.
    H::SaveSection(q_, page_.get(), "1");
    // Only the store gets the name; the edit stays empty, so a count that looked at the page would
    // still find it open.
    Store().SetValues("1_txtSpouse", "Bob");
    // The save had stored "1", which brings in txtEmployer. With an empty answer the combo itself
    // is open, and its list no longer applies.
    Store().SetValues("1_cbSpouseJob", "");
    msgs.Clear();
    unanswered = questions = 0;
    H::VerifyRequiredFields(Store(), "1", page_.get(), page, unanswered, questions, pct, msgs);
    EXPECT_EQ(questions, 8 + 2);
    EXPECT_EQ(unanswered, 1);  // cbSpouseJob
    // A saved empty date reads "0" and is still unanswered.
    Store().SetValues("1_dteBirth", "0");
    msgs.Clear();
    unanswered = questions = 0;
    H::VerifyRequiredFields(Store(), "1", page_.get(), page, unanswered, questions, pct, msgs);
    // The emptied date joins cbSpouseJob, which is still open.
    EXPECT_EQ(unanswered, 2);
}

TEST_F(SectionHelpers, ARadioGroupOfThreeCountsThreeWithOneMessage) {
    TStringList msgs;
    int unanswered = 0, questions = 0;
    float pct = 0;
    H::VerifyRequiredFields(page_.get(), {"rbG*"}, unanswered, questions, pct, msgs);
    // A group weighs as many questions as it has buttons: 3 open of 3 gives 0 percent, and the
    // shared hint is added once.
    EXPECT_EQ(unanswered, 3);
    EXPECT_EQ(msgs.Count(), 1);
    EXPECT_FLOAT_EQ(pct, 0);
}

TEST_F(SectionHelpers, EmptyListsAndUnfoundNamesCountAsComplete) {
    TStringList msgs;
    // Totals from earlier lists. An empty list must leave them as they are and report 100, not the
    // 55.6 percent that 4 open of 9 would give.
    int unanswered = 4, questions = 9;
    float pct = 0;
    H::VerifyRequiredFields(page_.get(), {}, unanswered, questions, pct, msgs);
    EXPECT_FLOAT_EQ(pct, 100);
    EXPECT_EQ(unanswered, 4);
    EXPECT_EQ(questions, 9);
    // Names that match nothing on a fresh count: no questions, complete, not 0/0.
    unanswered = questions = 0;
    // A bare "*" has no name part before the star and must match nothing; if it took the whole
    // page, the open answers there would pull the result below 100.
    H::VerifyRequiredFields(page_.get(), {"txtNowhere", "*"}, unanswered, questions, pct, msgs);
    EXPECT_FLOAT_EQ(pct, 100);
}

TEST_F(SectionHelpers, DependentListsMarkEnableOrClearWithoutTheirOwnHandlers) {
    int spouseHandler = 0, marriedHandler = 0, cellHandler = 0;
    // Set before the helper hooks the controls, so the counts show that the hooks pass a change on
    // to the handler that was already there.
    spouse_->SetOnChangeTracking([&](QObject*) { ++spouseHandler; });
    cell_->SetOnChangeTracking([&](QObject*) { ++cellHandler; });
    married_->SetOnChange([&](QObject*) { ++marriedHandler; });
    H helper(page_.get());
    helper.IndicateRequiredValues(page_.get(), TApplicationUILists::FindRequiredValues("PAGE", ""));
    EXPECT_TRUE(married_->GlowVisible());
    EXPECT_TRUE(income_->GlowVisible());
    EXPECT_FALSE(name_->GlowVisible());  // not listed
    // Members of the one-of group learn their group.
    EXPECT_EQ(TagString(cell_), "cbMarried");

    // Item 2 is the ItemIndex of the cbMarried section, so its dependent controls are enabled and
    // marked.
    married_->setCurrentIndex(2);
    EXPECT_EQ(marriedHandler, 1);
    EXPECT_FALSE(married_->GlowVisible());
    EXPECT_TRUE(spouse_->isEnabled());
    EXPECT_TRUE(spouse_->GlowVisible());
    EXPECT_TRUE(cell_->GlowVisible());
    EXPECT_TRUE(home_->GlowVisible());

    spouse_->setText("Bob");
    EXPECT_EQ(spouseHandler, 1);
    EXPECT_FALSE(spouse_->GlowVisible());
    cell_->setText("0821234567");
    EXPECT_EQ(cellHandler, 1);
    EXPECT_FALSE(home_->GlowVisible());  // one member answered clears the group

    // Any item but 2 switches the section off: its controls are emptied, disabled and unmarked.
    married_->setCurrentIndex(0);
    EXPECT_EQ(marriedHandler, 2);
    EXPECT_EQ(spouse_->text(), "");
    EXPECT_FALSE(spouse_->isEnabled());
    EXPECT_FALSE(spouse_->GlowVisible());
    EXPECT_EQ(cell_->text(), "");
    EXPECT_FALSE(cell_->isEnabled());
    EXPECT_FALSE(home_->isEnabled());
    EXPECT_EQ(spouseHandler, 1);  // cleared, but its own handler never ran
    EXPECT_EQ(cellHandler, 1);
    // The switch is on only while the helper clears controls itself. Left on, it would silence
    // later changes by the user, as the next test shows.
    EXPECT_FALSE(helper.FIgnoreComponentChangeCallback);
}

TEST_F(SectionHelpers, WithTheSwitchSetAChangeRunsNeitherDispatchNorItsHandler) {
    int handler = 0;
    married_->SetOnChange([&](QObject*) { ++handler; });
    H helper(page_.get());
    helper.IndicateRequiredValueOnObject(married_);
    helper.IndicateRequiredValueOnObject(married_);  // hooked twice, stored once
    // Hooking twice must not store the hook as the control's own handler, or a change would call
    // itself through it; one entry per control holds that.
    EXPECT_EQ(helper.FOnChangeTracking.size(), 1u);
    helper.FIgnoreComponentChangeCallback = true;
    married_->setCurrentIndex(2);
    EXPECT_EQ(handler, 0);
    EXPECT_FALSE(spouse_->GlowVisible());
    helper.FIgnoreComponentChangeCallback = false;
    // Qt reports a change only when the index differs, so this picks another item than the 2
    // already set.
    married_->setCurrentIndex(1);
    EXPECT_EQ(handler, 1);
}

TEST_F(SectionHelpers, AChosenRadioButtonSwitchesItsGroupsGlowOff) {
    H helper(page_.get());
    helper.IndicateRequiredValues(page_.get(), {"rbG*"});
    for (auto* r : radios_) EXPECT_TRUE(r->GlowVisible());
    // One chosen button answers for the group, so the glow goes from the two unchosen ones as
    // well.
    radios_[2]->setChecked(true);
    for (auto* r : radios_) EXPECT_FALSE(r->GlowVisible());
}

TEST_F(SectionHelpers, DisableAllSkipsTheNamedAndKeepsValues) {
    name_->setText("Ann");
    // The list names the controls to leave alone. Disabling differs from the clearing of dependent
    // lists: the text stays.
    H::DisableAll(page_.get(), {"txtIncome"});
    EXPECT_FALSE(name_->isEnabled());
    EXPECT_EQ(name_->text(), "Ann");
    EXPECT_TRUE(income_->isEnabled());
    EXPECT_FALSE(radios_[0]->isEnabled());
    H::EnableAll(page_.get());
    EXPECT_TRUE(name_->isEnabled());
}

// A row template: a panel with two inputs of style names A and B, one holding a label.
class CloneTemplate : public ::testing::Test {
protected:
    CloneTemplate() : app_(vx::testing::ScreenApp()) {}
    void SetUp() override {
        tpl_ = std::make_unique<QWidget>();
        tpl_->setObjectName("RowTemplate");
        auto* l = new QHBoxLayout(tpl_.get());
        auto* a = new TKEdit(tpl_.get());
        a->setObjectName("edtTemplateA");
        SetStyleLookup(a, "A");
        SetControlHint(a, "A is required.");
        auto* b = new QWidget(tpl_.get());
        b->setObjectName("pnlTemplateB");
        SetStyleLookup(b, "B");
        auto* inner = new QLabel("inner", b);
        // Sits one level below the direct children, to show how deep the naming of a copy goes.
        inner->setObjectName("lblInner");
        l->addWidget(a);
        l->addWidget(b);
    }
    // Declared first because ownerHolder_ creates a widget while the members are initialised, and
    // that needs the application object to exist.
    QApplication& app_;
    std::unique_ptr<QWidget> tpl_;
    // Owner of the copies made in the tests; they are destroyed with it.
    std::unique_ptr<QWidget> ownerHolder_ = std::make_unique<QWidget>();
    QWidget& owner_ = *ownerHolder_;
};

QStringList ChildNames(const QWidget* w) {
    QStringList names;
    // Picks the two inputs by type and style and not by name, so that a copy left without a name
    // still shows up as an empty entry.
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (dynamic_cast<TKEdit*>(c) || StyleLookup(c) == "B") names << c->objectName();
    return names;
}

TEST_F(CloneTemplate, ChildrenAreNamedByStyleOrOnlyTheTargetIsNamed) {
    QWidget* n = TApplicationUIHelper::GetClonedRUVObject(tpl_.get(), &owner_, "N");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->objectName(), "N");
    EXPECT_EQ(n->parent(), &owner_);
    // Each direct child is named after its style and the name of the row: style A in row "N"
    // becomes "A_N".
    EXPECT_EQ(ChildNames(n), (QStringList{"A_N", "B_N"}));
    auto* inner = n->findChild<QLabel*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->objectName(), "");  // below the direct children: nameless
    EXPECT_EQ(inner->text(), "inner");
    EXPECT_EQ(ControlHint(n->findChild<QWidget*>("A_N")), "A is required.");

    // With a style and a target name given, only the child of style B gets the name "T"; the other
    // stays nameless.
    QWidget* t = TApplicationUIHelper::GetClonedRUVObject(tpl_.get(), &owner_, "M", "B", "T");
    EXPECT_EQ(ChildNames(t), (QStringList{"", "T"}));
    // Independent copies; the template keeps its names and children.
    EXPECT_NE(n->findChild<TKEdit*>(), t->findChild<TKEdit*>());
    EXPECT_EQ(tpl_->objectName(), "RowTemplate");
    EXPECT_EQ(ChildNames(tpl_.get()), (QStringList{"edtTemplateA", "pnlTemplateB"}));
    EXPECT_NE(tpl_->findChild<QLabel*>("lblInner"), nullptr);
    EXPECT_EQ(TApplicationUIHelper::FindObjectByName("T", &owner_), t->findChild<QWidget*>("T"));
    // An empty name finds nothing, although nameless copies do exist below the owner.
    EXPECT_EQ(TApplicationUIHelper::FindObjectByName("", &owner_), nullptr);
}

TEST_F(CloneTemplate, ACopyIsDisabledOnlyWhereTheTemplateItselfIs) {
    // The template on a page that is disabled while it is hidden: its rows, copied then
    // and shown once the page is enabled, must take the keyboard as the page does.
    QWidget page;
    tpl_->setParent(&page);
    // Disabled in its own right, unlike the other input, which is disabled below only because its
    // page is.
    tpl_->findChild<QWidget*>("pnlTemplateB")->setEnabled(false);
    // Makes isEnabled false for the whole template, so a copy that took over that result would
    // stay disabled under an enabled owner.
    page.setEnabled(false);
    QWidget* n = TApplicationUIHelper::GetClonedRUVObject(tpl_.get(), &owner_, "N");
    // The page is a local object and would delete the template as its child, while tpl_ owns it
    // too. It is detached before the first ASSERT, which may leave the test early.
    tpl_->setParent(nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->isEnabled());
    ASSERT_NE(n->findChild<QWidget*>("A_N"), nullptr);
    EXPECT_TRUE(n->findChild<QWidget*>("A_N")->isEnabled());
    ASSERT_NE(n->findChild<QWidget*>("B_N"), nullptr);
    EXPECT_FALSE(n->findChild<QWidget*>("B_N")->isEnabled());
}

}  // namespace
}  // namespace vx::sections
