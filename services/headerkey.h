#pragma once
// The value of the X-Vextor request header that every post to the new-business
// service carries, and the installation settings of that service: the xmlns root of
// its messages, the header seed and the default host.
#include <string>
#include <string_view>

namespace vx {

struct TNewBusinessServiceSettings {
    // http URI on the insurer's domain that every xmlns of the service starts with.
    std::string XmlnsRoot = "http://nb.corvane.invalid";
    // 18 characters; the service derives the same key from it. Never logged.
    std::string HeaderSeed = "LumoraVextorNBSeed";
    // Scheme, host and port of the built-in service address.
    std::string DefaultHost = "https://api.corvane.invalid";
};

// A copy of the settings in use; safe from any thread.
TNewBusinessServiceSettings NewBusinessServiceSettings();
void SetNewBusinessServiceSettings(const TNewBusinessServiceSettings& settings);

// The key: the seed in single quotes (inner quotes doubled), its MD5 as upper- then
// lower-case hex, the lower-case hex SHA-1 of that, the upper-case hex SHA-256 of that.
std::string BuildServiceHeaderKey(std::string_view seed);
// BuildServiceHeaderKey of the configured seed, recomputed on every call.
std::string GetServiceHeaderKey();
// The header value: the key in single quotes (66 characters).
std::string ServiceHeaderValue();

}  // namespace vx
