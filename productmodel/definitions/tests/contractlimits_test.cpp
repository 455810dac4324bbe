// What the contract as a whole allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages.h"
#include "platform/stringlist.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/tests/listsfixture.h"

namespace vx {
namespace {

using D = TPMDefinitionDSNImpl;

// Checks what a quote may still take given what its lives already hold, through the static rules
// of TPMDefinitionDSNImpl. Tests write fields on the shared quote_, call a rule, and compare its
// answer or the code of the exception it raises. Setters act on the selected life, benefit or
// rider, so Select has to come before them. Places reports that selection as life/benefit/rider,
// and several tests use it to show that a rule put the selection back. Barred packs the long
// argument list of the availability rule into short table rows.
class ContractLimitsTest : public testing::ListsTest {
protected:
    // Failure messages print these as 0, 1 and 2. The questions are asked for life 1, so me means
    // the asking life itself holds the benefit and other means life 2 does.
    enum TMark { none, me, other };
    TBookmark Marker(TMark m) { return m == none ? TBookmark{} : LifeMarker(m == me ? "1" : "2"); }
    // The answer for life 1 with the life's benefits as temp=table pairs.
    bool Barred(const std::string& code, const std::string& life, TMark dot = none, TMark ra = none,
                TMark fun = none, bool scan = false) {
        // Built anew for each call, so no entry carries over from the previous row; an empty text
        // gives a life without benefits. The rows with X=TDFC use a meaningless temp code on
        // purpose: there the table code to the right of the sign decides.
        TStringList benefits;
        benefits.SetCommaText(life);
        // The three markers share one type, so swapping two of them would still compile. The DMIO
        // rows would show it: other as ra bars under all four tax statuses, other as dot only
        // under N.
        return D::LimitBenefitAvailabilityOnContract(quote_, code, Marker(dot), Marker(ra), Marker(fun), scan,
                                                     benefits);
    }
};

// Template codes x life markers x tax status. Life 1 is the applicant, says "YES" to
// self-employment and has a professional occupation; byTax gives the answer under the
// tax statuses N, M, S and P (1 = barred).
TEST_F(ContractLimitsTest, DecisionTableOverCodesMarkersAndTaxStatus) {
    // Capitals matter here. The answer satisfies BUPP and BUPS, which compare it upper-cased, yet
    // differs from the exact "Yes" that bars GMIT and GMII, so neither rule disturbs the rows
    // below.
    quote_.SetLifeAssuredSelfEmployed("YES");
    struct Case {
        const char* code;
        const char* life;
        TMark dot, ra, fun;
        // Some pairs are repeated under another package to show that the package causes the bar:
        // DLS beside TDFC is barred under 501, but not under 0 or 506.
        int package;
        // One character for each tax status, read by position. "1110" for GMII beside GMII means
        // barred under N, M and S and allowed under P.
        const char* byTax;
    } cases[] = {
        {"WDLS", "DLM=DLM", none, none, none, 0, "1111"},
        {"DLM", "WDLS=WDLS", none, none, none, 0, "1111"},
        {"DLM", "", none, none, none, 0, "0000"},
        {"IMVS", "", other, other, other, 0, "0000"},
        {"WDLS", "", other, other, other, 0, "0000"},
        // Family packages 501 to 505.
        {"DLS", "X=TDFC", none, none, none, 501, "1111"},
        {"DLS", "X=WDLS", none, none, none, 505, "0000"},
        {"DLS", "X=TDFC", none, none, none, 0, "0000"},
        {"DLS", "X=TDFC", none, none, none, 506, "0000"},
        {"DIB", "X=WDIB", none, none, none, 503, "1111"},
        {"DIB", "", none, none, none, 503, "0000"},
        {"TDC", "X=TDLS", none, none, none, 502, "1111"},
        {"TDC", "X=WDLS", none, none, none, 504, "1111"},
        {"TDC", "X=WDIB", none, none, none, 502, "0000"},
        {"TDC", "X=TDLS", none, none, none, 0, "0000"},
        // One family funeral benefit on the quote.
        {"WDFB", "", none, none, other, 0, "1111"},
        {"WDFB", "", none, none, me, 0, "1111"},
        {"WDFB", "WDFB=WDFB", none, none, none, 0, "1111"},
        {"WDFB", "", none, none, none, 0, "0000"},
        // Retirement annuities.
        {"RFTS", "RFTA=RFTA", other, none, none, 0, "1111"},
        {"RFTS", "RFTA=RFTA", none, other, none, 0, "1111"},
        {"RFTS", "RFTA=RFTA", none, none, none, 0, "0000"},
        {"RFTS", "", none, none, none, 0, "1111"},
        {"RFTS", "RFTA=RFTA", me, me, none, 0, "0000"},
        {"RFTA", "", other, none, none, 0, "1111"},
        {"RFTA", "", none, other, none, 0, "1111"},
        {"RFTA", "", me, other, none, 0, "0000"},
        {"RFTA", "", none, none, none, 902, "1111"},
        {"RFTA", "", none, none, none, 0, "0000"},
        // Income benefits.
        {"DMIO", "", none, other, none, 0, "1111"},
        {"DMIO", "", other, none, none, 0, "1000"},
        {"DMIO", "", me, me, none, 0, "0000"},
        {"DMIO", "DMIO=DMIO", none, none, none, 0, "1110"},
        {"GMII", "GMII=GMII", none, none, none, 0, "1110"},
        {"GMII", "DMIO=DMIO", none, none, none, 0, "0000"},
        {"OHSO", "OHSO=OHSO", none, none, none, 0, "1110"},
        {"OHSO", "BUPP=BUPP", none, none, none, 0, "1111"},
        {"TIRP", "GMIT=GMIT", none, none, none, 0, "0110"},
        {"TIRP", "BUPS=BUPS", none, none, none, 0, "1111"},
        {"GMIT", "GMIT=GMIT", none, none, none, 0, "1000"},
        {"BUPS", "OHSO=OHSO", none, none, none, 0, "1110"},
        {"BUPS", "GMIT=GMIT", none, none, none, 0, "1110"},
        {"BUPP", "", other, none, none, 0, "1000"},
        {"BUPP", "BUPP=BUPP", none, none, none, 0, "1111"},
        {"BUPS", "BUPS=BUPS", none, none, none, 0, "1111"},
        {"BUPS", "BUPP=BUPP", none, none, none, 0, "1110"},
    };
    // The order must match the characters of byTax; moving an entry here would shift the expected
    // answers of each row.
    const char* taxes[] = {"N", "M", "S", "P"};
    for (const Case& c : cases)
        for (int t = 0; t < 4; ++t) {
            quote_.SetTaxStatus(taxes[t]);
            // Set for each case because quote_ is shared. If 902 stayed from one RFTA row, the
            // next row, which expects "0000" under package 0, would fail.
            quote_.SetPackageCode(c.package);
            EXPECT_EQ(Barred(c.code, c.life, c.dot, c.ra, c.fun), c.byTax[t] == '1')
                << c.code << " life " << c.life << " markers " << c.dot << c.ra << c.fun << " package " << c.package
                << " tax " << taxes[t];
            // Checked after each call, since a rule that looks at other lives or benefits must
            // return to where the caller stood.
            EXPECT_EQ(Places(), "1/1/1");
        }
}

TEST_F(ContractLimitsTest, SelfEmploymentIsComparedUpperCasedForBusinessBenefitsAndExactlyForIncomeOnes) {
    // Under M the income benefits are not restricted to the applicant, so the self-employment
    // answer is what separates these rows.
    quote_.SetTaxStatus("M");
    struct Case {
        const char* selfEmployed;
        const char* code;
        // The two groups react in opposite ways. BUPP and BUPS need a yes in whatever case and are
        // barred by "No" or an empty answer; GMIT and GMII are barred by exactly "Yes", while
        // "yes" and "YES" pass. DMIO is not affected by "Yes".
        bool barred;
    } cases[] = {{"yes", "BUPP", false}, {"yes", "BUPS", false}, {"No", "BUPS", true},  {"", "BUPP", true},
                 {"Yes", "GMIT", true},  {"Yes", "GMII", true},  {"YES", "GMIT", false}, {"yes", "GMII", false},
                 {"Yes", "DMIO", false}};
    for (const Case& c : cases) {
        quote_.SetLifeAssuredSelfEmployed(c.selfEmployed);
        EXPECT_EQ(Barred(c.code, ""), c.barred) << c.selfEmployed << " " << c.code;
    }
    // The professional form needs a professional occupation; the self-employed one does not.
    quote_.SetLifeAssuredSelfEmployed("Yes");
    // With "Yes" already set, BUPP can only fail here through the occupation; BUPS passing on the
    // same data confirms that.
    quote_.SetLifeAssuredOccupation(2);
    EXPECT_TRUE(Barred("BUPP", ""));
    EXPECT_FALSE(Barred("BUPS", ""));
}

TEST_F(ContractLimitsTest, LivesOtherThanTheApplicantAndTheFirstBenefitBarIncomeBenefits) {
    // Under tax status N only the applicant may take the four income benefits.
    quote_.SetApplicantCRMClientID(999);
    // The client number 999 set above no longer matches life 1, so life 1 stops being the
    // applicant. Each code is then asked under N and again under M, with nothing else changed.
    for (const char* code : {"DMIO", "GMII", "TIRP", "GMIT"}) {
        quote_.SetTaxStatus("N");
        EXPECT_TRUE(Barred(code, "")) << code;
        quote_.SetTaxStatus("M");
        EXPECT_FALSE(Barred(code, "")) << code;
    }
    // Tax status M is still set from the last pass of the loop.
    EXPECT_FALSE(Barred("OHSO", ""));
    // GMIT looks at the life's first benefit, whichever benefit is current.
    SetBenefit("1", "1", "TIRP", "TIRP");
    // Benefit 2 is made current while TIRP sits on benefit 1, so a rule that read the current
    // benefit would give the wrong answer for GMIT.
    Select("1", "2", "2");
    EXPECT_TRUE(Barred("GMIT", ""));
    // GMII does not have the first-benefit rule, so the same quote leaves it available.
    EXPECT_FALSE(Barred("GMII", ""));
    EXPECT_EQ(Places(), "1/2/2");
    SetBenefit("1", "1", "TIRP", "WDLS");
    // The codes are now swapped: WDLS comes first and TIRP second. GMIT becomes available, which
    // shows that TIRP elsewhere on the life does not count.
    SetBenefit("1", "2", "TIRP", "TIRP");
    EXPECT_FALSE(Barred("GMIT", ""));
}

TEST_F(ContractLimitsTest, LevelDeathBenefitIsBarredForASecondLife) {
    // The starting point without a second life; the bar below must come from the steps in between.
    EXPECT_FALSE(Barred("DLM", ""));
    SetBenefit("2", "4", "WDLS", "WDLS");
    Select("2", "4");
    quote_.SetBenefitSubLifeAssuredSeqNo("1");
    // The question is asked for the selected life, so the test has to return to life 1 after
    // naming it as second life on benefit 4 of life 2. Life 1 passes an empty benefit list, hence
    // the bar can only come from that link.
    Select("1", "1", "1");
    EXPECT_TRUE(Barred("DLM", ""));
    EXPECT_EQ(Places(), "1/1/1");
}

TEST_F(ContractLimitsTest, ScanningAllLivesFindsTheMarkersItself) {
    SetBenefit("2", "4", "WDFB", "WDFB");
    SetBenefit("2", "5", "DMIO", "DMIO");
    // A place other than 1/1/1 is chosen so that a scan which merely went back to the first
    // entries would be caught by the last check.
    Select("1", "2", "1");
    EXPECT_FALSE(Barred("WDFB", ""));
    // All markers are none, but with scan set the rule finds WDFB on life 2 by itself and answers
    // as if fun had been other. The call above without scan sees nothing.
    EXPECT_TRUE(Barred("WDFB", "", none, none, none, true));
    EXPECT_TRUE(Barred("RFTA", "", none, none, none, true));  // life 2 holds an income benefit
    EXPECT_FALSE(Barred("RFTA", "", none, none, none, false));
    EXPECT_EQ(Places(), "1/2/1");
}

// Gives benefit 1 of life 1 two riders of the test's choosing and reports a refusal as its message
// code, so that duplicate riders and duplicate waivers can be compared side by side.
class DuplicateRidersTest : public ContractLimitsTest {
protected:
    // Rider r of benefit 1 of life 1.
    void Rider(const char* r, const char* temp, const char* termType, const char* insured) {
        // Moves the quote to the rider that the three setters then fill. The selection stays there
        // afterwards, so a later check starts from the rider written last.
        Select("1", "1", r);
        SetRiderTemp(temp);
        quote_.SetRiderTermTypeTemp(termType);
        quote_.SetRiderSubLifeAssuredSeqNo(insured);
    }
    // An empty result means the call came back without a validation error; its return value is not
    // looked at. Another kind of exception is not caught and fails the test.
    std::string Raised(const char* code, const char* type, const char* insured, const char* level = "S") {
        try {
            D::HasDuplicatBenefit(quote_, code, "STLV", level, type, insured);
        } catch (const EDERoziValidationException& e) {
            return e.Code();
        }
        return "";
    }
};

TEST_F(DuplicateRidersTest, RiderTwiceAndWaiverTwiceForOneLifeAreRefused) {
    Rider("1", "DALF", "DT", "1");
    Rider("2", "DALF", "DT", "2");
    Select("1", "1", "2");
    // The current rider is number 2, insured for life 2; the match is rider 1, insured for life 1.
    // One match on a rider other than the current one is enough to refuse DALF.
    EXPECT_EQ(Raised("DALF", "DT", "1"), "PM0158");
    EXPECT_EQ(Places(), "1/1/2");
    EXPECT_EQ(Raised("DALF", "DW", "1"), "");  // another benefit type
    EXPECT_EQ(Raised("DALF", "DT", "1", "M"), "");
    // The same waiver for two lives is allowed; twice for one life it is not.
    Rider("1", "WBOL", "WD", "1");
    Rider("2", "WBOL", "WD", "2");
    // WBOL stands once for life 1 and once for life 2. Unlike DALF above, a single match does not
    // refuse a waiver; the count for the asked life has to reach two.
    EXPECT_EQ(Raised("WBOL", "WD", "1"), "");
    EXPECT_EQ(D::AmountOfWaiversOnLife(quote_, "WBOL", "", "S", "2"), 1);
    // The term type XX differs from the WD asked for, yet the rider still counts: waivers are
    // matched by code and insured life, giving 2 for life 1.
    Rider("2", "WBOL", "XX", "1");
    EXPECT_EQ(Raised("WBOL", "WD", "1"), "PM0159");
    EXPECT_EQ(D::AmountOfWaiversOnLife(quote_, "WBOL", "", "S", "1"), 2);
    // At level M the riders are not counted, so the same two waivers give 0.
    EXPECT_EQ(D::AmountOfWaiversOnLife(quote_, "WBOL", "", "M", "1"), 0);
    EXPECT_EQ(Places(), "1/1/2");
}

TEST_F(ContractLimitsTest, MainBenefitWithoutRidersIsRefusedOnlyForIncomeBenefits) {
    SetBenefit("1", "1", "WDLS", "WDLS");
    EXPECT_FALSE(D::DoNotAllowRiderBenefits(quote_, "English"));  // DALF and WBOL
    SetBenefit("1", "1", "WDFB", "WDFB");
    EXPECT_FALSE(D::DoNotAllowRiderBenefits(quote_, "English"));  // no riders, not an income benefit
    SetBenefit("1", "1", "DMIO", "DMIO");
    try {
        D::DoNotAllowRiderBenefits(quote_, "English");
        // Reached only when the rule returns quietly. Without it the test would pass in that case,
        // because the checks stand in the catch block.
        ADD_FAILURE() << "no PM0162";
    } catch (const EDERoziValidationException& e) {
        EXPECT_EQ(e.Code(), "PM0162");
        const std::string text = e.Message();
        // The expected text is put together from the same message and description sources the rule
        // draws on, so only its layout is fixed here: text, colon, description, then the code in
        // brackets.
        EXPECT_EQ(text, PMErrorText("PM0162") + ": " + D::GetBenefitDescription("English", "DMIO", "M", "") + "(DMIO)");
    }
}

TEST_F(ContractLimitsTest, NoMoreBenefitsForTheStudentsSecondLifeOrWhenNoneIsValid) {
    EXPECT_FALSE(D::NoMoreBenefitsAllowed(quote_, "English"));
    auto raised = [&] {
        try {
            D::NoMoreBenefitsAllowed(quote_, "English");
        } catch (const EDERoziValidationException& e) {
            return e.Code();
        }
        // Both returns of the lambda must have the same type for its return type to be deduced, so
        // a plain "" would not compile here.
        return std::string();
    };
    // The student package: life 1 is the second life of life 2's benefit.
    Select("2", "4");
    quote_.SetBenefitSubLifeAssuredSeqNo("1");
    Select("1", "1");
    quote_.SetPackageCode(901);
    EXPECT_EQ(raised(), "PM0163");
    // The second-life link is still in place, so the refusal needs both the link and package 901.
    quote_.SetPackageCode(0);
    EXPECT_EQ(raised(), "");
    // Package 0 rules out the student refusal, so PM0163 now comes from the search for a valid
    // benefit.
    quote_.SetLifeAssuredAgeNextBirthday(130);  // no benefit takes a life that old
    EXPECT_EQ(raised(), "PM0163");
}

TEST(ContractPredicatesTest, WaiverAndSelfEmploymentPredicates) {
    struct Case {
        const char* fund;
        const char* table;
        const char* rider;
        const char* growthOpt;
        // WBOL, WFOL and WDLL lose the premium waiver under STCG or SPCG, while DALF keeps it. The
        // last two columns are separate answers: SPCG with TDLT, WFOI and NON is false for
        // increasing but true for only increasing, so neither can be derived from the other.
        bool premium, increasing, onlyIncreasing;
    } cases[] = {
        {"STLV", "WDLS", "WBOL", "NON", true, true, false},
        {"STCG", "WDLS", "WBOL", "NON", false, true, false},
        {"SPCG", "WDLS", "WFOL", "PRE", false, true, false},
        {"SPCG", "WDLS", "WDLL", "PRE", false, true, false},
        {"SPCG", "WDLS", "DALF", "PRE", true, true, false},
        {"STLV", "WDLS", "WBOI", "NON", true, false, false},
        {"STLV", "WDLS", "WBOI", "PRE", true, true, false},
        {"STCG", "WDLT", "WBOI", "NON", true, true, true},
        {"SPCG", "TDLT", "WFOI", "NON", true, false, true},
        {"STLV", "TDLT", "WFOI", "PRE", true, true, false},
        {"SPCG", "WDLS", "WFOI", "NON", true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D::AllowPremiumWaiver(c.fund, c.table, c.rider, c.growthOpt), c.premium) << c.fund << c.rider;
        EXPECT_EQ(D::AllowIncreasingWaiver(c.fund, c.table, c.rider, c.growthOpt, ""), c.increasing)
            << c.fund << c.rider << c.growthOpt;
        EXPECT_EQ(D::AllowOnlyIncreasingWaiver(c.fund, c.table, c.rider, c.growthOpt), c.onlyIncreasing)
            << c.fund << c.table << c.rider;
    }
    // True needs a retrenchment waiver, WROL or WROI, and an answer other than "No"; an empty
    // answer passes.
    EXPECT_TRUE(D::AllowNotSelfEmployed("Yes", "WROL"));
    EXPECT_TRUE(D::AllowNotSelfEmployed("", "WROI"));
    EXPECT_FALSE(D::AllowNotSelfEmployed("No", "WROL"));
    EXPECT_FALSE(D::AllowNotSelfEmployed("Yes", "WBOL"));
    EXPECT_TRUE(D::ShowRiderPremium("TR", "DALF"));
}

TEST_F(ContractLimitsTest, RetrenchmentWaiverNeedsAnOccupationInItsBenefitGroup) {
    EXPECT_TRUE(D::AllowForOccupation(2, "WBOL"));  // not a retrenchment waiver
    EXPECT_FALSE(D::AllowForOccupation(1, "WROL"));
    // Links WROL to benefit group DIS. Before this row no group leads to the waiver, so it was
    // refused for occupation 1; afterwards occupations 1 and 2 both reach it.
    pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue("DIS")}, {"obgtabcde", TValue("WROL")}});
    EXPECT_TRUE(D::AllowForOccupation(1, "WROL"));
    EXPECT_TRUE(D::AllowForOccupation(2, "WROL"));
    EXPECT_FALSE(D::AllowForOccupation(3, "WROL"));  // no such occupation
    // Occupation 1 has a South African row (group 1) and a blank-country row; Namibia
    // reads the blank one, here moved to group 2, which lacks the waiver's group.
    pm_.Exec("update fpdoccpf set occbngseq = 9 where occseqnce = 1 and occcntryo = ''");
    // Group 9 holds only DTH while the waiver hangs on DIS, so an occupation row pointing to group
    // 9 cannot lead to WROL.
    pm_.Insert("fpdocctbpf", {{"otbseqnce", TValue(9)}, {"otbbgrpcd", TValue("DTH")}});
    EXPECT_TRUE(D::AllowForOccupation(1, "WROL"));
    // Switched only after the check above, which shows that the changed blank row does not matter
    // while the South African row is read.
    pm_.SetCountry(1);
    EXPECT_FALSE(D::AllowForOccupation(1, "WROL"));
}

TEST_F(ContractLimitsTest, SubLifeRuleAndPolicyConformingAskTheExceptionRules) {
    // A disability waiver on an endowment with a second life only on TDTP; without a
    // second life only where the main benefit is no disability benefit.
    struct Case {
        const char* table;
        const char* mainType;
        const char* subLife;
        bool allowed;
    } cases[] = {{"TDTP", "EP", "2", true}, {"WDLS", "EP", "2", false}, {"WDLS", "EP", "", true},
                 {"WDLS", "DT", "", false}};
    // Stays DW for all rows; only the main benefit and its second life vary.
    quote_.SetRiderTermType("DW");
    for (const Case& c : cases) {
        quote_.SetBenefitDescription(c.table);
        quote_.SetBenefitTermType(c.mainType);
        quote_.SetBenefitSubLifeAssuredSeqNo(c.subLife);
        EXPECT_EQ(D::SameSubLAOnRiderAllowed(quote_), c.allowed) << c.table << c.mainType << c.subLife;
    }
    quote_.SetPackageCode(506);
    quote_.SetTaxStatus("M");
    EXPECT_TRUE(D::PolicyConformingAllowed(quote_));
    quote_.SetTaxStatus("N");
    EXPECT_FALSE(D::PolicyConformingAllowed(quote_));
}

TEST_F(ContractLimitsTest, TotalOptionFollowsTheLastFutureCoverRider) {
    struct Case {
        const char* funding;
        const char* rider1;
        const char* rider2;
        // The last future-cover rider decides show: FSMC or FSAB turn it on, FSMB turns it off.
        // DALF is passed over, so FSMC followed by DALF still counts as FSMC. The answer is true
        // only where show is true and the funding is STLV.
        bool answer, show;
    } cases[] = {
        {"STLV", "FSMC", "DALF", true, true},   {"STLV", "FSAB", "FSMB", false, false},
        {"SPLV", "FSMB", "DALF", false, false}, {"SPLV", "FSMC", "DALF", false, true},
        {"SPLV", "FSMC", "FSMB", false, false}, {"SPLV", "FSMB", "FSAB", false, true},
        {"STLV", "DALF", "WBOL", false, false}, {"STLV", "FSMC", "FSAB", true, true},
    };
    for (const Case& c : cases) {
        quote_.SetBenefitFundingOption(c.funding);
        Select("1", "1", "1");
        quote_.SetRiderBenefitDescription(c.rider1);
        Select("1", "1", "2");
        quote_.SetRiderBenefitDescription(c.rider2);
        // Starts as the opposite of the expected value, so a rule that left the argument untouched
        // would fail.
        bool show = !c.show;
        EXPECT_EQ(D::HasTotalOption(quote_, show), c.answer) << c.funding << c.rider1 << c.rider2;
        EXPECT_EQ(show, c.show) << c.funding << c.rider1 << c.rider2;
        EXPECT_EQ(Places(), "1/1/2");
    }
}

// The engine's cover-term calculation runs first when installed.
TEST_F(ContractLimitsTest, CoverTermRuleRunsTheInstalledCalculationFirst) {
    // Static, so the lambda can count its calls without capturing anything.
    static int calls = 0;
    Select("1", "1", "1");
    quote_.SetRiderBenefitDescription("DALF");
    quote_.SetRiderTerm(0);
    // Taken before a calculation is installed: with a term of 0 the rule says no, and this call
    // must not add to the count.
    const bool before = D::AllowBenefitForCoverTerm(quote_);
    SetCoverTermCalculation([](TKDesignerQuoteDataEntity& q) {
        ++calls;
        q.SetRiderTerm(40);
    });
    const bool after = D::AllowBenefitForCoverTerm(quote_);
    // Removed before the checks, so the calculation does not stay installed for later tests.
    SetCoverTermCalculation(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

}  // namespace
}  // namespace vx
