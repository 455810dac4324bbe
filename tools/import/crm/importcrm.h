#pragma once
// The program block of ImportVextaCRM: its options, the refusal while the older product
// runs, and the import into the client store when the older product is installed.
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/import/crm/vextacrm.h"

namespace vx {

struct TImportVextaCRMOptions {
    bool Clear = false;             // "-clear": delete every stored client first
    bool IgnoreDuplicates = false;  // "-ignoreduplicates": no duplicate test
};

// The two options, without regard to case; other arguments are ignored.
TImportVextaCRMOptions ReadImportVextaCRMOptions(const std::vector<std::string>& args);

// Prints "Press <enter> to quit..." and reads one line; returns at the end of input too.
void WaitForEnter(std::istream& in, const TConsoleWriter& writeLine);

// The exit code of a run that the import could not finish (an unmapped tax status).
inline constexpr int kImportVextaCRMStopped = 1;

// The whole program after the start-up order; the exit code.
int RunImportVextaCRM(const std::vector<std::string>& args, std::istream& in, std::ostream& out);

}  // namespace vx
