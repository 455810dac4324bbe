/*
 * Sets up state the whole program shares: the country with its currency, company name and formats,
 * the random generator and the first application settings. ApplyCountry stores the country first,
 * because the code and symbol helpers read it back from CountryState, and sets the symbol before
 * the formats built from it. InitializeSettings has to run before ApplyCountry, or the formats it
 * saves would already be the application's own.
 */
#include "foundation/initialize.h"

#include <chrono>

#include "platform/textfmt.h"

namespace vx {

namespace {
constexpr const char* kVersionLabel = "Vextor 3";
}  // namespace

std::string CountryCodeText() {
    switch (CountryState().CurrentCountry) {
        case 0: return "RSA";
        case 1: return "NAB";
        default: return "";
    }
}

std::string CurrencySymbolText() {
    switch (CountryState().CurrentCountry) {
        case 0: return "R";
        case 1: return "N$";
        default: return "";
    }
}

// Every country but 1 gets the Life Limited name, so country 2 has a company name although its
// code and currency symbol are empty.
std::string CompanyNameForCountry(std::uint8_t country) {
    return country == 1 ? "Corvane Brellow Namibia Limited" : "Corvane Brellow Life Limited";
}

void ApplyCountry(std::uint8_t country) {
    TCountryState& c = CountryState();
    c.CurrentCountry = country;
    c.CountryCode = CountryCodeText();
    c.CurrencySymbol = CurrencySymbolText();
    BuildAppFormatSettings();
    c.CompanyName = CompanyNameForCountry(country);
}

void BuildAppFormatSettings() {
    TCountryState& c = CountryState();
    c.AppFormatSettings = ApplicationFormatSettings(c.CurrencySymbol);
    // Replaces the global formats; the earlier ones survive only in SavedFormatSettings.
    FormatSettings() = c.AppFormatSettings;
}

TFormatSettings GetSavedFormatSettings() { return CountryState().SavedFormatSettings; }
TFormatSettings GetAppFormatSettings() { return CountryState().AppFormatSettings; }

std::string ReplaceCompanyPlaceholders(std::string_view text) {
    struct Placeholder {
        const char* name;
        const std::string* current;  // replaced by the current company when set
        const char* fixed;
    };
    // Order matters: K_COMPANY_NAME is a prefix of the _RSA and _NAM names and must follow them,
    // or K_COMPANY_NAME_RSA would turn into the current company's name followed by "_RSA".
    const Placeholder order[] = {
        {"K_CORVANE_BRELLOW", nullptr, "Corvane Brellow"},
        {"K_COMPANY_NAME_RSA", nullptr, "Corvane Brellow Life Limited"},
        {"K_COMPANY_NAME_NAM", nullptr, "Corvane Brellow Namibia Limited"},
        {"K_COMPANY_NAME", &CountryState().CompanyName, nullptr},
        {"K_COMPANY_HOLDINGS_NAME_RSA_LONG", nullptr, "Corvane Brellow Holdings Limited"},
        {"K_CORVANE_NAME_RSA", nullptr, "Corvane"},
        {"K_COMPANY_HOLDINGS_NAME_RSA_ABBR", nullptr, "CBH"},
    };
    std::string out(text);
    for (const Placeholder& p : order)
        out = StringReplace(out, p.name, p.current ? std::string_view(*p.current) : std::string_view(p.fixed), true);
    return out;
}

std::mt19937& RandomGenerator() {
    // The fixed seed gives the same sequence in each run until InitializeSettings reseeds from the
    // clock.
    static std::mt19937 gen(5489u);
    return gen;
}

void InitializeSettings() {
    CountryState().SavedFormatSettings = FormatSettings();
    RandomGenerator().seed(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    TAppSettings& s = ProgramSettings().ApplicationSettings.Settings;
    s.Debug = false;
    s.Language = "English";
    s.Version = kVersionLabel;
}

bool _UserService::HasRole(int) { return false; }

}  // namespace vx
