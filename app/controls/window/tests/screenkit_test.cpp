// The screen test kit itself: scripted dialogs, the scripted picker, control lookup and
// pictures.
#include "testsupport/screens/screentesting.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "app/controls/window/accessibility.h"
#include "app/controls/window/vdateedit.h"

#include <cctype>
#include <filesystem>
#include <functional>

#include "app/controls/core/filepicker.h"
#include "foundation/dialogservice.h"

namespace vx::testing {
namespace {

// Runs the helpers that screen tests lean on against small widgets built on the spot. Scripted
// dialogs and the scripted picker take the place of the real services while they live, so those
// tests call the ordinary service functions and then read what was recorded. Helpers that report
// trouble as a test failure are checked by catching that failure and matching its text. The
// accessibility tests build a form, show it, let the events run and only then read names, roles
// and focus, since showing the form is what supplies many of them. One table of cases spoils a
// well-named form in one way at a time and checks what the sweep reports.
class ScreenKitTest : public ::testing::Test {
protected:
    // No QWidget can be constructed without a QApplication. The test bodies hold widgets as
    // locals, so the application is asked for here, before a body starts.
    ScreenKitTest() { ScreenApp(); }
};

// The queue is worked through by text. "Save the quote first?" does not contain "delete", so the
// first answer is passed over and the box gets mrYes; the second box contains it and gets mrNo.
// That leaves nothing for the third box.
TEST_F(ScreenKitTest, ScriptedDialogsRecordAndAnswerByText) {
    TScriptedDialogs dialogs;
    // Queued ahead of the catch-all on purpose: with the catch-all first, both boxes would get the
    // same answers and the test would not show that an answer whose text does not fit stays in the
    // queue.
    dialogs.Answer(mrNo, "delete");
    dialogs.Answer(mrYes);
    std::vector<int> answers;
    // The callback has run by the time the call returns: the answers are compared below without
    // any events being processed in between.
    MessageDlg("Save the quote first?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbYes, 0, [&](int r) { answers.push_back(r); });
    MessageDlg("Are you sure you want to delete this client?", TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0, [&](int r) { answers.push_back(r); });
    // The first answer matching the text is taken: the catch-all went to the first box.
    EXPECT_EQ(answers, (std::vector<int>{mrYes, mrNo}));
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[1].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs.Shown[1].Default, TMsgDlgBtn::mbNo);
    EXPECT_TRUE(dialogs.Shown[1].Buttons.Contains(TMsgDlgBtn::mbYes));
    EXPECT_EQ(dialogs.PendingAnswers(), 0);
    // With the queue empty the box still counts as shown and its callback still runs, with mrNone.
    // The text also goes to Unscripted, where a test can find a box it did not expect.
    AppMessageDlg("The quote name cannot be blank. Please check that.", TMsgDlgType::mtWarning, 0,
                  [&](int r) { answers.push_back(r); });
    EXPECT_EQ(dialogs.Unscripted, (std::vector<std::string>{"The quote name cannot be blank. Please check that."}));
    EXPECT_EQ(answers.back(), mrNone);
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs.Texts().size(), 3u);
}

// The address is compared, not the behaviour: the same service object must be back once the inner
// scope ends, so that one test's script cannot answer another test's dialogs.
TEST_F(ScreenKitTest, ScriptedDialogsStandOnlyWhileTheyLive) {
    IDialogService* before = &DialogService();
    {
        TScriptedDialogs dialogs;
        EXPECT_EQ(&DialogService(), &dialogs);
    }
    EXPECT_EQ(&DialogService(), before);
}

TEST_F(ScreenKitTest, ScriptedPickerAnswersInTurnThenCancels) {
    TScriptedFilePicker picker;
    // One answer is used for each call, whatever kind of call it is: the path goes to OpenFile and
    // the scripted cancel to SaveFile. PickFolder finds the list used up and gets a cancel too, so
    // running out does not raise an error.
    picker.Answers = {std::string("/tmp/scan.pdf"), std::nullopt};
    auto& p = controls::FilePicker();
    EXPECT_EQ(p.OpenFile("Choose the scanned application", "", "PDF files (*.pdf)"), "/tmp/scan.pdf");
    EXPECT_EQ(p.SaveFile("Save the report", "", "report.pdf", ""), std::nullopt);
    EXPECT_EQ(p.PickFolder("Choose a folder", ""), std::nullopt);
    // The title of the third call is recorded as well, although no answer was left for it.
    EXPECT_EQ(picker.Asked, (std::vector<std::string>{"Choose the scanned application", "Save the report",
                                                      "Choose a folder"}));
}

TEST_F(ScreenKitTest, ControlsAreFoundByNameAndAMissingOneFailsWithTheNamesPresent) {
    QWidget screen;
    auto* edit = new QLineEdit(&screen);
    edit->setObjectName("edtSurname");
    auto* label = new QLabel(&screen);
    label->setObjectName("lblSurname");
    EXPECT_EQ(FindControl<QLineEdit>(&screen, "edtSurname"), edit);
    // The name exists but belongs to a QLabel, so asking for a QLineEdit fails as if it were
    // absent. EXPECT_NONFATAL_FAILURE passes only when its statement raises exactly one non-fatal
    // failure containing the text. Its fatal counterpart could not be used with the local screen.
    EXPECT_NONFATAL_FAILURE(FindControl<QLineEdit>(&screen, "lblSurname"), "named controls: edtSurname, lblSurname");
    EXPECT_NONFATAL_FAILURE(FindControl(&screen, "edtName"), "no control \"edtName\"");
    TypeInto(&screen, "edtSurname", "Mokoena");
    EXPECT_EQ(edit->text(), "Mokoena");
}

// Three outcomes are covered: a picture with content at the expected size, a widget of a single
// colour, and a good widget whose size differs from the one asked for.
TEST_F(ScreenKitTest, APictureIsWrittenAndABlankOneFails) {
    QWidget screen;
    screen.setFixedSize(200, 80);
    auto* layout = new QVBoxLayout(&screen);
    layout->addWidget(new QLabel("Lumora quote"));
    const std::string file = TakePicture(screen, "screenkit_sample", QSize(200, 80));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    QWidget blank;
    blank.setFixedSize(50, 50);
    blank.setStyleSheet("background: #FFFFFF;");
    // Makes the plain widget paint the white background of its style sheet, so the picture is even
    // white all over.
    blank.setAttribute(Qt::WA_StyledBackground);
    EXPECT_NONFATAL_FAILURE(TakePicture(blank, "screenkit_blank"), "is blank");
    // The screen is fixed at 200 by 80, so a request for 300 by 80 cannot be met. The failure must
    // carry the picture's name, so that the reader knows which one is wrong.
    EXPECT_NONFATAL_FAILURE(TakePicture(screen, "screenkit_sample", QSize(300, 80)), "screenkit_sample");
}

// A small form as a screen builds one: each case spoils one thing the sweep must find.
struct TSweepCase {
    // Also becomes the name of the test once its spaces and signs are replaced by underscores.
    // GoogleTest refuses duplicates, so two cases must still differ after that.
    const char* What;
    // Runs on a form that has no problems, and must leave exactly one, or none where Expected is
    // null.
    std::function<void(QWidget& form)> Spoil;
    const char* Expected;  // part of the one problem; null: none
    bool AfterShow = false;  // spoiled on the shown form
};

// GoogleTest finds this by the argument's namespace, so it must stay beside TSweepCase. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const TSweepCase& c, std::ostream* os) { *os << c.What; }

class AccessibilitySweep : public ScreenKitTest, public ::testing::WithParamInterface<TSweepCase> {};

// Each control of the form gets its name in a different way: a label, a name of its own, its text,
// or being declared a button. The first case leaves the form alone and proves that it starts
// without problems, so whatever the others report comes from their own Spoil.
TEST_P(AccessibilitySweep, FindsWhatAScreenReaderOrTabWouldMeetUnnamed) {
    QWidget form;
    form.resize(400, 300);
    auto* layout = new QFormLayout(&form);
    auto* name = new QLineEdit(&form);
    name->setObjectName("edtName");
    auto* nameLabel = new QLabel("First name", &form);
    controls::NameByLabel(nameLabel, name);
    layout->addRow(nameLabel, name);
    auto* combo = new QComboBox(&form);
    combo->setObjectName("cmbSmoker");
    combo->addItems({"No", "Yes"});
    combo->setAccessibleName("Smoker");
    // Stands in its row without a label, so that once a case empties its name no caption beside it
    // can supply another.
    layout->addRow(combo);
    auto* menu = new QPushButton(QString::fromUtf8("\u2630"), &form);
    menu->setObjectName("btnMenu");
    menu->setAccessibleName("Menu");
    layout->addRow(menu);
    auto* save = new QPushButton("Save", &form);
    save->setObjectName("btnSave");
    layout->addRow(save);
    auto* tile = new QWidget(&form);
    tile->setObjectName("tileClients");
    tile->setMinimumSize(40, 40);
    controls::NameAsButton(tile, "Clients");
    // The pointing hand is what marks a widget as clicked. The tile passes because it is also
    // heard as a button; the panel case further down has the cursor alone.
    tile->setCursor(Qt::PointingHandCursor);
    layout->addRow(tile);
    // Most cases must be spoiled before the form shows, because showing names the controls from
    // what stands beside them. A case marked AfterShow needs that work done first and then undoes
    // part of it.
    if (!GetParam().AfterShow) GetParam().Spoil(form);
    form.show();
    QApplication::processEvents();
    if (GetParam().AfterShow) {
        GetParam().Spoil(form);
        QApplication::processEvents();
    }
    const std::vector<std::string> problems = AccessibilityProblems(&form);
    // Returns before the text search below, which must not be given a null pointer.
    if (!GetParam().Expected) {
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        return;
    }
    // Exactly one problem is asked for, so a control reported twice or a second control caught by
    // the same change fails the case. ASSERT stops the test before problems[0] is read from an
    // empty list.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find(GetParam().Expected), std::string::npos) << problems[0];
}

// Gives null for an unknown name, and the cases use the result at once, so their names must match
// those set on the form above. The casts to QPushButton hold only for btnMenu and btnSave.
QWidget* Child(QWidget& form, const char* name) { return form.findChild<QWidget*>(name); }

INSTANTIATE_TEST_SUITE_P(
    Cases, AccessibilitySweep,
    ::testing::Values(
        TSweepCase{"all named", [](QWidget&) {}, nullptr},
        TSweepCase{"a field without its label",
                   [](QWidget& f) {
                       // Found without a name, which works because the form has this one label.
                       // Both steps are needed: removing the buddy cuts the direct link, and
                       // hiding the label keeps it from naming the field as a visible caption
                       // beside it.
                       auto* label = f.findChild<QLabel*>();
                       label->setBuddy(nullptr);
                       label->hide();
                   },
                   "edtName: no accessible name"},
        TSweepCase{"a drop-down named only by its value",
                   [](QWidget& f) { Child(f, "cmbSmoker")->setAccessibleName({}); }, "cmbSmoker: no accessible name"},
        TSweepCase{"a glyph button without a name",
                   [](QWidget& f) {
                       auto* b = static_cast<QPushButton*>(Child(f, "btnMenu"));
                       b->setAccessibleName({});
                       b->setText(QString::fromUtf8("\u2605"));
                   },
                   "btnMenu: an icon or glyph button"},
        TSweepCase{"an icon button without a name",
                   [](QWidget& f) {
                       auto* b = static_cast<QPushButton*>(Child(f, "btnSave"));
                       b->setText({});
                       // The pixmap is filled so that the button has a real icon and no text.
                       QPixmap p(8, 8);
                       p.fill(Qt::red);
                       b->setIcon(QIcon(p));
                   },
                   "btnSave: an icon or glyph button"},
        TSweepCase{"a hand-drawn tile without its name",
                   [](QWidget& f) { Child(f, "tileClients")->setAccessibleName({}); }, "tileClients: no accessible name"},
        TSweepCase{"a clicked panel heard as no control",
                   [](QWidget& f) {
                       auto* panel = new QFrame(&f);
                       panel->setObjectName("RectangleSuggestion");
                       // The minimum size gives the panel an area on the form; its only fault is
                       // that nothing tells a screen reader it can be clicked.
                       panel->setMinimumSize(40, 40);
                       panel->setCursor(Qt::PointingHandCursor);
                       f.layout()->addWidget(panel);
                   },
                   "RectangleSuggestion: clicked, but heard as no control"},
        TSweepCase{"a focusable control of no height",
                   [](QWidget& f) {
                       auto* b = static_cast<QPushButton*>(Child(f, "btnSave"));
                       // A button squeezed to no height loses its Tab focus while the events run.
                       // They are therefore processed before the focus policy is set again; the
                       // other way round, the policy would be taken away and there would be
                       // nothing to report.
                       b->setMaximumHeight(0);
                       QApplication::processEvents();
                       // Given the focus again by a screen while it has no size.
                       b->setFocusPolicy(Qt::StrongFocus);
                   },
                   "btnSave: takes Tab focus but has no size", true},
        TSweepCase{"a hidden control is not heard",
                   [](QWidget& f) {
                       Child(f, "btnMenu")->setAccessibleName({});
                       Child(f, "btnMenu")->hide();
                   },
                   nullptr}),
    [](const ::testing::TestParamInfo<TSweepCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "a drop-down named only
        // by its value" becomes "a_drop_down_named_only_by_its_value". The cast keeps std::isalnum
        // from being given a negative char, which is undefined.
        std::string n;
        for (const char* c = info.param.What; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST_F(ScreenKitTest, AHandDrawnButtonIsHeardAsAButtonAndPressedByItsAction) {
    struct TTile : QWidget {
        int Clicks = 0;
        // Counts releases, so the press action below proves that it reaches the tile the way a
        // mouse click does, and that it does so once.
        void mouseReleaseEvent(QMouseEvent*) override { ++Clicks; }
    } tile;
    tile.resize(50, 50);
    controls::NameAsButton(&tile, "Get a new quote");
    tile.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&tile);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), "Get a new quote");
    // A plain QWidget offers no press action; this one comes from NameAsButton.
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tile.Clicks, 1);
}

// Qt looks for a field's label among the widgets with the same parent. The field in the box is out
// of its label's reach, so the text is copied into its own name, without the mnemonic sign, the
// colon and the star: "&Surname: *" gives "Surname".
TEST_F(ScreenKitTest, ALabelNamesItsFieldAlsoFromAnotherContainer) {
    QWidget form;
    auto* box = new QWidget(&form);
    auto* label = new QLabel("&Surname: *", &form);
    auto* field = new QLineEdit(box);
    controls::NameByLabel(label, field);
    EXPECT_EQ(label->buddy(), field);
    EXPECT_EQ(field->accessibleName(), "Surname");
    // A label beside it in the same container is found by assistive technology itself.
    auto* field2 = new QLineEdit(&form);
    auto* label2 = new QLabel("Cell number", &form);
    controls::NameByLabel(label2, field2);
    // No name is copied when the buddy link is enough, so the label remains the one source of the
    // text.
    EXPECT_EQ(field2->accessibleName(), "");
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(field2)->relations(QAccessible::Label).isEmpty());
}

TEST_F(ScreenKitTest, EachFieldIsNamedByTheCaptionBesideItWhenItShows) {
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    // Puts the caption before the field and a note after it. The note is there to show that a text
    // following a field is not taken for its caption. The widgets are made without a parent and
    // belong to the form once the row joins its layout.
    auto row = [&](QWidget* field, const QString& caption) {
        auto* r = new QHBoxLayout;
        r->addWidget(new QLabel(caption));
        r->addWidget(field);
        r->addWidget(new QLabel("(used within 6 months)"));
        column->addLayout(r);
        return field;
    };
    QWidget* first = row(new QLineEdit, "First name *");
    QWidget* smoking = row(new QComboBox, "Smoking:");
    // A field first in a box that stands beside its caption.
    auto* box = new QWidget;
    auto* boxRow = new QHBoxLayout(box);
    auto* occupation = new QLineEdit;
    auto* search = new QLineEdit;
    boxRow->addWidget(occupation);
    boxRow->addWidget(search);
    row(box, "Occupation");
    // A caption above a list, and a grid's row.
    column->addWidget(new QLabel("Clients"));
    auto* list = new QListWidget;
    column->addWidget(list);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Gross monthly income"), 0, 0);
    auto* income = new QLineEdit;
    grid->addWidget(income, 0, 1);
    column->addLayout(grid);
    // A grid of columns under headings.
    auto* columns = new QGridLayout;
    // Row 1 has one caption for two fields. The first field takes the caption alone, "Commission
    // %", and the second adds its column's heading to be told apart, "Commission %, Upfront".
    columns->addWidget(new QLabel("Maximum"), 0, 1);
    columns->addWidget(new QLabel("Upfront"), 0, 2);
    columns->addWidget(new QLabel("Commission %"), 1, 0);
    auto* maximum = new QSpinBox;
    auto* upfront = new QSpinBox;
    columns->addWidget(maximum, 1, 1);
    columns->addWidget(upfront, 1, 2);
    column->addLayout(columns);
    // A table of fields: its rows' captions and its columns' headings.
    auto* table = new QGridLayout;
    table->addWidget(new QLabel("Policy 1"), 0, 1);
    table->addWidget(new QLabel("Policy 2"), 0, 2);
    table->addWidget(new QLabel("Policy number"), 1, 0);
    auto* number1 = new QLineEdit;
    auto* number2 = new QLineEdit;
    table->addWidget(number1, 1, 1);
    table->addWidget(number2, 1, 2);
    table->addWidget(new QLabel("Life cover"), 2, 0);
    auto* cover2 = new QLineEdit;
    // Fills the first place of the row, so that cover2 is a second field like number2 and has its
    // column's heading added: "Life cover, Policy 2".
    table->addWidget(new QLineEdit, 2, 1);
    table->addWidget(cover2, 2, 2);
    column->addLayout(table);
    // A date of parts.
    auto* birth = new controls::TVDateEdit;
    // The caption stands beside the whole date field, yet the focus goes to its parts. Each part
    // is therefore heard as the caption followed by what it holds, such as "Date of birth, day".
    row(birth, "Date of birth");
    // A field with its own name keeps it.
    auto* named = new QLineEdit;
    named->setAccessibleName("Cell number");
    row(named, "Cell");
    form.show();
    QApplication::processEvents();
    // Reads a name in two steps: the widget's own name if it has one, otherwise the text of the
    // first label related to it. The loop returns on its first turn, and an empty string means
    // that neither was found.
    auto heard = [](QWidget* w) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!w->accessibleName().isEmpty()) return w->accessibleName();
        for (const auto& rel : iface->relations(QAccessible::Label)) return rel.first->text(QAccessible::Name);
        return QString();
    };
    EXPECT_EQ(heard(first), "First name");
    EXPECT_EQ(heard(smoking), "Smoking");
    EXPECT_EQ(heard(occupation), "Occupation");
    EXPECT_EQ(heard(search), "");  // not the first of its box: no caption of its own
    EXPECT_EQ(heard(list), "Clients");
    EXPECT_EQ(heard(income), "Gross monthly income");
    EXPECT_EQ(heard(named), "Cell number");
    EXPECT_EQ(heard(maximum), "Commission %");
    EXPECT_EQ(heard(upfront), "Commission %, Upfront");
    EXPECT_EQ(heard(number1), "Policy number");
    EXPECT_EQ(heard(number2), "Policy number, Policy 2");
    EXPECT_EQ(heard(cover2), "Life cover, Policy 2");
    EXPECT_EQ(heard(birth->findChild<QWidget*>("edtDay")), "Date of birth, day");
    EXPECT_EQ(heard(birth->findChild<QWidget*>("edtYear")), "Date of birth, year");
}

TEST_F(ScreenKitTest, AClickedTextIsALinkAndAFieldWithoutCaptionTakesItsPlaceholder) {
    QWidget form;
    auto* row = new QHBoxLayout(&form);
    auto* terms = new QLabel("Terms and conditions");
    // Set before the form shows, since the label is turned into a link then. The cursor is all
    // that tells it from a plain caption.
    terms->setCursor(Qt::PointingHandCursor);
    auto* search = new QLineEdit;
    search->setPlaceholderText("Search");
    // The field comes first and the clicked text after it, so no caption precedes the field and
    // its placeholder becomes its name.
    row->addWidget(search);
    row->addWidget(terms);
    form.show();
    QApplication::processEvents();
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(terms);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), "Terms and conditions");
    EXPECT_EQ(search->accessibleName(), "Search");
    EXPECT_TRUE(AccessibilityProblems(&form).empty()) << ::testing::PrintToString(AccessibilityProblems(&form));
}

TEST_F(ScreenKitTest, AGlyphButtonIsNamedByItsTipOrWhatTheGlyphDoes) {
    QWidget form;
    auto* row = new QHBoxLayout(&form);
    // Most buttons are made without a tip, which leaves only the text to name them.
    auto button = [&](const char* text, const char* tip = "") {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(tip));
        row->addWidget(b);
        return b;
    };
    QPushButton* menu = button("\u2630");
    QPushButton* close = button("\u2715");
    QPushButton* back = button("\u2039", "Back to the list");
    QPushButton* save = button("Save");
    QPushButton* odd = button("\u2605");
    auto* disorder = new QCheckBox;
    // The checkbox has no text of its own, so it depends on the label placed just before it.
    row->addWidget(new QLabel("Heart disease"));
    row->addWidget(disorder);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(menu->accessibleName(), "Menu");
    EXPECT_EQ(close->accessibleName(), "Close");
    EXPECT_EQ(back->accessibleName(), "Back to the list");
    EXPECT_EQ(save->accessibleName(), "");  // its text names it
    EXPECT_EQ(odd->accessibleName(), "");   // no sense known: the sweep finds it
    EXPECT_EQ(disorder->accessibleName(), "Heart disease");
    const std::vector<std::string> problems = AccessibilityProblems(&form);
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("glyph"), std::string::npos);
}

TEST_F(ScreenKitTest, AControlOfNoSizeTakesNoTabFocusUntilItHasASizeAgain) {
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    auto* first = new QLineEdit;
    // Both edits get a name so that the sweep further down can complain only about the button in
    // the bar.
    first->setAccessibleName("Name");
    auto* bar = new QWidget;
    auto* barRow = new QHBoxLayout(bar);
    // Without margins the button gets the full height of the bar: none when the bar is 0 high, and
    // room again at 40.
    barRow->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QPushButton("Menu");
    barRow->addWidget(menu);
    auto* last = new QLineEdit;
    last->setAccessibleName("Code");
    column->addWidget(first);
    column->addWidget(bar);
    column->addWidget(last);
    form.show();
    form.activateWindow();
    // Qt reports a focus widget only in the active window, so every focus check below depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), menu);
    // The bar squeezed to no height: Tab passes its button.
    bar->setFixedHeight(0);
    // The new height reaches the button through posted layout events, and its focus policy changes
    // with its size. Pressing Tab before they run would still stop at the button.
    QApplication::processEvents();
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_TRUE(AccessibilityProblems(&form).empty()) << ::testing::PrintToString(AccessibilityProblems(&form));
    // Back to its height: the button is a stop again, with its own focus policy.
    bar->setFixedHeight(40);
    QApplication::processEvents();
    // The policy the button had before is put back, not merely some policy that accepts Tab.
    EXPECT_EQ(menu->focusPolicy(), Qt::StrongFocus);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), menu);
}

TEST_F(ScreenKitTest, AnAnnouncementMakesItsWidgetAnAlertNamedByTheText) {
    QWidget window;
    auto* callout = new QLabel("The quote has been saved.", &window);
    // Announced before the window shows; the role and the name must still hold afterwards. The
    // label is then heard as an alert and no longer as plain text.
    controls::Announce(callout, callout->text());
    window.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(callout);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name), "The quote has been saved.");
}

}  // namespace
}  // namespace vx::testing
