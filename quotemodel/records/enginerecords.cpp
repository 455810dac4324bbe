/*
 * Looks up the display text of an interactive option, checking the range before the cast so that
 * -1 cannot become a huge index.
 */
#include "quotemodel/records/enginerecords.h"

#include "platform/exceptions.h"

namespace vx {

std::string_view InteractiveOptionText(int option, std::string_view language) {
    if (option < 0 || option > 2) throw EArgumentOutOfRangeException();
    const auto& texts = language == "Afrikaans" ? kInteractiveOptionTextsAfrikaans : kInteractiveOptionTextsEnglish;
    return texts[static_cast<std::size_t>(option)];
}

}  // namespace vx
