/*
 * Only builds the path; nothing here checks that the program exists there.
 */
#include "foundation/companions.h"

#include "foundation/directories.h"
#include "platform/process.h"

namespace vx {

std::string CompanionProgramPath(std::string_view name) { return PathJoin(RunningProgramFolder(), std::string(name)); }

}  // namespace vx
