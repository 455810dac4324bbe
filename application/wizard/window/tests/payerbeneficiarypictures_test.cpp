// Pictures of the premium payer's and the beneficiaries' sections on the hub's pages,
// filled with the priced sample quote.
#include <QListWidget>
#include <QStackedWidget>

#include <cstdlib>
#include <memory>

#include "application/sections/window/framebeneficiaries.h"
#include "application/sections/window/framepremiumdetails.h"
#include "application/wizard/window/framefullapplication.h"
#include "foundation/startupstate.h"
#include "platform/textfmt.h"
#include "testsupport/screens/samplequote/pricedsamplequote.h"
#include "testsupport/screens/screentesting.h"

namespace vx::wizard {
namespace {

// Sets up the hub on a priced sample quote whose lives and benefits have readable names. Each test
// fills one store, opens the section's frame so that it reads the store, brings its page up with
// ShowPage and takes the picture, with a few checks on what the frame shows.
class PayerAndBeneficiaryPictures : public vx::testing::TPricedSampleQuoteTest {
protected:
    void SetUp() override {
        TPricedSampleQuoteTest::SetUp();
        vx::testing::ScreenApp();
        ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
        // Without the variable the source path stays as the base fixture left it.
        if (const char* shipped = std::getenv("VX_SHIPPED_DIR")) Folders().sSourcePath = shipped;
        for (auto [seq, first, surname, id] : {std::tuple{Older, "Johan", "van Wyk", "7705155111088"},
                                               std::tuple{Man, "Thabo", "Ndlovu", "8205155123083"}}) {
            ASSERT_TRUE(quote_.SelectLifeAssured(seq));
            quote_.SetLifeAssuredFirstName(first);
            quote_.SetLifeAssuredSurname(surname);
            quote_.SetLifeAssuredID(id);
        }
        {
            // The loops move both tables, so the guard is held in a block of its own and is gone
            // before the life is selected below.
            TQuotePositionGuard guard(quote_);
            TMemTable& lives = quote_.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
            TMemTable& benefits = quote_.Table(TQuoteTable::Benefits)->ClientDataSet();
            // The benefits are walked from their first row again for each life. A benefit
            // described as WDFB becomes "Funeral cover", and the others become "Term life cover".
            for (lives.First(); !lives.Eof(); lives.Next())
                for (benefits.First(); !benefits.Eof(); benefits.Next())
                    quote_.SetBenefitReadibleDescription(quote_.BenefitDescription() == "WDFB" ? "Funeral cover"
                                                                                              : "Term life cover");
        }
        ASSERT_TRUE(quote_.SelectLifeAssured(Older));
        hub_ = std::make_unique<TFrameFullApplication>();
        // Stands in for the real saver and reports success, so nothing is written when the hub
        // saves.
        hub_->SetQuoteSaver([](TKDesignerQuoteDataEntity&, TKLumoraQuoteService*) { return true; });
        hub_->resize(1100, 760);
        // The hub is given the address of the fixture's quote, and it has to have it before it is
        // initialized for showing.
        hub_->SetVextaDataEnity(&quote_);
        hub_->FrameInitializeBeforeShow();
    }
    void TearDown() override {
        // The hub works on quote_ by its address, so it goes before the base fixture takes its own
        // things down.
        hub_.reset();
        TPricedSampleQuoteTest::TearDown();
    }
    // The page is set without a click on its circle, so the header with the life's description is
    // brought up to date here by hand.
    void ShowPage(const char* page) {
        hub_->TabControlApplicationMain()->setCurrentWidget(hub_->Page(page));
        hub_->UpdateDisplayHeaderWithName(hub_->Page(page), quote_.LifeAssuredDescription());
    }
    // Built with the fixture, so it holds the folders as they were before SetUp changes the source
    // path.
    vx::testing::TScopedState<TFolders> folders_{Folders()};
    vx::testing::TVirtualDelays delays_;
    vx::testing::TScriptedDialogs dialogs_;
    std::unique_ptr<TFrameFullApplication> hub_;
};

TEST_F(PayerAndBeneficiaryPictures, PremiumPayer) {
    auto* frame = dynamic_cast<sections::TframeSection8PremiumDetails*>(hub_->Frame(TSectionFrameKind::Premium));
    ASSERT_TRUE(frame);
    // The store takes one name=value pair to a line. It must be filled before OpenSection for the
    // frame to show it.
    quote_.Store(TQuoteStore::PremiumPayerDetails)
        ->SetText("ACCOUNT_HOLDER_TYPE=0\r\nACCOUNT_HOLDER_NAME=Johan\r\nACCOUNT_HOLDER_SURNAME=van Wyk\r\n"
                  "ID=7705155111088\r\nIDTYPE=RSA\r\nCONTACT_NUMBER=0821234567\r\nBANK_NAME=Harbour Bank\r\n"
                  "BANK_CODE=00010\r\nACCOUNT_NUMBER=62012345678\r\nACCOUNT_TYPE=1\r\nBRANCH_CODE=632005\r\n"
                  "DEDUCTION_DATE=25\r\nPOLITICALLY_EXPOSED=N\r\nEMAIL=johan@example.test\r\n");
    frame->OpenSection();
    ShowPage("TabItemSection8Premium");
    const std::string file = vx::testing::TakePicture(*hub_, "section8_premiumpayer", QSize(1100, 760));
    EXPECT_FALSE(file.empty());
    // The store holds only the branch code 632005; the name in front of it is found by the frame.
    EXPECT_EQ(frame->findChild<QLineEdit*>("txtpremiumPayerBranchName")->text(), "CAPE TOWN CENTRAL (632005)");
}

TEST_F(PayerAndBeneficiaryPictures, Beneficiaries) {
    auto* frame = dynamic_cast<sections::TframeBeneficiaries*>(hub_->Frame(TSectionFrameKind::Beneficiaries));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(quote_.SelectLifeAssured(Man));
    // Opened a first time only to learn which benefits the life offers, since the rows stored
    // below need a benefit's description.
    frame->OpenSection();
    const auto& benefits = frame->BeneficiaryBenefits();
    ASSERT_FALSE(benefits.empty());
    // A copy, so that the text does not depend on the frame's list when the section is opened
    // again.
    const std::string term = benefits.back().Description;
    // The digit ending a key is the beneficiary's row, counted from 0. Both rows name the same
    // life and the same benefit, so their shares of 60 and 40 belong together. The dates of birth
    // are stored as the number of the date, in text.
    quote_.Store(TQuoteStore::Beneficiaries)
        ->SetText("CEDED=N\r\nDOSPECIFYBENEFICIARIES=Y\r\nLIFEASSURED_SEQ_NO0=" + Man + "\r\nBENEFIT_SEQ_NO0=" + Term +
                  "\r\nNAME0=Lindiwe\r\nSURNAME0=Ndlovu\r\nID0=9001010123080\r\nPERCENTAGE0=60\r\n"
                  "RELATIONSHIP0=SPOUSE\r\nGENDER0=Female\r\nDATEOFBIRTH0=" +
                  FloatToStr(EncodeDate(1990, 1, 1), FormatSettings()) +
                  "\r\nCLIENTTYPE0=0\r\nBENEFITNAME0=" + term + "\r\nLIFEASSURED_SEQ_NO1=" + Man +
                  "\r\nBENEFIT_SEQ_NO1=" + Term +
                  "\r\nNAME1=Sipho\r\nSURNAME1=Ndlovu\r\nID1=9203025123085\r\nPERCENTAGE1=40\r\n"
                  "RELATIONSHIP1=SON\r\nGENDER1=Male\r\nDATEOFBIRTH1=" +
                  FloatToStr(EncodeDate(1992, 3, 2), FormatSettings()) + "\r\nCLIENTTYPE1=0\r\nBENEFITNAME1=" + term +
                  "\r\n");
    // Opened again, now to read the two rows just stored.
    frame->OpenSection();
    ShowPage("TabItemSection7Beneficiaries");
    EXPECT_FALSE(vx::testing::TakePicture(*hub_, "section7_beneficiaries_intro", QSize(1100, 760)).empty());
    // Goes on from the introduction to the list; the null is the sender, which no real click
    // supplies here.
    frame->LayoutBeneficiariesIntroNextClick(nullptr);
    EXPECT_EQ(frame->Items().size(), 2u);
    EXPECT_FALSE(vx::testing::TakePicture(*hub_, "section7_beneficiaries", QSize(1100, 760)).empty());
    // 60 and 40 for the one benefit make the full 100.
    EXPECT_EQ(frame->UpdatePercentages(), 100.f);
}

}  // namespace
}  // namespace vx::wizard
