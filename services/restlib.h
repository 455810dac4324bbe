#pragma once
// Synchronous JSON REST calls to the insurer's online services, with the reply handed
// back as raw text, as indented JSON and as flat upper-case PATH=value lines.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/stringlist.h"

namespace vx {

class TRESTGet {
public:
    enum class TMethod { Get, Post, Put };

    // True only for HTTP 200 and 202. Output (may be null) is cleared and then filled
    // with the flattened reply, whatever the status. Parameters (may be null): each
    // name=value line is a request parameter (query parameter on GET). A non-empty
    // Token signs the request by OAuth 1.0 instead of basic authentication.
    static bool GetRESTData(const std::string& baseURL, std::string& statusText, std::string& rawJSON,
                            std::string& content, TStringList* output, const std::string& userName,
                            const std::string& password, const std::string& token = {},
                            const TStringList* parameters = nullptr);
    static bool PostRESTData(const std::string& baseURL, const std::string& body, std::string& statusText,
                             std::string& rawJSON, std::string& content, TStringList* output,
                             const std::string& userName, const std::string& password,
                             const std::string& token = {}, const TStringList* parameters = nullptr);
    static bool PutRESTData(const std::string& baseURL, const std::string& body, std::string& statusText,
                            std::string& rawJSON, std::string& content, TStringList* output,
                            const std::string& userName, const std::string& password,
                            const std::string& token = {}, const TStringList* parameters = nullptr);

    // Unreachable (may be null) is set when the service could not be reached at all (host
    // not resolved, connection refused, no answer in time), as against an answer of it.
    static bool ExecuteRESTRequest(TMethod method, const std::string& baseURL, const std::string& body,
                                   std::string& statusText, std::string& rawJSON, std::string& content,
                                   TStringList* output, const std::string& userName, const std::string& password,
                                   const std::string& token, const TStringList* parameters,
                                   bool* unreachable = nullptr);

    // One line PATH=value per scalar of the JSON text, in document order (see the .cpp).
    // Malformed JSON, or JSON nested deeper than the limit of servicelimits.h, leaves
    // output empty. Nothing happens for empty text or a null list.
    static void FlattenJSONResponse(std::string_view json, TStringList* output);

    // The JSON text indented by four blanks per level, trimmed; empty when the text is
    // empty, not JSON or nested deeper than the limit.
    static std::string ReformatJSON(std::string_view text);

    // Status text of a call whose reply is not of the shape the client reads.
    static constexpr const char* kUnreadableReply = "The service's reply could not be read.";
    static constexpr std::string_view kNotFoundPrefix = "The search did not return any results. ";
};

}  // namespace vx
