// The list of benefits and riders the quote's tax status and the lives' details no
// longer allow, on the sample line.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "productmodel/access/testing/pmtesting.h"
#include "productmodel/definitions/keptvalues.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/testing/quotetesting.h"
#include "quoteservice/pmvalidation.h"
#include "quoteservice/tests/productrules.h"

namespace vx {
namespace {

class TaxStatusRuleTest : public testing::TSampleLineRuleTest {
protected:
    std::unique_ptr<TAnyDBTable> list_;

    // Two lives of 40, accountants, each with WDLS carrying DALF and WBOL; the
    // fixture names each life as the other's second life on its benefit.
    void SetUp() override {
        NewSampleQuote({2, 1, 2, true, 0, 0, 0});
        for (const char* life : {"1", "2"}) {
            SampleLifeAndBenefit(life, life);
            for (const char* rider : {"1", "2"}) {
                ASSERT_TRUE(quote_.SelectRiderBenefit(rider));
                quote_.SetRiderTerm(20);
            }
        }
        Select("1", "1");
        list_ = TPMValidationDSNImpl::CreateInvalidBenefitList();
    }

    void Select(const std::string& life, const std::string& benefit) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(life, benefit));
    }
    void SetAge(const std::string& life, int age) {
        ASSERT_TRUE(quote_.SelectLifeAssuredRole(life));
        quote_.SetLifeAssuredAgeNextBirthday(static_cast<std::int16_t>(age));
    }
    std::string Places() {
        return quote_.LifeAssuredSeqNo() + "/" + quote_.BenefitSeqNo() + "/" + quote_.RiderBenefitSeqNo();
    }

    // The rows as "level life benefit rider code", the code found from its text.
    std::string Rows() {
        std::map<std::string, std::string> codeOf;
        for (const char* c : {"PM0147", "PM0148"}) codeOf[TKPMErrorLookupServiceRSK::GetErrorMsg(c)] = c;
        std::string out;
        TMemTable& t = list_->ClientDataSet();
        for (t.First(); !t.Eof(); t.Next()) {
            if (!out.empty()) out += "; ";
            out += t.FieldByName("BNFLEVEL").AsString() + " " + t.FieldByName("LIFESEQNO").AsString() + " " +
                   t.FieldByName("BNFSEQNO").AsString() + " " + t.FieldByName("RIDBNFSEQNO").AsString() + " " +
                   codeOf[t.FieldByName("DESCR").AsString()];
        }
        return out;
    }
    // The rule run from rider 2 of benefit 2, where the rows are found again after it.
    std::string Run() {
        Select("2", "2");
        EXPECT_TRUE(quote_.SelectRiderBenefit("2"));
        const std::string before = Places();
        TPMValidationDSNImpl::ValidateTaxStatus(quote_, *list_);
        EXPECT_EQ(Places(), before);
        return Rows();
    }
    // The rows of one life.
    std::string RowsOfLife(const std::string& rows, const std::string& life) {
        std::string out;
        std::size_t start = 0;
        while (start < rows.size()) {
            std::size_t end = rows.find("; ", start);
            if (end == std::string::npos) end = rows.size();
            const std::string row = rows.substr(start, end - start);
            if (row.compare(2, life.size() + 1, life + " ") == 0) out += (out.empty() ? "" : "; ") + row;
            start = end + 2;
        }
        return out;
    }
};

TEST_F(TaxStatusRuleTest, TheSampleQuoteKeepsEveryBenefit) { EXPECT_EQ(Run(), ""); }

TEST_F(TaxStatusRuleTest, AStatusTheProductsDoNotAllowListsEveryBenefitAndRider) {
    quote_.SetTaxStatus("T");
    // Each benefit is listed for its second life too, with that life's number.
    EXPECT_EQ(Run(),
              "M 1 1  PM0148; M 1 1  PM0147; M 2 1  PM0147; S 1 1 1 PM0148; S 1 1 1 PM0147; S 1 1 2 PM0148; "
              "S 1 1 2 PM0147; M 2 2  PM0148; M 2 2  PM0147; M 1 2  PM0147; S 2 2 1 PM0148; S 2 2 1 PM0147; "
              "S 2 2 2 PM0148; S 2 2 2 PM0147");
    // The list holds one pass only.
    quote_.SetTaxStatus("N");
    EXPECT_EQ(Run(), "");
}

// The product row's tax statuses hold the quote's as a part of their text.
TEST_F(TaxStatusRuleTest, ATaxStatusIsFoundWithinTheProductsStatuses) {
    pm_.Exec("update fpdprdrlpf set prdplhsts = 'SN' where prdtabcde in ('WDLS', 'DALF')");
    TDBCache::ClearDBCache();
    struct TCase {
        const char* Tax;
        const char* Rows;
    } cases[] = {
        {"N", ""},
        // Only the waiver keeps "N" alone; the valid-rider list drops it with its status.
        {"S", "S 1 1 2 PM0148; S 1 1 2 PM0147; S 2 2 2 PM0148; S 2 2 2 PM0147"},
        {"SN", "S 1 1 2 PM0148; S 1 1 2 PM0147; S 2 2 2 PM0148; S 2 2 2 PM0147"},
    };
    for (const auto& c : cases) {
        quote_.SetTaxStatus(c.Tax);
        EXPECT_EQ(Run(), c.Rows) << c.Tax;
    }
}

TEST_F(TaxStatusRuleTest, AFuneralBenefitIsNeverListedAsNotOffered) {
    // FB has no product row: no tax status to miss and no valid-list entry.
    for (const char* code : {"FB", "WDFB", "TDCH", "WDEF", "FC", "FE"}) {
        Select("1", "1");
        quote_.SetBenefitDescription(code);
        const std::string rows = Run();
        EXPECT_EQ(rows.find("M 1 1  PM0147"), std::string::npos) << code << ": " << rows;
        EXPECT_EQ(rows.find("M 2 1"), std::string::npos) << code << ": " << rows;
    }
    // Another code without a product row is.
    Select("1", "1");
    quote_.SetBenefitDescription("XXXX");
    EXPECT_NE(Run().find("M 1 1  PM0147"), std::string::npos);
}

TEST_F(TaxStatusRuleTest, ABenefitIsListedForASecondLifeTooOldForIt) {
    // Benefit 2 of life 2 names life 1 as its second life; life 1 is 70, above the
    // cover's 65, and its own benefit and riders are listed for it as well.
    SetAge("1", 70);
    EXPECT_EQ(Run(), "M 1 1  PM0147; S 1 1 1 PM0147; S 1 1 2 PM0147; M 1 2  PM0147");
    TMemTable& t = list_->ClientDataSet();
    t.Last();
    Select("1", "1");
    EXPECT_EQ(t.FieldByName("LIFEDESCR").AsString(), quote_.GetLifeAssuredDescription());
    EXPECT_EQ(t.FieldByName("BNFSEQNO").AsString(), "2");
    // A child or funeral benefit's second life is not checked.
    for (const char* code : {"TDTP", "EP", "WDFB"}) {
        Select("2", "2");
        quote_.SetBenefitDescription(code);
        EXPECT_EQ(Run().find("M 1 2"), std::string::npos) << code;
    }
}

TEST_F(TaxStatusRuleTest, ARiderForASecondLifeIsCheckedForThatLifeAlone) {
    // Life 2 is 70: the disability rider of benefit 1 that covers it is listed under
    // life 1; the waiver after it and a second benefit of life 1 are checked for life 1.
    SetAge("2", 70);
    Select("1", "1");
    quote_.SetBenefitSubLifeAssuredSeqNo("");
    ASSERT_TRUE(quote_.SelectRiderBenefit("1"));
    quote_.SetRiderSubLifeAssuredSeqNo("2");
    testing::AppendQuoteRow(quote_, TQuoteTable::Benefits,
                            {{"life_assured_seq_no", "1"}, {"seq_no", "3"}, {"quote_code", quote_.Code()},
                             {"description", "WDLS"}, {"funding_option", "STLV"}});
    EXPECT_EQ(RowsOfLife(Run(), "1"), "S 1 1 1 PM0147");

    // Under a child benefit the rider is checked for the benefit's own life: TDDP
    // here carries the riders of the sample's term cover.
    pm_.Exec("create temp table tddp_p as select * from fpdprdrlpf where prdtabcde = 'WDLS'");
    pm_.Exec("update tddp_p set prdtabcde = 'TDDP'");
    pm_.Exec("insert into fpdprdrlpf select * from tddp_p");
    TDBCache::ClearDBCache();
    ForgetKeptProductValues();
    Select("1", "1");
    quote_.SetBenefitDescription("TDDP");
    const std::string rows = RowsOfLife(Run(), "1");
    EXPECT_EQ(rows.find("S 1 1"), std::string::npos) << rows;
    // ... and under the term cover copied so, for the second life again.
    Select("1", "1");
    quote_.SetBenefitDescription("WDLS");
    EXPECT_EQ(RowsOfLife(Run(), "1"), "S 1 1 1 PM0147");
}

}  // namespace
}  // namespace vx
