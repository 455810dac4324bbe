#pragma once
// The documents page's logic: which files of the XML folder belong to a quote, the
// rows they make, the data capture form's file name, and what a download's reply means.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::wizard::documents {

inline constexpr const char* kLoadingDocuments = "Loading documents...";
inline constexpr const char* kLoadingPDF = "Loading PDF report...";
inline constexpr const char* kOpeningMail = "Opening mail client...";
inline constexpr const char* kDownloadingDCF = "Downloading DCF...";
inline constexpr const char* kOverwriteQuestion =
    "A PDF file with the same name already exists. Do you want to overwrite the file?";
inline constexpr const char* kInvalidFile = "The file from the server seems to be invalid.";
inline constexpr const char* kDownloadError = "Error while downloading file from server.";
inline constexpr const char* kSaveError = "There was an error saving the file to disk. ";
inline constexpr const char* kMailBody = "Please find the attached quote.";

// The file-name wildcards "*" and "?", ignoring case.
bool MatchesMask(std::string_view name, std::string_view mask);
// The full paths of the files directly in folder whose names match any of the masks
// (separated by ";"), in the order the folder listing gives them; none for a folder
// that cannot be read.
std::vector<std::string> GetFiles(const std::string& folder, const std::string& masks);
// The mask of a quote's documents.
std::string DocumentsMask(const std::string& referenceNo);

struct TDocumentRow {
    std::string Text;  // "ETA (ETA_4711_A1.pdf)"
    std::string Path;
};
// The row of a found file; none for a name without "_" or one beginning with it.
std::optional<TDocumentRow> DocumentRow(const std::string& path);
std::vector<TDocumentRow> DocumentRows(const std::vector<std::string>& paths);

// The data capture form's path in the XML folder; the filled name is one plain file
// name, whatever the reference and policy number hold.
std::string DCFFileName(const std::string& xmlFolder, const std::string& referenceNo, const std::string& policyNumber);

// The mail's subject.
std::string MailSubject(const std::string& path, const std::string& referenceNo);

// What a reply of the data capture form download is.
struct TDCFReply {
    bool IsPDF = false;
    std::string ErrorText;  // when not a PDF
};
TDCFReply ReadDCFReply(const std::vector<std::uint8_t>& bytes);

}  // namespace vx::wizard::documents
