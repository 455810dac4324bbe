#pragma once
// Encrypted INI files: the whole INI text encrypted with the process key (aesencrypt.h).
#include <string>

#include "platform/inifile.h"

namespace vx {

// An in-memory INI document whose file is the whole INI text encrypted as one string,
// behind a UTF-8 byte-order mark. A file that does not decrypt opens empty and is
// marked unreadable; UpdateFile then keeps the old file as "<name>.unreadable" before
// writing, so a wrong key or a damaged file never loses the data it held.
class TEncryptedIniFile : private TMemIniFile {
public:
    explicit TEncryptedIniFile(std::string fileName);

    // The in-memory document's operations. Those that would write or read the file as
    // plain text (its UpdateFile, SaveToFile, Reload) are left out on purpose.
    using TMemIniFile::Clear;
    using TMemIniFile::DeleteKey;
    using TMemIniFile::EraseSection;
    using TMemIniFile::FileName;
    using TMemIniFile::GetText;
    using TMemIniFile::ReadBool;
    using TMemIniFile::ReadDate;
    using TMemIniFile::ReadFloat;
    using TMemIniFile::ReadInteger;
    using TMemIniFile::ReadSection;
    using TMemIniFile::ReadSections;
    using TMemIniFile::ReadSectionValues;
    using TMemIniFile::ReadString;
    using TMemIniFile::SectionExists;
    using TMemIniFile::SetText;
    using TMemIniFile::ValueExists;
    using TMemIniFile::WriteBool;
    using TMemIniFile::WriteDate;
    using TMemIniFile::WriteFloat;
    using TMemIniFile::WriteInteger;
    using TMemIniFile::WriteString;
    // Read access for code that takes an in-memory INI document.
    const TMemIniFile& Document() const { return *this; }

    // Encrypts the whole text and replaces the file (temporary file and rename, mode
    // 0600). Throws vx::Exception when the file cannot be written.
    void UpdateFile();

    // The file held text that did not decrypt (or was only salvaged in part).
    bool Unreadable() const { return unreadable_; }
    // Where the unreadable file was kept by the last UpdateFile; empty when none.
    const std::string& KeptAs() const { return keptAs_; }

private:
    bool unreadable_ = false;
    std::string keptAs_;
};

// Files above this size are candidates for the salvage when they do not decrypt.
inline constexpr long long kEncryptedIniSalvageSize = 2097152;

class TFixLargeFile {
public:
    // The salvaged INI text of an encrypted INI file: the whole file Base64-decoded,
    // zero-filled to whole blocks, decrypted, and only a safe set of ASCII bytes kept.
    // Lossy (underscores, colons and non-ASCII letters go), hence only a fallback.
    static std::string FixCorruptedFile(const std::string& fileName);
};

}  // namespace vx
