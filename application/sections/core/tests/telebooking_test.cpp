// The tele-interview booking's slots, texts, addresses, booking record and completion.
#include "application/sections/core/telebooking.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using namespace vx::tele;

// Each case is a reply body and the slots expected from it, in order. The date may stand in the
// slot's own object, in one around it or in one before it; hours given as text, an unreadable date
// or no date give no slot.
TEST(TeleSlots, EachSlotObjectIsReadWholeAndKeptOnlyWhenItEndsAfterItStarts) {
    const TDateTime d5 = EncodeDate(2026, 1, 5), d6 = EncodeDate(2026, 1, 6);
    struct Case {
        const char* name;
        const char* json;
        std::vector<TTeleSlot> want;
    };
    const Case cases[] = {
        {"flat list", R"([{"date":"2026-01-05","startHour":9,"endHour":10},{"date":"2026-01-06","startHour":14,"endHour":16}])",
         {{d5, 9, 10}, {d6, 14, 16}}},
        // Two slots of one date: the reader used to add a third, "10:00, 0 hour".
        {"two slots, no bogus third", R"({"date":"2026-01-05","slots":[{"startHour":9,"endHour":10},{"startHour":10,"endHour":11}]})",
         {{d5, 9, 10}, {d5, 10, 11}}},
        {"far apart, no negative slot", R"({"date":"2026-01-05","slots":[{"startHour":9,"endHour":10},{"startHour":14,"endHour":15}]})",
         {{d5, 9, 10}, {d5, 14, 15}}},
        {"end before start dropped", R"([{"date":"2026-01-05","startHour":11,"endHour":10},{"date":"2026-01-05","startHour":12,"endHour":12}])",
         {}},
        {"hours before the date in the object", R"([{"startHour":8,"endHour":9,"date":"2026-01-06"}])", {{d6, 8, 9}}},
        {"dates by group", R"([{"date":"2026-01-05","times":[{"startHour":9,"endHour":11}]},{"date":"2026-01-06","times":[{"startHour":9,"endHour":10}]}])",
         {{d5, 9, 11}, {d6, 9, 10}}},
        {"no date", R"([{"startHour":9,"endHour":10}])", {}},
        {"a slot repeated, here and later, once", R"({"date":"2026-01-05","slots":[{"startHour":9,"endHour":10},{"startHour":11,"endHour":12},{"startHour":9,"endHour":10}]})",
         {{d5, 9, 10}, {d5, 11, 12}}},
        // Members in the reply's order, not by name: the date comes before the slot.
        {"a date before its slot in reply order", R"([{"z":{"date":"2026-01-05"},"a":{"startHour":9,"endHour":10}}])",
         {{d5, 9, 10}}},
        {"unreadable date", R"([{"date":"05/01/2026","startHour":9,"endHour":10}])", {}},
        {"hours as text", R"([{"date":"2026-01-05","startHour":"9","endHour":"10"}])", {}},
        {"not JSON", "<html>", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadTeleSlots(c.json), c.want) << c.name;
}

TEST(TeleSlots, TitleAndText) {
    // The time is a fraction of a day, so 9.5 / 24 is half past nine.
    EXPECT_EQ(SlotTitle(EncodeDate(2026, 1, 5) + 9.5 / 24), "09:30");
    EXPECT_EQ(SlotText(0), "0 hour");
    EXPECT_EQ(SlotText(1), "1 hour");
    EXPECT_EQ(SlotText(2), "2 hours");
}

TEST(TeleAddresses, DateAppendedOnlyWhenMissingAndEveryValueEncoded) {
    const TDateTime d = EncodeDate(2026, 3, 9);
    // Without a placeholder the date goes at the end; with %DATE% each occurrence is replaced and
    // nothing is appended.
    EXPECT_EQ(SlotsURL("https://h/getAvailableTeleBookingTimesByDate/", d),
              "https://h/getAvailableTeleBookingTimesByDate/2026-03-09");
    EXPECT_EQ(SlotsURL("https://h/times/%DATE%", d), "https://h/times/2026-03-09");
    EXPECT_EQ(SlotsURL("https://h/times/%DATE%?from=%DATE%", d), "https://h/times/2026-03-09?from=2026-03-09");
    // The reference fills the first %s and the ID number the second. Encoding the slash as %2F
    // keeps REF 1/2 a single path segment, and %23 keeps the # from starting a fragment.
    EXPECT_EQ(CancelURL("https://h/cancelTeleInterview/%s/%s", "REF 1/2", "8001&015#"),
              "https://h/cancelTeleInterview/REF%201%2F2/8001%26015%23");
    EXPECT_STREQ(kCancelBody, R"({ "reason" : "Client pressed cancelled on Vextor." })");
}

// The whole text is compared, so member order, escaped quotes and the time as a bare number are
// all fixed here. Language is not set in this test, so English comes from the record's own
// default.
TEST(TeleBooking, RecordTextInTheServicesOrder) {
    TRootClassTeleBooking r;
    r.BrokerCode = "BC1";
    r.BrokerEmail = "adviser@example.test";
    r.BrokerFullname = "A \"Quoted\" Adviser";
    r.BrokerHouse = "H9";
    r.Cellphone = "0821234567";
    r.Date = "2026-01-05";
    r.EmailAddress = "jan@example.test";
    r.Gender = "Female";
    r.IdNumber = "8001015009087";
    r.Name = "Jan";
    r.QuoteReferenceNumber = "Q1";
    r.Surname = "Botha";
    r.Time = 9;
    r.Title = "Mnr";
    EXPECT_EQ(r.ToJsonString(),
              R"({"brokerCode":"BC1","brokerEmail":"adviser@example.test","brokerFullname":"A \"Quoted\" Adviser",)"
              R"("brokerHouse":"H9","cellphone":"0821234567","date":"2026-01-05","emailAddress":"jan@example.test",)"
              R"("gender":"Female","idNumber":"8001015009087","language":"English","name":"Jan",)"
              R"("quoteReferenceNumber":"Q1","surname":"Botha","time":9,"title":"Mnr"})");
    const TRootClassTeleBooking back = TRootClassTeleBooking::FromJsonString(r.ToJsonString());
    EXPECT_EQ(back.BrokerFullname, r.BrokerFullname);
    EXPECT_EQ(back.Time, 9);
    // Unset texts are written as empty strings, not left out.
    EXPECT_EQ(TRootClassTeleBooking{}.ToJsonString().find(R"("date":"","emailAddress":"")") != std::string::npos, true);
}

// Members are built in the order declared and before SetUp runs, so format_ takes the format
// settings before the separators are changed. SetUp then opens the quote, fills it and selects the
// life that the tests read and write.
class TeleQuote : public ::testing::Test {
protected:
    void SetUp() override {
        // The dates stored as text below have a decimal comma: 46000,375 is read as 46000.375.
        FormatSettings().DecimalSeparator = ',';
        FormatSettings().ThousandSeparator = ' ';
        q_.InitializeDAO("");
        testing::BuildQuoteFixture(q_, {1, 1, 0});
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
    }
    testing::TQuoteTestEnvironment env_;
    testing::TScopedState<TFormatSettings> format_{FormatSettings()};
    TKDesignerQuoteDataEntity q_;
};

// The slot starts at half past nine, yet the booking holds hour 9: the minutes are dropped, not
// rounded up.
TEST_F(TeleQuote, BookingCarriesTheWholeHourAndTheGenderRule) {
    q_.SetLifeAssuredGender("M");
    q_.SetLifeAssuredFirstName("Jan");
    q_.SetLifeAssuredID("8001015009087");
    TRootClassTeleBooking r = BookingFromQuote(q_, EncodeDate(2026, 1, 5) + 9.5 / 24, "a@b.test");
    EXPECT_EQ(r.Date, "2026-01-05");
    EXPECT_EQ(r.Time, 9);
    EXPECT_EQ(r.Gender, "Male");
    EXPECT_EQ(r.Language, "English");
    EXPECT_EQ(r.Name, "Jan");
    EXPECT_EQ(r.BrokerEmail, "a@b.test");
    // Of the values tried, only the exact capital M gives Male; a small m or an empty value gives
    // Female.
    for (const char* g : {"F", "", "m", "X"}) {
        q_.SetLifeAssuredGender(g);
        EXPECT_EQ(BookingFromQuote(q_, 0, "").Gender, "Female") << g;
    }
    // With a start time of 0 the date text stays empty and the hour is 0.
    r = BookingFromQuote(q_, 0, "");
    EXPECT_EQ(r.Date, "");
    EXPECT_EQ(r.Time, 0);
}

TEST_F(TeleQuote, CompletionAndTheCancellableBooking) {
    // app refers to the quote's own store, so what is set here is seen by the calls that take only
    // q_.
    TStringList& app = *q_.Store(TQuoteStore::FullApplication);
    TStringList err;
    EXPECT_EQ(PercentageTeleComplete(q_, "1", &err), 0);
    EXPECT_EQ(err.Items(), std::vector<std::string>{"No tele-interview has been booked yet."});
    app.SetValues("TELEBOOKED_1", "46000,375");
    // The fraction .375 is 09:00. This second call adds no message and leaves the earlier one in
    // err, so the count stays 1.
    EXPECT_EQ(PercentageTeleComplete(q_, "1", &err), 100);
    EXPECT_EQ(err.Count(), 1);
    EXPECT_DOUBLE_EQ(BookedTime(app, "1"), 46000.375);
    EXPECT_FALSE(HasCancellableBooking(app, "1"));  // no tele method recorded
    app.SetValues("TELE_1", "45999,5");
    EXPECT_TRUE(HasCancellableBooking(app, "1"));
    // An unreadable time makes BookedTime give 0, and there is nothing left to cancel although
    // TELE_1 is still set.
    app.SetValues("TELEBOOKED_1", "not a date");
    EXPECT_FALSE(HasCancellableBooking(app, "1"));
    EXPECT_DOUBLE_EQ(BookedTime(app, "1"), 0);
}

}  // namespace
}  // namespace vx
