// The program's look: default font, the font changer, the stylesheet and the picture of
// every control as the adviser sees it.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include <QRegularExpression>

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QTabWidget>

#include "app/controls/core/fontrules.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/stylesheet.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

// Checks how controls look once the program's font and stylesheet are applied, by reading fonts
// and palettes and by measuring grabbed pixels. The constructor calls ScreenApp before a test
// builds its widgets, and the font tests compare with the application font found after it, DejaVu
// Sans at 13 pixels. Those tests set odd fonts, tags and style names first and then run
// TFMXFontChanger, as it works on the widgets it finds at that moment. Tests that read colours
// process events first, so that pending styling and painting is done.
class LookTest : public ::testing::Test {
protected:
    LookTest() { vx::testing::ScreenApp(); }
};

// Makes a label in Courier, a family the font changer must replace, at the size asked for. The
// parent owns it, so it goes away with the form.
QLabel* Label(QWidget* parent, const char* name, int pixels) {
    auto* l = new QLabel("Sum assured", parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setFamily("Courier");
    f.setPixelSize(pixels);
    l->setFont(f);
    return l;
}

TEST_F(LookTest, TheApplicationTakesTheDefaultFont) {
    EXPECT_EQ(QApplication::font().family(), "DejaVu Sans");
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
}

TEST_F(LookTest, FontChangerRaisesSmallLabelsAndKeepsTaggedOnes) {
    QWidget form;
    QLabel* small = Label(&form, "lblSmall", 10);
    QLabel* large = Label(&form, "lblLarge", 20);
    QLabel* own = Label(&form, "lblOwn", 10);
    // The tag has to be there before SetDefaultFont runs, or this label would be changed like the
    // others.
    SetWidgetTag(own, kKeepOwnFontTag);
    auto* edit = new TKEdit(&form);
    QFont big = edit->font();
    big.setPixelSize(22);
    edit->setFont(big);
    auto* ownEdit = new TKEdit(&form);
    ownEdit->setFont(big);
    SetWidgetTag(ownEdit, kKeepOwnFontTag);
    auto* box = new TKCheckBox(&form);
    box->setFont(big);
    SetWidgetTag(box, kKeepOwnFontTag);  // check boxes take the font whatever their tag
    auto* date = new QDateEdit(&form);
    date->setFont(big);
    // One call on the form reaches its child controls, each by its own rule. An untagged label
    // below 13 is raised and a larger one keeps its size, while an untagged edit is also brought
    // down, here from 22 to 13.
    TFMXFontChanger::SetDefaultFont(&form);
    EXPECT_EQ(small->font().pixelSize(), 13);
    EXPECT_EQ(small->font().family(), "DejaVu Sans");
    EXPECT_EQ(large->font().pixelSize(), 20);
    EXPECT_EQ(large->font().family(), "DejaVu Sans");
    EXPECT_EQ(own->font().pixelSize(), 10);
    EXPECT_EQ(own->font().family(), "Courier");
    EXPECT_EQ(edit->font().pixelSize(), 13);
    EXPECT_EQ(ownEdit->font().pixelSize(), 22);
    EXPECT_EQ(box->font().pixelSize(), 13);
    EXPECT_EQ(date->font().pixelSize(), 13);
}

TEST_F(LookTest, TabBarsTakeTheSizeOfTheirStyle) {
    QWidget form;
    auto* primary = new QTabWidget(&form);
    // The style name decides the size, so it is given before the font changer runs: 15 for the
    // primary bar and 14 for the secondary, not the default 13.
    SetStyleLookup(primary, "corvanetabstyleprimary");
    primary->addTab(new QWidget, "Benefits");
    primary->addTab(new QWidget, "Proposal");
    auto* secondary = new QTabWidget(&form);
    SetStyleLookup(secondary, "corvanetabstylesecondary");
    secondary->addTab(new QWidget, "Riders");
    TFMXFontChanger::SetDefaultFont(&form);
    EXPECT_EQ(primary->tabBar()->font().pixelSize(), 15);
    EXPECT_EQ(secondary->tabBar()->font().pixelSize(), 14);
    EXPECT_TRUE(ProgramStyleSheet().contains("QTabBar::tab:selected"));
}

// A field's prompt keeps the dark grey that reads on white, shown, restyled by a page's
// own sheet and given a new palette alike.
TEST_F(LookTest, AFieldsPromptReadsOnWhiteAfterEveryRestyling) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setPlaceholderText("Search");
    // Reads the palette afresh at each call, as restyling can replace it.
    const auto prompt = [edit] { return edit->palette().color(QPalette::Active, QPalette::PlaceholderText); };
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(prompt(), QColor(0x66, 0x66, 0x66));
    // This sheet names no text colour, yet applying it makes Qt restyle the children, which can
    // give the field a new palette.
    form.setStyleSheet("QWidget { background: #FFFFFF; }");
    QApplication::processEvents();
    EXPECT_EQ(prompt(), QColor(0x66, 0x66, 0x66));
    // A text colour on the field itself must change the text but not pull the prompt along with
    // it.
    edit->setStyleSheet("color: #333333;");
    QApplication::processEvents();
    EXPECT_EQ(prompt(), QColor(0x66, 0x66, 0x66));
    // The field's own text keeps its colour.
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), QColor(0x33, 0x33, 0x33));
}

TEST_F(LookTest, ComboItemsTakeTheDefaultFont) {
    TKComboBox combo;
    combo.addItems({"Monthly", "Yearly"});
    QFont odd("Courier");
    odd.setPixelSize(30);
    // An item's own font lives in the item data, apart from the combo box's font, so the changer
    // has to rewrite it there.
    combo.setItemData(1, odd, Qt::FontRole);
    TFMXFontChanger::StyleComboBoxItemsText(&combo);
    EXPECT_EQ(combo.itemData(1, Qt::FontRole).value<QFont>().pixelSize(), 13);
    EXPECT_EQ(combo.itemData(1, Qt::FontRole).value<QFont>().family(), "DejaVu Sans");
}

TEST_F(LookTest, TextMeasuringGrowsWithTheText) {
    QLabel label("One line");
    label.setWordWrap(true);
    label.resize(120, 20);
    const double one = TKEditComponentHelper::CalculateTextRequiredTextHeigth(&label);
    label.setText("A text long enough to need several lines at this width");
    const double several = TKEditComponentHelper::CalculateTextRequiredTextHeigth(&label);
    EXPECT_GT(one, 4);
    // The 4 is taken off one line before doubling: with 20 for one line, several must exceed 2 *
    // 16 = 32.
    EXPECT_GT(several, 2 * (one - 4));
    label.setText("Short");
    const double narrow = TKEditComponentHelper::CalculateTextRequiredTextWidth(&label);
    label.setText("Much longer text");
    EXPECT_GT(TKEditComponentHelper::CalculateTextRequiredTextWidth(&label), narrow);
    EXPECT_EQ(TKEditComponentHelper::CalculateTextRequiredTextWidth(nullptr), 0);
}

TEST_F(LookTest, TheRedButtonIsRed) {
    QPushButton button("Calculate");
    SetStyleLookup(&button, "CorvaneRedButton");
    button.resize(120, 36);
    button.show();
    QApplication::processEvents();
    const QImage image = button.grab().toImage();
    // An eighth in from the left, x = 15 of 120, is clear of the edge and of the centred caption,
    // so the pixel is plain background. Fractions of the image's size also hold on a scaled
    // screen, where the grab has more pixels.
    const QColor centre = image.pixelColor(image.width() / 8, image.height() / 2);
    EXPECT_EQ(centre.name(), "#e11b22");
}

namespace {
// The contrast ratio of two colours as the accessibility guidelines define it.
double RelativeLuminance(const QColor& c) {
    // Undoes the gamma of one channel so that the weighted sum below follows light and not stored
    // values: black gives 0 and white 1.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double ContrastRatio(const QColor& a, const QColor& b) {
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives 1.05 / 0.05 = 21, a colour on itself 1.
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// The colour a rule of the stylesheet gives a property ("background", "color").
QColor RuleColour(const QString& sheet, const QString& selector, const QString& property) {
    // Takes the first place where the selector's text occurs, so a new rule placed earlier with
    // the same text in it would be read instead.
    const int at = sheet.indexOf(selector);
    // An invalid colour stands for no such rule or property, so the caller must test isValid
    // before using the result.
    if (at < 0) return {};
    const QString body = sheet.mid(sheet.indexOf('{', at), sheet.indexOf('}', at) - sheet.indexOf('{', at));
    // The character required before the name keeps "color" from matching inside
    // "background-color". The opening brace stays in the body so that a property straight after it
    // matches too. Only colours written with six hex digits are found, not names or short forms.
    const QRegularExpression re("(^|[\\s;{])" + property + "\\s*:\\s*(#[0-9A-Fa-f]{6})");
    const QRegularExpressionMatch m = re.match(body);
    return m.hasMatch() ? QColor(m.captured(2)) : QColor();
}
}  // namespace

// A disabled field's text reads at 4.5 : 1 on its ground, by the stylesheet's colours and
// as drawn (nothing laid over the text dims it).
TEST_F(LookTest, ADisabledFieldsTextReadsOnItsGround) {
    const QString sheet = ProgramStyleSheet();
    const QColor ground = RuleColour(sheet, "QLineEdit:disabled", "background");
    const QColor text = RuleColour(sheet, "QLineEdit:disabled", "color");
    ASSERT_TRUE(ground.isValid() && text.isValid()) << "the stylesheet gives a disabled field its colours";
    EXPECT_GE(ContrastRatio(text, ground), 4.5) << text.name().toStdString() << " on " << ground.name().toStdString();

    QWidget form;
    form.setStyleSheet(sheet);
    auto* edit = new TKEdit(&form);
    edit->setText("MMMMMMMM");
    edit->setGeometry(10, 10, 200, 30);
    edit->SetEnabled(false);
    form.resize(220, 50);
    form.show();
    QApplication::processEvents();
    const QImage image = edit->grab().toImage();
    // The ground is the middle of the field's right end; the text its darkest pixel.
    const QColor drawnGround = image.pixelColor(image.width() - 12, image.height() / 2);
    // Starting from the ground means that text drawn too faintly, or not at all, leaves a ratio
    // near 1 and fails below.
    QColor darkest = drawnGround;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            if (RelativeLuminance(image.pixelColor(x, y)) < RelativeLuminance(darkest)) darkest = image.pixelColor(x, y);
    EXPECT_GE(ContrastRatio(darkest, drawnGround), 4.5) << darkest.name().toStdString() << " on "
                                                   << drawnGround.name().toStdString();
}

// A close mark is a glyph the default font has, and a small flat button shows all of it.
TEST_F(LookTest, ACloseMarkIsWhollyShownInTheDefaultFont) {
    const QChar mark(0x2715);
    QWidget form;
    form.setStyleSheet(ProgramStyleSheet());
    auto* close = new QPushButton(QString(mark), &form);
    close->setFlat(true);
    close->setFixedSize(32, 32);
    TFMXFontChanger::SetDefaultFont(&form);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(close->font().family(), "DejaVu Sans");
    // Qt would borrow a missing glyph from another font, so a mark seen on screen does not prove
    // that this font has it.
    EXPECT_TRUE(QFontMetrics(close->font()).inFont(mark));
    QStyleOptionButton option;
    // initFrom copies general things such as the widget's rectangle, state and font metrics; the
    // caption and the flat look have to be filled in by hand for the style to answer for this
    // button.
    option.initFrom(close);
    option.text = close->text();
    option.features |= QStyleOptionButton::Flat;
    // This is what the style leaves for the caption inside 32 pixels after borders and padding;
    // wide padding in the stylesheet would cut the mark off.
    const QRect contents = close->style()->subElementRect(QStyle::SE_PushButtonContents, &option, close);
    EXPECT_GE(contents.width(), QFontMetrics(close->font()).horizontalAdvance(mark)) << contents.width();
}

// Every control normal, glowing and disabled, as a form lays them out.
TEST_F(LookTest, GalleryOfTheControls) {
    QWidget gallery;
    gallery.setObjectName("controlsGallery");
    gallery.setFixedSize(640, 420);
    auto* grid = new QGridLayout(&gallery);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    const char* headings[] = {"", "Normal", "Missing value", "Disabled"};
    for (int c = 0; c < 4; ++c) {
        auto* h = new QLabel(headings[c]);
        SetStyleLookup(h, "heading");
        grid->addWidget(h, 0, c);
    }
    // Fills one line of the gallery: the caption in column 0, then make(0), make(1) and make(2) in
    // columns 1 to 3, matching the headings. The makers return widgets without a parent, and the
    // layout hands them to the gallery, which then owns them.
    auto row = [&](int r, const char* caption, const std::function<QWidget*(int state)>& make) {
        grid->addWidget(new QLabel(caption), r, 0);
        for (int s = 0; s < 3; ++s) grid->addWidget(make(s), r, s + 1);
    };
    row(1, "Edit", [](int s) {
        auto* e = new TKEdit;
        if (s != 1) e->setText("Thandiwe");
        e->SetContentValidation(s == 1);
        if (s == 2) e->SetEnabled(false);
        return e;
    });
    row(2, "Money edit", [](int s) {
        auto* e = new TKTMSFMXEdit;
        e->SetEditType(TEditType::etMoney);
        if (s != 1) e->setText("1 500 000,00");
        e->SetContentValidation(s == 1);
        if (s == 2) e->SetEnabled(false);
        return e;
    });
    row(3, "Combo box", [](int s) {
        auto* c = new TKComboBox;
        c->addItems({"Monthly", "Quarterly", "Yearly"});
        // An index of -1 leaves no choice made, the missing value of a combo box.
        c->setCurrentIndex(s == 1 ? -1 : 0);
        c->SetContentValidation(s == 1);
        if (s == 2) c->SetEnabled(false);
        return c;
    });
    row(4, "Check box", [](int s) {
        auto* b = new TKCheckBox;
        b->setText("Smoker");
        b->setChecked(s != 1);
        b->SetContentValidation(s == 1);
        if (s == 2) b->setEnabled(false);
        return b;
    });
    row(5, "Radio button", [](int s) {
        auto* b = new TKRadioButton;
        b->setText("Female");
        // The names come out as gender0, gender1 and gender2, so no two of the three buttons share
        // a group.
        b->SetGroupName(QString("gender%1").arg(s));
        b->setChecked(s != 1);
        b->SetContentValidation(s == 1);
        if (s == 2) b->setEnabled(false);
        return b;
    });
    row(6, "Spin box", [](int s) {
        // There is no missing state here: the value is 2 in each column, so the first two look
        // alike.
        auto* b = new TKSpinBox;
        b->setDecimals(0);
        b->setValue(2);
        if (s == 2) b->setEnabled(false);
        return b;
    });
    row(7, "Buttons", [](int s) {
        auto* b = new QPushButton(s == 0 ? "Calculate" : s == 1 ? "Save" : "Submit");
        if (s != 1) SetStyleLookup(b, "CorvaneRedButton");
        if (s == 2) b->setEnabled(false);
        return b;
    });
    // Row 8 is empty and takes the spare height, which keeps the seven rows together at the top.
    grid->setRowStretch(8, 1);
    // Runs once the widgets are in the grid and so children of the gallery; a control added after
    // it would be passed over.
    TFMXFontChanger::SetDefaultFont(&gallery);
    // Nothing else here shows the gallery, so the visibility checks below depend on this call and
    // must follow it.
    const std::string file = vx::testing::TakePicture(gallery, "controls_gallery", QSize(640, 420));
    EXPECT_NE(file.find("/screenshots/controls_gallery.png"), std::string::npos);
    // Every control in its cell, in sight; the last column's disabled, the others usable.
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(0, c)->widget())->text(), headings[c]);
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c < 4; ++c) {
            QWidget* w = grid->itemAtPosition(r, c)->widget();
            ASSERT_NE(w, nullptr) << r << "," << c;
            EXPECT_TRUE(w->isVisible()) << r << "," << c;
            EXPECT_TRUE(gallery.rect().contains(w->geometry())) << r << "," << c;
            EXPECT_EQ(w->isEnabled(), c != 3) << r << "," << c;
        }
}

}  // namespace
}  // namespace vx::controls
