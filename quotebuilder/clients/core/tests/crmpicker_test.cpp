// The client picker's list: order, letter headers, exclusions, persons or legal
// entities, the narrowing and the choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "quotebuilder/clients/core/crmpicker.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

// Stand-alone texts, so the expected lines depend on no code table. Title 1 reads "Mr" and any
// other code "Ms"; only occupation 1 has a description. A non-zero date gives the same text
// whatever its value, which fits Person because it uses that very day; zero gives an empty text.
TCRMPickerTexts PlainTexts() {
    TCRMPickerTexts t;
    t.TitleText = [](int code) { return code == 1 ? std::string("Mr") : std::string("Ms"); };
    t.OccupationText = [](int code) { return code == 1 ? std::string("Accountant") : std::string(); };
    t.DateText = [](TDateTime d) { return d == 0 ? std::string() : std::string("1980-05-17"); };
    return t;
}

// Title and occupation are both 1, the codes PlainTexts knows, so a person shows as "Mr ..." with
// "Accountant" as detail.
TCRMPickerRow Person(std::int64_t id, std::string first, std::string surname) {
    TCRMPickerRow r;
    r.CRMID = id;
    r.Title = 1;
    r.Occupation = 1;
    r.Firstname = std::move(first);
    r.Surname = std::move(surname);
    r.DateOfBirth = EncodeDate(1980, 5, 17);
    return r;
}
// Title, occupation and birth date are left unset. When such a row does appear among the persons,
// it therefore reads "Ms Beta Ltd Bester ()" with an empty detail.
TCRMPickerRow Entity(std::int64_t id, std::string name, std::string reg, std::string surname = {}) {
    TCRMPickerRow r;
    r.CRMID = id;
    r.Firstname = std::move(name);
    r.Surname = std::move(surname);
    r.IsLegalEntity = true;
    r.LegalEntityRegNumber = std::move(reg);
    return r;
}

// Each item as "[X]" for a header or "tag:text|detail".
std::vector<std::string> Shown(const std::vector<TCRMPickerItem>& items) {
    std::vector<std::string> out;
    for (const TCRMPickerItem& i : items)
        out.push_back(i.IsHeader ? "[" + i.Text + "]" : std::to_string(i.Tag) + ":" + i.Text + "|" + i.Detail);
    return out;
}

// Rows in the store's order (upper-case surname, then first name).
const std::vector<TCRMPickerRow> kRows = {
    Person(3, "Anna", "Appel"),       Person(1, "Ben", "Appel"),   Entity(7, "Acme Trust", "IT1/2000"),
    Entity(8, "Beta Ltd", "2001/1", "Bester"), Person(2, "Vera", "van Wyk"), Person(4, "Wim", "Wolmarans"),
};

// The surname decides who is listed here, not the legal-entity flag: Beta Ltd has the surname
// Bester and stands under B, while Acme Trust has none and is left out. The header is upper case
// even where the surname is not, so "van Wyk" goes under V.
TEST(CRMPickerItems, PersonsStandUnderTheLetterOfTheirSurname) {
    struct Case {
        const char* Name;
        TSelectedArray Excluded;
        std::vector<std::string> Expected;
    };
    // In the last case client 1 keeps the A header alive after client 3 is left out, while B
    // disappears because client 8 was the only one under it.
    const Case cases[] = {
        {"all",
         {},
         {"[A]", "3:Mr Anna Appel (1980-05-17)|Accountant", "1:Mr Ben Appel (1980-05-17)|Accountant", "[B]",
          "8:Ms Beta Ltd Bester ()|", "[V]", "2:Mr Vera van Wyk (1980-05-17)|Accountant", "[W]",
          "4:Mr Wim Wolmarans (1980-05-17)|Accountant"}},
        // The only client under W left out takes its header with it.
        {"W excluded",
         {4},
         {"[A]", "3:Mr Anna Appel (1980-05-17)|Accountant", "1:Mr Ben Appel (1980-05-17)|Accountant", "[B]",
          "8:Ms Beta Ltd Bester ()|", "[V]", "2:Mr Vera van Wyk (1980-05-17)|Accountant"}},
        {"one of two under A excluded",
         {3, 8},
         {"[A]", "1:Mr Ben Appel (1980-05-17)|Accountant", "[V]", "2:Mr Vera van Wyk (1980-05-17)|Accountant",
          "[W]", "4:Mr Wim Wolmarans (1980-05-17)|Accountant"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(BuildCRMPickerItems(kRows, false, c.Excluded, PlainTexts())), c.Expected) << c.Name;
}

// With the flag true only the two entities remain, without title or date, and the detail is the
// registration number. Acme Trust has no surname, so its letter A can only come from the name.
TEST(CRMPickerItems, LegalEntitiesShowByNameWithTheirRegistrationNumber) {
    EXPECT_EQ(Shown(BuildCRMPickerItems(kRows, true, {}, PlainTexts())),
              (std::vector<std::string>{"[A]", "7:Acme Trust|IT1/2000", "[B]", "8:Beta Ltd|2001/1"}));
    // Client 7 is the only one under A, so excluding it removes that header as well.
    EXPECT_EQ(Shown(BuildCRMPickerItems(kRows, true, {7}, PlainTexts())),
              (std::vector<std::string>{"[B]", "8:Beta Ltd|2001/1"}));
}

TEST(CRMPickerItems, HeadersAreTallerThanClients) {
    const std::vector<TCRMPickerItem> items = BuildCRMPickerItems(kRows, false, {}, PlainTexts());
    // Stops the test on an empty list, where front() would be undefined.
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(items.front().IsHeader);
    // The tag -1 is what TCRMPickerChoice receives when a header is clicked, so it must not equal
    // a client's id.
    EXPECT_EQ(items.front().Tag, -1);
    EXPECT_GT(kCRMPickerHeaderHeight, kCRMPickerClientHeight);
}

TEST(CRMPickerItems, TheSearchKeepsTheClientsHoldingTheTextAndTheirHeaders) {
    const std::vector<TCRMPickerItem> items = BuildCRMPickerItems(kRows, false, {}, PlainTexts());
    // The result holds one flag for each item, headers included, in the same order as items, so
    // the two are read by one index.
    auto kept = [&](const char* search) {
        const std::vector<bool> keep = CRMPickerItemsMatching(items, search);
        std::vector<TCRMPickerItem> out;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (keep[i]) out.push_back(items[i]);
        return Shown(out);
    };
    EXPECT_EQ(kept("").size(), items.size());
    // Case is ignored on both sides: "VAN w" finds "van Wyk". A header is kept because a client
    // below it is kept, not because its own text matches.
    EXPECT_EQ(kept("VAN w"), (std::vector<std::string>{"[V]", "2:Mr Vera van Wyk (1980-05-17)|Accountant"}));
    EXPECT_EQ(kept("appel"), (std::vector<std::string>{"[A]", "3:Mr Anna Appel (1980-05-17)|Accountant",
                                                       "1:Mr Ben Appel (1980-05-17)|Accountant"}));
    EXPECT_EQ(kept("Accountant"), std::vector<std::string>{}) << "the detail line is not searched";
    // As a wildcard, "%" would match every client; as a plain character it is in none of the
    // texts, so no client and no header remains.
    EXPECT_EQ(kept("%"), std::vector<std::string>{}) << "typed text is literal";
}

// The host tells three answers apart: {-1} for cancelled, an empty array for nothing chosen, and
// {id} for a client.
TEST(CRMPickerChoice, ClicksAndCancelGiveTheHostsThreeAnswers) {
    TCRMPickerChoice choice;
    EXPECT_EQ(choice.Selected(), TSelectedArray{-1}) << "made cancelled";
    // Clear turns the initial cancelled state into an empty choice, and a Cancel on an empty
    // choice leaves it empty.
    choice.Clear();
    choice.Cancel();
    EXPECT_EQ(choice.Selected(), TSelectedArray{}) << "nothing chosen stays nothing";
    choice.ItemClicked(12);
    EXPECT_EQ(choice.Selected(), TSelectedArray{12});
    // Storing the header's tag as it comes would give {-1}, which the host reads as cancelled, so
    // the click must empty the choice instead.
    choice.ItemClicked(-1);
    EXPECT_EQ(choice.Selected(), TSelectedArray{}) << "a header empties the choice";
    choice.ItemClicked(12);
    // Here a client was chosen, so Cancel does answer {-1}, unlike the Cancel after Clear above.
    choice.Cancel();
    EXPECT_EQ(choice.Selected(), TSelectedArray{-1});
}

class CRMPickerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCRMStoreState();
        // A failure here skips the test body, though TearDown still runs.
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
    }
    void TearDown() override { TCRMUser::FinalizeCRMDBStore(); }
    static std::int64_t Add(const std::string& first, const std::string& surname, TDateTime dob) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname(first);
        u->SetSurname(surname);
        u->SetDateOfBirth(dob);
        u->Save();
        return u->CRMID();
    }
    // As a member it is built before SetUp opens the store and destroyed after TearDown has closed
    // it.
    testing::TQuoteTestEnvironment env_;
};

// The clients are added in the reverse of the expected order, so insertion order cannot pass. The
// lower-case "anna" must come before "Ben"; a plain byte comparison would put the capital B first.
TEST_F(CRMPickerStoreTest, TheStoreGivesItsClientsByUpperCaseSurnameThenFirstName) {
    const std::int64_t v = Add("Vera", "van Wyk", EncodeDate(1980, 5, 17));
    const std::int64_t b = Add("Ben", "Appel", 0);
    const std::int64_t a = Add("anna", "Appel", EncodeDate(1979, 1, 2));
    std::vector<TCRMPickerRow> rows;
    LoadCRMPickerRows(rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].CRMID, a);
    EXPECT_EQ(rows[1].CRMID, b);
    EXPECT_EQ(rows[2].CRMID, v);
    EXPECT_EQ(rows[1].DateOfBirth, 0) << "no birth date is none";
    EXPECT_EQ(rows[2].DateOfBirth, EncodeDate(1980, 5, 17));
    TCRMPickerTexts texts = DefaultCRMPickerTexts();
    // An empty function takes the place of the occupation lookup, so the builder has to manage
    // without one.
    texts.OccupationText = nullptr;
    const std::vector<TCRMPickerItem> items = BuildCRMPickerItems(rows, false, {}, texts);
    // Three clients under two letters give five items: A, anna, Ben, V, Vera. That is why the
    // headers are looked for at 0 and 3.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].Text, "A");
    EXPECT_EQ(items[3].Text, "V");
    EXPECT_EQ(items[2].Text.find(" Ben Appel ()"), items[2].Text.find(" Ben")) << items[2].Text;
}

TEST_F(CRMPickerStoreTest, AnUnknownOccupationHasNoDescription) {
    EXPECT_EQ(CRMOccupationDescription(987654), "");
}

}  // namespace
}  // namespace vx
