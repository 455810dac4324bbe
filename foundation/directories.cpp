#include "foundation/directories.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "foundation/logger.h"
#include "platform/exceptions.h"

namespace vx {


namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// HOME, else the home folder of the password database.
std::string HomeFolder() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    throw Exception("Cannot find the home folder: HOME is not set and the password database has no entry for user " +
                    std::to_string(::getuid()));
}

// Creates a folder with its missing parents, those at or below privateRoot with mode
// 0700 (they hold personal data), and checks that it can be written. Returns why the
// folder cannot be used; empty when it can.
std::string PrepareFolder(const std::string& path, const std::string& privateRoot) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(path).lexically_normal();
    const fs::path root = fs::path(privateRoot).lexically_normal();
    fs::path partial;
    for (const fs::path& part : target) {
        partial /= part;
        if (part.empty()) continue;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return partial.string() + " is a file, not a folder";
            continue;
        }
        if (errno != ENOENT) return std::strerror(errno);
        const std::string& at = partial.native();
        const bool isPrivate = !root.empty() && at.compare(0, root.native().size(), root.native()) == 0 &&
                               (at.size() == root.native().size() || at[root.native().size()] == '/');
        if (::mkdir(partial.c_str(), isPrivate ? 0700 : 0777) != 0 && errno != EEXIST) return std::strerror(errno);
    }
    if (::access(target.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    struct statvfs fsinfo {};
    if (::statvfs(target.c_str(), &fsinfo) == 0 && fsinfo.f_bavail == 0) return std::strerror(ENOSPC);
    return {};
}

// A folder that cannot be used is reported at once on standard error and in the log
// (which keeps the line until its switches are read); the code that uses the folder
// fails later with its own error.
void ReportUnusableFolder(const std::string& path, const std::string& why) {
    const std::string message = "Folder " + path + " cannot be used: " + why;
    std::fprintf(stderr, "Vextor: %s\n", message.c_str());
    LogMessage(message);
}

}  // namespace

std::string PathJoin(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

std::string CommonAppDataFolder() {
    const char* root = std::getenv("VEXTOR_DATA_ROOT");
    if (root && *root) return root;
    return EnvOr("XDG_DATA_HOME", PathJoin(HomeFolder(), ".local/share"));
}

std::string DocumentsFolder() {
    const std::string home = HomeFolder();
    const std::string config = EnvOr("XDG_CONFIG_HOME", PathJoin(home, ".config"));
    std::ifstream in(PathJoin(config, "user-dirs.dirs"));
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.compare(0, 5, "$HOME") == 0) v = home + v.substr(5);
        if (!v.empty() && v.front() == '/') return v;
    }
    return PathJoin(home, "Documents");
}

bool InitializeDirectories(std::string* unusable) {
    TFolders& f = Folders();
    std::error_code ec;
    f.sSourcePath = std::filesystem::current_path(ec).string();
    f.sInstallPath = PathJoin(CommonAppDataFolder(), "Vextor");
    f.sQuoteLibPath = PathJoin(f.sInstallPath, "QuoteLibrary");
    f.sLogPath = PathJoin(f.sInstallPath, "Log");
    f.sXMLPath = PathJoin(f.sInstallPath, "XML");
    f.sTempPath = PathJoin(f.sInstallPath, "tmp");
    f.sPDFPath = PathJoin(PathJoin(DocumentsFolder(), "Corvane"), "VextaPDF");
    f.sDBPath = PathJoin(f.sInstallPath, "DB");
    f.sAppDBPath = PathJoin(f.sDBPath, "application.s3db");
    f.sDERoziDBPath = PathJoin(f.sDBPath, "derozi.db3");
    f.sCRMDBPath = PathJoin(f.sDBPath, "crm.s3db");
    f.sDERoziFPDPRDRLPFPath = PathJoin(f.sDBPath, "fpdprdrlpf.s3db");
    f.sHTMLPath = f.sSourcePath;

    // The program-data folder first: when it cannot be used, neither can those below it.
    bool usable = true;
    if (std::string why = PrepareFolder(f.sInstallPath, f.sInstallPath); !why.empty()) {
        ReportUnusableFolder(f.sInstallPath, why);
        if (unusable) *unusable = why;
        usable = false;
    } else {
        for (const std::string* sub : {&f.sQuoteLibPath, &f.sLogPath, &f.sXMLPath, &f.sTempPath, &f.sDBPath})
            if (std::string why = PrepareFolder(*sub, f.sInstallPath); !why.empty()) ReportUnusableFolder(*sub, why);
    }
    // Its file names name clients: made 0700, the documents folder above it as usual.
    if (std::string why = PrepareFolder(f.sPDFPath, f.sPDFPath); !why.empty()) ReportUnusableFolder(f.sPDFPath, why);
    return usable;
}

}  // namespace vx
