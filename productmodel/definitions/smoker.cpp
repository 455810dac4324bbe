/*
 * Answers by trimming the text and looking it up in one fixed code list.
 */
#include "productmodel/definitions/smoker.h"

#include "foundation/codelists.h"
#include "platform/textfmt.h"

namespace vx {

bool IsSmokerAnswer(std::string_view answer) {
    return IsInCodeList(Trim(answer), {"Yes", "Y", "S", "Smoker"});
}

}  // namespace vx
