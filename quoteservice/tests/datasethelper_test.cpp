// Rows of a memory table as INI sections and back: numbering, not-null lists, the
// erase by prefix, the value forms of every column kind, the value transform, values
// with line breaks, and the errors; and the declared types of the shipped application
// database against the one table of their forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/memtable.h"
#include "platform/sqlite.h"
#include "platform/textfmt.h"
#include "quotemodel/quotetables.h"
#include "quoteservice/datasethelper.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::MessageOf;

// Fixture for the round trips: rows of t_ are written to sections of ini_ and read back into a
// table of the same name. A section is named by the table's name in upper case, a dash and a
// number from 0, so LifeAssureds gives LIFEASSUREDS-0, LIFEASSUREDS-1 and so on.
class DatasetHelperTest : public ::testing::Test {
protected:
    TMemTable t_;
    TMemIniFile ini_;
    TFormatSettings fs_ = QuoteFileFormatSettings();

    // One column for each field kind the helper can write. The count of 11 is relied on by the
    // first test, so a column added here changes that number too.
    void SetUp() override {
        t_.SetName("LifeAssureds");
        t_.AddFieldDef("SEQ_NO", TFieldType::ftString, 20);
        t_.AddFieldDef("QUOTE_CODE", TFieldType::ftString, 20);
        t_.AddFieldDef("NOTE", TFieldType::ftMemo);
        t_.AddFieldDef("TITLE", TFieldType::ftSmallint);
        t_.AddFieldDef("PACKAGE", TFieldType::ftInteger);
        t_.AddFieldDef("CRMCLIENTID", TFieldType::ftLargeint);
        t_.AddFieldDef("EMPLOYEES", TFieldType::ftLargeUint);
        t_.AddFieldDef("LEGAL", TFieldType::ftBoolean);
        t_.AddFieldDef("INCOME", TFieldType::ftFloat);
        t_.AddFieldDef("BIRTH", TFieldType::ftDate);
        t_.AddFieldDef("SEEN", TFieldType::ftDateTime);
        t_.CreateDataSet();
    }
    // Adds one posted row. Columns not named in more stay null, while an empty seq or code is set
    // as empty text, which the not-null list treats as missing.
    void Row(const std::string& seq, const std::string& code, std::vector<std::pair<std::string, TValue>> more = {}) {
        t_.Append();
        t_.FieldByName("SEQ_NO").SetAsString(seq);
        t_.FieldByName("QUOTE_CODE").SetAsString(code);
        for (const auto& [c, v] : more) t_.FieldByName(c).SetValue(v);
        t_.Post();
    }
    // The default "?" tells a key that is absent from one written with an empty value.
    std::string Read(const std::string& section, const std::string& key) const { return ini_.ReadString(section, key, "?"); }
};

TEST_F(DatasetHelperTest, EveryKindIsWrittenInItsFormAndReadBack) {
    // The values are picked to strain the forms: a negative number, an integer above the 32-bit
    // range, and a time of noon, which is half a day.
    Row("1", "Q", {{"NOTE", "a note"}, {"TITLE", 2}, {"PACKAGE", -7}, {"CRMCLIENTID", 5000000001LL},
                   {"EMPLOYEES", 12}, {"LEGAL", true}, {"INCOME", 1234.5},
                   {"BIRTH", TValue::FromDateTime(EncodeDate(1980, 5, 17))},
                   {"SEEN", TValue::FromDateTime(EncodeDate(2021, 11, 17) + 0.5)}});
    Row("2", "Q");  // every other column null
    TDatasetHelper::DatasetToMemINI(t_, ini_, "", {}, fs_);
    // Full is the text expected from the first row, Null that from the second. Null text and
    // integers are written empty, while null Booleans, floats and dates are written as 0. SEQ_NO
    // is set in both rows, hence its "2". Dates are day counts from 30 December 1899, so 17 May
    // 1980 is 29358 and noon on 17 November 2021 is 44517.5.
    struct TCase {
        const char* Key;
        const char* Full;
        const char* Null;
    } cases[] = {{"SEQ_NO", "1", "2"},           {"NOTE", "a note", ""},
                 {"TITLE", "2", ""},             {"PACKAGE", "-7", ""},
                 {"CRMCLIENTID", "5000000001", ""}, {"EMPLOYEES", "12", ""},
                 {"LEGAL", "1", "0"},            {"INCOME", "1234.5", "0"},
                 {"BIRTH", "29358", "0"},        {"SEEN", "44517.5", "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Read("LIFEASSUREDS-0", c.Key), c.Full) << c.Key;
        EXPECT_EQ(Read("LIFEASSUREDS-1", c.Key), c.Null) << c.Key;
    }
    // Ten keys are checked above; QUOTE_CODE makes the eleventh, so nothing beyond the columns is
    // written.
    EXPECT_EQ(ini_.ReadSection("LIFEASSUREDS-0").size(), 11u);

    TMemTable back;
    back.SetName("LifeAssureds");
    back.CopyStructure(t_);
    TDatasetHelper::INItoDataset(ini_, back, "", {}, fs_);
    ASSERT_EQ(back.RecordCount(), 2);
    back.First();
    EXPECT_EQ(back.FieldByName("CRMCLIENTID").AsInteger(), 5000000001LL);
    EXPECT_TRUE(back.FieldByName("LEGAL").AsBoolean());
    // An exact comparison works because the fraction 0.5 has no rounding in binary.
    EXPECT_EQ(back.FieldByName("SEEN").AsDateTime(), EncodeDate(2021, 11, 17) + 0.5);
    EXPECT_EQ(back.FieldByName("NOTE").AsString(), "a note");
    back.Next();
    // A null integer comes back null; a null date, number or Boolean as 0 and false.
    EXPECT_TRUE(back.FieldByName("TITLE").IsNull());
    EXPECT_TRUE(back.FieldByName("CRMCLIENTID").IsNull());
    // The 0 written for a null date reads back as a real value, day zero, so the difference
    // between null and zero is lost for these kinds.
    EXPECT_FALSE(back.FieldByName("BIRTH").IsNull());
    EXPECT_EQ(back.FieldByName("BIRTH").AsDateTime(), 0.0);
    EXPECT_FALSE(back.FieldByName("LEGAL").IsNull());
    EXPECT_FALSE(back.FieldByName("LEGAL").AsBoolean());
}

TEST_F(DatasetHelperTest, RowsWithoutTheNotNullColumnsAreLeftOutWithoutUsingANumber) {
    Row("1", "");
    Row("2", "Q");
    Row("", "Q");
    Row("4", "Q");
    // Spaces around the names are ignored, and a name that is no column excludes no row. Rows 1
    // and 3 each lack one listed value, so rows 2 and 4 take the numbers 0 and 1. Numbers must run
    // without a gap because reading stops at the first missing section.
    TDatasetHelper::DatasetToMemINI(t_, ini_, " SEQ_NO, QUOTE_CODE ,NOT_A_COLUMN", {}, fs_);
    EXPECT_EQ(Read("LIFEASSUREDS-0", "SEQ_NO"), "2");
    EXPECT_EQ(Read("LIFEASSUREDS-1", "SEQ_NO"), "4");
    EXPECT_FALSE(ini_.SectionExists("LIFEASSUREDS-2"));
    // The write leaves the table on its first record, so a caller cannot count on its old
    // position.
    EXPECT_EQ(t_.RecNo(), 1);
}

TEST_F(DatasetHelperTest, EveryRowIsWrittenWhateverTheFilterAndTheFilterStays) {
    for (const char* seq : {"1", "2", "3"}) Row(seq, "Q");
    t_.SetFilter("SEQ_NO = '2'");
    t_.SetFiltered(true);
    TDatasetHelper::DatasetToMemINI(t_, ini_, "", {}, fs_);
    // Section 2 exists only if all three rows were written, although the filter shows just one.
    EXPECT_EQ(Read("LIFEASSUREDS-2", "SEQ_NO"), "3");
    EXPECT_TRUE(t_.Filtered());
    EXPECT_EQ(t_.RecordCount(), 1);
    // Reading appends to the rows already there: 3 rows and 3 copies make the 6 counted once the
    // filter is off.
    TDatasetHelper::INItoDataset(ini_, t_, "", {}, fs_);
    EXPECT_TRUE(t_.Filtered());
    EXPECT_EQ(t_.RecordCount(), 2);  // the copy of row 2 is visible too
    t_.SetFiltered(false);
    EXPECT_EQ(t_.RecordCount(), 6);
}

TEST_F(DatasetHelperTest, AWriteErasesEverySectionBeginningWithTheNameInItsCase) {
    // The erase matches the bare name without the dash, so LIFEASSUREDSX goes as well. Where one
    // table's name begins with another's, the shorter one has to be written first or it removes
    // the longer one's sections.
    ini_.SetText("[LIFEASSUREDS-0]\r\nSEQ_NO=9\r\n[LIFEASSUREDS-7]\r\nA=1\r\n[LIFEASSUREDSX]\r\nA=1\r\n"
                 "[lifeassureds-1]\r\nSEQ_NO=8\r\n[OTHER]\r\nA=1\r\n");
    // The old sections are erased even when there is no row to take their place.
    TDatasetHelper::DatasetToMemINI(t_, ini_, "", {}, fs_);  // no rows
    for (const char* gone : {"LIFEASSUREDS-0", "LIFEASSUREDS-7", "LIFEASSUREDSX"})
        EXPECT_FALSE(ini_.SectionExists(gone)) << gone;
    EXPECT_EQ(Read("lifeassureds-1", "SEQ_NO"), "8");
    EXPECT_EQ(Read("OTHER", "A"), "1");

    // The lower-case section is found on reading, and the one after it too.
    ini_.SetText("[lifeassureds-0]\r\nSEQ_NO=5\r\nQUOTE_CODE=Q\r\n[LIFEASSUREDS-1]\r\nSEQ_NO=6\r\nQUOTE_CODE=Q\r\n");
    TDatasetHelper::INItoDataset(ini_, t_, "", {}, fs_);
    EXPECT_EQ(t_.RecordCount(), 2);
}

TEST_F(DatasetHelperTest, ReadingStopsAtAGapAndSkipsSectionsThatFailTheNotNullList) {
    Row("0", "old");  // rows already there stay in front
    // Section 0 has a key that matches no column, which is ignored. Section 1 has a blank
    // QUOTE_CODE and is skipped without ending the read. Section 3 is absent, which does end it,
    // so section 4 is not reached.
    ini_.SetText("[LIFEASSUREDS-0]\r\nSEQ_NO=1\r\nQUOTE_CODE=Q\r\nUNKNOWN=x\r\n"
                 "[LIFEASSUREDS-1]\r\nSEQ_NO=2\r\nQUOTE_CODE= \r\n"
                 "[LIFEASSUREDS-2]\r\nSEQ_NO=3\r\nQUOTE_CODE=Q\r\n"
                 "[LIFEASSUREDS-4]\r\nSEQ_NO=5\r\nQUOTE_CODE=Q\r\n");
    TDatasetHelper::INItoDataset(ini_, t_, "SEQ_NO,QUOTE_CODE", {}, fs_);
    EXPECT_EQ(t_.RecNo(), 1);
    std::string seqs;
    for (t_.First(); !t_.Eof(); t_.Next()) seqs += t_.FieldByName("SEQ_NO").AsString() + ",";
    EXPECT_EQ(seqs, "0,1,3,");
    t_.Last();
    // A column whose key is absent from the section stays null.
    EXPECT_TRUE(t_.FieldByName("NOTE").IsNull());
}

TEST_F(DatasetHelperTest, NumbersReadWithEitherSeparatorAndBooleansOnlyFromOne) {
    TFormatSettings comma = fs_;
    comma.DecimalSeparator = ',';
    // Both texts are read under both formats, four runs in all, each with its own file and table
    // so that the current record is the one just read.
    for (const TFormatSettings* fs : {&fs_, &comma}) {
        for (const char* text : {"12,5", "12.5"}) {
            TMemIniFile ini;
            ini.SetText(std::string("[LIFEASSUREDS-0]\r\nINCOME=") + text + "\r\nLEGAL=True\r\nTITLE= 3 \r\n");
            TMemTable t;
            t.SetName("LifeAssureds");
            t.CopyStructure(t_);
            TDatasetHelper::INItoDataset(ini, t, "", {}, *fs);
            EXPECT_EQ(t.FieldByName("INCOME").AsFloat(), 12.5) << text << fs->DecimalSeparator;
            // Text other than 1 gives false and raises no error, even the word True.
            EXPECT_FALSE(t.FieldByName("LEGAL").AsBoolean());
            EXPECT_EQ(t.FieldByName("TITLE").AsInteger(), 3);
        }
    }
    // Written in a format with a decimal comma, a number carries it.
    Row("1", "Q", {{"INCOME", 0.25}});
    TDatasetHelper::DatasetToMemINI(t_, ini_, "", {}, comma);
    EXPECT_EQ(Read("LIFEASSUREDS-0", "INCOME"), "0,25");
}

TEST_F(DatasetHelperTest, TextThatIsNoNumberIsAConversionError) {
    // 3000000000 is above 2147483647, the largest signed 32-bit integer; 1.5 is no whole number;
    // 1,2.3 holds both separators.
    struct TCase {
        const char* Key;
        const char* Text;
    } cases[] = {{"PACKAGE", "x"}, {"PACKAGE", "3000000000"}, {"TITLE", "1.5"}, {"INCOME", "1,2.3"}, {"SEEN", "soon"}};
    for (const auto& c : cases) {
        TMemIniFile ini;
        ini.SetText(std::string("[LIFEASSUREDS-0]\r\n") + c.Key + "=" + c.Text + "\r\n");
        TMemTable t;
        t.SetName("LifeAssureds");
        t.CopyStructure(t_);
        EXPECT_THROW(TDatasetHelper::INItoDataset(ini, t, "", {}, fs_), EConvertError) << c.Key << "=" << c.Text;
    }
    // A 64-bit column takes all of its range.
    TMemIniFile ini;
    ini.SetText("[LIFEASSUREDS-0]\r\nCRMCLIENTID=9000000000\r\n");
    TDatasetHelper::INItoDataset(ini, t_, "", {}, fs_);
    EXPECT_EQ(t_.FieldByName("CRMCLIENTID").AsInteger(), 9000000000LL);
}

TEST_F(DatasetHelperTest, TheTransformTouchesValuesOnlyAndLineBreaksSurvive) {
    Row("1", "Q", {{"NOTE", "line one\r\nline two"}});
    // Empty text is passed through unmarked, so a null column still gives an empty value below.
    const TIniValueTransform mark = [](const std::string& v) { return v.empty() ? v : "<" + v + ">"; };
    TDatasetHelper::DatasetToMemINI(t_, ini_, "", mark, fs_);
    EXPECT_EQ(Read("LIFEASSUREDS-0", "SEQ_NO"), "<1>");
    EXPECT_EQ(Read("LIFEASSUREDS-0", "TITLE"), "");
    // A raw line break in NOTE would split the value over two lines of the file's text.
    EXPECT_EQ(ini_.ReadSections(), std::vector<std::string>{"LIFEASSUREDS-0"});
    // rfind from position 0 is a test for a prefix. The marker stands in front of the "<", which
    // shows that the transform runs before the encoding; reading has to decode first and then undo
    // the transform.
    EXPECT_EQ(Read("LIFEASSUREDS-0", "NOTE").rfind("=?UTF-8?B?", 0), 0u);
    // Through the file's text and back, with the reverse transform.
    TMemIniFile again;
    again.SetText(ini_.GetText());
    TMemTable back;
    back.SetName("LifeAssureds");
    back.CopyStructure(t_);
    // Takes off the first and last character, so "<1>" gives "1". The length check is needed
    // because substr from position 1 throws on an empty string.
    const TIniValueTransform unmark = [](const std::string& v) {
        return v.size() >= 2 ? v.substr(1, v.size() - 2) : v;
    };
    TDatasetHelper::INItoDataset(again, back, "", unmark, fs_);
    EXPECT_EQ(back.FieldByName("NOTE").AsString(), "line one\r\nline two");
    EXPECT_EQ(back.FieldByName("SEQ_NO").AsString(), "1");
}

TEST(IniValueEncodingTest, OnlyLineBreaksAndTheMarkerItselfAreEncoded) {
    // "=?UTF-8?B" is one character short of the marker and stays as it is. A value that starts
    // with the whole marker must be encoded, or "=?UTF-8?B?QQ==?=" would come back as "A".
    struct TCase {
        const char* Value;
        bool Encoded;
    } cases[] = {{"plain", false},        {"", false},           {"a=b", false},         {"=?UTF-8?B", false},
                 {"one\ntwo", true},      {"\r", true},          {"=?UTF-8?B?x", true},  {"=?UTF-8?B?QQ==?=", true}};
    for (const auto& c : cases) {
        const std::string stored = EncodeIniValue(c.Value);
        EXPECT_EQ(stored != c.Value, c.Encoded) << c.Value;
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos) << c.Value;
        EXPECT_EQ(DecodeIniValue(stored), c.Value) << c.Value;
    }
    // Text that has the marker but no valid base64 is returned unchanged instead of raising an
    // error.
    EXPECT_EQ(DecodeIniValue("=?UTF-8?B?not base64!?="), "=?UTF-8?B?not base64!?=");
}

TEST_F(DatasetHelperTest, ErrorsNameTheTableTheColumnAndTheKind) {
    // Section names are built from the table's name, so both directions refuse a table without
    // one.
    TMemTable unnamed;
    unnamed.AddFieldDef("A", TFieldType::ftString, 5);
    unnamed.CreateDataSet();
    EXPECT_EQ(MessageOf([&] { TDatasetHelper::DatasetToMemINI(unnamed, ini_, ""); }),
              "(Exception)TDatasetHelper.DatasetToMemINI - Dataset MUST have a name.");
    EXPECT_EQ(MessageOf([&] { TDatasetHelper::INItoDataset(ini_, unnamed, ""); }),
              "(Exception)TDatasetHelper.INItoDataset - Dataset MUST have a name.");

    TMemTable blob;
    blob.SetName("Pictures");
    blob.AddFieldDef("SEQ_NO", TFieldType::ftString, 5);
    blob.AddFieldDef("PHOTO", TFieldType::ftBlob);
    blob.CreateDataSet();
    // PHOTO is left null in both rows, yet the write still fails: the column's kind decides, not
    // its value. SEQ_NO comes before PHOTO, so it is already in section 0 when the error stops the
    // write, and section 1 is never begun.
    for (const char* seq : {"1", "2"}) {
        blob.Append();
        blob.FieldByName("SEQ_NO").SetAsString(seq);
        blob.Post();
    }
    EXPECT_EQ(MessageOf([&] { TDatasetHelper::DatasetToMemINI(blob, ini_, ""); }),
              "(Exception)TDatasetHelper.DatasetToMemINI - Dataset Pictures contains unknown field type PHOTO (blob)");
    EXPECT_EQ(Read("PICTURES-0", "SEQ_NO"), "1");  // what was written before stays
    EXPECT_FALSE(ini_.SectionExists("PICTURES-1"));

    TMemTable back;
    back.SetName("Pictures");
    back.CopyStructure(blob);
    EXPECT_EQ(MessageOf([&] { TDatasetHelper::INItoDataset(ini_, back, ""); }), "(no exception)");  // no PHOTO key
    // Reading raises the error only once a section has a key for the refused column. Its message,
    // unlike the one from writing, does not give the kind.
    ini_.WriteString("PICTURES-0", "PHOTO", "x");
    EXPECT_EQ(MessageOf([&] { TDatasetHelper::INItoDataset(ini_, back, ""); }),
              "(Exception)TDatasetHelper.INItoDataset - Dataset Pictures contains unknown field type PHOTO");
}

// The quote tables of the shipped application.s3db use only declared types of the
// table of forms, and the data layer gives each the field type that table says.
TEST(QuoteFileColumnFormsTest, TheShippedQuoteTablesUseOnlyTheDeclaredTypesOfTheTable) {
    const char* shipped = std::getenv("VX_SHIPPED_DIR");
    // The fatal form of the check ends the test here, before a null pointer could reach the path
    // below.
    ASSERT_TRUE(shipped && *shipped);
    TSQLiteConnection c;
    TConnectionOptions o;
    // Read-only, so the test cannot alter the shipped database.
    o.Mode = TOpenMode::ReadOnly;
    c.Open((std::filesystem::path(shipped) / "application.s3db").string(), o);
    // A set, so that a source table used by several quote tables is checked once.
    std::set<std::string> sources;
    for (const auto& spec : kQuoteTables) sources.insert(std::string(spec.SourceTable));
    int columns = 0;
    for (const std::string& table : sources) {
        TQuery q(&c);
        // Gives one row for each column, with its name and declared type. SQLite returns no rows,
        // not an error, for a table that does not exist.
        q.Open("PRAGMA table_info(" + table + ")");
        for (q.First(); !q.Eof(); q.Next()) {
            const std::string declared = q.FieldByName("type").AsString();
            // Drops the length and the case: "VARCHAR(20)" becomes "varchar". Without a bracket
            // find gives npos and the whole text is kept.
            std::string base = LowerCase(Trim(declared.substr(0, declared.find('('))));
            const TDeclaredColumnForm* form = nullptr;
            for (const auto& f : kDeclaredColumnForms)
                if (f.Declared == base) form = &f;
            // Must be fatal, since form is dereferenced just below.
            ASSERT_NE(form, nullptr) << table << "." << q.FieldByName("name").AsString() << " " << declared;
            int size = 0;
            EXPECT_EQ(FieldTypeFromDeclaredType(declared, size), form->Field) << table << " " << declared;
            EXPECT_EQ(IniValueForm(form->Field), form->Form) << declared;
            EXPECT_NE(form->Form, TIniValueForm::Refused);
            ++columns;
        }
    }
    // Keeps the test from passing with nothing checked, as it would if the source tables were
    // missing from the database.
    EXPECT_GT(columns, 250);
}

}  // namespace
}  // namespace vx
