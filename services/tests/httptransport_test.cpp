#include "services/httptransport.h"

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vx {
namespace {

// The libraries a program file names as needed at its start (its DT_NEEDED entries).
std::vector<std::string> NeededLibraries(const std::string& program) {
    std::ifstream in(program, std::ios::binary);
    const std::string elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> needed;
    if (elf.size() < sizeof(Elf64_Ehdr)) return needed;
    Elf64_Ehdr eh;
    std::memcpy(&eh, elf.data(), sizeof eh);
    const auto section = [&](std::size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, elf.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
        return sh;
    };
    for (std::size_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr dyn = section(i);
        if (dyn.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr strings = section(dyn.sh_link);
        for (std::size_t off = 0; off + sizeof(Elf64_Dyn) <= dyn.sh_size; off += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            std::memcpy(&d, elf.data() + dyn.sh_offset + off, sizeof d);
            if (d.d_tag == DT_NEEDED) needed.emplace_back(elf.data() + strings.sh_offset + d.d_un.d_val);
        }
    }
    return needed;
}

bool CurlLoaded() {
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (lib) ::dlclose(lib);
    return lib != nullptr;
}

// libcurl and what it brings are no part of a program's start: the first address read or
// call loads it, and it answers as a linked one would.
TEST(HttpTransport, LibcurlIsLoadedByTheFirstUseNotAtTheStart) {
    const std::vector<std::string> needed = NeededLibraries("/proc/self/exe");
    ASSERT_FALSE(needed.empty());
    for (const std::string& name : needed) EXPECT_EQ(name.rfind("libcurl", 0), std::string::npos) << name;
    EXPECT_EQ(URLHost("https://Example.INVALID:8443/x?y=1"), "example.invalid");
    EXPECT_TRUE(CurlLoaded());
    EXPECT_EQ(URLScheme("HTTPS://example.invalid/"), "https");
    EXPECT_TRUE(IsLoopbackURL("http://127.0.0.1:9/x"));
    EXPECT_THROW(CheckServiceURL("http://example.invalid/"), EHttpError);
    EXPECT_EQ(URLHost("not a url at all"), "");
}

}  // namespace
}  // namespace vx
