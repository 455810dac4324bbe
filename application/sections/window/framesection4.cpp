/*
 * Runs the life-assured questionnaire as a stack of pages built from the tables in section4form,
 * and moves answers between their controls and the quote's stores. InitializeFrame has to come
 * first, because it hands over the quote, the message list and the hub's callbacks;
 * PopulateSection4FromDataEntity then fills the controls for one life. Stored answers are keyed by
 * the sequence number of the life selected in the quote, so that selection decides where a save
 * lands. Navigation handlers save the page being left and show the next one or return to the hub.
 * Completion is counted mainly from the store, after the quote's own figures have been copied into
 * it.
 */
#include "application/sections/window/framesection4.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include <chrono>
#include <limits>
#include <map>

#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/core/fasttrackform.h"
#include "application/sections/core/section4g.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/clock.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/acceptance.h"
#include "quotemodel/services.h"
#include "services/clientstats.h"
#include "services/newdazere.h"

namespace vx::sections {

using namespace controls;
using section4form::TKind;
using section4form::TPage;
namespace ft = fasttrackform;

namespace {

// The steady clock is not moved by changes to the system time, so the durations written to the log
// cannot jump or turn negative. Fractions of a millisecond are cut off.
int MsSince(std::chrono::steady_clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

using VSH = TValidationSectionHelpers;

// Both pages_ and scrollBoxes_ are indexed by this value, so the order of TPage and the size of
// those arrays belong together.
std::size_t Index(TPage p) { return static_cast<std::size_t>(p); }

// Containers whose controls stand side by side.
bool Horizontal(std::string_view container) {
    // A string_view compares the text and not the pointer, so the test serves both the container
    // names in the control table and the string keys of the map in BuildPage.
    return container == "LayoutSection4AWorkingHours" || container == "LayoutSection4EBMI";
}

// The inputs disabled on every load until their governing answer calls for them.
constexpr const char* kDependents[] = {
    "txtSection4AOccupationExposedDetails", "txtSection4BTravelDetail", "txtSection4AOccupationChangeDetails",
    "txtSection4BLongTravelDetail", "cbSection4CAviation", "cbSection4CParachuting", "cbSection4CUnderwaterDiving",
    "cbSection4CMounteneering", "cbSection4CMotorSport", "cbSection4CPowerboatRacing",
    "txtSection4CAvocationExtremeSportsMoreDetail", "txtSection4CAvocationMoreDetails",
    "txtSection4EAlcoholAdviseDetails", "txtSection4EWeigthChangeValue", "txtSection4FMedicalAid",
    "cbSection4HInsuranceCompanyName", "txtSection4HPolicyNumber"};

// The order is a contract with the work array in PopulateSection4FromDataEntity, which pairs the
// two by index: travel, admin, supervision, manual.
constexpr const char* kWorkingHours[] = {"txtSection4ATravel", "txtSection4AAdmin", "txtSection4ASupervision",
                                         "txtSection4AManual"};

}  // namespace

// Searches the whole widget tree below the frame, so a control is found whichever page it stands
// on, shown or not. A widget that has the name but not the type T is passed over, and null comes
// back when none fits. Many callers use the result at once, so a name changed in the control table
// has to be changed in the strings here too.
template <class T>
T* TframeSection4::Control(const char* name) const {
    for (QWidget* w : findChildren<QWidget*>(name))
        if (auto* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

// The pages are built before BuildNavigation because that step looks controls up by name and
// attaches handlers to them; run earlier, it would get null pointers.
TframeSection4::TframeSection4(QWidget* parent) : QWidget(parent) {
    setObjectName("frameSection4");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName("TabControlSection4SubQuestions");
    layout->addWidget(tabs_);
    for (const section4form::TPageSpec& spec : section4form::Pages()) BuildPage(spec.Page);
    BuildNavigation();
    Show(TPage::P4A);
}

// Steps queued by Delayed and SmokingChange are registered under this frame, and those of Delayed
// capture it. Cancelling by the same key keeps them from running on a destroyed object.
TframeSection4::~TframeSection4() { TDelayedExecution::Cancel(this); }

// Fast track and 4G are frames of their own and return early. The other pages are assembled from
// the rows of the control table that carry the page's value, in table order, so the order in that
// table is the order on screen.
void TframeSection4::BuildPage(TPage page) {
    const section4form::TPageSpec& spec = section4form::PageSpec(page);
    if (page == TPage::FastTrack) {
        auto* p = new QWidget;
        p->setObjectName(spec.TabItem);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        frameFastTrack1_ = new TframeFastTrack(p);
        l->addWidget(frameFastTrack1_);
        // pages_ holds what the stack shows, scrollBoxes_ what saving, loading and locking walk
        // through. Here the second is the embedded frame itself and not a scroll area, so code
        // that needs a QScrollArea has to test for it.
        pages_[Index(page)] = p;
        scrollBoxes_[Index(page)] = frameFastTrack1_;
        tabs_->addWidget(p);
        return;
    }
    if (page == TPage::P4G) {
        auto* p = new QWidget;
        p->setObjectName(spec.TabItem);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        frameSection4G_ = new TframeSection4G(p);
        l->addWidget(frameSection4G_);
        // The 4G frame has no knowledge of the page stack; it reports its two buttons through
        // these callbacks and the moves are decided here.
        frameSection4G_->OnBack = [this] { LayoutSection4GBackClick(); };
        frameSection4G_->OnForward = [this] { LayoutSection4GNextClick(); };
        pages_[Index(page)] = p;
        scrollBoxes_[Index(page)] = frameSection4G_;
        tabs_->addWidget(p);
        return;
    }
    TSectionPage p = MakeSectionPage(spec.TabItem, spec.Title, spec.ScrollBox);
    pages_[Index(page)] = p.Page;
    scrollBoxes_[Index(page)] = p.ScrollBox;
    // Maps a container's name to the layout its next control goes into. The first control that
    // names a container creates it, which also fixes the container's place among the rows.
    std::map<std::string, QBoxLayout*> containers;
    for (const section4form::TControlSpec& c : section4form::Controls()) {
        if (c.Page != page) continue;
        QBoxLayout* target = p.Rows;
        if (*c.Container) {
            auto it = containers.find(c.Container);
            if (it == containers.end()) {
                auto* box = new QWidget(p.Content);
                box->setObjectName(c.Container);
                auto* v = new QVBoxLayout(box);
                v->setContentsMargins(0, 0, 0, 0);
                QBoxLayout* inner = v;
                if (Horizontal(c.Container)) {
                    // The note above, the controls side by side below.
                    AddTableRow(box, v, c);
                    inner = new QHBoxLayout;
                    v->addLayout(inner);
                    p.Rows->addWidget(box);
                    // The map keeps the inner row and not the column around it, so later controls
                    // of this container land side by side. The continue is needed because the
                    // first entry has already been placed above that row and must not become a
                    // cell as well.
                    containers[c.Container] = inner;
                    continue;
                }
                p.Rows->addWidget(box);
                it = containers.emplace(c.Container, inner).first;
            }
            target = it->second;
        }
        // Each control gets a small column of its own so that its caption stays with it inside the
        // row. parentWidget() gives the container because the inner row was added to the
        // container's layout when it was created; a layout not yet attached would return null.
        if (target != p.Rows && Horizontal(c.Container)) {
            auto* cell = new QWidget(target->parentWidget());
            auto* cl = new QVBoxLayout(cell);
            cl->setContentsMargins(0, 0, 12, 0);
            AddTableRow(cell, cl, c);
            target->addWidget(cell);
            continue;
        }
        AddTableRow(p.Content, target, c);
        // The table is added to the page's rows straight after this question, so it appears
        // directly beneath it and above whatever the control table lists next.
        if (std::string_view(c.Name) == "cbSection4EMajorIllness") BuildFamilyTable(p.Content, p.Rows);
    }
    // The stretch has to follow the last cell, or it would end up between cells. That is why it
    // waits until the loop over the controls is done.
    for (const auto& [name, inner] : containers)
        if (Horizontal(name)) inner->addStretch(1);
    if (page == TPage::P4H) {
        TStringList names;
        TInsuranceCompanies::GetInsuranceCompanies(names);
        auto* insurers = dynamic_cast<TKComboBox*>(p.Content->findChild<QComboBox*>("cbSection4HInsuranceCompanyName"));
        // Qt selects the first item when one is added to an empty combo box. Setting the index
        // back to -1 leaves the question unanswered, and the blocked signals keep both steps from
        // looking like a user's choice.
        insurers->blockSignals(true);
        for (const std::string& n : names.Items()) insurers->addItem(QString::fromStdString(n));
        insurers->setCurrentIndex(-1);
        insurers->blockSignals(false);
    }
    // Added last so that it takes the spare height and keeps the rows together at the top.
    p.Rows->addStretch(1);
    // The bar's buttons, named after their handlers.
    struct TButton {
        const char* name;
        const char* caption;
        bool forwards;
        void (TframeSection4::*click)();
    };
    std::vector<TButton> buttons;
    switch (page) {
        case TPage::P4A:
            buttons = {{"LayoutSection4AHome", "Home", false, &TframeSection4::LayoutSection4AHomeClick},
                       {"LayoutSection4ANext", "Next", true, &TframeSection4::LayoutSection4ANextClick}};
            break;
        case TPage::P4B:
            buttons = {{"LayoutSection4BBack", "Back", false, &TframeSection4::LayoutSection4BBackClick},
                       {"LayoutSection4BNext", "Next", true, &TframeSection4::LayoutSection4BNextClick}};
            break;
        case TPage::P4C:
            buttons = {{"LayoutSection4CBack", "Back", false, &TframeSection4::LayoutSection4CBackClick},
                       {"LayoutSection4CNext", "Next", true, &TframeSection4::LayoutSection4CNextClick}};
            break;
        case TPage::Method:
            buttons = {{"LayoutSection4UnderwritingOptionsBack", "Back", false,
                        &TframeSection4::LayoutSection4UnderwritingOptionsBackClick},
                       {"LayoutSection4UnderwritingOptionsNext", "Next", true,
                        &TframeSection4::LayoutSection4UnderwritingOptionsNextClick}};
            break;
        case TPage::P4E:
            buttons = {{"LayoutSection4EBack", "Back", false, &TframeSection4::LayoutSection4EBackClick},
                       {"LayoutSection4ENext", "Next", true, &TframeSection4::LayoutSection4ENextClick}};
            break;
        case TPage::P4F:
            buttons = {{"LayoutSection4FBack", "Back", false, &TframeSection4::LayoutSection4FBackClick},
                       {"LayoutSection4FNext", "Next", true, &TframeSection4::LayoutSection4FNextClick}};
            break;
        // Not reached, because 4G and FastTrack return near the top of the method. 4G moves
        // through its OnBack and OnForward callbacks instead of a bar made here.
        case TPage::P4G: break;
        case TPage::P4H:
            buttons = {{"LayoutSection4HBack", "Back", false, &TframeSection4::LayoutSection4HBackClick},
                       {"LayoutSection4BackToHome", "Home", true, &TframeSection4::LayoutSection4BackToHomeClick}};
            break;
        case TPage::FastTrack: break;
    }
    // The member pointer is copied into the lambda because b refers to an element of a local
    // vector that is gone once the page is built.
    for (const TButton& b : buttons)
        connect(AddBarButton(p, b.name, b.caption, b.forwards), &QPushButton::clicked, this,
                [this, click = b.click] { (this->*click)(); });
    tabs_->addWidget(p.Page);
}

// Lays out one grid row per entry of FamilyRows: a check box with its text in column 0, the number
// of relatives in column 1 and, where the entry names one, an age in column 2. An entry with a
// Detail name gets a free text field in place of the fixed text.
void TframeSection4::BuildFamilyTable(QWidget* parent, QBoxLayout* rows) {
    auto* table = new QWidget(parent);
    table->setObjectName("GridSection4EDisorders");
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(12);
    QLabel* h1 = MakeQuestionLabel(table, "Disorder/illness");
    QLabel* h2 = MakeQuestionLabel(table, "No. of family members", "lblSection4EFamilyMembersHeader");
    for (QLabel* h : {h1, h2}) {
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
    }
    // The count's column is as wide as its heading, which stays on one line: wrapped over
    // the narrow count field it was cut.
    h2->setWordWrap(false);
    grid->setColumnMinimumWidth(1, h2->sizeHint().width());
    grid->addWidget(h1, 0, 0);
    grid->addWidget(h2, 0, 1);
    int row = 1;
    bool otherHeading = false;
    for (const section4form::TFamilyRow& r : section4form::FamilyRows()) {
        // An absent name is an empty string, not a null pointer, so the first character is what is
        // tested. New entries must keep to this, since a null would be dereferenced here.
        const bool other = *r.Detail != '\0';
        if (other && !otherHeading) {
            // The heading takes a grid row of its own across the three columns, once, before the
            // first free-text entry. With four fixed disorders in rows 1 to 4 it goes to row 5,
            // and the increment puts the first free-text entry in row 6.
            grid->addWidget(MakeQuestionLabel(table, section4form::kFamilyOtherHeading), row++, 0, 1, 3);
            otherHeading = true;
        }
        auto* check = new TKCheckBox(table);
        check->setObjectName(r.Check);
        SetControlHint(check, r.Code);
        // The box and the count drive each other: unticking clears the fields, and typing a count
        // ticks the box. familyBusy_ stops one handler from setting off the other.
        check->SetOnChangeCallBack([this](QObject* s) { FamilyCheckChange(s); });
        auto* first = new QWidget(table);
        auto* fl = new QHBoxLayout(first);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(check);
        if (other) {
            QWidget* detail = MakeEdit(first, r.Detail, TKind::Edit, 40, {}, {});
            fl->addWidget(detail, 1);
            // The box and its field are heard by the heading of the others.
            check->setAccessibleName(QString::fromUtf8(section4form::kFamilyOtherHeading));
            detail->setAccessibleName(QString::fromUtf8(section4form::kFamilyOtherHeading) + ", " + h1->text());
        } else {
            QLabel* text = MakeQuestionLabel(first, QString::fromUtf8(r.Text));
            fl->addWidget(text, 1);
            // The box stands before its text.
            check->setAccessibleName(text->text());
        }
        grid->addWidget(first, row, 0);
        auto* count = MakeEdit(table, r.Count, TKind::Digits, 2, {}, {});
        count->SetOnChangeTracking([this](QObject* s) { FamilyCountChange(s); });
        // Routes the loss of focus to eventFilter, which hands the field to FieldExit for its
        // check.
        count->installEventFilter(this);
        grid->addWidget(count, row, 1);
        if (*r.Age) {
            auto* age = MakeEdit(table, r.Age, TKind::Digits, 3, "Age", {});
            age->installEventFilter(this);
            grid->addWidget(age, row, 2);
        }
        ++row;
    }
    grid->setColumnStretch(0, 1);
    rows->addWidget(table);
}

// Attaches the rules that react to the user. The event filter covers checks made when a field is
// left, while the callbacks answer a changed choice at once. The count and age fields of the
// family table get their filters where they are built.
void TframeSection4::BuildNavigation() {
    for (const char* name : {"txtSection4AYearsEmployed", "txtSection4AYearsPerformaingOccupation",
                             "txtSection4EWeigthChangeValue", "txtSection4E4Heigth", "txtSection4E4Weight"})
        Control<QWidget>(name)->installEventFilter(this);
    Control<TKComboBox>("cbSection4ESmoking")->SetOnChange([this](QObject*) { SmokingChange(); });
    Control<TKComboBox>("cbSection4EWeightChange")->SetOnChange([this](QObject*) { WeightChangeChange(); });
    Control<TKRadioButton>("rbSection4localUnderWritingOption")->SetOnChangeCallBack([this](QObject*) {
        LocalOptionChange();
    });
    Control<TKRadioButton>("rbSection4TeleUnderwritingOption")->SetOnChangeCallBack([this](QObject*) {
        TeleOptionChange();
    });
    Control<QWidget>("lblOptionPolicyTeleBlocked")->hide();
}

// Gives the widget that holds a page's answers, which is the root for saving, loading, resetting
// and locking. Page(), used by Show, gives the stack entry instead.
QWidget* TframeSection4::PageControls(TPage page) const { return scrollBoxes_[Index(page)]; }

// Reads the life the quote is positioned on at this moment, so SelectLifeAssured must come before
// a save or load meant for another life. The number prefixes the store's keys: for life 2 the
// smoking answer is under "2_cbSection4ESmoking". Without a quote the result is empty.
std::string TframeSection4::Seq() const { return FQuote ? FQuote->LifeAssuredSeqNo() : std::string(); }

void TframeSection4::Show(TPage page) { ShowSectionPage(tabs_, Page(page)); }

void TframeSection4::SavePage(TPage page) {
    if (FQuote) VSH::SaveSection(*FQuote, PageControls(page), Seq());
}

void TframeSection4::LoadPage(TPage page) {
    if (FQuote) VSH::LoadSection(*FQuote, PageControls(page), Seq());
}

void TframeSection4::ResetPage(TPage page) { VSH::ResetAllComponents(PageControls(page)); }

// Takes over the hub's pointers and callbacks without copying the quote or the message list, so
// both must outlive their use here. It loads no answers; that is left to
// PopulateSection4FromDataEntity.
void TframeSection4::InitializeFrame(const TSectionFrameInit& init) {
    FInitializing = true;
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    Show(TPage::P4A);
    // Tab order is set on the widget inside the scroll area. The cast and the null test skip a
    // page whose entry is not a scroll area or has no content.
    for (TPage p : {TPage::P4A, TPage::P4B, TPage::P4C, TPage::P4E, TPage::P4F, TPage::P4H})
        if (auto* box = dynamic_cast<QScrollArea*>(PageControls(p)); box && box->widget()) FixTabOrder(box->widget());
    // The fast-track frame needs a different frame type, so it is set on a copy and the caller's
    // structure stays as it was.
    TSectionFrameInit ft = init;
    ft.FrameType = TFastTrackFrameType::ftSection4;
    frameFastTrack1_->InitializeFrame(ft);
    FInitializing = false;
}

bool TframeSection4::IsOptionPolicyPlan() const {
    if (!FQuote) return false;
    const std::string plan = Trim(FQuote->PlanCode());
    int code = 0;
    // A plan code that is not a number names no option policy.
    return !plan.empty() && TryStrToInt(plan, code) && ProductDefinitionsService().IsOptionPolicy(code);
}

// The rule itself is in section4form; this gathers its two inputs. Without a quote it is asked
// with no option policy and an empty answer.
bool TframeSection4::IsUnderwritingMethodRequired() const {
    return section4form::IsUnderwritingMethodRequired(IsOptionPolicyPlan(),
                                                      FQuote ? FQuote->IsAmountToBeUnderwritten() : std::string());
}

// Clears the traces of the previous life, disables the fields that depend on other answers,
// selects the new life and then loads its pages. This order matters: a reset after a load would
// wipe what was just read, and a load before the selection would read under the wrong life's key.
void TframeSection4::PopulateSection4FromDataEntity(const std::string& SeqNo) {
    if (!FQuote) return;
    frameSection4G_->ClearSection4GQuestions();
    frameFastTrack1_->BMITotal()->clear();
    Control<QLabel>("lblSection4EBMI")->clear();
    for (TPage p : {TPage::P4A, TPage::P4B, TPage::P4C, TPage::P4E, TPage::Method}) ResetPage(p);
    Control<QWidget>("lblOptionPolicyTeleBlocked")->hide();
    if (IsOptionPolicyPlan() && !FQuote->IsQuoteLocked()) {
        Control<QWidget>("lblOptionPolicyTeleBlocked")->show();
        Control<TKRadioButton>("rbSection4TeleUnderwritingOption")->setEnabled(false);
        const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
        if (app.Values(SeqNo + "_rbSection4localUnderWritingOption") != "TRUE") {
            // The life is selected before the button is checked because LocalOptionChange writes
            // under Seq(). With the previous life still selected, that life's tele keys would be
            // the ones cleared.
            FQuote->SelectLifeAssured(SeqNo);
            Control<TKRadioButton>("rbSection4localUnderWritingOption")->setChecked(true);
            FQuote->SetChanged(true);
        }
    }
    ResetPage(TPage::P4F);
    ResetPage(TPage::P4H);
    // Done before the pages are loaded, so that a field switched on by its loaded answer is not
    // switched off again.
    for (const char* name : kDependents)
        if (QObject* o = VSH::GetObjByName(this, name)) VSH::ClearAndDisableObject(o, false, false);
    // Matches by name instead of listing the fields: the family table's inputs and the
    // weight-change reasons. Only check boxes and line edits are touched, so combo boxes and
    // labels with similar names keep their state.
    WalkControls(PageControls(TPage::P4E), [](QObject* o) {
        const QString n = o->objectName();
        if ((dynamic_cast<TKCheckBox*>(o) || dynamic_cast<TKLineEdit*>(o)) &&
            (n.contains("Section4EDisorder") || n.contains("chkSection4E")))
            VSH::ClearAndDisableObject(o, false, false);
        return false;
    });

    FQuote->SelectLifeAssured(SeqNo);
    LoadPage(TPage::P4A);
    // The working hours are taken from the quote and written over whatever the page load put
    // there, which is why this follows the load of 4A. The array's order must match kWorkingHours.
    const double work[] = {FQuote->LifeAssuredWorkTravelling(), FQuote->LifeAssuredWorkAdmin(),
                           FQuote->LifeAssuredWorkSupervision(), FQuote->LifeAssuredWorkManualLabour()};
    for (std::size_t i = 0; i < 4; ++i)
        Control<TKTMSFMXEdit>(kWorkingHours[i])->setText(QString::fromStdString(FloatToStr(work[i])));
    LoadPage(TPage::P4B);
    LoadPage(TPage::P4C);
    LoadPage(TPage::Method);

    // Keeps SmokingChange quiet while the stored answer goes in and is corrected below. Otherwise
    // the correction could raise the message meant for a user's choice.
    FInitializing = true;
    LoadPage(TPage::P4E);
    auto* smoking = Control<TKComboBox>("cbSection4ESmoking");
    // Index 0 is the answer that goes with no tobacco use. If the quote says tobacco is used, a
    // stored 0 contradicts it and is taken back to -1, so the question must be answered again. If
    // not, the answer is set to 0 and locked.
    if (section4form::UsedTobacco(FQuote->LifeAssuredUsedTobacco())) {
        if (smoking->currentIndex() == 0) smoking->setCurrentIndex(-1);
        smoking->SetEnabled(true);
    } else {
        smoking->setCurrentIndex(0);
        smoking->SetEnabled(false);
    }
    FInitializing = false;

    LoadPage(TPage::P4F);
    LoadPage(TPage::P4H);

    // The quote holds the height as one hundredth of the number in the field: 1.75 there is shown
    // as 175 here. A height or weight of 0 counts as not given and leaves the fields as loaded.
    if (FQuote->LifeAssuredHeight() > 0) {
        const QString h = QString::fromStdString(FloatToStr(FQuote->LifeAssuredHeight() * 100));
        frameFastTrack1_->HeightEdit()->setText(h);
        Control<TKTMSFMXEdit>("txtSection4E4Heigth")->setText(h);
    }
    if (FQuote->LifeAssuredWeight() > 0) {
        const QString w = QString::fromStdString(FloatToStr(FQuote->LifeAssuredWeight()));
        frameFastTrack1_->WeightEdit()->setText(w);
        Control<TKTMSFMXEdit>("txtSection4E4Weight")->setText(w);
    }
    // Brings the BMI text up to date for the new life. The height field is passed as the sender
    // because the handler ignores other senders; if either field is blank it returns without a
    // message.
    txtSection4E4HeigthExit(Control<QWidget>("txtSection4E4Heigth"));
    // isHidden() tells whether the row itself was hidden. isVisible() would also be false while
    // another page is on top, and the hours would then stay editable.
    if (!Control<QWidget>("LayoutSection4AWorkingHours")->isHidden())
        for (const char* name : kWorkingHours) Control<TKTMSFMXEdit>(name)->SetEnabled(false);
    WeightChangeChange();
    // Whatever page the life before ended on; the fast-track statements are the hub's
    // choice and stay.
    if (!Showing(TPage::FastTrack)) Show(section4form::kOpeningPage);
}

// ---- navigation

void TframeSection4::Delayed(const char* text, int ms, std::function<void()> step) {
    if (FShowLoadingScreen) FShowLoadingScreen(text, true, false, true);
    TDelayedExecution::Execute(this, std::function<void()>([this, step = std::move(step)] {
                                   if (FHideLoadingScreen) FHideLoadingScreen();
                                   step();
                               }),
                               ms);
}

void TframeSection4::BackToMain() {
    if (FBackToMain) FBackToMain(this);
}

// The save runs inside the delayed step and before the return to the hub, so the store already
// holds this page's answers when the hub takes over.
void TframeSection4::LayoutSection4AHomeClick() {
    Delayed("Saving data...", 150, [this] {
        SavePage(TPage::P4A);
        BackToMain();
    });
}

void TframeSection4::LayoutSection4ANextClick() {
    SavePage(TPage::P4A);
    Show(TPage::P4B);
}

// The page behind Back comes from a table in section4form, while Next names its page in the code.
// A change of page order therefore touches both places.
void TframeSection4::LayoutSection4BBackClick() {
    SavePage(TPage::P4B);
    Show(section4form::Back(TPage::P4B)->To);
}

void TframeSection4::LayoutSection4BNextClick() {
    SavePage(TPage::P4B);
    Show(TPage::P4C);
}

void TframeSection4::LayoutSection4CBackClick() {
    SavePage(TPage::P4C);
    Show(section4form::Back(TPage::P4C)->To);
}

// 4C is the fork. If an underwriting method must be chosen the method page follows; if not, the
// section ends here with a save and a return to the hub.
void TframeSection4::LayoutSection4CNextClick() {
    if (IsUnderwritingMethodRequired()) {
        SavePage(TPage::P4C);
        Show(TPage::Method);
        return;
    }
    Delayed("Saving data...", 150, [this] {
        SavePage(TPage::P4C);
        BackToMain();
    });
}

void TframeSection4::LayoutSection4UnderwritingOptionsBackClick() {
    SavePage(TPage::Method);
    Show(section4form::Back(TPage::Method)->To);
}

// With no method chosen the user stays on the page and nothing is saved. Tele underwriting ends
// the section here, while the local method goes on to 4E and the health pages.
void TframeSection4::LayoutSection4UnderwritingOptionsNextClick() {
    if (!VSH::IsRadioButtonGroupChecked(PageControls(TPage::Method), "TeleSelection")) {
        AppMessageDlg(section4form::kNoMethodMessage, TMsgDlgType::mtWarning);
        return;
    }
    SavePage(TPage::Method);
    if (Control<TKRadioButton>("rbSection4TeleUnderwritingOption")->isChecked())
        BackToMain();
    else if (Control<TKRadioButton>("rbSection4localUnderWritingOption")->isChecked())
        Show(TPage::P4E);
}

// Turns the field's number into the quote's unit, so 180 becomes 1.8. The fallback of 0 for text
// that gives no number is the value other methods here treat as not given.
void TframeSection4::WriteHeightAndWeight() {
    if (!FQuote) return;
    FQuote->SetLifeAssuredHeight(StrToFloatTolerant(Control<TKTMSFMXEdit>("txtSection4E4Heigth")->text().toStdString(), 0) /
                                 100);
    FQuote->SetLifeAssuredWeight(StrToFloatTolerant(Control<TKTMSFMXEdit>("txtSection4E4Weight")->text().toStdString(), 0));
}

// The client store is synchronised last, once the page's answers and the height and weight are in
// the quote, so that it works from current values.
void TframeSection4::LayoutSection4EBackClick() {
    SavePage(TPage::P4E);
    WriteHeightAndWeight();
    if (FQuote) SyncClientStore(*FQuote);
    Show(section4form::Back(TPage::P4E)->To);
}

void TframeSection4::LayoutSection4ENextClick() {
    SavePage(TPage::P4E);
    WriteHeightAndWeight();
    if (FQuote) SyncClientStore(*FQuote);
    Show(TPage::P4F);
}

bool TframeSection4::IsPracticeTelephoneValid() {
    if (section4form::IsPracticeTelephoneValid(Control<TKTMSFMXEdit>("txtSection4FTelephone")->text().toStdString()))
        return true;
    AppMessageDlg(section4form::kTelephoneMessage, TMsgDlgType::mtError);
    return false;
}

// Must run before 4F is saved. It compares the number in the store with the one in the field, and
// after the save the two would be the same and the change would go unlogged. It does nothing until
// the life has accepted.
void TframeSection4::LogPracticeTelephoneChange() {
    if (!FQuote) return;
    const std::string seq = Seq();
    if (!TAcceptanceObjManager::HasRolePlayerAccepted(*FQuote, seq, TAcceptanceObjectType::cLife)) return;
    TStringList& acceptance = *FQuote->Store(TQuoteStore::FastTrackAcceptance);
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    const auto change = section4form::LogPracticeTelephoneChange(
        acceptance.Values("ACCEPTANCE_LOG_0"), app.Values(seq + "_txtSection4FTelephone"),
        Control<TKTMSFMXEdit>("txtSection4FTelephone")->text().toStdString(), FQuote->IntermediaryCode(),
        FQuote->BrokerageCode(), DateTimeToStr(ClockNow()), FQuote->LifeAssuredDescriptionWithID());
    // A changed number sets the life's uploaded mark back to 0. The mark is left alone when the
    // number is the same.
    if (change.Changed) app.SetValues(seq + "_LIFEASSURED_UPLOADED", "0");
    acceptance.SetValues("ACCEPTANCE_LOG_0", change.Log);
}

// The table decides whether leaving backwards checks the telephone. If the check refuses, the
// handler stops before anything is logged or saved.
void TframeSection4::LayoutSection4FBackClick() {
    if (section4form::Back(TPage::P4F)->ChecksLeftPage && !IsPracticeTelephoneValid()) return;
    LogPracticeTelephoneChange();
    SavePage(TPage::P4F);
    Show(section4form::Back(TPage::P4F)->To);
}

void TframeSection4::LayoutSection4FNextClick() {
    if (!IsPracticeTelephoneValid()) return;
    LogPracticeTelephoneChange();
    SavePage(TPage::P4F);
    Delayed("Building questionnaire...", 250, [this] { EnterMedicalHistory(); });
}

// The questionnaire is built before its page is shown, so the previous content is not seen first.
// It uses the selected life, so the selection must be right by then.
void TframeSection4::EnterMedicalHistory() {
    frameSection4G_->Enter(FQuote, Seq());
    Show(TPage::P4G);
}

void TframeSection4::LayoutSection4GBackClick() { Show(section4form::Back(TPage::P4G)->To); }

void TframeSection4::LayoutSection4GNextClick() { Show(TPage::P4H); }

void TframeSection4::LayoutSection4HBackClick() {
    SavePage(TPage::P4H);
    // The questionnaire is built again from the store; 4F is not the page being left, so
    // its telephone is not checked here (the life may have opened on 4H).
    Delayed("Building questionnaire...", 250, [this] {
        EnterMedicalHistory();
        // EnterMedicalHistory has already shown 4G; this last call leaves the final say on the
        // target to the Back table.
        Show(section4form::Back(TPage::P4H)->To);
    });
}

void TframeSection4::LayoutSection4BackToHomeClick() {
    Delayed("Saving data...", 150, [this] {
        SavePage(TPage::P4H);
        BackToMain();
    });
}

// Saves just the page on display, since the navigation handlers save the others as they are left.
// It can be called in the middle of a page: it shows no message and does not change the page.
void TframeSection4::SaveToDataEntityAtAnyTime() {
    if (!FQuote) return;
    for (TPage p : {TPage::P4A, TPage::P4B, TPage::P4C, TPage::Method, TPage::P4E, TPage::P4F, TPage::P4H})
        if (Showing(p)) {
            SavePage(p);
            if (p == TPage::P4E) SyncClientStore(*FQuote);
        }
    if (Showing(TPage::FastTrack)) {
        if (frameFastTrack1_->ShowsIndividualQuestions()) frameFastTrack1_->SaveIndividualQuestionsToDataEntity();
        if (frameFastTrack1_->ShowsHealthAssessment()) {
            frameFastTrack1_->SaveMedicalToDataEntity();
            SyncClientStore(*FQuote);
        }
    }
}

// ---- field rules

bool TframeSection4::eventFilter(QObject* watched, QEvent* event) {
    // Only listens. The event goes on to the base class, so the field still handles its own loss
    // of focus. Height and weight share one handler because they are judged together.
    if (event->type() == QEvent::FocusOut) {
        const QString n = watched->objectName();
        if (n == "txtSection4E4Heigth" || n == "txtSection4E4Weight")
            txtSection4E4HeigthExit(watched);
        else
            FieldExit(watched);
    }
    return QWidget::eventFilter(watched, event);
}

// FieldCheck gives back a message only when it refuses the text. The field is then emptied and the
// result is false; an accepted text, or a sender that is not a line edit, gives true.
bool TframeSection4::FieldExit(QObject* Sender) {
    auto* edit = dynamic_cast<TKLineEdit*>(Sender);
    if (!edit) return true;
    const auto refused = section4form::FieldCheck(edit->objectName().toStdString(), edit->text().toStdString());
    if (!refused) return true;
    edit->clear();
    AppMessageDlg(*refused, TMsgDlgType::mtWarning);
    return false;
}

// Waits until both fields hold text, so filling in the first one raises no complaint. Entries of
// 175 and 70 put 1.75 and 70 in the quote and show the BMI for that pair. If either is unusable,
// the quote keeps its earlier values and the BMI text is cleared.
void TframeSection4::txtSection4E4HeigthExit(QObject* Sender) {
    auto* height = Control<TKTMSFMXEdit>("txtSection4E4Heigth");
    auto* weight = Control<TKTMSFMXEdit>("txtSection4E4Weight");
    if (Sender != height && Sender != weight) return;
    if (height->text().trimmed().isEmpty() || weight->text().trimmed().isEmpty()) return;
    const int h = ft::ReadMeasurement(height->text().toStdString());
    const int w = ft::ReadMeasurement(weight->text().toStdString());
    // A negative result marks text that could not be read, and that field is emptied. A number
    // that can be read but is out of range stays in place for the user to correct.
    if (h < 0) height->clear();
    if (w < 0) weight->clear();
    auto* label = Control<QLabel>("lblSection4EBMI");
    if (ft::IsHeightValid(h) && ft::IsWeightValid(w)) {
        if (FQuote) {
            // The divisor is 100.0 because h is an int: 175 / 100 would give 1 and lose the
            // centimetres.
            FQuote->SetLifeAssuredHeight(h / 100.0);
            FQuote->SetLifeAssuredWeight(w);
        }
        label->setText(QString::fromStdString(ft::BMIText(ft::BodyMassIndex(h, w))));
        return;
    }
    label->clear();
    // One message at a time. If the weight is valid, the height must be at fault; if both are
    // wrong, only the weight is named.
    AppMessageDlg(ft::IsWeightValid(w) ? section4form::kHeightRangeMessage : section4form::kWeightRangeMessage,
                  TMsgDlgType::mtWarning);
}

// Takes back a choice that contradicts the quote's tobacco answer and sets index 1. The flag keeps
// that correction from being handled as a new choice, and the message is queued so that this
// handler can finish first.
void TframeSection4::SmokingChange() {
    if (FInitializing || !FQuote) return;
    auto* smoking = Control<TKComboBox>("cbSection4ESmoking");
    if (!section4form::SmokingChoiceRefused(FQuote->LifeAssuredUsedTobacco(), smoking->currentIndex())) return;
    FInitializing = true;
    smoking->setCurrentIndex(1);
    FInitializing = false;
    TDelayedExecution::Execute(
        this, std::function<void()>([] { AppMessageDlg(ft::kSmokerMessage, TMsgDlgType::mtWarning); }), 350);
}

void TframeSection4::WeightChangeChange() {
    // The index is -1 while nothing is chosen, so the rule behind this call has to accept that
    // value too.
    const auto heights = section4form::WeightChangeHeights(Control<TKComboBox>("cbSection4EWeightChange")->currentIndex());
    // A folded layout (the form's 0.1) is hidden; an open one takes the room its rows need.
    Control<QWidget>("LayoutSection4EWeightKG")->setVisible(heights.Kilograms >= 1);
    Control<QWidget>("LayoutSection4EWeightReasons")->setVisible(heights.Reasons >= 1);
}

// Ticks the row's box while its count has text and unticks it when the count is emptied. The flag
// matters here: without it the untick would run FamilyCheckChange and wipe the age and
// description, so replacing a 2 with a 3 by deleting first would lose them.
void TframeSection4::FamilyCountChange(QObject* Sender) {
    if (familyBusy_) return;
    const section4form::TFamilyRow* row = section4form::FamilyRowOf(Sender->objectName().toStdString());
    auto* count = dynamic_cast<TKLineEdit*>(Sender);
    if (!row || !count) return;
    familyBusy_ = true;
    Control<TKCheckBox>(row->Check)->setChecked(!count->text().isEmpty());
    familyBusy_ = false;
}

// Only unticking has an effect: it clears the row's count, age and description. The flag keeps the
// cleared count from coming back through FamilyCountChange.
void TframeSection4::FamilyCheckChange(QObject* Sender) {
    auto* check = dynamic_cast<TKCheckBox*>(Sender);
    if (familyBusy_ || !check || check->isChecked()) return;
    const section4form::TFamilyRow* row = section4form::FamilyRowOf(check->objectName().toStdString());
    if (!row) return;
    familyBusy_ = true;
    // Rows without an age or description carry an empty name there, which must be skipped because
    // no control with it was built.
    for (const char* name : {row->Count, row->Age, row->Detail})
        if (*name) Control<TKLineEdit>(name)->clear();
    familyBusy_ = false;
}

// The callback is also of no interest when the button is being switched off, hence the isChecked
// test. Choosing the local method drops the tele marks of this life, so a later switch back to
// tele is stamped and counted afresh.
void TframeSection4::LocalOptionChange() {
    if (!FQuote || !Control<TKRadioButton>("rbSection4localUnderWritingOption")->isChecked()) return;
    TClientStats::Stats(TKActionType::mtUnderwritingOnTablet, -1, -1);
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    app.SetValues("TELE_" + Seq(), "");
    app.SetValues("TELEBOOKED_" + Seq(), "");
}

void TframeSection4::TeleOptionChange() {
    if (!FQuote || !Control<TKRadioButton>("rbSection4TeleUnderwritingOption")->isChecked()) return;
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    // A mark already present means tele was chosen earlier. Returning here keeps the first time
    // and stops a reload of the page from being counted as another choice.
    if (!app.Values("TELE_" + Seq()).empty()) return;
    TClientStats::Stats(TKActionType::mtUnderwritingTele, -1, -1);
    app.SetValues("TELE_" + Seq(), FloatToStr(ClockNow()));
    app.SetValues(Seq() + "_cbSection4HNurseDispatch", "");
}

// ---- completion and lock

float TframeSection4::PercentageComplete(const std::string& SeqNo, TRolePlayerKind) {
    // Without a quote there is nothing to count, and the empty page's figure is returned.
    // Otherwise the given life is selected and stays selected afterwards, so a caller that needs
    // the earlier position has to restore it.
    if (!FQuote) return completion::PagePercentage(0, 0);
    FInitializing = true;
    FQuote->SelectLifeAssured(SeqNo);
    float result = 0;
    if (FQuote->IsFastTrack()) {
        result = frameFastTrack1_->Section4FTComplete();
    } else {
        const auto started = std::chrono::steady_clock::now();
        result = Section4Complete(SeqNo);
        LogMessage(Format("TframeSection4.PercentageSection4Complete.Section4Complete = %d ms", {MsSince(started)}));
    }
    FInitializing = false;
    return result;
}

// Counts questions and unanswered questions over the pages that apply and collects a message for
// each gap found here. Pages 4A to 4C count in every case; 4E, 4F, 4H and the medical questions
// count only under local underwriting. The caller must have selected the life, because some
// figures come straight from the quote.
float TframeSection4::Section4Complete(const std::string& SeqNo) {
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    TStringList scratch;
    // Without a message list from the hub the texts go into a local one and are dropped, so the
    // counting code needs no null tests.
    TStringList& messages = FSectionErrMsg ? *FSectionErrMsg : scratch;
    int unanswered = 0, questions = 0;
    float pct = 100;
    // A gap adds to both counts because these rules are not part of the required-field lists. Two
    // gaps after 18 answered questions give 2 unanswered out of 20.
    auto gap = [&](const std::string& text) {
        ++questions;
        ++unanswered;
        messages.Add(text);
    };
    auto count = [&](const char* code, TPage page) {
        VSH::VerifyRequiredFields(app, SeqNo, PageControls(page), TApplicationUIHelper::FindRequiredValues(code, ""),
                                  unanswered, questions, pct, messages);
    };

    auto started = std::chrono::steady_clock::now();
    TStringList flat;
    section4g::TSection4GQuestions medical =
        section4g::ReadAndParseJSONForMedicalView(section4g::MedicalQuestionsJSON(), flat);
    // Filled from the store and not from the 4G page, so the count also works for a life whose
    // questionnaire has not been opened.
    section4g::PopulateSection4GFromDataEntity(medical, app, SeqNo);
    LogMessage(Format("TframeSection4.PercentageSection4Complete.PopulateSection4GFromDataEntity = %d ms",
                      {MsSince(started)}));

    // The quote's own answers refresh the stored ones before they are counted.
    if (UpperCase(FQuote->LifeAssuredUsedTobacco()) == "NO") app.SetValues(SeqNo + "_cbSection4ESmoking", "0");
    app.SetValues(SeqNo + "_txtSection4ATravel", FloatToStr(FQuote->LifeAssuredWorkTravelling()));
    app.SetValues(SeqNo + "_txtSection4AAdmin", FloatToStr(FQuote->LifeAssuredWorkAdmin()));
    app.SetValues(SeqNo + "_txtSection4ASupervision", FloatToStr(FQuote->LifeAssuredWorkSupervision()));
    app.SetValues(SeqNo + "_txtSection4AManual", FloatToStr(FQuote->LifeAssuredWorkManualLabour()));
    // Both height keys, the fast-track one and that of 4E, get the same text, so the two pages
    // cannot disagree: 1.8 in the quote becomes 180 under each. A height of 0 leaves the stored
    // answers alone.
    if (FQuote->LifeAssuredHeight() > 0) {
        const std::string h = FloatToStr(FQuote->LifeAssuredHeight() * 100);
        app.SetValues(SeqNo + "_txtBMIHeigth", h);
        app.SetValues(SeqNo + "_txtSection4E4Heigth", h);
    }
    if (FQuote->LifeAssuredWeight() > 0) {
        const std::string w = FloatToStr(FQuote->LifeAssuredWeight());
        app.SetValues(SeqNo + "_txtBMIWeigth", w);
        app.SetValues(SeqNo + "_txtSection4E4Weight", w);
    }

    started = std::chrono::steady_clock::now();
    // A different list of required fields is used when the hours row is hidden, so the user is not
    // asked for answers that cannot be given.
    const bool hours = !Control<QWidget>("LayoutSection4AWorkingHours")->isHidden();
    count(hours ? "SECTION4A" : "SECTION4ANOOCCEXT", TPage::P4A);
    count("SECTION4B", TPage::P4B);
    count("SECTION4C", TPage::P4C);
    LogMessage(Format("TframeSection4.TValidationSectionHelpers.VerifyRequiredFields = %d ms", {MsSince(started)}));

    if (app.Values(SeqNo + "_rbSection4localUnderWritingOption") == "TRUE") {
        count("SECTION4E", TPage::P4E);
        // A changed weight needs at least one reason ticked. The five boxes count as one question,
        // and its message is the hint held by the first box.
        if (app.Values(SeqNo + "_cbSection4EWeightChange") == "1") {
            bool reason = false;
            for (const char* r : {"chkSection4EExercise", "chkSection4EDiet", "chkSection4EPregnancy",
                                  "chkSection4EIllness", "chkSection4EOther"})
                reason = reason || app.Values(SeqNo + "_" + r) == "TRUE";
            if (!reason) gap(ControlHint(Control<QWidget>("chkSection4EExercise")).toStdString());
        }
        count("SECTION4F", TPage::P4F);
        count("SECTION4H", TPage::P4H);
        if (app.Values(SeqNo + "_cbSection4EMajorIllness") == "1") {
            bool any = false;
            // The underscore is part of the prefix so that life 1 does not pick up the keys of
            // life 12: "12_" does not begin with "1_". One filled disorder key is enough, and the
            // loop stops there.
            const std::string prefix = SeqNo + "_";
            for (int i = 0; i < app.Count() && !any; ++i) {
                const std::string name = app.Names(i);
                any = name.compare(0, prefix.size(), prefix) == 0 &&
                      name.find("Section4EDisorder") != std::string::npos && !app.ValueFromIndex(i).empty();
            }
            if (!any) gap("Please answer section 4E questions for hereditary disorder or major illnesses.");
            for (const section4form::TFamilyRow& r : section4form::FamilyRows()) {
                if (!*r.Detail) continue;
                auto* check = Control<TKCheckBox>(r.Check);
                auto* detail = Control<QLineEdit>(r.Detail);
                if (check && detail && check->isChecked() && Trim(detail->text().toStdString()).empty()) {
                    gap("Please answer section 4E questions for \"other\". Description seems to be missing.");
                    // One missing description is reported once, even if more free-text rows lack
                    // theirs, so it adds a single question to the count.
                    break;
                }
            }
        }
        section4g::CountSection4G(medical, questions, unanswered, &messages);
    } else if (Control<TKRadioButton>("rbSection4TeleUnderwritingOption")->isChecked() &&
               app.Values("TELE_" + SeqNo).empty()) {
        gap("Please select a date and time for the tele interview.");
    }
    if (app.Values(SeqNo + "_rbSection4localUnderWritingOption").empty() &&
        app.Values(SeqNo + "_rbSection4TeleUnderwritingOption").empty() && IsUnderwritingMethodRequired())
        gap("Please select an underwriting method.");
    return completion::PagePercentage(unanswered, questions);
}

void TframeSection4::Section4DisableAllControls() {
    if (!FQuote) return;
    const std::uint8_t life = FQuote->GetLifeAssuredQuoteStatus(), quote = FQuote->GetQuoteStatus();
    // Any other status leaves the controls as they are. The method locks but does not unlock, so a
    // frame that has been locked is not opened again by a later call.
    if (!(life == 3 || life == 4 || quote == 5 || quote == 6 || quote == 7)) return;
    // The whole of 4F is disabled first and the telephone field is then opened again by itself. In
    // the reverse order the field would be closed with the rest of the page.
    for (TPage p : {TPage::P4A, TPage::P4B, TPage::P4C, TPage::P4E, TPage::P4F}) VSH::DisableAll(PageControls(p));
    // The practice's number may still change until the application is submitted.
    if (quote != 6 && quote != 7)
        VSH::ClearAndDisableObject(Control<QWidget>("txtSection4FTelephone"), false, true);
    for (const char* name : {"txtSection4FDoctor", "txtSection4FPracticename", "cbSection4FMedicalAid",
                             "txtSection4FMedicalAid"})
        if (QWidget* w = Control<QWidget>(name)) VSH::ClearAndDisableObject(w, false, false);
    for (const char* name : {"VertScrollBoxSection4GMedicalQuestions", "VertScrollBoxSection4GMedicalConditions"})
        if (QWidget* w = Control<QWidget>(name)) VSH::DisableAll(w);
    VSH::DisableAll(PageControls(TPage::P4H));
    for (const char* name : {"ListBoxIndividualQuestions", "ListBoxMedicalUnderWriting"})
        if (QWidget* w = frameFastTrack1_->findChild<QWidget*>(name)) VSH::DisableAll(w);
    // The method page is not among the pages locked above; its two buttons are disabled here one
    // by one.
    for (const char* name : {"rbSection4localUnderWritingOption", "rbSection4TeleUnderwritingOption"})
        VSH::ClearAndDisableObject(Control<QWidget>(name), false, false);
}

// Gives the average over the lives that have main benefits; 100 and 50 make 75. NaN stands for no
// figure, when there is no quote, no table or no such life. It is not equal even to itself, so a
// caller must test for it with isnan.
float TframeSection4::UpdatePercentages() {
    if (FSectionErrMsg) FSectionErrMsg->Clear();
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return std::numeric_limits<float>::quiet_NaN();
    std::vector<std::string> lives;
    {
        // The sequence numbers are gathered in a pass of their own because the second loop selects
        // lives in the same quote, which could disturb a walk still going on. The guard covers
        // only this pass.
        TQuotePositionGuard guard(*FQuote);
        TMemTable& t = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (t.First(); !t.Eof(); t.Next())
            if (FQuote->DoesLifeAssuredHaveMainBenefits(FQuote->LifeAssuredSeqNo(), false))
                lives.push_back(FQuote->LifeAssuredSeqNo());
    }
    double total = 0;
    for (const std::string& seq : lives) {
        FQuote->SelectLifeAssured(seq);
        // The message list is grouped by life: the description first, then the messages added
        // while counting, then an empty entry as a divider.
        if (FSectionErrMsg) FSectionErrMsg->Add(FQuote->LifeAssuredDescription());
        total += PercentageComplete(seq, TRolePlayerKind::cLife);
        if (FSectionErrMsg) FSectionErrMsg->Add("");
    }
    return lives.empty() ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(total / lives.size());
}

}  // namespace vx::sections
