/*
 * Pins down the key derivation, cipher text and zero padding of TAESEncrypt, and what
 * TEncryptedIniFile does with files it can and cannot decrypt. The key and its phrase are
 * process-wide, so the AESKey fixture derives the key before each test and puts phrase and key
 * back after it; EncryptedIni adds a temporary folder and a file name. The cipher tests compare
 * fixed vectors, then lengths, then random texts, cutting the padding with TrimZeros where it
 * would disturb the comparison. The file tests write raw bytes, open and update them through the
 * class, and then look at both the file and the copy kept aside.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/encryptedini.h"
#include "platform/base64.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using vx::testing::TTempDir;

// Restores the default process key after every test that changes it.
class AESKey : public ::testing::Test {
protected:
    // Derives the key from whatever phrase is current and sets none itself, so a phrase left
    // behind by one test would reach the next.
    void SetUp() override { TAESEncrypt::InitializeDefault(); }
    void TearDown() override {
        // The phrase goes first, because InitializeDefault builds the key from it. The second call
        // also replaces a key set directly through InitializeAES.
        SetStringEncryptionPassPhrase("Vx3#Lumora!2021q");
        TAESEncrypt::InitializeDefault();
    }
};

// Cuts zeros that belong to the text as well as padding, so a text compared through it must not
// end in a zero byte.
std::string TrimZeros(std::string s) {
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

TEST_F(AESKey, KeyTextIsSha1OfUpperAndLowerMd5) {
    // printf 'secret' | md5sum, then the upper- and lower-case digest through sha1sum.
    EXPECT_EQ(TAESEncrypt::GeneratePassword("secret"), "2f3132ac3aef9634093cebc04e3bf868f98c9329");
    // The key text is 40 hex digits, and the first 32 serve as the AES-256 key. Should this digest
    // change, files written under the phrase could no longer be read.
    EXPECT_EQ(TAESEncrypt::GeneratePassword(StringEncryptionPassPhrase()),
              "6107519cc346ca9efdad161a08c78d26b28c033e");
}

// Vectors made with the command line tool and the key's first 32 characters as bytes:
//   printf 'Hello, Vextor!!!' | openssl enc -aes-256-ecb -nopad
//     -K 3631303735313963633334366361396566646164313631613038633738643236 | base64
// (one command line).
TEST_F(AESKey, MatchesOpensslCommandLineAndPadsWithZeros) {
    // Exactly 16 bytes give one block and 24 Base64 characters; a padding scheme that adds a full
    // block here would give 44.
    EXPECT_EQ(TAESEncrypt::EncryptString("Hello, Vextor!!!"), "ZVBwA8Vh6wzwYUAOh4bhGg==");
    EXPECT_EQ(TAESEncrypt::DecryptString("ZVBwA8Vh6wzwYUAOh4bhGg=="), "Hello, Vextor!!!");

    // 17 bytes fill two blocks; the 15 zero bytes come back with the text.
    EXPECT_EQ(TAESEncrypt::EncryptString("Rand & Namibia N$"), "zOdtKwpz2lEkfmmhyVtl3Ju97ja5but9ktFqi29GC2o=");
    EXPECT_EQ(TAESEncrypt::DecryptString("zOdtKwpz2lEkfmmhyVtl3Ju97ja5but9ktFqi29GC2o="),
              std::string("Rand & Namibia N$") + std::string(15, '\0'));
}

TEST_F(AESKey, CipherLengthFollowsWholeBlocks) {
    struct Case {
        std::size_t plainBytes;
        std::size_t base64Chars;
    };
    // Base64 writes 4 characters for each started group of 3 bytes: 17 bytes fill 32 cipher bytes,
    // which make 11 groups and 44 characters. No text at all gives no block.
    for (const Case c : {Case{0, 0}, Case{1, 24}, Case{15, 24}, Case{16, 24}, Case{17, 44}, Case{32, 44},
                         Case{33, 64}}) {
        const std::string plain(c.plainBytes, 'x');
        const std::string enc = TAESEncrypt::EncryptString(plain);
        EXPECT_EQ(enc.size(), c.base64Chars) << c.plainBytes;
        const std::string dec = TAESEncrypt::DecryptString(enc);
        EXPECT_EQ(dec.size() % 16, 0u);
        EXPECT_EQ(TrimZeros(dec), plain);
    }
}

TEST_F(AESKey, NonAsciiTextRoundTrips) {
    const std::string text = "Zoë Müller – Windhoek N$ 1 234,50 ✓ 日本";
    EXPECT_EQ(TrimZeros(TAESEncrypt::DecryptString(TAESEncrypt::EncryptString(text))), text);
}

// Cipher text has to be a multiple of 16 bytes. DecryptString shows a failure as empty text, which
// is also its answer to empty input; TryDecryptString returns false.
TEST_F(AESKey, TextsThatAreNotWholeBlocksDecryptToNothing) {
    EXPECT_EQ(TAESEncrypt::DecryptString(""), "");
    EXPECT_EQ(TAESEncrypt::DecryptString(EncodeBase64(std::string(20, 'a'))), "");  // 20 bytes
    EXPECT_EQ(TAESEncrypt::DecryptString("not base64 at all!"), "");
    std::string plain;
    EXPECT_FALSE(TAESEncrypt::TryDecryptString(EncodeBase64(std::string(20, 'a')), plain));
    EXPECT_TRUE(plain.empty());
}

TEST_F(AESKey, KeyDecidesAndCheckedDecryptionRejectsOtherKeys) {
    const std::string enc = TAESEncrypt::EncryptString("[Advisers]\r\nName=Thandi Nkosi\r\n");
    std::string plain;
    ASSERT_TRUE(TAESEncrypt::TryDecryptString(enc, plain));
    // The text has 31 bytes, so one zero byte was added; TryDecryptString has already cut it,
    // where DecryptString would leave it in.
    EXPECT_EQ(plain, "[Advisers]\r\nName=Thandi Nkosi\r\n");

    SetStringEncryptionPassPhrase("another phrase!!");
    TAESEncrypt::InitializeDefault();
    EXPECT_NE(TAESEncrypt::EncryptString("[Advisers]\r\nName=Thandi Nkosi\r\n"), enc);
    // The cipher text is still whole blocks, so the refusal has to come from the decrypted bytes
    // not reading as text.
    EXPECT_FALSE(TAESEncrypt::TryDecryptString(enc, plain));
}

// Readers never see a phrase half replaced. The phrases differ in length and in
// every character, so an unguarded copy during an assignment shows up as a mix
// (or a crash) within a few thousand rounds; guarded, the test runs its time out.
TEST_F(AESKey, PassPhraseSetAndReadFromSeveralThreads) {
    const std::string shortPhrase(40, 'a'), longPhrase(400, 'b');
    std::atomic<bool> stop{false};
    std::atomic<long> torn{0}, reads{0};
    SetStringEncryptionPassPhrase(shortPhrase);
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            // Relaxed order is enough, as the flag carries no other data; the joins below make the
            // final counts visible.
            while (!stop.load(std::memory_order_relaxed)) {
                const std::string p = StringEncryptionPassPhrase();
                // A whole read equals one of the two phrases, so anything else is a mix of both.
                if (p != shortPhrase && p != longPhrase) torn.fetch_add(1);
                reads.fetch_add(1, std::memory_order_relaxed);
            }
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Stops at the first torn read, otherwise after 300 milliseconds.
    for (long i = 0; torn.load() == 0 && std::chrono::steady_clock::now() < until; ++i)
        SetStringEncryptionPassPhrase(i % 2 ? longPhrase : shortPhrase);
    // Must come before the joins, which would otherwise wait forever.
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    // Without this, readers that did not get to run would pass as "nothing torn".
    EXPECT_GT(reads.load(), 0);
}

// "abc" and "abc" with 29 zero bytes are the same 32-byte key. ECB uses no random start value, so
// equal keys and texts give equal cipher text and can be compared directly.
TEST_F(AESKey, ShortKeyTextFillsTheRestWithZeros) {
    TAESEncrypt::InitializeAES("abc");
    const std::string a = TAESEncrypt::EncryptString("same text");
    TAESEncrypt::InitializeAES(std::string("abc") + std::string(29, '\0'));
    EXPECT_EQ(TAESEncrypt::EncryptString("same text"), a);
    EXPECT_EQ(TrimZeros(TAESEncrypt::DecryptString(a)), "same text");
}

// A full pair has a name and a value that is not blank. The other lines must come back unchanged,
// even "=" followed by valid cipher text.
TEST_F(AESKey, DecryptValueNamePairInPlaceTouchesOnlyFullPairs) {
    const std::string enc = TAESEncrypt::EncryptString("Sipho");
    TStringList list;
    list.Add("FirstName=" + enc);
    list.Add("Empty=");
    list.Add("NoSeparator");
    list.Add("=" + enc);
    list.Add("Blank=   ");
    TAESEncrypt::DecryptValueNamePair(list, true);
    // "Sipho" was padded with 11 zero bytes, and none of them may stay in the list.
    EXPECT_EQ(list[0], "FirstName=Sipho");
    EXPECT_EQ(list[1], "Empty=");
    EXPECT_EQ(list[2], "NoSeparator");
    EXPECT_EQ(list[3], "=" + enc);
    EXPECT_EQ(list[4], "Blank=   ");

    TStringList plain;
    plain.Add("FirstName=" + enc);
    // With false the values count as plain, so even real cipher text is left alone.
    TAESEncrypt::DecryptValueNamePair(plain, false);
    EXPECT_EQ(plain[0], "FirstName=" + enc);
}

// The target list is replaced, not added to: "old line" is gone. When decrypting, lines without a
// name and value are dropped; with false the source is copied whole, such lines included.
TEST_F(AESKey, DecryptValueNamePairIntoOtherListKeepsOnlyPairs) {
    const std::string enc = TAESEncrypt::EncryptString("Sipho");
    TStringList src;
    src.Add("FirstName=" + enc);
    src.Add("Empty=");
    src.Add("NoSeparator");
    TStringList dst;
    dst.Add("old line");
    TAESEncrypt::DecryptValueNamePair(src, dst, true);
    ASSERT_EQ(dst.Count(), 1);
    EXPECT_EQ(dst[0], "FirstName=Sipho");

    TAESEncrypt::DecryptValueNamePair(src, dst, false);
    EXPECT_EQ(dst.Text(), src.Text());
}

class EncryptedIni : public AESKey {
protected:
    void SetUp() override {
        // The override hides the base version, so the key has to be derived by this call.
        AESKey::SetUp();
        file_ = (dir_ / "preparedby.ini").string();
    }
    static void WriteRaw(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line ends and the byte order mark as given, and the temporary stream
        // closes the file at the end of the statement, before the test opens it.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string ReadRaw(const std::string& name) {
        std::string bytes;
        ReadFileBytes(name, bytes);
        return bytes;
    }
    // Has to be declared before dir_, which is bound to its path during construction.
    TTempDir temp_;
    const fs::path& dir_ = temp_.Path();
    std::string file_;
};

TEST_F(EncryptedIni, WrittenFileIsBomAndCipherTextAndReadsBack) {
    {
        TEncryptedIniFile ini(file_);
        EXPECT_FALSE(ini.Unreadable());
        ini.WriteString("Adviser", "Name", "Zoë van Wyk");
        ini.WriteString("Adviser", "BROKER_CODE", "030043");
        ini.WriteInteger("Other", "Count", 3);
        ini.UpdateFile();
        EXPECT_TRUE(ini.KeptAs().empty());
    }
    const std::string raw = ReadRaw(file_);
    // An assertion rather than an expectation, so the test ends here if the file is too short to
    // hold a byte order mark.
    ASSERT_GE(raw.size(), 3u);
    EXPECT_EQ(raw.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(raw.find("Adviser"), std::string::npos);
    EXPECT_EQ((fs::status(file_).permissions() & fs::perms::group_read), fs::perms::none);

    TEncryptedIniFile again(file_);
    EXPECT_FALSE(again.Unreadable());
    // Sections and keys are found whatever their case, here and in the lines below.
    EXPECT_EQ(again.ReadString("ADVISER", "name", ""), "Zoë van Wyk");
    EXPECT_EQ(again.ReadString("Adviser", "BROKER_CODE", ""), "030043");
    EXPECT_EQ(again.ReadInteger("other", "COUNT", 0), 3);
    EXPECT_EQ(again.ReadSections().size(), 2u);
}

// The three contents hold nothing worth keeping, so they count as empty and not as unreadable.
// "<missing>" is a marker for this loop: no file is written for it.
TEST_F(EncryptedIni, MissingOrEmptyFileOpensEmptyAndIsNotKeptAside) {
    for (const std::string& content : {std::string("<missing>"), std::string(""), std::string("\xEF\xBB\xBF")}) {
        fs::remove(file_);
        if (content != "<missing>") WriteRaw(file_, content);
        TEncryptedIniFile ini(file_);
        EXPECT_FALSE(ini.Unreadable());
        EXPECT_TRUE(ini.ReadSections().empty());
        ini.WriteString("A", "B", "C");
        ini.UpdateFile();
        EXPECT_TRUE(ini.KeptAs().empty());
        EXPECT_FALSE(fs::exists(file_ + ".unreadable"));
    }
}

TEST_F(EncryptedIni, UndecryptableFileOpensEmptyAndSurvivesAnUpdate) {
    // Phrase and key are put back before the lambda returns; otherwise the file class would hold
    // the matching key and the third case would decrypt.
    const std::string otherKey = [] {
        SetStringEncryptionPassPhrase("a different key!");
        TAESEncrypt::InitializeDefault();
        std::string e = "\xEF\xBB\xBF" + TAESEncrypt::EncryptString("[Advisers]\r\nA=1\r\n");
        SetStringEncryptionPassPhrase("Vx3#Lumora!2021q");
        TAESEncrypt::InitializeDefault();
        return e;
    }();
    struct Case {
        const char* what;
        std::string content;
    };
    // Three ways to fail: too short for a block, not Base64, and whole blocks that decrypt to
    // noise.
    for (const Case& c : {Case{"ten characters", "abcdefghij"},
                          Case{"plain INI", "[Advisers]\r\nName=Thandi\r\nBROKER_CODE=030043\r\n"},
                          Case{"another key", otherKey}}) {
        SCOPED_TRACE(c.what);
        fs::remove(file_);
        // A copy left from the round before would push this round's to ".unreadable.2", and the
        // name check below would fail.
        fs::remove(file_ + ".unreadable");
        WriteRaw(file_, c.content);
        TEncryptedIniFile ini(file_);
        EXPECT_TRUE(ini.Unreadable());
        EXPECT_TRUE(ini.ReadSections().empty());
        ini.WriteString("Advisers", "Name", "New");
        ini.UpdateFile();
        EXPECT_EQ(ini.KeptAs(), file_ + ".unreadable");
        EXPECT_EQ(ReadRaw(file_ + ".unreadable"), c.content);
        EXPECT_EQ(TEncryptedIniFile(file_).ReadString("Advisers", "Name", ""), "New");

        // Once written anew the file is readable, so a second update keeps nothing more.
        ini.UpdateFile();
        // KeptAs tells of the latest update only, so the name from the first one is cleared.
        EXPECT_TRUE(ini.KeptAs().empty());
    }
}

// A name already taken gets a number, so the oldest copy survives and the newer one lands beside
// it.
TEST_F(EncryptedIni, EarlierKeptCopyIsNotOverwritten) {
    WriteRaw(file_ + ".unreadable", "first");
    WriteRaw(file_, "second file that does not decrypt");
    TEncryptedIniFile ini(file_);
    ini.UpdateFile();
    EXPECT_EQ(ReadRaw(file_ + ".unreadable"), "first");
    EXPECT_EQ(ini.KeptAs(), file_ + ".unreadable.2");
    EXPECT_EQ(ReadRaw(file_ + ".unreadable.2"), "second file that does not decrypt");
}

TEST_F(EncryptedIni, WriteFailureIsRaised) {
    // A missing folder is not noticed on opening, which treats the file as absent; the error first
    // appears when the file is written.
    TEncryptedIniFile ini((dir_ / "no-such-folder" / "x.ini").string());
    ini.WriteString("A", "B", "C");
    EXPECT_THROW(ini.UpdateFile(), Exception);
}

// A large text whose cipher is a whole number of 48-byte groups, so its Base64 has no fill.
std::string LargeIniText() {
    // The underscore in MY_KEY matters: the salvage test recognises salvaged text by its loss.
    std::string text = "[Section]\r\nMY_KEY=1\r\n";
    int i = 0;
    while (text.size() < 1700000) text += "Line" + std::to_string(i++) + "=" + std::string(60, 'v') + "\r\n";
    while (text.size() % 48 != 0) text += "x";
    // 48 is the smallest size that is both whole 16-byte blocks and whole 3-byte Base64 groups. So
    // no "=" ends the cipher text, and the salvage test can append "AAAA" as a valid further
    // group. The 1,700,000 bytes become more than 2,266,000 characters.
    return text;
}

TEST_F(EncryptedIni, LargeFileThatDecryptsIsReadNormally) {
    const std::string text = LargeIniText();
    WriteRaw(file_, "\xEF\xBB\xBF" + TAESEncrypt::EncryptString(text));
    // Makes sure the file is past the salvage limit; below it the test would not show that size
    // alone leaves a good file untouched.
    ASSERT_GT(static_cast<long long>(fs::file_size(file_)), kEncryptedIniSalvageSize);
    TEncryptedIniFile ini(file_);
    EXPECT_FALSE(ini.Unreadable());
    EXPECT_EQ(ini.ReadString("Section", "MY_KEY", ""), "1");
}

TEST_F(EncryptedIni, LargeFileThatDoesNotDecryptIsSalvagedAndKept) {
    const std::string text = LargeIniText();
    // Three stray bytes after the cipher text: no longer whole blocks.
    const std::string content = "\xEF\xBB\xBF" + TAESEncrypt::EncryptString(text) + "AAAA";
    WriteRaw(file_, content);
    ASSERT_GT(static_cast<long long>(fs::file_size(file_)), kEncryptedIniSalvageSize);

    const std::string salvaged = TFixLargeFile::FixCorruptedFile(file_);
    // 18 characters are 9 for the section, 2 for the line end and 7 for "MYKEY=1".
    EXPECT_EQ(salvaged.substr(0, 18), "[Section]\r\nMYKEY=1");

    TEncryptedIniFile ini(file_);
    // Salvaged content still counts as unreadable, which is why the update below keeps the
    // original bytes aside.
    EXPECT_TRUE(ini.Unreadable());
    EXPECT_EQ(ini.ReadString("Section", "MYKEY", ""), "1");  // the underscore is lost
    EXPECT_FALSE(ini.ValueExists("Section", "MY_KEY"));
    ini.UpdateFile();
    EXPECT_EQ(ReadRaw(file_ + ".unreadable"), content);
}

// Damaged in the same way as the large file but below the size limit, so it opens empty instead of
// being salvaged.
TEST_F(EncryptedIni, SmallFileIsNeverSalvaged) {
    const std::string content = "\xEF\xBB\xBF" + TAESEncrypt::EncryptString("[S]\r\nA=1\r\n") + "AAAA";
    WriteRaw(file_, content);
    TEncryptedIniFile ini(file_);
    EXPECT_TRUE(ini.Unreadable());
    EXPECT_TRUE(ini.ReadSections().empty());
}

// Random valid UTF-8 (every sequence length, control characters and inner NULs
// included) comes back exactly once the zero padding is cut.
std::string RandomUtf8(std::mt19937& rng, std::size_t maxBytes) {
    // Each range is equally likely, so control characters and long sequences turn up often even in
    // short texts.
    std::uniform_int_distribution<int> kind(0, 4);
    std::string s;
    std::size_t target = std::uniform_int_distribution<std::size_t>(0, maxBytes)(rng);
    while (s.size() < target) {
        unsigned cp;
        switch (kind(rng)) {
            case 0: cp = std::uniform_int_distribution<unsigned>(0x00, 0x1F)(rng); break;
            case 1: cp = std::uniform_int_distribution<unsigned>(0x20, 0x7F)(rng); break;
            case 2: cp = std::uniform_int_distribution<unsigned>(0x80, 0x7FF)(rng); break;
            case 3:
                cp = std::uniform_int_distribution<unsigned>(0x800, 0xFFFF - 0x800)(rng);
                // The draw ends at 0xF7FF, and this step moves its upper part past the surrogates:
                // 0xD800 becomes 0xE000 and 0xF7FF becomes 0xFFFF.
                if (cp >= 0xD800) cp += 0x800;  // no surrogates
                break;
            default: cp = std::uniform_int_distribution<unsigned>(0x10000, 0x10FFFF)(rng); break;
        }
        std::string seq;
        if (cp < 0x80) {
            seq += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // The lead byte takes the high bits and each following byte six more: U+00EB gives
            // 0xC3 and 0xAB.
            seq += static_cast<char>(0xC0 | (cp >> 6));
            seq += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            seq += static_cast<char>(0xE0 | (cp >> 12));
            seq += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            seq += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            seq += static_cast<char>(0xF0 | (cp >> 18));
            seq += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            seq += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            seq += static_cast<char>(0x80 | (cp & 0x3F));
        }
        // Stops rather than cut a sequence in two, so the text may end up to three bytes short of
        // target.
        if (s.size() + seq.size() > target) break;
        s += seq;
    }
    while (!s.empty() && s.back() == '\0') s.pop_back();
    // Zeros at the end are gone by now, since after decryption they could not be told from
    // padding; the result may be empty.
    return s;
}

// States the rule TryDecryptString is held to: tab, CR and LF are allowed, other control
// characters, inner zeros and 0x7F are not. Bytes from 0x80 up pass unchecked, which is enough
// because RandomUtf8 builds only valid sequences.
bool Readable(const std::string& s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
    }
    return true;
}

TEST_F(AESKey, RandomTextsRoundTripExactly) {
    // A fixed seed makes a failing round come back on the next run with the same standard library.
    std::mt19937 rng(31337);
    for (int round = 0; round < 5000; ++round) {
        const std::string plain = RandomUtf8(rng, 100);
        const std::string enc = TAESEncrypt::EncryptString(plain);
        const std::string dec = TAESEncrypt::DecryptString(enc);
        // Rounds up to whole blocks by integer division: 0 stays 0, 1 gives 16 and 17 gives 32.
        ASSERT_EQ(dec.size(), (plain.size() + 15) / 16 * 16) << enc;
        ASSERT_EQ(TrimZeros(dec), plain) << enc;
        std::string tried;
        // Empty text is refused too, so success always comes with some text.
        const bool readable = !plain.empty() && Readable(plain);
        ASSERT_EQ(TAESEncrypt::TryDecryptString(enc, tried), readable) << enc;
        ASSERT_EQ(tried, readable ? plain : std::string());
    }
}

}  // namespace
}  // namespace vx
