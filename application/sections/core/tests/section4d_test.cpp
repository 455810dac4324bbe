// Section 4D without a widget: the column widths, the replaced-policy row rules, the
// page flow, the questionnaire's pairs and texts, the declaration stamps, the reasons
// stores, the defaults from the quote, the record of advice's rules and the FSP files.
#include "application/sections/core/section4d.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/inifile.h"
#include "testsupport/testsupport.h"

namespace vx::section4d {
namespace {

// Looks widths up by item name for a frame 700 wide. The HeaderItem5 items take a sixth of it, 700
// / 6 = 116.67; the replaced-policy items give 85 for columns 1 and 6, and 100 for column 7 and
// the top header.
TEST(Section4DRules, HeaderItemsFollowTheFrameWidth) {
    struct TCase {
        const char* Item;
        double Width;
    };
    for (const TCase& c : {TCase{"HeaderItem5Section4D0", 700.0 / 6}, TCase{"HeaderItem5Section4D4", 700.0 / 6},
                           TCase{"HeaderItemSection4R1", 85}, TCase{"HeaderItemSection4R6", 85},
                           TCase{"HeaderItemSection4R7", 100}, TCase{"HeaderItemSection4R_TopHeader", 100}}) {
        const std::optional<double> w = HeaderItemWidth(c.Item, 700);
        // Stops before *w is read, since dereferencing an empty optional is undefined. An unknown
        // item name gives that empty result, as the last line of the test shows.
        ASSERT_TRUE(w) << c.Item;
        EXPECT_NEAR(*w, c.Width, 1e-9) << c.Item;
    }
    EXPECT_NEAR(*HeaderItemWidth("HeaderItem5Section4D1", 700), 116.67, 0.005);
    EXPECT_FALSE(HeaderItemWidth("HeaderItemOther", 700));
}

// The match ignores case and does not need the name at the very start, as "The corvane group"
// passes. One letter short, "CORVAN", fails, and so does an empty name.
TEST(Section4DRules, TheMakersInsurerTakesAPrefixAndNineCharacters) {
    struct TCase {
        const char* Name;
        bool Makers;
    };
    for (const TCase& c : {TCase{"CORVANE LIFE", true}, TCase{"Corvane Assurance Ltd", true},
                           TCase{"The corvane group", true}, TCase{"Old Mutual", false}, TCase{"", false},
                           TCase{"CORVAN", false}}) {
        EXPECT_EQ(IsMakersInsurer(c.Name), c.Makers) << c.Name;
        // Chains the two functions as a caller would: the insurer's answer picks the limit, 9
        // characters for the maker's own policies and 20 for the others.
        EXPECT_EQ(PolicyNumberMaxLength(IsMakersInsurer(c.Name)), c.Makers ? 9 : 20) << c.Name;
    }
}

TEST(Section4DRules, PolicyAlphasComeFromTheSampleList) {
    std::set<std::string> distinct(PolicyAlphas().begin(), PolicyAlphas().end());
    EXPECT_EQ(distinct.size(), 62u);
    // Comparing the set with the list shows that no alpha appears twice; the count of 62 alone
    // would not, as the set has already merged duplicates.
    EXPECT_EQ(distinct.size(), PolicyAlphas().size());
    // An empty alpha is accepted, and case is ignored: "EB", "eb" and "Eb" all pass. Blanks are
    // not trimmed or skipped, so " EB" and "E B" are refused below.
    for (const char* ok : {"", "EB", "eb", "Eb", "A", "1"}) EXPECT_TRUE(IsPolicyAlphaAccepted(ok)) << ok;
    for (const char* refused : {"ZZ", "E B", " EB", "EBX", "#"}) EXPECT_FALSE(IsPolicyAlphaAccepted(refused)) << refused;
}

TEST(Section4DRules, AmountsThatDoNotReadAreRefused) {
    // The separators are set by hand so that the result does not hang on the machine's locale: a
    // space groups thousands and a comma marks decimals.
    TFormatSettings fs;
    fs.ThousandSeparator = ' ';
    fs.DecimalSeparator = ',';
    struct TCase {
        const char* Text;
        bool Readable;
    };
    // Empty text counts as readable, so a field left blank is not refused here. Blanks around and
    // between the digits are accepted, one decimal comma is fine, but a second one as in "1,5,5",
    // a currency letter or a trailing letter makes the amount unreadable.
    for (const TCase& c : {TCase{"", true}, TCase{"1500", true}, TCase{" 1 500 000 ", true}, TCase{"2500,50", true},
                           TCase{"0", true}, TCase{"R1500", false}, TCase{"12x", false}, TCase{"abc", false},
                           TCase{"1,5,5", false}})
        EXPECT_EQ(IsAmountReadable(c.Text, fs), c.Readable) << c.Text;
}

TEST(Section4DRules, WhereThePagesLead) {
    using P = TPage;
    // The first argument wins: when it is true the insurance history page follows whatever the
    // second says. The second only decides between the record of advice and the hub when the first
    // is false.
    EXPECT_EQ(FirstPageNext(true, true), P::InsuranceHistorySub);
    EXPECT_EQ(FirstPageNext(true, false), P::InsuranceHistorySub);
    EXPECT_EQ(FirstPageNext(false, true), P::ROAHTMLForm);
    EXPECT_EQ(FirstPageNext(false, false), P::Hub);
    struct TCase {
        bool Replacement, Vextor, Forced, ROA;
        P Next;
    };
    // The fields are the first four arguments in order, and the fifth names the page that opens
    // the replacement record. With Replacement true, the record opens unless Vextor is false and
    // Forced is true; then, as without a replacement, ROA chooses between its form and the hub.
    for (const TCase& c : {TCase{true, true, true, false, P::RARPart1}, TCase{true, false, false, false, P::RARPart1},
                           // The printed template with the record forced skips its pages.
                           TCase{true, false, true, false, P::Hub}, TCase{true, false, true, true, P::ROAHTMLForm},
                           TCase{false, true, false, true, P::ROAHTMLForm}, TCase{false, true, false, false, P::Hub}})
        EXPECT_EQ(TablePageNext(c.Replacement, c.Vextor, c.Forced, c.ROA, P::RARPart1), c.Next)
            << c.Replacement << c.Vextor << c.Forced << c.ROA;
    // The pages in the order they are walked forwards. Both loops below read this one array, so a
    // page inserted here is checked in the two directions.
    const P flow[] = {P::RARPart1, P::RARPart3, P::RARPolDiffA, P::RARPolDiffB, P::RARPart5, P::RARPart6_1,
                      P::RARPart6_2, P::ASISAHTMLForm};
    for (std::size_t i = 0; i + 1 < std::size(flow); ++i) EXPECT_EQ(RarNext(flow[i]), flow[i + 1]);
    // Bounds differ from the forward loop: i runs from 1 to 5 for the eight pages, covering the
    // way back from RARPolDiffA to RARPart6_2. The step from RARPart3 and the exit from RARPart1
    // are checked separately below, and the questionnaire form is not asked for a way back.
    for (std::size_t i = 1; i + 2 < std::size(flow); ++i) EXPECT_EQ(RarBack(flow[i + 1]), flow[i]);
    EXPECT_EQ(RarBack(P::RARPart3), P::RARPart1);
    EXPECT_EQ(RarBack(P::RARPart1), P::InsuranceHistorySub);
    // RARPart2 is not in the forward flow, as RARPart1 leads straight to RARPart3. It still
    // answers both ways with its neighbours, so a user who is on that page can leave it.
    EXPECT_EQ(RarNext(P::RARPart2), P::RARPart3);
    EXPECT_EQ(RarBack(P::RARPart2), P::RARPart1);
}

// Collects the numbers of the statements that offer "not applicable" into a set, so their order in
// the table does not matter. The partner lookups that follow rest on the same six numbers.
TEST(Section4DRules, TheQuestionnaireHasElevenStatementsSixWithNA) {
    ASSERT_EQ(ASISAStatements().size(), 11u);
    std::set<int> withNA;
    for (const TASISAStatement& s : ASISAStatements())
        if (s.HasNA) withNA.insert(s.Number);
    EXPECT_EQ(withNA, (std::set<int>{1, 4, 6, 7, 8, 9}));
    // Partners differ by the "NA" suffix, and the lookup works from either box to the other.
    // Statements 2, 10 and 11 offer no such choice, so their names give an empty string, even
    // "Q10NA", which has the right shape.
    EXPECT_EQ(ASISAPartner("chkSection4DASISAQ1"), "chkSection4DASISAQ1NA");
    EXPECT_EQ(ASISAPartner("chkSection4DASISAQ9NA"), "chkSection4DASISAQ9");
    EXPECT_EQ(ASISAPartner("chkSection4DASISAQ2"), "");
    EXPECT_EQ(ASISAPartner("chkSection4DASISAQ11"), "");
    EXPECT_EQ(ASISAPartner("chkSection4DASISAQ10NA"), "");
    EXPECT_EQ(ASISAHint(7), "Please answer question 7 on the replacement advice questionnaire.");
    // Statement 11 keeps its pasted tail word for word.
    EXPECT_EQ(std::string(ASISAStatements()[10].Text),
              "If such amendment is/was possible, your representative discussed with you why it is appropriate that "
              "the terminated policy be replaced by the replacement policy necessarily an indication of future "
              "performance.");
    // The list counts from 0, so index 7 is statement 8. Only its first 67 characters, the length
    // of the expected text, are compared.
    EXPECT_EQ(std::string(ASISAStatements()[7].Text).substr(0, 67),
              "The surrender value or paid up value of your existing policy may be");
}

// The store key is the life's number, an underscore, the combo's name and "TIMESTAMP". A "yes"
// writes the given time to the second; a "no" removes the line altogether rather than blanking it,
// hence the count of 0.
TEST(Section4DRules, ADeclarationAnsweredYesIsStamped) {
    TStringList store;
    const TDateTime when = EncodeDateTime(2026, 3, 5, 14, 7, 9, 0);
    ApplyTimestamp(store, "2", "cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", true, when);
    EXPECT_EQ(store.Values("2_cbRPAR2Part6_1_Finadv_took_all_reasonable_stepsTIMESTAMP"), "2026-03-05 14:07:09");
    ApplyTimestamp(store, "2", "cbRPAR2Part6_1_Finadv_took_all_reasonable_steps", false, when);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(TimestampCombos().size(), 11u);
    EXPECT_TRUE(IsTimestampCombo("cbRPAR2_Part4_PolicyholderConfirmation"));
    // Outcome combos come in pairs, and each lookup returns the other half. A declaration without
    // an opposite, such as the last one here, gives an empty string.
    EXPECT_FALSE(IsTimestampCombo("cbRPAR2ReplacedPoliciesCommission"));
    EXPECT_EQ(OutcomePartner("cbRPAR2Part6_1_Finadv_believes_replacement_is_in_best_interest"),
              "cbRPAR2Part6_1_Finadv_policyholder_elected_to_proceed");
    EXPECT_EQ(OutcomePartner("cbRPAR2Part6_2_Proceed_despite_not_in_best_interest"),
              "cbRPAR2Part6_2_Proceed_believed_is_in_best_interest");
    EXPECT_EQ(OutcomePartner("cbRPAR2Part6_2_Carefully_considered_info"), "");
}

// Saving replaces one life's list as a whole: its old lines are dropped and the rows that hold
// text are added at the end, numbered from 0. Blank rows use no number, so "a", blank, "b" become
// 0 and 1. LoadReasons stops at the first missing number, so a gap would hide the reasons after
// it.
TEST(Section4DRules, ReasonsAreNumberedWithoutGapsPerLife) {
    TStringList store;
    store.Add("1_RECREASON0=old");
    store.Add("1_RECREASON1=older");
    // Life 10 starts with the same digit as life 1. Its line has to survive a save for life 1, so
    // the match must include the underscore.
    store.Add("10_RECREASON0=another life");
    SaveReasons(store, "1", TReasonList::Recommendation, {{"a", ""}, {"  ", ""}, {"b", ""}});
    EXPECT_EQ(store.Items(), (std::vector<std::string>{"10_RECREASON0=another life", "1_RECREASON0=a", "1_RECREASON1=b"}));
    // A row from elsewhere carries its life and reason.
    TStringList replaced;
    // The tag "3_7" splits into life 3 and reason 7, which go in as two lines without a life
    // prefix, ahead of the reason itself. The second row has no text, so it is skipped together
    // with its malformed tag.
    SaveReasons(replaced, "2", TReasonList::Replacement, {{"cheaper", "3_7"}, {"", "bad_tag_x"}});
    EXPECT_EQ(replaced.Items(), (std::vector<std::string>{"LIFEASSURED_SEQ_NO0=3", "REPLACEMENTREASON_SEQ_NO0=7",
                                                          "2_REPLACEMENTREASON0=cheaper"}));
}

// Reading counts up from 0 until a number is missing, so reason 3 is not reached once 2 is absent.
// When nothing is found the result is one empty string, not an empty list, and a caller always has
// a row to show.
TEST(Section4DRules, APopulateBuildsAtLeastOneReasonRow) {
    TStringList store;
    EXPECT_EQ(LoadReasons(store, "1", TReasonList::Recommendation), (std::vector<std::string>{""}));
    store.Add("10_RECREASON0=another life");
    EXPECT_EQ(LoadReasons(store, "1", TReasonList::Recommendation), (std::vector<std::string>{""}));
    store.Add("1_RECREASON0=a");
    store.Add("1_RECREASON1=b");
    store.Add("1_RECREASON3=after a gap");
    EXPECT_EQ(LoadReasons(store, "1", TReasonList::Recommendation), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(LoadReasons(store, "1", TReasonList::Replacement), (std::vector<std::string>{""}));
    TStringList many;
    // Fourteen stored reasons, numbered without a gap, come back as ten: the limit applies on
    // reading, whatever the store holds.
    for (int n = 0; n < 14; ++n) many.Add("4_REPLACEMENTREASON" + std::to_string(n) + "=r" + std::to_string(n));
    EXPECT_EQ(LoadReasons(many, "4", TReasonList::Replacement).size(), 10u);
}

TEST(Section4DRules, TheDefaultsTakenFromTheQuote) {
    TQuoteFacts f;
    f.BrokerageName = "  Acme Brokers ";
    f.ApplicantDescription = " Thabo Ndlovu ";
    f.ApplicantID = "8205155123083";
    f.IntermediaryName = "Jane Adviser";
    f.IntermediaryCode = "A123";
    f.BrokerageCode = "012106";
    using R = TDefaultRule;
    // Flattens each default to "control=value" plus a mark for its rule: nothing for
    // FillWhenEmpty, " always" for AlwaysSet and " ro" for the remaining one. One comparison then
    // covers control, value, rule and order.
    auto rows = [](const std::vector<TDefault>& d) {
        std::vector<std::string> out;
        for (const TDefault& x : d)
            out.push_back(x.Control + "=" + x.Value + (x.Rule == R::FillWhenEmpty ? "" : x.Rule == R::AlwaysSet ? " always" : " ro"));
        return out;
    };
    // The brokerage and applicant names arrive with blanks around them and are trimmed. The
    // adviser's text joins name, intermediary code and brokerage code. With no adviser ID or FSP
    // number set, their rows are left out rather than given empty values.
    EXPECT_EQ(rows(RarDefaults(f)),
              (std::vector<std::string>{"RPAR2_gen_info__edt_gen_info_recomm_repl_fin_svc_prov_name=Acme Brokers",
                                        "RPAR2_gen_info__edt_gen_info_polholder_fullnames=Thabo Ndlovu ro",
                                        "txtRPAR2_Part6_2_PolicyholderFullName=Thabo Ndlovu ro",
                                        "RPAR2_gen_info__edt_gen_info_polholder_id_number=8205155123083 ro",
                                        "RPAR2_gen_info__edt_gen_info_finadv_fullnames=Jane Adviser (A123 012106)",
                                        "txtRPAR2_Part6_1_FinancialAdviserFullName=Jane Adviser (A123 012106) always"}));
    f.AdviserIDNumber = "7001015009087";
    f.AdviserFSPNumber = "45123";
    const std::vector<std::string> withAdviser = rows(RarDefaults(f));
    // Setting the two adviser numbers adds two rows at the end, 6 + 2 = 8. The check must stop the
    // test on failure because indexes 6 and 7 are read next.
    ASSERT_EQ(withAdviser.size(), 8u);
    EXPECT_EQ(withAdviser[6], "RPAR2_gen_info__edt_gen_info_finadv_id_number=7001015009087");
    EXPECT_EQ(withAdviser[7], "RPAR2_gen_info__edt_gen_info_recomm_repl_fin_svc_prov_fsp_nr=45123");
    // The first argument is what the field holds, the second the default. A fill needs an empty
    // field and a default with text, so typed input is not overwritten.
    EXPECT_TRUE(FillsWhenEmpty("", "x"));
    EXPECT_FALSE(FillsWhenEmpty("", ""));
    EXPECT_FALSE(FillsWhenEmpty("typed", "x"));
    ASSERT_EQ(GeneralInfoRows().size(), 9u);
    EXPECT_EQ(GeneralInfoKey(GeneralInfoRows()[8]), "RPAR2_gen_info__edt_gen_info_replace_policy_inception_date");
}

TEST(Section4DRules, TheRecordOfAdviceAppliesToBetaAdvisersInSouthAfrica) {
    struct TCase {
        bool Beta;
        int Country, UserType;
        bool Applies;
    };
    // All three conditions must hold: the Beta flag, country 0 and a suitable user type. Types 0
    // and 1 qualify, 3 and 4 do not; the last two cases each break just one of the other
    // conditions.
    for (const TCase& c : {TCase{true, 0, 0, true}, TCase{true, 0, 1, true}, TCase{true, 0, 3, false},
                           TCase{true, 0, 4, false}, TCase{true, 1, 0, false}, TCase{false, 0, 0, false}})
        EXPECT_EQ(ROAApplies(c.Beta, c.Country, c.UserType), c.Applies) << c.Beta << c.Country << c.UserType;
    EXPECT_EQ(std::string(ROAWording("039999").Question), "How would you like to complete the Advice agreement?");
    EXPECT_EQ(ROAWording("039996").PrintedWidth, 250);
    EXPECT_EQ(std::string(ROAWording("012106").Question), "Would you like to use Vextor to complete your ROA?");
    EXPECT_EQ(std::string(ROAWording("012106").Vextor), "Yes");
    // A true flag puts "A" before the life's number, keeping those keys apart from the plain "1".
    EXPECT_EQ(ROAPrefix(true, "1"), "A1");
    EXPECT_EQ(ROAPrefix(false, "1"), "1");
    EXPECT_EQ(ROAAnswers().size(), 10u);
}

TEST(Section4DRules, TheFSPFilesAreWrittenWithoutAMarkAndReadWithOne) {
    vx::testing::TTempDir dir;
    const std::string name = dir.File(kFSPNameFile);
    // A missing file gives an empty optional, which a caller can tell apart from a file that is
    // there but empty.
    EXPECT_FALSE(ReadFSPFile(name));
    WriteFSPFile(name, "Ébène Brokers (Pty) Ltd");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(name, bytes));
    // Compares raw bytes, so a byte order mark at the front would fail the test, as would any
    // change to the accented letters.
    EXPECT_EQ(bytes, "Ébène Brokers (Pty) Ltd");
    EXPECT_EQ(ReadFSPFile(name), "Ébène Brokers (Pty) Ltd");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it. EF BB BF is the UTF-8 byte order mark, and reading has
    // to strip it.
    std::ofstream(dir.File(kFSPNumberFile), std::ios::binary) << "\xEF\xBB\xBF" << "45123";
    EXPECT_EQ(ReadFSPFile(dir.File(kFSPNumberFile)), "45123");
    // A folder that is not there: nothing written, nothing thrown.
    EXPECT_NO_THROW(WriteFSPFile(dir.File("missing/FSPName.txt"), "x"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing/FSPName.txt")));
}

}  // namespace
}  // namespace vx::section4d
