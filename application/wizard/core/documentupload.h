#pragma once
// The document upload screen's logic without a widget: the two lists it keeps in the
// quote's FullApplication store, the document keys of an earlier layout, the checks
// before an upload and the upload job itself, document by document. The job works on
// rows copied from the screen on the main thread and reports through callbacks; it
// touches neither widgets nor the quote, so it may run on a worker.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "application/sections/core/browseforfile.h"
#include "foundation/constants.h"

namespace vx::documentupload {

inline constexpr const char* kUsedZoruKey = "USED_ZORU_CHECKED";
inline constexpr const char* kDocsKey = "FULL_APP_DOCS_0";
inline constexpr const char* kUploadedKey = "FULL_APP_UPLOADED_0";
inline constexpr const char* kComSetKey = "APP_COM_SET_0";

// A document of the earlier layout: its key in the FastTrackAcceptance store and the
// type its row takes, in the order rows are made for them.
struct TLegacyDocumentKey {
    std::string_view Key;
    std::string_view Code;
};
inline constexpr std::array<TLegacyDocumentKey, 6> kLegacyDocumentKeys{{
    {"ZORU_FILENAME1_0", "FAISCAF"},
    {"ZORU_FILENAME2_0", "INTERLOG"},
    {"ZORU_FILENAME3_0", "FAISFNA"},
    {"TURST_FILENAME_0", "TRUSTDOCS"},
    {"FAISRPAR_FILENAME_0", "FAISRPAR"},
    {"LNRREPLACE_FILENAME_0", "LNRREPLACE"},
}};

// Lines stored as Base64 of their UTF-8 text, each line ended by CR LF; no lines give
// an empty text.
std::string EncodeLines(const std::vector<std::string>& lines);
// The lines of a stored text (CR LF or LF); empty or malformed text gives none.
std::vector<std::string> DecodeLines(std::string_view base64);

// The first entry with that code; -1 when none.
int FirstIndexOfCode(const std::vector<TDocumentType>& types, std::string_view code);

// What the screen shows of a row, copied on the main thread.
struct TDocumentRow {
    int TypeIndex = -1;  // the index into the type list; -1 for none
    std::string Path;    // the copy's full path; empty for none
    bool Uploaded = false;
};

// "<code>=<path>" for each row that has a type and an existing file, or that is
// uploaded (its copy is removed once sent), in row order.
std::vector<std::string> SavedDocumentLines(const std::vector<TDocumentRow>& rows,
                                            const std::vector<TDocumentType>& types);

// The path upper-cased as the uploaded list keeps it.
std::string UploadedKey(std::string_view path);
bool IsUploaded(const std::vector<std::string>& uploadedList, std::string_view path);

// A restored row: the type index and path of a stored "<code>=<path>" line.
struct TRestoredRow {
    int TypeIndex;
    std::string Path;
};
// A stored document that is not made a row, and why.
struct TDroppedDocument {
    std::string Path;
    sections::TStoredCopyFault Fault;
};
struct TRestoredDocuments {
    std::vector<TRestoredRow> Rows;
    std::vector<TDroppedDocument> Dropped;
};
// A stored path is taken only as the program's own copy in the temporary folder and
// within the upload's size limit; an uploaded one (whose copy went) only by its place.
sections::TStoredCopyFault StoredDocumentFault(const std::string& path, const std::vector<std::string>& uploadedList,
                                               const std::string& tempFolder);
// The rows of stored lines whose code is a known type and whose path is taken; lines
// without a known type are left out silently, the others with their reason.
TRestoredDocuments RestoredRows(const std::vector<std::string>& lines, const std::vector<TDocumentType>& types,
                                const std::vector<std::string>& uploadedList, const std::string& tempFolder);

// The note the screen shows over its rows for documents left out; empty for none.
std::string DroppedDocumentsNote(const std::vector<TDroppedDocument>& dropped);

// The first row at fault before an upload, 1-based in the text; empty when none. A row
// not yet uploaded needs the program's own copy within the size limit; an uploaded one
// is not sent again and needs no file.
std::string FirstRowFault(const std::vector<TDocumentRow>& rows, const std::string& tempFolder);

// What the upload job needs of a row, copied on the main thread.
struct TUploadRow {
    std::string Code;
    std::string Path;
    bool Uploaded = false;
};

struct TUploadEvents {
    // Before the row at that (0-based) index is sent.
    std::function<void(int index)> Sending;
    // The row at that index was accepted.
    std::function<void(int index)> Accepted;
};

struct TUploadOutcome {
    bool Success = true;
    std::string ErrorText;  // "Error uploaded document (...): ..." on a refusal
};

// Sends each row not yet uploaded through the document upload service, in order,
// stopping at the first refusal; rows marked uploaded are skipped. The copy of an
// accepted row is removed from the temporary folder.
TUploadOutcome RunUploadJob(const std::vector<TUploadRow>& rows, const std::string& policyNumber,
                            const std::string& userName, const std::string& password, const TUploadEvents& events,
                            const std::string& tempFolder);

// Removes the copies in the temporary folder that these rows name and that are not
// uploaded (an uploaded one's copy is gone already); used when the quote is closed.
void RemoveRowCopies(const std::vector<std::string>& paths, const std::string& tempFolder);

inline constexpr const char* kUploadedMessage = "The selected documents have been uploaded.";
inline constexpr const char* kUploadFailedMessage = "Any error occured while trying to upload the documents. ";
inline constexpr const char* kCopyFailedMessage = "An error occured while trying to copy the file. Please try again. ";
inline constexpr const char* kDeleteQuestion = "Are you sure you want to delete the selected item?";

}  // namespace vx::documentupload
