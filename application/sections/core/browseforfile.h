#pragma once
// The rules of choosing a file for an upload, without a widget: which sizes are taken,
// the warning for a refused file, the name a copy gets in a folder so that it
// overwrites nothing, and the copy itself.
#include <cstdint>
#include <string>

namespace vx::sections {

// A file must be smaller than this (12 MiB and 512 bytes, what every host passes).
inline constexpr std::int64_t kMaxUploadFileSize = 12583424;

// A size of -1 stands for a missing file. Taken when 0 < size < maxFileSize.
bool IsUploadSizeAccepted(std::int64_t size, std::int64_t maxFileSize);

// The warning for a refused file; a file too big is told the limit in whole megabytes.
std::string RefusedFileWarning(std::int64_t size, std::int64_t maxFileSize);

// folder/fileName when no such file exists, else the first free
// "<base>(<n>)<ext>" for n = 0, 1, ..., where ext is the extension with its dot and
// base the name with every occurrence of ext removed, trimmed. Throws
// std::runtime_error when the first kFreeNameTries candidates are all taken.
std::string FreeFileName(const std::string& folder, const std::string& fileName);
inline constexpr int kFreeNameTries = 100000;

// Copies source over destination (making its folder); on failure removes a partial
// destination and answers false with the system's message.
bool CopyFileReplacing(const std::string& source, const std::string& destination, std::string& errMsg);

}  // namespace vx::sections
