#include "services/pdfdownload.h"

#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/serviceaddresses.h"
#include "platform/base64.h"
#include "platform/textfmt.h"
#include "services/httptransport.h"
#include "services/redact.h"
#include "services/restlib.h"

namespace vx {

namespace {

bool BeginsWithPDF(std::string_view bytes) { return bytes.substr(0, 4) == "%PDF"; }

// GETs the address into memory. Returns the body; throws EHttpError without an answer.
TBytes Fetch(const std::string& url, const std::string& userName, const std::string& password,
             std::string& errMsg) {
    THttpRequest req;
    req.URL = url;
    req.ConnectTimeout = CappedTimeout(TRESTGet::kTimeout);
    req.ReadTimeout = CappedTimeout(TRESTGet::kTimeout);
    if (!userName.empty())
        req.Headers.push_back("Authorization: Basic " + TPDFDownload::EncodeBase64UTF8(userName + ":" + password));
    const THttpResponse resp = HttpExecute(req);
    const bool success = resp.Status == 200 || resp.Status == 206;
    if (!success && BeginsWithPDF(resp.Body)) {
        errMsg = Trim(std::to_string(resp.Status) + " " + resp.Reason);
        return {};
    }
    return TBytes(resp.Body.begin(), resp.Body.end());
}

}  // namespace

std::string TPDFDownload::EncodeBase64UTF8(std::string_view text) { return EncodeBase64(text); }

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
