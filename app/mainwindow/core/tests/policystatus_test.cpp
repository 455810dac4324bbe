// The policy-status reply read into records, the stage table, the person cards from a
// quote file's tags and from the reply, their HTML lines, and the reload's address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mainwindow/core/policystatus.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"

namespace vx::mainwindow {
namespace {

// Built at the first call and then shared by the tests that make cards from a reply. The dates
// expected on those cards, such as 2024-03-05, are in the form these settings give.
const TFormatSettings& AppFormat() {
    static const TFormatSettings fs = ApplicationFormatSettings("R");
    return fs;
}

constexpr const char* kFont = "DejaVu Sans";

// Builds the expected markup independently of the code under test. The font name is written out
// again here, so it and kFont must be changed together. The text is inserted as it is; a caller
// that expects escaping has to pass text already escaped.
std::string Font(const std::string& text, const char* size) {
    return std::string("<font face=\"DejaVu Sans\" color=\"#FF333333\" size=\"") + size + "\">" + text + "</font>";
}

// A reply with two role players over three benefits; a third person is only listed
// under roleplayers.
constexpr const char* kReply = R"({
  "quoteNumber": "800517101530",
  "policyNumber": {"policyNumber": "LP0042137", "status": "x"},
  "events": [
    {"event": "APPLICATION", "dateTime": "2024-03-01T09:00:00"},
    {"description": "no code, skipped", "dateTime": "2024-03-09T09:00:00"},
    {"event": "UNDERWRITING", "dateTime": "2024-03-04T10:15:00", "description": "Sent to underwriting"},
    {"event": "SUBMITTED", "dateTime": "2024-03-02T08:00:00"}
  ],
  "benefits": [
    {"benefitId": 101, "benefitDescription": "Whole Life Cover", "lives": [
      {"roleplayerId": "RP1", "events": [
        {"event": "TELE_BOOKED", "dateTime": "2024-03-05T11:00:00"},
        {"event": "MEDICAL_X", "dateTime": "2024-03-06"}]},
      {"roleplayerId": "RP2"}]},
    {"benefitId": 102, "benefitDescription": "Disability Cover", "lives": []},
    {"benefitId": 103, "benefitDescription": "Funeral Cover", "lives": [
      {"roleplayerId": "RP2", "events": [{"event": "NURSE_BOOKED", "dateTime": "2024-03-07T12:00:00"}]},
      {"roleplayerId": "RP1", "events": [{"event": "COMPLETED", "dateTime": "2024-03-08T12:00:00"}]},
      {"noRoleplayer": true}]}
  ],
  "roleplayers": [
    {"roleplayerId": "RP9", "type": "natural", "firstName": "Nobody", "surname": "Named"},
    {"roleplayerId": "RP2", "type": "juristic", "firstName": "Botha", "surname": "Trust", "idNumber": "IT1234/2019"},
    {"roleplayerId": "RP1", "type": "natural", "firstName": "Anna", "surname": "Botha",
     "dateOfBirth": "1980-05-17T00:00:00", "idNumber": "8005170123088"},
    {"roleplayerId": "", "firstName": "Empty id"}
  ]
})";

// Reads the large reply above. It checks which entries are dropped, in what order role players
// appear and which of several event lists a person gets.
TEST(PolicyStatusReply, IsReadIntoRecordsInOrderOfFirstMention) {
    const TPolicy p = TApplitionEvents::GetPolicy(kReply);
    EXPECT_EQ(p.refNumber, "800517101530");
    EXPECT_EQ(p.policyNumber, "LP0042137");
    // Four events are sent and three are kept, as the one without a code is dropped. They stay in
    // the order of the reply and are not sorted: UNDERWRITING of 4 March comes before SUBMITTED of
    // 2 March.
    ASSERT_EQ(p.events.size(), 3u);
    EXPECT_EQ(p.events[0].event, "APPLICATION");
    EXPECT_EQ(p.events[1].event, "UNDERWRITING");
    EXPECT_EQ(p.events[1].description, "Sent to underwriting");
    EXPECT_DOUBLE_EQ(p.events[1].dateTime, EncodeDateTime(2024, 3, 4, 10, 15, 0, 0));

    // RP9 is named by no benefit: no role player; RP1 first, under two benefits.
    ASSERT_EQ(p.roleplayers.size(), 2u);
    // The order comes from the lives under the benefits, where RP1 is met first, and not from the
    // roleplayers list, which has RP2 ahead of it. That list just supplies the details.
    const TRolePlayer& anna = p.roleplayers[0];
    EXPECT_EQ(anna.rolePlayeId, "RP1");
    EXPECT_FALSE(anna.juristic);
    EXPECT_EQ(anna.firstName, "Anna");
    EXPECT_EQ(anna.idNumber, "8005170123088");
    EXPECT_DOUBLE_EQ(anna.dateOfBirth, EncodeDate(1980, 5, 17));
    // Benefits are gathered from each life entry that names the person, here 101 and 103. Benefit
    // 102 has no lives, so it is added to nobody.
    ASSERT_EQ(anna.benefits.size(), 2u);
    EXPECT_EQ(anna.benefits[0].benefitId, 101);
    EXPECT_EQ(anna.benefits[1].description, "Funeral Cover");
    // His events are those of the first life entry that had any.
    ASSERT_EQ(anna.events.size(), 2u);
    EXPECT_EQ(anna.events[0].event, "TELE_BOOKED");
    // A time given as a bare date is read as midnight. The COMPLETED event under benefit 103 is
    // left out, since RP1 already had events from benefit 101.
    EXPECT_DOUBLE_EQ(anna.events[1].dateTime, EncodeDate(2024, 3, 6));

    const TRolePlayer& trust = p.roleplayers[1];
    EXPECT_TRUE(trust.juristic);
    // Both benefits count although the first brought no events: the search for events does not
    // affect which benefits are collected.
    EXPECT_EQ(trust.benefits.size(), 2u);
    // The first entry naming him had no events, so the second's are taken.
    ASSERT_EQ(trust.events.size(), 1u);
    EXPECT_EQ(trust.events[0].event, "NURSE_BOOKED");
}

TEST(PolicyStatusReply, EdgeCasesOfRolePlayers) {
    // Only under a benefit: empty names, birth date 0; no type or another type is juristic.
    TPolicy p = TApplitionEvents::GetPolicy(
        R"({"benefits":[{"benefitDescription":"Life","lives":[{"roleplayerId":"A"},{"roleplayerId":"B"},{"roleplayerId":"C"}]}],
            "roleplayers":[{"roleplayerId":"B","firstName":"Bea"},{"roleplayerId":"C","type":"Natural"}]})");
    // Persons A, B and C show three cases: no entry in the details list, an entry without a type,
    // and a type that differs from "natural" just by its capital letter.
    ASSERT_EQ(p.roleplayers.size(), 3u);
    EXPECT_EQ(p.roleplayers[0].firstName, "");
    EXPECT_EQ(p.roleplayers[0].dateOfBirth, 0);
    EXPECT_FALSE(p.roleplayers[0].juristic);  // no details at all: left as zeroed
    EXPECT_TRUE(p.roleplayers[1].juristic);
    EXPECT_TRUE(p.roleplayers[2].juristic);  // the comparison is exact
    const std::vector<TPersonCard> cards = JsonCards(p, kFont, AppFormat());
    ASSERT_EQ(cards.size(), 3u);
    // The name is first name, space, surname, space and the date in brackets. With both names
    // empty the two spaces remain, and birth date 0 is printed as day zero of TDateTime,
    // 1899-12-30.
    EXPECT_EQ(cards[0].Name, "  (1899-12-30)");

    TApplitionEvents::CleanupPolicy(p);
    EXPECT_TRUE(p.roleplayers.empty());
    EXPECT_TRUE(p.refNumber.empty());

    // An empty reply is not an error, unlike the malformed texts in the next test: it gives a
    // policy without events or role players.
    const TPolicy empty = TApplitionEvents::GetPolicy("");
    EXPECT_TRUE(empty.events.empty());
    EXPECT_TRUE(empty.roleplayers.empty());
}

TEST(PolicyStatusReply, UnreadableRepliesRaise) {
    // The cases go from the outside in: broken syntax, an array at the top, a time in words, a day
    // that does not exist, an object in place of a list, a number in place of a string, a text as
    // benefit id, and a birth date in day/month/year form. The last two name role player A in a
    // life, so the bad value belongs to somebody who would be kept.
    const char* bad[] = {
        "{not json",
        "[1,2]",
        R"({"events":[{"event":"ISSUED","dateTime":"yesterday"}]})",
        R"({"events":[{"event":"ISSUED","dateTime":"2024-02-30T10:00:00"}]})",
        R"({"events":{"event":"ISSUED"}})",
        R"({"quoteNumber":12})",
        R"({"benefits":[{"benefitId":"x","lives":[{"roleplayerId":"A"}]}]})",
        R"({"benefits":[{"lives":[{"roleplayerId":"A"}]}],"roleplayers":[{"roleplayerId":"A","dateOfBirth":"17/05/1980"}]})",
    };
    // One bad value raises for the reply as a whole, so a caller gets either a complete policy or
    // an exception, never a half-filled record.
    for (const char* json : bad) EXPECT_THROW(TApplitionEvents::GetPolicy(json), Exception) << json;
}

TEST(PolicyStatusReply, IsoTimesWithAndWithoutZone) {
    struct Case {
        const char* Text;
        TDateTime Expected;
    };
    // Times without a zone are taken as they stand. In the last case 23:30 at one hour west of UTC
    // is 00:30 UTC on 6 March, and two hours on it is 02:30 that day, so the conversion must carry
    // into the date.
    const Case cases[] = {
        {"2024-03-05", EncodeDate(2024, 3, 5)},
        {"2024-03-05T14:30", EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)},
        {"2024-03-05T14:30:15.250", EncodeDateTime(2024, 3, 5, 14, 30, 15, 250)},
        // Zoned times are shown in the insurer's zone, two hours east of UTC.
        {"2024-03-05T12:30:00Z", EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)},
        {"2024-03-05T14:30:00+02:00", EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)},
        {"2024-03-05T23:30:00-01:00", EncodeDateTime(2024, 3, 6, 2, 30, 0, 0)},
    };
    for (const Case& c : cases) {
        const auto v = ISO8601ToDateTime(c.Text);
        ASSERT_TRUE(v) << c.Text;
        // The tolerance is in days: 1e-8 of a day is about 0.9 milliseconds, wide enough for
        // rounding in the floating-point time and still narrow enough to notice a lost
        // millisecond.
        EXPECT_NEAR(*v, c.Expected, 1e-8) << c.Text;
    }
    // The text must match to its end: an X after a valid date or a plus sign without an offset
    // makes it unreadable, and no valid beginning is used. Digits without hyphens and a one-digit
    // month are refused too.
    for (const char* text : {"", "2024-3-5", "2024-03-05X", "2024-03-05T25:00", "2024-03-05T10:00+", "20240305"})
        EXPECT_FALSE(ISO8601ToDateTime(text)) << text;
}

TEST(PolicyStage, TableRowsByCode) {
    struct Case {
        const char* Code;
        const char* Ring;
        int Percent;
        bool Quote, Application, Submitted, Issued;
    };
    // The code and the ring text are not one to one: UNDERWRITING shows "Submitted" at 80 percent,
    // and INFORCE looks the same as ISSUED. The four flags build on each other, so a later one is
    // never set without those before it; DECLINED and NTU set none.
    const Case cases[] = {
        {"QUOTE", "Quote", 20, true, false, false, false},
        {"APPLICATION", "Application", 40, true, true, false, false},
        {"RESUBMIT", "Resubmit", 50, true, true, false, false},
        {"SUBMITTED", "Submitted", 60, true, true, true, false},
        {"UNDERWRITING", "Submitted", 80, true, true, true, false},
        {"ISSUED", "Issued", 100, true, true, true, true},
        {"INFORCE", "Issued", 100, true, true, true, true},
        {"DECLINED", "Declined", 0, false, false, false, false},
        {"NTU", "NTU", 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const TStageRow* row = FindStage(c.Code);
        ASSERT_TRUE(row) << c.Code;
        EXPECT_EQ(row->RingText, c.Ring) << c.Code;
        EXPECT_EQ(row->Percent, c.Percent) << c.Code;
        EXPECT_EQ(row->Quote(), c.Quote) << c.Code;
        EXPECT_EQ(row->Application(), c.Application) << c.Code;
        EXPECT_EQ(row->Submitted(), c.Submitted) << c.Code;
        EXPECT_EQ(row->Issued(), c.Issued) << c.Code;
    }
    // The lookup is exact. Lower case, a trailing space, an empty code or an unknown one gives a
    // null pointer, which callers must check before they use the row.
    for (const char* code : {"issued", "", "ISSUED ", "PENDING"}) EXPECT_EQ(FindStage(code), nullptr) << code;
}

// The ring names the furthest box ticked: for every stage the ring's text and the
// checklist say the same.
TEST(PolicyStage, TheRingAndTheChecklistAgreeForEveryStage) {
    struct Case {
        const char* Ring;
        const char* Boxes;  // Quote, Application in progress, Submitted application, Issued
    };
    // Each x is a ticked box, in the order given above. The key is the ring text and not the stage
    // code, so stages that share a ring, such as SUBMITTED and UNDERWRITING, must also share their
    // boxes.
    const Case cases[] = {{"Quote", "x---"},     {"Application", "xx--"}, {"Resubmit", "xx--"},
                          {"Submitted", "xxx-"}, {"Issued", "xxxx"},      {"Declined", "----"},
                          {"NTU", "----"}};
    // The loop runs over the program's own table, so a stage added there is checked without a
    // change to this loop. If it brings a new ring text, the list above needs an entry for it, or
    // the check for a match stops the test with the stage's code.
    for (const TStageRow& row : kStageTable) {
        const std::string boxes = std::string(row.Quote() ? "x" : "-") + (row.Application() ? "x" : "-") +
                                  (row.Submitted() ? "x" : "-") + (row.Issued() ? "x" : "-");
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (row.RingText == k.Ring) c = &k;
        ASSERT_TRUE(c) << row.Code;
        EXPECT_EQ(boxes, c->Boxes) << row.Code;
    }
}

// The insurer's services spell the id "rolePlayerId": those lives are read as well.
TEST(PolicyStatusReply, ReadsTheServicesSpellingOfTheRolePlayerId) {
    // The two spellings are mixed within one reply, both under the lives and in the details list.
    // The first names checked below show that the details are matched to their person in either
    // spelling.
    const TPolicy p = TApplitionEvents::GetPolicy(R"({
        "benefits": [{"benefitId": 7, "benefitDescription": "Life cover",
                      "lives": [{"rolePlayerId": "R1"}, {"roleplayerId": "R2"}]}],
        "roleplayers": [{"rolePlayerId": "R1", "type": "natural", "firstName": "Johan", "surname": "Venter"},
                        {"roleplayerId": "R2", "type": "natural", "firstName": "Pieter", "surname": "Botha"}]})");
    ASSERT_EQ(p.roleplayers.size(), 2u);
    EXPECT_EQ(p.roleplayers[0].rolePlayeId, "R1");
    EXPECT_EQ(p.roleplayers[0].firstName, "Johan");
    EXPECT_EQ(p.roleplayers[1].firstName, "Pieter");
    EXPECT_EQ(p.roleplayers[0].benefits.size(), 1u);
}

TEST(PolicyStage, QuoteStatusOfANeverSubmittedQuote) {
    struct Case {
        int Status;
        const char* Stage;  // null: none
    };
    // The values sit on the edges of the ranges: -1 to 1 is a quote, 2 to 7 an application, and -2
    // and 8 just outside give no stage. The last two are the limits of the signed 8-bit type the
    // function takes.
    const Case cases[] = {{-2, nullptr}, {-1, "QUOTE"}, {0, "QUOTE"}, {1, "QUOTE"}, {2, "APPLICATION"},
                          {7, "APPLICATION"}, {8, nullptr}, {127, nullptr}, {-128, nullptr}};
    for (const Case& c : cases) {
        // The case keeps the status as an int and narrows it just for the call, because a failure
        // message would print an 8-bit value as a character and not as a number.
        const auto stage = QuoteStatusStage(static_cast<std::int8_t>(c.Status));
        if (c.Stage) {
            ASSERT_TRUE(stage) << c.Status;
            EXPECT_EQ(*stage, c.Stage) << c.Status;
        } else {
            EXPECT_FALSE(stage) << c.Status;
        }
    }
}

TEST(PolicyStage, TheLatestEventDecidesAndTheFirstOfEqualTimesWins) {
    const TDateTime t = EncodeDate(2024, 3, 1);
    // Times count in days, so t + 0.5 is noon of the first day and t + 1 the day after. ISSUED is
    // the latest but stands in the middle, so neither the first nor the last position can give the
    // right answer by chance.
    EXPECT_EQ(LatestEventCode({{"APPLICATION", t, ""}, {"ISSUED", t + 1, ""}, {"SUBMITTED", t + 0.5, ""}}), "ISSUED");
    EXPECT_EQ(LatestEventCode({{"SUBMITTED", t, ""}, {"DECLINED", t, ""}}), "SUBMITTED");
    // Events without a positive time are never taken.
    EXPECT_FALSE(LatestEventCode({{"ISSUED", 0, ""}, {"NTU", -3, ""}}));
    EXPECT_FALSE(LatestEventCode({}));
    EXPECT_EQ(TApplitionEvents::GetPolicy(kReply).events.size(), 3u);
    // UNDERWRITING of 4 March is the latest of the policy's own events. The entry of 9 March has
    // no code and was dropped while reading, and the later events under the lives, up to 8 March,
    // belong to the role players and do not count here.
    EXPECT_EQ(LatestEventCode(TApplitionEvents::GetPolicy(kReply).events), "UNDERWRITING");
}

TEST(PolicyStage, EventTexts) {
    // The codes are spelled CANCELED and the texts "cancelled"; both are matched letter by letter.
    // A code without a text of its own comes back unchanged, so a new event is still shown, and an
    // empty code stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"TELE_BOOKED", "Tele interview booked"},     {"TELE_INTERVIEW", "Tele interview date"},
        {"TELE_COMPLETED", "Tele interview completed"}, {"TELE_CANCELED", "Tele interview cancelled"},
        {"NURSE_BOOKED", "Nurse booked"},             {"NURSE_COMPLETED", "Nurse booking completed"},
        {"NURSE_CANCELED", "Nurse booking cancelled"}, {"COMPLETED", "Completed"},
        {"MEDICAL_X", "MEDICAL_X"},                   {"", ""}};
    for (const auto& [code, text] : cases) EXPECT_EQ(EventDescription(code), text) << code;
}

TEST(PersonCards, HtmlLinesAreExactAndEscaped) {
    EXPECT_EQ(BenefitLine("Whole Life Cover", kFont, "2"), Font("Whole Life Cover", "2") + "<br />");
    EXPECT_EQ(EventRow("2024-03-05", "Nurse booked", kFont),
              "<tr><td>" + Font("2024-03-05", "3") + "</td><td>" + Font("Nurse booked", "3") + "</td></tr>");
    // Five characters are replaced, each exactly once: the ampersand of "&lt;" must not be escaped
    // again into "&amp;lt;".
    EXPECT_EQ(BenefitLine("<b>A & B</b> \"x\" 'y'", kFont, "3"),
              Font("&lt;b&gt;A &amp; B&lt;/b&gt; &quot;x&quot; &#39;y&#39;", "3") + "<br />");
    // The font name stands inside a quoted attribute, so it needs escaping as well. With a raw
    // quote the face value would end after "Evil", and onload would become an attribute of its
    // own.
    EXPECT_EQ(BenefitLine("x", "Evil\" onload=\"", "2"),
              "<font face=\"Evil&quot; onload=&quot;\" color=\"#FF333333\" size=\"2\">x</font><br />");
}

TEST(PersonCards, FromTheQuoteFilesTags) {
    // The tags are a comma-separated list of name=value items, with quotes around items that
    // contain spaces. L0 is the first life and L0B0 its first benefit.
    const std::string lives = "\"L0=Anna Botha (1980-05-17)\",\"L1=Ben <i>Botha</i> (1978-02-03)\",L2=,L3=Dan";
    const std::string benefits =
        "\"L0B0=Whole Life Cover (WDLS)\",\"L0B1=Funeral Cover (WDFB)\",\"L0B3=After a gap\","
        "\"L1B0=Whole Life Cover (WDLS)\",\"L3B0=Never shown\"";
    // Counting stops at the first gap on both levels. L0B2 is missing, so L0B3 is not shown; L2 is
    // empty, so L3 and its benefit are dropped although they have values.
    const std::vector<TPersonCard> cards = FileCards(lives, benefits, kFont);
    // The third life has no name: the lives end there.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].Name, "Anna Botha (1980-05-17)");
    EXPECT_EQ(cards[0].BenefitsHtml, "<p>" + Font("Whole Life Cover (WDLS)", "2") + "<br />" +
                                         Font("Funeral Cover (WDFB)", "2") + "<br /></p>");
    // The file's tags carry no events, so this part stays empty. Benefit lines made from a file
    // use font size 2, while those made from the reply use size 3.
    EXPECT_EQ(cards[0].EventsHtml, "");
    EXPECT_EQ(cards[1].Name, "Ben <i>Botha</i> (1978-02-03)");  // plain text, shown as such
    EXPECT_EQ(cards[1].BenefitsHtml, "<p>" + Font("Whole Life Cover (WDLS)", "2") + "<br /></p>");

    EXPECT_TRUE(FileCards("", "", kFont).empty());
    ASSERT_EQ(FileCards("L0=Solo", "", kFont).size(), 1u);
    // A life without benefits still gets its card, with an empty paragraph in place of the list.
    EXPECT_EQ(FileCards("L0=Solo", "", kFont)[0].BenefitsHtml, "<p></p>");
    // The numbering has to start at L0: a list that begins with L1 counts as having no lives.
    EXPECT_TRUE(FileCards("L1=Second only", "", kFont).empty());
}

TEST(PersonCards, FromTheReply) {
    const std::vector<TPersonCard> cards = JsonCards(TApplitionEvents::GetPolicy(kReply), kFont, AppFormat());
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].Name, "Anna Botha (1980-05-17)");
    EXPECT_EQ(cards[0].BenefitsHtml,
              "<p>" + Font("Whole Life Cover", "3") + "<br />" + Font("Funeral Cover", "3") + "<br /></p>");
    // Each event becomes one row with the date alone, so the 11:00 of the first event is not
    // shown. MEDICAL_X has no text of its own and appears as its code.
    EXPECT_EQ(cards[0].EventsHtml, std::string("<table align=\"center\" style=\"width:100%\">") + "<tr><td>" +
                                       Font("2024-03-05", "3") + "</td><td>" + Font("Tele interview booked", "3") +
                                       "</td></tr><tr><td>" + Font("2024-03-06", "3") + "</td><td>" +
                                       Font("MEDICAL_X", "3") + "</td></tr></table>");
    // The trust has no birth date in the reply, so the card prints date 0 in the same form as for
    // a person.
    EXPECT_EQ(cards[1].Name, "Botha Trust (1899-12-30)");

    // Values from the service are escaped too.
    const std::vector<TPersonCard> evil = JsonCards(
        TApplitionEvents::GetPolicy(R"({"benefits":[{"benefitDescription":"<img src=x>","lives":[{"roleplayerId":"A",
            "events":[{"event":"<script>","dateTime":"2024-01-01"}]}]}]})"),
        kFont, AppFormat());
    ASSERT_EQ(evil.size(), 1u);
    // Both directions are checked: the escaped form must be there and the raw tag must not. The
    // event code needs the same care because an unknown code is shown as it came.
    EXPECT_NE(evil[0].BenefitsHtml.find("&lt;img src=x&gt;"), std::string::npos);
    EXPECT_EQ(evil[0].BenefitsHtml.find("<img"), std::string::npos);
    EXPECT_NE(evil[0].EventsHtml.find("&lt;script&gt;"), std::string::npos);
}

TEST(PolicyStatusReload, TheAddressIsFilledInOrderWithEncodedValues) {
    // The four placeholders are filled by position: user, first code, second code, quote number. A
    // template with another order of parameters would put the values under the wrong names.
    const std::string tmpl = "https://h.test/api/v1/policies/history?userid=%s&code1=%s&code2=%s&quoteRef=%s&validate=true";
    EXPECT_EQ(PolicyStatusURL(tmpl, "anna", "123456", "BR001", "800517101530"),
              "https://h.test/api/v1/policies/history?userid=anna&code1=123456&code2=BR001&quoteRef=800517101530"
              "&validate=true");
    // Characters with a meaning in an address are encoded inside the values: a raw & in the user
    // would start a new parameter, and a raw # would cut off the rest of the query. A space
    // becomes %20, not a plus sign.
    EXPECT_EQ(PolicyStatusURL(tmpl, "a&b=c", "12 34", "B/R?", "80#1%"),
              "https://h.test/api/v1/policies/history?userid=a%26b%3Dc&code1=12%2034&code2=B%2FR%3F&quoteRef=80%231%25"
              "&validate=true");
}

}  // namespace
}  // namespace vx::mainwindow
