#include "platform/formatsettings.h"

namespace vx {

TFormatSettings RegionalFormatSettings() {
    // Fixed regional default: the record's own initial values.
    return TFormatSettings{};
}

TFormatSettings& FormatSettings() {
    static TFormatSettings settings = RegionalFormatSettings();
    return settings;
}

}  // namespace vx
