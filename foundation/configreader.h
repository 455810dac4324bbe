#pragma once
// The program's settings: the [CONFIG] switches and the service addresses of one
// environment section, from the local config.ini or the built-in text; the adviser
// choices read and written on every call; the bulk quote-testing state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/serviceaddresses.h"
#include "platform/datetime.h"
#include "platform/inifile.h"

namespace vx {

enum class TBulkQuoteCurrentStep {
    None,
    Opening,
    Opened,
    QuoteValidating,
    QuoteValidated,
    ProposalValidating,
    ProposalValidated,
    ApplicationValidating,
    ApplicationValidated,
    AcceptanceValidating,
    AcceptanceValidated,
    Submitting,
    Submitted,
    Error,
    Done,
    Closing,
    Closed
};
// The member name ("Error", "Done", ...).
std::string_view BulkQuoteCurrentStepName(TBulkQuoteCurrentStep step);

// The program's command-line arguments after the program name. By default those of
// the running process; the program block (or a test) may set them.
void SetProgramArguments(std::vector<std::string> args);
std::vector<std::string> ProgramArguments();

// The local configuration file: <application data>/config.ini.
std::string LocalConfigFileName();

class TConfigReader {
public:
    // Start-up: reads USECONFIG and ENVIRONMENT of the local file, then LoadINIParams.
    // Also resets the bulk quote-testing state. COUNTRY and ENVIRONMENT values of the
    // local file out of their range are logged as warnings.
    static void Initialize();
    // (Re)loads every [CONFIG] switch and the environment section in use.
    static void LoadINIParams();
    // The local file when forceLocalINIFile or UseLocalConfig, else the built-in text.
    static std::unique_ptr<TMemIniFile> CreateINIConfig(bool forceLocalINIFile);
    static std::unique_ptr<TMemIniFile> UpdateINISource();

    static bool UseLocalConfig();
    static std::string LocalConfigSection();
    static std::string URLConfigSection();
    static void SetURLConfigSection(std::string_view section);  // then LoadINIParams
    // The configuration panel's environment switch: writes ENVIRONMENT, selects its
    // section, reloads and re-applies the log switches. Refused (false) while the local
    // file decides the section.
    static bool SwitchEnvironment(int environment);

    // [CONFIG] switches.
    static bool IsDBTracingEnabled();
    static bool IsDBCacheEnabled();
    static bool ClearLogAtStartup();
    static bool EncryptedLogs();
    static bool GetCreateFormsDynamically();
    static void SetCreateFormsDynamically(bool value);
    static bool CreateDBComponentsDynamically();
    static bool DebugSubmit();
    static bool EarlyPDFCreate();
    static bool DeletedDBCacheOnStartup();
    static int GetDBCacheSize();  // bytes
    static bool IsLoggingEnabled();
    static bool IsFastTrackDisabled();
    static bool AppStatsEnabled();
    static std::string AppStatsURL();
    static bool AutoUpdateEnabled();
    static bool SaveAcceptancePDFToDisk();
    static bool DisableFastTrackCheck();
    static bool DeleteETA();
    static bool ShowCovid19NurseBookingMessage();
    static bool LockPremiumPayerToLifeAssured();
    // The address search's host and key (PLACESHOST, PLACESAPIKEY of [CONFIG], the
    // environment section's when present there); empty unless configured, the key never
    // built in.
    static std::string PlacesHost();
    static std::string PlacesAPIKey();

    // Service addresses of the section in use (built-in default when absent).
    static std::string ServiceAddress(TServiceAddress address);
    static std::string HTTPUploadURL() { return ServiceAddress(TServiceAddress::HTTPUploadURL); }
    static std::string AuthenticationRESTURL() { return ServiceAddress(TServiceAddress::AuthenticationRESTURL); }
    static std::string IDCheckURL() { return ServiceAddress(TServiceAddress::IDCheckURL); }
    static std::string VXPGetListEAppURL() { return ServiceAddress(TServiceAddress::VXPGetListEAppURL); }
    static std::string VXPEAppDownloadURL() { return ServiceAddress(TServiceAddress::VXPEAppDownloadURL); }
    static std::string NurseURL() { return ServiceAddress(TServiceAddress::NurseURL); }
    static std::string TeleURL() { return ServiceAddress(TServiceAddress::TeleURL); }
    static std::string TeleBookURL() { return ServiceAddress(TServiceAddress::TeleBookURL); }
    static std::string TeleCancelURL() { return ServiceAddress(TServiceAddress::TeleCancelURL); }
    static std::string HTTPFastTrackAppUploadURLREST() {
        return ServiceAddress(TServiceAddress::HTTPFastTrackAppUploadURLREST);
    }
    static std::string ETAURL() { return ServiceAddress(TServiceAddress::ETAURL); }
    static std::string DOCUploadURL() { return ServiceAddress(TServiceAddress::DOCUploadURL); }
    static std::string ETAFarolux() { return ServiceAddress(TServiceAddress::ETAFarolux); }
    static std::string ETASearchURL() { return ServiceAddress(TServiceAddress::ETASearchURL); }
    static std::string ETACancelURL() { return ServiceAddress(TServiceAddress::ETACancelURL); }
    static std::string AcceptanceFaroluxURL() { return ServiceAddress(TServiceAddress::AcceptanceFaroluxURL); }
    static std::string ASISAURL() { return ServiceAddress(TServiceAddress::ASISAURL); }
    static std::string ESignatureWeb() { return ServiceAddress(TServiceAddress::ESignatureWeb); }
    static std::string ESignatureRESTURL() { return ServiceAddress(TServiceAddress::ESignatureRESTURL); }
    static std::string AcceptQuoteURL() { return ServiceAddress(TServiceAddress::AcceptQuoteURL); }
    static std::string GetQuoteDetailsURL() { return ServiceAddress(TServiceAddress::GetQuoteDetailsURL); }
    static std::string PostQuoteDetailsURL() { return ServiceAddress(TServiceAddress::PostQuoteDetailsURL); }
    static std::string PutQuoteLifeDetailsURL() { return ServiceAddress(TServiceAddress::PutQuoteLifeDetailsURL); }
    static std::string PutQuoteJuristicDetailsURL() {
        return ServiceAddress(TServiceAddress::PutQuoteJuristicDetailsURL);
    }
    static std::string PostPolicyDetailsURL() { return ServiceAddress(TServiceAddress::PostPolicyDetailsURL); }
    static std::string GetDCFURL() { return ServiceAddress(TServiceAddress::GetDCFURL); }
    static std::string GetPDFDownloadURL() { return ServiceAddress(TServiceAddress::GetPDFDownloadURL); }
    static std::string PutPremiumPayerDetailsURL() {
        return ServiceAddress(TServiceAddress::PutPremiumPayerDetailsURL);
    }
    static std::string PostPremiumPayerDetailsURL() {
        return ServiceAddress(TServiceAddress::PostPremiumPayerDetailsURL);
    }
    static std::string PostPolicyCommDetailURL() { return ServiceAddress(TServiceAddress::PostPolicyCommDetailURL); }
    static std::string PutSubmitURL() { return ServiceAddress(TServiceAddress::PutSubmitURL); }
    static std::string PutBeneficiaryURL() { return ServiceAddress(TServiceAddress::PutBeneficiaryURL); }
    static std::string GetPolicyStatusURL() { return ServiceAddress(TServiceAddress::GetPolicyStatusURL); }
    static std::string FastTrackSumAtRiskorLOAURL() {
        return ServiceAddress(TServiceAddress::FastTrackSumAtRiskorLOAURL);
    }
    static std::string GetUSSDCheckURL() { return ServiceAddress(TServiceAddress::GetUSSDCheckURL); }
    static std::string GetVersionCheckURL() { return ServiceAddress(TServiceAddress::GetVersionCheckURL); }

    // Keys of the local file, read or written on every call. Setters write the file at
    // once and throw vx::Exception when it cannot be written.
    static int GetCountry();  // 0 South Africa, 1 Namibia
    static void SetCountry(int country);
    static int GetEnvironmentFromExternalConfig();  // 0 PROD, 1 PRE, 2 DEV
    static void SetEnvironmentFromExternalConfig(int environment);
    static void SetEnvironment(int environment);
    static bool GetLoadAllVXPs();
    static void SetLoadAllVXPs(bool loadAll);
    static bool UseExternalPDF();  // true when never chosen
    static void SetUseExternalPDF(bool useExternal);
    static bool GetMessageVisibilityHidden(std::string_view messageCode);
    static void SetMessageVisibilityHidden(std::string_view messageCode, bool hidden);
    static TDateTime RPAR2StartDate();

    // Rules on the adviser and the quote.
    static bool IsRARModeForced(bool isQuoteLocked, std::string_view userOptionUseVextorQuoteValue);
    static bool IsDemoUser(std::string_view preparedByName);
    static bool NeedRegistrationAuthentication(std::string_view preparedByName);
    static bool ShowEnvironmentLabels(std::string_view preparedByName);
    // The demo user's name: a setting of the program (not a config.ini key).
    static std::string DemoUserName();
    static void SetDemoUserName(std::string name);

    // Bulk quote testing.
    static bool IsBulkTesting();
    static void SetBulkTesting(bool value);
    static std::string BulkTestingFileName();
    static bool IsBulkQuoteActive();
    static void SetBulkQuoteActive(bool quoteActiveStatus, int bulkQuoteSeq);
    static int GetBulkQuoteCurrentSequenceNo();
    static void SetBulkQuoteCurrentStep(TBulkQuoteCurrentStep currentStep);
    static TBulkQuoteCurrentStep GetBulkQuoteCurrentStep();
};

// Copies the log switches from the configuration into the log (program start and
// after an environment switch).
void ApplyLogSwitchesFromConfig();

}  // namespace vx
