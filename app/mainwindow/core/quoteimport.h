#pragma once
// Bringing a quote file (INI) or a quote upload file (VXP) from elsewhere into the
// quote library, and the marker files of the import: the folder last imported from and
// the once-only offer to import the older product's clients.
#include <string>

#include "platform/datetime.h"

namespace vx::mainwindow {

inline constexpr const char* kImportFileFilter = "Vexta Files|*.VXP;*.INI";
inline constexpr const char* kImportingFile = "Importing file...";
inline constexpr const char* kQuoteImported = "The quote has been imported and saved as: %s";
inline constexpr const char* kVXPImportError = "An error occured while importing the VXP file. %s (%s)";
// The same with one reason, when the parser's last error adds nothing to the message.
inline constexpr const char* kVXPImportErrorOnce = "An error occured while importing the VXP file. %s";
// Ours: a copy or write that failed, and a file that is no quote file.
inline constexpr const char* kQuoteImportFailed = "The quote could not be imported. %s";
inline constexpr const char* kNotAQuoteFile =
    "Only quote files (*.INI) and quote upload files (*.VXP) can be imported.";
inline constexpr const char* kImportVextaQuestion =
    "We have detected that you have Vexta installed on this machine. Do you want to import the Vexta users into "
    "Vextor?";
inline constexpr const char* kImportVextaFailed = "An error occured during the import of Vexta users. ";
inline constexpr const char* kImportDirFile = "importdir.txt";
inline constexpr const char* kImportCRMMarkerFile = "ImportCRM.pid";

// The filter of the file picker ("Name (*.a *.b)"), both letter cases.
std::string ImportPickerFilter();

enum class TImportKind { Ini, Vxp, Other };
// By the trimmed name's ending, in any letter case.
TImportKind ImportKindOf(const std::string& path);

// <folder>/<name without extension>.ini, or the first free <name>(n).ini, n = 1, 2, ...
std::string ImportTargetName(const std::string& quoteLibFolder, const std::string& chosenFile);

// The folder of the last import (log folder's importdir.txt), trimmed; empty when the
// file is missing or names no existing folder.
std::string ReadImportDir(const std::string& logFolder);
void WriteImportDir(const std::string& logFolder, const std::string& folder);

struct TQuoteImportResult {
    bool Ok = false;
    std::string Target;   // the quote file in the library
    std::string Message;  // the error text to show when not Ok
};
// The file work of an import: remembers the folder, picks the target in the quote
// library, copies an INI (never over a file) and fixes its alias, or converts a VXP.
// The new file is 0600 and takes its name only when it is whole. Never raises: every
// failure comes back as a message (a full disk as DiskFullText of the target), and
// nothing half-written stays.
TQuoteImportResult ImportQuoteFile(const std::string& chosenFile, const std::string& quoteLibFolder,
                                   const std::string& logFolder);

// Whether the client import has been offered (its marker exists in the log folder).
bool ClientImportOffered(const std::string& logFolder);
// The marker: the moment as "yyyy-mm-dd hh:nn:ss", UTF-8 with byte-order mark.
void WriteClientImportMarker(const std::string& logFolder, TDateTime now);

}  // namespace vx::mainwindow
