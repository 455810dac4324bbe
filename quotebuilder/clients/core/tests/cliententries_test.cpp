// Which entries count as typed, and the identity number checked at save when leaving
// the field did not tick an option.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/identity.h"
#include "platform/datetime.h"
#include "quotebuilder/clients/core/clientdetails.h"
#include "quotebuilder/clients/core/crmpicker.h"

namespace vx {
namespace {

std::string SAID(int yy, int mm, int dd) {
    char first12[13];
    // The last six of the twelve digits are fixed, so numbers differ by date alone. For 80, 1, 1
    // the text is "800101500908", to which the check digit is added.
    std::snprintf(first12, sizeof first12, "%02d%02d%02d500908", yy, mm, dd);
    const std::string id(first12);
    return id + std::to_string(TVerifySAID::CheckDigit(id));
}

// Just enough for the checks to pass. No occupation is set, so income, rewards, smoking and
// marital status are not asked for. Male and 1 January 1980 match the number from SAID(80, 1, 1),
// so a valid number raises no mismatch.
TClientEntries Person() {
    TClientEntries e;
    e.Title = 1;
    e.FirstName = "Johan";
    e.Surname = "Botha";
    e.GenderItem = "Male";
    e.DateOfBirth = EncodeDate(1980, 1, 1);
    return e;
}

TEST(ClientEntries, AnyEntryCountsAsTypedButThePageFlagsDoNot) {
    // Stands for the entries as the page first showed them. Typing is judged by comparing against
    // this state and not by looking for filled fields.
    const TClientEntries shown;
    EXPECT_FALSE(EntriesTyped(shown, shown));
    struct TCase {
        const char* what;
        std::function<void(TClientEntries&)> change;
        bool typed;
    };
    // The last four cases change flags that describe the page or the client and not something
    // typed, so they must not count. A new field in the entries belongs to one of the two groups
    // and should get a case here.
    const std::vector<TCase> cases = {
        {"identity number", [](TClientEntries& e) { e.ID = "8001015009087"; }, true},
        {"occupation", [](TClientEntries& e) { e.OccupationCode = 7; }, true},
        {"income", [](TClientEntries& e) { e.IncomeText = "12500", e.Income = 12500; }, true},
        {"second name", [](TClientEntries& e) { e.SecondName = "Piet"; }, true},
        {"e-mail", [](TClientEntries& e) { e.Email = "a@b.co.za"; }, true},
        {"a list chosen", [](TClientEntries& e) { e.MaritalStatus = 1; }, true},
        {"work split", [](TClientEntries& e) { e.WorkAdmin = 50; }, true},
        {"legal entity's name", [](TClientEntries& e) { e.LegalEntityName = "Botha Family Trust"; }, true},
        {"the legal-entity page shown", [](TClientEntries& e) { e.IsLegalEntity = true; }, false},
        {"a stored client", [](TClientEntries& e) { e.IsNewClient = false; }, false},
        {"an option policy", [](TClientEntries& e) { e.IsOptionPolicy = true; }, false},
        {"Namibia", [](TClientEntries& e) { e.SouthAfrica = false; }, false},
    };
    for (const TCase& c : cases) {
        TClientEntries now = shown;
        c.change(now);
        EXPECT_EQ(EntriesTyped(now, shown), c.typed) << c.what;
    }
}

TEST(ClientEntries, AnIdentityNumberThatFailsItsCheckIsRefusedTickedOrNot) {
    // Both numbers share their first twelve digits and differ in the last, so only the check digit
    // separates them. The assertion guards the hand-written number: if it were valid, the refusals
    // below would mean nothing.
    const std::string ok = SAID(80, 1, 1);
    const std::string bad = "8001015009080";
    ASSERT_NE(ok, bad) << "the sample must fail its check digit";
    struct TCase {
        std::string id;
        bool permanent, passport;
        const char* message;
    };
    const char* incorrect = "The ID number seems to be incorrect. Please check that.";
    // Without a tick the characters decide. Digits alone are held to be an identity number and
    // must pass, even with one digit too few, while a letter takes the entry out of the check. A
    // ticked passport exempts even a wrong number.
    const std::vector<TCase> cases = {
        {bad, true, false, incorrect},
        {bad, false, false, incorrect},   // leaving the field ticked nothing
        {"800101500908", false, false, incorrect},  // a digit short
        {bad, false, true, ""},           // a passport is not checked
        {"A1234567", false, false, ""},   // letters: no identity number
        {ok, false, false, ""},
    };
    for (const TCase& c : cases) {
        // Everything besides the number is valid, so the result depends on the number and the two
        // ticks.
        TClientEntries e = Person();
        e.ID = c.id;
        e.PermanentID = c.permanent;
        e.Passport = c.passport;
        EXPECT_EQ(FirstPersonFailure(e), c.message) << c.id << " permanent " << c.permanent << " passport " << c.passport;
    }
    // Namibia checks no South African number.
    TClientEntries nam = Person();
    nam.SouthAfrica = false;
    nam.ID = bad;
    EXPECT_EQ(FirstPersonFailure(nam), "");
}

TEST(ClientEntries, TheDeleteQuestionNamesTheClientWithoutEmptyParts) {
    TCRMPickerTexts texts;
    // Code 1 is the only title known here. The others give an empty text, which must not leave a
    // space in front of the name.
    texts.TitleText = [](int code) { return code == 1 ? std::string("Mr") : std::string(); };
    // Returns the same text for whatever date it gets. A row without a date therefore shows that
    // the description does not ask for the text at all: had it asked, "(1979-11-02)" would appear.
    texts.DateText = [](TDateTime) { return std::string("1979-11-02"); };
    struct TCase {
        TCRMPickerRow row;
        const char* description;
    };
    auto person = [](int title, const char* first, const char* surname, TDateTime born) {
        TCRMPickerRow r;
        r.Title = title;
        r.Firstname = first;
        r.Surname = surname;
        r.DateOfBirth = born;
        return r;
    };
    // The picker's row keeps an entity's name in the first name field, so the description has to
    // find it there.
    auto entity = [](const char* name, const char* reg) {
        TCRMPickerRow r;
        r.IsLegalEntity = true;
        r.Firstname = name;
        r.LegalEntityRegNumber = reg;
        r.Title = 1;  // a title left over from a person is no part of an entity's name
        return r;
    };
    // Brackets appear only when there is something to put in them: the date of birth for a person,
    // the registration number for an entity. With the date at 0 or the number empty, the text ends
    // with the name.
    const std::vector<TCase> cases = {
        {person(1, "Johan", "Botha", EncodeDate(1979, 11, 2)), "Mr Johan Botha (1979-11-02)"},
        {person(0, "Johan", "Botha", EncodeDate(1979, 11, 2)), "Johan Botha (1979-11-02)"},
        {person(1, "Johan", "Botha", 0), "Mr Johan Botha"},
        {entity("Botha Family Trust", ""), "Botha Family Trust"},
        {entity("Botha Family Trust", "IT1234/2019"), "Botha Family Trust (IT1234/2019)"},
    };
    for (const TCase& c : cases) EXPECT_EQ(CRMClientDescription(c.row, texts), c.description);
}

}  // namespace
}  // namespace vx
