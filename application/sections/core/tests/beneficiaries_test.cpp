// The beneficiaries' logic: relationships, the benefit list, the store written and
// loaded, the answer after a load and the completion count.
#include "application/sections/core/beneficiaries.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx::beneficiaries {
namespace {

// Each pair becomes a line of its own through Add, so an empty value stays in the store and the
// number of entries equals the number of pairs. Both matter below, where a present but empty name
// counts as a row and the entry count limits a search.
TStringList StoreOf(std::initializer_list<std::pair<const char*, const char*>> values) {
    TStringList s;
    for (auto [k, v] : values) s.Add(std::string(k) + "=" + v);
    return s;
}

// Rows keep a relationship as its position in this list, for example 31 for Son, so the order is
// checked along with the content. Strictly rising descriptions also rule out duplicates.
TEST(Relationships, ThirtySevenInOrderWithTheirCodes) {
    const auto& r = Relationships();
    ASSERT_EQ(r.size(), 37u);
    EXPECT_STREQ(r.front().Description, "Aunt");
    EXPECT_STREQ(r.back().Code, "STEP SISTER");
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_LT(UpperCase(r[i - 1].Description), UpperCase(r[i].Description)) << r[i].Description;
    // "COMMON LAW HUSB" is exactly 15 characters, which is why it is cut short.
    for (const auto& x : r) EXPECT_LE(std::string(x.Code).size(), 15u) << x.Code;
    EXPECT_EQ(RelationshipIndexOfCode("COMMON LAW HUSB"), 5);
    EXPECT_STREQ(r[20].Description, "Life Partner");
    // Codes are matched with their exact case, and -1 stands for not found.
    EXPECT_EQ(RelationshipIndexOfCode("common law husb"), -1);
    EXPECT_EQ(RelationshipIndexOfCode("UNCLE"), -1);
}

// A row with nothing filled in is still written. The name, surname, ID, share and client type
// always get a key, while relationship, gender, date of birth and the benefit are left out when
// not set.
TEST(BeneficiariesStore, EmptyItemWithNoAnswerTicked) {
    TStringList store;
    TBeneficiary empty;
    empty.Percentage = "100";
    WriteStore(false, TAnswer::No, {empty}, store);
    EXPECT_EQ(store.Text(), "CEDED=N\r\nDOSPECIFYBENEFICIARIES=N\r\nNAME0=\r\nSURNAME0=\r\nID0=\r\nPERCENTAGE0=100\r\n"
                            "CLIENTTYPE0=-1\r\n");
}

TEST(BeneficiariesStore, FilledRowsNumberedInListOrder) {
    TBeneficiary a;
    // The tag joins the life's number and the benefit's number, so "2_5" is written as life 2 and
    // benefit 5.
    a.TagText = "2_5";
    // The blank at the end has to come out unchanged, since writing does not trim.
    a.Name = "Sipho ";
    a.Surname = "Ndlovu";
    a.ID = "9203020123080";
    a.Percentage = "60";
    a.Relationship = 31;  // Son
    a.Gender = 0;
    a.DateOfBirth = EncodeDate(1992, 3, 2);
    a.ClientType = 0;
    a.BenefitName = "[5] Life cover (Thabo Ndlovu 1982/05/15)";
    TBeneficiary b;
    b.TagText = "2_5_x";  // not two parts: no benefit keys
    b.Name = "Acme Trust";
    b.ID = "IT123/2020";
    b.Percentage = "40";
    b.ClientType = 2;
    TStringList store;
    WriteStore(true, TAnswer::Yes, {a, b}, store);
    // The birth date is stored as a day number in the current number format, so the expected text
    // is built the same way instead of being written out. The second row has no tag of two parts,
    // relationship, gender or birth date, and its keys are simply missing.
    EXPECT_EQ(store.Text(), "CEDED=Y\r\nDOSPECIFYBENEFICIARIES=Y\r\nLIFEASSURED_SEQ_NO0=2\r\nBENEFIT_SEQ_NO0=5\r\n"
                            "NAME0=Sipho \r\nSURNAME0=Ndlovu\r\nID0=9203020123080\r\nPERCENTAGE0=60\r\n"
                            "RELATIONSHIP0=SON\r\nGENDER0=Male\r\nDATEOFBIRTH0=" +
                                FloatToStr(EncodeDate(1992, 3, 2), FormatSettings()) +
                                "\r\nCLIENTTYPE0=0\r\nBENEFITNAME0=[5] Life cover (Thabo Ndlovu 1982/05/15)\r\n"
                                "NAME1=Acme Trust\r\nSURNAME1=\r\nID1=IT123/2020\r\nPERCENTAGE1=40\r\n"
                                "CLIENTTYPE1=2\r\n");
    TStringList none;
    // With no answer the key is left out altogether, so a later load can tell "not answered" from
    // "No".
    WriteStore(false, TAnswer::None, {}, none);
    EXPECT_EQ(none.Text(), "CEDED=N\r\n");
}

TEST(BeneficiariesLoad, RowsUpToTheFirstGapMatchedToTheBenefitList) {
    // Two lines share the value "2_5", which shows which of them a stored row is matched to.
    const std::vector<TBenefitLine> list{{"[1] Funeral (A B)", "1_1"}, {"[5] Life (C D)", "2_5"},
                                         {"[5] Life again (C D)", "2_5"}};
    // Row 0 holds values that can be put right: blanks around the life's number, a share above
    // 100, a gender in lower case. Row 1 holds values that cannot be read. There is no row 2, so
    // NAME3 is never reached.
    const TStringList store = StoreOf({{"CEDED", "N"}, {"LIFEASSURED_SEQ_NO0", " 2 "}, {"BENEFIT_SEQ_NO0", "5"},
                                       {"NAME0", "Sipho"}, {"PERCENTAGE0", "150"}, {"RELATIONSHIP0", "SON"},
                                       {"GENDER0", "male"}, {"DATEOFBIRTH0", "33665.0"}, {"CLIENTTYPE0", "1"},
                                       {"NAME1", ""}, {"PERCENTAGE1", "x"}, {"RELATIONSHIP1", "UNCLE"},
                                       {"GENDER1", "M"}, {"CLIENTTYPE1", "abc"}, {"LIFEASSURED_SEQ_NO1", "9"},
                                       {"BENEFIT_SEQ_NO1", "9"}, {"NAME3", "After the gap"}});
    const auto rows = ReadRows(store, list);
    ASSERT_EQ(rows.size(), 2u);
    const TBeneficiary& a = rows[0].Row;
    EXPECT_EQ(a.TagText, "2_5");
    EXPECT_EQ(a.BenefitName, "[5] Life again (C D)");  // the last line of that value
    // 150 is brought down to the upper limit. In the second row "x" is not a number and becomes
    // the lower limit, 1.
    EXPECT_EQ(a.Percentage, "100");
    EXPECT_EQ(a.Relationship, 31);
    EXPECT_EQ(a.Gender, 0);
    EXPECT_EQ(a.DateOfBirth, 33665);
    EXPECT_EQ(a.ClientType, 1);
    EXPECT_TRUE(rows[0].Captured);
    // An empty name still makes a row because its key exists. Life 9 with benefit 9 is not in the
    // list, so the tag is dropped, and the unreadable choices become -1, meaning not chosen.
    const TBeneficiary& b = rows[1].Row;
    EXPECT_EQ(b.TagText, "");
    EXPECT_EQ(b.BenefitName, "");
    EXPECT_EQ(b.Percentage, "1");
    EXPECT_EQ(b.Relationship, -1);
    EXPECT_EQ(b.Gender, -1);
    EXPECT_EQ(b.ClientType, -1);
    // With no name or ID and no usable client type, the row is shown but does not count as
    // captured.
    EXPECT_FALSE(rows[1].Captured);
}

TEST(BeneficiariesLoad, GapAfterTheFirstLoadsOnlyTheFirst) {
    const auto rows = ReadRows(StoreOf({{"NAME0", "A"}, {"NAME2", "C"}}), {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Row.Name, "A");
}

// The form needs at least one row to show, so an empty store and one holding only the answers both
// give the default row: a share of 100 and no client type.
TEST(BeneficiariesLoad, StoreWithoutBeneficiariesShowsOneEmptyRow) {
    for (const TStringList& store : {TStringList(), StoreOf({{"CEDED", "N"}, {"DOSPECIFYBENEFICIARIES", "N"}})}) {
        const auto rows = ReadRows(store, {});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Row.Percentage, "100");
        EXPECT_EQ(rows[0].Row.ClientType, -1);
        EXPECT_FALSE(rows[0].Captured);
    }
}

// Unlocked, a captured beneficiary forces Yes, and otherwise the stored answer stands. Locked, the
// stored answer is ignored: Yes if one is captured, No if not.
TEST(BeneficiariesLoad, AnswerRules) {
    struct Case {
        const char* stored;  // nullptr: absent
        bool captured, locked;
        TAnswer answer;
        const char* after;  // "" when absent
    } cases[] = {
        {nullptr, false, false, TAnswer::None, ""},
        {" Y ", false, false, TAnswer::Yes, "Y"},
        {"N", false, false, TAnswer::No, "N"},
        {nullptr, true, false, TAnswer::Yes, "Y"},
        {"N", true, false, TAnswer::Yes, "Y"},  // a captured beneficiary wins
        {"Y", false, true, TAnswer::No, "N"},   // locked: follows the captured ones
        {nullptr, false, true, TAnswer::No, "N"},
        {nullptr, true, true, TAnswer::Yes, "Y"},
        {"N", false, true, TAnswer::No, "N"},
    };
    for (const Case& c : cases) {
        TStringList store;
        // A null entry leaves the key out, which is a different case from storing an empty answer.
        if (c.stored) store.SetValues("DOSPECIFYBENEFICIARIES", c.stored);
        EXPECT_EQ(AnswerOnLoad(store, c.captured, c.locked), c.answer) << (c.stored ? c.stored : "-") << c.captured
                                                                          << c.locked;
        // The call also writes its answer back to the store, so " Y " becomes "Y" and an overruled
        // "N" becomes "Y". Without an answer nothing is added.
        EXPECT_EQ(store.Values("DOSPECIFYBENEFICIARIES"), c.after);
    }
}

TEST(BeneficiariesStore, WhetherBeneficiariesExist) {
    // A name of blanks and a client type of -1 are what an unfilled row looks like, so neither
    // counts.
    EXPECT_FALSE(DoBeneficiariesExist(StoreOf({{"CEDED", "N"}, {"NAME0", " "}, {"CLIENTTYPE0", "-1"}})));
    EXPECT_TRUE(DoBeneficiariesExist(StoreOf({{"CEDED", "N"}, {"NAME0", ""}, {"ID0", "x"}})));
    // One filled field is enough, and a chosen client type counts as one even without a name.
    EXPECT_TRUE(DoBeneficiariesExist(StoreOf({{"CEDED", "N"}, {"NAME0", ""}, {"CLIENTTYPE0", "2"}})));
    EXPECT_FALSE(DoBeneficiariesExist(StoreOf({{"CLIENTTYPE0", "abc"}})));
    // Only entries below the store's count are looked at.
    EXPECT_FALSE(DoBeneficiariesExist(StoreOf({{"CEDED", "N"}, {"SURNAME2", "far"}})));
}

// A complete natural person on benefit 5 with a share.
std::vector<std::pair<const char*, const char*>> Person(const char* n, const char* benefit, const char* share,
                                                        const char* id = "9203020123080") {
    // Adding to the end of a deque does not move the strings already in it, so the pointers handed
    // out stay valid. In a vector, growth would move short strings and leave earlier keys
    // dangling.
    static std::deque<std::string> keep;  // the keys outlive the cases that point at them
    auto k = [&](const char* name) {
        keep.push_back(std::string(name) + n);
        return keep.back().c_str();
    };
    return {{k("BENEFIT_SEQ_NO"), benefit}, {k("NAME"), "Sipho"}, {k("SURNAME"), "Ndlovu"}, {k("ID"), id},
            {k("PERCENTAGE"), share},       {k("RELATIONSHIP"), "SON"}, {k("GENDER"), "Male"},
            {k("DATEOFBIRTH"), "33665"},    {k("CLIENTTYPE"), "0"}};
}

// Puts the answer first and then the rows in the order given, so a case states only its
// beneficiaries.
TStringList Answered(const char* answer, std::initializer_list<std::vector<std::pair<const char*, const char*>>> rows) {
    TStringList s;
    s.Add("CEDED=N");
    s.Add(std::string("DOSPECIFYBENEFICIARIES=") + answer);
    for (const auto& row : rows)
        for (auto [k, v] : row) s.Add(std::string(k) + "=" + v);
    return s;
}

// The total starts at 2. With Yes, each natural person adds 10 checks, so two complete people give
// 22. Each benefit whose shares miss 100 adds one fault and one to the total: 60 and 30 on benefit
// 5 give 1 of 23, and 60 on benefit 5 with 30 on benefit 7 gives 2 of 24. After No the people are
// not checked but the shares are, hence 3. A duplicate ID is a fault that leaves the total at 22,
// and only counts within one benefit.
TEST(BeneficiariesCompletion, Cases) {
    const std::string shares = "Not all the beneficiaries add up to 100%. Please check that.";
    struct Case {
        const char* what;
        TStringList store;
        // When set, this is the percentage itself and the count does not decide it: 0 without an
        // answer, 5 for Yes without a captured beneficiary. When empty, the percentage follows
        // from the faults and the total.
        std::optional<float> fixed;
        int faults, total;
        std::vector<std::string> messages;
    } cases[] = {
        {"no answer", StoreOf({{"CEDED", "N"}}), 0.f, 0, 2, {"Indicate whether you want to nominate beneficiaries"}},
        {"yes without names", StoreOf({{"CEDED", "N"}, {"DOSPECIFYBENEFICIARIES", "Y"}, {"NAME0", ""}}), 5.f, 0, 1,
         {"Beneficiaries are indicated as required, but none have been captured"}},
        {"no, nothing to check", StoreOf({{"CEDED", "N"}, {"DOSPECIFYBENEFICIARIES", "N"}, {"NAME0", ""}}),
         std::nullopt, 0, 2, {}},
        {"60 and 40", Answered("Y", {Person("0", "5", "60"), Person("1", "5", "40", "8001015009087")}),
         std::nullopt, 0, 2 + 2 * 10, {}},
        {"60 and 30", Answered("Y", {Person("0", "5", "60"), Person("1", "5", "30", "8001015009087")}),
         std::nullopt, 1, 2 + 2 * 10 + 1, {shares}},
        {"two benefits off", Answered("Y", {Person("0", "5", "60"), Person("1", "7", "30", "8001015009087")}),
         std::nullopt, 2, 2 + 2 * 10 + 2, {shares, shares}},
        {"shares checked after No", Answered("N", {Person("0", "5", "60")}), std::nullopt, 1, 3, {shares}},
        {"same ID, same benefit", Answered("Y", {Person("0", "5", "50"), Person("1", "5", "50")}), std::nullopt, 1,
         22, {"A duplicate ID/registration number exists. (9203020123080)"}},
        {"same ID, other benefit", Answered("Y", {Person("0", "5", "100"), Person("1", "7", "100")}), std::nullopt,
         0, 22, {}},
        {"empty person", Answered("Y", {{{"NAME0", "Sipho"}, {"CLIENTTYPE0", "0"}, {"ID0", "123"}}}), std::nullopt, 6,
         12,
         {"Please select a benefit that must be ceded.", "Relationship is a required value.",
          "Surname is a required value.", "Date of birth is a required value.", "Gender is a required value.",
          "ID number is invalid."}},
        {"legal entity", Answered("Y", {{{"NAME0", "Acme"}, {"CLIENTTYPE0", "2"}, {"ID0", "2001/123456/07"},
                                         {"BENEFIT_SEQ_NO0", "5"}, {"PERCENTAGE0", "100"}, {"RELATIONSHIP0", "COMPANY"}}}),
         std::nullopt, 0, 9, {}},
        {"no client type", Answered("Y", {{{"NAME0", "Acme"}, {"CLIENTTYPE0", "-1"}, {"BENEFIT_SEQ_NO0", "5"},
                                           {"PERCENTAGE0", "100"}, {"RELATIONSHIP0", "COMPANY"}}}),
         std::nullopt, 2, 8, {"ID or registration number is a required value.", "Please select a client type."}},
    };
    for (Case& c : cases) {
        const TCompletion got = Completion(c.store);
        // Fixed is compared as an optional, so a case expecting no fixed value fails if 0 is
        // returned.
        EXPECT_EQ(got.Fixed, c.fixed) << c.what;
        EXPECT_EQ(got.Count.Faults, c.faults) << c.what;
        EXPECT_EQ(got.Count.Total, c.total) << c.what;
        EXPECT_EQ(got.Count.Messages, c.messages) << c.what;
    }
}

// Each life gets one benefit that belongs in the list and one that does not, so both the filter
// and the pairing with the right life are checked.
TEST(BenefitList, MortalityBenefitsOfEveryLife) {
    testing::TQuoteTestEnvironment env;
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    testing::BuildQuoteFixture(q, {2, 2, 0});
    // The codes are handed out in this order, two for each life. WDLS and WDFB are expected in the
    // list, while TIRP and BALO are not.
    const char* codes[] = {"WDLS", "TIRP", "WDFB", "BALO"};
    int i = 0;
    {
        // The loops move the current life and benefit, so the guard is limited to this block and
        // ends before the list is built.
        TQuotePositionGuard guard(q);
        TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
        for (lives.First(); !lives.Eof(); lives.Next()) {
            // The counter runs over benefits and not lives: it is 0 at the first life and already
            // 2 at the second.
            q.SetLifeAssuredFirstName(i == 0 ? "Thabo" : "Naledi");
            q.SetLifeAssuredSurname("Ndlovu");
            for (benefits.First(); !benefits.Eof(); benefits.Next()) {
                q.SetBenefitDescription(codes[i++]);
                q.SetBenefitReadibleDescription(std::string("Benefit ") + q.BenefitDescription());
            }
        }
    }
    const auto list = BenefitList(q);
    ASSERT_EQ(list.size(), 2u);
    // The birth date is read from the current life, so that life is selected before the expected
    // text is put together.
    ASSERT_TRUE(q.SelectLifeAssured("1"));
    EXPECT_EQ(list[0].Description, "[1] Benefit WDLS (Thabo Ndlovu " + q.LifeAssuredDateOfBirthAsString() + ")");
    EXPECT_EQ(list[0].Value, "1_1");
    ASSERT_TRUE(q.SelectLifeAssured("2"));
    // Benefit numbers run on across the lives: 1 and 2 belong to life 1, so the first benefit of
    // life 2 is 3 and its value is "2_3".
    EXPECT_EQ(list[1].Description, "[3] Benefit WDFB (Naledi Ndlovu " + q.LifeAssuredDateOfBirthAsString() + ")");
    EXPECT_EQ(list[1].Value, "2_3");
    // A benefit is looked up by its full description. One that is not in the list gives an empty
    // value, the same as a row without a benefit.
    EXPECT_EQ(BenefitValueOf(list, list[1].Description), "2_3");
    EXPECT_EQ(BenefitValueOf(list, "none"), "");
}

}  // namespace
}  // namespace vx::beneficiaries
