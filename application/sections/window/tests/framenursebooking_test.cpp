// The nurse booking driven as an adviser would, against the fake insurer: the booking
// service's free slots in the planner, a booking, the call-back (asked for, forced by an
// empty calendar, sent by itself under the Covid-19 notice), the suburb list, the
// address search, a second life and the log.
#include "application/sections/window/framenursebooking.h"

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "app/controls/window/qtservices.h"
#include "application/sections/window/tests/sectionfixture.h"
#include "foundation/configreader.h"
#include "foundation/mainthread.h"
#include "platform/base64.h"
#include "foundation/utils.h"
#include <nlohmann/json.hpp>
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"

namespace vx::sections {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::JsonReply;
using vx::testing::TFakeReply;
using vx::testing::TRecordedRequest;

constexpr const char* kPlacesKey = "TESTKEY_0123456789-abcdefghijklmnopqrst";  // 39 characters
// These values go into the quote and are also the texts the booking test searches the log for, so
// both uses must stay the same.
constexpr const char* kID = "8205155009081";
constexpr const char* kCell = "0827654321";
constexpr const char* kMail = "jan.botha@example.org";

std::string Ymd(TDateTime d) { return FormatDateTime("yyyy-mm-dd", d); }

// The first Monday to Friday on or after the day.
TDateTime Weekday(TDateTime d) {
    d = DateOf(d);
    while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
    return d;
}
// A day that is itself a Saturday is returned unchanged. DayOfWeek counts from 1 for Sunday to 7
// for Saturday.
TDateTime Saturday(TDateTime d) {
    d = DateOf(d);
    while (DayOfWeek(d) != 7) d += 1;
    return d;
}

// The event loop's hand-over, counting the replies it has handed to the main thread, so a
// test can wait until a worker's answer has been dealt with.
class TCountingDispatcher : public IMainThreadDispatcher {
public:
    bool IsMainThread() const override { return inner_.IsMainThread(); }
    void RunAndWait(const std::function<void()>& step) override { inner_.RunAndWait(step); }
    void Queue(std::function<void()> step) override {
        // The count goes up after the step has run, so a test that sees the new number can rely on
        // the step's effects. The step holds its own share of the counter and can still count if
        // it runs after the dispatcher is gone.
        inner_.Queue([ran = ran_, step = std::move(step)] {
            step();
            ++*ran;
        });
    }
    int Ran() const { return ran_->load(); }

private:
    controls::TQtMainThreadDispatcher inner_;
    std::shared_ptr<std::atomic<int>> ran_ = std::make_shared<std::atomic<int>>(0);
};

// One handler serves the calendar reads and one both kinds of POST, the booking and the call-back;
// tests tell these apart by path. The fixture also uses the base's hand-driven delays_ and its
// overlay_ record, which show that nothing was started without waiting for real time to pass.
class NurseBookingScreen : public testing::TSectionScreenTest {
protected:
    void SetUp() override {
        TSectionScreenTest::SetUp();
        if (HasFatalFailure()) return;
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        SetMainThreadDispatcher(&dispatcher_);
        SetSessionCredentials("adviser", "secret-pw");
        // The settings are in place before the frame is initialised, with the notice off; the
        // notice would otherwise send a call-back by itself and upset the request counts.
        UseServices(false);
        quote_.SetLifeAssuredID(kID);
        quote_.SetLifeAssuredCellNumber(kCell);
        quote_.SetLifeAssuredEMail(kMail);
        quote_.SetLifeAssuredFirstName("Jan");
        quote_.SetLifeAssuredSurname("Botha");
        fake_.Handle(TServiceAddress::NurseURL, "GET", [this](const TRecordedRequest& r) {
            std::lock_guard<std::mutex> lock(m_);
            arrived_.push_back(r);
            return slotsReply_;
        });
        fake_.Handle(TServiceAddress::NurseURL, "POST", [this](const TRecordedRequest& r) {
            std::lock_guard<std::mutex> lock(m_);
            arrived_.push_back(r);
            return postReply_;
        });
        frame_ = new TFrameNurseBooking;
        Host(frame_, {1000, 760});
        frame_->InitializeFrame(Init());
    }
    void TearDown() override {
        // The window is closed before the dispatcher is unset, and the dispatcher is unset before
        // it is destroyed with the fixture.
        window_.reset();
        SetMainThreadDispatcher(nullptr);
        ClearSessionCredentials();
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
        TSectionScreenTest::TearDown();
    }
    // Points the insurer's services and the address search at the fake, so no test goes out to the
    // real places service. It may be called again in a test: the handlers set before keep
    // answering.
    void UseServices(bool covid) {
        fake_.UseAsServices(std::string("SHOWCOVID19NURSEBOOKING=") + (covid ? "1" : "0") + "\nPLACESHOST=" +
                            fake_.BaseURL() + "\nPLACESAPIKEY=" + kPlacesKey + "\n");
    }
    std::vector<TRecordedRequest> Arrived() {
        std::lock_guard<std::mutex> lock(m_);
        return arrived_;
    }
    std::size_t Count() { return Arrived().size(); }
    // Counts from the start of the test and looks at requests, not at answers: when it returns,
    // the reply may not have been handled. Calls that need the result follow it with WaitSettled.
    void WaitFor(std::size_t requests) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Count() >= requests; }, 10000)) << Count();
    }
    // Waits until the overlay was hidden as often as shown.
    void WaitSettled() {
        // Shows and hides are also equal when nothing has started, so this is called after
        // WaitFor, when the request is known to have gone out.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                int shown = 0, hidden = 0;
                for (const std::string& o : overlay_) (o == "hide" ? hidden : shown)++;
                return shown == hidden;
            },
            10000));
        QApplication::processEvents();
    }
    std::string Path(const TRecordedRequest& r) { return r.Path; }
    // The extra-information page filled by picking the suburb from the suburb list.
    void ChooseSandton(const QString& address = "12 Smith Street", bool byKeyboard = false) {
        Click(frame_, "lblCannotFindAddress");
        ASSERT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemExtraAddressInformation");
        auto* location = FindControl<QLineEdit>(frame_, "txtLocation");
        // A click in the suburb field opens the suburb list on a page of its own. The list is
        // filled some time later, hence the wait for a first row.
        QTest::mouseClick(location, Qt::LeftButton);
        auto* list = FindControl<QListWidget>(frame_, "ListViewLocationSearch");
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() > 0; }, 5000));
        ASSERT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemLocationSearch");
        // value(0) gives a null pointer when no row matches, which the assertion turns into a
        // clear failure.
        QListWidgetItem* sandton = list->findItems("Sandton  [Code: 2196]", Qt::MatchExactly).value(0);
        ASSERT_NE(sandton, nullptr);
        list->scrollToItem(sandton);
        if (byKeyboard) vx::testing::EnterOnRow(frame_, "ListViewLocationSearch", list->row(sandton));
        else QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(sandton).center());
        // The return to the address page is a delayed step, so the test's clock is moved on;
        // without this the page would still be the list.
        delays_.Advance(50);
        ASSERT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemExtraAddressInformation");
        EXPECT_EQ(location->text(), "Sandton");
        Enter(frame_, "txtAddress", address);
    }
    // The weekday holds the slot 8 to 10 twice and one from 13 to 14; Saturday and Sunday hold one
    // each. Two planner items must come of these five: the repeated slot counts once and the
    // weekend is left out.
    std::string SlotsJson() {
        const TDateTime first = Weekday(frame_->CalenderStartTime());
        const TDateTime sat = Saturday(frame_->CalenderStartTime());
        return "{\"" + Ymd(first) + "\":[{\"startHour\":8,\"endHour\":10},{\"startHour\":8,\"endHour\":10}," +
               "{\"startHour\":13,\"endHour\":14}],\"" + Ymd(sat) + "\":[{\"startHour\":9,\"endHour\":11}],\"" +
               Ymd(sat + 1) + "\":[{\"startHour\":9,\"endHour\":11}]}";
    }
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (const KPlanner::TItem& i : frame_->Planner()->Items())
            out.push_back(Ymd(i.StartTime) + " " + i.Title + " " + i.Text);
        return out;
    }
    void LoadCalendar() {
        // The reply is set before Next, since that click sends the calendar request.
        slotsReply_ = JsonReply(200, SlotsJson());
        ChooseSandton();
        Click(frame_, "LayoutNurseBookingExtraAddressNext");
        WaitFor(1);
        WaitSettled();
    }

    TFrameNurseBooking* frame_ = nullptr;
    vx::testing::TFakeInsurer fake_;
    TCountingDispatcher dispatcher_;
    std::mutex m_;
    std::vector<TRecordedRequest> arrived_;
    // An empty object means no free slot, so a test that does not set this reply gets the
    // call-back instead of a calendar.
    TFakeReply slotsReply_ = JsonReply(200, "{}");
    TFakeReply postReply_ = JsonReply(200, "{\"result\":\"ok\"}");
};

TEST_F(NurseBookingScreen, WeekdaySlotsFillThePlannerOnceEachWithTheirTexts) {
    LoadCalendar();
    const std::vector<TRecordedRequest> got = Arrived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Method, "GET");
    EXPECT_EQ(got[0].Path, "/riskfastlaneapi/api/v1/vexta/booking/getAvailableBookingTimesBySuburbAndDate/Sandton/" +
                               Ymd(frame_->CalenderStartTime()));
    EXPECT_EQ(got[0].Header("Authorization"), "Basic " + EncodeBase64("adviser:secret-pw"));
    const std::string day = Ymd(Weekday(frame_->CalenderStartTime()));
    EXPECT_EQ(Items(), (std::vector<std::string>{day + " 08:00 2 hours", day + " 13:00 1 hour"}));
    EXPECT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemBookNurse");
    // The complete record is compared: three shows, each closed by its hide before the next
    // begins. A hide that is missing or doubled fails here.
    EXPECT_EQ(overlay_, (std::vector<std::string>{"show Loading location database...", "hide",
                                                  "show Clearing loaded list...", "hide", "show Getting calendar...",
                                                  "hide"}));
    // The first column is the calendar's start day, even when that day has no slot of its own.
    EXPECT_EQ(frame_->Planner()->Grid()->horizontalHeaderItem(0)->text().toStdString(), Ymd(frame_->CalenderStartTime()));
    vx::testing::TakePicture(*window_, "nursebooking_calendar");
}

TEST_F(NurseBookingScreen, BookingSendsTheSlotAndTheTypedAddressAndStoresIt) {
    quote_.SetLifeAssuredTitle(2);  // "Mrs" in the product model's title list
    LoadCalendar();
    // The address is read when the booking is sent, not when the calendar is loaded, so the
    // corrected text is the one expected in the body.
    Enter(frame_, "txtAddress", "14 Other Road");  // corrected after the page was filled
    scripted_->Answer(mrYes, "Are you sure you want to book a nurse");
    // A booking brings up two dialogs, the question and then the confirmation, and both answers
    // are set before the slot is selected.
    scripted_->Answer(mrOk, "Nurse booked:");
    frame_->Planner()->SelectItem(0);
    WaitFor(2);
    WaitSettled();
    const TRecordedRequest post = Arrived().at(1);
    EXPECT_EQ(post.Method, "POST");
    EXPECT_EQ(post.Path, "/riskfastlaneapi/api/v1/vexta/booking/manual");
    EXPECT_EQ(post.Header("Authorization"), "Basic " + EncodeBase64("adviser:secret-pw"));
    // The body is parsed, so the order of its fields does not matter here.
    const nlohmann::json body = nlohmann::json::parse(post.Body);
    const TDateTime day = Weekday(frame_->CalenderStartTime());
    // The hour alone is sent; the day goes separately, and the end of the slot is kept in the
    // store and not sent.
    EXPECT_EQ(body["time"], 8);
    EXPECT_EQ(body["date"], Ymd(day));
    EXPECT_EQ(body["address"], "14 Other Road");
    EXPECT_EQ(body["location"], "Sandton");
    EXPECT_EQ(body["idNumber"], kID);
    EXPECT_EQ(body["cellphone"], kCell);
    EXPECT_EQ(body["title"], "MRS");
    EXPECT_TRUE(body["requirements"].is_array());
    const std::string seq = quote_.LifeAssuredSeqNo();
    // Start and end are stored as date-time numbers: 8 / 24 and 10 / 24 of the day. Going through
    // text costs digits, so 1e-6 of a day, under a tenth of a second, is allowed.
    EXPECT_NEAR(StrToFloatTolerant(App().Values("NURSE_START_" + seq), 0), day + 8 / 24.0, 1e-6);
    EXPECT_NEAR(StrToFloatTolerant(App().Values("NURSE_END_" + seq), 0), day + 10 / 24.0, 1e-6);
    EXPECT_EQ(backs_.size(), 1u);
    EXPECT_EQ(frame_->PercentageComplete(seq, TRolePlayerKind::cLife), 100);
    EXPECT_TRUE(FindControl<QWidget>(frame_, "RectangleNurseBooked")->isVisible());

    // The log keeps the call but none of the client's personal data.
    const std::string log = LogText();
    // Finding the call in the log shows that logging worked; without it the searches below would
    // also succeed on an empty log.
    EXPECT_NE(log.find("(TFrameNurseBooking.OnBookNurse) URL: "), std::string::npos);
    for (const char* secret : {kID, kCell, kMail, "14 Other Road", "Botha"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(NurseBookingScreen, RefusedBookingWritesNothing) {
    LoadCalendar();
    // The refusal is set after the calendar has loaded, and it concerns the POST handler alone.
    postReply_ = JsonReply(500, "{}");
    scripted_->Answer(mrYes, "Are you sure you want to book a nurse");
    frame_->Planner()->SelectItem(1);
    WaitFor(2);
    WaitSettled();
    EXPECT_NE(scripted_->Last().Text.find("An error occured while confirming the booking. "), std::string::npos);
    EXPECT_EQ(App().Values("NURSE_START_" + quote_.LifeAssuredSeqNo()), "");
    EXPECT_TRUE(backs_.empty());
    // No: nothing is sent and the choice is forgotten.
    scripted_->Answer(mrNo, "Are you sure you want to book a nurse");
    const std::size_t shown = overlay_.size();
    frame_->Planner()->SelectItem(0);
    // Delayed steps are run to the end first, so a booking that was merely postponed would show up
    // in the checks below.
    delays_.RunAll();
    EXPECT_EQ(overlay_.size(), shown);  // a booking would show "Confirming booking..." as it goes out
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(frame_->SelectedTime(), 0);
    EXPECT_EQ(frame_->Planner()->SelectedItem(), -1);
}

TEST_F(NurseBookingScreen, AnEmptyCalendarAsksForTheCallBack) {
    // The title goes out abbreviated in the program's language.
    quote_.SetLifeAssuredTitle(2);
    const std::string language = ProgramSettings().ApplicationSettings.Settings.Language;
    ProgramSettings().ApplicationSettings.Settings.Language = "Afrikaans";
    // The language is a program-wide setting. The destructor puts it back even when an ASSERT
    // leaves the test early, so later tests do not see Afrikaans.
    struct TLanguageBack {
        std::string Was;
        ~TLanguageBack() { ProgramSettings().ApplicationSettings.Settings.Language = Was; }
    } back{language};
    slotsReply_ = JsonReply(200, "{}");
    ChooseSandton();
    Click(frame_, "LayoutNurseBookingExtraAddressNext");
    // The first request is the calendar read, the second the call-back that the frame sends by
    // itself because the answer held no slot.
    WaitFor(2);
    WaitSettled();
    const TRecordedRequest post = Arrived().at(1);
    EXPECT_EQ(post.Path, "/riskfastlaneapi/api/v1/vexta/booking/callback");
    const nlohmann::json body = nlohmann::json::parse(post.Body);
    // A call-back has no appointment yet, so the fields for day and hour are absent, not empty.
    EXPECT_FALSE(body.contains("date"));
    EXPECT_FALSE(body.contains("time"));
    // The same title index 2 goes out as MRS in the booking test; the language makes the
    // difference.
    EXPECT_EQ(body["title"], "MEV");
    const std::string seq = quote_.LifeAssuredSeqNo();
    EXPECT_EQ(App().Values("NURSE_CALLBACK_" + seq), "1");
    EXPECT_EQ(scripted_->Last().Text,
              "Due to the availability of nurses in this region an online appointment cannot be made in Vextor. "
              "Corvane will call the client " +
                  quote_.LifeAssuredDescription() + " to setup a nurse appointment.");
    // Messages from earlier steps are removed, so the count below belongs to this one call.
    messages_.Clear();
    EXPECT_EQ(frame_->PercentageComplete(seq, TRolePlayerKind::cLife), 100);
    EXPECT_EQ(messages_.Count(), 0);
    EXPECT_EQ(backs_.size(), 1u);
}

TEST_F(NurseBookingScreen, NavigationNearTheEndLoadsMoreAndBeforeTheStartIsRefused) {
    LoadCalendar();
    KPlanner* p = frame_->Planner();
    const TDateTime shown = p->DisplayDate();
    // The day before the start is refused: the display stays where it was and nothing is
    // requested.
    p->NavigateToNextDateTime(DateOf(frame_->CalenderStartTime()) - 1);
    EXPECT_EQ(p->DisplayDate(), shown);
    EXPECT_EQ(Count(), 1u);
    // The planner's own header moves on by the days it shows, and back to the first day.
    QTest::mouseClick(p->NextButton(), Qt::LeftButton);
    // One step is five days, the number shown at once; stepping back stops at the first day.
    EXPECT_EQ(p->DisplayDate(), shown + 5);
    QTest::mouseClick(p->PreviousButton(), Qt::LeftButton);
    EXPECT_EQ(p->DisplayDate(), shown);
    QTest::mouseClick(p->PreviousButton(), Qt::LeftButton);
    EXPECT_EQ(p->DisplayDate(), shown);
    EXPECT_EQ(Count(), 1u);

    // Seven days before the end is still inside the loaded range.
    p->NavigateToNextDateTime(DateOf(frame_->CalendarEndTime()) - 7);
    EXPECT_EQ(p->DisplayDate(), DateOf(frame_->CalendarEndTime()) - 7);
    EXPECT_EQ(Count(), 1u);

    // Seven days before the end needed no read, five days before it does. The read starts at the
    // day moved to, not at the old end, so known slots can come back and must not be doubled.
    const TDateTime nearEnd = DateOf(frame_->CalendarEndTime()) - 5;
    p->NavigateToNextDateTime(nearEnd);
    WaitFor(2);
    WaitSettled();
    EXPECT_EQ(Arrived().at(1).Path,
              "/riskfastlaneapi/api/v1/vexta/booking/getAvailableBookingTimesBySuburbAndDate/Sandton/" + Ymd(nearEnd));
    EXPECT_EQ(p->DisplayDate(), nearEnd);
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(p->Items().size(), 2u);  // the same slots again are not added twice
}

TEST_F(NurseBookingScreen, CovidNoticeSendsTheCallBackAfter350ms) {
    // The frame was set up without the notice; the setting changes here and ShortInitializeFrame
    // takes it up.
    UseServices(true);
    frame_->ShortInitializeFrame();
    EXPECT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemCovid19");
    EXPECT_NE(FindControl<QLabel>(frame_, "lblCovid19Msg")->text().toStdString().find(
                  "Corvane will contact " + quote_.LifeAssuredDescription() + " to finalise any requirements."),
              std::string::npos);
    std::size_t shown = overlay_.size();
    // 349 ms must pass quietly and one more must send the call-back, which pins the delay to
    // exactly 350 ms of the test's clock.
    delays_.Advance(349);
    EXPECT_EQ(overlay_.size(), shown);  // the call back shows the overlay as it goes out
    EXPECT_EQ(Count(), 0u);
    delays_.Advance(1);
    WaitFor(1);
    WaitSettled();
    EXPECT_EQ(Arrived().at(0).Path, "/riskfastlaneapi/api/v1/vexta/booking/callback");
    EXPECT_EQ(App().Values("NURSE_CALLBACK_" + quote_.LifeAssuredSeqNo()), "1");
    EXPECT_EQ(scripted_->Last().Text, "Corvane will call the client " + quote_.LifeAssuredDescription() + ".");
    // The call-back sent by itself keeps the notice on screen, unlike the one the adviser asks
    // for, which returns to the caller.
    EXPECT_TRUE(backs_.empty());

    // Stored: the box shows it and nothing more is sent.
    shown = overlay_.size();
    frame_->ShortInitializeFrame();
    // Far more than 350 ms, so a second call-back would have started by now; the stored line
    // prevents it.
    delays_.Advance(1000);
    EXPECT_EQ(overlay_.size(), shown);
    EXPECT_EQ(Count(), 1u);
    auto* box = FindControl<QCheckBox>(frame_, "chkCallback");
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(FindControl<QWidget>(frame_, "RectangleNurseLocation")->isEnabled());
}

TEST_F(NurseBookingScreen, TickingTheCallBackAsksFirst) {
    frame_->ShortInitializeFrame();
    scripted_->Answer(mrNo, "call you back");
    Click(frame_, "chkCallback");
    // After No the box is cleared again, so it does not claim a call-back that was never sent.
    EXPECT_FALSE(FindControl<QCheckBox>(frame_, "chkCallback")->isChecked());
    EXPECT_EQ(Count(), 0u);
    scripted_->Answer(mrYes, "call you back");
    scripted_->Answer(mrOk, "back as requested");
    Click(frame_, "chkCallback");
    WaitFor(1);
    WaitSettled();
    EXPECT_EQ(scripted_->Last().Text,
              "Corvane will call the client " + quote_.LifeAssuredDescription() + " back as requested.");
    EXPECT_EQ(backs_.size(), 1u);
    EXPECT_FALSE(FindControl<QWidget>(frame_, "RectangleNurseLocation")->isEnabled());
}

TEST_F(NurseBookingScreen, ASecondLifeStartsWithoutTheFirstLifesAddress) {
    frame_->ShortInitializeFrame();
    ChooseSandton("12 Smith Street");
    EXPECT_EQ(frame_->Location(), "Sandton");
    ASSERT_TRUE(quote_.SelectLifeAssured(Older));
    // Initialising for another life empties the suburb, the address and the chosen time; the first
    // life's entries would otherwise go out in the second one's booking.
    frame_->ShortInitializeFrame();
    EXPECT_EQ(frame_->Location(), "");
    EXPECT_EQ(frame_->SelectedTime(), 0);
    EXPECT_EQ(FindControl<QLineEdit>(frame_, "txtAddress")->text(), "");
    EXPECT_EQ(FindControl<QLineEdit>(frame_, "txtLocation")->text(), "");
    // Nothing is asked of the service without a suburb.
    const std::size_t shown = overlay_.size();
    frame_->UpdateCalenderFromREST(frame_->CalenderStartTime(), false);
    // Runs postponed steps too, so that the unchanged overlay proves the read was not merely
    // delayed.
    delays_.RunAll();
    EXPECT_EQ(overlay_.size(), shown);  // "Getting calendar..." would show as it goes out
    EXPECT_EQ(Count(), 0u);
}

TEST_F(NurseBookingScreen, EnterOnASuburbPicksItAsAClickDoes) {
    frame_->ShortInitializeFrame();
    Click(frame_, "lblCannotFindAddress");
    ChooseSandton("12 Smith Street", true);
    EXPECT_EQ(frame_->Location(), "Sandton");
}

TEST_F(NurseBookingScreen, RequiredSuburbAndAddressBeforeTheCalendar) {
    frame_->ShortInitializeFrame();
    const auto calendars = [&] { return std::count(overlay_.begin(), overlay_.end(), "show Getting calendar..."); };
    // The number so far is the baseline, because the check at the end is about calendar reads
    // added by the two refused attempts.
    const auto before = calendars();
    Click(frame_, "lblCannotFindAddress");
    Click(frame_, "LayoutNurseBookingExtraAddressNext");
    EXPECT_EQ(scripted_->Last().Text, "Location is a required value. Please check that.");
    // The suburb is filled in and the address left empty. The suburb is checked first, so this
    // message can appear only once it is there.
    ChooseSandton("");
    Click(frame_, "LayoutNurseBookingExtraAddressNext");
    EXPECT_EQ(scripted_->Last().Text, "Address is a required value. Please check that.");
    delays_.RunAll();
    // The calendar is asked for behind "Getting calendar...".
    EXPECT_EQ(calendars(), before);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(NurseBookingScreen, OnlyTheLatestAddressSearchFillsTheList) {
    std::vector<TRecordedRequest> searches;
    fake_.HandlePath("GET", "/maps/api/place/autocomplete/json", [&](const TRecordedRequest& r) {
        {
            // The handler runs outside the test's thread, so the list is guarded; the inner block
            // lets go of the lock before the reply is built.
            std::lock_guard<std::mutex> lock(m_);
            searches.push_back(r);
        }
        const bool first = r.Param("input") == "12 Sm";
        TFakeReply reply = JsonReply(
            200, std::string(R"({"predictions":[{"description":")") + (first ? "Old answer" : "12 Smith Street, Sandton") +
                     R"(","terms":[{"value":"12"},{"value":"Smith Street"},{"value":"Sandton"}]}]})");
        // The first answer is held back for 600 ms, so it arrives after the second one and could
        // overwrite the newer list.
        if (first) reply.Delay = std::chrono::milliseconds(600);
        return reply;
    });
    frame_->ShortInitializeFrame();
    auto* edit = FindControl<QLineEdit>(frame_, "edtSearchAddress");
    // Each answer handed to the main thread raises this number by one, so two more mean that both
    // searches have been dealt with.
    const int handed = dispatcher_.Ran();
    edit->setText("12 Sm");
    frame_->SearchButtonClick();
    // The first search must have reached the service before the second is started, or the order of
    // the two would be left to chance.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(m_);
            return searches.size() == 1;
        },
        5000));
    edit->setText("12 Smith");
    frame_->SearchButtonClick();
    auto* list = FindControl<QListWidget>(frame_, "ListViewAddresses");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() > 0; }, 5000));
    // Both answers dealt with, the older, slower one last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dispatcher_.Ran() >= handed + 2; }, 10000));
    // Still one entry after the late answer: it belongs to an older search and is dropped.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "12 Smith Street, Sandton");
    vx::testing::TakePicture(*window_, "nursebooking_addresssearch");
    {
        std::lock_guard<std::mutex> lock(m_);
        ASSERT_EQ(searches.size(), 2u);
        EXPECT_EQ(searches[1].Param("types"), "address");
        EXPECT_EQ(searches[1].Param("components"), "country:za");
        EXPECT_EQ(searches[1].Param("key"), kPlacesKey);
        // The places service gets its key as a parameter, while the adviser's name and password,
        // sent to the insurer, are kept from it.
        EXPECT_FALSE(searches[1].HasHeader("Authorization"));
    }
    // Picking the entry fills the suburb and the address.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // The suburb comes from the entry's terms, here Sandton, the address from its whole
    // description; both are put in capitals, unlike a suburb picked from the list.
    EXPECT_EQ(frame_->Location(), "SANDTON");
    EXPECT_EQ(FindControl<QLineEdit>(frame_, "txtAddress")->text(), "12 SMITH STREET, SANDTON");
    EXPECT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemExtraAddressInformation");
    vx::testing::TakePicture(*window_, "nursebooking_extrainfo");
}

TEST_F(NurseBookingScreen, QuickKeystrokesWhileASearchRunsStartNoSecondOne) {
    // Counted in the handler and read in the test's thread, hence atomic; the inputs beside it are
    // guarded by m_.
    std::atomic<int> searches{0};
    std::vector<std::string> inputs;
    fake_.HandlePath("GET", "/maps/api/place/autocomplete/json", [&](const TRecordedRequest& r) {
        {
            std::lock_guard<std::mutex> lock(m_);
            inputs.push_back(r.Param("input"));
        }
        ++searches;
        TFakeReply reply = JsonReply(
            200, R"({"predictions":[{"description":"1 Main Road, Rosebank","terms":[{"value":"1"},{"value":"Main Road"},{"value":"Rosebank"}]}]})");
        reply.Delay = std::chrono::milliseconds(300);
        return reply;
    });
    frame_->ShortInitializeFrame();
    auto* edit = FindControl<QLineEdit>(frame_, "edtSearchAddress");
    edit->setFocus();
    QTest::keyClicks(edit, "1 M");  // three keystrokes well inside 50 ms
    const int handed = dispatcher_.Ran();
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches.load() >= 1; }, 5000));
    // While the search runs, the program's busy animation stands in the middle of the list.
    auto* ani = dynamic_cast<overlays::TCorvaneAni*>(FindControl<QWidget>(frame_, "CorvaneAni1"));
    ASSERT_NE(ani, nullptr);
    EXPECT_TRUE(ani->isVisible());
    const QPoint listCentre = FindControl<QWidget>(frame_, "ListViewAddresses")->geometry().center();
    // The centres of two rectangles in whole pixels may differ by rounding, so a distance of up to
    // 2 is accepted.
    EXPECT_LE((ani->geometry().center() - listCentre).manhattanLength(), 2);
    // Searches begun by the three keystrokes would have reached the service long before
    // the first answer (300 ms late) has been dealt with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dispatcher_.Ran() > handed; }, 5000));
    EXPECT_EQ(searches.load(), 1);
    // Typed after the first search has ended, so this key starts a search at once, with the
    // complete text of the field.
    QTest::keyClick(edit, Qt::Key_A);  // a slow keystroke
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches.load() == 2; }, 5000));
    {
        std::lock_guard<std::mutex> lock(m_);
        // The first key started a search with "1"; the blank and the M came while it ran and
        // started none. Their text is not lost, since the next search sends "1 Ma".
        EXPECT_EQ(inputs, (std::vector<std::string>{"1", "1 Ma"}));
    }
    auto* list = FindControl<QListWidget>(frame_, "ListViewAddresses");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FindControl<QWidget>(frame_, "CorvaneAni1")->isVisible(); }, 5000));

    // Down moves into the list on its first entry; Enter picks it.
    edit->setFocus();
    // The edit keeps the focus while typing; Down hands it to the list, and Enter then acts on the
    // list's current row.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(frame_->Location(), "ROSEBANK");
    EXPECT_EQ(frame_->Pages()->currentWidget()->objectName(), "TabItemExtraAddressInformation");
}

TEST_F(NurseBookingScreen, BackButtonsAndTitlesMoveWithinTheFrameOrBackToTheHub) {
    frame_->ShortInitializeFrame();
    auto page = [&] { return frame_->Pages()->currentWidget()->objectName().toStdString(); };
    Click(frame_, "lblCannotFindAddress");
    Click(frame_, "Layout2");
    EXPECT_EQ(page(), "TabItemFindLocation");
    Click(frame_, "lblCannotFindAddress");
    // Takes the first label found on the page to be its title; the text is compared before the
    // click, so another label placed ahead of it fails there.
    auto* title = frame_->Pages()->currentWidget()->findChildren<QLabel*>().value(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Extra address information");
    // The title works as a back button too. It moves within the frame, so nothing is reported to
    // the caller until the booking is cancelled.
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(page(), "TabItemFindLocation");
    EXPECT_TRUE(backs_.empty());
    Click(frame_, "LayoutCancelNurseBooking");
    EXPECT_EQ(backs_.size(), 1u);
    EXPECT_EQ(backs_.back(), nullptr);
}

TEST_F(NurseBookingScreen, NoAddressSearchWithoutAKey) {
    // The same settings as UseServices but without the key line. The host is still set, so a
    // missing key alone must be enough to stop the search.
    fake_.UseAsServices("SHOWCOVID19NURSEBOOKING=0\nPLACESHOST=" + fake_.BaseURL() + "\n");
    int searches = 0;
    fake_.HandlePath("GET", "/maps/api/place/autocomplete/json", [&](const TRecordedRequest&) {
        ++searches;
        return JsonReply(200, "{}");
    });
    frame_->ShortInitializeFrame();
    FindControl<QLineEdit>(frame_, "edtSearchAddress")->setText("12 Smith");
    frame_->SearchButtonClick();
    EXPECT_FALSE(FindControl<QWidget>(frame_, "CorvaneAni1")->isVisible());  // a search shows it as it goes out
    EXPECT_EQ(searches, 0);
}

}  // namespace
}  // namespace vx::sections
