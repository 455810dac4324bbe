/*
 * Brings a chosen INI or VXP file into the quote library and keeps two small marker files in the
 * log folder. ImportQuoteFile() drives the work: it remembers the source folder, sorts the file by
 * its ending, then copies an INI and fixes the copy's alias, or converts a VXP to text and stores
 * that. Both routes write through WriteNewQuoteFile(), which pairs a search for a free name with a
 * write that refuses to replace. Exceptions turn into texts in the result, so the caller checks Ok
 * and shows Message.
 */
#include "app/mainwindow/core/quoteimport.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <string_view>

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "platform/wholefile.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/vxpparser.h"

namespace vx::mainwindow {

namespace fs = std::filesystem;

namespace {

constexpr const char* kImportQuoteType = "quote.rsk.lumora";

// Only text is folded, so ending must be given in upper case. The size test keeps the subtraction
// from wrapping on a short name.
bool EndsWithFolded(const std::string& text, std::string_view ending) {
    const std::string upper = UpperCase(Trim(text));
    return upper.size() >= ending.size() && upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0;
}

std::string FilledVXPError(const std::string& message, const std::string& lastError) {
    // The parser's last error is mostly the message itself: the reason is said once.
    const std::string reason = Trim(message), last = Trim(lastError);
    if (last.empty() || reason.find(last) != std::string::npos) return Format(kVXPImportErrorOnce, {reason});
    if (reason.empty() || last.find(reason) != std::string::npos) return Format(kVXPImportErrorOnce, {last});
    return Format(kVXPImportError, {reason, last});
}

// The new quote file, whole and 0600, under the first free name of the library: it
// takes its name only when it is whole on the disk and never over another file (a
// name taken meanwhile passes to the next one). The name it took.
std::string WriteNewQuoteFile(const std::string& quoteLibFolder, const std::string& chosen, std::string_view bytes) {
    TWholeFileOptions whole;
    whole.Replace = false;
    for (int attempt = 0;; ++attempt) {
        // The name is searched afresh each time, because another writer may take it between the
        // search and the write. EEXIST leads to a retry while attempt is 0 to 9; the eleventh
        // failure is rethrown, as is any other error at once.
        const std::string target = ImportTargetName(quoteLibFolder, chosen);
        try {
            WriteWholeFile(target, bytes, whole);
            return target;
        } catch (const EFileWriteError& e) {
            if (e.SystemError() != EEXIST || attempt >= 10) throw;
        }
    }
}

// What the user reads of a failed write of the target.
std::string ImportFailureText(const std::string& target, const std::exception& e) {
    const auto* write = dynamic_cast<const EFileWriteError*>(&e);
    // Other exception types carry no error code here, so a full disk is recognised from their
    // wording.
    const bool full = write ? write->DiskFull() : IsDiskFullMessage(e.what());
    return Format(kQuoteImportFailed, {full && !target.empty() ? DiskFullText(target) : std::string(e.what())});
}

}  // namespace

std::string ImportPickerFilter() { return "Vexta Files (*.VXP *.INI *.vxp *.ini)"; }

TImportKind ImportKindOf(const std::string& path) {
    if (EndsWithFolded(path, "INI")) return TImportKind::Ini;
    if (EndsWithFolded(path, "VXP")) return TImportKind::Vxp;
    return TImportKind::Other;
}

// stem() drops only the last extension: "Smith.old.vxp" gives "Smith.old.ini", then
// "Smith.old(1).ini" if that is taken. An error from exists() counts as free and ends the search,
// leaving it to the write to succeed or fail.
std::string ImportTargetName(const std::string& quoteLibFolder, const std::string& chosenFile) {
    const std::string stem = fs::path(Trim(chosenFile)).stem().string();
    const fs::path folder(quoteLibFolder);
    std::error_code ec;
    fs::path target = folder / (stem + ".ini");
    // Bounded: a library never holds this many copies of one name.
    for (int n = 1; fs::exists(target, ec) && n < 100000; ++n) target = folder / (stem + "(" + std::to_string(n) + ").ini");
    return target.string();
}

std::string ReadImportDir(const std::string& logFolder) {
    std::string bytes;
    if (!ReadRegularFileBytes((fs::path(logFolder) / kImportDirFile).string(), bytes)) return {};
    // The byte-order mark would otherwise become part of the folder name.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    const std::string folder = Trim(bytes);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return {};
    return folder;
}

void WriteImportDir(const std::string& logFolder, const std::string& folder) {
    WriteFileAtomic((fs::path(logFolder) / kImportDirFile).string(), folder, false);
}

TQuoteImportResult ImportQuoteFile(const std::string& chosenFile, const std::string& quoteLibFolder,
                                   const std::string& logFolder) {
    TQuoteImportResult result;
    const std::string chosen = Trim(chosenFile);
    try {
        try {
            WriteImportDir(logFolder, fs::path(chosen).parent_path().string());
        } catch (const std::exception& e) {
            // Only the next dialog's folder depends on it.
            LogMessage(std::string("The import folder could not be remembered: ") + e.what());
        }
        const TImportKind kind = ImportKindOf(chosen);
        if (kind == TImportKind::Other) {
            result.Message = kNotAQuoteFile;
            return result;
        }
        std::error_code ec;
        fs::create_directories(quoteLibFolder, ec);
        // Set before the write so that a failure text can name the target; the write may settle on
        // a later name.
        result.Target = ImportTargetName(quoteLibFolder, chosen);
        if (kind == TImportKind::Ini) {
            std::string bytes;
            if (!ReadRegularFileBytes(chosen, bytes)) throw Exception("The file \"" + chosen + "\" cannot be read.");
            result.Target = WriteNewQuoteFile(quoteLibFolder, chosen, bytes);
            try {
                TLoadSaveQuote::FixINIAlias(result.Target);
            } catch (...) {
                // The error-code form reports a failed removal through ec, so the alias error is
                // the one rethrown.
                fs::remove(result.Target, ec);  // no half-imported file stays behind
                throw;
            }
        } else {
            // Declared outside the try so that its last error can still be read in the handler.
            TVXPParser parser("-1");
            std::string text;
            try {
                text = parser.LoadFromXMLFile(chosen, kImportQuoteType);
            } catch (const std::exception& e) {
                result.Message = FilledVXPError(e.what(), parser.LastError());
                return result;
            }
            if (text.empty()) {
                result.Message = FilledVXPError("The file holds no quote.", parser.LastError());
                return result;
            }
            result.Target = WriteNewQuoteFile(quoteLibFolder, chosen, text);
        }
        result.Ok = true;
    } catch (const std::exception& e) {
        result.Message = ImportFailureText(result.Target, e);
    } catch (...) {
        result.Message = Format(kQuoteImportFailed, {std::string("Unknown error.")});
    }
    if (!result.Ok) LogMessage("Quote import failed: " + result.Message);
    return result;
}

bool ClientImportOffered(const std::string& logFolder) {
    std::error_code ec;
    return fs::exists(fs::path(logFolder) / kImportCRMMarkerFile, ec);
}

void WriteClientImportMarker(const std::string& logFolder, TDateTime now) {
    std::error_code ec;
    fs::create_directories(logFolder, ec);
    // ClientImportOffered() looks only at the file's existence; the time in it decides nothing
    // there.
    WriteFileAtomic((fs::path(logFolder) / kImportCRMMarkerFile).string(),
                    "\xEF\xBB\xBF" + FormatDateTime("yyyy-mm-dd hh:nn:ss", now), false);
}

}  // namespace vx::mainwindow
