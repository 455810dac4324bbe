// The VXP document: which rows it holds, the field rules, the escaping, the e-mail
// fields, the corrections it writes back into the quote, and the twin's retries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/startupstate.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteexport.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "testsupport/diskfull.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::Count;
using testing::SetRowValues;

// Each test runs on its own fixture with the golden quote already built. q_ refers into f_, and
// members are set up in the order of their declaration, so f_ has to stay above q_.
class QuoteFileVXPTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_;
    TKDesignerQuoteDataEntity& q_ = f_.quote_;

    void SetUp() override { f_.BuildGoldenQuote(); }
    // An export is not read-only: it corrects the quote it is given, as
    // CorrectionsStayInTheQuoteAndALaterSaveWritesThem shows. A second Export in the same test
    // therefore starts from the corrected quote.
    std::string Export(bool newRef = false) { return TQuoteExport::ExportQuoteToVXP(q_, newRef); }
    // The text between the first start tag of name after `from` and its end tag.
    static std::string Element(const std::string& doc, const std::string& name, std::size_t from = 0) {
        // Only a start tag without attributes matches, so nodes with a NodeName are not found this
        // way. A self-closed element gives an empty text and an absent one gives "(none)", which
        // lets a test tell an empty field from a missing one.
        const std::string open = "<" + name + ">";
        const std::size_t a = doc.find(open, from);
        if (a == std::string::npos) return doc.find("<" + name + "/>", from) != std::string::npos ? "" : "(none)";
        const std::size_t b = doc.find("</" + name + ">", a);
        // The length is the end tag's place less the start tag's place and size. In "<ID>AB</ID>"
        // that is 6 - 0 - 4 = 2 characters, "AB".
        return doc.substr(a + open.size(), b - a - open.size());
    }
};

TEST_F(QuoteFileVXPTest, OnlyTheFirstApplicantIsExportedAndEveryLifeRoleWithItsBenefits) {
    // The golden quote already has one applicant, number 4. This row comes after it, and none of
    // its text may reach the document.
    testing::AppendQuoteRow(q_, TQuoteTable::Applicants,
                            {{"SEQ_NO", "5"}, {"QUOTE_CODE", "Q7001"}, {"FIRST_NAME", "Second"}});
    const std::string doc = Export();
    EXPECT_EQ(Count(doc, "NodeName=\"applicants\""), 1);
    EXPECT_EQ(Count(doc, "<FIRST_NAME>Piet</FIRST_NAME>"), 1);
    EXPECT_EQ(Count(doc, "Second"), 0);
    EXPECT_EQ(Count(doc, "NodeName=\"quote_client_life_role\""), 1);
    EXPECT_EQ(Count(doc, "NodeName=\"life_assureds\""), 3);
    // The golden quote has four benefits but only three of these nodes are expected, because a
    // node stands for the benefit table of one life: life 1 has two benefits in a single table.
    EXPECT_EQ(Count(doc, "NodeName=\"benefits\""), 3);
    // WDLS is the product of benefit 1 on the first life and of benefit 3 on the second.
    EXPECT_EQ(Count(doc, "<description>WDLS</description>"), 2);
    // Each life holds its own benefits: Ben's table holds benefit 3 alone.
    const std::size_t ben = doc.find("<FIRST_NAME>Ben</FIRST_NAME>");
    const std::size_t cara = doc.find("<FIRST_NAME>Cara</FIRST_NAME>");
    // The slice from one first name to the next holds all of life 2, provided the lives are
    // written in the order 1, 2, 3. Another order would make the length wrong.
    const std::string bens = doc.substr(ben, cara - ben);
    EXPECT_EQ(Count(bens, "<seq_no>3</seq_no>"), 1);
    EXPECT_EQ(Count(bens, "NodeName=\"rider_benefits\""), 1);
    EXPECT_EQ(Count(bens, "<life_assured_seq_no>1</life_assured_seq_no>"), 0);
    // Every line ends with CRLF; none is indented.
    EXPECT_EQ(Count(doc, "\n"), Count(doc, "\r\n"));
    EXPECT_EQ(Count(doc, "\n "), 0);
}

TEST_F(QuoteFileVXPTest, CorrectionsStayInTheQuoteAndALaterSaveWritesThem) {
    TKLumoraQuoteService service(q_);
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, f_.LibraryFile("q.ini"), "", false));  // the ages
    Export();
    TMemTable& app = q_.Table(TQuoteTable::Applicants)->ClientDataSet();
    // The field checks below read the current row, so the cursor is put on the one applicant
    // first.
    app.First();
    for (const char* cleared : {"WORK_TRAVELLING", "WORK_ADMIN", "WORK_SUPERVISION", "WORK_MANUAL_LABOUR",
                                "MARITAL_STATUS", "SPOUSE_EDUCATION", "OTHER_INCOME", "OCCUPATION"})
        EXPECT_TRUE(app.FieldByName(cleared).IsNull()) << cleared;
    // The applicant's own education stays, while SPOUSE_EDUCATION, which also held 2, is cleared.
    EXPECT_EQ(app.FieldByName("EDUCATION").AsInteger(), 2);
    // The child, 7 next birthday without income, loses its details; the adults keep theirs,
    // Ben's with no income too.
    TMemTable& lives = q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    // Selecting a life moves the cursor of the table that lives refers to. Life 3 was born on
    // 2015-06-01, so she is 6 on the saving day in November 2021 and 7 next birthday.
    ASSERT_TRUE(q_.SelectLifeAssured("3"));
    for (const char* cleared : {"MARITAL_STATUS", "EDUCATION", "life_assured_income", "WORK_ADMIN"})
        EXPECT_TRUE(lives.FieldByName(cleared).IsNull()) << cleared;
    for (const char* life : {"1", "2"}) {
        ASSERT_TRUE(q_.SelectLifeAssured(life));
        EXPECT_EQ(q_.LifeAssuredMaritalStatus(), 3) << life;
    }

    // The same file is written again, now from the corrected quote, so the values read below come
    // from the export's changes.
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, f_.LibraryFile("q.ini"), "", false));
    TMemIniFile ini;
    ini.SetText(testing::ReadAllBytes(f_.LibraryFile("q.ini")));
    // Integer columns come back empty; number columns are written as 0 when null.
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "MARITAL_STATUS", "?"), "");
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "OCCUPATION", "?"), "");
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "WORK_ADMIN", "?"), "0");
    // Sections count from 0 in row order: LIFEASSUREDS-2 is life 3, the child, and LIFEASSUREDS-1
    // is life 2.
    EXPECT_EQ(ini.ReadString("LIFEASSUREDS-2", "EDUCATION", "?"), "");
    EXPECT_EQ(ini.ReadString("LIFEASSUREDS-1", "MARITAL_STATUS", "?"), "3");
}

TEST_F(QuoteFileVXPTest, AnIdentityNumberGoesOutInSouthAfricaOnlyWhenItIsValid) {
    // The two long numbers differ in their last digit only. With 8 the Luhn sum is 40, a multiple
    // of ten; with 9 it is 41, so country 0 exports an empty ID while country 1 passes it on. The
    // forms with a slash and UNKNOWN go out as they are, but ABC does not in country 0.
    struct TCase {
        std::uint8_t Country;
        const char* Id;
        const char* Exported;
    } cases[] = {{0, "8005170123088", "8005170123088"}, {0, "8005170123089", ""}, {0, "2001/123456/07", "2001/123456/07"},
                 {0, "IT12/2019", "IT12/2019"},        {0, "UNKNOWN", "UNKNOWN"}, {0, "ABC", ""},
                 {1, "ABC", "ABC"},                    {1, "8005170123089", "8005170123089"}};
    for (const auto& c : cases) {
        testing::TScopedState<TCountryState> country(CountryState());
        CountryState().CurrentCountry = c.Country;
        // Edit works on the current row, so life 1 is selected again in each round.
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
        q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().Edit();
        q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().FieldByName("ID").SetAsString(c.Id);
        q_.Table(TQuoteTable::LifeAssureds)->ClientDataSet().Post();
        const std::string doc = Export();
        // The applicant has an ID too, so the search starts at the first life_assureds node, the
        // life whose ID was just changed.
        EXPECT_EQ(Element(doc, "ID", doc.find("NodeName=\"life_assureds\"")), c.Exported) << c.Id << " " << int(c.Country);
    }
}

TEST_F(QuoteFileVXPTest, TextsAreEscapedInOrderAndABackslashStays) {
    // The ampersand has to be replaced first. Done last, it would turn the "&lt;" made from "<"
    // into "&amp;lt;". Text that already looks escaped is escaped again: "&amp;" becomes
    // "&amp;amp;".
    struct TCase {
        const char* Text;
        const char* Escaped;
    } cases[] = {{"Doe & Sons <Trust>", "Doe &amp; Sons &lt;Trust&gt;"},
                 {"O'Brien", "O&apos;Brien"},
                 {"say \"hi\"", "say &quot;hi&quot;"},
                 {"a\\b", "a\\b"},
                 {"&amp;", "&amp;amp;"},
                 {"plain", "plain"}};
    for (const auto& c : cases) EXPECT_EQ(EscapeXmlText(c.Text), c.Escaped) << c.Text;
    SetRowValues(q_, TQuoteTable::DOC, {{"DOC_CODE", "A<B"}});
    const std::string doc = Export();
    EXPECT_EQ(Element(doc, "DOC_CODE"), "A&lt;B");
}

TEST_F(QuoteFileVXPTest, EmailFieldsStandOnlyWithRecipients) {
    std::string doc = Export();
    EXPECT_EQ(Count(doc, "EMAIL_"), 0);
    q_.SetEmailRecipients("  a@b.test ");
    q_.SetEmailSubject(" Your quote ");
    doc = Export();
    // No sender was set, yet its element stands, empty, between recipients and subject. Both given
    // texts lose their outer blanks.
    EXPECT_NE(doc.find("<EMAIL_RECIPIENTS>a@b.test</EMAIL_RECIPIENTS>\r\n<EMAIL_SENDER></EMAIL_SENDER>\r\n"
                       "<EMAIL_SUBJECT>Your quote</EMAIL_SUBJECT>\r\n<REPORT_FOOTER>"),
              std::string::npos);
    // Blanks alone count as no recipients, and the subject, still set, does not bring the fields
    // back.
    q_.SetEmailRecipients("   ");
    EXPECT_EQ(Count(Export(), "EMAIL_"), 0);
}

TEST_F(QuoteFileVXPTest, DateAndTimeRulesGoByTheNameInItsCase) {
    SetRowValues(q_, TQuoteTable::DOC, {{"CREATE_DATE", TValue::FromDateTime(0)}});
    const std::string doc = Export();
    EXPECT_EQ(Element(doc, "CREATE_DATE"), "");             // _DATE, 0: empty
    // The golden quote holds 0.25 here, a quarter of a day, which is six o'clock.
    EXPECT_EQ(Element(doc, "CREATE_TIME"), "06:00:00");     // _TIME
    EXPECT_EQ(Element(doc, "DATE_OF_BIRTH"), "1975/08/20");  // DATE_
    EXPECT_EQ(Element(doc, "calculated_date"), "2021/11/17 09:30:00");  // lower case: a plain date-time
    // Lower case as well, but the value is midnight, and the text expected has no time part.
    EXPECT_EQ(Element(doc, "inception_date"), "2021/12/01");
    EXPECT_EQ(Element(doc, "SOURCE"), "VEXTOR");
}

TEST_F(QuoteFileVXPTest, TheDocumentAsksForAReferenceOnlyWhenThereIsNone) {
    Export(true);
    // The golden quote came with this number, and asking for a new one must not replace it.
    EXPECT_EQ(q_.ReferenceNo(), "800517101530");
    SetRowValues(q_, TQuoteTable::DOC, {{"REF_NO", ""}});
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    const std::string doc = Export(true);
    // Life 2 is the selected one and was born in 1978, which is where the leading 78 comes from.
    EXPECT_EQ(q_.ReferenceNo().substr(0, 2), "78");
    EXPECT_EQ(Element(doc, "REF_NO"), q_.ReferenceNo());
    // The export goes through every life, so it has to put the caller's selection back when it is
    // done.
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "2");
}

TEST_F(QuoteFileVXPTest, ATwinThatCannotBeWrittenIsTriedTenTimes) {
    const std::string twin = f_.LibraryFile("no-such-folder/q.VXP");
    EXPECT_FALSE(TQuoteExport::SaveVXPFile(q_, twin, false));
    const std::string log = f_.LogText();
    // The retries count down from 10 to 1. The " (" in the pattern keeps "Retry 1 (" from matching
    // "Retry 10 (".
    for (int left = 10; left >= 1; --left)
        EXPECT_EQ(Count(log, Format("Exception(VXP.SaveToFile) Retry %d (", {left})), 1) << left;
    EXPECT_LT(log.find("Retry 10 ("), log.find("Retry 1 ("));
    EXPECT_EQ(Count(log, "Exception(VXP.SaveToFile) Retry"), 10);

    // The save's result does not depend on its twin.
    TKLumoraQuoteService service(q_);
    EXPECT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, f_.LibraryFile("q.ini"), twin, false));
    // Ten lines come from the direct call above and ten more from the save.
    EXPECT_EQ(Count(f_.LogText(), "Exception(VXP.SaveToFile) Retry"), 20);
}

TEST_F(QuoteFileVXPTest, ATwinThatCannotBeWrittenLeavesTheTwinThere) {
    // A disk without room for the new twin: the twin of the last save stays as it was.
    const std::string twin = f_.LibraryFile(std::string(240, 'q') + ".VXP");
    // The unnamed stream closes at the end of the statement, so the old twin is on disk before the
    // limit is set. Its name has 244 characters, which leaves little room for a longer name beside
    // it where a name may have 255 bytes.
    std::ofstream(twin) << "<old/>";
    {
        // Room for the log's lines, not for the twin.
        testing::TFileSizeLimit full(Export().size() / 2);
        // Without a working limit the twin would simply be written and the test would prove
        // nothing, so it stops here.
        ASSERT_TRUE(full.Set());
        EXPECT_FALSE(TQuoteExport::SaveVXPFile(q_, twin, false));
    }
    EXPECT_EQ(testing::ReadAllBytes(twin), "<old/>");
    EXPECT_EQ(Count(f_.LogText(), "Exception(VXP.SaveToFile) Retry"), 10);
    // Nothing of the attempts is left beside it.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(twin).parent_path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{fs::path(twin).filename().string()});
}

TEST_F(QuoteFileVXPTest, AQuoteThatCouldNotBeSavedWritesNoTwinAndKeepsItsOldOne) {
    TKLumoraQuoteService service(q_);
    const std::string quoteFile = f_.LibraryFile("q.ini"), twin = f_.LibraryFile("q.VXP");
    ASSERT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, quoteFile, twin, false));
    const std::string oldFile = testing::ReadAllBytes(quoteFile), oldTwin = testing::ReadAllBytes(twin);
    // A save of the saved quote on a full disk: neither file can be written.
    {
        testing::TFileSizeLimit full(oldFile.size() / 2);
        ASSERT_TRUE(full.Set());
        EXPECT_FALSE(TLoadSaveQuote::SaveQuote(q_, service, quoteFile, twin, false));
    }
    EXPECT_EQ(testing::ReadAllBytes(quoteFile), oldFile);
    EXPECT_EQ(testing::ReadAllBytes(twin), oldTwin);
    // The twin is not even tried once the quote file has failed, so no retry is logged.
    EXPECT_EQ(Count(f_.LogText(), "Exception(VXP.SaveToFile)"), 0);

    // The quote file's place taken: the twin of a quote never saved is not made.
    fs::create_directories(f_.LibraryFile("taken.ini"));
    EXPECT_FALSE(TLoadSaveQuote::SaveQuote(q_, service, f_.LibraryFile("taken.ini"), f_.LibraryFile("taken.VXP"), false));
    EXPECT_FALSE(fs::exists(f_.LibraryFile("taken.VXP")));
}

}  // namespace
}  // namespace vx
