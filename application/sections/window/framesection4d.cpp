/*
 * Runs the replacement part of the application form for one life: insurance history, replaced
 * policies, the questionnaire and two HTML previews, as pages of one stacked widget. The
 * constructor builds the pages from tables and wires the handlers; InitializeFrame then supplies
 * the quote and picks the page route, and a populate loads a life. Handlers find controls by
 * object name, so the tables, the built names and the literals in the handlers must agree. Input
 * pages save to the quote's stores as they are left, and the previews are made from those stores.
 * FInitializing tells loading apart from a user's edit.
 */
#include "application/sections/window/framesection4d.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/enterpress.h"
#include "app/controls/window/vdateedit.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/requiredlists.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "proposal/documents/core/htmldocument.h"
#include "proposal/documents/fill/htmlhelper.h"
#include "quotemodel/acceptance.h"
#include "quoteservice/quoteservice.h"
#include "services/betausers.h"
#include "services/clientstats.h"
#include "services/newdazere.h"

namespace vx::sections {

using advisers::TRegistrationHelper;
using advisers::TUserRegInfo;
using controls::TDelayedExecution;
using controls::TEditType;
using controls::TKCheckBox;
using controls::TKComboBox;
using controls::TKRadioButton;
using controls::TKTMSFMXEdit;
using section4d::TReasonList;
using P = section4d::TPage;
using VSH = TValidationSectionHelpers;

namespace {

// Tags of the reasons lists' rows: the template, and rows kept by a populate.
constexpr int kTemplateRowTag = 21930;
// The rows built here never get this tag: reasons get 0 and the template its own. A row that
// carries it survives LoadReasonsOf and is left out by SaveReasonsOf.
constexpr int kKeptRowTag = 21947;
// Used both for a row's size hint and for the list's total height. The two must agree, because the
// lists have no scroll bars and a taller row would be cut off.
constexpr int kReasonRowHeight = 40;

// The enum value is used directly as an index into pages_ and contents_, so a new page needs a
// value inside those arrays.
std::size_t Index(P page) { return static_cast<std::size_t>(page); }
std::size_t Index(TReasonList list) { return static_cast<std::size_t>(list); }

// The designed height of a collapsible block, kept while it is collapsed.
void RememberHeight(QWidget* w) {
    // Must run while the block's children still show: a Qt layout leaves hidden children out of
    // its size hint, and the height remembered would be too small.
    if (w) w->setProperty("tagFloat", static_cast<double>(w->sizeHint().height()));
}
// A block never remembered reads as 0, since a missing property converts to 0. SetBlockHeight
// takes that as collapsed, so RememberHeight has to come first.
double RememberedHeight(const QWidget* w) { return w ? w->property("tagFloat").toDouble() : 0; }
// A collapsed block is hidden, which also takes it out of the tab order.
void SetBlockHeight(QWidget* w, double height) {
    // Only the sign of the height counts: 1 and 200 both show the block, 0 hides it. The height on
    // screen comes from the layout around it.
    if (!w) return;
    w->setVisible(height > 0);
}

// The vertical Minimum policy makes the size hint the smallest height, so a tight page does not
// squeeze wrapped lines out of sight.
QLabel* MakeWrappingLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* l = MakeQuestionLabel(parent, text, name);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return l;
}

// The program's controls below parent (they carry no meta-object of their own, so a
// search by class needs the C++ type).
template <class T>
std::vector<T*> ControlsOf(const QObject* parent) {
    std::vector<T*> out;
    for (QObject* o : parent->findChildren<QObject*>())
        if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

}  // namespace

// A column heading that ResizeSection4D tells from the other cells by its C++ type. Its object
// name selects the width, so a heading with a name HeaderItemWidth does not know keeps its own
// width.
THeaderItem::THeaderItem(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    setStyleSheet("color: #333333; font-weight: bold; padding-right: 6px;");
}

void THeaderItem::SetHeaderWidth(double width) {
    width_ = width;
    setFixedWidth(static_cast<int>(width + 0.5));
}

// Searches all levels below the frame by object name and returns the first match that also has the
// wanted C++ type. Null means no such control. Several callers use the result unchecked, so
// renaming or dropping a table row can crash a handler that still names it.
template <class T>
T* TframeSection4DReplacements::Control(const std::string& name) const {
    for (QWidget* w : findChildren<QWidget*>(QString::fromStdString(name)))
        if (auto* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

TKComboBox* TframeSection4DReplacements::Combo(const std::string& name) const { return Control<TKComboBox>(name); }
QLineEdit* TframeSection4DReplacements::Edit(const std::string& name) const { return Control<QLineEdit>(name); }

// Compares the shown text and not the index, so the order of the items does not matter here. An
// unanswered or absent combo counts as not "Yes".
bool TframeSection4DReplacements::ComboYes(const char* name) const {
    TKComboBox* c = Combo(name);
    return c && c->currentIndex() >= 0 && UpperCase(c->currentText().toStdString()) == "YES";
}

// Serves check boxes and radio buttons alike through their common Qt base. A missing control
// counts as not checked.
bool TframeSection4DReplacements::Checked(const char* name) const {
    auto* b = Control<QAbstractButton>(name);
    return b && b->isChecked();
}

// Asked of the quote at each call, not taken from FRolePlayerSeqNo, which holds the life given to
// the last populate. Empty without a quote.
std::string TframeSection4DReplacements::Seq() const { return FQuote ? FQuote->LifeAssuredSeqNo() : std::string(); }
// Without a quote nothing counts as locked.
bool TframeSection4DReplacements::Locked() const { return FQuote && FQuote->IsQuoteLocked(); }

// Silent while FInitializing is set, so that filling controls from the store does not mark the
// quote changed. Code that must mark it during a load calls SetChanged on the quote itself.
void TframeSection4DReplacements::MarkChanged() {
    if (!FInitializing && FQuote) FQuote->SetChanged(true);
}

TframeSection4DReplacements::TframeSection4DReplacements(QWidget* parent) : QWidget(parent) {
    setObjectName("frameSection4DReplacements");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName("TabControlInsuranceHistory");
    layout->addWidget(tabs_);
    // The pages come first: both wiring steps look the controls up by name, and the insurer combos
    // filled below exist only after this call.
    BuildPages();
    WireControls();
    WireButtons();
    TStringList names;
    TInsuranceCompanies::GetInsuranceCompanies(names);
    for (int row = 1; row <= 3; ++row) {
        TKComboBox* insurers = Combo(section4d::ReplacedRow(row).Insurer);
        // Qt selects the first item added to an empty combo. Signals are held back over the
        // filling and the return to no selection, so neither looks like a choice of insurer.
        insurers->blockSignals(true);
        for (const std::string& n : names.Items()) insurers->addItem(QString::fromStdString(n));
        insurers->setCurrentIndex(-1);
        insurers->blockSignals(false);
    }
    Show(P::ROA);
}

TframeSection4DReplacements::~TframeSection4DReplacements() {
    // An overlay step still waiting captured this frame and would run on a destroyed object.
    TDelayedExecution::Cancel(this);
    // The answer history goes back to disk only now.
    if (FRPAR2MRUConfig) {
        // An exception leaving a destructor ends the program, so a failed write is only logged.
        try {
            FRPAR2MRUConfig->UpdateFile();
        } catch (const std::exception& e) {
            LogMessage(std::string("The answer history was not written: ") + e.what());
        }
    }
    // The child widgets are deleted later, by the QWidget base, when this class's members are
    // already gone. Events they send on the way out must not come back to this filter.
    for (QObject* o : findChildren<QObject*>())
        if (o->property("watched").toBool()) o->removeEventFilter(this);
    ClearComponents();
}

// ---- building

QWidget* TframeSection4DReplacements::Container(P page, const std::string& path) {
    // Walks a path such as "A/B" and makes the boxes that do not exist yet. On page 2 the keys are
    // "2:/A" and then "2:/A/B". An empty path means the page's own content widget.
    QWidget* parent = PageControls(page);
    if (path.empty()) return parent;
    std::string sofar = std::to_string(Index(page)) + ":";
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t cut = path.find('/', from);
        const std::string part = path.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
        sofar += "/" + part;
        // The key holds the page number and the whole path, so equal box names on two pages or
        // under two parents stay separate boxes.
        auto it = containers_.find(sofar);
        if (it == containers_.end()) {
            auto* box = new QWidget(parent);
            box->setObjectName(QString::fromStdString(part));
            auto* v = new QVBoxLayout(box);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(8);
            // A new box goes to the end of its parent's layout, so its place on the page is fixed
            // by the first table row that names it. The cast holds as long as each parent has a
            // box layout, which the boxes made here do.
            static_cast<QBoxLayout*>(parent->layout())->addWidget(box);
            it = containers_.emplace(sofar, box).first;
        }
        parent = it->second;
        if (cut == std::string::npos) break;
        from = cut + 1;
    }
    return parent;
}

// Goes through the whole table for one page and appends as it goes, so table order is screen order
// within a container. Moving a row in the table moves the control on the page.
void TframeSection4DReplacements::BuildFromTable(P page) {
    using K = section4d::TKind;
    for (const section4d::TControlSpec& c : section4d::Controls()) {
        if (c.Page != page) continue;
        QWidget* parent = Container(page, c.Container);
        auto* rows = static_cast<QBoxLayout*>(parent->layout());
        const QString name = QString::fromUtf8(c.Name), text = QString::fromUtf8(c.Text),
                      hint = QString::fromUtf8(c.Hint);
        switch (c.Kind) {
            case K::Note:
            case K::RichNote: {
                QLabel* l = MakeWrappingLabel(parent, text, name);
                if (c.Kind == K::RichNote) l->setTextFormat(Qt::RichText);
                rows->addWidget(l);
                break;
            }
            case K::Combo:
            case K::Insurer: {
                if (!text.isEmpty()) rows->addWidget(MakeWrappingLabel(parent, text, "lbl" + name));
                // No is index 0 and Yes is index 1. Handlers that answer a question for the user
                // set index 0, so the order must stay.
                rows->addWidget(MakeCombo(parent, name, {"No", "Yes"}, hint));
                break;
            }
            case K::Check: {
                // The box with its text in a wrapping label beside it: a check box's own
                // text does not wrap.
                auto* line = new QWidget(parent);
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 0, 0, 0);
                auto* k = new TKCheckBox(line);
                k->setObjectName(name);
                // The label carries the visible text, so the box keeps its question in this
                // property. InitializeFrame changes both together for the acceptance box.
                k->setProperty("fullText", text);
                k->setAccessibleName(text);
                if (!hint.isEmpty()) SetControlHint(k, hint);
                QLabel* l = MakeWrappingLabel(line, text, "lbl" + name);
                // Names the box that eventFilter flips when the label is clicked; without it only
                // the small box itself would react.
                l->setProperty("toggles", name);
                l->installEventFilter(this);
                // Marks the widget for the destructor, which takes the event filter off whatever
                // has this property. Set it wherever a filter is installed.
                l->setProperty("watched", true);
                h->addWidget(k, 0, Qt::AlignTop);
                h->addWidget(l, 1, Qt::AlignTop);
                rows->addWidget(line);
                break;
            }
            case K::Radio: {
                auto* r = new TKRadioButton(parent);
                r->setObjectName(name);
                r->setText(text);
                r->SetGroupName(c.Group);
                rows->addWidget(r);
                break;
            }
            case K::Edit:
            case K::Amount: {
                if (!text.isEmpty()) rows->addWidget(MakeWrappingLabel(parent, text, "lbl" + name));
                TKTMSFMXEdit* e = MakeEdit(parent, name, section4form::TKind::Edit, 0, "", hint);
                if (c.Kind == K::Amount) {
                    e->SetEditType(TEditType::etMoney);
                    e->setMaximumWidth(240);
                }
                rows->addWidget(e);
                break;
            }
        }
    }
}

// Makes the pages in the order of the page table, each with its Back and Next buttons named from
// its spec; WireButtons finds them again by those names.
void TframeSection4DReplacements::BuildPages() {
    for (const section4d::TPageSpec& spec : section4d::Pages()) {
        TSectionPage p = MakeSectionPage(spec.TabItem, spec.Title, spec.ScrollBox);
        pages_[Index(spec.Page)] = p.Page;
        contents_[Index(spec.Page)] = p.Content;
        AddBarButton(p, spec.Back, "Back", false);
        AddBarButton(p, spec.Next, "Next", true);
        tabs_->addWidget(p.Page);
        if (spec.Page == P::ASISAHTMLForm || spec.Page == P::ROAHTMLForm) {
            // On the two preview pages the title works as a second Back: eventFilter looks for
            // this property on a mouse release.
            p.Title->setProperty("titleBack", true);
            p.Title->installEventFilter(this);
            p.Title->setProperty("watched", true);
            p.Title->setCursor(Qt::PointingHandCursor);
        }
        switch (spec.Page) {
            case P::InsuranceHistorySub: BuildTablePage(); break;
            case P::ASISAForm:
                BuildFromTable(spec.Page);
                BuildASISAPage();
                break;
            case P::RARPart1: BuildGeneralInfoRows(); break;
            case P::RARPart2:
                BuildFromTable(spec.Page);
                BuildPart2Rows();
                break;
            case P::RARPart3:
                BuildFromTable(spec.Page);
                // The table's controls are already in place, so Container returns the block they
                // made, or adds an empty one if no row named it, and the list goes below the
                // block's other content.
                BuildReasonsList(TReasonList::Recommendation, Container(P::RARPart3, "LayoutRPAR2_Part3_Q1"));
                BuildReasonsList(TReasonList::Replacement, Container(P::RARPart3, "LayoutRPAR2_Part3_Q2"));
                break;
            case P::ASISAHTMLForm: BuildPreview(spec.Page, htPanelASISA_, "RectangleASISABrokerAccept"); break;
            case P::ROAHTMLForm: BuildPreview(spec.Page, htPanelROA_, "RectangleROABrokerAccept"); break;
            default: BuildFromTable(spec.Page); break;
        }
        // The stretch keeps the rows at the top of a page taller than they are. The previews do
        // without it because their text browser takes the spare height.
        if (spec.Page != P::ASISAHTMLForm && spec.Page != P::ROAHTMLForm) p.Rows->addStretch(1);
    }
    if (QWidget* history = Control<QWidget>("LayoutROAInsuranceHistory"))
        history->layout()->setSpacing(10);
    // Hidden whatever the route. InitializeFrame still sets its index on a RAR quote, so the
    // control has to exist there.
    if (QWidget* part2 = Combo("cbRPAR2Replacement")) part2->hide();
    for (const section4d::TPageSpec& spec : section4d::Pages()) {
        QWidget* page = Page(spec.Page);
        // The scroll box is no stop of its own: the keyboard goes from field to field.
        if (auto* box = page->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
            box->setFocusPolicy(Qt::NoFocus);
        // Enter on a page is its Next, except where a list of reasons takes the Enter.
        auto* next = page->findChild<QPushButton*>(QString::fromUtf8(spec.Next));
        if (next && !page->findChild<QListWidget*>()) controls::SetDefaultButton(page, next);
    }
}

// Builds the two tables by hand. Each cell is also entered in coverColumns_ or replacedColumns_,
// from which ResizeSection4D sets the widths; a cell left out of them would not line up with its
// heading.
void TframeSection4DReplacements::BuildTablePage() {
    QWidget* content = PageControls(P::InsuranceHistorySub);
    auto* rows = static_cast<QBoxLayout*>(content->layout());
    auto* heading = MakeWrappingLabel(content, section4d::kCoverHeading, "lblSection4DCoverHeading");
    heading->setTextFormat(Qt::RichText);
    rows->addWidget(heading);

    // The existing cover.
    auto* cover = new QWidget(content);
    cover->setObjectName("LayoutExistingInsurance");
    auto* grid = new QGridLayout(cover);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    // Five columns: one for the row labels and four for amounts. Column 0 has an empty heading, so
    // column c takes heading c - 1 from the table.
    coverColumns_.assign(5, {});
    for (int c = 0; c < 5; ++c) {
        auto* h = new THeaderItem(c == 0 ? QString() : QString(section4d::kCoverColumns[c - 1]), cover);
        h->setObjectName(QString("HeaderItem5Section4D%1").arg(c));
        grid->addWidget(h, 0, c);
        coverColumns_[c].push_back(h);
    }
    for (int r = 0; r < 3; ++r) {
        auto* rowLabel = new QLabel(section4d::kCoverRows[r], cover);
        rowLabel->setStyleSheet("color: #333333;");
        grid->addWidget(rowLabel, r + 1, 0);
        coverColumns_[0].push_back(rowLabel);
        for (int c = 0; c < 4; ++c) {
            // Named by row 0 to 2 and amount 0 to 3, without the label column.
            // ApplyGoverningAnswers goes through the same pairs to open and close these edits.
            TKTMSFMXEdit* e = MakeEdit(cover, QString::fromStdString(section4d::CoverEditName(r, c)),
                                       section4form::TKind::Edit, 0, "", "");
            // Makes eventFilter check the number when the edit loses focus. The filter itself is
            // installed for both tables at the end of this method.
            e->setProperty("amount", true);
            grid->addWidget(e, r + 1, c + 1);
            coverColumns_[c + 1].push_back(e);
        }
    }
    rows->addWidget(cover);

    rows->addWidget(MakeWrappingLabel(content, section4d::kReplacedNote, "lblSection4DReplacedNote"));
    auto* replaced = new QWidget(content);
    replaced->setObjectName("LayoutReplacedPolicies");
    auto* g = new QGridLayout(replaced);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(6);
    auto* top = new THeaderItem("Policies to be replaced", replaced);
    top->setObjectName("HeaderItemSection4R_TopHeader");
    g->addWidget(top, 0, 0);
    replacedColumns_.assign(7, {});
    // The top heading stands in column 0 but does not set that column's width: ResizeSection4D
    // gives it its own width and leaves it out for the cells.
    replacedColumns_[0].push_back(top);
    for (int c = 0; c < 7; ++c) {
        auto* h = new THeaderItem(section4d::kReplacedColumns[c], replaced);
        h->setObjectName(QString("HeaderItemSection4R%1").arg(c + 1));
        g->addWidget(h, 1, c);
        replacedColumns_[c].push_back(h);
    }
    // Policy n lies on grid row n + 1, under the top heading on row 0 and the column headings on
    // row 1, so policy 1 is on row 2.
    for (int n = 1; n <= 3; ++n) {
        const section4d::TReplacedRow row = section4d::ReplacedRow(n);
        auto* insurerCell = new QWidget(replaced);
        auto* ih = new QHBoxLayout(insurerCell);
        ih->setContentsMargins(0, 0, 4, 0);
        ih->setSpacing(2);
        TKComboBox* insurer = MakeCombo(insurerCell, QString::fromStdString(row.Insurer), {}, "");
        insurer->setMinimumWidth(40);
        insurer->setMaximumWidth(QWIDGETSIZE_MAX);
        // Carries the row number to eventFilter, where the Delete key clears this insurer.
        insurer->setProperty("insurerRow", n);
        insurer->installEventFilter(this);
        insurer->setProperty("watched", true);
        auto* clear = new QToolButton(insurerCell);
        clear->setObjectName(QString::fromStdString(row.Clear));
        clear->setText("×");
        clear->setToolTip("Clear the insurer");
        // Hidden until an insurer is chosen; ApplyInsurerRule shows it then, unless the quote is
        // locked.
        clear->hide();
        ih->addWidget(insurer, 1);
        ih->addWidget(clear);
        g->addWidget(insurerCell, n + 1, 0);
        replacedColumns_[0].push_back(insurerCell);

        auto* policyCell = new QWidget(replaced);
        auto* ph = new QHBoxLayout(policyCell);
        ph->setContentsMargins(0, 0, 4, 0);
        ph->setSpacing(2);
        TKTMSFMXEdit* alpha = MakeEdit(policyCell, QString::fromStdString(row.Alpha), section4form::TKind::Edit, 0,
                                       "", "");
        alpha->setFixedWidth(40);
        alpha->installEventFilter(this);
        alpha->setProperty("watched", true);
        TKTMSFMXEdit* number = MakeEdit(policyCell, QString::fromStdString(row.PolicyNumber),
                                        section4form::TKind::Edit, 20, "", "");
        ph->addWidget(alpha);
        ph->addWidget(number, 1);
        g->addWidget(policyCell, n + 1, 1);
        replacedColumns_[1].push_back(policyCell);
        // The four amounts take columns 2 to 5 in the order of this list, which must match the
        // headings. The product name follows in column 6.
        int column = 2;
        for (const std::string* amount : {&row.LifeCover, &row.LumpSumDisability, &row.MonthlyDisability, &row.Crit}) {
            TKTMSFMXEdit* e = MakeEdit(replaced, QString::fromStdString(*amount), section4form::TKind::Edit, 0, "", "");
            e->setProperty("amount", true);
            g->addWidget(e, n + 1, column);
            replacedColumns_[column++].push_back(e);
        }
        TKTMSFMXEdit* product = MakeEdit(replaced, QString::fromStdString(row.ProductName), section4form::TKind::Edit,
                                         0, "", "");
        g->addWidget(product, n + 1, 6);
        replacedColumns_[6].push_back(product);
        // Each cell is heard by its column and the replaced policy's number.
        const auto cell = [n](int c) { return QString("%1, policy %2").arg(section4d::kReplacedColumns[c]).arg(n); };
        insurer->setAccessibleName(cell(0));
        alpha->setAccessibleName(cell(1) + ", letters");
        number->setAccessibleName(cell(1));
        // Columns 2 to 6 hold the edit itself. In columns 0 and 1 the grid holds a cell widget
        // around the controls, so those are named one by one above.
        for (int c = 2; c <= 6; ++c)
            if (auto* w = qobject_cast<QWidget*>(g->itemAtPosition(n + 1, c) ? g->itemAtPosition(n + 1, c)->widget()
                                                                              : nullptr))
                w->setAccessibleName(cell(c));
    }
    // The letters edit was fixed at 40, so this lowers only its minimum: it may shrink to 30 but
    // not grow beyond 40. Without a small minimum the edits would keep the narrow columns wider
    // than their headings.
    for (QWidget* e : ControlsOf<TKTMSFMXEdit>(replaced)) e->setMinimumWidth(30);
    for (QWidget* e : ControlsOf<TKTMSFMXEdit>(cover)) e->setMinimumWidth(30);
    rows->addWidget(replaced);
    auto* footer = new QWidget(content);
    footer->setObjectName("Layout1RPAR1_TableFooterNote");
    auto* fl = new QVBoxLayout(footer);
    fl->setContentsMargins(0, 0, 0, 0);
    auto* note = MakeWrappingLabel(footer, section4d::kLumoraPanelNote, "lblSection4DLumoraPanelNote");
    note->setStyleSheet("color: #666666; font-style: italic;");
    fl->addWidget(note);
    rows->addWidget(footer);
    // Reaches the amount edits of both tables at once; an edit added to this page needs only the
    // "amount" property, set before this point, to be checked on exit.
    for (auto* e : ControlsOf<TKTMSFMXEdit>(content))
        if (e->property("amount").toBool()) {
            e->installEventFilter(this);
            e->setProperty("watched", true);
        }
}

// A statement's number is also its grid row, below the heads on row 0, so the numbers have to
// start at 1 and be unique.
void TframeSection4DReplacements::BuildASISAPage() {
    QWidget* content = PageControls(P::ASISAForm);
    auto* rows = static_cast<QBoxLayout*>(content->layout());
    auto* table = new QWidget(content);
    table->setObjectName("LayoutSection4DASISATable");
    auto* g = new QGridLayout(table);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);
    // Only the statement text takes spare width; the number and the two tick columns stay as wide
    // as their content.
    g->setColumnStretch(1, 1);
    for (const char* h : {"Yes", "N/A"}) {
        auto* l = new QLabel(h, table);
        l->setStyleSheet("color: #333333; font-weight: bold;");
        g->addWidget(l, 0, std::string(h) == "Yes" ? 2 : 3, Qt::AlignHCenter);
    }
    for (const section4d::TASISAStatement& s : section4d::ASISAStatements()) {
        auto* number = new QLabel(QString("%1.").arg(s.Number), table);
        number->setStyleSheet("color: #333333;");
        g->addWidget(number, s.Number, 0, Qt::AlignTop);
        g->addWidget(MakeWrappingLabel(table, QString::fromUtf8(s.Text), QString("lblSection4DASISAQ%1").arg(s.Number)),
                     s.Number, 1);
        auto* yes = new TKCheckBox(table);
        yes->setObjectName(QString::fromStdString(section4d::ASISAQuestionName(s.Number)));
        SetControlHint(yes, QString::fromStdString(section4d::ASISAHint(s.Number)));
        g->addWidget(yes, s.Number, 2, Qt::AlignTop | Qt::AlignHCenter);
        // A statement without an N/A box simply lacks that name. The wiring and ASISABoxChange
        // test for null for this reason.
        if (s.HasNA) {
            auto* na = new TKCheckBox(table);
            na->setObjectName(QString::fromStdString(section4d::ASISANAName(s.Number)));
            SetControlHint(na, QString::fromStdString(section4d::ASISAHint(s.Number)));
            g->addWidget(na, s.Number, 3, Qt::AlignTop | Qt::AlignHCenter);
        }
    }
    rows->addWidget(table);
}

// The rows of part 1, one factory for both kinds: each row is named after its question
// and its input after the row's store key.
void TframeSection4DReplacements::BuildGeneralInfoRows() {
    QWidget* content = PageControls(P::RARPart1);
    auto* rows = static_cast<QBoxLayout*>(content->layout());
    for (const section4d::TGeneralInfoRow& r : section4d::GeneralInfoRows()) {
        // Keeps only the ASCII letters and underscores of the question: "ID number (2)" gives
        // "newrow_IDnumber". Two questions that differ only in digits or punctuation would share a
        // row name.
        QString rowName = "newrow_";
        for (const char* p = r.Question; *p; ++p)
            if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || *p == '_') rowName += QChar(*p);
        auto* row = new QWidget(content);
        row->setObjectName(rowName);
        row->setProperty("styleName", r.Date ? "RPAR2_S4_TemplateLayoutRowLayoutDateEdit"
                                             : "RPAR2_S4_TemplateLayoutRowLayoutEditbox");
        auto* v = new QVBoxLayout(row);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        QLabel* label = MakeWrappingLabel(row, QString::fromUtf8(r.Question), {});
        label->setProperty("styleName", "RPAR2_S4_TemplateLayoutRowLabel");
        v->addWidget(label);
        // The input's object name is also what FillDefaults searches for, so the key and the names
        // in its defaults have to match.
        const QString key = QString::fromStdString(section4d::GeneralInfoKey(r));
        if (r.Date) {
            auto* d = new controls::TVDateEdit(row);
            d->setObjectName(key);
            d->setMaximumWidth(240);
            v->addWidget(d);
        } else {
            TKTMSFMXEdit* e = MakeEdit(row, key, section4form::TKind::Edit, 0, "", "");
            v->addWidget(e);
        }
        rows->addWidget(row);
    }
}

// Five numbered rows, whose insurer combos InitializeFrame and the populate address by the suffix
// 1 to 5. A change in the number of rows has to be made in those loops too.
void TframeSection4DReplacements::BuildPart2Rows() {
    QWidget* content = PageControls(P::RARPart2);
    auto* rows = static_cast<QBoxLayout*>(content->layout());
    auto* table = new QWidget(content);
    table->setObjectName("LayoutRPAR2_Part2Table");
    auto* g = new QGridLayout(table);
    g->setContentsMargins(0, 0, 0, 0);
    const char* heads[] = {"Insurer", "Policy number", "Product name"};
    for (int c = 0; c < 3; ++c) {
        auto* l = new QLabel(heads[c], table);
        l->setStyleSheet("color: #333333; font-weight: bold;");
        g->addWidget(l, 0, c);
    }
    TStringList names;
    TInsuranceCompanies::GetInsuranceCompanies(names);
    for (int n = 1; n <= 5; ++n) {
        std::vector<std::string> items = names.Items();
        TKComboBox* insurer = MakeCombo(table, QString("cbRPAR2ReplacementInsurer%1").arg(n), items, "");
        insurer->setMinimumWidth(200);
        // Here the Delete key only empties the box. The row has no clear button and no rule tying
        // letters to the insurer, unlike the table page's insurers.
        insurer->setProperty("rarInsurer", true);
        insurer->installEventFilter(this);
        insurer->setProperty("watched", true);
        g->addWidget(insurer, n, 0);
        auto* cell = new QWidget(table);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        TKTMSFMXEdit* alpha = MakeEdit(cell, QString("txtRPAR2ReplacementAlphaPolNo%1").arg(n), section4form::TKind::Edit,
                                       0, "", "");
        alpha->setFixedWidth(40);
        h->addWidget(alpha);
        h->addWidget(MakeEdit(cell, QString("txtRPAR2ReplacementPolNo%1").arg(n), section4form::TKind::Edit, 20, "", ""));
        g->addWidget(cell, n, 1);
        g->addWidget(MakeEdit(table, QString("txtRPAR2ReplacementProductName%1").arg(n), section4form::TKind::Edit, 0, "",
                              ""),
                     n, 2);
    }
    rows->addWidget(table);
}

// The hidden template is added first and stays item 0. So the item count is always one more than
// the number of reasons, and a reason's item index is the number it shows; numbering, height and
// the row limit all build on this.
void TframeSection4DReplacements::BuildReasonsList(TReasonList list, QWidget* block) {
    const bool rec = list == TReasonList::Recommendation;
    TReasonWidgets& w = reasons_[Index(list)];
    auto* outer = new QWidget(block);
    outer->setObjectName(rec ? "LayoutRPAR2_3_1" : "LayoutRPAR2_3_2");
    auto* v = new QVBoxLayout(outer);
    v->setContentsMargins(0, 0, 0, 0);
    w.Block = outer;
    w.List = new QListWidget(outer);
    w.List->setObjectName(rec ? "ListBoxRecommendationReasons" : "ListBoxReplacementReason");
    w.List->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is always made tall enough for its rows by ReasonListChanged, so the page scrolls
    // and the list does not.
    w.List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w.List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(w.List);
    // The template row: hidden, cloned for each reason.
    auto* tmpl = new QWidget;
    tmpl->setObjectName(rec ? "ListBoxItemRecommendationReasonRow" : "ListBoxItemReplacementReasonRow");
    // The tag keeps this row out of the deleting in LoadReasonsOf and out of what SaveReasonsOf
    // stores.
    controls::SetWidgetTag(tmpl, kTemplateRowTag);
    auto* th = new QHBoxLayout(tmpl);
    auto* number = new QLabel("[##]", tmpl);
    number->setProperty("styleName", "lblReasonNumber");
    th->addWidget(number);
    auto* edit = new TKTMSFMXEdit(tmpl);
    edit->setProperty("styleName", rec ? "txtRecommendationReason" : "txtReplacementReason");
    th->addWidget(edit, 1);
    w.Template = new QListWidgetItem(w.List);
    w.List->setItemWidget(w.Template, tmpl);
    // Hidden and without flags, the template can be neither seen nor selected, so it is not open
    // to deletion by the user.
    w.Template->setHidden(true);
    w.Template->setFlags(Qt::NoItemFlags);
    auto* buttons = new QWidget(outer);
    auto* bh = new QHBoxLayout(buttons);
    bh->setContentsMargins(0, 0, 0, 0);
    auto* add = new QPushButton(rec ? "Add reason" : "Add replacement reason", buttons);
    add->setObjectName(rec ? "btnRecommendationReasonsAdd" : "btnReplacementReasonsAdd");
    auto* del = new QPushButton(rec ? "Delete reason" : "Delete replacement reason", buttons);
    del->setObjectName(rec ? "btnRecommendationReasonsDel" : "btnReplacementReasonsDel");
    bh->addWidget(add);
    bh->addWidget(del);
    bh->addStretch(1);
    v->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this, list] { AddReason(list); });
    connect(del, &QPushButton::clicked, this, [this, list] { DeleteReason(list); });
    static_cast<QBoxLayout*>(block->layout())->addWidget(outer);
    // Gives the empty list its first height: one item counts as one row's room, so 1 × 40 + 4 = 44
    // pixels.
    ReasonListChanged(list);
}

// The panel is passed by reference because this sets the frame's member. The browser is added
// before the table's controls so that the acceptance box comes below the text.
void TframeSection4DReplacements::BuildPreview(P page, QTextBrowser*& panel, const char* rectangle) {
    QWidget* content = PageControls(page);
    auto* rows = static_cast<QBoxLayout*>(content->layout());
    panel = new QTextBrowser(content);
    panel->setObjectName(page == P::ASISAHTMLForm ? "HtPanelASISA" : "HtPanelROA");
    // A click on a link in the form must not replace the preview with another page.
    panel->setOpenLinks(false);
    panel->setMinimumHeight(260);
    rows->addWidget(panel, 1);
    BuildFromTable(page);
    if (QWidget* r = Control<QWidget>(rectangle)) {
        r->setAttribute(Qt::WA_StyledBackground);
        // The selector by object name keeps the grey to the block itself; a plain background rule
        // would pass it on to the label and the box inside.
        r->setStyleSheet(QString("#%1 { background: #F2F2F2; }").arg(rectangle));
        r->layout()->setContentsMargins(8, 8, 8, 8);
    }
}

// ---- wiring

void TframeSection4DReplacements::WireControls() {
    // Ties a handler without arguments to a named combo. A name that is not found is passed over,
    // so a handler that never runs points to a name that does not match.
    auto onCombo = [this](const char* name, void (TframeSection4DReplacements::*handler)()) {
        if (TKComboBox* c = Combo(name)) c->SetOnChange([this, handler](QObject*) { (this->*handler)(); });
    };
    onCombo("cbSection4DExistingInsurance", &TframeSection4DReplacements::ExistingInsuranceChange);
    onCombo("cbSection4DInsurerDecline", &TframeSection4DReplacements::InsurerDeclineChange);
    onCombo("cbSection4DReplacement", &TframeSection4DReplacements::ReplacementChange);
    onCombo("cbRPAR2_CouldChangeReplacedPolicies", &TframeSection4DReplacements::CouldChangeReplacedPoliciesChange);
    onCombo("cbRPAR2ReplacedPoliciesCommission", &TframeSection4DReplacements::ReplacedPoliciesCommissionChange);
    for (const char* name : section4d::TimestampCombos())
        if (TKComboBox* c = Combo(name)) c->SetOnChange([this](QObject* sender) { DeclarationChange(sender); });
    auto onRadio = [this](const char* name, void (TframeSection4DReplacements::*handler)()) {
        if (auto* r = Control<TKRadioButton>(name))
            r->SetOnChangeCallBack([this, handler](QObject*) { (this->*handler)(); });
    };
    // Both radios of a pair get the same handler, which may run twice for one switch. That does no
    // harm because it reads the radios' state and does not toggle anything.
    onRadio("rbRPAR2_UserOptionVextor", &TframeSection4DReplacements::UserOptionSelect);
    onRadio("rbRPAR2_UserOptionExternalPDFTemplate", &TframeSection4DReplacements::UserOptionSelect);
    onRadio("rbROA_Vextor", &TframeSection4DReplacements::ROAHowToCompleteChange);
    onRadio("rbROA_PrintedPDF", &TframeSection4DReplacements::ROAHowToCompleteChange);
    onRadio("rbROA_CoverDifferenceYES", &TframeSection4DReplacements::ROADifferenceChange);
    onRadio("rbROA_CoverDifferenceNO", &TframeSection4DReplacements::ROADifferenceChange);
    for (const section4d::TASISAStatement& s : section4d::ASISAStatements())
        for (const std::string& name : {section4d::ASISAQuestionName(s.Number), section4d::ASISANAName(s.Number)})
            if (auto* k = Control<TKCheckBox>(name)) k->SetOnChangeCallBack([this](QObject* sender) { ASISABoxChange(sender); });
    if (auto* k = Control<TKCheckBox>("chkBrokerAcceptASISA"))
        k->SetOnChangeCallBack([this](QObject*) { BrokerAcceptASISAChange(); });
    if (auto* k = Control<TKCheckBox>("chkBrokerAcceptROA"))
        k->SetOnChangeCallBack([this](QObject*) { BrokerAcceptROAChange(); });
    for (int n = 1; n <= 3; ++n) {
        const section4d::TReplacedRow row = section4d::ReplacedRow(n);
        // The row number is captured by value, as the loop variable is gone when the handler runs.
        // Focus moves to the letters only on a user's choice, so loading a life does not pull the
        // cursor here.
        Combo(row.Insurer)->SetOnChange([this, n](QObject*) {
            ApplyInsurerRule(n, !FInitializing);
            if (!Locked()) MarkChanged();
        });
        if (auto* clear = Control<QToolButton>(row.Clear))
            connect(clear, &QToolButton::clicked, this, [this, n] { ClearInsurer(n); });
    }
    // Every text typed marks the quote changed.
    for (auto* e : ControlsOf<TKTMSFMXEdit>(tabs_))
        if (!e->OnChangeTracking()) e->SetOnChangeTracking([this](QObject*) { MarkChanged(); });
    // Comes last and fills only radios without a callback. Run earlier, it would see none set, and
    // radios without a handler of their own could no longer be told apart.
    for (auto* r : ControlsOf<TKRadioButton>(tabs_))
        if (!r->OnChangeCallBack()) r->SetOnChangeCallBack([this](QObject*) { MarkChanged(); });
}

// Passes the clicked button on as the sender, which the pages that leave the section hand to the
// hub's back procedure.
void TframeSection4DReplacements::WireButtons() {
    auto click = [this](const char* name, std::function<void(QObject*)> handler) {
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, [b, handler] { handler(b); });
    };
    click("LayoutSection4DBack", [this](QObject* s) { FirstPageBack(s); });
    click("LayoutSection4DNext", [this](QObject* s) { FirstPageNext(s); });
    click("LayoutSection4DSubBack", [this](QObject*) { TablePageBack(); });
    click("LayoutSection4DSubNext", [this](QObject* s) { TablePageNext(s); });
    click("LayoutSection4DFSPBack", [this](QObject*) { FSPPageBack(); });
    click("LayoutSection4DFSPNext", [this](QObject*) { FSPPageNext(); });
    click("LayoutSection4DASISABack", [this](QObject*) { ASISAPageBack(); });
    click("LayoutSection4DASISANext", [this](QObject*) { QuestionnaireNext(); });
    // The questionnaire parts share one pair of handlers and differ only in the page captured, so
    // a new part needs its place in this list and in the page order that RarBack and RarNext ask.
    for (P page : {P::RARPart1, P::RARPart2, P::RARPart3, P::RARPolDiffA, P::RARPolDiffB, P::RARPart5, P::RARPart6_1,
                   P::RARPart6_2}) {
        const section4d::TPageSpec& spec = section4d::PageSpec(page);
        click(spec.Back, [this, page](QObject*) { RarBack(page); });
        click(spec.Next, [this, page](QObject*) { RarNext(page); });
    }
    click("LayoutASISAHTMLBack", [this](QObject*) { ASISAPreviewBack(); });
    click("LayoutASISAHTMLBackToHome", [this](QObject* s) { ASISAPreviewNext(s); });
    click("LayoutROAHTMLBack", [this](QObject*) { ROAPreviewBack(); });
    click("LayoutROAHTMLBackToHome", [this](QObject* s) { ROAPreviewNext(s); });
}

// ---- the protocol

void TframeSection4DReplacements::InitializeFrame(const TSectionFrameInit& init) {
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    // 1
    FInitializing = true;
    FQuote = init.VextaDataEntity;
    // An empty prefix turns LoadROA and SaveROA into no-ops, so nothing is stored under the former
    // role player until a populate sets the new one.
    FROARolePlayerPrefix.clear();
    // 2
    FAllowForUser[0] = true;
    // DecideROA reads this entry at each populate; it is asked for only once here, with the
    // registered house and user codes.
    FAllowForUser[1] = TBetaUser::IsROABetaUser(TRegistrationHelper::GetDefaultRegisteredHouseCode(),
                                                TRegistrationHelper::GetDefaultRegisteredUserCode(),
                                                section4d::kROAFeature);
    FROAFieldsVisible = true;
    // 3
    if (!FRPAR2MRUConfig)
        FRPAR2MRUConfig = std::make_unique<TEncryptedIniFile>(PathJoin(Folders().sDBPath, rarrows::kMRUFileName));
    // 4
    RememberHeight(Control<QWidget>("LayoutRPAR2_Intro_instructions"));
    // Has to come before the loop below: its answer handler collapses this block, and the height
    // is wanted for showing it again.
    RememberHeight(Control<QWidget>("LayoutRPAR2ReplacedPoliciesCommission"));
    for (const char* name : {"cbRPAR2ReplacedPoliciesCommission", "cbRPAR2_CouldChangeReplacedPolicies"}) {
        TKComboBox* c = Combo(name);
        c->setCurrentIndex(0);
        // Setting an index that is already 0 raises no change, so the handler is called directly
        // to bring labels and blocks in line. FInitializing is set, so the quote stays unmarked.
        if (c->OnChange()) c->OnChange()(c);
    }
    // Zero is a real answer for commission: ReplacedPoliciesCommissionChange writes "0" into two
    // of these edits when the answer is not "Yes".
    for (const char* name : {"txtRPAR2ReplacementOngoingCommission", "txtRPAR2ReplacementUpfrontCommission",
                             "txtRPAR2ReplacedOngoingCommission", "txtRPAR2ReplacedUpfrontCommission"})
        if (auto* e = Control<TKTMSFMXEdit>(name)) e->SetAllowZeroValueForMoney(true);
    // 5
    Control<QWidget>("LayoutROA_HowtoCompleteReplacement")->hide();
    // 6
    const std::string option =
        FQuote ? FQuote->Store(TQuoteStore::FullApplication)->Values(section4d::Key(Seq(), section4d::kUserOptionKey))
               : std::string();
    // Settled once per initialization from the life's stored option and the lock. It fixes the
    // page route, while RarForcedForLife asks again at the time of use and may differ once the
    // option changes.
    FIsRAR = TConfigReader::IsRARModeForced(Locked(), option);
    // 7
    QWidget* userOption = Control<QWidget>("LayoutRPAR2_UserOption");
    RememberHeight(userOption);
    userOption->hide();
    SetBlockHeight(Control<QWidget>("LayoutRPAR2_Intro_instructions"), 0);
    // 8
    if (FIsRAR) {
        BuildRPAR2Questions();
        if (auto* l = Control<QLabel>("lblchkBrokerAcceptASISA")) l->setText(section4d::kRARAcceptText);
        Control<QWidget>("chkBrokerAcceptASISA")->setProperty("fullText", QString(section4d::kRARAcceptText));
        // These two pointers let shared handlers serve both routes. Back from the first preview
        // goes to part 6.2 on a RAR quote and to the statements page otherwise.
        TabItemFSPDetail = Page(P::RARPart1);
        TabItemASISAForm = Page(P::RARPart6_2);
        Control<QWidget>("Layout1RPAR1_TableFooterNote")->hide();
        TKComboBox* replacement = Combo("cbRPAR2Replacement");
        replacement->hide();
        replacement->setCurrentIndex(1);
        // Called by hand for the same reason as above: if the index was 1 already, nothing would
        // run.
        if (replacement->OnChange()) replacement->OnChange()(replacement);
    } else {
        TabItemFSPDetail = Page(P::FSPDetail);
        TabItemASISAForm = Page(P::ASISAForm);
    }
    // 9
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    FInitializing = false;
    // 10
    for (int n = 1; n <= 3; ++n) Combo(section4d::ReplacedRow(n).Insurer)->setCurrentIndex(-1);
    if (FIsRAR)
        for (int n = 1; n <= 5; ++n) Combo("cbRPAR2ReplacementInsurer" + std::to_string(n))->setCurrentIndex(-1);
    // 11
    Show(P::ROA);
    controls::TFMXFontChanger::SetDefaultFont(this);
}

// Drops the generated text from both panels; the destructor may call it on panels not yet made,
// hence the tests.
void TframeSection4DReplacements::ClearComponents() {
    if (htPanelASISA_) htPanelASISA_->clear();
    if (htPanelROA_) htPanelROA_->clear();
}

void TframeSection4DReplacements::PopulateReplacementsFromDataEntity(TRolePlayerKind RolePlayerType,
                                                                      const std::string& RolePlayerSeqNo) {
    // 1
    FInitializing = true;
    // Clears the former life's answers first, so that a question with nothing stored for this life
    // does not keep showing them.
    VSH::ResetAllComponents(tabs_);
    FRolePlayerType = RolePlayerType;
    FRolePlayerSeqNo = RolePlayerSeqNo;
    // 2
    DecideROA(RolePlayerType);
    // 3
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    // The store holds the time of acceptance, and any text there means ticked. FInitializing is
    // still set, so ticking the box here does not replace that time with the present one.
    Control<QAbstractButton>("chkBrokerAcceptROA")
        ->setChecked(!app.Values(section4d::Key(Seq(), section4d::kROAAcceptKey)).empty());
    // 4
    Edit("txtSection4DInsurerDeclineDetails")->setEnabled(false);
    // Closes the first page's edits for the duration of the load; ApplyGoverningAnswers at the end
    // opens those whose question was answered that way.
    for (auto* e : ControlsOf<controls::TKLineEdit>(Control<QWidget>("ScrollBoxSection4D"))) e->SetEnabled(false);
    // 5
    VSH::LoadSection(*FQuote, tabs_, RolePlayerSeqNo);
    // Every part 4 group shows unless it was answered "No".
    for (std::size_t g = 0; g < groups_.size(); ++g) QuestionGroupRadioChange(g);
    // 6
    LoadReasonsOf(TReasonList::Recommendation, RolePlayerSeqNo);
    // Must be set before LoadROA, which returns at once on an empty prefix. Reasons go by the
    // life's number, while these answers go by this prefix.
    FROARolePlayerPrefix = section4d::ROAPrefix(RolePlayerType == TRolePlayerKind::cApplicant, RolePlayerSeqNo);
    LoadROA();
    LoadReasonsOf(TReasonList::Replacement, RolePlayerSeqNo);
    // 7
    if (Combo("cbSection4DReplacement")->currentIndex() < 0) {
        // An unanswered replacement question closes all insurers. The part 2 boxes are handled
        // only here; the table page's three are decided again by ApplyGoverningAnswers below.
        for (int n = 1; n <= 3; ++n) Combo(section4d::ReplacedRow(n).Insurer)->SetEnabled(false);
        if (FIsRAR)
            for (int n = 1; n <= 5; ++n) Combo("cbRPAR2ReplacementInsurer" + std::to_string(n))->SetEnabled(false);
    }
    // 8
    FillDefaults();
    // 9
    Control<QAbstractButton>("chkBrokerAcceptASISA")
        ->setChecked(!app.Values(section4d::Key(Seq(), section4d::kASISAAcceptKey)).empty());
    // Only "Y" and "N" select a radio; any other stored value leaves the pair as the section load
    // left it.
    const std::string option = app.Values(section4d::Key(Seq(), section4d::kUserOptionKey));
    if (option == "Y") Control<QAbstractButton>("rbRPAR2_UserOptionVextor")->setChecked(true);
    if (option == "N") Control<QAbstractButton>("rbRPAR2_UserOptionExternalPDFTemplate")->setChecked(true);
    // Runs with FInitializing still set, so it only shows or hides the instructions and writes no
    // option back.
    UserOptionSelect();
    // 10
    FInitializing = false;
    for (const char* name : {"RPAR2_gen_info__edt_gen_info_polholder_fullnames",
                             "RPAR2_gen_info__edt_gen_info_polholder_id_number", "txtRPAR2_Part6_2_PolicyholderFullName"})
        if (auto* e = Control<controls::TKLineEdit>(name)) e->SetEnabled(false);
    // The table page's edits and the declined details follow their governing answers, so
    // that what the completion asks for can be typed.
    ApplyGoverningAnswers();
    Show(P::ROA);
}

// Opens or closes the edits that depend on a yes/no answer. It runs at the end of a populate and
// after each change of the three governing combos, and a locked quote closes them whatever the
// answers.
void TframeSection4DReplacements::ApplyGoverningAnswers() {
    auto governs = [](const char* combo) {
        // The list may name the item index that opens the dependent fields. A negative result
        // falls back on 1, which is "Yes" in the combos built here.
        const int at = TApplicationUILists::ReadInteger(combo, "ItemIndex");
        return at >= 0 ? at : 1;
    };
    // The program's own edits and combos are switched through their SetEnabled and other widgets
    // through Qt's; null is passed over.
    auto enable = [](QWidget* w, bool on) {
        if (auto* e = dynamic_cast<controls::TKLineEdit*>(w))
            e->SetEnabled(on);
        else if (auto* c = dynamic_cast<TKComboBox*>(w))
            c->SetEnabled(on);
        else if (w)
            w->setEnabled(on);
    };
    const bool locked = Locked();
    TKComboBox* existing = Combo("cbSection4DExistingInsurance");
    const bool cover = !locked && existing->currentIndex() == governs("cbSection4DExistingInsurance");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) enable(Edit(section4d::CoverEditName(r, c)), cover);
    TKComboBox* decline = Combo("cbSection4DInsurerDecline");
    enable(Edit("txtSection4DInsurerDeclineDetails"),
           !locked && decline->currentIndex() == governs("cbSection4DInsurerDecline"));
    TKComboBox* replacement = Combo("cbSection4DReplacement");
    const bool rows = !locked && replacement->currentIndex() == governs("cbSection4DReplacement");
    for (int n = 1; n <= 3; ++n) {
        const section4d::TReplacedRow row = section4d::ReplacedRow(n);
        for (const std::string* name : {&row.PolicyNumber, &row.LifeCover, &row.LumpSumDisability,
                                        &row.MonthlyDisability, &row.Crit, &row.ProductName})
            enable(Edit(*name), rows);
        enable(Combo(row.Insurer), rows);
        // The letters are closed here but not opened: whether they open depends on the chosen
        // insurer, which is ApplyInsurerRule's decision.
        if (!rows) enable(Edit(row.Alpha), false);
    }
}

void TframeSection4DReplacements::DecideROA(TRolePlayerKind kind) {
    const TUserRegInfo adviser = TRegistrationHelper::GetDefaultRegisteredUser();
    // Three facts decide: the user's access to the feature, the country and the type of the
    // registered adviser. It is asked anew at each populate, because the life check below can
    // switch the fields off.
    FROAFieldsVisible = section4d::ROAApplies(FAllowForUser[1], TConfigReader::GetCountry(),
                                              static_cast<int>(TRegistrationHelper::GetUserType(adviser)));
    if (FROAFieldsVisible) {
        const section4d::TROAWording w = section4d::ROAWording(TRegistrationHelper::GetDefaultRegisteredHouseCode());
        Control<QLabel>("lblROA_HowToComplete")->setText(w.Question);
        auto* printed = Control<QAbstractButton>("rbROA_PrintedPDF");
        auto* vextor = Control<QAbstractButton>("rbROA_Vextor");
        printed->setText(w.Printed);
        printed->setFixedWidth(w.PrintedWidth + 24);
        vextor->setText(w.Vextor);
        vextor->setFixedWidth(w.VextorWidth + 24);
    }
    // For anyone but the applicant, the fields show only if the life is also the main applicant.
    // When the check throws, they stay as decided above and the failure is logged and reported.
    if (FROAFieldsVisible && kind != TRolePlayerKind::cApplicant && FQuote) {
        try {
            TQuotePositionGuard guard(*FQuote);
            if (!FQuote->IsLifeAssuredSameAsMainApplicant()) FROAFieldsVisible = false;
        } catch (const std::exception& e) {
            LogMessage(std::string("TframeSection4DReplacements: the main-applicant check failed: ") + e.what());
            AppMessageDlgFromCode("Maturity date error", TMsgDlgType::mtError);
        }
    }
    // The radios read below may still be those from before the load; LoadROA sets the questions
    // and the reasons again once the stored answers are in.
    Control<QWidget>("LayoutAdviceCompletionType")->setVisible(FROAFieldsVisible);
    Control<QWidget>("LayoutROAQuestions")->setVisible(FROAFieldsVisible && Checked("rbROA_Vextor"));
    Control<QWidget>("Layout1ROA_MainDifferenceReasons")
        ->setVisible(FROAFieldsVisible && Checked("rbROA_CoverDifferenceYES"));
    // The insurance-history questions are put only to a life, so for an applicant the first page
    // shows without them.
    Control<QWidget>("LayoutROAInsuranceHistory")->setVisible(kind == TRolePlayerKind::cLife);
}

void TframeSection4DReplacements::LoadROA() {
    if (!FQuote || FROARolePlayerPrefix.empty()) return;
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    for (const section4d::TROAAnswer& a : section4d::ROAAnswers()) {
        const std::string value = app.Values(section4d::Key(FROARolePlayerPrefix, a.Name));
        if (a.Radio) {
            auto* r = Control<QAbstractButton>(a.Name);
            if (value == "1") r->setChecked(true);
            else if (r->isChecked()) {
                // Qt does not let the checked button of an exclusive group be unchecked directly,
                // so exclusiveness is lifted for the moment. Without this the former role player's
                // answer would stay selected.
                r->setAutoExclusive(false);
                r->setChecked(false);
                r->setAutoExclusive(true);
            }
        } else {
            Edit(a.Name)->setText(QString::fromStdString(value));
        }
    }
    // Called outright because radios that kept their state raise no change, and the blocks'
    // visibility must match in that case too.
    ROAHowToCompleteChange();
    ROADifferenceChange();
}

// Stores under the prefix set at the last populate, not under the sequence number SaveForLife was
// given. An unselected radio is written as "0", so that both radios of a pair are kept and an old
// "1" does not survive.
void TframeSection4DReplacements::SaveROA() {
    if (!FQuote || FROARolePlayerPrefix.empty()) return;
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    for (const section4d::TROAAnswer& a : section4d::ROAAnswers()) {
        const std::string key = section4d::Key(FROARolePlayerPrefix, a.Name);
        if (a.Radio)
            app.SetValues(key, Checked(a.Name) ? "1" : "0");
        else
            app.SetValues(key, Edit(a.Name)->text().toStdString());
    }
}

void TframeSection4DReplacements::FillDefaults() {
    if (!FQuote) return;
    section4d::TQuoteFacts f;
    f.BrokerageName = FQuote->BrokerageName();
    f.ApplicantDescription = FQuote->ApplicantDescription();
    f.ApplicantID = FQuote->ApplicantID();
    f.IntermediaryName = FQuote->IntermediaryName();
    f.IntermediaryCode = FQuote->IntermediaryCode();
    f.BrokerageCode = FQuote->BrokerageCode();
    // Without a key for this brokerage and intermediary the adviser's ID and FSP numbers stay
    // empty.
    const std::string key = TRegistrationHelper::GetUserkey(f.BrokerageCode, f.IntermediaryCode);
    if (!key.empty()) {
        f.AdviserIDNumber = TRegistrationHelper::GetUserIDNumber(key);
        f.AdviserFSPNumber = TRegistrationHelper::GetUserFSPNumber(key);
    }
    QWidget* part1 = Control<QWidget>("LayoutRPAR2_S1_Geninfo");
    for (const section4d::TDefault& d : section4d::RarDefaults(f)) {
        QLineEdit* e = nullptr;
        const QString name = QString::fromStdString(d.Control);
        // A find at position 0 is a test for the prefix. General-information names are searched
        // only inside the part 1 block, the others in the whole frame.
        if (d.Control.rfind(section4d::kGeneralInfoPrefix, 0) == 0)
            e = part1 ? part1->findChild<QLineEdit*>(name) : nullptr;
        else
            e = Edit(d.Control);
        if (!e) continue;
        const std::string now = e->text().toStdString();
        // An AlwaysSet value replaces whatever is there; with the other rules FillsWhenEmpty
        // decides, so that an answer already given is not lost.
        if (d.Rule == section4d::TDefaultRule::AlwaysSet || section4d::FillsWhenEmpty(now, d.Value)) {
            if (now != d.Value) e->setText(QString::fromStdString(d.Value));
            // Marks the quote directly, since MarkChanged is silent while the populate runs. A
            // value that is always set again does not count as a change.
            if (d.Rule != section4d::TDefaultRule::AlwaysSet && FQuote) FQuote->SetChanged(true);
        }
    }
    // Fills only an empty edit and only with a value that is not empty, so stored and typed text
    // stays.
    auto fill = [this](const char* name, const std::string& value) {
        QLineEdit* e = Edit(name);
        if (e && e->text().isEmpty() && !value.empty()) e->setText(QString::fromStdString(value));
    };
    // Trim takes away the joining space when one of the names is missing: an empty first name and
    // "Smith" give "Smith".
    fill("txtSection4DReplacementPolicyHolderName",
         Trim(FQuote->LifeAssuredFirstName() + " " + FQuote->LifeAssuredSurname()));
    fill("txtSection4DReplacementPolicyHolderID", FQuote->ApplicantID());
    const TUserRegInfo adviser = TRegistrationHelper::GetDefaultRegisteredUser();
    fill("txtSection4DReplacementRepName", TRegistrationHelper::GetUserDescription(adviser.Userkey));
}

void TframeSection4DReplacements::SaveToDataEntityAtAnyTime() { SaveForLife(Seq()); }

// Reasons need their own save because their edits have no object name; they go to separate stores,
// one for each list. The ROA answers go last, under their own prefix.
void TframeSection4DReplacements::SaveForLife(const std::string& seq) {
    if (!FQuote) return;
    VSH::SaveSection(*FQuote, tabs_, seq);
    SaveReasonsOf(TReasonList::Recommendation, seq);
    SaveReasonsOf(TReasonList::Replacement, seq);
    SaveROA();
}

bool TframeSection4DReplacements::IsReplacement() const { return ComboYes("cbSection4DReplacement"); }

// Reads the store and not the controls, so it gives the answer as last saved or loaded, not what
// is being typed.
std::string TframeSection4DReplacements::GetAppValueString(const std::string& LifeAssuredSeqNo,
                                                           const std::string& CompName) const {
    if (!FQuote) return {};
    return FQuote->Store(TQuoteStore::FullApplication)->Values(section4d::Key(LifeAssuredSeqNo, CompName));
}

void TframeSection4DReplacements::ResizeSection4D() {
    QWidget* box = Control<QWidget>("ScrollBoxSection4D");
    if (!box) return;
    const double frameWidth = width();
    auto apply = [&](std::vector<std::vector<QWidget*>>& columns) {
        for (std::vector<QWidget*>& column : columns) {
            // Stays at -1 when no heading of the column has a known width; its cells then keep the
            // width they have.
            double w = -1;
            for (QWidget* cell : column)
                if (auto* h = dynamic_cast<THeaderItem*>(cell)) {
                    const std::optional<double> width = section4d::HeaderItemWidth(h->objectName().toStdString(), frameWidth);
                    if (!width) continue;
                    h->SetHeaderWidth(*width);
                    // The top heading spans nothing below it: in column 0 only
                    // "HeaderItemSection4R1" sets the width for the insurer cells, whichever of
                    // the two comes first.
                    if (!h->objectName().contains("TopHeader")) w = *width;
                }
            if (w > 0)
                for (QWidget* cell : column)
                    if (!dynamic_cast<THeaderItem*>(cell)) cell->setFixedWidth(static_cast<int>(w + 0.5));
        }
    };
    apply(coverColumns_);
    apply(replacedColumns_);
}

void TframeSection4DReplacements::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeSection4D();
}

// Worked out from the widget on show and not kept in a variable, as some handlers switch pages
// without Show. The first page is the answer when nothing matches.
P TframeSection4DReplacements::CurrentPage() const {
    for (const section4d::TPageSpec& s : section4d::Pages())
        if (Page(s.Page) == tabs_->currentWidget()) return s.Page;
    return P::ROA;
}

// Switches pages and scrolls the new one to its top. Handlers that set the current widget directly
// leave the scroll position where it was.
void TframeSection4DReplacements::Show(P page) {
    if (QWidget* p = Page(page)) {
        ShowSectionPage(tabs_, p);
        VSH::ScrollAllToTop(p);
    }
}

QListWidget* TframeSection4DReplacements::ReasonList(TReasonList list) const { return reasons_[Index(list)].List; }

// ---- the insurance-history questions

void TframeSection4DReplacements::ExistingInsuranceChange() {
    TKComboBox* existing = Combo("cbSection4DExistingInsurance");
    // Without existing cover there is nothing to replace, so index 0, "No", answers the
    // replacement question too. Its own change handler then hides the block that follows from it.
    if (existing->currentIndex() == 0) Combo("cbSection4DReplacement")->setCurrentIndex(0);
    Control<QWidget>("LayoutROA_DoesAppReplace")->setVisible(ComboYes("cbSection4DExistingInsurance"));
    // Skipped during a load, when the governing answers may be half in place; the populate applies
    // them once at its end.
    if (!FInitializing) ApplyGoverningAnswers();
    MarkChanged();
}

void TframeSection4DReplacements::InsurerDeclineChange() {
    Control<QWidget>("LayoutIfYesInsurerDeclined")->setVisible(ComboYes("cbSection4DInsurerDecline"));
    if (!FInitializing) ApplyGoverningAnswers();
    MarkChanged();
}

void TframeSection4DReplacements::ReplacementChange() {
    QWidget* howTo = Control<QWidget>("LayoutROA_HowtoCompleteReplacement");
    if (ComboYes("cbSection4DReplacement")) {
        // Takes the block out and adds it again so that it stands last in its parent each time it
        // is shown.
        auto* parentLayout = static_cast<QBoxLayout*>(howTo->parentWidget()->layout());
        parentLayout->removeWidget(howTo);
        parentLayout->addWidget(howTo);
        howTo->show();
    } else {
        howTo->hide();
    }
    if (!FInitializing) ApplyGoverningAnswers();
    MarkChanged();
}

void TframeSection4DReplacements::UserOptionSelect() {
    QWidget* intro = Control<QWidget>("LayoutRPAR2_Intro_instructions");
    const bool vextor = Checked("rbRPAR2_UserOptionVextor");
    if (vextor) {
        SetBlockHeight(intro, RememberedHeight(intro));
    } else {
        // The option block's layout shortens it by the instructions' height.
        SetBlockHeight(intro, 0);
    }
    // The part above only shows or hides and is wanted in a load too. From here on the choice is
    // stored, which must happen only for a user's click.
    if (FInitializing || !FQuote) return;
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    // The stored letter decides later whether RAR mode is forced for this life. "N" is written
    // only on a RAR quote; on others the stored value stays when this option is not selected.
    if (vextor)
        app.SetValues(section4d::Key(Seq(), section4d::kUserOptionKey), "Y");
    else if (FIsRAR)
        app.SetValues(section4d::Key(Seq(), section4d::kUserOptionKey), "N");
    MarkChanged();
}

// Uses the same condition as ROAWanted, so the questions are visible in just the case in which the
// page flow goes on to the ROA form.
void TframeSection4DReplacements::ROAHowToCompleteChange() {
    Control<QWidget>("LayoutROAQuestions")->setVisible(FROAFieldsVisible && Checked("rbROA_Vextor"));
    MarkChanged();
}

void TframeSection4DReplacements::ROADifferenceChange() {
    QWidget* reasons = Control<QWidget>("Layout1ROA_MainDifferenceReasons");
    // With neither radio selected this is false, so the reasons stay hidden until the difference
    // is confirmed.
    const bool yes = Checked("rbROA_CoverDifferenceYES");
    // The question block's layout gives it its full height with the reasons and shortens it
    // by theirs without them.
    reasons->setVisible(yes);
    MarkChanged();
}

// ---- the replaced policies

void TframeSection4DReplacements::ApplyInsurerRule(int row, bool focus) {
    const section4d::TReplacedRow r = section4d::ReplacedRow(row);
    TKComboBox* insurer = Combo(r.Insurer);
    auto* alpha = Control<TKTMSFMXEdit>(r.Alpha);
    auto* number = Control<TKTMSFMXEdit>(r.PolicyNumber);
    const bool chosen = insurer->currentIndex() >= 0;
    if (auto* clear = Control<QWidget>(r.Clear)) clear->setVisible(chosen && !Locked());
    // An empty box changes nothing further: letters and length keep their state, and ClearInsurer
    // is where they are put back.
    if (!chosen) return;
    // The insurer decides two things: how long the policy number may be, and whether the number
    // has letters in front.
    const bool makers = section4d::IsMakersInsurer(insurer->currentText().toStdString());
    number->SetMaxLength(section4d::PolicyNumberMaxLength(makers));
    number->setToolTip(QString("At most %1 characters.").arg(number->MaxLength()));
    if (makers) {
        alpha->SetEnabled(true);
        if (focus) alpha->setFocus(Qt::OtherFocusReason);
    } else {
        // Another insurer's policies take no letters here, so old ones are wiped as well as
        // closed; otherwise they would be saved with the new insurer's policy.
        alpha->clear();
        alpha->SetEnabled(false);
    }
}

void TframeSection4DReplacements::ClearInsurer(int row) {
    const section4d::TReplacedRow r = section4d::ReplacedRow(row);
    TKComboBox* insurer = Combo(r.Insurer);
    if (Locked() || insurer->currentIndex() < 0) return;
    insurer->setCurrentIndex(-1);
    // The steps from here are needed because ApplyInsurerRule stops at an unchosen box. The row
    // goes back to accepting letters and the matching length, ready for whichever insurer comes
    // next.
    Control<TKTMSFMXEdit>(r.Alpha)->SetEnabled(true);
    Control<TKTMSFMXEdit>(r.PolicyNumber)->SetMaxLength(section4d::PolicyNumberMaxLength(true));
    if (auto* clear = Control<QWidget>(r.Clear)) clear->hide();
    if (FQuote) FQuote->SetChanged(true);
}

// Only warns: the text stays as typed and the focus is free to move on, so refused letters can
// still be saved.
void TframeSection4DReplacements::AlphaExit(QObject* edit) {
    auto* e = qobject_cast<QLineEdit*>(edit);
    if (!e || section4d::IsPolicyAlphaAccepted(e->text().toStdString())) return;
    MessageDlg(section4d::kPolicyAlphaWarning, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

// Clears an amount that cannot be read under the current number format, without a message, so that
// no such text is saved as an amount.
void TframeSection4DReplacements::AmountExit(QObject* edit) {
    auto* e = qobject_cast<QLineEdit*>(edit);
    if (e && !section4d::IsAmountReadable(e->text().toStdString(), FormatSettings())) e->clear();
}

// One filter for all watched widgets, told apart by their dynamic properties. The focus checks let
// the event through to the widget; the Delete and mouse branches return true and so use it up.
bool TframeSection4DReplacements::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const QString name = watched->objectName();
        // The comparison minds upper and lower case, so the names ReplacedRow gives must begin
        // exactly like this for the letters to be checked.
        if (name.startsWith("txtSection4dReplacementAlphaPolNo")) AlphaExit(watched);
        if (watched->property("amount").toBool()) AmountExit(watched);
        if (watched->property("rarRow").toBool()) RowEditExit(watched);
    }
    // Clicking into an edit placed on a list item does not select the item. Doing it here makes
    // the delete button act on the reason being typed.
    if (event->type() == QEvent::FocusIn && watched->property("reasonList").isValid()) {
        QListWidget* list = ReasonList(static_cast<TReasonList>(watched->property("reasonList").toInt()));
        for (int i = 0; i < list->count(); ++i)
            if (QWidget* w = list->itemWidget(list->item(i)); w && w->isAncestorOf(static_cast<QWidget*>(watched)))
                list->setCurrentRow(i);
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const QVariant row = watched->property("insurerRow");
        if (row.isValid()) {
            ClearInsurer(row.toInt());
            return true;
        }
        if (watched->property("rarInsurer").toBool()) {
            // No lock test is made for the other insurers because ClearInsurer has its own. The
            // cast holds as this property is set on combos only.
            if (!Locked()) static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant toggles = watched->property("toggles");
        if (toggles.isValid()) {
            // The box is checked for being enabled because the label stays clickable when its box
            // is closed, and a toggle from code ignores that state.
            if (auto* k = Control<QAbstractButton>(toggles.toString().toStdString()); k && k->isEnabled())
                k->toggle();
            return true;
        }
        if (watched->property("titleBack").toBool()) {
            // The title has to be a direct child of its page for this test to tell which preview
            // was left.
            if (watched->parent() == Page(P::ASISAHTMLForm)) ASISAPreviewBack();
            if (watched->parent() == Page(P::ROAHTMLForm)) ROAPreviewBack();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the questionnaire

void TframeSection4DReplacements::ASISABoxChange(QObject* sender) {
    auto* box = qobject_cast<QAbstractButton*>(sender);
    if (!box) return;
    // Only ticking clears the partner. Unticking the partner brings its own call here with an
    // unticked box, which stops at this test, so the pair cannot chase each other.
    if (box->isChecked()) {
        const std::string partner = section4d::ASISAPartner(box->objectName().toStdString());
        if (!partner.empty())
            if (auto* other = Control<QAbstractButton>(partner)) other->setChecked(false);
    }
    MarkChanged();
}

void TframeSection4DReplacements::BrokerAcceptASISAChange() {
    if (FInitializing || !FQuote) return;
    // A tick is stored as the time it was made and an untick as empty text, which is how the
    // populate tells them apart. Ticking again records a new time.
    FQuote->Store(TQuoteStore::FullApplication)
        ->SetValues(section4d::Key(Seq(), section4d::kASISAAcceptKey),
                    Checked("chkBrokerAcceptASISA") ? FloatToStr(ClockNow()) : std::string());
    MarkChanged();
}

void TframeSection4DReplacements::BrokerAcceptROAChange() {
    if (FInitializing || !FQuote) return;
    FQuote->Store(TQuoteStore::FullApplication)
        ->SetValues(section4d::Key(Seq(), section4d::kROAAcceptKey),
                    Checked("chkBrokerAcceptROA") ? FloatToStr(ClockNow()) : std::string());
    MarkChanged();
}

void TframeSection4DReplacements::DeclarationChange(QObject* sender) {
    auto* combo = dynamic_cast<TKComboBox*>(sender);
    // A locked quote must keep the times of its declarations, and a load must not renew them.
    if (FInitializing || Locked() || !combo || !FQuote) return;
    const std::string name = combo->objectName().toStdString();
    const bool yes = combo->currentIndex() >= 0 && UpperCase(combo->currentText().toStdString()) == "YES";
    section4d::ApplyTimestamp(*FQuote->Store(TQuoteStore::FullApplication), Seq(), name, yes, ClockNow());
    const std::string partner = section4d::OutcomePartner(name);
    // Yes to one outcome answers No to its partner. That change comes back here with yes false, so
    // it updates the partner's own time and goes no further.
    if (yes && !partner.empty()) Combo(partner)->setCurrentIndex(0);
    MarkChanged();
}

void TframeSection4DReplacements::CouldChangeReplacedPoliciesChange() {
    TKComboBox* c = Combo("cbRPAR2_CouldChangeReplacedPolicies");
    auto* label = Control<QLabel>("lblRPAR2_CouldChange_Additional_label");
    if (c->currentIndex() == 0)
        label->setText("Explain why the replaced policy/ies could have been altered/changed to better meet the "
                       "policyholder's needs and objectives");
    else if (c->currentIndex() == 1)
        label->setText("Explain why a replacement is recommended instead of changing replaced policy/ies");
    else
        label->clear();
    // The replacement reasons appear once the question has either answer, as both need an
    // explanation; only an unanswered question hides them.
    Control<QWidget>("LayoutRPAR2_Part3_Q2")->setVisible(c->currentIndex() >= 0);
    if (!Locked()) MarkChanged();
}

void TframeSection4DReplacements::ReplacedPoliciesCommissionChange() {
    QWidget* block = Control<QWidget>("LayoutRPAR2ReplacedPoliciesCommission");
    const bool yes = ComboYes("cbRPAR2ReplacedPoliciesCommission");
    // The block follows the answer even in a load or on a locked quote, but the fields below may
    // be rewritten only by a user's own change.
    const bool quiet = FInitializing || Locked();
    if (yes) {
        // Any positive height shows the block, so 1 is enough when no height was remembered.
        SetBlockHeight(block, RememberedHeight(block) > 0 ? RememberedHeight(block) : 1);
    } else {
        SetBlockHeight(block, 0);
        if (!quiet) {
            // Replaces amounts typed under an earlier "Yes", so that the hidden fields do not keep
            // figures contradicting the answer.
            Edit("txtRPAR2ReplacedOngoingCommission")->setText("0");
            Edit("txtRPAR2ReplacedUpfrontCommission")->setText("0");
            Edit("txtRPAR2ReplacedOtherFinancialInterest")->setText(section4d::kNotApplicable);
        }
    }
    if (quiet) return;
    // Commission on the replaced policies contradicts the statement that the adviser gets none, so
    // that question is set to "No".
    if (yes) Combo("cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration")->setCurrentIndex(0);
    MarkChanged();
}

// ---- reasons lists

QListWidgetItem* TframeSection4DReplacements::AddReasonRow(TReasonList list, const std::string& text) {
    TReasonWidgets& w = reasons_[Index(list)];
    // The count includes the template. With a limit of 10, for example, nine reasons make a count
    // of 10 and a tenth is accepted; at 11 the next is refused. In a load the refusal gives no
    // message.
    if (w.List->count() > section4d::kMaxReasonListRows) {
        if (!FInitializing)
            MessageDlg(section4d::kMaxReasonsMessage, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return nullptr;
    }
    if (!w.Template) return nullptr;
    const bool rec = list == TReasonList::Recommendation;
    auto* row = new QWidget;
    row->setProperty("styleName", rec ? "ListBoxItemRecommendationReasonRow" : "ListBoxItemReplacementReasonRow");
    // Tag 0 makes it an ordinary reason: replaced at the next load and included in a save.
    controls::SetWidgetTag(row, 0);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 2, 4, 2);
    auto* number = new QLabel(row);
    number->setProperty("styleName", "lblReasonNumber");
    number->setStyleSheet("color: #333333;");
    number->setFixedWidth(28);
    h->addWidget(number);
    auto* edit = new TKTMSFMXEdit(row);
    edit->setProperty("styleName", rec ? "txtRecommendationReason" : "txtReplacementReason");
    // Tells eventFilter which of the two lists to search when this edit gets the focus.
    edit->setProperty("reasonList", static_cast<int>(list));
    edit->setText(QString::fromStdString(text));
    edit->SetOnChangeTracking([this](QObject*) { MarkChanged(); });
    edit->installEventFilter(this);
    edit->setProperty("watched", true);
    h->addWidget(edit, 1);
    auto* item = new QListWidgetItem(w.List);
    // The list sizes a row by its item's hint and not by the widget placed on it, so without this
    // the edit would be cut.
    item->setSizeHint(QSize(100, kReasonRowHeight));
    w.List->setItemWidget(item, row);
    ReasonListChanged(list);
    return item;
}

void TframeSection4DReplacements::ReasonListChanged(TReasonList list) {
    TReasonWidgets& w = reasons_[Index(list)];
    // Item 0 is the template, so the item's index is the number shown: 1 for the first reason. Run
    // after each insertion or removal, it closes gaps in the numbers.
    for (int i = 0; i < w.List->count(); ++i)
        if (QWidget* row = w.List->itemWidget(w.List->item(i)))
            for (QLabel* l : row->findChildren<QLabel*>())
                if (l->property("styleName") == "lblReasonNumber" && w.List->item(i) != w.Template)
                    l->setText(QString::number(i));
    // The template takes no room: three reasons make four items and 3 × 40 + 4 = 124 pixels. An
    // empty list keeps the height of one row.
    const int rows = w.List->count();
    // The block around the list, its buttons and its heading follows it in its layout.
    w.List->setFixedHeight(std::max(1, rows - 1) * kReasonRowHeight + 4);
}

void TframeSection4DReplacements::AddReason(TReasonList list) {
    if (Locked() && !FInitializing) return;
    if (QListWidgetItem* item = AddReasonRow(list, {})) {
        QListWidget* l = ReasonList(list);
        // The new row becomes the current one, so that a delete pressed next concerns it and the
        // focus lands in its edit.
        l->setCurrentItem(item);
        if (QWidget* row = l->itemWidget(item))
            if (auto* e = row->findChild<QLineEdit*>()) e->setFocus(Qt::OtherFocusReason);
    }
}

void TframeSection4DReplacements::DeleteReason(TReasonList list) {
    if (Locked() && !FInitializing) return;
    TReasonWidgets& w = reasons_[Index(list)];
    QListWidgetItem* selected = w.List->currentItem();
    // An item can be current without being selected, and deleting it then would surprise the user,
    // so both are required.
    if (!selected || selected == w.Template || !selected->isSelected()) {
        MessageDlg(section4d::NoReasonSelectedMessage(list), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Kept in the list's record because the answer arrives through a callback. LoadReasonsOf sets
    // it to null, so an answer that comes after a reload does not delete a row already gone.
    w.ToBeDeleted = selected;
    MessageDlg(section4d::DeleteReasonQuestion(list), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0, [this, list](int result) { OnDeleteReason(list, result); });
}

void TframeSection4DReplacements::OnDeleteReason(TReasonList list, int AResult) {
    TReasonWidgets& w = reasons_[Index(list)];
    if ((AResult == mrYes || AResult == mrOk) && w.ToBeDeleted) {
        // Deleting the item also takes it out of its list widget; ReasonListChanged below then
        // renumbers and shrinks the list.
        delete w.ToBeDeleted;
        MarkChanged();
    }
    w.ToBeDeleted = nullptr;
    ReasonListChanged(list);
}

void TframeSection4DReplacements::LoadReasonsOf(TReasonList list, const std::string& seq) {
    TReasonWidgets& w = reasons_[Index(list)];
    w.ToBeDeleted = nullptr;
    // Runs from the end because each deletion moves the items behind it up by one.
    for (int i = w.List->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = w.List->item(i);
        const int tag = controls::WidgetTag(w.List->itemWidget(item));
        if (item != w.Template && tag != kTemplateRowTag && tag != kKeptRowTag) delete item;
    }
    if (!FQuote) return;
    const TQuoteStore store = list == TReasonList::Recommendation ? TQuoteStore::RPAR2_RecommendationReasons
                                                                   : TQuoteStore::RPAR2_ReplacementReasons;
    // The texts are added in the order the store gives them, and each call also numbers and sizes
    // the list.
    for (const std::string& text : section4d::LoadReasons(*FQuote->Store(store), seq, list)) AddReasonRow(list, text);
    ReasonListChanged(list);
}

void TframeSection4DReplacements::SaveReasonsOf(TReasonList list, const std::string& seq) {
    if (!FQuote) return;
    TReasonWidgets& w = reasons_[Index(list)];
    std::vector<section4d::TReasonRow> rows;
    for (int i = 0; i < w.List->count(); ++i) {
        QWidget* row = w.List->itemWidget(w.List->item(i));
        const int tag = controls::WidgetTag(row);
        if (!row || tag == kTemplateRowTag || tag == kKeptRowTag) continue;
        auto* e = row->findChild<QLineEdit*>();
        // Rows go over in list order, those with empty text too, each with the row's tag string
        // beside it.
        rows.push_back({e ? e->text().toStdString() : std::string(), TagString(row).toStdString()});
    }
    const TQuoteStore store = list == TReasonList::Recommendation ? TQuoteStore::RPAR2_RecommendationReasons
                                                                   : TQuoteStore::RPAR2_ReplacementReasons;
    section4d::SaveReasons(*FQuote->Store(store), seq, list, rows);
}

// ---- page flow

bool TframeSection4DReplacements::ROAWanted() const { return FROAFieldsVisible && Checked("rbROA_Vextor"); }

// Asks with the lock and the option as they stand now, so it follows a choice made since
// InitializeFrame, which FIsRAR does not.
bool TframeSection4DReplacements::RarForcedForLife() const {
    if (!FQuote) return false;
    return TConfigReader::IsRARModeForced(
        Locked(), FQuote->Store(TQuoteStore::FullApplication)->Values(section4d::Key(Seq(), section4d::kUserOptionKey)));
}

// Shows the loading screen and runs the step after a delay, since work started at once would hold
// the main thread before the screen could be painted. The step is copied, so it must not capture
// the caller's locals by reference.
void TframeSection4DReplacements::Overlay(const std::string& message, bool waitAnimation, int delayMs,
                                          std::function<void()> step) {
    if (FShowLoadingScreen) FShowLoadingScreen(message, true, waitAnimation, true);
    TDelayedExecution::Execute(this, std::function<void()>([this, step] {
                                   step();
                                   if (FHideLoadingScreen) FHideLoadingScreen();
                               }),
                               delayMs);
}

// The confirmation's panel takes the height its text needs at the page's width.
void TframeSection4DReplacements::SizeAcceptRectangle(P page, const char* rectangle, const char* label) {
    QWidget* r = Control<QWidget>(rectangle);
    auto* l = Control<QLabel>(label);
    if (!r || !l) return;
    // A page not yet shown may not have its real width, so the stack's width less 48 serves as the
    // lower bound: with a content width of 640 and a stack of 900 it is 852.
    const int page_width = std::max(PageControls(page)->width(), tabs_->width() - 48);
    // Takes off margins and the tick box: 852 leaves 764 for the text. At least 100 is kept, as a
    // very small width would ask for an enormous height.
    const int available = std::max(100, page_width - 32 - 16 - 40);
    r->setFixedHeight(std::max(l->heightForWidth(available), l->sizeHint().height()) + 20);
}

void TframeSection4DReplacements::RarPreview() {
    // The form is filled from the quote and not from the controls, so the answers have to be saved
    // first.
    SaveForLife(Seq());
    THtmlDocument doc;
    // When the form cannot be made the panel is emptied, so no earlier life's form stays in it.
    // The page is shown either way.
    if (FQuote &&
        THTMLHelper::PopulateASISAHTML(doc, *FQuote, Seq(), TAcceptanceObjectType::cLife, RarForcedForLife()))
        htPanelASISA_->setHtml(QString::fromStdString(doc.Html()));
    else
        htPanelASISA_->clear();
    SizeAcceptRectangle(P::ASISAHTMLForm, "RectangleASISABrokerAccept", "lblchkBrokerAcceptASISA");
    Show(P::ASISAHTMLForm);
}

void TframeSection4DReplacements::ROAPreview() {
    // Saved first here too, since this handler also runs straight after another preview.
    SaveForLife(Seq());
    THtmlDocument doc;
    if (FQuote && THTMLHelper::PopulateROAHTML(doc, *FQuote, Seq(), TAcceptanceObjectType::cLife))
        htPanelROA_->setHtml(QString::fromStdString(doc.Html()));
    else
        htPanelROA_->clear();
    SizeAcceptRectangle(P::ROAHTMLForm, "RectangleROABrokerAccept", "lblchkBrokerAcceptROA");
    Show(P::ROAHTMLForm);
}

void TframeSection4DReplacements::BackToMain(QObject* sender) {
    if (FBackToMain) FBackToMain(sender);
}

void TframeSection4DReplacements::FirstPageBack(QObject* sender) {
    SaveForLife(Seq());
    BackToMain(sender);
}

void TframeSection4DReplacements::FirstPageNext(QObject* sender) {
    SaveForLife(Seq());
    // Existing cover and the ROA choice decide between the table page, the ROA form and the hub.
    // The answers are read from the controls, which agree with the store after the save above.
    switch (section4d::FirstPageNext(ComboYes("cbSection4DExistingInsurance"), ROAWanted())) {
        case P::InsuranceHistorySub: Show(P::InsuranceHistorySub); break;
        case P::ROAHTMLForm:
            Overlay("Loading ROA form...", true, 350, [this] {
                if (!FQuote) return;
                bool unpriced = false;
                {
                    TQuotePositionGuard guard(*FQuote);
                    if (auto* benefits = FQuote->Table(TQuoteTable::Benefits)) {
                        TMemTable& t = benefits->ClientDataSet();
                        // One benefit with a total premium of zero or less is enough; the scan
                        // stops there and the life is recalculated before the form is made.
                        for (t.First(); !t.Eof() && !unpriced; t.Next()) unpriced = FQuote->BenefitTotalPremium() <= 0;
                    }
                }
                if (unpriced) {
                    TQuotePositionGuard guard(*FQuote);
                    TKLumoraQuoteService service(*FQuote);
                    std::int16_t field = 0;
                    std::string level;
                    service.BenefitCalcsOfLife(field, level, true);
                }
                // Only a life's form is filled here; for another role player the page is shown
                // with its panel as it is.
                if (FRolePlayerType == TRolePlayerKind::cLife)
                    ROAPreview();
                else
                    Show(P::ROAHTMLForm);
            });
            break;
        default: BackToMain(sender); break;
    }
}

void TframeSection4DReplacements::TablePageBack() {
    SaveForLife(Seq());
    Show(P::ROA);
}

void TframeSection4DReplacements::ReadFSPFiles() {
    for (const auto& [name, file] : {std::pair{"txtSection4DReplacementFSPName", section4d::kFSPNameFile},
                                     std::pair{"txtSection4DReplacementFSPNumber", section4d::kFSPNumberFile}}) {
        QLineEdit* e = Edit(name);
        // The files only offer a default, so text already loaded or typed wins. A file that gives
        // no text leaves the edit empty.
        if (!e || !e->text().isEmpty()) continue;
        if (const std::optional<std::string> text = section4d::ReadFSPFile(PathJoin(Folders().sDBPath, file)))
            e->setText(QString::fromStdString(*text));
    }
}

// The files lie in the database folder under names without a life or quote, so what is entered
// here is offered wherever these fields are next empty.
void TframeSection4DReplacements::WriteFSPFiles() {
    section4d::WriteFSPFile(PathJoin(Folders().sDBPath, section4d::kFSPNameFile),
                            Edit("txtSection4DReplacementFSPName")->text().toStdString());
    section4d::WriteFSPFile(PathJoin(Folders().sDBPath, section4d::kFSPNumberFile),
                            Edit("txtSection4DReplacementFSPNumber")->text().toStdString());
}

void TframeSection4DReplacements::TablePageNext(QObject* sender) {
    SaveForLife(Seq());
    // Both routes start from this page: part 1 of the questionnaire on a RAR quote, the FSP page
    // otherwise.
    const P first = FIsRAR ? P::RARPart1 : P::FSPDetail;
    switch (section4d::TablePageNext(IsReplacement(), Checked("rbRPAR2_UserOptionVextor"), RarForcedForLife(),
                                     ROAWanted(), first)) {
        case P::ROAHTMLForm: Overlay("Loading ROA form...", false, 250, [this] { ROAPreview(); }); break;
        case P::Hub: BackToMain(sender); break;
        // The questionnaire opens at its first page. The FSP fields are filled beforehand on
        // either route, because Back from part 1 writes them to the files as well.
        default:
            ReadFSPFiles();
            Show(first);
            break;
    }
}

void TframeSection4DReplacements::FSPPageBack() {
    WriteFSPFiles();
    SaveForLife(Seq());
    Show(P::InsuranceHistorySub);
}

void TframeSection4DReplacements::FSPPageNext() {
    WriteFSPFiles();
    SaveForLife(Seq());
    // Goes through the pointer InitializeFrame set, so the frame has to be initialized before this
    // button is used.
    tabs_->setCurrentWidget(TabItemASISAForm);
}

void TframeSection4DReplacements::ASISAPageBack() {
    SaveForLife(Seq());
    tabs_->setCurrentWidget(TabItemFSPDetail);
}

void TframeSection4DReplacements::QuestionnaireNext() {
    // Counts the view when it is asked for, before the form is made, so a form that fails to fill
    // is counted too.
    TClientStats::Stats(TKActionType::mtInsuranceHistoryRPARView, -1, -1);
    Overlay("Loading RAR form...", false, 250, [this] { RarPreview(); });
}

void TframeSection4DReplacements::RarBack(P page) {
    // Part 1 stands where the FSP page does on the other route, so its Back does the same work:
    // files, save, then the table page.
    if (page == P::RARPart1) {
        FSPPageBack();
        return;
    }
    SaveForLife(Seq());
    Show(section4d::RarBack(page));
}

void TframeSection4DReplacements::RarNext(P page) {
    SaveForLife(Seq());
    // The last part leads to the preview, which saves again before it is made; the other parts
    // follow the page order kept outside this class.
    if (page == P::RARPart6_2) {
        QuestionnaireNext();
        return;
    }
    Show(section4d::RarNext(page));
}

void TframeSection4DReplacements::ASISAPreviewBack() {
    // The text is dropped on leaving, as the next visit makes the form anew from the answers of
    // that moment.
    htPanelASISA_->clear();
    tabs_->setCurrentWidget(TabItemASISAForm);
}

void TframeSection4DReplacements::ASISAPreviewNext(QObject* sender) {
    SaveForLife(Seq());
    htPanelASISA_->clear();
    // The two previews follow each other when the ROA is wanted; otherwise this was the last page
    // and control goes to the hub.
    if (ROAWanted())
        Overlay("Loading ROA form...", false, 250, [this] { ROAPreview(); });
    else
        BackToMain(sender);
}

void TframeSection4DReplacements::ROAPreviewBack() {
    htPanelROA_->clear();
    // Retraces the way here: the RAR preview if there was a replacement completed in the program,
    // else the table page if there is existing cover, else the first page.
    if (IsReplacement() && Checked("rbRPAR2_UserOptionVextor"))
        Overlay("Loading RAR form...", false, 250, [this] { RarPreview(); });
    else
        Show(ComboYes("cbSection4DExistingInsurance") ? P::InsuranceHistorySub : P::ROA);
}

void TframeSection4DReplacements::ROAPreviewNext(QObject* sender) {
    SaveForLife(Seq());
    htPanelROA_->clear();
    BackToMain(sender);
}

// ---- completion and locking

void TframeSection4DReplacements::Section4DDisableAllControls() {
    if (!FQuote) return;
    const std::uint8_t life = FQuote->GetLifeAssuredQuoteStatus(), quote = FQuote->GetQuoteStatus();
    // Any one of these life or quote states closes the section; in all others the method changes
    // nothing. It does not open controls again, which is left to a new populate.
    if (!(life == 3 || life == 4 || quote == 5 || quote == 6 || quote == 7)) return;
    std::vector<std::string> spare;
    // Except in quote state 6, the letters and numbers of the three replaced policies are spared
    // and keep the state they have, so a policy number can still be completed.
    if (quote != 6)
        for (int n = 1; n <= 3; ++n) {
            spare.push_back(section4d::ReplacedRow(n).Alpha);
            spare.push_back(section4d::ReplacedRow(n).PolicyNumber);
        }
    VSH::DisableAll(Control<QWidget>("ScrollBoxSection4D"), spare);
    for (const char* name : {"LayoutSection4DFSPQuestions", "VertScrollBoxASISAQuestions", "RectangleASISABrokerAccept",
                             "ScrollBox2", "RectangleROABrokerAccept"})
        if (QWidget* w = Control<QWidget>(name)) VSH::DisableAll(w);
    // These blocks belong to the questionnaire, so they are closed only when the quote takes that
    // route; a name that is not found is passed over.
    if (FIsRAR)
        for (const char* name : {"LayoutRPAR2_S1_Geninfo", "Layout58", "LayoutRPAR2_Part3_Q1", "LayoutRPAR2_Part3_Q2",
                                 "LayoutRPAR2_Part3_Q2_HeadingA", "VertScrollBoxRPAR2_Part4A",
                                 "VertScrollBoxRPAR2_Part4B", "VertScrollBoxPart5_FinAdvRemuneration",
                                 "VertScrollBoxRPAR2_Part6_1", "ScrollBox1"})
            if (QWidget* w = Control<QWidget>(name)) VSH::DisableAll(w);
}

}  // namespace vx::sections
