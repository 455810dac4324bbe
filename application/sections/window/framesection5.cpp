/*
 * Walks one life through the income questions on a stack of four pages and keeps the answers in
 * the quote. The introduction leads to part A or B, chosen from the self-employed answer, and from
 * there to part C or straight back to the hub. The buttons that leave parts A, B and C save the
 * page before moving on. Completion is worked out from the quote's store and not from the
 * controls, so what is on screen counts only once it has been saved. InitializeFrame has to run
 * first, since without a quote the loading and saving methods do nothing.
 */
#include "application/sections/window/framesection5.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <chrono>
#include <limits>

#include <ui_framesection5.h>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"

namespace vx::sections {

using controls::TEditType;
using controls::TKComboBox;
using controls::TKTMSFMXEdit;
using S5Page = section5::TPage;
using VSH = TValidationSectionHelpers;

namespace {

// The follow-up inputs that start disabled; the app.ini dependency rules enable them
// when their governing answer calls for them.
constexpr const char* kSection5Dependents[] = {
    "txtSection5AIncomeProtectorPaymentPeriod", "txtSection5BIncomeProtectorPaymentPeriod",
    "txtSection5APendingAdminDetails",          "txtSection5ACommisionPast12Months",
    "txtSection5AIncomeOtherSource",            "txtSection5AIncomeDecrease",
    "txtSection5BSickLeaveDetail",              "cbSection5BRetrenchmentAffected",
    "txtSection5BCommision",                    "txtSection5BOtherIncome",
    "txtSection5BIncomeDecreaseDetail",         "cbSection5ABusinessRights",
    "txtSection5BRetrenchmentDetail"};

// The edit's kind and limit come from the form's dynamic properties.
void ApplySection5EditKind(TKTMSFMXEdit* e) {
    // An absent property reads as an empty kind and a limit of 0, which gives a plain text edit
    // without a tooltip. Any kind other than "money" and "digits" ends up as text too.
    const QString kind = e->property("editKind").toString();
    const int limit = e->property("maxChars").toInt();
    if (kind == "money")
        e->SetEditType(TEditType::etMoney);
    else if (kind == "digits")
        e->SetEditType(TEditType::etNumeric);
    else
        e->SetEditType(TEditType::etString);
    e->SetMaxLength(limit);
    if (limit > 0) e->setToolTip(QString("At most %1 characters.").arg(limit));
}

// The steady clock is not moved by changes to the system time, so a measured span cannot come out
// negative.
int Section5ElapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

TFrameSection5::TFrameSection5(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TFrameSection5>()) {
    // Has to come first: everything below works on the widgets this call creates.
    ui_->setupUi(this);
    for (TKTMSFMXEdit* e : controls::OwnChildren<TKTMSFMXEdit>(this)) ApplySection5EditKind(e);
    // Index -1 means no item is chosen, so an untouched question does not look answered.
    for (TKComboBox* c : controls::OwnChildren<TKComboBox>(this)) c->setCurrentIndex(-1);
    // In the sheet, so that the program's default font leaves the titles as they are.
    for (QLabel* title : {ui_->lblTabItemSection5IntroTitle, ui_->lblTabItemSection5ATitle,
                          ui_->lblTabItemSection5BTitle, ui_->lblTabItemSection5CTitle})
        title->setStyleSheet("font-size: 20px; font-weight: bold; color: #333333;");
    for (QWidget* content : {ui_->ListBoxSection5Intro, ui_->ListBoxSection5A, ui_->ListBoxSection5B,
                             ui_->ListBoxSection5C}) {
        // A plain QWidget needs this attribute to paint a background from a style sheet. The
        // "#name" selector in the next statement keeps the white background to this widget, so its
        // children do not inherit it.
        content->setAttribute(Qt::WA_StyledBackground);
        content->setStyleSheet("#" + content->objectName() + " { background: #FFFFFF; }");
        for (QLabel* l : content->findChildren<QLabel*>()) {
            if (l->wordWrap()) {
                // The original text is kept because ResizeSection5 overwrites the label with a
                // version broken into lines. Only labels that wrapped in the form get the
                // property, and the others keep their text untouched at every size.
                l->setProperty("fullText", l->text());
                l->setWordWrap(false);
            }
            const QString look = l->property("styleLookup").toString();
            if (look == "bold" || look == "tableheader")
                l->setStyleSheet("color: #333333; font-weight: bold;");
            else if (look == "note")
                l->setStyleSheet("color: #666666; font-style: italic;");
            else
                l->setStyleSheet("color: #333333;");
        }
    }
    connect(ui_->LayoutSection5IntroBack, &QPushButton::clicked, this, [this] { LayoutSection5IntroBackClick(); });
    connect(ui_->LayoutSection5IntroNext, &QPushButton::clicked, this, [this] { LayoutSection5IntroNextClick(); });
    connect(ui_->LayoutSection5ABack, &QPushButton::clicked, this, [this] { LayoutSection5ABackClick(); });
    connect(ui_->LayoutSection5ANext, &QPushButton::clicked, this, [this] { LayoutSection5ANextClick(); });
    connect(ui_->LayoutSection5BBack, &QPushButton::clicked, this, [this] { LayoutSection5BBackClick(); });
    connect(ui_->LayoutSection5BNext, &QPushButton::clicked, this, [this] { LayoutSection5BNextClick(); });
    connect(ui_->LayoutSection5CBack, &QPushButton::clicked, this, [this] { LayoutSection5CBackClick(); });
    connect(ui_->LayoutSection5CBackToHome, &QPushButton::clicked, this,
            [this] { LayoutSection5CBackToHomeClick(); });
    // A stacked widget lays out only its current page, so a page that was hidden during a resize
    // can still have its lines broken for the old width. They are broken again when the page comes
    // into view. The signal comes only when the current page really changes.
    connect(ui_->TabControlSection5SubQuestions, &QStackedWidget::currentChanged, this, [this](int) {
        ResizeSection5();
        VSH::ScrollAllToTop(ui_->TabControlSection5SubQuestions->currentWidget());
    });
    // The filter lets the frame see these edits lose focus without subclassing them; eventFilter
    // then runs the percentage checks.
    ui_->txtSection5CBusinessTurnoverPerc->installEventFilter(this);
    ui_->txtSection5COverheadsPerc->installEventFilter(this);
}

// The edits outlive ui_, because the base destructor deletes child widgets only after the members
// are gone. eventFilter reads ui_, so the filters come off while it still exists.
TFrameSection5::~TFrameSection5() {
    ui_->txtSection5CBusinessTurnoverPerc->removeEventFilter(this);
    ui_->txtSection5COverheadsPerc->removeEventFilter(this);
}

QStackedWidget* TFrameSection5::Pages() const { return ui_->TabControlSection5SubQuestions; }

// ResizeSection5 casts the result to QScrollArea without a check, so every page has to return a
// scroll box here. The default branch serves the introduction.
QWidget* TFrameSection5::PageControls(S5Page page) const {
    switch (page) {
        case S5Page::A: return ui_->VertScrollBoxSection5A;
        case S5Page::B: return ui_->VertScrollBoxSection5B;
        case S5Page::C: return ui_->VertScrollBoxSection5C;
        default: return ui_->VertScrollBoxSection5Intro;
    }
}

// Names the life currently selected in the quote, not one remembered by the frame. Saves therefore
// follow the selection: selecting another life while a page is open changes where its answers go.
std::string TFrameSection5::Seq() const { return FQuote ? FQuote->LifeAssuredSeqNo() : std::string(); }

// The quote and the message list are kept as plain pointers that the frame does not own, so both
// must stay alive for as long as it is used.
void TFrameSection5::InitializeFrame(const TSectionFrameInit& init) {
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    ui_->cbSection5CReserved->setCurrentIndex(-1);
    Show(S5Page::Intro);
    for (S5Page p : {S5Page::A, S5Page::B, S5Page::C}) controls::FixTabOrder(PageControls(p));
    controls::TFMXFontChanger::SetDefaultFont(this);
}

// Resets the dependent inputs, selects the life and then loads parts A, B and C from the store.
// The selection stays in place afterwards, and later saves rely on it through Seq().
void TFrameSection5::PopulateIncomeFromDataEntity(const std::string& SeqNo) {
    if (!FQuote) return;
    ui_->cbSection5CReserved->setCurrentIndex(1);
    // Has to come before the loading below, or it would wipe the answers just loaded. Names with
    // no matching object are skipped.
    for (const char* name : kSection5Dependents)
        if (QObject* o = VSH::GetObjByName(this, name)) VSH::ClearAndDisableObject(o, false, false);
    ui_->cbSection5BRetrenchmentAffected->setCurrentIndex(-1);
    FQuote->SelectLifeAssured(SeqNo);
    VSH::LoadSection(*FQuote, PageControls(S5Page::A), SeqNo);
    VSH::LoadSection(*FQuote, PageControls(S5Page::B), SeqNo);
    VSH::LoadSection(*FQuote, PageControls(S5Page::C), SeqNo, {section5::kOverheadsMarker});
    // Part C has no entries among the dependents, so all of it is opened. This also lifts a lock
    // set earlier on that page, so Section5DisableAllControls has to be called after populating,
    // not before.
    VSH::EnableAll(PageControls(S5Page::C));
}

// Any value other than A, B or C shows the introduction. Changing the page triggers the
// currentChanged handler, which breaks the lines again and scrolls to the top; asking for the page
// already shown does neither.
void TFrameSection5::Show(S5Page page) {
    QWidget* target = ui_->TabItemSection5Intro;
    if (page == S5Page::A) target = ui_->TabItemSection5A;
    if (page == S5Page::B) target = ui_->TabItemSection5B;
    if (page == S5Page::C) target = ui_->TabItemSection5C;
    ui_->TabControlSection5SubQuestions->setCurrentWidget(target);
}

// Writes the page under the sequence number of the selected life, so it must run before anything
// moves the selection.
void TFrameSection5::SavePage(S5Page page) {
    if (FQuote) VSH::SaveSection(*FQuote, PageControls(page), Seq());
}

void TFrameSection5::BackToMain() {
    if (FBackToMain) FBackToMain(nullptr);
}

void TFrameSection5::LayoutSection5IntroBackClick() { BackToMain(); }

// There is nothing to save on the introduction. Without a quote an empty answer is passed on, and
// section5::AfterIntro still settles the page.
void TFrameSection5::LayoutSection5IntroNextClick() {
    Show(section5::AfterIntro(FQuote ? FQuote->LifeAssuredSelfEmployed() : std::string()));
}

void TFrameSection5::LayoutSection5ABackClick() {
    SavePage(S5Page::A);
    Show(S5Page::Intro);
}

void TFrameSection5::LayoutSection5BBackClick() {
    SavePage(S5Page::B);
    Show(S5Page::Intro);
}

// Common exit of parts A and B; the caller has already saved its own page. Part C follows only if
// the selected life has the overheads benefit, and a missing quote counts as not having it.
// Otherwise the way out is the one behind part C's home button, which saves part C's controls as
// well, although that page was not shown.
void TFrameSection5::AfterIncomePart() {
    if (section5::AfterIncomePart(FQuote && FQuote->HasBusinessOverheadprotector(Seq())) == S5Page::C)
        Show(S5Page::C);
    else
        LayoutSection5CBackToHomeClick();
}

void TFrameSection5::LayoutSection5ANextClick() {
    SavePage(S5Page::A);
    AfterIncomePart();
}

void TFrameSection5::LayoutSection5BNextClick() {
    SavePage(S5Page::B);
    AfterIncomePart();
}

// The previous page is worked out again from the self-employed answer instead of being remembered,
// so the way back follows the current answer.
void TFrameSection5::LayoutSection5CBackClick() {
    SavePage(S5Page::C);
    Show(section5::BeforeOverheads(FQuote ? FQuote->LifeAssuredSelfEmployed() : std::string()));
}

void TFrameSection5::LayoutSection5CBackToHomeClick() {
    SavePage(S5Page::C);
    BackToMain();
}

// Returns true if the text is accepted or no edit has that name. A refused value is cleared before
// the message opens, so a check that runs again while the dialog is up meets an empty field and
// not the refused text.
bool TFrameSection5::PercentageExit(const char* name, const char* refused) {
    auto* edit = findChild<TKTMSFMXEdit*>(name);
    if (!edit || section5::IsPercentageAccepted(edit->text().toStdString())) return true;
    edit->clear();
    MessageDlg(refused, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
    return false;
}

bool TFrameSection5::txtSection5CBusinessTurnoverPercExit() {
    return PercentageExit("txtSection5CBusinessTurnoverPerc", section5::kTurnoverPercentageRefused);
}

bool TFrameSection5::txtSection5COverheadsPercExit() {
    return PercentageExit("txtSection5COverheadsPerc", section5::kOverheadsPercentageRefused);
}

// The results of the checks are not used here: a refused value is cleared and reported, but focus
// still moves on. The event goes to the base class in either case, so the edit handles its own
// loss of focus as usual.
bool TFrameSection5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == ui_->txtSection5CBusinessTurnoverPerc) txtSection5CBusinessTurnoverPercExit();
        if (watched == ui_->txtSection5COverheadsPerc) txtSection5COverheadsPercExit();
    }
    return QWidget::eventFilter(watched, event);
}

// Checks the saved answers of one life against the required fields of the parts that apply to it.
// The result comes from the counts of unanswered and asked questions; pct is only handed to the
// helper. A life to which no part applies leaves both counts at 0 and gets the same result as a
// missing quote.
float TFrameSection5::PercentageIncomeComplete(const std::string& SeqNo) {
    if (!FQuote) return section5::IncomePercentage(0, 0);
    // Needed because the self-employed answer is read below without a sequence number, from the
    // selected life.
    FQuote->SelectLifeAssured(SeqNo);
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    TStringList scratch;
    // The helper needs a list to write to. Without a shared one its messages go to a local list
    // and are dropped on return.
    TStringList& messages = FSectionErrMsg ? *FSectionErrMsg : scratch;
    int unanswered = 0, questions = 0;
    float pct = 100;
    if (FQuote->HasLifeSection5Benefits(SeqNo, true)) {
        // Only one of the two income parts counts, so the unanswered questions of the part that
        // does not apply cannot lower the result.
        const bool partA = section5::CountedIncomePart(FQuote->LifeAssuredSelfEmployed()) == S5Page::A;
        VSH::VerifyRequiredFields(app, SeqNo, PageControls(partA ? S5Page::A : S5Page::B),
                                  TApplicationUIHelper::FindRequiredValues(partA ? "SECTION5A" : "SECTION5B", ""),
                                  unanswered, questions, pct, messages);
    }
    if (FQuote->HasBusinessOverheadprotector(SeqNo))
        VSH::VerifyRequiredFields(app, SeqNo, PageControls(S5Page::C), TApplicationUIHelper::FindRequiredValues("SECTION5C", ""),
                                  unanswered, questions, pct, messages);
    return section5::IncomePercentage(unanswered, questions);
}

float TFrameSection5::UpdateSection5IncomePercentages() {
    // Cleared before the checks below, so that messages of an earlier run do not remain when there
    // is no quote or no table.
    if (FSectionErrMsg) FSectionErrMsg->Clear();
    // NaN compares unequal to everything, itself included, so callers have to test for it with
    // isnan and not with ==.
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return std::numeric_limits<float>::quiet_NaN();
    // The sequence numbers are collected first because the second loop selects lives in the quote,
    // which would disturb a walk through the same table.
    std::vector<std::string> lives;
    {
        TQuotePositionGuard guard(*FQuote);
        TMemTable& t = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (t.First(); !t.Eof(); t.Next()) {
            const std::string seq = FQuote->LifeAssuredSeqNo();
            if (FQuote->DoesLifeAssuredHaveMainBenefits(seq, false) && FQuote->HasLifeSection5Benefits(seq, true))
                lives.push_back(seq);
        }
    }
    double total = 0;
    for (const std::string& seq : lives) {
        FQuote->SelectLifeAssured(seq);
        // The description heads the messages of this life and the empty entry after them separates
        // it from the next, so a life with nothing missing still leaves two entries.
        if (FSectionErrMsg) FSectionErrMsg->Add(FQuote->LifeAssuredDescription());
        const auto started = std::chrono::steady_clock::now();
        total += PercentageIncomeComplete(seq);
        LogMessage(Format("TFrameSection5.UpdateSection5IncomePercentages.PercentageIncomeComplete = %d ms",
                          {Section5ElapsedMs(started)}));
        if (FSectionErrMsg) FSectionErrMsg->Add("");
    }
    // Each life weighs the same, however many questions it has: lives at 50 and 100 give 150 / 2 =
    // 75. The empty case is split off to avoid dividing by zero.
    return lives.empty() ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(total / lives.size());
}

// Saves only the page on screen, since the buttons save parts A, B and C as they are left. On the
// introduction nothing is written.
void TFrameSection5::SaveToDataEntityAtAnyTime() {
    QWidget* shown = ui_->TabControlSection5SubQuestions->currentWidget();
    if (shown == ui_->TabItemSection5A) SavePage(S5Page::A);
    if (shown == ui_->TabItemSection5B) SavePage(S5Page::B);
    if (shown == ui_->TabItemSection5C) SavePage(S5Page::C);
}

// Only ever locks. With other statuses it returns and leaves the controls as they are, so it
// cannot be used to unlock them again.
void TFrameSection5::Section5DisableAllControls() {
    if (!FQuote) return;
    const std::uint8_t life = FQuote->GetLifeAssuredQuoteStatus(), quote = FQuote->GetQuoteStatus();
    if (!(life == 3 || life == 4 || quote == 5 || quote == 6 || quote == 7)) return;
    for (S5Page p : {S5Page::A, S5Page::B, S5Page::C}) VSH::DisableAll(PageControls(p));
}

// The tables' first columns take the width the others leave through their layouts'
// stretch. The questions are broken into lines here at the page's width rather than
// wrapped by their labels: a scroll box sizes rows of wrapping labels short and squeezes
// the tables below them.
void TFrameSection5::ResizeSection5() {
    for (S5Page p : {S5Page::Intro, S5Page::A, S5Page::B, S5Page::C}) {
        auto* scroll = static_cast<QScrollArea*>(PageControls(p));
        QWidget* content = scroll->widget();
        if (!content || !content->layout()) continue;
        const QMargins m = content->layout()->contentsMargins();
        // The room for text is the viewport less the side margins: 800 pixels with margins of 16
        // each leave 768. A page not yet laid out can come to zero or less and is skipped.
        const int width = scroll->viewport()->width() - m.left() - m.right();
        if (width <= 0) continue;
        for (QLabel* l : content->findChildren<QLabel*>()) {
            const QVariant full = l->property("fullText");
            // Starts from the full text each time. Breaking the text already shown would keep its
            // old line breaks when the page gets wider.
            if (full.isValid()) l->setText(BreakIntoLines(full.toString(), l->fontMetrics(), width));
        }
    }
}

void TFrameSection5::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeSection5();
}

}  // namespace vx::sections
