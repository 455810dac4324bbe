/*
 * Takes each SOAP upload apart, records what was read and builds the reply from the scripted
 * fields. The constructor hangs Answer on the fake insurer's POST route with a handler that keeps
 * this object's address, so the service must outlive the requests. An imported quote goes from its
 * quoteXml text through Base64 and Unzip to the first entry's bytes, which are compared with
 * ExpectedVXP. The call is stored before the reply is chosen, so Calls also shows requests
 * answered with a fault or an error page.
 */
#include "services/testing/fakenewbusiness.h"

#include <zlib.h>

#include <pugixml.hpp>
#include <random>
#include <sstream>

#include "platform/base64.h"

namespace vx::testing {

namespace {

// Cuts at the first colon, so "S:Body" gives "Body" whatever prefix the client chose; a name
// without one comes back whole.
std::string Local(const char* name) {
    const std::string n(name);
    const std::size_t c = n.find(':');
    return c == std::string::npos ? n : n.substr(c + 1);
}

// Little-endian: bytes 50 4b give 0x4b50. The casts keep bytes from 0x80 up from turning negative,
// and callers must check the range first.
unsigned Get16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}
unsigned long Get32(const std::string& s, std::size_t at) { return Get16(s, at) | (static_cast<unsigned long>(Get16(s, at + 2)) << 16); }

// Reads the archive through its central directory; every entry must be deflated.
bool Unzip(const std::string& zip, std::vector<std::string>& names, std::string& firstEntry, std::string& error) {
    // The end record is 22 bytes when no archive comment follows, and it is looked for at that one
    // place, so a commented archive is refused. The size test comes first because the subtraction
    // would wrap on a shorter text.
    if (zip.size() < 22 || Get32(zip, zip.size() - 22) != 0x06054b50) {
        error = "no end of central directory";
        return false;
    }
    const std::size_t eocd = zip.size() - 22;
    const unsigned count = Get16(zip, eocd + 10);
    std::size_t cd = Get32(zip, eocd + 16);
    for (unsigned i = 0; i < count; ++i) {
        // 46 bytes is the fixed part of a directory header, so this test must precede the field
        // reads below.
        if (cd + 46 > zip.size() || Get32(zip, cd) != 0x02014b50) {
            error = "bad central directory";
            return false;
        }
        const unsigned method = Get16(zip, cd + 10);
        // CRC and sizes come from the central directory because a local header may hold zeros when
        // a data descriptor follows the entry.
        const unsigned long crc = Get32(zip, cd + 16);
        const unsigned long csize = Get32(zip, cd + 20);
        const unsigned long usize = Get32(zip, cd + 24);
        const unsigned nlen = Get16(zip, cd + 28), xlen = Get16(zip, cd + 30), clen = Get16(zip, cd + 32);
        const std::size_t local = Get32(zip, cd + 42);
        names.push_back(zip.substr(cd + 46, nlen));
        if (i == 0) {
            if (method != 8) {
                error = "entry not deflated";
                return false;
            }
            // The local header has its own name and extra lengths, which may differ from the
            // directory's. With the header at 0, the name "file.vxp" and no extra field, the data
            // begins at 30 + 8 + 0 = 38.
            const std::size_t data = local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28);
            std::string out(usize, '\0');
            z_stream z{};
            // Negative window bits select raw deflate, as a ZIP entry has no zlib header or
            // checksum around its data.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = static_cast<uInt>(csize);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            // The output buffer has exactly the announced size, so one call must reach the
            // stream's end; an entry that unpacks to more fails here.
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (rc != Z_STREAM_END) {
                error = "entry does not inflate";
                return false;
            }
            if (crc32(0L, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())) != crc) {
                error = "CRC mismatch";
                return false;
            }
            firstEntry = out;
        }
        // Steps over the fixed part and the three variable ones: a header with an 8-byte name and
        // nothing else takes 54 bytes.
        cd += 46 + nlen + xlen + clen;
    }
    return true;
}

std::string Envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<S:Body>" + body + "</S:Body></S:Envelope>";
}

// Works character by character, so the "&" of an entity it has just written is not escaped again.
// Quotes stay as they are, which suits element text but not attribute values.
std::string Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '&') o += "&amp;";
        else if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else o += c;
    }
    return o;
}

}  // namespace

std::string TestPdf() {
    // The fixed seed gives the same bytes on every run; with header and trailer the file is 9 +
    // 3000 + 7 = 3016 bytes.
    std::mt19937 gen(20211107);
    std::string body(3000, '\0');
    for (char& c : body) c = static_cast<char>(gen() & 0xff);
    return "%PDF-1.4\n" + body + "\n%%EOF\n";
}

std::string GzipForTest(const std::string& bytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound covers the worst case, so a single Z_FINISH call can complete; the spare bytes
    // are cut off afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TFakeNewBusinessService::TFakeNewBusinessService(TFakeInsurer& fake) {
    fake.Handle(TServiceAddress::HTTPUploadURL, "POST", [this](const TRecordedRequest& r) { return Answer(r); });
}

std::vector<TFakeSoapCall> TFakeNewBusinessService::Calls() const {
    std::lock_guard<std::mutex> g(mutex_);
    return calls_;
}

// Fault wins over HttpStatus, and both win over the import response; within that, RawQuotePdf wins
// over MakePdf, and MakePdf over Pdf.
TFakeReply TFakeNewBusinessService::Answer(const TRecordedRequest& request) {
    TFakeSoapCall call;
    call.SOAPAction = request.Header("SOAPAction");
    call.XVextor = request.Header("X-Vextor");
    call.ContentType = request.Header("Content-Type");
    pugi::xml_document doc;
    pugi::xml_node element;
    // Line breaks kept as sent, so that the test sees the upload's CRLF lines.
    if (doc.load_string(request.Body.c_str(), pugi::parse_default & ~pugi::parse_eol)) {
        pugi::xml_node env = doc.document_element();
        for (pugi::xml_node b = env.first_child(); b; b = b.next_sibling())
            if (Local(b.name()) == "Body") element = b.first_child();
    }
    // Unreadable XML, a missing Body and an empty one all leave a null node. pugixml lets a null
    // node be walked, so the loop below adds nothing and the call is still recorded.
    if (!element) call.Error = "no SOAP body";
    call.Operation = element ? Local(element.name()) : "";
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        call.ChildNames.push_back(Local(c.name()));
        call.ChildValues.push_back(c.child_value());
    }
    // Parsing above uses locals alone; from here the lock is held until the reply is built, so
    // requests are recorded and answered one at a time.
    std::lock_guard<std::mutex> g(mutex_);
    if (call.Operation == "QuoteImportRequest") {
        // Looked up by its full name, so a prefixed quoteXml is not found and reads as empty.
        call.QuoteXml = element.child("quoteXml").child_value();
        std::string zip;
        if (!DecodeBase64(call.QuoteXml, zip))
            call.Error = "quoteXml is no Base64";
        else if (Unzip(zip, call.EntryNames, call.EntryBytes, call.Error))
            call.EntryMatches = call.EntryBytes == ExpectedVXP;
    }
    calls_.push_back(call);

    if (Fault) {
        // FaultDetail becomes an element name and goes in unescaped, so it must be a valid XML
        // name; FaultString is text and is escaped.
        return TextReply(500,
                         Envelope("<S:Fault><faultcode>S:Server</faultcode><faultstring>" + Escape(FaultString) +
                                  "</faultstring><detail><ns2:" + FaultDetail +
                                  " xmlns:ns2=\"urn:fault\"><code>NB500</code><description>" + Escape(FaultString) +
                                  "</description></ns2:" + FaultDetail + "></detail></S:Fault>"),
                         "text/xml; charset=utf-8");
    }
    if (HttpStatus != 200) return TextReply(HttpStatus, "<html><body>Service down</body></html>", "text/html");
    std::string pdf;
    if (!RawQuotePdf.empty())
        pdf = RawQuotePdf;
    else if (SendQuotePdf && call.Operation == "QuoteImportRequest") {
        const std::string report = MakePdf ? MakePdf(call) : Pdf;
        pdf = EncodeBase64(GzipPdf ? GzipForTest(report) : report);
    }
    return TextReply(200,
                     Envelope("<ns2:QuoteImportResponse xmlns:ns2=\"urn:schema\"><responseCode>" +
                              Escape(ResponseCode) + "</responseCode><quotePdf>" + pdf +
                              "</quotePdf></ns2:QuoteImportResponse>"),
                     "text/xml; charset=utf-8");
}

}  // namespace vx::testing
