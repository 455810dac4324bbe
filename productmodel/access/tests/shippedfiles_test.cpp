// The product-model files the build ships, checked as start-up will deploy them:
// derozi.lz1 unpacked with its digest from dbhash.ini, fpdprdrlpf.s3db attached with
// the attach password, dbver.ini against the databases' versions, and the sample
// product line they carry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/messages.h"
#include "platform/inifile.h"
#include "platform/packedfile.h"
#include "platform/sqlite.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/testing/pmtesting.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::MessageOf;
using testing::ReadAllBytes;
using testing::TPMContent;
using testing::TProductModelTestEnvironment;
using testing::TTempDir;

// Resolves a name against VX_SHIPPED_DIR, or against the working directory when the variable is
// unset. Shipped("") gives the folder itself with a trailing separator, for example
// "out/shipped/", which the digest test relies on when it climbs to the build folder.
std::string Shipped(const std::string& name) {
    const char* dir = std::getenv("VX_SHIPPED_DIR");
    return (fs::path(dir ? dir : "") / name).string();
}

std::string ScalarText(TSQLiteConnection& c, const std::string& sql) {
    TQuery q(&c);
    q.Open(sql);
    return q.IsEmpty() ? std::string("<none>") : q.Fields(0).AsString();
}

TEST(ShippedProductModel, PackedDatabaseUnpacksToTheBuiltFileWithItsDigest) {
    TTempDir dir;
    const std::string packed = Shipped("derozi.lz1");
    const TMemIniFile hash(Shipped("dbhash.ini"));
    // The digest covers the packed bytes, not the unpacked database. A missing entry reads as "",
    // which no SHA-1 text equals, so an entry left out of dbhash.ini fails as surely as a wrong
    // one.
    EXPECT_EQ(hash.ReadString("HASH", "derozi.lz1", ""), FileSHA1Hex(packed));
    EXPECT_EQ(hash.ReadString("HASH", "fpdprdrlpf.s3db", ""), FileSHA1Hex(Shipped("fpdprdrlpf.s3db")));
    EXPECT_EQ(hash.ReadString("HASH", "application.s3db", ""), FileSHA1Hex(Shipped("application.s3db")));

    UnpackLZMAAloneFile(packed, dir.File("derozi.db3"));
    // The build makes derozi.db3 beside the shipped folder before packing it.
    const std::string built = (fs::path(Shipped("")).parent_path().parent_path() / "productmodel-db" / "derozi.db3").string();
    // The first parent_path only drops the trailing separator and the second climbs a level:
    // "out/shipped/" becomes "out/shipped", then "out". Comparing inside EXPECT_TRUE keeps a
    // mismatch from printing file contents.
    EXPECT_TRUE(ReadAllBytes(dir.File("derozi.db3")) == ReadAllBytes(built));

    const TMemIniFile ver(Shipped("dbver.ini"));
    TSQLiteConnection c;
    TConnectionOptions o;
    // application.s3db is opened further down in the shipped folder itself with these same
    // options, so read-only keeps the test from altering a file whose digest was just compared.
    o.Mode = TOpenMode::ReadOnly;
    c.Open(dir.File("derozi.db3"), o);
    EXPECT_EQ(ver.ReadString("DBVER", "derozi.db3", ""), ScalarText(c, "select distinct DATA_VERSION from DBINFO"));
    EXPECT_EQ(ver.ReadString("DBVER", "derozi.db3", ""), "2021.09.1-sample");
    TSQLiteConnection app;
    app.Open(Shipped("application.s3db"), o);
    EXPECT_EQ(ver.ReadString("DBVER", "application.s3db", ""), ScalarText(app, "select distinct DATA_VERSION from DBINFO"));
}

TEST(ShippedProductModel, RulesFileOpensOnlyWithTheAttachPassword) {
    const std::string rules = Shipped("fpdprdrlpf.s3db");
    EXPECT_EQ(DetectDatabaseFile(rules), TDatabaseFileKind::Encrypted);
    TSQLiteConnection plain;
    TConnectionOptions o;
    o.Mode = TOpenMode::ReadOnly;
    // SQLite may open a file without reading a page, so a missing key can surface only at the
    // first select. Open and query therefore stand in one statement, and an error from either
    // satisfies the check.
    EXPECT_THROW(
        {
            plain.Open(rules, o);
            ScalarText(plain, "select count(*) from fpdprdrlpf");
        },
        ESQLiteError);
    TSQLiteConnection wrong;
    // The options keep their read-only mode and gain a key made from another password. A fresh
    // connection is used so that nothing the keyless attempt left behind affects this one.
    o.Key = TdmDBEngine::GeneratePassword("not the password!");
    EXPECT_THROW(
        {
            wrong.Open(rules, o);
            ScalarText(wrong, "select count(*) from fpdprdrlpf");
        },
        ESQLiteError);
}

TEST(ShippedProductModel, StartUpDeploymentReadsTheSampleLine) {
    TTempDir dir;
    // The engine module is set up before the first TDBEngine is built. Both databases are then
    // placed in the temporary folder, so the engine works on copies and the shipped files stay as
    // built.
    InitializeDBEngineModule(TDBEngineSettings{});
    const std::string derozi = dir.File("derozi.db3"), rules = dir.File("fpdprdrlpf.s3db");
    UnpackLZMAAloneFile(Shipped("derozi.lz1"), derozi);
    fs::copy_file(Shipped("fpdprdrlpf.s3db"), rules);
    {
        TDBEngine engine(derozi, "", true, false, false);
        // ASSERT ends the test here if the connection fails, because the lines below attach to it
        // and dereference DBConnector.
        ASSERT_TRUE(engine.ConnectToDB());
        engine.AttachDatabase(rules, ProductRuleAttachPassword());
        EXPECT_EQ(engine.GetDBVersion(), "2021.09.1-sample");
        TSQLiteConnection& c = *engine.DBConnector();
        EXPECT_EQ(ScalarText(c, "select count(*) from fpdprdrlpf"), "12");
        // Joining on the tariff date must leave the count at 12. A product row with another date,
        // or one whose end is not after its start, would lower it, and a second fpdrtdrupf row
        // with the same date would double it to 24.
        EXPECT_EQ(ScalarText(c, "select count(*) from fpdprdrlpf a, fpdrtdrupf b where a.prdrtedte = b.rdtrtedte "
                                "and a.prdrtedte < a.prdnubend"),
                  "12");
        EXPECT_EQ(TPMStoredProcDSN::GetTariffDate(), EncodeDate(2021, 9, 1));
        TMessageTextQuery none;
        SetMessageTextQuery(none);
        EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("PM0156"),
                  "The premium entered is too small to cover the fixed premiums and fees of the benefits.");
    }
}

// The rows the frame itself reads, for every sample product in both countries.
TEST(SampleProductLine, EveryProductHasItsRowAtTheOneTariffDate) {
    // The folder is declared before the environment that lives in it, so it is destroyed after it.
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    TSQLiteConnection& c = pm.Connection();
    EXPECT_EQ(ScalarText(c, "select count(*) || ' ' || min(rdtrtedte) from fpdrtdrupf"), "1 2021-09-01");
    // Each product code maps to its expected benefit level and benefit type, in that order,
    // matching prdbnflvl and prdbnftyp below.
    const std::map<std::string, std::pair<std::string, std::string>> products{
        {"WDLS", {"M", "TR"}}, {"DALF", {"A", "DT"}}, {"WBOL", {"S", "WD"}},
        {"WDFB", {"M", "FB"}}, {"TDCH", {"M", "FC"}}, {"WDEF", {"M", "FE"}}};
    for (const char* country : {"RSA", "NAB"}) {
        for (const auto& [code, levelType] : products) {
            SCOPED_TRACE(std::string(country) + " " + code);
            TQuery q(&c);
            // The dates are yyyy-mm-dd text, so comparing them as strings orders them by time. A
            // row answers only if it starts at the tariff date, ends later and has a table row
            // still open after that date. A second match in any joined table would raise the
            // record count above 1.
            q.SetSQL(
                "select a.prdbnflvl, a.prdbnftyp, t.tabtabcde from fpdprdrlpf a, fpdrtdrupf b, fpdtabsppf t "
                "where a.prdtabcde = :code and a.prdfunopt = 'STLV' and a.prdpkgcde = 0 and a.prdcntryo = :country "
                "and a.prdrtedte = b.rdtrtedte and a.prdrtedte < a.prdnubend and t.tabtblcde = a.prdtabcde "
                "and t.tabnubend > b.rdtrtedte");
            q.ParamByName("code").SetAsString(code);
            q.ParamByName("country").SetAsString(country);
            q.Open();
            // The fields below need a row, so a wrong count ends the whole test, and the scoped
            // trace tells which country and code it was.
            ASSERT_EQ(q.RecordCount(), 1);
            EXPECT_EQ(q.FieldByName("prdbnflvl").AsString(), levelType.first);
            EXPECT_EQ(q.FieldByName("prdbnftyp").AsString(), levelType.second);
        }
    }
}

TEST(SampleProductLine, NoTwoSequenceColumnsShareAValue) {
    TTempDir temp;
    TProductModelTestEnvironment pm(temp.File("pm"), TPMContent::SampleProductLine);
    TSQLiteConnection& c = pm.Connection();
    std::vector<std::string> columns;
    for (const TFieldDef& f : c.TableStructure("fpdprdrlpf", "encrypted")) {
        const std::string& n = f.Name;
        // Sequence columns are picked by name: nine characters ending in "sq" or "seq", as in
        // prdagersq, plus three that follow neither ending and so are listed in full.
        if (n.size() == 9 && (n.ends_with("sq") || n.ends_with("seq") || n == "prdprdrid" || n == "prdridrid" ||
                              n == "prdprdprd"))
            columns.push_back(n);
    }
    // Pins what the name filter finds. Adding, dropping or renaming a sequence column fails here
    // before the uniqueness check can pass over it unnoticed.
    EXPECT_EQ(columns.size(), 55u);
    // One set serves all the columns and rows, so a value may not come back in another product's
    // row of the same column or in any other column.
    std::set<long long> seen;
    int values = 0;
    for (const std::string& col : columns) {
        TQuery q(&c);
        q.Open("select " + col + " from fpdprdrlpf");
        for (q.First(); !q.Eof(); q.Next()) {
            // Counted before zeros are skipped, so the total measures the cells read and not the
            // sequences in use.
            ++values;
            EXPECT_FALSE(q.Fields(0).IsNull()) << col;
            // 0: the product has no such sequence (the funeral products' payment terms).
            if (q.Fields(0).AsInteger() == 0) continue;
            EXPECT_TRUE(seen.insert(q.Fields(0).AsInteger()).second) << col << " " << q.Fields(0).AsInteger();
        }
    }
    // 55 columns by 12 product rows makes 660 cells. The check shows that the loops really ran,
    // since an empty table would satisfy the uniqueness test without comparing anything.
    EXPECT_EQ(values, 55 * 12);
}

}  // namespace
}  // namespace vx
