/*
 * Decides what the configuration callout and label show, and carries out what was chosen in the
 * callout. The rules work on plain arguments, while CurrentConfigurationLabel and
 * CurrentEndpointListText feed them from the static state of TConfigReader. ApplyConfigChoice is
 * the part that changes that state, and its order matters: the session is cleared first, the
 * environment and section are set before the reload, and the log switches are copied last.
 */
#include "app/mainwindow/core/configrules.h"

#include <cmath>
#include <cstdint>

#include "foundation/configreader.h"
#include "foundation/initialize.h"
#include "platform/textfmt.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {

namespace {

// Time values count days, so a difference times 24 x 60 x 60 x 1000 gives milliseconds.
constexpr double kMsPerDay = 86400000.0;

}  // namespace

int TClickBurst::Count(TDateTime now) {
    // For the first event the distance becomes 0, so it takes the counting branch and returns 1.
    if (count_ == 0) start_ = now;
    // Whole milliseconds, so that a fixed clock five seconds on is never "just under".
    const long long apart = std::llround(std::fabs(now - start_) * kMsPerDay);
    // The distance runs from the burst's first event, not from the previous one: events at 0, 3
    // and 6 seconds return 1, 2 and 1, the third being 6000 ms from the start. Because it is
    // absolute, a clock set back by 5 s or more also starts a new burst.
    if (apart < kClickBurstMs) {
        ++count_;
    } else {
        start_ = now;
        count_ = 1;
    }
    return count_;
}

bool ExtraConfigTriggerArmed(int localEnvironment, bool userCreatedConfig) {
    return localEnvironment == 0 && !userCreatedConfig;
}

bool ExtraConfigReached(int count) { return count >= kExtraConfigClicks; }

bool EndpointListReached(int count) { return count >= kEndpointListClicks; }

std::string EnvironmentSectionName(int environment) {
    switch (environment) {
        case 0: return "PROD";
        case 1: return "PRE";
        case 2: return "DEV";
        default: return {};
    }
}

bool EnvironmentRowShown(int localEnvironment, bool userCreatedConfig) {
    return localEnvironment > 0 && !userCreatedConfig;
}

TConfigLabel ConfigurationLabel(std::string_view section, bool userCreatedConfig, bool bulkTesting,
                                bool showEnvironmentLabels, std::string_view registeredAdviserName) {
    TConfigLabel label;
    // Compared without regard to case, while the text keeps the section's own spelling. An empty
    // or unknown section counts as non-production.
    const bool production = UpperCase(section) == "PROD";
    label.Visible = (!production || userCreatedConfig) && showEnvironmentLabels;
    label.Text = "Configuration: " + std::string(section);
    if (bulkTesting) label.Text += " [BULK TESTING] ";
    if (userCreatedConfig) label.Text += " (External)";
    // The notice stands in for a label that is suppressed outside production. It quotes
    // label.Text, so the text must be complete by here even when the label is not visible.
    label.NoticeDue = !production && !showEnvironmentLabels;
    if (label.NoticeDue)
        label.NoticeText = "Please note: Vextor is being run in non-production mode (" + label.Text +
                           ", User: " + std::string(registeredAdviserName) + "), with suppressed environment labels.";
    return label;
}

TConfigLabel CurrentConfigurationLabel(std::string_view registeredAdviserName) {
    return ConfigurationLabel(TConfigReader::URLConfigSection(), TConfigReader::UseLocalConfig(),
                              TConfigReader::IsBulkTesting(), TConfigReader::ShowEnvironmentLabels(registeredAdviserName),
                              registeredAdviserName);
}

std::string AddressWithoutCredentials(std::string_view address) {
    const std::size_t scheme = address.find("://");
    const std::size_t host = scheme == std::string_view::npos ? 0 : scheme + 3;
    // Ending the authority at the first of these characters keeps an '@' in a path or query from
    // being taken for the end of a sign-in.
    const std::size_t end = address.find_first_of("/?#", host);
    const std::string_view authority =
        address.substr(host, end == std::string_view::npos ? std::string_view::npos : end - host);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(address);
    return std::string(address.substr(0, host)) + std::string(address.substr(host + at + 1));
}

std::string EndpointListText(const std::vector<std::string>& addresses) {
    std::string text = kEndpointListHeading;
    for (const std::string& a : addresses) text += ", \r" + AddressWithoutCredentials(a);
    return text;
}

std::vector<std::string> CurrentEndpoints() {
    using C = TConfigReader;
    return {C::HTTPUploadURL(),        C::AuthenticationRESTURL(), C::IDCheckURL(),
            C::VXPGetListEAppURL(),    C::VXPEAppDownloadURL(),    C::NurseURL(),
            C::FastTrackSumAtRiskorLOAURL(), C::ETAURL(),           C::DOCUploadURL(),
            C::ETAFarolux(),           C::ETASearchURL(),          C::ETACancelURL(),
            C::AcceptanceFaroluxURL(), C::ESignatureWeb(),         C::ESignatureRESTURL(),
            C::PutBeneficiaryURL(),    C::FastTrackSumAtRiskorLOAURL()};
}

std::string CurrentEndpointListText() { return EndpointListText(CurrentEndpoints()); }

bool ApplyConfigChoice(const TConfigChoice& choice, const std::function<void()>& configurationReloaded) {
    // Any change of configuration asks for a new sign-in.
    ClearSessionCredentials();
    // A negative country leaves the stored one as it is, and ApplyCountry is then not called
    // either.
    if (choice.Country >= 0) {
        TConfigReader::SetCountry(choice.Country);
        ApplyCountry(static_cast<std::uint8_t>(TConfigReader::GetCountry()));
    }
    // The desktop always opens documents in the external viewer.
    TConfigReader::SetUseExternalPDF(true);
    TConfigReader::SetLoadAllVXPs(choice.LoadAllVXPs);
    const std::string section = EnvironmentSectionName(choice.Environment);
    // A choice of -1, or any number outside 0 to 2, has no section. The settings written above
    // stay in force although false is returned.
    if (TConfigReader::UseLocalConfig() || section.empty()) return false;
    TConfigReader::SetEnvironmentFromExternalConfig(choice.Environment);
    // Selected before LoadINIParams, so that the keys are read again with the new section in
    // force.
    TConfigReader::SetURLConfigSection(section);
    TConfigReader::LoadINIParams();
    if (configurationReloaded) configurationReloaded();
    // Has to follow the reload, because the switches are copied from the configuration just read.
    ApplyLogSwitchesFromConfig();
    return true;
}

}  // namespace vx::mainwindow
