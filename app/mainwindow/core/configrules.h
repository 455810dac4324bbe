#pragma once
// The rules behind the configuration callout and the configuration label: the two hidden
// click triggers, the environment sections, the label's text and notice, the endpoint
// list, and what closing the callout writes and reloads.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace vx::mainwindow {

inline constexpr const char* kExtraConfigRefused =
    "Extra configuration options cannot be displayed (external CONFIG.INI has been created by user)";
inline constexpr const char* kExtraConfigContext = "extra configuration options";
inline constexpr const char* kEndpointListHeading = "Current configuration endpoints:\r";

// Events that fall less than this far from the first event of a burst count together.
inline constexpr int kClickBurstMs = 5000;
// The title's burst opens the access-code overlay from this count on.
inline constexpr int kExtraConfigClicks = 3;
// The label's burst shows the endpoint list from this count on.
inline constexpr int kEndpointListClicks = 15;

// A run of click events: a counter and the time its burst started.
class TClickBurst {
public:
    // Counts the event at now and returns the count: an event 5 s or more from the
    // burst's start starts a new burst at 1. The count is never reset otherwise, so
    // every further event of a burst past a trigger's count fires it again.
    int Count(TDateTime now);
    int Clicks() const { return count_; }
    TDateTime TimeStart() const { return start_; }

private:
    int count_ = 0;
    TDateTime start_ = 0;
};

// Whether the title's clicks count at all: only on production with no user-created
// configuration.
bool ExtraConfigTriggerArmed(int localEnvironment, bool userCreatedConfig);
bool ExtraConfigReached(int count);
bool EndpointListReached(int count);

// "PROD", "PRE" and "DEV" for 0, 1 and 2; empty for any other number.
std::string EnvironmentSectionName(int environment);
// The environment row of the callout shows itself for a non-production local
// environment with no user-created configuration.
bool EnvironmentRowShown(int localEnvironment, bool userCreatedConfig);

// The configuration label and its once-only non-production notice.
struct TConfigLabel {
    bool Visible = false;
    std::string Text;
    bool NoticeDue = false;   // the notice is to be shown, unless it was shown before
    std::string NoticeText;
};
TConfigLabel ConfigurationLabel(std::string_view section, bool userCreatedConfig, bool bulkTesting,
                                bool showEnvironmentLabels, std::string_view registeredAdviserName);
// The same from the configuration in force.
TConfigLabel CurrentConfigurationLabel(std::string_view registeredAdviserName);

// An address with any "user:password@" before its host taken out.
std::string AddressWithoutCredentials(std::string_view address);
// The heading followed by ", " + "\r" + address for each, credentials taken out.
std::string EndpointListText(const std::vector<std::string>& addresses);
// The endpoint list of the section in use, in its fixed order.
std::vector<std::string> CurrentEndpoints();
std::string CurrentEndpointListText();

// What the adviser left in the callout; -1 where nothing is chosen.
struct TConfigChoice {
    int Country = -1;
    bool LoadAllVXPs = false;
    int Environment = -1;
};

// Closing the callout: the session is cleared (the adviser signs in again); the country
// is written and made current; EXTERNALPDF is written True; LOADALLVXPS is written; and,
// with no user-created configuration and an environment chosen, ENVIRONMENT is written,
// its section selected, every key read again, configurationReloaded run and the log's
// switches copied again. Returns whether the configuration was reloaded. Throws
// vx::Exception when config.ini cannot be written; what went before stays done.
bool ApplyConfigChoice(const TConfigChoice& choice, const std::function<void()>& configurationReloaded);

}  // namespace vx::mainwindow
