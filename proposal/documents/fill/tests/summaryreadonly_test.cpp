// Filling the record of advice builds the benefit summary from the quote; the quote
// comes out as it went in, also with a waiting period the product's list does not offer.
#include "proposal/documents/fill/htmlhelper.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "quotemodel/testing/quotesnapshot.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"

namespace vx {
namespace {

class RecordOfAdviceReadOnly : public testing::TPricedSampleQuoteTest {
protected:
    testing::TScopedState<TFolders, TCountryState, TFormatSettings> kept_{Folders(), CountryState(), FormatSettings()};

    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        // WDLS offers waiting periods of 1 and 3 months.
        pm_.Exec("update fpdprdrlpf set prdwtgpsq = 207 where prdtabcde = 'WDLS'");
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        const char* shipped = std::getenv("VX_SHIPPED_DIR");
        ASSERT_NE(shipped, nullptr);
        Folders().sHTMLPath = shipped;
        Folders().sXMLPath = env_.Dir().File("XML");
    }
};

TEST_F(RecordOfAdviceReadOnly, FillingItLeavesTheQuoteAsItWas) {
    for (int waiting : {3, 12}) {
        ASSERT_TRUE(quote_.SelectBenefitOnLife(Man, Term));
        quote_.SetBenefitTermType("PH");
        quote_.SetBenefitWaitingPeriod(waiting);
        quote_.SetChanged(false);
        const std::string before = testing::QuoteSnapshot(quote_);
        for (bool forPdf : {false, true}) {
            THtmlDocument html;
            ASSERT_TRUE(THTMLHelper::PopulateHTMLRPAR(THTMLHelper::ROAHTMLFilename(), html, quote_, Man,
                                                      TAcceptanceObjectType::cLife, forPdf));
            EXPECT_NE(html.Html().find("Record of advice"), std::string::npos);
            EXPECT_EQ(testing::QuoteSnapshot(quote_), before) << waiting << " " << forPdf;
            EXPECT_FALSE(quote_.Changed()) << waiting;
            EXPECT_FALSE(quote_.InTransaction());
        }
        ASSERT_TRUE(quote_.SelectBenefitOnLife(Man, Term));
        EXPECT_EQ(quote_.BenefitWaitingPeriod(), waiting);
    }
}

}  // namespace
}  // namespace vx
