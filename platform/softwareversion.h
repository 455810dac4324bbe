#pragma once
// A program's own version texts. Every program of the build carries a version block:
// the ten texts below as "Name=value" entries, each ended by a NUL, in the ELF section
// ".vxversion" (made by the build, see vx_version_block in the top CMakeLists.txt).
// TSoftwareVersion reads that block from any file; a file without it gives empty texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class TSoftwareVersion {
public:
    // Reads nothing: every text empty, size 0.
    TSoftwareVersion() = default;

    const std::string& Name() const { return fAppName; }
    // Reads the file (empty: the running program) and fills every field. A file that
    // is missing, unreadable or without the block leaves the texts empty; the size is
    // that of any file that can be opened.
    void SetName(const std::string& fileName);

    std::uint32_t FileSize() const { return fFileSize; }
    const std::string& CompanyName() const { return fCompanyName; }
    const std::string& FileDescription() const { return fFileDescription; }
    const std::string& FileVersion() const { return fFileVersion; }
    const std::string& Internalname() const { return fInternalName; }
    const std::string& LegalCopyright() const { return fLegalCopyRight; }
    const std::string& LegalTradeMark() const { return fLegalTradeMark; }
    const std::string& OriginalFileName() const { return fOriginalFileName; }
    const std::string& ProductName() const { return fProductName; }
    const std::string& ProductVersion() const { return fProductVersion; }
    const std::string& Comments() const { return fComments; }

    // The running program's FileVersion; empty when it carries no block.
    static std::string OwnFileVersion();

    // The section's bytes parsed: "Name=value" entries ended by NUL. Names compare
    // exactly; an unknown name is skipped. Used by SetName; public for the tests.
    void ParseBlock(std::string_view block);

private:
    void Clear();

    std::string fAppName;
    std::uint32_t fFileSize = 0;
    std::string fCompanyName;
    std::string fFileDescription;
    std::string fFileVersion;
    std::string fInternalName;
    std::string fLegalCopyRight;
    std::string fLegalTradeMark;
    std::string fOriginalFileName;
    std::string fProductName;
    std::string fProductVersion;
    std::string fComments;
};

// The bytes of a named section of an ELF file (32 or 64 bit, little-endian); false
// when the file is not such a file or lacks the section.
bool ReadElfSection(const std::string& fileName, std::string_view sectionName, std::string& bytes);

}  // namespace vx
