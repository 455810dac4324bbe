/*
 * Packs a VXP file into a one-entry ZIP, sends it as Base64 text through the importQuote SOAP call
 * and unpacks the PDF report that may come back. The upload checks the file, encodes it, posts it,
 * then hands the response code to the caller and to SOAPResponseCallback. The overload that takes
 * a URL first probes the server and then runs the same upload on a temporary uploader. Log lines
 * and callbacks go through Synchronize. The entry reader is shared by all uploaders and guarded by
 * a mutex.
 */
#include "services/vxpupload.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "platform/base64.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "services/headerkey.h"
#include "services/httptransport.h"
#include "services/newbusinesspolicy.h"
#include "services/restlib.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// Guards gReader, which one thread may replace while another encodes a file. It is held only while
// the function is copied or set, not while a file is read.
std::mutex gReaderMutex;
TVXPUploader::TEntryReader gReader;

bool PlainRead(const std::string& fileName, std::string& bytes, std::string& error) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "Cannot open " + fileName + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "Cannot read " + fileName;
        return false;
    }
    return true;
}

// ZIP fields are little-endian: 0x1234 is appended as 34 12, whatever the byte order of the
// machine.
void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
// The low half goes first, so the signature 0x04034b50 comes out as the bytes 50 4b 03 04, which
// begin with "PK".
void Put32(std::string& s, unsigned long v) {
    Put16(s, static_cast<unsigned>(v & 0xffff));
    Put16(s, static_cast<unsigned>((v >> 16) & 0xffff));
}

std::string RawDeflate(const std::string& in) {
    // Negative window bits give a bare deflate stream without zlib header or checksum, the form a
    // ZIP entry needs. With the usual positive value unzip programs would reject the data.
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception("The archive could not be compressed.");
    // deflateBound is the worst-case size, so one deflate call with Z_FINISH has room for the
    // whole result. The string is cut to the bytes really written afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Checked only after deflateEnd, so the zlib state is released before the throw.
    if (rc != Z_STREAM_END) throw Exception("The archive could not be compressed.");
    return out;
}

std::uint32_t RandomMs(int below) {
    static std::mt19937 gen{std::random_device{}()};
    // The generator is shared by all threads and std::mt19937 does no locking of its own. The
    // argument must be at least 1; RandomMs(100) gives 0 to 99.
    static std::mutex m;
    std::lock_guard<std::mutex> g(m);
    return std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(below - 1))(gen);
}

}  // namespace

// Writes the three parts of a ZIP in order: local header with data, central directory, end record.
// Time, checksum, sizes and name appear in both headers and must agree. The checksum and the
// second size are those of the unpacked bytes.
std::string ZipSingleEntry(const std::string& entryName, const std::string& bytes) {
    const std::string packed = RawDeflate(bytes);
    const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    int y = 1980, mo = 1, d = 1, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(ClockNow(), y, mo, d, h, mi, s, ms);
    // DOS dates count years from 1980 in an unsigned field, so an earlier clock would give a
    // nonsense year.
    if (y < 1980) y = 1980;
    // Hours, minutes and seconds share 16 bits, with seconds in steps of two: 14:30:10 becomes
    // 28672 + 960 + 5 = 29637.
    const unsigned dosTime = static_cast<unsigned>((h << 11) | (mi << 5) | (s / 2));
    const unsigned dosDate = static_cast<unsigned>(((y - 1980) << 9) | (mo << 5) | d);

    std::string zip;
    Put32(zip, 0x04034b50);
    Put16(zip, 20);
    Put16(zip, 0);
    Put16(zip, 8);
    Put16(zip, dosTime);
    Put16(zip, dosDate);
    Put32(zip, crc);
    Put32(zip, packed.size());
    Put32(zip, bytes.size());
    Put16(zip, static_cast<unsigned>(entryName.size()));
    Put16(zip, 0);
    zip += entryName;
    zip += packed;

    // Taken before the directory is appended, because the end record must point to where it
    // starts. With the 8-character name "file.vxp" and 100 packed bytes it is 30 + 8 + 100 = 138.
    const std::size_t cdOffset = zip.size();
    std::string cd;
    Put32(cd, 0x02014b50);
    Put16(cd, 20);
    Put16(cd, 20);
    Put16(cd, 0);
    Put16(cd, 8);
    Put16(cd, dosTime);
    Put16(cd, dosDate);
    Put32(cd, crc);
    Put32(cd, packed.size());
    Put32(cd, bytes.size());
    Put16(cd, static_cast<unsigned>(entryName.size()));
    Put16(cd, 0);
    Put16(cd, 0);
    Put16(cd, 0);
    Put16(cd, 0);
    Put32(cd, 0);
    // Offset of the local header: zero, because the only entry starts the archive.
    Put32(cd, 0);
    cd += entryName;
    zip += cd;

    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    // The entry count is written twice, for this disk and for the whole archive.
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, cd.size());
    Put32(zip, cdOffset);
    Put16(zip, 0);
    return zip;
}

// Breaks the text after each 76 characters. A full last line gets its CRLF too, a shorter one does
// not: 152 characters end with a break, 160 end with 8 characters and none. Empty input gives
// empty text.
std::string EncodeBase64Lines76(std::string_view bytes) {
    const std::string flat = EncodeBase64(bytes);
    std::string out;
    out.reserve(flat.size() + flat.size() / 76 * 2 + 2);
    for (std::size_t i = 0; i < flat.size(); i += 76) {
        const std::size_t n = std::min<std::size_t>(76, flat.size() - i);
        out.append(flat, i, n);
        if (n == 76) out += "\r\n";
    }
    return out;
}

bool GunzipBytes(const std::string& in, std::string& out, std::string& error, std::int64_t maxOut,
                 bool* overLimit) {
    out.clear();
    if (overLimit) *overLimit = false;
    // A negative maxOut stands for the configured limit, while zero switches the limit off.
    if (maxOut < 0) maxOut = ServiceLimits().MaxUnpackedReportBytes;
    z_stream z{};
    // Adding 16 makes zlib accept gzip data only; a plain zlib stream or an uncompressed PDF fails
    // at the header.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        error = "inflate could not start";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END) out.append(buf, sizeof buf - z.avail_out);
        // Input that is cut short ends here: everything is consumed, but the end of the stream was
        // not seen, so the check after the loop reports failure.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
        // Tested after each block, so a small input that unpacks to a huge size is stopped at most
        // 16384 bytes past the limit instead of filling memory.
        if (maxOut > 0 && static_cast<std::int64_t>(out.size()) > maxOut) {
            inflateEnd(&z);
            out.clear();
            if (overLimit) *overLimit = true;
            error = Format("the unpacked report is larger than %d bytes", {static_cast<long long>(maxOut)});
            return false;
        }
    }
    inflateEnd(&z);
    // Only a complete stream counts. Partial output is dropped, so out is empty whenever the
    // result is false.
    if (rc != Z_STREAM_END) {
        error = z.msg ? z.msg : "incorrect header check";
        out.clear();
        return false;
    }
    return true;
}

TVXPUploader::TVXPUploader(std::string soapURL, TLogProcedure logProc)
    : LoggerProc(std::move(logProc)), SOAPURL(std::move(soapURL)) {}

void TVXPUploader::SetEntryReader(TEntryReader reader) {
    std::lock_guard<std::mutex> g(gReaderMutex);
    gReader = std::move(reader);
}

void TVXPUploader::WriteDebug(const std::string& msg) {
    // The lambda refers to msg in the caller's frame, so this relies on Synchronize returning only
    // after it has run.
    if (LoggerProc) Synchronize([&] { LoggerProc(msg); });
}

bool TVXPUploader::UploadVXPServerAvailable(const std::string& url) {
    try {
        THttpRequest req;
        req.URL = url;
        req.DiscardBody = true;
        req.ConnectTimeout = CappedTimeout(ServiceLimits().ReadTimeout);
        req.ReadTimeout = CappedTimeout(ServiceLimits().ReadTimeout);
        req.Deadline = ServiceLimits().CallDeadline;
        // The reply is not looked at: the server counts as available unless HttpExecute throws.
        HttpExecute(req);
        return true;
    } catch (...) {
        return false;
    }
}

// Returns the Base64 text of the zipped file, or an empty string for any failure, with the reason
// in the log. Callers need to test only for empty.
std::string TVXPUploader::EncodeVXPFileReadyToUpload(const std::string& fileName) {
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fileName, ec)) {
            LogMessage(Format("Could not open VXP file...#%d", {ec ? ec.value() : ENOENT}));
            return {};
        }
        // On an error file_size returns the largest value, not zero, so ec has to be tested as
        // well. The size comes first in the condition because that call sets ec.
        if (std::filesystem::file_size(fileName, ec) < 1 || ec) {
            LogMessage("VXP file size = 0! Nothing to do...");
            return {};
        }
        TEntryReader reader;
        {
            std::lock_guard<std::mutex> g(gReaderMutex);
            // Works on a copy, so a slow reader doesn't block SetEntryReader, and a replacement
            // doesn't affect a file already being encoded.
            reader = gReader;
        }
        std::string zip;
        bool added = false;
        // Up to three attempts, with left going 2, 1, 0 and a random pause below 100 ms after each
        // failed read, which helps when another program briefly holds the file. Only failed reads
        // are retried; an exception from the compression leaves the loop.
        for (int left = 2; left >= 0 && !added; --left) {
            std::string bytes, error;
            const bool read = reader ? reader(fileName, bytes, error) : PlainRead(fileName, bytes, error);
            if (read) {
                // The entry name is fixed, so the local file name is not part of the archive.
                zip = ZipSingleEntry("file.vxp", bytes);
                added = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(RandomMs(100)));
                LogMessage(Format("(TWebmethodVextaUpload.EncodeVXPFileReadyToUpload) Retry=%d Z.Add Exception - %s",
                                  {left, error}));
            }
        }
        LogMessage(Format("***ZIP file size: %d bytes", {static_cast<long long>(zip.size())}));
        if (!added) {
            LogMessage("Size of ZIP file invalid! Due to file that can't be added to ZIP library!");
            return {};
        }
        return EncodeBase64Lines76(zip);
    } catch (const std::exception& e) {
        LogMessage(std::string("(TWebmethodVextaUpload.EncodeVXPFileReadyToUpload) Exception - ") + e.what());
        return {};
    }
}

bool TVXPUploader::UploadVXPFileUsingSOAP(const std::string& fileName, std::string& soapResponse,
                                          std::unique_ptr<std::stringstream>& pdfReport) {
    soapResponse.clear();
    pdfReport.reset();
    // Reports to the owner with a code: 11 for a wrong extension, 0 for a server response, 1 for
    // an exception during the upload. A standard exception thrown by the receiver is logged and
    // goes no further, so it can't turn a finished upload into a failed one.
    auto callback = [&](const std::string& message, std::uint32_t code, const char* guard) {
        if (!SOAPResponseCallback) return;
        try {
            Synchronize([&] { SOAPResponseCallback(fileName, message, code, nullptr); });
        } catch (const std::exception& e) {
            WriteDebug(std::string("(TWebmethodVextaUpload.") + guard + ") Exception - " + e.what());
        }
    };
    std::error_code ec;
    // A missing file, like one that can't be encoded, is only written to the debug log;
    // SOAPResponseCallback is not called for it.
    if (!std::filesystem::exists(fileName, ec)) {
        WriteDebug("(UploadVXPFileUsingSOAP)File not found. " + fileName);
        return false;
    }
    const std::string upper = UpperCase(Trim(fileName));
    if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".VXP") != 0) {
        callback("Not a VXP file. Not uploaded.", 11, "FSOAPResponseCallback1");
        return false;
    }
    const std::string text = EncodeVXPFileReadyToUpload(fileName);
    if (text.empty()) {
        WriteDebug("VXP file could not be encoded. No data returned to be uploaded!");
        return false;
    }
    try {
        QuoteImportRequest request;
        request.quoteXml = text;
        THTTPRIO rio;
        rio.OnBeforePost = [](std::vector<std::string>& headers) {
            headers.push_back("X-Vextor: " + ServiceHeaderValue());
        };
        rio.ConnectTimeout = std::chrono::milliseconds(60500);
        // The service is given a pointer to rio, so the handler and timeout are set first. As rio
        // is declared earlier, it is also destroyed after the service.
        auto service = GetNewBusinessPolicyService(false, SOAPURL, &rio);
        WriteDebug(Format("Now calling SOAP web method to upload VXP file...%s   Size=%d",
                          {fileName, static_cast<long long>(text.size())}));
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<QuoteImportResponse> response = service->importQuote(request);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        WriteDebug(Format("Upload time = %d ms", {static_cast<long long>(ms)}));
        if (response) {
            soapResponse = response->responseCode;
            // Text of 1024 characters or fewer is not taken as a report, and pdfReport stays null.
            if (response->quotePdf.size() > 1024) {
                std::string decoded;
                if (!DecodeBase64(response->quotePdf, decoded)) {
                    WriteDebug("(TWebmethodVextaUpload.PDFReport.Soap.EncdDecd.DecodeStream) Invalid Base64 text");
                } else {
                    std::string pdf, error;
                    bool overLimit = false;
                    if (!GunzipBytes(decoded, pdf, error, -1, &overLimit)) {
                        WriteDebug("(TWebmethodVextaUpload.Z.Extract) " + error);
                        // Data that doesn't unpack is passed on as decoded, which covers a report
                        // sent without compression. One that exceeded the limit is dropped
                        // instead.
                        pdf = overLimit ? std::string() : decoded;
                    }
                    // A report over the limit is no report.
                    if (!overLimit) {
                        pdfReport =
                            std::make_unique<std::stringstream>(pdf, std::ios::in | std::ios::out | std::ios::binary);
                        pdfReport->seekg(0);
                    }
                }
            } else {
                WriteDebug("Received PDF report size = 0!");
            }
            WriteDebug(response->responseCode);
            callback(response->responseCode, 0, "FSOAPResponseCallback2");
        }
        // True means the call ended without an exception, not that the server accepted the quote;
        // that is told by the response code. A null response also gives true, with soapResponse
        // empty and no callback.
        return true;
    } catch (const std::exception& e) {
        WriteDebug(std::string("(TWebmethodVextaUpload.UploadVXPFileUsingSOAP) Upload exception -") + e.what());
        soapResponse = Format("An error occurred while uploading. Will retry later. (%s)", {std::string(e.what())});
        callback(soapResponse, 1, "FSOAPResponseCallback3");
        return false;
    }
}

bool TVXPUploader::UploadVXPFileUsingSOAP(const std::string& fileName, const std::string& soapURL,
                                          TLogProcedure logProc, TSOAPResponseCallback responseCallback,
                                          std::string& soapResponse, std::unique_ptr<std::stringstream>& pdfReport) {
    soapResponse.clear();
    pdfReport.reset();
    // Probing first spares reading and packing the file when the server can't be reached. On this
    // path the caller gets kNotReachable in soapResponse, and responseCallback is not called.
    if (!UploadVXPServerAvailable(soapURL)) {
        soapResponse = kNotReachable;
        return false;
    }
    try {
        TVXPUploader uploader(soapURL, std::move(logProc));
        uploader.SOAPResponseCallback = std::move(responseCallback);
        return uploader.UploadVXPFileUsingSOAP(fileName, soapResponse, pdfReport);
    } catch (const std::exception& e) {
        LogMessage(std::string("Excpetion(VXPUploader.UploadVXPFileUsingSOAP) ") + e.what());
        return false;
    }
}

}  // namespace vx
