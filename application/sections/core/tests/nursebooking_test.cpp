// The nurse booking's reading of free slots, its texts, the request body, the suburb
// list, the address search and the completion of a life.
#include "application/sections/core/nursebooking.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/datetime.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using namespace vx::nurse;

TNurseSlot Slot(int y, int m, int d, int from, int to) {
    return {EncodeDate(y, m, d) + from / 24.0, EncodeDate(y, m, d) + to / 24.0};
}

void ExpectSlots(const std::vector<TNurseSlot>& got, const std::vector<TNurseSlot>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].Start, want[i].Start, 1e-9) << i;
        EXPECT_NEAR(got[i].End, want[i].End, 1e-9) << i;
    }
}

TEST(NurseSlots, RepliesGiveTheWeekdaySlotsOnceEach) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<TNurseSlot> want;
    };
    // 2026-01-05 is a Monday; the 3rd and 4th are a Saturday and a Sunday.
    const Case cases[] = {
        {"one slot", R"({"2026-01-05":[{"startHour":8,"endHour":10}]})", {Slot(2026, 1, 5, 8, 10)}},
        {"weekend none", R"({"2026-01-03":[{"startHour":8,"endHour":10}],"2026-01-04":[{"startHour":9,"endHour":11}]})",
         {}},
        {"friday kept", R"({"2026-01-09":[{"startHour":14,"endHour":15}]})", {Slot(2026, 1, 9, 14, 15)}},
        {"duplicate once", R"({"2026-01-05":[{"startHour":8,"endHour":10},{"startHour":8,"endHour":10}]})",
         {Slot(2026, 1, 5, 8, 10)}},
        {"a duplicate later in the reply once", R"({"2026-01-05":[{"startHour":8,"endHour":10},{"startHour":11,"endHour":12}],"x":{"2026-01-05":[{"startHour":8,"endHour":10}]}})",
         {Slot(2026, 1, 5, 8, 10), Slot(2026, 1, 5, 11, 12)}},
        // Several slots in one array: each object is one slot, no slot from one's end
        // hour meeting the next one's start.
        {"shared array",
         R"({"2026-01-06":[{"startHour":8,"endHour":9},{"startHour":10,"endHour":12},{"startHour":13,"endHour":14}]})",
         {Slot(2026, 1, 6, 8, 9), Slot(2026, 1, 6, 10, 12), Slot(2026, 1, 6, 13, 14)}},
        {"several days", R"({"days":{"2026-01-05":[{"startHour":8,"endHour":9}],"2026-01-07":[{"endHour":12,"startHour":11}]}})",
         {Slot(2026, 1, 5, 8, 9), Slot(2026, 1, 7, 11, 12)}},
        {"missing end hour", R"({"2026-01-05":[{"startHour":8}]})", {}},
        {"zero hour", R"({"2026-01-05":[{"startHour":0,"endHour":10}]})", {}},
        {"unreadable date", R"({"2026-13-05":[{"startHour":8,"endHour":10}]})", {}},
        {"no date yet", R"({"slots":[{"startHour":8,"endHour":10}]})", {}},
        {"empty", "{}", {}},
        {"not json", "<html>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSlots(ReadFreeSlots(c.json), c.want);
    }
}

TEST(NurseSlots, TitleAndLengthTexts) {
    const TNurseSlot a = Slot(2026, 1, 5, 8, 10), b = Slot(2026, 1, 5, 8, 9), c = Slot(2026, 1, 5, 14, 17);
    EXPECT_EQ(SlotTitle(a.Start), "08:00");
    EXPECT_EQ(SlotText(a.Start, a.End), "2 hours");
    EXPECT_EQ(SlotText(b.Start, b.End), "1 hour");
    EXPECT_EQ(SlotTitle(c.Start), "14:00");
    EXPECT_EQ(SlotText(c.Start, c.End), "3 hours");
}

TEST(NurseBody, MembersInOrderDateAndTimeOnlyWithASlot) {
    TNurseRequest r;
    r.Address = "12 SMITH STREET";
    r.BrokerCode = "BR1";
    r.PolicyNumber = "P100";
    r.Cellphone = "0821234567";
    r.EmailAddress = "jan@example.org";
    r.IdNumber = "8001015009087";
    r.Location = "SANDTON";
    r.CompanyName = "  Acme ";
    r.Floor = " 3";
    r.Name = "Jan";
    r.Surname = "Botha";
    r.Title = "MR";
    r.Requirements = {"Blood test", "Urine test"};

    const nlohmann::ordered_json none = nlohmann::ordered_json::parse(BuildNurseRequestJSON(r));
    std::vector<std::string> keys;
    for (auto it = none.begin(); it != none.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"address", "brokerCode", "policyNumber", "cellphone", "emailAddress",
                                              "idNumber", "location", "company", "name", "surname", "title",
                                              "requirements"}));
    EXPECT_EQ(none["company"].dump(), R"({"name":"Acme","block":"","building":"","floor":"3","area":""})");
    EXPECT_EQ(none["requirements"].dump(), R"(["Blood test","Urine test"])");

    r.SelectedTime = EncodeDate(2026, 1, 5) + 8 / 24.0;
    const nlohmann::ordered_json slot = nlohmann::ordered_json::parse(BuildNurseRequestJSON(r));
    keys.clear();
    for (auto it = slot.begin(); it != slot.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"address", "brokerCode", "policyNumber", "cellphone", "date",
                                              "emailAddress", "idNumber", "location", "company", "name", "surname",
                                              "time", "title", "requirements"}));
    EXPECT_EQ(slot["date"], "2026-01-05");
    EXPECT_TRUE(slot["time"].is_number_integer());
    EXPECT_EQ(slot["time"], 8);

    // A chosen slot at midnight keeps its date and sends no hour.
    r.SelectedTime = EncodeDate(2026, 1, 5);
    const nlohmann::ordered_json midnight = nlohmann::ordered_json::parse(BuildNurseRequestJSON(r));
    EXPECT_EQ(midnight["date"], "2026-01-05");
    EXPECT_FALSE(midnight.contains("time"));

    const std::string logged = RedactedNurseBody(BuildNurseRequestJSON(r));
    for (const char* secret : {"12 SMITH", "0821234567", "jan@example.org", "8001015009087", "Botha", "\"Jan\""})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    EXPECT_NE(logged.find("SANDTON"), std::string::npos);
    EXPECT_NE(logged.find("P100"), std::string::npos);
}

TEST(NurseSuburbs, LinesOfThePostalFile) {
    const std::string file =
        "code;suburb;unused\r\n1234;Sandton;x\r\n\r\n12;Tiny;y\r\n99;Two fields\r\n5;Too;many;fields\r\n   \r\n"
        "2196;Rosebank;\n181;Arcadia;z\n";
    EXPECT_EQ(SuburbEntries(file),
              (std::vector<std::string>{"Sandton  [Code: 1234]", "Tiny  [Code: 0012]", "Rosebank  [Code: 2196]",
                                        "Arcadia  [Code: 0181]"}));
    EXPECT_TRUE(SuburbEntries("code;suburb;unused\n").empty());
    EXPECT_TRUE(SuburbEntries("").empty());
    EXPECT_EQ(SuburbOfEntry("Sandton  [Code: 1234]"), "Sandton");
    EXPECT_EQ(SuburbOfEntry("Sandton [Code: 1234]"), "Sandto");  // two characters before "[" always go
    EXPECT_EQ(SuburbOfEntry("Port Elizabeth  [Code: 6001]"), "Port Elizabeth");
}

TEST(NurseAddressSearch, NoRequestWithoutAValidKeyAndTheCountryConfigured) {
    const std::string key(39, 'a');
    EXPECT_TRUE(IsValidPlacesKey("AIza_-0123456789abcdefghijklmnopqrstuvw"));
    EXPECT_FALSE(IsValidPlacesKey(std::string(38, 'a')));
    EXPECT_FALSE(IsValidPlacesKey(std::string(40, 'a')));
    EXPECT_FALSE(IsValidPlacesKey(std::string(38, 'a') + "!"));
    EXPECT_EQ(AddressSearchURL("http://h", "", 0, "12 Smith"), "");
    EXPECT_EQ(AddressSearchURL("", key, 0, "12 Smith"), "");
    EXPECT_EQ(AddressSearchURL("http://h", key, 0, "  "), "");
    EXPECT_EQ(AddressSearchURL("http://h/", key, 0, "12 Smith&x"),
              "http://h/maps/api/place/autocomplete/json?input=12%20Smith%26x&types=address&components=country%3Aza&key=" +
                  key);
    EXPECT_NE(AddressSearchURL("http://h", key, 1, "Main").find("components=country%3Ana"), std::string::npos);
}

TEST(NurseAddressSearch, PredictionsUpToTheFirstEmptyDescription) {
    TStringList flat;
    flat.Add("PREDICTIONS0DESCRIPTION=12 Smith Street, Sandton, South Africa");
    flat.Add("PREDICTIONS0TERMS2VALUE=Sandton");
    flat.Add("PREDICTIONS1DESCRIPTION=12 Smith Road, Rosebank");
    flat.Add("PREDICTIONS3DESCRIPTION=after the gap");
    const std::vector<TAddressPrediction> p = ReadAddressPredictions(flat);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].Address, "12 Smith Street, Sandton, South Africa");
    EXPECT_EQ(p[0].Location, "Sandton");
    EXPECT_EQ(p[1].Location, "");
    EXPECT_TRUE(ReadAddressPredictions(TStringList()).empty());
}

TEST(NurseCompletion, BookedOrCalledBackIsComplete) {
    testing::TQuoteTestEnvironment env;
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    TStringList& store = *q.Store(TQuoteStore::FullApplication);
    struct Case {
        const char* key;
        const char* value;
        float want;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0},
        {"NURSE_CALLBACK_1", "1", 100},
        {"NURSE_START_1", "46027.33", 100},
        {"NURSE_START_2", "46027.33", 0},  // another life's booking
        {"NURSE_END_1", "46027.41", 0},    // an end alone is no booking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "none");
        store.Clear();
        if (c.key) store.SetValues(c.key, c.value);
        TStringList err;
        EXPECT_EQ(PercentageNurseComplete(q, "1", &err), c.want);
        EXPECT_EQ(err.Count(), c.want == 100 ? 0 : 1);
        if (err.Count() == 1) EXPECT_EQ(err[0], "No nurse has been booked yet.");
    }
}

TEST(NurseSlots, URLsOfTheBookingService) {
    const std::string base = "http://x/booking/";
    EXPECT_EQ(FreeSlotsURL(base, "SANDTON", EncodeDate(2026, 1, 5) + 8 / 24.0),
              "http://x/booking/getAvailableBookingTimesBySuburbAndDate/SANDTON/2026-01-05");
    EXPECT_EQ(FreeSlotsURL(base, "PORT ELIZABETH", EncodeDate(2026, 1, 5)),
              "http://x/booking/getAvailableBookingTimesBySuburbAndDate/PORT%20ELIZABETH/2026-01-05");
    EXPECT_EQ(BookingURL(base), "http://x/booking/manual");
    EXPECT_EQ(CallbackURL(base), "http://x/booking/callback");
}

}  // namespace
}  // namespace vx
