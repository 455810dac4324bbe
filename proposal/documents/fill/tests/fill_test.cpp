// The fillers on small templates over fixture quotes: which store entries reach which
// element, the texts the program writes, the order in which later steps overwrite
// earlier ones, and that nothing from a store becomes markup.
#include "proposal/documents/fill/htmlhelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "app/advisers/core/registrationhelper.h"
#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "proposal/documents/fill/htmltext.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "services/newdazere.h"

namespace vx {
namespace {

using testing::AppendQuoteRow;
using testing::BuildQuoteFixture;
using testing::TQuoteTestEnvironment;
using testing::TScopedState;
using Type = TAcceptanceObjectType;

// The time stands still until a test changes it, so dates in texts and in the log's file name can
// be predicted. SetClock gets its address, so the object must outlive its registration.
class TFixedClock : public IClock {
public:
    TDateTime now = 0;
    TDateTime Now() const override { return now; }
};

// Every id the two fillers write in the tests below, each in an element of its own.
const char* const kIds[] = {
    "txtQuotePol", "txtQuoteRef", "txtSubmitAppEmailAddress", "txtRolePlayerDetail", "txtAcceptanceType",
    "RPAR2_gen_info__edt_gen_info_polholder_fullnames", "RPAR2_gen_info__edt_gen_info_finadv_fullnames",
    "RPAR2_gen_info__edt_gen_info_replace_policy_inception_date", "txtRPAR2ReplacementUpfrontCommission",
    "txtRPAR2ReplacementOngoingCommission", "txtRPAR2ReplacedUpfrontCommission", "txtRPAR2ReplacedOngoingCommission",
    "txtRPAR2ReplacedOtherFinancialInterest", "cbRPAR2ReplacedPoliciesCommissionYES",
    "cbRPAR2ReplacedPoliciesCommissionNO", "txtRPAR2ReplacementPolNo1", "cbRPAR2ReplacementInsurer1",
    "cbRPAR2ReplacementInsurer2", "txtRPAR2AdditionalInfo1", "chkSection4DASISAQ1NA", "chkSection4DASISAQ11NA",
    "RepAccept", "ETADateAccept", "TandCAcceptDate", "RPARAcceptDate", "brandConsentYes", "brandConsentNo",
    "cbRPAR2_PolicyholderSignature", "cbRPAR2_PolicyholderSignatureTIMESTAMP",
    "cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", "cbRPAR2Part6_2_Carefully_considered_info",
    "cbRPAR2_Part5FinancialAdviserSignature", "cbRPAR2_Part5FinancialAdviserSignatureDATE", "txtReprSignatureDD",
    "txtReprSignatureMM", "txtReprSignatureYY", "startingDate", "ETALog", "USSDLog", "QRMsg1", "QRMsg2", "QRLog",
    "BMPSigDate", "BMPSignature", "AfterLog", "ROA_ClientName", "ROA_FinAdvName", "ROA_FinAdvFSPNumber",
    "ROA_FinAdvServProvDetails",
    "txtROA_PolicyPurpose1", "txtROA_ProductAccepted", "ROA_cbDiffCoverRequiredYES", "ROA_cbDiffCoverRequiredNO"};

// Gives every id a span that reads "template text". A test can then tell an element the filler
// left alone from one it emptied or overwrote. The whole must stay well formed, because a template
// that does not parse is refused.
std::string SmallTemplate() {
    std::string body;
    for (const char* id : kIds) body += std::string("<p><span id=\"") + id + "\">template text</span></p>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><head><title>t</title></head><body>\n"
           "<table id=\"rec\"><!--#RPAR2_RECOMMENDATIONREASONS--></table>\n"
           "<table id=\"above\"><!--#RPAR2_REPLACEMENTREASONS--></table>\n"
           "<table id=\"below\"><!--#RPAR2_REPLACEMENTREASONS2--></table>\n"
           "<table id=\"benefits\">#ROA_LifeAssuredRows</table>\n"
           "<div id=\"consent\">#SECTION_MARKETING_CONSENT</div>\n"
           "<p id=\"printonly\" class=\"hideshow\">printed copy</p>\n"
           "<input type=\"checkbox\" id=\"chkSection4DASISAQ1\" /><input type=\"checkbox\" id=\"chkSection4DASISAQ11\" />\n"
           "<div id=\"coverdiffrequired\" class=\"hidden\">difference</div>\n"
           "<div id=\"footerpage\">footer</div>\n" +
           body + "</body></html>\n";
}

// Each test gets a fresh quote, three copies of the small template and a fixed clock. Tests put
// answers into the quote's stores, fill doc_ through FillRAR or FillETA, and read elements back
// with Text, Markup or Rows.
class DocumentFill : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the environment, declared first, outlasts the
    // quote and the document.
    TQuoteTestEnvironment env_;
    TScopedState<TFormatSettings, TCountryState, TFolders> state_{FormatSettings(), CountryState(), Folders()};
    TFixedClock clock_;
    TKDesignerQuoteDataEntity q_;
    THtmlDocument doc_;
    std::string rar_, roa_, eta_;

    void SetUp() override {
        ApplyCountry(0);  // dates yyyy-mm-dd, times hh:nn:ss
        // 0.4375 of a day is 10.5 hours, which makes the time 10:30:00, as the footer test
        // expects.
        clock_.now = EncodeDate(2022, 2, 15) + 0.4375;
        SetClock(&clock_);
        // The three files have the same content, so differences between the documents come from
        // the fillers and not from the templates.
        rar_ = Write("rpar2.html", SmallTemplate());
        roa_ = Write("roa.html", SmallTemplate());
        eta_ = Write("acceptance_rsa_v2.html", SmallTemplate());
        // Lives 1 and 2, applicant 3 (not a life).
        q_.InitializeDAO("");
        BuildQuoteFixture(q_, {2, 1, 0});
        // The current life matters: several elements are filled from the answers of the current
        // life, whichever role player the document is for. Most keys below therefore begin with
        // "1_".
        ASSERT_TRUE(q_.SelectLifeAssured("1"));
    }
    // Runs before the members are destroyed, so the program never keeps a pointer to a clock that
    // is gone.
    void TearDown() override { SetClock(nullptr); }
    // The file name is worked out from the fixed time, so this reads the log of the pretended day,
    // not of the day the test runs.
    std::string Log() const {
        std::string text;
        ReadFileBytes(LogFileNameFor(clock_.now), text);
        return text;
    }

    // Binary mode keeps the line breaks as written. The temporary stream closes at the end of its
    // statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string file = env_.Dir().File(name);
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Returns a reference into the quote, so changes made through it are what the next fill sees.
    TStringList& Store(TQuoteStore s) { return *q_.Store(s); }
    // The key carries the sequence number in front, as in "1_ASISAACCEPT". Setting a key again
    // changes its value for the next fill.
    void Answer(const std::string& key, const std::string& value) {
        Store(TQuoteStore::FullApplication).SetValues(key, value);
    }
    // An ASSERT in a helper leaves only the helper. A failed fill is reported, but the test that
    // called it goes on.
    void FillRAR(const std::string& seq = "1", Type type = Type::cLife, bool forPDF = true) {
        ASSERT_TRUE(THTMLHelper::PopulateHTMLRPAR(rar_, doc_, q_, seq, type, forPDF));
    }
    void FillETA(const std::string& seq = "1", Type type = Type::cLife, bool forPDF = true) {
        ASSERT_TRUE(THTMLHelper::PopulateHTML(eta_, doc_, q_, seq, type, forPDF));
    }
    // InnerText gives escaped characters back as they were stored, so it shows what a reader sees
    // and cannot show whether a value was escaped; Markup is for that.
    std::string Text(const char* id) const {
        const THtmlElement e = doc_.FindById(id);
        EXPECT_TRUE(e) << id;
        return e.InnerText();
    }
    // Here a stored "<" that was properly set as text appears as "&lt;".
    std::string Markup(const char* id) const { return doc_.FindById(id).InnerHtml(); }
    // The texts of the rows of a table.
    std::vector<std::string> Rows(const char* id) const {
        std::vector<std::string> rows;
        const std::string html = Markup(id);
        // The lazy match ends at the nearest closing tag, so neighbouring rows stay apart. The dot
        // does not match a line feed: a row with one inside would not be found.
        static const std::regex row("<tr>(.*?)</tr>");
        for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) {
            THtmlDocument cell;
            // A row alone is parsed inside a table of its own, so entities are decoded by the same
            // parser as the document. A no-break space takes two bytes in UTF-8, which is why the
            // trimming below removes two at a time.
            cell.LoadFromText("<table>" + (*it)[0].str() + "</table>");
            std::string text = cell.Elements().front().InnerText();
            // The answer notes end in blank lines of no-break spaces.
            while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\u00A0") == 0) text.resize(text.size() - 2);
            rows.push_back(text);
        }
        return rows;
    }
    // Leaves the applicants table on the row found; the setters and ApplicantSeqNo then work on
    // that row. FAIL ends this helper, not the calling test.
    void GoToApplicant(const std::string& seq) {
        TMemTable& rows = q_.Table(TQuoteTable::Applicants)->ClientDataSet();
        for (rows.First(); !rows.Eof(); rows.Next())
            if (q_.ApplicantSeqNo() == seq) return;
        FAIL() << "no applicant " << seq;
    }
};

// "10_" begins with the same digit as "1_", so matching on the number without the underscore would
// mix up the two role players.
TEST_F(DocumentFill, RecommendationReasonsAreNumberedForTheirRolePlayerOnly) {
    TStringList& reasons = Store(TQuoteStore::RPAR2_RecommendationReasons);
    // The entries of life 1 stand around the one of life 10, so the numbers 1 and 2 also show that
    // a skipped entry uses up no number.
    reasons.Add("1_RECREASON1=Lower premium");
    reasons.Add("10_RECREASON1=Reason of life ten");
    reasons.Add("1_RECREASON2=Better <cover> & terms");
    FillRAR("1");
    EXPECT_EQ(Rows("rec"), (std::vector<std::string>{"1. Lower premium", "2. Better <cover> & terms"}));
    FillRAR("10");
    // Numbering starts again for each role player: the second entry of the store is number 1 here.
    EXPECT_EQ(Rows("rec"), (std::vector<std::string>{"1. Reason of life ten"}));
    // Others have reasons, this role player none: an empty run of rows.
    FillRAR("2");
    // An empty result is not the same as an empty store: entries exist, but none for life 2, so no
    // row and no message is written.
    EXPECT_TRUE(Rows("rec").empty());
    EXPECT_EQ(Text("rec"), "");
    // With no entries for anyone, one row with a message takes the place of the reasons.
    reasons.Clear();
    FillRAR("2");
    EXPECT_EQ(Rows("rec"), (std::vector<std::string>{"Not applicable responses captured."}));
}

// The answer "0" puts the reasons at the upper marker. The answer "1" and no answer both put them
// at the lower one, and the other marker gets a line pointing to them.
TEST_F(DocumentFill, ReplacementReasonsStandUnderTheMarkerTheAnswerNames) {
    struct Case {
        const char* answer;
        std::vector<std::string> above, below;
    } cases[] = {
        {"0", {"1. Old policy cannot change"}, {"Not applicable. Please refer to the answer above."}},
        {"1", {"Not applicable. Please refer to the answer below."}, {"1. Old policy cannot change"}},
        {"", {"Not applicable. Please refer to the answer below."}, {"1. Old policy cannot change"}},
    };
    // The entry for role player 2 has the same wording in its key apart from the number, and must
    // not show up in the document of role player 1.
    Store(TQuoteStore::RPAR2_ReplacementReasons).Add("1_REPLACEMENTREASON1=Old policy cannot change");
    Store(TQuoteStore::RPAR2_ReplacementReasons).Add("2_REPLACEMENTREASON1=Not this one");
    // The same document object is filled again each time. Each fill starts from the template,
    // otherwise the markers would be gone after the first case.
    for (const Case& c : cases) {
        Answer("1_cbRPAR2_CouldChangeReplacedPolicies", c.answer);
        FillRAR("1");
        EXPECT_EQ(Rows("above"), c.above) << c.answer;
        EXPECT_EQ(Rows("below"), c.below) << c.answer;
    }
    // Without any reasons the answer no longer matters: both places carry the message.
    Store(TQuoteStore::RPAR2_ReplacementReasons).Clear();
    FillRAR("1");
    EXPECT_EQ(Rows("above"), (std::vector<std::string>{"No responses captured."}));
    EXPECT_EQ(Rows("below"), (std::vector<std::string>{"No responses captured."}));
}

TEST_F(DocumentFill, PreviewHidesWhatOnlyThePrintShows) {
    // Preview first, then print, into the same document: the second round also shows that nothing
    // hidden by the preview stays hidden.
    for (bool forPDF : {false, true}) {
        FillRAR("1", Type::cLife, forPDF);
        EXPECT_EQ(doc_.FindById("printonly").ClassName(), forPDF ? "visible" : "hidden");
        // This filler hides the footer through its visibility style, so the style itself is
        // compared; for the acceptance document below, the test asks IsHidden instead.
        EXPECT_EQ(doc_.FindById("footerpage").StyleVisibility(), forPDF ? "visible" : "hidden");
        FillETA("1", Type::cLife, forPDF);
        EXPECT_EQ(doc_.FindById("printonly").ClassName(), forPDF ? "visible" : "hidden");
        EXPECT_EQ(doc_.FindById("footerpage").IsHidden(), !forPDF);
    }
}

TEST_F(DocumentFill, CommissionsAreRandAmountsAndNotApplicableWithoutReplacedCommission) {
    // No answer says whether a replaced commission was paid, yet an amount of 700 is stored. The
    // document must go by the answer and not by the amount.
    Answer("1_txtRPAR2ReplacementUpfrontCommission", "1500");
    Answer("1_txtRPAR2ReplacedUpfrontCommission", "700");
    // Step 6 would put the current life's own values there; step 7 and 8 overwrite them.
    Answer("1_txtRPAR2ReplacedOtherFinancialInterest", "a holiday");
    FillRAR("1");
    // The stored 1500 gets the currency letter in front. An amount that is not stored leaves just
    // "R " and not an empty element.
    EXPECT_EQ(Text("txtRPAR2ReplacementUpfrontCommission"), "R 1500");
    EXPECT_EQ(Text("txtRPAR2ReplacementOngoingCommission"), "R ");
    // A missing answer counts as no. The box not chosen gets a single blank, which replaces the
    // template's text.
    EXPECT_EQ(Text("cbRPAR2ReplacedPoliciesCommissionNO"), "X");
    EXPECT_EQ(Text("cbRPAR2ReplacedPoliciesCommissionYES"), " ");
    // All three read the same although two of them have stored values, 700 and "a holiday".
    for (const char* id : {"txtRPAR2ReplacedUpfrontCommission", "txtRPAR2ReplacedOngoingCommission",
                           "txtRPAR2ReplacedOtherFinancialInterest"})
        EXPECT_EQ(Text(id), "Not applicable") << id;

    // Only this answer changes. The values stored earlier now appear, and the financial interest,
    // being free text, gets no "R ".
    Answer("1_cbRPAR2ReplacedPoliciesCommission", "1");
    FillRAR("1");
    EXPECT_EQ(Text("cbRPAR2ReplacedPoliciesCommissionYES"), "X");
    EXPECT_EQ(Text("cbRPAR2ReplacedPoliciesCommissionNO"), " ");
    EXPECT_EQ(Text("txtRPAR2ReplacedUpfrontCommission"), "R 700");
    EXPECT_EQ(Text("txtRPAR2ReplacedOngoingCommission"), "R ");
    EXPECT_EQ(Text("txtRPAR2ReplacedOtherFinancialInterest"), "a holiday");
}

TEST_F(DocumentFill, StoredValuesStayTextAndLaterStepsOverwriteEarlierOnes) {
    // Step 3 fills every RPAR2_ id from the current life's answers, as text.
    Answer("1_RPAR2_gen_info__edt_gen_info_finadv_fullnames", "<b>Jan</b> & <img src=\"http://x/y.png\" />");
    // Step 5 then writes the applicant over the policyholder's name.
    Answer("1_RPAR2_gen_info__edt_gen_info_polholder_fullnames", "typed by the adviser");
    // This id does not begin with RPAR2_, so it covers a different fill step from the two names
    // above.
    Answer("1_txtRPAR2AdditionalInfo1", "<script>alert(1)</script>");
    FillRAR("1");
    EXPECT_EQ(Text("RPAR2_gen_info__edt_gen_info_finadv_fullnames"), "<b>Jan</b> & <img src=\"http://x/y.png\" />");
    // The text comparison alone would hold for any correct decoding; this one shows that no image
    // element was created inside the span.
    EXPECT_EQ(Markup("RPAR2_gen_info__edt_gen_info_finadv_fullnames").find("<img"), std::string::npos);
    EXPECT_EQ(Text("txtRPAR2AdditionalInfo1"), "<script>alert(1)</script>");
    // The expected name is taken from the quote, so the check holds whatever name the fixture
    // gives the applicant.
    EXPECT_EQ(Text("RPAR2_gen_info__edt_gen_info_polholder_fullnames"), q_.ApplicantDescription());
    // Nothing stored for an element empties it: the template's own text never shows.
    EXPECT_EQ(Text("txtRPAR2ReplacementPolNo1"), "");
}

TEST_F(DocumentFill, InsurerNamesAndTheInceptionDateComeFromStoredNumbers) {
    // Zero is a real insurer number and must not be treated as no answer; 200 has no name and
    // gives an empty text.
    Answer("1_cbRPAR2ReplacementInsurer1", "0");
    Answer("1_cbRPAR2ReplacementInsurer2", "200");
    FillRAR("1");
    EXPECT_EQ(Text("cbRPAR2ReplacementInsurer1"), TInsuranceCompanies::GetInsuranceCompanyName(0));
    // Guards the comparison before it, which would also hold if both sides were empty.
    EXPECT_FALSE(Text("cbRPAR2ReplacementInsurer1").empty());
    EXPECT_EQ(Text("cbRPAR2ReplacementInsurer2"), "");

    // Dates are stored as day numbers counted from 1899-12-30, so 1 is 1899-12-31 and 44562 is
    // 2022-01-01. Zero, negative numbers, fractions and text that is no number give a single
    // blank, not an error or a wrong date.
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"44562", "2022-01-01"}, {"1", "1899-12-31"}, {"0", " "}, {"-5", " "}, {"44562.5", " "},
                 {"abc", " "}, {"", " "}};
    for (const Case& c : cases) {
        Answer("1_RPAR2_gen_info__edt_gen_info_replace_policy_inception_date", c.stored);
        FillRAR("1");
        EXPECT_EQ(Text("RPAR2_gen_info__edt_gen_info_replace_policy_inception_date"), c.shown) << c.stored;
    }
}

TEST_F(DocumentFill, QuestionBoxesAndTheirNotApplicableCells) {
    // One id is the beginning of the other: ...Q1 and ...Q11. Ticking question 11 must leave
    // question 1 alone, and the NA answers must each reach their own box.
    Answer("1_chkSection4DASISAQ11", "TRUE");
    Answer("1_chkSection4DASISAQ1NA", "TRUE");
    Answer("1_chkSection4DASISAQ11NA", "FALSE");
    FillRAR("1");
    EXPECT_FALSE(doc_.FindById("chkSection4DASISAQ1").Checked());
    EXPECT_TRUE(doc_.FindById("chkSection4DASISAQ11").Checked());
    // TRUE turns the cell into bold markup that the program builds, and hides the box it belongs
    // to.
    EXPECT_EQ(Markup("chkSection4DASISAQ1NA"), "<b>N/A</b>\u00A0\u00A0\u00A0");
    EXPECT_TRUE(doc_.FindById("chkSection4DASISAQ1").HasClass("hidden"));
    EXPECT_FALSE(doc_.FindById("chkSection4DASISAQ11").HasClass("hidden"));
    // Any other value is shown as stored, here the word FALSE, and its box stays visible.
    EXPECT_EQ(Text("chkSection4DASISAQ11NA"), "FALSE");
}

TEST_F(DocumentFill, SignedChecksAndTheAdvisersDate) {
    // Half a day makes the time 12:00:00. The moment is stored as a number in text form, the way
    // the other dates in these stores are.
    const TDateTime adviser = EncodeDate(2022, 2, 3) + 0.5;
    Answer("1_ASISAACCEPT", FloatToStr(adviser));
    Answer("1_cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", "1");
    Answer("1_cbRPAR2Part6_2_Carefully_considered_info", "1");  // no policyholder date
    FillRAR("1");
    // The first check belongs to the adviser and takes the adviser's date. The second depends on
    // the policyholder's date, which is not set, so its text ends after "electronically".
    EXPECT_EQ(Text("cbRPAR2Part6_1_Finadv_took_all_reasonable_steps"), "Signed electronically 2022-02-03 12:00:00");
    EXPECT_EQ(Text("cbRPAR2Part6_2_Carefully_considered_info"), "Signed electronically");
    EXPECT_EQ(Text("cbRPAR2_Part5FinancialAdviserSignature"), "Signed electronically");
    EXPECT_EQ(Text("cbRPAR2_Part5FinancialAdviserSignatureDATE"), "2022-02-03");
    // The three parts come without leading zeros: the third of February gives 3 and 2, not 03 and
    // 02.
    EXPECT_EQ(Text("txtReprSignatureDD") + "/" + Text("txtReprSignatureMM") + "/" + Text("txtReprSignatureYY"),
              "3/2/2022");
    EXPECT_EQ(Text("RepAccept"), "The representative accepted the RAR terms and conditions on: 2022-02-03 12:00:00");
    // Without the answer "1" a check reads a single blank.
    Answer("1_cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", "TRUE");
    // These checks accept just "1", unlike the question boxes, where TRUE is the value that ticks.
    FillRAR("1");
    EXPECT_EQ(Text("cbRPAR2Part6_1_Finadv_took_all_reasonable_steps"), " ");
}

TEST_F(DocumentFill, FooterTexts) {
    FillRAR("1");
    // Platform and version are asked from the program, so the expected text fits whichever build
    // runs the test.
    EXPECT_EQ(Text("txtQuotePol"), "Detail : 2022-02-15 10:30:00  Vextor (" + GetPlatformTag() + ") (" +
                                       GetAppVersion() + ")");
    // With neither a reference nor a policy number the label stands alone, and the policy part is
    // absent altogether.
    EXPECT_EQ(Text("txtQuoteRef"), "Ref No: ");
    EXPECT_EQ(Text("txtSubmitAppEmailAddress"),
              "Communication email: Not specified    Communication cell phone: Not specified");

    q_.SetReferenceNo("220215103000");
    q_.SetPolicyNumber("LU123");
    // Both contact answers are under "0_", although the document is for role player 1: they belong
    // to the quote as a whole.
    Answer("0_txtSubmitAppEmailAddress", "client@example.co.za");
    Answer("0_txtSubmitAppCellNumber", "0821234567");
    // This fill uses the other filler on purpose, since both documents carry the same footer.
    FillETA("1");
    EXPECT_EQ(Text("txtQuoteRef"), "Ref No: 220215103000    Pol No: LU123");
    EXPECT_EQ(Text("txtSubmitAppEmailAddress"),
              "Communication email: client@example.co.za     Communication cell phone: 0821234567");
}

TEST_F(DocumentFill, RolePlayerLines) {
    GoToApplicant("3");
    // The applicant gets no identity number and a client number of its own, so that no life counts
    // as the applicant in these cases.
    q_.SetApplicantID("");
    q_.SetApplicantCRMClientID(900);
    // Puts the quote back on life 1, which the checks after the loop expect to find unchanged.
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    struct Case {
        const char* seq;
        Type type;
        const char* payerID;
        std::vector<std::string> roles;
    } cases[] = {
        // Two empty identity numbers count as equal.
        {"3", Type::cApplicant, "", {"(Policyholder)", "(Premium payer)"}},
        {"3", Type::cApplicant, "8001015009087", {"(Policyholder)"}},
        {"2", Type::cLife, "8001015009087", {"(Life assured)"}},
        {"0", Type::cPremiumPayer, "8001015009087", {"(Premium payer)"}},
    };
    // Each round sets the payer's number first. With 8001015009087 it no longer equals the
    // applicant's empty one, so the premium payer line disappears.
    for (const Case& c : cases) {
        Store(TQuoteStore::PremiumPayerDetails).SetValues("ID", c.payerID);
        FillETA(c.seq, c.type);
        // Collects the bracketed roles in document order, so the comparison covers their order as
        // well as which ones are there.
        std::vector<std::string> roles;
        const std::string lines = Markup("txtRolePlayerDetail");
        static const std::regex role(R"( - (\([A-Za-z ]+\))<br />)");
        for (std::sregex_iterator it(lines.begin(), lines.end(), role), end; it != end; ++it)
            roles.push_back((*it)[1]);
        EXPECT_EQ(roles, c.roles) << c.seq << " " << lines;
        // A search limited to position 0 asks whether the markup starts with the paragraph tag.
        EXPECT_EQ(lines.rfind("<p>", 0), 0u) << lines;
    }
    // The quote's current rows are where they were, the applicant's too (finding the
    // main applicant moves to the first one).
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
    EXPECT_EQ(q_.ApplicantSeqNo(), "3");
    // With a single applicant the position could hardly be lost. A second one, made current, shows
    // that both fillers return to row 4 after looking up others.
    AppendQuoteRow(q_, TQuoteTable::Applicants, {{"SEQ_NO", "4"}, {"quote_code", q_.Code()}, {"FIRST_NAME", "Second"}});
    GoToApplicant("4");
    FillETA("2", Type::cLife);
    FillRAR("3", Type::cApplicant);
    EXPECT_EQ(q_.ApplicantSeqNo(), "4");
    EXPECT_EQ(q_.LifeAssuredSeqNo(), "1");
}

TEST_F(DocumentFill, LifeWhoIsTheApplicantIsAlsoThePolicyholderAndGetsTheConsentBlock) {
    // The applicant is made the same client as life 2, and the payer gets the identity number of
    // life 2. One person then holds all three roles.
    GoToApplicant("3");
    ASSERT_TRUE(q_.SelectLifeAssured("2"));
    // Reads the client number of the current life, so life 2 has to be selected before this line.
    q_.SetApplicantCRMClientID(q_.LifeAssuredCRMClientID());
    q_.SetLifeAssuredID("7001015009086");
    Store(TQuoteStore::PremiumPayerDetails).SetValues("ID", "7001015009086");
    FillETA("2", Type::cLife);
    const std::string lines = Markup("txtRolePlayerDetail");
    const auto policyholder = lines.find("(Policyholder)"), life = lines.find("(Life assured)"),
               payer = lines.find("(Premium payer)");
    // The roles have a fixed order: policyholder, life assured, premium payer.
    EXPECT_LT(policyholder, life) << lines;
    EXPECT_LT(life, payer) << lines;
    EXPECT_NE(lines.find("7001015009086"), std::string::npos) << lines;
    // The consent boxes exist in this document twice over, in the template's spans and in the
    // inserted block; the check on "consent" below is what shows the block left out.
    EXPECT_TRUE(doc_.FindById("brandConsentYes"));
    // Another life: the block is left out.
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    FillETA("1", Type::cLife);
    // The marker itself must go too: the element is empty, not left with the marker's text.
    EXPECT_EQ(Text("consent"), "");
}

TEST_F(DocumentFill, AcceptanceSentencesAndBrandConsent) {
    TStringList& acceptance = Store(TQuoteStore::FastTrackAcceptance);
    // Three quarters of a day give 18:00:00 in the sentences below.
    const TDateTime at = EncodeDate(2022, 2, 14) + 0.75;
    // These keys end in the sequence number and a letter for the type: 3A is applicant 3, as 1L is
    // life 1 in the log test. The brand consent keys further down have the number without a
    // letter.
    acceptance.SetValues("ACCEPTANCE_TYPE_3A", "1");
    acceptance.SetValues("ETA_DATE_3A", FloatToStr(at));
    acceptance.SetValues("TC_DATE_3A", FloatToStr(at));
    acceptance.SetValues("RPAR_DATE_3A", FloatToStr(at));
    // The typed answers are those of life 1, the current life, although the document is for
    // applicant 3.
    Answer("1_brandConsentYes", "yes typed");
    Answer("1_brandConsentNo", "no typed");
    // A date puts an X over the typed answer of its own box. With both dates set, the no box gets
    // the X and the yes box keeps its typed text, so the two are never both marked.
    struct Case {
        bool yesDate, noDate;
        const char *yes, *no;
    } cases[] = {{false, false, "yes typed", "no typed"},
                 {true, false, "X", "no typed"},
                 {false, true, "yes typed", "X"},
                 {true, true, "yes typed", "X"}};
    for (const Case& c : cases) {
        // An empty value stands for no date, which also clears what the round before had set.
        acceptance.SetValues("BRANDCONSENTYES_DATE_3", c.yesDate ? FloatToStr(at) : "");
        acceptance.SetValues("BRANDCONSENTNO_DATE_3", c.noDate ? FloatToStr(at) : "");
        FillETA("3", Type::cApplicant);
        EXPECT_EQ(Text("brandConsentYes"), c.yes) << c.yesDate << c.noDate;
        EXPECT_EQ(Text("brandConsentNo"), c.no) << c.yesDate << c.noDate;
    }
    // These read the document of the last round; the acceptance dates were the same in every
    // round.
    EXPECT_EQ(Text("ETADateAccept"), "The client has accepted the ETA on: 2022-02-14 18:00:00");
    EXPECT_EQ(Text("TandCAcceptDate"), "The client has accepted the Lumora terms and conditions on: 2022-02-14 18:00:00");
    EXPECT_EQ(Text("RPARAcceptDate"), "The client has accepted the  terms and conditions on: 2022-02-14 18:00:00");
    EXPECT_EQ(Text("txtAcceptanceType"), "Acceptance type: Signature");
    // A sentence whose date is not set leaves the element as the template has it.
    EXPECT_EQ(Text("RepAccept"), "template text");
}

TEST_F(DocumentFill, StartingDateTakesTheLastChosenOption) {
    const TDateTime start = EncodeDate(2022, 4, 1);
    // The date is an application answer, while the three options are in the acceptance store. Both
    // use the number 0, not that of the role player being filled.
    Answer("STARTDATE_0", FloatToStr(start));
    // The options are looked at in the order automatic, fixed, to be confirmed, and a later one
    // replaces an earlier one: automatic with fixed reads "Fixed". The value "0" counts as not
    // chosen.
    struct Case {
        const char *automatic, *fixed, *tba, *shown;
    } cases[] = {
        {"", "", "", ""},
        {"1", "", "", "Policy starting date selection: Automatic"},
        {"", "1", "", "Policy starting date selection: Fixed - 2022-04-01"},
        {"1", "1", "", "Policy starting date selection: Fixed - 2022-04-01"},
        {"1", "", "1", "Policy starting date selection: To be confirmed"},
        {"1", "1", "1", "Policy starting date selection: To be confirmed"},
        {"0", "1", "0", "Policy starting date selection: Fixed - 2022-04-01"},
    };
    TStringList& s = Store(TQuoteStore::FastTrackAcceptance);
    for (const Case& c : cases) {
        // All three are written every round, so no choice is carried over from the case before.
        s.SetValues("0_RBSTARTDATE_AUTO", c.automatic);
        s.SetValues("0_RBSTARTDATE_FIXED", c.fixed);
        s.SetValues("0_RBSTARTDATE_TBA", c.tba);
        FillETA("1");
        EXPECT_EQ(Text("startingDate"), c.shown) << c.automatic << c.fixed << c.tba;
    }
}

TEST_F(DocumentFill, LogsAndSignatureByAcceptanceType) {
    TStringList& s = Store(TQuoteStore::FastTrackAcceptance);
    // The type decides which lines are filled. Type 4 shows the two message logs, type 2 the
    // remote signing and type 1 the signature on the device.
    s.SetValues("ACCEPTANCE_TYPE_1L", "4");
    // The log is stored as Base64. After decoding, the first line loses its outer blanks, its
    // special characters are escaped, and the final line break adds no extra empty line.
    s.SetValues("ETA_LOG_1L", StringToBase64("  sent <code> & waited  \r\nconfirmed\n"));
    s.SetValues("USSD_LOG_1L", StringToBase64("USSD *120#"));
    // The later log is stored under 0 and without a type letter, and appears next to the logs of
    // the role player.
    s.SetValues("ACCEPTANCE_LOG_0", StringToBase64("after one\nafter <two>"));
    FillETA("1");
    EXPECT_EQ(Markup("ETALog"), "<p>sent &lt;code&gt; &amp; waited<br />confirmed<br /></p>");
    EXPECT_EQ(Markup("USSDLog"), "<p>USSD *120#<br /></p>");
    EXPECT_EQ(Markup("AfterLog"), "<p>after one<br />after &lt;two&gt;<br /></p>");
    EXPECT_EQ(Text("QRMsg1"), "template text");  // only the acceptance's own type fills its lines

    // The logs stored for type 4 are still there. ETALog keeping its template text below shows
    // that the type decides, and not the presence of data.
    s.SetValues("ACCEPTANCE_TYPE_1L", "2");
    s.SetValues("REMOTE_WEB_1L", "https://sign.example/abc");
    s.SetValues("REMOTE_SIG_1L", "iVBORw0KGgo=");
    s.SetValues("REMOTE_LOG_1L", StringToBase64("signed remotely"));
    FillETA("1");
    EXPECT_EQ(Text("QRMsg1"), "The client have used the QR code functionality to accept.");
    EXPECT_EQ(Text("QRMsg2"), "URL used: https://sign.example/abc");
    EXPECT_EQ(Text("QRLog"), "signed remotely");
    EXPECT_EQ(Markup("BMPSignature"), "<img width=\"250\" src=\"data:image/png;base64,iVBORw0KGgo=\" />");
    EXPECT_EQ(Markup("ETALog"), "template text");

    s.SetValues("ACCEPTANCE_TYPE_1L", "1");
    // A whole day number, so the sentence below ends after the date.
    s.SetValues("LOCAL_SIG_DATE_1L", FloatToStr(EncodeDate(2022, 2, 14)));
    // The blanks around the picture text must be trimmed before the check, since a blank is not a
    // Base64 character and would reject the picture.
    s.SetValues("LOCAL_SIG_1L", "  iVBORw0KGgoAAA==  ");
    FillETA("1");
    EXPECT_EQ(Text("BMPSigDate"), "The client signed on device on: 2022-02-14");
    EXPECT_EQ(Markup("BMPSignature"), "<img width=\"250\" src=\"data:image/png;base64,iVBORw0KGgoAAA==\" />");
    // A picture text that is not Base64 never reaches the attribute.
    s.SetValues("LOCAL_SIG_1L", "x\" onerror=\"alert(1)");
    // The quotes in this value would end the src attribute. SignatureImageMarkup returns nothing
    // for it, and the element then keeps the template's text instead of being emptied.
    FillETA("1");
    EXPECT_EQ(Markup("BMPSignature"), "template text");
}

TEST_F(DocumentFill, RecordOfAdvice) {
    GoToApplicant("3");
    // The applicant's number differs from any number set for a life here, and the client name
    // below still comes from the applicant, not from life 2.
    q_.SetApplicantID("7502205012089");
    q_.SetApplicantCellNumber("0825550000");
    ASSERT_TRUE(q_.SelectLifeAssured("1"));
    // The record of advice takes answers from the role player it is made for, life 2, while life 1
    // is the current one. The second answer would show if the current life were used.
    Answer("2_txtROA_PolicyPurpose1", "Cover for the <bond>");
    Answer("1_txtROA_PolicyPurpose1", "not the role player's");
    Answer("2_txtROA_ProductAccepted", "Lumora as quoted");
    Answer("2_rbROA_CoverDifferenceYES", "1");
    ASSERT_TRUE(THTMLHelper::PopulateHTMLRPAR(roa_, doc_, q_, "2", Type::cLife, true));
    EXPECT_EQ(Text("txtROA_PolicyPurpose1"), "Cover for the <bond>");
    EXPECT_EQ(Text("txtROA_ProductAccepted"), "Lumora as quoted");
    EXPECT_EQ(Text("ROA_ClientName"), q_.ApplicantDescription());
    // One stored answer drives three places: both boxes and the class of the explanatory block,
    // which changes from hidden to inline.
    EXPECT_EQ(Text("ROA_cbDiffCoverRequiredYES"), "X");
    EXPECT_EQ(Text("ROA_cbDiffCoverRequiredNO"), " ");
    EXPECT_EQ(doc_.FindById("coverdiffrequired").ClassName(), "inline");
    // No registered adviser: the name falls back to the stored answer, the FSP number stays.
    EXPECT_EQ(Text("ROA_FinAdvFSPNumber"), "template text");

    q_.SetReferenceNo("220215103000");
    Answer("2_rbROA_CoverDifferenceYES", "0");
    ASSERT_TRUE(THTMLHelper::PopulateHTMLRPAR(roa_, doc_, q_, "2", Type::cLife, true));
    // The text "Lumora as quoted" is still stored, but with the answer "0" the document refers to
    // the quotation by its reference number instead.
    EXPECT_EQ(Text("txtROA_ProductAccepted"), "See the quotation with Quote reference number 220215103000");
    EXPECT_EQ(Text("ROA_cbDiffCoverRequiredNO"), "X");
    // The block is hidden again, so the class is set for either answer and not just when a
    // difference is wanted.
    EXPECT_EQ(doc_.FindById("coverdiffrequired").ClassName(), "hidden");
    // A quote without priced benefits gives an empty run of benefit rows.
    EXPECT_EQ(Text("benefits"), "");
}

TEST_F(DocumentFill, RecordOfAdviceNamesTheRegisteredAdviserOfTheQuotesCodes) {
    TAESEncrypt::InitializeDefault();
    advisers::TRegistrationHelper::OpenRegistry();
    const std::string key = "{11111111-1111-1111-1111-111111111111}";
    advisers::TRegistrationHelper::UpdateUser(key, "Thandi <Mokoena>", "12345", "Acme & Sons", "654321", "8005125009085", "4411",
                                    "0825550100", "thandi@acme.example", 2);
    // The adviser is found by two codes together: 654321 for the brokerage and 12345 for the
    // intermediary, the same two given to UpdateUser.
    q_.SetBrokerageCode("654321");
    q_.SetIntermediaryCode("12345");
    q_.SetBrokerageName("Acme & Sons Brokers");
    ASSERT_TRUE(THTMLHelper::PopulateHTMLRPAR(roa_, doc_, q_, "2", Type::cLife, true));
    EXPECT_EQ(Text("ROA_FinAdvName"), advisers::TRegistrationHelper::GetUserDescription(key));
    // The description comes from the registry on both sides of the line before. This check adds
    // that the name is really in it, with its angle brackets kept as text.
    EXPECT_NE(Text("ROA_FinAdvName").find("Thandi <Mokoena>"), std::string::npos);
    EXPECT_EQ(Text("ROA_FinAdvFSPNumber"), "4411");
    // The provider is the brokerage name set on the quote, not the shorter "Acme & Sons" of the
    // registry entry.
    EXPECT_EQ(Text("ROA_FinAdvServProvDetails"), "Acme & Sons Brokers");
    // Codes no adviser has: no name, and the FSP number is left alone.
    q_.SetIntermediaryCode("99999");
    Answer("2_ROA_FinAdvName", "typed name");
    ASSERT_TRUE(THTMLHelper::PopulateHTMLRPAR(roa_, doc_, q_, "2", Type::cLife, true));
    EXPECT_EQ(Text("ROA_FinAdvName"), "typed name");
    EXPECT_EQ(Text("ROA_FinAdvFSPNumber"), "template text");
    // The registry is reached through static calls, so it would otherwise stay open for the tests
    // that follow.
    advisers::TRegistrationHelper::CloseRegistry();
}

TEST_F(DocumentFill, MissingTemplateEmptiesThePanelAndIsLogged) {
    FillRAR("1");
    // Makes sure there was something to lose, so that the empty document below is the result of
    // the failed call.
    ASSERT_FALSE(doc_.Empty());
    const std::string missing = env_.Dir().File("nowhere/rpar2.html");
    EXPECT_FALSE(THTMLHelper::PopulateHTMLRPAR(missing, doc_, q_, "1", Type::cLife, true));
    EXPECT_TRUE(doc_.Empty());
    EXPECT_NE(Log().find("ERROR(THTMLHelper.PopulateHTMLRPAR) - File not found: " + missing),
              std::string::npos);
    // Filled again, because the failure above left the document empty and the next check would
    // prove nothing.
    FillETA("1");
    EXPECT_FALSE(THTMLHelper::PopulateHTML(missing, doc_, q_, "1", Type::cLife, true));
    EXPECT_TRUE(doc_.Empty());
    EXPECT_NE(Log().find("ERROR(THTMLHelper.PopulateHTML) - File not found: " + missing), std::string::npos);
    // A template that does not parse is no document either.
    const std::string broken = Write("broken.html", "<html><body><p>open</body></html>");
    // The paragraph is not closed before the body ends, so the file exists but is not well formed.
    // The result is the same as for a missing file: false and an empty document.
    EXPECT_FALSE(THTMLHelper::PopulateHTML(broken, doc_, q_, "1", Type::cLife, true));
    EXPECT_TRUE(doc_.Empty());
}

TEST(RecordOfAdviceRows, HeadingsShareARowWithTheirDetailLine) {
    using L = THTMLHelper::TSummaryLine;
    // Both cells carry the same class; the empty one holds a no-break space.
    const std::string cell = "<td class=\"border1\">";
    const std::string empty = "<td class=\"border1\">&nbsp;</td>";
    // A line is text, bold, arrow; flags left out are false. A skipped heading opens no row, so
    // "Funeral" after "Total cover" gets the empty first cell. The total is skipped just when it
    // is bold and reads exactly so. The arrow is written as a dash before the text.
    struct Case {
        const char* name;
        std::vector<L> lines;
        std::string rows;
    } cases[] = {
        {"heading and detail", {{"Life 1", true}, {"Term cover R 1 000 000", false}},
         "<tr>" + cell + "Life 1</td>" + cell + "Term cover R 1 000 000</td></tr>"},
        {"detail alone", {{"Funeral", false}}, "<tr>" + empty + cell + "Funeral</td></tr>"},
        {"arrow", {{"Life 1", true}, {"Disability", false, true}},
         "<tr>" + cell + "Life 1</td>" + cell + "- Disability</td></tr>"},
        {"left out", {{"Total cover", true}, {"Waiting period: 3 months", false}, {"Payment term: 10", false},
                      {"Funeral", false}},
         "<tr>" + empty + cell + "Funeral</td></tr>"},
        {"total that is more than cover", {{"Total cover and premium", true}, {"x", false}},
         "<tr>" + cell + "Total cover and premium</td>" + cell + "x</td></tr>"},
        {"a detail line that reads total cover stays", {{"Total cover", false}},
         "<tr>" + empty + cell + "Total cover</td></tr>"},
        // The last heading's row is closed, so the document stays well formed.
        {"bold last", {{"Funeral", false}, {"Life 2", true}},
         "<tr>" + empty + cell + "Funeral</td></tr><tr>" + cell + "Life 2</td></tr>"},
        {"escaped", {{"A & <B>", false}}, "<tr>" + empty + cell + "A &amp; &lt;B&gt;</td></tr>"},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        const std::string rows = THTMLHelper::ROABenefitRows(c.lines);
        EXPECT_EQ(rows, c.rows) << c.name;
        // The table gives the rows a single root element. A row left open, as after a last
        // heading, would make the parser throw.
        THtmlDocument doc;
        EXPECT_NO_THROW(doc.LoadFromText("<table>" + rows + "</table>")) << c.name;
    }
}

TEST(DocumentText, EscapingLinesAndSignatureMarkup) {
    // Covers all five characters with a meaning in markup; the single quote becomes a numeric
    // reference.
    EXPECT_EQ(EscapeHtml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    // CR LF and a lone CR each end one line. Two line feeds in a row give one empty line between
    // "three" and "five", and the final one adds nothing.
    EXPECT_EQ(SplitLines("one\r\ntwo\rthree\n\nfive\n"),
              (std::vector<std::string>{"one", "two", "three", "", "five"}));
    EXPECT_EQ(SignatureImageMarkup(""), "");
    // One blank in the middle is enough to refuse the whole text; no part of it is used.
    EXPECT_EQ(SignatureImageMarkup("ab c"), "");
    // Contains each of the characters that are allowed besides letters and digits.
    EXPECT_EQ(SignatureImageMarkup("QUJD+/=="), "<img width=\"250\" src=\"data:image/png;base64,QUJD+/==\" />");
}

TEST(MarketingConsent, BlockCarriesBothBoxesAndParses) {
    // The address is shared by the whole program, so it is put back as soon as the block is built,
    // before an ASSERT could end the test early.
    const std::string before = InsurerWebSite();
    // The angle brackets show whether the address is escaped: unescaped, the tag would have no end
    // and the block would not parse.
    SetInsurerWebSite("www.example.co.za/<x>");
    const std::string block = THTMLHelper::GetLumoraMarketingSection();
    SetInsurerWebSite(before);
    THtmlDocument doc;
    ASSERT_NO_THROW(doc.LoadFromText("<div>" + block + "</div>"));
    // In the bare block each box carries its own id as text; the acceptance filler later puts an X
    // or the stored answer there.
    EXPECT_EQ(doc.FindById("brandConsentYes").InnerText(), "brandConsentYes");
    EXPECT_EQ(doc.FindById("brandConsentNo").InnerText(), "brandConsentNo");
    const std::string text = doc.Elements().front().InnerText();
    // Fragments are looked for, not the full wording, so other sentences of the block can change
    // without breaking the test.
    for (const char* expected : {"Marketing consent", "I give my consent to receive direct marketing of Corvane",
                                 "www.example.co.za/<x>", "\"Register\"", "* Please note:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

}  // namespace
}  // namespace vx
