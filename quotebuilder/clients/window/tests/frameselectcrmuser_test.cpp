#include <gtest/gtest.h>

#include "quotebuilder/clients/window/frameselectcrmuser.h"
#include "testsupport/screens/screentesting.h"

namespace vx {
namespace {

TEST(FrameSelectCRMUser, StartsWithTheCancelledChoice) {
    testing::ScreenApp();
    TframeSelectCRMUser frame;
    EXPECT_EQ(frame.SelectedCRMID(), TSelectedArray{-1});
}

}  // namespace
}  // namespace vx
