#pragma once
// The two ways the mail utility puts a described mail into the user's mail client.
//  - Compose (in place of Simple MAPI with its compose dialog): xdg-email opens the
//    client's compose window prefilled; the user sends it.
//  - Draft (in place of the Outlook Redemption library): a MIME message of our own,
//    written as a private file and handed to the open-draft command (xdg-open by
//    default), which opens it in the client for the user to send; or, when the
//    settings ask for it, piped to a sendmail-compatible program that sends it.
// Both keep the result codes, log texts and error texts of the Simple MAPI and
// Redemption senders.
#include <chrono>
#include <string>

#include "platform/inifile.h"
#include "tools/mailer/core/maillog.h"

namespace vx::mailer {

// [MAILER] in config.ini of the program-data folder.
struct TMailerSettings {
    std::string ComposeCommand = "xdg-email";   // COMPOSECOMMAND
    std::string DraftCommand = "xdg-open";      // DRAFTCOMMAND: given the draft file's path
    bool SendDirect = false;                    // SENDDIRECT=1: send drafts through sendmail
    std::string SendmailCommand = "sendmail";   // SENDMAILCOMMAND: run with -t -i
    std::string DraftFolder;                    // where draft files are written (the tmp folder)
    // Descriptions and drafts older than this in the draft folder were left by runs
    // that were killed (or by mail clients long done with them).
    std::chrono::seconds StaleFileAge{std::chrono::hours(24)};
};
TMailerSettings ReadMailerSettings(const std::string& configFile, const std::string& draftFolder);

// Removes from the folder the mail descriptions ("<digits>-XXXXXX.INI") and drafts
// ("VextorMail-XXXXXX.eml") last changed longer than maxAge ago: regular files of
// this user only, never the file keep. Returns how many went.
int RemoveStaleMailFiles(const std::string& folder, const std::string& keep, std::chrono::seconds maxAge);

// Result of the draft sender when anything inside it failed.
inline constexpr int kDraftFailed = 110;

class TMailSenders {
public:
    TMailSenders(TMailLog& log, TMailerSettings settings);

    // Compose path: the Simple MAPI result code (0 success, 2 the client could not be
    // reached, 11/12 an attachment the client could not find or open).
    int SendMailUsingMAPI(const TMemIniFile& ini);
    // Draft path: 0, or 110 when anything failed (the reason is logged).
    int SendMailUsingRedemption(const TMemIniFile& ini);

    // In place of "the Redemption library is registered": the draft command (or, when
    // sending directly, the sendmail program) can be started.
    bool DraftSenderAvailable() const;

    // The path of the last draft written (empty before).
    const std::string& LastDraftFile() const { return lastDraft_; }
    const TMailerSettings& Settings() const { return settings_; }

    // The compose tool's exit code (or a failed start) as a Simple MAPI result code.
    static int ComposeResultCode(bool started, bool exited, int exitCode);

private:
    TMailLog& log_;
    TMailerSettings settings_;
    std::string lastDraft_;
};

}  // namespace vx::mailer
