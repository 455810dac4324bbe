/*
 * Checks TAnyDBTable, which holds table rows in memory and can be filled from a named database
 * table, an open dataset, a stream or a stored file. The fixture writes a small SQLite file and
 * connects an engine to it, after which tests reach the database by file name alone. Engine
 * settings, folders and format settings are shared state, so SetUp sets them before the engine is
 * made, and TearDown releases the engine before it puts the default engine settings back. The
 * tests then follow the rows through copying, bookmarks, clearing, saving and rollback, and the
 * last one turns to the application database made by the build.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/directories.h"
#include "platform/formatsettings.h"
#include "quotemodel/dataentity.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using vx::testing::MessageOf;
using vx::testing::TTempDir;

class DataEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormatSettings() = RegionalFormatSettings();
        InitializeDirectories();
        InitializeDBEngineModule(TDBEngineSettings{});
        // A product-model database with a lookup list of five rows.
        db_ = dir_.File("derozi.db3");
        // This connection only creates the file. It is closed again before the engine opens the
        // same file.
        TSQLiteConnection c;
        TConnectionOptions o;
        o.Mode = TOpenMode::CreateUTF8;
        c.Open(db_, o);
        // Rows 1 and 2 have LIFESEQNO 1 and rows 3 to 5 have LIFESEQNO 2, so a filter on it shows
        // two or three rows. BNFSEQNO counts from 1 to 5 and lets a test read the row order as
        // "12345".
        c.ExecSQL("CREATE TABLE TBLINVALIDBNF (LIFESEQNO varchar(10), BNFSEQNO varchar(10), DESCR varchar(64));"
                  "INSERT INTO TBLINVALIDBNF VALUES ('1','1','a'),('1','2','b'),('2','3','c'),('2','4','d'),('2','5','e');");
        c.Close();
        engine_ = std::make_unique<TDBEngine>(db_, "", true, false, false);
        ASSERT_TRUE(engine_->ConnectToDB());
    }
    void TearDown() override {
        // The engine goes before the module is set up again. The defaults are restored because one
        // test switches to a fixed pool.
        engine_.reset();
        InitializeDBEngineModule(TDBEngineSettings{});
    }
    // Joins the BNFSEQNO values of the visible rows in order. It moves the cursor and leaves it
    // past the last row.
    static std::string Seqs(TBaseDataEntity& e) {
        std::string s;
        for (e.First(); !e.Eof(); e.Next()) s += e.ClientDataSet().FieldByName("BNFSEQNO").AsString();
        return s;
    }
    // Declared first and so destroyed last, after the members that may still refer to files in the
    // folder.
    TTempDir dir_;
    // Built before SetUp runs, so it is given the folders and format settings as they were before
    // SetUp changes them.
    vx::testing::TScopedState<TFolders, TFormatSettings> state_{Folders(), FormatSettings()};
    std::string db_;
    std::unique_ptr<TDBEngine> engine_;
};

TEST_F(DataEntityTest, FromADatabaseTableOfTheKnownList) {
    // The database name differs from the file name in case and is still found.
    TAnyDBTable t("invalid", "TBLINVALIDBNF", "DEROZI.db3", true);
    EXPECT_EQ(t.NodeName(), "invalid");
    EXPECT_EQ(t.TableName(), "TBLINVALIDBNF");
    EXPECT_EQ(t.ClientDataSet().Name(), "TBLINVALIDBNF");
    EXPECT_EQ(t.Parent(), nullptr);
    EXPECT_EQ(Seqs(t), "12345");
    EXPECT_EQ(t.ClientDataSet().FieldByName("DESCR").Size(), 64);
    // The table name is matched without regard to case or outer spaces. The false at the end takes
    // over the three columns but no rows.
    TAnyDBTable empty("invalid", " tblinvalidbnf ", "derozi.db3", false);
    EXPECT_EQ(empty.ClientDataSet().RecordCount(), 0);
    EXPECT_EQ(empty.ClientDataSet().FieldCount(), 3);

    // The whole text is looked up as one table name, so it is refused as unknown and the part
    // after the semicolon is not run.
    EXPECT_EQ(MessageOf([] { TAnyDBTable x("n", "TBLINVALIDBNF; drop table TBLINVALIDBNF", "derozi.db3", true); }),
              "Unknown table: TBLINVALIDBNF; drop table TBLINVALIDBNF");
    EXPECT_THROW(TAnyDBTable("n", "TBLINVALIDBNF", "other.db3", true), Exception);
}

TEST_F(DataEntityTest, FailedOpenReleasesThePooledQuery) {
    // The engine has to be released before the module is started again with other settings. With
    // CreateDynamically off, the number of pooled queries is fixed and a lost one can be noticed.
    engine_.reset();
    TDBEngineSettings s;
    s.CreateDynamically = false;
    InitializeDBEngineModule(s);
    engine_ = std::make_unique<TDBEngine>(db_, "", true, false, false);
    ASSERT_TRUE(engine_->ConnectToDB());
    // A known table the file lacks: the query's error propagates, the query goes back.
    for (int i = 0; i < kQueryPoolSize + 2; ++i) {
        // The loop fails two times more often than there are queries in the pool. If a failed
        // constructor kept its query, the pool would run out before the loop ends.
        EXPECT_THROW(TAnyDBTable("n", "MAINILLVALUES", "derozi.db3", true), ESQLiteError);
    }
    // Holding all the handles at once takes the full pool, which works only if each query came
    // back.
    std::vector<TQueryHandle> all;
    for (int i = 0; i < kQueryPoolSize; ++i) all.push_back(AcquireQuery());
    // The queries go back here, because the table opened next needs one.
    all.clear();
    {
        TAnyDBTable t("n", "TBLINVALIDBNF", "derozi.db3", true);
        EXPECT_EQ(t.ClientDataSet().Tag, 1);
    }
    // The entity gave its memory table back as well.
    std::vector<TMemTableHandle> tables;
    for (int i = 0; i < kMemTablePoolSize; ++i) tables.push_back(AcquireMemTable());
}

// The source stands on row 3 when it is copied, and the copy must still begin with row 1.
TEST_F(DataEntityTest, CopyWithAndWithoutDataFromASourceNotOnItsFirstRow) {
    TQueryHandle q = NewQueryForDB("derozi.db3");
    q->Open("select * from TBLINVALIDBNF order by BNFSEQNO");
    q->SetRecNo(3);
    int parent = 0;
    // The parent is kept as a plain pointer, so the address of an int is enough to check that it
    // is handed back.
    TAnyDBTable rows(&parent, "n", *q, "Copy", true);
    EXPECT_EQ(rows.Parent(), &parent);
    EXPECT_EQ(Seqs(rows), "12345");
    q->SetRecNo(4);
    TAnyDBTable shape(&parent, "n", *q, "Shape", false);
    EXPECT_EQ(shape.ClientDataSet().RecordCount(), 0);
    EXPECT_EQ(shape.ClientDataSet().FieldDefs(), rows.ClientDataSet().FieldDefs());

    // A closed source is refused, and the message carries the name meant for the new table.
    q->Close();
    EXPECT_EQ(MessageOf([&] { TAnyDBTable closed(&parent, "n", *q, "Lives", true); }),
              "Database table not open. [Lives]");
}

TEST_F(DataEntityTest, BookmarksHoldTheRecordNumberInFourBytes) {
    // The cast picks the stream constructor, and the null stream means there is nothing to load.
    // The test closes the table and defines its own column.
    TAnyDBTable t(nullptr, "n", static_cast<std::istream*>(nullptr), "Riders");
    TMemTable& m = t.ClientDataSet();
    m.Close();
    m.AddFieldDef("SEQ_NO", TFieldType::ftInteger);
    m.CreateDataSet();
    // With 400 rows a record number can exceed 255, so that more than one byte of the bookmark is
    // in use.
    for (int i = 1; i <= 400; ++i) {
        m.Append();
        m.FieldByName("SEQ_NO").SetAsInteger(i);
        m.Post();
    }
    m.SetRecNo(300);
    TBookmark bm = t.GetBookmark();
    ASSERT_EQ(bm.size(), 4u);
    // 300 is 0x012C, stored with the low byte first: 2C, 01, 00, 00.
    EXPECT_EQ(bm, (TBookmark{0x2C, 0x01, 0x00, 0x00}));
    m.First();
    t.GotoBookmark(bm);
    EXPECT_EQ(m.FieldByName("SEQ_NO").AsInteger(), 300);

    TBookmark six(6, 0xEE);
    t.GetBookmark(six);
    // A longer buffer keeps its size and its last two bytes; only the first four are written.
    EXPECT_EQ(six, (TBookmark{0x2C, 0x01, 0x00, 0x00, 0xEE, 0xEE}));
    TBookmark shorter{9};
    t.GetBookmark(shorter);
    // A buffer of one byte is enlarged to the four that the record number needs.
    EXPECT_EQ(shorter.size(), 4u);
    TAnyDBTable::FreeBookmark(bm);
    EXPECT_TRUE(bm.empty());

    m.EmptyDataSet();
    // An empty table has record number 0, and going to that bookmark must leave the table empty
    // without an error.
    EXPECT_EQ(t.GetBookmark(), (TBookmark{0, 0, 0, 0}));
    t.GotoBookmark(TBookmark{0, 0, 0, 0});
    EXPECT_TRUE(m.IsEmpty());
}

TEST_F(DataEntityTest, ClearDataUnderAFilterDeletesTheVisibleRowsOnly) {
    TAnyDBTable t("n", "TBLINVALIDBNF", "derozi.db3", true);
    // The filter shows rows 3 to 5. After they are deleted and the filter is off, rows 1 and 2
    // remain.
    t.ClientDataSet().SetFilter("LIFESEQNO = 2");
    t.ClientDataSet().SetFiltered(true);
    t.ClearData();
    EXPECT_EQ(t.ClientDataSet().RecordCount(), 0);
    t.ClientDataSet().SetFiltered(false);
    EXPECT_EQ(Seqs(t), "12");

    // A scroll handler that appends a row on every change cannot keep it going forever.
    int appended = 0;
    // The state check keeps the handler from appending while its own append is still open. The
    // limit of 100 ends the test even if clearing did not stop by itself, and the check below
    // would then fail.
    t.ClientDataSet().AfterScroll = [&](TDataSet& d) {
        if (d.State() != TDataSetState::dsBrowse || appended >= 100) return;
        ++appended;
        d.Append();
        d.FieldByName("BNFSEQNO").SetAsString("x");
        d.Post();
    };
    t.ClearData();
    EXPECT_LT(appended, 100);
}

TEST_F(DataEntityTest, SaveToStreamWritesEveryRowAndKeepsTheFilter) {
    TAnyDBTable t("n", "TBLINVALIDBNF", "derozi.db3", true);
    std::vector<bool> ignoredDuringScroll;
    t.ClientDataSet().AfterScroll = [&](TDataSet&) { ignoredDuringScroll.push_back(t.IgnoreAfterScrollCallback()); };
    t.ClientDataSet().SetFilter("LIFESEQNO = 1");
    t.ClientDataSet().SetFiltered(true);
    // Drops the scrolls caused by setting the filter, so that the first entry comes from
    // SaveToStream.
    ignoredDuringScroll.clear();

    // The old text would spoil the data if the stream were not emptied first.
    std::stringstream out("an older and much longer content that must not remain behind the table data");
    t.SaveToStream(out);
    EXPECT_TRUE(t.ClientDataSet().Filtered());
    EXPECT_EQ(t.ClientDataSet().RecordCount(), 2);
    EXPECT_FALSE(t.IgnoreAfterScrollCallback());
    ASSERT_FALSE(ignoredDuringScroll.empty());
    // The flag is already on at the first scroll, so it is set before the cursor moves.
    EXPECT_TRUE(ignoredDuringScroll.front());
    EXPECT_EQ(out.tellg(), 0);

    // Loading the stream gives every row; the stream's position is kept.
    out.seekg(10);
    TAnyDBTable back(nullptr, "copy", &out, "Back");
    EXPECT_EQ(out.tellg(), 10);
    // Five rows come back although the filter showed two while saving.
    EXPECT_EQ(back.ClientDataSet().RecordCount(), 5);
    EXPECT_EQ(back.ClientDataSet().Name(), "Back");
    EXPECT_EQ(Seqs(back), "12345");
}

TEST_F(DataEntityTest, FromAStoredFile) {
    const std::string file = dir_.File("list.xml");
    EXPECT_EQ(MessageOf([&] { TAnyDBTable x(FromFile, nullptr, "n", file, "T"); }), "File not found: " + file);
    {
        TAnyDBTable t("n", "TBLINVALIDBNF", "derozi.db3", true);
        std::stringstream ss;
        t.SaveToStream(ss);
        // The temporary file stream is destroyed at the end of this statement, which writes and
        // closes the file before it is read.
        std::ofstream(file, std::ios::binary) << ss.str();
    }
    TAnyDBTable f(FromFile, nullptr, "n", file, "FromFile");
    EXPECT_EQ(Seqs(f), "12345");
    EXPECT_EQ(f.GetDouble("BNFSEQNO"), 5.0);  // the cursor is past the last row, on row 5
    EXPECT_THROW(f.GetDouble("NOSUCH"), EDatabaseError);
}

TEST_F(DataEntityTest, RollbackPutsTheRowsBack) {
    TAnyDBTable list(nullptr, "list", static_cast<std::istream*>(nullptr), "TBLFPDGENCDEPF");
    TMemTable& m = list.ClientDataSet();
    m.Close();
    m.AddFieldDef("GENCDE", TFieldType::ftString, 10);
    m.AddFieldDef("DESC", TFieldType::ftString, 64);
    m.CreateDataSet();
    m.Append();
    m.FieldByName("GENCDE").SetAsString("M");
    m.Post();
    // The pick-list pattern: start, empty, append, fail, roll back.
    list.StartTransaction();
    EXPECT_TRUE(list.InTransaction());
    list.ClearData();
    m.Append();
    m.FieldByName("GENCDE").SetAsString("A");
    m.Post();
    list.Rollback();
    EXPECT_FALSE(list.InTransaction());
    ASSERT_EQ(m.RecordCount(), 1);
    // Without the rollback there would also be one row, but with "A" in it, so the count alone
    // would not prove that the old rows are back.
    EXPECT_EQ(m.FieldByName("GENCDE").AsString(), "M");
}

// The application database the build makes: the quote tables with the columns the
// model relies on.
TEST_F(DataEntityTest, ApplicationDatabaseFromTheBuild) {
    const char* shipped = std::getenv("VX_SHIPPED_DIR");
    ASSERT_NE(shipped, nullptr);
    const std::string file = PathJoin(shipped, "application.s3db");
    ASSERT_EQ(DetectDatabaseFile(file), TDatabaseFileKind::Plain);
    TDBEngine app(file, "", true, false, false);
    ASSERT_TRUE(app.ConnectToDB());
    EXPECT_EQ(app.GetDBVersion(), "1.0.0");
    struct Case {
        const char* table;
        std::vector<const char*> columns;
    } cases[] = {
        {"QUOTE_CLIENT", {"SEQ_NO", "CRMCLIENTID", "DATE_OF_BIRTH", "ID_TYPE", "NUMBEROFEMPLOYEES", "GUID"}},
        {"QUOTE_CLIENT_ROLE", {"CLIENT_ROLE", "QUOTE_CODE", "QUOTE_CLIENT_SEQ_NO"}},
        {"LMR_BENEFIT", {"life_assured_seq_no", "seq_no", "BENEFIT_NO", "BENEFIT_EXTRA_DESC", "NON_MEDICAL_INTERACTIVE_DISC"}},
        {"LMR_RIDER_BENEFIT", {"BENEFIT_SEQ_NO", "RIDER_BENEFIT_EXTRA_DESC", "BENEFIT_NO", "Max_Rider_Sum_Assured_Req_Over"}},
        {"LMR_LINKED_BENEFIT", {"benefit_seq_no", "client_seq_NO", "LINKED_BENEFIT_SEQ_NO", "client_type"}},
        {"LMR_BENEFIT_QXVALUES", {"quote_code", "QXNr", "QXValue", "QXInactive2"}},
        {"LMR_RIDER_QXVALUES", {"rider_seq_no", "QXValue"}},
        {"LMR_QUOTE", {"special_quote", "TOTAL_PRODUCT_GUARANTEE_DISCOUN", "inception_date", "quote_code"}},
        {"QUOTE", {"code", "product_range_code", "requirement_code", "SOURCE"}},
        {"DOC", {"DOC_CODE", "PREVIEW_LANGUAGE", "IS_TEMPLATE", "CREATE_TIME"}},
        {"APP_TEXT", {"CODE", "DESCRIPTION_ENG", "DESCRIPTION_AFR", "HELP_CTX"}},
        {"title", {"code", "abbreviation"}},
        {"DBINFO", {"DATA_VERSION"}},
    };
    for (const Case& c : cases) {
        TDBTable& t = app.FDTable();
        t.SetTableName(c.table);
        t.Open();
        // Copies the columns only. The copy is still used after the source is closed, so it must
        // hold its own columns.
        TAnyDBTable copy(nullptr, "node", t, c.table, false);
        t.Close();
        // A missing column gives a null field, and the loop goes on so that one run names all the
        // missing ones.
        for (const char* col : c.columns) EXPECT_NE(copy.ClientDataSet().FindField(col), nullptr) << c.table << "." << col;
    }
    TDBTable& t = app.FDTable();
    t.SetTableName("LMR_RIDER_BENEFIT");
    t.Open();
    EXPECT_EQ(t.FieldByName("RIDER_BENEFIT_EXTRA_DESC").Size(), 64);
    EXPECT_EQ(t.FieldByName("BENEFIT_NO").DataType(), TFieldType::ftInteger);
    EXPECT_EQ(t.FieldByName("insured_amount").DataType(), TFieldType::ftFloat);
    t.SetTableName("LMR_QUOTE");
    t.Open();
    EXPECT_EQ(t.FieldByName("special_quote").DataType(), TFieldType::ftString);  // holds "Yes"/"No"
    t.SetTableName("QUOTE_CLIENT");
    t.Open();
    EXPECT_EQ(t.FieldByName("NUMBEROFEMPLOYEES").DataType(), TFieldType::ftLargeUint);
    EXPECT_EQ(t.FieldByName("TITLE").DataType(), TFieldType::ftSmallint);
    t.Close();

    // Found by its file name, which depends on the engine above still being connected.
    TAnyDBTable titles("titles", "title", "application.s3db", true);
    EXPECT_GT(titles.ClientDataSet().RecordCount(), 0);
}

}  // namespace
}  // namespace vx
