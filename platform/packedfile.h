#pragma once
// The packed form of the shipped product-model database and the digests of the
// shipped files.
//
// LZMA-alone files: a 13-byte header (the properties byte lc/lp/pb, the dictionary
// size as 4 bytes and the unpacked size as 8 bytes, both little-endian), then the
// LZMA stream of exactly that many bytes, without an end marker.
#include <cstdint>
#include <functional>
#include <string>

namespace vx {

// Packs a file; the target is written whole or not at all. Raises Exception when the
// source cannot be read, the encoder fails or the target cannot be written.
void PackLZMAAloneFile(const std::string& source, const std::string& target);

// The decoder memory an unpack may use: what the packer's dictionary needs, with room
// for a dictionary four times as large.
std::uint64_t LZMAUnpackMemoryLimit();

// Position and maximum of the unpacking, in unpacked bytes.
using TUnpackProgress = std::function<void(std::uint64_t position, std::uint64_t maximum)>;

// Unpacks a file into target, written whole (temporary file and rename) or not at
// all. A source that is missing raises "Cannot open file <name>"; a header that is no
// LZMA-alone header, a size that does not match the stream or a damaged stream raise
// "Error in data stream", and so does a header that asks for more decoder memory than
// LZMAUnpackMemoryLimit or for more unpacked bytes than the target's folder has free
// (both before any progress is reported).
void UnpackLZMAAloneFile(const std::string& source, const std::string& target,
                         const TUnpackProgress& progress = {});

// The SHA-1 of a file's bytes as 40 lower-case hex digits; raises
// "Cannot open file <name>" when it cannot be read.
std::string FileSHA1Hex(const std::string& fileName);

}  // namespace vx
