// The options menu's three mails and the question an error report asks, made from the
// quote's facts alone.
#include "quotebuilder/editor/core/quotemenu.h"

#include <gtest/gtest.h>

#include "quoteservice/quotealias.h"

namespace vx::quoteeditor {
namespace {

// Returns a fresh set of facts on each call, so a test can change one field without touching the
// others. The alias holds a slash and a colon on purpose: neither may reach a file name, but both
// must stay in a mail's subject.
TQuoteMailFacts Facts() {
    TQuoteMailFacts f;
    f.Alias = "Smith/Jones: cover";
    f.ReferenceNo = "2611021000 12";
    f.ApplicantSurname = "Smith";
    f.IntermediaryName = "Anna Smit";
    f.SupportMailbox = "support@corvane.example";
    f.DeviceInfoFile = "/xml/device_info.txt";
    f.SourcePath = "/opt/vextor";
    f.DBPath = "/data/DB";
    return f;
}

// The expected paths are made from the name with "/" and ":" already replaced by "_", while the
// facts hold the raw alias, so the mails have to do the replacing themselves. The folder comes
// from QuoteLibraryFile and is not fixed here.
TEST(QuoteMenuMails, EachItemCarriesItsSubjectAndFilesInOrder) {
    const std::string ini = QuoteLibraryFile("Smith_Jones_ cover", ".ini");
    const std::string vxp = QuoteLibraryFile("Smith_Jones_ cover", ".VXP");
    struct Case {
        TQuoteMail mail;
        std::string to, subject;
        std::vector<std::string> files;
        bool body;
    };
    // Only the error report has a recipient and a body; the two exports leave both empty. The
    // exports share their subject and differ in their files.
    const Case cases[] = {
        {ReportAnErrorMail(Facts()), "support@corvane.example",
         "Reporting an error (Vextor Quote 2611021000 12 for Smith by Anna Smit)",
         {"/xml/device_info.txt", ini, vxp, "/data/DB/preparedby.ini"}, true},
        {ExportForVextaMail(Facts()), "", "Vextor Lumora quote: Smith/Jones: cover",
         {"/opt/vextor/import_vxp_file.pdf", ini, vxp}, false},
        {ExportQuoteMail(Facts()), "", "Vextor Lumora quote: Smith/Jones: cover", {ini}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mail.Recipient, c.to) << c.subject;
        EXPECT_EQ(c.mail.Subject, c.subject);
        EXPECT_EQ(c.mail.Attachments, c.files) << c.subject;
        EXPECT_EQ(c.mail.Body.empty(), !c.body) << c.subject;
    }
    // The report's body breaks its lines as CR LF, as mail programs read them.
    const std::string body = ReportAnErrorMail(Facts()).Body;
    // The text before this passage is 31 characters long. The position therefore fixes the length
    // of the opening, and the search text fixes the empty line after it.
    EXPECT_EQ(body.rfind("describing the error:\r\n\r\n(We have"), 31u) << body;
    EXPECT_EQ(body.substr(body.size() - 9), "error).\r\n");
}

// The question is built from the finished mail, so the list shown to the user cannot drift from
// what is attached. Folders are dropped from the names, and only preparedby.ini gets a remark.
TEST(QuoteMenuMails, TheErrorReportNamesEveryFileAndTheAdviserFileAsEncrypted) {
    const std::string q = ReportAnErrorQuestion(ReportAnErrorMail(Facts()));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(q.rfind("The error report to support@corvane.example will carry these files:\n", 0), 0u) << q;
    for (const char* line : {"- device_info.txt\n", "- Smith_Jones_ cover.ini\n", "- Smith_Jones_ cover.VXP\n",
                             "- preparedby.ini (your adviser details, sent encrypted as stored)\n"})
        EXPECT_NE(q.find(line), std::string::npos) << line << q;
    // The closing question is 24 characters long; it must be the very end of the text.
    EXPECT_EQ(q.substr(q.size() - 24), "Do you want to continue?");
    // Without a mailbox the sentence falls back to the word "support" instead of leaving a gap.
    TQuoteMailFacts none = Facts();
    none.SupportMailbox.clear();
    EXPECT_EQ(ReportAnErrorQuestion(ReportAnErrorMail(none)).rfind("The error report to support will", 0), 0u);
}

}  // namespace
}  // namespace vx::quoteeditor

namespace vx::quoteeditor {
namespace {

// Two limits hold at once: 100 characters and 200 bytes. 101 plain letters fail on the first
// although they take only 101 bytes; 67 three-byte signs fail on the second with 201 bytes, while
// 66 take 198 and fit. Outer blanks are not counted.
TEST(QuoteName, ANameFitsItsFilesUpToItsLimit) {
    // Written as bytes, so the lengths do not depend on the encoding the source is read in.
    const std::string e = "\xC3\xA9";       // é, two bytes
    const std::string euro = "\xE2\x82\xAC";  // €, three bytes
    // The string constructor used below repeats a single char only; a letter of several bytes has
    // to be appended as a whole.
    auto times = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    struct TCase {
        const char* what;
        std::string name;
        bool fits;
    };
    const TCase cases[] = {
        {"a short name", "Smith cover", true},
        {"100 letters", std::string(100, 'a'), true},
        {"101 letters", std::string(101, 'a'), false},
        {"300 letters", std::string(300, 'a'), false},
        {"100 letters between blanks", "  " + std::string(100, 'a') + "  ", true},
        {"100 two-byte letters", times(e, 100), true},
        {"67 three-byte signs: 201 bytes", times(euro, 67), false},
        {"66 three-byte signs", times(euro, 66), true},
    };
    for (const TCase& c : cases) EXPECT_EQ(QuoteNameFits(c.name), c.fits) << c.what;
}

}  // namespace
}  // namespace vx::quoteeditor
