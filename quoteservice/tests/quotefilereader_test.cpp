// The quote-file reader: what the writer wrote comes back (tables, stores, flags, with
// and without value encryption, through the quote model's own load), the clean-up of
// benefits without a description, legacy plan codes, the policy number, the
// FULL_APPLICATION section of a closed file, the alias of an imported file, and files
// that are not quote files or are damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "foundation/aesencrypt.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::ReadAllBytes;
using testing::SetRowValues;

// The UTF-8 byte order mark. Tests that rewrite a saved file put it back in front, because a file
// without it is read in the Windows code page.
constexpr std::string_view kReaderTestBom = "\xEF\xBB\xBF";

void WriteReaderTestFile(const std::string& path, std::string_view bytes) {
    // The stream closes with the statement, so the bytes are on disk on return. Binary mode writes
    // them unchanged, which the damaged files depend on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A store as the writer keeps it: entries with a name, name and value trimmed.
std::string StoredForm(const TStringList& store) {
    // The golden store "BANK_CODE= 250655 \n=orphan\n" gives "BANK_CODE=250655\n": the blanks go,
    // and so does the entry without a name.
    std::string out;
    for (int i = 0; i < store.Count(); ++i)
        if (!Trim(store.Names(i)).empty()) out += Trim(store.Names(i)) + "=" + Trim(store.ValueFromIndex(i)) + "\n";
    return out;
}

// Every row and column of the stored tables, and every store, alike in both quotes.
void ExpectSameStoredQuote(TKDesignerQuoteDataEntity& a, TKDesignerQuoteDataEntity& b) {
    for (const TQuoteFileTable& t : kQuoteFileTables) {
        TMemTable& x = a.Table(t.Table)->ClientDataSet();
        TMemTable& y = b.Table(t.Table)->ClientDataSet();
        // A filter would hide rows of lives or benefits that are not selected. The filters stay
        // off afterwards and the cursors end past the last row, so a test has to select again
        // before it reads a current row.
        x.SetFiltered(false);
        y.SetFiltered(false);
        // Both cursors move together below, so the counts must agree first. ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_EQ(x.RecordCount(), y.RecordCount()) << x.Name();
        y.First();
        for (x.First(); !x.Eof(); x.Next(), y.Next())
            for (int i = 0; i < x.FieldCount(); ++i) {
                const TField& f = x.Fields(i);
                // Columns are matched by name, so their order may differ between the two tables.
                const TField& g = y.FieldByName(f.FieldName());
                const std::string where = x.Name() + "." + f.FieldName() + ": " + f.AsString() + " / " + g.AsString();
                // How closely two values must agree depends on the form the file keeps them in.
                switch (IniValueForm(f.DataType())) {
                    case TIniValueForm::Text:
                        EXPECT_EQ(f.AsString(), g.AsString()) << where;
                        break;
                    case TIniValueForm::Integer:
                        // AsInteger alone might not tell a null from a 0, so null is compared as
                        // well. Integer columns keep it, being written empty.
                        EXPECT_EQ(f.IsNull(), g.IsNull()) << where;
                        EXPECT_EQ(f.AsInteger(), g.AsInteger()) << where;
                        break;
                    case TIniValueForm::Boolean:
                        EXPECT_EQ(f.AsBoolean(), g.AsBoolean()) << where;
                        break;
                    default:
                        // The tolerance is a share of the value but at least 1e-9: for 1000000 it
                        // is 0.001, for 0.00123 it is 1e-9. Null is not compared here, because a
                        // null number is written as 0 and comes back as one.
                        EXPECT_NEAR(f.AsFloat(), g.AsFloat(), 1e-9 * std::max(1.0, std::abs(f.AsFloat()))) << where;
                }
            }
    }
    for (const TQuoteStoreSpec& s : kQuoteStores) {
        TStringList* x = a.Store(s.Store);
        TStringList* y = b.Store(s.Store);
        std::string loaded;
        // The loaded side is taken as it is, without trimming, so blanks or nameless entries that
        // the reader let through would show up as a difference.
        for (int i = 0; i < y->Count(); ++i) loaded += y->Names(i) + "=" + y->ValueFromIndex(i) + "\n";
        EXPECT_EQ(StoredForm(*x), loaded) << s.FileSection;
    }
    EXPECT_EQ(a.IsFastTrack(), b.IsFastTrack());
}

class QuoteFileReaderTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_;
    TKDesignerQuoteDataEntity& q_ = f_.quote_;
    // The real reader in place of the model's double.
    TScopedQuoteModelServices reader_{[] {
        // The present services are copied and only the file store is exchanged, so the other
        // doubles stay in use. The member stands after f_, so it is made once the fixture is ready
        // and goes before the fixture does.
        TQuoteModelServices s = QuoteModelServices();
        s.QuoteFileStore = QuoteFileServices().QuoteFileStore;
        return s;
    }()};

    std::string Save(const std::string& name) {
        TKLumoraQuoteService service(q_);
        const std::string path = f_.LibraryFile(name);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns nothing.
        // After a failed save the test goes on with a path that may have no file.
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, path, "", false));
        return path;
    }
    void FillStores() {
        // Each store gets a key of its own, KEY_0, KEY_1 and so on, and a value that names its
        // file section, so a store read from the wrong section is noticed.
        int n = 0;
        for (const TQuoteStoreSpec& s : kQuoteStores)
            q_.Store(s.Store)->SetValues("KEY_" + IntToStr(n++), "value " + std::string(s.FileSection));
        q_.Store(TQuoteStore::FullApplication)->SetValues("EMPTY_LATER", "x");
        q_.Store(TQuoteStore::FullApplication)->SetValues("POLICY_NUMBER_0", "PN-991");
        q_.SetIsFastTrack(true);
    }
};

// The parameter is the value encryption setting; each test runs once with it off and once with it
// on.
class QuoteFileRoundTripTest : public QuoteFileReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuoteFileRoundTripTest, EveryTableStoreAndFlagComesBackThroughTheQuoteModel) {
    // The setting has to be made before Save, which writes the file by it.
    f_.SetValueEncryption(GetParam());
    f_.BuildGoldenQuote();
    FillStores();
    const std::string path = Save("round.ini");
    // The flag is readable as plain text in both modes. It has to be, since the reader needs it
    // before it can know whether to decrypt.
    EXPECT_EQ(TMemIniFile(path).ReadString("METADATA", "ISENCRYPTED", ""), GetParam() ? "1" : "0");

    TKDesignerQuoteDataEntity back;
    // Loading goes through the quote model, which finds the real reader by way of reader_, and
    // into a new quote, so nothing of the saved one can stand in for a value that was not read.
    back.InitializeDAO(path);
    ExpectSameStoredQuote(q_, back);
    EXPECT_EQ(back.PolicyNumber(), "PN-991");
}

INSTANTIATE_TEST_SUITE_P(Encryption, QuoteFileRoundTripTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Encrypted" : "Plain"; });

class QuoteFileShippedReaderTest : public ::testing::Test {
protected:
    // No golden database is made here, so the tables are not those of application.sql.
    testing::TQuoteFileFixture f_{false};
    TScopedQuoteModelServices reader_{[] {
        TQuoteModelServices s = QuoteModelServices();
        s.QuoteFileStore = QuoteFileServices().QuoteFileStore;
        return s;
    }()};
};

// The 12 benefits and 36 riders take the section numbers past 9, where an order by text would put
// 10 before 2.
TEST_F(QuoteFileShippedReaderTest, ALargerQuoteOverTheShippedTablesComesBackWhole) {
    // 3 lives x 4 benefits x 3 riders with linked benefits, every column of the tables.
    testing::BuildQuoteFixture(f_.quote_, {3, 4, 3, true, 0, 0, 1});
    TKLumoraQuoteService service(f_.quote_);
    const std::string path = f_.LibraryFile("large.ini");
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(f_.quote_, service, path, "", false));
    TKDesignerQuoteDataEntity back;
    back.InitializeDAO(path);
    ExpectSameStoredQuote(f_.quote_, back);
}

TEST_F(QuoteFileReaderTest, AnApplicantWithoutNumberComesBack) {
    f_.BuildGoldenQuote();
    // The applicant's role row still names client 4, so nothing refers to this row any more. It
    // has to be loaded all the same.
    SetRowValues(q_, TQuoteTable::Applicants, {{"SEQ_NO", TValue::Null()}});
    const std::string path = Save("applicant.ini");
    TKDesignerQuoteDataEntity back;
    back.InitializeDAO(path);
    EXPECT_EQ(back.Table(TQuoteTable::Applicants)->ClientDataSet().TotalRowCount(), 1);
}

// Benefit, rider and linked sections of a hand-made document, and what the clean-up
// leaves of them.
struct TCleanupCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* Name;
    // Plain text always; the test makes the encrypted form from it.
    const char* Text;
    const char* Benefits;  // "seq:BENEFIT_NO" of BENEFITS-0.. in order
    const char* Riders;    // "seq:BENEFIT_NO" of RIDERBENEFITS-0..
    const char* Linked;    // "seq" of LINKEDBENEFITS-0..
};

std::string ListedSections(const TMemIniFile& ini, const std::string& prefix, bool withNo) {
    std::string out;
    // The count stops at the first missing number. Had BENEFITS-1 been erased and the later
    // sections not been moved up, BENEFITS-2 would be missing from the list and the case would
    // fail.
    for (int n = 0; ini.SectionExists(prefix + IntToStr(n)); ++n) {
        const std::string s = prefix + IntToStr(n);
        if (!out.empty()) out += ",";
        out += ini.ReadString(s, "SEQ_NO", "?");
        if (withNo) out += ":" + ini.ReadString(s, "BENEFIT_NO", "-");
    }
    return out;
}

class QuoteFileCleanupTest : public ::testing::TestWithParam<TCleanupCase> {};

TEST_P(QuoteFileCleanupTest, OrphanBenefitsGoWithWhatHangsOnThem) {
    const TCleanupCase& c = GetParam();
    // Each case runs on the plain text and on the same text with every value encrypted, and both
    // must end in the same sections.
    for (bool encrypted : {false, true}) {
        TMemIniFile ini;
        ini.SetText(c.Text);
        if (encrypted)
            for (const std::string& s : ini.ReadSections())
                for (const std::string& k : ini.ReadSection(s))
                    ini.WriteString(s, k, TAESEncrypt::EncryptString(ini.ReadString(s, k, "")));
        // These documents have no METADATA section, so the clean-up has to be told whether the
        // values are encrypted.
        TLoadSaveQuote::CleanupMemIni(ini, encrypted);
        if (encrypted)
            for (const std::string& s : ini.ReadSections())
                for (const std::string& k : ini.ReadSection(s))
                    ini.WriteString(s, k, Trim(TAESEncrypt::DecryptString(ini.ReadString(s, k, ""))));
        // Everything was decrypted again just above, so the numbers the clean-up writes itself
        // must have been encrypted like the rest, or they would not come back as readable numbers
        // here.
        EXPECT_EQ(ListedSections(ini, "BENEFITS-", true), c.Benefits) << c.Name << encrypted;
        EXPECT_EQ(ListedSections(ini, "RIDERBENEFITS-", true), c.Riders) << c.Name << encrypted;
        EXPECT_EQ(ListedSections(ini, "LINKEDBENEFITS-", false), c.Linked) << c.Name << encrypted;
    }
}

// Benefit 3 has no description and is the orphan. Rider 2 and link 11 belong to it, while links 10
// and 12 join benefits that stay. The numbers 7, 9 and 9 of the remaining benefits show whether
// they are counted anew.
constexpr const char* kFourBenefits =
    "[BENEFITS-0]\r\nSEQ_NO=1\r\nDESCRIPTION=a\r\nBENEFIT_NO=7\r\n"
    "[BENEFITS-1]\r\nSEQ_NO=3\r\nDESCRIPTION=\r\nBENEFIT_NO=8\r\n"
    "[BENEFITS-2]\r\nSEQ_NO=4\r\nDESCRIPTION=c\r\nBENEFIT_NO=9\r\n"
    "[BENEFITS-3]\r\nSEQ_NO=5\r\nDESCRIPTION=d\r\nBENEFIT_NO=9\r\n"
    "[RIDERBENEFITS-0]\r\nSEQ_NO=1\r\nBENEFIT_SEQ_NO=1\r\nBENEFIT_NO=1\r\n"
    "[RIDERBENEFITS-1]\r\nSEQ_NO=2\r\nBENEFIT_SEQ_NO=3\r\nBENEFIT_NO=1\r\n"
    "[RIDERBENEFITS-2]\r\nSEQ_NO=3\r\nBENEFIT_SEQ_NO=4\r\nBENEFIT_NO=1\r\n"
    "[LINKEDBENEFITS-0]\r\nSEQ_NO=10\r\nBENEFIT_SEQ_NO=1\r\nLINKED_BENEFIT_SEQ_NO=4\r\n"
    "[LINKEDBENEFITS-1]\r\nSEQ_NO=11\r\nBENEFIT_SEQ_NO=3\r\nLINKED_BENEFIT_SEQ_NO=9\r\n"
    "[LINKEDBENEFITS-2]\r\nSEQ_NO=12\r\nBENEFIT_SEQ_NO=1\r\nLINKED_BENEFIT_SEQ_NO=5\r\n";

// Once an orphan is removed, the benefits left are numbered from 1 and the riders from the count
// of those benefits: three benefits give riders 3 and 4, one gives 1, none gives 0. Without an
// orphan the stored numbers 7 and 3 stay. In noSeqAlone the orphan has no number, so nothing else
// goes with it. In the last case the rider names benefit 9, not the orphan 1, and therefore stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteFileCleanupTest,
    ::testing::Values(
        // The orphan 3 takes its rider and the link naming it; the linked sections
        // after the erased one are numbered again, so the reader finds them.
        TCleanupCase{"orphan3", kFourBenefits, "1:1,4:2,5:3", "1:3,3:4", "10,12"},
        // The orphan names the linked benefit 5 through its link: both go.
        TCleanupCase{"linkedBenefitGoes",
                     "[BENEFITS-0]\r\nSEQ_NO=1\r\nDESCRIPTION=a\r\n[BENEFITS-1]\r\nSEQ_NO=2\r\n"
                     "[BENEFITS-2]\r\nSEQ_NO=5\r\nDESCRIPTION=e\r\n"
                     "[LINKEDBENEFITS-0]\r\nSEQ_NO=1\r\nBENEFIT_SEQ_NO=2\r\nLINKED_BENEFIT_SEQ_NO=5\r\n",
                     "1:1", "", ""},
        TCleanupCase{"noSeqAlone",
                     "[BENEFITS-0]\r\nDESCRIPTION=\r\n[BENEFITS-1]\r\nSEQ_NO=2\r\nDESCRIPTION=b\r\n"
                     "[RIDERBENEFITS-0]\r\nSEQ_NO=1\r\nBENEFIT_SEQ_NO=2\r\n",
                     "2:1", "1:1", ""},
        TCleanupCase{"noOrphanAsStored",
                     "[BENEFITS-0]\r\nSEQ_NO=1\r\nDESCRIPTION=a\r\nBENEFIT_NO=7\r\n"
                     "[RIDERBENEFITS-0]\r\nSEQ_NO=1\r\nBENEFIT_SEQ_NO=1\r\nBENEFIT_NO=3\r\n",
                     "1:7", "1:3", ""},
        TCleanupCase{"ridersWithoutBenefitsFromZero",
                     "[BENEFITS-0]\r\nSEQ_NO=1\r\n[RIDERBENEFITS-0]\r\nSEQ_NO=1\r\nBENEFIT_SEQ_NO=9\r\n",
                     "", "1:0", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// A saved file of the golden quote with some of its lines changed.
class QuoteFileEditedTest : public QuoteFileReaderTest {
protected:
    // Each call saves the quote afresh, so edits do not add up from one call to the next. The
    // edits write plain values, which fits the file because the fixture starts with encryption
    // off.
    std::string SavedWith(const std::function<void(TMemIniFile&)>& edit) {
        const std::string path = Save("edited.ini");
        TMemIniFile ini;
        ini.SetText(ReadAllBytes(path));
        edit(ini);
        // The mark goes in front by hand, so that the changed file is read as UTF-8 like the one
        // the writer made.
        WriteReaderTestFile(path, std::string(kReaderTestBom) + ini.GetText());
        return path;
    }
    std::string LoadedPlanCode(const std::string& path) {
        TKDesignerQuoteDataEntity back;
        back.InitializeDAO(path);
        return back.PlanCode();
    }
};

TEST_F(QuoteFileEditedTest, LegacyPlanCodesBecomeTheirNumbersAndOthersAreLowerCased) {
    f_.BuildGoldenQuote();
    // The old names are recognised whatever their case and with blanks around them. A text that is
    // not one of them is trimmed and put in lower case, and a number stays as it is.
    for (const auto& [stored, loaded] : std::vector<std::pair<std::string, std::string>>{
             {" Calc.Key_Person ", "10"}, {"calc.buy_sell", "8"}, {"CALC.DEBTORS_COVER", "12"},
             {" Something Else", "something else"}, {"8", "8"}}) {
        const std::string path = SavedWith([&](TMemIniFile& ini) { ini.WriteString("QUOTE-0", "PLAN_CODE", stored); });
        EXPECT_EQ(LoadedPlanCode(path), loaded) << stored;
    }
}

TEST_F(QuoteFileEditedTest, TheMetadataPolicyNumberRulesOverTheApplicationEntry) {
    f_.BuildGoldenQuote();
    q_.Store(TQuoteStore::FullApplication)->SetValues("POLICY_NUMBER_0", "PN-1");
    // The file still has POLICY_NUMBER_0=PN-1 in its application section, but no number in
    // METADATA.
    const std::string path = SavedWith([](TMemIniFile& ini) { ini.DeleteKey("METADATA", "POLICY_NUMBER"); });
    TKDesignerQuoteDataEntity back;
    back.InitializeDAO(path);
    // Without a number in METADATA the application's entry is taken out on loading; PN-1 does not
    // remain as a substitute.
    EXPECT_EQ(back.Store(TQuoteStore::FullApplication)->IndexOfName("POLICY_NUMBER_0"), -1);
}

TEST_F(QuoteFileEditedTest, ALockedQuoteKeepsItsFastTrackFlag) {
    f_.BuildGoldenQuote();
    // The file has to be made before the status is changed below, because SavedWith saves q_ as it
    // stands.
    const std::string path = SavedWith([](TMemIniFile& ini) {
        ini.WriteString("FASTTRACK", "ISFASTTRACK", "1");
        // The golden quote wrote status 2 into this section. With the section gone, the file
        // brings no status that could replace the 5 set below.
        ini.EraseSection("FULL_APPLICATION");
    });
    q_.Store(TQuoteStore::FullApplication)->SetValues("QUOTESTATUS_0", "5");
    q_.LoadIsFastTrack(false);
    // The test means something only if status 5 really locks the quote, so that is made sure
    // first.
    ASSERT_TRUE(q_.IsQuoteLocked());
    // Loads into q_ itself and not into a new quote, because the lock belongs to the quote that
    // receives the data. The file says 1, and the flag must stay false.
    TLoadSaveQuote::LoadQuoteINIFormat(path, q_);
    EXPECT_FALSE(q_.IsFastTrack());
}

TEST_F(QuoteFileReaderTest, TheApplicationSectionOfAClosedFileIsReadAndReplaced) {
    f_.BuildGoldenQuote();
    for (bool encrypted : {false, true}) {
        f_.SetValueEncryption(encrypted);
        // The golden entries are removed, so the section holds STATUS alone and the counts further
        // down are exact.
        q_.Store(TQuoteStore::FullApplication)->Clear();
        q_.Store(TQuoteStore::FullApplication)->Add("STATUS=7");
        const std::string path = Save("full.ini");
        // An empty value stays empty: nothing to decrypt.
        TMemIniFile ini;
        ini.SetText(ReadAllBytes(path));
        ini.WriteString("FULL_APPLICATION", "EMPTY", "");
        WriteReaderTestFile(path, std::string(kReaderTestBom) + ini.GetText());

        auto list = TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(path);
        EXPECT_EQ(list->Values("STATUS"), "7") << encrypted;
        // The entry itself has to be there; an empty value on its own would not prove that it was
        // read.
        EXPECT_NE(list->IndexOfName("EMPTY"), -1) << encrypted;
        EXPECT_EQ(list->Values("EMPTY"), "") << encrypted;

        const std::string before = ReadAllBytes(path);
        // An empty list means nothing to embed: the file stays the same byte for byte, and its
        // section is not emptied.
        TLoadSaveQuote::EmbedQuoteINIFullApplicationSection(path, TStringList());
        EXPECT_EQ(ReadAllBytes(path), before);

        TStringList next;
        // Stored as STATUS=8, with the blanks around name and value gone. The next entry has no
        // name and is left out.
        next.Add(" STATUS = 8 ");
        next.Add("=dropped");
        TLoadSaveQuote::EmbedQuoteINIFullApplicationSection(path, next);
        const std::string text = ReadAllBytes(path);
        EXPECT_TRUE(text.starts_with(kReaderTestBom));
        // The new section is expected at the end of the file, wherever the old one stood.
        EXPECT_EQ(TMemIniFile(path).ReadSections().back(), "FULL_APPLICATION");
        list = TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(path);
        // One entry shows that the section is replaced and not merged: the EMPTY entry added above
        // is gone, and so is the old status.
        EXPECT_EQ(list->Count(), 1) << encrypted;
        EXPECT_EQ(list->Values("STATUS"), "8") << encrypted;
    }
    // A file that does not exist gives an empty list, not an error, so the caller can use the
    // result without a check.
    EXPECT_EQ(TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(f_.LibraryFile("none.ini"))->Count(), 0);
}

TEST_F(QuoteFileReaderTest, AnImportedFileTakesItsPathAsAliasAndItsNameInTheDocument) {
    f_.BuildGoldenQuote();
    for (bool encrypted : {false, true}) {
        f_.SetValueEncryption(encrypted);
        const std::string path = Save("Jane Doe (2021-11-17).ini");
        TLoadSaveQuote::FixINIAlias(path);
        const TMemIniFile ini(path);
        // The METADATA values are plain in both modes and take the whole path.
        EXPECT_EQ(ini.ReadString("METADATA", "QUOTEALIAS", ""), path);
        EXPECT_EQ(ini.ReadString("METADATA", "QUOTEFILENAME", ""), path);
        const std::string alias = ini.ReadString("DOC-0", "ALIAS", "");
        // The alias in the document is the file's name without folder and extension. It follows
        // the file's encryption, so it is decrypted before the comparison when that is on.
        EXPECT_EQ(encrypted ? Trim(TAESEncrypt::DecryptString(alias)) : alias, "Jane Doe (2021-11-17)");
        TKDesignerQuoteDataEntity back;
        back.InitializeDAO(path);
        EXPECT_EQ(back.Alias(), "Jane Doe (2021-11-17)");
    }
}

TEST_F(QuoteFileReaderTest, AFileWithoutByteOrderMarkInTheWindowsCodePageReadsItsLetters) {
    // "Müller" in Windows-1252, as an older program wrote it.
    const std::string path = f_.LibraryFile("ansi.ini");
    // The byte FC is one whole letter in Windows-1252 but not valid UTF-8. In the quote the letter
    // has to arrive as the two bytes C3 BC.
    WriteReaderTestFile(path, "[METADATA]\r\nINITYPE=1\r\nQUOTEALIAS=x\r\n[APPLICANTS-0]\r\nSEQ_NO=1\r\nQUOTE_CODE=Q\r\n"
                     "SURNAME=M\xFCller\r\n");
    EXPECT_TRUE(TLoadSaveQuote::IsQuoteINIFormat(path));
    TKDesignerQuoteDataEntity back;
    back.InitializeDAO(path);
    EXPECT_EQ(back.Table(TQuoteTable::Applicants)->ClientDataSet().FieldByName("SURNAME").AsString(), "M\xC3\xBCller");
    TLoadSaveQuote::FixINIAlias(path);
    // FixINIAlias has written the file again, so this shows that the letter also outlives the
    // rewriting.
    EXPECT_EQ(TMemIniFile(path).ReadString("APPLICANTS-0", "SURNAME", ""), "M\xC3\xBCller");
}

TEST_F(QuoteFileReaderTest, OnlyAFileThatSaysSoIsAQuoteFile) {
    const std::string path = f_.LibraryFile("t.ini");
    // INITYPE has to stand in METADATA and be a number other than 0. Both 1 and 2 will do; 0, a
    // word, a missing entry or the right entry in another section will not.
    for (const auto& [text, is] : std::vector<std::pair<std::string, bool>>{
             {"[METADATA]\r\nINITYPE=1\r\n", true}, {"[METADATA]\r\nINITYPE=2\r\n", true},
             {"[METADATA]\r\nINITYPE=0\r\n", false}, {"[METADATA]\r\nINITYPE=yes\r\n", false},
             {"[METADATA]\r\nQUOTEALIAS=x\r\n", false}, {"[OTHER]\r\nINITYPE=1\r\n", false}}) {
        WriteReaderTestFile(path, text);
        EXPECT_EQ(TLoadSaveQuote::IsQuoteINIFormat(path), is) << text;
    }
    EXPECT_FALSE(TLoadSaveQuote::IsQuoteINIFormat(f_.LibraryFile("missing.ini")));
    // A path that is a folder gets a plain no, just as a missing file does.
    EXPECT_FALSE(TLoadSaveQuote::IsQuoteINIFormat(Folders().sQuoteLibPath));
}

// Damaged files: cut short, bytes changed, random bytes. The reader either reads what
// is there or refuses with an error that names the file; it never crashes.
TEST_F(QuoteFileReaderTest, DamagedFilesAreReadOrRefusedWithAClearError) {
    f_.BuildGoldenQuote();
    for (bool encrypted : {false, true}) {
        f_.SetValueEncryption(encrypted);
        const std::string good = ReadAllBytes(Save("good.ini"));
        const std::string path = f_.LibraryFile("bad.ini");
        // The seeds are fixed and mt19937 gives the same numbers everywhere, so a round that fails
        // can be repeated. Each mode has its own sequence.
        std::mt19937 random(encrypted ? 7 : 11);
        int refused = 0;
        // The three kinds of damage take turns, which gives 40 rounds of each.
        for (int round = 0; round < 120; ++round) {
            std::string bytes = good;
            switch (round % 3) {
                case 0:
                    // The new length lies between 0 and one less than the old, so at least one
                    // byte is always lost and the file may end up empty.
                    bytes.resize(random() % bytes.size());
                    break;
                case 1:
                    // The eight places are drawn independently: two may coincide, and a new byte
                    // may equal the old one, so a round can change fewer than eight bytes.
                    for (int k = 0; k < 8; ++k) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
                    break;
                default:
                    // The first lines are kept whole so that the file can still pass as a quote
                    // file and the random bytes reach the loader.
                    bytes = "[METADATA]\r\nINITYPE=1\r\nISENCRYPTED=" + std::string(encrypted ? "1" : "0") + "\r\n";
                    for (int k = 0; k < 400; ++k) bytes += static_cast<char>(random() % 256);
            }
            WriteReaderTestFile(path, bytes);
            // The damage may have hit the entry that marks a quote file. Such a file is turned
            // away here and does not count as refused by the loader.
            if (!TLoadSaveQuote::IsQuoteINIFormat(path)) continue;
            TKDesignerQuoteDataEntity back;
            // Only Exception is caught. An error of another type leaves the test body and fails
            // the test, which is how an unclear refusal shows.
            try {
                back.InitializeDAO(path);
            } catch (const Exception& e) {
                ++refused;
                EXPECT_TRUE(std::string(e.what()).starts_with("The quote file " + path + " cannot be read: "))
                    << e.what();
            }
        }
        // At least one file in each mode must have been refused; otherwise the check of the
        // message would never have run.
        EXPECT_GT(refused, 0);
    }
    // A file that is no quote file, given to the loader anyway.
    WriteReaderTestFile(f_.LibraryFile("plain.ini"), "[X]\r\nA=1\r\n");
    // The loader makes its own check and does not rely on the caller having asked IsQuoteINIFormat
    // first.
    EXPECT_THROW(TLoadSaveQuote::LoadQuoteINIFormat(f_.LibraryFile("plain.ini"), q_), Exception);
}

}  // namespace
}  // namespace vx
