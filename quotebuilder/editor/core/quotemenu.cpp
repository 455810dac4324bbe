/*
 * Turns a quote's name and facts into file names, ready-filled mails and the question put before
 * an error report. The mail builders take their quote attachments from the same two name functions
 * that a save uses, so a mail points at the files of the alias it is given. ReportAnErrorQuestion
 * reads a finished mail, so ReportAnErrorMail has to run before it.
 */
#include "quotebuilder/editor/core/quotemenu.h"

#include <algorithm>
#include <filesystem>

#include "platform/textfmt.h"
#include "quoteservice/quotealias.h"

namespace vx::quoteeditor {

namespace fs = std::filesystem;

// The name is trimmed here just as in QuoteNameFits, so the length that was checked is the length
// that is saved.
std::string SavedQuoteFile(const std::string& name) { return QuoteLibraryFile(Trim(name), ".ini"); }
std::string SavedVXPFile(const std::string& name) { return QuoteLibraryFile(Trim(name), ".VXP"); }

bool QuoteNameFits(const std::string& name) {
    const std::string trimmed = Trim(name);
    // Both limits must hold: 100 two-byte characters make 200 bytes and pass, while 100 three-byte
    // characters make 300 and are refused. A blank name passes, so blankness needs its own check.
    if (trimmed.size() > static_cast<std::size_t>(kMaxQuoteNameBytes)) return false;
    // Characters are counted by their first bytes (every byte but a UTF-8 continuation).
    const auto characters = std::count_if(trimmed.begin(), trimmed.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return characters <= kMaxQuoteNameLength;
}

TQuoteMail ReportAnErrorMail(const TQuoteMailFacts& f) {
    TQuoteMail m;
    m.Recipient = f.SupportMailbox;
    m.Subject = Format("Reporting an error (Vextor Quote %s for %s by %s)",
                       {f.ReferenceNo, f.ApplicantSurname, f.IntermediaryName});
    // The line breaks as the mail programs read them (CR LF).
    m.Body =
        "Please write your message here describing the error:\r\n\r\n(We have attached information that will help "
        "us but we need a detailed description of where you get the error, what the error message is and when you "
        "started to get the error).\r\n";
    m.Attachments = {f.DeviceInfoFile, SavedQuoteFile(f.Alias), SavedVXPFile(f.Alias),
                     (fs::path(f.DBPath) / kPreparedByFile).string()};
    return m;
}

TQuoteMail ExportForVextaMail(const TQuoteMailFacts& f) {
    TQuoteMail m;
    // Recipient and Body stay empty in this mail.
    m.Subject = "Vextor Lumora quote: " + f.Alias;
    m.Attachments = {(fs::path(f.SourcePath) / kImportGuideFile).string(), SavedQuoteFile(f.Alias),
                     SavedVXPFile(f.Alias)};
    return m;
}

TQuoteMail ExportQuoteMail(const TQuoteMailFacts& f) {
    TQuoteMail m;
    m.Subject = "Vextor Lumora quote: " + f.Alias;
    m.Attachments = {SavedQuoteFile(f.Alias)};
    return m;
}

std::string ReportAnErrorQuestion(const TQuoteMail& mail) {
    // An empty mailbox is worded as "support"; the mail's own Recipient stays empty.
    std::string text = "The error report to " + (mail.Recipient.empty() ? std::string("support") : mail.Recipient) +
                       " will carry these files:\n";
    for (const std::string& a : mail.Attachments) {
        // Only the bare file name is shown and compared. The match with kPreparedByFile works
        // because ReportAnErrorMail builds that path from the same constant.
        const std::string name = fs::path(a).filename().string();
        text += "- " + name;
        if (name == kPreparedByFile) text += " (your adviser details, sent encrypted as stored)";
        text += "\n";
    }
    return text + "Do you want to continue?";
}

}  // namespace vx::quoteeditor
