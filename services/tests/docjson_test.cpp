// The JSON tree of the application documents: date texts recognised and written in
// the insurer's zone whatever the machine's zone, whole numbers without a fraction,
// and the removal of empty values.
#include "services/docjson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/datetime.h"
#include "services/tests/scopedzone.h"

namespace vx {
namespace {

using vx::testing::TScopedZone;

// Each text is checked twice: by RecogniseDocDate alone, then through a whole document that is
// parsed, written out indented and parsed again as plain JSON. Comparing the reparsed value rather
// than the written text keeps the test independent of the layout.
TEST(DocJson, DateTextsAreRecognisedOnlyInTheirExactForms) {
    struct Case {
        const char* text;
        bool date;
        const char* indented;  // as the indented form writes it
    };
    // A text without an offset is read as the insurer's own time, and one with an offset is
    // converted. 23:30 at -01:00 is 00:30 UTC on the next day, hence 02:30+02:00 on 2 March. A
    // time alone lands on day zero, 1899-12-30, and a fraction of a second is not written.
    const Case cases[] = {
        {"2019-03-01", true, "2019-03-01T00:00:00+02:00"},
        {"  2019-03-01 ", true, "2019-03-01T00:00:00+02:00"},
        {"2019-03-01T10:20:30", true, "2019-03-01T10:20:30+02:00"},
        {"2019-03-01T10:20:30Z", true, "2019-03-01T12:20:30+02:00"},
        {"2019-03-01T23:30:00-01:00", true, "2019-03-02T02:30:00+02:00"},
        {"2021-11-17T00:00:00+02:00", true, "2021-11-17T00:00:00+02:00"},
        {"2019-03-01T10:20:30.5", true, "2019-03-01T10:20:30+02:00"},
        {"10:20:30", true, "1899-12-30T10:20:30+02:00"},
        {"2019-03-01T10:20:30.123+02:00", false, nullptr},  // 29 characters
        {"8001015009087", false, nullptr},
        {"0821234567", false, nullptr},
        {"2019-13-01", false, nullptr},
        {"2019-03-01T25:00:00", false, nullptr},
        {"2019-3-1", false, nullptr},
        {"12:30", false, nullptr},
        {"10:20:30:000", false, nullptr},
    };
    for (const Case& c : cases) {
        TDateTime v = 0;
        EXPECT_EQ(RecogniseDocDate(c.text, v), c.date) << c.text;
        const TDocJson tree = ParseDocJson(std::string("{\"v\":\"") + c.text + "\"}");
        const std::string expected = c.date ? std::string(c.indented) : std::string(c.text);
        // A recognised date must not remain a string in the tree, while an unrecognised text must
        // come through unchanged as one.
        EXPECT_EQ(tree["v"].is_string(), !c.date) << c.text;
        EXPECT_EQ(TDocJson::parse(WriteDocIndented(tree))["v"], expected) << c.text;
    }
}

TEST(DocJson, TheMachinesZoneChangesNothing) {
    const std::string text = R"({"dob":"1980-05-12","at":"2021-11-16T22:00:00Z","id":"8005125009087"})";
    // POSIX zone texts count westwards, so JST-9 is nine hours ahead of UTC and EST5EDT five
    // behind. SAST-2 has the insurer's own offset.
    for (const char* zone : {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0", "SAST-2"}) {
        TScopedZone z(zone);
        const TDocJson tree = ParseDocJson(text);
        // 22:00 UTC plus two hours is midnight, so the day moves from the 16th to the 17th. The
        // compact form below gives the same insurer time with milliseconds but without an offset.
        EXPECT_EQ(TDocJson::parse(WriteDocIndented(tree)).dump(), R"({"dob":"1980-05-12T00:00:00+02:00","at":"2021-11-17T00:00:00+02:00","id":"8005125009087"})")
            << zone;
        EXPECT_EQ(WriteDocCompact(tree), R"({"dob":"1980-05-12T00:00:00.000","at":"2021-11-17T00:00:00.000","id":"8005125009087"})")
            << zone;
    }
}

TEST(DocJson, WholeNumbersHaveNoFraction) {
    EXPECT_EQ(TDocJson({{"a", DocNumber(30000.0)}, {"b", DocNumber(1.78)}, {"c", DocNumber(-2.0)}}).dump(),
              R"({"a":30000,"b":1.78,"c":-2})");
    // Widened to double, 33.3f would print as 33.29999923706055, so floats need a conversion of
    // their own to come out as 33.3.
    EXPECT_EQ(TDocJson({{"p", DocNumber(33.3f)}, {"q", DocNumber(100.0f)}}).dump(), R"({"p":33.3,"q":100})");
    EXPECT_EQ(WriteDocCompact(ParseDocJson(R"({"x":5.0,"y":2.50})")), R"({"x":5,"y":2.5})");
}

TEST(DocJson, EmptyValuesAreRemovedUntilNothingChanges) {
    TDocJson tree = ParseDocJson(R"({
        "person": {"firstName": "Thandi", "nationality": "", "idNumber": "", "passportNumber": "",
                   "addresses": [{"addressType": "RESIDENTIAL", "addressLine1": "", "postalCode": ""},
                                 {"addressType": "POSTAL", "addressLine1": ""}],
                   "emails": [], "politicallyExposed": false},
        "allEmpty": {"a": "", "b": "", "n": 0, "t": true},
        "none": {},
        "lostMembers": [{"a": ""}, {"b": ""}],
        "nested": {"inner": {"list": [], "text": ""}},
        "nothing": null
    })");
    // Empty strings and empty arrays go, but the empty idNumber and passportNumber stay. Zero,
    // false and null are values and stay too. An object emptied on the way is kept as {}, so array
    // elements keep their number and position.
    PruneEmptyValues(tree);
    EXPECT_EQ(tree.dump(),
              R"({"person":{"firstName":"Thandi","idNumber":"","passportNumber":"",)"
              R"("addresses":[{"addressType":"RESIDENTIAL"},{"addressType":"POSTAL"}],"politicallyExposed":false},)"
              R"("allEmpty":{"n":0,"t":true},"none":{},"lostMembers":[{},{}],"nested":{"inner":{}},"nothing":null})");

    // One step over one member counts what it removed.
    TDocJson one = ParseDocJson(R"({"a": {"x": "", "y": []}, "b": ""})");
    int count = 0;
    // Only the contents of "a" are worked on: x and y make the count 2, and the equally empty "b"
    // beside it stays.
    PruneEmptyJsonValues(one, "a", count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(one.dump(), R"({"a":{},"b":""})");
}

TEST(DocJson, SubmissionTimesCarryTheInsurersOffset) {
    EXPECT_EQ(FormatSubmissionDateTime(0), "1899-12-30T00:00:00+02:00");
    EXPECT_EQ(FormatSubmissionDateTime(EncodeDateTime(2021, 11, 17, 9, 5, 7, 0)), "2021-11-17T09:05:07+02:00");
    {
        // Each zone has its own block, so one guard ends before the next begins. At UTC, 23:30
        // moves on two hours into the next day; in the second block 09:00 is midnight UTC and
        // becomes 02:00.
        TScopedZone z("UTC0");
        EXPECT_EQ(FormatSubmissionDateTime(LocalToInsurerTime(EncodeDateTime(2021, 11, 17, 23, 30, 0, 0))),
                  "2021-11-18T01:30:00+02:00");
    }
    {
        TScopedZone z("JST-9");
        EXPECT_EQ(FormatSubmissionDateTime(LocalToInsurerTime(EncodeDateTime(2021, 11, 17, 9, 0, 0, 0))),
                  "2021-11-17T02:00:00+02:00");
    }
}

TEST(DocJson, NotAnObjectIsAParseError) {
    // An array is valid JSON, yet it gives the same exception as broken or empty text, so one
    // catch covers all three.
    EXPECT_THROW(ParseDocJson("[1,2]"), EDocJsonError);
    EXPECT_THROW(ParseDocJson("{\"a\":"), EDocJsonError);
    EXPECT_THROW(ParseDocJson(""), EDocJsonError);
}

TEST(DocJson, LinguisticUpperCase) {
    EXPECT_EQ(LinguisticUpperCase("john doe"), "JOHN DOE");
    // Letters outside ASCII are replaced as whole UTF-8 sequences. In the last one both bytes
    // change, so shifting only the second byte would not be enough.
    EXPECT_EQ(LinguisticUpperCase("Ben\xC3\xA9 du Pl\xC3\xABssis \xC5\x82\xC3\xBF"), "BEN\xC3\x89 DU PL\xC3\x8BSSIS \xC5\x81\xC5\xB8");
    EXPECT_EQ(LinguisticUpperCase("> 30 per day"), "> 30 PER DAY");
}

}  // namespace
}  // namespace vx
