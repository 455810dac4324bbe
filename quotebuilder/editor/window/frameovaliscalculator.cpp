// The rewards discount calculator.
#include "quotebuilder/editor/window/frameovaliscalculator.h"

#include <QEvent>

#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "app/controls/window/controlhelpers.h"
#include "platform/stringlist.h"
#include "quotebuilder/editor/core/rewards.h"
#include "quotemodel/quotedataentity.h"
#include "app/controls/window/rowpick.h"
#include <ui_frameovaliscalculator.h>

namespace vx::quoteeditor {

using controls::TCircle;
using controls::TCorvaneTrackBar;
using controls::TRoundRect;

namespace {

// Lets a user try out rewards values for one life at a time and see the discount they would earn.
// Picking a life loads the comma text held by its list line into the working fields, rebuilds the
// sliders and snaps their knobs to those fields. Each knob reports to OnSliderChange, which
// recomputes the amounts and, while bItemValuesCanChange is true, writes the values back to the
// list line. The membership slider also decides what the status slider holds and whether the other
// sliders are enabled. The quote must stand on the life's row before its premium or captured
// values are read, so SelectLifeRow comes first.
constexpr std::uint32_t kSliderFontColour = 0xFF666666;
constexpr int kTrackTop = 44;
constexpr int kTrackHeight = 8;
constexpr int kKnobSize = 20;

// The callout's pointer: a small red-edged triangle pointing up at the membership slider.
class TCalloutPointer : public QWidget {
public:
    explicit TCalloutPointer(QWidget* parent) : QWidget(parent) {
        setObjectName("CalloutPointerNewMembership");
        setFixedSize(20, 11);
        // Mouse events pass through the triangle to whatever lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(0.5, height());
        path.lineTo(width() / 2.0, 0.5);
        path.lineTo(width() - 0.5, height());
        p.fillPath(path, Qt::white);
        // Only the two slanted sides get the red pen. The base stays open, so the white fill runs
        // into the callout below without a line between them.
        p.setPen(QPen(QColor::fromRgba(0xFFE11B22), 1));
        p.drawLine(QPointF(0.5, height() - 0.5), QPointF(width() / 2.0, 0.5));
        p.drawLine(QPointF(width() / 2.0, 0.5), QPointF(width() - 0.5, height() - 0.5));
    }
};

// Runs the query again on each call, so a rebuilt slider starts from a fresh list.
TStringList Items(const char* sql, const char* db) {
    TStringList list;
    LoadCodeDescriptionList(sql, db, list);
    return list;
}

}  // namespace

QString RewardsHtml(const std::string& text) {
    // The sizes are the label's own font sizes, outside HTML's 1 to 7; like every size
    // of the screens they are pixels (46 points would not fit a quarter of the frame).
    static const QRegularExpression sized(QStringLiteral("<FONT size=\"(\\d+)\">(.*?)</FONT>"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString html = QString::fromStdString(text);
    html.replace(sized, QStringLiteral("<span style=\"font-size:\\1px\">\\2</span>"));
    return html;
}

TframeOvalisDiscountCalculator::TframeOvalisDiscountCalculator(QWidget* AOwner)
    : QFrame(AOwner), form_(std::make_unique<Ui::TframeOvalisDiscountCalculatorForm>()) {
    // The widgets behind form_ exist only after this call, so it has to precede every use of them
    // below.
    form_->setupUi(this);
    OvalisMembership.setObjectName("OvalisMembership");
    Ovalis.setObjectName("Ovalis");
    PLW.setObjectName("PLW");
    Movemint.setObjectName("Movemint");
    Fitnesslevel.setObjectName("Fitnesslevel");
    // Each slider's track and knob are made once here. BuildSlider later reuses them with new
    // items, so a change of life needs no new parts.
    MakeSlider(membershipParts_, form_->LayoutOvalisMembership);
    MakeSlider(statusParts_, form_->LayoutOvalis);
    MakeSlider(plwParts_, form_->LayoutPLW);
    MakeSlider(movemintParts_, form_->LayoutMovemint);
    MakeSlider(fitnessParts_, form_->LayoutFitnesslevel);
    calloutPointer_ = new TCalloutPointer(form_->CalloutPanelNewMembership);
    calloutPointer_->move(0, 0);
    // The natural height is taken before the panel is closed to height 0. SetCalloutOpen restores
    // it and CalloutOpen compares against it.
    OldCalloutHeight = form_->CalloutPanelNewMembership->sizeHint().height();
    SetCalloutOpen(false);
    // The calculator shows the life's own figures only.
    form_->lblLumoraPremiumSavings->hide();
    form_->LayoutMonthly->hide();
    // The Tag is the option number that rbOvalisNewAppOption1Change stores as text, and it matches
    // the numbers rbOvalisNewAppOption takes.
    form_->rbOvalisNewAppOption1->setProperty("Tag", 1);
    form_->rbOvalisNewAppOption2->setProperty("Tag", 2);
    form_->rbOvalisNewAppOption3->setProperty("Tag", 3);
    for (QRadioButton* rb : {form_->rbOvalisNewAppOption1, form_->rbOvalisNewAppOption2, form_->rbOvalisNewAppOption3})
        connect(rb, &QRadioButton::toggled, this, [this, rb] { rbOvalisNewAppOption1Change(rb); });
    controls::OnItemPicked(form_->ListBoxLives, [this](QListWidgetItem* item) { ListBoxLivesItemClick(item); });
    connect(form_->btnRevertToOvalisDefaults, &QPushButton::clicked, this, [this] { btnRevertToOvalisDefaultsClick(); });
    // The pointer's place depends on where the callout lies, so eventFilter has to see the panel
    // move, resize and show.
    form_->CalloutPanelNewMembership->installEventFilter(this);
}

TframeOvalisDiscountCalculator::~TframeOvalisDiscountCalculator() = default;

void TframeOvalisDiscountCalculator::MakeSlider(TSliderParts& parts, QWidget* layout) {
    parts.Layout = layout;
    parts.Track = new TRoundRect(layout, 0xFFCCCCCC);
    parts.Track->setObjectName(layout->objectName() + "Track");
    parts.Track->setGeometry(0, kTrackTop, layout->width(), kTrackHeight);
    parts.Knob = new TCircle(layout, 0xFFE11B22);
    parts.Knob->setObjectName(layout->objectName() + "Knob");
    // Centres the knob on the track: 44 + 8 / 2 - 20 / 2 gives a top of 38, so the knob spans 38
    // to 58 around the track's middle at 48.
    parts.Knob->setGeometry(0, kTrackTop + kTrackHeight / 2 - kKnobSize / 2, kKnobSize, kKnobSize);
    // Installed before the slider's own: the slider's runs first, then the labels are lifted.
    layout->installEventFilter(this);
}

// Keeps the drawn parts in step with their layouts. It only observes: the event goes on to the
// base class and is not consumed here.
bool TframeOvalisDiscountCalculator::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == form_->CalloutPanelNewMembership &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show))
        PlaceCalloutPointer();
    if (type == QEvent::Resize) {
        for (TSliderParts* p : {&membershipParts_, &statusParts_, &plwParts_, &movemintParts_, &fitnessParts_})
            if (watched == p->Layout) {
                // The track was given the layout's width when it was made, so it must be stretched
                // again whenever that width changes.
                p->Track->setGeometry(0, kTrackTop, p->Layout->width(), kTrackHeight);
                LiftLongLabels(p->Layout);
                // The snap positions belong to the membership slider, so only its resize moves the
                // pointer.
                if (p == &membershipParts_) PlaceCalloutPointer();
            }
    }
    return QFrame::eventFilter(watched, event);
}

void TframeOvalisDiscountCalculator::LiftLongLabels(QWidget* layout) {
    // A wrapped label stands above its layout; inside a widget it would be cut, so it
    // starts at the layout's top, the track lying below it.
    // A label wider than the room beside the first or last item is kept inside too.
    for (QLabel* label : layout->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // In a layout 300 wide, a label 80 wide at x 260 moves to 220, and one at -15 moves to 0.
        // The inner max keeps the upper bound from falling below 0 when the label is wider than
        // the layout, because std::clamp needs ordered bounds.
        const int x = std::clamp(label->x(), 0, std::max(0, layout->width() - label->width()));
        if (label->y() < 0 || x != label->x()) label->move(x, std::max(0, label->y()));
    }
}

// Gives a slider new items and binds its reports to OnSliderChange. The sender passed on is what
// OnSliderChange compares with each Layout to tell the sliders apart.
void TframeOvalisDiscountCalculator::BuildSlider(TCorvaneTrackBar& bar, TSliderParts& parts, const TStringList& items) {
    bar.SetFontColor(kSliderFontColour);
    bar.TransformIntoCorvaneSlider(
        parts.Layout, parts.Track, parts.Knob,
        [this](QObject* s, int i, const std::string& n, const std::string& v) { OnSliderChange(s, i, n, v); }, items);
    // eventFilter lifts labels only on a resize, so a rebuild at an unchanged size has to do it
    // here.
    LiftLongLabels(parts.Layout);
}

// Returns null when no line is selected, which callers must test for.
QListWidgetItem* TframeOvalisDiscountCalculator::SelectedLine() const {
    QList<QListWidgetItem*> selected = form_->ListBoxLives->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void TframeOvalisDiscountCalculator::FrameInitializeBeforeShow() {
    // The cast is unchecked, so GridTop must keep a grid layout in the form.
    auto* grid = static_cast<QGridLayout*>(form_->GridTop->layout());
    const QMargins m = grid->contentsMargins();
    // With a width of 1024 and side margins of 12 each, a quarter is 1000 / 4 = 250. The max keeps
    // a frame narrower than its margins from giving a negative width.
    const int quarter = std::max(0, (width() - m.left() - m.right()) / 4);
    for (int c = 0; c < 4; ++c) {
        grid->setColumnMinimumWidth(c, quarter);
        grid->setColumnStretch(c, 1);
    }
}

void TframeOvalisDiscountCalculator::FrameResize() {
    PlaceCalloutPointer();
    FrameInitializeBeforeShow();
}

void TframeOvalisDiscountCalculator::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    FrameResize();
}

// Refills the lives list from the quote, which discards earlier working copies, and then shows the
// first life.
void TframeOvalisDiscountCalculator::FrameInitializeAfterShow() {
    // Filling the sliders makes them report. With the flag off those reports only refresh the
    // display and leave the list line's stored text alone.
    bItemValuesCanChange = false;
    QListWidget* list = form_->ListBoxLives;
    list->clear();
    if (FQuote) {
        for (const TRewardsLife& life : RewardsLives(*FQuote)) {
            auto* line = new QListWidgetItem(QString::fromStdString(life.Text), list);
            line->setData(kTagRole, life.Row);
            line->setData(kTagStringRole, QString::fromStdString(life.Values));
        }
    }
    if (list->count() > 0) list->setCurrentRow(0);
    controls::TFMXFontChanger::SetDefaultFont(this);
    if (QListWidgetItem* first = list->item(0)) {
        // A first line exists only if FQuote was set, because the list was cleared above and is
        // filled only from the quote.
        SelectLifeRow(*FQuote, first->data(kTagRole).toInt());
        UpdateOvalisCalculatorForSelectedLife(first);
    }
    bItemValuesCanChange = true;
}

// Replaces the line's working copy with the values captured in the quote. It reads the quote's
// current life, so the caller must have selected that line's row already.
void TframeOvalisDiscountCalculator::StoreLifeValuesInItem(QListWidgetItem* Item) {
    if (!Item || !FQuote) return;
    Item->setData(kTagStringRole, QString::fromStdString(RewardsValuesCommaText(RewardsValuesOfCurrentLife(*FQuote))));
}

// Loads one life into the working fields, the premium labels and the sliders. Callers select the
// life's row first and hold bItemValuesCanChange off until it returns.
void TframeOvalisDiscountCalculator::UpdateOvalisCalculatorForSelectedLife(QListWidgetItem* Item) {
    if (!FQuote) return;
    TRewardsValues v;
    // Without a line, or with text that cannot be parsed, the working fields keep what they held.
    if (Item && RewardsValuesFromCommaText(Item->data(kTagStringRole).toString().toStdString(), v)) {
        FLifeAssuredUsedTobacco = v.UsedTobacco;
        FLifeAssuredOvalisStatus = v.OvalisStatus;
        FLifeAssuredOvalisMembership = v.OvalisMembership;
        FLifeAssuredPulsewiseScore = v.PulsewiseScore;
        FLifeAssuredMovemint = v.Movemint;
        FLifeAssuredFitnessLevel = v.FitnessLevel;
        FLifeAssuredOvalisNewAppOption = v.NewAppOption;
    }
    // Read once per life and kept, so that ShowAmounts can work out each slider change from the
    // same premium.
    FContrPremium = LifeContractualPremium(*FQuote);
    form_->lblContractualPremium->setText(RewardsHtml(LargeMoneyText(FContrPremium)));
    form_->lblPremiumPayable->setText(QString::fromStdString(MoneyText(FContrPremium)));
    SetCalloutOpen(false);
    // The status slider is not built here, because its items depend on the membership. The
    // membership knob's report builds it.
    BuildSlider(OvalisMembership, membershipParts_, Items(kMembershipItemsSQL, kApplicationDatabase));
    PlaceCalloutPointer();
    BuildSlider(PLW, plwParts_, Items(kPulsewiseItemsSQL, kProductDatabase));
    BuildSlider(Movemint, movemintParts_, Items(kMovemintItemsSQL, kProductDatabase));
    BuildSlider(Fitnesslevel, fitnessParts_, Items(kFitnessItemsSQL, kProductDatabase));
    // Each knob reports, which recomputes the figures.
    const int membership = ItemIndexOfCode(OvalisMembership.Items(), FLifeAssuredOvalisMembership);
    if (membership >= 0) OvalisMembership.SnapToItem(membership);
    // Looked up only after the membership knob has snapped, since that report replaces the status
    // items and sets statusNotApplicable_.
    const int status = ItemIndexOfCode(Ovalis.Items(), FLifeAssuredOvalisStatus);
    if (status >= 0 && !statusNotApplicable_) Ovalis.SnapToItem(status);
    auto valueOrFirst = [](TCorvaneTrackBar& bar, const std::string& code) {
        const int i = ItemIndexOfCode(bar.Items(), code);
        // A code that is not among the items puts the knob on the first one.
        bar.SnapToItem(i >= 0 ? i : 0);
    };
    valueOrFirst(PLW, FLifeAssuredPulsewiseScore);
    valueOrFirst(Movemint, FLifeAssuredMovemint);
    valueOrFirst(Fitnesslevel, FLifeAssuredFitnessLevel);
    controls::TFMXFontChanger::SetDefaultFont(this);
}

// Fills the status slider with the statuses that fit the given membership condition and keeps the
// working status if it is among them.
void TframeOvalisDiscountCalculator::LoadStatusSlider(const std::string& Condition) {
    // Cleared before the knob snaps, because OnSliderChange stores no status while it is set.
    statusNotApplicable_ = false;
    // The temporary string behind c_str() lives until the whole statement ends, which covers the
    // query made inside Items.
    BuildSlider(Ovalis, statusParts_, Items(StatusItemsSQL(Condition).c_str(), kApplicationDatabase));
    const int i = ItemIndexOfCode(Ovalis.Items(), FLifeAssuredOvalisStatus);
    // When the user changes the membership and the old status is not in the new list, the knob
    // goes to the first item and its report makes that the working status.
    Ovalis.SnapToItem(i >= 0 ? i : 0);
}

// Receives the reports of all five sliders. A membership report snaps the status knob, so this
// method is entered again for the status slider before the outer call goes on.
void TframeOvalisDiscountCalculator::OnSliderChange(QObject* Sender, int ItemIndex, const std::string& Name,
                                                    const std::string&) {
    // Name is the code that ItemIndexOfCode later looks up, so it is stored as it comes.
    // Membership is handled in its own branch below.
    if (bItemValuesCanChange) {
        if (Sender == statusParts_.Layout && !statusNotApplicable_) FLifeAssuredOvalisStatus = Name;
        else if (Sender == plwParts_.Layout) FLifeAssuredPulsewiseScore = Name;
        else if (Sender == movemintParts_.Layout) FLifeAssuredMovemint = Name;
        else if (Sender == fitnessParts_.Layout) FLifeAssuredFitnessLevel = Name;
    }
    if (Sender == membershipParts_.Layout) {
        if (bItemValuesCanChange) FLifeAssuredOvalisMembership = Name;
        OvalisMembership.SetEnabled(true);
        const bool member = Name != kNotMember;
        if (member) {
            LoadStatusSlider(StatusCondition(Name));
        } else {
            // A single item: its knob keeps the captured status, which the discount uses.
            statusNotApplicable_ = true;
            TStringList na;
            na.Add(kNotApplicable);
            BuildSlider(Ovalis, statusParts_, na);
            Ovalis.SnapToItem(0);
        }
        // Someone who is not a member cannot move the other four sliders. The membership slider
        // stays enabled, so the choice can be changed back.
        for (TCorvaneTrackBar* bar : {&Ovalis, &PLW, &Movemint, &Fitnesslevel}) bar->SetEnabled(member);
        UntickFamilySizes();
        // The family size is asked for at two neighbouring membership items, the new-membership
        // item and the one after it.
        if (ItemIndex == kNewMembershipItem || ItemIndex == kNewMembershipItem + 1) {
            SetCalloutOpen(true);
            rbOvalisNewAppOption(NewAppOptionButton(FLifeAssuredOvalisNewAppOption))->setChecked(true);
        } else {
            SetCalloutOpen(false);
        }
    }
    ShowAmounts();
    if (bItemValuesCanChange)
        if (QListWidgetItem* line = SelectedLine()) {
            // The values are matched by position, so this order must follow the declaration of
            // TRewardsValues. No slider changes the tobacco value; it is carried along so that the
            // rewritten text still holds it.
            const TRewardsValues v{FLifeAssuredUsedTobacco, FLifeAssuredOvalisStatus,  FLifeAssuredOvalisMembership,
                                   FLifeAssuredPulsewiseScore, FLifeAssuredMovemint, FLifeAssuredFitnessLevel,
                                   FLifeAssuredOvalisNewAppOption};
            line->setData(kTagStringRole, QString::fromStdString(RewardsValuesCommaText(v)));
        }
}

void TframeOvalisDiscountCalculator::ShowAmounts() {
    if (!FQuote) return;
    // The fitness level comes before the movemint value here, unlike in TRewardsValues. The
    // membership is not passed, so it affects the amount only through the status.
    const double d = GetDiscountAmount(*FQuote, false, FLifeAssuredPulsewiseScore, FLifeAssuredFitnessLevel,
                                       FLifeAssuredMovemint, FLifeAssuredOvalisStatus);
    const TCalculatorTexts t = CalculatorTexts(FContrPremium, d);
    form_->lblLumoraPremiumSavings->setText(RewardsHtml(t.LumoraSavings));
    form_->lblPremiumPayable->setText(RewardsHtml(t.PremiumPayable));
    form_->lblOvalisDiscount->setText(RewardsHtml(t.Discount));
    form_->lblPotentialSaving->setText(RewardsHtml(t.PotentialSaving));
}

void TframeOvalisDiscountCalculator::UntickFamilySizes() {
    for (QRadioButton* rb : {form_->rbOvalisNewAppOption1, form_->rbOvalisNewAppOption2, form_->rbOvalisNewAppOption3}) {
        // Qt refuses to untick the checked button of an auto-exclusive group, so exclusivity is
        // lifted for the moment of unticking and then restored.
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
}

void TframeOvalisDiscountCalculator::rbOvalisNewAppOption1Change(QRadioButton* Button) {
    // Ticking or unticking: the button's Tag becomes the option.
    FLifeAssuredOvalisNewAppOption = std::to_string(Button->property("Tag").toInt());
}

void TframeOvalisDiscountCalculator::ListBoxLivesItemClick(QListWidgetItem* Item) {
    if (!Item || !FQuote) return;
    // Kept off until the sliders show the new life, or the reports made on the way would be stored
    // as edits.
    bItemValuesCanChange = false;
    SelectLifeRow(*FQuote, Item->data(kTagRole).toInt());
    UpdateOvalisCalculatorForSelectedLife(Item);
    bItemValuesCanChange = true;
}

void TframeOvalisDiscountCalculator::btnRevertToOvalisDefaultsClick() {
    QListWidgetItem* line = SelectedLine();
    if (!line || !FQuote) return;
    bItemValuesCanChange = false;
    SelectLifeRow(*FQuote, line->data(kTagRole).toInt());
    // Must come after the row is selected and before the update: it overwrites the edited copy
    // with the quote's values, which the update then reads back.
    StoreLifeValuesInItem(line);
    UpdateOvalisCalculatorForSelectedLife(line);
    bItemValuesCanChange = true;
}

void TframeOvalisDiscountCalculator::SetCalloutOpen(bool open) {
    QFrame* callout = form_->CalloutPanelNewMembership;
    // Equal minimum and maximum heights fix the panel at exactly its opened height or at 0.
    callout->setMaximumHeight(open ? OldCalloutHeight : 0);
    callout->setMinimumHeight(open ? OldCalloutHeight : 0);
    callout->setVisible(open);
}

bool TframeOvalisDiscountCalculator::CalloutOpen() const {
    // isVisibleTo asks whether the callout would show if this frame were shown, so the answer
    // holds even while the frame itself is hidden.
    return form_->CalloutPanelNewMembership->isVisibleTo(this) &&
           form_->CalloutPanelNewMembership->maximumHeight() == OldCalloutHeight;
}

void TframeOvalisDiscountCalculator::PlaceCalloutPointer() {
    const double snap = OvalisMembership.GetSnapValue(kNewMembershipItem);
    // A negative position gives the pointer nothing to point at, so it stays where it is.
    if (snap < 0 || !calloutPointer_) return;
    // The pointer's offset in the layout's terms, moved into the callout's.
    const double offset = snap + membershipParts_.Knob->width() / 2.0 - calloutPointer_->width() / 2.0;
    // The slider layout and the callout are different branches under LayoutSliders, so the point
    // goes up to that common ancestor and down again. Both must stay inside it, as Qt's mapping
    // requires.
    const QPoint inCallout =
        form_->CalloutPanelNewMembership->mapFrom(form_->LayoutSliders, membershipParts_.Layout->mapTo(form_->LayoutSliders, QPoint(static_cast<int>(std::lround(offset)), 0)));
    calloutPointer_->move(inCallout.x(), 0);
}

// Gives the pointer's left edge in the membership layout's terms, the same terms as the offset in
// PlaceCalloutPointer.
double TframeOvalisDiscountCalculator::CalloutPointerX() const {
    return calloutPointer_->mapTo(form_->LayoutSliders, QPoint(0, 0)).x() -
           membershipParts_.Layout->mapTo(form_->LayoutSliders, QPoint(0, 0)).x();
}

QListWidget* TframeOvalisDiscountCalculator::ListBoxLives() const { return form_->ListBoxLives; }
QPushButton* TframeOvalisDiscountCalculator::btnRevertToOvalisDefaults() const {
    return form_->btnRevertToOvalisDefaults;
}
QLabel* TframeOvalisDiscountCalculator::Label(const char* name) const {
    // Gives null when the form has no label of that name.
    return findChild<QLabel*>(QString::fromLatin1(name));
}
QFrame* TframeOvalisDiscountCalculator::CalloutPanelNewMembership() const { return form_->CalloutPanelNewMembership; }
// A tag other than 2 or 3, including 0, gives the first button.
QRadioButton* TframeOvalisDiscountCalculator::rbOvalisNewAppOption(int tag) const {
    if (tag == 2) return form_->rbOvalisNewAppOption2;
    if (tag == 3) return form_->rbOvalisNewAppOption3;
    return form_->rbOvalisNewAppOption1;
}

}  // namespace vx::quoteeditor
