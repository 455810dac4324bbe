#pragma once
// The mail hand-off: the program never sends mail itself. It writes a mail
// description (an INI file of its own in the temporary folder, mode 0600, the body
// Base64-encoded so that its line breaks survive) and starts the mail utility with
// that file as its only argument. And the device-information text support mails carry.
#include <functional>
#include <string>
#include <vector>

namespace vx {

// What the desktop knows and the core does not: the registered adviser and the screen.
struct TDeviceInfoContext {
    std::string HouseCode, UserCode, RegisteredUser;
    std::string ScreenPhysical, ScreenLogical;
    double ScreenWidth = 0, ScreenHeight = 0, Scale = 0;
};
void SetDeviceInfoContext(const TDeviceInfoContext& context);

class TSendNativeEmail {
public:
    // Hands one mail to the mail utility; a missing mail client or utility is logged
    // and the mail is not handed off. Returns the description file written, or empty.
    static std::string SendNativeEmail(const std::string& Recipient, const std::string& Subject,
                                       const std::string& Content, const std::vector<std::string>& Attachment);

    // The desktop's default handler of mailto: addresses (xdg-mime); empty when none.
    static std::string DefaultMailClient();
    // Writes the description into folder under a new name; empty on failure.
    static std::string WriteMailDescription(const std::string& folder, bool outlookDetected,
                                            const std::string& Recipient, const std::string& Subject,
                                            const std::string& Content, const std::vector<std::string>& Attachment);

    // Tests stand in for the desktop: the query of the default client and the path of
    // the utility (default: VOutlookEMailer beside the running program).
    static void SetDefaultClientQuery(std::function<std::string()> query);
    static void SetMailUtilityPath(std::string path);
    static std::string MailUtilityPath();
};

class TEmailDeviceInfoMessage {
public:
    static std::string DeviceInfoMessage();
    // device_info.txt in the XML folder (an old one deleted first); returns its path.
    static std::string BuildEMailBodyFile();
};

}  // namespace vx
