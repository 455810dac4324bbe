/*
 * Exercises the client class against a real SQLite store. Setters change values held in the
 * object, Save writes them to its row in table CRM, and getters on an object that has just a
 * number and a GUID load the row on demand. The tests therefore read back through a second object
 * or with raw SQL, so that cached values cannot hide a failed write. Several tests expect exact
 * client numbers and row counts, which needs a store without rows at the start.
 */
#include <gtest/gtest.h>

#include "crmtestsupport.h"
#include "platform/datetime.h"

namespace vx {
namespace {

using vx::testing::CRMStoreTest;

// Property indexes run from 0 to 51; a lookup outside that range gives null instead of reading
// past the table.
TEST(CRMAttributes, DescriptorTableAsDeclared) {
    EXPECT_EQ(FindCRMAttribute(-1), nullptr);
    EXPECT_EQ(FindCRMAttribute(52), nullptr);
    struct Case {
        int index;
        const char* name;
        const char* column;
        TCRMPropKind kind;
        int maxLen;
        const char* defaultValue;
        const char* quoteColumn;
        bool legalEntityOnly;
    } cases[] = {
        {0, "Title", "Title", TCRMPropKind::Integer, 0, "", "TITLE", false},
        {4, "DateOfBirth", "DateOfBirth", TCRMPropKind::DateTime, 0, "", "DATE_OF_BIRTH", false},
        {5, "Gender", "Gender", TCRMPropKind::Character, 255, "M", "GENDER", false},
        {31, "IsLegalEntity", "IsLegalEntity", TCRMPropKind::Boolean, 0, "0", "LEGAL_ENTITY", false},
        {32, "LegalEntityName", "Firstname", TCRMPropKind::Text, 255, "", "FIRST_NAME", false},
        {34, "LegalEntityRegNumber", "LegalEntityRegNumber", TCRMPropKind::Text, 255, "", "ID", true},
        {35, "LegalEntityContactPerson", "LegalEntityContactPerson", TCRMPropKind::Text, 255, "",
         "TMP_LEGAL_ENTITY_CONTACTPERSON", true},
        {42, "PostalAddressCode", "PostalAddressCode", TCRMPropKind::Text, 10, "", "POSTAL_ADDRESS_CODE", false},
        {49, "Height", "Height", TCRMPropKind::Double, 0, "0", "HEIGHT", false},
        {51, "IDType", "IDType", TCRMPropKind::Text, 32, "", "ID_TYPE", false},
    };
    for (const Case& c : cases) {
        const CRMAttribute* a = FindCRMAttribute(c.index);
        ASSERT_NE(a, nullptr) << c.index;
        EXPECT_EQ(a->Name, c.name);
        EXPECT_EQ(a->FieldName, c.column);
        EXPECT_EQ(a->Kind, c.kind) << c.name;
        EXPECT_EQ(a->MaxLen, c.maxLen) << c.name;
        EXPECT_EQ(a->DefaultValue, c.defaultValue) << c.name;
        EXPECT_EQ(a->LumoraDataField, c.quoteColumn) << c.name;
        EXPECT_EQ(a->LegalEntityOnly, c.legalEntityOnly) << c.name;
    }
    // Array positions are not property indexes: position 0 holds the GUID, while
    // FindCRMAttribute(0) is Title.
    EXPECT_EQ(kCRMAttributes[0].Name, "GUID");
    EXPECT_EQ(kCRMAttributes[1].LumoraDataField, "CRMCLIENTID");
    // The column search ignores case. Firstname serves two properties, indexes 1 and 32
    // (LegalEntityName), and the search gives the lower one.
    EXPECT_EQ(FindCRMColumn("firstname")->Index, 1);
}

class CRMUserTest : public CRMStoreTest {
protected:
    // Mount needs the folders and the engine module that the base set-up prepares, so it comes
    // second. If an assertion in Mount fails, the test body is skipped.
    void SetUp() override {
        CRMStoreTest::SetUp();
        Mount();
    }
    // A saved client loaded afresh, so that every read comes from the row.
    std::unique_ptr<TCRMUser> Reload(const TCRMUser& saved) {
        auto u = std::make_unique<TCRMUser>();
        u->SetCRMID(saved.CRMID());
        u->SetGUID(saved.GUID());
        return u;
    }
};

TEST_F(CRMUserTest, PropertyRules) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetSurname("  van der Merwe  ");
    EXPECT_EQ(u->Surname(), "van der Merwe");
    EXPECT_TRUE(u->Changed());
    ASSERT_NO_THROW(u->Save());
    // The blank is trimmed before the comparison, which leaves the value already held.
    u->SetSurname("van der Merwe ");
    EXPECT_FALSE(u->Changed()) << "an equal value is no change";

    // Text over the property's limit is cut, not refused: 60 letters become 50.
    const std::string sixty(60, 'x');
    u->SetPostalAddress2(sixty);
    EXPECT_EQ(u->PostalAddress2(), std::string(50, 'x'));
    // Lengths count letters: "é" is two bytes and one letter.
    std::string accented;
    // The limit is 10 letters. Twelve of these are 24 bytes, and the ten that stay take 20; a cut
    // at 10 bytes would keep just five.
    for (int i = 0; i < 12; ++i) accented += "é";
    u->SetPostalAddressCode(accented);
    EXPECT_EQ(u->PostalAddressCode(), accented.substr(0, 20));

    // Empty stored texts: the defaults.
    EXPECT_EQ(u->Gender(), 'M');
    // Defaults differ per property: Height falls back to 0 from its table entry, while Title reads
    // as -1, the value for no number.
    EXPECT_EQ(u->Height(), 0);
    EXPECT_EQ(u->Movemint(), "8100");
    EXPECT_EQ(u->FitnessLevel(), "5100");
    EXPECT_FALSE(u->IsLegalEntity());
    EXPECT_EQ(u->Title(), -1);
    EXPECT_EQ(u->MonthlyIncome(), 0);
    EXPECT_EQ(u->DateOfBirth(), 0);
    ASSERT_NO_THROW(u->Save());
    // SQLite lets a numeric column hold text that is no number. Such a row must read as -1,
    // without an exception. The reload is needed because u still answers from its own cache.
    Store().ExecSQL("UPDATE CRM SET Title = 'Mister', Weight = 'heavy'");
    std::unique_ptr<TCRMUser> r = Reload(*u);
    EXPECT_EQ(r->Title(), -1);
    EXPECT_EQ(r->Weight(), -1);
    EXPECT_EQ(r->PostalAddress2(), std::string(50, 'x'));
}

TEST_F(CRMUserTest, EveryKindRoundTripsThroughTheStore) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetTitle(2);
    u->SetFirstname("Zanele");
    u->SetDateOfBirth(EncodeDate(1990, 12, 31));
    u->SetGender('F');
    u->SetMonthlyIncome(25432.75);
    u->SetWorkAdmin(0.125);
    u->SetIsLegalEntity(true);
    u->SetKSTIDriver(0);
    u->SetEMail("zanele@example.com");
    ASSERT_NO_THROW(u->Save());
    std::unique_ptr<TCRMUser> r = Reload(*u);
    EXPECT_EQ(r->Title(), 2);
    EXPECT_EQ(r->Firstname(), "Zanele");
    EXPECT_EQ(r->LegalEntityName(), "Zanele");  // the same column
    EXPECT_EQ(r->DateOfBirth(), EncodeDate(1990, 12, 31));
    EXPECT_EQ(r->Gender(), 'F');
    EXPECT_EQ(r->MonthlyIncome(), 25432.75);
    EXPECT_EQ(r->WorkAdmin(), 0.125);
    EXPECT_TRUE(r->IsLegalEntity());
    EXPECT_EQ(r->KSTIDriver(), 0);
    EXPECT_EQ(r->EMail(), "zanele@example.com");
    // The storage classes are joined into one text, in the order of the columns. typeof gives the
    // word null for Education, which was not set, so the joined text itself is not NULL.
    EXPECT_EQ(Scalar("select typeof(Title) || typeof(MonthlyIncome) || typeof(DateOfBirth) || typeof(IsLegalEntity) "
                     "|| typeof(Education) from CRM"),
              "integerrealintegerintegernull");
    // Dates are stored as a whole day count from 30 December 1899; 31 December 1990 is day 33238.
    EXPECT_EQ(Scalar("select quote(DateOfBirth) from CRM"), "33238");
}

TEST_F(CRMUserTest, TypedValuesByIndexAndTheCacheText) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetFloatValue(TCRMProp::Height, 1.85);
    EXPECT_EQ(u->GetPropertyValue(TCRMProp::Height), "1,85");  // the process-wide format
    u->SetIntegerValue(TCRMProp::Occupation, 312);
    EXPECT_EQ(u->GetPropertyValue(TCRMProp::Occupation), "312");
    u->SetBooleanValue(TCRMProp::IsLegalEntity, true);
    EXPECT_EQ(u->GetPropertyValue(TCRMProp::IsLegalEntity), "1");
    u->SetPropertyValue(TCRMProp::IsLegalEntity, TValue("True"));
    EXPECT_TRUE(u->IsLegalEntity());
    u->SetDateTimeValue(TCRMProp::DateOfBirth, 0);
    EXPECT_EQ(u->GetPropertyValue(TCRMProp::DateOfBirth), "");
    // Index 99 lies past the last property, 51: the raw read gives no value, the write is dropped,
    // and the typed reads give their absent values.
    EXPECT_EQ(u->GetPropertyValue(99), std::nullopt);
    u->SetPropertyValue(99, TValue("ignored"));
    EXPECT_EQ(u->GetStringValue(99), "");
    EXPECT_EQ(u->GetIntegerValue(99), -1);
    EXPECT_EQ(u->GetFloatValue(99), -1);
    EXPECT_EQ(u->GetCharValue(99), ' ');
}

TEST_F(CRMUserTest, AbsentValuesWhenTheRowCannotBeRead) {
    TCRMUser::FinalizeCRMDBStore();
    TCRMUser u;
    u.SetGUID("{NONE}");
    EXPECT_EQ(u.Surname(), "");
    EXPECT_EQ(u.Title(), -1);
    // A new client has Height 0 and Gender M from the defaults. A row that cannot be read gives -1
    // and a blank instead, so a caller can tell the two cases apart.
    EXPECT_EQ(u.Height(), -1);
    EXPECT_EQ(u.DateOfBirth(), 0);
    EXPECT_EQ(u.Gender(), ' ');
    EXPECT_FALSE(u.IsLegalEntity());
    EXPECT_NE(LogText().find("Exception(TCRMUser.LoadCachedValues) Database not connected."), std::string::npos);
}

TEST_F(CRMUserTest, ANewClientDroppedAtOnceWritesNoRow) {
    { std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser(); }
    EXPECT_EQ(Scalar("select count(*) from CRM"), "0");
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetCellNumber("082 555 1234");
    ASSERT_NO_THROW(u->Save());
    EXPECT_FALSE(u->Changed());
    // In SQL a NULL operand makes the whole || result NULL, so the match also shows that all three
    // columns are filled.
    EXPECT_EQ(Scalar("select CRMID || GUID || CellNumber from CRM"),
              std::to_string(u->CRMID()) + u->GUID() + "082 555 1234");
    EXPECT_EQ(u->CRMID(), 2);  // the dropped one had number 1
}

TEST_F(CRMUserTest, AnEmptyBirthDateIsStoredAsNull) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetSurname("Nel");
    ASSERT_NO_THROW(u->Save());
    // No date is written as NULL, not as day 0, both when the row is inserted and when the last
    // update below takes a stored date away.
    EXPECT_EQ(Scalar("select quote(DateOfBirth) from CRM"), "NULL");
    u->SetDateOfBirth(EncodeDate(2001, 2, 3));
    ASSERT_NO_THROW(u->Save());
    EXPECT_EQ(Scalar("select quote(DateOfBirth) from CRM"), "36925");
    u->SetDateOfBirth(0);
    ASSERT_NO_THROW(u->Save());
    EXPECT_EQ(Scalar("select quote(DateOfBirth) from CRM"), "NULL");
}

TEST_F(CRMUserTest, AFailedSaveIsReportedAndTheClientStaysChanged) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    u->SetSurname("Before");
    ASSERT_NO_THROW(u->Save());
    // The row exists by now, so the next Save is an UPDATE, which the trigger aborts with a known
    // message.
    Store().ExecSQL("CREATE TRIGGER refuse BEFORE UPDATE ON CRM BEGIN SELECT RAISE(ABORT, 'store refused'); END;");
    u->SetSurname("After");
    try {
        u->Save();
        ADD_FAILURE() << "a refused write raises";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "store refused");
    }
    // The flag must survive the failure: it lets the later Save write the same edit without
    // setting it again.
    EXPECT_TRUE(u->Changed());
    EXPECT_EQ(Scalar("select Surname from CRM"), "Before");
    EXPECT_NE(LogText().find("Exception(TCRMUser.UpdateUserToDB) store refused"), std::string::npos);
    Store().ExecSQL("DROP TRIGGER refuse");
    EXPECT_NO_THROW(u->Save());
    EXPECT_FALSE(u->Changed());
    EXPECT_EQ(Scalar("select Surname from CRM"), "After");

    // A client without a GUID cannot be written: that is a failure too.
    TCRMUser nameless;
    // The plain constructor assigns no GUID, unlike CreateNewUser.
    nameless.SetSurname("Nobody");
    EXPECT_THROW(nameless.Save(), Exception);
    EXPECT_TRUE(nameless.Changed());
    EXPECT_NE(LogText().find("Exception(TCRMUser.UpdateUserToDB) The client has no GUID."), std::string::npos);
    // Dropping a changed client says so in the log.
}

TEST_F(CRMUserTest, DroppingUnsavedChangesIsLogged) {
    {
        // The inner block ends the client's life with an unsaved surname. The destructor reports
        // the loss but does not save, as the row count below shows.
        std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
        u->SetSurname("Lost");
    }
    EXPECT_EQ(Scalar("select count(*) from CRM"), "0");
    EXPECT_NE(LogText().find("the changes of client 1 were not saved"), std::string::npos);
}

TEST_F(CRMUserTest, ChangingNumberOrGuidReadsTheOtherRow) {
    std::unique_ptr<TCRMUser> a = TCRMUser::CreateNewUser();
    a->SetSurname("Alpha");
    ASSERT_NO_THROW(a->Save());
    std::unique_ptr<TCRMUser> b = TCRMUser::CreateNewUser();
    b->SetSurname("Beta");
    ASSERT_NO_THROW(b->Save());

    TCRMUser u;
    u.SetCRMID(a->CRMID());
    u.SetGUID(a->GUID());
    EXPECT_EQ(u.Surname(), "Alpha");
    // The row is changed behind the object's back, so Alpha now means the cache answered and
    // Alpha2 means the row was read.
    Store().ExecSQL("UPDATE CRM SET Surname = 'Alpha2' WHERE CRMID = " + std::to_string(a->CRMID()));
    u.SetGUID(a->GUID());  // the same values keep the cache
    u.SetCRMID(a->CRMID());
    EXPECT_EQ(u.Surname(), "Alpha");
    u.SetCRMID(a->CRMID() + 100);  // another number empties it; the GUID picks the row
    EXPECT_EQ(u.Surname(), "Alpha2");
    u.SetGUID(b->GUID());  // so does another GUID
    EXPECT_EQ(u.Surname(), "Beta");
}

TEST_F(CRMUserTest, ANumberTakenMeanwhileIsReplacedAtTheInsert) {
    std::unique_ptr<TCRMUser> u = TCRMUser::CreateNewUser();
    // The number is given out at creation, not at the insert, which leaves a gap in which another
    // writer can take it.
    ASSERT_EQ(u->CRMID(), 1);
    // Another process adds client 1 before this one is saved.
    Store().ExecSQL("INSERT INTO CRM (CRMID, GUID, Surname) VALUES (1, '{THEIRS}', 'Theirs')");
    u->SetSurname("Ours");
    ASSERT_NO_THROW(u->Save());
    EXPECT_EQ(u->CRMID(), 2);
    EXPECT_EQ(Scalar("select group_concat(CRMID || Surname) from (select * from CRM order by CRMID)"), "1Theirs,2Ours");
    // Saved again, it stays in its row.
    u->SetSurname("Ours again");
    ASSERT_NO_THROW(u->Save());
    EXPECT_EQ(Scalar("select group_concat(CRMID || Surname) from (select * from CRM order by CRMID)"),
              "1Theirs,2Ours again");
}

TEST_F(CRMUserTest, ARowFoundByGuidKeepsItsNumberWhenTheClientHasNone) {
    Store().ExecSQL("INSERT INTO CRM (CRMID, GUID, Surname) VALUES (17, '{G17}', 'Old')");
    // No number is set. Save finds the row by GUID, updates it and takes over its number 17
    // instead of inserting a second row.
    TCRMUser u;
    u.SetGUID("{G17}");
    u.SetSurname("New");
    ASSERT_NO_THROW(u.Save());
    EXPECT_EQ(u.CRMID(), 17);
    EXPECT_EQ(Scalar("select CRMID || Surname from CRM"), "17New");
}

}  // namespace
}  // namespace vx
