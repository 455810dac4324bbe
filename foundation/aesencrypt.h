#pragma once
// String encryption shared by all four programs: AES-256-ECB over zero-padded UTF-8,
// written as Base64. The key text of a pass phrase is the lower-case hex SHA-1 of the
// MD5 hex digest written twice (upper case, then lower case); its first 32 characters
// are the AES key. The format is fixed by the files and programs that exchange it, so
// it must not change. Encrypted INI files are in encryptedini.h.
#include <string>
#include <string_view>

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

}  // namespace vx
