#pragma once
// String encryption shared by all four programs: AES-256-ECB over zero-padded UTF-8,
// written as Base64; the key text is SHA-1 of the MD5 of a pass phrase. The format
// is fixed by the files and programs that exchange it, so it must not change.
#include <string>
#include <string_view>

#include "platform/inifile.h"
#include "platform/stringlist.h"

namespace vx {

// The pass phrase of the process key: a setting with one default, shared by the four
// programs (data written with one value reads only with the same value). Never logged.
std::string StringEncryptionPassPhrase();
void SetStringEncryptionPassPhrase(std::string passPhrase);  // then InitializeDefault

class TAESEncrypt {
public:
    // The 40-character lower-case key text of a pass phrase.
    static std::string GeneratePassword(std::string_view unencPassword);
    // Makes a key text the process key: its first 32 bytes, zero-filled when shorter.
    static void InitializeAES(std::string_view passwordKey);
    // InitializeAES(GeneratePassword(pass phrase setting)); run once at start-up.
    static void InitializeDefault();
    // Zeroes the process key (end of the process).
    static void Finalize();

    // Base64 of the encrypted, zero-padded text; the empty text gives the empty text.
    static std::string EncryptString(std::string_view inStr);
    // The plain text with the zero characters of its last block (callers trim);
    // empty when the text does not decode to whole 16-byte blocks.
    static std::string DecryptString(std::string_view encStr);
    // As DecryptString, but true only when the result is readable text: valid UTF-8
    // without control characters other than TAB, CR and LF once the padding is cut.
    // plain gets the text without its padding. Tells a wrong key or a plain file from
    // real cipher text (almost no random block passes).
    static bool TryDecryptString(std::string_view encStr, std::string& plain);

    // When isEncrypted: every Name=Value line with a non-empty trimmed name and value
    // gets the trimmed decryption of its value; other lines stay as they are.
    static void DecryptValueNamePair(TStringList& str, bool isEncrypted);
    // Dst gets Src's text when not encrypted; else only the decrypted pairs of Src.
    static void DecryptValueNamePair(const TStringList& src, TStringList& dst, bool isEncrypted);

    // Raw ECB over whole 16-byte blocks with the process key; false on a bad length.
    static bool EncryptBlocks(std::string_view plain, std::string& cipher);
    static bool DecryptBlocks(std::string_view cipher, std::string& plain);
};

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
