/*
 * Carries the documents attached to a quote from saved lines to rows, through the checks before
 * sending, to the upload itself. Rows are saved as "code=path" lines and restored against the
 * current document types, with unusable copies set aside and explained in a note. A successful
 * upload removes the program's own copy of the file, so saving, restoring and checking all treat
 * uploaded rows differently from those still to be sent. The check for the first faulty row
 * belongs before the upload job, which does not repeat it.
 */
#include "application/wizard/core/documentupload.h"

#include <filesystem>

#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/textfmt.h"
#include "services/pdfupload.h"

namespace vx::documentupload {

namespace {

bool FileThere(const std::string& path) {
    std::error_code ec;
    // The error code overload reports a failed lookup as false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string EncodeLines(const std::vector<std::string>& lines) {
    std::string text;
    // Every line gets its own ending, the last one too, so empty lines survive the round trip: "a"
    // and "" become "a\r\n\r\n" and decode to the same two lines.
    for (const std::string& l : lines) text += l + "\r\n";
    return EncodeBase64(text);
}

std::vector<std::string> DecodeLines(std::string_view base64) {
    std::vector<std::string> lines;
    const std::string text = DecodeBase64(base64);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line ending is still taken; start then passes the text's size and
        // the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Accepts "\n" as well as "\r\n" endings, removing at most one "\r".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

int FirstIndexOfCode(const std::vector<TDocumentType>& types, std::string_view code) {
    // The comparison is exact, and of types sharing a code the first wins, so a row saved with a
    // later duplicate is restored under the first.
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].Code == code) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> SavedDocumentLines(const std::vector<TDocumentRow>& rows,
                                            const std::vector<TDocumentType>& types) {
    std::vector<std::string> lines;
    // A row is saved only with a valid type and a path. Its file must exist unless it was
    // uploaded, because the upload job removes the copy after sending and the row would otherwise
    // vanish from the quote.
    for (const TDocumentRow& r : rows)
        if (r.TypeIndex >= 0 && r.TypeIndex < static_cast<int>(types.size()) && !r.Path.empty() &&
            (r.Uploaded || FileThere(r.Path)))
            lines.push_back(types[r.TypeIndex].Code + "=" + r.Path);
    return lines;
}

// Entries of the uploaded list must be made with this function: IsUploaded folds only the path it
// is given and compares the entries as they stand.
std::string UploadedKey(std::string_view path) { return UpperCase(path); }

bool IsUploaded(const std::vector<std::string>& uploadedList, std::string_view path) {
    if (path.empty()) return false;
    const std::string key = UploadedKey(path);
    for (const std::string& u : uploadedList)
        if (u == key) return true;
    return false;
}

sections::TStoredCopyFault StoredDocumentFault(const std::string& path, const std::vector<std::string>& uploadedList,
                                               const std::string& tempFolder) {
    // For an uploaded path the last argument is false, since its copy may rightly be gone.
    return sections::CheckStoredCopy(path, tempFolder, sections::kMaxUploadFileSize, !IsUploaded(uploadedList, path));
}

TRestoredDocuments RestoredRows(const std::vector<std::string>& lines, const std::vector<TDocumentType>& types,
                                const std::vector<std::string>& uploadedList, const std::string& tempFolder) {
    TRestoredDocuments out;
    for (const std::string& line : lines) {
        // Splits at the first "=", so the path may contain more of them: "A=C:\x=1.pdf" gives code
        // "A" and path "C:\x=1.pdf".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int index = FirstIndexOfCode(types, line.substr(0, eq));
        // Lines without "=" or with a code no longer among the types are skipped silently; only
        // paths that fail the copy check reach Dropped and so the note.
        if (index < 0) continue;
        const std::string path = line.substr(eq + 1);
        const sections::TStoredCopyFault fault = StoredDocumentFault(path, uploadedList, tempFolder);
        if (fault == sections::TStoredCopyFault::None) out.Rows.push_back({index, path});
        else out.Dropped.push_back({path, fault});
    }
    return out;
}

std::string DroppedDocumentsNote(const std::vector<TDroppedDocument>& dropped) {
    if (dropped.empty()) return {};
    std::string note = dropped.size() == 1 ? "A document saved with this quote was left out:"
                                           : "Some documents saved with this quote were left out:";
    for (const TDroppedDocument& d : dropped) {
        const std::string name = std::filesystem::path(d.Path).filename().string();
        note += "\n";
        switch (d.Fault) {
            case sections::TStoredCopyFault::NotOwnCopy:
                // Shows the full path, unlike the other cases, because here the location is what
                // is wrong.
                note += "\"" + d.Path + "\" is not a copy that this program made of a file you chose.";
                break;
            case sections::TStoredCopyFault::Missing:
                note += "\"" + name + "\" is no longer there.";
                break;
            case sections::TStoredCopyFault::Empty:
                note += "\"" + name + "\" is empty.";
                break;
            case sections::TStoredCopyFault::TooBig:
                // The figure comes from the same limit the check uses, in whole megabytes, so the
                // two cannot drift apart.
                note += "\"" + name + "\" is too big: the maximum file size supported is " +
                        std::to_string(sections::kMaxUploadFileSize / (1024 * 1024)) + "MB.";
                break;
            case sections::TStoredCopyFault::None:
                break;
        }
    }
    note += "\nIf you still need " + std::string(dropped.size() == 1 ? "it" : "them") +
            ", add the file again with \"Add document\" and \"Browse\".";
    return note;
}

std::string FirstRowFault(const std::vector<TDocumentRow>& rows, const std::string& tempFolder) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int item = static_cast<int>(i) + 1;
        // The type is tested before the uploaded shortcut, so even an uploaded row needs one.
        // Items are numbered from 1 for the user.
        if (rows[i].TypeIndex < 0) return Format("Please select a file type for item %d.", {item});
        if (rows[i].Uploaded) continue;
        if (sections::CheckStoredCopy(rows[i].Path, tempFolder, sections::kMaxUploadFileSize) !=
            sections::TStoredCopyFault::None)
            return Format("Please select a file for item %d.", {item});
    }
    return {};
}

TUploadOutcome RunUploadJob(const std::vector<TUploadRow>& rows, const std::string& policyNumber,
                            const std::string& userName, const std::string& password, const TUploadEvents& events,
                            const std::string& tempFolder) {
    TUploadOutcome out;
    // Stops at the first failure; later rows are not tried. Rows sent before it stay sent, and a
    // repeated run skips them only if the caller has marked them Uploaded.
    for (std::size_t i = 0; i < rows.size() && out.Success; ++i) {
        const TUploadRow& row = rows[i];
        if (row.Uploaded) {
            LogMessage("File already uploaded..." + row.Path);
            continue;
        }
        // The index counts all rows, skipped ones included: with row 0 already uploaded, the first
        // call is Sending(1).
        if (events.Sending) events.Sending(static_cast<int>(i));
        std::string err;
        if (TPDFUpload::DOCUpload(FileToBase64(row.Path), row.Code, policyNumber, row.Path, userName, password,
                                  err)) {
            LogMessage(Format("Uploaded document OK (%s): %s", {row.Code, row.Path}));
            // Sent once, the copy of the adviser's document has no further use here.
            std::string removeErr;
            // A copy that cannot be removed is only logged. The document has been sent, so
            // Accepted must still follow, or a later run could send it twice.
            if (!sections::RemoveOwnCopy(row.Path, tempFolder, removeErr))
                LogMessage("The uploaded copy " + row.Path + " could not be removed: " + removeErr);
            if (events.Accepted) events.Accepted(static_cast<int>(i));
        } else {
            // The outcome carries the upload's error, while the log line below names the document
            // code instead.
            out.ErrorText = Format("Error uploaded document (%s): %s", {err, row.Path});
            LogMessage(Format("Error uploaded document (%s): %s", {row.Code, row.Path}));
            out.Success = false;
        }
    }
    return out;
}

void RemoveRowCopies(const std::vector<std::string>& paths, const std::string& tempFolder) {
    // A failed removal is logged and the remaining paths are still tried.
    for (const std::string& path : paths) {
        std::string err;
        if (!sections::RemoveOwnCopy(path, tempFolder, err))
            LogMessage("The document copy " + path + " could not be removed: " + err);
    }
}

}  // namespace vx::documentupload
