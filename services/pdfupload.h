#pragma once
// Sends one document of an application to the insurer's document-upload service
// (DOCUPLOADURL): a JSON object with the file name, the policy number, the document
// type code and the document as Base64, POSTed with basic authentication. HTTP 200
// and 202 count as accepted. Every operation comes in a byte form and a Base64 form;
// an empty document sends nothing. ErrMsg is written only on failure. Stateless and
// callable from any thread; the call blocks until the reply or the time-out.
#include <string>

#include "services/pdfdownload.h"

namespace vx {

class TPDFUpload {
public:
    TPDFUpload() = delete;

    // Filed as <policy number>_ETA.pdf whatever fileName says (byte form), or
    // <policy number>_ETA.<extension of fileName> (Base64 form); type "ETA".
    static bool ETAUpload(const TBytes& fileData, const std::string& policyNumber, const std::string& fileName,
                          const std::string& userName, const std::string& password, std::string& errMsg);
    static bool ETAUpload(const std::string& base64Data, const std::string& policyNumber, const std::string& fileName,
                          const std::string& userName, const std::string& password, std::string& errMsg);
    // <policy number>_<trimmed code>.<extension>; the type is the code as given.
    static bool ZoruUpload(const TBytes& fileData, const std::string& zoruCode, const std::string& policyNumber,
                           const std::string& fileName, const std::string& userName, const std::string& password,
                           std::string& errMsg);
    static bool ZoruUpload(const std::string& base64Data, const std::string& zoruCode,
                           const std::string& policyNumber, const std::string& fileName, const std::string& userName,
                           const std::string& password, std::string& errMsg);
    // <policy number>_RPAR.<extension>; type "RPARFORM".
    static bool RPARUpload(const TBytes& fileData, const std::string& policyNumber, const std::string& fileName,
                           const std::string& userName, const std::string& password, std::string& errMsg);
    static bool RPARUpload(const std::string& base64Data, const std::string& policyNumber,
                           const std::string& fileName, const std::string& userName, const std::string& password,
                           std::string& errMsg);
    // <policy number>_ROA.<extension>; type "FAISROA".
    static bool ROAUpload(const TBytes& fileData, const std::string& policyNumber, const std::string& fileName,
                          const std::string& userName, const std::string& password, std::string& errMsg);
    static bool ROAUpload(const std::string& base64Data, const std::string& policyNumber, const std::string& fileName,
                          const std::string& userName, const std::string& password, std::string& errMsg);
    // <policy number>_<trimmed code>.<extension>; the type is the code as given.
    static bool DOCUpload(const TBytes& fileData, const std::string& docCode, const std::string& policyNumber,
                          const std::string& fileName, const std::string& userName, const std::string& password,
                          std::string& errMsg);
    static bool DOCUpload(const std::string& base64Data, const std::string& docCode, const std::string& policyNumber,
                          const std::string& fileName, const std::string& userName, const std::string& password,
                          std::string& errMsg);

    // The extension of a file name or path ("/" or "\" before it), without its full
    // stops, trimmed and lower-cased: C:\docs\Scan.PDF gives "pdf", "report" gives "".
    static std::string UploadExtension(const std::string& fileName);
    // The request body: "fileName", "policyNumber", "documentType", "content" in this
    // order, indented. The content is base64Data when given, else the bytes encoded.
    static std::string UploadRequestJSON(const TBytes& fileData, const std::string& base64Data,
                                         const std::string& fileName, const std::string& policyNumber,
                                         const std::string& documentType);

    static constexpr const char* kNoFileData = "No file data received. File could not be read.";

private:
    // fileName is the name the service files the document under.
    static bool UploadDoc(const TBytes& fileData, const std::string& base64Data, const std::string& fileName,
                          const std::string& policyNumber, const std::string& documentType,
                          const std::string& userName, const std::string& password, std::string& errMsg);
};

}  // namespace vx
