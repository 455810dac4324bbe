#pragma once
// A two-life quote on the sample product line for the sum-assured rules, with the
// cover limits of a code set per test: life 1 holds benefits 1 and 2, life 2 benefits 3
// and 4, each benefit riders 1 and 2, every amount 0. Both lives are in test occupation
// 21 (a professional) unless a test moves one to 22 (not a professional); package 0,
// tax status "N", "STLV", monthly premiums, no second lives, SpecialQuote "No".
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/dialogservice.h"
#include "foundation/testing/recordeddialogs.h"
#include "platform/value.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"

namespace vx::testing {

inline constexpr int kProfessionalOccupation = 21;
inline constexpr int kOtherOccupation = 22;

// What GetSumAssuredRules and GetPaymentRule answer for a code.
struct TCoverSpec {
    double Min = 0, Max = 0;
    double ProfMax = 0;                         // the cover's maximum for professionals (MaxOccProfSA)
    double GroupMax = 0, GroupProfMax = 0;      // the category's (MaxGroupSA, MaxGroupProfSA)
    int GroupSeq = 0, Exception = 0;
    std::string GroupDescr = "Test cover";
    double OccMax21 = 0, OccMax22 = 0;          // MaxOccSA of the test occupations
    double MinPremium = 0, MinSinglePremium = 0;
};

class SumAssuredTest : public ::testing::Test {
protected:
    TQuoteTestEnvironment env_;
    TProductModelTestEnvironment pm_{env_.Dir().File("pm"), TPMContent::SampleProductLine};
    TRecordedDialogs dialogs_;
    TKDesignerQuoteDataEntity quote_;

    void SetUp() override {
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        for (auto [occ, prof] : {std::pair{kProfessionalOccupation, "Y"}, std::pair{kOtherOccupation, "N"}})
            pm_.Insert("fpdoccpf", {{"occseqnce", TValue(occ)}, {"occcntryo", TValue("RSA")},
                                    {"occbngseq", TValue(occ)}, {"occmedpro", TValue("N")},
                                    {"occproind", TValue(prof)}, {"occext", TValue(0)},
                                    {"occlclass", TValue("1")}, {"occclass2", TValue("1")},
                                    {"occtxteng", TValue("Test occupation")}, {"occtxtafr", TValue("Toetsberoep")}});
        quote_.InitializeDAO("");
        BuildQuoteFixture(quote_, {2, 2, 2, true, 0, 0, 0});
        quote_.SetPackageCode(0);
        quote_.SetTaxStatus("N");
        quote_.SetSpecialQuote("No");
        quote_.SetLmrQuoteFrequency("M");
        for (int b = 1; b <= 4; ++b) {
            Select(b);
            quote_.SetLifeAssuredOccupation(kProfessionalOccupation);
            quote_.SetBenefitSubLifeAssuredSeqNo("");
            quote_.SetBenefitFundingOption("STLV");
            quote_.SetBenefitInsuredAmount(0);
            for (int r = 1; r <= 2; ++r) {
                Select(b, r);
                quote_.SetRiderInsuredAmount(0);
            }
        }
        Select(1);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        ForgetKeptProductValues();
    }

    // A benefit (and, when given, its rider) current, with its life.
    void Select(int benefit, int rider = 0) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(benefit <= 2 ? "1" : "2", std::to_string(benefit)));
        if (rider) ASSERT_TRUE(quote_.SelectRiderBenefit(std::to_string(rider)));
    }
    void SetBenefit(int benefit, const std::string& code, double amount) {
        Select(benefit);
        quote_.SetBenefitDescription(code);
        quote_.SetBenefitInsuredAmount(amount);
    }
    void SetRider(int benefit, int rider, const std::string& code, double amount) {
        Select(benefit, rider);
        quote_.SetRiderBenefitDescription(code);
        quote_.SetRiderInsuredAmount(amount);
    }
    void SetOccupation(const std::string& life, int occupation) {
        Select(life == "1" ? 1 : 3);
        quote_.SetLifeAssuredOccupation(occupation);
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }

    // A product of the sample line copied under another code (both countries), with
    // its template row, so that it has rows and a description of its own.
    void CloneProduct(const std::string& from, const std::string& to) {
        pm_.Exec("create temp table c as select * from fpdprdrlpf where prdtabcde = '" + from + "'");
        pm_.Exec("update c set prdtabcde = '" + to + "'");
        pm_.Exec("insert into fpdprdrlpf select * from c");
        pm_.Exec("drop table c");
        pm_.Exec("create temp table c as select * from fpdtabsppf where tabtabcde = '" + from + "'");
        pm_.Exec("update c set tabtblcde = '" + to + "', tabtabcde = '" + to + "'");
        pm_.Exec("insert into fpdtabsppf select * from c");
        pm_.Exec("drop table c");
    }

    // The cover limits and payment rule of a code in South Africa (its product row must
    // exist), answered from rows of its own.
    void SetCover(const std::string& code, const TCoverSpec& c) {
        auto found = sequences_.find(code);
        const int seq = found != sequences_.end() ? found->second : 9000 + static_cast<int>(sequences_.size());
        sequences_[code] = seq;
        const std::string s = std::to_string(seq);
        pm_.Exec("update fpdprdrlpf set prdcovrsq = " + s + ", prdppaysq = " + s + " where prdtabcde = '" + code +
                 "' and prdcntryo = 'RSA'");
        pm_.Exec("delete from fpdcoverpf where cvrseqnce = " + s);
        pm_.Insert("fpdcoverpf", {{"cvrseqnce", TValue(seq)}, {"cvrrtedte", TValue("2021-09-01")},
                                  {"cvrmincov", TValue(c.Min)}, {"cvrmaxcov", TValue(c.Max)},
                                  {"cvrmaxsme", TValue(c.ProfMax)}, {"cvrmaxsmp", TValue(c.ProfMax)},
                                  {"cvrmaxsac", TValue(0.0)}});
        pm_.Exec("delete from fpdpmtrupf where pmrseqnce = " + s);
        pm_.Insert("fpdpmtrupf", {{"pmrseqnce", TValue(seq)}, {"pmrrtedte", TValue("2021-09-01")},
                                  {"pmrminprm", TValue(c.MinPremium)}, {"pmrminspr", TValue(c.MinSinglePremium)},
                                  {"pmrsngprm", TValue("N")}, {"pmrqtrprm", TValue("N")}, {"pmrmthprm", TValue("Y")},
                                  {"pmrannprm", TValue("Y")}, {"pmrhlfprm", TValue("N")}});
        pm_.Exec("delete from fpdcatcvpf where ccvtabcde = '" + code + "'");
        pm_.Insert("fpdcatcvpf", {{"ccvtabcde", TValue(code)}, {"ccvseqnce", TValue(c.GroupSeq)},
                                  {"ccvmxgrcov", TValue(c.GroupMax)}, {"ccvmxpoamt", TValue(c.GroupProfMax)},
                                  {"ccvmxpmamt", TValue(c.GroupProfMax)}, {"ccvstudmx", TValue(0.0)},
                                  {"ccvexcpt", TValue(c.Exception)}, {"ccvsagrps", TValue(c.GroupDescr)}});
        const std::string group = "T" + code;
        pm_.Exec("delete from fpdoccbgpf where obgtabcde = '" + code + "'");
        pm_.Insert("fpdoccbgpf", {{"obgbgrpcd", TValue(group)}, {"obgtabcde", TValue(code)}});
        pm_.Exec("delete from fpdocctbpf where otbbgrpcd = '" + group + "'");
        for (auto [occ, max] :
             {std::pair{kProfessionalOccupation, c.OccMax21}, std::pair{kOtherOccupation, c.OccMax22}})
            pm_.Insert("fpdocctbpf", {{"otbseqnce", TValue(occ)}, {"otbbgrpcd", TValue(group)},
                                      {"otbsumass", TValue(max)}, {"otblodper", TValue(0.0)}});
        TDBCache::ClearDBCache();
    }
    // The maxima of an exception category (3 or 7 have maxima of their own).
    void SetExceptionCategory(int seq, double groupMax, double profMax) {
        pm_.Insert("fpdcatcvpf", {{"ccvtabcde", TValue("ZEX" + std::to_string(seq))}, {"ccvseqnce", TValue(seq)},
                                  {"ccvmxgrcov", TValue(groupMax)}, {"ccvmxpoamt", TValue(profMax)},
                                  {"ccvmxpmamt", TValue(profMax)}, {"ccvstudmx", TValue(0.0)},
                                  {"ccvexcpt", TValue(0)}, {"ccvsagrps", TValue("Exception cover")}});
        TDBCache::ClearDBCache();
    }

private:
    std::map<std::string, int> sequences_;
};

}  // namespace vx::testing
