#pragma once
// The companion programs shipped beside the main program, found in the folder of the
// running program (never the current folder or PATH).
#include <string>
#include <string_view>

namespace vx {

inline constexpr std::string_view kMailUtilityProgram = "VOutlookEMailer";
inline constexpr std::string_view kClientImportProgram = "ImportVextaCRM";
inline constexpr std::string_view kQuoteExportProgram = "VextorBulkImport";

// <folder of the running program>/<name>.
std::string CompanionProgramPath(std::string_view name);

}  // namespace vx
