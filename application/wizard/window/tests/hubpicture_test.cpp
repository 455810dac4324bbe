// The hub's main page on the priced sample quote, as an adviser meets it after a few
// sections: red bubbles on open sections, grey ones on complete sections, the income
// circle greyed out (no income benefit on the quote), acceptance still closed.
#include <gtest/gtest.h>

#include <QAccessible>
#include "application/wizard/window/tests/hubfixture.h"

namespace vx::wizard::testing {
namespace {

TEST_F(THubTest, PictureOfTheMainPageOnTheSampleQuote) {
    Spy(Kind::Section4).Percentage = 75;
    Spy(Kind::Section4).Messages = {"Man 40 (Life assured)", "Height is a required field."};
    Spy(Kind::Section4D).Percentage = 50;
    Spy(Kind::Premium).Percentage = 100;
    Spy(Kind::Beneficiaries).Percentage = 99.6f;
    hub_->FrameInitializeBeforeShow();
    quote_.SetQuoteStatus(2);
    hub_->FrameShortInitialize();
    hub_->SetInternetAvailable(true);

    auto bubbleText = [&](const char* rect) {
        QWidget* b = hub_->InfoBubble(hub_->SectionRectangle(rect));
        return b && b->isVisibleTo(hub_->SectionRectangle(rect)) ? b->findChild<QLabel*>()->text().toStdString()
                                                                  : std::string("none");
    };
    EXPECT_EQ(bubbleText("RectangleSection4Underwriting"), "75%");
    EXPECT_EQ(bubbleText("RectangleInsuranceHistory"), "50%");
    EXPECT_EQ(bubbleText("RectangleSection8Premium"), "100%");
    EXPECT_EQ(bubbleText("RectangleSection7Beneficiaries"), "99%");
    EXPECT_EQ(bubbleText("RectangleSection9Acceptance"), "none");
    EXPECT_FALSE(hub_->SectionRectangle("RectangleSection5IncomeBenefits")->isEnabled());
    EXPECT_FALSE(hub_->SectionRectangle("RectangleSection9Acceptance")->isEnabled());
    EXPECT_TRUE(hub_->SectionRectangle("RectangleSection7Beneficiaries")->isEnabled());
    // Each circle is heard as a button by its caption and its completion.
    auto heard = [&](const char* rect) {
        for (QWidget* w : hub_->SectionRectangle(rect)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w); i && i->role() == QAccessible::Button)
                return i->text(QAccessible::Name).toStdString();
        return std::string("none");
    };
    EXPECT_NE(heard("RectangleSection4Underwriting").find(", 75%"), std::string::npos)
        << heard("RectangleSection4Underwriting");
    EXPECT_EQ(heard("RectangleSection9Acceptance").find('%'), std::string::npos) << heard("RectangleSection9Acceptance");
    vx::testing::TakePicture(*hub_, "application_hub", QSize(1100, 700));
}

}  // namespace
}  // namespace vx::wizard::testing

namespace vx::wizard::testing {
namespace {

// The role-player popup of the acceptance circle over the dimmed main page: heading,
// a separate premium payer and both lives, each with its bubble.
TEST_F(THubTest, PictureOfTheRolePlayerPopup) {
    TStringList& payer = *quote_.Store(TQuoteStore::PremiumPayerDetails);
    payer.SetValues("ID", "7001015800086");
    payer.SetValues("ACCOUNT_HOLDER_NAME", "Ann");
    payer.SetValues("ACCOUNT_HOLDER_SURNAME", "Payer");
    Spy(Kind::Acceptance).OneBySeq = {{Older, 100}, {Man, 40}, {"0", 0}};
    hub_->ReportUsage = [](const navigation::TUsageEvent&) {};
    hub_->FrameInitializeBeforeShow();
    quote_.SetQuoteStatus(2);
    hub_->FrameShortInitialize();
    hub_->show();
    hub_->HandleCircleClicked(hub_->findChild<QObject*>("CircleAcceptance"));
    ASSERT_TRUE(hub_->PopupMultipleLives()->isVisible());
    EXPECT_EQ(hub_->ListBoxQuoteUsers()->count(), 4);
    vx::testing::TakePicture(*hub_, "application_hub_roleplayers", QSize(1100, 700));
}

}  // namespace
}  // namespace vx::wizard::testing

namespace vx::wizard::testing {
namespace {

// A bubble's percentage stays white when the hub colours its section's captions again,
// as it does each time it counts the sections.
TEST_F(THubTest, BubblesKeepTheirWhiteTextWhenTheirSectionIsColouredAgain) {
    Spy(Kind::Section4D).Percentage = 50;
    Spy(Kind::Premium).Percentage = 100;
    hub_->FrameInitializeBeforeShow();
    quote_.SetQuoteStatus(2);
    hub_->FrameShortInitialize();
    hub_->UpdateMainMenuPercentages();
    for (const char* rect : {"RectangleInsuranceHistory", "RectangleSection8Premium"}) {
        QWidget* bubble = hub_->InfoBubble(hub_->SectionRectangle(rect));
        ASSERT_NE(bubble, nullptr) << rect;
        EXPECT_EQ(bubble->findChild<QLabel*>()->styleSheet().toStdString(),
                  "color: #FFFFFF; background: transparent;")
            << rect;
    }
}

}  // namespace
}  // namespace vx::wizard::testing
