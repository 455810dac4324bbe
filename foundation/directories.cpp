#include "foundation/directories.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vx {


namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string HomeFolder() {
    const char* h = std::getenv("HOME");
    return (h && *h) ? std::string(h) : std::string("/tmp");
}

void CreateFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);  // failures show up where the folder is used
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

void InitializeDirectories() {
    TFolders& f = Folders();
    std::error_code ec;
    f.sSourcePath = std::filesystem::current_path(ec).string();
    f.sInstallPath = PathJoin(CommonAppDataFolder(), "Vextor");
    CreateFolder(f.sSourcePath);
    CreateFolder(f.sInstallPath);

    struct Sub {
        std::string TFolders::*var;
        const char* name;
    };
    for (const Sub& s : {Sub{&TFolders::sQuoteLibPath, "QuoteLibrary"}, Sub{&TFolders::sLogPath, "Log"},
                         Sub{&TFolders::sXMLPath, "XML"}, Sub{&TFolders::sTempPath, "tmp"}}) {
        f.*s.var = PathJoin(f.sInstallPath, s.name);
        CreateFolder(f.*s.var);
    }

    f.sPDFPath = PathJoin(PathJoin(DocumentsFolder(), "Corvane"), "VextaPDF");
    CreateFolder(f.sPDFPath);

    f.sDBPath = PathJoin(f.sInstallPath, "DB");
    f.sAppDBPath = PathJoin(f.sDBPath, "application.s3db");
    f.sDERoziDBPath = PathJoin(f.sDBPath, "derozi.db3");
    f.sCRMDBPath = PathJoin(f.sDBPath, "crm.s3db");
    f.sDERoziFPDPRDRLPFPath = PathJoin(f.sDBPath, "fpdprdrlpf.s3db");
    CreateFolder(f.sDBPath);

    f.sHTMLPath = f.sSourcePath;
}

}  // namespace vx
