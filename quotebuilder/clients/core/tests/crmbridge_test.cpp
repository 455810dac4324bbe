// The bridge between the client store and a quote, on the sample line's quote and a
// client store of the test's own data root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/crmstore.h"
#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "platform/sqlite.h"
#include "quotebuilder/clients/core/crmbridge.h"
#include "quoteservice/tests/pipelinefixture.h"

namespace vx {
namespace {

using Bridge = TLumoraDataEntityCRMBridge;

// Joins the base fixture's quote with a client store, so each test can change one side and look at
// the other. Nothing links the two by itself: the bridge calls under test do that.
class CRMBridgeTest : public testing::TSampleLinePricingTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so the base has to be called by hand, and first.
        // TearDown goes the other way round and closes the store before the base cleans up.
        TSampleLinePricingTest::SetUp();
        ResetCRMStoreState();
        ASSERT_TRUE(TCRMUser::InitilizeCRMDBStore());
        TCRMUser::PrepareCRMDatabase();
    }
    void TearDown() override {
        TCRMUser::FinalizeCRMDBStore();
        TSampleLinePricingTest::TearDown();
    }

    // Adds a row on each call without looking for an existing person. Title, gender and occupation
    // are the same for everybody, so the tests tell people apart by name, date of birth and
    // number.
    std::int64_t AddPerson(const std::string& first, const std::string& surname, TDateTime dob,
                           const std::string& id = {}) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetTitle(1);
        u->SetFirstname(first);
        u->SetSurname(surname);
        u->SetDateOfBirth(dob);
        u->SetGender('M');
        u->SetID(id);
        u->SetOccupation(1);
        u->Save();
        return u->CRMID();
    }
    std::int64_t AddLegalEntity(const std::string& name, const std::string& reg) {
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetIsLegalEntity(true);
        u->SetLegalEntityName(name);
        u->SetLegalEntityRegNumber(reg);
        u->Save();
        return u->CRMID();
    }
    static std::string StoredSurname(std::int64_t id) {
        // Uses a new object, so the answer comes from the stored row and not from a client a test
        // still holds.
        TCRMUser u;
        u.SetCRMID(id);
        u.SetGUID(TCRMUser::GetCRMGUID(id));
        return u.Surname();
    }
    // Counts persons and legal entities together. Compared before and after a call, it shows how
    // many clients the call created.
    static int StoreCount() {
        TQuery q(TCRMUser::GetCRMDBObject()->DBConnector());
        q.Open("select count(*) from CRM");
        return static_cast<int>(q.Fields(0).AsInteger());
    }

    TDataSet& Lives() { return *quote_.DataSetOf(TQuoteTable::LifeAssureds); }
    TDataSet& Applicants() { return *quote_.DataSetOf(TQuoteTable::Applicants); }
    // A column of every row, joined by ",".
    static std::string Column(TDataSet& ds, const char* column) {
        std::string out;
        // Stored rows count from 0 here, while SetRecNo counts from 1. An empty table gives an
        // empty text.
        for (int i = 0; i < ds.TotalRowCount(); ++i) {
            if (i) out += ",";
            out += ds.StoredRow(i)[static_cast<std::size_t>(ds.FieldIndex(column))].AsString();
        }
        return out;
    }
    // The quote numbers of the role rows of one kind ("1" lives, "2" applicant).
    std::string Roles(TQuoteTable table) {
        TDataSet& ds = *quote_.DataSetOf(table);
        return Column(ds, "QUOTE_CLIENT_SEQ_NO");
    }
    // The record number starts at 1. The row has to be in edit mode before the value is set, and
    // Post completes the change. The edited row stays current, so a test that reads the quote's
    // current life must move there itself.
    void SetCell(TDataSet& ds, int recNo, const char* column, const TValue& value) {
        ds.First();
        ds.SetRecNo(recNo);
        ds.Edit();
        ds.FieldByName(column).SetValue(value);
        ds.Post();
    }
    static std::vector<std::string> Lines(const TStringList& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
        return lines;
    }
    // Builds the sample quote and makes the store know its three lives by name.
    void SampleQuoteWithKnownLives() {
        engine::fixtures::BuildSampleQuote(quote_);
        // The quote's getters read the current life, so the record is moved before each client is
        // made. The quote's rows are not linked to the clients here; that is left to the merge.
        for (int i = 0; i < Lives().TotalRowCount(); ++i) {
            Lives().First();
            Lives().SetRecNo(i + 1);
            known_.push_back(AddPerson(quote_.LifeAssuredFirstName(), quote_.LifeAssuredSurname(),
                                       quote_.LifeAssuredDateOfBirth()));
        }
    }
    // Merges and refreshes the lives from the store, so that both agree.
    void AgreeWithTheStore() {
        // The order matters: the merge links each life to its client, and only then can the
        // refresh copy the client's values into the row. False means that no life was left without
        // a client. The closing check shows that later differences come from the test's own
        // change.
        EXPECT_FALSE(Bridge::MergeCRMwithExistingLumoraDataEntity(quote_));
        Bridge::SyncCRMUserToLifeAssureds(quote_, nullptr, false);
        TStringList log;
        Bridge::GetCRMAndDataEntityDifferencesList(quote_, log);
        EXPECT_EQ(log.Count(), 0) << log.Text();
    }
    // The clients' numbers in the order of the lives: known_[0] belongs to record 1, known_[2] to
    // record 3.
    std::vector<std::int64_t> known_;
};

TEST_F(CRMBridgeTest, LivesAreNumberedAfterTheApplicantWithTheirRolesAndNotice) {
    const std::int64_t applicant = AddPerson("Anna", "Venter", EncodeDate(1970, 1, 2));
    const std::int64_t first = AddPerson("Ben", "Botha", EncodeDate(1980, 3, 4));
    const std::int64_t second = AddPerson("Carl", "Coetzee", EncodeDate(1984, 5, 6));
    std::vector<std::string> noticed;
    // The notice carries the client's number in the store as text, not the life's number in the
    // quote.
    quote_.OnInsertLifeAssured = [&](const std::string& no) { noticed.push_back(no); };

    // The applicant comes first and takes number 1, so the lives go on with 2 and 3.
    Bridge::AddCRMUserToApplicant(&quote_, applicant);
    EXPECT_EQ(Column(Applicants(), "SEQ_NO"), "1");
    EXPECT_EQ(quote_.ApplicantCRMClientID(), applicant);
    EXPECT_EQ(Column(Applicants(), "quote_code"), quote_.Code());
    EXPECT_EQ(Roles(TQuoteTable::AppLifeRole), "1");

    Bridge::AddCRMUserToLifeAssured(quote_, first);
    // The life just added is the current one, so the quote's getters can be read at once.
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(quote_.LifeAssuredFirstName(), "Ben");
    Bridge::AddCRMUserToLifeAssured(quote_, second);
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "3");
    EXPECT_EQ(quote_.LifeAssuredCRMClientID(), second);
    EXPECT_EQ(Column(Lives(), "seq_no"), "2,3");
    EXPECT_EQ(Roles(TQuoteTable::LifeRole), "2,3");
    EXPECT_GT(quote_.LifeAssuredAgeNextBirthday(), 0) << "the life's figures are worked out";
    EXPECT_EQ(noticed, (std::vector<std::string>{std::to_string(first), std::to_string(second)}));
    EXPECT_TRUE(Bridge::CRMIDAlreadyAsLifeAssured(quote_, first));
    // Only the lives are searched. The applicant is a client of this quote too but does not count
    // as one.
    EXPECT_FALSE(Bridge::CRMIDAlreadyAsLifeAssured(quote_, applicant));
}

TEST_F(CRMBridgeTest, WithoutANumberedApplicantTheFirstLifeIsOne) {
    // With no applicant holding number 1, the count of the lives starts there.
    Bridge::AddCRMUserToLifeAssured(quote_, AddPerson("Ben", "Botha", EncodeDate(1980, 3, 4)));
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "1");
    EXPECT_EQ(Roles(TQuoteTable::LifeRole), "1");
}

TEST_F(CRMBridgeTest, AddingAKnownLifeAgainRefreshesItsRowAndKeepsItsNumber) {
    const std::int64_t ben = AddPerson("Ben", "Botha", EncodeDate(1980, 3, 4));
    // Carl goes in first so that Ben gets number 2. Keeping that number can then be told apart
    // from starting again at 1.
    Bridge::AddCRMUserToLifeAssured(quote_, AddPerson("Carl", "Coetzee", EncodeDate(1984, 5, 6)));
    Bridge::AddCRMUserToLifeAssured(quote_, ben);
    {
        // The surname changes in the store only. The quote still says Botha until the client is
        // added again.
        TCRMUser u;
        u.SetCRMID(ben);
        u.SetGUID(TCRMUser::GetCRMGUID(ben));
        u.SetSurname("Basson");
        u.Save();
    }
    Bridge::AddCRMUserToLifeAssured(quote_, ben);
    EXPECT_EQ(Lives().RecordCount(), 2);
    EXPECT_EQ(quote_.LifeAssuredSeqNo(), "2");
    EXPECT_EQ(quote_.LifeAssuredSurname(), "Basson");
    // A second role row for Ben would show here as "1,2,2".
    EXPECT_EQ(Roles(TQuoteTable::LifeRole), "1,2");
}

TEST_F(CRMBridgeTest, ANewApplicantReplacesTheOldOneCompletely) {
    Bridge::AddCRMUserToApplicant(&quote_, AddPerson("Anna", "Venter", EncodeDate(1970, 1, 2)));
    const std::int64_t dora = AddPerson("Dora", "Du Toit", EncodeDate(1975, 7, 8));
    Bridge::AddCRMUserToApplicant(&quote_, dora);
    // One row and one role are left, so the earlier applicant's entries are gone and the new one
    // starts at number 1 again.
    EXPECT_EQ(Applicants().RecordCount(), 1);
    EXPECT_EQ(Column(Applicants(), "CRMCLIENTID"), std::to_string(dora));
    EXPECT_EQ(Column(Applicants(), "SEQ_NO"), "1");
    EXPECT_EQ(quote_.ApplicantClientSurname(), "Du Toit");
    EXPECT_EQ(Roles(TQuoteTable::AppLifeRole), "1");
    Bridge::AddCRMUserToApplicant(nullptr, dora);  // no quote: nothing to do
}

TEST_F(CRMBridgeTest, ALegalEntityApplicantIsFoundByTheMergeButNotByTheImport) {
    const std::int64_t trust = AddLegalEntity("Acme Trust", "IT1/2000");
    Bridge::AddCRMUserToApplicant(&quote_, trust);
    // An entity uses the applicant's person fields: its name stands as the first name and its
    // registration number as the ID.
    EXPECT_EQ(quote_.ApplicantClientFirstname(), "Acme Trust");
    EXPECT_EQ(quote_.ApplicantID(), "IT1/2000");

    // Without the stored link the merge has to find the client from the values in the row.
    SetCell(Applicants(), 1, "CRMCLIENTID", TValue::Null());
    // With a surname on the quote no person look-up finds the entity.
    SetCell(Applicants(), 1, "SURNAME", TValue("Trustees"));
    // False means that the entity was found and no import is needed. The link and the single role
    // are as before.
    EXPECT_FALSE(Bridge::MergeCRMwithExistingLumoraDataEntity(quote_));
    EXPECT_EQ(Column(Applicants(), "CRMCLIENTID"), std::to_string(trust));
    EXPECT_EQ(Roles(TQuoteTable::AppLifeRole), "1");

    const int before = StoreCount();
    // The import does not keep the link the merge has just made. Finding no person of that name,
    // it creates one and points both the row and the quote at the new client.
    Bridge::ImportUserIntoCRMFromLumoraDataEntity(quote_);
    EXPECT_EQ(StoreCount(), before + 1) << "the import looks for persons only";
    EXPECT_NE(Column(Applicants(), "CRMCLIENTID"), std::to_string(trust));
    EXPECT_EQ(quote_.CRMClientID(), std::stoll(Column(Applicants(), "CRMCLIENTID")));
}

TEST_F(CRMBridgeTest, AQuoteOfKnownPeopleMergesWithoutAnImport) {
    SampleQuoteWithKnownLives();
    const std::int64_t applicant = AddPerson("Anna", "Venter", EncodeDate(1970, 1, 2), "7001020000080");
    Bridge::AddCRMUserToApplicant(&quote_, applicant);
    // All links are removed, so the merge must find each person again by the values in the quote
    // and write the right number into the right row.
    for (int i = 1; i <= 3; ++i) SetCell(Lives(), i, "CRMCLIENTID", TValue::Null());
    SetCell(Applicants(), 1, "CRMCLIENTID", TValue::Null());

    EXPECT_FALSE(Bridge::MergeCRMwithExistingLumoraDataEntity(quote_));
    EXPECT_EQ(Column(Lives(), "CRMCLIENTID"),
              std::to_string(known_[0]) + "," + std::to_string(known_[1]) + "," + std::to_string(known_[2]));
    EXPECT_EQ(Column(Applicants(), "CRMCLIENTID"), std::to_string(applicant));
}

TEST_F(CRMBridgeTest, AnUnknownLifeMakesTheImportCreateOneFilledClient) {
    SampleQuoteWithKnownLives();
    // A first name the store does not know leaves this life without a match, while the other two
    // lives can still be found.
    SetCell(Lives(), 2, "first_name", TValue("Zelda"));
    // A quote from another computer: the row names that store's client.
    SetCell(Lives(), 2, "GUID", TValue("{00000000-0000-0000-0000-000000000001}"));
    EXPECT_TRUE(Bridge::MergeCRMwithExistingLumoraDataEntity(quote_));

    const int before = StoreCount();
    Bridge::ImportUserIntoCRMFromLumoraDataEntity(quote_);
    // Just one client more: the lives already known must be linked and not created a second time.
    EXPECT_EQ(StoreCount(), before + 1);
    // The record is set again before reading, since the getters depend on the current life and the
    // import goes through the rows.
    Lives().First();
    Lives().SetRecNo(2);
    const std::int64_t created = quote_.LifeAssuredCRMClientID();
    EXPECT_GT(created, 0);
    // The look-up returns the new client alone, so it was stored with the name and date from the
    // quote and exists once.
    EXPECT_EQ(TCRMUser::DoesCRMUserExists("Zelda", "Sample", quote_.LifeAssuredDateOfBirth(), ""),
              TCRMIDArray{created});
    // A second merge has nothing left to import, which shows that the link was written back into
    // the quote.
    EXPECT_FALSE(Bridge::MergeCRMwithExistingLumoraDataEntity(quote_));
}

TEST_F(CRMBridgeTest, ChildrenAndUnreadableAgesNeverShowInTheDifferences) {
    SampleQuoteWithKnownLives();
    AgreeWithTheStore();
    struct Case {
        TValue Age;
        bool Listed;
    };
    // The limit lies between 15 and 16: a life below 16 is left out, from 16 on it is listed. A
    // row with no age at all is listed as well, so a missing age does not count as a child's.
    const Case cases[] = {{TValue(15), false}, {TValue(16), true}, {TValue::Null(), true}, {TValue(9), false}};
    for (const Case& c : cases) {
        SetCell(Lives(), 1, "age_next_birthday", c.Age);
        SetCell(Lives(), 1, "surname", TValue("Changed"));
        Lives().First();
        // The current life is set to the third while the change is in the first. If the comparison
        // left its own position behind, the number read afterwards would differ.
        Lives().SetRecNo(3);
        const std::string current = quote_.LifeAssuredSeqNo();
        TStringList log;
        Bridge::GetCRMAndDataEntityDifferencesList(quote_, log);
        // The age is changed along with the surname, yet only SURNAME is expected.
        EXPECT_EQ(Lines(log), c.Listed ? std::vector<std::string>{"SURNAME"} : std::vector<std::string>{})
            << c.Age.AsString();
        EXPECT_EQ(quote_.LifeAssuredSeqNo(), current) << "the current life is put back";
    }
}

TEST_F(CRMBridgeTest, RecordingOnlyFillsTheLogAndChangesNothing) {
    SampleQuoteWithKnownLives();
    AgreeWithTheStore();
    SetCell(Lives(), 2, "surname", TValue("Quote side"));
    // Taken after the test's own change, so a different stamp later could only come from the call
    // that is meant to record and not write.
    const std::uint64_t stamp = quote_.ContentStamp();
    TStringList log;
    Bridge::SyncCRMUserToLifeAssureds(quote_, &log, true);
    EXPECT_EQ(Lines(log), std::vector<std::string>{"SURNAME"});
    EXPECT_EQ(quote_.ContentStamp(), stamp);
    EXPECT_EQ(Column(Lives(), "surname"), "Sample,Quote side,Sample");

    // Written, the row takes the store's value and the store keeps it.
    log.Clear();
    // The same call with writing allowed. The store wins: "Quote side" is replaced in the quote,
    // and the client in the store stays as it was.
    Bridge::SyncCRMUserToLifeAssureds(quote_, &log, false);
    EXPECT_EQ(Column(Lives(), "surname"), "Sample,Sample,Sample");
    EXPECT_EQ(Lives().TotalRowCount(), 3);
    EXPECT_EQ(StoredSurname(known_[1]), "Sample");
}

TEST_F(CRMBridgeTest, ANegativeApplicantIdLeavesEveryRowAlone) {
    SampleQuoteWithKnownLives();
    // Links the lives first. An unlinked life would stay unchanged anyway and prove nothing about
    // the applicant's number.
    EXPECT_FALSE(Bridge::MergeCRMwithExistingLumoraDataEntity(quote_));
    Bridge::AddCRMUserToApplicant(&quote_, AddPerson("Anna", "Venter", EncodeDate(1970, 1, 2)));
    SetCell(Lives(), 1, "surname", TValue("Quote side"));
    SetCell(Applicants(), 1, "surname", TValue("Quote side"));
    // A number below 0 on the applicant stops both refreshes, that of the lives too, although they
    // are linked and one of them differs from the store. Nothing is logged either.
    SetCell(Applicants(), 1, "CRMCLIENTID", TValue(-1));
    TStringList log;
    Bridge::SyncCRMUserToLifeAssureds(quote_, &log, false);
    Bridge::SyncCRMUserToApplicant(quote_, &log, false);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(Column(Lives(), "surname"), "Quote side,Sample,Sample");
    EXPECT_EQ(Column(Applicants(), "surname"), "Quote side");
}

TEST_F(CRMBridgeTest, TheQuotesValuesGoBackIntoTheirClientsOnly) {
    SampleQuoteWithKnownLives();
    EXPECT_FALSE(Bridge::MergeCRMwithExistingLumoraDataEntity(quote_));
    // This time the quote is the source: the third life's new surname has to reach its client,
    // while the first client keeps "Sample".
    SetCell(Lives(), 3, "surname", TValue("Smit"));
    // A life of no client adds no unnamed client to the store.
    vx::testing::AppendQuoteRow(quote_, TQuoteTable::LifeAssureds, {{"seq_no", "9"}, {"first_name", "Nobody"}});
    // One added life has no client number and this one has 0. Both mean that there is no client,
    // so neither may create a row in the store.
    vx::testing::AppendQuoteRow(quote_, TQuoteTable::LifeAssureds,
                                {{"seq_no", "10"}, {"first_name", "Zero"}, {"CRMCLIENTID", 0LL}});
    const int before = StoreCount();
    Bridge::SyncDataEntityToCRM(quote_);
    EXPECT_EQ(StoreCount(), before);
    EXPECT_EQ(StoredSurname(known_[2]), "Smit");
    EXPECT_EQ(StoredSurname(known_[0]), "Sample");
    // Nor does the refresh add a row for it.
    Bridge::SyncCRMUserToLifeAssureds(quote_, nullptr, false);
    // Three sample lives and the two added ones, with none doubled or dropped.
    EXPECT_EQ(Lives().TotalRowCount(), 5);
}

}  // namespace
}  // namespace vx
