/*
 * Shows the free tele-interview slots in a calendar and lets the adviser book or cancel one for
 * the current life. FrameShortInitialize decides the state: a booking found in the application
 * store locks the calendar and shows a banner, otherwise the slots are read from the server.
 * Reads, bookings and cancellations run on a worker thread through RunTeleCall, and their replies
 * come back to the main thread, where widgets and the store are changed. The booked time is kept
 * in that store under a key ending in the life's sequence number, so each life has its own.
 * InitializeFrame has to come first, as it supplies the quote and the callbacks.
 */
#include "application/sections/window/framebookatele.h"

#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <thread>

#include <ui_framebookatele.h>

#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/windowutils.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/utils.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"

namespace vx::sections {

namespace {

// What a worker hands back to the main thread. Slots is filled by a successful calendar read only;
// bookings and cancellations leave it empty.
struct TTeleReply {
    bool Ok = false;
    std::string Status, Raw, Content;
    std::vector<tele::TTeleSlot> Slots;
};

// Runs call on a detached thread, then queues done with its reply on the main thread. call must
// work on its own copies and leave widgets and the quote alone; done may use both. If the owner is
// destroyed in the meantime, the reply is dropped and done never runs.
template <class Call, class Done>
void RunTeleCall(QObject* owner, Call call, Done done) {
    QPointer<QObject> guard(owner);
    std::thread([guard, call = std::move(call), done = std::move(done)]() mutable {
        auto reply = std::make_shared<TTeleReply>(call());
        MainThreadDispatcher().Queue([guard, reply, done = std::move(done)]() mutable {
            // Tested on the main thread, where widgets are destroyed, so the owner cannot
            // disappear between this test and the call.
            if (guard) done(*reply);
        });
    }).detach();
}

void TeleMessage(const std::string& text, TMsgDlgType type) {
    MessageDlg(text, type, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

// TDateTime counts in days, so an hour is 1/24: 8 * kHour is 0.3333, or 08:00.
constexpr double kHour = 1.0 / 24.0;
// Days shown at once. BeforeNavigate also uses it to find the end of the page being moved to, so
// the two must stay equal.
constexpr int kDays = 5;

}  // namespace

TframeBookATele::TframeBookATele(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TframeBookATele>()) {
    ui_->setupUi(this);
    LayoutTeleAlreadyBooked = ui_->LayoutTeleAlreadyBooked;
    LayoutTeleBookedText = ui_->LayoutTeleBookedText;
    lblSection4TeleAlreadyBooked = ui_->lblSection4TeleAlreadyBooked;
    btnSection5CancelTele = ui_->btnSection5CancelTele;
    TMSFMXPlannerBookATele = ui_->TMSFMXPlannerBookATele;

    ui_->lblBookATeleTitle->setStyleSheet("font-size: 20px; font-weight: bold; color: #333333;");
    // Without this attribute a plain widget may not paint the background its style sheet gives it.
    LayoutTeleAlreadyBooked->setAttribute(Qt::WA_StyledBackground);
    LayoutTeleAlreadyBooked->setStyleSheet("#LayoutTeleAlreadyBooked { background: #E3F4E6; border-radius: 6px; }");
    lblSection4TeleAlreadyBooked->setStyleSheet("color: #333333;");
    LayoutTeleAlreadyBooked->hide();

    TMSFMXPlannerBookATele->SetVisibleDays(kDays);
    TMSFMXPlannerBookATele->SetDisplayHours(8, 18);
    // allow is passed by reference: BeforeNavigate stops a move by setting it to false.
    TMSFMXPlannerBookATele->OnBeforeNavigateToDate = [this](TDateTime d, bool& allow) { BeforeNavigate(d, allow); };
    TMSFMXPlannerBookATele->OnAfterSelectItem = [this](int i) { PlannerSelect(i); };
    // Held as a function so that the address is looked up when a booking is built, not when the
    // frame is made.
    BrokerEmail = [] { return advisers::TRegistrationHelper::GetRegisteredEmail(); };

    connect(ui_->LayoutSection4BookATeleBack, &QPushButton::clicked, this, [this] { BackToMain(); });
    // Next does the same as Back. There is nothing left to save, because a booking goes into the
    // store as it is made.
    connect(ui_->LayoutSection4BookATeleNext, &QPushButton::clicked, this, [this] { BackToMain(); });
    connect(btnSection5CancelTele, &QPushButton::clicked, this, [this] { btnSection5CancelTeleClick(); });
}

TframeBookATele::~TframeBookATele() = default;

// Takes the quote and the callbacks but reads no slots; FrameShortInitialize does that. The quote
// is held as a plain pointer and is not owned here.
void TframeBookATele::InitializeFrame(const TSectionFrameInit& init) {
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    FTeleAlreadyBooked = false;
    TMSFMXPlannerBookATele->ClearItems();
    controls::FixTabOrder(this);
}

std::string TframeBookATele::Seq() const { return FQuote ? FQuote->LifeAssuredSeqNo() : std::string(); }
std::string TframeBookATele::LifeDescription() const { return FQuote ? FQuote->LifeAssuredDescription() : std::string(); }
TStringList* TframeBookATele::App() const { return FQuote ? FQuote->Store(TQuoteStore::FullApplication) : nullptr; }

// Brings the frame in line with the store for the current life. It also runs after a successful
// cancellation, to unlock the calendar and read the slots again.
void TframeBookATele::FrameShortInitialize() {
    if (!FQuote || !App()) return;
    FTeleAlreadyBooked = false;
    FSelectedTime = 0;
    const TDateTime booked = tele::BookedTime(*App(), Seq());
    if (booked != 0) {
        FTeleAlreadyBooked = true;
        // The calendar stays in view, locked, on the days it would offer.
        TMSFMXPlannerBookATele->ClearItems();
        SetTeleCalendarRange();
        TMSFMXPlannerBookATele->setEnabled(false);
        lblSection4TeleAlreadyBooked->setText(QString::fromStdString(Format(
            "Tele-interview already booked for %s on %s", {LifeDescription(), DateTimeToStr(booked, FormatSettings())})));
        LayoutTeleAlreadyBooked->show();
        // Has to follow show(), since FrameResize does nothing while the banner is hidden.
        FrameResize();
        // No read is started on this path, so no reply would come to take down a loading screen
        // that is already up.
        HideLoading();
        return;
    }
    LayoutTeleAlreadyBooked->hide();
    TMSFMXPlannerBookATele->setEnabled(true);
    ReloadTeleCalendar();
}

// Starts over from today: the old items go, the range is reset, and one read both fetches from now
// and moves the calendar there.
void TframeBookATele::ReloadTeleCalendar() {
    TMSFMXPlannerBookATele->ClearItems();
    SetTeleCalendarRange();
    const TDateTime now = Now();
    UpdateTeleCalenderFromREST(now, now, true);
}

// Covers 144 hours, which is six days: opened on 1 June, the range runs from 1 June 08:00 to 7
// June 08:00. FCalendarEndTime is the limit past which BeforeNavigate reads more slots.
void TframeBookATele::SetTeleCalendarRange() {
    FCalenderStartTime = Date() + 8 * kHour;
    const TDateTime end = FCalenderStartTime + 144 * kHour;
    TMSFMXPlannerBookATele->SetRange(FCalenderStartTime, end);
    FCalendarEndTime = end;
}

// Empties the calendar and forgets the time picked; a booking in the store is left as it is.
void TframeBookATele::ClearComponents() {
    TMSFMXPlannerBookATele->BeginUpdate();
    TMSFMXPlannerBookATele->ClearItems();
    TMSFMXPlannerBookATele->EndUpdate();
    FSelectedTime = 0;
}

float TframeBookATele::PercentageTeleComplete(const std::string& LifeAssuredSeqNo) {
    if (!FQuote) return 0;
    return tele::PercentageTeleComplete(*FQuote, LifeAssuredSeqNo, FSectionErrMsg);
}
float TframeBookATele::UpdatePercentages() { return PercentageTeleComplete(Seq()); }
float TframeBookATele::PercentageComplete(const std::string& SeqNo, TRolePlayerKind) {
    return PercentageTeleComplete(SeqNo);
}

void TframeBookATele::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FrameResize();
}

// Fits the label to its text so the cancel button sits next to it, and narrows it when both do not
// fit. With a text width w of 308 and b of 112, 500 available pixels give 308, while 400 give 400
// - 112 = 288. The width never goes below 80.
void TframeBookATele::FrameResize() {
    // isHidden() tells whether the banner itself was hidden, so the width is also set when the
    // banner is shown but the window is not yet on screen.
    if (LayoutTeleAlreadyBooked->isHidden()) return;
    const QMargins m = LayoutTeleAlreadyBooked->layout()->contentsMargins();
    const int available = LayoutTeleAlreadyBooked->width() - m.left() - m.right();
    const int w = lblSection4TeleAlreadyBooked->fontMetrics().horizontalAdvance(lblSection4TeleAlreadyBooked->text()) + 8;
    const int b = btnSection5CancelTele->sizeHint().width() + LayoutTeleAlreadyBooked->layout()->spacing() * 2;
    LayoutTeleBookedText->setFixedWidth(std::max(80, w + b > available ? available - b : w));
}

// Adds the slots from FetchDate on to those already shown, then moves to NavigateTo if Navigate is
// set. The planner's update opened here stays open until the reply closes it.
void TframeBookATele::UpdateTeleCalenderFromREST(TDateTime FetchDate, TDateTime NavigateTo, bool Navigate) {
    ShowLoading("Reading calendar...");
    TMSFMXPlannerBookATele->BeginUpdate();
    const std::string url = tele::SlotsURL(TConfigReader::TeleURL(), FetchDate);
    // Read here on the main thread and copied into the worker, which therefore does not touch the
    // session.
    const std::string user = SessionUserName(), password = SessionPassword();
    RunTeleCall(
        this,
        [url, user, password] {
            TTeleReply r;
            LogMessage("*************************** Book a TELE start ********************************");
            LogMessage("(TframeBookATele.UpdateTeleCalenderFromREST) URL: " + url);
            r.Ok = TRESTGet::GetRESTData(url, r.Status, r.Raw, r.Content, nullptr, user, password);
            if (r.Ok) {
                LogMessage("Tele calendar read OK. Here is the received JSON:");
                LogMessage(r.Raw);
                r.Slots = tele::ReadTeleSlots(r.Raw);
            } else {
                LogMessage(Format("Error reading TELE calendar. (URL=%s  StatusText=%s   RawJSON=%s   Content=%s)",
                                  {url, r.Status, r.Raw, r.Content}));
            }
            LogMessage("*************************** Book a TELE End ********************************");
            return r;
        },
        [this, NavigateTo, Navigate](const TTeleReply& r) {
            // A failed read has no slots, so the loop does nothing, but the update must still be
            // closed and the loading screen hidden before the error is shown.
            for (const tele::TTeleSlot& s : r.Slots) AddSlot(s);
            TMSFMXPlannerBookATele->EndUpdate();
            HideLoading();
            if (!r.Ok) {
                TeleMessage("An error has occured while getting the calander from the server. " + r.Status,
                            TMsgDlgType::mtError);
                return;
            }
            // AddSlot may have moved the planner's end. Taking it over lets later moves inside the
            // new range go ahead without another read.
            FCalendarEndTime = TMSFMXPlannerBookATele->EndTime();
            TMSFMXPlannerBookATele->Grid()->scrollToTop();
            // Moves only after the slots are in, because the move also selects the chosen slot
            // among them.
            if (Navigate) MoveTo(NavigateTo);
        });
}

// Adds one slot, turning its hours into fractions of a day: hours 9 to 10 become Date + 0.375 to
// Date + 0.4167. Reads may overlap, so a slot already shown is skipped, as is one that has started
// or starts right now.
void TframeBookATele::AddSlot(const tele::TTeleSlot& slot) {
    if (slot.Date > TMSFMXPlannerBookATele->EndTime()) TMSFMXPlannerBookATele->SetEndTime(slot.Date);
    const TDateTime start = slot.Date + slot.StartHour * kHour;
    const TDateTime end = slot.Date + slot.EndHour * kHour;
    if (TMSFMXPlannerBookATele->HasItem(start, end) || start <= Now()) return;
    TMSFMXPlannerBookATele->AddItem({start, end, tele::SlotTitle(start), tele::SlotText(slot.EndHour - slot.StartHour)});
}

// While navigating_ is set, BeforeNavigate skips its range checks. Otherwise a page still ending
// past the last known slot would be refused and read again, over and over.
void TframeBookATele::MoveTo(TDateTime target) {
    // The move a read was made for goes where it was asked to.
    navigating_ = true;
    TMSFMXPlannerBookATele->NavigateToNextDateTime(target);
    navigating_ = false;
}

// Refuses a move whose page ends past the known range and starts a read that repeats the move
// later. With the range ending 7 June 08:00, a move to 2 June ends on 7 June 00:00 and goes ahead;
// a move to 3 June ends on 8 June, so slots are read from 8 June and the calendar then moves to 3
// June.
void TframeBookATele::BeforeNavigate(TDateTime date, bool& allow) {
    if (!navigating_) {
        const TDateTime lastShown = date + kDays;
        if (lastShown > FCalendarEndTime) {
            // The slot is chosen on the move the read makes, among the slots it brought.
            allow = false;
            UpdateTeleCalenderFromREST(lastShown, date, true);
            return;
        }
        // Days before today are not offered; today itself is, from 08:00.
        if (std::floor(date) < std::floor(FCalenderStartTime)) {
            allow = false;
            return;
        }
    }
    SelectChosenSlot();
}

// Selects the first item whose span holds the time chosen for this life. Both ends count, so 10:00
// matches a 09:00-10:00 slot if that comes before the 10:00-11:00 one. With no chosen time the
// selection stays as it was.
void TframeBookATele::SelectChosenSlot() {
    if (!App()) return;
    const TDateTime chosen = tele::TeleChosenTime(*App(), Seq());
    if (chosen <= 0) return;
    const std::vector<KPlanner::TItem>& items = TMSFMXPlannerBookATele->Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].StartTime <= chosen && items[i].EndTime >= chosen) {
            // Shown, not booked: only the adviser's own click asks to book.
            TMSFMXPlannerBookATele->SetSelectedItem(static_cast<int>(i));
            return;
        }
}

// Keeps the slot's start in FSelectedTime, which the booking request is later built from, and asks
// for confirmation. Nothing is stored or sent until OnBookTele gets the answer.
void TframeBookATele::PlannerSelect(int index) {
    const KPlanner::TItem& item = TMSFMXPlannerBookATele->Items().at(static_cast<std::size_t>(index));
    FSelectedTime = item.StartTime;
    MessageDlg(Format("Are you sure you want to book a tele-interview for this time (%s-%s) on %s?",
                      {TimeToStr(item.StartTime, FormatSettings()), TimeToStr(item.EndTime, FormatSettings()),
                       DateToStr(item.EndTime, FormatSettings())}),
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [this](int result) { OnBookTele(result); });
}

// Needs a quote, which it uses without a test; OnBookTele has checked that through App() before
// calling.
std::string TframeBookATele::BuildTeleBookingJSON() {
    return tele::BookingFromQuote(*FQuote, FSelectedTime, BrokerEmail ? BrokerEmail() : std::string()).ToJsonString();
}

// Books the selected slot on Yes; any other answer clears the selection and the time. The time is
// stored before the request goes out, and the reply either confirms it or blanks it.
void TframeBookATele::OnBookTele(int AResult) {
    if (AResult != mrYes && AResult != mrOk) {
        FSelectedTime = 0;
        TMSFMXPlannerBookATele->ClearSelection();
        return;
    }
    const int sel = TMSFMXPlannerBookATele->SelectedItem();
    if (sel < 0 || !App()) return;
    // A copy, not a reference: the reply needs the slot's times after the planner's items may have
    // changed.
    const KPlanner::TItem item = TMSFMXPlannerBookATele->Items().at(static_cast<std::size_t>(sel));
    // Fixed now so that the reply is filed under the life the booking was made for, even if
    // another life is current by then.
    const std::string seq = Seq();
    App()->SetValues(tele::kTeleBooked + seq, FloatToStr(item.StartTime, FormatSettings()));
    ShowLoading("Confirming booking...");
    const std::string body = BuildTeleBookingJSON();
    const std::string url = TConfigReader::TeleBookURL();
    const std::string user = SessionUserName(), password = SessionPassword();
    RunTeleCall(
        this,
        [url, body, user, password] {
            TTeleReply r;
            LogMessage("(TframeBookATele.OnBookTele) URL: " + url);
            // The log gets the redacted form of the body, while the request sends the full one.
            LogMessage("(TframeBookATele.OnBookTele) JSON: " + tele::RedactedBooking(body));
            r.Ok = TRESTGet::PostRESTData(url, body, r.Status, r.Raw, r.Content, nullptr, user, password);
            if (!r.Ok)
                LogMessage(Format("Error (TframeBookATele.OnBookTele) %s (%s) [%s]",
                                  {r.Status, tele::RedactedBooking(body), r.Content}));
            return r;
        },
        [this, item, seq](const TTeleReply& r) {
            HideLoading();
            // Asked for again rather than captured, as the frame's quote may have changed while
            // the request was under way.
            TStringList* app = App();
            if (!app) return;
            const std::string life = LifeDescription();
            if (r.Ok) {
                app->SetValues(tele::kTeleBooked + seq, FloatToStr(item.StartTime, FormatSettings()));
                TeleMessage("Your tele-interview booking has been confirmed. " +
                                Format("Booking details: (%s-%s) on %s for %s",
                                       {TimeToStr(item.StartTime, FormatSettings()),
                                        TimeToStr(item.EndTime, FormatSettings()),
                                        DateToStr(item.EndTime, FormatSettings()), life}),
                            TMsgDlgType::mtInformation);
                BackToMain();
                return;
            }
            TMSFMXPlannerBookATele->ClearSelection();
            // Takes back the time stored before sending, so that the life does not count as booked
            // and the calendar is not locked next time.
            app->SetValues(tele::kTeleBooked + seq, "");
            TeleMessage(Format("An error occured while confirming the booking for %s. (%s)", {life, r.Content}),
                        TMsgDlgType::mtError);
        });
}

// Asks before cancelling, and does nothing when the store holds no booking that can be cancelled
// for this life.
void TframeBookATele::btnSection5CancelTeleClick() {
    if (!App() || !tele::HasCancellableBooking(*App(), Seq())) return;
    const TDateTime booked = tele::BookedTime(*App(), Seq());
    MessageDlg(Format("Are you sure you want to cancel the tele interview for %s at this time (%s)?",
                      {LifeDescription(), DateTimeToStr(booked, FormatSettings())}),
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [this](int result) { OnCancelATeleInterView(result); });
}

// Sends the cancellation on Yes. The stored booking is blanked only once the server has accepted
// it, so after a failure the banner and the booked time remain.
void TframeBookATele::OnCancelATeleInterView(int AResult) {
    if (AResult != mrYes && AResult != mrOk) {
        FSelectedTime = 0;
        TMSFMXPlannerBookATele->ClearSelection();
        return;
    }
    if (!FQuote) return;
    ShowLoading("Cancelling booking...");
    const std::string seq = Seq();
    std::string url;
    // The address is built before the worker starts, so a failure here ends the attempt. No reply
    // will follow, which is why the loading screen is hidden by hand.
    try {
        url = tele::CancelURL(TConfigReader::TeleCancelURL(), FQuote->ReferenceNo(), FQuote->LifeAssuredID());
    } catch (const std::exception& e) {
        HideLoading();
        TeleMessage(Format("An error occured while cancelling the booking for %s. (%s)", {LifeDescription(), e.what()}),
                    TMsgDlgType::mtError);
        return;
    }
    const std::string user = SessionUserName(), password = SessionPassword();
    RunTeleCall(
        this,
        [url, user, password] {
            TTeleReply r;
            LogMessage("(TframeBookATele.OnCancelATeleInterView) URL: " + url);
            r.Ok = TRESTGet::PutRESTData(url, tele::kCancelBody, r.Status, r.Raw, r.Content, nullptr, user, password);
            if (!r.Ok)
                LogMessage(Format("Error (TframeBookATele.OnCancelATeleInterView) %s (%s) [%s]",
                                  {r.Status, r.Raw, r.Content}));
            return r;
        },
        [this, seq](const TTeleReply& r) {
            HideLoading();
            TStringList* app = App();
            if (!app) return;
            if (r.Ok) {
                // Must come before FrameShortInitialize, which would otherwise find the old
                // booking and lock the calendar again.
                app->SetValues(tele::kTeleBooked + seq, "");
                LayoutTeleAlreadyBooked->hide();
                TeleMessage("Your booking has been cancelled successfully.", TMsgDlgType::mtInformation);
                // Stays up through the reload; the reply to the calendar read that
                // FrameShortInitialize starts hides it.
                ShowLoading("Loading calendar...");
                FrameShortInitialize();
                return;
            }
            TMSFMXPlannerBookATele->ClearSelection();
            TeleMessage(Format("An error occured while cancelling the booking for %s. (%s)", {LifeDescription(), r.Status}),
                        TMsgDlgType::mtError);
        });
}

// Passes the frame as the sender. Like the two loading helpers below, it does nothing when its
// callback is not set.
void TframeBookATele::BackToMain() {
    if (FBackToMain) FBackToMain(this);
}
void TframeBookATele::ShowLoading(const std::string& msg) {
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, true, true);
}
void TframeBookATele::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

}  // namespace vx::sections
