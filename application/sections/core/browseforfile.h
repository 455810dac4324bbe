#pragma once
// The rules of choosing a file for an upload, without a widget: which sizes are taken,
// the warning for a refused file, the name a copy gets in a folder so that it
// overwrites nothing, and the copy itself.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vx::sections {

// A file must be smaller than this (12 MiB and 512 bytes, what every host passes).
inline constexpr std::int64_t kMaxUploadFileSize = 12583424;

// A size of -1 stands for a missing file. Taken when 0 < size < maxFileSize.
bool IsUploadSizeAccepted(std::int64_t size, std::int64_t maxFileSize);

// The warning for a refused file; a file too big is told the limit in whole megabytes.
std::string RefusedFileWarning(std::int64_t size, std::int64_t maxFileSize);

// The longest file name a folder takes, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// folder/fileName when no such file exists, else the first free
// "<base>(<n>)<ext>" for n = 0, 1, ..., where ext is the extension with its dot and
// base the name with every occurrence of ext removed, trimmed. A candidate longer than
// kMaxFileNameBytes has its base shortened first (never inside a UTF-8 letter). Names
// are bytes: one that is not UTF-8 is kept as it is. Throws std::runtime_error when the
// first kFreeNameTries candidates are all taken.
std::string FreeFileName(const std::string& folder, const std::string& fileName);
inline constexpr int kFreeNameTries = 100000;

// The longest start of text of at most maxBytes bytes that ends on a whole UTF-8
// letter (bytes that are not UTF-8 count one each).
std::string CutToBytes(const std::string& text, std::size_t maxBytes);

// Copies source over destination (making its folder) into a file only its owner may
// read (0600), whatever the source's mode; on failure removes a partial destination and
// answers false with the system's message.
bool CopyFileReplacing(const std::string& source, const std::string& destination, std::string& errMsg);

// Whether a document path stored in a quote may be taken as a row: it must name the
// program's own copy, a regular file directly inside the temporary folder (no link out
// of it), of a size the upload takes.
enum class TStoredCopyFault {
    None,        // taken
    NotOwnCopy,  // not a file the program copied into its temporary folder
    Missing,     // the copy is no longer there
    Empty,       // the copy holds nothing
    TooBig,      // not below the maximum size
};
// With fileNeeded false (a row already uploaded, whose copy went) only the place counts.
TStoredCopyFault CheckStoredCopy(const std::string& path, const std::string& tempFolder, std::int64_t maxFileSize,
                                 bool fileNeeded = true);

// Removes a copy once it is no longer needed, only when it lies in the temporary
// folder; answers false (with the reason) when a copy there could not be removed.
bool RemoveOwnCopy(const std::string& path, const std::string& tempFolder, std::string& errMsg);

}  // namespace vx::sections
