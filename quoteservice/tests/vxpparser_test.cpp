// The VXP reader: the writer's document back into a quote file and through the loader
// into a quote, the sections and their counters, key fields, dates and times, the
// METADATA it writes, documents it refuses or leaves empty, and damaged documents.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quoteexport.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/tests/quotefilefixture.h"
#include "quoteservice/vxpparser.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::SetRowValues;

// The type handed to each load as the wanted one. VxpDocument's default type holds the same text,
// so the two must change together: a document of another type gives an empty text, as the test
// with "quote.other.product" shows.
constexpr std::string_view kVxpTestType = "quote.rsk.lumora";

TMemIniFile VxpParsed(const std::string& text) {
    TMemIniFile ini;
    ini.SetText(text);
    return ini;
}

// A small document in the writer's shape around the given rows of the DOC table.
std::string VxpDocument(const std::string& docFields, const std::string& inner, const std::string& type = "quote.rsk.lumora") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Application>\r\n<Quotation>\r\n"
           "<DataEntity Class=\"TKDesignerQuoteDataEntity\" Version=\"1\" Type=\"Quote\">\r\n"
           "<Table Name=\"DOC\" NodeName=\"doc\">\r\n<Dataset IndexFieldNames=\"\">\r\n<Row>\r\n"
           "<DOC_CODE>Q1</DOC_CODE>\r\n<TYPE_ID>" +
           type + "</TYPE_ID>\r\n<VERSION_>1.0.0.1</VERSION_>\r\n" + docFields + inner +
           "</Row>\r\n</Dataset>\r\n</Table>\r\n</DataEntity>\r\n</Quotation>\r\n</Application>\r\n";
}

// The rows must bring their own Row elements. The result can stand as the inner part of
// VxpDocument or inside a row of another VxpTable, which is how a client role holds its applicant.
std::string VxpTable(const std::string& name, const std::string& node, const std::string& rows) {
    return "<Table Name=\"" + name + "\" NodeName=\"" + node + "\">\r\n<Dataset IndexFieldNames=\"\">\r\n" + rows +
           "</Dataset>\r\n</Table>\r\n";
}

class VXPParserTest : public ::testing::Test {
protected:
    testing::TQuoteFileFixture f_;
    TKDesignerQuoteDataEntity& q_ = f_.quote_;
    // Declared after f_, so the services copied here are those in force once the fixture stands.
    // Only the quote file store is replaced; the rest of the copy is kept.
    TScopedQuoteModelServices reader_{[] {
        TQuoteModelServices s = QuoteModelServices();
        s.QuoteFileStore = QuoteFileServices().QuoteFileStore;
        return s;
    }()};
    // The golden quote as a save leaves it: its document type and version filled in.
    std::string SavedQuoteDocument(bool build = true) {
        // A test that alters the golden quote builds it first and passes false, because building
        // again here could undo its change. The save must come before the export, which then reads
        // what the save filled in.
        if (build) f_.BuildGoldenQuote();
        TKLumoraQuoteService service(q_);
        EXPECT_TRUE(TLoadSaveQuote::SaveQuote(q_, service, f_.LibraryFile("saved.ini"), "", false));
        return TQuoteExport::ExportQuoteToVXP(q_, false);
    }
};

// Exports the saved quote, parses the document, writes the result to disk, loads that into a
// second quote and compares the two table by table and field by field.
TEST_F(VXPParserTest, TheWritersDocumentLoadsBackAsTheQuote) {
    f_.BuildGoldenQuote();
    SetRowValues(q_, TQuoteTable::LifeAssureds, {{"LEGAL_ENTITY", true}});
    const std::string xml = SavedQuoteDocument(false);
    // The parser's code ends up in QUOTE_CODE of the lives, and that column is among those
    // compared below, so it has to be the golden quote's own code.
    TVXPParser parser("Q7001");
    const std::string text = parser.LoadFromXMLArray(xml, kVxpTestType);
    // Stops the test with the parser's own error, since everything after this needs a filled text.
    ASSERT_TRUE(parser.IsLumoraCompatible()) << parser.LastError();
    const TMemIniFile ini = VxpParsed(text);
    // Every life role and life of the quote, the first applicant, the benefits numbered
    // across the lives in document order, no qx sections.
    for (const char* s : {"LIFEROLE-2", "LIFEASSUREDS-2", "APPLICANTS-0", "APPLIFEROLE-0", "DOC-0", "QUOTE-0",
                          "LMRQUOTE-0", "BENEFITS-0", "RIDERBENEFITS-0", "METADATA"})
        EXPECT_TRUE(ini.SectionExists(s)) << s;
    // Counters start at 0, so LIFEROLE-2 being there and LIFEROLE-3 missing means exactly three
    // life roles.
    EXPECT_FALSE(ini.SectionExists("LIFEROLE-3"));
    EXPECT_FALSE(ini.SectionExists("APPLICANTS-1"));
    for (const std::string& s : ini.ReadSections()) EXPECT_EQ(s.find("QX"), std::string::npos) << s;

    const std::string path = f_.LibraryFile("fromvxp.ini");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // InitializeDAO reads it. Binary mode keeps the line ends as the parser wrote them.
    std::ofstream(path, std::ios::binary) << text;
    TKDesignerQuoteDataEntity back;
    back.InitializeDAO(path);
    for (TQuoteTable t : {TQuoteTable::Applicants, TQuoteTable::LifeAssureds, TQuoteTable::Benefits,
                          TQuoteTable::RiderBenefits, TQuoteTable::LinkedBenefits, TQuoteTable::LifeRole,
                          TQuoteTable::LMRQuote}) {
        TMemTable& a = q_.Table(t)->ClientDataSet();
        TMemTable& b = back.Table(t)->ClientDataSet();
        // With a filter on, only part of the rows would be counted and compared, so both sides are
        // opened up first.
        a.SetFiltered(false);
        b.SetFiltered(false);
        // The row loop below moves b along with a and tests only a for its end, so unequal counts
        // must stop the test here.
        ASSERT_EQ(a.RecordCount(), b.RecordCount()) << a.Name();
        b.First();
        for (a.First(); !a.Eof(); a.Next(), b.Next())
            for (int i = 0; i < a.FieldCount(); ++i) {
                const TField& x = a.Fields(i);
                const std::string name = UpperCase(x.FieldName());
                // These four columns are left out, so this test does not notice a difference in
                // them. The name is upper-cased first to make the match independent of the
                // column's case.
                if (name == "ID" || name == "ID_TYPE" || name == "CELL" || name == "E_MAIL") continue;
                // Looked up by name, so the columns may stand in another order in the loaded
                // quote; the rows, however, are paired by position.
                const TField& y = b.FieldByName(x.FieldName());
                const std::string where = a.Name() + "." + x.FieldName();
                // Floats pass through text and need a tolerance. A date loses its time on the way:
                // 44517.4375 in the original has to come back as 44517.
                if (x.DataType() == TFieldType::ftFloat)
                    EXPECT_NEAR(x.AsFloat(), y.AsFloat(), 1e-6) << where;
                else if (x.DataType() == TFieldType::ftDateTime)  // dates come back as whole days
                    EXPECT_EQ(std::floor(x.AsFloat()), y.AsFloat()) << where;
                else if (x.DataType() == TFieldType::ftBoolean)
                    EXPECT_EQ(x.AsBoolean(), y.AsBoolean()) << where;
                else
                    EXPECT_EQ(x.AsString(), y.AsString()) << a.Name() << "." << x.FieldName();
            }
    }
    EXPECT_EQ(back.ApplicantClientSurname(), q_.ApplicantClientSurname());
    EXPECT_EQ(back.PlanCode(), "");
}

TEST_F(VXPParserTest, WithTheCodeMinusOneEveryKeyFieldReadsItAndDocAndQuoteHaveNone) {
    TVXPParser parser("-1");
    const TMemIniFile ini = VxpParsed(parser.LoadFromXMLArray(SavedQuoteDocument(), kVxpTestType));
    for (const std::string& s : ini.ReadSections()) {
        for (const char* k : {"QUOTE_CODE", "CODE", "DOC_CODE"}) {
            if (!ini.ValueExists(s, k)) continue;
            EXPECT_EQ(ini.ReadString(s, k, ""), "-1") << s << " " << k;
            // Reached only when the section holds one of the three keys, so a key of any of these
            // names in DOC-0 or QUOTE-0 fails the test.
            EXPECT_NE(s, "DOC-0");
            EXPECT_NE(s, "QUOTE-0");
        }
    }
    // The loop skips sections without a key and would also pass on an empty text; this shows that
    // a key was really written.
    EXPECT_EQ(ini.ReadString("LIFEASSUREDS-0", "QUOTE_CODE", ""), "-1");
}

TEST_F(VXPParserTest, AliasDatesAndTimesTakeTheQuoteFileForms) {
    // The process-wide format has a decimal comma.
    testing::TScopedState<TFormatSettings> format(FormatSettings());
    // Changed only after the scoped state above has taken the old settings. The comma then shows
    // up in the expected time below.
    FormatSettings().DecimalSeparator = ',';
    // One row with a value for each conversion: a date with the year first, one with the day
    // first, a zero date, an escaped character, a date with a time, and both booleans.
    const std::string applicant =
        VxpTable("QUOTE_CLIENT", "applicants",
              "<Row>\r\n<FIRST_NAME>Jane</FIRST_NAME>\r\n<SURNAME>Doe</SURNAME>\r\n"
              "<DATE_OF_BIRTH>1980/05/12</DATE_OF_BIRTH>\r\n<MATURITY_DATE>12/05/1980</MATURITY_DATE>\r\n"
              "<INSOLVENTDATE>0</INSOLVENTDATE>\r\n<NOTE>a &amp; b</NOTE>\r\n"
              "<PAYMENT_DATE>2021/11/17 09:30:00</PAYMENT_DATE>\r\n<LEGAL_ENTITY>True</LEGAL_ENTITY>\r\n"
              "<GENERATED>False</GENERATED>\r\n</Row>\r\n");
    const std::string doc = VxpDocument("<ALIAS>Jane Doe.VXP</ALIAS>\r\n<CREATE_TIME>10:30:00</CREATE_TIME>\r\n"
                                     "<CREATE_DATE>2021/11/17</CREATE_DATE>\r\n",
                                     VxpTable("QUOTE_CLIENT_ROLE", "quote_client_applicant_role",
                                           "<Row>\r\n<CLIENT_ROLE>2</CLIENT_ROLE>\r\n" + applicant + "</Row>\r\n"));
    TVXPParser parser("7");
    const TMemIniFile ini = VxpParsed(parser.LoadFromXMLArray(doc, kVxpTestType));
    EXPECT_EQ(ini.ReadString("DOC-0", "ALIAS", ""), "Jane Doe");
    EXPECT_EQ(ini.ReadString("METADATA", "QUOTEALIAS", ""), "Jane Doe");
    // 10:30 is 10.5 of 24 hours, 0.4375 of a day, written with the decimal separator set above.
    EXPECT_EQ(ini.ReadString("DOC-0", "CREATE_TIME", ""), "0,4375");
    // Dates become whole day numbers counted from 30 December 1899, so 17 November 2021 is 44517
    // and 12 May 1980 is 29353.
    EXPECT_EQ(ini.ReadString("DOC-0", "CREATE_DATE", ""), "44517");
    EXPECT_EQ(ini.ReadString("METADATA", "CREATEDATE", ""), "44517");
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "DATE_OF_BIRTH", ""), "29353");
    EXPECT_EQ(ini.ReadString("METADATA", "APPLICANTDOB", ""), "29353");
    // A date with the day first is not converted and raises nothing; it becomes 0, like the zero
    // date after it.
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "MATURITY_DATE", ""), "0");
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "INSOLVENTDATE", ""), "0");
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "NOTE", ""), "a & b");
    // The 09:30 is dropped, leaving the day number alone.
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "PAYMENT_DATE", ""), "44517");
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "LEGAL_ENTITY", ""), "1");
    EXPECT_EQ(ini.ReadString("APPLICANTS-0", "GENERATED", ""), "0");
    EXPECT_EQ(ini.ReadString("METADATA", "APPLICANTSURNAME", ""), "Doe");
    EXPECT_EQ(ini.ReadString("METADATA", "INITYPE", ""), "1");
    EXPECT_TRUE(ini.ValueExists("METADATA", "QUOTEFILENAME"));
    EXPECT_FALSE(ini.ValueExists("METADATA", "ISENCRYPTED"));
    // The document's own code Q1 does not reach DOC-0, whatever code the parser was given.
    EXPECT_FALSE(ini.ValueExists("DOC-0", "DOC_CODE"));
    EXPECT_EQ(ini.ReadSections().back(), "METADATA");

    // An empty alias of a file named x.vxp becomes x.
    const std::string path = f_.LibraryFile("x.vxp");
    std::ofstream(path, std::ios::binary) << VxpDocument("<ALIAS></ALIAS>\r\n", "");
    TVXPParser fromFile("7");
    EXPECT_EQ(VxpParsed(fromFile.LoadFromXMLFile(path, kVxpTestType)).ReadString("DOC-0", "ALIAS", ""), "x");
}

TEST_F(VXPParserTest, DocumentsWithoutAQuotationFailAndOtherProductsGiveNothing) {
    TVXPParser none("1");
    // Written out instead of EXPECT_THROW because the exception's text is checked too. The
    // exception carries the short text, while LastError has the full sentence.
    try {
        none.LoadFromXMLArray("<?xml version=\"1.0\"?><Application><Other/></Application>", kVxpTestType);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "XML tag not found");
    }
    EXPECT_EQ(none.LastError(), "The XML node for Quotation tag does not exist. Please check.");

    TVXPParser other("1");
    EXPECT_EQ(other.LoadFromXMLArray(VxpDocument("", "", "quote.other.product"), kVxpTestType), "");
    EXPECT_FALSE(other.IsLumoraCompatible());
    TVXPParser noVersion("1");
    std::string doc = VxpDocument("", "");
    // The 7 is the length of 1.0.0.1. The XML declaration's version is only 1.0, so the search
    // lands on VERSION_.
    doc.replace(doc.find("1.0.0.1"), 7, "");
    EXPECT_EQ(noVersion.LoadFromXMLArray(doc, kVxpTestType), "");

    TVXPParser empty("1");
    // The three ways in treat nothing differently: an empty array and a missing file give an empty
    // text, an empty stream raises.
    EXPECT_EQ(empty.LoadFromXMLArray("", kVxpTestType), "");
    EXPECT_THROW(empty.LoadFromXMLStream("", kVxpTestType), Exception);
    EXPECT_EQ(empty.LastError(), "(LoadFromXMLStream) XML Stream stream to be empty. Please check.");
    EXPECT_EQ(empty.LoadFromXMLFile(f_.LibraryFile("missing.vxp"), kVxpTestType), "");
}

TEST_F(VXPParserTest, EntitiesOfADocumentTypeAreNeverExpanded) {
    // The file exists and has content, so an external entity that was followed would show up in
    // the text.
    const std::string path = f_.LibraryFile("secret.txt");
    std::ofstream(path) << "SECRET";
    std::string doc = VxpDocument("<ALIAS>&ext;&big;</ALIAS>\r\n", "");
    doc.insert(doc.find("<Application>"), "<!DOCTYPE Application [<!ENTITY ext SYSTEM \"file://" + path +
                                              "\"><!ENTITY big \"xxxxxxxx\">]>\r\n");
    TVXPParser parser("1");
    std::string text;
    // Raising and returning are both accepted. After a raise the text is still empty, so the two
    // checks hold either way.
    try {
        text = parser.LoadFromXMLArray(doc, kVxpTestType);
    } catch (const Exception&) {
    }
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    EXPECT_EQ(text.find("xxxxxxxx"), std::string::npos);
}

TEST_F(VXPParserTest, DamagedDocumentsAreReadOrRefusedWithTheirError) {
    const std::string good = SavedQuoteDocument();
    // A fixed seed damages the same bytes on every run, which makes a failing round repeatable.
    std::mt19937 random(5);
    for (int round = 0; round < 150; ++round) {
        std::string bytes = good;
        // Even rounds cut the document at a length from 0 to one less than its size; odd rounds
        // overwrite up to six bytes, fewer if positions coincide.
        if (round % 2 == 0)
            bytes.resize(random() % bytes.size());
        else
            for (int k = 0; k < 6; ++k) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        TVXPParser parser("1");
        try {
            parser.LoadFromXMLArray(bytes, kVxpTestType);
        } catch (const Exception&) {
            // A refusal must leave an explanation in LastError. An exception of another type is
            // not caught here and fails the test.
            EXPECT_FALSE(parser.LastError().empty());
        }
    }
}

}  // namespace
}  // namespace vx
