#pragma once
// The current user's registry in place of the system's: one INI file,
// ${XDG_CONFIG_HOME:-~/.config}/Corvane/registry.ini, whose sections are the key paths
// ("Software\Corvane\V") and whose keys are the value names. Names compare without case.
#include <string>
#include <string_view>

namespace vx {

std::string UserRegistryFileName();

// A key exists when its section holds at least one value.
bool RegistryKeyExists(std::string_view key);
// False when the key or the value is absent.
bool RegistryReadString(std::string_view key, std::string_view name, std::string& value);
// Writes through a temporary file and a rename (0600); false when it cannot.
bool RegistryWriteString(std::string_view key, std::string_view name, std::string_view value);

}  // namespace vx
