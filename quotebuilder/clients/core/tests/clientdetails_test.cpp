// The client details editor's checks and rules, without a widget.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/identity.h"
#include "platform/datetime.h"
#include "quotebuilder/clients/core/clientdetails.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

// A valid South African number for the date and gender.
std::string MakeSAID(int yy, int mm, int dd, bool male) {
    // Twelve digits and the closing zero byte fill the buffer exactly. For 85, 3, 12 and true the
    // text is "850312" + "5123" + "08", so year, month and day must each stay within two digits or
    // snprintf cuts off the end.
    char first12[13];
    std::snprintf(first12, sizeof first12, "%02d%02d%02d%s08", yy, mm, dd, male ? "5123" : "0123");
    std::string id(first12);
    // The check digit is worked out from the first twelve digits, so it has to come last. It makes
    // the thirteenth digit, which the cases below then spoil on purpose.
    return id + std::to_string(TVerifySAID::CheckDigit(id));
}

// The starting point for both check tables: a person that passes every check, from which each case
// changes as little as it can. Number, date of birth and gender belong together (850312 and 5123
// give 12 March 1985 and Male), so changing one of them alone sets off a mismatch.
TClientEntries ValidPerson() {
    TClientEntries e;
    e.SouthAfrica = true;
    e.ID = MakeSAID(85, 3, 12, true);
    e.PermanentID = true;
    e.Title = 1;
    e.FirstName = "Johan";
    e.Surname = "Botha";
    e.GenderItem = "Male";
    e.DateOfBirth = EncodeDate(1985, 3, 12);
    e.WorkSplitVisible = true;
    // The split is visible, so it has to add up: 4 x 25 = 100.
    e.WorkAdmin = e.WorkTravel = e.WorkSupervision = e.WorkManualLabour = 25;
    e.OccupationCode = 100;
    // The typed text and the number read from it are separate entries, and both must be filled
    // here. Case i0 below zeroes the number alone and is still refused.
    e.IncomeText = "15000";
    e.Income = 15000;
    // "CM" is a membership that needs a status but no application option, which is why the option
    // is not set here.
    e.Membership = "CM";
    e.Status = "G";
    e.SmokingItem = "No";
    e.Email = "johan@example.co.za";
    e.CellNumber = "0831234566";
    e.MaritalStatus = 1;
    return e;
}

// One broken entry and the exact text it must produce. The rule letter only labels a failed
// expectation, and the change is applied to a fresh valid person.
struct TCheckCase {
    const char* rule;
    std::function<void(TClientEntries&)> change;
    const char* message;
};

TEST(ClientDetailsChecks, EachCheckFailsWithItsOwnTextInOrder) {
    // The untouched person must pass first. Otherwise a message in a case below could come from
    // the starting values and not from the change, so the test stops here if this fails.
    ASSERT_EQ(FirstPersonFailure(ValidPerson()), "");
    // Case a raises the last digit by one and turns 9 into 0, so the check digit is wrong whatever
    // it was. Case e empties the gender while the number stays, and must report the missing gender
    // and not the mismatch of case c. Case h gives 30 + 30 + 30 + 0 = 90.
    const std::vector<TCheckCase> cases = {
        {"a", [](TClientEntries& e) { e.ID.back() = e.ID.back() == '9' ? '0' : e.ID.back() + 1; },
         "The ID number seems to be incorrect. Please check that."},
        {"b", [](TClientEntries& e) { e.DateOfBirth = EncodeDate(1985, 3, 13); },
         "The ID number and the date of birth does not match. Please check that."},
        {"c", [](TClientEntries& e) { e.GenderItem = "Female"; },
         "The gender for the ID number does not match. Please check that."},
        {"d", [](TClientEntries& e) { e.Surname = "  "; },
         "First name and surname are required values. Please check that."},
        {"e", [](TClientEntries& e) { e.GenderItem.clear(); }, "Gender is a required value. Please check that."},
        {"f",
         [](TClientEntries& e) {
             // The number is emptied along with the date, so the case rests on the missing date
             // alone and not on how a number compares with date 0.
             e.ID.clear();
             e.DateOfBirth = 0;
         },
         "Date of birth is a required value. Please check that."},
        {"g", [](TClientEntries& e) { e.Title.reset(); }, "Title is a required value. Please check that."},
        {"h", [](TClientEntries& e) { e.WorkAdmin = e.WorkTravel = e.WorkSupervision = 30, e.WorkManualLabour = 0; },
         "The percentages worked must add up to 100%. Please check that."},
        {"i",
         [](TClientEntries& e) {
             // Here both the text and the number are empty. The next case keeps the text "15000"
             // with a number of 0 and expects the same message.
             e.IncomeText.clear();
             e.Income = 0;
         },
         "Monthly income cannot be zero. Please check that."},
        {"i0", [](TClientEntries& e) { e.Income = 0; }, "Monthly income cannot be zero. Please check that."},
        {"j", [](TClientEntries& e) { e.Membership.clear(); }, "Please select a ovalis membership option."},
        {"k", [](TClientEntries& e) { e.Status.clear(); }, "Please select a ovalis status option."},
        {"l",
         [](TClientEntries& e) {
             // "NS" asks for an application option. The status "G" is still filled in and does not
             // make up for the empty option.
             e.Membership = "NS";
             e.AppOption.clear();
         },
         "Please select a ovalis application option."},
        {"m", [](TClientEntries& e) { e.SmokingItem.clear(); }, "Please indicate the applicant's smoking status."},
        {"n", [](TClientEntries& e) { e.Email = "johan@"; },
         "The email address seems to be invalid. Please check that."},
        {"o", [](TClientEntries& e) { e.CellNumber = "08312"; },
         "The cell number seems to be invalid. (Eg. 0831234566) Please check that."},
        {"p", [](TClientEntries& e) { e.MaritalStatus.reset(); },
         "No marital status has been selected. Please check that."},
    };
    for (const TCheckCase& c : cases) {
        // Each case starts from a new copy, so no change carries over into the next one.
        TClientEntries e = ValidPerson();
        c.change(e);
        EXPECT_EQ(FirstPersonFailure(e), c.message) << "rule " << c.rule;
    }
}

// The counterpart of the table above: entries that look wrong or empty but must pass, because the
// check does not apply to them. An empty result means that no check failed.
TEST(ClientDetailsChecks, ChecksThatDoNotApply) {
    struct TCase {
        const char* why;
        std::function<void(TClientEntries&)> change;
    };
    // The hidden split adds up to 30 + 25 + 25 + 25 = 105 and passes only because it is not
    // visible. With "NA" the application option stands in for the empty status. An e-mail address
    // of blanks counts as not given, not as invalid.
    const std::vector<TCase> cases = {
        {"passport number is not checked", [](TClientEntries& e) { e.PermanentID = false, e.ID = "A1234567"; }},
        {"Namibia checks no South African number nor the rewards lists",
         [](TClientEntries& e) { e.SouthAfrica = false, e.ID = "12345", e.Membership.clear(); }},
        {"hidden work split is not tested", [](TClientEntries& e) { e.WorkSplitVisible = false, e.WorkAdmin = 30; }},
        {"single precision sum", [](TClientEntries& e) { e.WorkAdmin = 33.3, e.WorkTravel = 33.3, e.WorkSupervision = 33.4, e.WorkManualLabour = 0; }},
        {"no occupation asks no income, rewards, smoking or marital status",
         [](TClientEntries& e) {
             // Occupation code 0 switches off all of these checks at once, so they are emptied
             // together. The split still adds up to 100 here, so this case shows nothing about the
             // split.
             e.OccupationCode = 0, e.IncomeText.clear(), e.Income = 0, e.Membership.clear();
             e.SmokingItem.clear(), e.MaritalStatus.reset();
         }},
        {"a new application with an option", [](TClientEntries& e) { e.Membership = "NA", e.Status.clear(), e.AppOption = "1"; }},
        {"blank contact details", [](TClientEntries& e) { e.Email = "  ", e.CellNumber.clear(); }},
    };
    for (const TCase& c : cases) {
        TClientEntries e = ValidPerson();
        c.change(e);
        EXPECT_EQ(FirstPersonFailure(e), "") << c.why;
    }
}

TEST(ClientDetailsRules, WorkSplitMustMakeExactlyOneHundred) {
    EXPECT_TRUE(WorkSplitComplete(25, 25, 25, 25));
    EXPECT_TRUE(WorkSplitComplete(100, 0, 0, 0));
    // In double precision 0.1 + 64.1 + 35.8 misses 100; held as single precision it makes it.
    EXPECT_TRUE(WorkSplitComplete(0.1, 64.1, 35.8, 0));
    // Both sides of the total are refused, 90 here and 101 below, so there is no tolerance of a
    // whole percent.
    EXPECT_FALSE(WorkSplitComplete(30, 30, 30, 0));
    EXPECT_FALSE(WorkSplitComplete(25, 25, 25, 26));
    // Four zeros do not count as "not used". A visible split that nobody filled in is incomplete.
    EXPECT_FALSE(WorkSplitComplete(0, 0, 0, 0));
}

TEST(ClientDetailsRules, LeavingTheIdentityField) {
    // Leaving the field empty takes back both ticks and fills nothing, so no date or gender is
    // derived from an empty number.
    const TIDExit empty = IDExitRule("", true);
    EXPECT_TRUE(empty.UntickBoth);
    EXPECT_FALSE(empty.Filled);

    // A valid number fills in the date and the gender by itself: 850312 becomes 12 March 1985 and
    // 5123 becomes Male. The number with 0123 in that place gives Female.
    const TIDExit male = IDExitRule(MakeSAID(85, 3, 12, true), true);
    EXPECT_TRUE(male.Filled);
    EXPECT_FALSE(male.UntickBoth);
    EXPECT_EQ(male.DateOfBirth, EncodeDate(1985, 3, 12));
    EXPECT_EQ(male.GenderItem, "Male");
    EXPECT_EQ(IDExitRule(MakeSAID(1, 11, 30, false), true).GenderItem, "Female");

    std::string wrong = MakeSAID(85, 3, 12, true);
    // Only the check digit differs from the valid number above, so it alone stops the filling.
    wrong.back() = wrong.back() == '9' ? '0' : wrong.back() + 1;
    EXPECT_FALSE(IDExitRule(wrong, true).Filled);
    // The second argument is the country. The number is valid, yet outside South Africa nothing is
    // read from it.
    EXPECT_FALSE(IDExitRule(MakeSAID(85, 3, 12, true), false).Filled) << "Namibia";

    // With twelve characters in the field one more digit is accepted, and with thirteen it is
    // ignored. Character 8 is the backspace, which must still work in a full field or the number
    // could not be corrected.
    EXPECT_FALSE(IDKeyIgnored("123456789012", '3'));
    EXPECT_TRUE(IDKeyIgnored("1234567890123", '4'));
    EXPECT_FALSE(IDKeyIgnored("1234567890123", 8));
}

TEST(ClientDetailsRules, TitleGenderAndMaritalStatusFollowEachOther) {
    // A title can bring a marital status, a gender position, both or neither. An empty optional
    // means that the other field is left as it is, as with title 11, which sets the gender but not
    // the marital status.
    const TTitleLinks married = TitleChangeLinks(13);
    EXPECT_EQ(married.MaritalStatus, 3);
    EXPECT_EQ(married.GenderPosition, 0);
    EXPECT_EQ(TitleChangeLinks(12).MaritalStatus, 1);
    EXPECT_EQ(TitleChangeLinks(11).MaritalStatus, std::nullopt);
    EXPECT_EQ(TitleChangeLinks(11).GenderPosition, 0);
    EXPECT_EQ(TitleChangeLinks(14).GenderPosition, 1);
    EXPECT_EQ(TitleChangeLinks(10).GenderPosition, std::nullopt);
    EXPECT_EQ(TitleChangeLinks(1).MaritalStatus, std::nullopt);

    // This direction has to agree with the links above. Title 13 goes with position 0, so choosing
    // position 1 replaces it. Title 14 goes with position 1, so choosing position 0 only unselects
    // it. Title 10 is tied to neither and stays.
    EXPECT_EQ(GenderChangeTitle(1, 13), TTitleAfterGender::FemaleTitle);
    EXPECT_EQ(GenderChangeTitle(1, 11), TTitleAfterGender::FemaleTitle);
    EXPECT_EQ(GenderChangeTitle(1, 10), TTitleAfterGender::Keep);
    EXPECT_EQ(GenderChangeTitle(0, 14), TTitleAfterGender::Unselect);
    EXPECT_EQ(GenderChangeTitle(0, 13), TTitleAfterGender::Keep);
    // Where no title was chosen, a change of gender does not choose one.
    EXPECT_EQ(GenderChangeTitle(1, std::nullopt), TTitleAfterGender::Keep);

    // The marital status, the title's present position and the position it moves to. An empty
    // result leaves the title where it is.
    struct TCase {
        std::optional<int> status;
        int position;
        std::optional<int> moved;
    };
    // The moves stay among positions 3, 4 and 5: status 1 takes 3 to 4, status 3 takes 3 to 5, and
    // statuses 2 and 4 lead back to 3. Positions 2 and 6 lie outside that group and are not
    // touched, nor does anything move without a status.
    for (const TCase& c : std::vector<TCase>{{1, 3, 4}, {2, 5, 3}, {4, 4, 3}, {3, 3, 5}, {3, 2, std::nullopt},
                                             {1, 6, std::nullopt}, {5, 4, std::nullopt}, {std::nullopt, 4, std::nullopt}})
        EXPECT_EQ(MaritalTitlePosition(c.status, c.position), c.moved) << c.position;
    // Status 3 opens the spouse's details, the same status that title 13 brings along.
    EXPECT_TRUE(SpouseDetailsOpen(3));
    EXPECT_FALSE(SpouseDetailsOpen(1));
}

TEST(ClientDetailsRules, HeightInCentimetresAndMetres) {
    EXPECT_EQ(HeightFieldText(1.8), "180");
    // The store holds metres and the field shows whole centimetres, rounded and not cut off: 1.755
    // m is 175.5 cm and shows as 176.
    EXPECT_EQ(HeightFieldText(1.755), "176");
    // A height of zero or less shows as an empty field, so an unknown height does not appear as a
    // number.
    EXPECT_EQ(HeightFieldText(0), "");
    EXPECT_EQ(HeightFieldText(-1), "");
    EXPECT_DOUBLE_EQ(HeightFromField("180"), 1.8);
    // Text that is no number reads as 0, which the field then shows as empty again.
    EXPECT_DOUBLE_EQ(HeightFromField("tall"), 0);
    EXPECT_EQ(WeightFieldText(70.4), "70");
    EXPECT_EQ(WeightFieldText(0), "");
}

TEST(ClientDetailsRules, BMIRangesAndLabel) {
    struct TCase {
        const char *h, *w, *label, *warning;
        bool clearH, clearW;
    };
    // The figure is weight over height in metres squared, to at most two decimals: 70 / (1.75 x
    // 1.75) = 22.86, and 100 / (2 x 2) shows as 25. The limits 60, 260, 25 and 250 are themselves
    // allowed. With both values out of range ("59" and "251") only the weight is reported and
    // cleared. A missing or unreadable value gives neither label nor warning.
    const std::vector<TCase> cases = {
        {"175", "70", "BMI: 22.86", "", false, false},
        {"200", "100", "BMI: 25", "", false, false},
        {"60", "25", "BMI: 69.44", "", false, false},
        {"260", "250", "BMI: 36.98", "", false, false},
        {"59", "70", "", "Please enter a valid height between 60 and 260.", true, false},
        {"261", "70", "", "Please enter a valid height between 60 and 260.", true, false},
        {"175", "251", "", "Please enter a valid weight between 25 and 250.", false, true},
        {"175", "24", "", "Please enter a valid weight between 25 and 250.", false, true},
        {"59", "251", "", "Please enter a valid weight between 25 and 250.", false, true},
        {"", "70", "", "", false, false},
        {"175", "", "", "", false, false},
        {"x", "70", "", "", false, false},
    };
    for (const TCase& c : cases) {
        const TBMIOutcome o = BMIRule(c.h, c.w);
        EXPECT_EQ(o.Label, c.label) << c.h << "/" << c.w;
        EXPECT_EQ(o.Warning, c.warning) << c.h << "/" << c.w;
        EXPECT_EQ(o.ClearHeight, c.clearH) << c.h << "/" << c.w;
        EXPECT_EQ(o.ClearWeight, c.clearW) << c.h << "/" << c.w;
    }
}

TEST(ClientDetailsRules, MembershipDrivesTheRewardsLists) {
    // An empty choice and "NM" are treated alike: neither makes the client a member.
    for (const char* none : {"", "NM"}) {
        const TMembershipRule r = MembershipRule(none);
        EXPECT_FALSE(r.Member) << none;
    }
    // "NA" limits the statuses to W, puts the lists on their first items and opens the application
    // option. "CM" below does the opposite on each of these points.
    const TMembershipRule na = MembershipRule("NA");
    EXPECT_TRUE(na.Member);
    EXPECT_EQ(na.Filter, TStatusFilter::OnlyW);
    EXPECT_TRUE(na.FirstItems);
    EXPECT_TRUE(na.AppOptionEnabled);
    EXPECT_TRUE(MembershipRule("NS").FirstItems);
    const TMembershipRule cm = MembershipRule("CM");
    EXPECT_TRUE(cm.Member);
    EXPECT_EQ(cm.Filter, TStatusFilter::BelowV);
    EXPECT_FALSE(cm.FirstItems);
    EXPECT_FALSE(cm.AppOptionEnabled);

    EXPECT_TRUE(StatusPassesFilter(TStatusFilter::OnlyW, "W"));
    EXPECT_FALSE(StatusPassesFilter(TStatusFilter::OnlyW, "G"));
    // BelowV goes by the order of the letters: S and P come before V and pass, while V itself and
    // W do not. W, the one status shown to pass OnlyW, is therefore shut out here.
    EXPECT_TRUE(StatusPassesFilter(TStatusFilter::BelowV, "S"));
    EXPECT_TRUE(StatusPassesFilter(TStatusFilter::BelowV, "P"));
    EXPECT_FALSE(StatusPassesFilter(TStatusFilter::BelowV, "V"));
    EXPECT_FALSE(StatusPassesFilter(TStatusFilter::BelowV, "W"));
}

TEST(ClientDetailsRules, ApplicantRowsAndCountryRows) {
    // The first argument is the applicant's box and the last one the country. The box governs the
    // life rows and the work split, the country the rewards rows.
    const TRowVisibility unticked = ApplicantRowsRule(false, 100, true, true);
    EXPECT_FALSE(unticked.LifeRows);
    EXPECT_FALSE(unticked.WorkSplit);
    EXPECT_TRUE(unticked.RewardsRows) << "South Africa shows the rewards rows whatever the box says";
    const TRowVisibility ticked = ApplicantRowsRule(true, 100, true, true);
    EXPECT_TRUE(ticked.LifeRows);
    EXPECT_TRUE(ticked.WorkSplit);
    // The limit for the second argument lies between -1 and 0: -1 hides the split, while 0 still
    // shows it.
    EXPECT_FALSE(ApplicantRowsRule(true, -1, true, true).WorkSplit);
    EXPECT_TRUE(ApplicantRowsRule(true, 0, true, true).WorkSplit);
    EXPECT_FALSE(ApplicantRowsRule(true, 100, false, true).WorkSplit);
    // Outside South Africa the rewards and ETA rows stay hidden even with the box ticked.
    const TRowVisibility namibia = ApplicantRowsRule(true, 100, true, false);
    EXPECT_FALSE(namibia.RewardsRows);
    EXPECT_FALSE(namibia.ETARows);
}

TEST(ClientDetailsRules, AgeNextBirthday) {
    // On 1 March 2024 the person is still 38, so the next birthday makes 39. On the birthday
    // itself the 39th year is complete and the label already counts on to 40.
    EXPECT_EQ(AgeLabelText(EncodeDate(2024, 3, 1), EncodeDate(1985, 3, 12)), "Age next birthday: 39");
    EXPECT_EQ(AgeLabelText(EncodeDate(2024, 3, 12), EncodeDate(1985, 3, 12)), "Age next birthday: 40");
    // Date 0 means no date. If either date is missing the label stays empty.
    EXPECT_EQ(AgeLabelText(0, EncodeDate(1985, 3, 12)), "");
    EXPECT_EQ(AgeLabelText(EncodeDate(2024, 3, 1), 0), "");
}

// A client store in a temporary data root with the application database of the build.
class ClientDetailsStoreTest : public ::testing::Test {
protected:
    // The state kept from an earlier store is dropped before a new one is opened. If opening
    // fails, the assertion leaves SetUp, and GoogleTest then skips the test's body but still calls
    // TearDown.
    void SetUp() override {
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
    }
    void TearDown() override { TCRMUser::FinalizeCRMDBStore(); }

    std::int64_t Store(const TClientEntries& e) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        WriteEntriesToClient(e, *u);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value. A failed save marks the test as failed and the number is returned
        // all the same.
        EXPECT_TRUE(SaveClientRow(*u));
        return u->CRMID();
    }
    // Makes the database itself refuse each insert and update on the client table, so a save fails
    // whichever of the two it uses. Reading still works. Call it only once the rows a test needs
    // are in place.
    void RefuseWrites() {
        TCRMUser::GetCRMDBObject()->DBConnector()->ExecSQL(
            "CREATE TRIGGER refuse_u BEFORE UPDATE ON CRM BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        TCRMUser::GetCRMDBObject()->DBConnector()->ExecSQL(
            "CREATE TRIGGER refuse_i BEFORE INSERT ON CRM BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }

    // As a member it exists before SetUp runs and outlives TearDown, so the store is opened and
    // closed while its data root is still there.
    testing::TQuoteTestEnvironment env_;
};

TEST_F(ClientDetailsStoreTest, ANewDuplicateIsRefusedAnEditedClientIsNot) {
    const TClientEntries person = ValidPerson();
    Store(person);
    TClientEntries again = person;
    // Only the case of the first name differs, and the entry still counts as the same person.
    again.FirstName = "JOHAN";
    EXPECT_EQ(FirstEntryFailure(again),
              "A duplicate user already exists in the database. No duplicates are allowed. Name, surname, ID and date "
              "of birth have the same values as an existing customer.");
    // An edited client would otherwise be refused because of its own stored row.
    again.IsNewClient = false;
    EXPECT_EQ(FirstEntryFailure(again), "");
    TClientEntries other = person;
    other.DateOfBirth = EncodeDate(1985, 3, 13);
    // The number still holds 12 March, so it has to go with the changed date. Otherwise the
    // mismatch check would answer instead of the duplicate check.
    other.ID.clear();
    EXPECT_EQ(FirstEntryFailure(other), "");

    TClientEntries entity;
    entity.IsLegalEntity = true;
    entity.LegalEntityName = "Botha Trust";
    entity.LegalEntityRegNumber = "IT1234/2020";
    Store(entity);
    EXPECT_EQ(FirstEntryFailure(entity),
              "A duplicate legal entity already exists in the database. No duplicates are allowed.");
    entity.LegalEntityName = "  ";
    // Another registration number rules out a duplicate, which leaves the blank name as the only
    // reason for refusal.
    entity.LegalEntityRegNumber = "other";
    EXPECT_EQ(FirstEntryFailure(entity), "Legal entity's name is a required value. Please check that.");
    entity.LegalEntityName = "Another Trust";
    EXPECT_EQ(FirstEntryFailure(entity), "") << "a legal entity skips the person's checks";
}

TEST_F(ClientDetailsStoreTest, EntriesAreWrittenAsTheEditorStoresThem) {
    TClientEntries e = ValidPerson();
    e.HeightText = "180";
    e.WeightText = "82";
    e.Interactive = 1;
    e.SpouseIncome = -5;
    e.Membership.clear();
    e.AppOption.clear();
    e.Status.clear();
    const std::int64_t id = Store(e);
    // The row is read back through a new object, found by its number and GUID, so the expectations
    // test what was stored and not what the writing object still holds.
    TCRMUser u;
    u.SetCRMID(id);
    u.SetGUID(TCRMUser::GetCRMGUID(id));
    EXPECT_DOUBLE_EQ(u.Height(), 1.8);
    EXPECT_EQ(HeightFieldText(u.Height()), "180");
    EXPECT_DOUBLE_EQ(u.Weight(), 82);
    EXPECT_EQ(u.IDType(), "RSA");
    EXPECT_EQ(u.Gender(), 'M');
    EXPECT_EQ(u.TaxStatus(), "N");
    EXPECT_EQ(u.OvalisMembership(), "NM");
    EXPECT_EQ(u.OvalisNewAppOption(), "0");
    // This code and the one below come from no entry that the test fills in; the editor's save
    // supplies them.
    EXPECT_EQ(u.Movemint(), "8100");
    EXPECT_EQ(u.FitnessLevel(), "5100");
    EXPECT_DOUBLE_EQ(u.SpouseMonthlyIncome(), 0);
    EXPECT_DOUBLE_EQ(u.WorkAdmin(), 25);
    EXPECT_EQ(u.Interactive(), 1);

    // From here on nothing is saved: the entries are only written into a client object.
    // PermanentID is still set next to Passport, and the passport decides the type. The
    // interactive choice of 1 gives way to the option policy.
    e.WorkSplitVisible = false;
    e.Passport = true;
    e.IsOptionPolicy = true;
    TCRMUser second;
    WriteEntriesToClient(e, second);
    EXPECT_DOUBLE_EQ(second.WorkAdmin(), 0) << "a hidden split is stored as 0";
    EXPECT_EQ(second.IDType(), "UNKNO");
    EXPECT_EQ(second.Interactive(), 2) << "an option policy stores No";
    e.SouthAfrica = false;
    e.Passport = false;
    // The same object is written a second time, so the type from the first write must be replaced.
    WriteEntriesToClient(e, second);
    EXPECT_EQ(second.IDType(), "NAB");
}

TEST_F(ClientDetailsStoreTest, ASaveThatKeepsFailingReportsFailure) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    WriteEntriesToClient(ValidPerson(), *u);
    // The triggers come after the client is created, so only the save under test runs into them.
    RefuseWrites();
    std::vector<int> pauses;
    EXPECT_FALSE(SaveClientRow(*u, [&](int attempt) { pauses.push_back(attempt); }));
    // Three attempts have two pauses between them, each given the number of the attempt that just
    // failed. There is no pause after the last, since nothing follows it.
    EXPECT_EQ(pauses, (std::vector<int>{1, 2}));
    const std::string log = env_.LogText();
    std::size_t count = 0;
    // Each attempt logs its own failure, so the text must occur three times. The search goes on
    // one character after each hit.
    for (std::size_t p = log.find("Exception(UpdateUserToDatabase) NewUser.SaveINIStore: "); p != std::string::npos;
         p = log.find("Exception(UpdateUserToDatabase) NewUser.SaveINIStore: ", p + 1))
        ++count;
    EXPECT_EQ(count, 3u);
}

TEST_F(ClientDetailsStoreTest, TheListsReadTheirRowsInTheQueriesOrder) {
    const TLookupItems marital = ReadLookupItems(kApplicationDB, lookupsql::MaritalStatus);
    // The size is asserted first because the indexes below would read past the end of a shorter
    // list.
    ASSERT_EQ(marital.size(), 5u);
    EXPECT_EQ(marital[0].Code, "1");
    // Code 3 comes second and code 4 last, so a code cannot serve as a position in the list.
    EXPECT_EQ(marital[1].Code, "3");
    EXPECT_EQ(marital[4].Code, "4");
    const TLookupItems membership = ReadLookupItems(kApplicationDB, lookupsql::Membership);
    ASSERT_EQ(membership.size(), 4u);
    EXPECT_EQ(membership[2].Code, "NA");
    const TLookupItems gender = ReadLookupItems(kApplicationDB, lookupsql::Gender);
    ASSERT_EQ(gender.size(), 2u);
    EXPECT_EQ(gender[0].Text, "Male");
    EXPECT_EQ(ReadLookupItems(kApplicationDB, lookupsql::Interactive)[1].Text, "No");
    // A query that fails throws. It does not come back as an empty list that would look like a
    // table without rows.
    EXPECT_THROW(ReadLookupItems(kApplicationDB, "select code from no_such_table"), std::exception);
}

}  // namespace
}  // namespace vx
