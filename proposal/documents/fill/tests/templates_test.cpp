// The shipped templates as the fillers need them: every id and marker the program
// fills, ids only on elements without element children (a filled wrapper would lose
// its content), the row markers inside tables, "hideshow" only in class or style
// values, UTF-8, nothing fetched from outside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/inifile.h"
#include "platform/textencoding.h"
#include "proposal/documents/core/htmldocument.h"

namespace vx {
namespace {

// Builds the path of a shipped template from VX_SHIPPED_DIR. Without that variable it looks in the
// current folder, so a wrong setup shows up as an unreadable file in the test and not as a null
// pointer given to the path.
std::string Shipped(const std::string& name) {
    const char* dir = std::getenv("VX_SHIPPED_DIR");
    return (std::filesystem::path(dir ? dir : ".") / name).string();
}

// Asked of five of the six templates; only techsupp.html goes without. An id added here must
// therefore be put into all five files.
const std::vector<std::string> kEveryDocument = {
    "txtQuotePol", "txtQuoteRef", "txtSubmitAppEmailAddress", "txtRolePlayerDetail", "txtAcceptanceType",
    "footerpage", "RepAccept", "ETADateAccept", "TandCAcceptDate", "RPARAcceptDate", "startingDate", "ETALog",
    "USSDLog", "QRMsg1", "QRMsg2", "QRLog", "BMPSigDate", "BMPSignature", "AfterLog"};

// Asked of rpar2, asisa and roa. The two acceptance templates are asked for the
// #SECTION_MARKETING_CONSENT marker instead.
const std::vector<std::string> kRecordsOnly = {"brandConsentYes", "brandConsentNo"};

// Written out in full because the spelling follows no single pattern: "cbRPAR2_Part5" has an
// underscore where "cbRPAR2Part6_1" has none.
const std::vector<std::string> kRar = {
    "RPAR2_gen_info__edt_gen_info_polholder_fullnames", "RPAR2_gen_info__edt_gen_info_polholder_id_number",
    "RPAR2_gen_info__edt_gen_info_replace_policy_inception_date",
    "RPAR2_S4_TemplateLayoutRBNo_RPAR2_pol_diff__death_benef", "txtRPAR2_Part6_2_PolicyholderFullName",
    "txtRPAR2AdditionalInfo1", "txtRPAR2ReplacementPolNo1", "txtRPAR2ReplacementPolNo2", "txtRPAR2ReplacementPolNo3",
    "txtRPAR2ReplacementUpfrontCommission", "txtRPAR2ReplacementOngoingCommission",
    "txtRPAR2ReplacedUpfrontCommission", "txtRPAR2ReplacedOngoingCommission",
    "txtRPAR2ReplacedOtherFinancialInterest", "cbRPAR2ReplacedPoliciesCommissionYES",
    "cbRPAR2ReplacedPoliciesCommissionNO", "cbRPAR2ReplacementInsurer1", "cbRPAR2ReplacementInsurer2",
    "cbRPAR2ReplacementInsurer3", "cbRPAR2ReplacementInsurer4", "cbRPAR2ReplacementInsurer5",
    "cbRPAR2_Part5FinancialAdviserSignature", "cbRPAR2_Part5FinancialAdviserSignatureDATE", "lblPolicyNumber1",
    "lblInsurer1", "lblInsurerProductName1", "cbRPAR2_PolicyholderSignature",
    "cbRPAR2_PolicyholderSignatureTIMESTAMP", "cbRPAR2_Part4_PolicyholderConfirmation",
    "cbRPAR2_Part5PolicyholderSignature", "cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration",
    "cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration",
    "cbRPAR2Part6_2_Finadv_explained_understandable", "cbRPAR2Part6_2_Carefully_considered_info",
    "cbRPAR2Part6_2_Proceed_despite_not_in_best_interest", "cbRPAR2Part6_2_Proceed_believed_is_in_best_interest",
    "cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", "cbRPAR2Part6_1_Finadv_explained_implications",
    "cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed",
    "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest"};

// Gives 39 ids: 13 fixed ones, 9 for the three replacement rows, 11 question boxes and 6 "NA"
// boxes.
std::vector<std::string> Asisa() {
    std::vector<std::string> ids = {
        "txtSection4DReplacementPolicyHolderName", "txtPolHolderNameSurname", "txtPolHolderContactnumber",
        "txtSection4DReplacementRepName", "txtReprNameSurname", "txtReprSignatureDD", "txtReprSignatureMM",
        "txtReprSignatureYY", "txtReprSignatureMsg", "txtSection4DReplacementPolicyHolderID",
        "txtSection4DReplacementFSPName", "txtSection4DReplacementFSPNumber", "txtSection4DReplacementProductName1"};
    // Row 2, for example, adds cbSection4DReplacementInsurer2, txtSection4dReplacementAlphaPolNo2
    // and txtSection4DReplacementPolNo2. The small "d" in the second prefix differs from its
    // neighbours, so keep each spelling in step with the template.
    for (int i = 1; i <= 3; ++i)
        for (const char* p : {"cbSection4DReplacementInsurer", "txtSection4dReplacementAlphaPolNo",
                              "txtSection4DReplacementPolNo"})
            ids.push_back(p + std::to_string(i));
    for (int i = 1; i <= 11; ++i) ids.push_back("chkSection4DASISAQ" + std::to_string(i));
    // Just these six questions must have an "NA" box, such as chkSection4DASISAQ4NA; none is asked
    // for on 2, 3, 5, 10 and 11.
    for (int i : {1, 4, 6, 7, 8, 9}) ids.push_back("chkSection4DASISAQ" + std::to_string(i) + "NA");
    return ids;
}

// "coverdiffrequired" is a wrapper and is exempt from the text-only check in the test below.
const std::vector<std::string> kRoa = {
    "ROA_FinAdvName", "ROA_FinAdvServProvDetails", "ROA_FinAdvFSPNumber", "ROA_ClientName", "ROA_ClientTelephone",
    "ROA_ClientEmail", "ROA_ClientIDNumber", "ROA_QuoteRefNo", "txtROA_ProductAccepted", "ROA_cbDiffCoverRequiredYES",
    "ROA_cbDiffCoverRequiredNO", "coverdiffrequired", "txtROA_PolicyPurpose1"};

// What one file must contain. The ids come in groups so that templates can share lists; an empty
// ids list marks a page no filler touches, which turns on the "K_" check at the end of the test.
struct Template {
    const char* file;
    std::vector<std::vector<std::string>> ids;
    // Searched for in the raw bytes, not in the parsed document, so a marker may be an HTML
    // comment.
    std::vector<std::string> markers;
};

TEST(ShippedTemplates, CarryWhatTheProgramFills) {
    const Template templates[] = {
        {"rpar2.html", {kEveryDocument, kRecordsOnly, kRar},
         {"<!--#RPAR2_RECOMMENDATIONREASONS-->", "<!--#RPAR2_REPLACEMENTREASONS-->",
          "<!--#RPAR2_REPLACEMENTREASONS2-->", "hideshow"}},
        {"asisa.html", {kEveryDocument, kRecordsOnly, Asisa()}, {"hideshow"}},
        {"roa.html", {kEveryDocument, kRecordsOnly, kRoa}, {"#ROA_LifeAssuredRows", "hideshow"}},
        {"acceptance_rsa_v2.html", {kEveryDocument}, {"#SECTION_MARKETING_CONSENT", "hideshow"}},
        {"acceptance_nam_v1.html", {kEveryDocument}, {"#SECTION_MARKETING_CONSENT", "hideshow"}},
        {"techsupp.html", {}, {}},
    };
    for (const Template& t : templates) {
        std::string bytes;
        // An unreadable or unparsable file ends the whole test, leaving later templates unchecked;
        // the EXPECT checks go on and report every miss with its file.
        ASSERT_TRUE(ReadFileBytes(Shipped(t.file), bytes)) << t.file;
        // The conversion must change nothing: bytes in another encoding would come out different
        // from what went in.
        EXPECT_EQ(TextBytesToUtf8(bytes), bytes) << t.file << " is not UTF-8";
        THtmlDocument doc;
        ASSERT_NO_THROW(doc.LoadFromText(bytes)) << t.file;
        for (const auto& group : t.ids)
            for (const std::string& id : group) EXPECT_TRUE(doc.FindById(id)) << t.file << ": " << id;
        for (const std::string& marker : t.markers)
            EXPECT_NE(bytes.find(marker), std::string::npos) << t.file << ": " << marker;

        // Filled elements hold text only; the two wrappers change only their look.
        for (const THtmlElement& e : doc.Elements()) {
            // Goes over every element with an id, not just the listed ones, so a new id on a
            // wrapper fails here too.
            const std::string id = e.Id();
            if (id.empty() || id == "footerpage" || id == "coverdiffrequired") continue;
            EXPECT_EQ(e.InnerHtml().find('<'), std::string::npos) << t.file << ": " << id << " wraps elements";
        }
        // Row markers stand inside a table, the consent marker outside a comment.
        for (const char* marker : {"<!--#RPAR2_", "#ROA_LifeAssuredRows"}) {
            // Stepping on by one byte finds each occurrence; a template without the marker skips
            // the loop.
            for (std::size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1)) {
                // The nearest table tag before the marker must be an opening one. With "<table" at
                // 100 and "</table>" at 400, a marker at 300 passes and one at 450 fails, unless
                // another table opens between 400 and 450.
                const std::size_t open = bytes.rfind("<table", at), close = bytes.rfind("</table>", at);
                EXPECT_TRUE(open != std::string::npos && (close == std::string::npos || close < open))
                    << t.file << ": " << marker << " outside a table";
            }
        }
        EXPECT_EQ(bytes.find("<!--#SECTION_MARKETING_CONSENT"), std::string::npos) << t.file;
        // "hideshow" only as a class or in a style.
        static const std::regex anywhere("hideshow"), attribute(R"((class|style)="[^"]*hideshow[^"]*")");
        const std::ptrdiff_t all =
            std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), anywhere), std::sregex_iterator());
        // One match takes in a whole attribute value, so the word may stand once per attribute:
        // class="hideshow hideshow" counts two above but one here, and fails. Single-quoted
        // attributes do not match either.
        const std::ptrdiff_t inAttributes =
            std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), attribute), std::sregex_iterator());
        EXPECT_EQ(all, inAttributes) << t.file;
        // Self-contained: nothing to fetch.
        for (const char* outside : {"src=", "<link", "url(", "@import"})
            EXPECT_EQ(bytes.find(outside), std::string::npos) << t.file << ": " << outside;
        EXPECT_NE(bytes.find("Vextor"), std::string::npos) << t.file << " is not labelled as ours";
        // The support page is shown as it ships, with no filler to replace company names.
        if (t.ids.empty()) EXPECT_EQ(bytes.find("K_"), std::string::npos) << t.file;
    }
}

}  // namespace
}  // namespace vx
