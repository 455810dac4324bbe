// Life cycle of the quote model: a new quote, a loaded quote, a second
// initialisation, first-time defaults, release, and the structure source.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/clock.h"
#include "foundation/directories.h"
#include "foundation/initialize.h"
#include "platform/inifile.h"
#include "platform/sqlite.h"
#include "quotemodel/doccode.h"
#include "quotemodel/testing/quotetesting.h"

namespace vx {
namespace {

using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;

// Runs a quote entity through InitializeDAO, loading, transactions and CleanupAndFreeDAO, and
// checks the rows, defaults and document codes each step leaves behind. An empty name starts a new
// quote and draws a number from the counter file. A quote file goes to the file-store double
// instead, whose TableLoader appends the rows a real file would bring. Code that must survive
// repeated use is run twice on one entity. The structure tests at the end build their own
// environment, because they need a changed application database or none.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { ApplyCountry(0); }
    // The country set by ApplyCountry outlives the entity, and one test switches it to 1.
    // Resetting it here keeps that from leaking into whichever test runs next.
    void TearDown() override { ApplyCountry(0); }
    TQuoteTestEnvironment env_;
};

// A quote file for the file-store double: [METADATA] INITYPE and store sections.
std::string WriteQuoteFile(const std::string& fileName, const std::string& extra) {
    TMemIniFile ini;
    // The extra text follows the METADATA section directly, so it has to open with a section
    // header of its own, or its keys would land under METADATA.
    ini.SetText("[METADATA]\r\nINITYPE=1\r\n" + extra);
    ini.SaveToFile(fileName);
    return fileName;
}

// Gives the same moment on every call, so time stamps can be compared for equality.
struct TFixedClock : IClock {
    TDateTime At;
    explicit TFixedClock(TDateTime at) : At(at) {}
    TDateTime Now() const override { return At; }
};

// The one document code must reach three tables: DOC, Quote and the quote_code of LMRQuote.
// Single-row tables start with their defaults filled in, the others start empty.
TEST_F(LifecycleTest, NewQuoteRowsDefaultsAndDocumentCode) {
    const TFixedClock clock(EncodeDateTime(2026, 3, 14, 15, 9, 26, 0));
    // The clock is handed over by address and is a local of this test, so it is cleared again as
    // soon as initialisation has taken its stamps.
    SetClock(&clock);
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    SetClock(nullptr);
    EXPECT_EQ(q.Code(), "0000000001");  // no doccode.ini yet
    EXPECT_EQ(q.TypeId(), "quote.rsk.lumora");
    EXPECT_EQ(q.DocType(), "Quote");
    EXPECT_EQ(q.IsVisible(), "T");
    TMemTable& doc = q.Table(TQuoteTable::DOC)->ClientDataSet();
    EXPECT_EQ(doc.RecordCount(), 1);
    EXPECT_EQ(doc.FieldByName("IS_TEMPLATE").AsString(), "F");
    EXPECT_EQ(doc.FieldByName("READ_ONLY").AsString(), "F");
    EXPECT_EQ(doc.FieldByName("VIA_ZAZIZOVIZ").AsString(), "F");
    EXPECT_EQ(doc.FieldByName("ZAZIZOVIZ_REQUIRE_VALIDATION").AsString(), "F");
    EXPECT_FALSE(q.IsTemplate());
    // The creation stamp keeps its time of day: 15:09:26 is part of the compared value, in
    // CREATE_DATE as well as CREATE_TIME.
    EXPECT_EQ(q.CreateDate(), clock.At);
    EXPECT_EQ(doc.FieldByName("CREATE_TIME").AsDateTime(), clock.At);

    TMemTable& quote = q.Table(TQuoteTable::Quote)->ClientDataSet();
    EXPECT_EQ(quote.RecordCount(), 1);
    EXPECT_EQ(quote.FieldByName("code").AsString(), "0000000001");
    EXPECT_EQ(q.ProductRangeCode(), "LNR");
    EXPECT_EQ(quote.FieldByName("requirement_code").AsString(), "RSK");
    EXPECT_EQ(q.ApplicationSource(), "NORM");

    EXPECT_EQ(q.Table(TQuoteTable::LMRQuote)->ClientDataSet().RecordCount(), 1);
    EXPECT_EQ(q.LmrQuoteFrequency(), "M");
    EXPECT_EQ(q.SpecialQuote(), "No");
    EXPECT_EQ(q.PolicyConforming(), "No");
    // Unlike the creation stamp, this is the bare date, with the time of day cut off.
    EXPECT_EQ(q.InceptionDate(), EncodeDate(2026, 3, 14));
    EXPECT_EQ(q.Table(TQuoteTable::LMRQuote)->ClientDataSet().FieldByName("quote_code").AsString(), "0000000001");
    EXPECT_EQ(q.TotalKSTIGuaranteeDiscount(), 0.0);
    // Reading 0.0 does not show that anything was stored, so the column itself is checked: the
    // default must be a real zero, not a null.
    EXPECT_FALSE(q.Table(TQuoteTable::LMRQuote)->ClientDataSet().FieldByName("TOTAL_KSTI_GUARANTEED_DISCOUNT").IsNull());

    for (TQuoteTable t : {TQuoteTable::Applicants, TQuoteTable::LifeRole, TQuoteTable::LifeAssureds,
                          TQuoteTable::Benefits, TQuoteTable::RiderBenefits})
        EXPECT_EQ(q.DataSetOf(t)->RecordCount(), 0);
    // Filling in defaults is not an edit, so a fresh quote must not ask to be saved.
    EXPECT_FALSE(q.Changed());
    EXPECT_EQ(q.StartPremium(), 0.0);
    EXPECT_EQ(env_.QuoteFileStore.IsQuoteCalls, 0);  // the marker is no file
}

// The file holds the last number handed out, not the next one: 41 gives 42, and 42 is written
// back. Initialising the same entity again draws another number, 43.
TEST_F(LifecycleTest, DocumentCounterRaisesTheStoredNumber) {
    const std::string folder = Folders().sDBPath;
    TMemIniFile ini(PathJoin(folder, kDocCodeFileName));
    ini.WriteInteger("DOCCODE", "REFNO", 41);
    // TMemIniFile works in memory. Without this call the counter would not reach the disk, where
    // InitializeDAO looks for it.
    ini.UpdateFile();
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    EXPECT_EQ(q.Code(), "0000000042");
    EXPECT_EQ(TMemIniFile(PathJoin(folder, kDocCodeFileName)).ReadInteger("DOCCODE", "REFNO", 0), 42);
    q.InitializeDAO("");
    EXPECT_EQ(q.Code(), "0000000043");
    // Ten digits is a minimum width, not a limit: an eleven-digit number is kept whole, since
    // cutting it could repeat an earlier code.
    EXPECT_EQ(DocumentCodeText(12345678901LL), "12345678901");
}

TEST_F(LifecycleTest, ACounterThatCannotBeWrittenFailsTheNewQuote) {
    TKDesignerQuoteDataEntity q;
    // The parent folder does not exist, so writing the counter fails. The new quote must then fail
    // too, because a code that was not recorded could be given out a second time.
    q.SetDocCodeFolder(env_.Dir().File("no-such-folder/below"));
    EXPECT_THROW(q.InitializeDAO(""), Exception);
    EXPECT_NE(env_.LogText().find("Exception(GenerateDOCCode -> INI.UpdateFile)"), std::string::npos);
    // A counter at its largest value hands out nothing either.
    TMemIniFile ini(PathJoin(Folders().sDBPath, kDocCodeFileName));
    // This is the largest signed 32-bit integer. Adding one would overflow, so the call raises
    // instead of wrapping round to a negative number.
    ini.WriteInteger("DOCCODE", "REFNO", 2147483647);
    ini.UpdateFile();
    EXPECT_THROW(NextDocumentCode(Folders().sDBPath), Exception);
}

// A counter that cannot be read would start over at 1 and hand out codes again.
TEST_F(LifecycleTest, AnUnreadableCounterHandsOutNothing) {
    // A number with trailing text, a negative number and plain text: each one must be refused, not
    // read as far as it goes or taken as zero.
    for (const char* stored : {"12x", "-5", "abc"}) {
        SCOPED_TRACE(stored);
        TMemIniFile ini(PathJoin(Folders().sDBPath, kDocCodeFileName));
        ini.WriteString("DOCCODE", "REFNO", stored);
        ini.UpdateFile();
        EXPECT_THROW(NextDocumentCode(Folders().sDBPath), Exception);
        // The refused value is still in the file, so nobody loses the evidence and the next call
        // is refused as well.
        EXPECT_EQ(TMemIniFile(PathJoin(Folders().sDBPath, kDocCodeFileName)).ReadString("DOCCODE", "REFNO", ""), stored);
    }
    TMemIniFile ini(PathJoin(Folders().sDBPath, kDocCodeFileName));
    // Blanks around a valid number do no harm: 7 is read and 8 handed out.
    ini.WriteString("DOCCODE", "REFNO", " 7 ");
    ini.UpdateFile();
    EXPECT_EQ(NextDocumentCode(Folders().sDBPath), "0000000008");
    // One that is there but cannot be read is no missing counter.
    const std::string blocked = env_.Dir().File("blocked");
    // A folder with the counter's name makes the path exist without being readable as a file, on
    // any platform and without touching permissions.
    std::filesystem::create_directories(PathJoin(blocked, kDocCodeFileName));
    // EXPECT_THROW would accept any failure, a later write error included. The message is
    // inspected to make sure that reading was what failed.
    try {
        NextDocumentCode(blocked);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
    }
}

// Every kind of content is filled first: table rows, key-value stores, the four lists of valid
// combinations, frequencies and tax statuses. Anything the second InitializeDAO overlooks would
// show up as data of the old quote inside the new one.
TEST_F(LifecycleTest, SecondInitializeEmptiesEverythingAndKeepsTheTables) {
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    BuildQuoteFixture(q, {2, 2, 2, true, 1, 1, 1});
    for (const auto& s : kQuoteStores) q.Store(s.Store)->SetValues("KEY", "VALUE");
    q.ValidMainBenefits()->AddItem("A", "B", "C", "D", "E", "F", "G", "H");
    q.ValidRiderBenefits()->AddItem("A", "B", "C", "D", "E", "F", "G", "H");
    q.ValidRiderToRider()->AddItem("A", "C");
    q.ValidProductToProduct()->AddItem("A", "C");
    q.FrequencyList()->Add("M");
    q.TaxStatuses()->Add("N");
    // Addresses taken before the second call. They must still be right afterwards, since whoever
    // holds a table or dataset would otherwise be left with a dangling pointer.
    auto* benefitsBefore = q.Table(TQuoteTable::Benefits);
    const TDataSet* lifeRoleTable = &q.Table(TQuoteTable::LifeRole)->ClientDataSet();

    q.InitializeDAO("");
    EXPECT_EQ(q.Table(TQuoteTable::Benefits), benefitsBefore);
    EXPECT_EQ(&q.Table(TQuoteTable::LifeRole)->ClientDataSet(), lifeRoleTable);
    EXPECT_EQ(q.Table(TQuoteTable::LifeRole), q.Table(TQuoteTable::LifeRole));
    EXPECT_EQ(q.Datasets()->Count(), 12);
    for (const auto& spec : kQuoteTables) {
        // Single-row tables get their one default row back and the others end up empty.
        const int expected = IsSingleRowQuoteTable(spec.Table) ? 1 : 0;
        EXPECT_EQ(q.DataSetOf(spec.Table)->RecordCount(), expected) << spec.TableName;
        // RecordCount follows the current selection, so rows belonging to another life could hide
        // behind it. The total makes sure those are gone too.
        EXPECT_EQ(q.DataSetOf(spec.Table)->TotalRowCount(), expected) << spec.TableName;
    }
    for (const auto& s : kQuoteStores) EXPECT_EQ(q.Store(s.Store)->Count(), 0) << s.Member;
    EXPECT_EQ(q.ValidMainBenefits()->Count(), 0);
    EXPECT_EQ(q.ValidRiderBenefits()->Count(), 0);
    EXPECT_EQ(q.ValidRiderToRider()->Count(), 0);
    EXPECT_EQ(q.ValidProductToProduct()->Count(), 0);
    EXPECT_EQ(q.FrequencyList()->Count(), 0);
    EXPECT_EQ(q.TaxStatuses()->Count(), 0);
}

// Before initialisation the dataset list exists but is empty, and Table returns null. Afterwards
// each entry of kQuoteTables must be reachable by its name and by its enum value, and both ways
// must lead to the same dataset.
TEST_F(LifecycleTest, DatasetsResolveTheNamesOfThePropertyTable) {
    TKDesignerQuoteDataEntity q;
    EXPECT_EQ(q.Datasets()->Count(), 0);
    EXPECT_EQ(q.Table(TQuoteTable::Benefits), nullptr);
    q.InitializeDAO("");
    ASSERT_EQ(q.Datasets()->Count(), 12);
    for (const auto& spec : kQuoteTables) {
        EXPECT_EQ(q.Datasets()->Find(spec.TableName), q.DataSetOf(spec.Table)) << spec.TableName;
        EXPECT_EQ(q.Table(spec.Table)->NodeName(), spec.NodeName);
        EXPECT_EQ(q.Table(spec.Table)->TableName(), spec.TableName);
    }
    EXPECT_EQ(q.Datasets()->Find("benefits"), q.DataSetOf(TQuoteTable::Benefits));  // names ignore case
    // An unknown name gives null, not an exception, so callers have to check the result.
    EXPECT_EQ(q.Datasets()->Find("Nothing"), nullptr);
}

// A loaded quote keeps its own code and takes its flags and stores from the file's sections. The
// same entity is then given a plain ini file, which must leave nothing of the loaded quote behind.
TEST_F(LifecycleTest, LoadedQuoteThroughTheFileStore) {
    const std::string file = WriteQuoteFile(env_.Dir().File("q1.ini"),
                                            "[FULL_APPLICATION]\r\n3_rbSection2ID=TRUE\r\n"
                                            "[PREMIUM_PAYER]\r\nBANK_NAME=Bank\r\n"
                                            "[FASTTRACK]\r\nISFASTTRACK=1\r\n");
    // Stands in for the file store's reading of the tables. It runs inside InitializeDAO, when the
    // tables exist and are ready to take rows.
    env_.QuoteFileStore.TableLoader = [](const std::string&, TKDesignerQuoteDataEntity& q) {
        testing::AppendQuoteRow(q, TQuoteTable::LMRQuote,
                                {{"special_quote", "Yes"}, {"TOTAL_MONTHLY_PREMIUM", 512.75}, {"FREQUENCY", "M"}});
        testing::AppendQuoteRow(q, TQuoteTable::DOC, {{"DOC_CODE", "0000000777"}});
        testing::AppendQuoteRow(q, TQuoteTable::Quote, {{"code", "0000000777"}});
        for (const char* seq : {"1", "2"}) {
            testing::AppendQuoteRow(q, TQuoteTable::LifeAssureds, {{"seq_no", seq}});
            testing::AppendQuoteRow(q, TQuoteTable::LifeRole, {{"CLIENT_ROLE", "1"}, {"QUOTE_CLIENT_SEQ_NO", seq}});
        }
        testing::AppendQuoteRow(q, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"}, {"seq_no", "1"}});
        testing::AppendQuoteRow(q, TQuoteTable::Benefits, {{"life_assured_seq_no", "2"}, {"seq_no", "2"}});
    };
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO(file);
    EXPECT_EQ(env_.QuoteFileStore.Loads, 1);
    EXPECT_EQ(q.Code(), "0000000777");  // no new code for a loaded quote
    // The counter is not touched at all: the file is not even created.
    EXPECT_FALSE(std::filesystem::exists(PathJoin(Folders().sDBPath, kDocCodeFileName)));
    // The loader stored Yes, yet No is what the quote reports once initialisation has finished.
    EXPECT_EQ(q.SpecialQuote(), "No");
    // The starting premium is the total monthly premium as it was loaded, 512.75.
    EXPECT_DOUBLE_EQ(q.StartPremium(), 512.75);
    EXPECT_TRUE(q.IsFastTrack());
    // The store and its section have different names: [PREMIUM_PAYER] fills PremiumPayerDetails.
    EXPECT_EQ(q.Store(TQuoteStore::PremiumPayerDetails)->Values("BANK_NAME"), "Bank");
    EXPECT_FALSE(q.Changed());
    // The first life role, its life and that life's benefits are current.
    EXPECT_EQ(q.LifeAssuredSeqNo(), "1");
    EXPECT_EQ(q.BenefitSeqNo(), "1");
    // Two benefits were loaded. One shows, because the cascade narrows the table to the current
    // life, number 1.
    EXPECT_EQ(q.Table(TQuoteTable::Benefits)->ClientDataSet().RecordCount(), 1);

    // A file that is not a quote file starts a new quote.
    TMemIniFile plain;
    // Without the METADATA section the file does not count as a quote. The load count stays at 1
    // and the code is 0000000001, as the loaded quote used up no number.
    plain.SetText("[OTHER]\r\nA=1\r\n");
    plain.SaveToFile(env_.Dir().File("plain.ini"));
    q.InitializeDAO(env_.Dir().File("plain.ini"));
    EXPECT_EQ(env_.QuoteFileStore.Loads, 1);
    EXPECT_EQ(q.Code(), "0000000001");
    EXPECT_FALSE(q.IsFastTrack());
    EXPECT_EQ(q.StartPremium(), 0.0);
    EXPECT_EQ(q.Store(TQuoteStore::FullApplication)->Count(), 0);
}

// A quote file may bring its tables in a column order of its own; the properties
// must still reach their columns.
TEST_F(LifecycleTest, ALoadedTableWithItsOwnColumnOrderIsReadByName) {
    const std::string file = WriteQuoteFile(env_.Dir().File("reordered.ini"), "");
    env_.QuoteFileStore.TableLoader = [](const std::string&, TKDesignerQuoteDataEntity& q) {
        TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
        // Reversing the definitions moves the columns to other positions, so a position remembered
        // from the first order would read or write a different column.
        std::vector<TFieldDef> defs(benefits.FieldDefs().rbegin(), benefits.FieldDefs().rend());
        // The structure is replaced while the dataset is closed, and CreateDataSet then builds it
        // anew, empty and open for the rows below.
        benefits.Close();
        benefits.SetFieldDefs(defs);
        benefits.CreateDataSet();
        testing::AppendQuoteRow(q, TQuoteTable::LifeAssureds, {{"seq_no", "1"}});
        testing::AppendQuoteRow(q, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "1"}});
        testing::AppendQuoteRow(q, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"},
                                                           {"seq_no", "1"},
                                                           {"description", "WDLL"},
                                                           {"insured_amount", 250000.0}});
    };
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");  // the columns are first resolved on the database's order
    // Reading the property here makes it look up its column in the old order, which is the state
    // the load has to cope with.
    EXPECT_EQ(q.BenefitInsuredAmount(), 0.0);
    q.InitializeDAO(file);
    EXPECT_EQ(q.BenefitDescription(), "WDLL");
    EXPECT_EQ(q.BenefitInsuredAmount(), 250000.0);
    // Writing goes through the same lookup as reading. Fetching the column by name afterwards
    // shows that the value did not land in its neighbour.
    q.SetBenefitInsuredAmount(300000.0);
    EXPECT_EQ(q.Table(TQuoteTable::Benefits)->ClientDataSet().FieldByName("insured_amount").AsFloat(), 300000.0);
}

// The cascade reads its key columns by name as well: with the benefits' columns in
// another order, each benefit still shows its own riders.
TEST_F(LifecycleTest, TheCascadeFindsItsKeysInATableWithItsOwnColumnOrder) {
    const std::string file = WriteQuoteFile(env_.Dir().File("reordered.ini"), "");
    env_.QuoteFileStore.TableLoader = [](const std::string&, TKDesignerQuoteDataEntity& q) {
        // Both ends of the link are reversed: the benefits supply the keys and the riders are
        // filtered by them.
        for (TQuoteTable t : {TQuoteTable::Benefits, TQuoteTable::RiderBenefits}) {
            TMemTable& table = q.Table(t)->ClientDataSet();
            std::vector<TFieldDef> defs(table.FieldDefs().rbegin(), table.FieldDefs().rend());
            table.Close();
            table.SetFieldDefs(defs);
            table.CreateDataSet();
        }
        testing::AppendQuoteRow(q, TQuoteTable::LifeAssureds, {{"seq_no", "1"}});
        testing::AppendQuoteRow(q, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "1"}});
        for (const char* b : {"1", "2"}) {
            testing::AppendQuoteRow(q, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"}, {"seq_no", b}});
            // Both riders have seq_no 1, so the description is what tells them apart: R1 belongs
            // to benefit 1 and R2 to benefit 2.
            testing::AppendQuoteRow(q, TQuoteTable::RiderBenefits, {{"life_assured_seq_no", "1"},
                                                                    {"benefit_seq_no", b},
                                                                    {"seq_no", "1"},
                                                                    {"description", std::string("R") + b}});
        }
    };
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");  // the key columns are first found in the database's order
    testing::AppendQuoteRow(q, TQuoteTable::LifeAssureds, {{"seq_no", "1"}});
    testing::AppendQuoteRow(q, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "1"}});
    for (const char* b : {"1", "2"}) {
        testing::AppendQuoteRow(q, TQuoteTable::Benefits, {{"life_assured_seq_no", "1"}, {"seq_no", b}});
        testing::AppendQuoteRow(q, TQuoteTable::RiderBenefits,
                                {{"life_assured_seq_no", "1"}, {"benefit_seq_no", b}, {"seq_no", "1"}});
    }
    // Selecting each benefit once makes the cascade use its key columns in the original order
    // before the file with the other order is loaded.
    ASSERT_TRUE(q.SelectBenefitOnLife("1", "1"));
    ASSERT_TRUE(q.SelectBenefitOnLife("1", "2"));
    q.InitializeDAO(file);
    TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
    // Going to 2, back to 1 and to 2 again makes the rider filter change on every step, so a
    // filter left over from the previous benefit would be caught.
    for (const char* b : {"2", "1", "2"}) {
        ASSERT_TRUE(q.SelectBenefitOnLife("1", b)) << b;
        EXPECT_EQ(q.Table(TQuoteTable::RiderBenefits)->ClientDataSet().RecordCount(), 1) << b;
        EXPECT_EQ(q.RiderBenefitDescription(), std::string("R") + b);
    }
    // Selecting a benefit moves the position without narrowing the table: both benefits of life 1
    // remain visible.
    EXPECT_EQ(benefits.RecordCount(), 2);
}

// The loader's exception must reach the caller. Falling back to a new quote would make a damaged
// file look like an empty one.
TEST_F(LifecycleTest, AFailingLoadPropagates) {
    const std::string file = WriteQuoteFile(env_.Dir().File("bad.ini"), "");
    env_.QuoteFileStore.TableLoader = [](const std::string&, TKDesignerQuoteDataEntity&) {
        throw Exception("corrupt quote file");
    };
    TKDesignerQuoteDataEntity q;
    EXPECT_THROW(q.InitializeDAO(file), Exception);
}

// A stored type wins over everything. Failing that, a ticked passport gives UNKNO even when the ID
// is ticked too, and a ticked ID alone gives the country's own type, RSA for country 0 and NAB for
// 1. With neither ticked the type stays empty. Lives and applicants follow the same rule.
TEST_F(LifecycleTest, IdentityDocumentTypeDefaults) {
    struct Case {
        int country;
        const char* id;
        const char* passport;
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {0, "TRUE", "", "", "RSA"},       {1, "TRUE", "", "", "NAB"},
        {0, "TRUE", "TRUE", "", "UNKNO"}, {0, "", "TRUE", "", "UNKNO"},
        {0, "TRUE", "TRUE", "ABC", "ABC"}, {0, "FALSE", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + c.passport + "/" + c.stored + " country " + std::to_string(c.country));
        // Must come before InitializeDAO, since the default type is worked out during that call
        // and depends on the country.
        ApplyCountry(static_cast<std::uint8_t>(c.country));
        // The number in front of each key is the sequence number of the person it belongs to: 2 is
        // the second life and 5 the applicant appended below.
        const std::string file = WriteQuoteFile(env_.Dir().File("ids.ini"),
                                                std::string("[FULL_APPLICATION]\r\n") +
                                                    "2_rbSection2ID=" + c.id + "\r\n2_rbSection2Passport=" +
                                                    c.passport + "\r\n5_rbSection1ID=" + c.id +
                                                    "\r\n5_rbSection1Passport=" + c.passport + "\r\n");
        env_.QuoteFileStore.TableLoader = [&](const std::string&, TKDesignerQuoteDataEntity& q) {
            testing::AppendQuoteRow(q, TQuoteTable::LifeAssureds, {{"seq_no", "1"}});
            testing::AppendQuoteRow(q, TQuoteTable::LifeAssureds, {{"seq_no", "2"}, {"ID_TYPE", c.stored}});
            testing::AppendQuoteRow(q, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "1"}});
            testing::AppendQuoteRow(q, TQuoteTable::LifeRole, {{"QUOTE_CLIENT_SEQ_NO", "2"}});
            testing::AppendQuoteRow(q, TQuoteTable::Applicants, {{"SEQ_NO", "5"}, {"ID_TYPE", c.stored}});
        };
        TKDesignerQuoteDataEntity q;
        q.InitializeDAO(file);
        EXPECT_EQ(q.LifeAssuredSeqNo(), "1");  // positions restored after the walk
        // Life 1 has no keys in the file, so it must stay empty. A value here would mean that the
        // answers for life 2 were applied to the wrong row.
        EXPECT_EQ(q.LifeAssuredIDType(), "");
        ASSERT_TRUE(q.SelectLifeAssured("2"));
        EXPECT_EQ(q.LifeAssuredIDType(), c.expected);
        EXPECT_EQ(q.ApplicantIDType(), c.expected);
        // Types filled in while loading do not count as an edit.
        EXPECT_FALSE(q.Changed());
    }
}

// A tax status that is already set survives, and an empty one becomes N. The frequency M and the
// insurable interest subcode also come through unchanged.
TEST_F(LifecycleTest, FirstTimeDefaults) {
    for (const char* taxStatus : {"S", ""}) {
        TKDesignerQuoteDataEntity q;
        q.InitializeDAO("");
        q.SetTaxStatus(taxStatus);
        q.SetInsurableInterestSubcode(1);
        // Whatever the last two arguments hold, none of the values checked below reflects them.
        q.SetupQuoteFirstTimeDefaults("LUMR", 902, "ignored", "ignored");
        EXPECT_EQ(q.TaxStatus(), *taxStatus ? "S" : "N");
        EXPECT_EQ(q.ProductCode(), "LUMR");
        EXPECT_EQ(q.PackageCode(), 902);
        // Compare the product details test further down, which ends with OWN: here the subcode 1
        // was set before the call.
        EXPECT_EQ(q.InsurableInterest(), "OP01");
        EXPECT_EQ(q.InsurableInterestSubcode(), 1);
        EXPECT_EQ(q.TariffDate(), EncodeDate(2021, 9, 1));
        // Taken from the rules double rather than from a fixed date, so the test follows whatever
        // that double answers.
        EXPECT_EQ(q.InceptionDate(), env_.GeneralRules.SetInceptionDate());
        EXPECT_EQ(q.SpecialQuote(), "No");  // no user has role 1
        EXPECT_EQ(q.LmrQuoteFrequency(), "M");
    }
}

// Setting product details must neither mark the quote as changed nor call bound controls, unlike
// an edit by the user. A bound spy counts the writes that reach it.
TEST_F(LifecycleTest, ProductDetailsGoStraightToTheColumns) {
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    int notified = 0;
    // Only the counting in SetProperty matters. The other two methods return fixed answers because
    // the interface requires them.
    struct TSpy : IPropertyAccess {
        int* count;
        explicit TSpy(int* c) : count(c) {}
        TPropertyKind PropertyKind(std::string_view) const override { return TPropertyKind::Text; }
        TValue GetProperty(std::string_view) const override { return TValue(); }
        void SetProperty(std::string_view, const TValue&) override { ++*count; }
    };
    auto spy = std::make_shared<TSpy>(&notified);
    q.Bind("ProductCode", spy, "Text");
    // Binding may itself push the current value to the spy, so the count starts again from here.
    notified = 0;
    q.SetProductDetails("LUMR", "0", 5);
    EXPECT_EQ(q.ProductCode(), "LUMR");
    EXPECT_EQ(q.PackageCode(), 5);
    EXPECT_EQ(q.InsurableInterest(), "OWN");
    EXPECT_FALSE(q.Changed());
    EXPECT_EQ(notified, 0);
}

// After release the tables, stores and even the dataset list are null, whereas an entity that was
// not yet initialised has an empty list. Property access must still work in that state, and a
// later InitializeDAO must build everything again.
TEST_F(LifecycleTest, ReleaseAndReuse) {
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    BuildQuoteFixture(q, {1, 1, 1});
    q.CleanupAndFreeDAO();
    EXPECT_EQ(q.Table(TQuoteTable::Benefits), nullptr);
    EXPECT_EQ(q.Table(TQuoteTable::LifeRole), nullptr);
    EXPECT_EQ(q.Store(TQuoteStore::FullApplication), nullptr);
    EXPECT_EQ(q.Datasets(), nullptr);
    EXPECT_EQ(q.BenefitInsuredAmount(), 0.0);  // no table: the empty value
    q.SetBenefitInsuredAmount(5);              // and no write
    q.InitializeDAO("");
    EXPECT_EQ(q.Datasets()->Count(), 12);
    // The first quote took number 1, and releasing it does not give the number back.
    EXPECT_EQ(q.Code(), "0000000002");
}

// Single properties quietly do nothing without tables, as the release test shows. These two calls
// raise instead, so a caller cannot believe that the product was set.
TEST_F(LifecycleTest, ProductDetailsBeforeInitialisationRaise) {
    TKDesignerQuoteDataEntity q;
    EXPECT_THROW(q.SetProductDetails("LUMR", "0", 5), Exception);
    EXPECT_THROW(q.SetupQuoteFirstTimeDefaults("LUMR", 5), Exception);
}

// A transaction does not outlive the quote it was started on: a rollback after the
// next InitializeDAO would bring the earlier quote's rows into the new one.
TEST_F(LifecycleTest, InitialisationEndsAnOpenTransaction) {
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    BuildQuoteFixture(q, {1, 1, 1});
    q.StartTransaction();
    q.InitializeDAO("");
    EXPECT_FALSE(q.InTransaction());
    // With no transaction open this must do nothing: the new quote keeps its empty tables and its
    // own code.
    q.Rollback();
    EXPECT_EQ(q.Table(TQuoteTable::LifeAssureds)->ClientDataSet().RecordCount(), 0);
    EXPECT_EQ(q.Code(), "0000000002");
    q.StartTransaction();
    // Releasing the quote ends a transaction in the same way as starting a new one does.
    q.CleanupAndFreeDAO();
    EXPECT_FALSE(q.InTransaction());
}

// A copy of the application database whose rider table lacks the extra columns
// and that has no DOC table at all.
std::string ReducedApplicationDatabase(const std::string& folder, bool withDoc) {
    // The engine is registered under the file name, so the copy keeps it.
    const std::string dir = PathJoin(folder, withDoc ? "reduced" : "nodoc");
    std::filesystem::create_directories(dir);
    const std::string file = PathJoin(dir, "application.s3db");
    // The shipped database is left alone: the changes below go into this copy, and a copy from an
    // earlier call is overwritten.
    std::filesystem::copy_file(TQuoteTestEnvironment::ShippedApplicationDatabase(), file,
                               std::filesystem::copy_options::overwrite_existing);
    TSQLiteConnection c;
    TConnectionOptions o;
    o.Mode = TOpenMode::ReadWrite;
    c.Open(file, o);
    // Benefits and riders are rebuilt with just their description and key columns, so
    // insured_amount is missing as well as the extra columns. DOC is dropped here in either case
    // and comes back below when it is asked for.
    c.ExecSQL("DROP TABLE LMR_RIDER_BENEFIT;"
              "CREATE TABLE LMR_RIDER_BENEFIT (description varchar(255), seq_no varchar(255),"
              " life_assured_seq_no varchar(255), BENEFIT_SEQ_NO varchar(255));"
              "DROP TABLE LMR_BENEFIT;"
              "CREATE TABLE LMR_BENEFIT (description varchar(255), seq_no varchar(255),"
              " life_assured_seq_no varchar(255));"
              "CREATE TABLE DOC2 AS SELECT * FROM DOC; DROP TABLE DOC;");
    // PREVIEW_LANGUAGE is left out on purpose, so that the test can see it being added.
    if (withDoc) c.ExecSQL("CREATE TABLE DOC (DOC_CODE varchar(255), TYPE_ID varchar(255), DOC_TYPE varchar(255),"
                           " IS_VISIBLE varchar(255), IS_TEMPLATE varchar(5), CREATE_DATE datetime,"
                           " CREATE_TIME datetime, READ_ONLY varchar(1), VIA_ZAZIZOVIZ varchar(1),"
                           " ZAZIZOVIZ_REQUIRE_VALIDATION varchar(1));");
    // Closed before the path is returned, so the environment opens a finished file.
    c.Close();
    return file;
}

// No fixture, because the environment has to be built on the reduced database from the start.
// Missing extra columns are added to the datasets, whereas an ordinary column that is missing
// stays missing and is reported when used.
TEST(LifecycleStructure, ExtraColumnsAreAddedWhenTheDatabaseLacksThem) {
    // Declared before the environment and so destroyed after it: the database is let go before its
    // folder is removed.
    vx::testing::TTempDir scratch;
    const std::string db = ReducedApplicationDatabase(scratch.Path().string(), true);
    TQuoteTestEnvironment env(db);
    TKDesignerQuoteDataEntity q;
    q.InitializeDAO("");
    TMemTable& riders = q.Table(TQuoteTable::RiderBenefits)->ClientDataSet();
    const TField* extra = riders.FindField("RIDER_BENEFIT_EXTRA_DESC");
    // An ASSERT, because the pointer is used on the next lines.
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->DataType(), TFieldType::ftString);
    EXPECT_EQ(extra->Size(), 64);
    ASSERT_NE(riders.FindField("BENEFIT_NO"), nullptr);
    EXPECT_EQ(riders.FindField("BENEFIT_NO")->DataType(), TFieldType::ftInteger);
    // The order of the added columns matters too: the description comes before the number.
    EXPECT_GT(riders.FieldIndex("BENEFIT_NO"), riders.FieldIndex("RIDER_BENEFIT_EXTRA_DESC"));
    ASSERT_NE(q.Table(TQuoteTable::Benefits)->ClientDataSet().FindField("BENEFIT_EXTRA_DESC"), nullptr);
    ASSERT_NE(q.Table(TQuoteTable::DOC)->ClientDataSet().FindField("PREVIEW_LANGUAGE"), nullptr);
    EXPECT_EQ(q.Table(TQuoteTable::DOC)->ClientDataSet().FindField("PREVIEW_LANGUAGE")->Size(), 1);
    // The columns stay through a second initialisation.
    q.InitializeDAO("");
    EXPECT_NE(q.Table(TQuoteTable::RiderBenefits)->ClientDataSet().FindField("BENEFIT_NO"), nullptr);
    // A property whose column the table lacks raises the dataset layer's error.
    EXPECT_THROW(q.BenefitInsuredAmount(), EDatabaseError);
    // Writing raises just as reading does. This differs from a missing table, where the read gives
    // an empty value and the write is dropped.
    EXPECT_THROW(q.SetBenefitInsuredAmount(1), EDatabaseError);
}

// Tables are set up one after another, so a failure at DOC leaves Quote in place and DOC null. The
// log line has to name the table, as that is what tells a reader which one was missing.
TEST(LifecycleStructure, AMissingSourceTableIsLoggedAndRaised) {
    vx::testing::TTempDir scratch;
    const std::string db = ReducedApplicationDatabase(scratch.Path().string(), false);
    TQuoteTestEnvironment env(db);
    TKDesignerQuoteDataEntity q;
    EXPECT_ANY_THROW(q.InitializeDAO(""));
    EXPECT_NE(env.LogText().find("Exception(LoadStructureFromApplicationDatabase) DOC - "), std::string::npos);
    EXPECT_NE(q.Table(TQuoteTable::Quote), nullptr);  // the tables before DOC exist: partly initialised
    EXPECT_EQ(q.Table(TQuoteTable::DOC), nullptr);
    // Released all the same, so that a later initialisation registers every table.
    q.CleanupAndFreeDAO();
    // A half-initialised entity must be released completely, including the tables that were
    // created before the failure.
    for (const auto& spec : kQuoteTables) EXPECT_EQ(q.Table(spec.Table), nullptr) << spec.TableName;
    EXPECT_EQ(q.Table(TQuoteTable::Quote), nullptr);
}

TEST(LifecycleStructure, WithoutTheApplicationDatabaseTheEngineLookupRaises) {
    vx::testing::TTempDir scratch;
    // Default settings register no application database, so the lookup itself has to fail. No test
    // environment is created here, as it would supply one.
    InitializeDBEngineModule(TDBEngineSettings{});
    TKDesignerQuoteDataEntity q;
    EXPECT_ANY_THROW(q.InitializeDAO(""));
}

}  // namespace
}  // namespace vx
