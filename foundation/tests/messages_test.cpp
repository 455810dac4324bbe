/*
 * Checks how a message code becomes English or Afrikaans text and how exceptions built from a code
 * carry that text. The first fixture answers the text query from a map, so language choice,
 * formatting and exceptions are tested without a database. The second runs the same lookups
 * through TDBEngine on SQLite files. Both steer the language through the global ProgramSettings,
 * and the query hook is global as well, so the first fixture has to clear it when a test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "foundation/dbengine.h"
#include "foundation/initialize.h"
#include "foundation/messages.h"
#include "platform/formatsettings.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

// Message tables in memory: (database, code) -> English and Afrikaans text.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The number texts expected in VarRecsToString, such as 2,5, depend on this separator.
        FormatSettings().DecimalSeparator = ',';
        rows_[{"derozi.db3", "PM7017"}] = {"Sum assured too low", "Versekerde bedrag te laag"};
        rows_[{"derozi.db3", "PM7100"}] = {"Age %d is above %s", "Ouderdom %d is bo %s"};
        rows_[{"application.s3db", "DAO.1"}] = {"No quote is open.", "Geen kwotasie is oop nie."};
        rows_[{"application.s3db", "SP.QUOT.10"}] = {"Quote %s saved.", "Kwotasie %s gestoor."};
        // Rows are matched on database and code together, so a code asked of the wrong database is
        // as unknown as one that does not exist.
        SetMessageTextQuery([this](std::string_view db, const std::string& sql, std::string_view code)
                                -> std::optional<std::string> {
            // Kept so that a test can look into the SQL of the latest lookup.
            lastSql_ = sql;
            auto it = rows_.find({std::string(db), std::string(code)});
            if (it == rows_.end()) return std::nullopt;
            // The language shows only in the column the SQL names. Both patterns are needed, since
            // ERRMSGAFR does not contain _AFR.
            const bool afr = sql.find("_AFR") != std::string::npos || sql.find("ERRMSGAFR") != std::string::npos;
            return afr ? it->second.second : it->second.first;
        });
    }
    void TearDown() override {
        // The hook captures this; left in place, it would reach into a destroyed fixture at the
        // next lookup.
        SetMessageTextQuery(nullptr);
    }
    // Members are built before SetUp runs, so this receives both globals as they were before the
    // separator is changed.
    vx::testing::TScopedState<TProgramSettings, TFormatSettings> state_{ProgramSettings(), FormatSettings()};
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> rows_;
    std::string lastSql_;
};

// The language name is compared exactly: of these five spellings only "Afrikaans" picks the
// Afrikaans column, while empty text and other casing give English.
TEST_F(MessagesTest, LanguageChoosesTheColumn) {
    struct Case {
        const char* language;
        const char* pm;
        const char* app;
    };
    const Case cases[] = {
        {"Afrikaans", "Versekerde bedrag te laag", "Geen kwotasie is oop nie."},
        {"English", "Sum assured too low", "No quote is open."},
        {"", "Sum assured too low", "No quote is open."},
        {"afrikaans", "Sum assured too low", "No quote is open."},
        {"AFRIKAANS", "Sum assured too low", "No quote is open."},
    };
    for (const Case& c : cases) {
        ProgramSettings().ApplicationSettings.Settings.Language = c.language;
        EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("PM7017"), c.pm) << c.language;
        EXPECT_EQ(TKPMErrorLookupServiceRSK::GetAppErrorMsg("DAO.1"), c.app) << c.language;
        EXPECT_EQ(GetAppText("DAO.1"), c.app) << c.language;
    }
}

TEST_F(MessagesTest, CodesAreBoundNotPastedAndUnknownCodesGiveEmptyText) {
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("x' OR '1'='1"), "");
    // This has to come before the next lookup, which overwrites lastSql_. The quote in the code
    // must not show up in the statement, where only the parameter :CODE stands for it.
    EXPECT_EQ(lastSql_.find("x'"), std::string::npos);
    EXPECT_NE(lastSql_.find(":CODE"), std::string::npos);
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetAppErrorMsg("PM7017"), "");  // not an application code
    // DAO.1 does exist, but under application.s3db, and GetErrorMsg asks derozi.db3.
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("DAO.1"), "");
}

TEST_F(MessagesTest, FormatAppText) {
    EXPECT_EQ(FormatAppText("SP.QUOT.10", {"Q123"}), "Quote Q123 saved.");
    ProgramSettings().ApplicationSettings.Settings.Language = "Afrikaans";
    EXPECT_EQ(FormatAppText("SP.QUOT.10", {"Q123"}), "Kwotasie Q123 gestoor.");
    EXPECT_EQ(FormatAppText("NOPE", {"Q123"}), "");
    // A placeholder without an argument raises, whereas the unknown code above gives empty text
    // and leaves its argument unused.
    EXPECT_THROW(FormatAppText("SP.QUOT.10", {}), EConvertError);
}

TEST_F(MessagesTest, VarRecsToString) {
    EXPECT_EQ(VarRecsToString({true, 3, "x"}, "|"), "T|3|x");
    EXPECT_EQ(VarRecsToString({false}, "|"), "F");
    EXPECT_EQ(VarRecsToString({}, "|"), "");
    // 9000000000 does not fit in 32 bits, and the character U+00E9 comes out as its two UTF-8
    // bytes.
    EXPECT_EQ(VarRecsToString({-42, 9000000000LL, 'c', U'\u00e9'}, ","), "-42,9000000000,c,\xC3\xA9");
    // A currency value is rounded to four decimals: 12.34567 becomes 12,3457.
    EXPECT_EQ(VarRecsToString({2.5, 1e15, TMsgArg::Currency(12.34567)}, ";"), "2,5;1E15;12,3457");
    // The comma in 1,5 is the decimal separator, not a list separator. The empty TValue adds no
    // text but keeps its place, hence the comma at the end.
    EXPECT_EQ(VarRecsToString({TValue(7), TValue("v"), TValue(1.5), TValue()}, ","), "7,v,1,5,");
    // A pointer gives empty text, which leaves two slashes side by side.
    EXPECT_EQ(VarRecsToString({TMsgArg::ClassName("TQuoteDataEntity"), TMsgArg::Pointer(), "end"}, "/"),
              "TQuoteDataEntity//end");
    EXPECT_EQ(VarRecsToString({std::string("s"), std::string_view("v")}, ", "), "s, v");
}

TEST_F(MessagesTest, ExceptionsCarryTheirTextAndCode) {
    // CreateWithParams appends the values after a colon, joined with a comma and a space; it does
    // not put them into placeholders.
    const EDERoziValidationException v = EDERoziValidationException::CreateWithParams("PM7017", {5, "abc"});
    EXPECT_STREQ(v.what(), "Sum assured too low: 5, abc");
    EXPECT_EQ(v.Code(), "PM7017");
    const EDERoziValidationException unknown = EDERoziValidationException::CreateWithParams("PM0000", {5, "abc"});
    // With no text found, the parameters and the code still survive, so the error can be traced.
    EXPECT_STREQ(unknown.what(), ": 5, abc");
    EXPECT_EQ(unknown.Code(), "PM0000");

    EXPECT_STREQ(EDERoziException::Create("PM7017").what(), "Sum assured too low");
    EXPECT_STREQ(EDERoziException::Create("PM0000").what(), "");
    // CreateFmt fills the placeholders of the message itself: 66 goes to %d and the string "65" to
    // %s.
    EXPECT_STREQ(EDERoziWarningException::CreateFmt("PM7100", {66, "65"}).what(), "Age 66 is above 65");
    ProgramSettings().ApplicationSettings.Settings.Language = "Afrikaans";
    EXPECT_STREQ(EDERoziWarningException::CreateFmt("PM7100", {66, "65"}).what(), "Ouderdom 66 is bo 65");
}

TEST_F(MessagesTest, TheThreeExceptionsAreSiblings) {
    // The handlers for validation and warning are tried before the plain one, so they would hide a
    // derivation from EDERoziException; the static asserts below rule that out. Exception stands
    // last because, as a base, it would otherwise take the validation error first.
    auto caughtAs = [](auto thrower) {
        try {
            thrower();
        } catch (const EDERoziValidationException& e) {
            return std::string("validation ") + e.Code();
        } catch (const EDERoziWarningException& e) {
            return std::string("warning ") + e.Code();
        } catch (const EDERoziException& e) {
            return std::string("plain ") + e.Code();
        } catch (const Exception&) {
            return std::string("general");
        }
        return std::string("none");
    };
    EXPECT_EQ(caughtAs([] { throw EDERoziException::Create("PM7017"); }), "plain PM7017");
    EXPECT_EQ(caughtAs([] { throw EDERoziWarningException::Create("PM7017"); }), "warning PM7017");
    EXPECT_EQ(caughtAs([] { throw EDERoziValidationException::Create("PM7017"); }), "validation PM7017");
    static_assert(!std::is_base_of_v<EDERoziException, EDERoziWarningException>);
    static_assert(!std::is_base_of_v<EDERoziException, EDERoziValidationException>);
    static_assert(std::is_base_of_v<Exception, EDERoziValidationException>);
}

TEST_F(MessagesTest, DatabaseErrorsReachTheCaller) {
    // Replaces the fixture's hook; TearDown clears this one too.
    SetMessageTextQuery([](std::string_view, const std::string&, std::string_view) -> std::optional<std::string> {
        throw Exception("Database not connected.");
    });
    EXPECT_THROW(TKPMErrorLookupServiceRSK::GetErrorMsg("PM7017"), Exception);
    // The factory itself throws the query's error, so no EDERoziException with an empty text is
    // made.
    EXPECT_THROW(EDERoziException::Create("PM7017"), Exception);
}

}  // namespace
}  // namespace vx

// Through the database engine: the shipped application texts and a product-model
// error table of a test database.
namespace vx {
namespace {

class MessagesFromDatabases : public ::testing::Test {
protected:
    void SetUp() override {
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        // This must stop SetUp before the next line, as a std::string must not be built from a
        // null pointer.
        ASSERT_NE(shipped, nullptr);
        appDb_ = std::string(shipped) + "/application.s3db";
        ASSERT_TRUE(std::filesystem::exists(appDb_)) << appDb_;
        derozi_ = temp_.File("derozi.db3");
        {
            // The connection lives only in this block, so it is gone before a test opens the same
            // file through TDBEngine.
            TSQLiteConnection c;
            TConnectionOptions o;
            o.Mode = TOpenMode::CreateUTF8;
            c.Open(derozi_, o);
            // PM0001 has a row with NULL texts, unlike PM9999, which has no row; the lookup
            // answers both with empty text.
            c.ExecSQL(
                "CREATE TABLE FPDERRPF (ERRMSGID varchar(6) PRIMARY KEY, ERRMSGENG text, ERRMSGAFR text);"
                "INSERT INTO FPDERRPF VALUES ('PM7017', 'Sum assured too low', 'Versekerde bedrag te laag');"
                "INSERT INTO FPDERRPF VALUES ('PM0001', NULL, NULL);");
        }
        InitializeDBEngineModule(TDBEngineSettings{});
    }
    vx::testing::TTempDir temp_;
    vx::testing::TScopedState<TProgramSettings> settings_{ProgramSettings()};
    std::string appDb_, derozi_;
};

TEST_F(MessagesFromDatabases, LookupsReadTheTables) {
    // The lookups are not handed these engines and find the databases themselves, so both must be
    // connected before the first lookup.
    TDBEngine app(appDb_, "", true, false, false);
    TDBEngine pm(derozi_, "", true, false, false);
    ASSERT_TRUE(app.ConnectToDB());
    ASSERT_TRUE(pm.ConnectToDB());

    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetAppErrorMsg("DSNVAL.98"), "Please enter the applicant's date of birth.");
    EXPECT_EQ(GetAppText("DAO.1"), "An error occurred while updating the quote.");
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("PM7017"), "Sum assured too low");
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("PM0001"), "");  // NULL text
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("PM9999"), "");
    EXPECT_EQ(GetAppText("x' OR '1'='1"), "");
    EXPECT_EQ(EDERoziValidationException::CreateWithParams("PM7017", {5, "abc"}).Message(),
              "Sum assured too low: 5, abc");

    // PM7017 was already read in English above, so the Afrikaans answer below also shows that the
    // setting is followed at each lookup.
    ProgramSettings().ApplicationSettings.Settings.Language = "Afrikaans";
    EXPECT_EQ(GetAppText("DSNVAL.98"), "Voer asseblief die aansoeker se geboortedatum in.");
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetAppErrorMsg("SP.QUOT.10"),
              "Die kwotasie kon nie verwerk word nie. Probeer asseblief weer.");
    EXPECT_EQ(TKPMErrorLookupServiceRSK::GetErrorMsg("PM7017"), "Versekerde bedrag te laag");
}

// SetUp has provided both files, but no engine is opened here. The lookups raise instead of
// returning empty text, which keeps this case apart from an unknown code.
TEST_F(MessagesFromDatabases, ADatabaseThatIsNotThereRaises) {
    EXPECT_THROW(TKPMErrorLookupServiceRSK::GetErrorMsg("PM7017"), Exception);
    EXPECT_THROW(GetAppText("DAO.1"), Exception);
}

}  // namespace
}  // namespace vx
