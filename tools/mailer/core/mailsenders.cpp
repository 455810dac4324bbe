/*
 * Turns a mail description, held as an INI, into a call of an outside program: a compose tool that
 * takes the mail as arguments, or a draft opener or sendmail-compatible program that takes it as a
 * MIME message. Both senders read the recipient, subject, body and attachments, skip attachments
 * that are not regular files and drop a recipient that RecipientAllowed refuses. They log their
 * steps and return a result code. A draft file is not deleted after the hand-over, since the
 * client may still be reading it; RemoveStaleMailFiles clears it once it is old enough.
 */
#include "tools/mailer/core/mailsenders.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "foundation/directories.h"
#include "platform/process.h"
#include "platform/textfmt.h"
#include "tools/mailer/core/mailtext.h"
#include "tools/mailer/core/mimemessage.h"

namespace vx::mailer {

namespace {

std::string LastPathElement(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The dot is searched in the last path element only, so "/a.b/logo" has no extension, while
// "logo.tar.gz" gives "gz".
std::string ExtensionWithoutDot(const std::string& path) {
    const std::string name = LastPathElement(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Creates a new private file (0600) with a unique name and writes the bytes.
std::string WritePrivateFile(const std::string& folder, const std::string& bytes) {
    // The 4 passed to mkostemps is the length of ".eml". The six X before that suffix are replaced
    // in the string's own buffer, so name holds the real path afterwards.
    std::string name = PathJoin(folder, "VextorMail-XXXXXX.eml");
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot create a draft file in " + folder + ": " + SystemErrorText(errno));
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the rest goes out from offset done until nothing
    // is left.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            // errno is kept first because close and unlink can overwrite it before the message is
            // built.
            const int err = errno;
            ::close(fd);
            ::unlink(name.c_str());
            throw std::runtime_error("cannot write the draft file: " + SystemErrorText(err));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) throw std::runtime_error("cannot write the draft file: " + SystemErrorText(errno));
    return name;
}

// Matches the six letters or digits that mkostemps puts in place of XXXXXX.
bool IsMkstempsPart(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// A name the mail hand-off gives its descriptions, or the draft sender its drafts.
bool IsMailWorkFileName(std::string_view name) {
    constexpr std::string_view kDraft = "VextorMail-", kDraftEnd = ".eml", kIniEnd = ".INI";
    // A draft name has exactly 11 + 6 + 4 = 21 characters. The length is tested first so that the
    // offset of the ending cannot wrap below zero.
    if (name.size() == kDraft.size() + 6 + kDraftEnd.size() && name.substr(0, kDraft.size()) == kDraft &&
        name.substr(name.size() - kDraftEnd.size()) == kDraftEnd)
        return IsMkstempsPart(name.substr(kDraft.size(), 6));
    // The shortest description name has one digit, the dash, six characters and ".INI", 12 in all.
    if (name.size() < 1 + 1 + 6 + kIniEnd.size() || name.substr(name.size() - kIniEnd.size()) != kIniEnd) return false;
    // For "12-AbC123.INI", 13 characters long, dash is 13 - 4 - 7 = 2, and the characters before
    // index 2 must be digits.
    const std::size_t dash = name.size() - kIniEnd.size() - 7;
    if (name[dash] != '-' || !IsMkstempsPart(name.substr(dash + 1, 6))) return false;
    for (std::size_t i = 0; i < dash; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// Output that is blank after trimming makes no log entry.
void LogOutput(TMailLog& log, const std::string& program, const std::string& output) {
    const std::string t = Trim(output);
    if (!t.empty()) log.WriteLog(program + ": " + t);
}

}  // namespace

// A key that is missing or empty leaves the default of TMailerSettings in place, so an empty
// COMPOSECOMMAND still means xdg-email. StaleFileAge is not read from the file and keeps its 24
// hours.
TMailerSettings ReadMailerSettings(const std::string& configFile, const std::string& draftFolder) {
    TMailerSettings s;
    s.DraftFolder = draftFolder;
    const TMemIniFile ini(configFile);
    auto text = [&](const char* key, std::string& value) {
        const std::string v = ini.ReadString("MAILER", key, "");
        if (!v.empty()) value = v;
    };
    text("COMPOSECOMMAND", s.ComposeCommand);
    text("DRAFTCOMMAND", s.DraftCommand);
    text("SENDMAILCOMMAND", s.SendmailCommand);
    s.SendDirect = ini.ReadBool("MAILER", "SENDDIRECT", false);
    return s;
}

// Touches only names that IsMailWorkFileName accepts, so other files in a shared folder stay. An
// empty folder name or one that cannot be opened gives 0; a file that cannot be deleted is not
// counted and does not stop the scan.
int RemoveStaleMailFiles(const std::string& folder, const std::string& keep, std::chrono::seconds maxAge) {
    if (folder.empty()) return 0;
    struct stat kept {};
    // The file to keep is recognised by device and inode, not by its path, so a relative path or
    // one through a symbolic link still matches its directory entry.
    const bool haveKeep = !keep.empty() && ::stat(keep.c_str(), &kept) == 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (!IsMailWorkFileName(e->d_name)) continue;
        const std::string path = PathJoin(folder, e->d_name);
        struct stat st {};
        // lstat does not follow symbolic links, so a link with a matching name fails the
        // regular-file test and is left in place.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
        if (haveKeep && st.st_dev == kept.st_dev && st.st_ino == kept.st_ino) continue;
        const auto changed = std::chrono::system_clock::from_time_t(st.st_mtime);
        // A change time in the future gives a negative age, which keeps the file as long as maxAge
        // is not negative.
        if (now - changed < maxAge) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

// The log is held by reference and must outlive this object; the settings are its own.
TMailSenders::TMailSenders(TMailLog& log, TMailerSettings settings) : log_(log), settings_(std::move(settings)) {}

// Checks the one program SendMailUsingRedemption will run under the same SendDirect setting, so
// the two must choose alike.
bool TMailSenders::DraftSenderAvailable() const {
    return FindProgram(settings_.SendDirect ? settings_.SendmailCommand : settings_.DraftCommand);
}

// A tool that did not start or was ended by a signal has no usable exit code and counts as 2.
// Otherwise exit code 5 gives 12, and a code without a case of its own, such as 4, gives 2.
int TMailSenders::ComposeResultCode(bool started, bool exited, int exitCode) {
    if (!started || !exited) return 2;
    switch (exitCode) {
        case 0: return 0;
        case 2: return 11;  // a file the tool was given does not exist
        case 5: return 12;  // no permission for an action, e.g. reading an attachment
        default: return 2;  // 1 syntax, 3 no tool to compose with, 4 the client failed
    }
}

// Passes the mail to the compose tool as arguments. The result starts as 2 and stays so when the
// tool is not found; otherwise ComposeResultCode sets it from how the process ended. Exceptions
// are not caught here but in SendMailFromINI.
int TMailSenders::SendMailUsingMAPI(const TMemIniFile& ini) {
    log_.WriteLog("Going to send mail using MAPI...");
    int result = 2;
    std::string compose;
    if (!FindProgram(settings_.ComposeCommand, &compose)) {
        log_.WriteLog("MAPI login failed.");
    } else {
        log_.WriteLog("Logged in to MAPI succesfully...");
        log_.WriteLog("Building email...");
        const std::string to = ini.ReadString("MAIL", "TO", "");
        const bool hasSubject = ini.SectionExists("MAIL");
        const std::string subject = hasSubject ? ini.ReadString("MAIL", "SUBJECT", "") : std::string();
        const std::string body = JoinBody(ReadBodyValues(ini));
        std::vector<std::string> files;
        for (const auto& a : ReadAttachments(ini)) {
            // A missing attachment is logged and left out, and the mail is still composed with the
            // others.
            if (IsRegularFile(a))
                files.push_back(a);
            else
                log_.WriteLog("Attachment not found:" + a);
        }
        log_.WriteLog(Format("Attachment count=%d", {static_cast<int>(files.size())}));
        log_.WriteLog("Sending email using Simple MAPI...");

        TProcessOptions o;
        o.Argv = {compose, "--utf8"};
        if (!subject.empty()) o.Argv.insert(o.Argv.end(), {"--subject", subject});
        // JoinBody ends lines with LF CR, which is turned into plain line feeds for the argument.
        // An empty body or subject leaves out its option altogether.
        const std::string lines = BodyWithLineFeeds(body);
        if (!lines.empty()) o.Argv.insert(o.Argv.end(), {"--body", lines});
        for (const auto& f : files) o.Argv.insert(o.Argv.end(), {"--attach", f});
        // The recipient goes last, as the argument without an option. A refused one is logged and
        // the compose window opens without it; an empty one is skipped silently.
        if (RecipientAllowed(to))
            o.Argv.push_back(to);
        else if (!to.empty())
            log_.WriteLog("Recipient refused: " + to);
        o.CaptureOutput = true;
        const TProcessResult r = RunProcess(o);
        if (!r.Started) log_.WriteLog(compose + ": " + r.ErrorText);
        LogOutput(log_, LastPathElement(compose), r.Output);
        result = ComposeResultCode(r.Started, r.Exited, r.ExitCode);
        log_.WriteLog(Format("MapiSendMail result=#%d (%s)", {result, MAPIErrorText(static_cast<std::uint32_t>(result))}));
        log_.WriteLog("Logging out of MAPI system.");
    }
    log_.WriteLog(
        Format("SendMailUsingMAPI2 final result=#%d (%s)", {result, MAPIErrorText(static_cast<std::uint32_t>(result))}));
    return result;
}

// Builds a TMimeMessage and hands it over in one of two ways. Failures inside the try block are
// thrown as exceptions, so that one handler logs the reason and returns kDraftFailed.
int TMailSenders::SendMailUsingRedemption(const TMemIniFile& ini) {
    const bool html = ini.ReadBool("MAIL", "ISHTML", false);
    log_.WriteLog(html ? "Is HTML: True" : "Is HTML: False");
    int result = 0;
    try {
        TMimeMessage m;
        m.Html = html;
        m.To = Trim(ini.ReadString("MAIL", "TO", ""));
        // A refused recipient is cleared, not treated as a failure: BuildMimeMessage then writes
        // no To header.
        if (!m.To.empty() && !RecipientAllowed(m.To)) {
            log_.WriteLog("Recipient refused: " + m.To);
            m.To.clear();
        }
        m.HasSubject = ini.SectionExists("MAIL");
        if (m.HasSubject) m.Subject = Trim(ini.ReadString("MAIL", "SUBJECT", ""));
        // Body values are text, also one that happens to name a file.
        m.Body = JoinBody(ReadBodyValues(ini));
        if (html) log_.WriteLog("Setting up as HTML email...");

        int count = 0;
        for (const auto& a : ReadAttachments(ini)) {
            if (!IsRegularFile(a)) {
                log_.WriteLog("Attachment not found:" + a);
                continue;
            }
            ++count;
            TMimeAttachment att;
            att.FileName = LastPathElement(a);
            // Unlike a missing attachment, one that exists but cannot be read ends the whole
            // draft.
            if (!ReadRegularFileBytes(a, att.Bytes)) throw std::runtime_error("cannot read " + a);
            if (html) {
                // In HTML mail the attachments are pictures the body refers to by Content-ID.
                // "/tmp/Logo.PNG" gets the type "image/png" and the ID "logo.png", so the body has
                // to use the lower-case name.
                att.Inline = true;
                att.ContentType = "image/" + Trim(LowerCase(ExtensionWithoutDot(a)));
                log_.WriteLog("Attachment mime type: " + att.ContentType);
                att.ContentID = LowerCase(LastPathElement(a));
                log_.WriteLog("Attachment content ID: " + att.ContentID);
            }
            m.Attachments.push_back(std::move(att));
        }
        log_.WriteLog(Format("Attachment count=%d", {count}));

        TProcessOptions o;
        o.SearchPath = true;
        o.CaptureOutput = true;
        if (settings_.SendDirect) {
            // The message goes out at once, so it must not carry the draft mark. With -t sendmail
            // takes the recipients from the headers, and with -i a line holding a single dot does
            // not end the input.
            m.Draft = false;
            o.Argv = {settings_.SendmailCommand, "-t", "-i"};
            o.Input = BuildMimeMessage(m);
        } else {
            lastDraft_ = WritePrivateFile(settings_.DraftFolder, BuildMimeMessage(m));
            o.Argv = {settings_.DraftCommand, lastDraft_};
        }
        const TProcessResult r = RunProcess(o);
        // Logged before the checks below, so that what the program printed is in the log also when
        // it failed.
        LogOutput(log_, LastPathElement(o.Argv[0]), r.Output);
        if (!r.Started) throw std::runtime_error(o.Argv[0] + ": " + r.ErrorText);
        if (!r.Succeeded())
            throw std::runtime_error(o.Argv[0] + " ended with " +
                                     (r.Exited ? "code " + std::to_string(r.ExitCode) : "signal " + std::to_string(r.Signal)));
    } catch (const std::exception& e) {
        log_.WriteLog(std::string("Draft not handed to the mail client: ") + e.what());
        result = kDraftFailed;
    }
    return result;
}

}  // namespace vx::mailer
