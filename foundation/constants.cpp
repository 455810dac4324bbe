/*
 * Cuts an "a=b" entry at its single "=": "ID=Quote" gives "ID" and "Quote", while "ID" and "a=b=c"
 * fail with both outputs untouched.
 */
#include "foundation/constants.h"

namespace vx {

bool SplitPair(std::string_view entry, std::string& left, std::string& right) {
    const auto pos = entry.find('=');
    if (pos == std::string_view::npos) return false;
    if (entry.find('=', pos + 1) != std::string_view::npos) return false;
    left.assign(entry.substr(0, pos));
    right.assign(entry.substr(pos + 1));
    return true;
}

std::vector<TDocumentType> SplitDocumentTypes() { return SplitDocumentTypes(DocumentTypeList); }

}  // namespace vx
