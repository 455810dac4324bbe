/*
 * Turns a wording key into the finished text of a summary table, in English or Afrikaans. Both
 * wordings are built in as one long delimited string each, and the constructor or a later change
 * of language parses one of them into FList as KEY=text entries. Lookups then read from that list
 * by key, so an instance holds one language at a time. FLanguage remembers the name that was asked
 * for and decides whether a lookup with a language has to load again.
 */
#include "proposal/core/languagetranslator.h"

#include "platform/textfmt.h"

namespace vx {
namespace {

// One entry per key, "|KEY=text|", separated by commas; blanks inside the bars belong
// to the text.
constexpr const char* kEnglish =
    "|BREADTH_OF_COVER=Breadth of Cover Guarantee|,"
    "|FREE_COVER_PREMIUM=Free|,"
    "|TO_AGE_18_TERM=To age 18|,"
    "|TO_AGE_19_TERM=To age 19|,"
    "|WHOLE_LIFE_TERM=Whole life|,"
    "|PAYMENT_TERM=Payment term: |,"
    "|WAITING_PERIOD=Waiting period: |,"
    "|TAPERING_AGE=Tapering age: |,"
    "|NO_TAPERING=No Tapering|,"
    "|FUNERAL_BENEFIT_FOR_CHILD=Funeral Benefit: Children|,"
    "|FUNERAL_BENEFIT_FOR_EXTENDED=Funeral Benefit: Total for extended Family|,"
    "|RIDER_WAITING_PERIOD=Waiting Period: 1 month|,"
    "|RIDER_PAYMENT_PERIOD=Payment Period: 3 months|,"
    "|NONE=None|,"
    "|PREMIUM=Premium |,"
    "|PREMIUM_CPI=Premium CPI|,"
    "|BENEFIT=Benefit |,"
    "|BENEFIT_CPI=Benefit CPI|,"
    "|BENEFIT_RDI=Benefit RDI|,"
    "|MONTH= month|,"
    "|MONTHS= months|,"
    "|YEAR= year|,"
    "|TO_AGE=To age |,"
    "|TOTAL_BUSINESS_PROTECTION_COVER=Total business protection cover|,"
    "|TOTAL_TEMPORARY_PROTECTION_COVER=Total temporary income protection cover|,"
    "|TOTAL_INCOME_PROTECTION_COVER=Total income protection cover|,"
    "|TOTAL_CRIT_ILLNESS_PROTECTION_COVER=Total critical illness cover|,"
    "|TOTAL_DISABILITY_PROTECTION_COVER=Total disability cover|,"
    "|LONGEVITY_ENHANCER_PAYMENT=Longevity Enhancer payment|,"
    "|FREE_FUNCTIONAL_IMPAIRMENT_COVER=(With free Functional Impairment)|,"
    "|FREE_INCOME_PROTECTOR_COVER=Whole of life conversion option|,"
    "|BUSSINES_PROTECTOR_SELF_EMPLOYED=(Self-Employed)|,"
    "|BUSSINES_PROTECTOR_PROFESSIONAL=(Professional)|,"
    "|FREE_CHILD_CRITICAL_ILLNESS_COVER=Critical illness cover for children|,"
    "|GUARANTEED_DISCOUNT_OPTION_OVALIS=Ovalis|,"
    "|GUARANTEED_DISCOUNT_OPTION_SURETYSHIP=Suretyship|,"
    "|GUARANTEED_DISCOUNT_OPTION_KSTI=KSTI|,"
    "|GUARANTEED_DISCOUNT_OPTION_SPECIAL_OFFER=Special Offer|,"
    "|GUARANTEED_DISCOUNT_OPTION_LONGEVITY=Longevity|,"
    "|GUARANTEED_DISCOUNT_OPTION_ELITE=Elite|,"
    "|POLICY_FEE=Policy Fee|,"
    "|CORVANE_INTERACTIVE_FEE=Corvane Interactive Fee|,"
    "|TOTAL=Total|,"
    "|FITNESS_INFO_NOT_PROVIDED=No fitness information provided|,"
    "|FITNESS_INFO_PROVIDED=Fitness discount based on information provided|,"
    "|PREMIUM_AFTER_DISCOUNT=Premium after discount|";

// The keys here must match those of kEnglish one for one. Lookups go straight to the loaded table
// with no fallback to the other language, so a key left out here would give an empty text in
// Afrikaans. Blanks beside the equals sign matter: callers join "Betaaltermyn: " or " maande" to a
// number without adding a space of their own.
constexpr const char* kAfrikaans =
    "|BREADTH_OF_COVER=Breadth of Cover Waarborg|,"
    "|FREE_COVER_PREMIUM=Gratis|,"
    "|TO_AGE_18_TERM=Tot ouderdom 18|,"
    "|TO_AGE_19_TERM=Tot ouderdom 19|,"
    "|WHOLE_LIFE_TERM=Hele Lewe|,"
    "|PAYMENT_TERM=Betaaltermyn: |,"
    "|WAITING_PERIOD=Wagtydperk: |,"
    "|TAPERING_AGE=Afneem-ouderdom: |,"
    "|NO_TAPERING=Geen afneming|,"
    "|FUNERAL_BENEFIT_FOR_CHILD=Begrafnisvoordeel: Kinders|,"
    "|FUNERAL_BENEFIT_FOR_EXTENDED=Begrafnisvoordeel: Totale vir uitgebreide familie|,"
    "|RIDER_WAITING_PERIOD=Wagtydperk: 1 maand|,"
    "|RIDER_PAYMENT_PERIOD=Betaaltermyn: 3 maande|,"
    "|NONE=Geen|,"
    "|PREMIUM=Premie |,"
    "|PREMIUM_CPI=Premie VPI|,"
    "|BENEFIT=Dekking |,"
    "|BENEFIT_CPI=Dekking VPI|,"
    "|BENEFIT_RDI=Dekking RDI|,"
    "|MONTH= maand|,"
    "|MONTHS= maande|,"
    "|YEAR= jaar|,"
    "|TO_AGE=Tot ouderdom |,"
    "|TOTAL_BUSINESS_PROTECTION_COVER=Totale besigheidsbeskermer dekking|,"
    "|TOTAL_TEMPORARY_PROTECTION_COVER=Totale tydelike inkomstebeskermer dekking|,"
    "|TOTAL_INCOME_PROTECTION_COVER=Totale inkomstebeskermer dekking|,"
    "|TOTAL_CRIT_ILLNESS_PROTECTION_COVER=Totale kritiekesiektedekking|,"
    "|TOTAL_DISABILITY_PROTECTION_COVER=Totale ongeskiktheidsdekking|,"
    "|LONGEVITY_ENHANCER_PAYMENT=Langlewendheidsversterker uitbetaling|,"
    "|FREE_FUNCTIONAL_IMPAIRMENT_COVER=(Met gratis Funksionele-inkortingsvoordeel)|,"
    "|FREE_INCOME_PROTECTOR_COVER=Omskakeling na Hele Lewe voordeel opsie|,"
    "|BUSSINES_PROTECTOR_SELF_EMPLOYED= (Eie onderneming)|,"
    "|BUSSINES_PROTECTOR_PROFESSIONAL= (Professioneel)|,"
    "|FREE_CHILD_CRITICAL_ILLNESS_COVER=Kritieke siekte dekking vir kinders|,"
    "|GUARANTEED_DISCOUNT_OPTION_OVALIS=Ovalis|,"
    "|GUARANTEED_DISCOUNT_OPTION_SURETYSHIP=Suretyship|,"
    "|GUARANTEED_DISCOUNT_OPTION_KSTI=KSTI|,"
    "|GUARANTEED_DISCOUNT_OPTION_SPECIAL_OFFER=Spesiale Aanbod|,"
    "|GUARANTEED_DISCOUNT_OPTION_LONGEVITY=Langlewend|,"
    "|GUARANTEED_DISCOUNT_OPTION_ELITE=Elite|,"
    "|POLICY_FEE=Polisfooi|,"
    "|CORVANE_INTERACTIVE_FEE=Corvane Interactive-fooi|,"
    "|TOTAL=Totaal|,"
    "|FITNESS_INFO_NOT_PROVIDED=Geen inligting verskaf vir fiksheidsafslag nie|,"
    "|FITNESS_INFO_PROVIDED=Fiksheidsafslag gebaseer op inligting verskaf|,"
    "|PREMIUM_AFTER_DISCOUNT=Premie na afslag|";

}  // namespace

// The delimiter and quote character have to be set before LoadWording, because the parse depends
// on them. With the bar as quote character, a blank or comma inside an entry stays part of its
// text instead of ending it.
TKLanguageTranslator::TKLanguageTranslator(const std::string& ALanguage) {
    FList.Delimiter = ',';
    FList.QuoteChar = '|';
    LoadWording(ALanguage);
}

// Swaps the whole table, so texts of the previous language do not linger in the list.
void TKLanguageTranslator::LoadWording(const std::string& ALanguage) {
    FList.Clear();
    FList.SetDelimitedText(ALanguage == "English" ? kEnglish : kAfrikaans);
    // Keeps the name as given, not the wording it led to. After loading with an empty name, a
    // request for "Afrikaans" therefore parses the same Afrikaans table once more, which costs
    // time but changes no text.
    FLanguage = ALanguage;
}

// The change of language lasts: later calls of the one-argument overload read the newly loaded
// wording too. Trim serves the blank test alone and the name itself is compared untrimmed, so
// "English " with a trailing blank differs from "English" and loads Afrikaans.
std::string TKLanguageTranslator::GetTranslatedText(std::string_view AnID, const std::string& ALanguage) {
    if (!Trim(ALanguage).empty() && ALanguage != FLanguage) LoadWording(ALanguage);
    return GetTranslatedText(AnID);
}

std::string TKLanguageTranslator::GetTranslatedText(std::string_view AnID) const { return FList.Values(AnID); }

// Parses the English table into a list of its own, so it needs no instance and leaves loaded
// wordings alone. The delimiter is not set here, so the count rests on the list's default one
// being the comma.
int TKLanguageTranslator::KeyCount() {
    TStringList list;
    list.QuoteChar = '|';
    list.SetDelimitedText(kEnglish);
    return list.Count();
}

}  // namespace vx
