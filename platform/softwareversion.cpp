/*
 * Fills the version details of a program from a section inside its ELF file. SetName drops the old
 * values, takes the file's size, has ReadElfSection find the section by name in the section table,
 * and hands its bytes to ParseBlock, which stores the entries it knows. A file that cannot be read
 * or has no such section leaves fields empty or zero and raises no error of its own. Counts and
 * sizes found in the file are checked against limits before memory is reserved for them.
 */
#include "platform/softwareversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/process.h"

namespace vx {

namespace {

constexpr std::uint64_t kMaxBlockSize = 1 << 20;     // a version block is a few hundred bytes
// Bounds the search loop: a count taken from section 0 is not held to the 16 bits of the header's
// field.
constexpr std::uint64_t kMaxSections = 1 << 16;

class TFile {
public:
    explicit TFile(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    bool Ok() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // All or nothing: pread may give less than asked, so it is repeated until size bytes are
    // there, and the end of the file or an error gives false. The offset is passed along, so reads
    // do not depend on an earlier one.
    bool Read(std::uint64_t offset, void* buf, std::size_t size) const {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd_, static_cast<char*>(buf) + done, size - done,
                                      static_cast<off_t>(offset + done));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

std::uint64_t Le(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    // Goes from the highest byte down: the bytes 34 12 give 0x12 first and then 0x1234.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool ReadElfSection(const std::string& fileName, std::string_view sectionName, std::string& bytes) {
    bytes.clear();
    TFile f(fileName);
    if (!f.Ok()) return false;
    unsigned char eh[64];
    // 52 bytes are the whole 32-bit header and already hold the class byte; only a 64-bit file
    // must have the full 64.
    if (!f.Read(0, eh, 52) || std::memcmp(eh, "\x7f" "ELF", 4) != 0 || eh[5] != 1 /* little-endian */) return false;
    const bool is64 = eh[4] == 2;
    if (!is64 && eh[4] != 1) return false;
    if (is64 && !f.Read(0, eh, 64)) return false;
    const std::uint64_t shoff = is64 ? Le(eh + 0x28, 8) : Le(eh + 0x20, 4);
    const std::uint64_t shentsize = is64 ? Le(eh + 0x3A, 2) : Le(eh + 0x2E, 2);
    std::uint64_t shnum = is64 ? Le(eh + 0x3C, 2) : Le(eh + 0x30, 2);
    std::uint64_t shstrndx = is64 ? Le(eh + 0x3E, 2) : Le(eh + 0x32, 2);
    const std::size_t entSize = is64 ? 0x40 : 0x28;
    // Entries longer than entSize are accepted: readSec steps by shentsize but reads just the part
    // it knows.
    if (shoff == 0 || shentsize < entSize) return false;

    struct Sec {
        std::uint64_t name, type, offset, size, link;
    };
    auto readSec = [&](std::uint64_t i, Sec& s) {
        unsigned char sh[0x40];
        if (!f.Read(shoff + i * shentsize, sh, entSize)) return false;
        s.name = Le(sh, 4);
        s.type = Le(sh + 4, 4);
        s.offset = is64 ? Le(sh + 0x18, 8) : Le(sh + 0x10, 4);
        s.size = is64 ? Le(sh + 0x20, 8) : Le(sh + 0x14, 4);
        s.link = is64 ? Le(sh + 0x28, 4) : Le(sh + 0x18, 4);
        return true;
    };
    // Many sections: the counts live in section 0.
    if (shnum == 0 || shstrndx == 0xFFFF) {
        Sec s0{};
        if (!readSec(0, s0)) return false;
        // Each field is replaced only when it holds its escape value: for 65300 sections the
        // header says 0 and the size of section 0 says 65300.
        if (shnum == 0) shnum = s0.size;
        if (shstrndx == 0xFFFF) shstrndx = s0.link;
    }
    if (shnum == 0 || shnum > kMaxSections || shstrndx >= shnum) return false;
    Sec strtab{};
    // The names may take up to 16 MiB (16 times 1 << 20); tested before the string of that size is
    // made.
    if (!readSec(shstrndx, strtab) || strtab.size > kMaxBlockSize * 16) return false;
    std::string names(strtab.size, '\0');
    if (!names.empty() && !f.Read(strtab.offset, names.data(), names.size())) return false;

    for (std::uint64_t i = 0; i < shnum; ++i) {
        Sec s{};
        if (!readSec(i, s)) return false;
        if (s.name >= names.size()) continue;
        const char* n = names.data() + s.name;
        // The length stops at the end of the table, in case the last name has no zero byte.
        const std::size_t len = strnlen(n, names.size() - s.name);
        if (std::string_view(n, len) != sectionName) continue;
        // The first section with the name decides; when it cannot be used, no later one is tried.
        if (s.type == 8 /* no bits in the file */ || s.size > kMaxBlockSize) return false;
        bytes.resize(s.size);
        if (s.size && !f.Read(s.offset, bytes.data(), bytes.size())) {
            bytes.clear();
            return false;
        }
        return true;
    }
    return false;
}

// Leaves fAppName alone, so SetName can set the name before it clears the rest.
void TSoftwareVersion::Clear() {
    fFileSize = 0;
    for (std::string* s : {&fCompanyName, &fFileDescription, &fFileVersion, &fInternalName, &fLegalCopyRight,
                           &fLegalTradeMark, &fOriginalFileName, &fProductName, &fProductVersion, &fComments})
        s->clear();
}

// Entries are parted by zero bytes, and only the first "=" splits one: "FileVersion=1.2", zero,
// "Comments=a=b" sets fFileVersion to "1.2" and fComments to "a=b". Names compare with case,
// unknown ones are skipped, and of duplicates the last one wins.
void TSoftwareVersion::ParseBlock(std::string_view block) {
    const struct {
        const char* name;
        std::string TSoftwareVersion::*field;
    } fields[] = {
        {"CompanyName", &TSoftwareVersion::fCompanyName},
        {"FileDescription", &TSoftwareVersion::fFileDescription},
        {"FileVersion", &TSoftwareVersion::fFileVersion},
        {"InternalName", &TSoftwareVersion::fInternalName},
        {"LegalCopyRight", &TSoftwareVersion::fLegalCopyRight},
        {"LegalTradeMark", &TSoftwareVersion::fLegalTradeMark},
        {"OriginalFileName", &TSoftwareVersion::fOriginalFileName},
        {"ProductName", &TSoftwareVersion::fProductName},
        {"ProductVersion", &TSoftwareVersion::fProductVersion},
        {"Comments", &TSoftwareVersion::fComments},
    };
    while (!block.empty()) {
        const std::size_t end = block.find('\0');
        const std::string_view entry = block.substr(0, end);
        // Without a further zero byte end is npos, and end + 1 would wrap to 0 and give the same
        // block again; the empty view ends the loop.
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        for (const auto& f : fields)
            if (entry.substr(0, eq) == f.name) this->*f.field = std::string(entry.substr(eq + 1));
    }
}

void TSoftwareVersion::SetName(const std::string& fileName) {
    fAppName = fileName.empty() ? RunningProgramPath() : fileName;
    Clear();
    {
        TFile f(fAppName);
        struct stat st {};
        if (f.Ok() && ::fstat(f.Fd(), &st) == 0 && S_ISREG(st.st_mode)) {
            // Only the low 32 bits are kept: a file of 4 GiB and 100 bytes reads as 100.
            const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) & 0xFFFFFFFFu);
            // 0xFFFFFFFF was the system's "no size" answer; such a size reads as 0.
            fFileSize = low == 0xFFFFFFFFu ? 0 : low;
        }
    }
    std::string block;
    if (ReadElfSection(fAppName, ".vxversion", block)) ParseBlock(block);
}

// Opens and parses the running program's file anew on each call.
std::string TSoftwareVersion::OwnFileVersion() {
    TSoftwareVersion v;
    v.SetName(RunningProgramPath());
    return v.FileVersion();
}

}  // namespace vx
