#pragma once
// The quotes the insurer's new-business service holds for the registered adviser: the
// list request and its reply, the filter the adviser types, and the download of one
// quote into the XML folder as a quote file. Runs on any thread; touches no widget.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/stringlist.h"

namespace vx::mainwindow {

inline constexpr const char* kEAppReadingFromServer = "Reading information from server...";
inline constexpr const char* kEAppDownloadingQuotes = "Downloading quotes from server...";
inline constexpr const char* kEAppDownloadingQuote = "Downloading quote...";
inline constexpr const char* kEAppPreparingView = "Preparing view...";
inline constexpr const char* kEAppNoResults = "The search did not return any results.";
inline constexpr const char* kEAppSearchFailed = "Something went wrong during the search. ";
inline constexpr const char* kEAppDownloadFailed = "Something went wrong during the download of the file. ";
inline constexpr const char* kEAppEmptyStream = "Downloaded data stream seems to be empty.";
inline constexpr const char* kEAppBase64Error = "Error decoding base64. ";
inline constexpr const char* kEAppNoBytes = "Stream not assigned or stream size is zero.";
inline constexpr const char* kEAppUnzipError = "Unzipping error. ";
inline constexpr const char* kEAppEmptyArchive = "Length(ZIPData) = 0 ";
inline constexpr const char* kEAppVXPError = "Exception(VXP.LoadFromXMLArray) ";
inline constexpr const char* kEAppUnzipException = "Unzipping data exception. ";
// Ours: a reference that cannot name a file of its own in the XML folder.
inline constexpr const char* kEAppBadReference = "The quote reference given by the server is not valid.";
inline constexpr const char* kEAppQuoteType = "quote.rsk.lumora";

// The size bounds of a downloaded archive: its Base64 text, the archive, the quote it
// unpacks to, and how much smaller than its quote an archive of some size may be.
struct TEAppDownloadLimits {
    std::size_t MaxBase64Chars = 24u << 20;
    std::size_t MaxZipBytes = 16u << 20;
    std::size_t MaxUnpackedBytes = 32u << 20;
    std::size_t RatioCheckFrom = 1u << 20;  // unpacked sizes below this are never too compressed
    std::size_t MaxRatio = 100;
};
TEAppDownloadLimits EAppDownloadLimits();
void SetEAppDownloadLimits(const TEAppDownloadLimits& limits);

// brokerCode and brokerageCode of both requests: the registered adviser and house codes.
struct TEAppCodes {
    std::string BrokerCode;
    std::string HouseCode;
};

// One quote of the list: the EAPPLibraryMemTable row.
struct TEAppQuoteRow {
    TDateTime CreateDate = 0;
    std::string QuoteRef;
    std::string ApplicantName;
    std::string ApplicantSurname;
};

// fromDate 90 days back, toDate 10 days ahead of now, both "yyyy-mm-dd".
void EAppListWindow(TDateTime now, std::string& fromDate, std::string& toDate);
// The list request's JSON body (at most 100 records, the window around now).
std::string EAppListRequestBody(const TEAppCodes& codes, TDateTime now);
std::string EAppDownloadRequestBody(const TEAppCodes& codes, std::string_view reference);

// A reference the program takes from the server: 1 to 64 of A-Z a-z 0-9 _ -.
bool IsValidEAppReference(std::string_view reference);
// folder/<reference><extension>, or empty when the reference is not valid or the path
// would leave the folder.
std::string EAppReferenceFile(const std::string& folder, std::string_view reference, std::string_view extension);
// The downloaded quote file of a reference: <XML folder>/<reference>.INI.
std::string EAppDownloadedFile(std::string_view reference);

// The rows of a flattened list reply, in reply order, read until the first empty
// reference; references without a readable, non-zero date and references that are not
// valid are skipped.
std::vector<TEAppQuoteRow> ReadEAppListReply(const TStringList& lines);

// What the adviser filters by: a literal text (matched case-folded within the
// reference, first name or surname) and, when ByDate, a creation date after After's day.
struct TEAppFilter {
    std::string Text;
    bool ByDate = false;
    TDateTime After = 0;
};
bool EAppRowMatches(const TEAppQuoteRow& row, const TEAppFilter& filter);
// The date filter's start when the box is ticked with no date: now minus 31 days.
TDateTime EAppDefaultFilterStart(TDateTime now);

// The list item: "<surname> <first name> (<reference>)" once both names are known,
// else the reference; the detail is the creation date-time as text.
std::string EAppItemText(const TEAppQuoteRow& row);
std::string EAppItemDetail(const TEAppQuoteRow& row);
// Fills the row's names from its downloaded file (APPLICANTS-0) when both are there.
bool ReadEAppApplicant(TEAppQuoteRow& row);

// "_(Downloaded on yyyy-mm-dd hhHnnMsss)" of the moment.
std::string EAppDownloadSuffix(TDateTime now);

// The first entry of a ZIP archive (stored or deflated), within the limits. False with
// the reason in error; tooLarge tells a refusal by the limits.
bool UnzipFirstEntry(std::string_view zip, std::string& entry, std::string& error, bool* tooLarge = nullptr);

struct TEAppListResult {
    bool Ok = false;
    std::string Error;  // the transport's text when not Ok
    std::vector<TEAppQuoteRow> Rows;
};
// Posts the list request with the session credentials, now from the core clock.
TEAppListResult RequestEAppQuoteList(const TEAppCodes& codes);

// Downloads one quote into the XML folder (removing an older download and the
// reference's .VXP in the quote library first). True only when every step worked;
// otherwise ErrorText says which failed.
bool DownloadEAppQuote(const std::string& Reference, const std::string& BrokerCode, const std::string& HouseCode,
                       std::string& ErrorText);
// The conversion of downloaded archive text into the quote file, without the request
// (the steps after it).
bool StoreEAppDownload(const std::string& Reference, std::string_view fileByteArray, std::string& ErrorText);

}  // namespace vx::mainwindow
