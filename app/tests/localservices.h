#pragma once
// The config.ini of a test run of the program: every service address, the usage
// statistics and the beta-user list on 127.0.0.1 (the fake insurer, or a port nobody
// listens on), so a run sends nothing off this computer, not even a name look-up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/serviceaddresses.h"

namespace vx::testing {

// A port on 127.0.0.1 that was free a moment ago: calls to it are refused.
inline int UnusedLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

inline std::string UnusedLocalBaseURL() { return "http://127.0.0.1:" + std::to_string(UnusedLocalPort()); }

// The file's text: [CONFIG] with USECONFIG, the statistics and beta-list addresses and
// the extra lines given, then every address key of the section under baseURL.
inline std::string LocalOnlyConfig(const std::string& baseURL, const std::string& extraConfigLines = {}) {
    std::string ini = "[CONFIG]\r\nUSECONFIG=LOCALTEST\r\n";
    ini += "APPSTATSURL=" + baseURL + "/APPSTATSURL\r\n";
    ini += "BETAUSERSERVER=" + baseURL + "/BETAUSERSERVER\r\n";
    ini += extraConfigLines;
    ini += "[LOCALTEST]\r\n";
    for (std::size_t i = 0; i < kServiceAddressCount; ++i) {
        const TServiceAddressInfo& info = ServiceAddressInfo(static_cast<TServiceAddress>(i));
        ini += std::string(info.Key) + "=" + baseURL + "/" + std::string(info.Key) + std::string(info.Path) + "\r\n";
    }
    return ini;
}

// Writes it as the program's config.ini under the data root.
inline void WriteLocalOnlyConfig(const std::filesystem::path& dataRoot, const std::string& baseURL,
                                 const std::string& extraConfigLines = {}) {
    const std::filesystem::path folder = dataRoot / "Vextor";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "config.ini", std::ios::binary | std::ios::trunc) << LocalOnlyConfig(baseURL, extraConfigLines);
}

}  // namespace vx::testing
