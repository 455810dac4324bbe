#include "proposal/documents/fill/adviserdetails.h"

namespace vx {

// No registry of advisers is linked yet: nobody is registered.
TAdviserDetails AdviserOfQuote(const std::string&, const std::string&) { return {}; }

}  // namespace vx
