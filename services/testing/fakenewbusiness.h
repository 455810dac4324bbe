#pragma once
// The new-business SOAP service on the fake insurer: answers importQuote and
// validateImportBrokerCodes at the HTTPUPLOADURL route. importQuote unzips the entry
// "file.vxp" of the upload, compares it with the file the test expects and answers
// with a response code and a gzip+Base64 PDF; either operation can answer with a SOAP
// fault or an HTTP error page instead.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "services/testing/fakeinsurer.h"

namespace vx::testing {

// A PDF-looking file of 3000 seeded random bytes: gzip cannot shrink it.
std::string TestPdf();

struct TFakeSoapCall {
    std::string Operation;     // local name of the body element's request
    std::string SOAPAction;
    std::string XVextor;
    std::string ContentType;
    std::vector<std::string> ChildNames;  // children of the request element, in order
    std::vector<std::string> ChildValues;
    std::string QuoteXml;                 // importQuote: the Base64 text as sent
    std::vector<std::string> EntryNames;  // importQuote: the archive's entries
    std::string EntryBytes;               // importQuote: the unpacked "file.vxp"
    bool EntryMatches = false;            // EntryBytes equals ExpectedVXP
    std::string Error;                    // why the upload could not be read
};

class TFakeNewBusinessService {
public:
    // Installs the POST route of HTTPUPLOADURL (the GET probe answers 200).
    explicit TFakeNewBusinessService(TFakeInsurer& fake);

    // Scripted answer.
    std::string ExpectedVXP;                        // bytes the upload must hold
    std::string ResponseCode = "ER00: Quote imported";
    std::string Pdf = TestPdf();  // does not shrink under gzip, so its text is over 1024 characters
    bool GzipPdf = true;        // false: Base64 of the plain PDF
    bool SendQuotePdf = true;   // false: quotePdf empty
    std::string RawQuotePdf;    // when set, sent as quotePdf unchanged
    // When set, the report is made from the request as read (its unpacked quote among
    // it), as the insurer builds its report from the quote it imported; Pdf is then
    // unused. Called with the service's lock held: it must not ask for Calls().
    std::function<std::string(const TFakeSoapCall&)> MakePdf;
    bool Fault = false;
    std::string FaultString = "Policy service failure";
    std::string FaultDetail = "SystemFailureFault";
    int HttpStatus = 200;       // not 200 and no fault: an HTML error page

    std::vector<TFakeSoapCall> Calls() const;

private:
    TFakeReply Answer(const TRecordedRequest& request);
    mutable std::mutex mutex_;
    std::vector<TFakeSoapCall> calls_;
};

// gzip of the bytes (as a gzip file holds them).
std::string GzipForTest(const std::string& bytes);

}  // namespace vx::testing
