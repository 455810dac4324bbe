#include "application/sections/core/browseforfile.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/textfmt.h"

namespace vx::sections {

namespace fs = std::filesystem;

bool IsUploadSizeAccepted(std::int64_t size, std::int64_t maxFileSize) { return size > 0 && size < maxFileSize; }

std::string RefusedFileWarning(std::int64_t size, std::int64_t maxFileSize) {
    if (size <= 0) return "The file seems to be empty or could not be read. Please select another file.";
    return "The file seems to be too big. The maximum file size supported is " +
           std::to_string(maxFileSize / (1024 * 1024)) + "MB.";
}

std::string FreeFileName(const std::string& folder, const std::string& fileName) {
    const fs::path first = fs::path(folder) / fileName;
    std::error_code ec;
    if (!fs::exists(first, ec)) return first.string();
    const std::size_t dot = fileName.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
    const std::string base = Trim(ext.empty() ? fileName : StringReplace(fileName, ext, "", false));
    for (int n = 0; n < kFreeNameTries; ++n) {
        const fs::path candidate = fs::path(folder) / (base + "(" + std::to_string(n) + ")" + ext);
        if (!fs::exists(candidate, ec)) return candidate.string();
    }
    throw std::runtime_error("No free file name for " + fileName + " in " + folder);
}

bool CopyFileReplacing(const std::string& source, const std::string& destination, std::string& errMsg) {
    std::error_code ec;
    fs::create_directories(fs::path(destination).parent_path(), ec);
    ec.clear();
    fs::copy_file(source, destination, fs::copy_options::overwrite_existing, ec);
    if (!ec) return true;
    errMsg = ec.message();
    std::error_code ignored;
    if (fs::exists(destination, ignored)) fs::remove(destination, ignored);
    return false;
}

}  // namespace vx::sections
