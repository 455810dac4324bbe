/*
 * Finds a quote's PDF files by file-name mask and turns them into display rows, and it names the
 * data capture form and interprets its download. A reference number becomes a mask, the mask
 * selects paths from a folder listing, and each path yields a row. Nothing is kept between calls.
 * Unreadable folders and unsuitable names give fewer results instead of exceptions or messages,
 * while a download reply that is no PDF carries an error text.
 */
#include "application/wizard/core/applicationdocuments.h"

#include <filesystem>
#include <system_error>

#include "foundation/utils.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"

namespace vx::wizard::documents {

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only, independent of the locale; other bytes compare exactly.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Iterative wildcard match with one back-track point: linear in practice.
    std::size_t n = 0, m = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || FoldCase(mask[m]) == FoldCase(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            // Remembers where this star began, at first taking no characters. On a later mismatch
            // it takes one more and the mask restarts just behind it. With "*_4711_*.pdf" and
            // "ETA_4711_A1.pdf" the first star ends up taking "ETA", the second "A1".
            resume = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // The name is used up here, so a match needs the mask used up too; trailing stars were skipped
    // because they may stand for nothing.
    return m == mask.size();
}

std::vector<std::string> GetFiles(const std::string& folder, const std::string& masks) {
    std::vector<std::string_view> list;
    std::string_view rest(masks);
    while (!rest.empty()) {
        const std::size_t cut = rest.find(';');
        const std::string_view one = rest.substr(0, cut);
        // Empty pieces, as in "a;;b" or after a final ";", are dropped, so they never become
        // masks.
        if (!one.empty()) list.push_back(one);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    std::vector<std::string> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    // A failed open or a failed step sets ec and ends the loop; what was found until then is still
    // returned.
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code, so one entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        for (std::string_view mask : list)
            if (MatchesMask(name, mask)) {
                found.push_back(it->path().string());
                // One match is enough; without the break a file fitting two masks would be listed
                // twice.
                break;
            }
    }
    return found;
}

std::string DocumentsMask(const std::string& referenceNo) { return Format("*_%s_*.pdf", {referenceNo}); }

std::optional<TDocumentRow> DocumentRow(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const std::size_t cut = name.find('_');
    if (cut == std::string::npos || cut == 0) return std::nullopt;
    return TDocumentRow{Format("%s (%s)", {name.substr(0, cut), name}), path};
}

std::vector<TDocumentRow> DocumentRows(const std::vector<std::string>& paths) {
    std::vector<TDocumentRow> rows;
    rows.reserve(paths.size());
    for (const std::string& p : paths)
        if (auto row = DocumentRow(p)) rows.push_back(std::move(*row));
    return rows;
}

std::string DCFFileName(const std::string& xmlFolder, const std::string& referenceNo, const std::string& policyNumber) {
    // Only the name goes through SafeFileName, before the join, so the folder's own separators
    // stay as they are.
    std::string name = SafeFileName(Format("DCF_%s_%s.pdf", {referenceNo, policyNumber}));
    return (fs::path(xmlFolder) / name).string();
}

std::string MailSubject(const std::string& path, const std::string& referenceNo) {
    return Format("%s - Ref No:%s", {fs::path(path).filename().string(), referenceNo});
}

TDCFReply ReadDCFReply(const std::vector<std::uint8_t>& bytes) {
    // This length test must come first, as the signature test below reads bytes 0 to 3. An empty
    // reply ends here too.
    if (bytes.size() < 5) return {false, kInvalidFile};
    if (bytes[0] == '%' && bytes[1] == 'P' && bytes[2] == 'D' && bytes[3] == 'F') return {true, {}};
    const std::string text(bytes.begin(), bytes.end());
    if (!IsValidUtf8(text)) return {false, kDownloadError};
    // Readable text that is no PDF is handed on unchanged as the error text.
    return {false, text};
}

}  // namespace vx::wizard::documents
