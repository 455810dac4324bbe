#pragma once
// Plain HTTP downloads of two documents from the new-business service: a quote's PDF
// report by reference number, and an application's data capture form (DCF).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

using TBytes = std::vector<std::uint8_t>;

class TPDFDownload {
public:
    // The reply body as bytes. A reply that is an error but holds a body comes back as
    // that body (the callers show it), except that it is never handed over as a PDF: an
    // error reply whose body begins with "%PDF" gives no bytes and the status as ErrMsg.
    // No answer at all: no bytes, ErrMsg the reason.
    static TBytes DownloadQuotePDF(const std::string& quoteRefNumber, const std::string& userName,
                                   const std::string& password, std::string& errMsg);
    static TBytes DownloadDCF(const std::string& quoteRefNumber, const std::string& brokerageCode,
                              const std::string& intermediaryCode, const std::string& userName,
                              const std::string& password, std::string& errMsg);
    // Base64 of the text's UTF-8 bytes, in one line.
    static std::string EncodeBase64UTF8(std::string_view text);
};

// The bytes are more than 4 long and begin with "%PDF".
bool LooksLikePDF(const TBytes& bytes);

}  // namespace vx
