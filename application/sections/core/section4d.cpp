/*
 * Supplies the pages, controls, texts and rules of the insurance history, record of advice and
 * replacement advice forms without touching a widget. Constant tables describe pages and controls,
 * and small functions look names up, build names and store keys, and choose the page that follows
 * from the answers. Control names tie the parts together: the timestamp, outcome and record of
 * advice tables repeat names from kControls, and nothing checks that they agree. Answers live in a
 * string list the caller owns, which ApplyTimestamp and SaveReasons change; the two FSP functions
 * at the end work on a file instead.
 */
#include "application/sections/core/section4d.h"

#include <algorithm>
#include <array>
#include <exception>

#include "foundation/logger.h"
#include "platform/inifile.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"

namespace vx::section4d {

namespace {

using P = TPage;
using K = TKind;

// Each entry names its own page, and PageSpec searches by that value, so the order matters only
// for the first entry, which is also the fallback. The two document pages have an empty third
// field, so code that looks a container up by that name must allow for none. P::Hub, which the
// navigation functions can return, has no entry.
constexpr std::array<TPageSpec, kPageCount> kPages{{
    {P::ROA, "TabItemROA", "ScrollBox2", "Insurance history", "LayoutSection4DBack", "LayoutSection4DNext"},
    {P::InsuranceHistorySub, "TabItemInsuranceHistorySub", "ScrollBoxSection4D", "Insurance history",
     "LayoutSection4DSubBack", "LayoutSection4DSubNext"},
    {P::FSPDetail, "TabItemRPAR1_FSPDetail", "LayoutSection4DFSPQuestions", "Replacement advice record",
     "LayoutSection4DFSPBack", "LayoutSection4DFSPNext"},
    {P::ASISAForm, "TabItemRPAR1_ASISAForm", "VertScrollBoxASISAQuestions",
     "Reasons why replacement may not be advisable", "LayoutSection4DASISABack", "LayoutSection4DASISANext"},
    {P::RARPart1, "TabItemRPAR2_Part1", "LayoutRPAR2_S1_Geninfo", "Part 1: General information",
     "RPAR2_Part1_Prev", "RPAR2_Part1_Next"},
    {P::RARPart2, "TabItemRPAR2_Part2", "Layout58", "Part 2: Policy details", "RPAR2_Part2_Prev",
     "RPAR2_Part2_Next"},
    {P::RARPart3, "TabItemRPAR2_Part3", "VertScrollBoxRPAR2_Part3",
     "Part 3: Reasons for recommending the replacement policy", "RPAR2_Part3_Prev", "RPAR2_Part3_Next"},
    {P::RARPolDiffA, "TabItemRPAR2_PolDiffA", "VertScrollBoxRPAR2_Part4A",
     "Part 4: Difference between new and replaced policies", "RPAR2_Part4A_Prev", "RPAR2_Part4A_Next"},
    {P::RARPolDiffB, "TabItemRPAR2_PolDiffB", "VertScrollBoxRPAR2_Part4B",
     "Part 4: Difference between new and replaced policies", "RPAR2_Part4B_Prev", "RPAR2_Part4B_Next"},
    {P::RARPart5, "TabItemRPAR2_Part5", "VertScrollBoxPart5_FinAdvRemuneration", "Part 5: Financial adviser remuneration",
     "RPAR2_Part5_Prev", "RPAR2_Part5_Next"},
    {P::RARPart6_1, "TabItemRPAR2_Part6_1", "VertScrollBoxRPAR2_Part6_1",
     "6.1. Financial adviser (intermediary) declaration", "RPAR2_Part6_1_Prev", "RPAR2_Part6_1_Next"},
    {P::RARPart6_2, "TabItemRPAR2_Part6_2", "ScrollBox1", "6.2. Policyholder declaration", "RPAR2_Part6_2_Prev",
     "RPAR2_Part6_2_Next"},
    {P::ASISAHTMLForm, "TabItemASISAHTMLForm", "", "RAR document", "LayoutASISAHTMLBack",
     "LayoutASISAHTMLBackToHome"},
    {P::ROAHTMLForm, "TabItemROAHTMLForm", "", "ROA document", "LayoutROAHTMLBack", "LayoutROAHTMLBackToHome"},
}};

// Paths for the container field of kControls, with a slash before each nested layout. A longer
// path repeats the whole path of its outer layout, so a renamed outer layout has to be changed in
// every path that runs through it, including those written out inside kControls.
constexpr const char* kROAQ = "LayoutROAQuestions";
constexpr const char* kROAReasons = "LayoutROAQuestions/Layout1ROA_MainDifferenceReasons";
constexpr const char* kHistory = "LayoutROAInsuranceHistory";
constexpr const char* kHowTo = "LayoutROAInsuranceHistory/LayoutROA_HowtoCompleteReplacement";
constexpr const char* kInstructions =
    "LayoutROAInsuranceHistory/LayoutROA_HowtoCompleteReplacement/LayoutRPAR2_UserOption/"
    "LayoutRPAR2_Intro_instructions";
constexpr const char* kPart5C = "LayoutRPAR2ReplacedPoliciesCommission";

// The entries are positional: page, kind, name, caption, message for a missing answer, container
// and, for radio buttons, the group. Trailing fields may be left out and are then
// default-initialised. Buttons that share a group text, such as the Yes and No of "ROA_DiffCover",
// belong together. An entry with an empty name cannot be found through FindControl. Named entries
// must keep names of their own, because the search stops at the first match.
const TControlSpec kControls[] = {
    // First page: the record of advice, then the insurance history.
    {P::ROA, K::Note, "lblROA_HowToComplete", "How you would like to complete the Advice agreement?", "",
     "LayoutAdviceCompletionType"},
    {P::ROA, K::Radio, "rbROA_Vextor", "Using Vextor", "", "LayoutAdviceCompletionType", "ROA_HowToComplete"},
    {P::ROA, K::Radio, "rbROA_PrintedPDF", "Using printed PDF document template", "", "LayoutAdviceCompletionType",
     "ROA_HowToComplete"},
    {P::ROA, K::Note, "", "1. The client's financial objective/s agreed to are as follows:", "", kROAQ},
    {P::ROA, K::Note, "", "The purpose of this policy is:", "", kROAQ},
    {P::ROA, K::Edit, "txtROA_PolicyPurpose1", "i", "Please complete the ROA purpose of the policy question", kROAQ},
    {P::ROA, K::Edit, "txtROA_PolicyPurpose2", "ii", "", kROAQ},
    {P::ROA, K::Edit, "txtROA_PolicyPurpose3", "iii", "", kROAQ},
    {P::ROA, K::Note, "",
     "2. Difference in cover required in terms of needs analysis and the cover as documented in this agreement:", "",
     kROAQ},
    {P::ROA, K::Note, "",
     "Is there a difference in cover required in terms of the needs analysis and the cover as documented in this "
     "agreement?",
     "", kROAQ},
    {P::ROA, K::Radio, "rbROA_CoverDifferenceYES", "Yes", "", kROAQ, "ROA_DiffCover"},
    {P::ROA, K::Radio, "rbROA_CoverDifferenceNO", "No", "", kROAQ, "ROA_DiffCover"},
    {P::ROA, K::Edit, "txtROA_CoverDifferenceReason", "Main reasons for the difference:",
     "Please complete the ROA reason for the difference in cover required", kROAReasons},
    {P::ROA, K::Edit, "txtROA_CoverDifferenceProductsConsidered", "The following products were considered:",
     "Please indicate for the ROA which products were considered", kROAQ},
    {P::ROA, K::Edit, "txtROA_CoverDifferenceRecommAcceptReason", "Reason/s for the recommendation / acceptance:",
     "Please indicate for the ROA the reasons for the recommendation / acceptance", kROAQ},
    {P::ROA, K::Combo, "cbSection4DExistingInsurance", "Do you have any existing insurance?",
     "Please answer section 4D existing insurance question", kHistory},
    {P::ROA, K::Combo, "cbSection4DInsurerDecline",
     "Has an insurer ever declined, postponed or withdrawn any of your benefit(s) applied for, or accepted it at an "
     "increased premium, or reduced the benefit(s) applied for, or issued a benefit subject to an exclusion clause?",
     "Please answer section 4D insurer declined question", kHistory},
    {P::ROA, K::Edit, "txtSection4DInsurerDeclineDetails", "If Yes, please supply name of insurance company/ies.",
     "Please answer section 4D insurer declined details question", "LayoutROAInsuranceHistory/LayoutIfYesInsurerDeclined"},
    {P::ROA, K::Combo, "cbSection4DReplacement",
     "Does this application replace the whole or any part of your existing insurance with any insurer (either "
     "immediately or to replace an insurance discontinued within the last four months or within the next four "
     "months)?",
     "Please answer section 4D insurance replacement question", "LayoutROAInsuranceHistory/LayoutROA_DoesAppReplace"},
    {P::ROA, K::Note, "lblRPAR2_HowToComplete", "How you would like to complete the replacement details", "", kHowTo},
    {P::ROA, K::Radio, "rbRPAR2_UserOptionVextor", "Using Vextor", "", kHowTo, "RPAR2_Part3_Q"},
    {P::ROA, K::Radio, "rbRPAR2_UserOptionExternalPDFTemplate", "Using printed PDF document template", "", kHowTo,
     "RPAR2_Part3_Q"},
    {P::ROA, K::Note, "",
     "Note to the policyholder: a replacement advice record sets out why your financial adviser recommends "
     "replacing existing cover, how the new and the replaced policies differ and what the adviser earns. Read it "
     "carefully before you sign.",
     "", kInstructions},
    {P::ROA, K::Note, "",
     "1. Complete one record for every life whose cover is replaced. 2. Name every policy being replaced. 3. Give "
     "the main reasons for the replacement. 4. Describe each difference between the new and the replaced policies. "
     "5. State the remuneration in monetary terms. 6. Both declarations are completed and confirmed.",
     "", kInstructions},

    // The FSP details of the questionnaire.
    {P::FSPDetail, K::Edit, "txtSection4DReplacementPolicyHolderName", "Name and surname of policyholder",
     "Please supply the name of the policy holder for the RAR."},
    {P::FSPDetail, K::Edit, "txtSection4DReplacementFSPName", "Full name of FSP (brokerage or insurer)",
     "Please supply the name of FSP."},
    {P::FSPDetail, K::Edit, "txtSection4DReplacementRepName", "Name and surname of representative",
     "Please supply the name and surname of the representitive."},
    {P::FSPDetail, K::Edit, "txtSection4DReplacementPolicyHolderID",
     "ID no. of policyholder (or registration number in the case of juristic persons)",
     "Please supply the identity number of the policy holder for the ASISA form."},
    {P::FSPDetail, K::Edit, "txtSection4DReplacementFSPNumber", "FSP Number", "Please supply the FSP number."},

    {P::ASISAForm, K::Note, "lblSection4DASISAHeading",
     "If you do replace any policy, we want to ensure that you make an informed choice. Please check each block "
     "below to indicate that the following information has been carefully discussed with you by your "
     "representative:"},

    // The record's section 2: the policies being replaced (the rows are made by the frame).
    {P::RARPart2, K::Note, "", "Policy/policies being replaced"},
    {P::RARPart2, K::Combo, "cbRPAR2Replacement", ""},

    // The record's section 3.
    {P::RARPart3, K::Note, "lblRPAR2_Part3_Q1",
     "List the main reasons why the new policy/ies is/are considered more suitable to the policyholder’s needs and "
     "objectives than keeping or changing the replaced policy/ies? (If there is more than one reason, please number "
     "them).",
     "", "LayoutRPAR2_Part3_Q1"},
    {P::RARPart3, K::Combo, "cbRPAR2_CouldChangeReplacedPolicies",
     "Could the replaced policy/ies have been changed to better meet the policyholder’s needs and objectives?", "",
     "LayoutRPAR2_Part3_Q2_HeadingA"},
    {P::RARPart3, K::Note, "lblRPAR2_CouldChange_Additional_label", "", "", "LayoutRPAR2_Part3_Q2"},

    // The record's section 4: the groups of (A) and (B) are made by the frame; (B) ends with these.
    {P::RARPolDiffA, K::Note, "lblRPAR2_Part4A_Heading",
     "A. Specific policy benefits (including costs, exclusions and restrictions for each benefit type)", "",
     "LayoutRPAR2_Part4A"},
    {P::RARPolDiffB, K::Note, "lblRPAR2_Part4B_Heading", "B. General policy features", "", "LayoutRPAR2_Part4B"},
    {P::RARPolDiffB, K::Note, "",
     "Note: Where it is not possible to provide any of the information required in Section 4 above, please list the "
     "relevant item/s below and explain why the information could not be provided."},
    {P::RARPolDiffB, K::Edit, "txtRPAR2AdditionalInfo1", ""},
    {P::RARPolDiffB, K::Edit, "txtRPAR2AdditionalInfo2", ""},
    {P::RARPolDiffB, K::Edit, "txtRPAR2AdditionalInfo3", ""},
    {P::RARPolDiffB, K::Edit, "txtRPAR2AdditionalInfo4", ""},
    {P::RARPolDiffB, K::Edit, "txtRPAR2AdditionalInfo5", ""},
    {P::RARPolDiffB, K::Note, "",
     "Policyholder confirmation regarding Part 4: Description of the difference between the new policy and the "
     "replaced policy"},
    {P::RARPolDiffB, K::Combo, "cbRPAR2_Part4_PolicyholderConfirmation",
     "I have noted the differences between the new policy and the replaced policy as described in Part 4 above."},

    // The record's section 5.
    {P::RARPart5, K::Note, "",
     "(a) Provide the following details of any remuneration (*) or other financial interest to be earned by the "
     "financial adviser or the FSP concerned in relation to the replacement policy/ies:"},
    {P::RARPart5, K::Amount, "txtRPAR2ReplacementOngoingCommission", "Ongoing commission (R)"},
    {P::RARPart5, K::Amount, "txtRPAR2ReplacementUpfrontCommission", "Up-front commission (R)"},
    {P::RARPart5, K::Edit, "txtRPAR2ReplacementOtherFinancialInterest",
     "Any other direct or indirect remuneration or other financial interest"},
    {P::RARPart5, K::Combo, "cbRPAR2ReplacedPoliciesCommission",
     "(b) Has the financial adviser or FSP earned any direct or indirect remuneration or other financial interest in "
     "relation to the replaced policy?"},
    {P::RARPart5, K::Note, "",
     "(c) If the answer to (b) is “Yes”, provide the following details of any remuneration or other financial "
     "interest earned by the financial adviser or FSP in relation to the replaced policy/ies in the past five "
     "years:",
     "", kPart5C},
    {P::RARPart5, K::Amount, "txtRPAR2ReplacedOngoingCommission", "Ongoing commission (R)", "", kPart5C},
    {P::RARPart5, K::Amount, "txtRPAR2ReplacedUpfrontCommission", "Up-front commission (R)", "", kPart5C},
    {P::RARPart5, K::Edit, "txtRPAR2ReplacedOtherFinancialInterest",
     "Any other direct or indirect remuneration or other financial interest", "", kPart5C},
    {P::RARPart5, K::Note, "", "Policyholder confirmation regarding financial adviser remuneration"},
    {P::RARPart5, K::Note, "", "(Policyholder to initial next to either (1) or (2) dependent on applicable statement)"},
    {P::RARPart5, K::Combo, "cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration",
     "(1) I am aware of the remuneration being earned by my financial adviser on the new policy/ies."},
    {P::RARPart5, K::Note, "", "OR"},
    {P::RARPart5, K::Combo, "cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration",
     "(2) I am aware that my financial adviser did not earn remuneration on the replaced policy/ies."},
    {P::RARPart5, K::Note, "",
     "Where applicable, I am aware that my financial adviser also earned remuneration on the replaced policy/ies."},
    {P::RARPart5, K::Note, "",
     "(*) According to the General Code of Conduct for Authorised Financial Services Providers and Representatives "
     "made under section 15 of the Financial Advisory and Intermediary Services Act, 2004 (Act No. 37 of 2002), "
     "details of remuneration must be reflected in specific monetary terms, provided that where an amount is not "
     "pre-determinable the remuneration basis must be explained."},

    // The adviser's declaration (6.1).
    {P::RARPart6_1, K::Edit, "txtRPAR2_Part6_1_FinancialAdviserFullName", "I, (full name of Financial Adviser)"},
    {P::RARPart6_1, K::Combo, "cbRPAR2Part6_1_Finadv_took_all_reasonable_steps",
     "I have taken all reasonable steps to confirm that the information in this Replacement Advice Record is correct "
     "and complete; and"},
    {P::RARPart6_1, K::Note, "", "hereby confirm that:"},
    {P::RARPart6_1, K::Combo, "cbRPAR2Part6_1_Finadv_explained_implications",
     "I have explained the implications of the policy replacement – including but not limited to the information "
     "provided in this Replacement Advice Record - to the policyholder in sufficient detail and in an appropriate "
     "manner, taking into account what I know or reasonably assume to be the policyholder’s level of knowledge, to "
     "enable the policyholder to make an informed decision about the replacement."},
    {P::RARPart6_1, K::Note, "", "The outcome of the advice to the policyholder is as follows -"},
    {P::RARPart6_1, K::Note, "",
     "(Financial adviser to indicate next to either (a) or (b) dependent on applicable advice given)"},
    {P::RARPart6_1, K::Combo, "cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed",
     "(a) The policyholder has elected to proceed with the replacement contrary to my recommendation that the "
     "replacement might not be in the policyholder’s best interests, and I have alerted the policyholder to the "
     "associated risks and have advised the policyholder to take particular care to consider whether the "
     "replacement is appropriate to the policyholder’s needs, objectives and circumstances."},
    {P::RARPart6_1, K::Note, "", "OR"},
    {P::RARPart6_1, K::Combo, "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest",
     "(b) I believe that the replacement is in the policyholder’s best interests, that the policyholder has the "
     "ability to financially bear any costs or risks associated with the replacement and that the new policy/ies "
     "is/are more suitable to the policyholder’s needs and objectives than the policy/ies being replaced."},

    // The policyholder's declaration (6.2).
    {P::RARPart6_2, K::Edit, "txtRPAR2_Part6_2_PolicyholderFullName", "I/We, (full name of Policyholder)"},
    {P::RARPart6_2, K::Combo, "cbRPAR2Part6_2_Finadv_explained_understandable",
     "The financial adviser who provided me with this Replacement Advice Record has explained all the information "
     "provided in it to me in a way that I understand; and"},
    {P::RARPart6_2, K::Note, "", "hereby confirm that:"},
    {P::RARPart6_2, K::Combo, "cbRPAR2Part6_2_Carefully_considered_info", "I have carefully considered this information."},
    {P::RARPart6_2, K::Note, "",
     "I am aware that this Replacement Advice Record is not a cancellation instruction and that I still have to "
     "inform the insurer(s) to cancel my policy/ies."},
    {P::RARPart6_2, K::Note, "", "(Policyholder to initial next to either (a) or (b) dependent on applicable decision)"},
    {P::RARPart6_2, K::Combo, "cbRPAR2Part6_2_Proceed_despite_not_in_best_interest",
     "(a) Despite the financial adviser’s advice indicating that the replacement might not be in my best interest, I "
     "nevertheless wish to proceed with the replacement;"},
    {P::RARPart6_2, K::Note, "", "OR"},
    {P::RARPart6_2, K::Note, "",
     "The financial adviser has alerted me to risks associated with the replacement and has advised me to take "
     "particular care to consider whether the replacement is appropriate to my needs, objectives and circumstances "
     "and "},
    {P::RARPart6_2, K::Combo, "cbRPAR2Part6_2_Proceed_believed_is_in_best_interest",
     "(b) Based on this information, I agree that the replacement is in my best interest."},

    // The previews' confirmations.
    {P::ASISAHTMLForm, K::Check, "chkBrokerAcceptASISA", kASISAAcceptText, "", "RectangleASISABrokerAccept"},
    {P::ROAHTMLForm, K::Check, "chkBrokerAcceptROA", kROAAcceptText, "", "RectangleROABrokerAccept"},
};

// The number is not just for display: ASISAQuestionName and ASISANAName build the box names from
// it, so renumbering a statement moves it to another box. The flag tells whether the statement has
// a second, "NA" box; ASISAPartner skips statements where it is false.
constexpr TASISAStatement kStatements[] = {
    {1, true,
     "You will pay some charges and fees twice (e.g. commission, underwriting expenses and other initial charges "
     "levied by the insurer) – initially on the existing policy and once again on the new policy."},
    {2, false,
     "You may pay higher premiums for risk (or a bigger part of the premium) on the new policy because you are older "
     "now or your health situation may have changed."},
    {3, false,
     "Your new policy may not have the same life cover or premium guarantees as the existing policy. Check the "
     "period for which the life cover or other cover amounts are guaranteed before the insurer is entitled to change "
     "your premiums or reduce or remove cover."},
    {4, true,
     "Your new policy may not have the same investment performance guarantees as the existing policy (if "
     "applicable)."},
    {5, false,
     "Your new policy may have more exclusions, restrictions or waiting periods particularly if your health has "
     "deteriorated."},
    {6, true, "You may lose the tax advantage of your existing policy (if applicable)."},
    {7, true,
     "The amount of money that you can withdraw under the new policy may be less (if applicable). A new policy will "
     "usually have legal restrictions on access within the first five years."},
    {8, true,
     "The surrender value or paid up value of your existing policy may be as low as 60% of the policy value before "
     "the change, and could be even less than premiums paid in since unrecovered initial expenses must first be "
     "deducted. Check what charges you will be paying on termination of the old policy and see whether the "
     "advantages of the new policy will make up for any such charges."},
    {9, true,
     "The investment risk under the new policy may be higher. Remember that the past performance of a fund or asset "
     "manager of a fund is not necessarily an indication of future performance."},
    {10, false,
     "The representative informed you whether the existing/terminated policy could be amended to provide similar "
     "benefits to the replacement policy."},
    {11, false,
     "If such amendment is/was possible, your representative discussed with you why it is appropriate that the "
     "terminated policy be replaced by the replacement policy necessarily an indication of future performance."},
};

// The combos whose answer is stored together with a time. The names must match those in kControls
// letter for letter, since IsTimestampCombo compares them exactly and a misspelt one would simply
// get no time.
constexpr const char* kTimestampCombos[] = {
    "cbRPAR2_Part4_PolicyholderConfirmation",
    "cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration",
    "cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration",
    "cbRPAR2Part6_1_Finadv_took_all_reasonable_steps",
    "cbRPAR2Part6_1_Finadv_explained_implications",
    "cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed",
    "cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest",
    "cbRPAR2Part6_2_Finadv_explained_understandable",
    "cbRPAR2Part6_2_Carefully_considered_info",
    "cbRPAR2Part6_2_Proceed_despite_not_in_best_interest",
    "cbRPAR2Part6_2_Proceed_believed_is_in_best_interest",
};

// The alternative outcomes of the two declarations, (b) first and (a) second. The order within a
// pair does not matter, because OutcomePartner looks in both directions. All four combos are in
// kTimestampCombos too, so a change to one of them can also concern its time.
constexpr std::pair<const char*, const char*> kOutcomePairs[] = {
    {"cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest",
     "cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed"},
    {"cbRPAR2Part6_2_Proceed_believed_is_in_best_interest", "cbRPAR2Part6_2_Proceed_despite_not_in_best_interest"},
};

// The first flag is set on the date row alone. The second is set on the two policyholder rows, the
// same ones RarDefaults fills under its read-only rule. "FSP Number" occurs twice as a caption, so
// a row has to be told apart by its suffix.
constexpr TGeneralInfoRow kGeneralInfo[] = {
    {"_edt_gen_info_polholder_fullnames", "Full names of policyholder", false, true},
    {"_edt_gen_info_polholder_id_number", "ID number/company registration number of policyholder", false, true},
    {"_edt_gen_info_finadv_fullnames", "Full names of financial adviser (*)", false, false},
    {"_edt_gen_info_finadv_id_number", "ID number of financial adviser", false, false},
    {"_edt_gen_info_replace_fin_svc_prov_name", "Name of financial services provider of the replaced policy/ies", false,
     false},
    {"_edt_gen_info_replace_fin_svc_prov_fsp_nr", "FSP Number", false, false},
    {"_edt_gen_info_recomm_repl_fin_svc_prov_name", "Name of financial services provider recommending the replacement",
     false, false},
    {"_edt_gen_info_recomm_repl_fin_svc_prov_fsp_nr", "FSP Number", false, false},
    {"_edt_gen_info_replace_policy_inception_date", "Date of inception of the policy being replaced", true, false},
};

// The flag is true for the radio buttons and false for the text fields, so a caller knows how to
// read and restore each answer. The names are those of kControls.
constexpr TROAAnswer kROAAnswers[] = {
    {"rbROA_Vextor", true},
    {"rbROA_PrintedPDF", true},
    {"txtROA_PolicyPurpose1", false},
    {"txtROA_PolicyPurpose2", false},
    {"txtROA_PolicyPurpose3", false},
    {"rbROA_CoverDifferenceYES", true},
    {"rbROA_CoverDifferenceNO", true},
    {"txtROA_CoverDifferenceReason", false},
    {"txtROA_CoverDifferenceProductsConsidered", false},
    {"txtROA_CoverDifferenceRecommAcceptReason", false},
};

// The included file supplies the elements of this list, so it may hold only string literals
// separated by commas. The codes must be in upper case, because IsPolicyAlphaAccepted raises the
// typed text and compares it with them unchanged.
constexpr const char* kPolicyAlphas[] = {
#include <section4d_policyalphas.inc>
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The leading underscore joins the key to the sequence number, giving "1_RECREASON0" for the first
// reason of life 1. SaveReasons depends on it when it clears a life's lines by the prefix "1_".
const char* ReasonKey(TReasonList list) { return list == TReasonList::Recommendation ? "_RECREASON" : "_REPLACEMENTREASON"; }
// Unlike the reason's own key, this one carries no sequence number in front; the row number
// follows it directly, as in "RECREASON_SEQ_NO0".
const char* ReasonTagKey(TReasonList list) {
    return list == TReasonList::Recommendation ? "RECREASON_SEQ_NO" : "REPLACEMENTREASON_SEQ_NO";
}

}  // namespace

std::span<const TPageSpec> Pages() { return kPages; }

// A page without an entry, such as P::Hub, gets the first page's entry instead of an error, so a
// caller that must tell them apart has to compare the Page field.
const TPageSpec& PageSpec(TPage page) {
    for (const TPageSpec& p : kPages)
        if (p.Page == page) return p;
    return kPages.front();
}

std::span<const TControlSpec> Controls() { return kControls; }

// Returns a pointer into the constant table, valid for the life of the program, or nullptr for an
// unknown name. Upper and lower case count as different.
const TControlSpec* FindControl(std::string_view name) {
    // The test for an empty name comes first so that a search for "" does not return the first
    // unnamed note.
    for (const TControlSpec& c : kControls)
        if (*c.Name && name == c.Name) return &c;
    return nullptr;
}

// Row is 0 to 2 and column 0 to 3; both index the arrays unchecked, so the caller must keep to
// that range. Row 0 with column 1 gives "txtSection4DCritBusiness", row 2 with column 3
// "txtSection4DDisabilityGroupCover".
std::string CoverEditName(int row, int column) {
    static constexpr const char* kColumn[4] = {"LifeCover", "Crit", "Occ", "Disability"};
    // The group row's life-cover edit is spelt with a lower-case "c".
    static constexpr const char* kRow[3] = {"Business", "Personal", "GroupCover"};
    // Must come before the general rule, which would give "GroupCover" with a capital C and so a
    // name that does not match this edit.
    if (row == 2 && column == 0) return "txtSection4DLifeCoverGroupcover";
    return std::string("txtSection4D") + kColumn[column] + kRow[row];
}

// The values fill the fields of TReplacedRow by position, so their order must follow the struct.
// The number is appended as it is, so row 2 has "cbSection4DReplacementInsurer2". The policy
// alpha's edit is spelt "Section4d" with a small d, which matters wherever names are compared
// exactly.
TReplacedRow ReplacedRow(int n) {
    const std::string i = std::to_string(n);
    return {"cbSection4DReplacementInsurer" + i,
            "txtSection4dReplacementAlphaPolNo" + i,
            "txtSection4DReplacementPolNo" + i,
            "txtSection4DReplacementLifeCover" + i,
            "txtSection4DReplacementLumpSumDisability" + i,
            "txtSection4DReplacementMonthlyDisability" + i,
            "txtSection4DReplacementCrit" + i,
            "txtSection4DReplacementProductName" + i,
            "btnClearInsurer" + i};
}

// Matches on a part of the name, so a name with something before or after the known text still
// gets its width. An empty result means the item is not one of these and its width should be left
// alone.
std::optional<double> HeaderItemWidth(std::string_view itemName, double frameWidth) {
    if (Contains(itemName, "HeaderItem5Section4D")) return frameWidth / 6;
    if (Contains(itemName, "HeaderItemSection4R")) {
        // This narrower test sits inside the wider one because "HeaderItemSection4R7" also
        // contains "HeaderItemSection4R". In a frame 700 wide the seventh item and the top header
        // get 100, the other items 85.
        if (Contains(itemName, "HeaderItemSection4R7") || Contains(itemName, "HeaderItemSection4R_TopHeader"))
            return frameWidth / 7;
        return frameWidth / 7 - 15;
    }
    return std::nullopt;
}

// Looks for the name anywhere in the insurer's text and ignores case, so a longer company name
// that contains it counts as well. The result sets the length limit in PolicyNumberMaxLength.
bool IsMakersInsurer(std::string_view insurerName) { return Contains(UpperCase(insurerName), "CORVANE"); }

int PolicyNumberMaxLength(bool makersInsurer) { return makersInsurer ? 9 : 20; }

std::span<const char* const> PolicyAlphas() { return kPolicyAlphas; }

// An empty code is accepted, so this check alone does not make the field mandatory. The text is
// not trimmed, and a code with a blank around it has to be in the list in that form to pass.
bool IsPolicyAlphaAccepted(std::string_view alpha) {
    const std::string upper = UpperCase(alpha);
    if (upper.empty()) return true;
    return std::any_of(std::begin(kPolicyAlphas), std::end(kPolicyAlphas),
                       [&](const char* code) { return upper == code; });
}

// Tells only whether the text can be read as a number; the value itself is dropped. Empty or blank
// text passes, so a required amount needs a check of its own.
bool IsAmountReadable(std::string_view text, const TFormatSettings& fs) {
    std::string plain = Trim(text);
    if (plain.empty()) return true;
    // Thousand separators are taken out wherever they stand, before the number is parsed. With a
    // comma as separator and a point as decimal sign, "1,250.50" is parsed as "1250.50".
    plain.erase(std::remove(plain.begin(), plain.end(), fs.ThousandSeparator), plain.end());
    double value = 0;
    return TryStrToFloat(plain, value, fs);
}

// Existing insurance outranks the record of advice: with both flags true the table page comes
// first, and TablePageNext then decides about the document. With neither, the way leads back to
// the hub.
TPage FirstPageNext(bool existingInsuranceYes, bool roaWanted) {
    if (existingInsuranceYes) return P::InsuranceHistorySub;
    return roaWanted ? P::ROAHTMLForm : P::Hub;
}

// A replacement leads to the questionnaire unless the printed template was chosen and
// rarForcedForLife is set. So (true, false, true) passes it by and falls through to the test on
// roaWanted, while (true, false, false) still opens it. The caller supplies the questionnaire's
// first page, as this function does not know which one applies.
TPage TablePageNext(bool replacementYes, bool userOptionVextor, bool rarForcedForLife, bool roaWanted,
                    TPage questionnaireFirstPage) {
    if (replacementYes && (userOptionVextor || !rarForcedForLife)) return questionnaireFirstPage;
    return roaWanted ? P::ROAHTMLForm : P::Hub;
}

// RarBack and RarNext are written out separately, so a page added to the sequence needs a case in
// both. A page outside the sequence is returned unchanged, which a caller can take as no move.
TPage RarBack(TPage page) {
    switch (page) {
        case P::RARPart1: return P::InsuranceHistorySub;
        // Part 2 is a side page: both it and part 3 go back to part 1, so going back from part 3
        // does not pass through part 2.
        case P::RARPart2:
        case P::RARPart3: return P::RARPart1;
        case P::RARPolDiffA: return P::RARPart3;
        case P::RARPolDiffB: return P::RARPolDiffA;
        case P::RARPart5: return P::RARPolDiffB;
        case P::RARPart6_1: return P::RARPart5;
        case P::RARPart6_2: return P::RARPart6_1;
        default: return page;
    }
}

TPage RarNext(TPage page) {
    switch (page) {
        // Part 1 goes straight to part 3, and part 2 joins there as well. No case here returns
        // part 2, so it has to be opened by some other route.
        case P::RARPart1:
        case P::RARPart2: return P::RARPart3;
        case P::RARPart3: return P::RARPolDiffA;
        case P::RARPolDiffA: return P::RARPolDiffB;
        case P::RARPolDiffB: return P::RARPart5;
        case P::RARPart5: return P::RARPart6_1;
        case P::RARPart6_1: return P::RARPart6_2;
        // The last declaration leads out of the questionnaire to the document preview; that page
        // has no case of its own here and so returns itself.
        case P::RARPart6_2: return P::ASISAHTMLForm;
        default: return page;
    }
}

std::span<const TASISAStatement> ASISAStatements() { return kStatements; }
// The number follows without padding, as in "chkSection4DASISAQ1" and "chkSection4DASISAQ10". One
// is the beginning of the other, so such names have to be compared whole and not by prefix.
std::string ASISAQuestionName(int n) { return "chkSection4DASISAQ" + std::to_string(n); }
std::string ASISANAName(int n) { return ASISAQuestionName(n) + "NA"; }
std::string ASISAHint(int n) {
    return "Please answer question " + std::to_string(n) + " on the replacement advice questionnaire.";
}

// Works both ways: "chkSection4DASISAQ4" gives "chkSection4DASISAQ4NA" and the other way round. An
// empty result covers an unknown name as well as a statement without an NA box, such as number 2.
std::string ASISAPartner(std::string_view boxName) {
    for (const TASISAStatement& s : kStatements) {
        if (!s.HasNA) continue;
        if (boxName == ASISAQuestionName(s.Number)) return ASISANAName(s.Number);
        if (boxName == ASISANAName(s.Number)) return ASISAQuestionName(s.Number);
    }
    return {};
}

// The one place that joins a sequence number to a name, so "1" and "cbX" give "1_cbX". The
// underscore also keeps the keys of life 1 from being taken for those of life 11.
std::string Key(std::string_view seq, std::string_view name) {
    std::string k(seq);
    k += '_';
    k += name;
    return k;
}

std::span<const char* const> TimestampCombos() { return kTimestampCombos; }

bool IsTimestampCombo(std::string_view comboName) {
    return std::any_of(std::begin(kTimestampCombos), std::end(kTimestampCombos),
                       [&](const char* c) { return comboName == c; });
}

// The suffix goes on the combo's name before the sequence number is put in front, so the time sits
// under its own key next to the answer's, as in
// "1_cbRPAR2Part6_2_Carefully_considered_infoTIMESTAMP".
std::string TimestampKey(std::string_view seq, std::string_view comboName) {
    return Key(seq, std::string(comboName) + "TIMESTAMP");
}

// In this pattern nn stands for the minutes, because mm is already the month. The order from year
// to second makes the stored texts sort by time.
std::string TimestampText(TDateTime when) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", when); }

// A yes stores the current time again on each call, so the key holds the latest confirmation and
// not the first. Any other answer passes an empty value, so that no time from an earlier yes is
// left beside it. The function does not test the combo's name; the caller asks IsTimestampCombo
// first.
void ApplyTimestamp(TStringList& store, std::string_view seq, std::string_view comboName, bool yes, TDateTime now) {
    store.SetValues(TimestampKey(seq, comboName), yes ? TimestampText(now) : std::string());
}

// Gives the other combo of an either-or pair whichever of the two is passed in, or an empty string
// for a combo without a counterpart. It only names the partner; changing its answer is left to the
// caller.
std::string OutcomePartner(std::string_view comboName) {
    for (const auto& [a, b] : kOutcomePairs) {
        if (comboName == a) return b;
        if (comboName == b) return a;
    }
    return {};
}

const char* NoReasonSelectedMessage(TReasonList list) {
    return list == TReasonList::Recommendation ? "No reason is selected to be deleted."
                                               : "No replacement reason is selected to be deleted.";
}

const char* DeleteReasonQuestion(TReasonList list) {
    return list == TReasonList::Recommendation ? "Are you sure you want to delete the selected reason?"
                                               : "Are you sure you want to delete the selected replacement reason?";
}

// Replaces the reasons of one life: its old lines go first, then the rows are written again with
// fresh numbers from 0. The rows are the whole new state, so an empty vector leaves the life
// without reasons.
void SaveReasons(TStringList& store, std::string_view seq, TReasonList list, const std::vector<TReasonRow>& rows) {
    // The underscore belongs to the prefix: with "1" alone the lines of life 11 would be deleted
    // too.
    const std::string own = std::string(seq) + "_";
    // Runs from the end because Delete moves the later lines down by one; counting upwards would
    // skip the line after each deleted one. Every line whose name starts with the prefix goes,
    // whichever list the call is for.
    for (int i = store.Count() - 1; i >= 0; --i)
        if (store.Names(i).rfind(own, 0) == 0) store.Delete(i);
    int n = 0;
    for (const TReasonRow& row : rows) {
        const auto cut = row.TagString.find('_');
        // Accepts a tag with exactly one underscore. "12_3" is split into 12 for the life and 3
        // for the reason; an empty tag or "1_2_3" writes no tag lines.
        if (cut != std::string::npos && row.TagString.find('_', cut + 1) == std::string::npos) {
            store.Add("LIFEASSURED_SEQ_NO" + std::to_string(n) + "=" + row.TagString.substr(0, cut));
            store.Add(std::string(ReasonTagKey(list)) + std::to_string(n) + "=" + row.TagString.substr(cut + 1));
        }
        // The number rises only when a text is stored, so the rows "a", "" and "b" become reasons
        // 0 and 1. LoadReasons stops at the first missing number and depends on there being no
        // gap. Trimming serves the test alone; the text is stored as typed.
        if (!Trim(row.Text).empty()) {
            store.Add(std::string(seq) + ReasonKey(list) + std::to_string(n) + "=" + row.Text);
            ++n;
        }
    }
}

// The result has at least one element as long as kMaxReasonListRows is positive, so the list on
// screen has a row to type in even when nothing was saved. The tag lines that SaveReasons writes
// are not read back here.
std::vector<std::string> LoadReasons(const TStringList& store, std::string_view seq, TReasonList list) {
    if (store.Count() == 0) return {std::string()};
    std::vector<std::string> rows;
    const std::string stem = std::string(seq) + ReasonKey(list);
    // Never more rows than a list can take.
    for (int n = 0; n < kMaxReasonListRows; ++n) {
        rows.push_back(store.Values(stem + std::to_string(n)));
        // Looks one number ahead: with keys 0, 1 and 3 in the store it returns rows 0 and 1 and
        // never reaches 3. The test is on the key and not on the value, so a key with an empty
        // value does not end the list.
        if (store.IndexOfName(stem + std::to_string(n + 1)) < 0) break;
    }
    return rows;
}

// Only lists the defaults and writes nothing; the caller applies each one by its rule. The general
// information keys end in suffixes from kGeneralInfo and the other two are control names from
// kControls, so a rename there has to be repeated here.
std::vector<TDefault> RarDefaults(const TQuoteFacts& f) {
    using R = TDefaultRule;
    // For an intermediary code 12 and a brokerage code 34 the text ends in " (12 34)". The same
    // text serves the general information and the adviser's declaration.
    const std::string adviser = f.IntermediaryName + " (" + f.IntermediaryCode + " " + f.BrokerageCode + ")";
    // The rule decides what happens to text already entered. The adviser's name in the declaration
    // is AlwaysSet and so follows the current quote, while the other values here are offered only
    // for an empty field.
    std::vector<TDefault> d = {
        {"RPAR2_gen_info__edt_gen_info_recomm_repl_fin_svc_prov_name", Trim(f.BrokerageName), R::FillWhenEmpty},
        {"RPAR2_gen_info__edt_gen_info_polholder_fullnames", Trim(f.ApplicantDescription), R::FillWhenEmptyReadOnly},
        {"txtRPAR2_Part6_2_PolicyholderFullName", Trim(f.ApplicantDescription), R::FillWhenEmptyReadOnly},
        {"RPAR2_gen_info__edt_gen_info_polholder_id_number", f.ApplicantID, R::FillWhenEmptyReadOnly},
        {"RPAR2_gen_info__edt_gen_info_finadv_fullnames", adviser, R::FillWhenEmpty},
        {"txtRPAR2_Part6_1_FinancialAdviserFullName", adviser, R::AlwaysSet},
    };
    // An adviser detail that is not known gets no entry at all, so the caller never sees a default
    // without a source. A value that is present but empty still gets an entry, which
    // FillsWhenEmpty then turns down.
    if (f.AdviserIDNumber)
        d.push_back({"RPAR2_gen_info__edt_gen_info_finadv_id_number", *f.AdviserIDNumber, R::FillWhenEmpty});
    if (f.AdviserFSPNumber)
        d.push_back({"RPAR2_gen_info__edt_gen_info_recomm_repl_fin_svc_prov_fsp_nr", *f.AdviserFSPNumber,
                     R::FillWhenEmpty});
    return d;
}

// Since current must be empty, the second test comes down to the value not being empty, so a field
// is not marked as changed for nothing. Blanks in the field count as content and block the
// default.
bool FillsWhenEmpty(std::string_view current, std::string_view value) { return current.empty() && current != value; }

std::span<const TGeneralInfoRow> GeneralInfoRows() { return kGeneralInfo; }

std::string GeneralInfoKey(const TGeneralInfoRow& row) { return std::string(kGeneralInfoPrefix) + row.Suffix; }

// All the conditions must hold together: a beta user, country 0, and a user type other than 3 and
// 4.
bool ROAApplies(bool betaUser, int country, int userType) {
    return betaUser && country == 0 && userType != 3 && userType != 4;
}

// The house code has to match in full. The answer texts keep their places in both results: the one
// that declines Vextor comes first, as the printed template or "No", and the one that chooses it
// second, as "Using Vextor" or "Yes". Swapping them in one result would turn the meaning of the
// buttons round.
TROAWording ROAWording(std::string_view houseCode) {
    if (houseCode == "039999" || houseCode == "039996")
        return {"How would you like to complete the Advice agreement?", "Using printed PDF document template",
                "Using Vextor", 250, 155};
    return {"Would you like to use Vextor to complete your ROA?", "No", "Yes", 55, 55};
}

// The letter keeps the applicant's answers apart from those of a life with the same number:
// sequence 1 gives "A1" for the applicant and "1" for the life.
std::string ROAPrefix(bool applicant, std::string_view seq) {
    return applicant ? "A" + std::string(seq) : std::string(seq);
}

std::span<const TROAAnswer> ROAAnswers() { return kROAAnswers; }

// An empty optional means the file could not be read, which a caller can tell from a file that was
// read but holds no text. The bytes are converted to UTF-8 before they are handed on.
std::optional<std::string> ReadFSPFile(const std::string& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return std::nullopt;
    return TextBytesToUtf8(bytes);
}

// A failed write is logged and not passed on, so the caller carries on with its work and does not
// learn of the failure. Only exceptions derived from std::exception are caught.
void WriteFSPFile(const std::string& path, const std::string& text) {
    try {
        WriteFileAtomic(path, text, false);
    } catch (const std::exception& e) {
        LogMessage("The FSP details were not written to " + path + ": " + e.what());
    }
}

}  // namespace vx::section4d
