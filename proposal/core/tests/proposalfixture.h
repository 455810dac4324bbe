#pragma once
// The proposal's tests run on the sample product line: its databases made from data/,
// its real rules, South Africa's formats ("R", decimal ",", thousands " ") and one quote.
#include <string>
#include <vector>

#include "engine/pmvalues.h"
#include "engine/tests/pricingsteps.h"
#include "foundation/initialize.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "quoteservice/tests/productrules.h"
#include "testsupport/testsupport.h"

namespace vx::testing {

class TProposalTest : public TSampleLineRuleTest {
protected:
    TScopedState<TFormatSettings, TCountryState> state_{FormatSettings(), CountryState()};

    void SetUp() override {
        ApplyCountry(0);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        SetDialogService(&dialogs_);
        quote_.InitializeDAO("");
    }

    // The adviser's quote of two lives in a country (0 South Africa, 1 Namibia), priced
    // with its fees and total: life 1, a man born 1982-05-15, "WDLS" of 1 000 000 over
    // 10 years with the rider "DALF" of 500 000; life 2, a man born 1977-05-15, "WDFB"
    // of 30 000 with his son born 2014-01-20 as child member "TDCH" of 20 000. Both men
    // single non-smoking accountants of education 1 with an income of R1; the boy has
    // none.
    struct TAdviserQuote {
        std::string LifeOne, LifeTwo, Child, Term, Rider, Funeral, Member;
    };
    TAdviserQuote BuildAdviserQuote(std::uint8_t Country) {
        pm_.SetCountry(Country);
        ForgetKeptProductValues();
        TDBCache::ClearDBCache();
        quote_.InitializeDAO("");
        TAdviserQuote a;
        engine::fixtures::TSampleQuoteBuilder b(quote_);
        a.LifeOne = b.AddLife("M", EncodeDate(1982, 5, 15), 1, "No", 1);
        quote_.SetLifeAssuredEducation(1);
        a.LifeTwo = b.AddLife("M", EncodeDate(1977, 5, 15), 1, "No", 1);
        quote_.SetLifeAssuredEducation(1);
        a.Child = b.AddLife("M", EncodeDate(2014, 1, 20), 1, "No", 0);
        quote_.SetLifeAssuredEducation(1);
        a.Term = b.AddBenefit(a.LifeOne, "WDLS", "TR", 1000000, 10);
        quote_.SetBenefitPaymentTerm(10);
        a.Rider = b.AddRider(a.Term, "DALF", "DT", 500000);
        a.Funeral = b.AddBenefit(a.LifeTwo, "WDFB", "FB", 30000, 0);
        a.Member = b.AddFuneralMember(a.Funeral, a.Child, "TDCH", "FC", "K", 20000);
        engine::fixtures::PriceEveryBenefitForward(quote_);
        TPMValuesDSNImpl::CalcValueAddFee(quote_);
        TPMValuesDSNImpl::CalcPolicyFee(quote_);
        TPMValuesDSNImpl values(nullptr);
        values.CalcTotalContractualPremium(quote_);
        quote_.SelectFirstLifeRole();
        return a;
    }

    // Every cell of a text column, one per row, in table order.
    static std::vector<std::string> Column(TMemTable& t, const char* name) {
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName(name).AsString());
        return out;
    }
    static bool Flag(TMemTable& t, const char* name) { return t.FieldByName(name).AsBoolean(); }
};

}  // namespace vx::testing
