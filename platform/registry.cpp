/*
 * Keeps string values under key paths in one INI file of the user. Each call works out the file
 * name from the environment and builds its own TMemIniFile, so this code holds no state between
 * calls.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>

#include "platform/inifile.h"

namespace vx {

std::string UserRegistryFileName() {
    std::string config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        config = x;
    } else {
        // An empty variable counts as unset; with neither one set the folder is /tmp/.config.
        const char* home = std::getenv("HOME");
        config = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return config + "/Corvane/registry.ini";
}

bool RegistryKeyExists(std::string_view key) { return TMemIniFile(UserRegistryFileName()).SectionExists(key); }

bool RegistryReadString(std::string_view key, std::string_view name, std::string& value) {
    const TMemIniFile ini(UserRegistryFileName());
    // Tested first, since the default "" would look the same as a stored empty value; on false the
    // caller's value stays untouched.
    if (!ini.ValueExists(key, name)) return false;
    value = ini.ReadString(key, name, "");
    return true;
}

bool RegistryWriteString(std::string_view key, std::string_view name, std::string_view value) {
    try {
        const std::string file = UserRegistryFileName();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        TMemIniFile ini(file);
        ini.SetPrivateFile(true);
        ini.WriteString(key, name, value);
        ini.UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace vx
