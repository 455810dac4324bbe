#include <gtest/gtest.h>

#include "quotebuilder/clients/core/crmpicker.h"

namespace vx {
namespace {

TEST(CRMPickerChoice, CancelReportsMinusOneOnlyAfterAChoice) {
    TCRMPickerChoice choice;
    choice.Clear();
    choice.Cancel();
    EXPECT_TRUE(choice.Selected().empty());
    choice.ItemClicked(12);
    choice.Cancel();
    EXPECT_EQ(choice.Selected(), TSelectedArray{-1});
}

}  // namespace
}  // namespace vx
