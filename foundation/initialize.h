#pragma once
// The country (CountryState()), the application number and date format, company
// placeholders and the start-up settings (ProgramSettings()).
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "foundation/constants.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"

namespace vx {

std::string CountryCodeText();
std::string CurrencySymbolText();
std::string CompanyNameForCountry(std::uint8_t country);

// Makes a country current: code, currency, application format, company name.
void ApplyCountry(std::uint8_t country);

// Rebuilds the application format and copies it over the process-wide format.
void BuildAppFormatSettings();
TFormatSettings GetSavedFormatSettings();
TFormatSettings GetAppFormatSettings();

// Replaces the company-name placeholders, ignoring case, longest first.
std::string ReplaceCompanyPlaceholders(std::string_view text);

// Start-up settings: saves the regional format, seeds the random generator and
// sets the application settings. Runs once during start-up, after the folders.
void InitializeSettings();

// The process's random generator, seeded from the clock at start-up.
std::mt19937& RandomGenerator();

class _UserService {
public:
    // No roles exist on the desktop: always false, so role-gated trace lines never appear.
    static bool HasRole(int role);
};

}  // namespace vx
