/*
 * Builds the pages, inputs and table rows that section frames share, and handles page changes,
 * line breaking and the update of the client store. A page starts with MakeSectionPage, takes its
 * buttons from AddBarButton and its inputs from AddTableRow, which picks the widget by the kind in
 * the row's specification. ShowSectionPage then brings it up with its tab order and focus set.
 */
#include "application/sections/window/sectionwidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QStringList>

#include <exception>

#include "app/controls/window/windowutils.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/logger.h"
#include "quotemodel/crmtransfer.h"

namespace vx::sections {

using namespace controls;
using section4form::TKind;

// The page is returned without a parent, so the caller has to place it in one that will own it.
// The other widgets belong to the page, directly or through the scroll box, and go with it.
TSectionPage MakeSectionPage(const QString& pageName, const QString& title, const QString& scrollName) {
    TSectionPage p;
    p.Page = new QWidget;
    p.Page->setObjectName(pageName);
    auto* outer = new QVBoxLayout(p.Page);
    outer->setContentsMargins(24, 12, 24, 12);
    outer->setSpacing(8);
    p.Title = new QLabel(title, p.Page);
    p.Title->setObjectName("lbl" + pageName + "Title");
    SetWidgetTag(p.Title, kHeaderTag);
    QFont f = p.Title->font();
    f.setPixelSize(20);
    f.setBold(true);
    p.Title->setFont(f);
    p.Title->setWordWrap(true);  // a long title, or one naming the life, wraps rather than is cut
    outer->addWidget(p.Title);
    p.ScrollBox = new QScrollArea(p.Page);
    if (!scrollName.isEmpty()) p.ScrollBox->setObjectName(scrollName);
    p.ScrollBox->setWidgetResizable(true);
    p.ScrollBox->setFrameShape(QFrame::NoFrame);
    p.ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.Content = new QWidget;
    p.Content->setObjectName(pageName + "Content");
    p.Content->setAttribute(Qt::WA_StyledBackground);
    p.Content->setStyleSheet("#" + p.Content->objectName() + " { background: #FFFFFF; }");
    p.Rows = new QVBoxLayout(p.Content);
    p.Rows->setContentsMargins(16, 12, 16, 12);
    p.Rows->setSpacing(10);
    p.ScrollBox->setWidget(p.Content);
    outer->addWidget(p.ScrollBox, 1);
    p.Bar = new QWidget(p.Page);
    p.Bar->setObjectName(pageName + "Bar");
    auto* bar = new QHBoxLayout(p.Bar);
    bar->setContentsMargins(0, 0, 0, 0);
    // This stretch separates the two button groups; AddBarButton places its buttons on either side
    // of it.
    bar->addStretch(1);
    outer->addWidget(p.Bar);
    return p;
}

// Starting from the lone stretch, a back button gives [Back, stretch] and a forward one then
// [Back, stretch, Next]. Forward buttons line up in call order, while each further back button
// goes to the left of the earlier ones. The bar must have the horizontal layout made by
// MakeSectionPage.
QPushButton* AddBarButton(TSectionPage& page, const QString& name, const QString& caption, bool forwards) {
    auto* b = new QPushButton(caption, page.Bar);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumWidth(120);
    SetStyleLookup(b, "CorvaneRedButton");
    auto* bar = static_cast<QHBoxLayout*>(page.Bar->layout());
    if (forwards)
        bar->addWidget(b);
    else
        bar->insertWidget(0, b);
    return b;
}

// Both tests are needed: Qt's check boxes and radio buttons are QAbstractButtons too, and the name
// prefix keeps them among the fields.
void ButtonsAfterFields(QWidget* page) {
    controls::FixTabOrder(page, [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) && w->objectName().startsWith("Layout");
    });
}

void ShowSectionPage(QStackedWidget* pages, QWidget* page) {
    if (!pages || !page) return;
    const QWidget* f = QApplication::focusWidget();
    // Read before the switch, because hiding the old page takes the focus away from its controls.
    // Focus is moved only if it was inside these pages, so a user working elsewhere in the window
    // is not interrupted.
    const bool keyboardHere = f && pages->isAncestorOf(f);
    pages->setCurrentWidget(page);
    ButtonsAfterFields(page);
    if (keyboardHere) controls::FocusAfterAction(controls::FirstKeyboardField(page), page);
}

// Fills each line with as many words as fit. With a width of 100, words of 40 and spaces of 5, two
// words take 85 and a third would make 130, so it starts the next line. A word wider than the
// limit stays whole on a line of its own.
QString BreakIntoLines(const QString& text, const QFontMetrics& fm, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ')) {
        const QString tried = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(tried) > width) {
            lines << line;
            line = word;
        } else {
            line = tried;
        }
    }
    // The loop stores a line only when the next word overflows it, so the last one is added here.
    // Empty text comes back empty.
    lines << line;
    return lines.join('\n');
}

QLabel* MakeQuestionLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setWordWrap(true);
    l->setStyleSheet("color: #333333;");
    return l;
}

TKComboBox* MakeCombo(QWidget* parent, const QString& name, const std::vector<std::string>& items,
                      const QString& hint) {
    auto* c = new TKComboBox(parent);
    c->setObjectName(name);
    for (const std::string& i : items) c->addItem(QString::fromStdString(i));
    c->setCurrentIndex(-1);
    c->setMinimumWidth(320);
    c->setMaximumWidth(560);
    // Keeps long items from widening the box; its width stays between the two limits above.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (!hint.isEmpty()) SetControlHint(c, hint);
    return c;
}

// Digits and letters restrict what can be typed; every other kind becomes a plain text edit. A
// limit of 0 gets no tooltip.
TKTMSFMXEdit* MakeEdit(QWidget* parent, const QString& name, TKind kind, int maxLength, const QString& prompt,
                       const QString& hint) {
    auto* e = new TKTMSFMXEdit(parent);
    e->setObjectName(name);
    switch (kind) {
        case TKind::Digits: e->SetEditType(TEditType::etNumeric); break;
        case TKind::Letters:
            e->SetEditType(TEditType::etValidChars);
            e->SetValidChars(section4form::kLetters);
            break;
        default: e->SetEditType(TEditType::etString); break;
    }
    e->SetMaxLength(maxLength);
    if (maxLength > 0) e->setToolTip(QString("At most %1 characters.").arg(maxLength));
    e->setPlaceholderText(prompt);
    if (!hint.isEmpty()) SetControlHint(e, hint);
    if (kind == TKind::Digits && maxLength <= 3) e->setFixedWidth(90);
    return e;
}

// Returns the input itself, or the label for a note, and not the question above it. Notes, check
// boxes and radio buttons carry their own text and return early; combos and edits go on to the
// shared end, where a question label is placed above them unless the text is empty.
QWidget* AddTableRow(QWidget* parent, QBoxLayout* layout, const section4form::TControlSpec& spec) {
    const QString name = spec.Name, text = QString::fromUtf8(spec.Text), hint = QString::fromUtf8(spec.Hint);
    QWidget* control = nullptr;
    switch (spec.Kind) {
        case TKind::Note: {
            auto* l = MakeQuestionLabel(parent, text, name);
            layout->addWidget(l);
            return l;
        }
        case TKind::Combo: control = MakeCombo(parent, name, section4form::Items(spec), hint); break;
        case TKind::Check: {
            auto* k = new TKCheckBox(parent);
            k->setObjectName(name);
            k->setText(text);
            if (!hint.isEmpty()) SetControlHint(k, hint);
            layout->addWidget(k);
            return k;
        }
        case TKind::Radio: {
            auto* r = new TKRadioButton(parent);
            r->setObjectName(name);
            r->setText(text);
            r->SetGroupName(spec.Group);
            if (!hint.isEmpty()) SetControlHint(r, hint);
            layout->addWidget(r);
            return r;
        }
        default:
            control = MakeEdit(parent, name, spec.Kind, spec.MaxLength, QString::fromUtf8(spec.Prompt), hint);
            break;
    }
    if (!text.isEmpty()) layout->addWidget(MakeQuestionLabel(parent, text, "lbl" + name));
    layout->addWidget(control);
    return control;
}

// A failure is logged and not passed on, so the caller carries on with its own work. Both updates
// share one try block: if the applicants fail, the lives are not attempted. A missing table is
// simply skipped.
void SyncClientStore(TKDesignerQuoteDataEntity& quote) {
    try {
        if (auto* applicants = quote.Table(TQuoteTable::Applicants))
            PopulateUserDBFromLumoraDataEntity(quote.ApplicantCRMClientID(), applicants->ClientDataSet());
        if (auto* lives = quote.Table(TQuoteTable::LifeAssureds))
            PopulateUserDBFromLumoraDataEntity(quote.LifeAssuredCRMClientID(), lives->ClientDataSet());
    } catch (const std::exception& e) {
        LogMessage(std::string("The client store was not brought up to date: ") + e.what());
    }
}

}  // namespace vx::sections
