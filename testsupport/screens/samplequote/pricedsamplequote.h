#pragma once
// The priced sample quote of the screen tests: the sample product line with its real
// rules, a quote of two lives (a man of 45 with funeral cover "WDFB" of 30 000; a man of
// 40 with term cover "WDLS" of 1 000 000 over 10 years, its disability rider "DALF" of
// 500 000, and a place in the funeral as extended-family member "WDEF" of 15 000),
// every field a validation asks for captured, and the whole quote validated and priced
// by the quote service. A screen's test fixture derives from TPricedSampleQuoteTest; its
// program compiles engine/tests/pricingsteps.cpp with its own sources.
#include <string>

#include "engine/tests/pricingsteps.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/tests/pipelinefixture.h"
#include "quoteservice/tests/validquote.h"

namespace vx::testing {

class TPricedSampleQuoteTest : public TSampleLinePricingTest {
protected:
    // The lives', benefits' and rider's numbers, as the quote gave them.
    std::string Older, Man, Funeral, Member, Term, Rider;
    // The message of the last pricing.
    std::string PriceMessage;

    // Builds the quote and prices it silently; the pipeline's answer.
    bool BuildPricedSampleQuote() {
        // The sample line's accountant counted as no professional, so that the income
        // index stays 0.
        pm_.Exec("update fpdoccpf set occproind = 'N' where occseqnce = 1");
        TDBCache::ClearDBCache();
        ForgetKeptProductValues();
        engine::fixtures::TSampleQuoteBuilder b(quote_);
        Older = b.AddLife("M", EncodeDate(1977, 5, 15));
        Man = b.AddLife("M", EncodeDate(1982, 5, 15));
        Funeral = b.AddBenefit(Older, "WDFB", "FB", 30000, 0);
        Term = b.AddBenefit(Man, "WDLS", "TR", 1000000, 10);
        Rider = b.AddRider(Term, "DALF", "DT", 500000);
        Member = b.AddFuneralMember(Funeral, Man, "WDEF", "FE", "E", 15000);
        CompleteForValidation(quote_, 15000);
        TKLumoraQuoteService service(quote_);
        return service.ValidateAndCalcQuote(PriceMessage, true, true);
    }
};

}  // namespace vx::testing
