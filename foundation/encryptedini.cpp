/*
 * Loads an INI document from an encrypted file and writes it back encrypted. The constructor
 * strips the byte-order mark, decrypts the rest and gives the text to the in-memory document. When
 * decryption fails it marks the file unreadable and, for a large file, tries the salvage. The mark
 * lasts until UpdateFile has copied the undecryptable file aside and written the new one.
 */
#include "foundation/encryptedini.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "foundation/aesencrypt.h"
#include "foundation/logger.h"
#include "platform/base64.h"
#include "platform/exceptions.h"
#include "platform/textfmt.h"

namespace vx {

namespace {

constexpr std::size_t kBlock = 16;

// Line breaks, brackets and '=' are kept so that the salvaged text can still be parsed into
// sections and keys.
bool IsKeptByteOfSalvage(unsigned char c) {
    if (c == '\n' || c == '\r' || c == ' ') return true;
    if (c == ',' || c == '-' || c == '.' || c == '/') return true;
    if (c >= '0' && c <= '9') return true;
    if (c == '=' || c == '@') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c == '[' || c == '\\' || c == ']') return true;
    if (c >= 'a' && c <= 'z') return true;
    return c == '{' || c == '}';
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view StripBom(std::string_view s) {
    if (s.substr(0, 3) == kBom) s.remove_prefix(3);
    return s;
}

// "<name>.unreadable", or "<name>.unreadable.<n>" when an earlier copy is there.
std::string FreeUnreadableName(const std::string& fileName) {
    std::error_code ec;
    std::string name = fileName + ".unreadable";
    // Numbering ends at ".unreadable.999". If that name is taken too, copy_file in UpdateFile
    // refuses to overwrite it and the update throws, so an earlier copy is never replaced.
    for (int n = 2; std::filesystem::exists(name, ec) && n < 1000; ++n)
        name = fileName + ".unreadable." + std::to_string(n);
    return name;
}

}  // namespace

TEncryptedIniFile::TEncryptedIniFile(std::string fileName) {
    SetFileName(std::move(fileName));
    std::string text;
    std::string bytes;
    if (ReadFileBytes(FileName(), bytes)) {
        const std::string_view content = StripBom(bytes);
        // Only whitespace (or nothing) is an empty document: the empty text is never encrypted.
        if (!Trim(content).empty()) {
            // Content of ten bytes or fewer counts as undecryptable without an attempt.
            bool ok = content.size() > 10 && TAESEncrypt::TryDecryptString(content, text);
            if (!ok) {
                text.clear();
                unreadable_ = true;
                if (static_cast<long long>(bytes.size()) > kEncryptedIniSalvageSize)
                    text = TFixLargeFile::FixCorruptedFile(FileName());
                LogMessage("Encrypted file " + FileName() + " could not be decrypted; " +
                           (text.empty() ? std::string("opened empty") : "salvaged part of its text"));
            }
        }
    }
    SetText(text);
}

void TEncryptedIniFile::UpdateFile() {
    keptAs_.clear();
    std::error_code ec;
    if (unreadable_ && std::filesystem::exists(FileName(), ec)) {
        const std::string kept = FreeUnreadableName(FileName());
        // The copy comes before the write: if it fails, the exception leaves the original file
        // untouched and still marked unreadable.
        std::filesystem::copy_file(FileName(), kept, ec);
        if (ec) throw Exception("Cannot keep unreadable file " + FileName() + ": " + ec.message());
        keptAs_ = kept;
        LogMessage("Encrypted file " + FileName() + " could not be decrypted; kept it as " + kept +
                   " before writing it anew");
    }
    std::string out(kBom);
    out += TAESEncrypt::EncryptString(GetText());
    WriteFileAtomic(FileName(), out, true);
    // Cleared only after the write succeeded; if the write throws, the next UpdateFile keeps a
    // copy again.
    unreadable_ = false;
}

std::string TFixLargeFile::FixCorruptedFile(const std::string& fileName) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) return {};
    std::string cipher;
    if (!DecodeBase64(bytes, cipher)) cipher.clear();
    if (cipher.empty()) return {};
    // Rounds up to whole blocks: 35 bytes become (35 + 15) / 16 * 16 = 48, the last 13 being
    // zeros.
    cipher.resize((cipher.size() + kBlock - 1) / kBlock * kBlock, '\0');
    std::string plain;
    if (!TAESEncrypt::DecryptBlocks(cipher, plain)) return {};
    std::string out;
    out.reserve(plain.size());
    for (char c : plain)
        if (IsKeptByteOfSalvage(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

}  // namespace vx
