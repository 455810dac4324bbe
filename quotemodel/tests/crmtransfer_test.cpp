// Moving values between a client of the client store and the quote's client tables.
#include <gtest/gtest.h>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "platform/memtable.h"
#include "quotemodel/crmtransfer.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::TQuoteTestEnvironment;

// Fixture that pairs a newly prepared client store with an in-memory client table. A test puts a
// client into the store with AddPerson or AddLegalEntity, may add rows with AppendRow, and then
// calls the transfer functions on lives_. Cell reads the current row, so what it returns depends
// on where the last call left the cursor.
class CRMTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is reached through static functions, so it is reset before it is opened;
        // otherwise clients of an earlier test could still be there.
        ResetCRMStoreState();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
        // A client table with the columns of the application database.
        lives_.CopyStructureFromTable(GetConnectorForDB("application.s3db"), "QUOTE_CLIENT");
        // 17 May 1980 agrees with the first six digits, 800517, of the ID number that AddPerson
        // sets.
        dob_ = EncodeDate(1980, 5, 17);
    }
    void TearDown() override { TCRMUser::FinalizeCRMDBStore(); }

    // Saves a person and returns the store's number for it, which the tests pass to the transfer
    // functions. A failed save is reported without ending the test.
    std::int64_t AddPerson() {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname("Johan");
        u->SetSurname("Smit");
        u->SetDateOfBirth(dob_);
        u->SetGender('M');
        u->SetID("8005175000080");
        // One half is exact in binary, so the income can be compared for equality after the round
        // trip.
        u->SetMonthlyIncome(25000.5);
        u->SetEMail("johan@example.com");
        // Legal-entity values kept on a person are not copied for a person.
        u->SetLegalEntityTradingName("Smit Trading");
        // For a legal entity this value goes into the ID column, so a person's row showing it
        // would mean that it had replaced the ID number.
        u->SetLegalEntityRegNumber("REG-NOT-COPIED");
        EXPECT_NO_THROW(u->Save());
        return u->CRMID();
    }
    // The caller picks the client number, so that a table row with the same number can be prepared
    // before the client exists.
    std::int64_t AddLegalEntity(std::int64_t wantedId) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetCRMID(wantedId);
        u->SetIsLegalEntity(true);
        u->SetLegalEntityName("Acme Trust");
        u->SetLegalEntityRegNumber("IT1/2000");
        u->SetLegalEntityTradingName("Acme");
        u->SetLegalEntityContactPerson("Jane Dube");
        EXPECT_NO_THROW(u->Save());
        return u->CRMID();
    }
    // Adds a row and leaves it current. With a crmId of 0 the CRMCLIENTID column is not set, which
    // gives a row that belongs to no client.
    void AppendRow(std::int64_t crmId, const std::string& firstName) {
        lives_.Append();
        lives_.FieldByName("SEQ_NO").SetAsString(std::to_string(lives_.RecordCount() + 1));
        if (crmId > 0) lives_.FieldByName("CRMCLIENTID").SetAsInteger(crmId);
        lives_.FieldByName("FIRST_NAME").SetAsString(firstName);
        lives_.Post();
    }
    std::string Cell(const char* column) { return lives_.FieldByName(column).AsString(); }
    // Copies the list into a vector so that a whole list can be compared in one check, with order
    // and repeats included.
    std::vector<std::string> Lines(const TStringList& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
        return lines;
    }

    TQuoteTestEnvironment env_;
    TMemTable lives_;
    TDateTime dob_ = 0;
};

// The row already present has no client number and must not be taken for a match. The copy
// therefore adds a second row and leaves the cursor on it, which is why the checks read without
// moving.
TEST_F(CRMTransferTest, APersonGoesIntoANewRowWithoutLegalEntityValues) {
    const std::int64_t id = AddPerson();
    AppendRow(0, "Someone without a client");
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", nullptr, false));
    ASSERT_EQ(lives_.RecordCount(), 2);
    EXPECT_EQ(lives_.FieldByName("CRMCLIENTID").AsInteger(), id);
    EXPECT_EQ(Cell("GUID"), TCRMUser::GetCRMGUID(id));
    EXPECT_EQ(Cell("FIRST_NAME"), "Johan");
    EXPECT_EQ(Cell("SURNAME"), "Smit");
    EXPECT_EQ(lives_.FieldByName("TITLE").AsInteger(), 1);
    EXPECT_EQ(lives_.FieldByName("DATE_OF_BIRTH").AsDateTime(), dob_);
    EXPECT_EQ(Cell("GENDER"), "M");
    EXPECT_EQ(Cell("ID"), "8005175000080");
    EXPECT_EQ(lives_.FieldByName("LIFE_ASSURED_INCOME").AsFloat(), 25000.5);
    EXPECT_EQ(Cell("E_MAIL"), "johan@example.com");
    // AddPerson did set a trading name, so a null here shows that it was held back and not merely
    // missing.
    EXPECT_TRUE(lives_.FieldByName("TMP_LEGAL_ENTITY_TRADINGNAME").IsNull());
    EXPECT_TRUE(lives_.FieldByName("TMP_LEGAL_ENTITY_CONTACTPERSON").IsNull());
    // The Boolean is copied, with no dialog about its type.
    EXPECT_FALSE(lives_.FieldByName("LEGAL_ENTITY").IsNull());
    EXPECT_FALSE(lives_.FieldByName("LEGAL_ENTITY").AsBoolean());
    // Back on the first row, the older name shows that the copy did not overwrite it.
    lives_.First();
    EXPECT_EQ(Cell("FIRST_NAME"), "Someone without a client");
}

TEST_F(CRMTransferTest, ALegalEntityGoesIntoTheRowOfItsNumber) {
    AppendRow(4, "First");
    AppendRow(7, "Second");
    AppendRow(9, "Third");
    ASSERT_EQ(AddLegalEntity(7), 7);
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(7, lives_, "CRMCLIENTID", nullptr, false));
    ASSERT_EQ(lives_.RecordCount(), 3);
    // AppendRow left the cursor on the third row, number 9. Being on row 2 shows that the copy
    // searched for number 7 and did not just use the current row.
    EXPECT_EQ(lives_.RecNo(), 2);
    EXPECT_EQ(Cell("FIRST_NAME"), "Acme Trust");
    EXPECT_EQ(Cell("ID"), "IT1/2000");  // the registration number lands in the ID column
    EXPECT_EQ(Cell("TMP_LEGAL_ENTITY_TRADINGNAME"), "Acme");
    EXPECT_EQ(Cell("TMP_LEGAL_ENTITY_CONTACTPERSON"), "Jane Dube");
    EXPECT_TRUE(lives_.FieldByName("LEGAL_ENTITY").AsBoolean());
    EXPECT_TRUE(lives_.FieldByName("DATE_OF_BIRTH").IsNull()) << "no birth date is no date";
    // Without an id column the client always gets a new row.
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(7, lives_, "", nullptr, false));
    // Number 7 is still in row 2, so a count going from 3 to 4 shows that no search took place.
    EXPECT_EQ(lives_.RecordCount(), 4);
}

// The last argument selects between writing and only recording. With false the log is filled while
// the row is written; with true the names are listed and the row stays as it is.
TEST_F(CRMTransferTest, RecordingOnlyListsTheDifferencesAndLeavesTheRows) {
    const std::int64_t id = AddPerson();
    TStringList log;
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", &log, false));
    EXPECT_GT(log.Count(), 5);  // the new row differed in many columns
    lives_.Edit();
    lives_.FieldByName("FIRST_NAME").SetAsString("Jan");
    lives_.FieldByName("SURNAME").SetAsString("Smith");
    lives_.Post();

    // Emptied so that the next comparison sees names from one call alone.
    log.Clear();
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", &log, true));
    // FIRST_NAME twice: the first name and the legal-entity name share it.
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"FIRST_NAME", "SURNAME", "FIRST_NAME"}));
    EXPECT_EQ(lives_.RecordCount(), 1);
    EXPECT_EQ(Cell("FIRST_NAME"), "Jan");
    EXPECT_EQ(Cell("SURNAME"), "Smith");

    // Written, the row agrees with the client again.
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", nullptr, false));
    log.Clear();
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", &log, true));
    EXPECT_EQ(Lines(log), std::vector<std::string>{});
}

// Using id + 1 for the existing row makes sure that it cannot match the client. The call still
// succeeds and lists differences, although there is no row to compare with.
TEST_F(CRMTransferTest, RecordingOnlyAddsNoRowForAClientNotInTheTable) {
    const std::int64_t id = AddPerson();
    AppendRow(id + 1, "Other");
    TStringList log;
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", &log, true));
    EXPECT_EQ(lives_.RecordCount(), 1);
    EXPECT_EQ(Cell("FIRST_NAME"), "Other");
    // GUID is the first name listed here; in the test above it was absent because the row already
    // held the client's GUID.
    EXPECT_EQ(log[0], "GUID");
}

TEST_F(CRMTransferTest, DifferencesCompareEachColumnWithWhatTheCopyLeavesInIt) {
    const std::int64_t id = AddPerson();
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", nullptr, false));
    TStringList log;
    // The person's ID is in the row; the registration number and trading name kept on
    // the person are no difference of the person.
    GetCRMAndLumoraDataEntityChanges(id, lives_, &log);
    EXPECT_EQ(Lines(log), std::vector<std::string>{});
    // A changed ID number still is.
    lives_.Edit();
    // The ID column is listed once for a person, unlike FIRST_NAME, because the registration
    // number is not compared as well.
    lives_.FieldByName("ID").SetAsString("7001015009087");
    lives_.Post();
    GetCRMAndLumoraDataEntityChanges(id, lives_, &log);
    EXPECT_EQ(Lines(log), std::vector<std::string>{"ID"});
    GetCRMAndLumoraDataEntityChanges(id, lives_, nullptr);  // nothing to record into

    // A legal entity's registration number is compared.
    const std::int64_t trust = AddLegalEntity(40);
    // The trust gets a row of its own, which becomes current, so the edit further down changes the
    // trust's row and not the person's.
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(trust, lives_, "CRMCLIENTID", nullptr, false));
    log.Clear();
    GetCRMAndLumoraDataEntityChanges(trust, lives_, &log);
    EXPECT_EQ(Lines(log), std::vector<std::string>{});
    lives_.Edit();
    lives_.FieldByName("ID").SetAsString("IT2/2001");
    lives_.Post();
    GetCRMAndLumoraDataEntityChanges(trust, lives_, &log);
    EXPECT_EQ(Lines(log), std::vector<std::string>{"ID"});
}

// Copies in the other direction, from row to client. The edits cover trimming of spaces, a null, a
// word cut down to one letter, and a person turned into a legal entity.
TEST_F(CRMTransferTest, TheCurrentRowIsSavedIntoTheClient) {
    const std::int64_t id = AddPerson();
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", nullptr, false));
    lives_.Edit();
    lives_.FieldByName("FIRST_NAME").SetAsString("  Pieter ");
    lives_.FieldByName("HEIGHT").SetAsFloat(1.83);
    lives_.FieldByName("LEGAL_ENTITY").SetAsBoolean(true);
    lives_.FieldByName("TITLE").Clear();  // NULL leaves the client's title
    // The client keeps one character, so "Female" is expected back as 'F'.
    lives_.FieldByName("GENDER").SetAsString("Female");
    lives_.FieldByName("DATE_OF_BIRTH").SetAsDateTime(EncodeDate(1981, 1, 1));
    lives_.Post();
    ASSERT_TRUE(PopulateUserDBFromLumoraDataEntity(id, lives_));

    // A second object with the same number and GUID reads the values back, so the checks do not
    // rely on an object used for saving.
    TCRMUser u;
    u.SetCRMID(id);
    u.SetGUID(TCRMUser::GetCRMGUID(id));
    EXPECT_EQ(u.Firstname(), "Pieter");
    EXPECT_EQ(u.Height(), 1.83);
    EXPECT_TRUE(u.IsLegalEntity());
    EXPECT_EQ(u.Title(), 1);
    EXPECT_EQ(u.Gender(), 'F');
    EXPECT_EQ(u.DateOfBirth(), EncodeDate(1981, 1, 1));
    // Legal-entity-only values are taken from the row as well: the ID column.
    EXPECT_EQ(u.LegalEntityRegNumber(), "8005175000080");
}

TEST_F(CRMTransferTest, SavingIntoTheClientReportsAFailedSave) {
    const std::int64_t id = AddPerson();
    ASSERT_TRUE(PopulateLumoraDataEntityFromUserDB(id, lives_, "CRMCLIENTID", nullptr, false));
    // This first save replaces REG-NOT-COPIED with the row's ID number. Without it the later call
    // would still find a difference and run into the trigger.
    ASSERT_TRUE(PopulateUserDBFromLumoraDataEntity(id, lives_));  // the ID column into the registration number
    // The trigger makes each UPDATE of the CRM table fail with the text 'refused', which stands in
    // for a store that cannot save.
    TCRMUser::GetCRMDBObject()->DBConnector()->ExecSQL(
        "CREATE TRIGGER refuse BEFORE UPDATE ON CRM BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Nothing differs: nothing is written, so nothing fails.
    EXPECT_TRUE(PopulateUserDBFromLumoraDataEntity(id, lives_));
    // A changed surname forces an update, and with it the failure.
    lives_.Edit();
    lives_.FieldByName("SURNAME").SetAsString("Smith");
    lives_.Post();
    try {
        PopulateUserDBFromLumoraDataEntity(id, lives_);
        // Reached only when the call returns normally; the catch block then checks that the
        // database's own message arrives unchanged.
        ADD_FAILURE() << "a refused save raises";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "refused");
    }
}

}  // namespace
}  // namespace vx
