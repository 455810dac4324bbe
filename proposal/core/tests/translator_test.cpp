// The summaries' fixed wording: every key in both languages, the language rule and the
// texts whose blanks matter.
#include <gtest/gtest.h>

#include "proposal/core/languagetranslator.h"

namespace vx {
namespace {

// Each row pairs a key with its wording in both languages, compared exactly, so leading and
// trailing blanks count: " month" is joined straight to a number, while the bracketed occupation
// texts have a leading blank in Afrikaans only.
TEST(LanguageTranslator, HoldsTheSameFortySixKeysInBothLanguages) {
    EXPECT_EQ(TKLanguageTranslator::KeyCount(), 46);
    TKLanguageTranslator english("English"), afrikaans("Afrikaans");
    const struct {
        const char* key;
        const char* english;
        const char* afrikaans;
    } cases[] = {
        {"BREADTH_OF_COVER", "Breadth of Cover Guarantee", "Breadth of Cover Waarborg"},
        {"WHOLE_LIFE_TERM", "Whole life", "Hele Lewe"},
        {"PAYMENT_TERM", "Payment term: ", "Betaaltermyn: "},
        {"MONTH", " month", " maand"},
        {"MONTHS", " months", " maande"},
        {"BUSSINES_PROTECTOR_SELF_EMPLOYED", "(Self-Employed)", " (Eie onderneming)"},
        {"BUSSINES_PROTECTOR_PROFESSIONAL", "(Professional)", " (Professioneel)"},
        {"FUNERAL_BENEFIT_FOR_EXTENDED", "Funeral Benefit: Total for extended Family",
         "Begrafnisvoordeel: Totale vir uitgebreide familie"},
        {"GUARANTEED_DISCOUNT_OPTION_ELITE", "Elite", "Elite"},
        {"PREMIUM_AFTER_DISCOUNT", "Premium after discount", "Premie na afslag"},
        {"premium_after_discount", "Premium after discount", "Premie na afslag"},
        {"NOT_A_KEY", "", ""},
    };
    // Includes a lower-case spelling of a key, which gives the same text as the upper-case one,
    // and an unknown key, which gives an empty text rather than an error.
    for (const auto& c : cases) {
        EXPECT_EQ(english.GetTranslatedText(c.key), c.english) << c.key;
        EXPECT_EQ(afrikaans.GetTranslatedText(c.key), c.afrikaans) << c.key;
    }
}

TEST(LanguageTranslator, OnlyEnglishExactlyAsWrittenGivesEnglish) {
    // Another case, a leading blank, an empty name and an unrelated language all fall to
    // Afrikaans.
    for (const char* language : {"Afrikaans", "english", " English", "ENGLISH", "", "Zulu"}) {
        TKLanguageTranslator t(language);
        EXPECT_EQ(t.GetTranslatedText("WHOLE_LIFE_TERM"), "Hele Lewe") << "'" << language << "'";
        // The name is kept as passed, even when the wording falls back to Afrikaans.
        EXPECT_EQ(t.Language(), language);
    }
    TKLanguageTranslator t("English");
    EXPECT_EQ(t.GetTranslatedText("WHOLE_LIFE_TERM"), "Whole life");
}

TEST(LanguageTranslator, AnotherLanguageReloadsAndABlankOneKeepsTheWording) {
    TKLanguageTranslator t("English");
    // An empty or all-blank second argument leaves the loaded language alone.
    EXPECT_EQ(t.GetTranslatedText("NONE", ""), "None");
    EXPECT_EQ(t.GetTranslatedText("NONE", "   "), "None");
    EXPECT_EQ(t.Language(), "English");
    EXPECT_EQ(t.GetTranslatedText("NONE", "Afrikaans"), "Geen");
    // The switch outlasts the call that made it: without a language argument the Afrikaans wording
    // still answers.
    EXPECT_EQ(t.GetTranslatedText("NONE"), "Geen");
    EXPECT_EQ(t.GetTranslatedText("NONE", "English"), "None");
}

}  // namespace
}  // namespace vx
