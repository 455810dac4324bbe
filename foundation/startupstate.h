#pragma once
// The process's start-up state in three records: the folders, the current country with
// its formats, and the program settings. Written on the main thread during start-up (and
// when the country changes), read from any thread afterwards. Tests that change a record
// keep it with vx::testing::TScopedState, which puts it back.
#include <cstdint>
#include <string>

#include "foundation/constants.h"
#include "platform/formatsettings.h"

namespace vx {

// The folder layout and database file paths, set by InitializeDirectories.
struct TFolders {
    std::string sSourcePath;     // current directory at start: shipped files
    std::string sInstallPath;    // common application data + "Vextor"
    std::string sQuoteLibPath;   // app data + "QuoteLibrary"
    std::string sLogPath;        // app data + "Log"
    std::string sXMLPath;        // app data + "XML"
    std::string sTempPath;       // app data + "tmp"
    std::string sPDFPath;        // documents + "Corvane" + "VextaPDF"
    std::string sDBPath;         // app data + "DB"
    std::string sAppDBPath;      // DB + "application.s3db"
    std::string sDERoziDBPath;   // DB + "derozi.db3"
    std::string sCRMDBPath;      // DB + "crm.s3db"
    std::string sDERoziFPDPRDRLPFPath;  // DB + "fpdprdrlpf.s3db"
    std::string sHTMLPath;       // = sSourcePath
};
TFolders& Folders();

// The current country, set by ApplyCountry, and the formats that go with it.
struct TCountryState {
    std::uint8_t CurrentCountry = 0;  // 0 South Africa, 1 Namibia
    std::string CountryCode = "RSA";  // "RSA" or "NAB"
    std::string CurrencySymbol = "R"; // "R" or "N$"
    std::string CompanyName = "Corvane Brellow Life Limited";
    TFormatSettings SavedFormatSettings = RegionalFormatSettings();  // the format at start-up
    TFormatSettings AppFormatSettings;  // the application format of the country
};
TCountryState& CountryState();

// Settings of the program, set by InitializeSettings.
struct TProgramSettings {
    TKApplicationSettings ApplicationSettings;
    std::uint8_t PMTraceLevel = 1;  // 1: lookups and the engine trace to the log
    double K_SPECIFIC_INTERACTIVE_CM_PERC = 2.5;
};
TProgramSettings& ProgramSettings();

}  // namespace vx
