/*
 * Exercises the adviser profile rules and the registry, list, deletion and broker-check functions
 * around them. The first tests work on plain TAdviserProfile values: entry checks, ID warning,
 * type mapping and planner-house rules. The registry tests open the registry in a temporary
 * environment, add advisers through TRegistrationHelper and look at what loading, listing,
 * deleting and quote registration make of them. The broker tests send a request to a fake insurer,
 * then turn the reply and error flag into a verdict and the verdict into a message. Both fixtures
 * rely on their environment member being built before SetUp and outliving TearDown.
 */
#include "app/advisers/core/adviserprofile.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/advisers/core/registrationhelper.h"
#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "testsupport/testsupport.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/commisionsplithelper.h"
#include "services/headerkey.h"
#include "services/newbusinesspolicy.h"
#include "services/testing/fakenewbusiness.h"

namespace vx::advisers {
namespace {

// A broker every check accepts.
TAdviserProfile Broker() {
    TAdviserProfile p;
    p.Name = "Anna Smit";
    // Five characters, the shorter of the two lengths accepted for a broker, so BR01 in the cases
    // is one too few. A planner needs six, so a planner case that should get past the code check
    // has to replace it.
    p.Code = "BR001";
    p.HouseName = "Smit Brokers";
    // Exactly six, the length the check asks for; 12345 and 1234567 in the cases below fall on
    // either side.
    p.HouseCode = "123456";
    // Left empty because CheckAdviserProfile passes without an ID number; the number is judged
    // separately, by IDNumberWarning.
    p.IDNumber = "";
    p.FSPNumber = "4321";
    p.ContactNumber = "0821234567";
    p.EmailAddress = "anna@smit.co.za";
    // Item 0 of the type combo, "Broker", which the registry stores as type 2.
    p.TypeItem = 0;
    // 0 is South Africa and 1 Namibia; -1 means that no country has been chosen.
    p.Country = 0;
    return p;
}

// Each case is the broker with one thing changed, failing its own check.
TEST(AdviserProfileChecks, EachEntryFailsItsOwnCheckInOrder) {
    // Asked of the configuration, not written out, so the case follows whatever name the program
    // uses. The case lambda captures it by reference, so it has to live as long as the loop below.
    const std::string demo = TConfigReader::DemoUserName();
    // The change receives the whole input and not just the profile, since the mode-specific flags,
    // such as UserExistsShown, lie beside the profile.
    struct Case {
        const char* what;
        TPreparedByFormType mode;
        std::function<void(TProfileCheckInput&)> change;
        TProfileRule rule;
        const char* message;
    };
    // The two modes ask for different things: registration wants a country and a house name, while
    // a quote wants neither but refuses an adviser already marked as a duplicate.
    const auto reg = TPreparedByFormType::frmRegistration, quote = TPreparedByFormType::frmQuote;
    const Case cases[] = {
        {"no type", reg, [](auto& in) { in.Profile.TypeItem = -1; }, TProfileRule::TypeRequired,
         "User type is required. Please check the correct option. (Broker, Financial planner or Marketing adviser)"},
        {"blank name", reg, [](auto& in) { in.Profile.Name = "   "; }, TProfileRule::NameBlank,
         "The user's name cannot be blank. Please check that."},
        {"blank e-mail", reg, [](auto& in) { in.Profile.EmailAddress = " "; }, TProfileRule::EmailBlank,
         "The user's email address cannot be blank. Please check that."},
        {"malformed e-mail", reg, [](auto& in) { in.Profile.EmailAddress = "anna@"; }, TProfileRule::EmailInvalid,
         "The email address seems to be invalid. Please check that."},
        {"demo adviser, malformed e-mail", reg,
         [&](auto& in) {
             // The demo name excuses only a missing address. Once something is typed, the format
             // check applies to him too, so "demo" fails.
             in.Profile.Name = demo;
             in.Profile.EmailAddress = "demo";
         },
         TProfileRule::EmailInvalid, "The email address seems to be invalid. Please check that."},
        {"blank code", reg, [](auto& in) { in.Profile.Code = "  "; }, TProfileRule::CodeBlank,
         "The user's code cannot be blank. Please check that."},
        {"no country", reg, [](auto& in) { in.Profile.Country = -1; }, TProfileRule::CountryRequired,
         "Please select a country."},
        {"planner code of 5", reg,
         [](auto& in) {
             // PL001 has five characters: enough for a broker, one short for a planner. The type
             // must change with the code or the entry would pass.
             in.Profile.TypeItem = 1;
             in.Profile.Code = "PL001";
         },
         TProfileRule::PlannerCodeLength,
         "A financial planner's user code needs to be 6 characters. Please check that."},
        {"planner code of 7", quote,
         [](auto& in) {
             // Seven characters, one too many, and run in quote mode to show that the code length
             // is checked there as well.
             in.Profile.TypeItem = 1;
             in.Profile.Code = "PL00001";
         },
         TProfileRule::PlannerCodeLength,
         "A financial planner's user code needs to be 6 characters. Please check that."},
        {"broker code of 4", reg, [](auto& in) { in.Profile.Code = "BR01"; }, TProfileRule::BrokerCodeLength,
         "A broker's user code needs to be 5 or 6 characters. Please check that."},
        {"broker code of 7", quote, [](auto& in) { in.Profile.Code = "BR00001"; }, TProfileRule::BrokerCodeLength,
         "A broker's user code needs to be 5 or 6 characters. Please check that."},
        {"house code of 5", reg, [](auto& in) { in.Profile.HouseCode = "12345"; }, TProfileRule::HouseCodeLength,
         "The house code needs to be 6 characters. Please check that."},
        {"planner house code of 7", quote,
         [](auto& in) {
             // The code becomes a proper six-character planner code, so the seven-character house
             // code is the only thing wrong. With BR001 left in place the entry would break two
             // rules at once.
             in.Profile.TypeItem = 1;
             in.Profile.Code = "PL0001";
             in.Profile.HouseCode = "1234567";
         },
         TProfileRule::HouseCodeLength, "The house code needs to be 6 characters. Please check that."},
        {"no house name", reg, [](auto& in) { in.Profile.HouseName = " "; }, TProfileRule::HouseNameEmpty,
         "House name cannot be empty. Please check that."},
        {"marketing adviser with the house row shown and no house code", reg,
         [](auto& in) {
             // HouseCodeRowShown keeps its initial value, so the row counts as shown and its code
             // is required. The next test has the same type with the row hidden, and there the
             // empty code passes.
             in.Profile.TypeItem = 2;
             in.Profile.HouseCode = "";
         },
         TProfileRule::HouseCodeEmpty, "House code cannot be empty. Please check that."},
        {"duplicate in a quote", quote, [](auto& in) { in.UserExistsShown = true; }, TProfileRule::UserExists,
         "The user code for the new user already exists in the database. Please check that."},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that no change carries over into the next one.
        TProfileCheckInput in;
        in.Profile = Broker();
        in.Mode = c.mode;
        // Run before the change and in the case's own mode, so a failure afterwards can only come
        // from the one thing altered.
        EXPECT_TRUE(CheckAdviserProfile(in).Passed()) << c.what << ": the unchanged entry must pass";
        c.change(in);
        const TProfileCheck check = CheckAdviserProfile(in);
        EXPECT_EQ(check.Rule, c.rule) << c.what;
        EXPECT_EQ(check.Message, c.message) << c.what;
    }
}

TEST(AdviserProfileChecks, WhatPassesAndWhenTheCountryIsTaken) {
    struct Case {
        const char* what;
        TPreparedByFormType mode;
        std::function<void(TProfileCheckInput&)> change;
    };
    const std::string demo = TConfigReader::DemoUserName();
    const auto reg = TPreparedByFormType::frmRegistration, quote = TPreparedByFormType::frmQuote;
    // " BR001 " is seven characters as typed and five once trimmed, so that case passes only when
    // the length is taken after trimming.
    const Case passing[] = {
        {"broker code of 6", reg, [](auto& in) { in.Profile.Code = "BR0001"; }},
        {"codes are trimmed", reg, [](auto& in) { in.Profile.Code = " BR001 "; }},
        {"demo adviser without e-mail", reg,
         [&](auto& in) {
             // The other half of the demo rule: under this name an empty address passes, where a
             // blank one fails for the ordinary broker.
             in.Profile.Name = demo;
             in.Profile.EmailAddress = "";
         }},
        {"quote mode needs no country", quote, [](auto& in) { in.Profile.Country = -1; }},
        {"quote mode needs no house name", quote, [](auto& in) { in.Profile.HouseName = ""; }},
        {"duplicate warning means nothing in registration", reg, [](auto& in) { in.UserExistsShown = true; }},
        {"marketing adviser without house rows", reg,
         [](auto& in) {
             // Emptying the house code is accepted only together with the hidden row; with the row
             // shown it fails with HouseCodeEmpty.
             in.Profile.TypeItem = 2;
             in.Profile.HouseCode = in.Profile.HouseName = "";
             in.HouseCodeRowShown = false;
         }},
    };
    for (const Case& c : passing) {
        TProfileCheckInput in;
        in.Profile = Broker();
        in.Mode = c.mode;
        c.change(in);
        EXPECT_TRUE(CheckAdviserProfile(in).Passed()) << c.what << ": " << CheckAdviserProfile(in).Message;
    }
    // The country counts as taken once the checks have got past it, even if a later one fails. An
    // empty code stops before the country, giving false; BR01 gets past it and fails on its
    // length, giving true; BR001 passes everything, also true.
    TProfileCheckInput in;
    in.Profile = Broker();
    in.Mode = reg;
    in.Profile.Code = "";
    EXPECT_FALSE(CountryCheckPassed(CheckAdviserProfile(in)));
    in.Profile.Code = "BR01";
    EXPECT_TRUE(CountryCheckPassed(CheckAdviserProfile(in)));
    in.Profile.Code = "BR001";
    EXPECT_TRUE(CountryCheckPassed(CheckAdviserProfile(in)));
}

// The ID number is checked as a South African one only for South Africa, whatever the
// program's stored country: registration for Namibia takes a Namibian number.
TEST(AdviserProfileChecks, TheIdWarningFollowsTheCountryAsked) {
    struct Case {
        const char* id;
        int country;
        bool warned;
    };
    // The last digit of a South African ID is a Luhn check digit. For 8001015009087 the sum is 40,
    // a multiple of ten, so there is no warning; ending in 8 it is 41, and there is one. The
    // eleven-digit number is too short for South Africa but accepted for country 1, and a blank
    // entry gives no warning.
    const Case cases[] = {
        {"8001015009087", 0, false}, {"8001015009088", 0, true}, {"85010100123", 0, true},
        {"85010100123", 1, false},   {"8001015009088", 1, false}, {"   ", 0, false},
    };
    // The loop overwrites the program-wide country, so its state is put in the holder before the
    // first write.
    const vx::testing::TScopedState<TCountryState> keep{CountryState()};
    // The same answers are expected under both stored countries, which shows that the country
    // argument decides and not the program's setting.
    for (int stored : {0, 1}) {
        CountryState().CurrentCountry = stored;
        for (const Case& c : cases)
            EXPECT_EQ(IDNumberWarning(c.id, c.country), c.warned) << c.id << " for " << c.country << ", stored " << stored;
    }
}

TEST(AdviserTypes, ComboItemsAndStoredTypes) {
    EXPECT_EQ(AdviserTypeTexts(TPreparedByFormType::frmRegistration),
              (std::vector<std::string>{"Broker", "Financial planner", "Marketing adviser", "Branch"}));
    // The quote list is the first two entries of the registration list, so an item number means
    // the same type in either mode.
    EXPECT_EQ(AdviserTypeTexts(TPreparedByFormType::frmQuote),
              (std::vector<std::string>{"Broker", "Financial planner"}));
    // Indexed by combo item: 0 is mautBroker (2), 1 mautFinancialPlanner (7), 2 mautConsultant (3)
    // and 3 mautBranch (4). The order of the items is not the order of the stored numbers, so the
    // mapping must be used in both directions.
    const int stored[] = {2, 7, 3, 4};
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(AdviserTypeOfItem(item), stored[item]);
        EXPECT_EQ(ItemOfAdviserType(stored[item]), item);
    }
    // An item outside 0 to 3 gives -1, so "nothing chosen" stays -1 and does not turn into a real
    // type.
    EXPECT_EQ(AdviserTypeOfItem(-1), -1);
    EXPECT_EQ(AdviserTypeOfItem(4), -1);
    // -1, 0, 1, 5 and 6 are enumerators of TKApplicationUserType without a combo item; 8 lies
    // beyond the enumeration. All come back as no selection.
    for (int other : {-1, 0, 1, 5, 6, 8}) EXPECT_EQ(ItemOfAdviserType(other), -1) << other;
}

TEST(PlannerHouseRules, TypeAndCountryDecideTheHouseFieldsAndRows) {
    // Taken from the settings, so the expectations hold whatever planner house is configured.
    const TPlannerHouseSettings house = PlannerHouseSettings();
    struct Case {
        const char* what;
        int typeItem, country;
        std::string houseCode;
        std::string expectHouseCode, expectHouseName, expectFSP, expectID;
        TOptionalRows rows;
    };
    // The planner set leaves one of the four optional rows on: outside Namibia his house and FSP
    // number are filled in for him and need no entry.
    const TOptionalRows all{}, plannerRows{false, false, true, false}, none{false, false, false, false};
    // Outside Namibia a planner's house fields are overwritten, and a broker who holds the planner
    // house loses them. That broker is recognised by the house code alone: his case still has the
    // name Smit Brokers, yet name and FSP number are emptied too. For a marketing adviser or
    // branch the fields are cleared in Namibia as well.
    const Case cases[] = {
        {"planner in South Africa takes the planner house", 1, 0, "123456", house.HouseCode, house.HouseName,
         house.FSPNumber, "8001015009087", plannerRows},
        {"planner with no country counts as outside Namibia", 1, -1, "", house.HouseCode, house.HouseName,
         house.FSPNumber, "8001015009087", plannerRows},
        {"planner in Namibia keeps his own house", 1, 1, "123456", "123456", "Smit Brokers", "4321",
         "8001015009087", all},
        {"broker still holding the planner house loses it", 0, 0, house.HouseCode, "", "", "", "8001015009087", all},
        {"broker with a house of his own keeps it", 0, 0, "123456", "123456", "Smit Brokers", "4321",
         "8001015009087", all},
        {"broker in Namibia keeps even the planner house", 0, 1, house.HouseCode, house.HouseCode, "Smit Brokers",
         "4321", "8001015009087", all},
        {"marketing adviser loses house, ID and FSP", 2, 0, "123456", "", "", "", "", none},
        {"branch in Namibia too", 3, 1, "123456", "", "", "", "", none},
        {"no type changes nothing", -1, 0, "123456", "123456", "Smit Brokers", "4321", "8001015009087", all},
    };
    for (const Case& c : cases) {
        TAdviserProfile p = Broker();
        p.TypeItem = c.typeItem;
        p.Country = c.country;
        p.HouseCode = c.houseCode;
        // Broker() has no ID number, so one is set here; otherwise the cases that expect it
        // cleared would prove nothing.
        p.IDNumber = "8001015009087";
        // Edits the profile in place and returns which optional rows the form should show, so both
        // results are compared.
        const TOptionalRows rows = ApplyAdviserTypeRules(p);
        EXPECT_EQ(p.HouseCode, c.expectHouseCode) << c.what;
        EXPECT_EQ(p.HouseName, c.expectHouseName) << c.what;
        EXPECT_EQ(p.FSPNumber, c.expectFSP) << c.what;
        EXPECT_EQ(p.IDNumber, c.expectID) << c.what;
        EXPECT_EQ(rows.HouseName, c.rows.HouseName) << c.what;
        EXPECT_EQ(rows.HouseCode, c.rows.HouseCode) << c.what;
        EXPECT_EQ(rows.IDNumber, c.rows.IDNumber) << c.what;
        EXPECT_EQ(rows.FSPNumber, c.rows.FSPNumber) << c.what;
    }
    // Planner and back to broker: the planner house goes again.
    TAdviserProfile p = Broker();
    p.TypeItem = 1;
    ApplyAdviserTypeRules(p);
    // The first call replaced Smit Brokers with the planner house. The second finds that house on
    // a broker and empties it; the earlier house does not come back, so a user who switches types
    // has to enter it again.
    p.TypeItem = 0;
    ApplyAdviserTypeRules(p);
    EXPECT_EQ(p.HouseCode, "");
    EXPECT_EQ(p.HouseName, "");
    EXPECT_EQ(p.FSPNumber, "");
}

// The registry in a temporary data root with the application database of the build.
class AdviserRegistryTest : public ::testing::Test {
protected:
    // The encryption is set up first because the registry file is an encrypted one. The
    // environment is new for each test, so the registry opens empty and the totals below count
    // only what the test adds.
    void SetUp() override {
        TAESEncrypt::InitializeDefault();
        TRegistrationHelper::OpenRegistry();
    }
    // Closing saves the file, so it has to happen here, while env_ and its folder still exist. A
    // save that fails throws and so fails the test.
    void TearDown() override { TRegistrationHelper::CloseRegistry(); }
    // Returns the new adviser's key, leaving ID and FSP number empty. The house name comes last
    // here, but UpdateUser takes it before the house code; both are strings, so a swap would still
    // compile.
    std::string Add(const std::string& name, const std::string& code, const std::string& houseCode, int type,
                    const std::string& houseName = "House") {
        const std::string key = TRegistrationHelper::GetNewUserGUID();
        TRegistrationHelper::UpdateUser(key, name, code, houseName, houseCode, "", "", "0821234567",
                                        "a@b.co.za", type);
        return key;
    }
    vx::testing::TQuoteTestEnvironment env_;
};

TEST_F(AdviserRegistryTest, SavedProfileLoadsBackAndRegistrationMakesTheDefault) {
    TAdviserProfile p = Broker();
    // An empty key asks for a new adviser; registration mode also makes him the default.
    const std::string key = SaveAdviserProfile(p, TPreparedByFormType::frmRegistration, "", nullptr);
    // A GUID's 36 characters, hyphens included, plus the two braces.
    ASSERT_EQ(key.size(), 38u);
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Userkey, key);
    // A registry section has no country key, so a loaded profile takes the program's current one.
    // The broker was saved with 0 and comes back with 1.
    TConfigReader::SetCountry(1);
    const std::optional<TAdviserProfile> back = LoadAdviserProfile(key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Anna Smit");
    EXPECT_EQ(back->Code, "BR001");
    EXPECT_EQ(back->HouseName, "Smit Brokers");
    EXPECT_EQ(back->HouseCode, "123456");
    EXPECT_EQ(back->FSPNumber, "4321");
    EXPECT_EQ(back->ContactNumber, "0821234567");
    EXPECT_EQ(back->EmailAddress, "anna@smit.co.za");
    EXPECT_EQ(back->TypeItem, 0);
    EXPECT_EQ(back->Country, 1);

    // Saving under the key edits him; quote mode leaves the default alone.
    p.TypeItem = 1;
    p.Code = "PL0001";
    // The key is empty again, so a second adviser is made although p is the same variable.
    const std::string other = SaveAdviserProfile(p, TPreparedByFormType::frmQuote, "", nullptr);
    EXPECT_NE(other, key);
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Userkey, key);
    // With an existing key the same section is rewritten and the same key returned, which is why
    // the total stays at two.
    EXPECT_EQ(SaveAdviserProfile(p, TPreparedByFormType::frmQuote, other, nullptr), other);
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 2);
    EXPECT_EQ(LoadAdviserProfile(other)->TypeItem, 1);
    // An unknown or empty key gives no profile at all, not one with empty fields.
    EXPECT_FALSE(LoadAdviserProfile("{no-such-key}"));
    EXPECT_FALSE(LoadAdviserProfile(""));
}

TEST_F(AdviserRegistryTest, ListGroupsAdvisersByTypeInFileOrder) {
    const std::string def = Add("Default Broker", "BR001", "123456", kTypeBroker, "Smit Brokers");
    // Being the default decides his place in the lists: left out of the quote rows, included in
    // the registration rows.
    TRegistrationHelper::SetAsDefaultRegUser(def);
    const std::string planner = Add("Piet Plan", "PL0001", "700007", kTypePlanner, "Planner House");
    const std::string second = Add("Bea Broker", "BR002", "12", kTypeBroker, "Short House");
    Add("Mark Eting", "MA001", "123456", kTypeConsultant);
    Add("Ab", "", "", kTypeBroker);  // "Ab ()" is too short to list

    TAdviserList quote = BuildAdviserList(TPreparedByFormType::frmQuote);
    // Two headers with one adviser under each. The default, the marketing adviser and the entry
    // that is too short are missing; the default is reported through DefaultUserKey instead.
    ASSERT_EQ(quote.Rows.size(), 4u);
    EXPECT_TRUE(quote.Rows[0].Header);
    EXPECT_EQ(quote.Rows[0].Text, "Brokers");
    EXPECT_EQ(quote.Rows[1].Text, "Bea Broker (BR002)");
    EXPECT_EQ(quote.Rows[1].Detail, "Short House");  // a house code under 4 characters is not shown
    EXPECT_EQ(quote.Rows[1].Key, second);
    EXPECT_EQ(quote.Rows[1].Type, kTypeBroker);
    EXPECT_EQ(quote.Rows[2].Text, "Financial Planners");
    EXPECT_EQ(quote.Rows[3].Text, "Piet Plan (PL0001)");
    EXPECT_EQ(quote.Rows[3].Detail, "Planner House (700007)");
    EXPECT_EQ(quote.Rows[3].Key, planner);
    EXPECT_EQ(quote.DefaultUserKey, def);
    EXPECT_EQ(quote.RegIntro, "I am a...");

    TAdviserList reg = BuildAdviserList(TPreparedByFormType::frmRegistration);
    // The four quote rows plus the default, who comes before Bea because he was added first. Mark
    // Eting is still absent, as the default is a broker.
    ASSERT_EQ(reg.Rows.size(), 5u);
    EXPECT_EQ(reg.Rows[1].Text, "Default Broker (BR001)");
    EXPECT_EQ(reg.Rows[1].Detail, "Smit Brokers (123456)");
    EXPECT_EQ(reg.Rows[2].Text, "Bea Broker (BR002)");

    // A marketing adviser as default gets his own group in registration, and no intro.
    const std::string marketing = Add("Mia Market", "MA002", "", kTypeConsultant);
    TRegistrationHelper::SetAsDefaultRegUser(marketing);
    reg = BuildAdviserList(TPreparedByFormType::frmRegistration);
    EXPECT_EQ(reg.RegIntro, "");
    // Guards the index below: size() is unsigned, so subtracting 3 from a smaller size would wrap
    // round to a huge number.
    ASSERT_GE(reg.Rows.size(), 3u);
    // The last three rows are the group's header, Mark Eting and Mia Market, the two advisers in
    // the order they were added.
    EXPECT_EQ(reg.Rows[reg.Rows.size() - 3].Text, "Marketing advisers");
    EXPECT_EQ(reg.Rows.back().Text, "Mia Market (MA002)");
    quote = BuildAdviserList(TPreparedByFormType::frmQuote);
    // Even with a marketing adviser as default, a quote offers none of that type.
    for (const TAdviserListRow& row : quote.Rows) EXPECT_NE(row.Type, kTypeConsultant) << row.Text;
}

TEST_F(AdviserRegistryTest, DuplicateWarningSparesBranches) {
    Add("Bea Broker", "BR002", "123456", kTypeBroker);
    Add("Bran Ch", "BC001", "654321", kTypeBranch);
    EXPECT_TRUE(UserExistsWarning("123456", "BR002"));
    EXPECT_FALSE(UserExistsWarning("123456", "BR003"));
    // These codes are registered too, but to a branch, so no warning is given.
    EXPECT_FALSE(UserExistsWarning("654321", "BC001"));
}

TEST_F(AdviserRegistryTest, DeletingTheDefaultUserIsRefused) {
    const std::string def = Add("Default Broker", "BR001", "123456", kTypeBroker);
    TRegistrationHelper::SetAsDefaultRegUser(def);
    const std::string other = Add("Bea Broker", "BR002", "123456", kTypeBroker);

    // The default is recognised by his key; the code is passed for the wording of the question.
    TDeleteDecision d = DecideAdviserDelete(def, "BR001");
    EXPECT_EQ(d.Question, TDeleteQuestion::RefuseDefault);
    EXPECT_EQ(d.Text, "You cannot delete the default registered user.");
    d = DecideAdviserDelete(other, "BR002");
    EXPECT_EQ(d.Question, TDeleteQuestion::ConfirmUser);
    EXPECT_EQ(d.Text, "Are you sure you want to delete this user? [BR002]");
    // Stored without a code, which is what makes him count as newly created. BR009, passed next,
    // is not his stored code and does not appear in the question.
    const std::string blank = Add("New One", "", "", kTypeBroker);
    d = DecideAdviserDelete(blank, "BR009");
    EXPECT_EQ(d.Question, TDeleteQuestion::ConfirmNewUser);
    EXPECT_EQ(d.Text, "Are you sure you want to delete this newly created user?");
    // Neither a stored nor a passed code, so there is nothing to ask.
    EXPECT_EQ(DecideAdviserDelete(blank, "").Question, TDeleteQuestion::None);

    // The passes never delete the default adviser, even when he shares the codes.
    TDeleteOutcome out = DeleteAdvisersByCodes("123456", "BR001");
    EXPECT_TRUE(out.DefaultRefused);
    EXPECT_EQ(out.Deleted, 0);
    EXPECT_EQ(TRegistrationHelper::GetDefaultRegisteredUser().Userkey, def);

    // Every duplicate of another adviser goes.
    Add("Bea Again", "BR002", "123456", kTypeBroker);
    Add("Bea Thrice", "BR002", "123456", kTypeBroker);
    out = DeleteAdvisersByCodes("123456", "BR002");
    EXPECT_FALSE(out.DefaultRefused);
    // Bea Broker and her two copies. The default shares the house code but not the user code, and
    // so stays.
    EXPECT_EQ(out.Deleted, 3);
    EXPECT_FALSE(TRegistrationHelper::UserExists("123456", "BR002"));
    EXPECT_TRUE(TRegistrationHelper::UserExists("123456", "BR001"));
}

TEST_F(AdviserRegistryTest, DeletionPassesStopAtTwentyOne) {
    // Two more than one call removes: 21 of the 23 go and two remain, so the codes are still
    // found. A caller cannot take it that one call clears every duplicate.
    for (int i = 0; i < 23; ++i) Add("Dup Licate", "BR005", "123456", kTypeBroker);
    EXPECT_EQ(DeleteAdvisersByCodes("123456", "BR005").Deleted, 21);
    EXPECT_TRUE(TRegistrationHelper::UserExists("123456", "BR005"));
}

TEST_F(AdviserRegistryTest, QuoteAdviserOfAMarketingDefaultIsRegistered) {
    const std::string marketing = Add("Mia Market", "MA001", "", kTypeConsultant);
    TRegistrationHelper::SetAsDefaultRegUser(marketing);
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    vx::testing::BuildQuoteFixture(q, {1, 1, 0});
    // Set after the fixture has filled the quote, so that these values are the ones that stand.
    q.SetIntermediaryCode("BR009");
    q.SetIntermediaryName("Zola Zulu");
    q.SetBrokerageCode("333444");
    q.SetBrokerageName("Zulu Brokers");
    q.SetIntermediaryType(kTypeBroker);
    // The quote's own fields give name, codes and type. The ID number, FSP number, contact number
    // and e-mail appear only in this commission-split entry, made under the same code BR009, and
    // they are expected in the registered profile below.
    TCommisionSplitHelper::AddAdvisorDOA(q, "BR009", "Zola Zulu", "333444", "Zulu Brokers", "8001015009087", "5555",
                                         "0831112222", "zola@zulu.co.za", "", 100);

    const std::string key = RegisterQuoteAdviser(q);
    // With a marketing adviser as default, the quote's own adviser is registered and his key
    // returned, not the default's. An assertion, since the checks that follow make sense only for
    // the new adviser.
    ASSERT_NE(key, marketing);
    const std::optional<TAdviserProfile> zola = LoadAdviserProfile(key);
    ASSERT_TRUE(zola);
    EXPECT_EQ(zola->Name, "Zola Zulu");
    EXPECT_EQ(zola->HouseName, "Zulu Brokers");
    EXPECT_EQ(zola->IDNumber, "8001015009087");
    EXPECT_EQ(zola->FSPNumber, "5555");
    EXPECT_EQ(zola->ContactNumber, "0831112222");
    EXPECT_EQ(zola->EmailAddress, "zola@zulu.co.za");
    EXPECT_EQ(zola->TypeItem, 0);
    EXPECT_EQ(RegisterQuoteAdviser(q), key);  // registered once
    // Mia and Zola; the repeated call added nobody.
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 2);

    // A broker as default shows himself and registers nobody.
    const std::string broker = Add("Default Broker", "BR001", "123456", kTypeBroker);
    TRegistrationHelper::SetAsDefaultRegUser(broker);
    // A code not yet registered, so a registration made by mistake would raise the total above
    // three: Mia, Zola and the default broker.
    q.SetIntermediaryCode("BR010");
    EXPECT_EQ(RegisterQuoteAdviser(q), broker);
    EXPECT_EQ(TRegistrationHelper::GetTotalUsers(), 3);
}

// The broker check against the fake insurer's policy service.
class BrokerCheck : public ::testing::Test {
protected:
    // The fake insurer is put in place before the configuration is read, so that HTTPUploadURL
    // leads to it.
    void SetUp() override {
        fake_.UseAsServices();
        TConfigReader::Initialize();
    }
    // Deletes the local configuration file and reads the configuration again, so the fake's
    // settings do not reach later tests in the same process. Removing a file that is not there is
    // no error.
    void TearDown() override {
        std::filesystem::remove(LocalConfigFileName());
        TConfigReader::Initialize();
    }
    // Members are built in this order and destroyed in reverse: the service refers to the insurer,
    // so it must come after it.
    vx::testing::TQuoteTestEnvironment env_;
    testing::TFakeInsurer fake_;
    testing::TFakeNewBusinessService service_{fake_};
};

// A port on loopback that nothing listens on.
int ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system choose a free one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    // Reads back the port the system chose. The socket never listens and is closed at once, so a
    // connection to that port is refused.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

TEST_F(BrokerCheck, NoCodeOrASuccessCodeVerifies) {
    struct Case {
        std::string code;
        TBrokerVerdict verdict;
        TMsgDlgType type;
        std::string text;
    };
    // ER00 verifies wherever it stands in the reply, as "Checked: ER00" shows, and so does an
    // empty reply. ER12 is invalid, and its whole text is repeated to the user.
    const Case cases[] = {
        {"ER00: Broker valid", TBrokerVerdict::Verified, TMsgDlgType::mtInformation,
         "The broker codes have been verified and seem to be valid."},
        {"ER12: Unknown broker", TBrokerVerdict::Invalid, TMsgDlgType::mtWarning,
         "The codes seems to be invalid: ER12: Unknown broker"},
        {"", TBrokerVerdict::Verified, TMsgDlgType::mtInformation,
         "The broker codes have been verified and seem to be valid."},
        {"Checked: ER00", TBrokerVerdict::Verified, TMsgDlgType::mtInformation,
         "The broker codes have been verified and seem to be valid."},
    };
    for (const Case& c : cases) {
        service_.ResponseCode = c.code;
        // Starts at a value the call does not leave on success, so the 0 expected below must have
        // been written by it.
        int err = -1;
        const std::string reply = TVerifyBroker::VerifyBroker(TConfigReader::HTTPUploadURL(), "123456", "BR001", err);
        EXPECT_EQ(err, 0) << c.code;
        EXPECT_EQ(reply, c.code);
        const TBrokerVerdict verdict = BrokerVerdictOf(reply, err);
        EXPECT_EQ(verdict, c.verdict) << c.code;
        const TVerdictMessage m = BrokerVerdictMessage(verdict, reply);
        EXPECT_EQ(m.Type, c.type) << c.code;
        EXPECT_EQ(m.Text, c.text) << c.code;
    }
    // The last call stands for all, as each case sends the same codes: the house code first, then
    // the broker's.
    const testing::TFakeSoapCall call = service_.Calls().back();
    EXPECT_EQ(call.Operation, "ValidateBrokerCodesRequest");
    EXPECT_EQ(call.ChildValues, (std::vector<std::string>{"123456", "BR001"}));
    // The service key travels in the header between single quotes.
    EXPECT_EQ(call.XVextor, "'" + GetServiceHeaderKey() + "'");
}

TEST_F(BrokerCheck, FailedCallsAreNetworkErrors) {
    int err = 0;
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/HTTPUPLOADURL";
    std::string reply = TVerifyBroker::VerifyBroker(url, "123456", "BR001", err);
    EXPECT_EQ(err, 1);
    // Only checked for being present, because the wording depends on how the connection failed;
    // the message check below appends whatever it was.
    EXPECT_FALSE(reply.empty());
    EXPECT_EQ(BrokerVerdictOf(reply, err), TBrokerVerdict::NetworkError);
    const TVerdictMessage m = BrokerVerdictMessage(TBrokerVerdict::NetworkError, reply);
    EXPECT_EQ(m.Type, TMsgDlgType::mtError);
    EXPECT_EQ(m.Text, "There seems to be a issue with the network. " + reply);

    // A fault of the service is reported the same way, with its text.
    service_.Fault = true;
    reply = TVerifyBroker::VerifyBroker(TConfigReader::HTTPUploadURL(), "123456", "BR001", err);
    EXPECT_EQ(err, 1);
    // On a fault the reply holds the service's error text in place of a broker code.
    EXPECT_EQ(reply, "Policy service failure");
    // The error flag is what separates this from an invalid code: with err at 0, a reply without
    // ER00 such as ER12 is judged Invalid. Callers therefore have to pass on both values from
    // VerifyBroker.
    EXPECT_EQ(BrokerVerdictOf(reply, err), TBrokerVerdict::NetworkError);
}

}  // namespace
}  // namespace vx::advisers
