#pragma once
// The report requests without their widgets: the name a quote is saved under for a
// request, the texts of the archive list and of the failures, whether every life has
// its identity number, and the one request at a time that the frame guards.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TMemTable;

namespace proposal {

inline constexpr const char* kRequestingReport = "Requesting report from server...";
inline constexpr const char* kLoadingExistingReports = "Loading existing reports...";
inline constexpr const char* kLoadingPdfReport = "Loading PDF report...";
inline constexpr const char* kDeletingReport = "Deleting report...";
inline constexpr const char* kOpeningMailClient = "Opening mail client...";
inline constexpr const char* kDownloadingPdfReport = "Downloading PDF report...";
inline constexpr const char* kOpeningPdfViewer = "Opening PDF viewer...";
inline constexpr const char* kStorageProblem =
    "There seems to be a problem by saving the proposals to the storage. Please check the logs for more "
    "information.";
inline constexpr const char* kCorruptDownload = "The file that has been downloaded is corrupt. Please try again.";
inline constexpr const char* kDownloadErrorPrefix = "An error occured while downloading the PDF file. ";
inline constexpr const char* kFileExistsOverwrite = "The file already exists. Do you want to overwrite it?";
inline constexpr const char* kPdfSavedPrefix = "The PDF file has been saved: ";
inline constexpr const char* kPdfSaveErrorPrefix = "An error occured while saving the PDF. ";
inline constexpr const char* kMailBody = "Please find the attached quote.";
inline constexpr const char* kAllHaveIdsKey = "REQUEST_REPORT_ALLHAVEIDS_0";
inline constexpr const char* kSavePdfPathFile = "savepdfpath.txt";

// The alias a request saves an unnamed quote under: the applicant's names with the
// date of birth (or the identity number), and " (n)" from 0 on while exists answers
// that a quote file of the name is there. A named quote keeps its alias.
std::string ReportAlias(const TKDesignerQuoteDataEntity& Quote, const std::function<bool(const std::string&)>& exists);
// The quote file and the VXP twin of an alias in the quote library.
std::string ReportQuoteFile(const std::string& Alias);
std::string ReportVXPFile(const std::string& Alias);

// Every life has an identity number; the current rows are put back.
bool AllLivesHaveIDs(TKDesignerQuoteDataEntity& Quote);

// The box a failed upload shows; empty when none is shown ("ER00:" in the answer).
std::string UploadFailureText(const std::string& Response);

// "Prepared for" of the request page.
std::string RequestPreparedFor(const TKDesignerQuoteDataEntity& Quote);

// A downloaded body is a report when it has more than the four bytes "%PDF" it begins with.
bool DownloadedBodyIsPdf(const std::string& Body);

// The subject of a mailed report: "<alias> - Ref No:<reference>".
std::string ReportMailSubject(const std::string& Alias, const std::string& ReferenceNo);

// The folder the last report was saved to, from the remembered-folder file of the
// database folder; empty when there is none or it names no folder. Remember writes
// the folder of the chosen file there.
std::string SavedPdfFolder(const std::string& DBPath);
void RememberPdfFolder(const std::string& DBPath, const std::string& ChosenFile);

// One archived report as the list shows it.
struct TArchivedReport {
    int Row = 0;
    std::string ReferenceNo;
    std::string Text;  // "%s (Requested: %s)"
    bool FileExists = false;
    std::string IniName;
};
std::vector<TArchivedReport> ArchivedReports(TMemTable& Archive);

// Only one request runs at a time: Begin takes the turn (false while one runs), End
// gives it back; every exit of a request ends it once.
class TRequestTurn {
public:
    bool Begin() {
        int idle = 0;
        return running_.compare_exchange_strong(idle, 1);
    }
    void End() { running_.store(0); }
    int Running() const { return running_.load(); }

private:
    std::atomic<int> running_{0};
};

}  // namespace proposal
}  // namespace vx
