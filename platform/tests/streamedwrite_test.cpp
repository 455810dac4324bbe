// Atomic writes of contents made piece by piece, and unpacks that fail half-way
// through their stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/packedfile.h"
#include "testsupport/testsupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::MessageOf;
using testing::ReadAllBytes;
using testing::TTempDir;

// Counts the direct entries of a folder, subfolders included, so a leftover temporary file shows
// up as one more than expected.
int FilesIn(const fs::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

TEST(StreamedWrite, PiecesJoinInOrderAndAFailedProducerLeavesTheOldFile) {
    TTempDir dir;
    const std::string file = dir.File("f.bin");
    // The empty piece in the middle adds no bytes and must not end the stream: "two" still arrives
    // after it.
    WriteFileAtomicStreamed(file, [](const TFileChunkWriter& write) {
        write("one ");
        write("");
        write("two");
    }, false);
    EXPECT_EQ(ReadAllBytes(file), "one two");

    EXPECT_EQ(MessageOf([&] {
                  // The producer hands over 1 MiB before it throws, so the failure comes after
                  // data was accepted. Its message must reach the caller unchanged.
                  WriteFileAtomicStreamed(file, [](const TFileChunkWriter& write) {
                      write(std::string(1 << 20, 'x'));
                      throw Exception("producer failed");
                  }, false);
              }),
              "producer failed");
    EXPECT_EQ(ReadAllBytes(file), "one two");
    EXPECT_EQ(FilesIn(dir.Path()), 1) << "no temporary file stays";
}

// A stream damaged far from its start fails after pieces were written: no target,
// no temporary file, and an older target stays as it was.
TEST(StreamedWrite, AnUnpackThatFailsLateLeavesNothingBehind) {
    TTempDir dir;
    std::string plain;
    // Gives rows such as "row 2944;" for i = 13 (13 * 7919 = 102947, less 100003). The largest
    // product, about 1.58E9, still fits an int.
    for (int i = 0; i < 200000; ++i) plain += "row " + std::to_string(i * 7919 % 100003) + ";";
    WriteFileAtomic(dir.File("plain.bin"), plain, false);
    PackLZMAAloneFile(dir.File("plain.bin"), dir.File("p.lz1"));
    std::string packed = ReadAllBytes(dir.File("p.lz1"));
    // Inverts 100 bytes near the end. The start and the size stay the same, so the error can
    // appear only late. The packed file must have at least 200 bytes, or the unsigned subtraction
    // wraps.
    for (std::size_t i = packed.size() - 200; i < packed.size() - 100; ++i) packed[i] = static_cast<char>(~packed[i]);
    WriteFileAtomic(dir.File("bad.lz1"), packed, false);

    // A folder of its own lets FilesIn count the target and its leftovers apart from the inputs.
    fs::create_directories(dir.Path() / "out");
    const std::string target = dir.File("out/plain.bin");
    std::uint64_t lastPosition = 0;
    EXPECT_EQ(MessageOf([&] {
                  UnpackLZMAAloneFile(dir.File("bad.lz1"), target,
                                      [&](std::uint64_t position, std::uint64_t) { lastPosition = position; });
              }),
              "Error in data stream");
    EXPECT_GT(lastPosition, 0u) << "the failure came after pieces were written";
    EXPECT_EQ(FilesIn(dir.Path() / "out"), 0);

    WriteFileAtomic(target, "older", false);
    EXPECT_THROW(UnpackLZMAAloneFile(dir.File("bad.lz1"), target), Exception);
    EXPECT_EQ(ReadAllBytes(target), "older");
    EXPECT_EQ(FilesIn(dir.Path() / "out"), 1);

    // The undamaged stream replaces the older target, which shows that the failed attempts did not
    // block the path.
    UnpackLZMAAloneFile(dir.File("p.lz1"), target);
    EXPECT_EQ(ReadAllBytes(target), plain);
}

}  // namespace
}  // namespace vx
