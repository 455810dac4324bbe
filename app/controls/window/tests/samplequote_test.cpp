// The kit's priced sample quote shown in the controls, as a screen will show it.
#include "testsupport/screens/samplequote/pricedsamplequote.h"

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/kcontrols.h"
#include "testsupport/screens/screentesting.h"

namespace vx::controls {
namespace {

class SampleQuoteScreenTest : public vx::testing::TPricedSampleQuoteTest {
protected:
    SampleQuoteScreenTest() { vx::testing::ScreenApp(); }
};

TEST_F(SampleQuoteScreenTest, ThePricedQuotesFiguresReachTheBoundControls) {
    ASSERT_TRUE(BuildPricedSampleQuote()) << PriceMessage;
    // The hand-worked premiums of the term cover with its rider and of the funeral
    // cover, the value-add fee of 25 and the member's own premium make the total.
    Select(Man, Member);
    const double member = quote_.BenefitTotalPremium();
    const double total = 533.72 + 71.23 + member + 25;
    QWidget form;
    form.setObjectName("sampleQuote");
    form.setFixedSize(420, 150);
    auto* rows = new QFormLayout(&form);
    rows->setContentsMargins(16, 16, 16, 16);
    auto* premium = new TKTMSFMXEdit;
    premium->setObjectName("edtTotalMonthlyPremium");
    premium->SetEditType(TEditType::etMoney);
    auto* fees = new TKTMSFMXEdit;
    fees->setObjectName("edtValueAdds");
    fees->SetEditType(TEditType::etMoney);
    auto* member_ = new TKEdit;
    member_->setObjectName("edtMember");
    member_->setText("WDEF, R15 000");
    rows->addRow(new QLabel("Total monthly premium (R)"), premium);
    rows->addRow(new QLabel("Value-add fee (R)"), fees);
    rows->addRow(new QLabel("Extended-family member"), member_);
    quote_.Bind("TotalMonthlyPremium", premium->Access(), "Value");
    quote_.Bind("ValueAdds", fees->Access(), "Value");
    EXPECT_NEAR(premium->Value(), total, 1e-9);
    EXPECT_EQ(fees->text(), "25");
    TFMXFontChanger::SetDefaultFont(&form);
    vx::testing::TakePicture(form, "controls_sample_quote", QSize(420, 150));
    quote_.UnBind("TotalMonthlyPremium", premium->Access().get(), "Value");
    quote_.UnBind("ValueAdds", fees->Access().get(), "Value");
}

}  // namespace
}  // namespace vx::controls
