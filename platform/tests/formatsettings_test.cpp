/*
 * Checks that the process-wide format settings start with the same decimal separator and short
 * date format as the regional ones.
 */
#include <gtest/gtest.h>

#include "platform/formatsettings.h"

namespace vx {
namespace {

TEST(FormatSettings, ProcessFormatStartsAsRegional) {
    const TFormatSettings regional = RegionalFormatSettings();
    EXPECT_EQ(FormatSettings().DecimalSeparator, regional.DecimalSeparator);
    EXPECT_EQ(FormatSettings().ShortDateFormat, regional.ShortDateFormat);
}

}  // namespace
}  // namespace vx
