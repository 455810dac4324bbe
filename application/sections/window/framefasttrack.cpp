/*
 * Leads the adviser through four stacked pages: a notice, the individual statements, the health
 * assessment and a verdict. InitializeFrame supplies the quote and the frame type, which decides
 * the starting page and how an evaluation ends. Answers live in the quote's stores as lines per
 * life; the controls are filled from them when the completion percentage is computed and written
 * back when the adviser moves on. EvaluateFastTrack saves both pages, asks the rules about the
 * quote and records the outcome, and FBackToMain hands control back to the host.
 */
#include "application/sections/window/framefasttrack.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "app/controls/window/windowutils.h"
#include "application/sections/core/fasttrack.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"
#include "services/clientstats.h"

namespace vx::sections {

using namespace controls;
namespace ft = fasttrackform;

namespace {

constexpr const char* kFalloutWarning = "Your selection is disqualifying you from Fast track underwriting process";

QWidget* Panel(QWidget* parent, const QString& name, const QString& border) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    // The #name selector keeps the border on the panel itself; a rule without it would also frame
    // the labels inside.
    w->setStyleSheet(QString("#%1 { background: #FFFFFF; border: 2px solid %2; border-radius: 8px; }").arg(name, border));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(16, 12, 16, 12);
    return w;
}

QLabel* Bold(QWidget* parent, const QString& text, int px) {
    auto* l = MakeQuestionLabel(parent, text);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The list of a page: the scroll box's content renamed to the list's name.
void NameList(TSectionPage& p, const QString& name) {
    p.Content->setObjectName(name);
    p.Content->setStyleSheet("#" + name + " { background: #FFFFFF; }");
}

}  // namespace

TframeFastTrack::TframeFastTrack(QWidget* parent) : QWidget(parent) {
    setObjectName("frameFastTrack1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName("TabControlFastTrack");
    layout->addWidget(tabs_, 1);
    skipBar_ = new QWidget(this);
    skipBar_->setObjectName("LayoutSkipfastTrack");
    auto* bar = new QHBoxLayout(skipBar_);
    bar->setContentsMargins(24, 0, 24, 12);
    auto* skip = new QPushButton("Skip Fast track", skipBar_);
    skip->setObjectName("btnSkipFastTrack");
    auto* cont = new QPushButton("Continue", skipBar_);
    cont->setObjectName("btnContinue");
    for (QPushButton* b : {skip, cont}) {
        b->setMinimumWidth(140);
        b->setCursor(Qt::PointingHandCursor);
        SetStyleLookup(b, "CorvaneRedButton");
    }
    bar->addWidget(skip);
    bar->addStretch(1);
    bar->addWidget(cont);
    layout->addWidget(skipBar_);
    connect(skip, &QPushButton::clicked, this, [this] { btnSkipFastTrackClick(); });
    connect(cont, &QPushButton::clicked, this, [this] { btnContinueClick(); });

    // However the page changes, the skip bar belongs to the first-time notice only.
    connect(tabs_, &QStackedWidget::currentChanged, this, [this] { UpdateSkipBar(); });
    // Adding the first page to an empty QStackedWidget makes it current and fires the handler
    // connected above. The skip bar must therefore exist by now, and BuildNotice sets notice_
    // before it adds the page.
    BuildNotice();
    BuildIndividual();
    BuildHealth();
    BuildVerdict();
    ShowPage(notice_);
}

void TframeFastTrack::BuildNotice() {
    TSectionPage p = MakeSectionPage("TabItemFastTrackNotification", "Fast track notice", "");
    notice_ = p.Page;
    tabs_->addWidget(notice_);
    p.Rows->addWidget(Bold(p.Content, "Section 4G - Medical conditions", 15));
    // Header and footer stay empty until ShortInitializeFrame fills them, because their text
    // depends on the life assured.
    header_ = MakeQuestionLabel(p.Content, {}, "lblFastTrackQualifyHeader");
    p.Rows->addWidget(header_);
    for (const char* b : {"is also the premium payer; and", "is not replacing a policy; and",
                          "agrees to all the Fast track statements."})
        p.Rows->addWidget(MakeQuestionLabel(p.Content, QString("\u2022  ") + b));
    p.Rows->addWidget(MakeQuestionLabel(p.Content, "We guarantee to accept the case at standard rates if"));
    for (const char* b : {"their HIV test is negative, and", "all provided information is accurate."})
        p.Rows->addWidget(MakeQuestionLabel(p.Content, QString("\u2022  ") + b));
    footer_ = MakeQuestionLabel(p.Content, {}, "lblFastTrackQualifyFooter");
    p.Rows->addWidget(footer_);
    p.Rows->addStretch(1);
    // The notice has no buttons of its own; the skip bar below the stack serves it.
    p.Bar->hide();
}

void TframeFastTrack::BuildIndividual() {
    TSectionPage p = MakeSectionPage("TabItemSection4FTIndividualQuestions", "Individual questions", "");
    individual_ = p.Page;
    tabs_->addWidget(individual_);
    NameList(p, "ListBoxIndividualQuestions");
    individualList_ = p.Content;
    for (const ft::TStatement& s : ft::kIndividualStatements) {
        // The aviation heading belongs above the gliding statement, so it is inserted when the
        // loop reaches that control.
        if (std::string_view(s.Control) == "cbIndvQuestionGliding")
            p.Rows->addWidget(Bold(p.Content, ft::kAviationHeading, 13));
        auto* item = new QWidget(p.Content);
        item->setObjectName(QString("li") + s.Control);
        auto* l = new QVBoxLayout(item);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(MakeQuestionLabel(item, QString::fromUtf8(s.Text)));
        // These combos get no hint: the individual answers are loaded and saved by control name,
        // unlike the health answers, which are matched by hint.
        l->addWidget(MakeCombo(item, s.Control, {ft::kDisagreeAgree[0], ft::kDisagreeAgree[1]}, {}));
        p.Rows->addWidget(item);
    }
    auto* warning = MakeQuestionLabel(p.Content, kFalloutWarning, "lblFastTrackFalloutWarningIndv");
    warning->setStyleSheet("color: #E11B22;");
    p.Rows->addWidget(warning);
    p.Rows->addStretch(1);
    connect(AddBarButton(p, "LayoutIndividualBack", "Back", false), &QPushButton::clicked, this,
            [this] { IndividualBackClick(); });
    connect(AddBarButton(p, "LayoutIndividualNext", "Next", true), &QPushButton::clicked, this,
            [this] { IndividualNextClick(); });
}

void TframeFastTrack::BuildHealth() {
    TSectionPage p = MakeSectionPage("TabItemSection4FTMedicalUnderWriting", "Health assessment", "");
    health_ = p.Page;
    tabs_->addWidget(health_);
    NameList(p, "ListBoxMedicalUnderWriting");
    healthList_ = p.Content;

    auto* bmi = new QWidget(p.Content);
    bmi->setObjectName("liBMI");
    auto* bl = new QVBoxLayout(bmi);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(MakeQuestionLabel(bmi, "Body mass index (BMI)"));
    auto* row = new QHBoxLayout;
    txtBMIHeigth_ = MakeEdit(bmi, "txtBMIHeigth", section4form::TKind::Digits, 3, "cm", {});
    txtBMIWeigth_ = MakeEdit(bmi, "txtBMIWeigth", section4form::TKind::Digits, 3, "kg", {});
    lblBMITotal_ = MakeQuestionLabel(bmi, {}, "lblBMITotal");
    lblBMITotal_->setMinimumWidth(140);
    row->addWidget(txtBMIHeigth_);
    row->addWidget(txtBMIWeigth_);
    row->addWidget(lblBMITotal_);
    row->addStretch(1);
    bl->addLayout(row);
    p.Rows->addWidget(bmi);
    for (TKTMSFMXEdit* e : {txtBMIHeigth_, txtBMIWeigth_}) {
        e->installEventFilter(this);
        // Emptying either field removes the total at once, without waiting for the focus to leave.
        // A new total is worked out only in txtBMIExit, so half-typed numbers never reach the
        // quote.
        e->SetOnChangeTracking([this](QObject*) {
            if (txtBMIHeigth_->text().isEmpty() || txtBMIWeigth_->text().isEmpty()) lblBMITotal_->clear();
        });
    }

    for (const ft::TStatement& s : ft::kHealthStatements) {
        auto* item = new QWidget(p.Content);
        // This one item gets its own name and a pointer, because PopulateMedicalFromDataEntity
        // shows or hides it depending on the life's disability cover.
        const bool bone = std::string_view(s.Control) == "cbSection4FTBONE";
        item->setObjectName(bone ? QString(ft::kDisabilityItem) : QString("li") + s.Control);
        auto* l = new QVBoxLayout(item);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(MakeQuestionLabel(item, QString::fromUtf8(s.Text)));
        // The statement's key becomes the combo's hint. SaveMedicalToDataEntity writes its line
        // under the same key and PopulateMedicalFromDataEntity finds the combo by it, so the two
        // must stay equal.
        l->addWidget(MakeCombo(item, s.Control, {ft::kDisagreeAgree[0], ft::kDisagreeAgree[1]}, s.Key));
        p.Rows->addWidget(item);
        if (bone) disabilityItem_ = item;
    }
    p.Rows->addWidget(Bold(p.Content, ft::kConsumptionHeading, 15));
    for (const ft::THabit& h : ft::kHabits) {
        auto* item = new QWidget(p.Content);
        item->setObjectName(QString("li") + h.Control);
        auto* l = new QVBoxLayout(item);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(MakeQuestionLabel(item, QString::fromUtf8(h.Text)));
        l->addWidget(MakeCombo(item, h.Control, std::vector<std::string>(h.Items.begin(), h.Items.end()), h.Hint));
        p.Rows->addWidget(item);
    }
    Combo("cbSmokingHabit")->SetOnChange([this](QObject*) { SmokingChange(); });
    auto* warning = MakeQuestionLabel(p.Content, kFalloutWarning, "lblFastTrackFalloutWarningHealth");
    warning->setStyleSheet("color: #E11B22;");
    p.Rows->addWidget(warning);
    p.Rows->addStretch(1);
    connect(AddBarButton(p, "LayoutMedicalBack", "Back", false), &QPushButton::clicked, this,
            [this] { MedicalBackClick(); });
    connect(AddBarButton(p, "LayoutMedicalNext", "Next", true), &QPushButton::clicked, this,
            [this] { MedicalNextClick(); });
}

void TframeFastTrack::BuildVerdict() {
    TSectionPage p = MakeSectionPage("TabItemFastTrackFinalMessage", "Fast track final message", "");
    verdict_ = p.Page;
    tabs_->addWidget(verdict_);
    rectErrors_ = Panel(p.Content, "RectangleErrors", "#E11B22");
    htLabelErrors_ = MakeQuestionLabel(rectErrors_, {}, "HtLabelErrors");
    htLabelErrors_->setTextFormat(Qt::RichText);
    rectErrors_->layout()->addWidget(htLabelErrors_);
    rectNotOK_ = Panel(p.Content, "RectangleFastTrackNotOK", "#E11B22");
    rectNotOK_->layout()->addWidget(Bold(rectNotOK_, "The life assured does not qualify for the Fast track underwriting.", 15));
    rectNotOK_->layout()->addWidget(
        MakeQuestionLabel(rectNotOK_, "To continue with this application please complete all the underwriting questions."));
    rectOK_ = Panel(p.Content, "RectangleFastTrackOK", "#003366");
    rectOK_->layout()->addWidget(Bold(rectOK_, "The life assured qualifies for Fast track underwriting.", 15));
    rectOK_->layout()->addWidget(MakeQuestionLabel(
        rectOK_, "You can now continue with the application. Changing any of the underwriting questions beyond this "
                 "point will result in a full underwriting process."));
    // All three panels start hidden; EvaluateFastTrack shows exactly one of them before it opens
    // this page.
    for (QWidget* w : {rectErrors_, rectNotOK_, rectOK_}) {
        p.Rows->addWidget(w);
        w->hide();
    }
    p.Rows->addStretch(1);
    connect(AddBarButton(p, "LayoutFinalBack", "Back", false), &QPushButton::clicked, this, [this] { FinalBackClick(); });
    connect(AddBarButton(p, "btnContinueWithApplication", "Continue with application", true), &QPushButton::clicked,
            this, [this] { ContinueWithApplicationClick(); });
}

// The skip bar is refreshed here as well, since QStackedWidget sends no currentChanged when the
// page is already the current one, while the frame type may have changed.
void TframeFastTrack::ShowPage(QWidget* page) {
    tabs_->setCurrentWidget(page);
    UpdateSkipBar();
}

void TframeFastTrack::UpdateSkipBar() {
    skipBar_->setVisible(tabs_->currentWidget() == notice_ && FFastTrackFrameType == TFastTrackFrameType::ftFirstTime);
}

std::string TframeFastTrack::Seq() const { return FQuote ? FQuote->LifeAssuredSeqNo() : std::string(); }

// Searches the whole frame by object name, so control names must be unique across the pages. The
// result is null when no combo has the name or it is of another class, and most callers use it
// unchecked: a renamed control must be renamed in the statement tables too.
TKComboBox* TframeFastTrack::Combo(const char* name) const {
    return dynamic_cast<TKComboBox*>(findChild<QComboBox*>(name));
}

bool TframeFastTrack::ShowsIndividualQuestions() const { return tabs_->currentWidget() == individual_; }
bool TframeFastTrack::ShowsHealthAssessment() const { return tabs_->currentWidget() == health_; }

void TframeFastTrack::InitializeFrame(const TSectionFrameInit& init) {
    LogMessage("TframeFastTrack.InitializeFrame Start");
    // While this flag is set SmokingChange ignores changes, so filling the controls from code
    // raises no warning.
    FInitializing = true;
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    FFastTrackFrameType = init.FrameType;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    for (const char* w : {"lblFastTrackFalloutWarningIndv", "lblFastTrackFalloutWarningHealth"})
        if (auto* l = findChild<QLabel*>(w)) l->hide();
    ShortInitializeFrame();
    FixTabOrder(individualList_);
    FixTabOrder(healthList_);
    FInitializing = false;
}

// Only picks the starting page and, for the first-time type, words the notice. The answers are not
// loaded here; that happens in Section4FTComplete.
void TframeFastTrack::ShortInitializeFrame() {
    if (FFastTrackFrameType == TFastTrackFrameType::ftFirstTime) {
        if (FQuote && FQuote->Table(TQuoteTable::LifeAssureds)) {
            const std::string life = FQuote->LifeAssuredDescription();
            header_->setText(QString::fromStdString(ft::NoticeHeader(life, FQuote->LifeAssuredGender())));
            footer_->setText(QString::fromStdString(ft::NoticeFooter(life)));
        }
        ShowPage(notice_);
    } else {
        ShowPage(individual_);
    }
}

float TframeFastTrack::UpdatePercentages() {
    // Section4FTComplete only appends its messages, so the list is emptied here to keep repeated
    // calls from piling them up. PercentageComplete leaves the list as it is.
    if (FSectionErrMsg) FSectionErrMsg->Clear();
    return Section4FTComplete();
}

float TframeFastTrack::PercentageComplete(const std::string& SeqNo, TRolePlayerKind) {
    // The quote stays on this life after the call, and the later loads and saves use whichever
    // life is selected.
    if (FQuote) FQuote->SelectLifeAssured(SeqNo);
    return Section4FTComplete();
}

void TframeFastTrack::PopulateIndividualQuestionsFromDataEntity() {
    // The reset comes ahead of both early returns, so a life without stored lines does not keep
    // the answers of the one shown before.
    TValidationSectionHelpers::ResetAllComponents(individualList_);
    if (!FQuote) return;
    const TStringList* store = FQuote->Store(TQuoteStore::FastTrackIndividualQuestions);
    if (!store || store->Empty()) return;
    const std::string seq = Seq();
    for (const ft::TStatement& s : ft::kIndividualStatements) {
        const std::string value = Trim(store->Values(ft::IndividualKey(s, seq)));
        if (!value.empty()) TValidationSectionHelpers::SetKComboBoxAnswer(Combo(s.Control), value);
    }
}

void TframeFastTrack::PopulateMedicalFromDataEntity() {
    TValidationSectionHelpers::ResetAllComponents(healthList_);
    if (!FQuote) return;
    // Must be set before the open questions are counted, because Section4FTComplete counts only
    // combos that are visible within the list.
    disabilityItem_->setVisible(TFastTrackHelper::HasFastTrackDisability(*FQuote));
    lblBMITotal_->clear();
    if (FQuote->LifeAssuredHeight() > 0)
        txtBMIHeigth_->setText(QString::number(std::lround(FQuote->LifeAssuredHeight() * 100)));
    if (FQuote->LifeAssuredWeight() > 0) txtBMIWeigth_->setText(QString::number(std::lround(FQuote->LifeAssuredWeight())));
    // Setting the text from code causes no focus-out, so the total is worked out by calling the
    // handler directly.
    txtBMIExit(txtBMIHeigth_);

    std::vector<TKComboBox*> hinted;
    // Gathers the combos that carry a hint and clears them. An index of -1 also marks a combo as
    // not yet filled for the loop below.
    for (TKComboBox* c : OwnChildren<TKComboBox>(healthList_))
        if (!ControlHint(c).isEmpty()) {
            c->setCurrentIndex(-1);
            hinted.push_back(c);
        }
    const std::string seq = Seq();
    const TStringList* store = FQuote->Store(TQuoteStore::FastTrackMedicalQuestions);
    for (int i = 0; store && i < store->Count(); ++i) {
        const auto answer = ft::ReadHealthLine(store->Names(i), store->ValueFromIndex(i), seq);
        // Lines that yield no answer for this life are passed over.
        if (!answer) continue;
        for (TKComboBox* c : hinted) {
            // A combo that already has an item is skipped, so when a key occurs twice in the store
            // the first line that gave an item wins.
            if (ControlHint(c).toStdString() != answer->Key || c->currentIndex() >= 0) continue;
            std::vector<std::string> items;
            for (int k = 0; k < c->count(); ++k) items.push_back(c->itemText(k).toStdString());
            FInitializing = true;
            c->setCurrentIndex(ft::ItemForStoredValue(items, answer->Value));
            FInitializing = false;
        }
    }
    TKComboBox* smoking = Combo("cbSmokingHabit");
    // A life recorded as not using tobacco gets the first smoking item whatever the store says,
    // and the combo is locked so that the answer cannot contradict the quote. Any other record
    // leaves it open for editing.
    if (UpperCase(FQuote->LifeAssuredUsedTobacco()) == "NO") {
        FInitializing = true;
        smoking->setCurrentIndex(0);
        FInitializing = false;
        smoking->SetEnabled(false);
    } else {
        smoking->SetEnabled(true);
    }
}

void TframeFastTrack::SaveIndividualQuestionsToDataEntity() {
    if (!FQuote) return;
    TStringList* store = FQuote->Store(TQuoteStore::FastTrackIndividualQuestions);
    if (!store) return;
    ft::TIndividualAnswers answers;
    // The answers are placed by position, so entry i belongs to statement i of
    // kIndividualStatements; IndividualLines relies on that same order.
    for (std::size_t i = 0; i < ft::kIndividualStatements.size(); ++i)
        answers[i] = TValidationSectionHelpers::GetMComboBoxAnswer(Combo(ft::kIndividualStatements[i].Control));
    const std::string seq = Seq();
    ft::ReplaceLinesOfLife(*store, seq, ft::IndividualLines(seq, answers));
}

// Builds one line for each health statement and each habit, including unanswered ones, and swaps
// them for this life's old lines in one go. The height and weight are not among them; txtBMIExit
// writes those to the quote.
void TframeFastTrack::SaveMedicalToDataEntity() {
    if (!FQuote) return;
    TStringList* store = FQuote->Store(TQuoteStore::FastTrackMedicalQuestions);
    if (!store) return;
    const std::string seq = Seq();
    std::vector<std::string> lines;
    auto add = [&](const char* control, const char* hint) {
        lines.push_back(ft::HealthLine(hint, seq, TValidationSectionHelpers::GetMComboBoxAnswer(Combo(control))));
    };
    for (const ft::TStatement& s : ft::kHealthStatements) add(s.Control, s.Key);
    for (const ft::THabit& h : ft::kHabits) add(h.Control, h.Hint);
    ft::ReplaceLinesOfLife(*store, seq, lines);
}

bool TframeFastTrack::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == txtBMIHeigth_ || watched == txtBMIWeigth_))
        txtBMIExit(watched);
    // The event is passed on, so the edit still does its own focus-out handling.
    return QWidget::eventFilter(watched, event);
}

void TframeFastTrack::txtBMIExit(QObject* Sender) {
    if (Sender != txtBMIHeigth_ && Sender != txtBMIWeigth_) return;
    // The total doubles as the sign that the BMI is complete. It is cleared first, so each early
    // return below leaves it empty, and it is filled only after both values were accepted and
    // stored.
    lblBMITotal_->clear();
    if (txtBMIHeigth_->text().isEmpty() || txtBMIWeigth_->text().isEmpty()) return;
    const int h = ft::ReadMeasurement(txtBMIHeigth_->text().toStdString());
    const int w = ft::ReadMeasurement(txtBMIWeigth_->text().toStdString());
    // A negative reading means the text gave no usable number, so that field is emptied. A number
    // that is merely out of range stays in place for the adviser to correct, but is not stored.
    if (h < 0) txtBMIHeigth_->clear();
    if (w < 0) txtBMIWeigth_->clear();
    if (!ft::IsHeightValid(h) || !ft::IsWeightValid(w) || !FQuote) return;
    // Back from centimetres to metres: 180 typed with 81 stores 1.8 and 81. Dividing by 100.0
    // matters, as integer division would store 1.
    FQuote->SetLifeAssuredHeight(h / 100.0);
    FQuote->SetLifeAssuredWeight(w);
    lblBMITotal_->setText(QString::fromStdString(ft::BMIText(ft::BodyMassIndex(h, w))));
}

bool TframeFastTrack::IsBMIComplete() {
    // Works the total out afresh, as the fields may have changed since the last focus-out. As a
    // side effect valid values are written to the quote.
    txtBMIExit(txtBMIHeigth_);
    return !lblBMITotal_->text().isEmpty();
}

void TframeFastTrack::SmokingChange() {
    if (FInitializing || !FQuote) return;
    TKComboBox* smoking = Combo("cbSmokingHabit");
    // Only one contradiction is handled: the quote says the life uses tobacco and the first item
    // was chosen. The choice is moved to the second item and the adviser is told why.
    if (FQuote->LifeAssuredUsedTobacco() != "Yes" || smoking->currentIndex() != 0) return;
    // Changing the index calls this handler again; the flag makes that inner call return at once.
    FInitializing = true;
    smoking->setCurrentIndex(1);
    FInitializing = false;
    AppMessageDlg(ft::kSmokerMessage, TMsgDlgType::mtWarning);
}

// Sums up a page's combos. visibleOnly narrows the unanswered check alone: a "D" counts even in a
// hidden item.
ft::TPageState TframeFastTrack::StateOf(QWidget* list, bool visibleOnly) const {
    ft::TPageState s;
    for (TKComboBox* c : OwnChildren<TKComboBox>(list)) {
        const std::string answer = TValidationSectionHelpers::GetMComboBoxAnswer(c);
        if (answer == "D") s.AnyDisagree = true;
        // isVisibleTo asks whether the combo would show if the list did. A plain isVisible would
        // be false for every combo while another page is in front.
        if (c->currentIndex() < 0 && (!visibleOnly || c->isVisibleTo(list))) s.AnyUnanswered = true;
    }
    return s;
}

void TframeFastTrack::btnContinueClick() {
    TValidationSectionHelpers::ScrollAllToTop(individual_);
    ShowPage(individual_);
}

void TframeFastTrack::btnSkipFastTrackClick() {
    MessageDlg(ft::kSkipQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0, [this](int r) { OnSkipFastTrack(r); });
}

// Saves first, so the answers survive leaving the page. The way back depends on how the frame was
// entered: to the notice on a first visit, otherwise out to the host.
void TframeFastTrack::IndividualBackClick() {
    SaveIndividualQuestionsToDataEntity();
    if (FFastTrackFrameType == TFastTrackFrameType::ftFirstTime)
        ShowPage(notice_);
    else if (FBackToMain)
        FBackToMain(this);
}

void TframeFastTrack::IndividualNextClick() {
    // Remembered so that Back on the verdict returns here, and so that EvaluateFastTrack knows
    // which page asked.
    FSourceTabItem = individual_;
    SaveIndividualQuestionsToDataEntity();
    const ft::TPageState s = StateOf(individualList_, true);
    // One disagreement or one open visible statement already decides the matter, so the health
    // page is skipped and the verdict comes straight away.
    if (!s.AnyUnanswered && !s.AnyDisagree) {
        TValidationSectionHelpers::ScrollAllToTop(health_);
        ShowPage(health_);
    } else {
        EvaluateFastTrack();
    }
}

void TframeFastTrack::MedicalBackClick() {
    if (FQuote) SyncClientStore(*FQuote);
    ShowPage(individual_);
}

void TframeFastTrack::MedicalNextClick() {
    FSourceTabItem = health_;
    EvaluateFastTrack();
}

void TframeFastTrack::FinalBackClick() {
    TValidationSectionHelpers::ScrollAllToTop(health_);
    // Returns to the page whose Next led to the verdict, or to the individual questions if none
    // has been recorded.
    ShowPage(FSourceTabItem ? FSourceTabItem : individual_);
}

void TframeFastTrack::ContinueWithApplicationClick() {
    if (FBackToMain) FBackToMain(this);
}

void TframeFastTrack::EvaluateFastTrack() {
    if (!FQuote) return;
    // The rules are given only the quote and not the controls, so both pages have to be saved
    // before they are asked.
    SaveIndividualQuestionsToDataEntity();
    SaveMedicalToDataEntity();
    SyncClientStore(*FQuote);
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    const std::string seq = Seq();
    auto qualifies = [&](bool ignoreLOACheck, bool allAnswered) {
        try {
            // The rules leave the lives on their first row; the screen stays on its life.
            TQuotePositionGuard guard(*FQuote);
            return TFastTrackHelper::DoesPolicyQualifyForFastTrack(*FQuote, ignoreLOACheck, allAnswered);
        } catch (const std::exception& e) {
            // A date the rules cannot age (birth after inception) leaves the life on the full route.
            LogMessage(std::string("TframeFastTrack.EvaluateFastTrack: ") + e.what());
            return false;
        }
    };
    // Entered from section 4 there is no verdict page: the outcome is recorded and the host gets
    // control back either way. Failing also maps the answers over to the full questions, clears
    // the sum assured mark and warns the adviser.
    if (FFastTrackFrameType == TFastTrackFrameType::ftSection4) {
        if (qualifies(false, true)) {
            app.SetValues(seq + "_cbSection4HNurseDispatch", "0");
        } else {
            TFastTrackHelper::MapFastTrackToDazere(*FQuote);
            app.SetValues(seq + "_LOASumAssuredCheck", "0");
            AppMessageDlg(ft::kMoreInformationMessage, TMsgDlgType::mtWarning);
        }
        if (FBackToMain) FBackToMain(nullptr);
        return;
    }
    // Hides the previous verdict, so that a second evaluation does not show two panels together.
    for (QWidget* w : {rectErrors_, rectNotOK_, rectOK_}) w->hide();
    // A missing BMI total overrules the rules here, so a life with no valid height and weight
    // cannot pass.
    FQuote->SetIsFastTrack(qualifies(true, false) && !lblBMITotal_->text().isEmpty());
    const ft::TPageState health = StateOf(healthList_, true);
    // Open or disagreed health questions withdraw a pass only when the health page asked for the
    // verdict.
    if (FQuote->IsFastTrack() && FSourceTabItem == health_ && (health.AnyUnanswered || health.AnyDisagree))
        FQuote->SetIsFastTrack(false);
    if (FQuote->IsFastTrack()) {
        rectOK_->show();
        app.SetValues(seq + "_LOASumAssuredCheck", "1");
    } else {
        // The fields are given in the order AnyDisagree, AnyUnanswered. Open statements are
        // counted among visible items only, since the adviser cannot answer a hidden one.
        const ft::TPageState individual{StateOf(individualList_, false).AnyDisagree,
                                        StateOf(individualList_, true).AnyUnanswered};
        const bool fromHealth = FSourceTabItem == health_;
        const std::string msg =
            ft::VerdictMessage(individual, fromHealth, fromHealth ? IsBMIComplete() : true,
                               ft::TPageState{StateOf(healthList_, false).AnyDisagree, health.AnyUnanswered});
        // With nothing specific to list, the general panel says that the life does not qualify.
        if (!msg.empty()) {
            htLabelErrors_->setText(QString::fromStdString(msg));
            rectErrors_->show();
        } else {
            rectNotOK_->show();
        }
        app.SetValues(seq + "_LOASumAssuredCheck", "0");
    }
    ShowPage(verdict_);
}

void TframeFastTrack::OnSkipFastTrack(int AResult) {
    // Any other result, such as No or closing the question, leaves the quote and the page as they
    // were.
    if (AResult != mrYes && AResult != mrOk) return;
    LogMessage(ft::kSkipLogLine);
    if (FQuote) {
        // The reference is set for this single event and reset right after, so that later
        // statistics do not carry it.
        TClientStats::StatsSetQuoteRef(FQuote->ReferenceNo());
        TClientStats::Stats(TKActionType::mtFastTrackUserCanceled, -1, -1);
        TClientStats::StatsSetQuoteRef("");
        // Skipping leaves the same record as a failed evaluation: the mark at "0" and the fast
        // track flag off.
        FQuote->Store(TQuoteStore::FullApplication)->SetValues(Seq() + "_LOASumAssuredCheck", "0");
        FQuote->SetIsFastTrack(false);
    }
    if (FBackToMain) FBackToMain(nullptr);
}

// Counts the unanswered questions of the selected life. Both pages are first reloaded from the
// quote, so the result reflects what is stored, and answers on screen that were not saved yet are
// replaced. Save before calling it.
float TframeFastTrack::Section4FTComplete() {
    if (!FQuote) return completion::PagePercentage(0, 0);
    const bool disability = TFastTrackHelper::HasFastTrackDisability(*FQuote);
    int missing = 0;
    auto note = [&](const char* message) {
        if (FSectionErrMsg) FSectionErrMsg->Add(message);
    };
    PopulateIndividualQuestionsFromDataEntity();
    int open = 0;
    for (const ft::TStatement& s : ft::kIndividualStatements)
        if (std::string_view(s.Control) != "cbIndvPremiumPayerIsSameAsLifeAssured" && Combo(s.Control)->currentIndex() < 0)
            ++open;
    // A group gives one message however many of its questions are open, while missing grows by
    // each: three open statements and an empty weight give two messages and a count of 4.
    if (open > 0) note("Not all of the individual questions have been answered.");
    missing += open;
    PopulateMedicalFromDataEntity();
    if (txtBMIHeigth_->text().isEmpty()) note("Please complete your BMI height."), ++missing;
    if (txtBMIWeigth_->text().isEmpty()) note("Please complete your BMI weight."), ++missing;
    open = 0;
    // Only combos with a hint count. The disability item drops out when it is hidden, and the
    // check holds even while another page is in front.
    for (TKComboBox* c : OwnChildren<TKComboBox>(healthList_))
        if (!ControlHint(c).isEmpty() && c->isVisibleTo(healthList_) && c->currentIndex() < 0) ++open;
    if (open > 0) note("Not all of the medical questions is completed.");
    missing += open;
    return ft::CompletionPercentage(missing, disability);
}

}  // namespace vx::sections
