// The packed form of the shipped product-model database and file digests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/packedfile.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

using testing::MessageOf;
using testing::ReadAllBytes;
using testing::TTempDir;

// The stream closes when the function returns, so the bytes are on disk before the caller opens
// the file. Binary mode and the string's own length carry NUL bytes through unchanged.
void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Reads the eight little-endian bytes at offsets 5 to 12, behind the properties byte and the four
// dictionary bytes, highest first. For 200000 they are 40 0D 03 and five zeros: the loop reaches
// 3, then 3 * 256 + 13 = 781, then 781 * 256 + 64 = 200000. Without the unsigned cast a byte of
// 0x80 or more could be sign-extended and fill the upper bits. The caller must make sure that 13
// bytes are there.
std::uint64_t HeaderSize(const std::string& packed) {
    std::uint64_t size = 0;
    for (int i = 7; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(packed[5 + i]);
    return size;
}

// The same seed gives the same bytes in each run, so a failure can be repeated. Random bytes
// hardly compress, which keeps the packed stream about as long as its input.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

TEST(PackedFile, RoundTripsWithTheTrueSizeInTheHeader) {
    TTempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"empty", ""},
        {"one byte", "x"},
        {"text", "SQLite format 3\0 and some text that repeats, repeats, repeats"},
        {"random, larger than one output chunk", RandomBytes(200000, 7)},
        {"long runs", std::string(300000, '\0') + std::string(70000, 'a')},
    };
    // The cases share their file names, so from the second one on the unpacker writes over an
    // existing target.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("in"), c.bytes);
        PackLZMAAloneFile(dir.File("in"), dir.File("in.lz1"));
        const std::string packed = ReadAllBytes(dir.File("in.lz1"));
        // Fatal, because the header reads below index up to byte 12.
        ASSERT_GE(packed.size(), 13u);
        EXPECT_EQ(HeaderSize(packed), c.bytes.size());
        // The format packs the three settings as (pb * 5 + lp) * 9 + lc, here 93.
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), (2 * 5 + 0) * 9 + 3);  // pb 2, lp 0, lc 3
        // Both start at 0, so the empty case passes whether or not progress is reported for it.
        std::uint64_t last = 0, maximum = 0;
        // Progress counts unpacked bytes: it may repeat a position but not go back, and it ends at
        // the size from the header.
        UnpackLZMAAloneFile(dir.File("in.lz1"), dir.File("out"), [&](std::uint64_t pos, std::uint64_t max) {
            EXPECT_GE(pos, last);
            last = pos;
            maximum = max;
        });
        EXPECT_EQ(maximum, c.bytes.size());
        EXPECT_EQ(last, c.bytes.size());
        // Compared inside EXPECT_TRUE so that a failure does not print both strings, which can be
        // 370000 bytes long.
        EXPECT_TRUE(ReadAllBytes(dir.File("out")) == c.bytes);
    }
}

TEST(PackedFile, DamagedFilesRaiseAndWriteNothing) {
    TTempDir dir;
    // 10000 bytes in all. The random half keeps the packed file above 5000 bytes, so that its
    // middle byte and its last 40 bytes lie in the stream and not in the header.
    const std::string plain = RandomBytes(5000, 3) + std::string(5000, 'z');
    WriteBytes(dir.File("in"), plain);
    PackLZMAAloneFile(dir.File("in"), dir.File("good.lz1"));
    const std::string good = ReadAllBytes(dir.File("good.lz1"));

    // Returns the good file with only the size field replaced, low byte first: 10001 is 0x2711 and
    // is stored as 11 27 and six zeros.
    auto withSize = [&](std::uint64_t size) {
        std::string s = good;
        for (int i = 0; i < 8; ++i) s[5 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        return s;
    };
    std::string flipped = good;
    // XOR with a value other than zero changes the byte whatever it was.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A size of all one bits is how the format says that the length is unknown. The unpacker
    // refuses it like the other damage, so a file must state its true size.
    const std::vector<Case> cases{
        {"shorter than a header", good.substr(0, 12)},
        {"stream cut short", good.substr(0, good.size() - 40)},
        {"size larger than the stream", withSize(plain.size() + 1)},
        {"size smaller than the stream", withSize(plain.size() - 1)},
        {"size unknown", withSize(UINT64_MAX)},
        {"byte changed inside the stream", flipped},
        {"bad properties byte", std::string(1, static_cast<char>(0xFF)) + good.substr(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("bad.lz1"), c.bytes);
        // One message covers all kinds of damage, so callers can't tell them apart by the text.
        EXPECT_EQ(MessageOf([&] { UnpackLZMAAloneFile(dir.File("bad.lz1"), dir.File("out")); }),
                  "Error in data stream");
        // Nothing in this test has made the target yet, so a file here could only come from a
        // failed unpack.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
    }
    // A source that can't be opened is told apart from a damaged one and named in the message.
    EXPECT_EQ(MessageOf([&] { UnpackLZMAAloneFile(dir.File("none.lz1"), dir.File("out")); }),
              "Cannot open file " + dir.File("none.lz1"));
    // A damaged file never replaces a good target.
    WriteBytes(dir.File("out"), "kept");
    // The file still holds the last case of the loop, the one with the bad properties byte.
    EXPECT_THROW(UnpackLZMAAloneFile(dir.File("bad.lz1"), dir.File("out")), Exception);
    EXPECT_EQ(ReadAllBytes(dir.File("out")), "kept");
}

// A forged header is refused on its own word, before the decoder takes the memory it
// asks for or any unpacking (and progress) starts.
TEST(PackedFile, AHeaderAskingForTooMuchIsRefusedBeforeUnpacking) {
    TTempDir dir;
    // Builds one properties byte, four dictionary bytes, eight size bytes and seven zeros in place
    // of a stream, 20 bytes in all. Only the two arguments vary, so a refusal rests on them.
    auto header = [](std::uint32_t dict, std::uint64_t size) {
        std::string h(1, static_cast<char>((2 * 5 + 0) * 9 + 3));
        for (int i = 0; i < 4; ++i) h += static_cast<char>((dict >> (8 * i)) & 0xFF);
        for (int i = 0; i < 8; ++i) h += static_cast<char>((size >> (8 * i)) & 0xFF);
        return h + std::string(7, '\0');
    };
    // The limit has to lie between 32 MiB and 64 MiB, both ends excluded. The second case depends
    // on the upper end: its dictionary is exactly 64 MiB.
    const std::uint64_t limit = LZMAUnpackMemoryLimit();
    // The packer's own dictionary (8 MiB at preset 6) fits with room, gigabytes do not.
    EXPECT_GT(limit, 4u * (8u << 20));
    EXPECT_LT(limit, 64u << 20);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last case asks for a 1 MiB dictionary, well under the limit, so it is the size of 2^60
    // bytes that has to be refused.
    const std::vector<Case> cases{
        {"a 2.6 GB dictionary", header(0xA0000000u, 1000)},
        {"a dictionary just past the room", header(64u << 20, 1000)},
        {"more bytes than the disk holds", header(1u << 20, 1ull << 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.bytes.size(), 20u);
        WriteBytes(dir.File("forged.lz1"), c.bytes);
        // Stays 0 only if the refusal comes before the first progress call.
        int reports = 0;
        EXPECT_EQ(MessageOf([&] {
                      UnpackLZMAAloneFile(dir.File("forged.lz1"), dir.File("out"),
                                          [&](std::uint64_t, std::uint64_t) { ++reports; });
                  }),
                  "Error in data stream");
        EXPECT_EQ(reports, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
    }
}

// The expected texts fix the form as well as the value: 40 hexadecimal digits in lower case. An
// empty file is valid input and has a digest, while a missing one raises an error that names it.
TEST(FileDigest, Sha1OfTheBytesInLowerCaseHex) {
    TTempDir dir;
    struct Case {
        std::string bytes;
        const char* sha1;
    };
    const std::vector<Case> cases{
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // Longer than one read block: the blocks are digested in order.
        {std::string(40000, 'a'), "21359ae00fdae480d2157c838dd5690570febaeb"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("f"), c.bytes);
        EXPECT_EQ(FileSHA1Hex(dir.File("f")), c.sha1);
    }
    EXPECT_EQ(MessageOf([&] { FileSHA1Hex(dir.File("none")); }), "Cannot open file " + dir.File("none"));
}

}  // namespace
}  // namespace vx
