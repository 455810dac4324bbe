// The tele-interview booking driven as an adviser would against the fake insurer: the
// slots of the day in the shared planner, navigation, a booking and a failed one, the
// booking shown and cancelled, and pictures of the calendar and of a booking.
#include "application/sections/window/framebookatele.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app/controls/window/qtservices.h"
#include "application/sections/window/tests/sectionfixture.h"
#include "foundation/configreader.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "services/sessioncredentials.h"
#include "services/testing/fakeinsurer.h"

namespace vx::sections {
namespace {

using vx::testing::Click;
using vx::testing::FindControl;
using vx::testing::JsonReply;
using vx::testing::TFakeReply;
using vx::testing::TRecordedRequest;

std::string TeleYmd(TDateTime d) { return FormatDateTime("yyyy-mm-dd", d); }

// Each test starts with a life that has a tele choice but no booking. The three handlers note
// requests in arrived_ in order of arrival, under m_, and answer with slots_, book_ or cancel_. A
// test changes an outcome by setting the reply before it triggers the request, and tells the steps
// apart by their position in arrived_.
class TeleScreen : public testing::TSectionScreenTest {
protected:
    void SetUp() override {
        TSectionScreenTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the steps below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        FormatSettings().ThousandSeparator = ' ';
        // The log stays unencrypted because the booking test searches it for the identity number;
        // in an encrypted log that search would find nothing, whatever had been logged.
        SetLoggingEnabled(true);
        SetLogEncryption(false);
        // Answers from worker threads reach the frame through this dispatcher, so it is in place
        // before the frame is made.
        SetMainThreadDispatcher(&dispatcher_);
        SetSessionCredentials("adviser", "secret-pw");
        fake_.UseAsServices();
        ASSERT_TRUE(quote_.SelectLifeAssured(Man));
        quote_.SetLifeAssuredID("8205155009081");
        quote_.SetLifeAssuredCellNumber("0827654321");
        quote_.SetLifeAssuredEMail("jan.botha@example.org");
        quote_.SetLifeAssuredFirstName("Jan");
        quote_.SetLifeAssuredSurname("Botha");
        quote_.SetLifeAssuredGender("M");
        quote_.SetReferenceNo("REF 2026/17");
        quote_.SetIntermediaryCode("BC123");
        quote_.SetIntermediaryName("Anna Adviser");
        quote_.SetBrokerageCode("H77");
        // The tele choice is stored as a date-time number, whole days with the time as a fraction.
        // Today at midnight lies in neither of tomorrow's slots, so no slot is selected by itself
        // when the calendar is read.
        App().SetValues("TELE_" + Man, FloatToStr(Date(), FormatSettings()));
        tomorrow_ = Date() + 1;
        fake_.Handle(TServiceAddress::TeleURL, "GET", [this](const TRecordedRequest& r) {
            std::lock_guard<std::mutex> lock(m_);
            arrived_.push_back(r);
            return slots_;
        });
        fake_.Handle(TServiceAddress::TeleBookURL, "POST", [this](const TRecordedRequest& r) {
            std::lock_guard<std::mutex> lock(m_);
            arrived_.push_back(r);
            return book_;
        });
        fake_.Handle(TServiceAddress::TeleCancelURL, "PUT", [this](const TRecordedRequest& r) {
            std::lock_guard<std::mutex> lock(m_);
            arrived_.push_back(r);
            return cancel_;
        });
        // Both shapes of a day are served: yesterday carries its hours directly, tomorrow carries
        // a list of slots. Yesterday must stay out, which leaves planner item 0 for 09:00-10:00
        // and item 1 for 10:00-12:00.
        slots_ = JsonReply(200, "[{\"date\":\"" + TeleYmd(Date() - 1) + "\",\"startHour\":9,\"endHour\":10}," +
                                    "{\"date\":\"" + TeleYmd(tomorrow_) + "\",\"slots\":[" +
                                    "{\"startHour\":9,\"endHour\":10},{\"startHour\":10,\"endHour\":12}]}]");
        frame_ = new TframeBookATele;
        frame_->BrokerEmail = [] { return std::string("anna@example.test"); };
        Host(frame_, {1000, 700});
        frame_->InitializeFrame(Init());
    }
    void TearDown() override {
        // The window goes first, while dispatcher and credentials are still set. The dispatcher is
        // a member of this fixture, so the global pointer to it is cleared before the fixture is
        // destroyed.
        window_.reset();
        SetMainThreadDispatcher(nullptr);
        ClearSessionCredentials();
        SetLoggingEnabled(false);
        SetLogEncryption(true);
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
        TSectionScreenTest::TearDown();
    }
    std::vector<TRecordedRequest> Arrived() {
        std::lock_guard<std::mutex> lock(m_);
        return arrived_;
    }
    // Waits for n requests counted from the start of the test, not n new ones, then for the newest
    // overlay entry to be a hide, the sign that the answer was dealt with. A failed ASSERT leaves
    // this helper alone; the calling test runs on, marked as failed.
    void WaitFor(std::size_t n) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Arrived().size() >= n; }, 10000)) << Arrived().size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay_.empty() && overlay_.back() == "hide"; }, 10000));
        QApplication::processEvents();
    }
    void Load() {
        frame_->ShortInitializeFrame();
        WaitFor(1);
    }
    // Gives day, title and text of each item in the planner's own order, so one comparison covers
    // content, order and duplicates.
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (const KPlanner::TItem& i : frame_->Planner()->Items())
            out.push_back(TeleYmd(i.StartTime) + " " + i.Title + " " + i.Text);
        return out;
    }
    // Clicks the item as the adviser does, on its cell in the planner.
    void ClickItem(int index) {
        const KPlanner::TItem& it = frame_->Planner()->Items().at(static_cast<std::size_t>(index));
        QTableWidget* grid = frame_->Planner()->Grid();
        int hour = 0, x = 0;
        DecodeTime(it.StartTime, hour, x, x, x);
        QTableWidgetItem* cell = grid->item(frame_->Planner()->RowOfHour(hour), frame_->Planner()->ColumnOfDay(it.StartTime));
        ASSERT_NE(cell, nullptr);
        // visualItemRect is in viewport coordinates, so for a cell scrolled out of sight the click
        // would land outside the viewport.
        grid->scrollToItem(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(cell).center());
    }
    TStringList& App() { return *quote_.Store(TQuoteStore::FullApplication); }
    // A booking is one line, TELEBOOKED_ and the life, holding the slot's start as a date-time
    // number. Tests for no booking look for a missing line.
    std::string Booked() { return App().Values("TELEBOOKED_" + Man); }

    TframeBookATele* frame_ = nullptr;
    vx::testing::TFakeInsurer fake_;
    controls::TQtMainThreadDispatcher dispatcher_;
    std::mutex m_;
    std::vector<TRecordedRequest> arrived_;
    TFakeReply slots_, book_ = JsonReply(200, "{}"), cancel_ = JsonReply(200, "{}");
    TDateTime tomorrow_ = 0;
};

TEST_F(TeleScreen, SlotsOfTheDayFillThePlannerOnceEachAndPastOnesStayOut) {
    Load();
    const TRecordedRequest r = Arrived().at(0);
    EXPECT_EQ(r.Path, "/riskonboardingapi/api/v1/telebooking/getAvailableTeleBookingTimesByDate/" + TeleYmd(Date()));
    EXPECT_EQ(r.Header("Authorization").rfind("Basic ", 0), 0u);
    EXPECT_EQ(Items(), (std::vector<std::string>{TeleYmd(tomorrow_) + " 09:00 1 hour",
                                                 TeleYmd(tomorrow_) + " 10:00 2 hours"}));
    EXPECT_EQ(overlay_.front(), "show Reading calendar...");
    EXPECT_TRUE(frame_->Planner()->isEnabled());
    EXPECT_FALSE(FindControl<QWidget>(frame_, "LayoutTeleAlreadyBooked")->isVisible());
    // Times are fractions of a day: 8.0 / 24 is 08:00 today.
    EXPECT_DOUBLE_EQ(frame_->CalenderStartTime(), Date() + 8.0 / 24);
    // The same slots read again are not added twice.
    frame_->UpdateTeleCalenderFromREST(Date(), Date(), false);
    WaitFor(2);
    EXPECT_EQ(Items().size(), 2u);
    vx::testing::TakePicture(*window_, "booktele_calendar");
}

TEST_F(TeleScreen, BookingSendsTheRecordAndKeepsTheSlot) {
    Load();
    // The question comes up while the click is handled, so its answer is set before the click.
    scripted_->Answer(mrYes, "Are you sure you want to book a tele-interview");
    ClickItem(1);
    WaitFor(2);
    const TRecordedRequest post = Arrived().at(1);
    EXPECT_EQ(post.Method, "POST");
    EXPECT_EQ(post.Path, "/riskonboardingapi/api/v1/telebooking/bookTeleInterview");
    // The whole text is compared, which fixes field names, order and conversions: gender M goes
    // out as Male, and of the slot 10:00-12:00 the start hour 10 is sent but not the end. The
    // title is copied from the body itself, so its presence as a string is checked, not its
    // wording.
    EXPECT_EQ(post.Body,
              "{\"brokerCode\":\"BC123\",\"brokerEmail\":\"anna@example.test\",\"brokerFullname\":\"Anna Adviser\","
              "\"brokerHouse\":\"H77\",\"cellphone\":\"0827654321\",\"date\":\"" +
                  TeleYmd(tomorrow_) +
                  "\",\"emailAddress\":\"jan.botha@example.org\",\"gender\":\"Male\",\"idNumber\":\"8205155009081\","
                  "\"language\":\"English\",\"name\":\"Jan\",\"quoteReferenceNumber\":\"REF 2026/17\","
                  "\"surname\":\"Botha\",\"time\":10,\"title\":\"" +
                  nlohmann::json::parse(post.Body)["title"].get<std::string>() + "\"}");
    const std::vector<std::string> texts = scripted_->Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], Format("Are you sure you want to book a tele-interview for this time (%s-%s) on %s?",
                               {TimeToStr(tomorrow_ + 10.0 / 24, FormatSettings()),
                                TimeToStr(tomorrow_ + 12.0 / 24, FormatSettings()), DateToStr(tomorrow_, FormatSettings())}));
    EXPECT_EQ(texts.back().rfind("Your tele-interview booking has been confirmed. Booking details: (", 0), 0u);
    EXPECT_NE(texts.back().find(" for " + quote_.LifeAssuredDescription()), std::string::npos);
    // The store holds the number as text, so it is compared within 1e-9 of a day, less than a
    // tenth of a millisecond.
    EXPECT_NEAR(StrToFloatTolerant(Booked(), 0), tomorrow_ + 10.0 / 24, 1e-9);
    EXPECT_EQ(backs_.size(), 1u);
    EXPECT_EQ(LogText().find("8205155009081"), std::string::npos);  // the identity number not logged
}

TEST_F(TeleScreen, AnswerNoOrAFailedBookingLeavesNothingBooked) {
    Load();
    scripted_->Answer(mrNo, "Are you sure");
    ClickItem(0);
    EXPECT_EQ(Arrived().size(), 1u);
    // No drops the choice as well as the request, so the same slot can be clicked again below.
    EXPECT_EQ(frame_->SelectedTime(), 0);
    EXPECT_EQ(frame_->Planner()->SelectedItem(), -1);

    book_ = JsonReply(409, "slot already taken");
    scripted_->Answer(mrYes, "Are you sure");
    ClickItem(0);
    WaitFor(2);
    EXPECT_EQ(App().IndexOfName("TELEBOOKED_" + Man), -1);
    EXPECT_EQ(scripted_->Last().Text, "An error occured while confirming the booking for " +
                                          quote_.LifeAssuredDescription() + ". (slot already taken)");
    EXPECT_EQ(scripted_->Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(frame_->Planner()->SelectedItem(), -1);
    EXPECT_TRUE(backs_.empty());
}

TEST_F(TeleScreen, ABookingIsShownAndCancelledWithTheExactBody) {
    const TDateTime slot = tomorrow_ + 9.0 / 24;
    // The booking is stored before the frame is initialised, so the frame opens as booked and
    // reads no calendar; the cancellation is therefore request 0 below.
    App().SetValues("TELEBOOKED_" + Man, FloatToStr(slot, FormatSettings()));
    frame_->ShortInitializeFrame();
    EXPECT_TRUE(frame_->TeleAlreadyBooked());
    EXPECT_FALSE(frame_->Planner()->isEnabled());
    EXPECT_TRUE(FindControl<QWidget>(frame_, "LayoutTeleAlreadyBooked")->isVisible());
    EXPECT_EQ(FindControl<QLabel>(frame_, "lblSection4TeleAlreadyBooked")->text().toStdString(),
              "Tele-interview already booked for " + quote_.LifeAssuredDescription() + " on " +
                  DateTimeToStr(slot, FormatSettings()));
    EXPECT_EQ(FindControl<QPushButton>(frame_, "btnSection5CancelTele")->text(), "&Cancel");
    vx::testing::TakePicture(*window_, "booktele_booked");

    scripted_->Answer(mrYes, "Are you sure you want to cancel the tele interview");
    Click(frame_, "btnSection5CancelTele");
    WaitFor(2);  // the cancellation, then the calendar read again
    const TRecordedRequest put = Arrived().at(0);
    EXPECT_EQ(put.Method, "PUT");
    // The reference must stay one path segment: its space becomes %20 and its slash %2F, since a
    // plain slash would split it.
    EXPECT_EQ(put.Path, "/riskonboardingapi/api/v1/telebooking/cancelTeleInterview/REF%202026%2F17/8205155009081");
    EXPECT_EQ(put.Body, R"({ "reason" : "Client pressed cancelled on Vextor." })");
    EXPECT_EQ(scripted_->Texts().at(0),
              "Are you sure you want to cancel the tele interview for " + quote_.LifeAssuredDescription() +
                  " at this time (" + DateTimeToStr(slot, FormatSettings()) + ")?");
    EXPECT_EQ(scripted_->Texts().at(1), "Your booking has been cancelled successfully.");
    EXPECT_EQ(App().IndexOfName("TELEBOOKED_" + Man), -1);
    WaitFor(2);
    EXPECT_FALSE(FindControl<QWidget>(frame_, "LayoutTeleAlreadyBooked")->isVisible());
    EXPECT_TRUE(frame_->Planner()->isEnabled());
    EXPECT_EQ(Arrived().back().Method, "GET");
}

TEST_F(TeleScreen, CancelDoesNothingWithoutTheTeleMethodAndAFailedCancelKeepsTheBooking) {
    App().SetValues("TELEBOOKED_" + Man, FloatToStr(tomorrow_ + 0.375, FormatSettings()));
    // With an empty tele choice the button does nothing although a booking is stored; not even the
    // question appears.
    App().SetValues("TELE_" + Man, "");
    frame_->ShortInitializeFrame();
    Click(frame_, "btnSection5CancelTele");
    EXPECT_TRUE(scripted_->Shown.empty());

    App().SetValues("TELE_" + Man, "45000");
    cancel_ = JsonReply(500, "{}");
    scripted_->Answer(mrYes, "cancel");
    Click(frame_, "btnSection5CancelTele");
    WaitFor(1);
    EXPECT_NE(App().IndexOfName("TELEBOOKED_" + Man), -1);
    EXPECT_EQ(scripted_->Last().Text.rfind("An error occured while cancelling the booking for " +
                                               quote_.LifeAssuredDescription() + ". (",
                                           0),
              0u);
}

TEST_F(TeleScreen, NavigationBeforeTodayIsRefusedAndPastTheEndReadsMore) {
    Load();
    const TDateTime shown = frame_->Planner()->DisplayDate();
    EXPECT_DOUBLE_EQ(shown, Date());
    // Today is the first day that may be shown, so the step back and the direct jump both leave
    // the date alone and send nothing.
    frame_->Planner()->NavigatePrevious();
    EXPECT_DOUBLE_EQ(frame_->Planner()->DisplayDate(), shown);
    frame_->Planner()->NavigateToNextDateTime(Date() - 1);
    EXPECT_DOUBLE_EQ(frame_->Planner()->DisplayDate(), shown);
    frame_->Planner()->NavigateToNextDateTime(Date() + 1);
    EXPECT_DOUBLE_EQ(frame_->Planner()->DisplayDate(), Date() + 1);
    frame_->Planner()->NavigateToNextDateTime(Date());
    EXPECT_EQ(Arrived().size(), 1u);
    // The display moves on five days, from day 0 to day 5. Its five days then end on day 10, the
    // date the new read asks for.
    frame_->Planner()->NavigateNext();
    WaitFor(2);
    EXPECT_EQ(Arrived().at(1).Path.substr(Arrived().at(1).Path.rfind('/') + 1), TeleYmd(Date() + 10));
    EXPECT_DOUBLE_EQ(frame_->Planner()->DisplayDate(), Date() + 5);
}

TEST_F(TeleScreen, TheSlotAtTheTeleChoiceIsSelectedWithoutAQuestion) {
    // Slots of tomorrow 09:00-10:00 and 10:00-12:00; the time the tele method was chosen.
    const struct {
        double hour;  // of tomorrow; below 0 leaves the choice unreadable
        // Index of the selected planner item, -1 for none. 10.5 and 11.9 lie between 10 and 12, so
        // item 1; 9.5 lies in the first slot, so item 0; 8.5 and 12.5 lie outside both.
        int selected;
    } cases[] = {{10.5, 1}, {9.5, 0}, {11.9, 1}, {8.5, -1}, {12.5, -1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        App().SetValues("TELE_" + Man, c.hour < 0 ? "soon" : FloatToStr(tomorrow_ + c.hour / 24, FormatSettings()));
        const std::size_t before = Arrived().size();
        // A hide left from the round before would end WaitFor's second wait before the new answer
        // was dealt with.
        overlay_.clear();
        frame_->ShortInitializeFrame();
        WaitFor(before + 1);
        EXPECT_EQ(frame_->Planner()->SelectedItem(), c.selected);
        EXPECT_TRUE(scripted_->Shown.empty());
        // A selection made by the frame is not the adviser's choice: the chosen time stays 0, so
        // nothing is put up for booking.
        EXPECT_EQ(frame_->SelectedTime(), 0);
    }
    // A move inside the days read selects it again, still without a question.
    App().SetValues("TELE_" + Man, FloatToStr(tomorrow_ + 11.0 / 24, FormatSettings()));
    frame_->Planner()->ClearSelection();
    frame_->Planner()->NavigateToNextDateTime(Date() + 1);
    EXPECT_EQ(frame_->Planner()->SelectedItem(), 1);
    EXPECT_TRUE(scripted_->Shown.empty());
    EXPECT_EQ(Arrived().back().Method, "GET");
    vx::testing::TakePicture(*window_, "booktele_chosenslot");
}

TEST_F(TeleScreen, SlotsOfALaterDayExtendTheEnd) {
    slots_ = JsonReply(200, "[{\"date\":\"" + TeleYmd(Date() + 9) + "\",\"startHour\":9,\"endHour\":10}]");
    Load();
    EXPECT_DOUBLE_EQ(frame_->CalendarEndTime(), Date() + 9);
    // Five days from day 4 end on day 9: no further read.
    frame_->Planner()->NavigateToNextDateTime(Date() + 4);
    EXPECT_EQ(Arrived().size(), 1u);
    EXPECT_DOUBLE_EQ(frame_->Planner()->DisplayDate(), Date() + 4);
    slots_ = JsonReply(500, "down");
    // Five days from day 5 end on day 10, one past the loaded end, so this move reads again.
    frame_->Planner()->NavigateToNextDateTime(Date() + 5);
    WaitFor(2);
    EXPECT_EQ(scripted_->Last().Text.rfind("An error has occured while getting the calander from the server. ", 0), 0u);
    // A failed read leaves the slots already loaded in the planner.
    EXPECT_EQ(Items().size(), 1u);
}

}  // namespace
}  // namespace vx::sections
