/*
 * Both downloads fill an address template from the configuration, log the address redacted, and
 * pass it to one shared GET that gathers the reply in memory under the service limits. A failed or
 * oversized call throws inside that GET, and the public methods turn the exception into an empty
 * result with its text in errMsg. An error reply with a body other than a PDF comes back as bytes
 * with errMsg still empty, so an empty errMsg alone does not prove that a document arrived.
 */
#include "services/pdfdownload.h"

#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "platform/base64.h"
#include "platform/textfmt.h"
#include "services/httptransport.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// Fewer than four bytes give false without a throw, since substr shortens the length to what is
// there.
bool BeginsWithPDF(std::string_view bytes) { return bytes.substr(0, 4) == "%PDF"; }

bool BeginsWithPDF(const TBytes& bytes) {
    return BeginsWithPDF(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// GETs the address into memory, straight into the bytes handed back and no larger
// than the reply limit. Returns the body; throws EHttpError without an answer or when
// the body is too large.
TBytes Fetch(const std::string& url, const std::string& userName, const std::string& password,
             std::string& errMsg) {
    const TServiceLimits limits = ServiceLimits();
    THttpRequest req;
    req.URL = url;
    req.ConnectTimeout = CappedTimeout(limits.ReadTimeout);
    req.ReadTimeout = CappedTimeout(limits.ReadTimeout);
    req.Deadline = limits.CallDeadline;
    // An empty user name sends the request without credentials, whatever the password holds.
    if (!userName.empty())
        req.Headers.push_back("Authorization: Basic " + TPDFDownload::EncodeBase64UTF8(userName + ":" + password));
    TBytes bytes;
    bool tooLarge = false;
    req.BodySink = [&](std::string_view chunk) {
        // The check comes before the insert, so bytes never grows past the limit: with a limit of
        // 1000 and 900 bytes held, a chunk of 100 is taken and one of 101 stops the transfer. A
        // limit of zero or less switches the check off.
        if (limits.MaxReplyBytes > 0 && static_cast<std::int64_t>(bytes.size() + chunk.size()) > limits.MaxReplyBytes) {
            tooLarge = true;
            return false;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return true;
    };
    const THttpResponse resp = HttpExecute(req);
    // Tested before the status, because after a stopped transfer bytes holds only the first part
    // of the body.
    if (tooLarge)
        throw EHttpError(Format("The server's reply is larger than the %d bytes a call accepts.",
                                {static_cast<long long>(limits.MaxReplyBytes)}));
    const bool success = resp.Status == 200 || resp.Status == 206;
    if (!success && BeginsWithPDF(bytes)) {
        errMsg = Trim(std::to_string(resp.Status) + " " + resp.Reason);
        return {};
    }
    return bytes;
}

}  // namespace

std::string TPDFDownload::EncodeBase64UTF8(std::string_view text) { return EncodeBase64(text); }

// The size test runs first, so the four-byte view cannot reach past the data. The four characters
// "%PDF" alone give false here.
bool LooksLikePDF(const TBytes& bytes) {
    return bytes.size() > 4 && BeginsWithPDF(std::string_view(reinterpret_cast<const char*>(bytes.data()), 4));
}

TBytes TPDFDownload::DownloadQuotePDF(const std::string& quoteRefNumber, const std::string& userName,
                                      const std::string& password, std::string& errMsg) {
    errMsg.clear();
    try {
        const std::string url = FillAddressTemplate(TConfigReader::GetPDFDownloadURL(), {quoteRefNumber});
        LogMessage("Downloading PDF for ref#" + quoteRefNumber + " from " + RedactURLForLog(url));
        return Fetch(url, userName, password, errMsg);
    } catch (const std::exception& e) {
        errMsg = e.what();
        LogMessage(std::string("Exception(DownloadQuotePDF) ") + e.what());
        return {};
    }
}

TBytes TPDFDownload::DownloadDCF(const std::string& quoteRefNumber, const std::string& brokerageCode,
                                 const std::string& intermediaryCode, const std::string& userName,
                                 const std::string& password, std::string& errMsg) {
    errMsg.clear();
    try {
        const std::string url = FillAddressTemplate(TConfigReader::GetDCFURL(),
                                                    {quoteRefNumber, brokerageCode, intermediaryCode, userName});
        LogMessage("Downloading DCF for ref#" + quoteRefNumber + " from " + RedactURLForLog(url));
        return Fetch(url, userName, password, errMsg);
    } catch (const std::exception& e) {
        errMsg = e.what();
        return {};
    }
}

}  // namespace vx
