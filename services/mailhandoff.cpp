/*
 * Hands a composed mail to a separate utility program and builds the device text for support
 * mails. A send asks for the desktop's mail client, checks that the utility can be executed,
 * writes the mail as an INI file and starts the utility with that path; a failed check or write
 * ends it early with an empty result. The client query, the utility path and the device context
 * are process-wide values under one mutex. The device text joins that context with data from the
 * system, the settings and a version file.
 */
#include "services/mailhandoff.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "platform/textfmt.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

// Guards the three values below. It is not recursive, so code holding it must not call another
// function here that locks it.
std::mutex gMutex;
std::function<std::string()> gQuery;
std::string gUtilityPath;
TDeviceInfoContext gContext;

// Returns an empty string when the file cannot be opened or has no such line, because the read
// loop then leaves pretty untouched.
std::string OsRelease() {
    std::ifstream in("/etc/os-release");
    std::string line, pretty;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=", so only the value remains.
        pretty = line.substr(12);
        // Drops the surrounding quotes. The size test keeps size() - 2 from wrapping round on a
        // value of one character.
        if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'')) pretty = pretty.substr(1, pretty.size() - 2);
    }
    return pretty;
}

}  // namespace

void SetDeviceInfoContext(const TDeviceInfoContext& context) {
    std::lock_guard<std::mutex> g(gMutex);
    gContext = context;
}

void TSendNativeEmail::SetDefaultClientQuery(std::function<std::string()> query) {
    std::lock_guard<std::mutex> g(gMutex);
    gQuery = std::move(query);
}

void TSendNativeEmail::SetMailUtilityPath(std::string path) {
    std::lock_guard<std::mutex> g(gMutex);
    gUtilityPath = std::move(path);
}

std::string TSendNativeEmail::MailUtilityPath() {
    std::lock_guard<std::mutex> g(gMutex);
    // A path that was set wins; setting an empty one brings back the default beside the program.
    if (!gUtilityPath.empty()) return gUtilityPath;
    return RunningProgramFolder() + "/VOutlookEMailer";
}

std::string TSendNativeEmail::DefaultMailClient() {
    std::function<std::string()> query;
    {
        std::lock_guard<std::mutex> g(gMutex);
        // Copied so that the query runs after the lock is released; a query that called back into
        // this class would otherwise deadlock.
        query = gQuery;
    }
    // A query that was set replaces xdg-mime completely, even when its answer is empty.
    if (query) return Trim(query());
    TProcessOptions o;
    o.Argv = {"xdg-mime", "query", "default", "x-scheme-handler/mailto"};
    o.SearchPath = true;
    o.CaptureOutput = true;
    // A desktop tool that hangs holds the send for 5 seconds at most; a failed run then counts as
    // no mail client.
    o.TimeoutMs = 5000;
    const TProcessResult r = RunProcess(o);
    return r.Succeeded() ? Trim(r.Output) : std::string();
}

std::string TSendNativeEmail::WriteMailDescription(const std::string& folder, bool outlookDetected,
                                                   const std::string& Recipient, const std::string& Subject,
                                                   const std::string& Content,
                                                   const std::vector<std::string>& Attachment) {
    TMemIniFile ini;
    ini.WriteString("MAIL", "OUTLOOKDETECTED", outlookDetected ? "1" : "0");
    ini.WriteString("MAIL", "TO", Recipient);
    ini.WriteString("MAIL", "SUBJECT", Subject);
    // The body keeps its line breaks and blanks only encoded: values are one line each.
    ini.WriteString("MAIL", "BODYENCODING", "BASE64");
    ini.WriteString("BODY", "BODY0", EncodeBase64(Content));
    // Keys are numbered from 0 in the order given: two attachments become ATTACHMENT0 and
    // ATTACHMENT1.
    for (std::size_t i = 0; i < Attachment.size(); ++i) {
        const std::string key = "ATTACHMENT" + std::to_string(i);
        LogMessage(key + "=" + Attachment[i]);
        ini.WriteString("ATTACHMENTS", key, Attachment[i]);
    }
    // Named by the time as before, made unique by a random part; created 0600.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(ClockNow(), y, mo, d, h, mi, s, ms);
    // The numbers are not padded: 9:05:07.045 gives 95745-XXXXXX.INI. Different times can
    // therefore give the same digits, and the random part keeps the names apart.
    std::string pattern = (fs::path(folder) / (Format("%d%d%d%d", {static_cast<long long>(h), static_cast<long long>(mi),
                                                                   static_cast<long long>(s), static_cast<long long>(ms)}) +
                                               "-XXXXXX.INI"))
                              .string();
    // The 4 is the length of ".INI", which mkstemps leaves alone while it replaces the six X
    // characters before it. It does so in place, so pattern holds the real path afterwards.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) {
        LogMessage("The mail description cannot be written in " + folder + ": " + SystemErrorText(errno));
        return {};
    }
    const std::string text = ini.GetText();
    std::size_t done = 0;
    // write may take only part of the data, so the loop continues from done until all of it is out
    // or a call fails.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    // A partial description is removed, so the utility is never started with a truncated mail.
    if (done != text.size()) {
        std::error_code ec;
        fs::remove(pattern, ec);
        LogMessage("The mail description cannot be written: " + pattern);
        return {};
    }
    return pattern;
}

std::string TSendNativeEmail::SendNativeEmail(const std::string& Recipient, const std::string& Subject,
                                              const std::string& Content,
                                              const std::vector<std::string>& Attachment) {
    const std::string client = DefaultMailClient();
    LogMessage("ProviderName: " + client);
    if (client.empty()) {
        LogMessage("Cannot send mail using an external mail client as no MAPI compatible mail clients was detected. "
                   "(HandleMAPI)");
        return {};
    }
    const std::string utility = MailUtilityPath();
    // Checked before the description is written, so a missing utility leaves no file behind in the
    // temporary folder.
    if (access(utility.c_str(), X_OK) != 0) {
        LogMessage("The mail utility cannot be started: " + utility + " (" + SystemErrorText(errno) + ")");
        return {};
    }
    // Letter case is ignored: a handler called Outlook.desktop sets OUTLOOKDETECTED to 1.
    const bool outlook = UpperCase(client).find("OUTLOOK") != std::string::npos;
    const std::string file = WriteMailDescription(Folders().sTempPath, outlook, Recipient, Subject, Content, Attachment);
    if (file.empty()) return {};
    TProcessOptions o;
    o.Argv = {utility, file};
    // The utility runs on after this call returns and may still be reading the file, so the file
    // is not deleted here.
    o.Wait = false;
    // In a group of its own the utility does not receive signals sent to this program's group,
    // such as Ctrl+C in a terminal.
    o.NewProcessGroup = true;
    const TProcessResult r = RunProcess(o);
    // A failed start is only logged; the path is still returned, since it names the description
    // written and not a mail delivered.
    if (!r.Started) LogMessage("The mail utility cannot be started: " + utility + " (" + r.ErrorText + ")");
    return file;
}

std::string TEmailDeviceInfoMessage::DeviceInfoMessage() {
    TDeviceInfoContext c;
    {
        // Works on a copy, so the lock is not held during the file reads below.
        std::lock_guard<std::mutex> g(gMutex);
        c = gContext;
    }
    // Zeroed first, so the fields read as empty strings if uname fails.
    utsname u{};
    uname(&u);
    std::string derozi;
    {
        TMemIniFile ini((fs::path(Folders().sDBPath) / "dbrunver.ini").string());
        // A missing file, section or key gives the empty default, and the version line then ends
        // after its label.
        derozi = Trim(ini.ReadString("DBVER", "derozi.db3", ""));
    }
    const std::string os = Trim(OsRelease() + " (" + u.sysname + " " + u.release + " " + u.version + ")");
    const std::vector<std::string> lines = {
        "Your information:",
        "Please note that the following information will help us in assisting you. It is thus important not to "
        "delete it:",
        "House code (if applicable): " + c.HouseCode,
        "Intermediary code: " + c.UserCode,
        "",
        "",
        "Device information:",
        "OS: " + os,
        std::string("Platform: ") + u.sysname,
        std::string("Architecture: ") + u.machine + "/" + (sizeof(void*) == 8 ? "64-bit" : "32-bit"),
        "Device: Desktop",
        "ScreenPhis: " + c.ScreenPhysical,
        "ScreenLogic: " + c.ScreenLogical,
        "ScreenWidth: " + FloatToStr(c.ScreenWidth),
        "ScreenHeigth: " + FloatToStr(c.ScreenHeight),
        "Scale: " + FloatToStr(c.Scale),
        "App version: " + ProgramSettings().ApplicationSettings.Settings.Version,
        "Date time: " + DateTimeToStr(ClockNow()),
        "Registered user: " + c.RegisteredUser,
        "DERozi version: " + derozi,
    };
    std::string text;
    // Each line ends in CR LF, the last one included.
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

std::string TEmailDeviceInfoMessage::BuildEMailBodyFile() {
    const std::string path = (fs::path(Folders().sXMLPath) / "device_info.txt").string();
    std::error_code ec;
    // The error code version does not throw when there is no old file to remove.
    fs::remove(path, ec);
    LogMessage("Writing attachment to: " + path);
    std::ofstream(path, std::ios::binary) << DeviceInfoMessage();
    return path;
}

}  // namespace vx
