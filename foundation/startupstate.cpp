/*
 * Hands out the three start-up records, each a function-local static built at its first call.
 */
#include "foundation/startupstate.h"

namespace vx {

TFolders& Folders() {
    static TFolders folders;
    return folders;
}

TCountryState& CountryState() {
    static TCountryState state;
    return state;
}

TProgramSettings& ProgramSettings() {
    static TProgramSettings settings;
    return settings;
}

}  // namespace vx
