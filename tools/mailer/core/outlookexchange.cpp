/*
 * Runs one mail job from start to end: FormCreate decides which sender to use, SendMailFromINI
 * reads the description file and calls that sender, and FormDestroy deletes the file. FormCreate
 * has to run before SendMailFromINI, because it sets bOutlookDetected and FRedemptionActive, on
 * which the choice depends. The draft sender is used only when both are true, otherwise the
 * compose sender. Progress goes to the mail log, and failure codes also reach the user through the
 * showError callback.
 */
#include "tools/mailer/core/outlookexchange.h"

#include <cerrno>
#include <unistd.h>

#include <cstdio>

#include "foundation/directories.h"
#include "platform/inifile.h"
#include "platform/process.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"
#include "tools/mailer/core/mailtext.h"

namespace vx::mailer {

namespace {

const std::string kRule(66, '-');

// The description file read whole in the encoding its byte-order mark names (UTF-8
// without one, Windows-1252 when the bytes are not UTF-8); missing, or anything but a
// regular file (a FIFO would never end), reads as empty.
TMemIniFile ReadDescription(const std::string& fileName) {
    // When the file cannot be read the INI stays empty, so later reads return their defaults
    // instead of failing.
    TMemIniFile ini;
    std::string bytes;
    if (!fileName.empty() && ReadRegularFileBytes(fileName, bytes)) ini.SetText(TextBytesToUtf8(bytes));
    ini.SetFileName(fileName);
    return ini;
}

}  // namespace

TOutlookExchange::TOutlookExchange(std::vector<std::string> params, TMailLog& log, TMailSenders& senders,
                                   std::string version)
    : params_(std::move(params)), log_(log), senders_(senders), version_(std::move(version)) {}

// Code 2 ends in "#2 (General MAPI failure)". kDraftFailed has no text in the table and ends in
// "#110 (Unknown Error Code: 110)".
std::string TOutlookExchange::ErrorBoxText(int code) {
    return Format("An error occured while trying to open/use the default email software. #%d (%s)",
                  {code, MAPIErrorText(static_cast<std::uint32_t>(code))});
}

// FormCreate only tests whether this file exists and names it in the log.
std::string TOutlookExchange::RedemptionDLLPath() { return PathJoin(RunningProgramFolder(), "Redemption64.dll"); }

// Reads the description file anew on each call and keeps the answer for SendMailFromINI. A missing
// file or key gives false, which leads to the compose path.
bool TOutlookExchange::ReadOutlookDetected() {
    bOutlookDetected = ReadDescription(FileName()).ReadBool("MAIL", "OUTLOOKDETECTED", false);
    return bOutlookDetected;
}

void TOutlookExchange::FormCreate() {
    log_.WriteLog(kRule);
    log_.WriteLog("VOutlookEmailer V" + version_);
    log_.WriteLog("64bit edition");
    // The current description is passed as the file to keep, so it survives even when it is older
    // than the age limit and can still be sent.
    const int stale = RemoveStaleMailFiles(senders_.Settings().DraftFolder, FileName(), senders_.Settings().StaleFileAge);
    if (stale > 0) log_.WriteLog(Format("Removed %d mail files that earlier runs left behind.", {stale}));
    FRedemptionActive = false;
    if (ReadOutlookDetected()) {
        log_.WriteLog("Outlook detected: True");
        // Whether the draft path is active depends on the configured program alone. If that cannot
        // be found, the flag stays false and the mail goes to the compose sender; the library path
        // below only shapes the log entries.
        FRedemptionActive = senders_.DraftSenderAvailable();
        if (!FRedemptionActive) {
            // No library is ever registered at run time here: the draft command is
            // configured, not installed by this program.
            const std::string dll = RedemptionDLLPath();
            log_.WriteLog(Format("Need to register: %s", {dll}));
            if (!IsRegularFile(dll))
                log_.WriteLog(Format("RedemptionDLLName file not found: %s", {dll}));
            else
                log_.WriteLog(Format("Registration failed for: %s", {dll}));
        }
        if (FRedemptionActive) log_.WriteLog("Redemption is active!");
    }
}

// Sends nothing itself: it logs, and its result tells whether there is a parameter to work with.
bool TOutlookExchange::StartMailTask() {
    if (params_.empty()) {
        log_.WriteLog("ERR: No parameters specified!");
        return false;
    }
    log_.WriteLog("Email thread has been started...");
    return true;
}

// showError is called for failure codes the senders return. A missing description file and a
// caught exception are only logged.
void TOutlookExchange::SendMailFromINI(const std::function<void(const std::string&)>& showError) {
    const std::string file = FileName();
    if (!IsRegularFile(file)) {
        log_.WriteLog(Format("File could not be found: %s", {file}));
        return;
    }
    log_.WriteLog("Going to send data contained in: " + file);
    const TMemIniFile ini = ReadDescription(file);
    log_.WriteLog(IniLogText(ini));
    // The Outlook flag comes from the description and the other from the program's configuration;
    // both must hold for the draft path.
    if (FRedemptionActive && bOutlookDetected) {
        log_.WriteLog("Using redemption to send email...");
        // The draft sender turns failures inside its own try block into kDraftFailed; this handler
        // covers what is thrown before that block.
        try {
            // A draft that could not be handed over would leave the user without any
            // sign of the mail: it is shown like a failed compose.
            if (senders_.SendMailUsingRedemption(ini) == kDraftFailed) showError(ErrorBoxText(kDraftFailed));
        } catch (const std::exception& e) {
            log_.WriteLog(std::string("Exception(SendMailUsingRedemption) ") + e.what());
        }
    } else {
        log_.WriteLog("Sending email using MAPI...");
        try {
            const int result = senders_.SendMailUsingMAPI(ini);
            // 0 is success and 1 a cancel by the user, so neither shows a message, while 2, 11 and
            // 12 do. Through the unsigned cast a negative code would count as a large one and be
            // shown too.
            if (static_cast<std::uint32_t>(result) > 1) showError(ErrorBoxText(result));
        } catch (const std::exception& e) {
            log_.WriteLog(std::string("Exception(SendMailUsingMAPI) ") + e.what());
        }
    }
}

void TOutlookExchange::OnMailDone() { log_.WriteLog("WM_EMAIL_DONE received...closing app."); }

// Has to come after sending, since the description is deleted whatever the result was; a failed
// mail cannot be sent again from it.
void TOutlookExchange::FormDestroy() {
    const std::string file = FileName();
    log_.WriteLog("Now deleting mail file..." + file);
    // errno is read while the log text is being built, before WriteLog runs and could change it. A
    // file that is already gone is logged as #2 on Linux.
    if (::unlink(file.c_str()) == 0)
        log_.WriteLog("  File deleted OK");
    else
        log_.WriteLog(Format("   ERR: deleting file. #%d", {errno}));
    log_.WriteLog("Application ended.");
    log_.WriteLog(kRule);
}

}  // namespace vx::mailer
