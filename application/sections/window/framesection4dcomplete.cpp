// Section 4D's completion: what a role player has still to answer, counted from the
// stores (the controls serve only as containers of names), and the average over the
// lives.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

#include "app/controls/window/vdateedit.h"
#include "application/sections/window/framesection4d.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/requiredlists.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "platform/textfmt.h"

namespace vx::sections {

namespace {

using VSH = TValidationSectionHelpers;

// Searches every level below root, not root itself, and takes the first widget of that name. The
// result is nullptr when nothing matches, which the counting method accepts as a page with no
// questions.
QWidget* CompleteFind(const QObject* root, const char* name) {
    for (QWidget* w : root->findChildren<QWidget*>(name)) return w;
    return nullptr;
}

// Uses the steady clock, so a change of the system time while a count runs can't distort the
// logged duration.
int ElapsedMs4D(std::chrono::steady_clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

// Walks every object at any depth below ParentComp, but takes only names and types from the
// controls; the answers come from the application-form store. Text still in a control and not yet
// saved therefore counts as unanswered. iTotQuestionCount is added to and not reset, so one total
// can run through several calls.
int TframeSection4DReplacements::GetRPAR2SectionQuestionsUnansweredCount(const std::string& LifeAssuredSeqNo,
                                                                         const QWidget* ParentComp,
                                                                         const std::string& NameContains,
                                                                         int& iTotQuestionCount,
                                                                         bool ComboboxMustBeTrue) const {
    // Without a container or a quote the call adds nothing to either count, so a page that was not
    // built can't hold back the percentage.
    if (!ParentComp || !FQuote) return 0;
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    int unanswered = 0;
    for (QObject* o : ParentComp->findChildren<QObject*>()) {
        const std::string name = o->objectName().toStdString();
        // The text may stand anywhere in the name, not just at its start, so a short NameContains
        // also takes in longer names that hold it. Callers rely on this when they subtract a
        // narrower count from a wider one.
        if (name.empty() || name.find(NameContains) == std::string::npos) continue;
        const std::string value = app.Values(section4d::Key(LifeAssuredSeqNo, name));
        bool answered = false;
        // An empty date and a stored "0" both mean that no date was entered.
        if (dynamic_cast<controls::TVDateEdit*>(o))
            answered = !value.empty() && value != "0";
        else if (dynamic_cast<controls::TKComboBox*>(o))
            answered = ComboboxMustBeTrue ? value == "1" : !value.empty();
        else if (dynamic_cast<controls::TKLineEdit*>(o))
            answered = !value.empty();
        else
            continue;
        // Reached by the three question types alone; labels, buttons and layouts with a matching
        // name have left through the continue above and don't swell the total.
        ++iTotQuestionCount;
        if (!answered) ++unanswered;
    }
    return unanswered;
}

// Runs through the numbered steps below, adding to T for questions asked and to U for those still
// open, and turns the two into a percentage at the end. Many steps touch T only when something is
// wrong, so T is not a fixed number of questions for the section. Messages are appended to the
// section's list; clearing it is left to the caller.
float TframeSection4DReplacements::PercentageReplacementsComplete(const std::string& RolePlayerSeqNo,
                                                                  TRolePlayerKind AOType) {
    // With no quote loaded there is nothing to answer, so the section counts as complete.
    if (!FQuote) return 100;
    std::string s = RolePlayerSeqNo;
    // An applicant's answers are stored under the sequence number with "A" in front: "3" becomes
    // "A3", while "A3" stays as it is. Every key built from s below depends on this.
    if (AOType == TRolePlayerKind::cApplicant && s.rfind('A', 0) != 0) s = "A" + s;
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    TStringList scratch;
    // When no message list was handed in, the messages go to a local list that is dropped on
    // return, so the steps can add to it without a test.
    TStringList& messages = FSectionErrMsg ? *FSectionErrMsg : scratch;
    int U = 0, T = 0;
    auto value = [&](const std::string& name) { return app.Values(section4d::Key(s, name)); };
    auto counted = [&] { ++T; };
    // Raises T as well as U, so a failed check weighs as one question asked and not answered.
    // Don't call counted() for the same question too.
    auto missing = [&](const std::string& message) {
        ++T;
        ++U;
        messages.Add(message);
    };
    // For questions that belong in the total whether or not they are answered; missing() on its
    // own leaves no trace in T when all is well.
    auto check = [&](bool answered, const std::string& message) { answered ? counted() : missing(message); };
    // Adds the matching questions to T at once but only returns the unanswered ones. The caller
    // must add that result to U, which lets it subtract optional questions first.
    auto count = [&](const char* text, const char* parent) {
        return GetRPAR2SectionQuestionsUnansweredCount(s, CompleteFind(this, parent), text, T, false);
    };
    const bool locked = Locked();
    // Just a stored "1" means Yes. An unanswered question and a "0" both switch off the steps that
    // depend on it.
    const bool replacement = value("cbSection4DReplacement") == "1";
    const bool existing = value("cbSection4DExistingInsurance") == "1";

    // 1
    if (existing) {
        // One filled cell anywhere in the grid is enough. If the grid can't be found, any stays
        // false and the question is reported as missing.
        bool any = false;
        if (QWidget* grid = CompleteFind(this, "LayoutExistingInsurance"))
            for (QObject* o : grid->findChildren<QObject*>())
                if (dynamic_cast<controls::TKTMSFMXEdit*>(o) && !o->objectName().isEmpty())
                    any = any || !value(o->objectName().toStdString()).empty();
        if (!any) missing("Please answer section 4D existing insurance questions.");
    }
    // 2
    const std::string option = value(section4d::kUserOptionKey);
    // The choice of how to complete the details exists in the replacement record's mode only, and
    // matters only once a replacement was declared.
    if (FIsRAR && replacement)
        check(!option.empty(), "Please indicate how the replacement details will be completed for this life insured");
    // 3
    if (FIsRAR && replacement && option == "Y" && !locked) {
        bool productMissing = false;
        for (int n = 1; n <= 3; ++n) {
            const section4d::TReplacedRow row = section4d::ReplacedRow(n);
            const std::string insurer = value(row.Insurer);
            // The comparison is by text, not by number: a stored "-1" sorts before "0" and so
            // counts as no insurer chosen, while "0" and above need a product name.
            if (!insurer.empty() && !(insurer < "0") && value(row.ProductName).empty()) productMissing = true;
        }
        // Adds a message only; U and T stay as they are, so this by itself doesn't lower the
        // percentage.
        if (productMissing) messages.Add("Product names need to be captured for each policy that is being replaced");
        // The number field named in the second count also matches the first, wider text.
        // Subtracting it makes it optional: with five fields open, that one among them, part1 is 5
        // - 1 = 4.
        const int part1 = count("RPAR2_gen_info_", "LayoutRPAR2_S1_Geninfo") -
                          count("RPAR2_gen_info__edt_gen_info_replace_fin_svc_prov_fsp_nr", "LayoutRPAR2_S1_Geninfo");
        if (part1 > 0) {
            U += part1;
            messages.Add(Format("RAR Part 1 \"General information\" has %d question/s unanswered", {part1}));
        }
        int inception = 0;
        // An empty or unreadable date becomes 0, which the test below treats as not captured.
        if (!TryStrToInt(value("RPAR2_gen_info__edt_gen_info_replace_policy_inception_date"), inception)) inception = 0;
        if (inception >= 0) {
            const int today = static_cast<int>(std::floor(ClockNow()));
            // The date must lie before today, as whole day numbers. If today is 45000, a date of
            // 45000 gives 1, 44999 gives 0, and a date of 0 gives 1 through the second term.
            const int n = (inception >= today ? 1 : 0) + (inception == 0 ? 1 : 0);
            if (n > 0) {
                U += n;
                messages.Add("RAR Part 1 \"General information: Date of inception of the policy being replaced\" needs "
                             "to be captured, and must be in the past");
            }
        }
        // Tells whether a reasons store holds at least one line for this role player. The
        // underscore belongs in the prefix: without it, life "1" would also match the lines of
        // life "10".
        auto hasLinesOf = [&](TQuoteStore store) {
            const TStringList& lines = *FQuote->Store(store);
            for (int i = 0; i < lines.Count(); ++i)
                if (lines.Names(i).rfind(s + "_", 0) == 0) return true;
            return false;
        };
        // Each of the two reasons lists counts as one open question while it has no line. With the
        // combo unanswered, one list empty and the other filled, part3 is 1 + 1 + 0 = 2.
        const int part3 = count("cbRPAR2_CouldChangeReplacedPolicies", "LayoutRPAR2_Part3_Q2_HeadingA") +
                          (hasLinesOf(TQuoteStore::RPAR2_RecommendationReasons) ? 0 : 1) +
                          (hasLinesOf(TQuoteStore::RPAR2_ReplacementReasons) ? 0 : 1);
        if (part3 > 0) {
            U += part3;
            messages.Add(Format(
                "RAR Part 3 \"Reasons for recommending the replacement policy\" has %d question/s unanswered", {part3}));
        }
        // Parts A and B use the same name prefix; only the container passed in keeps their counts
        // apart. A row moved to the other layout would be reported under the other part.
        const int part4a = count("RPAR2_pol_diff_", "LayoutRPAR2_Part4A");
        if (part4a > 0) {
            U += part4a;
            messages.Add(Format(
                "RAR Part 4 (A) \"Difference between new and replaced policies\" has %d question/s unanswered", {part4a}));
        }
        int part4b = count("RPAR2_pol_diff_", "LayoutRPAR2_Part4B");
        // The confirmation is counted into the total twice and never adds to what is missing.
        for (int twice = 0; twice < 2; ++twice) {
            const int c = GetRPAR2SectionQuestionsUnansweredCount(s, CompleteFind(this, "VertScrollBoxRPAR2_Part4B"),
                                                                  "cbRPAR2_Part4_PolicyholderConfirmation", T, true);
            part4b += c;
            part4b -= c;
        }
        if (part4b > 0) {
            U += part4b;
            messages.Add(Format(
                "RAR Part 4 (B) \"Difference between new and replaced policies\" has %d question/s unanswered", {part4b}));
        }
        const char* p5 = "VertScrollBoxPart5_FinAdvRemuneration";
        // The last term takes the other-interest text out again, since its name also contains
        // "txtRPAR2Replace"; it may stay empty without holding up part 5.
        const int part5 = count("txtRPAR2Replace", p5) + count("cbRPAR2Replace", p5) + count("cbRPAR2_Part5", p5) -
                          count("txtRPAR2ReplacedOtherFinancialInterest", p5);
        if (part5 >= 1) {
            U += part5;
            // The answers are compared with each other only when none of part 5 is open, so the
            // user isn't told of a contradiction while still filling it in.
            messages.Add(Format("RAR Part 5 \"Financial adviser remunaration\" has %d question/s unanswered", {part5}));
        } else if (value("cbRPAR2ReplacedPoliciesCommission") == "1") {
            if (value("cbRPAR2_Part5_PolicyholderNewPoliciesAwareofAdviserRemuneration") != "1")
                missing("RAR Part 5 \"Financial adviser remuneration\" Policyholder \"I am aware of the remunaration\" "
                        "must be \"Yes\"");
            // Must be exactly "0": once commission is "1", the confirmation that no remuneration
            // was earned would contradict it.
            if (value("cbRPAR2_Part5_PolicyholderOldPoliciesAwareAdviserNoRemuneration") != "0")
                missing("RAR Part 5 \"Financial adviser remuneration\" Policyholder confirmation \"(2) ... did not earn "
                        "remuneration\" must be \"No\" since \"(b)\" is \"Yes\"");
        }
        const char* p61 = "VertScrollBoxRPAR2_Part6_1";
        const int part61 = count("txtRPAR2_Part6_1_FinancialAdviserFullName", p61) + count("cbRPAR2Part6_1", p61);
        if (part61 >= 1) {
            U += part61;
            messages.Add(
                Format("RAR section 6.1 \"Financial adviser declaration\" has %d question/s unanswered", {part61}));
        } else {
            const std::string a = value("cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed"),
                              b = value("cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest");
            // The two answers exclude each other: "1" with "1" and "0" with "0" are reported, "1"
            // with "0" passes either way round.
            if (a == b && (a == "1" || a == "0"))
                missing("RAR section 6.1 \"Financial adviser declaration\": the outcome of the advice question must have "
                        "exactly one YES response");
            // Here a "0" is an answer, so it passes the count above, but it still keeps the
            // section from being complete.
            if (!(value("cbRPAR2Part6_1_Finadv_took_all_reasonable_steps") == "1" &&
                  value("cbRPAR2Part6_1_Finadv_explained_implications") == "1"))
                missing("RAR section 6.1 \"Financial adviser declaration\": both confirmations must be YES");
        }
        const char* p62 = "ScrollBox1";
        // Part 6.2 follows the pattern of 6.1: first the open questions, and the rules between the
        // answers only once none is open.
        const int part62 = count("txtRPAR2_Part6_2_PolicyholderFullName", p62) + count("cbRPAR2Part6_2", p62);
        if (part62 >= 1) {
            U += part62;
            messages.Add(Format("RAR section 6.2 \"Policy holder declaration\" has %d question/s unanswered", {part62}));
        } else {
            const std::string a = value("cbRPAR2Part6_2_Proceed_despite_not_in_best_interest"),
                              b = value("cbRPAR2Part6_2_Proceed_believed_is_in_best_interest");
            if (a == b && (a == "1" || a == "0"))
                missing("RAR section 6.2 \"Policy holder declaration\": the \"altered to risks\" question must have "
                        "exactly one YES response");
            if (!(value("cbRPAR2Part6_2_Finadv_explained_understandable") == "1" &&
                  value("cbRPAR2Part6_2_Carefully_considered_info") == "1"))
                missing("RAR section 6.2 \"Policy holder declaration\": both confirmations must be YES");
        }
        // The stored text must be exactly TRUE; an empty value or anything else counts as not
        // accepted.
        if (value("chkBrokerAcceptASISA") != "TRUE")
            missing("Please accept the Replacement advice record terms and conditions.");
        if (T == 0) T = 1;
    }
    // 4
    if (!locked && replacement) {
        // Read under the selected life's own number and not under s, which for an applicant
        // carries the "A". The right life must therefore be selected before this method is called.
        const std::string lifeOption =
            app.Values(section4d::Key(FQuote->LifeAssuredSeqNo(), section4d::kUserOptionKey));
        // When the replacement record is forced for this life, the questionnaire's statements are
        // not asked; one answered question goes into the total instead.
        if (TConfigReader::IsRARModeForced(locked, lifeOption)) {
            counted();
        } else {
            bool told = false;
            for (const section4d::TASISAStatement& st : section4d::ASISAStatements()) {
                // A statement is settled by its own tick or, where it offers one, by the
                // not-applicable tick. A stored not-applicable value is ignored for statements
                // without that choice.
                const bool yes = UpperCase(value(section4d::ASISAQuestionName(st.Number))) == "TRUE";
                const bool na = st.HasNA && UpperCase(value(section4d::ASISANAName(st.Number))) == "TRUE";
                if (yes || na) continue;
                // Every open statement counts, but the message appears once: three open ones add 3
                // to T and U and one line to the list. Settled statements add nothing to T.
                ++T;
                ++U;
                if (!told) messages.Add("Please complete the replacement reasons for " + FQuote->LifeAssuredDescription());
                told = true;
            }
        }
    }
    // 5
    if (AOType == TRolePlayerKind::cLife) {
        check(!value("cbSection4DExistingInsurance").empty(), "Please answer section 4D existing insurance question");
        if (value("cbSection4DInsurerDecline") == "1")
            check(!value("txtSection4DInsurerDeclineDetails").empty(),
                  "Please answer section 4D insurer declined details question");
        check(!value("cbSection4DInsurerDecline").empty(), "Please answer section 4D insurer declined question");
        if (existing)
            check(!value("cbSection4DReplacement").empty(), "Please answer section 4D insurance replacement question");
    }
    // 6
    bool mainApplicant = false;
    try {
        TQuotePositionGuard guard(*FQuote);
        mainApplicant = FQuote->IsLifeAssuredSameAsMainApplicant();
    } catch (const std::exception& e) {
        LogMessage(std::string("TframeSection4DReplacements: the main-applicant check failed: ") + e.what());
        AppMessageDlgFromCode("Maturity date error", TMsgDlgType::mtError);
    }
    // The record of advice is asked where its fields are shown to this user, and then only of the
    // applicant or of a life who is also the main applicant.
    if (FAllowForUser[1] && FROAFieldsVisible && (mainApplicant || AOType == TRolePlayerKind::cApplicant)) {
        check(value("rbROA_Vextor") == "1" || value("rbROA_PrintedPDF") == "1",
              "Please indicate how the record of advice will be completed");
        if (value("rbROA_Vextor") == "1") {
            // The acceptance is looked up under the selected life's number, while the answers
            // around it use s. Any stored value counts as accepted.
            if (app.Values(section4d::Key(FQuote->LifeAssuredSeqNo(), section4d::kROAAcceptKey)).empty())
                missing("Please accept the Record of Advice terms and conditions.");
            check(value("rbROA_CoverDifferenceYES") == "1" || value("rbROA_CoverDifferenceNO") == "1",
                  "Please select whether there is a difference in cover required for the ROA");
            // The reason is wanted only when a difference in cover was declared. Trim makes an
            // entry of nothing but spaces count as empty, here and in the texts below.
            if (value("rbROA_CoverDifferenceYES") == "1")
                check(!Trim(value("txtROA_CoverDifferenceReason")).empty(),
                      "Please complete the ROA reason for the difference in cover required");
            check(!Trim(value("txtROA_CoverDifferenceProductsConsidered")).empty(),
                  "Please indicate for the ROA which products were considered");
            check(!Trim(value("txtROA_CoverDifferenceRecommAcceptReason")).empty(),
                  "Please indicate for the ROA the reasons for the recommendation / acceptance");
            check(!Trim(value("txtROA_PolicyPurpose1")).empty(), "Please complete the ROA purpose of the policy question");
        }
    }
    // 7
    float pct = 100;
    // The percentage returned at the end is worked out from U and T alone; pct is there for these
    // calls and is not read afterwards.
    VSH::VerifyRequiredFields(app, s, CompleteFind(this, "ScrollBoxSection4D"),
                              TApplicationUILists::FindRequiredValues("SECTION4D", ""), U, T, pct, messages);
    // 8 and 9
    if (replacement) {
        // The FSP page belongs to the industry questionnaire; the replacement record never
        // shows it, so its details are not asked of a record.
        if (!FIsRAR)
            VSH::VerifyRequiredFields(app, s, CompleteFind(this, "LayoutSection4DFSPQuestions"),
                                      TApplicationUILists::FindRequiredValues("SECTION4DASISA", ""), U, T, pct,
                                      messages);
        // One detail in any of the three rows is enough to get past this test. The insurer is left
        // out of the list on purpose of the rule: a row with just an insurer still gives the
        // message about missing details.
        bool filled = false;
        for (int n = 1; n <= 3; ++n) {
            const section4d::TReplacedRow row = section4d::ReplacedRow(n);
            for (const std::string* name : {&row.PolicyNumber, &row.LifeCover, &row.LumpSumDisability,
                                            &row.MonthlyDisability, &row.Crit, &row.ProductName})
                filled = filled || !value(*name).empty();
        }
        if (!filled) {
            missing("Please answer section 4D detail questions for replacements.");
        } else {
            bool wrong = false;
            for (int n = 1; n <= 3; ++n) {
                const section4d::TReplacedRow row = section4d::ReplacedRow(n);
                const bool insurer = !value(row.Insurer).empty(), number = !value(row.PolicyNumber).empty();
                const bool amounts = !value(row.LifeCover).empty() || !value(row.LumpSumDisability).empty() ||
                                     !value(row.MonthlyDisability).empty() || !value(row.Crit).empty();
                // A row is wrong with an insurer but no policy number, with both but no amount, or
                // with a number but no insurer. An entirely empty row passes. A product name
                // doesn't stand in for an amount: insurer and number with only a product name is
                // still wrong.
                wrong = wrong || (insurer && !number) || (insurer && number && !amounts) || (!insurer && number);
            }
            // One message and one open question, however many of the three rows are wrong.
            if (wrong)
                missing("The replacement detailed information seems to be incorrect. Please supply insurer name, policy "
                        "number and value of policy being replaced.");
        }
        // Asked only outside the replacement record's mode; step 3 already checks the same
        // acceptance for the record, and asking here as well would count it twice.
        if (!locked && !FIsRAR && value("chkBrokerAcceptASISA") != "TRUE")
            missing("Please accept the RAR terms and conditions.");
        VSH::VerifyRequiredFields(app, s, TabItemASISAForm, TApplicationUILists::FindRequiredValues("SECTION4DASISA", ""),
                                  U, T, pct, messages);
    }
    // 10
    T = std::max(T, 1);
    U = std::max(U, 0);
    // With T = 20 and U = 5 this is 100 - 0.25 * 100 = 75.
    return 100.0f - static_cast<float>(U) / static_cast<float>(T) * 100.0f;
}

// Starts the message list afresh, gathers the lives that count, then selects each in turn and
// averages their percentages. Applicants are not part of this average.
float TframeSection4DReplacements::UpdateSectionReplacementsPercentages() {
    if (FSectionErrMsg) FSectionErrMsg->Clear();
    // Not-a-number means that there is no percentage to show. A caller must test for it, since
    // every ordered comparison with it is false.
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return std::numeric_limits<float>::quiet_NaN();
    std::vector<std::string> lives;
    {
        // The sequence numbers are collected first and the percentages worked out afterwards,
        // because the second loop selects lives itself and must not do so while this one is
        // stepping through the table.
        TMemTable& t = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
        TQuotePositionGuard guard(*FQuote);
        for (t.First(); !t.Eof(); t.Next())
            if (FQuote->DoesLifeAssuredHaveMainBenefits(FQuote->LifeAssuredSeqNo(), false))
                lives.push_back(FQuote->LifeAssuredSeqNo());
    }
    // No life to count: no number rather than a division by zero.
    if (lives.empty()) return std::numeric_limits<float>::quiet_NaN();
    double sum = 0;
    for (const std::string& seq : lives) {
        // The percentage method reads some answers and the description through the selected life,
        // so the selection has to come before the call.
        FQuote->SelectLifeAssured(seq);
        // The description heads this life's messages and the empty line added after the count
        // closes them, so each life forms its own block, even one with nothing missing.
        if (FSectionErrMsg) FSectionErrMsg->Add(FQuote->LifeAssuredDescription());
        const auto started = std::chrono::steady_clock::now();
        sum += PercentageReplacementsComplete(seq, TRolePlayerKind::cLife);
        LogMessage(Format("TframeSection4DReplacements.UpdateSectionReplacementsPercentages.PercentageReplacementsComplete = %d ms",
                          {ElapsedMs4D(started)}));
        if (FSectionErrMsg) FSectionErrMsg->Add("");
    }
    // Each life weighs the same, however many questions it was asked: 100 and 50 give 75.
    return static_cast<float>(sum / static_cast<double>(lives.size()));
}

}  // namespace vx::sections
