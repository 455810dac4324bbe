/*
 * Shows one life's medical questions as rows of widgets over a tree of question nodes, and writes
 * the answers back to the quote's store. Enter parses the tree, fills it from the store and builds
 * the rows; after that, answer handlers update a node first and then add or remove the detail rows
 * its flags call for. The rows are found through maps keyed by node address, so rows must be
 * deleted before the tree is. Detail texts live in the edits until a save copies them into the
 * nodes. Leaving forwards saves, then clears rows and tree, then calls the owner's callback.
 */
#include "application/sections/window/framesection4g.h"

#include <QCheckBox>
#include <QEvent>
#include <QResizeEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>

#include "app/controls/core/dateparts.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "foundation/clock.h"
#include "foundation/dialogservice.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx::sections {

using controls::TKCheckBox;
using controls::TKEdit;
using controls::TKRadioButton;
using section4g::TSection4GDataDescr;
using VSH = TValidationSectionHelpers;

namespace {

// fromStdString and toStdString both work in UTF-8, so text that passes through this pair
// unchanged comes back with the same characters.
QString Q4(const std::string& s) { return QString::fromStdString(s); }
std::string S4(const QString& s) { return s.toStdString(); }

// The width of each condition column but the detail, which takes what is left.
constexpr int kNumberColumn = 105;
constexpr int kDoctorColumn = 200;
constexpr int kTickColumn = 125;
constexpr int kSymptomsColumn = 120;

QLabel* HeaderLabel(QWidget* parent, const QString& text, int width) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet("color: #333333; font-weight: bold;");
    if (width > 0) l->setFixedWidth(width);
    return l;
}

// The limit applies to text set by code as well as to typing, so a longer stored value is cut when
// a row is filled. A width of 0 leaves the edit free to take the space its layout gives it.
TKEdit* RowEdit(QWidget* parent, const char* name, int maxLength, int width) {
    auto* e = new TKEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setToolTip(QString("At most %1 characters.").arg(maxLength));
    if (width > 0) e->setFixedWidth(width);
    return e;
}

// The missing-value mark of a row's edit while it must hold text.
void MarkWhileEmpty(QLineEdit* e, bool required) {
    // The starting state has to be set by hand, because textChanged reports later changes only. It
    // fires for changes made by code too, so clearing a required edit marks it again. Text of
    // blanks alone counts as empty.
    VSH::MarkObjectAsMissingValue(e, required && e->text().trimmed().isEmpty());
    if (!required) return;
    QObject::connect(e, &QLineEdit::textChanged, e,
                     [e] { VSH::MarkObjectAsMissingValue(e, e->text().trimmed().isEmpty()); });
}

// A column of width 0 gets stretch 1 and takes the remaining space; the others stay fixed. The row
// factories use the same constants in the same order, and headings and edits line up only while
// that holds.
QWidget* ListHeader(QWidget* parent, const std::vector<std::pair<QString, int>>& columns) {
    auto* h = new QWidget(parent);
    auto* l = new QHBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    for (const auto& [text, width] : columns) l->addWidget(HeaderLabel(h, text, width), width > 0 ? 0 : 1);
    return h;
}

}  // namespace

// Builds the fixed parts of both pages once. No question or detail row exists until Enter is
// called, so the row layouts start empty and are refilled for each life.
TframeSection4G::TframeSection4G(QWidget* parent) : QWidget(parent) {
    setObjectName("frameSection4G");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName("TabControlSection4GMedical");
    outer->addWidget(pages_);

    TSectionPage q = MakeSectionPage("TabItemSection4GMedicalQuestions",
                                     "Do you currently or have you suffered from any of the following?",
                                     "VertScrollBoxSection4GMedicalQuestions");
    questionsPage_ = q.Page;
    questionsBox_ = q.Content;
    // The questions are built while the page is hidden, before the box has its width:
    // they wrap again once the box is laid out at the width the adviser sees.
    questionsBox_->installEventFilter(this);
    // The content's parent is the widget whose width QuestionsWidth measures. It can change width
    // without this frame being resized, so resizeEvent alone would miss some of the cases where
    // the questions must wrap again.
    if (QWidget* viewport = questionsBox_->parentWidget()) viewport->installEventFilter(this);
    LayoutMedicalQuestions = new QVBoxLayout;
    LayoutMedicalQuestions->setContentsMargins(0, 0, 0, 0);
    LayoutMedicalQuestions->setSpacing(10);
    q.Rows->addLayout(LayoutMedicalQuestions);
    // The stretch comes after the row layout and takes up spare height, which keeps a short list
    // of questions at the top of the page.
    q.Rows->addStretch(1);
    connect(AddBarButton(q, "LayoutSection4GBack", "Back", false), &QPushButton::clicked, this,
            [this] { LayoutSection4GBackClick(); });
    connect(AddBarButton(q, "LayoutSection4GMedicalQuestionsNext", "Next", true), &QPushButton::clicked, this,
            [this] { LayoutSection4GMedicalQuestionsNextClick(); });
    pages_->addWidget(q.Page);

    TSectionPage c = MakeSectionPage("TabItemSection4GMedicalConditions", "Medical History",
                                     "VertScrollBoxSection4GMedicalConditions");
    conditionsPage_ = c.Page;
    conditionsViewport_ = c.ScrollBox;
    // Heading and rows share one container so that ResizeSection4GConditions can hide the whole
    // list at once when it has no rows. The second list below is built the same way.
    conditionsRect_ = new QWidget(c.Content);
    conditionsRect_->setObjectName("RectangleMedicalConditions");
    auto* cl = new QVBoxLayout(conditionsRect_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(ListHeader(conditionsRect_, {{"Question No.", kNumberColumn},
                                               {"Condition/impairment detail", 0},
                                               {"Doctor initial and surname", kDoctorColumn},
                                               {"On treatment", kTickColumn},
                                               {"Last symptoms", kSymptomsColumn},
                                               {"Fully recovered", kTickColumn}}));
    LayoutMedicalConditions = new QVBoxLayout;
    LayoutMedicalConditions->setContentsMargins(0, 0, 0, 0);
    cl->addLayout(LayoutMedicalConditions);
    c.Rows->addWidget(conditionsRect_);
    otherRect_ = new QWidget(c.Content);
    otherRect_->setObjectName("RectangleMedicalConditionsOther");
    auto* ol = new QVBoxLayout(otherRect_);
    ol->setContentsMargins(0, 12, 0, 0);
    ol->addWidget(ListHeader(otherRect_, {{"Question No.", kNumberColumn}, {"More information required", 0}}));
    LayoutMedicalConditionsOther = new QVBoxLayout;
    LayoutMedicalConditionsOther->setContentsMargins(0, 0, 0, 0);
    ol->addLayout(LayoutMedicalConditionsOther);
    c.Rows->addWidget(otherRect_);
    c.Rows->addStretch(1);
    connect(AddBarButton(c, "LayoutSection4GMedicalConditionsBack", "Back", false), &QPushButton::clicked, this,
            [this] { LayoutSection4GMedicalConditionsBackClick(); });
    connect(AddBarButton(c, "LayoutSection4GMedicalConditionNext", "Next", true), &QPushButton::clicked, this,
            [this] { LayoutSection4GMedicalConditionNextClick(); });
    pages_->addWidget(c.Page);
}

// Members are destroyed before the QWidget base deletes its children. Without this call the rows
// would outlive questions_, while their handlers still hold raw pointers to its nodes.
TframeSection4G::~TframeSection4G() {
    // The rows go before the tree their handlers point into.
    ClearSection4GQuestions();
}

// A linear search by question number, giving null when no row matches. The map is ordered by node
// address, so if two nodes shared a number, which row came back would not be predictable. The two
// lookups below work the same way.
QWidget* TframeSection4G::QuestionRow(const std::string& qno) const {
    for (const auto& [node, row] : questionRows_)
        if (node->questionNumber == qno) return row;
    return nullptr;
}
QWidget* TframeSection4G::ConditionRow(const std::string& qno) const {
    for (const auto& [node, row] : conditionRows_)
        if (node->questionNumber == qno) return row;
    return nullptr;
}
QWidget* TframeSection4G::OtherRow(const std::string& qno) const {
    for (const auto& [node, row] : otherRows_)
        if (node->questionNumber == qno) return row;
    return nullptr;
}

// The quote is kept as a plain pointer and not owned, so it must stay alive for as long as saves
// can happen. With a null quote the questions still appear, unanswered, and saving does nothing.
// Edits not yet saved from an earlier visit are dropped here.
void TframeSection4G::Enter(TKDesignerQuoteDataEntity* quote, const std::string& seq) {
    FQuote = quote;
    seq_ = seq;
    pages_->setCurrentWidget(questionsPage_);
    ClearSection4GQuestions();
    TStringList flat;
    questions_ = section4g::ReadAndParseJSONForMedicalView(section4g::MedicalQuestionsJSON(), flat);
    // The stored answers must be in the tree before the rows are built, since building reads each
    // node's value and selection to set the buttons and boxes.
    if (FQuote) section4g::PopulateSection4GFromDataEntity(questions_, *FQuote->Store(TQuoteStore::FullApplication), seq_);
    BuildSection4GQuestions();
}

void TframeSection4G::ClearSection4GConditionRows() {
    for (auto* rows : {&conditionRows_, &otherRows_}) {
        // Deleting a widget also takes it out of its parent and layout, so the map is all that is
        // left to clean up. Clearing it straight away leaves no dangling row pointers behind.
        for (auto& [node, row] : *rows) delete row;
        rows->clear();
    }
}

// Rows go first and the tree last: the map keys and the captured pointers in the rows' handlers
// refer to nodes that questions_ holds. Calling this twice does no harm, as the second call finds
// everything empty.
void TframeSection4G::ClearSection4GQuestions() {
    ClearSection4GConditionRows();
    for (auto& [node, row] : questionRows_) delete row;
    questionRows_.clear();
    questions_.clear();
}

void TframeSection4G::BuildSection4GQuestions() {
    // While this is set, AnswerChanged and SubQuestionChanged return at once. The setChecked calls
    // below still emit toggled, and without the flag each of them would run its handler in the
    // middle of the restore.
    building_ = true;
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        QWidget* row = MakeQuestionRow(*questions_[i], static_cast<int>(i));
        LayoutMedicalQuestions->addWidget(row);
        row->show();
        // The key is the node's own address, not its place in questions_. It stays valid until the
        // tree is cleared.
        questionRows_[questions_[i].get()] = row;
    }
    // What was stored shows its rows as the answers' handlers would.
    for (auto& q : questions_) {
        QWidget* row = questionRows_[q.get()];
        // A value that is neither 1 nor 0 leaves both buttons as they were made, so an unanswered
        // question does not look like a "No".
        if (q->Value == 1) row->findChild<QRadioButton*>("rbMedicalHeaderYes")->setChecked(true);
        if (q->Value == 0) row->findChild<QRadioButton*>("rbMedicalHeaderNo")->setChecked(true);
        QWidget* grid = row->findChild<QWidget*>("GridLayoutMedicalQuestions");
        if (grid) grid->setVisible(q->Value == 1);
        // A question without sub-questions has nothing to tick, so its own flags decide whether it
        // gets detail rows. Where there are sub-questions, the loop below restores the rows of the
        // selected ones.
        if (q->Value == 1 && q->ChildrenQuestions.empty()) {
            section4g::AnswerYes(*q);
            ShowRows(*q);
        }
        for (auto& s : q->ChildrenQuestions) {
            if (!s->Selected) continue;
            // All the sub-question boxes share one object name, so the right one is picked by the
            // questionNumber property that MakeQuestionRow stored on it.
            for (QCheckBox* box : row->findChildren<QCheckBox*>("chkSubmedicalQuestion"))
                if (box->property("questionNumber").toString() == Q4(s->questionNumber)) box->setChecked(true);
            section4g::TickSubQuestion(*q, *s);
            ShowRows(*s);
        }
    }
    building_ = false;
    WrapQuestions();
}

// Returns the row without adding it to the layout or the map; BuildSection4GQuestions does both.
// The handlers capture raw node pointers, so the row must not outlive the tree.
QWidget* TframeSection4G::MakeQuestionRow(TSection4GDataDescr& question, int index) {
    auto* row = new QWidget(questionsBox_);
    row->setObjectName(Q4("LayoutMedicalQuestion" + question.questionNumber));
    row->setProperty("styleName", "LayoutMedicalQuestionTemplate");
    row->setProperty("order", index);
    auto* v = new QVBoxLayout(row);
    v->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(row);
    header->setObjectName("LayoutMedicalHeaderTop");
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(header);
    label->setObjectName("lblMedicalHeader");
    // The unbroken text is kept as a property because WrapQuestions replaces the label's text with
    // a version broken into lines. Each new wrap starts from this copy, so old line breaks do not
    // pile up.
    label->setProperty("fullText", Q4(question.questionNumber + ". " + question.description));
    label->setText(label->property("fullText").toString());
    label->setStyleSheet("color: #333333; font-weight: bold;");
    h->addWidget(label, 1, Qt::AlignTop);
    auto* no = new TKRadioButton(header);
    no->setObjectName("rbMedicalHeaderNo");
    no->setText("No");
    no->SetGroupName(Q4(question.questionNumber));
    auto* yes = new TKRadioButton(header);
    yes->setObjectName("rbMedicalHeaderYes");
    yes->setText("Yes");
    yes->SetGroupName(Q4(question.questionNumber));
    h->addWidget(no, 0, Qt::AlignTop);
    h->addWidget(yes, 0, Qt::AlignTop);
    v->addWidget(header);
    TSection4GDataDescr* q = &question;
    // Changing the answer switches one button off and the other on, and both emit toggled. Acting
    // on the "on" signal alone handles each change once.
    connect(yes, &QRadioButton::toggled, this, [this, q](bool on) {
        if (on) AnswerChanged(*q, true);
    });
    connect(no, &QRadioButton::toggled, this, [this, q](bool on) {
        if (on) AnswerChanged(*q, false);
    });
    // Questions without sub-questions have no grid at all, which is why the code that looks it up
    // elsewhere tests for null.
    if (!question.ChildrenQuestions.empty()) {
        auto* grid = new QWidget(row);
        grid->setObjectName("GridLayoutMedicalQuestions");
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(24, 4, 0, 4);
        g->setHorizontalSpacing(12);
        for (auto& sub : question.ChildrenQuestions) {
            auto* item = new QWidget(grid);
            item->setObjectName("LayoutSubMedicalQuestion");
            auto* il = new QHBoxLayout(item);
            il->setContentsMargins(0, 0, 0, 0);
            auto* box = new TKCheckBox(item);
            box->setObjectName("chkSubmedicalQuestion");
            box->setText(Q4(sub->questionNumber + " " + sub->description));
            box->setProperty("questionNumber", Q4(sub->questionNumber));
            il->addWidget(box);
            TSection4GDataDescr* s = sub.get();
            connect(box, &QCheckBox::toggled, this, [this, q, s](bool on) { SubQuestionChanged(*q, *s, on); });
        }
        FlowGrid(grid);
        grid->hide();
        v->addWidget(grid);
    }
    return row;
}

// The width the adviser sees: the scroll box's viewport, not the box's content, which
// grows with whatever was laid out wider before and would keep the questions cut.
int TframeSection4G::QuestionsWidth() const {
    const QWidget* viewport = questionsBox_->parentWidget();
    return viewport ? viewport->width() : questionsBox_->width();
}

// Sub-questions in as many columns of their widest as the page holds, at least one.
void TframeSection4G::FlowGrid(QWidget* grid) {
    auto* g = static_cast<QGridLayout*>(grid->layout());
    const QList<QWidget*> items = grid->findChildren<QWidget*>("LayoutSubMedicalQuestion", Qt::FindDirectChildrenOnly);
    // Starting at 1 keeps the division below from dividing by zero, whatever the size hints are.
    int itemWidth = 1;
    for (QWidget* w : items) itemWidth = std::max(itemWidth, w->sizeHint().width() + g->horizontalSpacing());
    const int width = std::max(QuestionsWidth(), 600) - 32 - g->contentsMargins().left();
    const int columns = std::max(1, width / itemWidth);
    // Removing an item from the layout does not delete it; it stays a child of the grid and is
    // placed again at its new cell.
    for (QWidget* w : items) g->removeWidget(w);
    for (int j = 0; j < items.size(); ++j) g->addWidget(items[j], j / columns, j % columns);
}

void TframeSection4G::WrapQuestions() {
    // The width left for the text: a viewport of 900 gives 900 - 32 - 140 = 728, and anything
    // narrower than 600 gives 428.
    const int width = std::max(QuestionsWidth(), 600) - 32 - 140;
    for (auto& [node, row] : questionRows_) {
        auto* label = row->findChild<QLabel*>("lblMedicalHeader");
        label->setText(BreakIntoLines(label->property("fullText").toString(), label->fontMetrics(), width));
        if (QWidget* grid = row->findChild<QWidget*>("GridLayoutMedicalQuestions")) FlowGrid(grid);
    }
    // The box's minimum was worked out from the texts before they wrapped: work it out anew.
    LayoutMedicalQuestions->invalidate();
    if (questionsBox_->layout()) questionsBox_->layout()->invalidate();
}

void TframeSection4G::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    WrapQuestions();
}

// Runs when the user picks an answer. The node is updated before the rows, because ShowRows and
// RemoveRows decide by the node's flags and would act on the old answer otherwise.
void TframeSection4G::AnswerChanged(TSection4GDataDescr& question, bool yes) {
    if (building_) return;
    QWidget* row = questionRows_[&question];
    QWidget* grid = row ? row->findChild<QWidget*>("GridLayoutMedicalQuestions") : nullptr;
    if (yes) {
        section4g::AnswerYes(question);
        if (grid) grid->show();
        ShowRows(question);
        return;
    }
    // "No": every sub-question unticked and every row of the question gone.
    if (grid) {
        for (QCheckBox* box : grid->findChildren<QCheckBox*>("chkSubmedicalQuestion")) {
            // Without the blocker each box would call SubQuestionChanged as it is unticked.
            // AnswerNo below deals with the whole question in one step instead.
            const QSignalBlocker block(box);
            box->setChecked(false);
        }
        grid->hide();
    }
    section4g::AnswerNo(question);
    for (auto& s : question.ChildrenQuestions) RemoveRows(*s);
    RemoveRows(question);
}

void TframeSection4G::SubQuestionChanged(TSection4GDataDescr& question, TSection4GDataDescr& sub, bool ticked) {
    if (building_) return;
    if (ticked) {
        section4g::TickSubQuestion(question, sub);
        if (QWidget* row = questionRows_[&question]) {
            auto* yes = row->findChild<QRadioButton*>("rbMedicalHeaderYes");
            // Holds back AnswerChanged while "Yes" is set by code, as TickSubQuestion has already
            // updated the tree for this tick.
            const QSignalBlocker block(yes);
            yes->setChecked(true);
            if (QWidget* grid = row->findChild<QWidget*>("GridLayoutMedicalQuestions")) grid->show();
        }
        ShowRows(sub);
    } else {
        section4g::UntickSubQuestion(sub);
        RemoveRows(sub);
    }
}

// The rows the node's flags call for, made when missing.
void TframeSection4G::ShowRows(TSection4GDataDescr& node) {
    if (node.HasConditionRow && !conditionRows_.count(&node)) {
        QWidget* r = MakeConditionRow(node);
        LayoutMedicalConditions->addWidget(r);
        r->show();
        conditionRows_[&node] = r;
    }
    if (node.HasOtherRow && !otherRows_.count(&node)) {
        QWidget* r = MakeOtherRow(node);
        LayoutMedicalConditionsOther->addWidget(r);
        r->show();
        otherRows_[&node] = r;
    }
}

// Deletes a row only when the node's matching flag is off, so callers must update the node first.
// Each map is paired with its own flag, and a node can lose one row and keep the other.
void TframeSection4G::RemoveRows(TSection4GDataDescr& node) {
    for (auto* rows : {&conditionRows_, &otherRows_})
        if (auto it = rows->find(&node); it != rows->end() && !(rows == &conditionRows_ ? node.HasConditionRow
                                                                                         : node.HasOtherRow)) {
            delete it->second;
            rows->erase(it);
        }
}

QWidget* TframeSection4G::MakeConditionRow(TSection4GDataDescr& sub) {
    auto* row = new QWidget(conditionsRect_);
    row->setObjectName("MedicalConditionChild");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto* number = new QLabel(Q4(sub.questionNumber), row);
    number->setObjectName("lblMedicalConditionQuestionNumber");
    number->setFixedWidth(kNumberColumn);
    h->addWidget(number);
    auto* detail = new QWidget(row);
    detail->setObjectName("HeaderItemMediaclCondition");
    auto* dl = new QHBoxLayout(detail);
    dl->setContentsMargins(0, 0, 0, 0);
    TKEdit* condition = RowEdit(detail, "edtMedicalCondition", 80, 0);
    condition->setAccessibleName("Condition/impairment detail");
    // With no stored detail the edit starts with the sub-question's description, cut to 80
    // characters if longer. The next save then stores that text as the detail.
    condition->setText(Q4(sub.conditiondetail.empty() ? sub.description : sub.conditiondetail));
    dl->addWidget(condition);
    h->addWidget(detail, 1);
    TKEdit* doctor = RowEdit(row, "edtDoctorDetail", 50, kDoctorColumn);
    doctor->setText(Q4(sub.docterdetail));
    h->addWidget(doctor);
    auto* treatment = new TKCheckBox(row);
    treatment->setObjectName("chkOnTreatment");
    // The row's controls are named by their columns' headings.
    doctor->setAccessibleName("Doctor initial and surname");
    treatment->setAccessibleName("On treatment");
    treatment->setFixedWidth(kTickColumn);
    treatment->setChecked(sub.ontreatment);
    h->addWidget(treatment);
    // Seven characters hold a four-digit year, a separator and a two-digit month, such as 2023-05.
    TKEdit* symptoms = RowEdit(row, "edtLastSymptoms", 7, kSymptomsColumn);
    symptoms->setAccessibleName("Last symptoms");
    // Year and month as the short date form writes them.
    const std::string& form = FormatSettings().ShortDateFormat;
    symptoms->setPlaceholderText(QString::fromStdString(controls::DatePartPrompt(controls::TDatePart::Year, form) + "-" +
                                                        controls::DatePartPrompt(controls::TDatePart::Month, form)));
    // Digits and "-"; "/" and "\" too, which the date check reads as "-".
    symptoms->setValidator(new QRegularExpressionValidator(QRegularExpression(R"([0-9/\\-]*)"), symptoms));
    symptoms->setText(Q4(sub.lastsymptoms));
    // The filter recognises this edit by its object name, so the name here and the one in
    // eventFilter must stay the same.
    symptoms->installEventFilter(this);
    h->addWidget(symptoms);
    auto* recovered = new TKCheckBox(row);
    recovered->setObjectName("chkFullyRecovered");
    recovered->setAccessibleName("Fully recovered");
    recovered->setFixedWidth(kTickColumn);
    recovered->setChecked(sub.fullyrecovered);
    h->addWidget(recovered);
    // The marks come after the texts are set, so a row filled from the store does not open marked
    // as missing. The detail is always required; the other two depend on the node's optional
    // flags.
    MarkWhileEmpty(condition, true);
    MarkWhileEmpty(symptoms, !sub.treatmentDetailsOptional);
    MarkWhileEmpty(doctor, !sub.doctorDetailsOptional);
    return row;
}

QWidget* TframeSection4G::MakeOtherRow(TSection4GDataDescr& node) {
    auto* row = new QWidget(otherRect_);
    row->setObjectName("MedicalConditionOther");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto* number = new QLabel(Q4(node.questionNumber), row);
    number->setObjectName("lblMedicalConditionQuestionNumber");
    number->setFixedWidth(kNumberColumn);
    h->addWidget(number);
    auto* detail = new QWidget(row);
    detail->setObjectName("HeaderMedicalConditionOther");
    auto* dl = new QHBoxLayout(detail);
    dl->setContentsMargins(0, 0, 0, 0);
    TKEdit* other = RowEdit(detail, "edtMedicalConditionOther", 128, 0);
    other->setAccessibleName("More information required");
    other->setText(Q4(node.otherdetail));
    if (node.otherdetail.empty()) other->setPlaceholderText("More information required...");
    dl->addWidget(other);
    h->addWidget(detail, 1);
    MarkWhileEmpty(other, true);
    return row;
}

// The rows' texts into their nodes, which the store rules save.
void TframeSection4G::CollectRowTexts() {
    for (auto& [node, row] : conditionRows_) {
        // The map keys are const pointers, but the nodes belong to this frame's own non-const
        // tree, so writing through the cast is well defined. The edits are found by object name
        // and used without a null test: a name changed in a row factory must change here too.
        auto* n = const_cast<TSection4GDataDescr*>(node);
        n->conditiondetail = S4(row->findChild<QLineEdit*>("edtMedicalCondition")->text());
        n->docterdetail = S4(row->findChild<QLineEdit*>("edtDoctorDetail")->text());
        n->lastsymptoms = S4(row->findChild<QLineEdit*>("edtLastSymptoms")->text());
        n->ontreatment = row->findChild<QCheckBox*>("chkOnTreatment")->isChecked();
        n->fullyrecovered = row->findChild<QCheckBox*>("chkFullyRecovered")->isChecked();
    }
    for (auto& [node, row] : otherRows_)
        const_cast<TSection4GDataDescr*>(node)->otherdetail =
            S4(row->findChild<QLineEdit*>("edtMedicalConditionOther")->text());
}

void TframeSection4G::SaveSection4GToDataEntity() {
    // After leaving forwards the tree is empty until the next Enter. The guard keeps a save in
    // that state from passing an empty tree to the store rules.
    if (!FQuote || questions_.empty()) return;
    CollectRowTexts();
    section4g::SaveSection4GToDataEntity(questions_, *FQuote->Store(TQuoteStore::FullApplication), seq_);
}

bool TframeSection4G::HasSection4GConditionsToDetail() const {
    return section4g::HasSection4GConditionsToDetail(questions_);
}

// Hides a list together with its heading when it has no rows. It runs just before the page is
// shown, when the answers that decide the rows are settled.
void TframeSection4G::ResizeSection4GConditions() {
    conditionsRect_->setVisible(!conditionRows_.empty());
    otherRect_->setVisible(!otherRows_.empty());
}

// Rows and tree are kept after the save; Enter clears them when the page is next opened for a
// life.
void TframeSection4G::LayoutSection4GBackClick() {
    SaveSection4GToDataEntity();
    if (OnBack) OnBack();
}

void TframeSection4G::LayoutSection4GMedicalQuestionsNextClick() {
    SaveSection4GToDataEntity();
    if (HasSection4GConditionsToDetail()) {
        ResizeSection4GConditions();
        ShowSectionPage(pages_, conditionsPage_);
        return;
    }
    // With nothing to detail, the second page is skipped by taking the same way out as its own
    // "Next" button, which saves once more and clears.
    LayoutSection4GMedicalConditionNextClick();
}

// Nothing is saved here. The typed details stay in their rows while the page is hidden, and the
// next save collects them.
void TframeSection4G::LayoutSection4GMedicalConditionsBackClick() { ShowSectionPage(pages_, questionsPage_); }

void TframeSection4G::LayoutSection4GMedicalConditionNextClick() {
    // The save has to come before the clear, which deletes both the edits holding the details and
    // the tree they are copied into. The callback runs last, with the frame already reset to its
    // first page.
    SaveSection4GToDataEntity();
    ClearSection4GQuestions();
    pages_->setCurrentWidget(questionsPage_);
    if (OnForward) OnForward();
}

// An empty edit is accepted, so leaving the field blank never raises the warning. The trimmed text
// is used for the check alone; the edit keeps what was typed.
bool TframeSection4G::edtLastSymptomsExit(QLineEdit* edit) {
    const std::string text = Trim(S4(edit->text()));
    if (text.empty() || section4g::IsLastSymptomsDateValid(text, ClockNow())) return true;
    // Cleared before the message is shown, so if the edit loses focus again while the dialog is
    // open, the check finds it empty and no second warning appears.
    edit->clear();
    MessageDlg(section4g::kLastSymptomsRefused, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    return false;
}

bool TframeSection4G::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == questionsBox_ || watched == questionsBox_->parentWidget()) && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Wrapping changes the height of the box, which brings another resize event. Reacting to a
        // change of width alone stops that from setting off wrap after wrap.
        if (resize->size().width() != resize->oldSize().width()) WrapQuestions();
    }
    if (event->type() == QEvent::FocusOut && watched->objectName() == "edtLastSymptoms")
        edtLastSymptomsExit(static_cast<QLineEdit*>(watched));
    // The events are watched, not consumed: the base class decides the result, so a focus or
    // resize event handled above still goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vx::sections
