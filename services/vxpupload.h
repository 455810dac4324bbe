#pragma once
// Upload of a quote's VXP document to the new-business service: the file zipped in
// memory as "file.vxp", Base64 in 76-column CRLF lines, sent through importQuote; the
// PDF report that comes back (gzip, Base64) unpacked. The VXP file itself is written by
// the quote-file code; the uploader takes it by name.
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace vx {

using TLogProcedure = std::function<void(const std::string& msg)>;
// ErrorCode 11: not a VXP file; 1: upload error; no meaning after a completed call.
using TSOAPResponseCallback = std::function<void(const std::string& quoteName, const std::string& soapMessage,
                                                 std::uint32_t errorCode, std::stringstream* data)>;

class TVXPUploader {
public:
    TVXPUploader(std::string soapURL, TLogProcedure logProc);

    static bool UploadVXPFileUsingSOAP(const std::string& fileName, const std::string& soapURL, TLogProcedure logProc,
                                       TSOAPResponseCallback responseCallback, std::string& soapResponse,
                                       std::unique_ptr<std::stringstream>& pdfReport);
    // Whether the address answers at all, whatever the status.
    static bool UploadVXPServerAvailable(const std::string& url);

    bool UploadVXPFileUsingSOAP(const std::string& fileName, std::string& soapResponse,
                                std::unique_ptr<std::stringstream>& pdfReport);
    // The zipped file as Base64 text; empty on failure (reasons go to the daily log).
    static std::string EncodeVXPFileReadyToUpload(const std::string& fileName);
    void WriteDebug(const std::string& msg);

    TLogProcedure LoggerProc;
    TSOAPResponseCallback SOAPResponseCallback;
    std::string SOAPURL;

    // How one attempt reads the file into the archive entry; tests make attempts fail.
    using TEntryReader = std::function<bool(const std::string& fileName, std::string& bytes, std::string& error)>;
    static void SetEntryReader(TEntryReader reader);  // empty: the plain file read

    static constexpr const char* kNotReachable =
        "The system could not connect to Corvane via the internet to generate a report. Please try again later.";
};

// Pieces of the upload encoding, also used by the fake insurer in tests.
// A ZIP archive with one deflated entry.
std::string ZipSingleEntry(const std::string& entryName, const std::string& bytes);
// Base64 with CRLF after every 76 characters, also after a full last line.
std::string EncodeBase64Lines76(std::string_view bytes);
// gzip unpacking; false when the bytes are no gzip stream or unpack to more than
// maxOut bytes (error then says why, overLimit tells the second). maxOut -1: the
// report limit of servicelimits.h; 0: no limit.
bool GunzipBytes(const std::string& in, std::string& out, std::string& error, std::int64_t maxOut = -1,
                 bool* overLimit = nullptr);

}  // namespace vx
