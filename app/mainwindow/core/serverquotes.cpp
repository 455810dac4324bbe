/*
 * Asks the new-business service for a list of quotes and turns one chosen quote into a quote file
 * on disk. A list request goes out as JSON and comes back as flattened name/value lines, from
 * which the rows are read, filtered and given their display text. A download runs through fixed
 * stages: request, Base64 text, ZIP archive, XML, quote text, file under a write lock. Each stage
 * checks its input and stops the chain with its own error text. Whatever becomes a file name first
 * passes the reference check, and the size limits shared between threads are copied out under a
 * mutex.
 */
#include "app/mainwindow/core/serverquotes.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>

#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/crmstore.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/base64.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/namedlock.h"
#include "platform/textfmt.h"
#include "quoteservice/vxpparser.h"
#include "services/clientstats.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"

namespace vx::mainwindow {

namespace fs = std::filesystem;

namespace {

// Guards LimitsInUse. As a function-local static it is built on first use, so it is ready even for
// a caller that runs during static initialisation.
std::mutex& LimitsLock() {
    static std::mutex m;
    return m;
}
// Hands out a bare reference, so the caller must hold LimitsLock for as long as it reads or writes
// through it.
TEAppDownloadLimits& LimitsInUse() {
    static TEAppDownloadLimits limits;
    return limits;
}

// The server writes yyyy-mm-dd, optionally with hh:nn:ss, whatever the country.
const TFormatSettings& ServerDateFormat() {
    // The lambda runs once, on the first call; later calls share the finished settings. Separators
    // and patterns are both overwritten, so the program's own date form cannot change how a reply
    // is read.
    static const TFormatSettings fs = [] {
        TFormatSettings f = ApplicationFormatSettings("R");
        f.DateSeparator = '-';
        f.ShortDateFormat = "yyyy-mm-dd";
        f.TimeSeparator = ':';
        f.LongTimeFormat = "hh:nn:ss";
        return f;
    }();
    return fs;
}

// Reads a little-endian number, as ZIP stores them: the bytes 50 4B give 0x4B50. The casts to
// unsigned char keep a byte of 0x80 or more from being sign-extended over the upper bits. No
// bounds are checked here; the caller must have proved that at + 1, or at + 3 for Get32, lies
// inside the data.
std::uint32_t Get16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t Get32(std::string_view b, std::size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// Inflates raw deflate data, never past maxOut bytes.
bool InflateBounded(std::string_view in, std::size_t maxOut, std::string& out, std::string& error, bool& overLimit) {
    z_stream z{};
    // Negative window bits tell zlib to expect bare deflate data without a zlib header or trailer,
    // which is how a ZIP entry is stored. Once this call succeeds, every way out of the function
    // has to pass inflateEnd, or the stream's memory leaks.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error = "inflate could not start";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // zlib answers Z_BUF_ERROR when it can make no progress, which here means the input ran
        // out before the end of the stream.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            error = rc == Z_BUF_ERROR ? "the entry ends early" : "the entry does not inflate";
            return false;
        }
        const std::size_t got = sizeof buffer - z.avail_out;
        // The test comes before the append, so out never grows past maxOut; at most one 64 KB
        // buffer of surplus is produced. The cap counts what out already holds, hence the caller
        // passes it in empty.
        if (out.size() + got > maxOut) {
            inflateEnd(&z);
            overLimit = true;
            error = "the entry unpacks to more than " + std::to_string(maxOut) + " bytes";
            return false;
        }
        out.append(buffer, got);
        // A round that consumed everything, produced nothing and did not reach the end cannot be
        // followed by a useful one, so the loop stops here.
        if (rc == Z_OK && got == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            error = "the entry ends early";
            return false;
        }
    }
    inflateEnd(&z);
    return true;
}

// Logs a step of the download; the reference is no personal data, file names are ours.
void Log(const std::string& line) { LogMessage(line); }

}  // namespace

// Returns a copy, so a caller works with one consistent set even if SetEAppDownloadLimits runs
// meanwhile. StoreEAppDownload and UnzipFirstEntry each take their own copy.
TEAppDownloadLimits EAppDownloadLimits() {
    std::lock_guard<std::mutex> g(LimitsLock());
    return LimitsInUse();
}

void SetEAppDownloadLimits(const TEAppDownloadLimits& limits) {
    std::lock_guard<std::mutex> g(LimitsLock());
    LimitsInUse() = limits;
}

void EAppListWindow(TDateTime now, std::string& fromDate, std::string& toDate) {
    // A TDateTime counts days, so hours are divided by 24: 2160 hours are 90 days and 240 hours
    // are 10.
    fromDate = FormatDateTime("yyyy-mm-dd", now - 2160.0 / 24.0);
    toDate = FormatDateTime("yyyy-mm-dd", now + 240.0 / 24.0);
}

std::string EAppListRequestBody(const TEAppCodes& codes, TDateTime now) {
    std::string from, to;
    EAppListWindow(now, from, to);
    // ordered_json writes the keys in the order they are assigned, where the plain json type would
    // sort them by name.
    nlohmann::ordered_json body;
    body["brokerCode"] = codes.BrokerCode;
    body["brokerageCode"] = codes.HouseCode;
    body["maxRecords"] = 100;
    body["fromDate"] = from;
    body["toDate"] = to;
    return body.dump();
}

std::string EAppDownloadRequestBody(const TEAppCodes& codes, std::string_view reference) {
    nlohmann::ordered_json body;
    body["brokerCode"] = codes.BrokerCode;
    body["brokerageCode"] = codes.HouseCode;
    body["quoteReferenceNumber"] = std::string(reference);
    return body.dump();
}

// The letters are compared as ASCII ranges, independent of the locale. Dot, slash and backslash
// are all refused, which lets EAppReferenceFile use the reference as a file name.
bool IsValidEAppReference(std::string_view reference) {
    if (reference.empty() || reference.size() > 64) return false;
    for (char c : reference) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string EAppReferenceFile(const std::string& folder, std::string_view reference, std::string_view extension) {
    if (!IsValidEAppReference(reference) || folder.empty()) return {};
    std::error_code ec;
    // weakly_canonical resolves the part of the folder that exists and accepts a missing rest, so
    // the path can be built before the folder is there. The parent comparison below needs this
    // resolved form; it also covers the extension, which the reference check does not look at.
    const fs::path base = fs::weakly_canonical(fs::absolute(fs::path(folder), ec), ec);
    if (ec) return {};
    const fs::path file = (base / (std::string(reference) + std::string(extension))).lexically_normal();
    // The reference holds no separator or dot, so this only guards the rule itself.
    if (file.parent_path() != base) return {};
    return file.string();
}

std::string EAppDownloadedFile(std::string_view reference) {
    return EAppReferenceFile(Folders().sXMLPath, reference, ".INI");
}

std::vector<TEAppQuoteRow> ReadEAppListReply(const TStringList& lines) {
    std::vector<TEAppQuoteRow> rows;
    // The reply numbers its entries from 0, so the first names are REFERENCELIST0REFERENCENUMBER
    // and REFERENCELIST0QUOTEDATE. Only an empty reference ends the loop; an unusable entry is
    // skipped with continue, so the entries behind it are still read.
    for (int i = 0;; ++i) {
        const std::string prefix = "REFERENCELIST" + std::to_string(i);
        const std::string reference = Trim(lines.Values(prefix + "REFERENCENUMBER"));
        if (reference.empty()) break;
        const std::string dateText = Trim(lines.Values(prefix + "QUOTEDATE"));
        TDateTime date = 0;
        if (dateText.empty() || !TryStrToDateTime(dateText, date, ServerDateFormat()) || date == 0) continue;
        if (!IsValidEAppReference(reference)) {
            // Only the length is logged, so refused text from the server does not reach the log.
            Log("Server quote reference refused: it is no plain reference (" + std::to_string(reference.size()) +
                " characters)");
            continue;
        }
        TEAppQuoteRow row;
        row.CreateDate = date;
        row.QuoteRef = reference;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Both conditions must hold, and one that is not set lets every row through. The names match only
// after ReadEAppApplicant has filled them; until then the text can hit the reference alone.
bool EAppRowMatches(const TEAppQuoteRow& row, const TEAppFilter& filter) {
    if (!filter.Text.empty()) {
        const std::string t = FoldName(filter.Text);
        const bool hit = FoldName(row.QuoteRef).find(t) != std::string::npos ||
                         FoldName(row.ApplicantName).find(t) != std::string::npos ||
                         FoldName(row.ApplicantSurname).find(t) != std::string::npos;
        if (!hit) return false;
    }
    // The date is compared as its day text: a quote of that day itself counts as after it.
    if (filter.ByDate && filter.After > 0)
        return row.CreateDate > static_cast<double>(static_cast<long long>(filter.After));
    return true;
}

TDateTime EAppDefaultFilterStart(TDateTime now) { return now - 31.0; }

std::string EAppItemText(const TEAppQuoteRow& row) {
    if (!row.ApplicantName.empty() && !row.ApplicantSurname.empty())
        return row.ApplicantSurname + " " + row.ApplicantName + " (" + row.QuoteRef + ")";
    return row.QuoteRef;
}

std::string EAppItemDetail(const TEAppQuoteRow& row) { return DateTimeToStr(row.CreateDate); }

// Both names are read before either is stored, so on false the row keeps what it had. The file
// exists only for a quote that was downloaded before; for others the list goes on showing the bare
// reference.
bool ReadEAppApplicant(TEAppQuoteRow& row) {
    const std::string file = EAppDownloadedFile(row.QuoteRef);
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return false;
    const TMemIniFile ini(file);
    const std::string first = ini.ReadString("APPLICANTS-0", "FIRST_NAME", "");
    const std::string surname = ini.ReadString("APPLICANTS-0", "SURNAME", "");
    if (first.empty() || surname.empty()) return false;
    row.ApplicantName = first;
    row.ApplicantSurname = surname;
    return true;
}

std::string EAppDownloadSuffix(TDateTime now) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    char text[64];
    // The time is written with letters instead of colons: seven minutes and two seconds past nine
    // gives 09H07M02s. Milliseconds are decoded but left out, so two downloads within one second
    // get the same suffix.
    std::snprintf(text, sizeof text, "_(Downloaded on %.4d-%.2d-%.2d %.2dH%.2dM%.2ds)", y, mo, d, h, mi, s);
    return text;
}

// Finds the end record, follows it to the first directory record, from there to the local header,
// and then to the data. Each offset comes from the archive itself and is checked against its size
// before anything is read through it. An archive without entries returns true with an empty entry,
// which StoreEAppDownload reports as kEAppEmptyArchive.
bool UnzipFirstEntry(std::string_view zip, std::string& entry, std::string& error, bool* tooLarge) {
    const TEAppDownloadLimits limits = EAppDownloadLimits();
    entry.clear();
    if (tooLarge) *tooLarge = false;
    // For refusals by size only: it sets tooLarge, while damaged or unsupported archives leave it
    // false.
    auto refuse = [&](const std::string& why) {
        if (tooLarge) *tooLarge = true;
        error = why;
        return false;
    };
    if (zip.size() > limits.MaxZipBytes)
        return refuse("the archive is larger than " + std::to_string(limits.MaxZipBytes) + " bytes");
    // The end record, searched back over the longest comment.
    if (zip.size() < 22) {
        error = "no ZIP archive";
        return false;
    }
    std::size_t eocd = std::string_view::npos;
    const std::size_t lowest = zip.size() > 22 + 65535 ? zip.size() - 22 - 65535 : 0;
    // The decrement sits in the condition, so the body sees size - 22 first and lowest last, and
    // the unsigned index never wraps inside it. For 100 bytes it tries 78 down to 0. Starting at
    // size - 22 keeps the whole 22-byte record readable.
    for (std::size_t at = zip.size() - 22 + 1; at-- > lowest;)
        if (Get32(zip, at) == 0x06054b50) {
            eocd = at;
            break;
        }
    if (eocd == std::string_view::npos) {
        error = "no ZIP archive";
        return false;
    }
    const std::uint32_t entries = Get16(zip, eocd + 10);
    const std::uint32_t cdOffset = Get32(zip, eocd + 16);
    if (entries == 0) return true;  // no entry: nothing read
    // The offset is widened before 46, the fixed length of a directory record, is added; in 32
    // bits a large offset could wrap round and pass. All fields read below lie within those 46
    // bytes.
    if (static_cast<std::size_t>(cdOffset) + 46 > zip.size() || Get32(zip, cdOffset) != 0x02014b50) {
        error = "the archive's directory is damaged";
        return false;
    }
    const std::uint32_t method = Get16(zip, cdOffset + 10);
    const std::uint32_t crc = Get32(zip, cdOffset + 16);
    // Sizes and checksum are taken from the directory, since a ZIP written as a stream may leave
    // them zero in the local header.
    const std::uint32_t packedSize = Get32(zip, cdOffset + 20);
    const std::uint32_t size = Get32(zip, cdOffset + 24);
    const std::uint32_t localOffset = Get32(zip, cdOffset + 42);
    if (Get16(zip, cdOffset + 8) & 1u) {
        error = "the entry is encrypted";
        return false;
    }
    // Refuses on the declared size before any unpacking. The declaration may be untrue, so the
    // real output is bounded again below.
    if (size > limits.MaxUnpackedBytes)
        return refuse("the entry unpacks to more than " + std::to_string(limits.MaxUnpackedBytes) + " bytes");
    if (static_cast<std::size_t>(localOffset) + 30 > zip.size() || Get32(zip, localOffset) != 0x04034b50) {
        error = "the archive's entry is damaged";
        return false;
    }
    // The data follows the 30-byte local header, the name and the extra field. Both lengths come
    // from the local header, because its extra field may differ from the directory's.
    const std::size_t dataAt = static_cast<std::size_t>(localOffset) + 30 + Get16(zip, localOffset + 26) +
                               Get16(zip, localOffset + 28);
    // dataAt is tested first so that the subtraction cannot go below zero and wrap.
    if (dataAt > zip.size() || packedSize > zip.size() - dataAt) {
        error = "the archive's entry is cut short";
        return false;
    }
    const std::string_view packed = zip.substr(dataAt, packedSize);
    // Allowed output: the absolute cap, and for larger entries the ratio to the packed size.
    std::size_t maxOut = limits.MaxUnpackedBytes;
    // With the default limits, 2,000 packed bytes would allow 200,000 but are raised to 1,048,576;
    // 100,000 allow 10,000,000; 400,000 would allow 40,000,000 and are cut to 33,554,432.
    const std::size_t byRatio = std::max<std::size_t>(limits.RatioCheckFrom, packed.size() * limits.MaxRatio);
    if (byRatio < maxOut) maxOut = byRatio;
    if (method == 0) {
        if (packed.size() > maxOut) return refuse("the entry is larger than allowed");
        entry.assign(packed);
    } else if (method == 8) {
        bool over = false;
        if (!InflateBounded(packed, maxOut, entry, error, over)) {
            entry.clear();
            if (over) {
                if (tooLarge) *tooLarge = true;
                // A maxOut below the absolute cap means the ratio set it, so the text names the
                // ratio instead of the byte count.
                if (maxOut < limits.MaxUnpackedBytes)
                    error = "the entry is compressed more than " + std::to_string(limits.MaxRatio) + " to 1";
            }
            return false;
        }
    } else {
        error = "the entry's compression method " + std::to_string(method) + " is not supported";
        return false;
    }
    const unsigned long got = crc32(0L, reinterpret_cast<const Bytef*>(entry.data()), static_cast<uInt>(entry.size()));
    // The length is compared as well as the checksum, and a mismatch empties entry so that no
    // caller picks up damaged data.
    if (got != crc || entry.size() != size) {
        entry.clear();
        error = "the entry's checksum does not match";
        return false;
    }
    return true;
}

TEAppListResult RequestEAppQuoteList(const TEAppCodes& codes) {
    TEAppListResult result;
    const std::string body = EAppListRequestBody(codes, ClockNow());
    const std::string url = TConfigReader::VXPGetListEAppURL();
    Log("Server quote list request: " + RedactURLForLog(url) + " " + RedactJSONForLog(body));
    std::string statusText, rawJSON, content;
    TStringList lines;
    const bool ok = TRESTGet::PostRESTData(url, body, statusText, rawJSON, content, &lines, SessionUserName(),
                                           SessionPassword());
    // On failure only the transport's text is passed on. Ok with no rows is a different outcome:
    // the server answered and no usable quote was in the reply.
    if (!ok) {
        result.Error = statusText;
        return result;
    }
    result.Ok = true;
    result.Rows = ReadEAppListReply(lines);
    return result;
}

bool StoreEAppDownload(const std::string& Reference, std::string_view fileByteArray, std::string& ErrorText) {
    const TEAppDownloadLimits limits = EAppDownloadLimits();
    const std::string target = EAppDownloadedFile(Reference);
    if (target.empty()) {
        ErrorText = kEAppBadReference;
        return false;
    }
    const std::string trimmed = Trim(fileByteArray);
    if (trimmed.empty()) {
        ErrorText = kEAppEmptyStream;
        return false;
    }
    // Tested before decoding, so oversized text costs no decoding work. The limit applies to the
    // trimmed text.
    if (trimmed.size() > limits.MaxBase64Chars) {
        ErrorText = std::string(kEAppBase64Error) + "The data is larger than " + std::to_string(limits.MaxBase64Chars) +
                    " characters.";
        return false;
    }
    std::string bytes;
    if (!DecodeBase64(trimmed, bytes)) {
        ErrorText = std::string(kEAppBase64Error) + "The text is no Base64.";
        return false;
    }
    if (bytes.empty()) {
        ErrorText = kEAppNoBytes;
        return false;
    }
    Log("  Downloaded INIFile size (zipped): " + std::to_string(bytes.size()));
    std::string xml, error;
    if (!UnzipFirstEntry(bytes, xml, error)) {
        ErrorText = std::string(kEAppUnzipError) + error;
        return false;
    }
    if (xml.empty()) {
        ErrorText = kEAppEmptyArchive;
        return false;
    }
    Log("  Downloaded INIFile size (unzipped): " + std::to_string(xml.size()));
    try {
        TVXPParser parser(Reference);
        const std::string text = parser.LoadFromXMLArray(xml, kEAppQuoteType);
        if (Trim(text).empty()) {
            ErrorText = std::string(kEAppVXPError) + "The downloaded file holds no quote.";
            return false;
        }
        // A writer of a quote file like the save and the report records.
        const TFileWriteLock writer(target);
        // The lock is taken before the file is loaded and, being declared first, is released after
        // ini is gone, so loading, replacing and writing happen under one hold. Clear drops what
        // an older file at this path brought in.
        TMemIniFile ini(target);
        ini.Clear();
        ini.SetText(text);
        const std::string alias = ini.ReadString("DOC-0", "ALIAS", "");
        // A quote without an alias is named after its reference. The suffix tells the copy from
        // the quote it came from, and both alias keys must receive the same text.
        const std::string full = (alias.empty() ? Reference : alias) + EAppDownloadSuffix(ClockNow());
        ini.WriteString("METADATA", "QUOTEALIAS", full);
        ini.WriteString("DOC-0", "ALIAS", full);
        ini.SetPrivateFile(true);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        ErrorText = std::string(kEAppVXPError) + e.what();
        return false;
    }
    return true;
}

bool DownloadEAppQuote(const std::string& Reference, const std::string& BrokerCode, const std::string& HouseCode,
                       std::string& ErrorText) {
    ErrorText.clear();
    const std::string target = EAppDownloadedFile(Reference);
    const std::string twin = EAppReferenceFile(Folders().sQuoteLibPath, Reference, ".VXP");
    // Both paths are settled before the request, so a bad reference causes no network traffic and
    // removes nothing.
    if (target.empty() || twin.empty()) {
        ErrorText = kEAppBadReference;
        return false;
    }
    // The try also covers building the body, since the JSON library's dump throws on text that is
    // not valid UTF-8.
    try {
        const std::string body = EAppDownloadRequestBody({BrokerCode, HouseCode}, Reference);
        const std::string url = TConfigReader::VXPEAppDownloadURL();
        Log("Server quote download request: " + RedactURLForLog(url) + " " + RedactJSONForLog(body));
        std::string statusText, rawJSON, content;
        TStringList lines;
        if (!TRESTGet::PostRESTData(url, body, statusText, rawJSON, content, &lines, SessionUserName(),
                                    SessionPassword())) {
            ErrorText = statusText;
            return false;
        }
        TClientStats::Stats(TKActionType::mtEAPPQuoteDownload, 0, 0, BrokerCode, HouseCode);
        Log("Saving downloaded INIFile: " + target);
        std::error_code ec;
        // The old files go only after the server has answered, so a failed request leaves them in
        // place; a failure in StoreEAppDownload comes after their removal. Errors from remove are
        // ignored, as a file that was never there is the normal case.
        fs::remove(target, ec);
        fs::remove(twin, ec);
        return StoreEAppDownload(Reference, lines.Values("FILEBYTEARRAY"), ErrorText);
    } catch (const std::exception& e) {
        ErrorText = e.what();
        return false;
    }
}

}  // namespace vx::mainwindow
