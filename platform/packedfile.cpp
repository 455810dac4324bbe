#include "platform/packedfile.h"

#include <lzma.h>
#include <openssl/evp.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/exceptions.h"
#include "platform/inifile.h"

namespace vx {

namespace {

constexpr std::size_t kHeaderSize = 13;
constexpr std::size_t kChunk = 1 << 16;
constexpr std::uint32_t kPackPreset = 6;

constexpr std::uint64_t kMostPackedRatio = 1u << 20;

// Free bytes for an unprivileged writer in the folder of a file; none known: the maximum.
std::uint64_t PackedFreeSpaceFor(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : fileName.substr(0, slash);
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return UINT64_MAX;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::string ReadWhole(const std::string& fileName) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) throw Exception("Cannot open file " + fileName);
    return bytes;
}

void WriteWhole(const std::string& fileName, std::string_view bytes) { WriteFileAtomic(fileName, bytes, false); }

struct TStreamEnd {
    void operator()(lzma_stream* s) const { lzma_end(s); }
};

}  // namespace

void PackLZMAAloneFile(const std::string& source, const std::string& target) {
    const std::string plain = ReadWhole(source);

    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, kPackPreset)) throw Exception("LZMA encoder options not available");
    // Without the end marker: the size in the header says where the stream ends.
    options.ext_flags = 0;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    std::string packed(kHeaderSize, '\0');
    packed[0] = static_cast<char>((options.pb * 5 + options.lp) * 9 + options.lc);
    for (int i = 0; i < 4; ++i) packed[1 + i] = static_cast<char>((options.dict_size >> (8 * i)) & 0xFF);
    const std::uint64_t size = plain.size();
    for (int i = 0; i < 8; ++i) packed[5 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);

    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw Exception("LZMA encoder could not start");
    std::unique_ptr<lzma_stream, TStreamEnd> guard(&strm);
    strm.next_in = reinterpret_cast<const std::uint8_t*>(plain.data());
    strm.avail_in = plain.size();
    std::array<std::uint8_t, kChunk> out{};
    for (;;) {
        strm.next_out = out.data();
        strm.avail_out = out.size();
        const lzma_ret r = lzma_code(&strm, LZMA_FINISH);
        packed.append(reinterpret_cast<const char*>(out.data()), out.size() - strm.avail_out);
        if (r == LZMA_STREAM_END) break;
        if (r != LZMA_OK) throw Exception("LZMA encoder failed (" + std::to_string(static_cast<int>(r)) + ")");
    }
    WriteWhole(target, packed);
}

std::uint64_t LZMAUnpackMemoryLimit() {
    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, kPackPreset)) return 0;
    options.dict_size *= 4;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const std::uint64_t need = lzma_raw_decoder_memusage(filters);
    return need == UINT64_MAX ? 0 : need;
}

void UnpackLZMAAloneFile(const std::string& source, const std::string& target, const TUnpackProgress& progress) {
    const std::string packed = ReadWhole(source);
    if (packed.size() < kHeaderSize) throw Exception("Error in data stream");
    std::uint64_t size = 0;
    for (int i = 7; i >= 0; --i) size = (size << 8) | static_cast<std::uint8_t>(packed[5 + i]);
    // A size "unknown" (all ones) is not the form we ship, nor one no stream of this
    // length unpacks to (LZMA packs nothing a million to one); a size the disk has no room
    // for now is a full disk, told as one.
    if (size == UINT64_MAX || size / kMostPackedRatio > packed.size()) throw Exception("Error in data stream");
    if (size > PackedFreeSpaceFor(target)) throw EDiskFull(DiskFullText(target));

    // A dictionary that needs more memory than the limit is refused on the header's word,
    // before the decoder takes any (it would refuse too, but only once decoding began).
    const std::uint64_t memoryLimit = LZMAUnpackMemoryLimit();
    std::uint32_t dict = 0;
    for (int i = 3; i >= 0; --i) dict = (dict << 8) | static_cast<std::uint8_t>(packed[1 + i]);
    lzma_options_lzma headerOptions{};
    if (memoryLimit == 0 || lzma_lzma_preset(&headerOptions, kPackPreset)) throw Exception("Error in data stream");
    headerOptions.dict_size = std::max<std::uint32_t>(dict, LZMA_DICT_SIZE_MIN);
    const lzma_filter headerFilters[] = {{LZMA_FILTER_LZMA1, &headerOptions}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_raw_decoder_memusage(headerFilters) > memoryLimit) throw Exception("Error in data stream");
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&strm, memoryLimit) != LZMA_OK) throw Exception("Error in data stream");
    std::unique_ptr<lzma_stream, TStreamEnd> guard(&strm);
    // Decoded piece by piece straight into the target's temporary file: a large
    // database is never held whole, and each piece is written while it is still hot.
    WriteFileAtomicStreamed(
        target,
        [&](const TFileChunkWriter& write) {
            std::array<std::uint8_t, kChunk> out{};
            std::uint64_t done = 0;
            strm.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
            strm.avail_in = packed.size();
            if (progress) progress(0, size);
            lzma_ret r = LZMA_OK;
            while (done < size) {
                strm.next_out = out.data();
                strm.avail_out = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - done));
                const std::size_t asked = strm.avail_out;
                r = lzma_code(&strm, LZMA_RUN);
                if (r != LZMA_OK && r != LZMA_STREAM_END) throw Exception("Error in data stream");
                const std::size_t got = asked - strm.avail_out;
                write(std::string_view(reinterpret_cast<const char*>(out.data()), got));
                done += got;
                if (progress && done > 0) progress(done, size);
                if (r == LZMA_STREAM_END) break;
                if (strm.avail_in == 0 && got == 0) throw Exception("Error in data stream");
            }
            if (done != size) throw Exception("Error in data stream");
            if (r != LZMA_STREAM_END) {
                // Every byte is out; the decoder must agree that the stream ends here.
                strm.next_out = out.data();
                strm.avail_out = 1;
                r = lzma_code(&strm, LZMA_FINISH);
                if (r != LZMA_STREAM_END || strm.avail_out == 0) throw Exception("Error in data stream");
            }
        },
        false);
}

std::string FileSHA1Hex(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw Exception("Cannot open file " + fileName);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) throw Exception("SHA-1 not available");
    std::vector<char> buf(16384);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const std::streamsize n = in.gcount();
        if (n > 0) EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(n));
    }
    if (in.bad()) throw Exception("Cannot read file " + fileName);
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), md.data(), &len);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < len; ++i) {
        hex += kHex[md[i] >> 4];
        hex += kHex[md[i] & 15];
    }
    return hex;
}

}  // namespace vx
