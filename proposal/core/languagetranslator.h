#pragma once
// The fixed wording of the proposal's summary tables, in English and Afrikaans. The
// texts are built in; product-model texts do not pass through here.
#include <string>
#include <string_view>

#include "platform/stringlist.h"

namespace vx {

class TKLanguageTranslator {
public:
    explicit TKLanguageTranslator(const std::string& ALanguage);

    // Loads the wording of ALanguage first when it is not blank and differs from the
    // loaded one; a key not in the table gives an empty text.
    std::string GetTranslatedText(std::string_view AnID, const std::string& ALanguage);
    std::string GetTranslatedText(std::string_view AnID) const;
    const std::string& Language() const { return FLanguage; }

    // Every key, in table order (the same for both languages).
    static int KeyCount();

private:
    // Exactly "English" gives English; any other text, the empty one too, Afrikaans.
    void LoadWording(const std::string& ALanguage);

    TStringList FList;
    std::string FLanguage;
};

}  // namespace vx
