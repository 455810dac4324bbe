#pragma once
// Saving the quote and the options menu without the window: their texts ("Saving
// quote..." is the gate's), the two files a name is saved as, and the mails of the three
// mail items (recipient, subject, body and attachments in order), with the list an error
// report tells the adviser before it goes.
#include <string>
#include <vector>

#include "quotebuilder/editor/core/navigationgate.h"

namespace vx::quoteeditor {

inline constexpr const char* kBlankQuoteName = "The quote name cannot be blank. Please check that.";
inline constexpr const char* kOverwriteQuote =
    "The quote seems to exist. Are you sure you want to overwrite the existing quote?";
inline constexpr const char* kQuoteSavedInCallout = "The quote has been saved.";
// The quote is saved under its name in files whose names the file system bounds (and
// a report's file adds its date): a name is refused at the field beyond this.
inline constexpr int kMaxQuoteNameLength = 100;
inline constexpr int kMaxQuoteNameBytes = 200;
inline constexpr const char* kQuoteNameTooLong =
    "The quote name can be at most 100 characters long. Please shorten it.";
inline constexpr const char* kQuoteSavedSuccessfully = "The quote has been saved successfully.";
inline constexpr const char* kQuoteSaveFailed =
    "An error occured while saving the quote. Please check the logs for more information.";
inline constexpr const char* kQuoteSaveException = "An exception occured while saving the quote. ";
inline constexpr const char* kCleaningReport = "Cleaning report...";
inline constexpr const char* kOpeningMailClientMenu = "Opening mail client...";
inline constexpr const char* kSaveBeforeReporting =
    "The quote must be saved first before it can be reported. Please save the quote.";
inline constexpr const char* kSaveBeforeExporting =
    "The quote must be saved first before it can be exported. Please save the quote.";
inline constexpr const char* kImportGuideFile = "import_vxp_file.pdf";
inline constexpr const char* kPreparedByFile = "preparedby.ini";
inline constexpr int kSaveAsCleanupDelayMs = 350;
inline constexpr int kMenuSaveDelayMs = 250;

// The options menu's texts, in list order.
inline constexpr const char* kOptionsMenuItems[] = {"Save",          "Save as",      "Report an error",
                                                    "Export for Vexta", "Export Quote", "Cancel"};

// The quote file and the VXP twin a name is saved as in the quote library.
std::string SavedQuoteFile(const std::string& name);
std::string SavedVXPFile(const std::string& name);
// The name, trimmed, fits the files it is saved as: at most kMaxQuoteNameLength
// characters and kMaxQuoteNameBytes bytes of UTF-8.
bool QuoteNameFits(const std::string& name);

struct TQuoteMail {
    std::string Recipient, Subject, Body;
    std::vector<std::string> Attachments;
};

// What the mails are made of.
struct TQuoteMailFacts {
    std::string Alias, ReferenceNo, ApplicantSurname, IntermediaryName;
    std::string SupportMailbox;
    std::string DeviceInfoFile;  // the device-information text of an error report
    std::string SourcePath, DBPath;
};
TQuoteMail ReportAnErrorMail(const TQuoteMailFacts& facts);
TQuoteMail ExportForVextaMail(const TQuoteMailFacts& facts);
TQuoteMail ExportQuoteMail(const TQuoteMailFacts& facts);

// The question an error report asks first: what goes with it, the adviser file
// described as the encrypted file it stays.
std::string ReportAnErrorQuestion(const TQuoteMail& mail);

}  // namespace vx::quoteeditor
