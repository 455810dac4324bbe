// The hub's completion badges: the bubble on each section's tile with its percentage,
// the tile's accessible name with it, and completion worked out for the main page.
#include "application/wizard/window/hubcompletion.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <cmath>

#include "app/controls/window/accessibility.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/windowutils.h"
#include "application/wizard/window/framefullapplication.h"
#include "foundation/logger.h"
#include "quotemodel/acceptance.h"

namespace vx::wizard {

using namespace sections;
using controls::NameAsButton;
using controls::SetStyleLookup;
using controls::SetWidgetTag;
using controls::StyleLookup;

namespace {

// The rectangles whose bubbles a visit of the tab hides.
constexpr const char* kBubbleRectangles[9] = {
    "RectangleSection1PolicyHolder",  "RectangleSection2LifeAssureds", "RectangleSection4Underwriting",
    "RectangleSection5IncomeBenefits", "RectangleSection7Beneficiaries", "RectangleSection8Premium",
    "RectangleSection9Acceptance",     "RectangleSection10Submission",  "RectangleBookAppointments"};

// The completion bubble: a rounded rectangle, red or grey, with its percentage.
class TInfoBubble : public QWidget {
public:
    // The style name set here is also the key by which THubCompletion::InfoBubble finds the bubble
    // again, and ShowInfoBubble casts what it finds to this class. No other direct child of a tile
    // may carry the name "InfoBubble". The tile, as Qt parent, deletes the bubble.
    explicit TInfoBubble(QWidget* owner) : QWidget(owner) {
        SetStyleLookup(this, "InfoBubble");
        // The width of 64 is repeated in the callers' position sums, so the two have to change
        // together.
        setFixedSize(64, 34);
        label_ = new QLabel(this);
        SetStyleLookup(label_, "LabelPercentage");
        label_->setObjectName("LabelPercentage");
        label_->setAlignment(Qt::AlignCenter);
        // The size is fixed before this line, so rect() is already final and the label needs no
        // resize handling.
        label_->setGeometry(rect());
        // The label covers the whole bubble; without this it would be the target of the clicks
        // meant for mouseReleaseEvent.
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = label_->font();
        f.setPixelSize(11);
        f.setBold(true);
        label_->setFont(f);
        label_->setStyleSheet("color: #FFFFFF; background: transparent;");
        // White on its red or grey whatever colour the section's captions take.
        SetWidgetTag(label_, kKeepColourTag);
    }
    void Set(const QString& text, bool grey) {
        label_->setText(text);
        fill_ = grey ? QColor(0x66, 0x66, 0x66) : QColor(0xE1, 0x1B, 0x22);
        // The fill is a plain member that Qt knows nothing of, so a change of colour needs its own
        // repaint request.
        update();
    }
    // Empty while the bubble is not clickable. ShowInfoBubble stores a lambda holding its
    // THubCompletion, so that object must live as long as the bubble can be clicked.
    std::function<void(QObject*)> OnClick;
    QLabel* Label() const { return label_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(fill_);
        // The rectangle is drawn one pixel inside the widget, so that the 1.5 pixel outline, which
        // straddles the edge of the shape, is not cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (OnClick && e->button() == Qt::LeftButton) OnClick(this);
    }

private:
    QLabel* label_;
    QColor fill_{0xE1, 0x1B, 0x22};
};

// Uses the steady clock, so setting the computer's time during a measurement cannot give a
// negative or inflated duration.
double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The section circle in a section's rectangle (the class has no meta-object of its own,
// so a typed child search would take any widget).
TCircle* CircleIn(const QWidget* owner) {
    if (!owner) return nullptr;
    for (QWidget* c : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* circle = dynamic_cast<TCircle*>(c)) return circle;
    return nullptr;
}
}  // namespace

// Keeps a reference to the hub and no bubbles of its own: they are looked up in the tiles when
// needed. The hub must outlive this object.
THubCompletion::THubCompletion(TFrameFullApplication& hub) : e_(hub) {}

// Looks at direct children only, so a bubble inside a nested tile is not taken for this one. It
// returns null until ShowInfoBubble has created the bubble.
QWidget* THubCompletion::InfoBubble(const QWidget* owner) const {
    if (!owner) return nullptr;
    for (QWidget* c : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (StyleLookup(c) == "InfoBubble") return c;
    return nullptr;
}

// Creates the bubble on first use and reuses it afterwards, so whatever one call sets the next has
// to overwrite. NaN means that there is nothing to show. A value of -1 or less creates no bubble,
// but one that already exists is still updated with it.
void THubCompletion::ShowInfoBubble(QWidget* owner, float value, int x, int y, bool clickable,
                                           const TStringList& messages) {
    if (!owner) return;
    auto* bubble = static_cast<TInfoBubble*>(InfoBubble(owner));
    if (!bubble && value > -1 && !std::isnan(value)) bubble = new TInfoBubble(owner);
    if (!bubble) return;
    // The messages of the previous call are dropped first, so a reused bubble that is no longer
    // clickable does not keep them.
    SetTagString(bubble, {});
    if (std::isnan(value)) {
        bubble->hide();
        return;
    }
    const QString text = QString::fromStdString(hubrules::BubbleText(value));
    bubble->Set(text, hubrules::BubbleIsGrey(value));
    bubble->move(x, y);
    // The section's circle is heard with its completion.
    TCircle* circle = CircleIn(owner);
    const QString caption = circle ? circle->Caption()->text() : QString();
    // The percentage is painted in a separate widget, so it is added to the circle's accessible
    // name for screen readers.
    if (circle) circle->setAccessibleName(caption + ", " + text);
    if (clickable) {
        // The messages travel in the bubble's tag string, and the click handler is given the
        // bubble itself as sender.
        SetTagString(bubble, QString::fromStdString(messages.Text()));
        bubble->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        bubble->setCursor(Qt::PointingHandCursor);
        bubble->OnClick = [this](QObject* s) { e_.RoundRectInfoBubbleClick(s); };
        NameAsButton(bubble, caption.isEmpty() ? "What is missing" : "What is missing in " + caption);
    } else {
        // Mouse events now pass through to the tile beneath, so a click on the bubble acts as a
        // click on the tile. The clickable branch has to switch this off again because the bubble
        // is reused.
        bubble->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        bubble->OnClick = nullptr;
    }
    bubble->show();
    // Raised on every showing, so that the bubble lies above the tile's other children, including
    // those added after it.
    bubble->raise();
}

// The bubble is hidden and kept for the next ShowInfoBubble. The circle's accessible name goes
// back to its bare caption, or a percentage no longer visible would still be read out.
void THubCompletion::HideInfoBubble(QWidget* owner) {
    if (QWidget* b = InfoBubble(owner)) b->hide();
    if (TCircle* circle = CircleIn(owner)) circle->setAccessibleName(circle->Caption()->text());
}

void THubCompletion::HideAllBubbles() {
    for (const char* r : kBubbleRectangles) HideInfoBubble(e_.SectionRectangle(r));
}

void THubCompletion::BubbleFromFrame(const char* rectangle, TSectionFrameKind kind, float key, bool record) {
    QWidget* rect = e_.SectionRectangle(rectangle);
    // The frame works out its percentage before FSectionErrMsg is handed on below. The list is
    // shared by the sections, so showing the bubble first would attach what an earlier section
    // left there.
    const float pct = e_.Frame(kind)->UpdatePercentages();
    // The bubble sits at the top right with a margin of 4: in a tile 300 wide x is 232 and the
    // bubble ends at 296.
    ShowInfoBubble(rect, pct, rect->width() - 64 - 4, 0, true, e_.FSectionErrMsg);
    // The acceptance step passes false, which leaves its key of 0 unused and its percentage out of
    // the stored section values.
    if (record) e_.SetSectionPercentage(key, pct);
}

// The sections run first and store their percentages. Acceptance then asks AreAllSectionsComplete,
// so moving it up would put that question before this pass's figures are in. Submission and
// appointments follow at the end.
void THubCompletion::UpdateMainMenuPercentages() {
    using K = TSectionFrameKind;
    LogMessage("---------- UpdateMainMenuPercentages start ----------");
    // The step is called at once and not kept, so the lambdas below may capture by reference. The
    // logged time is cut to whole milliseconds.
    auto timed = [](const char* tag, const std::function<void()>& f) {
        const auto started = std::chrono::steady_clock::now();
        f();
        LogMessage(std::string("UpdateMainMenuPercentages.") + tag + " = " +
                   std::to_string(static_cast<long long>(ElapsedMs(started))) + " ms");
    };
    timed("1", [&] { e_.SetSectionPercentage(1, e_.UpdateSection1PolicyHolderPercentages()); });
    timed("2", [&] { e_.SetSectionPercentage(2, e_.UpdateSection2InsuredLivesPercentages()); });
    timed("4", [&] { BubbleFromFrame("RectangleSection4Underwriting", K::Section4, 4, true); });
    timed("5", [&] {
        // For a disabled tile nothing is worked out, and the bubble and stored percentage stay as
        // they were.
        if (e_.SectionRectangle("RectangleSection5IncomeBenefits")->isEnabled())
            BubbleFromFrame("RectangleSection5IncomeBenefits", K::Section5, 5, true);
    });
    timed("7", [&] {
        // If the quote does not show beneficiaries the bubble is hidden, and no new percentage is
        // stored under key 7.
        if (e_.FQuote && e_.FQuote->ShowBeneficiaries())
            BubbleFromFrame("RectangleSection7Beneficiaries", K::Beneficiaries, 7, true);
        else
            HideInfoBubble(e_.SectionRectangle("RectangleSection7Beneficiaries"));
    });
    timed("8", [&] { BubbleFromFrame("RectangleSection8Premium", K::Premium, 8, true); });
    timed("4D", [&] {
        QWidget* advice = e_.SectionRectangle("RectangleInsuranceHistory");
        if (e_.FQuote && e_.FQuote->IsFastTrack()) {
            // On a fast-track quote this section is closed to the user, so it is stored as 100
            // without asking its frame. Otherwise a section nobody can fill in would stay
            // incomplete. Both branches use the float key 4.4f.
            e_.SetSectionPercentage(4.4f, 100);
            HideInfoBubble(advice);
            TValidationSectionHelpers::RectangleEnable(advice, false);
        } else {
            TValidationSectionHelpers::RectangleEnable(advice, true);
            BubbleFromFrame("RectangleInsuranceHistory", K::Section4D, 4.4f, true);
        }
    });
    timed("Acceptance", [&] {
        QWidget* acceptance = e_.SectionRectangle("RectangleSection9Acceptance");
        // The acceptance tile opens when the sections are complete and closes again, losing its
        // bubble, as soon as one falls back.
        if (e_.AreAllSectionsComplete()) {
            BubbleFromFrame("RectangleSection9Acceptance", K::Acceptance, 0, false);
            TValidationSectionHelpers::RectangleEnable(acceptance, true);
        } else {
            HideInfoBubble(acceptance);
            TValidationSectionHelpers::RectangleEnable(acceptance, false);
        }
    });
    UpdateSubmissionPercentage();
    UpdateNurseAndTelePercentages();
    LogMessage("UpdateMainMenuPercentages.Done");
    LogMessage("---------- UpdateMainMenuPercentages end ----------");
}

void THubCompletion::UpdateSubmissionPercentage() {
    if (!e_.FQuote) return;
    const int value = hubrules::SubmissionBubbleValue(e_.FQuote->GetQuoteStatus(), TAcceptanceObjManager::IsAllAccepted(*e_.FQuote));
    // A negative value means that this status has no submission percentage; a bubble already there
    // is left alone.
    if (value < 0) return;
    QWidget* rect = e_.SectionRectangle("RectangleSection10Submission");
    // There is no list of missing items for submission, so the bubble is not clickable and clicks
    // reach the tile.
    ShowInfoBubble(rect, static_cast<float>(value), rect->width() - 64 - 4, 0, false, TStringList());
}

// Counts the appointments the lives need and shows the share already made. Without a quote or its
// life assureds table it returns before touching the tile.
void THubCompletion::UpdateNurseAndTelePercentages() {
    QWidget* rect = e_.SectionRectangle("RectangleBookAppointments");
    if (!e_.FQuote || !e_.FQuote->Table(TQuoteTable::LifeAssureds)) return;
    const std::uint8_t status = e_.FQuote->GetQuoteStatus();
    // The status is tested first, so the quote is not asked about benefits, blood tests and the
    // interactive option unless it is 6 or 7, the two statuses IsSubmitted accepts.
    const bool open = (status == 6 || status == 7) &&
                      hubrules::AppointmentsGateOpen(status, e_.FQuote->HasOnlyEstateProverBenefits(),
                                                     e_.FQuote->LifeAssuredBloodRequiredForEstateProvider(),
                                                     e_.FQuote->LifeAssuredInteractiveOption());
    if (!open) {
        HideInfoBubble(rect);
        TValidationSectionHelpers::RectangleEnable(rect, false);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    LogMessage("UpdateMainMenuPercentages.Nurse tele");
    // This is the same list the section frames' messages are passed in, so lines left by the last
    // section would otherwise show up under the appointments.
    e_.FSectionErrMsg.Clear();
    int count = 0, openCount = 0;
    {
        const TStringList& app = *e_.FQuote->Store(TQuoteStore::FullApplication);
        // The loop moves the table's current row, which other code on the same quote also relies
        // on. The guard is held for this block alone and ends before the bubble is shown.
        TQuotePositionGuard guard(*e_.FQuote);
        TMemTable& lives = e_.FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            // Takes no argument: it answers for the row the loop stands on, as does
            // LifeAssuredDescription below.
            const std::string seq = e_.FQuote->LifeAssuredSeqNo();
            auto appointment = [&](TSectionFrameKind kind) {
                e_.FSectionErrMsg.Add(e_.FQuote->LifeAssuredDescription());
                ++count;
                // Exactly 0 counts as still open; an appointment with some progress counts as
                // made. The life's description is listed either way, and an open one adds an empty
                // line after it.
                if (e_.Frame(kind)->PercentageComplete(seq, TRolePlayerKind::cLife) == 0) {
                    e_.FSectionErrMsg.Add("");
                    ++openCount;
                }
            };
            // On fast track every life needs the nurse; otherwise only one whose stored answer is
            // "0". An absent answer is not "0" and adds nothing.
            if (e_.FQuote->IsFastTrack() || app.Values(seq + "_cbSection4HNurseDispatch") == "0")
                appointment(TSectionFrameKind::NurseBooking);
            // Independent of the nurse check, so one life can add two appointments to the count.
            if (!app.Values("TELE_" + seq).empty()) appointment(TSectionFrameKind::BookATele);
        }
    }
    // With no appointments there is nothing to book, and the division below would have a zero
    // divisor.
    if (count == 0) {
        TValidationSectionHelpers::RectangleEnable(rect, false);
        HideInfoBubble(rect);
    } else {
        // The cast makes this a float division; with integers the share would be 0 until all were
        // open. With three appointments and one open it gives 100 - 33.3, about 66.7.
        ShowInfoBubble(rect, 100 - static_cast<float>(openCount) / count * 100, rect->width() - 64 - 4, 0, true,
                       e_.FSectionErrMsg);
        TValidationSectionHelpers::RectangleEnable(rect, true);
    }
    LogMessage("UpdateNurseAndTelePercentages = " + std::to_string(static_cast<long long>(ElapsedMs(started))) +
               " ms");
}

}  // namespace vx::wizard
