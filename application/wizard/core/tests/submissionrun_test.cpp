// The submission run's texts and rules without a screen: the summary lines made of a
// reply's validations, the run guard, the error mail's texts and recipient, the local
// names of the run's PDFs and the verdict on a quote upload.
#include <gtest/gtest.h>

#include <thread>

#include "application/wizard/core/submissionrun.h"
#include "foundation/startupstate.h"
#include "services/newdazere.h"
#include "testsupport/testsupport.h"

namespace vx::submission {
namespace {

// Builds the list in the order given. An entry has the form name=value, and PrepareMessages uses
// both parts: the value for the text shown, the name too for exclusions.
TStringList Lines(std::initializer_list<const char*> lines) {
    TStringList l;
    for (const char* s : lines) l.Add(s);
    return l;
}

// One entry yields two texts: an escaped line ending in <br /> for the page, and the raw value for
// PreparedText, which the error mail takes over. The second form must stay unescaped, so "Use <b>"
// keeps its bracket there while the page line carries &lt;b&gt;.
TEST(SubmissionSummary, PreparedLinesEscapeSplitAndCount) {
    struct Row {
        const char* name;
        std::vector<const char*> entries;
        // Exclusions are looked for as case-sensitive parts of the whole entry, name included:
        // "RPAR" drops "RPAR_1=Upload it" although its value does not hold the word.
        std::vector<std::string> exclusions;
        std::vector<std::string> lines;
        // The value starts after the first =. For "7=C1=Height" that leaves "C1=Height", and its
        // single = makes the second part, "Height", the text. "7=C1=Height=cm" leaves two = signs,
        // so the value is kept whole.
        std::string prepared;
        // The count can be lower than the number of lines: the tele message is shown but adds
        // nothing, so a reply holding it alone has a line and a count of 0.
        int count;
    } rows[] = {
        {"code=description shows the description", {"A1=Missing ID"}, {}, {"Missing ID<br />"}, "Missing ID", 1},
        {"markup is shown as text",
         {"A2=Use <b> & \"quotes\""},
         {},
         {"Use &lt;b&gt; &amp; &quot;quotes&quot;<br />"},
         "Use <b> & \"quotes\"",
         1},
        {"an ampersand already escaped is escaped again", {"A3=&amp;"}, {}, {"&amp;amp;<br />"}, "&amp;", 1},
        {"CRLF becomes a line break of one entry",
         {"A4=first\r\nsecond"},
         {},
         {"first<br />second<br />"},
         "first\r\nsecond",
         1},
        {"a value with two = is shown whole", {"7=C1=Height=cm"}, {}, {"C1=Height=cm<br />"}, "C1=Height=cm", 1},
        {"a value with one = shows its second part", {"7=C1=Height"}, {}, {"Height<br />"}, "Height", 1},
        {"the tele message shows but does not count",
         {kTeleMsgEntry, "9=HABITS=Smoking"},
         TeleExclusions(),
         {"Life verified except for medical questions that will be asked with tele interview.<br />"},
         "Life verified except for medical questions that will be asked with tele interview.",
         0},
        {"an exclusion in the name leaves the entry out",
         {"RPAR_1=Upload it", "B=kept"},
         {"RPAR"},
         {"kept<br />"},
         "kept",
         1},
        {"exclusions are case-sensitive",
         {"E=Please upload the ETA form", "F=Please Upload The ETA"},
         {kUploadTheEta},
         {"Please Upload The ETA<br />"},
         "Please Upload The ETA",
         1},
        {"several entries join with a comma",
         {"A=one", "B=two"},
         {},
         {"one<br />", "two<br />"},
         "one, two",
         2},
    };
    for (const Row& r : rows) {
        // Names the row in a failure message, since all the rows share the same assertions.
        SCOPED_TRACE(r.name);
        TStringList list;
        for (const char* e : r.entries) list.Add(e);
        const TPreparedMessages p = PrepareMessages(list, r.exclusions);
        EXPECT_EQ(p.Lines, r.lines);
        EXPECT_EQ(p.PreparedText, r.prepared);
        EXPECT_EQ(p.Count, r.count);
        // No row carries the success text, so a flag set here would mean that ordinary validations
        // are taken for a submission.
        EXPECT_FALSE(p.SuccessShown);
    }
}

TEST(SubmissionSummary, TheSuccessLineIsNoticedAndGroupsAreFramed) {
    // The word "today" after the success sentence is there on purpose: the sentence is recognised
    // within a longer value, not by comparing the whole entry.
    const TPreparedMessages p = PrepareMessages(Lines({"S=Your application was successfully submitted today"}), {});
    EXPECT_TRUE(p.SuccessShown);
    EXPECT_EQ(FrameGroup("Policy", {"x<br />", "y<br />"}),
              (std::vector<std::string>{"<p>", "<span><b>Policy</b></span><br />", "x<br />", "y<br />", "</p>"}));
    // A group without entries gives no lines at all, not even its heading, so the caller can
    // append the result without checking for an empty group.
    EXPECT_TRUE(FrameGroup("Policy", {}).empty());
    EXPECT_EQ(SummaryFirstLine(), "<font face=\"Arial\" size=\"12\">");
}

// Submitted while details failed: the advice comes last, in place of the retry, and
// reads as no success line, so "Report a Submit error" stays offered beside it.
TEST(SubmissionSummary, TheDetailsNotTakenAdviceFollowsTheFailedDetails) {
    // The document goes through the same steps as a reply: built as an error JSON with one
    // validation, extended by the advice, then read back as code=description entries. That checks
    // the writer and the reader against each other.
    std::string doc = TNewDazereClass::BuildErrorJSON("", "UPA001", "Communication details failed.");
    doc = WithDetailsNotTakenEntry(doc);
    TStringList entries = TNewDazereClass::GetValidations(doc);
    // This has to stop the test when it fails, because the next check reads entries[1].
    ASSERT_EQ(entries.Count(), 2);
    EXPECT_EQ(entries[1], std::string(kDetailsNotTakenCode) + "=" + kDetailsNotTakenText);
    const TPreparedMessages shown = PrepareMessages(entries, {});
    EXPECT_FALSE(shown.SuccessShown);
    EXPECT_EQ(shown.Count, 2);
    // The advice replaces the request to retry, so its wording may not contain the retry text;
    // sharing it would tell the user to submit again after the application was already submitted.
    EXPECT_EQ(std::string(kDetailsNotTakenText).find(kRetryText), std::string::npos);
    EXPECT_EQ(RunErrorText("disk full"), "An error occured while preparing the application: disk full (RUN001)");
}

// The first argument swaps the opening line for the request to book a tele-interview. The blank
// before <br /> is part of the expected text.
TEST(SubmissionSummary, SubmittedLinesAndReferenceLines) {
    EXPECT_EQ(SubmittedLines(false, "870512101010", "1234567"),
              (std::vector<std::string>{"Your application was successfully submitted. <br />",
                                        "Your quote reference number is: 870512101010 <br />",
                                        "Your policy number is: 1234567 <br />"}));
    EXPECT_EQ(SubmittedLines(true, "R", "P").front(),
              "Please book tele-interview under the online appointments icon. <br />");
    // The policy number is passed but left out when the last argument is false. With true it
    // follows after two blanks.
    EXPECT_EQ(ReferenceLine("R1", "P1", false), "Quote reference number: R1");
    EXPECT_EQ(ReferenceLine("R1", "P1", true), "Quote reference number: R1  Policy number: P1");
}

// Order is checked by position in the JSON text, so the new entry must be appended behind SC001
// and not put in front of it.
TEST(SubmissionSummary, TheRetryEntryComesLast) {
    const std::string doc = WithRetryEntry(R"({"validationErrors":[{"code":"SC001","description":"x"}]})");
    const std::size_t sc = doc.find("SC001"), retry = doc.find(kRetryCode);
    // Without this stop a missing retry entry would slip past the order check: npos is the largest
    // size_t, so the position of SC001 would still be less than it.
    ASSERT_NE(retry, std::string::npos);
    EXPECT_LT(sc, retry);
    EXPECT_NE(doc.find(kRetryText), std::string::npos);
}

// There are two levels: a guard refuses a second take of itself, while a count for the whole
// process says whether some guard is held. Guards do not block one another, which is why b can be
// taken while a is active.
TEST(SubmissionRunGuard, OneRunAtATimeAndCountedForTheProcess) {
    TSubmitRunGuard a, b;
    EXPECT_FALSE(AnySubmissionRunActive());
    EXPECT_TRUE(a.TryTake());
    // The guard is not re-entrant: a second take is refused even on the thread that holds it, so a
    // nested run cannot start by accident.
    EXPECT_FALSE(a.TryTake());
    EXPECT_TRUE(a.Active());
    EXPECT_TRUE(AnySubmissionRunActive());
    EXPECT_TRUE(b.TryTake());
    a.Release();
    EXPECT_FALSE(a.Active());
    // Releasing a must lower the count by one and not clear it, since b is still running.
    EXPECT_TRUE(AnySubmissionRunActive());
    b.Release();
    EXPECT_FALSE(AnySubmissionRunActive());
    // A released guard can be taken again, so one object serves run after run.
    EXPECT_TRUE(a.TryTake());
    a.Release();

    // Many workers racing for one guard: exactly one wins.
    TSubmitRunGuard g;
    // The workers add to this from several threads, so a plain int would be a data race.
    std::atomic<int> won{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // The winner does not release inside the thread. If it did, a worker that started late
            // could take the freed guard and the total would depend on timing.
            if (g.TryTake()) won.fetch_add(1);
        });
    // All threads are joined before the total is read, and also because destroying a std::thread
    // that is still joinable ends the program.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(won.load(), 1);
    // The process-wide count outlives this test, so a guard left taken could make a later check of
    // AnySubmissionRunActive fail.
    g.Release();
    EXPECT_FALSE(AnySubmissionRunActive());
}

// Fast track decides first: with both flags set the text is "Fast Track" and the tele part is
// dropped. The second flag matters on the Dazere route alone.
TEST(SubmissionRun, RouteText) {
    EXPECT_EQ(RouteText(true, true), "Fast Track");
    EXPECT_EQ(RouteText(false, false), "Dazere");
    EXPECT_EQ(RouteText(false, true), "Dazere - Tele");
}

// The base case for the mail tests. Policy number, brokerage, country and contact number are left
// unset so that the first texts show these parts being skipped together with their labels. The
// result is returned by value, so a test can change its facts without touching another's.
TSubmitErrorMailFacts Facts() {
    TSubmitErrorMailFacts f;
    f.Surname = "Venter";
    f.ReferenceNo = "870512101010";
    f.IntermediaryCode = "BR001";
    f.AppVersion = "4.2.0.17";
    f.Route = "Dazere";
    f.PackageCode = 3;
    f.TaxStatus = "Individual";
    // This has the form PrepareMessages gives to two entries, joined by ", ". That separator
    // matters, because the retry text is removed together with it.
    f.PreparedErrorText = "Missing ID, Please retry to submit the application.";
    // User type 2 is the one UserTypeName calls "Broker", which is where "Registered Broker" in
    // the content comes from.
    f.UserType = 2;
    f.RegisteredUserName = "Anna Smit";
    f.UserCode = "BR001";
    f.HouseCode = "012345";
    f.EMail = "anna@smit.co.za";
    return f;
}

TEST(SubmitErrorMail, SubjectAndContent) {
    TSubmitErrorMailFacts f = Facts();
    EXPECT_EQ(SubmitErrorSubject(f),
              "Vextor submit of Lumora application failed for Venter (quote ref nr: 870512101010, broker: BR001, "
              "v4.2.0.17, Dazere)");
    // The content repeats the subject's facts and goes on inside the same bracket. "Missing ID,
    // Please retry to submit the application." shrinks to "Missing ID", as the retry is advice to
    // the user and not an error.
    EXPECT_EQ(SubmitErrorContent(f),
              "Vextor submit of Lumora application failed for Venter (quote ref nr: 870512101010, broker: BR001, "
              "v4.2.0.17, Dazere, Package code: 3, tax status: Individual, Errors: Missing ID Registered Broker: Anna "
              "Smit, BR001, 012345, anna@smit.co.za)");

    // With the optional facts filled in, their places are fixed: the policy number after the quote
    // reference, the brokerage after the broker, the contact number before the mail address.
    f.PolicyNumber = "1234567";
    f.BrokerageCode = "012345";
    // Country 1 appears as "country: Namibia" in the content but does not enter the subject.
    f.Country = 1;
    f.Route = "Dazere - Tele";
    f.ContactNumber = "0821234567";
    f.PreparedErrorText = "Please retry to submit the application.";
    EXPECT_EQ(SubmitErrorSubject(f),
              "Vextor submit of Lumora application failed for Venter (quote ref nr: 870512101010, policy nr: 1234567, "
              "broker: BR001, brokerage: 012345, v4.2.0.17, Dazere - Tele)");
    // The retry text alone has no ", " before it, so it stays.
    EXPECT_EQ(SubmitErrorContent(f),
              "Vextor submit of Lumora application failed for Venter (quote ref nr: 870512101010, policy nr: 1234567, "
              "broker: BR001, brokerage: 012345, v4.2.0.17, Dazere - Tele, Package code: 3, tax status: Individual, "
              "country: Namibia, Errors: Please retry to submit the application. Registered Broker: Anna Smit, BR001, "
              "012345, 0821234567, anna@smit.co.za)");
}

// The text is "A" followed by the retry text twice. Taking out the first ", " plus retry leaves
// one retry behind, and the search includes the word "Registered" right after it to prove that
// exactly one is left.
TEST(SubmitErrorMail, OnlyTheFirstRetryIsRemoved) {
    TSubmitErrorMailFacts f = Facts();
    f.PreparedErrorText = "A, Please retry to submit the application., Please retry to submit the application.";
    const std::string content = SubmitErrorContent(f);
    EXPECT_NE(content.find("Errors: A, Please retry to submit the application. Registered"), std::string::npos)
        << content;
}

TEST(SubmitErrorMail, UserTypesAndRecipients) {
    const char* names[] = {"Intermediary", "Agent",  "Broker",           "Marketing adviser", "Branch",
                           "Franchise agent", "Financial Adviser", "Financial planner", "Unknown user type"};
    // The loop runs one past the last named type, so index 8 checks the fallback above the range
    // as the -1 below does under it.
    for (int t = 0; t < 9; ++t) EXPECT_EQ(UserTypeName(t), names[t]) << t;
    EXPECT_EQ(UserTypeName(-1), "Unknown user type");
    // The order is support, beta, dev. Under "PROD" the second argument chooses between the first
    // two; under "PRE" and "DEV" the mail goes to dev, and for "PRE" that holds although the
    // argument is true.
    const TSubmitErrorMailboxes boxes{"support@x", "beta@x", "dev@x"};
    EXPECT_EQ(SubmitErrorRecipient(boxes, false, "PROD"), "support@x");
    EXPECT_EQ(SubmitErrorRecipient(boxes, true, "PROD"), "beta@x");
    EXPECT_EQ(SubmitErrorRecipient(boxes, true, "PRE"), "dev@x");
    EXPECT_EQ(SubmitErrorRecipient(boxes, false, "DEV"), "dev@x");
}

TEST(SubmissionPdfNames, FiveNamesInTheXmlFolder) {
    vx::testing::TScopedState<TFolders> folders{Folders()};
    // The folder is given without a closing separator, so the expected "/data/XML/" shows that the
    // name function adds it.
    Folders().sXMLPath = "/data/XML";
    struct {
        TSubmissionPdf kind;
        const char* name;
    } rows[] = {{TSubmissionPdf::PremiumPayerETA, "1234567_Piet Venter (1980-01-02)_PremiumPayer_ETA.pdf"},
                {TSubmissionPdf::ApplicantETA, "1234567_Piet Venter (1980-01-02)_Applicant_ETA.pdf"},
                {TSubmissionPdf::LifeETA, "1234567_Piet Venter (1980-01-02)_LifeAssured_ETA.pdf"},
                {TSubmissionPdf::LifeRPAR, "1234567_Piet Venter (1980-01-02)_RPAR_RPAR.pdf"},
                {TSubmissionPdf::LifeROA, "1234567_Piet Venter (1980-01-02)_ROA_ROA.pdf"}};
    for (const auto& r : rows)
        EXPECT_EQ(SubmissionPdfFileName(r.kind, "1234567", "Piet Venter (1980-01-02)"), std::string("/data/XML/") + r.name);
    // A description that cannot stand in a file name is made safe.
    const std::string odd = SubmissionPdfFileName(TSubmissionPdf::LifeETA, "P/1", "A:B");
    // rfind with start 0 can match at the beginning only, which makes it a test for the prefix.
    EXPECT_EQ(odd.rfind("/data/XML/", 0), 0u);
    // "/data/XML/" is ten characters long, so searching from index 10 skips the folder's own
    // slashes and looks at the file name alone.
    EXPECT_EQ(odd.find('/', 10), std::string::npos) << odd;
    EXPECT_EQ(odd.find(':'), std::string::npos) << odd;
}

// Acceptance and failure text are worked out separately. A quote that already exists counts as
// accepted, in any letter case, yet still has a failure text; "ER00: no report" without a PDF is
// not accepted and has an empty one. Callers must therefore take the verdict from
// VxpUploadAccepted and not from whether the text is empty.
TEST(QuoteUpload, VerdictAndFailureText) {
    struct {
        bool pdf;
        // An empty response is read as a failed connection and gets its own sentence; other
        // failures quote the response after a fixed opening.
        const char* response;
        bool accepted;
        const char* failure;
    } rows[] = {
        {true, "ER00: Quote imported", true, ""},
        {false, "ER12: Quote Already Exists", true, "An error occurred while trying to request the report. ER12: Quote Already Exists"},
        {false, "QUOTE ALREADY EXISTS", true, "An error occurred while trying to request the report. QUOTE ALREADY EXISTS"},
        {false, "", false, "An error occurred while trying to call the server. Please check connection."},
        {false, "ER00: no report", false, ""},
        {false, "Server busy", false, "An error occurred while trying to request the report. Server busy"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.response);
        EXPECT_EQ(VxpUploadAccepted(r.pdf, r.response), r.accepted);
        EXPECT_EQ(VxpUploadFailureText(r.response), r.failure);
    }
}

}  // namespace
}  // namespace vx::submission
