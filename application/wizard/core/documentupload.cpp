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
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string EncodeLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return EncodeBase64(text);
}

std::vector<std::string> DecodeLines(std::string_view base64) {
    std::vector<std::string> lines;
    const std::string text = DecodeBase64(base64);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

int FirstIndexOfCode(const std::vector<TDocumentType>& types, std::string_view code) {
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].Code == code) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> SavedDocumentLines(const std::vector<TDocumentRow>& rows,
                                            const std::vector<TDocumentType>& types) {
    std::vector<std::string> lines;
    for (const TDocumentRow& r : rows)
        if (r.TypeIndex >= 0 && r.TypeIndex < static_cast<int>(types.size()) && FileThere(r.Path))
            lines.push_back(types[r.TypeIndex].Code + "=" + r.Path);
    return lines;
}

std::vector<TRestoredRow> RestoredRows(const std::vector<std::string>& lines,
                                       const std::vector<TDocumentType>& types) {
    std::vector<TRestoredRow> rows;
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int index = FirstIndexOfCode(types, line.substr(0, eq));
        const std::string path = line.substr(eq + 1);
        if (index >= 0 && FileThere(path)) rows.push_back({index, path});
    }
    return rows;
}

std::string UploadedKey(std::string_view path) { return UpperCase(path); }

std::string FirstRowFault(const std::vector<TDocumentRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int item = static_cast<int>(i) + 1;
        if (rows[i].TypeIndex < 0) return Format("Please select a file type for item %d.", {item});
        if (!FileThere(rows[i].Path)) return Format("Please select a file for item %d.", {item});
    }
    return {};
}

TUploadOutcome RunUploadJob(const std::vector<TUploadRow>& rows, const std::string& policyNumber,
                            const std::string& userName, const std::string& password, const TUploadEvents& events) {
    TUploadOutcome out;
    for (std::size_t i = 0; i < rows.size() && out.Success; ++i) {
        const TUploadRow& row = rows[i];
        if (row.Uploaded) {
            LogMessage("File already uploaded..." + row.Path);
            continue;
        }
        if (events.Sending) events.Sending(static_cast<int>(i));
        std::string err;
        if (TPDFUpload::DOCUpload(FileToBase64(row.Path), row.Code, policyNumber, row.Path, userName, password,
                                  err)) {
            LogMessage(Format("Uploaded document OK (%s): %s", {row.Code, row.Path}));
            if (events.Accepted) events.Accepted(static_cast<int>(i));
        } else {
            out.ErrorText = Format("Error uploaded document (%s): %s", {err, row.Path});
            LogMessage(Format("Error uploaded document (%s): %s", {row.Code, row.Path}));
            out.Success = false;
        }
    }
    return out;
}

}  // namespace vx::documentupload
